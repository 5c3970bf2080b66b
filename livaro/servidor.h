// CServidorLivaro: the data server on the message bus.
//
// One endpoint (class kClaseServidor, title kTituloServidor) owned by the thread that calls
// Iniciar and then Ejecutar. Everything but the sending runs on that thread: the bus handler, the
// tick timer, the news scan and the answers that follow a request (found symbols, login status),
// which are held while the request's handler runs and handed to the client's sender once it has
// returned.
//
// Clients. "ZQMSG_CLIENT_ADD" (wParam = the client's endpoint) adds a client and answers a fresh
// random nonzero challenge; "ZQMSG_CLIENT_DEL" removes it with its registrations. The login record
// (1015) is checked against the account file (cuentas.h) with the challenge; in demo mode any valid
// user name is accepted without a check, and the log says so at start and at each login. The
// client then gets 2060 with the status.
//
// Ticks. Every 1/TicksPorSegundo seconds each registered symbol takes one step of its source
// (fuenteticks.h) and every logged-in client that registered it gets the lines in one tick message
// (2000, split at the protocol's text limit) followed by 2015 with the number of tick messages it
// has been sent. A client that registers a symbol whose source already runs for another client
// gets, with its first lines of it, the fields that only the source's first step sends (names,
// previous close, open).
//
// Sending (envio.h). Each client has a queue and a sender thread of its own, and every message to
// it goes through them in order; the step loop and the handlers only queue, so a client that stops
// taking messages holds up nobody else. A client that is behind gets the steps' tick lines of the
// same symbol and field merged, the newest value winning, once its queued steps hold more than
// kMaxLineasEnCola lines; everything else reaches it whole. A client whose process died is dropped
// at its first failed send; one that has taken nothing for Opciones::limiteSinTomarMs (30 s) while
// something waited for it is dropped then.
//
// News (noticias.h). The item files of Livaro/Noticias/ are read at start and every 5 s; an item
// that appears while clients are logged in goes to each of them as one 2005 text ("code TAB
// record"). With sample data on (Generar) and no item file of the user's there, the
// demonstration's items are written into the folder as their time comes, just before each read
// (CMuestrasNoticias). A 1065 text that is a news query is answered, once its handler has
// returned, with the tick lines of the agency's items that pass it (oldest first, the newest 150
// at most) and the end line, in 2000 messages followed by 2015. A registration (1025) of an agency code is accepted
// without a tick source. The story pages are served on 127.0.0.1 by a thread of their own
// (paginasweb.h), on a port the system chooses unless the settings name one, behind a secret
// drawn at every start; every accepted login is told their address (2065, before the 2060), or
// why there are none. The address is logged without the secret and written whole to
// Livaro/ServidorWeb.txt (mode 0600) before the endpoint opens; the file is removed when the
// server ends. Pages that cannot be served (a port in use) are an error in the log and in the
// 2065 of every login; the rest of the server runs.
//
// Other requests: 1010 (logged in), 1020 (advertising setting), 1025/1030 (register / unregister,
// counted per client), 1035/1040 (a price database opened / closed: answered with 2010 saying
// whether the server holds data for that name; an intraday or daily database of a symbol traded
// now is first sent, as a tick line of kCampoBarraMinuto or kCampoBarraDia, the minute being traded
// or the day so far, which the series just loaded from the files lacks), 1045 (data correction: the symbol's files are
// continued up to the minute before the present one, unless it is traded now, and 2035 tells how
// many bars were added), 1050/1055 (symbol search over
// Simbolos.dat: 2040 batches, 2045 totals, 2050 error 511 when nothing matched, then 2020),
// 1005 and the 1065 texts that are not news queries (logged), 1070 (a message for the users from
// `livaro --mensaje`, mensajes.h), "RegMsg_Registrar_Simbolos"
// (Simbolos.dat and Mercados.dat are read again and every client is told to reload them with 2025
// and 2030), 0x5FF (acknowledgements, counted).
#pragma once

#include "ipc/bus.h"
#include "livaro/ajustes.h"
#include "livaro/cuentas.h"
#include "livaro/envio.h"
#include "livaro/fuenteticks.h"
#include "livaro/noticias.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orv::livaro {

class CServicioPaginas;

inline constexpr const char* kClaseServidor = "Livaro";
inline constexpr const char* kTituloServidor = "Livaro - Servidor de datos";

// Search error that means "nothing found".
inline constexpr std::int32_t kErrorSinResultados = 511;
// Found symbols sent for one search at most, and per 2040 message. The total of a search (2045)
// is the number sent, never the number that matched: a client reserves a row for each.
inline constexpr std::size_t kMaxEncontrados = 1000;
// The kind of a search by code (a search by name is 111).
inline constexpr std::int32_t kBusquedaPorCodigo = 112;
inline constexpr std::size_t kEncontradosPorMensaje = 100;

struct SimboloServidor {
  std::string codigo;
  std::string nombre;
  std::string descripcion;  // the long name
  std::string vendor;   // code prefix, e.g. "01"
  std::string mercado;  // market code
  char tipo = 'V';
  int decimales = 2;
  std::string base;     // price files without extension: <dir>/Livaro/Datos/<vendor>/<market>/<code>
};

class CServidorLivaro {
public:
  struct Opciones {
    std::string dirAplicacion;           // ending in '/'
    std::shared_ptr<ipc::Bus> bus;       // null: Bus::Default()
    std::optional<Ajustes> ajustes;      // null: read from Livaro.ini
    long fechaDatos = 0;                 // last date of generated and filled data (whole days); 0: the clock's
    std::function<std::time_t()> reloj;  // the server's clock; null: the system's
    DWORD timeoutEnvioMs = 1000;         // the longest one send waits for a client's answer
    DWORD limiteSinTomarMs = 30000;      // a client that takes nothing this long is dropped
    DWORD hungClienteMs = ipc::kDefaultHungMs;  // the clients' bus refuses sends after this (kHung)
    std::function<void(const std::string&)> registro;  // log lines; null: stderr
    // Called on the server thread as each tick step begins, with its number (from 1); for
    // measurements.
    std::function<void(std::uint64_t)> alCrearTicks;
    // Whether the story pages are served, and on which port (null: the setting PuertoWeb).
    bool paginas = true;
    std::optional<int> puertoWeb;
  };

  struct Estadisticas {
    std::uint64_t pasos = 0;
    std::uint64_t mensajesTick = 0;
    std::uint64_t lineasTick = 0;
    std::uint64_t clientes = 0;
    std::uint64_t acks = 0;
    std::uint64_t clientesPerdidos = 0;
  };

  // Clients served at once (each has a sender thread); an ADD beyond is refused and logged.
  static constexpr std::size_t kMaxClientes = 256;

  explicit CServidorLivaro(Opciones opciones);
  ~CServidorLivaro();
  CServidorLivaro(const CServidorLivaro&) = delete;
  CServidorLivaro& operator=(const CServidorLivaro&) = delete;

  // On the thread that will run Ejecutar: reads the settings, accounts and symbols, prepares the
  // price data (sample data for symbols without files, gaps filled up to today) and opens the
  // endpoint. False with the reason when the server cannot run.
  bool Iniciar(std::string* error);
  // Serves until Detener; returns 0.
  int Ejecutar();
  // From any thread: ends Ejecutar soon.
  void Detener();
  // From a signal handler: only raises the flag, which the loop sees within a quarter second.
  void DetenerDesdeSenal() noexcept { m_detener = true; }
  // From a signal handler: the news folder is read again within the loop's next wait (a quarter
  // of a second at most).
  void EscanearDesdeSenal() noexcept { m_escanearYa = true; }

  ipc::EndpointId Id() const;
  // The address of the story pages ("http://127.0.0.1:<port>"), empty when they are not served.
  std::string DireccionPaginas() const;
  // Why the pages are not served (empty when they are, or when they were not asked for).
  const std::string& ErrorPaginas() const { return m_errorPaginas; }
  // From any thread: the news folder is read again soon, as at its next periodic scan.
  void EscanearNoticiasYa();
  // The news items as the last scan left them (any thread).
  std::shared_ptr<const CIndiceNoticias> IndiceNoticias() const;
  Estadisticas GetEstadisticas() const;
  const std::vector<SimboloServidor>& Simbolos() const { return m_simbolos; }
  const Ajustes& GetAjustes() const { return m_ajustes; }

  // Prepares the price files of one symbol: generates them when missing (and generation is on; a
  // symbol of kind G gets the breadth of its market), otherwise continues them from where they end
  // up to the minute before the present one (minutosvivos.h ContinuarArchivos; a breadth file its
  // days, amplitud.h). Returns the bars added (-1 on error, logged).
  int PrepararDatos(const SimboloServidor& s);
  // PrepararDatos of every symbol whose code is not among `conocidos`, and a log line of how many
  // got sample data and how many had their gap filled.
  void PrepararSimbolos(const std::set<std::string>& conocidos);

private:
  struct Cliente;
  struct Registrado;
  // The generator's parameters of a symbol, ending where the data end now (the minute before the
  // present one).
  ParametrosGenerador Parametros(const SimboloServidor& s) const;
  // The index of a symbol's market (its first symbol of kind I), whose days its breadth follows;
  // the symbol's own code when the market has none.
  std::string IndiceDe(const SimboloServidor& s) const;

  LRESULT Manejar(const ipc::Incoming& in);
  LRESULT CopyData(const ipc::Incoming& in);
  // A message for the users from `livaro --mensaje` (mensajes.h): queued for every logged-in
  // client, or for the clients of its addressee; answers how many.
  LRESULT MensajeUsuarios(const ipc::Incoming& in);
  void Log(const std::string& linea);
  bool CargarSimbolos(std::string* error);
  const SimboloServidor* BuscarSimbolo(const std::string& codigo) const;
  Cliente* BuscarCliente(ipc::EndpointId id);
  void QuitarCliente(ipc::EndpointId id, const char* motivo);
  void Registrar(Cliente& c, const std::string& codigo);
  void DesRegistrar(Cliente& c, const std::string& codigo);
  // The live source of a symbol registered for the first time: its breadth when its daily file is of
  // the breadth form, else a walk that goes on from its files and from the day's counters a server
  // kept (contadoresdia.h). Returns the bars it added to the files to bring them up to the minute
  // before the present one.
  int IniciarFuente(Registrado& r, const SimboloServidor& s);
  // The kinds of price database a client announces with 1035 (the chart's series): intraday, daily.
  static constexpr std::int32_t kBaseDatosIntradia = 0, kBaseDatosDiaria = 1;
  // The tick lines of the bar so far that a series of that kind lacks after reading the files of a
  // symbol traded now: the minute being traded, or the day; none for a symbol not traded.
  std::vector<std::string> BarrasHastaAhora(const std::string& codigo, std::int32_t tipo) const;
  // Queues a message for the client; false when there is no such client.
  bool Enviar(ipc::EndpointId id, UINT codigo, std::vector<BYTE> datos);
  // On the server thread: removes the clients whose sender gave them up, and ends the senders of
  // removed clients that have finished.
  void RevisarEmisores();
  std::unique_ptr<CEmisorCliente> NuevoEmisor(ipc::EndpointId id);
  void Paso();
  void EscanearNoticias();
  void IniciarNoticias();
  // Writes the demonstration's items whose time has come (when the demonstration has the folder).
  void PublicarMuestras();
  bool EsAgencia(const std::string& codigo) const;
  void ResponderConsultaNoticias(ipc::EndpointId id, const ConsultaNoticias& consulta);
  long FechaDatos() const;
  // The present bar of the data: fechaDatos with whole days, or the clock's.
  BarraPresente Presente() const;
  void ResponderBusqueda(ipc::EndpointId id, std::int32_t numero);
  void EjecutarPendientes();

  Opciones m_opciones;
  long m_servidoDesde = 0;  // the day the server started on: every day from it is a trading day
  Carpetas m_carpetas;
  Ajustes m_ajustes;
  CCuentas m_cuentas;
  std::vector<SimboloServidor> m_simbolos;
  std::map<std::string, std::size_t> m_porCodigo;
  std::shared_ptr<ipc::Bus> m_bus;
  std::unique_ptr<ipc::Endpoint> m_endpoint;
  UINT m_msgVerify = 0, m_msgAdd = 0, m_msgDel = 0, m_msgRegistrar = 0;
  std::map<ipc::EndpointId, std::unique_ptr<Cliente>> m_clientes;
  // Senders of removed clients, until their threads have ended.
  std::vector<std::unique_ptr<CEmisorCliente>> m_retirados;
  std::atomic<bool> m_hayCaidos{false};
  std::mutex m_lockRegistro;
  std::map<std::string, std::unique_ptr<Registrado>> m_registrados;
  std::vector<std::function<void()>> m_pendientes;
  struct Busqueda;
  std::map<std::int32_t, std::unique_ptr<Busqueda>> m_busquedas;
  std::int32_t m_ultimaBusqueda = 0;
  std::unique_ptr<CCarpetaNoticias> m_noticias;
  std::unique_ptr<CMuestrasNoticias> m_muestras;  // the demonstration's news, when they have the folder
  std::string m_errorMuestras;                    // the last error written to the log, not repeated
  mutable std::mutex m_lockIndice;
  std::shared_ptr<const CIndiceNoticias> m_indice;
  std::atomic<bool> m_escanearYa{false};
  std::unique_ptr<CServicioPaginas> m_paginas;
  bool m_archivoWeb = false;  // ServidorWeb.txt written by this server
  std::string m_errorPaginas;
  std::chrono::steady_clock::time_point m_proximoEscaneo{};
  DWORD m_hilo = 0;
  std::atomic<bool> m_detener{false};
  std::uint64_t m_pasos = 0;
  mutable std::mutex m_lockEstadisticas;
  Estadisticas m_estadisticas;
};

}  // namespace orv::livaro
