/*
 * Reads the last bars of a bar file without loading all of it, and replaces files through a
 * temporary copy. LeerCola looks at the start of the file for its form, then reads back from the
 * end in growing blocks until the wanted dates are covered, and parses the whole lines it has. It
 * also notes the byte where the last bar begins; given to SustituirCola as `desde`, that offset
 * rewrites the last bar and keeps everything before it. The backward search relies on the bars
 * being in ascending date order.
 */
#include "livaro/colabarras.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace orv::livaro {

namespace {

// The date a bar line starts with (its first eight digits), 0 when it has none.
long FechaDeLinea(std::string_view linea) {
  if (linea.size() < 8) return 0;
  long f = 0;
  for (int i = 0; i < 8; ++i) {
    if (linea[i] < '0' || linea[i] > '9') return 0;
    f = f * 10 + (linea[i] - '0');
  }
  return f;
}

// Lines are split at LF, so a file with CR LF ends leaves a CR here that would spoil the
// comparison with an empty line.
std::string_view SinRetorno(std::string_view l) {
  if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
  return l;
}

}  // namespace

bool LeerCola(const std::string& ruta, long desdeFecha, ColaBarras& cola, std::string* error) {
  cola = ColaBarras{};
  auto falla = [&](const std::string& que) {
    if (error) *error = ruta + ": " + que;
    return false;
  };
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return falla("no se puede leer");
  f.seekg(0, std::ios::end);
  cola.tamano = f.tellg();
  // The header, when the file has one, tells the form.
  std::string cabecera(std::size_t(std::min<std::streamoff>(cola.tamano, 256)), '\0');
  f.seekg(0);
  f.read(cabecera.data(), std::streamsize(cabecera.size()));
  // When the first 256 bytes hold no LF, find gives npos and substr takes the whole piece.
  const std::string_view primera = SinRetorno(std::string_view(cabecera).substr(0, cabecera.find('\n')));
  const bool hayCabecera = EsCabeceraBarrasCSV(primera, &cola.forma) != FALSE;
  // Back from the end in growing blocks, until a whole line before the date is in the block.
  std::streamoff bloque = 64 * 1024;
  std::string texto;
  std::streamoff desde = 0;
  for (;;) {
    // For a file of 1,000,000 bytes the successive starts are 934,464, then 737,856, then 0, as
    // the block grows from 64 KiB to 256 KiB and 1 MiB.
    desde = std::max<std::streamoff>(0, cola.tamano - bloque);
    texto.assign(std::size_t(cola.tamano - desde), '\0');
    f.clear();
    f.seekg(desde);
    f.read(texto.data(), std::streamsize(texto.size()));
    if (!f) return falla("error de lectura");
    if (desde == 0) break;
    // A block that starts inside the file may begin in the middle of a line, so the first line
    // trusted is the one after the first LF.
    const std::size_t salto = texto.find('\n');
    if (salto != std::string::npos) {
      const std::size_t siguiente = texto.find('\n', salto + 1);
      const std::string_view linea(texto.data() + salto + 1,
                                   (siguiente == std::string::npos ? texto.size() : siguiente) - salto - 1);
      const long fecha = FechaDeLinea(linea);
      // The date must be strictly earlier. With desdeFecha 20240105, a line of 20240104 ends the
      // search, but one of 20240105 does not, because more bars of that day may lie before the
      // block. A line without a date also makes the block grow.
      if (fecha != 0 && fecha < desdeFecha) break;
    }
    bloque *= 4;
  }
  // The whole lines of the block, the header and blank lines skipped.
  std::size_t pos = 0;
  // The loop ends with desde > 0 only after it has found an LF, so this find cannot fail.
  if (desde > 0) pos = texto.find('\n') + 1;
  // One variable for all the lines; its value after the last of them decides `intradia`.
  int tipo = -1;
  std::vector<std::pair<tagBARRA, std::streamoff>> leidas;
  bool primeraLinea = desde == 0;
  while (pos < texto.size()) {
    std::size_t fin = texto.find('\n', pos);
    if (fin == std::string::npos) fin = texto.size();
    const std::string_view linea = SinRetorno(std::string_view(texto.data() + pos, fin - pos));
    // The offset counts from the start of the file, not of the block: position 40 in a block read
    // from 934,464 is byte 934,504.
    const std::streamoff inicio = desde + std::streamoff(pos);
    pos = fin + 1;
    if (linea.empty() || (primeraLinea && hayCabecera)) {
      primeraLinea = primeraLinea && linea.empty();
      continue;
    }
    primeraLinea = false;
    tagBARRA b;
    CString motivo;
    // Lines of the block older than desdeFecha are parsed too, so a damaged one among them also
    // makes the call fail.
    if (!LeerLineaBarraCSV(linea, b, tipo, motivo, cola.forma))
      return falla("línea de su final dañada: " + std::string(motivo.View()));
    leidas.emplace_back(b, inicio);
  }
  if (leidas.empty()) return falla("no tiene barras");
  cola.intradia = tipo == 1;
  cola.inicioUltima = leidas.back().second;
  // `b` refers to the element inside `leidas`, so comparing addresses picks out the last bar,
  // which is kept even when it is older than desdeFecha.
  for (const auto& [b, inicio] : leidas)
    if (b.Fecha >= desdeFecha || &b == &leidas.back().first) cola.barras.push_back(b);
  return true;
}

bool SustituirCola(const std::string& ruta, std::streamoff desde, const std::string& texto, std::string* error) {
  const std::string tmp = ruta + ".tmp";
  auto falla = [&](const std::string& que) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    if (error) *error = ruta + ": " + que;
    return false;
  };
  {
    // The inner block closes both streams before the rename.
    std::ifstream entrada(ruta, std::ios::binary);
    std::ofstream salida(tmp, std::ios::binary | std::ios::trunc);
    if (!entrada || !salida) return falla("no se puede escribir");
    std::string bloque(std::size_t(1) << 20, '\0');
    std::streamoff quedan = desde;
    while (quedan > 0) {
      const std::streamsize n = std::streamsize(std::min<std::streamoff>(quedan, std::streamoff(bloque.size())));
      entrada.read(bloque.data(), n);
      // A short read means the file ends before `desde`; the copy is then dropped and the original
      // stays.
      if (entrada.gcount() != n) return falla("error de lectura");
      salida.write(bloque.data(), n);
      quedan -= n;
    }
    // A file whose last line had no line end gets one before the new lines.
    if (desde > 0) {
      char anterior = '\n';
      entrada.clear();
      entrada.seekg(desde - 1);
      entrada.get(anterior);
      if (anterior != '\n') salida.put('\n');
    }
    salida << texto;
    // Closed before the test because buffered bytes may only reach the disk here, and their
    // failure would show no earlier.
    salida.close();
    if (!salida) return falla("no se puede escribir");
  }
  std::error_code ec;
  std::filesystem::rename(tmp, ruta, ec);
  if (ec) return falla("no se puede sustituir");
  return true;
}

bool EscribirEntero(const std::string& ruta, const std::function<bool(std::ostream&)>& escribir, std::string* error) {
  const std::string tmp = ruta + ".tmp";
  std::error_code ec;
  {
    std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
    // `escribir` is not called when the temporary file could not be opened; its own false counts
    // as a failed write.
    const bool escrito = f && escribir(f);
    f.close();
    if (!escrito || !f) {
      std::filesystem::remove(tmp, ec);
      if (error) *error = tmp + ": no se puede escribir";
      return false;
    }
  }
  std::filesystem::rename(tmp, ruta, ec);
  if (ec) {
    std::filesystem::remove(tmp, ec);
    if (error) *error = ruta + ": no se puede sustituir";
    return false;
  }
  return true;
}

}  // namespace orv::livaro
