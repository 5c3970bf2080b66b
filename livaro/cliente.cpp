/*
 * Finds a data server on the message bus, logs in to it with a proof of the password, and then
 * sends it requests and symbol lists. The search leaves behind the server's id and its challenge;
 * the login needs both, and the sending methods fail while there is no server id. What the server
 * sends back as WM_COPYDATA goes through one handler, which records the connection status and
 * passes the decoded message on. Conectar pumps the bus until that handler has changed the status.
 */
#include "livaro/cliente.h"

#include "base/regmsg.h"
#include "base/thread.h"
#include "realtimefeed/buscarservidor.h"

#include <chrono>
#include <thread>

namespace orv::livaro {

std::string ProgramaDeProceso(DWORD pid) { return rt::NombreProgramaProceso(pid); }

CClienteLivaro::CClienteLivaro(Opciones o) : m_opciones(std::move(o)) {
  m_bus = m_opciones.bus ? m_opciones.bus : ipc::Bus::Default();
  // Without a bus the endpoint stays null; Id() then gives an empty id and Conectar fails before
  // it touches m_bus.
  if (m_bus)
    m_endpoint = m_bus->CreateEndpoint("LivaroCliente", "Cliente de Livaro",
                                       [this](const ipc::Incoming& in) { return Manejar(in); });
}

CClienteLivaro::~CClienteLivaro() {
  // The handler captures `this`, so the endpoint is closed before the members it uses go away.
  if (m_endpoint) m_endpoint->Close();
}

ipc::EndpointId CClienteLivaro::Id() const { return m_endpoint ? m_endpoint->Id() : ipc::EndpointId{}; }

LRESULT CClienteLivaro::Manejar(const ipc::Incoming& in) {
  if (in.message != WM_COPYDATA) return 0;
  if (m_servidor && in.sender != m_servidor) return 0;  // only the server's messages
  rt::MensajeServidor m = rt::DecodificarDelServidor(UINT(in.code), in.data);
  if (!m.ok()) return 0;
  // Stored before the callback runs, so alMensaje already sees the new value in Estado() and
  // Conectado().
  if (m.codigo == rt::kEstado) m_estado = m.a;
  if (alMensaje) alMensaje(m);
  return 0;
}

bool CClienteLivaro::BuscarServidor(std::string* error) {
  const UINT add = ::RegisterWindowMessage(rt::kNombreAdd);
  const ipc::EndpointId servidor = rt::BuscarServidor(
      *m_bus, Id(), m_opciones.timeoutMs,
      [&](const ipc::EndpointInfo& info) {
        return !m_opciones.verificarPrograma || ProgramaDeProceso(info.pid) == rt::kProgramaServidor;
      },
      [&](ipc::EndpointId id) {
        // The reply to ADD is the login challenge. A reply of 0 counts as a refusal, so a server
        // is accepted only with a nonzero m_reto.
        const auto r = m_bus->Send(Id(), id, add, WPARAM(Id().value), 0, m_opciones.timeoutMs, ipc::kSendAbortIfHung);
        if (!r.ok() || r.result == 0) return false;
        m_reto = std::uint64_t(r.result);
        return true;
      });
  if (servidor) {
    m_servidor = servidor;
    return true;
  }
  if (error) *error = "no hay ningún servidor de datos en el bus";
  return false;
}

bool CClienteLivaro::Conectar(const std::string& usuario, const std::string& clave, std::string* error) {
  // Esperar below waits for a nonzero status; one left from an earlier login would end that wait
  // at once.
  m_estado = 0;
  if (!m_endpoint) {
    if (error) *error = "no se pudo abrir el bus";
    return false;
  }
  if (!BuscarServidor(error)) return false;
  rt::Login login;
  login.usuario = CString(usuario.c_str());
  login.metodo = rt::kMetodoLoginPrueba;
  login.nonce = rt::NuevoNonce();
  rt::Clave k{};
  if (!rt::ClaveLogin(login.usuario, CString(clave.c_str()), k)) {
    if (error) *error = "no se pudo calcular la clave de acceso";
    return false;
  }
  // The proof mixes in the challenge that BuscarServidor stored and a fresh nonce, so it has to be
  // computed after the search.
  login.prueba = rt::PruebaLogin(k, m_reto, login.nonce, login.usuario);
  k.fill(0);
  auto r = m_bus->SendCopyData(Id(), m_servidor, rt::kLogin, rt::CodificarLogin(login), m_opciones.timeoutMs);
  if (!r.ok()) {
    if (error) *error = "el servidor no tomó el registro de entrada";
    return false;
  }
  // A successful send only means the login was delivered. The verdict is a separate status
  // message, and a status still at 0 afterwards means that none came.
  Esperar(m_opciones.timeoutMs, [this] { return m_estado != 0; });
  if (m_estado == rt::kConexionAceptada) return true;
  if (error)
    *error = m_estado == 0 ? "el servidor no contestó al login"
                           : "login rechazado (" + std::to_string(m_estado) + "): " +
                                 std::string(rt::TextoEstadoConexion(m_estado).View());
  return false;
}

void CClienteLivaro::Desconectar() {
  if (m_servidor) m_bus->Post(Id(), m_servidor, ::RegisterWindowMessage(rt::kNombreDel), WPARAM(Id().value), 0);
  m_estado = 0;
}

LRESULT CClienteLivaro::Enviar(UINT codigo, const rt::Bytes& datos) {
  if (!m_servidor) return 0;
  auto r = m_bus->SendCopyData(Id(), m_servidor, codigo, datos, m_opciones.timeoutMs);
  return r.ok() ? r.result : 0;
}

bool CClienteLivaro::Post(UINT mensaje, WPARAM w, LPARAM l) {
  return m_servidor && m_bus->Post(Id(), m_servidor, mensaje, w, l);
}

bool CClienteLivaro::Registrar(const std::vector<std::string>& codigos, std::int32_t modo) {
  std::vector<CString> c;
  for (const auto& s : codigos) c.emplace_back(s.c_str());
  return m_servidor && m_bus->SendCopyData(Id(), m_servidor, rt::kAltaSimbolos, rt::CodificarRegistros(c, modo),
                                           m_opciones.timeoutMs).ok();
}

bool CClienteLivaro::DesRegistrar(const std::vector<std::string>& codigos) {
  std::vector<CString> c;
  for (const auto& s : codigos) c.emplace_back(s.c_str());
  return m_servidor && m_bus->SendCopyData(Id(), m_servidor, rt::kBajaSimbolos, rt::CodificarRegistros(c, 1),
                                           m_opciones.timeoutMs).ok();
}

bool CClienteLivaro::Esperar(DWORD ms, const std::function<bool()>& hasta) {
  const auto fin = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  auto cola = orv::CurrentThreadQueue();
  for (;;) {
    // Delivery and the check come before the clock is read, so even a wait of 0 ms handles what is
    // already pending.
    ipc::DispatchPending();
    if (hasta && hasta()) return true;
    const auto ahora = std::chrono::steady_clock::now();
    if (ahora >= fin) return !hasta;
    // Rounded up: 0.4 ms left becomes 1, where cutting it off would ask for a wait of 0.
    const DWORD resto = DWORD(std::chrono::ceil<std::chrono::milliseconds>(fin - ahora).count());
    MSG m{};
    // Each wait is capped at 50 ms so that `hasta` is asked again even when no thread message
    // arrives; 120 ms with no messages is spent as about 50, 50 and 20.
    if (cola->Get(m, nullptr, 0, 0, std::min<DWORD>(resto, 50))) {
      if (m.message == WM_QUIT) return hasta ? hasta() : true;
      ipc::HandleThreadMessage(m);
    }
  }
}

}  // namespace orv::livaro
