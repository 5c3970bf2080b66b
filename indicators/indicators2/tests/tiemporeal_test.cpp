// The real-time update of the newest bar against a whole recalculation, for the classes whose
// per-bar loops run over blocks of prices without the marker on a full calculation and bar by bar
// on an update: a bar rewritten and calculated alone, and a bar appended and calculated alone,
// give the lines a fresh object gives over the whole series. The recursive averages (RSI, MACD,
// the directional lines) carry the same doubles either way; the window classes stay within the
// bound of their running sums.
#include "indicators1/oscmacd.h"
#include "indicators1/oscrsi.h"
#include "indicators3/oscbbl.h"
#include "indicators4/oscdi.h"
#include "studies1/medias.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using V = st_variable;

struct tagCASO {
  const char* nombre;
  int nLineas;
  bool bExacto;  // the same doubles as the whole recalculation, bit for bit
  std::function<std::unique_ptr<CFuenteLineal>(CFuenteDatos*)> crear;
};

template <class T>
std::unique_ptr<CFuenteLineal> Con(CFuenteDatos* f, std::vector<st_variable> v) {
  auto o = std::make_unique<T>(f, 0);
  o->ModificarParametros(v.data());
  return o;
}

std::vector<tagCASO> Casos() {
  return {
      {"RSI", 1, true, [](CFuenteDatos* f) { return Con<COscRSI>(f, {V(14), V(80.0), V(20.0)}); }},
      {"MACD", 2, true, [](CFuenteDatos* f) { return Con<COscMACD>(f, {V(12), V(26), V(9), V(0), V(0.0)}); }},
      {"ADX", 1, true, [](CFuenteDatos* f) { return Con<COscADX>(f, {V(14), V(20.0)}); }},
      {"DIPositive", 1, true, [](CFuenteDatos* f) { return Con<COscDI_mas>(f, {V(14), V(20.0)}); }},
      {"DINegative", 1, true, [](CFuenteDatos* f) { return Con<COscDI_menos>(f, {V(14), V(20.0)}); }},
      {"AvSimple", 1, false, [](CFuenteDatos* f) { return Con<CEstMMSimple>(f, {V(20), V(0)}); }},
      {"AvWeighted", 1, false, [](CFuenteDatos* f) { return Con<CEstMMPonderada>(f, {V(20), V(0)}); }},
      {"BollinguerBands", 3, false,
       [](CFuenteDatos* f) { return Con<COscBBL>(f, {V(20), V(2.0), V(0), V(COscBBL::METODO_SIMPLE)}); }},
  };
}

bool MismoDoble(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Line l of a at every bar against b: bit for bit, or within a relative 1e-12.
::testing::AssertionResult Iguales(CFuenteLineal& a, CFuenteLineal& b, int nLineas, bool exacto) {
  if (a.GetTotalDatos(0) != b.GetTotalDatos(0))
    return ::testing::AssertionFailure() << a.GetTotalDatos(0) << " bars against " << b.GetTotalDatos(0);
  for (int l = 0; l < nLineas; ++l)
    for (int i = 0; i < b.GetTotalDatos(0); ++i) {
      const double x = a.GetDatos(i, 0, l).d, y = b.GetDatos(i, 0, l).d;
      const bool bien = exacto ? MismoDoble(x, y)
                               : (EsSinValor(x) == EsSinValor(y) &&
                                  (EsSinValor(y) || std::fabs(x - y) <= 1e-12 * std::max(1.0, std::fabs(y))));
      if (!bien) return ::testing::AssertionFailure() << "line " << l << " bar " << i << ": " << x << " vs " << y;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(TiempoReal, TheNewestBarAloneGivesTheWholeRecalculation) {
  // Longer than a block of the loops (4,096 bars), so that a full calculation goes through them.
  const std::vector<tagBARRA> barras = orv::prueba::SerieDePrueba(9000, 2024);
  for (const tagCASO& caso : Casos()) {
    SCOPED_TRACE(caso.nombre);
    auto fuente = orv::prueba::FuenteDe(std::vector<tagBARRA>(barras.begin(), barras.end() - 1));
    auto obj = caso.crear(fuente.get());
    long ultima = fuente->GetNumBarras() - 1;
    obj->Calcular(obj->GetOffset(), ultima, YRB_MODO_NORMAL);
    // The newest bar rewritten three times, each calculated alone.
    for (int k = 1; k <= 3; ++k) {
      tagBARRA b = fuente->GetBarra(static_cast<int>(ultima));
      b.Cierre *= 1.0 + 0.003 * (k - 2);
      b.Maximo = std::max(b.Maximo, b.Cierre);
      b.Minimo = std::min(b.Minimo, b.Cierre);
      fuente->SetBarra(static_cast<int>(ultima), b);
      obj->Calcular(ultima, ultima, YRB_MODO_NORMAL);
      auto entero = caso.crear(fuente.get());
      entero->Calcular(entero->GetOffset(), ultima, YRB_MODO_NORMAL);
      ASSERT_TRUE(Iguales(*obj, *entero, caso.nLineas, caso.bExacto)) << "rewritten " << k;
    }
    // A new bar, calculated alone.
    fuente->Anadir(barras.back());
    ++ultima;
    obj->Calcular(ultima, ultima, YRB_MODO_NORMAL);
    auto entero = caso.crear(fuente.get());
    entero->Calcular(entero->GetOffset(), ultima, YRB_MODO_NORMAL);
    ASSERT_TRUE(Iguales(*obj, *entero, caso.nLineas, caso.bExacto)) << "appended";
  }
}

// A bar without prices in the middle of a long series: a whole calculation (which takes the block
// that holds it bar by bar) and one that goes on bar by bar from before it give the same lines,
// and the lines have values again once the bar is left behind.
TEST(TiempoReal, ABarWithoutPricesAmidBlocks) {
  std::vector<tagBARRA> barras = orv::prueba::SerieDePrueba(9000, 77);
  tagBARRA& hueco = barras[5000];
  hueco.Cierre = hueco.Maximo = hueco.Minimo = hueco.Apertura = YRB_SIN_VALOR;
  auto fuente = orv::prueba::FuenteDe(barras);
  for (const tagCASO& caso : Casos()) {
    SCOPED_TRACE(caso.nombre);
    auto entero = caso.crear(fuente.get()), pasos = caso.crear(fuente.get());
    entero->Calcular(entero->GetOffset(), 8999, YRB_MODO_NORMAL);
    pasos->Calcular(pasos->GetOffset(), 4990, YRB_MODO_NORMAL);
    for (long b = 4991; b <= 8999; ++b) pasos->Calcular(b, b, YRB_MODO_NORMAL);
    ASSERT_TRUE(Iguales(*pasos, *entero, caso.nLineas, caso.bExacto));
    EXPECT_FALSE(EsSinValor(entero->GetDatos(8999, 0, 0).d));
  }
}
