// The range expansion index.
#include "indicators3/oscrei.h"
#include "indicators3/registro.h"

#include "../../indicators4/tests/velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orv::prueba::IgualLinea;
using orv::prueba::Linea;
constexpr double M = YRB_SIN_VALOR;

void Parametros(CFuenteDatos& obj, int a, int b, int c, double b1 = 80.0, double b2 = 0.0, double b3 = -80.0) {
  st_variable v[] = {st_variable(a), st_variable(b), st_variable(c), st_variable(b1), st_variable(b2), st_variable(b3)};
  obj.ModificarParametros(v);
}

// The index straight from its definition, over whole arrays.
std::vector<double> Referencia(const orv::prueba::tagCAMPOS& k, int a, int b, int c) {
  const int total = static_cast<int>(k.c.size());
  std::vector<double> n(total, 0.0), r(total, 0.0), out(total, M);
  const auto &H = k.h, &L = k.l, &C = k.c;
  for (int i = b + 3; i < total; ++i) {
    if (i - a < 0) continue;
    const double d1 = H[i] - H[i - a], d2 = L[i] - L[i - a];
    const bool x = (H[i] >= L[i - b] || H[i] >= L[i - b - 1]) && (L[i] <= H[i - b] || L[i] <= H[i - b - 1]);
    const bool y = (H[i - a] >= C[i - b - 2] || H[i - a] >= C[i - b - 3]) &&
                   (L[i - a] <= C[i - b - 2] || L[i - a] <= C[i - b - 3]);
    n[i] = (x || y) ? d1 + d2 : 0.0;
    r[i] = std::fabs(d1) + std::fabs(d2);
  }
  for (int i = b + c + 3; i < total; ++i) {
    if (r[i] == 0.0) {
      out[i] = out[i - 1];
      continue;
    }
    double sn = 0.0, sr = 0.0;
    for (int j = i - c + 1; j <= i; ++j) sn += n[j], sr += r[j];
    out[i] = sn / sr * 100.0;
  }
  return out;
}

}  // namespace

TEST(COscREI, NameTypeLinesAndDefaults) {
  COscREI rei;
  EXPECT_EQ(rei.GetNombreFuente(), "REI");
  EXPECT_EQ(rei.GetTipoFuente(), 112);
  EXPECT_EQ(rei.GetTotalLineas(), 4);
  EXPECT_EQ(rei.GetRetardo(), 2);
  EXPECT_EQ(rei.GetComparacion(), 5);
  EXPECT_EQ(rei.GetPeriodoSuma(), 5);
  EXPECT_EQ(rei.GetBanda(0), 80.0);
  EXPECT_EQ(rei.GetBanda(1), 0.0);
  EXPECT_EQ(rei.GetBanda(2), -80.0);
  EXPECT_EQ(rei.GetOffset(), 13);
}

// a 1, b 1, c 2: first valid bar 6. N and R by bar (from bar 4):
//   bar 4: d 1, 1, X holds: N 2, R 2      bar 5: d -1, -1, X: N -2, R 2
//   bar 6: d 2, 1, X: N 3, R 3            bar 7: high and low as bar 6: R 0 (X: N 0)
//   bar 8: d 5, 6, X fails, Y holds: N 11, R 11
//   bar 9 and bar 10: d 10, 10, neither X nor Y: N 0, R 20
TEST(COscREI, HandComputedTable) {
  auto precios = orv::prueba::Velas({{9, 10, 8},
                                     {10, 11, 9},
                                     {11, 12, 10},
                                     {12, 13, 11},
                                     {13, 14, 12},
                                     {12, 13, 11},
                                     {14, 15, 12},
                                     {13, 15, 12},
                                     {19, 20, 18},
                                     {29, 30, 28},
                                     {39, 40, 38}});
  COscREI rei(precios.get(), 0);
  Parametros(rei, 1, 1, 2);
  EXPECT_EQ(rei.GetOffset(), 6);
  rei.Calcular(6, 10, YRB_MODO_NORMAL);
  // Bar 7 repeats bar 6 though its window sums to 3 / 3; bar 10's window has no condition: 0.
  EXPECT_TRUE(IgualLinea(Linea(rei), {M, M, M, M, M, M, 1.0 / 5.0 * 100.0, 20.0, 100.0, 11.0 / 31.0 * 100.0, 0.0}));
  for (int b = 6; b <= 10; ++b) {
    EXPECT_EQ(rei.GetDatos(b, 0, 1).d, 80.0);
    EXPECT_EQ(rei.GetDatos(b, 0, 2).d, 0.0);
    EXPECT_EQ(rei.GetDatos(b, 0, 3).d, -80.0);
  }
}

TEST(COscREI, EqualsItsDefinitionOnARandomSeries) {
  const auto barras = orv::prueba::SerieDePrueba(90, 21);
  auto precios = orv::prueba::FuenteDe(barras);
  struct {
    int a, b, c;
  } casos[] = {{2, 5, 5}, {1, 1, 1}, {3, 2, 8}, {8, 4, 3}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.a << ", " << c.b << ", " << c.c);
    COscREI rei(precios.get(), 0);
    Parametros(rei, c.a, c.b, c.c);
    EXPECT_EQ(rei.GetOffset(), c.b + c.c + 3);
    rei.Calcular(rei.GetOffset(), 89, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(rei), Referencia(orv::prueba::Campos(barras), c.a, c.b, c.c)));
  }
}

TEST(COscREI, ALagLongerThanTheFirstValidBarReadsNoBarBeforeZero) {
  // a 10 with b 1 and c 1: the first valid bar is 5, but the differences need 10 bars back.
  const auto barras = orv::prueba::SerieDePrueba(30, 8);
  auto precios = orv::prueba::FuenteDe(barras);
  COscREI rei(precios.get(), 0);
  Parametros(rei, 10, 1, 1);
  EXPECT_EQ(rei.GetOffset(), 5);
  rei.Calcular(5, 29, YRB_MODO_NORMAL);
  const auto real = Linea(rei);
  const auto esperado = Referencia(orv::prueba::Campos(barras), 10, 1, 1);
  for (int b = 0; b < 10; ++b) EXPECT_EQ(real[b], M) << b;
  for (int b = 10; b < 30; ++b) EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
}

TEST(COscREI, RefusedParametersChangeNothing) {
  for (auto [a, b, c] : {std::tuple{0, 5, 5}, {2, 0, 5}, {2, 5, 0}, {-1, 5, 5}}) {
    COscREI rei;
    Parametros(rei, a, b, c, 1.0, 2.0, 3.0);
    EXPECT_EQ(rei.GetRetardo(), 2);
    EXPECT_EQ(rei.GetComparacion(), 5);
    EXPECT_EQ(rei.GetPeriodoSuma(), 5);
    EXPECT_EQ(rei.GetBanda(0), 80.0);
    EXPECT_EQ(rei.GetOffset(), 13);
  }
}

TEST(COscREI, AGapHasNoValueWhileItIsInTheWindow) {
  auto barras = orv::prueba::SerieDePrueba(40, 4);
  const auto campos = orv::prueba::Campos(barras);
  barras[20].Maximo = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscREI rei(precios.get(), 0);
  rei.Calcular(13, 39, YRB_MODO_NORMAL);
  const auto real = Linea(rei);
  const auto esperado = Referencia(campos, 2, 5, 5);
  // H(20) is read by bars 20 and 22 (a back), 25 and 26 (b and b + 1 back); each N, R stays in the
  // sums for 5 bars.
  for (int b = 20; b <= 30; ++b) EXPECT_EQ(real[b], M) << b;
  for (int b = 31; b < 40; ++b) EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
  for (int b = 13; b < 20; ++b) EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
}

TEST(Contrato, REI) {
  orv::RegistrarClases_indicators3();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 112;
  caso.nLineas = 4;
  caso.periodoCero = {st_variable(2), st_variable(0), st_variable(5),
                      st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  caso.bandas = {{1, 80.0}, {2, 0.0}, {3, -80.0}};
  orv::prueba::VerificarContrato(caso);
}
