// Name resolution, compile-time checks and flattening of procedures into instructions.
#include "vba/compile_impl.h"

#include <cstdlib>

#include "vba/bytecode.h"

namespace orv::vba {

std::string CompileError::ToString() const {
  return module + "(" + std::to_string(line) + "): " + message;
}

namespace detail {

void Compiler::Run() {
  // The host's objects take global slots before any module variable does. They are named in
  // hostNames_ and not in project_, so a public name of a module equal to one of them does not
  // meet the duplicate check in Declare.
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
      // A member without a value is one more than the member before it: for A, B = 5, C the values
      // are 0, 5 and 6.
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
  // Every module is declared before the first body is compiled, so a procedure can call one that
  // stands further down or in a later module.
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

// A class that implements a known interface defines every member as <Interface>_<Member>.
void Compiler::CheckImplements(const ModuleAst& m) {
  for (std::size_t i = 0; i < m.implements.size(); ++i) {
    const std::string& iface = m.implements[i];
    int line = i < m.implementsLines.size() ? m.implementsLines[i] : 0;
    if (!m.isClass) Fail(line, CompileMessage::ImplementsOutsideClass);
    // An interface the context does not list matches nothing here and passes without a check. For
    // a listed IShape with a member Area, the class needs a procedure IShape_Area, compared
    // without regard to case.
    for (const auto& [name, members] : ctx_.interfaces) {
      if (!EqualsNoCase(name, iface)) continue;
      for (const std::string& member : members) {
        std::string proc = iface + "_" + member;
        bool found = false;
        for (const auto& p : m.procs)
          if (EqualsNoCase(p->name, proc)) found = true;
        if (!found) Fail(line, CompileMessage::MemberNotImplemented, {member, name});
      }
    }
  }
}

// The returned index is what entries and locals keep, so globals may be appended but not reordered
// or removed. The module recorded is whatever moduleIndex_ holds, which the caller sets first.
int Compiler::AddGlobal(GlobalInfo g) {
  g.module = moduleIndex_;
  prog_.globals.push_back(std::move(g));
  return int(prog_.globals.size() - 1);
}

void Compiler::Declare(Names& scope, const std::string& name, const Entry& e, int line) {
  std::string k = LowerCase(name);
  auto it = scope.find(k);
  if (it != scope.end()) {
    // Property Get/Let/Set of one name share an entry.
    Entry& old = it->second;
    // Each part only fills a place that is still empty, so a Get and a Let of one name merge,
    // while a second Let finds its place taken and drops through to the duplicate error. The
    // merged entry keeps the isPublic of the part declared first.
    if (old.kind == Entry::Procs && e.kind == Entry::Procs) {
      if (e.callable && !old.callable) { old.callable = e.callable; return; }
      if (e.let && !old.let) { old.let = e.let; return; }
      if (e.set && !old.set) { old.set = e.set; return; }
    }
    Fail(line, CompileMessage::DuplicateDeclaration);
  }
  scope.emplace(k, e);
}

// Resolves a declared type name in order: an enum is stored as a Long, a class module or a host
// type as an Object. A declaration without a type name keeps t. When the context lists no type
// names, an unknown name is accepted as an Object instead of failing.
VType Compiler::CheckType(VType t, const std::string& typeName, int line) {
  if (typeName.empty()) return t;
  std::string k = LowerCase(typeName);
  if (enumTypes_.count(k)) return VType::Long;
  for (const auto& mod : prog_.modules)
    if (mod->isClass && EqualsNoCase(mod->name, typeName)) return VType::Object;
  if (!ctx_.typeNames.empty()) {
    bool found = false;
    for (const std::string& n : ctx_.typeNames)
      if (EqualsNoCase(n, typeName)) found = true;
    if (!found) Fail(line, CompileMessage::UserTypeNotDefined);
  }
  return VType::Object;
}

void Compiler::DeclareModule(ModuleAst& m) {
  Names& scope = moduleNames_[moduleIndex_];
  for (auto& st : m.declarations) {
    bool isPublic = st->label == "public";
    if (st->kind == SK::ConstDecl) {
      for (std::size_t i = 0; i < st->decls.size(); ++i) {
        VarDecl& d = st->decls[i];
        Entry e;
        e.kind = Entry::Const;
        VType t = CheckType(d.type, d.typeName, d.line);
        // The value is computed at once, so the expression can use only names that are already
        // declared at this point.
        e.constValue = ConstExpr(st->items[i], d.line);
        if (t != VType::Variant) e.constValue = ConvertConst(e.constValue, t, d.line);
        e.type = t == VType::Variant ? e.constValue.type() : t;
        e.isPublic = isPublic && !m.isClass;
        Declare(scope, d.name, e, d.line);
        // A public name goes into both the module's scope and project_, so two standard modules
        // with the same public name fail as duplicates. Names of class modules stay out of
        // project_ even when Public.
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
      // The address of the declaration is kept for later use, so st->decls must not grow or move
      // from here on.
      g.decl = &d;
      for (auto& b : d.bounds) {
        if (b.first) ResolveConstOnly(b.first);
        ResolveConstOnly(b.second);
      }
      if (d.isNew) Fail(d.line, CompileMessage::NewInDeclaration);
      Entry e;
      e.kind = Entry::Var;
      e.type = g.type;
      e.typeName = d.typeName;
      e.isArray = d.isArray;
      e.isPublic = isPublic && !m.isClass;
      e.line = d.line;
      // Variables of a class module belong to each instance. Their Entry::global is then an index
      // into the module's fields and not into prog_.globals, and Entry::field tells the two apart.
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
      // The type is settled first because the default is converted to it. An optional parameter
      // with no default gets its type's default value, so an omitted one cannot be told from that
      // value being passed; only a Variant gets the Missing marker.
      prm.type = CheckType(prm.type, prm.typeName, p->line);
      if (prm.defaultValue) prm.defaultLit = ConvertConst(ConstExpr(prm.defaultValue, p->line), prm.type, p->line);
      else if (prm.optional && prm.type != VType::Variant) prm.defaultLit = DefaultOf(prm.type);
      else if (prm.optional) prm.defaultLit = Value::Missing();
    }
  }
}

// Turns a runtime error of the conversion into a compile error at the declaration: number 6
// becomes Overflow, any other number TypeMismatch. Fail throws, so there is no value to return
// after it.
Value Compiler::ConvertConst(const Value& v, VType t, int line) {
  try {
    return v.ConvertTo(t);
  } catch (const RuntimeError& e) {
    Fail(line, e.number == 6 ? CompileMessage::Overflow : CompileMessage::TypeMismatch);
  }
}

// Resolves as if outside any procedure. Fold takes the null pc_ as leave to reduce parentheses
// too, which a constant such as (2 + 3) needs to end as a single literal. A failure skips the
// restore, but it also ends the compilation.
void Compiler::ResolveConstOnly(ExprP& e) {
  ProcCtx* saved = pc_;
  pc_ = nullptr;
  Resolve(e);
  pc_ = saved;
}

// The expression counts as constant only if resolving has left a single literal. Something like 1
// / 0 stays a Binary node, because Fold swallows the error, and is therefore refused here as not
// constant.
Value Compiler::ConstExpr(ExprP& e, int line) {
  ResolveConstOnly(e);
  if (e->kind != EK::Literal) Fail(line ? line : e->line, CompileMessage::ConstantExpressionRequired);
  return e->lit;
}

// Folds literal operands; errors while folding (1/0, overflow) stay runtime errors.
void Compiler::Fold(ExprP& e) {
  try {
    // The result is computed before SetLiteral replaces e, which destroys the operands.
    // ApplyBinary is not told about text comparison, so such a comparison is left for run time.
    // Inside a procedure a Paren stays in place, and Fold then does not reduce (2 + 3) * 4 beyond
    // its inner sum.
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

// The value is taken by copy on purpose of lifetime: Fold may pass a literal held inside e, and
// the final assignment destroys that node. The line is carried over so that later errors still
// point at the source.
void Compiler::SetLiteral(ExprP& e, Value v) {
  auto lit = std::make_unique<Expr>();
  lit->kind = EK::Literal;
  lit->line = e->line;
  lit->staticType = v.type() == VType::Object ? VType::Object : v.type();
  lit->num = NumOfType(v.type());
  lit->lit = std::move(v);
  e = std::move(lit);
}

// Callers get a bare pointer, so the program keeps a share of the shape, once per shape, and the
// pointer stays valid after the compile context is gone. Null means the type has no shape and its
// calls go unbound.
const HostClassShape* Compiler::ShapeOf(const std::string& typeName) {
  if (typeName.empty()) return nullptr;
  for (const auto& [name, shape] : ctx_.hostClasses) {
    if (!shape || !EqualsNoCase(name, typeName)) continue;
    bool kept = false;
    for (const auto& k : prog_.shapes) kept = kept || k.get() == shape.get();
    if (!kept) prog_.shapes.push_back(shape);
    return shape.get();
  }
  return nullptr;
}

int Compiler::AddLocal(const std::string& name, VType type, bool isArray, int line, const VarDecl* decl,
                       const std::string& typeName) {
  std::string k = LowerCase(name);
  // An empty name makes a slot that no lookup by name can reach and that cannot clash. For a named
  // one, the index is the size of locals before the push, so the map entry must be written first.
  if (!name.empty()) {
    if (pc_->locals.count(k) || pc_->consts.count(k)) Fail(line, CompileMessage::DuplicateDeclaration);
    pc_->locals[k] = int(pc_->proc->locals.size());
  }
  LocalInfo li;
  li.name = name;
  li.type = type;
  li.isArray = isArray;
  li.decl = decl;
  li.typeName = typeName;
  pc_->proc->locals.push_back(li);
  return int(pc_->proc->locals.size() - 1);
}

// Returns the instruction's index so that a forward jump can be emitted now and given its target
// by Patch later. The instruction points into the syntax tree, which must live as long as the code
// does.
int Compiler::Emit(Op op, int line, const Stmt* s, const Expr* e, int target) {
  Instr in;
  in.op = op;
  in.line = line;
  in.s = s;
  in.e = e;
  in.target = target;
  pc_->proc->code.push_back(in);
  return int(pc_->proc->code.size() - 1);
}

// Lays out the frame as result, parameters, then locals and hidden slots in the order they are
// met. In Function F(a, b) with Dim c, F's result is slot 0, a is 1, b is 2 and c is 3; in a Sub,
// a would be 0.
void Compiler::CompileProc(Proc& p, ModuleAst& m) {
  ProcCtx ctx;
  ctx.proc = &p;
  ctx.module = &m;
  pc_ = &ctx;
  if (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) {
    AddLocal(std::string(), p.returnType, p.returnsArray, p.line);  // slot 0: the result
    // The name is set only after AddLocal, which keeps the result out of pc_->locals; IsOwnResult
    // recognises the function's name instead.
    p.locals[0].name = p.name;
  }
  for (Param& prm : p.params) {
    AddLocal(prm.name, prm.type, prm.isArray || prm.paramArray, p.line, nullptr, prm.typeName);
  }
  CompileBlock(p.body);
  // All exits share this one Return. It also gives a label at the very end of the body an
  // instruction to point at. Labels are looked up only now, since a GoTo may precede its label.
  int ret = Emit(Op::Return, p.endLine);
  for (int at : ctx.exitProc) Patch(at, ret);
  for (auto& [at, label] : ctx.gotos) Patch(at, FindLabel(label, p.code[at].line));
  // On Error GoTo and Resume with a label are not jumps in the code: the statement itself carries
  // the instruction index in its slot.
  for (auto& [st, label] : ctx.labelRefs) st->slot = FindLabel(label, st->line);
  prog_.maxFrame = std::max<int>(prog_.maxFrame, int(p.locals.size()));
  pc_ = nullptr;
}

int Compiler::FindLabel(const std::string& label, int line) {
  for (auto& [name, at] : pc_->proc->labels)
    if (name == label) return at;
  Fail(line, CompileMessage::LabelNotDefined);
}

void Compiler::CompileBlock(Block& b) {
  for (auto& s : b) CompileStmt(*s);
}

void Compiler::CompileStmt(Stmt& s) {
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
        if (!IsVariable(it->kind)) Fail(s.line, CompileMessage::ExpectedArray);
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
      // The top of the stack collects the jumps of the innermost For, to be patched when its end
      // is known. For and Do have separate stacks, so Exit For inside a Do leaves the For around
      // it.
      if (pc_->exitFor.empty()) Fail(s.line, CompileMessage::ExitForOutsideFor);
      pc_->exitFor.back().push_back(Emit(Op::Jump, s.line));
      return;
    case SK::ExitDo:
      if (pc_->exitDo.empty()) Fail(s.line, CompileMessage::ExitDoOutsideDo);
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
        if (name == s.label) Fail(s.line, CompileMessage::DuplicateLabel);
      // A label emits nothing; it names the index the next instruction will get.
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
void Compiler::CompileDim(Stmt& s) {
  for (VarDecl& d : s.decls) {
    if (d.isNew) Fail(d.line, CompileMessage::NewInDeclaration);
    VType t = CheckType(d.type, d.typeName, d.line);
    // The bounds are resolved before the variable exists, so they cannot refer to it. No
    // instruction is emitted for a Dim, hence one inside a loop does not reset its variable on
    // each pass.
    ResolveBounds(d);
    int slot = AddLocal(d.name, t, d.isArray, d.line, &d, d.typeName);
    // A static local keeps its ordinary slot for name lookup, and staticGlobal links that slot to
    // the global that holds the value between calls.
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

void Compiler::CompileConst(Stmt& s) {
  for (std::size_t i = 0; i < s.decls.size(); ++i) {
    VarDecl& d = s.decls[i];
    Value v = ConstExpr(s.items[i], d.line);
    VType t = CheckType(d.type, d.typeName, d.line);
    if (t != VType::Variant) v = ConvertConst(v, t, d.line);
    std::string k = LowerCase(d.name);
    if (pc_->locals.count(k) || pc_->consts.count(k)) Fail(d.line, CompileMessage::DuplicateDeclaration);
    // A local constant takes no frame slot; only its value is remembered, under the lower-case
    // name and in the same duplicate check as the locals.
    pc_->consts[k] = v;
  }
}

void Compiler::CompileMidAssign(Stmt& s) {
  // The arguments must be resolved before the test below, since only then does a plain name show
  // whether it is a variable. The first one is written to, so it has to be a variable or an array
  // element; the length may be left out.
  ResolveArgs(s.target->args);
  if (s.target->args.size() < 2 || s.target->args.size() > 3) Fail(s.line, CompileMessage::WrongNumberOfArguments);
  ExprP& v = s.target->args[0].expr;
  if (!v || (!IsVariable(v->kind) && v->kind != EK::Index)) Fail(s.line, CompileMessage::VariableRequired);
  Resolve(s.value);
  Emit(Op::Stmt, s.line, &s);
}

void Compiler::CompileReDim(Stmt& s) {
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
      if (pc_->module->optionExplicit && false) Fail(d.line, CompileMessage::VariableNotDefined);
      // No declaration is passed, which makes DynamicArray treat the new local as resizable. The
      // second lookup then turns the name into that slot.
      AddLocal(d.name, CheckType(d.type, d.typeName, d.line), true, d.line);
      LookupVar(ne);
    }
    // A plain Variant is let through because it can hold an array. An array declared with fixed
    // bounds is refused.
    if (!ne->isArrayVar && ne->staticType != VType::Variant) Fail(d.line, CompileMessage::ExpectedArray);
    if (ne->isArrayVar && !DynamicArray(*ne)) Fail(d.line, CompileMessage::ArrayAlreadyDimensioned);
    s.items.push_back(std::move(ne));
  }
  Emit(Op::Stmt, s.line, &s);
}

void Compiler::ResolveBounds(VarDecl& d) {
  for (auto& b : d.bounds) {
    if (b.first) Resolve(b.first);
    Resolve(b.second);
  }
}

void Compiler::CompileIf(Stmt& s) {
  // Each branch ends with a jump past the whole If. With one instruction per body, If c Then A
  // Else B becomes 0 JumpFalse to 3, 1 A, 2 Jump to 4, 3 B, and 4 is what follows.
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

void Compiler::CompileSelect(Stmt& s) {
  s.textCompare = CompareText();
  Resolve(s.value);
  // The selector is evaluated once into this hidden slot, and each CaseTest compares against it.
  s.slot = Hidden();
  Emit(Op::SelectEval, s.line, &s, s.value.get());
  std::vector<int> ends;
  for (std::size_t ci = 0; ci < s.cases.size(); ++ci) {
    CaseBlock& cb = s.cases[ci];
    for (CaseClause& cc : cb.tests) {
      Resolve(cc.a);
      if (cc.b) Resolve(cc.b);
    }
    // Case Else has no tests, so it gets no CaseTest and control falls straight into its body. Any
    // other case jumps to the next one when nothing matches.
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

void Compiler::CompileFor(Stmt& s) {
  Resolve(s.target);
  if (!IsVariable(s.target->kind)) Fail(s.line, CompileMessage::InvalidForControlVariable);
  if (s.target->isArrayVar || s.target->staticType == VType::Object || s.target->staticType == VType::String)
    Fail(s.line, CompileMessage::InvalidForControlVariable);
  Resolve(s.a);
  Resolve(s.b);
  if (s.c) Resolve(s.c);
  CompileForBody(s, Op::ForInit, Op::ForNext);
}

void Compiler::CompileForEach(Stmt& s) {
  Resolve(s.target);
  if (!IsVariable(s.target->kind)) Fail(s.line, CompileMessage::InvalidForControlVariable);
  Resolve(s.value);
  CompileForBody(s, Op::ForEachInit, Op::ForEachNext);
}

// The body of a For or For Each between its init and next instructions; Exit For leaves
// past the next.
void Compiler::CompileForBody(Stmt& s, Op init, Op next) {
  // Each loop gets its own two hidden slots, so nested loops do not disturb each other's state.
  s.slot2 = Hidden();
  s.slot3 = Hidden();
  int initAt = Emit(init, s.line, &s);
  int body = Here();
  pc_->exitFor.emplace_back();
  CompileBlock(s.body);
  // The jump goes back to the body, not to the init, so the bounds or the collection are evaluated
  // once. With the init at 4 and a body at 5 to 7, this is 8 and jumps to 5, while the init and
  // Exit For leave to 9.
  Emit(next, s.line, &s, nullptr, body);
  Patch(initAt, Here());
  for (int at : pc_->exitFor.back()) Patch(at, Here());
  pc_->exitFor.pop_back();
}

void Compiler::CompileDoLoop(Stmt& s) {
  if (s.value) Resolve(s.value);
  int top = Here();
  int jtop = -1;
  // doTestPos is 1 for a test at the top and 2 for one at the bottom; otherwise the loop jumps
  // back unconditionally. The sense flips between them: Do While leaves on false, Loop While goes
  // back on true.
  if (s.doTestPos == 1) jtop = Emit(s.doWhile ? Op::JumpFalse : Op::JumpTrue, s.line, &s, s.value.get());
  pc_->exitDo.emplace_back();
  CompileBlock(s.body);
  if (s.doTestPos == 2) Emit(s.doWhile ? Op::JumpTrue : Op::JumpFalse, s.line, &s, s.value.get(), top);
  else Emit(Op::Jump, s.line, &s, nullptr, top);
  if (jtop >= 0) Patch(jtop, Here());
  for (int at : pc_->exitDo.back()) Patch(at, Here());
  pc_->exitDo.pop_back();
}

// Nothing is pushed on exitDo here, so an Exit Do inside While belongs to an enclosing Do, or
// fails if there is none.
void Compiler::CompileWhile(Stmt& s) {
  Resolve(s.value);
  int top = Here();
  int jf = Emit(Op::JumpFalse, s.line, &s, s.value.get());
  CompileBlock(s.body);
  Emit(Op::Jump, s.line, &s, nullptr, top);
  Patch(jf, Here());
}

void Compiler::CompileWith(Stmt& s) {
  // Resolved before the new slot is pushed, so in a nested With a leading dot in this expression
  // still means the outer object. The two stacks are pushed and popped together.
  Resolve(s.value);
  s.slot = Hidden();
  Emit(Op::WithEnter, s.line, &s, s.value.get());
  pc_->withSlots.push_back(s.slot);
  pc_->withShapes.push_back(s.value->objShape);
  CompileBlock(s.body);
  pc_->withShapes.pop_back();
  pc_->withSlots.pop_back();
  Emit(Op::WithLeave, s.line, &s);
}

// Expects a resolved variable: whatever is not a Local or a Field is looked up as a global. An
// array without a declaration, such as a parameter or one created by ReDim, counts as dynamic.
bool Compiler::DynamicArray(const Expr& e) {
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

void Compiler::CompileAssign(Stmt& s, bool isSet) {
  Resolve(s.value);
  ExprP& t = s.target;
  // Property Let/Set procedures and the function's own name.
  if (t->kind == EK::Name) {
    std::string k = LowerCase(t->name);
    const Entry* e = LookupEntry(k);
    // Inside a Function or Property Get, its own name on the left means the result slot, so it
    // must not be taken for a procedure.
    if (e && e->kind == Entry::Procs && !IsOwnResult(k)) {
      const Proc* p = isSet ? e->set : e->let;
      if (!p) Fail(s.line, isSet ? CompileMessage::PropertySetNotDefined : CompileMessage::FunctionOnLeftSide);
      // Becomes a call with the value as the last argument.
      Arg a;
      a.expr = std::move(s.value);
      // The value becomes the last argument and the statement turns into a call: Total(2) = 5 runs
      // the Let procedure with 2 and 5. After the move s.value is null.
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
    case EK::Field: {
      if (t->isArrayVar && !isSet) {
        if (t->kind == EK::Local && !DynamicArrayOrParam(*t)) Fail(s.line, CompileMessage::CannotAssignToArray);
      }
      if (isSet && t->staticType != VType::Object && t->staticType != VType::Variant) Fail(s.line, CompileMessage::ObjectRequired);
      if (t->kind == EK::Local && pc_->proc->locals[t->slot].isConst) Fail(s.line, CompileMessage::AssignmentToConstant);
      // A typed value into a variable of its type, or a whole number into a Double: stored raw.
      const Num to = t->isArrayVar ? Num::None : NumOfType(t->staticType), from = s.value->num;
      // A Double variable takes a Double, Long or Integer raw; otherwise the kinds must be equal,
      // and Integer into Integer is excluded. A target with no raw kind gives None, which cannot
      // equal from at this point.
      s.typedStore = !isSet && from != Num::None &&
                     (to == Num::Double ? (from == Num::Double || from == Num::Long || from == Num::Integer)
                                        : (to == from && to != Num::Integer));
      break;
    }
    case EK::Index:
    case EK::HostCall:
    case EK::DynIndex:
      break;
    default:
      Fail(s.line, CompileMessage::VariableRequired);
  }
  // Catches a Set with a plain literal, such as Set x = 5, while a literal that is an object value
  // passes.
  if (isSet && s.value->kind == EK::Literal && !s.value->lit.IsObject()) Fail(s.line, CompileMessage::ObjectRequired);
  s.staticType = t->staticType;
  Emit(Op::Stmt, s.line, &s);
}

bool Compiler::DynamicArrayOrParam(const Expr& e) {
  const LocalInfo& li = pc_->proc->locals[e.slot];
  return !li.decl || li.decl->dynamicArray;
}

// The argument must already be lower case. Outside a procedure, and in a Sub or Property Let, the
// answer is false.
bool Compiler::IsOwnResult(const std::string& lower) const {
  return pc_ && (pc_->proc->kind == ProcKind::Function || pc_->proc->kind == ProcKind::PropertyGet) &&
         LowerCase(pc_->proc->name) == lower;
}

void Compiler::CompileCall(Stmt& s) {
  ExprP& t = s.target;
  if (t->kind == EK::Name) {
    std::string k = LowerCase(t->name);
    if (!t->name.empty() && (t->name.back() == '$')) k.pop_back();
    // The program's own names are looked up before the built-ins, so a user procedure hides a
    // built-in of the same name.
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
        if (!bi->statement) Fail(s.line, CompileMessage::Expected, {"="});  // a function whose value is dropped
        Resolve(t);
        Emit(Op::Stmt, s.line, &s);
        return;
      }
      if (auto ex = ExcludedFeature(k)) Fail(s.line, *ex);
      Fail(s.line, CompileMessage::SubOrFunctionNotDefined);
    }
    if (e && e->kind == Entry::Procs) Fail(s.line, CompileMessage::ExpectedSubOrFunction);
  }
  if (t->kind == EK::Member || t->kind == EK::Name || t->kind == EK::DynIndex) {
    Resolve(t, false, true);
    // What resolves to a variable or an array element has nothing to call and is refused as a
    // statement.
    if (IsVariable(t->kind) || t->kind == EK::Index)
      Fail(s.line, CompileMessage::ExpectedSubFunctionOrProperty);
    Emit(Op::Stmt, s.line, &s);
    return;
  }
  Fail(s.line, CompileMessage::SyntaxError);
}

}  // namespace detail

namespace {

// The engine the context asks for, unless ORV_VBA_ENGINE names another.
Engine EngineOf(const CompileContext& context) {
  // An engine set in the context wins. The environment variable is read only for Default, and a
  // value it does not know gives Bytecode.
  if (context.engine != Engine::Default) return context.engine;
  const char* env = std::getenv("ORV_VBA_ENGINE");
  if (env) {
    const std::string v = LowerCase(env);
    if (v == "tree") return Engine::Tree;
    if (v == "untyped") return Engine::Untyped;
  }
  return Engine::Bytecode;
}

}  // namespace

CompileResult Compile(const std::vector<ModuleSource>& modules, const CompileContext& context) {
  CompileResult r;
  auto prog = std::make_shared<detail::ProgramData>();
  // Tracks which module to blame: the one being parsed, the later of two with equal names, or,
  // once the compiler runs, the one its ModuleIndex gives.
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
          throw detail::CompileFailure{0, CompileText(CompileMessage::DuplicateModuleName)};
        }
    detail::Compiler c(*prog, context);
    current = modules.size();
    try {
      c.Run();
      // Bytecode is made from the finished instructions, so it must follow Run. Both sit in the
      // inner try because a failure needs c for its line and module.
      detail::BuildBytecode(*prog, EngineOf(context));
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
