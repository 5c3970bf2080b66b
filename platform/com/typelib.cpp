#include "com/typelib.h"

#include <cstdio>
#include <cstdlib>

#include "vba/object.h"
#include "vba/value.h"
#include "vba/vba.h"

namespace orv::com {

HRESULT DefaultValue::ToVariant(VARTYPE vt, VARIANT* out) const {
  VariantClear(out);
  VARIANT v;
  VariantInit(&v);
  switch (kind) {
    case None:
      out->vt = VT_ERROR;
      out->scode = DISP_E_PARAMNOTFOUND;
      return S_OK;
    case Integer:
      v.vt = VT_I4;
      v.lVal = static_cast<LONG>(integer);
      break;
    case Real:
      v.vt = VT_R8;
      v.dblVal = real;
      break;
    case Text:
      v.vt = VT_BSTR;
      v.bstrVal = BstrFromUtf8(text);
      break;
  }
  if (vt == VT_VARIANT || vt == v.vt) {
    *out = v;
    return S_OK;
  }
  HRESULT hr = VariantChangeType(out, &v, 0, vt);
  VariantClear(&v);
  return hr;
}

const MemberDesc* InterfaceDesc::Find(DISPID dispid, MemberKind k) const {
  for (const InterfaceDesc* i = this; i; i = i->base)
    for (const MemberDesc& m : i->members)
      if (m.dispid == dispid && m.kind == k) return &m;
  return nullptr;
}

const MemberDesc* InterfaceDesc::FindByName(std::string_view n) const {
  for (const InterfaceDesc* i = this; i; i = i->base)
    for (const MemberDesc& m : i->members)
      if (vba::EqualsNoCase(m.name, n)) return &m;
  return nullptr;
}

std::vector<const MemberDesc*> InterfaceDesc::AllMembers() const {
  std::vector<const InterfaceDesc*> chain;
  for (const InterfaceDesc* i = this; i; i = i->base) chain.insert(chain.begin(), i);
  std::vector<const MemberDesc*> out;
  for (const InterfaceDesc* i : chain)
    for (const MemberDesc& m : i->members) out.push_back(&m);
  return out;
}

bool InterfaceDesc::IsOrDerives(REFIID id) const {
  for (const InterfaceDesc* i = this; i; i = i->base)
    if (i->iid == id) return true;
  return false;
}

namespace {
template <class T>
const T* FindNamed(const std::vector<const T*>& list, std::string_view name) {
  for (const T* t : list)
    if (vba::EqualsNoCase(t->name, name)) return t;
  return nullptr;
}
}  // namespace

const InterfaceDesc* TypeLibDesc::FindInterface(std::string_view n) const { return FindNamed(interfaces, n); }
const CoClassDesc* TypeLibDesc::FindCoClass(std::string_view n) const { return FindNamed(coclasses, n); }
const EnumDesc* TypeLibDesc::FindEnum(std::string_view n) const { return FindNamed(enums, n); }

void AddToCompileContext(const TypeLibDesc& lib, vba::CompileContext& ctx) {
  for (const EnumDesc* e : lib.enums) {
    ctx.typeNames.insert(e->name);
    for (const EnumMember& m : e->members) ctx.constants[m.name] = m.value;
  }
  for (const CoClassDesc* c : lib.coclasses) ctx.typeNames.insert(c->name);
  for (const InterfaceDesc* i : lib.interfaces) {
    ctx.typeNames.insert(i->name);
    std::vector<std::string> names;
    for (const MemberDesc* m : i->AllMembers()) {
      bool seen = false;
      for (const std::string& n : names) seen = seen || vba::EqualsNoCase(n, m->name);
      if (!seen) names.push_back(m->name);
    }
    ctx.interfaces[i->name] = std::move(names);
  }
}

GUID Guid(std::string_view text) {
  GUID g;
  if (!GuidFromString(text, g)) {
    std::fprintf(stderr, "malformed GUID literal in a type-library table: %.*s\n", int(text.size()), text.data());
    std::abort();
  }
  return g;
}

}  // namespace orv::com
