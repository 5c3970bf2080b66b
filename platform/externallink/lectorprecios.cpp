#include "externallink/lectorprecios.h"

#include "base/fields.h"
#include "base/paths.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/simbolo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// The reading state of one file: line number, kind, and what was skipped.
class CLector {
public:
  CLector(std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura) : m_barras(barras), m_lectura(lectura) {
    m_barras.clear();
    m_lectura = tagLECTURA_PRECIOS{};
  }

  // One line without its LF (a CR before it is dropped here).
  void Linea(std::string_view linea, bool demasiadoLarga = false) {
    ++m_numero;
    if (demasiadoLarga) {
      Descartar("línea demasiado larga");
      return;
    }
    if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
    if (linea.empty()) return;
    if (m_numero == 1 && EsCabeceraBarrasCSV(linea, &m_lectura.nForma)) return;
    tagBARRA b;
    if (!LeerLineaBarraCSV(linea, b, m_tipo, m_texto, m_lectura.nForma)) {
      Descartar(m_texto);
      return;
    }
    m_barras.push_back(b);
  }

  // Puts the bars in order and drops repeated ones.
  void Terminar() {
    auto antes = [](const tagBARRA& a, const tagBARRA& b) {
      return a.Fecha < b.Fecha || (a.Fecha == b.Fecha && a.Hora < b.Hora);
    };
    auto igual = [](const tagBARRA& a, const tagBARRA& b) { return a.Fecha == b.Fecha && a.Hora == b.Hora; };
    bool ordenado = true;
    for (std::size_t i = 1; i < m_barras.size(); ++i) {
      if (antes(m_barras[i], m_barras[i - 1])) {
        ++m_lectura.nFueraDeOrden;
        ordenado = false;
      }
    }
    if (!ordenado) std::stable_sort(m_barras.begin(), m_barras.end(), antes);
    const auto fin = std::unique(m_barras.begin(), m_barras.end(), igual);
    const auto repetidas = static_cast<int>(m_barras.end() - fin);
    if (repetidas > 0) {
      m_barras.erase(fin, m_barras.end());
      if (m_lectura.nLineasDescartadas == 0) m_lectura.error = "barra repetida (misma fecha y hora que otra)";
      m_lectura.nLineasDescartadas += repetidas;
    }
    m_lectura.bLeido = TRUE;
    m_lectura.bIntradia = m_tipo == 1 ? TRUE : FALSE;
  }

private:
  void Descartar(const CString& texto) {
    if (m_lectura.nLineasDescartadas++ == 0)
      m_lectura.error.Format("línea %d: %s", m_numero, static_cast<const char*>(texto));
  }

  std::vector<tagBARRA>& m_barras;
  tagLECTURA_PRECIOS& m_lectura;
  int m_numero = 0;
  int m_tipo = -1;
  CString m_texto;
};

// Splits text into lines for the reader; answers the unfinished last line (no LF yet).
std::string_view Trocear(std::string_view texto, CLector& lector) {
  while (true) {
    const void* p = std::memchr(texto.data(), '\n', texto.size());
    if (p == nullptr) return texto;
    const auto n = static_cast<std::size_t>(static_cast<const char*>(p) - texto.data());
    const std::string_view linea = texto.substr(0, n);
    lector.Linea(linea, linea.size() > BARRAS_CSV_LONGITUD_MAXIMA + 1);
    texto.remove_prefix(n + 1);
  }
}

}  // namespace

std::string RutaBasePrecios(std::string_view carpetaDatos, const tagSIMBOLO& simbolo) {
  std::string carpeta = orv::NormalizeSeparators(carpetaDatos);
  if (!carpeta.empty() && carpeta.back() != '/') carpeta.push_back('/');
  // The symbol's own place, when it lies inside the price-data folder.
  const std::string propia = orv::NormalizeSeparators(orv::GetTextField(simbolo.Path).View());
  constexpr std::string_view kPrefijo = "Livaro/Datos/";
  if (propia.size() > kPrefijo.size() && orv::EqualsNoCase(std::string_view(propia).substr(0, kPrefijo.size()), kPrefijo)) {
    const std::string resto = propia.substr(kPrefijo.size());
    bool segura = resto.front() != '/';
    std::size_t inicio = 0;
    while (segura && inicio <= resto.size()) {
      const std::size_t fin = std::min(resto.find('/', inicio), resto.size());
      const std::string_view parte = std::string_view(resto).substr(inicio, fin - inicio);
      if (parte.empty() || parte == "." || parte == "..") segura = false;
      inicio = fin + 1;
    }
    if (segura) return orv::ResolvePath(carpeta + resto);
  }
  std::string codigo(orv::GetTextField(simbolo.Codigo).View());
  std::replace(codigo.begin(), codigo.end(), '/', '_');
  std::replace(codigo.begin(), codigo.end(), '\\', '_');
  std::string vendor = codigo.substr(0, std::min<std::size_t>(2, codigo.size()));
  std::string mercado(orv::GetTextField(simbolo.Mercado).View());
  std::replace(mercado.begin(), mercado.end(), '/', '_');
  std::replace(mercado.begin(), mercado.end(), '\\', '_');
  if (vendor.empty()) vendor = "00";
  if (mercado.empty() || mercado == "." || mercado == "..") mercado = "0000";
  if (codigo.empty() || codigo == "." || codigo == "..") codigo = "_";
  return orv::ResolvePath(carpeta + vendor + "/" + mercado + "/" + codigo);
}

void LeerTextoPrecios(std::string_view texto, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura) {
  CLector lector(barras, lectura);
  const std::string_view resto = Trocear(texto, lector);
  if (!resto.empty()) lector.Linea(resto, resto.size() > BARRAS_CSV_LONGITUD_MAXIMA + 1);
  lector.Terminar();
}

BOOL LeerFicheroPrecios(const std::string& ruta, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura) {
  CLector lector(barras, lectura);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(ruta.c_str(), "rb"), std::fclose);
  if (!f) {
    lectura.error = "no se puede abrir «" + CString(ruta.c_str()) + "»";
    return FALSE;
  }
  // Blocks of 1 MiB; the unfinished line of a block is carried into the next. A line that grows
  // past the longest a bar file may hold is not kept: it is skipped up to its end.
  constexpr std::size_t kBloque = 1 << 20;
  std::string pendiente;
  bool larga = false;
  std::unique_ptr<char[]> bloque(new char[kBloque]);
  while (true) {
    const std::size_t n = std::fread(bloque.get(), 1, kBloque, f.get());
    if (n == 0) break;
    std::string_view texto(bloque.get(), n);
    if (!pendiente.empty() || larga) {
      const void* p = std::memchr(texto.data(), '\n', texto.size());
      const std::size_t hasta = p ? static_cast<std::size_t>(static_cast<const char*>(p) - texto.data()) : texto.size();
      if (!larga) pendiente.append(texto.data(), std::min(hasta, BARRAS_CSV_LONGITUD_MAXIMA + 2));
      larga = larga || pendiente.size() > BARRAS_CSV_LONGITUD_MAXIMA + 1;
      if (p == nullptr) continue;
      lector.Linea(pendiente, larga);
      pendiente.clear();
      larga = false;
      texto.remove_prefix(hasta + 1);
    }
    const std::string_view resto = Trocear(texto, lector);
    pendiente.assign(resto.data(), std::min(resto.size(), BARRAS_CSV_LONGITUD_MAXIMA + 2));
    larga = resto.size() > BARRAS_CSV_LONGITUD_MAXIMA + 1;
  }
  if (std::ferror(f.get())) {
    barras.clear();
    lectura = tagLECTURA_PRECIOS{};
    lectura.error = "error de lectura en «" + CString(ruta.c_str()) + "»";
    return FALSE;
  }
  if (!pendiente.empty() || larga) lector.Linea(pendiente, larga);
  lector.Terminar();
  return TRUE;
}
