// The true-range volatilities over 1,000,000 bars: the average true range, the volatility index and
// their forms in per cent of their range, each as a full calculation and as the real-time update of
// the newest bar, beside a plain loop of the same formula over the price arrays. Reported as bars
// per second.
#include "indicators1/oscatr.h"
#include "indicators4/oscivp.h"
#include "precios_bench.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;

struct Campos {
  const double *h, *l, *c;
  Campos() {
    CFuenteMemoria& p = bench::Precios();
    h = p.GetCampo(CAMPO_MAXIMO), l = p.GetCampo(CAMPO_MINIMO), c = p.GetCampo(CAMPO_CIERRE);
  }
  double tr(int i) const { return std::max({h[i] - l[i], std::fabs(c[i - 1] - h[i]), std::fabs(c[i - 1] - l[i])}); }
};

void Rango(std::vector<double>& out, int desde) {
  double hi = -1e308, lo = 1e308;
  for (int i = desde; i < kBarras; ++i) hi = std::max(hi, out[i]), lo = std::min(lo, out[i]);
  for (int i = desde; i < kBarras; ++i) out[i] = hi != lo ? (out[i] - lo) * 100 / (hi - lo) : 0;
}

// kind: 0 average true range, 1 its percent form.
void PlanoATR(benchmark::State& state) {
  const Campos p;
  const int n = 14;
  std::vector<double> tr(kBarras), out(kBarras);
  for (auto _ : state) {
    for (int i = 1; i < kBarras; ++i) tr[i] = p.tr(i);
    double s = 0;
    for (int i = 1; i < n; ++i) s += tr[i];
    out[n - 1] = s / (n - 1);
    for (int i = n; i < kBarras; ++i) {
      double w = 0;
      for (int j = i - n + 1; j <= i; ++j) w += tr[j];
      out[i] = w / n;
    }
    if (state.range(0) == 1) Rango(out, n - 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// kind: 0 volatility index, 1 its percent form.
void PlanoIVP(benchmark::State& state) {
  const Campos p;
  const int n = 14;
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += p.tr(i);
    out[n] = s / n;
    for (int i = n + 1; i < kBarras; ++i) out[i] = ((n - 1) * out[i - 1] + p.tr(i)) / n;
    if (state.range(0) == 1) Rango(out, n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(bench::Completo<COscATR>)->Name("ATR/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoATR)->Arg(0)->Name("ATR/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscATR>)->Name("ATR/tiempo_real");
BENCHMARK(bench::Completo<COscTRP>)->Name("TRP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoATR)->Arg(1)->Name("TRP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscTRP>)->Name("TRP/tiempo_real");
BENCHMARK(bench::Completo<COscIVP>)->Name("IVP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(0)->Name("IVP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscIVP>)->Name("IVP/tiempo_real");
BENCHMARK(bench::Completo<COscVPP>)->Name("VPP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(1)->Name("VPP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscVPP>)->Name("VPP/tiempo_real");
