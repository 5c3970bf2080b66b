// The interpreter's setup and entry points: declared variables and arrays, calls with ready values
// from the host, class instances, and the Runtime that wraps it all.
#include "vba/interp.h"

#include <cmath>
#include <cstring>
#include <new>

#include "utilkit/errorlog.h"
#include "vba/builtins.h"

namespace orv::vba {
namespace detail {

namespace {

// Capacity in values, 65536, shared by stack_ and ptrs_, so one index addresses both a local's own
// value and the pointer through which it is reached. A call that would go past it raises error 28
// (out of stack space) instead of growing the arrays.
constexpr int kStackValues = 1 << 16;
constexpr int kRegisters = 1 << 15;

}  // namespace

// The order of the body matters. InitGlobals comes last because array bounds go through Eval,
// which may need the value stack and the call-site caches already in place.
Interp::Interp(std::shared_ptr<const ProgramData> prog, Host& h)
    : host(h), program(std::move(prog)) {
  cap_ = kStackValues;
  stack_ = std::make_unique<Value[]>(cap_);
  ptrs_ = std::make_unique<Value*[]>(cap_);
  // Each host call site owns one cache entry, found by the slot of its expression.
  caches_.resize(program->cacheSlots);
  rcap_ = kRegisters;
  regs_ = std::make_unique<Reg[]>(rcap_);
  pending_.reserve(16);
  InitGlobals();
}

Interp::~Interp() {
  // Default instances go first, while the interpreter is still whole, so an object that loses its
  // last reference here can still run its Class_Terminate. Objects that survive because something
  // else holds them are then cut loose: with interp_ null their destructor skips Terminate and
  // Invoke raises 91.
  defaultInstances_.clear();
  for (ClassInstance* inst : instances_) inst->interp_ = nullptr;
}

std::string Interp::ModuleName(const Proc& p) const { return program->modules[p.module]->name; }

// Builds a fixed-size or ReDim'ed array from declared bounds.
Ref<ArrayData> BuildArray(Interp& in, const std::vector<std::pair<ExprP, ExprP>>& bounds, VType type, int optionBase) {
  // Each dimension is stored as a lower bound and a count. `1 To 10` becomes {1, 10}, and a lone
  // upper bound of 5 under option base 0 becomes {0, 6}.
  std::vector<ArrayData::Dim> dims;
  for (const auto& b : bounds) {
    std::int32_t lo = b.first ? in.Eval(*b.first).ToLong() : optionBase;
    std::int32_t hi = in.Eval(*b.second).ToLong();
    // An upper bound one below the lower is accepted as an empty dimension: 0 and -1 give a count
    // of 0. Anything lower raises error 9.
    if (hi < lo - 1) Raise(9);
    dims.push_back({lo, hi - lo + 1});
  }
  return ArrayData::Make(type, dims);
}

void Interp::InitGlobals() {
  // The values run parallel to program->globals, so the slot the compiler gave a variable is valid
  // in both. Static locals have their place here too, which is how they outlive a call.
  globals.resize(program->globals.size());
  for (std::size_t i = 0; i < program->globals.size(); ++i) {
    const GlobalInfo& g = program->globals[i];
    if (g.isArray) {
      // Only arrays declared with bounds are built now. Dynamic ones start without dimensions and
      // wait for a ReDim.
      if (g.decl && !g.decl->dynamicArray && !g.decl->bounds.empty())
        globals[i] = Value::Arr(BuildArray(*this, g.decl->bounds, g.type, program->modules[g.module]->optionBase));
      else
        globals[i] = Value::Arr(ArrayData::Make(g.type, {}));
    } else {
      globals[i] = DefaultOf(g.type);
    }
  }
}

// Prepares the locals that follow the return value and the parameters, which the caller has
// already filled; `from` must therefore be the first slot after them. Each ptrs entry is set as
// well, because the code reaches a local through its pointer and not through vals. A Variant gets
// no value here, so its stack slot has to be empty on entry.
void Interp::InitLocals(const Proc& p, Value* vals, Value** ptrs, std::size_t from, std::size_t to) {
  int optionBase = program->modules[p.module]->optionBase;
  for (std::size_t i = from; i < p.locals.size() && i < to; ++i) {
    const LocalInfo& li = p.locals[i];
    // A static local points at its global, set up once by InitGlobals, and is not reset here. That
    // is what lets it keep its value from one call to the next.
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
    } else if (li.type == VType::Double) {  // the commonest typed locals without a call
      vals[i] = Value::Dbl(0);
    } else if (li.type == VType::Long) {
      vals[i] = Value::Lng(0);
    } else if (li.type != VType::Variant) {
      vals[i] = DefaultOf(li.type);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Entry from the host

// ---------------------------------------------------------------------------------------------
// Calls with ready values (from the host and through class instances)

Value Interp::CallWithArgs(const Proc& p, ClassInstance* me, CallArgs& args, const Value* paramArray) {
  // Lays out a new stretch of the value stack as return value, parameters, locals, then runs the
  // procedure on it. Arguments are matched in three steps: named ones, positional ones, then a
  // pass over the parameters that converts values and fills the gaps. Parameters live in the
  // callee's own slots, so assigning to one does not replace the value the caller passed in.
  int n = int(p.locals.size());
  CheckStack();
  // Checked before sp_ moves, so a refused call leaves the stack as it was.
  if (sp_ + n > cap_) Raise(28);
  int base = sp_;
  Value* vals = &stack_[base];
  Value** ptrs = &ptrs_[base];
  // The slots are claimed before anything is evaluated, so a procedure started while setting up
  // this one gets its slots above them.
  sp_ += n;
  StackGuard guard{vals, n, sp_, base};
  // Functions and Property Get procedures keep their return value in slot 0, which moves the first
  // parameter to slot 1. For the other kinds the parameters start at 0.
  int first = (p.kind == ProcKind::Function || p.kind == ProcKind::PropertyGet) ? 1 : 0;
  if (first) {
    ptrs[0] = &vals[0];
    if (!p.returnsArray && p.returnType != VType::Variant) vals[0] = DefaultOf(p.returnType);
  }
  std::size_t np = p.params.size();
  bool hasParamArray = np && p.params.back().paramArray;
  // Parameters that take one argument each. With three parameters of which the last is a
  // ParamArray, this is 2.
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
    // Error 448, named argument not found. Naming the ParamArray parameter ends here too, since
    // the search covers the fixed ones alone.
    if (!found) Raise(448);
  }
  std::size_t nPos = args.positional.size();
  // Without a ParamArray there is nowhere to put surplus positional arguments.
  if (nPos > fixed && !hasParamArray) Raise(450);
  for (std::size_t i = 0; i < std::min(nPos, fixed); ++i) {
    // The same parameter was given both by name and by position.
    if (bound[i]) Raise(450);
    bound[i] = &args.positional[i];
  }
  for (std::size_t k = 0; k < np; ++k) {
    const Param& prm = p.params[k];
    int slot = first + int(k);
    ptrs[slot] = &vals[slot];
    // This case must leave the loop body before bound[k] is read: bound has no entry for the
    // ParamArray parameter.
    if (prm.paramArray) {
      // The host may hand over the whole array ready-made; it is then used as it is, and nothing
      // is gathered from the positional arguments.
      if (paramArray) {
        vals[slot] = *paramArray;
      } else {
        // Five positional arguments with two fixed parameters leave a count of 3, stored as
        // elements 0 to 2. With no surplus the array is empty but still present.
        std::int32_t cnt = std::int32_t(nPos > fixed ? nPos - fixed : 0);
        Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{0, cnt}});
        for (std::int32_t i = 0; i < cnt; ++i) arr->items[i] = args.positional[fixed + i];
        vals[slot] = Value::Arr(arr);
      }
      continue;
    }
    const Value* v = bound[k];
    // An argument passed explicitly as missing is treated like one that was not passed, so the
    // default or error 449 applies to both.
    if (v && !v->IsMissing()) {
      if (prm.isArray) {
        if (!v->IsArray()) Raise(13);
        vals[slot] = *v;
      } else if (prm.type == VType::Object || (!v->IsObject() && prm.type != VType::Variant)) {
        // An Object parameter takes objects only; error 13 is raised before any conversion is
        // tried.
        if (prm.type == VType::Object && !v->IsObject()) Raise(13);
        vals[slot] = v->ConvertTo(prm.type);
      } else {
        vals[slot] = *v;
      }
    } else if (prm.optional) {
      vals[slot] = prm.defaultLit;
    } else if (prm.isArray) {
      // An omitted array parameter becomes an array without dimensions, so the procedure still
      // finds an array in its slot.
      vals[slot] = Value::Arr(ArrayData::Make(prm.type, {}));
    } else {
      Raise(449);
    }
  }
  InitLocals(p, vals, ptrs, first + np);
  return RunProc(p, vals, ptrs, me);
}

// Picks among the procedures that share a name, as Property Get, Let and Set do. For a put, the
// accessor matching the flag is returned at once, while another Let or Set is remembered as a
// fallback: a Set request on a property with only a Let yields that Let. For a read or a call, the
// first procedure that is neither Let nor Set is taken. Returns null when nothing fits.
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

// Creates the class's shared instance on first use and keeps it in defaultInstances_. The result
// is a plain pointer owned by that table, so a caller that goes on to run user code should hold a
// reference of its own, as CallByName does.
ClassInstance* Interp::DefaultInstance(int module) {
  auto& slot = defaultInstances_[module];
  if (!slot) slot = NewInstance(module);
  return static_cast<ClassInstance*>(slot.get());
}

// Runs a body of interpreter work and turns what it throws into an Outcome for the host. Runtime
// errors, cancellation, an End request and exhausted memory are handled; other exceptions pass
// through.
Outcome Interp::Guarded(const std::function<Value()>& body, const std::string& source) {
  Outcome out;
  // The outermost entry marks where this runtime's native stack use starts.
  char base;
  bool outermost = stackBase_ == nullptr;
  if (outermost) stackBase_ = &base;
  // Clears the mark on every way out, including an exception that is not caught below. Only the
  // outermost entry does so, because a nested one shares the mark with it.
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
    // Gaps in the error are filled in here, so the host receives a text and a source even when
    // only a number was raised.
    if (e.description.empty()) e.description = ErrorText(e.number);
    if (e.source.empty()) e.source = source;
    out.error = e;
  } catch (const Cancelled&) {
    out.kind = Outcome::Cancelled;
  } catch (const EndRequest&) {
    // End stops the program on purpose, so it counts as success, with an empty result.
    out.kind = Outcome::Ok;
  } catch (const std::bad_alloc&) {
    out.kind = Outcome::Error;
    out.error = RuntimeError(7, ErrorText(7), source);
  }
  // Text still waiting for the end of its printed line is handed to the host now. A nested entry,
  // with depth_ above 0, leaves it for the outer one to continue.
  if (hasPendingPrint_ && depth_ == 0) {
    host.DebugPrint(pendingPrint_);
    pendingPrint_.clear();
    hasPendingPrint_ = false;
  }
  return out;
}

Outcome Interp::CallByName(const std::string& name, std::span<const Value> args, const Value* paramArray) {
  const Proc* p = nullptr;
  // There is no early exit, so the last match in publicProcs is the one called. Property Let and
  // Set are passed over because this entry supplies arguments, not a value to assign.
  for (const Proc* q : program->publicProcs)
    if (EqualsNoCase(q->name, name) && q->kind != ProcKind::PropertyLet && q->kind != ProcKind::PropertySet) p = q;
  if (!p) {
    Outcome out;
    out.kind = Outcome::Error;
    out.error = RuntimeError(35, ErrorText(35), name);
    return out;
  }
  return Guarded([&] {
    // CallArgs needs writable values while the host's are const, so the call works on a copy.
    std::vector<Value> copy(args.begin(), args.end());
    CallArgs ca{std::span<Value>(copy), {}, {}};
    // A procedure of a class module needs an object to run on and gets the default instance. The
    // extra reference keeps that object alive until the call has finished.
    ClassInstance* me = program->modules[p->module]->isClass ? DefaultInstance(p->module) : nullptr;
    Ref<Object> keep = Ref<Object>::Share(me);
    return CallWithArgs(*p, me, ca, paramArray);
  }, ModuleName(*p));
}

// ---------------------------------------------------------------------------------------------
// Class instances

ClassInstance::ClassInstance(Interp* interp, int module) : interp_(interp), module_(module) { SetClassKey(nullptr); }

ClassInstance::~ClassInstance() {
  // interp_ is null once the interpreter has been destroyed; there is then nothing left to run
  // Class_Terminate with.
  if (interp_) interp_->Terminate(*this);
}

std::string ClassInstance::ClassName() const { return className_; }

// Ids below kFieldBase are indexes into the procedures, the others are kFieldBase plus an index
// into the fields. Only public members are found, without regard to case. A property's Get and Let
// share the id of whichever is declared first; Invoke later picks the right one from the flags.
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
  // Undoes the numbering of MemberId: kFieldBase + 2 means fields[2].
  if (member >= kFieldBase) {
    std::size_t f = std::size_t(member - kFieldBase);
    if (f >= fields.size()) Raise(438);
    Value& v = fields[f];
    if (flags & (kPropertyPut | kPropertyPutRef)) {
      // Assigning to a field takes exactly the new value, without an index or a name.
      if (args.positional.size() != 1 || !args.names.empty()) Raise(450);
      const GlobalInfo& g = m.fields[f];
      Value nv = args.positional[0];
      if (flags & kPropertyPutRef) {
        if (!nv.IsObject()) Raise(424);
        v = nv;
      } else {
        // A typed field keeps its declared type, so the value is converted on the way in. Variants
        // and arrays take it as it comes.
        v = g.type == VType::Variant || g.isArray ? nv : nv.ConvertTo(g.type);
      }
      return Value();
    }
    if (args.positional.empty() && args.names.empty()) return v;
    // Arguments on an array field are subscripts, so `obj.Items(3)` reads element 3 of the field.
    if (v.IsArray()) return v.RawArray()->At(args.positional.data(), args.positional.size());
    Raise(450);
  }
  if (member < 0 || std::size_t(member) >= m.procs.size()) Raise(438);
  // The id gives only a name. The search is repeated with the flags because Get, Let and Set are
  // separate procedures.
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
  // The module's address serves as the class key. It is the same for each instance of the class,
  // so a call site bound to one object can be reused for the next.
  inst->SetClassKey(&m);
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
  // Registered before Class_Initialize runs, so the interpreter already knows of the object while
  // user code can reach it.
  instances_.insert(inst.get());
  if (const Proc* init = FindProc(module, "Class_Initialize", kMethod)) {
    CallArgs none{};
    CallWithArgs(*init, inst.get(), none, nullptr);
  }
  // The returned Ref takes over a reference, so one is added for it; the local `inst` gives up its
  // own at the end of the function.
  return Ref<Object>(inst.get() ? (inst->AddRef(), inst.get()) : nullptr);
}

void Interp::Terminate(ClassInstance& inst) {
  // Done first, and even without a Class_Terminate, so the interpreter's destructor does not find
  // a pointer to a dead object in instances_.
  instances_.erase(&inst);
  const Proc* term = FindProc(inst.module_, "Class_Terminate", kMethod);
  if (!term) return;
  // The object is going away: Class_Terminate sees its fields, but Me is no longer handed out,
  // and nothing it raises may escape a destructor.
  inst.terminating_ = true;
  // std::bad_alloc is itself a std::exception, so its handler has to stand before the general one;
  // otherwise a program that ran out of memory would be logged as an internal fault.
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
  // Building the message can itself throw, and an exception leaving a noexcept function ends the
  // process, so it is dropped here.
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

// Defined here, where Interp is a complete type, as the unique_ptr needs in order to delete it.
Runtime::~Runtime() = default;

// Binds a host object to a global that the program marks as the host's. An ordinary global of the
// same name is not touched, and false tells the host that the program has no such name.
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

// Only the pointer is kept, so the token must outlive its use by the interpreter or be replaced
// first.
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

// Class_Initialize may raise, so creation goes through Guarded. An unknown class and a failed
// initialisation both come back as an empty Ref, without the error's details.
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
  return CallOnImpl(instance, name, args, nullptr);
}

Outcome Runtime::CallOnWithParamArray(Object& instance, const std::string& name, std::span<const Value> args,
                                      Value paramArray) {
  return CallOnImpl(instance, name, args, &paramArray);
}

Outcome Runtime::CallOnImpl(Object& instance, const std::string& name, std::span<const Value> args,
                            const Value* paramArray) {
  // Only instances of the program's own class modules can be called this way; another kind of
  // object ends in error 438.
  auto* inst = dynamic_cast<detail::ClassInstance*>(&instance);
  const detail::Proc* p = inst ? impl_->FindProc(inst->module(), name, kMethod) : nullptr;
  if (!p || inst->runtime() != impl_.get()) {
    Outcome out;
    out.kind = Outcome::Error;
    out.error = RuntimeError(438, ErrorText(438), name);
    return out;
  }
  // The called procedure may drop the last other reference to its own object; this one keeps it
  // alive until the call ends.
  Ref<Object> keep = Ref<Object>::Share(inst);
  return impl_->Guarded([&] {
    std::vector<Value> copy(args.begin(), args.end());
    CallArgs ca{std::span<Value>(copy), {}, {}};
    return impl_->CallWithArgs(*p, inst, ca, paramArray);
  }, instance.ClassName());
}

// Finds a variable's storage and its declaration by name. Module globals win over class fields of
// the same name. Looking up a class field can create the default instance, and with it run
// Class_Initialize.
Value* detail::Interp::FindVariable(const std::string& name, const GlobalInfo** info) {
  const auto& gs = program->globals;
  for (std::size_t i = 0; i < gs.size(); ++i) {
    // Static locals share the globals vector but belong to their procedure, so they are not
    // visible by name.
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
  // An unknown name gives nullopt, which stays distinct from a variable that holds an empty value.
  if (!v) return std::nullopt;
  return *v;
}

bool Runtime::SetGlobal(const std::string& name, const Value& v) {
  const detail::GlobalInfo* g = nullptr;
  // A variable with a plain type keeps it: the text "12" given to a Long is stored as the number
  // 12. Variants, arrays and objects take the value unchanged.
  Value* d = impl_->FindVariable(name, &g);
  if (!d) return false;
  *d = g->type == VType::Variant || g->isArray || g->hostObject || g->type == VType::Object ? v : v.ConvertTo(g->type);
  return true;
}

// An unknown module and one that implements nothing both give an empty list.
std::vector<std::string> Runtime::Implements(const std::string& module) const {
  for (const auto& m : impl_->program->modules)
    if (EqualsNoCase(m->name, module)) return m->implements;
  return {};
}

}  // namespace orv::vba
