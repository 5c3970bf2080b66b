// The optimizer over the crossover stand-in on 10,000 daily bars: the whole run of the plan its
// catalog item gives ("Rápida" 2 to 20 by "Lenta" 10 to 60, 969 combinations), on the optimizer's
// one worker thread from Iniciar to the worker's end, each row posted to a chart window as update
// blocks (taken and freed after the run, outside the timing). Beside it, the same combinations
// calculated one after another on this thread without the optimizer (the system alone: averages,
// orders, trades, gain lines, statistics), and a plain loop that only computes the two averages and
// counts their crossings (the physical limit of the system's own decisions). All three report
// combinations per second.
#include "cruce/admfuentescruce.h"
#include "cruce/sistemacruce.h"
#include "grid/actualizacion.h"
#include "statistics/estadistica.h"
#include "systemsengine/optimizador.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/parametros.h"
#include "precios_bench.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kBarras = 10000;

CFuenteMemoria* Precios() {
  static const std::unique_ptr<CFuenteMemoria> precios = bench::PaseoDiario(kBarras, 19900101);
  return precios.get();
}

// The chart window: takes every block and frees it.
class CVentanaBloques : public CWnd {
public:
  long bloques = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMANDO_TABLA) {
      orv::grid::Actualizacion b;
      if (orv::grid::TomarBloque(orv::grid::HandleDeWParam(wParam), &b)) ++bloques;
      return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

// The plan of the catalog item, as the optimizer makes it.
std::vector<COptimizer::tagPARAM_OPT> Plan() {
  CParametros catalogo;
  CSistemaCruce::ParametrosCatalogo(catalogo);
  return COptimizer::Planificar(catalogo);
}

void BM_OptimizadorCruce(benchmark::State& state) {
  orv::EnsureQtApp();
  CSistemaCruce sistema(Precios(), 0, new CEstadistica(nullptr, 0));
  CAdmFuentesCruce adm(Precios(), &sistema);
  CGraficoCruce grafico(&adm);
  CVentanaBloques ventana;
  if (!ventana.CreateEx(0, nullptr, "Gráfico", WS_POPUP, 0, 0, 400, 300, nullptr, 0)) std::abort();
  int total = 0;
  for (auto _ : state) {
    COptimizer o(&sistema, &grafico, 0);
    o.SetVentanaDestino(ventana.GetSafeHwnd());
    if (!o.Iniciar()) std::abort();
    o.Esperar(INFINITE);
    total = o.GetHechas();
    state.PauseTiming();
    orv::PumpPendingMessages();
    state.ResumeTiming();
  }
  if (total != static_cast<int>(COptimizer::TotalCombinaciones(Plan()))) std::abort();
  state.counters["combinaciones"] = total;
  state.counters["bloques_por_fila"] = static_cast<double>(ventana.bloques) / (state.iterations() * total);
  state.SetItemsProcessed(state.iterations() * total);
  ventana.DestroyWindow();
}
BENCHMARK(BM_OptimizadorCruce)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SistemaSoloPorCombinacion(benchmark::State& state) {
  const std::vector<COptimizer::tagPARAM_OPT> plan = Plan();
  const int total = static_cast<int>(COptimizer::TotalCombinaciones(plan));
  CSistemaCruce sistema(Precios(), 0, new CEstadistica(nullptr, 0));
  long negocios = 0;
  for (auto _ : state) {
    for (int k = 0; k < total; ++k) {
      const std::vector<double> v = COptimizer::ValoresCombinacion(plan, k);
      st_variable valores[2] = {st_variable(static_cast<int>(v[0])), st_variable(static_cast<int>(v[1]))};
      sistema.ModificarParametros(valores);
      sistema.Calcular(0, kBarras - 1, YRB_MODO_TOTAL);
      negocios += sistema.GetTotalDatos(1);
    }
  }
  benchmark::DoNotOptimize(negocios);
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_SistemaSoloPorCombinacion)->Unit(benchmark::kMillisecond);

// The two averages and their crossings for every combination, nothing else.
void BM_BucleCrucePorCombinacion(benchmark::State& state) {
  const std::vector<COptimizer::tagPARAM_OPT> plan = Plan();
  const int total = static_cast<int>(COptimizer::TotalCombinaciones(plan));
  std::vector<double> cierres(kBarras);
  for (int b = 0; b < kBarras; ++b) cierres[b] = Precios()->GetDatos(b, CAMPO_CIERRE, 0).d;
  for (auto _ : state) {
    long cruces = 0;
    for (int k = 0; k < total; ++k) {
      const std::vector<double> v = COptimizer::ValoresCombinacion(plan, k);
      const int rapida = static_cast<int>(v[0]), lenta = static_cast<int>(v[1]);
      double sumaR = 0, sumaL = 0, rAnt = 0, lAnt = 0;
      for (int b = 0; b < kBarras; ++b) {
        sumaR += cierres[b];
        sumaL += cierres[b];
        if (b >= rapida) sumaR -= cierres[b - rapida];
        if (b >= lenta) sumaL -= cierres[b - lenta];
        const double r = sumaR / rapida, l = sumaL / lenta;
        if (b >= std::max(rapida, lenta) && ((rAnt <= lAnt && r > l) || (rAnt >= lAnt && r < l))) ++cruces;
        rAnt = r;
        lAnt = l;
      }
    }
    benchmark::DoNotOptimize(cruces);
  }
  state.SetItemsProcessed(state.iterations() * total);
}
BENCHMARK(BM_BucleCrucePorCombinacion)->Unit(benchmark::kMillisecond);

}  // namespace
