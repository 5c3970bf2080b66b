// The systems engine over 1,000,000 daily bars: a full calculation of the crossover system (its
// averages, its orders swept bar by bar, the trades, the gain lines and the statistics), beside a
// plain loop that computes the same two averages and finds the same crossings (the physical limit
// of the system's own decisions). Reported as bars per second.
#include "cruce/sistemacruce.h"
#include "statistics/estadistica.h"
#include "yrbcore/fuentememoria.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int kBarras = 1000000;
constexpr int kRapida = 10, kLenta = 30;

const CFuenteMemoria& Precios() {
  static const std::unique_ptr<CFuenteMemoria> precios = bench::PaseoDiario(kBarras, 19000101);
  return *precios;
}

void BM_CalculoCruce(benchmark::State& state) {
  CFuenteMemoria& precios = const_cast<CFuenteMemoria&>(Precios());
  CSistemaCruce sistema(&precios, 0, new CEstadistica(nullptr, 0), kRapida, kLenta);
  for (auto _ : state) {
    sistema.Calcular(0, kBarras - 1, YRB_MODO_TOTAL);
    benchmark::DoNotOptimize(sistema.GetTotalDatos(1));
  }
  state.counters["negocios"] = sistema.GetTotalDatos(1);
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(BM_CalculoCruce)->Unit(benchmark::kMillisecond);

// The two averages and their crossings, nothing else.
void BM_BucleMedias(benchmark::State& state) {
  CFuenteMemoria& precios = const_cast<CFuenteMemoria&>(Precios());
  std::vector<double> cierres(kBarras);
  for (int b = 0; b < kBarras; ++b) cierres[b] = precios.GetDatos(b, CAMPO_CIERRE, 0).d;
  for (auto _ : state) {
    double sumaR = 0, sumaL = 0, rAnt = 0, lAnt = 0;
    long cruces = 0;
    for (int b = 0; b < kBarras; ++b) {
      sumaR += cierres[b];
      sumaL += cierres[b];
      if (b >= kRapida) sumaR -= cierres[b - kRapida];
      if (b >= kLenta) sumaL -= cierres[b - kLenta];
      const double r = sumaR / kRapida, l = sumaL / kLenta;
      if (b >= kLenta && ((rAnt <= lAnt && r > l) || (rAnt >= lAnt && r < l))) ++cruces;
      rAnt = r;
      lAnt = l;
    }
    benchmark::DoNotOptimize(cruces);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}
BENCHMARK(BM_BucleMedias)->Unit(benchmark::kMillisecond);

}  // namespace
