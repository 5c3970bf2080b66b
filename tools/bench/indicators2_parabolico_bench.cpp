// The parabolic stop and its oscillator over 1,000,000 bars: a full calculation, the real-time
// update of the newest bar (rewritten, then calculated alone), and beside the stop a plain loop of
// the same formula over the high and low arrays. Reported as bars per second.
#include "indicators2/oscsar.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench::kBarras;
using bench::Precios;

void CompletoSAR(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscSAR obj(&p, 0);
  obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);  // the lines grown once, as on a chart
  for (auto _ : state) {
    obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void TiempoRealSAR(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscSAR obj(&p, 0);
  obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);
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

void CompletoOPA(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscOPA obj(&p, 0);
  obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);  // the lines grown once, as on a chart
  for (auto _ : state) {
    obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void TiempoRealOPA(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscOPA obj(&p, 0);
  obj.Calcular(1, kBarras - 1, YRB_MODO_NORMAL);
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

// The textbook stop over the high and low arrays, from the same pivot rule.
void PlanoSAR(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  const double* h = p.GetCampo(CAMPO_MAXIMO);
  const double* l = p.GetCampo(CAMPO_MINIMO);
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    int piv = 3;
    while (!(h[piv] > h[piv - 1] && h[piv] > h[piv - 2]) && !(l[piv] < l[piv - 1] && l[piv] < l[piv - 2])) ++piv;
    bool sube = h[piv] > h[piv - 1] && h[piv] > h[piv - 2];
    double ext = sube ? l[0] : h[0];
    for (int j = 1; j <= piv; ++j) ext = sube ? std::min(ext, l[j]) : std::max(ext, h[j]);
    double sar = ext, ep = sube ? h[piv] : l[piv], af = 0.02;
    out[piv] = sar;
    for (int i = piv + 1; i < kBarras; ++i) {
      double s = sar + (ep - sar) * af;
      if (sube) {
        s = std::min(s, std::min(l[i - 1], l[i - 2]));
        if (l[i] < s) {
          sube = false, s = ep, ep = l[i], af = 0.02;
        } else if (h[i] > ep) {
          af = std::min(af + 0.02, 0.2), ep = h[i];
        }
      } else {
        s = std::max(s, std::max(h[i - 1], h[i - 2]));
        if (h[i] > s) {
          sube = true, s = ep, ep = h[i], af = 0.02;
        } else if (l[i] < ep) {
          af = std::min(af + 0.02, 0.2), ep = l[i];
        }
      }
      out[i] = sar = s;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(CompletoSAR)->Name("Parabolic/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoSAR)->Name("Parabolic/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoRealSAR)->Name("Parabolic/tiempo_real");
BENCHMARK(CompletoOPA)->Name("OPA/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoRealOPA)->Name("OPA/tiempo_real");
