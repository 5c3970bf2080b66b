/*
 * Finds the data server on the message bus and posts it the reload message. Avisar asks Endpoint
 * for the sending endpoint, made once and reused, searches from it, and posts to the server it
 * found.
 */
#include "editor/avisoservidor.h"

#include "base/regmsg.h"
#include "realtimefeed/buscarservidor.h"
#include "realtimefeed/protocolo.h"

namespace orv::livaro {
namespace {

// How long a probe of one endpoint may take.
constexpr DWORD kEsperaSondeoMs = 1000;

}  // namespace

CAvisoServidor::CAvisoServidor(std::shared_ptr<ipc::Bus> bus)
    : m_bus(std::move(bus)), m_programa(rt::kProgramaServidor) {}

CAvisoServidor::~CAvisoServidor() {
  if (m_endpoint) m_endpoint->Close();
}

ipc::EndpointId CAvisoServidor::Endpoint() {
  // A bus missing at construction is looked for again on each call, so a default bus set later is
  // still picked up.
  if (!m_bus) m_bus = ipc::Bus::Default();
  if (!m_bus) return {};
  if (!m_endpoint) {
    m_endpoint = m_bus->CreateEndpoint(kClaseEditorSimbolos, "Editor de símbolos",
                                       [](const ipc::Incoming&) -> LRESULT { return 0; });
    if (!m_endpoint) return {};
  }
  return m_endpoint->Id();
}

bool CAvisoServidor::Avisar() {
  const ipc::EndpointId desde = Endpoint();
  if (!desde) return false;
  const ipc::EndpointId servidor = rt::BuscarServidor(
      *m_bus, desde, kEsperaSondeoMs,
      [this](const ipc::EndpointInfo& info) { return rt::EjecutaPrograma(info.pid, m_programa); });
  if (!servidor) return false;
  return m_bus->Post(desde, servidor, RegisterWindowMessage(rt::kNombreRegistrarSimbolos), 0, 0);
}

}  // namespace orv::livaro
