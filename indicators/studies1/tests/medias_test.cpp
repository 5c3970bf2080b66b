// The moving averages and the band study: the shared protocol table, hand-computed values,
// edge cases and cross-checks against straightforward computations.
#include "studies1/banda.h"
#include "studies1/medias.h"
#include "studies1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using orv::prueba::FuenteDe;
using orv::prueba::SerieDePrueba;

namespace {

constexpr double M = YRB_SIN_VALOR;

std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

std::vector<double> Linea0(CFuenteDatos& o) { return orv::prueba::Lineas(o, 1)[0]; }

void Completo(CFuenteDatos& o) { orv::prueba::CalcularTodo(o); }

template <class T>
std::unique_ptr<T> Media(CFuenteDatos* f, int periodo, int campo = 0) {
  auto m = std::make_unique<T>(f, 0);
  st_variable p[3] = {st_variable(periodo), st_variable(campo), st_variable(0)};
  m->ModificarParametros(p);
  return m;
}

void EsperarLinea(const std::vector<double>& real, const std::vector<double>& esperado) {
  ASSERT_EQ(real.size(), esperado.size());
  for (std::size_t i = 0; i < real.size(); ++i) {
    if (EsSinValor(esperado[i]))
      EXPECT_TRUE(EsSinValor(real[i])) << "bar " << i << " holds " << real[i];
    else
      EXPECT_NEAR(real[i], esperado[i], 1e-12) << "bar " << i;
  }
}



// ---- The shared protocol table -----------------------------------------------------------------

TEST(Studies1Contrato, EveryClassFollowsTheProtocol) {
  orv::RegistrarClases_studies1();
  struct Fila {
    long id;
    bool abierto;
  };
  for (const Fila& f : {Fila{23, true}, Fila{22, true}, Fila{21, true}, Fila{24, false}, Fila{26, false},
                        Fila{19, false}, Fila{20, false}, Fila{25, true}}) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = f.id;
    caso.bRangoAbierto = f.abierto;
    caso.periodoCero = {st_variable(0), st_variable(4), st_variable(4)};
    caso.fijarCampo = orv::prueba::CampoDeMedia;
    orv::prueba::VerificarContrato(caso);
  }
  // The band: kind 2 (volatility) so that it has values; it rebuilds every call.
  orv::prueba::tagCASO_CONTRATO banda;
  banda.lTipo = 12;
  banda.parametros = {st_variable(2), st_variable(0), st_variable(0.0)};
  banda.periodoCero = {st_variable(7), st_variable(0), st_variable(1.0)};  // kind 7: refused
  banda.bContinua = false;
  orv::prueba::VerificarContrato(banda);
}

TEST(Studies1Contrato, TypeTableRowsAreRegistered) { orv::prueba::VerificarTablaLibreria("studies1"); }

// ---- Hand-computed tables ----------------------------------------------------------------------

TEST(Medias, ExponentialSeedsWithTheMeanThenSmooths) {
  // Prices 1..12: out[9] = mean(1..10) = 5.5; out[10] = 2/11 * 11 + 9/11 * 5.5 = 6.5;
  // out[11] = 2/11 * 12 + 9/11 * 6.5 = 7.5 (k = 2/11).
  auto f = Cierres({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
  CEstMMExponencial ema(f.get(), 0);
  Completo(ema);
  EsperarLinea(Linea0(ema), {M, M, M, M, M, M, M, M, M, 5.5, 6.5, 7.5});
}

TEST(Medias, WilderUpdateOfTheLastBarSmoothsFromTheBarBefore) {
  auto f = Cierres({10, 20, 30, 40, 50, 60, 70});
  CEstMMWilder w(f.get(), 0);
  Completo(w);
  // Seed mean(10..50) = 30; 60 -> (30*4 + 60)/5 = 36; 70 -> (36*4 + 70)/5 = 42.8.
  EsperarLinea(Linea0(w), {M, M, M, M, 30, 36, 42.8});
  tagBARRA b = f->GetBarra(6);
  b.Cierre = 20;
  f->SetBarra(6, b);
  w.Calcular(6, 6, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(w.GetDatos(5, 0, 0).d, 36.0);
  EXPECT_DOUBLE_EQ(w.GetDatos(6, 0, 0).d, (36.0 * 4 + 20) / 5);
}

TEST(Medias, TriangularNineAveragesFourMeansOfFivePrices) {
  // p = i*i; first stage w[5..8] = 11, 18, 27, 38 (means of five squares); out[8] = 94/4.
  auto f = Cierres({0, 1, 4, 9, 16, 25, 36, 49, 64});
  CEstMMTriangular t(f.get(), 0);
  Completo(t);
  EsperarLinea(Linea0(t), {M, M, M, M, M, M, M, M, 23.5});
}

TEST(Medias, QuickWeightsOneThenJTimesRootOfTheWeight) {
  auto f = Cierres({1, 2, 3, 4, 5, 6});
  // Built as the factory does: the first valid bar is the period, so bar 4 has no value yet.
  CEstMMA recien(f.get(), 0);
  Completo(recien);
  const double r = std::sqrt(5.0);
  const double den = 1 + (2 + 3 + 4 + 5) * r;
  EsperarLinea(Linea0(recien), {M, M, M, M, M, (2 + (2 * 3 + 3 * 4 + 4 * 5 + 5 * 6) * r) / den});
  // After its parameters are set ([0] period, [1] weight, [2] field) it starts at period - 1.
  auto q = Media<CEstMMA>(f.get(), 5, 5);  // weight 5, field 0
  Completo(*q);
  EsperarLinea(Linea0(*q), {M, M, M, M, (1 + (2 * 2 + 3 * 3 + 4 * 4 + 5 * 5) * r) / den,
                            (2 + (2 * 3 + 3 * 4 + 4 * 5 + 5 * 6) * r) / den});
  // The word form with a weight: weight 1 makes every bar's weight j.
  q->ModificarParametros(3, CString("Cierre"), 1);
  Completo(*q);
  EXPECT_DOUBLE_EQ(q->GetDatos(5, 0, 0).d, (1 * 4 + 2 * 5 + 3 * 6) / 6.0);
  // A negative weight has no square root: it is not taken.
  q->ModificarParametros(3, CString("Cierre"), -4);
  EXPECT_EQ(q->GetPeso(), 1);
  // The array refuses a weight of 0.
  st_variable cero[3] = {st_variable(4), st_variable(0), st_variable(0)};
  q->ModificarParametros(cero);
  EXPECT_EQ(q->GetPeriodo(), 3);
}

TEST(Medias, FlatSixAndSeven) {
  auto f = Cierres({0, 1, 4, 9, 16, 25, 36});
  CEstMMAplanada seis(f.get(), 0);
  Completo(seis);
  // (2 * mean(p[i-5..i-3]) + p[i]) / 3
  EsperarLinea(Linea0(seis), {M, M, M, M, M, 85.0 / 9, 136.0 / 9});
  auto siete = Media<CEstMMAplanada>(f.get(), 7);
  Completo(*siete);
  // (3 * mean(p[i-6..i-3]) + p[i]) / 4
  EsperarLinea(Linea0(*siete), {M, M, M, M, M, M, (3 * 3.5 + 36) / 4});
}

TEST(Medias, FlatterUsesHalfPeriodMeansAndHidesZero) {
  auto f = Cierres({0, 1, 4, 9, 16, 25, 36, 49, 64, 81, 100});
  CEstMMSUP s(f.get(), 0);
  Completo(s);
  // h = 5: out[9] = (4 * mean(p[0..4]) + p[9]) / 5 = (24 + 81) / 5; out[10] = (4 * 11 + 100) / 5.
  EsperarLinea(Linea0(s), {M, M, M, M, M, M, M, M, M, 21.0, 28.8});
  // Kept on purpose: a value of exactly 0 is shown as no value.
  auto ceros = Cierres(std::vector<double>(12, 0.0));
  CEstMMSUP z(ceros.get(), 0);
  Completo(z);
  for (double v : Linea0(z)) EXPECT_TRUE(EsSinValor(v));
}

TEST(Medias, SimpleRepeatsTheValueBeforeAZeroStretch) {
  // Kept on purpose: a mean of exactly 0 repeats the bar before (0 at the first valid bar).
  auto f = Cierres({3, 6, 9, 0, 0, 0, 0, 0, 3});
  auto s = Media<CEstMMSimple>(f.get(), 3);
  Completo(*s);
  EsperarLinea(Linea0(*s), {M, M, 6, 5, 3, 3, 3, 3, 1});
  auto ceros = Cierres({0, 0, 0, 0, 2});
  auto z = Media<CEstMMSimple>(ceros.get(), 3);
  Completo(*z);
  EsperarLinea(Linea0(*z), {M, M, 0, 0, 2.0 / 3});
}

TEST(Medias, PeriodOneIsThePriceItself) {
  const std::vector<double> precios = {5, -2, 7.5, 0.25, 100};
  auto f = Cierres(precios);
  std::vector<std::unique_ptr<CMediaMovil>> medias;
  medias.push_back(Media<CEstMMSimple>(f.get(), 1));
  medias.push_back(Media<CEstMMExponencial>(f.get(), 1));
  medias.push_back(Media<CEstMMPonderada>(f.get(), 1));
  medias.push_back(Media<CEstMMWilder>(f.get(), 1));
  medias.push_back(Media<CEstMMTriangular>(f.get(), 1));
  medias.push_back(Media<CEstMMA>(f.get(), 1, 5));
  medias.push_back(Media<CEstMMAplanada>(f.get(), 1));
  for (auto& m : medias) {
    SCOPED_TRACE(static_cast<const char*>(m->GetNombreFuente()));
    Completo(*m);
    EsperarLinea(Linea0(*m), precios);
  }
  // AvFlatter has no period 1 (half of it is no window): the call is refused.
  auto sup = Media<CEstMMSUP>(f.get(), 1);
  EXPECT_EQ(sup->GetPeriodo(), 10);
  sup->ModificarParametros(1, CString("Cierre"));
  EXPECT_EQ(sup->GetPeriodo(), 10);
}

TEST(Medias, EqualPricesGiveThePrice) {
  auto f = Cierres(std::vector<double>(30, 42.5));
  for (long id : {19L, 20L, 21L, 22L, 23L, 24L, 25L, 26L}) {
    tagCREAR_CALCULO a;
    a.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> m(CrearCalculo(id, a));
    Completo(*m);
    for (int b = static_cast<int>(m->GetOffset()); b < 30; ++b) EXPECT_NEAR(m->GetDatos(b, 0, 0).d, 42.5, 1e-12) << id;
  }
}

TEST(Medias, AMissingPriceBlanksEveryWindowThatHoldsIt) {
  std::vector<double> precios(20);
  for (int i = 0; i < 20; ++i) precios[static_cast<std::size_t>(i)] = 50 + i;
  precios[8] = YRB_SIN_VALOR;
  auto f = Cierres(precios);
  for (long id : {19L, 20L, 21L, 22L, 23L, 24L, 25L, 26L}) {
    tagCREAR_CALCULO a;
    a.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> m(CrearCalculo(id, a));
    st_variable p[3] = {st_variable(4), st_variable(id == 19 ? 5 : 0), st_variable(0)};
    m->ModificarParametros(p);
    Completo(*m);
    SCOPED_TRACE(static_cast<const char*>(m->GetNombreFuente()));
    EXPECT_TRUE(EsSinValor(m->GetDatos(8, 0, 0).d));
    for (int b = 0; b < 20; ++b) {
      const double v = m->GetDatos(b, 0, 0).d;
      EXPECT_TRUE(EsSinValor(v) || (v > 40 && v < 80)) << "bar " << b << " holds " << v;
    }
    // Far enough after the gap every average has a value again (the recursive ones re-seed).
    EXPECT_FALSE(EsSinValor(m->GetDatos(19, 0, 0).d));
  }
}

// ---- Cross-checks against straightforward computations ---------------------------------------

TEST(Medias, SimpleWeightedExponentialMatchIndependentLoops) {
  const auto barras = SerieDePrueba(500, 777);
  auto f = FuenteDe(barras);
  std::vector<double> c;
  for (const auto& b : barras) c.push_back(b.Cierre);
  const int n = 14;
  auto sma = Media<CEstMMSimple>(f.get(), n);
  auto wma = Media<CEstMMPonderada>(f.get(), n);
  auto ema = Media<CEstMMExponencial>(f.get(), n);
  for (CFuenteDatos* m : {static_cast<CFuenteDatos*>(sma.get()), static_cast<CFuenteDatos*>(wma.get()),
                          static_cast<CFuenteDatos*>(ema.get())})
    Completo(*m);
  double e = 0;
  for (int i = n - 1; i < 500; ++i) {
    double s = 0, w = 0;
    for (int j = 0; j < n; ++j) {
      s += c[static_cast<std::size_t>(i - j)];
      w += (n - j) * c[static_cast<std::size_t>(i - j)];
    }
    EXPECT_NEAR(sma->GetDatos(i, 0, 0).d, s / n, 1e-9) << i;
    EXPECT_NEAR(wma->GetDatos(i, 0, 0).d, w / (n * (n + 1) / 2.0), 1e-9) << i;
    e = (i == n - 1) ? s / n : e + 2.0 / (n + 1) * (c[static_cast<std::size_t>(i)] - e);
    EXPECT_NEAR(ema->GetDatos(i, 0, 0).d, e, 1e-9) << i;
  }
}

// ---- The band ----------------------------------------------------------------------------------

TEST(Banda, KindsAndTheZeroResult) {
  auto f = Cierres({100, 101});
  CEstBanda lineal(f.get(), 0, BANDA_LINEAL, 0, -2.5);
  lineal.Calcular(0, 1, YRB_MODO_NORMAL);
  EsperarLinea(Linea0(lineal), {97.5, 98.5});

  auto cincuenta = Cierres({50});
  CEstBanda pct(cincuenta.get(), 0, BANDA_PORCENTUAL, 0, 10.0);
  pct.Calcular(0, 0, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(pct.GetDatos(0, 0, 0).d, 55.0);

  CFuenteMemoria hl;
  tagBARRA b;
  b.Fecha = 20240102;
  b.Maximo = 12;
  b.Minimo = 10;
  b.Cierre = b.Apertura = 11;
  hl.Anadir(b);
  CEstBanda vol(&hl, 0, BANDA_VOLATILIDAD, 0, 99.0);
  vol.Calcular(0, 0, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(vol.GetDatos(0, 0, 0).d, 13.0);

  // A price of -width gives 0: no value.
  auto menos = Cierres({2.5, 3});
  CEstBanda cero(menos.get(), 0, BANDA_LINEAL, 0, -2.5);
  cero.Calcular(0, 1, YRB_MODO_NORMAL);
  EsperarLinea(Linea0(cero), {M, 0.5});
}

TEST(Banda, VolatilityReadsHighAndLowOfThePrimarySource) {
  // A band over an average: the price is the average, the range that of the prices below it.
  CFuenteMemoria precios;
  precios.Anadir(SerieDePrueba(20));
  CEstMMSimple sma(&precios, 0);
  Completo(sma);
  CEstBanda banda(&sma, 0, BANDA_VOLATILIDAD, 0, 0.0);
  EXPECT_EQ(banda.GetFuentePrimaria(0), &precios);
  banda.Calcular(0, 19, YRB_MODO_NORMAL);
  for (int i = 0; i < 20; ++i) {
    const double m = sma.GetDatos(i, 0, 0).d;
    if (EsSinValor(m)) {
      EXPECT_TRUE(EsSinValor(banda.GetDatos(i, 0, 0).d));
      continue;
    }
    const tagBARRA bar = precios.GetBarra(i);
    EXPECT_DOUBLE_EQ(banda.GetDatos(i, 0, 0).d, m + bar.Maximo - bar.Minimo);
  }
}

TEST(Banda, EveryCallRebuildsTheLine) {
  auto f = Cierres({1, 2, 3, 4});
  CEstBanda b(f.get(), 0, BANDA_LINEAL, 0, 1.0);
  b.Calcular(0, 3, YRB_MODO_NORMAL);
  b.Calcular(2, 3, YRB_MODO_NORMAL);
  EsperarLinea(Linea0(b), {M, M, 4, 5});
}

TEST(Banda, Parameters) {
  auto f = Cierres({10});
  CEstBanda b(f.get(), 0, BANDA_PORCENTUAL, 0, 0.0);
  // The array: kind, field and a real width (2.5 is possible); kind 0 and field 0 are codes like
  // any other.
  st_variable a[3] = {st_variable(0), st_variable(0), st_variable(2.5)};
  b.ModificarParametros(a);
  EXPECT_EQ(b.GetTipo(), BANDA_LINEAL);
  EXPECT_DOUBLE_EQ(b.GetAncho(), 2.5);
  // Codes outside their ranges change nothing.
  st_variable malo1[3] = {st_variable(3), st_variable(0), st_variable(1.0)};
  st_variable malo2[3] = {st_variable(1), st_variable(5), st_variable(1.0)};
  b.ModificarParametros(malo1);
  b.ModificarParametros(malo2);
  EXPECT_EQ(b.GetTipo(), BANDA_LINEAL);
  EXPECT_EQ(b.GetCampo(), 0);
  EXPECT_DOUBLE_EQ(b.GetAncho(), 2.5);
  // The words: separate maps for kind and field, width 0 accepted.
  b.ModificarParametros(CString("Porcentual"), CString("Máxima"), 0.0);
  EXPECT_EQ(b.GetTipo(), BANDA_PORCENTUAL);
  EXPECT_EQ(b.GetCampo(), CAMPO_MAXIMO);
  EXPECT_DOUBLE_EQ(b.GetAncho(), 0.0);
  b.ModificarParametros(CString("Lineal"), CString("Cierre"), 4.0);
  EXPECT_EQ(b.GetTipo(), BANDA_LINEAL);
  EXPECT_EQ(b.GetCampo(), 0);
  // "Máxima" is a field, not a kind: refused.
  b.ModificarParametros(CString("Máxima"), CString("Cierre"), 1.0);
  EXPECT_EQ(b.GetTipo(), BANDA_LINEAL);
  EXPECT_DOUBLE_EQ(b.GetAncho(), 4.0);
  b.ModificarParametros(CString("Volatilidad"), CString("Volúmen"), 1.0);
  EXPECT_EQ(b.GetTipo(), BANDA_VOLATILIDAD);
  EXPECT_EQ(b.GetCampo(), CAMPO_VOLUMEN);
  b.ModificarParametros(CString("Volatilidad"), CString("Volumen"), 1.0);  // no accent: no word, the close
  EXPECT_EQ(b.GetCampo(), CAMPO_CIERRE);
}

// ---- Both ways of reading a provider -----------------------------------------------------------

TEST(Medias, StoredArraysAndGetDatosGiveTheSameValues) {
  auto barras = SerieDePrueba(200, 99);
  barras[50].Cierre = YRB_SIN_VALOR;
  auto f = FuenteDe(barras);
  orv::prueba::CSoloGetDatos lento(f.get());
  ASSERT_NE(f->GetSerieContigua(CAMPO_CIERRE, 0), nullptr);
  ASSERT_EQ(lento.GetSerieContigua(CAMPO_CIERRE, 0), nullptr);
  for (long id : {12L, 19L, 20L, 21L, 22L, 23L, 24L, 25L, 26L}) {
    tagCREAR_CALCULO rapido, pausado;
    rapido.pFuente = f.get();
    pausado.pFuente = &lento;
    std::unique_ptr<CFuenteDatos> a(CrearCalculo(id, rapido)), b(CrearCalculo(id, pausado));
    Completo(*a);
    Completo(*b);
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(*a, 1), orv::prueba::Lineas(*b, 1))) << id;
    // An average of an average reads the inner line's storage.
    ASSERT_NE(a->GetSerieContigua(0, 0), nullptr);
    CEstMMSimple sobre(a.get(), 0);
    orv::prueba::CSoloGetDatos envuelta(a.get());
    CEstMMSimple sobreEnvuelta(&envuelta, 0);
    Completo(sobre);
    Completo(sobreEnvuelta);
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(sobre, 1), orv::prueba::Lineas(sobreEnvuelta, 1))) << id;
  }
}

// The simple and the exponential averages read a stored series in place, in blocks of bars taken
// without the no-value tests while no marker turns up, bar by bar with them otherwise: the values
// are those of the reading through GetDatos to the last bit. The series crosses several blocks
// and holds markers alone and in runs (at block edges too), stretches of zeros (the simple
// average's repeated value) and values that cancel to a tiny sum (its exact re-summing), with
// magnitudes from 1e-3 to 1e6; calculated whole, then continued from later bars.
TEST(Medias, InPlaceBlocksAreTheSameBitForBit) {
  constexpr int kTotal = 21000;
  orv::prueba::CAzar azar(2024u);
  std::vector<double> v(kTotal);
  for (int i = 0; i < kTotal; ++i) v[static_cast<std::size_t>(i)] = (azar() - 0.4) * std::pow(10.0, i * 7 % 10 - 3);
  for (int desde : {2000, 13000})  // zeros, in a block with markers and in one without
    for (int i = desde; i < desde + 40; ++i) v[static_cast<std::size_t>(i)] = 0.0;
  for (int desde : {5000, 15000})
    for (int i = desde; i < desde + 30; ++i) v[static_cast<std::size_t>(i)] = i % 2 == 0 ? 1e6 : -1e6;
  for (int i : {3, 4095, 4096, 4097, 7000, 7001, 7002, 8191, 20990})
    v[static_cast<std::size_t>(i)] = M;
  auto f = Cierres(v);
  orv::prueba::CSoloGetDatos lento(f.get());
  auto mismosBits = [](CFuenteDatos& a, CFuenteDatos& b) {
    return orv::prueba::MismosBits(orv::prueba::Lineas(a, 1), orv::prueba::Lineas(b, 1));
  };
  for (int n : {1, 3, 10, 50}) {
    auto simple = Media<CEstMMSimple>(f.get(), n), simpleLenta = Media<CEstMMSimple>(&lento, n);
    auto exp = Media<CEstMMExponencial>(f.get(), n), expLenta = Media<CEstMMExponencial>(&lento, n);
    for (CFuenteDatos* o : {static_cast<CFuenteDatos*>(simple.get()), static_cast<CFuenteDatos*>(simpleLenta.get()),
                            static_cast<CFuenteDatos*>(exp.get()), static_cast<CFuenteDatos*>(expLenta.get())})
      Completo(*o);
    EXPECT_TRUE(mismosBits(*simple, *simpleLenta)) << "simple, period " << n;
    EXPECT_TRUE(mismosBits(*exp, *expLenta)) << "exponential, period " << n;
    for (long desde : {4000L, 6999L, 12000L, 20000L}) {
      simple->Calcular(desde, kTotal - 1, YRB_MODO_NORMAL);
      simpleLenta->Calcular(desde, kTotal - 1, YRB_MODO_NORMAL);
      exp->Calcular(desde, kTotal - 1, YRB_MODO_NORMAL);
      expLenta->Calcular(desde, kTotal - 1, YRB_MODO_NORMAL);
      EXPECT_TRUE(mismosBits(*simple, *simpleLenta)) << "simple, period " << n << " from " << desde;
      EXPECT_TRUE(mismosBits(*exp, *expLenta)) << "exponential, period " << n << " from " << desde;
    }
  }
}

// The band read in place, two bars at a time, against the band read through GetDatos, bit for
// bit: every kind, over prices, highs and lows with the marker at some bars and prices that make
// a value of exactly 0.
TEST(Banda, InPlaceIsTheSameBitForBit) {
  auto barras = SerieDePrueba(301, 5);
  barras[7].Cierre = M;
  barras[8].Maximo = M;
  barras[120].Minimo = M;
  barras[200].Cierre = -2.5;  // linear, width 2.5: exactly 0
  barras[201].Cierre = 0.0;   // percentage: exactly 0
  barras[202].Cierre = -(barras[202].Maximo - barras[202].Minimo);  // volatility: exactly 0
  auto f = FuenteDe(barras);
  orv::prueba::CSoloGetDatos lento(f.get());
  for (int tipo : {BANDA_LINEAL, BANDA_PORCENTUAL, BANDA_VOLATILIDAD}) {
    for (double ancho : {2.5, -7.25}) {
      CEstBanda rapida(f.get(), 0, tipo, CAMPO_CIERRE, ancho), pausada(&lento, 0, tipo, CAMPO_CIERRE, ancho);
      for (long desde : {0L, 150L, 300L}) {
        rapida.Calcular(desde, 300, YRB_MODO_NORMAL);
        pausada.Calcular(desde, 300, YRB_MODO_NORMAL);
        EXPECT_TRUE(orv::prueba::MismosBits(orv::prueba::Lineas(rapida, 1), orv::prueba::Lineas(pausada, 1)))
            << "kind " << tipo << " width " << ancho << " from " << desde;
      }
    }
  }
}

}  // namespace
