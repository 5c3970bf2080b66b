/*
 * Serves one HTTP request per loopback connection from a single thread, which watches the
 * listening socket, a wake-up pipe and the open connections with one poll call. Iniciar has the
 * socket and the pipe ready before the thread starts, and Detener joins the thread before closing
 * them. In between, Servir takes a connection through reading, writing and draining, with a
 * deadline for each stage. The page function runs on that same thread, so a slow page holds up the
 * other connections. The thread reads the secret without a lock, which is why it must not change
 * while the service runs.
 */
#include "livaro/paginasweb.h"

#include <arpa/inet.h>
#include <sodium.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>

namespace orv::livaro {

namespace {

using Reloj = std::chrono::steady_clock;

// After the answer, what the client still sends is read and dropped for a while, so that closing
// does not reset the connection before the client has read the answer.
constexpr int kVaciadoMs = 1000;

const char* TextoEstado(int estado) {
  switch (estado) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 431: return "Request Header Fields Too Large";
    default: return "Internal Server Error";
  }
}

// Content-Length counts the bytes of cuerpo (an accented letter in UTF-8 is two) even when
// conCuerpo is false, so a HEAD answer declares the length that GET would send.
std::string Respuesta(int estado, const std::string& cuerpo, bool conCuerpo) {
  std::string r = "HTTP/1.1 " + std::to_string(estado) + " " + TextoEstado(estado) + "\r\n";
  r += "Content-Type: text/html; charset=utf-8\r\n";
  r += "Content-Length: " + std::to_string(cuerpo.size()) + "\r\n";
  if (estado == 405) r += "Allow: GET, HEAD\r\n";
  r += "Cache-Control: no-cache\r\nConnection: close\r\n\r\n";
  if (conCuerpo) r += cuerpo;
  return r;
}

// The -1 makes a second call harmless, so falla and Detener can run over descriptors that were
// never opened or are already closed.
void Cerrar(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

}  // namespace

// Has no destructor that closes fd: the code that drops an entry from Servir's vector must close
// it first.
struct CServicioPaginas::Conexion {
  enum Estado { kLeyendo, kEscribiendo, kVaciando };
  int fd = -1;
  Estado estado = kLeyendo;
  std::string entrada;
  std::string salida;
  std::size_t enviado = 0;
  // The deadline of the present state, not an idle timer: bytes that arrive do not extend it, so a
  // head sent in small pieces still has to be complete in time.
  Reloj::time_point limite;
};

CServicioPaginas::CServicioPaginas(Paginas paginas, int limitePeticionMs)
    : m_paginas(std::move(paginas)), m_limiteMs(limitePeticionMs) {}

CServicioPaginas::~CServicioPaginas() { Detener(); }

std::string CServicioPaginas::Direccion() const {
  // m_puerto keeps its number after Detener, so the thread decides whether there is an address.
  if (!m_hilo.joinable()) return {};
  std::string d = "http://127.0.0.1:" + std::to_string(m_puerto);
  if (!m_secreto.empty()) d += "/" + m_secreto;
  return d;
}

bool CServicioPaginas::Iniciar(int puerto, std::string* error) {
  const auto falla = [&](const std::string& texto) {
    // errno is read before the closes below, which may overwrite it.
    if (error) *error = texto + ": " + std::strerror(errno);
    Cerrar(m_escucha);
    Cerrar(m_aviso[0]);
    Cerrar(m_aviso[1]);
    return false;
  };
  // A second call while running succeeds and keeps the first port, whatever puerto says.
  if (m_hilo.joinable()) return true;
  if (puerto < 0 || puerto > 65535) {
    if (error) *error = "puerto " + std::to_string(puerto) + " fuera de rango";
    return false;
  }
  m_escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (m_escucha < 0) return falla("no se puede crear el socket");
  // Lets a restarted server bind its port while old connections to it are still in TIME_WAIT.
  const int uno = 1;
  ::setsockopt(m_escucha, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = htons(std::uint16_t(puerto));
  if (::bind(m_escucha, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0)
    return falla(errno == EADDRINUSE ? "el puerto " + std::to_string(puerto) + " de 127.0.0.1 está en uso"
                                     : "no se puede usar el puerto " + std::to_string(puerto) + " de 127.0.0.1");
  if (::listen(m_escucha, 64) != 0) return falla("no se puede escuchar");
  // With puerto 0 the system chooses the port at bind, so the real number has to be read back.
  socklen_t tam = sizeof dir;
  if (::getsockname(m_escucha, reinterpret_cast<sockaddr*>(&dir), &tam) != 0) return falla("getsockname");
  m_puerto = ntohs(dir.sin_port);
  if (::pipe2(m_aviso, O_CLOEXEC | O_NONBLOCK) != 0) return falla("pipe");
  m_hilo = std::thread([this] { Servir(); });
  return true;
}

// Can be called repeatedly, but not from the page function: that runs on the service's thread,
// which cannot join itself.
void CServicioPaginas::Detener() {
  if (m_hilo.joinable()) {
    const char c = 0;
    while (::write(m_aviso[1], &c, 1) < 0 && errno == EINTR) {}
    m_hilo.join();
  }
  Cerrar(m_escucha);
  Cerrar(m_aviso[0]);
  Cerrar(m_aviso[1]);
}

void CServicioPaginas::Servir() {
  std::vector<Conexion> conexiones;
  std::vector<pollfd> fds;
  char bloque[4096];
  const auto responder = [&](Conexion& c, int estado, const std::string& cuerpo, bool conCuerpo) {
    c.salida = Respuesta(estado, cuerpo, conCuerpo);
    c.enviado = 0;
    c.entrada.clear();
    c.estado = Conexion::kEscribiendo;
    c.limite = Reloj::now() + std::chrono::milliseconds(m_limiteMs);
  };
  // The head is complete: the answer to it.
  const auto atender = [&](Conexion& c, std::string_view cabecera) {
    // Only the request line is examined; the header lines after it are ignored.
    const std::string_view linea = cabecera.substr(0, cabecera.find('\n'));
    std::string_view l = linea;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    // "GET /a?x=1 HTTP/1.1" gives s1 = 3 and s2 = 10, hence "GET", "/a?x=1" and "HTTP/1.1".
    // Refusing an empty target here is what makes front() valid further down.
    const std::size_t s1 = l.find(' ');
    const std::size_t s2 = s1 == std::string_view::npos ? s1 : l.find(' ', s1 + 1);
    if (s2 == std::string_view::npos || s1 == 0 || s2 == s1 + 1)
      return responder(c, 400, PaginaEstado(400, "Petición incorrecta", "La petición no se entiende."), true);
    const std::string_view partes[3] = {l.substr(0, s1), l.substr(s1 + 1, s2 - s1 - 1), l.substr(s2 + 1)};
    if (partes[2].rfind("HTTP/1.", 0) != 0 || partes[2].find(' ') != std::string_view::npos)
      return responder(c, 400, PaginaEstado(400, "Petición incorrecta", "La petición no se entiende."), true);
    const bool head = partes[0] == "HEAD";
    if (!head && partes[0] != "GET")
      return responder(c, 405, PaginaEstado(405, "Método no permitido", "Solo se atienden GET y HEAD."), true);
    if (partes[1].front() != '/')
      return responder(c, 400, PaginaEstado(400, "Petición incorrecta", "La dirección no se entiende."), !head);
    std::string_view destino = partes[1];
    if (!m_secreto.empty()) {
      // Only the holder of the address: "/<secret>/..." (compared in full, whatever comes after).
      const std::string prefijo = "/" + m_secreto + "/";
      // The size is checked first because sodium_memcmp reads prefijo.size() bytes from both
      // sides; its time does not depend on where they differ.
      if (destino.size() < prefijo.size() || sodium_memcmp(destino.data(), prefijo.data(), prefijo.size()) != 0)
        return responder(c, 404, PaginaEstado(404, "Página no encontrada", "El servidor de noticias no tiene esta página."),
                         !head);
      // The prefix's last slash stays: with the secret "abc", "/abc/x" becomes "/x".
      destino.remove_prefix(prefijo.size() - 1);
    }
    const std::size_t q = destino.find('?');
    RespuestaHttp r;
    // An exception that left the thread's function would end the whole process.
    try {
      r = m_paginas(destino.substr(0, q), q == std::string_view::npos ? std::string_view{} : destino.substr(q + 1));
    } catch (...) {
      r = {500, PaginaEstado(500, "Error del servidor", "La página no se pudo preparar.")};
    }
    responder(c, r.estado, r.cuerpo, !head);
  };

  for (;;) {
    const bool aceptar = conexiones.size() < std::size_t(kMaxConexiones);
    fds.clear();
    fds.push_back({m_aviso[0], POLLIN, 0});
    // poll skips a negative descriptor, so waiting clients do not wake a full server, and
    // connection i keeps its entry at i + 2.
    fds.push_back({aceptar ? m_escucha : -1, POLLIN, 0});
    auto proximo = Reloj::time_point::max();
    for (const auto& c : conexiones) {
      fds.push_back({c.fd, short(c.estado == Conexion::kEscribiendo ? POLLOUT : POLLIN), 0});
      proximo = std::min(proximo, c.limite);
    }
    int espera = -1;
    if (proximo != Reloj::time_point::max()) {
      // Rounded up, since rounding down would spin with zero waits through the last fraction of a
      // millisecond.
      const auto ms = std::chrono::ceil<std::chrono::milliseconds>(proximo - Reloj::now()).count();
      espera = int(std::clamp<long long>(ms, 0, 60000));
    }
    const int r = ::poll(fds.data(), fds.size(), espera);
    if (r < 0 && errno != EINTR) break;
    if (fds[0].revents) break;  // Detener
    if (aceptar && (fds[1].revents & POLLIN)) {
      while (conexiones.size() < std::size_t(kMaxConexiones)) {
        const int fd = ::accept4(m_escucha, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) break;
        Conexion c;
        c.fd = fd;
        c.limite = Reloj::now() + std::chrono::milliseconds(m_limiteMs);
        conexiones.push_back(std::move(c));
      }
    }
    const auto ahora = Reloj::now();
    for (std::size_t i = 0; i < conexiones.size(); ++i) {
      Conexion& c = conexiones[i];
      // The poll entries of the connections that were there before this round's accepts.
      const short ev = i + 2 < fds.size() && fds[i + 2].fd == c.fd ? fds[i + 2].revents : 0;
      bool cerrar = false;
      // Hang-ups and errors come this way too, and recv tells them apart. While draining, the
      // bytes read are simply dropped.
      if (ev && c.estado != Conexion::kEscribiendo) {
        const ssize_t n = ::recv(c.fd, bloque, sizeof bloque, 0);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
          cerrar = true;
        } else if (n > 0 && c.estado == Conexion::kLeyendo) {
          const std::size_t antes = c.entrada.size();
          c.entrada.append(bloque, std::size_t(n));
          // The end of the head: an empty line (CRLF CRLF, or LF LF from a lenient client).
          const std::size_t crlf = c.entrada.find("\r\n\r\n", antes >= 3 ? antes - 3 : 0);
          const std::size_t lf = c.entrada.find("\n\n", antes >= 1 ? antes - 1 : 0);
          std::size_t largo = 0;
          if (crlf != std::string::npos) largo = crlf + 4;
          if (lf != std::string::npos && (largo == 0 || lf + 2 < largo)) largo = lf + 2;
          // A head of exactly kMaxCabecera bytes is accepted; without an end in sight, one byte
          // more is refused.
          if (largo > kMaxCabecera || (largo == 0 && c.entrada.size() > kMaxCabecera)) {
            responder(c, 431, PaginaEstado(431, "Cabecera demasiado larga", "La petición pasa de 8 KiB."), true);
          } else if (largo > 0) {
            // atender's views point into this copy, as responder clears c.entrada. Whatever
            // followed the head is discarded with it.
            const std::string cabecera = c.entrada.substr(0, largo);
            atender(c, cabecera);
          }
        }
      } else if (ev && c.estado == Conexion::kEscribiendo) {
        // May take only part of the answer; enviado marks where the next round goes on. Without
        // MSG_NOSIGNAL, a client that has gone could end the process with SIGPIPE.
        const ssize_t n = ::send(c.fd, c.salida.data() + c.enviado, c.salida.size() - c.enviado, MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR) {
          cerrar = true;
        } else if (n > 0 && (c.enviado += std::size_t(n)) == c.salida.size()) {
          ::shutdown(c.fd, SHUT_WR);
          // Only the sending side is shut: the client sees the end of the answer while its
          // remaining bytes can still be read.
          c.estado = Conexion::kVaciando;
          c.limite = Reloj::now() + std::chrono::milliseconds(std::min(m_limiteMs, kVaciadoMs));
        }
      }
      // Not complete in time (or the answer not taken, or the client silent after it): dropped.
      if (cerrar || ahora >= c.limite) {
        ::close(c.fd);
        // Marks the entry for removal after the loop; erasing it here would shift later
        // connections away from their poll entries.
        c.fd = -1;
      }
    }
    std::erase_if(conexiones, [](const Conexion& c) { return c.fd < 0; });
  }
  for (auto& c : conexiones) ::close(c.fd);
}

}  // namespace orv::livaro
