// The breadth bench series of the market-breadth benchmarks: 1,000,000 bars of a market of 3000
// issues (advances, declines and the volume of each), the full-calculation and real-time runs of
// a class on it, and the plain loops of the breadth formulas over its arrays.
#pragma once

#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

inline CFuenteMemoria& Amplitud() {
  static std::unique_ptr<CFuenteMemoria> f = [] {
    auto p = std::make_unique<CFuenteMemoria>();
    p->Reservar(kBarras);
    Azar azar;
    for (int i = 0; i < kBarras; ++i) {
      tagBARRA b;
      b.Fecha = 20000101;
      b.Maximo = std::round(300.0 + azar() * 2400.0);
      b.Minimo = std::round((3000.0 - b.Maximo) * (0.7 + azar() * 0.3));
      b.Volumen = std::round(b.Maximo * (150000.0 + azar() * 100000.0));
      b.InteresAbierto = std::round(b.Minimo * (150000.0 + azar() * 100000.0));
      p->Anadir(b);
    }
    return p;
  }();
  return *f;
}

// The newest breadth bar as the day goes on: advances and their volume a little up or down.
inline tagBARRA TocarAmplitud(const tagBARRA& original, int k) {
  tagBARRA b = original;
  const double f = 1.0 + 0.01 * (k % 7 - 3);
  b.Maximo = std::round(original.Maximo * f);
  b.Volumen = std::round(original.Volumen * f);
  return b;
}

template <class T>
void CompletoAmplitud(benchmark::State& state) {
  CompletoSobre<T, &Amplitud>(state);
}

template <class T>
void TiempoRealAmplitud(benchmark::State& state) {
  TiempoRealSobre<T, &Amplitud, &TocarAmplitud>(state);
}

// The four arrays of the breadth series.
struct tagARRAYS_AMPLITUD {
  const double *a, *d, *uv, *dv;
};

inline tagARRAYS_AMPLITUD ArraysAmplitud() {
  CFuenteMemoria& f = Amplitud();
  return {f.GetCampo(CAMPO_AVANCES), f.GetCampo(CAMPO_DESCENSOS), f.GetCampo(CAMPO_VOLUMEN_AVANCES),
          f.GetCampo(CAMPO_VOLUMEN_DESCENSOS)};
}

// Plain loops: `valor(arrays, b)` is the work value of bar b.

// A running total of the work values.
template <class F>
void PlanoAcumulado(benchmark::State& state, const F& valor) {
  const tagARRAYS_AMPLITUD x = ArraysAmplitud();
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    double t = 0.0;
    for (int b = 0; b < kBarras; ++b) out[b] = t += valor(x, b);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The mean over n bars of the work values, with a running sum.
template <class F>
void PlanoMedia(benchmark::State& state, int n, const F& valor) {
  const tagARRAYS_AMPLITUD x = ArraysAmplitud();
  std::vector<double> w(kBarras), out(kBarras);
  for (auto _ : state) {
    double s = 0.0;
    for (int b = 0; b < kBarras; ++b) {
      w[b] = valor(x, b);
      s += w[b];
      if (b >= n) s -= w[b - n];
      if (b >= n - 1) out[b] = s / n;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The exponential average over n bars of the work values, seeded with their mean at bar n - 1.
template <class F>
void PlanoExponencial(benchmark::State& state, int n, const F& valor) {
  const tagARRAYS_AMPLITUD x = ArraysAmplitud();
  std::vector<double> out(kBarras);
  const double k = 2.0 / (n + 1.0);
  for (auto _ : state) {
    double e = 0.0;
    for (int b = 0; b < n; ++b) e += valor(x, b);
    e /= n;
    out[n - 1] = e;
    for (int b = n; b < kBarras; ++b) out[b] = e += k * (valor(x, b) - e);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The exponential average over p bars of A - D minus that over q bars (p < q), and with
// `bSuma` its running sum from bar q - 1.
inline void PlanoOscilador(benchmark::State& state, int p, int q, bool bSuma) {
  const tagARRAYS_AMPLITUD x = ArraysAmplitud();
  std::vector<double> out(kBarras);
  const double kp = 2.0 / (p + 1.0), kq = 2.0 / (q + 1.0);
  for (auto _ : state) {
    double ep = 0.0, eq = 0.0;
    for (int b = 0; b < p; ++b) ep += x.a[b] - x.d[b];
    ep /= p;
    for (int b = p; b < q; ++b) ep += kp * (x.a[b] - x.d[b] - ep);
    for (int b = 0; b < q; ++b) eq += x.a[b] - x.d[b];
    eq /= q;
    double t = ep - eq;
    out[q - 1] = t;
    for (int b = q; b < kBarras; ++b) {
      const double v = x.a[b] - x.d[b];
      ep += kp * (v - ep);
      eq += kq * (v - eq);
      out[b] = bSuma ? t += ep - eq : ep - eq;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace bench

// The three runs of a class: full calculation, its plain loop and the real-time update.
#define ORV_AMPLITUD_BENCH(T, nombre, plano)                                                        \
  BENCHMARK(bench::CompletoAmplitud<T>)->Name(nombre "/completo")->Unit(benchmark::kMillisecond); \
  BENCHMARK(plano)->Name(nombre "/bucle_plano")->Unit(benchmark::kMillisecond);                   \
  BENCHMARK(bench::TiempoRealAmplitud<T>)->Name(nombre "/tiempo_real");
