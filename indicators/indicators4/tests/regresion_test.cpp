// The regression lines: least-squares fit, its parallel band, and the five TR2 levels.
#include "indicators4/osclin.h"

#include "../../tools1/tests/barras.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Checks straight-line fits over a range of bars, the band parallel to such a fit, and five
// horizontal levels drawn from a range's high, low and first close. Each object is built on an
// in-memory source, computed with Calcular, and then read as an intercept (GetM_pA), a slope
// (GetM_pBX) and values per bar. The intercept belongs to the first bar of the range, not to bar 0
// of the series. Expected figures are worked by hand, except for a noisy series that is compared
// with a separate fit written here.
constexpr double M = YRB_SIN_VALOR;

// An independent fit: means first, then the centred sums, over the bars that have a value.
void MinimosCuadrados(const std::vector<double>& y, int desde, int hasta, double& a, double& b) {
  // Positions count from desde, so a is the line's value at that bar. For 1 to 5 the means are 2
  // and 3, both sums are 10, and the result is b = 1, a = 3 - 1 * 2 = 1.
  double n = 0, mx = 0, my = 0;
  for (int i = desde; i <= hasta; ++i)
    if (y[static_cast<std::size_t>(i)] != M) {
      mx += i - desde;
      my += y[static_cast<std::size_t>(i)];
      ++n;
    }
  // At least one bar in the range must have a value; with none, n is 0 and both means become NaN.
  mx /= n;
  my /= n;
  double sxy = 0, sxx = 0;
  for (int i = desde; i <= hasta; ++i)
    if (y[static_cast<std::size_t>(i)] != M) {
      sxy += (i - desde - mx) * (y[static_cast<std::size_t>(i)] - my);
      sxx += (i - desde - mx) * (i - desde - mx);
    }
  // A single valued bar has no spread in x; slope 0 then makes a that bar's own value.
  b = sxx != 0 ? sxy / sxx : 0.0;
  a = my - b * mx;
}

}  // namespace

TEST(COscLIN, FitOfOneToFive) {
  auto precios = Cierres({1, 2, 3, 4, 5});
  COscLIN lin(precios.get(), 0, 0);
  EXPECT_EQ(lin.GetNombreFuente(), "OSCILADOR_REGRESION_LINEAL");
  EXPECT_EQ(lin.GetTipoFuente(), 105);
  EXPECT_EQ(lin.GetTotalLineas(), 1);
  lin.Calcular(0, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(lin.GetM_pBX(0), 1.0);
  EXPECT_DOUBLE_EQ(lin.GetM_pA(0), 1.0);
  EXPECT_DOUBLE_EQ(lin.GetDatos(4, 0, 0).d, 5.0);
  // A sub-range: A is the value at its first bar.
  lin.Calcular(2, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(lin.GetM_pA(0), 3.0);
  // The value at bar 4 is the same as for the full range, as 3 + 1 * (4 - 2) = 5.
  EXPECT_DOUBLE_EQ(lin.GetDatos(4, 0, 0).d, 5.0);
}

TEST(COscLIN, EdgeCases) {
  struct Caso {
    const char* nombre;
    std::vector<double> y;
    long desde, hasta;
    double a, b;
  } casos[] = {
      {"una barra", {7, 9, 4}, 1, 1, 9.0, 0.0},
      {"iguales", {3, 3, 3, 3}, 0, 3, 3.0, 0.0},
      {"abierto", {2, 4, 6, 8, 10, 12, 14, 16, 18, 20}, -1, -2, 2.0, 2.0},
      // Gaps are left out of the fit: 1, _, 3, _, 5 is still the line 1 + k.
      {"huecos", {1, M, 3, M, 5}, 0, 4, 1.0, 1.0},
      {"un valor entre huecos", {M, 6, M}, 0, 2, 6.0, 0.0},
      {"sin valores", {M, M}, 0, 1, M, 0.0},
  };
  for (const Caso& c : casos) {
    auto precios = Cierres(c.y);
    COscLIN lin(precios.get(), 0);
    lin.Calcular(c.desde, c.hasta, YRB_MODO_NORMAL);
    // The count is that of the whole series even when the fit covers one bar of three.
    EXPECT_EQ(lin.GetTotalDatos(0), static_cast<int>(c.y.size())) << c.nombre;
    EXPECT_DOUBLE_EQ(lin.GetM_pA(0), c.a) << c.nombre;
    EXPECT_DOUBLE_EQ(lin.GetM_pBX(0), c.b) << c.nombre;
  }
}

TEST(COscLIN, FieldFromTheConstructorAndParametersAndTheEmptyRule) {
  // Row order is close, high, low, open, and each column has its own slope: closes rise by 1,
  // highs by 2, opens stay at 5. The slope therefore tells which field was read.
  auto precios = Precios({{1, 10, 0, 5}, {2, 12, 0, 5}, {3, 14, 0, 5}});
  COscLIN lin(precios.get(), 0, CAMPO_MAXIMO);
  lin.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(lin.GetM_pBX(0), 2.0);
  st_variable v[] = {st_variable(CAMPO_APERTURA)};
  lin.ModificarParametros(v);
  lin.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(lin.GetM_pA(0), 5.0);
  EXPECT_DOUBLE_EQ(lin.GetM_pBX(0), 0.0);
  // The chart objects build the fit on line 1000 of their source: line 0 as they draw it.
  COscLIN grafico(precios.get(), 1000, 0);
  grafico.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(grafico.GetM_pA(0), 1.0);
  EXPECT_DOUBLE_EQ(grafico.GetM_pBX(0), 1.0);
  // first >= count: 0 bars, A and B as they were.
  lin.Calcular(3, 5, YRB_MODO_NORMAL);
  EXPECT_EQ(lin.GetTotalDatos(0), 0);
  EXPECT_DOUBLE_EQ(lin.GetM_pA(0), 5.0);
}

TEST(COscLIN, AgreesWithAnIndependentLeastSquaresFit) {
  // A fixed seed repeats the same noise on each run, so a failure can be reproduced.
  std::mt19937 azar(11);
  std::normal_distribution<double> ruido(0.0, 3.0);
  for (double nivel : {0.0, 100.0, 1.0e6}) {
    std::vector<double> y;
    // Gaps fall at bars 5, 42, 79 and so on, which puts some inside the two longer ranges; bars
    // 400 to 402 have none.
    for (int i = 0; i < 500; ++i) y.push_back(i % 37 == 5 ? M : nivel + 0.3 * i + ruido(azar));
    auto precios = Cierres(y);
    COscLIN lin(precios.get(), 0);
    for (auto [desde, hasta] : {std::pair{0, 499}, std::pair{17, 260}, std::pair{400, 402}}) {
      double a, b;
      MinimosCuadrados(y, desde, hasta, a, b);
      lin.Calcular(desde, hasta, YRB_MODO_NORMAL);
      // The tolerance is relative with a floor: near an intercept of 1e6 it allows about 0.001,
      // near 0 about 1e-9.
      EXPECT_NEAR(lin.GetM_pBX(0), b, 1e-9 * (1 + std::abs(b))) << nivel << " " << desde;
      EXPECT_NEAR(lin.GetM_pA(0), a, 1e-9 * (1 + std::abs(a))) << nivel << " " << desde;
    }
  }
}

TEST(COscBRL, BandAroundTheFit) {
  auto precios = Precios({{1, 50, 0}, {2, 50, 0}, {3, 50, 0}, {4, 50, 0}, {5, 50, 0}});
  COscBRL brl(precios.get(), 0);
  EXPECT_EQ(brl.GetNombreFuente(), "BRL");
  EXPECT_EQ(brl.GetTipoFuente(), 106);
  EXPECT_EQ(brl.GetTotalLineas(), 2);
  brl.Calcular(-1, -2, YRB_MODO_NORMAL);
  // The closes fit 1 + k and the distance is still 5 by default, hence 1 + 5 above and 1 - 5
  // below.
  EXPECT_DOUBLE_EQ(brl.GetM_pA(0), 6.0);
  EXPECT_DOUBLE_EQ(brl.GetM_pA(1), -4.0);
  EXPECT_DOUBLE_EQ(brl.GetM_pBX(0), 1.0);
  EXPECT_DOUBLE_EQ(brl.GetM_pBX(1), 1.0);
  EXPECT_DOUBLE_EQ(brl.GetDatos(4, 0, 1).d, 0.0);
  // The distance is a price, read as a double: 2.5 is possible, 0 and negative are taken.
  for (double d : {2.5, 0.0, -1.0}) {
    st_variable v[] = {st_variable(d)};
    brl.ModificarParametros(v);
    brl.Calcular(0, 4, YRB_MODO_NORMAL);
    EXPECT_DOUBLE_EQ(brl.GetM_pA(0), 1.0 + d);
    EXPECT_DOUBLE_EQ(brl.GetM_pA(1), 1.0 - d);
  }
}

TEST(COscBRL, TheEmbeddedFitReadsTheOuterLine) {
  // A source whose line 1 differs from line 0: the band follows the line the object was built on.
  class CDosLineas : public CFuenteMemoria {
  public:
    st_variable GetDatos(int b, int campo, int linea) override {
      const double v = CFuenteMemoria::GetDatos(b, campo, 0).d;
      // The marker is passed on unscaled, since ten times it would look like a price.
      return st_variable(linea == 1 && v != M ? 10.0 * v : v);
    }
  } precios;
  precios.AnadirCierres({1, 2, 3});
  COscBRL brl(&precios, 1);
  brl.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(brl.GetRegresion()->GetProveedor(0).Linea, 1);
  EXPECT_DOUBLE_EQ(brl.GetM_pBX(0), 10.0);
  EXPECT_DOUBLE_EQ(brl.GetM_pA(0), 15.0);
}

TEST(COscTR2, FiveLevels) {
  struct Caso {
    const char* nombre;
    std::vector<std::vector<double>> barras;
    double p, h, l;
  } casos[] = {
      {"una barra", {{100, 105, 95}}, 100, 105, 95},
      // Only the first bar's close enters P: (120 + 80 + 100) / 3.
      {"tres barras", {{100, 105, 95}, {110, 120, 100}, {90, 100, 80}}, 100, 120, 80},
      {"huecos", {{100, 105, 95}, {M, M, M}, {90, 100, 80}}, 100, 105, 80},
  };
  for (const Caso& c : casos) {
    auto precios = Precios(c.barras);
    COscTR2 tr2(precios.get(), 0);
    tr2.Calcular(-1, -2, YRB_MODO_NORMAL);
    const double p = (c.h + c.l + c.p) / 3.0;
    // Order of the lines: pivot, pivot plus range, 2P - L, 2P - H, pivot minus range. For the
    // three bars P is 100 and the range 40, giving 100, 140, 120, 80, 60.
    const double esperado[] = {p, p + (c.h - c.l), 2 * p - c.l, 2 * p - c.h, p - (c.h - c.l)};
    for (int k = 0; k < 5; ++k) {
      EXPECT_DOUBLE_EQ(tr2.GetM_pA(k), esperado[k]) << c.nombre << k;
      // Slope 0 makes the levels horizontal, so the intercept is the value at each bar.
      EXPECT_EQ(tr2.GetM_pBX(k), 0.0);
    }
  }
  auto una = Precios({{100, 105, 95}});
  COscTR2 tr2(una.get(), 0);
  EXPECT_EQ(tr2.GetNombreFuente(), "TR2");
  EXPECT_EQ(tr2.GetTipoFuente(), 110);
  tr2.Calcular(0, 0, YRB_MODO_NORMAL);
  const double niveles[] = {100, 110, 105, 95, 90};
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(tr2.GetDatos(0, 0, k).d, niveles[k]);
  auto sinCierre = Precios({{M, 105, 95}});
  COscTR2 tr2b(sinCierre.get(), 0);
  tr2b.Calcular(0, 0, YRB_MODO_NORMAL);
  // The high and low are there, but without the first close there is no pivot, and the level reads
  // as the marker.
  EXPECT_EQ(tr2b.GetDatos(0, 0, 2).d, M);
}
