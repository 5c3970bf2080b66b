// Running a project from the editor: Run Project registers the project file for debugging and the
// chart's thread starts again on the code the editor holds; Reset puts the compiled library back
// and the thread starts again on it.
#include "vbahost/ejecucionvbe.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/fields.h"
#include "base/variant.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "testsupport/grafico_prueba.h"
#include "testsupport/indicator_class.h"
#include "testsupport/serie_diaria.h"
#include "vba/project_library.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/depuracion.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/tests/grafico_usuario.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "vbahost/threadbase.h"

namespace {

constexpr int kBarras = 120;

std::string Indicador(std::string_view valor) { return orv::test::IndicadorConValor(valor); }

class EjecucionVbe : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::test::PrepararSan(App("Livaro/Datos/01/0001/010001SAN.fd"), *simbolos_, kBarras);
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
  }
  void TearDown() override {
    grafico_.reset();
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }
  // The chart with the user item of `id` on it, calculated: its entry.
  int Grafico(long id) {
    grafico_ = std::make_unique<orv::test::GraficoSan>(simbolos_, catalogo_, kBarras);
    if (grafico_->precios < 0) return -1;
    const int entrada = grafico_->Usuario(id);
    if (entrada >= 0) grafico_->adm->CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL);
    return entrada;
  }
  double Valor(int entrada) { return grafico_->Valor(entrada, kBarras - 1); }
  CPropietarioVba* Propietario(int entrada) { return grafico_->Propietario(entrada); }

  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  std::unique_ptr<orv::test::GraficoSan> grafico_;
};

TEST_F(EjecucionVbe, RunServesTheChartFromTheProjectFileAndResetPutsTheLibraryBack) {
  auto* p = new CProyectoVba;
  ASSERT_EQ(p->Crear("", "MiMedia", kTipoIndicador, FALSE), 1);
  adm_->Add(p);
  orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
  modulo.DeleteLines(1, modulo.CountOfLines());
  modulo.InsertLines(1, Indicador("1"));
  ASSERT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
  const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("MIMEDIA");
  ASSERT_NE(item, nullptr);
  const int entrada = Grafico(item->Id);
  ASSERT_GE(entrada, 0);
  EXPECT_EQ(Valor(entrada), 1.0);
  const DWORD antes = Propietario(entrada)->GetThread()->m_nThreadID;

  // The code changes in the editor, nothing is built: Run serves it from the project file.
  modulo.DeleteLines(1, modulo.CountOfLines());
  modulo.InsertLines(1, Indicador("2"));
  ASSERT_EQ(EjecutarProyectoVbe(*p->GetProyecto()), 1);
  unsigned int depuracion = 0;
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 1u);
  EXPECT_TRUE(p->GetProyecto()->Saved());
  ASSERT_NE(Propietario(entrada)->GetThread(), nullptr);
  EXPECT_NE(Propietario(entrada)->GetThread()->m_nThreadID, antes) << "a new thread";
  EXPECT_EQ(grafico_->grafico.recalculos, 1);
  EXPECT_EQ(Valor(entrada), 2.0) << "the chart runs the editor's code";

  // Reset: the built library again.
  ASSERT_EQ(DetenerProyectoVbe(*p->GetProyecto()), 1);
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 0u);
  EXPECT_EQ(grafico_->grafico.recalculos, 2);
  EXPECT_EQ(Valor(entrada), 1.0);
  EXPECT_EQ(DetenerProyectoVbe(*p->GetProyecto()), 0) << "nothing in debug form any more";
}

}  // namespace
