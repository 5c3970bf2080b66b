// The interpreter's expressions: variables and array elements, operators, host calls and calls of
// user procedures.
#include "vba/interp.h"

#include <cmath>
#include <cstring>
#include <new>

#include "utilkit/errorlog.h"
#include "vba/builtins.h"

namespace orv::vba::detail {

// Decides a condition. Boolean and Integer share the same raw storage and are tested together.
// Null is neither true nor false, so it raises error 94 instead of choosing a branch.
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
  // Gives the variable's own storage, not a copy, so the caller can write through it. Locals go
  // through ptrs, which leads to the caller's variable for a ByRef parameter and to the global for
  // a static. Null means that the expression is not a plain variable.
  switch (e.kind) {
    case EK::Local: return frame_->ptrs[e.slot];
    case EK::Global: return &globals[e.slot];
    case EK::Field: return &frame_->me->fields[e.slot];
    default: return nullptr;
  }
}

// Finds an array element in place. When `locked` is given, it reports the array to the caller, so
// that CallUser can keep it locked while a reference to the element is in use.
Value* Interp::IndexRef(const Expr& e, ArrayData** locked) {
  std::size_t n = e.args.size();
  if (n == 1) {
    // The subscript is evaluated before the array is looked up, here and below. It may run user
    // code that resizes the array, and an element address taken earlier would then be stale.
    std::int32_t i = Eval(*e.args[0].expr).ToLong();
    return &ArrayToIndex(VarRef(*e.a), locked)->At1(i);
  }
  ValueBuffer values;
  Value* ix = values.Room(n);
  for (std::size_t k = 0; k < n; ++k) ix[k] = Eval(*e.args[k].expr);
  return &ArrayToIndex(VarRef(*e.a), locked)->At(ix, n);
}

// An operator on two numbers of which one is a Double, the operands given as doubles (x, y) and
// as they are (l, r) for ApplyBinary when the result is not a finite Double.
static inline Value DoubleOp(BinOp op, double x, double y, const Value& l, const Value& r, bool promote) {
  // Results that are not finite leave the switch and are left to ApplyBinary: 1E308 * 10 becomes
  // infinite, and a division by zero is not even attempted. Operators without a case here go the
  // same way.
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
Value ArithFast(BinOp op, const Value& l, const Value& r, bool promote) {
  const VType tl = l.type(), tr = r.type();
  if (tl == VType::Double && tr == VType::Double) return DoubleOp(op, l.RawDouble(), r.RawDouble(), l, r, promote);
  const bool intL = tl == VType::Long || tl == VType::Integer, intR = tr == VType::Long || tr == VType::Integer;
  if (intL && intR) {
    // The result is as wide as the wider operand: two Integers give an Integer, and one Long makes
    // it a Long.
    const bool isLong = tl == VType::Long || tr == VType::Long;  // else both Integer
    // Both operands are widened to 64 bits, so no sum, difference or product of two 32-bit numbers
    // can overflow before the range check. 100000 * 100000 is computed exactly as 10000000000 and
    // then found too large for a Long.
    std::int64_t x = tl == VType::Long ? l.RawLong() : l.RawInt();
    std::int64_t y = tr == VType::Long ? r.RawLong() : r.RawInt();
    std::int64_t z;
    switch (op) {
      case BinOp::Add: z = x + y; break;
      case BinOp::Sub: z = x - y; break;
      case BinOp::Mul: z = x * y; break;
      // Division of whole numbers gives a Double even when it comes out even: 7 / 2 is 3.5 and 6 /
      // 2 is 3 as a Double.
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
    // A result outside its type's range is not cut down. For the Integers 300 * 200, 60000 is
    // above 32767, so ApplyBinary gets the original operands and `promote` and settles the
    // outcome.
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
    // RawInt reads the Boolean as 0 or -1, so the bit operation needs no special case: 6 And True
    // is 6 And -1, which is 6. The result is a Long only if one operand is a Long, otherwise an
    // Integer.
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

// ---------------------------------------------------------------------------------------------
// Typed expressions

namespace {

// A variable's value as a raw number of the type the compiler expects of it.
ORV_VBA_INLINE bool ReadWhole(const Value& v, std::int32_t& out) {
  // False means that the variable does not hold a whole number at this moment; `out` is then left
  // alone and the caller takes the general path.
  if (v.type() == VType::Long) out = v.RawLong();
  else if (v.type() == VType::Integer) out = v.RawInt();
  else return false;
  return true;
}

// Accepts whole numbers as well as Doubles, so a Long can stand in a Double expression without
// first becoming another Value.
ORV_VBA_INLINE bool ReadReal(const Value& v, double& out) {
  if (v.type() == VType::Double) out = v.RawDouble();
  else if (v.type() == VType::Long) out = v.RawLong();
  else if (v.type() == VType::Integer) out = v.RawInt();
  else return false;
  return true;
}

}  // namespace

// Points at the value of a literal or variable without copying it. Null tells the caller that the
// expression has to be computed.
ORV_VBA_INLINE const Value* TypedLeaf(const Expr& e, Frame* f, std::vector<Value>& globals) {
  switch (e.kind) {
    case EK::Literal: return &e.lit;
    case EK::Local: return f->ptrs[e.slot];
    case EK::Global: return &globals[e.slot];
    case EK::Field: return &f->me->fields[e.slot];
    default: return nullptr;
  }
}

// Reads simple operands on the spot and spares them a recursive call; only a compound operand goes
// on to TryL.
ORV_VBA_INLINE bool Interp::OperandL(const Expr& x, std::int32_t& out) {
  if (const Value* v = TypedLeaf(x, frame_, globals)) return ReadWhole(*v, out);
  return TryL(x, out);
}

ORV_VBA_INLINE bool Interp::OperandD(const Expr& x, double& out) {
  if (const Value* v = TypedLeaf(x, frame_, globals)) return ReadReal(*v, out);
  if (x.num == Num::Double) return TryD(x, out);
  // A whole-number part of a Double expression is computed under the rules for Long. Its overflow
  // is therefore still noticed and sent to the general path, instead of being hidden by the wider
  // range of a Double.
  std::int32_t w;  // a whole-number operand, exactly
  if (!TryL(x, w)) return false;
  out = w;
  return true;
}

// Computes a whole-number expression without building Values. `out` counts only when it returns
// true; after false, the caller evaluates the whole expression again the general way. That is why
// the Try functions handle only kinds without side effects: a user or host call added here could
// run twice.
bool Interp::TryL(const Expr& e, std::int32_t& out) {
  if (const Value* v = TypedLeaf(e, frame_, globals)) return ReadWhole(*v, out);
  switch (e.kind) {
    case EK::Paren: return TryL(*e.a, out);
    case EK::Unary: {
      std::int32_t x;
      if (!OperandL(*e.a, x)) return false;
      if (e.notOp) {
        // Not works on the bits, so Not 5 is -6.
        out = ~x;
      } else {
        if (x == INT32_MIN) return false;  // overflows
        out = -x;
      }
      return true;
    }
    case EK::Binary: {
      std::int32_t x, y;
      if (!OperandL(*e.a, x) || !OperandL(*e.b, y)) return false;
      // Computed in 64 bits so that the check below sees the true result: 2147483647 + 1 gives
      // 2147483648, is refused, and the general path decides what happens.
      std::int64_t z;
      switch (e.op) {
        case BinOp::Add: z = std::int64_t(x) + y; break;
        case BinOp::Sub: z = std::int64_t(x) - y; break;
        case BinOp::Mul: z = std::int64_t(x) * y; break;
        case BinOp::And: z = x & y; break;
        case BinOp::Or: z = x | y; break;
        default: return false;
      }
      if (z < INT32_MIN || z > INT32_MAX) return false;  // overflows
      out = std::int32_t(z);
      return true;
    }
    default: return false;
  }
}

// The Double counterpart of TryL, under the same contract. Operands may be whole numbers, which
// OperandD widens.
bool Interp::TryD(const Expr& e, double& out) {
  if (const Value* v = TypedLeaf(e, frame_, globals)) return ReadReal(*v, out);
  switch (e.kind) {
    case EK::Paren: return OperandD(*e.a, out);
    case EK::Unary: {
      double x;
      if (!OperandD(*e.a, x)) return false;
      out = -x;
      return true;
    }
    case EK::Binary: {
      double x, y, z;
      if (!OperandD(*e.a, x) || !OperandD(*e.b, y)) return false;
      switch (e.op) {
        case BinOp::Add: z = x + y; break;
        case BinOp::Sub: z = x - y; break;
        case BinOp::Mul: z = x * y; break;
        case BinOp::Div:
          if (y == 0) return false;  // the general path raises
          z = x / y;
          break;
        default: return false;
      }
      if (!std::isfinite(z)) return false;  // overflows
      out = z;
      return true;
    }
    // Which builtin it is goes unchecked, so the compiler may mark no other builtin than Abs as a
    // Double expression.
    case EK::Builtin: {  // Abs
      double x;
      if (!OperandD(*e.args[0].expr, x)) return false;
      out = std::fabs(x);
      return true;
    }
    default: return false;
  }
}

bool Interp::TryB(const Expr& e, bool& out) {
  if (const Value* v = TypedLeaf(e, frame_, globals)) {
    // Only a real Boolean is accepted; a number in its place goes to the general path.
    if (v->type() != VType::Boolean) return false;
    out = v->RawInt() != 0;
    return true;
  }
  switch (e.kind) {
    case EK::Paren: return TryB(*e.a, out);
    case EK::Unary: {  // Not
      bool x;
      if (!TryB(*e.a, x)) return false;
      out = !x;
      return true;
    }
    case EK::Binary: {
      if (e.op == BinOp::And || e.op == BinOp::Or) {
        bool x, y;
        // And and Or need both sides, as the language does not short-circuit. If the right side
        // fails, the whole expression goes to the general path, so a False on the left of And does
        // not hide a division by zero on the right.
        if (!TryB(*e.a, x) || !TryB(*e.b, y)) return false;
        out = e.op == BinOp::And ? x && y : x || y;
        return true;
      }
      int c;  // the comparison of the operands: -1, 0, 1
      // Two whole operands are compared as integers. As soon as one side is a Double, both are
      // compared as Doubles.
      if (e.a->num != Num::Double && e.b->num != Num::Double) {
        std::int32_t x, y;
        if (!OperandL(*e.a, x) || !OperandL(*e.b, y)) return false;
        c = x < y ? -1 : x > y ? 1 : 0;
      } else {
        double x, y;
        // NaN is neither smaller nor larger than another number and would come out as 0, that is,
        // equal; it is left to the general path.
        if (!OperandD(*e.a, x) || !OperandD(*e.b, y) || std::isnan(x) || std::isnan(y)) return false;
        c = x < y ? -1 : x > y ? 1 : 0;
      }
      // The sign answers each operator: 3 against 5 gives -1, which makes Lt, Le and Ne true and
      // the other three false.
      switch (e.op) {
        case BinOp::Eq: out = c == 0; break;
        case BinOp::Ne: out = c != 0; break;
        case BinOp::Lt: out = c < 0; break;
        case BinOp::Le: out = c <= 0; break;
        case BinOp::Gt: out = c > 0; break;
        case BinOp::Ge: out = c >= 0; break;
        default: return false;
      }
      return true;
    }
    default: return false;
  }
}

// Chooses the typed evaluator by the type the compiler noted in e.num and wraps its result. On
// false, `out` is untouched and the caller goes on with ordinary evaluation.
bool Interp::TypedValue(const Expr& e, Value& out) {
  switch (e.num) {
    case Num::Long: {
      std::int32_t x;
      if (!TryL(e, x)) return false;
      out = Value::Lng(x);
      return true;
    }
    case Num::Double: {
      double x;
      if (!TryD(e, x)) return false;
      out = Value::Dbl(x);
      return true;
    }
    case Num::Boolean: {
      bool x;
      if (!TryB(e, x)) return false;
      out = Value::Bool(x);
      return true;
    }
    default: return false;
  }
}

// Tries an assignment between typed variables without the general path; false means nothing was
// stored and the statement must be run the ordinary way. Operands are read through frame_, so `f`
// has to be the running frame.
bool Interp::StoreTyped(const Stmt& s, Frame& f) {
  const Expr& t = *s.target;
  Value& d = t.kind == EK::Local ? *f.ptrs[t.slot] : t.kind == EK::Global ? globals[t.slot] : f.me->fields[t.slot];
  switch (t.staticType) {
    case VType::Double: {
      double x;
      // The declared type alone is not enough: the variable must also hold a value of that type
      // right now, or the store is refused. The checks for Long and Boolean below work alike.
      if (!OperandD(*s.value, x) || d.type() != VType::Double) return false;
      d = Value::Dbl(x);
      return true;
    }
    case VType::Long: {
      std::int32_t x;
      if (!OperandL(*s.value, x) || d.type() != VType::Long) return false;
      d = Value::Lng(x);
      return true;
    }
    case VType::Boolean: {
      bool x;
      if (!TryB(*s.value, x) || d.type() != VType::Boolean) return false;
      d = Value::Bool(x);
      return true;
    }
    default: return false;
  }
}

// ---------------------------------------------------------------------------------------------

Value Interp::Eval(const Expr& e) {
  // The commonest kinds are answered here, and the rest go to EvalRare. Variables and elements
  // come back as Values of their own; code that has to write to the original uses VarRef or
  // IndexRef.
  switch (e.kind) {
    case EK::Literal: return e.lit;
    case EK::Local: return *frame_->ptrs[e.slot];
    case EK::Global: return globals[e.slot];
    case EK::Field: return frame_->me->fields[e.slot];
    case EK::Index: return *IndexRef(e, nullptr);
    case EK::Binary: {
      // The typed attempt comes first. If it declines, the operands are evaluated afresh below,
      // which gives the same result or raises the proper error.
      if (e.num != Num::None) {
        Value v;
        if (TypedValue(e, v)) return v;
      }
      Value l = EvalQuick(*e.a);
      Value r = EvalQuick(*e.b);
      // Comparing text without regard to case lower-cases both sides, so "ABC" equals "abc". The
      // flag belongs on comparisons only, since an operator that returns text would return it in
      // lower case.
      if (e.textCompare && l.IsString() && r.IsString()) {
        Value ll = Value::Str(LowerCase(l.RawString())), rl = Value::Str(LowerCase(r.RawString()));
        return ApplyBinary(e.op, ll, rl, e.promote);
      }
      return ArithFast(e.op, l, r, e.promote);
    }
    case EK::Unary: {
      if (e.num != Num::None) {
        Value v;
        if (TypedValue(e, v)) return v;
      }
      Value v = Eval(*e.a);
      return e.notOp ? NotOf(v) : Negate(v);
    }
    case EK::Paren: return Eval(*e.a);
    case EK::CallProc: return CallUser(e);
    // A call in an expression may mean a method or a property read, and the syntax does not tell
    // which, so both flags are passed.
    case EK::HostCall: return InvokeHost(e, kMethod | kPropertyGet, nullptr);
    case EK::Builtin:
      if (e.num != Num::None) {
        Value v;
        if (TypedValue(e, v)) return v;
      }
      return CallBuiltinExpr(e);
    case EK::WithObject: return frame_->vals[e.slot];
    default: return EvalRare(e);
  }
}

// The rarer expressions, apart from Eval so that its frame stays small.
Value Interp::EvalRare(const Expr& e) {
  switch (e.kind) {
    case EK::Me:
      // Class_Terminate runs from the object's destructor. Handing out a new reference at that
      // point would leave its holder with a destroyed object.
      if (frame_->me->terminating_) Raise(91);
      return Value::Obj(Ref<Object>::Share(frame_->me));
    case EK::New: return Value::Obj(NewInstance(e.slot));
    case EK::ErrProp:
      // errProp 0 is the number, 1 the description, and other values the source.
      if (e.errProp == 0) return Value::Lng(errNumber);
      return Value::Str(e.errProp == 1 ? errDescription : errSource);
    case EK::DynIndex: {
      // What the parentheses mean is known only now. An array takes them as subscripts, an object
      // without arguments gives its default value, Nothing raises 91, and other values raise 13.
      // Holding the base in a local keeps the array alive while the subscripts are evaluated.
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
      Raise(5, "Error interno: expresión sin resolver");
  }
}

// The object of a host call and the cache of its call site, bound to the object's class (member
// id and direct binding).
ORV_VBA_INLINE Object* Interp::HostTarget(const Expr& e, const Value& ov, unsigned flags, MemberCache*& cache) {
  if (!ov.IsObject()) Raise(424);
  Object* o = ov.RawObject();
  if (!o) Raise(91);
  MemberCache& c = caches_[e.slot];
  const void* key = o->Key();
  // The lookup by name is repeated only when the object's class or the kind of access changes. An
  // object without a key cannot be recognised again, so it is looked up on each call.
  if (!key || c.key != key || c.flags != flags) {
    int id = o->MemberId(e.name);
    if (id < 0) Raise(438);
    c.key = key;
    c.id = id;
    c.flags = flags;
    // Direct binding depends on the class, so it is tried only for objects that have a key.
    c.direct = key ? o->Direct(id, flags) : nullptr;
    c.readyKey = nullptr;
  }
  cache = &c;
  return o;
}

// Calls a member of a host object, or assigns to it when putValue is given; that value then
// travels as the last positional argument. The short path serves an object held in a variable with
// a few positional arguments, and InvokeHostGeneral takes the rest.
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
  // A size other than nPos means there are named arguments, which only the general path can lay
  // out.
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
    // An omitted argument, as in `f(a, , b)`, has no expression and is passed on as a missing
    // value, so the later ones keep their positions.
    if (x) new (&vals[i]) Value(EvalQuick(*x));
    else new (&vals[i]) Value(Value::Missing());
    built.n = i + 1;
  }
  if (put) {
    new (&vals[nPos]) Value(*putValue);
    built.n = nPos + 1;
  }
  // The object is read after the arguments, since evaluating them may run code that assigns the
  // variable anew or binds the same call site to another class.
  const Value& ov = baseKind == EK::Local ? *frame_->ptrs[e.a->slot]
                    : baseKind == EK::Global ? globals[e.a->slot]
                    : baseKind == EK::Field ? frame_->me->fields[e.a->slot]
                                             : frame_->vals[e.a->slot];
  MemberCache* c;
  Object* o = HostTarget(e, ov, flags, c);
  std::span<Value> args(vals, std::size_t(nPos + put));
  if (const DirectMember* d = c->direct) {
    // The member's typed handler, bound once for this call site and class.
    Value result;
    // The direct handler may decline by returning false; the call then goes through Invoke with
    // the same arguments.
    if (d->call(*d, *o, args, result)) return result;
  }
  CallArgs ca{args, {}, {}};
  return o->Invoke(c->id, flags, ca);
}

// Handles every form of host call: computed objects, named arguments and long argument lists. The
// arguments sit on the value stack in the order positional, put value, named.
Value Interp::InvokeHostGeneral(const Expr& e, unsigned flags, const Value* putValue) {
  Value holder;
  const EK baseKind = e.a->kind;
  const bool borrowed = baseKind == EK::Local || baseKind == EK::Global || baseKind == EK::WithObject;
  // A computed object is evaluated once, before the arguments, and `holder` keeps it alive through
  // the call. A class field takes this way too and is held by the copy.
  if (!borrowed) holder = Eval(*e.a);
  int nPos = e.nPositional;
  int nNamed = int(e.args.size()) - nPos;
  int put = putValue ? 1 : 0;
  int n = nPos + nNamed + put;
  if (sp_ + n > cap_) Raise(28);
  int base = sp_;
  Value* vals = &stack_[base];
  // The slots are claimed before the arguments are evaluated, so a call nested in an argument
  // builds its own values above them.
  sp_ += n;
  StackGuard guard{vals, n, sp_, base};
  for (int i = 0; i < nPos; ++i) vals[i] = e.args[i].expr ? EvalQuick(*e.args[i].expr) : Value::Missing();
  // With two positional arguments, a put value and one named argument, slots 0 and 1 hold the
  // arguments, 2 the new value and 3 the named one. The positional span then covers the first
  // three slots.
  if (put) vals[nPos] = *putValue;
  for (int i = 0; i < nNamed; ++i) vals[nPos + put + i] = Eval(*e.args[nPos + i].expr);
  const Value& ov = !borrowed ? holder
                    : baseKind == EK::Local ? *frame_->ptrs[e.a->slot]
                    : baseKind == EK::Global ? globals[e.a->slot]
                                             : frame_->vals[e.a->slot];
  MemberCache* c;
  Object* o = HostTarget(e, ov, flags, c);
  // Named arguments are bound by the object's Invoke; positional ones may go direct.
  if (c->direct && nNamed == 0) {
    Value result;
    if (c->direct->call(*c->direct, *o, std::span<Value>(vals, nPos + put), result)) return result;
  }
  // The names come from the expression and must be in the same order as the named values after the
  // positional ones.
  CallArgs ca{std::span<Value>(vals, nPos + put), std::span<Value>(vals + nPos + put, nNamed),
              std::span<const std::string>(e.namedNames)};
  return o->Invoke(c->id, flags, ca);
}

// Calls a user procedure from an expression. Arguments are evaluated in the caller's frame but
// placed straight into the callee's slots, with no argument list in between. The compiler has
// already matched arguments to parameters (bind) and chosen how each is passed (passMode).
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
  // Arrays whose elements are passed on stay locked until this function returns, which covers the
  // copying back as well, because the element addresses must hold until then.
  Locks locks;
  struct CopyBack {
    Value* dst;
    int slot;
    VType type;
  };
  // Up to four copy-backs fit in the frame without an allocation; the vector takes any beyond
  // that.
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
      // A negative start means that no arguments reached the ParamArray. With five arguments and a
      // start of 2, the count is 3, for elements 0 to 2.
      int cnt = from < 0 ? 0 : int(e.args.size()) - from;
      Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{0, cnt}});
      for (int i = 0; i < cnt; ++i) arr->items[i] = CloneIfArray(Eval(*e.args[from + i].expr));
      vals[slot] = Value::Arr(arr);
      continue;
    }
    // bind[k] is the index of the argument for parameter k; a negative one marks an omitted
    // argument, which takes the parameter's default.
    int ai = e.bind[k];
    if (ai < 0) {
      vals[slot] = prm.defaultLit;
      continue;
    }
    const Expr& x = *e.args[ai].expr;
    switch (e.passMode[k]) {
      case 0: {
        // By value: the callee gets a converted value of its own, and an array is cloned for a
        // Variant, so changes made inside do not reach the caller.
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
        // By reference: the parameter's pointer leads to the caller's variable or element, so each
        // assignment in the callee is seen there at once. The callee's own slot stays unused.
        ptrs[slot] = r;
        break;
      }
      default: {
        // The callee works on a copy in its own slot, and the result is written back after the
        // call in the type of the caller's variable. If a Long is passed to a Variant parameter
        // and the callee stores the text "12", the caller ends up with the number 12.
        Value* r;
        VType type;
        if (x.kind == EK::Index) {
          // The element goes back as an assignment to it converts, its array locked until then.
          ArrayData* arr = nullptr;
          r = IndexRef(x, &arr);
          locks.Add(arr);
          type = arr->elementType;
        } else {
          r = VarRef(x);
          // An array variable is marked Variant here so that the copy back skips the conversion.
          type = x.isArrayVar ? VType::Variant : x.staticType;
        }
        vals[slot] = *r;
        CopyBack cb{r, slot, type};
        if (nCopy < 4) copyBacks[nCopy++] = cb;
        else moreCopyBacks.push_back(cb);
        break;
      }
    }
  }
  InitLocals(p, vals, ptrs, first + p.params.size());
  // A call within the same class stays on the caller's object. From elsewhere, a class procedure
  // runs on the default instance of its class.
  ClassInstance* me = program->modules[p.module]->isClass && frame_ && frame_->me &&
                             frame_->me->module_ == p.module ? frame_->me : nullptr;
  if (!me && program->modules[p.module]->isClass) me = DefaultInstance(p.module);
  Value result = RunProc(p, vals, ptrs, me);
  // Reads the callee's slots, so it has to run while the guard still holds them.
  auto back = [&](const CopyBack& cb) {
    const Value& v = vals[cb.slot];
    *cb.dst = cb.type == VType::Variant ? v : v.ConvertTo(cb.type);
  };
  // Written back in parameter order, so if one variable was passed for two such parameters, the
  // later parameter's value remains.
  for (int i = 0; i < nCopy; ++i) back(copyBacks[i]);
  for (const CopyBack& cb : moreCopyBacks) back(cb);
  return result;
}

}  // namespace orv::vba::detail
