// Resolving expressions: names, members, indexes, calls and their arguments, operators' types.
#include "vba/compile_impl.h"

namespace orv::vba::detail {

namespace {

// Works out the declared type of an operator's result from the operands' static types. Comparisons
// give Boolean and Concat gives String whatever the operands are. Otherwise one Variant operand
// makes the result Variant.
VType ResultTypeOf(BinOp op, VType a, VType b) {
  switch (op) {
    case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge:
    case BinOp::Like: case BinOp::Is:
      return VType::Boolean;
    case BinOp::Concat: return VType::String;
    default: break;
  }
  if (a == VType::Variant || b == VType::Variant) return VType::Variant;
  // Ranks order types by how far they win in mixed arithmetic. Types sharing a rank are treated
  // alike, and 9 marks a type with no arithmetic rule here, which turns the result into Variant.
  auto rank = [](VType t) {
    switch (t) {
      case VType::Byte: return 1;
      case VType::Boolean: case VType::Integer: return 2;
      case VType::Long: return 3;
      case VType::Single: return 4;
      case VType::Double: case VType::String: return 5;
      case VType::Currency: return 6;
      case VType::Date: return 7;
      default: return 9;
    }
  };
  if (rank(a) == 9 || rank(b) == 9) return VType::Variant;
  if (op == BinOp::Div || op == BinOp::Pow) return VType::Double;
  // Integer division and Mod stay Integer only when both sides rank 2 or lower. Byte Mod Byte
  // gives Integer, while Double Mod Integer gives Long.
  if (op == BinOp::IntDiv || op == BinOp::Mod) return rank(a) <= 2 && rank(b) <= 2 ? VType::Integer : VType::Long;
  if (op == BinOp::And || op == BinOp::Or || op == BinOp::Xor || op == BinOp::Eqv || op == BinOp::Imp) {
    if (a == VType::Boolean && b == VType::Boolean) return VType::Boolean;
    return rank(a) <= 2 && rank(b) <= 2 ? VType::Integer : VType::Long;
  }
  // The higher rank wins and a tie takes the left operand. Integer + Long gives Long and Long +
  // Single gives Single.
  VType r = rank(a) >= rank(b) ? a : b;
  // Boolean and String only say how the operand was stored, so they are replaced by a numeric
  // type: True + True is Integer, and "2" * 3 picks String by rank 5 over 2, then becomes Double.
  if (r == VType::Boolean) r = VType::Integer;
  if (r == VType::String) r = VType::Double;
  // A Date survives only addition and subtraction; Date * Integer becomes Double.
  if (r == VType::Date && op != BinOp::Add && op != BinOp::Sub) r = VType::Double;
  return r;
}

bool IsNumber(Num n) { return n == Num::Integer || n == Num::Long || n == Num::Double; }

// The exact type of an operator's result over typed operands, when the typed evaluation gives
// what the general one gives (Integer results stay on the general path).
Num TypedBinary(BinOp op, Num a, Num b) {
  // Num::None means no exact type is claimed. Integer + Long yields Long, but Integer + Integer
  // yields None, and a Boolean operand in arithmetic yields None because IsNumber excludes it.
  switch (op) {
    case BinOp::Add: case BinOp::Sub: case BinOp::Mul:
      if (!IsNumber(a) || !IsNumber(b)) return Num::None;
      if (a == Num::Double || b == Num::Double) return Num::Double;
      return a == Num::Long || b == Num::Long ? Num::Long : Num::None;
    case BinOp::Div: return IsNumber(a) && IsNumber(b) ? Num::Double : Num::None;
    case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge:
      return IsNumber(a) && IsNumber(b) ? Num::Boolean : Num::None;
    case BinOp::And: case BinOp::Or:
      if (a == Num::Boolean && b == Num::Boolean) return Num::Boolean;
      return a == Num::Long && b == Num::Long ? Num::Long : Num::None;
    default: return Num::None;
  }
}

}  // namespace

// Finds a declared name by scope: the current module first, then the project, then the host, so an
// inner declaration hides an outer one. The key must already be lower case. Returns null when no
// scope has it.
const Entry* Compiler::LookupEntry(const std::string& k) const {
  auto it = moduleNames_[moduleIndex_].find(k);
  if (it != moduleNames_[moduleIndex_].end()) return &it->second;
  it = project_.find(k);
  if (it != project_.end()) return &it->second;
  it = hostNames_.find(k);
  if (it != hostNames_.end()) return &it->second;
  return nullptr;
}

// Resolves a bare name to a variable; false when it is not one.
bool Compiler::LookupVar(ExprP& e) {
  std::string k = LowerCase(e->name);
  // Locals are tried before any wider scope, so a local hides a module or project variable of the
  // same name. With no procedure context this step is skipped.
  if (pc_) {
    auto it = pc_->locals.find(k);
    if (it != pc_->locals.end()) {
      const LocalInfo& li = pc_->proc->locals[it->second];
      // A local with a staticGlobal index of zero or more lives in global storage, so it is
      // addressed as a Global although its name is visible only in this procedure.
      if (li.staticGlobal >= 0) {
        e->kind = EK::Global;
        e->slot = li.staticGlobal;
      } else {
        e->kind = EK::Local;
        e->slot = it->second;
      }
      e->staticType = li.type;
      e->isArrayVar = li.isArray;
      // The exact type is set for scalars only. For an array, staticType is the element type, and
      // setting num would make the whole array look like a number to TypedBinary.
      if (!li.isArray) e->num = NumOfType(li.type);
      if (li.type == VType::Object && !li.isArray) e->objShape = ShapeOf(li.typeName);
      return true;
    }
  }
  const Entry* en = LookupEntry(k);
  if (en && en->kind == Entry::Var && en->field) {
    // A field can be reached only from inside a procedure; in a constant expression it is
    // rejected.
    if (!pc_) Fail(e->line, CompileMessage::ConstantExpressionRequired);
    e->kind = EK::Field;
    e->slot = en->global;
    e->staticType = en->type;
    e->isArrayVar = en->isArray;
    if (!en->isArray) e->num = NumOfType(en->type);
    if (en->type == VType::Object && !en->isArray) e->objShape = ShapeOf(en->typeName);
    return true;
  }
  if (en && en->kind == Entry::Var) {
    e->kind = EK::Global;
    e->slot = en->global;
    e->staticType = en->type;
    e->isArrayVar = en->isArray;
    if (!en->isArray) e->num = NumOfType(en->type);
    if (en->type == VType::Object && !en->isArray) e->objShape = ShapeOf(en->typeName);
    return true;
  }
  return false;
}

// Resolves arguments in place. An argument with no expression is one left out between commas; it
// stays empty when allowMissing is set, so the caller must handle the null.
void Compiler::ResolveArgs(std::vector<Arg>& args, bool allowMissing) {
  for (Arg& a : args) {
    if (!a.expr) {
      if (!allowMissing) Fail(currentLine, CompileMessage::ExpectedExpression);
      continue;
    }
    Resolve(a.expr);
  }
}

// Turns a parsed node into a resolved one in place, children first, since a parent's type depends
// on theirs. The node may be replaced, so callers must not keep a pointer to the old one. Kinds
// not listed count as already resolved, which makes a second call on them harmless.
void Compiler::Resolve(ExprP& e, bool asTarget, bool asStatement) {
  switch (e->kind) {
    case EK::Literal:
      if (e->lit.type() != VType::Object) e->staticType = e->lit.type();
      e->num = NumOfType(e->lit.type());
      return;
    case EK::Paren:
      Resolve(e->a);
      e->staticType = e->a->staticType;
      Fold(e);
      // Fold may change the node's kind, so the operand is consulted only if this is still a
      // Paren.
      if (e->kind == EK::Paren) e->num = e->a->num;
      return;
    case EK::Unary:
      Resolve(e->a);
      e->staticType = e->a->staticType == VType::Boolean || e->notOp ? e->a->staticType : e->a->staticType;
      // A String operand's result type is not settled at compile time, so the expression is typed
      // Variant.
      if (e->staticType == VType::String) e->staticType = VType::Variant;
      Fold(e);
      if (e->kind == EK::Unary) {
        const Num a = e->a->num;
        // Not keeps an exact Boolean or Long, and the other unary operators keep an exact Long or
        // Double. Integer gets no exact type, as in TypedBinary.
        if (e->notOp ? (a == Num::Boolean || a == Num::Long) : (a == Num::Long || a == Num::Double)) e->num = a;
      }
      return;
    case EK::Binary:
      Resolve(e->a);
      Resolve(e->b);
      // Records that a static type is unknown on at least one side, because a Variant or Object
      // operand shows its real type only at run time.
      e->promote = e->a->staticType == VType::Variant || e->b->staticType == VType::Variant ||
                   e->a->staticType == VType::Object || e->b->staticType == VType::Object;
      e->staticType = ResultTypeOf(e->op, e->a->staticType, e->b->staticType);
      // The range test relies on BinOp declaring the comparison operators from Eq to Like
      // contiguously; inserting another operator between them would give it text comparison.
      e->textCompare = CompareText() && e->op >= BinOp::Eq && e->op <= BinOp::Like;
      if (e->op == BinOp::Is) {
        // Is compares object references, so an operand already known to be a non-object literal is
        // refused at compile time. Other operands pass this check.
        if (e->a->kind == EK::Literal && !e->a->lit.IsObject()) Fail(e->line, CompileMessage::TypeMismatch);
        if (e->b->kind == EK::Literal && !e->b->lit.IsObject()) Fail(e->line, CompileMessage::TypeMismatch);
      }
      Fold(e);
      // Under text comparison a comparison gets no exact type, even over numbers, so it stays on
      // the general path.
      if (e->kind == EK::Binary && !e->textCompare) e->num = TypedBinary(e->op, e->a->num, e->b->num);
      return;
    case EK::New: {
      // Only class modules of the project can be created with New. The slot then holds the
      // module's index in prog_.modules, so that order must stay fixed.
      for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
        if (prog_.modules[mi]->isClass && EqualsNoCase(prog_.modules[mi]->name, e->name)) {
          e->slot = int(mi);
          e->staticType = VType::Object;
          return;
        }
      }
      Fail(e->line, CompileMessage::NewOfHostClass);
    }
    case EK::Member:
      ResolveMember(e, asTarget, asStatement);
      return;
    case EK::DynIndex:
      Resolve(e->a);
      ResolveArgs(e->args, false);
      return;
    case EK::Name:
      ResolveName(e, asTarget);
      return;
    default:
      return;  // already resolved
  }
}

// Tries meanings in a fixed order: procedure constants, the function's own result, variables,
// declared constants and procedures, Err, Me, built-in functions, built-in constants, host
// constants, and last an implicit local. The order is what lets a user's declaration hide a
// built-in of the same name.
void Compiler::ResolveName(ExprP& e, bool asTarget) {
  std::string k = LowerCase(e->name);
  int line = e->line;
  bool hasArgs = e->hasParens || !e->args.empty();
  // Constants: procedure, module, project.
  if (pc_) {
    auto c = pc_->consts.find(k);
    if (c != pc_->consts.end()) {
      if (hasArgs || asTarget) Fail(line, asTarget ? CompileMessage::AssignmentToConstant : CompileMessage::ExpectedArray);
      SetLiteral(e, c->second);
      return;
    }
  }
  // Inside a function its own name means the result variable in local slot 0. With arguments and
  // not as a target it is a recursive call instead, so it falls through to the procedure branch.
  // As a target with arguments it indexes the result.
  if (IsOwnResult(k) && (!hasArgs || asTarget)) {
    e->kind = EK::Local;
    e->slot = 0;
    e->staticType = pc_->proc->returnType;
    e->isArrayVar = pc_->proc->returnsArray;
    if (hasArgs) ToIndex(e);
    return;
  }
  if (LookupVar(e)) {
    if (hasArgs) ToIndex(e);
    return;
  }
  // Built-ins are looked up without a trailing $, so Left$ and Left find the same entry. Declared
  // names keep the suffix in k.
  std::string kb = k;
  if (!kb.empty() && kb.back() == '$') kb.pop_back();
  const Entry* en = LookupEntry(k);
  if (en && en->kind == Entry::Const) {
    if (hasArgs || asTarget) Fail(line, CompileMessage::AssignmentToConstant);
    SetLiteral(e, en->constValue);
    return;
  }
  if (en && en->kind == Entry::Procs) {
    const Proc* p = en->callable;
    // An entry with no callable procedure cannot supply a value, so using it in an expression is
    // an error.
    if (!p) Fail(line, CompileMessage::InvalidUseOfProperty);
    if (p->kind == ProcKind::Sub) Fail(line, CompileMessage::ExpectedFunctionOrVariable);
    // Arguments must be resolved before BindCall, which reads each one's kind, static type and
    // array flag to choose how it is passed.
    ResolveArgs(e->args, true);
    BindCall(*e, *p, line);
    e->kind = EK::CallProc;
    e->proc = p;
    e->staticType = p->returnType;
    e->isArrayVar = p->returnsArray;
    return;
  }
  // Bare Err reads as the error number, using the same errProp 0 that ResolveMember gives
  // Err.Number.
  if (k == "err") {
    if (hasArgs) Fail(line, CompileMessage::ExpectedArray);
    e->kind = EK::ErrProp;
    e->errProp = 0;
    e->staticType = VType::Long;
    return;
  }
  if (k == "me") {
    if (!pc_ || !pc_->module->isClass || hasArgs || asTarget) Fail(line, CompileMessage::InvalidUseOfMe);
    e->kind = EK::Me;
    e->staticType = VType::Object;
    return;
  }
  if (const BuiltinInfo* bi = FindBuiltin(kb)) {
    if (bi->id == Bi::ErrRaise || bi->id == Bi::ErrClear) Fail(line, CompileMessage::SubOrFunctionNotDefined);
    ResolveArgs(e->args, true);
    int n = int(e->args.size());
    for (const Arg& a : e->args)
      if (!a.name.empty()) Fail(line, CompileMessage::NamedArgumentNotFound);
    // A negative maxArgs means there is no upper limit.
    if (n < bi->minArgs || (bi->maxArgs >= 0 && n > bi->maxArgs)) Fail(line, CompileMessage::WrongNumberOfArguments);
    // A gap between commas is accepted only past the required arguments, and never for Array or
    // Choose.
    for (int i = 0; i < n; ++i)
      if (!e->args[i].expr && (i < bi->minArgs || bi->id == Bi::Array || bi->id == Bi::Choose)) Fail(line, CompileMessage::ArgumentNotOptional);
    e->kind = EK::Builtin;
    e->builtin = int(bi->id);
    e->staticType = bi->result;
    e->textCompare = CompareText();
    if (bi->id == Bi::Abs && n == 1 && e->args[0].expr && e->args[0].expr->num == Num::Double) e->num = Num::Double;
    // Array carries the module's Option Base in slot; outside a procedure the base is 0.
    if (bi->id == Bi::Array) e->slot = pc_ ? pc_->module->optionBase : 0;
    if (!pc_ && !asTarget) Fail(line, CompileMessage::ConstantExpressionRequired);
    return;
  }
  Value cv;
  if (FindBuiltinConstant(k, cv)) {
    if (hasArgs || asTarget) Fail(line, CompileMessage::AssignmentToConstant);
    SetLiteral(e, cv);
    return;
  }
  auto hc = ctx_.constants.end();
  // Host constant names are compared without regard to case by a linear scan, as the map's keys
  // keep their own spelling. A match becomes a Long literal.
  for (auto it = ctx_.constants.begin(); it != ctx_.constants.end(); ++it)
    if (EqualsNoCase(it->first, e->name)) { hc = it; break; }
  if (hc != ctx_.constants.end()) {
    if (hasArgs || asTarget) Fail(line, CompileMessage::AssignmentToConstant);
    SetLiteral(e, Value::Lng(hc->second));
    return;
  }
  if (auto ex = ExcludedFeature(kb)) Fail(line, *ex);
  if (!pc_) Fail(line, CompileMessage::ConstantExpressionRequired);
  // A name with arguments is never declared implicitly: an unknown call is reported rather than
  // turned into a variable.
  if (hasArgs) Fail(line, CompileMessage::SubOrFunctionNotDefined);
  if (pc_->module->optionExplicit) Fail(line, CompileMessage::VariableNotDefined);
  // Implicit declaration as a Variant local.
  AddLocal(e->name, TypeFromSuffixName(e->name), false, line);
  // The local just added is now found, so this second lookup fills in the slot and type as for a
  // declared variable.
  LookupVar(e);
}

VType Compiler::TypeFromSuffixName(const std::string& n) { return TypeFromSuffix(n.empty() ? 0 : n.back()); }

// Rewrites a variable that was followed by arguments into an indexing node. It expects e to be
// resolved already, since it copies the kind, slot and type into a new base node. An array or
// Variant becomes Index, an Object becomes DynIndex, and other types fail.
void Compiler::ToIndex(ExprP& e) {
  if (!e->isArrayVar && e->staticType != VType::Variant) {
    if (e->staticType == VType::Object) {
      // obj(args): the default member of an object.
      auto base = std::make_unique<Expr>();
      base->kind = e->kind;
      base->slot = e->slot;
      base->line = e->line;
      base->staticType = e->staticType;
      auto d = std::make_unique<Expr>();
      d->kind = EK::DynIndex;
      d->line = e->line;
      d->args = std::move(e->args);
      d->hasParens = true;
      d->a = std::move(base);
      e = std::move(d);
      ResolveArgs(e->args, false);
      return;
    }
    Fail(e->line, CompileMessage::ExpectedArray);
  }
  auto base = std::make_unique<Expr>();
  base->kind = e->kind;
  base->slot = e->slot;
  base->line = e->line;
  base->staticType = e->staticType;
  base->isArrayVar = e->isArrayVar;
  base->name = e->name;
  // For an array of Long, a(2) has static type Long; indexing a Variant gives a Variant because
  // its content is unknown until run time.
  VType elemType = e->isArrayVar ? e->staticType : VType::Variant;
  e->a = std::move(base);
  e->kind = EK::Index;
  e->staticType = elemType;
  // The node now stands for one element, so the array flag moves to the base alone. Otherwise
  // BindCall would take a(2) for a whole array.
  e->isArrayVar = false;
  for (const Arg& a : e->args) {
    if (!a.name.empty()) Fail(e->line, CompileMessage::NamedArgumentNotFound);
    if (!a.expr) Fail(e->line, CompileMessage::ExpectedExpression);
  }
  if (e->args.empty()) Fail(e->line, CompileMessage::ExpectedExpression);
  ResolveArgs(e->args, false);
}

// Resolves base.name. Err members and module-qualified names are settled at compile time;
// everything else becomes a HostCall looked up at run time.
void Compiler::ResolveMember(ExprP& e, bool asTarget, bool asStatement) {
  int line = e->line;
  if (!e->a) {
    if (!pc_ || pc_->withSlots.empty()) Fail(line, CompileMessage::InvalidReference);
    auto w = std::make_unique<Expr>();
    w->kind = EK::WithObject;
    // A leading dot refers to the innermost With block, whose object is held in the slot on top of
    // the stack.
    w->slot = pc_->withSlots.back();
    w->line = line;
    w->staticType = VType::Object;
    w->objShape = pc_->withShapes.back();
    e->a = std::move(w);
  } else if (e->a->kind == EK::Name) {
    std::string base = LowerCase(e->a->name);
    // Any user declaration called Err, Debug or like a module hides the special meaning, and the
    // base is then resolved as an ordinary expression.
    bool shadowed = (pc_ && (pc_->locals.count(base) || pc_->consts.count(base))) || LookupEntry(base);
    if (base == "err" && !shadowed) {
      std::string m = LowerCase(e->name);
      if (m == "number" || m == "description" || m == "source") {
        if (!e->args.empty()) Fail(line, CompileMessage::WrongNumberOfArguments);
        e->kind = EK::ErrProp;
        e->errProp = m == "number" ? 0 : m == "description" ? 1 : 2;
        e->staticType = m == "number" ? VType::Long : VType::String;
        return;
      }
      if (m == "raise" || m == "clear") {
        if (asTarget) Fail(line, CompileMessage::InvalidUseOfProperty);
        ResolveArgs(e->args, true);
        e->kind = EK::Builtin;
        e->builtin = int(m == "raise" ? Bi::ErrRaise : Bi::ErrClear);
        if (m == "raise") {
          // Err.Raise Number, [Source], [Description]; named arguments allowed.
          std::vector<Arg> ordered(3);
          // Arguments are placed by meaning: 0 number, 1 source, 2 description. Err.Raise 5,
          // Description:="x" fills places 0 and 2 and leaves 1 empty. Only unnamed arguments
          // advance pos, so a fourth unnamed one reaches 3 and fails.
          int pos = 0;
          for (Arg& a : e->args) {
            int at = pos;
            if (!a.name.empty()) {
              std::string n = LowerCase(a.name);
              at = n == "number" ? 0 : n == "source" ? 1 : n == "description" ? 2 : -1;
              if (at < 0) Fail(line, CompileMessage::NamedArgumentNotFound);
            } else {
              ++pos;
            }
            if (at > 2) Fail(line, CompileMessage::WrongNumberOfArguments);
            ordered[at].expr = std::move(a.expr);
          }
          if (!ordered[0].expr) Fail(line, CompileMessage::ArgumentNotOptional);
          e->args = std::move(ordered);
        } else if (!e->args.empty()) {
          Fail(line, CompileMessage::WrongNumberOfArguments);
        }
        return;
      }
      Fail(line, CompileMessage::MemberNotFound);
    }
    if (base == "debug" && !shadowed) Fail(line, CompileMessage::MemberNotFound);
    // Module-qualified names: Module1.Name.
    if (!shadowed) {
      for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
        if (EqualsNoCase(prog_.modules[mi]->name, e->a->name) && !prog_.modules[mi]->isClass) {
          auto it = moduleNames_[mi].find(LowerCase(e->name));
          // Private names can be qualified only from within their own module; from elsewhere they
          // are reported as not found.
          if (it == moduleNames_[mi].end() || (int(mi) != moduleIndex_ && !it->second.isPublic)) Fail(line, CompileMessage::MemberNotFound);
          auto n = std::make_unique<Expr>();
          n->kind = EK::Name;
          n->line = line;
          n->name = e->name;
          n->args = std::move(e->args);
          n->hasParens = e->hasParens;
          int saved = moduleIndex_;
          // LookupEntry searches the module at moduleIndex_ first, so switching it makes the
          // member just found win over project and host names.
          moduleIndex_ = int(mi);
          ProcCtx* savedPc = pc_;
          // Resolve in that module's scope (no locals visible).
          ProcCtx tmp;
          if (pc_) {
            // The temporary context keeps the procedure but has no locals or constants, so a
            // caller's local with the same name cannot capture the member.
            tmp.proc = pc_->proc;
            tmp.module = prog_.modules[mi].get();
            pc_ = &tmp;
          }
          ExprP ne = std::move(n);
          Resolve(ne, asTarget);
          pc_ = savedPc;
          moduleIndex_ = saved;
          e = std::move(ne);
          return;
        }
      }
    }
    Resolve(e->a);
  } else {
    Resolve(e->a);
  }
  if (e->a->kind == EK::Literal && !e->a->lit.IsObject()) Fail(line, CompileMessage::InvalidQualifier);
  // Members need an object. A Variant is let through because it may hold one at run time.
  if (e->a->staticType != VType::Object && e->a->staticType != VType::Variant) Fail(line, CompileMessage::InvalidQualifier);
  // Arguments are split so that positional ones come first and named ones last. With nPositional
  // of 2 and one name, args[2] belongs to namedNames[0]. A positional gap is kept as an empty
  // argument, while a named argument must have a value.
  std::vector<Arg> positional, named;
  for (Arg& a : e->args) {
    if (a.expr) Resolve(a.expr);
    if (a.name.empty()) positional.push_back(std::move(a));
    else named.push_back(std::move(a));
  }
  e->nPositional = int(positional.size());
  e->namedNames.clear();
  for (Arg& a : named) {
    e->namedNames.push_back(a.name);
    if (!a.expr) Fail(line, CompileMessage::ExpectedExpression);
    positional.push_back(std::move(a));
  }
  e->args = std::move(positional);
  e->kind = EK::HostCall;
  // Each host call takes its own cache slot, so two call sites never share one.
  e->slot = prog_.cacheSlots++;
  e->staticType = VType::Variant;
  e->notOp = asStatement;  // a statement call asks for a method only
}

// Binds the arguments of a call to the procedure's parameters (positional, named, omitted,
// ParamArray) and decides how each is passed.
void Compiler::BindCall(Expr& e, const Proc& p, int line) {
  std::size_t np = p.params.size();
  // Only the last parameter can be a ParamArray; testing np first avoids calling back() on an
  // empty list.
  bool hasParamArray = np && p.params.back().paramArray;
  std::size_t fixed = hasParamArray ? np - 1 : np;
  // bind maps a parameter to an index in e.args, with -1 for omitted. passMode 0 passes a value, 1
  // a direct reference, and 2 a reference through a Variant parameter. Calling S(a, Optional b,
  // Optional c) as S 1, c:=3 gives bind 0, -1, 1.
  e.bind.assign(np, -1);
  e.passMode.assign(np, 0);
  e.paramArrayFrom = -1;
  std::size_t pos = 0;
  bool seenNamed = false;
  for (std::size_t i = 0; i < e.args.size(); ++i) {
    Arg& a = e.args[i];
    if (!a.name.empty()) {
      seenNamed = true;
      bool found = false;
      // The search stops at fixed, so a ParamArray cannot be given by name.
      for (std::size_t k = 0; k < fixed; ++k) {
        if (EqualsNoCase(p.params[k].name, a.name)) {
          if (e.bind[k] >= 0) Fail(line, CompileMessage::DuplicateNamedArgument);
          e.bind[k] = int(i);
          found = true;
        }
      }
      if (!found) Fail(line, CompileMessage::NamedArgumentNotFound);
      continue;
    }
    // Once a named argument appears, the rest must be named too, since position no longer says
    // which parameter is meant.
    if (seenNamed) Fail(line, CompileMessage::ExpectedNamedParameter);
    if (pos < fixed) {
      e.bind[pos++] = int(i);
    } else if (hasParamArray) {
      // Remembers the first surplus argument; the ParamArray takes everything from there on. With
      // two fixed parameters and five arguments it is 2. It stays -1 when there are none.
      if (e.paramArrayFrom < 0) e.paramArrayFrom = int(i);
      if (!a.expr) Fail(line, CompileMessage::ArgumentNotOptional);
      ++pos;
    } else {
      Fail(line, CompileMessage::WrongNumberOfArguments);
    }
  }
  // Passing modes are chosen in a second pass, because a named argument can fill an earlier
  // parameter only after the whole list is read.
  for (std::size_t k = 0; k < fixed; ++k) {
    const Param& prm = p.params[k];
    int ai = e.bind[k];
    // An empty place, as in f 1, , 3, counts as omitted, so it is allowed only for an optional
    // parameter.
    if (ai >= 0 && !e.args[ai].expr) {
      e.bind[k] = -1;
      ai = -1;
    }
    if (ai < 0) {
      if (!prm.optional) Fail(line, CompileMessage::ArgumentNotOptional);
      continue;
    }
    const Arg& a = e.args[ai];
    const Expr& x = *a.expr;
    // An array parameter is always passed by reference, so it needs a variable: either an array or
    // a Variant that may hold one. Extra parentheses turn the argument into a value and are
    // refused.
    if (prm.isArray) {
      if (!IsVariable(x.kind) || (!x.isArrayVar && x.staticType != VType::Variant) || a.byValParens)
        Fail(line, CompileMessage::TypeMismatchArrayExpected);
      // The callee works on the caller's own storage, so element types must match exactly unless
      // the parameter's type is Variant.
      if (x.isArrayVar && x.staticType != prm.type && prm.type != VType::Variant) Fail(line, CompileMessage::TypeMismatchArrayExpected);
      e.passMode[k] = 1;
      continue;
    }
    // Mode 0 is kept for ByVal parameters and for arguments the caller wrapped in parentheses, so
    // no type match is demanded here.
    if (prm.byVal || a.byValParens) continue;
    // By reference, a variable must have the parameter's exact type: a Long variable fits a Long
    // parameter in mode 1 and a Variant one in mode 2, but fails for Double. Expressions that are
    // neither variables nor elements keep mode 0, as there is nothing to write back to.
    if (IsVariable(x.kind)) {
      if (x.isArrayVar) {
        if (prm.type != VType::Variant) Fail(line, CompileMessage::ByRefTypeMismatch);
        e.passMode[k] = 2;
      } else if (x.staticType == prm.type) {
        e.passMode[k] = 1;
      } else if (prm.type == VType::Variant) {
        e.passMode[k] = 2;
      } else {
        Fail(line, CompileMessage::ByRefTypeMismatch);
      }
    } else if (x.kind == EK::Index) {
      // An element as a variable of its declared type: by reference to a parameter of that
      // type, copied in and out (its array locked meanwhile) for a Variant parameter.
      if (x.staticType == prm.type) e.passMode[k] = 1;
      else if (prm.type == VType::Variant) e.passMode[k] = 2;
      else Fail(line, CompileMessage::ByRefTypeMismatch);
    }
  }
}

}  // namespace orv::vba::detail
