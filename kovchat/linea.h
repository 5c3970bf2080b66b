// The chat protocol's lines: reading one into its parts, and the rules for nicknames and channel
// names. Pure functions, no sockets.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::kovchat {

// One line without its end: [":" prefix " "] command {" " parameter} [" :" trailing]. The trailing
// parameter, when present, is the last of `parametros` and may hold spaces or be empty.
struct Mensaje {
  std::string prefijo;
  std::string comando;  // in capitals
  std::vector<std::string> parametros;
};

// Reads a line (without its CR/LF). Nothing for a line with no command (empty, blanks, a prefix
// alone). Runs of spaces separate the parts; at most 15 parameters, the 15th taking the rest.
std::optional<Mensaje> AnalizarLinea(std::string_view linea);

// The protocol's case mapping: A-Z and []\~ become a-z and {}|^, every other byte stays.
std::string Minusculas(std::string_view texto);

// A nickname of 1 to `maximo` characters, each an ASCII letter, a digit or one of -_[]\^{}|.
bool AliasValido(std::string_view alias, std::size_t maximo);

enum class FormaCanal { Valido, NoValido, Largo };
// A channel name: '#' and at least one more character, valid UTF-8, without NUL, BEL, CR, LF,
// space, ',' or ':'; Largo when it is sound but holds more than `maximo` characters ('#'
// included).
FormaCanal ComprobarCanal(std::string_view nombre, std::size_t maximo);

// Characters (code points) of a UTF-8 text; an ill-formed byte counts as one.
std::size_t ContarCaracteres(std::string_view texto);

// The longest prefix of `texto` of at most `maximo` bytes that does not end inside a UTF-8
// sequence.
std::string_view CortarUtf8(std::string_view texto, std::size_t maximo);

// Splits "a,b,c" at the commas, leaving out empty pieces.
std::vector<std::string> PartirComas(std::string_view lista);

}  // namespace orv::kovchat
