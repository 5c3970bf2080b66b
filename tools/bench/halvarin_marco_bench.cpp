// The main frame of the running workstation, off screen at 1920 x 1080, without the data server:
//   - what the frame adds to one live-data notification (message 0x658) with an empty queue and
//     the program not busy, against the client's own call for the same code and a bare
//     std::function call;
//   - draining 10,000 notifications held back while the program was busy (the timer procedure),
//     against popping 10,000 records from a std::deque and calling a std::function;
//   - a full repaint of the maximised frame (menu bar, the tool bars shown at start, status bar,
//     empty MDI client), against one pass over the pixels of a 1920 x 1080 image.
// Each figure is compared in the README with its goal.
#include "escena_halvarin.h"

#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "charts/clientert.h"
#include "realtimefeed/protocolo.h"
#include "ui/core/msgloop.h"
#include "ui/core/surface.h"
#include "ui/core/wnd.h"

#include <benchmark/benchmark.h>

#include <QColor>
#include <QCoreApplication>
#include <QImage>

#include <deque>
#include <functional>
#include <memory>

namespace {

constexpr int kAncho = 1920;
constexpr int kAlto = 1080;
constexpr int kNotificaciones = 10000;

// A code whose call does no work of its own: the client drains its filled-gap queue, which is
// empty without the data server. The frame's cost is what sending it adds to that call.
constexpr WPARAM kCodigo = orv::rt::kNotifHuecos;

// The workstation started for one benchmark (off screen, maximised on a 1920 x 1080 screen) and
// closed at its end.
class Programa {
public:
  // The scene comes first: the application object made last is the program's one.
  explicit Programa(benchmark::State& state) {
    bench::GetEscena();
    orv::SetScreenSize(CSize(kAncho, kAlto));
    app_ = std::make_unique<CHalvarinApp>();
    if (!app_->InitInstance()) {
      state.SkipWithError("el programa no arrancó");
      return;
    }
    orv::PumpPendingMessages();  // the continuation of the start
    marco_ = app_->GetMainFrame();
    cliente_ = app_->GetClienteRT();
    if (!marco_ || !cliente_) state.SkipWithError("no hay marco principal o cliente del servidor");
  }
  ~Programa() {
    CMainFrame::SetOcupado(nullptr);
    bench::Cerrar(*app_);
  }
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  bool Listo() const { return marco_ && cliente_; }
  CMainFrame& Marco() { return *marco_; }
  CClienteRT& Cliente() { return *cliente_; }

private:
  std::unique_ptr<CHalvarinApp> app_;
  CMainFrame* marco_ = nullptr;
  CClienteRT* cliente_ = nullptr;
};

// ---- one notification ---------------------------------------------------------------------------

// One notification handed to the running frame by `entregar(marco)` in a loop; none may stay queued.
template <class Entregar>
void MedirNotificacion(benchmark::State& state, Entregar entregar) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CMainFrame& marco = programa.Marco();
  for (auto _ : state) {
    benchmark::DoNotOptimize(entregar(marco));
  }
  if (!marco.GetColaRT().Pendientes().empty()) state.SkipWithError("la notificación quedó en la cola");
}

// The real path: the message sent to the frame, its message map, the queue, the client's call.
void BM_NotificacionEnviadaAlMarco(benchmark::State& state) {
  MedirNotificacion(state, [](CMainFrame& marco) { return marco.SendMessage(WM_ORV_NOTIFICACION_RT, kCodigo, 0); });
}
BENCHMARK(BM_NotificacionEnviadaAlMarco);

// The frame's handler called directly: the queue's decision and the client's call, without the
// window layer's dispatch.
void BM_NotificacionManejadorDelMarco(benchmark::State& state) {
  MedirNotificacion(state, [](CMainFrame& marco) { return marco.OnNotificacionRT(kCodigo, 0); });
}
BENCHMARK(BM_NotificacionManejadorDelMarco);

// The call the frame makes for the notification, alone.
void BM_NotificacionLlamadaAlCliente(benchmark::State& state) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CClienteRT& cliente = programa.Cliente();
  WPARAM codigo = kCodigo;
  for (auto _ : state) {
    benchmark::DoNotOptimize(codigo);
    cliente.OnNotificacion(codigo, 0);
  }
}
BENCHMARK(BM_NotificacionLlamadaAlCliente);

// The plain loop: one call through a std::function.
void BM_LlamadaStdFunction(benchmark::State& state) {
  LPARAM suma = 0;
  std::function<void(UINT, LPARAM)> llamada = [&suma](UINT codigo, LPARAM valor) { suma += codigo + valor; };
  UINT codigo = static_cast<UINT>(kCodigo);
  for (auto _ : state) {
    benchmark::DoNotOptimize(codigo);
    llamada(codigo, 0);
  }
  benchmark::DoNotOptimize(suma);
}
BENCHMARK(BM_LlamadaStdFunction);

// ---- the drain of a queue -----------------------------------------------------------------------

// 10,000 notifications sent while the program is busy (they wait in the frame's queue), then the
// busy flag cleared and the timer procedure run once: it handles them all, front first.
void BM_VaciarColaDiezMil(benchmark::State& state) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CMainFrame& marco = programa.Marco();
  const HWND hwnd = marco.GetSafeHwnd();
  for (auto _ : state) {
    state.PauseTiming();
    CMainFrame::SetOcupado([] { return true; });
    for (int i = 0; i < kNotificaciones; ++i) marco.SendMessage(WM_ORV_NOTIFICACION_RT, kCodigo, i);
    if (marco.GetColaRT().Pendientes().size() != static_cast<std::size_t>(kNotificaciones)) {
      state.SkipWithError("las notificaciones no esperaron en la cola");
      break;
    }
    CMainFrame::SetOcupado(nullptr);  // the program's own flag again: not busy
    state.ResumeTiming();
    CMainFrame::VaciarColaRT(hwnd, WM_TIMER, CMainFrame::kTimerColaRT, 0);
    state.PauseTiming();
    if (!marco.GetColaRT().Pendientes().empty()) {
      state.SkipWithError("la cola no se vació");
      break;
    }
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kNotificaciones);
}
BENCHMARK(BM_VaciarColaDiezMil)->Unit(benchmark::kMicrosecond);

// The plain loop: 10,000 {code, value} records popped from a std::deque, each passed to a
// std::function.
void BM_VaciarDequeDiezMil(benchmark::State& state) {
  struct Registro {
    UINT codigo;
    LPARAM valor;
  };
  LPARAM suma = 0;
  std::function<void(UINT, LPARAM)> llamada = [&suma](UINT codigo, LPARAM valor) { suma += codigo + valor; };
  std::deque<Registro> cola;
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kNotificaciones; ++i) cola.push_back({static_cast<UINT>(kCodigo), i});
    state.ResumeTiming();
    while (!cola.empty()) {
      const Registro r = cola.front();
      llamada(r.codigo, r.valor);
      cola.pop_front();
    }
  }
  benchmark::DoNotOptimize(suma);
  state.SetItemsProcessed(state.iterations() * kNotificaciones);
}
BENCHMARK(BM_VaciarDequeDiezMil)->Unit(benchmark::kMicrosecond);

// ---- the repaint of the frame -------------------------------------------------------------------

constexpr UINT kRepintadoCompleto = RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME | RDW_ERASE;

// Null when the frame is maximised over the whole screen with its menu bar and status bar shown;
// otherwise what is wrong.
const char* ComprobarMaximizado(CMainFrame& marco) {
  CRect r;
  marco.GetWindowRect(&r);
  // A maximised frame's borders lie just outside the screen.
  if (r.left > 0 || r.top > 0 || r.right < kAncho || r.bottom < kAlto) return "el marco no cubre la pantalla de 1920 x 1080";
  if (!(marco.GetStyle() & WS_MAXIMIZE)) return "el marco no está maximizado";
  if (!marco.GetMenuBarPrincipal().IsWindowVisible()) return "la barra de menús no se ve";
  if (!marco.GetStatusBar().IsWindowVisible()) return "la barra de estado no se ve";
  return nullptr;
}

// The visible windows under hwnd, hwnd included: those a full repaint paints.
int VentanasVisibles(HWND hwnd) {
  if (!::IsWindowVisible(hwnd)) return 0;
  int n = 1;
  for (HWND hijo : orv::ChildWindows(hwnd)) n += VentanasVisibles(hijo);
  return n;
}

// RedrawWindow end to end: every window of the frame invalidated and painted into its surface;
// with `hastaPantalla`, also Qt's events after it, which copy the window surfaces to the
// (off-screen) screen. The paint messages the invalidation also posted are removed outside the
// measure.
void MedirRepintado(benchmark::State& state, bool hastaPantalla) {
  Programa programa(state);
  if (!programa.Listo()) return;
  CMainFrame& marco = programa.Marco();
  if (const char* error = ComprobarMaximizado(marco)) {
    state.SkipWithError(error);
    return;
  }
  for (auto _ : state) {
    marco.RedrawWindow(nullptr, nullptr, kRepintadoCompleto);
    if (hastaPantalla) QCoreApplication::processEvents();
    state.PauseTiming();
    orv::PumpPendingMessages();
    state.ResumeTiming();
  }
  state.counters["ventanas"] = VentanasVisibles(marco.GetSafeHwnd());
}

void BM_RepintadoCompletoMarco(benchmark::State& state) { MedirRepintado(state, false); }
BENCHMARK(BM_RepintadoCompletoMarco)->Unit(benchmark::kMillisecond);

void BM_RepintadoCompletoMarcoHastaPantalla(benchmark::State& state) { MedirRepintado(state, true); }
BENCHMARK(BM_RepintadoCompletoMarcoHastaPantalla)->Unit(benchmark::kMillisecond);

// The plain loop: one pass over the pixels of a 1920 x 1080 ARGB32 image.
void BM_LlenarImagen1920x1080(benchmark::State& state) {
  QImage imagen(kAncho, kAlto, QImage::Format_ARGB32);
  QRgb color = qRgb(240, 240, 240);
  for (auto _ : state) {
    benchmark::DoNotOptimize(color);
    imagen.fill(color);
    benchmark::DoNotOptimize(imagen.constBits());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * imagen.sizeInBytes());
}
BENCHMARK(BM_LlenarImagen1920x1080)->Unit(benchmark::kMillisecond);

}  // namespace
