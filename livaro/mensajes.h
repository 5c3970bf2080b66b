// Messages for the workstation's users, pushed by the data server: a text, and either a web
// address to open or the order to close the program, for every user or for one. The workstation
// takes them as one batch of ticks of the reserved code rt::kCodigoMensajes (CMensajesServidor):
//
//   field 1 text   2 address   14 action (empty: close)   17 the addressee's password
//   18 the addressee ("TODOS" for every user)
//
// `livaro --mensaje` hands a message to the running server (kMensajeUsuarios, a copy-data text of
// the message's tick lines); the server sends the lines as one tick message to every logged-in
// client, or only to the clients of the addressee, and answers how many clients it queued them for.
#pragma once

#include "base/types.h"
#include "ipc/bus.h"

#include <span>
#include <string>
#include <vector>

namespace orv::livaro {

// Copy-data to the server from `livaro --mensaje`: the text (rt::CodificarTexto) of the tick lines.
inline constexpr UINT kMensajeUsuarios = 1070;

inline constexpr const char* kTodos = "TODOS";

struct MensajeUsuarios {
  std::string texto;
  std::string direccion;     // empty: none
  bool cerrar = false;       // the program closes after showing the text
  std::string destinatario;  // a user code; empty: every user
  std::string password;      // the addressee's password (field 17); only with an addressee
};

// The message's tick lines ("code TAB field TAB value"): the addressee, the text, then the address
// and the action when there are, and the password for one user.
std::vector<std::string> LineasMensaje(const MensajeUsuarios& m);

// What the server accepts as a message: a text whose every line is a tick of rt::kCodigoMensajes
// (at least one). The lines, and the addressee of field 18 (empty for "TODOS" or none); false for
// anything else.
bool LeerMensajeUsuarios(std::span<const BYTE> datos, std::vector<std::string>& lineas, std::string& destinatario);

// The command's side: finds the server on the bus (its process must run `livaro` when
// `verificarPrograma`) and hands it the message. The number of clients the server queued it for;
// -1 with the reason in `error` when no server took it.
int EnviarMensajeUsuarios(ipc::Bus& bus, const MensajeUsuarios& m, std::string* error, bool verificarPrograma = true);

}  // namespace orv::livaro
