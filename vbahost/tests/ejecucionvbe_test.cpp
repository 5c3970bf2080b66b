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
#include "vbahost/tests/proyectos_prueba.h"
#include "vbahost/threadbase.h"

namespace {

constexpr int kBarras = 120;

std::string Indicador(std::string_view valor) {
  return orv::test::IndicatorClass({.parameters = orv::test::kPeriodoParameter,
                                    .calculateBar = "\tAPP.SetIndicatorValue " + std::string(valor) + "\n",
                                    .setParameters = orv::test::kPeriodoFromList});
}

// A chart that calculates a source anew when the source asks after a change of its settings.
class CGraficoRecalculo : public orv::test::CGraficoPrueba {
public:
  CAdmFuentesAbstract* GetAdmFuentes() override { return adm; }
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA&, long lModo) override {
    auto* fuente = dynamic_cast<CFuenteDatos*>(pFuente);
    if (!fuente || !adm || lModo != YRB_MODO_COMANDO) return 0;
    ++recalculos;
    adm->CalcularFuente(fuente->GetIDFuente(), 0, kBarras - 1, YRB_MODO_TOTAL);
    return 1;
  }
  CAdmFuentesAbstract* adm = nullptr;
  int recalculos = 0;
};

class EjecucionVbe : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::test::WriteFile(App("Livaro/Datos/01/0001/010001SAN.fd"),
                         orv::test::TextoPrecios(orv::test::SerieDiaria(kBarras)));
    tagSIMBOLO s{};
    orv::SetTextField(s.Codigo, "010001SAN");
    orv::SetTextField(s.Mercado, "0001");
    s.Tipo = 'V';
    simbolos_->Add(s);
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
  }
  void TearDown() override {
    if (fuentes_) {
      fuentes_->Cerrar();
      grafico_.adm = nullptr;
      fuentes_.reset();
    }
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }
  // The chart with the user item of `id` on it: its entry.
  int Grafico(long id) {
    fuentes_ = std::make_unique<CAdmFuentes>(simbolos_, &catalogo_, &grafico_);
    grafico_.adm = fuentes_.get();
    fuentes_->Abrir();
    VARIANT codigo;
    VariantInit(&codigo);
    codigo.vt = VT_BSTR;
    codigo.bstrVal = orv::BstrFromUtf8("010001SAN");
    const int precios = fuentes_->SolicitarFuenteClave(codigo, 1, COMPRESION_DIAS, COleDateTime(), COleDateTime(), -1,
                                                       SERVIDOR_AUTOMATICO, FALSE);
    VariantClear(&codigo);
    if (precios < 0) return -1;
    grafico_.ev.AnadirFuente(fuentes_->GetFuente(precios));
    const int entrada = fuentes_->SolicitarIndicador(id * 1000, precios, -1, nullptr);
    if (entrada >= 0) fuentes_->CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL);
    return entrada;
  }
  double Valor(int entrada) { return fuentes_->GetFuente(entrada)->GetDatos(kBarras - 1, 0, 0).d; }
  CPropietarioVba* Propietario(int entrada) { return dynamic_cast<CPropietarioVba*>(fuentes_->GetFuente(entrada)); }

  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  CGraficoRecalculo grafico_;
  std::unique_ptr<CAdmFuentes> fuentes_;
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
  EXPECT_EQ(grafico_.recalculos, 1);
  EXPECT_EQ(Valor(entrada), 2.0) << "the chart runs the editor's code";

  // Reset: the built library again.
  ASSERT_EQ(DetenerProyectoVbe(*p->GetProyecto()), 1);
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 0u);
  EXPECT_EQ(grafico_.recalculos, 2);
  EXPECT_EQ(Valor(entrada), 1.0);
  EXPECT_EQ(DetenerProyectoVbe(*p->GetProyecto()), 0) << "nothing in debug form any more";
}

}  // namespace
