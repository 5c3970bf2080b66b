// The percent-of-extreme average-disagreement oscillator of indicators1 over 1,000,000 bars: a full
// calculation and the real-time update of the newest bar (rewritten, then calculated alone). Its
// cost is that of the embedded oscillator, whose plain loop stands in indicators3_medias_bench.
// Reported as bars per second.
#include "indicators1/oscdmp.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using bench::kBarras;
constexpr bench::Volumen kVolumen = bench::Volumen::Fijo;
constexpr bench::Toque kToque{0.01, false};

template <class T>
void Completo(benchmark::State& s) { bench::Completo<T, kVolumen>(s); }
template <class T>
void TiempoReal(benchmark::State& s) { bench::TiempoReal<T, kVolumen, kToque>(s); }

}  // namespace

BENCHMARK(Completo<COscDMP>)->Name("DMP/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscDMP>)->Name("DMP/tiempo_real");
