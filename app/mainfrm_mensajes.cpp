// The main frame's message table: the registered messages of the program's windows, the tool-bar
// kit's messages, the private messages, and what the bus endpoint takes from other programs.
#include "app/mainfrm.h"

#include "app/barras.h"
#include "app/dlgopcionesinicio.h"
#include "app/halvarinapp.h"
#include "app/resource.h"
#include "base/memhandle.h"
#include "base/msgbox.h"
#include "base/regmsg.h"
#include "base/strtable.h"
#include "realtimefeed/protocolo.h"
#include "toolbarext/customspin.h"
#include "ui/docview/frameids.h"
#include "ui/toolbarkit/tbmenu.h"
#include "ui/toolbarkit/workspace.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/hostvba.h"
#include "vbahost/threadbase.h"
#include "vbahost/winappvba.h"

#include <cstring>

namespace {

// Routes the main frame's messages to its handlers: the map binds window messages and commands,
// while the bus endpoint hands what other programs send to OnMensajeBus. Both paths meet in the
// same data-server client, and both answer the is-running question and the two acknowledgement
// requests. Handlers that get a window in lParam look it up before using it, since it may be gone
// when the message arrives. The ids below are obtained during static initialisation from their
// strings, so sender and receiver must register exactly the same text.
const UINT g_msgIsRunning = RegisterWindowMessage("RegMsg_ISRunning_Orvantis");
const UINT g_msgChangeProgramOption = RegisterWindowMessage("RegMsg_ChangeProgramOption");
const UINT g_msgRegisterWithWorkspace = RegisterWindowMessage("RegMsg_Register_With_Workspace");
const UINT g_msgCloseDlgPosiciones = RegisterWindowMessage("RegMsg_Close_DlgPosiciones");
const UINT g_msgTickerOnClose = RegisterWindowMessage("RegMsg_TickerOnClose");
const UINT g_msgShowFlorMenu = RegisterWindowMessage("RegMsg_ShowFlor_Menu");
const UINT g_msgFlorDblClk = RegisterWindowMessage("RegMsg_Flor_OnLButtonDblClk");
const UINT g_msgAck = RegisterWindowMessage("RegMsg_Ack");
const UINT g_msgCloseAppUnconditional = RegisterWindowMessage("RegMsg_CloseAppUnconditional");

// Registered when the program starts, for the windows that handle them.
[[maybe_unused]] const UINT g_msgRegistrados[] = {
    RegisterWindowMessage("RegMsg_LoadGfxTabla"),
    RegisterWindowMessage("RegMsg_MultiGraphView_Serialize"),
    RegisterWindowMessage("RegMsg_MultiGraphView_LoadGfx"),
};

// A window a message carries, when it still is one of this process's windows.
CWnd* VentanaViva(LPARAM lParam) { return orv::LiveWindowObject(reinterpret_cast<const void*>(lParam)); }

// Null when there is no application object or it has no client yet; callers test the result before
// using it.
CClienteRT* Cliente() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetClienteRT() : nullptr;
}

}  // namespace

// These accessors give other source files the ids kept in the unnamed namespace. Call them after
// static initialisation: an initialiser in another file may run before the ids are registered and
// would read 0.
UINT RegMsgIsRunningOrvantis() { return g_msgIsRunning; }
UINT RegMsgChangeProgramOption() { return g_msgChangeProgramOption; }
UINT RegMsgRegisterWithWorkspace() { return g_msgRegisterWithWorkspace; }
UINT RegMsgCloseDlgPosiciones() { return g_msgCloseDlgPosiciones; }
UINT RegMsgTickerOnClose() { return g_msgTickerOnClose; }
UINT RegMsgShowFlorMenu() { return g_msgShowFlorMenu; }
UINT RegMsgFlorDblClk() { return g_msgFlorDblClk; }
UINT RegMsgAck() { return g_msgAck; }
UINT RegMsgCloseAppUnconditional() { return g_msgCloseAppUnconditional; }

// Registered ids are known only at run time, so they need ON_REGISTERED_MESSAGE with the variable;
// ON_MESSAGE is for the fixed WM_ORV_ numbers. A message with no entry here goes on to the map of
// CBCGMDIFrameWnd.
BEGIN_MESSAGE_MAP(CMainFrame, CBCGMDIFrameWnd)
  ON_WM_CREATE()
  ON_WM_CLOSE()
  ON_WM_TIMER()
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_CHAR()
  ON_MESSAGE(WM_ORV_CONTINUAR_INICIO, &CMainFrame::OnContinuarInicio)
  ON_MESSAGE(WM_ORV_ESTADO_CONEXION, &CMainFrame::OnEstadoConexion)
  ON_MESSAGE(WM_ORV_NOTIFICACION_RT, &CMainFrame::OnNotificacionRTMensaje)
  ON_MESSAGE(WM_ORV_QUITAR_PROYECTO, &CMainFrame::OnQuitarProyecto)
  ON_MESSAGE(WM_ORV_ABRIR_RUTA, &CMainFrame::OnAbrirRuta)
  ON_MESSAGE(WM_ORV_ERROR_HILO, &CMainFrame::OnErrorHilo)
  ON_MESSAGE(WM_ORV_ACK_SERVIDOR, &CMainFrame::OnAckServidor)
  ON_MESSAGE(WM_ORV_ACK2_SERVIDOR, &CMainFrame::OnAck2Servidor)
  ON_REGISTERED_MESSAGE(g_msgIsRunning, &CMainFrame::OnIsRunning)
  ON_REGISTERED_MESSAGE(g_msgRegisterWithWorkspace, &CMainFrame::OnRegistrarWorkspace)
  ON_REGISTERED_MESSAGE(g_msgCloseDlgPosiciones, &CMainFrame::OnCerrarPosiciones)
  ON_REGISTERED_MESSAGE(g_msgTickerOnClose, &CMainFrame::OnCerrarTicker)
  ON_MESSAGE(WM_ORV_BORRAR_TICKER, &CMainFrame::OnBorrarTicker)
  ON_REGISTERED_MESSAGE(g_msgShowFlorMenu, &CMainFrame::OnMenuFlor)
  ON_REGISTERED_MESSAGE(g_msgFlorDblClk, &CMainFrame::OnFlorDobleClic)
  ON_REGISTERED_MESSAGE(g_msgAck, &CMainFrame::OnAck)
  ON_REGISTERED_MESSAGE(g_msgCloseAppUnconditional, &CMainFrame::OnCerrarIncondicional)
  ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, &CMainFrame::OnMenuBarras)
  ON_REGISTERED_MESSAGE(BCGM_RESETTOOLBAR, &CMainFrame::OnRestablecerBarra)
  ON_REGISTERED_MESSAGE(BCGM_GETDOCUMENTCOLORS, &CMainFrame::OnColoresDocumento)
  ON_REGISTERED_MESSAGE(BCGM_CUSTOMIZEHELP, &CMainFrame::OnAyudaPersonalizar)
  ON_REGISTERED_MESSAGE(CUSTOMSPIN_COMMAND, &CMainFrame::OnCustomSpin)
  ON_COMMAND(ID_OPCIONES_INICIO, &CMainFrame::OnOpcionesInicio)
  ON_COMMAND(ID_PANTALLA_COMPLETA, &CMainFrame::OnPantallaCompleta)
  ON_UPDATE_COMMAND_UI(ID_PANTALLA_COMPLETA, &CMainFrame::OnUpdatePantallaCompleta)
  ON_COMMAND(ID_PUBLICIDAD, &CMainFrame::OnPublicidad)
  ON_UPDATE_COMMAND_UI(ID_PUBLICIDAD, &CMainFrame::OnUpdatePublicidad)
  ON_COMMAND(ID_MENU_FLOTANTE, &CMainFrame::OnMenuFlotante)
  ON_UPDATE_COMMAND_UI(ID_MENU_FLOTANTE, &CMainFrame::OnUpdateMenuFlotante)
  ON_COMMAND(ID_NUEVO_WORKSPACE, &CMainFrame::OnNuevoWorkspace)
  ON_COMMAND(ID_ABRIR_WORKSPACE, &CMainFrame::OnAbrirWorkspace)
  ON_COMMAND(ID_GUARDAR_WORKSPACE, &CMainFrame::OnGuardarWorkspace)
  ON_COMMAND(ID_GUARDAR_WORKSPACE_COMO, &CMainFrame::OnGuardarWorkspaceComo)
  ON_COMMAND(ID_CERRAR_WORKSPACE, &CMainFrame::OnCerrarWorkspace)
  ON_UPDATE_COMMAND_UI(ID_CERRAR_WORKSPACE, &CMainFrame::OnUpdateCerrarWorkspace)
  ON_COMMAND(ID_RESTAURAR_WORKSPACE, &CMainFrame::OnRestaurarWorkspace)
  ON_COMMAND(ID_SERVIDOR_DATOS, &CMainFrame::OnServidorDatos)
  ON_UPDATE_COMMAND_UI(ID_SERVIDOR_DATOS, &CMainFrame::OnUpdateServidorDatos)
  ON_UPDATE_COMMAND_UI(ID_INDICATOR_CONEXION, &CMainFrame::OnUpdateIndicadorConexion)
  ON_COMMAND(ID_REGISTRAR_SIMBOLO, &CMainFrame::OnRegistrarSimbolo)
  ON_UPDATE_COMMAND_UI(ID_REGISTRAR_SIMBOLO, &CMainFrame::OnUpdateRegistrarSimbolo)
END_MESSAGE_MAP()

// ---- the bus ------------------------------------------------------------------------------------

void CMainFrame::CrearEndpoint() {
  // A failure here is logged and not fatal: the frame goes on without the bus, which is why the
  // other methods test m_endpoint before using it.
  std::string error;
  m_bus = orv::ipc::Bus::Default(&error);
  if (!m_bus) {
    std::fprintf(stderr, "orvantis: sin bus de mensajes (%s); no habrá servidor de datos\n", error.c_str());
    return;
  }
  CString titulo;
  GetWindowText(titulo);
  // The endpoint is created with the title the window has at this moment. The callback captures
  // this, so the endpoint must not deliver messages after the frame is destroyed.
  m_endpoint = m_bus->CreateEndpoint(kClaseMarcoPrincipal, std::string(titulo.View()),
                                     [this](const orv::ipc::Incoming& in) { return OnMensajeBus(in); }, &error);
  if (!m_endpoint) std::fprintf(stderr, "orvantis: sin punto de enlace en el bus (%s)\n", error.c_str());
}

// Returns the answer given to the sender; 0 also stands for a message that is not handled or not
// accepted.
LRESULT CMainFrame::OnMensajeBus(const orv::ipc::Incoming& in) {
  // WM_NULL is 0, the same value RegisterWindowMessage returns when it fails. Leaving first keeps
  // an empty message from matching an id that could not be registered.
  if (in.message == WM_NULL) return 0;
  if (in.message == g_msgIsRunning) {
    // The asker puts an endpoint id in wParam. If this endpoint is 7, a wParam of 7 gets
    // kRespuestaMismaCopia and a wParam of 9 gets kRespuestaCopiaEnMarcha. This is answered before
    // the sender check below, because the question does not come from the data server. Without an
    // endpoint the second answer is given.
    const bool propio = m_endpoint && static_cast<std::uint64_t>(in.wParam) == m_endpoint->Id().value;
    return propio ? kRespuestaMismaCopia : kRespuestaCopiaEnMarcha;
  }
  // The rest only from the data server the client talks to.
  CClienteRT* cliente = Cliente();
  // The server id is tested for being set before it is compared; otherwise a sender with an empty
  // id would equal a server not yet known and pass.
  if (!cliente || !cliente->GetServidor() || in.sender != cliente->GetServidor()) return 0;
  if (in.message == WM_COPYDATA) return cliente->OnCopyData(in.sender, in.CopyData());
  if (in.message == WM_ORV_ACK_SERVIDOR) cliente->EnviarAck();
  else if (in.message == WM_ORV_ACK2_SERVIDOR) cliente->EnviarAck2();
  return 0;
}

// ---- private messages ---------------------------------------------------------------------------

LRESULT CMainFrame::OnContinuarInicio(WPARAM, LPARAM) {
  if (CHalvarinApp* app = GetApp()) app->Continuar();
  return 0;
}

// States 10, 11 and 13 show their text, 12 is the accepted login, and other values are ignored.
// The client is looked up only after the box has closed, so the refused-retry test sees its state
// at that time and the user reads the reason before being asked again.
LRESULT CMainFrame::OnEstadoConexion(WPARAM wParam, LPARAM) {
  const int estado = static_cast<int>(wParam);
  if (estado == 10 || estado == 11 || estado == 13) {
    AfxMessageBox(orv::rt::TextoEstadoConexion(estado), MB_OK);
    // The session's pair, refused when the client logged in again by itself: the user is asked.
    if (CClienteRT* cliente = Cliente(); cliente && cliente->GetReintentoRechazado()) cliente->VolverAEntrar();
  } else if (estado == 12) {
    // The login was accepted: the advertising bar shows by itself when the service asks for it.
    CObjectYrb* cliente = m_barraPublicidad.GetCliente();
    if (cliente && cliente->GetPublicidad()) {
      m_barraPublicidad.SetAutoShow(TRUE);
      m_barraPublicidad.Mostrar(TRUE);
    } else {
      // Also taken when the bar has no client. Only the automatic showing is switched off; Mostrar
      // is not called.
      m_barraPublicidad.SetAutoShow(FALSE);
    }
  }
  return 0;
}

LRESULT CMainFrame::OnNotificacionRTMensaje(WPARAM wParam, LPARAM lParam) {
  return OnNotificacionRT(wParam, lParam);
}

// Notifications go into m_colaRT, the queue VaciarColaRT empties. The window message and direct
// callers share this entry, and wParam is narrowed to UINT.
LRESULT CMainFrame::OnNotificacionRT(WPARAM wParam, LPARAM lParam) {
  return m_colaRT.Notificar(static_cast<UINT>(wParam), lParam);
}

// Has the signature of a timer procedure, so it reaches the frame through the application and not
// through this. A tick that finds no application or no frame does nothing.
void CMainFrame::VaciarColaRT(HWND, UINT, UINT_PTR, DWORD) {
  CHalvarinApp* app = GetApp();
  if (CMainFrame* marco = app ? app->GetMainFrame() : nullptr) marco->m_colaRT.Vaciar();
}

// A project leaves the project list: wParam 1, the editor's project (and its item); otherwise the
// item itself, removed from the editor too. Only items of the list are touched (they are looked
// up, never dereferenced first); without user code there is no list.
LRESULT CMainFrame::OnQuitarProyecto(WPARAM wParam, LPARAM lParam) {
  CHalvarinApp* app = GetApp();
  CAdmProyectosVba* adm = app ? app->GetAdmProyectosVba() : nullptr;
  if (adm == nullptr) return 0;
  if (wParam == 1)
    adm->EliminarPorVBProject(reinterpret_cast<orv::vba::VBProject*>(lParam));
  else
    adm->Eliminar(reinterpret_cast<CProyectoVba*>(lParam), TRUE);
  return 0;
}

// lParam is a global memory block holding a path. Its ownership passes to this handler, so the
// sender must not use or free it after the message is handled.
LRESULT CMainFrame::OnAbrirRuta(WPARAM, LPARAM lParam) {
  HGLOBAL bloque = reinterpret_cast<HGLOBAL>(lParam);
  const char* texto = static_cast<const char*>(GlobalLock(bloque));
  if (!texto) return 0;
  const std::size_t n = GlobalSize(bloque);
  // The length is bounded by the block, since the text may lack a final zero: a 32-byte block with
  // a 10-character path gives 10, and a full one with no zero gives 32. The path is copied so that
  // the block can be released before the document opens.
  const CString ruta(std::string(texto, ::strnlen(texto, n)).c_str());
  GlobalUnlock(bloque);
  GlobalFree(bloque);
  CWinApp* app = AfxGetApp();
  // The answer is the document pointer as a number, or 0 when nothing opened; it has meaning only
  // inside this process.
  return app ? reinterpret_cast<LRESULT>(app->OpenDocumentFile(ruta)) : 0;
}

LRESULT CMainFrame::OnErrorHilo(WPARAM, LPARAM lParam) {
  // The report of a user-code worker: its payload, owned from here on, holds a text or a string
  // id (threadbase.h).
  std::unique_ptr<ErrorVba> error = orv::TakePayload<ErrorVba>(lParam);
  if (error && bEsperaVba) {
    // The program waits for a worker: the box comes when the wait ends, not inside it over its
    // "Calculando" window.
    DiferirErrorVba(std::move(error));
    // The report now belongs to the deferred list, so nothing below may touch it.
    return 0;
  }
  CString texto;
  // The report's own text wins, then its string id. A missing report, an id of 0 or an id that
  // does not load falls back to the general message. The order of the tests matters: the null test
  // comes before each use of the report.
  if (error && !error->texto.IsEmpty()) {
    texto = error->texto;
  } else if (!error || error->nIdTexto == 0 || !AfxLoadString(error->nIdTexto, texto)) {
    AfxLoadString(IDS_ERROR_INESPERADO, texto);
  }
  // A run-time error of a project open in the code editor: the editor comes forward where it
  // happened, and the box shows over it.
  if (error && !error->proyecto.IsEmpty() && error->nLinea > 0) {
    if (CHalvarinApp* app = dynamic_cast<CHalvarinApp*>(AfxGetApp())) {
      // Without a runtime the mark is skipped and the box still shows.
      if (CRuntimeVba* runtime = app->GetHost().GetRuntime())
        runtime->MarcarErrorEjecucion(error->proyecto, error->modulo, error->procedimiento, error->nLinea,
                                      error->descripcion);
    }
  }
  AfxMessageBox(texto, MB_OK);
  return 0;
}

// The window-message counterpart of the bus case; both end in the same EnviarAck call.
LRESULT CMainFrame::OnAckServidor(WPARAM, LPARAM) {
  if (CClienteRT* cliente = Cliente()) cliente->EnviarAck();
  return 0;
}

LRESULT CMainFrame::OnAck2Servidor(WPARAM, LPARAM) {
  if (CClienteRT* cliente = Cliente()) cliente->EnviarAck2();
  return 0;
}

// ---- registered messages ------------------------------------------------------------------------

LRESULT CMainFrame::OnIsRunning(WPARAM wParam, LPARAM) {
  // Here wParam is compared with the window handle, whereas the bus version compares it with the
  // endpoint id.
  return wParam == reinterpret_cast<WPARAM>(m_hWnd) ? kRespuestaMismaCopia : kRespuestaCopiaEnMarcha;
}

// A nonzero wParam adds the window in lParam to the workspace and 0 takes it out. A window that is
// no longer alive is ignored in both cases.
LRESULT CMainFrame::OnRegistrarWorkspace(WPARAM wParam, LPARAM lParam) {
  if (CWnd* ventana = VentanaViva(lParam)) {
    if (wParam) m_wksManager.Registrar(ventana);
    else m_wksManager.DesRegistrar(ventana);
  }
  return 0;
}

LRESULT CMainFrame::OnCerrarPosiciones(WPARAM, LPARAM lParam) {
  if (CWnd* ventana = VentanaViva(lParam)) {
    // Taken out of the manager before its deletion is posted, so that the workspace does not keep
    // a pointer to a deleted window.
    m_wksManager.DesRegistrar(ventana);
    PostarBorradoTicker(ventana);
  }
  return 0;
}

LRESULT CMainFrame::OnCerrarTicker(WPARAM, LPARAM lParam) {
  if (CWnd* ventana = VentanaViva(lParam)) {
    m_wksManager.DesRegistrar(ventana);
    // The controller goes once the strip's close has finished.
    PostarBorradoTicker(ventana);
  }
  return 0;
}

LRESULT CMainFrame::OnMenuFlor(WPARAM wParam, LPARAM lParam) {
  CBCGWorkspace* kit = CBCGWorkspace::GetInstance();
  // The two parameters carry x and y whole, one each, unlike OnMenuBarras, which gets both packed
  // in lParam.
  return kit ? kit->ShowPopupMenu(IDR_MENU_FLOTANTE, CPoint(static_cast<int>(wParam), static_cast<int>(lParam)), this)
             : 0;
}

LRESULT CMainFrame::OnFlorDobleClic(WPARAM, LPARAM) { return PantallaCompleta(); }

// A message nobody handles is answered with 0, so the 1 tells the sender that the frame received
// it.
LRESULT CMainFrame::OnAck(WPARAM, LPARAM) { return 1; }

LRESULT CMainFrame::OnCerrarIncondicional(WPARAM, LPARAM) {
  // Must be set before the send: SendMessage runs the close handler before it returns, so a later
  // assignment would come too late.
  m_bCerrarSinPreguntar = TRUE;
  SendMessage(WM_CLOSE, 0, 0);
  return 0;
}

// ---- the kit's messages -------------------------------------------------------------------------

LRESULT CMainFrame::OnMenuBarras(WPARAM, LPARAM lParam) {
  CMenu menu;
  if (!menu.LoadMenu(orv::app::barras::IDR_MENU_BARRAS)) return 0;
  CMenu* primero = menu.GetSubMenu(0);
  if (!primero) return 0;
  // Changes the loaded menu, so it has to come before Create, which receives that menu's handle.
  SetupToolbarMenu(*primero, orv::app::barras::ID_VER_BARRA_USUARIO_PRIMERA,
                   orv::app::barras::ID_VER_BARRA_USUARIO_ULTIMA);
  auto* popup = new CBCGPopupMenu;
  // The casts to short keep the sign for screens left of or above the main one: an lParam of
  // 0x0032FFF6 gives x = -10 and y = 50, where an unsigned x would be 65526.
  const CPoint punto(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
  // The popup is deleted here only if it could not be created; once created, this method keeps no
  // pointer to it.
  if (!popup->Create(this, punto.x, punto.y, primero->Detach())) delete popup;
  return 0;
}

LRESULT CMainFrame::OnRestablecerBarra(WPARAM wParam, LPARAM lParam) { return RestablecerBarra(wParam, lParam); }

LRESULT CMainFrame::OnColoresDocumento(WPARAM, LPARAM lParam) { return OnColoresUsados(lParam); }

// Answering here ends the request with no help shown and keeps it from reaching the base class's
// map.
LRESULT CMainFrame::OnAyudaPersonalizar(WPARAM, LPARAM) { return 0; }

LRESULT CMainFrame::OnCustomSpin(WPARAM wParam, LPARAM lParam) { return OnSpinTablas(wParam, lParam); }

// ---- commands -----------------------------------------------------------------------------------

void CMainFrame::OnOpcionesInicio() {
  // The result of Ejecutar is not examined, so whatever has to follow the user's choice must
  // happen inside the dialog.
  CDlgOpcionesInicio dlg(this);
  dlg.Ejecutar();
}
