// The zig-zag step line: hand-computed legs, passed-over bars, and updates equal to full runs.
#include "tools1/herrzig.h"

#include "barras.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

std::vector<double> Linea(CHerrZIG& zig, int n) {
  std::vector<double> v;
  for (int i = 0; i < n; ++i) v.push_back(zig.GetDatos(i, 0, 0).d);
  return v;
}

}  // namespace

TEST(CHerrZIG, HandComputedLegs) {
  struct Caso {
    const char* nombre;
    std::vector<double> precios;
    std::vector<double> esperado;
  } casos[] = {
      // The rise to 106 is confirmed at 100 (6 % > 5 %), the fall to 99 at 105 (6.06 %).
      {"subida", {100, 104, 106, 100, 99, 105}, {100, 100, 106, 106, 99, 99}},
      {"nunca 5 %", {100, 104, 96, 103, 100}, {100, M, M, M, M}},
      // Exactly 5 % is not beyond the threshold (strict tests).
      {"exacto", {100, 105, 100}, {100, M, M}},
      // 92 is confirmed at 97 (5.4 %), 97 at once by 90 (7.8 %).
      {"bajada", {100, 94, 92, 97, 90}, {100, 100, 92, 97, 97}},
      // Gaps and prices of 0 or below are passed over: they cannot count as a reversal.
      {"huecos", {M, 100, 0, 104, -3, 106, 100, M, 99, 105}, {M, 100, 100, 100, 100, 106, 106, 106, 99, 99}},
  };
  for (const Caso& c : casos) {
    auto precios = Cierres(c.precios);
    CHerrZIG zig(precios.get(), 0);
    zig.Calcular(-1, -2, YRB_MODO_NORMAL);
    ASSERT_EQ(zig.GetTotalDatos(0), static_cast<int>(c.precios.size())) << c.nombre;
    EXPECT_EQ(Linea(zig, static_cast<int>(c.precios.size())), c.esperado) << c.nombre;
  }
}

TEST(CHerrZIG, IdentityAndParameters) {
  auto precios = Cierres({100, 103, 100});
  CHerrZIG zig(precios.get(), 0);
  EXPECT_EQ(zig.GetNombreFuente(), "ZIG");
  EXPECT_EQ(zig.GetTipoFuente(), 77);
  EXPECT_EQ(zig.GetReversion(), 5.0);
  // The array's reversal is read through its int view; the field always.
  st_variable v[] = {st_variable(2), st_variable(CAMPO_MAXIMO)};
  zig.ModificarParametros(v);
  EXPECT_EQ(zig.GetReversion(), 2.0);
  EXPECT_EQ(zig.GetCampo(), CAMPO_MAXIMO);
  st_variable cero[] = {st_variable(0), st_variable(CAMPO_CIERRE)};
  zig.ModificarParametros(cero);
  EXPECT_EQ(zig.GetReversion(), 2.0);
  EXPECT_EQ(zig.GetCampo(), CAMPO_CIERRE);
  // A non-integer reversal travels through the typed setter.
  zig.SetReversion(2.5);
  EXPECT_EQ(zig.GetReversion(), 2.5);
  zig.SetReversion(0.0);
  zig.SetReversion(-1.0);
  EXPECT_EQ(zig.GetReversion(), 2.5);
  zig.Calcular(-1, -2, YRB_MODO_NORMAL);  // 3 % > 2.5 %: 103 confirmed at 100 (2.9 %)
  EXPECT_EQ(Linea(zig, 3), (std::vector<double>{100, 103, 103}));
}

TEST(CHerrZIG, EmptyAndShortSeries) {
  CFuenteMemoria vacia;
  CHerrZIG zig(&vacia, 0);
  zig.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(zig.GetTotalDatos(0), 0);
  auto una = Cierres({50});
  CHerrZIG zig1(una.get(), 0);
  zig1.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(zig1.GetTotalDatos(0), 1);
  EXPECT_EQ(zig1.GetDatos(0, 0, 0).d, 50.0);
  zig1.Calcular(1, 5, YRB_MODO_NORMAL);  // first == count
  EXPECT_EQ(zig1.GetTotalDatos(0), 0);
  CHerrZIG sinFuente(nullptr, 0);
  sinFuente.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(sinFuente.GetTotalDatos(0), 0);
}

// Continuation bar by bar and real-time rewrites of the newest bar give the line of a full run,
// over random walks with many turns (and some gaps).
TEST(CHerrZIG, UpdatesEqualAFullRun) {
  std::mt19937 azar(7);
  std::normal_distribution<double> paso(0.0, 1.5);
  std::uniform_int_distribution<int> dado(0, 19);
  for (int serie = 0; serie < 20; ++serie) {
    std::vector<double> p;
    double x = 100.0;
    for (int i = 0; i < 400; ++i) {
      x = std::max(1.0, x + paso(azar));
      p.push_back(dado(azar) == 0 ? M : x);
    }
    auto viva = Cierres({p[0]});
    CHerrZIG rt(viva.get(), 0);
    rt.Calcular(0, 0, YRB_MODO_NORMAL);
    for (int i = 1; i < static_cast<int>(p.size()); ++i) {
      // The newest bar moves a few times before the next one opens.
      for (int tick = 0; tick < 3; ++tick) {
        const double v = tick == 2 ? p[static_cast<std::size_t>(i)] : p[static_cast<std::size_t>(i)] * (1.0 + 0.08 * (tick - 0.5));
        if (tick == 0)
          viva->Anadir(BarraDe(v));
        else
          viva->SetBarra(i, BarraDe(v));
        rt.Calcular(i, i, YRB_MODO_NORMAL);
      }
    }
    auto fija = Cierres(p);
    CHerrZIG entera(fija.get(), 0);
    entera.Calcular(-1, -2, YRB_MODO_NORMAL);
    ASSERT_EQ(Linea(rt, 400), Linea(entera, 400)) << "serie " << serie;
    // A continuation from the middle gives the same line too.
    CHerrZIG mitad(fija.get(), 0);
    mitad.Calcular(0, 199, YRB_MODO_NORMAL);
    mitad.Calcular(200, 399, YRB_MODO_NORMAL);
    ASSERT_EQ(Linea(mitad, 400), Linea(entera, 400)) << "serie " << serie;
  }
}

TEST(CHerrZIG, UpdateReportsTheFirstRepaintedBar) {
  auto precios = Cierres({100, 104, 106, 100, 99, 101});
  CHerrZIG zig(precios.get(), 0);
  zig.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_EQ(zig.GetPrimeraBarraCambiada(), 0);
  EXPECT_EQ(Linea(zig, 6), (std::vector<double>{100, 100, 106, 106, 106, 106}));
  // The newest bar now confirms the low of 99: the line changes from bar 4 on.
  precios->SetBarra(5, BarraDe(105));
  zig.Calcular(5, 5, YRB_MODO_NORMAL);
  EXPECT_EQ(zig.GetPrimeraBarraCambiada(), 4);
  EXPECT_EQ(Linea(zig, 6), (std::vector<double>{100, 100, 106, 106, 99, 99}));
  // And back: the turn is taken back and the leg repainted from the pivot of 106.
  precios->SetBarra(5, BarraDe(101));
  zig.Calcular(5, 5, YRB_MODO_NORMAL);
  EXPECT_EQ(zig.GetPrimeraBarraCambiada(), 4);
  EXPECT_EQ(Linea(zig, 6), (std::vector<double>{100, 100, 106, 106, 106, 106}));
  // A rewrite that moves nothing changes no bar.
  zig.Calcular(5, 5, YRB_MODO_NORMAL);
  EXPECT_EQ(zig.GetPrimeraBarraCambiada(), -1);
}
