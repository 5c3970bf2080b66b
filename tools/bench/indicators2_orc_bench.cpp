// The rainbow oscillator over 1,000,000 bars (ten lines, a window of 11): a full calculation, the
// real-time update of the newest bar, and beside it a plain loop of the same formula (rainbow,
// extremes, window range) over the close array. Reported as bars per second.
#include "indicators2/oscorc.h"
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

void Plano(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> ancho(kBarras), osc(kBarras);
  double prev[10], cur[10];
  for (auto _ : state) {
    std::fill(prev, prev + 10, c[0]);
    for (int b = 1; b < kBarras; ++b) {
      cur[0] = (c[b] + c[b - 1]) * 0.5;
      for (int i = 1; i < 10; ++i) cur[i] = (cur[i - 1] + prev[i - 1]) * 0.5;
      if (b >= 10) {
        double hi = c[b], lo = c[b], s = 0.0;
        for (int i = 0; i < 10; ++i) hi = std::max(hi, cur[i]), lo = std::min(lo, cur[i]), s += cur[i];
        double hh = c[b], ll = c[b];
        for (int j = b - 10; j < b; ++j) hh = std::max(hh, c[j]), ll = std::min(ll, c[j]);
        ancho[b] = (hi - lo) / (hh - ll) * 100.0;
        osc[b] = (c[b] - s / 10.0) / (hh - ll) * 100.0;
      }
      std::copy(cur, cur + 10, prev);
    }
    benchmark::DoNotOptimize(osc.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscORC>)->Name("ORC/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Name("ORC/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscORC>)->Name("ORC/tiempo_real");
