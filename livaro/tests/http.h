// A plain HTTP client over loopback sockets, for the tests of the page service.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace orv::livaro::prueba {

// A connection to 127.0.0.1:puerto, or -1.
inline int Conectar(int puerto) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in dir{};
  dir.sin_family = AF_INET;
  dir.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  dir.sin_port = htons(std::uint16_t(puerto));
  if (::connect(fd, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline void EnviarTodo(int fd, std::string_view datos) {
  while (!datos.empty()) {
    const ssize_t n = ::send(fd, datos.data(), datos.size(), MSG_NOSIGNAL);
    if (n <= 0) return;
    datos.remove_prefix(std::size_t(n));
  }
}

// Everything the server sends until it closes, waiting at most `ms` for each piece.
inline std::string LeerHastaCierre(int fd, int ms = 10000) {
  std::string out;
  char bloque[4096];
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0) return out + "<sin cierre>";
    const ssize_t n = ::recv(fd, bloque, sizeof bloque, 0);
    if (n <= 0) return out;
    out.append(bloque, std::size_t(n));
  }
}

// The whole answer to one request.
inline std::string Pedir(int puerto, std::string_view peticion) {
  const int fd = Conectar(puerto);
  if (fd < 0) return "<sin conexión>";
  EnviarTodo(fd, peticion);
  std::string r = LeerHastaCierre(fd);
  ::close(fd);
  return r;
}

// The body of an answer (after the empty line).
inline std::string Cuerpo(const std::string& respuesta) {
  const auto p = respuesta.find("\r\n\r\n");
  return p == std::string::npos ? std::string() : respuesta.substr(p + 4);
}

}  // namespace orv::livaro::prueba
