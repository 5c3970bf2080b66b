// studies1: each average and the band over 1,000,000 bars. For each average a full calculation at
// periods 14, 50 and 200 (and 20, the period of the peer figure, where there is one), the real-time
// update of the last bar of that series, and two plain loops over a double array at the same
// periods: the best O(n) algorithm (running sums, no markers, no exact branches) and the formula as
// written, window by window. Figures are milliseconds and bars per second (items_per_second).
#include "precios_bench.h"
#include "studies1/banda.h"
#include "studies1/medias.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

using bench::kBarras;

// The specialization for CEstMMA must stand before the first use of Completo<CEstMMA>: the
// language does not allow one after the primary template was instantiated for that type.
template <class T>
void Completo(benchmark::State& state) {
  bench::CompletoPeriodo<T, bench::PeriodoPrimero<T, 0>>(state);
}
template <>
void Completo<CEstMMA>(benchmark::State& state) {  // [0] period, [1] weight 5, [2] field
  bench::CompletoPeriodo<CEstMMA, bench::PeriodoPrimero<CEstMMA, 5, 0>>(state);
}

template <class T>
void TiempoReal(benchmark::State& state) {
  bench::TiempoReal<T, bench::Volumen::Fijo, bench::Toque{0.01, false}>(state);
}

void CompletoBanda(benchmark::State& state) {
  // Built once, outside the timed loop, so each iteration recalculates every bar in the same
  // object.
  CEstBanda obj(&bench::Precios(), 0, BANDA_LINEAL, 0, 2.5);
  for (auto _ : state) {
    obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0).d);
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The peer figures: AvSimple and AvWeighted at period 20.
void ReferenciaSimple(benchmark::State& state) {
  // Completo runs the whole timed loop first, since a State can be iterated only once.
  Completo<CEstMMSimple>(state);
  bench::Referencia(state, {{20, 1.7}});
}
void ReferenciaPonderada(benchmark::State& state) {
  Completo<CEstMMPonderada>(state);
  bench::Referencia(state, {{20, 1.29}});
}

// f gets the closes, the period and an output array, and writes out[i] for bar i. The loops below
// leave the bars before their first full window unwritten.
template <class F>
void Bucle(benchmark::State& state, F f) {
  bench::BuclePeriodo(state, CAMPO_CIERRE, f);
}

// Both ends are included, so hasta must not be below desde: bars 3 to 5 give three values and a
// divisor of 3.
double Media(const double* p, int desde, int hasta) {
  double s = 0;
  for (int j = desde; j <= hasta; ++j) s += p[j];
  return s / (hasta - desde + 1);
}

// ---- The best O(n) loops: running sums ----------------------------------------------------------

// out[i] = the mean of the m values of p ending at i, for i from m - 1.
void MediasCorridas(const double* p, int m, double* out) {
  // With m = 3, bar 3 adds p[3] and drops p[0], leaving p[1] to p[3]; the first mean is written at
  // bar 2.
  double s = 0;
  for (int i = 0; i < kBarras; ++i) {
    s += p[i];
    if (i >= m) s -= p[i - m];
    if (i >= m - 1) out[i] = s / m;
  }
}

void OnSimple(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) { MediasCorridas(p, n, out); });
}

// The weighted sum moves by n times the new value less the plain sum of the window before.
void OnPonderada(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    const double pesos = n * (n + 1) / 2.0;
    double suma = 0, ponderada = 0;
    for (int i = 0; i < n; ++i) suma += p[i], ponderada += (i + 1) * p[i];
    out[n - 1] = ponderada / pesos;
    for (int i = n; i < kBarras; ++i) {
      // ponderada must move before suma, because it needs the sum of the old window. With n = 3
      // and values 1, 2, 3, 4 the sums start at 6 and 14; the next step gives 14 + 12 - 6 = 20,
      // which is 1*2 + 2*3 + 3*4.
      ponderada += n * p[i] - suma;
      suma += p[i] - p[i - n];
      out[i] = ponderada / pesos;
    }
  });
}

void OnTriangular(benchmark::State& s) {
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, int n, double* out) {
    // A mean of means: period 14 gives lengths 8 and 7, which together span 8 + 7 - 1 = 14 bars.
    // An odd period spans one bar less: 5 gives 3 and 2, so 4 bars. The max keeps the second
    // length at 1 when n is 1.
    const int primera = n - (n + 1) / 2 + 1, segunda = std::max(n / 2, 1);
    MediasCorridas(p, primera, w.data());
    double suma = 0;
    for (int i = primera - 1; i < kBarras; ++i) {
      suma += w[i];
      // w is filled only from bar primera - 1, so nothing may leave the sum earlier. For period 14
      // the first drop is w[7], at bar 14, and the first output falls at bar 13.
      if (i >= primera - 1 + segunda) suma -= w[i - segunda];
      if (i >= primera - 2 + segunda) out[i] = suma / segunda;
    }
  });
}

void OnRapida(benchmark::State& s) {  // weight 5
  Bucle(s, [](const double* p, int n, double* out) {
    // The oldest value weighs 1 and the j-th weighs j times r, so 1 is taken out of n(n + 1)/2
    // before scaling: for period 14, 1 + r * 104.
    const double r = std::sqrt(5.0), pesos = 1 + r * (n * (n + 1) / 2.0 - 1);
    double suma = 0, ponderada = 0;
    for (int i = 0; i < n; ++i) suma += p[i], ponderada += (i + 1) * p[i];
    for (int i = n - 1; i < kBarras; ++i) {
      if (i >= n) {
        ponderada += n * p[i] - suma;
        suma += p[i] - p[i - n];
      }
      const double primero = p[i - n + 1];
      // ponderada holds the oldest value with weight 1; it is taken out before the scaling and
      // added back unscaled.
      out[i] = (primero + r * (ponderada - primero)) / pesos;
    }
  });
}

void OnAplanada(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    // The mean of the oldest m bars of the window counts m - 1 times and the newest bar once; the
    // bars between do not count. Period 14 gives h = 7 and m = 7.
    const int h = n / 2, m = n - h;
    double suma = 0;
    // j ends the older window and j + h is the bar written, so the loop stops h bars early. The
    // first output falls at m - 1 + h = n - 1.
    for (int j = 0; j + h < kBarras; ++j) {
      suma += p[j];
      if (j >= m) suma -= p[j - m];
      if (j >= m - 1) out[j + h] = ((m - 1) * (suma / m) + p[j + h]) / m;
    }
  });
}

void OnSUP(benchmark::State& s) {
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, int n, double* out) {
    // h is a divisor, so the period must be at least 2. At bar 13 of period 14 the mean used is
    // w[6], over bars 0 to 6.
    const int h = n / 2;
    MediasCorridas(p, h, w.data());
    for (int i = n - 1; i < kBarras; ++i) {
      const double v = ((h - 1) * w[i - h] + p[i]) / h;
      // An exact zero is replaced here as in FormulaSUP, so both loops treat that bar alike.
      out[i] = v == 0.0 ? 2147483647.0 : v;
    }
  });
}

void OnExponencial(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    const double k = 2.0 / (n + 1);
    // The plain mean of the first n values starts the recursion. For period 14, k is 2/15, so a
    // new bar moves e about 13 % of the way to its value.
    double e = Media(p, 0, n - 1);
    out[n - 1] = e;
    for (int i = n; i < kBarras; ++i) out[i] = e = k * p[i] + (1 - k) * e;
  });
}

void OnWilder(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    double e = Media(p, 0, n - 1);
    out[n - 1] = e;
    // The recursion of OnExponencial with 1/n in place of k: period 14 keeps 13/14 of the old
    // value.
    for (int i = n; i < kBarras; ++i) out[i] = e = (e * (n - 1) + p[i]) / n;
  });
}

// The linear band 2.5 above the close, rewritten and calculated alone.
void TiempoRealBanda(benchmark::State& state) {
  CFuenteMemoria& p = bench::Precios();
  CEstBanda obj(&p, 0, BANDA_LINEAL, 0, 2.5);
  // The full calculation comes first, so that the timed calls ask only for the last bar.
  obj.Calcular(0, kBarras - 1, YRB_MODO_NORMAL);
  const tagBARRA original = p.GetBarra(kBarras - 1);
  int k = 0;
  for (auto _ : state) {
    p.SetBarra(kBarras - 1, bench::TocarPrecio<bench::Toque{0.01, false}>(original, k++));
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0).d);
  }
  // The other benchmarks read the same prices, so the last bar must be put back or they would run
  // on altered data.
  p.SetBarra(kBarras - 1, original);
  state.SetItemsProcessed(state.iterations());
}

void BucleBanda(benchmark::State& state) {
  const double* p = bench::Precios().GetCampo(CAMPO_CIERRE);
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    for (int i = 0; i < kBarras; ++i) out[i] = p[i] + 2.5;
    // Together with ClobberMemory this makes the compiler treat out as read, so the stores cannot
    // be dropped.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// ---- The formulas as written, window by window ----------------------------------------------------

void FormulaSimple(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    // Adds n values per bar, nearly 200 million additions at period 200, where OnSimple does the
    // same work per bar at any period.
    for (int i = n - 1; i < kBarras; ++i) out[i] = Media(p, i - n + 1, i);
  });
}

void FormulaPonderada(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    const double pesos = n * (n + 1) / 2.0;
    for (int i = n - 1; i < kBarras; ++i) {
      double w = 0;
      for (int j = 1; j <= n; ++j) w += j * p[i - n + j];
      out[i] = w / pesos;
    }
  });
}

void FormulaTriangular(benchmark::State& s) {
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, int n, double* out) {
    const int primera = n - (n + 1) / 2 + 1, segunda = std::max(n / 2, 1);
    for (int i = primera - 1; i < kBarras; ++i) w[i] = Media(p, i - primera + 1, i);
    for (int i = primera + segunda - 2; i < kBarras; ++i) out[i] = Media(w.data(), i - segunda + 1, i);
  });
}

void FormulaRapida(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    const double r = std::sqrt(5.0), pesos = 1 + r * (n * (n + 1) / 2.0 - 1);
    for (int i = n - 1; i < kBarras; ++i) {
      double w = 0;
      // Starts at 2 because the oldest value is added outside the sum, unscaled by r.
      for (int j = 2; j <= n; ++j) w += j * p[i - n + j];
      out[i] = (p[i - n + 1] + r * w) / pesos;
    }
  });
}

void FormulaAplanada(benchmark::State& s) {
  Bucle(s, [](const double* p, int n, double* out) {
    const int h = n / 2, m = n - h;
    for (int i = n - 1; i < kBarras; ++i) out[i] = ((m - 1) * Media(p, i - n + 1, i - h) + p[i]) / m;
  });
}

void FormulaSUP(benchmark::State& s) {
  std::vector<double> w(kBarras);
  Bucle(s, [&w](const double* p, int n, double* out) {
    const int h = n / 2;
    for (int j = h - 1; j < kBarras; ++j) w[j] = Media(p, j - h + 1, j);
    for (int i = n - 1; i < kBarras; ++i) {
      const double v = ((h - 1) * w[i - h] + p[i]) / h;
      out[i] = v == 0.0 ? 2147483647.0 : v;
    }
  });
}

}  // namespace

// nombre must be a string literal, since it is joined to its suffix by literal concatenation. The
// macro ends in its own semicolon, so its uses carry none.
#define ORV_MEDIA(Clase, nombre, completo, on, formula)                                                  \
  BENCHMARK(completo)->Name(nombre "/completo")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond); \
  BENCHMARK(on)->Name(nombre "/bucle_On")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);      \
  BENCHMARK(formula)->Name(nombre "/bucle_formula")->Arg(14)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond); \
  BENCHMARK(TiempoReal<Clase>)->Name(nombre "/tiempo_real");

ORV_MEDIA(CEstMMSimple, "AvSimple", Completo<CEstMMSimple>, OnSimple, FormulaSimple)
BENCHMARK(ReferenciaSimple)->Name("AvSimple/completo")->Arg(20)->Unit(benchmark::kMillisecond);
// Period 20 is run here too, so that the peer figure has a plain loop beside it.
BENCHMARK(OnSimple)->Name("AvSimple/bucle_On")->Arg(20)->Unit(benchmark::kMillisecond);
ORV_MEDIA(CEstMMPonderada, "AvWeighted", Completo<CEstMMPonderada>, OnPonderada, FormulaPonderada)
BENCHMARK(ReferenciaPonderada)->Name("AvWeighted/completo")->Arg(20)->Unit(benchmark::kMillisecond);
BENCHMARK(OnPonderada)->Name("AvWeighted/bucle_On")->Arg(20)->Unit(benchmark::kMillisecond);
ORV_MEDIA(CEstMMTriangular, "AvTriangular", Completo<CEstMMTriangular>, OnTriangular, FormulaTriangular)
ORV_MEDIA(CEstMMA, "AvQuick", Completo<CEstMMA>, OnRapida, FormulaRapida)
ORV_MEDIA(CEstMMAplanada, "AvFlat", Completo<CEstMMAplanada>, OnAplanada, FormulaAplanada)
ORV_MEDIA(CEstMMSUP, "AvFlatter", Completo<CEstMMSUP>, OnSUP, FormulaSUP)

// The recursive averages: their formula is already the O(n) loop.
BENCHMARK(Completo<CEstMMExponencial>)->Name("AvExponential/completo")->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(OnExponencial)->Name("AvExponential/bucle_On")->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<CEstMMExponencial>)->Name("AvExponential/tiempo_real");
BENCHMARK(Completo<CEstMMWilder>)->Name("AvWilder/completo")->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(OnWilder)->Name("AvWilder/bucle_On")->Arg(14)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<CEstMMWilder>)->Name("AvWilder/tiempo_real");

// The band has no period, so these take no Arg, and its plain loop is already the formula.
BENCHMARK(CompletoBanda)->Name("Banda/completo")->Unit(benchmark::kMillisecond);
BENCHMARK(BucleBanda)->Name("Banda/bucle_On")->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoRealBanda)->Name("Banda/tiempo_real");
