// The percent-of-extreme rule (COscExtremos) on an oscillator of given values, and the twelve
// percent-of-extreme average oscillators: hand values, continuation, the extremes starting afresh
// on a full calculation and on a parameter change, extremes per object, the parameter layouts, a
// cross-check against each class's own oscillator, and the shared protocol table.
#include "indicators2/oscmxb.h"
#include "indicators2/registro.h"
#include "indicators3/oscextremos.h"
#include "indicators3/oscmxa.h"
#include "indicators3/registro.h"
#include "indicators4/oscmad.h"
#include "indicators4/registro.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// An oscillator whose line 0 holds the values a test gives it.
class CValores : public CFuenteDatos {
public:
  // Public so that a test can swap the values between two calculations, as
  // AFullCalculationStartsTheExtremesAfresh does.
  std::vector<double> v;
  int GetTotalDatos(int) override { return static_cast<int>(v.size()); }
  // Line and field are ignored: whatever is asked for, the answer is v[b]. A bar outside the
  // vector gives the no-value marker instead of reading past its end.
  st_variable GetDatos(int b, int, int) override {
    return b >= 0 && b < static_cast<int>(v.size()) ? st_variable(v[static_cast<std::size_t>(b)]) : st_variable(YRB_SIN_VALOR);
  }
};

// Puts the given values where a real class would have its oscillator, so that the scaling rule is
// tested without any average behind it.
class CExtremosPrueba : public COscExtremos {
public:
  CExtremosPrueba(CFuenteDatos* precios, CValores* x) : COscExtremos("Prueba", -1, precios, 0, INICIO_MENOR_MAYOR) {
    Incrustar(x, false);
  }
  void Reiniciar() { ReiniciarExtremos(); }
};

// Members are destroyed in reverse order, so obj goes before the price source it was built on.
// Keep precios declared above obj. The pointer x is handed to obj and is not deleted here; tests
// use it to change the values.
struct Banco {
  CFuenteMemoria precios;
  CValores* x = new CValores;
  std::unique_ptr<CExtremosPrueba> obj;
  explicit Banco(std::vector<double> valores, int barras) {
    // The closes only supply the number of bars. CValores does not look at prices, so 1.0 is as
    // good as any other value; barras should match the number of values given.
    precios.AnadirCierres(std::vector<double>(static_cast<std::size_t>(barras), 1.0));
    x->v = std::move(valores);
    obj = std::make_unique<CExtremosPrueba>(&precios, x);
  }
  double operator()(int b) { return obj->GetDatos(b, 0, 0).d; }
};

// The types used below come from three libraries, so all three are registered before CrearCalculo
// or VerificarContrato is given a type number.
void Registrar() {
  orv::RegistrarClases_indicators4();
  orv::RegistrarClases_indicators3();
  orv::RegistrarClases_indicators2();
}

}  // namespace

TEST(Extremos, PositiveOverMaxNegativeOverMinAndTheBands) {
  Banco b({5, -2, 10, -4}, 4);
  // The extremes of the whole range are found before anything is scaled: bar 0 is already measured
  // against the 10 of bar 2, 5 x 100 / 10 = 50. Negative values use the minimum, -2 x 100 / 4 =
  // -50, so the sign is kept.
  b.obj->Calcular(0, 3, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(b(0), 50.0);
  EXPECT_DOUBLE_EQ(b(1), -50.0);
  EXPECT_DOUBLE_EQ(b(2), 100.0);
  EXPECT_DOUBLE_EQ(b(3), -100.0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(b.obj->GetDatos(i, 0, 1).d, 80.0);
    EXPECT_EQ(b.obj->GetDatos(i, 0, 2).d, 0.0);
    EXPECT_EQ(b.obj->GetDatos(i, 0, 3).d, -80.0);
  }
}

TEST(Extremos, AContinuationScalesOnlyItsOwnBars) {
  Banco b({5, -2, 10, -4, 20}, 5);
  b.obj->Calcular(0, 3, YRB_MODO_NORMAL);
  // The 20 becomes the new maximum and bar 4 reads 100. Rescaling the earlier bars would turn bar
  // 0 into 25 and bar 2 into 50, which the checks below exclude.
  b.obj->Calcular(4, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(b(4), 100.0);
  EXPECT_DOUBLE_EQ(b(0), 50.0);  // kept from its own call
  EXPECT_DOUBLE_EQ(b(2), 100.0);
}

TEST(Extremos, AFullCalculationStartsTheExtremesAfresh) {
  Banco b({50, -40, 10, -4}, 4);
  b.obj->Calcular(0, 3, YRB_MODO_NORMAL);
  // The maximum is 50 here, so 10 gives 20.
  EXPECT_DOUBLE_EQ(b(2), 20.0);
  b.x->v = {5, -2, 10, -4};
  // Had the old extremes survived, bar 0 would read 5 x 100 / 50 = 10 and bar 3 would read -4 x
  // 100 / 40 = -10.
  b.obj->Calcular(0, 3, YRB_MODO_NORMAL);  // full: the old 50 and -40 are gone
  EXPECT_DOUBLE_EQ(b(0), 50.0);
  EXPECT_DOUBLE_EQ(b(2), 100.0);
  EXPECT_DOUBLE_EQ(b(3), -100.0);
}

TEST(Extremos, ZerosGiveZeroAndAllNegativeReachMinusHundred) {
  // Both extremes are 0 here, so the scaling has to avoid 0 / 0 and give a plain 0.
  Banco ceros({0, 0, 0}, 3);
  ceros.obj->Calcular(0, 2, YRB_MODO_NORMAL);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(ceros(i), 0.0);
  // With no positive value only the minimum, -4, sets the scale: -1 gives -25 and -2 gives -50.
  Banco negativos({-1, -4, -2}, 3);
  negativos.obj->Calcular(0, 2, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(negativos(0), -25.0);
  EXPECT_DOUBLE_EQ(negativos(1), -100.0);
  EXPECT_DOUBLE_EQ(negativos(2), -50.0);
  // A bar without a value stays without one and takes no part in the extremes: the maximum is 4,
  // so the 2 after the gap gives 50.
  Banco hueco({4, YRB_SIN_VALOR, 2}, 3);
  hueco.obj->Calcular(0, 2, YRB_MODO_NORMAL);
  EXPECT_TRUE(EsSinValor(hueco(1)));
  EXPECT_DOUBLE_EQ(hueco(2), 50.0);
}

TEST(ExtremosMedias, EveryClassIsItsOscillatorOverItsExtremes) {
  Registrar();
  const auto barras = orv::prueba::SerieDePrueba(90);
  auto f = orv::prueba::FuenteDe(barras);
  for (long tipo : {80L, 83L, 85L, 87L, 90L, 92L, 94L, 96L, 99L, 121L, 135L, 136L}) {
    SCOPED_TRACE(tipo);
    tagCREAR_CALCULO args;
    args.pFuente = f.get();
    std::unique_ptr<CFuenteDatos> obj(CrearCalculo(tipo, args));
    ASSERT_TRUE(obj);
    obj->Calcular(obj->GetOffset(), 89, YRB_MODO_NORMAL);
    // The inner oscillator is not calculated by the test; its values are there because
    // obj->Calcular ran first. The cast is needed because CrearCalculo hands back the base type.
    CFuenteDatos* x = dynamic_cast<COscExtremos*>(obj.get())->GetOscilador();
    // Both extremes start at 0, so the maximum is never negative and the minimum never positive.
    // They are gathered from bar 0, while the comparison below starts at the offset: a value the
    // oscillator holds earlier still counts in the scale.
    double mx = 0.0, mn = 0.0;
    for (int i = 0; i < 90; ++i) {
      const double v = x->GetDatos(i, 0, 0).d;
      if (EsSinValor(v)) continue;
      mx = std::max(mx, v);
      mn = std::min(mn, v);
    }
    int valores = 0;
    for (int i = static_cast<int>(obj->GetOffset()); i < 90; ++i) {
      const double v = x->GetDatos(i, 0, 0).d;
      if (EsSinValor(v)) continue;
      ++valores;
      EXPECT_NEAR(obj->GetDatos(i, 0, 0).d, v < 0 ? v * 100.0 / -mn : v * 100.0 / mx, 1e-9) << "bar " << i;
    }
    // Bars without a value are skipped above, so this keeps a class that yields almost nothing
    // from passing unnoticed.
    EXPECT_GT(valores, 30);
  }
}

TEST(ExtremosMedias, ExtremesBelongToEachObject) {
  // Two exponential ones on different series: the wide one never narrows the other's scale.
  const auto barras = orv::prueba::SerieDePrueba(60);
  auto f = orv::prueba::FuenteDe(barras);
  auto g = orv::prueba::FuenteDe(barras);
  COscM2B solo(g.get(), 0);
  solo.Calcular(solo.GetOffset(), 59, YRB_MODO_NORMAL);
  std::vector<double> antes;
  for (int i = 0; i < 60; ++i) antes.push_back(solo.GetDatos(i, 0, 0).d);
  std::vector<tagBARRA> anchas = barras;
  // Only the highs are widened, and the parameters below choose field 1, the high, so that the
  // change reaches this oscillator.
  for (auto& b : anchas) b.Maximo *= 3.0;
  auto h = orv::prueba::FuenteDe(anchas);
  COscM2B otro(h.get(), 0);
  st_variable p[5] = {st_variable(10), st_variable(1), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  otro.ModificarParametros(p);
  otro.Calcular(otro.GetOffset(), 59, YRB_MODO_NORMAL);
  // Same bars as solo, but calculated after the wide one. If the extremes were shared between
  // objects, these values would be scaled by those of otro and differ from antes.
  COscM2B segundo(f.get(), 0);
  segundo.Calcular(segundo.GetOffset(), 59, YRB_MODO_NORMAL);
  for (int i = 0; i < 60; ++i) EXPECT_TRUE(orv::prueba::MismasLineas({{antes[i]}}, {{segundo.GetDatos(i, 0, 0).d}}));
}

TEST(ExtremosMedias, ParameterLayouts) {
  // No source is needed for layouts and offsets, since nothing is calculated. The offset of 39 is
  // 28 + 12 - 1, from both periods.
  COscM9B m9(nullptr, 0);
  EXPECT_EQ(m9.GetOffset(), 39);
  auto* x9 = dynamic_cast<COscM9A*>(m9.GetOscilador());
  ASSERT_NE(x9, nullptr);
  EXPECT_EQ(x9->GetSegundo(), 28);
  EXPECT_EQ(x9->GetPeriodo(), 12);
  // Periods refused: the field and the bands are still taken.
  st_variable p9[6] = {st_variable(0), st_variable(5), st_variable(1), st_variable(70.0), st_variable(1.0), st_variable(-70.0)};
  m9.ModificarParametros(p9);
  EXPECT_EQ(m9.GetOffset(), 39);
  EXPECT_EQ(x9->GetCampo(), 1);
  EXPECT_EQ(m9.GetBanda(0), 70.0);

  COscM5B m5(nullptr, 0);
  EXPECT_EQ(m5.GetMediaOsc()->GetPeriodo(), 9);
  EXPECT_EQ(m5.GetOffset(), 8);

  COscM2B m2(nullptr, 0);
  st_variable p2[5] = {st_variable(0), st_variable(2), st_variable(60.0), st_variable(0.0), st_variable(-60.0)};
  m2.ModificarParametros(p2);
  EXPECT_EQ(m2.GetMediaOsc()->GetPeriodo(), 10);
  EXPECT_EQ(m2.GetMediaOsc()->GetCampo(), 2);
  EXPECT_EQ(m2.GetBanda(2), -60.0);

  COscM1B m1(nullptr, 0);  // the others ignore the whole call
  st_variable p1[5] = {st_variable(0), st_variable(2), st_variable(60.0), st_variable(0.0), st_variable(-60.0)};
  m1.ModificarParametros(p1);
  EXPECT_EQ(m1.GetMediaOsc()->GetCampo(), 0);
  EXPECT_EQ(m1.GetBanda(0), 80.0);

  COscM6B m6(nullptr, 0);
  // Two periods come first here, then field and bands. A zero in the second refuses the first as
  // well, so the period stays at 5 and not 7.
  st_variable p6[6] = {st_variable(7), st_variable(0), st_variable(1), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  m6.ModificarParametros(p6);
  EXPECT_EQ(m6.GetMediaOsc()->GetPeriodo(), 5);
  st_variable p6b[6] = {st_variable(7), st_variable(2), st_variable(1), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  m6.ModificarParametros(p6b);
  EXPECT_EQ(m6.GetMediaOsc()->GetPeriodo(), 7);
  EXPECT_EQ(m6.GetMediaOsc()->GetSegundo(), 2);
  // Only the first period sets the offset: 7 - 1 = 6.
  EXPECT_EQ(m6.GetOffset(), 6);
}

TEST(ExtremosMedias, AParameterChangeStartsTheExtremesAfresh) {
  const auto barras = orv::prueba::SerieDePrueba(60);
  auto f = orv::prueba::FuenteDe(barras);
  COscM1B a(f.get(), 0), b(f.get(), 0);
  st_variable largo[5] = {st_variable(30), st_variable(0), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  st_variable corto[5] = {st_variable(3), st_variable(0), st_variable(80.0), st_variable(0.0), st_variable(-80.0)};
  a.ModificarParametros(largo);
  a.Calcular(a.GetOffset(), 59, YRB_MODO_NORMAL);
  a.ModificarParametros(corto);
  // Starting at bar 40 and not at the offset makes this a continuation, so the reset must come
  // from the parameter change itself. Extremes left from period 30 would make a differ from b,
  // which only ever knew period 3.
  a.Calcular(40, 59, YRB_MODO_NORMAL);  // a continuation after the change
  b.ModificarParametros(corto);
  b.Calcular(40, 59, YRB_MODO_NORMAL);
  for (int i = 40; i < 60; ++i) EXPECT_DOUBLE_EQ(a.GetDatos(i, 0, 0).d, b.GetDatos(i, 0, 0).d) << i;
}

TEST(Contrato, ExtremosMedias) {
  Registrar();
  for (long tipo : {80L, 83L, 85L, 87L, 90L, 92L, 94L, 96L, 99L, 121L, 135L, 136L}) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = tipo;
    caso.nLineas = 4;
    // Six zeros fill the longer layout (two periods, field, three bands), and the five-value
    // layout fits inside it.
    caso.periodoCero = std::vector<st_variable>(6, st_variable(0));
    if (tipo == 83 || tipo == 99) caso.periodoCero.clear();  // they take field and bands anyway
    caso.bandas = {{1, 80.0}, {2, 0.0}, {3, -80.0}};
    caso.bContinua = false;  // a continuation scales only its own bars
    orv::prueba::VerificarContrato(caso);
  }
}
