// The rainbow chart over 1,000,000 bars (ten lines): a full calculation, the real-time update of the
// newest bar, and beside it a plain loop of the same chained averages over the close array.
// Reported as bars per second.
#include "indicators3/oscrch.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Entero500;
constexpr bench::Toque kToque{0.001, false};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

void Plano(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<std::vector<double>> l(10, std::vector<double>(kBarras));
  for (auto _ : state) {
    for (auto& v : l) v[0] = c[0];
    for (int b = 1; b < kBarras; ++b) {
      l[0][b] = (c[b] + c[b - 1]) * 0.5;
      for (int i = 1; i < 10; ++i) l[i][b] = (l[i - 1][b] + l[i - 1][b - 1]) * 0.5;
    }
    benchmark::DoNotOptimize(l[9].data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscRCH>)->Name("RCH/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Name("RCH/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscRCH>)->Name("RCH/tiempo_real");
