// The server's accounts: "<dir>/Livaro/Usuarios.dat".
//
// One account a line, "<user>\tk1:<64 hex digits>\n", UTF-8. The hex digits are the user's login
// key (rt::ClaveLogin of the protocol: Argon2id of the password with a salt drawn from the user
// name), which is what the server needs to check a login proof; the password itself is never
// stored nor can it be read back from the key. The key lets whoever holds it log in as that user,
// so the file is the user's alone (mode 0600). User names are 1 to 20 bytes of printable text
// without tab; they are compared exactly.
// Lines that do not have that form are kept as they are and never match, so a damaged line loses
// nothing. The file is replaced atomically on every change and has mode 0600.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::livaro {

class CCuentas {
public:
  using Clave = std::array<unsigned char, 32>;

  explicit CCuentas(std::string ruta);

  // Reads the file (a missing file is an empty one). False with the reason when it cannot be read.
  bool Cargar(std::string* error = nullptr);
  // Adds the account or gives it a new password, and writes the file. False with the reason for
  // a bad name, an empty password, or a file that cannot be written (the file then stays as it was).
  bool Establecer(std::string_view usuario, std::string_view clave, std::string* error = nullptr);
  // Removes the account and writes the file. False when there was none or the file failed.
  bool Borrar(std::string_view usuario, std::string* error = nullptr);

  bool Existe(std::string_view usuario) const;
  // True only when the account exists and the password gives its key.
  bool Verificar(std::string_view usuario, std::string_view clave) const;
  // The stored login key of the account, or nothing.
  std::optional<Clave> ClaveDe(std::string_view usuario) const;
  std::vector<std::string> Usuarios() const;

  static bool NombreValido(std::string_view usuario);

private:
  struct Linea {
    std::string usuario;  // empty for a line kept as it was
    Clave clave{};
    std::string cruda;
  };
  bool Escribir(std::string* error) const;
  const Linea* Buscar(std::string_view usuario) const;

  std::string m_ruta;
  std::vector<Linea> m_lineas;
};

}  // namespace orv::livaro
