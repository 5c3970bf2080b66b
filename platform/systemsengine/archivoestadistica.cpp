/*
 * Turns a system's text and its closed trades into the bytes of a statistics file and back. The
 * writer and the byte reader share the heading and the "Sistema=" key, and both leave the trade
 * lines to the CSV functions. The reader that takes a path loads the whole file and hands it to
 * the byte reader. Both readers clear the caller's text and trades first, and these are filled
 * only once everything has read well.
 */
#include "systemsengine/archivoestadistica.h"

#include "base/codepage.h"
#include "systemsengine/negociocsv.h"

#include <fstream>
#include <sstream>

namespace {

constexpr std::string_view kClaveSistema = "Sistema=";

// The next line of `bytes` from `pos` (without its line end); false at the end.
bool Linea(std::string_view bytes, std::size_t& pos, std::string_view& linea) {
  // A last line without a line end still counts. "a\r\nb" gives "a" with pos 3, then "b" with pos
  // 4, then false. The view points into bytes and lives no longer than they do.
  if (pos >= bytes.size()) return false;
  const std::size_t fin = bytes.find('\n', pos);
  linea = bytes.substr(pos, (fin == std::string_view::npos ? bytes.size() : fin) - pos);
  pos = fin == std::string_view::npos ? bytes.size() : fin + 1;
  if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
  return true;
}

}  // namespace

std::string EscribirArchivoEstadistica(const CString& info, const std::vector<tagNEGOCIO>& negocios) {
  std::string texto(info.GetString());
  for (char& c : texto)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = ' ';
  std::string s(kCabeceraArchivoEstadistica);
  s += '\n';
  s += kClaveSistema;
  s += orv::Utf8ToCp1252(texto);
  s += '\n';
  s += EscribirNegociosCSV(negocios);
  return s;
}

BOOL LeerArchivoEstadistica(std::string_view bytes, CString& info, std::vector<tagNEGOCIO>& negocios, CString& error) {
  info.Empty();
  negocios.clear();
  error.Empty();
  std::size_t pos = 0;
  std::string_view linea;
  if (!Linea(bytes, pos, linea) || linea != kCabeceraArchivoEstadistica) {
    error = "línea 1: no es un archivo de estadística (se esperaba «" + CString(kCabeceraArchivoEstadistica) + "»)";
    return FALSE;
  }
  if (!Linea(bytes, pos, linea) || linea.substr(0, kClaveSistema.size()) != kClaveSistema) {
    error = "línea 2: falta el sistema («Sistema=...»)";
    return FALSE;
  }
  const CString leida(orv::Cp1252ToUtf8(linea.substr(kClaveSistema.size())));
  std::istringstream resto(std::string(bytes.substr(pos)));
  std::vector<tagNEGOCIO> leidos;
  tagERROR_NEGOCIOS fallo;
  if (!LeerNegociosCSV(resto, leidos, fallo)) {
    // The trades start on line 3 of the file.
    const int n = fallo.nLinea > 0 ? fallo.nLinea + 2 : 0;
    CString causa = fallo.mensaje;
    // When the line is known, the message loses its text up to the first ": " and gets the file's
    // own line number: with nLinea 2, "abc: def" becomes "línea 4: def".
    const int dos = causa.Find(": ");
    if (fallo.nLinea > 0 && dos >= 0) causa = causa.Mid(dos + 2);
    if (n > 0) error.Format("línea %d: %s", n, causa.GetString());
    else error = causa;
    return FALSE;
  }
  info = leida;
  negocios = std::move(leidos);
  return TRUE;
}

BOOL LeerArchivoEstadistica(const CString& ruta, CString& info, std::vector<tagNEGOCIO>& negocios, CString& error) {
  info.Empty();
  negocios.clear();
  // Opening at the end makes tellg give the size, which is checked before the buffer is allocated;
  // seekg then goes back for the read.
  std::ifstream f(ruta.GetString(), std::ios::binary | std::ios::ate);
  if (!f) {
    error = "no se puede abrir «" + ruta + "»";
    return FALSE;
  }
  const std::streamoff largo = f.tellg();
  if (largo < 0 || static_cast<std::size_t>(largo) > kMaximoArchivoEstadistica) {
    error = "«" + ruta + "» es demasiado grande para ser un archivo de estadística";
    return FALSE;
  }
  std::string bytes(static_cast<std::size_t>(largo), '\0');
  f.seekg(0);
  if (largo > 0 && !f.read(bytes.data(), largo)) {
    error = "error de lectura en «" + ruta + "»";
    return FALSE;
  }
  return LeerArchivoEstadistica(std::string_view(bytes), info, negocios, error);
}
