// The interpreter's procedures and statements: the instruction loop, For and For Each, error
// trapping, Select Case, assignments, Print, ReDim and the rarer statements.
#include "vba/interp.h"

#include <cmath>
#include <cstring>
#include <new>

#include "utilkit/errorlog.h"
#include "vba/builtins.h"

namespace orv::vba::detail {

// ---------------------------------------------------------------------------------------------
// Procedures

// The statements of a bar loop, run without ExecStmt's dispatch: assignment of a scalar to a
// local variable, calls, and property puts on host objects. False for any other statement.
ORV_VBA_INLINE bool Interp::RunCommonStmt(const Stmt& s, Frame& f) {
  // A typed value into a typed variable, stored raw.
  if (s.typedStore && StoreTyped(s, f)) return true;
  // Assignment of a scalar to a local variable, the commonest statement, inline.
  if (s.kind == SK::Assign && s.target->kind == EK::Local && !s.target->isArrayVar) {
    Value v = EvalQuick(*s.value);
    const VType declared = s.target->staticType;
    Value& d = *f.ptrs[s.target->slot];
    // A value of the declared type is simply moved in. For a Variant target the shortcut leaves
    // out arrays, which must be copied, objects, which stand for their default member, and a
    // target that holds an array, which may be locked. Those go through Store, as does a value
    // that needs converting.
    if (v.type() == declared ||
        (declared == VType::Variant && !v.IsArray() && !v.IsObject() && !d.IsArray())) {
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
      // The result is dropped. Unless notOp is set, the member may be a method or a property read;
      // ExecStmt makes the same choice.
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
  // False leaves the statement to ExecStmt, which then has to advance pc itself.
  return false;
}

// For: evaluates start, end and step once, sets the counter, and says where the loop goes on
// (its body, or past Next when it runs no time).
int Interp::ForInit(const Instr& in, Frame& f, int pc) {
  const Stmt& s = *in.s;
  // All three expressions are evaluated before the counter is written, so with i = 2, For i = i To
  // i + 3 runs from 2 to 5.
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
    // End and step are kept in two slots of the frame, where ForNext reads them, so changes the
    // body makes to the variables they came from have no effect. Integer bounds are widened to
    // Long here, which lets ForNext take its own Long path.
    f.vals[s.slot2] = Value::Lng(b);
    f.vals[s.slot3] = Value::Lng(c);
    // A zero step counts as upward. For 5 To 1 with step 1 fails 5 <= 1 and skips the body, but
    // the counter has already been set to 5.
    return (c >= 0 ? a <= b : a >= b) ? pc + 1 : in.target;
  }
  // Subtracting each value from itself leaves a zero that carries its type, and adding the zeros
  // lets the arithmetic rules pick the common type without the values themselves affecting it.
  if (t == VType::Variant) {
    // A Variant counter takes the widest type of start, end and step.
    Value probe = ApplyBinary(BinOp::Add, ApplyBinary(BinOp::Sub, start, start, true),
                              ApplyBinary(BinOp::Sub, end, end, true), true);
    probe = ApplyBinary(BinOp::Add, probe, ApplyBinary(BinOp::Sub, step, step, true), true);
    t = probe.type();
    if (t == VType::Empty) t = VType::Integer;
  }
  *ctr = start.ConvertTo(t);
  // End and step take the counter's type before the first test, so the test here and those in
  // ForNext compare values of one type.
  f.vals[s.slot2] = end.ConvertTo(t);
  f.vals[s.slot3] = step.ConvertTo(t);
  return ForTest(*ctr, f.vals[s.slot2], f.vals[s.slot3]) ? pc + 1 : in.target;
}

// Next of a For: steps the counter and goes back to the body while it is within the end.
int Interp::ForNext(const Instr& in, Frame& f, int pc) {
  // Checked once per pass, so even a loop with an empty body can be cancelled.
  CheckCancel();
  const Stmt& s = *in.s;
  Value* ctr = s.target->kind == EK::Local ? f.ptrs[s.target->slot] : VarRef(*s.target);
  const Value& end = f.vals[s.slot2];
  const Value& step = f.vals[s.slot3];
  if (ctr->type() == VType::Long && step.type() == VType::Long && end.type() == VType::Long) {
    // The sum is made in 64 bits so that it can't wrap. A counter at 2147483647 with step 1 raises
    // error 6 and keeps its old value, because the check comes before the store.
    std::int64_t v = std::int64_t(ctr->RawLong()) + step.RawLong();
    if (v > INT32_MAX || v < INT32_MIN) Raise(6);
    *ctr = Value::Lng(std::int32_t(v));
    // The counter is stored before this test, so after For i = 1 To 3 has run out it holds 4.
    bool go = step.RawLong() >= 0 ? v <= end.RawLong() : v >= end.RawLong();
    return go ? in.target : pc + 1;
  }
  // A Variant counter keeps whatever type the addition gives; a typed one is converted back to its
  // declared type below.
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
    // The slot holds the collection for the whole loop, so the expression is evaluated only once.
    // The other slot holds the position, counted from 0 for arrays and from 1 for objects.
    f.vals[s.slot2] = coll;
    f.vals[s.slot3] = Value::Lng(0);
    if (a->items.empty()) return in.target;
    // The elements are walked as one flat list, whatever the number of dimensions. Store converts
    // each one to the type of the loop variable.
    Store(*var, a->items[0], s.target->staticType, false);
    return pc + 1;
  }
  if (coll.IsObject()) {
    if (coll.IsNothing()) Raise(91);
    Object* o = coll.RawObject();
    int countId = o->MemberId("Count"), itemId = o->MemberId("Item");
    // Both members are required at the start, which is why ForEachNext can look them up again
    // without testing the ids.
    if (countId < 0 || itemId < 0) Raise(438);
    CallArgs none{};
    std::int32_t count = o->Invoke(countId, kPropertyGet | kMethod, none).ToLong();
    if (count <= 0) return in.target;
    f.vals[s.slot2] = coll;
    f.vals[s.slot3] = Value::Lng(1);
    Value idx = Value::Lng(1);
    CallArgs one{std::span<Value>(&idx, 1), {}, {}};
    Value item = o->Invoke(itemId, kPropertyGet | kMethod, one);
    // An object item is assigned as a reference. Store would put its default member in the
    // variable instead.
    if (item.IsObject()) *var = item; else Store(*var, item, s.target->staticType, false);
    return pc + 1;
  }
  // An Empty value gives error 92; any other value that can't be walked gives 13.
  Raise(coll.IsEmpty() ? 92 : 13);
}

// Next of a For Each: the following element, or past Next after the last.
int Interp::ForEachNext(const Instr& in, Frame& f, int pc) {
  CheckCancel();
  const Stmt& s = *in.s;
  Value* var = VarRef(*s.target);
  Value& coll = f.vals[s.slot2];
  // The position moves on before the bounds test, so it already names the element to fetch.
  std::int32_t i = f.vals[s.slot3].RawLong() + 1;
  f.vals[s.slot3] = Value::Lng(i);
  if (coll.IsArray()) {
    ArrayData* a = coll.RawArray();
    if (std::size_t(i) >= a->items.size()) {
      // Dropping the reference here keeps the frame from holding the array until the procedure
      // ends.
      coll = Value();
      return pc + 1;
    }
    Store(*var, a->items[i], s.target->staticType, false);
    return in.target;
  }
  Object* o = coll.RawObject();
  int countId = o->MemberId("Count"), itemId = o->MemberId("Item");
  CallArgs none{};
  // Count is read again on each pass, so the end of the loop follows items that the body adds or
  // removes.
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
  // A procedure with bytecode runs in the Vm, any other in RunTree. Both work on the same value
  // and pointer arrays, which the caller supplies.
  if (p.bc) return Vm::Run(*this, p, vals, ptrs, me);
  return RunTree(p, vals, ptrs, me);
}

// Runs the instruction list with a local Frame linked in as frame_. The inner loop executes
// instructions; an error leaves it for a catch block, where Trap either gives the pc at which the
// outer loop starts again or lets the error travel to the caller.
Value Interp::RunTree(const Proc& p, Value* vals, Value** ptrs, ClassInstance* me) {
  CheckCancel();
  Frame f;
  f.proc = &p;
  f.me = me;
  f.vals = vals;
  f.ptrs = ptrs;
  Frame* prev = frame_;
  frame_ = &f;
  ++depth_;
  // Restores frame_ and depth_ on a normal return and on an exception alike. Without it a caller
  // that traps the error would go on with frame_ pointing to a frame that no longer exists.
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
        // Trap takes the line of the error and the place to resume from f.pc, so it must be set
        // before the instruction runs.
        f.pc = pc;
        switch (in.op) {
          case Op::Stmt:
            // RunCommonStmt leaves pc alone and is stepped here. ExecStmt gets pc by reference
            // because Resume can send it elsewhere.
            if (RunCommonStmt(*in.s, f)) ++pc;
            else ExecStmt(*in.s, pc);
            continue;
          case Op::Jump:
            // Only a backward jump can form a loop, so forward jumps skip the check.
            if (in.target <= pc) CheckCancel();
            pc = in.target;
            continue;
          case Op::JumpFalse:
          case Op::JumpTrue: {
            bool t;
            // TryB is the short way for conditions known to be Boolean; when it declines, the
            // condition is evaluated in full and reduced by Truth.
            if (in.e->num != Num::Boolean || !TryB(*in.e, t)) t = Truth(EvalQuick(*in.e));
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
            // The selector is evaluated once and kept in a slot, so each CaseTest of the block
            // compares against the same value.
            f.vals[in.s->slot] = Eval(*in.e);
            ++pc;
            continue;
          case Op::CaseTest:
            // A match falls through to the body of the Case; otherwise the jump leads past it.
            pc = CaseMatches(f.vals[in.s->slot], in.s->cases[in.caseIndex], in.s->textCompare) ? pc + 1 : in.target;
            continue;
          case Op::WithEnter:
            // The With object stays in its slot until WithLeave empties it, so its expression is
            // evaluated only once.
            f.vals[in.s->slot] = Eval(*in.e);
            ++pc;
            continue;
          case Op::WithLeave:
            f.vals[in.s->slot] = Value();
            ++pc;
            continue;
          case Op::Return:
            // Leaving from inside a handler counts as having dealt with the error. Err left by On
            // Error Resume Next is not cleared here and stays visible to the caller.
            if (f.inHandler) ClearErr();
            // Slot 0 holds the result of a Function or Property Get. It can be moved out because
            // the procedure is over.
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
      // Rethrown as a RuntimeError, so the calling procedures can trap it as error 7 too.
      throw err;
    }
  }
}

// Records a runtime error in Err and decides where the frame goes on: true with the next pc when
// an error handler of the frame takes it, false when it must travel to the caller.
bool Interp::Trap(Frame& f, RuntimeError& err, int& pc) {
  const Proc& p = *f.proc;
  // A line of 0 means that no frame has claimed the error yet. Frames further out find it set and
  // keep the innermost line and procedure.
  if (err.line == 0) {
    err.line = p.code[f.pc].line;
    err.procedure = p.name;
  }
  if (err.description.empty()) err.description = ErrorText(err.number);
  if (err.source.empty()) err.source = ModuleName(p);
  // Err belongs to the interpreter, not to the frame, and is filled in even when this frame
  // doesn't take the error.
  errNumber = err.number;
  errDescription = err.description;
  errSource = err.source;
  errLine = err.line;
  // Mode 1 goes on with the next instruction, not the next source statement. After an error in the
  // condition of a JumpFalse, that is the first instruction of the branch not jumped over.
  if (f.errMode == 1 && !f.inHandler) {
    pc = f.pc + 1;
    return true;
  }
  // The failing instruction is remembered for Resume. While inHandler is set neither mode traps,
  // so an error inside the handler goes to the caller instead of looping back into it.
  if (f.errMode == 2 && !f.inHandler) {
    f.inHandler = true;
    f.resumePc = f.pc;
    pc = f.handler;
    return true;
  }
  return false;
}

// The sign of the step picks the direction: upward the counter must be at most end, downward at
// least end. A zero step counts as upward, and a Null comparison raises error 94.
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

// Tries the tests of one Case in order and stops at the first hit, so later expressions are not
// evaluated. With textCompare both sides are put in lower case first. A comparison that gives Null
// never matches.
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
      // Both ends belong to the range and both are evaluated first. Case 5 To 1 matches no number,
      // as none is at least 5 and at most 1.
      Value lo = Eval(*cc.a), hi = Eval(*cc.b);
      int a = Compare(sel, lo, isNull);
      if (isNull) continue;
      int b = Compare(sel, hi, isNull);
      if (isNull) continue;
      if (a >= 0 && b <= 0) return true;
    } else {
      Value v = Eval(*cc.a);
      // The Case Is form, with the operator taken from the clause.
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
  // Comes before any write, so a refused assignment leaves the target as it was.
  CheckNotLocked(dst);
  if (isArrayVar) {
    if (!v.IsArray()) Raise(13);
    // Arrays are assigned by value. Sharing the data would make later changes to one variable show
    // up in the other.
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

// Handles plain assignment and, with isSet, Set. The value is evaluated before the target is
// looked up, because evaluating it may run code that resizes the array the target pointer would
// lead into.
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
        CheckNotLocked(*d);
        *d = std::move(v);
      } else {
        // Without Set, an Object variable can't take a value: error 91 if it holds Nothing,
        // otherwise 438.
        if (t.staticType == VType::Object) Raise(d->IsNothing() ? 91 : 438);
        Store(*d, std::move(v), t.staticType, t.isArrayVar);
      }
      return;
    }
    case EK::Index: {
      ArrayData* arr = nullptr;
      Value* d = IndexRef(t, &arr);
      // IndexRef fills arr only for an element of an array; without one the target is treated as a
      // Variant.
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
      // Something other than a variable gives error 5, and a variable that holds no array gives
      // 13.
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

// Numbers get a blank in place of a plus sign and one blank after them, so 5 prints as " 5 " and
// -5 as "-5 ".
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
  // Starts with the text left by an earlier Print that ended in a separator.
  std::string line = std::move(pendingPrint_);
  pendingPrint_.clear();
  bool newline = true;
  for (std::size_t i = 0; i < s.items.size(); ++i) {
    if (s.items[i]) line += PrintText(Eval(*s.items[i]));
    int sep = s.printSeps[i];
    if (sep == 2) {
      // Next print zone of 14 columns.
      std::size_t col = 0;
      // Counts characters, not bytes, by skipping UTF-8 continuation bytes.
      for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) ++col;
      // From column 5 this adds 9 blanks to reach 14; from exactly 14 it adds a full zone of 14.
      line.append(14 - col % 14, ' ');
    }
    // Only the last separator counts: when the list ends in one, the line stays open for the next
    // Print.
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
      // A locked array is in use elsewhere, so replacing it raises error 10.
      if (dst->RawArray()->locks > 0) Raise(10);
      // A Variant that already holds an array keeps its element type under Preserve; otherwise the
      // type comes from the ReDim itself.
      if (!var.isArrayVar) et = s.preserve ? dst->RawArray()->elementType : d.type;
    }
    // The new array is built before the old one is touched, so a failure here loses nothing.
    Ref<ArrayData> na = BuildArray(*this, d.bounds, et, optionBase);
    if (s.preserve && dst->IsArray() && !dst->RawArray()->dims.empty()) {
      ArrayData* old = dst->RawArray();
      // Preserve lets only the upper bound of the last dimension change. Everything else must
      // match, or the flat move below would put elements at other indexes.
      if (old->dims.size() != na->dims.size()) Raise(9);
      for (std::size_t k = 0; k + 1 < old->dims.size(); ++k)
        if (old->dims[k].lower != na->dims[k].lower || old->dims[k].count != na->dims[k].count) Raise(9);
      if (old->dims.back().lower != na->dims.back().lower) Raise(9);
      // Going from 2 by 3 to 2 by 5 moves 6 elements and leaves 4 as BuildArray made them; going
      // to 2 by 2 keeps the first 4.
      std::size_t keep = std::min(old->items.size(), na->items.size());
      for (std::size_t k = 0; k < keep; ++k) na->items[k] = std::move(old->items[k]);
    }
    *dst = Value::Arr(na);
  }
}

// Runs the statements that RunCommonStmt turns down. Each case that breaks falls to the ++pc at
// the end; the Resume forms set pc and return, so that it isn't advanced twice.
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
        // The declaration is looked up because only it tells a fixed array from a dynamic one.
        const VarDecl* decl = nullptr;
        if (it->kind == EK::Local) decl = frame_->proc->locals[it->slot].decl;
        else if (it->kind == EK::Field) decl = program->modules[frame_->proc->module]->fields[it->slot].decl;
        else decl = program->globals[it->slot].decl;
        // A fixed array keeps its bounds and has its elements reset. A dynamic one becomes an
        // array without dimensions, and a Variant becomes Empty.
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
      // The replacement never lengthens the text. With "abcde", start 3 and "WXYZ", n drops from 4
      // to 3 and the result is "abWXY".
      if (n > total - (start - 1)) n = total - (start - 1);
      // Start and n count characters, while replace works on bytes, so both ends are converted in
      // the text and in the replacement.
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
      // The slot holds the instruction index of the handler, which Trap copies into pc.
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
      // Resume is valid only while a handler is active. Clearing inHandler lets the frame trap
      // errors again.
      if (!frame_->inHandler) Raise(20);
      frame_->inHandler = false;
      ClearErr();
      // Resume repeats the failing instruction, Resume Next takes the one after it, and Resume
      // with a label goes to the index in the slot.
      pc = s.kind == SK::Resume ? frame_->resumePc : s.kind == SK::ResumeNext ? frame_->resumePc + 1 : s.slot;
      return;
    }
    case SK::End:
      // Leaves by an exception of its own; the Restore of each RunTree on the way still puts
      // frame_ and depth_ back.
      throw EndRequest{};
    default:
      Raise(5, "Error interno: instrucción inesperada");
  }
  ++pc;
}

}  // namespace orv::vba::detail
