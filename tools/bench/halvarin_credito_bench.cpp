// The about box's credits window (385 x 175, the program's credits, off screen):
//   - one scroll tick: the offset moves a pixel, the window is invalidated and repainted at once
//     (background, up to two content slices and the hot link, through one off-screen picture);
//   - the paint alone into a memory picture, with the content wrapping round and with a hot link;
//   - laying the credits out: the two 385 x 5000 content pictures made and filled, the markup
//     measured and every piece drawn (what a change of text or size costs);
//   - the layout arithmetic alone, measured with the window's fonts.
// The goals (README): a tick at most 0.5 ms, the layout at most 20 ms.
#include "app/dlgacercade.h"
#include "app/richtextwnd.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

class Creditos {
public:
  Creditos() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    orv::EnsureQtApp();
    padre_.CreateEx(0, nullptr, "Acerca de ...", WS_POPUP | WS_VISIBLE, 0, 0, 420, 260, nullptr, 0);
    ventana_.m_clrTransparente = orv::app::acerca::kTransparenteCreditos;
    ventana_.SetText(orv::app::acerca::MarkupCreditos(orv::app::acerca::DatosCreditosPrograma()));
    ventana_.Create(WS_EX_CLIENTEDGE, WS_CHILD | WS_VISIBLE, CRect(10, 10, 395, 185), &padre_, 0, 0, 0);
    ventana_.KillTimer(CRichTextWnd::kTemporizador);  // the benchmark makes the ticks
    orv::PumpPendingMessages();
  }
  ~Creditos() {
    ventana_.DestroyWindow();
    padre_.DestroyWindow();
    orv::PumpPendingMessages();
  }
  CRichTextWnd& Ventana() { return ventana_; }

private:
  CWnd padre_;
  CRichTextWnd ventana_;
};

void BM_TicDesplazamiento(benchmark::State& state) {
  Creditos c;
  CRichTextWnd& w = c.Ventana();
  for (auto _ : state) {
    w.Avanzar();
    w.KillTimer(CRichTextWnd::kTemporizador);
  }
  state.counters["alto"] = w.GetAltoContenido();
}
BENCHMARK(BM_TicDesplazamiento)->Unit(benchmark::kMicrosecond);

void BM_PintarEnvuelto(benchmark::State& state) {
  Creditos c;
  CRichTextWnd& w = c.Ventana();
  const bool caliente = state.range(0) != 0;
  // The content's end and its start both in the window.
  w.SetDesplazamiento(w.GetAltoContenido() - 80);
  if (caliente && !w.GetEnlaces().empty()) {
    w.SetDesplazamiento(0);
    w.OnMouseMove(0, w.GetEnlaces()[0].CenterPoint());
  }
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(385, 175, 1, 32, nullptr);
  CBitmap* anterior = dc.SelectObject(&bitmap);
  for (auto _ : state) w.Dibujar(&dc);
  dc.SelectObject(anterior);
}
BENCHMARK(BM_PintarEnvuelto)->Arg(0)->Arg(1)->ArgName("caliente")->Unit(benchmark::kMicrosecond);

void BM_MaquetarCreditos(benchmark::State& state) {
  Creditos c;
  CRichTextWnd& w = c.Ventana();
  const CString markup = w.GetText();
  for (auto _ : state) w.SetText(markup);
}
BENCHMARK(BM_MaquetarCreditos)->Unit(benchmark::kMillisecond);

void BM_DisposicionSola(benchmark::State& state) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  orv::EnsureQtApp();
  const CString markup = orv::app::acerca::MarkupCreditos(orv::app::acerca::DatosCreditosPrograma());
  orv::app::richtext::CMedidorDC medidor;
  for (auto _ : state) {
    auto d = orv::app::richtext::DisponerRichText(markup, 385, medidor, RGB(128, 128, 128));
    benchmark::DoNotOptimize(d.alto);
  }
}
BENCHMARK(BM_DisposicionSola)->Unit(benchmark::kMicrosecond);

}  // namespace
