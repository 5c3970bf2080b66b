#include "app/mainfrm.h"

#include "app/dlgconexion.h"
#include "app/dlgopcionesinicio.h"
#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/perfil.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "app/servidor.h"
#include "base/msgbox.h"
#include "base/regmsg.h"
#include "markets/mercados.h"
#include "realtimefeed/protocolo.h"
#include "symbols/simbolos.h"
#include "ui/doctempl.h"
#include "utilkit/appdir.h"

#include <cstdio>
#include <string>

namespace {

const UINT g_msgIsRunning = RegisterWindowMessage("RegMsg_ISRunning_Orvantis");
const UINT g_msgChangeProgramOption = RegisterWindowMessage("RegMsg_ChangeProgramOption");

// Registered when the program starts, for the windows that handle them.
[[maybe_unused]] const UINT g_msgRegistrados[] = {
    RegisterWindowMessage("RegMsg_LoadGfxTabla"),
    RegisterWindowMessage("RegMsg_MultiGraphView_Serialize"),
    RegisterWindowMessage("RegMsg_MultiGraphView_LoadGfx"),
};

// The text a kind that is not there yet answers with (the document name of its template).
CString NoImplementado(UINT plantilla) {
  CHalvarinApp* app = GetApp();
  if (auto* t = dynamic_cast<CPlantillaApp*>(app ? app->GetPlantilla(plantilla) : nullptr))
    return t->TextoNoImplementado();
  return CString();
}

}  // namespace

UINT RegMsgIsRunningOrvantis() { return g_msgIsRunning; }
UINT RegMsgChangeProgramOption() { return g_msgChangeProgramOption; }

IMPLEMENT_DYNAMIC(CMainFrame, CBCGMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CBCGMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_MESSAGE(WM_ORV_CONTINUAR_INICIO, &CMainFrame::OnContinuarInicio)
  ON_MESSAGE(WM_ORV_ESTADO_CONEXION, &CMainFrame::OnEstadoConexion)
  ON_MESSAGE(WM_ORV_NOTIFICACION_RT, &CMainFrame::OnNotificacionRT)
  ON_MESSAGE(WM_ORV_ACK_SERVIDOR, &CMainFrame::OnAckServidor)
  ON_MESSAGE(WM_ORV_ACK2_SERVIDOR, &CMainFrame::OnAck2Servidor)
  ON_REGISTERED_MESSAGE(g_msgIsRunning, &CMainFrame::OnIsRunning)
  ON_COMMAND(ID_OPCIONES_INICIO, &CMainFrame::OnOpcionesInicio)
END_MESSAGE_MAP()

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  return CBCGMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext);
}

int CMainFrame::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CBCGMDIFrameWnd::OnCreate(lpCreateStruct) == -1) return -1;
  CrearEndpoint();
  return 0;
}

void CMainFrame::CrearEndpoint() {
  std::string error;
  m_bus = orv::ipc::Bus::Default(&error);
  if (!m_bus) {
    std::fprintf(stderr, "orvantis: sin bus de mensajes (%s); no habrá servidor de datos\n", error.c_str());
    return;
  }
  CString titulo;
  GetWindowText(titulo);
  m_endpoint = m_bus->CreateEndpoint(kClaseMarcoPrincipal, std::string(titulo.View()),
                                     [this](const orv::ipc::Incoming& in) { return OnMensajeBus(in); }, &error);
  if (!m_endpoint) std::fprintf(stderr, "orvantis: sin punto de enlace en el bus (%s)\n", error.c_str());
}

LRESULT CMainFrame::OnMensajeBus(const orv::ipc::Incoming& in) {
  CHalvarinApp* app = GetApp();
  CClienteRT* cliente = app ? app->GetClienteRT() : nullptr;
  if (in.message == WM_NULL) return 0;
  if (in.message == g_msgIsRunning) {
    const bool propio = m_endpoint && static_cast<std::uint64_t>(in.wParam) == m_endpoint->Id().value;
    return propio ? kRespuestaMismaCopia : kRespuestaCopiaEnMarcha;
  }
  if (in.message == WM_COPYDATA) return cliente ? cliente->OnCopyData(in.sender, in.CopyData()) : FALSE;
  if (in.message == WM_ORV_ACK_SERVIDOR) {
    if (cliente) cliente->EnviarAck();
    return 0;
  }
  if (in.message == WM_ORV_ACK2_SERVIDOR) {
    if (cliente) cliente->EnviarAck2();
    return 0;
  }
  return 0;  // nothing else is taken from other programs
}

// ---- messages -----------------------------------------------------------------------------------

LRESULT CMainFrame::OnContinuarInicio(WPARAM, LPARAM) {
  if (CHalvarinApp* app = GetApp()) app->Continuar();
  return 0;
}

LRESULT CMainFrame::OnEstadoConexion(WPARAM wParam, LPARAM) {
  const int estado = static_cast<int>(wParam);
  // 12, the login accepted, decides on the advertising bar once it exists.
  if (estado == 10 || estado == 11 || estado == 13) AfxMessageBox(orv::rt::TextoEstadoConexion(estado), MB_OK);
  return 0;
}

LRESULT CMainFrame::OnNotificacionRT(WPARAM wParam, LPARAM lParam) {
  CHalvarinApp* app = GetApp();
  if (CClienteRT* cliente = app ? app->GetClienteRT() : nullptr) cliente->OnNotificacion(wParam, lParam);
  return 0;
}

LRESULT CMainFrame::OnAckServidor(WPARAM, LPARAM) {
  CHalvarinApp* app = GetApp();
  if (CClienteRT* cliente = app ? app->GetClienteRT() : nullptr) cliente->EnviarAck();
  return 0;
}

LRESULT CMainFrame::OnAck2Servidor(WPARAM, LPARAM) {
  CHalvarinApp* app = GetApp();
  if (CClienteRT* cliente = app ? app->GetClienteRT() : nullptr) cliente->EnviarAck2();
  return 0;
}

LRESULT CMainFrame::OnIsRunning(WPARAM wParam, LPARAM) {
  return wParam == reinterpret_cast<WPARAM>(m_hWnd) ? kRespuestaMismaCopia : kRespuestaCopiaEnMarcha;
}

void CMainFrame::OnOpcionesInicio() {
  CDlgOpcionesInicio dlg(this);
  dlg.Ejecutar();
}

// ---- closing ------------------------------------------------------------------------------------

void CMainFrame::OnClose() {
  CHalvarinApp* app = GetApp();
  if (app) app->CloseAllDocuments(FALSE);

  // The user-code host may keep the program open (the documents are closed by then).
  if (app && app->m_nEstadoVba == CWinAppVba::kVbaDisponible) {
    if (CHostVba* host = app->GetHostVba()) {
      BOOL puede = TRUE;
      host->PuedeCerrar(&puede);
      if (!puede) return;
    }
  }

  // Every window below tells its own parts that the program is shutting down.
  SendMessageToDescendants(WM_ORV_ESTADO_CONEXION, 0, 0, TRUE, FALSE);

  using namespace orv::app::perfil;
  EscribirTexto(kConfig, kUltimoWorkspace, "");
  SetUltimaSalidaErronea(0);

  if (app) {
    if (CClienteRT* cliente = app->GetClienteRT()) cliente->Desconectar();
    delete app->m_pGlobales;
    app->m_pGlobales = nullptr;
    app->CrearBackups();
  }
  FinEsperaServidor();
  CBCGMDIFrameWnd::OnClose();
}

// ---- tables and workspaces ----------------------------------------------------------------------

void CMainFrame::AbrirTabla(const CString& /*ruta*/) { AfxMessageBox(NoImplementado(IDR_PLANTILLA_TABLA), MB_OK); }

void CMainFrame::AbrirWorkspace(const CString& /*ruta*/, BOOL /*bCerrarActual*/) {
  AfxMessageBox(NoImplementado(IDR_PLANTILLA_WORKSPACE), MB_OK);
}

void CMainFrame::AbrirUltimoWorkspace() {
  using namespace orv::app::perfil;
  const CString ruta = LeerTexto(kConfig, kUltimoWorkspace);
  if (ruta.IsEmpty()) return;
  SetUltimaSalidaErronea(1);
  AbrirWorkspace(ruta, FALSE);
}

// ---- the data-server client's host --------------------------------------------------------------

orv::ipc::EndpointId CMainFrame::GetEndpointPrincipal() { return m_endpoint ? m_endpoint->Id() : orv::ipc::EndpointId{}; }

void CMainFrame::PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) {
  if (GetSafeHwnd()) PostMessage(message, wParam, lParam);
}

bool CMainFrame::DialogoConexion(CString& usuario, CString& password) {
  CDlgConexion dlg(this);
  if (dlg.Ejecutar() != IDOK) return false;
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

void CMainFrame::MinimizarServidor(orv::ipc::EndpointId /*servidor*/) {
  // The data server of this platform has no window.
}

void CMainFrame::MostrarError(const CString& texto) {
  FinEsperaServidor();
  AfxMessageBox(texto, MB_OK);
}

// Events 0 to 2 open windows of the frame's window factories once they exist.
void CMainFrame::CrearVisorTR(const CString& /*codigo*/, int /*valor*/) {}
void CMainFrame::CrearPosiciones(const CString& /*codigo*/) {}
void CMainFrame::CrearTickerH(long /*valor*/) {}

CClienteRT::Alertas* CMainFrame::GetAlertas() { return nullptr; }

void CMainFrame::EntregarNoticia(const CString& /*texto*/) {}

std::shared_ptr<CAdmMercados> CMainFrame::GetMercados() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMercados() : nullptr;
}

void CMainFrame::SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) {
  if (CHalvarinApp* app = GetApp()) app->SustituirTablas(std::move(mercados), std::move(simbolos));
}

CString CMainFrame::GetDirectorio() { return GetAppDirectory(); }
