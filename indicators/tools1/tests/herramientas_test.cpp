// The tools: weighted close, block quarter levels, range percentages, Tirone levels.
#include "tools1/herrmwc.h"
#include "tools1/herrqli.h"
#include "tools1/herrrtr.h"
#include "tools1/herrtr1.h"

#include "barras.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

double Valor(CFuenteDatos& f, int bar, int line = 0) { return f.GetDatos(bar, 0, line).d; }

// An int fills the view that GetInt() reads. Percentages and levels are read as doubles, so the
// tests pass those as double literals instead.
st_variable Entero(int v) { return st_variable(v); }

}  // namespace

TEST(CHerrMWC, WeightedCloseOfEveryBar) {
  // The third bar lacks only its close: high and low are there, yet the result must still be a
  // gap.
  auto precios = Precios({{11, 12, 8}, {10, 10, 10}, {YRB_SIN_VALOR, 12, 8}});
  CHerrMWC mwc(precios.get(), 0);
  EXPECT_EQ(mwc.GetNombreFuente(), "WeightClose");
  EXPECT_EQ(mwc.GetTipoFuente(), 103);
  EXPECT_EQ(mwc.GetTotalLineas(), 1);
  mwc.Calcular(0, 2, YRB_MODO_NORMAL);
  ASSERT_EQ(mwc.GetTotalDatos(0), 3);
  EXPECT_DOUBLE_EQ(Valor(mwc, 0), 10.5);  // (2 x 11 + 12 + 8) / 4
  EXPECT_DOUBLE_EQ(Valor(mwc, 1), 10.0);
  EXPECT_EQ(Valor(mwc, 2), YRB_SIN_VALOR);  // a gap in the close

  st_variable peso[] = {Entero(0)};  // weight 0: the mean of high and low
  mwc.ModificarParametros(peso);
  mwc.Calcular(0, 2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(Valor(mwc, 0), 10.0);

  peso[0] = Entero(-2);  // no divisor: no value, never a division by 0
  // The divisor is the weight plus 2, one each for high and low, so -2 makes it 0.
  mwc.ModificarParametros(peso);
  mwc.Calcular(0, 2, YRB_MODO_NORMAL);
  EXPECT_EQ(Valor(mwc, 0), YRB_SIN_VALOR);
}

TEST(CHerrMWC, UpdateOfTheLastBarEqualsAFullRun) {
  std::vector<std::vector<double>> b;
  // The periods 7, 5 and 3 share no factor, so no two of the 50 bars have the same three prices
  // and a value from a wrong bar is likely to show.
  for (int i = 0; i < 50; ++i) b.push_back({100.0 + i % 7, 104.0 + i % 5, 96.0 - i % 3});
  auto precios = Precios(b);
  CHerrMWC rt(precios.get(), 0);
  rt.Calcular(0, 49, YRB_MODO_NORMAL);
  // Starting from the stored bar keeps its date and other fields. The weighted close of bar 49
  // goes from (2 x 100 + 108 + 95) / 4 = 100.75 to (2 x 120 + 125 + 90) / 4 = 113.75.
  tagBARRA nueva = precios->GetBarra(49);
  nueva.Cierre = 120;
  nueva.Maximo = 125;
  nueva.Minimo = 90;
  precios->SetBarra(49, nueva);
  rt.Calcular(49, 49, YRB_MODO_NORMAL);
  CHerrMWC entera(precios.get(), 0);
  entera.Calcular(0, 49, YRB_MODO_NORMAL);
  // Exact equality is meant: the same arithmetic on the same prices must give the same doubles,
  // whichever call wrote the bar.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(Valor(rt, i), Valor(entera, i)) << i;
}

// ---- quarter levels --------------------------------------------------------------------------

namespace {

// Bar i: high 100 + i, low 50 + i.
std::vector<std::vector<double>> Rampa(int n) {
  std::vector<std::vector<double>> b;
  // Both prices rise with i, so bars a..b have their high at b and their low at a: bars 5..24 give
  // H 124 and L 55.
  for (int i = 0; i < n; ++i) b.push_back({75.0 + i, 100.0 + i, 50.0 + i});
  return b;
}

}  // namespace

TEST(CHerrQLI, FortyBarsShowTheLevelsOfTheirOwnBlock) {
  // 40 is a multiple of the default block of 20, so blocks counted back from the newest bar line
  // up with the slots counted from bar 0.
  auto precios = Precios(Rampa(40));
  CHerrQLI qli(precios.get(), 0);
  EXPECT_EQ(qli.GetNombreFuente(), "QLI");
  EXPECT_EQ(qli.GetTipoFuente(), 78);
  EXPECT_EQ(qli.GetTotalLineas(), 5);
  qli.Calcular(0, -2, YRB_MODO_NORMAL);
  ASSERT_EQ(qli.GetTotalDatos(0), 40);
  // Block of bars 0..19: H 119, L 50; of 20..39: H 139, L 70.
  struct Caso { int bar; double h, l; } casos[] = {{0, 119, 50}, {19, 119, 50}, {20, 139, 70}, {39, 139, 70}};
  for (const Caso& c : casos) {
    // The width is 69 in both blocks. For bars 0..19 the inner lines are 101.75, 84.5 and 67.25,
    // from the upper quarter down.
    const double w = c.h - c.l;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 0), c.h) << c.bar;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 1), c.l + w * 0.75) << c.bar;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 2), c.l + w * 0.5) << c.bar;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 3), c.l + w * 0.25) << c.bar;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 4), c.l) << c.bar;
  }
}

TEST(CHerrQLI, FortyFiveBarsShiftTheSlotsAgainstTheBlocks) {
  // With 45 bars the short block is the oldest one, while the short slot is the last one, 40..44.
  // Levels already shown therefore depend on the count: bar 19 has H 119 with 40 bars and H 104
  // with 45.
  auto precios = Precios(Rampa(45));
  CHerrQLI qli(precios.get(), 0);
  qli.Calcular(0, 44, YRB_MODO_NORMAL);
  // Blocks from the newest: 25..44, 5..24, 0..4. The oldest (bars 0..4) fills slot 0..19.
  struct Caso { int bar; double h, l; } casos[] = {
      {0, 104, 50}, {19, 104, 50}, {20, 124, 55}, {39, 124, 55}, {40, 144, 75}, {44, 144, 75}};
  for (const Caso& c : casos) {
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 0), c.h) << c.bar;
    EXPECT_DOUBLE_EQ(Valor(qli, c.bar, 4), c.l) << c.bar;
  }
}

TEST(CHerrQLI, ExtremesPassOverGapsOnlyAndTakeLowsOfZeroAndBelow) {
  auto precios = Precios({{1, 5, 2}, {1, YRB_SIN_VALOR, YRB_SIN_VALOR}, {1, 3, 0.0}, {1, 4, -1.5}, {1, 2, 0.004}});
  CHerrQLI qli(precios.get(), 0);
  EXPECT_DOUBLE_EQ(qli.CalcularMaximo(precios.get(), 0, 0, 4, CAMPO_MAXIMO), 5.0);
  // A low below 0.01 is a price, not the end of the search.
  EXPECT_DOUBLE_EQ(qli.CalcularMinimo(precios.get(), 0, 0, 4, CAMPO_MINIMO), -1.5);
  // Both ends of the range are included, so 4..4 reads exactly one bar.
  EXPECT_DOUBLE_EQ(qli.CalcularMinimo(precios.get(), 0, 4, 4, CAMPO_MINIMO), 0.004);
  // A range holding nothing but a gap gives the no-value marker, as does a null source.
  EXPECT_EQ(qli.CalcularMinimo(precios.get(), 0, 1, 1, CAMPO_MINIMO), YRB_SIN_VALOR);
  EXPECT_EQ(qli.CalcularMaximo(nullptr, 0, 0, 4, CAMPO_MAXIMO), YRB_SIN_VALOR);
}

TEST(CHerrQLI, ABlockWithoutPricesHasNoLevels) {
  std::vector<std::vector<double>> b = Rampa(4);
  // The closes of 75 to 78 stay in place, so this also shows that the levels do not fall back on
  // them.
  for (auto& x : b) x[1] = x[2] = YRB_SIN_VALOR;
  auto precios = Precios(b);
  CHerrQLI qli(precios.get(), 0);
  qli.Calcular(0, 3, YRB_MODO_NORMAL);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(Valor(qli, 2, k), YRB_SIN_VALOR) << k;
}

TEST(CHerrQLI, ParametersAreRefusedWhole) {
  auto precios = Precios(Rampa(4));
  CHerrQLI qli(precios.get(), 0);
  st_variable v[] = {Entero(2), st_variable(0.8), st_variable(0.5), st_variable(0.2)};
  qli.ModificarParametros(v);
  EXPECT_EQ(qli.GetBloque(), 2);
  EXPECT_DOUBLE_EQ(qli.GetNivel(0), 0.8);
  // Each bad set holds one refused value among acceptable ones. If a set were taken in part, level
  // 0 would become 0.7, or the block 3 in the last one.
  struct Caso { st_variable v[4]; } malos[] = {
      {{Entero(0), st_variable(0.7), st_variable(0.5), st_variable(0.3)}},
      {{Entero(-5), st_variable(0.7), st_variable(0.5), st_variable(0.3)}},
      {{Entero(3), st_variable(0.7), st_variable(0.0), st_variable(0.3)}}};
  for (auto& m : malos) {
    qli.ModificarParametros(m.v);
    EXPECT_EQ(qli.GetBloque(), 2);
    EXPECT_DOUBLE_EQ(qli.GetNivel(0), 0.8);
    EXPECT_DOUBLE_EQ(qli.GetNivel(2), 0.2);
  }
  // Blocks of 2 over 4 bars: slot 0..1 shows bars 0..1 (H 101, L 50), at 80 %.
  qli.Calcular(0, -2, YRB_MODO_NORMAL);
  // 50 + 51 x 0.8 = 90.8. Bar 3 lies in the second block, bars 2..3, whose high is 103.
  EXPECT_DOUBLE_EQ(Valor(qli, 1, 1), 50.0 + 51.0 * 0.8);
  EXPECT_DOUBLE_EQ(Valor(qli, 3, 0), 103.0);
}

TEST(CHerrQLI, AnEnormousBlockLengthIsOneShortBlock) {
  auto precios = Precios(Rampa(3));
  CHerrQLI qli(precios.get(), 0);
  // This is the largest int: adding even 1 to the block length in int arithmetic would overflow.
  // The three bars form one block with H 102 and L 50.
  st_variable v[] = {Entero(2147483647), st_variable(0.75), st_variable(0.5), st_variable(0.25)};
  qli.ModificarParametros(v);
  qli.Calcular(0, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(Valor(qli, 2, 0), 102.0);
  EXPECT_DOUBLE_EQ(Valor(qli, 0, 4), 50.0);
}

// ---- range percentages ---------------------------------------------------------------------------

TEST(CHerrRTR, LevelsAreAShareOfTheWidthNotOffsetByTheLowerValue) {
  // RTR takes only the number of bars from this source; its levels come from A, B and the
  // percentages, so the prices do not matter.
  auto precios = Precios(Rampa(5));
  CHerrRTR rtr(precios.get(), 0);
  EXPECT_EQ(rtr.GetNombreFuente(), "RTR");
  EXPECT_EQ(rtr.GetTipoFuente(), 104);
  EXPECT_EQ(rtr.GetTotalLineas(), 3);
  rtr.Calcular(0, 4, YRB_MODO_NORMAL);
  ASSERT_EQ(rtr.GetTotalDatos(0), 5);
  // Pinned on purpose: (10 - 2) x 33 / 100 = 2.64, not 2 + 2.64.
  const double esperado[] = {2.64, 4.0, 5.36};
  for (int k = 0; k < 3; ++k) {
    EXPECT_DOUBLE_EQ(rtr.GetM_pA(k), esperado[k]) << k;
    // With a slope of 0 the level is the same at every bar, which is why bar 4 reads the stored
    // m_pA.
    EXPECT_EQ(rtr.GetM_pBX(k), 0.0);
    EXPECT_DOUBLE_EQ(Valor(rtr, 4, k), esperado[k]) << k;
  }
}

TEST(CHerrRTR, SwappedValuesGiveTheSameLevelsAndZeroesAreRefused) {
  auto precios = Precios(Rampa(5));
  CHerrRTR rtr(precios.get(), 0);
  // Calcular takes the larger and the smaller of the two values, so the width is 8 in either
  // order.
  st_variable v[] = {Entero(2), Entero(10), st_variable(33.0), st_variable(50.0), st_variable(67.0)};
  rtr.ModificarParametros(v);
  rtr.Calcular(0, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(rtr.GetM_pA(0), 2.64);
  EXPECT_DOUBLE_EQ(rtr.GetM_pA(2), 5.36);
  st_variable cero[] = {Entero(0), Entero(10), st_variable(10.0), st_variable(20.0), st_variable(30.0)};
  rtr.ModificarParametros(cero);
  // A is acceptable here and only the second percentage is 0. The checks come before the first
  // assignment, so A stays 2 and does not become 4.
  st_variable pcero[] = {Entero(4), Entero(10), st_variable(10.0), st_variable(0.0), st_variable(30.0)};
  rtr.ModificarParametros(pcero);
  EXPECT_EQ(rtr.GetValorA(), 2.0);
  EXPECT_EQ(rtr.GetPorcentaje(1), 50.0);
}

// ---- Tirone levels ------------------------------------------------------------------------------

TEST(CHerrTR1, LevelsOfTheRangeExtremes) {
  auto precios = Cierres({10, 16, 13, 7, 12});
  CHerrTR1 tr1(precios.get(), 0, 0);
  EXPECT_EQ(tr1.GetNombreFuente(), "HERRAMIENTA_TIRONE_LEVELS_-1");
  EXPECT_EQ(tr1.GetTipoFuente(), 107);
  tr1.Calcular(-1, -2, YRB_MODO_NORMAL);
  ASSERT_EQ(tr1.GetTotalDatos(0), 5);
  // M 16, m 7, d 9.
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(0), 13.0);
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(1), 11.5);
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(2), 10.0);
  // The same object is used again on a shorter range: each call searches afresh, so the low of 7
  // at bar 3 no longer counts.
  tr1.Calcular(0, 2, YRB_MODO_NORMAL);  // M 16, m 10, d 6
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(0), 14.0);
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(2), 12.0);
  // Bar 4 is outside the range 0..2 but still has the centre, 10 + 6 / 2 = 13, because the count
  // covers the whole source and the lines are flat.
  EXPECT_DOUBLE_EQ(Valor(tr1, 4, 1), 13.0);
}

TEST(CHerrTR1, PricesOfAnySizeAndSignAndGaps) {
  struct Caso {
    std::vector<double> precios;
    double M, m;
  } casos[] = {
      {{150000, 180000, 120000}, 180000, 120000},  // all above 100000: m is the true low
      {{-150000, -180000, -120000}, -120000, -180000},
      {{YRB_SIN_VALOR, 5, YRB_SIN_VALOR, 2}, 5, 2},
  };
  for (const Caso& c : casos) {
    auto precios = Cierres(c.precios);
    CHerrTR1 tr1(precios.get(), 0);
    tr1.Calcular(-1, -2, YRB_MODO_NORMAL);
    // The width is positive for negative prices too: -120000 and -180000 give 60000 and levels of
    // -140000, -150000 and -160000. In the last case the search starts from the 5 after the gap
    // and gives 4, 3.5 and 3.
    const double d = c.M - c.m;
    EXPECT_DOUBLE_EQ(tr1.GetM_pA(0), c.M - d / 3) << c.M;
    EXPECT_DOUBLE_EQ(tr1.GetM_pA(1), c.m + d / 2) << c.M;
    EXPECT_DOUBLE_EQ(tr1.GetM_pA(2), c.m + d / 3) << c.M;
  }
  // With gaps only, the count is still 2 but the levels themselves hold the no-value marker.
  auto vacia = Cierres({YRB_SIN_VALOR, YRB_SIN_VALOR});
  CHerrTR1 tr1(vacia.get(), 0);
  tr1.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(Valor(tr1, 1, 0), YRB_SIN_VALOR);
}

TEST(CHerrTR1, FieldFromTheConstructorAndTheParameters) {
  auto precios = Precios({{10, 20, 5}, {11, 30, 6}});
  CHerrTR1 tr1(precios.get(), 0, CAMPO_MAXIMO);
  tr1.Calcular(-1, -2, YRB_MODO_NORMAL);
  // The highs 20 and 30 have their centre at 25; the closes would give 10.5.
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(1), 25.0);
  st_variable v[] = {Entero(CAMPO_MINIMO)};
  // This only stores the field. The levels remain those of the highs until Calcular runs again and
  // finds the centre of the lows 5 and 6.
  tr1.ModificarParametros(v);
  tr1.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(tr1.GetM_pA(1), 5.5);
}
