/*
 * Lets a button of one bar open a second bar as a pop-up and take over the command chosen there.
 * OnClick either leaves the click to its caller or goes through DropDownToolbar to
 * DropDownPopup::Open, which copies the buttons, shows the window and captures the mouse. A choice
 * arrives in OnButtonClicked, which updates the owning button, posts the command and destroys the
 * pop-up. Windows are remembered by handle and looked up again before use, since bars and pop-ups
 * can go away in between.
 */
#include "ui/toolbarkit/tbdropdown.h"

#include "base/archive.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"

namespace {

constexpr int kArrowWidth = orv::kDropArrowWidth;

// The pop-up of a drop-down button: copies of the drop-down bar's buttons in a window of its own.
class DropDownPopup : public CBCGToolBar {
public:
  static DropDownPopup* Open(CBCGToolBar* pOwnerBar, CBCGToolbarButton* pButton, CBCGDropDownToolBar* pSource) {
    // One pop-up at a time, whichever bar opened it; the old one's OnDestroy clears s_open.
    if (s_open && IsWindow(s_open)) ::DestroyWindow(s_open);
    auto* popup = new DropDownPopup;
    popup->m_bAutoDelete = TRUE;
    popup->m_dwStyle = CBRS_ALIGN_TOP;
    popup->m_hwndOwnerBar = pOwnerBar->GetSafeHwnd();
    popup->m_pButton = pButton;
    popup->m_sizeButton = pSource->GetButtonSize();
    for (int i = 0; i < pSource->GetCount(); ++i) popup->InsertButton(*pSource->GetButton(i));
    const CSize size = popup->CalcFixedLayout(FALSE, TRUE);
    CPoint at(pButton->m_rect.left, pButton->m_rect.bottom);
    pOwnerBar->ClientToScreen(&at);
    // WS_BORDER takes one pixel on each side, hence the 2: a layout of 120 by 26 needs a window of
    // 122 by 28.
    if (!popup->CWnd::CreateEx(0, nullptr, nullptr, WS_POPUP | WS_BORDER, at.x, at.y, size.cx + 2, size.cy + 2, nullptr,
                               0)) {
      delete popup;
      return nullptr;
    }
    CWnd* target = pOwnerBar->GetCommandTarget();
    popup->SetOwner(target);
    popup->ShowWindow(SW_SHOWNOACTIVATE);
    if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, target)) popup->OnUpdateCmdUI(frame, TRUE);
    // With the capture, clicks outside the window reach OnLButtonDown, which closes the pop-up;
    // the focus brings Escape to OnKeyDown.
    popup->SetCapture();
    popup->SetFocus();
    s_open = popup->GetSafeHwnd();
    return popup;
  }

protected:
  // m_pButton is first compared with the buttons the bar holds now, so one removed meanwhile is
  // not dereferenced. The cast holds because DropDownToolbar passes its own button to Open. The
  // command is posted, so it runs after the pop-up is gone.
  void OnButtonClicked(int iButton) override {
    const UINT id = GetItemID(iButton);
    CWnd* target = GetOwner();
    if (auto* bar = DYNAMIC_DOWNCAST(CBCGToolBar, CWnd::FromHandlePermanent(m_hwndOwnerBar))) {
      for (int i = 0; i < bar->GetCount(); ++i) {
        if (bar->GetButton(i) != m_pButton) continue;
        static_cast<CBCGDropDownToolbarButton*>(m_pButton)->SetDefaultCommand(id);
        bar->AdjustLayout();
      }
    }
    if (id && target) target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    DestroyWindow();
  }
  void OnLButtonDown(UINT nFlags, CPoint point) override {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) {
      DestroyWindow();
      return;
    }
    CBCGToolBar::OnLButtonDown(nFlags, point);
  }
  void OnLButtonUp(UINT nFlags, CPoint point) override {
    // Kept in a local because the base handler may destroy the window, and with m_bAutoDelete the
    // object may go with it.
    const HWND self = m_hWnd;
    CBCGToolBar::OnLButtonUp(nFlags, point);
    if (IsWindow(self) && GetCapture() != this) SetCapture();  // clicks outside still close it
  }
  void OnRButtonUp(UINT, CPoint) override {}
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override {
    if (nChar == VK_ESCAPE) {
      DestroyWindow();
      return;
    }
    CBCGToolBar::OnKeyDown(nChar, nRepCnt, nFlags);
  }
  void OnDestroy() override {
    if (s_open == m_hWnd) s_open = nullptr;
    if (GetCapture() == this) ReleaseCapture();
    CBCGToolBar::OnDestroy();
  }

private:
  HWND m_hwndOwnerBar = nullptr;
  CBCGToolbarButton* m_pButton = nullptr;
  static HWND s_open;
};

HWND DropDownPopup::s_open = nullptr;

}  // namespace

IMPLEMENT_DYNCREATE(CBCGDropDownToolBar, CBCGToolBar)
IMPLEMENT_SERIAL(CBCGDropDownToolbarButton, CBCGToolbarButton, VERSIONABLE_SCHEMA | 1)

void orv::DrawDropArrow(CDC* pDC, const CRect& rect, COLORREF colour) {
  const int cx = rect.right - kArrowWidth / 2 - 1, cy = rect.top + rect.Height() / 2;
  for (int k = 0; k < 3; ++k) pDC->FillSolidRect(cx - 2 + k, cy - 1 + k, 5 - 2 * k, 1, colour);
}

CBCGDropDownToolbarButton::CBCGDropDownToolbarButton() = default;

CBCGDropDownToolbarButton::CBCGDropDownToolbarButton(const char* lpszName, CBCGDropDownToolBar* pToolBar)
    : m_strName(lpszName ? lpszName : "") {
  m_strText = m_strName;
  if (pToolBar && pToolBar->GetSafeHwnd()) {
    m_hwndBar = pToolBar->GetSafeHwnd();
    m_uiBarId = static_cast<UINT>(pToolBar->GetDlgCtrlID());
    // The loop stops at the first command: a separator followed by 101 and 102 gives 101. A bar
    // without a window yet is ignored altogether.
    for (int i = 0; i < pToolBar->GetCount() && !m_nID; ++i) {
      if (!pToolBar->GetButton(i)->IsSeparator()) m_nID = pToolBar->GetItemID(i);
    }
  }
}

CBCGDropDownToolbarButton::~CBCGDropDownToolbarButton() {
  if (m_hwndPopup && IsWindow(m_hwndPopup)) ::DestroyWindow(m_hwndPopup);
}

// m_hwndPopup is not copied: an open pop-up belongs to the button that opened it, while the bar
// behind is shared.
void CBCGDropDownToolbarButton::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarButton::CopyFrom(src);
  if (const auto* d = dynamic_cast<const CBCGDropDownToolbarButton*>(&src)) {
    m_strName = d->m_strName;
    m_hwndBar = d->m_hwndBar;
    m_uiBarId = d->m_uiBarId;
  }
}

void CBCGDropDownToolbarButton::Serialize(CArchive& ar) {
  CBCGToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strName << m_uiBarId;
  } else {
    ar >> m_strName >> m_uiBarId;
    m_hwndBar = nullptr;
  }
}

// A null parent means the button leaves its bar, so its pop-up closes. When the frame has no bar
// with the stored id yet, m_hwndBar stays as it was and the next call with a parent tries again.
void CBCGDropDownToolbarButton::OnChangeParentWnd(CWnd* pWndParent) {
  CBCGToolbarButton::OnChangeParentWnd(pWndParent);
  if (!pWndParent && m_hwndPopup && IsWindow(m_hwndPopup)) ::DestroyWindow(m_hwndPopup);
  // A button read back from the profile finds its bar among the frame's.
  if (pWndParent && m_uiBarId && !IsWindow(m_hwndBar)) {
    if (CFrameWnd* frame = pWndParent->GetTopLevelFrame()) {
      if (auto* bar = DYNAMIC_DOWNCAST(CBCGDropDownToolBar, frame->GetControlBar(m_uiBarId)))
        m_hwndBar = bar->GetSafeHwnd();
    }
  }
}

CBCGDropDownToolBar* CBCGDropDownToolbarButton::GetDropDownToolBar() const {
  return IsWindow(m_hwndBar) ? DYNAMIC_DOWNCAST(CBCGDropDownToolBar, CWnd::FromHandlePermanent(m_hwndBar)) : nullptr;
}

void CBCGDropDownToolbarButton::SetDefaultCommand(UINT uiCmd) {
  m_nID = uiCmd;
  m_iImage = -1;
}

CBCGToolBar* CBCGDropDownToolbarButton::GetPopup() const {
  return IsWindow(m_hwndPopup) ? DYNAMIC_DOWNCAST(CBCGToolBar, CWnd::FromHandlePermanent(m_hwndPopup)) : nullptr;
}

CRect CBCGDropDownToolbarButton::ArrowRect() const {
  CRect r = m_rect;
  r.left = r.right - kArrowWidth;
  return r;
}

BOOL CBCGDropDownToolbarButton::DropDownToolbar(CWnd* pWnd) {
  auto* bar = DYNAMIC_DOWNCAST(CBCGToolBar, pWnd);
  CBCGDropDownToolBar* source = GetDropDownToolBar();
  if (!bar || !source) return FALSE;
  CBCGToolBar* popup = DropDownPopup::Open(bar, this, source);
  // The handle is not cleared when the pop-up closes; GetPopup tells by IsWindow and the class
  // check whether it still stands for one.
  m_hwndPopup = popup ? popup->GetSafeHwnd() : nullptr;
  return popup != nullptr;
}

// FALSE leaves the command to the caller, TRUE means the click is used up, even if no pop-up could
// open. With m_rect ending at x 140 the arrow covers 130 to 139, so a click at 135 opens the bar
// and one at 125 does not.
BOOL CBCGDropDownToolbarButton::OnClick(CWnd* pWnd, BOOL /*bDelay*/) {
  const auto* bar = DYNAMIC_DOWNCAST(CBCGToolBar, pWnd);
  // The arrow, or a button without a command yet, opens the bar; elsewhere the command runs.
  if (m_nID != 0 && !(bar && ArrowRect().PtInRect(bar->GetLastClickPoint()))) return FALSE;
  DropDownToolbar(pWnd);
  return TRUE;
}

CSize CBCGDropDownToolbarButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  CSize size = CBCGToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  size.cx += kArrowWidth;
  return size;
}

void CBCGDropDownToolbarButton::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz,
                                       BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                       BOOL bGrayDisabledButtons) {
  DrawFace(pDC, rect, bHighlight || IsDroppedDown(), bDrawBorder);
  CRect content = rect;
  content.right -= kArrowWidth;
  DrawContent(pDC, content, pImages, bGrayDisabledButtons, false);  // the name is the tool tip
  if (bHighlight) {
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
    pDC->FillSolidRect(content.right, rect.top + 3, 1, rect.Height() - 6, shadow);
  }
  orv::DrawDropArrow(pDC, rect, IsEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  (void)bHorz;
  (void)bCustomizeMode;
}
