// MFC-style collections: CArray (by value, growable), CList (doubly linked, POSITION iteration) and
// CMap (hash table, POSITION iteration), with the usual typed arrays, lists and maps.
//
// Sizes and indices are INT_PTR. An index out of range, a negative count or a null POSITION where an
// element is required is a programming error and throws std::out_of_range (std::invalid_argument
// for negative sizes); element storage is reachable through GetData/ElementAt/GetNext so that the
// archive code can serialise the elements. The collections copy and move as values.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/types.h"

using POSITION = struct __POSITION*;

// Marks the position before the first element, as the system's loops expect.
#ifndef BEFORE_START_POSITION
#define BEFORE_START_POSITION (reinterpret_cast<POSITION>(-1))
#endif

namespace orv::detail {

[[noreturn]] inline void ThrowIndex(const char* what) { throw std::out_of_range(what); }

}  // namespace orv::detail

// ===================================================================================== CArray

template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
  static_assert(!std::is_same_v<TYPE, bool>, "CArray<bool> is not supported; use CArray<BYTE>");

 public:
  using value_type = TYPE;
  using iterator = typename std::vector<TYPE>::iterator;
  using const_iterator = typename std::vector<TYPE>::const_iterator;

  CArray() = default;
  CArray(std::initializer_list<TYPE> items) : m_data(items) {}

  // ----- Size
  INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const noexcept { return GetSize(); }
  bool IsEmpty() const noexcept { return m_data.empty(); }
  INT_PTR GetUpperBound() const noexcept { return GetSize() - 1; }
  // Keeps the first newSize elements; new elements are value-initialised. growBy is accepted for
  // compatibility (growth is geometric).
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    if (newSize < 0) throw std::invalid_argument("CArray::SetSize: negative size");
    if (growBy >= 0) m_growBy = growBy;
    m_data.resize(static_cast<std::size_t>(newSize));
  }
  void FreeExtra() { m_data.shrink_to_fit(); }
  void RemoveAll() noexcept { m_data.clear(); }

  // ----- Element access
  const TYPE& GetAt(INT_PTR i) const { return m_data[Check(i)]; }
  void SetAt(INT_PTR i, ARG_TYPE elem) { m_data[Check(i)] = elem; }
  TYPE& ElementAt(INT_PTR i) { return m_data[Check(i)]; }
  const TYPE& ElementAt(INT_PTR i) const { return m_data[Check(i)]; }
  TYPE& operator[](INT_PTR i) { return m_data[Check(i)]; }
  const TYPE& operator[](INT_PTR i) const { return m_data[Check(i)]; }
  TYPE* GetData() noexcept { return m_data.empty() ? nullptr : m_data.data(); }
  const TYPE* GetData() const noexcept { return m_data.empty() ? nullptr : m_data.data(); }

  // ----- Growing
  void SetAtGrow(INT_PTR i, ARG_TYPE elem) {
    if (i < 0) orv::detail::ThrowIndex("CArray::SetAtGrow: negative index");
    if (i >= GetSize()) {
      TYPE copy(elem);  // elem may live in this array
      m_data.resize(static_cast<std::size_t>(i) + 1);
      m_data[static_cast<std::size_t>(i)] = std::move(copy);
    } else {
      m_data[static_cast<std::size_t>(i)] = elem;
    }
  }
  INT_PTR Add(ARG_TYPE elem) {
    m_data.push_back(elem);
    return GetSize() - 1;
  }
  // Appends src and returns the index of its first element here.
  INT_PTR Append(const CArray& src) {
    const INT_PTR first = GetSize();
    if (&src == this) {
      m_data.reserve(m_data.size() * 2);
      std::copy_n(m_data.begin(), first, std::back_inserter(m_data));
    } else {
      m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    }
    return first;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  // Inserts count copies of elem at index i; an index past the end grows the array first.
  void InsertAt(INT_PTR i, ARG_TYPE elem, INT_PTR count = 1) {
    if (i < 0 || count < 0) orv::detail::ThrowIndex("CArray::InsertAt: negative index or count");
    if (count == 0) return;
    TYPE copy(elem);
    if (i >= GetSize()) {
      m_data.resize(static_cast<std::size_t>(i));
      m_data.insert(m_data.end(), static_cast<std::size_t>(count), copy);
    } else {
      m_data.insert(m_data.begin() + i, static_cast<std::size_t>(count), copy);
    }
  }
  // Inserts all elements of another array at index i.
  void InsertAt(INT_PTR i, const CArray* other) {
    if (!other) throw std::invalid_argument("CArray::InsertAt: null array");
    if (i < 0) orv::detail::ThrowIndex("CArray::InsertAt: negative index");
    if (other->IsEmpty()) return;
    const std::vector<TYPE> items = other->m_data;  // other may be this array
    if (i >= GetSize()) m_data.resize(static_cast<std::size_t>(i));
    m_data.insert(m_data.begin() + i, items.begin(), items.end());
  }
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    if (i < 0 || count < 0 || count > GetSize() - i) orv::detail::ThrowIndex("CArray::RemoveAt: index out of range");
    m_data.erase(m_data.begin() + i, m_data.begin() + i + count);
  }

  // ----- Iteration (for range-for)
  iterator begin() noexcept { return m_data.begin(); }
  iterator end() noexcept { return m_data.end(); }
  const_iterator begin() const noexcept { return m_data.begin(); }
  const_iterator end() const noexcept { return m_data.end(); }

  friend bool operator==(const CArray& a, const CArray& b) { return a.m_data == b.m_data; }

  // The archive form (count, then elements) is SerializeCollection of "base/archive.h", found when
  // the caller's archive type is known; MFC-style `m_items.Serialize(ar)` works through this.
  template <class Archive>
  void Serialize(Archive& ar) {
    SerializeCollection(ar, *this);
  }

 private:
  std::size_t Check(INT_PTR i) const {
    if (i < 0 || i >= GetSize()) orv::detail::ThrowIndex("CArray: index out of range");
    return static_cast<std::size_t>(i);
  }

  std::vector<TYPE> m_data;
  INT_PTR m_growBy = -1;
};

class CStringArray : public CArray<CString, const CString&> {
 public:
  using CArray::CArray;
};
class CDWordArray : public CArray<DWORD, DWORD> {
 public:
  using CArray::CArray;
};
class CUIntArray : public CArray<UINT, UINT> {
 public:
  using CArray::CArray;
};
class CWordArray : public CArray<WORD, WORD> {
 public:
  using CArray::CArray;
};
class CByteArray : public CArray<BYTE, BYTE> {
 public:
  using CArray::CArray;
};
class CPtrArray : public CArray<void*, void*> {
 public:
  using CArray::CArray;
};

// ===================================================================================== CList

template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
  struct CNode {
    CNode* next;
    CNode* prev;
    TYPE data;
  };

 public:
  using value_type = TYPE;

  // The block size is accepted for compatibility; nodes are allocated one by one.
  explicit CList(INT_PTR blockSize = 10) noexcept { (void)blockSize; }
  CList(const CList& other) { AppendAll(other); }
  CList(CList&& other) noexcept { Swap(other); }
  CList& operator=(const CList& other) {
    if (this != &other) {
      CList copy(other);
      Swap(copy);
    }
    return *this;
  }
  CList& operator=(CList&& other) noexcept {
    if (this != &other) {
      RemoveAll();
      Swap(other);
    }
    return *this;
  }
  ~CList() { RemoveAll(); }

  INT_PTR GetCount() const noexcept { return m_count; }
  INT_PTR GetSize() const noexcept { return m_count; }
  bool IsEmpty() const noexcept { return m_count == 0; }

  TYPE& GetHead() { return NonEmpty(m_head)->data; }
  const TYPE& GetHead() const { return NonEmpty(m_head)->data; }
  TYPE& GetTail() { return NonEmpty(m_tail)->data; }
  const TYPE& GetTail() const { return NonEmpty(m_tail)->data; }

  POSITION AddHead(ARG_TYPE elem) { return ToPos(Link(New(elem), nullptr, m_head)); }
  POSITION AddTail(ARG_TYPE elem) { return ToPos(Link(New(elem), m_tail, nullptr)); }
  // Adds copies of every element of another list, keeping their order.
  void AddHead(const CList* other) {
    if (!other) throw std::invalid_argument("CList::AddHead: null list");
    CList copy(*other);
    for (CNode* n = copy.m_tail; n; n = n->prev) AddHead(n->data);
  }
  void AddTail(const CList* other) {
    if (!other) throw std::invalid_argument("CList::AddTail: null list");
    CList copy(*other);
    AppendAll(copy);
  }

  TYPE RemoveHead() {
    CNode* n = NonEmpty(m_head);
    TYPE value(std::move(n->data));
    Unlink(n);
    return value;
  }
  TYPE RemoveTail() {
    CNode* n = NonEmpty(m_tail);
    TYPE value(std::move(n->data));
    Unlink(n);
    return value;
  }
  void RemoveAll() noexcept {
    for (CNode* n = m_head; n;) {
      CNode* next = n->next;
      delete n;
      n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

  // ----- Positions
  POSITION GetHeadPosition() const noexcept { return ToPos(m_head); }
  POSITION GetTailPosition() const noexcept { return ToPos(m_tail); }
  // Returns the element at pos and moves pos to the next one (null after the tail).
  TYPE& GetNext(POSITION& pos) {
    CNode* n = FromPos(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  const TYPE& GetNext(POSITION& pos) const {
    const CNode* n = FromPos(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  TYPE& GetPrev(POSITION& pos) {
    CNode* n = FromPos(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& pos) const {
    const CNode* n = FromPos(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return FromPos(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return FromPos(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE elem) { FromPos(pos)->data = elem; }
  void RemoveAt(POSITION pos) { Unlink(FromPos(pos)); }
  // A null position inserts at the head (InsertBefore) or the tail (InsertAfter).
  POSITION InsertBefore(POSITION pos, ARG_TYPE elem) {
    if (!pos) return AddHead(elem);
    CNode* at = FromPos(pos);
    return ToPos(Link(New(elem), at->prev, at));
  }
  POSITION InsertAfter(POSITION pos, ARG_TYPE elem) {
    if (!pos) return AddTail(elem);
    CNode* at = FromPos(pos);
    return ToPos(Link(New(elem), at, at->next));
  }
  // First element equal to value after startAfter (from the head when null), or null.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    const CNode* n = startAfter ? FromPos(startAfter)->next : m_head;
    for (; n; n = n->next)
      if (n->data == value) return ToPos(n);
    return nullptr;
  }
  // Position of the index-th element, or null when out of range.
  POSITION FindIndex(INT_PTR index) const noexcept {
    if (index < 0 || index >= m_count) return nullptr;
    const CNode* n = m_head;
    while (index-- > 0) n = n->next;
    return ToPos(n);
  }

  // The archive form (count, then elements) is SerializeCollection of "base/archive.h", found when
  // the caller's archive type is known; MFC-style `m_items.Serialize(ar)` works through this.
  template <class Archive>
  void Serialize(Archive& ar) {
    SerializeCollection(ar, *this);
  }

 private:
  static POSITION ToPos(const CNode* n) noexcept { return reinterpret_cast<POSITION>(const_cast<CNode*>(n)); }
  static CNode* FromPos(POSITION pos) {
    if (!pos || pos == BEFORE_START_POSITION) orv::detail::ThrowIndex("CList: invalid POSITION");
    return reinterpret_cast<CNode*>(pos);
  }
  static CNode* NonEmpty(CNode* n) {
    if (!n) orv::detail::ThrowIndex("CList: the list is empty");
    return n;
  }
  static CNode* New(ARG_TYPE elem) { return new CNode{nullptr, nullptr, TYPE(elem)}; }
  CNode* Link(CNode* n, CNode* prev, CNode* next) noexcept {
    n->prev = prev;
    n->next = next;
    (prev ? prev->next : m_head) = n;
    (next ? next->prev : m_tail) = n;
    ++m_count;
    return n;
  }
  void Unlink(CNode* n) noexcept {
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    --m_count;
    delete n;
  }
  void AppendAll(const CList& other) {
    for (const CNode* n = other.m_head; n; n = n->next) AddTail(n->data);
  }
  void Swap(CList& other) noexcept {
    std::swap(m_head, other.m_head);
    std::swap(m_tail, other.m_tail);
    std::swap(m_count, other.m_count);
  }

  CNode* m_head = nullptr;
  CNode* m_tail = nullptr;
  INT_PTR m_count = 0;
};

class CStringList : public CList<CString, const CString&> {
 public:
  using CList::CList;
};
class CPtrList : public CList<void*, void*> {
 public:
  using CList::CList;
};

// ===================================================================================== CMap

namespace orv {

// Hash of a map key. Specialise for key types that std::hash does not know; a key type whose
// argument type differs (CString keys looked up by const char*) hashes both the same way.
template <class KEY>
struct MapKeyHash {
  template <class ARG>
  std::size_t operator()(const ARG& key) const noexcept {
    return std::hash<KEY>{}(key);
  }
};

template <>
struct MapKeyHash<CString> {
  std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  std::size_t operator()(const CString& key) const noexcept { return (*this)(key.View()); }
  std::size_t operator()(const char* key) const noexcept { return (*this)(std::string_view(key ? key : "")); }
};

}  // namespace orv

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  // An association; the map's nodes, reachable through PLookup/PGetFirstAssoc/PGetNextAssoc and
  // range-for.
  struct CPair {
    const KEY key;
    VALUE value;
  };

 private:
  struct CNode : CPair {
    CNode* next;
    std::size_t hash;
  };

 public:
  // The block size is accepted for compatibility.
  explicit CMap(INT_PTR blockSize = 10) noexcept { (void)blockSize; }
  CMap(const CMap& other) { CopyFrom(other); }
  CMap(CMap&& other) noexcept { Swap(other); }
  CMap& operator=(const CMap& other) {
    if (this != &other) {
      CMap copy(other);
      Swap(copy);
    }
    return *this;
  }
  CMap& operator=(CMap&& other) noexcept {
    if (this != &other) {
      RemoveAll();
      Swap(other);
    }
    return *this;
  }
  ~CMap() { RemoveAll(); }

  INT_PTR GetCount() const noexcept { return m_count; }
  INT_PTR GetSize() const noexcept { return m_count; }
  bool IsEmpty() const noexcept { return m_count == 0; }
  UINT GetHashTableSize() const noexcept { return static_cast<UINT>(m_buckets.empty() ? m_initialBuckets : m_buckets.size()); }

  // Sets the number of buckets (the map also grows by itself as it fills).
  void InitHashTable(UINT hashSize, BOOL allocNow = TRUE) {
    if (hashSize == 0) hashSize = 17;
    m_initialBuckets = hashSize;
    if (allocNow || !m_buckets.empty()) Rehash(hashSize);
  }

  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    const CNode* n = FindNode(key, Hash(key));
    if (!n) return FALSE;
    value = n->value;
    return TRUE;
  }
  CPair* PLookup(ARG_KEY key) { return FindNode(key, Hash(key)); }
  const CPair* PLookup(ARG_KEY key) const { return FindNode(key, Hash(key)); }
  // The value of key, added value-initialised when missing.
  VALUE& operator[](ARG_KEY key) {
    const std::size_t h = Hash(key);
    if (CNode* n = FindNode(key, h)) return n->value;
    return Insert(key, h)->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  BOOL RemoveKey(ARG_KEY key) {
    if (m_buckets.empty()) return FALSE;
    const std::size_t h = Hash(key);
    for (CNode** link = &m_buckets[h % m_buckets.size()]; *link; link = &(*link)->next) {
      if ((*link)->hash == h && (*link)->key == key) {
        CNode* dead = *link;
        *link = dead->next;
        delete dead;
        --m_count;
        return TRUE;
      }
    }
    return FALSE;
  }
  void RemoveAll() noexcept {
    for (CNode*& head : m_buckets) {
      for (CNode* n = head; n;) {
        CNode* next = n->next;
        delete n;
        n = next;
      }
      head = nullptr;
    }
    m_buckets.clear();
    m_count = 0;
  }

  // ----- Iteration in table order
  POSITION GetStartPosition() const noexcept { return ToPos(First()); }
  // pos may also be BEFORE_START_POSITION, which starts from the first association.
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    const CNode* n = pos == BEFORE_START_POSITION ? First() : FromPos(pos);
    if (!n) orv::detail::ThrowIndex("CMap: no association at this POSITION");
    key = n->key;
    value = n->value;
    pos = ToPos(Next(n));
  }
  CPair* PGetFirstAssoc() noexcept { return First(); }
  const CPair* PGetFirstAssoc() const noexcept { return First(); }
  CPair* PGetNextAssoc(const CPair* pair) noexcept {
    return pair ? Next(static_cast<const CNode*>(pair)) : nullptr;
  }
  const CPair* PGetNextAssoc(const CPair* pair) const noexcept {
    return pair ? Next(static_cast<const CNode*>(pair)) : nullptr;
  }

  template <class P>
  class Iterator {
   public:
    explicit Iterator(const CMap* map, P* pair) : m_map(map), m_pair(pair) {}
    P& operator*() const { return *m_pair; }
    P* operator->() const { return m_pair; }
    Iterator& operator++() {
      m_pair = m_map->Next(static_cast<const CNode*>(m_pair));
      return *this;
    }
    bool operator==(const Iterator& o) const { return m_pair == o.m_pair; }

   private:
    const CMap* m_map;
    P* m_pair;
  };
  Iterator<CPair> begin() noexcept { return Iterator<CPair>(this, First()); }
  Iterator<CPair> end() noexcept { return Iterator<CPair>(this, nullptr); }
  Iterator<const CPair> begin() const noexcept { return Iterator<const CPair>(this, First()); }
  Iterator<const CPair> end() const noexcept { return Iterator<const CPair>(this, nullptr); }

  // The archive form (count, then elements) is SerializeCollection of "base/archive.h", found when
  // the caller's archive type is known; MFC-style `m_items.Serialize(ar)` works through this.
  template <class Archive>
  void Serialize(Archive& ar) {
    SerializeCollection(ar, *this);
  }

 private:
  static std::size_t Hash(ARG_KEY key) noexcept {
    // Mixed, so that keys that are multiples of each other (ids, aligned pointers) spread evenly.
    std::uint64_t h = orv::MapKeyHash<KEY>{}(key);
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return static_cast<std::size_t>(h);
  }
  static POSITION ToPos(const CNode* n) noexcept { return reinterpret_cast<POSITION>(const_cast<CNode*>(n)); }
  static const CNode* FromPos(POSITION pos) {
    if (!pos || pos == BEFORE_START_POSITION) orv::detail::ThrowIndex("CMap: invalid POSITION");
    return reinterpret_cast<const CNode*>(pos);
  }

  CNode* FindNode(ARG_KEY key, std::size_t h) const {
    if (m_buckets.empty()) return nullptr;
    for (CNode* n = m_buckets[h % m_buckets.size()]; n; n = n->next)
      if (n->hash == h && n->key == key) return n;
    return nullptr;
  }
  CNode* Insert(ARG_KEY key, std::size_t h) {
    if (m_buckets.empty()) Rehash(m_initialBuckets);
    else if (static_cast<std::size_t>(m_count) >= m_buckets.size() * 2) Rehash(m_buckets.size() * 4 + 1);
    CNode*& head = m_buckets[h % m_buckets.size()];
    CNode* n = new CNode{{KEY(key), VALUE()}, head, h};
    head = n;
    ++m_count;
    return n;
  }
  void Rehash(std::size_t size) {
    std::vector<CNode*> buckets(size, nullptr);
    for (CNode* head : m_buckets) {
      for (CNode* n = head; n;) {
        CNode* next = n->next;
        CNode*& slot = buckets[n->hash % size];
        n->next = slot;
        slot = n;
        n = next;
      }
    }
    m_buckets.swap(buckets);
  }
  CNode* First() const noexcept {
    for (CNode* head : m_buckets)
      if (head) return head;
    return nullptr;
  }
  CNode* Next(const CNode* n) const noexcept {
    if (n->next) return n->next;
    for (std::size_t b = n->hash % m_buckets.size() + 1; b < m_buckets.size(); ++b)
      if (m_buckets[b]) return m_buckets[b];
    return nullptr;
  }
  void CopyFrom(const CMap& other) {
    m_initialBuckets = other.m_initialBuckets;
    if (other.m_buckets.empty()) return;
    Rehash(other.m_buckets.size());
    for (const CNode* n = other.First(); n; n = other.Next(n)) {
      CNode*& head = m_buckets[n->hash % m_buckets.size()];
      head = new CNode{{n->key, n->value}, head, n->hash};
      ++m_count;
    }
  }
  void Swap(CMap& other) noexcept {
    m_buckets.swap(other.m_buckets);
    std::swap(m_count, other.m_count);
    std::swap(m_initialBuckets, other.m_initialBuckets);
  }

  std::vector<CNode*> m_buckets;
  INT_PTR m_count = 0;
  std::size_t m_initialBuckets = 17;
};

class CMapStringToPtr : public CMap<CString, const char*, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapStringToString : public CMap<CString, const char*, CString, const char*> {
 public:
  using CMap::CMap;
};
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
 public:
  using CMap::CMap;
};
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
 public:
  using CMap::CMap;
};
