/*
 * Holds the server's user accounts in a text file, one per line: the name, a tab, "k1:" and the
 * key in hexadecimal. The key is derived from the name and the password, and the password itself
 * is not written. Cargar turns the file into a list in memory that the lookups search; Establecer
 * and Borrar change that list, write the whole file again, and put the old list back if the
 * writing fails. Cargar therefore has to run before any change, or the accounts already in the
 * file would be lost.
 */
#include "livaro/cuentas.h"

#include "realtimefeed/protocolo.h"

#include <sodium.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orv::livaro {

namespace {
constexpr std::size_t kMaxUsuario = 20;
constexpr std::size_t kMaxClave = 20;  // the login dialog's limit
constexpr std::uintmax_t kMaxArchivo = 4u << 20;
constexpr std::string_view kPrefijo = "k1:";

// The length is checked first, then the decoder must fill the whole key; a character that is not a
// hexadecimal digit makes it fail.
bool LeerHex(std::string_view hex, CCuentas::Clave& clave) {
  if (hex.size() != clave.size() * 2) return false;
  std::size_t n = 0;
  return sodium_hex2bin(clave.data(), clave.size(), hex.data(), hex.size(), nullptr, &n, nullptr) == 0 &&
         n == clave.size();
}

std::string Hex(const CCuentas::Clave& clave) {
  // Two digits for each of 32 bytes, and the closing zero that sodium_bin2hex writes.
  char buf[2 * 32 + 1];
  sodium_bin2hex(buf, sizeof buf, clave.data(), clave.size());
  return buf;
}
}  // namespace

CCuentas::CCuentas(std::string ruta) : m_ruta(std::move(ruta)) {}

bool CCuentas::NombreValido(std::string_view u) {
  if (u.empty() || u.size() > kMaxUsuario) return false;
  // Control characters are refused because a tab or a line end inside a name would break the
  // file's line format. The loop variable is unsigned so that bytes from 0x80 up are not taken for
  // values below 0x20.
  for (unsigned char c : u)
    if (c < 0x20 || c == 0x7f || c == '\t') return false;
  return true;
}

bool CCuentas::Cargar(std::string* error) {
  // Emptied first, so a load that fails leaves no accounts from an earlier one.
  m_lineas.clear();
  std::error_code ec;
  // A file that does not exist yet is an empty list, not an error.
  if (!std::filesystem::exists(m_ruta, ec)) return true;
  auto tam = std::filesystem::file_size(m_ruta, ec);
  if (ec || tam > kMaxArchivo) {
    if (error) *error = m_ruta + ": no se puede leer o es mayor de 4 MiB";
    return false;
  }
  std::ifstream f(m_ruta, std::ios::binary);
  if (!f) {
    if (error) *error = m_ruta + ": no se puede abrir";
    return false;
  }
  std::string linea;
  while (std::getline(f, linea)) {
    if (!linea.empty() && linea.back() == '\r') linea.pop_back();
    Linea l;
    // The raw text is kept for every line, so that Escribir can give back unchanged the ones that
    // are not accounts.
    l.cruda = linea;
    auto tab = linea.find('\t');
    if (tab != std::string::npos) {
      std::string u = linea.substr(0, tab);
      std::string_view h = std::string_view(linea).substr(tab + 1);
      // Only a line that passes all four checks gets a user name. Of two lines for the same user
      // the first one counts; the second stays as raw text.
      if (NombreValido(u) && h.starts_with(kPrefijo) && LeerHex(h.substr(kPrefijo.size()), l.clave) && !Buscar(u))
        l.usuario = u;
    }
    m_lineas.push_back(std::move(l));
  }
  return true;
}

const CCuentas::Linea* CCuentas::Buscar(std::string_view usuario) const {
  // An empty `usuario` marks a line kept as raw text, which no search may match, not even one for
  // an empty name.
  for (const auto& l : m_lineas)
    if (!l.usuario.empty() && l.usuario == usuario) return &l;
  return nullptr;
}

bool CCuentas::Existe(std::string_view usuario) const { return Buscar(usuario) != nullptr; }

std::optional<CCuentas::Clave> CCuentas::ClaveDe(std::string_view usuario) const {
  const Linea* l = Buscar(usuario);
  if (!l) return std::nullopt;
  return l->clave;
}

bool CCuentas::Verificar(std::string_view usuario, std::string_view clave) const {
  const Linea* l = Buscar(usuario);
  if (!l) return false;
  rt::Clave k{};
  if (!rt::ClaveLogin(CString(std::string(usuario).c_str()), CString(std::string(clave).c_str()), k)) return false;
  // sodium_memcmp takes the same time wherever the keys differ, so the timing does not tell how
  // much of a key was right.
  return sodium_memcmp(k.data(), l->clave.data(), k.size()) == 0;
}

std::vector<std::string> CCuentas::Usuarios() const {
  std::vector<std::string> r;
  for (const auto& l : m_lineas)
    if (!l.usuario.empty()) r.push_back(l.usuario);
  return r;
}

bool CCuentas::Establecer(std::string_view usuario, std::string_view clave, std::string* error) {
  if (!NombreValido(usuario)) {
    if (error) *error = "nombre de usuario no válido (1 a 20 caracteres, sin tabuladores)";
    return false;
  }
  if (clave.empty() || clave.size() > kMaxClave) {
    if (error) *error = "la contraseña debe tener de 1 a 20 caracteres";
    return false;
  }
  rt::Clave k{};
  if (!rt::ClaveLogin(CString(std::string(usuario).c_str()), CString(std::string(clave).c_str()), k)) {
    if (error) *error = "sin memoria para calcular la clave de la contraseña";
    return false;
  }
  // Kept to undo the change when the file cannot be written, so that memory and file go on
  // agreeing.
  auto antes = m_lineas;
  bool hallada = false;
  // A known user keeps its place in the file and only the key changes; a new one goes to the end.
  for (auto& l : m_lineas)
    if (!l.usuario.empty() && l.usuario == usuario) {
      std::copy(k.begin(), k.end(), l.clave.begin());
      hallada = true;
    }
  if (!hallada) {
    Linea l;
    l.usuario = std::string(usuario);
    std::copy(k.begin(), k.end(), l.clave.begin());
    m_lineas.push_back(std::move(l));
  }
  // sodium_memzero is used because the compiler may drop a plain fill of a variable that is not
  // read again.
  sodium_memzero(k.data(), k.size());
  if (!Escribir(error)) {
    m_lineas = std::move(antes);
    return false;
  }
  return true;
}

bool CCuentas::Borrar(std::string_view usuario, std::string* error) {
  auto antes = m_lineas;
  auto n = std::erase_if(m_lineas, [&](const Linea& l) { return !l.usuario.empty() && l.usuario == usuario; });
  if (n == 0) {
    if (error) *error = "no existe el usuario";
    return false;
  }
  if (!Escribir(error)) {
    m_lineas = std::move(antes);
    return false;
  }
  return true;
}

bool CCuentas::Escribir(std::string* error) const {
  std::ostringstream s;
  for (const auto& l : m_lineas)
    s << (l.usuario.empty() ? l.cruda : l.usuario + "\t" + std::string(kPrefijo) + Hex(l.clave)) << '\n';
  const std::string texto = s.str();
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(m_ruta).parent_path(), ec);
  const std::string tmp = m_ruta + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  bool ok = fd >= 0;
  if (ok) {
    // A partial write counts as a failure. The fsync comes before the rename so that the final
    // name does not point to data still waiting to reach the disk.
    ok = ::write(fd, texto.data(), texto.size()) == ssize_t(texto.size()) && ::fsync(fd) == 0;
    // close stands first in the expression so that it runs even when the write has failed.
    ok = (::close(fd) == 0) && ok;
  }
  if (ok) ok = std::rename(tmp.c_str(), m_ruta.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    if (error) *error = m_ruta + ": no se puede escribir";
  }
  return ok;
}

}  // namespace orv::livaro
