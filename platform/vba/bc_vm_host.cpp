// The bytecode's calls of the host's objects past the dispatch loop's usual cases: a member bound
// to the object's class when the class changes, its typed form on raw values, and the general way
// through the direct form or Invoke.
#include <memory>
#include <new>
#include <span>

#include "vba/bc_vm_impl.h"

namespace orv::vba::detail {

bool ToRaw(const Value& v, RawKind kind, RawValue& out) {
  const VType t = v.type();
  if (kind == RawKind::String) {
    if (t != VType::String) return false;
    out.s = &v.RawString();
    return true;
  }
  const bool whole = t == VType::Long || t == VType::Integer || t == VType::Byte || t == VType::Boolean;
  const bool real = t == VType::Double || t == VType::Single;
  if (!whole && !real) return false;
  const std::int64_t w = t == VType::Long ? v.RawLong() : t == VType::Byte ? v.RawByte() : (whole ? v.RawInt() : 0);
  const double r = t == VType::Double ? v.RawDouble() : t == VType::Single ? double(v.RawSingle()) : 0.0;
  switch (kind) {
    case RawKind::Long:
    case RawKind::Integer: {
      std::int64_t x;
      if (whole) {
        x = w;
      } else {
        const double n = std::nearbyint(r);
        if (!(n >= -2147483648.0 && n <= 2147483647.0)) return false;
        x = std::int64_t(n);
      }
      if (kind == RawKind::Long ? (x < INT32_MIN || x > INT32_MAX) : (x < INT16_MIN || x > INT16_MAX)) return false;
      out.l = std::int32_t(x);
      return true;
    }
    case RawKind::Double: out.d = whole ? double(w) : r; return true;
    case RawKind::Boolean: out.l = (whole ? w != 0 : r != 0) ? -1 : 0; return true;
    default: return false;
  }
}

// A call bound when the program was compiled, on raw values; false when an argument needs the
// general way (a value the typed form does not take).
bool Vm::TypedCall(const HostSite& site, const TypedMember& t, Object* o, const Reg* R, Value** ptrs, Value* globals,
                   ClassInstance* me, const Value* consts, Value* dst) {
  const HostMemberShape& m = *site.shape;
  const std::size_t np = site.params.size();
  RawValue raw[8];
  if (np > 8) return false;
  for (std::size_t k = 0; k < np; ++k) {
    const HostSite::ParamSrc& ps = site.params[k];
    switch (ps.conv) {
      case HostSite::kDefault: raw[k] = ps.def; break;
      case HostSite::kRegLong: raw[k].l = R[ps.from].l; break;
      case HostSite::kRegDouble: raw[k].d = R[ps.from].d; break;
      default: {
        Value scratch;
        const Value& given = OperandRef(ps.from, ptrs, globals, me, consts, R, scratch);
        const HostParamShape& prm = m.params[k];
        if (!given.IsMissing()) {
          if (!ToRaw(given, prm.kind, raw[k])) return false;
        } else if (prm.defaultValue.IsMissing()) {
          return false;  // required: Invoke says what is wrong
        } else {
          raw[k] = ps.def;
        }
        break;
      }
    }
  }
  RawValue r{};
  const bool has = t.call(t, *o, raw, &r);
  for (int temp : site.temps) *ptrs[temp] = Value();
  if (dst) *dst = has ? FromRaw(r, m.result) : Value();
  return true;
}

// The member's id, direct form and typed form for the object's class, looked up when the class
// changes.
[[gnu::noinline]] void Vm::Bind(Interp& in, MemberCache& mc, Object* o, const void* key, const HostSite& site) {
  if (!key || mc.key != key || mc.flags != site.flags) {
    const int id = o->MemberId(site.e->name);
    if (id < 0) Raise(438);
    mc.key = key;
    mc.id = id;
    mc.flags = site.flags;
    mc.direct = key ? o->Direct(id, site.flags) : nullptr;
  }
  const TypedMember* t = key && site.shape ? o->Typed(mc.id, site.flags) : nullptr;
  mc.typed = t && t->signature == site.shape->signature ? t : nullptr;
  mc.typedKey = key;
  mc.readyKey = mc.typed ? key : nullptr;
  (void)in;
}

// A member's result into a register local: raw when the typed form gives the register's kind,
// else as the assignment of the result stores it.
[[gnu::noinline]] void Vm::HostToReg(const Ctx& c, const Ins& I) {
  const HostSite& site = *static_cast<const HostSite*>(I.p);
  const Num kind = Num(I.c);
  RawValue r{};
  bool has = false;
  if (BoundTypedCall(c, I, site, *VariableRef(I.b, c.f->ptrs, c.in.globals.data(), c.f->me), r, has)) {
    const RawKind rk = site.shape->result;
    if (has && kind == Num::Double && rk == RawKind::Double) c.R[I.a].d = r.d;
    else if (has && kind == Num::Long && rk == RawKind::Long) c.R[I.a].l = r.l;
    else StoreToReg(c, I.a, kind, has ? FromRaw(r, rk) : Value());
    return;
  }
  Value result;
  HostCall(c, site, &result);
  StoreToReg(c, I.a, kind, std::move(result));
}

// HostBinR past its usual case: the typed form for other parameters, else the general call.
[[gnu::noinline]] void Vm::HostBinGeneral(const Ctx& c, const Ins& I, double x) {
  const HostSite& site = *static_cast<const HostSite*>(I.p);
  RawValue r{};
  bool has = false;
  if (BoundTypedCall(c, I, site, *VariableRef(site.object, c.f->ptrs, c.in.globals.data(), c.f->me), r, has))
    return HostBinEnd(c, I, x, has ? FromRaw(r, site.shape->result) : Value());
  Value result;
  HostCall(c, site, &result);
  HostBinEnd(c, I, x, std::move(result));
}

// The member's typed form called on the object `ov` holds, its arguments raw, when the member's
// cache has it bound for that object's class and every argument has its raw kind: true once it
// ran, `has` telling whether it gave a result (in `r`).
ORV_VBA_INLINE bool Vm::BoundTypedCall(const Ctx& c, const Ins& I, const HostSite& site, const Value& ov, RawValue& r,
                                       bool& has) {
  Object* o;
  if (!(I.sub & kHostRaw) || !ov.IsObject() || (o = ov.RawObject()) == nullptr) return false;
  const MemberCache& mc = c.in.caches_[I.d];
  const void* key = o->Key();
  RawValue raw[4];
  if (!key || key != mc.key || mc.flags != site.flags || key != mc.typedKey || !mc.typed ||
      !FillRaw(site, raw, c.R, c.f->ptrs, c.in.globals.data(), c.f->me, c.consts))
    return false;
  has = mc.typed->call(*mc.typed, *o, raw, &r);
  return true;
}

// The operation on the member's result as a Value, stored as the assignment stores it.
[[gnu::noinline]] void Vm::HostBinEnd(const Ctx& c, const Ins& I, double x, Value result) {
  const Expr& bin = *static_cast<const HostSite*>(I.p)->bin;
  StoreToReg(c, I.a, Num(I.c), ArithFast(bin.op, Value::Dbl(x), result, bin.promote));
}

void Vm::HostCall(const Ctx& c, const HostSite& site, Value* dst) {
  Interp& in = c.in;
  const int oi = IndexOf(site.object);
  const Value* ov;
  switch (KindOf(site.object)) {
    case VK::Slot: ov = c.f->ptrs[oi]; break;
    case VK::Global: ov = &in.globals[oi]; break;
    default: ov = &c.f->me->fields[oi]; break;
  }
  if (!ov->IsObject()) Raise(424);
  Object* o = ov->RawObject();
  if (!o) Raise(91);
  MemberCache& mc = in.caches_[site.e->slot];
  const void* key = o->Key();
  if (!key || mc.key != key || mc.flags != site.flags || mc.typedKey != key) Bind(in, mc, o, key, site);
  if (mc.typed && TypedCall(site, *mc.typed, o, c.R, c.f->ptrs, in.globals.data(), c.f->me, c.consts, dst)) return;
  GeneralCall(c, site, mc, o, dst);
}

// The general way: the arguments' values, the direct form or Invoke.
void Vm::GeneralCall(const Ctx& c, const HostSite& site, const MemberCache& mc, Object* o, Value* dst) {
  const std::size_t n = site.args.size();
  constexpr std::size_t kInline = 4;
  alignas(Value) unsigned char inlineRaw[kInline * sizeof(Value)];
  std::unique_ptr<Value[]> heap;
  Value* a;
  if (n <= kInline) {
    a = reinterpret_cast<Value*>(inlineRaw);
  } else {
    heap = std::make_unique<Value[]>(n);
    a = heap.get();
  }
  struct Built {
    Value* a;
    std::size_t n = 0;
    bool inlined;
    ~Built() {
      if (inlined)
        for (std::size_t i = 0; i < n; ++i) a[i].~Value();
    }
  } built{a, 0, n <= kInline};
  for (std::size_t i = 0; i < n; ++i) {
    const std::int32_t op = site.args[i];
    const int idx = IndexOf(op);
    Value* slot = built.inlined ? new (&a[i]) Value() : &a[i];
    built.n = i + 1;
    switch (KindOf(op)) {
      case VK::RegL: *slot = Value::Lng(c.R[idx].l); break;
      case VK::RegD: *slot = Value::Dbl(c.R[idx].d); break;
      case VK::RegB: *slot = Value::Bool(c.R[idx].l != 0); break;
      case VK::Slot:
        if (idx >= c.firstTemp) *slot = std::move(*c.f->ptrs[idx]);
        else *slot = *c.f->ptrs[idx];
        break;
      default: {
        Value unused;
        *slot = Get(c, op, unused);
        break;
      }
    }
  }
  const std::size_t nPosPut = std::size_t(site.nPos + (site.put ? 1 : 0));
  Value result;
  if (!(mc.direct && site.nNamed == 0 && mc.direct->call(*mc.direct, *o, std::span<Value>(a, nPosPut), result))) {
    CallArgs ca{std::span<Value>(a, nPosPut), std::span<Value>(a + nPosPut, std::size_t(site.nNamed)),
                std::span<const std::string>(site.e->namedNames)};
    result = o->Invoke(mc.id, site.flags, ca);
  }
  for (int t : site.temps) *c.f->ptrs[t] = Value();
  if (dst) *dst = std::move(result);
}

}  // namespace orv::vba::detail
