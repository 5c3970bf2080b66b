// Servidor: the chat server, a small subset of the common text chat protocol (RFC 2812 lines).
//
// One thread runs Ejecutar: a poll loop over the listening socket, the clients' sockets and a wake
// descriptor (Parar, Despertar). Everything a client sends is read without blocking into its input
// buffer, cut into lines ("\r\n", "\n" or "\r"; at most Limites::maxLinea bytes, the excess of a
// longer line dropped and logged) and handled in order; everything sent to it waits in its output
// buffer until the socket takes it, so a client that stops reading holds up nobody: once more than
// Limites::maxPendiente bytes wait for it, it is dropped (its QUIT relayed to its channel mates).
//
// Commands: NICK, USER, PING, PONG, JOIN, PART, QUIT, KICK, TOPIC, PRIVMSG, NOTICE; any other
// answers 421. Replies 001, 332, 353, 366; errors 401, 403, 421, 431, 432, 433, 442, 451, 461, 482.
// A channel ("#name") is made by its first JOIN and ends with its last member; its first member
// (the oldest one still in it) may KICK and set the TOPIC. Nicknames and channel names are compared
// with the protocol's case mapping (A-Z and []\~ are the capitals of a-z and {}|^).
//
// Limits (Limites), each logged when it acts: line length, nickname (1 to 30 of letters, digits and
// -_[]\^{}|, else 432), channel name length, channels per user, users, input pacing (a burst, then
// so many lines a second: the lines beyond wait in the input buffer, and reading stops while too
// many wait), output waiting, registration time, PING after silence and drop after longer silence.
//
// Time comes from Opciones::reloj, so tests move it by hand (RelojManual) and call Despertar for the
// loop to look at its timers again. Nothing is written to disk; there is no password.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orv::kovchat {

using Instante = std::chrono::steady_clock::time_point;
using Reloj = std::function<Instante()>;

struct Limites {
  std::size_t maxLinea = 512;              // bytes of a line, "\r\n" included
  std::size_t maxAlias = 30;               // characters of a nickname
  std::size_t maxCanal = 50;               // characters of a channel name, '#' included
  std::size_t maxCanalesPorUsuario = 20;
  std::size_t maxUsuarios = 500;           // connections, registered or not
  std::size_t rafagaLineas = 20;           // lines a client may send at once ...
  std::size_t lineasPorSegundo = 10;       // ... and then per second
  std::size_t maxPendiente = 256 * 1024;   // bytes waiting to be sent to one client
  std::chrono::milliseconds plazoRegistro{30000};  // from connecting to 001
  std::chrono::milliseconds silencioPing{120000};  // silence before the server sends PING
  std::chrono::milliseconds silencioCorte{240000}; // silence that drops the client
};

struct Opciones {
  std::string direccion = "127.0.0.1";  // IPv4 or IPv6 address to listen on
  std::uint16_t puerto = 6667;          // 0: a free port (Puerto() says which)
  std::string nombre = "kovchat";       // the server's name in the prefix of its own lines
  Limites limites;
  Reloj reloj;                          // null: std::chrono::steady_clock::now
  std::function<void(const std::string&)> registro;  // log lines; null: stderr with the time
};

// A clock that moves only when told; any thread may read or move it.
class RelojManual {
public:
  Instante Ahora() const { return Instante(std::chrono::nanoseconds(m_ns.load())); }
  void Avanzar(std::chrono::nanoseconds d) { m_ns += d.count(); }
  Reloj Funcion() { return [this] { return Ahora(); }; }

private:
  std::atomic<std::int64_t> m_ns{std::int64_t(1) << 40};
};

class Servidor {
public:
  explicit Servidor(Opciones opciones);
  ~Servidor();
  Servidor(const Servidor&) = delete;
  Servidor& operator=(const Servidor&) = delete;

  // Opens the listening socket. False with the reason (address not valid, port taken, ...).
  bool Abrir(std::string* error);
  // The port listened on (the chosen one when Opciones::puerto was 0); 0 before Abrir.
  std::uint16_t Puerto() const;

  // Serves until Parar: closes every client and the listening socket on the way out.
  void Ejecutar();
  // One turn of the loop: waits for at most esperaMs (0: does not wait) and handles what is ready
  // and what is due. For tests that step the server on their own thread instead of Ejecutar.
  void Paso(int esperaMs);

  // From any thread: Ejecutar returns soon.
  void Parar();
  // From a signal handler: async-signal-safe form of Parar.
  void PararDesdeSenal() noexcept;
  // From any thread: the loop looks at its timers now (after a RelojManual moved).
  void Despertar();

  // Connections (registered or not) and channels, as the loop last left them (any thread).
  std::size_t Conexiones() const;
  std::size_t Canales() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m;
};

}  // namespace orv::kovchat
