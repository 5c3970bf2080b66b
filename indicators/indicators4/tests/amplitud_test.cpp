// The market-breadth indicators of this library: hand tables on six bars, the short-series guard,
// the periods they refuse, sources with gaps and zero divisors, and the shared protocol.
#include "indicators4/oscamplitud.h"
#include "indicators4/registro.h"
#include "indicators4/tests/amplitud_prueba.h"
#include "yrbcore/tests/referencias.h"

#include <gtest/gtest.h>

using namespace orv::prueba;

namespace {

// A - D of the hand table.
std::vector<double> Diferencias() {
  std::vector<double> x;
  for (const tagAMPLITUD& f : TablaAmplitud()) x.push_back(f.a - f.d);
  return x;
}

}  // namespace

TEST(COscADR, HandTableAndZeroCounts) {
  EsperarLinea(Calculada<COscADR>(TablaAmplitud()),
               {M, M, (2 + 1 + 3) / 3.0, (1 + 3 + 2 / 3.0) / 3, (3 + 2 / 3.0 + 3) / 3, (2 / 3.0 + 3 + 3) / 3});
  // No declines, or no advances: the ratio is 0, not a division by zero.
  EsperarLinea(Calculada<COscADR>({{4, 0, 1, 1}, {0, 5, 1, 1}, {6, 3, 1, 1}, {8, 2, 1, 1}}), {M, M, 2 / 3.0, 2});
  // Three bars without new lows after ratios with fractions: a mean of exactly 0.
  const auto l = Calculada<COscADR>({{1, 10, 1, 1}, {2, 10, 1, 1}, {4, 0, 1, 1}, {9, 0, 1, 1}, {2, 0, 1, 1}});
  EXPECT_EQ(l[4], 0.0);
}

TEST(COscOVE, ExponentialAverageOfTheDifferenceInAHiddenLine) {
  auto f = FuenteAmplitud(TablaAmplitud());
  COscOVE ove(f.get(), 0);
  st_variable tres[] = {st_variable(3)};
  ove.ModificarParametros(tres);
  EsperarLinea(LineaCompleta(ove), EmaReferencia(Diferencias(), 3, 2));
  // The series the average reads is line 1, which charts do not count.
  EXPECT_EQ(ove.GetTotalLineas(), 1);
  for (int b = 0; b < 6; ++b) EXPECT_EQ(ove.GetDatos(b, 0, 1).d, Diferencias()[b]);
}

TEST(COscNHL, SimpleAverageOfTheDifference) {
  EsperarLinea(Calculada<COscNHL>(TablaAmplitud()), {M, M, M, M, 20 / 5.0, 21 / 5.0});
  // The embedded simple average shows a mean of exactly 0 as the bar before (0 at its first bar).
  EsperarLinea(Calculada<COscNHL>({{5, 0, 1, 1}, {0, 5, 1, 1}, {3, 0, 1, 1}, {0, 3, 1, 1}}, {st_variable(2)}),
               {M, 0.0, -1.0, -1.0});
}

TEST(COscNHL, ANewPeriodIsUsedByTheNextCalculation) {
  auto barras = SerieAmplitud(30);
  auto f = FuenteDe(barras);
  COscNHL nhl(f.get(), 0);
  LineaCompleta(nhl);
  st_variable ocho[] = {st_variable(8)};
  nhl.ModificarParametros(ocho);
  EXPECT_EQ(nhl.GetPeriodo(), 8);
  const auto l = LineaCompleta(nhl);
  double suma = 0;
  for (int b = 22; b <= 29; ++b) suma += barras[b].Maximo - barras[b].Minimo;
  EXPECT_NEAR(l[29], suma / 8, 1e-9);
  for (int b = 0; b < 7; ++b) EXPECT_TRUE(EsSinValor(l[b])) << b;
}

TEST(COscUDR, SimpleAverageOfTheVolumeRatio) {
  EsperarLinea(Calculada<COscUDR>(TablaAmplitud()),
               {M, M, 7.5 / 3, (0.5 + 5 + 1 / 3.0) / 3, (5 + 1 / 3.0 + 3) / 3, (1 / 3.0 + 3 + 2) / 3});
  // No declining volume: that bar has no ratio, nor has any window holding it.
  EsperarLinea(Calculada<COscUDR>({{1, 1, 4, 2}, {1, 1, 6, 0}, {1, 1, 3, 1}, {1, 1, 9, 3}, {1, 1, 2, 1}, {1, 1, 8, 2}}),
               {M, M, M, M, (3 + 3 + 2) / 3.0, (3 + 2 + 4) / 3.0});
}

TEST(COscCLE, FastMinusSlowExponentialAverage) {
  const auto x = Diferencias();
  const auto rapida = EmaReferencia(x, 2, 1), lenta = EmaReferencia(x, 3, 2);
  auto f = FuenteAmplitud(TablaAmplitud());
  COscCLE cle(f.get(), 0);
  st_variable pq[] = {st_variable(2), st_variable(3)};
  cle.ModificarParametros(pq);
  std::vector<double> esperado(6, M);
  for (int b = 2; b < 6; ++b) esperado[b] = rapida[b] - lenta[b];
  EsperarLinea(LineaCompleta(cle), esperado);
  for (int k = 1; k <= 2; ++k) EXPECT_EQ(cle.GetDatos(3, 0, k).d, -3.0) << "hidden line " << k;

  // A zero period changes neither.
  st_variable cero[] = {st_variable(0), st_variable(7)};
  cle.ModificarParametros(cero);
  EXPECT_EQ(cle.GetRapida(), 2);
  EXPECT_EQ(cle.GetLenta(), 3);
}

TEST(BreadthIndicators4, ALastBarBelowThePeriodChangesNothing) {
  orv::RegistrarClases_indicators4();
  const auto filas = TablaAmplitud();
  // ADR 3, OVE 10, NHL 5, UDR 3, CLE 20 (its larger period): each asked for bars 0..period - 1.
  for (const auto& [tipo, periodo] : {std::pair{61L, 3}, {70L, 10}, {75L, 5}, {72L, 3}, {65L, 20}}) {
    SCOPED_TRACE(tipo);
    auto largo = FuenteDe(SerieAmplitud(periodo));
    tagCREAR_CALCULO args;
    args.pFuente = largo.get();
    std::unique_ptr<CFuenteDatos> obj(CrearCalculo(tipo, args));
    obj->Calcular(0, periodo - 1, YRB_MODO_NORMAL);
    EXPECT_EQ(obj->GetTotalDatos(0), 0) << "the count is not declared";
    obj->Calcular(-1, -2, YRB_MODO_NORMAL);
    EXPECT_EQ(obj->GetTotalDatos(0), 0);
  }
  // Calculated once on six bars, then asked for fewer bars than a longer period needs: the count
  // and the values stay.
  auto f = FuenteAmplitud(filas);
  COscADR adr(f.get(), 0);
  const auto antes = LineaCompleta(adr);
  f->Anadir(BarrasAmplitud({{1, 2, 3, 4}}));
  st_variable ocho[] = {st_variable(8)};
  adr.ModificarParametros(ocho);
  adr.Calcular(0, 6, YRB_MODO_NORMAL);
  EXPECT_EQ(adr.GetTotalDatos(0), 6);
  EsperarLinea(Lineas(adr, 1)[0], antes);
}

TEST(BreadthIndicators4, AFirstBarBelowThePeriodRecalculatesFromBarZero) {
  auto f = FuenteAmplitud(TablaAmplitud());
  COscADR adr(f.get(), 0);
  LineaCompleta(adr);
  tagBARRA b0 = f->GetBarra(0);
  b0.Minimo = 10;  // A/D of bar 0: 1
  f->SetBarra(0, b0);
  adr.Calcular(2, 5, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(adr.GetDatos(2, 0, 0).d, (1 + 1 + 3) / 3.0);
}

TEST(BreadthIndicators4, OveMarksTheRangeItRecalculates) {
  // Values of a shorter period are not left at bars a longer period has no value for.
  auto f = FuenteAmplitud(TablaAmplitud());
  COscOVE ove(f.get(), 0);
  st_variable dos[] = {st_variable(2)}, cuatro[] = {st_variable(4)};
  ove.ModificarParametros(dos);
  LineaCompleta(ove);
  EXPECT_FALSE(EsSinValor(ove.GetDatos(1, 0, 0).d));
  ove.ModificarParametros(cuatro);
  ove.Calcular(0, 5, YRB_MODO_NORMAL);
  EsperarLinea(Lineas(ove, 1)[0], EmaReferencia(Diferencias(), 4, 3));
}

TEST(BreadthIndicators4, NegativeAndZeroPeriodsAreRefused) {
  st_variable menosCuatro[] = {st_variable(-4)}, cero[] = {st_variable(0)};
  COscADR adr;
  COscOVE ove;
  COscNHL nhl;
  COscUDR udr;
  for (COscAmplitudPeriodo* o : std::initializer_list<COscAmplitudPeriodo*>{&adr, &ove, &nhl, &udr}) {
    const int antes = o->GetPeriodo();
    o->ModificarParametros(menosCuatro);
    o->ModificarParametros(cero);
    EXPECT_EQ(o->GetPeriodo(), antes) << o->GetNombreFuente().View();
  }
  COscCLE cle;
  st_variable negativo[] = {st_variable(5), st_variable(-4)};
  cle.ModificarParametros(negativo);
  EXPECT_EQ(cle.GetRapida(), 10);
  EXPECT_EQ(cle.GetLenta(), 20);
}

TEST(BreadthIndicators4, ABarWithoutValueInTheSource) {
  orv::RegistrarClases_indicators4();
  VerificarHueco(61, HUECO::VENTANA, 3);  // ADR
  VerificarHueco(75, HUECO::VENTANA, 5);  // NHL
  // OVE, 3 bars, declines of bar 1 missing: the average starts again at bar 4 with the mean of the
  // differences of bars 2..4 (8, -3, 10), then goes on with k = 0.5 (6, then 7 - 2).
  auto filas = TablaAmplitud();
  filas.push_back({7, 2, 1, 1});
  filas[1].d = YRB_SIN_VALOR;
  EsperarLinea(Calculada<COscOVE>(filas, {st_variable(3)}), {M, M, M, M, 5.0, 5.5, 5.25});
}

TEST(BreadthIndicators4, SharedProtocol) {
  orv::RegistrarClases_indicators4();
  for (const tagCLASE_AMPLITUD& c : {tagCLASE_AMPLITUD{61, 3, false}, {70, 10, false}, {75, 5, false},
                                     {72, 3, false}, {65, 20, true}})
    VerificarContratoAmplitud(c);
}
