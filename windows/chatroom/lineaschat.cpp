/*
 * Turns lines from a chat server into events for the control, and text to be sent into protocol
 * lines, without touching a socket. Procesar splits a line, picks a branch by its command and
 * returns events, answers and an end flag; JOIN, PART, KICK and TOPIC go on to LineaDeCanal. Both
 * work on the same state, the alias and the map of entered channels, where channel keys and member
 * names are stored folded, so lookups must fold too. Entrar has to come before a channel's lines,
 * or they are reported as plain server text. The free functions keep no state.
 */
#include "lineaschat.h"

#include <algorithm>
#include <cctype>

#include "base/codepage.h"
#include "chatcontrolwnd.h"

namespace orv::chatroom {

namespace {

bool EsNumerico(std::string_view c) {
  return c.size() == 3 && std::isdigit(static_cast<unsigned char>(c[0])) &&
         std::isdigit(static_cast<unsigned char>(c[1])) && std::isdigit(static_cast<unsigned char>(c[2]));
}

// Reads three characters without checking them, so EsNumerico must have accepted the word: "433"
// gives 400 + 30 + 3.
LONG Numero(std::string_view c) { return (c[0] - '0') * 100 + (c[1] - '0') * 10 + (c[2] - '0'); }

bool EsValidoUtf8(std::string_view s) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    // The loop relies on DecodeUtf8 moving p past the character it read; ASCII bytes are stepped
    // over without a call.
    if (DecodeUtf8(p, end) == kInvalidUtf8) return false;
  }
  return true;
}

// The text of an action ("\x01ACTION text\x01"), or nullopt.
std::optional<std::string> Accion(std::string_view texto) {
  // The literal is split because a hex escape takes every hex digit after it: written as one,
  // "\x01AC" would swallow the A and the C.
  constexpr std::string_view kAccion = "\x01" "ACTION";
  if (texto.substr(0, kAccion.size()) != kAccion) return std::nullopt;
  texto.remove_prefix(kAccion.size());
  // The closing mark is optional, so an action cut short on its way still counts. "\x01ACTION
  // saluda\x01" gives "saluda".
  if (!texto.empty() && texto.back() == '\x01') texto.remove_suffix(1);
  if (!texto.empty() && texto.front() == ' ') texto.remove_prefix(1);
  return std::string(texto);
}

// True for an action as well, so Procesar also looks at the result of Accion before it treats the
// text as another request.
bool EsCtcp(std::string_view texto) { return !texto.empty() && texto.front() == '\x01'; }

std::string SinCtcp(std::string_view texto) {
  std::string r;
  for (char c : texto)
    if (c != '\x01') r += c;
  return r;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::optional<LineaChat> AnalizarLinea(std::string_view linea) {
  while (!linea.empty() && (linea.back() == '\r' || linea.back() == '\n')) linea.remove_suffix(1);
  LineaChat l;
  auto saltarEspacios = [&] {
    while (!linea.empty() && linea.front() == ' ') linea.remove_prefix(1);
  };
  auto palabra = [&] {
    std::size_t n = linea.find(' ');
    std::string_view w = linea.substr(0, n);
    // The space itself stays in the line for saltarEspacios; with no space left, the word is the
    // rest and the line becomes empty.
    linea.remove_prefix(n == std::string_view::npos ? linea.size() : n);
    return std::string(w);
  };
  saltarEspacios();
  if (!linea.empty() && linea.front() == ':') {
    linea.remove_prefix(1);
    l.prefijo = palabra();
    saltarEspacios();
  }
  l.comando = palabra();
  if (l.comando.empty()) return std::nullopt;
  for (char& c : l.comando) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (;;) {
    saltarEspacios();
    if (linea.empty()) break;
    if (linea.front() == ':') {
      // The trailing parameter keeps its spaces and may be empty: "TOPIC #Bolsa :" has two
      // parameters, the second "".
      l.parametros.emplace_back(linea.substr(1));
      break;
    }
    l.parametros.push_back(palabra());
  }
  return l;
}

std::string AliasDePrefijo(std::string_view prefijo) {
  std::size_t n = prefijo.find('!');
  // Without a '!' the cut falls at the '@', so "ana@host" gives "ana". With neither, substr gets
  // npos and returns the whole prefix, as for a server's name.
  if (n == std::string_view::npos) n = prefijo.find('@');
  return std::string(prefijo.substr(0, n));
}

std::string TextoDeServidor(std::string_view bytes) {
  // The choice covers the whole text: a single invalid sequence makes all of it read as
  // Windows-1252, valid UTF-8 characters included.
  if (EsValidoUtf8(bytes)) return std::string(bytes);
  return Cp1252ToUtf8(bytes);
}

// Works on ASCII bytes alone and ignores the locale, so the bytes of UTF-8 characters pass
// unchanged. "Ana[1]" becomes "ana{1}", and folding twice gives the same as folding once.
std::string Plegar(std::string_view nombre) {
  std::string r(nombre);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    else if (c == '[') c = '{';
    else if (c == ']') c = '}';
    else if (c == '\\') c = '|';
    else if (c == '~') c = '^';
  }
  return r;
}

bool EsCanal(std::string_view destino) { return !destino.empty() && (destino[0] == '#' || destino[0] == '&'); }

// ---------------------------------------------------------------------------------------------

bool AnalizarServidor(std::string_view texto, DireccionServidor* direccion, std::string* error) {
  // The caller may pass a null `error`. After a failure `*direccion` is untouched, since it is
  // written only once every check has passed.
  auto fallo = [&](const char* motivo) {
    if (error) *error = motivo;
    return false;
  };
  while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t')) texto.remove_prefix(1);
  while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t')) texto.remove_suffix(1);
  if (texto.empty()) return fallo("no se indicó el servidor");
  std::string_view host;
  std::string_view puerto;
  bool hayPuerto = false;
  if (texto.front() == '[') {
    std::size_t cierre = texto.find(']');
    if (cierre == std::string_view::npos) return fallo("servidor no válido");
    host = texto.substr(1, cierre - 1);
    std::string_view resto = texto.substr(cierre + 1);
    if (!resto.empty()) {
      if (resto.front() != ':') return fallo("servidor no válido");
      puerto = resto.substr(1);
      hayPuerto = true;
    }
  } else {
    // The first colon ends the host, so an IPv6 address needs brackets: "fe80::1" splits into
    // "fe80" and ":1", and the second colon is refused as a port digit.
    std::size_t dos = texto.find(':');
    if (dos == std::string_view::npos) {
      host = texto;
    } else {
      host = texto.substr(0, dos);
      puerto = texto.substr(dos + 1);
      hayPuerto = true;
    }
  }
  if (host.empty()) return fallo("servidor no válido");
  // The cast lets bytes from 0x80 up through; as negative chars they would compare below the space
  // and be refused.
  for (char c : host)
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '[' || c == ']') return fallo("servidor no válido");
  std::uint32_t p = 6667;
  if (hayPuerto) {
    // The settings file's port line may carry blanks (" 6667"): they are not part of the number.
    while (!puerto.empty() && (puerto.front() == ' ' || puerto.front() == '\t')) puerto.remove_prefix(1);
    while (!puerto.empty() && (puerto.back() == ' ' || puerto.back() == '\t')) puerto.remove_suffix(1);
    // Five digits at most keep the sum at 99999 or less, so it cannot overflow before the range
    // check.
    if (puerto.empty() || puerto.size() > 5) return fallo("puerto no válido");
    p = 0;
    for (char c : puerto) {
      if (c < '0' || c > '9') return fallo("puerto no válido");
      p = p * 10 + std::uint32_t(c - '0');
    }
    if (p < 1 || p > 65535) return fallo("puerto no válido");
  }
  if (direccion) {
    direccion->host = std::string(host);
    direccion->puerto = static_cast<std::uint16_t>(p);
  }
  return true;
}

std::string NombreServidor(const DireccionServidor& d) {
  // A host with a colon gets its brackets back, so that AnalizarServidor can read the result
  // again.
  std::string h = d.host.find(':') != std::string::npos ? "[" + d.host + "]" : d.host;
  return h + ":" + std::to_string(d.puerto);
}

// ---------------------------------------------------------------------------------------------

bool PalabraValida(std::string_view palabra) {
  // A leading ':' would make the receiver take the word and everything after it as the trailing
  // parameter.
  if (palabra.empty() || palabra.front() == ':') return false;
  for (char c : palabra)
    if (c == ' ' || c == '\r' || c == '\n' || c == '\0' || c == ',' || c == '\t') return false;
  return true;
}

std::vector<std::string> TrocearTexto(std::string_view texto, std::size_t maxBytes) {
  std::vector<std::string> piezas;
  if (maxBytes < 4) maxBytes = 4;  // room for one character of any length
  std::size_t i = 0;
  // The `<=` admits the pass after a final line break, which adds nothing. Between the CR and LF
  // of "\r\n" lies an empty line, which adds no piece either.
  while (i <= texto.size()) {
    std::size_t fin = texto.find_first_of("\r\n", i);
    if (fin == std::string_view::npos) fin = texto.size();
    std::string linea;
    for (char c : texto.substr(i, fin - i))
      if (c != '\0') linea += c;
    std::size_t a = 0;
    while (a < linea.size()) {
      std::size_t n = std::min(maxBytes, linea.size() - a);
      // Only a cut inside the line needs adjusting. With maxBytes 4, "abcñ" is five bytes and byte
      // 4 is the second of the ñ, so m goes back to 3 and the pieces are "abc" and "ñ".
      if (a + n < linea.size()) {
        // Back to the start of the character the cut would split.
        std::size_t m = n;
        while (m > 0 && (static_cast<unsigned char>(linea[a + m]) & 0xC0) == 0x80) --m;
        // m reaches 0 only when the bytes are no valid UTF-8; the cut then stays at n, because a
        // piece of length 0 would loop forever.
        if (m > 0) n = m;
      }
      piezas.push_back(linea.substr(a, n));
      a += n;
    }
    if (fin == texto.size()) break;
    i = fin + 1;
  }
  return piezas;
}

// The limit of TrocearTexto counts the text alone: command, target and action marks come on top of
// it. A text with nothing but line breaks gives no lines.
std::vector<std::string> LineasTexto(std::string_view comando, std::string_view destino, std::string_view texto,
                                     bool accion) {
  std::vector<std::string> lineas;
  for (const std::string& pieza : TrocearTexto(texto)) {
    std::string l = std::string(comando) + " " + std::string(destino) + " :";
    if (accion) l += "\x01" "ACTION " + pieza + "\x01";
    else l += pieza;
    lineas.push_back(std::move(l));
  }
  return lineas;
}

// ---------------------------------------------------------------------------------------------

std::string Describir(const EventoChat& e) {
  std::string s = std::to_string(e.id);
  if (!e.canal.empty()) s += " " + e.canal;
  for (const ValorEvento& v : e.args) {
    s += " ";
    switch (v.tipo) {
      case ValorEvento::Largo: s += std::to_string(v.largo); break;
      case ValorEvento::Texto: s += "'" + v.texto + "'"; break;
      case ValorEvento::TextoPorReferencia: s += "&'" + v.texto + "'"; break;
      case ValorEvento::Vacio: s += "-"; break;
      case ValorEvento::Nada: s += "Nothing"; break;
    }
  }
  return s;
}

SesionChat::SesionChat(std::string alias) : alias_(std::move(alias)) {}

// The alias goes in as it stands, also as user name and full name, so it must be a single word
// that PalabraValida would accept.
std::vector<std::string> SesionChat::LineasRegistro() const {
  return {"NICK " + alias_, "USER " + alias_ + " 0 * :" + alias_};
}

// Only records the channel; no line is sent. Entering it again keeps its members and replaces the
// name shown in events.
void SesionChat::Entrar(const std::string& canal) { canales_[Plegar(canal)].nombre = canal; }

bool SesionChat::Entrado(std::string_view canal) const { return canales_.count(Plegar(canal)) != 0; }

// Returns a copy, which later lines do not change. An unknown channel and one without members both
// give an empty set.
std::set<std::string> SesionChat::Miembros(std::string_view canal) const {
  auto it = canales_.find(Plegar(canal));
  return it == canales_.end() ? std::set<std::string>{} : it->second.miembros;
}

// The order of the branches matters, as the first that matches returns. The bytes are used as they
// come, so a caller that wants UTF-8 events must pass the line through TextoDeServidor first.
SesionChat::Resultado SesionChat::Procesar(std::string_view linea) {
  Resultado r;
  std::optional<LineaChat> analizada = AnalizarLinea(linea);
  if (!analizada) return r;
  const LineaChat& l = *analizada;
  const std::vector<std::string>& p = l.parametros;
  auto texto = [&](LONG codigo, std::string t) {
    r.eventos.push_back(EventoChat{kOnServerTextMessage, {}, {ValorEvento::L(codigo), ValorEvento::T(std::move(t))}});
  };
  auto lineaEntera = [&] {
    std::string_view t = linea;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
    texto(0, std::string(t));
  };
  const std::string& c = l.comando;

  if (c == "PING") {
    // The answer goes back as one line: a stray CR or NUL in the server's token would make the
    // connection refuse it, and the server would drop us for not answering.
    std::string ficha = p.empty() ? std::string() : p.back();
    std::erase_if(ficha, [](char ch) { return ch == '\r' || ch == '\n' || ch == '\0'; });
    r.respuestas.push_back(p.empty() ? "PONG" : "PONG :" + ficha);
    return r;
  }
  if (c == "PONG") return r;
  if (c == "ERROR") {
    texto(0, p.empty() ? std::string("ERROR") : p.back());
    // Follows the text event, so a receiver working in order has the server's reason before the
    // state change.
    r.eventos.push_back(EventoChat{kOnConnectionState, {}, {ValorEvento::L(0)}});
    r.terminar = true;
    return r;
  }
  if (EsNumerico(c)) {
    const LONG n = Numero(c);
    if (n == 1 && !registrada_) {
      registrada_ = true;
      // The server may have welcomed the user under another form of the nickname. Taking its
      // version keeps the later tests for the user's own lines right.
      if (!p.empty() && PalabraValida(p[0])) alias_ = p[0];
      r.eventos.push_back(EventoChat{kOnConnectionState, {}, {ValorEvento::L(4)}});
      return r;
    }
    // Once registered, these two numerics no longer end the connection and are reported as text
    // further down.
    if ((n == 432 || n == 433) && !registrada_) {
      r.eventos.push_back(EventoChat{kOnConnectionState, {}, {ValorEvento::L(2)}});
      r.terminar = true;
      return r;
    }
    if ((n == 353 || n == 366 || n == 332) && p.size() >= 2) {
      // 353 me = #canal :nombres (the "=" may be missing); 366 me #canal :fin; 332 me #canal :tema
      std::size_t at = 1;
      // "353 ana = #Bolsa :Ana @Luis" has four parameters and the channel at 2; without the "="
      // there are three and it is at 1.
      if (n == 353 && p.size() >= 4) at = 2;
      // A channel not entered falls through to the general numeric case. The test also keeps the
      // `[]` below from creating an entry.
      if (Entrado(p[at])) {
        Canal& registro = canales_[Plegar(p[at])];
        const std::string canal = registro.nombre;
        std::set<std::string>& miembros = registro.miembros;
        if (n == 353) {
          std::string_view nombres = at + 1 < p.size() ? std::string_view(p[at + 1]) : std::string_view();
          std::size_t i = 0;
          while (i < nombres.size()) {
            std::size_t f = nombres.find(' ', i);
            if (f == std::string_view::npos) f = nombres.size();
            std::string_view nombre = nombres.substr(i, f - i);
            i = f + 1;
            while (!nombre.empty() && (nombre.front() == '@' || nombre.front() == '+')) nombre.remove_prefix(1);
            // Double spaces, or a word made only of marks, leave nothing to add.
            if (nombre.empty()) continue;
            // The set takes the folded name while the event keeps the server's spelling. A name
            // listed twice is stored once but gives two events.
            miembros.insert(Plegar(nombre));
            r.eventos.push_back(
                EventoChat{kOnAddMember, canal, {ValorEvento::T(std::string(nombre)), ValorEvento::N()}});
          }
        } else if (n == 366) {
          r.eventos.push_back(EventoChat{kOnEndEnumeration, canal, {ValorEvento::L(5)}});
        } else {
          r.eventos.push_back(EventoChat{kOnChannelPropertyChanged, canal,
                                         {ValorEvento::T(""), ValorEvento::T("Topic"), ValorEvento::V(),
                                          ValorEvento::R(at + 1 < p.size() ? p[at + 1] : std::string())}});
        }
        return r;
      }
    }
    // Any other numeric: its parameters after the target.
    std::string t;
    // Starts at 1 to leave out the target: "372 ana :hola" is reported as 372 with "hola".
    for (std::size_t i = 1; i < p.size(); ++i) {
      if (!t.empty()) t += ' ';
      t += p[i];
    }
    texto(n, t);
    return r;
  }

  const std::string nick = AliasDePrefijo(l.prefijo);
  const bool yo = !nick.empty() && Plegar(nick) == Plegar(alias_);

  if (c == "NICK" && !p.empty()) {
    const std::string& nuevo = p[0];
    for (auto& [clave, canal] : canales_) {
      // Erasing comes before inserting because both names may fold alike: from "Ana" to "ANA" the
      // reverse order would remove the member. Channels that did not hold the old name stay as
      // they are.
      if (canal.miembros.erase(Plegar(nick))) canal.miembros.insert(Plegar(nuevo));
    }
    if (yo) alias_ = nuevo;
    r.eventos.push_back(EventoChat{kOnUserPropertyChanged, {},
                                   {ValorEvento::T(nick), ValorEvento::T(""), ValorEvento::T("Nickname"),
                                    ValorEvento::V(), ValorEvento::R(nuevo)}});
    return r;
  }
  if (c == "QUIT") {
    for (auto& [clave, canal] : canales_) {
      // erase returns how many names it removed, so only channels that held the nick report the
      // departure.
      if (canal.miembros.erase(Plegar(nick)))
        r.eventos.push_back(EventoChat{kOnDelMember, canal.nombre, {ValorEvento::T(nick)}});
    }
    return r;
  }
  if (c == "PRIVMSG" || c == "NOTICE") {
    if (p.size() < 2) {
      lineaEntera();
      return r;
    }
    const std::string& destino = p[0];
    const std::string& t = p[1];
    const std::string remitente = nick.empty() ? l.prefijo : nick;
    if (c == "NOTICE") {
      if (EsCanal(destino) && !Entrado(destino)) {
        lineaEntera();
        return r;
      }
      // A notice to an entered channel also takes this form, and the event does not name the
      // channel.
      r.eventos.push_back(EventoChat{kOnPrivateMessage, {},
                                     {ValorEvento::T(remitente), ValorEvento::L(1), ValorEvento::R(SinCtcp(t)),
                                      ValorEvento::V()}});
      return r;
    }
    std::optional<std::string> accion = Accion(t);
    if (EsCtcp(t) && !accion) {
      lineaEntera();  // other requests are not answered
      return r;
    }
    if (EsCanal(destino)) {
      if (!Entrado(destino)) {
        lineaEntera();
        return r;
      }
      // The event carries the channel's name as the user entered it, whatever capitals the server
      // used.
      r.eventos.push_back(EventoChat{kOnMessage, canales_[Plegar(destino)].nombre,
                                     {ValorEvento::T(remitente), ValorEvento::L(accion ? 32 : 0),
                                      ValorEvento::T(accion ? *accion : t), ValorEvento::V(), ValorEvento::V()}});
      return r;
    }
    r.eventos.push_back(EventoChat{kOnPrivateMessage, {},
                                   {ValorEvento::T(remitente), ValorEvento::L(0), ValorEvento::R(accion ? *accion : t),
                                    ValorEvento::V()}});
    return r;
  }
  if ((c == "JOIN" || c == "PART" || c == "KICK" || c == "TOPIC") && !p.empty()) {
    LineaDeCanal(r, p[0], l, linea);
    return r;
  }
  lineaEntera();
  return r;
}

void SesionChat::LineaDeCanal(Resultado& r, const std::string& canal, const LineaChat& l, std::string_view linea) {
  const std::vector<std::string>& p = l.parametros;
  const std::string nick = AliasDePrefijo(l.prefijo);
  const bool yo = !nick.empty() && Plegar(nick) == Plegar(alias_);
  auto it = canales_.find(Plegar(canal));
  // KICK needs a second parameter because p[1] is read below; the other commands can do without
  // one.
  if (it == canales_.end() || (l.comando == "KICK" && p.size() < 2)) {
    std::string_view t = linea;
    while (!t.empty() && (t.back() == '\r' || t.back() == '\n')) t.remove_suffix(1);
    r.eventos.push_back(EventoChat{kOnServerTextMessage, {}, {ValorEvento::L(0), ValorEvento::T(std::string(t))}});
    return;
  }
  std::set<std::string>& miembros = it->second.miembros;
  const std::string nombre = it->second.nombre;
  if (l.comando == "JOIN") {
    if (yo) {
      // Drops members kept from an earlier stay, who would otherwise linger beside those that the
      // 353 lines add.
      miembros.clear();  // the names follow
      return;
    }
    miembros.insert(Plegar(nick));
    r.eventos.push_back(EventoChat{kOnAddMember, nombre, {ValorEvento::T(nick), ValorEvento::N()}});
  } else if (l.comando == "PART") {
    miembros.erase(Plegar(nick));
    r.eventos.push_back(EventoChat{kOnDelMember, nombre, {ValorEvento::T(nick)}});
    // Must be the last step: it destroys the set `miembros` refers to. Later lines about the
    // channel count as server text until Entrar is called again.
    if (yo) canales_.erase(it);
  } else if (l.comando == "KICK") {
    const std::string& expulsado = p[1];
    std::string motivo = p.size() > 2 ? p[2] : std::string();
    miembros.erase(Plegar(expulsado));
    r.eventos.push_back(EventoChat{kOnMemberKicked, nombre,
                                   {ValorEvento::T(expulsado), ValorEvento::T(nick), ValorEvento::T(motivo)}});
    // The kicked nick decides here, not the sender's: `yo` would say whether the user did the
    // kicking.
    if (Plegar(expulsado) == Plegar(alias_)) canales_.erase(it);
  } else {  // TOPIC
    r.eventos.push_back(EventoChat{kOnChannelPropertyChanged, nombre,
                                   {ValorEvento::T(nick), ValorEvento::T("Topic"), ValorEvento::V(),
                                    ValorEvento::R(p.size() > 1 ? p[1] : std::string())}});
  }
}

}  // namespace orv::chatroom
