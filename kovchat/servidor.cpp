/*
 * Runs a chat server as one loop over poll(): each turn waits, reads the sockets, splits the bytes
 * into lines, runs their commands, checks the clocks and writes the replies. Command handlers do
 * not touch sockets; they queue text through Enviar, and Escribir sends it later. In the same way
 * Marcar just flags a client to be dropped, and CerrarMarcados destroys it once no handler holds a
 * reference. Clients and channels point at each other with raw pointers, so both sides must change
 * together. Abrir has to succeed before the loop can accept anyone.
 */
#include "kovchat/servidor.h"

#include "base/datetime.h"
#include "kovchat/linea.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace orv::kovchat {
namespace {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

// Whole seconds for messages, with the fraction dropped: 1999 ms gives 1.
long long Segundos(milliseconds d) { return d.count() / 1000; }

// A text taken from a client, shortened for a log line.
std::string ParaRegistro(std::string_view texto) {
  const std::string_view corto = CortarUtf8(texto, 60);
  return std::string(corto) + (corto.size() < texto.size() ? "…" : "");
}

// The user name of USER as it may stand in a prefix: printable ASCII without '!' and '@'.
std::string UsuarioLimpio(std::string_view texto, std::size_t maximo) {
  std::string r;
  for (const char c : texto) {
    if (r.size() >= maximo) break;
    // The colon is dropped too. Bytes from 128 up fail one of the two range tests whether char is
    // signed or not, so "~Añ@b" becomes "~Ab".
    if (c > ' ' && c < 127 && c != '!' && c != '@' && c != ':') r += c;
  }
  return r;
}

}  // namespace

struct Canal;

// One connection, from accept to close. Impl::clientes owns it, while porAlias and the channels
// hold plain pointers, so it must be taken out of both before it is destroyed.
struct Cliente {
  int fd = -1;
  std::string direccion;  // "ip:port" of the peer
  std::string host;       // the peer's ip, as it stands in the prefix
  std::string alias;
  std::string usuario;
  bool tieneUsuario = false;
  bool registrado = false;

  std::string entrada;        // received, not yet handled
  bool descartando = false;   // dropping the rest of an over-long line
  bool finEntrada = false;    // the peer closed its side
  std::string salida;         // waiting to be sent, from `enviado` on
  std::size_t enviado = 0;

  Instante conectado{};
  Instante actividad{};       // the last line received
  bool pingEnviado = false;
  Instante turno{};           // pacing: when the next line is due without a burst
  std::optional<Instante> esperaRitmo;  // a line waits for the pacing until then
  bool frenado = false;       // the pacing acts (logged once per episode)

  // The other side of Canal::miembros: Join adds to both and SacarDeCanal removes from both.
  std::vector<Canal*> canales;
  // Once set, nothing more is queued for the client and no further line of it is handled.
  bool cerrar = false;
  bool avisarSalida = false;  // the channel mates hear a QUIT
  std::string motivo;

  std::size_t Pendiente() const { return salida.size() - enviado; }
};

// Exists while it has members: Join creates it and SacarDeCanal erases it with the last one.
// `nombre` keeps the creator's spelling, so someone who joins "#SALA" after "#Sala" was made is
// shown "#Sala".
struct Canal {
  std::string nombre;
  std::string tema;
  std::vector<Cliente*> miembros;  // in order of entry: the first one may KICK and set the TOPIC
  bool Tiene(const Cliente* c) const { return std::find(miembros.begin(), miembros.end(), c) != miembros.end(); }
};

// The clients and channels have no lock: they belong to the thread that runs the turns. The
// atomics and the eventfd are the parts that can be used from outside it.
struct Servidor::Impl {
  Opciones op;
  int escucha = -1;
  int despertador = -1;  // eventfd
  std::uint16_t puerto = 0;
  std::atomic<bool> parar{false};
  std::atomic<std::size_t> nConexiones{0}, nCanales{0};
  bool aceptarEnPausa = false;  // out of descriptors: wait for one to close, or a second
  Instante reanudarAceptar{};
  std::mutex lockRegistro;

  std::vector<std::unique_ptr<Cliente>> clientes;
  // An alias is held from NICK on, before registration is complete, so whoever looks up a
  // recipient must also check `registrado`.
  std::unordered_map<std::string, Cliente*> porAlias;  // by Minusculas(alias)
  std::map<std::string, std::unique_ptr<Canal>> canales;  // by Minusculas(name)

  // One source of time for the deadlines and the pacing. The steady clock does not jump when the
  // system's date is changed.
  Instante Ahora() const { return op.reloj ? op.reloj() : std::chrono::steady_clock::now(); }

  void Log(const std::string& linea) {
    std::lock_guard<std::mutex> l(lockRegistro);
    if (op.registro) op.registro(linea);
    else std::cerr << COleDateTime::GetCurrentTime().Format("%Y-%m-%d %H:%M:%S").View() << " kovchat: " << linea << '\n';
  }

  std::string Nombre(const Cliente& c) const {
    return c.registrado ? c.alias + " (" + c.direccion + ")" : c.direccion;
  }
  std::string Prefijo(const Cliente& c) const {
    return c.alias + "!" + (c.usuario.empty() ? c.alias : c.usuario) + "@" + c.host;
  }
  // The prefix that starts a line relayed from the client.
  std::string Origen(const Cliente& c) const {
    std::string r(1, ':');
    r += Prefijo(c);
    return r;
  }
  // The most input kept for one client: a burst of 10 with lines of 512 bytes gives 5120. The
  // floors of 2 and 16 keep it above one line's length, so a full buffer always holds a complete
  // line or one long enough to be cut, and reading cannot get stuck.
  std::size_t MaxEntrada() const {
    return std::max<std::size_t>(op.limites.rafagaLineas, 2) * std::max<std::size_t>(op.limites.maxLinea, 16);
  }

  // ---- output ----------------------------------------------------------------------------

  void Marcar(Cliente& c, const std::string& motivo, bool avisar) {
    // The first reason stands; later calls change nothing. A client that never registered leaves
    // without a QUIT, as it cannot have joined a channel.
    if (c.cerrar) return;
    c.cerrar = true;
    c.motivo = motivo;
    c.avisarSalida = avisar && c.registrado;
  }

  // Queues one line (cut to the line limit, never inside a UTF-8 sequence) for the client; a
  // client whose waiting output would pass the limit is dropped instead.
  void Enviar(Cliente& c, std::string_view linea) {
    // A farewell line must therefore be queued before Marcar is called.
    if (c.cerrar) return;
    const std::size_t maxLinea = std::max<std::size_t>(op.limites.maxLinea, 16);
    // Two bytes are kept for the CR LF: a limit of 512 leaves 510 for the text.
    const std::string_view cuerpo = CortarUtf8(linea, maxLinea - 2);
    if (c.Pendiente() + cuerpo.size() + 2 > op.limites.maxPendiente) {
      Log(Nombre(c) + ": más de " + std::to_string(op.limites.maxPendiente) +
          " bytes esperan a que los lea; se le desconecta");
      // Any send can thus mark a client, even the one whose command is running. It stays allocated
      // until CerrarMarcados, so references to it remain good for the rest of the handler.
      Marcar(c, "No lee lo que se le envía", true);
      return;
    }
    // The sent part is cut off once it is at least half of the buffer. With 600 of 1000 bytes
    // sent, 400 are moved, so the work stays in proportion to what was sent.
    if (c.enviado > 0 && c.enviado >= c.salida.size() / 2) {
      c.salida.erase(0, c.enviado);
      c.enviado = 0;
    }
    c.salida.append(cuerpo);
    c.salida.append("\r\n");
  }

  // "*" fills the alias's place until there is one. `resto` has to bring its own ':' before a last
  // parameter with spaces.
  void Numerico(Cliente& c, const char* numero, const std::string& resto) {
    Enviar(c, ":" + op.nombre + " " + numero + " " + (c.alias.empty() ? std::string("*") : c.alias) + " " + resto);
  }

  // Sends what the socket takes now.
  void Escribir(Cliente& c) {
    // A partial send moves `enviado` on. When the socket is full the rest stays queued, and Paso
    // asks poll for POLLOUT while Pendiente() is above 0.
    while (c.enviado < c.salida.size()) {
      // MSG_NOSIGNAL makes a write to a closed connection return an error instead of raising
      // SIGPIPE, which by default ends the process.
      const ssize_t n = ::send(c.fd, c.salida.data() + c.enviado, c.salida.size() - c.enviado, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        c.enviado += std::size_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
      if (!c.cerrar) Marcar(c, "Conexión perdida", true);
      // Emptied so that Pendiente() is 0 and the lost socket is not tried again.
      c.salida.clear();
      c.enviado = 0;
      return;
    }
    c.salida.clear();
    c.enviado = 0;
  }

  // With a null `excepto` the author gets the line too. Enviar may mark members but does not alter
  // `miembros`, so the walk is not disturbed.
  void Difundir(Canal& canal, const std::string& linea, const Cliente* excepto) {
    for (Cliente* m : canal.miembros)
      if (m != excepto) Enviar(*m, linea);
  }

  // The line to the client and to everyone who shares a channel with it, once each.
  void ATodosSusCompaneros(Cliente& c, const std::string& linea, bool tambienAEl) {
    // Starting with the client itself keeps it from getting the line through its own channels.
    // Someone who shares three channels with it is inserted once and hears it once.
    std::unordered_set<Cliente*> vistos{&c};
    if (tambienAEl) Enviar(c, linea);
    for (Canal* canal : c.canales)
      for (Cliente* m : canal->miembros)
        if (vistos.insert(m).second) Enviar(*m, linea);
  }

  // ---- channels --------------------------------------------------------------------------

  Canal* BuscarCanal(const std::string& nombre) {
    const auto it = canales.find(Minusculas(nombre));
    return it == canales.end() ? nullptr : it->second.get();
  }
  Cliente* BuscarAlias(const std::string& alias) {
    const auto it = porAlias.find(Minusculas(alias));
    return it == porAlias.end() ? nullptr : it->second;
  }

  // When the first member leaves, the next in order of entry becomes the first and takes over its
  // rights.
  void SacarDeCanal(Canal& canal, Cliente& c) {
    canal.miembros.erase(std::remove(canal.miembros.begin(), canal.miembros.end(), &c), canal.miembros.end());
    c.canales.erase(std::remove(c.canales.begin(), c.canales.end(), &canal), c.canales.end());
    // This destroys the channel with its last member, so a caller must not use `canal` after the
    // call unless it knows that someone is left.
    if (canal.miembros.empty()) canales.erase(Minusculas(canal.nombre));
  }

  // The members in 353 lines that keep within the line limit; the first member marked "@".
  void EnviarMiembros(Cliente& c, Canal& canal) {
    const std::string cabeza = ":" + op.nombre + " 353 " + c.alias + " = " + canal.nombre + " :";
    const std::size_t maxCuerpo = std::max<std::size_t>(op.limites.maxLinea, 16) - 2;
    std::string lista;
    for (std::size_t i = 0; i < canal.miembros.size(); ++i) {
      const std::string nombre = (i == 0 ? "@" : "") + canal.miembros[i]->alias;
      // The 1 is the space before the name. A name is put on an empty list without this test, so
      // no line goes out without names even when the head leaves little room.
      if (!lista.empty() && cabeza.size() + lista.size() + 1 + nombre.size() > maxCuerpo) {
        Enviar(c, cabeza + lista);
        lista.clear();
      }
      if (!lista.empty()) lista += ' ';
      lista += nombre;
    }
    if (!lista.empty()) Enviar(c, cabeza + lista);
    Numerico(c, "366", canal.nombre + " :Fin de la lista de miembros");
  }

  // ---- commands --------------------------------------------------------------------------

  void Registrar(Cliente& c) {
    // Called after NICK and after USER, which may come in either order; it acts once, when the
    // second of the two has arrived.
    if (c.registrado || c.alias.empty() || !c.tieneUsuario) return;
    c.registrado = true;
    if (c.usuario.empty()) c.usuario = c.alias;
    Numerico(c, "001", ":Bienvenido al servidor de chat " + op.nombre + ", " + Prefijo(c));
    Log(c.direccion + " registrado como " + c.alias);
  }

  void Nick(Cliente& c, const std::vector<std::string>& p) {
    if (p.empty() || p[0].empty()) return Numerico(c, "431", ":No se indicó ningún alias");
    const std::string& nuevo = p[0];
    if (!AliasValido(nuevo, op.limites.maxAlias)) {
      Log(Nombre(c) + ": alias no válido \"" + ParaRegistro(nuevo) + "\" (de 1 a " + std::to_string(op.limites.maxAlias) +
          " letras, cifras o -_[]\\^{}|)");
      return Numerico(c, "432", ParaRegistro(nuevo) + " :Alias no válido");
    }
    const std::string clave = Minusculas(nuevo);
    const auto it = porAlias.find(clave);
    // The holder may take its own key again, which lets "ana" become "Ana". Repeating the exact
    // spelling does nothing.
    if (it != porAlias.end() && it->second != &c) return Numerico(c, "433", nuevo + " :El alias ya está en uso");
    if (nuevo == c.alias) return;
    // Taken before the alias changes: the others know the client by its old prefix, and the NICK
    // line has to start with that one.
    const std::string anterior = c.registrado ? Prefijo(c) : std::string();
    // The old key goes before the new one is stored. From "ana" to "Ana" both keys are "ana", and
    // in the other order the entry just made would be erased.
    if (!c.alias.empty()) porAlias.erase(Minusculas(c.alias));
    porAlias[clave] = &c;
    c.alias = nuevo;
    if (c.registrado) {
      Log(anterior.substr(0, anterior.find('!')) + " se llama ahora " + nuevo);
      ATodosSusCompaneros(c, ":" + anterior + " NICK :" + nuevo, true);
    } else {
      Registrar(c);
    }
  }

  void User(Cliente& c, const std::vector<std::string>& p) {
    if (c.registrado) return;
    if (p.size() < 4) return Numerico(c, "461", "USER :Faltan parámetros");
    c.usuario = UsuarioLimpio(p[0], op.limites.maxAlias);
    // Recorded apart from the text, because cleaning may leave the user name empty; Registrar then
    // uses the alias in its place.
    c.tieneUsuario = true;
    Registrar(c);
  }

  void Join(Cliente& c, const std::vector<std::string>& p) {
    if (p.empty()) return Numerico(c, "461", "JOIN :Faltan parámetros");
    // The names are handled one by one: a refused name gets its own reply and the next is still
    // tried.
    for (const std::string& nombre : PartirComas(p[0])) {
      switch (ComprobarCanal(nombre, op.limites.maxCanal)) {
        case FormaCanal::NoValido:
          Numerico(c, "403", ParaRegistro(nombre) + " :Nombre de canal no válido");
          continue;
        case FormaCanal::Largo:
          Log(Nombre(c) + ": el nombre de canal \"" + ParaRegistro(nombre) + "\" pasa de " +
              std::to_string(op.limites.maxCanal) + " caracteres");
          Numerico(c, "403", ParaRegistro(nombre) + " :El nombre de canal pasa de " + std::to_string(op.limites.maxCanal) +
                                 " caracteres");
          continue;
        case FormaCanal::Valido:
          break;
      }
      Canal* canal = BuscarCanal(nombre);
      // Tested before the limit, so repeating a JOIN for a channel one is already in stays silent
      // even for a client with no places left.
      if (canal && canal->Tiene(&c)) continue;
      if (c.canales.size() >= op.limites.maxCanalesPorUsuario) {
        Log(Nombre(c) + ": no entra en " + nombre + ", ya está en " + std::to_string(c.canales.size()) + " canales");
        Enviar(c, ":" + op.nombre + " NOTICE " + c.alias + " :No puedes estar en más de " +
                      std::to_string(op.limites.maxCanalesPorUsuario) + " canales; no entras en " + nombre);
        continue;
      }
      if (!canal) {
        auto nuevo = std::make_unique<Canal>();
        nuevo->nombre = nombre;
        canal = nuevo.get();
        // Moving the unique_ptr does not move the channel itself, so `canal` stays good.
        canales[Minusculas(nombre)] = std::move(nuevo);
      }
      // The client is entered on both sides before the broadcast, so it hears its own JOIN,
      // followed by the topic and the member list. In a new channel it is the first member and
      // gets the rights.
      canal->miembros.push_back(&c);
      c.canales.push_back(canal);
      Difundir(*canal, Origen(c) + " JOIN " + canal->nombre, nullptr);
      if (!canal->tema.empty()) Numerico(c, "332", canal->nombre + " :" + canal->tema);
      EnviarMiembros(c, *canal);
    }
  }

  // The channel a member command names, after its checks (403, 442); null when one failed.
  Canal* CanalDeMiembro(Cliente& c, const std::string& nombre) {
    Canal* canal = BuscarCanal(nombre);
    if (!canal) {
      Numerico(c, "403", ParaRegistro(nombre) + " :No existe ese canal");
      return nullptr;
    }
    if (!canal->Tiene(&c)) {
      Numerico(c, "442", canal->nombre + " :No estás en ese canal");
      return nullptr;
    }
    return canal;
  }

  void Part(Cliente& c, const std::vector<std::string>& p) {
    if (p.empty()) return Numerico(c, "461", "PART :Faltan parámetros");
    for (const std::string& nombre : PartirComas(p[0])) {
      Canal* canal = CanalDeMiembro(c, nombre);
      if (!canal) continue;
      std::string linea = Origen(c) + " PART " + canal->nombre;
      if (p.size() > 1) linea.append(" :").append(p[1]);
      // Sent before leaving, so the one who leaves hears it too and the channel still exists;
      // SacarDeCanal may destroy it.
      Difundir(*canal, linea, nullptr);
      SacarDeCanal(*canal, c);
    }
  }

  void Kick(Cliente& c, const std::vector<std::string>& p) {
    if (p.size() < 2) return Numerico(c, "461", "KICK :Faltan parámetros");
    Canal* canal = CanalDeMiembro(c, p[0]);
    if (!canal) return;
    // CanalDeMiembro has found the client in the channel, so the list is not empty and front() is
    // valid.
    if (canal->miembros.front() != &c) return Numerico(c, "482", canal->nombre + " :Solo el primer miembro del canal puede echar a otros");
    const std::string motivo = p.size() > 2 && !p[2].empty() ? p[2] : c.alias;
    for (const std::string& alias : PartirComas(p[1])) {
      Cliente* echado = BuscarAlias(alias);
      // An alias named twice gets the 401 the second time, having left already.
      if (!echado || !canal->Tiene(echado)) {
        Numerico(c, "401", ParaRegistro(alias) + " :No hay nadie con ese alias en " + canal->nombre);
        continue;
      }
      // Told while the target is still a member, so it learns of its own removal.
      Difundir(*canal, Origen(c) + " KICK " + canal->nombre + " " + echado->alias + " :" + motivo, nullptr);
      Log(c.alias + " echa a " + echado->alias + " de " + canal->nombre);
      SacarDeCanal(*canal, *echado);
      if (echado == &c) break;  // the channel may be gone
    }
  }

  void Topic(Cliente& c, const std::vector<std::string>& p) {
    if (p.empty()) return Numerico(c, "461", "TOPIC :Faltan parámetros");
    Canal* canal = CanalDeMiembro(c, p[0]);
    if (!canal) return;
    // Without a second parameter the command asks for the topic, and a channel with none gives no
    // reply. An empty second parameter, as in "TOPIC #a :", clears the topic.
    if (p.size() == 1) {
      if (!canal->tema.empty()) Numerico(c, "332", canal->nombre + " :" + canal->tema);
      return;
    }
    if (canal->miembros.front() != &c) return Numerico(c, "482", canal->nombre + " :Solo el primer miembro del canal puede cambiar el tema");
    canal->tema = p[1];
    Difundir(*canal, Origen(c) + " TOPIC " + canal->nombre + " :" + canal->tema, nullptr);
  }

  // PRIVMSG and NOTICE; a NOTICE never gets an error back.
  void Mensaje(Cliente& c, const std::string& orden, const std::vector<std::string>& p) {
    const bool aviso = orden == "NOTICE";
    if (p.size() < 2 || p[0].empty() || p[1].empty()) {
      if (!aviso) Numerico(c, "461", orden + " :Faltan parámetros");
      return;
    }
    for (const std::string& destino : PartirComas(p[0])) {
      // PartirComas leaves out empty pieces, so there is a first character.
      if (destino[0] == '#') {
        Canal* canal = BuscarCanal(destino);
        if (!canal) {
          if (!aviso) Numerico(c, "403", ParaRegistro(destino) + " :No existe ese canal");
        } else if (!canal->Tiene(&c)) {
          if (!aviso) Numerico(c, "442", canal->nombre + " :No estás en ese canal");
        } else {
          // The sender is left out and gets no copy of its own message.
          Difundir(*canal, Origen(c) + " " + orden + " " + canal->nombre + " :" + p[1], &c);
        }
        continue;
      }
      Cliente* otro = BuscarAlias(destino);
      // A connection that holds an alias but has not finished registering is treated as absent.
      if (!otro || !otro->registrado) {
        if (!aviso) Numerico(c, "401", ParaRegistro(destino) + " :No existe ese alias");
        continue;
      }
      Enviar(*otro, Origen(c) + " " + orden + " " + otro->alias + " :" + p[1]);
    }
  }

  void Manejar(Cliente& c, std::string_view linea, Instante ahora) {
    // Any line counts as a sign of life, even one that cannot be parsed: it restarts the silence
    // clock and allows a new PING later.
    c.actividad = ahora;
    c.pingEnviado = false;
    // Written with its namespace because the member function Mensaje hides the type's name inside
    // this struct.
    const std::optional<orv::kovchat::Mensaje> m = AnalizarLinea(linea);
    if (!m) return;
    const std::string& orden = m->comando;
    const std::vector<std::string>& p = m->parametros;
    if (orden == "NICK") return Nick(c, p);
    if (orden == "USER") return User(c, p);
    if (orden == "PING") {
      if (p.empty()) return Numerico(c, "461", "PING :Faltan parámetros");
      return Enviar(c, ":" + op.nombre + " PONG " + op.nombre + " :" + p[0]);
    }
    if (orden == "PONG") return;
    if (orden == "QUIT") {
      const std::string motivo = p.empty() || p[0].empty() ? std::string("Sale") : p[0];
      Enviar(c, "ERROR :Adiós (" + motivo + ")");
      return Marcar(c, motivo, true);
    }
    // Checked before registration, so an unknown order gets 421 from anyone, while these six get
    // 451 from a client that has not registered.
    static const char* const kDeMiembro[] = {"JOIN", "PART", "KICK", "TOPIC", "PRIVMSG", "NOTICE"};
    if (std::find_if(std::begin(kDeMiembro), std::end(kDeMiembro), [&](const char* o) { return orden == o; }) ==
        std::end(kDeMiembro))
      return Numerico(c, "421", ParaRegistro(orden) + " :Orden desconocida");
    if (!c.registrado) return Numerico(c, "451", ":No te has registrado");
    if (orden == "JOIN") return Join(c, p);
    if (orden == "PART") return Part(c, p);
    if (orden == "KICK") return Kick(c, p);
    if (orden == "TOPIC") return Topic(c, p);
    Mensaje(c, orden, p);
  }

  // ---- input -----------------------------------------------------------------------------

  // Whether the pacing lets one more line in now (and counts it).
  bool Ritmo(Cliente& c, Instante ahora) {
    // `turno` moves on by one interval for each line let in and may run ahead of the clock by the
    // tolerance. With 2 lines a second and a burst of 5, the interval is 500 ms and the tolerance
    // 2 s. Five lines at time 0 pass and leave `turno` at 2.5 s; the sixth is ahead by more than 2
    // s and waits until 0.5 s.
    const Limites& l = op.limites;
    const auto intervalo = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::seconds(1)) /
                           std::max<std::size_t>(l.lineasPorSegundo, 1);
    const auto tolerancia = intervalo * (std::max<std::size_t>(l.rafagaLineas, 1) - 1);
    // Idle time is not saved up: after a long pause the client has one full burst, not more.
    if (c.turno < ahora) c.turno = ahora;
    if (c.turno - ahora > tolerancia) {
      c.esperaRitmo = c.turno - tolerancia;
      if (!c.frenado) {
        c.frenado = true;
        Log(Nombre(c) + ": más de " + std::to_string(l.rafagaLineas) + " líneas seguidas; se atienden " +
            std::to_string(l.lineasPorSegundo) + " por segundo");
      }
      return false;
    }
    c.turno += intervalo;
    return true;
  }

  // Handles the client's complete lines, as many as the pacing lets through.
  void ProcesarEntrada(Cliente& c, Instante ahora) {
    const std::size_t maxCuerpo = std::max<std::size_t>(op.limites.maxLinea, 16) - 2;
    // Ritmo sets it again if a line still has to wait. A past time left here would make poll
    // return at once, turn after turn.
    c.esperaRitmo.reset();
    while (!c.cerrar) {
      if (c.descartando) {
        const std::size_t fin = c.entrada.find_first_of("\r\n");
        // The end of the cut line has not come yet: what arrived is dropped and `descartando`
        // stays set for the next read.
        if (fin == std::string::npos) {
          c.entrada.clear();
          break;
        }
        c.entrada.erase(0, fin);
        c.descartando = false;
      }
      // Skips line ends in a row without charging the pacing, so CR LF ends one line and blank
      // lines cost nothing.
      const std::size_t inicio = c.entrada.find_first_not_of("\r\n");
      if (inicio == std::string::npos) {
        c.entrada.clear();
        break;
      }
      if (inicio > 0) c.entrada.erase(0, inicio);
      std::size_t fin = c.entrada.find_first_of("\r\n");
      bool larga = false;
      if (fin == std::string::npos) {
        // Exactly maxCuerpo bytes without an end may still become a valid line; one byte more
        // makes it too long.
        if (c.entrada.size() <= maxCuerpo) break;  // not complete yet
        larga = true;
      } else if (fin > maxCuerpo) {
        larga = true;
      }
      // Asked before anything is taken from `entrada`, so a line that must wait stays there whole.
      // Returning also skips the reset of `frenado` below, which keeps the log at one line per
      // episode.
      if (!Ritmo(c, ahora)) return;
      std::string linea;
      if (larga) {
        // The start of a long line is still handled as a command; just the rest is lost.
        linea = std::string(CortarUtf8(c.entrada, maxCuerpo));
        Log(Nombre(c) + ": línea de más de " + std::to_string(maxCuerpo + 2) + " bytes cortada");
        if (fin == std::string::npos) {
          c.entrada.clear();
          c.descartando = true;
        } else {
          c.entrada.erase(0, fin);
        }
      } else {
        linea = c.entrada.substr(0, fin);
        c.entrada.erase(0, fin);
      }
      Manejar(c, linea, ahora);
    }
    c.frenado = false;
  }

  // Reads what the socket holds, up to the input limit.
  void Leer(Cliente& c) {
    char buf[16384];
    const std::size_t maximo = MaxEntrada();
    // At the limit the rest stays in the kernel's buffer, so a client that sends faster than it is
    // served is held back by TCP and does not use more memory here.
    while (!c.finEntrada && !c.cerrar && c.entrada.size() < maximo) {
      const ssize_t n = ::recv(c.fd, buf, std::min(sizeof buf, maximo - c.entrada.size()), MSG_DONTWAIT);
      if (n > 0) {
        c.entrada.append(buf, std::size_t(n));
        continue;
      }
      if (n == 0) {
        // Not a drop yet: complete lines already received are still handled, at the pace allowed,
        // and Paso marks the client when none is left.
        c.finEntrada = true;
        return;
      }
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return;
      Marcar(c, "Conexión perdida", true);
      return;
    }
  }

  bool LineaCompleta(const Cliente& c) const {
    return c.entrada.find_first_of("\r\n") != std::string::npos;
  }

  // ---- connections -----------------------------------------------------------------------

  void Aceptar(Instante ahora) {
    for (;;) {
      sockaddr_storage dir{};
      socklen_t largo = sizeof dir;
      const int fd = ::accept4(escucha, reinterpret_cast<sockaddr*>(&dir), &largo, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        // The peer gave up before being accepted, or a signal came in: the next connection is
        // tried.
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          Log(std::string("no se aceptan más conexiones por ahora: ") + std::strerror(errno));
          // The connection stays in the queue and would keep waking poll, so the listener is left
          // out for a second or until CerrarMarcados frees a descriptor.
          aceptarEnPausa = true;
          reanudarAceptar = ahora + std::chrono::seconds(1);
        }
        return;
      }
      char ip[INET6_ADDRSTRLEN] = "?";
      unsigned puertoRemoto = 0;
      if (dir.ss_family == AF_INET) {
        const auto* a = reinterpret_cast<const sockaddr_in*>(&dir);
        ::inet_ntop(AF_INET, &a->sin_addr, ip, sizeof ip);
        puertoRemoto = ntohs(a->sin_port);
      } else if (dir.ss_family == AF_INET6) {
        const auto* a = reinterpret_cast<const sockaddr_in6*>(&dir);
        ::inet_ntop(AF_INET6, &a->sin6_addr, ip, sizeof ip);
        puertoRemoto = ntohs(a->sin6_port);
      }
      const std::string direccion = std::string(ip) + ":" + std::to_string(puertoRemoto);
      // The connection is accepted first so that it can be told why it is refused; it does not
      // become a Cliente.
      if (clientes.size() >= op.limites.maxUsuarios) {
        Log("conexión de " + direccion + " rechazada: ya hay " + std::to_string(clientes.size()) + " usuarios");
        const std::string linea = "ERROR :Servidor lleno\r\n";
        (void)::send(fd, linea.data(), linea.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        ::close(fd);
        continue;
      }
      // Each turn writes a client's lines at once: nothing is gained by holding small writes back.
      const int uno = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &uno, sizeof uno);
      auto c = std::make_unique<Cliente>();
      c->fd = fd;
      c->host = ip;
      c->direccion = direccion;
      c->conectado = c->actividad = c->turno = ahora;
      clientes.push_back(std::move(c));
      Log("conexión de " + direccion);
    }
  }

  // Closes the marked clients: their channel mates hear the QUIT (which may mark more).
  void CerrarMarcados() {
    // Starts again after each removal, because the QUIT may mark a client at any position and the
    // erase shifts the later ones. It ends when a whole pass finds nobody marked.
    for (bool otraVuelta = true; otraVuelta;) {
      otraVuelta = false;
      for (std::size_t i = 0; i < clientes.size(); ++i) {
        Cliente& c = *clientes[i];
        if (!c.cerrar) continue;
        // The companions are found through `c.canales`, so this has to come before the client
        // leaves its channels.
        if (c.avisarSalida) ATodosSusCompaneros(c, Origen(c) + " QUIT :" + c.motivo, false);
        while (!c.canales.empty()) SacarDeCanal(*c.canales.back(), c);
        if (!c.alias.empty()) {
          const auto it = porAlias.find(Minusculas(c.alias));
          if (it != porAlias.end() && it->second == &c) porAlias.erase(it);
        }
        c.cerrar = false;  // the last words go out if the socket takes them
        Escribir(c);
        Log(Nombre(c) + " sale: " + c.motivo);
        ::close(c.fd);
        clientes.erase(clientes.begin() + std::ptrdiff_t(i));
        aceptarEnPausa = false;
        otraVuelta = true;
        break;
      }
    }
  }

  void RevisarRelojes(Instante ahora) {
    const Limites& l = op.limites;
    for (auto& p : clientes) {
      Cliente& c = *p;
      if (c.cerrar) continue;
      if (!c.registrado) {
        // Counted from the connection: lines received in the meantime do not extend it.
        if (ahora - c.conectado >= l.plazoRegistro) {
          Log(Nombre(c) + ": sin registrarse en " + std::to_string(Segundos(l.plazoRegistro)) + " s; se le desconecta");
          Enviar(c, "ERROR :No te registraste a tiempo");
          Marcar(c, "Sin registro", false);
        }
        continue;
      }
      const auto silencio = ahora - c.actividad;
      // Both limits count from the last line handled, not from the PING. With a PING at 120 s and
      // the cut at 180 s, the client has 60 s to answer.
      if (silencio >= l.silencioCorte) {
        Log(Nombre(c) + ": " + std::to_string(Segundos(l.silencioCorte)) + " s en silencio; se le desconecta");
        Enviar(c, "ERROR :Sin respuesta en " + std::to_string(Segundos(l.silencioCorte)) + " s");
        Marcar(c, "Sin respuesta en " + std::to_string(Segundos(l.silencioCorte)) + " s", true);
      } else if (silencio >= l.silencioPing && !c.pingEnviado) {
        Log(Nombre(c) + ": " + std::to_string(Segundos(l.silencioPing)) + " s en silencio; se le envía PING");
        Enviar(c, "PING :" + op.nombre);
        c.pingEnviado = true;
      }
    }
  }

  // The earliest time a timer or the pacing needs the loop.
  std::optional<Instante> ProximoPlazo() const {
    // These sums must match the tests in RevisarRelojes. If they drift apart, the loop either
    // sleeps past a deadline or wakes over and over with nothing to do.
    std::optional<Instante> r;
    const auto Tomar = [&](Instante t) {
      if (!r || t < *r) r = t;
    };
    if (aceptarEnPausa) Tomar(reanudarAceptar);
    for (const auto& p : clientes) {
      const Cliente& c = *p;
      if (!c.registrado) Tomar(c.conectado + op.limites.plazoRegistro);
      else Tomar(c.actividad + (c.pingEnviado ? op.limites.silencioCorte : op.limites.silencioPing));
      if (c.esperaRitmo) Tomar(*c.esperaRitmo);
    }
    return r;
  }

  // One turn; `esperaMs` is the longest wait, negative for no limit of its own. No client is
  // erased before CerrarMarcados, so the positions taken for poll hold while the events are read.
  void Paso(int esperaMs) {
    if (aceptarEnPausa && Ahora() >= reanudarAceptar) aceptarEnPausa = false;
    std::vector<pollfd> fds;
    fds.reserve(clientes.size() + 2);
    fds.push_back({despertador, POLLIN, 0});
    // poll ignores an entry with descriptor -1, so a paused listener keeps its place in the list.
    fds.push_back({aceptarEnPausa ? -1 : escucha, POLLIN, 0});
    const std::size_t maxEntrada = MaxEntrada();
    for (const auto& p : clientes) {
      short ev = 0;
      // A client whose buffer is full is not read until the pacing has let some of its lines
      // through.
      if (!p->finEntrada && p->entrada.size() < maxEntrada) ev |= POLLIN;
      if (p->Pendiente() > 0) ev |= POLLOUT;
      // Nothing asked: left out, or a hang-up would wake the loop again and again.
      fds.push_back({ev ? p->fd : -1, ev, 0});
    }
    int espera = esperaMs;
    if (const auto plazo = ProximoPlazo()) {
      const auto falta = *plazo - Ahora();
      // Rounded up: 1.5 ms left becomes 2. Waking a fraction early would find the deadline not yet
      // reached and start another turn for nothing.
      const long long ms = falta <= Instante::duration::zero() ? 0 : duration_cast<milliseconds>(falta).count() + 1;
      // The cap keeps the value within an int; after a shorter sleep than needed the deadline is
      // simply computed again.
      if (espera < 0 || ms < espera) espera = int(std::min<long long>(ms, 60000));
    }
    const int listos = ::poll(fds.data(), fds.size(), espera);
    // Taken after the wait and used for the whole turn, so the pacing and the clocks agree.
    const Instante ahora = Ahora();
    if (listos > 0) {
      if (fds[0].revents & POLLIN) {
        std::uint64_t v;
        // Empties the eventfd, which would otherwise stay readable and keep poll from waiting.
        while (::read(despertador, &v, sizeof v) > 0) {
        }
      }
      // Clients first: fds[2 + i] is clientes[i] as it was before accepting.
      for (std::size_t i = 0; i < fds.size() - 2; ++i) {
        Cliente& c = *clientes[i];
        const short rev = fds[2 + i].revents;
        if (rev & (POLLIN | POLLHUP | POLLERR)) Leer(c);
        if (rev & POLLOUT) Escribir(c);
      }
      if (fds[1].revents & POLLIN) Aceptar(ahora);
    }
    // Looks beyond the clients poll reported: lines held back by the pacing become due with no new
    // event on their socket. For the same reason this runs after a timeout too.
    for (auto& p : clientes) {
      Cliente& c = *p;
      if (!c.cerrar && !c.entrada.empty()) ProcesarEntrada(c, ahora);
      // A last piece without a line end is not handled once the peer has closed its side.
      if (!c.cerrar && c.finEntrada && !LineaCompleta(c)) Marcar(c, "Conexión cerrada", true);
    }
    RevisarRelojes(ahora);
    CerrarMarcados();
    // The counts are up to date before the replies leave: a client that has read a reply finds
    // the server's counts already saying what it did.
    nConexiones = clientes.size();
    nCanales = canales.size();
    for (auto& p : clientes)
      if (p->Pendiente() > 0) Escribir(*p);
    CerrarMarcados();  // whose socket failed on the way
    nConexiones = clientes.size();
    nCanales = canales.size();
  }

  void CerrarTodo() {
    // One attempt to send, without waiting for slow readers.
    for (auto& p : clientes) {
      Enviar(*p, "ERROR :El servidor se detiene");
      Escribir(*p);
      ::close(p->fd);
    }
    clientes.clear();
    porAlias.clear();
    canales.clear();
    nConexiones = 0;
    nCanales = 0;
    if (escucha >= 0) ::close(escucha);
    // With the lists empty and this at -1, the second call, from the destructor after Ejecutar,
    // finds nothing to close.
    escucha = -1;
  }
};

Servidor::Servidor(Opciones opciones) : m(std::make_unique<Impl>()) {
  m->op = std::move(opciones);
  // Made here rather than in Abrir, so a stop can be requested before the server listens. A
  // failure is reported by Abrir.
  m->despertador = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

Servidor::~Servidor() {
  m->CerrarTodo();
  if (m->despertador >= 0) ::close(m->despertador);
}

bool Servidor::Abrir(std::string* error) {
  const auto Fallo = [&](const std::string& texto) {
    if (error) *error = texto;
    return false;
  };
  if (m->despertador < 0) return Fallo(std::string("no se pudo crear el aviso del bucle: ") + std::strerror(errno));
  // A second call would otherwise replace the listening socket and leak the first.
  if (m->escucha >= 0) return Fallo("el servidor ya escucha");
  sockaddr_storage dir{};
  socklen_t largo = 0;
  int familia = AF_INET;
  // The address has to be numeric, IPv4 or else IPv6; host names are not looked up.
  if (auto* a4 = reinterpret_cast<sockaddr_in*>(&dir); ::inet_pton(AF_INET, m->op.direccion.c_str(), &a4->sin_addr) == 1) {
    a4->sin_family = AF_INET;
    a4->sin_port = htons(m->op.puerto);
    largo = sizeof(sockaddr_in);
  } else if (auto* a6 = reinterpret_cast<sockaddr_in6*>(&dir);
             ::inet_pton(AF_INET6, m->op.direccion.c_str(), &a6->sin6_addr) == 1) {
    a6->sin6_family = AF_INET6;
    a6->sin6_port = htons(m->op.puerto);
    largo = sizeof(sockaddr_in6);
    familia = AF_INET6;
  } else {
    return Fallo("dirección no válida: \"" + m->op.direccion + "\"");
  }
  const int fd = ::socket(familia, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return Fallo(std::string("no se pudo crear el socket: ") + std::strerror(errno));
  // SO_REUSEADDR lets a restarted server take its port while connections of the previous run are
  // still in TIME_WAIT.
  const int uno = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &uno, sizeof uno);
  const std::string donde = m->op.direccion + ":" + std::to_string(m->op.puerto);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&dir), largo) != 0 || ::listen(fd, 128) != 0) {
    // Kept because close may change errno before the message is built.
    const int e = errno;
    ::close(fd);
    return Fallo("no se pudo escuchar en " + donde + ": " + std::strerror(e));
  }
  // With port 0 the system chooses one, and asking the socket is how its number is learned.
  sockaddr_storage real{};
  socklen_t largoReal = sizeof real;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&real), &largoReal);
  m->puerto = ntohs(real.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&real)->sin6_port
                                               : reinterpret_cast<sockaddr_in*>(&real)->sin_port);
  // Set once all has worked, so after a failure Abrir can be called again.
  m->escucha = fd;
  m->Log("escuchando en " + m->op.direccion + ":" + std::to_string(m->puerto));
  return true;
}

std::uint16_t Servidor::Puerto() const { return m->puerto; }

// The flag is not cleared here: if the stop came first, no turn runs and the server just closes.
void Servidor::Ejecutar() {
  while (!m->parar.load()) m->Paso(-1);
  m->Log("detenido");
  m->CerrarTodo();
}

// A negative wait becomes 0, so unlike the turns of Ejecutar this one cannot block without limit.
void Servidor::Paso(int esperaMs) { m->Paso(std::max(esperaMs, 0)); }

void Servidor::Parar() { PararDesdeSenal(); }

void Servidor::PararDesdeSenal() noexcept {
  // Stored before the wake-up, so the loop finds it set when poll returns. In the other order it
  // could wake, see no stop and go back to waiting.
  m->parar.store(true);
  Despertar();
}

void Servidor::Despertar() {
  const std::uint64_t uno = 1;
  // The "!" uses the result to quiet the compiler's warning. A write refused because the counter
  // is full does no harm: the eventfd is already readable then.
  if (m->despertador >= 0) (void)!::write(m->despertador, &uno, sizeof uno);
}

// The counts as a turn last stored them; changes made during a turn show once it updates them.
std::size_t Servidor::Conexiones() const { return m->nConexiones.load(); }
std::size_t Servidor::Canales() const { return m->nCanales.load(); }

}  // namespace orv::kovchat
