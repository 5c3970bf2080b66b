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

constexpr bench::Toque kToque{0.001, false};
constexpr int kDesde = 1;  // the first bar the classes calculate

void CompletoSAR(benchmark::State& s) { bench::Completo<COscSAR, bench::Volumen::Fijo, kDesde>(s); }
void TiempoRealSAR(benchmark::State& s) {
  bench::TiempoReal<COscSAR, bench::Volumen::Fijo, kToque, kDesde>(s);
}
void CompletoOPA(benchmark::State& s) { bench::Completo<COscOPA, bench::Volumen::Fijo, kDesde>(s); }
void TiempoRealOPA(benchmark::State& s) {
  bench::TiempoReal<COscOPA, bench::Volumen::Fijo, kToque, kDesde>(s);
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
