// The start of the workstation, off screen, on the shipped data and without the data server:
//   - from the application object's construction to the main window shown (InitInstance);
//   - the continuation of the start-up (message 0x605);
//   - loading the four instrument files with 10,000 symbols.
// Each figure is compared in the README with what a user waits for.
#include "escena_halvarin.h"

#include "app/halvarinapp.h"
#include "app/perfil.h"
#include "markets/mercados.h"
#include "profile/registry.h"
#include "symbols/simbolos.h"
#include "ui/core/msgloop.h"
#include "utilkit/appdir.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

using namespace orv::app::perfil;
using bench::Cerrar;
using bench::Escena;
using bench::GetEscena;

// A start measured up to the main window shown; the rest of the start and the close are not.
void ArrancarYCerrarSinMedirElCierre(benchmark::State& state) {
  auto app = std::make_unique<CHalvarinApp>();
  if (!app->InitInstance()) state.SkipWithError("el programa no arrancó");
  state.PauseTiming();
  orv::PumpPendingMessages();
  Cerrar(*app);
  app.reset();
  state.ResumeTiming();
}

void BM_ArranqueHastaVentanaPrincipal(benchmark::State& state) {
  GetEscena();
  for (auto _ : state) {
    ArrancarYCerrarSinMedirElCierre(state);
  }
}
BENCHMARK(BM_ArranqueHastaVentanaPrincipal)->Unit(benchmark::kMillisecond)->Iterations(20);

// A new user's first start: the application directory made and filled from data/, the program's
// libraries, classes and file types registered for the first time.
void BM_PrimerArranque(benchmark::State& state) {
  Escena& escena = GetEscena();
  int n = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string carpeta = escena.carpeta + "/nuevo" + std::to_string(n++);
    ::setenv("XDG_DATA_HOME", (carpeta + "/datos").c_str(), 1);
    orv::SetConfigRootForTest(carpeta + "/config");
    EscribirEntero(kInicio, kCargarServidor, 0);
    EscribirEntero(kTip, kStartUp, 1);
    state.ResumeTiming();
    ArrancarYCerrarSinMedirElCierre(state);
  }
  ::setenv("XDG_DATA_HOME", (escena.carpeta + "/datos").c_str(), 1);
  orv::SetConfigRootForTest(escena.carpeta + "/config");
}
BENCHMARK(BM_PrimerArranque)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Continuacion(benchmark::State& state) {
  GetEscena();
  for (auto _ : state) {
    state.PauseTiming();
    auto app = std::make_unique<CHalvarinApp>();
    if (!app->InitInstance()) state.SkipWithError("el programa no arrancó");
    state.ResumeTiming();
    orv::PumpPendingMessages();  // the posted 0x605
    state.PauseTiming();
    Cerrar(*app);
    app.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Continuacion)->Unit(benchmark::kMillisecond)->Iterations(20);

// "Simbolos.dat" with 10,000 symbols made from the shipped ones.
void PrepararDiezMilSimbolos() {
  const std::string general = orv::DefaultAppDirectory() + "Datos/General/";
  static bool hecho = false;
  if (hecho) return;
  hecho = true;
  CAdmMercados mercados;
  mercados.Load((general + "Mercados.dat").c_str());
  CAdmSimbolos simbolos(&mercados);
  simbolos.Load((general + "Simbolos.dat").c_str());
  const int base = simbolos.GetSize();
  for (int i = 0; simbolos.GetSize() < 10000; ++i) {
    tagSIMBOLO s = *simbolos.GetItem(static_cast<long>(i % base));
    std::snprintf(s.Codigo, sizeof s.Codigo, "01%04dX%06d", i % 7, i);
    std::snprintf(s.Nombre, sizeof s.Nombre, "Valor de prueba %d", i);
    simbolos.Add(s);
  }
  simbolos.Save("Simbolos.dat");
}

void BM_CargaBasesDatos10000Simbolos(benchmark::State& state) {
  GetEscena();
  PrepararDiezMilSimbolos();
  for (auto _ : state) {
    CHalvarinApp app;
    if (!app.CargarBasesDatos()) state.SkipWithError("no se cargaron las bases de datos");
    benchmark::DoNotOptimize(app.GetSimbolos()->GetSize());
    state.PauseTiming();
    if (app.GetSimbolos()->GetSize() != 10000) state.SkipWithError("no hay 10.000 símbolos");
    app.LiberarBasesDatos();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_CargaBasesDatos10000Simbolos)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
