/*
 * Keeps a grid window, its tracker and the panel's stored rectangle in step inside a chart pane.
 * ColocarGrid moves tracker and window together; RectDesdeTracker carries the result back into
 * m_rectPanel, which is relative to the pane and so survives the pane moving. Maximizar and
 * Restaurar switch between the pane's rectangle and the stored one, and m_bMaximizada decides
 * which of them later resizes and scrolls use. Mouse events arrive in chart coordinates and are
 * converted and forwarded to the grid's sub-windows. PrepararVentanaGrid needs the grid's window
 * to exist already.
 */
#include "figures2/panelgrid.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "grid/gridkit.h"
#include "grid/qvscrollbar.h"
#include "grid/ugctrl.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/docview/view.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <climits>

IMPLEMENT_DYNAMIC(COGPanelGrid, CObjetoGrafico)

namespace {

CRect Normalizado(CRect r) {
  r.NormalizeRect();
  return r;
}

// The eight handles: the corners and the middles of the edges, each moving its edges.
constexpr AFX_SELECCIONINFO kHandles[8] = {
    {0, 0, 1, 5, 1, 1}, {1, 0, 2, 4, 1, 1}, {2, 0, 2, 6, 1, 1},  {0, 2, 1, 9, 1, 1},
    {1, 2, 2, 8, 1, 1}, {2, 2, 2, 10, 1, 1}, {0, 1, 2, 1, 1, 1}, {2, 1, 2, 2, 1, 1},
};

}  // namespace

COGPanelGrid::COGPanelGrid(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                           int bTamanoUsuario, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                           CControlEscalaAbstract* pEscala)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, 0), m_bTamanoUsuario(bTamanoUsuario) {
  // The rectangle comes in chart-window coordinates; the panel keeps it from its pane's origin.
  m_rectPanel = Normalizado(pRect != nullptr ? *pRect : CRect());
  if (pVentana != nullptr) {
    const CPoint origen = pVentana->GetOrigenVentana();
    // With the pane's origin at (100, 40), a rectangle starting at (110, 50) is kept as starting
    // at (10, 10).
    m_rectPanel.OffsetRect(-origen.x, -origen.y);
  }
  // The base version is named on purpose: this class's override uses m_pTrackerPanel, which is
  // still null here.
  CObjetoGrafico::SetSeleccionado(1);
  if (bTamanoUsuario != 0) SetDibujando(TRUE);
  CArray<AFX_SELECCIONINFO> handles;
  for (const AFX_SELECCIONINFO& h : kHandles) handles.Add(h);
  m_pTrackerPanel = new CTrackerBasico(&handles, 2, 2);
  m_pTrackerPanel->SetTipoObject(TRACKER_PANEL_RECTANGULAR);
  // The tracker works in chart-window coordinates, so it gets the original rectangle and not the
  // shifted m_rectPanel.
  CRect rect = Normalizado(pRect != nullptr ? *pRect : CRect());
  m_pTrackerPanel->SetRectTracker(&rect);
  // Drawn by the user: the first drag pulls the rectangle out from the press.
  m_pTrackerPanel->SetCambiandoTamano(bTamanoUsuario, BORDE_IZQUIERDO | BORDE_SUPERIOR);
  m_pTrackerPanel->SetPunteroOwner(this);
  // From here the base owns the tracker; m_pTrackerPanel is a plain pointer to it and must not be
  // deleted.
  SetTracker(m_pTrackerPanel);
}

COGPanelGrid::~COGPanelGrid() = default;

void COGPanelGrid::PrepararVentanaGrid() {
  CQV_Grid* grid = GetGridPanel();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  // The grid draws through the chart's device context.
  const LPARAM ventana = m_pVentana != nullptr ? static_cast<LPARAM>(m_pVentana->GetHandle()) : 0;
  // The manager travels as a void pointer and GetDCCallBack casts it back to CAdmGraficoAbstract,
  // so exactly that pointer type must be passed here.
  grid->SetParamCallBack(static_cast<void*>(m_pAdmGrafico), ventana, ventana);
  grid->SetCallBackDC(1, &COGPanelGrid::GetDCCallBack, &COGPanelGrid::ReleaseDCCallBack);
  // An empty window region: the grid never shows by itself, the panel paints it.
  CRect rc;
  grid->GetClientRect(&rc);
  CRgn rect;
  rect.CreateRectRgnIndirect(&rc);
  m_pRegion = std::make_unique<CRgn>();
  m_pRegion->CreateEmptyRgn();
  // A region combined with itself by XOR has no points left, whatever the size of the client
  // rectangle.
  m_pRegion->CombineRgn(&rect, &rect, RGN_XOR);
  // The window gets a copy because SetWindowRgn takes over the handle: Detach keeps the local
  // object from deleting it, and m_pRegion stays the panel's own.
  CRgn copia;
  copia.CreateEmptyRgn();
  copia.CopyRgn(m_pRegion.get());
  // The window takes the handle it is given.
  grid->SetWindowRgn(static_cast<HRGN>(copia.Detach()), FALSE);
  RegionMarco();
}

CWnd* COGPanelGrid::GetVentanaGrafico() const {
  CView* vista = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetVista() : nullptr;
  return vista != nullptr && vista->GetSafeHwnd() != nullptr ? vista : nullptr;
}

// The XOR of the two rectangles leaves just the ring between them. A grid of 100 x 50 gives an
// outer rectangle of 104 x 54 and a minimum tracker size of 105 x 55.
void COGPanelGrid::RegionMarco() {
  CRect grid;
  GetRect(&grid);
  CRect fuera = grid;
  fuera.InflateRect(2, 2);
  CRgn exterior, interior, marco;
  exterior.CreateRectRgnIndirect(&fuera);
  interior.CreateRectRgnIndirect(&grid);
  marco.CreateEmptyRgn();
  marco.CombineRgn(&exterior, &interior, RGN_XOR);
  m_pTrackerPanel->SetRegion(&marco);
  m_pTrackerPanel->SetTamMin(CSize(grid.Width() + 5, grid.Height() + 5));
}

void COGPanelGrid::RegionEsquina() {
  CQV_Grid* lista = GetGridPanel();
  if (lista == nullptr) return;
  const CRect esquina = RectEnGrafico(lista->m_CUGCnrBtn);
  if (esquina.IsRectEmpty()) return;
  // For a corner button spanning 0 to 40 across and 0 to 20 down, with column 0 being 60 wide, the
  // strip runs from 30 to 90 across and from 2 to 18 down.
  const CRect franja(esquina.left + 30, esquina.top + 2, esquina.right + lista->GetColWidth(0) - 10, esquina.bottom - 2);
  CRgn region;
  region.CreateRectRgnIndirect(&franja);
  m_pTrackerPanel->SetRegion(&region);
  m_pTrackerPanel->SetTamMin(CSize(esquina.Width() + 5, esquina.Height() + 5));
}

void COGPanelGrid::RectDesdeTracker() {
  // Maximised, the tracker holds the pane's rectangle; storing it would lose the one Restaurar
  // needs.
  if (m_bMaximizada) return;
  CRect r;
  m_pTrackerPanel->GetRectTracker(&r);
  r.NormalizeRect();
  if (m_pVentana != nullptr) {
    const CPoint origen = m_pVentana->GetOrigenVentana();
    r.OffsetRect(-origen.x, -origen.y);
  }
  m_rectPanel = r;
}

CDC* COGPanelGrid::GetDCCallBack(void* pParam, LPARAM, LPARAM) {
  auto* adm = static_cast<CAdmGraficoAbstract*>(pParam);
  return adm != nullptr ? adm->GetDCCallBack() : nullptr;
}

void COGPanelGrid::ReleaseDCCallBack(CDC* pDC, void* pParam, LPARAM, LPARAM) {
  if (auto* adm = static_cast<CAdmGraficoAbstract*>(pParam)) adm->ReleaseDCCallBack(pDC);
}

CRect COGPanelGrid::RectMaximizado(int nArriba) const {
  CRect r;
  if (m_pVentana == nullptr) return r;
  m_pVentana->GetRectVentana(&r);
  CRect segundo;
  m_pVentana->GetRectSegundo(&segundo);
  // INT_MIN stands for "no top given", so zero and negative tops are taken as real positions.
  r.top = nArriba == INT_MIN ? segundo.top : nArriba;
  return r;
}

CRect COGPanelGrid::RectRestaurado() const {
  CRect r = m_rectPanel;
  if (m_pVentana != nullptr) {
    const CPoint origen = m_pVentana->GetOrigenVentana();
    r.OffsetRect(origen.x, origen.y);
  }
  return r;
}

// The tracker is moved even when the grid has no window yet, so its rectangle can be relied on
// before the grid is made.
void COGPanelGrid::ColocarGrid(const CRect& rc, BOOL bRepintar) {
  CRect r = rc;
  m_pTrackerPanel->SetRectTracker(&r);
  CQV_Grid* lista = GetGridPanel();
  if (lista != nullptr && lista->GetSafeHwnd() != nullptr) lista->MoveWindow(&rc, bRepintar);
}

void COGPanelGrid::EstiloPanel(BOOL bRestaurado) {
  if (m_pVentana == nullptr) return;
  const DWORD estilo = m_pVentana->GetEstiloVentana();
  m_pVentana->SetEstiloVentana(bRestaurado ? (estilo | 1u) : (estilo & ~1u));
  m_pVentana->RefrescarDisposicion(DISPOSICION_PANEL, 0, this);
}

void COGPanelGrid::Maximizar() {
  EstiloPanel(FALSE);
  // Taken after EstiloPanel, so that it comes from the pane as laid out with bit 0 cleared.
  const CRect destino = RectMaximizado(INT_MIN);
  // Must come before ColocarGrid, since GetRect reads the grid window's current position.
  GetRect(&m_rectAntesMaximizar);
  ColocarGrid(destino, TRUE);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  m_bMaximizada = 1;
  // A maximised panel shows no handles, even while it stays selected.
  m_pTrackerPanel->SetSeleccionar(0, 0, nullptr);
}

void COGPanelGrid::Restaurar() {
  CRect destino = RectRestaurado();
  if (m_pVentana != nullptr) {
    CRect ventana;
    m_pVentana->GetRectVentana(&ventana);
    // In a pane from (0, 0) to (400, 300), a panel reaching to x = 550 does not fit and is placed
    // from (20, 20) to (380, 280). Only the placement changes here; m_rectPanel keeps its value.
    if (destino.bottom > ventana.bottom || destino.right > ventana.right || destino.Height() > ventana.Height() ||
        destino.Width() > ventana.Width()) {
      destino = ventana;
      destino.DeflateRect(orv::panelgrid::kMargenRestaurado, orv::panelgrid::kMargenRestaurado);
    }
  }
  ColocarGrid(destino, TRUE);
  EstiloPanel(TRUE);
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
  m_bMaximizada = 0;
  m_pTrackerPanel->SetSeleccionar(GetSeleccionado(), 0, nullptr);
}

void COGPanelGrid::OnSize(UINT, CRect& rect) {
  ColocarGrid(m_bMaximizada ? RectMaximizado(rect.top) : RectRestaurado(), FALSE);
}

void COGPanelGrid::OnVScroll() {
  if (m_bMaximizada) {
    CRect ventana;
    if (m_pVentana != nullptr) m_pVentana->GetRectVentana(&ventana);
    // The top passed is the pane's own, so here a maximised grid covers the whole window
    // rectangle, caption line included.
    ColocarGrid(RectMaximizado(ventana.top), FALSE);
  } else {
    ColocarGrid(RectRestaurado(), TRUE);
  }
}

CRect COGPanelGrid::RectEnGrafico(CWnd* pVentana) const {
  CWnd* grafico = GetVentanaGrafico();
  CRect r;
  // The empty rectangle returned here contains no point, so EnviarSiDentro skips a sub-window
  // without a chart window unless bSiempre is set.
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr || grafico == nullptr) return r;
  pVentana->GetWindowRect(&r);
  grafico->ScreenToClient(&r);
  return r;
}

// The real window position wins; the computed rectangles serve only while the grid or the chart
// has no window.
void COGPanelGrid::GetRect(CRect* pRect) {
  if (pRect == nullptr) return;
  CQV_Grid* lista = GetGridPanel();
  *pRect = lista != nullptr && lista->GetSafeHwnd() != nullptr && GetVentanaGrafico() != nullptr ? RectEnGrafico(lista)
           : m_bMaximizada                                                                       ? RectMaximizado(INT_MIN)
                                                                                                 : RectRestaurado();
}

BOOL COGPanelGrid::PtEnGrid(CPoint point) {
  CRect r;
  GetRect(&r);
  return r.PtInRect(point);
}

int COGPanelGrid::PtInObject(CPoint point) {
  if (PtEnGrid(point)) return 1;
  // Selected, its handles and its frame belong to it too.
  return m_pTrackerPanel->GetSeleccionado() && m_pTrackerPanel->EstaPuntoSobreTracker(point) != TRACKER_FUERA ? 1 : 0;
}

void COGPanelGrid::Enviar(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point) const {
  CWnd* grafico = GetVentanaGrafico();
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr || grafico == nullptr) return;
  // Goes through screen coordinates. With the chart's client origin at screen (100, 100) and the
  // sub-window's at (130, 150), the point (50, 80) becomes (150, 180) and then (20, 30).
  CPoint p = point;
  grafico->ClientToScreen(&p);
  pVentana->ScreenToClient(&p);
  // A point left of or above the sub-window is negative; the WORD cast keeps its low 16 bits (-5
  // becomes 0xFFFB), which the receiver must read as signed.
  const LPARAM lParam = MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y));
  if (m_bPostarMensajes)
    pVentana->PostMessage(nMensaje, nFlags, lParam);
  else
    pVentana->SendMessage(nMensaje, nFlags, lParam);
}

BOOL COGPanelGrid::EnviarSiDentro(CWnd* pVentana, UINT nMensaje, UINT nFlags, CPoint point, BOOL bSiempre) const {
  if (pVentana == nullptr || pVentana->GetSafeHwnd() == nullptr) return FALSE;
  if (!bSiempre && !RectEnGrafico(pVentana).PtInRect(point)) return FALSE;
  Enviar(pVentana, nMensaje, nFlags, point);
  return TRUE;
}

BOOL COGPanelGrid::EnviarAlGrid(CQV_Grid* pGrid, UINT nMensaje, UINT nFlags, CPoint point, BOOL bBarras) const {
  // The scroll bars must stay last: without bBarras the loop stops after the first four entries.
  // pGrid is used unchecked, so it must not be null.
  CWnd* hijos[] = {pGrid->m_CUGGrid, pGrid->m_CUGTopHdg, pGrid->m_CUGSideHdg, pGrid->m_CUGCnrBtn, pGrid->m_CUGHScroll, pGrid->m_CUGVScroll};
  BOOL enviado = FALSE;
  for (int i = 0; i < (bBarras ? 6 : 4); ++i) enviado |= EnviarSiDentro(hijos[i], nMensaje, nFlags, point);
  return enviado;
}

int COGPanelGrid::PulsarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // The limits are set again at each press, so they follow the pane's present rectangle.
  if (m_pVentana != nullptr) {
    CRect limites;
    m_pVentana->GetRectVentana(&limites);
    m_pTrackerPanel->ActivaLimites(&limites);
  }
  const int resultado = GetSeleccionado() ? m_pTrackerPanel->OnLButtonDown(nFlags, point, pDC, lParam) : 0;
  // Move measures its distance from this point, so a press the tracker refused must not replace
  // it.
  if (resultado != 0) m_ptPulsacion = point;
  return resultado;
}

int COGPanelGrid::SoltarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  const int resultado = m_pTrackerPanel->OnLButtonUp(nFlags, point, pDC, lParam);
  if (m_bArrastrado) {
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
    m_bArrastrado = 0;
  }
  CRect r;
  m_pTrackerPanel->GetRectTracker(&r);
  // The window moves before RegionEsquina runs, because the strip is worked out from the corner
  // button's position on screen. m_rectPanel is not touched here; RectDesdeTracker is the step
  // that updates it.
  ColocarGrid(Normalizado(r), FALSE);
  RegionEsquina();
  return resultado;
}

int COGPanelGrid::OnSetCursor(CWnd*, UINT, UINT, CPoint point, LPARAM) { return m_pTrackerPanel->SetCursor(point, 0); }

BOOL COGPanelGrid::GetArrastrando() { return m_pTrackerPanel->Moviendo(); }

void COGPanelGrid::SetSeleccionado(int bSeleccionado) {
  CObjetoGrafico::SetSeleccionado(bSeleccionado);
  m_pTrackerPanel->SetSeleccionar(bSeleccionado && !m_bMaximizada, 0, nullptr);
}

void COGPanelGrid::Move(CPoint p) {
  CRect r;
  m_pTrackerPanel->GetRectTracker(&r);
  // A press at (50, 50) and p at (70, 45) shift the rectangle by 20 right and 5 up.
  r.OffsetRect(p.x - m_ptPulsacion.x, p.y - m_ptPulsacion.y);
  ColocarGrid(r, TRUE);
  RectDesdeTracker();
}

void COGPanelGrid::SaveStatus() { m_pTrackerPanel->GetRectTracker(&m_rectGuardado); }

void COGPanelGrid::RestoreStatus() {
  // An empty rectangle means nothing is saved; it is emptied again below, so a second call does
  // nothing.
  if (m_rectGuardado.IsRectEmpty()) return;
  ColocarGrid(m_rectGuardado, TRUE);
  m_rectGuardado.SetRectEmpty();
}
