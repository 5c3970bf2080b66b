/*
 * Looks up members in interface descriptors and turns descriptors into what the compiler of user
 * code takes. Lookups walk from an interface along its base pointers, so a derived interface
 * answers before its bases. AddToCompileContext copies names and enum values into the context and
 * attaches a shape to each interface; ShapeOf builds the shapes, takes defaults through
 * DefaultValue::ToVariant, and caches the result by descriptor address. Shapes point back into the
 * descriptors, so these must stay alive and unchanged once used.
 */
#include "com/typelib.h"

#include <map>
#include <memory>
#include <mutex>

#include <cstdio>
#include <cstdlib>

#include "com/dispatch.h"
#include "com/errors.h"
#include "vba/object.h"
#include "vba/value.h"
#include "vba/vba.h"

namespace orv::com {

// Clears out first, so it must already hold an initialised VARIANT. A default of kind None ignores
// vt and gives the VT_ERROR marker of a missing argument, with S_OK; a conversion that fails
// returns its HRESULT.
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
  // The natural type goes out by plain assignment, which hands over the BSTR of a text, so v must
  // not be cleared on this path. An Integer default 1 wanted as VT_R8 takes the path below and
  // becomes 1.0.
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

// Where a get and a put share a name, the earlier in the table wins: ShouldTerminate finds its
// get, Initialized its put.
const MemberDesc* InterfaceDesc::FindByName(std::string_view n) const {
  for (const InterfaceDesc* i = this; i; i = i->base)
    for (const MemberDesc& m : i->members)
      if (vba::EqualsNoCase(m.name, n)) return &m;
  return nullptr;
}

// The pointers lead into the members vectors, so changing a table afterwards leaves them dangling
// or on another member.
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

namespace {

// A parameter's default as a value of user code, converted to the parameter's type; Missing when
// it has none.
vba::Value ShapeDefault(const ParamDesc& p) {
  if (!p.optional || p.defaultValue.kind == DefaultValue::None) return vba::Value::Missing();
  VARIANT v;
  VariantInit(&v);
  vba::Value out = vba::Value::Missing();
  if (!Failed(p.defaultValue.ToVariant(p.type, &v))) {
    switch (v.vt) {
      case VT_I4: out = vba::Value::Lng(v.lVal); break;
      case VT_I2: out = vba::Value::Int(v.iVal); break;
      case VT_R8: out = vba::Value::Dbl(v.dblVal); break;
      case VT_BOOL: out = vba::Value::Bool(v.boolVal != VARIANT_FALSE); break;
      case VT_BSTR: out = vba::Value::Str(Utf8FromBstr(v.bstrVal)); break;
      default: break;
    }
  }
  // Runs whether or not the conversion worked, because a text default leaves a BSTR in v that
  // nothing else here frees.
  VariantClear(&v);
  return out;
}

// The shape of an interface for the compiler: the members whose parameters travel raw (numbers,
// Booleans, strings) and whose result is a number, a Boolean or nothing. Made once per interface.
std::shared_ptr<const vba::HostClassShape> ShapeOf(const InterfaceDesc& iface) {
  static std::mutex mutex;
  static std::map<const InterfaceDesc*, std::shared_ptr<const vba::HostClassShape>> shapes;
  // Held while a shape is built, so two threads cannot fill the same slot.
  std::lock_guard<std::mutex> lock(mutex);
  auto& slot = shapes[&iface];
  if (slot) return slot;
  auto shape = std::make_shared<vba::HostClassShape>();
  for (const MemberDesc* m : iface.AllMembers()) {
    vba::HostMemberShape ms;
    ms.name = m->name;
    switch (m->kind) {
      case MemberKind::Method: ms.flags = vba::kMethod; break;
      case MemberKind::PropertyGet: ms.flags = vba::kPropertyGet; break;
      case MemberKind::PropertyPut: ms.flags = vba::kPropertyPut; break;
      default: continue;
    }
    bool ok = true;
    for (const ParamDesc& p : m->params) {
      vba::HostParamShape ps;
      ps.name = p.name;
      ps.kind = RawKindOf(p.type);
      ps.defaultValue = ShapeDefault(p);
      ok = ok && ps.kind != vba::RawKind::None;
      ms.params.push_back(std::move(ps));
    }
    switch (m->result) {
      case VT_EMPTY: case VT_VOID: ms.result = vba::RawKind::None; break;
      case VT_I4: ms.result = vba::RawKind::Long; break;
      case VT_R8: ms.result = vba::RawKind::Double; break;
      case VT_BOOL: ms.result = vba::RawKind::Boolean; break;
      default: ok = false; break;
    }
    // One unfit parameter or result drops the whole member: GetSymbolInfo, with its VT_VARIANT
    // result, gets no shape.
    if (!ok) continue;
    // The descriptor's address identifies the member; a class's typed entry carries the same
    // address.
    ms.signature = m;
    shape->members.push_back(std::move(ms));
  }
  slot = std::move(shape);
  return slot;
}

}  // namespace

void AddToCompileContext(const TypeLibDesc& lib, vba::CompileContext& ctx) {
  for (const EnumDesc* e : lib.enums) {
    ctx.typeNames.insert(e->name);
    // Overwrites a constant of the same name, so the library added last decides its value.
    for (const EnumMember& m : e->members) ctx.constants[m.name] = m.value;
  }
  for (const CoClassDesc* c : lib.coclasses) ctx.typeNames.insert(c->name);
  for (const InterfaceDesc* i : lib.interfaces) {
    ctx.typeNames.insert(i->name);
    std::vector<std::string> names;
    for (const MemberDesc* m : i->AllMembers()) {
      // A property with both a get and a put, such as CurrentBar, is listed once.
      bool seen = false;
      for (const std::string& n : names) seen = seen || vba::EqualsNoCase(n, m->name);
      if (!seen) names.push_back(m->name);
    }
    ctx.interfaces[i->name] = std::move(names);
    ctx.hostClasses[i->name] = ShapeOf(*i);
  }
  // A coclass has the shape of its default interface.
  for (const CoClassDesc* c : lib.coclasses)
    if (!c->interfaces.empty() && c->interfaces[0]) ctx.hostClasses[c->name] = ShapeOf(*c->interfaces[0]);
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
