// The bytecode's interpreter: one loop over a procedure's register instructions (bytecode.h),
// sharing the frame, the value stack, the member caches and error handling with the syntax-tree
// interpreter (interp_*.cpp), which it calls for whatever the bytecode leaves to it. Calls of user
// procedures run within the loop; the calls of the host's objects past the loop's usual cases are
// in bc_vm_host.cpp, and what the two files share in bc_vm_impl.h.
#include <cmath>
#include <cstring>
#include <new>

#include "vba/bc_vm_impl.h"

namespace orv::vba::detail {

namespace {

// A typed operation that failed (overflow, division by zero): the general operator on the boxed
// operands, which raises what the tree interpreter's general path raises.
[[gnu::noinline]] Reg SlowBinary(BinOp op, Value l, Value r, const Expr* e, bool toDouble) {
  Value v = ArithFast(op, l, r, e ? e->promote : false);
  Reg out{};
  if (toDouble && v.type() == VType::Double) out.d = v.RawDouble();
  else if (!toDouble && v.type() == VType::Long) out.l = v.RawLong();
  else Raise(5, "Error interno: operación tipada");
  return out;
}

template <class T>
ORV_VBA_INLINE bool Compare(BinOp op, T x, T y) {
  switch (op) {
    case BinOp::Eq: return x == y;
    case BinOp::Ne: return x != y;
    case BinOp::Lt: return x < y;
    case BinOp::Le: return x <= y;
    case BinOp::Gt: return x > y;
    default: return x >= y;
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Operands

// A Double operand read in place: a Double register or a Value holding a Double.
ORV_VBA_INLINE bool Vm::AsDouble(const Ctx& c, std::int32_t op, double& out) {
  const int i = IndexOf(op);
  const Value* v;
  switch (KindOf(op)) {
    case VK::RegD: out = c.R[i].d; return true;
    case VK::RegL: case VK::RegB: return false;
    case VK::Slot: v = c.f->ptrs[i]; break;
    case VK::Global: v = &c.in.globals[i]; break;
    case VK::Field: v = &c.f->me->fields[i]; break;
    default: v = &c.consts[i]; break;
  }
  if (v->type() != VType::Double) return false;
  out = v->RawDouble();
  return true;
}

// The general path of a Binary expression on its operands (released afterwards).
Value Vm::Binary(const Ctx& c, const Ins& I) {
  const Expr& e = *static_cast<const Expr*>(I.p);
  Value s1, s2;
  const Value& l = Get(c, I.b, s1);
  const Value& r = Get(c, I.c, s2);
  Value v;
  if (e.textCompare && l.IsString() && r.IsString()) {
    Value ll = Value::Str(LowerCase(l.RawString())), rl = Value::Str(LowerCase(r.RawString()));
    v = ApplyBinary(e.op, ll, rl, e.promote);
  } else {
    v = ArithFast(e.op, l, r, e.promote);
  }
  Drop(c, I.b);
  Drop(c, I.c);
  return v;
}

// A value into a register local, as an assignment stores it into a local of that type.
void Vm::StoreToReg(const Ctx& c, int reg, Num kind, Value v) {
  Reg& r = c.R[reg];
  const VType t = kind == Num::Long ? VType::Long : kind == Num::Double ? VType::Double : VType::Boolean;
  if (v.type() != t || t == VType::Boolean) {
    Value d = t == VType::Long ? Value::Lng(r.l) : t == VType::Double ? Value::Dbl(r.d) : Value::Bool(r.l != 0);
    c.in.Store(d, std::move(v), t, false);
    v = std::move(d);
  }
  if (t == VType::Long) r.l = v.RawLong();
  else if (t == VType::Double) r.d = v.RawDouble();
  else r.l = v.RawInt() != 0;
}

// An array element, as the tree interpreter's IndexRef finds it: one index converted before the
// array is looked at, several evaluated first.
Value* Vm::ElementRef(const Ctx& c, const IndexSite& site, ArrayData** arrOut) {
  const std::size_t n = site.idx.size();
  if (n == 1) {
    const std::int32_t op = site.idx[0];
    std::int32_t i;
    if (KindOf(op) == VK::RegL) {
      i = c.R[IndexOf(op)].l;
    } else {
      Value s;
      i = Get(c, op, s).ToLong();
      Drop(c, op);
    }
    return &ArrayToIndex(Ref(c, site.array), arrOut)->At1(i);
  }
  ValueBuffer values;
  Value* ix = values.Room(n);
  for (std::size_t k = 0; k < n; ++k) {
    Value s;
    ix[k] = Get(c, site.idx[k], s);
    Drop(c, site.idx[k]);
  }
  return &ArrayToIndex(Ref(c, site.array), arrOut)->At(ix, n);
}

#define VGET(op, scratch) OperandRef((op), ptrs, globals, me, consts, R, (scratch))
#define VREF(op) VariableRef((op), ptrs, globals, me)
#define DROP(op)                                                                \
  do {                                                                          \
    const std::int32_t op_ = (op);                                              \
    if (KindOf(op_) == VK::Slot && IndexOf(op_) >= firstTemp) *ptrs[IndexOf(op_)] = Value(); \
  } while (0)
#define TAKE(op, out)                                                           \
  do {                                                                          \
    const std::int32_t op_ = (op);                                              \
    if (KindOf(op_) == VK::Slot && IndexOf(op_) >= firstTemp) {                 \
      (out) = std::move(*ptrs[IndexOf(op_)]);                                   \
    } else {                                                                    \
      Value scratch_;                                                           \
      (out) = VGET(op_, scratch_);                                              \
    }                                                                           \
  } while (0)

// ---------------------------------------------------------------------------------------------
// Calls of user procedures: the frame is reserved first, each parameter bound as its argument
// is evaluated (as CallUser binds them), the call made at the end. The records of begun calls
// are a stack whose entries are reused (their lists keep their room). A callee with bytecode runs
// in its caller's dispatch loop (PushCall, Return); the others, and a call the bytecode may not
// run, go through EndCall. The usual work of a call is inline, its rare cases out of line.

ORV_VBA_INLINE bool Vm::Enterable(const Proc& p, const Value* vals) {
  for (const auto& [slot, type] : p.bc->checks)
    if (vals[slot].type() != type) return false;
  return true;
}

ORV_VBA_INLINE void Vm::InitRegisters(const BcProc& bc, Reg* R, const Value* vals) {
  const std::size_t n = bc.regInit.size();
  if (n <= 4) {
    // A few registers (most procedures called per bar): copied without the library's call.
    const Reg* init = bc.regInit.data();
    switch (n) {
      case 4: std::memcpy(&R[3], &init[3], sizeof(Reg)); [[fallthrough]];
      case 3: std::memcpy(&R[2], &init[2], sizeof(Reg)); [[fallthrough]];
      case 2: std::memcpy(&R[1], &init[1], sizeof(Reg)); [[fallthrough]];
      case 1: std::memcpy(&R[0], &init[0], sizeof(Reg)); break;
      default: break;
    }
  } else {
    std::memcpy(R, bc.regInit.data(), n * sizeof(Reg));
  }
  for (const BcProc::RegParam& rp : bc.regParams) {
    Reg& r = R[rp.reg];
    if (rp.type == VType::Double) r.d = vals[rp.slot].RawDouble();
    else if (rp.type == VType::Long) r.l = vals[rp.slot].RawLong();
    else r.l = vals[rp.slot].RawInt() != 0 ? 1 : 0;
  }
}

[[gnu::noinline]] void Vm::GrowPending(Interp& in) { in.pending_.emplace_back(); }

void Vm::BeginCall(const Ctx& c, const CallSite& site) {
  Interp& in = c.in;
  const int n = site.nLocals;
  in.CheckStack();
  if (in.sp_ + n > in.cap_) Raise(28);
  if (in.pendingTop_ == in.pending_.size()) GrowPending(in);
  PendingCall& pc = in.pending_[in.pendingTop_++];
  pc.site = &site;
  pc.base = in.sp_;
  pc.n = n;
  pc.vals = &in.stack_[pc.base];
  pc.ptrs = &in.ptrs_[pc.base];
  pc.copyBacks.clear();
  pc.locked.clear();
  in.sp_ += n;
  if (site.result) {
    pc.ptrs[0] = &pc.vals[0];
    if (site.typedResult) pc.vals[0] = DefaultOf(site.callee->returnType);
  }
}

// The locals of a procedure with bytecode that need more than Empty (InitFrame).
[[gnu::noinline]] void Vm::InitPlanned(Interp& in, const Proc& p, Value* vals, Value** ptrs) {
  for (const auto& [slot, kind] : p.bc->initPlan) {
    switch (kind) {
      case BcProc::kZeroDouble: vals[slot] = Value::Dbl(0); break;
      case BcProc::kZeroLong: vals[slot] = Value::Lng(0); break;
      case BcProc::kDefault: vals[slot] = DefaultOf(p.locals[slot].type); break;
      default: in.InitLocals(p, vals, ptrs, std::size_t(slot), std::size_t(slot) + 1); break;  // arrays, Static
    }
  }
}

// The locals of a procedure with bytecode, as InitLocals sets them for the tree interpreter, save
// that a register local's slot stays Empty (its register holds it).
ORV_VBA_INLINE void Vm::InitFrame(Interp& in, const Proc& p, Value* vals, Value** ptrs, std::size_t from) {
  const std::size_t n = p.locals.size();
  for (std::size_t i = from; i < n; ++i) ptrs[i] = &vals[i];
  if (!p.bc->initPlan.empty()) InitPlanned(in, p, vals, ptrs);
}

// The callee's locals made and its instance found, its arguments bound: the call about to run.
ORV_VBA_INLINE ClassInstance* Vm::EnterCall(const Ctx& c, const PendingCall& pc) {
  Interp& in = c.in;
  const Proc& p = *pc.site->callee;
  const std::size_t from = FirstOf(p) + p.params.size();
  if (p.bc) InitFrame(in, p, pc.vals, pc.ptrs, from);
  else in.InitLocals(p, pc.vals, pc.ptrs, from);
  if (!pc.site->inClass) return nullptr;
  return c.f->me && c.f->me->module() == p.module ? c.f->me : in.DefaultInstance(p.module);
}

[[gnu::noinline]] void Vm::Unlock(PendingCall& pc) {
  for (ArrayData* a : pc.locked) UnlockArray(a);
}

ORV_VBA_INLINE void Vm::Abandon(Interp& in) {
  PendingCall& pc = in.pending_[--in.pendingTop_];
  if (!pc.locked.empty()) Unlock(pc);
  Value* const vals = pc.vals;
  for (int i = 0, n = pc.n; i < n; ++i)
    if (vals[i].type() != VType::Empty) vals[i] = Value();  // register locals' slots stay Empty
  in.sp_ = pc.base;
}

[[gnu::noinline]] void Vm::CopyBack(const PendingCall& pc) {
  for (const PendingCall::CopyBack& cb : pc.copyBacks) {
    const Value& v = pc.vals[cb.slot];
    *cb.dst = cb.type == VType::Variant ? v : v.ConvertTo(cb.type);
  }
}

// The ByRef copies written back and the call's record released, once the callee has returned.
ORV_VBA_INLINE void Vm::EndCallAfter(Interp& in) {
  const PendingCall& pc = in.pending_[in.pendingTop_ - 1];
  if (!pc.copyBacks.empty()) CopyBack(pc);
  Abandon(in);
}

// The call of the last begun CallEnd, when its callee has bytecode that may run it, entered in
// the caller's loop: the callee's frame pushed as a VmCall, its registers set, cx its own (what
// Run does for a call of its own). False when the call must go through EndCall.
[[gnu::noinline]] bool Vm::PushCall(Ctx& cx, const Ins* ret) {
  Interp& in = cx.in;
  const PendingCall& pc = in.pending_[in.pendingTop_ - 1];
  const Proc& q = *pc.site->callee;
  if (!q.bc || !Enterable(q, pc.vals)) return false;
  ClassInstance* qme = EnterCall(cx, pc);
  in.CheckCancel();
  const BcProc& bc = *q.bc;
  const int nRegs = bc.nRegs;
  if (in.rsp_ + nRegs > in.rcap_) Raise(28);
  if (in.vmTop_ == int(in.vmCalls_.size())) in.vmCalls_.push_back(std::make_unique<VmCall>());
  VmCall& c = *in.vmCalls_[std::size_t(in.vmTop_++)];
  c.frame = Frame{};
  c.frame.proc = &q;
  c.frame.me = qme;
  c.frame.vals = pc.vals;
  c.frame.ptrs = pc.ptrs;
  c.caller = cx.f;
  c.ret = ret;
  c.callerR = cx.R;
  c.pendingBase = in.pendingTop_;
  c.nRegs = nRegs;
  in.frame_ = &c.frame;
  ++in.depth_;
  Reg* const R = &in.regs_[in.rsp_];
  in.rsp_ += nRegs;
  InitRegisters(bc, R, pc.vals);
  cx.f = &c.frame;
  cx.R = R;
  cx.consts = bc.consts.data();
  cx.firstTemp = bc.firstTemp;
  return true;
}

// The running callee of a PushCall leaves (returned, or its error goes on to its caller): the
// caller's frame and registers running again, at its CallEnd (returned).
ORV_VBA_INLINE const Ins* Vm::PopCallInline(Ctx& cx) {
  Interp& in = cx.in;
  VmCall& c = *reinterpret_cast<VmCall*>(cx.f);
  --in.vmTop_;
  --in.depth_;
  in.rsp_ -= c.nRegs;
  while (in.pendingTop_ > c.pendingBase) Abandon(in);
  in.frame_ = c.caller;
  const BcProc& bc = *c.caller->proc->bc;
  cx.f = c.caller;
  cx.R = c.callerR;
  cx.consts = bc.consts.data();
  cx.firstTemp = bc.firstTemp;
  return c.ret;
}

[[gnu::noinline]] const Ins* Vm::PopCall(Ctx& cx) { return PopCallInline(cx); }

// The running callee of a PushCall returns: its result (a Function's) into the caller's CallEnd
// destination once the ByRef copies are written back and the call's record released, as EndCall
// ends a call. The caller's CallEnd returned.
[[gnu::noinline]] const Ins* Vm::Return(Ctx& cx) {
  Frame& f = *cx.f;
  Value result = FirstOf(*f.proc) ? std::move(f.vals[0]) : Value();
  const Ins* ret = PopCallInline(cx);
  Interp& in = cx.in;
  const PendingCall& pc = in.pending_[in.pendingTop_ - 1];
  if (!pc.copyBacks.empty()) {
    try {
      CopyBack(pc);
    } catch (...) {
      cx.raisedAt = ret;  // the caller's error, at its call
      throw;
    }
  }
  Abandon(in);
  if (ret->a != kNoOp) *cx.f->ptrs[ret->a] = std::move(result);
  return ret;
}

Value Vm::EndCall(const Ctx& c) {
  Interp& in = c.in;
  const std::size_t at = in.pendingTop_ - 1;
  const PendingCall& pc = in.pending_[at];
  const Proc& p = *pc.site->callee;
  Value* const vals = pc.vals;
  Value** const ptrs = pc.ptrs;
  ClassInstance* me = EnterCall(c, pc);
  Value result = p.bc ? Run(in, p, vals, ptrs, me) : in.RunTree(p, vals, ptrs, me);
  // The procedures it called have ended theirs: this call is the last begun again.
  EndCallAfter(in);
  return result;
}

Value Vm::Run(Interp& in, const Proc& p, Value* vals, Value** ptrs, ClassInstance* me) {
  // A ByVal parameter the host passed with a value of another type: the tree interpreter, which
  // checks every typed operand, runs this call.
  if (!Enterable(p, vals)) {
    in.InitLocals(p, vals, ptrs, FirstOf(p) + p.params.size());  // the tree reads every local's slot
    return in.RunTree(p, vals, ptrs, me);
  }
  in.CheckCancel();
  Frame f0;
  f0.proc = &p;
  f0.me = me;
  f0.vals = vals;
  f0.ptrs = ptrs;
  if (in.rsp_ + p.bc->nRegs > in.rcap_) Raise(28);
  // However this run ends, the interpreter's stacks go back to where it found them: the frames of
  // the procedures it called without leaving this loop (VmCall) with them.
  struct Restore {
    Interp& in;
    Frame* prev;
    int depth, rsp, vmTop;
    std::size_t pendingBase;
    ~Restore() {
      in.frame_ = prev;
      in.depth_ = depth;
      in.rsp_ = rsp;
      in.vmTop_ = vmTop;
      while (in.pendingTop_ > pendingBase) Vm::Abandon(in);
    }
  } restore{in, in.frame_, in.depth_, in.rsp_, in.vmTop_, in.pendingTop_};
  in.frame_ = &f0;
  ++in.depth_;
  Reg* R = &in.regs_[in.rsp_];
  in.rsp_ += p.bc->nRegs;
  InitRegisters(*p.bc, R, vals);

  // The procedure running now (cx.f): the one this run began with (f0) or one it called within
  // this loop, whose frame is a VmCall's (PushCall, PopCall).
  Value* const globals = in.globals.data();
  MemberCache* const caches = in.caches_.data();
  const Value* consts = p.bc->consts.data();
  const Ins* code = p.bc->code.data();
  int firstTemp = p.bc->firstTemp;
  Ctx cx{in, &f0, R, consts, firstTemp};
  const Ins* ip = code;
  // The pending calls below which the running procedure's own begin.
#define PBASE() (cx.f == &f0 ? restore.pendingBase : reinterpret_cast<VmCall*>(cx.f)->pendingBase)
  // The loop's copies of the running frame's pointers, after cx changed frames.
#define ENTER()                                \
  do {                                         \
    R = cx.R;                                  \
    ptrs = cx.f->ptrs;                         \
    me = cx.f->me;                             \
    consts = cx.consts;                        \
    firstTemp = cx.firstTemp;                  \
    code = cx.f->proc->bc->code.data();        \
  } while (0)
  // The running procedure returns (or its error travels) to its caller, at the caller's CallEnd.
#define LEAVE()          \
  do {                   \
    ip = PopCall(cx);    \
    ENTER();             \
  } while (0)
  // An error raised by a returned callee's copies back: the caller's, at its CallEnd.
#define RAISED_AT_CALL()    \
  do {                      \
    ip = cx.raisedAt;       \
    cx.raisedAt = nullptr;  \
    ENTER();                \
  } while (0)

  static const void* const kLabels[] = {
#define ORV_VBA_BC_LABEL(name) &&L_##name,
      ORV_VBA_BYTECODES(ORV_VBA_BC_LABEL)
#undef ORV_VBA_BC_LABEL
  };
  // The table's address in a machine register for the whole loop: opaque to the compiler, which
  // would otherwise form it again in every handler once it has other values to keep there.
  const void* const* labels = kLabels;
  asm("" : "+r"(labels));
  // A handler leaves through the one `dispatch` label with an ordinary goto, which ends the
  // handler's block and so destroys its Values (a reference they hold, an argument buffer); the
  // computed goto there is the only one, and it starts from the loop's own scope. (A computed
  // goto out of a block would skip those destructors, and what they hold would never be freed.)
  // The compiler copies the two-instruction jump into every handler, so this costs nothing.
#define DISPATCH() goto dispatch
#define NEXT() \
  do {         \
    ++ip;      \
    DISPATCH(); \
  } while (0)
#define JUMP(target)                                        \
  do {                                                      \
    const std::int32_t t_ = (target);                       \
    if (code + t_ <= ip) in.CheckCancel();                  \
    ip = code + t_;                                         \
    DISPATCH();                                             \
  } while (0)
#define OP(name) L_##name:

  while (true) {
    try {
    dispatch:
      goto* labels[int(ip->op)];
      // ---- control ----
      OP(Jmp) JUMP(ip->a);
      OP(JmpF) if (R[ip->b].l == 0) JUMP(ip->a); NEXT();
      OP(JmpT) if (R[ip->b].l != 0) JUMP(ip->a); NEXT();
      OP(JmpFV) OP(JmpTV) {
        Value scratch;
        const Value& v = VGET(ip->b, scratch);
        const bool t = v.type() == VType::Long ? v.RawLong() != 0 : in.Truth(v);
        DROP(ip->b);
        if (t == (ip->op == Bc::JmpTV)) JUMP(ip->a);
        NEXT();
      }
      OP(JmpCmpL) if (!Compare(BinOp(ip->sub), R[ip->b].l, R[ip->c].l)) JUMP(ip->a); NEXT();
      OP(JmpCmpD) if (!Compare(BinOp(ip->sub), R[ip->b].d, R[ip->c].d)) JUMP(ip->a); NEXT();
      OP(Ret) {
        Frame& rf = *cx.f;
        if (rf.inHandler) in.ClearErr();
        if (&rf == &f0) {
          if (FirstOf(*rf.proc)) return std::move(rf.vals[0]);
          return Value();
        }
        ip = Return(cx);
        ENTER();
        NEXT();
      }

      // ---- raw registers ----
      OP(MovR) R[ip->a] = R[ip->b]; NEXT();
      // The operand is a variable (a slot, a module variable, a field), read in place.
      OP(LdL) R[ip->a].l = VREF(ip->b)->RawLong(); NEXT();
      OP(LdI) R[ip->a].l = VREF(ip->b)->RawInt(); NEXT();
      OP(LdD) R[ip->a].d = VREF(ip->b)->RawDouble(); NEXT();
      OP(LdB) R[ip->a].l = VREF(ip->b)->RawInt() != 0 ? 1 : 0; NEXT();
      OP(StL) *VREF(ip->a) = Value::Lng(R[ip->b].l); NEXT();
      OP(StD) *VREF(ip->a) = Value::Dbl(R[ip->b].d); NEXT();
      OP(StB) *VREF(ip->a) = Value::Bool(R[ip->b].l != 0); NEXT();
      OP(L2D) R[ip->a].d = R[ip->b].l; NEXT();
      OP(AddL) OP(SubL) OP(MulL) {
        const Ins& I = *ip;
        const std::int64_t x = R[I.b].l, y = R[I.c].l;
        const std::int64_t z = I.op == Bc::AddL ? x + y : I.op == Bc::SubL ? x - y : x * y;
        if (z < INT32_MIN || z > INT32_MAX) {
          const BinOp op = I.op == Bc::AddL ? BinOp::Add : I.op == Bc::SubL ? BinOp::Sub : BinOp::Mul;
          R[I.a] = SlowBinary(op, Value::Lng(std::int32_t(x)), Value::Lng(std::int32_t(y)),
                              static_cast<const Expr*>(I.p), false);
        } else {
          R[I.a].l = std::int32_t(z);
        }
        NEXT();
      }
      OP(AndL) R[ip->a].l = R[ip->b].l & R[ip->c].l; NEXT();
      OP(OrL) R[ip->a].l = R[ip->b].l | R[ip->c].l; NEXT();
      OP(NegL)
        if (R[ip->b].l == INT32_MIN) Raise(6);  // Negate's error
        R[ip->a].l = -R[ip->b].l;
        NEXT();
      OP(NotL) R[ip->a].l = ~R[ip->b].l; NEXT();
      OP(AddD) OP(SubD) OP(MulD) OP(DivD) {
        const Ins& I = *ip;
        const double x = R[I.b].d, y = R[I.c].d;
        double z;
        bool ok = true;
        switch (I.op) {
          case Bc::AddD: z = x + y; break;
          case Bc::SubD: z = x - y; break;
          case Bc::MulD: z = x * y; break;
          default:
            ok = y != 0;
            z = ok ? x / y : 0;
            break;
        }
        if (!ok || !std::isfinite(z)) {
          const BinOp op = I.op == Bc::AddD ? BinOp::Add : I.op == Bc::SubD ? BinOp::Sub
                         : I.op == Bc::MulD ? BinOp::Mul : BinOp::Div;
          R[I.a] = SlowBinary(op, Value::Dbl(x), Value::Dbl(y), static_cast<const Expr*>(I.p), true);
        } else {
          R[I.a].d = z;
        }
        NEXT();
      }
      OP(NegD) R[ip->a].d = -R[ip->b].d; NEXT();
      OP(AbsD) R[ip->a].d = std::fabs(R[ip->b].d); NEXT();
      // A NaN compares as the general path's operator compares doubles.
      OP(CmpL) R[ip->a].l = Compare(BinOp(ip->sub), R[ip->b].l, R[ip->c].l); NEXT();
      OP(CmpD) R[ip->a].l = Compare(BinOp(ip->sub), R[ip->b].d, R[ip->c].d); NEXT();
      OP(NotB) R[ip->a].l = R[ip->b].l == 0; NEXT();
      OP(AndB) R[ip->a].l = R[ip->b].l != 0 && R[ip->c].l != 0; NEXT();
      OP(OrB) R[ip->a].l = R[ip->b].l != 0 || R[ip->c].l != 0; NEXT();

      // ---- Values ----
      OP(MovV) {
        Value s;
        *ptrs[ip->a] = VGET(ip->b, s);
        NEXT();
      }
      OP(BoxL) *ptrs[ip->a] = Value::Lng(R[ip->b].l); NEXT();
      OP(BoxD) *ptrs[ip->a] = Value::Dbl(R[ip->b].d); NEXT();
      OP(BoxB) *ptrs[ip->a] = Value::Bool(R[ip->b].l != 0); NEXT();
      OP(BinV) {
        // And / Or of a Long and a Boolean register (a loop condition such as the template's
        // Not APP.ShouldTerminate And i <= FinalBar), as ArithFast computes them.
        const Ins& I = *ip;
        if (KindOf(I.c) == VK::RegB && KindOf(I.b) == VK::Slot) {
          const BinOp op = static_cast<const Expr*>(I.p)->op;
          const Value& l = *ptrs[IndexOf(I.b)];
          if ((op == BinOp::And || op == BinOp::Or) && l.type() == VType::Long) {
            const std::int32_t y = R[IndexOf(I.c)].l != 0 ? -1 : 0;
            const std::int32_t z = op == BinOp::And ? (l.RawLong() & y) : (l.RawLong() | y);
            DROP(I.b);  // before the result: the result's temporary may be the operand's
            *ptrs[I.a] = Value::Lng(z);
            NEXT();
          }
        }
        Value v = Binary(cx, I);
        *ptrs[I.a] = std::move(v);
        NEXT();
      }
      OP(BinToR) {
        // Two Doubles (the commonest: a price into a running sum) without a Value.
        const Ins& I = *ip;
        const BinOp op = BinOp(I.d);
        double x, y;
        if (Num(I.sub) == Num::Double && (op == BinOp::Add || op == BinOp::Sub || op == BinOp::Mul) &&
            (KindOf(I.b) == VK::RegD ? (x = R[IndexOf(I.b)].d, true) : AsDouble(cx, I.b, x)) &&
            (KindOf(I.c) == VK::Slot && ptrs[IndexOf(I.c)]->type() == VType::Double
                 ? (y = ptrs[IndexOf(I.c)]->RawDouble(), true)
                 : AsDouble(cx, I.c, y))) {
          const double z = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
          if (std::isfinite(z)) {
            DROP(I.b);
            DROP(I.c);
            R[I.a].d = z;
            NEXT();
          }
        }
        StoreToReg(cx, I.a, Num(I.sub), Binary(cx, I));
        NEXT();
      }
      OP(UnV) {
        const Expr& e = *static_cast<const Expr*>(ip->p);
        Value s;
        const Value& a = VGET(ip->b, s);
        Value v = e.notOp ? (a.type() == VType::Long ? Value::Lng(~a.RawLong()) : NotOf(a)) : Negate(a);
        DROP(ip->b);
        *ptrs[ip->a] = std::move(v);
        NEXT();
      }
      OP(StoreV) {
        const Ins& I = *ip;
        const Stmt& st = *static_cast<const Stmt*>(I.p);
        const Expr& t = *st.target;
        Value v;
        TAKE(I.b, v);
        Value* d = VREF(I.a);
        const VType declared = t.staticType;
        if (I.sub) {  // a local scalar, as the instruction loop stores it
          if (v.type() == declared || (declared == VType::Variant && !v.IsArray() && !v.IsObject() && !d->IsArray())) {
            *d = std::move(v);
          } else {
            if (declared == VType::Object) Raise(d->IsNothing() ? 91 : 438);
            in.Store(*d, std::move(v), declared, false);
          }
        } else {
          if (declared == VType::Object) Raise(d->IsNothing() ? 91 : 438);
          in.Store(*d, std::move(v), declared, t.isArrayVar);
        }
        NEXT();
      }
      OP(StoreRL) OP(StoreRD) OP(StoreRB) {
        Value v;
        TAKE(ip->b, v);
        StoreToReg(cx, ip->a, ip->op == Bc::StoreRL ? Num::Long : ip->op == Bc::StoreRD ? Num::Double : Num::Boolean,
                   std::move(v));
        NEXT();
      }
      OP(SetV) {
        const Stmt& st = *static_cast<const Stmt*>(ip->p);
        Value v;
        TAKE(ip->b, v);
        if (!v.IsObject()) Raise(424);
        Value* d = VREF(ip->a);
        const VType declared = st.target->staticType;
        if (declared != VType::Object && declared != VType::Variant) Raise(13);
        CheckNotLocked(*d);
        *d = std::move(v);
        NEXT();
      }
      OP(CheckObj) {
        Value s;
        if (!VGET(ip->b, s).IsObject()) Raise(424);
        NEXT();
      }
      OP(Builtin) {
        const ListSite& site = *static_cast<const ListSite*>(ip->p);
        const std::size_t n = site.ops.size();
        ValueBuffer args;
        Value* a = args.Room(n);
        for (std::size_t i = 0; i < n; ++i) TAKE(site.ops[i], a[i]);
        Value v = in.CallBuiltinArgs(*site.e, a, n);
        if (ip->a != kNoOp) *ptrs[ip->a] = std::move(v);
        NEXT();
      }
      OP(IndexLd) {
        Value v = *ElementRef(cx, *static_cast<const IndexSite*>(ip->p), nullptr);
        *ptrs[ip->a] = std::move(v);
        NEXT();
      }
      OP(IndexSt) {
        Value v;
        TAKE(ip->b, v);
        ArrayData* arr = nullptr;
        Value* d = ElementRef(cx, *static_cast<const IndexSite*>(ip->p), &arr);
        const VType et = arr ? arr->elementType : VType::Variant;
        if (ip->sub) {
          if (et != VType::Variant && et != VType::Object) Raise(13);
          *d = std::move(v);
        } else if (v.type() == et && et != VType::Object) {
          *d = std::move(v);  // a value of the element's own type, as Store keeps it
        } else {
          in.Store(*d, std::move(v), et, false);
        }
        NEXT();
      }
      OP(ErrNum) *ptrs[ip->a] = ip->sub == 0 ? Value::Lng(in.errNumber) : Value::Str(ip->sub == 1 ? in.errDescription : in.errSource);
        NEXT();

      // ---- calls ----
      OP(CallBegin) BeginCall(cx, *static_cast<const CallSite*>(ip->p)); NEXT();
      OP(ArgVal) {
        // c: the parameter's slot, d: its type.
        const Ins& I = *ip;
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        const VType type = VType(I.d);
        const int slot = I.c;
        pc.ptrs[slot] = &pc.vals[slot];
        const VK k = KindOf(I.b);
        if (k == VK::RegL && type == VType::Long) {
          pc.vals[slot] = Value::Lng(R[IndexOf(I.b)].l);
        } else if (k == VK::RegD && type == VType::Double) {
          pc.vals[slot] = Value::Dbl(R[IndexOf(I.b)].d);
        } else {
          Value v;
          TAKE(I.b, v);
          if (type == VType::Object && !v.IsObject()) Raise(13);
          pc.vals[slot] = type == VType::Variant ? CloneIfArray(std::move(v)) : v.ConvertTo(type);
        }
        NEXT();
      }
      OP(ArgRefVar) {
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        pc.ptrs[FirstOf(*pc.site->callee) + ip->a] = VREF(ip->b);
        NEXT();
      }
      OP(ArgRefIdx) {
        ArrayData* arr = nullptr;
        Value* r = ElementRef(cx, *static_cast<const IndexSite*>(ip->p), &arr);
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        pc.locked.push_back(arr);
        LockArray(arr);
        pc.ptrs[FirstOf(*pc.site->callee) + ip->a] = r;
        NEXT();
      }
      OP(ArgCopyIdx) {
        // The element copied in, and back after the call as an assignment to it converts; its
        // array locked until then.
        ArrayData* arr = nullptr;
        Value* r = ElementRef(cx, *static_cast<const IndexSite*>(ip->p), &arr);
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        const int slot = FirstOf(*pc.site->callee) + ip->a;
        pc.locked.push_back(arr);
        LockArray(arr);
        pc.ptrs[slot] = &pc.vals[slot];
        pc.vals[slot] = *r;
        pc.copyBacks.push_back({r, slot, arr->elementType});
        NEXT();
      }
      OP(ArgCopy) {
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        const Expr& call = *pc.site->e;
        const Expr& x = *call.args[call.bind[ip->a]].expr;
        const int slot = FirstOf(*pc.site->callee) + ip->a;
        Value* r = VREF(ip->b);
        pc.ptrs[slot] = &pc.vals[slot];
        pc.vals[slot] = *r;
        pc.copyBacks.push_back({r, slot, x.isArrayVar ? VType::Variant : x.staticType});
        NEXT();
      }
      OP(ArgDefault) {
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        const Proc& callee = *pc.site->callee;
        const int slot = FirstOf(callee) + ip->a;
        pc.ptrs[slot] = &pc.vals[slot];
        pc.vals[slot] = callee.params[ip->a].defaultLit;
        NEXT();
      }
      OP(ArgArray) {
        const ListSite& list = *static_cast<const ListSite*>(ip->p);
        const std::int32_t cnt = std::int32_t(list.ops.size());
        orv::vba::Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{0, cnt}});
        for (std::int32_t i = 0; i < cnt; ++i) {
          Value v;
          TAKE(list.ops[i], v);
          arr->items[i] = CloneIfArray(std::move(v));
        }
        PendingCall& pc = in.pending_[in.pendingTop_ - 1];
        const int slot = FirstOf(*pc.site->callee) + ip->a;
        pc.ptrs[slot] = &pc.vals[slot];
        pc.vals[slot] = Value::Arr(arr);
        NEXT();
      }
      OP(CallEnd) {
        // A callee with bytecode runs in this loop: its frame is pushed and its code entered, and
        // its Ret comes back to this instruction's end.
        if (PushCall(cx, ip)) {
          ENTER();
          ip = code;
          DISPATCH();
        }
        Value v = EndCall(cx);
        if (ip->a != kNoOp) *ptrs[ip->a] = std::move(v);
        NEXT();
      }
      OP(Host) {
        const Ins& I = *ip;
        Value* const dst = I.a != kNoOp ? ptrs[I.a] : nullptr;
        // The usual call: its class seen before at this site.
        const Value& ov = *VREF(I.b);
        Object* o;
        if (ov.IsObject() && (o = ov.RawObject()) != nullptr) {
          const MemberCache& mc = caches[I.d];
          const void* key = o->Key();
          if ((I.sub & kHostRaw) && key && key == mc.readyKey) {
            // Registers and defaults straight into the member's raw parameters.
            const HostSite& site = *static_cast<const HostSite*>(I.p);
            RawValue raw[4];
            site.FillRegs(raw, R);
            RawValue r{};
            const bool has = mc.typed->call(*mc.typed, *o, raw, &r);
            if (dst) *dst = has ? FromRaw(r, site.shape->result) : Value();
            NEXT();
          }
          const unsigned flags = (unsigned(I.sub) >> kHostFlagsShift) & 15u;
          if (key && key == mc.key && mc.flags == flags && (!(I.sub & kHostShaped) || key == mc.typedKey)) {
            if (mc.typed && (I.sub & kHostShaped)) {
              if (TypedCall(*static_cast<const HostSite*>(I.p), *mc.typed, o, R, ptrs, globals, me, consts, dst)) NEXT();
            } else if (I.sub & kHostSimple) {
              Value arg;
              std::size_t n = 0;
              if (I.c != kNoOp) {
                n = 1;
                const int i = IndexOf(I.c);
                switch (KindOf(I.c)) {
                  case VK::RegL: arg = Value::Lng(R[i].l); break;
                  case VK::RegD: arg = Value::Dbl(R[i].d); break;
                  case VK::RegB: arg = Value::Bool(R[i].l != 0); break;
                  case VK::Const: arg = consts[i]; break;
                  default: arg = *VREF(I.c); break;
                }
              }
              std::span<Value> args(&arg, n);
              if (mc.direct) {
                Value result;
                if (mc.direct->call(*mc.direct, *o, args, result)) {
                  if (dst) *dst = std::move(result);
                  NEXT();
                }
              }
              CallArgs ca{args, {}, {}};
              if (dst) *dst = o->Invoke(mc.id, flags, ca);
              else o->Invoke(mc.id, flags, ca);
              NEXT();
            }
          }
        }
        HostCall(cx, *static_cast<const HostSite*>(I.p), dst);
        NEXT();
      }
      OP(HostR) {
        // The usual case in the handler itself: the class bound before, the parameters raw
        // (registers and defaults, or variables and constants holding their kinds), the result
        // of the register's kind.
        const Ins& I = *ip;
        if (I.sub & kHostRaw) {
          const HostSite& site = *static_cast<const HostSite*>(I.p);
          const Value& ov = *VREF(I.b);
          Object* o;
          if (ov.IsObject() && (o = ov.RawObject()) != nullptr) {
            const MemberCache& mc = caches[I.d];
            const void* key = o->Key();
            RawValue raw[4];
            if (key && key == mc.readyKey &&
                ((I.sub & kHostRegs) ? (site.FillRegs(raw, R), true)
                                     : FillRaw(site, raw, R, ptrs, globals, me, consts))) {
              RawValue r{};
              const bool has = mc.typed->call(*mc.typed, *o, raw, &r);
              if (has && site.rawResult) {
                std::memcpy(&R[I.a], &r, sizeof(Reg));
                NEXT();
              }
              StoreToReg(cx, I.a, Num(I.c), has ? FromRaw(r, site.shape->result) : Value());
              NEXT();
            }
          }
        }
        HostToReg(cx, I);
        NEXT();
      }
      OP(HostBinR) {
        // The usual case in the handler itself: the class bound before, the parameters
        // registers or defaults, a Double from the member into a Double register.
        const Ins& I = *ip;
        const HostSite& site = *static_cast<const HostSite*>(I.p);
        if (I.sub & kHostRegs) {
          const Value& ov = *VREF(site.object);
          Object* o;
          if (ov.IsObject() && (o = ov.RawObject()) != nullptr) {
            const MemberCache& mc = caches[I.d];
            const void* key = o->Key();
            if (key && key == mc.readyKey) {
              RawValue raw[4];
              site.FillRegs(raw, R);
              RawValue r{};
              const bool has = mc.typed->call(*mc.typed, *o, raw, &r);
              if (has) {  // kHostRegs: a Double into a Double register, the operation raw
                const double x = R[I.b].d;
                const BinOp op = BinOp(site.rawBin);
                const double z = op == BinOp::Add ? x + r.d : op == BinOp::Sub ? x - r.d : x * r.d;
                if (std::isfinite(z)) {
                  R[I.a].d = z;
                  NEXT();
                }
              }
              HostBinEnd(cx, I, R[I.b].d, has ? FromRaw(r, site.shape->result) : Value());
              NEXT();
            }
          }
        }
        HostBinGeneral(cx, I, R[I.b].d);
        NEXT();
      }

      OP(HostRJ) {
        // The member's raw whole number or Boolean while its class is the one bound; any other
        // outcome gives the call's Value to the general code of the condition.
        const Ins& I = *ip;
        const HostSite& site = *static_cast<const HostSite*>(I.p);
        if (I.sub & kHostRaw) {
          const Value& ov = *VREF(I.b);
          Object* o;
          if (ov.IsObject() && (o = ov.RawObject()) != nullptr) {
            const MemberCache& mc = caches[I.d];
            const void* key = o->Key();
            RawValue raw[4];
            if (key && key == mc.readyKey &&
                ((I.sub & kHostRegs) ? (site.FillRegs(raw, R), true)
                                     : FillRaw(site, raw, R, ptrs, globals, me, consts))) {
              RawValue r{};
              if (mc.typed->call(*mc.typed, *o, raw, &r)) {
                R[I.a].l = r.l;
                NEXT();
              }
              *ptrs[I.c] = Value();  // no result: Empty
              ip = code + site.elseAt;
              DISPATCH();
            }
          }
        }
        HostCall(cx, site, ptrs[I.c]);
        ip = code + site.elseAt;
        DISPATCH();
      }

      // ---- statements and loops ----
      OP(ForInitL) {
        const ForSite& s = *static_cast<const ForSite*>(ip->p);
        Value s1, s2, s3;
        const Value& start = VGET(s.start, s1);
        const Value& end = VGET(s.endOp, s2);
        const Value& step = s.stepOp == kNoOp ? (s3 = Value::Int(1)) : VGET(s.stepOp, s3);
        auto whole = [](const Value& v) { return v.type() == VType::Long || v.type() == VType::Integer; };
        auto raw = [](const Value& v) { return v.type() == VType::Long ? v.RawLong() : std::int32_t(v.RawInt()); };
        std::int32_t a, b, c;
        if (whole(start) && whole(end) && whole(step)) {
          a = raw(start);
          b = raw(end);
          c = raw(step);
          R[s.counter].l = a;
        } else {
          // The counter takes its start first, as the tree's loop sets it.
          a = start.ConvertTo(VType::Long).RawLong();
          R[s.counter].l = a;
          b = end.ConvertTo(VType::Long).RawLong();
          c = step.ConvertTo(VType::Long).RawLong();
        }
        DROP(s.start);
        DROP(s.endOp);
        if (s.stepOp != kNoOp) DROP(s.stepOp);
        R[s.end].l = b;
        R[s.step].l = c;
        if (c >= 0 ? a <= b : a >= b) NEXT();
        ip = code + ip->a;
        DISPATCH();
      }
      OP(ForNextL) {
        in.CheckCancel();
        const Ins& I = *ip;
        if (I.sub == kForStep1) {
          // counter + 1 <= end, and the counter at the largest Long overflows as the sum would.
          const std::int32_t v = R[I.b].l;
          if (v == INT32_MAX) Raise(6);
          R[I.b].l = v + 1;
          if (v < R[I.c].l) {
            ip = code + I.a;
            DISPATCH();
          }
          NEXT();
        }
        const std::int32_t step = R[I.d].l;
        const std::int64_t v = std::int64_t(R[I.b].l) + step;
        if (v > INT32_MAX || v < INT32_MIN) Raise(6);
        R[I.b].l = std::int32_t(v);
        if (step >= 0 ? v <= R[I.c].l : v >= R[I.c].l) {
          ip = code + ip->a;
          DISPATCH();
        }
        NEXT();
      }
      OP(TreeFor) {
        const Instr& tin = *static_cast<const Instr*>(ip->p);
        const int tpc = ip->tpc;
        int next;
        switch (tin.op) {
          case Op::ForInit: next = in.ForInit(tin, *cx.f, tpc); break;
          case Op::ForNext: next = in.ForNext(tin, *cx.f, tpc); break;
          case Op::ForEachInit: next = in.ForEachInit(tin, *cx.f, tpc); break;
          default: next = in.ForEachNext(tin, *cx.f, tpc); break;
        }
        ip = code + cx.f->proc->bc->start[next];
        DISPATCH();
      }
      OP(SelectSet) {
        Value v;
        TAKE(ip->b, v);
        cx.f->vals[ip->a] = std::move(v);
        NEXT();
      }
      OP(CaseTest) {
        const Instr& tin = *static_cast<const Instr*>(ip->p);
        const Stmt& s = *tin.s;
        if (in.CaseMatches(cx.f->vals[s.slot], s.cases[tin.caseIndex], s.textCompare)) NEXT();
        ip = code + ip->a;
        DISPATCH();
      }
      OP(Clear) cx.f->vals[ip->a] = Value(); NEXT();
      OP(TreeStmt) {
        const Stmt& s = *static_cast<const Stmt*>(ip->p);
        cx.f->pc = ip->tpc;
        int tpc = ip->tpc;
        in.ExecStmt(s, tpc);
        ip = code + cx.f->proc->bc->start[tpc];
        DISPATCH();
      }
      OP(TreeEval) {
        Value v = in.Eval(*static_cast<const Expr*>(ip->p));
        if (ip->a != kNoOp) *ptrs[ip->a] = std::move(v);
        NEXT();
      }
    } catch (RuntimeError& err) {
      // The running procedure's handler, else its caller's within this loop, as the error would
      // travel through the callers' CallEnd; past this run's first procedure it leaves the run.
      if (cx.raisedAt) RAISED_AT_CALL();
      int tpc = 0;
      while (!Trap(cx, *cx.f->proc->bc, PBASE(), ip->tpc, err, tpc)) {
        if (cx.f == &f0) throw;
        LEAVE();
      }
      ip = code + cx.f->proc->bc->start[tpc];
    } catch (const std::bad_alloc&) {
      // Memory exhausted by user data (huge strings or arrays) is error 7, trappable like any other.
      RuntimeError err(7, ErrorText(7));
      if (cx.raisedAt) RAISED_AT_CALL();
      int tpc = 0;
      while (!Trap(cx, *cx.f->proc->bc, PBASE(), ip->tpc, err, tpc)) {
        if (cx.f == &f0) throw err;
        LEAVE();
      }
      ip = code + cx.f->proc->bc->start[tpc];
    }
  }
#undef VGET
#undef ENTER
#undef PBASE
#undef LEAVE
#undef RAISED_AT_CALL
#undef VREF
#undef DROP
#undef TAKE
#undef DISPATCH
#undef NEXT
#undef JUMP
#undef OP
}

// ---------------------------------------------------------------------------------------------
// Errors

bool Vm::Trap(const Ctx& c, const BcProc& bc, std::size_t pendingBase, int tpc, RuntimeError& err, int& next) {
  Interp& in = c.in;
  while (in.pendingTop_ > pendingBase) Abandon(in);
  c.f->pc = tpc;
  if (!in.Trap(*c.f, err, next)) return false;
  for (int t : bc.temps) c.f->vals[t] = Value();
  return true;
}

}  // namespace orv::vba::detail
