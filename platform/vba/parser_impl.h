// The parser of one module (internal to platform/vba): the tokens, and the parser whose work is
// laid out by concern: lexer.cpp makes the tokens, parser_decl.cpp reads the module level
// (declarations, Enum, procedure headers), parser_stmt.cpp the statements and parser_expr.cpp the
// expressions.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "vba/ast.h"
#include "vba/parser.h"

namespace orv::vba::detail {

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

inline bool IsIdentStart(unsigned char c) { return std::isalpha(c) || c == '_' || c >= 0x80; }
inline bool IsIdentChar(unsigned char c) { return std::isalnum(c) || c == '_' || c >= 0x80; }

// The tokens of a module's text, ending with an Eol and an Eof.
std::vector<Tok> Tokenize(const std::string& text);

// The type of an As clause's name (known false when it names no built-in type: Object then).
VType TypeFromName(const std::string& lower, bool& known);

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
    if (!AcceptKw(kw)) Fail(Peek().line, CompileMessage::Expected, {shown});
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
    if (!AcceptOp(op)) Fail(Peek().line, CompileMessage::Expected, {op});
  }
  bool AtEol() const {
    return Peek().t == T::Eol || Peek().t == T::Eof || (inLineIf_ > 0 && (IsKw("else") || (IsKw("end") && IsKw("if", 1))));
  }
  void SkipEols() {
    while (Peek().t == T::Eol) ++pos_;
  }
  void EndOfStatement() {
    if (!AtEol()) Fail(Peek().line, CompileMessage::ExpectedEndOfStatement);
  }
  std::string ExpectIdent() {
    if (Peek().t != T::Ident) Fail(Peek().line, CompileMessage::ExpectedIdentifier);
    return Next().text;
  }
  int Line() const { return Peek().line; }

  // ---- module level ----
  void ParseModuleItem();
  void ParseEnum(int line);
  void ParseTypeClause(VType& type, std::string& typeName, bool& isNew);
  void ParseDeclList(std::vector<VarDecl>& out, bool isStaticStmt);
  void ParseBounds(std::vector<std::pair<ExprP, ExprP>>& bounds);
  StmtP ParseConst(int line);
  void ParseProc(bool isPublic, bool isStatic);

  // ---- statements ----
  template <class Stop>
  void ParseBlock(Block& out, Stop stop, const char* missing, int openLine) {
    Deeper guard(*this, CompileMessage::TooManyNestedBlocks, true);
    while (true) {
      SkipEols();
      if (Peek().t == T::Eof) Fail(openLine, CompileMessage::Expected, {missing});
      if (stop()) return;
      // A procedure header or End of another block here means this block was never closed.
      if ((IsKw("sub") || IsKw("function")) && Peek().lineStart) Fail(openLine, CompileMessage::Expected, {missing});
      if (IsKw("end") && (IsKw("sub", 1) || IsKw("function", 1) || IsKw("property", 1)) && !(IsKw(procEnd_, 1) && std::string(missing).rfind("End ", 0) == 0 && false)) {
        BlockMismatch(openLine, missing);
      }
      ParseStatement(out);
    }
  }

  [[noreturn]] void BlockMismatch(int openLine, const char* missing);
  StmtP NewStmt(SK k, int line);
  // A declared name at the current token: its line, the name and the type of its type character.
  VarDecl DeclaredName();
  void ParseStatement(Block& out);

  // Labels: "name:" or a line number at the start of a line; null when the statement has none.
  StmtP ParseLabel(int line);

  // A statement that one of the language's keywords starts; null when the word starts none here
  // (a Mid that is a function call, a name the language leaves to user code).
  StmtP ParseKeywordStatement(const std::string& k, int line);
  StmtP ParseWhile(int line);
  StmtP ParseWith(int line);
  StmtP ParseExit(int line);
  StmtP ParseResume(int line);

  // The Mid statement, when an '=' follows the closing parenthesis; otherwise null, with the
  // position back at "Mid" for a call of the function.
  StmtP ParseMidAssign(int line);

  // A word that closes or continues a block, met outside one.
  [[noreturn]] void FailMisplacedBlockWord(const std::string& k, int line);

  // An assignment without Let, or a call without Call.
  StmtP ParseAssignmentOrCall(int line);
  bool AtEolAt(int k) const;

  std::string LabelName();
  static bool IsStatementKeyword(const std::string& k);
  StmtP ParseReDim(int line);
  StmtP ParsePrint(int line);
  StmtP ParseOnError(int line);
  StmtP ParseIf(int line);

  // Statements of a single-line If, up to the line end or an Else.
  void ParseLineStatements(Block& out);
  StmtP ParseSelect(int line);
  StmtP ParseFor(int line);

  // "Next", "Next i" or "Next j, i" (which closes the enclosing loop too).
  void FinishNext(Stmt* s);
  ExprP ParseNameOnly();
  StmtP ParseDo(int line);

  // ---- expressions ----
  ExprP MakeBinary(BinOp op, ExprP a, ExprP b, int line);

  // Bounds the recursion of the parser (and so of the interpreter) on deeply nested input.
  struct Deeper {
    int& n;
    Deeper(Parser& p, CompileMessage message, bool block = false) : n(block ? p.blockNesting_ : p.nesting_) {
      if (++n > kMaxNesting) Fail(p.Line(), message);
    }
    ~Deeper() { --n; }
  };

  ExprP ParseExpr();
  ExprP ParseImp();
  ExprP ParseEqv();
  ExprP ParseXor();
  ExprP ParseOr();
  ExprP ParseAnd();
  ExprP ParseNot();
  ExprP ParseCompare();
  ExprP ParseConcat();
  ExprP ParseAdd();
  ExprP ParseMod();
  ExprP ParseIntDiv();
  ExprP ParseMul();
  ExprP ParseUnary();
  ExprP ParsePow();
  ExprP ParsePrimary();
  std::string MemberName();

  // At the head of a statement (`statementHead`) the chain stops before a name's "(" written after
  // a space, which the statement parser then decides on (see IsSpacedParen).
  bool IsSpacedParen(const Expr& e) const;

  ExprP ParsePostfix(bool statementHead = false, ExprP start = nullptr);
  ExprP ParseCallArgsFor(const char* name, int line);

  // Arguments up to `close` (")" ) or, when close is null, to the end of the statement.
  void ParseArgList(std::vector<Arg>& args, const char* close);
  std::vector<Tok> toks_;
  std::size_t pos_ = 0;
  ModuleAst& m_;
  const char* procEnd_ = "sub";
  static constexpr int kMaxNesting = 200;  // parentheses and blocks deeper than this are refused
  int nesting_ = 0;
  int blockNesting_ = 0;
  int inLineIf_ = 0;  // inside the statements of a single-line If
};

}  // namespace orv::vba::detail
