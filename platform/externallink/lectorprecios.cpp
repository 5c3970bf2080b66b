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
        if (m_barras.empty()) m_antesDeLaPrimera = m_numero - 1;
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
  // The lines before the first bar (a header, empty or damaged lines).
  int AntesDeLaPrimera() const { return m_antesDeLaPrimera; }

private:
  std::vector<tagBARRA>& m_barras;
  tagLECTURA_PRECIOS& m_lectura;
  int m_numero = 0;
  int m_tipo = -1;
  int m_antesDeLaPrimera = 0;
  CString m_texto;
  tagCONTEXTO_BARRAS m_contexto;
};

// A file large enough is read by several threads at once. The kind and form of the file come from
// its first bar, read before.
constexpr long long kParaleloDesde = 8LL << 20;

// What the first 64 KiB of a file tell the threads: the kind and form of its bars, and how many
// lines come before the first bar.
struct tagPRINCIPIO {
  int tipo = -1;
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  int antesDeLaPrimera = 0;
};

// False when the first bar is not in the first 64 KiB (or the file cannot be read there).
bool LeerPrincipio(int fd, tagPRINCIPIO& principio) {
  std::vector<tagBARRA> primeras;
  tagLECTURA_PRECIOS l;
  CLector lector(primeras, l);
  std::unique_ptr<char[]> bloque(new char[1 << 16]);
  const ssize_t n = pread(fd, bloque.get(), 1 << 16, 0);
  if (n <= 0) return false;
  Trocear(std::string_view(bloque.get(), static_cast<std::size_t>(n)), lector);
  if (primeras.empty()) return false;
  principio.tipo = lector.Tipo();
  principio.forma = l.nForma;
  principio.antesDeLaPrimera = lector.AntesDeLaPrimera();
  return true;
}

// The threads a large file is read with.
unsigned HilosDeLectura() { return std::max(2u, std::min(4u, std::thread::hardware_concurrency())); }

// Runs trabajo(k) for k = 0 .. hilos - 1, each on a thread of its own, the first on this one; one
// whose thread cannot be started runs here too.
template <class F>
void EnHilos(unsigned hilos, F&& trabajo) {
  std::vector<std::thread> t;
  unsigned k = 1;
  try {
    for (; k < hilos; ++k) t.emplace_back(trabajo, k);
  } catch (const std::system_error&) {
    for (; k < hilos; ++k) trabajo(k);
  }
  trabajo(0u);
  for (std::thread& h : t) h.join();
}

// Reads `pedidos` bytes from byte `desde` (fewer at the end of the file): the bytes read, -1 when
// the file could not be read.
long long LeerBytes(int fd, char* destino, long long pedidos, long long desde) {
  long long leidos = 0;
  while (leidos < pedidos) {
    const ssize_t n = pread(fd, destino + leidos, static_cast<std::size_t>(pedidos - leidos), static_cast<off_t>(desde + leidos));
    if (n < 0) return -1;
    if (n == 0) break;
    leidos += n;
  }
  return leidos;
}

// The most lines a file of `tamano` bytes may hold, judged from the line ends of eight samples
// spread over it (the densest of them, with a sixteenth to spare): room for its bars to be read
// into before they are counted. 0 when the samples hold too few lines to judge.
std::size_t LineasEstimadas(int fd, long long tamano) {
  constexpr int kMuestras = 8;
  constexpr long long kMuestra = 16 << 10;
  char muestra[kMuestra];
  double densidad = 0.0;  // line ends a byte
  for (int k = 0; k < kMuestras; ++k) {
    const long long desde = (tamano - kMuestra) * k / (kMuestras - 1);
    const long long n = LeerBytes(fd, muestra, kMuestra, std::max(0LL, desde));
    long long lineas = 0;
    for (const char* c = muestra; n > 0 && (c = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(muestra + n - c)))); ++c)
      ++lineas;
    if (lineas < 16) return 0;
    densidad = std::max(densidad, static_cast<double>(lineas) / static_cast<double>(n));
  }
  const double lineas = static_cast<double>(tamano) * densidad;
  return static_cast<std::size_t>(lineas + lineas / 16.0) + 1024;
}

// The file read in pieces of kTrozo bytes, taken in file order by the threads as each finishes
// the one before; a piece holds the lines that start in it. As soon as a piece is read its line
// ends are counted (its bytes still in the cache), which, added to the count of the pieces before
// it, places its first line number and its bars in the vector; a thread never waits for that count
// of the pieces before: one not counted yet (its thread held up by the machine) is counted by the
// thread that needs it. Then the piece's lines are read into their place. The file goes through
// the parse once; the vector is made as large as the lines the file may hold
// (LineasEstimadas) before the pieces are counted. The places of the lines that gave no bar are
// closed up at the end. False when this way cannot serve: the estimate fell short (the reader
// counting first then takes the file), or the file could not be read (bError set).
constexpr long long kTrozo = 1 << 20;
// After a piece, enough of the next to reach the end of its last line, or to know it too long.
constexpr long long kCola = static_cast<long long>(BARRAS_CSV_LONGITUD_MAXIMA) + 3;

// The lines that start in piece m of a file of `tamano` bytes (those after an LF at bytes
// m kTrozo - 1 .. the piece's end - 2, and the file's first), read in pieces of kMuestraCuenta
// bytes into `bloque`; -1 when the file could not be read.
constexpr long long kMuestraCuenta = 64 << 10;
long long ContarTrozo(int fd, long long tamano, std::size_t m, char* bloque) {
  const long long desde = static_cast<long long>(m) * kTrozo;
  const long long fin = std::min(desde + kTrozo, tamano) - 1;  // an LF at the last byte starts no line
  long long lineas = m == 0 ? 1 : 0;
  for (long long pos = std::max(desde - 1, 0LL); pos < fin;) {
    const long long n = LeerBytes(fd, bloque, std::min(kMuestraCuenta, fin - pos), pos);
    if (n < 0) return -1;
    if (n == 0) break;
    for (const char* c = bloque; (c = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(bloque + n - c)))); ++c)
      ++lineas;
    pos += n;
  }
  return lineas;
}

struct tagTROZO {
  std::size_t nLugar = 0;    // where its bars go
  std::size_t nBarras = 0;
  int nDescartadas = 0;
  long long nLineaFalta = 0;  // the first fault, 0 when none
  CString falta;
};

bool LeerPorTrozos(int fd, long long tamano, const tagPRINCIPIO& principio, std::vector<tagBARRA>& barras,
                   tagLECTURA_PRECIOS& lectura, bool& bError) {
  const std::size_t lugares = LineasEstimadas(fd, tamano);
  if (lugares == 0) return false;
  const auto nTrozos = static_cast<std::size_t>((tamano + kTrozo - 1) / kTrozo);
  std::vector<tagTROZO> trozos(nTrozos);
  // The lines of pieces 0..i, -1 until piece i is counted.
  const std::unique_ptr<std::atomic<long long>[]> lineasHasta(new std::atomic<long long>[nTrozos]);
  for (std::size_t i = 0; i < nTrozos; ++i) lineasHasta[i].store(-1, std::memory_order_relaxed);
  std::atomic<std::size_t> siguiente{0};
  std::atomic<bool> fallo{false}, corto{false};  // the file could not be read; the estimate fell short
  // Bars the vector already holds are not cleared first, which would write the whole vector once
  // more: every place kept is written by the threads.
  barras.resize(lugares);
  const auto antes = static_cast<long long>(principio.antesDeLaPrimera);
  EnHilos(HilosDeLectura(), [&](unsigned) {
    const std::unique_ptr<char[]> bloque(new char[1 + kTrozo + kCola + kRelleno]);
    std::unique_ptr<char[]> cuenta;  // where this thread counts the pieces of others
    // The count of piece j once known: the first to give it decides (a piece counted twice gives
    // the same count, unless the file changed meanwhile).
    const auto publicar = [&](std::size_t j, long long valor) {
      long long esperado = -1;
      return lineasHasta[j].compare_exchange_strong(esperado, valor, std::memory_order_acq_rel) ? valor : esperado;
    };
    // The lines of pieces 0..j. A thread never waits for another: the pieces after the last one
    // counted are counted here (a piece whose thread was held up by the machine).
    const auto lineasHastaTrozo = [&](std::size_t j) {
      std::size_t m = j + 1;
      long long hasta = 0;
      while (m > 0 && (hasta = lineasHasta[m - 1].load(std::memory_order_acquire)) < 0) --m;
      if (m == 0) hasta = 0;
      for (; m <= j; ++m) {
        if (!cuenta) cuenta.reset(new char[kMuestraCuenta]);
        const long long n = ContarTrozo(fd, tamano, m, cuenta.get());
        if (n < 0) fallo = true;
        hasta = publicar(m, hasta + std::max(n, 0LL));
      }
      return hasta;
    };
    CString texto;
    tagBARRA sobrante;
    for (std::size_t i; (i = siguiente.fetch_add(1)) < nTrozos;) {
      // Bytes desde - 1 .. hasta - 1 + kCola: the byte before the piece tells whether a line starts
      // at its first.
      const long long desde = static_cast<long long>(i) * kTrozo, hasta = std::min(desde + kTrozo, tamano);
      const long long inicio = std::max(desde - 1, 0LL);
      const long long pedidos = hasta - inicio + kCola;
      // Once the reading has failed, the pieces left only answer their count (none).
      const bool saltar = fallo || corto;
      const long long leidos = saltar ? 0 : LeerBytes(fd, bloque.get(), pedidos, inicio);
      if (leidos < 0) fallo = true;
      const long long utiles = std::max(leidos, 0LL);
      const char* const datos = bloque.get();
      const char* const finDatos = datos + utiles;
      std::memset(bloque.get() + utiles, 0, kRelleno);
      // The lines that start in the piece: at its first byte in the first piece, and after each LF
      // at bytes desde - 1 .. hasta - 2.
      const char* const finInicios = datos + std::clamp(hasta - 1 - inicio, 0LL, utiles);
      long long lineas = i == 0 && utiles > 0 ? 1 : 0;
      const char* primera = i == 0 ? datos : nullptr;
      for (const char* c = datos; (c = static_cast<const char*>(std::memchr(c, '\n', static_cast<std::size_t>(finInicios - c)))); ++c) {
        if (primera == nullptr) primera = c + 1;
        ++lineas;
      }
      // Chained to the pieces before, counted here where their threads have not counted them yet.
      const long long previas = i == 0 ? 0 : lineasHastaTrozo(i - 1);
      const long long hastaEsta = publicar(i, previas + lineas);
      if (saltar || leidos < 0) continue;
      // The first piece's first lines give no bar: its places start after them, as every later
      // piece's do.
      tagTROZO& trozo = trozos[i];
      const long long lugar = i == 0 ? 0 : previas - antes;
      const long long propios = hastaEsta - previas - (i == 0 ? antes : 0);
      if (lugar < 0 || propios < 0 || static_cast<std::size_t>(lugar + propios) > lugares) {
        corto = true;
        continue;
      }
      tagBARRA* const destino = barras.data() + lugar;
      long long numero = previas;
      std::size_t nBarras = 0;
      int descartadas = 0;
      long long lineaFalta = 0;
      bool fuera = false;  // a bar found no place (the first lines of the file gave one after all)
      FORMA_BARRAS forma = principio.forma;
      // The first piece reads the file from its start, as one reader would; the others after the
      // first bar, whose kind they take.
      int tipo = i == 0 ? -1 : principio.tipo;
      tagCONTEXTO_BARRAS contexto;
      const char* p = primera;
      for (long long k = 0; k < lineas; ++k) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(finDatos - p)));
        // A line without its LF in what was read: the file's last, or one too long to be a bar.
        const char* finLinea = lf != nullptr ? lf : finDatos;
        const auto largo = static_cast<std::size_t>(finLinea - p);
        const bool enSuLugar = static_cast<long long>(nBarras) < propios;
        tagBARRA& b = enSuLugar ? destino[nBarras] : sobrante;
        switch (LeerUna(std::string_view(p, largo), Larga(largo), finDatos + kRelleno, static_cast<int>(++numero), forma,
                        tipo, b, texto, contexto)) {
          case LINEA::BARRA:
            nBarras += enSuLugar;
            fuera = fuera || !enSuLugar;
            break;
          case LINEA::FALTA:
            if (descartadas++ == 0) {
              lineaFalta = numero;
              trozo.falta = texto;
            }
            break;
          case LINEA::NADA:
            break;
        }
        if (lf == nullptr) break;
        p = lf + 1;
      }
      if (fuera) corto = true;
      trozo.nLugar = static_cast<std::size_t>(lugar);
      trozo.nBarras = nBarras;
      trozo.nDescartadas = descartadas;
      trozo.nLineaFalta = lineaFalta;
    }
  });
  if (fallo) bError = true;
  if (fallo || corto) return false;
  lectura = tagLECTURA_PRECIOS{};
  lectura.nForma = principio.forma;
  std::size_t escritas = 0;
  for (const tagTROZO& t : trozos) {
    if (t.nLugar != escritas && t.nBarras > 0)
      std::memmove(barras.data() + escritas, barras.data() + t.nLugar, t.nBarras * sizeof(tagBARRA));
    escritas += t.nBarras;
    if (t.nDescartadas > 0 && lectura.nLineasDescartadas == 0)
      lectura.error.Format("línea %d: %s", static_cast<int>(t.nLineaFalta), static_cast<const char*>(t.falta));
    lectura.nLineasDescartadas += t.nDescartadas;
  }
  barras.resize(escritas);
  Terminar(barras, lectura, principio.tipo);
  return true;
}

// The same with a first pass that counts each thread's lines: the reader of a file whose lines
// the estimate could not hold. Each thread takes the lines that start in its share of the bytes;
// the counts place every share's first line number and its bars in the vector; then each thread
// reads its lines into its place, and the places are closed up.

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

// Reads a large file with several threads; false when this way cannot serve (the file changed
// between the passes) and the reader must go through the file alone, with bError set when the file
// could not be read.
bool LeerContando(int fd, long long tamano, const tagPRINCIPIO& principio, std::vector<tagBARRA>& barras,
                  tagLECTURA_PRECIOS& lectura, bool& bError) {
  const int tipo = principio.tipo;
  const FORMA_BARRAS forma = principio.forma;
  const unsigned hilos = HilosDeLectura();
  std::vector<tagPARTE> partes(hilos);
  for (unsigned k = 0; k < hilos; ++k) {
    partes[k].desde = tamano * k / hilos;
    partes[k].hasta = tamano * (k + 1) / hilos;
  }
  const auto enHilos = [hilos](auto&& trabajo) { EnHilos(hilos, trabajo); };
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
  tagPRINCIPIO principio;
  if (tamano >= kParaleloDesde && LeerPrincipio(fd, principio) &&
      (LeerPorTrozos(fd, tamano, principio, barras, lectura, error) ||
       (!error && LeerContando(fd, tamano, principio, barras, lectura, error))))
    return TRUE;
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
