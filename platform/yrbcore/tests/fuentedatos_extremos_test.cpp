// What the chart objects ask of a source besides its values: the bar of a virtual-space bar given
// by its start and end, the gaps, the extremes of its prices and the status of its last update.
#include <gtest/gtest.h>

#include <vector>

#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace {

tagBARRA B(long fecha, long hora, double h, double l, double c) { return tagBARRA{fecha, hora, c, h, l, c, 1, 0}; }

// Intraday bars at 10:00, 10:05 and 10:10 of two days, the second bar of the first day a gap.
void Llenar(CFuenteMemoria& s) {
  s.Anadir({B(20240102, 1000, 11, 9, 10), B(20240102, 1005, YRB_SIN_VALOR, YRB_SIN_VALOR, YRB_SIN_VALOR),
            B(20240102, 1010, 14, 12, 13), B(20240103, 1000, 15, 7, 8)});
}

TEST(FuenteDatosExtremos, LaBarraDeUnaBarraVirtualPorSuInicioYSuFin) {
  CFuenteMemoria s(TRUE);
  Llenar(s);
  struct Caso {
    tagFECHA_HORA inicio, fin;
    long dentro, desde, hasta;
  } casos[] = {
      {{20240102, 1001}, {20240102, 1005}, 1, 1, 1},   // one bar within
      {{20240102, 1001}, {20240102, 1004}, -1, 1, 0},  // none within: the neighbours
      {{20240102, 1000}, {20240102, 1010}, 2, 0, 2},   // several within: the last
      {{20240102, 1005}, {20240102, 1008}, -1, 1, 1},  // the start is the bar before's own end
      {{20240102, 1010}, {20240102, 1010}, 2, 2, 2},   // the first of a day starts at its own end
      {{20240101, 0}, {20240101, 2359}, -1, 0, -1},    // before the first bar
      {{20240104, 0}, {20240104, 2359}, -1, -1, 3},    // after the last
      {{20240103, 0}, {20240102, 0}, -1, -1, -1},      // an end before the start
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.inicio.Fecha << " " << c.inicio.Hora << " - " << c.fin.Hora);
    EXPECT_EQ(s.SeekFecha(c.inicio, c.fin, SEEK_DENTRO, 0), c.dentro);
    EXPECT_EQ(s.SeekFecha(c.inicio, c.fin, SEEK_DESDE, 0), c.desde);
    EXPECT_EQ(s.SeekFecha(c.inicio, c.fin, SEEK_HASTA, 0), c.hasta);
  }
  EXPECT_EQ(s.SeekFecha({20240102, 1000}, {20240102, 1010}, 7, 0), -1) << "an unknown mode";
}

TEST(FuenteDatosExtremos, HuecosYExtremos) {
  CFuenteMemoria s(TRUE);
  Llenar(s);
  EXPECT_EQ(s.EsHueco(0, 0), 0);
  EXPECT_EQ(s.EsHueco(1, 0), 1);
  EXPECT_EQ(s.EsHueco(-1, 0), 1);
  EXPECT_EQ(s.EsHueco(4, 0), 1);
  EXPECT_EQ(s.GetCotizacionMaxima(), 15);
  EXPECT_EQ(s.GetCotizacionMinima(), 7);
  CFuenteMemoria vacia;
  EXPECT_EQ(vacia.GetCotizacionMaxima(), YRB_SIN_VALOR);
  EXPECT_EQ(vacia.GetCotizacionMinima(), YRB_SIN_VALOR);
}

TEST(FuenteDatosExtremos, ElEstadoDeLaUltimaActualizacion) {
  CFuenteDatos f("Fuente", 129);
  EXPECT_EQ(f.GetLastStatus().lFecha, 0);
  f.SetLastStatus(20240105, 86400 + 10);
  EXPECT_EQ(f.GetLastStatus().lFecha, 20240105);
  EXPECT_EQ(f.GetLastStatus().lSegundos, 86399) << "a time of day";
  f.ResetStatus();
  EXPECT_EQ(f.GetLastStatus().lFecha, 0);
  EXPECT_EQ(f.GetLastStatus().lSegundos, 0);
}

}  // namespace
