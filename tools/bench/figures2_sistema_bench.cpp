// The trading-system overlay over a system of 100,000 trades on 1,000,000 daily bars: painting a
// 500-bar range (about 50 trades) into an off-screen 1920 x 1080 DC at the start, the middle and the
// end of the series; the system's trade search; the inspector over a bar; a hit test.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "chartbase/tests/dobles.h"
#include "figures2/ogsistema.h"
#include "systemsengine/sistema.h"
#include "ui/core/qtapp.h"

namespace {

// Trade i enters at bar 10i + 1 and leaves at bar 10i + 6, so the last one (i = 99,999) closes at
// bar 999,996. Raising kNegocios without kBarras would send GetBarra past the end of the series.
constexpr int kBarras = 1000000;
constexpr int kNegocios = 100000;
constexpr int kVisibles = 500;

// Members are built in the order they are declared, so serie and adm must stay above ventana and
// sistema, which take their addresses. The overlay goes before everything it points to.
struct Escena {
  Escena() : serie("TEF", 2), ventana(&adm), sistema(&serie, 0, nullptr) {
    orv::EnsureQtApp();
    std::vector<tagBARRA> barras(kBarras);
    long fecha = 19000101;
    for (int i = 0; i < kBarras; ++i) {
      barras[i].Fecha = fecha;
      barras[i].Apertura = barras[i].Cierre = 20.0 + (i % 7);
      barras[i].Maximo = 30.0;
      barras[i].Minimo = 10.0;
      // Steps through calendar days, weekends included, so each bar has its own date: 19000131 is
      // followed by 19000201.
      fecha = CFuenteMemoria::SumarDias(fecha, 1);
    }
    // The series must be filled before the trade loop, which reads its entry and exit dates back
    // from it.
    serie.Anadir(barras);
    adm.ev.AnadirFuente(&serie);
    // 1920 / 500 gives 3.84 pixels per bar, so the visible range fills the bitmap's width.
    escala.ancho = 1920.0 / kVisibles;
    escala.y0 = 1000.0;
    escala.pixelesPorUnidad = 30.0;
    ventana.pEscala = &escala;
    ventana.pFuente = &serie;
    for (int i = 0; i < kNegocios; ++i) {
      tagNEGOCIO n;
      n.BarraEntrada = 10 * i + 1;
      n.BarraSalida = 10 * i + 6;
      n.FechaEntrada = serie.GetBarra(n.BarraEntrada).Fecha;
      n.FechaSalida = serie.GetBarra(n.BarraSalida).Fecha;
      n.Contratos = 1;
      n.NumEntrada = n.NumSalida = 1;
      n.PrecioEntrada = 15.0;
      // Every third trade ends at 12 - 15 = -3 and the others at 25 - 15 = 10; all these prices
      // lie within the bars' 10 to 30 range.
      n.PrecioSalida = i % 3 == 0 ? 12.0 : 25.0;
      n.Lado = i % 2 == 0 ? 1 : 0;
      n.Resultado[0] = n.PrecioSalida - n.PrecioEntrada;
      // Keys are unique and start at 1: trade 0 gets 1 and 2, trade 1 gets 3 and 4.
      n.ClaveEntrada = static_cast<DWORD>(2 * i + 1);
      n.ClaveSalida = static_cast<DWORD>(2 * i + 2);
      n.Fuente = &serie;
      sistema.AgregarNegocioCerrado(n);
    }
    overlay = std::make_unique<COGSistema>(nullptr, &ventana, &adm, &sistema, nullptr, &escala, 0, 0);
    overlay->SetDibujando(FALSE);
    dc.CreateCompatibleDC(nullptr);
    bitmap.CreateBitmap(1920, 1080, 1, 32, nullptr);
    dc.SelectObject(&bitmap);
  }

  orv::test::CFuenteConSimbolo serie;
  orv::test::CAdmGraficoFalso adm;
  orv::test::CEscalaLineal escala;
  orv::test::CVentanaFalsa ventana;
  CSistema sistema;
  std::unique_ptr<COGSistema> overlay;
  CDC dc;
  CBitmap bitmap;
};

// Built on the first call, before the caller's timed loop. The benchmarks share it, so each one
// that depends on adm.primera sets it again.
Escena& LaEscena() {
  static Escena escena;
  return escena;
}

// state.range(0): the first visible bar.
void BM_Pintar(benchmark::State& state) {
  Escena& e = LaEscena();
  const int primera = static_cast<int>(state.range(0));
  e.adm.primera = primera;
  for (auto _ : state) {
    e.overlay->Pintar(&e.dc, primera, primera + kVisibles - 1);
    benchmark::DoNotOptimize(e.overlay->GetFlechas().size());
  }
  state.counters["flechas"] = static_cast<double>(e.overlay->GetFlechas().size());
}
// The last start, 999,500, makes the inclusive range end at bar 999,999.
BENCHMARK(BM_Pintar)->Arg(0)->Arg(kBarras / 2)->Arg(kBarras - kVisibles)->Unit(benchmark::kMicrosecond);

void BM_SeekNegocio(benchmark::State& state) {
  Escena& e = LaEscena();
  long i = 0;
  for (auto _ : state) {
    // 7919 shares no factor with 1,000,000, so the jumps visit every bar once before repeating.
    // Reading the bar is part of the measured time.
    const tagBARRA b = e.serie.GetBarra(static_cast<int>((i * 7919) % kBarras));
    benchmark::DoNotOptimize(e.sistema.SeekNegocio(b.Fecha, 0, 1));
    ++i;
  }
}
BENCHMARK(BM_SeekNegocio)->Unit(benchmark::kNanosecond);

void BM_Inspector(benchmark::State& state) {
  Escena& e = LaEscena();
  e.adm.primera = kBarras / 2;
  // The bar of a trade's entry: offset 1 in the visible range (500001 = 10 * 50000 + 1).
  const CPoint punto(e.escala.GetXDeBarra(1), 500);
  for (auto _ : state) {
    // A fresh array each time keeps items from piling up across iterations.
    CArrayCotzItem items;
    UINT contador = 0;
    e.overlay->GetInfoInspector(punto, &items, contador, 0);
    benchmark::DoNotOptimize(items.GetSize());
  }
}
BENCHMARK(BM_Inspector)->Unit(benchmark::kMicrosecond);

void BM_PtInObject(benchmark::State& state) {
  Escena& e = LaEscena();
  e.adm.primera = kBarras / 2;
  // Painted first so that the arrows read next belong to this range, not to one left by an earlier
  // benchmark.
  e.overlay->Pintar(&e.dc, kBarras / 2, kBarras / 2 + kVisibles - 1);
  const auto flechas = e.overlay->GetFlechas();
  const CPoint punto = flechas.empty() ? CPoint(0, 0) : CPoint(flechas.back().x, flechas.back().y);
  for (auto _ : state) benchmark::DoNotOptimize(e.overlay->PtInObject(punto));
}
BENCHMARK(BM_PtInObject)->Unit(benchmark::kNanosecond);

}  // namespace
