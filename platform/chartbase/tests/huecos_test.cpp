// The bar of a source under a position of the chart, and the gaps of a source in the chart's axis.
#include "chartbase/ogbasico.h"
#include "chartbase/tests/dobles.h"

#include <gtest/gtest.h>

namespace {

TEST(SearchCorrectBar, TheBarInForceAndTheGaps) {
  orv::test::CAdmGraficoFalso adm;
  // The chart's axis: five days; the source lacks the third one.
  for (long f : {20240102L, 20240103L, 20240104L, 20240105L, 20240108L}) adm.ev.AnadirFechaHora(f, 0);
  CFuenteMemoria fuente;
  for (long f : {20240102L, 20240103L, 20240105L, 20240108L}) {
    tagBARRA b;
    b.Fecha = f;
    b.Apertura = b.Maximo = b.Minimo = b.Cierre = 10;
    fuente.Anadir(b);
  }
  orv::test::CEscalaLineal escala;
  COGBasico o(nullptr, nullptr, &adm, &fuente, nullptr, &escala, 0);
  const struct {
    long posicion;
    int exacta;
    long barra;
  } casos[] = {{0, 0, 0}, {1, 0, 1}, {2, 0, 1}, {2, 1, -1}, {3, 1, 2}, {4, 0, 3}, {5, 0, -1}, {-1, 0, -1}};
  for (const auto& c : casos)
    EXPECT_EQ(o.SearchCorrectBar(&adm, &fuente, c.posicion, -1, 0, c.exacta), c.barra) << c.posicion << c.exacta;
  EXPECT_EQ(o.EsHueco(1, 0), 0);
  EXPECT_EQ(o.EsHueco(2, 0), 1);
  EXPECT_EQ(o.IsSpecialCompresion(-1), 0);
}

}  // namespace
