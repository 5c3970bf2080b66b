// The volatilities over 1,000,000 bars: the average true range, the volatility index and their
// forms in per cent of their range, the standard deviation, the deviation in per cent of the close,
// the annualised volatility and the Chaikin volatility, each as a full calculation and as the real-time update of
// the newest bar, beside a plain loop of the same formula over the price arrays. Reported as bars
// per second.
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

// kind: 0 average true range, 1 its percent form.
void PlanoATR(benchmark::State& state) {
  const Campos p;
  const int n = 14;
  std::vector<double> tr(kBarras), out(kBarras);
  for (auto _ : state) {
    for (int i = 1; i < kBarras; ++i) tr[i] = p.tr(i);
    double s = 0;
    for (int i = 1; i < n; ++i) s += tr[i];
    out[n - 1] = s / (n - 1);
    for (int i = n; i < kBarras; ++i) {
      double w = 0;
      for (int j = i - n + 1; j <= i; ++j) w += tr[j];
      out[i] = w / n;
    }
    if (state.range(0) == 1) Rango(out, n - 1);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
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

// kind: 0 deviation, 1 in per cent of the close, 2 annualised (log returns, daily factor).
void PlanoDesviacion(benchmark::State& state) {
  const Campos p;
  const int n = 10;
  std::vector<double> r(kBarras), out(kBarras);
  for (auto _ : state) {
    if (state.range(0) == 2) {
      for (int i = 1; i < kBarras; ++i) r[i] = std::log(p.c[i] / p.c[i - 1]);
      for (int i = n; i < kBarras; ++i) out[i] = 1597.0 * Desv(r.data(), i - n + 1, i);
    } else {
      for (int i = n - 1; i < kBarras; ++i) out[i] = Desv(p.c, i - n + 1, i);
      if (state.range(0) == 1)
        for (int i = n - 1; i < kBarras; ++i) out[i] = p.c[i] != 0 ? out[i] * 100 / p.c[i] : 0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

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

BENCHMARK(bench::Completo<COscATR>)->Name("ATR/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoATR)->Arg(0)->Name("ATR/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscATR>)->Name("ATR/tiempo_real");
BENCHMARK(bench::Completo<COscTRP>)->Name("TRP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoATR)->Arg(1)->Name("TRP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscTRP>)->Name("TRP/tiempo_real");
BENCHMARK(bench::Completo<COscIVP>)->Name("IVP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(0)->Name("IVP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscIVP>)->Name("IVP/tiempo_real");
BENCHMARK(bench::Completo<COscVPP>)->Name("VPP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIVP)->Arg(1)->Name("VPP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscVPP>)->Name("VPP/tiempo_real");
BENCHMARK(bench::Completo<COscDTI>)->Name("DTI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDesviacion)->Arg(0)->Name("DTI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscDTI>)->Name("DTI/tiempo_real");
BENCHMARK(bench::Completo<COscDTP>)->Name("DTP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDesviacion)->Arg(1)->Name("DTP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscDTP>)->Name("DTP/tiempo_real");
BENCHMARK(bench::Completo<CVAPBench>)->Name("VAP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoDesviacion)->Arg(2)->Name("VAP/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<CVAPBench>)->Name("VAP/tiempo_real");
BENCHMARK(bench::Completo<COscCHA>)->Name("CHA/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoCHA)->Name("CHA/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscCHA>)->Name("CHA/tiempo_real");
