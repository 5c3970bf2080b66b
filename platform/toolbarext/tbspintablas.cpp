/*
 * Pairs a tool-bar button that holds the lasting state with a window that lives only while the bar
 * has one. OnChangeParentWnd makes the window anew, Reflejar fills it from the button and OnMove
 * gives it owner, place and visibility. Tomar goes the other way and copies back the selection and
 * the position, but not the items.
 */
#include "toolbarext/tbspintablas.h"

#include "base/archive.h"
#include "ui/gdi/gdi.h"
#include "ui/toolbarkit/toolbar.h"

namespace {
constexpr int kAltoControl = 22;
}  // namespace

IMPLEMENT_SERIAL(CTBSpinTablas, CBCGToolbarSpinButton, 1)

CTBSpinTablas::CTBSpinTablas() = default;

CTBSpinTablas::CTBSpinTablas(UINT uiID, int iImage, int iWidth) : CBCGToolbarSpinButton(uiID, iImage, iWidth) {}

CTBSpinTablas::~CTBSpinTablas() {
  if (m_pControl && m_pControl->GetSafeHwnd()) m_pControl->DestroyWindow();
}

void CTBSpinTablas::Reflejar() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  CComboBox& lista = m_pControl->GetLista();
  lista.ResetContent();
  for (int i = 0; i < GetCount(); ++i) lista.AddString(GetItem(i));
  lista.SetCurSel(GetCurSel());
  int bajo = 0, alto = 0;
  GetRange(bajo, alto);
  // Range first: the position is held to the range in force when it is set.
  m_pControl->GetSpin().SetRange32(bajo, alto);
  m_pControl->GetSpin().SetPos32(GetPos());
}

void CTBSpinTablas::Tomar() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  const int sel = m_pControl->GetLista().GetCurSel();
  // The control's list may have been refilled on its own: with 5 items there and 3 in the button,
  // choice 4 becomes -1, no selection.
  SelectItem(sel >= 0 && sel < GetCount() ? sel : -1, FALSE);
  SetPos(m_pControl->GetSpin().GetPos32());
}

BOOL CTBSpinTablas::NotifyCommand(int) {
  Tomar();
  return m_pControl != nullptr;
}

HWND CTBSpinTablas::GetHwnd() { return m_pControl ? m_pControl->GetSafeHwnd() : nullptr; }

BOOL CTBSpinTablas::IsDroppedDown() const {
  return m_pControl && m_pControl->GetSafeHwnd() && m_pControl->GetLista().GetDroppedState();
}

void CTBSpinTablas::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode,
                           BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
  // Along the top or bottom the control shows itself.
  if (bHorz && m_pControl && m_pControl->GetSafeHwnd()) return;
  // The plain button's drawing, not the spin button's, since the list and arrows belong to the
  // control.
  CBCGToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder, bGrayDisabledButtons);
}

void CTBSpinTablas::OnChangeParentWnd(CWnd* pWndParent) {
  // The control stands in for the kit's own list and arrows.
  CBCGToolbarButton::OnChangeParentWnd(pWndParent);
  // The old window is a child of the previous bar. The new one starts from the button's state, so
  // a choice or step carries over only if Tomar took it before.
  if (m_pControl && m_pControl->GetSafeHwnd()) m_pControl->DestroyWindow();
  m_pControl.reset();
  if (!pWndParent || !pWndParent->GetSafeHwnd()) return;
  m_pControl = std::make_unique<CCustomSpin>();
  // Style 0 leaves the control hidden until OnMove has placed it.
  if (!m_pControl->Create(0, CRect(0, 0, m_iWidth, kAltoControl), pWndParent, m_nID)) {
    m_pControl.reset();
    return;
  }
  m_pControl->SetFont(static_cast<HFONT__*>(GetStockObject(DEFAULT_GUI_FONT)));
  Reflejar();
  OnMove();
}

void CTBSpinTablas::OnMove() {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  // The frame hears the control (the bar only hosts it).
  if (CBCGToolBar* bar = GetParentBar()) {
    if (CWnd* destino = bar->GetCommandTarget(); destino && m_pControl->GetOwner() != destino)
      m_pControl->SetOwner(destino);
  }
  if (!InHorizontalBar() || m_rect.IsRectEmpty() || (m_nStyle & TBBS_HIDDEN)) {
    m_pControl->ShowWindow(SW_HIDE);
    return;
  }
  // Centred in the button: a height of 28 leaves 3 above and 3 below.
  m_pControl->MoveWindow(m_rect.left, m_rect.top + (m_rect.Height() - kAltoControl) / 2, m_rect.Width(), kAltoControl);
  m_pControl->ShowWindow(SW_SHOWNOACTIVATE);
}

void CTBSpinTablas::OnShow(BOOL bShow) {
  if (!m_pControl || !m_pControl->GetSafeHwnd()) return;
  // Goes through OnMove, since a button shown in a side bar must keep its control hidden.
  if (bShow) OnMove();
  else m_pControl->ShowWindow(SW_HIDE);
}

void CTBSpinTablas::OnEnable(BOOL bEnable) {
  if (m_pControl && m_pControl->GetSafeHwnd()) m_pControl->EnableWindow(bEnable);
}
