/*
 * Queues what one client must receive and sends it from a thread of its own. The Poner methods add
 * entries under m_lock and wake the thread. Hilo takes one entry at a time, Preparar turns it into
 * wire messages in m_envios, and these go out in order before the next entry is taken, so what
 * still waits in m_cola can be merged. Sends run without the lock. Stopping or giving up the
 * client sets m_parar, after which new entries are ignored.
 */
#include "livaro/envio.h"

#include "base/cstring.h"
#include "realtimefeed/protocolo.h"

#include <algorithm>
#include <unordered_set>

namespace orv::livaro {

using Reloj = std::chrono::steady_clock;

LineaPaso FormarLineaPaso(const CString& codigo, int campo, const CString& texto) {
  LineaPaso l;
  l.linea = std::string(rt::FormarLineaTick(codigo, campo, texto).View());
  // The 2 counts the two tabs: code "ABC" with field 12 gives 3 + 2 + 2 = 7, the length of the
  // prefix that Clave compares.
  l.clave = codigo.View().size() + std::to_string(campo).size() + 2;
  return l;
}

std::vector<std::string> UnirLineasTick(const std::vector<std::string_view>& lineas) {
  std::vector<std::string> partes;
  std::string texto;
  for (std::string_view linea : lineas) {
    // One of the 2 is the joining line break, so a finished text stays at least two characters
    // under the limit. With a limit of 100, a text of 50 takes a line of 47 (99) but not one of 48
    // (100). A single line over the limit is not cut: it travels alone.
    if (!texto.empty() && texto.size() + linea.size() + 2 >= rt::kMaxTexto) {
      partes.push_back(std::move(texto));
      texto.clear();
    }
    if (!texto.empty()) texto += '\n';
    texto += linea;
  }
  if (!texto.empty()) partes.push_back(std::move(texto));
  return partes;
}

// ---------------------------------------------------------------------------------------------
// CColaEnvio

std::size_t CColaEnvio::PonerPaso(std::vector<LineaPaso> lineas) {
  if (lineas.empty()) return 0;
  std::size_t quitadas = 0;
  // The limit starts a merge but is no hard cap. With a limit of 10000 and 9990 lines queued, a
  // step of 20 merges; if 40 queued lines share its keys, 9950 + 20 = 9970 remain. Lines whose
  // keys the step lacks all stay, even when the total is still too high.
  if (m_lineasPaso + lineas.size() > m_maxLineas && m_lineasPaso > 0) {
    // These keys are views into the strings of lineas, so the set must be gone before lineas is
    // moved into the entry below.
    std::unordered_set<std::string_view> claves;
    claves.reserve(lineas.size());
    for (const auto& l : lineas) claves.insert(l.Clave());
    for (auto& e : m_entradas) {
      if (e.tipo != EntradaEnvio::Tipo::kPaso) continue;
      quitadas += std::erase_if(e.paso, [&](const LineaPaso& l) { return claves.count(l.Clave()) != 0; });
    }
    // A step left without lines would still produce a 2015 of its own, so it leaves the queue; the
    // order of the others does not change.
    std::erase_if(m_entradas, [](const EntradaEnvio& e) { return e.tipo == EntradaEnvio::Tipo::kPaso && e.paso.empty(); });
    m_lineasPaso -= quitadas;
    m_fusionadas += quitadas;
  }
  m_lineasPaso += lineas.size();
  EntradaEnvio e;
  e.tipo = EntradaEnvio::Tipo::kPaso;
  e.paso = std::move(lineas);
  m_entradas.push_back(std::move(e));
  return quitadas;
}

void CColaEnvio::PonerRespuesta(std::vector<std::string> lineas) {
  EntradaEnvio e;
  e.tipo = EntradaEnvio::Tipo::kRespuesta;
  e.respuesta = std::move(lineas);
  m_entradas.push_back(std::move(e));
}

void CColaEnvio::PonerMensaje(UINT codigo, std::vector<BYTE> datos) {
  EntradaEnvio e;
  e.tipo = EntradaEnvio::Tipo::kMensaje;
  e.codigo = codigo;
  e.datos = std::move(datos);
  m_entradas.push_back(std::move(e));
}

std::optional<EntradaEnvio> CColaEnvio::Sacar() {
  if (m_entradas.empty()) return std::nullopt;
  EntradaEnvio e = std::move(m_entradas.front());
  m_entradas.pop_front();
  // Keeps m_lineasPaso equal to the lines of the steps still queued, which the limit in PonerPaso
  // relies on.
  if (e.tipo == EntradaEnvio::Tipo::kPaso) m_lineasPaso -= e.paso.size();
  return e;
}

// ---------------------------------------------------------------------------------------------
// CEmisorCliente

CEmisorCliente::CEmisorCliente(Opciones o) : m_opciones(std::move(o)), m_cola(m_opciones.maxLineas) {
  // The thread starts in the body, once the members it uses are built; the destructor joins it
  // before they go.
  m_hilo.Start([this](WorkerThread&) { return Hilo(); });
}

CEmisorCliente::~CEmisorCliente() {
  Detener();
  m_hilo.Join(INFINITE);
}

void CEmisorCliente::Detener() {
  {
    std::lock_guard<std::mutex> l(m_lock);
    // Set under the lock so that the thread cannot miss it between testing its wait condition and
    // falling asleep.
    m_parar = true;
  }
  m_cv.notify_all();
}

void CEmisorCliente::PonerPaso(std::vector<LineaPaso> lineas) {
  if (lineas.empty()) return;
  {
    std::lock_guard<std::mutex> l(m_lock);
    if (m_parar) return;
    m_cola.PonerPaso(std::move(lineas));
    // A copy of the count outside the lock's reach, so Atrasado can be asked without waiting for
    // the sender.
    m_enCola = m_cola.Entradas();
  }
  m_cv.notify_all();
}

void CEmisorCliente::PonerRespuesta(std::vector<std::string> lineas) {
  {
    std::lock_guard<std::mutex> l(m_lock);
    if (m_parar) return;
    // An answer without lines is queued too, and goes out as a 2015 alone.
    m_cola.PonerRespuesta(std::move(lineas));
    m_enCola = m_cola.Entradas();
  }
  m_cv.notify_all();
}

void CEmisorCliente::PonerMensaje(UINT codigo, std::vector<BYTE> datos) {
  {
    std::lock_guard<std::mutex> l(m_lock);
    if (m_parar) return;
    m_cola.PonerMensaje(codigo, std::move(datos));
    m_enCola = m_cola.Entradas();
  }
  m_cv.notify_all();
}

void CEmisorCliente::Log(const std::string& linea) {
  if (m_opciones.registro) m_opciones.registro(linea);
}

void CEmisorCliente::InformarFusionadas() {
  // Taking the count resets it, so each backlog is reported once. The registro callback runs here
  // with m_lock held and must not call the Poner methods or Detener, which would lock it again.
  if (const std::uint64_t n = m_cola.TomarFusionadas())
    Log("cliente " + std::to_string(m_opciones.cliente.value) + ": " + std::to_string(n) +
        " líneas de tick fusionadas mientras iba atrasado (queda el valor más reciente de cada símbolo y campo)");
}

// The wire messages of one entry: tick lines as 2000 texts and their 2015, any other as it is.
void CEmisorCliente::Preparar(EntradaEnvio e) {
  if (e.tipo == EntradaEnvio::Tipo::kMensaje) {
    m_envios.push_back(Envio{e.codigo, std::move(e.datos), false, 0});
    return;
  }
  std::vector<std::string_view> lineas;
  if (e.tipo == EntradaEnvio::Tipo::kPaso) {
    lineas.reserve(e.paso.size());
    for (const auto& l : e.paso) lineas.push_back(l.linea);
  } else {
    lineas.assign(e.respuesta.begin(), e.respuesta.end());
  }
  const bool paso = e.tipo == EntradaEnvio::Tipo::kPaso;
  for (const auto& texto : UnirLineasTick(lineas)) {
    // Lines are the line breaks plus one: three joined lines hold two breaks. An answer reports 0,
    // since only lines of steps are counted.
    const std::uint64_t n = paso ? std::uint64_t(std::count(texto.begin(), texto.end(), '\n')) + 1 : 0;
    m_envios.push_back(Envio{rt::kTick, rt::CodificarTexto(CString(texto)), true, n});
    ++m_mensajesTick;
  }
  // The mask keeps the total non-negative in 32 bits: after 2147483647 it goes on from 0.
  m_envios.push_back(
      Envio{rt::kNuevosTicks, rt::CodificarEntero(std::int32_t(m_mensajesTick & 0x7fffffff)), false, 0});
}

// Must be called without m_lock, which it takes itself. The reason is stored before alCaer so that
// the callback can read Caido; Terminado is still false at that moment. The callback must not
// destroy this object, because the destructor would join the very thread it runs on.
void CEmisorCliente::Caer(const char* motivo) {
  {
    std::lock_guard<std::mutex> l(m_lock);
    InformarFusionadas();
    m_parar = true;
  }
  m_caido = motivo;
  if (m_opciones.alCaer) m_opciones.alCaer();
}

DWORD CEmisorCliente::Hilo() {
  struct Fin {
    std::atomic<bool>& terminado;
    // Runs on every return, after lk (declared later) has released the mutex.
    ~Fin() { terminado = true; }
  } fin{m_terminado};
  const auto limite = std::chrono::milliseconds(m_opciones.limiteMs);
  // Since when the client has had something of ours and taken nothing; kAlDia while it keeps up.
  constexpr Reloj::time_point kAlDia = Reloj::time_point::max();
  Reloj::time_point desde = kAlDia;
  // Until when the next send waits: after a time-out the client is given its hung time first.
  Reloj::time_point pausa{};
  std::unique_lock<std::mutex> lk(m_lock);
  for (;;) {
    if (m_parar) break;
    if (m_envios.empty()) {
      if (auto e = m_cola.Sacar()) {
        m_enCola = m_cola.Entradas();
        Preparar(std::move(*e));
        continue;
      }
      InformarFusionadas();
      m_cv.wait(lk, [&] { return m_parar || !m_cola.Vacia(); });
      continue;
    }
    const auto ahora = Reloj::now();
    if (desde == kAlDia) desde = ahora;
    if (ahora - desde >= limite) {
      lk.unlock();
      Caer(kSinTomar);
      return 0;
    }
    if (ahora < pausa) {
      // New entries do not end the pause, only a stop does; the wait is cut at the limit so that
      // giving up is not delayed by it.
      m_cv.wait_until(lk, std::min(pausa, desde + limite), [&] { return m_parar; });
      continue;
    }
    // Producers can queue while the send waits. The reference to the front stays valid because
    // only this thread touches m_envios.
    lk.unlock();
    const Envio& envio = m_envios.front();
    const ipc::SendResult r = m_opciones.bus->SendCopyData(m_opciones.desde, m_opciones.cliente, envio.codigo,
                                                          envio.datos, m_opciones.timeoutMs, ipc::kSendAbortIfHung);
    switch (r.status) {
      case ipc::SendStatus::kOk:
      case ipc::SendStatus::kTimedOut:
      case ipc::SendStatus::kTooLarge: {
        if (r.status == ipc::SendStatus::kOk) {
          desde = kAlDia;
        } else if (r.status == ipc::SendStatus::kTimedOut) {
          // The message waits in the client's queue on the bus; the next one waits until the client
          // either took it or counts as hung, and so refuses the next without queuing it.
          pausa = Reloj::now() + std::chrono::milliseconds(m_opciones.hungClienteMs > m_opciones.timeoutMs
                                                               ? m_opciones.hungClienteMs - m_opciones.timeoutMs
                                                               : 0) +
                  std::chrono::milliseconds(m_opciones.reintentoMs);
        } else {
          Log("cliente " + std::to_string(m_opciones.cliente.value) + ": mensaje " + std::to_string(envio.codigo) +
              " demasiado grande; no se envía");
        }
        // A timed-out message counts as sent because it sits in the client's queue. This comes
        // before pop_front, which destroys envio.
        if (envio.tick && r.status != ipc::SendStatus::kTooLarge && m_opciones.alEnviarTicks)
          m_opciones.alEnviarTicks(1, envio.lineasPaso);
        lk.lock();
        m_envios.pop_front();
        break;
      }
      case ipc::SendStatus::kHung:
      case ipc::SendStatus::kBusy:
        // Refused without being queued: the same message again after a while.
        lk.lock();
        // The message stays at the front, and desde keeps running, so repeated refusals end at the
        // limit.
        pausa = Reloj::now() + std::chrono::milliseconds(m_opciones.reintentoMs);
        break;
      case ipc::SendStatus::kDead:
      case ipc::SendStatus::kRefused:
        Caer(kMuerto);
        return 0;
    }
  }
  return 0;
}

}  // namespace orv::livaro
