// The price oscillators of indicators4 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. Reported as bars per second.
#include "indicators4/oscdpo.h"
#include "indicators4/oscpri.h"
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
void PlanoPRI(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int nf = 12, ns = 26;
  const double kf = 2.0 / (nf + 1), ks = 2.0 / (ns + 1);
  for (auto _ : state) {
    double a = 0, b = 0;
    for (int i = 0; i < nf; ++i) a += c[i] / nf;
    for (int i = 0; i < ns; ++i) b += c[i] / ns;
    for (int i = nf; i < ns; ++i) a = kf * c[i] + (1 - kf) * a;
    out[ns - 1] = (a - b) / a * 100.0;
    for (int i = ns; i < kBarras; ++i) {
      a = kf * c[i] + (1 - kf) * a;
      b = ks * c[i] + (1 - ks) * b;
      out[i] = (a - b) / a * 100.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoDPO(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> s(kBarras), out(kBarras);
  const int n = 20, h = n / 2;
  for (auto _ : state) {
    for (int i = n - 1; i < kBarras; ++i) {
      double suma = 0;
      for (int j = i - n + 1; j <= i; ++j) suma += c[j];
      s[i] = suma / n;
    }
    for (int i = n + h; i < kBarras; ++i) out[i] = c[i] - s[i - h - 1];
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

#define ORV_BENCH_CLASE(T, nombre, plano)                                                    \
  BENCHMARK(Completo<T>)->Name(nombre "/completo")->Unit(benchmark::kMillisecond);           \
  BENCHMARK(plano)->Name(nombre "/bucle_plano")->Unit(benchmark::kMillisecond);              \
  BENCHMARK(TiempoReal<T>)->Name(nombre "/tiempo_real");

ORV_BENCH_CLASE(COscPRI, "PriceOsc", PlanoPRI)
ORV_BENCH_CLASE(COscDPO, "DPO", PlanoDPO)
