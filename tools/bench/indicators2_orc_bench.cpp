// The rainbow oscillator over 1,000,000 bars (ten lines, a window of 11): a full calculation, the
// real-time update of the newest bar, and beside it a plain loop of the same formula (rainbow,
// extremes, window range) over the close array. Reported as bars per second.
#include "indicators2/oscorc.h"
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
  std::vector<double> ancho(kBarras), osc(kBarras);
  double prev[10], cur[10];
  for (auto _ : state) {
    std::fill(prev, prev + 10, c[0]);
    for (int b = 1; b < kBarras; ++b) {
      cur[0] = (c[b] + c[b - 1]) * 0.5;
      for (int i = 1; i < 10; ++i) cur[i] = (cur[i - 1] + prev[i - 1]) * 0.5;
      if (b >= 10) {
        double hi = c[b], lo = c[b], s = 0.0;
        for (int i = 0; i < 10; ++i) hi = std::max(hi, cur[i]), lo = std::min(lo, cur[i]), s += cur[i];
        double hh = c[b], ll = c[b];
        for (int j = b - 10; j < b; ++j) hh = std::max(hh, c[j]), ll = std::min(ll, c[j]);
        ancho[b] = (hi - lo) / (hh - ll) * 100.0;
        osc[b] = (c[b] - s / 10.0) / (hh - ll) * 100.0;
      }
      std::copy(cur, cur + 10, prev);
    }
    benchmark::DoNotOptimize(osc.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscORC>)->Name("ORC/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Name("ORC/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscORC>)->Name("ORC/tiempo_real");
