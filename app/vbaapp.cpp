// The application's user-code pieces: the project manager made once the host runs, the editor's
// sinks answered by the manager, the idle step of the batch incorporation, the commands
// "&Entorno de programación", 24645 and 24708, the shipped samples built before a first insert,
// the open flow designs and the services.
#include "app/vbaapp.h"

#include "app/flowdoc2.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "catalogs/admcatalogo.h"
#include "charts/creadorfuentes.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "ui/docview/statusbar.h"
#include "utilkit/appdir.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/integracionvbe.h"
#include "vbahost/muestrasvba.h"
#include "vbahost/proyectovba.h"

// ---- services -----------------------------------------------------------------------------------

CServiciosApp::CServiciosApp(CHalvarinApp& app) : CServiciosHostVba(app), m_halvarin(app) {}

CAdmCatalogo* CServiciosApp::GetCatalogo() { return m_halvarin.GetCatalogo(); }

CString CServiciosApp::GetArchivoCatalogo() { return GetAppDirectory() + "Datos/General/Catalogo.dat"; }

CString CServiciosApp::GetTextoEstado() {
  CMainFrame* marco = m_halvarin.GetMainFrame();
  if (!marco || !marco->GetStatusBar().GetSafeHwnd()) return CString();
  return marco->GetStatusBar().GetPaneText(0);
}

void CServiciosApp::SetTextoEstado(const CString& texto) {
  CMainFrame* marco = m_halvarin.GetMainFrame();
  if (!marco || !marco->GetStatusBar().GetSafeHwnd()) return;
  marco->GetStatusBar().SetPaneText(0, texto);
  marco->GetStatusBar().UpdateWindow();
}

BOOL GetExtensionDocumento(CString* pExtension, int indice) {
  if (!pExtension) return FALSE;
  pExtension->Empty();
  CHalvarinApp* app = GetApp();
  if (!app) return FALSE;
  CDocTemplate* plantilla = indice == 0 ? app->m_pPlantillaVba : indice == 1 ? app->m_pPlantillaFlujo : nullptr;
  if (!plantilla) return FALSE;
  return plantilla->GetDocString(*pExtension, CDocTemplate::filterExt) && !pExtension->IsEmpty();
}

// ---- the manager --------------------------------------------------------------------------------

void CHalvarinApp::CrearAdmProyectosVba() {
  if (m_nEstadoVba != kVbaDisponible || m_pAdmProyectosVba) return;
  m_pServiciosVba = std::make_unique<CServiciosApp>(*this);
  SetServiciosVba(m_pServiciosVba.get());
  m_pAdmProyectosVba = new CAdmProyectosVba;
  SetAdmProyectosVba(m_pAdmProyectosVba);
  // The editor's renewal runs in the idle step, before the sweep of closed projects.
  m_incorporacion.SetRenovacion([this] { GetIntegracionVbe().RenovarSiPedido(); });
  CCreadorFuentes::SetPreparacionListas([this] { PrepararMuestrasVba(); });
}

void CHalvarinApp::LiberarAdmProyectosVba() {
  if (m_pAdmProyectosVba) {
    CCreadorFuentes::SetPreparacionListas({});
    SetAdmProyectosVba(nullptr);
    delete m_pAdmProyectosVba;
    m_pAdmProyectosVba = nullptr;
  }
}

void CHalvarinApp::LiberarServiciosVba() {
  if (GetServiciosVba() == m_pServiciosVba.get()) SetServiciosVba(nullptr);
  m_pServiciosVba.reset();
}

int CHalvarinApp::GetTipoProyectoActivoVba() {
  CProyectoVba* activo = m_pAdmProyectosVba ? m_pAdmProyectosVba->GetActivo() : nullptr;
  return activo ? activo->GetTipo() : -1;
}

int CHalvarinApp::CompilarActivoVba() { return m_pAdmProyectosVba ? m_pAdmProyectosVba->CompilarActivo() : 0; }

void CHalvarinApp::MarcarCerradoVba(orv::vba::VBProject* proyecto) {
  if (!m_pAdmProyectosVba || !proyecto) return;
  if (CProyectoVba* item = m_pAdmProyectosVba->BuscarPorVBProject(proyecto)) item->MarcarCerrado();
}

void CHalvarinApp::NuevoProyectoVba(int tipo) {
  static constexpr UINT kComandos[] = {ID_CREAR_SISTEMA_VB, ID_CREAR_INDICADOR_VB, ID_CREAR_ESTUDIO_VB};
  CMainFrame* marco = GetMainFrame();
  if (!marco || tipo < 0 || tipo > 2) return;
  marco->PostMessage(WM_COMMAND, kComandos[tipo], 0);
}

void CHalvarinApp::LiberarBotonesVbe() {
  if (m_nEstadoVba == kVbaDisponible) GetIntegracionVbe().LiberarBotonesVbe();
}

void CHalvarinApp::VerificarProyectosVba() {
  // The project list registers the compiled projects and resets their debugging option; it
  // exists only while user code is available.
  if (m_nEstadoVba != kVbaDisponible || !m_pAdmProyectosVba) return;
  m_pAdmProyectosVba->RegistrarDlls();
  m_pAdmProyectosVba->FijarOpcionDepuracion();
}

void CHalvarinApp::PrepararMuestrasVba() {
  namespace perfil = orv::app::perfil;
  if (m_nEstadoVba != kVbaDisponible || !m_pAdmProyectosVba) return;
  if (perfil::LeerEntero(perfil::kInicio, perfil::kEjemplosVbaPreparados, 0) != 0) return;
  CStringArray muestras;
  m_pAdmProyectosVba->ListarMuestrasNoRegistradas(&muestras, orv::ApplicationDataSource());
  CPreparacionMuestras preparacion;
  preparacion.Incorporar(*m_pAdmProyectosVba, muestras);
  // Once for the profile: a sample that failed was named, with the command that builds it later.
  perfil::EscribirEntero(perfil::kInicio, perfil::kEjemplosVbaPreparados, 1);
}

// ---- idle ---------------------------------------------------------------------------------------

BOOL CHalvarinApp::OnIdle(LONG lCount) {
  const BOOL mas = CWinAppVba::OnIdle(lCount);
  if (m_nEstadoVba == kVbaDisponible && m_pAdmProyectosVba) {
    if (GetIntegracionVbe().GetRenovar()) m_incorporacion.PedirRenovacion();
    m_incorporacion.ProcesarIncorporacion(m_pAdmProyectosVba);
    // A batch goes on at the next pass without waiting for input.
    if (m_incorporacion.EnCurso()) return TRUE;
  }
  return mas;
}

// ---- commands -----------------------------------------------------------------------------------

void CHalvarinApp::IncorporarTodosProyectos() {
  if (m_nEstadoVba != kVbaDisponible || !m_pAdmProyectosVba) return;
  m_incorporacion.IncorporarTodosProyectos(m_pAdmProyectosVba);
}

void CHalvarinApp::IncorporarNuevosProyectos() {
  if (m_nEstadoVba != kVbaDisponible || !m_pAdmProyectosVba) return;
  m_incorporacion.IncorporarNuevosProyectos(m_pAdmProyectosVba);
}

CDocument* CHalvarinApp::GetFlujoActivo() const {
  CMainFrame* marco = GetMainFrame();
  CMDIChildWnd* hija = marco ? marco->MDIGetActive() : nullptr;
  CDocument* doc = hija ? hija->GetActiveDocument() : nullptr;
  return doc && m_pPlantillaFlujo && doc->GetDocTemplate() == m_pPlantillaFlujo ? doc : nullptr;
}

void CHalvarinApp::OnEntornoProgramacion() {
  if (m_nEstadoVba != kVbaDisponible) return;
  MostrarIde();
  // A visual design shown in the active window brings its project forward (by its code name).
  if (auto* flujo = dynamic_cast<CFlowDoc2*>(GetFlujoActivo()); flujo && m_pAdmProyectosVba)
    m_pAdmProyectosVba->ActivarPorNombre(flujo->GetCodigoVba(), TRUE);
}

void CHalvarinApp::OnUpdateEntornoProgramacion(CCmdUI* pCmdUI) {
  // The editor opens with or without projects: a new user starts a first project there.
  bool habilitado = m_nEstadoVba == kVbaDisponible && m_pAdmProyectosVba;
  if (habilitado && !GetFlujoActivo()) habilitado = !orv::app::HayFlujosAbiertos();
  pCmdUI->Enable(habilitado);
}

BOOL CHalvarinApp::EstaAbiertoFlujo(const CString& nombre) const { return orv::app::EstaAbiertoFlujo(nombre); }
