// The Quimel oscillators: every row of both move rules (equality included), the seed and the
// first value, short series, refused periods, the Quimel2 start window, and the shared protocol.
#include "indicators1/oscquimel.h"
#include "indicators1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

std::unique_ptr<CFuenteMemoria> Barras(const std::vector<std::array<double, 3>>& hlc) {
  std::vector<tagBARRA> b;
  for (const auto& x : hlc) {
    tagBARRA t;
    t.Fecha = 20000103;
    t.Maximo = x[0];
    t.Minimo = x[1];
    t.Cierre = t.Apertura = x[2];
    b.push_back(t);
  }
  return orv::prueba::FuenteDe(b);
}

std::vector<double> Linea(CFuenteDatos& o, int linea = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, linea).d);
  return v;
}

}  // namespace

TEST(Contrato, Quimel) {
  orv::RegistrarClases_indicators1();
  for (long tipo : {9L, 10L}) {
    for (int n : {4, 1, 7}) {
      orv::prueba::tagCASO_CONTRATO caso;
      caso.lTipo = tipo;
      caso.nLineas = 2;
      caso.bRangoAbierto = true;
      caso.periodoCero = {st_variable(0), st_variable(5.0)};
      caso.bandas = {{1, n == 4 ? 0.0 : 2.5}};
      if (n != 4) caso.parametros = {st_variable(n), st_variable(2.5)};
      orv::prueba::VerificarContrato(caso);
    }
  }
}

// n 4, L 10. Each row of the rule, the equalities falling to the rows marked otherwise.
TEST(COscQuimel1, MoveRule) {
  struct Caso {
    double L, h, l, c, h1, l1, c1, esperado;
  } casos[] = {
      // m = 11 > L; (h + l1) / 2 = 11.5 > m: ((n - 1) L + 11.5 + a) / n with a = 2 / 4.
      {10, 12, 10, 11, 11, 11, 9, (3 * 10 + 11.5 + 0.5) / 4},
      // m = 11 > L; (h + l1) / 2 = 11 = m: L - |c - c1|.
      {10, 12, 10, 11, 11, 10, 9, 10 - 2},
      // The bar inside the previous one (higher low, lower high) while m > L: L drops by |dc|.
      {10, 12, 10, 11.5, 13, 9, 12, 10 - 0.5},
      // m = 9 < L; (h1 + l) / 2 = 8.5 < m: ((n - 1) L + 8.5 - a) / n.
      {10, 10, 8, 9, 9, 9, 9.5, (3 * 10 + 8.5 - 0.5) / 4},
      // m = 9 < L; (h1 + l) / 2 = 9 = m: L + |c - c1|.
      {10, 10, 8, 9, 10, 9, 9.5, 10 + 0.5},
      // m = L (10): the lower rows; (h1 + l) / 2 = 9.5 < m.
      {10, 11, 9, 10, 10, 9, 10, (3 * 10 + 9.5 - 0.5) / 4},
  };
  for (const Caso& k : casos)
    EXPECT_DOUBLE_EQ(COscQuimel1::Regla(4, k.L, k.h, k.l, k.c, k.h1, k.l1, k.c1), k.esperado)
        << k.L << " " << k.h << " " << k.l << " " << k.c;
}

TEST(COscQuimel2, MoveRule) {
  struct Caso {
    double L, h, l, c, h1, l1, esperado;
  } casos[] = {
      // c > L, c < m' = 12: ((n - 1) L + c + a) / n with a = 2 / 4.
      {10, 12, 10, 11, 13, 11, (3 * 10 + 11 + 0.5) / 4},
      // c > L, c = m' = 11: L - |m - m'| with m = 11 -> 0.
      {10, 12, 10, 11, 12, 10, 10},
      // c > L, c > m' = 10.5: L - |11 - 10.5|.
      {10, 12, 10, 11, 11, 10, 10 - 0.5},
      // c < L, c > m' = 8: ((n - 1) L + c - a) / n.
      {10, 10, 8, 9, 9, 7, (3 * 10 + 9 - 0.5) / 4},
      // c = L: the lower rows; c = m' = 10: L + |m - m'| with m = 9.5.
      {10, 10, 9, 10, 11, 9, 10 + 0.5},
      // c < L, c < m' = 9.5: L + |9 - 9.5|.
      {10, 10, 8, 8.5, 10, 9, 10 + 0.5},
  };
  for (const Caso& k : casos)
    EXPECT_DOUBLE_EQ(COscQuimel2::Regla(4, k.L, k.h, k.l, k.c, k.h1, k.l1), k.esperado)
        << k.L << " " << k.h << " " << k.l << " " << k.c;
}

// n 2 by hand: L seeded with the mean of the closes of bars 0..1, first value at bar 2.
TEST(COscQuimel1, HandTable) {
  auto f = Barras({{11, 9, 10}, {13, 11, 12}, {14, 12, 13}, {13, 11, 11.5}});
  COscQuimel1 q(f.get(), 0);
  EXPECT_EQ(q.GetNombreFuente(), "Quimel1");
  EXPECT_EQ(q.GetTipoFuente(), 9);
  EXPECT_EQ(q.GetOffset(), 0);
  st_variable p[] = {st_variable(2), st_variable(1.5)};
  q.ModificarParametros(p);
  q.Calcular(-1, -2, YRB_MODO_NORMAL);
  double L = 11.0;
  L = COscQuimel1::Regla(2, L, 14, 12, 13, 13, 11, 12);  // m 13 > 11, (14 + 11) / 2 = 12.5 < 13: L - 1
  EXPECT_DOUBLE_EQ(L, 10.0);
  const double v2 = 13 - L;
  L = COscQuimel1::Regla(2, L, 13, 11, 11.5, 14, 12, 13);  // m 12 > 10, (13 + 12) / 2 = 12.5 > 12
  EXPECT_DOUBLE_EQ(L, (10 + 12.5 + 1) / 2);
  const std::vector<double> v = Linea(q);
  ASSERT_EQ(v.size(), 4u);
  EXPECT_EQ(v[0], M);
  EXPECT_EQ(v[1], M);
  EXPECT_DOUBLE_EQ(v[2], v2);
  EXPECT_DOUBLE_EQ(v[3], 11.5 - L);
  EXPECT_EQ(Linea(q, 1), std::vector<double>(4, 1.5));
}

TEST(COscQuimel, FewerThanNPlusOneBarsHaveNoValue) {
  auto f = Barras({{11, 9, 10}, {13, 11, 12}, {14, 12, 13}, {13, 11, 11.5}});
  COscQuimel1 q1(f.get(), 0);
  COscQuimel2 q2(f.get(), 0);
  for (COscQuimel* q : {static_cast<COscQuimel*>(&q1), static_cast<COscQuimel*>(&q2)}) {
    q->Calcular(-1, -2, YRB_MODO_NORMAL);  // n 4, 4 bars
    EXPECT_EQ(q->GetTotalDatos(0), 4);
    EXPECT_EQ(Linea(*q), std::vector<double>(4, M));
  }
}

// n 0 and negative n are refused; the band changes only with the period.
TEST(COscQuimel, NonPositivePeriodRefused) {
  COscQuimel1 q(nullptr, 0);
  for (int n : {0, -3}) {
    st_variable p[] = {st_variable(n), st_variable(9.0)};
    q.ModificarParametros(p);
    EXPECT_EQ(q.GetPeriodo(), 4);
    EXPECT_EQ(q.GetBanda(), 0.0);
  }
}

// Quimel2 started between bars 1 and n takes its mean over first..first + n - 1; when that window
// passes the last bar of the range nothing is computed.
TEST(COscQuimel2, StartWindow) {
  const auto barras = orv::prueba::SerieDePrueba(12, 5);
  auto f = orv::prueba::FuenteDe(barras);
  COscQuimel2 q(f.get(), 0);
  EXPECT_EQ(q.GetNombreFuente(), "Quimel2");
  EXPECT_EQ(q.GetTipoFuente(), 10);
  q.Calcular(3, 5, YRB_MODO_NORMAL);  // window 3..6 past 5
  EXPECT_EQ(q.GetTotalDatos(0), 12);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(q.GetDatos(i, 0, 0).d, M) << i;
  q.Calcular(3, 11, YRB_MODO_NORMAL);  // window 3..6, loop from 3
  double L = (barras[3].Cierre + barras[4].Cierre + barras[5].Cierre + barras[6].Cierre) / 4;
  for (int i = 3; i < 12; ++i) {
    L = COscQuimel2::Regla(4, L, barras[i].Maximo, barras[i].Minimo, barras[i].Cierre, barras[i - 1].Maximo,
                           barras[i - 1].Minimo);
    EXPECT_NEAR(q.GetDatos(i, 0, 0).d, barras[i].Cierre - L, 1e-12) << i;
  }
}

// A bar without prices has no value, nor has the bar after it (its previous bar is missing); an
// update after the gap continues from the last bar with a value and equals a full run.
TEST(COscQuimel, GapAndContinuation) {
  auto barras = orv::prueba::SerieDePrueba(30, 8);
  barras[15].Cierre = barras[15].Maximo = barras[15].Minimo = M;
  auto f = orv::prueba::FuenteDe(barras);
  COscQuimel1 todo(f.get(), 0), partes(f.get(), 0);
  todo.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(todo.GetDatos(15, 0, 0).d, M);
  EXPECT_EQ(todo.GetDatos(16, 0, 0).d, M);
  EXPECT_NE(todo.GetDatos(17, 0, 0).d, M);
  partes.Calcular(0, 15, YRB_MODO_NORMAL);
  partes.Calcular(16, 16, YRB_MODO_NORMAL);
  partes.Calcular(17, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(partes, 2), orv::prueba::Lineas(todo, 2)));
}
