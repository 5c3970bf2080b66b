/*
 * Draws and runs a custom button. The mouse and focus handlers record the state and invalidate,
 * OnPaint draws everything from that state, and Pulsar reports a press to the parent. Colour and
 * text may be set before the window exists, since a repaint is asked for only when there is one.
 */
#include "propertyeditor/muestraep.h"

#include "ui/controls/ctrlconst.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

void CMuestraEP::Registrar() {
  // The static's initialiser runs once, however many samples are created.
  static const bool registrada = [] {
    WNDCLASS wc;
    wc.lpszClassName = kClaseMuestraEP;
    wc.background = GetSysColor(COLOR_BTNFACE);
    return AfxRegisterClass(&wc) != FALSE;
  }();
  (void)registrada;
}

void CMuestraEP::SetColor(COLORREF color) {
  if (color == m_color) return;
  m_color = color;
  if (m_hWnd) Invalidate();
}

void CMuestraEP::SetTexto(const CString& texto) {
  if (texto == m_texto) return;
  m_texto = texto;
  if (m_hWnd) Invalidate();
}

void CMuestraEP::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  const COLORREF cara = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(&r, cara);
  // A raised face, sunk while pressed.
  const COLORREF luz = GetSysColor(COLOR_BTNHIGHLIGHT), sombra = GetSysColor(COLOR_BTNSHADOW);
  dc.Draw3dRect(&r, m_bPulsado ? sombra : luz, m_bPulsado ? luz : sombra);
  CRect dentro = r;
  dentro.DeflateRect(3, 3);
  if (m_texto.IsEmpty()) {
    CRect muestra = dentro;
    muestra.DeflateRect(1, 1);
    dc.FillSolidRect(&muestra, m_color & 0x00FFFFFF);
    CBrush marco(RGB(0, 0, 0));
    dc.FrameRect(&muestra, &marco);
  } else {
    HGDIOBJ anterior = nullptr;
    // The previous font is kept so that it can be selected back before the device context goes.
    if (HFONT__* fuente = GetFont()) anterior = dc.SelectObject(static_cast<HGDIOBJ>(fuente));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(m_color & 0x00FFFFFF);
    CRect texto = dentro;
    texto.DeflateRect(2, 0);
    dc.DrawText(m_texto, &texto, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    if (anterior) dc.SelectObject(anterior);
  }
  if (::GetFocus() == m_hWnd) {
    CRect foco = r;
    foco.DeflateRect(2, 2);
    dc.DrawFocusRect(&foco);
  }
}

void CMuestraEP::OnLButtonDown(UINT, CPoint) {
  SetFocus();
  // With the capture, a release outside the button still arrives here and clears the pressed
  // state.
  SetCapture();
  m_bPulsado = true;
  Invalidate();
}

void CMuestraEP::OnLButtonUp(UINT, CPoint point) {
  if (!m_bPulsado) return;
  m_bPulsado = false;
  if (GetCapture() == this) ReleaseCapture();
  Invalidate();
  CRect r;
  GetClientRect(&r);
  // Dragging off the button before releasing cancels the press.
  if (r.PtInRect(point)) Pulsar();
}

void CMuestraEP::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (nChar == VK_SPACE) {
    Pulsar();
    return;
  }
  CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CMuestraEP::OnSetFocus(CWnd* pOldWnd) {
  CWnd::OnSetFocus(pOldWnd);
  Invalidate();
}

void CMuestraEP::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Invalidate();
}

UINT CMuestraEP::OnGetDlgCode() { return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON; }

void CMuestraEP::Pulsar() {
  CWnd* padre = GetParent();
  if (!padre) return;
  const HWND yo = m_hWnd;
  // SendMessage returns only after the parent has handled the press, including any dialog it
  // opens, so no member is used afterwards.
  padre->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), BN_CLICKED), reinterpret_cast<LPARAM>(yo));
}
