// The two-source comparison indicators over two instruments of 1,000,000 bars each on calendars
// that differ by a few days (each lacks about ten days the other has), both on the merged calendar
// of a chart: for each class a restart (mode 4096), the real-time update of the newest bar of both
// (rewritten, then calculated as a continuation), and beside them a plain loop of the same formula
// over the two close series already aligned. Reported as bars per second.
#include "indicators2/oscico.h"
#include "indicators2/oscspd.h"
#include "indicators3/oscrsc.h"
#include "indicators3/oscspo.h"
#include "indicators4/oscibt.h"
#include "indicators4/oscimb.h"
#include "indicators4/oscspp.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

using bench::kBarras;

// A's and B's days, counted from 1 January 1900, and their closes; B's closes aligned on A's bars
// (A has as many bars as B, so A indexes the lines), each the bar of B in force on A's day.
struct tagPAR_FUENTES {
  CFuenteMemoria a, b;
  CYrbEV calendario;
  CArray<tagPROVEEDOR> proveedores;
  std::vector<double> ca, cb;
};

void Llenar(CFuenteMemoria& f, std::uint32_t semilla, int cadaHueco, int primerHueco) {
  std::uint32_t x = semilla;
  auto azar = [&x] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return (x & 0xFFFFFF) / 16777216.0;
  };
  f.Reservar(kBarras);
  double precio = 100.0;
  long fecha = 19000101;
  for (int dia = 0; f.GetNumBarras() < kBarras; ++dia, fecha = CFuenteMemoria::SumarDias(fecha, 1)) {
    if (dia % cadaHueco == primerHueco) continue;  // a day this instrument does not trade
    precio = std::max(1.0, precio + (azar() - 0.5) * 2.0);
    tagBARRA b;
    b.Fecha = fecha;
    b.Apertura = b.Maximo = b.Minimo = b.Cierre = precio;
    b.Volumen = 1000.0;
    f.Anadir(b);
  }
}

tagPAR_FUENTES& Par() {
  static std::unique_ptr<tagPAR_FUENTES> p = [] {
    auto par = std::make_unique<tagPAR_FUENTES>();
    Llenar(par->a, 2463534242u, 100003, 50000);
    Llenar(par->b, 88675123u, 77777, 3000);
    par->calendario.AnadirFuente(&par->a);
    par->calendario.AnadirFuente(&par->b);
    par->a.SetEspacioVirtual(&par->calendario);
    par->b.SetEspacioVirtual(&par->calendario);
    par->proveedores.Add(tagPROVEEDOR{&par->a, 0});
    par->proveedores.Add(tagPROVEEDOR{&par->b, 0});
    const double* a = par->a.GetCampo(CAMPO_CIERRE);
    const double* b = par->b.GetCampo(CAMPO_CIERRE);
    par->ca.assign(a, a + kBarras);
    par->cb.resize(kBarras);
    for (int i = 0, k = 0; i < kBarras; ++i) {
      const tagBARRA dia = par->a.GetBarra(i);
      while (k + 1 < kBarras && par->b.GetBarra(k + 1).Fecha <= dia.Fecha) ++k;
      par->cb[static_cast<std::size_t>(i)] = b[k];
    }
    return par;
  }();
  return *p;
}

template <class T>
void Reinicio(benchmark::State& state) {
  tagPAR_FUENTES& par = Par();
  T obj(par.proveedores);
  obj.Calcular(0, kBarras - 1, YRB_MODO_TOTAL);
  for (auto _ : state) {
    obj.Calcular(0, kBarras - 1, YRB_MODO_TOTAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

// The newest bar of both rewritten, then a continuation.
template <class T>
void TiempoReal(benchmark::State& state) {
  tagPAR_FUENTES& par = Par();
  T obj(par.proveedores);
  obj.Calcular(0, kBarras - 1, YRB_MODO_TOTAL);
  const tagBARRA origenA = par.a.GetBarra(kBarras - 1), origenB = par.b.GetBarra(kBarras - 1);
  tagBARRA a = origenA, b = origenB;
  int k = 0;
  for (auto _ : state) {
    const double f = 1.0 + 0.001 * (k++ % 7 - 3);
    a.Cierre = a.Maximo = a.Minimo = a.Apertura = origenA.Cierre * f;
    b.Cierre = b.Maximo = b.Minimo = b.Apertura = origenB.Cierre / f;
    par.a.SetBarra(kBarras - 1, a);
    par.b.SetBarra(kBarras - 1, b);
    obj.Calcular(kBarras - 1, kBarras - 1, YRB_MODO_NORMAL);
    benchmark::DoNotOptimize(obj.GetDatos(kBarras - 1, 0, 0));
  }
  par.a.SetBarra(kBarras - 1, origenA);
  par.b.SetBarra(kBarras - 1, origenB);
  state.SetItemsProcessed(state.iterations());
}

// Plain loops over the aligned closes.
template <class F>
void Plano(benchmark::State& state, F formula) {
  const tagPAR_FUENTES& par = Par();
  const double* a = par.ca.data();
  const double* b = par.cb.data();
  std::vector<double> out(kBarras);
  for (auto _ : state) {
    formula(a, b, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kBarras);
}

void PlanoSPD(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    for (int i = 0; i < kBarras; ++i) out[i] = a[i] - b[i];
  });
}
void PlanoSPP(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    for (int i = 0; i < kBarras; ++i) out[i] = (a[i] - b[i]) * 100.0 / a[i];
  });
}
void PlanoRSC(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    for (int i = 0; i < kBarras; ++i) out[i] = a[i] / b[i];
  });
}
void PlanoSDO(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    const double v = a[0] - b[0];
    for (int i = 0; i < kBarras; ++i) out[i] = a[i] - b[i] - v;
  });
}
void PlanoSPO(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    const double v = (a[0] - b[0]) * 100.0 / a[0];
    for (int i = 0; i < kBarras; ++i) out[i] = (a[i] - b[i]) * 100.0 / a[i] - v;
  });
}
// The spread of the cumulative percentage changes.
void Acumulados(const double* a, const double* b, double* h) {
  double c0 = 0.0, c1 = 0.0;
  h[0] = 0.0;
  for (int i = 1; i < kBarras; ++i) {
    c0 += (a[i] - a[i - 1]) * 100.0 / a[i];
    c1 += (b[i] - b[i - 1]) * 100.0 / b[i];
    h[i] = c0 - c1;
  }
}
void PlanoIBT(benchmark::State& s) { Plano(s, Acumulados); }
void PlanoIMB(benchmark::State& s) {
  std::vector<double> h(kBarras);
  Plano(s, [&h](const double* a, const double* b, double* out) {
    Acumulados(a, b, h.data());
    for (int i = 9; i < kBarras; ++i) out[i] = h[i] - h[i - 9];
  });
}
void PlanoICO(benchmark::State& s) {
  Plano(s, [](const double* a, const double* b, double* out) {
    const int n = 10;
    for (int i = n - 1; i < kBarras; ++i) {
      double sa = 0, sb = 0;
      for (int k = i - n + 1; k <= i; ++k) {
        sa += a[k];
        sb += b[k];
      }
      const double ma = sa / n, mb = sb / n;
      double sab = 0, saa = 0, sbb = 0;
      for (int k = i - n + 1; k <= i; ++k) {
        sab += (a[k] - ma) * (b[k] - mb);
        saa += (a[k] - ma) * (a[k] - ma);
        sbb += (b[k] - mb) * (b[k] - mb);
      }
      out[i] = sab / std::sqrt(saa * sbb);
    }
  });
}

BENCHMARK(Reinicio<COscSPD>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoSPD)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscSPD>);
BENCHMARK(Reinicio<COscSPP>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoSPP)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscSPP>);
BENCHMARK(Reinicio<COscRSC>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoRSC)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscRSC>);
BENCHMARK(Reinicio<COscICO>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoICO)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscICO>);
BENCHMARK(Reinicio<COscIBT>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIBT)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscIBT>);
BENCHMARK(Reinicio<COscSDO>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoSDO)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscSDO>);
BENCHMARK(Reinicio<COscSPO>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoSPO)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscSPO>);
BENCHMARK(Reinicio<COscIMB>)->Unit(benchmark::kMillisecond);
BENCHMARK(PlanoIMB)->Unit(benchmark::kMillisecond);
BENCHMARK(TiempoReal<COscIMB>);

}  // namespace
