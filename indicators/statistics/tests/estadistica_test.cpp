// The statistics of a trading system's closed trades: the worked example, every result item
// against a hand computation, the modes and rho, runs and the histogram, and the zero divisors.
#include "negocios.h"

#include "profile/profile.h"
#include "statistics/registro.h"
#include "systemsengine/sistema.h"
#include "testsupport/comma_locale.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tipos.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The three trades of the worked example, results 0 of 10, -5 and 20:
//   long, 1 contract,  20240102 bar 0 at 100   -> 20240104 bar 2 at 110    results 10, 10, 10
//   short, 2 contracts, 20240105 bar 3 at 110  -> 20240106 bar 4 at 112.5  results -5, -2, -2.5
//   long, 3 contracts, 20240108 bar 5 at 100   -> 20240111 bar 8 at 120    results 20, 20, 6
void Ejemplo(CListaNegocios& lista) {
  lista.negocios = {
      Negocio(1, 1, 20240102, 0, 100.0, 20240104, 2, 110.0, 10, 10, 10),
      Negocio(0, 2, 20240105, 3, 110.0, 20240106, 4, 112.5, -5, -2, -2.5),
      Negocio(1, 3, 20240108, 5, 100.0, 20240111, 8, 120.0, 20, 20, 6),
  };
}

struct tagESPERADO {
  int id;
  int variante;
  double valor;
  bool entero;
};

void Comprobar(CEstadistica& e, const std::vector<tagESPERADO>& esperados) {
  for (const tagESPERADO& x : esperados) {
    const st_variable v = e.GetDatos(x.id, x.variante, 0);
    if (x.entero) {
      EXPECT_EQ(v.ll, st_variable(static_cast<int>(x.valor)).ll) << "id " << x.id << " variant " << x.variante;
    } else {
      EXPECT_NEAR(v.d, x.valor, 1e-9 * std::max(1.0, std::fabs(x.valor))) << "id " << x.id << " variant " << x.variante;
    }
  }
}

// A triple's three variants.
void Terna(std::vector<tagESPERADO>& v, int id, double a, double b, double c) {
  v.push_back({id, 200, a, false});
  v.push_back({id, 201, b, false});
  v.push_back({id, 202, c, false});
}

}  // namespace

TEST_F(Estadistica, ObjectSettingsAndTypeTable) {
  CEstadistica e;
  EXPECT_EQ(e.GetNombreFuente(), "Estadistica");
  EXPECT_EQ(e.GetTipoFuente(), 126);
  EXPECT_EQ(e.GetTotalLineas(), 1);
  EXPECT_EQ(e.GetProveedor(0).Fuente, nullptr);
  EXPECT_EQ(e.GetBroc(), 14.0);
  EXPECT_EQ(e.GetCapitalInicial(), 5000000.0);
  EXPECT_EQ(e.GetGarantiaContrato(), 1200000.0);

  orv::RegistrarClases_statistics();
  EXPECT_TRUE(CalculoRegistrado(126));
  const std::vector<tagPARAMETRO_CALCULO> p = GetParametrosCalculo(126);
  ASSERT_EQ(p.size(), 3u);
  EXPECT_STREQ(p[0].pszNombre, "Broc");
  EXPECT_EQ(p[1].dDefecto, 5000000.0);
  EXPECT_TRUE(p[2].bReal);
  tagCREAR_CALCULO args;
  EXPECT_EQ(CrearCalculo(126, args), nullptr);  // never made by id
}

TEST_F(Estadistica, SettingsComeFromTheProfileSection) {
  const orv::Profile& perfil = orv::AppProfile();
  ASSERT_TRUE(perfil.WriteProfileString("Estadistica", "Broc", "20.5"));
  ASSERT_TRUE(perfil.WriteProfileString("Estadistica", "CapitalInicial", "1e6"));
  ASSERT_TRUE(perfil.WriteProfileString("Estadistica", "GarantiaContrato", "texto"));  // atof: 0
  CEstadistica e;
  EXPECT_EQ(e.GetBroc(), 20.5);
  EXPECT_EQ(e.GetCapitalInicial(), 1000000.0);
  EXPECT_EQ(e.GetGarantiaContrato(), 0.0);

  // The user's locale (a decimal comma) changes nothing.
  orv::test::CommaLocale coma;
  if (!coma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  ASSERT_TRUE(perfil.WriteProfileString("Estadistica", "GarantiaContrato", "1200000.75"));
  CEstadistica otra;
  EXPECT_EQ(otra.GetBroc(), 20.5);
  EXPECT_EQ(otra.GetGarantiaContrato(), 1200000.75);
}

TEST_F(Estadistica, ModificarParametrosTakesAllThreeOrNothing) {
  struct Caso {
    double a, b, c;
    bool toma;
  } casos[] = {{1, 2, 3, true}, {-1, -2, -3, true}, {0, 2, 3, false}, {1, 0, 3, false}, {1, 2, 0, false}};
  for (const Caso& c : casos) {
    CEstadistica e;
    st_variable p[] = {st_variable(c.a), st_variable(c.b), st_variable(c.c)};
    e.ModificarParametros(p);
    EXPECT_EQ(e.GetBroc(), c.toma ? c.a : 14.0) << c.a << " " << c.b << " " << c.c;
    EXPECT_EQ(e.GetCapitalInicial(), c.toma ? c.b : 5000000.0);
    EXPECT_EQ(e.GetGarantiaContrato(), c.toma ? c.c : 1200000.0);
  }
  CEstadistica e;
  e.ModificarParametros(nullptr);
  EXPECT_EQ(e.GetBroc(), 14.0);
}

TEST_F(Estadistica, TheWorkedExampleEveryItem) {
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(e.GetTotalDatos(0), 1);
  EXPECT_EQ(e.GetRho(), 1.0);

  const double p = 2.0 / 3.0;
  std::vector<tagESPERADO> v = {
      {200, 200, 10, true},  // FRestar(20240111, 20240102) + 1
      {201, 200, 3, true},  {202, 200, 2, true}, {203, 200, 1, true},
      {204, 200, 2, true},  {205, 200, 1, true},
      {224, 200, 0.3 / 1.443, false},  // t = 3 trades / 10 days
      {225, 200, 9.0, false},          {226, 200, 109.5, false},
      {227, 200, 1.443 / 0.3, false},  {228, 200, 3 * (1.443 / 0.3) / 10, false},
      {229, 200, p, false},
      {237, 200, 1, true},  {238, 200, 100.0, false},
      {241, 200, 0, false}, {246, 200, 0, false},
      {250, 200, 1, true},  {252, 200, 1, true},   {253, 200, 3, true},
      {254, 200, 9, true},  // bar 8 - bar 0 + 1
      {255, 200, 8640.0, false},  // no reference: the plain sum of 2 + 1 + 3 days in minutes
      {256, 200, 2.0, false}, {257, 200, 2.5, false}, {258, 200, 1.0, false},
      {263, 200, 20240106, true}, {264, 200, 20240106, true}, {265, 200, 0, true},
  };
  Terna(v, 206, 0, 0, 0);  // no reference: buy and hold untouched
  Terna(v, 207, 25, 28, 13.5);
  Terna(v, 208, 30, 30, 16);
  Terna(v, 209, -5, -2, -2.5);
  Terna(v, 210, 30, 30, 16);
  Terna(v, 211, -5, -2, -2.5);
  Terna(v, 212, 25.0 / 3, 28.0 / 3, 4.5);
  Terna(v, 213, 15, 15, 8);
  Terna(v, 214, -5, -2, -2.5);
  Terna(v, 215, -5, -2, -2.5);
  Terna(v, 216, 15, 15, 8);
  Terna(v, 217, 950.0 / 9, 728.0 / 9, 244.5 / 9);  // (3 Q - N^2) / 9
  Terna(v, 218, 20, 20, 10);
  Terna(v, 219, -5, -2, -2.5);
  Terna(v, 220, 2.5 * 1.443, 2.8 * 1.443, 1.35 * 1.443);
  Terna(v, 221, 2.5, 2.8, 1.35);
  Terna(v, 222, 75, 84, 40.5);
  Terna(v, 223, 912.5, 1022, 492.75);
  const double sw = std::sqrt(2.0) / 3, sl = 1.0 / 3;
  Terna(v, 230, sw * 15 / (5 * sl), sw * 15 / (2 * sl), sw * 8 / (2.5 * sl));
  Terna(v, 231, 6, 15, 6.4);  // p avgW / (-avgL (1 - p))
  Terna(v, 232, 3, 7.5, 3.2);
  Terna(v, 233, -6, -15, -6.4);
  Terna(v, 234, 25, 28, 13.5);  // N minus a buy and hold of 0
  Terna(v, 235, 5, 5, -2);      // (3 S_ix - 6 N) / (3 x 14 - 36)
  Terna(v, 236, -5, -2, -2.5);
  // r = 1 run / 1 loser; X = 120, 20, 6 (the last trade's exit price and results 1 and 2).
  Terna(v, 239, 1.2 * 5 / p, 0.2 * 2 / p, 0.06 * 2.5 / p);
  // P = 1.2: 1000 / (DD P 4 (-(P net per month))).
  Terna(v, 247, 1000.0 / (-5 * 4.8 * -90), 1000.0 / (-2 * 4.8 * -100.8), 1000.0 / (-2.5 * 4.8 * -48.6));
  // E = p avgW + 1 - p avgL; Broc 14 and Bp = 14 x 100 / 120.
  const double bp = 1400.0 / 120;
  Terna(v, 248, 14 / (p * 15 + 1 + p * 5), bp / (p * 15 + 1 + p * 2), bp / (p * 8 + 1 + p * 2.5));
  Terna(v, 249, 0, 0, 0);
  Terna(v, 251, 25, 28, 13.5);
  v.push_back({262, 200, 25, false});
  v.push_back({262, 201, 28, false});
  v.push_back({262, 202, 0, false});  // not tracked
  Comprobar(e, v);

  // The histogram: one losing run of one trade.
  EXPECT_EQ(I(e, 240, 200, 0), 1);
  EXPECT_DOUBLE_EQ(D(e, 240, 201, 0), 100.0);
  EXPECT_DOUBLE_EQ(D(e, 240, 202, 0), 100.0 / 3);
  for (int j = 1; j < 10; ++j) EXPECT_EQ(e.GetDatos(240, 200, j).ll, 0) << j;
}

TEST_F(Estadistica, TheCommissionFigureKeepsItsFormulaAsWritten) {
  // E = p W + 1 - p L, not p W + (1 - p) L: with the worked example E[0] is 10 + 1 + 10/3.
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(D(e, 248, 200), 14.0 / (10.0 + 1.0 + 10.0 / 3));
  EXPECT_NE(D(e, 248, 200), 14.0 / (10.0 + (1.0 / 3) * -5.0));
}

TEST_F(Estadistica, ResultKindsVariantsAndUnknownIds) {
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  // An int figure is in the int member with the other bytes 0; a triple answers 0 for variant 203.
  EXPECT_EQ(e.GetDatos(201, 0, 0).ll, 3);
  EXPECT_EQ(e.GetDatos(207, 203, 0).ll, 0);
  EXPECT_EQ(e.GetDatos(207, 199, 0).ll, 0);
  EXPECT_EQ(e.GetDatos(240, 203, 0).ll, 0);
  EXPECT_EQ(e.GetDatos(240, 200, 10).ll, 0);  // outside the histogram
  EXPECT_EQ(e.GetDatos(240, 200, -1).ll, 0);
  for (int id : {0, 199, 259, 260, 261, 266, 1000}) EXPECT_EQ(e.GetDatos(id, 200, 0).ll, 0) << id;

  // The kind of every id agrees with what GetDatos answers.
  int ternas = 0, enteros = 0, reales = 0;
  for (int id = 190; id <= 270; ++id) {
    switch (CEstadistica::GetClaseResultado(id)) {
      case CEstadistica::RESULTADO_TERNA: ++ternas; break;
      case CEstadistica::RESULTADO_ENTERO: ++enteros; break;
      case CEstadistica::RESULTADO_REAL: ++reales; break;
      case CEstadistica::RESULTADO_HISTOGRAMA: EXPECT_EQ(id, 240); break;
      case CEstadistica::RESULTADO_NINGUNO: EXPECT_TRUE(id < 200 || id > 265 || (id >= 259 && id <= 261)) << id; break;
    }
  }
  EXPECT_EQ(ternas, 31);
  EXPECT_EQ(enteros, 14);
  EXPECT_EQ(reales, 17);
}

TEST_F(Estadistica, NoTradesChangeNothingAndAResetZeroesEveryFigure) {
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  lista.negocios.clear();
  e.Calcular(-1, -2, YRB_MODO_NORMAL);  // count < 1: nothing happens, not even the reset
  EXPECT_EQ(I(e, 201), 3);
  e.Inicializar();
  for (int id = 200; id <= 265; ++id)
    for (int variante = 200; variante <= 202; ++variante)
      EXPECT_EQ(e.GetDatos(id, variante, 0).ll, 0) << id << " " << variante;
  EXPECT_EQ(e.GetBroc(), 14.0);  // settings stay

  CEstadistica sinSistema;
  sinSistema.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(I(sinSistema, 201), 0);
}

TEST_F(Estadistica, OneTrade) {
  CListaNegocios lista;
  lista.negocios = {Negocio(0, 4, 20240301, 10, 50.0, 20240301, 10, 45.0, 20, 10, 5)};
  lista.negocios[0].HoraEntrada = 930;
  lista.negocios[0].HoraSalida = 1715;
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  std::vector<tagESPERADO> v = {
      {200, 200, 1, true}, {201, 200, 1, true}, {202, 200, 1, true}, {203, 200, 0, true},
      {204, 200, 0, true}, {205, 200, 1, true}, {229, 200, 1.0, false}, {237, 200, 0, true},
      {238, 200, 0, false}, {252, 200, 1, true}, {250, 200, 0, true}, {253, 200, 4, true},
      {254, 200, 1, true}, {255, 200, 465.0, false},  // 9:30 to 17:15
      {256, 200, 0, false}, {227, 200, 1.443, false},
  };
  Terna(v, 207, 20, 10, 5);
  Terna(v, 215, 20, 10, 5);
  Terna(v, 216, 0, 0, 0);
  Terna(v, 217, 0, 0, 0);
  Terna(v, 214, 0, 0, 0);  // no loser
  Terna(v, 230, 0, 0, 0);
  Terna(v, 231, 0, 0, 0);
  Terna(v, 232, 0, 0, 0);
  Terna(v, 233, 0, 0, 0);  // long net 0 over short net 20
  Terna(v, 235, 0, 0, 0);  // one point: no slope
  Terna(v, 236, 0, 0, 0);
  Terna(v, 247, 1000.0 / (1.0 * 0.45 * 4 * -(0.45 * 600)), 1000.0 / (0.45 * 4 * -(0.45 * 300)),
        1000.0 / (0.45 * 4 * -(0.45 * 150)));  // DD 0 counts as 1
  Terna(v, 251, 20, 10, 5);
  Comprobar(e, v);
}

TEST_F(Estadistica, OnlyWinnersLeaveTheLossRatiosAtZero) {
  CListaNegocios lista;
  lista.negocios = {Resultado(3, 0), Resultado(0, 1), Resultado(7, 2)};  // 0 counts as a winner
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(I(e, 202), 3);
  EXPECT_EQ(I(e, 252), 3);
  for (int id : {230, 231, 232, 239})
    for (int k = 200; k <= 202; ++k) EXPECT_EQ(D(e, id, k), 0.0) << id;
  EXPECT_EQ(D(e, 238), 0.0);
  EXPECT_EQ(D(e, 229), 1.0);
}

TEST_F(Estadistica, ExtremesBeforeAndAfterAReset) {
  CListaNegocios lista;
  lista.negocios = {Resultado(-3, 0), Resultado(-8, 1)};
  CEstadistica nuevo(&lista, 0);
  nuevo.Calcular(0, -2, YRB_MODO_NORMAL);  // no reset: the extremes start beyond any trade
  EXPECT_EQ(D(nuevo, 218), -3.0);
  EXPECT_EQ(D(nuevo, 219), -8.0);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(D(e, 218), 0.0);
  EXPECT_EQ(D(e, 219), -8.0);
}

TEST_F(Estadistica, ATwelveLossRunGoesToEntryEight) {
  CListaNegocios lista;
  // A run of 12 losses, a winner, a run of 9, a winner, a run of 2, a winner.
  for (int i = 0; i < 12; ++i) lista.negocios.push_back(Resultado(-1, i));
  lista.negocios.push_back(Resultado(5, 12));
  for (int i = 0; i < 9; ++i) lista.negocios.push_back(Resultado(-1, 13 + i));
  lista.negocios.push_back(Resultado(5, 22));
  lista.negocios.push_back(Resultado(-1, 23));
  lista.negocios.push_back(Resultado(-1, 24));
  lista.negocios.push_back(Resultado(5, 25));
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(I(e, 201), 26);
  EXPECT_EQ(I(e, 250), 12);
  EXPECT_EQ(I(e, 237), 3);
  EXPECT_EQ(I(e, 240, 200, 8), 2);  // the runs of 12 and of 9
  EXPECT_EQ(I(e, 240, 200, 1), 1);
  EXPECT_EQ(I(e, 240, 200, 9), 0);
  // Every entry up to the longest run has its shares, whatever order the runs came in.
  EXPECT_DOUBLE_EQ(D(e, 240, 201, 8), 2 * 100.0 / 3);
  EXPECT_DOUBLE_EQ(D(e, 240, 202, 8), 2 * 9 * 100.0 / 26);
  EXPECT_DOUBLE_EQ(D(e, 240, 201, 1), 100.0 / 3);
  EXPECT_DOUBLE_EQ(D(e, 240, 202, 1), 2 * 100.0 / 26);
  EXPECT_DOUBLE_EQ(D(e, 238), 3 * 100.0 / 23);
  for (int j = 0; j < 10; ++j) EXPECT_GE(I(e, 240, 200, j), 0) << j;  // never a negative count
}

TEST_F(Estadistica, ARepeatedRecordEndsTheWalkButNotTheFigures) {
  CListaNegocios lista;
  Ejemplo(lista);
  lista.negocios.push_back(Resultado(4, 20));
  lista.repetido = 2;  // index 2 hands out trade 1 again
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  // Only the two trades walked are counted, and the figures follow from them.
  EXPECT_EQ(I(e, 201), 2);
  EXPECT_DOUBLE_EQ(D(e, 207), 5.0);
  EXPECT_DOUBLE_EQ(D(e, 212), 2.5);
  EXPECT_DOUBLE_EQ(D(e, 229), 0.5);
  // Handing the same last trade again adds nothing.
  lista.repetido = -1;
  CEstadistica f(&lista, 0);
  f.Calcular(-1, -2, YRB_MODO_NORMAL);
  f.Calcular(3, 3, YRB_MODO_NORMAL);
  EXPECT_EQ(I(f, 201), 4);
}

TEST_F(Estadistica, AContinuationCountsAsAWholeCalculation) {
  CListaNegocios lista;
  // A losing run and a winning run that both span the two calls.
  for (double r : {4.0, -1.0, -2.0, -3.0, -1.0, 6.0, 2.0, 5.0, 1.0}) lista.negocios.push_back(Resultado(r, static_cast<int>(lista.negocios.size())));
  CEstadistica entero(&lista, 0);
  entero.Calcular(-1, -2, YRB_MODO_NORMAL);

  CEstadistica partes(&lista, 0);
  partes.Inicializar();
  partes.Calcular(0, 2, YRB_MODO_NORMAL);
  partes.Calcular(3, 6, YRB_MODO_NORMAL);
  partes.Calcular(7, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(I(partes, 250), 4);  // one losing run of four, not two runs of two
  EXPECT_EQ(I(partes, 252), 4);  // 6, 2, 5, 1
  for (int id = 200; id <= 265; ++id) {
    if (id == 240) continue;
    for (int k = 200; k <= 201; ++k)
      EXPECT_NEAR(D(partes, id, k), D(entero, id, k), 1e-9) << id << " " << k;
  }
  for (int j = 0; j < 10; ++j) EXPECT_EQ(I(partes, 240, 200, j), I(entero, 240, 200, j)) << j;
}

TEST_F(Estadistica, Mode4096TakesTheFirstTradeOfTheCallAsReference) {
  CListaNegocios lista;
  Ejemplo(lista);
  lista.negocios[0].HoraEntrada = 1200;  // the span: 20240102 12:00 to 20240111 00:00
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_TOTAL);
  const double rho = 120.0 / 100.0;  // last exit / reference entry
  EXPECT_DOUBLE_EQ(e.GetRho(), rho);
  EXPECT_DOUBLE_EQ(D(e, 206, 200), 20.0);  // 120 - 100
  EXPECT_DOUBLE_EQ(D(e, 206, 201), 20.0);  // per cent of 100
  EXPECT_DOUBLE_EQ(D(e, 206, 202), 20.0);
  EXPECT_DOUBLE_EQ(D(e, 234, 200), 5.0);   // 25 - 20
  EXPECT_DOUBLE_EQ(D(e, 207, 202), rho * 13.5);
  EXPECT_DOUBLE_EQ(D(e, 207, 200), 25.0);  // representations 0 and 1 are not scaled
  // Time in market becomes a percentage of the span from the reference's entry to the last exit.
  const double duraciones = 2 * 1440 - 720 + 1440 + 3 * 1440;
  EXPECT_DOUBLE_EQ(D(e, 255), duraciones * 100.0 / (9 * 1440 - 720));

  // A continuation in 4096 takes its own first trade as the reference: trade 3, 150 to 180.
  lista.negocios.push_back(Negocio(1, 1, 20240112, 9, 150.0, 20240115, 10, 180.0, 30, 20, 30));
  e.Calcular(3, 3, YRB_MODO_TOTAL);
  EXPECT_DOUBLE_EQ(e.GetRho(), 180.0 / 150.0);
  EXPECT_DOUBLE_EQ(D(e, 206, 200), 30.0);
}

TEST_F(Estadistica, Mode8192RebuildsRepresentationTwoOverTheEarlierTrades) {
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Inicializar();
  e.Calcular(0, 1, YRB_MODO_RANGO);  // trades 0 and 1: rho = 112.5 / 100
  EXPECT_DOUBLE_EQ(D(e, 207, 202), 1.125 * 7.5);
  e.Calcular(2, -2, YRB_MODO_RANGO);  // trade 2: rho = 120 / 100, applied to every trade
  const double rho = 1.2;
  EXPECT_DOUBLE_EQ(e.GetRho(), rho);
  EXPECT_DOUBLE_EQ(D(e, 207, 202), rho * 13.5);
  EXPECT_DOUBLE_EQ(D(e, 208, 202), rho * 16);
  EXPECT_DOUBLE_EQ(D(e, 209, 202), rho * -2.5);
  EXPECT_DOUBLE_EQ(D(e, 210, 202), rho * 16);
  EXPECT_DOUBLE_EQ(D(e, 211, 202), rho * -2.5);
  // The variance and the slope of representation 2 cover every trade at the new rho.
  const double q2 = rho * rho * (100 + 6.25 + 36);
  EXPECT_NEAR(D(e, 217, 202), (3 * q2 - std::pow(rho * 13.5, 2)) / 9, 1e-9);
  EXPECT_NEAR(D(e, 235, 202), rho * -2.0, 1e-9);
  // Representations 0 and 1 and the counts continue as usual.
  EXPECT_EQ(I(e, 201), 3);
  EXPECT_DOUBLE_EQ(D(e, 207, 200), 25.0);
  EXPECT_DOUBLE_EQ(D(e, 206, 200), 20.0);  // reference trade 0
}

TEST_F(Estadistica, AZeroReferencePriceMakesRhoZero) {
  CListaNegocios lista;
  Ejemplo(lista);
  lista.negocios[0].PrecioEntrada = 0.0;
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_TOTAL);
  EXPECT_EQ(e.GetRho(), 0.0);
  EXPECT_EQ(D(e, 207, 202), 0.0);
  EXPECT_EQ(D(e, 206, 201), 0.0);  // the per cent of a 0 price is 0
  EXPECT_DOUBLE_EQ(D(e, 207, 200), 25.0);
}

TEST_F(Estadistica, ModeNormalHasNoReferenceAndStillItsCommissionPercentage) {
  CListaNegocios lista;
  Ejemplo(lista);
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_TOTAL);
  const double compra = D(e, 206, 200);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);  // a reset zeroes the buy and hold; no reference keeps it 0
  EXPECT_EQ(compra, 20.0);
  EXPECT_EQ(D(e, 206, 200), 0.0);
  EXPECT_EQ(e.GetRho(), 1.0);
  EXPECT_DOUBLE_EQ(D(e, 234, 200), D(e, 207, 200));
  EXPECT_GT(D(e, 248, 201), 0.0);  // Bp = Broc x 100 / 120
}

TEST_F(Estadistica, ZeroDivisorsGiveZero) {
  CListaNegocios lista;
  lista.negocios = {Resultado(5, 0)};
  lista.negocios[0].PrecioSalida = 0.0;  // P = 0: no drawdown-month figure, Bp 0
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  for (int k = 200; k <= 202; ++k) {
    EXPECT_EQ(D(e, 247, k), 0.0);
    EXPECT_TRUE(std::isfinite(D(e, 247, k)));
  }
  EXPECT_EQ(D(e, 248, 201), 0.0);
  EXPECT_EQ(D(e, 248, 200), 14.0 / (1.0 * 5 + 1));

  // A net of 0 per month: no drawdown-month figure either.
  lista.negocios = {Resultado(2, 0), Resultado(-2, 1)};
  CEstadistica f(&lista, 0);
  f.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(D(f, 247, 200), 0.0);

  // The trade processed last is not counted twice, unless a reset forgot it.
  lista.negocios = {Resultado(2, 0)};
  CEstadistica g(&lista, 0);
  g.Calcular(0, 0, YRB_MODO_NORMAL);
  g.Inicializar();
  g.Calcular(0, 0, YRB_MODO_NORMAL);  // the reset forgot the last trade: counted again
  EXPECT_EQ(I(g, 201), 1);
  g.Calcular(0, 0, YRB_MODO_NORMAL);  // the same trade again: nothing walked
  EXPECT_EQ(I(g, 201), 1);
  // A list that hands out no record for its only trade: nothing is walked and n stays 0, so the
  // percentage of winners is 0, not the IEEE result of 0 / 0, and every figure is finite.
  CListaNegocios vacia;
  vacia.negocios = {Resultado(2, 0)};
  vacia.nulo = 0;
  CEstadistica h(&vacia, 0);
  h.Calcular(-1, -2, YRB_MODO_TOTAL);
  EXPECT_EQ(I(h, 201), 0);
  for (int id = 200; id <= 265; ++id)
    for (int k = 200; k <= 202; ++k) EXPECT_TRUE(std::isfinite(D(h, id, k))) << id << " " << k;
  EXPECT_EQ(D(h, 229), 0.0);
}

TEST_F(Estadistica, TimeInMarketIsAPercentageOnlyWithAReference) {
  CListaNegocios lista;
  lista.negocios = {Negocio(1, 1, 20240101, 0, 10, 20240103, 2, 11, 1, 10, 1),
                    Negocio(1, 1, 20240105, 4, 10, 20240106, 5, 12, 2, 20, 2)};
  CEstadistica e(&lista, 0);
  e.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(D(e, 255), 3 * 1440.0);  // the sum of the durations, in minutes
  e.Calcular(-1, -2, YRB_MODO_RANGO);
  EXPECT_DOUBLE_EQ(D(e, 255), 3 * 1440.0 * 100 / (5 * 1440.0));  // per cent of 5 days
}

TEST_F(Estadistica, TheClosedTradesOfARealSystem) {
  // A system with two closed trades and one still open: the statistics see the closed ones.
  CFuenteMemoria precios;
  for (double c : {10.0, 11.0, 12.0, 11.0, 13.0, 14.0, 15.0}) {
    tagBARRA b;
    b.Fecha = precios.GetNumBarras() == 0 ? 20240102 : CFuenteMemoria::SumarDias(precios.GetBarra(precios.GetNumBarras() - 1).Fecha, 1);
    b.Apertura = b.Maximo = b.Minimo = b.Cierre = c;
    precios.Anadir(b);
  }
  auto* estadistica = new CEstadistica(nullptr, 0);
  CSistema sistema(&precios, 0, estadistica);
  auto avanzar = [&](int b) {
    sistema.OnComprobarOrdenesPendientesCierres(b);
    sistema.BorrarOrdenesPendientesViejas(b + 1);
    sistema.BarrerBarraComprobandoOrdenes(b + 1);
  };
  sistema.Buy(AtMarket, 1, 0, "", &precios, 0);
  avanzar(0);  // long at 11
  sistema.Sell(AtMarket, 1, 0, "", &precios, 1);
  avanzar(1);  // reversal at 12: +1; short at 12
  sistema.Buy(AtMarket, 1, 0, "", &precios, 3);
  avanzar(3);  // reversal at 13: -1; long at 13, still open
  ASSERT_EQ(sistema.GetTotalDatos(1), 2);
  ASSERT_EQ(sistema.GetTotalNegociosAbiertos(), 1);
  sistema.CalcularEstadistica();
  EXPECT_EQ(I(*estadistica, 201), 2);
  EXPECT_EQ(I(*estadistica, 202), 1);
  EXPECT_EQ(I(*estadistica, 203), 1);
  EXPECT_DOUBLE_EQ(D(*estadistica, 207, 200), 0.0);
  EXPECT_DOUBLE_EQ(D(*estadistica, 206, 200), 13.0 - 11.0);  // reference: the first trade
  EXPECT_EQ(I(*estadistica, 254), 4);  // bar 1 to bar 4
}
