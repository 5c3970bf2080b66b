// The zig-zag oscillator: hand values, parameters, per-object state and the shared protocol.
#include "indicators2/registro.h"
#include "indicators2/osczgo.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

std::vector<double> Linea(CFuenteDatos& o) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, 0).d);
  return v;
}

}  // namespace

TEST(COscZGO, PlaceWithinTheLeg) {
  // Zig-zag: 100, 100, 106, 106, 99, 99.
  auto precios = Cierres({100, 104, 106, 100, 99, 105});
  COscZGO zgo(precios.get(), 0);
  EXPECT_EQ(zgo.GetNombreFuente(), "ZGO");
  EXPECT_EQ(zgo.GetTipoFuente(), 79);
  zgo.Calcular(-1, -2, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(zgo);
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0], 0.0);    // before the second pivot: no earlier value
  EXPECT_EQ(v[1], 0.0);
  EXPECT_EQ(v[2], 100.0);  // at the last pivot's price
  EXPECT_EQ(v[3], 0.0);    // at the previous pivot's price
  EXPECT_EQ(v[4], 100.0);
  EXPECT_DOUBLE_EQ(v[5], (105.0 - 106.0) * 100.0 / (99.0 - 106.0));
}

TEST(COscZGO, ParametersReachTheZigZagTyped) {
  auto precios = Cierres({100, 103, 100});
  COscZGO zgo(precios.get(), 0);
  st_variable v[] = {st_variable(2.5), st_variable(CAMPO_MAXIMO)};
  zgo.ModificarParametros(v);
  EXPECT_EQ(zgo.GetReversion(), 2.5);
  EXPECT_EQ(zgo.GetZigZag()->GetReversion(), 2.5);  // not the int view of 2.5
  EXPECT_EQ(zgo.GetZigZag()->GetCampo(), CAMPO_MAXIMO);
  st_variable cero[] = {st_variable(0.0), st_variable(CAMPO_CIERRE)};
  zgo.ModificarParametros(cero);
  EXPECT_EQ(zgo.GetReversion(), 2.5);  // the reversal stays, the field changes
  EXPECT_EQ(zgo.GetCampo(), CAMPO_CIERRE);
  zgo.Calcular(-1, -2, YRB_MODO_NORMAL);  // 3 % > 2.5 %: the zig-zag turns at 103
  EXPECT_EQ(Linea(zgo), (std::vector<double>{0.0, 100.0, 0.0}));
}

TEST(COscZGO, GapsAndPricesOfZero) {
  auto precios = Cierres({100, M, 0, 106, 100, 105});
  COscZGO zgo(precios.get(), 0);
  zgo.Calcular(-1, -2, YRB_MODO_NORMAL);
  const std::vector<double> v = Linea(zgo);
  EXPECT_EQ(v[1], M);
  EXPECT_EQ(v[3], 100.0);
}

// Two oscillators keep their own series: an update of one after the other calculated gives the
// values of a full run.
TEST(COscZGO, ObjectsKeepTheirOwnSeries) {
  auto barras = orv::prueba::SerieDePrueba(300, 3);
  auto a = orv::prueba::FuenteDe(std::vector<tagBARRA>(barras.begin(), barras.end() - 1));
  auto b = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(300, 99));
  COscZGO zgoA(a.get(), 0), zgoB(b.get(), 0);
  st_variable v[] = {st_variable(2.0), st_variable(0)};
  zgoA.ModificarParametros(v);
  zgoB.ModificarParametros(v);
  zgoA.Calcular(-1, -2, YRB_MODO_NORMAL);
  zgoB.Calcular(-1, -2, YRB_MODO_NORMAL);
  for (int tick = 0; tick < 4; ++tick) {
    tagBARRA x = barras.back();
    x.Cierre *= 1.0 + 0.03 * (tick - 1.5);
    if (tick == 0) a->Anadir(x); else a->SetBarra(299, x);
    zgoA.Calcular(299, 299, YRB_MODO_NORMAL);
    zgoB.Calcular(-1, -2, YRB_MODO_NORMAL);
    COscZGO entero(a.get(), 0);
    entero.ModificarParametros(v);
    entero.Calcular(-1, -2, YRB_MODO_NORMAL);
    ASSERT_TRUE(orv::prueba::MismasLineas({Linea(zgoA)}, {Linea(entero)})) << "tick " << tick;
  }
}

TEST(Contrato, ZGO) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 79;
  caso.nLineas = 1;
  caso.bRangoAbierto = true;
  caso.periodoCero = {st_variable(0.0), st_variable(0)};
  caso.parametros = {st_variable(1.5), st_variable(0)};  // turns enough in 60 bars
  orv::prueba::VerificarContrato(caso);
}
