// Ease of movement, Williams accumulation and the Klinger signal over 1,000,000 bars, with their
// defaults: a full calculation and the real-time update of the newest bar of each, and beside them
// plain loops of the same formulas over the price arrays. Reported as bars per second.
#include "indicators4/oscvolumen.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
// One volume setting feeds Precios and both templates, so the classes and the plain loops run over
// the same bars.
constexpr bench::Volumen kVolumen = bench::Volumen::Entero500;
constexpr bench::Toque kToque{0.001, false};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

const double* Campo(int n) { return Precios().GetCampo(n); }

// Two chained running sums: 14 values of r make one q, and 9 values of q make one result. The sums
// restart at zero on each pass, while the buffers are allocated outside the timed loop.
void PlanoEOM(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *v = Campo(CAMPO_VOLUMEN);
  std::vector<double> r(kBarras), q(kBarras), out(kBarras);
  for (auto _ : state) {
    double sr = 0.0, sq = 0.0;
    for (int b = 1; b < kBarras; ++b) {
      // A bar without range divides by 1 instead of 0.
      const double rango = h[b] - l[b] == 0.0 ? 1.0 : h[b] - l[b];
      r[b] = ((h[b] - l[b]) / 2.0 - (h[b - 1] - l[b - 1]) / 2.0) / ((v[b] / 1e6) / rango);
      sr += r[b];
      // r starts at bar 1, so the first full window is bars 1 to 14, and bar 15 is the first to
      // drop a value, r[1].
      if (b > 14) sr -= r[b - 14];
      if (b >= 14) q[b] = sr / 14.0 * 10.0, sq += q[b];
      // q starts at bar 14, so its first nine values end at bar 22; bar 23 then drops q[14].
      if (b >= 23) sq -= q[b - 9];
      if (b >= 22) out[b] = sq / 9.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoWAD(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> a(kBarras), out(kBarras);
  for (auto _ : state) {
    double t = 0.0;
    a[0] = 0.0;
    for (int b = 1; b < kBarras; ++b) {
      const double cp = c[b - 1];
      // With a previous close of 10, a close of 12 and a low of 9 add 3, while a close of 8 and a
      // high of 11 subtract 3. An unchanged close takes the second branch.
      t += c[b] > cp ? c[b] - std::min(l[b], cp) : c[b] - std::max(h[b], cp);
      a[b] = t;
    }
    // The exponential average needs a previous value, so it is seeded with the mean of the first
    // five sums; a[0] is left out. The factor 2 / 6 is 2 / (5 + 1).
    out[5] = (a[1] + a[2] + a[3] + a[4] + a[5]) / 5.0;
    for (int b = 6; b < kBarras; ++b) out[b] = out[b - 1] + 2.0 / 6.0 * (a[b] - out[b - 1]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoKVO(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE),
               *v = Campo(CAMPO_VOLUMEN);
  std::vector<double> vf(kBarras), e2(kBarras), out(kBarras);
  for (auto _ : state) {
    double t = 1.0, cm = h[0] - l[0], dmp = cm;
    for (int b = 1; b < kBarras; ++b) {
      const double dm = h[b] - l[b];
      const double nt = h[b] + l[b] + c[b] > h[b - 1] + l[b - 1] + c[b - 1] ? 1.0 : -1.0;
      // While the direction holds, the range accumulates; on a turn it restarts from this bar's
      // range plus the previous one. t and dmp must still belong to the previous bar here, so they
      // are updated afterwards.
      cm = nt == t ? cm + dm : dm + dmp;
      t = nt, dmp = dm;
      // For dm = 2 and cm = 8 the factor is |0.5 - 1| = 0.5, so a volume of 500 gives 25000 with
      // the sign of t. A zero cm gives 0 rather than a division by zero.
      vf[b] = cm != 0.0 ? v[b] * std::fabs(2.0 * dm / cm - 1.0) * t * 100.0 : 0.0;
    }
    double f = 0.0, s = 0.0;
    for (int b = 1; b <= 34; ++b) f += vf[b];
    f /= 34.0;
    // The fast average, seeded on bars 1 to 34, is carried on to bar 55, where the slow one gets
    // its seed, so their first difference is taken at the same bar.
    for (int b = 35; b <= 55; ++b) f += 2.0 / 35.0 * (vf[b] - f);
    for (int b = 1; b <= 55; ++b) s += vf[b];
    s /= 55.0;
    e2[55] = f - s;
    for (int b = 56; b < kBarras; ++b) {
      f += 2.0 / 35.0 * (vf[b] - f);
      s += 2.0 / 56.0 * (vf[b] - s);
      e2[b] = f - s;
    }
    double g = 0.0;
    // Differences exist from bar 55, so the 13 values that seed the signal end at bar 67.
    for (int b = 55; b <= 67; ++b) g += e2[b];
    out[67] = g / 13.0;
    for (int b = 68; b < kBarras; ++b) out[b] = out[b - 1] + 2.0 / 14.0 * (e2[b] - out[b - 1]);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscEOM>)->Name("EOM/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoEOM)->Name("EOM/bucle_plano")->Unit(benchmark::kMillisecond);
// No unit is set for the real-time runs, so they report in the library's default, nanoseconds.
BENCHMARK(TiempoReal<COscEOM>)->Name("EOM/tiempo_real");
BENCHMARK(Completo<COscWAD>)->Name("WAD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoWAD)->Name("WAD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscWAD>)->Name("WAD/tiempo_real");
BENCHMARK(Completo<COscKVO>)->Name("KVO/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoKVO)->Name("KVO/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscKVO>)->Name("KVO/tiempo_real");
