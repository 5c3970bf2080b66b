// The classic and branded oscillators of indicators1 over 1,000,000 bars: for each class a full
// calculation, the real-time update of the newest bar (rewritten, then calculated alone), and
// beside it a plain loop of the same formula over the price arrays. Reported as bars per second.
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

void PlanoSTK(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> w(kBarras), k(kBarras), d(kBarras);
  const int n = 14, s = 3, nd = 3;
  for (auto _ : state) {
    for (int i = n - 1; i < kBarras; ++i) {
      double hh = h[i - n + 1], ll = l[i - n + 1];
      for (int j = i - n + 2; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
      w[i] = hh == ll ? 0.0 : (c[i] - ll) * 100.0 / (hh - ll);
    }
    for (int i = n + s - 2; i < kBarras; ++i) k[i] = (w[i] + w[i - 1] + w[i - 2]) / s;
    const int x = n + s - 2 + nd - 1;
    d[x] = (k[x] + k[x - 1] + k[x - 2]) / nd;
    for (int i = x + 1; i < kBarras; ++i) d[i] = d[i - 1] + 0.5 * (k[i] - d[i - 1]);
    benchmark::DoNotOptimize(d.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoWIL(benchmark::State& state) {
  const double *h = Campo(CAMPO_MAXIMO), *l = Campo(CAMPO_MINIMO), *c = Campo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  const int n = 14;
  for (auto _ : state) {
    for (int i = n - 1; i < kBarras; ++i) {
      double hh = h[i - n + 1], ll = l[i - n + 1];
      for (int j = i - n + 2; j <= i; ++j) hh = std::max(hh, h[j]), ll = std::min(ll, l[j]);
      out[i] = (hh - c[i]) / (hh - ll) * -100.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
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

ORV_BENCH_CLASE(COscRSI, "RSI", PlanoRSI)
ORV_BENCH_CLASE(COscSTK, "Stochastic", PlanoSTK)
ORV_BENCH_CLASE(COscWIL, "Willians", PlanoWIL)
ORV_BENCH_CLASE(COscMACD, "MACD", PlanoMACD)
ORV_BENCH_CLASE(COscMOM, "Momentum", PlanoMOM)
ORV_BENCH_CLASE(COscQuimel1, "Quimel1", PlanoQuimel1)
