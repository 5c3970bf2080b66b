// The paint-bar data source as its readers see it: records by index, their values by price field,
// their dates, the search by date and time, and one record per line and bar.
#include "vbahost/painbarvba.h"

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

TEST(CPainbarVba, OneRecordPerLineForTheBarBeingPainted) {
  CPainbarVba p("PB01", "", nullptr, nullptr);
  p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, 50, 1, 2, 0, 1, 20240301, 0));
  // Two calls on one bar with line 0 leave one record, the second.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaBarra(PINTURA_BARRA, 0, 50, 5, 6, 4, 5, 20240301, 0)), 0);
  // Another line on the same bar is another record.
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, 50, 3, 20240301, 0)), 1);
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(1, 50, 4, 20240301, 0)), 1);
  // A call while a later bar already has records is appended, even for a line bar 40 had.
  p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 40, 8, 20240220, 0));
  EXPECT_EQ(p.Pintar(tagREGISTRO_PINTURA::NuevaSerie(0, 40, 9, 20240220, 0)), 2);
  EXPECT_EQ(p.GetNumRegistros(), 3);
  p.ActualizarTotal();
  EXPECT_EQ(p.GetDatos(0, 0, 0).d, 5.0);
  EXPECT_EQ(p.GetDatos(1, 0, 0).d, 4.0);
  p.Vaciar();
  EXPECT_EQ(p.GetTotalDatos(0), 0);
  EXPECT_EQ(p.GetDatosEx(0, 0), nullptr);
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
