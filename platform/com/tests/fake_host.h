// A small host class for the tests: a descriptor of its own and a DispatchObject bound to it.
#pragma once

#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/typelib.h"

namespace comtest {

using namespace orv::com;

// Describes one member for each binding case: defaults, an optional parameter without one, get and
// put pairs sharing a DISPID, a getter alone and a member left without a handler. The order of
// parameters matters, since their positions serve as ids for named arguments, and a put lists its
// new value last. Tests use the DISPIDs as plain numbers, so changing one here breaks them.
inline const InterfaceDesc& ProbeInterface() {
  static const InterfaceDesc i{
      InterfaceDesc::Dual,
      "IProbe",
      Guid("{0D1F7A52-3C4B-4E21-9A1D-5B6C7D8E9F01}"),
      "IProbe Interface",
      nullptr,
      {
          MemberDesc{"Add", 1, MemberKind::Method, {In("A", VT_I4), Opt("B", VT_I4, 10)}, VT_I4, {}, ""},
          MemberDesc{"Describe",
                     2,
                     MemberKind::Method,
                     {In("Text", VT_BSTR), Opt("Count", VT_I4, 1), Opt("Extra", VT_VARIANT)},
                     VT_BSTR,
                     {},
                     ""},
          MemberDesc{"Level", 0, MemberKind::PropertyGet, {}, VT_R8, {}, ""},
          MemberDesc{"Level", 0, MemberKind::PropertyPut, {In("Value", VT_R8)}, VT_EMPTY, {}, ""},
          MemberDesc{"Done", 3, MemberKind::PropertyGet, {}, VT_BOOL, {}, ""},
          MemberDesc{"Fail", 4, MemberKind::Method, {Opt("Why", VT_BSTR, "Sin datos")}, VT_EMPTY, {}, ""},
          MemberDesc{"Half", 5, MemberKind::Method, {In("X", VT_R8)}, VT_I4, {}, ""},
          MemberDesc{"Cell", 6, MemberKind::PropertyGet, {In("Row", VT_I4), Opt("Col", VT_I4, 1)}, VT_R8, {}, ""},
          MemberDesc{"Cell", 6, MemberKind::PropertyPut, {In("Row", VT_I4), Opt("Col", VT_I4, 1), In("Value", VT_R8)},
                     VT_EMPTY, {}, ""},
          MemberDesc{"Child", 7, MemberKind::Method, {}, VT_DISPATCH, {}, ""},
          MemberDesc{"Count", 8, MemberKind::Method, {In("List", VT_ARRAY | VT_VARIANT)}, VT_I4, {}, ""},
          MemberDesc{"Unbound", 9, MemberKind::Method, {}, VT_EMPTY, {}, ""},
      }};
  return i;
}

// Host object whose handlers come in two forms: typed callables that receive converted arguments,
// and callables that read them from the Call by position. Its state is public so that tests can
// check what a call did without going through Invoke.
class Probe : public DispatchObject {
 public:
  Probe() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    // Built on first use and shared by every Probe; handlers get the instance as their first
    // argument.
    static const ClassInfo info =
        ClassBuilder<Probe>(ProbeInterface(), "Probe", "ProbeHost")
            .Method("Add", [](Probe& p, long a, long b) {
              p.calls.push_back("Add(" + std::to_string(a) + "," + std::to_string(b) + ")");
              return a + b;
            })
            .Method("Describe", [](Probe& p, Call& c) {
              std::string s = c.Text(0) + "*" + std::to_string(c.Long(1));
              // Extra has no default, so it has to be tested for absence before it is read as
              // text.
              s += c.IsMissing(2) ? " sin extra" : " extra=" + c.Text(2);
              p.calls.push_back("Describe");
              c.Return(s);
            })
            .Field("Level", &Probe::level)
            .Get("Done", [](Probe& p) { return p.done; })
            .Method("Fail", [](Probe&, Call& c) -> void { throw Error(E_FAIL, c.Text(0)); })
            .Method("Half", &Probe::Half)
            .Get("Cell", [](Probe& p, long row, long col) { return p.cells[std::size_t(row * 10 + col)]; })
            .Put("Cell", [](Probe& p, long row, long col, double v) { p.cells[std::size_t(row * 10 + col)] = v; })
            .Method("Child", [](Probe& p, Call& c) {
              // The child is created on the first call and kept, so later calls return the same
              // object.
              if (!p.child) p.child = Make<Probe>();
              c.Return(p.child);
            })
            .Method("Count", [](Probe&, Call& c) {
              SAFEARRAY* a = c.Array(0);
              // These starting bounds describe an empty array: if neither call sets them, the
              // count is 0.
              LONG lo = 0, hi = -1;
              SafeArrayGetLBound(a, 1, &lo);
              SafeArrayGetUBound(a, 1, &hi);
              // Packs both facts into one number: bounds 1 to 4 give 4 * 100 + 1 = 401.
              c.Return(LONG(hi - lo + 1) * 100 + lo);
            })
            .Build();
    return info;
  }
  // The cast drops the fraction, so 7.0 gives 3 and not 4.
  long Half(double x) { return long(x / 2); }

  std::vector<std::string> calls;
  double level = 0;
  bool done = false;
  // Indexed by row * 10 + col, which must stay within 0 to 199; a column above 9 would land in a
  // later row.
  double cells[200] = {};
  ComPtr<Probe> child;
};

inline VARIANT Long(LONG v) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_I4;
  x.lVal = v;
  return x;
}

inline VARIANT Text(const char* s) {
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_BSTR;
  // The VARIANT owns this new BSTR, so whoever takes it must call VariantClear.
  x.bstrVal = orv::BstrFromUtf8(s);
  return x;
}

inline VARIANT Missing() {
  VARIANT x;
  VariantInit(&x);
  // Automation marks an omitted argument with this error code, which keeps its position so that
  // later arguments still line up.
  x.vt = VT_ERROR;
  x.scode = DISP_E_PARAMNOTFOUND;
  return x;
}

// Owns the VARIANTs of a call in source order.
struct Args {
  std::vector<VARIANT> v;
  // Copies the VARIANTs bitwise and so takes over their texts and arrays; the originals must not
  // be cleared as well.
  Args(std::initializer_list<VARIANT> l) : v(l) {}
  ~Args() {
    for (auto& x : v) VariantClear(&x);
  }
};

}  // namespace comtest
