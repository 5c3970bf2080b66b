/*
 * Walks the arguments in pairs, an option and its value, and stores each value as soon as it is
 * accepted. An error therefore leaves the earlier options already changed, and a repeated option
 * keeps its last value.
 */
#include "kovchat/argumentos.h"

#include <charconv>

namespace orv::kovchat {

bool LeerArgumentos(const std::vector<std::string>& argumentos, Opciones* opciones, std::string* error) {
  const auto Fallo = [&](const std::string& texto) {
    if (error) *error = texto;
    return false;
  };
  for (std::size_t i = 0; i < argumentos.size(); ++i) {
    const std::string& a = argumentos[i];
    if (a != "--direccion" && a != "--puerto") return Fallo("opción desconocida: " + a);
    if (i + 1 >= argumentos.size()) return Fallo(a + " necesita un valor");
    const std::string& valor = argumentos[++i];
    if (a == "--direccion") {
      if (valor.empty()) return Fallo("--direccion necesita una dirección");
      opciones->direccion = valor;
      continue;
    }
    unsigned puerto = 0;
    const char* fin = valor.data() + valor.size();
    // from_chars takes no sign or blanks, and r.ptr shows whether text was left over, so "-1" and
    // "80x" both fail. Parsing into an unsigned lets 70000 be seen as too large instead of
    // wrapping to 4464 in 16 bits.
    const auto r = std::from_chars(valor.data(), fin, puerto);
    if (valor.empty() || valor.size() > 5 || r.ec != std::errc() || r.ptr != fin || puerto > 65535)
      return Fallo("puerto no válido: \"" + valor + "\" (de 0 a 65535)");
    opciones->puerto = static_cast<std::uint16_t>(puerto);
  }
  return true;
}

}  // namespace orv::kovchat
