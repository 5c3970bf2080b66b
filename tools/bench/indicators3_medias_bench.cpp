// The averages and average oscillators of indicators3 over 1,000,000 bars: for each class a full
// calculation and the real-time update of the newest bar (rewritten, then calculated alone), and
// beside them a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators3/oscml.h"
#include "indicators3/oscdmd.h"
#include "indicators3/oscextremos.h"
#include "indicators3/oscmxa.h"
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

// The first branded average over high, low and close arrays, period n.
void PlanoML1(benchmark::State& state) {
  const CFuenteMemoria& p = Precios();
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  const double* c = p.GetCampo(CAMPO_CIERRE);
  const int n = 10;
  std::vector<double> out(kBarras, 0.0);
  for (auto _ : state) {
    double s = 0.0;
    for (int b = 0; b < n; ++b) s += c[b];
    out[n - 1] = s / n;
    for (int i = n; i < kBarras; ++i) {
      const double m = (h[i] + l[i]) / 2.0, pm = (h[i - 1] + l[i - 1]) / 2.0;
      const bool mueve = c[i - 1] > m ? pm < m : pm > m;
      out[i] = mueve ? ((n - 1) * out[i - 1] + m) / n : out[i - 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The simple oscillator: a running window sum of the close, then the distance in per cent.
void PlanoM1A(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  const int n = 5;
  std::vector<double> out(kBarras, 0.0);
  for (auto _ : state) {
    double s = 0.0;
    for (int b = 0; b < n - 1; ++b) s += c[b];
    for (int i = n - 1; i < kBarras; ++i) {
      s += c[i];
      const double a = s / n;
      out[i] = (c[i] - a) * 100.0 / a;
      s -= c[i - n + 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The simple percent-of-extreme oscillator: the simple oscillator, then its extremes and the
// scaling.
void PlanoM1B(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  const int n = 5;
  std::vector<double> x(kBarras, 0.0), out(kBarras, 0.0);
  for (auto _ : state) {
    double s = 0.0;
    for (int b = 0; b < n - 1; ++b) s += c[b];
    for (int i = n - 1; i < kBarras; ++i) {
      s += c[i];
      const double a = s / n;
      x[i] = (c[i] - a) * 100.0 / a;
      s -= c[i - n + 1];
    }
    double mx = 0.0, mn = 0.0;
    for (int i = n - 1; i < kBarras; ++i) mx = std::max(mx, x[i]), mn = std::min(mn, x[i]);
    for (int i = n - 1; i < kBarras; ++i) out[i] = x[i] < 0 ? x[i] * 100.0 / -mn : x[i] * 100.0 / mx;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The disagreement of a 30-bar and a 5-bar simple average of the close, with running sums.
void PlanoDMD(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras, 0.0);
  for (auto _ : state) {
    bench::DesacuerdoPlano(c, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscML1>)->Name("ML1/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoML1)->Name("ML1/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscML1>)->Name("ML1/tiempo_real");
BENCHMARK(Completo<COscML2>)->Name("ML2/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscML2>)->Name("ML2/tiempo_real");
BENCHMARK(Completo<COscML3>)->Name("ML3/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscML3>)->Name("ML3/tiempo_real");
BENCHMARK(Completo<COscM1A>)->Name("M1A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoM1A)->Name("M1A/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM1A>)->Name("M1A/tiempo_real");
BENCHMARK(Completo<COscM2A>)->Name("M2A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM2A>)->Name("M2A/tiempo_real");
BENCHMARK(Completo<COscM3A>)->Name("M3A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM3A>)->Name("M3A/tiempo_real");
BENCHMARK(Completo<COscM5A>)->Name("M5A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM5A>)->Name("M5A/tiempo_real");
BENCHMARK(Completo<COscM7A>)->Name("M7A/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM7A>)->Name("M7A/tiempo_real");
BENCHMARK(Completo<COscOL1>)->Name("OL1/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscOL1>)->Name("OL1/tiempo_real");
BENCHMARK(Completo<COscM1B>)->Name("M1B/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoM1B)->Name("M1B/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM1B>)->Name("M1B/tiempo_real");
BENCHMARK(Completo<COscM4B>)->Name("M4B/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM4B>)->Name("M4B/tiempo_real");
BENCHMARK(Completo<COscM6B>)->Name("M6B/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscM6B>)->Name("M6B/tiempo_real");
BENCHMARK(Completo<COscL1P>)->Name("L1P/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscL1P>)->Name("L1P/tiempo_real");
BENCHMARK(Completo<COscDMD>)->Name("DMD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDMD)->Name("DMD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscDMD>)->Name("DMD/tiempo_real");
