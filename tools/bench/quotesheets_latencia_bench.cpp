// Latency of a live quote table: from the start of a livaro step on the server to the last cell of
// that step painted in the table's surface.
//
// The server runs on its own thread with its own bus object (as a separate program would), with n
// symbols at a given number of steps a second. The workstation's client CClienteRT and a quote
// table (CTablaConTicks with its CListaTick in a window off screen, the default columns, about 45
// rows showing) run on the benchmark thread, which pumps the windows and the bus as the
// workstation's message loop does. The table is filled as a user fills it: a name search typed
// into its first code cell, whose answers fill n rows and register their codes.
//
// The grid paints the cells a batch changed before CTablaConTicks::OnTicks returns, so a step is
// painted when the table's OnTicks for its batch returns. Every step sends the client one batch,
// so the k-th batch is the k-th step (checked at the end: one tick message a step, no client lost).
// Counters:
//   lat_p50_ms, lat_p99_ms       step start to the end of its painting
//   llegada_p50_ms               step start to the batch reaching the table (server, bus, client)
//   tabla_p50_ms, tabla_p99_ms   the table's own share (its OnTicks, painting included)
//   lotes                    batches measured
#include "charts/clientert.h"
#include "charts/tests/marco_cliente.h"
#include "grid/ugctrl.h"
#include "livaro/cliente.h"
#include "livaro_bench.h"
#include "profile/profile.h"
#include "profile/registry.h"
#include "quotesheets/listatick.h"
#include "quotesheets/tablaconticks.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace orv::livaro;
using bench::Reloj;

// The benchmark draws off screen.
[[maybe_unused]] const int g_offscreen = setenv("QT_QPA_PLATFORM", "offscreen", 0);
constexpr auto Bombear = &orv::test::BombearVentanasYBus;

// A scratch profile and application directory (the user's are never touched) holding `n`
// symbols named "Latencia NNNN" and the quote fields; the scratch root.
std::string PrepararDirectorio(int n) {
  char plantilla[] = "/tmp/quotesheets-latencia-XXXXXX";
  const std::string raiz = ::mkdtemp(plantilla);
  ::setenv("XDG_DATA_HOME", (raiz + "/data").c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", (raiz + "/config").c_str(), 1);
  orv::SetConfigRootForTest(raiz + "/config");
  orv::AppProfile().SetRegistryKey("Kov");
  orv::AppProfile().SetAppName("Orvantis 2.0");
  orv::AppProfile().WriteProfileInt("Tablas", "Tip", 1);  // the typing tip already seen
  const std::string dir(::GetAppDirectory().View());
  bench::EscribirSimbolos(dir, n, "010001L", "Latencia");
  std::filesystem::copy_file(bench::Fuente("data/Datos/General/campos.txt"), dir + "Datos/General/campos.txt");
  return raiz;
}

// The table object, noting when each batch has been placed and painted.
class TablaMedida : public CTablaConTicks {
public:
  TablaMedida() : CTablaConTicks(nullptr, nullptr, nullptr) {}
  void OnTicks(CArrayTick& ticks) override {
    inicios.push_back(Reloj::now());
    CTablaConTicks::OnTicks(ticks);
    fines.push_back(Reloj::now());
  }
  std::vector<Reloj::time_point> inicios, fines;
};

double Percentil(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::size_t(p * double(v.size() - 1))];
}

void BM_Latencia(benchmark::State& state) {
  const int n = int(state.range(0));
  const double pasosPorSegundo = double(state.range(1));
  if (!orv::EnsureQtApp()) {
    state.SkipWithError("sin ventanas");
    return;
  }
  const std::string raiz = PrepararDirectorio(n);
  const std::string dir(::GetAppDirectory().View());
  orv::ipc::ScratchBus scratch;
  bench::ServidorBench servidor(dir, pasosPorSegundo, scratch);
  auto terminar = [&](const char* error) {
    if (error) state.SkipWithError(error);
    servidor.Detener();
    std::error_code ec;
    std::filesystem::remove_all(raiz, ec);
  };
  if (!servidor) return terminar("el servidor no arrancó");

  auto bus = scratch.OpenPeer();
  orv::test::MarcoCliente marco(bus, dir);
  CClienteRT cliente(marco, bus);
  marco.cliente = &cliente;
  cliente.SetProgramaServidor(ProgramaDeProceso(::getpid()).c_str());  // the server runs in this program
  cliente.Conectar();
  if (!cliente.IsConectado() || !Bombear(5000, [&] { return !marco.estados.empty(); }) ||
      marco.estados.back() != orv::rt::kConexionAceptada) {
    marco.cliente = nullptr;
    return terminar("sin conexión con el servidor");
  }

  {
    CWnd grafico;
    grafico.CreateEx(0, nullptr, "Gráfico", WS_POPUP | WS_VISIBLE, 0, 0, 1000, 760, nullptr, 0);
    auto tabla = std::make_unique<TablaMedida>();
    cliente.AddLink(tabla.get());
    auto* lista = new CListaTick(tabla.get(), nullptr);  // the table object owns it
    tabla->m_pLista = lista;
    lista->SetModoSilencio(1);
    lista->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 1000, 740), &grafico, 123);
    tabla->Inicializate();
    Bombear(200, [] { return false; });
    // A name search typed into the first code cell: its answers fill n rows and register them.
    lista->OnEditFinish(0, 0, nullptr, "@latencia", FALSE);
    const bool lleno = Bombear(30000, [&] { return int(lista->GetPtrFilas().size()) == n && !tabla->fines.empty(); });
    if (!lleno) {
      tabla.reset();
      marco.cliente = nullptr;
      return terminar("la tabla no se llenó");
    }
    Bombear(1000, [] { return false; });  // warm up: the first steps fill every cell

    const std::size_t primero = tabla->fines.size();
    for (auto _ : state) Bombear(1000, [] { return false; });
    const std::size_t ultimo = tabla->fines.size();
    const CServidorLivaro::Estadisticas e = servidor->GetEstadisticas();
    std::vector<double> latencias, llegadas, tabla_ms;
    auto ms = [](Reloj::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (std::size_t k = primero; k < ultimo; ++k) {
      // Batch k (from 0) is step k + 1.
      Reloj::time_point creado;
      if (!servidor.Creado(k + 1, creado)) break;
      latencias.push_back(ms(tabla->fines[k] - creado));
      llegadas.push_back(ms(tabla->inicios[k] - creado));
      tabla_ms.push_back(ms(tabla->fines[k] - tabla->inicios[k]));
    }
    tabla.reset();
    grafico.DestroyWindow();
    cliente.Desconectar();
    marco.cliente = nullptr;
    // One tick message a step (the last may still be on its way), nobody dropped: batches and
    // steps pair up.
    if (e.clientesPerdidos != 0 || e.mensajesTick + 1 < e.pasos || e.mensajesTick > e.pasos)
      return terminar("los lotes no corresponden a los pasos");
    state.counters["lat_p50_ms"] = Percentil(latencias, 0.5);
    state.counters["lat_p99_ms"] = Percentil(latencias, 0.99);
    state.counters["llegada_p50_ms"] = Percentil(llegadas, 0.5);
    state.counters["tabla_p50_ms"] = Percentil(tabla_ms, 0.5);
    state.counters["tabla_p99_ms"] = Percentil(tabla_ms, 0.99);
    state.counters["lotes"] = double(latencias.size());
  }
  terminar(nullptr);
}
// 100 symbols at 10 steps a second, and 500 at 2 (about 14,000 ticks a second); 30 s each.
BENCHMARK(BM_Latencia)
    ->Args({100, 10})
    ->Args({500, 2})
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
