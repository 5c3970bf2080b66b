// The accumulation/distribution line, the Chaikin oscillator and the money flow index.
#include "indicators2/oscacd.h"
#include "indicators2/osccko.h"
#include "indicators2/oscmfi.h"
#include "indicators2/registro.h"

#include "../../indicators4/tests/velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orv::prueba::IgualLinea;
using orv::prueba::Linea;
// The marker for a bar without value. It equals itself, unlike a NaN, so EXPECT_EQ can test for it
// directly.
constexpr double M = YRB_SIN_VALOR;

// The textbook accumulation/distribution line: close location value times volume, summed; a bar
// with no range adds nothing.
std::vector<double> LineaAD(const orv::prueba::tagCAMPOS& k) {
  std::vector<double> out;
  double t = 0.0;
  for (std::size_t i = 0; i < k.c.size(); ++i) {
    const double r = k.h[i] - k.l[i];
    // The test on the range avoids a division by zero. With high 12, low 8, close 11 and volume
    // 200 the bar adds (3 - 1) / 4 x 200 = 100.
    if (r != 0.0) t += ((k.c[i] - k.l[i]) - (k.h[i] - k.c[i])) / r * k.v[i];
    out.push_back(t);
  }
  return out;
}

// The oscillator written out: both averages seeded with the simple mean of their first period
// bars (the fast one from bar 0, the slow one ending at slow - 1), then exponential.
std::vector<double> Chaikin(const std::vector<double>& ad, int f, int w) {
  const int total = static_cast<int>(ad.size());
  // n is the period and semilla the bar where the seed mean ends; semilla must be at least n - 1
  // and below the total, or the sum reads outside the line. Bars before the seed keep the marker.
  const auto ema = [&](int n, int semilla) {
    std::vector<double> e(total, M);
    double s = 0.0;
    for (int i = semilla - n + 1; i <= semilla; ++i) s += ad[i];
    e[semilla] = s / n;
    for (int i = semilla + 1; i < total; ++i) e[i] = e[i - 1] + 2.0 / (n + 1) * (ad[i] - e[i - 1]);
    return e;
  };
  const auto rapida = ema(f, f - 1), lenta = ema(w, w - 1);
  std::vector<double> out(total, M);
  // With the fast period longer than the slow one, the fast average still has the marker here: for
  // 10 and 3, bars 2 to 8 stay without value.
  for (int i = w - 1; i < total; ++i)
    if (!EsSinValor(rapida[i]) && !EsSinValor(lenta[i])) out[i] = rapida[i] - lenta[i];
  return out;
}

// The textbook money flow index: 100 - 100 / (1 + positive flow / negative flow) over n bars.
std::vector<double> MoneyFlow(const orv::prueba::tagCAMPOS& k, int n) {
  const int total = static_cast<int>(k.c.size());
  std::vector<double> tp(total), pos(total, 0.0), neg(total, 0.0), out(total, M);
  for (int i = 0; i < total; ++i) tp[i] = (k.h[i] + k.l[i] + k.c[i]) / 3.0;
  // Bar 0 has nothing to compare with, so it has no flow. An unchanged typical price counts on
  // neither side.
  for (int i = 1; i < total; ++i) {
    if (tp[i] > tp[i - 1]) pos[i] = tp[i] * k.v[i];
    if (tp[i] < tp[i - 1]) neg[i] = tp[i] * k.v[i];
  }
  // The first window is bars 1 to n, which leaves out bar 0 and its missing flow.
  for (int i = n; i < total; ++i) {
    double p = 0.0, q = 0.0;
    for (int j = i - n + 1; j <= i; ++j) p += pos[j], q += neg[j];
    // Without negative flow the quotient has no divisor, so the bar before is repeated. At the
    // first window that is the marker, which is carried on until a window has negative flow.
    out[i] = q != 0.0 ? 100.0 - 100.0 / (1.0 + p / q) : out[i - 1];
  }
  return out;
}

}  // namespace

// Each bar is {close, high, low, volume}. Bar 0 closes mid-range and adds 0, bar 1 adds 2 / 4 x
// 200 = 100, and bar 3 closes at its high and adds its whole volume of 100.
TEST(COscACD, HandComputedTable) {
  auto precios = orv::prueba::Velas({{10, 12, 8, 100}, {11, 12, 8, 200}, {9, 9, 9, 300}, {12, 12, 10, 100}});
  COscACD acd(precios.get(), 0);
  EXPECT_EQ(acd.GetNombreFuente(), "AccumDistrib");
  EXPECT_EQ(acd.GetTipoFuente(), 16);
  EXPECT_EQ(acd.GetOffset(), 0);
  acd.Calcular(0, 3, YRB_MODO_NORMAL);
  // Bar 2 has no range: it repeats bar 1.
  EXPECT_TRUE(IgualLinea(Linea(acd), {0, 100, 100, 200}));

  // A first bar without range has no earlier sum to repeat: the line starts at 0, not at the
  // marker.
  auto primeraSinRango = orv::prueba::Velas({{5, 5, 5, 100}, {7, 7, 5, 100}});
  COscACD otra(primeraSinRango.get(), 0);
  otra.Calcular(0, 1, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(otra), {0, 100}));
}

TEST(COscACD, EqualsTheTextbookLineAlsoContinued) {
  const auto barras = orv::prueba::SerieDePrueba(80, 14);
  auto precios = orv::prueba::FuenteDe(barras);
  COscACD acd(precios.get(), 0);
  acd.Calcular(0, 30, YRB_MODO_NORMAL);
  // The second call has to take up the sum left at bar 30; starting again from 0 would shift every
  // later bar.
  acd.Calcular(31, 79, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(acd), LineaAD(orv::prueba::Campos(barras))));
}

TEST(COscACD, AGapHasNoValueAndTheSumCarriesOverIt) {
  auto barras = orv::prueba::SerieDePrueba(30, 18);
  // The expected line and the volume of bar 12 are taken before the bar is blanked, since both are
  // needed to work out the difference.
  const auto esperado = LineaAD(orv::prueba::Campos(barras));
  const double hueco = barras[12].Volumen;
  barras[12].Volumen = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscACD completo(precios.get(), 0), partes(precios.get(), 0);
  completo.Calcular(0, 29, YRB_MODO_NORMAL);
  partes.Calcular(0, 12, YRB_MODO_NORMAL);
  partes.Calcular(13, 29, YRB_MODO_NORMAL);  // continued from the last bar with a value
  const auto real = Linea(completo);
  EXPECT_EQ(real[12], M);
  // What bar 12 would have added with its volume. The bars after the gap must lie below the full
  // line by exactly this amount, as the sum goes on from bar 11.
  const double salto = ((barras[12].Cierre - barras[12].Minimo) - (barras[12].Maximo - barras[12].Cierre)) /
                       (barras[12].Maximo - barras[12].Minimo) * hueco;
  for (int b = 0; b < 30; ++b) {
    if (b == 12) continue;
    EXPECT_NEAR(real[b], b < 12 ? esperado[b] : esperado[b] - salto, 1e-6) << b;
  }
  EXPECT_TRUE(IgualLinea(Linea(partes), real));
}

TEST(COscCKO, HandComputedTable) {
  // Fast 1, slow 2 on the accumulation line 0, 100, 100, 200: the fast average is the line itself;
  // the slow one 50 at bar 1, then k = 2 / 3.
  auto precios = orv::prueba::Velas({{10, 12, 8, 100}, {11, 12, 8, 200}, {9, 9, 9, 300}, {12, 12, 10, 100}});
  COscCKO cko(precios.get(), 0);
  EXPECT_EQ(cko.GetNombreFuente(), "ChaikinOsc");
  EXPECT_EQ(cko.GetTipoFuente(), 45);
  // The first valid bar is the slow period less 1: 9 for the default of 10, and 1 once the slow
  // period is 2.
  EXPECT_EQ(cko.GetOffset(), 9);
  st_variable v[] = {st_variable(1), st_variable(2), st_variable(5.0)};
  cko.ModificarParametros(v);
  EXPECT_EQ(cko.GetOffset(), 1);
  cko.Calcular(1, 3, YRB_MODO_NORMAL);
  // s2 is 83.33 and s3 161.11, so the oscillator gives 16.67 at bar 2 and 38.89 at bar 3. The band
  // line starts at bar 1 as well.
  const double s2 = 50.0 + 2.0 / 3.0 * 50.0, s3 = s2 + 2.0 / 3.0 * (200.0 - s2);
  EXPECT_TRUE(IgualLinea(Linea(cko), {M, 50.0, 100.0 - s2, 200.0 - s3}));
  EXPECT_TRUE(IgualLinea(Linea(cko, 1), {M, 5, 5, 5}));
}

TEST(COscCKO, FastLongerThanSlowLeavesTheBarsBeforeTheFastSeed) {
  const auto barras = orv::prueba::SerieDePrueba(40, 6);
  auto precios = orv::prueba::FuenteDe(barras);
  COscCKO cko(precios.get(), 0);
  st_variable v[] = {st_variable(10), st_variable(3), st_variable(0.0)};
  cko.ModificarParametros(v);
  // The first valid bar follows the slow period alone, 3 - 1 = 2, although the fast average has no
  // seed until bar 9.
  EXPECT_EQ(cko.GetOffset(), 2);
  cko.Calcular(2, 39, YRB_MODO_NORMAL);
  const auto real = Linea(cko);
  for (int b = 0; b <= 8; ++b) EXPECT_EQ(real[b], M) << b;  // first .. first + 6, and before first
  EXPECT_TRUE(IgualLinea(real, Chaikin(LineaAD(orv::prueba::Campos(barras)), 10, 3)));
}

TEST(COscCKO, EqualsTheOscillatorWrittenOut) {
  const auto barras = orv::prueba::SerieDePrueba(120, 15);
  auto precios = orv::prueba::FuenteDe(barras);
  // Equal periods make both averages the same, so the line is 0 from bar 4. A fast period of 1 has
  // a factor of 2 / 2 = 1, so that average is the accumulation line itself.
  for (auto [f, w] : {std::pair{3, 10}, {5, 5}, {1, 7}}) {
    SCOPED_TRACE(testing::Message() << f << ", " << w);
    COscCKO cko(precios.get(), 0);
    st_variable v[] = {st_variable(f), st_variable(w), st_variable(0.0)};
    cko.ModificarParametros(v);
    cko.Calcular(cko.GetOffset(), 119, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(cko), Chaikin(LineaAD(orv::prueba::Campos(barras)), f, w)));
  }
}

TEST(COscCKO, PeriodsTogetherOnlyLevelAlways) {
  // One period at or below 0 rejects both: the valid 5 is dropped too and the defaults 3 and 10
  // stay. The band of 7 is taken all the same.
  for (auto [f, w] : {std::pair{0, 5}, {5, 0}, {-2, 4}}) {
    COscCKO cko;
    st_variable v[] = {st_variable(f), st_variable(w), st_variable(7.0)};
    cko.ModificarParametros(v);
    EXPECT_EQ(cko.GetRapida(), 3);
    EXPECT_EQ(cko.GetLenta(), 10);
    EXPECT_EQ(cko.GetOffset(), 9);
    EXPECT_EQ(cko.GetBanda(), 7.0);
  }
}

TEST(COscMFI, HandComputedTable) {
  // Typical prices 10, 11, 10, 12, 12; flows 1000, 1100, 2000, 1200, 1200.
  auto precios = orv::prueba::Velas({{10, 10, 10, 100}, {11, 11, 11, 100}, {10, 10, 10, 200}, {12, 12, 12, 100},
                                     {12, 12, 12, 100}});
  COscMFI mfi(precios.get(), 0);
  EXPECT_EQ(mfi.GetNombreFuente(), "MFI");
  EXPECT_EQ(mfi.GetTipoFuente(), 49);
  EXPECT_EQ(mfi.GetOffset(), 14);
  st_variable v[] = {st_variable(2), st_variable(70.0), st_variable(30.0)};
  mfi.ModificarParametros(v);
  // Bar 2 sets 1100 up against 2000 down, written below as means over two bars, which gives 35.48.
  // Bar 3 sets 1200 against 2000: 100 - 100 / 1.6 = 37.5.
  mfi.Calcular(2, 4, YRB_MODO_NORMAL);
  // Bar 4's window has no negative flow: it repeats bar 3.
  EXPECT_TRUE(IgualLinea(Linea(mfi), {M, M, 100.0 - 100.0 / (550.0 / 1000.0 + 1.0), 37.5, 37.5}));
  EXPECT_TRUE(IgualLinea(Linea(mfi, 1), {M, M, 70, 70, 70}));
  EXPECT_TRUE(IgualLinea(Linea(mfi, 2), {M, M, 30, 30, 30}));
}

TEST(COscMFI, OnlyRisingPricesRepeatTheBarBefore) {
  auto precios = orv::prueba::VelasPlanas({10, 11, 12, 13, 14, 15});
  COscMFI mfi(precios.get(), 0);
  st_variable v[] = {st_variable(2), st_variable(80.0), st_variable(20.0)};
  mfi.ModificarParametros(v);
  // No window has negative flow, so there is never an earlier value to repeat and the marker runs
  // through to the last bar.
  mfi.Calcular(2, 5, YRB_MODO_NORMAL);
  for (int b = 0; b < 6; ++b) EXPECT_EQ(mfi.GetDatos(b, 0, 0).d, M) << b;  // never 100
}

TEST(COscMFI, EqualsTheTextbookIndex) {
  const auto barras = orv::prueba::SerieDePrueba(100, 16);
  auto precios = orv::prueba::FuenteDe(barras);
  // A period of 1 makes the repeat rule matter most: each bar that does not fall has no negative
  // flow and takes the value before it.
  for (int n : {14, 1, 5}) {
    SCOPED_TRACE(n);
    COscMFI mfi(precios.get(), 0);
    st_variable v[] = {st_variable(n), st_variable(80.0), st_variable(20.0)};
    mfi.ModificarParametros(v);
    mfi.Calcular(n, 99, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(mfi), MoneyFlow(orv::prueba::Campos(barras), n)));
  }
}

TEST(COscMFI, AGapHasNoValueWhileItIsInTheWindow) {
  auto barras = orv::prueba::SerieDePrueba(40, 19);
  // Computed before the close is blanked, so the bars outside the gap's reach are held to the
  // values of the untouched series.
  const auto esperado = MoneyFlow(orv::prueba::Campos(barras), 5);
  barras[20].Cierre = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscMFI mfi(precios.get(), 0);
  st_variable v[] = {st_variable(5), st_variable(80.0), st_variable(20.0)};
  mfi.ModificarParametros(v);
  mfi.Calcular(5, 39, YRB_MODO_NORMAL);
  const auto real = Linea(mfi);
  // The flows of bars 20 and 21 (which compares with bar 20) stay in the means up to bar 25.
  for (int b = 5; b < 40; ++b) {
    // With a period of 5, bar 21's flow last counts in the window 21 to 25; bar 26 sums bars 22 to
    // 26 and has its value again.
    if (b >= 20 && b <= 25)
      EXPECT_EQ(real[b], M) << b;
    else
      EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
  }
}

// Unlike COscCKO, which takes its band even when the periods are refused, a period of 0 here
// refuses the levels too: 80 and 20 stay.
TEST(COscMFI, PeriodZeroChangesNothingLevelsIncluded) {
  COscMFI mfi;
  st_variable v[] = {st_variable(0), st_variable(70.0), st_variable(30.0)};
  mfi.ModificarParametros(v);
  EXPECT_EQ(mfi.GetPeriodo(), 14);
  EXPECT_EQ(mfi.GetBandaSuperior(), 80.0);
  EXPECT_EQ(mfi.GetBandaInferior(), 20.0);
  EXPECT_EQ(mfi.GetOffset(), 14);
}

TEST(Contrato, AccumulationAndMoneyFlow) {
  // The cases below name their class by type number only, so the registration comes first.
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO acd;
  acd.lTipo = 16;
  orv::prueba::VerificarContrato(acd);

  orv::prueba::tagCASO_CONTRATO cko;
  cko.lTipo = 45;
  cko.nLineas = 2;
  cko.periodoCero = {st_variable(0), st_variable(10), st_variable(0.0)};
  cko.bandas = {{1, 0.0}};
  orv::prueba::VerificarContrato(cko);
  // The same class again with the fast period longer than the slow one; the expected band line
  // follows the third parameter, -1.
  cko.parametros = {st_variable(10), st_variable(3), st_variable(-1.0)};
  cko.periodoCero = {};
  cko.bandas = {{1, -1.0}};
  orv::prueba::VerificarContrato(cko);

  orv::prueba::tagCASO_CONTRATO mfi;
  mfi.lTipo = 49;
  mfi.nLineas = 3;
  mfi.periodoCero = {st_variable(0), st_variable(80.0), st_variable(20.0)};
  mfi.bandas = {{1, 80.0}, {2, 20.0}};
  orv::prueba::VerificarContrato(mfi);
}
