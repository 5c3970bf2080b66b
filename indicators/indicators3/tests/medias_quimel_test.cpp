// The branded averages: each rule by hand on four bars with period 2, the seed, the first = -1
// call, parameter guards and the shared protocol table.
#include "indicators3/oscml.h"
#include "indicators3/registro.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CFuenteMemoria> Barras(const std::vector<std::array<double, 3>>& hlc) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20000103;
  for (const auto& x : hlc) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Maximo = x[0];
    b.Minimo = x[1];
    b.Cierre = x[2];
    b.Apertura = x[2];
    f->Anadir(b);
  }
  return f;
}

template <class T>
std::vector<double> Calculada(CFuenteMemoria* f, int n) {
  T obj(f, 0);
  st_variable p[2] = {st_variable(n), st_variable(0)};
  obj.ModificarParametros(p);
  obj.Calcular(obj.GetOffset(), f->GetTotalDatos(0) - 1, YRB_MODO_NORMAL);
  std::vector<double> v;
  for (int b = 0; b < f->GetTotalDatos(0); ++b) v.push_back(obj.GetDatos(b, 0, 0).d);
  return v;
}

}  // namespace

TEST(Quimel, ML1HoldsOnEqualMidpointsAndMovesWhenThePreviousMidpointCrosses) {
  // Seed at bar 1: mean of the closes 9 and 11. Bar 2 has the midpoint of bar 1: it holds.
  // Bar 3: previous close 10 <= M 10.5 and previous midpoint 11 > M: it moves to (10 + 10.5) / 2.
  auto f = Barras({{10, 8, 9}, {12, 10, 11}, {12, 10, 10}, {11, 10, 10.5}});
  const auto v = Calculada<COscML1>(f.get(), 2);
  EXPECT_TRUE(EsSinValor(v[0]));
  EXPECT_DOUBLE_EQ(v[1], 10.0);
  EXPECT_DOUBLE_EQ(v[2], 10.0);
  EXPECT_DOUBLE_EQ(v[3], 10.25);
}

TEST(Quimel, ML2TieTakesTheFirstBranchAndThenPullsWithTheCloseChange) {
  // Seed 10. Bar 2: M 10 equals the previous average and the previous midpoint: rises by
  // R = |12 - 8| / 2. Bar 3: M 12 <= 12, above the previous midpoint 10: (12 + 12 - |12 - 10|) / 2.
  auto f = Barras({{10, 8, 9}, {11, 9, 11}, {12, 8, 10}, {13, 11, 12}});
  const auto v = Calculada<COscML2>(f.get(), 2);
  EXPECT_DOUBLE_EQ(v[1], 10.0);
  EXPECT_DOUBLE_EQ(v[2], 12.0);
  EXPECT_DOUBLE_EQ(v[3], 11.0);
}

TEST(Quimel, ML3PairsThisHighWithThePreviousLow) {
  // Bar 2: X = (12 + 9) / 2 above M 10: (10 + 10 + |10 - 11|) / 2. Bar 3: X = (13 + 8) / 2 below
  // M 12: 10.5 - |13 - 11| / 2.
  auto f = Barras({{10, 8, 9}, {11, 9, 11}, {12, 8, 10}, {13, 11, 12}});
  const auto v = Calculada<COscML3>(f.get(), 2);
  EXPECT_DOUBLE_EQ(v[2], 10.5);
  EXPECT_DOUBLE_EQ(v[3], 9.5);
}

TEST(Quimel, SeedIsTheMeanOfTheSeedField) {
  auto f = Barras({{10, 8, 9}, {12, 10, 11}, {12, 10, 10}});
  COscML2 ml(f.get(), 0);
  st_variable p[2] = {st_variable(2), st_variable(CAMPO_MAXIMO)};
  ml.ModificarParametros(p);
  ml.Calcular(1, 2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(ml.GetDatos(1, 0, 0).d, 11.0);
}

TEST(Quimel, FirstMinusOneOnlyResetsAndPeriodZeroChangesNothing) {
  auto f = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(30));
  COscML1 ml(f.get(), 0);
  ml.Calcular(-1, 29, YRB_MODO_NORMAL);
  EXPECT_EQ(ml.GetTotalDatos(0), 30);
  for (int b = 0; b < 30; ++b) EXPECT_TRUE(EsSinValor(ml.GetDatos(b, 0, 0).d));
  st_variable p[2] = {st_variable(0), st_variable(2)};
  ml.ModificarParametros(p);
  EXPECT_EQ(ml.GetPeriodo(), 10);
  EXPECT_EQ(ml.GetCampo(), 0);
  EXPECT_EQ(ml.GetOffset(), 9);
}

TEST(Contrato, MediasQuimel) {
  orv::RegistrarClases_indicators3();
  for (long tipo : {COscML1::TIPO, COscML2::TIPO, COscML3::TIPO}) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = tipo;
    caso.periodoCero = {st_variable(0), st_variable(1)};
    orv::prueba::VerificarContrato(caso);
  }
}
