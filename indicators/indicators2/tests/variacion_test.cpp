// The rate-of-change oscillators PriceROC, MomentumSlow and Trix: hand values, seeds, guards on
// zero divisors, per-object momentum, textbook cross-checks and the shared protocol.
#include "indicators2/oscmto.h"
#include "indicators2/oscrcp.h"
#include "indicators2/osctrx.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"
#include "yrbcore/tests/referencias.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

using orv::prueba::Cierres;
using orv::prueba::EmaReferencia;

}  // namespace

TEST(Contrato, OsciladoresVariacion) {
  orv::RegistrarClases_indicators2();
  struct Caso {
    long tipo;
    int lineas;
    std::vector<st_variable> cero, p;
    orv::prueba::tagBANDA_CONTRATO banda;
  } casos[] = {
      {43, 2, {}, {}, {1, 0.0}},
      {43, 2, {}, {st_variable(7), st_variable(CAMPO_MAXIMO), st_variable(1.0)}, {1, 1.0}},
      {54, 3, {}, {}, {2, 0.0}},
      {54, 3, {}, {st_variable(3), st_variable(4), st_variable(6), st_variable(0), st_variable(2.0)}, {2, 2.0}},
      {58, 2, {}, {}, {1, 0.0}},
      {58, 2, {}, {st_variable(3), st_variable(5), st_variable(4), st_variable(2), st_variable(0), st_variable(0.5)},
       {1, 0.5}},
  };
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.periodoCero = c.cero;
    caso.parametros = c.p;
    caso.bandas = {c.banda};
    orv::prueba::VerificarContrato(caso);
  }
}

// n 20: bars 0..19 without value, bar 20 the change from bar 0; a past price of 0 leaves that bar
// without value and the next ones unaffected.
TEST(COscRCP, RateOfChangeAndZeroPrice) {
  std::vector<double> c;
  for (int i = 0; i < 24; ++i) c.push_back(100.0 + i);
  c[1] = 0.0;
  CFuenteMemoria f;
  f.AnadirCierres(c);
  COscRCP rcp(&f, 0);
  EXPECT_EQ(rcp.GetNombreFuente(), "PriceROC");
  EXPECT_EQ(rcp.GetTipoFuente(), 43);
  EXPECT_EQ(rcp.GetOffset(), 20);
  rcp.Calcular(0, 23, YRB_MODO_NORMAL);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(rcp.GetDatos(i, 0, 0).d, M) << i;
  EXPECT_DOUBLE_EQ(rcp.GetDatos(20, 0, 0).d, 20.0);
  EXPECT_EQ(rcp.GetDatos(21, 0, 0).d, M);
  EXPECT_DOUBLE_EQ(rcp.GetDatos(22, 0, 0).d, (122.0 - 102.0) / 102.0 * 100.0);
  st_variable p[] = {st_variable(0), st_variable(CAMPO_MAXIMO), st_variable(5.0)};
  rcp.ModificarParametros(p);  // the period stays; field and level are taken
  EXPECT_EQ(rcp.GetPeriodo(), 20);
  rcp.Calcular(20, 20, YRB_MODO_NORMAL);
  EXPECT_EQ(rcp.GetDatos(20, 0, 1).d, 5.0);
}

// (12, 5, 5): first valid bar 16; M from bar 12, line 0 from 16, line 1 once line 0 has 5 values
// (bar 20), never an average of bars without value.
TEST(COscMTO, SeedsAndSecondAverage) {
  const auto barras = orv::prueba::SerieDePrueba(60, 12);
  auto f = orv::prueba::FuenteDe(barras);
  COscMTO mto(f.get(), 0);
  EXPECT_EQ(mto.GetNombreFuente(), "MomentumSlow");
  EXPECT_EQ(mto.GetTipoFuente(), 54);
  EXPECT_EQ(mto.GetOffset(), 16);
  orv::prueba::CalcularTodo(mto);
  const auto c = Cierres(barras);
  std::vector<double> m(60, M), l0(60, M);
  for (int i = 12; i < 60; ++i) m[i] = c[i] - c[i - 12];
  for (int i = 16; i < 60; ++i) l0[i] = (m[i] + m[i - 1] + m[i - 2] + m[i - 3] + m[i - 4]) / 5;
  for (int i = 0; i < 60; ++i) {
    if (i < 16) {
      EXPECT_EQ(mto.GetDatos(i, 0, 0).d, M) << i;
    } else {
      EXPECT_NEAR(mto.GetDatos(i, 0, 0).d, l0[i], 1e-9) << i;
    }
    if (i < 20) {
      EXPECT_EQ(mto.GetDatos(i, 0, 1).d, M) << i;
    } else {
      EXPECT_NEAR(mto.GetDatos(i, 0, 1).d, (l0[i] + l0[i - 1] + l0[i - 2] + l0[i - 3] + l0[i - 4]) / 5, 1e-9) << i;
    }
  }
}

// Two objects keep their own momentum: an update of one after the other calculated another series
// gives the values of its full run. The constructor's further argument is the field.
TEST(COscMTO, ObjectsKeepTheirOwnMomentum) {
  const auto ba = orv::prueba::SerieDePrueba(80, 1), bb = orv::prueba::SerieDePrueba(80, 2);
  auto fa = orv::prueba::FuenteDe(ba), fb = orv::prueba::FuenteDe(bb);
  COscMTO a(fa.get(), 0), b(fb.get(), 0), ref(fa.get(), 0);
  orv::prueba::CalcularTodo(ref);
  a.Calcular(a.GetOffset(), 50, YRB_MODO_NORMAL);
  orv::prueba::CalcularTodo(b);
  a.Calcular(51, 79, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(a, 3), orv::prueba::Lineas(ref, 3)));
  COscMTO alto(fa.get(), 0, CAMPO_MAXIMO);
  EXPECT_EQ(alto.GetCampo(), CAMPO_MAXIMO);
  orv::prueba::CalcularTodo(alto);
  double m = 0;
  for (int i = 16; i <= 20; ++i) m += ba[i].Maximo - ba[i - 12].Maximo;
  EXPECT_NEAR(alto.GetDatos(20, 0, 0).d, m / 5, 1e-9);
}

// Defaults: E1 seeded at bar 9 over bars 0..9, E2 at 18, E3 at 27, TRIX from bar 28; the textbook
// TRIX with simple-mean seeds.
TEST(COscTRX, SeedsAndTextbook) {
  const auto barras = orv::prueba::SerieDePrueba(120, 14);
  auto f = orv::prueba::FuenteDe(barras);
  COscTRX trx(f.get(), 0);
  EXPECT_EQ(trx.GetNombreFuente(), "Trix");
  EXPECT_EQ(trx.GetTipoFuente(), 58);
  EXPECT_EQ(trx.GetOffset(), 28);
  orv::prueba::CalcularTodo(trx);
  const auto e1 = EmaReferencia(Cierres(barras), 10, 9);
  const auto e2 = EmaReferencia(e1, 10, 18);
  const auto e3 = EmaReferencia(e2, 10, 27);
  for (int i = 0; i < 28; ++i) EXPECT_EQ(trx.GetDatos(i, 0, 0).d, M) << i;
  for (int i = 28; i < 120; ++i) EXPECT_NEAR(trx.GetDatos(i, 0, 0).d, (e3[i] - e3[i - 1]) * 100.0 / e3[i - 1], 1e-9) << i;
}

// Where E3 r bars back is exactly 0 the value is 0, not the marker.
TEST(COscTRX, ZeroDivisorGivesZero) {
  CFuenteMemoria ceros;
  ceros.AnadirCierres(std::vector<double>(40, 0.0));
  COscTRX trx(&ceros, 0);
  orv::prueba::CalcularTodo(trx);
  for (int i = 28; i < 40; ++i) EXPECT_EQ(trx.GetDatos(i, 0, 0).d, 0.0) << i;
}

// One non-positive period keeps all three but the lag, field and level are still taken.
TEST(COscTRX, PeriodsTakenTogether) {
  COscTRX trx(nullptr, 0);
  st_variable p[] = {st_variable(5), st_variable(0), st_variable(7), st_variable(3), st_variable(1), st_variable(2.0)};
  trx.ModificarParametros(p);
  EXPECT_EQ(trx.GetPeriodoA(), 10);
  EXPECT_EQ(trx.GetPeriodoB(), 10);
  EXPECT_EQ(trx.GetPeriodoC(), 10);
  EXPECT_EQ(trx.GetRetardo(), 3);
  EXPECT_EQ(trx.GetOffset(), 30);
}

// A bar without price: the bars whose windows hold it have no value, the averages seed again
// after it, and a run updated bar by bar across the gap equals a full run.
TEST(Variacion, GapAndBarByBarUpdates) {
  orv::RegistrarClases_indicators2();
  auto barras = orv::prueba::SerieDePrueba(90, 31);
  barras[45].Cierre = M;
  auto f = orv::prueba::FuenteDe(barras);
  for (long tipo : {43L, 54L, 58L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO args;
    args.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> todo(CrearCalculo(tipo, args)), partes(CrearCalculo(tipo, args));
    orv::prueba::CalcularTodo(*todo);
    EXPECT_TRUE(EsSinValor(todo->GetDatos(45, 0, 0).d));
    EXPECT_FALSE(EsSinValor(todo->GetDatos(89, 0, 0).d));
    partes->Calcular(partes->GetOffset(), 40, YRB_MODO_NORMAL);
    for (long b = 41; b < 90; ++b) partes->Calcular(b, b, YRB_MODO_NORMAL);
    const int lineas = todo->GetTotalLineas();
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*partes, lineas), orv::prueba::Lineas(*todo, lineas)));
  }
}
