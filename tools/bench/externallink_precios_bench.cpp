// Loading price series: a minute file of 1,000,000 bars read into bars, compressed to 5-minute
// and to daily bars, and loaded whole by the intraday server; beside the plain cost of reading the
// file's bytes and finding its lines (the physical limit). Then a batch of live ticks taken by the
// loaded intraday server.
#include "base/cstring.h"
#include "base/fields.h"
#include "externallink/compresion.h"
#include "externallink/lectorprecios.h"
#include "externallink/svrdatos.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

constexpr int kBarras = 1000000;

// The data folder with "01/0001/010001SAN.min": sessions of 09:00 to 17:29 (510 bars) on
// consecutive days, a random walk; written once per run.
const std::string& Carpeta() {
  static const std::string carpeta = [] {
    const std::string c = (std::filesystem::temp_directory_path() / "orv-bench-precios/").string();
    std::filesystem::create_directories(c + "01/0001");
    std::ofstream f(c + "01/0001/010001SAN.min", std::ios::binary | std::ios::trunc);
    f << "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
    std::uint32_t x = 2463534242u;
    double precio = 100.0;
    long fecha = 20000103;
    int minuto = 0;
    for (int i = 0; i < kBarras; ++i) {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      const double apertura = precio;
      precio += ((x & 0xFFFF) / 65536.0 - 0.5) * 0.2;
      const int hhmm = (9 + minuto / 60) * 100 + minuto % 60;
      f << orv::FormatText("%ld,%04d,%.2f,%.2f,%.2f,%.2f,%u,0\n", fecha, hhmm, apertura,
                           std::max(apertura, precio) + 0.05, std::min(apertura, precio) - 0.05, precio,
                           100 + (x >> 20));
      if (++minuto == 510) {
        minuto = 0;
        fecha = CFuenteMemoria::SumarDias(fecha, 1);
      }
    }
    return c;
  }();
  return carpeta;
}

std::string Fichero() { return Carpeta() + "01/0001/010001SAN.min"; }

const std::vector<tagBARRA>& Barras() {
  static const std::vector<tagBARRA> barras = [] {
    std::vector<tagBARRA> b;
    tagLECTURA_PRECIOS l;
    LeerFicheroPrecios(Fichero(), b, l);
    return b;
  }();
  return barras;
}

// Reading the bytes in the reader's block size and finding every line end.
void BM_LecturaPlana(benchmark::State& state) {
  const std::string ruta = Fichero();
  std::unique_ptr<char[]> bloque(new char[1 << 20]);
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::FILE* f = std::fopen(ruta.c_str(), "rb");
    std::size_t lineas = 0, n;
    while ((n = std::fread(bloque.get(), 1, 1 << 20, f)) > 0) {
      bytes += n;
      for (const char* p = bloque.get(); (p = static_cast<const char*>(std::memchr(p, '\n', bloque.get() + n - p))); ++p)
        ++lineas;
    }
    std::fclose(f);
    benchmark::DoNotOptimize(lineas);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_LecturaPlana)->Unit(benchmark::kMillisecond);

// The processor time of every thread of the process so far, in milliseconds.
double TiempoProceso() {
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  const auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
  return ms(uso.ru_utime) + ms(uso.ru_stime);
}

// Reading the file into bars, the vector of bars kept between reads (as a chart reloading its
// series keeps it): the cost of reading and parsing. cpu_ms is the processor time of a read summed
// over the reading threads: on a machine busy with other programs the threads wait for a core, and
// the wall time tends to that sum.
void BM_LeerFicheroPrecios(benchmark::State& state) {
  const std::string ruta = Fichero();
  std::vector<tagBARRA> barras;
  tagLECTURA_PRECIOS l;
  LeerFicheroPrecios(ruta, barras, l);
  const double antes = TiempoProceso();
  for (auto _ : state) {
    LeerFicheroPrecios(ruta, barras, l);
    benchmark::DoNotOptimize(barras.data());
  }
  state.counters["cpu_ms"] = (TiempoProceso() - antes) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(BM_LeerFicheroPrecios)->Unit(benchmark::kMillisecond);

// The same into a new vector each time: besides reading, the first touch of the 64 MB the bars
// take, which the operating system hands out page by page.
void BM_LeerFicheroPreciosMemoriaNueva(benchmark::State& state) {
  const std::string ruta = Fichero();
  for (auto _ : state) {
    std::vector<tagBARRA> barras;
    tagLECTURA_PRECIOS l;
    LeerFicheroPrecios(ruta, barras, l);
    benchmark::DoNotOptimize(barras.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(BM_LeerFicheroPreciosMemoriaNueva)->Unit(benchmark::kMillisecond);

// The first touch of 64 MB of new memory alone, a page at a time: what the new vector adds.
void BM_MemoriaNueva(benchmark::State& state) {
  constexpr std::size_t kBytes = kBarras * sizeof(tagBARRA);
  for (auto _ : state) {
    std::unique_ptr<char[]> p(new char[kBytes]);
    for (std::size_t i = 0; i < kBytes; i += 4096) p[i] = 1;
    benchmark::DoNotOptimize(p.get());
  }
}
BENCHMARK(BM_MemoriaNueva)->Unit(benchmark::kMillisecond);

// In place, as the server compresses; the copy of the read bars it works on is not timed.
void BM_Compactar(benchmark::State& state, TIPO_COMPRESION tipo, int n) {
  const std::vector<tagBARRA>& barras = Barras();
  std::vector<tagBARRA> copia;
  for (auto _ : state) {
    state.PauseTiming();
    copia = barras;
    state.ResumeTiming();
    CompactarBarras(copia, TRUE, tipo, n);
    benchmark::DoNotOptimize(copia.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(barras.size()));
  state.counters["barras"] = static_cast<double>(copia.size());
}
BENCHMARK_CAPTURE(BM_Compactar, cinco_minutos, COMPRESION_MINUTOS, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Compactar, dias, COMPRESION_DIAS, 1)->Unit(benchmark::kMillisecond);

// The whole load of the intraday server: read, compress and store the series.
void BM_CargarServidor(benchmark::State& state, TIPO_COMPRESION tipo, int n) {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, "010001SAN");
  orv::SetTextField(s.Mercado, "0001");
  CSvrDatosINT servidor(s, n);
  servidor.SetTipoCompresion(tipo);
  const CString carpeta = Carpeta().c_str();
  for (auto _ : state) {
    servidor.Cargar(carpeta);
    benchmark::DoNotOptimize(servidor.GetTotalDatos(0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
  state.counters["barras"] = servidor.GetTotalDatos(0);
}
BENCHMARK_CAPTURE(BM_CargarServidor, cinco_minutos, COMPRESION_MINUTOS, 5)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CargarServidor, dias, COMPRESION_DIAS, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_CargarServidor, minutos, COMPRESION_MINUTOS, 1)->Unit(benchmark::kMillisecond);

// A batch of 500 ticks, 10 fields of 50 symbols, on the loaded 5-minute series of one of them:
// its trade updates the last bar; the other 490 ticks are passed over.
void BM_TicksServidor(benchmark::State& state) {
  tagSIMBOLO s{};
  orv::SetTextField(s.Codigo, "010001SAN");
  orv::SetTextField(s.Mercado, "0001");
  CSvrDatosINT servidor(s, 5);
  servidor.SetTipoCompresion(COMPRESION_MINUTOS);
  servidor.Cargar(Carpeta().c_str());
  const long ultima = servidor.GetBarra(servidor.GetNumBarras() - 1).Fecha;
  const long hoy = CFuenteMemoria::SumarDias(ultima, 1);
  servidor.SetReloj([hoy] {
    return COleDateTime(static_cast<int>(hoy / 10000), static_cast<int>(hoy / 100 % 100), static_cast<int>(hoy % 100),
                        10, 0, 0);
  });
  CArrayTick lote;
  for (int i = 0; i < 50; ++i) {
    const CString codigo = i == 25 ? CString("010001SAN") : CString(orv::FormatText("0100%02dXYZ", i).c_str());
    for (int campo : {1, 3, 4, 5, 6, 7, 9, 14, 16, 18}) {
      tagTICK t;
      t.Simbolo = codigo;
      t.Campo = campo;
      t.Texto = campo == 5 ? "10:00:01" : "101.25";
      lote.Add(t);
    }
  }
  for (auto _ : state) {
    servidor.OnTicks(lote);
    benchmark::DoNotOptimize(servidor.GetTotalDatos(0));
  }
  state.SetItemsProcessed(state.iterations() * lote.GetSize());
}
BENCHMARK(BM_TicksServidor)->Unit(benchmark::kMicrosecond);

}  // namespace
