/*
 * Finds the server by asking the endpoints of the bus one after another, and tells which program a
 * process runs from its /proc link. The tests run in a fixed order, and `aceptar` comes last, so
 * it can act on the endpoint, for instance register with it, knowing the others passed. A refusal
 * there moves the search on.
 */
#include "realtimefeed/buscarservidor.h"

#include "base/message.h"
#include "base/regmsg.h"
#include "realtimefeed/protocolo.h"

#include <string>
#include <unistd.h>

namespace orv::rt {
namespace {

char Minuscula(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string NombreProgramaProceso(DWORD pid) {
  if (pid == 0) return {};
  char destino[4096];
  const std::string enlace = "/proc/" + std::to_string(pid) + "/exe";
  const ssize_t n = ::readlink(enlace.c_str(), destino, sizeof destino - 1);
  // readlink writes no terminator and answers the length, which is why the string is built from n.
  if (n <= 0) return {};
  std::string ruta(destino, static_cast<std::size_t>(n));
  const std::string borrado = " (deleted)";
  if (ruta.size() > borrado.size() && ruta.compare(ruta.size() - borrado.size(), borrado.size(), borrado) == 0)
    ruta.resize(ruta.size() - borrado.size());
  // Without a slash, npos + 1 is 0 and the whole text is kept.
  return ruta.substr(ruta.find_last_of('/') + 1);
}

bool EjecutaPrograma(DWORD pid, std::string_view programa) {
  const std::string nombre = NombreProgramaProceso(pid);
  if (nombre.empty() || nombre.size() != programa.size()) return false;
  for (std::size_t i = 0; i < nombre.size(); ++i)
    if (Minuscula(nombre[i]) != Minuscula(programa[i])) return false;
  return true;
}

ipc::EndpointId BuscarServidor(ipc::Bus& bus, ipc::EndpointId desde, DWORD esperaMs,
                               const std::function<bool(const ipc::EndpointInfo&)>& esServidor,
                               const std::function<bool(ipc::EndpointId)>& aceptar) {
  const UINT verify = RegisterWindowMessage(kNombreVerify);
  for (const ipc::EndpointInfo& info : bus.Enumerate()) {
    if (info.id == desde) continue;
    // An endpoint that does not answer this empty message is skipped before VERIFY is tried.
    if (!bus.Send(desde, info.id, WM_NULL, 0, 0, esperaMs, ipc::kSendAbortIfHung).ok()) continue;
    const ipc::SendResult r = bus.Send(desde, info.id, verify, 0, 0, esperaMs, ipc::kSendAbortIfHung);
    if (!r.ok() || r.result != kRespuestaVerify) continue;
    if (esServidor && !esServidor(info)) continue;
    if (aceptar && !aceptar(info.id)) continue;
    return info.id;
  }
  return {};
}

}  // namespace orv::rt
