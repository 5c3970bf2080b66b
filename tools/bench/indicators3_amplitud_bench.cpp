// The market-breadth indicators of indicators3 over 1,000,000 breadth bars, with their defaults:
// a full calculation and the real-time update of the newest bar of each, beside plain loops of the
// same formulas over the arrays.
#include "amplitud_bench.h"
#include "indicators3/oscamplitud.h"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

using bench::tagARRAYS_AMPLITUD;

void PlanoABI(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) { return std::fabs(x.a[b] - x.d[b]); });
}
void PlanoADI(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] - x.d[b]; });
}
void PlanoARM(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) { return (x.a[b] * x.dv[b]) / (x.d[b] * x.uv[b]); });
}
void PlanoHLR(benchmark::State& s) {
  bench::PlanoMedia(s, 5, [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] / x.d[b]; });
}
void PlanoUDV(benchmark::State& s) {
  bench::PlanoMedia(s, 3, [](const tagARRAYS_AMPLITUD& x, int b) { return x.uv[b] - x.dv[b]; });
}
void PlanoTIX(benchmark::State& s) {
  bench::PlanoExponencial(s, 21, [](const tagARRAYS_AMPLITUD& x, int b) { return x.a[b] * 100.0 / (x.a[b] + x.d[b]); });
}
void PlanoMSI(benchmark::State& s) { bench::PlanoOscilador(s, 10, 20, true); }

}  // namespace

ORV_AMPLITUD_BENCH(COscABI, "ABI", PlanoABI)
ORV_AMPLITUD_BENCH(COscADI, "ADI", PlanoADI)
ORV_AMPLITUD_BENCH(COscARM, "ARM", PlanoARM)
ORV_AMPLITUD_BENCH(COscHLR, "HLR", PlanoHLR)
ORV_AMPLITUD_BENCH(COscUDV, "UDV", PlanoUDV)
ORV_AMPLITUD_BENCH(COscTIX, "TIX", PlanoTIX)
ORV_AMPLITUD_BENCH(COscMSI, "MSI", PlanoMSI)
