/*
 * Scrolls marked-up text in an endless loop over a background and makes its links clickable.
 * Disponer draws the whole content once into a normal and a hover picture, filled beforehand with
 * a key colour that stands for transparent, and derives a mask from the normal one. A paint then
 * only composes the background, the visible rows and the hot link off screen. The timer moves the
 * offset a row at a time, and dragging sets it directly. Link rectangles stay in content
 * coordinates, so hit tests and painting convert through the same offset. A new text or size needs
 * a new Disponer, which reads m_rectCliente.
 */
#include "app/richtextwnd.h"

#include "app/comandosmarco.h"
#include "ui/core/cursors.h"
#include "ui/core/shell.h"
#include "ui/core/winapp.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <string>

namespace orv::app::richtext {
namespace {

// Covers what CreateFont takes from a style, such as "Arial|12|0000". Colours are left out because
// they belong to the device context, so styles differing only in colour share a font.
std::string ClaveFuente(const st_estilo_texto& e) {
  std::string clave(e.face);
  clave += '|';
  clave += std::to_string(e.size) + '|' + std::to_string(e.bold) + std::to_string(e.italic) +
           std::to_string(e.underline) + std::to_string(e.strikeout);
  return clave;
}

// A colour of a style, the key colour for none.
COLORREF ColorODeClave(COLORREF color, COLORREF clave) { return color == kSinColor ? clave : color; }

}  // namespace

// Text is measured in a memory context, so no window is needed; the small bitmap is there only to
// be selected.
CMedidorDC::CMedidorDC() {
  m_dc.CreateCompatibleDC(nullptr);
  m_bitmap.CreateBitmap(1, 1, 1, 32, nullptr);
  m_anterior = m_dc.SelectObject(&m_bitmap);
}

CMedidorDC::~CMedidorDC() {
  // The bitmap must leave the context before it is destroyed, as GDI does not delete a selected
  // bitmap.
  m_dc.SelectObject(m_anterior);
  m_dc.DeleteDC();
}

// Creates a font at its first use. The cache keeps ownership, so the pointer must not outlive this
// object.
CFont* CMedidorDC::Fuente(const st_estilo_texto& estilo) {
  auto& fuente = m_fuentes[ClaveFuente(estilo)];
  if (!fuente) {
    fuente = std::make_unique<CFont>();
    // The negative height asks for the character height and not the cell height, so size 12 passes
    // -12.
    fuente->CreateFont(-estilo.size, 0, 0, 0, estilo.bold ? 700 : 0, static_cast<BYTE>(estilo.italic ? 1 : 0),
                       static_cast<BYTE>(estilo.underline ? 1 : 0), static_cast<BYTE>(estilo.strikeout ? 1 : 0),
                       ANSI_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, estilo.face);
  }
  return fuente.get();
}

CSize CMedidorDC::MedirTexto(const st_estilo_texto& estilo, const CString& texto) {
  CFont* anterior = m_dc.SelectObject(Fuente(estilo));
  CRect rect(0, 0, 0, 0);
  // DT_CALCRECT only sizes the rectangle. The other flags must match those in DibujarTexto, or the
  // drawn text would not fit its measured place; DT_NOPREFIX keeps "&" as a character.
  m_dc.DrawText(texto, &rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
  m_dc.SelectObject(anterior);
  return CSize(rect.Width(), rect.Height());
}

// Loads the bitmap just to read its size; the local object frees it on return.
CSize CMedidorDC::TamanoImagen(UINT id) {
  CBitmap bitmap;
  BITMAP bm{};
  if (!bitmap.LoadBitmap(id) || !bitmap.GetBitmap(&bm)) return CSize(0, 0);
  return CSize(bm.bmWidth, bm.bmHeight);
}

// Copies a rectangle except for the pixels of the key colour. The result is built in a scratch
// picture that starts as a copy of the destination, so the destination changes in a single blit.
void CopiaTransparente(CDC* destino, int x, int y, int w, int h, CDC* origen, int xs, int ys, COLORREF clave) {
  if (w <= 0 || h <= 0 || !destino || !origen) return;
  CDC dcTemporal;
  dcTemporal.CreateCompatibleDC(destino);
  CBitmap temporal;
  temporal.CreateBitmap(w, h, 1, 32, nullptr);
  CBitmap* anteriorTemporal = dcTemporal.SelectObject(&temporal);
  dcTemporal.BitBlt(0, 0, w, h, destino, x, y, SRCCOPY);

  CDC dcMascara;
  dcMascara.CreateCompatibleDC(nullptr);
  CBitmap mascara;
  mascara.CreateBitmap(w, h, 1, 1, nullptr);
  CBitmap* anteriorMascara = dcMascara.SelectObject(&mascara);
  // In a blit from colour to monochrome, pixels equal to the source's background colour become
  // white and the others black. That makes the mask: white where the key colour is.
  const COLORREF fondoOrigen = origen->SetBkColor(clave);
  dcMascara.BitBlt(0, 0, w, h, origen, xs, ys, SRCCOPY);
  origen->SetBkColor(fondoOrigen);

  // In the opposite direction black takes the text colour and white the background colour, so
  // these two carry the mask over unchanged.
  dcTemporal.SetTextColor(RGB(0, 0, 0));
  dcTemporal.SetBkColor(RGB(255, 255, 255));
  // XOR, AND with the mask, XOR again. With destination 0x0F and source 0x35 the first step gives
  // 0x3A; a black mask makes it 0 and then 0x35, the source, while a white mask keeps 0x3A and
  // then gives 0x0F back.
  dcTemporal.BitBlt(0, 0, w, h, origen, xs, ys, SRCINVERT);
  dcTemporal.BitBlt(0, 0, w, h, &dcMascara, 0, 0, SRCAND);
  dcTemporal.BitBlt(0, 0, w, h, origen, xs, ys, SRCINVERT);
  destino->BitBlt(x, y, w, h, &dcTemporal, 0, 0, SRCCOPY);

  // The local bitmaps are destroyed before their contexts, so they have to be deselected here.
  dcMascara.SelectObject(anteriorMascara);
  dcTemporal.SelectObject(anteriorTemporal);
}

namespace {

// Draws a text piece in `estilo` into a picture of the piece's size and copies it transparently
// into `contenido`.
void DibujarTexto(CMedidorDC& medidor, CDC* contenido, const Pieza& p, const st_estilo_texto& estilo, COLORREF clave) {
  const int w = p.rect.Width();
  const int h = p.rect.Height();
  CDC dc;
  dc.CreateCompatibleDC(contenido);
  CBitmap bitmap;
  bitmap.CreateBitmap(w, h, 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&bitmap);
  // Whatever the text leaves untouched keeps the key colour and is skipped by the transparent
  // copy.
  dc.FillSolidRect(0, 0, w, h, clave);
  CFont* anteriorFuente = dc.SelectObject(medidor.Fuente(estilo));
  // Text or background of no colour is drawn in the key colour and so becomes see-through. A style
  // colour equal to the key disappears in the same way.
  dc.SetTextColor(ColorODeClave(estilo.color, clave));
  dc.SetBkColor(ColorODeClave(estilo.background, clave));
  dc.SetBkMode(OPAQUE);
  CRect rect(0, 0, w, h);
  dc.DrawText(p.texto, &rect, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP);
  // The font belongs to the measurer's cache and must not stay selected in this context.
  dc.SelectObject(anteriorFuente);
  CopiaTransparente(contenido, p.rect.left, p.rect.top, w, h, &dc, 0, 0, clave);
  dc.SelectObject(anterior);
}

void DibujarImagen(CDC* contenido, const Pieza& p, COLORREF marco, COLORREF clave) {
  const int w = p.rect.Width();
  const int h = p.rect.Height();
  CBitmap imagen;
  if (!imagen.LoadBitmap(p.imagen)) return;
  CDC dc;
  dc.CreateCompatibleDC(contenido);
  CBitmap bitmap;
  bitmap.CreateBitmap(w, h, 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&bitmap);
  // The frame is what remains visible of this fill around the picture. Without a frame colour the
  // border is an empty gap.
  dc.FillSolidRect(0, 0, w, h, ColorODeClave(marco, clave));
  CDC dcImagen;
  dcImagen.CreateCompatibleDC(&dc);
  CBitmap* anteriorImagen = dcImagen.SelectObject(&imagen);
  // Undoes the enlargement made by the layout: a piece of 36 x 20 with a frame of 2 leaves 32 x 16
  // at (2, 2).
  dc.BitBlt(p.marco, p.marco, w - 2 * p.marco, h - 2 * p.marco, &dcImagen, 0, 0, SRCCOPY);
  dcImagen.SelectObject(anteriorImagen);
  CopiaTransparente(contenido, p.rect.left, p.rect.top, w, h, &dc, 0, 0, clave);
  dc.SelectObject(anterior);
}

}  // namespace
}  // namespace orv::app::richtext

using namespace orv::app::richtext;

IMPLEMENT_DYNAMIC(CRichTextWnd, CWnd)

// The handlers are the window's virtual ones; the map only lists them, so its class alias goes
// unused.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-local-typedefs"
BEGIN_MESSAGE_MAP(CRichTextWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_TIMER()
  ON_WM_SIZE()
  ON_WM_MOUSEMOVE()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()
#pragma GCC diagnostic pop

CRichTextWnd::CRichTextWnd() = default;

CRichTextWnd::~CRichTextWnd() { LiberarContenido(); }

BOOL CRichTextWnd::Create(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParent, UINT nID, UINT nIdCursor,
                          UINT nIdCursorEnlace) {
  m_hCursor = nIdCursor ? orv::LoadCursorResource(nIdCursor) : nullptr;
  // An explicit link cursor replaces the present one; LoadLinkCursor only fills in a missing one.
  if (nIdCursorEnlace) m_hCursorEnlace = orv::LoadCursorResource(nIdCursorEnlace);
  else LoadLinkCursor();
  m_hCursorActual = m_hCursor;
  static const char* const clase = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW);
  if (!CreateEx(dwExStyle, clase, "", dwStyle, rect, pParent, nID)) return FALSE;
  // The window may have been laid out before its size message (a zero-size start does not send one).
  if (m_bmpNormal.GetSafeHandle() == nullptr) {
    GetClientRect(&m_rectCliente);
    Disponer();
  }
  // The first tick waits ten times the normal interval, which holds the start of the text still
  // for a moment. Avanzar then sets the normal interval.
  SetTimer(kTemporizador, static_cast<UINT>(10 * m_nTick));
  return TRUE;
}

BOOL CRichTextWnd::CreateAtControl(DWORD dwExStyle, DWORD dwStyle, UINT nIdControl, CWnd* pParent, UINT nID,
                                   UINT nIdCursor, UINT nIdCursorEnlace) {
  if (!pParent) return FALSE;
  // The control only supplies the position and is left in place.
  CWnd* control = pParent->GetDlgItem(static_cast<int>(nIdControl));
  if (!control) return FALSE;
  CRect rect;
  control->GetWindowRect(&rect);
  // A child window is placed in its parent's client coordinates, while GetWindowRect answers in
  // screen coordinates.
  pParent->ScreenToClient(&rect);
  if (!Create(dwExStyle, dwStyle, rect, pParent, nID, nIdCursor, nIdCursorEnlace)) return FALSE;
  // Over the control, whose picture it paints as its own background.
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return TRUE;
}

void CRichTextWnd::LoadLinkCursor() {
  if (m_hCursorEnlace == nullptr) m_hCursorEnlace = ::LoadCursor(nullptr, IDC_HAND);
}

CString CRichTextWnd::SetText(const CString& texto) {
  CString anterior = m_strTexto;
  m_strTexto = texto;
  // Before the window exists the text is only stored, and its creation lays it out. The scroll
  // offset is kept; if it is past the new height, the next tick wraps it to 1.
  if (GetSafeHwnd()) Disponer();
  return anterior;
}

CString CRichTextWnd::SetText(UINT nIdTexto) {
  CString texto;
  texto.LoadString(nIdTexto);
  return SetText(texto);
}

// Registering a number again replaces its command, and an empty command removes it.
void CRichTextWnd::RegistrarComando(int numero, Comando comando) {
  if (comando) m_comandos[numero] = std::move(comando);
  else m_comandos.erase(numero);
}

// May be called repeatedly, since each context is checked first. Every bitmap is deselected before
// it is deleted further down.
void CRichTextWnd::LiberarContenido() {
  if (m_dcNormal.GetSafeHdc()) {
    m_dcNormal.SelectObject(m_anteriorNormal);
    m_dcNormal.DeleteDC();
  }
  if (m_dcHover.GetSafeHdc()) {
    m_dcHover.SelectObject(m_anteriorHover);
    m_dcHover.DeleteDC();
  }
  if (m_dcMascara.GetSafeHdc()) {
    m_dcMascara.SelectObject(m_anteriorMascara);
    m_dcMascara.DeleteDC();
  }
  if (m_dcPintura.GetSafeHdc()) {
    m_dcPintura.SelectObject(m_anteriorPintura);
    m_dcPintura.DeleteDC();
  }
  m_bmpNormal.DeleteObject();
  m_bmpHover.DeleteObject();
  m_bmpMascara.DeleteObject();
  m_bmpPintura.DeleteObject();
  // A size of zero makes the next paint build its off-screen picture again.
  m_tamPintura = CSize(0, 0);
  m_enlaces.clear();
  m_destinos.clear();
}

void CRichTextWnd::Disponer() {
  LiberarContenido();
  // A bitmap needs at least one column, while the layout still receives the real width.
  const int ancho = std::max(1, m_rectCliente.Width());
  // The same measurer serves layout and drawing, so both use the same cached fonts.
  CMedidorDC medidor;
  const Disposicion d = DisponerRichText(m_strTexto, m_rectCliente.Width(), medidor, GetSysColor(COLOR_BTNSHADOW));
  // The pictures end at 5000 rows; below the content they would hold only the key colour, so they
  // are made as tall as the content laid out (the rows of a paint never pass the content height).
  const int filas = std::clamp(d.alto, 1, kAltoContenido);
  m_bmpNormal.CreateBitmap(ancho, filas, 1, 32, nullptr);
  m_bmpHover.CreateBitmap(ancho, filas, 1, 32, nullptr);
  m_dcNormal.CreateCompatibleDC(nullptr);
  m_dcHover.CreateCompatibleDC(nullptr);
  m_anteriorNormal = m_dcNormal.SelectObject(&m_bmpNormal);
  m_anteriorHover = m_dcHover.SelectObject(&m_bmpHover);
  // Starting from the key colour makes everything not drawn later transparent.
  m_dcNormal.FillSolidRect(0, 0, ancho, filas, m_clrTransparente);
  m_dcHover.FillSolidRect(0, 0, ancho, filas, m_clrTransparente);

  for (const Pieza& p : d.piezas) {
    // Pieces starting below the last possible row are skipped; one that crosses the edge is cut by
    // the bitmap.
    if (p.rect.IsRectEmpty() || p.rect.top >= kAltoContenido) continue;
    switch (p.tipo) {
      // The hover picture is only ever read inside link rectangles, and rules carry no link.
      case Pieza::Tipo::Regla: m_dcNormal.FillSolidRect(&p.rect, p.colorRegla); break;
      case Pieza::Tipo::Texto:
        DibujarTexto(medidor, &m_dcNormal, p, p.normal, m_clrTransparente);
        DibujarTexto(medidor, &m_dcHover, p, p.enlace.IsEmpty() ? p.normal : p.hover, m_clrTransparente);
        break;
      case Pieza::Tipo::Imagen:
        DibujarImagen(&m_dcNormal, p, p.colorMarco, m_clrTransparente);
        DibujarImagen(&m_dcHover, p, p.enlace.IsEmpty() ? p.colorMarco : p.colorMarcoHover, m_clrTransparente);
        break;
    }
  }
  // The mask of the normal content, as a colour picture (white where the key colour is, black
  // elsewhere), so that a tick copies the content with three blits.
  {
    CBitmap mono;
    mono.CreateBitmap(ancho, filas, 1, 1, nullptr);
    CDC dcMono;
    dcMono.CreateCompatibleDC(nullptr);
    CBitmap* anteriorMono = dcMono.SelectObject(&mono);
    // The background colour decides which pixels turn white in the monochrome copy, so it must be
    // the key colour during this blit.
    const COLORREF fondo = m_dcNormal.SetBkColor(m_clrTransparente);
    dcMono.BitBlt(0, 0, ancho, filas, &m_dcNormal, 0, 0, SRCCOPY);
    m_dcNormal.SetBkColor(fondo);
    m_bmpMascara.CreateBitmap(ancho, filas, 1, 32, nullptr);
    m_dcMascara.CreateCompatibleDC(nullptr);
    m_anteriorMascara = m_dcMascara.SelectObject(&m_bmpMascara);
    m_dcMascara.SetTextColor(RGB(0, 0, 0));
    m_dcMascara.SetBkColor(RGB(255, 255, 255));
    m_dcMascara.BitBlt(0, 0, ancho, filas, &dcMono, 0, 0, SRCCOPY);
    dcMono.SelectObject(anteriorMono);
  }

  m_enlaces = d.enlaces;
  m_destinos = d.destinos;
  m_nAltoContenido = d.alto;
  // The hot rectangle refers to the old content. The next pointer move or tick finds the link
  // again.
  m_rectCaliente.SetRectEmpty();
}

// ---- links ----------------------------------------------------------------------------------------

int CRichTextWnd::EnlaceEn(CPoint punto) const {
  // Content that fits the window does not scroll, so window and content coordinates are then the
  // same.
  const int alto = m_rectCliente.Height();
  CPoint p = punto;
  if (m_nAltoContenido > alto) {
    // Below the end of the content the text starts again. With content 300, offset 250 and a
    // window of 100, y = 20 is row 270, but y = 60 is past the 50 remaining rows and gives 310 -
    // 300 = 10.
    p.y = punto.y + m_nDesplazamiento;
    if (punto.y >= m_nAltoContenido - m_nDesplazamiento) p.y -= m_nAltoContenido;
  }
  for (std::size_t i = 0; i < m_enlaces.size(); ++i)
    if (m_enlaces[i].PtInRect(p)) return static_cast<int>(i);
  return -1;
}

void CRichTextWnd::ActivarEnlace(int indice) {
  if (indice < 0 || indice >= static_cast<int>(m_destinos.size())) return;
  // Taken by value because a command may set a new text, which clears m_destinos.
  const CString destino = m_destinos[static_cast<std::size_t>(indice)];
  if (destino.IsEmpty()) return;
  // A target without "#" goes to the shell; the others name a registered command.
  if (destino[0] != '#') {
    ShellExecute(GetSafeHwnd(), "open", destino, nullptr, nullptr, SW_SHOW);
    return;
  }
  // "#12" runs command 12 without an argument. In "#abc#12" the second "#" is at 4, which gives
  // the argument "abc" and command 12.
  const int segunda = destino.Find('#', 1);
  CString argumento;
  int numero = 0;
  if (segunda >= 0) {
    argumento = destino.Mid(1, segunda - 1);
    numero = orv::app::UnidadesDeTexto(destino.Mid(segunda + 1));
  } else {
    numero = orv::app::UnidadesDeTexto(destino.Mid(1));
  }
  // Zero counts as no number, so a command registered under 0 is not reachable from a link.
  if (numero == 0) return;
  const auto it = m_comandos.find(numero);
  if (it == m_comandos.end()) return;
  const Comando comando = it->second;  // the command may change the table
  // The argument lives only during the call; a null pointer means that the link had none.
  comando(segunda >= 0 ? &argumento : nullptr);
}

void CRichTextWnd::PonerCursor(HCURSOR cursor) {
  // Remembered so that OnSetCursor can put the same cursor back at each WM_SETCURSOR.
  m_hCursorActual = cursor;
  ::SetCursor(cursor);
}

void CRichTextWnd::SeguirPuntero(CPoint punto) {
  const int enlace = EnlaceEn(punto);
  CRect nuevo;
  if (enlace >= 0) {
    PonerCursor(m_hCursorEnlace);
    nuevo = m_enlaces[static_cast<std::size_t>(enlace)];
  } else {
    PonerCursor(m_hCursor);
  }
  // Kept in content coordinates, so it follows the link as the text scrolls. The change shows at
  // the next paint, as none is requested here.
  if (nuevo != m_rectCaliente) m_rectCaliente = nuevo;
}

BOOL CRichTextWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (pWnd == this) {
    ::SetCursor(m_hCursorActual);
    // TRUE ends the handling, so that default processing does not replace the cursor.
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

// ---- scrolling --------------------------------------------------------------------------------------

void CRichTextWnd::Avanzar() {
  // A hidden window stands still. The timer is periodic and keeps firing, so scrolling resumes
  // once the window is visible.
  if (!IsWindowVisible()) return;
  ++m_nDesplazamiento;
  // An offset equal to the height shows the same picture as 0, so the next one is 1: with 300 rows
  // it goes 299, 300, 1.
  if (m_nDesplazamiento > m_nAltoContenido) m_nDesplazamiento = 1;
  CPoint puntero;
  // Links move under a resting pointer, which sends no mouse messages, so the hot link is looked
  // up at every tick. The second test leaves out a pointer over another window that covers this
  // one.
  if (::GetCursorPos(&puntero)) {
    CPoint cliente = puntero;
    ScreenToClient(&cliente);
    if (m_rectCliente.PtInRect(cliente) && ::WindowFromPoint(puntero) == GetSafeHwnd()) SeguirPuntero(cliente);
  }
  Invalidate(FALSE);
  UpdateWindow();
  // Setting the same timer again replaces its interval. This ends the long first wait and restarts
  // the timer after a drag.
  SetTimer(kTemporizador, static_cast<UINT>(m_nTick));
}

void CRichTextWnd::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kTemporizador) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  Avanzar();
}

void CRichTextWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The rectangle has to be updated first, because Disponer takes its width from it.
  GetClientRect(&m_rectCliente);
  Disponer();
}

void CRichTextWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_bArrastrando) {
    if (m_nAltoContenido > 0) {
      // Keeps the row that was grabbed under the pointer. With 300 rows, a press at y = 40 and
      // offset 10 gives anchor 50; at y = 90 the remainder is -40, which becomes 260.
      int desplazamiento = (m_nAncla - point.y) % m_nAltoContenido;
      if (desplazamiento < 0) desplazamiento += m_nAltoContenido;
      m_nDesplazamiento = desplazamiento;
    }
    Invalidate(FALSE);
    UpdateWindow();
    return;
  }
  if (m_rectCliente.PtInRect(point)) SeguirPuntero(point);
  CWnd::OnMouseMove(nFlags, point);
}

void CRichTextWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  const int enlace = EnlaceEn(point);
  // Links come first, so a press on one never begins a drag. Nothing of the window is used after
  // the command returns.
  if (enlace >= 0) {
    m_rectCaliente.SetRectEmpty();
    ActivarEnlace(enlace);
    return;
  }
  if (m_bArrastrar && m_nAltoContenido > m_rectCliente.Height()) {
    // The timer would otherwise move the text while the pointer holds it.
    KillTimer(kTemporizador);
    m_bArrastrando = 1;
    m_nAncla = point.y + m_nDesplazamiento;
    Invalidate(TRUE);
    UpdateWindow();
    // With the capture, moves and the release arrive even when the pointer leaves the window.
    SetCapture();
    return;
  }
  CWnd::OnLButtonDown(nFlags, point);
}

void CRichTextWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_bArrastrando) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  ::ReleaseCapture();
  // Cleared before moving on, so that mouse moves go back to tracking links. Avanzar also restarts
  // the timer stopped by the press.
  m_bArrastrando = 0;
  Avanzar();
  // A hidden window still needs its timer back.
  if (!IsWindowVisible()) SetTimer(kTemporizador, static_cast<UINT>(m_nTick));
}

void CRichTextWnd::OnDestroy() {
  KillTimer(kTemporizador);
  // Frees the pictures along with the window; the later call from the destructor finds no contexts
  // left.
  LiberarContenido();
  CWnd::OnDestroy();
}

// ---- painting ---------------------------------------------------------------------------------------

CRect CRichTextWnd::RectCalienteVisible() const {
  // The reverse of EnlaceEn: from content to window coordinates.
  CRect r = m_rectCaliente;
  const int alto = m_rectCliente.Height();
  if (m_nAltoContenido <= alto) return r;
  // With content 300, offset 250 and a window of 100, a link at row 10 comes to 60 and belongs to
  // the second copy. One at row 270 comes to 320, out of view, so it is shown at 270 - 250 = 20.
  const int envuelto = r.top + m_nAltoContenido - m_nDesplazamiento;
  if (envuelto < alto) r.OffsetRect(0, m_nAltoContenido - m_nDesplazamiento);
  else r.OffsetRect(0, -m_nDesplazamiento);
  return r;
}

void CRichTextWnd::CopiarFilas(CDC* destino, int y, CDC* contenido, int fila, int filas) {
  // The pictures have no rows past this limit, although the content height may count more.
  filas = std::min(filas, kAltoContenido - fila);
  if (filas <= 0 || fila < 0) return;
  const int ancho = m_rectCliente.Width();
  // The transparent copy straight into the off-screen picture (which is the scratch picture),
  // with the mask made at layout time: XOR the content in, AND the mask, XOR the content again;
  // the key colour's pixels keep what the picture had. Rows past the mask hold only the key.
  filas = std::min(filas, m_nAltoContenido - fila);
  if (filas <= 0) return;
  destino->BitBlt(0, y, ancho, filas, contenido, 0, fila, SRCINVERT);
  destino->BitBlt(0, y, ancho, filas, &m_dcMascara, 0, fila, SRCAND);
  destino->BitBlt(0, y, ancho, filas, contenido, 0, fila, SRCINVERT);
}

void CRichTextWnd::Dibujar(CDC* pDC) {
  const int ancho = m_rectCliente.Width();
  const int alto = m_rectCliente.Height();
  if (!pDC || ancho <= 0 || alto <= 0) return;
  // The off-screen picture is kept between paints and made again only for a new size or after a
  // layout has freed it.
  if (m_tamPintura != CSize(ancho, alto) || !m_dcPintura.GetSafeHdc()) {
    if (m_dcPintura.GetSafeHdc()) {
      m_dcPintura.SelectObject(m_anteriorPintura);
      m_dcPintura.DeleteDC();
    }
    m_bmpPintura.DeleteObject();
    m_bmpPintura.CreateBitmap(ancho, alto, 1, 32, nullptr);
    m_dcPintura.CreateCompatibleDC(nullptr);
    m_anteriorPintura = m_dcPintura.SelectObject(&m_bmpPintura);
    m_tamPintura = CSize(ancho, alto);
  }
  CDC& dc = m_dcPintura;

  // 1. the background, unscaled
  if (m_bmpFondo.GetSafeHandle() == nullptr) m_bmpFondo.LoadBitmap(kFondo);
  // Stays zero when the background cannot be loaded, so the test on its size then fills the whole
  // area.
  BITMAP bm{};
  if (m_bmpFondo.GetSafeHandle() != nullptr) m_bmpFondo.GetBitmap(&bm);
  // What the picture does not cover shows the dialog's colour (the picture kept from the last
  // paint must not show through).
  if (bm.bmWidth < ancho || bm.bmHeight < alto) dc.FillSolidRect(0, 0, ancho, alto, GetSysColor(COLOR_BTNFACE));
  if (m_bmpFondo.GetSafeHandle() != nullptr) {
    CDC dcFondo;
    dcFondo.CreateCompatibleDC(&dc);
    CBitmap* anteriorFondo = dcFondo.SelectObject(&m_bmpFondo);
    dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &dcFondo, 0, 0, SRCCOPY);
    dcFondo.SelectObject(anteriorFondo);
  }

  // 2. the background under the hot link, kept
  const bool caliente = !m_rectCaliente.IsRectEmpty() && m_dcNormal.GetSafeHdc();
  CRect visible;
  CDC dcGuardado;
  CBitmap guardado;
  CBitmap* anteriorGuardado = nullptr;
  // Must be saved between drawing the background and the content: afterwards the link's normal
  // text would already be in it.
  if (caliente) {
    visible = RectCalienteVisible();
    dcGuardado.CreateCompatibleDC(&dc);
    guardado.CreateBitmap(std::max(1, visible.Width()), std::max(1, visible.Height()), 1, 32, nullptr);
    anteriorGuardado = dcGuardado.SelectObject(&guardado);
    dcGuardado.BitBlt(0, 0, visible.Width(), visible.Height(), &dc, visible.left, visible.top, SRCCOPY);
  }

  // 3. the content, wrapping round
  if (m_dcNormal.GetSafeHdc() && m_dcMascara.GetSafeHdc()) {
    if (m_nAltoContenido <= alto) {
      CopiarFilas(&dc, 0, &m_dcNormal, 0, m_nAltoContenido);
    } else {
      // Rows left before the content ends. With content 300, offset 250 and a window of 100, rows
      // 250 to 299 go to the top and rows 0 to 49 follow at y = 50.
      const int resto = m_nAltoContenido - m_nDesplazamiento;
      CopiarFilas(&dc, 0, &m_dcNormal, m_nDesplazamiento, std::min(resto, alto));
      if (resto < alto) CopiarFilas(&dc, resto, &m_dcNormal, 0, alto - resto);
    }
  }

  // 4. the hot link in its hover style over the background it covers
  if (caliente) {
    // Wipes the link's normal text first, since it would show around hover text of another shape.
    dc.BitBlt(visible.left, visible.top, visible.Width(), visible.Height(), &dcGuardado, 0, 0, SRCCOPY);
    const int fila = m_rectCaliente.top;
    const int filas = std::min(m_rectCaliente.Height(), kAltoContenido - fila);
    if (filas > 0)
      CopiaTransparente(&dc, visible.left, visible.top, m_rectCaliente.Width(), filas, &m_dcHover,
                        m_rectCaliente.left, fila, m_clrTransparente);
    dcGuardado.SelectObject(anteriorGuardado);
  }

  // The window receives the finished picture in one blit, so no intermediate step is seen.
  pDC->BitBlt(0, 0, ancho, alto, &dc, 0, 0, SRCCOPY);
}

void CRichTextWnd::OnPaint() {
  // The paint context also validates the update region; without it WM_PAINT would keep coming.
  CPaintDC dc(this);
  Dibujar(&dc);
}
