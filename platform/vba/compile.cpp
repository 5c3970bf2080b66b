// Name resolution, compile-time checks and flattening of procedures into instructions.
#include <unordered_map>

#include "vba/builtins.h"
#include "vba/parser.h"

namespace orv::vba {

std::string CompileError::ToString() const {
  return module + "(" + std::to_string(line) + "): " + message;
}

namespace detail {
namespace {

[[noreturn]] void Fail(int line, std::string msg) { throw CompileFailure{line, std::move(msg)}; }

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
};

using Names = std::unordered_map<std::string, Entry>;

VType ResultTypeOf(BinOp op, VType a, VType b) {
  switch (op) {
    case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge:
    case BinOp::Like: case BinOp::Is:
      return VType::Boolean;
    case BinOp::Concat: return VType::String;
    default: break;
  }
  if (a == VType::Variant || b == VType::Variant) return VType::Variant;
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
  if (op == BinOp::IntDiv || op == BinOp::Mod) return rank(a) <= 2 && rank(b) <= 2 ? VType::Integer : VType::Long;
  if (op == BinOp::And || op == BinOp::Or || op == BinOp::Xor || op == BinOp::Eqv || op == BinOp::Imp) {
    if (a == VType::Boolean && b == VType::Boolean) return VType::Boolean;
    return rank(a) <= 2 && rank(b) <= 2 ? VType::Integer : VType::Long;
  }
  VType r = rank(a) >= rank(b) ? a : b;
  if (r == VType::Boolean) r = VType::Integer;
  if (r == VType::String) r = VType::Double;
  if (r == VType::Date && op != BinOp::Add && op != BinOp::Sub) r = VType::Double;
  return r;
}

class Compiler {
 public:
  Compiler(ProgramData& prog, const CompileContext& ctx) : prog_(prog), ctx_(ctx) {}

  void Run() {
    for (const std::string& name : ctx_.globalObjects) {
      GlobalInfo g;
      g.name = name;
      g.type = VType::Object;
      g.hostObject = true;
      g.isPublic = true;
      Entry e;
      e.kind = Entry::Var;
      e.global = AddGlobal(std::move(g));
      e.type = VType::Object;
      e.isPublic = true;
      hostNames_[LowerCase(name)] = e;
    }
    moduleNames_.resize(prog_.modules.size());
    // Enums first: they are visible project-wide and may be used in declarations.
    for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
      moduleIndex_ = int(mi);
      ModuleAst& m = *prog_.modules[mi];
      for (auto& en : m.enums) {
        enumTypes_.insert(LowerCase(en.first));
        std::int32_t next = 0;
        for (auto& [mname, expr] : en.second) {
          std::int32_t v = next;
          if (expr) v = ConstExpr(expr, 0).ToLong();
          Entry e;
          e.kind = Entry::Const;
          e.constValue = Value::Lng(v);
          e.type = VType::Long;
          e.isPublic = true;
          Declare(project_, mname, e, 0);
          next = v + 1;
        }
      }
    }
    for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
      moduleIndex_ = int(mi);
      DeclareModule(*prog_.modules[mi]);
    }
    for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
      moduleIndex_ = int(mi);
      ModuleAst& m = *prog_.modules[mi];
      CheckImplements(m);
      for (auto& p : m.procs) CompileProc(*p, m);
    }
  }

  int currentLine = 0;
  int ModuleIndex() const { return moduleIndex_; }

  // A class that implements a known interface defines every member as <Interface>_<Member>.
  void CheckImplements(const ModuleAst& m) {
    for (std::size_t i = 0; i < m.implements.size(); ++i) {
      const std::string& iface = m.implements[i];
      int line = i < m.implementsLines.size() ? m.implementsLines[i] : 0;
      if (!m.isClass) Fail(line, "Implements is only valid in a class module");
      for (const auto& [name, members] : ctx_.interfaces) {
        if (!EqualsNoCase(name, iface)) continue;
        for (const std::string& member : members) {
          std::string proc = iface + "_" + member;
          bool found = false;
          for (const auto& p : m.procs)
            if (EqualsNoCase(p->name, proc)) found = true;
          if (!found) Fail(line, "Object module needs to implement '" + member + "' for interface '" + name + "'");
        }
      }
    }
  }

 private:
  int AddGlobal(GlobalInfo g) {
    g.module = moduleIndex_;
    prog_.globals.push_back(std::move(g));
    return int(prog_.globals.size() - 1);
  }

  void Declare(Names& scope, const std::string& name, const Entry& e, int line) {
    std::string k = LowerCase(name);
    auto it = scope.find(k);
    if (it != scope.end()) {
      // Property Get/Let/Set of one name share an entry.
      Entry& old = it->second;
      if (old.kind == Entry::Procs && e.kind == Entry::Procs) {
        if (e.callable && !old.callable) { old.callable = e.callable; return; }
        if (e.let && !old.let) { old.let = e.let; return; }
        if (e.set && !old.set) { old.set = e.set; return; }
      }
      Fail(line, "Duplicate declaration in current scope");
    }
    scope.emplace(k, e);
  }

  VType CheckType(VType t, const std::string& typeName, int line) {
    if (typeName.empty()) return t;
    std::string k = LowerCase(typeName);
    if (enumTypes_.count(k)) return VType::Long;
    for (const auto& mod : prog_.modules)
      if (mod->isClass && EqualsNoCase(mod->name, typeName)) return VType::Object;
    if (!ctx_.typeNames.empty()) {
      bool found = false;
      for (const std::string& n : ctx_.typeNames)
        if (EqualsNoCase(n, typeName)) found = true;
      if (!found) Fail(line, "User-defined type not defined");
    }
    return VType::Object;
  }

  void DeclareModule(ModuleAst& m) {
    Names& scope = moduleNames_[moduleIndex_];
    for (auto& st : m.declarations) {
      bool isPublic = st->label == "public";
      if (st->kind == SK::ConstDecl) {
        for (std::size_t i = 0; i < st->decls.size(); ++i) {
          VarDecl& d = st->decls[i];
          Entry e;
          e.kind = Entry::Const;
          VType t = CheckType(d.type, d.typeName, d.line);
          e.constValue = ConstExpr(st->items[i], d.line);
          if (t != VType::Variant) e.constValue = ConvertConst(e.constValue, t, d.line);
          e.type = t == VType::Variant ? e.constValue.type() : t;
          e.isPublic = isPublic && !m.isClass;
          Declare(scope, d.name, e, d.line);
          if (e.isPublic) Declare(project_, d.name, e, d.line);
        }
        continue;
      }
      for (VarDecl& d : st->decls) {
        GlobalInfo g;
        g.name = d.name;
        g.type = CheckType(d.type, d.typeName, d.line);
        g.typeName = d.typeName;
        g.isArray = d.isArray;
        g.isPublic = isPublic;
        g.line = d.line;
        g.decl = &d;
        for (auto& b : d.bounds) {
          if (b.first) ResolveConstOnly(b.first);
          ResolveConstOnly(b.second);
        }
        if (d.isNew) Fail(d.line, "New is not supported in declarations: use Set x = New Class");
        Entry e;
        e.kind = Entry::Var;
        e.type = g.type;
        e.isArray = d.isArray;
        e.isPublic = isPublic && !m.isClass;
        e.line = d.line;
        if (m.isClass) {
          g.module = moduleIndex_;
          m.fields.push_back(std::move(g));
          e.field = true;
          e.global = int(m.fields.size() - 1);
        } else {
          e.global = AddGlobal(std::move(g));
        }
        Declare(scope, d.name, e, d.line);
        if (e.isPublic) Declare(project_, d.name, e, d.line);
      }
    }
    for (auto& p : m.procs) {
      p->module = moduleIndex_;
      Entry e;
      e.kind = Entry::Procs;
      e.isPublic = p->isPublic && !m.isClass;
      if (p->kind == ProcKind::PropertyLet) e.let = p.get();
      else if (p->kind == ProcKind::PropertySet) e.set = p.get();
      else e.callable = p.get();
      Declare(scope, p->name, e, p->line);
      if (e.isPublic) Declare(project_, p->name, e, p->line);
      // The host raises the events of a class module, private ones included.
      if (p->isPublic || m.isClass) prog_.publicProcs.push_back(p.get());
      for (Param& prm : p->params) {
        prm.type = CheckType(prm.type, prm.typeName, p->line);
        if (prm.defaultValue) prm.defaultLit = ConvertConst(ConstExpr(prm.defaultValue, p->line), prm.type, p->line);
        else if (prm.optional && prm.type != VType::Variant) prm.defaultLit = DefaultOf(prm.type);
        else if (prm.optional) prm.defaultLit = Value::Missing();
      }
    }
  }

  Value ConvertConst(const Value& v, VType t, int line) {
    try {
      return v.ConvertTo(t);
    } catch (const RuntimeError& e) {
      Fail(line, e.number == 6 ? "Overflow" : "Type mismatch");
    }
  }

  // ---- constant expressions ----
  void ResolveConstOnly(ExprP& e) {
    ProcCtx* saved = pc_;
    pc_ = nullptr;
    Resolve(e);
    pc_ = saved;
  }

  Value ConstExpr(ExprP& e, int line) {
    ResolveConstOnly(e);
    if (e->kind != EK::Literal) Fail(line ? line : e->line, "Constant expression required");
    return e->lit;
  }

  // Folds literal operands; errors while folding (1/0, overflow) stay runtime errors.
  void Fold(ExprP& e) {
    try {
      if (e->kind == EK::Unary && e->a->kind == EK::Literal) {
        Value v = e->notOp ? NotOf(e->a->lit) : Negate(e->a->lit);
        SetLiteral(e, std::move(v));
      } else if (e->kind == EK::Binary && e->a->kind == EK::Literal && e->b->kind == EK::Literal && e->op != BinOp::Is &&
                 !e->textCompare) {
        Value v = ApplyBinary(e->op, e->a->lit, e->b->lit, e->promote);
        SetLiteral(e, std::move(v));
      } else if (e->kind == EK::Paren && e->a->kind == EK::Literal && !pc_) {
        SetLiteral(e, e->a->lit);
      }
    } catch (const RuntimeError&) {
    }
  }

  static void SetLiteral(ExprP& e, Value v) {
    auto lit = std::make_unique<Expr>();
    lit->kind = EK::Literal;
    lit->line = e->line;
    lit->staticType = v.type() == VType::Object ? VType::Object : v.type();
    lit->lit = std::move(v);
    e = std::move(lit);
  }

  // ---- procedures ----
  struct ProcCtx {
    Proc* proc;
    ModuleAst* module;
    std::unordered_map<std::string, int> locals;
    std::unordered_map<std::string, Value> consts;
    std::vector<int> withSlots;
    std::vector<std::vector<int>> exitFor, exitDo;
    std::vector<int> exitProc;
    std::vector<std::pair<int, std::string>> gotos;  // instruction index, label
    std::vector<std::pair<Stmt*, std::string>> labelRefs;  // On Error GoTo / Resume label
  };

  int AddLocal(const std::string& name, VType type, bool isArray, int line, const VarDecl* decl = nullptr) {
    std::string k = LowerCase(name);
    if (!name.empty()) {
      if (pc_->locals.count(k) || pc_->consts.count(k)) Fail(line, "Duplicate declaration in current scope");
      pc_->locals[k] = int(pc_->proc->locals.size());
    }
    LocalInfo li;
    li.name = name;
    li.type = type;
    li.isArray = isArray;
    li.decl = decl;
    pc_->proc->locals.push_back(li);
    return int(pc_->proc->locals.size() - 1);
  }

  int Hidden(VType t = VType::Variant) { return AddLocal(std::string(), t, false, 0); }

  int Emit(Op op, int line, const Stmt* s = nullptr, const Expr* e = nullptr, int target = -1) {
    Instr in;
    in.op = op;
    in.line = line;
    in.s = s;
    in.e = e;
    in.target = target;
    pc_->proc->code.push_back(in);
    return int(pc_->proc->code.size() - 1);
  }
  int Here() const { return int(pc_->proc->code.size()); }
  void Patch(int at, int target) { pc_->proc->code[at].target = target; }

  void CompileProc(Proc& p, ModuleAst& m) {
    ProcCtx ctx;
    ctx.proc = &p;
    ctx.module = &m;
    pc_ = &ctx;
    if (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) {
      AddLocal(std::string(), p.returnType, p.returnsArray, p.line);  // slot 0: the result
      p.locals[0].name = p.name;
    }
    for (Param& prm : p.params) {
      int slot = AddLocal(prm.name, prm.type, prm.isArray || prm.paramArray, p.line);
      (void)slot;
    }
    CompileBlock(p.body);
    int ret = Emit(Op::Return, p.endLine);
    for (int at : ctx.exitProc) Patch(at, ret);
    for (auto& [at, label] : ctx.gotos) Patch(at, FindLabel(label, p.code[at].line));
    for (auto& [st, label] : ctx.labelRefs) st->slot = FindLabel(label, st->line);
    prog_.maxFrame = std::max<int>(prog_.maxFrame, int(p.locals.size()));
    pc_ = nullptr;
  }

  int FindLabel(const std::string& label, int line) {
    for (auto& [name, at] : pc_->proc->labels)
      if (name == label) return at;
    Fail(line, "Label not defined");
  }

  void CompileBlock(Block& b) {
    for (auto& s : b) CompileStmt(*s);
  }

  void CompileStmt(Stmt& s) {
    currentLine = s.line;
    switch (s.kind) {
      case SK::Dim: CompileDim(s); return;
      case SK::ConstDecl: CompileConst(s); return;
      case SK::Assign: CompileAssign(s, false); return;
      case SK::SetAssign: CompileAssign(s, true); return;
      case SK::CallStmt: CompileCall(s); return;
      case SK::MidAssign: CompileMidAssign(s); return;
      case SK::Print:
        for (auto& it : s.items)
          if (it) Resolve(it);
        Emit(Op::Stmt, s.line, &s);
        return;
      case SK::ReDim: CompileReDim(s); return;
      case SK::Erase:
        for (auto& it : s.items) {
          Resolve(it);
          if (!IsVariable(it->kind)) Fail(s.line, "Expected array");
        }
        Emit(Op::Stmt, s.line, &s);
        return;
      case SK::If: CompileIf(s); return;
      case SK::Select: CompileSelect(s); return;
      case SK::For: CompileFor(s); return;
      case SK::ForEach: CompileForEach(s); return;
      case SK::DoLoop: CompileDoLoop(s); return;
      case SK::While: CompileWhile(s); return;
      case SK::With: CompileWith(s); return;
      case SK::ExitFor:
        if (pc_->exitFor.empty()) Fail(s.line, "Exit For not within For...Next");
        pc_->exitFor.back().push_back(Emit(Op::Jump, s.line));
        return;
      case SK::ExitDo:
        if (pc_->exitDo.empty()) Fail(s.line, "Exit Do not within Do...Loop");
        pc_->exitDo.back().push_back(Emit(Op::Jump, s.line));
        return;
      case SK::ExitProc:
        pc_->exitProc.push_back(Emit(Op::Jump, s.line));
        return;
      case SK::GoTo:
        pc_->gotos.emplace_back(Emit(Op::Jump, s.line), s.label);
        return;
      case SK::Label:
        for (auto& [name, at] : pc_->proc->labels)
          if (name == s.label) Fail(s.line, "Duplicate label");
        pc_->proc->labels.emplace_back(s.label, Here());
        return;
      case SK::OnErrorGoTo:
      case SK::ResumeLabel:
        pc_->labelRefs.emplace_back(&s, s.label);
        Emit(Op::Stmt, s.line, &s);
        return;
      case SK::OnErrorResumeNext: case SK::OnErrorGoTo0: case SK::Resume: case SK::ResumeNext:
      case SK::End: case SK::Raise:
        Emit(Op::Stmt, s.line, &s);
        return;
    }
  }

  // Dim and Static: locals, and the hidden globals of static ones.
  void CompileDim(Stmt& s) {
    for (VarDecl& d : s.decls) {
      if (d.isNew) Fail(d.line, "New is not supported in declarations");
      VType t = CheckType(d.type, d.typeName, d.line);
      ResolveBounds(d);
      int slot = AddLocal(d.name, t, d.isArray, d.line, &d);
      if (d.isStatic || pc_->proc->staticAll) {
        GlobalInfo g;
        g.name = pc_->proc->name + "." + d.name;
        g.type = t;
        g.isArray = d.isArray;
        g.decl = &d;
        g.isStaticLocal = true;
        g.line = d.line;
        pc_->proc->locals[slot].staticGlobal = AddGlobal(std::move(g));
      }
    }
  }

  void CompileConst(Stmt& s) {
    for (std::size_t i = 0; i < s.decls.size(); ++i) {
      VarDecl& d = s.decls[i];
      Value v = ConstExpr(s.items[i], d.line);
      VType t = CheckType(d.type, d.typeName, d.line);
      if (t != VType::Variant) v = ConvertConst(v, t, d.line);
      std::string k = LowerCase(d.name);
      if (pc_->locals.count(k) || pc_->consts.count(k)) Fail(d.line, "Duplicate declaration in current scope");
      pc_->consts[k] = v;
    }
  }

  void CompileMidAssign(Stmt& s) {
    ResolveArgs(s.target->args);
    if (s.target->args.size() < 2 || s.target->args.size() > 3) Fail(s.line, "Wrong number of arguments or invalid property assignment");
    ExprP& v = s.target->args[0].expr;
    if (!v || (!IsVariable(v->kind) && v->kind != EK::Index)) Fail(s.line, "Variable required - can't assign to this expression");
    Resolve(s.value);
    Emit(Op::Stmt, s.line, &s);
  }

  void CompileReDim(Stmt& s) {
    for (VarDecl& d : s.decls) {
      ResolveBounds(d);
      auto name = std::make_unique<Expr>();
      name->kind = EK::Name;
      name->name = d.name;
      name->line = d.line;
      ExprP ne = std::move(name);
      bool known = LookupVar(ne);
      if (!known) {
        // ReDim of an undeclared name declares a local dynamic array.
        if (pc_->module->optionExplicit && false) Fail(d.line, "Variable not defined");
        AddLocal(d.name, CheckType(d.type, d.typeName, d.line), true, d.line);
        LookupVar(ne);
      }
      if (!IsVariable(ne->kind)) Fail(d.line, "Expected: variable");
      if (!ne->isArrayVar && ne->staticType != VType::Variant) Fail(d.line, "Expected array");
      if (ne->isArrayVar && !DynamicArray(*ne)) Fail(d.line, "Array already dimensioned");
      s.items.push_back(std::move(ne));
    }
    Emit(Op::Stmt, s.line, &s);
  }

  void ResolveBounds(VarDecl& d) {
    for (auto& b : d.bounds) {
      if (b.first) Resolve(b.first);
      Resolve(b.second);
    }
  }

  void CompileIf(Stmt& s) {
    std::vector<int> ends;
    for (auto& [cond, body] : s.branches) {
      Resolve(cond);
      int jf = Emit(Op::JumpFalse, cond->line, &s, cond.get());
      CompileBlock(body);
      ends.push_back(Emit(Op::Jump, s.line));
      Patch(jf, Here());
    }
    CompileBlock(s.elseBody);
    for (int at : ends) Patch(at, Here());
  }

  void CompileSelect(Stmt& s) {
    s.textCompare = CompareText();
    Resolve(s.value);
    s.slot = Hidden();
    Emit(Op::SelectEval, s.line, &s, s.value.get());
    std::vector<int> ends;
    for (std::size_t ci = 0; ci < s.cases.size(); ++ci) {
      CaseBlock& cb = s.cases[ci];
      for (CaseClause& cc : cb.tests) {
        Resolve(cc.a);
        if (cc.b) Resolve(cc.b);
      }
      int test = -1;
      if (!cb.tests.empty()) {
        test = Emit(Op::CaseTest, cb.line, &s);
        pc_->proc->code[test].caseIndex = int(ci);
      }
      CompileBlock(cb.body);
      ends.push_back(Emit(Op::Jump, cb.line));
      if (test >= 0) Patch(test, Here());
    }
    for (int at : ends) Patch(at, Here());
  }

  void CompileFor(Stmt& s) {
    Resolve(s.target);
    if (!IsVariable(s.target->kind)) Fail(s.line, "Invalid For control variable");
    if (s.target->isArrayVar || s.target->staticType == VType::Object || s.target->staticType == VType::String)
      Fail(s.line, "Invalid For control variable");
    Resolve(s.a);
    Resolve(s.b);
    if (s.c) Resolve(s.c);
    CompileForBody(s, Op::ForInit, Op::ForNext);
  }

  void CompileForEach(Stmt& s) {
    Resolve(s.target);
    if (!IsVariable(s.target->kind)) Fail(s.line, "Invalid For control variable");
    Resolve(s.value);
    CompileForBody(s, Op::ForEachInit, Op::ForEachNext);
  }

  // The body of a For or For Each between its init and next instructions; Exit For leaves
  // past the next.
  void CompileForBody(Stmt& s, Op init, Op next) {
    s.slot2 = Hidden();
    s.slot3 = Hidden();
    int initAt = Emit(init, s.line, &s);
    int body = Here();
    pc_->exitFor.emplace_back();
    CompileBlock(s.body);
    Emit(next, s.line, &s, nullptr, body);
    Patch(initAt, Here());
    for (int at : pc_->exitFor.back()) Patch(at, Here());
    pc_->exitFor.pop_back();
  }

  void CompileDoLoop(Stmt& s) {
    if (s.value) Resolve(s.value);
    int top = Here();
    int jtop = -1;
    if (s.doTestPos == 1) jtop = Emit(s.doWhile ? Op::JumpFalse : Op::JumpTrue, s.line, &s, s.value.get());
    pc_->exitDo.emplace_back();
    CompileBlock(s.body);
    if (s.doTestPos == 2) Emit(s.doWhile ? Op::JumpTrue : Op::JumpFalse, s.line, &s, s.value.get(), top);
    else Emit(Op::Jump, s.line, &s, nullptr, top);
    if (jtop >= 0) Patch(jtop, Here());
    for (int at : pc_->exitDo.back()) Patch(at, Here());
    pc_->exitDo.pop_back();
  }

  void CompileWhile(Stmt& s) {
    Resolve(s.value);
    int top = Here();
    int jf = Emit(Op::JumpFalse, s.line, &s, s.value.get());
    CompileBlock(s.body);
    Emit(Op::Jump, s.line, &s, nullptr, top);
    Patch(jf, Here());
  }

  void CompileWith(Stmt& s) {
    Resolve(s.value);
    s.slot = Hidden();
    Emit(Op::WithEnter, s.line, &s, s.value.get());
    pc_->withSlots.push_back(s.slot);
    CompileBlock(s.body);
    pc_->withSlots.pop_back();
    Emit(Op::WithLeave, s.line, &s);
  }

  bool DynamicArray(const Expr& e) {
    if (e.kind == EK::Local) {
      const LocalInfo& li = pc_->proc->locals[e.slot];
      return !li.decl || li.decl->dynamicArray;
    }
    if (e.kind == EK::Field) {
      const GlobalInfo& g = pc_->module->fields[e.slot];
      return !g.decl || g.decl->dynamicArray;
    }
    const GlobalInfo& g = prog_.globals[e.slot];
    return !g.decl || g.decl->dynamicArray;
  }

  void CompileAssign(Stmt& s, bool isSet) {
    Resolve(s.value);
    ExprP& t = s.target;
    // Property Let/Set procedures and the function's own name.
    if (t->kind == EK::Name) {
      std::string k = LowerCase(t->name);
      const Entry* e = LookupEntry(k);
      if (e && e->kind == Entry::Procs && !IsOwnResult(k)) {
        const Proc* p = isSet ? e->set : e->let;
        if (!p) Fail(s.line, isSet ? "Property Set procedure not defined" : "Function call on left-hand side of assignment must return Variant or Object");
        // Becomes a call with the value as the last argument.
        Arg a;
        a.expr = std::move(s.value);
        t->args.push_back(std::move(a));
        ResolveArgs(t->args, true);
        BindCall(*t, *p, s.line);
        t->kind = EK::CallProc;
        t->proc = p;
        s.kind = SK::CallStmt;
        Emit(Op::Stmt, s.line, &s);
        return;
      }
    }
    Resolve(t, true);
    switch (t->kind) {
      case EK::Local:
      case EK::Global:
      case EK::Field:
        if (t->isArrayVar && !isSet) {
          if (t->kind == EK::Local && !DynamicArrayOrParam(*t)) Fail(s.line, "Can't assign to array");
        }
        if (isSet && t->staticType != VType::Object && t->staticType != VType::Variant) Fail(s.line, "Object required");
        if (t->kind == EK::Local && pc_->proc->locals[t->slot].isConst) Fail(s.line, "Assignment to constant not permitted");
        break;
      case EK::Index:
      case EK::HostCall:
      case EK::DynIndex:
        break;
      case EK::WithObject:
        Fail(s.line, "Invalid use of object");
      default:
        Fail(s.line, "Variable required - can't assign to this expression");
    }
    if (isSet && s.value->kind == EK::Literal && !s.value->lit.IsObject()) Fail(s.line, "Object required");
    s.staticType = t->staticType;
    Emit(Op::Stmt, s.line, &s);
  }

  bool DynamicArrayOrParam(const Expr& e) {
    const LocalInfo& li = pc_->proc->locals[e.slot];
    return !li.decl || li.decl->dynamicArray;
  }

  bool CompareText() const { return prog_.modules[moduleIndex_]->compareText; }

  bool IsOwnResult(const std::string& lower) const {
    return pc_ && (pc_->proc->kind == ProcKind::Function || pc_->proc->kind == ProcKind::PropertyGet) &&
           LowerCase(pc_->proc->name) == lower;
  }

  void CompileCall(Stmt& s) {
    ExprP& t = s.target;
    if (t->kind == EK::Name) {
      std::string k = LowerCase(t->name);
      if (!t->name.empty() && (t->name.back() == '$')) k.pop_back();
      const Entry* e = LookupEntry(k);
      if (e && e->kind == Entry::Procs && e->callable) {
        ResolveArgs(t->args, true);
        BindCall(*t, *e->callable, s.line);
        t->kind = EK::CallProc;
        t->proc = e->callable;
        Emit(Op::Stmt, s.line, &s);
        return;
      }
      if (!e && !(pc_ && pc_->locals.count(k))) {
        if (const BuiltinInfo* bi = FindBuiltin(k)) {
          if (!bi->statement) Fail(s.line, "Expected: =");  // a function whose value is dropped
          Resolve(t);
          Emit(Op::Stmt, s.line, &s);
          return;
        }
        if (const char* ex = ExcludedFeature(k)) Fail(s.line, ex);
        Fail(s.line, "Sub or Function not defined");
      }
      if (e && e->kind == Entry::Procs) Fail(s.line, "Expected: Sub or Function");
    }
    if (t->kind == EK::Member || t->kind == EK::Name || t->kind == EK::DynIndex) {
      Resolve(t, false, true);
      if (IsVariable(t->kind) || t->kind == EK::Index)
        Fail(s.line, "Expected: Sub, Function, or Property");
      Emit(Op::Stmt, s.line, &s);
      return;
    }
    Fail(s.line, "Syntax error");
  }

  // ---- expressions ----
  const Entry* LookupEntry(const std::string& k) const {
    auto it = moduleNames_[moduleIndex_].find(k);
    if (it != moduleNames_[moduleIndex_].end()) return &it->second;
    it = project_.find(k);
    if (it != project_.end()) return &it->second;
    it = hostNames_.find(k);
    if (it != hostNames_.end()) return &it->second;
    return nullptr;
  }

  // Resolves a bare name to a variable; false when it is not one.
  bool LookupVar(ExprP& e) {
    std::string k = LowerCase(e->name);
    if (pc_) {
      auto it = pc_->locals.find(k);
      if (it != pc_->locals.end()) {
        const LocalInfo& li = pc_->proc->locals[it->second];
        if (li.staticGlobal >= 0) {
          e->kind = EK::Global;
          e->slot = li.staticGlobal;
        } else {
          e->kind = EK::Local;
          e->slot = it->second;
        }
        e->staticType = li.type;
        e->isArrayVar = li.isArray;
        return true;
      }
    }
    const Entry* en = LookupEntry(k);
    if (en && en->kind == Entry::Var && en->field) {
      if (!pc_) Fail(e->line, "Constant expression required");
      e->kind = EK::Field;
      e->slot = en->global;
      e->staticType = en->type;
      e->isArrayVar = en->isArray;
      return true;
    }
    if (en && en->kind == Entry::Var) {
      e->kind = EK::Global;
      e->slot = en->global;
      e->staticType = en->type;
      e->isArrayVar = en->isArray;
      return true;
    }
    return false;
  }

  void ResolveArgs(std::vector<Arg>& args, bool allowMissing = true) {
    for (Arg& a : args) {
      if (!a.expr) {
        if (!allowMissing) Fail(currentLine, "Expected: expression");
        continue;
      }
      Resolve(a.expr);
    }
  }

  void Resolve(ExprP& e, bool asTarget = false, bool asStatement = false) {
    switch (e->kind) {
      case EK::Literal:
        if (e->lit.type() != VType::Object) e->staticType = e->lit.type();
        return;
      case EK::Paren:
        Resolve(e->a);
        e->staticType = e->a->staticType;
        Fold(e);
        return;
      case EK::Unary:
        Resolve(e->a);
        e->staticType = e->a->staticType == VType::Boolean || e->notOp ? e->a->staticType : e->a->staticType;
        if (e->staticType == VType::String) e->staticType = VType::Variant;
        Fold(e);
        return;
      case EK::Binary:
        Resolve(e->a);
        Resolve(e->b);
        e->promote = e->a->staticType == VType::Variant || e->b->staticType == VType::Variant ||
                     e->a->staticType == VType::Object || e->b->staticType == VType::Object;
        e->staticType = ResultTypeOf(e->op, e->a->staticType, e->b->staticType);
        e->textCompare = CompareText() && e->op >= BinOp::Eq && e->op <= BinOp::Like;
        if (e->op == BinOp::Is) {
          if (e->a->kind == EK::Literal && !e->a->lit.IsObject()) Fail(e->line, "Type mismatch");
          if (e->b->kind == EK::Literal && !e->b->lit.IsObject()) Fail(e->line, "Type mismatch");
        }
        Fold(e);
        return;
      case EK::New: {
        for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
          if (prog_.modules[mi]->isClass && EqualsNoCase(prog_.modules[mi]->name, e->name)) {
            e->slot = int(mi);
            e->staticType = VType::Object;
            return;
          }
        }
        Fail(e->line, "New is only available for the project's class modules: other objects come from the host");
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

  void ResolveName(ExprP& e, bool asTarget) {
    std::string k = LowerCase(e->name);
    int line = e->line;
    bool hasArgs = e->hasParens || !e->args.empty();
    // Constants: procedure, module, project.
    if (pc_) {
      auto c = pc_->consts.find(k);
      if (c != pc_->consts.end()) {
        if (hasArgs || asTarget) Fail(line, asTarget ? "Assignment to constant not permitted" : "Expected array");
        SetLiteral(e, c->second);
        return;
      }
    }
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
    std::string kb = k;
    if (!kb.empty() && kb.back() == '$') kb.pop_back();
    const Entry* en = LookupEntry(k);
    if (en && en->kind == Entry::Const) {
      if (hasArgs || asTarget) Fail(line, "Assignment to constant not permitted");
      SetLiteral(e, en->constValue);
      return;
    }
    if (en && en->kind == Entry::Procs) {
      const Proc* p = en->callable;
      if (!p) Fail(line, "Invalid use of property");
      if (p->kind == ProcKind::Sub) Fail(line, "Expected Function or variable");
      ResolveArgs(e->args, true);
      BindCall(*e, *p, line);
      e->kind = EK::CallProc;
      e->proc = p;
      e->staticType = p->returnType;
      e->isArrayVar = p->returnsArray;
      return;
    }
    if (k == "err") {
      if (hasArgs) Fail(line, "Expected array");
      e->kind = EK::ErrProp;
      e->errProp = 0;
      e->staticType = VType::Long;
      return;
    }
    if (k == "me") {
      if (!pc_ || !pc_->module->isClass || hasArgs || asTarget) Fail(line, "Invalid use of Me keyword");
      e->kind = EK::Me;
      e->staticType = VType::Object;
      return;
    }
    if (const BuiltinInfo* bi = FindBuiltin(kb)) {
      if (bi->id == Bi::ErrRaise || bi->id == Bi::ErrClear) Fail(line, "Sub or Function not defined");
      ResolveArgs(e->args, true);
      int n = int(e->args.size());
      for (const Arg& a : e->args)
        if (!a.name.empty()) Fail(line, "Named argument not found");
      if (n < bi->minArgs || (bi->maxArgs >= 0 && n > bi->maxArgs)) Fail(line, "Wrong number of arguments or invalid property assignment");
      for (int i = 0; i < n; ++i)
        if (!e->args[i].expr && (i < bi->minArgs || bi->id == Bi::Array || bi->id == Bi::Choose)) Fail(line, "Argument not optional");
      e->kind = EK::Builtin;
      e->builtin = int(bi->id);
      e->staticType = bi->result;
      e->textCompare = CompareText();
      if (bi->id == Bi::Array) e->slot = pc_ ? pc_->module->optionBase : 0;
      if (!pc_ && !asTarget) Fail(line, "Constant expression required");
      return;
    }
    Value cv;
    if (FindBuiltinConstant(k, cv)) {
      if (hasArgs || asTarget) Fail(line, "Assignment to constant not permitted");
      SetLiteral(e, cv);
      return;
    }
    auto hc = ctx_.constants.end();
    for (auto it = ctx_.constants.begin(); it != ctx_.constants.end(); ++it)
      if (EqualsNoCase(it->first, e->name)) { hc = it; break; }
    if (hc != ctx_.constants.end()) {
      if (hasArgs || asTarget) Fail(line, "Assignment to constant not permitted");
      SetLiteral(e, Value::Lng(hc->second));
      return;
    }
    if (const char* ex = ExcludedFeature(kb)) Fail(line, ex);
    if (!pc_) Fail(line, "Constant expression required");
    if (hasArgs) Fail(line, "Sub or Function not defined");
    if (pc_->module->optionExplicit) Fail(line, "Variable not defined");
    // Implicit declaration as a Variant local.
    AddLocal(e->name, TypeFromSuffixName(e->name), false, line);
    LookupVar(e);
  }

  static VType TypeFromSuffixName(const std::string& n) {
    switch (n.empty() ? 0 : n.back()) {
      case '%': return VType::Integer;
      case '&': return VType::Long;
      case '!': return VType::Single;
      case '#': return VType::Double;
      case '@': return VType::Currency;
      case '$': return VType::String;
      default: return VType::Variant;
    }
  }

  void ToIndex(ExprP& e) {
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
      Fail(e->line, "Expected array");
    }
    auto base = std::make_unique<Expr>();
    base->kind = e->kind;
    base->slot = e->slot;
    base->line = e->line;
    base->staticType = e->staticType;
    base->isArrayVar = e->isArrayVar;
    base->name = e->name;
    VType elemType = e->isArrayVar ? e->staticType : VType::Variant;
    e->a = std::move(base);
    e->kind = EK::Index;
    e->staticType = elemType;
    e->isArrayVar = false;
    for (const Arg& a : e->args) {
      if (!a.name.empty()) Fail(e->line, "Named argument not found");
      if (!a.expr) Fail(e->line, "Expected: expression");
    }
    if (e->args.empty()) Fail(e->line, "Expected: expression");
    ResolveArgs(e->args, false);
  }

  void ResolveMember(ExprP& e, bool asTarget, bool asStatement) {
    int line = e->line;
    if (!e->a) {
      if (!pc_ || pc_->withSlots.empty()) Fail(line, "Invalid or unqualified reference");
      auto w = std::make_unique<Expr>();
      w->kind = EK::WithObject;
      w->slot = pc_->withSlots.back();
      w->line = line;
      w->staticType = VType::Object;
      e->a = std::move(w);
    } else if (e->a->kind == EK::Name) {
      std::string base = LowerCase(e->a->name);
      bool shadowed = (pc_ && (pc_->locals.count(base) || pc_->consts.count(base))) || LookupEntry(base);
      if (base == "err" && !shadowed) {
        std::string m = LowerCase(e->name);
        if (m == "number" || m == "description" || m == "source") {
          if (!e->args.empty()) Fail(line, "Wrong number of arguments or invalid property assignment");
          e->kind = EK::ErrProp;
          e->errProp = m == "number" ? 0 : m == "description" ? 1 : 2;
          e->staticType = m == "number" ? VType::Long : VType::String;
          return;
        }
        if (m == "raise" || m == "clear") {
          if (asTarget) Fail(line, "Invalid use of property");
          ResolveArgs(e->args, true);
          e->kind = EK::Builtin;
          e->builtin = int(m == "raise" ? Bi::ErrRaise : Bi::ErrClear);
          if (m == "raise") {
            // Err.Raise Number, [Source], [Description]; named arguments allowed.
            std::vector<Arg> ordered(3);
            int pos = 0;
            for (Arg& a : e->args) {
              int at = pos;
              if (!a.name.empty()) {
                std::string n = LowerCase(a.name);
                at = n == "number" ? 0 : n == "source" ? 1 : n == "description" ? 2 : -1;
                if (at < 0) Fail(line, "Named argument not found");
              } else {
                ++pos;
              }
              if (at > 2) Fail(line, "Wrong number of arguments or invalid property assignment");
              ordered[at].expr = std::move(a.expr);
            }
            if (!ordered[0].expr) Fail(line, "Argument not optional");
            e->args = std::move(ordered);
          } else if (!e->args.empty()) {
            Fail(line, "Wrong number of arguments or invalid property assignment");
          }
          return;
        }
        Fail(line, "Method or data member not found");
      }
      if (base == "debug" && !shadowed) Fail(line, "Method or data member not found");
      // Module-qualified names: Module1.Name.
      if (!shadowed) {
        for (std::size_t mi = 0; mi < prog_.modules.size(); ++mi) {
          if (EqualsNoCase(prog_.modules[mi]->name, e->a->name) && !prog_.modules[mi]->isClass) {
            auto it = moduleNames_[mi].find(LowerCase(e->name));
            if (it == moduleNames_[mi].end() || (int(mi) != moduleIndex_ && !it->second.isPublic)) Fail(line, "Method or data member not found");
            auto n = std::make_unique<Expr>();
            n->kind = EK::Name;
            n->line = line;
            n->name = e->name;
            n->args = std::move(e->args);
            n->hasParens = e->hasParens;
            int saved = moduleIndex_;
            moduleIndex_ = int(mi);
            ProcCtx* savedPc = pc_;
            // Resolve in that module's scope (no locals visible).
            ProcCtx tmp;
            if (pc_) {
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
    if (e->a->kind == EK::Literal && !e->a->lit.IsObject()) Fail(line, "Invalid qualifier");
    if (e->a->staticType != VType::Object && e->a->staticType != VType::Variant) Fail(line, "Invalid qualifier");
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
      if (!a.expr) Fail(line, "Expected: expression");
      positional.push_back(std::move(a));
    }
    e->args = std::move(positional);
    e->kind = EK::HostCall;
    e->slot = prog_.cacheSlots++;
    e->staticType = VType::Variant;
    e->notOp = asStatement;  // a statement call asks for a method only
  }

  // Binds the arguments of a call to the procedure's parameters (positional, named, omitted,
  // ParamArray) and decides how each is passed.
  void BindCall(Expr& e, const Proc& p, int line) {
    std::size_t np = p.params.size();
    bool hasParamArray = np && p.params.back().paramArray;
    std::size_t fixed = hasParamArray ? np - 1 : np;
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
        for (std::size_t k = 0; k < fixed; ++k) {
          if (EqualsNoCase(p.params[k].name, a.name)) {
            if (e.bind[k] >= 0) Fail(line, "Duplicate named argument");
            e.bind[k] = int(i);
            found = true;
          }
        }
        if (!found) Fail(line, "Named argument not found");
        continue;
      }
      if (seenNamed) Fail(line, "Expected: named parameter");
      if (pos < fixed) {
        e.bind[pos++] = int(i);
      } else if (hasParamArray) {
        if (e.paramArrayFrom < 0) e.paramArrayFrom = int(i);
        if (!a.expr) Fail(line, "Argument not optional");
        ++pos;
      } else {
        Fail(line, "Wrong number of arguments or invalid property assignment");
      }
    }
    for (std::size_t k = 0; k < fixed; ++k) {
      const Param& prm = p.params[k];
      int ai = e.bind[k];
      if (ai >= 0 && !e.args[ai].expr) {
        e.bind[k] = -1;
        ai = -1;
      }
      if (ai < 0) {
        if (!prm.optional) Fail(line, "Argument not optional");
        continue;
      }
      const Arg& a = e.args[ai];
      const Expr& x = *a.expr;
      if (prm.isArray) {
        if (!IsVariable(x.kind) || (!x.isArrayVar && x.staticType != VType::Variant) || a.byValParens)
          Fail(line, "Type mismatch: array or user-defined type expected");
        if (x.isArrayVar && x.staticType != prm.type && prm.type != VType::Variant) Fail(line, "Type mismatch: array or user-defined type expected");
        e.passMode[k] = 1;
        continue;
      }
      if (prm.byVal || a.byValParens) continue;
      if (IsVariable(x.kind)) {
        if (x.isArrayVar) {
          if (prm.type != VType::Variant) Fail(line, "ByRef argument type mismatch");
          e.passMode[k] = 2;
        } else if (x.staticType == prm.type) {
          e.passMode[k] = 1;
        } else if (prm.type == VType::Variant) {
          e.passMode[k] = 2;
        } else {
          Fail(line, "ByRef argument type mismatch");
        }
      } else if (x.kind == EK::Index) {
        if (x.staticType == prm.type) e.passMode[k] = 1;
        else if (prm.type == VType::Variant) e.passMode[k] = 0;
        else if (x.staticType == VType::Variant) e.passMode[k] = 0;
        else Fail(line, "ByRef argument type mismatch");
      }
    }
  }

  ProgramData& prog_;
  const CompileContext& ctx_;
  std::vector<Names> moduleNames_;
  Names project_;
  Names hostNames_;
  std::set<std::string> enumTypes_;
  int moduleIndex_ = 0;
  ProcCtx* pc_ = nullptr;
};

}  // namespace
}  // namespace detail

CompileResult Compile(const std::vector<ModuleSource>& modules, const CompileContext& context) {
  CompileResult r;
  auto prog = std::make_shared<detail::ProgramData>();
  std::size_t current = 0;
  try {
    for (current = 0; current < modules.size(); ++current) {
      const ModuleSource& src = modules[current];
      prog->modules.push_back(detail::ParseModule(src.name, src.text, src.isClass));
      prog->modules.back()->name = src.name;
    }
    for (std::size_t i = 0; i < modules.size(); ++i)
      for (std::size_t j = 0; j < i; ++j)
        if (EqualsNoCase(modules[i].name, modules[j].name)) {
          current = i;
          throw detail::CompileFailure{0, "Duplicate module name"};
        }
    detail::Compiler c(*prog, context);
    current = modules.size();
    try {
      c.Run();
    } catch (detail::CompileFailure& f) {
      if (f.line == 0) f.line = c.currentLine;
      current = std::size_t(c.ModuleIndex());
      throw;
    }
  } catch (const detail::CompileFailure& f) {
    CompileError e;
    e.line = f.line;
    e.message = f.message;
    // Name the module whose parsing or compiling failed.
    if (current < modules.size()) e.module = modules[current].name;
    r.error = e;
    return r;
  }
  r.program = std::move(prog);
  return r;
}

}  // namespace orv::vba
