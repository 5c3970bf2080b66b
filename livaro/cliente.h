// CClienteLivaro: a small client of the data server on the codec of realtimefeed, for the
// developer tools (tools/feedprobe), the tests and the soak benchmark. The workstation's own
// client is CClienteRT; this one has no queues of its own: it hands every decoded server message
// to a callback on the owner thread (the thread that created it) while Esperar pumps the bus.
#pragma once

#include "ipc/bus.h"
#include "realtimefeed/protocolo.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv::livaro {

class CClienteLivaro {
public:
  struct Opciones {
    std::shared_ptr<ipc::Bus> bus;     // null: Bus::Default()
    // Accept only a server whose process runs a program named rt::kProgramaServidor. Off for a
    // server inside the same process (tests).
    bool verificarPrograma = true;
    DWORD timeoutMs = 5000;
  };

  explicit CClienteLivaro(Opciones opciones);
  ~CClienteLivaro();
  CClienteLivaro(const CClienteLivaro&) = delete;
  CClienteLivaro& operator=(const CClienteLivaro&) = delete;

  // Every message of the server, decoded (messages that do not decode are dropped).
  std::function<void(const rt::MensajeServidor&)> alMensaje;

  // Finds the server (Z order: WM_NULL probe, the VERIFY answer, the program check, ADD), sends
  // the login proof and waits for the 2060 status. True when the login was accepted; otherwise
  // the reason in error and the status (if one came) in Estado().
  bool Conectar(const std::string& usuario, const std::string& clave, std::string* error);
  // Posts DEL; the client is no longer connected.
  void Desconectar();
  bool Conectado() const { return m_estado == rt::kConexionAceptada; }
  int Estado() const { return m_estado; }

  bool Registrar(const std::vector<std::string>& codigos, std::int32_t modo = 0);
  bool DesRegistrar(const std::vector<std::string>& codigos);
  // Sends a request with data and answers the server's reply (0 when it failed).
  LRESULT Enviar(UINT codigo, const rt::Bytes& datos);
  // Posts a registered or private message to the server.
  bool Post(UINT mensaje, WPARAM w, LPARAM l);

  // Delivers what arrives for up to `ms` milliseconds, or until `hasta` answers true (checked
  // after each delivery). Returns the last answer of `hasta` (true without one).
  bool Esperar(DWORD ms, const std::function<bool()>& hasta = {});

  ipc::EndpointId Id() const;
  ipc::EndpointId Servidor() const { return m_servidor; }
  ipc::Bus& Bus() { return *m_bus; }

private:
  LRESULT Manejar(const ipc::Incoming& in);
  bool BuscarServidor(std::string* error);

  Opciones m_opciones;
  std::shared_ptr<ipc::Bus> m_bus;
  std::unique_ptr<ipc::Endpoint> m_endpoint;
  ipc::EndpointId m_servidor;
  std::uint64_t m_reto = 0;
  int m_estado = 0;
};

// The name of the program that a process runs (the target of /proc/<pid>/exe without folder), or
// an empty text when it cannot be read.
std::string ProgramaDeProceso(DWORD pid);

}  // namespace orv::livaro
