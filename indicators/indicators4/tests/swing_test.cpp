// The swing index and its running sum: hand-computed bars, the zero-range repeat, the marker at
// bar 1 kept out of the sum, parameters and the shared protocol.
#include "indicators4/oscidf.h"
#include "indicators4/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

struct tagOHLC {
  double o, h, l, c;
};

std::unique_ptr<CFuenteMemoria> Fuente(const std::vector<tagOHLC>& v) {
  std::vector<tagBARRA> barras;
  long fecha = 20200102;
  for (const tagOHLC& x : v) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = x.o;
    b.Maximo = x.h;
    b.Minimo = x.l;
    b.Cierre = x.c;
    b.Volumen = 1000.0;
    barras.push_back(b);
  }
  return orv::prueba::FuenteDe(barras);
}

std::vector<double> Linea(CFuenteDatos& o, int nLinea = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, nLinea).d);
  return v;
}

// Bar 1: N 3, R 6 (the range is the largest distance), K 5, close 100: 50 x 0.5 x 5 / 15.
// Bar 2: N 0.5, R 2.5, K 1: 50 x 0.2 x 1 / 15. Bar 3: a flat bar at the previous close after a
// bar that opened at its close: R = 0, bar 2 repeated. Bar 4: N 4.5, R 4, K 4, close 103.
const std::vector<tagOHLC> kBarras = {
    {98, 99, 97, 98}, {98, 103, 97, 100}, {100, 101, 99, 100}, {100, 100, 100, 100}, {100, 104, 100, 103}};
const double kSI1 = 50.0 * 3.0 / 6.0 * 5.0 / (100.0 * 0.15);
const double kSI2 = 50.0 * 0.5 / 2.5 * 1.0 / (100.0 * 0.15);
const double kSI4 = 50.0 * 4.5 / 4.0 * 4.0 / (103.0 * 0.15);

}  // namespace

TEST(COscIDF, HandComputedBars) {
  auto precios = Fuente(kBarras);
  COscIDF idf(precios.get(), 0);
  idf.Calcular(0, 4, YRB_MODO_NORMAL);  // first 0 is moved to 1
  const std::vector<double> v = Linea(idf);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[0], M);
  EXPECT_NEAR(v[1], 25.0 / 3.0, 1e-12);
  EXPECT_DOUBLE_EQ(v[1], kSI1);
  EXPECT_DOUBLE_EQ(v[2], kSI2);
  EXPECT_DOUBLE_EQ(v[3], kSI2);  // R = 0
  EXPECT_DOUBLE_EQ(v[4], kSI4);
  for (double x : Linea(idf, 1)) EXPECT_EQ(x, 0.0);
}

TEST(COscIDF, LimitAndBandParameters) {
  auto precios = Fuente(kBarras);
  COscIDF idf(precios.get(), 0);
  st_variable rechazo[] = {st_variable(0.0), st_variable(7.0)};
  idf.ModificarParametros(rechazo);
  EXPECT_EQ(idf.GetLimite(), 0.15);
  EXPECT_EQ(idf.GetNivel(), 0.0);  // the band is not taken either
  st_variable v[] = {st_variable(0.3), st_variable(7.0)};
  idf.ModificarParametros(v);
  idf.Calcular(1, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(idf.GetDatos(1, 0, 0).d, kSI1 / 2.0);
  EXPECT_EQ(idf.GetDatos(1, 0, 1).d, 7.0);
  EXPECT_EQ(idf.GetDatos(4, 0, 1).d, 7.0);
}

TEST(COscIDF, ZeroRangeAtBarOneIsTheMarker) {
  // Bar 1 flat at the previous close, bar 0 opened at its close: R = 0 at bar 1.
  auto precios = Fuente({{100, 101, 99, 100}, {100, 100, 100, 100}, {100, 101, 99, 100}, {0, 0, 0, 0}});
  COscIDF idf(precios.get(), 0);
  idf.Calcular(1, 3, YRB_MODO_NORMAL);
  EXPECT_EQ(idf.GetDatos(1, 0, 0).d, M);
  const double si2 = idf.GetDatos(2, 0, 0).d;
  EXPECT_FALSE(EsSinValor(si2));
  EXPECT_EQ(idf.GetDatos(3, 0, 0).d, si2);  // a close of 0 repeats the previous value

  // The running sum does not add the marker: it starts from 0.
  COscASI asi(precios.get(), 0);
  asi.Calcular(1, 3, YRB_MODO_NORMAL);
  EXPECT_EQ(asi.GetDatos(1, 0, 0).d, 0.0);
  EXPECT_DOUBLE_EQ(asi.GetDatos(2, 0, 0).d, si2);
  EXPECT_DOUBLE_EQ(asi.GetDatos(3, 0, 0).d, 2.0 * si2);
}

TEST(COscASI, AccumulatesAndContinues) {
  auto precios = Fuente(kBarras);
  COscASI asi(precios.get(), 0);
  EXPECT_EQ(asi.GetOffset(), 1);
  asi.Calcular(1, 4, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(asi);
  EXPECT_EQ(v[0], M);
  EXPECT_DOUBLE_EQ(v[1], kSI1);
  EXPECT_DOUBLE_EQ(v[2], kSI1 + kSI2);
  EXPECT_DOUBLE_EQ(v[3], kSI1 + 2.0 * kSI2);
  EXPECT_DOUBLE_EQ(v[4], kSI1 + 2.0 * kSI2 + kSI4);

  // A limit of 0 is refused; 0.3 halves every swing index, in step with the embedded one.
  st_variable cero[] = {st_variable(0.0)};
  asi.ModificarParametros(cero);
  EXPECT_EQ(asi.GetLimite(), 0.15);
  st_variable doble[] = {st_variable(0.3)};
  asi.ModificarParametros(doble);
  EXPECT_EQ(asi.GetIDF()->GetLimite(), 0.3);
  asi.Calcular(1, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(asi.GetDatos(4, 0, 0).d, v[4] / 2.0);

  // A first call that is not a full one starts the sum where it can.
  COscASI tarde(precios.get(), 0);
  tarde.Calcular(3, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(tarde.GetDatos(4, 0, 0).d, v[4]);
}

TEST(Contrato, SwingIndex) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = COscIDF::TIPO;
  caso.nLineas = 2;
  caso.periodoCero = {st_variable(0.0), st_variable(3.0)};
  caso.parametros = {st_variable(0.15), st_variable(2.5)};
  caso.bandas = {{1, 2.5}};
  orv::prueba::VerificarContrato(caso);
}

TEST(Contrato, SwingIndexAcum) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = COscASI::TIPO;
  caso.nLineas = 1;
  caso.periodoCero = {st_variable(0.0)};
  orv::prueba::VerificarContrato(caso);
}
