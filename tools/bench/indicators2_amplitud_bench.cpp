// The market-breadth indicators of indicators2 over 1,000,000 breadth bars, with their defaults:
// a full calculation and the real-time update of the newest bar of each, beside plain loops of the
// same formulas over the arrays.
#include "amplitud_bench.h"
#include "indicators2/oscamplitud.h"

#include <benchmark/benchmark.h>

namespace {

using bench::tagARRAYS_AMPLITUD;
using bench::kBarras;

constexpr auto Diferencia = [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] - x.d[b]; };

void PlanoADL(benchmark::State& s) { bench::PlanoAcumulado(s, Diferencia); }
void PlanoCVI(benchmark::State& s) {
  bench::PlanoAcumulado(s, [](const tagARRAYS_AMPLITUD& x, int b) { return x.uv[b] - x.dv[b]; });
}
void PlanoBTH(benchmark::State& s) {
  bench::PlanoMedia(s, 10, [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] * 100.0 / (x.a[b] + x.d[b]); });
}

void PlanoTRI(benchmark::State& state) {
  const tagARRAYS_AMPLITUD x = bench::ArraysAmplitud();
  std::vector<double> out(kBarras);
  const int n = 10;
  for (auto _ : state) {
    double sa = 0, sd = 0, suv = 0, sdv = 0;
    for (int b = 0; b < kBarras; ++b) {
      sa += x.a[b], sd += x.d[b], suv += x.uv[b], sdv += x.dv[b];
      if (b >= n) sa -= x.a[b - n], sd -= x.d[b - n], suv -= x.uv[b - n], sdv -= x.dv[b - n];
      if (b >= n - 1) out[b] = (sa * sdv) / (sd * suv);
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

}  // namespace

ORV_AMPLITUD_BENCH(COscADL, "ADL", PlanoADL)
ORV_AMPLITUD_BENCH(COscHLC, "HLC", PlanoADL)
ORV_AMPLITUD_BENCH(COscCVI, "CVI", PlanoCVI)
ORV_AMPLITUD_BENCH(COscBTH, "BTH", PlanoBTH)
ORV_AMPLITUD_BENCH(COscTRI, "TRI", PlanoTRI)
