// The compiler of a project (internal to platform/vba): name resolution, compile-time checks and
// the flattening of procedures into instructions. compile.cpp holds the module level, the
// constant expressions and the procedures with their statements; compile_expr.cpp resolves the
// expressions and binds calls.
#pragma once

#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "vba/ast.h"
#include "vba/builtins.h"
#include "vba/parser.h"

namespace orv::vba::detail {

// What a name stands for in a scope.
struct Entry {
  enum Kind { Var, Const, Procs } kind = Var;
  int global = -1;
  bool field = false;  // a variable of a class module: global is the field index
  Value constValue;
  VType type = VType::Variant;
  bool isArray = false;
  const Proc* callable = nullptr;  // Sub, Function or Property Get
  const Proc* let = nullptr;
  const Proc* set = nullptr;
  bool isPublic = false;
  int line = 0;
  std::string typeName;  // As <name> of a variable
};

using Names = std::unordered_map<std::string, Entry>;

// The exact type of a variable or literal of a scalar numeric or Boolean type.
inline Num NumOfType(VType t) {
  switch (t) {
    case VType::Integer: return Num::Integer;
    case VType::Long: return Num::Long;
    case VType::Double: return Num::Double;
    case VType::Boolean: return Num::Boolean;
    default: return Num::None;
  }
}

class Compiler {
 public:
  Compiler(ProgramData& prog, const CompileContext& ctx) : prog_(prog), ctx_(ctx) {}

  void Run();
  int currentLine = 0;
  int ModuleIndex() const { return moduleIndex_; }

  // A class that implements a known interface defines every member as <Interface>_<Member>.
  void CheckImplements(const ModuleAst& m);

 private:
  int AddGlobal(GlobalInfo g);
  void Declare(Names& scope, const std::string& name, const Entry& e, int line);
  VType CheckType(VType t, const std::string& typeName, int line);
  void DeclareModule(ModuleAst& m);
  Value ConvertConst(const Value& v, VType t, int line);

  // ---- constant expressions ----
  void ResolveConstOnly(ExprP& e);
  Value ConstExpr(ExprP& e, int line);

  // Folds literal operands; errors while folding (1/0, overflow) stay runtime errors.
  void Fold(ExprP& e);
  static void SetLiteral(ExprP& e, Value v);

  // ---- procedures ----
  struct ProcCtx {
    Proc* proc;
    ModuleAst* module;
    std::unordered_map<std::string, int> locals;
    std::unordered_map<std::string, Value> consts;
    std::vector<int> withSlots;
    std::vector<const HostClassShape*> withShapes;
    std::vector<std::vector<int>> exitFor, exitDo;
    std::vector<int> exitProc;
    std::vector<std::pair<int, std::string>> gotos;  // instruction index, label
    std::vector<std::pair<Stmt*, std::string>> labelRefs;  // On Error GoTo / Resume label
  };

  int AddLocal(const std::string& name, VType type, bool isArray, int line, const VarDecl* decl = nullptr,
               const std::string& typeName = std::string());
  // The shape the compile context gives for a host class name, or null.
  const HostClassShape* ShapeOf(const std::string& typeName);

  int Hidden(VType t = VType::Variant) { return AddLocal(std::string(), t, false, 0); }

  int Emit(Op op, int line, const Stmt* s = nullptr, const Expr* e = nullptr, int target = -1);
  int Here() const { return int(pc_->proc->code.size()); }
  void Patch(int at, int target) { pc_->proc->code[at].target = target; }

  void CompileProc(Proc& p, ModuleAst& m);
  int FindLabel(const std::string& label, int line);
  void CompileBlock(Block& b);
  void CompileStmt(Stmt& s);

  // Dim and Static: locals, and the hidden globals of static ones.
  void CompileDim(Stmt& s);
  void CompileConst(Stmt& s);
  void CompileMidAssign(Stmt& s);
  void CompileReDim(Stmt& s);
  void ResolveBounds(VarDecl& d);
  void CompileIf(Stmt& s);
  void CompileSelect(Stmt& s);
  void CompileFor(Stmt& s);
  void CompileForEach(Stmt& s);

  // The body of a For or For Each between its init and next instructions; Exit For leaves
  // past the next.
  void CompileForBody(Stmt& s, Op init, Op next);
  void CompileDoLoop(Stmt& s);
  void CompileWhile(Stmt& s);
  void CompileWith(Stmt& s);
  bool DynamicArray(const Expr& e);
  void CompileAssign(Stmt& s, bool isSet);
  bool DynamicArrayOrParam(const Expr& e);

  bool CompareText() const { return prog_.modules[moduleIndex_]->compareText; }

  bool IsOwnResult(const std::string& lower) const;

  void CompileCall(Stmt& s);

  // ---- expressions ----
  const Entry* LookupEntry(const std::string& k) const;

  // Resolves a bare name to a variable; false when it is not one.
  bool LookupVar(ExprP& e);
  void ResolveArgs(std::vector<Arg>& args, bool allowMissing = true);
  void Resolve(ExprP& e, bool asTarget = false, bool asStatement = false);
  void ResolveName(ExprP& e, bool asTarget);
  static VType TypeFromSuffixName(const std::string& n);
  void ToIndex(ExprP& e);
  void ResolveMember(ExprP& e, bool asTarget, bool asStatement);

  // Binds the arguments of a call to the procedure's parameters (positional, named, omitted,
  // ParamArray) and decides how each is passed.
  void BindCall(Expr& e, const Proc& p, int line);

  ProgramData& prog_;
  const CompileContext& ctx_;
  std::vector<Names> moduleNames_;
  Names project_;
  Names hostNames_;
  std::set<std::string> enumTypes_;
  int moduleIndex_ = 0;
  ProcCtx* pc_ = nullptr;
};

}  // namespace orv::vba::detail
