// Golden bytes of the parameter list's archive form, and damaged input.
#include "yrbcore/parametros.h"

#include "archive_helpers.h"

#include <gtest/gtest.h>

#include <string>

using yrbtest::Bytes;
using yrbtest::Layout;

namespace {

// Tag that introduces a class the archive has not met yet. After it, an object of a known class
// carries 0x8000 plus the class index, an object already stored carries its plain index, and a
// null pointer is 0.
constexpr WORD kNewClass = 0xFFFF;

// The class record of the extra-values array: schema 0, name length, name.
Layout& ClassRecord(Layout& l, const std::string& name = "CArrayCatVariant") {
  l.U16(kNewClass).U16(0).U16(static_cast<unsigned>(name.size()));
  for (char c : name) l.U8(static_cast<BYTE>(c));
  return l;
}

// An extra value always takes 16 bytes: the type word, three zero words and an 8-byte value field.
// Shorter values are padded with zeros, so VT_BOOL's FF FF is followed by six zero bytes.
Layout& Slot(Layout& l, VARTYPE vt, const Bytes& value8) {
  l.U16(vt).U16(0).U16(0).U16(0);
  Bytes v = value8;
  v.resize(8, 0);
  return l.Bytes_(v);
}

Bytes R8(double d) { return Layout().F64(d).Get(); }

// Three parameters: the first without extra values, the second and third with their own arrays.
void FillList(CParametros& list) {
  tagPARAMETRO a;
  a.Id = 7;
  a.DesFormal = 1;
  a.Tipo = 0;
  a.SetNombre("Periodo");
  // The two limits differ so that a swap shows: the archive holds the upper limit before the lower
  // one.
  a.LimSuperior = 100.0;
  a.LimInferior = 1.0;
  a.Original = 14.0;
  a.Actual = COleVariant(20);  // VT_I4
  a.Predeterminado = CString("ab");
  a.Representacion = 3;
  a.Color = 0x0000FF;
  list.Add(a);

  tagPARAMETRO b;
  b.Id = 7;
  b.DesFormal = 1;
  b.Tipo = 14;
  b.SetNombre("Tipo");
  b.SetDescripcion("Media");
  b.InfoExtra = new CArrayCatVariant;
  b.InfoExtra->Add(CCatVariant(1.5));
  // Wrapping the integer in a COleVariant keeps its type VT_I4, so the array mixes two types and
  // the slots have to record each one.
  b.InfoExtra->Add(CCatVariant(COleVariant(2)));
  list.Add(b);
  // Deleting the original right after Add relies on the list having copied the array. That holds
  // for a list made with the flag 1, so FillList must not be given a borrowing list.
  delete b.InfoExtra;

  tagPARAMETRO c;
  c.Id = 7;
  c.DesFormal = 2;
  c.Tipo = 7;
  c.SetNombre("Línea");
  c.Representacion = -1;
  c.Color = 0xFF8000;
  c.InfoExtra = new CArrayCatVariant;
  c.InfoExtra->Add(CCatVariant(COleVariant(true)));
  list.Add(c);
  delete c.InfoExtra;
}

// The same list laid out by hand.
Bytes GoldenList() {
  Layout l;
  // The count takes 32 bits here, while the extra-value arrays further down begin with a 16-bit
  // count.
  l.I32(3);
  // a
  l.I32(7).U8(1).U8(0).Text("Periodo").Text("").F64(100.0).F64(1.0);
  // The three values follow in the order Original, Actual, Predeterminado. Unlike the fixed slots
  // of the extra values, each is a type word and then only as many bytes as the type needs: eight
  // for VT_R8, four for VT_I4.
  l.U16(VT_R8).F64(14.0);
  l.U16(VT_I4).I32(20);
  // The length of a text value counts bytes, not characters: "ab" is two 16-bit units, hence 4,
  // and no terminator is stored.
  l.U16(VT_BSTR).U32(4).U16('a').U16('b');
  l.U32(3).U32(0x0000FF);
  l.U16(0);  // no extra values
  // b: the first array of the archive brings the class record (class 1, object 2)
  l.I32(7).U8(1).U8(14).Text("Tipo").Text("Media").F64(0.0).F64(0.0);
  // Values that FillList never set are stored as VT_R8 zeros, not as VT_EMPTY, because that is
  // what a new parameter holds.
  l.U16(VT_R8).F64(0.0).U16(VT_R8).F64(0.0).U16(VT_R8).F64(0.0);
  l.U32(0).U32(0);
  ClassRecord(l);
  l.U16(2);
  Slot(l, VT_R8, R8(1.5));
  Slot(l, VT_I4, Layout().I32(2).Get());
  // c: the class is known now: 0x8000 | 1 (object 3)
  l.I32(7).U8(2).U8(7).Text("L\xEDnea").Text("").F64(0.0).F64(0.0);
  l.U16(VT_R8).F64(0.0).U16(VT_R8).F64(0.0).U16(VT_R8).F64(0.0);
  // Representacion is -1 in the third parameter, which gives all bits set in its 32-bit field.
  l.U32(0xFFFFFFFFu).U32(0xFF8000);
  l.U16(0x8001);
  l.U16(1);
  // VARIANT_TRUE is -1 in 16 bits, so true is stored as 0xFFFF and not as 1.
  Slot(l, VT_BOOL, Layout().U16(0xFFFF).Get());
  return l.Get();
}

Bytes StoreList(CParametros& list) {
  // Calling Serialize directly writes the contents without a class record for the list itself.
  // That is why the extra-values class gets index 1 in the golden bytes.
  return yrbtest::Store([&](CArchive& ar) { list.Serialize(ar); });
}

}  // namespace

TEST(CParametrosArchive, StoresTheGoldenBytes) {
  CParametros list(1);
  FillList(list);
  EXPECT_EQ(StoreList(list), GoldenList());
}

TEST(CParametrosArchive, LoadsTheGoldenBytes) {
  CParametros list(1);
  yrbtest::Load(GoldenList(), [&](CArchive& ar) { list.Serialize(ar); });
  ASSERT_EQ(list.GetSize(), 3);

  const tagPARAMETRO& a = list[0];
  EXPECT_EQ(a.Id, 7);
  EXPECT_EQ(a.GetNombre(), "Periodo");
  EXPECT_EQ(a.LimSuperior, 100.0);
  EXPECT_EQ(a.Original.vt, VT_R8);
  EXPECT_EQ(a.Original.dblVal, 14.0);
  EXPECT_EQ(a.Actual.vt, VT_I4);
  EXPECT_EQ(a.Actual.lVal, 20);
  EXPECT_EQ(a.Predeterminado.GetString(), "ab");
  EXPECT_EQ(a.Representacion, 3);
  EXPECT_EQ(a.Color, 0x0000FFu);
  // Flag has no field in the archive, so a loaded parameter shows its initial value.
  EXPECT_EQ(a.Flag, 0);
  // A parameter stored without extra values loads with an empty array of its own.
  ASSERT_NE(a.InfoExtra, nullptr);
  EXPECT_EQ(a.InfoExtra->GetSize(), 0);

  const tagPARAMETRO& b = list[1];
  EXPECT_EQ(b.GetDescripcion(), "Media");
  ASSERT_NE(b.InfoExtra, nullptr);
  ASSERT_EQ(b.InfoExtra->GetSize(), 2);
  EXPECT_EQ(b.InfoExtra->GetAt(0).vt, VT_R8);
  EXPECT_EQ(b.InfoExtra->GetAt(0).dblVal, 1.5);
  EXPECT_EQ(b.InfoExtra->GetAt(1).lVal, 2);

  const tagPARAMETRO& c = list[2];
  // The archive holds the accented letter as the single byte 0xED, and the name must still compare
  // equal to the literal after loading.
  EXPECT_EQ(c.GetNombre(), "Línea");
  EXPECT_EQ(c.Representacion, -1);
  ASSERT_EQ(c.InfoExtra->GetSize(), 1);
  EXPECT_EQ(c.InfoExtra->GetAt(0).vt, VT_BOOL);
  EXPECT_EQ(c.InfoExtra->GetAt(0).boolVal, VARIANT_TRUE);
}

TEST(CParametrosArchive, ListWithoutExtraValues) {
  CParametros list(1);
  tagPARAMETRO p;
  p.Id = -1;
  p.SetNombre("x");
  list.Add(p);
  Layout l;
  l.I32(1).I32(-1).U8(0).U8(0).Text("x").Text("").F64(0).F64(0);
  l.U16(VT_R8).F64(0).U16(VT_R8).F64(0).U16(VT_R8).F64(0).U32(0).U32(0).U16(0);
  EXPECT_EQ(StoreList(list), l.Get());
  // An empty list is just its 32-bit zero count. The temporary list lives until the end of the
  // full expression, so the reference passed to StoreList stays valid.
  EXPECT_EQ(StoreList(*std::make_unique<CParametros>()), Layout().I32(0).Get());
}

TEST(CParametrosArchive, ListStoredAsAnObjectNumbersItsClassFirst) {
  CParametros list(1);
  FillList(list);
  // Storing through the pointer operator writes the class record and numbers the list as an object
  // before its contents, which shifts every later index by two compared with a direct Serialize.
  const Bytes bytes = yrbtest::Store([&](CArchive& ar) { ar << &list; });
  // CParametros is class 1 and object 2, so the extra-values class is 3: the third parameter
  // refers to it as 0x8003.
  Layout head;
  head.U16(kNewClass).U16(0).U16(11);
  for (char ch : std::string("CParametros")) head.U8(static_cast<BYTE>(ch));
  ASSERT_GT(bytes.size(), head.Get().size());
  EXPECT_TRUE(std::equal(head.Get().begin(), head.Get().end(), bytes.begin()));
  Bytes golden = GoldenList();
  // Patch the third parameter's class tag of the golden list: 0x8001 -> 0x8003.
  const std::size_t tagAt = golden.size() - 2 - 2 - 16;
  ASSERT_EQ(golden[tagAt], 0x01);
  // Words are stored low byte first, 01 80 for 0x8001, so changing the first byte alone is enough.
  golden[tagAt] = 0x03;
  EXPECT_TRUE(std::equal(golden.begin(), golden.end(), bytes.begin() + head.Get().size()));

  CObject* loaded = nullptr;
  yrbtest::Load(bytes, [&](CArchive& ar) { ar >> loaded; });
  // The load creates the object from the class name in the archive, and the caller must free it.
  // The cast gives null if another class was created.
  std::unique_ptr<CParametros> back(dynamic_cast<CParametros*>(loaded));
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->GetSize(), 3);
  EXPECT_EQ((*back)[2].InfoExtra->GetAt(0).vt, VT_BOOL);
  back->ResetExtraInfo();  // made by name with the flag 0: the caller owns the extra values
}

// Texts whose length needs each prefix form load, cut to 50 characters, and the fields after
// them are read from the right place.
TEST(CParametrosArchive, LongTextsLoadCutToFiftyCharacters) {
  // These lengths sit at the switches between prefix forms: 254 is the last that fits one byte,
  // 255 the first that needs three, and 65534 (0xFFFE) the first that needs seven.
  for (std::size_t length : {std::size_t{254}, std::size_t{255}, std::size_t{65534}}) {
    SCOPED_TRACE(length);
    std::string name(length, 'n');
    // One byte in the archive but possibly more in memory: it must still count as one character,
    // leaving room for 49 more in the cut name.
    name[0] = '\xD1';  // 'Ñ'
    Layout l;
    l.I32(1).I32(9).U8(1).U8(1).Text(name).Text(std::string(length, 'd')).F64(2.5).F64(-2.5);
    l.U16(VT_R8).F64(1).U16(VT_EMPTY).U16(VT_I2).U16(7).U32(5).U32(6).U16(0);
    const std::size_t prefix = length < 255 ? 1 : length < 0xFFFE ? 3 : 7;
    // Count, Id, two byte fields, both texts, two limits, then the values as VT_R8 (10), VT_EMPTY
    // (2, type only) and VT_I2 (4), two 32-bit fields and the null tag. For length 254 that makes
    // 52 + 2 * 255 = 562 bytes, which confirms that the intended prefix form was laid out.
    ASSERT_EQ(l.Get().size(), 4 + 4 + 2 + 2 * (prefix + length) + 16 + 10 + 2 + 4 + 8 + 2);
    CParametros list(1);
    yrbtest::Load(l, [&](CArchive& ar) { list.Serialize(ar); });
    ASSERT_EQ(list.GetSize(), 1);
    EXPECT_EQ(list[0].GetNombre(), "Ñ" + std::string(49, 'n'));
    EXPECT_EQ(list[0].GetDescripcion(), std::string(50, 'd'));
    // The fields behind the texts only come out right if the loader consumes the whole stored text
    // and not just the 50 characters it keeps.
    EXPECT_EQ(list[0].LimInferior, -2.5);
    EXPECT_EQ(list[0].Actual.vt, VT_EMPTY);
    EXPECT_EQ(list[0].Predeterminado.iVal, 7);
    EXPECT_EQ(list[0].Color, 6u);
  }
}

TEST(CParametrosArchive, SharedExtraValuesLoadAsSeparateArrays) {
  // A borrowing list may hold two records sharing one array: the archive then writes the second
  // as a reference to the object already stored. Loading gives each parameter its own array.
  auto* shared = new CArrayCatVariant;
  shared->Add(CCatVariant(3.0));
  // With the flag 0 the list does not own the arrays. An owning list would free the shared one
  // twice; here the test deletes it once, after storing.
  CParametros borrowed(0);
  borrowed.SetSize(2);
  borrowed[0].InfoExtra = shared;
  borrowed[1].InfoExtra = shared;
  const Bytes bytes = StoreList(borrowed);
  const Bytes tail(bytes.end() - 2, bytes.end());
  EXPECT_EQ(tail, (Bytes{0x02, 0x00}));  // object 2, the array stored for the first parameter
  delete shared;

  CParametros list(1);
  yrbtest::Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
  ASSERT_EQ(list.GetSize(), 2);
  // Separate arrays matter because this list owns its extra values and must free each array
  // exactly once.
  EXPECT_NE(list[0].InfoExtra, list[1].InfoExtra);
  EXPECT_EQ(list[1].InfoExtra->GetAt(0).dblVal, 3.0);
}

TEST(CParametrosArchive, LoadReplacesTheContents) {
  CParametros list(1);
  tagPARAMETRO old;
  old.InfoExtra = new CArrayCatVariant;
  // The same source array is added twice and then deleted, so the list has to hold two copies of
  // its own. Loading an empty list over them must release both, which a leak check would show.
  list.Add(old);
  list.Add(old);
  delete old.InfoExtra;
  yrbtest::Load(Layout().I32(0), [&](CArchive& ar) { list.Serialize(ar); });
  EXPECT_EQ(list.GetSize(), 0);
}

// ---- damaged input -----------------------------------------------------------------------------

namespace {

// Loads into a list that holds one known parameter and expects an archive exception of that
// cause, with the list unchanged.
void ExpectRefused(const Bytes& bytes, int cause) {
  CParametros list(1);
  tagPARAMETRO keep;
  keep.Id = 555;
  keep.InfoExtra = new CArrayCatVariant;
  keep.InfoExtra->Add(CCatVariant(8.0));
  list.Add(keep);
  delete keep.InfoExtra;
  // Keeping the address, not just the contents, catches a list that was emptied and rebuilt with
  // equal values during the failed load.
  CArrayCatVariant* const keptArray = list[0].InfoExtra;
  try {
    yrbtest::Load(bytes, [&](CArchive& ar) { list.Serialize(ar); });
    // This failure does not end the function, so the state of the list is still checked below.
    ADD_FAILURE() << "no exception";
  } catch (CArchiveException* e) {
    EXPECT_EQ(e->m_cause, cause);
    // MFC exceptions are thrown as heap pointers, so the handler has to release them through
    // Delete.
    e->Delete();
  }
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list[0].Id, 555);
  EXPECT_EQ(list[0].InfoExtra, keptArray);
  EXPECT_EQ(keptArray->GetAt(0).dblVal, 8.0);
}

// Lays out one valid parameter up to the point where the object tag of its extra values belongs.
// The callback writes that tag and whatever follows, so the damage is confined to the extra
// values.
Bytes OneParamWithExtra(const std::function<void(Layout&)>& extra) {
  Layout l;
  l.I32(1).I32(1).U8(1).U8(14).Text("p").Text("").F64(0).F64(0);
  l.U16(VT_R8).F64(0).U16(VT_R8).F64(0).U16(VT_R8).F64(0).U32(0).U32(0);
  extra(l);
  return l.Get();
}

}  // namespace

TEST(CParametrosArchive, EveryTruncationIsRefused) {
  const Bytes golden = GoldenList();
  // Each proper prefix is tried, from no bytes at all to one byte short. None may pass as a
  // shorter list, since the count of 3 is read first and promises more than is there.
  for (std::size_t n = 0; n < golden.size(); ++n) {
    SCOPED_TRACE(n);
    ExpectRefused(Bytes(golden.begin(), golden.begin() + static_cast<std::ptrdiff_t>(n)),
                  CArchiveException::endOfFile);
  }
}

TEST(CParametrosArchive, DamagedInputIsRefused) {
  struct Case {
    const char* what;
    Bytes bytes;
    // The expected cause follows the kind of damage: endOfFile when a count or length promises
    // more bytes than remain, badClass when a class record names anything but the extra-values
    // class, and badIndex when a number that was read, such as a tag, a type or a negative count,
    // is not acceptable.
    int cause;
  } cases[] = {
      {"huge parameter count", Layout().I32(0x7FFFFFFF).I32(1).Get(), CArchiveException::endOfFile},
      {"negative parameter count", Layout().I32(-1).Get(), CArchiveException::badIndex},
      {"class record of another class",
       OneParamWithExtra([](Layout& l) { ClassRecord(l, "CParametros"); l.I32(0); }),
       CArchiveException::badClass},
      {"class record of an unknown class",
       OneParamWithExtra([](Layout& l) { ClassRecord(l, "CArrayCatVariantX"); }),
       CArchiveException::badClass},
      {"class index that names nothing", OneParamWithExtra([](Layout& l) { l.U16(0x8005); }),
       CArchiveException::badIndex},
      {"object index that names nothing", OneParamWithExtra([](Layout& l) { l.U16(0x0003); }),
       CArchiveException::badIndex},
      {"huge extra-value count",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(0xFFFF).U32(0x10000000); }),
       CArchiveException::endOfFile},
      {"text value in an extra-value slot",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(1); Slot(l, VT_BSTR, R8(0)); }),
       CArchiveException::badIndex},
      {"object value in an extra-value slot",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(1); Slot(l, VT_DISPATCH, R8(0)); }),
       CArchiveException::badIndex},
      {"reference in an extra-value slot",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(1); Slot(l, VT_BYREF | VT_I4, R8(0)); }),
       CArchiveException::badIndex},
      {"array in an extra-value slot",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(1); Slot(l, VT_ARRAY | VT_R8, R8(0)); }),
       CArchiveException::badIndex},
      {"unknown type in an extra-value slot",
       OneParamWithExtra([](Layout& l) { ClassRecord(l); l.U16(2); Slot(l, VT_R8, R8(1)); Slot(l, 0x0FFF, R8(0)); }),
       CArchiveException::badIndex},
      {"unknown variant type of a value",
       Layout().I32(1).I32(1).U8(1).U8(0).Text("p").Text("").F64(0).F64(0).U16(0x00FF).F64(0).Bytes_(Bytes(64)).Get(),
       CArchiveException::badIndex},
      {"text value whose length passes the end",
       Layout().I32(1).I32(1).U8(1).U8(0).Text("p").Text("").F64(0).F64(0).U16(VT_BSTR).U32(0x7FFFFFF0).Bytes_(Bytes(64)).Get(),
       CArchiveException::endOfFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectRefused(c.bytes, c.cause);
  }
}

TEST(CParametrosArchive, ADamagedSecondParameterFreesTheFirstOnesArray) {
  // The first parameter's array is loaded, the second is damaged: nothing leaks (ASan) and the
  // list keeps its old contents.
  Bytes good = GoldenList();
  // The last slot keeps 13 of its 16 bytes, so the failure comes after the second parameter's
  // array was loaded as well.
  good.resize(good.size() - 3);  // cut inside the third parameter's array
  ExpectRefused(good, CArchiveException::endOfFile);
}

// ---- CArrayCatVariant on its own ---------------------------------------------------------------

TEST(CArrayCatVariant, EveryByValueTypeRoundTripsInItsSlot) {
  CArrayCatVariant a;
  a.Add(CCatVariant(COleVariant(static_cast<short>(-3))));
  a.Add(CCatVariant(COleVariant(123456)));
  a.Add(CCatVariant(COleVariant(1.25f)));
  a.Add(CCatVariant(2.5));
  a.Add(CCatVariant(COleVariant(COleCurrency(12, 5000))));
  a.Add(CCatVariant(COleVariant(COleDateTime(2026, 12, 14, 10, 30, 0))));
  a.Add(CCatVariant(COleVariant(true)));
  a.Add(CCatVariant(COleVariant(static_cast<BYTE>(200))));
  a.Add(CCatVariant(COleVariant(-5LL)));
  a.Add(CCatVariant());  // VT_EMPTY
  const Bytes bytes = yrbtest::Store([&](CArchive& ar) { a.Serialize(ar); });
  // Ten values give 2 + 160 bytes whatever their types, including VT_EMPTY, which still fills a
  // whole slot.
  ASSERT_EQ(bytes.size(), 2 + 16 * static_cast<std::size_t>(a.GetSize()));
  EXPECT_EQ(bytes[0], a.GetSize());
  EXPECT_EQ(bytes[2], VT_I2);
  // Slot 3 starts at byte 50. Finding VT_R8 there shows that the narrower values before it were
  // padded to full slots.
  EXPECT_EQ(bytes[2 + 16 * 3], VT_R8);

  CArrayCatVariant b;
  yrbtest::Load(bytes, [&](CArchive& ar) { b.Serialize(ar); });
  ASSERT_EQ(b.GetSize(), a.GetSize());
  for (INT_PTR i = 0; i < a.GetSize(); ++i) {
    SCOPED_TRACE(i);
    // The casts choose COleVariant's own comparison, which looks at the type as well as the value.
    EXPECT_TRUE(static_cast<const COleVariant&>(b[i]) == static_cast<const COleVariant&>(a[i]));
  }
}

TEST(CArrayCatVariant, CountForm) {
  CArrayCatVariant a;
  // 0xFFFF is the smallest count that cannot use the 16-bit form, because that word announces a
  // 32-bit count. The prefix is therefore FF FF followed by FF FF 00 00, 6 bytes in all.
  a.SetSize(0xFFFF);
  const Bytes bytes = yrbtest::Store([&](CArchive& ar) { a.Serialize(ar); });
  ASSERT_EQ(bytes.size(), 6 + 16u * 0xFFFF);
  EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 6), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
}

TEST(CArrayCatVariant, StoringATextValueWritesNothing) {
  CArrayCatVariant a;
  // A storable value comes first, so a store that checked the types only while writing would
  // already have put out the count and one slot.
  a.Add(CCatVariant(1.0));
  a.Add(CCatVariant(CString("texto")));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    try {
      a.Serialize(ar);
      ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::badIndex);
      e->Delete();
    }
    // Closing flushes the archive's buffer into the file. Only after that does a length of zero
    // prove that not even the count was written.
    ar.Close();
  }
  EXPECT_EQ(file.GetLength(), 0u);
}

TEST(CCatVariant, AssignmentGivesDoubleOrText) {
  CCatVariant v;
  EXPECT_EQ(v.vt, VT_EMPTY);
  v = CString("hola");
  EXPECT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(v.GetString(), "hola");
  v = 2.5;  // releases the text first (ASan)
  EXPECT_EQ(v.vt, VT_R8);
  EXPECT_EQ(v.dblVal, 2.5);
  CCatVariant w;
  w = CString("x");
  CCatVariant copy(w);
  // The copy must have its own string; two variants sharing one would both free it when destroyed.
  EXPECT_NE(copy.bstrVal, w.bstrVal);
  // Here a text replaces a number, the opposite direction of the assignment of 2.5 above.
  v = w;
  EXPECT_EQ(v.GetString(), "x");
}
