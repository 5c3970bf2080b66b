#include "externallink/lectorprecios.h"

#include "base/fields.h"
#include "base/paths.h"
#include "yrbcore/barcsv.h"
#include "yrbcore/simbolo.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBloque = 1 << 20;  // the blocks a file is read in
// Bytes after a block that may be read (zeros): a line near the block's end is read where it lies.
constexpr std::size_t kRelleno = 128;

// A block of the file with its readable tail.
std::unique_ptr<char[]> NuevoBloque() {
  std::unique_ptr<char[]> bloque(new char[kBloque + kRelleno]);
  std::memset(bloque.get() + kBloque, 0, kRelleno);
  return bloque;
}

// What one line of a bar file is, as every reader takes it: nothing (empty, the header of line 1),
// a bar, or a fault whose text it leaves in `texto`. The line comes without its LF; a CR before it
// is dropped here. `forma` is the form a header on line 1 announces; `tipo` the kind of the file
// so far (-1, 0 end of day, 1 intraday).
enum class LINEA { NADA, BARRA, FALTA };

LINEA LeerUna(std::string_view linea, bool demasiadoLarga, const char* finLegible, int numero, FORMA_BARRAS& forma,
              int& tipo, tagBARRA& b, CString& texto, tagCONTEXTO_BARRAS& contexto) {
  if (demasiadoLarga) {
    texto = "línea demasiado larga";
    return LINEA::FALTA;
  }
  if (!linea.empty() && linea.back() == '\r') linea.remove_suffix(1);
  if (linea.empty()) return LINEA::NADA;
  if (numero == 1 && EsCabeceraBarrasCSV(linea, &forma)) return LINEA::NADA;
  contexto.pFinLegible = finLegible;
  return LeerLineaBarraCSV(linea, b, tipo, texto, forma, contexto) ? LINEA::BARRA : LINEA::FALTA;
}

// Whether a line is too long to be a bar: longer than a bar file's longest (a CR before the LF
// not counted).
bool Larga(std::size_t n) { return n > BARRAS_CSV_LONGITUD_MAXIMA + 1; }

// Cuts text into lines: f(line, too long, end of the text) for each complete line; answers the
// unfinished last one.
template <class F>
std::string_view Trocear(std::string_view texto, F&& f) {
  while (true) {
    const void* p = std::memchr(texto.data(), '\n', texto.size());
    if (p == nullptr) return texto;
    const auto n = static_cast<std::size_t>(static_cast<const char*>(p) - texto.data());
    const std::string_view linea = texto.substr(0, n);
    f(linea, Larga(linea.size()), texto.data() + texto.size());
    texto.remove_prefix(n + 1);
  }
}

// The lines of a file read in blocks of 1 MiB with pread from byte `desde` (the start of a line):
// f(line, too long, end of what may be read after it) for each line that starts before byte `limite` (the last of them read to its
// end, whatever block that is in), or every line to the end of the file when limite < 0. A line
// that grows past the longest a bar file may hold is not kept whole: it is passed on as too long
// once its end is found. False when the file could not be read.
template <class F>
bool LineasDelFichero(int fd, long long desde, long long limite, F&& f) {
  const std::unique_ptr<char[]> bloque = NuevoBloque();
  std::string pendiente;  // the start of a line whose end is in a later block
  bool larga = false, hayPendiente = false;
  for (long long posicion = desde;;) {
    const ssize_t leidos = pread(fd, bloque.get(), kBloque, static_cast<off_t>(posicion));
    if (leidos < 0) return false;
    if (leidos == 0) break;
    const char* p = bloque.get();
    const char* const fin = p + leidos;
    // What a line may read after it: the zeroed tail after a full block; in a short one, only the
    // bytes read.
    const char* const legible = static_cast<std::size_t>(leidos) == kBloque ? fin + kRelleno : fin;
    const long long base = posicion;
    posicion += leidos;
    if (hayPendiente) {
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fin - p)));
      const std::size_t hasta = static_cast<std::size_t>((lf != nullptr ? lf : fin) - p);
      if (!larga) pendiente.append(p, std::min(hasta, BARRAS_CSV_LONGITUD_MAXIMA + 2));
      larga = larga || Larga(pendiente.size());
      if (lf == nullptr) continue;
      f(std::string_view(pendiente), larga, pendiente.data() + pendiente.size());
      hayPendiente = larga = false;
      pendiente.clear();
      p = lf + 1;
    }
    while (true) {
      if (limite >= 0 && base + (p - bloque.get()) >= limite) return true;  // the next reader's
      const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(fin - p)));
      if (lf == nullptr) break;
      f(std::string_view(p, static_cast<std::size_t>(lf - p)), Larga(static_cast<std::size_t>(lf - p)), legible);
      p = lf + 1;
    }
    if (p != fin) {
      pendiente.assign(p, std::min(static_cast<std::size_t>(fin - p), BARRAS_CSV_LONGITUD_MAXIMA + 2));
      larga = Larga(static_cast<std::size_t>(fin - p));
      hayPendiente = true;
    }
  }
  if (hayPendiente) f(std::string_view(pendiente), larga, pendiente.data() + pendiente.size());
  return true;
}

// Puts the bars in order and drops repeated ones, counting both in the result.
void Terminar(std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura, int tipo) {
  auto antes = [](const tagBARRA& a, const tagBARRA& b) {
    return a.Fecha < b.Fecha || (a.Fecha == b.Fecha && a.Hora < b.Hora);
  };
  auto igual = [](const tagBARRA& a, const tagBARRA& b) { return a.Fecha == b.Fecha && a.Hora == b.Hora; };
  // One pass finds both: a file in order without repeated bars (the usual one) is read once more,
  // not twice.
  int fueraDeOrden = 0;
  bool repetida = false;
  for (std::size_t i = 1; i < barras.size(); ++i) {
    fueraDeOrden += antes(barras[i], barras[i - 1]) ? 1 : 0;
    repetida = repetida || igual(barras[i], barras[i - 1]);
  }
  lectura.nFueraDeOrden += fueraDeOrden;
  if (fueraDeOrden > 0) std::stable_sort(barras.begin(), barras.end(), antes);
  const auto fin = fueraDeOrden > 0 || repetida ? std::unique(barras.begin(), barras.end(), igual) : barras.end();
  const auto repetidas = static_cast<int>(barras.end() - fin);
  if (repetidas > 0) {
    barras.erase(fin, barras.end());
    if (lectura.nLineasDescartadas == 0) lectura.error = "barra repetida (misma fecha y hora que otra)";
    lectura.nLineasDescartadas += repetidas;
  }
  lectura.bLeido = TRUE;
  lectura.bIntradia = tipo == 1 ? TRUE : FALSE;
}

// The reading state of one file read from its start: line number, kind, and what was skipped.
class CLector {
public:
  CLector(std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura) : m_barras(barras), m_lectura(lectura) {
    m_barras.clear();
    m_lectura = tagLECTURA_PRECIOS{};
  }

  void operator()(std::string_view linea, bool demasiadoLarga, const char* finLegible) {
    tagBARRA b;
    switch (LeerUna(linea, demasiadoLarga, finLegible, ++m_numero, m_lectura.nForma, m_tipo, b, m_texto, m_contexto)) {
      case LINEA::BARRA:
        m_barras.push_back(b);
        break;
      case LINEA::FALTA:
        if (m_lectura.nLineasDescartadas++ == 0)
          m_lectura.error.Format("línea %d: %s", m_numero, static_cast<const char*>(m_texto));
        break;
      case LINEA::NADA:
        break;
    }
  }

  // Room for the bars of `bytes` bytes of text whose first lines are `muestra`: one growth of the
  // vector at most, instead of the doublings of a million bars.
  void Reservar(std::string_view muestra, std::size_t bytes) {
    std::size_t lineas = 0;
    for (const char* p = muestra.data(); (p = static_cast<const char*>(std::memchr(p, '\n', muestra.data() + muestra.size() - p))); ++p)
      ++lineas;
    if (lineas < 2) return;
    const std::size_t media = std::max<std::size_t>(muestra.size() / lineas, 1);
    m_barras.reserve(bytes / media + bytes / media / 16 + 16);
  }

  void Terminar() { ::Terminar(m_barras, m_lectura, m_tipo); }
  int Tipo() const { return m_tipo; }

private:
  std::vector<tagBARRA>& m_barras;
  tagLECTURA_PRECIOS& m_lectura;
  int m_numero = 0;
  int m_tipo = -1;
  CString m_texto;
  tagCONTEXTO_BARRAS m_contexto;
};

// A file large enough is read by several threads at once, each taking the lines that start in its
// share of the bytes. A first pass counts each share's lines, which places every share's first
// line number and its bars in the vector; the kind and form of the file come from its first bar,
// read before; then each thread reads its lines into its place, and the places are closed up.
constexpr long long kParaleloDesde = 8LL << 20;

struct tagPARTE {
  long long desde = 0, hasta = 0;  // its share of the bytes: the lines that start there
  long long nLineas = 0;           // counted in the first pass
  long long nLinea = 1;            // the number of its first line
  std::size_t nLugar = 0;          // where its bars go
  std::size_t nBarras = 0;
  int nDescartadas = 0;
  long long nLineaFalta = 0;       // the first fault, 0 when none
  CString falta;
  bool bError = false;             // the file could not be read
};

// The lines of a share: the LFs at bytes desde - 1 .. hasta - 2 each start one (and byte 0 starts
// the first share's first), counted in blocks.
bool ContarLineas(int fd, long long tamano, tagPARTE& p) {
  std::unique_ptr<char[]> bloque(new char[kBloque]);
  p.nLineas = p.desde == 0 ? 1 : 0;
  const long long fin = std::min(p.hasta, tamano) - 1;  // an LF at the last byte starts no line
  for (long long pos = std::max(p.desde - 1, 0LL); pos < fin;) {
    const ssize_t n = pread(fd, bloque.get(), static_cast<std::size_t>(std::min<long long>(kBloque, fin - pos)), static_cast<off_t>(pos));
    if (n <= 0) return n == 0;
    for (const char* c = bloque.get(); (c = static_cast<const char*>(std::memchr(c, '\n', bloque.get() + n - c))); ++c)
      ++p.nLineas;
    pos += n;
  }
  return true;
}

// The first byte of the first line that starts at or after byte `desde`, -1 when none does.
long long InicioDeLinea(int fd, long long desde) {
  if (desde == 0) return 0;
  char bloque[4096];
  for (long long pos = desde - 1;;) {
    const ssize_t n = pread(fd, bloque, sizeof bloque, static_cast<off_t>(pos));
    if (n <= 0) return -1;
    if (const void* c = std::memchr(bloque, '\n', static_cast<std::size_t>(n)))
      return pos + (static_cast<const char*>(c) - bloque) + 1;
    pos += n;
  }
}

// Reads a large file with several threads; false when this way cannot serve (the first bar is not
// in the first 64 KiB, or the file changed between the passes) and the reader must go through the
// file alone, with bError set when the file could not be read.
bool LeerEnParalelo(int fd, long long tamano, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura, bool& bError) {
  // The form and kind of the file, from its header and first bar.
  int tipo = -1;
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  {
    std::vector<tagBARRA> primeras;
    tagLECTURA_PRECIOS l;
    CLector lector(primeras, l);
    std::unique_ptr<char[]> bloque(new char[1 << 16]);
    const ssize_t n = pread(fd, bloque.get(), 1 << 16, 0);
    if (n <= 0) return false;
    Trocear(std::string_view(bloque.get(), static_cast<std::size_t>(n)), lector);
    if (primeras.empty()) return false;
    tipo = lector.Tipo();
    forma = l.nForma;
  }
  const unsigned hilos = std::max(2u, std::min(4u, std::thread::hardware_concurrency()));
  std::vector<tagPARTE> partes(hilos);
  for (unsigned k = 0; k < hilos; ++k) {
    partes[k].desde = tamano * k / hilos;
    partes[k].hasta = tamano * (k + 1) / hilos;
  }
  // Each share on a thread of its own, the first on this one; a share whose thread cannot be
  // started is read here too.
  const auto enHilos = [&](auto&& trabajo) {
    std::vector<std::thread> t;
    unsigned k = 1;
    try {
      for (; k < hilos; ++k) t.emplace_back(trabajo, k);
    } catch (const std::system_error&) {
      for (; k < hilos; ++k) trabajo(k);
    }
    trabajo(0u);
    for (std::thread& h : t) h.join();
  };
  enHilos([&](unsigned k) { partes[k].bError = !ContarLineas(fd, tamano, partes[k]); });
  std::size_t lugares = 0;
  long long linea = 1;
  for (tagPARTE& p : partes) {
    if (p.bError) {
      bError = true;
      return false;
    }
    p.nLinea = linea;
    p.nLugar = lugares;
    linea += p.nLineas;
    lugares += static_cast<std::size_t>(p.nLineas);
  }
  // Every place the threads keep is written by them (the places of skipped lines are closed up
  // and cut off below): bars the vector already holds are not cleared first, which would write
  // the whole vector once more.
  barras.resize(lugares);
  std::atomic<bool> cambiado{false};  // the file changed between the passes: more lines than counted
  enHilos([&](unsigned k) {
    tagPARTE& p = partes[k];
    if (p.nLineas == 0) return;
    const long long inicio = InicioDeLinea(fd, p.desde);
    if (inicio < 0) return;
    // Counted in locals and written back at the end: the shares' records lie side by side, and
    // a thread writing to its own on every line would keep taking the others' cache lines away.
    const long long ultima = p.nLinea + p.nLineas - 1;
    long long numero = p.nLinea - 1, lineaFalta = 0;
    std::size_t nBarras = 0;
    int descartadas = 0;
    bool fuera = false;
    FORMA_BARRAS f = forma;
    // The first share reads the file from its start, as one reader would; the others after the
    // first bar, whose kind they take.
    int t = k == 0 ? -1 : tipo;
    CString texto, falta;
    tagCONTEXTO_BARRAS contexto;
    tagBARRA* const destino = barras.data() + p.nLugar;
    tagBARRA sobrante;
    const bool leido = LineasDelFichero(fd, inicio, p.hasta, [&](std::string_view linea, bool larga, const char* finLegible) {
      fuera = fuera || ++numero > ultima;
      tagBARRA& b = fuera ? sobrante : destino[nBarras];
      switch (LeerUna(linea, larga, finLegible, static_cast<int>(numero), f, t, b, texto, contexto)) {
        case LINEA::BARRA:
          nBarras += !fuera;
          break;
        case LINEA::FALTA:
          if (descartadas++ == 0) {
            lineaFalta = numero;
            falta = texto;
          }
          break;
        case LINEA::NADA:
          break;
      }
    });
    p.bError = !leido;
    p.nBarras = nBarras;
    p.nDescartadas = descartadas;
    p.nLineaFalta = lineaFalta;
    p.falta = falta;
    if (fuera) cambiado = true;
  });
  if (cambiado) return false;
  lectura = tagLECTURA_PRECIOS{};
  lectura.nForma = forma;
  std::size_t escritas = 0;
  for (const tagPARTE& p : partes) {
    if (p.bError) {
      bError = true;
      return false;
    }
    if (p.nLugar != escritas) std::memmove(barras.data() + escritas, barras.data() + p.nLugar, p.nBarras * sizeof(tagBARRA));
    escritas += p.nBarras;
    if (p.nDescartadas > 0 && lectura.nLineasDescartadas == 0)
      lectura.error.Format("línea %d: %s", static_cast<int>(p.nLineaFalta), static_cast<const char*>(p.falta));
    lectura.nLineasDescartadas += p.nDescartadas;
  }
  barras.resize(escritas);
  Terminar(barras, lectura, tipo);
  return true;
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
  lector.Reservar(texto.substr(0, 1 << 16), texto.size());
  const std::string_view resto = Trocear(texto, lector);
  if (!resto.empty()) lector(resto, Larga(resto.size()), resto.data() + resto.size());
  lector.Terminar();
}

BOOL LeerFicheroPrecios(const std::string& ruta, std::vector<tagBARRA>& barras, tagLECTURA_PRECIOS& lectura) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(ruta.c_str(), "rb"), std::fclose);
  if (!f) {
    barras.clear();
    lectura = tagLECTURA_PRECIOS{};
    lectura.error = "no se puede abrir «" + CString(ruta.c_str()) + "»";
    return FALSE;
  }
  const int fd = fileno(f.get());
  struct stat estado {};
  const long long tamano = fstat(fd, &estado) == 0 ? static_cast<long long>(estado.st_size) : 0;
  bool error = false;
  if (tamano >= kParaleloDesde && LeerEnParalelo(fd, tamano, barras, lectura, error)) return TRUE;
  if (!error) {
    CLector lector(barras, lectura);
    std::unique_ptr<char[]> muestra(new char[1 << 16]);
    const ssize_t n = pread(fd, muestra.get(), 1 << 16, 0);
    if (n > 0) lector.Reservar(std::string_view(muestra.get(), static_cast<std::size_t>(n)), static_cast<std::size_t>(tamano));
    error = !LineasDelFichero(fd, 0, -1, lector);
    if (!error) {
      lector.Terminar();
      return TRUE;
    }
  }
  barras.clear();
  lectura = tagLECTURA_PRECIOS{};
  lectura.error = "error de lectura en «" + CString(ruta.c_str()) + "»";
  return FALSE;
}
