// The averages and average oscillators of indicators4 over 1,000,000 bars: for each class a full
// calculation and the real-time update of the newest bar (rewritten, then calculated alone), and
// beside them a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators4/oscmad.h"
#include "indicators4/oscmediaosc.h"
#include "indicators4/oscvhf.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Fijo;
constexpr bench::Toque kToque{0.01, false};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

// The filter of window n over c into out (bars n..).
void VhfPlano(const double* c, int n, double* out) {
  for (int i = n; i < kBarras; ++i) {
    double hi = c[i], lo = c[i], s = 0.0;
    for (int j = i - n + 1; j <= i; ++j) {
      hi = std::max(hi, c[j]);
      lo = std::min(lo, c[j]);
      s += std::fabs(c[j] - c[j - 1]);
    }
    out[i] = (hi - lo == 0.0 || s == 0.0) ? out[i - 1] : (hi - lo) / s;
  }
}

void PlanoVHF(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras, 0.0);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    VhfPlano(c, n, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The best O(n) loop: the extremes from blocks of n bars and the changes' running sum.
void OnVHF(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras, 0.0), ca, cb;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    double s = 0.0;
    for (int j = 1; j < n; ++j) s += std::fabs(c[j] - c[j - 1]);
    bench::ExtremosPorBloques(c, c, n, ca, cb, [&](int i, double hi, double lo) {
      if (i < n) return;
      s += std::fabs(c[i] - c[i - 1]);
      if (i > n) s -= std::fabs(c[i - n] - c[i - n - 1]);
      out[i] = (hi - lo == 0.0 || s == 0.0) ? out[i - 1] : (hi - lo) / s;
    });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void CompletoVHF(benchmark::State& s) { bench::CompletoPeriodo<COscVHF, bench::PeriodoPrimero<COscVHF>>(s); }

void PlanoMAD(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> v(kBarras, 0.0), out(kBarras, 0.0);
  for (auto _ : state) {
    VhfPlano(c, 28, v.data());
    double s = 0.0;
    for (int b = 27; b < 39; ++b) s += c[b];
    out[39] = s / 12.0;
    for (int i = 40; i < kBarras; ++i) {
      const double rk = v[i] / v[i - 12] * 0.078;
      out[i] = rk * c[i] + (1.0 - rk) * out[i - 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The flat oscillator: the mean of the m = n - n/2 bars that end n/2 bars back, weighted m - 1,
// with the price of the bar; then the distance in per cent.
void PlanoM4A(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  const int n = 6, h = n / 2, m = n - h;
  std::vector<double> out(kBarras, 0.0);
  for (auto _ : state) {
    double s = 0.0;
    for (int b = 0; b < m - 1; ++b) s += c[b];
    for (int i = n - 1; i < kBarras; ++i) {
      s += c[i - h];
      const double a = ((m - 1) * (s / m) + c[i]) / m;
      out[i] = (c[i] - a) * 100.0 / a;
      s -= c[i - n + 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

ORV_BENCH_PERIODOS("VHF", CompletoVHF, OnVHF, PlanoVHF)
BENCHMARK(TiempoReal<COscVHF>)->Name("VHF/tiempo_real");
BENCHMARK(Completo<COscMAD>)->Name("MAD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoMAD)->Name("MAD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscMAD>)->Name("MAD/tiempo_real");
BENCHMARK(Completo<COscM4A>)->Name("M4A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoM4A)->Name("M4A/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM4A>)->Name("M4A/tiempo_real");
BENCHMARK(Completo<COscM6A>)->Name("M6A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM6A>)->Name("M6A/tiempo_real");
BENCHMARK(Completo<COscM8A>)->Name("M8A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM8A>)->Name("M8A/tiempo_real");
BENCHMARK(Completo<COscM9A>)->Name("M9A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM9A>)->Name("M9A/tiempo_real");
