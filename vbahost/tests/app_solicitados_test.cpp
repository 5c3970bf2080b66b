// The data user code requests from the chart's data-source manager: identifiers above 10000,
// repeated requests, their calculation, their moves with the current bar and their release; and a
// user item's code requesting entries while the chart calculates that item.
#include "app_fixture.h"

#include "vbahost/osciladorapp.h"

#include <chrono>
#include <future>
#include <thread>

namespace orv::test {
namespace {

class AppSolicitadosTest : public AppManagerTest {
protected:
  void SetUp() override {
    AppManagerTest::SetUp();
    p = Precios();
    ASSERT_EQ(p, 0);
    u = Usuario(p);
    ASSERT_GE(u, 1);
    osc = dynamic_cast<COsciladorEspia*>(adm->GetFuente(u));
    ASSERT_NE(osc, nullptr);
    app = orv::com::Make<OsciladorApp>(osc);
    app->SetAdministrador(&grafico);
  }
  void TearDown() override {
    app = nullptr;
    AppManagerTest::TearDown();
  }

  static VARIANT Opciones(std::vector<LONG> valores) {
    SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(valores.size()));
    for (LONG i = 0; i < static_cast<LONG>(valores.size()); ++i) {
      VARIANT v = Largo(valores[i]);
      SafeArrayPutElement(sa, &i, &v);
    }
    VARIANT r;
    VariantInit(&r);
    r.vt = VT_ARRAY | VT_VARIANT;
    r.parray = sa;
    return r;
  }
  static VARIANT Ninguno() {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ERROR;
    v.scode = DISP_E_PARAMNOTFOUND;
    return v;
  }

  int p = -1, u = -1;
  COsciladorEspia* osc = nullptr;
  orv::com::ComPtr<OsciladorApp> app;
};

TEST_F(AppSolicitadosTest, ARequestIsEntryPlus10001AndARepeatedOneKeepsItsIdentifier) {
  const int entradas = EnUso();
  VARIANT ninguno = Ninguno();
  // Entries 0 (the prices) and 1 (the user item) are taken: the request gets entry 2.
  const long id = app->GetIndicatorIdentifier(23000, 0, ninguno);
  ASSERT_EQ(id, 10003);
  EXPECT_EQ(EnUso(), entradas + 1);
  EXPECT_EQ(app->Resolver(id), adm->GetFuente(2));
  EXPECT_EQ(adm->GetEntrada(2)->Propietario, u);
  EXPECT_EQ(adm->GetFuente(2)->GetEV(), adm->GetFuente(p)->GetEV());
  ASSERT_EQ(grafico.anotadas.size(), 1u);
  EXPECT_EQ(grafico.anotadas[0], std::make_pair(u, 2));
  // The same request on every bar holds one entry.
  for (int barra = 0; barra < 50; ++barra) EXPECT_EQ(app->GetIndicatorIdentifier(23000, 0, ninguno), id);
  EXPECT_EQ(EnUso(), entradas + 1);
  EXPECT_EQ(app->GetSolicitados().size(), 1u);
  // Other parameters, another parent: other entries; the same parameters again: the same one.
  VARIANT cinco = Opciones({5});
  const long id5 = app->GetIndicatorIdentifier(23000, 0, cinco);
  EXPECT_EQ(id5, 10004);
  VARIANT otroCinco = Opciones({5});
  EXPECT_EQ(app->GetIndicatorIdentifier(23000, 0, otroCinco), id5);
  EXPECT_EQ(adm->GetFuente(3)->GetParametros()->GetAt(1).Actual, 5.0);
  const long sobreMedia = app->GetIndicatorIdentifier(23000, id, ninguno);
  EXPECT_EQ(sobreMedia, 10005);
  EXPECT_EQ(adm->GetEntrada(4)->Proveedor, 2);
  EXPECT_EQ(EnUso(), entradas + 3);
  VariantClear(&cinco);
  VariantClear(&otroCinco);
}

TEST_F(AppSolicitadosTest, RequestsThatCannotBeMadeAnswerMinusOne) {
  VARIANT ninguno = Ninguno();
  EXPECT_EQ(app->GetIndicatorIdentifier(999, 0, ninguno), -1);      // not a catalog id x 1000
  EXPECT_EQ(app->GetIndicatorIdentifier(23000, 7, ninguno), -1);    // a parent that does not resolve
  EXPECT_EQ(app->GetIndicatorIdentifier(23000, -1, ninguno), -1);
  VARIANT desconocido = VarianteTexto("999999XXX");
  EXPECT_EQ(app->GetSymbolIdentifier(desconocido, 5, 1, ninguno, ninguno), -1);
  VariantClear(&desconocido);
  EXPECT_TRUE(app->GetSolicitados().empty());
}

TEST_F(AppSolicitadosTest, ASymbolRequestedTwiceIsOneEntry) {
  VARIANT codigo = VarianteTexto("010001SAN");
  VARIANT ninguno = Ninguno();
  const long id = app->GetSymbolIdentifier(codigo, 1, COMPRESION_DIAS, ninguno, ninguno);
  ASSERT_GT(id, 10001);
  EXPECT_EQ(app->GetSymbolIdentifier(codigo, 1, COMPRESION_DIAS, ninguno, ninguno), id);
  ASSERT_EQ(app->GetSolicitados().size(), 1u);
  EXPECT_EQ(app->GetSolicitados()[0].nDataName, 0);
  EXPECT_EQ(app->GetSolicitados()[0].nId, id);
  EXPECT_EQ(app->Resolver(id)->GetTotalDatos(0), 10);
  VariantClear(&codigo);
}

TEST_F(AppSolicitadosTest, AReleasedEntryIsRequestedAgain) {
  VARIANT ninguno = Ninguno();
  const long id = app->GetIndicatorIdentifier(23000, 0, ninguno);
  ASSERT_GT(id, 10001);
  adm->LiberarEntrada(static_cast<int>(id - 10001));
  const long otra = app->GetIndicatorIdentifier(23000, 0, ninguno);
  EXPECT_GT(otra, 10001);
  EXPECT_NE(app->Resolver(otra), nullptr);
  EXPECT_EQ(app->GetSolicitados().size(), 1u);
}

TEST_F(AppSolicitadosTest, RecalculatedMovedWithTheCurrentBarAndReleased) {
  VARIANT ninguno = Ninguno();
  const long id = app->GetIndicatorIdentifier(23000, 0, ninguno);  // AvSimple(3) of the closes
  ASSERT_GT(id, 10001);
  app->RecalcularSolicitados(0, 9);
  CFuenteDatos* media = app->Resolver(id);
  EXPECT_EQ(media->GetDatos(9, 0, 0).d, 9.0);  // (8 + 9 + 10) / 3
  // The current bar moves the main input, the owner and the requested data.
  app->SetCurrentBar(6);
  EXPECT_EQ(adm->GetFuente(p)->GetCurrentBar(), 6);
  EXPECT_EQ(osc->GetCurrentBar(), 6);
  EXPECT_EQ(media->GetCurrentBar(), 6);
  EXPECT_EQ(app->GetIndicatorValue(id, 0, 1), 6.0);  // (5 + 6 + 7) / 3
  EXPECT_EQ(app->GetIndicatorValue(id, 2, 1), 4.0);
  // The start bar counts the requested data's offset.
  EXPECT_EQ(app->GetStartBar(), std::max(media->GetOffset(), adm->GetFuente(p)->GetOffset()));
  // Releasing gives every entry back and tells the chart.
  const int entradas = EnUso();
  app->LiberarSolicitados();
  EXPECT_TRUE(app->GetSolicitados().empty());
  EXPECT_EQ(EnUso(), entradas - 1);
  ASSERT_EQ(grafico.olvidadas.size(), 1u);
  EXPECT_EQ(grafico.olvidadas[0], std::make_pair(u, static_cast<int>(id - 10001)));
  EXPECT_EQ(app->Resolver(id), nullptr);
}

TEST_F(AppSolicitadosTest, TheObjectReleasesItsRequestsWhenItGoes) {
  VARIANT ninguno = Ninguno();
  ASSERT_GT(app->GetIndicatorIdentifier(23000, 0, ninguno), 10001);
  const int entradas = EnUso();
  app = nullptr;
  EXPECT_EQ(EnUso(), entradas - 1);
}

// Detached (its owner abandoned its worker, which still runs): the object answers its fallbacks and
// reaches nothing of the owner's or the chart's, which may go before it; its end releases nothing
// (the owner's release took the entries it owned).
TEST_F(AppSolicitadosTest, ADetachedObjectReachesNothingAndItsEndReleasesNothing) {
  VARIANT ninguno = Ninguno();
  ASSERT_GT(app->GetIndicatorIdentifier(23000, 0, ninguno), 10001);
  const int entradas = EnUso();
  app->Desligar();
  EXPECT_EQ(app->GetFuentePropietaria(), nullptr);
  EXPECT_EQ(app->Resolver(0), nullptr);
  EXPECT_EQ(app->Close(0, 0), kNullValue);
  EXPECT_EQ(app->SetIndicatorValue(1.0, 1, 0), E_FAIL);
  EXPECT_EQ(app->GetIndicatorIdentifier(23000, 0, ninguno), -1);
  EXPECT_EQ(EnUso(), entradas);
  // The owner goes with the entry its code requested while the object lives on.
  ASSERT_EQ(adm->LiberarFuente(u), 0);
  EXPECT_EQ(EnUso(), entradas - 2);
  const std::size_t olvidadas = grafico.olvidadas.size();
  app = nullptr;
  EXPECT_EQ(grafico.olvidadas.size(), olvidadas);
  EXPECT_EQ(EnUso(), entradas - 2);
}

// The chart calculates the user item while its code, on another thread, requests an entry of the
// same manager, calculates and reads it: the manager holds no lock across the calculation, so
// neither side waits for the other.
TEST_F(AppSolicitadosTest, UserCodeRequestingEntriesDuringAChartCalculationDoesNotDeadlock) {
  long id = 0;
  double valor = 0;
  osc->alCalcular = [&] {
    std::thread trabajador([&] {
      VARIANT ninguno = Ninguno();
      id = app->GetIndicatorIdentifier(23000, 0, ninguno);
      app->RecalcularSolicitados(0, 9);
      if (CFuenteDatos* media = app->Resolver(id)) valor = media->GetDatos(9, 0, 0).d;
      app->LiberarSolicitados();
    });
    trabajador.join();
  };
  auto calculo = std::async(std::launch::async, [&] { return adm->CalcularFuente(u, 0, 9, YRB_MODO_TOTAL); });
  if (calculo.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
    ADD_FAILURE() << "bloqueado: el cálculo del gráfico espera al código de usuario";
    std::fflush(nullptr);
    std::_Exit(1);
  }
  calculo.get();
  EXPECT_GT(id, 10001);
  EXPECT_EQ(valor, 9.0);
  EXPECT_TRUE(app->GetSolicitados().empty());
}

}  // namespace
}  // namespace orv::test
