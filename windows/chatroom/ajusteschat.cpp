// The chat window's settings files (see ajusteschat.h).
#include "chatroom/ajusteschat.h"

#include "base/codepage.h"
#include "base/fsys.h"
#include "base/paths.h"
#include "profile/profile.h"
#include "utilkit/appdir.h"
#include "utilkit/errorlog.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace orv::chatroom {

namespace {

// The whole file, or nothing when it cannot be opened.
bool LeerArchivo(const CString& ruta, std::string& bytes) {
  std::string real;
  if (!ResolveExistingPath(ruta.GetString(), real) || !FileExists(real)) return false;
  std::ifstream in(real, std::ios::binary);
  if (!in) return false;
  std::ostringstream todo;
  todo << in.rdbuf();
  if (in.bad()) return false;
  bytes = std::move(todo).str();
  return true;
}

// Counts the bytes that do not continue a UTF-8 sequence (10xxxxxx): "Año" is four bytes and gives
// 3.
int CodePoints(std::string_view utf8) {
  int n = 0;
  for (const char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
  return n;
}

// A fixed list instead of isspace: bytes from 0x80 up, which are parts of UTF-8 characters, are
// not blanks in any locale.
bool EsBlanco(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool SoloDigitos(std::string_view t) {
  if (t.empty()) return false;
  for (const char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

CString RutaDatosChat() { return GetAppDirectory() + "Config/General/ndat.txt"; }
CString RutaCanalesChat() { return GetAppDirectory() + "Config/General/ncan.txt"; }

CString ServidorChatDefecto() {
  // The default passed here covers a missing key; the test after trimming covers a stored value
  // that is empty or blank.
  CString s = AppProfile().GetProfileString(kSeccionChat, kClaveServidor, kServidorDefecto);
  s.Trim();
  return s.IsEmpty() ? CString(kServidorDefecto) : s;
}

CString NombreUsuarioDe(const CString& nombre) {
  // The limit counts characters, not bytes, and a longer name is replaced whole, not cut.
  if (nombre.IsEmpty() || CodePoints(nombre.View()) > kMaxNombreUsuario) return kUsuarioDefecto;
  return nombre;
}

CString NombreUsuario() {
  CString nombre;
  if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) nombre = pw->pw_name;
  if (nombre.IsEmpty()) {
    if (const char* usuario = std::getenv("USER")) nombre = usuario;
  }
  return NombreUsuarioDe(nombre);
}

CString TextoDeArchivo(std::string_view bytes) {
  const char* p = bytes.data();
  const char* fin = p + bytes.size();
  while (p < fin) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    // One invalid sequence decides for the whole file. "Año" in Windows-1252 is 41 F1 6F: F1
    // announces a longer sequence that 6F cannot continue, so all the bytes are converted.
    if (DecodeUtf8(p, fin) == kInvalidUtf8) return CString(Cp1252ToUtf8(bytes));
  }
  return CString(std::string(bytes));
}

bool LeerDatosChat(const CString& ruta, DatosChat& datos) {
  // Emptied first, so that neither a failed read nor a short file leaves old values behind.
  datos = DatosChat{};
  std::string bytes;
  if (!LeerArchivo(ruta, bytes)) return false;
  const CString texto = TextoDeArchivo(bytes);
  CString* lineas[] = {&datos.servidor, &datos.nick, &datos.nickAlternativo, &datos.nombreReal, &datos.puerto};
  std::string_view resto = texto.View();
  for (CString* linea : lineas) {
    if (resto.empty()) break;
    const std::size_t lf = resto.find('\n');
    std::string_view l = resto.substr(0, lf);
    // Without a line feed the line was all that remained, so the rest becomes empty and the loop
    // stops. "a\r\nb" gives "a" and "b" and three empty fields.
    resto = lf == std::string_view::npos ? std::string_view{} : resto.substr(lf + 1);
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    *linea = CString(std::string(l));
  }
  return true;
}

DatosChat DatosVentanaChat(const CString& ruta, const CString& usuario, const CString& servidorDefecto) {
  DatosChat d;
  // The result is not needed: after a failed read every field is empty and the defaults below fill
  // them.
  LeerDatosChat(ruta, d);
  // The nickname comes before the alternative, which is built from it: "ana" gives "ana2".
  if (d.nick.IsEmpty()) d.nick = usuario;
  if (d.nickAlternativo.IsEmpty()) d.nickAlternativo = d.nick + "2";
  if (d.puerto.IsEmpty()) d.puerto = kPuertoDefecto;
  if (d.servidor.IsEmpty()) d.servidor = servidorDefecto;
  // A server line that names its port keeps it: one port only ever reaches the control.
  if (d.puerto != kPuertoDefecto && !ServidorConPuerto(d.servidor)) d.servidor += ":" + d.puerto;
  return d;
}

DatosChat DatosDialogoChat(const CString& ruta, const CString& usuario, const CString& servidorDefecto) {
  DatosChat d;
  // A file that was read is returned with its empty lines still empty, unlike in DatosVentanaChat.
  if (LeerDatosChat(ruta, d)) return d;
  d.servidor = servidorDefecto;
  d.nick = usuario;
  d.nickAlternativo = usuario + "2";
  d.puerto = kPuertoDefecto;
  return d;
}

bool GrabarDatosChat(const CString& ruta, const DatosChat& datos) {
  std::string texto;
  for (const CString* linea : {&datos.servidor, &datos.nick, &datos.nickAlternativo, &datos.nombreReal, &datos.puerto}) {
    // A line break inside a value would shift every later line.
    CString l = *linea;
    l.Replace("\r", "");
    l.Replace("\n", "");
    texto += Utf8ToCp1252(l.View());
    texto += "\r\n";
  }
  const std::string real = ResolvePath(ruta.GetString());
  // With no slash, npos + 1 wraps to 0 and the folder is empty, which skips the folder check.
  const std::string carpeta = real.substr(0, real.find_last_of('/') + 1);
  if (!carpeta.empty() && !DirectoryExists(carpeta) && !CreateDirectoryTree(carpeta)) return false;
  return AtomicWriteFile(real, texto);
}

std::vector<CString> LeerCanalesChat(const CString& ruta) {
  std::string bytes;
  // The built-in names stand in for an unreadable file only; an empty one gives no channels.
  if (!LeerArchivo(ruta, bytes)) return {"Bolsa", "Sistemas", "Soporte"};
  const CString texto = TextoDeArchivo(bytes);
  std::vector<CString> canales;
  const std::string_view t = texto.View();
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && EsBlanco(t[i])) ++i;
    const std::size_t inicio = i;
    while (i < t.size() && !EsBlanco(t[i])) ++i;
    // Blanks at the end of the file lead here with no word left.
    if (i == inicio) break;
    const std::string_view palabra = t.substr(inicio, i - inicio);
    if (CodePoints(palabra) > kMaxNombreCanal) {
      // Its first 20 characters, cut between two of them: the log stays UTF-8.
      const char* corte = palabra.data();
      // The word has more than 199 characters, so 20 steps stay inside it.
      for (int n = 0; n < 20; ++n) DecodeUtf8(corte, palabra.data() + palabra.size());
      TRACE_ERROR(CString("Canal de chat omitido en ") + ruta + ": el nombre pasa de 199 caracteres (" +
                  CString(std::string(palabra.substr(0, std::size_t(corte - palabra.data())))) + "...)");
      continue;
    }
    canales.emplace_back(std::string(palabra));
  }
  return canales;
}

bool ServidorConPuerto(const CString& servidor) {
  const std::string_view s = servidor.View();
  const std::size_t dos = s.rfind(':');
  // The last colon counts, and digits must follow it: "host:" has no port.
  if (dos == std::string_view::npos || !SoloDigitos(s.substr(dos + 1))) return false;
  if (s.find(':') == dos) return dos > 0;               // host:port
  // In "[::1]:7000" the last colon is at 5 and the bracket at 4. "::1" also ends in a colon and a
  // digit but has no brackets, so it holds no port.
  return !s.empty() && s.front() == '[' && dos > 0 && s[dos - 1] == ']';  // [v6]:port
}

int PuertoDeTexto(const CString& texto) {
  CString t = texto;
  t.Trim();
  // At most five digits reach the conversion, so it cannot overflow: "99999" converts and then
  // fails the range, and "000080" is refused for its length.
  if (!SoloDigitos(t.View()) || t.GetLength() > 5) return 0;
  const int n = AtoI(t.GetString());
  return n >= 1 && n <= 65535 ? n : 0;
}

}  // namespace orv::chatroom
