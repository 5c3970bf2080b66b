// The rate-of-change oscillators of indicators2 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators2/oscmto.h"
#include "indicators2/oscrcp.h"
#include "indicators2/osctrx.h"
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
      b.Volumen = 1000.0 + azar() * 100.0;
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
    b.Cierre = original.Cierre * (1.0 + 0.001 * (k++ % 7 - 3));
    b.Maximo = std::max(original.Maximo, b.Cierre);
    b.Minimo = std::min(original.Minimo, b.Cierre);
    p.SetBarra(kBarras - 1, b);
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

const double* Campo(int c) { return Precios().GetCampo(c); }

// Plain loops of the same formulas, default parameters.
void PlanoRCP(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 20;
  for (auto _ : state) {
    for (int i = n; i < kBarras; ++i) out[i] = (c[i] - c[i - n]) / c[i - n] * 100.0;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoMTO(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> m(kBarras), l0(kBarras), l1(kBarras);
  const int n = 12, m1 = 5, m2 = 5;
  for (auto _ : state) {
    for (int i = n; i < kBarras; ++i) m[i] = c[i] - c[i - n];
    for (int i = n + m1 - 1; i < kBarras; ++i) {
      double s = 0;
      for (int j = i - m1 + 1; j <= i; ++j) s += m[j];
      l0[i] = s / m1;
    }
    for (int i = n + m1 + m2 - 2; i < kBarras; ++i) {
      double s = 0;
      for (int j = i - m2 + 1; j <= i; ++j) s += l0[j];
      l1[i] = s / m2;
    }
    benchmark::DoNotOptimize(l1.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoTRX(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 10;
  const double k = 2.0 / (n + 1);
  for (auto _ : state) {
    double e1 = 0, e2 = 0, e3 = 0;
    for (int i = 0; i < n; ++i) e1 += c[i] / n;
    double s2 = e1, s3 = 0;
    for (int i = n; i < 2 * n - 1; ++i) s2 += (e1 = e1 + k * (c[i] - e1));
    e2 = s2 / n;
    s3 = e2;
    for (int i = 2 * n - 1; i < 3 * n - 2; ++i) {
      e1 = e1 + k * (c[i] - e1);
      s3 += (e2 = e2 + k * (e1 - e2));
    }
    e3 = s3 / n;
    for (int i = 3 * n - 2; i < kBarras; ++i) {
      e1 = e1 + k * (c[i] - e1);
      e2 = e2 + k * (e1 - e2);
      const double antes = e3;
      e3 = e3 + k * (e2 - e3);
      out[i] = (e3 - antes) * 100.0 / antes;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

#define ORV_BENCH_CLASE(T, nombre, plano)                                                    \
  BENCHMARK(Completo<T>)->Name(nombre "/completo")->Unit(benchmark::kMillisecond);           \
  BENCHMARK(plano)->Name(nombre "/bucle_plano")->Unit(benchmark::kMillisecond);              \
  BENCHMARK(TiempoReal<T>)->Name(nombre "/tiempo_real");

ORV_BENCH_CLASE(COscRCP, "PriceROC", PlanoRCP)
ORV_BENCH_CLASE(COscMTO, "MomentumSlow", PlanoMTO)
ORV_BENCH_CLASE(COscTRX, "Trix", PlanoTRX)
