// Type-library descriptors: the libraries, enums, interfaces, coclasses and event interfaces that
// the automation objects of the workstation expose, written as C++ tables.
//
// A descriptor is what a type library holds: the dispatch bridge (dispatch.h) binds arguments,
// fills in defaults and coerces types from it; the compiler of user code takes the enum members
// as constants, the type names and the members of the interfaces that a class may `Implements`
// (CompileContextFor); the event sink (vbabridge.h) maps DISPIDs of an event interface to the
// procedures of user code.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/variant.h"

namespace orv::vba {
struct CompileContext;
}

namespace orv::com {

// What a member is. The values are the dispatch flags a call asks for.
enum class MemberKind : WORD {
  Method = DISPATCH_METHOD,
  PropertyGet = DISPATCH_PROPERTYGET,
  PropertyPut = DISPATCH_PROPERTYPUT,
  PropertyPutRef = DISPATCH_PROPERTYPUTREF,
};

// A default value of an optional parameter: nothing, an integer, a double or a text.
struct DefaultValue {
  enum Kind : std::uint8_t { None, Integer, Real, Text } kind = None;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;

  DefaultValue() = default;
  DefaultValue(int v) : kind(Integer), integer(v) {}
  DefaultValue(long v) : kind(Integer), integer(v) {}
  DefaultValue(double v) : kind(Real), real(v) {}
  DefaultValue(const char* v) : kind(Text), text(v) {}
  // Writes the default as a VARIANT of type `vt` (VT_VARIANT: the natural type).
  HRESULT ToVariant(VARTYPE vt, VARIANT* out) const;
};

// One parameter. `type` is the automation type the callee receives: VT_I4, VT_R8, VT_BSTR,
// VT_BOOL, VT_DATE, VT_VARIANT (as passed), VT_DISPATCH, VT_ARRAY | VT_VARIANT (a SAFEARRAY of
// VARIANT), ... An enum-typed parameter is VT_I4 with the enum's name in `typeName`.
struct ParamDesc {
  std::string name;
  VARTYPE type = VT_VARIANT;
  bool optional = false;
  DefaultValue defaultValue;  // for an optional parameter; None: passed as "missing"
  std::string typeName;       // enum or interface name, for documentation and signature checks
};

struct MemberDesc {
  std::string name;
  DISPID dispid = 0;
  MemberKind kind = MemberKind::Method;
  // For a put the last parameter is the value assigned.
  std::vector<ParamDesc> params;
  VARTYPE result = VT_EMPTY;  // VT_EMPTY: no result
  std::string resultTypeName;
  std::string help;
};

struct EnumMember {
  std::string name;
  std::int32_t value = 0;
  std::string help;
};

struct EnumDesc {
  std::string name;
  GUID guid = GUID_NULL;  // GUID_NULL when the library gives none
  std::vector<EnumMember> members;
};

struct InterfaceDesc {
  enum Kind : std::uint8_t { Dual, DispatchOnly } kind = Dual;
  std::string name;
  IID iid = GUID_NULL;
  std::string help;
  const InterfaceDesc* base = nullptr;  // null: derives IDispatch
  std::vector<MemberDesc> members;      // own members, without the base's

  // The member of this interface or its bases by DISPID and kind (nullptr when none).
  const MemberDesc* Find(DISPID dispid, MemberKind kind) const;
  // The first member of the name (any kind), case-insensitive.
  const MemberDesc* FindByName(std::string_view name) const;
  // Own and inherited members, base first.
  std::vector<const MemberDesc*> AllMembers() const;
  // True when `iid` is this interface's or one of its bases'.
  bool IsOrDerives(REFIID iid) const;
};

struct CoClassDesc {
  std::string name;
  CLSID clsid = GUID_NULL;
  std::string help;
  std::vector<const InterfaceDesc*> interfaces;  // implemented; the first is the default
  const InterfaceDesc* source = nullptr;         // default source (event) interface, or null
};

struct TypeLibDesc {
  std::string name;
  GUID guid = GUID_NULL;
  std::string help;
  WORD major = 1;
  WORD minor = 0;
  LCID lcid = 1033;
  std::vector<const EnumDesc*> enums;
  std::vector<const InterfaceDesc*> interfaces;
  std::vector<const CoClassDesc*> coclasses;

  const InterfaceDesc* FindInterface(std::string_view name) const;
  const CoClassDesc* FindCoClass(std::string_view name) const;
  const EnumDesc* FindEnum(std::string_view name) const;
};

// Adds what user code may see of the libraries to a compile context: every enum member as a
// constant, the names of the enums, interfaces and coclasses as type names, and the member
// names of every interface (so that `Implements <Interface>` is checked).
void AddToCompileContext(const TypeLibDesc& lib, vba::CompileContext& ctx);

// A GUID from its braced text; aborts on a malformed literal (descriptor tables only).
GUID Guid(std::string_view text);

// Helpers for writing tables.
inline ParamDesc In(std::string name, VARTYPE type, std::string typeName = {}) {
  return ParamDesc{std::move(name), type, false, {}, std::move(typeName)};
}
inline ParamDesc Opt(std::string name, VARTYPE type, DefaultValue def = {}, std::string typeName = {}) {
  return ParamDesc{std::move(name), type, true, std::move(def), std::move(typeName)};
}

}  // namespace orv::com
