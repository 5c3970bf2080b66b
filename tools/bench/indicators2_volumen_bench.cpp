// The volume indicators over 1,000,000 bars: OBV, Vol, VolumeROC, AvVolumeROC, IVP, IVN
// (indicators1) and PVTrend (indicators2), each with a full calculation, the real-time update of
// the newest bar (rewritten, then calculated alone) and beside it a plain loop of the same formula
// over the price arrays. Reported as bars per second.
#include "indicators1/oscrvm.h"
#include "indicators1/oscvolumen.h"
#include "indicators2/oscpvt.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Entero500;
constexpr bench::Toque kToque{0.01, true, true};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

// Common frame of the plain loops: formula receives closes, volumes and an output buffer that is
// reused between iterations. Elements a formula skips stay at zero.
template <class F>
void Plano(benchmark::State& state, F formula) {
  CFuenteMemoria& p = Precios();
  const double* c = p.GetCampo(CAMPO_CIERRE);
  const double* v = p.GetCampo(CAMPO_VOLUMEN);
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    formula(c, v, out.data());
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the buffer as read, so the stores of each pass are really carried
    // out and timed.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoOBV(benchmark::State& s) {
  Plano(s, [](const double* c, const double* v, double* out) {
    double t = 0.0;
    // The total is updated first and then stored. An unchanged close subtracts its volume: closes
    // 10, 11, 11 with volume 5 give 0, 5, 0.
    for (int i = 1; i < kBarras; ++i) out[i] = t += c[i] > c[i - 1] ? v[i] : -v[i];
  });
}

void PlanoVVV(benchmark::State& s) {
  Plano(s, [](const double*, const double* v, double* out) {
    for (int i = 0; i < kBarras; ++i) out[i] = v[i];
  });
}

void PlanoRCV(benchmark::State& s) {  // n = 20
  Plano(s, [](const double*, const double* v, double* out) {
    // A zero base volume repeats the previous output, which at bar 20 is the buffer's initial
    // zero. Otherwise 150 against 100 gives 50.
    for (int i = 20; i < kBarras; ++i) out[i] = v[i - 20] != 0.0 ? (v[i] - v[i - 20]) * 100.0 / v[i - 20] : out[i - 1];
  });
}

void PlanoRVM(benchmark::State& s) {  // r = 20, a = 10
  std::vector<double> a(kBarras);
  Plano(s, [&a](const double*, const double* v, double* out) {
    double suma = 0.0;
    // Running sum: from bar 10 the volume leaving the window is subtracted. Averages before bar 9
    // are partial sums over ten, but the loop below never reads them.
    for (int i = 0; i < kBarras; ++i) {
      suma += v[i];
      if (i >= 10) suma -= v[i - 10];
      a[i] = suma / 10.0;
    }
    // Starts at 29 because a[9] is the first average over ten full bars. Here a zero base yields
    // 0, not the previous value.
    for (int i = 29; i < kBarras; ++i) out[i] = a[i - 20] != 0.0 ? (a[i] - a[i - 20]) * 100.0 / a[i - 20] : 0.0;
  });
}

template <bool bPositivo>
void PlanoIndice(benchmark::State& s) {
  Plano(s, [](const double* c, const double* v, double* out) {
    double x = out[0] = 100.0;
    for (int i = 1; i < kBarras; ++i) {
      // The two variants split the bars with no overlap, equal volume going to the positive one. A
      // counted move compounds: from 100, a close going from 50 to 51 gives 102; other bars carry
      // x forward.
      if ((bPositivo ? v[i] >= v[i - 1] : v[i] < v[i - 1]) && c[i - 1] != 0.0) x += (c[i] - c[i - 1]) / c[i - 1] * x;
      out[i] = x;
    }
  });
}

void PlanoPVT(benchmark::State& s) {
  Plano(s, [](const double* c, const double* v, double* out) {
    double t = 0.0;
    // Volume weighted by the fractional price change: 50 to 51 on 500 adds 10. A zero previous
    // close adds nothing, avoiding the division.
    for (int i = 1; i < kBarras; ++i) out[i] = t += c[i - 1] != 0.0 ? (c[i] - c[i - 1]) / c[i - 1] * v[i] : 0.0;
  });
}

// OBV beside the peer figure: its formula is already the O(n) loop.
void CompletoOBV(benchmark::State& s) {
  Completo<COscOBV>(s);
  // A fixed number attached to the report, not something measured in this run.
  s.counters["referencia_ms"] = 6.4;
}

}  // namespace

#define MEDIR(Clase, Nombre, Bucle)                                                          \
  BENCHMARK(Completo<Clase>)->Name(Nombre "/completo")->Unit(benchmark::kMillisecond);       \
  BENCHMARK(Bucle)->Name(Nombre "/bucle_plano")->Unit(benchmark::kMillisecond);             \
  BENCHMARK(TiempoReal<Clase>)->Name(Nombre "/tiempo_real");

// Registered by hand instead of through MEDIR, since the full run must go through CompletoOBV to
// carry its extra counter.
BENCHMARK(CompletoOBV)->Name("OBV/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoOBV)->Name("OBV/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscOBV>)->Name("OBV/tiempo_real");
MEDIR(COscVVV, "Vol", PlanoVVV)
MEDIR(COscRCV, "VolumeROC", PlanoRCV)
MEDIR(COscRVM, "AvVolumeROC", PlanoRVM)
MEDIR(COscIPV, "IVP", PlanoIndice<true>)
MEDIR(COscIVN, "IVN", PlanoIndice<false>)
MEDIR(COscPVT, "PVTrend", PlanoPVT)
