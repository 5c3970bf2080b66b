// The bars of the floating start menu and their tool bars.
#include "launcher/flor.h"

#include "ui/gdi/dc.h"

#include <algorithm>

using namespace orv::flor;

namespace {

// Window styles of a bar and of its tool bar.
constexpr DWORD kEstiloBarra = WS_POPUP | WS_DLGFRAME;
// Wrapping lets the buttons break into a new row when the window is too narrow for the next one.
// Crea relies on it to stack them in its 30 pixel wide window.
constexpr DWORD kEstiloControlToolBar = TBSTYLE_FLAT | TBSTYLE_WRAPABLE;
constexpr DWORD kEstiloToolBar = WS_CHILD | WS_VISIBLE | 0x00000080;
// The dialog frame round the buttons: 3 pixels each side.
constexpr int kMarco = 6;

}  // namespace

// ---- the tool bar ---------------------------------------------------------------------------------

CToolBarFlor::~CToolBarFlor() = default;

// Any parent that is not a CBarraFlor leaves m_pBarra null, and OnMouseMove then reports nothing.
BOOL CToolBarFlor::CreateEx(CWnd* pBarra, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  m_pBarra = dynamic_cast<CBarraFlor*>(pBarra);
  return CToolBar::CreateEx(pBarra, dwCtrlStyle, dwStyle, rcBorders, nID);
}

// Counts just as OnMouseMove does, so the two must skip the same entries. With a button, a wrapped
// separator and a button, position 1 gives entry 2 and position 2 gives -1.
int CToolBarFlor::IndiceDePosicion(int posicion) const {
  if (posicion < 0) return -1;
  int pos = 0;
  for (int i = 0; i < GetButtonCount(); ++i) {
    if (GetButtonStyle(i) == kEstiloSeparadorPartido) continue;
    if (pos++ == posicion) return i;
  }
  return -1;
}

int CToolBarFlor::NumeroPosiciones() const {
  int n = 0;
  for (int i = 0; i < GetButtonCount(); ++i)
    if (GetButtonStyle(i) != kEstiloSeparadorPartido) ++n;
  return n;
}

// Walks the buttons on every move. The button just entered is posted, while the others send
// WM_COMPRUEBA at once; the bar therefore closes stale sub-bars before it handles the posted
// message and opens the new one.
void CToolBarFlor::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pBarra && m_pBarra->GetSafeHwnd()) {
    int pos = 0;
    for (int i = 0; i < GetButtonCount(); ++i) {
      if (GetButtonStyle(i) == kEstiloSeparadorPartido) continue;
      const int posicion = pos++;
      m_pBarra->TimerOn();
      CRect r;
      GetItemRect(i, &r);
      // m_nUltimo keeps a button from being reported again while the mouse stays on it; Reinicia
      // clears it when the bar is shown.
      if (r.PtInRect(point) && posicion != m_nUltimo) {
        m_nUltimo = posicion;
        ClientToScreen(&r);
        m_pBarra->PostMessage(WM_DENTRO_BOTON, static_cast<WPARAM>(posicion),
                              MAKELONG(static_cast<WORD>(r.right), static_cast<WORD>(r.top)));
      } else {
        m_pBarra->SendMessage(WM_COMPRUEBA, reinterpret_cast<WPARAM>(m_hWnd), 0);
      }
      // A sent message has run its handler by the time SendMessage returns, so the bar's window is
      // tested again before it is used.
      if (!m_pBarra->GetSafeHwnd()) return;
      m_pBarra->SetFocus();
    }
  }
  CToolBar::OnMouseMove(nFlags, point);
}

// Returning TRUE tells Windows that the background is done, so no other brush is painted over the
// white.
BOOL CToolBarFlor::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, RGB(255, 255, 255));
  return TRUE;
}

// ---- the bar ----------------------------------------------------------------------------------------

HWND CBarraFlor::m_nUltima = nullptr;

BEGIN_MESSAGE_MAP(CBarraFlor, CWnd)
ON_MESSAGE(WM_DENTRO_BOTON, &CBarraFlor::OnDentroBoton)
ON_MESSAGE(WM_FUERA_BOTON, &CBarraFlor::OnFueraBoton)
ON_MESSAGE(WM_COMPRUEBA, &CBarraFlor::OnComprueba)
END_MESSAGE_MAP()

CBarraFlor::CBarraFlor(CWnd* pParent) : m_pPadre(pParent) {
  // Bar 0 is a real bar, so an unused entry has to be -1 and not zero.
  m_SubBarras.fill(-1);
  // The handle is shared by all bars: making a new bar forgets it, and the next WM_COMPRUEBA
  // counts as a change of tool bar.
  m_nUltima = nullptr;
}

// The window goes while m_ToolBar and m_Bitmap still exist; members are destroyed only after this
// body.
CBarraFlor::~CBarraFlor() {
  if (GetSafeHwnd()) DestroyWindow();
}

void CBarraFlor::SetSubBarras(const int* tabla, int count) {
  // Cleared first, so that a shorter table leaves nothing of the previous one behind.
  m_SubBarras.fill(-1);
  if (!tabla) return;
  // A count of 25 copies 20 entries and a count of -3 copies none.
  const int n = std::clamp(count, 0, kMaxSubBarras);
  std::copy(tabla, tabla + n, m_SubBarras.begin());
}

int CBarraFlor::GetSubBarra(int posicion) const {
  return posicion >= 0 && posicion < kMaxSubBarras ? m_SubBarras[static_cast<std::size_t>(posicion)] : -1;
}

bool CBarraFlor::EsPrincipal() const { return m_pAdmin && m_pAdmin->GetBarra(0) == this; }

// SetFlor must come first, because the window class belongs to the flower, and the parent must
// already have its window.
BOOL CBarraFlor::Crea(bool horizontal, UINT nIDToolBar) {
  m_bHorizontal = horizontal;
  if (!m_pFlor || !m_pPadre || !m_pPadre->GetSafeHwnd()) return FALSE;
  if (!CWnd::CreateEx(0, m_pFlor->GetClaseVentana(), "Nueva", kEstiloBarra, CRect(0, 0, 30, 350), m_pPadre, 0))
    return FALSE;
  if (!m_ToolBar.CreateEx(this, kEstiloControlToolBar, kEstiloToolBar, CRect(0, 0, 0, 0), nIDToolBar)) return FALSE;
  // A missing resource leaves the bar without buttons or without pictures; nothing is shown.
  m_ToolBar.LoadToolBar(nIDToolBar);
  m_Bitmap.LoadBitmap(nIDToolBar);
  // Laid out in the narrow new window, the buttons stand in a column: the sum of their right
  // edges is the length of the row or column, the last one's height the bar's thickness.
  CRect cliente;
  GetClientRect(&cliente);
  m_ToolBar.MoveWindow(0, 0, cliente.Width(), cliente.Height(), FALSE);
  // Three buttons 47 pixels wide in a column each end at 47, so the sum is 141 and a horizontal
  // bar measures 147 x 53. In a single row the edges would be 47, 94 and 141, and the sum too
  // large.
  int suma = 0;
  int alto = 0;
  for (int i = 0; i < m_ToolBar.GetButtonCount(); ++i) {
    CRect r;
    m_ToolBar.GetItemRect(i, &r);
    suma += r.right;
    alto = r.Height();
  }
  if (horizontal)
    SetWindowPos(nullptr, 0, 0, suma + kMarco, alto + kMarco, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  else
    SetWindowPos(nullptr, 0, 0, alto + kMarco, suma + kMarco, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (m_Bitmap.GetSafeHandle()) m_ToolBar.SetBitmap(m_Bitmap);
  m_ToolBar.ShowWindow(SW_SHOW);
  return TRUE;
}

// Size messages also arrive while the window is being created, before the tool bar has a handle.
void CBarraFlor::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The tool bar fills the bar: its buttons flow into a row or a column as wide as the bar.
  if (m_ToolBar.GetSafeHwnd()) m_ToolBar.MoveWindow(0, 0, cx, cy);
}

// Setting a timer that already runs restarts its period, so each mouse move over bar 0 puts off
// the check.
void CBarraFlor::TimerOn() {
  if (EsPrincipal() && GetSafeHwnd()) SetTimer(kTimerBarra, kPeriodoTimer);
}

void CBarraFlor::Visualiza() {
  // Forgets the last button, so that the first one touched is reported even if it was also the
  // last one before the bar was hidden.
  m_ToolBar.Reinicia();
  if (GetSafeHwnd()) ShowWindow(SW_SHOWNOACTIVATE);
  if (m_pFlor) m_pFlor->Maximiza();
  m_bVisible = true;
}

void CBarraFlor::Oculta() {
  if (GetSafeHwnd()) {
    // A hidden bar keeps no focus: the keyboard goes back to the window the bar belongs to.
    const HWND foco = ::GetFocus();
    // Worked out before hiding, since hiding the window can itself move the focus. A focus inside
    // the tool bar counts too.
    const bool teniaFoco = foco && (foco == m_hWnd || ::IsChild(m_hWnd, foco));
    ShowWindow(SW_HIDE);
    if (teniaFoco && m_pPadre && m_pPadre->GetSafeHwnd()) m_pPadre->SetFocus();
  }
  m_bVisible = false;
}

BOOL CBarraFlor::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (m_pPadre && m_pPadre->GetSafeHwnd()) m_pPadre->PostMessage(WM_COMMAND, wParam, lParam);
  return CWnd::OnCommand(wParam, lParam);
}

// Keeps ticking while the cursor is in a visible bar. Once it is outside, the timer stops until
// the mouse next moves over bar 0's buttons.
void CBarraFlor::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTimerBarra) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  CPoint cursor;
  ::GetCursorPos(&cursor);
  if (m_pAdmin && m_pAdmin->DentroBarra(cursor)) return;
  KillTimer(kTimerBarra);
  if (m_pAdmin) m_pAdmin->CerrarTodas();
}

LRESULT CBarraFlor::OnDentroBoton(WPARAM wParam, LPARAM lParam) {
  if (!m_pAdmin) return 0;
  // Done before looking for a sub-bar, so that a button without one still closes what its
  // neighbour opened.
  m_pAdmin->BorraCamino(this);
  const int posicion = static_cast<int>(wParam);
  const int b = GetSubBarra(posicion);
  CBarraFlor* sub = m_pAdmin->GetBarra(b);
  if (b == -1 || !sub || sub == this || !sub->GetSafeHwnd()) return 0;
  // Set only when a bar really opens: after a button with -1 it still holds the previous opener.
  m_nActual = posicion;
  CRect R;
  sub->GetClientRect(&R);
  CRect W;
  GetWindowRect(&W);
  CRect B(0, 0, 0, 0);
  m_ToolBar.GetItemRect(m_ToolBar.IndiceDePosicion(posicion), &B);
  m_ToolBar.ClientToScreen(&B);
  // The cast to short brings back the sign lost in the 16-bit word: 0xFFFB becomes -5, as can
  // happen above or left of the screen's origin.
  int x = static_cast<short>(LOWORD(lParam));
  int y = static_cast<short>(HIWORD(lParam));
  const int anchoPantalla = GetSystemMetrics(SM_CXSCREEN);
  if (sub->EsHorizontal()) {
    x += 2;
    y -= 3;
    // The client width plus 6 for the frame is the sub-bar's full width, so it ends exactly at
    // this bar's left edge.
    if (x + R.Width() > anchoPantalla) x = W.left - R.Width() - 6;
  } else {
    x = B.left - 2;
    // Upwards, a column with a client height of 188 starts 194 above this bar and so touches its
    // top.
    y = m_pAdmin->GetSalidaPorArriba() ? W.top - R.Height() - 6 : W.bottom;
  }
  // Moved while still hidden, so that it does not flash at its former place.
  sub->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  sub->Visualiza();
  // BorraCamino has already cut the path back to this bar, so the new entry lands right after it.
  m_pAdmin->NuevoCamino(b);
  return 0;
}

LRESULT CBarraFlor::OnFueraBoton(WPARAM, LPARAM) { return 0; }

LRESULT CBarraFlor::OnComprueba(WPARAM wParam, LPARAM) {
  const HWND toolbar = reinterpret_cast<HWND>(wParam);
  // Only a change of tool bar closes the later bars. Without this test, each move within the same
  // bar would close the sub-bar just opened from it.
  if (toolbar != m_nUltima && m_pAdmin) m_pAdmin->BorraCamino(this);
  m_nUltima = toolbar;
  return 0;
}
