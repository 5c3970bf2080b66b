/*
 * Exercises the Automation types of base/variant.h: BSTR allocation, GUID texts, VARIANT copying
 * and clearing, and VariantChangeType. Var frees whatever its vt says it holds, so a test that
 * only borrows a value has to set vt back to VT_EMPTY before the scope ends. Simple coercions are
 * rows of kCoercions: Load builds the source from a row, VariantChangeType converts it, and Read
 * or a text comparison checks the outcome. FakeObject plays the part of an Automation object, and
 * its count shows whether references balance.
 */
#include "base/variant.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A VARIANT that clears itself.
struct Var : VARIANT {
  // Marks the value empty, so the destructor has nothing to free if the test never fills it.
  Var() { VariantInit(this); }
  // What is freed depends on vt alone: a VT_BSTR loses its text, a VT_DISPATCH or VT_UNKNOWN
  // releases its object.
  ~Var() { VariantClear(this); }
  // A memberwise copy would leave two owners of one text or reference, and both destructors would
  // free it.
  Var(const Var&) = delete;
  Var& operator=(const Var&) = delete;
};

// Replaces what v held with a new text that v then owns. v must already be initialised, because
// VariantClear reads its vt before anything is written.
void SetText(VARIANT& v, const char* utf8) {
  VariantClear(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orv::BstrFromUtf8(utf8);
}

// An object that counts its references and answers its value property with a fixed number.
struct FakeObject : IDispatch {
  // Starts at one for the test's own reference, so a balanced test ends at 1 again.
  int refs = 1;
  // Lies halfway between two integers, so converting it to an integer also shows which way ties
  // are rounded.
  double value = 42.5;
  HRESULT QueryInterface(REFIID riid, void** ppv) override {
    // Both ids get the same pointer, which works because IDispatch derives from IUnknown.
    if (riid == IID_IUnknown || riid == IID_IDispatch) {
      *ppv = static_cast<IDispatch*>(this);
      // A successful query hands the caller a reference of its own to release.
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ULONG(++refs); }
  // Never deletes the object: the tests keep it on the stack, and the count only records what was
  // done to it.
  ULONG Release() override { return ULONG(--refs); }
  HRESULT GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Names are not resolved. The value is reached through the fixed id DISPID_VALUE, which needs no
  // lookup.
  HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                 UINT*) override {
    // flags is a bit mask, so a property get combined with other bits is still answered. An
    // argument makes the call fail, since the value takes none.
    if (id != DISPID_VALUE || !(flags & DISPATCH_PROPERTYGET) || params->cArgs != 0)
      return DISP_E_MEMBERNOTFOUND;
    // Written without clearing first, so the caller has to pass a result that owns nothing.
    result->vt = VT_R8;
    result->dblVal = value;
    return S_OK;
  }
};

}  // namespace

// A BSTR points at its first character, and the four bytes before it hold the length in bytes
// without the terminator. Three UTF-16 units give 3 * 2 = 6.
TEST(Bstr, CarriesItsByteLengthInAPrefix) {
  BSTR b = SysAllocString(u"Año");
  ASSERT_NE(b, nullptr);
  DWORD prefix;
  // Copied out as bytes, which avoids reading a DWORD through a pointer to characters.
  std::memcpy(&prefix, reinterpret_cast<const char*>(b) - 4, 4);
  EXPECT_EQ(prefix, 6u);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(SysStringByteLen(b), 6u);
  EXPECT_EQ(b[3], 0);  // terminated
  SysFreeString(b);

  // Embedded NULs and odd byte lengths are kept.
  const OLECHAR withNul[] = {u'a', 0, u'b'};
  // The length is given explicitly; a search for the terminator would stop after the first
  // character.
  b = SysAllocStringLen(withNul, 3);
  EXPECT_EQ(SysStringLen(b), 3u);
  EXPECT_EQ(b[2], u'b');
  SysFreeString(b);
  b = SysAllocStringByteLen("abc", 3);
  EXPECT_EQ(SysStringByteLen(b), 3u);
  // Only whole two-byte units count here: 3 / 2 gives 1, and the odd byte shows up in the byte
  // length alone.
  EXPECT_EQ(SysStringLen(b), 1u);
  // Compares four bytes, so the one after the odd length has to be zero as well.
  EXPECT_EQ(std::memcmp(b, "abc\0", 4), 0);
  SysFreeString(b);

  // A null BSTR is a valid value: it has length 0 and may be passed to SysFreeString.
  EXPECT_EQ(SysAllocString(nullptr), nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
  SysFreeString(nullptr);
  EXPECT_EQ(SysAllocStringByteLen(nullptr, 0xFFFFFFF0u), nullptr);  // refused, not attempted
}

TEST(Bstr, ReallocatesFromItsOwnText) {
  BSTR b = SysAllocString(u"Código");
  // b + 2 skips C and ó, so the three units are d, i and g. They have to be copied before the old
  // block is given up, or the copy would read freed memory.
  ASSERT_TRUE(SysReAllocStringLen(&b, b + 2, 3));  // source inside the old string
  EXPECT_EQ(orv::Utf8FromBstr(b), "dig");
  // The address of b is passed because the text may move to another block.
  ASSERT_TRUE(SysReAllocString(&b, u"€"));
  EXPECT_EQ(orv::Utf8FromBstr(b), "€");
  SysFreeString(b);
}

TEST(Bstr, Utf8RoundTrip) {
  // The texts include UTF-8 sequences of one to four bytes: C takes one, ó two, € three and 𝄞
  // four.
  for (const char* text : {"", "Código", "Año", "¿Qué?", "€ 12,50", "𝄞 clave"}) {
    BSTR b = orv::BstrFromUtf8(text);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(orv::Utf8FromBstr(b), text);
    SysFreeString(b);
  }
  BSTR b = orv::BstrFromUtf8("𝄞");
  EXPECT_EQ(SysStringLen(b), 2u);  // a surrogate pair
  SysFreeString(b);
  EXPECT_EQ(orv::Utf8FromBstr(nullptr), "");
}

TEST(Guid, TextFormRoundTrip) {
  // The last eight bytes print as two groups, two bytes and then six: C0 00 becomes C000, the rest
  // 000000000046.
  const GUID g{0x00020400, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
  EXPECT_EQ(orv::GuidToString(g), "{00020400-0000-0000-C000-000000000046}");
  GUID back{};
  // Lower-case digits are read as well, although GuidToString writes upper case.
  ASSERT_TRUE(orv::GuidFromString("{00020400-0000-0000-c000-000000000046}", back));
  EXPECT_EQ(back, IID_IDispatch);
  EXPECT_NE(back, IID_IUnknown);
  // The two differ first in the leading field, 0 against 0x00020400, so IID_IUnknown sorts lower.
  EXPECT_LT(IID_IUnknown, IID_IDispatch);

  // The braced form has 38 characters, and the terminator makes 39. The returned count includes
  // the terminator, and a buffer one short gives 0 rather than a cut text.
  OLECHAR wide[39];
  EXPECT_EQ(StringFromGUID2(g, wide, 39), 39);
  EXPECT_EQ(StringFromGUID2(g, wide, 38), 0);
  CLSID c{};
  // wide still holds the text of the first call, so this also relies on the refused call having
  // left the buffer alone.
  EXPECT_EQ(CLSIDFromString(wide, &c), S_OK);
  EXPECT_EQ(c, g);

  // Besides the empty text, the cases are missing braces, a digit that is not hexadecimal, a plus
  // in place of a dash, and one digit too many.
  for (const char* bad :
       {"", "00020400-0000-0000-C000-000000000046", "{00020400-0000-0000-C000-00000000004G}",
        "{00020400-0000-0000-C000+000000000046}", "{00020400-0000-0000-C000-0000000000461}"})
    EXPECT_FALSE(orv::GuidFromString(bad, back)) << bad;
}

// The type and its reserved words fill the first 8 bytes and the value the other 8, which makes
// 16.
TEST(Variant, LayoutMatchesAutomation) {
  EXPECT_EQ(sizeof(VARIANT), 16u);
  EXPECT_EQ(offsetof(VARIANT, lVal), 8u);
  EXPECT_EQ(offsetof(VARIANT, dblVal), 8u);
  VARIANT v;
  VariantInit(&v);
  // Written before vt on purpose: the decimal covers the whole VARIANT, and the test shows that
  // setting vt afterwards leaves the digits intact.
  v.decVal.Lo64 = 5;
  v.vt = VT_DECIMAL;  // vt overlays the decimal's reserved word
  EXPECT_EQ(v.decVal.wReserved, VT_DECIMAL);
  EXPECT_EQ(v.decVal.Lo64, 5u);
}

// The expected count is one for the test plus one for each VARIANT holding the object: a and b
// make 3, c makes 4, clearing b goes back to 3, and the end of the block leaves 1.
TEST(Variant, CopyAndClearCountReferences) {
  // Declared outside the block so that it outlives a, b and c, whose destructors call Release on
  // it.
  FakeObject obj;
  {
    Var a;
    a.vt = VT_DISPATCH;
    a.pdispVal = &obj;
    obj.AddRef();  // a's reference
    Var b;
    ASSERT_EQ(VariantCopy(&b, &a), S_OK);
    EXPECT_EQ(obj.refs, 3);
    Var c;
    c.vt = VT_UNKNOWN;
    c.punkVal = &obj;
    obj.AddRef();
    EXPECT_EQ(obj.refs, 4);
    ASSERT_EQ(VariantCopy(&c, &a), S_OK);  // the old reference of c is released
    // One reference dropped and one taken leave the count where it was.
    EXPECT_EQ(obj.refs, 4);
    EXPECT_EQ(c.vt, VT_DISPATCH);
    ASSERT_EQ(VariantClear(&b), S_OK);
    EXPECT_EQ(b.vt, VT_EMPTY);
    EXPECT_EQ(obj.refs, 3);
  }
  EXPECT_EQ(obj.refs, 1);
}

TEST(Variant, CopyDuplicatesTextsAndRejectsBadTypes) {
  Var a, b;
  SetText(a, "Volúmen");
  ASSERT_EQ(VariantCopy(&b, &a), S_OK);
  // Different pointers show that the text was duplicated; a shared one would be freed twice.
  EXPECT_NE(a.bstrVal, b.bstrVal);
  EXPECT_EQ(orv::Utf8FromBstr(b.bstrVal), "Volúmen");
  // Clearing the destination first would free the very text that is about to be copied.
  ASSERT_EQ(VariantCopy(&a, &a), S_OK);  // self copy keeps the value
  EXPECT_EQ(orv::Utf8FromBstr(a.bstrVal), "Volúmen");

  Var bad;
  bad.vt = 0x00FF;
  EXPECT_EQ(VariantCopy(&b, &bad), DISP_E_BADVARTYPE);
  EXPECT_EQ(VariantClear(&bad), DISP_E_BADVARTYPE);
  // Gives the destructor a type it can clear. No value was ever stored, so nothing is lost.
  bad.vt = VT_EMPTY;
}

// VariantCopyInd reads through a VT_BYREF source and stores the plain type, so out does not depend
// on the variable that was referred to.
TEST(Variant, CopyIndFollowsReferences) {
  BSTR text = orv::BstrFromUtf8("ref");
  double number = 2.5;
  Var byref, out;
  byref.vt = VT_BYREF | VT_R8;
  byref.pdblVal = &number;
  ASSERT_EQ(VariantCopyInd(&out, &byref), S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  EXPECT_EQ(out.dblVal, 2.5);
  byref.vt = VT_BYREF | VT_BSTR;
  byref.pbstrVal = &text;
  ASSERT_EQ(VariantCopyInd(&out, &byref), S_OK);
  EXPECT_EQ(out.vt, VT_BSTR);
  // out has its own copy, so its destructor and the SysFreeString below free different blocks.
  EXPECT_NE(out.bstrVal, text);
  EXPECT_EQ(orv::Utf8FromBstr(out.bstrVal), "ref");
  byref.vt = VT_EMPTY;  // the reference owns nothing
  SysFreeString(text);
}

// --- coercions ---------------------------------------------------------------------------------

namespace {

// One row of the table. fromVt decides whether number or text is the source. A resultText that is
// not null is compared instead of result, and rows that expect a failure use neither.
struct Coercion {
  const char* name;
  VARTYPE fromVt;
  double number;     // source value for numeric sources
  const char* text;  // source text for VT_BSTR
  VARTYPE toVt;
  HRESULT expected;
  double result;  // expected numeric result (as double)
  const char* resultText;
};

// v must not own anything yet, because VariantInit forgets the old contents without freeing them.
void Load(VARIANT& v, const Coercion& c) {
  VariantInit(&v);
  v.vt = c.fromVt;
  // Rows have to give numbers that fit the source type; otherwise these casts would change the
  // value before the conversion is tried.
  switch (c.fromVt) {
    case VT_I2: v.iVal = SHORT(c.number); break;
    case VT_I4: v.lVal = LONG(c.number); break;
    case VT_UI1: v.bVal = BYTE(c.number); break;
    case VT_R4: v.fltVal = float(c.number); break;
    case VT_R8: v.dblVal = c.number; break;
    case VT_DATE: v.date = c.number; break;
    // VT_CY counts ten-thousandths in an integer, so 2.5 is stored as 25000.
    case VT_CY: v.cyVal.int64 = LONGLONG(c.number * 10000); break;
    // VARIANT_TRUE is -1, all bits set, and not 1.
    case VT_BOOL: v.boolVal = c.number ? VARIANT_TRUE : VARIANT_FALSE; break;
    case VT_I8: v.llVal = LONGLONG(c.number); break;
    case VT_BSTR: v.bstrVal = orv::BstrFromUtf8(c.text); break;
    // VT_EMPTY and VT_NULL carry no value, so setting vt was enough.
    default: break;
  }
}

// Widens to double so that one column can hold the expected number. Integers beyond 2^53 may lose
// digits here, which is why ChangeTypeExact compares them directly.
double Read(const VARIANT& v) {
  switch (v.vt) {
    // Plain char is unsigned on some platforms, where -1 would read as 255 without the cast.
    case VT_I1: return static_cast<signed char>(v.cVal);
    case VT_UI1: return v.bVal;
    case VT_I2: return v.iVal;
    case VT_UI2: return v.uiVal;
    case VT_I4: return v.lVal;
    case VT_UI4: return v.ulVal;
    case VT_INT: return v.intVal;
    case VT_I8: return double(v.llVal);
    case VT_UI8: return double(v.ullVal);
    case VT_R4: return v.fltVal;
    case VT_R8: return v.dblVal;
    case VT_DATE: return v.date;
    case VT_CY: return double(v.cyVal.int64) / 10000.0;
    case VT_BOOL: return v.boolVal;
    case VT_ERROR: return v.scode;
    // NaN equals nothing, so a type that is not listed fails the comparison.
    default: return NAN;
  }
}

constexpr HRESULT OK = S_OK, OVER = DISP_E_OVERFLOW, MISMATCH = DISP_E_TYPEMISMATCH;

const Coercion kCoercions[] = {
    // Doubles round half to even.
    {"2.5 to I2", VT_R8, 2.5, nullptr, VT_I2, OK, 2, nullptr},
    {"3.5 to I2", VT_R8, 3.5, nullptr, VT_I2, OK, 4, nullptr},
    {"-2.5 to I2", VT_R8, -2.5, nullptr, VT_I2, OK, -2, nullptr},
    {"-3.5 to I4", VT_R8, -3.5, nullptr, VT_I4, OK, -4, nullptr},
    {"2.5000001 to I4", VT_R8, 2.5000001, nullptr, VT_I4, OK, 3, nullptr},
    {"0.5 to UI1", VT_R4, 0.5, nullptr, VT_UI1, OK, 0, nullptr},
    {"1.5 to UI1", VT_R4, 1.5, nullptr, VT_UI1, OK, 2, nullptr},
    {"date to I4", VT_DATE, 36526.75, nullptr, VT_I4, OK, 36527, nullptr},
    {"CY 2.5 to I4", VT_CY, 2.5, nullptr, VT_I4, OK, 2, nullptr},
    {"CY 3.5 to I4", VT_CY, 3.5, nullptr, VT_I4, OK, 4, nullptr},
    // Ranges.
    {"40000 to I2", VT_R8, 40000, nullptr, VT_I2, OVER, 0, nullptr},
    {"40000 I4 to I2", VT_I4, 40000, nullptr, VT_I2, OVER, 0, nullptr},
    {"32767.5 to I2", VT_R8, 32767.5, nullptr, VT_I2, OVER, 0, nullptr},
    {"-32768.5 to I2", VT_R8, -32768.5, nullptr, VT_I2, OK, -32768, nullptr},
    {"-1 to UI1", VT_I2, -1, nullptr, VT_UI1, OVER, 0, nullptr},
    {"256 to UI1", VT_I4, 256, nullptr, VT_UI1, OVER, 0, nullptr},
    {"1e20 to I8", VT_R8, 1e20, nullptr, VT_I8, OVER, 0, nullptr},
    {"9.2e18 to I8", VT_R8, 9.2e18, nullptr, VT_I8, OK, 9.2e18, nullptr},
    {"NaN to I4", VT_R8, NAN, nullptr, VT_I4, OVER, 0, nullptr},
    {"1e39 to R4", VT_R8, 1e39, nullptr, VT_R4, OVER, 0, nullptr},
    {"1e15 to CY", VT_R8, 1e15, nullptr, VT_CY, OVER, 0, nullptr},
    {"1.5 to CY", VT_R8, 1.5, nullptr, VT_CY, OK, 1.5, nullptr},
    {"3e6 to DATE", VT_R8, 3e6, nullptr, VT_DATE, OVER, 0, nullptr},
    {"-657434 to DATE", VT_R8, -657434, nullptr, VT_DATE, OK, -657434, nullptr},
    // BOOL.
    {"true to I4", VT_BOOL, 1, nullptr, VT_I4, OK, -1, nullptr},
    {"false to R8", VT_BOOL, 0, nullptr, VT_R8, OK, 0, nullptr},
    {"true to UI1", VT_BOOL, 1, nullptr, VT_UI1, OK, 255, nullptr},
    {"true to UI4", VT_BOOL, 1, nullptr, VT_UI4, OK, 4294967295.0, nullptr},
    {"0.1 to BOOL", VT_R8, 0.1, nullptr, VT_BOOL, OK, VARIANT_TRUE, nullptr},
    {"0 to BOOL", VT_I4, 0, nullptr, VT_BOOL, OK, VARIANT_FALSE, nullptr},
    // Texts to numbers.
    {"'12.5' to R8", VT_BSTR, 0, "12.5", VT_R8, OK, 12.5, nullptr},
    {"' -1.5e3 ' to R8", VT_BSTR, 0, " -1.5e3 ", VT_R8, OK, -1500, nullptr},
    {"'.5' to R8", VT_BSTR, 0, ".5", VT_R8, OK, 0.5, nullptr},
    {"'2.5' to I2", VT_BSTR, 0, "2.5", VT_I2, OK, 2, nullptr},
    {"'3.5' to I2", VT_BSTR, 0, "3.5", VT_I2, OK, 4, nullptr},
    {"'1.23456' to CY", VT_BSTR, 0, "1.23456", VT_CY, OK, 1.2346, nullptr},
    {"'1.23445' to CY", VT_BSTR, 0, "1.23445", VT_CY, OK, 1.2344, nullptr},
    {"'9223372036854775807' to I8", VT_BSTR, 0, "9223372036854775807", VT_I8, OK, 9223372036854775807.0,
     nullptr},
    {"'9223372036854775808' to I8", VT_BSTR, 0, "9223372036854775808", VT_I8, OVER, 0, nullptr},
    {"'1e400' to R8", VT_BSTR, 0, "1e400", VT_R8, OVER, 0, nullptr},
    {"'1e-400' to R8", VT_BSTR, 0, "1e-400", VT_R8, OK, 0, nullptr},
    {"'abc' to R8", VT_BSTR, 0, "abc", VT_R8, MISMATCH, 0, nullptr},
    {"'' to I4", VT_BSTR, 0, "", VT_I4, MISMATCH, 0, nullptr},
    {"'12,5' to R8", VT_BSTR, 0, "12,5", VT_R8, MISMATCH, 0, nullptr},
    {"'1e' to R8", VT_BSTR, 0, "1e", VT_R8, MISMATCH, 0, nullptr},
    {"'40000' to I2", VT_BSTR, 0, "40000", VT_I2, OVER, 0, nullptr},
    {"'True' to BOOL", VT_BSTR, 0, " True ", VT_BOOL, OK, VARIANT_TRUE, nullptr},
    {"'false' to BOOL", VT_BSTR, 0, "false", VT_BOOL, OK, VARIANT_FALSE, nullptr},
    {"'2' to BOOL", VT_BSTR, 0, "2", VT_BOOL, OK, VARIANT_TRUE, nullptr},
    {"'sí' to BOOL", VT_BSTR, 0, "sí", VT_BOOL, MISMATCH, 0, nullptr},
    {"'01/01/2000' to DATE", VT_BSTR, 0, "01/01/2000", VT_DATE, OK, 36526, nullptr},
    {"'2000-01-01 12:00' to DATE", VT_BSTR, 0, "2000-01-01 12:00", VT_DATE, OK, 36526.5, nullptr},
    {"'mañana' to DATE", VT_BSTR, 0, "mañana", VT_DATE, MISMATCH, 0, nullptr},
    // Numbers to texts.
    {"R8 to BSTR", VT_R8, 12.5, nullptr, VT_BSTR, OK, 0, "12.5"},
    {"R8 0.1 to BSTR", VT_R8, 0.1, nullptr, VT_BSTR, OK, 0, "0.1"},
    {"R8 1/3 to BSTR", VT_R8, 1.0 / 3.0, nullptr, VT_BSTR, OK, 0, "0.333333333333333"},
    {"R8 1e20 to BSTR", VT_R8, 1e20, nullptr, VT_BSTR, OK, 0, "1E+20"},
    {"R8 1e-5 to BSTR", VT_R8, 1e-5, nullptr, VT_BSTR, OK, 0, "1E-05"},
    {"R8 -0 to BSTR", VT_R8, -0.0, nullptr, VT_BSTR, OK, 0, "0"},
    {"R4 to BSTR", VT_R4, 0.1, nullptr, VT_BSTR, OK, 0, "0.1"},
    {"I4 to BSTR", VT_I4, -123456, nullptr, VT_BSTR, OK, 0, "-123456"},
    {"CY to BSTR", VT_CY, 12.5, nullptr, VT_BSTR, OK, 0, "12.5"},
    {"CY -0.0001 to BSTR", VT_CY, -0.0001, nullptr, VT_BSTR, OK, 0, "-0.0001"},
    {"BOOL to BSTR", VT_BOOL, 1, nullptr, VT_BSTR, OK, 0, "-1"},
    {"DATE to BSTR", VT_DATE, 46370.5, nullptr, VT_BSTR, OK, 0, "14/12/2026 12:00:00"},
    {"DATE midnight to BSTR", VT_DATE, 36526, nullptr, VT_BSTR, OK, 0, "01/01/2000"},
    {"DATE time to BSTR", VT_DATE, 0.75, nullptr, VT_BSTR, OK, 0, "18:00:00"},
    {"EMPTY to BSTR", VT_EMPTY, 0, nullptr, VT_BSTR, OK, 0, ""},
    // Special sources and targets.
    {"EMPTY to I4", VT_EMPTY, 0, nullptr, VT_I4, OK, 0, nullptr},
    {"NULL to I4", VT_NULL, 0, nullptr, VT_I4, MISMATCH, 0, nullptr},
    {"NULL to BSTR", VT_NULL, 0, nullptr, VT_BSTR, MISMATCH, 0, nullptr},
    {"I4 to ERROR", VT_I4, 448, nullptr, VT_ERROR, OK, 448, nullptr},
    {"R8 to ERROR", VT_R8, 1, nullptr, VT_ERROR, MISMATCH, 0, nullptr},
    {"I4 to DISPATCH", VT_I4, 1, nullptr, VT_DISPATCH, MISMATCH, 0, nullptr},
};

// Has no state of its own; it only lets the test receive a row through GetParam.
class ChangeType : public testing::TestWithParam<Coercion> {};

}  // namespace

// Runs once for each row. dst starts empty, so the failure branch can tell whether a refused
// conversion wrote to it.
TEST_P(ChangeType, FollowsAutomationRules) {
  const Coercion& c = GetParam();
  Var src, dst;
  Load(src, c);
  const HRESULT hr = VariantChangeType(&dst, &src, 0, c.toVt);
  ASSERT_EQ(hr, c.expected) << std::hex << hr;
  if (FAILED(hr)) {
    EXPECT_EQ(dst.vt, VT_EMPTY);  // the destination is left as it was
    return;
  }
  // Has to stop the test on a mismatch, because reading bstrVal from a number would follow that
  // number as a pointer.
  ASSERT_EQ(dst.vt, c.toVt);
  if (c.resultText)
    EXPECT_EQ(orv::Utf8FromBstr(dst.bstrVal), c.resultText);
  else
    EXPECT_DOUBLE_EQ(Read(dst), c.result);
}

// Test names may hold only letters, digits and underscores, so "2.5 to I2" in row 0 becomes
// 2_5_to_I2_0. The cast matters for the bytes of ñ or í, since isalnum is undefined for negative
// values.
INSTANTIATE_TEST_SUITE_P(Table, ChangeType, testing::ValuesIn(kCoercions), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p)
    name += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_');
  // The index keeps names apart even if two rows reduce to the same text.
  return name + "_" + std::to_string(info.index);
});

// Without the flag true becomes "-1", as the table shows.
TEST(ChangeTypeFlags, AlphaBoolGivesWords) {
  Var src, dst;
  src.vt = VT_BOOL;
  src.boolVal = VARIANT_TRUE;
  ASSERT_EQ(VariantChangeType(&dst, &src, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(orv::Utf8FromBstr(dst.bstrVal), "True");
  src.boolVal = VARIANT_FALSE;
  // dst still owns the first text here, so the conversion also has to replace a destination that
  // is not empty.
  ASSERT_EQ(VariantChangeType(&dst, &src, VARIANT_ALPHABOOL, VT_BSTR), S_OK);
  EXPECT_EQ(orv::Utf8FromBstr(dst.bstrVal), "False");
}

// Source and destination are the same VARIANT, so the result must be complete before the old text
// is freed, and a failure must leave that text in place.
TEST(ChangeTypeInPlace, ReplacesTheSourceAndKeepsItOnFailure) {
  Var v;
  SetText(v, "12.5");
  ASSERT_EQ(VariantChangeType(&v, &v, 0, VT_R8), S_OK);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 12.5);
  SetText(v, "abc");
  EXPECT_EQ(VariantChangeType(&v, &v, 0, VT_I4), DISP_E_TYPEMISMATCH);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(v.bstrVal), "abc");
}

// These values must not pass through double, whose 53-bit precision would turn 9007199254740993
// into 9007199254740992.
TEST(ChangeTypeExact, LargeIntegersAndDecimalsKeepEveryDigit) {
  Var v, out;
  v.vt = VT_I8;
  v.llVal = 9007199254740993LL;  // 2^53 + 1: not a double
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_BSTR), S_OK);
  EXPECT_EQ(orv::Utf8FromBstr(out.bstrVal), "9007199254740993");
  ASSERT_EQ(VariantChangeType(&out, &out, 0, VT_UI8), S_OK);
  EXPECT_EQ(out.ullVal, 9007199254740993ULL);

  SetText(v, "-79228162514264337593543950335");  // the largest decimal magnitude
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_DECIMAL), S_OK);
  EXPECT_EQ(out.vt, VT_DECIMAL);
  EXPECT_EQ(out.decVal.sign, DECIMAL_NEG);
  // The magnitude is 2^96 - 1, so all 96 bits are set: 32 in Hi32 and 64 in Lo64, with the sign
  // kept apart.
  EXPECT_EQ(out.decVal.Hi32, 0xFFFFFFFFu);
  EXPECT_EQ(out.decVal.Lo64, 0xFFFFFFFFFFFFFFFFull);
  // One more needs a 97th bit.
  SetText(v, "79228162514264337593543950336");
  EXPECT_EQ(VariantChangeType(&out, &v, 0, VT_DECIMAL), DISP_E_OVERFLOW);

  // Frees the text while vt still says there is one; overwriting vt first would lose the pointer.
  VariantClear(&v);
  v.vt = VT_R8;
  v.dblVal = 0.1;
  ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_DECIMAL), S_OK);
  // Held as 1 with one decimal place, that is 1 / 10, and not as the long binary expansion of the
  // double.
  EXPECT_EQ(out.decVal.scale, 1);
  EXPECT_EQ(out.decVal.Lo64, 1u);
  ASSERT_EQ(VariantChangeType(&out, &out, 0, VT_BSTR), S_OK);
  EXPECT_EQ(orv::Utf8FromBstr(out.bstrVal), "0.1");
}

TEST(ChangeTypeByRef, ConvertsTheReferencedValue) {
  SHORT value = 7;
  Var ref, out;
  ref.vt = VT_BYREF | VT_I2;
  ref.piVal = &value;
  ASSERT_EQ(VariantChangeType(&out, &ref, 0, VT_R8), S_OK);
  EXPECT_EQ(out.dblVal, 7.0);
  // ref only points at value, so its type can be reset without freeing anything.
  ref.vt = VT_EMPTY;
}

// A number is obtained from an object by reading its default property, which FakeObject answers in
// Invoke with a VT_R8.
TEST(ChangeTypeObject, AsksTheObjectForItsValue) {
  FakeObject obj;
  {
    Var v, out;
    v.vt = VT_DISPATCH;
    v.pdispVal = &obj;
    obj.AddRef();
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_I4), S_OK);
    EXPECT_EQ(out.lVal, 42);  // 42.5 rounds to even
    // The flag forbids asking for the property, and an object pointer has no number of its own.
    EXPECT_EQ(VariantChangeType(&out, &v, VARIANT_NOVALUEPROP, VT_I4), DISP_E_TYPEMISMATCH);
    // Here the interface itself is converted and no value is read. out takes its own reference, so
    // the test, v and out make 3.
    ASSERT_EQ(VariantChangeType(&out, &v, 0, VT_UNKNOWN), S_OK);
    EXPECT_EQ(out.punkVal, static_cast<IUnknown*>(&obj));
    EXPECT_EQ(obj.refs, 3);
  }
  EXPECT_EQ(obj.refs, 1);
}
