// The symbol information user code reads: one attribute at a time (GetSymbolInfo) and the whole
// record as an object (GetSymbolInfoEx), by weekday.
#include "app_fixture.h"

#include "vbahost/osciladorapp.h"
#include "vbahost/symbolinfo.h"

namespace orv::test {
namespace {

enum : long { vbSunday = 1, vbMonday = 2, vbTuesday = 3 };

// The objects point at each other without owning: the application gets a raw pointer to the
// oscillator, and the oscillator gets raw pointers to the chart and the series. Members are
// destroyed in reverse order of declaration, so the application's reference goes first and the
// chart last; keep that order when adding one.
class SymbolInfoTest : public ::testing::Test {
protected:
  // A trading period from `apertura` to `cierre` (seconds of the day), the rest of its fields 0.
  static st_intervalo Periodo(std::int32_t apertura, std::int32_t cierre) {
    st_intervalo p{};
    p.Apertura = apertura;
    p.Cierre = cierre;
    return p;
  }

  void SetUp() override {
    principal = CSeriePrueba::Diaria(10);
    principal->SetCompresion(5);
    principal->SetTipoCompresion(COMPRESION_MINUTOS);
    tagSIMBOLO& s = principal->simbolo;
    // Monday: one session 09:00-17:30; Tuesday: none; Sunday: 08:00-12:15 and 14:00-20:45.
    s.Sesiones[0].NumPeriodos = 1;
    // Seconds of the day: 9 * 3600 = 32400 and 17 * 3600 + 30 * 60 = 63000. User code reads them
    // back as hour * 100 + minute, 900 and 1730.
    s.Sesiones[0].Periodos[0] = Periodo(9 * 3600, 17 * 3600 + 30 * 60);
    // With no periods, asking for Tuesday's first start must answer "Error" and not a time of 0.
    s.Sesiones[1].NumPeriodos = 0;
    s.Sesiones[6].NumPeriodos = 2;
    s.Sesiones[6].Periodos[0] = Periodo(8 * 3600, 12 * 3600 + 15 * 60);
    s.Sesiones[6].Periodos[1] = Periodo(14 * 3600, 20 * 3600 + 45 * 60);
    osc = std::make_unique<COsciladorEspia>(&grafico, principal.get());
    app = orv::com::Make<OsciladorApp>(osc.get());
  }
  // GetSymbolInfo's result as text ("Error", a name...) or number.
  std::string Info(long info, long id, long dia) {
    // The prefix keeps the VARIANT's type in the comparison, so a Long 5 ("l:5") never equals a
    // text "5" ("s:5"). Doubles go through std::to_string, which writes six decimals: 2.5 becomes
    // "d:2.500000".
    VARIANT v;
    VariantInit(&v);
    // An attribute that cannot be answered is still S_OK here, with the text "Error" as its value;
    // only a missing record makes the call itself fail, so that case does not go through this
    // helper.
    EXPECT_EQ(app->GetSymbolInfo(info, id, dia, &v), S_OK);
    std::string r;
    if (v.vt == VT_BSTR) r = "s:" + orv::Utf8FromBstr(v.bstrVal);
    else if (v.vt == VT_I4) r = "l:" + std::to_string(v.lVal);
    else if (v.vt == VT_R8) r = "d:" + std::to_string(v.dblVal);
    else r = "vt" + std::to_string(v.vt);
    VariantClear(&v);
    return r;
  }

  CGraficoApp grafico;
  std::unique_ptr<CSeriePrueba> principal;
  std::unique_ptr<COsciladorEspia> osc;
  orv::com::ComPtr<OsciladorApp> app;
};

TEST_F(SymbolInfoTest, EveryAttributeByWeekday) {
  struct Caso {
    long info, dia;
    std::string esperado;
  } casos[] = {
      {0, vbMonday, "s:Telefonica"},   {1, vbMonday, "s:010001TEF"}, {2, vbMonday, "s:Orvantis"},
      {3, vbMonday, "s:0001"},         {4, vbMonday, "l:5"},         {5, vbMonday, "l:1"},
      {6, vbMonday, "d:2.500000"},     {11, vbMonday, "s:/datos/tef"},
      // Monday is session entry 0, Sunday entry 6.
      {7, vbMonday, "l:900"},          {8, vbMonday, "l:1730"},      {9, vbMonday, "s:Error"},
      {10, vbMonday, "s:Error"},       {7, vbSunday, "l:800"},       {8, vbSunday, "l:1215"},
      {9, vbSunday, "l:1400"},         {10, vbSunday, "l:2045"},     {7, vbTuesday, "s:Error"},
  };
  for (const Caso& c : casos) EXPECT_EQ(Info(c.info, 0, c.dia), c.esperado) << c.info << " " << c.dia;
}

TEST_F(SymbolInfoTest, UnknownInfoUnresolvedDataAndNoRecord) {
  // Info 12: S_OK, the result as the caller passed it.
  VARIANT v = Largo(77);
  EXPECT_EQ(app->GetSymbolInfo(12, 0, vbMonday, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, 77);
  // Data 5 does not resolve: the answer is the text "Error", not a failed call.
  EXPECT_EQ(Info(0, 5, vbMonday), "s:Error");
  principal->conSimbolo = false;
  VARIANT w;
  VariantInit(&w);
  EXPECT_EQ(app->GetSymbolInfo(0, 0, vbMonday, &w), E_FAIL);
  // Through IDispatch the same failure arrives as an exception: Invoke returns DISP_E_EXCEPTION
  // and the E_FAIL travels in the scode.
  auto r = Invocar(app.get(), 36, DISPATCH_METHOD);
  EXPECT_EQ(r->hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r->scode, E_FAIL);
}

TEST_F(SymbolInfoTest, TheObjectHoldsTheRecordAndTheDaysSessions) {
  auto r = Invocar(app.get(), 44, DISPATCH_METHOD, {Largo(0), Largo(vbSunday)});
  ASSERT_EQ(r->hr, S_OK);
  ASSERT_EQ(r->resultado.vt, VT_DISPATCH);
  // Borrowed from the result, with no reference added, so r has to stay alive as long as info is
  // used.
  IDispatch* info = r->resultado.pdispVal;
  auto get = [&](DISPID id) { return Invocar(info, id, DISPATCH_PROPERTYGET); };
  EXPECT_EQ(orv::Utf8FromBstr(get(1)->resultado.bstrVal), "Telefonica");
  EXPECT_EQ(orv::Utf8FromBstr(get(2)->resultado.bstrVal), "010001TEF");
  EXPECT_EQ(orv::Utf8FromBstr(get(5)->resultado.bstrVal), "/datos/tef");
  EXPECT_EQ(get(6)->resultado.lVal, 5);
  EXPECT_EQ(get(7)->resultado.lVal, COMPRESION_MINUTOS);
  // A Long property: 2.5 reads as 2.
  EXPECT_EQ(get(8)->resultado.vt, VT_I4);
  EXPECT_EQ(get(8)->resultado.lVal, 2);
  EXPECT_EQ(get(9)->resultado.lVal, 800);
  EXPECT_EQ(get(12)->resultado.lVal, 2045);
  // Both routes must agree on Sunday's second close: 20:45 is 2045 in the object and in attribute
  // 10.
  EXPECT_EQ("l:" + std::to_string(get(12)->resultado.lVal), Info(10, 0, vbSunday));
  // One session on Monday: the second one's times are 0.
  CoSymbolInfo lunes(principal.get(), vbMonday);
  EXPECT_EQ(lunes.FirstSessionEnd(), 1730);
  // The object's times are numbers, so a missing session reads 0 where GetSymbolInfo answers
  // "Error".
  EXPECT_EQ(lunes.SndSessionStart(), 0);
  EXPECT_EQ(lunes.SndSessionEnd(), 0);
}

TEST_F(SymbolInfoTest, TheObjectOfDataThatDoesNotResolveIsAnErrorAndOfNoRecordEmpty) {
  auto r = Invocar(app.get(), 44, DISPATCH_METHOD, {Largo(3)});
  EXPECT_EQ(r->hr, DISP_E_EXCEPTION);
  EXPECT_EQ(r->scode, E_FAIL);
  principal->conSimbolo = false;
  // Without a record the object can still be built; its texts are empty and its numbers 0.
  CoSymbolInfo vacio(principal.get(), vbMonday);
  EXPECT_EQ(vacio.Name(), "");
  EXPECT_EQ(vacio.BarCompresion(), 0);
  EXPECT_EQ(vacio.PointValue(), 0);
  EXPECT_EQ(vacio.FirstSessionStart(), 0);
}

TEST(SymbolInfoDias, WeekdayToSessionEntry) {
  // Sunday (1) goes to the last entry, 6, and the other days to d - 2: Saturday, 7, gives 5. The
  // -2 only fills index 0, which the loop skips.
  const int esperado[] = {-2, 6, 0, 1, 2, 3, 4, 5};  // index 0 (today) checked apart
  for (int d = 1; d <= 7; ++d) EXPECT_EQ(IndiceDiaSesion(d), esperado[d]) << d;
  // Days outside the week give -1, which is no valid entry.
  EXPECT_EQ(IndiceDiaSesion(8), -1);
  EXPECT_EQ(IndiceDiaSesion(-1), -1);
}

}  // namespace
}  // namespace orv::test
