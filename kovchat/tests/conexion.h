// A raw chat client for the tests: a non-blocking TCP connection to 127.0.0.1 that keeps the lines
// it has read.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <thread>

namespace orv::kovchat::prueba {

class Conexion {
public:
  // bufferRecepcion > 0 makes the socket's receive buffer that small (before connecting), so that
  // a client that stops reading fills up soon.
  explicit Conexion(std::uint16_t puerto, int bufferRecepcion = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int uno = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
    if (bufferRecepcion > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &bufferRecepcion, sizeof bufferRecepcion);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(puerto);
    ::inet_pton(AF_INET, "127.0.0.1", &dir.sin_addr);
    conectada_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) == 0;
  }
  ~Conexion() {
    if (fd_ >= 0) ::close(fd_);
  }
  Conexion(const Conexion&) = delete;
  Conexion& operator=(const Conexion&) = delete;

  bool Conectada() const { return conectada_; }
  bool Cerrada() const { return cerrada_; }
  int Fd() const { return fd_; }

  // Sends as much of `datos` as the socket takes now; the number of bytes sent.
  std::size_t EnviarAlgo(std::string_view datos) {
    const ssize_t n = ::send(fd_, datos.data(), datos.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    return n > 0 ? std::size_t(n) : 0;
  }

  // Reads what has arrived, without waiting.
  void Recoger() {
    char buf[65536];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        bytes_ += std::size_t(n);
        resto_.append(buf, std::size_t(n));
        std::size_t fin;
        while ((fin = resto_.find("\r\n")) != std::string::npos) {
          lineas_.push_back(resto_.substr(0, fin));
          resto_.erase(0, fin + 2);
        }
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) cerrada_ = true;
      return;
    }
  }

  // For a server on another thread or in another process: reads until a line holding `texto` has
  // come (true) or the connection closed or 5 s passed (false).
  bool Esperar(std::string_view texto) {
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < limite) {
      Recoger();
      for (const std::string& s : lineas_)
        if (s.find(texto) != std::string::npos) return true;
      if (cerrada_) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }

  std::deque<std::string>& Lineas() { return lineas_; }
  std::size_t BytesRecibidos() const { return bytes_; }
  // Whether the client reads while the test waits for something (false: a client that stalls).
  bool lee = true;

private:
  int fd_ = -1;
  bool conectada_ = false;
  bool cerrada_ = false;
  std::string resto_;
  std::deque<std::string> lineas_;
  std::size_t bytes_ = 0;
};

}  // namespace orv::kovchat::prueba
