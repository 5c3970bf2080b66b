/*
 * Checks the archive format of arrays, lists, maps and object pointers by writing to a memory file
 * and comparing exact bytes, then reading them back. Two small helpers wrap the file and the
 * archive, so each test only supplies the read or write step. Pointers to objects are stored with
 * class and object numbers, which keeps shared objects shared after loading. The last tests feed
 * in a wrong element class and an impossible count and expect an archive exception.
 */
#include "base/archive.h"
#include "base/objarray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using Bytes = std::vector<BYTE>;

// Stores a single WORD, so its bytes are easy to find in the expected data. The default
// constructor is needed because loading creates the object first and then calls Serialize on it.
class CNodo : public CObject {
  DECLARE_SERIAL(CNodo)
public:
  CNodo() = default;
  explicit CNodo(WORD v) : m_v(v) {}
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) ar << m_v; else ar >> m_v;
  }
  WORD m_v = 0;
};
IMPLEMENT_SERIAL(CNodo, CObject, 0)

class COtro : public CObject {
  // Serves as the class that does not belong in a collection of CNodo pointers.
  DECLARE_SERIAL(COtro)
};
IMPLEMENT_SERIAL(COtro, CObject, 0)

#pragma pack(push, 1)
struct tagREGISTRO {
  WORD tipo;
  LONG valor;
};
#pragma pack(pop)
// Records go into the archive as their raw bytes, so padding after the first field would change
// the format from 2 + 4 to 8 bytes.
static_assert(sizeof(tagREGISTRO) == 6);

// The inner block ends the archive before the bytes are read, because buffered data reaches the
// file only when the archive is flushed or closed.
template <class F>
Bytes Store(F write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
  }
  return Bytes(file.GetData(), file.GetData() + file.GetLength());
}

// The bytes are taken by value, since CMemFile works on a writable buffer that must outlive both
// the file and the archive.
template <class F>
void Load(Bytes bytes, F read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

// Leaves out the terminator, as the archive stores a length instead.
Bytes Text(const char* s) { return Bytes(s, s + std::strlen(s)); }
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(CollectionArchive, ArraysOfValues) {
  CArray<int, int> ints{1, -1};
  CDWordArray dwords{0x01020304u};
  CStringArray texts{"Año", ""};
  CArray<tagREGISTRO> records;
  records.Add({7, 0x10});
  const Bytes bytes = Store([&](CArchive& ar) {
    SerializeCollection(ar, ints);
    SerializeCollection(ar, dwords);
    SerializeCollection(ar, texts);
    SerializeCollection(ar, records);
  });
  // Each collection begins with its count as a 16-bit word, followed by the elements. A string has
  // a length byte and then its characters, one byte each, so "Año" is 3, 'A', 0xF1, 'o', and an
  // empty string is a single 0.
  EXPECT_EQ(bytes, Cat({{2, 0, 1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
                        {1, 0, 4, 3, 2, 1},
                        {2, 0, 3}, Text("A\xF1o"), {0},
                        {1, 0, 7, 0, 0x10, 0, 0, 0}}));

  // Filled beforehand to show that loading discards old elements.
  CArray<int, int> ints2{9, 9, 9};
  CDWordArray dwords2;
  CStringArray texts2;
  CArray<tagREGISTRO> records2;
  Load(bytes, [&](CArchive& ar) {
    SerializeCollection(ar, ints2);
    SerializeCollection(ar, dwords2);
    SerializeCollection(ar, texts2);
    SerializeCollection(ar, records2);
  });
  EXPECT_EQ(ints2, ints);  // replaced, not appended
  EXPECT_EQ(dwords2, dwords);
  EXPECT_EQ(texts2, texts);
  ASSERT_EQ(records2.GetSize(), 1);
  EXPECT_EQ(int(records2[0].tipo), 7);  // packed fields: compare copies, never bind references
  EXPECT_EQ(int(records2[0].valor), 0x10);
}

TEST(CollectionArchive, ListsAndMaps) {
  CStringList list;
  list.AddTail("uno");
  list.AddTail("dos");
  CMapStringToString map;
  map["clave"] = "valor";
  const Bytes bytes = Store([&](CArchive& ar) {
    SerializeCollection(ar, list);
    SerializeCollection(ar, map);
  });
  EXPECT_EQ(bytes, Cat({{2, 0, 3}, Text("uno"), {3}, Text("dos"), {1, 0, 5}, Text("clave"), {5}, Text("valor")}));
  CStringList list2;
  CMapStringToString map2;
  Load(bytes, [&](CArchive& ar) {
    SerializeCollection(ar, list2);
    SerializeCollection(ar, map2);
  });
  ASSERT_EQ(list2.GetCount(), 2);
  EXPECT_EQ(list2.GetHead(), "uno");
  EXPECT_EQ(list2.GetTail(), "dos");
  CString value;
  EXPECT_TRUE(map2.Lookup("clave", value));
  EXPECT_EQ(value, "valor");
}

TEST(CollectionArchive, ObjectArraysNumberSharedObjects) {
  CNodo a(1), b(2);
  CTypedPtrArray<CObArray, CNodo*> array;
  array.Add(&a);
  array.Add(&b);
  array.Add(&a);
  array.Add(nullptr);
  const Bytes bytes = Store([&](CArchive& ar) { ar << &array; });
  // Classes and objects share one numbering: class CObArray is 1, the array 2, class CNodo 3 and
  // the first node 4. The second node refers to its class as 0x8003, the class number with the
  // high bit set. The repeated first node is just its number 4, and a null pointer is 0.
  EXPECT_EQ(bytes, Cat({{0xFF, 0xFF, 0, 0, 8, 0}, Text("CObArray"), {4, 0},
                        {0xFF, 0xFF, 0, 0, 5, 0}, Text("CNodo"), {1, 0},
                        {0x03, 0x80, 2, 0},
                        {0x04, 0x00},
                        {0x00, 0x00}}));
  // The typed array is stored as what it is, a CObArray.
  CObArray* loaded = nullptr;
  Load(bytes, [&](CArchive& ar) { ar >> loaded; });
  ASSERT_NE(loaded, nullptr);
  std::unique_ptr<CObArray> own(loaded);
  ASSERT_EQ(loaded->GetSize(), 4);
  // Only the first two elements get owners. The third is the same pointer as the first, and a
  // second owner would delete it twice.
  std::unique_ptr<CObject> n1(loaded->GetAt(0)), n2(loaded->GetAt(1));
  EXPECT_EQ(STATIC_DOWNCAST(CNodo, loaded->GetAt(0))->m_v, 1);
  EXPECT_EQ(STATIC_DOWNCAST(CNodo, loaded->GetAt(1))->m_v, 2);
  EXPECT_EQ(loaded->GetAt(2), loaded->GetAt(0));
  EXPECT_EQ(loaded->GetAt(3), nullptr);

  // Read into a typed array, its elements come back typed.
  CTypedPtrArray<CObArray, CNodo*> typed;
  // Calling Serialize directly stores the count and elements without a class header for the array,
  // so it must be read back in the same way.
  const Bytes elements = Store([&](CArchive& ar) { array.Serialize(ar); });
  Load(elements, [&](CArchive& ar) { typed.Serialize(ar); });
  ASSERT_EQ(typed.GetSize(), 4);
  std::unique_ptr<CNodo> t1(typed[0]), t2(typed[1]);
  EXPECT_EQ(typed[1]->m_v, 2);
  EXPECT_EQ(typed.GetAt(2), typed.GetAt(0));
}

TEST(CollectionArchive, TypedListsAndWrongElementClass) {
  CNodo a(5);
  COtro o;
  CTypedPtrList<CObList, CNodo*> list;
  list.AddTail(&a);
  EXPECT_EQ(list.GetHead()->m_v, 5);
  const Bytes good = Store([&](CArchive& ar) { list.Serialize(ar); });
  CTypedPtrList<CObList, CNodo*> back;
  Load(good, [&](CArchive& ar) { back.Serialize(ar); });
  ASSERT_EQ(back.GetCount(), 1);
  std::unique_ptr<CNodo> own(back.GetHead());
  EXPECT_EQ(back.GetHead()->m_v, 5);

  // A CArray<CNodo*> that finds another class in the archive refuses it.
  CArray<CObject*, CObject*> mixed;
  mixed.Add(&o);
  const Bytes bad = Store([&](CArchive& ar) { SerializeCollection(ar, mixed); });
  CArray<CNodo*, CNodo*> nodes;
  // Stays -1 if nothing is thrown, so a missing exception fails the comparison below.
  int cause = -1;
  Load(bad, [&](CArchive& ar) {
    try {
      SerializeCollection(ar, nodes);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      // MFC exceptions are thrown as pointers, and whoever catches one without rethrowing it has
      // to delete it.
      e->Delete();
    }
  });
  EXPECT_EQ(cause, CArchiveException::badClass);
}

TEST(CollectionArchive, ImpossibleCountsAreRefused) {
  // 0x00FFFFFF int32 elements announced, four bytes present.
  const Bytes bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 1, 0, 0, 0};
  CArray<int, int> ints;
  int cause = -1;
  Load(bytes, [&](CArchive& ar) {
    try {
      SerializeCollection(ar, ints);
    } catch (CArchiveException* e) {
      cause = e->m_cause;
      e->Delete();
    }
  });
  EXPECT_EQ(cause, CArchiveException::endOfFile);
  EXPECT_EQ(ints.GetSize(), 0);
}

}  // namespace
