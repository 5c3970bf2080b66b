/*
 * Checks SAFEARRAY handling with a focus on ownership: what is copied on the way in and out, and
 * who has to free it. Elements are put, read back or copied, and the originals are then cleared or
 * destroyed, so a shared pointer would show up as wrong content or a wrong reference count. Other
 * tests cover index ranges, the memory order of several dimensions, locking, resizing and refused
 * shapes. Calls that later steps depend on mostly use ASSERT, as the code after them dereferences
 * the results.
 */
#include "base/variant.h"

#include <gtest/gtest.h>

namespace {

// A COM object that lives on the stack and never deletes itself, so its count can still be read
// after all references are gone. It starts at 1 for the test's own reference.
struct Counted : IUnknown {
  int refs = 1;
  HRESULT QueryInterface(REFIID, void** ppv) override {
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG AddRef() override { return ULONG(++refs); }
  ULONG Release() override { return ULONG(--refs); }
};

VARIANT R8(double d) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_R8;
  v.dblVal = d;
  return v;
}

}  // namespace

TEST(SafeArray, VectorOfVariantsWithLowerBoundOne) {
  SAFEARRAY* psa = SafeArrayCreateVector(VT_VARIANT, 1, 3);
  ASSERT_NE(psa, nullptr);
  EXPECT_EQ(SafeArrayGetDim(psa), 1u);
  EXPECT_EQ(SafeArrayGetElemsize(psa), sizeof(VARIANT));
  LONG lo = 0, hi = 0;
  ASSERT_EQ(SafeArrayGetLBound(psa, 1, &lo), S_OK);
  ASSERT_EQ(SafeArrayGetUBound(psa, 1, &hi), S_OK);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
  // Dimensions are numbered from 1, so 2 is already out of range for a vector.
  EXPECT_EQ(SafeArrayGetUBound(psa, 2, &hi), DISP_E_BADINDEX);
  VARTYPE vt;
  ASSERT_EQ(SafeArrayGetVartype(psa, &vt), S_OK);
  EXPECT_EQ(vt, VT_VARIANT);
  EXPECT_TRUE(psa->fFeatures & FADF_VARIANT);

  for (LONG i = 1; i <= 3; ++i) {
    VARIANT v = R8(i * 1.5);
    ASSERT_EQ(SafeArrayPutElement(psa, &i, &v), S_OK);
  }
  // One below the lower bound, one above the upper bound, and a negative index.
  for (LONG bad : {0, 4, -1}) {
    VARIANT v = R8(0);
    EXPECT_EQ(SafeArrayPutElement(psa, &bad, &v), DISP_E_BADINDEX);
    EXPECT_EQ(SafeArrayGetElement(psa, &bad, &v), DISP_E_BADINDEX);
  }
  LONG i = 2;
  VARIANT out;
  VariantInit(&out);
  ASSERT_EQ(SafeArrayGetElement(psa, &i, &out), S_OK);
  EXPECT_EQ(out.vt, VT_R8);
  // Element 2 was stored as 2 * 1.5.
  EXPECT_EQ(out.dblVal, 3.0);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, NestedArrayInsideAVariantElementIsDeepCopied) {
  // A list parameter: element 2 of the outer array holds VT_ARRAY|VT_VARIANT with its own values.
  SAFEARRAY* inner = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  LONG k = 1;
  VARIANT x = R8(1000.0);
  SafeArrayPutElement(inner, &k, &x);
  k = 2;
  VARIANT text;
  VariantInit(&text);
  text.vt = VT_BSTR;
  text.bstrVal = orv::BstrFromUtf8("Año");
  SafeArrayPutElement(inner, &k, &text);
  // The array keeps its own copy of the text, so the local string is freed here and must still be
  // readable through the array later.
  VariantClear(&text);

  SAFEARRAY* outer = SafeArrayCreateVector(VT_VARIANT, 1, 2);
  VARIANT holder;
  VariantInit(&holder);
  holder.vt = VT_ARRAY | VT_VARIANT;
  holder.parray = inner;
  LONG i = 2;
  ASSERT_EQ(SafeArrayPutElement(outer, &i, &holder), S_OK);  // copies the nested array
  // holder owns inner, so this also destroys inner; the pointer must not be used after this line.
  ASSERT_EQ(VariantClear(&holder), S_OK);                    // destroys our own

  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(outer, &copy), S_OK);
  // The source is destroyed before the copy is read: if the copy shared the nested array or its
  // text, the checks below would run on freed memory.
  ASSERT_EQ(SafeArrayDestroy(outer), S_OK);

  VARIANT got;
  VariantInit(&got);
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
  ASSERT_EQ(got.vt, VT_ARRAY | VT_VARIANT);
  LONG hi;
  SafeArrayGetUBound(got.parray, 1, &hi);
  EXPECT_EQ(hi, 2);
  k = 2;
  VARIANT elem;
  VariantInit(&elem);
  ASSERT_EQ(SafeArrayGetElement(got.parray, &k, &elem), S_OK);
  ASSERT_EQ(elem.vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(elem.bstrVal), "Año");
  VariantClear(&elem);
  // got owns its nested copy and is reused for the next element, so it is cleared first.
  VariantClear(&got);
  i = 1;
  ASSERT_EQ(SafeArrayGetElement(copy, &i, &got), S_OK);
  EXPECT_EQ(got.vt, VT_EMPTY);  // untouched elements are empty
  EXPECT_EQ(SafeArrayDestroy(copy), S_OK);
}

TEST(SafeArray, MultiDimensionalIndexingFirstDimensionFastest) {
  SAFEARRAYBOUND bounds[2] = {{3, 1}, {2, 10}};  // dimension 1: 1..3, dimension 2: 10..11
  SAFEARRAY* psa = SafeArrayCreate(VT_I4, 2, bounds);
  ASSERT_NE(psa, nullptr);
  LONG lo, hi;
  SafeArrayGetLBound(psa, 2, &lo);
  SafeArrayGetUBound(psa, 2, &hi);
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 11);
  // The descriptor stores the bounds in reverse of the order passed to SafeArrayCreate, so entry 0
  // describes dimension 2.
  EXPECT_EQ(psa->rgsabound[0].lLbound, 10);  // kept last dimension first
  for (LONG b = 10; b <= 11; ++b)
    for (LONG a = 1; a <= 3; ++a) {
      // Indices are given with dimension 1 first, and the value spells out its position: a = 2, b
      // = 10 stores 210.
      LONG idx[2] = {a, b};
      LONG value = a * 100 + b;
      ASSERT_EQ(SafeArrayPutElement(psa, idx, &value), S_OK);
    }
  LONG* data = nullptr;
  ASSERT_EQ(SafeArrayAccessData(psa, reinterpret_cast<void**>(&data)), S_OK);
  // The offset is (a - 1) + (b - 10) * 3. Offset 1 is therefore a = 2, b = 10, and offset 3 is a =
  // 1, b = 11.
  EXPECT_EQ(data[0], 110);
  EXPECT_EQ(data[1], 210);
  EXPECT_EQ(data[3], 111);
  // The data pointer is still in use, so the array refuses to go away until the access ends. After
  // that, one more unlock has no lock to match and is an error.
  EXPECT_EQ(SafeArrayDestroy(psa), DISP_E_ARRAYISLOCKED);
  ASSERT_EQ(SafeArrayUnaccessData(psa), S_OK);
  EXPECT_EQ(SafeArrayUnlock(psa), E_UNEXPECTED);
  LONG badIdx[2] = {1, 12};
  LONG v;
  EXPECT_EQ(SafeArrayGetElement(psa, badIdx, &v), DISP_E_BADINDEX);

  // Redim changes the last dimension and keeps the values inside it.
  SAFEARRAYBOUND grown{3, 10};
  // Growing the last dimension from 2 to 3 leaves the offsets of old elements alone: (3, 11) stays
  // at 2 + 1 * 3 = 5. The new (3, 12) at offset 8 reads as zero.
  ASSERT_EQ(SafeArrayRedim(psa, &grown), S_OK);
  LONG idx[2] = {3, 11};
  ASSERT_EQ(SafeArrayGetElement(psa, idx, &v), S_OK);
  EXPECT_EQ(v, 311);
  idx[1] = 12;
  ASSERT_EQ(SafeArrayGetElement(psa, idx, &v), S_OK);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(SafeArrayDestroy(psa), S_OK);
}

TEST(SafeArray, OwnsTextsAndReferences) {
  Counted obj;
  SAFEARRAY* unks = SafeArrayCreateVector(VT_UNKNOWN, 0, 2);
  LONG i = 0;
  // For interfaces and strings the pointer itself is passed, not its address as for VT_I4; reading
  // an element does take an address.
  ASSERT_EQ(SafeArrayPutElement(unks, &i, static_cast<IUnknown*>(&obj)), S_OK);
  i = 1;
  ASSERT_EQ(SafeArrayPutElement(unks, &i, static_cast<IUnknown*>(&obj)), S_OK);
  EXPECT_EQ(obj.refs, 3);
  ASSERT_EQ(SafeArrayPutElement(unks, &i, nullptr), S_OK);  // releases the one it replaces
  EXPECT_EQ(obj.refs, 2);
  SAFEARRAY* copy = nullptr;
  ASSERT_EQ(SafeArrayCopy(unks, &copy), S_OK);
  // Only the non-null element adds a reference for the copy. Destroying both arrays then takes two
  // away, back to the test's own.
  EXPECT_EQ(obj.refs, 3);
  SafeArrayDestroy(copy);
  SafeArrayDestroy(unks);
  EXPECT_EQ(obj.refs, 1);

  SAFEARRAY* texts = SafeArrayCreateVector(VT_BSTR, 0, 2);
  BSTR s = orv::BstrFromUtf8("Código");
  i = 0;
  ASSERT_EQ(SafeArrayPutElement(texts, &i, s), S_OK);
  SysFreeString(s);
  BSTR out = nullptr;
  ASSERT_EQ(SafeArrayGetElement(texts, &i, &out), S_OK);
  EXPECT_EQ(orv::Utf8FromBstr(out), "Código");
  SysFreeString(out);
  SAFEARRAYBOUND shrink{1, 0};
  // Keeps element 0 and drops element 1, which was never set; the text in element 0 is left for
  // the destroy call.
  ASSERT_EQ(SafeArrayRedim(texts, &shrink), S_OK);
  EXPECT_EQ(SafeArrayDestroy(texts), S_OK);
}

TEST(SafeArray, RefusesImpossibleShapes) {
  // 2^28 * 2^28 is 2^56 elements of 8 bytes. A product kept in 32 bits would wrap to 0 and look
  // like a tiny array.
  SAFEARRAYBOUND huge[2] = {{0x10000000u, 0}, {0x10000000u, 0}};
  EXPECT_EQ(SafeArrayCreate(VT_R8, 2, huge), nullptr);
  SAFEARRAYBOUND one{1, 0};
  EXPECT_EQ(SafeArrayCreate(VT_EMPTY, 1, &one), nullptr);
  EXPECT_EQ(SafeArrayCreate(VT_R8, 0, &one), nullptr);
  SAFEARRAY* empty = SafeArrayCreateVector(VT_R8, 0, 0);
  ASSERT_NE(empty, nullptr);
  LONG hi;
  SafeArrayGetUBound(empty, 1, &hi);
  // Zero elements are a valid shape, and the upper bound is lower + count - 1 = -1.
  EXPECT_EQ(hi, -1);
  EXPECT_EQ(SafeArrayDestroy(empty), S_OK);
}
