// The regression lines and the quarter-level oscillator over 1,000,000 bars: a full calculation,
// the real-time update (the newest bar rewritten, then calculated), and beside them a plain loop of
// the same formula over the price arrays (the physical limit). Reported as bars per second.
#include "indicators4/osclin.h"
#include "indicators4/oscqlo.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench::kBarras;
using bench::Precios;

// T is calculated once before timing, and each timed pass repeats the same range over unchanged
// prices. Reading one value back through DoNotOptimize keeps the result observable.
template <class T>
void Completo(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);  // the lines grown once, as on a chart
  for (auto _ : state) {
    obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The newest bar moves and the object is calculated again: the line classes over their whole
// range (a fit has no continuation), QLO for the newest bar alone.
template <class T, bool bRango>
void TiempoReal(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  tagBARRA b = original;
  int k = 0;
  for (auto _ : state) {
    // The close cycles through seven factors: 0.97 for k = 0, 1.00 for k = 3, 1.03 for k = 6, then
    // 0.97 again. Each is applied to original, so the price does not drift however many passes
    // run.
    b.Cierre = original.Cierre * (1.0 + 0.01 * (k++ % 7 - 3));
    p.SetBarra(kBarras - 1, b);
    obj.Calcular(bRango ? 0 : kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  // The source is held by reference, so without this the altered close would stay in it after the
  // benchmark ends.
  p.SetBarra(kBarras - 1, original);
  // One item here is one update, whatever range it recalculates, while the full calculations and
  // plain loops count bars.
  state.SetItemsProcessed(state.iterations());
}

// Least squares with the bar index as x, from four sums in one pass. Closes 1, 3, 5 give sx = 3,
// sy = 9, sxx = 5, sxy = 13, hence slope (39 - 27) / (15 - 9) = 2 and intercept (9 - 6) / 3 = 1.
void PlanoLIN(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  for (auto _ : state) {
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (int i = 0; i < kBarras; ++i) {
      // The index is squared as a double because i * i in int would overflow from 46341 on.
      const double x = i;
      sx += x, sy += c[i], sxx += x * x, sxy += x * c[i];
    }
    const double n = kBarras;
    const double b = (n * sxy - sy * sx) / (n * sxx - sx * sx);
    // The intercept uses the slope, and so all four sums; keeping this one value alive keeps the
    // whole loop.
    benchmark::DoNotOptimize((sy - sx * b) / n);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoTR2(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  const double* c = p.GetCampo(CAMPO_CIERRE);
  for (auto _ : state) {
    double H = h[0], L = l[0];
    for (int i = 1; i < kBarras; ++i) H = std::max(H, h[i]), L = std::min(L, l[i]);
    benchmark::DoNotOptimize((H + L + c[0]) / 3.0);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoQLO(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  const double* c = p.GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 20;
  for (auto _ : state) {
    const int bloques = (kBarras + n - 1) / n;
    for (int t = 0; t < bloques; ++t) {
      // Windows are counted back from the newest bar, while results are written in blocks from bar
      // 0. With 1,000,000 bars and n = 20 the two coincide: t = 0 gives k = 49999, fin = 19, ini =
      // 0.
      const int k = bloques - 1 - t;
      const int fin = kBarras - 1 - k * n, ini = std::max(0, fin - n + 1);
      double H = h[ini], L = l[ini];
      for (int b = ini + 1; b <= fin; ++b) H = std::max(H, h[b]), L = std::min(L, l[b]);
      // For H = 110 and L = 100 the levels are 107.5, 105 and 102.5: a close of 106 yields 1, 104
      // yields -1 and 102.5 yields -2. The outer levels are tested before the middle one, and a
      // flat block whose close equals H yields 2.
      const double q1 = L + (H - L) * 0.75, q2 = L + (H - L) * 0.5, q3 = L + (H - L) * 0.25;
      for (int b = t * n; b < std::min(t * n + n, kBarras); ++b)
        out[b] = c[b] >= q1 ? 2.0 : c[b] <= q3 ? -2.0 : c[b] >= q2 ? 1.0 : -1.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscLIN>)->Name("LIN/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoLIN)->Name("LIN/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscLIN, true>)->Name("LIN/tiempo_real")->Unit(benchmark::kMillisecond);
BENCHMARK(Completo<COscBRL>)->Name("BRL/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscBRL, true>)->Name("BRL/tiempo_real")->Unit(benchmark::kMillisecond);
BENCHMARK(Completo<COscTR2>)->Name("TR2/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoTR2)->Name("TR2/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscTR2, true>)->Name("TR2/tiempo_real")->Unit(benchmark::kMillisecond);
BENCHMARK(Completo<COscQLO>)->Name("QLO/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoQLO)->Name("QLO/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscQLO, false>)->Name("QLO/tiempo_real")->Unit(benchmark::kMillisecond);
