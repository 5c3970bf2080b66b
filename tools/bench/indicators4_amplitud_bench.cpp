// The market-breadth indicators of indicators4 over 1,000,000 breadth bars, with their defaults:
// a full calculation and the real-time update of the newest bar of each, beside plain loops of the
// same formulas over the arrays.
#include "amplitud_bench.h"
#include "indicators4/oscamplitud.h"

#include <benchmark/benchmark.h>

namespace {

using bench::tagARRAYS_AMPLITUD;

constexpr auto Diferencia = [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] - x.d[b]; };

void PlanoADR(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) {
    return (x.a[b] == 0.0 || x.d[b] == 0.0) ? 0.0 : x.a[b] / x.d[b];
  });
}
void PlanoOVE(benchmark::State& s) { bench::PlanoExponencial(s, 10, Diferencia); }
void PlanoNHL(benchmark::State& s) { bench::PlanoMedia(s, 5, Diferencia); }
void PlanoUDR(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) { return x.uv[b] / x.dv[b]; });
}
void PlanoCLE(benchmark::State& s) { bench::PlanoOscilador(s, 10, 20, false); }

}  // namespace

ORV_AMPLITUD_BENCH(COscADR, "ADR", PlanoADR)
ORV_AMPLITUD_BENCH(COscOVE, "OVE", PlanoOVE)
ORV_AMPLITUD_BENCH(COscNHL, "NHL", PlanoNHL)
ORV_AMPLITUD_BENCH(COscUDR, "UDR", PlanoUDR)
ORV_AMPLITUD_BENCH(COscCLE, "CLE", PlanoCLE)
