// The paint-bar data source as its readers see it: records by index, their values by price field,
// their dates, the search by date and time, and one record per line and bar.
#include "vbahost/painbarvba.h"

#include "vbahost/tests/fabricavba_prueba.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

namespace {

tagREGISTRO_PINTURA Registro(CPainbarVba& p, int i) { return *static_cast<tagREGISTRO_PINTURA*>(p.GetDatosEx(i, 0)); }

}  // namespace

TEST(CPainbarVba, ASourceOfPaintRecords) {
  CFuenteMemoria precios;
  CPainbarVba p("PB01", "Proyecto.Pintura", nullptr, &precios);
  EXPECT_EQ(p.GetNombreFuente(), "PB01");
  EXPECT_EQ(p.GetTipoFuente(), -1);
  EXPECT_EQ(p.EsSincronizable(), 0);
  EXPECT_EQ(p.GetProgID(), "Proyecto.Pintura");
  EXPECT_EQ(p.GetProveedor(0).Fuente, &precios);
  EXPECT_EQ(p.GetTotalDatos(0), 0);
  EXPECT_EQ(p.GetDatosEx(0, 0), nullptr);
  EXPECT_EQ(p.SeekFecha(20240101, 0, 1, 0), -1);
}

TEST(CPainbarVba, ValuesByFieldForEachKind) {
  CPainbarVba p("PB01", "", nullptr, nullptr);
  p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, 0, 1, 4, 0.5, 2, 20240102, 930));
  p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_VELA, 1, 0, 11, 14, 10.5, 12, 20240102, 930, 255, 3));
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(2, 0, 7.5, 20240102, 930));
  p.Pintar(tagREGISTRO_PINTURA::NuevaColumna(3, 0, 9, 6, 20240102, 930));
  EXPECT_EQ(p.GetTotalDatos(0), 0);  // not published yet
  p.ActualizarTotal();
  ASSERT_EQ(p.GetTotalDatos(0), 4);
  struct Caso {
    int registro;
    double valores[5];  // fields 0 to 4
  } casos[] = {
      {0, {2, 4, 0.5, 1, 0}},
      {1, {12, 14, 10.5, 11, 0}},
      {2, {7.5, 7.5, 7.5, 7.5, 0}},
      {3, {9, 9, 6, 6, 0}},
  };
  for (const Caso& c : casos) {
    for (int campo = 0; campo < 5; ++campo)
      EXPECT_EQ(p.GetDatos(c.registro, campo, 7).d, c.valores[campo]) << c.registro << " field " << campo;
    EXPECT_EQ(p.GetDatos(c.registro, CAMPO_FECHA, 0).ll, st_variable(20240102).ll);
    EXPECT_EQ(p.GetDatos(c.registro, CAMPO_HORA, 0).ll, st_variable(930).ll);
    EXPECT_EQ(p.GetDatos(c.registro, 8, 0).ll, 0);
  }
  EXPECT_EQ(p.GetDatos(4, 0, 0).d, YRB_SIN_VALOR);
  EXPECT_EQ(Registro(p, 1).GetColor(), 255);
  EXPECT_EQ(Registro(p, 1).GetAncho(), 3);
  EXPECT_EQ(Registro(p, 2).GetColor(), -1);  // the chart object's own colour
  EXPECT_EQ(Registro(p, 3).Tipo, PINTURA_COLUMNA);
}

TEST(CPainbarVba, OneRecordPerBarAndLineInTheirOrder) {
  CPainbarVba p("PB01", "", nullptr, nullptr);
  p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, 50, 1, 2, 0, 1, 20240301, 0));
  // Two calls on one bar with line 0 leave one record, the second.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, 50, 5, 6, 4, 5, 20240301, 0)), 0);
  // Another line on the same bar is another record.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, 50, 3, 20240301, 0)), 1);
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, 50, 4, 20240301, 0)), 1);
  // An earlier bar painted again (a range calculated once more) takes its place before the later
  // bars, and a second call replaces it there.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 40, 8, 20240220, 0)), 0);
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 40, 9, 20240220, 0)), 0);
  // Lines of a bar stand in their order whatever order they were painted in.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(3, 50, 7, 20240301, 0)), 3);
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(2, 50, 6, 20240301, 0)), 3);
  EXPECT_EQ(p.GetNumRegistros(), 5);
  p.ActualizarTotal();
  const double esperados[] = {9, 5, 4, 6, 7};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(p.GetDatos(i, 0, 0).d, esperados[i]) << i;
  p.Vaciar();
  EXPECT_EQ(p.GetTotalDatos(0), 0);
  EXPECT_EQ(p.GetDatosEx(0, 0), nullptr);
}

// A range painted again, as an update of the last bars paints it, leaves the records as one
// painting of it did: none is added twice.
TEST(CPainbarVba, ARangePaintedAgainAddsNoRecord) {
  CPainbarVba p("PB01", "", nullptr, nullptr);
  auto pintar = [&](int desde, int hasta, double base) {
    for (int b = desde; b <= hasta; ++b) {
      p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, b, base + b, 20240101 + b, 0));
      p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, b, base - b, 20240101 + b, 0));
    }
  };
  pintar(0, 9, 100);
  pintar(7, 9, 200);
  pintar(7, 9, 300);
  p.ActualizarTotal();
  ASSERT_EQ(p.GetTotalDatos(0), 20);
  for (int b = 0; b < 10; ++b) {
    const double base = b < 7 ? 100 : 300;
    EXPECT_EQ(p.GetDatos(2 * b, 0, 0).d, base - b) << b;
    EXPECT_EQ(p.GetDatos(2 * b + 1, 0, 0).d, base + b) << b;
  }
}

TEST(CPainbarVba, SeekFechaFindsTheFirstRecordAtOrAfterOrTheLastAtOrBefore) {
  CPainbarVba p("PB01", "", nullptr, nullptr);
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 0, 1.0, 20240102, 900));
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, 0, 1.0, 20240102, 900));  // two lines on bar 0
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 1, 1.0, 20240102, 1000));
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 2, 1.0, 20240103, 900));
  p.ActualizarTotal();
  ASSERT_EQ(p.GetTotalDatos(0), 4);
  struct Caso {
    long fecha, hora, registro;
  } casos[] = {
      {20240101, 0, 0}, {20240102, 900, 0}, {20240102, 901, 2}, {20240102, 1000, 2},
      {20240102, 2359, 3}, {20240103, 900, 3}, {20240103, 901, -1}, {20250101, 0, -1},
  };
  for (const Caso& c : casos) EXPECT_EQ(p.SeekFecha(c.fecha, c.hora, 1, 0), c.registro) << c.fecha << " " << c.hora;
  // Mode 0: the last record at or before the date and time.
  const Caso anteriores[] = {
      {20240101, 0, -1}, {20240102, 900, 1}, {20240102, 901, 1}, {20240102, 1000, 2}, {20240103, 900, 3}, {20250101, 0, 3},
  };
  for (const Caso& c : anteriores) EXPECT_EQ(p.SeekFecha(c.fecha, c.hora, 0, 0), c.registro) << c.fecha << " " << c.hora;
  // Only published records are searched.
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 9, 1.0, 20240110, 0));
  EXPECT_EQ(p.SeekFecha(20240104, 0, 1, 0), -1);
}

// ---- the calculation ----------------------------------------------------------------------------

namespace {

using CPainbarPrueba = orv::test::CContestado<CPainbarVba>;

// Five daily bars and a paint bar on them whose user code paints one point per bar of its range
// on line 0 (base + bar); a first full calculation done.
class CPainbarVbaCalcular : public ::testing::Test {
protected:
  void SetUp() override {
    precios.AnadirCierres({1, 2, 3, 4, 5});
    PintarRango(10);
    p.Calcular(0, 4, YRB_MODO_TOTAL);
    ASSERT_EQ(p.GetTotalDatos(0), 5);
  }
  void PintarRango(double base) {
    p.usuario = [this, base](long a, long b) {
      for (long i = a; i <= b; ++i) p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, i, base + i, 20240101, 0));
    };
  }
  CFuenteMemoria precios;
  CPainbarPrueba p{"PB01", "Proyecto.Pintura", nullptr, &precios};
};

}  // namespace

// The records a calculation painted are published when user code answered; an update paints over
// its range and keeps the rest; a full recalculation starts from none.
TEST_F(CPainbarVbaCalcular, AFullRecalculationStartsFromNoRecords) {
  EXPECT_EQ(p.GetRT(), 0);
  PintarRango(20);
  p.PreCalcular(3, 4, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(p.GetRT(), 1);
  ASSERT_EQ(p.GetTotalDatos(0), 5);
  EXPECT_EQ(p.GetDatos(2, 0, 0).d, 12.0);
  EXPECT_EQ(p.GetDatos(3, 0, 0).d, 23.0);
  int vistos = -1;
  p.usuario = [&](long, long) { vistos = p.GetNumRegistros(); };
  p.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_EQ(vistos, 0);
  EXPECT_EQ(p.GetTotalDatos(0), 0);
  EXPECT_EQ(p.rangos.size(), 3u);
}

// A provider shown in point and figure, line break or boxes empties the records before every
// calculation, whatever the mode; the calculation goes on.
TEST_F(CPainbarVbaCalcular, ASpecialRepresentationEmptiesTheRecords) {
  precios.SetTipoRepGraf(REP_PUNTO_FIGURA);
  int vistos = -1, publicados = -1;
  p.usuario = [&](long, long) {
    vistos = p.GetNumRegistros();
    publicados = p.GetTotalDatos(0);
  };
  p.Calcular(4, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(vistos, 0);
  EXPECT_EQ(publicados, 0);
  EXPECT_EQ(p.rangos.size(), 2u);
}

// An invalid source (user code failed) calculates nothing more and keeps what it published.
TEST_F(CPainbarVbaCalcular, AnInvalidSourceCalculatesNothing) {
  p.usuario = [&](long, long) {
    p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(5, 4, 0, 20240101, 0));
    p.SetValida(0);
  };
  p.Calcular(4, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(p.GetTotalDatos(0), 5);  // the failed pass published nothing
  p.Calcular(0, 4, YRB_MODO_TOTAL);
  EXPECT_EQ(p.rangos.size(), 2u);
  EXPECT_EQ(p.GetTotalDatos(0), 5);
}
