// The parabolic stop-and-reverse and its oscillator: hand-computed stops (pivot, acceleration,
// cap, reversal), state carried per bar across calls, and the oscillator's divisions.
#include "indicators2/oscsar.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

struct tagHLC {
  double h, l, c;
};

std::vector<tagBARRA> Barras(const std::vector<tagHLC>& v) {
  std::vector<tagBARRA> out;
  long fecha = 20200102;
  for (const tagHLC& x : v) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = x.c;
    b.Maximo = x.h;
    b.Minimo = x.l;
    b.Cierre = x.c;
    b.Volumen = 1000.0;
    out.push_back(b);
  }
  return out;
}

std::vector<double> Linea(CFuenteDatos& o, int nLinea = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, nLinea).d);
  return v;
}

void Parametros(CFuenteDatos& o, std::vector<st_variable> v) { o.ModificarParametros(v.data()); }

// A rise with a pivot at bar 3, then a reversal at bar 6 and a falling trend.
const std::vector<tagHLC> kGiro = {{10, 8, 9},  {11, 9, 10},  {12, 10, 11}, {13, 11, 12}, {14, 12, 13},
                                   {15, 13, 14}, {14, 8, 11}, {12, 7, 9.5}, {11, 6, 8.5}};

}  // namespace

TEST(COscSAR, PivotAccelerationAndReversal) {
  auto precios = orv::prueba::FuenteDe(Barras(kGiro));
  COscSAR sar(precios.get(), 0);
  EXPECT_EQ(sar.GetOffset(), 1);
  int dir = -1;
  long pivote = -1;
  ASSERT_EQ(sar.BuscarPivote(1, 8, &dir, &pivote), 1);  // searched from bar 3
  EXPECT_EQ(dir, 1);
  EXPECT_EQ(pivote, 3);
  EXPECT_EQ(sar.BuscarPivote(1, 5, &dir, &pivote), 0);  // 3 < 5 - 2 fails: nothing

  sar.Calcular(1, 8, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(sar);
  ASSERT_EQ(v.size(), 9u);
  EXPECT_EQ(v[0], M);
  EXPECT_EQ(v[2], M);
  EXPECT_EQ(v[3], 8.0);  // the lowest low of bars 0..3
  const double s4 = 8.0 + (13.0 - 8.0) * 0.02;
  EXPECT_DOUBLE_EQ(v[4], s4);
  const double s5 = s4 + (14.0 - s4) * 0.04;
  EXPECT_DOUBLE_EQ(v[5], s5);
  EXPECT_EQ(v[6], 15.0);  // the low 8 falls below the stop: the old extreme point
  EXPECT_EQ(v[7], 15.0);  // 14.86 is clamped up to the higher of the two previous highs
  EXPECT_DOUBLE_EQ(v[8], 15.0 + (7.0 - 15.0) * 0.04);
  EXPECT_EQ(sar.GetDireccion(), 0);
  EXPECT_EQ(sar.GetUltimaReversion(), 6);
}

TEST(COscSAR, AccelerationGrowsToTheCapAndTheStopStaysBelowTheLows) {
  std::vector<tagHLC> subida;
  for (int i = 0; i < 30; ++i) subida.push_back({10.0 + i, 8.0 + i, 9.0 + i});
  auto precios = orv::prueba::FuenteDe(Barras(subida));
  COscSAR sar(precios.get(), 0);
  sar.Calcular(1, 14, YRB_MODO_NORMAL);  // pivot 3, new highs at bars 4..14: 11 increments
  EXPECT_EQ(sar.GetAF(), 0.2);
  EXPECT_EQ(sar.GetEP(), 24.0);
  sar.Calcular(1, 29, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(sar);
  for (int b = 4; b < 30; ++b) EXPECT_LE(v[b], std::min(subida[b - 1].l, subida[b - 2].l)) << b;

  // Parameters of exactly 0 are refused whole.
  Parametros(sar, {st_variable(0.0), st_variable(0.3)});
  EXPECT_EQ(sar.GetPaso(), 0.02);
  EXPECT_EQ(sar.GetMaximo(), 0.2);
  Parametros(sar, {st_variable(0.03), st_variable(0.3)});
  EXPECT_EQ(sar.GetPaso(), 0.03);
  EXPECT_EQ(sar.GetMaximo(), 0.3);
}

TEST(COscSAR, NoPivotWritesNothing) {
  auto precios = orv::prueba::FuenteDe(Barras({{10, 8, 9}, {10, 8, 9}, {10, 8, 9}, {10, 8, 9}, {10, 8, 9}, {10, 8, 9}}));
  COscSAR sar(precios.get(), 0);
  sar.Calcular(1, 5, YRB_MODO_NORMAL);
  EXPECT_EQ(sar.GetPivote(), -1);
  for (double x : Linea(sar)) EXPECT_EQ(x, M);
  sar.Calcular(5, 5, YRB_MODO_NORMAL);  // no pivot stored: nothing either
  for (double x : Linea(sar)) EXPECT_EQ(x, M);
}

// A reversal on the forming bar does not stick once the bar is rewritten without it, and a full
// calculation after new parameters runs past the previous pass's reversals.
TEST(COscSAR, FormingBarAndNewParametersGiveFullRunValues) {
  std::vector<tagHLC> subida;
  for (int i = 0; i < 9; ++i) subida.push_back({10.0 + i, 8.0 + i, 9.0 + i});
  const auto final = Barras(subida);
  auto vivo = orv::prueba::FuenteDe(std::vector<tagBARRA>(final.begin(), final.end() - 1));
  COscSAR sar(vivo.get(), 0);
  sar.Calcular(1, 7, YRB_MODO_NORMAL);
  tagBARRA caida = final.back();
  caida.Minimo = 5.0;  // below the stop: a reversal at the old extreme point
  vivo->Anadir(caida);
  for (int i = 0; i < 3; ++i) {
    sar.Calcular(8, 8, YRB_MODO_NORMAL);
    EXPECT_EQ(sar.GetDatos(8, 0, 0).d, 17.0);
    EXPECT_EQ(sar.GetDireccion(), 0);
  }
  vivo->SetBarra(8, final.back());
  sar.Calcular(8, 8, YRB_MODO_NORMAL);
  EXPECT_EQ(sar.GetDireccion(), 1);
  auto todo9 = orv::prueba::FuenteDe(final);
  COscSAR entero(todo9.get(), 0);
  entero.Calcular(1, 8, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(sar)}, {Linea(entero)}));

  const auto barras = Barras(kGiro);
  auto todo = orv::prueba::FuenteDe(barras);
  COscSAR a(todo.get(), 0), b(todo.get(), 0);
  a.Calcular(1, 8, YRB_MODO_NORMAL);
  Parametros(a, {st_variable(0.05), st_variable(0.5)});
  a.Calcular(1, 8, YRB_MODO_NORMAL);
  Parametros(b, {st_variable(0.05), st_variable(0.5)});
  b.Calcular(1, 8, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(a)}, {Linea(b)}));
  EXPECT_NE(a.GetDatos(7, 0, 0).d, M);
}

TEST(COscOPA, DistanceToTheStopInPerCent) {
  auto precios = orv::prueba::FuenteDe(Barras(kGiro));
  COscOPA opa(precios.get(), 0);
  EXPECT_EQ(opa.GetOffset(), 1);  // from its stop
  opa.Calcular(-1, -2, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(opa);
  ASSERT_EQ(v.size(), 9u);
  const double s4 = 8.1, s5 = s4 + (14.0 - s4) * 0.04;
  const double du5 = 15.0 - s5;
  EXPECT_EQ(v[2], M);
  EXPECT_DOUBLE_EQ(v[3], 4.0 * 100.0 / 5.0);             // rising, DU = 13 - 8
  EXPECT_NEAR(v[4], (13.0 - s4) * 100.0 / (14.0 - s4), 1e-12);
  EXPECT_NEAR(v[5], (14.0 - s5) * 100.0 / du5, 1e-12);
  EXPECT_NEAR(v[6], 4.0 * 100.0 / du5, 1e-12);            // stop 15 then 15: rising, DU kept
  EXPECT_DOUBLE_EQ(v[7], 5.5 * 100.0 / 8.0);             // falling, DD = |7 - 15|
  EXPECT_EQ(v[8], M);                                    // the last bar
  for (double x : Linea(opa, 1)) EXPECT_EQ(x, 0.0);

  Parametros(opa, {st_variable(0.0), st_variable(0.2), st_variable(1), st_variable(5.0)});
  EXPECT_EQ(opa.GetCampo(), 0);  // refused whole
  Parametros(opa, {st_variable(0.02), st_variable(0.2), st_variable(1), st_variable(5.0)});
  EXPECT_EQ(opa.GetCampo(), 1);
  EXPECT_EQ(opa.GetNivel(), 5.0);
  opa.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(opa.GetDatos(0, 0, 1).d, 5.0);
  EXPECT_DOUBLE_EQ(opa.GetDatos(3, 0, 0).d, 5.0 * 100.0 / 5.0);  // the high is 5 above the stop
}

// A rising bar whose high touches its stop before any larger distance gives DU = 0: the marker,
// not an infinity; the extremes start again on a full calculation.
TEST(COscOPA, ZeroDivisorAndExtremesResetOnFullRuns) {
  const double s4 = 20.0 + (15.0 - 20.0) * 0.02;
  auto precios = orv::prueba::FuenteDe(
      Barras({{20, 18, 19}, {19, 17, 18}, {18, 16, 17}, {17, 15, 16}, {s4, s4, s4}, {16, 14, 15}, {15, 13, 14}}));
  COscOPA opa(precios.get(), 0);
  opa.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(opa.GetDatos(3, 0, 0).d, 4.0 * 100.0 / 5.0);  // falling, DD = |15 - 20|
  EXPECT_EQ(opa.GetDatos(4, 0, 0).d, M);
  EXPECT_NEAR(opa.GetDatos(5, 0, 0).d, (s4 - 15.0) * 100.0 / (s4 - 16.0), 1e-12);
  const auto primera = Linea(opa);
  opa.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(opa)}, {primera}));
}

TEST(Contrato, Parabolic) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = COscSAR::TIPO;
  caso.nLineas = 1;
  caso.periodoCero = {st_variable(0.0), st_variable(0.3)};
  orv::prueba::VerificarContrato(caso);
}

TEST(Contrato, OPA) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = COscOPA::TIPO;
  caso.nLineas = 2;
  caso.bRangoAbierto = true;
  caso.periodoCero = {st_variable(0.0), st_variable(0.2), st_variable(0), st_variable(0.0)};
  caso.parametros = {st_variable(0.02), st_variable(0.2), st_variable(0), st_variable(1.5)};
  caso.bandas = {{1, 1.5}};
  orv::prueba::VerificarContrato(caso);
}
