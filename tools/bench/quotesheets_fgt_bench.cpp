// Table files: a real table object with its grid of 500 rows by 13 columns (the code column and
// the twelve default quote columns, a symbol and a value in every cell, about 7,000 cell records),
// written to and read from a file in an application directory of its own, off screen.
//
//   BM_GrabarGrid            the table written to its file (the safe save included)
//   BM_EscrituraLlana        the plain loop: the same bytes with one buffered write
//   BM_EscrituraLlanaSegura  the same bytes through the safe save alone (temporary file, flush,
//                            rename)
//   BM_CargarGrid            the file read and shown: read, checked, applied, registered, indexed
//   BM_LecturaLlana          the plain loop: the file read into memory and walked record by record
//   BM_CargarTablaSimbolos   the codes and the fixed query of the file, without a grid
//   BM_SimbolosLlano         the plain loop: the file read into memory, its row codes walked
#include "aplicacion_tablas.h"
#include "base/cstring.h"
#include "base/fsys.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/core/wnd.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

constexpr long kFilas = 500;

class Escena {
public:
  Escena() {
    const std::string app = bench::PrepararAplicacionTablas("orv-fgt");
    std::filesystem::create_directories(app + "Documentos/Tablas");
    ruta_ = app + "Documentos/Tablas/banco.fgt";
    llana_ = app + "Documentos/Tablas/llana.fgt";

    lista_ = bench::CrearTablaBanco(feed_, host_, tabla_);
    Filas();
    lista_->GrabarGrid(ruta_.c_str());
    bytes_ = orv::FileSize(ruta_).value_or(0) ? Leer(ruta_) : std::string();
    if (bytes_.empty()) std::abort();
  }
  ~Escena() = delete;  // kept to the end: one window for every benchmark

  CListaTick& Lista() { return *lista_; }
  const std::string& Ruta() const { return ruta_; }
  const std::string& RutaLlana() const { return llana_; }
  const std::string& BytesFichero() const { return bytes_; }

  static std::string Leer(const std::string& ruta) {
    std::string bytes;
    if (std::FILE* f = std::fopen(ruta.c_str(), "rb")) {
      std::fseek(f, 0, SEEK_END);
      bytes.resize(static_cast<std::size_t>(std::ftell(f)));
      std::fseek(f, 0, SEEK_SET);
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
      std::fclose(f);
    }
    return bytes;
  }

private:
  // 500 rows with a symbol each and a value in every quote cell.
  void Filas() {
    CListaTick& g = *lista_;
    g.SetNumberRows(kFilas);
    const int columnas = g.GetNumberCols();
    for (long r = 0; r < kFilas; ++r) {
      const std::string codigo = "S" + std::to_string(1000 + r);
      const st_valor_comunic v = orv::tablas::ValorComunic(-1, CString(("010001" + codigo).c_str()),
                                                           CString(("Valor " + codigo).c_str()), 'V', 2);
      g.PonerCeldaCodigo(r, st_celda_codigo{v, 0, 0});
      g.QuickSetText(0, r, codigo.c_str());
      for (int c = 1; c < columnas; ++c) g.QuickSetText(c, r, orv::FormatText("%d.%02d", 10 + c, static_cast<int>(r % 100)).c_str());
    }
    g.GenerarPtrFilas();
    g.RenumerarCol();
  }

  CObjectYrb feed_;
  CWnd host_;
  CTablaConTicks* tabla_ = nullptr;
  CListaTick* lista_ = nullptr;
  std::string ruta_;
  std::string llana_;
  std::string bytes_;
};

Escena& LaEscena() {
  static Escena* escena = new Escena;
  return *escena;
}

// ---- writing -------------------------------------------------------------------------------------

void BM_GrabarGrid(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state)
    if (!e.Lista().GrabarGrid(e.Ruta().c_str())) state.SkipWithError("no se grabó");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * e.BytesFichero().size()));
}
BENCHMARK(BM_GrabarGrid)->Unit(benchmark::kMillisecond);

void BM_EscrituraLlana(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::string& bytes = e.BytesFichero();
  for (auto _ : state) {
    std::FILE* f = std::fopen(e.RutaLlana().c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EscrituraLlana)->Unit(benchmark::kMillisecond);

void BM_EscrituraLlanaSegura(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::string& bytes = e.BytesFichero();
  for (auto _ : state)
    if (!orv::AtomicWriteFile(e.RutaLlana(), bytes)) state.SkipWithError("no se grabó");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_EscrituraLlanaSegura)->Unit(benchmark::kMillisecond);

// ---- reading -------------------------------------------------------------------------------------

void BM_CargarGrid(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state)
    if (!e.Lista().CargarGrid(e.Ruta().c_str())) state.SkipWithError("no se leyó");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * e.BytesFichero().size()));
}
BENCHMARK(BM_CargarGrid)->Unit(benchmark::kMillisecond);

// The plain walk of a current-form file in memory: every cell's text and every row's code seen
// once, nothing kept but a count.
class Paseo {
public:
  explicit Paseo(const std::string& b) : m_p(b.data()), m_fin(b.data() + b.size()) {}
  std::int32_t Int() {
    std::int32_t v;
    std::memcpy(&v, m_p, 4);
    m_p += 4;
    return v;
  }
  std::size_t Cadena() {
    std::size_t n = static_cast<unsigned char>(*m_p++);
    if (n == 0xFF) {
      std::uint16_t w;
      std::memcpy(&w, m_p, 2);
      m_p += 2;
      n = w;
    }
    m_p += n;
    return n;
  }
  void Saltar(std::size_t n) { m_p += n; }
  const char* Aqui() const { return m_p; }
  bool Dentro() const { return m_p <= m_fin; }

private:
  const char* m_p;
  const char* m_fin;
};

std::size_t Pasear(const std::string& bytes, bool bSoloCodigos) {
  Paseo p(bytes);
  p.Saltar(44);
  const std::int32_t columnas = p.Int();
  const std::int32_t filas = p.Int();
  std::size_t visto = p.Cadena();
  p.Saltar(4 + 120);
  for (std::int64_t i = 0; i < static_cast<std::int64_t>(filas + 1) * (columnas + 1); ++i) {
    p.Saltar(20);
    visto += p.Cadena();
  }
  p.Saltar(8 + 20);
  p.Saltar(4 * static_cast<std::size_t>(p.Int()));  // macros: none here
  p.Saltar(4 * static_cast<std::size_t>(p.Int()));
  p.Saltar(4 + 4 * static_cast<std::size_t>(columnas));
  for (std::int32_t r = -1; r < filas; ++r) {
    if (p.Int() == 1) {
      visto += std::strlen(p.Aqui() + 4) > 0 ? 1 : 0;
      p.Saltar(80);
    }
    if (!bSoloCodigos) visto += std::strlen(p.Aqui());
    p.Saltar(104);
  }
  return p.Dentro() ? visto : 0;
}

void BM_LecturaLlana(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    const std::string bytes = Escena::Leer(e.Ruta());
    benchmark::DoNotOptimize(Pasear(bytes, false));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * e.BytesFichero().size()));
}
BENCHMARK(BM_LecturaLlana)->Unit(benchmark::kMillisecond);

void BM_CargarTablaSimbolos(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    CStringArray codigos;
    CString consulta;
    if (!CListaTick::CargarTablaSimbolos(e.Ruta().c_str(), codigos, consulta) || codigos.GetSize() != kFilas)
      state.SkipWithError("no se leyó");
    benchmark::DoNotOptimize(codigos.GetData());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * e.BytesFichero().size()));
}
BENCHMARK(BM_CargarTablaSimbolos)->Unit(benchmark::kMicrosecond);

void BM_SimbolosLlano(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) {
    const std::string bytes = Escena::Leer(e.Ruta());
    benchmark::DoNotOptimize(Pasear(bytes, true));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * e.BytesFichero().size()));
}
BENCHMARK(BM_SimbolosLlano)->Unit(benchmark::kMicrosecond);

}  // namespace
