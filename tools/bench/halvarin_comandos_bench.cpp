// The main frame's command set at idle time, in the running workstation off screen at 1920 x 1080
// without the data server, with a daily chart of a shipped symbol active and every tool bar shown:
//   - one idle update of every button of every bar (the combos, the colour button and the table
//     spin included), as the program runs it many times a second while ticks arrive;
//   - the same update of the "Punteros" bar alone, whose combos follow the active chart;
//   - the controller's answer for one command of its table (a later command, the most common
//     kind), for comparison.
// The figures are compared in the README with the goal of one millisecond for the whole update.
#include "escena_halvarin.h"

#include "app/barras.h"
#include "app/comandosmarco.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/resource.h"
#include "charts/multigraphview.h"
#include "charts/recursoscharts.h"
#include "ui/dialogs/dialog.h"
#include "ui/docview/frameids.h"
#include "ui/core/msgloop.h"
#include "ui/core/surface.h"
#include "ui/toolbarkit/toolbar.h"
#include "ui/core/userinput.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

namespace barras = orv::app::barras;

class Programa {
public:
  explicit Programa(benchmark::State& state) {
    bench::Escena& escena = bench::GetEscena();
    orv::SetScreenSize(CSize(1920, 1080));
    app_ = std::make_unique<CHalvarinApp>();
    if (!app_->InitInstance()) {
      state.SkipWithError("el programa no arrancó");
      return;
    }
    orv::PumpPendingMessages();
    marco_ = app_->GetMainFrame();
    if (!marco_) {
      state.SkipWithError("no hay marco principal");
      return;
    }
    // A daily chart of the IBEX 35, its series inserted through the series dialog.
    auto* hoja = dynamic_cast<CMultiGraphView*>(marco_->NuevoGrafico(TRUE));
    if (!hoja) {
      state.SkipWithError("no se pudo abrir un gráfico");
      return;
    }
    orv::PumpPendingMessages();
    escena.driver.OnDialog([](CDialog& dlg) {
      if (CWnd* texto = dlg.GetDlgItem(IDC_SER_TEXTO)) orv::input::Fill(texto->GetSafeHwnd(), "010001.IBEX");
      orv::input::Settle();
      if (CWnd* ok = dlg.GetDlgItem(IDOK)) orv::input::Click(ok->GetSafeHwnd());
      orv::input::Settle();
    });
    hoja->SendMessage(CMultiGraphView::MsgCargarGrafico(), 2, 0);
    for (int i = 0; i < 4; ++i) orv::PumpPendingMessages();
    if (escena.driver.Dialogs().empty()) {
      state.SkipWithError("no apareció el diálogo de series");
      return;
    }
    // Every bar the user may show, shown.
    for (UINT id : {barras::IDW_BARRA_PRINCIPAL, barras::IDW_BARRA_PUNTEROS, barras::IDW_BARRA_ALINEAR,
                    barras::IDW_BARRA_DISENO_VISUAL, barras::IDW_BARRA_DIBUJAR, barras::IDW_BARRA_VBA}) {
      if (CBCGToolBar* b = marco_->GetToolbarByID(id)) {
        marco_->ShowControlBar(b, TRUE, FALSE);
        barras_.push_back(b);
      }
    }
    marco_->RecalcLayout();
    orv::PumpPendingMessages();
    // The chart is the active window: the compression combo follows it.
    CCmdUI tipo;
    tipo.m_nID = barras::ID_TIPO_COMPRESION;
    tipo.DoUpdate(marco_, TRUE);
    if (!tipo.m_bEnabled) state.SkipWithError("el gráfico no es la ventana activa");
  }
  ~Programa() { bench::Cerrar(*app_); }
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  bool Listo() const { return marco_ && !barras_.empty(); }
  CMainFrame& Marco() { return *marco_; }
  const std::vector<CBCGToolBar*>& Barras() const { return barras_; }

private:
  std::unique_ptr<CHalvarinApp> app_;
  CMainFrame* marco_ = nullptr;
  std::vector<CBCGToolBar*> barras_;
};

int Botones(const std::vector<CBCGToolBar*>& barras) {
  int n = 0;
  for (CBCGToolBar* b : barras) n += b->GetCount();
  return n;
}

// The idle pass of the bars: each bar asks the frame for the state of each of its buttons.
void BM_ActualizarTodasLasBarras(benchmark::State& state) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CMainFrame& marco = programa.Marco();
  for (auto _ : state) {
    for (CBCGToolBar* b : programa.Barras()) b->OnUpdateCmdUI(&marco, TRUE);
  }
  state.counters["botones"] = Botones(programa.Barras());
}
BENCHMARK(BM_ActualizarTodasLasBarras)->Unit(benchmark::kMicrosecond);

void BM_ActualizarPunteros(benchmark::State& state) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CMainFrame& marco = programa.Marco();
  CBCGToolBar* punteros = marco.GetToolbarByID(barras::IDW_BARRA_PUNTEROS);
  for (auto _ : state) punteros->OnUpdateCmdUI(&marco, TRUE);
  state.counters["botones"] = punteros->GetCount();
}
BENCHMARK(BM_ActualizarPunteros)->Unit(benchmark::kMicrosecond);

void BM_EstadoDeUnaOrden(benchmark::State& state) {
  Programa programa(state);
  if (!programa.Listo()) return;
  orv::app::CComandosMarco& comandos = programa.Marco().GetComandos();
  UINT id = ID_ABRIR_TABLA;
  for (auto _ : state) {
    benchmark::DoNotOptimize(id);
    benchmark::DoNotOptimize(comandos.Actualizar(id));
  }
}
BENCHMARK(BM_EstadoDeUnaOrden);

}  // namespace
