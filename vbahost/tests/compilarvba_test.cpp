// Builds of user projects end to end: a project made as the program makes it, compiled into its
// library and entered in the catalog, placed on charts whose items run it on real worker threads;
// a new build stops those threads cooperatively, swaps the library, restarts them with their
// parameters and has the charts calculate them again; a failed build keeps the old library and
// the charts running on it; what forbids a build (debug form, an optimisation) stops nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/exceptions.h"
#include "base/fields.h"
#include "base/fsys.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/indicator_class.h"
#include "testsupport/serie_diaria.h"
#include "vbahost/depuracion.h"
#include "vbahost/fabricavba.h"
#include "vbahost/incorporacion.h"
#include "vbahost/propietariovba.h"
#include "vbahost/sistemavba.h"
#include "vbahost/tests/grafico_usuario.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "vbahost/threadbase.h"
#include "yrbcore/fuentememoria.h"

namespace {

// Length of the daily series each chart is built on; the last valid bar index is kBarras - 1,
// which is 299.
constexpr int kBarras = 300;

using orv::test::GraficoSan;
using Grafico = GraficoSan;

// The argument is source text, not a number: it becomes the expression the indicator gives as its
// value. "7" yields 7 on the bars read, "Periodo + 100" depends on a parameter, and "(Periodo +"
// makes code that does not compile.
std::string Indicador(std::string_view valor) { return orv::test::IndicadorConValor(valor); }

// Joins the base fixture's project manager, catalog and scripted dialogs to charts that run what
// is built. Tests follow one order: Nuevo makes a project, RegenerarYCompilar builds it,
// IdCatalogo finds the id the build registered, and a chart places an item by that id. A chart
// placed before the first build would have no id to ask for.
class CompilarVbaTest : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the lines below would run on a half-made fixture.
    if (HasFatalFailure()) return;
    orv::test::PrepararSan(App("Livaro/Datos/01/0001/010001SAN.fd"), *simbolos_, kBarras);
    // The registration is global and holds a pointer to a member of this fixture, so TearDown must
    // withdraw it before the fixture is destroyed.
    SetFabricaUsuario(&fabrica_);
    // The debug registry is shared by the whole process; emptying it keeps one test's debug
    // entries from making another test's build be refused.
    CRegistroDepuracion::Get().Vaciar();
  }
  void TearDown() override {
    // The charts go first, while the factory is still registered and the catalog they were built
    // with has not yet been taken down by the base fixture.
    graficos_.clear();
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }

  // A new project of the kind, with the designer's code given, in the manager.
  CProyectoVba* Nuevo(const char* nombre, int tipo, const std::string& codigo = {}) {
    auto* p = new CProyectoVba;
    // The empty path leaves the project with no file name until something saves it. A failure here
    // is only an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(p->Crear("", nombre, tipo, FALSE), 1);
    adm_->Add(p);
    if (!codigo.empty()) CambiarCodigo(p, codigo);
    return p;
  }
  void CambiarCodigo(CProyectoVba* p, const std::string& codigo) {
    orv::vba::CodeModule& m = p->GetDisenador()->CodeModule();
    m.DeleteLines(1, m.CountOfLines());
    m.InsertLines(1, codigo);
  }
  // Answers -1 when the catalog has no such code. Callers pass the code in capitals, "MIMEDIA" for
  // the project MiMedia.
  long IdCatalogo(const char* codigo) {
    const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo(codigo);
    return item != nullptr ? item->Id : -1;
  }
  Grafico& NuevoGrafico() {
    // Each chart lives behind its own pointer, so a reference returned earlier stays good when the
    // vector grows for the next chart.
    graficos_.push_back(std::make_unique<Grafico>(simbolos_, catalogo_, kBarras));
    EXPECT_GE(graficos_.back()->precios, 0);
    return *graficos_.back();
  }
  // Threads the registry holds for a ProgId. The pointers are borrowed; the tests only count them,
  // to see that stopped threads do not stay listed beside their replacements.
  std::vector<CWinThread*> Hilos(const char* progId) {
    std::vector<CAdmThreads::tagTHREAD> hilos;
    GetAdmThreads()->ThreadsOfProject(progId, hilos);
    std::vector<CWinThread*> r;
    for (const auto& h : hilos) r.push_back(h.pThread);
    return r;
  }
  // An item counts as running only if its thread has not exited and its link has not ended. The
  // null checks come first, so an item without an owner or a thread answers false.
  static bool Vivo(CPropietarioVba* p) {
    return p != nullptr && p->GetThread() != nullptr && p->GetThread()->GetExitCode() == STILL_ACTIVE &&
           !p->GetEnlace()->Terminado();
  }

  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  // Declared after the factory, so that even without TearDown's clear the charts would be
  // destroyed before it.
  std::vector<std::unique_ptr<Grafico>> graficos_;
};

TEST_F(CompilarVbaTest, AnIndicatorOnTwoChartsIsStoppedRebuiltRestartedAndRecalculated) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("1"));
  // A build answers 1 when it succeeds and 0 when it fails or is refused; the last box's text is
  // printed to explain a failure.
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const long id = IdCatalogo("MIMEDIA");
  ASSERT_GT(id, 0);

  Grafico& a = NuevoGrafico();
  Grafico& b = NuevoGrafico();
  const int ea = a.Usuario(id), eb = b.Usuario(id);
  ASSERT_GE(ea, 0);
  ASSERT_GE(eb, 0);
  a.adm->CalcularFuente(ea, 0, kBarras - 1, YRB_MODO_TOTAL);
  b.adm->CalcularFuente(eb, 0, kBarras - 1, YRB_MODO_TOTAL);
  EXPECT_EQ(a.Valor(ea, kBarras - 1), 1.0);
  EXPECT_EQ(b.Valor(eb, 10), 1.0);
  CPropietarioVba* pa = a.Propietario(ea);
  CPropietarioVba* pb = b.Propietario(eb);
  ASSERT_TRUE(Vivo(pa) && Vivo(pb));
  // Ids are copied before the build because the owners pa and pb outlive it while their threads
  // are replaced.
  const DWORD hiloA = pa->GetThread()->m_nThreadID, hiloB = pb->GetThread()->m_nThreadID;
  ASSERT_EQ(Hilos("MiMedia.thisIndicator").size(), 2u);

  // The new code reads its parameter: the restarted threads were given their parameters again.
  CambiarCodigo(p, Indicador("Periodo + 100"));
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  ASSERT_TRUE(Vivo(pa) && Vivo(pb));
  EXPECT_NE(pa->GetThread()->m_nThreadID, hiloA);
  EXPECT_NE(pb->GetThread()->m_nThreadID, hiloB);
  EXPECT_EQ(Hilos("MiMedia.thisIndicator").size(), 2u) << "the stopped threads left the registry";
  // One recalculation request per chart, for the rebuilt item. The test does not call
  // CalcularFuente again, so the values below come from the build's own restart: Periodo is 14,
  // and 14 + 100 gives 114 on the last bar and on bar 10 alike.
  ASSERT_EQ(a.grafico.pedidos.size(), 1u);
  EXPECT_EQ(a.grafico.pedidos[0].fuente, a.adm->GetFuente(ea));
  ASSERT_EQ(b.grafico.pedidos.size(), 1u);
  EXPECT_EQ(a.Valor(ea, kBarras - 1), 114.0);
  EXPECT_EQ(b.Valor(eb, 10), 114.0);
  EXPECT_EQ(IdCatalogo("MIMEDIA"), id) << "re-registered under the same id";
  EXPECT_EQ(ui_.Count(), 0u);
}

// "Incorporar todos": the batch builds each chosen project as a single build does, so the charts
// that run its items stay open and run them on the new library.
TEST_F(CompilarVbaTest, IncorporatingEveryProjectRestartsTheItemsOnTheChartsOnTheNewLibrary) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("1"));
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const long id = IdCatalogo("MIMEDIA");
  Grafico& a = NuevoGrafico();
  const int ea = a.Usuario(id);
  ASSERT_GE(ea, 0);
  a.adm->CalcularFuente(ea, 0, kBarras - 1, YRB_MODO_TOTAL);
  CPropietarioVba* pa = a.Propietario(ea);
  ASSERT_TRUE(Vivo(pa));
  const DWORD hilo = pa->GetThread()->m_nThreadID;

  CambiarCodigo(p, Indicador("Periodo + 100"));
  CIncorporacionVba incorporacion;
  std::vector<std::string> ofrecidos;
  // Sets up the answer to the selection dialog and must come before IncorporarTodosProyectos,
  // which opens it; the projects offered are written to ofrecidos.
  ElegirEnDialogo(&ofrecidos);
  incorporacion.IncorporarTodosProyectos(adm_.get());
  ASSERT_EQ(ofrecidos.size(), 1u);
  // The work advances one call at a time, and the queue can be empty while a project is still in
  // progress, so both are tested. The limit of four passes turns a batch that never ends into a
  // failed expectation instead of a hang.
  for (int pasada = 0; pasada < 4 && (incorporacion.GetCola().GetSize() > 0 || incorporacion.EnCurso()); ++pasada)
    incorporacion.ProcesarIncorporacion(adm_.get());
  EXPECT_FALSE(incorporacion.EnCurso());
  EXPECT_TRUE(incorporacion.GetFallidos().IsEmpty());
  ASSERT_TRUE(Vivo(pa)) << "the chart's item runs again";
  EXPECT_NE(pa->GetThread()->m_nThreadID, hilo);
  ASSERT_EQ(a.grafico.pedidos.size(), 1u);
  EXPECT_EQ(a.Valor(ea, kBarras - 1), 114.0);
  EXPECT_EQ(IdCatalogo("MIMEDIA"), id);
  EXPECT_EQ(ui_.Count(), 0u) << ui_.LastText();
}

TEST_F(CompilarVbaTest, AFailedBuildKeepsTheOldLibraryAndTheChartsRunningOnIt) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("7"));
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const long id = IdCatalogo("MIMEDIA");
  const auto registro = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(registro);
  // The library's bytes are read now, since a path that stays the same would not show that the
  // file behind it had been replaced.
  const std::string biblioteca = orv::test::ReadFile(registro->serverPath);
  ASSERT_FALSE(biblioteca.empty());

  Grafico& a = NuevoGrafico();
  Grafico& b = NuevoGrafico();
  const int ea = a.Usuario(id), eb = b.Usuario(id);
  ASSERT_GE(ea, 0);
  ASSERT_GE(eb, 0);
  // Only chart a is calculated here. Chart b is left alone, so the 7 read from it at the end does
  // not come from a calculation this test asks for.
  a.adm->CalcularFuente(ea, 0, kBarras - 1, YRB_MODO_TOTAL);

  CambiarCodigo(p, Indicador("(Periodo +"));
  EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
  ASSERT_EQ(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("Error de compilación"), std::string::npos) << ui_.LastText();
  // The library and its registration are the old ones, and nothing was left beside them.
  const auto despues = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(despues);
  EXPECT_EQ(despues->serverPath, registro->serverPath);
  EXPECT_EQ(orv::test::ReadFile(registro->serverPath), biblioteca);
  for (const orv::FindData& f : orv::ListDirectory(orv::FolderPart(registro->serverPath), "*"))
    EXPECT_NE(f.cFileName.front(), '.') << "a temporary file left behind: " << f.cFileName;
  // Both charts run on it again and calculate.
  CPropietarioVba* pa = a.Propietario(ea);
  CPropietarioVba* pb = b.Propietario(eb);
  EXPECT_TRUE(Vivo(pa));
  EXPECT_TRUE(Vivo(pb));
  EXPECT_EQ(Hilos("MiMedia.thisIndicator").size(), 2u);
  EXPECT_EQ(a.Valor(ea, kBarras - 1), 7.0);
  EXPECT_EQ(b.Valor(eb, kBarras - 1), 7.0);

  // During a batch the failure is silent.
  bMostrarErroresCompilacion = 0;
  // Drops the box of the first failure, so the count covers only the second build, which fails on
  // the same code still in the module.
  ui_.Clear();
  EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
  EXPECT_EQ(ui_.Count(), 0u);
}

TEST_F(CompilarVbaTest, AProjectRegisteredInDebugFormIsRefusedWithItsMessage) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("1"));
  // Saved first because debug form means registering the project file itself as the server, and
  // that needs a file on disk.
  ASSERT_TRUE(p->GuardarComo("MiMedia.vba"));
  const std::string proyecto = p->GetInfo()->strFileName.Str();
  ASSERT_TRUE(orv::FileExists(proyecto));
  orv::vba::RegisterCompiledFile(proyecto);  // what the editor's Run does
  // The refusal must not depend on whether the editor is running the project: the registration
  // alone is enough, so both states give the same message and leave no library and no catalog
  // entry.
  for (bool ejecutando : {true, false}) {
    ui_.Clear();
    servicios_.ejecutando = ejecutando;
    EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
    EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Desactive el modo depuración antes de compilar."});
    const auto reg = orv::vba::LookUpProgId("MiMedia.thisIndicator");
    ASSERT_TRUE(reg) << "the debug registration stays";
    EXPECT_EQ(reg->serverPath, proyecto);
    EXPECT_FALSE(orv::FileExists(p->GetInfo()->strBuildFileName.Str()));
    EXPECT_EQ(IdCatalogo("MIMEDIA"), -1);
  }
}

// The editor ran the project (its file registered for debugging) while a chart placed it, then put
// the library back: the chart's item still runs in debug form, and the build leaves it alone.
TEST_F(CompilarVbaTest, AnIndicatorStartedInDebugFormIsRefusedAndKeepsItsThread) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("3"));
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const long id = IdCatalogo("MIMEDIA");
  const std::string proyecto = p->GetInfo()->strFileName.Str();
  const auto biblioteca = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(biblioteca);
  // Must precede placing the item: the form registered at that moment decides whether its thread
  // starts in debug form.
  orv::vba::RegisterCompiledFile(proyecto);
  Grafico& g = NuevoGrafico();
  const int e = g.Usuario(id);
  ASSERT_GE(e, 0);
  CPropietarioVba* propietario = g.Propietario(e);
  ASSERT_NE(propietario, nullptr);
  ASSERT_EQ(propietario->EnDepuracion(), 1);
  CThreadBase* hilo = propietario->GetThread();
  // With the library registered again, the refusal below can come only from the item already
  // running in debug form, not from the registration.
  orv::vba::RegisterCompiledFile(biblioteca->serverPath);

  EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Elimine el(los) indicador(es) que haya estado depurando."});
  EXPECT_EQ(propietario->GetThread(), hilo);
  EXPECT_TRUE(Vivo(propietario));
}

TEST_F(CompilarVbaTest, ASystemBeingOptimisedIsRefusedAndKeepsItsThread) {
  CProyectoVba* p = Nuevo("MiSistema", kTipoSistema);
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const long id = IdCatalogo("MISISTEMA");
  ASSERT_GT(id, 0);
  Grafico& g = NuevoGrafico();
  const int e = g.Usuario(id);
  ASSERT_GE(e, 0);
  auto* sistema = dynamic_cast<CSistemaVba*>(g.adm->GetFuente(e));
  ASSERT_NE(sistema, nullptr);
  ASSERT_TRUE(Vivo(sistema));
  CThreadBase* hilo = sistema->GetThread();
  // Kept to show that the refused build did not touch the library.
  const std::string antes = orv::test::ReadFile(p->GetInfo()->strBuildFileName.Str());

  sistema->SetOptimizando(TRUE);
  EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
  EXPECT_EQ(ui_.Texts(), std::vector<std::string>{"Imposible compilar mientras se optimiza."});
  EXPECT_EQ(sistema->GetThread(), hilo);
  EXPECT_TRUE(Vivo(sistema));
  EXPECT_EQ(orv::test::ReadFile(p->GetInfo()->strBuildFileName.Str()), antes);

  // The same project builds once the flag is off, so the optimisation was the only obstacle.
  sistema->SetOptimizando(FALSE);
  ui_.Clear();
  EXPECT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  EXPECT_TRUE(Vivo(sistema));
}

TEST_F(CompilarVbaTest, ANeverSavedProjectIsSavedInItsKindFolderAndTheCurrentFolderStays) {
  const std::string actual = orv::GetCurrentDirectory();
  CProyectoVba* p = Nuevo("Nuevo", kTipoEstudio);
  ASSERT_TRUE(p->GetInfo()->strFileName.IsEmpty());
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  // The current folder belongs to the whole process, so saving into the kind's folder must not
  // leave it changed.
  EXPECT_EQ(orv::GetCurrentDirectory(), actual);
  std::string guardado;
  EXPECT_TRUE(orv::ResolveExistingPath(App("Documentos/Vba/Estudios/Nuevo.VBA"), guardado));
  EXPECT_TRUE(orv::FileExists(guardado));
  // The code is derived from the project's name in capitals. The kind decides the folder, the
  // ProgId's ending (thisStudy here) and the catalog type, which for a study is
  // ITEM_TIPO_PAINTBAR.
  EXPECT_EQ(p->GetCodigo(), "NUEVO");
  const auto reg = orv::vba::LookUpProgId("Nuevo.thisStudy");
  ASSERT_TRUE(reg);
  EXPECT_TRUE(orv::FileExists(reg->serverPath));
  const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("NUEVO");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Tipo, ITEM_TIPO_PAINTBAR);
}

TEST_F(CompilarVbaTest, ACatalogThatCannotBeSavedFailsTheBuildAndSaysSo) {
  CProyectoVba* p = Nuevo("MiMedia", kTipoIndicador, Indicador("1"));
  // The folder does not exist, so the catalog cannot be written although the indicator's code
  // compiles; the build must still answer 0.
  servicios_.archivoCatalogo = CString(App("NoHay/Carpeta/Catalogo.dat").c_str());
  EXPECT_EQ(adm_->RegenerarYCompilar(p), 0);
  EXPECT_GE(ui_.Count(), 1u);
  EXPECT_NE(ui_.LastText().find("catálogo"), std::string::npos) << ui_.LastText();
}

TEST_F(CompilarVbaTest, RegenerarYCompilarInitialisesEveryDeclaredParameter) {
  // Two parameters are declared but the initialisation section is left empty, so the assignments
  // found later can only have been written by the build.
  const std::string codigo = orv::test::IndicatorClass({
      .parameters = "'¡¡ Parameters\nPublic Periodo As Long ' 14\nPublic Factor As Double ' 2.5\n'Parameters !!\n",
      .calculateBar = "\tAPP.SetIndicatorValue Periodo * Factor\n",
      .setParameters = "'¡¡ Parameters initialization\n'Parameters initialization !!\n",
  });
  CProyectoVba* p = Nuevo("Doble", kTipoIndicador, codigo);
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const std::vector<std::string>& lineas = p->GetDisenador()->CodeModule().AllLines();
  const std::vector<std::string> esperadas = {"'¡¡ Parameters initialization", "\tPeriodo = ParamList(1)",
                                              "\tFactor = ParamList(2)", "'Parameters initialization !!"};
  // Looks for the four lines together and in order: parameters are numbered from 1 as declared,
  // Periodo taking ParamList(1) and Factor ParamList(2).
  auto it = std::search(lineas.begin(), lineas.end(), esperadas.begin(), esperadas.end());
  EXPECT_NE(it, lineas.end());
  Grafico& g = NuevoGrafico();
  const int e = g.Usuario(IdCatalogo("DOBLE"));
  ASSERT_GE(e, 0);
  g.adm->CalcularFuente(e, 0, kBarras - 1, YRB_MODO_TOTAL);
  // The defaults come from the comments after the declarations: 14 * 2.5 = 35. Swapped parameters
  // would give the same product, so their order is checked by the lines above.
  EXPECT_EQ(g.Valor(e, 5), 35.0);
}

}  // namespace
