/*
 * Each operation holds a CSingleLock on the array's own lock for its whole body, so the lock is
 * let go on every return and also when an index out of range throws. The searches walk from the
 * first entry and turn the iterator they stop at into an index by subtracting begin(). Such an
 * index is good only until another thread changes the array.
 */
#include "ui/core/wndarray.h"

#include "ui/core/wnd.h"

#include <algorithm>

INT_PTR CArrayWnd::GetSize() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_items.GetSize();
}

BOOL CArrayWnd::IsEmpty() const {
  CSingleLock lock(&m_lock, TRUE);
  return m_items.IsEmpty() ? TRUE : FALSE;
}

CWnd* CArrayWnd::GetAt(INT_PTR nIndex) const {
  CSingleLock lock(&m_lock, TRUE);
  return m_items.GetAt(nIndex);
}

void CArrayWnd::SetAt(INT_PTR nIndex, CWnd* pWnd) {
  CSingleLock lock(&m_lock, TRUE);
  m_items.SetAt(nIndex, pWnd);
}

INT_PTR CArrayWnd::Add(CWnd* pWnd) {
  CSingleLock lock(&m_lock, TRUE);
  return m_items.Add(pWnd);
}

void CArrayWnd::InsertAt(INT_PTR nIndex, CWnd* pWnd, INT_PTR nCount) {
  CSingleLock lock(&m_lock, TRUE);
  m_items.InsertAt(nIndex, pWnd, nCount);
}

void CArrayWnd::RemoveAt(INT_PTR nIndex, INT_PTR nCount) {
  CSingleLock lock(&m_lock, TRUE);
  m_items.RemoveAt(nIndex, nCount);
}

void CArrayWnd::RemoveAll() {
  CSingleLock lock(&m_lock, TRUE);
  m_items.RemoveAll();
}

INT_PTR CArrayWnd::Find(const CWnd* pWnd) const {
  CSingleLock lock(&m_lock, TRUE);
  const auto it = std::find(m_items.begin(), m_items.end(), pWnd);
  return it == m_items.end() ? -1 : static_cast<INT_PTR>(it - m_items.begin());
}

INT_PTR CArrayWnd::FindByHandle(HWND hWnd) const {
  // An entry whose window has no handle would match a null handle, so null is answered before the
  // search.
  if (!hWnd) return -1;
  CSingleLock lock(&m_lock, TRUE);
  const auto it =
      std::find_if(m_items.begin(), m_items.end(), [hWnd](const CWnd* w) { return w && w->GetSafeHwnd() == hWnd; });
  return it == m_items.end() ? -1 : static_cast<INT_PTR>(it - m_items.begin());
}

BOOL CArrayWnd::Remove(const CWnd* pWnd) {
  // Search and removal share one hold of the lock, so the index cannot go stale in between; from
  // A, B, A, removing A leaves B, A.
  CSingleLock lock(&m_lock, TRUE);
  const auto it = std::find(m_items.begin(), m_items.end(), pWnd);
  if (it == m_items.end()) return FALSE;
  m_items.RemoveAt(static_cast<INT_PTR>(it - m_items.begin()));
  return TRUE;
}

std::vector<CWnd*> CArrayWnd::Snapshot() const {
  CSingleLock lock(&m_lock, TRUE);
  return std::vector<CWnd*>(m_items.begin(), m_items.end());
}
