// The market-breadth indicators of this library: hand tables on six bars, zero divisors, sources
// with gaps, the running sum of the two-average oscillator and the shared protocol.
#include "indicators3/oscamplitud.h"
#include "indicators3/registro.h"
#include "indicators4/oscamplitud.h"
#include "indicators4/tests/amplitud_prueba.h"
#include "yrbcore/tests/referencias.h"

#include <gtest/gtest.h>

using namespace orv::prueba;

TEST(BreadthIndicators3, HandTablesOfTheMeans) {
  const auto& t = TablaAmplitud();
  EsperarLinea(Calculada<COscABI>(t), {M, M, 13 / 3.0, 11 / 3.0, 7, 19 / 3.0});
  EsperarLinea(Calculada<COscADI>(t), {M, M, 13 / 3.0, 5 / 3.0, 5, 13 / 3.0});
  // (A / D) / (UV / DV): 1, 2, 0.6, 2, 1, 1.5.
  EsperarLinea(Calculada<COscARM>(t), {M, M, 1.2, 4.6 / 3, 1.2, 1.5});
  EsperarLinea(Calculada<COscHLR>(t), {M, M, M, M, (9 + 2 / 3.0) / 5, (10 + 2 / 3.0) / 5});
  EsperarLinea(Calculada<COscUDV>(t), {M, M, 50, 40 / 3.0, 100, 185 / 3.0});
  // A period of 1 is the work value itself.
  EsperarLinea(Calculada<COscADI>(t, {st_variable(1)}), {5, 0, 8, -3, 10, 6});
}

TEST(BreadthIndicators3, ZeroDivisorsGiveNoValue) {
  // Bar 1 of each: no declines (HLR, ARM), no advancing volume (ARM), nothing traded (TIX).
  EsperarLinea(Calculada<COscHLR>({{4, 2, 1, 1}, {3, 0, 1, 1}, {6, 3, 1, 1}, {8, 4, 1, 1}}, {st_variable(2)}),
               {M, M, M, 2});
  EsperarLinea(Calculada<COscARM>({{4, 2, 1, 1}, {3, 1, 0, 5}, {6, 3, 2, 1}, {8, 4, 4, 2}}, {st_variable(2)}),
               {M, M, M, 1});
  // TIX, 3 bars: the share of advances 200/3, none, 75, 40, 75, 75; the average starts again at
  // bar 4 with the mean of bars 2..4.
  auto filas = TablaAmplitud();
  filas[1].a = filas[1].d = 0;
  const double semilla = (75 + 40 + 75) / 3.0;
  EsperarLinea(Calculada<COscTIX>(filas, {st_variable(3)}), {M, M, M, M, semilla, semilla + 0.5 * (75 - semilla)});
}

TEST(COscTIX, ExponentialAverageOfTheShareOfAdvances) {
  std::vector<double> w;
  for (const tagAMPLITUD& f : TablaAmplitud()) w.push_back(f.a * 100 / (f.a + f.d));
  auto f = FuenteAmplitud(TablaAmplitud());
  COscTIX tix(f.get(), 0);
  EsperarLinea(LineaCompleta(tix), std::vector<double>(6, M));  // 21 bars
  st_variable tres[] = {st_variable(3)};
  tix.ModificarParametros(tres);
  EsperarLinea(LineaCompleta(tix), EmaReferencia(w, 3, 2));
  EXPECT_EQ(tix.GetTotalLineas(), 1);
  EXPECT_DOUBLE_EQ(tix.GetDatos(3, 0, 1).d, 40.0);
  // Back to a period longer than the series: no value is left from the shorter one.
  st_variable veintiuno[] = {st_variable(21)};
  tix.ModificarParametros(veintiuno);
  EsperarLinea(LineaCompleta(tix), std::vector<double>(6, M));
}

TEST(COscMSI, RunningSumOfTheOscillatorFromBarQMinusOne) {
  auto barras = SerieAmplitud(40);
  auto f = FuenteDe(barras);
  COscMSI msi(f.get(), 0);
  COscCLE cle(f.get(), 0);
  const auto o = LineaCompleta(cle);
  const auto l = LineaCompleta(msi);
  for (int b = 0; b <= 18; ++b) EXPECT_TRUE(EsSinValor(l[b])) << b;
  EXPECT_DOUBLE_EQ(l[19], o[19]);
  EXPECT_DOUBLE_EQ(l[20], o[19] + o[20]);
  double suma = 0;
  for (int b = 19; b < 40; ++b) suma += o[b];
  EXPECT_NEAR(l[39], suma, 1e-9 * std::fabs(suma));

  // Hand values with p 2, q 3 on the six bars: the oscillator from bar 2, summed.
  auto t = FuenteAmplitud(TablaAmplitud());
  COscMSI corto(t.get(), 0);
  COscCLE oscilador(t.get(), 0);
  st_variable pq[] = {st_variable(2), st_variable(3)};
  corto.ModificarParametros(pq);
  oscilador.ModificarParametros(pq);
  EXPECT_EQ(corto.GetOscilador().GetLenta(), 3);
  const auto c = LineaCompleta(oscilador);
  EsperarLinea(LineaCompleta(corto), {M, M, c[2], c[2] + c[3], c[2] + c[3] + c[4], c[2] + c[3] + c[4] + c[5]});
}

TEST(COscMSI, OpenLastBarAndShortSeries) {
  auto f = FuenteDe(SerieAmplitud(40));
  COscMSI completo(f.get(), 0), abierto(f.get(), 0);
  const auto l = LineaCompleta(completo);
  // Up to the last bar from bar 0: every bar, not only bar q - 1.
  abierto.Calcular(0, -2, YRB_MODO_NORMAL);
  EsperarLinea(Lineas(abierto, 1)[0], l);

  // A last bar below q: nothing is declared.
  auto corta = FuenteDe(SerieAmplitud(21));
  COscMSI msi(corta.get(), 0);
  msi.Calcular(0, 19, YRB_MODO_NORMAL);
  EXPECT_EQ(msi.GetTotalDatos(0), 0);
  msi.Calcular(0, 20, YRB_MODO_NORMAL);
  EXPECT_EQ(msi.GetTotalDatos(0), 21);
}

TEST(COscMSI, ParametersReachTheOscillatorOnlyWhenBothArePositive) {
  COscMSI msi;
  st_variable malo[] = {st_variable(5), st_variable(0)};
  msi.ModificarParametros(malo);
  EXPECT_EQ(msi.GetLenta(), 20);
  EXPECT_EQ(msi.GetOscilador().GetRapida(), 10);
  st_variable bueno[] = {st_variable(5), st_variable(8)};
  msi.ModificarParametros(bueno);
  EXPECT_EQ(msi.GetOscilador().GetRapida(), 5);
  EXPECT_EQ(msi.GetOscilador().GetLenta(), 8);
}

TEST(BreadthIndicators3, ABarWithoutValueInTheSource) {
  orv::RegistrarClases_indicators3();
  for (const auto& [tipo, n] : {std::pair{63L, 3}, {60L, 3}, {67L, 3}, {76L, 5}, {73L, 3}})
    VerificarHueco(tipo, HUECO::VENTANA, n);

  // MSI carries its sum over the bars where the oscillator has no value.
  auto barras = SerieAmplitud(50);
  barras[20].Minimo = YRB_SIN_VALOR;
  auto f = FuenteDe(barras);
  COscMSI msi(f.get(), 0);
  COscCLE cle(f.get(), 0);
  const auto o = LineaCompleta(cle);
  const auto l = LineaCompleta(msi);
  for (int b = 20; b < 40; ++b) EXPECT_TRUE(EsSinValor(l[b])) << b;
  EXPECT_NEAR(l[40], l[19] + o[40], 1e-9 * std::fabs(l[40]));
  EXPECT_NEAR(l[41], l[40] + o[41], 1e-9 * std::fabs(l[41]));
}

TEST(BreadthIndicators3, SharedProtocol) {
  orv::RegistrarClases_indicators3();
  for (const tagCLASE_AMPLITUD& c : {tagCLASE_AMPLITUD{63, 3, false}, {60, 3, false}, {67, 3, false}, {76, 5, false},
                                     {73, 3, false}, {71, 21, false}, {68, 20, true}})
    VerificarContratoAmplitud(c);
}
