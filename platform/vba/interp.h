// The interpreter of one runtime instance (internal to platform/vba); its work is laid out in
// interp_expr.cpp (expressions), interp_stmt.cpp (procedures and statements) and interp_decl.cpp
// (declared variables, entry points, class instances and the Runtime).
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "vba/ast.h"
#include "vba/vba.h"

namespace orv::vba::detail {

// `End` in user code stops the whole run without an error.
struct EndRequest {};

class Interp;

// An instance of a class module: its fields, and the runtime that runs its procedures (used only
// on that runtime's thread). Public procedures and variables are its members.
class ClassInstance final : public Object {
 public:
  ClassInstance(Interp* interp, int module);
  ~ClassInstance() override;
  std::string ClassName() const override;
  int MemberId(std::string_view name) override;
  Value Invoke(int member, unsigned flags, CallArgs& args) override;
  const void* ClassKey() const override { return key_; }

  std::vector<Value> fields;
  int module() const { return module_; }
  const Interp* runtime() const { return interp_; }

 private:
  friend class Interp;
  static constexpr int kFieldBase = 1 << 20;
  Interp* interp_;
  int module_;
  const void* key_ = nullptr;
  bool terminating_ = false;
  std::string className_;
};

struct Frame {
  const Proc* proc = nullptr;
  ClassInstance* me = nullptr;
  Value* vals = nullptr;
  Value** ptrs = nullptr;
  int pc = 0;
  int errMode = 0;  // 0 none, 1 Resume Next, 2 GoTo handler
  int handler = -1;
  bool inHandler = false;
  int resumePc = -1;
};

struct MemberCache {
  const void* key = nullptr;
  int id = -1;
  unsigned flags = 0;
  const DirectMember* direct = nullptr;  // the member's direct binding for `flags`, when it has one
};

class Interp {
 public:
  Interp(std::shared_ptr<const ProgramData> program, Host& host);
  ~Interp();

  Outcome CallByName(const std::string& name, std::span<const Value> args, const Value* paramArray);

  // ---- used by the built-ins ----
  Value Eval(const Expr& e);
  // Eval with the commonest leaves handled inline (literals, variables and host calls).
  ORV_VBA_INLINE Value EvalQuick(const Expr& e) {
    switch (e.kind) {
      case EK::Literal: return e.lit;
      case EK::Local: return *frame_->ptrs[e.slot];
      case EK::Global: return globals[e.slot];
      case EK::HostCall: return InvokeHost(e, kMethod | kPropertyGet, nullptr);
      default: return Eval(e);
    }
  }
  // The truth of a condition (Null raises 94).
  bool Truth(const Value& v);
  Host& host;
  std::int32_t errNumber = 0;
  std::string errDescription, errSource;
  int errLine = 0;
  void ClearErr() {
    errNumber = 0;
    errDescription.clear();
    errSource.clear();
    errLine = 0;
  }
  std::uint32_t rndState = 0x50000;
  float lastRnd = 0;
  std::string ModuleName(const Proc& p) const;

  std::shared_ptr<const ProgramData> program;
  std::vector<Value> globals;
  const CancelToken* cancel = nullptr;

 private:
  friend class orv::vba::Runtime;
  Value RunProc(const Proc& p, Value* vals, Value** ptrs, ClassInstance* me);
  bool RunCommonStmt(const Stmt& s, Frame& f);
  int ForInit(const Instr& in, Frame& f, int pc);
  int ForNext(const Instr& in, Frame& f, int pc);
  int ForEachInit(const Instr& in, Frame& f, int pc);
  int ForEachNext(const Instr& in, Frame& f, int pc);
 public:
  // Calls with values bound by position and name (host calls, calls through instances).
  Value CallWithArgs(const Proc& p, ClassInstance* me, CallArgs& args, const Value* paramArray);
  const Proc* FindProc(int module, const std::string& name, unsigned flags) const;
  Ref<Object> NewInstance(int module);
  ClassInstance* DefaultInstance(int module);
  void Terminate(ClassInstance& inst);
  void LogTerminateFault(const ClassInstance& inst, const char* what) noexcept;
  Value* FindVariable(const std::string& name, const GlobalInfo** info);
  Outcome Guarded(const std::function<Value()>& body, const std::string& source);
 private:
  [[gnu::noinline]] Value EvalRare(const Expr& e);
  // Typed evaluation of the expressions whose type the compiler knows (Expr::num), on raw
  // numbers: false when the general path must evaluate it instead (a result that overflows or
  // divides by zero, a variable holding a value of another type), which then gives the same
  // result or raises the same error.
  bool TryD(const Expr& e, double& out);
  bool TryL(const Expr& e, std::int32_t& out);
  bool TryB(const Expr& e, bool& out);
  bool TypedValue(const Expr& e, Value& out);
  // An operand of a typed operator: variables and literals read in place, the rest evaluated.
  bool OperandD(const Expr& x, double& out);
  bool OperandL(const Expr& x, std::int32_t& out);
  // An assignment the compiler marked typedStore, stored raw; false to run it the general way.
  bool StoreTyped(const Stmt& s, Frame& f);
  Value CallUser(const Expr& e);
  Value CallBuiltinExpr(const Expr& e);
  Value InvokeHost(const Expr& e, unsigned flags, const Value* putValue);
  [[gnu::noinline]] Value InvokeHostGeneral(const Expr& e, unsigned flags, const Value* putValue);
  Object* HostTarget(const Expr& e, const Value& ov, unsigned flags, MemberCache*& cache);
  static constexpr int kSmallArgs = 3;  // host calls with up to this many positional arguments
  Value* VarRef(const Expr& e);
  Value* IndexRef(const Expr& e, ArrayData** locked);
  void Store(Value& dst, Value v, VType declared, bool isArrayVar);
  void ExecStmt(const Stmt& s, int& pc);
  void Assign(const Stmt& s, bool isSet);
  void Print(const Stmt& s);
  void ReDim(const Stmt& s);
  bool ForTest(const Value& ctr, const Value& end, const Value& step);
  bool CaseMatches(const Value& sel, const CaseBlock& cb, bool textCompare);
  bool Trap(Frame& f, RuntimeError& err, int& pc);
  void CheckCancel() {
    if (cancel && cancel->IsCancelled()) throw Cancelled();
  }
  void InitLocals(const Proc& p, Value* vals, Value** ptrs, std::size_t from);
  void InitGlobals();

  Frame* frame_ = nullptr;
  std::unique_ptr<Value[]> stack_;
  std::unique_ptr<Value*[]> ptrs_;
  int sp_ = 0;
  int cap_ = 0;
  int depth_ = 0;
  char* stackBase_ = nullptr;
  void CheckStack();
  std::vector<MemberCache> caches_;
  std::map<int, Ref<Object>> defaultInstances_;
  std::set<ClassInstance*> instances_;
  std::string pendingPrint_;
  bool hasPendingPrint_ = false;
};

// ---- shared by the interpreter's files ----

// Releases a reserved region of the value stack (and any array locks) however a call ends.
struct StackGuard {
  Value* vals;
  int n;
  int& sp;
  int base;
  ~StackGuard() {
    for (int i = 0; i < n; ++i) vals[i] = Value();
    sp = base;
  }
};

// The arrays a call locks while their elements are passed by reference, released when it ends.
struct Locks {
  ArrayData* items[8];
  std::vector<ArrayData*> more;
  int n = 0;
  void Add(ArrayData* a) {
    ++a->locks;
    if (n < 8) items[n++] = a;
    else more.push_back(a);
  }
  ~Locks() {
    for (int i = 0; i < n; ++i) --items[i]->locks;
    for (ArrayData* a : more) --a->locks;
  }
};

inline Value CloneIfArray(Value v) {
  if (v.IsArray()) return Value::Arr(v.RawArray()->Clone());
  return v;
}

// Builds a fixed-size or ReDim'ed array from declared bounds.
Ref<ArrayData> BuildArray(Interp& in, const std::vector<std::pair<ExprP, ExprP>>& bounds, VType type, int optionBase);

}  // namespace orv::vba::detail
