#include "vba/interp.h"

#include <cmath>
#include <cstring>
#include <new>

#include "utilkit/errorlog.h"
#include "vba/builtins.h"

namespace orv::vba {
namespace detail {

namespace {

constexpr int kStackValues = 1 << 16;
constexpr int kMaxDepth = 3000;
// Native stack that nested user procedures may use before "Out of stack space" (each level of
// user code takes a few native frames; worker threads have at least this much).
constexpr std::ptrdiff_t kNativeStackBudget = 1 << 20;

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

Value CloneIfArray(Value v) {
  if (v.IsArray()) return Value::Arr(v.RawArray()->Clone());
  return v;
}

}  // namespace

Interp::Interp(std::shared_ptr<const ProgramData> prog, Host& h)
    : host(h), program(std::move(prog)) {
  cap_ = kStackValues;
  stack_ = std::make_unique<Value[]>(cap_);
  ptrs_ = std::make_unique<Value*[]>(cap_);
  caches_.resize(program->cacheSlots);
  InitGlobals();
}

Interp::~Interp() {
  defaultInstances_.clear();
  for (ClassInstance* inst : instances_) inst->interp_ = nullptr;
}

std::string Interp::ModuleName(const Proc& p) const { return program->modules[p.module]->name; }

// Builds a fixed-size or ReDim'ed array from declared bounds.
static Ref<ArrayData> BuildArray(Interp& in, const std::vector<std::pair<ExprP, ExprP>>& bounds, VType type, int optionBase) {
  std::vector<ArrayData::Dim> dims;
  for (const auto& b : bounds) {
    std::int32_t lo = b.first ? in.Eval(*b.first).ToLong() : optionBase;
    std::int32_t hi = in.Eval(*b.second).ToLong();
    if (hi < lo - 1) Raise(9);
    dims.push_back({lo, hi - lo + 1});
  }
  return ArrayData::Make(type, dims);
}

void Interp::InitGlobals() {
  globals.resize(program->globals.size());
  for (std::size_t i = 0; i < program->globals.size(); ++i) {
    const GlobalInfo& g = program->globals[i];
    if (g.isArray) {
      if (g.decl && !g.decl->dynamicArray && !g.decl->bounds.empty())
        globals[i] = Value::Arr(BuildArray(*this, g.decl->bounds, g.type, program->modules[g.module]->optionBase));
      else
        globals[i] = Value::Arr(ArrayData::Make(g.type, {}));
    } else {
      globals[i] = DefaultOf(g.type);
    }
  }
}

void Interp::InitLocals(const Proc& p, Value* vals, Value** ptrs, std::size_t from) {
  int optionBase = program->modules[p.module]->optionBase;
  for (std::size_t i = from; i < p.locals.size(); ++i) {
    const LocalInfo& li = p.locals[i];
    if (li.staticGlobal >= 0) {
      ptrs[i] = &globals[li.staticGlobal];
      continue;
    }
    ptrs[i] = &vals[i];
    if (li.isArray) {
      if (li.decl && !li.decl->dynamicArray && !li.decl->bounds.empty())
        vals[i] = Value::Arr(BuildArray(*this, li.decl->bounds, li.type, optionBase));
      else if (li.decl)
        vals[i] = Value::Arr(ArrayData::Make(li.type, {}));
    } else if (li.type != VType::Variant) {
      vals[i] = DefaultOf(li.type);
    }
  }
}

bool Interp::Truth(const Value& v) {
  switch (v.type()) {
    case VType::Boolean: case VType::Integer: return v.RawInt() != 0;
    case VType::Long: return v.RawLong() != 0;
    case VType::Null: Raise(94);
    default: return v.ToBool();
  }
}

// ---------------------------------------------------------------------------------------------
// Expressions

Value* Interp::VarRef(const Expr& e) {
  switch (e.kind) {
    case EK::Local: return frame_->ptrs[e.slot];
    case EK::Global: return &globals[e.slot];
    case EK::Field: return &frame_->me->fields[e.slot];
    default: return nullptr;
  }
}

Value* Interp::IndexRef(const Expr& e, ArrayData** locked) {
  std::size_t n = e.args.size();
  if (n == 1) {
    std::int32_t i = Eval(*e.args[0].expr).ToLong();
    Value* base = VarRef(*e.a);
    if (!base->IsArray()) Raise(base->IsEmpty() || base->IsArray() ? 9 : 13);
    ArrayData* arr = base->RawArray();
    if (locked) *locked = arr;
    return &arr->At1(i);
  }
  Value idx[8];
  std::vector<Value> more;
  Value* ix = idx;
  if (n > 8) {
    more.resize(n);
    ix = more.data();
  }
  for (std::size_t k = 0; k < n; ++k) ix[k] = Eval(*e.args[k].expr);
  Value* base = VarRef(*e.a);
  if (!base->IsArray()) Raise(base->IsEmpty() ? 9 : 13);
  ArrayData* arr = base->RawArray();
  if (locked) *locked = arr;
  return &arr->At(ix, n);
}

// An operator on two numbers of which one is a Double, the operands given as doubles (x, y) and
// as they are (l, r) for ApplyBinary when the result is not a finite Double.
static inline Value DoubleOp(BinOp op, double x, double y, const Value& l, const Value& r, bool promote) {
  switch (op) {
    case BinOp::Add: { double z = x + y; if (std::isfinite(z)) return Value::Dbl(z); break; }
    case BinOp::Sub: { double z = x - y; if (std::isfinite(z)) return Value::Dbl(z); break; }
    case BinOp::Mul: { double z = x * y; if (std::isfinite(z)) return Value::Dbl(z); break; }
    case BinOp::Div: if (y != 0) { double z = x / y; if (std::isfinite(z)) return Value::Dbl(z); } break;
    case BinOp::Lt: return Value::Bool(x < y);
    case BinOp::Le: return Value::Bool(x <= y);
    case BinOp::Gt: return Value::Bool(x > y);
    case BinOp::Ge: return Value::Bool(x >= y);
    case BinOp::Eq: return Value::Bool(x == y);
    case BinOp::Ne: return Value::Bool(x != y);
    default: break;
  }
  return ApplyBinary(op, l, r, promote);
}

// The operators on Integer, Long and Double operands (counters, literals, prices) without the
// general promotion rules of ApplyBinary; they give the same results. Anything else, and any
// result that overflows or divides by zero, goes to ApplyBinary.
static Value ArithFast(BinOp op, const Value& l, const Value& r, bool promote) {
  const VType tl = l.type(), tr = r.type();
  if (tl == VType::Double && tr == VType::Double) return DoubleOp(op, l.RawDouble(), r.RawDouble(), l, r, promote);
  const bool intL = tl == VType::Long || tl == VType::Integer, intR = tr == VType::Long || tr == VType::Integer;
  if (intL && intR) {
    const bool isLong = tl == VType::Long || tr == VType::Long;  // else both Integer
    std::int64_t x = tl == VType::Long ? l.RawLong() : l.RawInt();
    std::int64_t y = tr == VType::Long ? r.RawLong() : r.RawInt();
    std::int64_t z;
    switch (op) {
      case BinOp::Add: z = x + y; break;
      case BinOp::Sub: z = x - y; break;
      case BinOp::Mul: z = x * y; break;
      case BinOp::Div:
        if (y == 0) return ApplyBinary(op, l, r, promote);
        return Value::Dbl(double(x) / double(y));
      case BinOp::And: z = x & y; break;
      case BinOp::Or: z = x | y; break;
      case BinOp::Lt: return Value::Bool(x < y);
      case BinOp::Le: return Value::Bool(x <= y);
      case BinOp::Gt: return Value::Bool(x > y);
      case BinOp::Ge: return Value::Bool(x >= y);
      case BinOp::Eq: return Value::Bool(x == y);
      case BinOp::Ne: return Value::Bool(x != y);
      default: return ApplyBinary(op, l, r, promote);
    }
    if (isLong) {
      if (z >= INT32_MIN && z <= INT32_MAX) return Value::Lng(std::int32_t(z));
    } else if (z >= INT16_MIN && z <= INT16_MAX) {
      return Value::Int(std::int16_t(z));
    }
    return ApplyBinary(op, l, r, promote);
  }
  // Not, And and Or of a loop condition: a Long or Integer with a Boolean (True is -1).
  if ((op == BinOp::And || op == BinOp::Or) && (intL || intR) &&
      (tl == VType::Boolean || tr == VType::Boolean)) {
    std::int32_t x = tl == VType::Long ? l.RawLong() : l.RawInt();
    std::int32_t y = tr == VType::Long ? r.RawLong() : r.RawInt();
    std::int32_t z = op == BinOp::And ? x & y : x | y;
    if (tl == VType::Long || tr == VType::Long) return Value::Lng(z);
    return Value::Int(std::int16_t(z));
  }
  if ((tl == VType::Double || intL) && (tr == VType::Double || intR)) {
    // One Double and one whole number: the result is a Double.
    double x = tl == VType::Double ? l.RawDouble() : tl == VType::Long ? l.RawLong() : l.RawInt();
    double y = tr == VType::Double ? r.RawDouble() : tr == VType::Long ? r.RawLong() : r.RawInt();
    return DoubleOp(op, x, y, l, r, promote);
  }
  return ApplyBinary(op, l, r, promote);
}

Value Interp::Eval(const Expr& e) {
  switch (e.kind) {
    case EK::Literal: return e.lit;
    case EK::Local: return *frame_->ptrs[e.slot];
    case EK::Global: return globals[e.slot];
    case EK::Field: return frame_->me->fields[e.slot];
    case EK::Index: return *IndexRef(e, nullptr);
    case EK::Binary: {
      Value l = EvalQuick(*e.a);
      Value r = EvalQuick(*e.b);
      if (e.textCompare && l.IsString() && r.IsString()) {
        Value ll = Value::Str(LowerCase(l.RawString())), rl = Value::Str(LowerCase(r.RawString()));
        return ApplyBinary(e.op, ll, rl, e.promote);
      }
      return ArithFast(e.op, l, r, e.promote);
    }
    case EK::Unary: {
      Value v = Eval(*e.a);
      return e.notOp ? NotOf(v) : Negate(v);
    }
    case EK::Paren: return Eval(*e.a);
    case EK::CallProc: return CallUser(e);
    case EK::HostCall: return InvokeHost(e, kMethod | kPropertyGet, nullptr);
    case EK::Builtin: return CallBuiltinExpr(e);
    case EK::WithObject: return frame_->vals[e.slot];
    default: return EvalRare(e);
  }
}

// The rarer expressions, apart from Eval so that its frame stays small.
Value Interp::EvalRare(const Expr& e) {
  switch (e.kind) {
    case EK::Me:
      if (frame_->me->terminating_) Raise(91);
      return Value::Obj(Ref<Object>::Share(frame_->me));
    case EK::New: return Value::Obj(NewInstance(e.slot));
    case EK::ErrProp:
      if (e.errProp == 0) return Value::Lng(errNumber);
      return Value::Str(e.errProp == 1 ? errDescription : errSource);
    case EK::DynIndex: {
      Value base = Eval(*e.a);
      if (base.IsArray()) {
        std::vector<Value> ix;
        ix.reserve(e.args.size());
        for (const Arg& a : e.args) ix.push_back(Eval(*a.expr));
        return base.RawArray()->At(ix.data(), ix.size());
      }
      if (base.IsObject()) {
        if (base.IsNothing()) Raise(91);
        if (e.args.empty()) return base.RawObject()->DefaultValue();
        Raise(438);
      }
      Raise(13);
    }
    default:
      Raise(5, "Internal error: unresolved expression");
  }
}

// The object of a host call and the member id for its call site.
ORV_VBA_INLINE Object* Interp::HostTarget(const Expr& e, const Value& ov, int& id) {
  if (!ov.IsObject()) Raise(424);
  Object* o = ov.RawObject();
  if (!o) Raise(91);
  MemberCache& c = caches_[e.slot];
  const void* key = o->ClassKey();
  if (key && c.key == key) {
    id = c.id;
  } else {
    id = o->MemberId(e.name);
    if (id < 0) Raise(438);
    c.key = key;
    c.id = id;
  }
  return o;
}

Value Interp::InvokeHost(const Expr& e, unsigned flags, const Value* putValue) {
  // An object held in a variable (the With object, a local, a module or class variable such as
  // the template's APP) is borrowed, not copied: the variable keeps it alive, and a reference
  // count touched twice per host call would cost more than the call itself. Other object
  // expressions go through the general path, which holds them.
  const EK baseKind = e.a->kind;
  const bool borrowed = baseKind == EK::Local || baseKind == EK::Global || baseKind == EK::WithObject ||
                        baseKind == EK::Field;
  const int nPos = e.nPositional;
  const int put = putValue ? 1 : 0;
  if (!borrowed || int(e.args.size()) != nPos || nPos + put > kSmallArgs) return InvokeHostGeneral(e, flags, putValue);
  // Few positional arguments, the common host call (`.Close(k)`, a property put): the arguments
  // are built in place in this frame, with no value-stack bookkeeping.
  alignas(Value) unsigned char raw[kSmallArgs * sizeof(Value)];
  Value* vals = reinterpret_cast<Value*>(raw);
  struct Built {
    Value* vals;
    int n = 0;
    ~Built() {
      for (int i = 0; i < n; ++i) vals[i].~Value();
    }
  } built{vals};
  for (int i = 0; i < nPos; ++i) {
    const Expr* x = e.args[i].expr.get();
    if (x) new (&vals[i]) Value(EvalQuick(*x));
    else new (&vals[i]) Value(Value::Missing());
    built.n = i + 1;
  }
  if (put) {
    new (&vals[nPos]) Value(*putValue);
    built.n = nPos + 1;
  }
  const Value& ov = baseKind == EK::Local ? *frame_->ptrs[e.a->slot]
                    : baseKind == EK::Global ? globals[e.a->slot]
                    : baseKind == EK::Field ? frame_->me->fields[e.a->slot]
                                             : frame_->vals[e.a->slot];
  int id;
  Object* o = HostTarget(e, ov, id);
  CallArgs ca{std::span<Value>(vals, std::size_t(nPos + put)), {}, {}};
  return o->Invoke(id, flags, ca);
}

Value Interp::InvokeHostGeneral(const Expr& e, unsigned flags, const Value* putValue) {
  Value holder;
  const EK baseKind = e.a->kind;
  const bool borrowed = baseKind == EK::Local || baseKind == EK::Global || baseKind == EK::WithObject;
  if (!borrowed) holder = Eval(*e.a);
  int nPos = e.nPositional;
  int nNamed = int(e.args.size()) - nPos;
  int put = putValue ? 1 : 0;
  int n = nPos + nNamed + put;
  if (sp_ + n > cap_) Raise(28);
  int base = sp_;
  Value* vals = &stack_[base];
  sp_ += n;
  StackGuard guard{vals, n, sp_, base};
  for (int i = 0; i < nPos; ++i) vals[i] = e.args[i].expr ? EvalQuick(*e.args[i].expr) : Value::Missing();
  if (put) vals[nPos] = *putValue;
  for (int i = 0; i < nNamed; ++i) vals[nPos + put + i] = Eval(*e.args[nPos + i].expr);
  const Value& ov = !borrowed ? holder
                    : baseKind == EK::Local ? *frame_->ptrs[e.a->slot]
                    : baseKind == EK::Global ? globals[e.a->slot]
                                             : frame_->vals[e.a->slot];
  int id;
  Object* o = HostTarget(e, ov, id);
  CallArgs ca{std::span<Value>(vals, nPos + put), std::span<Value>(vals + nPos + put, nNamed),
              std::span<const std::string>(e.namedNames)};
  return o->Invoke(id, flags, ca);
}

void Interp::CheckStack() {
  char probe;
  if (depth_ >= kMaxDepth || (stackBase_ && stackBase_ - &probe > kNativeStackBudget)) Raise(28);
}

Value Interp::CallUser(const Expr& e) {
  const Proc& p = *e.proc;
  int n = int(p.locals.size());
  CheckStack();
  if (sp_ + n > cap_) Raise(28);
  int base = sp_;
  Value* vals = &stack_[base];
  Value** ptrs = &ptrs_[base];
  sp_ += n;
  StackGuard guard{vals, n, sp_, base};
  Locks locks;
  struct CopyBack {
    Value* dst;
    int slot;
    VType type;
  };
  CopyBack copyBacks[4];
  std::vector<CopyBack> moreCopyBacks;
  int nCopy = 0;
  int first = (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) ? 1 : 0;
  if (first) {
    ptrs[0] = &vals[0];
    if (!p.returnsArray && p.returnType != VType::Variant) vals[0] = DefaultOf(p.returnType);
  }
  for (std::size_t k = 0; k < p.params.size(); ++k) {
    const Param& prm = p.params[k];
    int slot = first + int(k);
    ptrs[slot] = &vals[slot];
    if (prm.paramArray) {
      std::vector<ArrayData::Dim> dims;
      int from = e.paramArrayFrom;
      int cnt = from < 0 ? 0 : int(e.args.size()) - from;
      Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{0, cnt}});
      for (int i = 0; i < cnt; ++i) arr->items[i] = CloneIfArray(Eval(*e.args[from + i].expr));
      vals[slot] = Value::Arr(arr);
      continue;
    }
    int ai = e.bind[k];
    if (ai < 0) {
      vals[slot] = prm.defaultLit;
      continue;
    }
    const Expr& x = *e.args[ai].expr;
    switch (e.passMode[k]) {
      case 0: {
        Value v = Eval(x);
        if (prm.type == VType::Object && !v.IsObject()) Raise(13);
        vals[slot] = prm.type == VType::Variant ? CloneIfArray(std::move(v)) : v.ConvertTo(prm.type);
        break;
      }
      case 1: {
        Value* r;
        if (x.kind == EK::Index) {
          ArrayData* arr = nullptr;
          r = IndexRef(x, &arr);
          if (arr) locks.Add(arr);
        } else {
          r = VarRef(x);
        }
        ptrs[slot] = r;
        break;
      }
      default: {
        Value* r = VarRef(x);
        vals[slot] = *r;
        CopyBack cb{r, slot, x.isArrayVar ? VType::Variant : x.staticType};
        if (nCopy < 4) copyBacks[nCopy++] = cb;
        else moreCopyBacks.push_back(cb);
        break;
      }
    }
  }
  InitLocals(p, vals, ptrs, first + p.params.size());
  ClassInstance* me = program->modules[p.module]->isClass && frame_ && frame_->me &&
                             frame_->me->module_ == p.module ? frame_->me : nullptr;
  if (!me && program->modules[p.module]->isClass) me = DefaultInstance(p.module);
  Value result = RunProc(p, vals, ptrs, me);
  auto back = [&](const CopyBack& cb) {
    const Value& v = vals[cb.slot];
    *cb.dst = cb.type == VType::Variant ? v : v.ConvertTo(cb.type);
  };
  for (int i = 0; i < nCopy; ++i) back(copyBacks[i]);
  for (const CopyBack& cb : moreCopyBacks) back(cb);
  return result;
}

// ---------------------------------------------------------------------------------------------
// Procedures

// The statements of a bar loop, run without ExecStmt's dispatch: assignment of a scalar to a
// local variable, calls, and property puts on host objects. False for any other statement.
ORV_VBA_INLINE bool Interp::RunCommonStmt(const Stmt& s, Frame& f) {
  // Assignment of a scalar to a local variable, the commonest statement, inline.
  if (s.kind == SK::Assign && s.target->kind == EK::Local && !s.target->isArrayVar) {
    Value v = EvalQuick(*s.value);
    const VType declared = s.target->staticType;
    Value& d = *f.ptrs[s.target->slot];
    if (v.type() == declared ||
        (declared == VType::Variant && !v.IsArray() && !v.IsObject())) {
      d = std::move(v);
    } else {
      if (declared == VType::Object) Raise(d.IsNothing() ? 91 : 438);
      Store(d, std::move(v), declared, false);
    }
    return true;
  }
  // Calls and property puts, the other statements of a bar loop, also inline.
  if (s.kind == SK::CallStmt) {
    const Expr& t = *s.target;
    if (t.kind == EK::HostCall) {
      InvokeHost(t, t.notOp ? kMethod : (kMethod | kPropertyGet), nullptr);
      return true;
    }
    if (t.kind == EK::CallProc) {
      CallUser(t);
      return true;
    }
  } else if (s.kind == SK::Assign && s.target->kind == EK::HostCall) {
    Value v = EvalQuick(*s.value);
    InvokeHost(*s.target, kPropertyPut, &v);
    return true;
  }
  return false;
}

// For: evaluates start, end and step once, sets the counter, and says where the loop goes on
// (its body, or past Next when it runs no time).
int Interp::ForInit(const Instr& in, Frame& f, int pc) {
  const Stmt& s = *in.s;
  Value start = EvalQuick(*s.a);
  Value end = EvalQuick(*s.b);
  Value step = s.c ? EvalQuick(*s.c) : Value::Int(1);
  Value* ctr = VarRef(*s.target);
  VType t = s.target->staticType;
  auto whole = [](const Value& v) { return v.type() == VType::Long || v.type() == VType::Integer; };
  if (t == VType::Long && whole(start) && whole(end) && whole(step)) {
    // A Long counter with whole-number bounds, the common loop: no conversions.
    auto raw = [](const Value& v) { return v.type() == VType::Long ? v.RawLong() : std::int32_t(v.RawInt()); };
    const std::int32_t a = raw(start), b = raw(end), c = raw(step);
    *ctr = Value::Lng(a);
    f.vals[s.slot2] = Value::Lng(b);
    f.vals[s.slot3] = Value::Lng(c);
    return (c >= 0 ? a <= b : a >= b) ? pc + 1 : in.target;
  }
  if (t == VType::Variant) {
    // A Variant counter takes the widest type of start, end and step.
    Value probe = ApplyBinary(BinOp::Add, ApplyBinary(BinOp::Sub, start, start, true),
                              ApplyBinary(BinOp::Sub, end, end, true), true);
    probe = ApplyBinary(BinOp::Add, probe, ApplyBinary(BinOp::Sub, step, step, true), true);
    t = probe.type();
    if (t == VType::Empty) t = VType::Integer;
  }
  *ctr = start.ConvertTo(t);
  f.vals[s.slot2] = end.ConvertTo(t);
  f.vals[s.slot3] = step.ConvertTo(t);
  return ForTest(*ctr, f.vals[s.slot2], f.vals[s.slot3]) ? pc + 1 : in.target;
}

// Next of a For: steps the counter and goes back to the body while it is within the end.
ORV_VBA_INLINE int Interp::ForNext(const Instr& in, Frame& f, int pc) {
  CheckCancel();
  const Stmt& s = *in.s;
  Value* ctr = s.target->kind == EK::Local ? f.ptrs[s.target->slot] : VarRef(*s.target);
  const Value& end = f.vals[s.slot2];
  const Value& step = f.vals[s.slot3];
  if (ctr->type() == VType::Long && step.type() == VType::Long && end.type() == VType::Long) {
    std::int64_t v = std::int64_t(ctr->RawLong()) + step.RawLong();
    if (v > INT32_MAX || v < INT32_MIN) Raise(6);
    *ctr = Value::Lng(std::int32_t(v));
    bool go = step.RawLong() >= 0 ? v <= end.RawLong() : v >= end.RawLong();
    return go ? in.target : pc + 1;
  }
  Value nv = ApplyBinary(BinOp::Add, *ctr, step, s.target->staticType == VType::Variant);
  *ctr = s.target->staticType == VType::Variant ? nv : nv.ConvertTo(s.target->staticType);
  return ForTest(*ctr, end, step) ? in.target : pc + 1;
}

// For Each over an array or a collection object (Count and Item): the first element, or past
// Next when there is none.
int Interp::ForEachInit(const Instr& in, Frame& f, int pc) {
  const Stmt& s = *in.s;
  Value coll = Eval(*s.value);
  Value* var = VarRef(*s.target);
  if (coll.IsArray()) {
    ArrayData* a = coll.RawArray();
    f.vals[s.slot2] = coll;
    f.vals[s.slot3] = Value::Lng(0);
    if (a->items.empty()) return in.target;
    Store(*var, a->items[0], s.target->staticType, false);
    return pc + 1;
  }
  if (coll.IsObject()) {
    if (coll.IsNothing()) Raise(91);
    Object* o = coll.RawObject();
    int countId = o->MemberId("Count"), itemId = o->MemberId("Item");
    if (countId < 0 || itemId < 0) Raise(438);
    CallArgs none{};
    std::int32_t count = o->Invoke(countId, kPropertyGet | kMethod, none).ToLong();
    if (count <= 0) return in.target;
    f.vals[s.slot2] = coll;
    f.vals[s.slot3] = Value::Lng(1);
    Value idx = Value::Lng(1);
    CallArgs one{std::span<Value>(&idx, 1), {}, {}};
    Value item = o->Invoke(itemId, kPropertyGet | kMethod, one);
    if (item.IsObject()) *var = item; else Store(*var, item, s.target->staticType, false);
    return pc + 1;
  }
  Raise(coll.IsEmpty() ? 92 : 13);
}

// Next of a For Each: the following element, or past Next after the last.
int Interp::ForEachNext(const Instr& in, Frame& f, int pc) {
  CheckCancel();
  const Stmt& s = *in.s;
  Value* var = VarRef(*s.target);
  Value& coll = f.vals[s.slot2];
  std::int32_t i = f.vals[s.slot3].RawLong() + 1;
  f.vals[s.slot3] = Value::Lng(i);
  if (coll.IsArray()) {
    ArrayData* a = coll.RawArray();
    if (std::size_t(i) >= a->items.size()) {
      coll = Value();
      return pc + 1;
    }
    Store(*var, a->items[i], s.target->staticType, false);
    return in.target;
  }
  Object* o = coll.RawObject();
  int countId = o->MemberId("Count"), itemId = o->MemberId("Item");
  CallArgs none{};
  if (i > o->Invoke(countId, kPropertyGet | kMethod, none).ToLong()) {
    coll = Value();
    return pc + 1;
  }
  Value idx = Value::Lng(i);
  CallArgs one{std::span<Value>(&idx, 1), {}, {}};
  Value item = o->Invoke(itemId, kPropertyGet | kMethod, one);
  if (item.IsObject()) *var = item; else Store(*var, item, s.target->staticType, false);
  return in.target;
}

Value Interp::RunProc(const Proc& p, Value* vals, Value** ptrs, ClassInstance* me) {
  CheckCancel();
  Frame f;
  f.proc = &p;
  f.me = me;
  f.vals = vals;
  f.ptrs = ptrs;
  Frame* prev = frame_;
  frame_ = &f;
  ++depth_;
  struct Restore {
    Interp* in;
    Frame* prev;
    ~Restore() {
      in->frame_ = prev;
      --in->depth_;
    }
  } restore{this, prev};
  const Instr* code = p.code.data();
  int pc = 0;
  while (true) {
    try {
      while (true) {
        const Instr& in = code[pc];
        f.pc = pc;
        switch (in.op) {
          case Op::Stmt:
            if (RunCommonStmt(*in.s, f)) ++pc;
            else ExecStmt(*in.s, pc);
            continue;
          case Op::Jump:
            if (in.target <= pc) CheckCancel();
            pc = in.target;
            continue;
          case Op::JumpFalse:
          case Op::JumpTrue: {
            bool t = Truth(EvalQuick(*in.e));
            if (t == (in.op == Op::JumpTrue)) {
              if (in.target <= pc) CheckCancel();
              pc = in.target;
            } else {
              ++pc;
            }
            continue;
          }
          case Op::ForInit:
            pc = ForInit(in, f, pc);
            continue;
          case Op::ForNext:
            pc = ForNext(in, f, pc);
            continue;
          case Op::ForEachInit:
            pc = ForEachInit(in, f, pc);
            continue;
          case Op::ForEachNext:
            pc = ForEachNext(in, f, pc);
            continue;
          case Op::SelectEval:
            f.vals[in.s->slot] = Eval(*in.e);
            ++pc;
            continue;
          case Op::CaseTest:
            pc = CaseMatches(f.vals[in.s->slot], in.s->cases[in.caseIndex], in.s->textCompare) ? pc + 1 : in.target;
            continue;
          case Op::WithEnter:
            f.vals[in.s->slot] = Eval(*in.e);
            ++pc;
            continue;
          case Op::WithLeave:
            f.vals[in.s->slot] = Value();
            ++pc;
            continue;
          case Op::Return:
            if (f.inHandler) ClearErr();
            if (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) return std::move(vals[0]);
            return Value();
        }
      }
    } catch (RuntimeError& err) {
      if (Trap(f, err, pc)) continue;
      throw;
    } catch (const std::bad_alloc&) {
      // Memory exhausted by user data (huge strings or arrays) is error 7, trappable like any other.
      RuntimeError err(7, ErrorText(7));
      if (Trap(f, err, pc)) continue;
      throw err;
    }
  }
}

// Records a runtime error in Err and decides where the frame goes on: true with the next pc when
// an error handler of the frame takes it, false when it must travel to the caller.
bool Interp::Trap(Frame& f, RuntimeError& err, int& pc) {
  const Proc& p = *f.proc;
  if (err.line == 0) {
    err.line = p.code[f.pc].line;
    err.procedure = p.name;
  }
  if (err.description.empty()) err.description = ErrorText(err.number);
  if (err.source.empty()) err.source = ModuleName(p);
  errNumber = err.number;
  errDescription = err.description;
  errSource = err.source;
  errLine = err.line;
  if (f.errMode == 1 && !f.inHandler) {
    pc = f.pc + 1;
    return true;
  }
  if (f.errMode == 2 && !f.inHandler) {
    f.inHandler = true;
    f.resumePc = f.pc;
    pc = f.handler;
    return true;
  }
  return false;
}

bool Interp::ForTest(const Value& ctr, const Value& end, const Value& step) {
  bool isNull;
  bool up;
  switch (step.type()) {
    case VType::Integer: up = step.RawInt() >= 0; break;
    case VType::Long: up = step.RawLong() >= 0; break;
    default: up = step.ToDouble() >= 0; break;
  }
  int c = Compare(ctr, end, isNull);
  if (isNull) Raise(94);
  return up ? c <= 0 : c >= 0;
}

bool Interp::CaseMatches(const Value& selIn, const CaseBlock& cb, bool textCompare) {
  bool isNull;
  Value sel = textCompare && selIn.IsString() ? Value::Str(LowerCase(selIn.RawString())) : selIn;
  auto Eval = [&](const Expr& x) {
    Value v = this->Eval(x);
    return textCompare && v.IsString() ? Value::Str(LowerCase(v.RawString())) : v;
  };
  for (const CaseClause& cc : cb.tests) {
    if (cc.kind == 0) {
      Value v = Eval(*cc.a);
      if (Compare(sel, v, isNull) == 0 && !isNull) return true;
    } else if (cc.kind == 1) {
      Value lo = Eval(*cc.a), hi = Eval(*cc.b);
      int a = Compare(sel, lo, isNull);
      if (isNull) continue;
      int b = Compare(sel, hi, isNull);
      if (isNull) continue;
      if (a >= 0 && b <= 0) return true;
    } else {
      Value v = Eval(*cc.a);
      Value r = ApplyBinary(cc.op, sel, v, true);
      if (!r.IsNull() && Truth(r)) return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Statements

void Interp::Store(Value& dst, Value v, VType declared, bool isArrayVar) {
  if (v.IsObject()) {
    // A value assignment of an object uses its default member.
    if (v.IsNothing()) Raise(91);
    v = v.RawObject()->DefaultValue();
  }
  if (isArrayVar) {
    if (!v.IsArray()) Raise(13);
    dst = Value::Arr(v.RawArray()->Clone());
    return;
  }
  if (declared == VType::Variant) {
    dst = CloneIfArray(std::move(v));
    return;
  }
  if (v.type() == declared) {
    dst = std::move(v);
    return;
  }
  if (declared == VType::Object) Raise(91);
  dst = v.ConvertTo(declared);
}

void Interp::Assign(const Stmt& s, bool isSet) {
  const Expr& t = *s.target;
  Value v = EvalQuick(*s.value);
  if (isSet && !v.IsObject()) Raise(424);
  switch (t.kind) {
    case EK::Local:
    case EK::Global:
    case EK::Field: {
      Value* d = VarRef(t);
      if (isSet) {
        if (t.staticType != VType::Object && t.staticType != VType::Variant) Raise(13);
        *d = std::move(v);
      } else {
        if (t.staticType == VType::Object) Raise(d->IsNothing() ? 91 : 438);
        Store(*d, std::move(v), t.staticType, t.isArrayVar);
      }
      return;
    }
    case EK::Index: {
      ArrayData* arr = nullptr;
      Value* d = IndexRef(t, &arr);
      VType et = arr ? arr->elementType : VType::Variant;
      if (isSet) {
        if (et != VType::Variant && et != VType::Object) Raise(13);
        *d = std::move(v);
      } else {
        Store(*d, std::move(v), et, false);
      }
      return;
    }
    case EK::HostCall:
      InvokeHost(t, isSet ? kPropertyPutRef : kPropertyPut, &v);
      return;
    case EK::DynIndex: {
      Value* base = IsVariable(t.a->kind) ? VarRef(*t.a) : nullptr;
      if (!base || !base->IsArray()) Raise(base ? 13 : 5);
      std::vector<Value> ix;
      for (const Arg& a : t.args) ix.push_back(Eval(*a.expr));
      ArrayData* arr = base->RawArray();
      Value& d = arr->At(ix.data(), ix.size());
      if (isSet) d = std::move(v); else Store(d, std::move(v), arr->elementType, false);
      return;
    }
    default:
      Raise(5);
  }
}

static std::string PrintText(const Value& v) {
  switch (v.type()) {
    case VType::Integer: case VType::Long: case VType::Single: case VType::Double:
    case VType::Currency: case VType::Byte: {
      std::string s = v.ToString();
      return (s[0] == '-' ? s : " " + s) + " ";
    }
    case VType::Null: return "Null";
    case VType::Empty: return std::string();
    case VType::Error: return "Error " + std::to_string(v.RawLong());
    case VType::Array: Raise(13);
    default: return v.ToString();
  }
}

void Interp::Print(const Stmt& s) {
  std::string line = std::move(pendingPrint_);
  pendingPrint_.clear();
  bool newline = true;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    if (s.items[i]) line += PrintText(Eval(*s.items[i]));
    int sep = s.printSeps[i];
    if (sep == 2) {
      // Next print zone of 14 columns.
      std::size_t col = 0;
      for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++col;
      line.append(14 - col % 14, ' ');
    }
    newline = sep == 0;
  }
  if (s.items.empty()) newline = true;
  if (newline) {
    host.DebugPrint(line);
    hasPendingPrint_ = false;
  } else {
    pendingPrint_ = std::move(line);
    hasPendingPrint_ = true;
  }
}

void Interp::ReDim(const Stmt& s) {
  for (std::size_t i = 0; i < s.decls.size(); ++i) {
    const VarDecl& d = s.decls[i];
    const Expr& var = *s.items[i];
    Value* dst = VarRef(var);
    int optionBase = program->modules[frame_->proc->module]->optionBase;
    VType et = var.isArrayVar ? var.staticType : d.type;
    if (dst->IsArray()) {
      if (dst->RawArray()->locks > 0) Raise(10);
      if (!var.isArrayVar) et = s.preserve ? dst->RawArray()->elementType : d.type;
    }
    Ref<ArrayData> na = BuildArray(*this, d.bounds, et, optionBase);
    if (s.preserve && dst->IsArray() && !dst->RawArray()->dims.empty()) {
      ArrayData* old = dst->RawArray();
      if (old->dims.size() != na->dims.size()) Raise(9);
      for (std::size_t k = 0; k + 1 < old->dims.size(); ++k)
        if (old->dims[k].lower != na->dims[k].lower || old->dims[k].count != na->dims[k].count) Raise(9);
      if (old->dims.back().lower != na->dims.back().lower) Raise(9);
      std::size_t keep = std::min(old->items.size(), na->items.size());
      for (std::size_t k = 0; k < keep; ++k) na->items[k] = std::move(old->items[k]);
    }
    *dst = Value::Arr(na);
  }
}

void Interp::ExecStmt(const Stmt& s, int& pc) {
  switch (s.kind) {
    case SK::Assign: Assign(s, false); break;
    case SK::SetAssign: Assign(s, true); break;
    case SK::CallStmt: {
      const Expr& t = *s.target;
      if (t.kind == EK::HostCall) InvokeHost(t, t.notOp ? kMethod : (kMethod | kPropertyGet), nullptr);
      else Eval(t);
      break;
    }
    case SK::Print: Print(s); break;
    case SK::ReDim: ReDim(s); break;
    case SK::Erase:
      for (const ExprP& it : s.items) {
        Value* v = VarRef(*it);
        if (!v->IsArray()) {
          if (!it->isArrayVar) Raise(13);
          continue;
        }
        ArrayData* a = v->RawArray();
        if (a->locks > 0) Raise(10);
        const VarDecl* decl = nullptr;
        if (it->kind == EK::Local) decl = frame_->proc->locals[it->slot].decl;
        else if (it->kind == EK::Field) decl = program->modules[frame_->proc->module]->fields[it->slot].decl;
        else decl = program->globals[it->slot].decl;
        if (it->isArrayVar && decl && !decl->dynamicArray && !decl->bounds.empty()) {
          for (Value& x : a->items) x = DefaultOf(a->elementType);
        } else if (it->isArrayVar) {
          *v = Value::Arr(ArrayData::Make(a->elementType, {}));
        } else {
          *v = Value();
        }
      }
      break;
    case SK::MidAssign: {
      const Expr& call = *s.target;
      const Expr& var = *call.args[0].expr;
      ArrayData* arr = nullptr;
      Value* dst = var.kind == EK::Index ? IndexRef(var, &arr) : VarRef(var);
      std::int32_t start = Eval(*call.args[1].expr).ToLong();
      std::int32_t len = call.args.size() > 2 && call.args[2].expr ? Eval(*call.args[2].expr).ToLong() : -1;
      std::string repl = Eval(*s.value).ToString();
      if (start < 1 || (call.args.size() > 2 && len < 0)) Raise(5);
      std::string text = dst->ToString();
      Value tv = Value::Str(text);
      StringData* sd = tv.RawStringData();
      StringData rd(repl);
      std::size_t total = CharCount(*sd);
      if (std::size_t(start) > total) Raise(5);
      std::size_t n = CharCount(rd);
      if (len >= 0 && std::size_t(len) < n) n = std::size_t(len);
      if (n > total - (start - 1)) n = total - (start - 1);
      std::size_t b0 = ByteOffset(text, sd->ascii, start - 1), b1 = ByteOffset(text, sd->ascii, start - 1 + n);
      std::size_t r1 = ByteOffset(repl, rd.ascii, n);
      text.replace(b0, b1 - b0, repl.substr(0, r1));
      *dst = Value::Str(std::move(text));
      break;
    }
    case SK::OnErrorResumeNext:
      frame_->errMode = 1;
      ClearErr();
      break;
    case SK::OnErrorGoTo:
      frame_->errMode = 2;
      frame_->handler = s.slot;
      ClearErr();
      break;
    case SK::OnErrorGoTo0:
      frame_->errMode = 0;
      ClearErr();
      break;
    case SK::Resume:
    case SK::ResumeNext:
    case SK::ResumeLabel: {
      if (!frame_->inHandler) Raise(20);
      frame_->inHandler = false;
      ClearErr();
      pc = s.kind == SK::Resume ? frame_->resumePc : s.kind == SK::ResumeNext ? frame_->resumePc + 1 : s.slot;
      return;
    }
    case SK::End:
      throw EndRequest{};
    default:
      Raise(5, "Internal error: unexpected statement");
  }
  ++pc;
}

// ---------------------------------------------------------------------------------------------
// Entry from the host

// ---------------------------------------------------------------------------------------------
// Calls with ready values (from the host and through class instances)

Value Interp::CallWithArgs(const Proc& p, ClassInstance* me, CallArgs& args, const Value* paramArray) {
  int n = int(p.locals.size());
  CheckStack();
  if (sp_ + n > cap_) Raise(28);
  int base = sp_;
  Value* vals = &stack_[base];
  Value** ptrs = &ptrs_[base];
  sp_ += n;
  StackGuard guard{vals, n, sp_, base};
  int first = (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) ? 1 : 0;
  if (first) {
    ptrs[0] = &vals[0];
    if (!p.returnsArray && p.returnType != VType::Variant) vals[0] = DefaultOf(p.returnType);
  }
  std::size_t np = p.params.size();
  bool hasParamArray = np && p.params.back().paramArray;
  std::size_t fixed = hasParamArray ? np - 1 : np;
  // Named arguments first find their parameters.
  std::vector<const Value*> bound(fixed, nullptr);
  for (std::size_t k = 0; k < args.names.size(); ++k) {
    bool found = false;
    for (std::size_t i = 0; i < fixed; ++i)
      if (EqualsNoCase(p.params[i].name, args.names[k])) {
        bound[i] = &args.namedValues[k];
        found = true;
      }
    if (!found) Raise(448);
  }
  std::size_t nPos = args.positional.size();
  if (nPos > fixed && !hasParamArray) Raise(450);
  for (std::size_t i = 0; i < std::min(nPos, fixed); ++i) {
    if (bound[i]) Raise(450);
    bound[i] = &args.positional[i];
  }
  for (std::size_t k = 0; k < np; ++k) {
    const Param& prm = p.params[k];
    int slot = first + int(k);
    ptrs[slot] = &vals[slot];
    if (prm.paramArray) {
      if (paramArray) {
        vals[slot] = *paramArray;
      } else {
        std::int32_t cnt = std::int32_t(nPos > fixed ? nPos - fixed : 0);
        Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{0, cnt}});
        for (std::int32_t i = 0; i < cnt; ++i) arr->items[i] = args.positional[fixed + i];
        vals[slot] = Value::Arr(arr);
      }
      continue;
    }
    const Value* v = bound[k];
    if (v && !v->IsMissing()) {
      if (prm.isArray) {
        if (!v->IsArray()) Raise(13);
        vals[slot] = *v;
      } else if (prm.type == VType::Object || (!v->IsObject() && prm.type != VType::Variant)) {
        if (prm.type == VType::Object && !v->IsObject()) Raise(13);
        vals[slot] = v->ConvertTo(prm.type);
      } else {
        vals[slot] = *v;
      }
    } else if (prm.optional) {
      vals[slot] = prm.defaultLit;
    } else if (prm.isArray) {
      vals[slot] = Value::Arr(ArrayData::Make(prm.type, {}));
    } else {
      Raise(449);
    }
  }
  InitLocals(p, vals, ptrs, first + np);
  return RunProc(p, vals, ptrs, me);
}

const Proc* Interp::FindProc(int module, const std::string& name, unsigned flags) const {
  const Proc* found = nullptr;
  for (const auto& q : program->modules[module]->procs) {
    if (!EqualsNoCase(q->name, name)) continue;
    bool put = flags & (kPropertyPut | kPropertyPutRef);
    if (put) {
      if ((q->kind == ProcKind::PropertyLet && (flags & kPropertyPut)) ||
          (q->kind == ProcKind::PropertySet && (flags & kPropertyPutRef)))
        return q.get();
      if (q->kind == ProcKind::PropertyLet || q->kind == ProcKind::PropertySet) found = q.get();
    } else if (q->kind != ProcKind::PropertyLet && q->kind != ProcKind::PropertySet) {
      return q.get();
    }
  }
  return found;
}

ClassInstance* Interp::DefaultInstance(int module) {
  auto& slot = defaultInstances_[module];
  if (!slot) slot = NewInstance(module);
  return static_cast<ClassInstance*>(slot.get());
}

Outcome Interp::Guarded(const std::function<Value()>& body, const std::string& source) {
  Outcome out;
  // The outermost entry marks where this runtime's native stack use starts.
  char base;
  bool outermost = stackBase_ == nullptr;
  if (outermost) stackBase_ = &base;
  struct Unmark {
    char*& p;
    bool on;
    ~Unmark() {
      if (on) p = nullptr;
    }
  } unmark{stackBase_, outermost};
  try {
    out.result = body();
  } catch (RuntimeError& e) {
    out.kind = Outcome::Error;
    if (e.description.empty()) e.description = ErrorText(e.number);
    if (e.source.empty()) e.source = source;
    out.error = e;
  } catch (const Cancelled&) {
    out.kind = Outcome::Cancelled;
  } catch (const EndRequest&) {
    out.kind = Outcome::Ok;
  } catch (const std::bad_alloc&) {
    out.kind = Outcome::Error;
    out.error = RuntimeError(7, ErrorText(7), source);
  }
  if (hasPendingPrint_ && depth_ == 0) {
    host.DebugPrint(pendingPrint_);
    pendingPrint_.clear();
    hasPendingPrint_ = false;
  }
  return out;
}

Outcome Interp::CallByName(const std::string& name, std::span<const Value> args, const Value* paramArray) {
  const Proc* p = nullptr;
  for (const Proc* q : program->publicProcs)
    if (EqualsNoCase(q->name, name) && q->kind != ProcKind::PropertyLet && q->kind != ProcKind::PropertySet) p = q;
  if (!p) {
    Outcome out;
    out.kind = Outcome::Error;
    out.error = RuntimeError(35, ErrorText(35), name);
    return out;
  }
  return Guarded([&] {
    std::vector<Value> copy(args.begin(), args.end());
    CallArgs ca{std::span<Value>(copy), {}, {}};
    ClassInstance* me = program->modules[p->module]->isClass ? DefaultInstance(p->module) : nullptr;
    Ref<Object> keep = Ref<Object>::Share(me);
    return CallWithArgs(*p, me, ca, paramArray);
  }, ModuleName(*p));
}

// ---------------------------------------------------------------------------------------------
// Class instances

ClassInstance::ClassInstance(Interp* interp, int module) : interp_(interp), module_(module) {}

ClassInstance::~ClassInstance() {
  if (interp_) interp_->Terminate(*this);
}

std::string ClassInstance::ClassName() const { return className_; }

int ClassInstance::MemberId(std::string_view name) {
  if (!interp_) return -1;
  const ModuleAst& m = *interp_->program->modules[module_];
  for (std::size_t i = 0; i < m.procs.size(); ++i)
    if (m.procs[i]->isPublic && EqualsNoCase(m.procs[i]->name, name)) return int(i);
  for (std::size_t i = 0; i < m.fields.size(); ++i)
    if (m.fields[i].isPublic && EqualsNoCase(m.fields[i].name, name)) return kFieldBase + int(i);
  return -1;
}

Value ClassInstance::Invoke(int member, unsigned flags, CallArgs& args) {
  if (!interp_) Raise(91);
  Ref<Object> keep = Ref<Object>::Share(this);  // alive until the call returns
  const ModuleAst& m = *interp_->program->modules[module_];
  if (member >= kFieldBase) {
    std::size_t f = std::size_t(member - kFieldBase);
    if (f >= fields.size()) Raise(438);
    Value& v = fields[f];
    if (flags & (kPropertyPut | kPropertyPutRef)) {
      if (args.positional.size() != 1 || !args.names.empty()) Raise(450);
      const GlobalInfo& g = m.fields[f];
      Value nv = args.positional[0];
      if (flags & kPropertyPutRef) {
        if (!nv.IsObject()) Raise(424);
        v = nv;
      } else {
        v = g.type == VType::Variant || g.isArray ? nv : nv.ConvertTo(g.type);
      }
      return Value();
    }
    if (args.positional.empty() && args.names.empty()) return v;
    if (v.IsArray()) return v.RawArray()->At(args.positional.data(), args.positional.size());
    Raise(450);
  }
  if (member < 0 || std::size_t(member) >= m.procs.size()) Raise(438);
  const Proc* p = interp_->FindProc(module_, m.procs[member]->name, flags);
  if (!p) Raise(438);
  if (flags & (kPropertyPut | kPropertyPutRef)) {
    if (p->kind != ProcKind::PropertyLet && p->kind != ProcKind::PropertySet) Raise(450);
  } else if (!(flags & kMethod) && p->kind == ProcKind::Sub) {
    Raise(438);
  }
  return interp_->CallWithArgs(*p, this, args, nullptr);
}

Ref<Object> Interp::NewInstance(int module) {
  Ref<ClassInstance> inst(new ClassInstance(this, module));
  const ModuleAst& m = *program->modules[module];
  inst->className_ = m.name;
  inst->key_ = &m;
  inst->fields.resize(m.fields.size());
  for (std::size_t i = 0; i < m.fields.size(); ++i) {
    const GlobalInfo& g = m.fields[i];
    if (g.isArray) {
      if (g.decl && !g.decl->dynamicArray && !g.decl->bounds.empty())
        inst->fields[i] = Value::Arr(BuildArray(*this, g.decl->bounds, g.type, m.optionBase));
      else
        inst->fields[i] = Value::Arr(ArrayData::Make(g.type, {}));
    } else {
      inst->fields[i] = DefaultOf(g.type);
    }
  }
  instances_.insert(inst.get());
  if (const Proc* init = FindProc(module, "Class_Initialize", kMethod)) {
    CallArgs none{};
    CallWithArgs(*init, inst.get(), none, nullptr);
  }
  return Ref<Object>(inst.get() ? (inst->AddRef(), inst.get()) : nullptr);
}

void Interp::Terminate(ClassInstance& inst) {
  instances_.erase(&inst);
  const Proc* term = FindProc(inst.module_, "Class_Terminate", kMethod);
  if (!term) return;
  // The object is going away: Class_Terminate sees its fields, but Me is no longer handed out,
  // and nothing it raises may escape a destructor.
  inst.terminating_ = true;
  try {
    CallArgs none{};
    CallWithArgs(*term, &inst, none, nullptr);
  } catch (const RuntimeError&) {
    // The user's own error (memory exhausted by user data included): the language drops what
    // Class_Terminate raises, as it does for an object going away.
  } catch (const std::bad_alloc&) {
  } catch (const Cancelled&) {
  } catch (const EndRequest&) {
  } catch (const std::exception& e) {
    LogTerminateFault(inst, e.what());
  } catch (...) {
    LogTerminateFault(inst, "excepción desconocida");
  }
}

// A fault of the runtime itself while Class_Terminate ran: nothing may leave the destructor, so
// it goes to the error log.
void Interp::LogTerminateFault(const ClassInstance& inst, const char* what) noexcept {
  try {
    TRACE_ERROR(CString(("Error interno al terminar un objeto de la clase " + inst.className_ + ": " + what).c_str()));
  } catch (...) {
  }
}

}  // namespace detail

// ---------------------------------------------------------------------------------------------
// Runtime

Runtime::Runtime(std::shared_ptr<const detail::ProgramData> program, Host& host)
    : impl_(std::make_unique<detail::Interp>(std::move(program), host)) {}

Runtime::~Runtime() = default;

bool Runtime::SetGlobalObject(const std::string& name, Ref<Object> object) {
  const auto& gs = impl_->program->globals;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    if (gs[i].hostObject && EqualsNoCase(gs[i].name, name)) {
      impl_->globals[i] = Value::Obj(std::move(object));
      return true;
    }
  }
  return false;
}

void Runtime::SetCancelToken(const CancelToken* token) { impl_->cancel = token; }

bool Runtime::HasProcedure(const std::string& name) const {
  for (const detail::Proc* p : impl_->program->publicProcs)
    if (EqualsNoCase(p->name, name)) return true;
  return false;
}

Outcome Runtime::Call(const std::string& name, std::span<const Value> args) {
  return impl_->CallByName(name, args, nullptr);
}

Outcome Runtime::CallWithParamArray(const std::string& name, std::span<const Value> args, Value paramArray) {
  return impl_->CallByName(name, args, &paramArray);
}

Ref<Object> Runtime::CreateInstance(const std::string& className) {
  const auto& mods = impl_->program->modules;
  for (std::size_t i = 0; i < mods.size(); ++i) {
    if (mods[i]->isClass && EqualsNoCase(mods[i]->name, className)) {
      Ref<Object> made;
      Outcome out = impl_->Guarded([&] {
        made = impl_->NewInstance(int(i));
        return Value();
      }, mods[i]->name);
      return out.ok() ? made : Ref<Object>();
    }
  }
  return Ref<Object>();
}

Outcome Runtime::CallOn(Object& instance, const std::string& name, std::span<const Value> args) {
  auto* inst = dynamic_cast<detail::ClassInstance*>(&instance);
  const detail::Proc* p = inst ? impl_->FindProc(inst->module(), name, kMethod) : nullptr;
  if (!p || inst->runtime() != impl_.get()) {
    Outcome out;
    out.kind = Outcome::Error;
    out.error = RuntimeError(438, ErrorText(438), name);
    return out;
  }
  Ref<Object> keep = Ref<Object>::Share(inst);
  return impl_->Guarded([&] {
    std::vector<Value> copy(args.begin(), args.end());
    CallArgs ca{std::span<Value>(copy), {}, {}};
    return impl_->CallWithArgs(*p, inst, ca, nullptr);
  }, instance.ClassName());
}

Value* detail::Interp::FindVariable(const std::string& name, const GlobalInfo** info) {
  const auto& gs = program->globals;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    if (!gs[i].isStaticLocal && EqualsNoCase(gs[i].name, name)) {
      *info = &gs[i];
      return &globals[i];
    }
  }
  // Variables of class modules live in the class's default instance.
  for (std::size_t m = 0; m < program->modules.size(); ++m) {
    const auto& fields = program->modules[m]->fields;
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (EqualsNoCase(fields[i].name, name)) {
        *info = &fields[i];
        return &DefaultInstance(int(m))->fields[i];
      }
    }
  }
  return nullptr;
}

std::optional<Value> Runtime::GetGlobal(const std::string& name) const {
  const detail::GlobalInfo* info = nullptr;
  Value* v = impl_->FindVariable(name, &info);
  if (!v) return std::nullopt;
  return *v;
}

bool Runtime::SetGlobal(const std::string& name, const Value& v) {
  const detail::GlobalInfo* g = nullptr;
  Value* d = impl_->FindVariable(name, &g);
  if (!d) return false;
  *d = g->type == VType::Variant || g->isArray || g->hostObject || g->type == VType::Object ? v : v.ConvertTo(g->type);
  return true;
}

std::vector<std::string> Runtime::Implements(const std::string& module) const {
  for (const auto& m : impl_->program->modules)
    if (EqualsNoCase(m->name, module)) return m->implements;
  return {};
}

}  // namespace orv::vba
