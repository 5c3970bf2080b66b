// The bytecode compiler: each instruction of a procedure's flattened code becomes a run of
// register instructions (bytecode.h says what runs where and why it gives the same results).
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <unordered_map>

#include "vba/builtins.h"
#include "vba/bytecode.h"
#include "vba/compile_impl.h"

namespace orv::vba::detail {

namespace {

// Whether evaluating `e` may run user code or a host member, and so change a variable that an
// operand evaluated before it refers to.
bool MayChangeVariables(const Expr* e) {
  if (!e) return false;
  switch (e->kind) {
    case EK::CallProc: case EK::HostCall: case EK::New: case EK::DynIndex: return true;
    default: break;
  }
  if (MayChangeVariables(e->a.get()) || MayChangeVariables(e->b.get())) return true;
  for (const Arg& a : e->args)
    if (MayChangeVariables(a.expr.get())) return true;
  return false;
}

// Calls `f` on `e` and every expression below it.
template <class F>
void Walk(const Expr* e, const F& f) {
  if (!e) return;
  f(*e);
  Walk(e->a.get(), f);
  Walk(e->b.get(), f);
  for (const Arg& a : e->args) Walk(a.expr.get(), f);
}
// The same for every expression a statement holds (not those of the statements in its body).
template <class F>
void WalkStmt(const Stmt& s, const F& f) {
  for (const Expr* e : {s.target.get(), s.value.get(), s.a.get(), s.b.get(), s.c.get()}) Walk(e, f);
  for (const ExprP& x : s.items) Walk(x.get(), f);
  for (const VarDecl& d : s.decls)
    for (const auto& b : d.bounds) {
      Walk(b.first.get(), f);
      Walk(b.second.get(), f);
    }
  for (const CaseBlock& cb : s.cases)
    for (const CaseClause& cc : cb.tests) {
      Walk(cc.a.get(), f);
      Walk(cc.b.get(), f);
    }
}

// The register kind of an exact type.
Num RegKind(Num n) { return n == Num::Integer ? Num::Long : n; }

// The variables whose Value slot may hold a value of another type than the one they declare: the
// variable of a For Each (an object goes in as it is) and the target of a Mid statement (the
// text goes back as a String). Typed code never reads them raw.
struct Foreign {
  std::vector<bool> globals;
  std::map<int, std::vector<bool>> fields;  // by class module
  std::map<const Proc*, std::vector<bool>> locals;

  explicit Foreign(const ProgramData& prog) {
    for (const auto& m : prog.modules)
      for (const auto& p : m->procs)
        for (const Instr& in : p->code) {
          const Stmt* s = in.s;
          if (!s) continue;
          if (in.op == Op::ForEachInit) Mark(*p, s->target.get());
          else if (in.op == Op::Stmt && s->kind == SK::MidAssign && s->target && !s->target->args.empty())
            Mark(*p, s->target->args[0].expr.get());
        }
  }
  static bool In(const std::vector<bool>& v, int slot) { return slot >= 0 && slot < int(v.size()) && v[slot]; }
  bool Global(int slot) const { return In(globals, slot); }
  bool Field(int module, int slot) const {
    auto it = fields.find(module);
    return it != fields.end() && In(it->second, slot);
  }
  bool Local(const Proc& p, int slot) const {
    auto it = locals.find(&p);
    return it != locals.end() && In(it->second, slot);
  }

 private:
  static void Set(std::vector<bool>& v, int slot) {
    if (slot < 0) return;
    if (int(v.size()) <= slot) v.resize(slot + 1, false);
    v[slot] = true;
  }
  void Mark(const Proc& p, const Expr* e) {
    if (!e) return;
    if (e->kind == EK::Local) Set(locals[&p], e->slot);
    else if (e->kind == EK::Global) Set(globals, e->slot);
    else if (e->kind == EK::Field) Set(fields[p.module], e->slot);
  }
};

class BcCompiler {
 public:
  BcCompiler(ProgramData& prog, Proc& p, bool typed, const Foreign& foreign)
      : prog_(prog), p_(p), typed_(typed), foreign_(foreign) {}

  std::shared_ptr<BcProc> Build() {
    const std::size_t nLocals = p_.locals.size();
    pinned_.assign(nLocals, false);
    untrusted_.assign(nLocals, false);
    for (std::size_t k = 0; k < p_.params.size(); ++k) {
      const int slot = FirstParam() + int(k);
      if (!p_.params[k].byVal) untrusted_[slot] = true;  // may alias an element of another type
    }
    for (std::size_t i = 0; i < nLocals; ++i)
      if (foreign_.Local(p_, int(i))) untrusted_[i] = true;
    // The raw constants first: they take the first registers.
    const auto collect = [this](const Expr& e) { CollectConsts(e); };
    for (const Instr& in : p_.code) {
      Walk(in.e, collect);
      if (in.s) WalkStmt(*in.s, collect);
    }
    constsFrozen_ = true;
    // Register locals are the typed scalars whose slot nobody needs; a local found to need its
    // slot gives its register up, and the procedure is compiled again until none does.
    std::shared_ptr<BcProc> bc;
    for (;;) {
      regOf_.assign(nLocals, -1);
      int next = int(constRegs_.size());
      for (std::size_t i = 0; i < nLocals; ++i)
        if (Candidate(int(i)) && !pinned_[i]) regOf_[i] = next++;
      localRegs_ = next;
      bc = std::make_shared<BcProc>();
      Emit(*bc);
      if (failed_) return nullptr;
      bool conflict = false;
      for (std::size_t i = 0; i < nLocals; ++i) conflict = conflict || (regOf_[i] >= 0 && pinned_[i]);
      if (!conflict) break;
    }
    bc->nRegs = nextReg_;
    bc->regInit = constRegs_;
    bc->nConsts = int(constRegs_.size());
    bc->nRegLocals = localRegs_ - bc->nConsts;
    bc->regInit.resize(std::size_t(localRegs_), Reg{.d = 0});
    for (std::size_t i = 0; i < nLocals; ++i) {
      if (regOf_[i] < 0) continue;
      const int paramIndex = int(i) - FirstParam();
      if (paramIndex >= 0 && paramIndex < int(p_.params.size()))
        bc->regParams.push_back({regOf_[i], int(i), p_.locals[i].type});
    }
    for (std::size_t k = 0; k < p_.params.size(); ++k) {
      const Param& prm = p_.params[k];
      if (prm.byVal && !prm.isArray && !prm.paramArray &&
          (prm.type == VType::Long || prm.type == VType::Double || prm.type == VType::Boolean))
        bc->checks.emplace_back(FirstParam() + int(k), prm.type);
    }
    const int firstLocal = FirstParam() + int(p_.params.size());
    for (int i = firstLocal; i < int(nLocals); ++i) {
      const LocalInfo& li = p_.locals[i];
      if (li.staticGlobal >= 0) bc->initPlan.emplace_back(i, BcProc::kStatic);
      else if (li.isArray) bc->initPlan.emplace_back(i, BcProc::kArray);
      else if (regOf_[i] >= 0) continue;  // lives in its register
      else if (li.type == VType::Double) bc->initPlan.emplace_back(i, BcProc::kZeroDouble);
      else if (li.type == VType::Long) bc->initPlan.emplace_back(i, BcProc::kZeroLong);
      else if (li.type != VType::Variant) bc->initPlan.emplace_back(i, BcProc::kDefault);
    }
    // The temporaries become hidden locals of the frame.
    bc->firstTemp = int(nLocals);
    for (int t = 0; t < nTemps_; ++t) {
      p_.locals.push_back(LocalInfo());
      bc->temps.push_back(int(nLocals) + t);
    }
    prog_.maxFrame = std::max<int>(prog_.maxFrame, int(p_.locals.size()));
    return bc;
  }

 private:
  int FirstParam() const { return p_.kind == ProcKind::Function || p_.kind == ProcKind::PropertyGet ? 1 : 0; }

  bool Candidate(int i) const {
    if (!typed_) return false;
    const LocalInfo& li = p_.locals[i];
    if (li.isArray || li.staticGlobal >= 0 || li.isConst || li.name.empty() || untrusted_[i]) return false;
    if (i < FirstParam()) return false;  // the function's result
    return li.type == VType::Long || li.type == VType::Double || li.type == VType::Boolean;
  }

  void CollectConsts(const Expr& e) {
    if (e.kind == EK::Literal &&
        (e.num == Num::Long || e.num == Num::Integer || e.num == Num::Double || e.num == Num::Boolean)) {
      ConstReg(LiteralReg(e));
      // A whole number may meet a Double operand (s / 14): its Double too, so that no
      // conversion runs.
      if (RegKind(e.num) == Num::Long) ConstReg(Reg{.d = double(LiteralReg(e).l)});
    }
  }
  static Reg LiteralReg(const Expr& e) {
    Reg v{};
    switch (RegKind(e.num)) {
      case Num::Double: v.d = e.lit.RawDouble(); break;
      case Num::Boolean: v.l = e.lit.RawInt() != 0 ? 1 : 0; break;
      default: v.l = e.lit.type() == VType::Integer ? e.lit.RawInt() : e.lit.RawLong(); break;
    }
    return v;
  }

  // ---- emission ----

  void Emit(BcProc& out) {
    bc_ = &out;
    nextReg_ = localRegs_;
    freeRegs_.clear();
    freeTemps_.clear();
    nTemps_ = 0;
    forSites_.clear();
    patches_.clear();
    out.start.assign(p_.code.size() + 1, 0);
    for (std::size_t i = 0; i < p_.code.size(); ++i) {
      tpc_ = int(i);
      out.start[i] = int(out.code.size());
      CompileInstr(p_.code[i]);
      freeRegs_.clear();  // temporaries never live across instructions
      freeTemps_.clear();
      for (int t = 0; t < nTemps_; ++t) freeTemps_.push_back(t);
    }
    out.start[p_.code.size()] = int(out.code.size());
    for (int at : patches_) out.code[at].a = out.start[out.code[at].a];
  }

  Ins& Put(Bc op, std::int32_t a = 0, std::int32_t b = 0, std::int32_t c = 0, const void* p = nullptr, int sub = 0) {
    Ins in;
    in.op = op;
    in.sub = std::uint8_t(sub);
    in.a = a;
    in.b = b;
    in.c = c;
    in.tpc = tpc_;
    in.p = p;
    bc_->code.push_back(in);
    return bc_->code.back();
  }
  // A jump to the run of tree instruction `target`.
  void PutJump(Bc op, int target, std::int32_t b = 0, std::int32_t c = 0, const void* p = nullptr, int sub = 0) {
    Put(op, target, b, c, p, sub);
    patches_.push_back(int(bc_->code.size() - 1));
  }

  int NewReg() {
    if (!freeRegs_.empty()) {
      int r = freeRegs_.back();
      freeRegs_.pop_back();
      return r;
    }
    return nextReg_++;
  }
  int PermanentReg() { return nextReg_++; }
  bool IsTempReg(int r) const { return r >= localRegs_; }
  void FreeReg(int r) {
    if (IsTempReg(r)) freeRegs_.push_back(r);
  }

  int NewTemp() {
    int t;
    if (!freeTemps_.empty()) {
      t = freeTemps_.front();
      freeTemps_.erase(freeTemps_.begin());
    } else {
      t = nTemps_++;
    }
    return int(p_.locals.size()) + t;
  }
  bool IsTempSlot(int slot) const { return slot >= int(p_.locals.size()); }

  int ConstReg(Reg v) {
    for (std::size_t i = 0; i < constRegs_.size(); ++i)
      if (std::memcmp(&constRegs_[i], &v, sizeof v) == 0) return int(i);
    if (constsFrozen_) {  // every literal was collected first: not reached
      failed_ = true;
      return 0;
    }
    constRegs_.push_back(v);
    return int(constRegs_.size() - 1);
  }

  std::int32_t ConstVal(const Value& v) {
    for (std::size_t i = 0; i < bc_->consts.size(); ++i) {
      const Value& c = bc_->consts[i];
      if (c.type() == v.type() && c.type() != VType::String && c.type() != VType::Object && c.type() != VType::Array &&
          std::memcmp(&c, &v, sizeof v) == 0)
        return MakeOp(VK::Const, int(i));
    }
    bc_->consts.push_back(v);
    return MakeOp(VK::Const, int(bc_->consts.size() - 1));
  }

  // The locals an expression or statement left to the tree interpreter reads keep their slots.
  void PinLocal(const Expr& x) {
    if (x.kind == EK::Local && x.slot >= 0 && x.slot < int(pinned_.size())) pinned_[x.slot] = true;
  }
  void Pin(const Expr* e) {
    Walk(e, [this](const Expr& x) { PinLocal(x); });
  }
  void PinStmt(const Stmt& s) {
    WalkStmt(s, [this](const Expr& x) { PinLocal(x); });
  }

  // ---- operands ----

  // A compiled expression: a raw register of kind `num`, or a Value operand (a temporary the
  // consumer releases, or a variable or constant read in place).
  struct Opnd {
    Num num = Num::None;  // Long, Double, Boolean: register `v`; None: Value operand `v`
    std::int32_t v = 0;
    bool IsReg() const { return num != Num::None; }
  };

  std::int32_t AsValueOp(const Opnd& o) const {
    switch (o.num) {
      case Num::Long: return MakeOp(VK::RegL, o.v);
      case Num::Double: return MakeOp(VK::RegD, o.v);
      case Num::Boolean: return MakeOp(VK::RegB, o.v);
      default: return o.v;
    }
  }
  // Whether a Value operand reads a variable in place (so must be copied when later operands
  // may change it).
  bool InPlaceVariable(const Opnd& o) const {
    if (o.IsReg()) return false;
    switch (KindOf(o.v)) {
      case VK::Slot: return !IsTempSlot(IndexOf(o.v));
      case VK::Global: case VK::Field: return true;
      default: return false;
    }
  }
  Opnd Materialize(const Opnd& o) {
    if (!InPlaceVariable(o)) return o;
    int t = NewTemp();
    Put(Bc::MovV, t, o.v);
    return Opnd{Num::None, MakeOp(VK::Slot, t)};
  }
  void Release(const Opnd& o) {
    if (o.IsReg()) {
      FreeReg(o.v);
    } else if (KindOf(o.v) == VK::Slot && IsTempSlot(IndexOf(o.v))) {
      freeTemps_.push_back(IndexOf(o.v) - int(p_.locals.size()));
    }
  }
  void Release(std::int32_t op) {
    switch (KindOf(op)) {
      case VK::RegL: case VK::RegD: case VK::RegB: FreeReg(IndexOf(op)); break;
      case VK::Slot:
        if (IsTempSlot(IndexOf(op))) freeTemps_.push_back(IndexOf(op) - int(p_.locals.size()));
        break;
      default: break;
    }
  }

  // Compiles a list of expressions in order, copying a variable read in place when a later one
  // may change it (the tree interpreter copies each value as it goes).
  std::vector<Opnd> CompileList(const std::vector<const Expr*>& xs) {
    std::vector<Opnd> out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
      Opnd o = xs[i] ? CompileV(*xs[i]) : Opnd{Num::None, ConstVal(Value::Missing())};
      bool later = false;
      for (std::size_t j = i + 1; j < xs.size() && !later; ++j) later = MayChangeVariables(xs[j]);
      if (later) o = Materialize(o);
      out.push_back(o);
    }
    return out;
  }

  // ---- typed expressions ----

  bool Trusted(const Expr& e) const {
    switch (e.kind) {
      case EK::Literal: return true;
      case EK::Local: return e.slot >= 0 && e.slot < int(untrusted_.size()) && !untrusted_[e.slot];
      case EK::Global: return !foreign_.Global(e.slot);
      case EK::Field: return !foreign_.Field(p_.module, e.slot);
      case EK::Paren: case EK::Unary: return Trusted(*e.a);
      case EK::Binary: return Trusted(*e.a) && Trusted(*e.b);
      case EK::Builtin: return e.args.size() == 1 && e.args[0].expr && Trusted(*e.args[0].expr);
      default: return false;
    }
  }
  bool TypedOK(const Expr& e) const {
    if (!typed_) return false;
    if (e.num != Num::Long && e.num != Num::Double && e.num != Num::Boolean) return false;
    return Trusted(e);
  }
  // A typed operand (an exact expression, or an Integer leaf) as a register of `want` (Long,
  // Double or Boolean); a whole number widens to Double.
  int CompileTyped(const Expr& e, Num want) {
    Num have = RegKind(e.num);
    int r = CompileTypedAs(e);
    if (have == want) return r;
    if (e.kind == EK::Literal && have == Num::Long && want == Num::Double)
      return ConstReg(Reg{.d = double(LiteralReg(e).l)});  // collected with the literal
    // Long to Double
    int d = NewReg();
    Put(Bc::L2D, d, r);
    FreeReg(r);
    return d;
  }
  // The register holding `e` in its own kind (Integer as Long).
  int CompileTypedAs(const Expr& e) {
    const Num k = RegKind(e.num);
    switch (e.kind) {
      case EK::Literal: return ConstReg(LiteralReg(e));
      case EK::Local:
        if (regOf_[e.slot] >= 0) return regOf_[e.slot];
        [[fallthrough]];
      case EK::Global:
      case EK::Field: {
        int r = NewReg();
        std::int32_t var = VarOp(e);
        Bc op = e.num == Num::Integer ? Bc::LdI : k == Num::Long ? Bc::LdL : k == Num::Double ? Bc::LdD : Bc::LdB;
        Put(op, r, var);
        return r;
      }
      case EK::Paren: return CompileTypedAs(*e.a);
      case EK::Unary: {
        int a = CompileTyped(*e.a, k);
        int r = NewReg();
        Bc op = e.notOp ? (k == Num::Boolean ? Bc::NotB : Bc::NotL) : (k == Num::Double ? Bc::NegD : Bc::NegL);
        Put(op, r, a, 0, &e);
        FreeReg(a);
        return r;
      }
      case EK::Builtin: {  // Abs of a Double
        int a = CompileTyped(*e.args[0].expr, Num::Double);
        int r = NewReg();
        Put(Bc::AbsD, r, a, 0, &e);
        FreeReg(a);
        return r;
      }
      case EK::Binary: {
        Num operands = k;
        Bc op = Bc::AddL;
        switch (e.op) {
          case BinOp::Add: op = k == Num::Double ? Bc::AddD : Bc::AddL; break;
          case BinOp::Sub: op = k == Num::Double ? Bc::SubD : Bc::SubL; break;
          case BinOp::Mul: op = k == Num::Double ? Bc::MulD : Bc::MulL; break;
          case BinOp::Div: op = Bc::DivD; operands = Num::Double; break;
          case BinOp::And: op = k == Num::Boolean ? Bc::AndB : Bc::AndL; break;
          case BinOp::Or: op = k == Num::Boolean ? Bc::OrB : Bc::OrL; break;
          default:  // comparisons
            operands = e.a->num != Num::Double && e.b->num != Num::Double ? Num::Long : Num::Double;
            op = operands == Num::Long ? Bc::CmpL : Bc::CmpD;
            break;
        }
        int a = CompileTyped(*e.a, operands);
        int b = CompileTyped(*e.b, operands);
        FreeReg(a);
        FreeReg(b);
        int r = NewReg();
        Put(op, r, a, b, &e, int(e.op));
        return r;
      }
      default: return ConstReg(Reg{});  // not reached: TypedOK admits only the kinds above
    }
  }

  // ---- Value expressions ----

  std::int32_t VarOp(const Expr& e) const {
    switch (e.kind) {
      case EK::Local: return MakeOp(VK::Slot, e.slot);
      case EK::Global: return MakeOp(VK::Global, e.slot);
      case EK::Field: return MakeOp(VK::Field, e.slot);
      case EK::WithObject: return MakeOp(VK::Slot, e.slot);
      default: return kNoOp;
    }
  }

  Opnd TempResult() { return Opnd{Num::None, MakeOp(VK::Slot, NewTemp())}; }

  Opnd CompileV(const Expr& e) {
    if (auto it = given_.find(&e); it != given_.end()) return Opnd{Num::None, MakeOp(VK::Slot, it->second)};
    if (TypedOK(e)) {
      int r = CompileTypedAs(e);
      return Opnd{RegKind(e.num), r};
    }
    switch (e.kind) {
      case EK::Literal: return Opnd{Num::None, ConstVal(e.lit)};
      case EK::Local:
        if (regOf_[e.slot] >= 0) return Opnd{RegKind(NumOfLocal(e.slot)), regOf_[e.slot]};
        return Opnd{Num::None, VarOp(e)};
      case EK::Global: case EK::Field: case EK::WithObject: return Opnd{Num::None, VarOp(e)};
      case EK::Paren: return CompileV(*e.a);
      case EK::Binary: {
        Opnd a = CompileV(*e.a);
        if (MayChangeVariables(e.b.get())) a = Materialize(a);
        Opnd b = CompileV(*e.b);
        Release(a);
        Release(b);
        Opnd r = TempResult();
        Put(Bc::BinV, r.v, AsValueOp(a), AsValueOp(b), &e);
        return r;
      }
      case EK::Unary: {
        Opnd a = CompileV(*e.a);
        Release(a);
        Opnd r = TempResult();
        Put(Bc::UnV, r.v, AsValueOp(a), 0, &e);
        return r;
      }
      case EK::Builtin: {
        std::vector<const Expr*> xs;
        for (const Arg& a : e.args) xs.push_back(a.expr.get());
        std::vector<Opnd> ops = CompileList(xs);
        auto site = std::make_unique<ListSite>();
        site->e = &e;
        for (const Opnd& o : ops) site->ops.push_back(AsValueOp(o));
        for (const Opnd& o : ops) Release(o);
        Opnd r = TempResult();
        Put(Bc::Builtin, r.v, 0, 0, site.get());
        bc_->lists.push_back(std::move(site));
        return r;
      }
      case EK::Index: {
        IndexSite* site = CompileIndex(e);
        Opnd r = TempResult();
        Put(Bc::IndexLd, r.v, 0, 0, site);
        return r;
      }
      case EK::CallProc: {
        Opnd r = TempResult();
        CompileCall(e, r.v);
        return r;
      }
      case EK::HostCall: {
        Opnd r = TempResult();
        CompileHost(e, kMethod | kPropertyGet, nullptr, r.v);
        return r;
      }
      case EK::ErrProp: {
        Opnd r = TempResult();
        Put(Bc::ErrNum, r.v, 0, 0, nullptr, e.errProp);
        return r;
      }
      default: {  // Me, New, DynIndex: the tree interpreter's
        Pin(&e);
        Opnd r = TempResult();
        Put(Bc::TreeEval, r.v, 0, 0, &e);
        return r;
      }
    }
  }

  Num NumOfLocal(int slot) const { return NumOfType(p_.locals[slot].type); }

  // The index operands of an array element (the array read after them, as IndexRef does).
  IndexSite* CompileIndex(const Expr& e) {
    std::vector<const Expr*> xs;
    for (const Arg& a : e.args) xs.push_back(a.expr.get());
    std::vector<Opnd> ops = CompileList(xs);
    auto site = std::make_unique<IndexSite>();
    site->e = &e;
    site->array = VarOp(*e.a);
    if (e.a->kind == EK::Local) Pin(e.a.get());
    for (const Opnd& o : ops) site->idx.push_back(AsValueOp(o));
    for (const Opnd& o : ops) Release(o);
    IndexSite* raw = site.get();
    bc_->indexes.push_back(std::move(site));
    return raw;
  }

  static int FirstSlot(const Proc& p) { return p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet ? 1 : 0; }

  // A call of a user procedure: the callee's frame, each parameter in order, the call.
  void CompileCall(const Expr& e, std::int32_t dst) {
    const Proc& p = *e.proc;
    auto site = std::make_unique<CallSite>();
    site->e = &e;
    site->callee = &p;
    site->inClass = prog_.modules[p.module]->isClass;
    site->result = FirstSlot(p) != 0;
    site->typedResult = site->result && !p.returnsArray && p.returnType != VType::Variant;
    CallSite* cs = site.get();
    bc_->calls.push_back(std::move(site));
    Put(Bc::CallBegin, 0, 0, 0, cs);
    for (std::size_t k = 0; k < p.params.size(); ++k) {
      const Param& prm = p.params[k];
      if (prm.paramArray) {
        std::vector<const Expr*> xs;
        const int from = e.paramArrayFrom;
        if (from >= 0)
          for (std::size_t i = std::size_t(from); i < e.args.size(); ++i) xs.push_back(e.args[i].expr.get());
        std::vector<Opnd> ops = CompileList(xs);
        auto list = std::make_unique<ListSite>();
        list->e = &e;
        for (const Opnd& o : ops) list->ops.push_back(AsValueOp(o));
        for (const Opnd& o : ops) Release(o);
        Put(Bc::ArgArray, int(k), 0, 0, list.get());
        bc_->lists.push_back(std::move(list));
        continue;
      }
      const int ai = e.bind[k];
      if (ai < 0) {
        Put(Bc::ArgDefault, int(k));
        continue;
      }
      const Expr& x = *e.args[ai].expr;
      switch (e.passMode[k]) {
        case 0: {
          Opnd o = CompileV(x);
          Release(o);
          // The parameter's slot and type with it, so that the call's record is all it reads.
          Ins& arg = Put(Bc::ArgVal, int(k), AsValueOp(o), FirstSlot(p) + int(k));
          arg.d = int(prm.type);
          break;
        }
        case 1:
          if (x.kind == EK::Index) {
            Put(Bc::ArgRefIdx, int(k), 0, 0, CompileIndex(x));
          } else {
            Pin(&x);
            Put(Bc::ArgRefVar, int(k), VarOp(x));
          }
          break;
        default:
          if (x.kind == EK::Index) {
            Put(Bc::ArgCopyIdx, int(k), 0, 0, CompileIndex(x));
          } else {
            Pin(&x);
            Put(Bc::ArgCopy, int(k), VarOp(x));
          }
          break;
      }
    }
    Put(Bc::CallEnd, dst, 0, 0, cs);
  }

  // The member shape a call of kind `flags` reaches, as the dispatch chooses among a name's
  // method, get and put.
  static const HostMemberShape* FindShape(const HostClassShape& cls, const std::string& name, unsigned flags) {
    const HostMemberShape *method = nullptr, *get = nullptr, *put = nullptr;
    for (const HostMemberShape& m : cls.members) {
      if (!EqualsNoCase(m.name, name)) continue;
      if (m.flags == kMethod) method = &m;
      else if (m.flags == kPropertyGet) get = &m;
      else if (m.flags == kPropertyPut) put = &m;
    }
    if (flags & kPropertyPutRef) return nullptr;
    if (flags & kPropertyPut) return put;
    if (flags & kMethod) return method ? method : (flags & kPropertyGet) ? get : nullptr;
    if (flags & kPropertyGet) return get ? get : method;
    return nullptr;
  }

  // A host call: the object (first, unless it is a variable read after the arguments), the
  // arguments in source order, the call; `putValue` is the value of a put, computed before.
  // With `toReg` the result goes into register `dst` as an assignment to a local of that kind.
  // With `bin` (toReg given) the call is the right operand of that operation, whose left is the
  // Double register `left`: the result goes in as the operation's.
  // With `elseSlot` (toReg Long) the call is HostRJ: its raw whole number or Boolean into `dst`,
  // or its Value into that slot and a jump to HostSite::elseAt, which the caller sets.
  HostSite& CompileHost(const Expr& e, unsigned flags, const Opnd* putValue, std::int32_t dst, Num toReg = Num::None,
                        const Expr* bin = nullptr, int left = 0, int elseSlot = -1) {
    auto site = std::make_unique<HostSite>();
    HostSite& h = *site;
    h.e = &e;
    h.flags = flags;
    h.nPos = e.nPositional;
    h.nNamed = int(e.args.size()) - e.nPositional;
    h.put = putValue != nullptr;
    const EK bk = e.a->kind;
    const bool fast = (bk == EK::Local || bk == EK::Global || bk == EK::WithObject || bk == EK::Field) &&
                      h.nNamed == 0 && h.nPos + (h.put ? 1 : 0) <= 3;
    h.borrowed = fast || bk == EK::Local || bk == EK::Global || bk == EK::WithObject;
    std::vector<Opnd> held;
    if (h.borrowed) {
      h.object = VarOp(*e.a);
    } else {
      Opnd o = CompileV(*e.a);
      o = Materialize(o);
      if (o.IsReg()) {  // a number as the object: the call raises 424 with it
        int t = NewTemp();
        Put(o.num == Num::Long ? Bc::BoxL : o.num == Num::Double ? Bc::BoxD : Bc::BoxB, t, o.v);
        FreeReg(o.v);
        o = Opnd{Num::None, MakeOp(VK::Slot, t)};
      }
      h.object = o.v;
      held.push_back(o);
    }
    std::vector<const Expr*> pos, named;
    for (int i = 0; i < h.nPos; ++i) pos.push_back(e.args[i].expr.get());
    for (int i = h.nPos; i < int(e.args.size()); ++i) named.push_back(e.args[i].expr.get());
    std::vector<const Expr*> all = pos;
    all.insert(all.end(), named.begin(), named.end());
    std::vector<Opnd> ops = CompileList(all);
    for (int i = 0; i < h.nPos; ++i) h.args.push_back(AsValueOp(ops[i]));
    if (putValue) h.args.push_back(AsValueOp(*putValue));
    for (int i = 0; i < h.nNamed; ++i) h.args.push_back(AsValueOp(ops[h.nPos + i]));
    for (const Opnd& o : ops) Release(o);
    for (const Opnd& o : held) Release(o);
    if (putValue) Release(*putValue);
    if (e.a->objShape) Bind(h, *e.a->objShape);
    auto temp = [&](std::int32_t op) {
      if (KindOf(op) == VK::Slot && IsTempSlot(IndexOf(op))) h.temps.push_back(IndexOf(op));
    };
    temp(h.object);
    for (std::int32_t op : h.args) temp(op);
    h.cache = e.slot;
    const bool simple = h.nNamed == 0 && h.args.size() <= 1 && h.temps.empty() && toReg == Num::None;
    const bool regsOnly = RawOnly(h, false);
    if (regsOnly) {
      for (std::size_t k = 0; k < h.params.size(); ++k) {
        const HostSite::ParamSrc& ps = h.params[k];
        if (ps.conv == HostSite::kDefault) h.rawInit[k] = ps.def;
        else h.regCopies[h.nRegCopies++] = {std::int32_t(k), ps.from};
      }
    }
    if (bin && h.shape && h.shape->result == RawKind::Double && toReg == Num::Double &&
        (bin->op == BinOp::Add || bin->op == BinOp::Sub || bin->op == BinOp::Mul))
      h.rawBin = std::uint8_t(bin->op);
    // HostBinR takes its short way only for an operation it applies raw.
    const bool regs = regsOnly && (bin ? h.rawBin != HostSite::kNoRawBin : toReg != Num::None);
    if (!bin && h.shape &&
        ((toReg == Num::Double && h.shape->result == RawKind::Double) || (toReg == Num::Long && h.shape->result == RawKind::Long)))
      h.rawResult = true;
    const int sub = (simple ? kHostSimple : 0) | (h.shape ? kHostShaped : 0) |
                    (RawOnly(h, toReg != Num::None) ? kHostRaw : 0) | (regs ? kHostRegs : 0) | (flags << kHostFlagsShift);
    h.bin = bin;
    Ins& in = bin                ? Put(Bc::HostBinR, dst, left, int(toReg), site.get(), sub)
              : elseSlot >= 0      ? Put(Bc::HostRJ, dst, h.object, elseSlot, site.get(), sub)
              : toReg != Num::None ? Put(Bc::HostR, dst, h.object, int(toReg), site.get(), sub)
                                   : Put(Bc::Host, dst, h.object, h.args.empty() ? kNoOp : h.args[0], site.get(), sub);
    in.d = e.slot;
    bc_->hosts.push_back(std::move(site));
    return h;
  }

  // Binds the arguments of a host call to the member's parameters, as the member's dispatch
  // would: positional ones in order (a put's value to the last), named ones by name, the rest
  // their defaults. A call the shape cannot take stays on the general path.
  void Bind(HostSite& h, const HostClassShape& cls) {
    const HostMemberShape* m = FindShape(cls, h.e->name, h.flags);
    if (!m) return;
    const int np = int(m->params.size());
    std::vector<int> of(np, -1);
    const int given = h.nPos;
    if (h.put) {
      if (np == 0 || given > np - 1) return;
      of[np - 1] = h.nPos;
    } else if (given > np) {
      return;
    }
    for (int i = 0; i < given; ++i) of[i] = i;
    for (int i = 0; i < h.nNamed; ++i) {
      const std::string& name = h.e->namedNames[i];
      int at = -1;
      for (int k = 0; k < np - (h.put ? 1 : 0); ++k)
        if (EqualsNoCase(m->params[k].name, name)) at = k;
      if (at < 0 || of[at] >= 0) return;  // the general path raises what is wrong
      of[at] = h.nPos + (h.put ? 1 : 0) + i;
    }
    for (int k = 0; k < np; ++k) {
      if (m->params[k].kind == RawKind::None) return;
      if (of[k] < 0 && m->params[k].defaultValue.IsMissing()) return;  // required: the general path raises 449
    }
    h.shape = m;
    h.params.assign(np, HostSite::ParamSrc());
    for (int k = 0; k < np; ++k) {
      HostSite::ParamSrc& ps = h.params[k];
      const RawKind kind = m->params[k].kind;
      ps.kind = kind;
      const Value& def = m->params[k].defaultValue;
      if (!def.IsMissing() && !ToRaw(def, kind, ps.def)) return UnBind(h);  // not reached: defaults fit
      if (of[k] < 0) {
        ps.conv = HostSite::kDefault;
        continue;
      }
      const std::int32_t op = h.args[of[k]];
      ps.from = op;
      if (KindOf(op) == VK::RegL && kind == RawKind::Long) {
        ps.conv = HostSite::kRegLong;
        ps.from = IndexOf(op);
      } else if (KindOf(op) == VK::RegD && kind == RawKind::Double) {
        ps.conv = HostSite::kRegDouble;
        ps.from = IndexOf(op);
      }
    }
    h.argOfParam = std::move(of);
  }
  // An instruction whose one effect is register `a` computed from registers (and Value operands
  // it only reads).
  static bool WritesRegister(Bc op) {
    switch (op) {
      case Bc::MovR: case Bc::LdL: case Bc::LdI: case Bc::LdD: case Bc::LdB: case Bc::L2D:
      case Bc::AddL: case Bc::SubL: case Bc::MulL: case Bc::AndL: case Bc::OrL: case Bc::NegL: case Bc::NotL:
      case Bc::AddD: case Bc::SubD: case Bc::MulD: case Bc::DivD: case Bc::NegD: case Bc::AbsD:
      case Bc::CmpL: case Bc::CmpD: case Bc::NotB: case Bc::AndB: case Bc::OrB:
        return true;
      default: return false;
    }
  }
  // Whether a bound call takes every parameter from a register of its kind or its default (for a
  // result into a register, also from a variable or constant read in place), with nothing to
  // release: the interpreter's quickest path (a value not of its parameter's kind sends the
  // call the longer way).
  static bool RawOnly(const HostSite& h, bool withVariables) {
    if (!h.shape || !h.temps.empty() || h.params.size() > 4) return false;
    for (const HostSite::ParamSrc& ps : h.params)
      if (ps.conv == HostSite::kConvert && (!withVariables || KindOf(ps.from) == VK::RegB || ps.kind == RawKind::String))
        return false;
    return true;
  }
  static void UnBind(HostSite& h) {
    h.shape = nullptr;
    h.params.clear();
  }

  // ---- statements ----

  void CompileInstr(const Instr& in) {
    switch (in.op) {
      case Op::Stmt: CompileStmt(*in.s); return;
      case Op::Jump: PutJump(Bc::Jmp, in.target); return;
      case Op::JumpFalse:
      case Op::JumpTrue: CompileCondJump(*in.e, in.op == Op::JumpTrue, in.target); return;
      case Op::ForInit:
      case Op::ForNext: CompileFor(in); return;
      case Op::ForEachInit:
      case Op::ForEachNext:
        PinStmt(*in.s);
        PutJump(Bc::TreeFor, in.target, 0, 0, &in);
        return;
      case Op::SelectEval:
      case Op::WithEnter: {
        Opnd o = CompileV(*in.e);
        Release(o);
        Put(Bc::SelectSet, in.s->slot, AsValueOp(o));
        return;
      }
      case Op::CaseTest:
        for (const CaseClause& cc : in.s->cases[in.caseIndex].tests) {
          Pin(cc.a.get());
          Pin(cc.b.get());
        }
        PutJump(Bc::CaseTest, in.target, 0, 0, &in);
        return;
      case Op::WithLeave: Put(Bc::Clear, in.s->slot); return;
      case Op::Return: Put(Bc::Ret); return;
    }
  }

  // A condition `[Not] H`, `[Not] H And B` or `[Not] H Or B`: H a host call bound when compiled
  // to a member whose result is a whole number or a Boolean, B a typed Boolean (the template's
  // `Not APP.ShouldTerminate And i <= FinalBar`). While the member answers raw (HostRJ) the
  // condition runs on registers: Not and And / Or on the whole number bit by bit (True as -1),
  // its truth that it is not 0, as the Value operators give it for a Long, an Integer or a
  // Boolean. Otherwise the member's Value goes to the general code of the same condition,
  // compiled after the raw one, which reads it in the call's place.
  bool CompileRawHostCond(const Expr& e, bool jumpIfTrue, int target) {
    if (!typed_) return false;
    const Expr* left = &e;
    const Expr* right = nullptr;
    if (e.kind == EK::Binary && (e.op == BinOp::And || e.op == BinOp::Or)) {
      left = e.a.get();
      right = e.b.get();
      if (!TypedOK(*right) || right->num != Num::Boolean) return false;
    }
    const Expr* host = left;
    const bool negate = host->kind == EK::Unary && host->notOp;
    if (negate) host = host->a.get();
    if (host->kind != EK::HostCall || !host->a || !host->a->objShape) return false;
    const HostMemberShape* m = FindShape(*host->a->objShape, host->name, kMethod | kPropertyGet);
    if (!m || (m->result != RawKind::Long && m->result != RawKind::Integer && m->result != RawKind::Boolean))
      return false;
    const int slot = NewTemp();
    const int r = NewReg();
    HostSite& site = CompileHost(*host, kMethod | kPropertyGet, nullptr, r, Num::Long, nullptr, 0, slot);
    int x = r;
    if (negate) {
      x = NewReg();
      Put(Bc::NotL, x, r, 0, left);
      FreeReg(r);
    }
    if (right) {
      const int b = CompileTyped(*right, Num::Boolean);
      const int t = NewReg();
      Put(Bc::NegL, t, b);  // True (1) as -1
      FreeReg(b);
      const int z = NewReg();
      Put(e.op == BinOp::And ? Bc::AndL : Bc::OrL, z, x, t, &e, int(e.op));
      FreeReg(x);
      FreeReg(t);
      x = z;
    }
    FreeReg(x);
    PutJump(jumpIfTrue ? Bc::JmpT : Bc::JmpF, target, x);
    const int skip = int(bc_->code.size());
    Put(Bc::Jmp, 0);
    site.elseAt = int(bc_->code.size());
    given_[host] = slot;
    Opnd o = CompileV(e);
    given_.erase(host);
    Release(o);
    PutJump(jumpIfTrue ? Bc::JmpTV : Bc::JmpFV, target, AsValueOp(o));
    bc_->code[skip].a = int(bc_->code.size());
    return true;
  }

  void CompileCondJump(const Expr& e, bool jumpIfTrue, int target) {
    if (CompileRawHostCond(e, jumpIfTrue, target)) return;
    if (TypedOK(e) && e.num == Num::Boolean) {
      if (!jumpIfTrue && e.kind == EK::Binary && e.op >= BinOp::Eq && e.op <= BinOp::Ge) {
        const Num operands = e.a->num != Num::Double && e.b->num != Num::Double ? Num::Long : Num::Double;
        int a = CompileTyped(*e.a, operands);
        int b = CompileTyped(*e.b, operands);
        FreeReg(a);
        FreeReg(b);
        PutJump(operands == Num::Long ? Bc::JmpCmpL : Bc::JmpCmpD, target, a, b, &e, int(e.op));
        return;
      }
      int r = CompileTypedAs(e);
      FreeReg(r);
      PutJump(jumpIfTrue ? Bc::JmpT : Bc::JmpF, target, r);
      return;
    }
    Opnd o = CompileV(e);
    Release(o);
    PutJump(jumpIfTrue ? Bc::JmpTV : Bc::JmpFV, target, AsValueOp(o));
  }

  void CompileFor(const Instr& in) {
    const Stmt& s = *in.s;
    const Expr& ctr = *s.target;
    const bool reg = ctr.kind == EK::Local && regOf_[ctr.slot] >= 0 && ctr.staticType == VType::Long;
    if (!reg) {
      PinStmt(s);
      PutJump(Bc::TreeFor, in.target, 0, 0, &in);
      return;
    }
    if (in.op == Op::ForInit) {
      auto site = std::make_unique<ForSite>();
      site->counter = regOf_[ctr.slot];
      site->end = PermanentReg();
      site->step = PermanentReg();
      std::vector<const Expr*> xs{s.a.get(), s.b.get()};
      if (s.c) xs.push_back(s.c.get());
      std::vector<Opnd> ops = CompileList(xs);
      site->start = AsValueOp(ops[0]);
      site->endOp = AsValueOp(ops[1]);
      site->stepOp = s.c ? AsValueOp(ops[2]) : kNoOp;
      for (const Opnd& o : ops) Release(o);
      forSites_[&s] = site.get();
      PutJump(Bc::ForInitL, in.target, 0, 0, site.get());
      bc_->fors.push_back(std::move(site));
    } else {
      const ForSite* site = forSites_[&s];
      PutJump(Bc::ForNextL, in.target, site->counter, site->end, site);
      bc_->code.back().d = site->step;
      if (site->stepOp == kNoOp) bc_->code.back().sub = kForStep1;
    }
  }

  void CompileStmt(const Stmt& s) {
    switch (s.kind) {
      case SK::Assign: CompileAssign(s, false); return;
      case SK::SetAssign: CompileAssign(s, true); return;
      case SK::CallStmt: {
        const Expr& t = *s.target;
        if (t.kind == EK::HostCall) {
          CompileHost(t, t.notOp ? kMethod : (kMethod | kPropertyGet), nullptr, kNoOp);
          return;
        }
        if (t.kind == EK::CallProc) {
          CompileCall(t, kNoOp);
          return;
        }
        if (t.kind == EK::Builtin) {
          Opnd o = CompileV(t);
          Release(o);
          return;
        }
        break;
      }
      default: break;
    }
    PinStmt(s);
    Put(Bc::TreeStmt, 0, 0, 0, &s);
  }

  void CompileAssign(const Stmt& s, bool isSet) {
    const Expr& t = *s.target;
    switch (t.kind) {
      case EK::HostCall: {
        Opnd v = CompileV(*s.value);
        v = Materialize(v);
        if (isSet) Put(Bc::CheckObj, 0, AsValueOp(v));
        CompileHost(t, isSet ? kPropertyPutRef : kPropertyPut, &v, kNoOp);
        return;
      }
      case EK::Local: case EK::Global: case EK::Field: {
        const bool isReg = t.kind == EK::Local && regOf_[t.slot] >= 0;
        if (!isSet && s.typedStore && Trusted(t) && TypedOK(*s.value)) {
          const Num want = RegKind(NumOfType(t.staticType));
          if (isReg) {
            const std::size_t before = bc_->code.size();
            int r = CompileTyped(*s.value, want);
            if (bc_->code.size() == before + 1 && bc_->code.back().a == r && WritesRegister(bc_->code.back().op)) {
              // One operation (i = i + 1): its result straight into the local, which it writes
              // only once its operands are read and the result is good.
              bc_->code.back().a = regOf_[t.slot];
            } else {
              Put(Bc::MovR, regOf_[t.slot], r);
            }
            FreeReg(r);
          } else {
            int r = CompileTyped(*s.value, want);
            Put(want == Num::Long ? Bc::StL : want == Num::Double ? Bc::StD : Bc::StB, VarOp(t), r);
            FreeReg(r);
          }
          return;
        }
        if (!isSet && isReg && s.value->kind == EK::HostCall) {
          // A member's result straight into a register local.
          CompileHost(*s.value, kMethod | kPropertyGet, nullptr, regOf_[t.slot], NumOfType(t.staticType));
          return;
        }
        if (!isSet && isReg && s.value->kind == EK::Binary && !TypedOK(*s.value)) {
          // A general operation straight into a register local.
          const Expr& b = *s.value;
          Opnd x = CompileV(*b.a);
          if (x.num == Num::Double && b.b->kind == EK::HostCall && b.b->a->objShape &&
              (b.op == BinOp::Add || b.op == BinOp::Sub || b.op == BinOp::Mul)) {
            // A running sum of a member's results (s = s + .Close(k)): the call and the
            // operation in one instruction, the result raw when the member gives a Double. The
            // call cannot change the register it adds to.
            CompileHost(*b.b, kMethod | kPropertyGet, nullptr, regOf_[t.slot], NumOfType(t.staticType), &b, x.v);
            FreeReg(x.v);
            return;
          }
          if (MayChangeVariables(b.b.get())) x = Materialize(x);
          Opnd y = CompileV(*b.b);
          Release(x);
          Release(y);
          Put(Bc::BinToR, regOf_[t.slot], AsValueOp(x), AsValueOp(y), &b, int(NumOfType(t.staticType))).d = int(b.op);
          return;
        }
        Opnd v = CompileV(*s.value);
        Release(v);
        if (isSet) {
          Put(Bc::SetV, VarOp(t), AsValueOp(v), 0, &s);
        } else if (isReg) {
          const Num k = NumOfType(t.staticType);
          Put(k == Num::Long ? Bc::StoreRL : k == Num::Double ? Bc::StoreRD : Bc::StoreRB, regOf_[t.slot], AsValueOp(v),
              0, &s);
        } else {
          Put(Bc::StoreV, VarOp(t), AsValueOp(v), 0, &s, t.kind == EK::Local && !t.isArrayVar ? 1 : 0);
        }
        return;
      }
      case EK::Index: {
        Opnd v = CompileV(*s.value);
        bool later = false;
        for (const Arg& a : t.args) later = later || MayChangeVariables(a.expr.get());
        if (later) v = Materialize(v);
        if (isSet) Put(Bc::CheckObj, 0, AsValueOp(v));
        IndexSite* site = CompileIndex(t);
        Release(v);
        Put(Bc::IndexSt, 0, AsValueOp(v), 0, site, isSet ? 1 : 0);
        return;
      }
      default: break;
    }
    PinStmt(s);
    Put(Bc::TreeStmt, 0, 0, 0, &s);
  }

  ProgramData& prog_;
  Proc& p_;
  bool typed_;
  const Foreign& foreign_;
  BcProc* bc_ = nullptr;
  int tpc_ = 0;
  std::vector<bool> pinned_, untrusted_;
  std::vector<int> regOf_;
  std::vector<Reg> constRegs_;
  bool constsFrozen_ = false;
  bool failed_ = false;
  int localRegs_ = 0;
  int nextReg_ = 0;
  std::vector<int> freeRegs_;
  std::vector<int> freeTemps_;
  int nTemps_ = 0;
  std::unordered_map<const Stmt*, ForSite*> forSites_;
  std::vector<int> patches_;
  // Expressions whose Value an instruction before has left in a slot (CompileRawHostCond).
  std::unordered_map<const Expr*, int> given_;
};

const char* const kOpNames[] = {
#define ORV_VBA_BC_NAME(name) #name,
    ORV_VBA_BYTECODES(ORV_VBA_BC_NAME)
#undef ORV_VBA_BC_NAME
};

std::string OperandText(std::int32_t op) {
  if (op == kNoOp) return "-";
  static const char* const kinds[] = {"s", "g", "f", "k", "rl", "rd", "rb"};
  return std::string(kinds[int(KindOf(op))]) + std::to_string(IndexOf(op));
}

}  // namespace

std::string Disassemble(const Proc& p) {
  std::string out = p.name + ":";
  if (!p.bc) return out + " (syntax tree)\n";
  const BcProc& bc = *p.bc;
  out += " " + std::to_string(bc.nRegs) + " registers (" + std::to_string(bc.nConsts) + " constants, " +
         std::to_string(bc.nRegLocals) + " locals), " + std::to_string(bc.temps.size()) + " temporaries\n";
  for (std::size_t i = 0; i < bc.code.size(); ++i) {
    const Ins& in = bc.code[i];
    char line[160];
    std::snprintf(line, sizeof line, "%4zu [%3d] %-10s a=%-6d b=%-8s c=%-8s sub=%d\n", i, in.tpc, kOpNames[int(in.op)], in.a,
                  OperandText(in.b).c_str(), OperandText(in.c).c_str(), in.sub);
    out += line;
  }
  return out;
}

void BuildBytecode(ProgramData& program, Engine engine) {
  if (engine == Engine::Tree || engine == Engine::Default) return;
  const bool dump = std::getenv("ORV_VBA_DUMP") != nullptr;
  const Foreign foreign(program);
  for (auto& m : program.modules)
    for (auto& p : m->procs) {
      BcCompiler c(program, *p, engine == Engine::Bytecode, foreign);
      p->bc = c.Build();
      if (dump) std::fputs(Disassemble(*p).c_str(), stderr);
    }
  // The callees' frames as their compilation left them (each adds its temporaries to its locals).
  for (auto& m : program.modules)
    for (auto& p : m->procs)
      for (auto& site : p->bc->calls) site->nLocals = int(site->callee->locals.size());
}

}  // namespace orv::vba::detail
