// Syntax tree of a module and the compiled form the interpreter runs (internal to platform/vba).
//
// The parser builds the tree with names; the compiler resolves every name in place (variables to
// frame or module slots, procedures to their definitions, built-ins to their ids, call sites to
// per-runtime cache slots) and flattens each procedure's statements into a list of instructions
// with jump targets, so GoTo, Resume and Exit are plain jumps. After compilation the tree is
// never written again and is shared by every runtime instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "vba/value.h"

namespace orv::vba {
struct HostClassShape;
}

namespace orv::vba::detail {

struct BcProc;  // the procedure's bytecode (bytecode.h)

struct Expr;
struct Proc;
using ExprP = std::unique_ptr<Expr>;

struct Arg {
  ExprP expr;        // null for an omitted argument
  std::string name;  // named argument (name:=value)
  bool byValParens = false;
};

enum class EK : std::uint8_t {
  // Parsed, unresolved
  Name,    // identifier, maybe with arguments
  Member,  // a.name(args); a == null means the With object
  // Resolved
  Literal,
  Local,       // frame slot
  Global,      // module slot
  Index,       // array element: a = array variable, args = indices
  CallProc,    // user procedure
  Builtin,     // built-in function
  HostCall,    // member of an object: a = object, name, args, cache slot
  WithObject,  // the object of the innermost With (frame slot)
  Unary,       // a = operand; op: Sub for minus, Not
  Binary,
  Paren,       // (expr): passes ByVal
  ErrProp,     // Err.Number / Err.Description / Err.Source
  DynIndex,    // value(args) on a Variant/function result: array element or default member
  New,         // New ClassName: slot = the class module
  Field,       // module-level variable of a class module (per instance): slot
  Me,          // the current class instance
};

enum class Scope : std::uint8_t { None, Local, Global };

// The type an expression yields when the compiler knows it exactly (typed variables, literals,
// and arithmetic, comparisons and Abs over them): such expressions are evaluated on raw numbers
// without Values. The typed subtrees read only variables and literals, so evaluating one again on
// the general path (when a result overflows or a variable holds an unexpected type) changes
// nothing but the speed.
enum class Num : std::uint8_t { None, Integer, Long, Double, Boolean };

// A variable expression: local, module-level or class field.
inline bool IsVariable(EK k) { return k == EK::Local || k == EK::Global || k == EK::Field; }

struct Expr {
  EK kind = EK::Name;
  int line = 0;
  std::string name;
  std::vector<Arg> args;
  bool hasParens = false;  // name(...) written with parentheses
  ExprP a, b;
  BinOp op = BinOp::Add;
  bool notOp = false;
  Value lit;
  // Resolution
  int slot = -1;             // Local/Global slot; cache slot for HostCall
  VType staticType = VType::Variant;
  bool isArrayVar = false;   // the variable is declared as an array
  bool promote = true;       // Binary: an operand is a Variant
  bool textCompare = false;  // Binary, Builtin: strings compare without regard to case
  Num num = Num::None;       // the exact type of the result, when known
  const Proc* proc = nullptr;
  int builtin = -1;
  int errProp = 0;  // 0 Number, 1 Description, 2 Source
  // CallProc: for each parameter, the index into args (or -1 = omitted); ParamArray collects
  // argument indices from paramArrayFrom on.
  std::vector<int> bind;
  std::vector<std::uint8_t> passMode;  // per parameter: 0 value, 1 reference, 2 copy in and out
  int paramArrayFrom = -1;
  // HostCall: positional arguments come first in args, then the named ones.
  int nPositional = 0;
  std::vector<std::string> namedNames;
  // A variable or With object declared `As <host class>` whose shape the compile context gives:
  // member calls on it are bound to the shape (bytecode.h).
  const HostClassShape* objShape = nullptr;
};

struct VarDecl {
  std::string name;
  VType type = VType::Variant;
  std::string typeName;  // As <name> for host classes and enums
  bool isArray = false;
  bool dynamicArray = false;          // Dim a() As ...
  std::vector<std::pair<ExprP, ExprP>> bounds;  // (lower or null, upper)
  int line = 0;
  bool isStatic = false;
  bool isNew = false;
};

enum class SK : std::uint8_t {
  Assign, SetAssign, CallStmt, If, Select, For, ForEach, DoLoop, While, ExitFor, ExitDo, ExitProc,
  GoTo, Label, OnErrorResumeNext, OnErrorGoTo, OnErrorGoTo0, Resume, ResumeNext, ResumeLabel,
  Dim, ReDim, Erase, With, Print, MidAssign, End, ConstDecl, Raise,
};

struct Stmt;
using StmtP = std::unique_ptr<Stmt>;
using Block = std::vector<StmtP>;

struct CaseClause {
  // kind 0: value; 1: range a To b; 2: Is <op> a
  int kind = 0;
  ExprP a, b;
  BinOp op = BinOp::Eq;
};

struct CaseBlock {
  std::vector<CaseClause> tests;  // empty = Case Else
  Block body;
  int line = 0;
};

struct Stmt {
  SK kind;
  int line = 0;
  ExprP target, value, a, b, c;  // roles per kind
  std::string label;
  std::vector<std::pair<ExprP, Block>> branches;  // If / ElseIf conditions and bodies
  Block body, elseBody;
  std::vector<CaseBlock> cases;
  std::vector<VarDecl> decls;  // Dim / ReDim / Const
  std::vector<ExprP> items;    // Print items / Erase targets
  std::vector<int> printSeps;  // per item: 0 none, 1 ';', 2 ','
  bool preserve = false;
  bool textCompare = false;  // Select Case under Option Compare Text
  bool doWhile = true;   // While (true) or Until (false)
  int doTestPos = 0;     // 0 none, 1 at top, 2 at bottom
  // Resolution
  int slot = -1, slot2 = -1, slot3 = -1;
  VType staticType = VType::Variant;
  bool typedStore = false;  // Assign: a typed value into a variable of its type (or Double from a whole number)
};

struct Param {
  std::string name;
  VType type = VType::Variant;
  std::string typeName;
  bool byVal = false;
  bool optional = false;
  bool paramArray = false;
  bool isArray = false;
  ExprP defaultValue;
  Value defaultLit;  // resolved default (constant)
};

enum class ProcKind : std::uint8_t { Sub, Function, PropertyGet, PropertyLet, PropertySet };

// One instruction of a flattened procedure.
enum class Op : std::uint8_t {
  Stmt,        // a simple statement (assignment, call, ReDim, Print, ...)
  Jump,        // to target
  JumpFalse,   // expr false -> target
  JumpTrue,    // expr true -> target
  ForInit,     // stmt For: evaluate start/end/step, false -> target (skip loop)
  ForNext,     // step, test, true -> target (body)
  ForEachInit, // false -> target
  ForEachNext, // true -> target
  SelectEval,  // store selector in slot
  CaseTest,    // stmt case block `caseIndex`: no match -> target
  WithEnter,
  WithLeave,
  Return,
};

struct Instr {
  Op op;
  int target = -1;
  int line = 0;
  int caseIndex = 0;
  const Stmt* s = nullptr;
  const Expr* e = nullptr;
};

struct LocalInfo {
  std::string name;
  VType type = VType::Variant;
  bool isArray = false;
  bool isConst = false;
  int staticGlobal = -1;  // Static locals live in a module slot
  const VarDecl* decl = nullptr;  // fixed-size arrays are allocated on entry
  std::string typeName;  // As <host class>
};

struct Proc {
  std::string name;
  ProcKind kind = ProcKind::Sub;
  bool isPublic = true;
  int line = 0;
  int endLine = 0;
  int module = 0;
  std::vector<Param> params;
  VType returnType = VType::Variant;
  bool returnsArray = false;
  Block body;
  // Compiled
  std::vector<LocalInfo> locals;  // slot 0 is the function result (functions and Property Get)
  std::vector<Instr> code;
  std::vector<std::pair<std::string, int>> labels;  // label -> instruction index
  bool staticAll = false;
  // The bytecode the procedure runs as (null: the syntax-tree interpreter runs `code`).
  std::shared_ptr<const BcProc> bc;
};

struct GlobalInfo {
  std::string name;
  VType type = VType::Variant;
  std::string typeName;
  bool isArray = false;
  bool isPublic = false;
  bool isConst = false;
  int module = 0;
  int line = 0;
  const VarDecl* decl = nullptr;  // for array bounds at start
  Value constValue;
  bool hostObject = false;
  bool isStaticLocal = false;
};



struct ModuleAst {
  std::string name;
  bool optionExplicit = false;
  bool compareText = false;  // Option Compare Text
  int optionBase = 0;
  bool isClass = false;
  std::vector<std::string> implements;
  std::vector<int> implementsLines;
  std::vector<std::unique_ptr<Proc>> procs;
  std::vector<StmtP> declarations;  // module-level Dim/Const statements (in order)
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, ExprP>>>> enums;
  std::vector<std::string> sourceLines;
  // Compiled: the module-level variables of a class module, one set per instance.
  std::vector<GlobalInfo> fields;
};

struct ProgramData {
  std::vector<std::unique_ptr<ModuleAst>> modules;
  std::vector<GlobalInfo> globals;
  std::vector<const Proc*> publicProcs;  // callable by the host
  int cacheSlots = 0;
  int maxFrame = 0;
  // The host class shapes call sites were bound to (kept alive with the program).
  std::vector<std::shared_ptr<const HostClassShape>> shapes;
};

}  // namespace orv::vba::detail
