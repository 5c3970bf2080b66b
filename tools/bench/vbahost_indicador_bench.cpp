// A user indicator on a chart against the built-in calculation it reproduces.
//
// One chart's data-source manager (CAdmFuentes, with the user-code factory registered) over a
// daily series of 100,000 bars read from its price file. On it, the built-in AvSimple(14) and the
// shipped sample MiMedia(14) as a user item: compiled from data/Documentos/Vba, entered in the
// catalog, placed on the chart (its worker thread started, its runtime made) before any timing.
//
//   BM_Completo/AvSimple, BM_Completo/MiMedia   a whole calculation (mode 4096) through CalcularFuente
//   BM_Ultimo/AvSimple, BM_Ultimo/MiMedia       the last bar's close changed and the last bar
//                                               calculated again in real time: for the user item the
//                                               round trip (post to the worker, user code, answer);
//                                               the median and the 99th percentile of the single
//                                               updates are the counters p50_us and p99_us
//   BM_Colocar/MiMedia                          placing the sample on the chart (its library
//                                               compiled already): the manager's request, which
//                                               starts the worker and creates the user object; the
//                                               release that stops it is not timed
//
// Wall-clock time (the work runs on the worker while the caller waits), 10 repetitions.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/serie_diaria.h"
#include "utilkit/appdir.h"
#include "vbahost/compilacionvba.h"
#include "vbahost/fabricavba.h"
#include "yrbcore/fuentememoria.h"

namespace {

namespace fs = std::filesystem;

constexpr int kBarras = 100000;
constexpr const char* kCodigo = "010001SAN";

// The chart, which user code asks for its manager.
class CGraficoConFuentes : public orv::test::CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  CAdmFuentesAbstract* adm = nullptr;
};

// The chart, its manager and the two averages on it, made once.
class Escena {
public:
  Escena() {
    std::string plantilla = (fs::temp_directory_path() / "vbahost-bench-XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) return;
    carpeta_ = plantilla;
    ::setenv("XDG_CONFIG_HOME", (carpeta_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (carpeta_ + "/data").c_str(), 1);
    const std::string aplicacion(GetAppDirectory().View());
    fs::create_directories(aplicacion + "Livaro/Datos/01/0001");
    fs::create_directories(carpeta_ + "/lib");
    std::ofstream(aplicacion + "Livaro/Datos/01/0001/" + kCodigo + ".fd", std::ios::binary)
        << orv::test::TextoPrecios(orv::test::SerieDiaria(kBarras));

    const std::string datos = orv::ApplicationDataSource();
    tagPROYECTO_COMPILADO proyecto;
    CString error;
    if (!CompilarProyectoVba(CString((datos + "Documentos/Vba/Indicadores/MiMedia.vba").c_str()),
                             CString((carpeta_ + "/lib").c_str()), proyecto, error)) {
      error_ = "MiMedia: " + std::string(error.View());
      return;
    }
    try {
      catalogo_.Load(CString((datos + "Datos/General/Catalogo.dat").c_str()));
    } catch (CArchiveException* e) {
      orv::ExceptionPtr liberar(e);
    }
    if (AnadirItemUsuario(catalogo_, 10000, proyecto, {14.0}) != 1) {
      error_ = "MiMedia no entra en el catálogo";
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
    grafico_.ev.AnadirFuente(adm_->GetFuente(precios_));  // the chart's calendar: the series' bars
    avsimple_ = SolicitarCalculoConValor(*adm_, 23, precios_, 14);
    if (avsimple_ < 0) error_ = "AvSimple no se puso en el gráfico";
    mimedia_ = adm_->SolicitarIndicador(10000000, precios_, -1, nullptr);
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

  const std::string& Error() const { return error_; }
  CAdmFuentes& Adm() { return *adm_; }
  int Entrada(bool usuario) const { return usuario ? mimedia_ : avsimple_; }
  int Precios() const { return precios_; }
  // The price series as the chart loaded it (its last bar is rewritten by the real-time runs).
  CFuenteMemoria& Serie() { return *dynamic_cast<CFuenteMemoria*>(adm_->GetFuente(precios_)); }

private:
  std::string carpeta_;
  std::string error_;
  CGraficoConFuentes grafico_;
  CAdmCatalogo catalogo_;
  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  std::unique_ptr<CAdmFuentes> adm_;
  int precios_ = -1, avsimple_ = -1, mimedia_ = -1;
};

// Whether the scene (and the entry the benchmark measures) is ready; the benchmark is skipped with
// the reason otherwise.
bool Preparada(benchmark::State& state, bool usuario) {
  const std::string& error = Escena::Get().Error();
  if (!error.empty()) {
    state.SkipWithError(error.c_str());
    return false;
  }
  if (usuario && Escena::Get().Entrada(true) < 0) {
    state.SkipWithError("MiMedia no se puso en el gráfico");
    return false;
  }
  return true;
}

void BM_Completo(benchmark::State& state) {
  if (!Preparada(state, state.range(0) != 0)) return;
  Escena& e = Escena::Get();
  const int entrada = e.Entrada(state.range(0) != 0);
  for (auto _ : state) e.Adm().CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL);
  CFuenteDatos* media = e.Adm().GetFuente(entrada);
  if (media == nullptr || media->GetTotalDatos(0) < kBarras || EsSinValor(media->GetDatos(kBarras - 1, 0, 0).d))
    state.SkipWithError("la media no llegó a la última barra");
  state.SetLabel(state.range(0) != 0 ? "MiMedia" : "AvSimple");
  state.counters["barras"] = kBarras;
}

void BM_Ultimo(benchmark::State& state) {
  if (!Preparada(state, state.range(0) != 0)) return;
  Escena& e = Escena::Get();
  const int entrada = e.Entrada(state.range(0) != 0);
  e.Adm().CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL);
  CFuenteMemoria& serie = e.Serie();
  tagBARRA barra = serie.GetBarra(kBarras - 1);
  const double cierre = barra.Cierre;
  std::vector<double> tiempos;
  tiempos.reserve(1 << 16);
  int paso = 0;
  for (auto _ : state) {
    barra.Cierre = cierre + 0.01 * (paso++ % 7 - 3);
    serie.SetBarra(kBarras - 1, barra);
    const auto t0 = std::chrono::steady_clock::now();
    e.Adm().CalcularFuente(entrada, kBarras - 1, kBarras - 1, YRB_MODO_TIEMPOREAL);
    tiempos.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
  }
  barra.Cierre = cierre;
  serie.SetBarra(kBarras - 1, barra);
  std::sort(tiempos.begin(), tiempos.end());
  if (!tiempos.empty()) {
    state.counters["p50_us"] = tiempos[tiempos.size() / 2];
    state.counters["p99_us"] = tiempos[std::min(tiempos.size() - 1, tiempos.size() * 99 / 100)];
  }
  state.SetLabel(state.range(0) != 0 ? "MiMedia" : "AvSimple");
}

void BM_Colocar(benchmark::State& state) {
  if (!Preparada(state, false)) return;
  Escena& e = Escena::Get();
  for (auto _ : state) {
    const int entrada = e.Adm().SolicitarIndicador(10000000, e.Precios(), -1, nullptr);
    state.PauseTiming();
    if (entrada < 0) {
      state.SkipWithError("MiMedia no se puso en el gráfico");
      break;
    }
    e.Adm().LiberarFuente(entrada);
    state.ResumeTiming();
  }
  state.SetLabel("MiMedia");
}

}  // namespace

BENCHMARK(BM_Completo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_Ultimo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);
BENCHMARK(BM_Colocar)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10)->ReportAggregatesOnly(true);
