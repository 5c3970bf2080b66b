// The horizontal ticker's scroller, off screen, on a real strip whose client area is 1920 pixels
// wide, 32 high (the default 16-point font), its buffer kept at 200 to 300 characters of
// update texts in three colours.
//
//   BM_Paso        one step as the scroller's thread runs it: the move, a word dropped when it has
//                  left the area (and the refill), the paint of the whole text area into the
//                  off-screen image and its copy to the strip
//   BM_SoloCopia   the plain part beside it: only the copy of an image of the text area's size to
//                  the strip, with a client DC taken and given back as the step does
//
// The step runs every 10 to 50 ms, so a step under 0.5 ms costs under 5 % of a core at the
// fastest speed.
#include "tickerband/motorticker.h"
#include "tickerband/tickerh.h"
#include "tickerband/ventanaticker.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/gdi/wnddc.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int kAnchoPantalla = 1920;

int ClienteAncho(CWnd* v) {
  CRect c;
  v->GetClientRect(&c);
  return c.Width();
}

struct Tira {
  std::unique_ptr<CTickerH> ticker;
  std::unique_ptr<CMotorTicker> motor;  // stepped by the benchmark; the strip's own is switched off

  Tira() {
    orv::EnsureQtApp();
    ticker = std::make_unique<CTickerH>();
    ticker->Inicializa(nullptr, nullptr);
    ticker->SetActivo(true);
    ticker->SetOff();
    CVentanaticker* v = ticker->GetVentanaTicker();
    motor = std::make_unique<CMotorTicker>(v, FALSE);
    CRect cliente;
    v->GetClientRect(&cliente);
    motor->Preparar(CRect(CMotorTicker::kInicioTexto, cliente.top, kAnchoPantalla, cliente.bottom));
    motor->CambiarFuente("Arial", 16);
    // A 1920-pixel screen whatever the off-screen one measures: the client area 1920 wide.
    CRect r;
    v->GetWindowRect(&r);
    v->MoveWindow(0, r.top, kAnchoPantalla + (r.Width() - ClienteAncho(v)), r.Height());
    const char* nombres[] = {"SAN", "BBVA", "TEF", "IBEX", "REP", "ITX"};
    int i = 0;
    while (motor->GetBuffer().GetLength() < 280) {
      const bool sube = i % 2 == 0;
      motor->AnadirTexto(CEnlaceTickerH::TextoActualizacion(nombres[i % 6], "12.50", sube ? "0.25" : "-0.25",
                                                            sube ? 0.25 : -0.25, "15:33"));
      ++i;
    }
    orv::PumpPendingMessages();
  }
};

void BM_Paso(benchmark::State& state) {
  Tira tira;
  for (auto _ : state) tira.motor->Avanzar();
  state.counters["ancho"] = tira.motor->GetArea().Width() + CMotorTicker::kInicioTexto;
  state.counters["alto"] = tira.motor->GetArea().Height();
  state.counters["bytes"] = tira.motor->GetBuffer().GetLength();
}
BENCHMARK(BM_Paso)->Unit(benchmark::kMicrosecond);

void BM_SoloCopia(benchmark::State& state) {
  Tira tira;
  CVentanaticker* v = tira.ticker->GetVentanaTicker();
  const CRect area = tira.motor->GetArea();
  CDC imagen;
  imagen.CreateCompatibleDC(nullptr);
  CBitmap bmp;
  bmp.CreateBitmap(area.Width(), area.Height(), 1, 32, nullptr);
  imagen.SelectObject(&bmp);
  for (auto _ : state) {
    HDC hdc = ::GetDC(v->GetSafeHwnd());
    CDC::FromHandle(hdc)->BitBlt(CMotorTicker::kInicioTexto, area.top, area.Width(), area.Height(), &imagen, 0, 0, SRCCOPY);
    ::ReleaseDC(v->GetSafeHwnd(), hdc);
  }
}
BENCHMARK(BM_SoloCopia)->Unit(benchmark::kMicrosecond);

}  // namespace
