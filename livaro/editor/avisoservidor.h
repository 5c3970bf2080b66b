// How the symbol editor tells a running data server that the instrument files changed: it finds
// the server on the message bus as the workstation's client does (the probe, VERIFY and the
// server program's process), without registering as a client, and posts it
// "RegMsg_Registrar_Simbolos"; the server then reads both files again and tells every client.
// With no server running nothing more happens.
//
// The editor's endpoint has a class of its own (kClaseEditorSimbolos) and answers 0 to every
// message, so nobody ever takes it for the server.
#pragma once

#include "ipc/bus.h"

#include <memory>
#include <string>

namespace orv::livaro {

inline constexpr const char* kClaseEditorSimbolos = "LivaroEditorSimbolos";

class CAvisoServidor {
public:
  // On the given bus (null: the process's default bus).
  explicit CAvisoServidor(std::shared_ptr<ipc::Bus> bus = nullptr);
  ~CAvisoServidor();
  CAvisoServidor(const CAvisoServidor&) = delete;
  CAvisoServidor& operator=(const CAvisoServidor&) = delete;

  // Posts the reload message to the running server. False when no server was found (or no bus).
  bool Avisar();
  // The program the server's process must run (default "livaro"; tests name their own).
  void SetProgramaServidor(std::string programa) { m_programa = std::move(programa); }
  // The editor's endpoint, made on first use on the calling thread; empty without a bus.
  ipc::EndpointId Endpoint();

private:
  std::shared_ptr<ipc::Bus> m_bus;
  std::unique_ptr<ipc::Endpoint> m_endpoint;
  std::string m_programa;
};

}  // namespace orv::livaro
