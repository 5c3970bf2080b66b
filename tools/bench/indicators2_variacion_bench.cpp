// The rate-of-change oscillators of indicators2 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators2/oscmto.h"
#include "indicators2/oscrcp.h"
#include "indicators2/osctrx.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Azar100;
constexpr bench::Toque kToque{0.001, true};

// Completo, TiempoReal and the plain loops share kVolumen, so all request the same price series;
// changing it in only one could make them measure different input.
CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

const double* Campo(int c) { return Precios().GetCampo(c); }

// Plain loops of the same formulas, default parameters.
void PlanoRCP(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  // Allocated before the timed loop; bars 0 to 19 have no close twenty bars back and keep their
  // initial zero.
  std::vector<double> out(kBarras);
  const int n = 20;
  for (auto _ : state) {
    for (int i = n; i < kBarras; ++i) out[i] = (c[i] - c[i - n]) / c[i - n] * 100.0;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoMTO(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> m(kBarras), l0(kBarras), l1(kBarras);
  const int n = 12, m1 = 5, m2 = 5;
  for (auto _ : state) {
    for (int i = n; i < kBarras; ++i) m[i] = c[i] - c[i - n];
    // Momentum begins at bar 12, so the first full five-value window is bars 12 to 16. The sum is
    // rebuilt on each bar, which avoids carrying rounding error.
    for (int i = n + m1 - 1; i < kBarras; ++i) {
      double s = 0;
      for (int j = i - m1 + 1; j <= i; ++j) s += m[j];
      l0[i] = s / m1;
    }
    // The second average needs five values of l0, bars 16 to 20, hence the start at 20.
    for (int i = n + m1 + m2 - 2; i < kBarras; ++i) {
      double s = 0;
      for (int j = i - m2 + 1; j <= i; ++j) s += l0[j];
      l1[i] = s / m2;
    }
    benchmark::DoNotOptimize(l1.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoTRX(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 10;
  const double k = 2.0 / (n + 1);
  for (auto _ : state) {
    double e1 = 0, e2 = 0, e3 = 0;
    for (int i = 0; i < n; ++i) e1 += c[i] / n;
    double s2 = e1, s3 = 0;
    // s2 already holds e1 of bar 9; bars 10 to 18 add nine more, so e2 starts as the mean of ten
    // values.
    for (int i = n; i < 2 * n - 1; ++i) s2 += (e1 = e1 + k * (c[i] - e1));
    e2 = s2 / n;
    s3 = e2;
    // Same seeding one level up: s3 gathers e2 from bars 18 to 27 and e3 starts at bar 27.
    for (int i = 2 * n - 1; i < 3 * n - 2; ++i) {
      e1 = e1 + k * (c[i] - e1);
      s3 += (e2 = e2 + k * (e1 - e2));
    }
    e3 = s3 / n;
    for (int i = 3 * n - 2; i < kBarras; ++i) {
      // Order matters: each average takes the value just computed for this bar by the one before
      // it. The first output, at bar 28, compares e3 with its seed.
      e1 = e1 + k * (c[i] - e1);
      e2 = e2 + k * (e1 - e2);
      const double antes = e3;
      e3 = e3 + k * (e2 - e3);
      out[i] = (e3 - antes) * 100.0 / antes;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

// The name must be a string literal, because it is joined to the suffixes by literal
// concatenation. The last line carries its own semicolon, so uses need none.
#define ORV_BENCH_CLASE(T, nombre, plano)                                                    \
  BENCHMARK(Completo<T>)->Name(nombre "/completo")->Unit(benchmark::kMillisecond);           \
  BENCHMARK(plano)->Name(nombre "/bucle_plano")->Unit(benchmark::kMillisecond);              \
  BENCHMARK(TiempoReal<T>)->Name(nombre "/tiempo_real");

ORV_BENCH_CLASE(COscRCP, "PriceROC", PlanoRCP)
ORV_BENCH_CLASE(COscMTO, "MomentumSlow", PlanoMTO)
ORV_BENCH_CLASE(COscTRX, "Trix", PlanoTRX)
