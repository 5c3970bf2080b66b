// The zig-zag oscillator over 1,000,000 bars: a full calculation, the real-time update of the newest
// bar (rewritten, then calculated alone), and beside it a plain loop of the same formula (zig-zag
// and place within the leg) over the close array. Reported as bars per second.
#include "indicators2/osczgo.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using bench::kBarras;
using bench::Precios;

void Completo(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscZGO obj(&p, 0);
  obj.Calcular(-1, -2, YRB_MODO_NORMAL);  // the lines grown once, as on a chart
  for (auto _ : state) {
    obj.Calcular(-1, -2, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void TiempoReal(benchmark::State& state) {
  CFuenteMemoria& p = Precios();
  COscZGO obj(&p, 0);
  obj.Calcular(-1, -2, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  tagBARRA b = original;
  int k = 0;
  for (auto _ : state) {
    b.Cierre = original.Cierre * (1.0 + 0.01 * (k++ % 7 - 3));
    p.SetBarra(kBarras - 1, b);
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

void Plano(benchmark::State& state) {
  const double* c = Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> z(kBarras), out(kBarras);
  const double r = 5.0;
  for (auto _ : state) {
    double P = c[0], C = c[0];
    int PB = 0, CB = 0, s = 1, dir = 0;
    z[0] = P;
    for (; s < kBarras && dir == 0; ++s) {
      if (c[s] * 100.0 / P - 100.0 > r) dir = 1;
      else if (P * 100.0 / c[s] - 100.0 > r) dir = -1;
      if (dir != 0) C = c[s], CB = s;
    }
    for (; s < kBarras; ++s) {
      const double x = c[s];
      const bool gira = dir < 0 ? x * 100.0 / C - 100.0 > r : C * 100.0 / x - 100.0 > r;
      if (gira) {
        std::fill(z.begin() + PB, z.begin() + CB, P);
        P = C, PB = CB, C = x, CB = s, dir = -dir;
        std::fill(z.begin() + PB, z.begin() + s + 1, P);
      } else if (dir < 0 ? x < C : x > C) {
        C = x, CB = s;
      }
    }
    std::fill(z.begin() + PB, z.end(), P);
    double ultimo = z[0], previo = z[0];
    for (int i = 0; i < kBarras; ++i) {
      if (z[i] != ultimo) previo = ultimo, ultimo = z[i];
      out[i] = ultimo != previo ? (c[i] - previo) * 100.0 / (ultimo - previo) : 0.0;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

BENCHMARK(Completo)->Name("ZGO/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(Plano)->Name("ZGO/bucle_plano")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal)->Name("ZGO/tiempo_real");
