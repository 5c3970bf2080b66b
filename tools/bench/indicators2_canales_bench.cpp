// The channel and range oscillators over 1,000,000 bars: CCI (indicators2), REI (indicators3) and
// the DeMarker oscillator (indicators4), each with a full calculation, the real-time update of the
// newest bar (rewritten, then calculated alone) and beside it a plain loop of the same formula over
// the price arrays. Reported as bars per second.
#include "indicators2/osccci.h"
#include "indicators3/oscrei.h"
#include "indicators4/oscdmk.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Entero500;
constexpr bench::Toque kToque{0.01, true};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
// Passes on the same volume setting that Precios() uses, leaving T as the only argument to give at
// registration.
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

// The order close, high, low matters: Arrays() fills the members by position and the loops unpack
// them by position, so swapping two would still compile and mix up the prices.
struct tagARRAYS {
  const double *c, *h, *l;
};
tagARRAYS Arrays() {
  CFuenteMemoria& p = Precios();
  return {p.GetCampo(CAMPO_CIERRE), p.GetCampo(CAMPO_MAXIMO), p.GetCampo(CAMPO_MINIMO)};
}

// CCI (10, 10, 0.015): typical price, running average, running sum of the deviations.
void PlanoCCI(benchmark::State& state) {
  const auto [c, h, l] = Arrays();
  const int n = 10, m = 10;
  // Allocated once outside the timed loop, so the timings cover the arithmetic alone.
  std::vector<double> tp(kBarras), ad(kBarras), out(kBarras);
  for (auto _ : state) {
    for (int i = 0; i < kBarras; ++i) tp[i] = (c[i] + h[i] + l[i]) / 3.0;
    double s = 0.0;
    for (int i = 0; i < n; ++i) s += tp[i];
    for (int i = n; i < kBarras; ++i) {
      s += tp[i] - tp[i - n];
      ad[i] = std::fabs(s / n - tp[i - n]);
    }
    double x = 0.0;
    // Deviations exist from bar n = 10, and the first output is at bar n + m - 1 = 19. This sums
    // bars 10 to 18, and the main loop adds the tenth.
    for (int i = n; i < n + m - 1; ++i) x += ad[i];
    s = 0.0;
    // Summed afresh because the loop above left s at the end of the series. It already includes
    // bar 19, so s only starts sliding at bar 20.
    for (int i = m; i < n + m; ++i) s += tp[i];
    for (int i = n + m - 1; i < kBarras; ++i) {
      x += ad[i];
      if (i >= n + m) {
        x -= ad[i - m];
        s += tp[i] - tp[i - n];
      }
      const double d = tp[i] - s / n;
      out[i] = x != 0.0 ? d / (x * 0.015) : 0.0;
    }
    // Nothing else reads the results, so without this the compiler could drop the loops being
    // timed.
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// REI (2, 5, 5): conditions and running sums.
void PlanoREI(benchmark::State& state) {
  const auto [C, H, L] = Arrays();
  const int a = 2, k = 5, c = 5;
  std::vector<double> N(kBarras), R(kBarras), out(kBarras);
  for (auto _ : state) {
    // The furthest look back is i - k - 3, which makes bar 8 the first that stays inside the
    // arrays.
    for (int i = k + 3; i < kBarras; ++i) {
      const double d1 = H[i] - H[i - a], d2 = L[i] - L[i - a];
      // True when the bar's range reaches that of the bars k and k + 1 before: bar 8 is held
      // against bars 3 and 2.
      const bool x = (H[i] >= L[i - k] || H[i] >= L[i - k - 1]) && (L[i] <= H[i - k] || L[i] <= H[i - k - 1]);
      // The same kind of test for the bar a before, against two older closes: for bar 8, the range
      // of bar 6 against closes 1 and 0.
      const bool y = (H[i - a] >= C[i - k - 2] || H[i - a] >= C[i - k - 3]) &&
                     (L[i - a] <= C[i - k - 2] || L[i - a] <= C[i - k - 3]);
      N[i] = (x || y) ? d1 + d2 : 0.0;
      R[i] = std::fabs(d1) + std::fabs(d2);
    }
    double sn = 0.0, sr = 0.0;
    for (int i = k + 4; i < k + c + 3; ++i) sn += N[i], sr += R[i];
    for (int i = k + c + 3; i < kBarras; ++i) {
      sn += N[i] - N[i - c];
      sr += R[i] - R[i - c];
      // With high and low both unchanged from a bars before, the previous output is carried
      // forward.
      out[i] = R[i] == 0.0 ? out[i - 1] : sn / sr * 100.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// DeMarker (13): rises and falls, running sums.
void PlanoDMK(benchmark::State& state) {
  const auto [c, H, L] = Arrays();
  (void)c;
  const int n = 13;
  std::vector<double> up(kBarras), dn(kBarras), out(kBarras);
  for (auto _ : state) {
    for (int i = 1; i < kBarras; ++i) {
      up[i] = H[i] > H[i - 1] ? H[i] - H[i - 1] : 0.0;
      dn[i] = L[i - 1] > L[i] ? L[i - 1] - L[i] : 0.0;
    }
    double u = 0.0, d = 0.0;
    // Only n - 1 = 12 moves are summed here. Bar 13 adds the last and subtracts element 0, which
    // is never written and keeps its initial zero.
    for (int i = 1; i < n; ++i) u += up[i], d += dn[i];
    for (int i = n; i < kBarras; ++i) {
      u += up[i] - up[i - n];
      d += dn[i] - dn[i - n];
      // A window with no rise in highs and no fall in lows gives 0 instead of dividing by zero.
      out[i] = u + d != 0.0 ? u / (u + d) * 100.0 : 0.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscCCI>)->Name("CCI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoCCI)->Name("CCI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscCCI>)->Name("CCI/tiempo_real");
BENCHMARK(Completo<COscREI>)->Name("REI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoREI)->Name("REI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscREI>)->Name("REI/tiempo_real");
BENCHMARK(Completo<COscDMK>)->Name("DMKOsc/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDMK)->Name("DMKOsc/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscDMK>)->Name("DMKOsc/tiempo_real");
