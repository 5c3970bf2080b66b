// What each kind adds to the shared members: an indicator's values and alerts, a system's orders,
// positions, statistics and pending-order checks, a study's paint records.
#include "app_fixture.h"

#include "com/userlibs.h"
#include "vbahost/osciladorapp.h"
#include "vbahost/painbarapp.h"
#include "vbahost/painbarvba.h"
#include "vbahost/sistemaapp.h"
#include "vbahost/sistemavba.h"

#include <map>
#include <string>

namespace orv::test {
namespace {

// The returned VARIANT holds a string that the caller has to free. Passed to Invocar it needs no
// further care, since Invocar clears its arguments after the call; for the same reason one such
// VARIANT must not be used in two calls.
VARIANT Texto(const char* s) { return VarianteTexto(s); }

// ---- indicators ---------------------------------------------------------------------------------

class AppOsciladorTest : public ::testing::Test {
protected:
  // Bar 5 of ten leaves room on both sides: BarsAgo can go back five bars, to bar 0, and forward
  // four, to bar 9. The limits in the tests below depend on these two numbers.
  void SetUp() override {
    principal = CSeriePrueba::Diaria(10);
    osc = std::make_unique<COsciladorEspia>(&grafico, principal.get());
    app = orv::com::Make<OsciladorApp>(osc.get());
    app->SetCurrentBar(5);
  }
  // The order of declaration matters. Members are destroyed in reverse, so app goes before the
  // source it was made from, and that source before its input series and chart, which it received
  // as raw pointers.
  CGraficoApp grafico;
  std::unique_ptr<CSeriePrueba> principal;
  std::unique_ptr<COsciladorEspia> osc;
  orv::com::ComPtr<OsciladorApp> app;
};

TEST_F(AppOsciladorTest, SetIndicatorValueFailsOutsideTheLinesAndTheData) {
  struct Caso {
    long linea, barsAgo;
    HRESULT hr;
  } casos[] = {{1, 0, S_OK},    {10, 0, S_OK},  {11, 0, E_FAIL}, {0, 0, E_FAIL},  {-1, 0, E_FAIL},
               {1, 5, S_OK},    {1, 6, E_FAIL}, {1, -4, S_OK},   {1, -5, E_FAIL}};
  // The bar addressed is 5 - BarsAgo: 5 gives bar 0 and -4 gives bar 9, both inside the data,
  // while 6 gives -1 and -5 gives 10, both outside. Lines count from 1 to 10, so 0 is refused like
  // 11.
  for (const Caso& c : casos)
    EXPECT_EQ(app->SetIndicatorValue(1.5, c.linea, c.barsAgo), c.hr) << c.linea << " " << c.barsAgo;
  // Through IDispatch the failure is the call's error, with E_FAIL as its code.
  auto r = Invocar(app.get(), 50, DISPATCH_METHOD, {Doble(2.0), Largo(11)});
  EXPECT_EQ(r->hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r->scode, E_FAIL);
  EXPECT_EQ(Invocar(app.get(), 50, DISPATCH_METHOD, {Doble(2.0)})->hr, S_OK);  // Line 1, BarsAgo 0
}

TEST_F(AppOsciladorTest, AlertOnlyInRealTimePasses) {
  EXPECT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD)->hr, S_OK);
  // Outside real time the call still succeeds, so user code sees no error; only the empty list
  // shows that the alert was dropped.
  EXPECT_TRUE(osc->alertas.empty());
  osc->SetRT(1);
  EXPECT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD)->hr, S_OK);
  EXPECT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD, {Texto("Cruce")})->hr, S_OK);
  // The first text is the default for the omitted argument. A third entry here would mean that the
  // call made before SetRT(1) had got through.
  EXPECT_EQ(osc->alertas, (std::vector<std::string>{"Indicator Alert", "Cruce"}));
}

// ---- trading systems ----------------------------------------------------------------------------

class AppSistemaTest : public ::testing::Test {
protected:
  void SetUp() override {
    principal = CSeriePrueba::Diaria(10);
    sistema = std::make_unique<CSistemaVba>("SYS", principal.get(), "Proy.Sistema", 0, nullptr, &grafico);
    app = orv::com::Make<SistemaApp>(sistema.get());
    app->SetCurrentBar(4);
  }
  // The application object was made from the system's raw pointer, so it is released first. The
  // series and the chart are members and outlive both.
  void TearDown() override {
    app = nullptr;
    sistema.reset();
  }
  // A reference to the system's own list, not a copy, so each call sees the orders as they stand
  // at that moment.
  const CArray<tagORDEN_PENDIENTE>& Ordenes() { return sistema->GetOrdenesPendientes(); }

  CGraficoApp grafico;
  std::unique_ptr<CSeriePrueba> principal;
  std::unique_ptr<CSistemaVba> sistema;
  orv::com::ComPtr<SistemaApp> app;
};

TEST_F(AppSistemaTest, OrdersWithEveryArgumentOmitted) {
  ASSERT_EQ(Invocar(app.get(), 50, DISPATCH_METHOD)->hr, S_OK);  // Buy()
  ASSERT_EQ(Invocar(app.get(), 52, DISPATCH_METHOD)->hr, S_OK);  // ExitLong()
  ASSERT_EQ(Ordenes().GetSize(), 2);
  // compra and salida refer to elements inside the list. They are read before the next order is
  // placed, because adding an element may move the others; the third order is then read by index.
  const tagORDEN_PENDIENTE& compra = Ordenes()[0];
  EXPECT_EQ(compra.Tipo, AtStop);
  EXPECT_EQ(compra.Cantidad, 1);
  EXPECT_EQ(compra.Precio, 0.0);
  EXPECT_EQ(compra.Etiqueta, CString());
  EXPECT_EQ(compra.Fuente, principal.get());
  EXPECT_EQ(compra.Barra, 4);
  EXPECT_EQ(compra.Liquidacion, 0);
  const tagORDEN_PENDIENTE& salida = Ordenes()[1];
  EXPECT_EQ(salida.Tipo, AtStop);
  // An omitted quantity differs by call: 1 for the entry, -1 for the exit. Liquidacion is what
  // tells the two apart, zero for an entry and nonzero for an exit.
  EXPECT_EQ(salida.Cantidad, -1);
  EXPECT_NE(salida.Liquidacion, 0);
  // Every argument given.
  ASSERT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD, {Largo(AtLimit), Largo(3), Doble(9.5), Texto("corto"), Largo(0)})->hr,
            S_OK);
  ASSERT_EQ(Ordenes().GetSize(), 3);
  EXPECT_EQ(Ordenes()[2].Tipo, AtLimit);
  EXPECT_EQ(Ordenes()[2].Cantidad, 3);
  EXPECT_EQ(Ordenes()[2].Precio, 9.5);
  EXPECT_EQ(Ordenes()[2].Etiqueta, CString("corto"));
  EXPECT_EQ(Ordenes()[2].Lado, 0);
}

TEST_F(AppSistemaTest, AGapOrDataThatDoesNotResolvePlacesNothing) {
  // Bar 4 is the current bar. With no close there, the series answers no value for open, high and
  // low as well, so the whole bar is a gap.
  principal->cierres[4] = YRB_SIN_VALOR;
  EXPECT_EQ(Invocar(app.get(), 50, DISPATCH_METHOD)->hr, S_OK);
  // Puts back the close that Diaria gave bar 4, so that the gap can't be the reason why the next
  // call places nothing. What remains is data number 3, for which the chart has no series:
  // seriesGrafico is empty. Both calls return S_OK, so the empty order list is the real check.
  principal->cierres[4] = 5;
  EXPECT_EQ(Invocar(app.get(), 53, DISPATCH_METHOD, {Largo(1), Largo(-1), Doble(0), Texto(""), Largo(3)})->hr, S_OK);
  EXPECT_EQ(Ordenes().GetSize(), 0);
}

TEST_F(AppSistemaTest, PendingOrdersAreCheckedWhenTheBarMovesOutsideRealTime) {
  app->SetCurrentBar(2);
  app->Buy(AtMarket, 1, 0.0, "", 0);
  app->SetCurrentBar(3);  // the order executes at the open of bar 3
  // Moving from bar 2 to bar 3 takes the order out of the pending list and turns it into a trade,
  // hence one trade and no orders.
  ASSERT_EQ(sistema->GetArrayNegocios().GetSize(), 1);
  EXPECT_EQ(Ordenes().GetSize(), 0);
  // In real time the system does that itself after each calculation: a move changes no orders.
  sistema->SetRT(1);
  app->Sell(AtMarket, 1, 0.0, "", 0);
  app->SetCurrentBar(4);
  app->SetCurrentBar(5);
  // The sale placed on bar 3 is still pending after two moves, and the trade count stays at the
  // one made before real time began.
  EXPECT_EQ(Ordenes().GetSize(), 1);
  EXPECT_EQ(sistema->GetArrayNegocios().GetSize(), 1);
}

TEST_F(AppSistemaTest, PositionsAndStatisticsAnswerTheirDeclaredTypes) {
  struct Caso {
    DISPID id;
    WORD flags;
    VARTYPE vt;
    std::vector<VARIANT> args;
  };
  // Only success and the type of the result are checked, not its value, as the system has made no
  // trades. Member 74 appears twice, with its argument and without it.
  std::vector<Caso> casos = {
      {54, DISPATCH_PROPERTYGET, VT_I4, {}},     {55, DISPATCH_PROPERTYGET, VT_I4, {}},
      {56, DISPATCH_METHOD, VT_I4, {}},          {57, DISPATCH_METHOD, VT_R8, {Largo(1)}},
      {62, DISPATCH_METHOD, VT_I4, {}},          {63, DISPATCH_METHOD, VT_I4, {}},
      {67, DISPATCH_METHOD, VT_R8, {}},          {69, DISPATCH_METHOD, VT_I4, {Largo(20240101)}},
      {70, DISPATCH_PROPERTYGET, VT_I4, {}},     {72, DISPATCH_PROPERTYGET, VT_I4, {}},
      {73, DISPATCH_PROPERTYGET, VT_R8, {}},     {74, DISPATCH_PROPERTYGET, VT_R8, {Largo(1)}},
      {74, DISPATCH_PROPERTYGET, VT_R8, {}},     {83, DISPATCH_PROPERTYGET, VT_R8, {}},
      {88, DISPATCH_PROPERTYGET, VT_R8, {Largo(0)}},
  };
  for (Caso& c : casos) {
    // Invocar gets a copy of the arguments and clears that copy. This does no harm to the table
    // because it holds only numbers; a string here would be freed while the table still pointed to
    // it.
    auto r = Invocar(app.get(), c.id, c.flags, c.args);
    EXPECT_EQ(r->hr, S_OK) << c.id;
    EXPECT_EQ(r->resultado.vt, c.vt) << c.id;
  }
  // GetDailyLosers needs its FromDate.
  EXPECT_EQ(Invocar(app.get(), 68, DISPATCH_METHOD)->hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(AppSistemaTest, ErrorInfoAnswersForTheSystemsInterfaceOnly) {
  // S_FALSE is also a success code, so the two answers have to be compared exactly; a SUCCEEDED
  // test would accept both.
  EXPECT_EQ(app->InterfaceSupportsErrorInfo(orv::com::userlib::ISysUserApp().iid), S_OK);
  EXPECT_EQ(app->InterfaceSupportsErrorInfo(orv::com::userlib::IUserApp().iid), S_FALSE);
}

// ---- paint bars and studies ---------------------------------------------------------------------

class AppPainbarTest : public ::testing::Test {
protected:
  // Dates are the plain sum 20240101 + bar, so from bar 31 on they are no calendar dates (bar 31
  // has 20240132). The tests that check dates use bars 17 and 20.
  void SetUp() override {
    principal = CSeriePrueba::Diaria(60);
    painbar = std::make_unique<CPainbarVba>("PB", "Proy.Paintbar", &grafico, principal.get());
    app = orv::com::Make<PainbarApp>(painbar.get());
    app->SetCurrentBar(20);
  }
  void TearDown() override {
    app = nullptr;
    painbar.reset();
  }
  // The index is the record's position, not a bar number. The pointer is dereferenced at once, so
  // the record must exist; most tests assert the count first.
  const tagREGISTRO_PINTURA& Registro(long i) {
    return *static_cast<const tagREGISTRO_PINTURA*>(painbar->GetDatosEx(i, 0));
  }

  CGraficoApp grafico;
  std::unique_ptr<CSeriePrueba> principal;
  std::unique_ptr<CPainbarVba> painbar;
  orv::com::ComPtr<PainbarApp> app;
};

TEST_F(AppPainbarTest, PaintCallsWithTheirDefaults) {
  ASSERT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD, {Doble(1), Doble(4), Doble(0.5), Doble(3)})->hr, S_OK);
  ASSERT_EQ(painbar->GetNumRegistros(), 1);
  const tagREGISTRO_PINTURA& r = Registro(0);
  EXPECT_EQ(r.Tipo, PINTURA_BARRA);
  EXPECT_EQ(r.Linea, 0);
  EXPECT_EQ(r.Barra, 20);
  EXPECT_EQ(r.Velas.Apertura, 1);
  EXPECT_EQ(r.Velas.Maximo, 4);
  EXPECT_EQ(r.Velas.Minimo, 0.5);
  EXPECT_EQ(r.Velas.Cierre, 3);
  EXPECT_EQ(r.Velas.Color, -1);
  EXPECT_EQ(r.Velas.Ancho, 1);
  // Bar 20 of the series: 20240101 + 20.
  EXPECT_EQ(r.Velas.Fecha, 20240121);
  EXPECT_EQ(r.Velas.Hora, 0);
  // The same bar and line again: one record with the second values.
  ASSERT_EQ(Invocar(app.get(), 51, DISPATCH_METHOD, {Doble(2), Doble(5), Doble(1), Doble(4), Largo(255)})->hr, S_OK);
  ASSERT_EQ(painbar->GetNumRegistros(), 1);
  EXPECT_EQ(Registro(0).Velas.Cierre, 4);
  EXPECT_EQ(Registro(0).Velas.Color, 255);
}

TEST_F(AppPainbarTest, OneRecordPerBarAndLineNumber) {
  app->PaintSeries(7.5, -1, 1, 1, 0);
  app->PaintSeries(8.5, -1, 2, 2, 0);
  app->PaintMaxMin(9, 3, 255, 3, 1, 0);
  app->PaintSeries(6.5, -1, 1, 1, 0);  // replaces line 1 of this bar
  ASSERT_EQ(painbar->GetNumRegistros(), 3);
  // Comes before the reads through GetDatos. Registro goes through GetDatosEx, and the tests that
  // use only that do without this call.
  painbar->ActualizarTotal();
  EXPECT_EQ(painbar->GetDatos(0, 2, 0).d, 6.5);
  EXPECT_EQ(painbar->GetDatos(1, 2, 0).d, 8.5);
  EXPECT_EQ(Registro(1).Punto.Ancho, 2);
  // Fields are numbered as in the test series: 0 close, 1 high, 2 low, 3 open, 4 volume. A maximum
  // and minimum of 9 and 3 thus read as a bar that opens at its low and closes at its high, with
  // no volume.
  EXPECT_EQ(painbar->GetDatos(2, 0, 0).d, 9.0);
  EXPECT_EQ(painbar->GetDatos(2, 1, 0).d, 9.0);
  EXPECT_EQ(painbar->GetDatos(2, 2, 0).d, 3.0);
  EXPECT_EQ(painbar->GetDatos(2, 3, 0).d, 3.0);
  EXPECT_EQ(painbar->GetDatos(2, 4, 0).d, 0.0);
  // Another bar: a record of its own.
  app->SetCurrentBar(21);
  app->PaintCandlestick(1, 2, 0, 1.5, -1, 1, 1, 0);
  ASSERT_EQ(painbar->GetNumRegistros(), 4);
  EXPECT_EQ(Registro(3).Tipo, PINTURA_VELA);
  EXPECT_EQ(Registro(3).Barra, 21);
}

TEST_F(AppPainbarTest, BarsAgoGivesTheDateAndTimeOfAnEarlierBar) {
  // Bar 17 is 20 - 3, the bar that BarsAgo 3 leads to. Its own time shows that the hour is taken
  // from there, as does the date 20240118, while the record stays filed under bar 20.
  principal->horas[17] = 1530;
  app->PaintBar(1, 2, 0, 1, -1, 0, 1, 3);
  EXPECT_EQ(Registro(0).Barra, 20);
  EXPECT_EQ(Registro(0).Velas.Fecha, 20240118);
  EXPECT_EQ(Registro(0).Velas.Hora, 1530);
}

// A range painted again (an earlier bar after later ones) replaces its records in place, in bar
// order, instead of adding them again.
TEST_F(AppPainbarTest, AnEarlierBarPaintedAgainKeepsOneRecordInOrder) {
  app->SetCurrentBar(50);
  app->PaintBar(1, 2, 0, 1, -1, 0, 1, 0);
  app->SetCurrentBar(40);
  app->PaintBar(1, 2, 0, 1, -1, 0, 1, 0);
  app->PaintBar(1, 2, 0, 2, -1, 0, 1, 0);
  // Three calls, two records: bar 40 goes in ahead of bar 50, and its second painting replaces the
  // first, so the close is 2.
  ASSERT_EQ(painbar->GetNumRegistros(), 2);
  EXPECT_EQ(Registro(0).Barra, 40);
  EXPECT_EQ(Registro(0).Velas.Cierre, 2);
  EXPECT_EQ(Registro(1).Barra, 50);
}

TEST_F(AppPainbarTest, PaintingWithoutAnInputIsTheCallsError) {
  // Declared before the application object made from its address, so it is destroyed after that
  // object.
  CPainbarVba sinEntrada("PB", "Proy.Paintbar", &grafico, nullptr);
  auto otro = orv::com::Make<PainbarApp>(&sinEntrada);
  auto r = Invocar(otro.get(), 52, DISPATCH_METHOD, {Doble(1)});
  EXPECT_EQ(r->hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r->scode, E_FAIL);
  EXPECT_EQ(sinEntrada.GetNumRegistros(), 0);
}

// User code written for the system relies on the colour constants' values as they are, rgbLightRed
// included: 16711680 (FF0000), which a COLORREF shows as blue.
TEST(AppColores, TheColourConstantsKeepTheirValuesInBothLibraries) {
  for (const orv::com::TypeLibDesc* lib : {&orv::com::userlib::DrwUserLib(), &orv::com::userlib::TabUserLib()}) {
    const orv::com::EnumDesc* e = lib->FindEnum("rgbColor");
    // Stops the test before e is dereferenced in the loop below.
    ASSERT_NE(e, nullptr) << lib->name;
    std::map<std::string, long> valores;
    for (const orv::com::EnumMember& m : e->members) valores[m.name] = static_cast<long>(m.value);
    // Comparing whole maps also catches a constant added or removed, not just a changed value; the
    // order of the members doesn't matter.
    EXPECT_EQ(valores, (std::map<std::string, long>{
                           {"rgbDefault", -1}, {"rgbBlack", 0}, {"rgbWhite", 16777215}, {"rgbLightRed", 16711680}}))
        << lib->name;
  }
}

}  // namespace
}  // namespace orv::test
