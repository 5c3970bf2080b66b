// The Bollinger band family over 1,000,000 bars: for each class a full calculation, the real-time
// update of the newest bar (rewritten, then calculated alone), and beside them a plain loop of the
// same formula over the close array. Reported as bars per second.
#include "indicators2/oscbpe.h"
#include "indicators3/oscbbl.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
using bench::Completo;
using bench::Precios;
using bench::TiempoReal;

// The bands by the plain formula: simple average of n closes, deviation of the n closes and the
// average, k deviations either side.
void Bandas(const double* c, int n, double k, std::vector<double>& a, std::vector<double>& u, std::vector<double>& d) {
  for (int i = n - 1; i < kBarras; ++i) {
    double s = 0.0;
    for (int j = i - n + 1; j <= i; ++j) s += c[j];
    const double m = s / n;
    double q = 0.0;
    for (int j = i - n + 1; j <= i; ++j) q += (c[j] - m) * (c[j] - m);
    const double sd = std::sqrt(q / (n + 1));  // the average's own deviation from the mean is 0
    a[i] = m, u[i] = m + k * sd, d[i] = m - k * sd;
  }
}

// kind: 0 bands, 1 place within the bands, 2 width, 3 width in % of range, 4 % of extremes, 5
// the smoothed place.
void Plano(benchmark::State& state) {
  const int tipo = static_cast<int>(state.range(0));
  const int n = tipo == 4 ? 10 : 20;
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> a(kBarras), u(kBarras), d(kBarras), out(kBarras);
  for (auto _ : state) {
    Bandas(c, n, 2.0, a, u, d);
    if (tipo == 1 || tipo == 4 || tipo == 5)
      for (int i = n - 1; i < kBarras; ++i)
        out[i] = u[i] != d[i] ? (c[i] - (u[i] + d[i]) / 2) * 100 / (u[i] - d[i]) : out[i - 1];
    if (tipo == 2 || tipo == 3)
      for (int i = n - 1; i < kBarras; ++i) out[i] = u[i] - d[i];
    if (tipo == 3 || tipo == 4) {
      double hi = -1e308, lo = 1e308;
      for (int i = n - 1; i < kBarras; ++i) hi = std::max(hi, out[i]), lo = std::min(lo, out[i]);
      for (int i = n - 1; i < kBarras; ++i)
        out[i] = tipo == 3 ? (out[i] - lo) * 100 / (hi - lo) : (out[i] >= 0 ? out[i] * 100 / hi : out[i] * 100 / -lo);
    }
    if (tipo == 5) {
      double prev = 0.0;
      for (int i = 19; i <= 27; ++i) prev += out[i] / 9;
      for (int i = 28; i < kBarras; ++i) out[i] = prev = out[i] * (2.0 / 21) + (1 - 2.0 / 21) * prev;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The bands at period n = state.range(0), width 2, simple average.
template <class T>
void PeriodoBandas(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(2.0), st_variable(0), st_variable(0), st_variable(0.0), st_variable(0)};
  obj.ModificarParametros(v);
}
void CompletoBBL(benchmark::State& s) {
  bench::CompletoPeriodo<COscBBL, PeriodoBandas<COscBBL>>(s);
  bench::Referencia(s, {{20, 6.5}});
}

// The formula as written at period n: each window's mean and deviation summed afresh.
void FormulaBBL(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> a(kBarras), u(kBarras), d(kBarras);
  for (auto _ : state) {
    Bandas(c, n, 2.0, a, u, d);
    benchmark::DoNotOptimize(u.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The best O(n) loop: running sums of the closes and their squares (the deviation of the n closes
// and their mean, whose own deviation from the mean is 0, over n + 1 numbers).
void OnBBL(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> a(kBarras), u(kBarras), d(kBarras);
  for (auto _ : state) {
    double s = 0, q = 0;
    for (int i = 0; i < kBarras; ++i) {
      s += c[i], q += c[i] * c[i];
      if (i >= n) s -= c[i - n], q -= c[i - n] * c[i - n];
      if (i >= n - 1) {
        const double m = s / n, v = (q - s * m) / (n + 1);
        const double sd = std::sqrt(v > 0 ? v : 0);
        a[i] = m, u[i] = m + 2.0 * sd, d[i] = m - 2.0 * sd;
      }
    }
    benchmark::DoNotOptimize(u.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

ORV_BENCH_PERIODOS("BBL", CompletoBBL, OnBBL, FormulaBBL)
BENCHMARK(CompletoBBL)->Name("BBL/completo")->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OnBBL)->Name("BBL/bucle_On")->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(0)->Name("BBL/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBBL>)->Name("BBL/tiempo_real");
BENCHMARK(Completo<COscBBN>)->Name("BBN/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(1)->Name("BBN/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBBN>)->Name("BBN/tiempo_real");
BENCHMARK(Completo<COscBBD>)->Name("BBD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(2)->Name("BBD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBBD>)->Name("BBD/tiempo_real");
BENCHMARK(Completo<COscBBP>)->Name("BBP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(3)->Name("BBP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBBP>)->Name("BBP/tiempo_real");
BENCHMARK(Completo<COsc6H16>)->Name("6H16/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(4)->Name("6H16/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COsc6H16>)->Name("6H16/tiempo_real");
BENCHMARK(Completo<COscBPE>)->Name("BPE/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(5)->Name("BPE/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBPE>)->Name("BPE/tiempo_real");
