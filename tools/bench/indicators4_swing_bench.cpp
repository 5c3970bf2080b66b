// The swing index and its running sum over 1,000,000 bars: a full calculation, the real-time
// update of the newest bar (rewritten, then calculated alone), and beside them a plain loop of the
// same formula over the price arrays. Reported as bars per second.
#include "indicators4/oscidf.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
using bench::Precios;

constexpr bench::Toque kToque{0.001, false};
constexpr int kDesde = 1;  // the first bar the classes calculate

void CompletoIDF(benchmark::State& s) { bench::Completo<COscIDF, bench::Volumen::Fijo, kDesde>(s); }
void TiempoRealIDF(benchmark::State& s) {
  bench::TiempoReal<COscIDF, bench::Volumen::Fijo, kToque, kDesde>(s);
}
void CompletoASI(benchmark::State& s) { bench::Completo<COscASI, bench::Volumen::Fijo, kDesde>(s); }
void TiempoRealASI(benchmark::State& s) {
  bench::TiempoReal<COscASI, bench::Volumen::Fijo, kToque, kDesde>(s);
}

// The swing index formula over the price arrays, and its running sum.
void PlanoIDF(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* o = p.GetCampo(CAMPO_APERTURA);
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  const double* c = p.GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras), acum(kBarras);
  for (auto _ : state) {
    double suma = 0.0;
    for (int i = 1; i < kBarras; ++i) {
      const double n = (c[i] - c[i - 1]) + 0.5 * (c[i] - o[i]) + 0.25 * (c[i - 1] - o[i - 1]);
      const double a = std::fabs(h[i] - c[i - 1]), b = std::fabs(l[i] - c[i - 1]), r = h[i] - l[i];
      const double d = std::fabs(c[i - 1] - o[i - 1]);
      const double R = (a >= b && a >= r)   ? a - 0.5 * b + 0.25 * d
                       : (b >= a && b >= r) ? b - 0.5 * a + 0.25 * d
                                            : r + 0.25 * d;
      const double k = a > b ? a : b;
      out[i] = R != 0.0 ? 50.0 * n / R * k / (c[i] * 0.15) : out[i - 1];
      acum[i] = suma += out[i];
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(acum.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(CompletoIDF)->Name("SwingIndex/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(CompletoASI)->Name("SwingIndexAcum/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIDF)->Name("SwingIndex+Acum/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoRealIDF)->Name("SwingIndex/tiempo_real");
BENCHMARK(TiempoRealASI)->Name("SwingIndexAcum/tiempo_real");
