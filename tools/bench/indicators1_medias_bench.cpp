// The percent-of-extreme average-disagreement oscillator of indicators1 over 1,000,000 bars: a full
// calculation and the real-time update of the newest bar (rewritten, then calculated alone), and
// beside them a plain loop of the same formula over the close array. Reported as bars per second.
#include "indicators1/oscdmp.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Fijo;
constexpr bench::Toque kToque{0.01, false};

template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

// The disagreement of a 30-bar and a 5-bar simple average of the close with running sums, then its
// extremes and the scaling.
void PlanoDMP(benchmark::State& state) {
  const double* c = bench::Precios<kVolumen>().GetCampo(CAMPO_CIERRE);
  const int primera = 29;
  std::vector<double> x(kBarras, 0.0), out(kBarras, 0.0);
  for (auto _ : state) {
    bench::DesacuerdoPlano(c, x.data());
    double mx = 0.0, mn = 0.0;
    for (int i = primera; i < kBarras; ++i) mx = std::max(mx, x[i]), mn = std::min(mn, x[i]);
    for (int i = primera; i < kBarras; ++i) out[i] = x[i] < 0 ? x[i] * 100.0 / -mn : x[i] * 100.0 / mx;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscDMP>)->Name("DMP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDMP)->Name("DMP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscDMP>)->Name("DMP/tiempo_real");
