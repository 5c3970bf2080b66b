// The main frame's services for the other windows (progress bar, window factories, new chart,
// tables and workspaces, used colours) and its part as the data-server client's host.
#include "app/mainfrm.h"
#include "vbahost/dlgnuevoproyecto.h"

#include "app/barras.h"
#include "app/dlgconexion.h"
#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/perfil.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "app/servidor.h"
#include "app/visorestr.h"
#include "base/msgbox.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphview.h"
#include "markets/mercados.h"
#include "newsroom/documentonoticias.h"
#include "quotesheets/listatick.h"
#include "positionsdialog/dlgposiciones.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/docview/view.h"
#include "ui/core/wndarray.h"
#include "utilkit/appdir.h"

#include <mutex>
#include <string>
#include <vector>

namespace {

std::mutex g_creadoresMutex;
CMainFrame::CreadorVisorTR g_creadorVisor;
CMainFrame::CreadorTickerH g_creadorTicker;

constexpr UINT kBarraColores = 61457;  // the colour menu torn off into a bar
constexpr int kIdGridTabla = 123;       // the grid window of a chart's table panel

// The text of a kind that is not there yet (the document name of its template).
CString NoImplementado(UINT plantilla) {
  CHalvarinApp* app = GetApp();
  if (auto* t = dynamic_cast<CPlantillaApp*>(app ? app->GetPlantilla(plantilla) : nullptr))
    return t->TextoNoImplementado();
  return CString();
}

CObjectYrb* Enlace() {
  CHalvarinApp* app = GetApp();
  return app ? static_cast<CObjectYrb*>(app->GetClienteRT()) : nullptr;
}

}  // namespace

void CMainFrame::SetCreadorVisorTR(CreadorVisorTR creador) {
  std::lock_guard<std::mutex> lock(g_creadoresMutex);
  g_creadorVisor = std::move(creador);
}

void CMainFrame::SetCreadorTickerH(CreadorTickerH creador) {
  std::lock_guard<std::mutex> lock(g_creadoresMutex);
  g_creadorTicker = std::move(creador);
}

// ---- progress bar -------------------------------------------------------------------------------

CProgressCtrl* CMainFrame::CrearBarraProgreso(int nMin, int nMax, int nPaso) {
  if (!m_wndStatusBar.GetSafeHwnd()) return nullptr;
  CRect r;
  m_wndStatusBar.GetItemRect(1, &r);
  r.left = 75;
  r.right = 75 + (r.right - 75) / 3;
  auto* barra = new CProgressCtrl;
  if (!barra->Create(WS_CHILD | WS_VISIBLE, r, &m_wndStatusBar, 0)) {
    delete barra;
    return nullptr;
  }
  barra->SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nMin), static_cast<LPARAM>(nMax));
  barra->SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nPaso), 0);
  m_wndStatusBar.SetPaneText(0, "Cargando...");
  return barra;
}

void CMainFrame::DestruirBarraProgreso(CProgressCtrl* pBarra) {
  if (!pBarra || !pBarra->GetSafeHwnd()) return;
  pBarra->DestroyWindow();
  delete pBarra;
  if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetPaneText(0, "Preparado.");
}

// ---- window factories ---------------------------------------------------------------------------

CWnd* CMainFrame::CrearTickerH(long* lista) {
  CreadorTickerH creador;
  {
    std::lock_guard<std::mutex> lock(g_creadoresMutex);
    creador = g_creadorTicker;
  }
  CWnd* ventana = creador ? creador(Enlace(), lista, this) : nullptr;
  if (ventana) m_wksManager.Registrar(ventana);
  return ventana;
}

CWnd* CMainFrame::CrearVisorTR(CString simbolo, int campo) {
  CreadorVisorTR creador;
  {
    std::lock_guard<std::mutex> lock(g_creadoresMutex);
    creador = g_creadorVisor;
  }
  CHalvarinApp* app = GetApp();
  CWnd* ventana = creador && app ? creador(Enlace(), simbolo, campo, &app->m_arrayVisores, this) : nullptr;
  if (!ventana) return nullptr;
  app->m_arrayVisores.Add(ventana);
  m_wksManager.Registrar(ventana);
  return ventana;
}

CDlgPosiciones* CMainFrame::CrearPosiciones(CString simbolo) {
  CHalvarinApp* app = GetApp();
  if (!app) return nullptr;
  auto* dlg = new CDlgPosiciones(app->GetMercados(), app->GetSimbolos(), app->GetDataVendor(), Enlace(),
                                 app->m_pGlobales ? app->m_pGlobales->GetStorage() : nullptr,
                                 GetOperacionesPosiciones());
  if (!dlg->Crear(this)) {
    delete dlg;
    return nullptr;
  }
  if (!simbolo.IsEmpty()) dlg->SetCodigoNombre(simbolo);
  m_wksManager.Registrar(dlg);
  return dlg;
}

// ---- documents ----------------------------------------------------------------------------------

CView* CMainFrame::NuevoGrafico(BOOL bVisible) {
  CHalvarinApp* app = GetApp();
  CDocTemplate* plantilla = app ? app->GetPlantilla(IDR_PLANTILLA_GRAFICO) : nullptr;
  CDocument* doc = plantilla ? plantilla->OpenDocumentFile(nullptr, bVisible) : nullptr;
  if (!doc) return nullptr;
  POSITION pos = doc->GetFirstViewPosition();
  CView* vista = pos ? doc->GetNextView(pos) : nullptr;
  m_wksManager.SetModificado(TRUE);
  return vista;
}

// A table file opens in a new chart window, in a quote-table panel that fills its sheet.
void CMainFrame::AbrirTabla(const CString& ruta) {
  if (CRegistroObjetos::Instancia().GetTipoRol(ROL_TABLA) < 0) {
    // No library brought the quote tables.
    AfxMessageBox(NoImplementado(IDR_PLANTILLA_TABLA), MB_OK);
    return;
  }
  auto* hoja = dynamic_cast<CMultiGraphView*>(NuevoGrafico(TRUE));
  CMotorHoja* motor = hoja ? hoja->GetMotor() : nullptr;
  CAdministradorGrafico* administrador = motor ? motor->GetAdministrador() : nullptr;
  if (!administrador) return;
  administrador->NuevaLista(1, ruta);
  // A file that could not be read (its reader said why) leaves no empty window behind.
  auto* lista = dynamic_cast<CListaTick*>(hoja->GetDlgItem(kIdGridTabla));
  if (lista && lista->GetFicheroCorrecto()) return;
  if (CDocument* doc = hoja->GetDocument()) {
    doc->SetModifiedFlag(FALSE);
    doc->OnCloseDocument();
  }
}

// The manager shows its own progress bar and reports its own errors.
void CMainFrame::AbrirWorkspace(const CString& ruta, BOOL bCerrarActual) {
  if (!m_wksManager.IsSinNombre() && m_wksManager.GetRuta() == ruta) return;
  if (bCerrarActual && CerrarWorkspace(FALSE) == CWksManager::WKS_CANCELADO) return;
  m_wksManager.SetRuta(ruta);
  m_wksManager.Abrir();
  ActualizarTitulo();
}

void CMainFrame::AbrirUltimoWorkspace() {
  using namespace orv::app::perfil;
  const CString ruta = LeerTexto(kConfig, kUltimoWorkspace);
  if (ruta.IsEmpty()) return;
  SetUltimaSalidaErronea(1);
  AbrirWorkspace(ruta, FALSE);
}

void CMainFrame::SetColoresUsados(const CList<COLORREF, COLORREF>& colores) {
  if (auto* barra = dynamic_cast<CBCGColorBar*>(GetControlBar(kBarraColores)))
    barra->SetDocumentColors("Colores usados", colores, FALSE);
}

void CMainFrame::MostrarBarraDisenoVisual(BOOL bMostrar) { ShowControlBar(&m_wndDisenoVisual, bMostrar, FALSE); }

// What the new-project dialog collected last: the project file (in its output folder), the code
// and the kind.
int CMainFrame::GetDatosNuevoProyecto(CString& archivo, CString& codigo, int& tipo) {
  archivo.Empty();
  codigo.Empty();
  tipo = -1;
  if (!m_pDlgNuevoProyecto) return tipo;
  archivo = m_pDlgNuevoProyecto->GetArchivoVba();
  CString carpeta = m_pDlgNuevoProyecto->GetDirectorio();
  if (!archivo.IsEmpty() && !carpeta.IsEmpty() && archivo.Find('/') < 0 && archivo.Find('\\') < 0) {
    if (carpeta.Right(1) != "/" && carpeta.Right(1) != "\\") carpeta += "/";
    archivo = carpeta + archivo;
  }
  codigo = m_pDlgNuevoProyecto->GetCodigo();
  tipo = m_pDlgNuevoProyecto->GetTipo();
  return tipo;
}

// ---- the data-server client's host --------------------------------------------------------------

orv::ipc::EndpointId CMainFrame::GetEndpointPrincipal() { return m_endpoint ? m_endpoint->Id() : orv::ipc::EndpointId{}; }

void CMainFrame::PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetSafeHwnd()) PostMessage(message, wParam, lParam);
}

bool CMainFrame::DialogoConexion(CString& usuario, CString& password, bool bPreguntar) {
  CDlgConexion dlg(this);
  if ((bPreguntar ? dlg.Preguntar() : dlg.Ejecutar()) != IDOK) return false;
  usuario = dlg.GetUsuario();
  password = dlg.GetPassword();
  dlg.OlvidarPassword();
  return true;
}

bool CMainFrame::EjecutarServidor(const CString& programa, const CString& carpeta) {
  if (!orv::app::EjecutarLivaro(std::string(programa.View()), std::string(carpeta.View()),
                                std::string(GetDirectorio().View())))
    return false;
  // The client now waits for the fresh server to appear on the bus.
  if (!m_bEsperandoServidor) {
    m_bEsperandoServidor = true;
    if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(1);
  }
  return true;
}

void CMainFrame::FinEsperaServidor() {
  if (!m_bEsperandoServidor) return;
  m_bEsperandoServidor = false;
  if (CWinApp* app = AfxGetApp()) app->DoWaitCursor(-1);
}

// The data server of this platform has no window.
void CMainFrame::MinimizarServidor(orv::ipc::EndpointId /*servidor*/) {}

void CMainFrame::MostrarError(const CString& texto) {
  FinEsperaServidor();
  AfxMessageBox(texto, MB_OK);
}

void CMainFrame::EventoVisorTR(const CString& codigo, int valor) {
  CWnd* visor = CrearVisorTR(codigo, valor);
  CHalvarinApp* app = GetApp();
  if (!visor || !app) return;
  // Asked for by the user (the table's menu): where the pointer is, clear of the viewers already
  // there. A restored workspace places its viewers itself.
  CPoint puntero;
  if (!GetCursorPos(&puntero)) return;
  std::vector<CPoint> otros;
  for (CWnd* w : app->m_arrayVisores.Snapshot()) {
    if (w == visor || !orv::LiveWindowObject(w) || !w->GetSafeHwnd()) continue;
    CRect r;
    w->GetWindowRect(&r);
    otros.push_back(r.TopLeft());
  }
  CRect propio;
  visor->GetWindowRect(&propio);
  const CRect pantalla(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
  const CPoint lugar = orv::app::LugarVisorNuevo(puntero, propio.Size(), otros, pantalla);
  visor->SetWindowPos(nullptr, lugar.x, lugar.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
void CMainFrame::EventoPosiciones(const CString& codigo) { CrearPosiciones(codigo); }
void CMainFrame::EventoTickerH(long* lista) { CrearTickerH(lista); }

// The open alerts centre takes the client's alert and order calls.
CClienteRT::Alertas* CMainFrame::GetAlertas() {
  CHalvarinApp* app = GetApp();
  return dynamic_cast<CClienteRT::Alertas*>(app ? app->GetDocAlertas() : nullptr);
}

// A text the data server pushed goes to every open news window; each takes the lines of its own
// agencies.
void CMainFrame::EntregarNoticia(const CString& texto) {
  CHalvarinApp* app = GetApp();
  CDocTemplate* plantilla = app ? app->m_pPlantillaNoticias : nullptr;
  if (!plantilla) return;
  std::vector<CDocumentoNoticias*> documentos;
  for (POSITION pos = plantilla->GetFirstDocPosition(); pos;)
    if (auto* doc = dynamic_cast<CDocumentoNoticias*>(plantilla->GetNextDoc(pos))) documentos.push_back(doc);
  for (CDocumentoNoticias* doc : documentos) doc->RecibirNoticias(texto);
}

std::shared_ptr<CAdmMercados> CMainFrame::GetMercados() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMercados() : nullptr;
}

void CMainFrame::SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) {
  if (CHalvarinApp* app = GetApp()) app->SustituirTablas(std::move(mercados), std::move(simbolos));
}

CString CMainFrame::GetDirectorio() { return GetAppDirectory(); }
