// The optimizer panel maximised in a 1280 x 960 chart, its grid holding a whole run of the
// crossover stand-in (969 rows of 8 columns, shown by their net result), taking update blocks as the
// chart window takes them, each naming one of the optimizer's rows:
// through the chart engine's OnMessageGDI, which offers the message to its objects until the panel
// claims it, reads the block, applies it to the grid under the optimizer's lock and frees it. Each
// iteration makes its block first (GlobalAlloc and the fill, the worker's side);
// BM_BloqueCrearYLiberar is that part alone.
//
//   BM_BloqueTextoFilaOculta    text of a cell of a row out of view (operation 1)
//   BM_BloqueTextoCeldaVisible  text of a cell in view (operation 1: the grid keeps it, no drawing)
//   BM_BloqueRedibujarFila      a row in view drawn again (operation 0: its 8 cells and its heading
//                               cell drawn into the chart through the lent DC)
//   BM_FilaDelOptimizador       the ten blocks of one row as the worker sends them (insert where the
//                               order puts it, 8 texts, redraw), the row out of view; items are blocks
//   BM_FilaDelOptimizadorEnVista  the same ten blocks for a row that goes in view (the best one)
//   BM_BloqueInsertarFila       a row inserted where the order puts it (operation 3, with its cells,
//                               no drawing)
//   BM_BloqueCrearYLiberar      the block made and freed, nothing applied
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "aplicacion_tablas.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/ogoptimizer.h"
#include "figures2/registrofigures2.h"
#include "grid/actualizacion.h"
#include "grid/gridkit.h"
#include "systemsengine/optimizador.h"
#include "base/archive.h"
#include "base/file.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/docview/frame.h"

namespace {

constexpr int kFilas = 969;
constexpr int kColumnas = 8;

struct Escena {
  std::unique_ptr<CGraficoEnMarco> grafico;
  COGOptimizer* panel = nullptr;
  COptimizer* optimizador = nullptr;
  CQV_Grid* grid = nullptr;
  LPARAM remitente = 0;

  Escena() {
    bench::PrepararAplicacionTablas("orv-paneles");
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
    grafico = std::make_unique<CGraficoEnMarco>(new CVistaGraficoSimple);
    grafico->marco->MoveWindow(CRect(0, 0, 1300, 1000));
    grafico->vista->MoveWindow(CRect(0, 0, 1280, 960));
    grafico->motor->OnSize(0, 1280, 960);
    CAdministradorGrafico* motor = grafico->motor.get();
    panel = dynamic_cast<COGOptimizer*>(motor->CrearObjetoEnVentana(motor->GetVentana(0), OG_OPTIMIZER, 1));
    if (panel == nullptr || panel->GetOptimizer() == nullptr || panel->GetGridPanel() == nullptr) std::abort();
    orv::PumpPendingMessages();
    optimizador = panel->GetOptimizer();
    grid = panel->GetGridPanel();
    // The run's rows as the optimizer holds them, read back as a chart brings them (results of
    // the first format); the grid shows them by the net result, the best (the last row) first.
    const char* cabeceras[kColumnas] = {"Rápida",         "Lenta",         "Negocios",      "% Ganadores",
                                        "Resultado neto", "Beneficio bruto", "Pérdida bruta", "Máx. retroceso"};
    CGridTabla disposicion;
    disposicion.SetNumberCols(kColumnas, FALSE);
    for (int c = 0; c < kColumnas; ++c) disposicion.QuickSetText(c, -1, cabeceras[c]);
    CMemFile memoria(1 << 16);
    {
      CArchive ar(&memoria, CArchive::store);
      ar << COptimizer::kMarcaPrimera;
      disposicion.Serialize(ar);
      ar << kFilas << kColumnas;
      for (long f = 0; f < kFilas; ++f)
        for (int c = 0; c < kColumnas; ++c) {
          CString t;
          t.Format("%ld", 10 * f + c);
          ar << t;
        }
      ar << kFilas;
      for (int k = 0; k < kFilas; ++k) ar << k;
      ar.Close();
    }
    memoria.SeekToBegin();
    {
      CArchive ar(&memoria, CArchive::load);
      optimizador->Serialize(ar);
    }
    if (grid->GetNumberRows() != kFilas || optimizador->FilaEnGrid(kFilas - 1) != 0) std::abort();
    panel->Maximizar();
    remitente = static_cast<LPARAM>(reinterpret_cast<std::intptr_t>(optimizador));
    if (grid->GetBottomRow() + 1 >= kFilas) std::abort();
  }

  // One block through the engine, as the chart window hands it over.
  void Aplicar(int columna, long fila, const char* texto, int operacion) {
    HGLOBAL h = orv::grid::CrearBloque(columna, static_cast<int>(fila), texto, operacion);
    const UINT codigo = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(h));
    if (grafico->motor->OnMessageGDI(codigo, remitente) != 1) std::abort();
  }
};

Escena& LaEscena() {
  static Escena* escena = new Escena;
  return *escena;
}

void Comprobar(benchmark::State& state, std::size_t bloquesAntes) {
  // Every block was freed on its way.
  if (orv::GlobalBlockCount() != bloquesAntes) state.SkipWithError("bloques sin liberar");
}

void BM_BloqueTextoFilaOculta(benchmark::State& state) {
  Escena& e = LaEscena();
  const long fila = 9;  // shown near the bottom
  const std::size_t antes = orv::GlobalBlockCount();
  for (auto _ : state) e.Aplicar(4, fila, "-1234.56", orv::grid::kOptTexto);
  Comprobar(state, antes);
  state.counters["fila_visible_ultima"] = static_cast<double>(e.grid->GetBottomRow());
}
BENCHMARK(BM_BloqueTextoFilaOculta)->Unit(benchmark::kMicrosecond);

void BM_BloqueTextoCeldaVisible(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::size_t antes = orv::GlobalBlockCount();
  const int fila = e.optimizador->FilaDeGrid(e.grid->GetTopRow() + 2);
  for (auto _ : state) e.Aplicar(4, fila, "-1234.56", orv::grid::kOptTexto);
  Comprobar(state, antes);
}
BENCHMARK(BM_BloqueTextoCeldaVisible)->Unit(benchmark::kMicrosecond);

void BM_BloqueRedibujarFila(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::size_t antes = orv::GlobalBlockCount();
  const int fila = e.optimizador->FilaDeGrid(e.grid->GetTopRow() + 2);
  for (auto _ : state) e.Aplicar(0, fila, "", orv::grid::kOptRedibujar);
  Comprobar(state, antes);
  state.counters["celdas_dibujadas"] = kColumnas + 1;
}
BENCHMARK(BM_BloqueRedibujarFila)->Unit(benchmark::kMicrosecond);

// The ten blocks of row r (insert, 8 texts, redraw); the row leaves the grid first, untimed.
void DiezBloques(benchmark::State& state, Escena& e, int r) {
  const char* textos[kColumnas] = {"12", "47", "31", "38,71", "-1234,50", "5630,00", "-6864,50", "2210,00"};
  for (auto _ : state) {
    state.PauseTiming();
    e.Aplicar(0, r, "", orv::grid::kOptBorrarFila);
    state.ResumeTiming();
    e.Aplicar(0, r, "", orv::grid::kOptInsertarFila);
    for (int c = 0; c < kColumnas; ++c) e.Aplicar(c, r, textos[c], orv::grid::kOptTexto);
    e.Aplicar(0, r, "", orv::grid::kOptRedibujar);
  }
}

void BM_FilaDelOptimizador(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::size_t antes = orv::GlobalBlockCount();
  DiezBloques(state, e, 0);  // the worst result: the last row shown, out of view
  Comprobar(state, antes);
  state.SetItemsProcessed(state.iterations() * (kColumnas + 2));
}
BENCHMARK(BM_FilaDelOptimizador)->Unit(benchmark::kMicrosecond);

// The same ten blocks for a row that goes in view (the best result: the first row shown).
void BM_FilaDelOptimizadorEnVista(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::size_t antes = orv::GlobalBlockCount();
  DiezBloques(state, e, kFilas - 1);
  Comprobar(state, antes);
  state.SetItemsProcessed(state.iterations() * (kColumnas + 2));
}
BENCHMARK(BM_FilaDelOptimizadorEnVista)->Unit(benchmark::kMicrosecond);

void BM_BloqueInsertarFila(benchmark::State& state) {
  Escena& e = LaEscena();
  const std::size_t antes = orv::GlobalBlockCount();
  for (auto _ : state) {
    state.PauseTiming();
    e.Aplicar(0, 0, "", orv::grid::kOptBorrarFila);
    state.ResumeTiming();
    e.Aplicar(0, 0, "", orv::grid::kOptInsertarFila);
  }
  Comprobar(state, antes);
}
BENCHMARK(BM_BloqueInsertarFila)->Unit(benchmark::kMicrosecond);

void BM_BloqueCrearYLiberar(benchmark::State& state) {
  for (auto _ : state) {
    HGLOBAL h = orv::grid::CrearBloque(4, 900, "-1234.56", orv::grid::kOptTexto);
    benchmark::DoNotOptimize(h);
    GlobalFree(h);
  }
}
BENCHMARK(BM_BloqueCrearYLiberar)->Unit(benchmark::kMicrosecond);

}  // namespace
