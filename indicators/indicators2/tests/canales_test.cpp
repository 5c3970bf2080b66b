// The commodity channel index with its own deviation measure.
#include "indicators2/osccci.h"
#include "indicators2/registro.h"

#include "../../indicators4/tests/velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using orv::prueba::IgualLinea;
using orv::prueba::Linea;
// Marks a bar without a value. The tests compare it with EXPECT_EQ, which works only because the
// marker equals itself; a NaN would fail every such check.
constexpr double M = YRB_SIN_VALOR;

// The order is fixed: average period, summing period, factor, band. The periods go in as int and
// the other two as double, so each st_variable is built from the type its parameter has here.
void Parametros(CFuenteDatos& obj, int n, int m, double factor, double banda) {
  st_variable v[] = {st_variable(n), st_variable(m), st_variable(factor), st_variable(banda)};
  obj.ModificarParametros(v);
}

// The index straight from its definition, bar by bar, over whole arrays.
std::vector<double> Referencia(const orv::prueba::tagCAMPOS& k, int n, int m, double factor) {
  const int total = static_cast<int>(k.c.size());
  std::vector<double> tp(total), out(total, M);
  for (int i = 0; i < total; ++i) tp[i] = (k.c[i] + k.h[i] + k.l[i]) / 3.0;
  const auto media = [&](int i) {
    double s = 0.0;
    for (int j = i - n + 1; j <= i; ++j) s += tp[j];
    return s / n;
  };
  // The first bar with a value is n + m - 1. Its earliest deviation is at j = b - m + 1 = n, which
  // reads tp[j - n] = tp[0]; one bar earlier would index before the array. With n 10 and m 10 that
  // is bar 19.
  for (int b = n + m - 1; b < total; ++b) {
    double x = 0.0;
    // The deviation sets each bar's own average against the single typical price n bars back,
    // which lies just outside that average's window. It is a sum over m bars, not a mean.
    for (int j = b - m + 1; j <= b; ++j) x += std::fabs(media(j) - tp[j - n]);
    x *= factor;
    // A zero denominator gives 0 instead of a division by zero; it comes from a flat series or
    // from a factor of 0.
    out[b] = x != 0.0 ? (tp[b] - media(b)) / x : 0.0;
  }
  return out;
}

}  // namespace

TEST(COscCCI, NameTypeLinesAndDefaults) {
  COscCCI cci;
  EXPECT_EQ(cci.GetNombreFuente(), "CCI");
  EXPECT_EQ(cci.GetTipoFuente(), 108);
  EXPECT_EQ(cci.GetTotalLineas(), 2);
  EXPECT_EQ(cci.GetPeriodo(), 10);
  EXPECT_EQ(cci.GetPeriodoSuma(), 10);
  EXPECT_DOUBLE_EQ(cci.GetFactor(), 0.015);
  EXPECT_EQ(cci.GetBanda(), 0.0);
  EXPECT_EQ(cci.GetOffset(), 19);
}

TEST(COscCCI, HandComputedTables) {
  {  // n 2, m 2 on bars whose three prices are equal (TP = the price).
    auto precios = orv::prueba::VelasPlanas({10, 12, 11, 14, 13, 15});
    COscCCI cci(precios.get(), 0);
    Parametros(cci, 2, 2, 0.015, 0.0);
    EXPECT_EQ(cci.GetOffset(), 3);
    cci.Calcular(3, 5, YRB_MODO_NORMAL);
    // D 1.5, -0.5, 1; AD (from bar 2) 1.5, 0.5, 2.5, 0 (the average against TP n bars back).
    EXPECT_TRUE(IgualLinea(Linea(cci), {M, M, M, 1.5 / (0.015 * 2.0), -0.5 / (0.015 * 3.0), 1.0 / (0.015 * 2.5)}));
  }
  {  // n 2, m 1 with distinct close, high and low: TP 9, 12, 11, 14.
    // Each row is close, high, low. At bar 2 the average is 11.5, D is 11 - 11.5 = -0.5 and AD is
    // |11.5 - 9| = 2.5; at bar 3 they are 12.5, 1.5 and |12.5 - 12| = 0.5.
    auto precios = orv::prueba::Velas({{9, 12, 6}, {12, 13, 11}, {11, 14, 8}, {14, 15, 13}});
    COscCCI cci(precios.get(), 0);
    Parametros(cci, 2, 1, 0.015, 0.0);
    cci.Calcular(2, 3, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(cci), {M, M, -0.5 / (0.015 * 2.5), 1.5 / (0.015 * 0.5)}));
  }
}

TEST(COscCCI, FlatSeriesAndZeroFactorGiveZero) {
  auto plana = orv::prueba::VelasPlanas(std::vector<double>(30, 50.0));
  COscCCI cci(plana.get(), 0);
  cci.Calcular(cci.GetOffset(), 29, YRB_MODO_NORMAL);
  for (int b = 0; b < 30; ++b) EXPECT_EQ(cci.GetDatos(b, 0, 0).d, b < 19 ? M : 0.0) << b;

  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(30));
  COscCCI sinFactor(precios.get(), 0);
  // Here the prices move, so the deviations need not be zero; the factor alone makes the
  // denominator 0.
  Parametros(sinFactor, 10, 10, 0.0, 0.0);
  sinFactor.Calcular(19, 29, YRB_MODO_NORMAL);
  for (int b = 19; b < 30; ++b) EXPECT_EQ(sinFactor.GetDatos(b, 0, 0).d, 0.0) << b;
}

TEST(COscCCI, EqualsItsDefinitionOnARandomSeries) {
  const auto barras = orv::prueba::SerieDePrueba(80, 77);
  auto precios = orv::prueba::FuenteDe(barras);
  struct {
    int n, m;
    // The edge cases are n = 1, where the average is the price itself and the index is 0
    // throughout, and m = 1, where a single deviation is used unsummed. The pair 20, 20 starts at
    // bar 39, so bar 40 has a value in all the cases.
    double factor;
  } casos[] = {{10, 10, 0.015}, {5, 3, 0.02}, {1, 4, 0.015}, {14, 1, 0.015}, {20, 20, 0.015}};
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << c.n << ", " << c.m);
    COscCCI cci(precios.get(), 0);
    Parametros(cci, c.n, c.m, c.factor, -100.0);
    EXPECT_EQ(cci.GetOffset(), c.n + c.m - 1);
    cci.Calcular(cci.GetOffset(), 79, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(cci), Referencia(orv::prueba::Campos(barras), c.n, c.m, c.factor)));
    EXPECT_EQ(cci.GetDatos(40, 0, 1).d, -100.0);
  }
}

// One bad period rejects the whole call: the valid other period, the factor 0.5 and the band 7
// must not get through either.
TEST(COscCCI, RefusedParametersChangeNothing) {
  for (auto [n, m] : {std::pair{0, 10}, {10, 0}, {-3, 5}, {5, -1}}) {
    COscCCI cci;
    Parametros(cci, n, m, 0.5, 7.0);
    EXPECT_EQ(cci.GetPeriodo(), 10);
    EXPECT_EQ(cci.GetPeriodoSuma(), 10);
    EXPECT_DOUBLE_EQ(cci.GetFactor(), 0.015);
    EXPECT_EQ(cci.GetBanda(), 0.0);
    EXPECT_EQ(cci.GetOffset(), 19);
  }
}

TEST(COscCCI, AGapHasNoValueWhileItIsInTheWindows) {
  auto barras = orv::prueba::SerieDePrueba(40, 3);
  // Taken before the gap is written, so the reference comes from the intact series.
  const auto campos = orv::prueba::Campos(barras);
  barras[15].Cierre = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscCCI cci(precios.get(), 0);
  Parametros(cci, 4, 3, 0.015, 0.0);
  cci.Calcular(6, 39, YRB_MODO_NORMAL);
  const auto real = Linea(cci);
  // From bar 22 on the results must match the intact series again, so nothing of the gap may
  // linger in a sum carried from bar to bar.
  const auto esperado = Referencia(campos, 4, 3, 0.015);
  // TP(15) reaches the averages of bars 15..18, AD(19) through TP n bars back, and the sums of AD
  // over 3 bars up to bar 21.
  for (int b = 6; b < 40; ++b) {
    if (b >= 15 && b <= 21)
      EXPECT_EQ(real[b], M) << b;
    else
      EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
  }
}

TEST(Contrato, CCI) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 108;
  caso.nLineas = 2;
  // Only the first period is zero; the other values are the defaults checked above.
  caso.periodoCero = {st_variable(0), st_variable(10), st_variable(0.015), st_variable(0.0)};
  caso.bandas = {{1, 0.0}};
  orv::prueba::VerificarContrato(caso);
  caso.parametros = {st_variable(5), st_variable(3), st_variable(0.015), st_variable(100.0)};
  caso.bandas = {{1, 100.0}};
  orv::prueba::VerificarContrato(caso);
}
