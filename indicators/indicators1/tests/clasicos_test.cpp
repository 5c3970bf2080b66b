// The classic oscillators: hand tables on short series, the seeds kept on purpose, the guards on
// zero divisors, cross-checks against textbook computations written here, and the shared protocol.
#include "indicators1/oscmacd.h"
#include "indicators1/oscmom.h"
#include "indicators1/oscrsi.h"
#include "indicators1/oscstk.h"
#include "indicators1/oscwil.h"
#include "indicators1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;
using orv::prueba::FuenteDe;
using orv::prueba::SerieDePrueba;

std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

// Bars from (high, low, close) triples.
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
  return FuenteDe(b);
}

std::vector<double> Linea(CFuenteDatos& o, int linea = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, linea).d);
  return v;
}

void Completo(CFuenteDatos& o) { orv::prueba::CalcularTodo(o); }

template <class T>
void Parametros(T& o, std::vector<st_variable> v) {
  o.ModificarParametros(v.data());
}

void ExpectLinea(const std::vector<double>& real, const std::vector<double>& esperado) {
  ASSERT_EQ(real.size(), esperado.size());
  for (std::size_t i = 0; i < real.size(); ++i) {
    if (EsSinValor(esperado[i]))
      EXPECT_TRUE(EsSinValor(real[i])) << "bar " << i << ": " << real[i];
    else
      EXPECT_NEAR(real[i], esperado[i], 1e-9) << "bar " << i;
  }
}

// Textbook helpers, written apart from the classes.
std::vector<double> EmaTexto(const std::vector<double>& x, int n, int semilla) {
  std::vector<double> e(x.size(), M);
  double s = 0;
  for (int i = semilla - n + 1; i <= semilla; ++i) s += x[i];
  e[semilla] = s / n;
  const double k = 2.0 / (n + 1);
  for (std::size_t i = semilla + 1; i < x.size(); ++i) e[i] = e[i - 1] + k * (x[i] - e[i - 1]);
  return e;
}

std::vector<double> CierresDe(const std::vector<tagBARRA>& b) {
  std::vector<double> c;
  for (const auto& x : b) c.push_back(x.Cierre);
  return c;
}

}  // namespace

// ---- the shared protocol ----------------------------------------------------------------------

TEST(Contrato, OsciladoresClasicos) {
  orv::RegistrarClases_indicators1();
  struct Caso {
    long tipo;
    int lineas;
    std::vector<st_variable> cero;
    std::vector<orv::prueba::tagBANDA_CONTRATO> bandas;
  } casos[] = {
      {1, 3, {st_variable(0), st_variable(70.0), st_variable(30.0)}, {{1, 80.0}, {2, 20.0}}},
      {2, 4, {st_variable(5), st_variable(0), st_variable(2), st_variable(0), st_variable(70.0), st_variable(30.0)},
       {{2, 80.0}, {3, 20.0}}},
      {6, 3, {st_variable(0), st_variable(-10.0), st_variable(-90.0)}, {{1, -20.0}, {2, -80.0}}},
      {4, 3, {st_variable(5), st_variable(10), st_variable(0), st_variable(1), st_variable(2.0)}, {{2, 0.0}}},
      {52, 2, {st_variable(0), st_variable(1), st_variable(90.0)}, {{1, 100.0}}},
  };
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.periodoCero = c.cero;
    caso.bandas = c.bandas;
    orv::prueba::VerificarContrato(caso);
  }
  // The same with parameters given (the RSI's offset moves to n - 1; the stochastic by Wilder's
  // average; the MACD with a fast period longer than the slow one).
  struct ConParametros {
    long tipo;
    int lineas;
    std::vector<st_variable> p;
    std::vector<orv::prueba::tagBANDA_CONTRATO> bandas;
  } otros[] = {
      {1, 3, {st_variable(14), st_variable(80.0), st_variable(20.0)}, {{1, 80.0}, {2, 20.0}}},
      {2, 4, {st_variable(5), st_variable(3), st_variable(4), st_variable(2), st_variable(80.0), st_variable(20.0)},
       {{2, 80.0}, {3, 20.0}}},
      {2, 4, {st_variable(5), st_variable(3), st_variable(4), st_variable(0), st_variable(80.0), st_variable(20.0)},
       {{2, 80.0}, {3, 20.0}}},
      {4, 3, {st_variable(12), st_variable(8), st_variable(5), st_variable(CAMPO_MAXIMO), st_variable(0.0)}, {{2, 0.0}}},
      {4, 3, {st_variable(3), st_variable(6), st_variable(1), st_variable(0), st_variable(0.0)}, {{2, 0.0}}},
  };
  for (const ConParametros& c : otros) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.parametros = c.p;
    caso.bandas = c.bandas;
    orv::prueba::VerificarContrato(caso);
  }
}

// ---- RSI --------------------------------------------------------------------------------------

TEST(COscRSI, HandTable) {
  auto f = Cierres({10, 11, 10.5, 12, 11});
  COscRSI rsi(f.get(), 0);
  EXPECT_EQ(rsi.GetNombreFuente(), "RSI");
  EXPECT_EQ(rsi.GetTipoFuente(), 1);
  Parametros(rsi, {st_variable(3), st_variable(70.0), st_variable(30.0)});
  EXPECT_EQ(rsi.GetOffset(), 2);
  Completo(rsi);
  // Gains 0 1 0 1.5 0, losses 0 0 .5 0 1; seeds at bar 2 over bars 0..2.
  const double au2 = 1.0 / 3, ad2 = 0.5 / 3;
  const double au3 = (2 * au2 + 1.5) / 3, ad3 = (2 * ad2) / 3;
  const double au4 = (2 * au3) / 3, ad4 = (2 * ad3 + 1.0) / 3;
  auto rsi_de = [](double u, double d) { return 100.0 - 100.0 / (1.0 + u / d); };
  ExpectLinea(Linea(rsi), {M, M, rsi_de(au2, ad2), rsi_de(au3, ad3), rsi_de(au4, ad4)});
  EXPECT_EQ(Linea(rsi, 1), (std::vector<double>{M, M, 70.0, 70.0, 70.0}));  // over first..last
  rsi.Calcular(0, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(Linea(rsi, 2), std::vector<double>(5, 30.0));
}

TEST(COscRSI, RisingOnlyIs100AndFlatHasNoValue) {
  std::vector<double> sube, plano(30, 50.0);
  for (int i = 0; i < 30; ++i) sube.push_back(100.0 + i * 0.5);
  auto fs = Cierres(sube), fp = Cierres(plano);
  COscRSI a(fs.get(), 0), b(fp.get(), 0);
  Completo(a);
  Completo(b);
  for (int i = 14; i < 30; ++i) {
    EXPECT_EQ(a.GetDatos(i, 0, 0).d, 100.0) << i;
    EXPECT_TRUE(EsSinValor(b.GetDatos(i, 0, 0).d)) << i;
  }
  EXPECT_TRUE(EsSinValor(a.GetDatos(13, 0, 0).d));
}

// After parameters the first value stands at bar 13 and its seeds take in the change of bar 0 (0).
TEST(COscRSI, SeedAfterParametersIncludesBarZero) {
  const auto barras = SerieDePrueba(40, 7);
  auto f = FuenteDe(barras);
  COscRSI rsi(f.get(), 0);
  EXPECT_EQ(rsi.GetOffset(), 14);
  Parametros(rsi, {st_variable(14), st_variable(80.0), st_variable(20.0)});
  EXPECT_EQ(rsi.GetOffset(), 13);
  Completo(rsi);
  const auto c = CierresDe(barras);
  double u = 0, d = 0;
  for (int i = 1; i <= 13; ++i) {
    u += std::max(c[i] - c[i - 1], 0.0);
    d += std::max(c[i - 1] - c[i], 0.0);
  }
  EXPECT_TRUE(EsSinValor(rsi.GetDatos(12, 0, 0).d));
  EXPECT_NEAR(rsi.GetDatos(13, 0, 0).d, 100.0 - 100.0 / (1.0 + (u / 14) / (d / 14)), 1e-9);
}

// As built (offset n) the index is the textbook one: seeds over the changes of bars 1..n.
TEST(COscRSI, AsBuiltEqualsTextbookWilder) {
  const auto barras = SerieDePrueba(300, 11);
  auto f = FuenteDe(barras);
  COscRSI rsi(f.get(), 0);
  Completo(rsi);
  const auto c = CierresDe(barras);
  const int n = 14;
  double au = 0, ad = 0;
  for (int i = 1; i <= n; ++i) {
    au += std::max(c[i] - c[i - 1], 0.0) / n;
    ad += std::max(c[i - 1] - c[i], 0.0) / n;
  }
  for (std::size_t i = n; i < c.size(); ++i) {
    if (i > static_cast<std::size_t>(n)) {
      au = (au * (n - 1) + std::max(c[i] - c[i - 1], 0.0)) / n;
      ad = (ad * (n - 1) + std::max(c[i - 1] - c[i], 0.0)) / n;
    }
    EXPECT_NEAR(rsi.GetDatos(static_cast<int>(i), 0, 0).d, 100.0 * au / (au + ad), 1e-9) << i;
  }
}

// A bar without close leaves the index without value until n whole changes follow, then it seeds
// again; an update across the gap gives the values of a full run.
TEST(COscRSI, GapReseeds) {
  std::vector<double> c;
  for (int i = 0; i < 40; ++i) c.push_back(100 + std::sin(i * 0.7) * 5);
  c[20] = M;
  auto f = Cierres(c);
  COscRSI rsi(f.get(), 0), partes(f.get(), 0);
  Parametros(rsi, {st_variable(5), st_variable(80.0), st_variable(20.0)});
  Parametros(partes, {st_variable(5), st_variable(80.0), st_variable(20.0)});
  Completo(rsi);
  for (int i = 20; i <= 25; ++i) EXPECT_TRUE(EsSinValor(rsi.GetDatos(i, 0, 0).d)) << i;
  EXPECT_FALSE(EsSinValor(rsi.GetDatos(26, 0, 0).d));
  partes.Calcular(4, 18, YRB_MODO_NORMAL);
  for (long b = 19; b < 40; ++b) partes.Calcular(b, b, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(partes, 3), orv::prueba::Lineas(rsi, 3)));
}

// ---- Stochastic ---------------------------------------------------------------------------------

TEST(COscSTK, RawPercentKAtTheExtremes) {
  // n 3, s 1, d 1: %K is the raw value.
  auto f = Barras({{10, 8, 9}, {12, 9, 12}, {11, 7, 7}, {11, 9, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}});
  COscSTK stk(f.get(), 0);
  EXPECT_EQ(stk.GetNombreFuente(), "Stochastic");
  EXPECT_EQ(stk.GetTipoFuente(), 2);
  Parametros(stk, {st_variable(3), st_variable(1), st_variable(1), st_variable(0), st_variable(80.0), st_variable(20.0)});
  EXPECT_EQ(stk.GetOffset(), 2);
  Completo(stk);
  // Bar 2: hh 12 ll 7, close 7 -> 0. Bar 3: hh 12 ll 7 close 10 -> 60. Bar 4: hh 11 ll 7 close 10
  // -> 75. Bar 5: hh 11 ll 9 -> 50. Bar 6: no range -> 0.
  ExpectLinea(Linea(stk), {M, M, 0.0, 60.0, 75.0, 50.0, 0.0});
  ExpectLinea(Linea(stk, 1), {M, M, 0.0, 60.0, 75.0, 50.0, 0.0});
  auto g = Barras({{10, 8, 9}, {12, 9, 12}, {11, 9, 12}});
  COscSTK alto(g.get(), 0);
  Parametros(alto, {st_variable(2), st_variable(1), st_variable(1), st_variable(0), st_variable(80.0), st_variable(20.0)});
  Completo(alto);
  ExpectLinea(Linea(alto), {M, 100.0, 100.0});
}

TEST(COscSTK, SlowingAndPercentDByMethod) {
  auto f = Barras({{10, 8, 9}, {12, 9, 12}, {11, 7, 7}, {11, 9, 10}, {12, 10, 11}, {13, 11, 13}, {13, 12, 12}});
  // Raw %K with n 3 from bar 2: 0, 60, 80, 100, 200/3; %K its mean over 2 bars.
  const std::vector<double> k = {M, M, M, 30.0, 70.0, 90.0, (100.0 + 200.0 / 3) / 2};
  for (int metodo : {0, 1, 2, 3}) {
    SCOPED_TRACE(metodo);
    COscSTK stk(f.get(), 0);
    Parametros(stk, {st_variable(3), st_variable(2), st_variable(2), st_variable(metodo), st_variable(80.0),
                     st_variable(20.0)});
    Completo(stk);
    ExpectLinea(Linea(stk), k);
    std::vector<double> d(7, M);
    if (metodo <= 2) {
      d[4] = (30.0 + 70.0) / 2;  // the seed at offset + d - 1
      for (int i = 5; i < 7; ++i) {
        if (metodo == 0) d[i] = (k[i - 1] + k[i]) / 2;
        if (metodo == 1) d[i] = d[i - 1] + 2.0 / 3.0 * (k[i] - d[i - 1]);
        if (metodo == 2) d[i] = (d[i - 1] + k[i]) / 2;
      }
    }
    ExpectLinea(Linea(stk, 1), d);
  }
}

// Slow stochastic with a simple %D against a textbook computation; prices shifted below zero give
// the same oscillator (the extremes start from the window, not from 0).
TEST(COscSTK, TextbookAndNegativePrices) {
  auto barras = SerieDePrueba(200, 21);
  auto bajas = barras;
  for (auto& b : bajas) b.Apertura -= 1000, b.Maximo -= 1000, b.Minimo -= 1000, b.Cierre -= 1000;
  auto f = FuenteDe(barras), g = FuenteDe(bajas);
  COscSTK a(f.get(), 0), b(g.get(), 0);
  for (auto* o : {&a, &b}) {
    Parametros(*o, {st_variable(14), st_variable(3), st_variable(3), st_variable(0), st_variable(80.0), st_variable(20.0)});
    Completo(*o);
  }
  const int n = 14, s = 3, d = 3;
  std::vector<double> raw(barras.size(), M), k(barras.size(), M);
  for (std::size_t i = n - 1; i < barras.size(); ++i) {
    double hh = -1e300, ll = 1e300;
    for (std::size_t j = i + 1 - n; j <= i; ++j) hh = std::max(hh, barras[j].Maximo), ll = std::min(ll, barras[j].Minimo);
    raw[i] = (barras[i].Cierre - ll) / (hh - ll) * 100.0;
  }
  for (std::size_t i = n + s - 2; i < barras.size(); ++i) k[i] = (raw[i] + raw[i - 1] + raw[i - 2]) / 3;
  for (std::size_t i = 0; i < barras.size(); ++i) {
    const double esperadoD = i >= n + s + d - 3 ? (k[i] + k[i - 1] + k[i - 2]) / 3 : M;
    for (auto* o : {&a, &b}) {
      if (EsSinValor(k[i])) {
        EXPECT_TRUE(EsSinValor(o->GetDatos(static_cast<int>(i), 0, 0).d));
        continue;
      }
      EXPECT_NEAR(o->GetDatos(static_cast<int>(i), 0, 0).d, k[i], 1e-9) << i;
      EXPECT_NEAR(o->GetDatos(static_cast<int>(i), 0, 1).d, esperadoD, 1e-9) << i;
    }
  }
}

// ---- Williams %R --------------------------------------------------------------------------------

TEST(COscWIL, HandTableAndNoRange) {
  auto f = Barras({{10, 8, 9}, {12, 9, 12}, {11, 7, 7}, {11, 9, 10}, {10, 10, 10}, {10, 10, 10}, {10, 10, 10}});
  COscWIL wil(f.get(), 0);
  EXPECT_EQ(wil.GetNombreFuente(), "Willians");
  EXPECT_EQ(wil.GetTipoFuente(), 6);
  Parametros(wil, {st_variable(3), st_variable(-20.0), st_variable(-80.0)});
  EXPECT_EQ(wil.GetOffset(), 2);
  Completo(wil);
  // Bar 2 close at the lowest low: -100; bar 3: (12 - 10) / 5; bar 4: (11 - 10) / 4; bar 5:
  // (11 - 10) / 2; bar 6: a window without range has no value (not a division by zero).
  ExpectLinea(Linea(wil), {M, M, -100.0, -40.0, -25.0, -50.0, M});
  wil.Calcular(0, 6, YRB_MODO_NORMAL);
  EXPECT_EQ(Linea(wil, 1), std::vector<double>(7, -20.0));
  EXPECT_TRUE(EsSinValor(wil.GetDatos(6, 0, 0).d));
}

TEST(COscWIL, TextbookCrossCheck) {
  const auto barras = SerieDePrueba(150, 4);
  auto f = FuenteDe(barras);
  COscWIL wil(f.get(), 0);
  Completo(wil);
  for (std::size_t i = 13; i < barras.size(); ++i) {
    double hh = barras[i].Maximo, ll = barras[i].Minimo;
    for (std::size_t j = i - 13; j < i; ++j) hh = std::max(hh, barras[j].Maximo), ll = std::min(ll, barras[j].Minimo);
    EXPECT_NEAR(wil.GetDatos(static_cast<int>(i), 0, 0).d, -100.0 * (hh - barras[i].Cierre) / (hh - ll), 1e-9);
  }
}

// A recalculation leaves the band bars it wrote before as they are; a new level, a whole
// recalculation that marks every line, and bars the bands have not reached are written.
TEST(COscWIL, BandsFollowTheirLevelAcrossRecalculations) {
  auto f = FuenteDe(SerieDePrueba(60, 5));
  COscWIL wil(f.get(), 0);
  wil.Calcular(30, 59, YRB_MODO_NORMAL);
  wil.Calcular(13, 59, YRB_MODO_NORMAL);
  wil.Calcular(40, 45, YRB_MODO_NORMAL);
  std::vector<double> arriba(60, M), abajo(60, M);
  std::fill(arriba.begin() + 13, arriba.end(), -20.0);
  std::fill(abajo.begin() + 13, abajo.end(), -80.0);
  EXPECT_EQ(Linea(wil, 1), arriba);
  EXPECT_EQ(Linea(wil, 2), abajo);
  Parametros(wil, {st_variable(14), st_variable(-10.0), st_variable(-80.0)});
  wil.Calcular(13, 59, YRB_MODO_NORMAL);
  std::fill(arriba.begin() + 13, arriba.end(), -10.0);
  EXPECT_EQ(Linea(wil, 1), arriba);
  EXPECT_EQ(Linea(wil, 2), abajo);
  wil.ResetLineas(YRB_MODO_TOTAL);
  EXPECT_EQ(Linea(wil, 1), std::vector<double>(60, M));
  wil.Calcular(13, 59, YRB_MODO_NORMAL);
  EXPECT_EQ(Linea(wil, 1), arriba);
  EXPECT_EQ(Linea(wil, 2), abajo);
}

// ---- MACD ---------------------------------------------------------------------------------------

// Defaults, full calculation from bar 25: fast seed at 11, slow at 25, signal at 33 with the mean
// of the MACD values of bars 25..32 (the value of bar 33 itself left out).
TEST(COscMACD, DefaultSeedsAndSignal) {
  const auto barras = SerieDePrueba(80, 9);
  auto f = FuenteDe(barras);
  COscMACD macd(f.get(), 0);
  EXPECT_EQ(macd.GetNombreFuente(), "MACD");
  EXPECT_EQ(macd.GetTipoFuente(), 4);
  EXPECT_EQ(macd.GetOffset(), 25);
  Completo(macd);
  const auto c = CierresDe(barras);
  const auto fast = EmaTexto(c, 12, 11), slow = EmaTexto(c, 26, 25);
  for (int i = 0; i < 25; ++i) EXPECT_TRUE(EsSinValor(macd.GetDatos(i, 0, 0).d)) << i;
  for (int i = 25; i < 80; ++i) EXPECT_NEAR(macd.GetDatos(i, 0, 0).d, fast[i] - slow[i], 1e-9) << i;
  for (int i = 0; i < 33; ++i) EXPECT_TRUE(EsSinValor(macd.GetDatos(i, 0, 1).d)) << i;
  double seed = 0;
  for (int i = 25; i <= 32; ++i) seed += fast[i] - slow[i];
  double sig = seed / 8;
  EXPECT_NEAR(macd.GetDatos(33, 0, 1).d, sig, 1e-9);
  for (int i = 34; i < 80; ++i) {
    sig = 0.2 * (fast[i] - slow[i]) + 0.8 * sig;
    EXPECT_NEAR(macd.GetDatos(i, 0, 1).d, sig, 1e-9) << i;
  }
}

TEST(COscMACD, ZeroSignalPeriodChangesNothing) {
  COscMACD macd(nullptr, 0);
  Parametros(macd, {st_variable(5), st_variable(10), st_variable(0), st_variable(1), st_variable(3.0)});
  EXPECT_EQ(macd.GetRapida(), 12);
  EXPECT_EQ(macd.GetLenta(), 26);
  EXPECT_EQ(macd.GetSenal(), 9);
  EXPECT_EQ(macd.GetOffset(), 25);
}

// A fast period longer than the slow one: the fast average still seeds at nf - 1 over bars
// 0..nf - 1, and the MACD starts there.
TEST(COscMACD, FastLongerThanSlow) {
  const auto barras = SerieDePrueba(60, 2);
  auto f = FuenteDe(barras);
  COscMACD macd(f.get(), 0);
  Parametros(macd, {st_variable(8), st_variable(4), st_variable(3), st_variable(0), st_variable(0.0)});
  EXPECT_EQ(macd.GetOffset(), 3);
  Completo(macd);
  const auto c = CierresDe(barras);
  const auto fast = EmaTexto(c, 8, 7), slow = EmaTexto(c, 4, 3);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(EsSinValor(macd.GetDatos(i, 0, 0).d)) << i;
  for (int i = 7; i < 60; ++i) EXPECT_NEAR(macd.GetDatos(i, 0, 0).d, fast[i] - slow[i], 1e-9) << i;
  // The signal's seed window (bars 3..4) has no MACD: it seeds at the first bar whose two earlier
  // values are whole, bar 9.
  EXPECT_TRUE(EsSinValor(macd.GetDatos(8, 0, 1).d));
  EXPECT_NEAR(macd.GetDatos(9, 0, 1).d, (fast[7] - slow[7] + fast[8] - slow[8]) / 2, 1e-9);
}

// A bar without price: the averages that read it have no value until each has a whole window
// after it (the fast at bar 52, the slow at 66), then seed again with the window's mean; the signal
// seeds again at 74 with the mean of the eight MACD values before it; a run updated bar by bar
// across the gap equals the full run.
TEST(COscMACD, GapReseedsEveryChain) {
  auto barras = SerieDePrueba(120, 5);
  barras[40].Cierre = M;
  auto f = FuenteDe(barras);
  COscMACD macd(f.get(), 0), partes(f.get(), 0);
  Completo(macd);
  const auto c = CierresDe(barras);
  const auto media = [&c](int desde, int hasta) {
    double s = 0;
    for (int i = desde; i <= hasta; ++i) s += c[i];
    return s / (hasta - desde + 1);
  };
  for (int i = 40; i <= 65; ++i) EXPECT_TRUE(EsSinValor(macd.GetDatos(i, 0, 0).d)) << i;
  double fast = media(41, 52);
  for (int i = 53; i <= 66; ++i) fast = c[i] * (2.0 / 13) + (1 - 2.0 / 13) * fast;
  EXPECT_NEAR(macd.GetDatos(66, 0, 0).d, fast - media(41, 66), 1e-9);
  for (int i = 40; i <= 73; ++i) EXPECT_TRUE(EsSinValor(macd.GetDatos(i, 0, 1).d)) << i;
  double seed = 0;
  for (int i = 66; i <= 73; ++i) seed += macd.GetDatos(i, 0, 0).d;
  EXPECT_NEAR(macd.GetDatos(74, 0, 1).d, seed / 8, 1e-9);
  EXPECT_FALSE(EsSinValor(macd.GetDatos(119, 0, 1).d));
  partes.Calcular(partes.GetOffset(), 30, YRB_MODO_NORMAL);
  for (long b = 31; b < 120; ++b) partes.Calcular(b, b, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(partes, 3), orv::prueba::Lineas(macd, 3)));
}

// ---- Momentum -----------------------------------------------------------------------------------

TEST(COscMOM, RatioAndZeroDivisor) {
  std::vector<double> c(16, 100.0);
  c[12] = 110.0;
  c[2] = 0.0;
  c[14] = 50.0;
  auto f = Cierres(c);
  COscMOM mom(f.get(), 0);
  EXPECT_EQ(mom.GetNombreFuente(), "Momentum");
  EXPECT_EQ(mom.GetTipoFuente(), 52);
  Completo(mom);
  std::vector<double> esperado(16, M);
  esperado[12] = 110.0;
  esperado[13] = 100.0;
  esperado[14] = M;  // 50 / 0: no value
  esperado[15] = 100.0;
  ExpectLinea(Linea(mom), esperado);
  mom.Calcular(0, 15, YRB_MODO_NORMAL);
  EXPECT_EQ(Linea(mom, 1), std::vector<double>(16, 100.0));
  ExpectLinea(Linea(mom), esperado);
}

// A bar without price: the bars that read it have no value, the averages seed again after it, and
// a run updated bar by bar across the gap equals a full run.
TEST(Clasicos, GapAndBarByBarUpdates) {
  orv::RegistrarClases_indicators1();
  auto barras = SerieDePrueba(120, 31);
  barras[60].Cierre = M;
  barras[70].Maximo = M;
  auto f = FuenteDe(barras);
  for (long tipo : {1L, 2L, 4L, 6L, 52L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO args;
    args.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> todo(CrearCalculo(tipo, args)), partes(CrearCalculo(tipo, args));
    orv::prueba::CalcularTodo(*todo);
    EXPECT_TRUE(EsSinValor(todo->GetDatos(60, 0, 0).d));
    EXPECT_FALSE(EsSinValor(todo->GetDatos(119, 0, 0).d));
    partes->Calcular(partes->GetOffset(), 50, YRB_MODO_NORMAL);
    for (long b = 51; b < 120; ++b) partes->Calcular(b, b, YRB_MODO_NORMAL);
    const int lineas = todo->GetTotalLineas();
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*partes, lineas), orv::prueba::Lineas(*todo, lineas)));
  }
}
