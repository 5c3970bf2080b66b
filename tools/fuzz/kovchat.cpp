// The chat server fed any bytes as what two clients send it: a server of the input's own (its
// clock moved by hand, stepped on this thread as the server's tests step it) with two raw clients
// on 127.0.0.1. The input is what the clients write, cut by control bytes that never reach the
// server: 0x01 hands the bytes after it to the other client, 0x02 moves the clock one second on and
// 0x03 150 seconds (past the silence that makes the server send PING).
//
// Checks: every line the server sends is at most 512 bytes, "\r\n" included, ends with "\r\n" and
// holds no other CR or LF; once everything sent has been handled, the server counts the clients
// still connected and the channels some client is in (as the lines it received tell: its welcome,
// its nickname changes, its own JOIN, PART and the KICKs of it), and a third client that enters each
// of those channels finds there exactly the clients that are in it, and itself (unless one of the
// two changed while it visited).
#include "fuzz.h"

#include "kovchat/linea.h"
#include "kovchat/servidor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace std::chrono_literals;
using orv::fuzz::Check;
using orv::kovchat::AnalizarLinea;
using orv::kovchat::Minusculas;

constexpr std::size_t kMaxLinea = 512;

// A raw client: what it sends, the lines it received (checked as they come) and what they say of
// it.
class Cliente {
public:
  explicit Cliente(std::uint16_t puerto) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int uno = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
    // Closed with a reset: thousands of inputs a minute would otherwise use up the local ports
    // with connections waiting out their close.
    const linger corto{1, 0};
    ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &corto, sizeof corto);
    sockaddr_in dir{};
    dir.sin_family = AF_INET;
    dir.sin_port = htons(puerto);
    ::inet_pton(AF_INET, "127.0.0.1", &dir.sin_addr);
    if (fd_ < 0) orv::fuzz::Fail("no socket for a client");
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&dir), sizeof dir) != 0) {
      // A signal of the fuzzer's own (its timer) may interrupt the connect, which goes on by
      // itself: its end is waited for.
      int error = errno;
      if (error == EINTR) {
        pollfd p{fd_, POLLOUT, 0};
        while (::poll(&p, 1, 5000) < 0 && errno == EINTR) {
        }
        socklen_t largo = sizeof error;
        if (::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &error, &largo) != 0) error = errno;
      }
      if (error != 0) {
        std::fprintf(stderr, "connect: %s\n", std::strerror(error));
        orv::fuzz::Fail("cannot connect to the chat server");
      }
    }
  }
  ~Cliente() { ::close(fd_); }
  Cliente(const Cliente&) = delete;
  Cliente& operator=(const Cliente&) = delete;

  // Sends what the socket takes now; the bytes sent.
  std::size_t Enviar(std::string_view datos) {
    if (cerrada_) return datos.size();  // a closed connection takes (and loses) everything
    const ssize_t n = ::send(fd_, datos.data(), datos.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
      cerrada_ = true;
      canales_.clear();
      return datos.size();
    }
    return n > 0 ? std::size_t(n) : 0;
  }

  // Reads what arrived; the bytes read.
  std::size_t Recoger() {
    std::size_t total = 0;
    char buf[65536];
    while (!cerrada_) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) {
        total += std::size_t(n);
        resto_.append(buf, std::size_t(n));
        Cortar();
        continue;
      }
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) Cerrar();
      break;
    }
    return total;
  }

  bool Cerrada() const { return cerrada_; }
  const std::string& Alias() const { return alias_; }
  const std::set<std::string>& Canales() const { return canales_; }  // folded
  const std::vector<std::string>& Lineas() const { return lineas_; }
  void Olvidar() { lineas_.clear(); }

private:
  void Cortar() {
    std::size_t fin;
    while ((fin = resto_.find('\n')) != std::string::npos) {
      Check(fin + 1 <= kMaxLinea, "the server sent a line over 512 bytes");
      Check(fin > 0 && resto_[fin - 1] == '\r', "the server sent a line feed without its carriage return");
      const std::string linea = resto_.substr(0, fin - 1);
      Check(linea.find('\r') == std::string::npos, "the server sent a carriage return inside a line");
      resto_.erase(0, fin + 1);
      Leer(linea);
    }
    Check(resto_.size() < kMaxLinea, "the server sent a line over 512 bytes");
  }

  void Cerrar() {
    cerrada_ = true;
    Check(resto_.empty(), "the server's last line did not end with \"\\r\\n\"");
    canales_.clear();
  }

  // What the line says of this client.
  void Leer(const std::string& linea) {
    lineas_.push_back(linea);
    const auto m = AnalizarLinea(linea);
    if (!m) return;
    const auto& p = m->parametros;
    const std::string propio = Minusculas(alias_);
    const std::string quien = Minusculas(m->prefijo.substr(0, m->prefijo.find('!')));
    if (m->comando == "001" && !p.empty()) {
      alias_ = p[0];
    } else if (m->comando == "NICK" && !p.empty() && !alias_.empty() && quien == propio) {
      alias_ = p[0];
    } else if (m->comando == "JOIN" && !p.empty() && !alias_.empty() && quien == propio) {
      canales_.insert(Minusculas(p[0]));
    } else if (m->comando == "PART" && !p.empty() && !alias_.empty() && quien == propio) {
      canales_.erase(Minusculas(p[0]));
    } else if (m->comando == "KICK" && p.size() >= 2 && !alias_.empty() && Minusculas(p[1]) == propio) {
      canales_.erase(Minusculas(p[0]));
    }
  }

  int fd_ = -1;
  bool cerrada_ = false;
  std::string resto_;
  std::string alias_;
  std::set<std::string> canales_;
  std::vector<std::string> lineas_;
};

struct Prueba {
  orv::kovchat::RelojManual reloj;
  std::unique_ptr<orv::kovchat::Servidor> servidor;
  std::vector<std::unique_ptr<Cliente>> clientes;

  Prueba() {
    orv::kovchat::Opciones o;
    o.direccion = "127.0.0.1";
    o.puerto = 0;
    o.reloj = reloj.Funcion();
    o.registro = [](const std::string&) {};
    servidor = std::make_unique<orv::kovchat::Servidor>(o);
    std::string error;
    if (!servidor->Abrir(&error)) orv::fuzz::Fail("the chat server does not open");
  }

  // Turns the server until nothing more reaches the clients.
  void Bombear() {
    int quietos = 0;
    for (int vuelta = 0; vuelta < 64 && quietos < 2; ++vuelta) {
      servidor->Paso(0);
      std::size_t llegado = 0;
      for (auto& c : clientes) llegado += c->Recoger();
      quietos = llegado ? 0 : quietos + 1;
    }
  }

  void Avanzar(std::chrono::nanoseconds d) {
    reloj.Avanzar(d);
    servidor->Despertar();
    Bombear();
  }

  // Sends the bytes as client `i`, turning the server while its socket is full.
  void Enviar(std::size_t i, std::string_view datos) {
    for (int vuelta = 0; !datos.empty() && vuelta < 1000; ++vuelta) {
      datos.remove_prefix(clientes[i]->Enviar(datos));
      Bombear();
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Prueba prueba;
  prueba.clientes.push_back(std::make_unique<Cliente>(prueba.servidor->Puerto()));
  prueba.clientes.push_back(std::make_unique<Cliente>(prueba.servidor->Puerto()));
  prueba.Bombear();

  std::string_view resto = orv::fuzz::Text(data, size);
  std::size_t quien = 0;
  while (!resto.empty()) {
    const std::size_t corte = resto.find_first_of("\x01\x02\x03");
    prueba.Enviar(quien, resto.substr(0, corte));
    if (corte == std::string_view::npos) break;
    switch (resto[corte]) {
      case '\x01': quien = 1 - quien; break;
      case '\x02': prueba.Avanzar(1s); break;
      default: prueba.Avanzar(150s); break;
    }
    resto.remove_prefix(corte + 1);
  }
  // The lines held back by the pacing (ten a second after a burst of twenty) are handled.
  for (int i = 0; i < 8; ++i) prueba.Avanzar(5s);

  std::set<std::string> canales;
  std::size_t abiertas = 0;
  for (const auto& c : prueba.clientes) {
    if (c->Cerrada()) continue;
    ++abiertas;
    canales.insert(c->Canales().begin(), c->Canales().end());
  }
  Check(prueba.servidor->Conexiones() == abiertas, "the server counts other connections than the clients have");
  Check(prueba.servidor->Canales() == canales.size(), "the server counts other channels than its clients are in");

  // A third client enters each channel (at most twenty, the limit of one user) and reads who is
  // in it.
  std::vector<std::string> aVisitar(canales.begin(), canales.end());
  if (aVisitar.size() > 20) aVisitar.resize(20);
  // What the two clients are while the third visits: the visit moves the clock, so the server may
  // drop one of them for its silence, or handle a line it held back, meanwhile. A list the third
  // client read before such a change says nothing of the clients after it.
  struct Estado {
    bool cerrada;
    std::string alias;
    std::set<std::string> canales;
    bool operator==(const Estado&) const = default;
  };
  const auto estados = [&] {
    std::vector<Estado> e;
    for (const auto& c : prueba.clientes) e.push_back({c->Cerrada(), c->Alias(), c->Canales()});
    return e;
  };
  const std::vector<Estado> antes = estados();
  for (const auto& c : prueba.clientes) c->Olvidar();
  prueba.clientes.push_back(std::make_unique<Cliente>(prueba.servidor->Puerto()));
  const std::size_t testigo = prueba.clientes.size() - 1;
  Cliente& t = *prueba.clientes[testigo];
  prueba.Bombear();
  for (const char* alias : {"Testigo", "Testigo_", "Testigo__"}) {
    prueba.Enviar(testigo, std::string("NICK ") + alias + "\r\nUSER testigo 0 * :Testigo\r\n");
    prueba.Avanzar(1s);
    if (!t.Alias().empty()) break;
  }
  Check(!t.Alias().empty(), "the server welcomes no new client");
  for (const std::string& canal : aVisitar) {
    prueba.Enviar(testigo, "JOIN " + canal + "\r\n");
    prueba.Avanzar(1s);
  }
  std::vector<Estado> despues = estados();
  despues.pop_back();
  if (despues != antes) return 0;
  std::map<std::string, std::set<std::string>> miembros;  // folded channel -> folded nicknames
  for (const std::string& linea : t.Lineas()) {
    const auto m = AnalizarLinea(linea);
    if (!m || m->comando != "353" || m->parametros.size() < 4) continue;
    std::set<std::string>& lista = miembros[Minusculas(m->parametros[2])];
    std::string_view nombres = m->parametros[3];
    while (!nombres.empty()) {
      const std::size_t fin = nombres.find(' ');
      std::string_view nombre = nombres.substr(0, fin);
      if (!nombre.empty() && nombre[0] == '@') nombre.remove_prefix(1);
      if (!nombre.empty()) lista.insert(Minusculas(nombre));
      nombres = fin == std::string_view::npos ? std::string_view() : nombres.substr(fin + 1);
    }
  }
  for (const std::string& canal : aVisitar) {
    std::set<std::string> esperados{Minusculas(t.Alias())};
    for (std::size_t i = 0; i < testigo; ++i)
      if (!prueba.clientes[i]->Cerrada() && prueba.clientes[i]->Canales().count(canal))
        esperados.insert(Minusculas(prueba.clientes[i]->Alias()));
    Check(miembros[canal] == esperados, "a channel lists other members than the clients in it");
  }
  return 0;
}
