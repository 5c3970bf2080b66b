// The price oscillators of indicators4 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators4/oscdpo.h"
#include "indicators4/oscpri.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Azar100;
constexpr bench::Toque kToque{0.001, true};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

const double* Campo(int c) { return Precios().GetCampo(c); }

// Plain loops of the same formulas, default parameters.
void PlanoPRI(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int nf = 12, ns = 26;
  const double kf = 2.0 / (nf + 1), ks = 2.0 / (ns + 1);
  for (auto _ : state) {
    double a = 0, b = 0;
    for (int i = 0; i < nf; ++i) a += c[i] / nf;
    for (int i = 0; i < ns; ++i) b += c[i] / ns;
    for (int i = nf; i < ns; ++i) a = kf * c[i] + (1 - kf) * a;
    out[ns - 1] = (a - b) / a * 100.0;
    for (int i = ns; i < kBarras; ++i) {
      a = kf * c[i] + (1 - kf) * a;
      b = ks * c[i] + (1 - ks) * b;
      out[i] = (a - b) / a * 100.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The detrended price at period n = state.range(0): the close less its simple average of n
// bars, n / 2 + 1 bars back. The formula as written sums each window afresh.
void PlanoDPO(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> s(kBarras), out(kBarras);
  const int n = static_cast<int>(state.range(0)), h = n / 2;
  for (auto _ : state) {
    for (int i = n - 1; i < kBarras; ++i) {
      double suma = 0;
      for (int j = i - n + 1; j <= i; ++j) suma += c[j];
      s[i] = suma / n;
    }
    for (int i = n + h; i < kBarras; ++i) out[i] = c[i] - s[i - h - 1];
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The best O(n) loop: the average from a running sum.
void OnDPO(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> s(kBarras), out(kBarras);
  const int n = static_cast<int>(state.range(0)), h = n / 2;
  for (auto _ : state) {
    double suma = 0;
    for (int i = 0; i < kBarras; ++i) {
      suma += c[i];
      if (i >= n) suma -= c[i - n];
      if (i >= n - 1) s[i] = suma / n;
    }
    for (int i = n + h; i < kBarras; ++i) out[i] = c[i] - s[i - h - 1];
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

template <class T>
void PeriodoDPO(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(0.0)};
  obj.ModificarParametros(v);
}
void CompletoDPO(benchmark::State& s) { bench::CompletoPeriodo<COscDPO, PeriodoDPO<COscDPO>, kVolumen>(s); }

}  // namespace

#define ORV_BENCH_CLASE(T, nombre, plano)                                                    \
  BENCHMARK(Completo<T>)->Name(nombre "/completo")->Unit(benchmark::kMillisecond);           \
  BENCHMARK(plano)->Name(nombre "/bucle_plano")->Unit(benchmark::kMillisecond);              \
  BENCHMARK(TiempoReal<T>)->Name(nombre "/tiempo_real");

ORV_BENCH_CLASE(COscPRI, "PriceOsc", PlanoPRI)
ORV_BENCH_PERIODOS("DPO", CompletoDPO, OnDPO, PlanoDPO)
BENCHMARK(TiempoReal<COscDPO>)->Name("DPO/tiempo_real");
