// The volatilities over 1,000,000 bars: the average true range, the volatility index and their
// forms in per cent of their range, the standard deviation, the deviation in per cent of the close,
// the annualised volatility and the Chaikin volatility, each as a full calculation and as the real-time update of
// the newest bar, beside a plain loop of the same formula over the price arrays; the window classes
// at periods 14, 50 and 200, beside the best O(n) loop (running sums) too. Reported as bars per
// second.
#include "indicators1/oscatr.h"
#include "indicators1/oscdtp.h"
#include "indicators3/oscdti.h"
#include "indicators3/oscvap.h"
#include "indicators4/oscivp.h"
#include "precios_bench.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

using bench::kBarras;

struct Campos {
  const double *h, *l, *c;
  Campos() {
    CFuenteMemoria& p = bench::Precios();
    h = p.GetCampo(CAMPO_MAXIMO), l = p.GetCampo(CAMPO_MINIMO), c = p.GetCampo(CAMPO_CIERRE);
  }
  double tr(int i) const { return std::max({h[i] - l[i], std::fabs(c[i - 1] - h[i]), std::fabs(c[i - 1] - l[i])}); }
};

void Rango(std::vector<double>& out, int desde) {
  double hi = -1e308, lo = 1e308;
  for (int i = desde; i < kBarras; ++i) hi = std::max(hi, out[i]), lo = std::min(lo, out[i]);
  for (int i = desde; i < kBarras; ++i) out[i] = hi != lo ? (out[i] - lo) * 100 / (hi - lo) : 0;
}

// kind: 0 average true range, 1 its percent form; period n = state.range(1). The true ranges, the
// seed (their sum s over bars 1 .. n - 1, its mean at bar n - 1), then medias(tr, n, s, out) from
// bar n on.
template <class Medias>
void BucleATR(benchmark::State& state, Medias medias) {
  const Campos p;
  const int n = static_cast<int>(state.range(1));
  std::vector<double> tr(kBarras), out(kBarras);
  for (auto _ : state) {
    for (int i = 1; i < kBarras; ++i) tr[i] = p.tr(i);
    double s = 0;
    for (int i = 1; i < n; ++i) s += tr[i];
    out[n - 1] = s / (n - 1);
    medias(tr, n, s, out);
    if (state.range(0) == 1) Rango(out, n - 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The formula as written: each window's mean summed afresh.
void PlanoATR(benchmark::State& state) {
  BucleATR(state, [](const std::vector<double>& tr, int n, double, std::vector<double>& out) {
    for (int i = n; i < kBarras; ++i) {
      double w = 0;
      for (int j = i - n + 1; j <= i; ++j) w += tr[j];
      out[i] = w / n;
    }
  });
}

// The best O(n) loop: the true ranges' running sum.
void OnATR(benchmark::State& state) {
  BucleATR(state, [](const std::vector<double>& tr, int n, double s, std::vector<double>& out) {
    for (int i = n; i < kBarras; ++i) {
      s += tr[i];
      if (i > n) s -= tr[i - n];
      out[i] = s / n;
    }
  });
}

template <class T>
void PeriodoATR(T& obj, int n) {
  st_variable v[] = {st_variable(n), st_variable(80.0), st_variable(20.0)};
  obj.ModificarParametros(v);
}

// kind: 0 volatility index, 1 its percent form.
void PlanoIVP(benchmark::State& state) {
  const Campos p;
  const int n = 14;
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    double s = 0;
    for (int i = 1; i <= n; ++i) s += p.tr(i);
    out[n] = s / n;
    for (int i = n + 1; i < kBarras; ++i) out[i] = ((n - 1) * out[i - 1] + p.tr(i)) / n;
    if (state.range(0) == 1) Rango(out, n);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The population deviation of x[from..to], two passes.
double Desv(const double* x, int desde, int hasta) {
  double m = 0;
  for (int j = desde; j <= hasta; ++j) m += x[j];
  m /= hasta - desde + 1;
  double q = 0;
  for (int j = desde; j <= hasta; ++j) q += (x[j] - m) * (x[j] - m);
  return std::sqrt(q / (hasta - desde + 1));
}

// The running sums of the values and their squares over x[from..], into out from from + n - 1.
void DesviacionesCorridas(const double* x, int desde, int n, double* out) {
  double s = 0, q = 0;
  for (int i = desde; i < kBarras; ++i) {
    s += x[i], q += x[i] * x[i];
    if (i >= desde + n) s -= x[i - n], q -= x[i - n] * x[i - n];
    if (i >= desde + n - 1) {
      const double m = s / n, v = q / n - m * m;
      out[i] = std::sqrt(v > 0 ? v : 0);
    }
  }
}

// kind: 0 deviation, 1 in per cent of the close, 2 annualised (log returns, daily factor); period
// n = state.range(1). desviaciones(x, from, n, out) writes the deviations of the windows of n values
// of x[from..] into out from from + n - 1.
template <class Desviaciones>
void BucleDesviacion(benchmark::State& state, Desviaciones desviaciones) {
  const Campos p;
  const int n = static_cast<int>(state.range(1));
  std::vector<double> r(kBarras), out(kBarras);
  for (auto _ : state) {
    if (state.range(0) == 2) {
      for (int i = 1; i < kBarras; ++i) r[i] = std::log(p.c[i] / p.c[i - 1]);
      desviaciones(r.data(), 1, n, out.data());
      for (int i = n; i < kBarras; ++i) out[i] *= 1597.0;
    } else {
      desviaciones(p.c, 0, n, out.data());
      if (state.range(0) == 1)
        for (int i = n - 1; i < kBarras; ++i) out[i] = p.c[i] != 0 ? out[i] * 100 / p.c[i] : 0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The formula as written: two passes over each window.
void PlanoDesviacion(benchmark::State& state) {
  BucleDesviacion(state, [](const double* x, int desde, int n, double* out) {
    for (int i = desde + n - 1; i < kBarras; ++i) out[i] = Desv(x, i - n + 1, i);
  });
}

// The best O(n) loop: running sums of the values and their squares.
void OnDesviacion(benchmark::State& state) { BucleDesviacion(state, DesviacionesCorridas); }

void PlanoCHA(benchmark::State& state) {
  const Campos p;
  const int a = 10, g = 10;
  std::vector<double> e(kBarras), out(kBarras);
  for (auto _ : state) {
    double s = 0;
    for (int i = 0; i < a; ++i) s += p.h[i] - p.l[i];
    e[a - 1] = s / a;
    for (int i = a; i < kBarras; ++i) e[i] = (p.h[i] - p.l[i]) * (2.0 / (a + 1)) + (1 - 2.0 / (a + 1)) * e[i - 1];
    for (int i = a + g - 1; i < kBarras; ++i) out[i] = e[i - g] != 0 ? (e[i] - e[i - g]) * 100 / e[i - g] : 0;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The annualised volatility is made with a symbol record.
class CVAPBench : public COscVAP {
public:
  CVAPBench(CFuenteDatos* pFuente, int nLinea) : COscVAP(SimboloVacio(), pFuente, nLinea) {}
  static tagSIMBOLO SimboloVacio() {
    tagSIMBOLO s;
    std::memset(&s, 0, sizeof s);
    return s;
  }
};

}  // namespace

// A window class at periods 14, 50 and 200; kind is the loops' first argument.
#define ORV_VOLATILIDAD(nombre, Clase, Periodo, tipo, on, formula)                                                \
  BENCHMARK(bench::CompletoPeriodo<Clase, Periodo<Clase>>)->Name(nombre "/completo")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond); \
  BENCHMARK(on)->Name(nombre "/bucle_On")->Args({tipo, 14})->Args({tipo, 50})->Args({tipo, 200})->Unit(benchmark::kMillisecond); \
  BENCHMARK(formula)->Name(nombre "/bucle_formula")->Args({tipo, 14})->Args({tipo, 50})->Args({tipo, 200})->Unit(benchmark::kMillisecond); \
  BENCHMARK(bench::TiempoReal<Clase>)->Name(nombre "/tiempo_real");

ORV_VOLATILIDAD("ATR", COscATR, PeriodoATR, 0, OnATR, PlanoATR)
ORV_VOLATILIDAD("TRP", COscTRP, PeriodoATR, 1, OnATR, PlanoATR)
BENCHMARK(bench::Completo<COscIVP>)->Name("IVP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(0)->Name("IVP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscIVP>)->Name("IVP/tiempo_real");
BENCHMARK(bench::Completo<COscVPP>)->Name("VPP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(1)->Name("VPP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscVPP>)->Name("VPP/tiempo_real");
ORV_VOLATILIDAD("DTI", COscDTI, bench::PeriodoPrimero, 0, OnDesviacion, PlanoDesviacion)
ORV_VOLATILIDAD("DTP", COscDTP, bench::PeriodoPrimero, 1, OnDesviacion, PlanoDesviacion)
ORV_VOLATILIDAD("VAP", CVAPBench, bench::PeriodoPrimero, 2, OnDesviacion, PlanoDesviacion)
BENCHMARK(bench::Completo<COscCHA>)->Name("CHA/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoCHA)->Name("CHA/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscCHA>)->Name("CHA/tiempo_real");
