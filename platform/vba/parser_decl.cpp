// The module level of the parser: Option lines, declarations, Enum, Const and procedure headers;
// the procedure outline of a source text; and the parse of a whole module.
#include "vba/parser_impl.h"

#include "base/cstring.h"

namespace orv::vba::detail {

// Turns a module's tokens into the declaration side of its ModuleAst, and separately outlines
// procedures straight from source text. ParseModule tokenizes the text and runs a Parser that
// writes into m_; ParseModuleItem reads the leading words of an item and hands over to the enum,
// constant, variable or procedure reader. Those readers share the token position, so each must
// consume its own statement to the end before returning. A declared name gets its type from its
// type character first, and an As clause then replaces it. Outline uses no Parser, so it also
// works on source that would not parse.
VType TypeFromName(const std::string& lower, bool& known) {
  known = true;
  if (lower == "integer") return VType::Integer;
  if (lower == "long") return VType::Long;
  if (lower == "single") return VType::Single;
  if (lower == "double") return VType::Double;
  if (lower == "currency") return VType::Currency;
  if (lower == "date") return VType::Date;
  if (lower == "string") return VType::String;
  if (lower == "boolean") return VType::Boolean;
  if (lower == "byte") return VType::Byte;
  if (lower == "variant") return VType::Variant;
  if (lower == "object") return VType::Object;
  known = false;
  return VType::Object;
}

// A name without a type character carries 0 and falls to the default, so `Dim x` starts as
// Variant. Callers store this result before ParseTypeClause, which overwrites it only when an As
// clause follows.
VType TypeFromSuffix(char s) {
  switch (s) {
    case '%': return VType::Integer;
    case '&': return VType::Long;
    case '!': return VType::Single;
    case '#': return VType::Double;
    case '@': return VType::Currency;
    case '$': return VType::String;
    default: return VType::Variant;
  }
}

// Handles one item at module level. The scope words are read before the keyword they qualify, so
// the branches below them see the same token whether or not a scope was written.
void Parser::ParseModuleItem() {
  int line = Line();
  // The rest of the line is dropped unread and the position stays on its end.
  if (AcceptKw("attribute") || AcceptKw("version")) {
    while (!AtEol()) Next();
    return;
  }
  if (AcceptKw("option")) {
    if (AcceptKw("explicit")) m_.optionExplicit = true;
    else if (AcceptKw("base")) {
      const Tok& n = Next();
      if (n.t != T::Number || (n.lit.ToDouble() != 0 && n.lit.ToDouble() != 1)) Fail(line, CompileMessage::SyntaxError);
      m_.optionBase = int(n.lit.ToDouble());
    } else if (AcceptKw("compare")) {
      if (AcceptKw("text")) m_.compareText = true;
      else if (AcceptKw("binary")) m_.compareText = false;
      else Fail(line, CompileMessage::SyntaxError);
    } else if (AcceptKw("private")) {
      // Accepted for its syntax only; nothing is recorded in the module.
      ExpectKw("module", "Module");
    } else {
      Fail(line, CompileMessage::SyntaxError);
    }
    EndOfStatement();
    return;
  }
  if (AcceptKw("implements")) {
    // The two lists run in parallel: implementsLines[i] is the line of implements[i], so both must
    // grow together.
    m_.implementsLines.push_back(line);
    m_.implements.push_back(ExpectIdent());
    EndOfStatement();
    return;
  }
  // `scoped` records that a scope word was written, which isPublic alone cannot tell because it
  // starts true. A bare `Sub` is thus public, while a bare `Const` or `Dim` is not labelled
  // public.
  bool isPublic = true, scoped = false, isStatic = false;
  if (AcceptKw("public") || AcceptKw("global")) scoped = true;
  else if (AcceptKw("private")) { isPublic = false; scoped = true; }
  else if (AcceptKw("friend")) scoped = true;
  if (AcceptKw("static")) isStatic = true;
  // Tested after the scope words, so `Private Declare` and `Declare` end with the same message.
  if (IsKw("declare")) Fail(line, CompileMessage::DeclareNotAvailable);
  if (IsKw("type")) Fail(line, CompileMessage::UserTypesNotSupported);
  if (AcceptKw("enum")) {
    ParseEnum(line);
    return;
  }
  if (IsKw("sub") || IsKw("function") || IsKw("property")) {
    ParseProc(isPublic, isStatic);
    return;
  }
  if (AcceptKw("const")) {
    auto st = ParseConst(line);
    // The statement has no scope field of its own here, so its label carries it: "public" for
    // `Public Const`, empty for a plain or private one.
    st->label = isPublic && scoped ? "public" : "";
    m_.declarations.push_back(std::move(st));
    return;
  }
  // A scope word alone also opens a variable list, as in `Private x As Long`. This test has to
  // follow those for Enum, Sub, Function, Property and Const, since `scoped` would otherwise claim
  // their lines as well.
  if (AcceptKw("dim") || scoped) {
    if (AcceptKw("withevents")) {}
    auto st = std::make_unique<Stmt>();
    st->kind = SK::Dim;
    st->line = line;
    st->label = scoped && isPublic ? "public" : "";
    ParseDeclList(st->decls, false);
    EndOfStatement();
    m_.declarations.push_back(std::move(st));
    return;
  }
  // A name the language leaves out gets its own message; anything else gets the general one for
  // code outside a procedure.
  if (Peek().t == T::Ident) {
    if (auto ex = ExcludedFeature(Peek().lower)) Fail(line, *ex);
  }
  Fail(line, CompileMessage::InvalidOutsideProcedure);
}

// Starts after the word Enum has been consumed. `line` is that of the header, so a missing End
// Enum is reported where the enum begins rather than at the end of the file.
void Parser::ParseEnum(int line) {
  std::string name = ExpectIdent();
  EndOfStatement();
  std::vector<std::pair<std::string, ExprP>> members;
  while (true) {
    SkipEols();
    if (Peek().t == T::Eof) Fail(line, CompileMessage::Expected, {"End Enum"});
    // Both words are checked before either is consumed, and the position then moves past the pair.
    if (IsKw("end") && IsKw("enum", 1)) {
      pos_ += 2;
      break;
    }
    std::string mname = ExpectIdent();
    // Stays null when no value is written: `A = 3` followed by `B` gives A with an expression and
    // B with null. Values are not computed here.
    ExprP value;
    if (AcceptOp("=")) value = ParseExpr();
    EndOfStatement();
    members.emplace_back(mname, std::move(value));
  }
  m_.enums.emplace_back(name, std::move(members));
}

// Without As, every output keeps what the caller put there, which is how the type from a type
// character survives.
void Parser::ParseTypeClause(VType& type, std::string& typeName, bool& isNew) {
  if (AcceptKw("as")) {
    if (AcceptKw("new")) isNew = true;
    const Tok& t = Next();
    if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedTypeName);
    std::string full = t.text;
    // Library-qualified names (Lib.Class) keep the class name.
    while (AcceptOp(".")) full = ExpectIdent();
    bool known;
    type = TypeFromName(LowerCase(full), known);
    // A name that is not built in leaves type as Object and puts the name in typeName, for example
    // `As Lib.Book` gives Object and "Book". For built-in types typeName is not touched.
    if (!known) typeName = full;
    if (type == VType::String && AcceptOp("*")) {
      // Fixed-length strings are treated as variable-length.
      Next();
    }
  }
}

void Parser::ParseDeclList(std::vector<VarDecl>& out, bool isStaticStmt) {
  do {
    // A fresh VarDecl for each name keeps an As clause from reaching its neighbours: in `Dim a, b
    // As Long`, a stays Variant and only b is Long.
    VarDecl d;
    d.line = Line();
    if (AcceptKw("withevents")) {}
    const Tok& t = Next();
    if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedIdentifier);
    d.name = t.text;
    d.type = TypeFromSuffix(t.suffix);
    d.isStatic = isStaticStmt;
    if (AcceptOp("(")) {
      // `a()` sets dynamicArray and leaves bounds empty; `a(5)` fills bounds instead. isArray is
      // set for both.
      d.isArray = true;
      if (AcceptOp(")")) {
        d.dynamicArray = true;
      } else {
        ParseBounds(d.bounds);
        ExpectOp(")");
      }
    }
    ParseTypeClause(d.type, d.typeName, d.isNew);
    out.push_back(std::move(d));
  } while (AcceptOp(","));
}

// Reads one pair per dimension, lower bound first. `5, 1 To 3` gives (null, 5) and (1, 3); the
// null records that no lower bound was written, as opposed to a written 0.
void Parser::ParseBounds(std::vector<std::pair<ExprP, ExprP>>& bounds) {
  do {
    ExprP first = ParseExpr();
    if (AcceptKw("to")) bounds.emplace_back(std::move(first), ParseExpr());
    else bounds.emplace_back(nullptr, std::move(first));
  } while (AcceptOp(","));
}

// Reads a name and its type character but no parentheses, so `Const A(3) = 1` stops in ParseConst
// where "=" is expected.
VarDecl Parser::DeclaredName() {
  VarDecl d;
  d.line = Line();
  const Tok& t = Next();
  if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedIdentifier);
  d.name = t.text;
  d.type = TypeFromSuffix(t.suffix);
  return d;
}

// One statement can hold several constants. items[i] is the value of decls[i], so each pass must
// add to both lists.
StmtP Parser::ParseConst(int line) {
  auto st = NewStmt(SK::ConstDecl, line);
  do {
    VarDecl d = DeclaredName();
    bool isNew = false;
    ParseTypeClause(d.type, d.typeName, isNew);
    ExpectOp("=");
    st->items.push_back(ParseExpr());
    st->decls.push_back(std::move(d));
  } while (AcceptOp(","));
  EndOfStatement();
  return st;
}

// Entered with the position on Sub, Function or Property, the scope words having been read by
// ParseModuleItem. The procedure joins m_.procs only once its End line has been read.
void Parser::ParseProc(bool isPublic, bool isStatic) {
  auto p = std::make_unique<Proc>();
  p->line = Line();
  p->isPublic = isPublic;
  p->staticAll = isStatic;
  p->module = 0;
  const char* endKw;
  const char* endShown;
  // endKw is the word that must follow End, and endShown is the same ending as error text. The
  // three property kinds share `End Property`.
  if (AcceptKw("sub")) { p->kind = ProcKind::Sub; endKw = "sub"; endShown = "End Sub"; }
  else if (AcceptKw("function")) { p->kind = ProcKind::Function; endKw = "function"; endShown = "End Function"; }
  else {
    ExpectKw("property", "Property");
    if (AcceptKw("get")) p->kind = ProcKind::PropertyGet;
    else if (AcceptKw("let")) p->kind = ProcKind::PropertyLet;
    else if (AcceptKw("set")) p->kind = ProcKind::PropertySet;
    else Fail(Line(), CompileMessage::ExpectedPropertyKind);
    endKw = "property";
    endShown = "End Property";
  }
  const Tok& nt = Next();
  if (nt.t != T::Ident) Fail(nt.line, CompileMessage::ExpectedIdentifier);
  p->name = nt.text;
  p->returnType = TypeFromSuffix(nt.suffix);
  if (AcceptOp("(")) {
    if (!AcceptOp(")")) {
      do {
        Param prm;
        while (true) {
          // Modifiers are taken in any order until another token appears; if both ByVal and ByRef
          // are written, the last one wins.
          if (AcceptKw("optional")) prm.optional = true;
          else if (AcceptKw("byval")) prm.byVal = true;
          else if (AcceptKw("byref")) prm.byVal = false;
          else if (AcceptKw("paramarray")) prm.paramArray = true;
          else break;
        }
        const Tok& pt = Next();
        if (pt.t != T::Ident) Fail(pt.line, CompileMessage::ExpectedIdentifier);
        prm.name = pt.text;
        prm.type = TypeFromSuffix(pt.suffix);
        if (AcceptOp("(")) {
          ExpectOp(")");
          prm.isArray = true;
        }
        bool isNew = false;
        ParseTypeClause(prm.type, prm.typeName, isNew);
        if (AcceptOp("=")) {
          if (!prm.optional) Fail(Line(), CompileMessage::SyntaxError);
          prm.defaultValue = ParseExpr();
        }
        // Checked after the type clause because the type is final only then. `ParamArray a()`
        // passes since it defaults to Variant, while `ParamArray a() As Long` fails.
        if (prm.paramArray && (!prm.isArray || prm.type != VType::Variant)) Fail(p->line, CompileMessage::ParamArrayNotVariantArray);
        if (prm.isArray && prm.byVal) Fail(p->line, CompileMessage::ArrayArgumentByVal);
        p->params.push_back(std::move(prm));
      } while (AcceptOp(","));
      ExpectOp(")");
    }
  }
  if (AcceptKw("as")) {
    const Tok& t = Next();
    if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedTypeName);
    bool known;
    std::string full = t.text;
    while (AcceptOp(".")) full = ExpectIdent();
    p->returnType = TypeFromName(LowerCase(full), known);
    if (AcceptOp("(")) {
      ExpectOp(")");
      p->returnsArray = true;
    }
  }
  EndOfStatement();
  // Checks of the parameter list.
  bool seenOptional = false;
  for (std::size_t i = 0; i < p->params.size(); ++i) {
    const Param& prm = p->params[i];
    if (prm.paramArray && i + 1 != p->params.size()) Fail(p->line, CompileMessage::ParamArrayNotLast);
    // Once one parameter is optional, the following ones must be too: `(Optional a, b)` fails at
    // b. A ParamArray is exempted here so that the next test can report it with its own message.
    if (prm.optional) seenOptional = true;
    else if (seenOptional && !prm.paramArray) Fail(p->line, CompileMessage::ParameterAfterOptional);
    if (prm.paramArray && seenOptional) Fail(p->line, CompileMessage::ParamArrayAfterOptional);
  }
  procEnd_ = endKw;
  // The block ends at the End pair matching this procedure's kind and leaves the position on End.
  // That is why endLine is read before the two words are skipped.
  ParseBlock(p->body, [&] { return IsKw("end") && IsKw(endKw, 1); }, endShown, p->line);
  p->endLine = Line();
  pos_ += 2;
  EndOfStatement();
  m_.procs.push_back(std::move(p));
}

// Compares whole names in lower case, so a longer name such as `openfile` is not caught, and a
// name passed in mixed case would be missed.
std::optional<CompileMessage> ExcludedFeature(const std::string& k) {
  if (k == "declare") return CompileMessage::DeclareNotAvailable;
  if (k == "shell") return CompileMessage::ShellNotAvailable;
  if (k == "createobject" || k == "getobject") return CompileMessage::CreateObjectNotAvailable;
  if (k == "doevents") return CompileMessage::DoEventsNotAvailable;
  if (k == "open" || k == "close" || k == "input" || k == "write" || k == "get" || k == "put" || k == "kill" ||
      k == "filecopy" || k == "mkdir" || k == "rmdir" || k == "chdir" || k == "chdrive" || k == "dir" ||
      k == "freefile" || k == "lock" || k == "unlock" || k == "seek" || k == "eof" || k == "lof" || k == "loc" ||
      k == "line" || k == "setattr" || k == "reset")
    return CompileMessage::FilesNotAvailable;
  if (k == "load" || k == "unload" || k == "userform") return CompileMessage::FormsNotAvailable;
  if (k == "sendkeys" || k == "appactivate" || k == "environ" || k == "savesetting" || k == "getsetting" || k == "deletesetting")
    return CompileMessage::StatementNotAvailable;
  return std::nullopt;
}

namespace {

// Splits a physical line into lower-case words up to a comment (strings are skipped).
std::vector<std::string> LineWords(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inString = false;
  for (char c : line) {
    if (inString) {
      // A doubled quote inside a string closes it and reopens it at once, so the text after it is
      // still skipped.
      if (c == '"') inString = false;
      continue;
    }
    if (c == '"') { inString = true; continue; }
    if (c == '\'') break;
    if (IsIdentChar(static_cast<unsigned char>(c))) {
      cur += c;
    } else {
      if (!cur.empty()) words.push_back(LowerCase(cur));
      cur.clear();
      // "(" and ":" are kept as words of their own: `Sub Foo(x)` gives sub, foo, (, x. Outline
      // uses the "(" to reject a header without a name. A colon ends the scan, so only the first
      // statement of a line counts.
      if (c == '(' || c == ':') {
        words.push_back(std::string(1, c));
        if (c == ':') break;
      }
    }
  }
  if (!cur.empty()) words.push_back(LowerCase(cur));
  return words;
}

}  // namespace

}  // namespace orv::vba::detail

namespace orv::vba {

// Makes one pass over the physical lines with a two-state scan, outside or inside a procedure.
// Malformed code is passed over rather than reported.
std::vector<ProcedureOutline> Outline(const std::string& source) {
  using detail::LineWords;
  std::vector<std::string> lines;
  {
    std::string cur;
    for (std::size_t i = 0; i < source.size(); ++i) {
      char c = source[i];
      if (c == '\r' || c == '\n') {
        // CR LF counts as one break, and a lone CR or LF as one too, which keeps the line numbers
        // right for each style.
        if (c == '\r' && i + 1 < source.size() && source[i + 1] == '\n') ++i;
        lines.push_back(std::move(cur));
        cur.clear();
      } else {
        cur += c;
      }
    }
    lines.push_back(std::move(cur));
  }
  std::vector<ProcedureOutline> out;
  int lastCode = 0;     // last line with code outside procedures
  int lastEnd = 0;      // End line of the previous procedure
  bool inProc = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int lineNo = int(i) + 1;
    std::vector<std::string> w = LineWords(lines[i]);
    // A line continued with " _" belongs to the statement that starts here.
    std::size_t j = i;
    // Moves j to the last physical line of the statement. The underscore needs a space before it,
    // so a line ending in `total_` is not continued; blanks after the underscore are ignored.
    while (j + 1 < lines.size()) {
      std::string t = lines[j];
      while (!t.empty() && (t.back() == ' ' || t.back() == '\t')) t.pop_back();
      if (t.size() < 2 || t.back() != '_' || t[t.size() - 2] != ' ') break;
      ++j;
    }
    if (w.empty()) continue;
    std::size_t k = 0;
    if (!inProc) {
      while (k < w.size() && (w[k] == "public" || w[k] == "private" || w[k] == "friend" || w[k] == "static")) ++k;
      // -1 means no header. Sub and Function give 0, Property Let 1, Set 2 and Get 3.
      int kind = -1;
      if (k < w.size() && (w[k] == "sub" || w[k] == "function")) { kind = 0; ++k; }
      else if (k + 1 < w.size() && w[k] == "property") {
        kind = w[k + 1] == "let" ? 1 : w[k + 1] == "set" ? 2 : w[k + 1] == "get" ? 3 : -1;
        k += 2;
      }
      if (kind >= 0 && k < w.size() && w[k] != "(") {
        ProcedureOutline p;
        p.kind = kind;
        p.bodyLine = lineNo;
        // Keep the name as written.
        std::string lowerLine = LowerCase(lines[i]);
        std::size_t at = lowerLine.find(w[k]);
        p.name = at == std::string::npos ? w[k] : lines[i].substr(at, w[k].size());
        p.startLine = std::max(lastEnd, lastCode) + 1;
        out.push_back(p);
        inProc = true;
      } else {
        // Uses j, so that the tail of a continued declaration is not counted as the start of the
        // next procedure.
        lastCode = int(j) + 1;
      }
    } else if (w.size() >= 2 && w[0] == "end" && (w[1] == "sub" || w[1] == "function" || w[1] == "property")) {
      // Until this line is found the scan stays inside the procedure, and later headers are not
      // listed.
      out.back().endLine = lineNo;
      lastEnd = lineNo;
      inProc = false;
    }
    // Skips the continuation lines, whose words must not be read as a statement of their own.
    i = j;
  }
  return out;
}

}  // namespace orv::vba

namespace orv::vba::detail {

// The parser fills *m while it runs. If it throws, the unfinished module is freed with m and the
// caller gets nothing.
std::unique_ptr<ModuleAst> ParseModule(const std::string& name, const std::string& text, bool isClass) {
  auto m = std::make_unique<ModuleAst>();
  m->name = name;
  m->isClass = isClass;
  Parser p(Tokenize(text), *m);
  p.ParseModuleBody();
  return m;
}

}  // namespace orv::vba::detail
