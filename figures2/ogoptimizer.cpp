/*
 * Hosts a COptimizer and its results grid inside a chart pane. InitInstance settles which trading
 * system to optimise, and CrearOpt builds the optimizer, creates the grid, reads saved results and
 * starts the run. A chart being restored can build the optimizer without a system;
 * OnSetFuentePadreByID supplies one later and resumes the run. Painting, geometry, mouse and
 * update code takes the optimizer's mutex, so each handler first checks that the optimizer exists.
 * OnMessageGDI receives the optimizer's update blocks and the grid's requests. The results' name
 * travels in the command string, while the rows go to a file or the chart document.
 */
#include "figures2/ogoptimizer.h"

#include "base/archive.h"
#include "base/msgbox.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "figures2/oglista.h"
#include "figures2/recursosfigures2.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "grid/qvscrollbar.h"
#include "systemsengine/dialogorangos.h"
#include "systemsengine/dialogoseleccionsistemas.h"
#include "systemsengine/optimizador.h"
#include "systemsengine/sistema.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <climits>
#include <vector>

IMPLEMENT_DYNAMIC(COGOptimizer, COGPanelGrid)

namespace {

// ReverseFind gives -1 when the character is absent, so one separator of either kind is enough:
// "a/b" gives max(1, -1) = 1 and counts as a path, while "run1" gives -1 and does not. An empty
// name has no folder either.
bool TieneCarpeta(const CString& nombre) { return std::max(nombre.ReverseFind('/'), nombre.ReverseFind('\\')) >= 0; }

// The chart's trading systems whose exclusion flag is clear.
std::vector<tagFUENTE_DATOS> SistemasElegibles(CAdmGraficoAbstract* adm) {
  std::vector<tagFUENTE_DATOS> r;
  CAdmFuentesAbstract* fuentes = adm != nullptr ? adm->GetAdmFuentes() : nullptr;
  // With no chart or no source manager the list is empty, which InitInstance treats the same as a
  // chart without eligible systems.
  if (fuentes == nullptr) return r;
  CArray<tagFUENTE_DATOS> lista;
  fuentes->GetListaFuentes(&lista, CLASE_SISTEMA);
  for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
    const auto* sistema = dynamic_cast<const CSistema*>(lista[i].Fuente);
    if (sistema == nullptr || sistema->GetExcluido()) continue;
    r.push_back(lista[i]);
  }
  return r;
}

}  // namespace

// The optimizer is not made here but in CrearOpt, so m_pOptimizer stays null until then and the
// handlers below return early or fall back to the base. The last argument is ignored, and the base
// gets a fixed 0 in its place.
COGOptimizer::COGOptimizer(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                           CFuenteDatos* pSistema, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int)
    : COGPanelGrid(pRect, pVentana, pAdmGrafico, 0, pSistema, pPadre, pEscala) {
  m_bPostarMensajes = 1;
  SetColor(RGB(100, 100, 100));
  // The panel is written with its chart (its record names its results), so it stays serialisable.
}

COGOptimizer::~COGOptimizer() {
  // The stop state is set while the optimizer still exists, then it is deleted. The pointer is
  // null if the panel left before CrearOpt got as far as making one.
  if (m_pOptimizer != nullptr) {
    m_pOptimizer->SetEstado(COptimizer::ESTADO_PARAR);
    delete m_pOptimizer;
    m_pOptimizer = nullptr;
  }
}

// The grid comes from the optimizer, so it is null until CrearOpt has run. Callers also test its
// window handle, because the grid object can exist before CreateGrid gives it a window.
CQV_Grid* COGOptimizer::GetGridPanel() const { return m_pOptimizer != nullptr ? m_pOptimizer->GetGrid() : nullptr; }

// Null both when the panel has no source and when its source is not a trading system.
CSistema* COGOptimizer::GetSistema() const { return dynamic_cast<CSistema*>(m_pFuente); }

// ---- creation -----------------------------------------------------------------------------------------------

int COGOptimizer::InitInstance() {
  const bool restaurando = m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO;
  // An optimizer's copy is never optimised: the choice is made again among the others.
  if (const auto* dado = dynamic_cast<const CSistema*>(m_pFuente); dado != nullptr && dado->GetExcluido())
    m_pFuente = nullptr;
  // A restored chart must not ask the user anything, so a missing system is left missing here and
  // the last branch of this method deals with it.
  if (m_pFuente == nullptr && !restaurando) {
    const std::vector<tagFUENTE_DATOS> sistemas = SistemasElegibles(m_pAdmGrafico);
    if (sistemas.empty()) return m_pVentana != nullptr ? m_pVentana->BorrarObjeto(this, 1) : 0;
    // With a single candidate the index stays 0 and no dialog appears.
    int indice = 0;
    if (sistemas.size() > 1) {
      CDialogSeleccionSistemas dialogo(sistemas, nullptr);
      // The index is checked against the list before it is used as a subscript, so a dialog closed
      // with OK but without a valid choice ends like a Cancel, with 0 and no source set.
      if (dialogo.DoModal() != IDOK || dialogo.GetIndiceSistema() < 0 ||
          dialogo.GetIndiceSistema() >= static_cast<int>(sistemas.size()))
        return 0;
      indice = dialogo.GetIndiceSistema();
    }
    m_pFuente = sistemas[static_cast<std::size_t>(indice)].Fuente;
  }
  // The flag stops re-entry: if refreshing the layout leads back into InitInstance, the source is
  // already set and the flag is 1, so neither branch runs and no second optimizer is attempted.
  if (m_pFuente != nullptr && !m_bNotificando) {
    m_bNotificando = 1;
    if (m_pVentana != nullptr) m_pVentana->RefrescarDisposicion(DISPOSICION_OBJETO, 0, this);
    m_bNotificando = 0;
    // The first provider of the system is the series whose compression decides whether it can be
    // optimised. The test comes before CrearOpt, so a refused series never brings up the ranges
    // dialog.
    CFuenteDatos* precios = m_pFuente->GetProveedor(0).Fuente;
    if (precios != nullptr && precios->IsSpecialCompresion(0)) {
      if (m_pVentana != nullptr) m_pVentana->BorrarObjeto(this, 1);
      return 1;
    }
    CrearOpt();
  } else if (m_pFuente == nullptr && restaurando) {
    // Restoring without a system still makes the optimizer, so that the grid and any saved rows
    // have somewhere to live. The run waits for OnSetFuentePadreByID.
    CrearOpt();
  }
  return 1;
}

BOOL COGOptimizer::CrearOpt() {
  // A second call is harmless: the existing optimizer, with its rows and its run, is kept.
  if (m_pOptimizer != nullptr) return TRUE;
  const bool restaurando = m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO;
  CSistema* sistema = GetSistema();
  if (sistema != nullptr) {
    CParametros* parametros = sistema->GetParametros();
    // An empty plan means there is nothing to vary. This is checked before the ranges dialog,
    // which would otherwise have no parameter to offer.
    if (parametros == nullptr || COptimizer::Planificar(*parametros).empty()) {
      AfxMessageBox(orv::figures2::Texto(orv::figures2::IDS_OPT_SIN_PARAMETROS), MB_OK);
      if (m_pVentana != nullptr) m_pVentana->BorrarObjeto(this, 1);
      return FALSE;
    }
  }
  // A new optimisation asks for its ranges first; the user's Cancel takes the panel away.
  std::vector<COptimizer::tagRANGO_OPT> rangos;
  const BOOL conResultados = !m_strResultados.IsEmpty();
  // The order of the tests matters, since PedirRangos opens a dialog and runs only when all the
  // others hold: there is a system, the chart is not being restored and no results' name has been
  // read.
  if (sistema != nullptr && !restaurando && !conResultados && !PedirRangos(*sistema, rangos)) {
    if (m_pVentana != nullptr) m_pVentana->BorrarObjeto(this, 1);
    return FALSE;
  }
  m_pOptimizer = new COptimizer(sistema, m_pAdmGrafico, restaurando ? 1 : 0);
  // The ranges go in before the run starts below. An empty vector means that none were asked for,
  // and the optimizer is left with its own.
  if (!rangos.empty()) m_pOptimizer->SetRangos(rangos);
  // This comes before the run starts, because it gives the optimizer the window that its messages
  // are sent to.
  OnInitialUpdate();
  // A command string read before the optimizer existed named its results: they come in now, and the
  // run resumes after them.
  if (conResultados) CargarResultados();
  // A fresh panel with a system starts at once. A restored one starts here only if it has both a
  // system and a results' name; with a system but no name it is left idle, and without a system it
  // waits for OnSetFuentePadreByID.
  if ((!restaurando || conResultados) && sistema != nullptr) m_pOptimizer->Iniciar();
  return TRUE;
}

// On Cancel the method returns before touching rangos or the remembered ranges, so an abandoned
// dialog changes nothing. RangosIniciales and RecordarRangos must use the same key, or the
// accepted ranges would not be offered next time.
BOOL COGOptimizer::PedirRangos(CSistema& sistema, std::vector<COptimizer::tagRANGO_OPT>& rangos) {
  CParametros* parametros = sistema.GetParametros();
  if (parametros == nullptr) return FALSE;
  // Remembered under the system's catalog code, the name its source carries.
  const CString clave = sistema.GetNombreFuente();
  CDialogRangosOptimizacion dialogo(sistema.GetInfo(), *parametros, COptimizer::RangosIniciales(clave, *parametros),
                                    nullptr);
  if (dialogo.DoModal() != IDOK) return FALSE;
  rangos = dialogo.GetRangos();
  COptimizer::RecordarRangos(clave, rangos);
  return TRUE;
}

void COGOptimizer::OnInitialUpdate() {
  CQV_Grid* grid = GetGridPanel();
  if (grid == nullptr) return;
  if (CWnd* grafico = GetVentanaGrafico()) {
    // The lock lasts only to the end of this block, so it is released before Maximizar below takes
    // the same mutex for itself.
    CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
    grid->CreateGrid(WS_VISIBLE | WS_BORDER, RectMaximizado(INT_MIN), grafico, kIdGrid);
    m_pOptimizer->SetVentanaDestino(grafico->GetSafeHwnd());
    PrepararVentanaGrid();
  }
  Maximizar();
}

// ---- painting and geometry ------------------------------------------------------------------------------------

void COGOptimizer::Pintar(CDC* pDC, int, int) {
  // The mutex belongs to the optimizer, so the null test has to come before the lock.
  if (m_pOptimizer == nullptr || pDC == nullptr) return;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  CQV_Grid* grid = GetGridPanel();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  // The grid and the tracker may change the DC's state; the saved state is put back so that
  // whatever is painted next on the chart is unaffected. The tracker is drawn second and so lies
  // on top of the grid.
  const int estado = pDC->SaveDC();
  grid->Pintar(pDC);
  m_pTrackerPanel->DrawRectTracker(pDC);
  pDC->RestoreDC(estado);
}

void COGOptimizer::GetRect(CRect* pRect) {
  // The base can still answer without an optimizer; there is then no mutex to hold.
  if (m_pOptimizer == nullptr) {
    COGPanelGrid::GetRect(pRect);
    return;
  }
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  COGPanelGrid::GetRect(pRect);
}

void COGOptimizer::Maximizar() {
  if (m_pOptimizer == nullptr) return;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  COGPanelGrid::Maximizar();
}

void COGOptimizer::Restaurar() {
  if (m_pOptimizer == nullptr) return;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  COGPanelGrid::Restaurar();
}

void COGOptimizer::OnSize(UINT nType, CRect& rect) {
  if (m_pOptimizer == nullptr) return;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  COGPanelGrid::OnSize(nType, rect);
}

void COGOptimizer::OnVScroll() {
  if (m_pOptimizer == nullptr) return;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  COGPanelGrid::OnVScroll();
}

CString COGOptimizer::GetCaption() {
  // The caption is empty while there is no system, as in a restored panel whose source is not back
  // yet.
  if (m_pOptimizer == nullptr || GetGridPanel() == nullptr || m_pOptimizer->GetSistema() == nullptr) return CString();
  return m_pOptimizer->GetInfo();
}

// ---- the mouse ---------------------------------------------------------------------------------------------------

int COGOptimizer::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CQV_Grid* g = GetGridPanel();
  if (g == nullptr || g->GetSafeHwnd() == nullptr) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  // The tracker has first claim on the press. Only if it declines does a point inside the grid
  // give the grid the focus and count as taken; a press that neither takes clears the selection.
  int resultado = PulsarTracker(nFlags, point, pDC, lParam);
  BOOL tomado = resultado != 0;
  if (!tomado && PtEnGrid(point)) {
    g->SetFocus();
    tomado = TRUE;
    resultado = 1;
  }
  if (tomado) {
    // The grid is made of separate windows, so the press is offered to each of the six. The
    // selection changes in this loop only when one of them accepts it: a press taken by the
    // tracker but accepted by none leaves it as it was.
    CWnd* hijos[] = {g->m_CUGGrid, g->m_CUGTopHdg, g->m_CUGSideHdg, g->m_CUGCnrBtn, g->m_CUGHScroll, g->m_CUGVScroll};
    for (CWnd* hijo : hijos) {
      if (!EnviarSiDentro(hijo, WM_LBUTTONDOWN, nFlags, point)) continue;
      // Ctrl toggles the selection; a plain press selects.
      CObjetoGrafico::SetSeleccionado((nFlags & MK_CONTROL) != 0 ? !GetSeleccionado() : 1);
    }
  } else {
    CObjetoGrafico::SetSeleccionado(0);
  }
  // A maximised panel can be selected, but its tracker is given 0 and so is not shown as selected.
  m_pTrackerPanel->SetSeleccionar(m_bMaximizada ? 0 : GetSeleccionado(), 1, pDC);
  RectDesdeTracker();
  return resultado;
}

int COGOptimizer::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CQV_Grid* g = GetGridPanel();
  if (g == nullptr || g->GetSafeHwnd() == nullptr) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  const BOOL dentro = PtEnGrid(point);
  // The return value tells whether the pointer is over the grid, selected or not; an unselected
  // panel passes nothing on.
  if (!GetSeleccionado()) return dentro;
  // A move used by the tracker is a drag: it is noted in m_bArrastrado and kept from the grid,
  // which would otherwise react to the same movement.
  if (m_pTrackerPanel->OnMouseMove(nFlags, point, pDC, lParam)) {
    m_bArrastrado = 1;
    return dentro;
  }
  if (dentro) EnviarAlGrid(g, WM_MOUSEMOVE, nFlags, point, FALSE);
  RectDesdeTracker();
  return dentro;
}

int COGOptimizer::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CQV_Grid* g = GetGridPanel();
  if (g == nullptr || g->GetSafeHwnd() == nullptr) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  int resultado = 0;
  // A selected panel passes the release to both the tracker and the grid, so that a press the grid
  // received earlier also gets its end. The value returned is the tracker's.
  if (GetSeleccionado()) {
    resultado = SoltarTracker(nFlags, point, pDC, lParam);
    EnviarAlGrid(g, WM_LBUTTONUP, nFlags, point, TRUE);
    if (pDC != nullptr && m_pAdmGrafico != nullptr) m_pAdmGrafico->RePintar(pDC);
  }
  RectDesdeTracker();
  return resultado;
}

int COGOptimizer::OnLButtonDblClk(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CQV_Grid* g = GetGridPanel();
  if (g == nullptr || g->GetSafeHwnd() == nullptr) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  const BOOL dentro = PtEnGrid(point);
  // The double click reaches the grid only if the panel is already selected, yet the method
  // reports it as inside either way.
  if (dentro && GetSeleccionado()) EnviarAlGrid(g, WM_LBUTTONDBLCLK, nFlags, point, FALSE);
  return dentro;
}

int COGOptimizer::OnRButtonDown(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CQV_Grid* g = GetGridPanel();
  // Right clicks count only on a selected panel; on an unselected one they return 0 as not
  // handled.
  if (g == nullptr || g->GetSafeHwnd() == nullptr || !GetSeleccionado()) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  return EnviarAlGrid(g, WM_RBUTTONDOWN, nFlags, point, FALSE) ? 1 : 0;
}

int COGOptimizer::OnRButtonUp(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CQV_Grid* g = GetGridPanel();
  if (g == nullptr || g->GetSafeHwnd() == nullptr || !GetSeleccionado()) return 0;
  CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
  return EnviarAlGrid(g, WM_RBUTTONUP, nFlags, point, FALSE) ? 1 : 0;
}

// ---- messages ----------------------------------------------------------------------------------------------------

int COGOptimizer::OnMessageGDI(UINT nCodigo, LPARAM lParam) {
  // lParam identifies the sender: the optimizer by its address, the grid by its window handle.
  // Codes are read only after that match, because the same number means different things for each
  // sender.
  if (m_pOptimizer != nullptr && lParam == static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(m_pOptimizer))) {
    // The removal code is tested first; any other code from the optimizer is read as a block
    // handle. The panel may be gone after BorrarObjeto, so the method returns at once.
    if (nCodigo == kCodigoRetirar) return m_pVentana != nullptr ? m_pVentana->BorrarObjeto(this, 1) : 1;
    orv::grid::Actualizacion bloque;
    // Taken (and freed) whatever it holds; applied only when it is a live, whole block.
    if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(nCodigo), &bloque)) {
      CSingleLock bloqueo(m_pOptimizer->GetMutex(), TRUE);
      CQV_Grid* g = GetGridPanel();
      if (bloque.operacion == orv::grid::kOptRedibujar && g != nullptr && g->GetSafeHwnd() != nullptr) {
        // A negative row asks for the whole grid, painted through the chart's callback DC, which
        // must be released again. Otherwise the optimizer's row is translated to its place in the
        // grid, as sorting can move it: with rows 20 to 40 in view, one that lands on 25 is drawn
        // and one on 90 is skipped.
        if (bloque.fila < 0) {
          if (m_pAdmGrafico != nullptr) {
            if (CDC* dc = m_pAdmGrafico->GetDCCallBack()) {
              g->Pintar(dc);
              m_pAdmGrafico->ReleaseDCCallBack(dc);
            }
          }
        } else if (const long fila = m_pOptimizer->FilaEnGrid(bloque.fila);
                   fila >= 0 && fila < g->GetNumberRows() && fila >= g->GetTopRow() && fila <= g->GetBottomRow()) {
          // The optimizer's row where the grid shows it; a row out of view has nothing to draw
          // (most rows of a long run).
          g->RedrawRow(fila);
          // Column -1 is the row's side heading, which is drawn apart from the data cells.
          g->RedrawCell(-1, fila);
        }
      } else {
        m_pOptimizer->AplicarBloque(bloque);
      }
    }
    // The message counts as handled even when no block could be taken from the handle, since it
    // was addressed to this optimizer.
    return 1;
  }
  CQV_Grid* g = GetGridPanel();
  if (g != nullptr && g->GetSafeHwnd() != nullptr &&
      lParam == static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(g->GetSafeHwnd()))) {
    switch (nCodigo) {
      case kCodigoRepintar:
        if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
        return 1;
      // No lock is held at this point; Maximizar and Restaurar take it themselves.
      case kCodigoMaximizar: Maximizar(); return 1;
      case kCodigoRestaurar: Restaurar(); return 1;
      default: return 0;
    }
  }
  return 0;
}

// ---- command string and results ------------------------------------------------------------------------------------

void COGOptimizer::GuardarResultados() {
  if (m_pOptimizer == nullptr) return;
  // A name with a folder is written straight to its file and needs no chart window. Any other name
  // goes through the chart document.
  if (TieneCarpeta(m_strResultados)) {
    m_pOptimizer->Grabar(m_strResultados);
    return;
  }
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return;
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = m_strResultados;
  peticion.pObjeto = m_pOptimizer;
  peticion.bNuevoNombre = m_strResultados.IsEmpty() ? 1 : 0;
  // SendMessage returns only after the request has been processed, so the structure can live on
  // the stack and its name can be read back below.
  grafico->SendMessage(COGLista::REGMSG_MGFX_CONTROL, orv::lista::kGuardarEnDocumento,
                       reinterpret_cast<LPARAM>(&peticion));
  // The name that comes back is kept for later saves and for the command string. An empty answer
  // leaves the old name alone.
  if (!peticion.strNombre.IsEmpty()) m_strResultados = peticion.strNombre;
}

void COGOptimizer::CargarResultados() {
  // Without a name there is nothing to read, which is the normal case for a new panel.
  if (m_pOptimizer == nullptr || m_strResultados.IsEmpty()) return;
  if (TieneCarpeta(m_strResultados)) {
    m_pOptimizer->Cargar(m_strResultados);
    return;
  }
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return;
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = m_strResultados;
  peticion.pObjeto = m_pOptimizer;
  peticion.bNuevoNombre = 0;
  grafico->SendMessage(COGLista::REGMSG_MGFX_CONTROL, orv::lista::kAbrirEnDocumento,
                       reinterpret_cast<LPARAM>(&peticion));
}

CString COGOptimizer::GetCommand() { return CObjetoGrafico::GetCommand() + CrearCommand(); }

CString COGOptimizer::CrearCommand() {
  // Saving comes before the fields are built: the first save can give m_strResultados its name,
  // and field 311 must already carry it, or the stored panel could not find its rows.
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO) GuardarResultados();
  CCmdGenerator cmd;
  cmd.Add(orv::optimizador::kCampoMaximizada, m_bMaximizada);
  if (!m_strResultados.IsEmpty()) cmd.Add(orv::optimizador::kCampoResultados, m_strResultados);
  // Without a system the id is -1 and the field is left out, so SetCommand keeps its default on
  // reading.
  if (const int id = GetIdSistema(); id >= 0) cmd.Add(orv::optimizador::kCampoIdSistema, id);
  return cmd.GetCommand();
}

// The live system's id wins. Until the system is back, the id read from the command string is
// returned, so a chart stored again in the meantime still names the right system.
int COGOptimizer::GetIdSistema() const {
  if (const CSistema* sistema = GetSistema()) return sistema->GetIDFuente();
  return m_nIdSistema;
}

void COGOptimizer::OnSetFuentePadreByID(int nEntrada) {
  // A panel that already has a system ignores the offer.
  if (GetSistema() != nullptr || m_pAdmGrafico == nullptr) return;
  CAdmFuentesAbstract* fuentes = m_pAdmGrafico->GetAdmFuentes();
  auto* sistema = dynamic_cast<CSistema*>(fuentes != nullptr ? fuentes->GetFuente(nEntrada) : nullptr);
  if (sistema == nullptr || sistema->GetExcluido()) return;
  m_pFuente = sistema;
  m_nIdSistema = sistema->GetIDFuente();
  // The run resumes only if the optimizer accepts the system. With no optimizer yet, the system is
  // simply kept for CrearOpt to use.
  if (m_pOptimizer != nullptr && m_pOptimizer->SetSistema(sistema)) m_pOptimizer->Iniciar();
}

void COGOptimizer::SetCommand(CString strCommand) {
  CObjetoGrafico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  CString id, valor;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    switch (orv::AtoI(id.GetString())) {
      case orv::optimizador::kCampoMaximizada: m_bMaximizada = orv::AtoI(valor.GetString()) != 0 ? 1 : 0; break;
      case orv::optimizador::kCampoResultados: m_strResultados = valor; break;
      case orv::optimizador::kCampoIdSistema: {
        const long id = orv::AtoL(valor.GetString());
        // A negative or too large id becomes -1, which means no system: "12" gives 12 and "-3"
        // gives -1.
        m_nIdSistema = id >= 0 && id <= INT_MAX ? static_cast<int>(id) : -1;
        break;
      }
      default: break;
    }
  }
  // This runs after the loop, when the results' name has been read whatever the order of the
  // fields. If there is no optimizer yet, the name is only stored and CrearOpt loads the rows.
  if (m_pOptimizer != nullptr) {
    CargarResultados();
    m_pOptimizer->Iniciar();
  }
}

void COGOptimizer::Serialize(CArchive& ar) {
  CObjetoGrafico::Serialize(ar);
  if (ar.IsStoring()) GuardarResultados();
}

namespace orv {

// The factory allocates the panel and returns it to the registry's caller. The role entry lets the
// panel be found as the optimizer without naming its type code.
void RegistrarClasesOptimizer() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_OPTIMIZER, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                           CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                           int nReservado) -> CObjetoGrafico* {
    return new COGOptimizer(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado);
  });
  registro.RegistrarRol(ROL_OPTIMIZER, OG_OPTIMIZER);
}

}  // namespace orv
