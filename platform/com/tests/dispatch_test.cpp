/*
 * Exercises late-bound calls on the Probe host: name lookup, argument binding, properties, result
 * conversion, error reporting and interface queries. Raw turns source-order arguments into the
 * layout Invoke expects, and the tests then check the HRESULT, the result VARIANT or the Probe's
 * own fields. Error information is kept per thread outside the host, so the tests that read it
 * clear or set it first. The last test needs no host and checks the descriptor tables of the user
 * libraries.
 */
#include <gtest/gtest.h>

#include <thread>

#include "com/dispatch.h"
#include "com/userlibs.h"
#include "fake_host.h"

using namespace orv::com;
using namespace comtest;

namespace {

// The first name is the member and the others are its parameters, so names must not be empty. The
// ids start as 12345, a value no test expects, so an entry the call leaves unwritten shows up in a
// comparison.
DISPID IdOf(IDispatch* d, std::vector<std::string> names, HRESULT* hr = nullptr, std::vector<DISPID>* all = nullptr) {
  std::vector<BSTR> b;
  for (auto& n : names) b.push_back(orv::BstrFromUtf8(n));
  std::vector<DISPID> ids(names.size(), 12345);
  HRESULT r = d->GetIDsOfNames(IID_NULL, b.data(), UINT(b.size()), 0, ids.data());
  for (BSTR s : b) SysFreeString(s);
  if (hr) *hr = r;
  if (all) *all = ids;
  return ids[0];
}

// Invoke with explicit named arguments: `named` are (dispid, value) pairs, `positional` in source order.
HRESULT Raw(IDispatch* d, DISPID id, WORD flags, std::vector<VARIANT> positional,
            std::vector<std::pair<DISPID, VARIANT>> named, VARIANT* result, EXCEPINFO* ei = nullptr,
            UINT* argErr = nullptr) {
  // The VARIANTs are copied bitwise and cleared after the call, so Raw takes over any text or
  // array in them. The caller must not clear or reuse those arguments.
  std::vector<VARIANT> rg;
  std::vector<DISPID> ids;
  for (auto& [i, v] : named) {
    rg.push_back(v);
    ids.push_back(i);
  }
  // Named values come first in rgvarg and the positional ones follow from last to first, as
  // IDispatch requires. Positional {1} with B named as 7 gives rgvarg {7, 1} and ids {1}.
  for (auto it = positional.rbegin(); it != positional.rend(); ++it) rg.push_back(*it);
  DISPPARAMS dp{rg.data(), ids.data(), UINT(rg.size()), UINT(ids.size())};
  EXCEPINFO local{};
  UINT err = 999;
  HRESULT hr = d->Invoke(id, IID_NULL, 0, flags, &dp, result, ei ? ei : &local, argErr ? argErr : &err);
  for (auto& v : rg) VariantClear(&v);
  // The exception texts are freed here only when the caller passed no EXCEPINFO; otherwise they
  // belong to the caller.
  if (!ei) {
    SysFreeString(local.bstrDescription);
    SysFreeString(local.bstrSource);
  }
  return hr;
}

// Only reads the text: the VARIANT still owns its BSTR and the caller has to clear it.
std::string TextOf(const VARIANT& v) { return v.vt == VT_BSTR ? orv::Utf8FromBstr(v.bstrVal) : "<not text>"; }

// Each test gets a new Probe, so level and cells start at zero. The pointer d is borrowed from
// probe and holds no reference of its own.
class DispatchTest : public ::testing::Test {
 protected:
  ComPtr<Probe> probe = Make<Probe>();
  IDispatch* d = probe.get();
};

TEST_F(DispatchTest, NamesAreFoundWithoutRegardToCaseWithParameterPositions) {
  EXPECT_EQ(IdOf(d, {"aDD"}), 1);
  EXPECT_EQ(IdOf(d, {"LEVEL"}), 0);
  HRESULT hr;
  std::vector<DISPID> ids;
  IdOf(d, {"describe", "EXTRA", "count"}, &hr, &ids);
  EXPECT_EQ(hr, S_OK);
  // The member's DISPID comes first, then the zero-based parameter positions in the order asked:
  // Extra is 2 and Count is 1.
  EXPECT_EQ(ids, (std::vector<DISPID>{2, 2, 1}));
  EXPECT_EQ(IdOf(d, {"Nada"}, &hr), DISPID_UNKNOWN);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  IdOf(d, {"Add", "Zeta"}, &hr, &ids);
  EXPECT_EQ(hr, DISP_E_UNKNOWNNAME);
  // A known member does not hide an unknown parameter: the call fails as a whole and the bad
  // name's entry is marked.
  EXPECT_EQ(ids[1], DISPID_UNKNOWN);
}

TEST_F(DispatchTest, ArgumentsBindPositionallyByNameAndByDefault) {
  struct Case {
    const char* what;
    std::vector<VARIANT> positional;
    std::vector<std::pair<DISPID, VARIANT>> named;
    LONG expected;
  };
  // Add returns A + B and B defaults to 10, so 5 alone gives 15. The ids of named arguments are
  // parameter positions: {1, 4} and {0, 30} give 30 + 4 = 34 in whatever order they are listed.
  std::vector<Case> cases = {
      {"both positional", {Long(1), Long(2)}, {}, 3},
      {"default of B", {Long(5)}, {}, 15},
      {"explicitly missing B", {Long(5), Missing()}, {}, 15},
      {"B named", {Long(1)}, {{1, Long(7)}}, 8},
      {"both named, reversed", {}, {{1, Long(4)}, {0, Long(30)}}, 34},
      {"text coerced", {Text("12"), Text(" 3 ")}, {}, 15},
  };
  for (auto& c : cases) {
    VARIANT r;
    VariantInit(&r);
    // A caller that cannot tell a function call from a property read passes both flags, and Add
    // must still be found as a method. Raw frees the texts of the case, so each case can run only
    // once.
    ASSERT_EQ(Raw(d, 1, DISPATCH_METHOD | DISPATCH_PROPERTYGET, c.positional, c.named, &r), S_OK) << c.what;
    EXPECT_EQ(r.vt, VT_I4) << c.what;
    EXPECT_EQ(r.lVal, c.expected) << c.what;
  }
}

TEST_F(DispatchTest, BindingFailuresGiveTheDispatchErrors) {
  VARIANT r;
  VariantInit(&r);
  UINT argErr = 0;
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Long(1), Text("diez")}, {}, &r, nullptr, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 0u);  // rgvarg index: the last argument comes first
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Text("x"), Long(1)}, {}, &r, nullptr, &argErr), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(argErr, 1u);
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {}, {}, &r), DISP_E_BADPARAMCOUNT);
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Long(1), Long(2), Long(3)}, {}, &r), DISP_E_BADPARAMCOUNT);
  // An argument marked as missing counts as passed, so this gets past the count check that stops
  // the empty call above and fails because A has no default.
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Missing(), Long(2)}, {}, &r), DISP_E_PARAMNOTOPTIONAL);
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Long(1)}, {{5, Long(2)}}, &r), DISP_E_PARAMNOTFOUND);
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Long(1)}, {{0, Long(2)}}, &r), DISP_E_PARAMNOTFOUND);  // A twice
  EXPECT_EQ(Raw(d, 77, DISPATCH_METHOD, {}, {}, &r), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Raw(d, 9, DISPATCH_METHOD, {}, {}, &r), DISP_E_MEMBERNOTFOUND);  // described, not bound
  // Done is described with a getter only, so a put finds no member even though the DISPID exists.
  EXPECT_EQ(Raw(d, 3, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Long(1)}}, nullptr), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(Raw(d, 8, DISPATCH_METHOD, {Long(3)}, {}, &r), DISP_E_TYPEMISMATCH);  // not an array
  // The property-put id names the new value of a put; in a method call it matches no parameter.
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {Long(1)}, {{DISPID_PROPERTYPUT, Long(2)}}, &r), DISP_E_PARAMNOTFOUND);
  // Claims two arguments but gives no array for them, so Invoke must refuse before reading any.
  DISPPARAMS broken{nullptr, nullptr, 2, 0};
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &broken, &r, nullptr, nullptr), E_INVALIDARG);
  VARIANT one = Long(1);
  // Two named arguments out of one in total cannot be a valid call.
  DISPPARAMS moreNamed{&one, nullptr, 1, 2};
  EXPECT_EQ(d->Invoke(1, IID_NULL, 0, DISPATCH_METHOD, &moreNamed, &r, nullptr, nullptr), E_INVALIDARG);
  VARIANT big;
  VariantInit(&big);
  big.vt = VT_R8;
  big.dblVal = 1e12;
  // 1e12 is a valid double but lies beyond the 2147483647 that a VT_I4 parameter can hold.
  EXPECT_EQ(Raw(d, 1, DISPATCH_METHOD, {big}, {}, &r), DISP_E_OVERFLOW);
}

TEST_F(DispatchTest, OptionalParametersWithoutDefaultArriveMissingAndResultsTakeTheirDeclaredType) {
  VARIANT r;
  VariantInit(&r);
  // Count falls back to its default 1, while Extra has none and reaches the handler as missing.
  ASSERT_EQ(Raw(d, 2, DISPATCH_METHOD, {Text("ab")}, {}, &r), S_OK);
  EXPECT_EQ(TextOf(r), "ab*1 sin extra");
  // Releases the text result before r is used for the next call.
  VariantClear(&r);
  ASSERT_EQ(Raw(d, 2, DISPATCH_METHOD, {Text("ab"), Missing(), Long(4)}, {}, &r), S_OK);
  EXPECT_EQ(TextOf(r), "ab*1 extra=4");
  VariantClear(&r);
  // Half returns a C++ long; the descriptor says I4. 7.0/2 truncates in C++.
  VARIANT x;
  VariantInit(&x);
  x.vt = VT_R8;
  x.dblVal = 7.0;
  ASSERT_EQ(Raw(d, 5, DISPATCH_METHOD, {x}, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 3);
}

TEST_F(DispatchTest, PropertiesGetAndPutWithIndexesAndNamedValue) {
  VARIANT r;
  VariantInit(&r);
  // DISPID_VALUE is 0, the id of Level. The text is converted to the declared VT_R8 before it is
  // stored in the field.
  ASSERT_EQ(Raw(d, DISPID_VALUE, DISPATCH_PROPERTYPUT, {}, {{DISPID_PROPERTYPUT, Text("2.5")}}, nullptr), S_OK);
  EXPECT_EQ(probe->level, 2.5);
  ASSERT_EQ(Raw(d, DISPID_VALUE, DISPATCH_PROPERTYGET, {}, {}, &r), S_OK);
  EXPECT_EQ(r.vt, VT_R8);
  EXPECT_EQ(r.dblVal, 2.5);
  // Cell(3, 4) = 9 with the value named; Cell(5) = 1 with the value last positional and Col defaulted.
  ASSERT_EQ(Raw(d, 6, DISPATCH_PROPERTYPUT, {Long(3), Long(4)}, {{DISPID_PROPERTYPUT, Long(9)}}, nullptr), S_OK);
  // Cells are stored at row * 10 + col, so Cell(3, 4) is element 34 and Cell(5) with Col defaulted
  // to 1 is element 51.
  EXPECT_EQ(probe->cells[34], 9.0);
  ASSERT_EQ(Raw(d, 6, DISPATCH_PROPERTYPUT, {Long(5), Long(1)}, {}, nullptr), S_OK);
  EXPECT_EQ(probe->cells[51], 1.0);
  ASSERT_EQ(Raw(d, 6, DISPATCH_PROPERTYGET, {Long(3), Long(4)}, {}, &r), S_OK);
  EXPECT_EQ(r.dblVal, 9.0);
}

TEST_F(DispatchTest, AThrowingMemberFillsExcepInfoAndTheThreadsErrorInfo) {
  ClearErrorInfo();
  EXCEPINFO ei{};
  VARIANT r;
  VariantInit(&r);
  // Called without arguments, Fail throws the default text of Why, which is where "Sin datos"
  // comes from. The source is the name given to the ClassBuilder.
  ASSERT_EQ(Raw(d, 4, DISPATCH_METHOD, {}, {}, &r, &ei), DISP_E_EXCEPTION);
  EXPECT_EQ(ei.scode, E_FAIL);
  EXPECT_EQ(orv::Utf8FromBstr(ei.bstrDescription), "Sin datos");
  EXPECT_EQ(orv::Utf8FromBstr(ei.bstrSource), "ProbeHost");
  // Raw leaves these texts to the caller because the test passed its own EXCEPINFO.
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  auto info = GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "Sin datos");
  EXPECT_EQ(info->source, "ProbeHost");
  EXPECT_FALSE(GetErrorInfo());  // handed over once
}

TEST_F(DispatchTest, ErrorInfoBelongsToItsThread) {
  SetErrorInfo(ErrorInfo{"aquí", "hilo", GUID_NULL});
  // Starts out holding a value, so the check below passes only if the other thread really stored
  // an empty result.
  std::optional<ErrorInfo> elsewhere = ErrorInfo{};
  std::thread([&] { elsewhere = GetErrorInfo(); }).join();
  EXPECT_FALSE(elsewhere);
  auto mine = GetErrorInfo();
  ASSERT_TRUE(mine);
  EXPECT_EQ(mine->description, "aquí");
}

TEST_F(DispatchTest, InvokeMemberTakesArgumentsInSourceOrder) {
  // The new value of a put is simply the last argument here, and the skipped Col needs a Missing
  // to hold its place. The cell is 2 * 10 + 1 = 21.
  Args put{Long(2), Missing(), Long(6)};  // Cell(2) = 6, Col defaulted
  ASSERT_EQ(InvokeMember(d, 6, DISPATCH_PROPERTYPUT, put.v), S_OK);
  EXPECT_EQ(probe->cells[21], 6.0);
  Args add{Long(4), Long(5)};
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(InvokeMember(d, 1, DISPATCH_METHOD, add.v, &r), S_OK);
  EXPECT_EQ(r.lVal, 9);
}

TEST_F(DispatchTest, QueryInterfaceAnswersTheDescribedInterfaceAndCountsReferences) {
  void* p = nullptr;
  EXPECT_EQ(d->QueryInterface(ProbeInterface().iid, &p), S_OK);
  EXPECT_EQ(p, static_cast<void*>(d));
  // QueryInterface added a reference; after this release only the fixture's own is left.
  EXPECT_EQ(d->Release(), 1u);
  EXPECT_EQ(d->QueryInterface(IID_IDispatch, &p), S_OK);
  d->Release();
  EXPECT_EQ(d->QueryInterface(userlib::Indicator().iid, &p), E_NOINTERFACE);
  // p still held the object from the query before, so this proves that a failed query resets it to
  // null.
  EXPECT_EQ(p, nullptr);
}

TEST_F(DispatchTest, ArraysPassWithTheirBounds) {
  // Lower bound 1 and four elements give bounds 1 to 4, for which Count answers 4 * 100 + 1 = 401.
  // Raw clears the VARIANT and destroys the array with it, so the test must not.
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 1, 4);
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a;
  VARIANT r;
  VariantInit(&r);
  ASSERT_EQ(Raw(d, 8, DISPATCH_METHOD, {v}, {}, &r), S_OK);
  EXPECT_EQ(r.lVal, 401);
}

// Every interface of the user libraries builds a member table: no DISPID is given twice for one kind.
TEST(UserLibraries, TablesAreConsistentAndCarryTheirIdentities) {
  using namespace userlib;
  // ClassInfo is built from the descriptor alone, without handlers, so a throw here points to the
  // table itself.
  for (const TypeLibDesc* lib : {&OscUserLib(), &SysUserLib(), &DrwUserLib(), &TabUserLib(), &HalvarinLib()}) {
    for (const InterfaceDesc* i : lib->interfaces) EXPECT_NO_THROW(ClassInfo(*i, i->name)) << i->name;
    for (const CoClassDesc* c : lib->coclasses) EXPECT_NE(c->clsid, GUID_NULL) << c->name;
  }
  EXPECT_EQ(orv::GuidToString(Indicator().iid), "{075D7D9D-DE2F-42EE-BA26-E6D676FA9756}");
  EXPECT_EQ(orv::GuidToString(System().iid), "{B7FEDFE7-D7A8-40A5-A3C8-478C97092FE7}");
  EXPECT_EQ(orv::GuidToString(Study().iid), "{B2D63158-DE2D-4684-9B72-C314B748D666}");
  // Compares addresses: the coclass must refer to the very descriptor that Indicator returns, not
  // to an equal copy.
  EXPECT_EQ(OscUserLib().FindCoClass("OscUserApp")->source, &Indicator());
  EXPECT_EQ(OscUserLib().FindEnum("DataName")->members.size(), 101u);
  // The odd spelling checks that enums are found without regard to case.
  EXPECT_EQ(OscUserLib().FindEnum("datanAME")->members[0].value, 23000);
  const MemberDesc* buy = ISysUserApp().FindByName("ExitLong");
  ASSERT_TRUE(buy);
  EXPECT_EQ(buy->dispid, 52);
  EXPECT_EQ(buy->params[1].defaultValue.integer, -1);
  EXPECT_EQ(IUserApp().Find(10, MemberKind::PropertyPut)->params[0].type, VT_I4);
  EXPECT_EQ(IOscUserApp().Find(51, MemberKind::Method)->params[0].defaultValue.text, "Indicator Alert");
  EXPECT_EQ(ObjectMap()[1].progId, "EnlaceVba.OsciladorApp.1");
}

}  // namespace
