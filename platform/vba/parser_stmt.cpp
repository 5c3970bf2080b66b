#include "vba/parser.h"

#include "base/cstring.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_set>

namespace orv::vba::detail {

namespace {

enum class T : std::uint8_t { Ident, Number, String, Date, Op, Eol, Eof };

struct Tok {
  T t = T::Eof;
  std::string text;   // as written (identifiers without their type suffix)
  std::string lower;  // lower case of text
  char suffix = 0;    // type character of an identifier or number literal
  Value lit;
  int line = 0;
  bool spaceBefore = false;
  bool colon = false;      // Eol made by ':'
  bool lineStart = false;  // first token of a physical line
};

[[noreturn]] void Fail(int line, std::string msg) { throw CompileFailure{line, std::move(msg)}; }

bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

class Lexer {
 public:
  explicit Lexer(const std::string& s) : s_(s) {}

  std::vector<Tok> Run() {
    std::vector<Tok> out;
    bool lineStart = true;
    while (true) {
      bool space = SkipBlanks();
      if (i_ >= s_.size()) break;
      char c = s_[i_];
      Tok t;
      t.line = line_;
      t.spaceBefore = space;
      t.lineStart = lineStart;
      lineStart = false;
      if (c == '\r' || c == '\n') {
        if (c == '\r' && i_ + 1 < s_.size() && s_[i_ + 1] == '\n') ++i_;
        ++i_;
        t.t = T::Eol;
        out.push_back(std::move(t));
        ++line_;
        lineStart = true;
        continue;
      }
      if (c == '\'') {
        SkipToEol();
        continue;
      }
      if (c == '"') {
        LexString(t);
      } else if (std::isdigit(static_cast<unsigned char>(c)) || (c == '.' && i_ + 1 < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_ + 1])) && (out.empty() || out.back().t == T::Op || out.back().t == T::Eol || space))) {
        LexNumber(t);
      } else if (c == '&' && i_ + 1 < s_.size() && (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h' || s_[i_ + 1] == 'O' || s_[i_ + 1] == 'o') && i_ + 2 < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_ + 2]))) {
        LexNumber(t);
      } else if (c == '#' && TryDate(t)) {
      } else if (IsIdentStart(static_cast<unsigned char>(c))) {
        std::size_t b = i_;
        while (i_ < s_.size() && IsIdentChar(static_cast<unsigned char>(s_[i_]))) ++i_;
        t.t = T::Ident;
        t.text = s_.substr(b, i_ - b);
        t.lower = LowerCase(t.text);
        if (i_ < s_.size() && std::strchr("%&!#@$", s_[i_]) && s_[i_] != 0 &&
            (i_ + 1 >= s_.size() || !IsIdentChar(static_cast<unsigned char>(s_[i_ + 1])))) {
          // `a!b` is not supported; '!' counts as a suffix only at the end of a name.
          t.suffix = s_[i_++];
        }
        if (t.lower == "rem" && (out.empty() || out.back().t == T::Eol)) {
          SkipToEol();
          continue;
        }
      } else {
        t.t = T::Op;
        static const char* two[] = {"<>", "<=", ">=", ":=", "=<", "=>"};
        bool done = false;
        for (const char* op : two) {
          if (s_.compare(i_, 2, op) == 0) {
            t.text = op;
            if (t.text == "=<") t.text = "<=";
            if (t.text == "=>") t.text = ">=";
            i_ += 2;
            done = true;
            break;
          }
        }
        if (!done) {
          if (c == ':') {
            t.t = T::Eol;
            t.colon = true;
            t.text = ":";
            ++i_;
          } else if (std::strchr("+-*/\\^&=<>(),.;!#", c)) {
            t.text = std::string(1, c);
            ++i_;
          } else {
            Fail(line_, "Invalid character");
          }
        }
      }
      out.push_back(std::move(t));
    }
    Tok e;
    e.t = T::Eol;
    e.line = line_;
    out.push_back(e);
    e.t = T::Eof;
    out.push_back(e);
    return out;
  }

 private:
  // Skips blanks and line continuations (" _" at the end of a line); true when any were skipped.
  bool SkipBlanks() {
    bool any = false;
    while (i_ < s_.size()) {
      char c = s_[i_];
      if (c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == 0x1a) {
        ++i_;
        any = true;
      } else if (c == '_' && any && (i_ + 1 >= s_.size() || s_[i_ + 1] == '\r' || s_[i_ + 1] == '\n' || std::isspace(static_cast<unsigned char>(s_[i_ + 1])))) {
        std::size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
        if (j < s_.size() && s_[j] != '\r' && s_[j] != '\n') return any;
        if (j < s_.size() && s_[j] == '\r') ++j;
        if (j < s_.size() && s_[j] == '\n') ++j;
        i_ = j;
        ++line_;
      } else {
        break;
      }
    }
    return any;
  }

  void SkipToEol() {
    // A comment ends at the line end, but continues over a line continuation.
    while (i_ < s_.size() && s_[i_] != '\r' && s_[i_] != '\n') {
      if (s_[i_] == '_' && i_ > 0 && s_[i_ - 1] == ' ') {
        std::size_t j = i_ + 1;
        while (j < s_.size() && (s_[j] == ' ' || s_[j] == '\t')) ++j;
        if (j < s_.size() && (s_[j] == '\r' || s_[j] == '\n')) {
          if (s_[j] == '\r') ++j;
          if (j < s_.size() && s_[j] == '\n') ++j;
          i_ = j;
          ++line_;
          continue;
        }
      }
      ++i_;
    }
  }

  void LexString(Tok& t) {
    ++i_;
    std::string v;
    while (true) {
      if (i_ >= s_.size() || s_[i_] == '\r' || s_[i_] == '\n') Fail(line_, "Expected: \"");
      if (s_[i_] == '"') {
        if (i_ + 1 < s_.size() && s_[i_ + 1] == '"') {
          v += '"';
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      v += s_[i_++];
    }
    t.t = T::String;
    t.lit = Value::Str(std::move(v));
  }

  void LexNumber(Tok& t) {
    t.t = T::Number;
    if (s_[i_] == '&') {
      int base = (s_[i_ + 1] == 'H' || s_[i_ + 1] == 'h') ? 16 : 8;
      i_ += 2;
      std::uint64_t v = 0;
      int digits = 0;
      while (i_ < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[i_]))) {
        int d = std::isdigit(static_cast<unsigned char>(s_[i_])) ? s_[i_] - '0' : (std::tolower(s_[i_]) - 'a' + 10);
        if (d >= base) Fail(line_, "Syntax error");
        v = v * base + d;
        if (v > 0xFFFFFFFFull) Fail(line_, "Overflow");
        ++digits;
        ++i_;
      }
      bool longSuffix = i_ < s_.size() && s_[i_] == '&';
      if (longSuffix || (i_ < s_.size() && s_[i_] == '%')) ++i_;
      if (!longSuffix && v <= 0xFFFF) t.lit = Value::Int(std::int16_t(std::uint16_t(v)));
      else t.lit = Value::Lng(std::int32_t(std::uint32_t(v)));
      return;
    }
    std::size_t b = i_;
    bool isFloat = false;
    while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    if (i_ < s_.size() && s_[i_] == '.') {
      isFloat = true;
      ++i_;
      while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E' || s_[i_] == 'd' || s_[i_] == 'D')) {
      std::size_t j = i_ + 1;
      if (j < s_.size() && (s_[j] == '+' || s_[j] == '-')) ++j;
      if (j < s_.size() && std::isdigit(static_cast<unsigned char>(s_[j]))) {
        isFloat = true;
        i_ = j;
        while (i_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[i_]))) ++i_;
      }
    }
    std::string text = s_.substr(b, i_ - b);
    for (char& ch : text)
      if (ch == 'd' || ch == 'D') ch = 'e';
    double d = orv::AtoF(text.c_str());
    char suffix = 0;
    if (i_ < s_.size() && std::strchr("%&!#@", s_[i_]) && (i_ + 1 >= s_.size() || !IsIdentChar(static_cast<unsigned char>(s_[i_ + 1])))) {
      // `x = 5 & "a"` has a blank before '&', so only a glued character is a suffix.
      suffix = s_[i_++];
    }
    switch (suffix) {
      case '%': if (d > 32767 || isFloat) Fail(line_, "Overflow"); t.lit = Value::Int(std::int16_t(d)); return;
      case '&': if (d > 2147483647.0 || isFloat) Fail(line_, "Overflow"); t.lit = Value::Lng(std::int32_t(d)); return;
      case '!': t.lit = Value::Sng(float(d)); return;
      case '#': t.lit = Value::Dbl(d); return;
      case '@':  // a Currency holds up to 922,337,203,685,477.5807
        if (d * 10000 >= 9223372036854775808.0) Fail(line_, "Overflow");
        t.lit = Value::CurScaled(std::int64_t(RoundHalfEven(d * 10000)));
        return;
      default: break;
    }
    if (isFloat || d > 2147483647.0) t.lit = Value::Dbl(d);
    else if (d <= 32767) t.lit = Value::Int(std::int16_t(d));
    else t.lit = Value::Lng(std::int32_t(d));
  }

  bool TryDate(Tok& t) {
    std::size_t j = s_.find('#', i_ + 1);
    std::size_t eol = s_.find_first_of("\r\n", i_);
    if (j == std::string::npos || (eol != std::string::npos && j > eol)) return false;
    std::string body = s_.substr(i_ + 1, j - i_ - 1);
    if (body.empty() || !std::isdigit(static_cast<unsigned char>(body[0]))) return false;
    // Date literals are written month/day/year as in the language; time parts optional.
    int mo = 0, da = 0, y = 0, h = 0, mi = 0, se = 0;
    double v;
    if (std::sscanf(body.c_str(), "%d/%d/%d %d:%d:%d", &mo, &da, &y, &h, &mi, &se) >= 3) {
      v = DateFromParts(y, mo, da) + TimeFromParts(h, mi, se);
    } else if (std::sscanf(body.c_str(), "%d-%d-%d %d:%d:%d", &y, &mo, &da, &h, &mi, &se) >= 3) {
      v = DateFromParts(y, mo, da) + TimeFromParts(h, mi, se);
    } else if (std::sscanf(body.c_str(), "%d:%d:%d", &h, &mi, &se) >= 2) {
      v = TimeFromParts(h, mi, se);
    } else {
      return false;
    }
    t.t = T::Date;
    t.lit = Value::Date(v);
    i_ = j + 1;
    return true;
  }

  const std::string& s_;
  std::size_t i_ = 0;
  int line_ = 1;
};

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

class Parser {
 public:
  Parser(std::vector<Tok> toks, ModuleAst& m) : toks_(std::move(toks)), m_(m) {}

  void ParseModuleBody() {
    while (true) {
      SkipEols();
      if (Peek().t == T::Eof) break;
      ParseModuleItem();
    }
  }

 private:
  // ---- token helpers ----
  const Tok& Peek(int k = 0) const { return toks_[std::min(pos_ + k, toks_.size() - 1)]; }
  const Tok& Next() { return toks_[pos_ < toks_.size() - 1 ? pos_++ : pos_]; }
  bool IsKw(const char* kw, int k = 0) const {
    const Tok& t = Peek(k);
    return t.t == T::Ident && t.suffix == 0 && t.lower == kw;
  }
  bool AcceptKw(const char* kw) {
    if (IsKw(kw)) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ExpectKw(const char* kw, const char* shown) {
    if (!AcceptKw(kw)) Fail(Peek().line, std::string("Expected: ") + shown);
  }
  bool IsOp(const char* op, int k = 0) const {
    const Tok& t = Peek(k);
    return t.t == T::Op && t.text == op;
  }
  bool AcceptOp(const char* op) {
    if (IsOp(op)) {
      ++pos_;
      return true;
    }
    return false;
  }
  void ExpectOp(const char* op) {
    if (!AcceptOp(op)) Fail(Peek().line, std::string("Expected: ") + op);
  }
  bool AtEol() const {
    return Peek().t == T::Eol || Peek().t == T::Eof || (inLineIf_ > 0 && (IsKw("else") || (IsKw("end") && IsKw("if", 1))));
  }
  void SkipEols() {
    while (Peek().t == T::Eol) ++pos_;
  }
  void EndOfStatement() {
    if (!AtEol()) Fail(Peek().line, "Expected: end of statement");
  }
  std::string ExpectIdent() {
    if (Peek().t != T::Ident) Fail(Peek().line, "Expected: identifier");
    return Next().text;
  }
  int Line() const { return Peek().line; }

  // ---- module level ----
  void ParseModuleItem() {
    int line = Line();
    if (AcceptKw("attribute") || AcceptKw("version")) {
      while (!AtEol()) Next();
      return;
    }
    if (AcceptKw("option")) {
      if (AcceptKw("explicit")) m_.optionExplicit = true;
      else if (AcceptKw("base")) {
        const Tok& n = Next();
        if (n.t != T::Number || (n.lit.ToDouble() != 0 && n.lit.ToDouble() != 1)) Fail(line, "Syntax error");
        m_.optionBase = int(n.lit.ToDouble());
      } else if (AcceptKw("compare")) {
        if (AcceptKw("text")) m_.compareText = true;
        else if (AcceptKw("binary")) m_.compareText = false;
        else Fail(line, "Syntax error");
      } else if (AcceptKw("private")) {
        ExpectKw("module", "Module");
      } else {
        Fail(line, "Syntax error");
      }
      EndOfStatement();
      return;
    }
    if (AcceptKw("implements")) {
      m_.implementsLines.push_back(line);
      m_.implements.push_back(ExpectIdent());
      EndOfStatement();
      return;
    }
    bool isPublic = true, scoped = false, isStatic = false;
    if (AcceptKw("public") || AcceptKw("global")) scoped = true;
    else if (AcceptKw("private")) { isPublic = false; scoped = true; }
    else if (AcceptKw("friend")) scoped = true;
    if (AcceptKw("static")) isStatic = true;
    if (IsKw("declare")) Fail(line, "Declare is not available: user code can only reach what the host objects offer");
    if (IsKw("type")) Fail(line, "User-defined types are not supported");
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
      st->label = isPublic && scoped ? "public" : "";
      m_.declarations.push_back(std::move(st));
      return;
    }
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
    if (Peek().t == T::Ident) {
      if (const char* ex = ExcludedFeature(Peek().lower)) Fail(line, ex);
    }
    Fail(line, "Invalid outside procedure");
  }

  void ParseEnum(int line) {
    std::string name = ExpectIdent();
    EndOfStatement();
    std::vector<std::pair<std::string, ExprP>> members;
    while (true) {
      SkipEols();
      if (Peek().t == T::Eof) Fail(line, "Expected: End Enum");
      if (IsKw("end") && IsKw("enum", 1)) {
        pos_ += 2;
        break;
      }
      std::string mname = ExpectIdent();
      ExprP value;
      if (AcceptOp("=")) value = ParseExpr();
      EndOfStatement();
      members.emplace_back(mname, std::move(value));
    }
    m_.enums.emplace_back(name, std::move(members));
  }

  void ParseTypeClause(VType& type, std::string& typeName, bool& isNew) {
    if (AcceptKw("as")) {
      if (AcceptKw("new")) isNew = true;
      const Tok& t = Next();
      if (t.t != T::Ident) Fail(t.line, "Expected: type name");
      std::string full = t.text;
      // Library-qualified names (Lib.Class) keep the class name.
      while (AcceptOp(".")) full = ExpectIdent();
      bool known;
      type = TypeFromName(LowerCase(full), known);
      if (!known) typeName = full;
      if (type == VType::String && AcceptOp("*")) {
        // Fixed-length strings are treated as variable-length.
        Next();
      }
    }
  }

  void ParseDeclList(std::vector<VarDecl>& out, bool isStaticStmt) {
    do {
      VarDecl d;
      d.line = Line();
      if (AcceptKw("withevents")) {}
      const Tok& t = Next();
      if (t.t != T::Ident) Fail(t.line, "Expected: identifier");
      d.name = t.text;
      d.type = TypeFromSuffix(t.suffix);
      d.isStatic = isStaticStmt;
      if (AcceptOp("(")) {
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

  void ParseBounds(std::vector<std::pair<ExprP, ExprP>>& bounds) {
    do {
      ExprP first = ParseExpr();
      if (AcceptKw("to")) bounds.emplace_back(std::move(first), ParseExpr());
      else bounds.emplace_back(nullptr, std::move(first));
    } while (AcceptOp(","));
  }

  StmtP ParseConst(int line) {
    auto st = std::make_unique<Stmt>();
    st->kind = SK::ConstDecl;
    st->line = line;
    do {
      VarDecl d;
      d.line = Line();
      const Tok& t = Next();
      if (t.t != T::Ident) Fail(t.line, "Expected: identifier");
      d.name = t.text;
      d.type = TypeFromSuffix(t.suffix);
      bool isNew = false;
      ParseTypeClause(d.type, d.typeName, isNew);
      ExpectOp("=");
      st->items.push_back(ParseExpr());
      st->decls.push_back(std::move(d));
    } while (AcceptOp(","));
    EndOfStatement();
    return st;
  }

  void ParseProc(bool isPublic, bool isStatic) {
    auto p = std::make_unique<Proc>();
    p->line = Line();
    p->isPublic = isPublic;
    p->staticAll = isStatic;
    p->module = 0;
    const char* endKw;
    const char* endShown;
    if (AcceptKw("sub")) { p->kind = ProcKind::Sub; endKw = "sub"; endShown = "End Sub"; }
    else if (AcceptKw("function")) { p->kind = ProcKind::Function; endKw = "function"; endShown = "End Function"; }
    else {
      ExpectKw("property", "Property");
      if (AcceptKw("get")) p->kind = ProcKind::PropertyGet;
      else if (AcceptKw("let")) p->kind = ProcKind::PropertyLet;
      else if (AcceptKw("set")) p->kind = ProcKind::PropertySet;
      else Fail(Line(), "Expected: Get or Let or Set");
      endKw = "property";
      endShown = "End Property";
    }
    const Tok& nt = Next();
    if (nt.t != T::Ident) Fail(nt.line, "Expected: identifier");
    p->name = nt.text;
    p->returnType = TypeFromSuffix(nt.suffix);
    if (AcceptOp("(")) {
      if (!AcceptOp(")")) {
        do {
          Param prm;
          while (true) {
            if (AcceptKw("optional")) prm.optional = true;
            else if (AcceptKw("byval")) prm.byVal = true;
            else if (AcceptKw("byref")) prm.byVal = false;
            else if (AcceptKw("paramarray")) prm.paramArray = true;
            else break;
          }
          const Tok& pt = Next();
          if (pt.t != T::Ident) Fail(pt.line, "Expected: identifier");
          prm.name = pt.text;
          prm.type = TypeFromSuffix(pt.suffix);
          if (AcceptOp("(")) {
            ExpectOp(")");
            prm.isArray = true;
          }
          bool isNew = false;
          ParseTypeClause(prm.type, prm.typeName, isNew);
          if (AcceptOp("=")) {
            if (!prm.optional) Fail(Line(), "Syntax error");
            prm.defaultValue = ParseExpr();
          }
          if (prm.paramArray && (!prm.isArray || prm.type != VType::Variant)) Fail(p->line, "ParamArray must be declared as an array of Variant");
          if (prm.isArray && prm.byVal) Fail(p->line, "Array argument must be ByRef");
          p->params.push_back(std::move(prm));
        } while (AcceptOp(","));
        ExpectOp(")");
      }
    }
    if (AcceptKw("as")) {
      const Tok& t = Next();
      if (t.t != T::Ident) Fail(t.line, "Expected: type name");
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
      if (prm.paramArray && i + 1 != p->params.size()) Fail(p->line, "ParamArray must be the last parameter");
      if (prm.optional) seenOptional = true;
      else if (seenOptional && !prm.paramArray) Fail(p->line, "Parameter after an Optional parameter must be Optional");
      if (prm.paramArray && seenOptional) Fail(p->line, "ParamArray cannot follow Optional parameters");
    }
    procEnd_ = endKw;
    ParseBlock(p->body, [&] { return IsKw("end") && IsKw(endKw, 1); }, endShown, p->line);
    p->endLine = Line();
    pos_ += 2;
    EndOfStatement();
    m_.procs.push_back(std::move(p));
  }

  // ---- statements ----
  template <class Stop>
  void ParseBlock(Block& out, Stop stop, const char* missing, int openLine) {
    Deeper guard(*this, "Too many nested blocks", true);
    while (true) {
      SkipEols();
      if (Peek().t == T::Eof) Fail(openLine, std::string("Expected: ") + missing);
      if (stop()) return;
      // A procedure header or End of another block here means this block was never closed.
      if ((IsKw("sub") || IsKw("function")) && Peek().lineStart) Fail(openLine, std::string("Expected: ") + missing);
      if (IsKw("end") && (IsKw("sub", 1) || IsKw("function", 1) || IsKw("property", 1)) && !(IsKw(procEnd_, 1) && std::string(missing).rfind("End ", 0) == 0 && false)) {
        BlockMismatch(openLine, missing);
      }
      ParseStatement(out);
    }
  }

  [[noreturn]] void BlockMismatch(int openLine, const char* missing) {
    std::string m = missing;
    if (m == "End If") Fail(openLine, "Block If without End If");
    if (m == "Next") Fail(openLine, "For without Next");
    if (m == "Loop") Fail(openLine, "Do without Loop");
    if (m == "Wend") Fail(openLine, "While without Wend");
    if (m == "End With") Fail(openLine, "Expected: End With");
    if (m == "End Select") Fail(openLine, "Select Case without End Select");
    Fail(openLine, "Expected: " + m);
  }

  StmtP NewStmt(SK k, int line) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->line = line;
    return s;
  }

  void ParseStatement(Block& out) {
    int line = Line();
    const Tok& t = Peek();
    StmtP s = ParseLabel(line);
    if (!s && t.t == T::Ident && t.suffix == 0) s = ParseKeywordStatement(t.lower, line);
    if (!s) s = ParseAssignmentOrCall(line);
    out.push_back(std::move(s));
  }

  // Labels: "name:" or a line number at the start of a line; null when the statement has none.
  StmtP ParseLabel(int line) {
    const Tok& t = Peek();
    if (t.lineStart && t.t == T::Number) {
      Next();
      auto s = NewStmt(SK::Label, line);
      s->label = LowerCase(t.lit.ToString());
      return s;
    }
    if (t.lineStart && t.t == T::Ident && t.suffix == 0 && Peek(1).t == T::Eol && Peek(1).colon && !IsStatementKeyword(t.lower)) {
      Next();
      Next();
      auto s = NewStmt(SK::Label, line);
      s->label = t.lower;
      return s;
    }
    return nullptr;
  }

  // A statement that one of the language's keywords starts; null when the word starts none here
  // (a Mid that is a function call, a name the language leaves to user code).
  StmtP ParseKeywordStatement(const std::string& k, int line) {
    if (k == "dim" || k == "static") {
      Next();
      auto s = NewStmt(SK::Dim, line);
      ParseDeclList(s->decls, k == "static");
      EndOfStatement();
      return s;
    }
    if (k == "const") { Next(); return ParseConst(line); }
    if (k == "redim") { Next(); return ParseReDim(line); }
    if (k == "erase") {
      Next();
      auto s = NewStmt(SK::Erase, line);
      do s->items.push_back(ParsePostfix()); while (AcceptOp(","));
      EndOfStatement();
      return s;
    }
    if (k == "set" || k == "let") {
      SK kind = k == "set" ? SK::SetAssign : SK::Assign;
      Next();
      auto s = NewStmt(kind, line);
      s->target = ParsePostfix();
      ExpectOp("=");
      s->value = ParseExpr();
      EndOfStatement();
      return s;
    }
    if (k == "call") {
      Next();
      auto s = NewStmt(SK::CallStmt, line);
      s->target = ParsePostfix();
      EndOfStatement();
      return s;
    }
    if (k == "if") { Next(); return ParseIf(line); }
    if (k == "select") { Next(); return ParseSelect(line); }
    if (k == "for") { Next(); return ParseFor(line); }
    if (k == "do") { Next(); return ParseDo(line); }
    if (k == "while") { Next(); return ParseWhile(line); }
    if (k == "with") { Next(); return ParseWith(line); }
    if (k == "exit") { Next(); return ParseExit(line); }
    if (k == "goto") {
      Next();
      auto s = NewStmt(SK::GoTo, line);
      s->label = LabelName();
      EndOfStatement();
      return s;
    }
    if (k == "gosub" || k == "return") Fail(line, "GoSub and Return are not supported");
    if (k == "on") { Next(); return ParseOnError(line); }
    if (k == "resume") { Next(); return ParseResume(line); }
    if (k == "debug" && IsOp(".", 1) && Peek(2).t == T::Ident && Peek(2).lower == "print") {
      pos_ += 3;
      return ParsePrint(line);
    }
    if (k == "debug" && IsOp(".", 1) && Peek(2).t == T::Ident && Peek(2).lower == "assert") {
      Fail(line, "Debug.Assert is not supported");
    }
    if (k == "mid" && IsOp("(", 1)) {
      if (StmtP s = ParseMidAssign(line)) return s;
    }
    if (k == "end" && AtEolAt(1)) {
      Next();
      return NewStmt(SK::End, line);
    }
    if (k == "end" || k == "else" || k == "elseif" || k == "loop" || k == "next" || k == "wend" || k == "case") {
      FailMisplacedBlockWord(k, line);
    }
    if (k == "sub" || k == "function" || k == "property") Fail(line, "Expected: End " + std::string(procEnd_ == std::string("sub") ? "Sub" : procEnd_ == std::string("function") ? "Function" : "Property"));
    if (k == "print" && !IsOp("=", 1)) Fail(line, "File input and output is not available in user code");
    if (const char* ex = ExcludedFeature(k); ex && !IsOp("=", 1) && !IsOp(".", 1)) Fail(line, ex);
    return nullptr;
  }

  StmtP ParseWhile(int line) {
    auto s = NewStmt(SK::While, line);
    s->value = ParseExpr();
    EndOfStatement();
    ParseBlock(s->body, [&] { return IsKw("wend") || (IsKw("end") && IsKw("while", 1)); }, "Wend", line);
    if (AcceptKw("end")) Next(); else Next();
    EndOfStatement();
    return s;
  }

  StmtP ParseWith(int line) {
    auto s = NewStmt(SK::With, line);
    s->value = ParseExpr();
    EndOfStatement();
    ParseBlock(s->body, [&] { return IsKw("end") && IsKw("with", 1); }, "End With", line);
    pos_ += 2;
    EndOfStatement();
    return s;
  }

  StmtP ParseExit(int line) {
    SK kind;
    if (AcceptKw("for")) kind = SK::ExitFor;
    else if (AcceptKw("do")) kind = SK::ExitDo;
    else if (AcceptKw("sub") || AcceptKw("function") || AcceptKw("property")) kind = SK::ExitProc;
    else Fail(line, "Expected: Do or For or Sub or Function or Property");
    EndOfStatement();
    return NewStmt(kind, line);
  }

  StmtP ParseResume(int line) {
    StmtP s;
    if (AtEol()) s = NewStmt(SK::Resume, line);
    else if (AcceptKw("next")) s = NewStmt(SK::ResumeNext, line);
    else if (Peek().t == T::Number && Peek().lit.ToDouble() == 0) { Next(); s = NewStmt(SK::Resume, line); }
    else { s = NewStmt(SK::ResumeLabel, line); s->label = LabelName(); }
    EndOfStatement();
    return s;
  }

  // The Mid statement, when an '=' follows the closing parenthesis; otherwise null, with the
  // position back at "Mid" for a call of the function.
  StmtP ParseMidAssign(int line) {
    std::size_t save = pos_;
    Next();
    ExprP call = ParseCallArgsFor("mid", line);
    if (IsOp("=")) {
      Next();
      auto s = NewStmt(SK::MidAssign, line);
      s->target = std::move(call);
      s->value = ParseExpr();
      EndOfStatement();
      return s;
    }
    pos_ = save;
    return nullptr;
  }

  // A word that closes or continues a block, met outside one.
  [[noreturn]] void FailMisplacedBlockWord(const std::string& k, int line) {
    std::string m = k;
    if (k == "end" && Peek(1).t == T::Ident) m += " " + Peek(1).text;
    if (k == "next") Fail(line, "Next without For");
    if (k == "loop") Fail(line, "Loop without Do");
    if (k == "wend") Fail(line, "Wend without While");
    if (k == "else" || k == "elseif") Fail(line, "Else without If");
    if (k == "case") Fail(line, "Case without Select Case");
    if (m == "end if" || m == "end If" || LowerCase(m) == "end if") Fail(line, "End If without block If");
    if (LowerCase(m) == "end with") Fail(line, "End With without With");
    if (LowerCase(m) == "end select") Fail(line, "End Select without Select Case");
    Fail(line, "Syntax error");
  }

  // An assignment without Let, or a call without Call.
  StmtP ParseAssignmentOrCall(int line) {
    const Tok& t = Peek();
    if (t.t != T::Ident && !IsOp(".")) Fail(line, "Syntax error");
    // A name followed by a space and "(" may be a call without parentheses whose first argument
    // starts with a parenthesis ("Foo (a), b", ".SetIndicatorValue (x + y) / 2"), or the
    // arguments of an assignment target ("a (1) = 5", "obj.Item (1).Value = 5"): the
    // parenthesised part is parsed, and kept as arguments only when "=" or "." follows it.
    ExprP target = ParsePostfix(true);
    bool spaceParen = false;
    while (IsSpacedParen(*target)) {
      std::size_t save = pos_;
      Next();
      std::vector<Arg> args;
      ParseArgList(args, ")");
      if (!IsOp("=") && !(IsOp(".") && !Peek().spaceBefore)) {
        pos_ = save;
        spaceParen = true;
        break;
      }
      target->args = std::move(args);
      target->hasParens = true;
      target = ParsePostfix(true, std::move(target));
    }
    if (AcceptOp("=")) {
      auto s = NewStmt(SK::Assign, line);
      s->target = std::move(target);
      s->value = ParseExpr();
      EndOfStatement();
      return s;
    }
    auto s = NewStmt(SK::CallStmt, line);
    if (!AtEol()) {
      // Arguments without parentheses.
      if (target->hasParens && !spaceParen) {
        // "Foo(1) x": the parenthesised part was an index or call; not valid as a statement.
        Fail(line, "Expected: end of statement");
      }
      if (target->kind != EK::Name && target->kind != EK::Member) Fail(line, "Syntax error");
      ParseArgList(target->args, nullptr);
      target->hasParens = false;
    } else if (target->hasParens && target->kind == EK::Name && target->args.size() == 1 && target->args[0].name.empty()) {
      // "Foo(x)" as a statement passes (x), i.e. by value.
      target->args[0].byValParens = true;
    }
    s->target = std::move(target);
    return s;
  }

  bool AtEolAt(int k) const { return Peek(k).t == T::Eol || Peek(k).t == T::Eof; }

  std::string LabelName() {
    const Tok& t = Next();
    if (t.t == T::Ident) return t.lower;
    if (t.t == T::Number) return LowerCase(t.lit.ToString());
    Fail(t.line, "Expected: line number or label");
  }

  static bool IsStatementKeyword(const std::string& k) {
    static const std::unordered_set<std::string> kws = {
        "else", "end", "loop", "next", "wend", "do", "if", "for", "while", "with", "select", "case",
        "dim", "static", "const", "exit", "goto", "on", "resume", "set", "let", "call", "redim", "erase", "debug"};
    return kws.count(k) != 0;
  }

  StmtP ParseReDim(int line) {
    auto s = NewStmt(SK::ReDim, line);
    s->preserve = AcceptKw("preserve");
    do {
      VarDecl d;
      d.line = Line();
      const Tok& t = Next();
      if (t.t != T::Ident) Fail(t.line, "Expected: identifier");
      d.name = t.text;
      d.type = TypeFromSuffix(t.suffix);
      d.isArray = true;
      ExpectOp("(");
      ParseBounds(d.bounds);
      ExpectOp(")");
      bool isNew = false;
      ParseTypeClause(d.type, d.typeName, isNew);
      s->decls.push_back(std::move(d));
    } while (AcceptOp(","));
    EndOfStatement();
    return s;
  }

  StmtP ParsePrint(int line) {
    auto s = NewStmt(SK::Print, line);
    while (!AtEol()) {
      if (AcceptOp(";")) {
        if (!s->printSeps.empty()) s->printSeps.back() = 1;
        else { s->items.push_back(nullptr); s->printSeps.push_back(1); }
        continue;
      }
      if (AcceptOp(",")) {
        if (!s->printSeps.empty() && s->printSeps.back() == 0) s->printSeps.back() = 2;
        else { s->items.push_back(nullptr); s->printSeps.push_back(2); }
        continue;
      }
      if (!s->printSeps.empty() && s->printSeps.back() == 0) {
        // Two expressions in a row count as separated by ';'.
        s->printSeps.back() = 1;
      }
      s->items.push_back(ParseExpr());
      s->printSeps.push_back(0);
    }
    return s;
  }

  StmtP ParseOnError(int line) {
    ExpectKw("error", "Error");
    if (AcceptKw("resume")) {
      ExpectKw("next", "Next");
      EndOfStatement();
      return NewStmt(SK::OnErrorResumeNext, line);
    }
    ExpectKw("goto", "GoTo");
    if (Peek().t == T::Number && Peek().lit.ToDouble() == 0) {
      Next();
      EndOfStatement();
      return NewStmt(SK::OnErrorGoTo0, line);
    }
    if (IsOp("-") && Peek(1).t == T::Number) Fail(line, "On Error GoTo -1 is not supported");
    auto s = NewStmt(SK::OnErrorGoTo, line);
    s->label = LabelName();
    EndOfStatement();
    return s;
  }

  StmtP ParseIf(int line) {
    auto s = NewStmt(SK::If, line);
    ExprP cond = ParseExpr();
    ExpectKw("then", "Then");
    if (!AtEol() || (Peek().t == T::Eol && Peek().colon)) {
      // Single-line If: statements up to the physical line end.
      if (Peek().t == T::Eol && Peek().colon) Next();
      Block thenB;
      if (Peek().t == T::Number) {
        auto g = NewStmt(SK::GoTo, line);
        g->label = LabelName();
        thenB.push_back(std::move(g));
      } else {
        ParseLineStatements(thenB);
      }
      s->branches.emplace_back(std::move(cond), std::move(thenB));
      if (AcceptKw("else")) {
        if (Peek().t == T::Number) {
          auto g = NewStmt(SK::GoTo, line);
          g->label = LabelName();
          s->elseBody.push_back(std::move(g));
        } else {
          ParseLineStatements(s->elseBody);
        }
      }
      if (AcceptKw("end") ) {
        // "If x Then y: End If" written on one line.
        ExpectKw("if", "If");
      }
      if (!AtEol()) Fail(Line(), "Expected: end of statement");
      return s;
    }
    Block body;
    auto stop = [&] { return IsKw("elseif") || IsKw("else") || (IsKw("end") && IsKw("if", 1)) || IsKw("endif"); };
    ParseBlock(body, stop, "End If", line);
    s->branches.emplace_back(std::move(cond), std::move(body));
    while (true) {
      if (AcceptKw("elseif")) {
        int l2 = Line();
        ExprP c = ParseExpr();
        ExpectKw("then", "Then");
        EndOfStatement();
        Block b;
        ParseBlock(b, stop, "End If", l2);
        s->branches.emplace_back(std::move(c), std::move(b));
        continue;
      }
      if (AcceptKw("else")) {
        if (Peek().t == T::Eol && Peek().colon) Next();
        else EndOfStatement();
        ParseBlock(s->elseBody, [&] { return (IsKw("end") && IsKw("if", 1)) || IsKw("endif") || IsKw("else") || IsKw("elseif"); }, "End If", line);
        if (IsKw("else") || IsKw("elseif")) Fail(Line(), "Else without If");
      }
      if (AcceptKw("endif")) {} else { pos_ += 2; }
      EndOfStatement();
      return s;
    }
  }

  // Statements of a single-line If, up to the line end or an Else.
  void ParseLineStatements(Block& out) {
    ++inLineIf_;
    struct Dec { int& n; ~Dec() { --n; } } dec{inLineIf_};
    while (true) {
      if (IsKw("else") || (IsKw("end") && IsKw("if", 1))) return;
      if (Peek().t == T::Eol && !Peek().colon) return;
      if (Peek().t == T::Eof) return;
      if (Peek().t == T::Eol && Peek().colon) {
        Next();
        continue;
      }
      if (IsKw("if")) {
        // Nested single-line If.
        int line = Line();
        Next();
        out.push_back(ParseIf(line));
        continue;
      }
      ParseStatement(out);
    }
  }

  StmtP ParseSelect(int line) {
    ExpectKw("case", "Case");
    auto s = NewStmt(SK::Select, line);
    s->value = ParseExpr();
    EndOfStatement();
    SkipEols();
    while (true) {
      SkipEols();
      if (IsKw("end") && IsKw("select", 1)) {
        pos_ += 2;
        EndOfStatement();
        return s;
      }
      if (Peek().t == T::Eof) Fail(line, "Select Case without End Select");
      int cl = Line();
      if (!AcceptKw("case")) Fail(cl, "Syntax error");
      CaseBlock cb;
      cb.line = cl;
      if (!AcceptKw("else")) {
        do {
          CaseClause cc;
          if (AcceptKw("is")) {
            cc.kind = 2;
            const Tok& o = Next();
            std::string op = o.text;
            if (op == "=") cc.op = BinOp::Eq;
            else if (op == "<>") cc.op = BinOp::Ne;
            else if (op == "<") cc.op = BinOp::Lt;
            else if (op == "<=") cc.op = BinOp::Le;
            else if (op == ">") cc.op = BinOp::Gt;
            else if (op == ">=") cc.op = BinOp::Ge;
            else Fail(o.line, "Expected: comparison operator");
            cc.a = ParseExpr();
          } else {
            cc.a = ParseExpr();
            if (AcceptKw("to")) {
              cc.kind = 1;
              cc.b = ParseExpr();
            }
          }
          cb.tests.push_back(std::move(cc));
        } while (AcceptOp(","));
      }
      if (Peek().t == T::Eol && Peek().colon) Next();
      else EndOfStatement();
      ParseBlock(cb.body, [&] { return IsKw("case") || (IsKw("end") && IsKw("select", 1)); }, "End Select", line);
      s->cases.push_back(std::move(cb));
    }
  }

  StmtP ParseFor(int line) {
    if (AcceptKw("each")) {
      auto s = NewStmt(SK::ForEach, line);
      s->target = ParseNameOnly();
      ExpectKw("in", "In");
      s->value = ParseExpr();
      EndOfStatement();
      ParseBlock(s->body, [&] { return IsKw("next"); }, "Next", line);
      FinishNext(s.get());
      return s;
    }
    auto s = NewStmt(SK::For, line);
    s->target = ParseNameOnly();
    ExpectOp("=");
    s->a = ParseExpr();
    ExpectKw("to", "To");
    s->b = ParseExpr();
    if (AcceptKw("step")) s->c = ParseExpr();
    EndOfStatement();
    ParseBlock(s->body, [&] { return IsKw("next"); }, "Next", line);
    FinishNext(s.get());
    return s;
  }

  // "Next", "Next i" or "Next j, i" (which closes the enclosing loop too).
  void FinishNext(Stmt* s) {
    int line = Line();
    Next();  // Next
    if (Peek().t == T::Ident) {
      std::string n = Next().lower;
      if (n != LowerCase(s->target->name)) Fail(line, "Invalid Next control variable reference");
      if (IsOp(",")) {
        // "Next j, i": the comma becomes the "Next" of the enclosing loop.
        toks_[pos_].t = T::Ident;
        toks_[pos_].lower = "next";
        toks_[pos_].text = "Next";
        toks_[pos_].suffix = 0;
        return;
      }
    }
    EndOfStatement();
  }

  ExprP ParseNameOnly() {
    const Tok& t = Next();
    if (t.t != T::Ident) Fail(t.line, "Expected: identifier");
    auto e = std::make_unique<Expr>();
    e->kind = EK::Name;
    e->line = t.line;
    e->name = t.text;
    return e;
  }

  StmtP ParseDo(int line) {
    auto s = NewStmt(SK::DoLoop, line);
    if (AcceptKw("while")) { s->doTestPos = 1; s->doWhile = true; s->value = ParseExpr(); }
    else if (AcceptKw("until")) { s->doTestPos = 1; s->doWhile = false; s->value = ParseExpr(); }
    EndOfStatement();
    ParseBlock(s->body, [&] { return IsKw("loop"); }, "Loop", line);
    Next();
    if (AcceptKw("while")) {
      if (s->doTestPos) Fail(line, "Syntax error");
      s->doTestPos = 2; s->doWhile = true; s->value = ParseExpr();
    } else if (AcceptKw("until")) {
      if (s->doTestPos) Fail(line, "Syntax error");
      s->doTestPos = 2; s->doWhile = false; s->value = ParseExpr();
    }
    EndOfStatement();
    return s;
  }

  // ---- expressions ----
  ExprP MakeBinary(BinOp op, ExprP a, ExprP b, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = EK::Binary;
    e->op = op;
    e->line = line;
    e->a = std::move(a);
    e->b = std::move(b);
    return e;
  }

  // Bounds the recursion of the parser (and so of the interpreter) on deeply nested input.
  struct Deeper {
    int& n;
    Deeper(Parser& p, const char* message, bool block = false) : n(block ? p.blockNesting_ : p.nesting_) {
      if (++n > kMaxNesting) Fail(p.Line(), message);
    }
    ~Deeper() { --n; }
  };

  ExprP ParseExpr() {
    Deeper guard(*this, "Expression too complex");
    return ParseImp();
  }

  ExprP ParseImp() {
    ExprP l = ParseEqv();
    while (IsKw("imp")) { int ln = Next().line; l = MakeBinary(BinOp::Imp, std::move(l), ParseEqv(), ln); }
    return l;
  }
  ExprP ParseEqv() {
    ExprP l = ParseXor();
    while (IsKw("eqv")) { int ln = Next().line; l = MakeBinary(BinOp::Eqv, std::move(l), ParseXor(), ln); }
    return l;
  }
  ExprP ParseXor() {
    ExprP l = ParseOr();
    while (IsKw("xor")) { int ln = Next().line; l = MakeBinary(BinOp::Xor, std::move(l), ParseOr(), ln); }
    return l;
  }
  ExprP ParseOr() {
    ExprP l = ParseAnd();
    while (IsKw("or")) { int ln = Next().line; l = MakeBinary(BinOp::Or, std::move(l), ParseAnd(), ln); }
    return l;
  }
  ExprP ParseAnd() {
    ExprP l = ParseNot();
    while (IsKw("and")) { int ln = Next().line; l = MakeBinary(BinOp::And, std::move(l), ParseNot(), ln); }
    return l;
  }
  ExprP ParseNot() {
    Deeper guard(*this, "Expression too complex");
    if (IsKw("not")) {
      int ln = Next().line;
      auto e = std::make_unique<Expr>();
      e->kind = EK::Unary;
      e->notOp = true;
      e->line = ln;
      e->a = ParseNot();
      return e;
    }
    return ParseCompare();
  }
  ExprP ParseCompare() {
    ExprP l = ParseConcat();
    while (true) {
      BinOp op;
      if (IsOp("=")) op = BinOp::Eq;
      else if (IsOp("<>")) op = BinOp::Ne;
      else if (IsOp("<")) op = BinOp::Lt;
      else if (IsOp("<=")) op = BinOp::Le;
      else if (IsOp(">")) op = BinOp::Gt;
      else if (IsOp(">=")) op = BinOp::Ge;
      else if (IsKw("like")) op = BinOp::Like;
      else if (IsKw("is")) op = BinOp::Is;
      else return l;
      int ln = Next().line;
      l = MakeBinary(op, std::move(l), ParseConcat(), ln);
    }
  }
  ExprP ParseConcat() {
    ExprP l = ParseAdd();
    while (IsOp("&")) { int ln = Next().line; l = MakeBinary(BinOp::Concat, std::move(l), ParseAdd(), ln); }
    return l;
  }
  ExprP ParseAdd() {
    ExprP l = ParseMod();
    while (IsOp("+") || IsOp("-")) {
      BinOp op = IsOp("+") ? BinOp::Add : BinOp::Sub;
      int ln = Next().line;
      l = MakeBinary(op, std::move(l), ParseMod(), ln);
    }
    return l;
  }
  ExprP ParseMod() {
    ExprP l = ParseIntDiv();
    while (IsKw("mod")) { int ln = Next().line; l = MakeBinary(BinOp::Mod, std::move(l), ParseIntDiv(), ln); }
    return l;
  }
  ExprP ParseIntDiv() {
    ExprP l = ParseMul();
    while (IsOp("\\")) { int ln = Next().line; l = MakeBinary(BinOp::IntDiv, std::move(l), ParseMul(), ln); }
    return l;
  }
  ExprP ParseMul() {
    ExprP l = ParseUnary();
    while (IsOp("*") || IsOp("/")) {
      BinOp op = IsOp("*") ? BinOp::Mul : BinOp::Div;
      int ln = Next().line;
      l = MakeBinary(op, std::move(l), ParseUnary(), ln);
    }
    return l;
  }
  ExprP ParseUnary() {
    Deeper guard(*this, "Expression too complex");
    if (IsOp("-")) {
      int ln = Next().line;
      auto e = std::make_unique<Expr>();
      e->kind = EK::Unary;
      e->line = ln;
      e->a = ParseUnary();
      return e;
    }
    if (IsOp("+")) {
      Next();
      return ParseUnary();
    }
    return ParsePow();
  }
  ExprP ParsePow() {
    ExprP l = ParsePostfix();
    while (IsOp("^")) {
      int ln = Next().line;
      ExprP r;
      if (IsOp("-")) {
        // 2 ^ -1
        int l2 = Next().line;
        r = std::make_unique<Expr>();
        r->kind = EK::Unary;
        r->line = l2;
        r->a = ParsePostfix();
      } else {
        r = ParsePostfix();
      }
      l = MakeBinary(BinOp::Pow, std::move(l), std::move(r), ln);
    }
    return l;
  }

  ExprP ParsePrimary() {
    const Tok& t = Peek();
    int line = t.line;
    auto e = std::make_unique<Expr>();
    e->line = line;
    switch (t.t) {
      case T::Number:
      case T::String:
      case T::Date:
        e->kind = EK::Literal;
        e->lit = Next().lit;
        return e;
      case T::Ident: {
        const std::string& k = t.lower;
        if (t.suffix == 0) {
          if (k == "true" || k == "false") { Next(); e->kind = EK::Literal; e->lit = Value::Bool(k == "true"); return e; }
          if (k == "nothing") { Next(); e->kind = EK::Literal; e->lit = Value::Nothing(); e->staticType = VType::Object; return e; }
          if (k == "null") { Next(); e->kind = EK::Literal; e->lit = Value::Null(); return e; }
          if (k == "empty") { Next(); e->kind = EK::Literal; e->lit = Value(); return e; }
          if (k == "new") {
            Next();
            e->kind = EK::New;
            e->name = ExpectIdent();
            return e;
          }
          static const std::unordered_set<std::string> reserved = {
              "and", "or", "xor", "eqv", "imp", "mod", "then", "else", "elseif", "end", "to", "step",
              "is", "like", "next", "loop", "wend", "dim", "as", "byval", "byref", "optional", "sub", "function"};
          if (reserved.count(k)) Fail(line, "Expected: expression");
        }
        Next();
        e->kind = EK::Name;
        e->name = t.text;
        if (t.suffix) e->name += t.suffix;
        return e;
      }
      case T::Op:
        if (t.text == "(") {
          Next();
          e->kind = EK::Paren;
          e->a = ParseExpr();
          ExpectOp(")");
          return e;
        }
        if (t.text == ".") {
          // Member of the With object.
          Next();
          e->kind = EK::Member;
          e->name = MemberName();
          return e;
        }
        break;
      default:
        break;
    }
    Fail(line, "Expected: expression");
  }

  std::string MemberName() {
    const Tok& t = Next();
    if (t.t != T::Ident) Fail(t.line, "Expected: identifier");
    return t.text;
  }

  // At the head of a statement (`statementHead`) the chain stops before a name's "(" written after
  // a space, which the statement parser then decides on (see IsSpacedParen).
  bool IsSpacedParen(const Expr& e) const {
    return IsOp("(") && Peek().spaceBefore && (e.kind == EK::Name || e.kind == EK::Member) && !e.hasParens;
  }

  ExprP ParsePostfix(bool statementHead = false, ExprP start = nullptr) {
    ExprP e = start ? std::move(start) : ParsePrimary();
    while (true) {
      if (statementHead && IsSpacedParen(*e)) return e;
      if (IsOp("(") && (e->kind == EK::Name || e->kind == EK::Member || e->kind == EK::Paren || e->hasParens) ) {
        if (e->hasParens || e->kind == EK::Paren) {
          // f(1)(2): index the result.
          auto d = std::make_unique<Expr>();
          d->kind = EK::DynIndex;
          d->line = e->line;
          d->a = std::move(e);
          Next();
          ParseArgList(d->args, ")");
          d->hasParens = true;
          e = std::move(d);
          continue;
        }
        Next();
        ParseArgList(e->args, ")");
        e->hasParens = true;
        continue;
      }
      if (IsOp("(") && e->kind == EK::DynIndex) {
        auto d = std::make_unique<Expr>();
        d->kind = EK::DynIndex;
        d->line = e->line;
        d->a = std::move(e);
        Next();
        ParseArgList(d->args, ")");
        d->hasParens = true;
        e = std::move(d);
        continue;
      }
      if (IsOp(".") && !Peek().spaceBefore) {
        Next();
        auto m = std::make_unique<Expr>();
        m->kind = EK::Member;
        m->line = e->line;
        m->name = MemberName();
        m->a = std::move(e);
        e = std::move(m);
        continue;
      }
      if (IsOp("!")) Fail(Line(), "The ! operator is not supported");
      return e;
    }
  }

  ExprP ParseCallArgsFor(const char* name, int line) {
    auto e = std::make_unique<Expr>();
    e->kind = EK::Name;
    e->line = line;
    e->name = name;
    ExpectOp("(");
    ParseArgList(e->args, ")");
    e->hasParens = true;
    return e;
  }

  // Arguments up to `close` (")" ) or, when close is null, to the end of the statement.
  void ParseArgList(std::vector<Arg>& args, const char* close) {
    if (close && AcceptOp(close)) return;
    while (true) {
      Arg a;
      if ((close && IsOp(close)) || IsOp(",") || (!close && AtEol())) {
        // omitted
      } else {
        if (Peek().t == T::Ident && IsOp(":=", 1)) {
          a.name = Next().text;
          Next();
        }
        if (IsKw("byval")) Next();
        a.expr = ParseExpr();
      }
      args.push_back(std::move(a));
      if (AcceptOp(",")) continue;
      if (close) ExpectOp(close);
      break;
    }
    bool named = false;
    for (const Arg& a : args) {
      if (!a.name.empty()) named = true;
      else if (named) Fail(Line(), "Expected: named parameter");
    }
  }

  std::vector<Tok> toks_;
  std::size_t pos_ = 0;
  ModuleAst& m_;
  const char* procEnd_ = "sub";
  static constexpr int kMaxNesting = 200;  // parentheses and blocks deeper than this are refused
  int nesting_ = 0;
  int blockNesting_ = 0;
  int inLineIf_ = 0;  // inside the statements of a single-line If
};

}  // namespace

const char* ExcludedFeature(const std::string& k) {
  if (k == "declare") return "Declare is not available: user code can only reach what the host objects offer";
  if (k == "shell") return "Shell is not available: user code can only reach what the host objects offer";
  if (k == "createobject" || k == "getobject")
    return "CreateObject and GetObject are not available: user code can only reach what the host objects offer";
  if (k == "doevents") return "DoEvents is not available in user code";
  if (k == "open" || k == "close" || k == "input" || k == "write" || k == "get" || k == "put" || k == "kill" ||
      k == "filecopy" || k == "mkdir" || k == "rmdir" || k == "chdir" || k == "chdrive" || k == "dir" ||
      k == "freefile" || k == "lock" || k == "unlock" || k == "seek" || k == "eof" || k == "lof" || k == "loc" ||
      k == "line" || k == "setattr" || k == "reset")
    return "File input and output is not available in user code";
  if (k == "load" || k == "unload" || k == "userform") return "Forms are not available in user code";
  if (k == "sendkeys" || k == "appactivate" || k == "environ" || k == "savesetting" || k == "getsetting" || k == "deletesetting")
    return "This statement is not available: user code can only reach what the host objects offer";
  return nullptr;
}

namespace {

// Splits a physical line into lower-case words up to a comment (strings are skipped).
std::vector<std::string> LineWords(const std::string& line) {
  std::vector<std::string> words;
  std::string cur;
  bool inString = false;
  for (char c : line) {
    if (inString) {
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

std::vector<ProcedureOutline> Outline(const std::string& source) {
  using detail::LineWords;
  std::vector<std::string> lines;
  {
    std::string cur;
    for (std::size_t i = 0; i < source.size(); ++i) {
      char c = source[i];
      if (c == '\r' || c == '\n') {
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
        lastCode = int(j) + 1;
      }
    } else if (w.size() >= 2 && w[0] == "end" && (w[1] == "sub" || w[1] == "function" || w[1] == "property")) {
      out.back().endLine = lineNo;
      lastEnd = lineNo;
      inProc = false;
    }
    i = j;
  }
  return out;
}

}  // namespace orv::vba

namespace orv::vba::detail {

std::unique_ptr<ModuleAst> ParseModule(const std::string& name, const std::string& text, bool isClass) {
  auto m = std::make_unique<ModuleAst>();
  m->name = name;
  m->isClass = isClass;
  Lexer lx(text);
  Parser p(lx.Run(), *m);
  p.ParseModuleBody();
  return m;
}

}  // namespace orv::vba::detail
