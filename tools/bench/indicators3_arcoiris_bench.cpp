// The rainbow chart over 1,000,000 bars (ten lines): a full calculation, the real-time update of the
// newest bar, and beside it a plain loop of the same chained averages over the close array.
// Reported as bars per second.
#include "indicators3/oscrch.h"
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
  std::vector<std::vector<double>> l(10, std::vector<double>(kBarras));
  for (auto _ : state) {
    for (auto& v : l) v[0] = c[0];
    for (int b = 1; b < kBarras; ++b) {
      l[0][b] = (c[b] + c[b - 1]) * 0.5;
      for (int i = 1; i < 10; ++i) l[i][b] = (l[i - 1][b] + l[i - 1][b - 1]) * 0.5;
    }
    benchmark::DoNotOptimize(l[9].data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo<COscRCH>)->Name("RCH/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Name("RCH/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscRCH>)->Name("RCH/tiempo_real");
