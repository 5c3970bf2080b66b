/*
 * Keeps one TCP connection that carries text lines, served by a worker thread. Iniciar stores the
 * address, options and callbacks and starts Ejecutar, which connects and then waits in poll on the
 * socket and an eventfd. Enviar queues a line under the mutex and writes to the eventfd, so the
 * worker wakes and sends it; received bytes are cut into lines and handed to alRecibir on the
 * worker thread. The mutex covers conectado_, salida_ and demasiado_, while the socket is used by
 * the worker alone. alTerminar reports an end only when no stop was requested.
 */
#include "clientechat.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orv::chatroom {

namespace {

std::string MotivoDeError(int err) {
  switch (err) {
    case ECONNREFUSED: return "conexión rechazada";
    case ETIMEDOUT: return "tiempo de espera agotado";
    case ENETUNREACH:
    case EHOSTUNREACH: return "servidor inaccesible";
    case ECONNRESET: return "el servidor cortó la conexión";
    case EPIPE: return "el servidor cerró la conexión";
    default: return "error " + std::to_string(err) + " del sistema";
  }
}

}  // namespace

ClienteChat::ClienteChat() { despertador_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC); }

ClienteChat::~ClienteChat() {
  Detener();
  // Closed only after Detener has joined the worker, which polls this descriptor.
  if (despertador_ >= 0) ::close(despertador_);
}

bool ClienteChat::Iniciar(DireccionServidor direccion, Opciones opciones, Avisos avisos) {
  if (despertador_ < 0 || hilo_.IsStarted()) return false;
  // Written before the thread starts and left alone while it runs, so the worker reads these
  // members without the lock.
  direccion_ = std::move(direccion);
  opciones_ = opciones;
  avisos_ = std::move(avisos);
  return hilo_.Start([this](WorkerThread& hilo) { return Ejecutar(hilo); });
}

bool ClienteChat::Conectado() const {
  std::lock_guard lock(mutex_);
  return conectado_;
}

bool ClienteChat::Enviar(std::string_view linea) {
  // The line ending is added below, so a break inside the text would reach the server as a second
  // line.
  for (char c : linea)
    if (c == '\r' || c == '\n' || c == '\0') return false;
  {
    std::lock_guard lock(mutex_);
    if (!conectado_ || demasiado_) return false;
    salida_.append(linea);
    salida_.append("\r\n");
    // Checked after appending: with a limit of 100 and 90 bytes pending, a line of 20 makes 112
    // and is still accepted, but the worker then ends the connection and later calls return false.
    if (salida_.size() > opciones_.maxPendiente) demasiado_ = true;
  }
  Despertar();
  return true;
}

void ClienteChat::Despertar() {
  if (despertador_ < 0) return;
  std::uint64_t uno = 1;
  [[maybe_unused]] ssize_t n = ::write(despertador_, &uno, sizeof uno);
}

// Only asks the worker to stop and returns; Detener also waits for it to finish.
void ClienteChat::Cerrar() {
  if (!hilo_.IsStarted()) return;
  hilo_.RequestStop();
  Despertar();
}

void ClienteChat::Detener() {
  if (!hilo_.IsStarted()) return;
  hilo_.RequestStop();
  Despertar();
  hilo_.Join(INFINITE);
  std::lock_guard lock(mutex_);
  conectado_ = false;
}

bool ClienteChat::Conectar(std::string* motivo) {
  addrinfo pistas{};
  pistas.ai_family = AF_UNSPEC;
  pistas.ai_socktype = SOCK_STREAM;
  addrinfo* lista = nullptr;
  std::string puerto = std::to_string(direccion_.puerto);
  if (::getaddrinfo(direccion_.host.c_str(), puerto.c_str(), &pistas, &lista) != 0 || !lista) {
    *motivo = "no se encontró el servidor";
    return false;
  }
  // One deadline for all the addresses together, counted from the end of the name lookup.
  const auto limite = std::chrono::steady_clock::now() + opciones_.plazoConexion;
  *motivo = "tiempo de espera agotado";
  bool hecho = false;
  for (addrinfo* a = lista; a && !hecho && !hilo_.StopRequested(); a = a->ai_next) {
    // Non-blocking, so connect returns at once and poll can watch the deadline and a stop request.
    int s = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (s < 0) {
      *motivo = MotivoDeError(errno);
      continue;
    }
    int r = ::connect(s, a->ai_addr, a->ai_addrlen);
    if (r != 0 && errno != EINPROGRESS) {
      *motivo = MotivoDeError(errno);
      ::close(s);
      continue;
    }
    while (r != 0) {
      auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(limite - std::chrono::steady_clock::now());
      if (resto.count() <= 0 || hilo_.StopRequested()) {
        *motivo = "tiempo de espera agotado";
        break;
      }
      pollfd fds[2] = {{s, POLLOUT, 0}, {despertador_, POLLIN, 0}};
      int n = ::poll(fds, 2, static_cast<int>(resto.count()));
      if (n < 0 && errno != EINTR) break;
      if (fds[1].revents & POLLIN) {
        std::uint64_t v;
        [[maybe_unused]] ssize_t k = ::read(despertador_, &v, sizeof v);
      }
      if (fds[0].revents) {
        // Readiness alone does not mean success: SO_ERROR tells whether the connect worked.
        int err = 0;
        socklen_t len = sizeof err;
        ::getsockopt(s, SOL_SOCKET, SO_ERROR, &err, &len);
        if (err == 0) r = 0;
        else {
          *motivo = MotivoDeError(err);
          break;
        }
      }
    }
    if (r == 0) {
      socket_ = s;
      hecho = true;
    } else {
      ::close(s);
    }
  }
  ::freeaddrinfo(lista);
  return hecho;
}

DWORD ClienteChat::Ejecutar(WorkerThread& hilo) {
  std::string motivo;
  if (!Conectar(&motivo)) {
    if (!hilo.StopRequested() && avisos_.alTerminar) avisos_.alTerminar(motivo);
    return 0;
  }
  {
    // Set before alConectar, so that callback can already use Enviar.
    std::lock_guard lock(mutex_);
    conectado_ = true;
  }
  if (avisos_.alConectar) avisos_.alConectar();

  std::string entrada;
  bool cortando = false;  // dropping the rest of an over-long line
  char buffer[4096];
  motivo.clear();
  while (!hilo.StopRequested()) {
    bool escribir;
    {
      std::lock_guard lock(mutex_);
      if (demasiado_) {
        motivo = "demasiados datos pendientes de enviar";
        break;
      }
      // POLLOUT is asked for only with data pending; an idle socket is nearly always writable and
      // the loop would spin.
      escribir = !salida_.empty();
    }
    pollfd fds[2] = {{socket_, static_cast<short>(POLLIN | (escribir ? POLLOUT : 0)), 0}, {despertador_, POLLIN, 0}};
    int n = ::poll(fds, 2, -1);
    if (n < 0) {
      if (errno == EINTR) continue;
      motivo = MotivoDeError(errno);
      break;
    }
    if (fds[1].revents & POLLIN) {
      // Reading resets the eventfd's counter; otherwise each poll would return at once.
      std::uint64_t v;
      [[maybe_unused]] ssize_t k = ::read(despertador_, &v, sizeof v);
    }
    if (fds[0].revents & POLLOUT) {
      std::lock_guard lock(mutex_);
      ssize_t k = ::send(socket_, salida_.data(), salida_.size(), MSG_NOSIGNAL);
      // send may take only part of the data; the rest waits for the next round.
      if (k > 0) salida_.erase(0, static_cast<std::size_t>(k));
      else if (k < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
        motivo = MotivoDeError(errno);
        break;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t k = ::recv(socket_, buffer, sizeof buffer, 0);
      if (k == 0) {
        motivo = "el servidor cerró la conexión";
        break;
      }
      if (k < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) continue;
        motivo = MotivoDeError(errno);
        break;
      }
      for (ssize_t i = 0; i < k; ++i) {
        char c = buffer[i];
        if (c == '\n') {
          if (!cortando) {
            // Lines may end in "\r\n" or "\n", and empty ones are not reported.
            if (!entrada.empty() && entrada.back() == '\r') entrada.pop_back();
            if (!entrada.empty() && avisos_.alRecibir) avisos_.alRecibir(entrada);
          }
          entrada.clear();
          cortando = false;
        } else if (!cortando) {
          entrada += c;
          // The first kMaxLineaEntrada bytes are delivered as a line, and the rest is dropped up
          // to the next "\n".
          if (entrada.size() >= kMaxLineaEntrada) {
            if (avisos_.alRecibir) avisos_.alRecibir(entrada);
            entrada.clear();
            cortando = true;
          }
        }
      }
    }
  }
  {
    std::lock_guard lock(mutex_);
    conectado_ = false;
    salida_.clear();
  }
  ::shutdown(socket_, SHUT_RDWR);
  ::close(socket_);
  socket_ = -1;
  if (!hilo.StopRequested() && avisos_.alTerminar) avisos_.alTerminar(motivo);
  return 0;
}

}  // namespace orv::chatroom
