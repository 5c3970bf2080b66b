// Values to and from VARIANT: every scalar type, strings with accents, arrays keeping their
// bounds (parameter lists start at 1), nested arrays and references.
#include <gtest/gtest.h>

#include "vba/automation.h"

namespace {

using orv::vba::Value;
using orv::vba::VType;

// The two arrays run in parallel: values[i] must become a VARIANT of types[i], so a new scalar
// goes at the same position in both. Index 6, for example, pairs CurScaled(12345) with VT_CY.
TEST(Automation, ScalarsRoundTrip) {
  const Value values[] = {Value(), Value::Null(), Value::Int(-7), Value::Lng(100000), Value::Sng(1.5f),
                          Value::Dbl(2.25), Value::CurScaled(12345), Value::Date(45000.5), Value::Str("año €"),
                          Value::Bool(true), Value::Byt(200), Value::Missing(), Value::Nothing()};
  const VARTYPE types[] = {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_CY, VT_DATE, VT_BSTR, VT_BOOL, VT_UI1, VT_ERROR, VT_DISPATCH};
  for (std::size_t i = 0; i < std::size(values); ++i) {
    VARIANT v;
    VariantInit(&v);
    ASSERT_EQ(orv::vba::ValueToVariant(values[i], &v), S_OK) << i;
    // The tag is checked before the trip back, so a wrong VARIANT type cannot hide behind a reader
    // that happens to accept it.
    EXPECT_EQ(v.vt, types[i]) << i;
    Value back = orv::vba::ValueFromVariant(v);
    EXPECT_EQ(back.type(), values[i].type()) << i;
    // Empty, Null, Object and Error values are compared by type alone; the others must also come
    // back with the same text.
    bool printable = values[i].type() != VType::Empty && values[i].type() != VType::Null &&
                     values[i].type() != VType::Object && values[i].type() != VType::Error;
    if (printable) {
      EXPECT_EQ(back.ToString(), values[i].ToString()) << i;
    }
    // Frees what the pass allocated, such as the BSTR of the string case, before the next pass
    // starts with a new VARIANT.
    VariantClear(&v);
  }
  VARIANT b;
  VariantInit(&b);
  orv::vba::ValueToVariant(Value::Bool(true), &b);
  // VARIANT_TRUE is -1, not 1. The loop above compares only type and text, so the raw payload is
  // checked here.
  EXPECT_EQ(b.boolVal, VARIANT_TRUE);
}

TEST(Automation, ParameterListKeepsLowerBoundOneAndNesting) {
  auto list = orv::vba::ArrayData::Make(VType::Variant, {{1, 3}});
  // items is the flat storage and counts from 0 whatever the bounds are: items[0] is element 1,
  // which At1(1) reads below.
  list->items[0] = Value::Lng(14);
  list->items[1] = Value::Str("Close");
  auto inner = orv::vba::ArrayData::Make(VType::Variant, {{1, 2}});
  inner->items[0] = Value::Lng(3000);
  inner->items[1] = Value::Dbl(0.5);
  list->items[2] = Value::Arr(inner);
  VARIANT v;
  VariantInit(&v);
  ASSERT_EQ(orv::vba::ValueToVariant(Value::Arr(list), &v), S_OK);
  ASSERT_EQ(v.vt, VT_ARRAY | VT_VARIANT);
  LONG lo = 0, hi = 0;
  // SafeArray calls number dimensions from 1, so 1 means the first and only dimension.
  SafeArrayGetLBound(v.parray, 1, &lo);
  SafeArrayGetUBound(v.parray, 1, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  Value back = orv::vba::ValueFromVariant(v);
  // Cleared before back is examined, so the checks below also prove that back holds its own copy,
  // the nested array included.
  VariantClear(&v);
  ASSERT_TRUE(back.IsArray());
  orv::vba::ArrayData& a = *back.RawArray();
  EXPECT_EQ(a.dims[0].lower, 1);
  EXPECT_EQ(a.At1(1).ToLong(), 14);
  EXPECT_EQ(a.At1(2).ToString(), "Close");
  ASSERT_TRUE(a.At1(3).IsArray());
  EXPECT_EQ(a.At1(3).RawArray()->At1(1).ToLong(), 3000);
}

TEST(Automation, TypedAndMultiDimensionalSafeArrays) {
  // A SAFEARRAYBOUND is {element count, lower bound}, not {lower, upper}: {3, 1} is three elements
  // starting at 1.
  SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};  // (0 To 1, 1 To 3)
  SAFEARRAY* psa = SafeArrayCreate(VT_R8, 2, bounds);
  for (LONG i = 0; i <= 1; ++i)
    for (LONG j = 1; j <= 3; ++j) {
      LONG idx[2] = {i, j};
      // Each element gets a value of its own that tells its indices, so swapped dimensions would
      // show: (1, 3) holds 1 * 10 + 3 = 13.
      double d = i * 10 + j;
      SafeArrayPutElement(psa, idx, &d);
    }
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_R8;
  // From here the VARIANT owns the array, and VariantClear destroys it; a separate
  // SafeArrayDestroy would free it twice.
  v.parray = psa;
  Value back = orv::vba::ValueFromVariant(v);
  VariantClear(&v);
  orv::vba::ArrayData& a = *back.RawArray();
  EXPECT_EQ(a.elementType, VType::Double);
  Value ix[2] = {Value::Lng(1), Value::Lng(3)};
  EXPECT_EQ(a.At(ix, 2).ToDouble(), 13);

  SAFEARRAY* strings = SafeArrayCreateVector(VT_BSTR, 0, 1);
  LONG zero = 0;
  BSTR s = orv::BstrFromUtf8("ñu");
  // SafeArrayPutElement stores a copy of the BSTR, so the caller still owns s and frees it on the
  // next line.
  SafeArrayPutElement(strings, &zero, s);
  SysFreeString(s);
  VARIANT sv;
  VariantInit(&sv);
  sv.vt = VT_ARRAY | VT_BSTR;
  sv.parray = strings;
  Value sb = orv::vba::ValueFromVariant(sv);
  VariantClear(&sv);
  EXPECT_EQ(sb.RawArray()->At1(0).ToString(), "ñu");
}

TEST(Automation, ReferencesAndWideIntegers) {
  LONG target = 42;
  VARIANT r;
  VariantInit(&r);
  // The VARIANT only points at target, which must outlive the conversion; the value read is the
  // Long behind the pointer.
  r.vt = VT_BYREF | VT_I4;
  r.plVal = &target;
  EXPECT_EQ(orv::vba::ValueFromVariant(r).ToLong(), 42);
  VARIANT w;
  VariantInit(&w);
  w.vt = VT_I8;
  // Too large for a Long (at most 2147483647), so it is expected as a Double, which holds
  // 5000000000 exactly.
  w.llVal = 5000000000LL;
  Value big = orv::vba::ValueFromVariant(w);
  EXPECT_EQ(big.type(), VType::Double);
  EXPECT_EQ(big.ToDouble(), 5e9);
}

TEST(Automation, ObjectsNeedTheBridge) {
  VARIANT v;
  VariantInit(&v);
  // The smallest object that satisfies the interface. Its members do not matter, because the
  // conversion is expected to refuse it before any is called.
  struct Dummy : orv::vba::Object {
    std::string ClassName() const override { return "D"; }
    int MemberId(std::string_view) override { return -1; }
    Value Invoke(int, unsigned, orv::vba::CallArgs&) override { return Value(); }
  };
  orv::vba::Ref<orv::vba::Object> o(new Dummy);
  EXPECT_EQ(orv::vba::ValueToVariant(Value::Obj(o), &v), DISP_E_TYPEMISMATCH);
}

}  // namespace
