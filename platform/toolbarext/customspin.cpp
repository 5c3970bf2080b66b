/*
 * Hosts a combo box and an up-down control as children of one window and turns what they send it
 * into messages for the owner. The list's commands enter through OnCommand and leave as
 * CUSTOMSPIN_COMMAND through Notificar; the arrows' scroll messages enter through OnVScroll and
 * leave as WM_COMMAND. Create makes both children or fails as a whole, and Colocar shares out the
 * width again at each size change.
 */
#include "toolbarext/customspin.h"

#include "base/regmsg.h"
#include "ui/controls/ctrlconst.h"

#include <algorithm>

const UINT CUSTOMSPIN_COMMAND = RegisterWindowMessage("CUSTOMSPIN_COMMAND");

namespace {

constexpr UINT kIdLista = 1;
constexpr UINT kIdFlechas = 2;
// How far the list drops below the closed box.
constexpr int kAltoListaAbierta = 200;

}  // namespace

IMPLEMENT_DYNAMIC(CCustomSpin, CWnd)

CCustomSpin::CCustomSpin() = default;

CCustomSpin::~CCustomSpin() {
  // Must happen here, while the two child members still exist; they are destroyed after this body.
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL CCustomSpin::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // WS_BORDER is dropped so that the client area is as large as `rect`, from which the children
  // are sized.
  if (!CWnd::Create(nullptr, "", (dwStyle & ~WS_BORDER) | WS_CHILD, rect, pParentWnd, nID)) return FALSE;
  const CRect r(rect);
  const int ancho = std::max(0, r.Width() - kAnchoFlechas);
  // A combo box's height includes its open list: a window 22 high asks for 222.
  if (!m_lista.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST,
                      CRect(0, 0, ancho, r.Height() + kAltoListaAbierta), this, kIdLista) ||
      !m_flechas.Create(WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS, CRect(ancho, 0, r.Width(), r.Height()), this,
                        kIdFlechas)) {
    DestroyWindow();
    return FALSE;
  }
  m_flechas.SetRange32(0, 0);
  m_flechas.SetPos32(0);
  Colocar(r.Width(), r.Height());
  return TRUE;
}

void CCustomSpin::Colocar(int cx, int cy) {
  if (!m_lista.GetSafeHwnd() || !m_flechas.GetSafeHwnd()) return;
  const int ancho = std::max(0, cx - kAnchoFlechas);
  // The closed list keeps its own height; the arrows are as high as the window.
  CRect lista;
  m_lista.GetWindowRect(&lista);
  m_lista.MoveWindow(0, 0, ancho, std::min(lista.Height(), cy));
  m_flechas.MoveWindow(ancho, 0, std::min(cx, kAnchoFlechas), cy);
}

void CCustomSpin::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Colocar(cx, cy);
}

LRESULT CCustomSpin::Notificar(UINT nCodigo) {
  CWnd* owner = GetOwner();
  if (!owner || !owner->GetSafeHwnd()) return 0;
  const WPARAM w = MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(nCodigo));
  // The send returns only after the owner has handled it, so a list refilled on
  // CUSTOMSPIN_ABRIR_LISTA is ready before it opens.
  return owner->SendMessage(CUSTOMSPIN_COMMAND, w, reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

BOOL CCustomSpin::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kIdLista) {
    switch (HIWORD(wParam)) {
      case CBN_DROPDOWN: Notificar(CUSTOMSPIN_ABRIR_LISTA); return TRUE;
      case CBN_SELENDOK: Notificar(CUSTOMSPIN_ELEGIDO); return TRUE;
      default: return TRUE;  // the list's other notifications stay inside the control
    }
  }
  return CWnd::OnCommand(wParam, lParam);
}

void CCustomSpin::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  // The arrows report a step only when it moved the position.
  if (nSBCode != SB_THUMBPOSITION) {
    // Other codes, such as the SB_ENDSCROLL that ends a press, are no step.
    CWnd::OnVScroll(nSBCode, nPos, pScrollBar);
    return;
  }
  if (CWnd* owner = GetOwner(); owner && owner->GetSafeHwnd())
    owner->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), 0),
                       reinterpret_cast<LPARAM>(GetSafeHwnd()));
}
