// The data series' work under the mouse, on a series of 1,000,000 daily bars: the hit test, the
// inspector and caption rows of the bar under the pointer, and the tracker's handles over the
// whole series.
#include "chartbase/tests/dobles.h"
#include "figures1/oglineadatos.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kBarras = 1000000;

struct Escena {
  orv::test::CEscalaLineal escala;
  orv::test::CAdmGraficoFalso adm;
  orv::test::CVentanaFalsa ventana{&adm};
  orv::test::CFuenteConSimbolo fuente;
  std::unique_ptr<COGLineaDatos> serie;

  explicit Escena(int nTipo) {
    fuente.Reservar(kBarras);
    long fecha = 20000103;
    for (int i = 0; i < kBarras; ++i) {
      tagBARRA b;
      b.Fecha = fecha;
      const double c = 100.0 + (i % 37) * 0.25;
      b.Apertura = c - 0.5;
      b.Maximo = c + 1.0;
      b.Minimo = c - 1.0;
      b.Cierre = c;
      b.Volumen = 1000.0 + i % 100;
      fuente.Anadir(b);
      fecha = CFuenteMemoria::SumarDias(fecha, 1);
    }
    adm.ev.Reservar(kBarras);
    adm.ev.AnadirFuente(&fuente);
    fuente.SetEspacioVirtual(&adm.ev);
    adm.primera = kBarras / 2;
    escala.base = 90.0;
    ventana.pEscala = &escala;
    CRect r;
    serie = std::make_unique<COGLineaDatos>(&r, &ventana, &adm, &fuente, nullptr, &escala);
    serie->SetTipoRepLinea(nTipo, 0);
    serie->CalcularTracker(1000);  // the first visible bar, as after a paint
  }
};

Escena& EscenaDe(int nTipo) {
  static Escena barras(1), lineas(0);
  return nTipo == 0 ? lineas : barras;
}

void BM_PtInObject(benchmark::State& state) {
  Escena& e = EscenaDe(static_cast<int>(state.range(0)));
  const CPoint p(e.escala.GetXDeBarra(40), e.escala.GetYDePrecio(e.fuente.GetBarra(kBarras / 2 + 40).Cierre));
  for (auto _ : state) benchmark::DoNotOptimize(e.serie->PtInObject(p));
}
BENCHMARK(BM_PtInObject)->Arg(1)->Arg(0);

void BM_GetInfoInspector(benchmark::State& state) {
  Escena& e = EscenaDe(1);
  CArrayCotzItem items;
  for (auto _ : state) {
    items.RemoveAll();
    UINT contador = 0;
    benchmark::DoNotOptimize(e.serie->GetInfoInspector(CPoint(405, 300), &items, contador, 0));
  }
}
BENCHMARK(BM_GetInfoInspector);

void BM_GetInfoCaption(benchmark::State& state) {
  Escena& e = EscenaDe(1);
  CArrayCotzItem items;
  for (auto _ : state) {
    items.RemoveAll();
    benchmark::DoNotOptimize(e.serie->GetInfoCaption(CPoint(405, 300), &items, 0, 0));
  }
}
BENCHMARK(BM_GetInfoCaption);

// A handle every 20 bars over the 1,000,000 bars.
void BM_CalcularTracker(benchmark::State& state) {
  Escena& e = EscenaDe(1);
  for (auto _ : state) {
    e.serie->CalcularTracker(1000);
    benchmark::DoNotOptimize(e.serie->GetNumHandles());
  }
}
BENCHMARK(BM_CalcularTracker)->Unit(benchmark::kMillisecond);

}  // namespace
