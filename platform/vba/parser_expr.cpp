// The expressions of the parser: operators by precedence, literals, names, members, indexes and
// argument lists.
#include "vba/parser_impl.h"

#include "base/cstring.h"

#include <unordered_set>

namespace orv::vba::detail {

// Builds expression trees by recursive descent, with one method per precedence level. Control runs
// from ParseExpr through the logical, comparison, concatenation and arithmetic levels down to
// ParsePostfix and ParsePrimary, and each level calls the next tighter one for its operands.
// Binary levels loop and wrap what they have so far as the left operand, so equal operators group
// to the left. Parentheses, bounds and arguments come back in through ParseExpr. All methods
// advance one shared token position, and nothing is evaluated here.
ExprP Parser::MakeBinary(BinOp op, ExprP a, ExprP b, int line) {
  auto e = std::make_unique<Expr>();
  e->kind = EK::Binary;
  e->op = op;
  e->line = line;
  e->a = std::move(a);
  e->b = std::move(b);
  return e;
}

// The entry for a whole expression. Nested parentheses and arguments return here, so the guard
// covers that recursion and ends the parse with an error when it goes too deep.
ExprP Parser::ParseExpr() {
  Deeper guard(*this, CompileMessage::ExpressionTooComplex);
  return ParseImp();
}

// Imp binds loosest, so it is tried first and ends up nearest the root. `ln` is the operator's
// line, which the node keeps even when its operands lie on other lines.
ExprP Parser::ParseImp() {
  ExprP l = ParseEqv();
  while (IsKw("imp")) { int ln = Next().line; l = MakeBinary(BinOp::Imp, std::move(l), ParseEqv(), ln); }
  return l;
}

ExprP Parser::ParseEqv() {
  ExprP l = ParseXor();
  while (IsKw("eqv")) { int ln = Next().line; l = MakeBinary(BinOp::Eqv, std::move(l), ParseXor(), ln); }
  return l;
}

ExprP Parser::ParseXor() {
  ExprP l = ParseOr();
  while (IsKw("xor")) { int ln = Next().line; l = MakeBinary(BinOp::Xor, std::move(l), ParseOr(), ln); }
  return l;
}

ExprP Parser::ParseOr() {
  ExprP l = ParseAnd();
  while (IsKw("or")) { int ln = Next().line; l = MakeBinary(BinOp::Or, std::move(l), ParseAnd(), ln); }
  return l;
}

// Lies below ParseOr, so `a Or b And c` groups as `a Or (b And c)`.
ExprP Parser::ParseAnd() {
  ExprP l = ParseNot();
  while (IsKw("and")) { int ln = Next().line; l = MakeBinary(BinOp::And, std::move(l), ParseNot(), ln); }
  return l;
}

// Takes a whole comparison as its operand: `Not a = b` is `Not (a = b)`. A run such as `Not Not a`
// recurses here without passing through ParseExpr, hence the separate guard.
ExprP Parser::ParseNot() {
  Deeper guard(*this, CompileMessage::ExpressionTooComplex);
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

// All comparisons, Like and Is share one level and group to the left, so `a = b = c` compares the
// result of `a = b` with c.
ExprP Parser::ParseCompare() {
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

// Looser than addition: `"n" & 1 + 2` joins "n" with the sum 3.
ExprP Parser::ParseConcat() {
  ExprP l = ParseAdd();
  while (IsOp("&")) { int ln = Next().line; l = MakeBinary(BinOp::Concat, std::move(l), ParseAdd(), ln); }
  return l;
}

ExprP Parser::ParseAdd() {
  ExprP l = ParseMod();
  while (IsOp("+") || IsOp("-")) {
    // The operator must be read before Next moves past it.
    BinOp op = IsOp("+") ? BinOp::Add : BinOp::Sub;
    int ln = Next().line;
    l = MakeBinary(op, std::move(l), ParseMod(), ln);
  }
  return l;
}

ExprP Parser::ParseMod() {
  ExprP l = ParseIntDiv();
  while (IsKw("mod")) { int ln = Next().line; l = MakeBinary(BinOp::Mod, std::move(l), ParseIntDiv(), ln); }
  return l;
}

ExprP Parser::ParseIntDiv() {
  ExprP l = ParseMul();
  while (IsOp("\\")) { int ln = Next().line; l = MakeBinary(BinOp::IntDiv, std::move(l), ParseMul(), ln); }
  return l;
}

ExprP Parser::ParseMul() {
  ExprP l = ParseUnary();
  while (IsOp("*") || IsOp("/")) {
    BinOp op = IsOp("*") ? BinOp::Mul : BinOp::Div;
    int ln = Next().line;
    l = MakeBinary(op, std::move(l), ParseUnary(), ln);
  }
  return l;
}

// The sign binds looser than the power, so `-2 ^ 2` is -(2 ^ 2), that is -4. Repeated signs
// recurse here, which is why this level has its own guard.
ExprP Parser::ParseUnary() {
  Deeper guard(*this, CompileMessage::ExpressionTooComplex);
  if (IsOp("-")) {
    int ln = Next().line;
    auto e = std::make_unique<Expr>();
    e->kind = EK::Unary;
    e->line = ln;
    e->a = ParseUnary();
    return e;
  }
  // A plus sign leaves no node in the tree.
  if (IsOp("+")) {
    Next();
    return ParseUnary();
  }
  return ParsePow();
}

// Powers group to the left: `2 ^ 3 ^ 2` is 8 ^ 2, which is 64.
ExprP Parser::ParsePow() {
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
      // The minus covers one operand and not a following power, so `2 ^ -1 ^ 2` is (2 ^ -1) ^ 2,
      // which is 0.25.
      r->a = ParsePostfix();
    } else {
      r = ParsePostfix();
    }
    l = MakeBinary(BinOp::Pow, std::move(l), std::move(r), ln);
  }
  return l;
}

ExprP Parser::ParsePrimary() {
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
      // A type character makes the word an ordinary name, so the literal and keyword tests are for
      // bare words only.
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
        // Without this test a missing operand, as in `If a = Then`, would take the keyword as a
        // variable name and the error would surface later.
        if (reserved.count(k)) Fail(line, CompileMessage::ExpectedExpression);
      }
      Next();
      e->kind = EK::Name;
      e->name = t.text;
      // The type character stays part of the name, so `Left$` is stored as "Left$".
      if (t.suffix) e->name += t.suffix;
      return e;
    }
    case T::Op:
      if (t.text == "(") {
        Next();
        // The parentheses keep a node of their own instead of being dropped, since ParsePostfix
        // treats an index after them as one on a result.
        e->kind = EK::Paren;
        e->a = ParseExpr();
        ExpectOp(")");
        return e;
      }
      if (t.text == ".") {
        // Member of the With object.
        Next();
        // `a` stays null, which is what tells `.Name` from `obj.Name`.
        e->kind = EK::Member;
        e->name = MemberName();
        return e;
      }
      break;
    default:
      break;
  }
  Fail(line, CompileMessage::ExpectedExpression);
}

std::string Parser::MemberName() {
  const Tok& t = Next();
  if (t.t != T::Ident) Fail(t.line, CompileMessage::ExpectedIdentifier);
  return t.text;
}

// At the head of a statement (`statementHead`) the chain stops before a name's "(" written after
// a space, which the statement parser then decides on (see IsSpacedParen).
bool Parser::IsSpacedParen(const Expr& e) const {
  return IsOp("(") && Peek().spaceBefore && (e.kind == EK::Name || e.kind == EK::Member) && !e.hasParens;
}

// Reads what follows a primary: arguments, indexes and members, each wrapping or extending e.
// Passing `start` resumes a chain from an expression already read.
ExprP Parser::ParsePostfix(bool statementHead, ExprP start) {
  ExprP e = start ? std::move(start) : ParsePrimary();
  while (true) {
    if (statementHead && IsSpacedParen(*e)) return e;
    if (IsOp("(") && (e->kind == EK::Name || e->kind == EK::Member || e->kind == EK::Paren || e->hasParens) ) {
      // The first parentheses go into the args of the name itself; a later pair needs a new node
      // around it, or its arguments would mix with the first ones.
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
      // Tells `f()` from `f`, as args is empty in both.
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
    // A dot after a space is left unread, so in `Show .Name` it can start an argument that refers
    // to the With object.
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
    if (IsOp("!")) Fail(Line(), CompileMessage::BangNotSupported);
    return e;
  }
}

// For a caller that supplies the name itself: the position must be on "(", and the result has the
// same shape as an ordinary call.
ExprP Parser::ParseCallArgsFor(const char* name, int line) {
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
void Parser::ParseArgList(std::vector<Arg>& args, const char* close) {
  // `f()` has no arguments at all, so it must leave before the loop, which adds at least one.
  if (close && AcceptOp(close)) return;
  while (true) {
    Arg a;
    // An omitted argument is still added, with a null expr, to keep the positions: `(a, , c)`
    // gives three entries and `(a,)` gives two.
    if ((close && IsOp(close)) || IsOp(",") || (!close && AtEol())) {
      // omitted
    } else {
      // Looks one token past the name, so a plain variable is left for ParseExpr.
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
  // Checked over the finished list: once an argument is named, an unnamed or omitted one after it
  // is an error.
  bool named = false;
  for (const Arg& a : args) {
    if (!a.name.empty()) named = true;
    else if (named) Fail(Line(), CompileMessage::ExpectedNamedParameter);
  }
}

}  // namespace orv::vba::detail
