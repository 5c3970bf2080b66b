/*
 * Scrolls a ring of coloured texts through a strip. Bucle calls Avanzar, which moves the ring and
 * calls Pintar; that fills the image, lets DibujarTexto and DibujarEntrada write the visible
 * entries, and copies the result to the window. The painting and measuring helpers run with
 * m_mutex already held, and the mutex is not recursive, so a public method that needs another
 * locking method, or resizes the strip, releases the lock first. Preparar has to run before
 * anything reaches the window, because it is what takes the handle.
 */
#include "tickerband/motorticker.h"

#include "base/fontbounds.h"
#include "tickerband/ventanaticker.h"
#include "ui/controls/commctrl.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kPlanos = 1;
constexpr int kBitsPixel = 32;

}  // namespace

// The order matters: the image DC exists before the font, whose height needs the DC's resolution,
// and the worker starts last because its first step may use any of the members.
CMotorTicker::CMotorTicker(CVentanaticker* pVentana, BOOL bHilo) : m_pVentana(pVentana) {
  m_paleta.fill(0);
  m_paleta[1] = 0xFFFFFF;
  m_paleta[2] = 0x00FF00;
  m_paleta[3] = 0x6464FF;
  m_paleta[kEntradaFondo] = 0;
  m_colorArrastrado = m_paleta[1];
  m_dcImagen.CreateCompatibleDC(nullptr);
  m_bmpImagen.CreateBitmap(1, 1, kPlanos, kBitsPixel, nullptr);
  m_dcImagen.SelectObject(&m_bmpImagen);
  m_brFondo.CreateSolidBrush(m_paleta[kEntradaFondo]);
  LOGFONT lf{};
  // Points become pixels: 10 points at 96 dots per inch give 13. The minus sign asks for that
  // character height rather than the height of the whole cell.
  lf.lfHeight = -MulDiv(m_nTamanoFuente, m_dcImagen.GetDeviceCaps(LOGPIXELSY), 72);
  lf.lfWeight = 700;
  std::strncpy(lf.lfFaceName, m_strCara.GetString(), LF_FACESIZE - 1);
  CrearFuente(lf);
  if (bHilo) {
    // Set before the thread exists, so it cannot overwrite the 0 that Bucle stores on leaving.
    m_nCorriendo.store(1);
    m_hilo = std::make_unique<orv::WorkerThread>([this](orv::WorkerThread&) -> DWORD {
      Bucle();
      return 0;
    });
    if (!m_hilo->IsStarted()) m_nCorriendo.store(0);
  }
}

CMotorTicker::~CMotorTicker() {
  // The worker must have ended before the members it paints with are destroyed, hence the wait
  // without limit.
  m_nParar.store(1);
  if (m_hilo) {
    m_hilo->RequestStop();
    m_hilo->Join(INFINITE);
    m_hilo.reset();
  }
}

void CMotorTicker::Bucle() {
  while (m_nParar.load() == 0) {
    Avanzar();
    // The delay is read anew for each sleep, so SetRetardo takes effect from the next one.
    if (!orv::SleepUnlessStopped(static_cast<DWORD>(m_nRetardo.load()))) break;
  }
  m_nCorriendo.store(0);
}

// ---- the step ------------------------------------------------------------------------------------

void CMotorTicker::Avanzar() {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_bApagado || m_entradas.empty()) return;
  // With a first entry 40 wide at -38, a step of 2 gives -40: the entry is out, the position goes
  // back to 0 and the next entry leads. The loop below makes at most one round, or entries that
  // all have width 0 would keep it running for ever.
  m_nPosicion -= m_nPaso;
  // The first entry has left the area whole: the next one is first, and it comes round again.
  for (std::size_t n = 0; n < m_entradas.size() && m_nPosicion <= -m_entradas[m_nPrimera].ancho; ++n) {
    m_nPosicion += m_entradas[m_nPrimera].ancho;
    m_nPrimera = (m_nPrimera + 1) % m_entradas.size();
  }
  Pintar();
}

// Unlike Avanzar it moves nothing, and it paints the bare background when there are no entries.
void CMotorTicker::PintarAhora() {
  std::lock_guard<std::mutex> lock(m_mutex);
  Pintar();
}

void CMotorTicker::MedirEntradas() {
  // Widths depend on the font and the measurer, so a change of either must come through here, or
  // the entries would overlap or leave gaps.
  for (Entrada& e : m_entradas) {
    int ancho = 0;
    for (const CString& segmento : Segmentos(e.texto)) ancho += Medir(segmento);
    e.ancho = ancho;
  }
}

int CMotorTicker::Medir(const CString& texto) {
  if (m_medidor) return m_medidor(texto);
  return m_dcImagen.GetTextExtent(texto).cx;
}

CString CMotorTicker::QuitarControles(const CString& texto) {
  std::string limpio;
  limpio.reserve(static_cast<std::size_t>(texto.GetLength()));
  // The cast keeps the bytes from 128 up, which would be negative as a signed char and be dropped
  // with the controls.
  for (char c : texto.View())
    if (static_cast<unsigned char>(c) >= 32) limpio.push_back(c);
  return CString(limpio);
}

std::vector<CString> CMotorTicker::Segmentos(const CString& texto) {
  std::vector<CString> r;
  const std::string_view b = texto.View();
  std::size_t i = 0;
  while (i < b.size()) {
    if (static_cast<BYTE>(b[i]) == kMarca) {
      // Marker and index are skipped as a pair, because index 1 is the same byte as the marker. A
      // marker that ends the text takes i past the end, which stops the loop.
      i += 2;
      continue;
    }
    std::size_t fin = i;
    while (fin < b.size() && static_cast<BYTE>(b[fin]) != kMarca) ++fin;
    r.emplace_back(std::string(b.substr(i, fin - i)));
    i = fin;
  }
  return r;
}

void CMotorTicker::Pintar() {
  if (m_bApagado) return;
  const int ancho = m_area.Width(), alto = m_area.Height();
  m_dcImagen.SetBkMode(TRANSPARENT);
  CRect r(0, 0, ancho, alto);
  m_dcImagen.FillRect(&r, &m_brFondo);
  DibujarTexto(m_dcImagen);
  // Stored under the lock, so the count belongs to exactly the texts just drawn. It is also stored
  // when there is no window to copy to.
  m_nCambiosPintados.store(m_nCambios);
  if (!m_hWnd) return;
  HDC hdc = ::GetDC(m_hWnd);
  if (!hdc) return;  // the strip was closed: the step has no effect
  // The image has its own origin at 0; kInicioTexto is added only here, so the title and the speed
  // control are not painted over.
  if (CDC* dc = CDC::FromHandle(hdc)) dc->BitBlt(kInicioTexto, m_area.top, ancho, alto, &m_dcImagen, 0, 0, SRCCOPY);
  ::ReleaseDC(m_hWnd, hdc);
}

// The entries in round order from the first one, until the area's right edge.
void CMotorTicker::DibujarTexto(CDC& dc) {
  if (m_entradas.empty()) return;
  const int derecha = m_area.Width();
  const int y = m_area.top + 2;
  int x = m_nPosicion;
  std::size_t i = m_nPrimera;
  int vacias = 0;  // a round of entries without width draws nothing more
  // A round shorter than the area is repeated. In an area 100 wide, entries of 40 and 30 starting
  // at -10 are drawn at -10, 30 and 60, and the loop ends at 100.
  while (x < derecha && vacias < static_cast<int>(m_entradas.size())) {
    const Entrada& e = m_entradas[i];
    vacias = e.ancho > 0 ? 0 : vacias + 1;
    if (x + e.ancho > 0) DibujarEntrada(dc, e.texto, x, y);
    x += e.ancho;
    i = (i + 1) % m_entradas.size();
  }
}

// One entry: a marker colours the segment after it; a segment without one takes the colour of the
// last marker the entry began with.
void CMotorTicker::DibujarEntrada(CDC& dc, const CString& texto, int x, int y) {
  const std::string_view b = texto.View();
  const int n = static_cast<int>(b.size());
  const int derecha = m_area.Width();
  int i = 0;
  if (n >= 2 && static_cast<BYTE>(b[0]) == kMarca) {
    // Read as signed, an index byte from 128 up turns negative and fails the range test; the
    // colour carried so far then stays.
    const int indice = static_cast<signed char>(b[1]);
    if (indice >= 0 && indice < kEntradas) m_colorArrastrado = m_paleta[static_cast<std::size_t>(indice)];
    i = 2;
  }
  while (i < n && x < derecha) {
    int indice = -1;
    if (static_cast<BYTE>(b[static_cast<std::size_t>(i)]) == kMarca) {
      indice = i + 1 < n ? static_cast<signed char>(b[static_cast<std::size_t>(i + 1)]) : -1;
      i += 2;
      // Only a marker without an index byte, at the very end of the text, gets past n.
      if (i > n) break;
    }
    int fin = i;
    while (fin < n && static_cast<BYTE>(b[static_cast<std::size_t>(fin)]) != kMarca) ++fin;
    if (fin > i) {
      const CString segmento(std::string(b.substr(static_cast<std::size_t>(i), static_cast<std::size_t>(fin - i))));
      // The carried colour is a member, so an entry that begins without a marker goes on in the
      // colour of the one drawn before it.
      dc.SetTextColor(indice >= 0 && indice < kEntradas ? m_paleta[static_cast<std::size_t>(indice)] : m_colorArrastrado);
      dc.TextOut(x, y, segmento);
      x += Medir(segmento);
    }
    i = fin;
  }
}

// ---- changes from the GUI thread -----------------------------------------------------------------

void CMotorTicker::FijarEntrada(const CString& clave, const CString& texto) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = std::find_if(m_entradas.begin(), m_entradas.end(), [&](const Entrada& e) { return e.clave == clave; });
  if (it == m_entradas.end()) {
    m_entradas.push_back(Entrada{clave, CString(), 0});
    it = std::prev(m_entradas.end());
  } else if (it->texto == texto) {
    return;
  }
  it->texto = texto;
  int ancho = 0;
  for (const CString& segmento : Segmentos(texto)) ancho += Medir(segmento);
  it->ancho = ancho;
  ++m_nCambios;
}

void CMotorTicker::AnadirTexto(const CString& texto) {
  // The markers are removed only to find the key: a text that reads "ABC 12" without them goes
  // under "ABC" and is stored with its markers. Without a space the whole cleaned text is the key.
  const CString limpio = QuitarControles(texto);
  const int blanco = limpio.Find(' ');
  FijarEntrada(blanco >= 0 ? limpio.Left(blanco) : limpio, texto);
}

void CMotorTicker::CrearFuente(const LOGFONT& lf) {
  m_lf = lf;
  CFont nueva;
  nueva.CreateFontIndirect(&lf);
  // GDI does not delete a font while a DC holds it, so the new one is selected before the old one
  // goes. The handle then moves to m_fuente, since the local object would delete it on return.
  m_dcImagen.SelectObject(&nueva);
  m_fuente.DeleteObject();
  m_fuente.Attach(nueva.Detach());
  m_dcImagen.SelectObject(&m_fuente);
}

void CMotorTicker::CambiarFuente(const CString& cara, int puntos) {
  // A size past the bounds of a font is brought within them (it also sets the strip's height).
  puntos = std::clamp(puntos, 1, orv::kMaxFontTenths / 10);
  int alto = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTamanoFuente = puntos;
    m_strCara = cara;
    LOGFONT lf{};
    lf.lfHeight = -MulDiv(puntos, m_dcImagen.GetDeviceCaps(LOGPIXELSY), 72);
    lf.lfWeight = 700;
    std::strncpy(lf.lfFaceName, cara.GetString(), LF_FACESIZE - 1);
    CrearFuente(lf);
    MedirEntradas();
    // The strip is two pixels high for each point: 10 points give 20.
    alto = 2 * puntos;
  }
  // The strip is resized outside the lock: resizing may paint, and painting reads the engine.
  if (m_pVentana && ::IsWindow(m_pVentana->GetSafeHwnd()))
    m_pVentana->SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), alto,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMotorTicker::CambiarFuenteLog(const LOGFONT* pLf) {
  if (!pLf) return;
  int alto = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTamanoFuente = pLf->lfHeight;
    // The length is bounded because a face name that fills the array may have no terminating zero.
    m_strCara = CString(std::string(pLf->lfFaceName, strnlen(pLf->lfFaceName, LF_FACESIZE)));
    CrearFuente(*pLf);
    MedirEntradas();
    // The height may be negative, so -16 gives a strip of 32. The absolute value is taken as long
    // long, where even the lowest LONG fits.
    alto = 2 * static_cast<int>(std::min<long long>(std::llabs(pLf->lfHeight), orv::kMaxFontHeight));
  }
  if (m_pVentana && ::IsWindow(m_pVentana->GetSafeHwnd()))
    m_pVentana->SetWindowPos(nullptr, 0, 0, ::GetSystemMetrics(SM_CXSCREEN), alto,
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CMotorTicker::LeerFuenteLog(LOGFONT* pLf) const {
  if (!pLf) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  *pLf = m_lf;
}

void CMotorTicker::CambiarFondo(COLORREF color) {
  CRect area;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_paleta[kEntradaFondo] = color;
    m_brFondo.DeleteObject();
    m_brFondo.CreateSolidBrush(color);
    CRect r(0, 0, m_area.Width(), m_area.Height());
    m_dcImagen.FillRect(&r, &m_brFondo);
    area = m_area;
  }
  // The window is filled at once, also while the engine is switched off and Pintar would do
  // nothing. The text comes back with the next paint.
  if (m_pVentana && ::IsWindow(m_pVentana->GetSafeHwnd())) {
    CClientDC dc(m_pVentana);
    dc.FillSolidRect(kInicioTexto, area.top, area.Width(), area.Height(), color);
  }
}

void CMotorTicker::SetPaleta(int nIndice, COLORREF color) {
  if (nIndice < 0 || nIndice >= kEntradas) return;
  // The background also lives in the brush, so it needs CambiarFondo; that takes the lock itself
  // and must be called before it is held here.
  if (nIndice == kEntradaFondo) {
    CambiarFondo(color);
    return;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  m_paleta[static_cast<std::size_t>(nIndice)] = color;
}

COLORREF CMotorTicker::GetPaleta(int nIndice) const {
  if (nIndice < 0 || nIndice >= kEntradas) return 0;
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_paleta[static_cast<std::size_t>(nIndice)];
}

void CMotorTicker::NuevaImagen() {
  CBitmap nuevo;
  // An empty area still gets a bitmap of one pixel, so the DC has a valid image to draw on.
  nuevo.CreateBitmap(std::max(1, m_area.Width()), std::max(1, m_area.Height()), kPlanos, kBitsPixel, nullptr);
  m_dcImagen.SelectObject(&nuevo);
  m_bmpImagen.DeleteObject();
  m_bmpImagen.Attach(nuevo.Detach());
  m_dcImagen.SelectObject(&m_bmpImagen);
  CRect r(0, 0, m_area.Width(), m_area.Height());
  m_dcImagen.FillRect(&r, &m_brFondo);
}

void CMotorTicker::Preparar(const CRect& area) {
  CString cara;
  int puntos = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_area = CRect(0, area.top, area.Width(), area.bottom);
    m_nPosicion = 0;
    m_brFondo.DeleteObject();
    m_brFondo.CreateSolidBrush(m_paleta[kEntradaFondo]);
    m_hWnd = m_pVentana ? m_pVentana->GetSafeHwnd() : nullptr;
    NuevaImagen();
    cara = m_strCara;
    puntos = m_nTamanoFuente;
  }
  // Called after the lock is released, with copies of the font values, because CambiarFuente locks
  // too. It also gives the strip its height.
  CambiarFuente(cara, puntos);
}

void CMotorTicker::Recalcular() {
  CRect cliente;
  const bool hayVentana = m_pVentana && ::IsWindow(m_pVentana->GetSafeHwnd());
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (hayVentana) {
      m_pVentana->GetClientRect(&cliente);
      // A client width of 1024 leaves 934 for the text; a strip narrower than kInicioTexto gets 0,
      // not a negative width. Without a window the former area stays.
      m_area = CRect(0, cliente.top, std::max(0, cliente.Width() - kInicioTexto), cliente.bottom);
    }
    // The round starts again at the area's left edge: the strip is full at once.
    m_nPosicion = 0;
    m_nPrimera = 0;
    NuevaImagen();
  }
  if (hayVentana) {
    if (CSpinButtonCtrl* spin = m_pVentana->GetSpin(); spin && ::IsWindow(spin->GetSafeHwnd())) {
      spin->SetWindowPos(nullptr, 0, 0, kAnchoSpin, cliente.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
}

void CMotorTicker::Encender() {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The worker goes on looping while switched off, so the scrolling resumes from the position
  // where it stopped.
  m_bApagado = FALSE;
}

void CMotorTicker::Apagar() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bApagado = TRUE;
}

void CMotorTicker::SoltarVentana() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_bApagado = TRUE;
  // Unlike after Apagar, a later Encender reaches no window until Preparar takes a handle again.
  m_hWnd = nullptr;
}

// ---- reading -------------------------------------------------------------------------------------

int CMotorTicker::GetTamanoFuente() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nTamanoFuente;
}

CString CMotorTicker::GetCaraFuente() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_strCara;
}

void CMotorTicker::SetMedidor(Medidor medidor) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // An empty function brings back measuring through the image DC.
  m_medidor = std::move(medidor);
  MedirEntradas();
}

int CMotorTicker::GetPosicion() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nPosicion;
}

std::vector<CString> CMotorTicker::GetTextos() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<CString> r;
  // With entries A, B and C and m_nPrimera at 1 the result is B, C, A.
  for (std::size_t n = 0; n < m_entradas.size(); ++n) r.push_back(m_entradas[(m_nPrimera + n) % m_entradas.size()].texto);
  return r;
}

int CMotorTicker::GetNumeroEntradas() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<int>(m_entradas.size());
}

CString CMotorTicker::GetTexto(const CString& clave) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const Entrada& e : m_entradas)
    if (e.clave == clave) return e.texto;
  return CString();
}

BOOL CMotorTicker::IsActivo() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return !m_bApagado && !m_entradas.empty();
}

long CMotorTicker::GetCambios() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nCambios;
}

BOOL CMotorTicker::IsApagado() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_bApagado;
}

CRect CMotorTicker::GetArea() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_area;
}

int CMotorTicker::GetAnchoPrimera() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_entradas.empty() ? 0 : m_entradas[m_nPrimera].ancho;
}

void CMotorTicker::SetRecorder(orv::DrawRecorder* pRecorder) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dcImagen.SetRecorder(pRecorder);
}

void CMotorTicker::ConImagen(const std::function<void(CDC& dc)>& fn) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // fn must not call a method of the engine that locks, or it would wait for the mutex its own
  // thread holds.
  fn(m_dcImagen);
}
