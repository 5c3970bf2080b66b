// The members every kind of automation object shares, over series written in the test: the
// resolution of data identifiers, the guards at the edge of the data, the defaults of omitted
// arguments, prices, dates and times, the current and the start bar, failures as error
// information with a result set.
#include "app_fixture.h"

#include "com/errors.h"
#include "com/userlibs.h"
#include "vbahost/osciladorapp.h"
#include "yrbcore/fuentememoria.h"

#include <functional>

namespace orv::test {
namespace {

class AppBaseTest : public ::testing::Test {
protected:
  void SetUp() override {
    principal = CSeriePrueba::Diaria(10);
    principal->horas[3] = 1530;
    osc = std::make_unique<COsciladorEspia>(&grafico, principal.get());
    app = orv::com::Make<OsciladorApp>(osc.get());
    app->SetAdministrador(&grafico);
  }
  void TearDown() override { orv::com::ClearErrorInfo(); }

  DISPID Id(const char* nombre) { return OsciladorApp::Class().IdOfName(nombre); }

  CGraficoApp grafico;
  std::unique_ptr<CSeriePrueba> principal;
  std::unique_ptr<COsciladorEspia> osc;
  orv::com::ComPtr<OsciladorApp> app;
};

TEST_F(AppBaseTest, IdentifiersResolveToTheMainInputTheChartsSeriesAndNothing) {
  auto serie1 = CSeriePrueba::Diaria(7, 4);  // 2024-01-04 .. 10
  auto serie2 = CSeriePrueba::Diaria(5);
  serie1->SetEspacioVirtual(&grafico.ev);
  serie2->SetEspacioVirtual(&grafico.ev);
  grafico.seriesGrafico = {serie1.get(), serie2.get()};
  app->SetCurrentBar(6);  // the main input's 2024-01-07

  struct Caso {
    long id;
    CFuenteDatos* fuente;
  } casos[] = {{0, principal.get()}, {1, serie1.get()}, {2, serie2.get()}, {3, nullptr},   {10000, nullptr},
               {-1, nullptr},        {-7, nullptr},     {10001, nullptr},  {20000, nullptr}};
  for (const Caso& c : casos) EXPECT_EQ(app->Resolver(c.id), c.fuente) << c.id;
  // Each series was moved to the bar in force at the main input's date: 2024-01-07 is bar 3 of
  // the first and, past the end of the second, none.
  EXPECT_EQ(serie1->GetCurrentBar(), 3);
  EXPECT_EQ(serie2->GetCurrentBar(), -1);
  // A series without a virtual space is left where it is.
  serie1->SetEspacioVirtual(nullptr);
  serie1->SetCurrentBar(0L);
  app->SetCurrentBar(8);
  app->Resolver(1);
  EXPECT_EQ(serie1->GetCurrentBar(), 0);
}

TEST_F(AppBaseTest, PriceMethodsAnswerNullValueOutsideTheData) {
  app->SetCurrentBar(4);
  using Precio = std::function<double(long, long)>;
  struct Caso {
    const char* nombre;
    Precio precio;
    int campo;
  } casos[] = {
      {"Close", [&](long b, long i) { return app->Close(b, i); }, 0},
      {"High", [&](long b, long i) { return app->High(b, i); }, 1},
      {"Low", [&](long b, long i) { return app->Low(b, i); }, 2},
      {"Open", [&](long b, long i) { return app->Open(b, i); }, 3},
      {"Volume", [&](long b, long i) { return app->Volume(b, i); }, 4},
      {"OpInt", [&](long b, long i) { return app->OpInt(b, i); }, 7},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Inside the data: the source's own price of that bar.
    for (long b : {0L, 2L, 4L, -5L}) EXPECT_EQ(c.precio(b, 0), principal->Price(b, c.campo, 0)) << b;
    // Before the first bar, past the last, and data that does not resolve.
    EXPECT_EQ(c.precio(5, 0), kNullValue);
    EXPECT_EQ(c.precio(-6, 0), kNullValue);
    EXPECT_EQ(c.precio(0, 3), kNullValue);
    EXPECT_EQ(c.precio(0, -1), kNullValue);
  }
  // Bar 4 closes at 5: high 6, low 4, open 4.5, volume 104, open interest 11.
  EXPECT_EQ(app->Close(0, 0), 5.0);
  EXPECT_EQ(app->High(1, 0), 5.0);
  EXPECT_EQ(app->Low(0, 0), 4.0);
  EXPECT_EQ(app->Open(4, 0), 0.5);
  EXPECT_EQ(app->Volume(2, 0), 102.0);
  EXPECT_EQ(app->OpInt(0, 0), 11.0);
  EXPECT_EQ(app->GetIndicatorValue(0, 1, 1), 4.0);
  EXPECT_EQ(app->GetIndicatorValue(0, 5, 1), kNullValue);
  EXPECT_EQ(app->GetIndicatorValue(0, 0, 0), kNullValue);  // line 0: no such line
}

TEST_F(AppBaseTest, GetPriceChoosesThePriceAndAnswersZeroForTheOthers) {
  app->SetCurrentBar(4);
  EXPECT_EQ(app->GetPrice(0, 1, 0), app->Close(1, 0));
  EXPECT_EQ(app->GetPrice(1, 1, 0), app->High(1, 0));
  EXPECT_EQ(app->GetPrice(2, 1, 0), app->Low(1, 0));
  EXPECT_EQ(app->GetPrice(3, 1, 0), app->Open(1, 0));
  EXPECT_EQ(app->GetPrice(4, 1, 0), app->Volume(1, 0));
  EXPECT_EQ(app->GetPrice(7, 1, 0), app->OpInt(1, 0));
  for (long p : {5L, 6L, 8L, -1L}) EXPECT_EQ(app->GetPrice(p, 1, 0), 0.0) << p;
  EXPECT_EQ(app->GetPrice(5, 0, 9), 0.0);  // even for data that does not resolve
}

// Each guarded method answers NullValue while the current bar minus its guard is negative.
TEST_F(AppBaseTest, EveryGuardAtItsEdge) {
  using Lectura = std::function<double()>;
  struct Caso {
    const char* nombre;
    long guarda;
    Lectura leer, fuente;
  };
  CSeriePrueba& s = *principal;
  const Caso casos[] = {
      {"GetHighest", 5, [&] { return app->GetHighest(0, 1, 5); }, [&] { return s.GetHighest(1, 5, 0); }},
      {"GetLowest", 5, [&] { return app->GetLowest(0, 2, 5); }, [&] { return s.GetLowest(2, 5, 0); }},
      {"GetVolatility", 4, [&] { return app->GetVolatility(0, 0, 4); }, [&] { return s.GetVolatility(0, 4, 0); }},
      {"GetTrueHigh", 3, [&] { return app->GetTrueHigh(0, 3); }, [&] { return s.GetTrueHigh(3, 0); }},
      {"GetTrueLow", 3, [&] { return app->GetTrueLow(0, 3); }, [&] { return s.GetTrueLow(3, 0); }},
      {"GetTrueRange", 2, [&] { return app->GetTrueRange(0, 2); }, [&] { return s.GetTrueRange(2, 0); }},
      {"GetTrueRangeCustom", 2, [&] { return app->GetTrueRangeCustom(0, 2, 9, 1); },
       [&] { return s.GetTrueRangeCustom(2, 9, 1, 0); }},
      // The larger of LeftCount and Length.
      {"GetPivotDown", 7, [&] { return app->GetPivotDown(0, 1, 0, 7, 2, 6); },
       [&] { return s.PivotLowVS(1, 0, 7, 2, 6, 0); }},
      {"GetPivotUp", 8, [&] { return app->GetPivotUp(0, 1, 0, 2, 2, 8); },
       [&] { return s.PivotHighVS(1, 0, 2, 2, 8, 0); }},
      // The larger of Strength and Length.
      {"GetSwingHigh", 6, [&] { return app->GetSwingHigh(0, 1, 1, 6, 3); }, [&] { return s.SwingHigh(1, 1, 6, 3, 0); }},
      {"GetSwingLow", 5, [&] { return app->GetSwingLow(0, 1, 1, 2, 5); }, [&] { return s.SwingLow(1, 1, 2, 5, 0); }},
      {"GetHighestBar", 4, [&] { return app->GetHighestBar(0, 0, 4); },
       [&] { return static_cast<double>(s.GetHighestBar(0, 4, 0)); }},
      {"GetLowestBar", 4, [&] { return app->GetLowestBar(0, 0, 4); },
       [&] { return static_cast<double>(s.GetLowestBar(0, 4, 0)); }},
      {"GetSwingLowBar", 5, [&] { return app->GetSwingLowBar(0, 1, 1, 5, 2); },
       [&] { return static_cast<double>(s.GetSwingLowBar(1, 1, 5, 2, 0)); }},
      {"GetSwingHighBar", 6, [&] { return app->GetSwingHighBar(0, 1, 0, 2, 6); },
       [&] { return static_cast<double>(s.GetSwingHighBar(1, 0, 2, 6, 0)); }},
      {"GetNthHighest", 3, [&] { return app->GetNthHighest(0, 2, 1, 3); }, [&] { return s.GetNthHighest(2, 1, 3, 0); }},
      {"GetNthLowest", 3, [&] { return app->GetNthLowest(0, 2, 2, 3); }, [&] { return s.GetNthLowest(2, 2, 3, 0); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    app->SetCurrentBar(c.guarda - 1);
    EXPECT_EQ(c.leer(), kNullValue);
    app->SetCurrentBar(c.guarda);
    EXPECT_EQ(c.leer(), c.fuente());
  }
  // The highest high of bars 1..5 (closes 2..6).
  app->SetCurrentBar(5);
  EXPECT_EQ(app->GetHighest(0, 1, 5), 7.0);
  // Data that does not resolve.
  app->SetCurrentBar(9);
  EXPECT_EQ(app->GetHighest(4, 0, 1), kNullValue);
  EXPECT_EQ(app->GetTrueRange(-1, 0), kNullValue);
}

TEST_F(AppBaseTest, DatesAndTimesInUserForms) {
  app->SetCurrentBar(5);
  EXPECT_EQ(app->Time(2, 0), 1530);  // bar 3 holds 15:30
  EXPECT_EQ(app->Time(0, 0), 0);     // a daily record
  EXPECT_EQ(app->Date(0, 0), 20240106);
  EXPECT_EQ(app->Date(5, 0), 20240101);
  EXPECT_EQ(app->Date(6, 0), kNullValueLong);
  EXPECT_EQ(app->Time(-5, 0), kNullValueLong);
  EXPECT_EQ(app->Date(0, 4), kNullValueLong);
  // 15:30 is 15 hours and 30 minutes.
  EXPECT_EQ(app->TimeToMinutes(1530), 930);
  EXPECT_EQ(app->TimeToMinutes(5), 5);
}

// Omitted arguments take the descriptor's defaults: called through IDispatch by DISPID.
TEST_F(AppBaseTest, OmittedArgumentsTakeTheirDefaultsByDispid) {
  app->SetCurrentBar(3);
  IDispatch* d = app.get();
  auto time = Invocar(d, 18, DISPATCH_METHOD);  // Time(BarsAgo = 0, Identifier = 0)
  ASSERT_EQ(time->hr, S_OK);
  EXPECT_EQ(time->resultado.vt, VT_I4);
  EXPECT_EQ(time->resultado.lVal, 1530);
  auto date = Invocar(d, 19, DISPATCH_METHOD, {Largo(1)});  // Date(1, Identifier = 0)
  EXPECT_EQ(date->resultado.lVal, 20240103);
  auto close = Invocar(d, 11, DISPATCH_METHOD);  // Close(0, 0)
  EXPECT_EQ(close->resultado.vt, VT_R8);
  EXPECT_EQ(close->resultado.dblVal, app->Close(0, 0));
  auto price = Invocar(d, 45, DISPATCH_METHOD);  // GetPrice(thePrice = 0, 0, 0)
  EXPECT_EQ(price->resultado.dblVal, app->Close(0, 0));
  auto value = Invocar(d, 1, DISPATCH_METHOD);  // GetIndicatorValue(0, 0, Line = 1)
  EXPECT_EQ(value->resultado.dblVal, app->GetIndicatorValue(0, 0, 1));
  auto info = Invocar(d, 36, DISPATCH_METHOD);  // GetSymbolInfo(Info = 0: the name, 0, 0)
  ASSERT_EQ(info->resultado.vt, VT_BSTR);
  EXPECT_EQ(orv::Utf8FromBstr(info->resultado.bstrVal), "Telefonica");
  // The guard of GetHighest's default Length (1) at current bar 0.
  app->SetCurrentBar(0);
  auto highest = Invocar(d, 20, DISPATCH_METHOD);
  EXPECT_EQ(highest->resultado.dblVal, kNullValue);
  // GetIndicatorIdentifier needs its Name.
  EXPECT_EQ(Invocar(d, 3, DISPATCH_METHOD)->hr, DISP_E_BADPARAMCOUNT);
}

TEST_F(AppBaseTest, CurrentBarMovesTheMainInputTheOwnerAndTheSeries) {
  app->SetCurrentBar(7);
  EXPECT_EQ(principal->GetCurrentBar(), 7);
  EXPECT_EQ(osc->GetCurrentBar(), 7);
  EXPECT_EQ(app->GetCurrentBar(), 7);
  IDispatch* d = app.get();
  std::vector<VARIANT> args{Largo(2)};
  EXPECT_EQ(Invocar(d, 15, DISPATCH_PROPERTYPUT, args)->hr, S_OK);
  EXPECT_EQ(Invocar(d, 15, DISPATCH_PROPERTYGET)->resultado.lVal, 2);
  EXPECT_EQ(principal->GetCurrentBar(), 2);
}

// While a calculation range runs the members read the main input through what the range took
// (its arrays when it keeps its bars in memory): every answer is the one of the members resolving
// afresh, also after the series changed in the middle of the range.
TEST(AppRangoTest, ReadsInARangeAnswerAsOutsideIt) {
  CGraficoApp grafico;
  CFuenteMemoria serie;
  std::vector<tagBARRA> barras;
  for (int i = 0; i < 8; ++i) {
    tagBARRA b;
    b.Fecha = 20240101 + i;
    b.Cierre = 10 + i;
    b.Maximo = b.Cierre + 1;
    b.Minimo = b.Cierre - 1;
    b.Apertura = b.Cierre - 0.5;
    b.Volumen = 100 + i;
    b.InteresAbierto = 7 + i;
    barras.push_back(b);
  }
  barras[5].Cierre = YRB_SIN_VALOR;  // a gap is read as it is
  serie.Anadir(barras);
  COsciladorEspia osc(&grafico, &serie);
  osc.SetTotalDatos(serie.GetTotalDatos(0), 0);
  auto app = orv::com::Make<OsciladorApp>(&osc);
  app->SetAdministrador(&grafico);

  // Every price member over every bar back (before the first, after the current, past the end),
  // on the main input and on data that does not resolve, with the dates and times, CurrentBar and
  // the indicator's value at each edge of the data.
  auto lecturas = [&](long actual) {
    std::vector<double> r;
    app->SetCurrentBar(actual);
    r.push_back(app->GetCurrentBar());
    r.push_back(serie.GetCurrentBar());
    r.push_back(osc.GetCurrentBar());
    for (long id : {0L, 3L})
      for (long b = -3; b <= 10; ++b) {
        r.insert(r.end(), {app->Close(b, id), app->High(b, id), app->Low(b, id), app->Open(b, id),
                           app->Volume(b, id), app->OpInt(b, id), app->GetPrice(9, b, id),
                           static_cast<double>(app->Date(b, id)), static_cast<double>(app->Time(b, id))});
        for (long linea : {0L, 1L, 2L}) r.push_back(app->GetIndicatorValue(id, b, linea));
      }
    for (long b : {-2L, -1L, 0L, 1L, actual, actual + 1})
      for (long linea : {0L, 1L, 2L, 11L}) r.push_back(app->SetIndicatorValue(0.5 * b, linea, b));
    return r;
  };
  const std::vector<long> actuales{-1, 0, 3, 5, 7, 8, 9};
  std::vector<std::vector<double>> fuera, dentro;
  for (long a : actuales) fuera.push_back(lecturas(a));
  const std::vector<double> lineaFuera(osc.GetLinea(0), osc.GetLinea(0) + 8);
  osc.LimpiarLineas();
  app->EmpezarRango();
  for (long a : actuales) dentro.push_back(lecturas(a));
  const std::vector<double> lineaDentro(osc.GetLinea(0), osc.GetLinea(0) + 8);
  for (std::size_t i = 0; i < actuales.size(); ++i) {
    ASSERT_EQ(dentro[i].size(), fuera[i].size());
    for (std::size_t k = 0; k < fuera[i].size(); ++k)
      EXPECT_EQ(memcmp(&dentro[i][k], &fuera[i][k], sizeof(double)), 0)
          << "bar " << actuales[i] << ", read " << k << ": " << dentro[i][k] << " against " << fuera[i][k];
  }
  EXPECT_EQ(lineaDentro, lineaFuera);

  // The series changes in the range: a rewritten bar and a new one are read at once.
  app->SetCurrentBar(7);
  EXPECT_EQ(app->Close(0, 0), 17.0);
  tagBARRA b = serie.GetBarra(7);
  b.Cierre = 30;
  serie.SetBarra(7, b);
  EXPECT_EQ(app->Close(0, 0), 30.0);
  b.Fecha = 20240109;
  b.Cierre = 31;
  serie.Anadir(b);
  app->SetCurrentBar(8);
  EXPECT_EQ(app->Close(0, 0), 31.0);
  EXPECT_EQ(app->Close(1, 0), 30.0);
  EXPECT_EQ(app->Close(9, 0), kNullValue);
  EXPECT_EQ(app->SetIndicatorValue(1.0, 1, 0), S_OK);  // the new bar is within the data
  app->TerminarRango();
  EXPECT_EQ(app->Close(0, 0), 31.0);
}

TEST_F(AppBaseTest, StartBarIsTheLargestOffsetPlusTheStoredOne) {
  EXPECT_EQ(app->GetStartBar(), 0);
  app->SetStartBar(7);
  EXPECT_EQ(app->GetStartBar(), 7);  // no requested data, a main input of offset 0
  principal->offset = 3;
  EXPECT_EQ(app->GetStartBar(), 10);
  IDispatch* d = app.get();
  EXPECT_EQ(Invocar(d, 39, DISPATCH_PROPERTYPUT, {Largo(1)})->hr, S_OK);
  EXPECT_EQ(Invocar(d, 39, DISPATCH_PROPERTYGET)->resultado.lVal, 4);
}

TEST_F(AppBaseTest, ShouldTerminateIsTheHostsStopFlag) {
  EXPECT_EQ(app->GetShouldTerminate(), 0);
  app->SetShouldTerminate(-1);
  EXPECT_EQ(Invocar(app.get(), 10, DISPATCH_PROPERTYGET)->resultado.lVal, -1);
}

// A source that fails: the member answers its fallback result and leaves error information.
TEST_F(AppBaseTest, FailuresBecomeErrorInformationWithAResultSet) {
  app->SetCurrentBar(3);
  principal->lanzar = true;
  struct Caso {
    const char* nombre;
    std::function<double()> leer;
    double esperado;
  } casos[] = {
      {"Close", [&] { return app->Close(0, 0); }, kNullValue},
      {"GetIndicatorValue", [&] { return app->GetIndicatorValue(0, 0, 1); }, kNullValue},
      {"Time", [&] { return static_cast<double>(app->Time(0, 0)); }, static_cast<double>(kNullValueLong)},
      {"Date", [&] { return static_cast<double>(app->Date(0, 0)); }, static_cast<double>(kNullValueLong)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    orv::com::ClearErrorInfo();
    EXPECT_EQ(c.leer(), c.esperado);
    const auto info = orv::com::GetErrorInfo();
    ASSERT_TRUE(info.has_value());
    EXPECT_NE(info->description.find("serie rota"), std::string::npos);
    EXPECT_EQ(info->source, "OsciladorApp");
  }
  // GetSymbolInfo: S_OK with an empty result.
  VARIANT v = Largo(5);
  EXPECT_EQ(app->GetSymbolInfo(0, 0, 2, &v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
}

TEST_F(AppBaseTest, ErrorInfoAndExternalConnections) {
  EXPECT_EQ(app->InterfaceSupportsErrorInfo(orv::com::userlib::IOscUserApp().iid), S_OK);
  EXPECT_EQ(app->InterfaceSupportsErrorInfo(orv::com::userlib::IUserApp().iid), S_FALSE);
  const long antes = vbahost::GetBloqueosModulo();
  EXPECT_EQ(app->AddConnection(1, 0), 1u);
  EXPECT_EQ(vbahost::GetBloqueosModulo(), antes + 1);
  EXPECT_EQ(app->AddConnection(1, 0), 2u);
  EXPECT_EQ(app->AddConnection(2, 0), 1u);  // not a strong connection: counted nowhere
  EXPECT_EQ(vbahost::GetBloqueosModulo(), antes + 1);
  EXPECT_EQ(app->ReleaseConnection(2, 0, FALSE), 0u);
  EXPECT_EQ(app->ReleaseConnection(1, 0, FALSE), 1u);
  EXPECT_EQ(app->ReleaseConnection(1, 0, TRUE), 0u);
  EXPECT_EQ(vbahost::GetBloqueosModulo(), antes);
  // The object itself holds one lock while it lives.
  { auto otro = orv::com::Make<OsciladorApp>(osc.get()); EXPECT_EQ(vbahost::GetBloqueosModulo(), antes + 1); }
  EXPECT_EQ(vbahost::GetBloqueosModulo(), antes);
}

}  // namespace
}  // namespace orv::test
