/*
 * Checks the array, list and map containers by applying edits and comparing the full contents
 * afterwards. Small helpers copy a container into a std::vector, so one comparison covers both
 * length and order. Within a test the steps build on each other: later expectations depend on what
 * earlier calls left behind, so adding or moving a step changes the numbers below it.
 * Serialization is checked with a fake that records which overload was reached and with what
 * element count.
 */
#include "base/collections.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<int> Items(const CArray<int>& a) { return std::vector<int>(a.begin(), a.end()); }

CArray<int> Make(std::initializer_list<int> v) { return CArray<int>(v); }

TEST(CArray, AddGetSetAndBounds) {
  CArray<int> a;
  EXPECT_EQ(a.Add(5), 0);
  EXPECT_EQ(a.Add(6), 1);
  EXPECT_EQ(a.GetSize(), 2);
  EXPECT_EQ(a.GetCount(), 2);
  EXPECT_EQ(a.GetUpperBound(), 1);
  EXPECT_EQ(a[1], 6);
  a.SetAt(0, 9);
  a.ElementAt(1) += 1;
  EXPECT_EQ(Items(a), (std::vector<int>{9, 7}));
  EXPECT_EQ(a.GetData()[1], 7);
  // Two elements make 0 and 1 the valid indexes, so 2 and -1 both throw. A negative size is
  // reported with a different exception type from a bad index.
  EXPECT_THROW(a.GetAt(2), std::out_of_range);
  EXPECT_THROW(a[-1], std::out_of_range);
  EXPECT_THROW(a.SetAt(5, 1), std::out_of_range);
  EXPECT_THROW(a.SetSize(-1), std::invalid_argument);

  // Writing at index 4 of a two-element array grows it to five first; the gap at 2 and 3 reads as
  // zero.
  a.SetAtGrow(4, 1);
  EXPECT_EQ(Items(a), (std::vector<int>{9, 7, 0, 0, 1}));
  a.SetAtGrow(5, a[0]);  // the element may live in the array itself
  EXPECT_EQ(a[5], 9);
  a.RemoveAll();
  EXPECT_TRUE(a.IsEmpty());
  EXPECT_EQ(a.GetData(), nullptr);
}

TEST(CArray, SetSizeInsertAtRemoveAtTable) {
  enum Op { kSetSize, kInsert, kInsertArray, kRemove };
  const struct {
    Op op;
    // For kSetSize the index column carries the new size. The count column is read only by kInsert
    // and kRemove.
    INT_PTR index, count;
    std::vector<int> expected;  // empty with `throws` set means the call throws
    bool throws;
  } steps[] = {
      {kSetSize, 3, 0, {1, 2, 3}, false},               // shrink keeps the first elements
      {kSetSize, 5, 0, {1, 2, 3, 0, 0}, false},         // grow value-initialises
      {kInsert, 1, 2, {1, 7, 7, 2, 3, 0, 0}, false},    // two copies before index 1
      {kInsert, 9, 1, {1, 7, 7, 2, 3, 0, 0, 0, 0, 7}, false},  // past the end grows first
      {kRemove, 1, 2, {1, 2, 3, 0, 0, 0, 0, 7}, false},
      {kRemove, 7, 1, {1, 2, 3, 0, 0, 0, 0}, false},
      {kRemove, 3, 4, {1, 2, 3}, false},
      {kInsertArray, 1, 0, {1, 8, 9, 2, 3}, false},
      {kInsertArray, 6, 0, {1, 8, 9, 2, 3, 0, 8, 9}, false},
      {kRemove, 7, 2, {}, true},
      {kRemove, -1, 1, {}, true},
      {kInsert, -1, 1, {}, true},
      {kInsert, 0, 0, {1, 8, 9, 2, 3, 0, 8, 9}, false},
  };
  // Each step starts from what the previous one left, so the rows cannot be reordered. For
  // example, the insert at 9 meets seven elements: zeros fill 7 and 8, then the new value lands at
  // 9.
  CArray<int> a = Make({1, 2, 3, 4, 5, 6});
  const CArray<int> two = Make({8, 9});
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    const auto& s = steps[i];
    SCOPED_TRACE(testing::Message() << "step " << i);
    // Taken before the call so that a throwing step can be compared with it. Removing two elements
    // at 7 from an array of eight must throw without first dropping the one that exists.
    const std::vector<int> before = Items(a);
    auto run = [&] {
      switch (s.op) {
        case kSetSize: a.SetSize(s.index); break;
        case kInsert: a.InsertAt(s.index, 7, s.count); break;
        case kInsertArray: a.InsertAt(s.index, &two); break;
        case kRemove: a.RemoveAt(s.index, s.count); break;
      }
    };
    if (s.throws) {
      EXPECT_THROW(run(), std::out_of_range);
      EXPECT_EQ(Items(a), before);  // a refused call changes nothing
    } else {
      run();
      EXPECT_EQ(Items(a), s.expected);
    }
  }
}

TEST(CArray, CopyAppendAndSelfAliasing) {
  CArray<int> a = Make({1, 2});
  CArray<int> b;
  b.Copy(a);
  // Append returns the index of the first element it added, which is the old size.
  EXPECT_EQ(b.Append(a), 2);
  EXPECT_EQ(Items(b), (std::vector<int>{1, 2, 1, 2}));
  // Source and destination are the same array, so the number of elements to copy must be the size
  // before growth: 4 become 8.
  b.Append(b);
  EXPECT_EQ(b.GetSize(), 8);
  b.Copy(b);
  EXPECT_EQ(b.GetSize(), 8);
  a.InsertAt(0, &a);
  EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 1, 2}));
  // The value is a reference into the array that is being shifted. a[3] is 2, so two 2s go in
  // front of the four existing elements.
  a.InsertAt(0, a[3], 2);
  EXPECT_EQ(Items(a), (std::vector<int>{2, 2, 1, 2, 1, 2}));
  for (int i = 0; i < 100; ++i) a.Add(a[0]);  // argument survives reallocation
  EXPECT_EQ(a[105], 2);
}

// The member initialisers make Point{} equal to (0, 0), which is what elements created by SetSize
// are compared with.
struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

TEST(CArray, TypedArraysAndStructs) {
  CStringArray names;
  names.Add("Año");
  names.Add(CString("Código"));
  names.InsertAt(1, "¿");
  EXPECT_EQ(names[1], "¿");
  EXPECT_EQ(names.GetSize(), 3);
  // The copy must hold its own elements, so writing copy[0] leaves names[0] alone.
  CStringArray copy(names);
  copy[0] = "x";
  EXPECT_EQ(names[0], "Año");

  CDWordArray dw;
  dw.SetSize(2);
  dw[1] = 0xFFFFFFFFu;
  EXPECT_EQ(dw[0], 0u);
  CUIntArray ui{1, 2, 3};
  EXPECT_EQ(ui.GetUpperBound(), 2);
  CByteArray bytes;
  bytes.Add(0xFF);
  CPtrArray ptrs;
  ptrs.Add(&bytes);
  EXPECT_EQ(ptrs[0], &bytes);

  CArray<Point> pts;
  pts.SetSize(2);
  EXPECT_EQ(pts[1], Point{});
  pts.Add(Point{3, 4});
  EXPECT_EQ(pts.GetAt(2).y, 4);
}

template <class List>
std::vector<typename List::value_type> Forward(const List& list) {
  std::vector<typename List::value_type> out;
  // GetNext returns the element at pos and moves pos on; pos turns null after the tail. An empty
  // list starts with null and gives an empty vector.
  for (POSITION pos = list.GetHeadPosition(); pos;) out.push_back(list.GetNext(pos));
  return out;
}

// Walks the links from the tail, so a node joined correctly in one direction only shows up as a
// difference between this result and Forward.
template <class List>
std::vector<typename List::value_type> Backward(const List& list) {
  std::vector<typename List::value_type> out;
  for (POSITION pos = list.GetTailPosition(); pos;) out.push_back(list.GetPrev(pos));
  return out;
}

TEST(CList, AddInsertRemoveAndIterate) {
  CList<DWORD> colours(10);
  EXPECT_TRUE(colours.IsEmpty());
  colours.AddTail(2);
  colours.AddTail(3);
  // The position belongs to the node, not to an index. It is used again for SetAt below, after
  // insertions have shifted the element's place in the list.
  const POSITION first = colours.AddHead(1);
  EXPECT_EQ(Forward(colours), (std::vector<DWORD>{1, 2, 3}));
  EXPECT_EQ(Backward(colours), (std::vector<DWORD>{3, 2, 1}));

  const POSITION two = colours.Find(2);
  ASSERT_NE(two, nullptr);
  colours.InsertBefore(two, 15);
  colours.InsertAfter(two, 25);
  // A null position stands for the ends: InsertBefore adds at the head and InsertAfter at the
  // tail.
  colours.InsertBefore(nullptr, 0);
  colours.InsertAfter(nullptr, 4);
  EXPECT_EQ(Forward(colours), (std::vector<DWORD>{0, 1, 15, 2, 25, 3, 4}));
  EXPECT_EQ(colours.GetCount(), 7);

  EXPECT_EQ(colours.Find(99), nullptr);
  colours.AddTail(2);
  // The search starts after the given position, so passing the first match finds the second 2, at
  // the tail.
  EXPECT_EQ(colours.GetAt(colours.Find(2, two)), 2u);
  EXPECT_NE(colours.Find(2, two), two);
  EXPECT_EQ(colours.GetAt(colours.FindIndex(2)), 15u);
  // Eight elements have indexes 0 to 7. An index outside them gives null here, not an exception.
  EXPECT_EQ(colours.FindIndex(8), nullptr);
  EXPECT_EQ(colours.FindIndex(-1), nullptr);

  colours.SetAt(first, 100);
  colours.RemoveAt(two);
  EXPECT_EQ(colours.RemoveHead(), 0u);
  EXPECT_EQ(colours.RemoveTail(), 2u);
  EXPECT_EQ(Forward(colours), (std::vector<DWORD>{100, 15, 25, 3, 4}));
  EXPECT_EQ(colours.GetHead(), 100u);
  EXPECT_EQ(colours.GetTail(), 4u);

  CList<DWORD> copy(colours);
  // The count goes 5, 10, 20: the source is appended, then the list is put in front of itself.
  // That last step must stop at the ten original elements.
  copy.AddTail(&colours);
  copy.AddHead(&copy);
  EXPECT_EQ(copy.GetCount(), 20);
  EXPECT_EQ(Forward(copy).front(), 100u);

  colours.RemoveAll();
  EXPECT_TRUE(colours.IsEmpty());
  EXPECT_EQ(colours.GetHeadPosition(), nullptr);
  EXPECT_THROW(colours.RemoveHead(), std::out_of_range);
  EXPECT_THROW(colours.GetAt(nullptr), std::out_of_range);
}

TEST(CList, StringListOwnsItsTexts) {
  CStringList list;
  list.AddTail("uno");
  list.AddTail(CString("año"));
  EXPECT_NE(list.Find("año"), nullptr);
  CStringList moved(std::move(list));
  EXPECT_TRUE(list.IsEmpty());
  EXPECT_EQ(Forward(moved), (std::vector<CString>{"uno", "año"}));
  // Assigning to the moved-from list shows it can be used again, and that a copy leaves its source
  // intact.
  list = moved;
  EXPECT_EQ(Forward(list), Forward(moved));
}

TEST(CMap, LookupSetRemoveAndIterate) {
  CMap<int, int, CString, const CString&> map;
  EXPECT_EQ(map.GetStartPosition(), nullptr);
  for (int i = 0; i < 1000; ++i) map.SetAt(i, CString("v") + CString(std::to_string(i)));
  EXPECT_EQ(map.GetCount(), 1000);
  CString value;
  EXPECT_TRUE(map.Lookup(777, value));
  EXPECT_EQ(value, "v777");
  EXPECT_FALSE(map.Lookup(1000, value));
  map[5] = "cinco";
  EXPECT_EQ(map[5], "cinco");
  EXPECT_EQ(map[2000], "");  // operator[] adds a missing key
  EXPECT_EQ(map.GetCount(), 1001);
  EXPECT_TRUE(map.RemoveKey(2000));
  EXPECT_FALSE(map.RemoveKey(2000));

  std::map<int, CString> seen;
  // No iteration order is assumed. Pairs are collected in a std::map, where a failed emplace
  // reveals a key visited twice and the final size reveals a missed one.
  for (POSITION pos = map.GetStartPosition(); pos;) {
    int key;
    CString v;
    map.GetNextAssoc(pos, key, v);
    EXPECT_TRUE(seen.emplace(key, v).second) << key;
  }
  EXPECT_EQ(seen.size(), 1000u);
  EXPECT_EQ(seen[5], "cinco");

  int pairs = 0;
  // The loop yields references to the stored pairs, so the added "!" is visible through PLookup
  // and in the copy made later.
  for (auto& pair : map) {
    pair.value += "!";
    ++pairs;
  }
  EXPECT_EQ(pairs, 1000);
  EXPECT_EQ(map.PLookup(5)->value, "cinco!");

  CMap<int, int, CString, const CString&> copy(map);
  map.RemoveAll();
  EXPECT_TRUE(map.IsEmpty());
  EXPECT_EQ(copy.GetCount(), 1000);
  EXPECT_TRUE(copy.Lookup(999, value));
  EXPECT_EQ(value, "v999!");
}

TEST(CMap, TypedMaps) {
  CMapStringToString names;
  names.InitHashTable(101);
  EXPECT_EQ(names.GetHashTableSize(), 101u);
  names.SetAt("Código", "Code");
  names["Año"] = "Year";
  CString value;
  EXPECT_TRUE(names.Lookup("Año", value));
  EXPECT_EQ(value, "Year");
  EXPECT_TRUE(names.Lookup(CString("Código"), value));
  EXPECT_FALSE(names.Lookup("año", value));  // keys are exact

  int target = 0;
  CMapStringToPtr ptrs;
  ptrs.SetAt("x", &target);
  void* p = nullptr;
  EXPECT_TRUE(ptrs.Lookup("x", p));
  EXPECT_EQ(p, &target);

  CMapWordToPtr words;
  words.SetAt(0xFFFF, &target);
  EXPECT_TRUE(words.Lookup(0xFFFF, p));
  CMapPtrToPtr pp;
  pp[&target] = &words;
  EXPECT_EQ(pp[&target], &words);

  std::set<CString> keys;
  for (POSITION pos = names.GetStartPosition(); pos;) {
    CString k, v;
    names.GetNextAssoc(pos, k, v);
    keys.insert(k);
  }
  EXPECT_EQ(keys, (std::set<CString>{"Año", "Código"}));
}

// Stands in for the archive: the collections reach SerializeCollection through the argument's type.
struct FakeArchive {
  // One entry per call, in call order, naming the overload chosen.
  std::vector<std::string> calls;
};
template <class T, class A>
void SerializeCollection(FakeArchive& ar, CArray<T, A>& a) {
  ar.calls.push_back("array " + std::to_string(a.GetSize()));
}
template <class T, class A>
void SerializeCollection(FakeArchive& ar, CList<T, A>& l) {
  ar.calls.push_back("list " + std::to_string(l.GetCount()));
}
template <class K, class AK, class V, class AV>
void SerializeCollection(FakeArchive& ar, CMap<K, AK, V, AV>& m) {
  ar.calls.push_back("map " + std::to_string(m.GetCount()));
}

TEST(Collections, SerializeReachesTheArchiveForm) {
  FakeArchive ar;
  CStringArray names{"a", "b"};
  CList<DWORD> list;
  list.AddTail(1);
  CMapStringToString map;
  map["k"] = "v";
  map["j"] = "w";
  names.Serialize(ar);
  list.Serialize(ar);
  map.Serialize(ar);
  EXPECT_EQ(ar.calls, (std::vector<std::string>{"array 2", "list 1", "map 2"}));
}

TEST(CMap, BeforeStartPositionStartsIteration) {
  CMap<DWORD, DWORD, DWORD, DWORD> map;
  map[7] = 70;
  POSITION pos = BEFORE_START_POSITION;
  DWORD k = 0, v = 0;
  map.GetNextAssoc(pos, k, v);
  EXPECT_EQ(k, 7u);
  EXPECT_EQ(v, 70u);
  EXPECT_EQ(pos, nullptr);
  map.RemoveAll();
  // An empty map has no first pair to step to, so this throws, whereas GetStartPosition on an
  // empty map just returns null.
  pos = BEFORE_START_POSITION;
  EXPECT_THROW(map.GetNextAssoc(pos, k, v), std::out_of_range);
}

}  // namespace
