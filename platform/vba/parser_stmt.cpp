// The statements of the parser: blocks, labels, assignments and calls, and every keyword statement.
#include "vba/parser_impl.h"

#include "base/cstring.h"

#include <unordered_set>

namespace orv::vba::detail {

// Turns the closing words that ParseBlock was waiting for into an error at the line that opened
// the block. The strings compared here must match the literals the callers hand to ParseBlock,
// letter for letter: a changed literal there would drop to the general Expected message at the
// end.
[[noreturn]] void Parser::BlockMismatch(int openLine, const char* missing) {
  std::string m = missing;
  if (m == "End If") Fail(openLine, CompileMessage::BlockIfWithoutEndIf);
  if (m == "Next") Fail(openLine, CompileMessage::ForWithoutNext);
  if (m == "Loop") Fail(openLine, CompileMessage::DoWithoutLoop);
  if (m == "Wend") Fail(openLine, CompileMessage::WhileWithoutWend);
  if (m == "End With") Fail(openLine, CompileMessage::Expected, {"End With"});
  if (m == "End Select") Fail(openLine, CompileMessage::SelectWithoutEndSelect);
  Fail(openLine, CompileMessage::Expected, {m});
}

StmtP Parser::NewStmt(SK k, int line) {
  auto s = std::make_unique<Stmt>();
  s->kind = k;
  s->line = line;
  return s;
}

// Tries the three readings in a fixed order: label, keyword, then assignment or call. It relies on
// the first two leaving the position where it was when they return null, because the next one
// starts from the same token. A label is a statement of its own, so "10 x = 1" yields Label "10"
// here and the assignment on the next call.
void Parser::ParseStatement(Block& out) {
  int line = Line();
  const Tok& t = Peek();
  StmtP s = ParseLabel(line);
  if (!s && t.t == T::Ident && t.suffix == 0) s = ParseKeywordStatement(t.lower, line);
  if (!s) s = ParseAssignmentOrCall(line);
  out.push_back(std::move(s));
}

// Labels: "name:" or a line number at the start of a line; null when the statement has none.
StmtP Parser::ParseLabel(int line) {
  const Tok& t = Peek();
  // A number at the start of a line needs no colon. Its text comes from the literal's value in
  // lower case, the same way LabelName builds the target of a jump, so that both sides can be
  // compared as strings.
  if (t.lineStart && t.t == T::Number) {
    Next();
    auto s = NewStmt(SK::Label, line);
    s->label = LowerCase(t.lit.ToString());
    return s;
  }
  // The colon arrives as an Eol token with its colon flag set, which is why two tokens are taken
  // below. Without the keyword test "Do: x = 1: Loop" would start with a label named "do" and its
  // Loop would have nothing to close.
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
StmtP Parser::ParseKeywordStatement(const std::string& k, int line) {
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
  if (k == "gosub" || k == "return") Fail(line, CompileMessage::GoSubNotSupported);
  if (k == "on") { Next(); return ParseOnError(line); }
  if (k == "resume") { Next(); return ParseResume(line); }
  // Debug, the dot and Print are three tokens, skipped together. Without this look ahead the word
  // falls through and can still be an ordinary name.
  if (k == "debug" && IsOp(".", 1) && Peek(2).t == T::Ident && Peek(2).lower == "print") {
    pos_ += 3;
    return ParsePrint(line);
  }
  if (k == "debug" && IsOp(".", 1) && Peek(2).t == T::Ident && Peek(2).lower == "assert") {
    Fail(line, CompileMessage::DebugAssertNotSupported);
  }
  // A null result means the position is back at Mid; control then runs down to the final return
  // and ParseAssignmentOrCall reads it as a call.
  if (k == "mid" && IsOp("(", 1)) {
    if (StmtP s = ParseMidAssign(line)) return s;
  }
  // End standing alone is a statement, so it has to be recognised before the next test, which
  // treats End followed by something else as a stray block end.
  if (k == "end" && AtEolAt(1)) {
    Next();
    return NewStmt(SK::End, line);
  }
  // ParseBlock asks its stop condition before it parses a statement, so these words get here when
  // the innermost open block does not end with them, such as a Loop inside a For body.
  if (k == "end" || k == "else" || k == "elseif" || k == "loop" || k == "next" || k == "wend" || k == "case") {
    FailMisplacedBlockWord(k, line);
  }
  // A procedure header inside a body means the current procedure was not closed, so the message
  // names the End that procEnd_ calls for. The std::string makes this a comparison of text, not of
  // pointers.
  if (k == "sub" || k == "function" || k == "property") Fail(line, CompileMessage::Expected, {procEnd_ == std::string("sub") ? "End Sub" : procEnd_ == std::string("function") ? "End Function" : "End Property"});
  if (k == "print" && !IsOp("=", 1)) Fail(line, CompileMessage::FilesNotAvailable);
  // Followed by "=" or ".", the word is being used as a variable or an object, so it is left to
  // ParseAssignmentOrCall and not refused.
  if (auto ex = ExcludedFeature(k); ex && !IsOp("=", 1) && !IsOp(".", 1)) Fail(line, *ex);
  return nullptr;
}

StmtP Parser::ParseWhile(int line) {
  auto s = NewStmt(SK::While, line);
  s->value = ParseExpr();
  EndOfStatement();
  ParseBlock(s->body, [&] { return IsKw("wend") || (IsKw("end") && IsKw("while", 1)); }, "Wend", line);
  // ParseBlock leaves the closing words unread. Wend is one token and End While two, so either
  // branch ends just after the closer.
  if (AcceptKw("end")) Next(); else Next();
  EndOfStatement();
  return s;
}

StmtP Parser::ParseWith(int line) {
  auto s = NewStmt(SK::With, line);
  s->value = ParseExpr();
  EndOfStatement();
  ParseBlock(s->body, [&] { return IsKw("end") && IsKw("with", 1); }, "End With", line);
  // ParseBlock returns normally only when its stop condition holds, so End and With are known to
  // be the next two tokens.
  pos_ += 2;
  EndOfStatement();
  return s;
}

StmtP Parser::ParseExit(int line) {
  SK kind;
  // The three procedure words share ExitProc, and the word is not compared here with the kind of
  // procedure being parsed.
  if (AcceptKw("for")) kind = SK::ExitFor;
  else if (AcceptKw("do")) kind = SK::ExitDo;
  else if (AcceptKw("sub") || AcceptKw("function") || AcceptKw("property")) kind = SK::ExitProc;
  else Fail(line, CompileMessage::ExpectedExitKind);
  EndOfStatement();
  return NewStmt(kind, line);
}

StmtP Parser::ParseResume(int line) {
  StmtP s;
  // The order decides the meaning: nothing after the word and a literal 0 both give a plain
  // Resume, while another number, as in "Resume 10", is a label. Testing for 0 after LabelName
  // would turn "Resume 0" into a jump to a label "0".
  if (AtEol()) s = NewStmt(SK::Resume, line);
  else if (AcceptKw("next")) s = NewStmt(SK::ResumeNext, line);
  else if (Peek().t == T::Number && Peek().lit.ToDouble() == 0) { Next(); s = NewStmt(SK::Resume, line); }
  else { s = NewStmt(SK::ResumeLabel, line); s->label = LabelName(); }
  EndOfStatement();
  return s;
}

// The Mid statement, when an '=' follows the closing parenthesis; otherwise null, with the
// position back at "Mid" for a call of the function.
StmtP Parser::ParseMidAssign(int line) {
  // Whether this is a statement is known only after the closing parenthesis, so the arguments are
  // parsed on trial. Going back is just a matter of restoring pos_, since the tokens were all made
  // beforehand; a plain call then has its arguments parsed a second time.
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
[[noreturn]] void Parser::FailMisplacedBlockWord(const std::string& k, int line) {
  std::string m = k;
  // The second word keeps the spelling of the source, hence the lower-case comparisons below. An
  // End followed by a word not listed there finishes as a plain syntax error.
  if (k == "end" && Peek(1).t == T::Ident) m += " " + Peek(1).text;
  if (k == "next") Fail(line, CompileMessage::NextWithoutFor);
  if (k == "loop") Fail(line, CompileMessage::LoopWithoutDo);
  if (k == "wend") Fail(line, CompileMessage::WendWithoutWhile);
  if (k == "else" || k == "elseif") Fail(line, CompileMessage::ElseWithoutIf);
  if (k == "case") Fail(line, CompileMessage::CaseWithoutSelect);
  if (m == "end if" || m == "end If" || LowerCase(m) == "end if") Fail(line, CompileMessage::EndIfWithoutBlockIf);
  if (LowerCase(m) == "end with") Fail(line, CompileMessage::EndWithWithoutWith);
  if (LowerCase(m) == "end select") Fail(line, CompileMessage::EndSelectWithoutSelect);
  Fail(line, CompileMessage::SyntaxError);
}

// An assignment without Let, or a call without Call.
StmtP Parser::ParseAssignmentOrCall(int line) {
  const Tok& t = Peek();
  if (t.t != T::Ident && !IsOp(".")) Fail(line, CompileMessage::SyntaxError);
  // A name followed by a space and "(" may be a call without parentheses whose first argument
  // starts with a parenthesis ("Foo (a), b", ".SetIndicatorValue (x + y) / 2"), or the
  // arguments of an assignment target ("a (1) = 5", "obj.Item (1).Value = 5"): the
  // parenthesised part is parsed, and kept as arguments only when "=" or "." follows it.
  ExprP target = ParsePostfix(true);
  bool spaceParen = false;
  // In "Foo (a), b" a comma follows the parenthesis, so the position goes back and "(a)" is read
  // again as the start of the first argument. In "a (1) = 5" the "=" makes 1 an index of the
  // target.
  while (IsSpacedParen(*target)) {
    std::size_t save = pos_;
    Next();
    std::vector<Arg> args;
    ParseArgList(args, ")");
    // A dot continues the chain only when it touches the parenthesis; after a space it is not
    // taken as a member of what stands before it.
    if (!IsOp("=") && !(IsOp(".") && !Peek().spaceBefore)) {
      pos_ = save;
      spaceParen = true;
      break;
    }
    target->args = std::move(args);
    target->hasParens = true;
    // Goes on with the chain after the accepted arguments, for example ".Value" in "obj.Item
    // (1).Value = 5". The result may again stop before a spaced parenthesis, so the loop tests it
    // once more.
    target = ParsePostfix(true, std::move(target));
  }
  // Only the first "=" assigns. In "a = b = c" the second one is left to ParseExpr as part of the
  // value.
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
      Fail(line, CompileMessage::ExpectedEndOfStatement);
    }
    // Arguments without parentheses can be attached to a name or a member; another kind of
    // expression cannot head such a call.
    if (target->kind != EK::Name && target->kind != EK::Member) Fail(line, CompileMessage::SyntaxError);
    ParseArgList(target->args, nullptr);
    target->hasParens = false;
  } else if (target->hasParens && target->kind == EK::Name && target->args.size() == 1 && target->args[0].name.empty()) {
    // "Foo(x)" as a statement passes (x), i.e. by value.
    target->args[0].byValParens = true;
  }
  s->target = std::move(target);
  return s;
}

bool Parser::AtEolAt(int k) const {
  return Peek(k).t == T::Eol || Peek(k).t == T::Eof;
}

// Gives the target of a jump in the form ParseLabel stores, lower-case names and the text of a
// number's value, so "GoTo Done" finds "done:".
std::string Parser::LabelName() {
  const Tok& t = Next();
  if (t.t == T::Ident) return t.lower;
  if (t.t == T::Number) return LowerCase(t.lit.ToString());
  Fail(t.line, CompileMessage::ExpectedLineNumberOrLabel);
}

// Words that ParseLabel must not take for a label when a colon follows them at the start of a
// line. The entries are in lower case because the lookup uses the token's lower text.
bool Parser::IsStatementKeyword(const std::string& k) {
  static const std::unordered_set<std::string> kws = {
      "else", "end", "loop", "next", "wend", "do", "if", "for", "while", "with", "select", "case",
      "dim", "static", "const", "exit", "goto", "on", "resume", "set", "let", "call", "redim", "erase", "debug"};
  return kws.count(k) != 0;
}

StmtP Parser::ParseReDim(int line) {
  auto s = NewStmt(SK::ReDim, line);
  s->preserve = AcceptKw("preserve");
  do {
    VarDecl d = DeclaredName();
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

// items and printSeps grow together, one separator per item: 0 for nothing after it yet, 1 for ";"
// and 2 for ",". "a; b, c" ends with the separators 1, 2, 0, where the last 0 says that no
// separator closed the list.
StmtP Parser::ParsePrint(int line) {
  auto s = NewStmt(SK::Print, line);
  while (!AtEol()) {
    if (AcceptOp(";")) {
      // Repeated semicolons collapse into one, because the separator of the last item is just set
      // again. With no item before it, a null item is added to carry the separator.
      if (!s->printSeps.empty()) s->printSeps.back() = 1;
      else { s->items.push_back(nullptr); s->printSeps.push_back(1); }
      continue;
    }
    if (AcceptOp(",")) {
      // Commas do not collapse: each one that finds no item waiting for a separator adds a null
      // item. "a,,b" gives the items a, null, b with the separators 2, 2, 0.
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

StmtP Parser::ParseOnError(int line) {
  ExpectKw("error", "Error");
  if (AcceptKw("resume")) {
    ExpectKw("next", "Next");
    EndOfStatement();
    return NewStmt(SK::OnErrorResumeNext, line);
  }
  ExpectKw("goto", "GoTo");
  // Must come before LabelName, which would accept 0 as the name of a label.
  if (Peek().t == T::Number && Peek().lit.ToDouble() == 0) {
    Next();
    EndOfStatement();
    return NewStmt(SK::OnErrorGoTo0, line);
  }
  // The minus sign is a token of its own, so -1 shows up here as an operator followed by a number.
  if (IsOp("-") && Peek(1).t == T::Number) Fail(line, CompileMessage::OnErrorMinusOneNotSupported);
  auto s = NewStmt(SK::OnErrorGoTo, line);
  s->label = LabelName();
  EndOfStatement();
  return s;
}

StmtP Parser::ParseIf(int line) {
  auto s = NewStmt(SK::If, line);
  ExprP cond = ParseExpr();
  ExpectKw("then", "Then");
  // What follows Then chooses the form. A physical line end starts a block If; a statement, a
  // number or a colon on the same line makes it a single-line If.
  if (!AtEol() || (Peek().t == T::Eol && Peek().colon)) {
    // Single-line If: statements up to the physical line end.
    if (Peek().t == T::Eol && Peek().colon) Next();
    Block thenB;
    // A bare number after Then is a jump: "If x Then 100" is stored as a GoTo with label "100".
    if (Peek().t == T::Number) {
      auto g = NewStmt(SK::GoTo, line);
      g->label = LabelName();
      thenB.push_back(std::move(g));
    } else {
      ParseLineStatements(thenB);
    }
    s->branches.emplace_back(std::move(cond), std::move(thenB));
    // A nested single-line If gets here before the outer one, so an Else belongs to the nearest
    // If. In "If a Then If b Then x Else y Else z" the inner If takes y and the outer one z.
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
    if (!AtEol()) Fail(Line(), CompileMessage::ExpectedEndOfStatement);
    return s;
  }
  Block body;
  // Shared by the If body and the ElseIf bodies. It only looks at the words, and the loop below
  // reads them.
  auto stop = [&] { return IsKw("elseif") || IsKw("else") || (IsKw("end") && IsKw("if", 1)) || IsKw("endif"); };
  ParseBlock(body, stop, "End If", line);
  s->branches.emplace_back(std::move(cond), std::move(body));
  while (true) {
    if (AcceptKw("elseif")) {
      // A block left open in this branch is reported at the line of its ElseIf rather than at the
      // If.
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
      // The body also stops at a further Else or ElseIf, so that the check after it can refuse the
      // word at its own line.
      ParseBlock(s->elseBody, [&] { return (IsKw("end") && IsKw("if", 1)) || IsKw("endif") || IsKw("else") || IsKw("elseif"); }, "End If", line);
      if (IsKw("else") || IsKw("elseif")) Fail(Line(), CompileMessage::ElseWithoutIf);
    }
    // The stop conditions let the parser arrive here only at EndIf, one token, or End If, two.
    if (AcceptKw("endif")) {} else { pos_ += 2; }
    EndOfStatement();
    return s;
  }
}

// Statements of a single-line If, up to the line end or an Else.
void Parser::ParseLineStatements(Block& out) {
  // While the counter is above zero AtEol accepts Else and End If as the end of a statement, which
  // lets "x = 1 Else y = 2" pass EndOfStatement. It is a counter because these Ifs nest, and the
  // Dec guard lowers it on each way out, exceptions included.
  ++inLineIf_;
  struct Dec { int& n; ~Dec() { --n; } } dec{inLineIf_};
  while (true) {
    if (IsKw("else") || (IsKw("end") && IsKw("if", 1))) return;
    // The physical line end is left unread for the caller; an Eol made by a colon merely separates
    // two statements and is skipped below.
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

StmtP Parser::ParseSelect(int line) {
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
    if (Peek().t == T::Eof) Fail(line, CompileMessage::SelectWithoutEndSelect);
    int cl = Line();
    // Apart from empty lines, nothing may stand between the Select line and the first Case.
    if (!AcceptKw("case")) Fail(cl, CompileMessage::SyntaxError);
    CaseBlock cb;
    cb.line = cl;
    // Case Else is stored as a block whose list of tests is empty.
    if (!AcceptKw("else")) {
      do {
        // Kind 1 is a range from a to b and kind 2 a comparison of the selected value with a;
        // otherwise the kind keeps its default and a is a single value. "Case 1 To 5, Is > 10, 20"
        // produces one clause of each.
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
          else Fail(o.line, CompileMessage::ExpectedComparisonOperator);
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
    // The body ends before the next Case or End Select, which the top of the loop then reads. An
    // unclosed body is reported at the Select line.
    ParseBlock(cb.body, [&] { return IsKw("case") || (IsKw("end") && IsKw("select", 1)); }, "End Select", line);
    s->cases.push_back(std::move(cb));
  }
}

StmtP Parser::ParseFor(int line) {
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
  // Without Step, c stays unset.
  if (AcceptKw("step")) s->c = ParseExpr();
  EndOfStatement();
  ParseBlock(s->body, [&] { return IsKw("next"); }, "Next", line);
  FinishNext(s.get());
  return s;
}

// "Next", "Next i" or "Next j, i" (which closes the enclosing loop too).
void Parser::FinishNext(Stmt* s) {
  int line = Line();
  Next();  // Next
  if (Peek().t == T::Ident) {
    std::string n = Next().lower;
    // Compared in lower case, as the target keeps the spelling of the source. The name is
    // optional, but one that is written must be that of the loop being closed.
    if (n != LowerCase(s->target->name)) Fail(line, CompileMessage::InvalidNextControlVariable);
    if (IsOp(",")) {
      // "Next j, i": the comma becomes the "Next" of the enclosing loop.
      toks_[pos_].t = T::Ident;
      // IsKw tests the lower text and a zero suffix, so both are set. For "Next j, i" the inner
      // loop returns with this token unread, the outer ParseBlock stops at it as at a real Next,
      // and the outer FinishNext checks i. With no outer For it is reported as a Next without For.
      toks_[pos_].lower = "next";
      toks_[pos_].text = "Next";
      toks_[pos_].suffix = 0;
      return;
    }
  }
  EndOfStatement();
}

// Takes a single identifier without calling ParsePostfix, so a loop variable cannot be indexed:
// "For a(1) = 1 To 3" fails at the parenthesis, where "=" is expected.
ExprP Parser::ParseNameOnly() {
  const Tok& t = Next();
  if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedIdentifier);
  auto e = std::make_unique<Expr>();
  e->kind = EK::Name;
  e->line = t.line;
  e->name = t.text;
  return e;
}

StmtP Parser::ParseDo(int line) {
  auto s = NewStmt(SK::DoLoop, line);
  // doTestPos records where the condition stands: 1 on the Do line, 2 on the Loop line, 0 when
  // there is none. doWhile tells While from Until.
  if (AcceptKw("while")) { s->doTestPos = 1; s->doWhile = true; s->value = ParseExpr(); }
  else if (AcceptKw("until")) { s->doTestPos = 1; s->doWhile = false; s->value = ParseExpr(); }
  EndOfStatement();
  ParseBlock(s->body, [&] { return IsKw("loop"); }, "Loop", line);
  Next();
  if (AcceptKw("while")) {
    // A condition is allowed at one end of the loop; a second one would otherwise overwrite the
    // value read at the top.
    if (s->doTestPos) Fail(line, CompileMessage::SyntaxError);
    s->doTestPos = 2; s->doWhile = true; s->value = ParseExpr();
  } else if (AcceptKw("until")) {
    if (s->doTestPos) Fail(line, CompileMessage::SyntaxError);
    s->doTestPos = 2; s->doWhile = false; s->value = ParseExpr();
  }
  EndOfStatement();
  return s;
}

}  // namespace orv::vba::detail
