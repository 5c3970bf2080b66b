/*
 * Hosts a market explorer and its result grid as a panel in a chart pane. InitInstance builds the
 * explorer, OnInitialUpdate gives its grid a window, and results that already have a name are then
 * read into it. The mouse handlers offer an event to the panel's tracker first and pass it on to
 * the grid, while requests and result blocks come back through OnMessageGDI, which tells the
 * sender by lParam. The name of the results is shared by saving, opening and the command string,
 * so a save made while the string is built must come before the name is added to it.
 */
#include "figures2/ogexplorer.h"

#include "figures2/oglista.h"

#include "base/archive.h"
#include "base/regmsg.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "chartengine/admgrafico.h"
#include "explorer/explorer.h"
#include "explorer/explorergrid.h"
#include "grid/actualizacion.h"
#include "grid/ugctrl.h"
#include "ui/core/wnd.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"

#include <algorithm>
#include <climits>
#include <cstdint>

IMPLEMENT_DYNAMIC(COGExplorer, COGPanelGrid)

const UINT COGExplorer::REGMSG_MGFX_CONTROL = RegisterWindowMessage("RegMsg_MultiGraphView_Command");

namespace {

// Field numbers of the command string. CrearCommand writes them and SetCommand reads them back, so
// a changed number would make charts already stored lose that value.
constexpr int kCampoMaximizada = 310;
constexpr int kCampoResultados = 311;
constexpr int kCampoIzquierda = 3;
constexpr int kCampoArriba = 4;
constexpr int kCampoDerecha = 5;
constexpr int kCampoAbajo = 6;

// These codes count only when lParam is the grid's window. With the explorer as lParam the same
// numbers would be taken as block handles.
constexpr int kCodigoCambio = 777;
constexpr int kCodigoMaximizar = 1628;
constexpr int kCodigoRestaurar = 1629;
// The panel's own request to start its explorer, once the user has drawn its rectangle.
constexpr int kCodigoIniciar = 1630;

// ReverseFind gives -1 for a missing character, so the larger of the two is 0 or more as soon as
// either separator occurs: "a/b" gives 1, "abc" gives -1.
bool TieneCarpeta(const CString& nombre) { return std::max(nombre.ReverseFind('/'), nombre.ReverseFind('\\')) >= 0; }

}  // namespace

COGExplorer::COGExplorer(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                         int bTamanoUsuario, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                         CControlEscalaAbstract* pEscala)
    : COGPanelGrid(pRect, pVentana, pAdmGrafico, bTamanoUsuario, pFuente, pPadre, pEscala) {
  // Neither explorer nor grid exists yet; they come with InitInstance, so code that can run
  // earlier has to accept a null GetGrid.
  m_bPostarMensajes = 1;
}

COGExplorer::~COGExplorer() {
  // The order matters: the explorer is closed first, then the grid's window is destroyed while the
  // grid object still lives, and the reset comes last because the explorer owns the grid.
  if (m_pExplorer) {
    m_pExplorer->Cerrar();
    if (CExplorerGrid* grid = m_pExplorer->GetGrid(); grid != nullptr && grid->GetSafeHwnd() != nullptr)
      grid->DestroyWindow();
    m_pExplorer.reset();
  }
}

CExplorerGrid* COGExplorer::GetGrid() const { return m_pExplorer ? m_pExplorer->GetGrid() : nullptr; }

CQV_Grid* COGExplorer::GetGridPanel() const { return GetGrid(); }

// ---- creation ----------------------------------------------------------------------------------------------

int COGExplorer::InitInstance() {
  // Fails when there is no chart manager, since the explorer takes its axis and databases from it.
  if (!CrearExplorer()) return 0;
  const bool restaurando = m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_CARGANDO;
  // A panel the user is drawing starts once its rectangle is drawn; one read back with the chart
  // runs its explorer on when the chart is open (its state comes with its results).
  if (!restaurando && !GetDibujando()) m_pExplorer->Inicializar();
  return 1;
}

BOOL COGExplorer::CrearExplorer() {
  // A repeated call keeps the explorer it finds and does not read the results again.
  if (m_pExplorer) return TRUE;
  if (m_pAdmGrafico == nullptr) return FALSE;
  // The explorer comes first because OnInitialUpdate takes the grid from it, and the results come
  // last because they are loaded into that grid. A name set by an earlier SetCommand is used here.
  m_pExplorer = std::make_unique<CExplorer>(m_pAdmGrafico->GetTablaEV(), nullptr, m_pAdmGrafico);
  m_pExplorer->SetBasesDatos(m_pAdmGrafico->GetAdmMercados().get(), m_pAdmGrafico->GetAdmSimbolos().get(),
                             m_pAdmGrafico->GetAdmCatalogo());
  OnInitialUpdate();
  if (!m_strNombreResultados.IsEmpty()) AbrirResultados();
  return TRUE;
}

void COGExplorer::OnInitialUpdate() {
  // Three starting rectangles are possible: the maximised one for a panel the engine places, an
  // empty one while the chart's layout is deferred, and the stored one for a panel sized by the
  // user. Without a chart window no grid window is made, and only the maximised state is set.
  CExplorerGrid* grid = GetGrid();
  const bool diferida = m_pAdmGrafico != nullptr && m_pAdmGrafico->IsDisposicionDiferida();
  const bool colocado = m_bTamanoUsuario != 0 || diferida;
  CRect inicio = !colocado ? RectMaximizado(INT_MIN) : diferida ? CRect() : RectRestaurado();
  if (CWnd* grafico = GetVentanaGrafico()) {
    grid->CreateGrid(WS_VISIBLE | WS_BORDER, inicio, grafico, kIdGrid);
    m_pExplorer->SetVentanaDestino(grafico->GetSafeHwnd());
    if (!colocado) Maximizar();
    PrepararVentanaGrid();
  } else if (!colocado) {
    Maximizar();
  }
  // A maximised panel keeps its tracker unselected even when the panel itself is selected.
  m_pTrackerPanel->SetSeleccionar(GetSeleccionado() && !m_bMaximizada, 0, nullptr);
}

// ---- results ---------------------------------------------------------------------------------------------------

int COGExplorer::GuardarResultados() {
  // A name with a folder goes straight to a file and returns Grabar's outcome. Other names, the
  // empty one included, go to the document through the chart window, and 1 then means that the
  // request was sent, not that the data was written.
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr) return 0;
  if (TieneCarpeta(m_strNombreResultados)) return grid->Grabar(m_strNombreResultados) ? 1 : 0;
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return 0;
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = m_strNombreResultados;
  peticion.pObjeto = grid;
  peticion.bNuevoNombre = m_strNombreResultados.IsEmpty() ? 1 : 0;
  // It must be sent, not posted: the request lives on this stack frame, and its name is read back
  // on the next line.
  grafico->SendMessage(REGMSG_MGFX_CONTROL, orv::lista::kGuardarEnDocumento, reinterpret_cast<LPARAM>(&peticion));
  // An empty name in the reply leaves the present one as it was.
  if (!peticion.strNombre.IsEmpty()) m_strNombreResultados = peticion.strNombre;
  return 1;
}

int COGExplorer::AbrirResultados() {
  // Unlike saving, this never asks for a new name: with an empty one there is nothing to read and
  // the result is 0.
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || m_strNombreResultados.IsEmpty()) return 0;
  if (TieneCarpeta(m_strNombreResultados)) return grid->Cargar(m_strNombreResultados) ? 1 : 0;
  CWnd* grafico = GetVentanaGrafico();
  if (grafico == nullptr) return 0;
  tagBLOQUE_OBJETO peticion;
  peticion.strNombre = m_strNombreResultados;
  peticion.pObjeto = grid;
  peticion.bNuevoNombre = 0;
  grafico->SendMessage(REGMSG_MGFX_CONTROL, orv::lista::kAbrirEnDocumento, reinterpret_cast<LPARAM>(&peticion));
  return 1;
}

void COGExplorer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) GuardarResultados();
}

// ---- command string ----------------------------------------------------------------------------------------

CString COGExplorer::GetCommand() { return CObjetoGrafico::GetCommand() + CrearCommand(); }

CString COGExplorer::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(kCampoMaximizada, m_bMaximizada);
  cmd.Add(kCampoIzquierda, m_rectPanel.left);
  cmd.Add(kCampoArriba, m_rectPanel.top);
  cmd.Add(kCampoDerecha, m_rectPanel.right);
  cmd.Add(kCampoAbajo, m_rectPanel.bottom);
  // The save comes before field 311 is added, because a first save may obtain the name that this
  // same string has to carry. Outside the storing state, building the string writes no results.
  if (m_pAdmGrafico != nullptr && m_pAdmGrafico->GetEstado() == ESTADO_GRAFICO_ALMACENANDO) GuardarResultados();
  if (!m_strNombreResultados.IsEmpty()) cmd.Add(kCampoResultados, m_strNombreResultados);
  return cmd.GetCommand();
}

void COGExplorer::SetCommand(CString strCommand) {
  CObjetoGrafico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  CString id, valor;
  // Starting from the present rectangle lets absent fields keep their values: a string with just
  // 3=10 and 5=200 moves the left and right sides and leaves top and bottom alone.
  CRect r = m_rectPanel;
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    // Every value is converted, also the text of field 311, whose number is then ignored. Unknown
    // fields, such as those of the base, fall through to default.
    const LONG n = orv::AtoL(valor.GetString());
    switch (orv::AtoI(id.GetString())) {
      case kCampoMaximizada: m_bMaximizada = n != 0 ? 1 : 0; break;
      case kCampoIzquierda: r.left = n; break;
      case kCampoArriba: r.top = n; break;
      case kCampoDerecha: r.right = n; break;
      case kCampoAbajo: r.bottom = n; break;
      case kCampoResultados: m_strNombreResultados = valor; break;
      default: break;
    }
  }
  m_rectPanel = r;
  // Before the grid exists the values just wait for CrearExplorer. Afterwards the panel is placed
  // and its results are read at once, and a panel placed by the engine but stored as not maximised
  // is restored.
  if (GetGrid() != nullptr) {
    ColocarGrid(m_bMaximizada ? RectMaximizado(INT_MIN) : RectRestaurado(), TRUE);
    AbrirResultados();
    if (!m_bMaximizada && !m_bTamanoUsuario) Restaurar();
  }
}

// ---- painting and caption ------------------------------------------------------------------------------------

void COGExplorer::Pintar(CDC* pDC, int, int) {
  CExplorerGrid* grid = GetGrid();
  if (pDC == nullptr || grid == nullptr || grid->GetSafeHwnd() == nullptr) return;
  // The saved state keeps whatever the grid and the tracker select into the DC from reaching the
  // next object painted. The tracker is drawn second so that it lies over the grid.
  const int estado = pDC->SaveDC();
  grid->Pintar(pDC);
  m_pTrackerPanel->DrawRectTracker(pDC);
  pDC->RestoreDC(estado);
}

CString COGExplorer::GetCaption() { return m_pExplorer ? m_pExplorer->GetInfo() : CString("Explorer"); }

void COGExplorer::OnTicks(CArrayTick& ticks) {
  CObjetoGrafico::OnTicks(ticks);
  if (m_pExplorer) m_pExplorer->OnTicks(ticks);
}

void COGExplorer::OnChangeEV(int nMotivo) {
  CObjetoGrafico::OnChangeEV(nMotivo);
  if (m_pExplorer) m_pExplorer->OnCambioCompresion();
}

// ---- the mouse ------------------------------------------------------------------------------------------------

int COGExplorer::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return 0;
  CTrackerBasico* t = m_pTrackerPanel;
  if (GetDibujando()) return 1;
  // The tracker has first claim; a press it leaves but that falls on the grid selects the panel.
  // Either way the grid receives the press, and a press on neither deselects the panel and returns
  // 0.
  int resultado = PulsarTracker(nFlags, point, pDC, lParam);
  BOOL tomado = resultado != 0;
  if (!tomado && PtEnGrid(point)) {
    SetSeleccionado(1);
    tomado = TRUE;
    resultado = 1;
  }
  if (tomado) {
    EnviarAlGrid(grid, WM_LBUTTONDOWN, nFlags, point, TRUE);
  } else {
    CObjetoGrafico::SetSeleccionado(0);
  }
  t->SetSeleccionar(GetSeleccionado() && !m_bMaximizada, 1, pDC);
  RectDesdeTracker();
  return resultado;
}

int COGExplorer::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return 0;
  CTrackerBasico* t = m_pTrackerPanel;
  if (GetDibujando()) return t->OnMouseMove(nFlags, point, pDC, lParam);
  // A move taken by the tracker is a drag: it is noted in m_bArrastrado and the grid does not see
  // it.
  if (GetSeleccionado() && t->OnMouseMove(nFlags, point, pDC, lParam)) {
    m_bArrastrado = 1;
    return 1;
  }
  if (!PtEnGrid(point)) return 0;
  EnviarAlGrid(grid, WM_MOUSEMOVE, nFlags, point, FALSE);
  RectDesdeTracker();
  return 1;
}

int COGExplorer::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return 0;
  if (GetDibujando()) {
    // The rectangle the user drew (at least the table's smallest), then the explorer starts.
    CTrackerBasico* t = m_pTrackerPanel;
    t->OnLButtonUp(nFlags, point, pDC, lParam);
    t->SetCambiandoTamano(0, -1);
    CRect r;
    t->GetRectTracker(&r);
    // A drag up or to the left leaves right below left, which would make the width negative and
    // upset the minimum test. Corners (200,150) and (80,60) become (80,60,200,150), 120 wide.
    r.NormalizeRect();
    // Too small a rectangle grows to the right and downwards, so its top left corner stays where
    // the user put it.
    if (r.Width() < orv::lista::kLadoMinimo) r.right = r.left + orv::lista::kLadoMinimo;
    if (r.Height() < orv::lista::kLadoMinimo) r.bottom = r.top + orv::lista::kLadoMinimo;
    ColocarGrid(r, TRUE);
    SetDibujando(FALSE);
    RegionMarco();
    RectDesdeTracker();
    t->SetSeleccionar(GetSeleccionado(), 0, nullptr);
    // Posted: the engine ends the drawing before the explorer's question comes.
    if (CWnd* grafico = GetVentanaGrafico())
      grafico->PostMessage(WM_COMANDO_TABLA, kCodigoIniciar, reinterpret_cast<LPARAM>(grid->GetSafeHwnd()));
    else
      m_pExplorer->Inicializar();
    return 1;
  }
  const int resultado = GetSeleccionado() ? SoltarTracker(nFlags, point, pDC, lParam) : 0;
  // The grid gets the release wherever it happens, so a press it received earlier is not left
  // without its end. The result returned is the tracker's alone.
  EnviarAlGrid(grid, WM_LBUTTONUP, nFlags, point, TRUE);
  if (pDC != nullptr && m_pAdmGrafico != nullptr) m_pAdmGrafico->RePintar(pDC);
  RectDesdeTracker();
  return resultado;
}

int COGExplorer::OnLButtonDblClk(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr || !PtEnGrid(point)) return 0;
  // On an unselected panel the double click is consumed without reaching the grid.
  if (!GetSeleccionado()) return 1;
  EnviarAlGrid(grid, WM_LBUTTONDBLCLK, nFlags, point, FALSE);
  return 1;
}

int COGExplorer::OnRButtonDown(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CExplorerGrid* grid = GetGrid();
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr || !PtEnGrid(point)) return 0;
  return EnviarAlGrid(grid, WM_RBUTTONDOWN, nFlags, point, FALSE) ? 1 : 0;
}

int COGExplorer::OnRButtonUp(UINT nFlags, CPoint point, CDC*, LPARAM) {
  CExplorerGrid* grid = GetGrid();
  // No test of the point here, unlike the press: a button pressed on the grid and released outside
  // it still reports its release.
  if (grid == nullptr || grid->GetSafeHwnd() == nullptr) return 0;
  return EnviarAlGrid(grid, WM_RBUTTONUP, nFlags, point, FALSE) ? 1 : 0;
}

// ---- messages ------------------------------------------------------------------------------------------------------

int COGExplorer::OnMessageGDI(UINT nCodigo, LPARAM lParam) {
  CExplorerGrid* grid = GetGrid();
  // The grid's own requests name its window.
  if (grid != nullptr && grid->GetSafeHwnd() != nullptr && lParam == reinterpret_cast<LPARAM>(grid->GetSafeHwnd())) {
    switch (static_cast<int>(nCodigo)) {
      case kCodigoCambio:
        if (m_pAdmGrafico != nullptr) m_pAdmGrafico->ActualizarGrafico();
        return 1;
      case kCodigoMaximizar: Maximizar(); return 1;
      case kCodigoRestaurar: Restaurar(); return 1;
      // Posted by OnLButtonUp when the user's drawing ends; InitInstance had left the explorer
      // unstarted for that case.
      case kCodigoIniciar:
        if (m_pExplorer) m_pExplorer->Inicializar();
        return 1;
      default: return 0;
    }
  }
  if (!m_pExplorer || lParam != static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(m_pExplorer.get()))) return 0;
  // Tested before the code is treated as a block handle, because both arrive with the explorer as
  // lParam.
  if (static_cast<int>(nCodigo) == kCodigoQuitar) {
    CVentanaGraficoAbstract* ventana = m_pVentana;
    if (ventana == nullptr) return 1;
    EstiloPanel(TRUE);
    // The pane deletes the panel: nothing of it is touched afterwards.
    return ventana->BorrarObjeto(this, 1);
  }
  // An update block: read (when it is one) and freed here whatever happens to it.
  orv::grid::Actualizacion a;
  // TomarBloque stands first in the condition so that it runs even with no grid; the other way
  // round, a block arriving then would not be taken.
  if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(nCodigo), &a) && grid != nullptr) grid->AplicarActualizacion(a);
  return 1;
}

// ---- registration ----------------------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesExplorer() {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(OG_EXPLORER, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                          CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                          int nReservado) -> CObjetoGrafico* {
    // The creation mode becomes the constructor's user-sized flag: 1 makes OnInitialUpdate use the
    // panel's own rectangle, 0 lets it fill the pane unless the layout is deferred.
    const int usuario = nReservado == CAdministradorGrafico::kCreadoPorUsuario ? 1 : 0;
    return new COGExplorer(pRect, pVentana, pAdm, usuario, pFuente, pPadre, pEscala);
  });
  registro.RegistrarRol(ROL_EXPLORER, OG_EXPLORER);
}

}  // namespace orv
