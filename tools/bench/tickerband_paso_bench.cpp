// The horizontal ticker's scroller, off screen, on a real strip whose client area is 1920 pixels
// wide, 32 high (the default 16-point font), with one entry for each of six symbols, in three
// colours.
//
//   BM_Paso        one step as the scroller's thread runs it: the move, the next entry first when
//                  one has left the area, the paint of the whole text area into the off-screen
//                  image and its copy to the strip
//   BM_SoloCopia   the plain part beside it: only the copy of an image of the text area's size to
//                  the strip, with a client DC taken and given back as the step does
//   BM_RetrasoTick the delay from a tick reaching the strip's link (the moment the quote table
//                  paints the same tick: its OnTicks paints before it returns) to the strip's
//                  thread having painted the new text, with the strip's own thread stepping at its
//                  starting delay of 16 ms. Counters: retraso_p50_ms, retraso_p99_ms,
//                  retraso_max_ms, and paso_ms, the step delay that bounds it.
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

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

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
    for (int i = 0; i < 6; ++i) {
      const bool sube = i % 2 == 0;
      motor->AnadirTexto(CEnlaceTickerH::TextoActualizacion(nombres[i], "12.50", sube ? "0.25" : "-0.25",
                                                            sube ? 0.25 : -0.25, "15:33"));
    }
    orv::PumpPendingMessages();
  }
};

void BM_Paso(benchmark::State& state) {
  Tira tira;
  for (auto _ : state) tira.motor->Avanzar();
  state.counters["ancho"] = tira.motor->GetArea().Width() + CMotorTicker::kInicioTexto;
  state.counters["alto"] = tira.motor->GetArea().Height();
  state.counters["entradas"] = tira.motor->GetNumeroEntradas();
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

double Percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

void BM_RetrasoTick(benchmark::State& state) {
  orv::EnsureQtApp();
  CTickerH ticker;
  st_lista_ticker lista;
  lista.strRuta = "Favoritos";
  const char* codigos[] = {"010001SAN", "010001BBVA", "010001TEF", "010001IBEX", "010001REP", "010001ITX"};
  for (const char* c : codigos) lista.aCodigos.Add(c);
  ticker.Inicializa(nullptr, reinterpret_cast<long*>(&lista));
  ticker.SetActivo(true);
  orv::PumpPendingMessages();
  CMotorTicker* motor = ticker.GetVentanaTicker()->GetMotor();
  std::vector<double> retrasos;
  int n = 0;
  for (auto _ : state) {
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = codigos[n % 6];
    t.Campo = 1;
    t.Texto = CString(std::to_string(10 + n % 90) + ".25");
    ticks.Add(t);
    ++n;
    const auto inicio = std::chrono::steady_clock::now();
    ticker.GetEnlace()->OnTicks(ticks);
    const long cambios = motor->GetCambios();
    while (motor->GetCambiosPintados() < cambios) std::this_thread::sleep_for(std::chrono::microseconds(50));
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    retrasos.push_back(s * 1000.0);
    state.SetIterationTime(s);
  }
  state.counters["retraso_p50_ms"] = Percentil(retrasos, 0.5);
  state.counters["retraso_p99_ms"] = Percentil(retrasos, 0.99);
  state.counters["retraso_max_ms"] = Percentil(retrasos, 1.0);
  state.counters["paso_ms"] = motor->GetRetardo();
}
BENCHMARK(BM_RetrasoTick)->UseManualTime()->Iterations(200)->Unit(benchmark::kMillisecond);

}  // namespace
