// CMainFrame: the workstation's main window, where every window of the program meets. An MDI frame
// of the tool-bar kit loaded from resource 100 (menu, accelerators, icon), with the kit's menu bar,
// thirteen tool bars (barras.h), the status bar, the chart objects' manager bar and the
// advertising bar; the workspace manager; the queue that holds live-data notifications back while
// user code waits (colart.h); and the services the other windows call (progress bar, window
// factories, new chart, tables and workspaces).
//
// Files by concern:
//   mainfrm.cpp            construction, bars, title, timers, full screen, close
//   mainfrm_mensajes.cpp   the message table (registered, kit and private messages, the bus)
//   mainfrm_servicios.cpp  the services for other windows and the data-server client's host
//   mainfrm_comandos.cpp   the command set (comandosmarco.h) and the special tool-bar buttons
//   mainfrm_workspace.cpp  the workspace and data-server commands, the workspace manager's host
//
// The link to the data server. The frame owns an endpoint on the message bus (class "Orvantis",
// its caption as title). From other programs the endpoint takes only WM_NULL, the running-copy
// question, and, from the data server's endpoint only, copy-data and the server's 0x421 / 0x422;
// everything else that arrives from the bus is dropped. Messages that carry a window, a project or
// a memory block are window messages of this process, and what they carry is checked: a window
// through the handle table, a block through the memory-handle table.
//
// Closing. The user-code host is asked first: a refusal leaves everything open. Then the alerts
// document is marked to go, the workspace closes (the user may cancel, which keeps everything open
// unless a closing order came from the information service), full-screen mode ends, the windows
// below are told that the program is shutting down (the chart sheets tell their engines while they
// still exist), the documents close, the profile records the last workspace and the
// normal end, the data-server client disconnects, the configuration storage is released and the
// data files are backed up.
#pragma once

#include "app/colart.h"
#include "app/graficos.h"
#include "app/publicidad.h"
#include "base/collections.h"
#include "base/cstring.h"
#include "base/types.h"
#include "charts/clientert.h"
#include "charts/wksmanager.h"
#include "chartengine/ogmanagerbar.h"
#include "chartengine/simbolotabla.h"
#include "flowdesigner/hobtoolbar.h"
#include "ipc/bus.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/statusbar.h"
#include "ui/toolbarkit/tbdropdown.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/tbmenu.h"
#include "ui/toolbarkit/toolbar.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CAdminFlor;
class CEnlaceComandos;
class CTBSpinTablas;
namespace orv::app {
class CComandosMarco;
}
class CArrayWnd;
class CDlgNuevoProyecto;
class CDlgPosiciones;
class CFlor;
class CObjectYrb;
class CProgressCtrl;
class CTickerH;

// Private messages of the main frame.
inline constexpr UINT WM_ORV_ESTADO_CONEXION = 0x601;  // the login status (client → frame), and
                                                       // the shut-down notice to descendants
inline constexpr UINT WM_ORV_QUITAR_PROYECTO = 0x604;
inline constexpr UINT WM_ORV_CONTINUAR_INICIO = 0x605;
inline constexpr UINT WM_ORV_BORRAR_TICKER = 0x606;  // lParam: a ticker's controller to delete
inline constexpr UINT WM_ORV_NOTIFICACION_RT = 0x658;
inline constexpr UINT WM_ORV_ABRIR_RUTA = 0x667;
inline constexpr UINT WM_ORV_ERROR_HILO = 0x7F2;  // WM_VBA_ERROR: lParam an owned ErrorVba payload
inline constexpr UINT WM_ORV_ACK_SERVIDOR = 0x421;
inline constexpr UINT WM_ORV_ACK2_SERVIDOR = 0x422;

// The bus class of the main frame's endpoint.
inline constexpr const char* kClaseMarcoPrincipal = "Orvantis";

// The registered messages of the frame, registered when the program is loaded.
UINT RegMsgIsRunningOrvantis();     // "RegMsg_ISRunning_Orvantis"
UINT RegMsgChangeProgramOption();   // "RegMsg_ChangeProgramOption"
UINT RegMsgRegisterWithWorkspace();  // "RegMsg_Register_With_Workspace"
UINT RegMsgCloseDlgPosiciones();     // "RegMsg_Close_DlgPosiciones"
UINT RegMsgTickerOnClose();          // "RegMsg_TickerOnClose"
UINT RegMsgShowFlorMenu();           // "RegMsg_ShowFlor_Menu"
UINT RegMsgFlorDblClk();             // "RegMsg_Flor_OnLButtonDblClk"
UINT RegMsgAck();                    // "RegMsg_Ack"
UINT RegMsgCloseAppUnconditional();  // "RegMsg_CloseAppUnconditional"

// The answers to "RegMsg_ISRunning_Orvantis".
inline constexpr LRESULT kRespuestaCopiaEnMarcha = 666;
inline constexpr LRESULT kRespuestaMismaCopia = -1;

// The record "RegMsg_LoadGfxTabla" carries (the table spin button) is tagSimboloTabla, the engine's.
// A tool bar the kit never offers in its lists of bars the user may show ("Comandos Dibujar").
class CBarraFueraDeLista : public CBCGToolBar {
public:
  BOOL AllowShowOnList() const override { return FALSE; }
};

class CMainFrame : public CBCGMDIFrameWnd, public CClienteRT::Anfitrion, public CWksManager::Anfitrion {
  DECLARE_DYNAMIC(CMainFrame)
public:
  // The busy flag of the live-data queue: true while a user-code thread's waiting dialog runs.
  using Ocupado = std::function<bool()>;
  // The window factories that the libraries of those windows register when they are linked. The
  // ticker's list lives only for the call: the ticker copies what it keeps.
  using CreadorVisorTR = std::function<CWnd*(CObjectYrb* enlace, const CString& simbolo, int campo, CArrayWnd* lista,
                                              CWnd* padre)>;
  using CreadorTickerH = std::function<CWnd*(CObjectYrb* enlace, long* lista, CWnd* padre)>;
  static void SetCreadorVisorTR(CreadorVisorTR creador);
  static void SetCreadorTickerH(CreadorTickerH creador);

  // Timer ids.
  static constexpr UINT_PTR kTimerTitulo = 1;        // 1500 ms
  static constexpr UINT_PTR kTimerPublicidad = 3;
  static constexpr UINT_PTR kTimerColaRT = 100;      // 500 ms, a timer procedure
  static constexpr UINT_PTR kTimerVigilancia = 4;    // the data-server client's watch, 500 ms
  // After full-screen mode changes the caption: the frame keeps its place while the window manager
  // maps it again (kPasosReponer ticks of kPeriodoReponerMs).
  static constexpr UINT_PTR kTimerReponer = 5;
  static constexpr UINT kPeriodoReponerMs = 100;
  static constexpr int kPasosReponer = 15;
  static constexpr UINT kPeriodoTituloMs = 1500;

  CMainFrame();
  ~CMainFrame() override;

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // The frame keeps its title itself (ActualizarTitulo): the platform's hook does nothing.
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  // Rebuilds the title; TRUE.
  virtual BOOL RefrescarTitulo();

  // ---- the bars
  CBCGMenuBar& GetMenuBarPrincipal() { return m_wndMenuBar; }
  CStatusBar& GetStatusBar() { return m_wndStatusBar; }
  // The new-project dialog (25000) the frame keeps for the create commands.
  CDlgNuevoProyecto* GetDlgNuevoProyecto() const { return m_pDlgNuevoProyecto; }
  COGManagerBar& GetBarraObjetos() { return m_wndObjetos; }
  CBarraPublicidad& GetBarraPublicidad() { return m_barraPublicidad; }
  // The tool bar with that control id among the frame's (null for none).
  CBCGToolBar* GetToolbarByID(UINT nID) const;
  // Puts the special buttons of a tool bar back (BCGM_RESETTOOLBAR): the drop-down buttons of
  // "Dibujar", the compression, units and representation combos and the colour button of
  // "Punteros", the table spin of "Principal". 0.
  LRESULT RestablecerBarra(WPARAM wParam, LPARAM lParam = 0);

  // The command set of the frame (mainfrm_comandos.cpp).
  orv::app::CComandosMarco& GetComandos();
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL OnTearOffMenu(CBCGPopupMenu* pMenuPopup, CControlBar* pBar) override;

  // ---- title and full screen
  void ActualizarTitulo();
  // Toggles full-screen mode of the active document window; TRUE when it changed.
  BOOL PantallaCompleta();
  void SalirPantallaCompleta();
  CWnd* GetVentanaPantallaCompleta() const { return m_pVentanaCompleta; }
  // The window rectangle the frame is kept at while the window manager maps it again after a
  // change of caption (empty outside those moments).
  const CRect& GetRectReponer() const { return m_rectReponer; }
  // The floating start menu: made with the launcher library; until then nothing is shown.
  BOOL CrearMenuFlotante();
  void DestruirMenuFlotante();
  BOOL ExisteMenuFlotante() const { return m_pFlor != nullptr; }
  CFlor* GetFlor() const { return m_pFlor; }
  CAdminFlor* GetAdminFlor() const { return m_pAdminFlor; }

  // ---- the live-data queue
  LRESULT OnNotificacionRT(WPARAM wParam, LPARAM lParam);
  static void VaciarColaRT(HWND hwnd, UINT message, UINT_PTR idEvent, DWORD dwTime);
  const CColaRT& GetColaRT() const { return m_colaRT; }
  // Tests replace the busy flag; by default it is bEsperaVba of the user-code host.
  static void SetOcupado(Ocupado ocupado);
  // How the frame's close, AbrirWorkspace and the workspace and data-server commands close the
  // workspace: CWksManager::Cerrar unless a test answers as the user would (WKS_CANCELADO for a
  // cancelled save).
  using CierreWorkspace = std::function<int(CWksManager& wks, BOOL bMantenerVentanas)>;
  static void SetCierreWorkspace(CierreWorkspace cierre);

  // ---- services for the other windows
  CProgressCtrl* CrearBarraProgreso(int nMin, int nMax, int nPaso) override;
  void DestruirBarraProgreso(CProgressCtrl* pBarra) override;
  CWnd* CrearTickerH(long* lista);
  // The horizontal tickers (mainfrm_tickers.cpp): the factory of CrearTickerH and the workspace
  // kind 560, registered with the frame's window kinds; the controllers the frame owns.
  static void RegistrarTickers();
  const std::vector<CTickerH*>& GetTickers() const { return m_tickers; }
  // Deletes every controller left (the program's end).
  void BorrarTickers();
  CWnd* CrearVisorTR(CString simbolo, int campo);
  CDlgPosiciones* CrearPosiciones(CString simbolo);
  // A new chart document (template 101), visible or not: its first view, or null.
  CView* NuevoGrafico(BOOL bVisible);
  void AbrirTabla(const CString& ruta);
  void AbrirWorkspace(const CString& ruta, BOOL bCerrarActual);
  void AbrirUltimoWorkspace();
  void SetColoresUsados(const CList<COLORREF, COLORREF>& colores);
  void MostrarBarraDisenoVisual(BOOL bMostrar);
  int GetDatosNuevoProyecto(CString& archivo, CString& codigo, int& tipo);
  CWksManager& GetWksManager() { return m_wksManager; }
  // ---- CWksManager::Anfitrion: the windows of a workspace's 500, 550 and 560 commands.
  CWnd* CrearVentanaComando(int nComando) override;
  // The window kinds this frame makes that the workspace writes as their own commands (the
  // positions dialog); each frame registers them when it is made (a kind replaces itself).
  static void RegistrarTiposVentana();
  BOOL GetCerrarSinPreguntar() const { return m_bCerrarSinPreguntar; }

  // ---- the bus endpoint
  orv::ipc::Endpoint* GetEndpoint() const { return m_endpoint.get(); }
  std::shared_ptr<orv::ipc::Bus> GetBus() const { return m_bus; }
  // What the endpoint does with a message from the bus (public for the tests).
  LRESULT OnMensajeBus(const orv::ipc::Incoming& in);
  // Ends the wait cursor shown while the data-server client waits for a server it started.
  void FinEsperaServidor();

  // ---- CClienteRT::Anfitrion
  orv::ipc::EndpointId GetEndpointPrincipal() override;
  void PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool DialogoConexion(CString& usuario, CString& password, bool bPreguntar) override;
  bool EjecutarServidor(const CString& programa, const CString& carpeta) override;
  void MinimizarServidor(orv::ipc::EndpointId servidor) override;
  void MostrarError(const CString& texto) override;
  void EventoVisorTR(const CString& codigo, int valor) override;
  void EventoPosiciones(const CString& codigo) override;
  void EventoTickerH(long* lista) override;
  CClienteRT::Alertas* GetAlertas() override;
  void EntregarNoticia(const CString& texto) override;
  std::shared_ptr<CAdmMercados> GetMercados() override;
  void SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) override;
  CString GetDirectorio() override;
  // The data server's story pages cannot be served: the message pane says why.
  void AvisarPaginas(const CString& error) override;
  // A lost or recovered data server: the message pane says so, the connection pane follows.
  void AvisarEnlace(bool bPerdida, const CString& texto) override;
  // The text of the connection pane now: "Conectado", "Reconectando..." or "Sin conexión".
  CString TextoIndicadorConexion() const;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;
  void OnTimer(UINT_PTR nIDEvent) override;
  // The user-code host hears the activation and every enable or disable of the frame.
  void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
  void OnEnable(BOOL bEnable) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnShowPopupMenu(CBCGPopupMenu* pMenuPopup) override;

  // Messages (mainfrm_mensajes.cpp).
  LRESULT OnContinuarInicio(WPARAM wParam, LPARAM lParam);
  LRESULT OnEstadoConexion(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotificacionRTMensaje(WPARAM wParam, LPARAM lParam);
  LRESULT OnQuitarProyecto(WPARAM wParam, LPARAM lParam);
  LRESULT OnAbrirRuta(WPARAM wParam, LPARAM lParam);
  LRESULT OnErrorHilo(WPARAM wParam, LPARAM lParam);
  LRESULT OnAckServidor(WPARAM wParam, LPARAM lParam);
  LRESULT OnAck2Servidor(WPARAM wParam, LPARAM lParam);
  LRESULT OnIsRunning(WPARAM wParam, LPARAM lParam);
  LRESULT OnRegistrarWorkspace(WPARAM wParam, LPARAM lParam);
  LRESULT OnCerrarPosiciones(WPARAM wParam, LPARAM lParam);
  LRESULT OnCerrarTicker(WPARAM wParam, LPARAM lParam);
  LRESULT OnBorrarTicker(WPARAM wParam, LPARAM lParam);
  // After a strip's close: the deletion of its controller, posted.
  void PostarBorradoTicker(CWnd* ventana);
  LRESULT OnMenuFlor(WPARAM wParam, LPARAM lParam);
  LRESULT OnFlorDobleClic(WPARAM wParam, LPARAM lParam);
  LRESULT OnAck(WPARAM wParam, LPARAM lParam);
  LRESULT OnCerrarIncondicional(WPARAM wParam, LPARAM lParam);
  LRESULT OnMenuBarras(WPARAM wParam, LPARAM lParam);
  LRESULT OnRestablecerBarra(WPARAM wParam, LPARAM lParam);
  LRESULT OnColoresDocumento(WPARAM wParam, LPARAM lParam);
  LRESULT OnAyudaPersonalizar(WPARAM wParam, LPARAM lParam);
  LRESULT OnCustomSpin(WPARAM wParam, LPARAM lParam);

  // Commands of the window itself.
  void OnOpcionesInicio();
  void OnPantallaCompleta();
  void OnUpdatePantallaCompleta(CCmdUI* pCmdUI);
  void OnPublicidad();
  void OnUpdatePublicidad(CCmdUI* pCmdUI);
  void OnMenuFlotante();
  void OnUpdateMenuFlotante(CCmdUI* pCmdUI);

  // Workspace and data-server commands (mainfrm_workspace.cpp).
  void OnNuevoWorkspace();
  void OnAbrirWorkspace();
  void OnGuardarWorkspace();
  void OnGuardarWorkspaceComo();
  void OnCerrarWorkspace();
  void OnUpdateCerrarWorkspace(CCmdUI* pCmdUI);
  void OnRestaurarWorkspace();
  void OnServidorDatos();
  void OnUpdateServidorDatos(CCmdUI* pCmdUI);
  void OnUpdateIndicadorConexion(CCmdUI* pCmdUI);
  void OnRegistrarSimbolo();
  void OnUpdateRegistrarSimbolo(CCmdUI* pCmdUI);

  DECLARE_MESSAGE_MAP()

private:
  // The bars of OnCreate (in the order of the table of barras.h); -1 when one cannot be made.
  int CrearBarras();
  // The default user tools, when the list is empty.
  void CrearHerramientasPorDefecto();
  // Opens the bus endpoint once the window exists.
  void CrearEndpoint();
  // The kit's bar of a table entry (any kind), or null.
  CBCGToolBar* BarraDe(UINT idControl);
  // Keeps the frame at a window rectangle for a moment: a window whose caption comes or goes is
  // mapped anew, and a window manager places it as it likes (below the top edge, its decoration on
  // the screen); each tick puts it back where the program placed it.
  void ReponerEn(const CRect& rect);
  void OnTimerReponer();
  // Closes the workspace (see SetCierreWorkspace).
  int CerrarWorkspace(BOOL bMantenerVentanas);
  // The command set (mainfrm_comandos.cpp): the frame's commands, the special buttons of
  // "Punteros" and "Principal", the table spin's notifications, the used colours and the
  // visual-design menu.
  BOOL ComandoMarco(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);
  CControlBar* BarraDeComando(UINT id);
  void RestablecerBotonesEspeciales(UINT idBarra);
  LRESULT OnSpinTablas(WPARAM wParam, LPARAM lParam);
  CTBSpinTablas* SpinTablas();
  LRESULT OnColoresUsados(LPARAM lParam);
  BOOL ImportarMenuDisenoVisual(CBCGPopupMenu* pMenuPopup);
  // The drop-down buttons of "Dibujar" (entry i of barras::kDesplegablesDibujar).
  bool DesplegableHabilitado(std::size_t i);
  void AbrirDesplegable(std::size_t i);

  // ---- members, in the order the frame keeps them
  COGManagerBar m_wndObjetos;
  CBarraPublicidad m_barraPublicidad;
  CWksManager m_wksManager;
  // What the chart documents and sheets reach of the workspace manager and of this frame.
  CWorkspaceGraficosWks m_wksGraficos{m_wksManager};
  CAnfitrionGraficosApp m_anfitrionGraficos{*this};
  CStringArray m_rutasTablas;
  CStringArray m_simbolosTabla;
  CColaRT m_colaRT;
  CString m_strPlantilla;
  CWnd* m_pVentanaCompleta = nullptr;
  CAdminFlor* m_pAdminFlor = nullptr;
  CFlor* m_pFlor = nullptr;
  CRect m_rectAntesCompleta;
  BOOL m_bMaximizadaAntes = FALSE;
  BOOL m_bMarcoMaximizadoAntes = FALSE;  // the frame itself was maximised before full-screen mode
  CRect m_rectReponer;
  int m_nPasosReponer = 0;
  BOOL m_bEscribiendoUnidades = FALSE;
  CStatusBar m_wndStatusBar;
  CBCGMenuBar m_wndMenuBar;
  CBCGToolBar m_wndPrincipal;
  CBCGToolBar m_wndDibujar;
  CBarraFueraDeLista m_wndComandosDibujar;
  CBCGToolBar m_wndVba;
  CBCGToolBar m_wndPunteros;
  CHobToolBar m_wndAlinear;
  CHobToolBar m_wndDisenoVisual;
  CBCGToolBarImages m_imagenesUsuario;
  std::array<CBCGDropDownToolBar, 6> m_wndDesplegables;
  CDlgNuevoProyecto* m_pDlgNuevoProyecto = nullptr;  // the new-project dialog (owned)
  CPalette m_paleta;
  BOOL m_bCerrarSinPreguntar = FALSE;
  // The eight bars' visibility before full-screen mode: status bar, menu bar, "Principal",
  // "Alinear", "Diseño visual", "Extensión Vba", "Punteros", "Dibujar".
  std::array<BOOL, 8> m_visiblesAntes{};
  BOOL m_bMenuFlotanteCreadoCompleta = FALSE;

  std::shared_ptr<CEnlaceComandos> m_pComandos;  // made on first use
  std::shared_ptr<orv::ipc::Bus> m_bus;
  std::unique_ptr<orv::ipc::Endpoint> m_endpoint;
  bool m_bEsperandoServidor = false;
  std::vector<CTickerH*> m_tickers;  // the horizontal tickers' controllers (owned)
};
