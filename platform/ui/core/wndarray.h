// CArrayWnd: an array of window pointers shared between threads, with a lock of its own.
//
// Every operation takes the array's lock, waiting as long as it must, so each one on its own is
// whole whatever other threads do. A caller that needs several operations to see the same array
// (look an index up, then read or remove it; walk the whole array) holds the lock across them with
// Lock/Unlock or a CSingleLock over GetSyncObject(). The lock is recursive: the operations work
// while their own thread holds it. Indices out of range are programming errors and throw
// std::out_of_range, as CArray does.
//
// The array only holds the pointers; it neither owns nor checks the windows. A window that can
// end on its own (a floating viewer destroying itself) removes itself from the arrays that list it
// before it goes.
#pragma once

#include "base/collections.h"
#include "base/message.h"
#include "base/sync.h"
#include "base/types.h"

#include <vector>

class CWnd;

class CArrayWnd {
public:
  CArrayWnd() = default;
  CArrayWnd(const CArrayWnd&) = delete;
  CArrayWnd& operator=(const CArrayWnd&) = delete;

  // ---- one operation each
  INT_PTR GetSize() const;
  INT_PTR GetCount() const { return GetSize(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  BOOL IsEmpty() const;
  CWnd* GetAt(INT_PTR nIndex) const;
  CWnd* operator[](INT_PTR nIndex) const { return GetAt(nIndex); }
  void SetAt(INT_PTR nIndex, CWnd* pWnd);
  // Appends the window and returns its index.
  INT_PTR Add(CWnd* pWnd);
  // Inserts nCount copies at nIndex; an index past the end grows the array with nulls first.
  void InsertAt(INT_PTR nIndex, CWnd* pWnd, INT_PTR nCount = 1);
  void RemoveAt(INT_PTR nIndex, INT_PTR nCount = 1);
  void RemoveAll();
  // The index of the first entry that is pWnd, or -1.
  INT_PTR Find(const CWnd* pWnd) const;
  // The index of the first window whose handle is hWnd, or -1 (always -1 for a null handle).
  INT_PTR FindByHandle(HWND hWnd) const;
  // Removes the first entry that is pWnd; FALSE when it is not there.
  BOOL Remove(const CWnd* pWnd);
  // The entries as they are now, for a walk that must not hold the lock.
  std::vector<CWnd*> Snapshot() const;

  // ---- several operations under one lock
  BOOL Lock() const { return m_lock.Lock(INFINITE); }
  BOOL Unlock() const { return m_lock.Unlock(); }
  CSyncObject* GetSyncObject() const { return &m_lock; }

private:
  mutable CCriticalSection m_lock;
  CArray<CWnd*, CWnd*> m_items;
};
