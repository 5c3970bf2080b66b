// The twelve average oscillators (indicators2, indicators3 and indicators4 members of one family):
// a cross-check of every class against its average built and calculated on its own, on the high so
// that price and average read the same field; hand values of the simple one; parameter guards and
// pass-through; the band line; and the shared protocol table for all twelve.
#include "indicators2/oscolx.h"
#include "indicators2/registro.h"
#include "indicators3/oscextremos.h"
#include "indicators3/oscml.h"
#include "indicators3/oscmxa.h"
#include "indicators3/registro.h"
#include "indicators4/oscmad.h"
#include "indicators4/oscmediaosc.h"
#include "indicators4/registro.h"
#include "studies1/medias.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

// One row per oscillator. An empty media means that the test works out the simple mean itself.
// cocienteAntes tells whether the class divides before multiplying by 100; the two orders differ
// only in rounding.
struct CasoOsc {
  long tipo;
  std::vector<st_variable> parametros;  // with the high (field 1) and band 5
  std::function<CFuenteDatos*(CFuenteDatos*)> media;  // the average alone, before parameters
  std::vector<st_variable> paramMedia;
  bool cocienteAntes;
};

template <class T>
std::function<CFuenteDatos*(CFuenteDatos*)> Hacer() {
  return [](CFuenteDatos* f) -> CFuenteDatos* { return new T(f, 0); };
}

// The periods and the field are turned into int because st_variable is built from the argument's
// type; the closing band stays a double.
std::vector<st_variable> V(std::initializer_list<double> enteros, double banda) {
  std::vector<st_variable> v;
  for (double x : enteros) v.push_back(st_variable(static_cast<int>(x)));
  v.push_back(st_variable(banda));
  return v;
}

// The values run period, second period where there is one, field, band. The average gets the same
// periods and field as its oscillator; if they differed, the comparison would be between two
// different averages.
std::vector<CasoOsc> Casos() {
  return {
      {81, V({4, 1}, 5), nullptr, {}, false},
      {82, V({7, 1}, 5), Hacer<CEstMMExponencial>(), V({7, 1}, 0), false},
      {84, V({4, 1}, 5), Hacer<CEstMMPonderada>(), V({4, 1}, 0), false},
      {86, V({6, 1}, 5), Hacer<CEstMMAplanada>(), V({6, 1}, 0), false},
      {89, V({8, 1}, 5), Hacer<CEstMMTriangular>(), V({8, 1}, 0), false},
      {91, V({5, 2, 1}, 5), Hacer<CEstMMA>(), V({5, 2, 1}, 0), false},
      {93, V({6, 1}, 5), Hacer<CEstMMWilder>(), V({6, 1}, 0), false},
      {95, V({10, 1}, 5), Hacer<CEstMMSUP>(), V({10, 1}, 0), false},
      {98, V({20, 8, 1}, 5), Hacer<COscMAD>(), V({20, 8, 1}, 0), false},
      {122, V({6, 1}, 5), Hacer<COscML1>(), V({6, 1}, 0), true},
      {124, V({6, 1}, 5), Hacer<COscML2>(), V({6, 1}, 0), true},
      {134, V({6, 1}, 5), Hacer<COscML3>(), V({6, 1}, 0), true},
  };
}

void Registrar() {
  orv::RegistrarClases_indicators4();
  orv::RegistrarClases_indicators3();
  orv::RegistrarClases_indicators2();
}

// Builds a class by its type number with its default parameters. The result is empty if none was
// created, which the cross-check asserts before using it.
std::unique_ptr<CFuenteDatos> Crear(long tipo, CFuenteDatos* f) {
  tagCREAR_CALCULO args;
  args.pFuente = f;
  return std::unique_ptr<CFuenteDatos>(CrearCalculo(tipo, args));
}

}  // namespace

TEST(MediasOsc, EveryClassIsItsPriceAgainstItsOwnAverageOnTheSameField) {
  Registrar();
  const auto barras = orv::prueba::SerieDePrueba(90);
  auto f = orv::prueba::FuenteDe(barras);
  const int n = static_cast<int>(barras.size());
  for (const CasoOsc& c : Casos()) {
    SCOPED_TRACE(c.tipo);
    auto osc = Crear(c.tipo, f.get());
    ASSERT_TRUE(osc);
    auto p = c.parametros;
    osc->ModificarParametros(p.data());
    osc->Calcular(osc->GetOffset(), n - 1, YRB_MODO_NORMAL);
    std::unique_ptr<CFuenteDatos> media;
    if (c.media) {
      // A separate average on the same source, owned here, so the expected value does not depend
      // on the one inside the oscillator.
      media.reset(c.media(f.get()));
      auto pm = c.paramMedia;
      media->ModificarParametros(pm.data());
      media->Calcular(media->GetOffset(), n - 1, YRB_MODO_NORMAL);
    }
    const int periodo = p[0].GetInt();
    int valores = 0;
    for (int i = 0; i < n; ++i) {
      double a;
      if (media) {
        a = media->GetDatos(i, 0, 0).d;
      } else if (i >= periodo - 1) {
        a = 0.0;
        for (int b = i - periodo + 1; b <= i; ++b) a += barras[b].Maximo;
        a /= periodo;
      } else {
        a = YRB_SIN_VALOR;
      }
      const double v = barras[i].Maximo;
      // Before the oscillator's offset no value is expected, whatever the average already holds
      // there.
      const double esperado = (i < osc->GetOffset() || EsSinValor(a)) ? YRB_SIN_VALOR
                              : c.cocienteAntes                       ? ((v - a) / a) * 100.0
                                                                      : (v - a) * 100.0 / a;
      const double real = osc->GetDatos(i, 0, 0).d;
      if (EsSinValor(esperado)) {
        EXPECT_TRUE(EsSinValor(real)) << "bar " << i;
      } else {
        ++valores;
        EXPECT_NEAR(real, esperado, 1e-9) << "bar " << i;
      }
      // The band is checked from bar 0, so it must be filled on the bars before the offset too,
      // although the calculation starts at the offset.
      EXPECT_EQ(osc->GetDatos(i, 0, 1).d, 5.0) << "band, bar " << i;
    }
    // Stops a class that gives almost no values from passing on matching empty bars alone.
    EXPECT_GT(valores, 20);
  }
}

TEST(MediasOsc, FlatPriceGivesZeroEverywhere) {
  Registrar();
  CFuenteMemoria f;
  f.AnadirCierres(std::vector<double>(80, 42.0));
  for (const CasoOsc& c : Casos()) {
    SCOPED_TRACE(c.tipo);
    auto osc = Crear(c.tipo, &f);
    osc->Calcular(osc->GetOffset(), 79, YRB_MODO_NORMAL);
    // Default parameters are used, so each class starts at its own offset. Price equals average,
    // and the comparison with 0.0 is exact: an average that drifted by rounding would fail.
    for (int i = static_cast<int>(osc->GetOffset()); i < 80; ++i) {
      const double v = osc->GetDatos(i, 0, 0).d;
      // The adaptive average's filter has no value on a flat series: its average holds the seed.
      EXPECT_EQ(v, 0.0) << "bar " << i;
    }
  }
}

TEST(MediasOsc, SimpleAverageByHand) {
  // n = 5 over closes 9, 10, 10, 10, 11: the mean is 10 and 11 stands 10 % above it.
  CFuenteMemoria f;
  f.AnadirCierres({9, 10, 10, 10, 11, 20});
  COscM1A osc(&f, 0);
  // The range starts before the first full window, so bars 0 to 3 must stay without a value. At
  // bar 5 the window is 10, 10, 10, 11, 20, with the mean 61 / 5 = 12.2.
  osc.Calcular(0, 5, YRB_MODO_NORMAL);
  for (int b = 0; b < 4; ++b) EXPECT_TRUE(EsSinValor(osc.GetDatos(b, 0, 0).d));
  EXPECT_NEAR(osc.GetDatos(4, 0, 0).d, 10.0, 1e-12);
  EXPECT_NEAR(osc.GetDatos(5, 0, 0).d, (20.0 - 12.2) * 100.0 / 12.2, 1e-12);
}

TEST(MediasOsc, AnAverageOfZeroGivesNoValueInsteadOfInfinity) {
  CFuenteMemoria f;
  // With n = 2 the means at bars 1 to 3 are 0, which would divide by zero. At bar 4 the mean is (1
  // + 3) / 2 = 2, and 3 stands 50 % above it.
  f.AnadirCierres({-1, 1, -1, 1, 3});
  COscM1A osc(&f, 0);
  st_variable p[3] = {st_variable(2), st_variable(0), st_variable(0.0)};
  osc.ModificarParametros(p);
  osc.Calcular(1, 4, YRB_MODO_NORMAL);
  for (int b = 1; b <= 3; ++b) EXPECT_TRUE(EsSinValor(osc.GetDatos(b, 0, 0).d)) << b;
  EXPECT_NEAR(osc.GetDatos(4, 0, 0).d, 50.0, 1e-12);
}

TEST(MediasOsc, ParameterGuardsAndPassThrough) {
  COscM5A m5(nullptr, 0);
  EXPECT_EQ(m5.GetPeriodo(), 10);
  // A refused period takes the field 2 and the band 7 down with it.
  st_variable cero[3] = {st_variable(0), st_variable(2), st_variable(7.0)};
  m5.ModificarParametros(cero);
  EXPECT_EQ(m5.GetPeriodo(), 10);
  EXPECT_EQ(m5.GetCampo(), 0);
  EXPECT_EQ(m5.GetBanda(), 0.0);
  EXPECT_EQ(m5.GetOffset(), 9);

  COscM9A m9(nullptr, 0);
  EXPECT_EQ(m9.GetOffset(), 39);
  // The first period is valid but the second is 0, and that is enough to refuse the call, band
  // included.
  st_variable suave0[4] = {st_variable(28), st_variable(0), st_variable(1), st_variable(3.0)};
  m9.ModificarParametros(suave0);
  EXPECT_EQ(m9.GetBanda(), 0.0);
  EXPECT_EQ(m9.GetOffset(), 39);
  st_variable bien[4] = {st_variable(14), st_variable(6), st_variable(1), st_variable(3.0)};
  m9.ModificarParametros(bien);
  // Accepted periods add up less one: 14 + 6 - 1 = 19. The checks below make sure that the inner
  // average received them too, the first as its filter period and the second as its own period.
  EXPECT_EQ(m9.GetOffset(), 19);
  auto* mad = dynamic_cast<COscMAD*>(m9.GetMedia());
  ASSERT_NE(mad, nullptr);
  EXPECT_EQ(mad->GetPeriodoFiltro(), 14);
  EXPECT_EQ(mad->GetPeriodo(), 6);
  EXPECT_EQ(mad->GetCampo(), 1);

  COscM6A m6(nullptr, 0);
  st_variable q0[4] = {st_variable(5), st_variable(0), st_variable(0), st_variable(0.0)};
  m6.ModificarParametros(q0);
  // The second parameter is the weight of the inner average. The oscillator and the average each
  // report it, so both must still say 3 after the refusal.
  EXPECT_EQ(m6.GetSegundo(), 3);
  auto* rapida = dynamic_cast<CEstMMA*>(m6.GetMedia());
  ASSERT_NE(rapida, nullptr);
  EXPECT_EQ(rapida->GetPeso(), 3);

  // The constructors differ in what follows the line: here the third argument is the period, in
  // COscOL1 it is the field with the period after it, and in COscM1A it is the field. Swapping
  // them still compiles.
  COscM7A m7(nullptr, 0, 8, 3);  // the fourth argument is not the field
  EXPECT_EQ(m7.GetPeriodo(), 8);
  EXPECT_EQ(m7.GetCampo(), 0);
  COscOL1 ol1(nullptr, 0, 2, 12);
  EXPECT_EQ(ol1.GetPeriodo(), 12);
  EXPECT_EQ(ol1.GetCampo(), 2);
  COscM1A m1(nullptr, 0, 3);
  EXPECT_EQ(m1.GetCampo(), 3);
}

// The flatter average has no period 1, so neither has its oscillator nor the percent form over it:
// a period below 2 changes nothing in any of the three (the oscillator's band and the percent
// form's bands included), 2 is taken by all three.
TEST(MediasOsc, TheFlatterOscillatorsRefuseAPeriodBelowTwoAsTheirAverageDoes) {
  // The 1 is the case that matters, as a guard written only against zero and negatives would let
  // it through.
  for (int n : {1, 0, -3}) {
    SCOPED_TRACE(n);
    COscM8A osc(nullptr, 0);
    // Fetched before the refused call and read after it, so the oscillator and its average are
    // both shown to be unchanged and cannot fall out of step.
    auto* media = dynamic_cast<CEstMMSUP*>(osc.GetMedia());
    ASSERT_NE(media, nullptr);
    st_variable p[3] = {st_variable(n), st_variable(1), st_variable(4.0)};
    osc.ModificarParametros(p);
    EXPECT_EQ(osc.GetPeriodo(), 10);
    EXPECT_EQ(osc.GetCampo(), 0);
    EXPECT_EQ(osc.GetBanda(), 0.0);
    EXPECT_EQ(osc.GetOffset(), 9);
    EXPECT_EQ(media->GetPeriodo(), 10);
    EXPECT_EQ(media->GetCampo(), 0);

    COscM8B pct(nullptr, 0);
    st_variable q[5] = {st_variable(n), st_variable(1), st_variable(70.0), st_variable(1.0), st_variable(-70.0)};
    pct.ModificarParametros(q);
    EXPECT_EQ(pct.GetMediaOsc()->GetPeriodo(), 10);
    EXPECT_EQ(pct.GetMediaOsc()->GetCampo(), 0);
    EXPECT_EQ(pct.GetBanda(0), 80.0);
    EXPECT_EQ(pct.GetOffset(), 9);
  }
  COscM8A osc(nullptr, 0);
  st_variable p[3] = {st_variable(2), st_variable(1), st_variable(4.0)};
  osc.ModificarParametros(p);
  // The smallest accepted period, 2, gives the offset 2 - 1 = 1.
  EXPECT_EQ(osc.GetOffset(), 1);
  EXPECT_EQ(dynamic_cast<CEstMMSUP*>(osc.GetMedia())->GetPeriodo(), 2);
  COscM8B pct(nullptr, 0);
  st_variable q[5] = {st_variable(2), st_variable(1), st_variable(70.0), st_variable(1.0), st_variable(-70.0)};
  pct.ModificarParametros(q);
  EXPECT_EQ(pct.GetMediaOsc()->GetPeriodo(), 2);
  EXPECT_EQ(pct.GetBanda(0), 70.0);
  EXPECT_EQ(pct.GetOffset(), 1);
}

TEST(MediasOsc, ShortSeriesClassesComputeNothingBeforeBarN) {
  // The flat, quick and flatter oscillators compute nothing while the series ends before bar n:
  // a range ending at n - 1 leaves line 0 as reset, the band included.
  const auto barras = orv::prueba::SerieDePrueba(6);
  auto f = orv::prueba::FuenteDe(barras);
  COscM4A m4(f.get(), 0);
  m4.Calcular(5, 5, YRB_MODO_NORMAL);
  EXPECT_TRUE(EsSinValor(m4.GetDatos(5, 0, 0).d));
  COscM1A m1(f.get(), 0);
  // For contrast, the simple oscillator with n = 6 already has its value at bar 5, its bar n - 1.
  st_variable p[3] = {st_variable(6), st_variable(0), st_variable(0.0)};
  m1.ModificarParametros(p);
  m1.Calcular(5, 5, YRB_MODO_NORMAL);
  EXPECT_FALSE(EsSinValor(m1.GetDatos(5, 0, 0).d));
}

TEST(Contrato, MediasOsc) {
  Registrar();
  for (const CasoOsc& c : Casos()) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = 2;
    // As many zeros as the class has parameters, so both periods are zero where there are two.
    std::vector<st_variable> cero(c.parametros.size(), st_variable(0));
    caso.periodoCero = cero;
    caso.bandas = {{1, 0.0}};
    orv::prueba::VerificarContrato(caso);
    // The second round repeats the checks with the parameters of the table, which moves the
    // expected band from its default 0 to 5.
    caso.parametros = c.parametros;  // the high and a band of 5
    caso.bandas = {{1, 5.0}};
    orv::prueba::VerificarContrato(caso);
  }
}
