// CMainFrame: the workstation's main window, an MDI frame of the tool-bar kit loaded from
// resource 100 (its menu, accelerators and icon).
//
// What it does now:
//   - the rest of the start-up, on the private message 0x605 (CHalvarinApp::Continuar);
//   - its answer to "RegMsg_ISRunning_Orvantis", on the window and on the bus: 666 to any
//     prober, -1 to its own id, so a starting copy finds this one and never itself;
//   - files dropped on it are opened through the document manager;
//   - the start-options command (25741);
//   - the close: every document, Config\UltimoWorkspace, Inicio\UltimaSalidaErronea = 0, the
//     data-server client disconnected, CGlobales deleted, the backups written, then the window.
//
// The link to the data server. The frame owns an endpoint on the message bus (class "Orvantis",
// its caption as title) and is the data-server client's host (CClienteRT::Anfitrion). From other
// programs the endpoint takes only WM_NULL, the running-copy question, copy-data and the server's
// 0x421 / 0x422; everything else that arrives from the bus is dropped. Copy-data goes to the
// client, which ignores what does not come from the server. The client's notifications (0x658)
// and login statuses (0x601) come back as private messages posted to the frame.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "charts/clientert.h"
#include "ipc/bus.h"
#include "ui/tbframe.h"

#include <memory>

// Private messages of the main frame.
inline constexpr UINT WM_ORV_ESTADO_CONEXION = 0x601;  // the login status (client → frame), and
                                                       // the shut-down notice to descendants
inline constexpr UINT WM_ORV_CONTINUAR_INICIO = 0x605;
inline constexpr UINT WM_ORV_NOTIFICACION_RT = 0x658;
inline constexpr UINT WM_ORV_ACK_SERVIDOR = 0x421;
inline constexpr UINT WM_ORV_ACK2_SERVIDOR = 0x422;

// The bus class of the main frame's endpoint.
inline constexpr const char* kClaseMarcoPrincipal = "Orvantis";

// The registered messages of the frame.
UINT RegMsgIsRunningOrvantis();     // "RegMsg_ISRunning_Orvantis"
UINT RegMsgChangeProgramOption();   // "RegMsg_ChangeProgramOption"

// The answers to "RegMsg_ISRunning_Orvantis".
inline constexpr LRESULT kRespuestaCopiaEnMarcha = 666;
inline constexpr LRESULT kRespuestaMismaCopia = -1;

class CMainFrame : public CBCGMDIFrameWnd, public CClienteRT::Anfitrion {
  DECLARE_DYNAMIC(CMainFrame)
public:
  CMainFrame();
  ~CMainFrame() override;

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  // The bus endpoint (null when the bus could not be opened) and the bus it lives on.
  orv::ipc::Endpoint* GetEndpoint() const { return m_endpoint.get(); }
  std::shared_ptr<orv::ipc::Bus> GetBus() const { return m_bus; }

  // Tables and workspaces: what the templates 110 and 111 hand over. Until the quote tables and
  // the workspaces exist they answer like a kind that is not there yet.
  void AbrirTabla(const CString& ruta);
  void AbrirWorkspace(const CString& ruta, BOOL bCerrarActual);
  // The workspace named in Config\UltimoWorkspace (the continuation's step).
  void AbrirUltimoWorkspace();
  // Ends the wait cursor shown while the data-server client waits for a server it started.
  void FinEsperaServidor();

  // ---- CClienteRT::Anfitrion
  orv::ipc::EndpointId GetEndpointPrincipal() override;
  void PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) override;
  bool DialogoConexion(CString& usuario, CString& password) override;
  bool EjecutarServidor(const CString& programa, const CString& carpeta) override;
  void MinimizarServidor(orv::ipc::EndpointId servidor) override;
  void MostrarError(const CString& texto) override;
  void CrearVisorTR(const CString& codigo, int valor) override;
  void CrearPosiciones(const CString& codigo) override;
  void CrearTickerH(long valor) override;
  CClienteRT::Alertas* GetAlertas() override;
  void EntregarNoticia(const CString& texto) override;
  std::shared_ptr<CAdmMercados> GetMercados() override;
  void SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) override;
  CString GetDirectorio() override;

  // What the endpoint does with a message from the bus (public for the tests).
  LRESULT OnMensajeBus(const orv::ipc::Incoming& in);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnClose() override;

  LRESULT OnContinuarInicio(WPARAM wParam, LPARAM lParam);
  LRESULT OnEstadoConexion(WPARAM wParam, LPARAM lParam);
  LRESULT OnNotificacionRT(WPARAM wParam, LPARAM lParam);
  LRESULT OnAckServidor(WPARAM wParam, LPARAM lParam);
  LRESULT OnAck2Servidor(WPARAM wParam, LPARAM lParam);
  LRESULT OnIsRunning(WPARAM wParam, LPARAM lParam);
  void OnOpcionesInicio();

  DECLARE_MESSAGE_MAP()

private:
  // Opens the bus endpoint once the window exists.
  void CrearEndpoint();

  std::shared_ptr<orv::ipc::Bus> m_bus;
  std::unique_ptr<orv::ipc::Endpoint> m_endpoint;
  bool m_bEsperandoServidor = false;
};
