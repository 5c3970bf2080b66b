// The annualised volatility: the factor of each compression, returns of prices that are not
// positive, the symbol copy, and the protocol (made with a symbol record, so checked here rather
// than by the shared table).
#include "indicators3/oscvap.h"
#include "indicators3/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// The record is zeroed first, so the fields other than the code have a known content.
tagSIMBOLO Simbolo() {
  tagSIMBOLO s;
  std::memset(&s, 0, sizeof s);
  std::strcpy(s.Codigo, "TEF");
  return s;
}

// The population deviation of ln(c[i] / c[i - 1]) for i in desde..hasta.
double DesviacionRendimientos(const std::vector<tagBARRA>& b, int desde, int hasta) {
  // The return of bar i needs the close of bar i - 1, so desde must be at least 1, and the closes
  // must be positive for the logarithm.
  std::vector<double> r;
  for (int i = desde; i <= hasta; ++i) r.push_back(std::log(b[i].Cierre / b[i - 1].Cierre));
  double m = 0;
  for (double x : r) m += x;
  m /= r.size();
  double s = 0;
  for (double x : r) s += (x - m) * (x - m);
  return std::sqrt(s / r.size());
}

}  // namespace

// The volatility is the deviation of n returns times a factor that depends on the compression. In
// minutes it also changes with the period: 2 for period 10 and 4 for period 3. Ticks take the
// factor and the code of days.
TEST(COscVAP, FactorByCompression) {
  const auto barras = orv::prueba::SerieDePrueba(40, 14);
  struct Caso {
    TIPO_COMPRESION tipo;
    int n;
    double veces;  // factor x 100
    int codigo;
  } casos[] = {
      {COMPRESION_DIAS, 10, 1597, COscVAP::CODIGO_DIAS},     {COMPRESION_SEMANAS, 10, 714, COscVAP::CODIGO_SEMANAS},
      {COMPRESION_MESES, 10, 340, COscVAP::CODIGO_MESES},    {COMPRESION_MINUTOS, 10, 200, COscVAP::CODIGO_MINUTOS},
      {COMPRESION_MINUTOS, 3, 400, COscVAP::CODIGO_MINUTOS}, {COMPRESION_TICKS, 10, 1597, COscVAP::CODIGO_DIAS},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.veces);
    auto precios = orv::prueba::FuenteDe(barras);
    // Set before the calculation, whose resulting code is checked after Calcular.
    precios->SetTipoCompresion(c.tipo);
    COscVAP vap(Simbolo(), precios.get(), 0);
    EXPECT_STREQ(vap.GetSimboloCopia().Codigo, "TEF");
    st_variable v[2] = {st_variable(c.n), st_variable(0)};
    vap.ModificarParametros(v);
    // The first valid bar is n and not n - 1, because n returns take n + 1 prices.
    EXPECT_EQ(vap.GetOffset(), c.n);
    vap.Calcular(c.n, 39, YRB_MODO_NORMAL);
    EXPECT_EQ(vap.GetCodigoCompresion(), c.codigo);
    EXPECT_EQ(vap.GetDatos(c.n - 1, 0, 0).d, YRB_SIN_VALOR);
    // At b = n the window is returns 1 to n, which reads the closes from bar 0.
    for (int b = c.n; b < 40; ++b)
      EXPECT_NEAR(vap.GetDatos(b, 0, 0).d, c.veces * DesviacionRendimientos(barras, b - c.n + 1, b), 1e-9) << b;
  }
}

// The zero close at bar 20 spoils two returns: its own, the logarithm of 0, and that of bar 21,
// which divides by it. With the default period 10 the window of bar b is returns b - 9 to b, so
// return 21 leaves it at bar 31.
TEST(COscVAP, PricesThatAreNotPositiveGiveNoReturn) {
  auto barras = orv::prueba::SerieDePrueba(40, 15);
  barras[20].Cierre = 0.0;
  auto precios = orv::prueba::FuenteDe(barras);
  COscVAP vap(Simbolo(), precios.get(), 0);
  vap.Calcular(10, 39, YRB_MODO_NORMAL);
  for (int b = 10; b < 40; ++b) {
    const double v = vap.GetDatos(b, 0, 0).d;
    EXPECT_FALSE(std::isnan(v) || std::isinf(v)) << b;
    EXPECT_EQ(EsSinValor(v), b >= 20 && b <= 30) << b;  // the windows that hold return 20 or 21
  }
}

TEST(COscVAP, RegisteredWithTheSymbolAndContinuesLikeAFullRun) {
  orv::RegistrarClases_indicators3();
  const auto barras = orv::prueba::SerieDePrueba(60, 16);
  auto precios = orv::prueba::FuenteDe(barras);
  const tagSIMBOLO s = Simbolo();
  tagCREAR_CALCULO args;
  args.pFuente = precios.get();
  // Without the symbol record the factory returns null instead of an object.
  EXPECT_EQ(CrearCalculo(13, args), nullptr);  // no symbol record
  args.pSimbolo = &s;
  // Two objects on the same source: one is calculated in a single run, the other in two parts. Bar
  // 31 needs returns from before the cut, so equal lines show that the second part still reaches
  // them.
  std::unique_ptr<CFuenteDatos> entero(CrearCalculo(13, args)), partes(CrearCalculo(13, args));
  ASSERT_TRUE(entero && partes);
  EXPECT_EQ(entero->GetNombreFuente(), "AnnVolatility");
  EXPECT_EQ(entero->GetTipoFuente(), 13);
  entero->Calcular(10, 59, YRB_MODO_NORMAL);
  partes->Calcular(10, 30, YRB_MODO_NORMAL);
  partes->Calcular(31, 59, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*partes, 1), orv::prueba::Lineas(*entero, 1)));
  // Empty, first == count, and period 0.
  CFuenteMemoria vacia;
  COscVAP o(s, &vacia, 0);
  o.Calcular(0, 10, YRB_MODO_NORMAL);
  EXPECT_EQ(o.GetTotalDatos(0), 0);
  // The first bar equals the number of bars, so there is nothing to calculate, and the 60 bars
  // held from the earlier run are dropped.
  entero->Calcular(60, 60, YRB_MODO_NORMAL);
  EXPECT_EQ(entero->GetTotalDatos(0), 0);
  // The period 0 makes the whole list refused, so field 1 is not taken either.
  st_variable cero[2] = {st_variable(0), st_variable(1)};
  COscVAP p(s, precios.get(), 0);
  p.ModificarParametros(cero);
  EXPECT_EQ(p.GetPeriodo(), 10);
  EXPECT_EQ(p.GetCampo(), 0);
}
