// What the GUI thread spends while a user indicator calculates on its worker thread.
//
// One chart's data-source manager (CAdmFuentes, with the user-code factory registered) over a
// daily series of 2,000 bars; on it a user indicator whose every bar runs a loop of its parameter's
// length, set so that a whole calculation lasts about three seconds, long enough for the
// "Calculando" window (after 2 s) to come and go. The calling thread is the GUI thread (a Qt
// application on the offscreen platform), so it waits as the program's does: serving sent calls,
// the window shown after two seconds.
//
//   BM_EsperaGui        a whole calculation through CalcularFuente
//   BM_EsperaReferencia the best a wait can do: a thread runs a busy loop for as long while the
//                       caller sleeps on a condition variable until it ends
//
// Counters: gui_ms, the calling thread's processor time (CLOCK_THREAD_CPUTIME_ID); trabajo_ms, the
// rest of the process's processor time, the worker's; gui_pct, the first as a percentage of the
// second. Wall-clock time, 3 repetitions.
#include <benchmark/benchmark.h>

#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/indicator_class.h"
#include "testsupport/serie_diaria.h"
#include "ui/core/qtapp.h"
#include "utilkit/appdir.h"
#include "vba/vbe.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBarras = 2000;
constexpr long kItem = 10000;
constexpr const char* kCodigo = "010001SAN";
constexpr double kSegundosObjetivo = 3.0;

double CpuHilo() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

double CpuProceso() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class CGraficoConFuentes : public orv::test::CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CAdmFuentesAbstract* adm = nullptr;
};

// Each bar: a loop of Vueltas turns, then the bar's close.
const std::string kLargo = orv::test::IndicatorClass({
    .parameters = "'¡¡ Parameters\nPublic Vueltas As Long ' 1000\n'Parameters !!\n",
    .calculateBar = "\tDim k As Long, s As Double\n"
                    "\tFor k = 1 To Vueltas\n\t\ts = s + k\n\tNext\n"
                    "\tAPP.SetIndicatorValue APP.Close(0)\n",
    .setParameters = "'¡¡ Parameters initialization\n\tVueltas = ParamList(1)\n'Parameters initialization !!\n",
});

class Escena {
public:
  Escena() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    std::string plantilla = (fs::temp_directory_path() / "vbahost-espera-XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) return;
    carpeta_ = plantilla;
    ::setenv("XDG_CONFIG_HOME", (carpeta_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (carpeta_ + "/data").c_str(), 1);
    if (!orv::EnsureQtApp()) {
      error_ = "sin aplicación Qt en este hilo";
      return;
    }
    // Off screen nobody answers the "Calculando" window: the window layer leaves it open, as a user
    // who lets the calculation run, until the calculation's end closes it.
    const std::string aplicacion(GetAppDirectory().View());
    fs::create_directories(aplicacion + "Livaro/Datos/01/0001");
    fs::create_directories(carpeta_ + "/lib");
    std::ofstream(aplicacion + "Livaro/Datos/01/0001/" + kCodigo + ".fd", std::ios::binary)
        << orv::test::TextoPrecios(orv::test::SerieDiaria(kBarras));

    vbe_.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    orv::vba::VBProject& p = vbe_.VBProjects().Add();
    p.SetName("Largo");
    p.SetBuildFileName(carpeta_ + "/lib/LARGO.DLL");
    p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(kLargo);
    try {
      p.MakeCompiledFile();
    } catch (const orv::vba::VbeError& e) {
      error_ = "Largo: " + e.description;
      return;
    }
    tagPROYECTO_COMPILADO proyecto;
    proyecto.nombre = "Largo";
    proyecto.fichero = "Largo.vba";
    proyecto.progId = "Largo.thisIndicator";
    proyecto.biblioteca = CString((carpeta_ + "/lib/LARGO.DLL").c_str());
    proyecto.nTipo = 1;
    if (AnadirItemUsuario(catalogo_, kItem, proyecto, {1000.0}) != 1) {
      error_ = "Largo no entra en el catálogo";
      return;
    }
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, kCodigo);
    orv::SetTextField(s.Mercado, "0001");
    s.Tipo = 'V';
    simbolos_->Add(s);
    SetFabricaUsuario(&fabrica_);
    adm_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, &grafico_);
    grafico_.adm = adm_.get();
    adm_->Abrir();
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8(kCodigo);
    precios_ = adm_->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                          SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    if (precios_ < 0 || adm_->GetFuente(precios_)->GetTotalDatos(0) != kBarras) {
      error_ = "la serie no se cargó";
      return;
    }
    grafico_.ev.AnadirFuente(adm_->GetFuente(precios_));
    largo_ = adm_->SolicitarIndicador(kItem * 1000, precios_, -1, nullptr);
    if (largo_ < 0) {
      error_ = "Largo no se puso en el gráfico";
      return;
    }
    if (!Valida()) {
      error_ = "Largo no es válido al ponerlo";
      return;
    }
    // The loop's length that makes a whole calculation last about kSegundosObjetivo.
    const auto t0 = std::chrono::steady_clock::now();
    Calcular();
    const double segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    vueltas_ = static_cast<long>(std::clamp(1000.0 * kSegundosObjetivo / std::max(segundos, 1e-3), 1000.0, 1e9));
    if (!Valida()) {
      error_ = "Largo falló en su primer cálculo";
      return;
    }
    CParametros parametros(1);
    parametros.Copy(*adm_->GetFuente(largo_)->GetParametros());
    for (INT_PTR i = 0; i < parametros.GetSize(); ++i) {
      if (parametros[i].GetNombre() != "Parametro1") continue;
      VariantClear(&parametros[i].Actual);
      parametros[i].Actual.vt = VT_R8;
      parametros[i].Actual.dblVal = static_cast<double>(vueltas_);
    }
    adm_->SetParametrosFuente(largo_, &parametros);
  }
  ~Escena() {
    if (adm_) adm_->Cerrar();
    adm_.reset();
    SetFabricaUsuario(nullptr);
    std::error_code ec;
    if (!carpeta_.empty()) fs::remove_all(carpeta_, ec);
  }

  static Escena& Get() {
    static Escena escena;
    return escena;
  }

  void Calcular() { adm_->CalcularFuente(largo_, 0, kBarras - 1, YRB_MODO_TOTAL); }
  bool Valida() { return adm_->GetFuente(largo_) != nullptr && adm_->GetFuente(largo_)->GetValida(); }
  const std::string& Error() const { return error_; }
  long Vueltas() const { return vueltas_; }

private:
  std::string carpeta_;
  std::string error_;
  orv::vba::Vbe vbe_;
  CGraficoConFuentes grafico_;
  CAdmCatalogo catalogo_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  std::unique_ptr<CAdmFuentes> adm_;
  int precios_ = -1, largo_ = -1;
  long vueltas_ = 1000;
};

void Contadores(benchmark::State& state, double gui, double trabajo) {
  state.counters["gui_ms"] = gui;
  state.counters["trabajo_ms"] = trabajo;
  state.counters["gui_pct"] = trabajo > 0 ? 100.0 * gui / trabajo : 0.0;
}

void BM_EsperaGui(benchmark::State& state) {
  Escena& e = Escena::Get();
  if (!e.Error().empty()) {
    state.SkipWithError(e.Error().c_str());
    return;
  }
  double gui = 0, trabajo = 0;
  for (auto _ : state) {
    const double g0 = CpuHilo(), p0 = CpuProceso();
    e.Calcular();
    const double g = CpuHilo() - g0;
    gui += g;
    trabajo += CpuProceso() - p0 - g;
  }
  if (!e.Valida()) state.SkipWithError("el cálculo no terminó bien");
  Contadores(state, gui, trabajo);
  state.counters["vueltas"] = static_cast<double>(e.Vueltas());
}

void BM_EsperaReferencia(benchmark::State& state) {
  double gui = 0, trabajo = 0;
  for (auto _ : state) {
    const double g0 = CpuHilo(), p0 = CpuProceso();
    std::mutex m;
    std::condition_variable cv;
    bool fin = false;
    std::thread hilo([&] {
      const auto hasta = std::chrono::steady_clock::now() + std::chrono::duration<double>(kSegundosObjetivo);
      volatile double s = 0;
      while (std::chrono::steady_clock::now() < hasta)
        for (int k = 0; k < 1000; ++k) s = s + k;
      {
        std::lock_guard lk(m);
        fin = true;
      }
      cv.notify_all();
    });
    {
      std::unique_lock lk(m);
      cv.wait(lk, [&] { return fin; });
    }
    const double g = CpuHilo() - g0;
    hilo.join();
    gui += g;
    trabajo += CpuProceso() - p0 - g;
  }
  Contadores(state, gui, trabajo);
}

}  // namespace

BENCHMARK(BM_EsperaGui)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EsperaReferencia)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond)->UseRealTime();
