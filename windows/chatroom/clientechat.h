// The chat control's connection: one TCP connection to a chat server, run by a worker thread.
//
// Iniciar starts the thread, which resolves the host, connects without blocking (giving up after
// the connection time-out), then reads: every line the server sends ("\n" or "\r\n"; a line over
// kMaxLineaEntrada bytes is cut there and the rest of it dropped) goes to `alRecibir` as raw bytes,
// on the worker thread. Enviar appends a line to the output under a lock (from any thread) and the
// worker writes it when the socket takes it; more than `maxPendiente` bytes waiting ends the
// connection. The end of the connection (refused, timed out, closed by the server, a read or write
// error) goes once to `alTerminar` with the reason, unless Detener asked for it. Detener stops the
// thread and closes the socket.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "base/thread.h"
#include "lineaschat.h"

namespace orv::chatroom {

class ClienteChat {
public:
  static constexpr std::size_t kMaxLineaEntrada = 8192;

  struct Opciones {
    std::chrono::milliseconds plazoConexion{10000};
    std::size_t maxPendiente = 256 * 1024;
  };
  struct Avisos {
    std::function<void()> alConectar;                           // connected: the first lines may go
    std::function<void(std::string_view linea)> alRecibir;      // a line, without its line break
    std::function<void(const std::string& motivo)> alTerminar;  // the connection ended (Spanish reason)
  };

  ClienteChat();
  ~ClienteChat();  // Detener
  ClienteChat(const ClienteChat&) = delete;
  ClienteChat& operator=(const ClienteChat&) = delete;

  // Starts connecting. False when the thread cannot start.
  bool Iniciar(DireccionServidor direccion, Opciones opciones, Avisos avisos);
  // Queues a line ("\r\n" is added; a line holding CR, LF or NUL is refused). False when the
  // connection is not up.
  bool Enviar(std::string_view linea);
  bool Conectado() const;
  // Ends the connection without a notice and without waiting (from any thread, the worker's too).
  void Cerrar();
  void Detener();

private:
  DWORD Ejecutar(WorkerThread& hilo);
  bool Conectar(std::string* motivo);
  void Despertar();

  DireccionServidor direccion_;
  Opciones opciones_;
  Avisos avisos_;
  WorkerThread hilo_;
  int socket_ = -1;
  int despertador_ = -1;  // eventfd: Enviar and Detener wake the poll
  mutable std::mutex mutex_;
  std::string salida_;  // bytes waiting to be written
  bool conectado_ = false;
  bool demasiado_ = false;
};

}  // namespace orv::chatroom
