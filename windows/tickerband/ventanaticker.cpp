/*
 * Paints the title area, handles the mouse and menu of the strip window, and owns the scroller
 * that runs the text. Creation draws the title, makes the scroller, loads its palette and the font
 * settings from the profile, and only then starts it, because the colours are written straight
 * into the scroller. Mouse input over the inside arrives as non-client messages, since the hit
 * test passes it off as caption. Closing from the menu goes in stages: the scroller is switched
 * off, the main window is told, the scroller lets go of the window, and the destructor deletes it
 * later.
 */
#include "tickerband/ventanaticker.h"

#include "base/codepage.h"
#include "base/fontbounds.h"
#include "base/regmsg.h"
#include "profile/profile.h"
#include "tickerband/dlgconfigticker.h"
#include "tickerband/motorticker.h"
#include "tickerband/recursosticker.h"
#include "tickerband/tickerh.h"
#include "ui/core/menu.h"
#include "ui/core/winapp.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/errorlog.h"

#include <cstring>
#include <string>

namespace {

// Registering the same string gives the same message number throughout the session, so the main
// window finds this message by registering the identical text.
const UINT g_msgTickerOnClose = RegisterWindowMessage("RegMsg_TickerOnClose");

// Whether a face name read from the settings is one a font can have: at most 31 bytes of
// Windows-1252, no control character.
bool CaraValida(const CString& cara) {
  const std::string ansi = orv::Utf8ToCp1252(cara.View());
  // Rejecting 32 bytes or more keeps the copy below inside the buffer and leaves at least one of
  // its zeros as terminator.
  if (ansi.size() >= LF_FACESIZE) return false;
  char campo[LF_FACESIZE] = {};
  std::memcpy(campo, ansi.data(), ansi.size());
  return orv::FontFaceInBounds(campo);
}

}  // namespace

IMPLEMENT_DYNCREATE(CVentanaticker, CWnd)

BEGIN_MESSAGE_MAP(CVentanaticker, CWnd)
ON_COMMAND(ID_TICKER_CERRAR, &CVentanaticker::OnTickerCerrar)
ON_COMMAND(ID_TICKER_CONFIGURAR, &CVentanaticker::OnConfigurar)
END_MESSAGE_MAP()

CVentanaticker::CVentanaticker() = default;

CVentanaticker::~CVentanaticker() {
  // The scroller is null when the window was never created, hence the test.
  if (m_pMotor) m_pMotor->Apagar();
  // Stops and waits for the scroller thread before the window goes.
  delete m_pMotor;
  m_pMotor = nullptr;
}

int CVentanaticker::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  m_colorTextoTitulo = kColorTextoTitulo;
  m_colorFondoTitulo = kColorFondoTitulo;
  {
    CClientDC dc(this);
    // A negative height asks for character height in pixels: 8 points at 96 dpi is 8 * 96 / 72,
    // rounded to 11, so -11 is passed.
    m_fuenteTitulo.CreateFont(-MulDiv(8, dc.GetDeviceCaps(LOGPIXELSY), 72), 0, 0, 0, 700, 0, 0, 0, 0, 0, 0, 0, 0,
                              "MS Sans Serif");
  }
  PintaTitulo();
  // Must exist before LeeIni, which skips the palette when there is no scroller.
  m_pMotor = new CMotorTicker(this);
  LeeIni();
  CRect cliente;
  GetClientRect(&cliente);
  m_pMotor->Preparar(CRect(cliente.left + CMotorTicker::kInicioTexto, cliente.top, cliente.right, cliente.bottom));
  m_pMotor->Encender();
  return 0;
}

void CVentanaticker::LeeIni() {
  using namespace orv::ticker;
  const orv::Profile& perfil = orv::AppProfile();
  if (m_pMotor) {
    // The default is the entry's present value, so a profile without this key leaves the
    // background as it was.
    m_pMotor->SetPaleta(CMotorTicker::kEntradaFondo,
                        perfil.GetProfileInt(kSeccion, kFondo, static_cast<int>(m_pMotor->GetPaleta(CMotorTicker::kEntradaFondo))));
    m_pMotor->SetPaleta(1, perfil.GetProfileInt(kSeccion, kValor, kValorDefecto));
    m_pMotor->SetPaleta(2, perfil.GetProfileInt(kSeccion, kDiferenciaMas, kDiferenciaMasDefecto));
    m_pMotor->SetPaleta(3, perfil.GetProfileInt(kSeccion, kDiferenciaMenos, kDiferenciaMenosDefecto));
  }
  // A size or face no font can have (a damaged profile) gives the default one, and the log says so.
  const int puntos = static_cast<int>(perfil.GetProfileInt(kSeccion, kNFuente, kNFuenteDefecto));
  const CString cara = perfil.GetProfileString(kSeccion, kNombreFuente, kNombreFuenteDefecto);
  const bool puntosValidos = puntos >= 1 && puntos <= orv::kMaxFontTenths / 10;
  const bool caraValida = CaraValida(cara);
  m_nTamanoFuente = puntosValidos ? puntos : kNFuenteDefecto;
  m_strCaraFuente = caraValida ? cara : CString(kNombreFuenteDefecto);
  // The two settings are judged separately: a bad size with a good face replaces only the size,
  // and one log line shows what was read beside what is used.
  if (!puntosValidos || !caraValida) {
    CString linea;
    linea.Format("Ticker: la fuente guardada en el perfil no es válida (%d puntos, \"%s\"); se usa %d puntos \"%s\".",
                 puntos, cara, m_nTamanoFuente, m_strCaraFuente);
    TRACE_ERROR(linea);
  }
}

LRESULT CVentanaticker::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_PAINT) {
    PintaTitulo();
    // The text area too: a strip shown or uncovered is whole at once, not when the next step comes.
    if (m_pMotor) m_pMotor->PintarAhora();
  }
  return CWnd::WindowProc(message, wParam, lParam);
}

// ---- painting ------------------------------------------------------------------------------------

void CVentanaticker::PintaTitulo() {
  // Draws through a client DC, so it can be called outside WM_PAINT, as OnCreate does.
  if (!GetSafeHwnd()) return;
  CClientDC dc(this);
  CRect cliente;
  GetClientRect(&cliente);
  dc.FillSolidRect(CRect(cliente.left, cliente.top, cliente.left + kAnchoTitulo, cliente.bottom),
                   GetSysColor(COLOR_ACTIVECAPTION));
  CFont* anterior = dc.SelectObject(&m_fuenteTitulo);
  dc.SetBkColor(m_colorFondoTitulo);
  dc.SetTextColor(m_colorTextoTitulo);
  // Without a controller, only the caption-coloured area is drawn.
  if (m_pTicker) {
    const CString titulo = m_pTicker->GetTitulo();
    const int ancho = dc.GetTextExtent(titulo).cx;
    const CString t2 = ArreglaTitulo(titulo, ancho);
    int x = 0, y = 0;
    GetCentrado(&dc, t2, &x, &y);
    dc.TextOut(x, y, t2);
  }
  // The title font is taken out of the DC before the DC is released, so the member font is not
  // left selected.
  if (anterior) dc.SelectObject(anterior);
}

void CVentanaticker::PintaFondo() {
  if (!GetSafeHwnd() || !m_pMotor) return;
  CClientDC dc(this);
  CRect cliente;
  GetClientRect(&cliente);
  dc.FillSolidRect(CRect(cliente.left + CMotorTicker::kInicioTexto, cliente.top, cliente.right, cliente.bottom),
                   m_pMotor->GetPaleta(CMotorTicker::kEntradaFondo));
}

// A null DC counts as a text width of 0. A text 50 wide in a client area 25 high starts at x = 10,
// y = 6; one 80 wide starts at x = -5, so its left end is cut off.
void CVentanaticker::GetCentrado(CDC* pDC, const CString& texto, int* x, int* y) {
  const int ancho = pDC ? pDC->GetTextExtent(texto).cx : 0;
  CRect cliente;
  if (GetSafeHwnd()) GetClientRect(&cliente);
  if (x) *x = (70 - ancho) / 2;
  if (y) *y = (cliente.Height() - 12) / 2;
}

CString CVentanaticker::ArreglaTitulo(CString titulo, int ancho) {
  // Trimming comes first so that a blank at either end is not taken for a word separator. A single
  // long word is returned whole, and with three words the middle one is dropped.
  titulo.Trim();
  if (ancho <= kAnchoTitulo || titulo.Find(' ') < 0) return titulo;
  const int ultimo = titulo.ReverseFind(' ');
  return titulo.Left(1) + "." + titulo.Mid(ultimo + 1);
}

// ---- the mouse -----------------------------------------------------------------------------------

LRESULT CVentanaticker::MapearHitTest(LRESULT nPorDefecto) {
  // HTCAPTION makes the system drag the window, while HTBORDER offers no sizing. Mapping corners
  // to plain sides keeps the height out of the user's reach.
  switch (nPorDefecto) {
    case HTCLIENT: return HTCAPTION;
    case HTTOP:
    case HTBOTTOM: return HTBORDER;
    case HTTOPLEFT:
    case HTBOTTOMLEFT: return HTLEFT;
    case HTTOPRIGHT:
    case HTBOTTOMRIGHT: return HTRIGHT;
    default: return nPorDefecto;
  }
}

LRESULT CVentanaticker::OnNcHitTest(CPoint point) { return MapearHitTest(CWnd::OnNcHitTest(point)); }

void CVentanaticker::OnNcLButtonDblClk(UINT nHitTest, CPoint point) {
  CRect r;
  GetWindowRect(&r);
  // The strip is a pop-up, so the screen coordinates of its rectangle can be passed on
  // unconverted; top and height stay as they are.
  MoveWindow(0, r.top, ::GetSystemMetrics(SM_CXSCREEN), r.Height());
  CWnd::OnNcLButtonDblClk(nHitTest, point);
}

void CVentanaticker::OnContextMenu(CWnd* /*pWnd*/, CPoint point) {
  // A position of (-1, -1) means the menu was asked for from the keyboard; it then opens 5 pixels
  // inside the client area's corner.
  if (point.x == -1 && point.y == -1) {
    CPoint origen(0, 0);
    ClientToScreen(&origen);
    point = CPoint(origen.x + 5, origen.y + 5);
  }
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_TICKER)) return;
  // The submenu belongs to the local menu object, which has to outlive the tracking call below.
  CMenu* popup = menu.GetSubMenu(0);
  if (!popup) return;
  // The owner is the first ancestor that is not a child window: the strip itself.
  CWnd* owner = this;
  while (owner && (owner->GetStyle() & WS_CHILD) && owner->GetParent()) owner = owner->GetParent();
  popup->TrackPopupMenu(TPM_RIGHTBUTTON, point.x, point.y, owner);
}

// A right press on the inside comes here because the hit test reports it as caption; its point is
// already in screen coordinates, as OnContextMenu expects.
void CVentanaticker::OnNcRButtonDown(UINT nHitTest, CPoint point) {
  CWnd::OnNcRButtonDown(nHitTest, point);
  OnContextMenu(this, point);
}

// The menu opened at the press: the release belongs to it and asks for no second one.
void CVentanaticker::OnNcRButtonUp(UINT /*nHitTest*/, CPoint /*point*/) {}

// ---- closing and the menu's commands -------------------------------------------------------------

void CVentanaticker::Cerrar() {
  // SendMessage returns only after the close has been handled, so the scroller is switched off
  // beforehand. A second call finds no window and sends nothing.
  if (m_pMotor) m_pMotor->Apagar();
  if (GetSafeHwnd()) SendMessage(WM_CLOSE, 0, 0);
}

void CVentanaticker::OnTickerCerrar() { Cerrar(); }

void CVentanaticker::OnClose() {
  // The main window is told before the base class handles the close, so the window still exists
  // while the receiver works with the pointer.
  if (CWnd* principal = AfxGetMainWnd(); principal && principal->GetSafeHwnd())
    principal->SendMessage(g_msgTickerOnClose, 0, reinterpret_cast<LPARAM>(this));
  CWnd::OnClose();
}

// The scroller's thread paints into the window: it lets it go before the window's surface does.
void CVentanaticker::OnDestroy() {
  if (m_pMotor) m_pMotor->SoltarVentana();
  CWnd::OnDestroy();
}

void CVentanaticker::OnConfigurar() {
  CDlgConfigTicker dlg(this);
  dlg.DoModal();
}
