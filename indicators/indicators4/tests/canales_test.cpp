// The DeMarker oscillator.
#include "indicators4/oscdmk.h"
#include "indicators4/registro.h"

#include "velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orv::prueba::IgualLinea;
using orv::prueba::Linea;
constexpr double M = YRB_SIN_VALOR;

void Parametros(CFuenteDatos& obj, int n, double superior = 80.0, double inferior = 20.0) {
  st_variable v[] = {st_variable(n), st_variable(superior), st_variable(inferior)};
  obj.ModificarParametros(v);
}

// The textbook DeMarker: DeMax and DeMin averaged over n bars, DeMax / (DeMax + DeMin) x 100.
std::vector<double> DeMarker(const orv::prueba::tagCAMPOS& k, int n) {
  const int total = static_cast<int>(k.h.size());
  std::vector<double> deMax(total, 0.0), deMin(total, 0.0), out(total, M);
  for (int i = 1; i < total; ++i) {
    deMax[i] = std::max(k.h[i] - k.h[i - 1], 0.0);
    deMin[i] = std::max(k.l[i - 1] - k.l[i], 0.0);
  }
  for (int i = n; i < total; ++i) {
    double smaMax = 0.0, smaMin = 0.0;
    for (int j = i - n + 1; j <= i; ++j) smaMax += deMax[j] / n, smaMin += deMin[j] / n;
    if (smaMax + smaMin > 0.0) out[i] = 100.0 * smaMax / (smaMax + smaMin);
  }
  return out;
}

}  // namespace

TEST(COscDMK, NameTypeLinesAndDefaults) {
  COscDMK dmk(nullptr, 0);
  EXPECT_EQ(dmk.GetNombreFuente(), "DMKOsc");
  EXPECT_EQ(dmk.GetTipoFuente(), 114);
  EXPECT_EQ(dmk.GetTotalLineas(), 3);
  EXPECT_EQ(dmk.GetPeriodo(), 13);
  EXPECT_EQ(dmk.GetBandaSuperior(), 80.0);
  EXPECT_EQ(dmk.GetBandaInferior(), 20.0);
  EXPECT_EQ(dmk.GetOffset(), 13);
}

// n 3. UP 1, 0, 2, 0, 0, 0, 0 and DN 0, 2, 0, 0, 0, 0, 0 from bar 1. A window with no rise of the
// high and no fall of the low (bars 6 and 7) has no value.
TEST(COscDMK, HandComputedTable) {
  auto precios = orv::prueba::Velas(
      {{9, 10, 8}, {10, 11, 9}, {8, 10, 7}, {10, 12, 8}, {10, 12, 8}, {10, 11, 9}, {10, 11, 9}, {10, 11, 9}});
  COscDMK dmk(precios.get(), 0);
  Parametros(dmk, 3);
  dmk.Calcular(3, 7, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(dmk), {M, M, M, 60.0, 50.0, 100.0, M, M}));
  EXPECT_TRUE(IgualLinea(Linea(dmk, 1), {M, M, M, 80, 80, 80, 80, 80}));
  EXPECT_TRUE(IgualLinea(Linea(dmk, 2), {M, M, M, 20, 20, 20, 20, 20}));
}

TEST(COscDMK, HighsThatNeverRiseGiveZeroWhereALowFell) {
  auto precios = orv::prueba::Velas({{9, 10, 8}, {9, 10, 7}, {9, 9, 7}, {8, 9, 6}, {8, 8, 6}, {8, 8, 6}});
  COscDMK dmk(precios.get(), 0);
  Parametros(dmk, 2);
  dmk.Calcular(2, 5, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(dmk), {M, M, 0.0, 0.0, 0.0, M}));
}

TEST(COscDMK, TooFewBarsLeaveOnlyTheBands) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(13));
  COscDMK dmk(precios.get(), 0);
  dmk.Calcular(13, 12, YRB_MODO_NORMAL);  // first at the count: empty
  EXPECT_EQ(dmk.GetTotalDatos(0), 0);
  dmk.Calcular(0, 12, YRB_MODO_NORMAL);
  EXPECT_EQ(dmk.GetTotalDatos(0), 13);
  for (int b = 0; b < 13; ++b) {
    EXPECT_EQ(dmk.GetDatos(b, 0, 0).d, M);
    EXPECT_EQ(dmk.GetDatos(b, 0, 1).d, 80.0);
    EXPECT_EQ(dmk.GetDatos(b, 0, 2).d, 20.0);
  }
}

TEST(COscDMK, EqualsTheTextbookDeMarker) {
  const auto barras = orv::prueba::SerieDePrueba(120, 9);
  auto precios = orv::prueba::FuenteDe(barras);
  for (int n : {13, 1, 5, 40}) {
    SCOPED_TRACE(n);
    COscDMK dmk(precios.get(), 0);
    Parametros(dmk, n);
    dmk.Calcular(dmk.GetOffset(), 119, YRB_MODO_NORMAL);
    EXPECT_TRUE(IgualLinea(Linea(dmk), DeMarker(orv::prueba::Campos(barras), n)));
  }
}

// The window sums slide over the series: after thousands of bars a flat stretch must still sum to
// exactly 0 (no value), and the values must not drift from the textbook.
TEST(COscDMK, LongSeriesThenAFlatStretch) {
  auto barras = orv::prueba::SerieDePrueba(9000, 31);
  for (int i = 8980; i < 9000; ++i) {
    barras[i].Maximo = 150.0;
    barras[i].Minimo = 50.0;
  }
  auto precios = orv::prueba::FuenteDe(barras);
  COscDMK dmk(precios.get(), 0);
  dmk.Calcular(13, 8999, YRB_MODO_NORMAL);
  const auto real = Linea(dmk);
  const auto esperado = DeMarker(orv::prueba::Campos(barras), 13);
  EXPECT_TRUE(IgualLinea(real, esperado));
  for (int b = 8994; b < 9000; ++b) EXPECT_EQ(real[b], M) << b;
}

namespace {

// The same prices from a source that keeps no stored arrays: every value through GetDatos.
class CSinSerie : public CFuenteMemoria {
public:
  const double* GetSerieContigua(int, int) override { return nullptr; }
};

}  // namespace

TEST(COscDMK, SourceWithoutStoredArrays) {
  const auto barras = orv::prueba::SerieDePrueba(60, 2);
  CSinSerie sinSerie;
  sinSerie.Anadir(barras);
  COscDMK dmk(&sinSerie, 0);
  dmk.Calcular(13, 59, YRB_MODO_NORMAL);
  EXPECT_TRUE(IgualLinea(Linea(dmk), DeMarker(orv::prueba::Campos(barras), 13)));
}

TEST(COscDMK, PeriodTakenOnlyAboveZeroLevelsAlways) {
  COscDMK dmk(nullptr, 0);
  Parametros(dmk, 0, 70.0, 30.0);
  EXPECT_EQ(dmk.GetPeriodo(), 13);
  EXPECT_EQ(dmk.GetOffset(), 13);
  EXPECT_EQ(dmk.GetBandaSuperior(), 70.0);
  EXPECT_EQ(dmk.GetBandaInferior(), 30.0);
  Parametros(dmk, 9, 75.0, 25.0);
  EXPECT_EQ(dmk.GetPeriodo(), 9);
  EXPECT_EQ(dmk.GetOffset(), 9);
}

TEST(COscDMK, AGapHasNoValueWhileItIsInTheWindow) {
  auto barras = orv::prueba::SerieDePrueba(40, 12);
  const auto campos = orv::prueba::Campos(barras);
  barras[20].Minimo = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscDMK dmk(precios.get(), 0);
  Parametros(dmk, 5);
  dmk.Calcular(5, 39, YRB_MODO_NORMAL);
  const auto real = Linea(dmk);
  const auto esperado = DeMarker(campos, 5);
  // L(20) reaches DN(20) and DN(21), which stay in the sums up to bar 25.
  for (int b = 5; b < 40; ++b) {
    if (b >= 20 && b <= 25)
      EXPECT_EQ(real[b], M) << b;
    else
      EXPECT_NEAR(real[b], esperado[b], 1e-9) << b;
  }
}

TEST(Contrato, DMKOsc) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 114;
  caso.nLineas = 3;
  caso.periodoCero = {st_variable(0), st_variable(80.0), st_variable(20.0)};
  caso.bandas = {{1, 80.0}, {2, 20.0}};
  orv::prueba::VerificarContrato(caso);
}
