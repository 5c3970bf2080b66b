// The build of a user project as the publish command and the batch compilation run it.
//
// One indicator project of 2,000 lines in its designer (the kind's template, twenty declared
// parameters, and a long calculation), open in a headless editor whose compiler checks the user
// libraries, over a scratch application directory with a catalog file.
//
//   BM_RegenerarYCompilar   the whole build: the parameter sections read and regenerated, the
//                           project saved, compiled, its library written beside the old one and
//                           swapped in, unregistered and registered, saved again, entered in the
//                           catalog and the catalog saved
//   BM_SoloCompilar         the reference: only the compilation of the same modules, which no
//                           build can skip; the counter ratio of the first is against this one
//
// Wall-clock time, 10 repetitions.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogs/admcatalogo.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "utilkit/appdir.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/proyectovba.h"
#include "vbahost/serviciosvba.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLineas = 2000;

class CServiciosBanco : public CServiciosVba {
public:
  CServiciosBanco() {
    vbe.RegisterDesigner(1, {"thisSystem", "SysUserLib"});
    vbe.RegisterDesigner(2, {"thisIndicator", "OscUserLib"});
    vbe.RegisterDesigner(3, {"thisStudy", "DrwUserLib"});
    vbe.RegisterDesigner(4, {"thisTable", "TabUserLib"});
    vbe.SetCompiler(orv::com::CompileUserProject);
  }
  orv::vba::Vbe& GetVbe() override { return vbe; }
  bool EjecutandoProyecto() const override { return false; }
  void SetSegundaPresentacion(bool) override {}
  void MostrarCodigo(orv::vba::VBComponent&) override {}
  bool EjecutarGuardar() override { return false; }
  CAdmCatalogo* GetCatalogo() override { return &catalogo; }
  CString GetArchivoCatalogo() override { return archivoCatalogo; }
  CString GetTextoEstado() override { return texto; }
  void SetTextoEstado(const CString& t) override { texto = t; }

  orv::vba::Vbe vbe;
  CAdmCatalogo catalogo;
  CString archivoCatalogo;
  CString texto;
};

// The designer's code: the template's shape with twenty parameters and a calculation long enough
// to make the module kLineas lines.
std::string Codigo() {
  std::string s = "'¡¡ Parameters\n";
  for (int i = 1; i <= 20; ++i) s += "Public P" + std::to_string(i) + " As Double ' " + std::to_string(i) + "\n";
  s += "'Parameters !!\n"
       "Option Explicit\n"
       "Public APP As OscUserApp\n"
       "Implements Indicator\n"
       "Public Sub Indicator_OnInitCalculate()\n"
       "End Sub\n"
       "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)\n"
       "\tDim v As Double\n"
       "\tv = 0\n";
  int lineas = 33;  // the lines of this text outside the loop below
  for (int i = 0; lineas + 4 <= kLineas - 20; ++i, lineas += 4) {
    s += "\tIf APP.Close(0) > P" + std::to_string(i % 20 + 1) + " Then\n";
    s += "\t\tv = v + APP.Close(0) * " + std::to_string(i % 7 + 1) + " / 3\n";
    s += "\tEnd If\n";
    s += "\tv = v - " + std::to_string(i % 5) + "\n";
  }
  s += "\tAPP.SetIndicatorValue v\n"
       "End Sub\n"
       "Public Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)\n"
       "'¡¡ Parameters initialization\n"
       "'Parameters initialization !!\n"
       "End Sub\n"
       "Public Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n"
       "\tDim i As Long\n"
       "\ti = StartBar\n"
       "\tWhile Not APP.ShouldTerminate And i <= FinalBar\n"
       "\t\tAPP.CurrentBar = i\n"
       "\t\tIndicator_OnCalculateBar i\n"
       "\t\ti = i + 1\n"
       "\tWend\n"
       "End Sub\n"
       "Private Sub OscUserAppInstance_OnConnection(ByVal Application As OscUserApp, ByVal MTDllInst As Object, "
       "Custom() As Variant)\n"
       "\tSet APP = Application\n"
       "End Sub\n"
       "Private Sub OscUserAppInstance_OnDisconnection(Custom() As Variant)\n"
       "End Sub\n";
  return s;
}

class Escena {
public:
  Escena() {
    std::string plantilla = (fs::temp_directory_path() / "vbaproyectos-bench-XXXXXX").string();
    if (::mkdtemp(plantilla.data()) == nullptr) return;
    carpeta_ = plantilla;
    ::setenv("XDG_CONFIG_HOME", (carpeta_ + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (carpeta_ + "/data").c_str(), 1);
    const std::string aplicacion(GetAppDirectory().View());
    for (const char* c : {"Temp", "Datos/General", "Documentos/Vba/Indicadores"})
      fs::create_directories(aplicacion + c);
    servicios_.archivoCatalogo = CString((aplicacion + "Datos/General/Catalogo.dat").c_str());
    SetServiciosVba(&servicios_);
    item_ = new CProyectoVba;
    if (!item_->Crear("", "Grande", kTipoIndicador, FALSE)) return;
    adm_.Add(item_);
    orv::vba::CodeModule& m = item_->GetDisenador()->CodeModule();
    m.DeleteLines(1, m.CountOfLines());
    m.InsertLines(1, Codigo());
    lineas_ = m.CountOfLines();
    ok_ = adm_.RegenerarYCompilar(item_) == 1;
  }
  ~Escena() {
    SetServiciosVba(nullptr);
    if (!carpeta_.empty()) {
      std::error_code ec;
      fs::remove_all(carpeta_, ec);
    }
  }
  bool Ok() const { return ok_; }
  int Lineas() const { return lineas_; }
  CAdmProyectosVba& Adm() { return adm_; }
  CProyectoVba* Item() { return item_; }
  CServiciosBanco& Servicios() { return servicios_; }

private:
  std::string carpeta_;
  CServiciosBanco servicios_;
  CAdmProyectosVba adm_;
  CProyectoVba* item_ = nullptr;
  int lineas_ = 0;
  bool ok_ = false;
};

Escena& GetEscena() {
  static Escena escena;
  return escena;
}

double g_segundosCompilar = 0;

void BM_SoloCompilar(benchmark::State& state) {
  Escena& e = GetEscena();
  if (!e.Ok()) {
    state.SkipWithError("the project could not be built");
    return;
  }
  const orv::vba::CompiledLibrary biblioteca = orv::vba::CompiledLibraryOf(e.Item()->GetProyecto()->Snapshot());
  const orv::vba::Vbe& vbe = e.Servicios().vbe;
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    auto programa = orv::vba::CompileLibrary(
        biblioteca, [&vbe](const std::vector<orv::vba::ModuleSource>& m) { return vbe.CompileModules(m); });
    benchmark::DoNotOptimize(programa);
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  g_segundosCompilar = total / static_cast<double>(state.iterations());
  state.counters["lineas"] = e.Lineas();
}
BENCHMARK(BM_SoloCompilar)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10);

void BM_RegenerarYCompilar(benchmark::State& state) {
  Escena& e = GetEscena();
  if (!e.Ok()) {
    state.SkipWithError("the project could not be built");
    return;
  }
  double total = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (e.Adm().RegenerarYCompilar(e.Item()) != 1) {
      state.SkipWithError("a build failed");
      return;
    }
    total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["lineas"] = e.Lineas();
  if (g_segundosCompilar > 0) state.counters["ratio"] = total / static_cast<double>(state.iterations()) / g_segundosCompilar;
}
BENCHMARK(BM_RegenerarYCompilar)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(10);

}  // namespace
