/*
 * Sets up and tears down the chart engine, stacks its panes above one shared time axis, and turns
 * sizes, keys, wheel turns, scroll bar messages and caption buttons into movements of the view.
 * Handlers change m_Eje, directly or through Desplazar; ActualizarGrafico then marks the panes and
 * the axis as out of date and Invalidar asks the view for a paint, so a change of view is not
 * drawn on the spot. Recolocar has to follow a change of the client area, of the pane list or of a
 * pane's state, before the repaint. The creator factory and the catalog name reader are shared by
 * the engines of the process; the rest of the state belongs to one engine.
 */
#include "chartengine/admgrafico.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <utility>

#include "chartengine/admfuentesabstract.h"
#include "chartengine/creadorabstract.h"
#include "chartengine/ogmanagerbar.h"
#include "chartengine/toolstring.h"
#include "grid/qvscrollbar.h"
#include "ui/controls/controls.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "ui/gdi/wnddc.h"

IMPLEMENT_DYNAMIC(CAdministradorGrafico, CAdmGraficoAbstract)

CAdministradorGrafico::CAdministradorGrafico(CAdmFuentesAbstract* pAdmFuentes, CAdmCatalogo* pCatalogo,
                                             std::shared_ptr<CAdmSimbolos> pSimbolos,
                                             std::shared_ptr<CAdmMercados> pMercados, CAdmDataVendor* pVendors,
                                             CView* pView, IStorage* pConfig, int)
    : m_pAdmFuentes(pAdmFuentes),
      m_pCatalogo(pCatalogo),
      m_pSimbolos(std::move(pSimbolos)),
      m_pMercados(std::move(pMercados)),
      // Nobody swaps the vendor table: looked at, not owned.
      m_pVendors(pVendors, [](CAdmDataVendor*) {}),
      m_pView(pView),
      m_pConfig(pConfig) {
  m_pUndoPlantillas = std::make_unique<CGestorUndoPlantillas>(this);
  m_pEntornoEP = std::make_unique<CEntornoEP>(this);
  // New charts take the look the configuration keeps.
  SetEntorno(LeerEntornoPredeterminado(pConfig));
  // A new chart starts with the class-wide compression (the empty bars come with the look).
  m_nCompresion = m_nCompresionEV;
  m_nTipoCompresion = m_nTipoCompresionEV;
  // The chart starts with one pane, so index 0 is valid as soon as construction ends. Its real
  // size comes later, when OnSize sets the client area.
  CrearVentana();
}

// The order matters throughout: the raw pointers to objects are cleared first, then the panes
// forget their objects, then the objects themselves are destroyed, and the bitmaps are released
// last. m_Propios owns the objects.
CAdministradorGrafico::~CAdministradorGrafico() {
  // The creator may still look at the chart while it goes.
  m_pCreador.reset();
  // The objects go before the panes they point to.
  m_pSeleccionado = m_pCapturado = m_pDibujando = nullptr;
  // The bar may already show another chart, so it is detached only when it still points at this
  // engine. After ExitInstance the pointer is null and this does nothing.
  if (m_pOGManager != nullptr && m_pOGManager->GetMotor() == this) m_pOGManager->SetMotor(nullptr);
  for (auto& v : m_Ventanas) {
    v->SetCerrando(TRUE);
    v->GetObjetos().clear();
  }
  // Out of the engine's list before any goes, the newest first: what one does as it goes finds
  // the chart empty.
  m_Altas.clear();
  std::vector<std::unique_ptr<CObjetoGrafico>> propios = std::move(m_Propios);
  m_Propios.clear();
  while (!propios.empty()) propios.pop_back();
  // The sources of the chart's manager live on the chart's virtual space: a manager still hanging
  // below the chart closes before the chart goes (its own end then finds it closed).
  if (m_pAdmFuentes != nullptr && m_pAdmFuentes->GetObjetoEnlazado() == this) m_pAdmFuentes->Cerrar();
  // A bitmap still selected into a DC must not be deleted. Members are destroyed in reverse order
  // of declaration, so each bitmap would go before its DC; putting the earlier bitmap back first
  // frees ours.
  if (m_pBmpRatonAnterior != nullptr) m_dcRaton.SelectObject(m_pBmpRatonAnterior);
  if (m_pBmpEjeAnterior != nullptr) m_dcEje.SelectObject(m_pBmpEjeAnterior);
}

namespace {

std::mutex g_mutexCreador;
// The factory lives in a function's static, built on the first call, so a library that registers
// from its own static initialiser finds it ready. Hold g_mutexCreador while using the reference.
CAdministradorGrafico::FabricaCreador& FabricaRegistrada() {
  static CAdministradorGrafico::FabricaCreador fabrica;
  return fabrica;
}

}  // namespace

namespace {
// A plain function pointer can be swapped atomically, so the reader needs no mutex, unlike the
// factory, which is a std::function.
std::atomic<CAdministradorGrafico::LectorNombreItem> g_LectorNombreItem{nullptr};
}  // namespace

void CAdministradorGrafico::SetLectorNombreItem(LectorNombreItem fn) { g_LectorNombreItem.store(fn); }

// Tries the catalog name first and falls back to the base class's name when there is no reader, no
// catalog or no manager, when the source has no matching entry, or when the reader gives an empty
// name.
CString CAdministradorGrafico::GetNombreFuente(CFuenteDatos* pFuente) {
  if (pFuente == nullptr) return CString();
  tagENTRADA_FUENTE e;
  const LectorNombreItem leer = g_LectorNombreItem.load();
  // The entry found by id must hold this very source; otherwise the name of another calculation
  // could be shown. An IdCatalogo of 0 or less counts as no catalog item.
  if (leer != nullptr && m_pCatalogo != nullptr && m_pAdmFuentes != nullptr &&
      m_pAdmFuentes->CopiarEntrada(pFuente->GetIDFuente(), e) && e.Fuente == pFuente && e.IdCatalogo > 0) {
    const CString nombre = leer(m_pCatalogo, e.IdCatalogo);
    if (!nombre.IsEmpty()) return nombre;
  }
  return CAdmGraficoAbstract::GetNombreFuente(pFuente);
}

// Affects only engines that have not made their creator yet: GetCreadorFuentes keeps the one it
// already built.
void CAdministradorGrafico::SetFabricaCreador(FabricaCreador fabrica) {
  std::lock_guard<std::mutex> bloqueo(g_mutexCreador);
  FabricaRegistrada() = std::move(fabrica);
}

CCreadorAbstract* CAdministradorGrafico::GetCreadorFuentes() {
  if (!m_pCreador) {
    FabricaCreador fabrica;
    {
      // The factory is copied under the lock and called after it is released. Called inside, a
      // factory that came back to SetFabricaCreador would block on this non-recursive mutex.
      std::lock_guard<std::mutex> bloqueo(g_mutexCreador);
      fabrica = FabricaRegistrada();
    }
    // With no factory registered m_pCreador stays null, so a later call tries again, and a library
    // loaded afterwards is still picked up.
    if (fabrica) m_pCreador = fabrica(this);
  }
  return m_pCreador.get();
}

int CAdministradorGrafico::InitInstance() {
  // Without a window there is no client area to read; the layout then waits for the first OnSize.
  // The answer is 1 either way.
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
    CRect rc;
    m_pView->GetClientRect(&rc);
    OnSize(0, rc.Width(), rc.Height());
  }
  return 1;
}

int CAdministradorGrafico::ExitInstance() {
  m_bCerrando = true;
  // The bar outlives no chart: it is left empty.
  if (m_pOGManager != nullptr && m_pOGManager->GetSafeHwnd() != nullptr) m_pOGManager->SetObjetos({});
  if (m_pOGManager != nullptr && m_pOGManager->GetMotor() == this) m_pOGManager->SetMotor(nullptr);
  m_pOGManager = nullptr;
  return 1;
}

// The engine drops its hold on the earlier tables, which live on while others share them. The
// vendor table given here is held by its own shared pointer, unlike the constructor's, whose
// deleter does nothing.
void CAdministradorGrafico::SetBasesDatos(std::shared_ptr<CAdmSimbolos> simbolos,
                                          std::shared_ptr<CAdmMercados> mercados,
                                          std::shared_ptr<CAdmDataVendor> vendors) {
  m_pSimbolos = std::move(simbolos);
  m_pMercados = std::move(mercados);
  m_pVendors = std::move(vendors);
}

std::shared_ptr<CAdmSimbolos> CAdministradorGrafico::GetAdmSimbolos() { return m_pSimbolos; }

std::shared_ptr<CAdmMercados> CAdministradorGrafico::GetAdmMercados() { return m_pMercados; }

std::shared_ptr<CAdmDataVendor> CAdministradorGrafico::GetAdmDataVendor() { return m_pVendors; }

// ---- panes -----------------------------------------------------------------------------------------

int CAdministradorGrafico::CrearVentana(int nPosicion, double dPeso) {
  // The id comes from a counter that only goes up, so it does not follow the pane's position; the
  // function answers the position.
  auto v = std::make_unique<CVentanaGrafico>(this, m_nSiguienteIdVentana++);
  v->SetPeso(dPeso);
  const int n = GetNumeroVentanas();
  // A position out of range means the end: with two panes, both -1 and 5 become 2.
  if (nPosicion < 0 || nPosicion > n) nPosicion = n;
  m_Ventanas.insert(m_Ventanas.begin() + nPosicion, std::move(v));
  Recolocar();
  ActualizarOGManager();
  return nPosicion;
}

CVentanaGrafico* CAdministradorGrafico::GetVentana(int nIndice) const {
  return nIndice >= 0 && nIndice < static_cast<int>(m_Ventanas.size())
             ? m_Ventanas[static_cast<std::size_t>(nIndice)].get()
             : nullptr;
}

int CAdministradorGrafico::GetIndiceVentana(const CVentanaGrafico* p) const {
  for (int i = 0; i < static_cast<int>(m_Ventanas.size()); ++i)
    if (m_Ventanas[static_cast<std::size_t>(i)].get() == p) return i;
  return -1;
}

// The divider strips between panes belong to no pane, so a point on one gives -1.
int CAdministradorGrafico::VentanaEnPunto(CPoint pt) const {
  for (int i = 0; i < static_cast<int>(m_Ventanas.size()); ++i)
    if (m_Ventanas[static_cast<std::size_t>(i)]->GetArea().PtInRect(pt)) return i;
  return -1;
}

// The strip is cut at the top of the client area when the view is lower than the strip itself.
CRect CAdministradorGrafico::GetRectEje() const {
  return CRect(m_rcCliente.left, std::max(m_rcCliente.top, m_rcCliente.bottom - m_Eje.Px(kAltoEje)), m_rcCliente.right,
               m_rcCliente.bottom);
}

// Stacks the panes from the top: the dividers and the caption-only panes take their fixed heights
// first, and the others share what is left by weight. Reads the client area, pane states and
// weights, so all of them must be set before the call.
void CAdministradorGrafico::Recolocar() {
  const CRect eje = GetRectEje();
  const int n = static_cast<int>(m_Ventanas.size());
  if (n == 0) return;
  // A maximised pane takes the room of the others, which keep their caption line; minimised
  // panes keep only their caption line.
  const bool hayMaximizada = std::any_of(m_Ventanas.begin(), m_Ventanas.end(),
                                         [](const auto& v) { return v->GetEstado() == VENTANA_MAXIMIZADA; });
  auto soloCaption = [&](const CVentanaGrafico& v) {
    return v.GetEstado() == VENTANA_MINIMIZADA || (hayMaximizada && v.GetEstado() != VENTANA_MAXIMIZADA);
  };
  const int divisor = m_Eje.Px(kAltoDivisor), caption = m_Eje.Px(CVentanaGrafico::kAltoCaption);
  int alto = eje.top - m_rcCliente.top - (n - 1) * divisor;
  double pesos = 0.0;
  for (const auto& v : m_Ventanas) {
    if (soloCaption(*v))
      alto -= caption;
    else
      pesos += v->GetPeso();
  }
  // In a very low view the captions and dividers alone can exceed the room; the weighted panes
  // then get height 0, not a negative one.
  alto = std::max(0, alto);
  int y = m_rcCliente.top;
  double acumulado = 0.0;
  int repartido = 0;
  for (int i = 0; i < n; ++i) {
    CVentanaGrafico& v = *m_Ventanas[static_cast<std::size_t>(i)];
    int h;
    if (soloCaption(v)) {
      h = caption;
    } else {
      acumulado += v.GetPeso();
      // Rounds the running total, not each height, so the heights add up to exactly alto. With 100
      // pixels and three equal weights the limits are 33, 67 and 100, giving heights of 33, 34 and
      // 33. If the weights add up to 0, the first such pane takes everything.
      const int hasta = pesos > 0 ? static_cast<int>(std::lround(alto * acumulado / pesos)) : alto;
      h = hasta - repartido;
      repartido = hasta;
    }
    const CRect anterior = v.GetArea();
    v.SetArea(CRect(m_rcCliente.left, y, m_rcCliente.right, y + h));
    // A pane that kept its rectangle keeps its image too; only moved or resized panes need drawing
    // again.
    if (anterior != v.GetArea()) v.SetSucia();
    y += h + divisor;
  }
  // The axis ends where the price-scale strip begins, so bars are not placed under the price
  // labels.
  m_Eje.SetArea(m_rcCliente.left,
                std::max(m_rcCliente.left, m_rcCliente.right - m_Eje.Px(CVentanaGrafico::kAnchoEscala)));
  m_bEjeSucio = TRUE;
}

void CAdministradorGrafico::SincronizarEje() {
  // Has to be read before the total changes: new bars move the last possible first bar, and a view
  // at the end would no longer look as if it were there.
  const bool alFinal = m_Eje.GetPrimeraBarra() >= m_Eje.GetPrimeraMaxima();
  m_Eje.SetTotalBarras(m_EV.GetTotalBarrasEV());
  // A first bar saved before the bars existed is applied once, when there are positions to show,
  // and takes priority over following the newest bars. Setting it to -1 lets later calls behave
  // normally.
  if (m_lPrimeraGuardada >= 0 && m_EV.GetTotalBarrasEV() > 0) {
    m_Eje.SetPrimeraBarra(m_lPrimeraGuardada);
    m_lPrimeraGuardada = -1;
  } else if (alFinal) {
    m_Eje.MostrarUltimas();
  }
  ActualizarGrafico();
}

// ---- the view ----------------------------------------------------------------------------------------

void CAdministradorGrafico::SetNumBarrasVisibles(long n) {
  // Stores the view as it was, so OnZoomMenosEV can return to it; each Up or Down key therefore
  // adds one step.
  m_Zooms.push_back({m_Eje.GetPrimeraBarra(), m_Eje.GetAnchoBarra()});
  m_Eje.SetNumBarrasVisibles(n);
  ActualizarGrafico();
}

void CAdministradorGrafico::Zoom(CRect* pRect, long lBarra1, long lBarra2) { ZoomBarras(pRect, lBarra1, lBarra2); }

BOOL CAdministradorGrafico::ZoomBarras(const CRect* pRect, long lPrimera, long lUltima) {
  // A rectangle replaces the bar numbers given. Taking the smaller and larger x lets the user drag
  // in either direction.
  if (pRect != nullptr) {
    lPrimera = m_Eje.BarraDeX(std::min(pRect->left, pRect->right));
    lUltima = m_Eje.BarraDeX(std::max(pRect->left, pRect->right));
  }
  // Copied before the axis changes, but stacked only if the zoom worked, so a refused one leaves
  // no empty step to go back through.
  const tagZOOM antes{m_Eje.GetPrimeraBarra(), m_Eje.GetAnchoBarra()};
  if (!m_Eje.Zoom(lPrimera, lUltima)) return FALSE;
  m_Zooms.push_back(antes);
  ActualizarGrafico();
  return TRUE;
}

// Takes the newest stored view off the stack, so repeated calls walk back through the zooms in
// reverse order until none is left.
BOOL CAdministradorGrafico::OnZoomMenosEV() {
  if (m_Zooms.empty()) return FALSE;
  const tagZOOM z = m_Zooms.back();
  m_Zooms.pop_back();
  m_Eje.SetAnchoBarra(z.ancho);
  m_Eje.SetPrimeraBarra(z.primera);
  ActualizarGrafico();
  return TRUE;
}

void CAdministradorGrafico::MostrarUltimas() {
  m_Eje.MostrarUltimas();
  ActualizarGrafico();
}

void CAdministradorGrafico::SetMostrarCruz(BOOL b) {
  m_bCruz = b;
  // The panes are not marked out of date: the crosshair lies over their images, which stay valid.
  Invalidar();
}

void CAdministradorGrafico::SetPuntoCruz(CPoint pt) {
  m_ptCruz = pt;
  // Drawn straight over the window's picture: nothing of the chart is painted again.
  if (m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr) {
    CClientDC dc(m_pView);
    DibujarCruz(&dc);
  }
}

// Adds the rectangle (null: the whole client area) to m_rcInvalido even when the view is not asked
// to paint, so nothing is lost while painting is held back.
void CAdministradorGrafico::Invalidar(const CRect* pRect) {
  const CRect r = pRect != nullptr ? *pRect : m_rcCliente;
  if (m_rcInvalido.IsRectEmpty())
    m_rcInvalido = r;
  else
    m_rcInvalido.UnionRect(&m_rcInvalido, &r);
  // While a change made of many goes on, the view is asked once at its end (OnNeedRepintar).
  if (m_nRepintar1Vez == 0 && m_pView != nullptr && m_pView->GetSafeHwnd() != nullptr)
    m_pView->InvalidateRect(&r, FALSE);
}

// Only marks and asks. The scroll bar is brought in step here as well, so callers that move the
// axis need not do it themselves.
void CAdministradorGrafico::ActualizarGrafico() {
  for (auto& v : m_Ventanas) v->SetSucia();
  m_bEjeSucio = TRUE;
  VerificarInfoBarrasScroll(3);
  Invalidar();
}

void CAdministradorGrafico::SetBarrasScroll(CQV_ScrollBar* pVertical, CQV_ScrollBar* pHorizontal) {
  m_pScrollV = pVertical;
  m_pScrollH = pHorizontal;
  VerificarInfoBarrasScroll(3);
  VerificarBarraVertical();
}

void CAdministradorGrafico::VerificarInfoBarrasScroll(int) {
  if (m_pScrollH == nullptr || m_pScrollH->GetSafeHwnd() == nullptr) return;
  // With 100 bars, 3 empty ones and a last first-bar of 53, the range is 0 to 102 and the page 50,
  // so the thumb stops at 102 - 50 + 1 = 53.
  const long posiciones = m_Eje.GetTotalBarras() + m_Eje.GetBarrasExtras();
  m_pScrollH->SetScrollRange(0, static_cast<int>(std::max(0L, posiciones - 1)), FALSE);
  // The page is the bars that fit at the end: the thumb's last position is the view's last one.
  m_pScrollH->SetPageSize(static_cast<int>(std::max(1L, posiciones - m_Eje.GetPrimeraMaxima())), FALSE);
  // Setting the position during a drag would pull the thumb away from the pointer; SB_ENDSCROLL
  // brings it in step afterwards.
  if (!m_pScrollH->IsTracking()) m_pScrollH->SetScrollPos(static_cast<int>(m_Eje.GetPrimeraBarra()), TRUE);
}

// ---- events -----------------------------------------------------------------------------------------

void CAdministradorGrafico::OnSize(UINT, int cx, int cy) {
  m_rcCliente = CRect(0, 0, std::max(0, cx), std::max(0, cy));
  // Read before Recolocar, which changes the axis width and with it the last possible first bar. A
  // view at the newest bars then stays there after the resize.
  const bool alFinal = m_Eje.GetPrimeraBarra() >= m_Eje.GetPrimeraMaxima();
  Recolocar();
  if (alFinal) m_Eje.MostrarUltimas();
  ActualizarGrafico();
}

void CAdministradorGrafico::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) {
  // A page is one bar less than the view holds, so one bar stays visible as a reference: 50 bars
  // in view move by 49. It is at least 1, so a very narrow view still moves.
  const long pagina = std::max(1L, m_Eje.GetNumBarrasVisibles() - 1);
  switch (nSBCode) {
    case SB_LINEUP:  // SB_LINELEFT
      Desplazar(-1);
      break;
    case SB_LINEDOWN:  // SB_LINERIGHT
      Desplazar(1);
      break;
    case SB_PAGEUP:  // SB_PAGELEFT
      Desplazar(-pagina);
      break;
    case SB_PAGEDOWN:  // SB_PAGERIGHT
      Desplazar(pagina);
      break;
    case SB_TOP:  // SB_LEFT
      Desplazar(-m_Eje.GetPrimeraBarra());
      break;
    case SB_BOTTOM:  // SB_RIGHT
      Desplazar(m_Eje.GetPrimeraMaxima() - m_Eje.GetPrimeraBarra());
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message carries 16 bits of the position; the bar itself holds all of it.
      const bool barra = m_pScrollH != nullptr && m_pScrollH->GetSafeHwnd() != nullptr && m_pScrollH->IsTracking();
      const long destino = barra ? m_pScrollH->GetTrackPos() : static_cast<long>(nPos);
      // Desplazar takes a distance, so an absolute target is turned into the difference from the
      // first bar in view.
      Desplazar(destino - m_Eje.GetPrimeraBarra());
      break;
    }
    case SB_ENDSCROLL:
      // The drag is over: the thumb, left alone while it was dragged, takes the view's place.
      VerificarInfoBarrasScroll(3);
      break;
    default: break;
  }
}

// The selected object sees the key first, through a copy it may set to 0 to consume it. If it
// leaves the key alone, the switch works on the original nChar.
void CAdministradorGrafico::OnKeyDown(UINT nChar, UINT, UINT) {
  if (m_pSeleccionado != nullptr) {
    UINT tecla = nChar;
    if (m_pSeleccionado->OnKeyDown(&tecla, 0) != 0 || tecla == 0) return;
  }
  const long pagina = std::max(1L, m_Eje.GetNumBarrasVisibles() - 1);
  switch (nChar) {
    case VK_LEFT: Desplazar(-1); break;
    case VK_RIGHT: Desplazar(1); break;
    case VK_PRIOR: Desplazar(-pagina); break;
    case VK_NEXT: Desplazar(pagina); break;
    case VK_HOME: Desplazar(-m_Eje.GetPrimeraBarra()); break;
    case VK_END: Desplazar(m_Eje.GetPrimeraMaxima() - m_Eje.GetPrimeraBarra()); break;
    // Up shows a fifth fewer bars and Down about a quarter more: 50 becomes 40, and 40 becomes 51.
    // The added 1 is needed in integer arithmetic, since 1 * 5 / 4 is still 1 and the view would
    // never widen again.
    case VK_UP: SetNumBarrasVisibles(std::max(1L, m_Eje.GetNumBarrasVisibles() * 4 / 5)); break;
    case VK_DOWN: SetNumBarrasVisibles(m_Eje.GetNumBarrasVisibles() * 5 / 4 + 1); break;
    case VK_DELETE:
      // Nothing of an embedded chart selected: the embedded chart itself goes.
      if (m_bModoOG && m_pSeleccionado == nullptr)
        PedirCierreObjetoGrafico();
      else
        BorrarObjetoSeleccionado();
      break;
    // Escape ends a drawing: the object being placed goes and the pointer comes back.
    case VK_ESCAPE: SetHerrDibActiva(0, m_nCursorHerramienta); break;
    default: break;
  }
}

void CAdministradorGrafico::OnKeyUp(UINT nChar, UINT, UINT) {
  UINT tecla = nChar;
  if (m_pSeleccionado != nullptr) m_pSeleccionado->OnKeyUp(&tecla, 0);
}

void CAdministradorGrafico::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pSeleccionado != nullptr) m_pSeleccionado->OnChar(nChar, nRepCnt, nFlags, 0);
}

BOOL CAdministradorGrafico::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // One wheel notch is 120. Fine-grained wheels send less, which still counts as one step in its
  // direction: 240 gives 2, 60 gives 1 and -30 gives -1.
  const int pasos = zDelta / 120 != 0 ? zDelta / 120 : (zDelta > 0 ? 1 : -1);
  if (nFlags & MK_CONTROL) {
    // Zoom at the pointer: the bar under it stays under it.
    const long barra = m_Eje.BarraDeX(pt.x);
    // Each step multiplies the bar width by 1.25 or divides it by that: a width of 8 becomes 10
    // one way and 6.4 the other.
    const double ancho = m_Eje.GetAnchoBarra() * std::pow(1.25, pasos);
    m_Eje.SetAnchoBarra(ancho);
    const long nueva = m_Eje.BarraDeX(pt.x);
    // If bar 100 was under the pointer and bar 96 is there after the change of width, the first
    // bar moves on by 4, which brings bar 100 back.
    m_Eje.SetPrimeraBarra(m_Eje.GetPrimeraBarra() + (barra - nueva));
    ActualizarGrafico();
    return TRUE;
  }
  // A tenth of the visible bars per step, at least one. A positive turn goes back to older bars:
  // with 50 in view, one notch moves by -5.
  Desplazar(-pasos * std::max(1L, m_Eje.GetNumBarrasVisibles() / 10));
  return TRUE;
}

int CAdministradorGrafico::DivisorEnPunto(CPoint pt) const {
  // Index i names the divider above pane i. The first pane has none, so the loop starts at 1 and 0
  // is not a possible answer.
  for (int i = 1; i < static_cast<int>(m_Ventanas.size()); ++i) {
    const CRect& r = m_Ventanas[static_cast<std::size_t>(i)]->GetArea();
    if (pt.y >= r.top - kAltoDivisor && pt.y < r.top && pt.x >= r.left && pt.x < r.right) return i;
  }
  return -1;
}

// Cases that change the panes leave through break to be laid out and repainted below; the paging
// buttons return at once, since Desplazar moves the view without changing the layout.
void CAdministradorGrafico::PulsarBoton(int nVentana, int nBoton) {
  CVentanaGrafico* v = GetVentana(nVentana);
  if (v == nullptr) return;
  const long pagina = std::max(1L, m_Eje.GetNumBarrasVisibles() - 1);
  switch (nBoton) {
    // Closing may destroy the pane, so v must not be used after this call.
    case BOTON_CERRAR: CerrarVentana(nVentana); break;
    case BOTON_MINIMIZAR: v->SetEstado(VENTANA_MINIMIZADA); break;
    case BOTON_MAXIMIZAR:
      // Every pane goes back to normal first, so at most one is maximised. Minimised panes lose
      // that state too, and come back at full height when the maximised one is restored.
      for (auto& o : m_Ventanas) o->SetEstado(VENTANA_NORMAL);
      v->SetEstado(VENTANA_MAXIMIZADA);
      break;
    case BOTON_RESTAURAR: v->SetEstado(VENTANA_NORMAL); break;
    case BOTON_PAGINA_ADELANTE: Desplazar(pagina); return;
    case BOTON_PAGINA_ATRAS: Desplazar(-pagina); return;
    default: return;
  }
  Recolocar();
  ActualizarGrafico();
}
