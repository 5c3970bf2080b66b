// The classic and branded oscillators of indicators1 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. The window classes (stochastic,
// Williams %R) run at periods 14, 50 and 200, beside the best O(n) loop (window extremes from blocks
// of n bars) as well as the formula as written; the peer figures of the established C library are
// shown as "referencia_ms". Reported as bars per second.
#include "indicators1/oscmacd.h"
#include "indicators1/oscmom.h"
#include "indicators1/oscquimel.h"
#include "indicators1/oscrsi.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscwil.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Azar100;
constexpr bench::Toque kToque{0.001, true};

CFuenteMemoria& Precios() { return bench::Precios<kVolumen>(); }
template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

const double* Campo(int c) { return Precios().GetCampo(c); }

// RSI and momentum with their defaults (14, 12), beside the peer figures: their formulas are
// already the O(n) loops.
void CompletoRSI(benchmark::State& s) {
  Completo<COscRSI>(s);
  s.counters["referencia_ms"] = 9.4;
}
void CompletoMOM(benchmark::State& s) {
  Completo<COscMOM>(s);
  s.counters["referencia_ms"] = 0.59;
}

// Plain loops of the same formulas, default parameters.
void PlanoRSI(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 14;
  for (auto _ : state) {
    double au = 0, ad = 0;
    for (int i = 1; i <= n; ++i) {
      au += std::max(c[i] - c[i - 1], 0.0) / n;
      ad += std::max(c[i - 1] - c[i], 0.0) / n;
    }
    out[n] = 100.0 - 100.0 / (1.0 + au / ad);
    for (int i = n + 1; i < kBarras; ++i) {
      au = (au * (n - 1) + std::max(c[i] - c[i - 1], 0.0)) / n;
      ad = (ad * (n - 1) + std::max(c[i - 1] - c[i], 0.0)) / n;
      out[i] = 100.0 - 100.0 / (1.0 + au / ad);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The stochastic and Williams %R at period n = state.range(0) (slowing 3, %D 3, exponential).
template <class T>
void PeriodoSTK(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(3), st_variable(3), st_variable(1), st_variable(80.0), st_variable(20.0)};
  obj.ModificarParametros(v);
}
template <class T>
void PeriodoWIL(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(-20.0), st_variable(-80.0)};
  obj.ModificarParametros(v);
}
void CompletoSTK(benchmark::State& s) {
  bench::CompletoPeriodo<COscSTK, PeriodoSTK<COscSTK>, kVolumen>(s);
  bench::Referencia(s, {{14, 15.2}});
}
void CompletoWIL(benchmark::State& s) {
  bench::CompletoPeriodo<COscWIL, PeriodoWIL<COscWIL>, kVolumen>(s);
  bench::Referencia(s, {{14, 11.6}});
}

// %K from raw values w (slowing 3), %D its exponential average (3).
void LineasSTK(const std::vector<double>& w, int n, std::vector<double>& k, std::vector<double>& d) {
  const int s = 3;
  for (int i = n + s - 2; i < kBarras; ++i) k[i] = (w[i] + w[i - 1] + w[i - 2]) / s;
  const int x = n + s - 2 + 2;
  d[x] = (k[x] + k[x - 1] + k[x - 2]) / 3;
  for (int i = x + 1; i < kBarras; ++i) d[i] = d[i - 1] + 0.5 * (k[i] - d[i - 1]);
}

// The formula as written: each window searched for its extremes.
void PlanoSTK(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> w(kBarras), k(kBarras), d(kBarras);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int i = n - 1; i < kBarras; ++i) {
      double hh = h[i - n + 1], ll = l[i - n + 1];
      for (int j = i - n + 2; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
      w[i] = hh == ll ? 0.0 : (c[i] - ll) * 100.0 / (hh - ll);
    }
    LineasSTK(w, n, k, d);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The best O(n) loop: the extremes from blocks of n bars.
void OnSTK(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> w(kBarras), k(kBarras), d(kBarras), ca, cb;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    bench::ExtremosPorBloques(h, l, n, ca, cb, [&](int i, double hh, double ll) {
      w[i] = hh == ll ? 0.0 : (c[i] - ll) * 100.0 / (hh - ll);
    });
    LineasSTK(w, n, k, d);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// Williams %R from the window extremes extremos(h, l, n, f) hands to f(i, highest, lowest).
template <class Extremos>
void BucleWIL(benchmark::State& state, Extremos extremos) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    extremos(h, l, n, [&](int i, double hh, double ll) { out[i] = (hh - c[i]) / (hh - ll) * -100.0; });
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The formula as written: each window searched.
void PlanoWIL(benchmark::State& state) {
  BucleWIL(state, [](const double* h, const double* l, int n, auto f) {
    for (int i = n - 1; i < kBarras; ++i) {
      double hh = h[i - n + 1], ll = l[i - n + 1];
      for (int j = i - n + 2; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
      f(i, hh, ll);
    }
  });
}

// The best O(n) loop: the window extremes from blocks of n bars.
void OnWIL(benchmark::State& state) {
  std::vector<double> ca, cb;
  BucleWIL(state, [&](const double* h, const double* l, int n, auto f) { bench::ExtremosPorBloques(h, l, n, ca, cb, f); });
}

// The same with a monotonic deque, for comparison.
void ColaWIL(benchmark::State& state) {
  std::vector<int> ca, cb;
  BucleWIL(state, [&](const double* h, const double* l, int n, auto f) { bench::ExtremosPorCola(h, l, n, ca, cb, f); });
}

void PlanoMACD(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras), sig(kBarras);
  const int nf = 12, ns = 26, ng = 9;
  const double kf = 2.0 / (nf + 1), ks = 2.0 / (ns + 1), kg = 2.0 / (ng + 1);
  for (auto _ : state) {
    double f = 0, s = 0;
    for (int i = 0; i < nf; ++i) f += c[i] / nf;
    for (int i = 0; i < ns; ++i) s += c[i] / ns;
    for (int i = nf; i < ns; ++i) f = kf * c[i] + (1 - kf) * f;
    out[ns - 1] = f - s;
    for (int i = ns; i < kBarras; ++i) {
      f = kf * c[i] + (1 - kf) * f;
      s = ks * c[i] + (1 - ks) * s;
      out[i] = f - s;
    }
    const int x = ns - 1 + ng - 1;
    double g = 0;
    for (int i = ns - 1; i < x; ++i) g += out[i] / (ng - 1);
    sig[x] = g;
    for (int i = x + 1; i < kBarras; ++i) sig[i] = g = kg * out[i] + (1 - kg) * g;
    benchmark::DoNotOptimize(sig.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoMOM(benchmark::State& state) {
  const double* c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 12;
  for (auto _ : state) {
    for (int i = n; i < kBarras; ++i) out[i] = c[i] / c[i - n] * 100.0;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoQuimel1(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 4;
  for (auto _ : state) {
    double L = (c[0] + c[1] + c[2] + c[3]) / n;
    for (int i = n; i < kBarras; ++i) {
      const double a = std::fabs(h[i] - l[i]) / n, m = (h[i] + l[i]) / 2;
      if (m > L) {
        const double x = (h[i] + l[i - 1]) / 2;
        L = x > m ? ((n - 1) * L + x + a) / n : L - std::fabs(c[i] - c[i - 1]);
      } else {
        const double x = (h[i - 1] + l[i]) / 2;
        L = x < m ? ((n - 1) * L + x - a) / n : L + std::fabs(c[i] - c[i - 1]);
      }
      out[i] = c[i] - L;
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

BENCHMARK(CompletoRSI)->Name("RSI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoRSI)->Name("RSI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscRSI>)->Name("RSI/tiempo_real");
ORV_BENCH_PERIODOS("Stochastic", CompletoSTK, OnSTK, PlanoSTK)
BENCHMARK(TiempoReal<COscSTK>)->Name("Stochastic/tiempo_real");
ORV_BENCH_PERIODOS("Willians", CompletoWIL, OnWIL, PlanoWIL)
BENCHMARK(ColaWIL)->Name("Willians/bucle_cola")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscWIL>)->Name("Willians/tiempo_real");
ORV_BENCH_CLASE(COscMACD, "MACD", PlanoMACD)
BENCHMARK(CompletoMOM)->Name("Momentum/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoMOM)->Name("Momentum/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscMOM>)->Name("Momentum/tiempo_real");
ORV_BENCH_CLASE(COscQuimel1, "Quimel1", PlanoQuimel1)
