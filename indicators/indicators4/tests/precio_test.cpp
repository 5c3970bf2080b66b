// The price oscillators PriceOsc and DPO: hand values, the specified forms (the difference divided
// by the fast average; the average taken n/2 + 1 bars back), guards, and the shared protocol.
#include "indicators4/oscdpo.h"
#include "indicators4/oscpri.h"
#include "indicators4/registro.h"
#include "yrbcore/tests/contrato_calculo.h"
#include "yrbcore/tests/referencias.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

using orv::prueba::Cierres;
using orv::prueba::EmaReferencia;

}  // namespace

TEST(Contrato, OsciladoresPrecio) {
  orv::RegistrarClases_indicators4();
  struct Caso {
    long tipo;
    std::vector<st_variable> cero, p;
    double banda;
  } casos[] = {
      {53, {st_variable(0), st_variable(5), st_variable(1), st_variable(2.0)}, {}, 0.0},
      {53, {st_variable(3), st_variable(0), st_variable(1), st_variable(2.0)},
       {st_variable(26), st_variable(12), st_variable(CAMPO_MAXIMO), st_variable(1.5)}, 1.5},
      {53, {}, {st_variable(5), st_variable(5), st_variable(0), st_variable(0.0)}, 0.0},
      {7, {st_variable(0), st_variable(0.0)}, {}, 0.0},
      {7, {}, {st_variable(7), st_variable(-1.0)}, -1.0},
  };
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = 2;
    caso.periodoCero = c.cero;
    caso.parametros = c.p;
    caso.bandas = {{1, c.banda}};
    orv::prueba::VerificarContrato(caso);
  }
}

// Defaults: (A - B) / A x 100 with A the 12-bar and B the 26-bar average, both seeded with simple
// means; the textbook form would divide by B.
TEST(COscPRI, DividesByTheFastAverage) {
  const auto barras = orv::prueba::SerieDePrueba(90, 3);
  auto f = orv::prueba::FuenteDe(barras);
  COscPRI pri(f.get(), 0);
  EXPECT_EQ(pri.GetNombreFuente(), "PriceOsc");
  EXPECT_EQ(pri.GetTipoFuente(), 53);
  EXPECT_EQ(pri.GetOffset(), 25);
  orv::prueba::CalcularTodo(pri);
  const auto c = Cierres(barras);
  const auto a = EmaReferencia(c, 12, 11), b = EmaReferencia(c, 26, 25);
  EXPECT_TRUE(EsSinValor(pri.GetDatos(24, 0, 0).d));
  for (int i = 25; i < 90; ++i) EXPECT_NEAR(pri.GetDatos(i, 0, 0).d, (a[i] - b[i]) / a[i] * 100.0, 1e-9) << i;
}

// (26, 12): A is the 26-bar average, B the 12-bar one starting 14 bars before first.
TEST(COscPRI, SwappedPeriods) {
  const auto barras = orv::prueba::SerieDePrueba(70, 4);
  auto f = orv::prueba::FuenteDe(barras);
  COscPRI pri(f.get(), 0);
  st_variable p[] = {st_variable(26), st_variable(12), st_variable(0), st_variable(0.0)};
  pri.ModificarParametros(p);
  EXPECT_EQ(pri.GetOffset(), 25);
  orv::prueba::CalcularTodo(pri);
  const auto c = Cierres(barras);
  const auto a = EmaReferencia(c, 26, 25), b = EmaReferencia(c, 12, 11);
  for (int i = 25; i < 70; ++i) EXPECT_NEAR(pri.GetDatos(i, 0, 0).d, (a[i] - b[i]) / a[i] * 100.0, 1e-9) << i;
}

TEST(COscPRI, GuardsAndZeroAverage) {
  auto f = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(40, 4));
  COscPRI pri(f.get(), 0);
  pri.Calcular(0, 10, YRB_MODO_NORMAL);  // first < 1 and last < 26: only the reset and the band
  for (int i = 0; i < 40; ++i) EXPECT_EQ(pri.GetDatos(i, 0, 0).d, M);
  EXPECT_EQ(pri.GetDatos(10, 0, 1).d, 0.0);
  st_variable malos[] = {st_variable(5), st_variable(0), st_variable(3), st_variable(9.0)};
  pri.ModificarParametros(malos);  // the whole call ignored
  EXPECT_EQ(pri.GetRapida(), 12);
  EXPECT_EQ(pri.GetLenta(), 26);
  // Prices that average to 0: no value instead of a division by zero.
  CFuenteMemoria ceros;
  ceros.AnadirCierres(std::vector<double>(30, 0.0));
  COscPRI z(&ceros, 0);
  orv::prueba::CalcularTodo(z);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(z.GetDatos(i, 0, 0).d, M) << i;
}

// n 20: nothing until last >= 30; a full calculation from 30 averages bars 0..19 first, and
// line 0 at bar 30 is close(30) - S(19). The textbook form: close - SMA(n) n/2 + 1 bars back.
TEST(COscDPO, ShiftedAverage) {
  const auto barras = orv::prueba::SerieDePrueba(80, 6);
  auto f = orv::prueba::FuenteDe(barras);
  COscDPO dpo(f.get(), 0);
  EXPECT_EQ(dpo.GetNombreFuente(), "DPO");
  EXPECT_EQ(dpo.GetTipoFuente(), 7);
  EXPECT_EQ(dpo.GetOffset(), 30);
  dpo.Calcular(0, 29, YRB_MODO_NORMAL);
  for (int i = 0; i < 80; ++i) EXPECT_EQ(dpo.GetDatos(i, 0, 0).d, M);
  orv::prueba::CalcularTodo(dpo);
  const auto c = Cierres(barras);
  auto sma = [&](int hasta) {
    double s = 0;
    for (int j = hasta - 19; j <= hasta; ++j) s += c[j];
    return s / 20;
  };
  EXPECT_TRUE(EsSinValor(dpo.GetDatos(29, 0, 0).d));
  EXPECT_NEAR(dpo.GetDatos(30, 0, 0).d, c[30] - sma(19), 1e-9);
  for (int i = 30; i < 80; ++i) EXPECT_NEAR(dpo.GetDatos(i, 0, 0).d, c[i] - sma(i - 11), 1e-9) << i;
  st_variable p[] = {st_variable(0), st_variable(4.0)};
  dpo.ModificarParametros(p);  // the period stays, the level is taken
  EXPECT_EQ(dpo.GetPeriodo(), 20);
  dpo.Calcular(30, 30, YRB_MODO_NORMAL);
  EXPECT_EQ(dpo.GetDatos(30, 0, 1).d, 4.0);
}

// A bar without price: the bars that read it have no value, the averages seed again after it, and
// a run updated bar by bar across the gap equals a full run.
TEST(Precio, GapAndBarByBarUpdates) {
  orv::RegistrarClases_indicators4();
  auto barras = orv::prueba::SerieDePrueba(140, 31);
  barras[60].Cierre = M;
  auto f = orv::prueba::FuenteDe(barras);
  for (long tipo : {53L, 7L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO args;
    args.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> todo(CrearCalculo(tipo, args)), partes(CrearCalculo(tipo, args));
    orv::prueba::CalcularTodo(*todo);
    EXPECT_TRUE(EsSinValor(todo->GetDatos(60, 0, 0).d));
    EXPECT_FALSE(EsSinValor(todo->GetDatos(139, 0, 0).d));
    partes->Calcular(partes->GetOffset(), 50, YRB_MODO_NORMAL);
    for (long b = 51; b < 140; ++b) partes->Calcular(b, b, YRB_MODO_NORMAL);
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*partes, 2), orv::prueba::Lineas(*todo, 2)));
  }
}
