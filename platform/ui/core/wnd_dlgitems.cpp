// CWnd's dialog-item helpers, subclassing and centring.
#include "ui/controls/ctrlconst.h"
#include "ui/core/winapp.h"
#include "ui/core/workarea.h"
#include "ui/core/wnd.h"
#include "ui/core/wnddata.h"

#include "base/thread.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string>

namespace orv {
namespace {

// Owns a window that UnsubclassWindow handed back; goes with the window.
class DetachedWnd : public CWnd {
protected:
  // DestroyRecursive calls this last, after the handle and data have left the object, so the
  // destructor run here finds no window and returns early.
  void PostNcDestroy() override { delete this; }
};

}  // namespace
}  // namespace orv

void CWnd::SetDlgItemText(int nID, const char* lpszString) {
  if (CWnd* item = GetDlgItem(nID)) item->SetWindowText(lpszString);
}

int CWnd::GetDlgItemText(int nID, char* lpStr, int nMaxCount) const {
  // Clearing the buffer first means a missing control leaves an empty string, not the caller's old
  // bytes.
  if (lpStr && nMaxCount > 0) lpStr[0] = '\0';
  CWnd* item = GetDlgItem(nID);
  return item ? item->GetWindowText(lpStr, nMaxCount) : 0;
}

int CWnd::GetDlgItemText(int nID, CString& rString) const {
  rString.Empty();
  if (CWnd* item = GetDlgItem(nID)) item->GetWindowText(rString);
  return rString.GetLength();
}

void CWnd::SetDlgItemInt(int nID, UINT nValue, BOOL bSigned) {
  CString text;
  if (bSigned)
    text.Format("%d", static_cast<int>(nValue));
  else
    text.Format("%u", nValue);
  SetDlgItemText(nID, text);
}

// Each failure returns 0, so a caller needs lpTrans to tell a typed 0 from a bad entry. A signed
// read of " -5 " trims to "-5" and returns 4294967291, which is -5 again once cast to int.
UINT CWnd::GetDlgItemInt(int nID, BOOL* lpTrans, BOOL bSigned) const {
  if (lpTrans) *lpTrans = FALSE;
  CString text;
  if (!GetDlgItem(nID)) return 0;
  GetDlgItemText(nID, text);
  const std::string s(text.GetString());
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  std::size_t end = s.size();
  while (end > i && s[end - 1] == ' ') --end;
  const std::string number = s.substr(i, end - i);
  if (number.empty()) return 0;
  std::size_t digitsFrom = (number[0] == '-' || number[0] == '+') ? 1 : 0;
  // An unsigned read refuses the minus sign itself, so even "-0" fails.
  if (digitsFrom == 1 && (!bSigned && number[0] == '-')) return 0;
  if (digitsFrom >= number.size()) return 0;
  for (std::size_t k = digitsFrom; k < number.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(number[k]))) return 0;
  }
  // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would reject
  // a good number.
  errno = 0;
  const long long v = std::strtoll(number.c_str(), nullptr, 10);
  // "3000000000" is below UINT_MAX (4294967295) and passes unsigned, but is above INT_MAX
  // (2147483647) and fails signed.
  if (errno == ERANGE || (bSigned ? (v < INT_MIN || v > INT_MAX) : (v < 0 || v > static_cast<long long>(UINT_MAX))))
    return 0;
  if (lpTrans) *lpTrans = TRUE;
  return static_cast<UINT>(v);
}

void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
  if (CWnd* item = GetDlgItem(nIDButton)) item->SendMessage(BM_SETCHECK, nCheck, 0);
}

UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
  CWnd* item = GetDlgItem(nIDButton);
  return item ? static_cast<UINT>(item->SendMessage(BM_GETCHECK, 0, 0)) : 0;
}

void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  // Both ends are included, and an nIDCheckButton outside the range leaves the whole group
  // unchecked.
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
    CheckDlgButton(id, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED);
}

int CWnd::GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton) {
  for (int id = nIDFirstButton; id <= nIDLastButton; ++id) {
    if (IsDlgButtonChecked(id) == BST_CHECKED) return id;
  }
  return 0;
}

LRESULT CWnd::SendDlgItemMessage(int nID, UINT message, WPARAM wParam, LPARAM lParam) const {
  CWnd* item = GetDlgItem(nID);
  return item ? item->SendMessage(message, wParam, lParam) : 0;
}

void CWnd::CenterWindow(CWnd* pAlternateOwner) {
  if (!IsWindow(m_hWnd)) return;
  const bool child = (GetStyle() & WS_CHILD) != 0;
  CWnd* centre = pAlternateOwner ? pAlternateOwner : (child ? GetParent() : GetOwner());
  // A top-level window goes over its owner while the user sees the owner; an owner not shown yet
  // (or minimised) has no place to go by: then over the program's main window, or in the middle of
  // the work area.
  const auto visto = [](CWnd* w) { return w && IsWindow(w->m_hWnd) && w->IsWindowVisible() && !w->IsIconic(); };
  // For a child this is in the parent's client coordinates, as SetWindowPos expects; for a
  // top-level window it is in screen coordinates.
  CRect area;
  if (child) {
    CWnd* parent = GetParent();
    if (!parent) return;
    if (centre && centre != parent) {
      centre->GetWindowRect(&area);
      parent->ScreenToClient(&area);
    } else {
      parent->GetClientRect(&area);
    }
  } else if (visto(centre)) {
    centre->GetWindowRect(&area);
  } else if (CWnd* principal = AfxGetMainWnd(); principal != this && visto(principal)) {
    principal->GetWindowRect(&area);
  } else {
    area = orv::WorkArea();
  }
  CRect me;
  GetWindowRect(&me);
  CRect sitio(0, 0, me.Width(), me.Height());
  // The spare space is split evenly: an area from 100 to 500 and a window 200 wide give 100 + (400
  // - 200) / 2 = 200. A window larger than the area gets a negative offset and overhangs both
  // sides.
  sitio.OffsetRect(area.left + (area.Width() - me.Width()) / 2, area.top + (area.Height() - me.Height()) / 2);
  // Wherever its owner lies, a top-level window ends inside the work area, so that its caption and
  // its buttons can be reached.
  const CPoint p = child ? sitio.TopLeft() : orv::InsideWorkArea(sitio);
  SetWindowPos(nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CWnd::SubclassWindow(HWND hWnd) {
  // This object must not hold a live window already, and the target must belong to the calling
  // thread.
  if ((m_hWnd && IsWindow(m_hWnd)) || orv::WindowThreadId(hWnd) != GetCurrentThreadId()) return FALSE;
  CWnd* previous = FromHandlePermanent(hWnd);
  if (!previous || previous == this) return FALSE;
  {
    // Data, handle and self pointer change hands under one lock, the one FromHandlePermanent
    // takes, so a lookup finds either the old object or the new one.
    std::lock_guard lk(orv::TreeLock());
    m_data = previous->TakeData();
    previous->m_hWnd = nullptr;
    m_data->self = this;
    m_hWnd = hWnd;
  }
  // A holder made by UnsubclassWindow has no further use. Its m_hWnd is already null, so deleting
  // it leaves the window alive; any other previous object stays with its owner, now without a
  // window.
  if (dynamic_cast<orv::DetachedWnd*>(previous)) delete previous;
  PreSubclassWindow();
  return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent) {
  CWnd* item = pParent ? pParent->GetDlgItem(static_cast<int>(nID)) : nullptr;
  return item ? SubclassWindow(item->m_hWnd) : FALSE;
}

HWND CWnd::UnsubclassWindow() {
  if (!m_hWnd || !IsWindow(m_hWnd)) return nullptr;
  // The window's data lives inside a CWnd, so a window let go still needs an object to own it. The
  // holder is freed when the window is destroyed or subclassed again.
  auto* holder = new orv::DetachedWnd;
  const HWND h = m_hWnd;
  {
    std::lock_guard lk(orv::TreeLock());
    holder->m_data = TakeData();
    holder->m_data->self = holder;
    holder->m_hWnd = h;
    m_hWnd = nullptr;
  }
  return h;
}

void CWnd::PreSubclassWindow() {}
