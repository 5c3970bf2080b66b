// Sending to one client of the data server: its queue and its sender thread.
//
// Every message for a client goes through its CEmisorCliente, in the order it was given, so no
// client waits for another and the step loop never waits for any: it only queues. The sender
// thread sends one message at a time and waits for the client's answer before the next, so at
// most one tick message is in flight to a client.
//
// The queue (CColaEnvio) holds three kinds of entries:
//   - a step: the tick lines of one tick step for this client, sent as 2000 messages (split at the
//     protocol's text limit) followed by 2015 with the number of tick messages sent so far;
//   - an answer: tick lines that travel whole in the same form (a news query's items and end line);
//   - a message: any other code with its bytes (2005, 2040..2050, 2020, 2060, ...), as it is.
// While the queued steps hold at most a set number of lines (kMaxLineasEnCola) they are kept as
// they came. A step that would take them past it first removes from the queued steps every line of
// the same symbol and field that it carries, so the newest value of each wins and the client that
// is behind gets fewer, fresher lines. Answers and messages are never merged nor dropped; a step
// whose lines were all merged away is not sent at all. The sender writes one log line per backlog
// saying how many lines were merged, when the backlog has gone or the client is dropped.
//
// A client that has taken nothing (no send answered) for the limit while something waited for it
// is given up; a client whose endpoint is dead at once. The sender then stops and calls alCaer; the
// server removes the client on its own thread.
//
// A send that times out has left its message in the client's queue on the bus: it is not sent
// again. The sender then waits until the client would count as hung on the bus (its hung time)
// before the next send, which a hung client refuses without queuing (kHung) and which is tried
// again until the client answers or the limit passes; so a stopped client holds at most two of
// our messages.
#pragma once

#include "base/cstring.h"
#include "base/thread.h"
#include "ipc/bus.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::livaro {

// Tick lines of queued steps kept in order before the lines of one symbol and field are merged.
inline constexpr std::size_t kMaxLineasEnCola = 10000;

// One tick line of a step ("code TAB field TAB text") and the length of its key, the part that
// names the symbol and the field ("code TAB field TAB").
struct LineaPaso {
  std::string linea;
  std::size_t clave = 0;
  std::string_view Clave() const { return std::string_view(linea).substr(0, clave); }
};
LineaPaso FormarLineaPaso(const CString& codigo, int campo, const CString& texto);

// Tick lines joined into message texts, each below the protocol's text limit.
std::vector<std::string> UnirLineasTick(const std::vector<std::string_view>& lineas);

struct EntradaEnvio {
  enum class Tipo { kPaso, kRespuesta, kMensaje };
  Tipo tipo = Tipo::kMensaje;
  std::vector<LineaPaso> paso;          // kPaso
  std::vector<std::string> respuesta;   // kRespuesta
  UINT codigo = 0;                      // kMensaje
  std::vector<BYTE> datos;              // kMensaje
};

// The queue of one client (no lock of its own: the sender guards it).
class CColaEnvio {
public:
  explicit CColaEnvio(std::size_t maxLineas = kMaxLineasEnCola) : m_maxLineas(maxLineas) {}

  // Queues a step, merging first when the queued steps' lines would pass the limit. Returns the
  // number of queued lines the step replaced.
  std::size_t PonerPaso(std::vector<LineaPaso> lineas);
  void PonerRespuesta(std::vector<std::string> lineas);
  void PonerMensaje(UINT codigo, std::vector<BYTE> datos);

  bool Vacia() const { return m_entradas.empty(); }
  std::size_t Entradas() const { return m_entradas.size(); }
  // Tick lines of the queued steps.
  std::size_t LineasPaso() const { return m_lineasPaso; }
  std::optional<EntradaEnvio> Sacar();
  // Lines merged away since the last call.
  std::uint64_t TomarFusionadas() { return std::exchange(m_fusionadas, 0); }
  std::uint64_t Fusionadas() const { return m_fusionadas; }

private:
  std::size_t m_maxLineas;
  std::deque<EntradaEnvio> m_entradas;
  std::size_t m_lineasPaso = 0;
  std::uint64_t m_fusionadas = 0;
};

class CEmisorCliente {
public:
  struct Opciones {
    std::shared_ptr<ipc::Bus> bus;
    ipc::EndpointId desde;   // the server's endpoint
    ipc::EndpointId cliente;
    DWORD timeoutMs = 1000;  // the longest one send waits for its answer
    DWORD hungClienteMs = ipc::kDefaultHungMs;  // after which the client's bus refuses sends (kHung)
    DWORD limiteMs = 30000;  // nothing taken for this long: the client is given up
    DWORD reintentoMs = 100;  // between sends that a hung or full client refused
    std::size_t maxLineas = kMaxLineasEnCola;
    std::function<void(const std::string&)> registro;
    // From the sender thread: tick messages sent and, of them, the lines of steps.
    std::function<void(std::uint64_t mensajes, std::uint64_t lineasPaso)> alEnviarTicks;
    // From the sender thread, once: the client was given up (Caido says why).
    std::function<void()> alCaer;
  };

  explicit CEmisorCliente(Opciones opciones);
  // Stops the thread and waits for it (at most about one send's time-out).
  ~CEmisorCliente();
  CEmisorCliente(const CEmisorCliente&) = delete;
  CEmisorCliente& operator=(const CEmisorCliente&) = delete;

  void PonerPaso(std::vector<LineaPaso> lineas);
  void PonerRespuesta(std::vector<std::string> lineas);
  void PonerMensaje(UINT codigo, std::vector<BYTE> datos);

  // True while an entry given earlier still waits in the queue: the client is behind.
  bool Atrasado() const { return m_enCola.load(std::memory_order_relaxed) > 0; }

  // Asks the thread to end without sending what is left; returns at once.
  void Detener();
  // True once the thread has ended (after Detener or a fall).
  bool Terminado() const { return m_terminado.load(); }
  // The reason the client was given up, or null while it was not.
  const char* Caido() const { return m_caido.load(); }

  static constexpr const char* kMuerto = "ya no existe";
  static constexpr const char* kSinTomar = "no toma mensajes";

private:
  struct Envio {
    UINT codigo = 0;
    std::vector<BYTE> datos;
    bool tick = false;          // a 2000
    std::uint64_t lineasPaso = 0;
  };

  DWORD Hilo();
  void Preparar(EntradaEnvio entrada);
  void Caer(const char* motivo);
  // Under m_lock: the log line of the lines merged in the backlog that ends.
  void InformarFusionadas();
  void Log(const std::string& linea);

  Opciones m_opciones;
  std::mutex m_lock;
  std::condition_variable m_cv;
  CColaEnvio m_cola;
  bool m_parar = false;
  // Sender thread only: the messages of the entry being sent.
  std::deque<Envio> m_envios;
  std::uint64_t m_mensajesTick = 0;
  std::atomic<std::size_t> m_enCola{0};  // m_cola.Entradas(), for Atrasado
  std::atomic<const char*> m_caido{nullptr};
  std::atomic<bool> m_terminado{false};
  WorkerThread m_hilo;
};

}  // namespace orv::livaro
