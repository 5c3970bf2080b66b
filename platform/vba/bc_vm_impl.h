// What the bytecode's dispatch loop (bc_vm.cpp) and its bridge to the host's objects (bc_vm_host.cpp)
// share: the operands read in place and the raw values of the host's typed members.
#pragma once

#include <cstring>

#include "vba/interp.h"

namespace orv::vba::detail {

ORV_VBA_INLINE Value FromRaw(const RawValue& r, RawKind kind) {
  switch (kind) {
    case RawKind::Long: return Value::Lng(r.l);
    case RawKind::Integer: return Value::Int(std::int16_t(r.l));
    case RawKind::Double: return Value::Dbl(r.d);
    case RawKind::Boolean: return Value::Bool(r.l != 0);
    default: return Value();
  }
}

ORV_VBA_INLINE const Value& Vm::Get(const Ctx& c, std::int32_t op, Value& scratch) {
  const int i = IndexOf(op);
  switch (KindOf(op)) {
    case VK::Slot: return *c.f->ptrs[i];
    case VK::Global: return c.in.globals[i];
    case VK::Field: return c.f->me->fields[i];
    case VK::Const: return c.consts[i];
    case VK::RegL: scratch = Value::Lng(c.R[i].l); return scratch;
    case VK::RegD: scratch = Value::Dbl(c.R[i].d); return scratch;
    default: scratch = Value::Bool(c.R[i].l != 0); return scratch;
  }
}

ORV_VBA_INLINE Value* Vm::Ref(const Ctx& c, std::int32_t op) {
  const int i = IndexOf(op);
  switch (KindOf(op)) {
    case VK::Slot: return c.f->ptrs[i];
    case VK::Global: return &c.in.globals[i];
    default: return &c.f->me->fields[i];
  }
}

ORV_VBA_INLINE void Vm::Drop(const Ctx& c, std::int32_t op) {
  if (KindOf(op) == VK::Slot && IndexOf(op) >= c.firstTemp) *c.f->ptrs[IndexOf(op)] = Value();
}

// An operand's Value, read in place (a register boxed into `scratch`).
ORV_VBA_INLINE const Value& OperandRef(std::int32_t op, Value** ptrs, Value* globals, ClassInstance* me,
                                       const Value* consts, const Reg* R, Value& scratch) {
  const int i = IndexOf(op);
  switch (KindOf(op)) {
    case VK::Slot: return *ptrs[i];
    case VK::Global: return globals[i];
    case VK::Field: return me->fields[i];
    case VK::Const: return consts[i];
    case VK::RegL: scratch = Value::Lng(R[i].l); return scratch;
    case VK::RegD: scratch = Value::Dbl(R[i].d); return scratch;
    default: scratch = Value::Bool(R[i].l != 0); return scratch;
  }
}

ORV_VBA_INLINE Value* VariableRef(std::int32_t op, Value** ptrs, Value* globals, ClassInstance* me) {
  const int i = IndexOf(op);
  switch (KindOf(op)) {
    case VK::Slot: return ptrs[i];
    case VK::Global: return &globals[i];
    default: return &me->fields[i];
  }
}

// A Value argument taken raw when it holds exactly what its parameter takes (what ToRaw gives for
// it); false sends the call the longer way.
ORV_VBA_INLINE bool QuickRaw(const Value& v, RawKind kind, RawValue& out) {
  switch (v.type()) {
    case VType::Long:
      if (kind == RawKind::Long) out.l = v.RawLong();
      else if (kind == RawKind::Double) out.d = v.RawLong();
      else return false;
      return true;
    case VType::Integer:
      if (kind == RawKind::Long) out.l = v.RawInt();
      else if (kind == RawKind::Double) out.d = v.RawInt();
      else return false;
      return true;
    case VType::Double:
      if (kind != RawKind::Double) return false;
      out.d = v.RawDouble();
      return true;
    default: return false;
  }
}

// The raw parameters of a site whose result goes into a register (HostR with kHostRaw):
// registers, defaults, and variables or constants that hold their parameter's kind; false when
// one does not.
ORV_VBA_INLINE bool FillRaw(const HostSite& site, RawValue* raw, const Reg* R, Value** ptrs, Value* globals,
                            ClassInstance* me, const Value* consts) {
  const std::size_t np = site.params.size();
  for (std::size_t k = 0; k < np; ++k) {
    const HostSite::ParamSrc& ps = site.params[k];
    switch (ps.conv) {
      case HostSite::kDefault: raw[k] = ps.def; break;
      case HostSite::kConvert: {
        Value scratch;
        if (!QuickRaw(OperandRef(ps.from, ptrs, globals, me, consts, R, scratch), ps.kind, raw[k])) return false;
        break;
      }
      default: std::memcpy(&raw[k], &R[ps.from], sizeof(Reg)); break;
    }
  }
  return true;
}

}  // namespace orv::vba::detail
