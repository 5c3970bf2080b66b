// Ease of movement, Williams accumulation and the Klinger signal over 1,000,000 bars, with their
// defaults: a full calculation and the real-time update of the newest bar of each, and beside them
// plain loops of the same formulas over the price arrays. Reported as bars per second.
#include "indicators4/oscvolumen.h"
#include "yrbcore/fuentememoria.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kBarras = 1000000;

CFuenteMemoria& Precios() {
  static std::unique_ptr<CFuenteMemoria> f = [] {
    auto p = std::make_unique<CFuenteMemoria>();
    p->Reservar(kBarras);
    std::uint32_t x = 2463534242u;
    auto azar = [&x] {
      x ^= x << 13;
      x ^= x >> 17;
      x ^= x << 5;
      return (x & 0xFFFFFF) / 16777216.0;
    };
    double precio = 100.0;
    for (int i = 0; i < kBarras; ++i) {
      tagBARRA b;
      b.Fecha = 20000101;
      b.Apertura = precio;
      precio = std::max(1.0, precio + (azar() - 0.5) * 2.0);
      b.Cierre = precio;
      b.Maximo = std::max(b.Apertura, b.Cierre) + azar();
      b.Minimo = std::min(b.Apertura, b.Cierre) - azar() * 0.5;
      b.Volumen = std::round(1000.0 + azar() * 500.0);
      p->Anadir(b);
    }
    return p;
  }();
  return *f;
}

// A full calculation from the first valid bar, the lines grown once beforehand as on a chart.
template <class T>
void Completo(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
  for (auto _ : state) {
    obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The newest bar rewritten, then calculated alone.
template <class T>
void TiempoReal(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  tagBARRA b = original;
  int k = 0;
  for (auto _ : state) {
    b.Cierre = original.Cierre * (1.0 + 0.001 * (k++ % 7 - 3));
    p.SetBarra(kBarras - 1, b);
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

const double* Campo(int n) { return Precios().GetCampo(n); }

void PlanoEOM(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *v = Campo(CAMPO_VOLUMEN);
  std::vector<double> r(kBarras), q(kBarras), out(kBarras);
  for (auto _ : state) {
    double sr = 0.0, sq = 0.0;
    for (int b = 1; b < kBarras; ++b) {
      const double rango = h[b] - l[b] == 0.0 ? 1.0 : h[b] - l[b];
      r[b] = ((h[b] - l[b]) / 2.0 - (h[b - 1] - l[b - 1]) / 2.0) / ((v[b] / 1e6) / rango);
      sr += r[b];
      if (b > 14) sr -= r[b - 14];
      if (b >= 14) q[b] = sr / 14.0 * 10.0, sq += q[b];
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
      t += c[b] > cp ? c[b] - std::min(l[b], cp) : c[b] - std::max(h[b], cp);
      a[b] = t;
    }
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
      cm = nt == t ? cm + dm : dm + dmp;
      t = nt, dmp = dm;
      vf[b] = cm != 0.0 ? v[b] * std::fabs(2.0 * dm / cm - 1.0) * t * 100.0 : 0.0;
    }
    double f = 0.0, s = 0.0;
    for (int b = 1; b <= 34; ++b) f += vf[b];
    f /= 34.0;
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
BENCHMARK(TiempoReal<COscEOM>)->Name("EOM/tiempo_real");
BENCHMARK(Completo<COscWAD>)->Name("WAD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoWAD)->Name("WAD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscWAD>)->Name("WAD/tiempo_real");
BENCHMARK(Completo<COscKVO>)->Name("KVO/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoKVO)->Name("KVO/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscKVO>)->Name("KVO/tiempo_real");
