// The chat control's protocol, without sockets: lines of the text chat protocol read and written,
// the server text ("host" or "host:port") read once, and the mapping of the server's lines to the
// control's events (SesionChat), which keeps what the mapping needs to know: the nickname in use,
// whether the server has welcomed it, the channels entered and who is in each.
//
// Mapping (a channel line about a channel the user has not entered is server text):
//   PING                        -> the PONG answer, no event
//   001 while registering       -> 110 (4)
//   432 or 433 while registering-> 110 (2), the connection ends
//   ERROR                       -> 129 (0, its text), 110 (0), the connection ends
//   353                         -> 116 (channel, member, Nothing) per member, "@" and "+" dropped
//   366                         -> 115 (channel, 5)
//   332                         -> 124 (channel, "", "Topic", empty, ref topic)
//   JOIN by another             -> 116 (channel, nick, Nothing); the user's own JOIN: no event
//   PART                        -> 117 (channel, nick), the user's own too
//   QUIT                        -> 117 (channel, nick) for each entered channel that holds the nick
//   KICK                        -> 122 (channel, kicked, kicker, reason)
//   NICK                        -> 119 (old, "", "Nickname", empty, ref new)
//   TOPIC                       -> 124 (channel, setter, "Topic", empty, ref topic)
//   PRIVMSG to a channel        -> 130 (channel, nick, 0, text, empty, empty); an action type 32
//   PRIVMSG to the user         -> 128 (nick, 0, ref text, empty); an action too, with its text
//   NOTICE                      -> 128 (sender, 1, ref text, empty)
//   any other numeric           -> 129 (its number, the parameters after the target)
//   any other line              -> 129 (0, the line)
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/types.h"
#include "base/variant.h"

namespace orv::chatroom {

// ---------------------------------------------------------------------------------------------
// Lines

struct LineaChat {
  std::string prefijo;                  // without the ':'; empty when the line has none
  std::string comando;                  // upper-cased (a numeric stays as written)
  std::vector<std::string> parametros;  // the trailing one last, without its ':'
};

// Splits a line (without its "\r\n"). nullopt for a line without a command.
std::optional<LineaChat> AnalizarLinea(std::string_view linea);
// The nickname of a prefix "nick!user@host" (the whole prefix when it has no '!').
std::string AliasDePrefijo(std::string_view prefijo);
// A line as the server sent it, as UTF-8: kept when it is valid UTF-8, else read as Windows-1252.
std::string TextoDeServidor(std::string_view bytes);
// Nicknames and channel names compared as the protocol does (A-Z and []\~ are the capitals of a-z
// and {}|^).
std::string Plegar(std::string_view nombre);
bool EsCanal(std::string_view destino);

// ---------------------------------------------------------------------------------------------
// The server text

struct DireccionServidor {
  std::string host;
  std::uint16_t puerto = 6667;
};
// "host", "host:port", "[v6]" or "[v6]:port"; the port 1-65535 in decimal. False with the reason.
bool AnalizarServidor(std::string_view texto, DireccionServidor* direccion, std::string* error);
// "host:port" ("[v6]:port"), as the control names the server in its lines.
std::string NombreServidor(const DireccionServidor& direccion);

// ---------------------------------------------------------------------------------------------
// Lines sent

inline constexpr std::size_t kMaxTextoLinea = 400;

// A word that can go on the wire as a middle parameter: not empty, no space, CR, LF, NUL or comma,
// not starting with ':'.
bool PalabraValida(std::string_view palabra);
// The text cut at its line breaks (CR, LF or both) and each piece at `maxBytes` bytes on a
// character boundary; empty pieces are left out and NUL bytes removed.
std::vector<std::string> TrocearTexto(std::string_view texto, std::size_t maxBytes = kMaxTextoLinea);
// The lines that send a text: `comando destino :pieza` per piece of TrocearTexto; with `accion`
// each piece goes as an action.
std::vector<std::string> LineasTexto(std::string_view comando, std::string_view destino, std::string_view texto,
                                     bool accion = false);

// ---------------------------------------------------------------------------------------------
// Events

// One argument of an event, as the control passes it.
struct ValorEvento {
  enum Tipo { Largo, Texto, TextoPorReferencia, Vacio, Nada } tipo = Vacio;
  LONG largo = 0;
  std::string texto;

  static ValorEvento L(LONG v) { return {Largo, v, {}}; }
  static ValorEvento T(std::string v) { return {Texto, 0, std::move(v)}; }
  static ValorEvento R(std::string v) { return {TextoPorReferencia, 0, std::move(v)}; }
  static ValorEvento V() { return {Vacio, 0, {}}; }
  static ValorEvento N() { return {Nada, 0, {}}; }
  bool operator==(const ValorEvento&) const = default;
};

// An event: its DISPID, the channel it is about (its first argument; empty for the events without
// one) and its other arguments in order.
struct EventoChat {
  DISPID id = 0;
  std::string canal;
  std::vector<ValorEvento> args;
  bool operator==(const EventoChat&) const = default;
};

// "130 #Bolsa 'Ana' 0 'hola' - -": the id, the channel, then each argument ('text', &'text' by
// reference, numbers, '-' empty, 'Nothing').
std::string Describir(const EventoChat& evento);

// The state of one connection, fed with the server's lines.
class SesionChat {
public:
  explicit SesionChat(std::string alias = {});

  struct Resultado {
    std::vector<EventoChat> eventos;
    std::vector<std::string> respuestas;  // lines to send at once (PONG)
    bool terminar = false;                // the connection ends here
  };
  Resultado Procesar(std::string_view linea);

  // The lines that register the nickname.
  std::vector<std::string> LineasRegistro() const;
  const std::string& Alias() const { return alias_; }
  bool Registrada() const { return registrada_; }
  // The user enters a channel ("#name"): from now on lines about it are its events.
  void Entrar(const std::string& canal);
  bool Entrado(std::string_view canal) const;
  // Members of an entered channel, folded.
  std::set<std::string> Miembros(std::string_view canal) const;

private:
  void LineaDeCanal(Resultado& r, const std::string& canal, const LineaChat& l, std::string_view linea);
  std::string alias_;
  bool registrada_ = false;
  struct Canal {
    std::string nombre;              // as the user entered it
    std::set<std::string> miembros;  // folded
  };
  std::map<std::string, Canal> canales_;  // by folded name
};

}  // namespace orv::chatroom
