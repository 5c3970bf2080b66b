// Finding the data server on the message bus: the endpoint that answers the probe and VERIFY and
// whose process runs the server program. The workstation's client registers with what it finds;
// the symbol editor only posts it the reload message.
#pragma once

#include "base/types.h"
#include "ipc/bus.h"

#include <functional>
#include <string>
#include <string_view>

namespace orv::rt {

// The name of the program a process runs (the last part of /proc/<pid>/exe, without the
// " (deleted)" of a program replaced on disk while it runs); empty when it cannot be read.
std::string NombreProgramaProceso(DWORD pid);
// Whether the process runs the program `programa` (letter case not significant).
bool EjecutaPrograma(DWORD pid, std::string_view programa);

// Walks the endpoints of the bus in Z order (skipping `desde`) and returns the first one that
// answers WM_NULL and VERIFY (kRespuestaVerify) within `esperaMs` each, passes `esServidor` (the
// process check) and then `aceptar` (null: accepted). An empty id when none does.
ipc::EndpointId BuscarServidor(ipc::Bus& bus, ipc::EndpointId desde, DWORD esperaMs,
                               const std::function<bool(const ipc::EndpointInfo&)>& esServidor,
                               const std::function<bool(ipc::EndpointId)>& aceptar = {});

}  // namespace orv::rt
