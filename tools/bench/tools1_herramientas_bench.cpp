// The tools over 1,000,000 bars: a full calculation, the real-time update of the newest bar
// (rewritten, then calculated alone), and beside them a plain loop of the same formula over the
// price arrays (the physical limit). Reported as bars per second.
#include "tools1/herrmwc.h"
#include "tools1/herrqli.h"
#include "tools1/herrtr1.h"
#include "tools1/herrzig.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench::kBarras;
using bench::Precios;

constexpr bench::Toque kToque{0.01, false};
constexpr int kDesde = 0;  // the tools calculate from the first bar

template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, bench::Volumen::Fijo, kDesde>(s); }

// The newest bar moves; the object is asked for that bar alone (items: 1 bar per update).
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, bench::Volumen::Fijo, kToque, kDesde>(s); }

// ---- plain loops --------------------------------------------------------------------------------

void PlanoMWC(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* c = p.GetCampo(CAMPO_CIERRE);
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  // Allocated before the timed loop, so an iteration measures the formula and not the allocation.
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    // The close counts twice: close 10, high 13 and low 7 give (20 + 13 + 7) / 4 = 10.
    for (int i = 0; i < kBarras; ++i) out[i] = (2.0 * c[i] + h[i] + l[i]) / 4.0;
    benchmark::DoNotOptimize(out.data());
  }
  // iterations() is a 64-bit count, so the product holds past the int range: 3,000 passes are
  // already 3,000,000,000 bars.
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoZIG(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const double r = 5.0;
  for (auto _ : state) {
    double P = c[0], C = c[0];
    // P at bar PB is the last confirmed pivot and C at bar CB the extreme of the leg in progress;
    // dir stays 0 until a first leg exists.
    int PB = 0, CB = 0, s = 1, dir = 0;
    out[0] = P;
    // Both tests divide by the lower price: from 100 a rise must pass 105, but a fall must go
    // below about 95.24. The step of s still runs after dir is set, so the next loop starts at the
    // bar after CB.
    for (; s < kBarras && dir == 0; ++s) {
      if (c[s] * 100.0 / P - 100.0 > r) dir = 1;
      else if (P * 100.0 / c[s] - 100.0 > r) dir = -1;
      if (dir != 0) C = c[s], CB = s;
    }
    for (; s < kBarras; ++s) {
      const double x = c[s];
      const bool gira = dir < 0 ? x * 100.0 / C - 100.0 > r : C * 100.0 / x - 100.0 > r;
      // A turn confirms C as a pivot, possibly many bars after CB. The old pivot's value fills the
      // bars up to CB, that bar excluded, giving steps and not slanted lines.
      if (gira) {
        std::fill(out.begin() + PB, out.begin() + CB, P);
        // P and PB must take the extreme before C and CB are overwritten with the current bar.
        P = C, PB = CB, C = x, CB = s, dir = -dir;
        std::fill(out.begin() + PB, out.begin() + s + 1, P);
      } else if (dir < 0 ? x < C : x > C) {
        C = x, CB = s;
      }
    }
    // The last confirmed pivot holds to the end; if no move passed 5 percent, that is c[0] over
    // the whole range.
    std::fill(out.begin() + PB, out.end(), P);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoQLI(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  std::vector<double> lineas[5];
  for (auto& v : lineas) v.resize(kBarras);
  const int n = 20;
  for (auto _ : state) {
    const int bloques = (kBarras + n - 1) / n;
    for (int t = 0; t < bloques; ++t) {
      // Blocks count back from the newest bar while t runs from the oldest. With 1,000,000 bars, t
      // = 0 gives k = 49,999, fin = 19 and ini = 0.
      const int k = bloques - 1 - t;
      const int fin = kBarras - 1 - k * n, ini = std::max(0, fin - n + 1);
      double H = h[ini], L = l[ini];
      for (int b = ini + 1; b <= fin; ++b) H = std::max(H, h[b]), L = std::min(L, l[b]);
      // The range in quarters: H = 12 and L = 8 give 12, 11, 10, 9 and 8.
      const double v[5] = {H, L + (H - L) * 0.75, L + (H - L) * 0.5, L + (H - L) * 0.25, L};
      const int hasta = std::min(t * n + n, kBarras);
      for (int j = 0; j < 5; ++j) std::fill(lineas[j].begin() + t * n, lineas[j].begin() + hasta, v[j]);
    }
    benchmark::DoNotOptimize(lineas[0].data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoTR1(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  for (auto _ : state) {
    double M = c[0], m = c[0];
    for (int i = 1; i < kBarras; ++i) M = std::max(M, c[i]), m = std::min(m, c[i]);
    const double d = M - m;
    // The three levels are summed so that one value keeps them all computed: M = 12 and m = 9 give
    // 11, 10.5 and 10.
    benchmark::DoNotOptimize(M - d / 3 + m + d / 2 + m + d / 3);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The Tirone levels are the levels of the range asked for: an update recalculates the range.
void TiempoRealTR1(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  CHerrTR1 obj(&p, 0);
  for (auto _ : state) {
    obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetM_pA(0));
  }
  // One item is one update here, though each covers the whole range, so this rate does not compare
  // with the bars per second of the plain loop.
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

// The prefix before the slash groups a tool's runs, so a benchmark filter such as ZIG/ selects its
// three together.
BENCHMARK(Completo<CHerrMWC>)->Name("WeightClose/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoMWC)->Name("WeightClose/bucle_plano")->Unit(benchmark::kMillisecond);
// Without a Unit the time is shown in nanoseconds, unlike the rows in milliseconds.
BENCHMARK(TiempoReal<CHerrMWC>)->Name("WeightClose/tiempo_real");
BENCHMARK(Completo<CHerrZIG>)->Name("ZIG/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoZIG)->Name("ZIG/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<CHerrZIG>)->Name("ZIG/tiempo_real");
BENCHMARK(Completo<CHerrQLI>)->Name("QLI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoQLI)->Name("QLI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<CHerrQLI>)->Name("QLI/tiempo_real")->Unit(benchmark::kMillisecond);
BENCHMARK(Completo<CHerrTR1>)->Name("TR1/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoTR1)->Name("TR1/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoRealTR1)->Name("TR1/tiempo_real")->Unit(benchmark::kMillisecond);
