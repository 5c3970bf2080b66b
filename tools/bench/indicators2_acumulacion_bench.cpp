// The accumulation and money-flow indicators over 1,000,000 bars: AccumDistrib, ChaikinOsc and MFI,
// each with a full calculation, the real-time update of the newest bar (rewritten, then calculated
// alone) and beside it a plain loop of the same formula over the price arrays. Reported as bars per
// second.
#include "indicators2/oscacd.h"
#include "indicators2/osccko.h"
#include "indicators2/oscmfi.h"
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

// Runs formula(c, h, l, v, out) over the whole series once per iteration. The output buffer is
// allocated once, outside the timed loop, and starts at zero; a formula that skips its first bars
// leaves those zeros in place.
template <class F>
void Plano(benchmark::State& state, F formula) {
  CFuenteMemoria& p = Precios();
  const double* c = p.GetCampo(CAMPO_CIERRE);
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  const double* v = p.GetCampo(CAMPO_VOLUMEN);
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    formula(c, h, l, v, out.data());
    benchmark::DoNotOptimize(out.data());
    // Makes the compiler treat the stores into out as observed, so the loop's work cannot be
    // dropped.
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// Running total of volume weighted by where the close falls in the bar's range, from -1 at the low
// to +1 at the high. With high 12, low 10, close 11.5 and volume 100 the bar adds (1.5 - 0.5) / 2
// * 100 = 50.
void LineaAD(const double* c, const double* h, const double* l, const double* v, double* out) {
  double t = 0.0;
  for (int i = 0; i < kBarras; ++i) {
    const double r = h[i] - l[i];
    // A bar without range would divide by zero; it adds nothing and repeats the previous total.
    if (r != 0.0) t += ((c[i] - l[i]) - (h[i] - c[i])) / r * v[i];
    out[i] = t;
  }
}

void PlanoACD(benchmark::State& s) { Plano(s, LineaAD); }

void PlanoCKO(benchmark::State& s) {  // 3, 10
  std::vector<double> ad(kBarras);
  Plano(s, [&ad](const double* c, const double* h, const double* l, const double* v, double* out) {
    LineaAD(c, h, l, v, ad.data());
    double f = (ad[0] + ad[1] + ad[2]) / 3.0, w = 0.0;
    // Brings the fast average up to bar 8, so that both averages first meet at bar 9.
    for (int i = 3; i < 9; ++i) f += 0.5 * (ad[i] - f);
    for (int i = 0; i < 10; ++i) w += ad[i] / 10.0;
    for (int i = 9; i < kBarras; ++i) {
      // The seed of w already holds bar 9, so smoothing starts at bar 10.
      if (i > 9) w += 2.0 / 11.0 * (ad[i] - w);
      f += 0.5 * (ad[i] - f);
      out[i] = f - w;
    }
  });
}

void PlanoMFI(benchmark::State& s) {  // 14
  std::vector<double> pos(kBarras), neg(kBarras);
  Plano(s, [&](const double* c, const double* h, const double* l, const double* v, double* out) {
    double ant = (h[0] + l[0] + c[0]) / 3.0;
    for (int i = 1; i < kBarras; ++i) {
      const double t = (h[i] + l[i] + c[i]) / 3.0, mf = t * v[i];
      // An unchanged typical price counts on neither side.
      pos[i] = t > ant ? mf : 0.0;
      neg[i] = t < ant ? mf : 0.0;
      ant = t;
    }
    double p = 0.0, q = 0.0;
    // Only 13 flows: bar 14 adds the last one and subtracts pos[0] and neg[0], which stay zero.
    for (int i = 1; i < 14; ++i) p += pos[i], q += neg[i];
    for (int i = 14; i < kBarras; ++i) {
      p += pos[i] - pos[i - 14];
      q += neg[i] - neg[i - 14];
      // With p = 300 and q = 100 this gives 100 - 100 / 4 = 75. Without negative flow the previous
      // value is kept.
      out[i] = q != 0.0 ? 100.0 - 100.0 / (p / q + 1.0) : out[i - 1];
    }
  });
}

}  // namespace

// Nombre must be a string literal, since it is joined to the suffixes by literal concatenation.
#define MEDIR(Clase, Nombre, Bucle)                                                          \
  BENCHMARK(Completo<Clase>)->Name(Nombre "/completo")->Unit(benchmark::kMillisecond);       \
  BENCHMARK(Bucle)->Name(Nombre "/bucle_plano")->Unit(benchmark::kMillisecond);             \
  BENCHMARK(TiempoReal<Clase>)->Name(Nombre "/tiempo_real");

MEDIR(COscACD, "AccumDistrib", PlanoACD)
MEDIR(COscCKO, "ChaikinOsc", PlanoCKO)
MEDIR(COscMFI, "MFI", PlanoMFI)
