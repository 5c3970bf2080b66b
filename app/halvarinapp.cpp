#include "app/halvarinapp.h"

#include "chatroom/chatcontrolwnd.h"
#include "utilkit/errorlog.h"

#include "app/alertas2.h"
#include "app/dlgtipdia.h"
#include "app/ajustes.h"
#include "appresources/appresources.h"
#include "app/globales.h"
#include "app/mensajesservidor.h"
#include "app/publicidad.h"
#include "app/comandosmarco.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "app/salida.h"
#include "app/servidor.h"
#include "app/vbaapp.h"
#include "app/visorestr.h"
#include "explorer/explorer.h"
#include "base/msgbox.h"
#include "base/strtable.h"
#include "catalogs/admcatalogo.h"
#include "charts/clientert.h"
#include "charts/registrocharts.h"
#include "figures1/registrofigures1.h"
#include "figures2/registrofigures2.h"
#include "com/classes.h"
#include "com/userlibs.h"
#include "ipc/bus.h"
#include "markets/mercados.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "symbols/datavendor.h"
#include "symbols/simbolosorvantis.h"
#include "toolbarext/wndpublicidad.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "ui/toolbarkit/usertools.h"
#include "utilkit/appdir.h"
#include "utilkit/version.h"
#include "charts/fabricausuario.h"
#include "vbahost/fabricavba.h"
#include "vbahost/threadbase.h"
#include "vbahost/tiposvba.h"

#include <utility>

namespace {

// The last run did not end normally: its workspace may be what ended it, so it is not opened again
// by itself; the user is told which one it was, why, and how to open it.
void AvisarUltimoWorkspaceNoAbierto() {
  const CString ruta = orv::app::perfil::LeerTexto(orv::app::perfil::kConfig, orv::app::perfil::kUltimoWorkspace);
  if (ruta.IsEmpty()) return;
  const std::string_view v = ruta.View();
  const std::size_t barra = v.find_last_of("/\\");
  std::string nombre(barra == std::string_view::npos ? v : v.substr(barra + 1));
  if (const std::size_t punto = nombre.rfind('.'); punto != std::string::npos && punto > 0) nombre.erase(punto);
  const std::string texto = "No se ha vuelto a abrir el espacio de trabajo \"" + nombre +
                            "\" porque la última vez el programa no terminó correctamente.\nPuede abrirlo desde "
                            "Archivo > Espacios de trabajo > Abrir Espacio de Trabajo.";
  AfxMessageBox(texto.c_str(), MB_OK | MB_ICONINFORMATION);
}


// The tool-bar kit's user tools: the menu placeholder and the commands of the tools.
constexpr UINT kHerramientasMarcador = 30122;
constexpr UINT kPrimeraHerramienta = 30111;
constexpr UINT kUltimaHerramienta = 30120;

}  // namespace

CHalvarinApp* GetApp() { return dynamic_cast<CHalvarinApp*>(AfxGetApp()); }

IMPLEMENT_DYNAMIC(CHalvarinApp, CWinAppVba)

BEGIN_MESSAGE_MAP(CHalvarinApp, CWinAppVba)
  ON_COMMAND(ID_FILE_OPEN, &CHalvarinApp::OnFileOpen)
  ON_COMMAND(ID_TIP_DEL_DIA, &CHalvarinApp::OnTipDelDia)
  ON_COMMAND(ID_NAVEGADOR_WEB, &CHalvarinApp::OnNavegadorWeb)
  ON_COMMAND(ID_AYUDA, &CHalvarinApp::OnAyuda)
  ON_COMMAND(ID_AYUDA_INDICE, &CHalvarinApp::OnAyudaIndice)
  ON_COMMAND(ID_APP_ABOUT, &CHalvarinApp::OnAppAbout)
  ON_COMMAND(ID_FILE_PRINT_SETUP, &CHalvarinApp::OnFilePrintSetup)
  ON_COMMAND(ID_ENTORNO_PROGRAMACION, &CHalvarinApp::OnEntornoProgramacion)
  ON_UPDATE_COMMAND_UI(ID_ENTORNO_PROGRAMACION, &CHalvarinApp::OnUpdateEntornoProgramacion)
END_MESSAGE_MAP()

CHalvarinApp::CHalvarinApp() : CWinAppVba("Orvantis") {
  m_pLineaComandos = std::make_unique<CLineaComandosApp>();
  FuncNada();  // the shared resource library stays loaded for the whole run
}

CHalvarinApp::~CHalvarinApp() {
  LiberarBasesDatos();
  m_pConfigPublicidad.reset();
  // The document manager goes with its templates (the base class releases it); the pointers
  // below only named them.
}

// ---- start-up -----------------------------------------------------------------------------------

BOOL CHalvarinApp::Fallo(UINT mensaje) {
  if (mensaje) AfxMessageBox(mensaje, MB_OK);
  return FALSE;
}

CString CHalvarinApp::BaseRegistroKit() {
  CString version = CVersionApp().GetAppVersion();
  version.Remove(',');
  version.Remove(' ');
  return version + "_Settings";
}

BOOL CHalvarinApp::InitInstance() {
  // Sockets, the diagram kit, the control container and three-dimensional controls have nothing
  // to set up on this platform and cannot fail.
  if (!IniciarOle()) return Fallo(IDS_ERROR_OLE);
  // The registry of user-code threads, for the whole run.
  if (m_pAdmThreads == nullptr) {
    m_pAdmThreads = new CAdmThreads;
    SetAdmThreads(m_pAdmThreads);
  }
  // The wrappers of user items for every chart's data-source manager (user indicators, paint
  // bars, trading systems).
  if (m_pFabricaVba == nullptr) {
    m_pFabricaVba = new CFabricaVba;
    SetFabricaUsuario(m_pFabricaVba);
  }

  // The profile: Software\Kov\Orvantis 2.0, and the recent-file list.
  CString titulo;
  AfxLoadString(IDS_TITULO_APLICACION, titulo);
  orv::AppProfile().SetAppName(titulo);
  orv::AppProfile().SetRegistryKey(IDS_CLAVE_REGISTRO);
  LoadStdProfileSettings(4);
  SetRegistryBase(BaseRegistroKit());

  SetAppDirectory("Config", "Directory");
  PrepararDirectorio();
  CWndPublicidad::SetPaginaPublicidad(orv::app::ajustes::kUrlPublicidad);

  InitMouseManager();
  InitContextMenuManager();
  InitKeyboardManager();
  EnableUserTools(kHerramientasMarcador, kPrimeraHerramienta, kUltimaHerramienta, RUNTIME_CLASS(CBCGUserTool));

  if (!CrearMarcoPrincipal()) return Fallo(IDS_ERROR_MARCO);
  // A desktop session that ends asks what "Salir" asks.
  orv::app::VigilarFinSesion();

  if (!ExisteOtraCopia() && GetUltimaSalidaErronea()) RestaurarBackups();

  // The texts the windows share (the application resource library).
  orv::appresources::Registrar();
  // The chart engines' source creator and the chart objects the charts library serves, then the
  // objects that show data (over the charts library's stand-ins) and the panels (quote tables).
  orv::RegistrarObjetos_charts();
  orv::RegistrarObjetos_figures1();
  orv::RegistrarObjetos_figures2();
  // An explorer's "Ver resultados": a new chart window running it.
  CExplorer::SetMostrarResultados([this](const CString& ruta) {
    if (auto* marco = dynamic_cast<CMainFrame*>(m_pMainWnd)) marco->GetComandos().AbrirExplorer(ruta);
  });
  if (!CrearPlantillasDocumento()) return Fallo(IDS_ERROR_DOCUMENTOS);
  if (!CrearGlobales()) return Fallo(0);

  m_pMainWnd->DragAcceptFiles();

  ParseCommandLine(*m_pLineaComandos);
  if (!RegistrarServidor()) return Fallo(0);
  // The project manager comes only with user code.
  CrearAdmProyectosVba();
  if (!CargarBasesDatos()) return Fallo(0);
  CrearConfigPublicidad();

  m_pMainWnd->CenterWindow();
  m_pMainWnd->ShowWindow(SW_SHOWMAXIMIZED);
  m_pMainWnd->UpdateWindow();

  CrearClienteRT();
  CMainFrame* marco = GetMainFrame();
  if (marco && m_pClienteRT) marco->GetBarraPublicidad().SetCliente(m_pClienteRT.get());
  if (marco && m_pConfigPublicidad && m_pConfigPublicidad->EsValida())
    marco->GetBarraPublicidad().SetIdRedirect(m_pConfigPublicidad->GetDatos()[CConfigPublicidad::kPublicidad]);
  CrearMensajesServidor();

  // A document named on the command line waits for the end of the continuation.
  CCommandLineInfo nada;
  nada.m_nShellCommand = CCommandLineInfo::FileNothing;
  if (!ProcessShellCommand(nada)) return Fallo(0);
  return m_pMainWnd->PostMessage(WM_ORV_CONTINUAR_INICIO, 0, 0);
}

void CHalvarinApp::PrepararDirectorio() {
  const std::string dir(GetAppDirectory().View());
  orv::PrepareApplicationDirectory(dir, orv::ApplicationDataSource());
  orv::app::ColocarLivaro(dir);
  orv::app::ColocarKovchat(dir);
}

BOOL CHalvarinApp::CrearMarcoPrincipal() {
  auto* marco = new CMainFrame();
  const auto vivo = marco->m_alive;
  if (!marco->LoadFrame(IDR_MAINFRAME, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)) {
    if (*vivo) {
      if (marco->GetSafeHwnd()) marco->DestroyWindow();
      else delete marco;
    }
    return FALSE;
  }
  m_pMainWnd = marco;
  return TRUE;
}

BOOL CHalvarinApp::CrearPlantillasDocumento() {
  delete m_pDocManager;
  m_pDocManager = new CDocManagerApp();

  std::map<UINT, CDocTemplate*> creadas;
  for (UINT id : orv::app::OrdenCreacionPlantillas()) {
    CDocTemplate* t = orv::app::CrearPlantilla(id);
    if (!t) {
      for (auto& [_, hecha] : creadas) delete hecha;
      return FALSE;
    }
    creadas[id] = t;
  }
  for (UINT id : orv::app::OrdenAltaPlantillas()) AddDocTemplate(creadas[id]);

  m_pPlantillaGrafico = creadas[IDR_PLANTILLA_GRAFICO];
  m_pPlantillaFlujo = creadas[IDR_PLANTILLA_FLUJO];
  m_pPlantillaEstadistica = creadas[IDR_PLANTILLA_ESTADISTICA];
  m_pPlantillaAlertas = creadas[IDR_PLANTILLA_ALERTAS];
  m_pPlantillaCartera = creadas[IDR_PLANTILLA_CARTERA];
  m_pPlantillaNoticias = creadas[IDR_PLANTILLA_NOTICIAS];
  m_pPlantillaVba = creadas[IDR_PLANTILLA_VBA];
  m_pPlantillaChat = creadas[IDR_PLANTILLA_CHAT];
  m_pPlantillaTabla = creadas[IDR_PLANTILLA_TABLA];
  m_pPlantillaWorkspace = creadas[IDR_PLANTILLA_WORKSPACE];
  m_pPlantillaInformacion = creadas[IDR_PLANTILLA_INFORMACION];
  m_pPlantillaPlantilla = creadas[IDR_PLANTILLA_PLANTILLA];
  m_pPlantillaExplorer = creadas[IDR_PLANTILLA_EXPLORER];
  m_pPlantillaNavegador = creadas[IDR_PLANTILLA_NAVEGADOR];

  // The file types are registered anew at every start, in one write of the registry store.
  orv::RegistryBatch lote;
  UnregisterShellFileTypes();
  EnableShellOpen();
  RegisterShellFileTypes(TRUE);
  return TRUE;
}

BOOL CHalvarinApp::CrearGlobales() {
  m_pGlobales = new CGlobales();
  return m_pGlobales->m_bValid;
}

BOOL CHalvarinApp::RegistrarServidor() {
  {
    // Every registration reaches the registry store in one write. A failure leaves user code off
    // and the workstation runs without it.
    orv::RegistryBatch lote;
    if (!RegistrarTypeLibs() || !RegistrarClases()) m_nEstadoVba = kSinVba;
    // The chat control the chat windows make (without it they show only their STATUS page).
    if (FAILED(orv::chatroom::RegistrarControlChat())) TRACE_ERROR("No se pudo registrar el control de chat");
  }
  if (m_pLineaComandos->m_nShellCommand == CCommandLineInfo::AppUnregister) {
    ProcessShellCommand(*m_pLineaComandos);
    UnregisterShellFileTypes();
    DesregistrarClases();
    return FALSE;
  }
  // With user code already off there is no runtime to create.
  if (m_nEstadoVba == kVbaDisponible) IniciarVba();
  return TRUE;
}

BOOL CHalvarinApp::RegistrarTypeLibs() {
  if (m_nEstadoVba != kVbaDisponible || !EsAdministrador()) return TRUE;
  const HRESULT hr = RegistrarBibliotecasTipos(CVersionApp().GetAppFilepath(), GetAppDirectory());
  if (FAILED(hr)) {
    MostrarErrorSistema(static_cast<DWORD>(hr));
    return FALSE;
  }
  return TRUE;
}

BOOL CHalvarinApp::RegistrarClases() {
  return SUCCEEDED(::RegistrarServidor(CVersionApp().GetAppFilepath(), GetAppDirectory())) ? TRUE : FALSE;
}

void CHalvarinApp::DesregistrarClases() { DesregistrarServidor(); }

HRESULT CHalvarinApp::IniciarVba() {
  CString nombre;
  AfxLoadString(IDS_NOMBRE_HOST_VBA, nombre);
  return CWinAppVba::IniciarVba(m_pMainWnd, nombre);
}

void CHalvarinApp::CrearConfigPublicidad() { m_pConfigPublicidad = std::make_unique<CConfigPublicidad>(); }

void CHalvarinApp::CrearMensajesServidor() {
  m_pMensajesServidor = std::make_unique<CMensajesServidor>(m_pClienteRT.get());
}

void CHalvarinApp::CrearClienteRT() {
  CMainFrame* marco = GetMainFrame();
  if (!marco) return;
  m_pClienteRT = std::make_unique<CClienteRT>(*marco, marco->GetBus());
}

// ---- the continuation ---------------------------------------------------------------------------

void CHalvarinApp::Continuar() {
  CBCGVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGVisualManagerXP));
  CBCGVisualManagerXP::SetLook2000(TRUE);
  CBCGVisualManager::RedrawAll();

  if (GetVerificarIntegridadVba()) {
    VerificarProyectosVba();
    SetVerificarIntegridadVba(0);
  }
  if (m_pClienteRT && GetCargarServidor()) ConectarServidor();
  AbrirCentroAlertas();
  if (GetAbrirUltimoWorkspace()) {
    if (!GetUltimaSalidaErronea()) AbrirUltimoWorkspace();
    else AvisarUltimoWorkspaceNoAbierto();  // the last run did not end normally
  }
  VerificarVersionAyuda();
  MostrarTipInicio();
  AbrirDocumentoLineaComandos();
}

void CHalvarinApp::ConectarServidor() {
  if (!m_pClienteRT) return;
  m_pClienteRT->Conectar();
  if (CMainFrame* marco = GetMainFrame()) marco->FinEsperaServidor();
}

void CHalvarinApp::AbrirCentroAlertas() { orv::app::AbrirCentroAlertas(m_pPlantillaAlertas); }

void CHalvarinApp::AbrirUltimoWorkspace() {
  if (CMainFrame* marco = GetMainFrame()) marco->AbrirUltimoWorkspace();
}

void CHalvarinApp::VerificarVersionAyuda() {
  // The help viewer of this platform is the desktop's: there is no help control to update.
}

void CHalvarinApp::MostrarTipInicio() {
  CCommandLineInfo info;
  ParseCommandLine(info);
  if (!info.m_bShowSplash) return;
  // Made only when it is due: making the dialog reads the next tip, which would be taken from the
  // tips the user sees from the menu without ever showing.
  if (orv::app::perfil::LeerEntero(orv::app::perfil::kTip, orv::app::perfil::kStartUp, 0) != 0) return;
  CDlgTipDia dlg(m_pMainWnd);
  if (dlg.m_bMostrarAlIniciar) dlg.DoModal();
}

void CHalvarinApp::OnTipDelDia() {
  CDlgTipDia dlg(m_pMainWnd);
  dlg.DoModal();
}

void CHalvarinApp::AbrirDocumentoLineaComandos() {
  if (m_pLineaComandos->m_nShellCommand != CCommandLineInfo::FileOpen || m_pLineaComandos->m_strFileName.IsEmpty())
    return;
  const CString ruta = m_pLineaComandos->m_strFileName;
  m_pLineaComandos->m_nShellCommand = CCommandLineInfo::FileNothing;
  OpenDocumentFile(ruta);
}

// ---- messages -----------------------------------------------------------------------------------

BOOL CHalvarinApp::PreTranslateMessage(MSG* pMsg) { return CWinAppVba::PreTranslateMessage(pMsg); }

BOOL CHalvarinApp::OnThreadMessage(MSG& msg) {
  if (orv::ipc::HandleThreadMessage(msg)) return TRUE;
  return CWinAppVba::OnThreadMessage(msg);
}

void CHalvarinApp::PreLoadState() {
  if (CBCGMouseManager* raton = GetMouseManager()) raton->AddView(IDV_GRAFICADOR, "Graficador", IDR_MAINFRAME);
  if (CBCGContextMenuManager* menus = GetContextMenuManager()) {
    // A menu whose resource is not loaded yet is passed over.
    menus->AddMenu("Graficador", IDR_GRAFICADOR_CONTEXTO);
    menus->AddMenu("Menú Flotante", IDR_MENU_FLOTANTE);
    menus->AddMenu("Pestañas", IDR_PESTANAS);
  }
}

// ---- exit ---------------------------------------------------------------------------------------

int CHalvarinApp::ExitInstance() {
  LiberarBotonesVbe();
  // The project list comes with user code; its items leave the editor's projects as they are.
  LiberarAdmProyectosVba();
  m_pMensajesServidor.reset();
  orv::app::CerrarVisoresTR(m_arrayVisores);  // none outlives the client it hangs below
  m_pClienteRT.reset();
  // A start-up that failed leaves the main frame, not yet shown, and the configuration storage,
  // which the frame's close would have released; both go with the program.
  if (m_pMainWnd && m_pMainWnd->GetSafeHwnd()) m_pMainWnd->DestroyWindow();
  delete m_pGlobales;
  m_pGlobales = nullptr;
  // Every chart, and with it every owner of a user-code thread, is gone: the registry goes last
  // (it waits for threads that were abandoned and still run).
  if (m_pFabricaVba != nullptr) {
    SetFabricaUsuario(nullptr);
    delete m_pFabricaVba;
    m_pFabricaVba = nullptr;
  }
  if (m_pAdmThreads != nullptr) {
    delete m_pAdmThreads;  // no longer the program's registry
    m_pAdmThreads = nullptr;
  }
  const int resultado = CWinAppVba::ExitInstance();  // the host closes
  LiberarServiciosVba();
  CBCGVisualManager::SetDefaultManager(nullptr);
  BCGCBCleanUp();
  return resultado;
}

// ---- services -----------------------------------------------------------------------------------

CMainFrame* CHalvarinApp::GetMainFrame() const { return dynamic_cast<CMainFrame*>(m_pMainWnd); }

CDocTemplate* CHalvarinApp::GetPlantilla(UINT nIDResource) const {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    if (t->GetResourceID() == nIDResource) return t;
  }
  return nullptr;
}

CDocument* CHalvarinApp::GetDocAlertas() const {
  if (!m_pPlantillaAlertas) return nullptr;
  POSITION pos = m_pPlantillaAlertas->GetFirstDocPosition();
  return pos ? m_pPlantillaAlertas->GetNextDoc(pos) : nullptr;
}

CFrameWnd* CHalvarinApp::GetFrameDocumento(CDocument* pDoc) { return GetFrame(pDoc); }

void CHalvarinApp::SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) {
  if (mercados) m_pMercados = std::move(mercados);
  if (simbolos) m_pSimbolos = std::move(simbolos);
}
