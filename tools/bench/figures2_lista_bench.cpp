// A quote-table panel maximised in its chart pane, 45 rows by 12 columns of quotes, painted into
// the chart's device context through the panel's Pintar, as the chart paints its objects: the grid
// into the chart's picture, then the tracker.
//
//   BM_PintarPanel      one Pintar of the panel
//   BM_PintarGridSolo   the grid's own Pintar into the same DC, without the panel around it
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "aplicacion_tablas.h"
#include "base/cstring.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/oglista.h"
#include "figures2/registrofigures2.h"
#include "quotesheets/listatick.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/docview/frame.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

namespace {

constexpr int kFilas = 45;
constexpr int kColumnas = 12;

struct Escena {
  std::unique_ptr<CGraficoEnMarco> grafico;
  COGLista* panel = nullptr;
  CDC dc;
  CBitmap bmp;

  Escena() {
    bench::PrepararAplicacionTablas("orv-panel");
    orv::EnsureQtApp();
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
    grafico = std::make_unique<CGraficoEnMarco>(new CVistaGraficoSimple);
    // Tall enough for 45 rows below the pane's caption line.
    grafico->marco->MoveWindow(CRect(0, 0, 1300, 1000));
    grafico->vista->MoveWindow(CRect(0, 0, 1280, 960));
    grafico->motor->OnSize(0, 1280, 960);
    panel = dynamic_cast<COGLista*>(grafico->motor->NuevaLista(1, ""));
    if (panel == nullptr) std::abort();
    // Given a table by name: the new grid's open-table offer is not for it.
    panel->Open("Banco");
    orv::PumpPendingMessages();
    CListaTick* lista = panel->GetLista();
    lista->SetNumberCols(kColumnas);
    lista->SetNumberRows(kFilas);
    for (long f = 0; f < kFilas; ++f)
      for (int c = 0; c < kColumnas; ++c) {
        CString texto;
        if (c == 0)
          texto.Format("S%ld", 1000 + f);
        else
          texto.Format("%ld.%02d", 100 + f, c * 7 % 100);
        lista->QuickSetText(c, f, texto.GetString());
      }
    panel->Maximizar();
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(1280, 960, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }
};

Escena& LaEscena() {
  static Escena* escena = new Escena;
  return *escena;
}

void BM_PintarPanel(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) e.panel->Pintar(&e.dc, 0, 0);
  // What the picture holds: the rows and columns in view.
  state.counters["filas"] = static_cast<double>(e.panel->GetLista()->GetBottomRow() + 1);
  state.counters["columnas"] = static_cast<double>(e.panel->GetLista()->GetRightCol() + 1);
}
BENCHMARK(BM_PintarPanel)->Unit(benchmark::kMillisecond);

void BM_PintarGridSolo(benchmark::State& state) {
  Escena& e = LaEscena();
  for (auto _ : state) e.panel->GetLista()->Pintar(&e.dc);
}
BENCHMARK(BM_PintarGridSolo)->Unit(benchmark::kMillisecond);

}  // namespace
