// The average-disagreement oscillator and its percent-of-extreme form: hand values, the averages
// read from the price source (an exponential one cross-checked against its own computation), the
// parameter guards, the short-series edge and the shared protocol table.
#include "indicators1/oscdmp.h"
#include "indicators1/registro.h"
#include "indicators3/oscdmd.h"
#include "indicators3/registro.h"
#include "mathlib/matematicas.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Array order is field, period and method of the short average, the same three for the long one,
// then the band level. The band stays a double so that st_variable is built from a decimal, not an
// integer.
std::vector<st_variable> Dmd(int fs, int ns, int ks, int fl, int nl, int kl, double b) {
  return {st_variable(fs), st_variable(ns), st_variable(ks), st_variable(fl), st_variable(nl), st_variable(kl), st_variable(b)};
}

}  // namespace

TEST(DMD, LongMinusShortByHand) {
  CFuenteMemoria f;
  f.AnadirCierres({1, 2, 4, 7, 11});
  COscDMD d(&f, 0);
  // Simple averages of 2 and 3 closes; the longer window first fills at bar 2, hence the offset.
  // At bar 2 the long mean is (1 + 2 + 4) / 3 and the short one (2 + 4) / 2 = 3, which gives -2/3.
  auto p = Dmd(0, 2, 0, 0, 3, 0, 1.5);
  d.ModificarParametros(p.data());
  EXPECT_EQ(d.GetOffset(), 2);
  d.Calcular(2, 4, YRB_MODO_NORMAL);
  EXPECT_TRUE(EsSinValor(d.GetDatos(1, 0, 0).d));
  EXPECT_NEAR(d.GetDatos(2, 0, 0).d, 7.0 / 3.0 - 3.0, 1e-12);
  EXPECT_NEAR(d.GetDatos(3, 0, 0).d, 13.0 / 3.0 - 5.5, 1e-12);
  EXPECT_NEAR(d.GetDatos(4, 0, 0).d, 22.0 / 3.0 - 9.0, 1e-12);
  // The band is expected on bars 0 and 1 as well, although the calculation began at bar 2.
  for (int b = 0; b < 5; ++b) EXPECT_EQ(d.GetDatos(b, 0, 1).d, 1.5);
}

TEST(DMD, AveragesComeFromThePriceSource) {
  // Exponential short average of the high against a simple long one of the close, each computed
  // here from the prices themselves.
  const auto barras = orv::prueba::SerieDePrueba(60);
  auto f = orv::prueba::FuenteDe(barras);
  COscDMD d(f.get(), 0);
  auto p = Dmd(CAMPO_MAXIMO, 4, MEDIA_EXPONENCIAL, CAMPO_CIERRE, 10, MEDIA_SIMPLE, 0.0);
  d.ModificarParametros(p.data());
  d.Calcular(d.GetOffset(), 59, YRB_MODO_NORMAL);
  std::vector<double> ema(60);
  // The exponential average seeds at bar 3 with the plain mean of the first four highs, then moves
  // by 2 / (4 + 1) = 0.4 of each difference. Bars 0 to 2 stay at 0 and are not compared.
  ema[3] = (barras[0].Maximo + barras[1].Maximo + barras[2].Maximo + barras[3].Maximo) / 4.0;
  for (int i = 4; i < 60; ++i) ema[i] = ema[i - 1] + 2.0 / 5.0 * (barras[i].Maximo - ema[i - 1]);
  // Bar 9 is the first with ten closes behind it, so both averages have a value from there on.
  for (int i = 9; i < 60; ++i) {
    double sma = 0.0;
    for (int b = i - 9; b <= i; ++b) sma += barras[b].Cierre;
    EXPECT_NEAR(d.GetDatos(i, 0, 0).d, sma / 10.0 - ema[i], 1e-9) << "bar " << i;
  }
}

TEST(DMD, EqualAveragesGiveZeroAndThePercentFormToo) {
  auto f = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(50));
  COscDMD d(f.get(), 0);
  auto p = Dmd(0, 7, 1, 0, 7, 1, 0.0);
  d.ModificarParametros(p.data());
  d.Calcular(d.GetOffset(), 49, YRB_MODO_NORMAL);
  COscDMP dp(f.get(), 0);
  // The same averages as above, shifted one place by the unused first element and followed by
  // three bands instead of one.
  std::vector<st_variable> q = {st_variable(0), st_variable(0), st_variable(7), st_variable(1), st_variable(0),
                                st_variable(7), st_variable(1), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  dp.ModificarParametros(q.data());
  dp.Calcular(dp.GetOffset(), 49, YRB_MODO_NORMAL);
  // Identical averages cancel exactly, so no tolerance is needed. In the percent form the largest
  // disagreement is then 0 too, and the result must still be 0, not a bar without value.
  for (int i = 6; i < 50; ++i) {
    EXPECT_EQ(d.GetDatos(i, 0, 0).d, 0.0);
    EXPECT_EQ(dp.GetDatos(i, 0, 0).d, 0.0);
  }
}

// The averages read the price arrays in place; over a source that answers GetDatos only they are
// read bar by bar. Both give the same doubles, for every pair of methods, with bars without a
// close or a high, over a full run, a continuation and the last bar alone.
TEST(DMD, StoredArraysAndGetDatosGiveTheSameDoubles) {
  auto barras = orv::prueba::SerieDePrueba(120, 77);
  // The gaps hit both averages: the short one reads closes, the long one highs.
  barras[40].Cierre = barras[41].Cierre = YRB_SIN_VALOR;
  barras[90].Maximo = YRB_SIN_VALOR;
  auto f = orv::prueba::FuenteDe(barras);
  orv::prueba::CSoloGetDatos lento(f.get());
  const auto linea = [](COscDMD& d) { return orv::prueba::Lineas(d, 1)[0]; };
  for (int ks = 0; ks < 3; ++ks) {
    for (int kl = 0; kl < 3; ++kl) {
      SCOPED_TRACE(::testing::Message() << "methods " << ks << ", " << kl);
      COscDMD a(f.get(), 0), b(&lento, 0);
      auto p = Dmd(CAMPO_CIERRE, 5, ks, CAMPO_MAXIMO, 12, kl, 0.0);
      a.ModificarParametros(p.data());
      b.ModificarParametros(p.data());
      // The ranges run in this order on the same objects: a first stretch, its continuation from
      // bar 71, the last bar alone, then everything again over values already written.
      for (auto [desde, hasta] : {std::pair{11L, 70L}, std::pair{71L, 119L}, std::pair{119L, 119L}, std::pair{11L, 119L}}) {
        a.Calcular(desde, hasta, YRB_MODO_NORMAL);
        b.Calcular(desde, hasta, YRB_MODO_NORMAL);
        EXPECT_EQ(linea(a), linea(b)) << desde << ".." << hasta;
      }
      // At bar 45 the short window covers closes 41 to 45 and still includes a gap. By bar 119 the
      // gap in the highs at bar 90 has long left the 12-bar window, so a value is back.
      EXPECT_TRUE(EsSinValor(a.GetDatos(45, 0, 0).d));
      EXPECT_FALSE(EsSinValor(a.GetDatos(119, 0, 0).d));
    }
  }
}

TEST(DMD, RefusedParameters) {
  // No source is needed, since only parameters are checked. The default offset is the longer
  // period less one, 30 - 1 = 29.
  COscDMD d(nullptr, 0);
  EXPECT_EQ(d.GetOffset(), 29);
  // A short period of 0, a method of 3 and a method of -1 are each refused as a whole. The valid
  // field 1 and band 1.0 sent along must not be taken either, so the defaults remain after every
  // attempt.
  for (auto p : {Dmd(1, 0, 0, 1, 10, 0, 1.0), Dmd(1, 5, 3, 1, 10, 0, 1.0), Dmd(1, 5, 0, 1, 10, -1, 1.0)}) {
    d.ModificarParametros(p.data());
    EXPECT_EQ(d.GetPeriodoCorta(), 5);
    EXPECT_EQ(d.GetPeriodoLarga(), 30);
    EXPECT_EQ(d.GetCampoCorta(), 0);
    EXPECT_EQ(d.GetBanda(), 0.0);
  }
}

TEST(DMP, GuardsShortSeriesAndTheUnusedElement) {
  COscDMP dp(nullptr, 0);
  EXPECT_EQ(dp.GetOffset(), 29);
  // The short period at index 2 is 0, so the long period 10 and the new bands are dropped with it.
  std::vector<st_variable> cero = {st_variable(0), st_variable(1), st_variable(0), st_variable(0), st_variable(1),
                                   st_variable(10), st_variable(0), st_variable(1.0), st_variable(2.0), st_variable(3.0)};
  dp.ModificarParametros(cero.data());
  EXPECT_EQ(dp.GetDMD()->GetCampoCorta(), 0);
  EXPECT_EQ(dp.GetDMD()->GetPeriodoLarga(), 30);
  EXPECT_EQ(dp.GetBanda(0), 80.0);

  auto corta = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(10));
  COscDMP diez(corta.get(), 0);
  // Ten bars cannot fill the 30-bar average, so the oscillator has no value anywhere, yet the
  // bands are still written from bar 0.
  diez.Calcular(0, 9, YRB_MODO_NORMAL);
  for (int b = 0; b < 10; ++b) {
    EXPECT_TRUE(EsSinValor(diez.GetDatos(b, 0, 0).d));
    EXPECT_EQ(diez.GetDatos(b, 0, 1).d, 80.0);
    EXPECT_EQ(diez.GetDatos(b, 0, 3).d, -80.0);
  }

  auto f = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(60));
  COscDMP a(f.get(), 0), b(f.get(), 0);
  // Apart from 123 in the first element these are the defaults, so equal lines in a and b show
  // that the element is stored but does not affect the result.
  std::vector<st_variable> p = {st_variable(123), st_variable(0), st_variable(5), st_variable(0), st_variable(0),
                                st_variable(30), st_variable(0), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  a.ModificarParametros(p.data());
  EXPECT_EQ(a.GetSinUso(), 123);
  a.Calcular(a.GetOffset(), 59, YRB_MODO_NORMAL);
  b.Calcular(b.GetOffset(), 59, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(a, 4), orv::prueba::Lineas(b, 4)));
}

TEST(Contrato, Desacuerdo) {
  // Cases name their class by type code, so both libraries are registered first.
  orv::RegistrarClases_indicators3();
  orv::RegistrarClases_indicators1();
  {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = COscDMD::TIPO;
    caso.nLineas = 2;
    caso.periodoCero = Dmd(0, 0, 0, 0, 0, 0, 0.0);
    caso.bandas = {{1, 0.0}};
    orv::prueba::VerificarContrato(caso);
    // The long method is 2 - k, which pairs the methods as 0 with 2, 1 with 1 and 2 with 0.
    for (int k = 0; k < 3; ++k) {  // each method
      caso.parametros = Dmd(0, 5, k, CAMPO_MAXIMO, 12, 2 - k, 0.0);
      orv::prueba::VerificarContrato(caso);
    }
  }
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = COscDMP::TIPO;
  caso.nLineas = 4;
  caso.periodoCero = std::vector<st_variable>(10, st_variable(0));
  caso.bandas = {{1, 80.0}, {2, 0.0}, {3, -80.0}};
  // Bars calculated in separate runs may be divided by different extremes, so they need not match
  // one full run.
  caso.bContinua = false;  // a continuation scales only its own bars
  orv::prueba::VerificarContrato(caso);
}
