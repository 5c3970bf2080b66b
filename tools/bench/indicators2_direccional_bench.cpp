// Directional movement over 1,000,000 bars: +DI, -DI, ADX, ADXR, the four lines together, the
// commodity selection indices and the mass index, each as a full calculation and as the real-time
// update of the newest bar, beside a plain loop of the same formulas over the price arrays.
// Reported as bars per second.
#include "indicators2/osccsi.h"
#include "indicators2/oscdxr.h"
#include "indicators2/oscmss.h"
#include "precios_bench.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;

// kind: 0 +DI, 1 -DI, 2 ADX (both DI), 3 ADXR, 4 all four lines (three DI pairs and ADX), 5 the
// commodity selection index (ADXR times the average true range).
void Plano(benchmark::State& state) {
  const int tipo = static_cast<int>(state.range(0));
  const int pasos = tipo == 5 ? 3 : tipo;  // the index runs the ADXR first
  CFuenteMemoria& p = bench::Precios();
  const double *h = p.GetCampo(CAMPO_MAXIMO), *l = p.GetCampo(CAMPO_MINIMO), *c = p.GetCampo(CAMPO_CIERRE);
  const int n = 14;
  std::vector<double> mas(kBarras), menos(kBarras), adx(kBarras), adxr(kBarras);
  auto tr = [&](int i) { return std::max({h[i] - l[i], std::fabs(c[i - 1] - h[i]), std::fabs(c[i - 1] - l[i])}); };
  auto una = [&] {
    double T = 0, P = 0, Q = 0;
    for (int i = 1; i < n; ++i)
      T += tr(i), P += h[i] > h[i - 1] ? h[i] - h[i - 1] : 0, Q += l[i] < l[i - 1] ? l[i - 1] - l[i] : 0;
    for (int i = n; i < kBarras; ++i) {
      T = T - T / n + tr(i);
      if (pasos != 1) P = P - P / n + (h[i] > h[i - 1] ? h[i] - h[i - 1] : 0), mas[i] = P * 100 / T;
      if (pasos != 0) Q = Q - Q / n + (l[i] < l[i - 1] ? l[i - 1] - l[i] : 0), menos[i] = Q * 100 / T;
    }
    if (pasos < 2) return;
    auto dx = [&](int i) { return std::fabs(mas[i] - menos[i]) * 100 / (mas[i] + menos[i]); };
    double s = 0;
    for (int i = n; i < 2 * n; ++i) s += dx(i);
    adx[2 * n - 1] = s / n;
    for (int i = 2 * n; i < kBarras; ++i) adx[i] = ((n - 1) * adx[i - 1] + dx(i)) / n;
    if (pasos < 3) return;
    for (int i = 3 * n - 2; i < kBarras; ++i) adxr[i] = (adx[i] + adx[i - n + 1]) / 2;
  };
  for (auto _ : state) {
    una();
    if (tipo == 4) una(), una();  // the lines' own ADX and DI pair, and those of its ADXR
    if (tipo == 5) {
      std::vector<double>& t = mas;  // the true ranges, then the index
      for (int i = 1; i < kBarras; ++i) t[i] = tr(i);
      const double k = 0.01 / std::sqrt(100.0) / 150.03 * 100 * 1000;
      for (int i = 3 * n - 2; i < kBarras; ++i) {
        double w = 0;
        for (int j = i - n + 1; j <= i; ++j) w += t[j];
        adxr[i] *= w / n * k;
      }
    }
    benchmark::DoNotOptimize(adxr.data());
    benchmark::DoNotOptimize(mas.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoMSS(benchmark::State& state) {
  CFuenteMemoria& p = bench::Precios();
  const double *h = p.GetCampo(CAMPO_MAXIMO), *l = p.GetCampo(CAMPO_MINIMO);
  const int a = 9, c = 9, s = 25;
  std::vector<double> e1(kBarras), e2(kBarras), q(kBarras), out(kBarras);
  for (auto _ : state) {
    double x = 0;
    for (int i = 0; i < a; ++i) x += h[i] - l[i];
    e1[a - 1] = x / a;
    for (int i = a; i < kBarras; ++i) e1[i] = e1[i - 1] + 0.2 * (h[i] - l[i] - e1[i - 1]);
    x = 0;
    for (int i = a - 1; i < a + c - 1; ++i) x += e1[i];
    e2[a + c - 2] = x / c;
    for (int i = a + c - 1; i < kBarras; ++i) e2[i] = e2[i - 1] + 0.2 * (e1[i] - e2[i - 1]);
    for (int i = a + c - 2; i < kBarras; ++i) q[i] = e1[i] / e2[i];
    for (int i = a + c + s - 3; i < kBarras; ++i) {
      double w = 0;
      for (int j = i - s + 1; j <= i; ++j) w += q[j];
      out[i] = w;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// ADX at its default period 14, beside the peer figure: its formula is already the O(n) loop.
void CompletoADX(benchmark::State& s) {
  bench::Completo<COscADX>(s);
  s.counters["referencia_ms"] = 13.5;
}

}  // namespace

BENCHMARK(bench::Completo<COscDI_mas>)->Name("DI+/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(0)->Name("DI+/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscDI_mas>)->Name("DI+/tiempo_real");
BENCHMARK(bench::Completo<COscDI_menos>)->Name("DI-/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(1)->Name("DI-/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscDI_menos>)->Name("DI-/tiempo_real");
BENCHMARK(CompletoADX)->Name("ADX/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(2)->Name("ADX/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscADX>)->Name("ADX/tiempo_real");
BENCHMARK(bench::Completo<COscDXR>)->Name("ADXR/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(3)->Name("ADXR/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscDXR>)->Name("ADXR/tiempo_real");
BENCHMARK(bench::Completo<COscSMD>)->Name("SMD/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(4)->Name("SMD/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscSMD>)->Name("SMD/tiempo_real");
BENCHMARK(bench::Completo<COscCSI>)->Name("CSI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(5)->Name("CSI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscCSI>)->Name("CSI/tiempo_real");
BENCHMARK(bench::Completo<COscSSA>)->Name("SSI/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Arg(5)->Name("SSI/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscSSA>)->Name("SSI/tiempo_real");
BENCHMARK(bench::Completo<COscMSS>)->Name("MSS/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoMSS)->Name("MSS/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(bench::TiempoReal<COscMSS>)->Name("MSS/tiempo_real");
