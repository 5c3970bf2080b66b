// CClienteRT: the workstation's one connection to the data server `livaro`.
//
// It finds the server among the bus endpoints (or starts it), makes sure the endpoint really is
// the server, registers the workstation as a client, logs in, and from then on relays the
// requests of the linked objects to the server as copy-data messages and turns the server's
// copy-data messages into notifications for them. The wire format is realtimefeed/protocolo.h.
//
// The main frame. What needs the application shell goes through CClienteRT::Anfitrion, which the
// main frame implements:
//   - its bus endpoint (the "main window": the wParam of every message to the server), whose
//     handler hands WM_COPYDATA to OnCopyData and the server's 0x421 / 0x422 to EnviarAck /
//     EnviarAck2;
//   - posting to itself the private messages 0x658 (notifications) and 0x601 (login status); its
//     handler of 0x658 calls OnNotificacion(code, value) (or the Procesar* one by one), its handler
//     of 0x601 shows TextoEstadoConexion(status) or, for 12, asks GetPublicidad;
//   - the login dialog, starting the server program, minimising the server window, message boxes,
//     the windows that events 0-2 open, the alerts document, the news documents, and the swap of
//     the instrument tables.
//
// Server check. Before ADD (and so before the login) the endpoint that answered VERIFY must belong
// to a process whose executable is named "livaro" (/proc/<pid>/exe of the bus record); the bus
// already limits every exchange to the user's own processes. The login record carries a proof
// over the server's challenge (the answer to ADD) instead of the password (protocolo.h, "Login").
// Copy-data that does not come from the server endpoint is ignored.
//
// Instrument files. Codes 2025 / 2030 only post a notification (60 / 70); when the main frame
// handles it, the client loads the file into a NEW table and hands it to the main frame
// (Anfitrion::SustituirTablas), which swaps it in. Tables are shared_ptr: whoever still holds the
// old table keeps it alive and unchanged; nothing points into a table that is reloaded in place.
//
// The session's user and password. Every login the user confirms (or that the login dialog takes
// from the profile) leaves its pair in the client, the password in guarded memory only
// (profile/guarded_secret.h: out of reach but while a login proof is made from it, wiped when it
// goes); it is never written anywhere. The session's retries log in with that pair by themselves.
// A server that refuses it (2060 with 10, 11 or 13) ends the session's pair; when the refused
// login was a retry's, the loss is said again, and the main frame, after the box of the refusal,
// calls VolverAEntrar: the login box, shown whatever the profile says, and with what the user
// types the client logs in again. Desconectar and the client's end wipe the pair too.
//
// Lost and found again. While connected, the main frame calls Vigilar every kPeriodoVigilanciaMs:
// a server endpoint that is gone from the bus (its process ended) is lost at once; a server that
// does not answer the connection question (1010) twice in a row within kEsperaPreguntaMs, or that
// answers that it no longer knows this client, is lost too, and so is one whose copy-data send
// finds it dead. A loss is said once (Anfitrion::AvisarEnlace, the error log), clears the
// connected flag and starts the retries: at once when a server comes on the bus (a new endpoint of
// the server program, seen at the next watch, whoever started it), else after PausaReintento(1),
// then after pauses that grow. Each retry looks for the server, starts Bin/livaro as Conectar does
// when none answers, logs in with the session's pair (no dialog), registers every code the linked
// objects hold, and asks the server to fill each code's missed bars (1045), whose answers (2035)
// make the price series read their files again. A retry that fails shows no box: the log says why
// and the next retry waits longer. A login the server refuses and Desconectar end the retries.
//
// Threads: everything runs on the thread that owns the main endpoint (the GUI thread). The
// found-symbol queue and the pending texts have locks of their own, as the system's callers
// expect; the two queues of pairs take none.
#pragma once

#include "base/cstring.h"
#include "base/datetime.h"
#include "base/message.h"
#include "base/types.h"
#include "ipc/bus.h"
#include "profile/guarded_secret.h"
#include "realtimefeed/gestorrtcliente.h"
#include "realtimefeed/protocolo.h"
#include "yrbcore/objectyrb.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

class CAdmMercados;
class CAdmSimbolos;

class CClienteRT : public virtual CObjectYrb, public CGestorRTCliente {
  DECLARE_DYNAMIC(CClienteRT)
public:
  // The alerts document as the client sees it (the main frame hands out the open one, if any).
  class Alertas {
  public:
    virtual ~Alertas() = default;
    virtual int DispararAlerta(int nReservado, st_Alertas alerta) = 0;
    virtual int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) = 0;
    virtual int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) = 0;
    virtual int SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) = 0;
    virtual int SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) = 0;
    virtual int SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) = 0;
    virtual int BorrarPosiciones(LPARAM lSistema) = 0;
    virtual void Refrescar(void* p) = 0;   // event 4
    virtual void NuevaBarra(void* p) = 0;  // event 5
  };

  // What the main frame does for the client.
  class Anfitrion {
  public:
    virtual ~Anfitrion() = default;
    // The main frame's endpoint on the bus.
    virtual orv::ipc::EndpointId GetEndpointPrincipal() = 0;
    // Posts a private message to the main frame (0x658 and 0x601).
    virtual void PostarAPrincipal(UINT message, WPARAM wParam, LPARAM lParam) = 0;
    // The login dialog: true for OK, with the user and the password typed or stored. bPreguntar:
    // shown whatever the profile says (the stored pair was refused). The client wipes `password`
    // once it has taken it.
    virtual bool DialogoConexion(CString& usuario, CString& password, bool bPreguntar) = 0;
    // Starts the server program `programa` in the folder `carpeta`; false when it cannot start.
    virtual bool EjecutarServidor(const CString& programa, const CString& carpeta) = 0;
    // Asks the server to minimise its window.
    virtual void MinimizarServidor(orv::ipc::EndpointId servidor) = 0;
    // An OK box with an error text.
    virtual void MostrarError(const CString& texto) = 0;
    // Events 0, 1 and 2 of SubirEvento.
    virtual void EventoVisorTR(const CString& codigo, int valor) = 0;
    virtual void EventoPosiciones(const CString& codigo) = 0;
    // The ticker's list record (its file path and codes) as the event carries it, handed on as it
    // is: the ticker reads it.
    virtual void EventoTickerH(long* lista) = 0;
    // The open alerts document, or null.
    virtual Alertas* GetAlertas() = 0;
    // Delivers a news text to every open news document.
    virtual void EntregarNoticia(const CString& texto) = 0;
    // The tables in use now (the market table is needed to build a symbol table).
    virtual std::shared_ptr<CAdmMercados> GetMercados() = 0;
    // Swaps in new tables (one of them may be the current one).
    virtual void SustituirTablas(std::shared_ptr<CAdmMercados> mercados, std::shared_ptr<CAdmSimbolos> simbolos) = 0;
    // The application directory (ends in '/').
    virtual CString GetDirectorio() = 0;
    // The server's story pages cannot be served: the reason (said at each login that tells it).
    virtual void AvisarPaginas(const CString& error) { (void)error; }
    // The connection was lost (bPerdida) or found again, said once per change with its text.
    virtual void AvisarEnlace(bool bPerdida, const CString& texto) {
      (void)bPerdida;
      (void)texto;
    }
  };

  // The state of the connection as the user sees it.
  enum class Enlace {
    kSinConexion,  // never connected, or the user ended it (or a login was refused)
    kConectado,
    kPerdido,      // lost: the client retries on its own
  };

  // Texts of the system.
  static constexpr const char* kErrorEjecutar = "Error al ejecutar la aplicación. Imposible cargar el servidor de datos.";
  static constexpr const char* kErrorTiempo = "Tiempo de espera superado. Imposible cargar el servidor de datos.";
  static constexpr const char* kErrorMemoria =
      "No se puede guardar la contraseña de la sesión en memoria protegida. No se conecta con el servidor de datos.";

  static constexpr DWORD kEsperaSondeoMs = 5000;     // WM_NULL probe of each endpoint
  static constexpr DWORD kEsperaEnvioMs = 5000;      // any send to the server
  static constexpr DWORD kEsperaArranqueMs = 10000;  // search after starting the server

  // Lost and found again (see the top of this header).
  static constexpr const char* kTextoPerdida = "Se ha perdido la conexión con el servidor de datos. Reintentando...";
  static constexpr const char* kTextoRecuperada = "Conexión con el servidor de datos recuperada.";
  static constexpr const char* kTextoRechazada = "El servidor de datos no acepta el usuario y la contraseña de la sesión.";
  static constexpr DWORD kPeriodoVigilanciaMs = 500;  // how often the main frame calls Vigilar
  static constexpr DWORD kPeriodoPreguntaMs = 2000;   // the connection question, at most this often
  static constexpr DWORD kEsperaPreguntaMs = 1000;    // its answer's wait
  static constexpr int kPreguntasSinRespuesta = 2;    // unanswered in a row: lost
  static constexpr DWORD kPausaPrimerReintentoMs = 1000;
  static constexpr DWORD kPausaMaximaReintentoMs = 8000;
  // The pause before the n-th retry after a loss (n from 1): 1 s, doubled at each retry up to 8 s.
  // It only paces the retries while no server comes: one that comes is tried at once.
  static DWORD PausaReintento(int nIntento);

  // Uses `bus` (null: orv::ipc::Bus::Default()). Connects nothing.
  explicit CClienteRT(Anfitrion& anfitrion, std::shared_ptr<orv::ipc::Bus> bus = nullptr);
  ~CClienteRT() override;

  // ---- connection ------------------------------------------------------------------------------
  void Conectar();
  // Posts "ZQMSG_CLIENT_DEL"; clears the connected flag; the result of the post.
  BOOL Desconectar();
  BOOL IsConectado() const { return m_conectado; }
  Enlace GetEnlace() const { return m_enlace; }
  // The main frame's timer: watches the server while connected, retries while lost.
  void Vigilar();
  // Retries done since the loss.
  int GetReintentos() const { return m_reintentos; }
  orv::ipc::EndpointId GetServidor() const { return m_servidor; }
  const CString& GetUsuario() const { return m_usuario; }
  // Whether `password` is the session's (compared in constant time). False while no session's
  // pair is kept (before a login, after a refusal or Desconectar).
  bool EsPasswordUsuario(const CString& password) const;
  // Whether the client keeps a session's pair to log in again with.
  bool HayCredenciales() const { return m_password.Held(); }
  // Whether the last refusal was of a retry's login (see the top of this header): the main frame
  // then calls VolverAEntrar after the box of the refusal.
  bool GetReintentoRechazado() const { return m_reintentoRechazado; }
  // After a retry's login was refused: the login dialog, shown whatever the profile says; on OK
  // the login on the server (found, or started as Conectar does), the linked objects' codes
  // registered again and their missed bars asked for. Nothing when no retry's login was refused.
  void VolverAEntrar();
  // The story pages of this user's server (2065): their base address, empty while it is not known,
  // with the reason in GetErrorPaginas.
  const CString& GetDireccionPaginas() const { return m_direccionPaginas; }
  CString GetErrorPaginas() const;
  // The search: the first endpoint, in activation order, that answers the probe and VERIFY,
  // belongs to the server program and accepts `msgRegistro`; empty when none did.
  orv::ipc::EndpointId BuscarServidor(UINT msgRegistro);

  // The executable name the server's process must have (default "livaro"), and the clock the
  // start-up wait uses (milliseconds and a pause); tests replace them.
  void SetProgramaServidor(const CString& nombre) { m_programaServidor = nombre; }
  void SetReloj(std::function<std::uint64_t()> ahoraMs, std::function<void(DWORD)> pausa);

  // ---- from the main frame ---------------------------------------------------------------------
  // The server's copy-data (sent to the main endpoint by `remitente`). Always 0.
  LRESULT OnCopyData(orv::ipc::EndpointId remitente, const COPYDATASTRUCT& cds);
  // The main frame's handler of 0x658: dispatches a notification code.
  void OnNotificacion(WPARAM codigo, LPARAM valor);
  void ProcesarHuecosRellenos();
  void ProcesarDbDisponibles();
  void ProcesarSimbolosEncontrados();
  void ProcesarNoticias();
  void RecargarSimbolos();
  void RecargarMercados();
  BOOL EnviarAck();   // 0x5FF 1524
  BOOL EnviarAck2();  // 0x5FF 1525
  BOOL PostMessageServidor(UINT message, LPARAM lParam);
  int EnviarEntero(int valor);
  int CorregirDatos(const char* pszSimbolo, int nValor, COleDateTime fecha, COleDateTime hora);

  // ---- CObjectYrb ------------------------------------------------------------------------------
  int GetConectado() override;
  int GetPublicidad() override;
  int DispararAlerta(int nReservado, st_Alertas alerta) override;
  int SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) override;
  int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) override;
  int SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) override;
  int SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) override;
  int SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) override;
  int BorrarPosiciones(LPARAM lSistema) override;
  void OnTicks(CArrayTick& ticks) override;
  long BuscarSimbolos(long lTipo, long lContiene, const char* pszLetra, const char* pszVendor, const char* pszMercado,
                      const char* pszTexto, long lReservado) override;
  int OnOpenDb(const char* pszCodigo, int nTipo) override;
  int OnCloseDb(const char* pszCodigo, int nTipo) override;
  int SubirEvento(int nEvento, LPARAM a, void* p) override;
  int RegistrarSimbolo(st_registrar_simbolo registro, int nFlag) override;
  int RegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros, int nFlag) override;
  int DesRegistrarSimbolo(st_registrar_simbolo registro) override;
  int DesRegistrarSimbolos(CArrayExSin<st_registrar_simbolo>& registros) override;
  int CancelarBusqueda(long lBusqueda) override;

protected:
  int EnviarAltaSimbolos(CArrayExSin<st_registrar_simbolo>& lista, int nReservado, int nModo) override;
  int EnviarBajaSimbolos(CArrayExSin<st_registrar_simbolo>& lista) override;

  // True when the endpoint's process is the server program (see the top of this header).
  virtual bool EsProcesoServidor(const orv::ipc::EndpointInfo& info) const;

private:
  // Sends copy-data to the server; the answer, or 0 when there is no server or it did not answer.
  LRESULT EnviarCopia(UINT codigo, const orv::rt::Bytes& datos);
  // Finds the server, starting Bin/livaro when none answers; bAvisar: the boxes of Conectar.
  orv::ipc::EndpointId BuscarOArrancar(bool bAvisar);
  // The login dialog (bPreguntar: shown whatever the profile says); on OK its pair becomes the
  // session's and the dialog's copy of the password is wiped. False when cancelled.
  bool PedirCredenciales(bool bPreguntar);
  // Keeps the server, minimises it and sends the login with the session's pair; bReintento: a
  // retry's login, made without the user.
  void Entrar(orv::ipc::EndpointId servidor, bool bReintento);
  // After a login that was not refused at once: the codes registered again, the missed bars asked
  // for and the connection said found again.
  void Reanudar();
  // The loss (said once) and one retry.
  void Perder(const char* motivo);
  void Reintentar();
  // Whether an endpoint of the server program came on the bus since the last look (the first look
  // is at the loss).
  bool ServidorLlegado();
  // 1045 for every registered code: the server fills what it missed and answers 2035.
  void PedirHuecos();
  void Notificar(WPARAM codigo, LPARAM valor);
  // Loads new tables; null when the file cannot be read.
  std::shared_ptr<CAdmMercados> CargarMercados();
  std::shared_ptr<CAdmSimbolos> CargarSimbolos(std::shared_ptr<CAdmMercados> mercados);

  Anfitrion& m_anfitrion;
  std::shared_ptr<orv::ipc::Bus> m_bus;
  orv::ipc::EndpointId m_servidor;
  bool m_conectado = false;
  Enlace m_enlace = Enlace::kSinConexion;
  int m_reintentos = 0;
  bool m_reintentando = false;  // a retry's dialog runs its own loop, where the timer goes on
  int m_preguntasFallidas = 0;
  std::uint64_t m_proximoReintento = 0;
  std::set<std::uint64_t> m_endpointsVistos;  // the bus's endpoints at the last look while lost
  std::uint64_t m_ultimaPregunta = 0;
  std::uint64_t m_reto = 0;  // the server's answer to ADD
  CString m_usuario;
  orv::GuardedSecret m_password;  // the session's (see the top of this header)
  bool m_loginReintento = false;      // the last login was a retry's
  bool m_reintentoRechazado = false;  // ... and the server refused it: VolverAEntrar asks
  CString m_direccionPaginas;
  CString m_errorPaginas;
  CString m_programaServidor;
  std::function<std::uint64_t()> m_ahoraMs;
  std::function<void(DWORD)> m_pausa;

  std::deque<std::pair<CString, int>> m_huecos;        // 2035; no lock
  std::deque<std::pair<CString, int>> m_dbDisponibles;  // 2010; no lock
  std::mutex m_mutexEncontrados;
  std::deque<orv::rt::SimboloEncontrado> m_encontrados;  // 2040
  std::mutex m_seccionTextos;
  std::deque<CString> m_textos;  // 2005
};
