// Arrays and lists of CObject pointers, and their typed forms.
//
// CObArray and CObList hold pointers they do not own (as in the system's code, whoever fills one
// deletes the objects). Both are serialisable: the count in the archive's count form, then each
// element in the archive's object form (so shared objects and classes are numbered once).
// CTypedPtrArray<CObArray, CFoo*> / CTypedPtrList<CObList, CFoo*> (or over CPtrArray / CPtrList)
// give the same containers with typed access.
#pragma once

#include "base/archive.h"
#include "base/collections.h"
#include "base/object.h"

class CObArray : public CObject, public CArray<CObject*, CObject*> {
  DECLARE_SERIAL(CObArray)
public:
  CObArray() = default;
  void Serialize(CArchive& ar) override;
};

class CObList : public CObject, public CList<CObject*, CObject*> {
  DECLARE_SERIAL(CObList)
public:
  explicit CObList(INT_PTR blockSize = 10) : CList<CObject*, CObject*>(blockSize) {}
  void Serialize(CArchive& ar) override;
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
  static_assert(std::is_pointer_v<TYPE>, "CTypedPtrArray holds pointers");

public:
  TYPE GetAt(INT_PTR i) const { return static_cast<TYPE>(BASE_CLASS::GetAt(i)); }
  TYPE& ElementAt(INT_PTR i) { return reinterpret_cast<TYPE&>(BASE_CLASS::ElementAt(i)); }
  void SetAt(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAt(i, ptr); }
  void SetAtGrow(INT_PTR i, TYPE ptr) { BASE_CLASS::SetAtGrow(i, ptr); }
  INT_PTR Add(TYPE ptr) { return BASE_CLASS::Add(ptr); }
  void InsertAt(INT_PTR i, TYPE ptr, INT_PTR count = 1) { BASE_CLASS::InsertAt(i, ptr, count); }
  TYPE& operator[](INT_PTR i) { return ElementAt(i); }
  TYPE operator[](INT_PTR i) const { return GetAt(i); }
  TYPE* GetData() { return reinterpret_cast<TYPE*>(BASE_CLASS::GetData()); }
  const TYPE* GetData() const { return reinterpret_cast<const TYPE*>(BASE_CLASS::GetData()); }
};

template <class BASE_CLASS, class TYPE>
class CTypedPtrList : public BASE_CLASS {
  static_assert(std::is_pointer_v<TYPE>, "CTypedPtrList holds pointers");

public:
  explicit CTypedPtrList(INT_PTR blockSize = 10) : BASE_CLASS(blockSize) {}

  TYPE& GetHead() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetHead()); }
  TYPE GetHead() const { return static_cast<TYPE>(BASE_CLASS::GetHead()); }
  TYPE& GetTail() { return reinterpret_cast<TYPE&>(BASE_CLASS::GetTail()); }
  TYPE GetTail() const { return static_cast<TYPE>(BASE_CLASS::GetTail()); }
  TYPE RemoveHead() { return static_cast<TYPE>(BASE_CLASS::RemoveHead()); }
  TYPE RemoveTail() { return static_cast<TYPE>(BASE_CLASS::RemoveTail()); }
  POSITION AddHead(TYPE ptr) { return BASE_CLASS::AddHead(ptr); }
  POSITION AddTail(TYPE ptr) { return BASE_CLASS::AddTail(ptr); }
  TYPE& GetNext(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetNext(pos)); }
  TYPE GetNext(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetNext(pos)); }
  TYPE& GetPrev(POSITION& pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetPrev(pos)); }
  TYPE GetPrev(POSITION& pos) const { return static_cast<TYPE>(BASE_CLASS::GetPrev(pos)); }
  TYPE& GetAt(POSITION pos) { return reinterpret_cast<TYPE&>(BASE_CLASS::GetAt(pos)); }
  TYPE GetAt(POSITION pos) const { return static_cast<TYPE>(BASE_CLASS::GetAt(pos)); }
  void SetAt(POSITION pos, TYPE ptr) { BASE_CLASS::SetAt(pos, ptr); }
  POSITION InsertBefore(POSITION pos, TYPE ptr) { return BASE_CLASS::InsertBefore(pos, ptr); }
  POSITION InsertAfter(POSITION pos, TYPE ptr) { return BASE_CLASS::InsertAfter(pos, ptr); }
  POSITION Find(TYPE ptr, POSITION startAfter = nullptr) const { return BASE_CLASS::Find(ptr, startAfter); }
};
