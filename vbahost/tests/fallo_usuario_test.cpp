// A user item that fails on a chart: it says so in its pane (the first line of the error), keeps
// what it showed, reports the failure once, and runs nothing more (a recalculation, the item
// requested anew when the chart changes its compression) until the user asks for it (its
// properties, its command, the project built again).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/message.h"
#include "catalogs/admcatalogo.h"
#include "charts/admfuentes.h"
#include "charts/fabricausuario.h"
#include "symbols/simbolos.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnd.h"
#include "vbahost/admproyectosvba.h"
#include "vbahost/fabricavba.h"
#include "vbahost/propietariovba.h"
#include "vbahost/tests/grafico_usuario.h"
#include "vbahost/tests/proyectos_prueba.h"
#include "vbahost/threadbase.h"
#include "yrbcore/fallofuente.h"
#include "yrbcore/parametros.h"

namespace {

constexpr int kBarras = 60;

// Counts the workers' error reports (the boxes the main window would show).
class VentanaInformes : public CWnd {
public:
  std::vector<CString> textos;

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message != WM_VBA_ERROR) return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    if (auto p = orv::TakePayload<ErrorVba>(lParam)) textos.push_back(p->texto);
    if (pResult) *pResult = 0;
    return TRUE;
  }
};

class FalloUsuario : public orv::test::ProyectosVbaTest {
protected:
  void SetUp() override {
    ProyectosVbaTest::SetUp();
    if (HasFatalFailure()) return;
    orv::test::PrepararSan(App("Livaro/Datos/01/0001/010001SAN.fd"), *simbolos_, kBarras);
    SetFabricaUsuario(&fabrica_);
    SetAdmProyectosVba(adm_.get());
    ASSERT_TRUE(informes_.CreateEx(0, nullptr, "informes", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    SetVentanaErroresVba(informes_.GetSafeHwnd());
  }
  void TearDown() override {
    grafico_.reset();
    SetVentanaErroresVba(nullptr);
    informes_.DestroyWindow();
    SetAdmProyectosVba(nullptr);
    SetFabricaUsuario(nullptr);
    ProyectosVbaTest::TearDown();
  }

  // A project "Divide" whose value at every bar is 100 / Periodo, built and in the catalog: its
  // item's id.
  long Divide() {
    auto* p = new CProyectoVba;
    EXPECT_EQ(p->Crear("", "Divide", kTipoIndicador, FALSE), 1);
    adm_->Add(p);
    orv::vba::CodeModule& modulo = p->GetDisenador()->CodeModule();
    modulo.DeleteLines(1, modulo.CountOfLines());
    modulo.InsertLines(1, orv::test::IndicadorConValor("100 / Periodo"));
    EXPECT_EQ(adm_->RegenerarYCompilar(p), 1) << ui_.LastText();
    proyecto_ = p;
    const tagITEMCATALOGO* item = catalogo_.GetItemFromCodigo("DIVIDE");
    return item != nullptr ? item->Id : -1;
  }
  // The user's new Periodo for the entry's source, as its properties page applies it.
  int Periodo(int entrada, double valor) {
    CParametros lista(1);
    lista.Copy(*grafico_->adm->GetFuente(entrada)->GetParametros());
    for (INT_PTR i = 0; i < lista.GetSize(); ++i) {
      if (lista[i].GetNombre() != "Periodo") continue;
      VariantClear(&lista[i].Actual);
      lista[i].Actual.vt = VT_R8;
      lista[i].Actual.dblVal = valor;
    }
    return grafico_->adm->SetParametrosFuente(entrada, &lista);
  }
  void Calcular(int entrada) { grafico_->adm->CalcularFuente(entrada, 0, kBarras - 1, YRB_MODO_TOTAL); }
  CFuenteDatos* Fuente(int entrada) { return grafico_->adm->GetFuente(entrada); }
  const std::vector<CString>& Informes() {
    orv::PumpPendingMessages();
    return informes_.textos;
  }

  std::shared_ptr<CAdmSimbolos> simbolos_ = std::make_shared<CAdmSimbolos>();
  CFabricaVba fabrica_;
  std::unique_ptr<orv::test::GraficoSan> grafico_;
  CProyectoVba* proyecto_ = nullptr;
  VentanaInformes informes_;
};

TEST_F(FalloUsuario, AFailureShowsInItsPaneOnceAndRunsAgainOnlyWhenTheUserAsks) {
  const long id = Divide();
  ASSERT_GT(id, 0);
  grafico_ = std::make_unique<orv::test::GraficoSan>(simbolos_, catalogo_, kBarras);
  const int entrada = grafico_->Usuario(id);
  ASSERT_GE(entrada, 0);
  Calcular(entrada);
  ASSERT_DOUBLE_EQ(grafico_->Valor(entrada, kBarras - 1), 100.0 / 14);

  // Periodo 0: the calculation fails on its first bar.
  ASSERT_EQ(Periodo(entrada, 0), 1);
  Calcular(entrada);
  CFuenteDatos* fuente = Fuente(entrada);
  EXPECT_EQ(fuente->GetValida(), 0);
  ASSERT_EQ(Informes().size(), 1u);
  EXPECT_EQ(Informes()[0].Left(6), "Error:");
  const CString fallo = orv::FalloFuente(fuente);
  // The pane says the report's first line and where user code failed.
  EXPECT_EQ(fallo.Left(CPropietarioVba::PrimeraLinea(Informes()[0]).GetLength()),
            CPropietarioVba::PrimeraLinea(Informes()[0]));
  EXPECT_NE(fallo.Find("(Indicator_OnCalculateBar, línea "), -1) << fallo.View();
  EXPECT_EQ(grafico_->Propietario(entrada)->GetFallo(), fallo);
  // The pane keeps its picture: the values before the failed calculation.
  EXPECT_EQ(fuente->GetTotalLineas(), 1);
  EXPECT_DOUBLE_EQ(grafico_->Valor(entrada, kBarras - 1), 100.0 / 14);

  // Recalculations, and the item requested anew on the same chart (a change of compression):
  // nothing runs, nothing is reported again.
  Calcular(entrada);
  Calcular(entrada);
  const int otra = grafico_->Usuario(id);
  ASSERT_GE(otra, 0) << "the item stays on the chart";
  EXPECT_EQ(Fuente(otra)->GetValida(), 0);
  EXPECT_EQ(orv::FalloFuente(Fuente(otra)), fallo);
  EXPECT_EQ(grafico_->Propietario(otra)->GetThread(), nullptr) << "no worker started";
  Calcular(otra);
  EXPECT_EQ(Informes().size(), 1u);
  EXPECT_EQ(grafico_->Propietario(entrada)->GetThread(), nullptr);

  // The user sets Periodo 5 in the properties: the parameters are taken, and the chart's
  // recalculation for the user starts the item again.
  EXPECT_EQ(Periodo(entrada, 5), 1);
  EXPECT_EQ(fuente->GetValida(), 0) << "taking parameters runs nothing";
  tagFECHA_HORA fecha{};
  fuente->OnNeedCalculate(fuente, fecha, YRB_MODO_PROPIEDADES);
  EXPECT_EQ(fuente->GetValida(), 1);
  EXPECT_TRUE(orv::FalloFuente(fuente).IsEmpty());
  EXPECT_DOUBLE_EQ(grafico_->Valor(entrada, kBarras - 1), 20.0);
  EXPECT_EQ(Informes().size(), 1u);

  // The other one is still failed; the project built again starts it.
  EXPECT_EQ(Fuente(otra)->GetValida(), 0);
  ASSERT_EQ(adm_->RegenerarYCompilar(proyecto_), 1) << ui_.LastText();
  EXPECT_EQ(Fuente(otra)->GetValida(), 1);
  EXPECT_TRUE(orv::FalloFuente(Fuente(otra)).IsEmpty());
  EXPECT_DOUBLE_EQ(grafico_->Valor(otra, kBarras - 1), 100.0 / 14);
  EXPECT_EQ(Informes().size(), 1u);
}

}  // namespace
