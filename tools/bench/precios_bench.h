// The shared bench series of the indicator benchmarks: 1,000,000 bars of a random walk (open,
// high, low, close, volume), built once per kind of volume, and the full-calculation and
// real-time runs of a class on it. A benchmark file keeps only its classes, their parameters and
// the plain loops of their formulas.
#pragma once

#include "yrbcore/fuentememoria.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace bench {

constexpr int kBarras = 1000000;

// The numbers of the bench series: xorshift32, in [0, 1).
struct Azar {
  std::uint32_t x = 2463534242u;
  double operator()() {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return (x & 0xFFFFFF) / 16777216.0;
  }
};

// A daily random walk of n bars, one a day from lDesde, without volume: the series of the
// trading-system benchmarks.
inline std::unique_ptr<CFuenteMemoria> PaseoDiario(int n, long lDesde) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->Reservar(n);
  Azar azar;
  long fecha = lDesde;
  double c = 100.0;
  for (int b = 0; b < n; ++b) {
    tagBARRA t;
    t.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    t.Apertura = c;
    c = std::max(1.0, c + azar() * 2.0 - 1.0);
    t.Cierre = c;
    t.Maximo = std::max(t.Apertura, t.Cierre) + azar();
    t.Minimo = std::min(t.Apertura, t.Cierre) - azar();
    f->Anadir(t);
  }
  return f;
}

// The volume of each bar. The random kinds draw from the same generator as the prices, so each
// kind is a series of its own (its prices differ from the fixed kind's after the first bar).
enum class Volumen {
  Fijo,       // 1000 on every bar
  Azar100,    // 1000 + [0, 100)
  Entero500,  // 1000 + [0, 500), rounded to a whole number
};

template <Volumen V = Volumen::Fijo>
CFuenteMemoria& Precios() {
  static std::unique_ptr<CFuenteMemoria> f = [] {
    auto p = std::make_unique<CFuenteMemoria>();
    p->Reservar(kBarras);
    Azar azar;
    double precio = 100.0;
    for (int i = 0; i < kBarras; ++i) {
      tagBARRA b;
      b.Fecha = 20000101;
      b.Apertura = precio;
      precio = std::max(1.0, precio + (azar() - 0.5) * 2.0);
      b.Cierre = precio;
      b.Maximo = std::max(b.Apertura, b.Cierre) + azar();
      b.Minimo = std::min(b.Apertura, b.Cierre) - azar() * 0.5;
      if constexpr (V == Volumen::Fijo)
        b.Volumen = 1000.0;
      else if constexpr (V == Volumen::Azar100)
        b.Volumen = 1000.0 + azar() * 100.0;
      else
        b.Volumen = std::round(1000.0 + azar() * 500.0);
      p->Anadir(b);
    }
    return p;
  }();
  return *f;
}

// How the real-time run rewrites the newest bar: the close moved by a step of -3..+3 times
// `paso`, the high and low widened to it when `bExtremos`, the volume scaled alike when
// `bVolumen`.
struct Toque {
  double paso = 0.01;
  bool bExtremos = true;
  bool bVolumen = false;
};

// The first bar of a full calculation: the object's first valid bar, or a bar given.
constexpr int kDesdeOffset = -1000;

template <int Desde, class T>
int PrimeraBarra(T& obj) {
  if constexpr (Desde == kDesdeOffset)
    return obj.GetOffset();
  else
    return Desde;
}

// The plain loop of the average-disagreement oscillator with its defaults: the 30-bar minus the
// 5-bar simple average of c, with running sums, into out from bar 29.
inline void DesacuerdoPlano(const double* c, double* out) {
  double corta = 0.0, larga = 0.0;
  for (int i = 0; i < kBarras; ++i) {
    corta += c[i];
    larga += c[i];
    if (i >= 5) corta -= c[i - 5];
    if (i >= 30) larga -= c[i - 30];
    if (i >= 29) out[i] = larga / 30.0 - corta / 5.0;
  }
}

// A full calculation from the first bar (the lines grown once before, as on a chart), on the
// series Serie() gives.
template <class T, CFuenteMemoria& (*Serie)(), int Desde = kDesdeOffset>
void CompletoSobre(benchmark::State& state) {
  CFuenteMemoria& p = Serie();
  T obj(&p, 0);
  obj.Calcular(PrimeraBarra<Desde>(obj), kBarras - 1, YRB_MODO_NORMAL);
  for (auto _ : state) {
    obj.Calcular(PrimeraBarra<Desde>(obj), kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

template <class T, Volumen V = Volumen::Fijo, int Desde = kDesdeOffset>
void Completo(benchmark::State& state) {
  CompletoSobre<T, &Precios<V>, Desde>(state);
}

// The newest bar of the series Serie() gives rewritten as Tocar(original bar, k) on the k-th
// update, then calculated alone.
template <class T, CFuenteMemoria& (*Serie)(), tagBARRA (*Tocar)(const tagBARRA&, int), int Desde = kDesdeOffset>
void TiempoRealSobre(benchmark::State& state) {
  CFuenteMemoria& p = Serie();
  T obj(&p, 0);
  obj.Calcular(PrimeraBarra<Desde>(obj), kBarras - 1, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  int k = 0;
  for (auto _ : state) {
    p.SetBarra(kBarras - 1, Tocar(original, k++));
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

template <Toque K>
tagBARRA TocarPrecio(const tagBARRA& original, int k) {
  tagBARRA b = original;
  const double f = 1.0 + K.paso * (k % 7 - 3);
  b.Cierre = original.Cierre * f;
  if constexpr (K.bVolumen) b.Volumen = original.Volumen * f;
  if constexpr (K.bExtremos) {
    b.Maximo = std::max(original.Maximo, b.Cierre);
    b.Minimo = std::min(original.Minimo, b.Cierre);
  }
  return b;
}

// The newest price bar rewritten, then calculated alone.
template <class T, Volumen V = Volumen::Fijo, Toque K = Toque{}, int Desde = kDesdeOffset>
void TiempoReal(benchmark::State& state) {
  TiempoRealSobre<T, &Precios<V>, &TocarPrecio<K>, Desde>(state);
}

// Runs that take the period from the benchmark's argument, state.range(0): the period and the
// peer figure of a class. The peer figure (milliseconds, full calculation over 1,000,000 bars on an
// 8-core machine) is that of the established C library of technical-analysis functions for the
// same calculation, where there is one; it is shown as the counter "referencia_ms" beside ours.
struct tagREFERENCIA {
  int nPeriodo;
  double dMilisegundos;
};

inline void Referencia(benchmark::State& state, std::initializer_list<tagREFERENCIA> referencias) {
  for (const tagREFERENCIA& r : referencias)
    if (r.nPeriodo == state.range(0)) state.counters["referencia_ms"] = r.dMilisegundos;
}

// A full calculation of T with its period set by Periodo(obj, n), n = state.range(0).
template <class T, void (*Periodo)(T&, int), Volumen V = Volumen::Fijo>
void CompletoPeriodo(benchmark::State& state) {
  CFuenteMemoria& p = Precios<V>();
  T obj(&p, 0);
  Periodo(obj, static_cast<int>(state.range(0)));
  obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
  for (auto _ : state) {
    obj.Calcular(obj.GetOffset(), kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The parameter array [n, rest...] handed to an object: the usual layout, period first.
template <class T, int... Resto>
void PeriodoPrimero(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(Resto)..., st_variable(0), st_variable(0)};
  obj.ModificarParametros(v);
}

// A plain loop over a price field of the bench series: f(prices, n, out) with n = state.range(0).
template <class F, Volumen V = Volumen::Fijo>
void BuclePeriodo(benchmark::State& state, int campo, F f) {
  const double* p = Precios<V>().GetCampo(campo);
  std::vector<double> out(kBarras, 0.0);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    f(p, n, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The best plain loop for window extremes: for every window of n values ending at bars n - 1 ..
// count - 1, the highest of hi and the lowest of lo from blocks of n values (each block's running
// extremes from its end, kept in cola, and from its start, run along): three comparisons a bar.
// f(i, highest, lowest).
template <class F>
void ExtremosPorBloques(const double* hi, const double* lo, int n, std::vector<double>& colaAlta,
                        std::vector<double>& colaBaja, F f) {
  colaAlta.resize(static_cast<std::size_t>(n));
  colaBaja.resize(static_cast<std::size_t>(n));
  for (int inicio = 0; inicio + n - 1 < kBarras; inicio += n) {
    const int fin = inicio + n - 1;
    double ma = hi[fin], mb = lo[fin];
    colaAlta[n - 1] = ma, colaBaja[n - 1] = mb;
    for (int j = n - 2; j >= 0; --j) {
      ma = std::max(ma, hi[inicio + j]), mb = std::min(mb, lo[inicio + j]);
      colaAlta[j] = ma, colaBaja[j] = mb;
    }
    f(fin, ma, mb);
    double ca = -1e308, cb = 1e308;
    for (int r = 1; r < n && fin + r < kBarras; ++r) {
      ca = std::max(ca, hi[fin + r]), cb = std::min(cb, lo[fin + r]);
      f(fin + r, std::max(colaAlta[r], ca), std::min(colaBaja[r], cb));
    }
  }
}

// The same with a monotonic deque of positions for each extreme: at most two comparisons a bar on
// average, but the pops follow the data, so the processor mispredicts them.
template <class F>
void ExtremosPorCola(const double* hi, const double* lo, int n, std::vector<int>& ca, std::vector<int>& cb, F f) {
  ca.resize(static_cast<std::size_t>(kBarras));
  cb.resize(static_cast<std::size_t>(kBarras));
  int a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  for (int i = 0; i < kBarras; ++i) {
    while (a1 > a0 && hi[ca[a1 - 1]] <= hi[i]) --a1;
    ca[a1++] = i;
    if (ca[a0] <= i - n) ++a0;
    while (b1 > b0 && lo[cb[b1 - 1]] >= lo[i]) --b1;
    cb[b1++] = i;
    if (cb[b0] <= i - n) ++b0;
    if (i >= n - 1) f(i, hi[ca[a0]], lo[cb[b0]]);
  }
}

// Period runs: a full calculation, the best O(n) loop and the formula as written at periods 14, 50
// and 200.
#define ORV_BENCH_PERIODOS(nombre, completo, on, formula)                                                     \
  BENCHMARK(completo)->Name(nombre "/completo")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);      \
  BENCHMARK(on)->Name(nombre "/bucle_On")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);           \
  BENCHMARK(formula)->Name(nombre "/bucle_formula")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace bench
