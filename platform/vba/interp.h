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
#include "vba/bytecode.h"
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
  const void* ClassKey() const override { return Key(); }

  std::vector<Value> fields;
  int module() const { return module_; }
  const Interp* runtime() const { return interp_; }

 private:
  friend class Interp;
  static constexpr int kFieldBase = 1 << 20;
  Interp* interp_;
  int module_;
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
  // The typed form a bytecode site bound at compile time uses, for the class `typedKey`.
  const void* typedKey = nullptr;
  const TypedMember* typed = nullptr;
  // The class for which `typed` is bound and the id and flags above are current: the one test a
  // bound site's usual call makes (nullptr while there is none).
  const void* readyKey = nullptr;
};

// A call of a user procedure the bytecode has begun (its frame reserved, its arguments being
// bound): what its end or an error releases.
struct PendingCall {
  const CallSite* site = nullptr;
  int base = 0;  // the value stack's top before the frame
  int n = 0;
  Value* vals = nullptr;
  Value** ptrs = nullptr;
  struct CopyBack {
    Value* dst;
    int slot;
    VType type;
  };
  std::vector<CopyBack> copyBacks;
  std::vector<ArrayData*> locked;
};

// A procedure with bytecode that another one's bytecode called, running in its caller's dispatch
// loop (Vm::Run) instead of a native call of its own: its frame, and where the caller goes on.
struct VmCall {
  Frame frame;  // first: a running frame's VmCall is found from the frame
  Frame* caller = nullptr;
  const Ins* ret = nullptr;  // the caller's CallEnd
  Reg* callerR = nullptr;
  std::size_t pendingBase = 0;  // the pending calls below the callee's own
  int nRegs = 0;                // the callee's
};

// The operators on Integer, Long and Double operands without the general promotion rules of
// ApplyBinary, giving the same results (the general path of a Binary expression).
Value ArithFast(BinOp op, const Value& l, const Value& r, bool promote);

class Interp {
  friend class Vm;  // the bytecode's interpreter (bc_vm*.cpp)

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
  // Runs a procedure on its bytecode when it has one, else on the syntax tree.
  Value RunProc(const Proc& p, Value* vals, Value** ptrs, ClassInstance* me);
  Value RunTree(const Proc& p, Value* vals, Value** ptrs, ClassInstance* me);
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
  // The built-in of `e` on evaluated arguments (Missing where one was left out).
  Value CallBuiltinArgs(const Expr& e, Value* args, std::size_t n);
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
  void InitLocals(const Proc& p, Value* vals, Value** ptrs, std::size_t from, std::size_t to = SIZE_MAX);
  void InitGlobals();

  Frame* frame_ = nullptr;
  std::unique_ptr<Value[]> stack_;
  std::unique_ptr<Value*[]> ptrs_;
  int sp_ = 0;
  int cap_ = 0;
  int depth_ = 0;
  char* stackBase_ = nullptr;
  static constexpr int kMaxDepth = 3000;
  // Native stack that nested user procedures may use before "Out of stack space" (each level of
  // user code takes a few native frames; worker threads have at least this much).
  static constexpr std::ptrdiff_t kNativeStackBudget = 1 << 20;
  void CheckStack() {
    char probe;
    if (depth_ >= kMaxDepth || (stackBase_ && stackBase_ - &probe > kNativeStackBudget)) Raise(28);
  }
  std::vector<MemberCache> caches_;
  // The bytecode's raw registers (a stack of frames) and the calls it has begun.
  std::unique_ptr<Reg[]> regs_;
  int rsp_ = 0;
  int rcap_ = 0;
  std::vector<PendingCall> pending_;  // a stack up to pendingTop_; the entries above are kept for reuse
  std::size_t pendingTop_ = 0;
  // The calls between bytecode procedures running within one dispatch loop: a stack up to vmTop_,
  // the entries above kept for reuse (a frame's address stays while it runs).
  std::vector<std::unique_ptr<VmCall>> vmCalls_;
  int vmTop_ = 0;
  std::map<int, Ref<Object>> defaultInstances_;
  std::set<ClassInstance*> instances_;
  std::string pendingPrint_;
  bool hasPendingPrint_ = false;
};

// The bytecode's interpreter (bc_vm.cpp, bc_vm_host.cpp): runs a procedure that has bytecode, in
// the frame the caller prepared (the same as the syntax-tree interpreter's). Hidden from the
// library's symbol table: its files call each other's functions directly, not through it.
class [[gnu::visibility("hidden")]] Vm {
 public:
  static Value Run(Interp& in, const Proc& p, Value* vals, Value** ptrs, ClassInstance* me);

 private:
  // What an instruction's operands are read from.
  struct Ctx {
    Interp& in;
    Frame* f;
    Reg* R;
    const Value* consts;
    int firstTemp;
    // Set when a callee that ran in the loop has returned and writing its ByRef copies back
    // raised: the caller's CallEnd, where the loop's error handling goes on.
    const Ins* raisedAt = nullptr;
  };
  static const Value& Get(const Ctx& c, std::int32_t op, Value& scratch);
  static Value* Ref(const Ctx& c, std::int32_t op);
  static void Drop(const Ctx& c, std::int32_t op);
  static Value* ElementRef(const Ctx& c, const IndexSite& site, ArrayData** arr);
  static void BeginCall(const Ctx& c, const CallSite& site);
  static Value EndCall(const Ctx& c);
  static ClassInstance* EnterCall(const Ctx& c, const PendingCall& pc);
  static void GrowPending(Interp& in);
  static void InitPlanned(Interp& in, const Proc& p, Value* vals, Value** ptrs);
  static void Unlock(PendingCall& pc);
  static void CopyBack(const PendingCall& pc);
  static bool PushCall(Ctx& cx, const Ins* ret);
  static const Ins* PopCallInline(Ctx& cx);
  static const Ins* PopCall(Ctx& cx);
  static const Ins* Return(Ctx& cx);
  static void EndCallAfter(Interp& in);
  static void Abandon(Interp& in);
  static void HostCall(const Ctx& c, const HostSite& site, Value* dst);
  static void HostToReg(const Ctx& c, const Ins& I);
  static void HostBinGeneral(const Ctx& c, const Ins& I, double x);
  static void HostBinEnd(const Ctx& c, const Ins& I, double x, Value result);
  static bool BoundTypedCall(const Ctx& c, const Ins& I, const HostSite& site, const Value& ov, RawValue& r,
                             bool& has);
  static bool TypedCall(const HostSite& site, const TypedMember& t, Object* o, const Reg* R, Value** ptrs,
                        Value* globals, ClassInstance* me, const Value* consts, Value* dst);
  static void Bind(Interp& in, MemberCache& mc, Object* o, const void* key, const HostSite& site);
  static void GeneralCall(const Ctx& c, const HostSite& site, const MemberCache& mc, Object* o, Value* dst);
  static void InitFrame(Interp& in, const Proc& p, Value* vals, Value** ptrs, std::size_t from);
  static bool AsDouble(const Ctx& c, std::int32_t op, double& out);
  static Value Binary(const Ctx& c, const Ins& I);
  static void StoreToReg(const Ctx& c, int reg, Num kind, Value v);
  static bool Trap(const Ctx& c, const BcProc& bc, std::size_t pendingBase, int tpc, RuntimeError& err, int& next);
  // Whether the bytecode may run a call of `p` (its ByVal parameters of the types it declares),
  // and the registers it starts with.
  static bool Enterable(const Proc& p, const Value* vals);
  static void InitRegisters(const BcProc& bc, Reg* R, const Value* vals);
  static int FirstOf(const Proc& p) { return p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet ? 1 : 0; }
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

// Locks an array while one of its elements is passed by reference, and holds it: whatever the
// callee does to the variable, the element it writes stays memory of a live array.
inline void LockArray(ArrayData* a) {
  ++a->locks;
  a->AddRef();
}
inline void UnlockArray(ArrayData* a) {
  --a->locks;
  a->Release();
}

// The arrays a call locks while their elements are passed by reference, released when it ends.
struct Locks {
  ArrayData* items[8];
  std::vector<ArrayData*> more;
  int n = 0;
  void Add(ArrayData* a) {
    if (n < 8) items[n++] = a;
    else more.push_back(a);
    LockArray(a);
  }
  ~Locks() {
    for (int i = 0; i < n; ++i) UnlockArray(items[i]);
    for (ArrayData* a : more) UnlockArray(a);
  }
};

// Raises 10 when a variable about to be given a new value holds an array that is locked.
inline void CheckNotLocked(const Value& v) {
  if (v.IsArray() && v.RawArray()->locks > 0) Raise(10);
}

// The array a variable holds, for the access of one of its elements (9 when the variable is
// Empty, 13 when it holds anything else).
inline ArrayData* ArrayToIndex(Value* base, ArrayData** locked) {
  if (!base->IsArray()) Raise(base->IsEmpty() ? 9 : 13);
  ArrayData* arr = base->RawArray();
  if (locked) *locked = arr;
  return arr;
}

// Evaluated arguments or indices: room for eight, more on the heap.
struct ValueBuffer {
  Value inline_[8];
  std::vector<Value> more;
  Value* Room(std::size_t n) {
    if (n <= 8) return inline_;
    more.resize(n);
    return more.data();
  }
};

inline Value CloneIfArray(Value v) {
  if (v.IsArray()) return Value::Arr(v.RawArray()->Clone());
  return v;
}

// Builds a fixed-size or ReDim'ed array from declared bounds.
Ref<ArrayData> BuildArray(Interp& in, const std::vector<std::pair<ExprP, ExprP>>& bounds, VType type, int optionBase);

}  // namespace orv::vba::detail
