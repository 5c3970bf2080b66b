// The percent-of-extreme average-disagreement oscillator of indicators1 over 1,000,000 bars: a full
// calculation and the real-time update of the newest bar (rewritten, then calculated alone). Its
// cost is that of the embedded oscillator, whose plain loop stands in indicators3_medias_bench.
// Reported as bars per second.
#include "indicators1/oscdmp.h"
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
      b.Volumen = 1000.0;
      p->Anadir(b);
    }
    return p;
  }();
  return *f;
}

template <class T>
void Completo(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);  // the lines grown once, as on a chart
  for (auto _ : state) {
    obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

template <class T>
void TiempoReal(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  T obj(&p, 0);
  obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  tagBARRA b = original;
  int k = 0;
  for (auto _ : state) {
    b.Cierre = original.Cierre * (1.0 + 0.01 * (k++ % 7 - 3));
    p.SetBarra(kBarras - 1, b);
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(Completo<COscDMP>)->Name("DMP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscDMP>)->Name("DMP/tiempo_real");
