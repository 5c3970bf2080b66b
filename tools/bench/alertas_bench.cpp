// The alerts centre under a burst of fired alerts: what one alert costs its caller when the centre
// already holds 10,000 registered alerts and a full list of 1,000 fired ones (the goal: at most
// 20 µs; the view draws nothing per alert), and what the one-second redraw that follows costs (the
// goal: at most 5 ms), with the fired alerts' tab in sight. Beside them, the plain reference: the
// record appended to a bounded queue.
#include "alerts/alertaschildfrm.h"
#include "alerts/alertasdoc.h"
#include "alerts/alertasview.h"
#include "base/fields.h"
#include "grid/tabview.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <memory>

namespace {

// The benchmarks draw off screen.
[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);

constexpr int kRegistradas = 10'000;
constexpr UINT IDR_BENCH_PRINCIPAL = 7801;
constexpr UINT IDR_BENCH_ALERTAS = 7802;

st_Alertas Alerta(int id, int n) {
  st_Alertas a{};
  a.Id = id;
  CString t;
  t.Format("Cruce al Alza - Linea %d", n % 8);
  orv::SetTextField(a.Texto, t);
  orv::SetTextField(a.Fuente, CString("SAN"));
  orv::SetTextField(a.Descripcion, CString("Precio"));
  a.Precio = 10.0 + n * 0.01;
  a.Linea = n % 8;
  return a;
}

void Llenar(CAlertasDoc& doc) {
  doc.SetReloj([] { return std::int64_t{1765870000}; });
  for (int i = 0; i < kRegistradas; ++i) doc.SetAlerta(0, 0, Alerta(-1, i));
  for (int i = 0; i < CAlertasDoc::kMaxDisparadas; ++i) doc.DispararAlerta(0, Alerta(1 + i % kRegistradas, i));
}

void BM_DispararAlerta(benchmark::State& state) {
  CAlertasDoc doc;
  Llenar(doc);
  int n = 0;
  for (auto _ : state) {
    doc.DispararAlerta(0, Alerta(1 + n % kRegistradas, n));
    ++n;
  }
  benchmark::DoNotOptimize(doc.GetTotalDisparadas());
}
BENCHMARK(BM_DispararAlerta);

// The plain reference: the same record, dated, appended to a queue bounded at 1,000.
void BM_ReferenciaColaAcotada(benchmark::State& state) {
  std::deque<CAlertasDoc::Disparada> cola(CAlertasDoc::kMaxDisparadas);
  int n = 0;
  for (auto _ : state) {
    CAlertasDoc::Disparada d;
    d.tiempo = 1765870000;
    d.alerta = Alerta(1 + n % kRegistradas, n);
    cola.push_back(d);
    cola.pop_front();
    ++n;
  }
  benchmark::DoNotOptimize(cola.size());
}
BENCHMARK(BM_ReferenciaColaAcotada);

class CAppBench : public CWinApp {
public:
  CAppBench() : CWinApp("BenchAlertas") {}
};

// One fired alert, then the tick's redraw: the fired tab is filled again (1,000 rows) and drawn.
void BM_RedibujoTrasDisparo(benchmark::State& state) {
  if (!orv::EnsureQtApp()) {
    state.SkipWithError("no Qt");
    return;
  }
  orv::Resources("alerts_bench")
      .AddStrings({{IDR_BENCH_PRINCIPAL, "Bench"},
                   {IDR_BENCH_ALERTAS, "\nAlertas\nAlertas\nAlertas (*.alr)\n.alr\nBench.Alertas\nAlertas"}})
      .AddMenu(IDR_BENCH_PRINCIPAL,
               {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
  auto app = std::make_unique<CAppBench>();
  auto* plantilla = new CMultiDocTemplate(IDR_BENCH_ALERTAS, RUNTIME_CLASS(CAlertasDoc),
                                          RUNTIME_CLASS(CAlertasChildFrm), RUNTIME_CLASS(CAlertasView));
  app->AddDocTemplate(plantilla);
  auto* principal = new CMDIFrameWnd;
  principal->LoadFrame(IDR_BENCH_PRINCIPAL);
  app->m_pMainWnd = principal;
  principal->MoveWindow(0, 0, 1024, 768);
  principal->ShowWindow(SW_SHOW);
  auto* doc = dynamic_cast<CAlertasDoc*>(plantilla->OpenDocumentFile(nullptr, TRUE));
  orv::PumpPendingMessages();
  auto* marco = doc ? dynamic_cast<CAlertasChildFrm*>(GetFrame(doc)) : nullptr;
  CAlertasView* vista = marco ? marco->GetVistaAlertas() : nullptr;
  if (!vista) {
    state.SkipWithError("no alerts window");
    return;
  }
  marco->ShowWindow(SW_MAXIMIZE);
  Llenar(*doc);
  vista->Actualizar(TRUE);
  vista->GetContenedor()->SetActivePageIndex(CAlertasView::kDisparadas);
  orv::PumpPendingMessages();
  int n = 0;
  for (auto _ : state) {
    doc->DispararAlerta(0, Alerta(1 + n % kRegistradas, n));
    ++n;
    benchmark::DoNotOptimize(vista->Actualizar(FALSE));
  }
  doc->SetDestruir(TRUE);
  doc->SetModifiedFlag(FALSE);
  app->CloseAllDocuments(FALSE);
  principal->DestroyWindow();
  orv::PumpPendingMessages();
}
BENCHMARK(BM_RedibujoTrasDisparo)->Unit(benchmark::kMillisecond);

}  // namespace
