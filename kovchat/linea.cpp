/*
 * Takes protocol lines apart and applies the rules for names, working on text alone and keeping no
 * state. Lengths are counted in bytes for nicknames and line cuts, but in characters for channel
 * names. Minusculas gives the form in which two names are to be compared.
 */
#include "kovchat/linea.h"

#include "base/codepage.h"

namespace orv::kovchat {

std::optional<Mensaje> AnalizarLinea(std::string_view linea) {
  Mensaje m;
  std::size_t i = 0;
  // The three steps share the position `i`: each continues where the last one stopped.
  const auto SaltarBlancos = [&] {
    while (i < linea.size() && linea[i] == ' ') ++i;
  };
  const auto Palabra = [&] {
    const std::size_t inicio = i;
    while (i < linea.size() && linea[i] != ' ') ++i;
    return std::string(linea.substr(inicio, i - inicio));
  };
  SaltarBlancos();
  if (i < linea.size() && linea[i] == ':') {
    ++i;
    m.prefijo = Palabra();
    SaltarBlancos();
  }
  m.comando = Palabra();
  if (m.comando.empty()) return std::nullopt;
  for (char& c : m.comando)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  for (;;) {
    SaltarBlancos();
    if (i >= linea.size()) break;
    if (linea[i] == ':' || m.parametros.size() == 14) {
      if (linea[i] == ':') ++i;
      m.parametros.emplace_back(linea.substr(i));
      break;
    }
    m.parametros.push_back(Palabra());
  }
  return m;
}

std::string Minusculas(std::string_view texto) {
  std::string r(texto);
  for (char& c : r) {
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    else if (c == '[') c = '{';
    else if (c == ']') c = '}';
    else if (c == '\\') c = '|';
    else if (c == '~') c = '^';
  }
  return r;
}

bool AliasValido(std::string_view alias, std::size_t maximo) {
  if (alias.empty() || alias.size() > maximo) return false;
  for (const char c : alias) {
    const bool letra = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    const bool cifra = c >= '0' && c <= '9';
    if (!letra && !cifra && std::string_view("-_[]\\^{}|").find(c) == std::string_view::npos) return false;
  }
  return true;
}

FormaCanal ComprobarCanal(std::string_view nombre, std::size_t maximo) {
  if (nombre.size() < 2 || nombre[0] != '#') return FormaCanal::NoValido;
  // Checking single bytes is enough for these: in UTF-8 the bytes of a longer sequence are all 128
  // or more.
  for (const char c : nombre)
    if (c == '\0' || c == '\a' || c == '\r' || c == '\n' || c == ' ' || c == ',' || c == ':') return FormaCanal::NoValido;
  const char* p = nombre.data();
  const char* fin = p + nombre.size();
  std::size_t caracteres = 0;
  while (p < fin) {
    // DecodeUtf8 moves `p` past the character. "#año" is 5 bytes but counts as 4.
    if (DecodeUtf8(p, fin) == kInvalidUtf8) return FormaCanal::NoValido;
    ++caracteres;
  }
  return caracteres > maximo ? FormaCanal::Largo : FormaCanal::Valido;
}

std::size_t ContarCaracteres(std::string_view texto) {
  const char* p = texto.data();
  const char* fin = p + texto.size();
  std::size_t n = 0;
  while (p < fin) {
    const char* antes = p;
    // Stepping one byte from the start of the bad sequence guarantees progress and lets a good
    // character right after it be counted.
    if (DecodeUtf8(p, fin) == kInvalidUtf8) p = antes + 1;
    ++n;
  }
  return n;
}

std::string_view CortarUtf8(std::string_view texto, std::size_t maximo) {
  if (texto.size() <= maximo) return texto;
  // Back over the continuation bytes at the cut to the start of their sequence, which is left out
  // whole; bytes that are not a sequence are cut where asked.
  std::size_t n = maximo;
  // "año" is 61 C3 B1 6F. Cut at 2, the next byte is B1, so `n` steps back to 1, finds the lead
  // byte C3 and leaves "a". Three steps are enough, as a sequence has at most three continuation
  // bytes.
  for (int k = 0; k < 3 && n > 0 && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80; ++k) --n;
  if ((static_cast<unsigned char>(texto[n]) & 0xC0) != 0xC0) n = maximo;
  return texto.substr(0, n);
}

std::vector<std::string> PartirComas(std::string_view lista) {
  std::vector<std::string> r;
  std::size_t inicio = 0;
  // The last piece ends at the end of the text, after which `inicio` is one past the size and the
  // loop stops. "a,,b" gives "a" and "b".
  while (inicio <= lista.size()) {
    std::size_t coma = lista.find(',', inicio);
    if (coma == std::string_view::npos) coma = lista.size();
    if (coma > inicio) r.emplace_back(lista.substr(inicio, coma - inicio));
    inicio = coma + 1;
  }
  return r;
}

}  // namespace orv::kovchat
