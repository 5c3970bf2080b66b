/*
 * Checks the variant and currency types: their archive bytes, constructors, assignment, conversion
 * and ownership. Helpers turn hexadecimal text into bytes, store and load one variant through a
 * memory file, and reduce a thrown exception to its code. Archive cases are compared with fixed
 * bytes and then loaded back, while damaged input must end in an archive exception. The remaining
 * tests follow a value as it is converted, attached, detached, moved or parsed.
 */
#include "base/olevariant.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Reads two digits at a time and skips spaces, so "FE FF" gives 0xFE and 0xFF. The digits must
// come in whole pairs, because the pointer moves on by two each time.
Bytes Hex(const char* text) {
  Bytes out;
  for (const char* p = text; *p;) {
    if (*p == ' ') {
      ++p;
      continue;
    }
    out.push_back(static_cast<BYTE>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16)));
    p += 2;
  }
  return out;
}

Bytes Store(const COleVariant& v) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << v;
    // Closing flushes the archive, so the file holds all bytes before they are copied out.
    ar.Close();
  }
  return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

COleVariant Load(Bytes bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  COleVariant v;
  ar >> v;
  return v;
}

// Runs the function and returns the code of the expected exception, or -1 when nothing is thrown.
// An exception of another type passes through and fails the test.
template <class E>
int CauseOf(const std::function<void()>& f) {
  try {
    f();
  } catch (E* e) {
    int cause;
    if constexpr (std::is_same_v<E, COleException>)
      cause = e->m_sc;
    else
      cause = e->m_cause;
    // The code is copied out first, because Delete destroys the exception.
    e->Delete();
    return cause;
  }
  return -1;
}

COleVariant Error(SCODE sc) { return COleVariant(static_cast<int>(sc), VT_ERROR); }
// Currency is counted in ten-thousandths, so 125000 stands for 12.5.
COleVariant Currency(LONGLONG units) {
  CURRENCY cy;
  cy.int64 = units;
  return COleVariant(COleCurrency(cy));
}

}  // namespace

// Every value starts with its type as a 16-bit little-endian word. Text follows as a byte count
// and UTF-16 units, so "Año" has length 6. The date is a double counting days from 30 December
// 1899, which makes noon on 1 January 2000 equal to 36526.5. A true BOOL is stored as FF FF, even
// when built from 1.
TEST(OleVariantArchive, GoldenBytesOfEachByValueType) {
  COleVariant null;
  null.vt = VT_NULL;
  const struct {
    const char* name;
    COleVariant value;
    const char* bytes;
  } cases[] = {
      {"empty", COleVariant(), "00 00"},
      {"null", null, "01 00"},
      {"I2", COleVariant(short(-2)), "02 00 FE FF"},
      {"I4", COleVariant(0x12345678), "03 00 78 56 34 12"},
      {"R4", COleVariant(1.5f), "04 00 00 00 C0 3F"},
      {"R8", COleVariant(2.5), "05 00 00 00 00 00 00 00 04 40"},
      {"CY 12.5", Currency(125000), "06 00 48 E8 01 00 00 00 00 00"},
      {"CY -0.0001", Currency(-1), "06 00 FF FF FF FF FF FF FF FF"},
      {"DATE", COleVariant(COleDateTime(2000, 1, 1, 12, 0, 0)), "07 00 00 00 00 00 D0 D5 E1 40"},
      {"BSTR", COleVariant("Año"), "08 00 06 00 00 00 41 00 F1 00 6F 00"},
      {"BSTR empty", COleVariant(""), "08 00 00 00 00 00"},
      {"ERROR", Error(DISP_E_PARAMNOTFOUND), "0A 00 04 00 02 80"},
      {"BOOL true", COleVariant(short(1), VT_BOOL), "0B 00 FF FF"},
      {"BOOL false", COleVariant(false), "0B 00 00 00"},
      {"UI1", COleVariant(BYTE(200)), "11 00 C8"},
      {"INT", COleVariant(-1, VT_INT), "16 00 FF FF FF FF"},
  };
  for (const auto& c : cases) {
    const Bytes stored = Store(c.value);
    EXPECT_EQ(stored, Hex(c.bytes)) << c.name;
    EXPECT_TRUE(Load(stored) == c.value) << c.name;  // and back
  }
}

TEST(OleVariantArchive, NullBstrIsStoredAsEmptyText) {
  // The cast selects the text constructor, which keeps the null pointer. The archive form cannot
  // tell it from an empty text.
  COleVariant v(static_cast<const char*>(nullptr));
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.bstrVal, nullptr);
  EXPECT_EQ(Store(v), Hex("08 00 00 00 00 00"));
}

TEST(OleVariantArchive, DamagedInputIsRefused) {
  // A text longer than the data left: refused before allocating.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("08 00 FF FF FF 7F 41 00")); }),
            CArchiveException::endOfFile);
  // Four bytes of text are announced but only two follow.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("08 00 04 00 00 00 41 00")); }),
            CArchiveException::endOfFile);
  // A value cut short.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("05 00 00 00 00")); }), CArchiveException::endOfFile);
  // Even the type word is incomplete here.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("03")); }), CArchiveException::endOfFile);
  // A type word that no variant is stored with.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("09 00 00 00 00 00")); }), CArchiveException::badIndex);
  // The word is 0x200C, an array of variants.
  EXPECT_EQ(CauseOf<CArchiveException>([] { Load(Hex("0C 20")); }), CArchiveException::badIndex);

  // Values that have no archive form are not written.
  COleVariant array(CByteArray{});
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  bool refused = false;
  try {
    ar << array;
  } catch (CNotSupportedException* e) {
    refused = true;
    e->Delete();
  }
  EXPECT_TRUE(refused);
}

TEST(OleVariant, ConstructorsGiveTheirTypes) {
  EXPECT_EQ(COleVariant().vt, VT_EMPTY);
  EXPECT_EQ(COleVariant(short(3)).vt, VT_I2);
  EXPECT_EQ(COleVariant(3).vt, VT_I4);
  EXPECT_EQ(COleVariant(3L).vt, VT_I4);
  EXPECT_EQ(COleVariant(3u).vt, VT_UI4);
  EXPECT_EQ(COleVariant(3LL).vt, VT_I8);
  EXPECT_EQ(COleVariant(true).boolVal, VARIANT_TRUE);
  EXPECT_EQ(COleVariant(3, VT_BOOL).boolVal, VARIANT_TRUE);
  EXPECT_EQ(COleVariant(CString("Código")).GetString(), "Código");
  // A long that fits in 32 bits becomes VT_I4, as 3L does above, and a larger one becomes VT_I8.
  EXPECT_EQ(COleVariant(1L << 40).vt, VT_I8);  // long is 64 bits here
  EXPECT_EQ(COleVariant(5L, VT_I8).vt, VT_I8);
  EXPECT_EQ(CauseOf<COleException>([] { COleVariant v(1L << 40, VT_ERROR); }), DISP_E_OVERFLOW);
  EXPECT_EQ(CauseOf<COleException>([] { COleVariant v(short(1), VT_R8); }), DISP_E_BADVARTYPE);

  CByteArray bytes;
  bytes.Add(1);
  bytes.Add(2);
  const COleVariant arr(bytes);
  ASSERT_EQ(arr.vt, VT_ARRAY | VT_UI1);
  LONG hi;
  SafeArrayGetUBound(arr.parray, 1, &hi);
  // The upper bound is the index of the last element, so two bytes give 1.
  EXPECT_EQ(hi, 1);
  EXPECT_EQ(static_cast<BYTE*>(arr.parray->pvData)[1], 2);
  const COleVariant copy(arr);
  // Copying duplicates the array, so each variant frees its own. Equality then compares contents,
  // not pointers.
  EXPECT_NE(copy.parray, arr.parray);
  EXPECT_TRUE(copy == arr);
}

// Assigning an integer to a VT_BOOL or VT_ERROR variant keeps that type: 5 becomes VARIANT_TRUE,
// and 9 becomes an error code. Other assignments take the type of the new value, so after 2.5 and
// a text the integer 7 gives VT_I4.
TEST(OleVariant, AssignmentKeepsBoolAndErrorTypes) {
  COleVariant v(short(0), VT_BOOL);
  v = 5;
  EXPECT_EQ(v.vt, VT_BOOL);
  EXPECT_EQ(v.boolVal, VARIANT_TRUE);
  v = 2.5;
  EXPECT_EQ(v.vt, VT_R8);
  v = "texto";
  EXPECT_EQ(v.vt, VT_BSTR);
  v = 7;
  EXPECT_EQ(v.vt, VT_I4);
  COleVariant e = Error(DISP_E_PARAMNOTFOUND);
  e = 9;
  EXPECT_EQ(e.vt, VT_ERROR);
  EXPECT_EQ(e.scode, 9);
}

TEST(OleVariant, ChangeTypeThrowsAndKeepsTheValue) {
  COleVariant v("12.5");
  v.ChangeType(VT_R8);
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 12.5);
  COleVariant text("abc");
  EXPECT_EQ(CauseOf<COleException>([&] { text.ChangeType(VT_I4); }), DISP_E_TYPEMISMATCH);
  // A failed conversion must leave the old text in place.
  EXPECT_EQ(text.GetString(), "abc");
  COleVariant big(40000);
  // 40000 is above 32767, the largest value of a 16-bit integer.
  EXPECT_EQ(CauseOf<COleException>([&] { big.ChangeType(VT_I2); }), DISP_E_OVERFLOW);
  COleVariant target;
  target.ChangeType(VT_BSTR, &big);
  EXPECT_EQ(target.GetString(), "40000");
  // Converting into another variant left the source as an integer, so asking it for text still
  // fails.
  EXPECT_EQ(CauseOf<COleException>([&] { big.GetString(); }), DISP_E_TYPEMISMATCH);

  COleException* e = new COleException(DISP_E_TYPEMISMATCH);
  CString message;
  EXPECT_TRUE(e->GetErrorText(message));
  EXPECT_EQ(message, "No coinciden los tipos.");
  EXPECT_EQ(COleException::Process(e), DISP_E_TYPEMISMATCH);
  e->Delete();
}

TEST(OleVariant, AttachDetachAndEquality) {
  VARIANT raw;
  VariantInit(&raw);
  raw.vt = VT_BSTR;
  raw.bstrVal = orv::BstrFromUtf8("Año");
  // Kept to show that Attach and Detach hand over this very pointer without copying the text.
  BSTR owned = raw.bstrVal;
  COleVariant v;
  v.Attach(raw);
  // The source is emptied, so only one variant will free the string.
  EXPECT_EQ(raw.vt, VT_EMPTY);
  EXPECT_EQ(v.bstrVal, owned);
  EXPECT_TRUE(v == COleVariant("Año"));
  EXPECT_FALSE(v == COleVariant("Ano"));
  EXPECT_FALSE(COleVariant(1) == COleVariant(short(1)));  // same number, other type
  VARIANT out = v.Detach();
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(out.bstrVal, owned);
  // After Detach the plain VARIANT owns the string and has no destructor, so it must be cleared by
  // hand.
  VariantClear(&out);

  COleVariant moved(COleVariant("x"));
  COleVariant target;
  target = std::move(moved);
  EXPECT_EQ(target.GetString(), "x");
  // The move takes the string and leaves the source empty.
  EXPECT_EQ(moved.vt, VT_EMPTY);
}

TEST(OleCurrency, ArithmeticFormatAndParse) {
  // The second argument counts ten-thousandths: 12 * 10000 + 5000 = 125000.
  COleCurrency a(12, 5000);
  EXPECT_EQ(a.m_cur.int64, 125000);
  EXPECT_EQ(a.Format(), "12.5");
  EXPECT_EQ((a * 2).Format(), "25");
  EXPECT_EQ((a - COleCurrency(20, 0)).Format(), "-7.5");
  EXPECT_EQ((a / 4).m_cur.int64, 31250);
  CURRENCY max;
  max.int64 = INT64_MAX;
  // Overflow does not wrap but marks the result as invalid, as does division by zero.
  EXPECT_EQ((COleCurrency(max) + a).GetStatus(), COleCurrency::invalid);
  EXPECT_EQ((a / 0).GetStatus(), COleCurrency::invalid);
  COleCurrency parsed;
  EXPECT_TRUE(parsed.ParseCurrency(" 1234.56789 "));
  // Only four decimals are kept, and the fifth rounds: 1234.56789 becomes 12345679
  // ten-thousandths. The blanks around the number are skipped.
  EXPECT_EQ(parsed.m_cur.int64, 12345679);
  EXPECT_FALSE(parsed.ParseCurrency("doce"));
  EXPECT_EQ(parsed.GetStatus(), COleCurrency::invalid);
  EXPECT_EQ(parsed.Format(), "Invalid Currency");
  EXPECT_TRUE(COleCurrency(COleVariant(2.5)) == COleCurrency(2, 5000));
}
