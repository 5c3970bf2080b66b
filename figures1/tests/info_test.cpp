// The inspector and caption rows of a data series, as tables.
#include "fixture_info.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::test::info::Columna;
using orv::test::info::Escena;
using orv::test::info::Precio;

namespace {

// A row as one line of text: id, kind, label#colour, separator#colour, value#colour.
std::string Texto(const st_CotzItem& f) {
  // Colours are printed as the raw COLORREF, which is 0x00BBGGRR, so #0000FF in the expected rows
  // is red and #FF0000 is blue. An empty text leaves nothing before its #.
  CString s;
  s.Format("%d|%d|%s#%06X|%s#%06X|%s#%06X", f.nId, f.nTipo, (const char*)f.strEtiqueta, f.crEtiqueta,
           (const char*)f.strSeparador, f.crSeparador, (const char*)f.strValor, f.crValor);
  return std::string(s.GetString());
}

// Keeps the order of the array, so comparing the result with a list checks the order of the rows
// as well as their text.
std::vector<std::string> Textos(const CArrayCotzItem& items) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < items.GetSize(); ++i) v.push_back(Texto(items[i]));
  return v;
}

// Bars on positions 0 to 4, a gap on 3.
const std::map<int, Precio> kBarras = {
    {0, {100, 101, 99, 100, 1000}},
    {1, {100, 102, 98, 101, 2000}},
    {2, {101.5, 104.25, 99.75, 103, 1234567}},
    {4, {103, 105, 102, 104, 4000}},
};

}  // namespace

// P takes its price from the height of the mouse, so it reads 100,00 in each of the three cases.
// A, M, m, C and V come from the bar at the position and fall to zero when there is none.
TEST(InspectorSerie, RowsOfABarAndOfAPositionWithoutOne) {
  struct Caso {
    const char* nombre;
    int pos;
    std::vector<std::string> filas;
  };
  // The volume 1234567 is written 1.234.567, with points between the thousands and no decimals,
  // while prices take a decimal comma.
  const std::vector<Caso> casos = {
      {"a bar",
       2,
       {"5|1|#000000|#808080|#000000", "6|0|TEF#FF0000|#000000|#000000", "7|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|A #000000|: #000000|101,50#000000", "9|0|M #000000|: #000000|104,25#000000",
        "10|0|m #000000|: #000000|99,75#000000", "11|0|C #000000|: #000000|103,00#000000",
        "12|0|V #000000|: #000000|1.234.567#000000"}},
      {"a gap",
       3,
       {"5|1|#000000|#808080|#000000", "6|0|TEF#FF0000|#000000|#000000", "7|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|A #000000|: #000000|0,00#000000", "9|0|M #000000|: #000000|0,00#000000",
        "10|0|m #000000|: #000000|0,00#000000", "11|0|C #000000|: #000000|0,00#000000",
        "12|0|V #000000|: #000000|0#000000"}},
      {"right of the last bar",
       7,
       {"5|1|#000000|#808080|#000000", "6|0|TEF#FF0000|#000000|#000000", "7|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|A #000000|: #000000|0,00#000000", "9|0|M #000000|: #000000|0,00#000000",
        "10|0|m #000000|: #000000|0,00#000000", "11|0|C #000000|: #000000|0,00#000000",
        "12|0|V #000000|: #000000|0#000000"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escena<> e;
    e.Diario(10, kBarras);
    COGLineaDatos& serie = e.Crear(1);
    CArrayCotzItem items;
    // Starting at 5 shows that the ids go on from the caller's counter: the eight rows take 5 to
    // 12, and 13 is left as the next free id.
    UINT contador = 5;
    EXPECT_EQ(serie.GetInfoInspector(CPoint(e.X(c.pos), e.Y(100)), &items, contador, 0), 1);
    EXPECT_EQ(Textos(items), c.filas);
    EXPECT_EQ(contador, 13u);
  }
}

// With no bars both calls return 0 and add no row, and the inspector leaves the caller's counter
// alone, so no ids are used up.
TEST(InspectorSerie, AnEmptySeriesOffersNothing) {
  Escena<> e;
  e.Diario(10, {});
  COGLineaDatos& serie = e.Crear(1);
  CArrayCotzItem items;
  UINT contador = 0;
  EXPECT_EQ(serie.GetInfoInspector(CPoint(5, 400), &items, contador, 0), 0);
  EXPECT_EQ(serie.GetInfoCaption(CPoint(5, 400), &items, 0, 0), 0);
  EXPECT_EQ(items.GetSize(), 0);
  EXPECT_EQ(contador, 0u);
}

// Prices take the decimals of the symbol of the source's primary price source: an indicator has
// no symbol of its own; without any symbol, 2.
TEST(InspectorSerie, DecimalsComeFromThePrimaryPriceSource) {
  Escena<> e;
  e.Diario(10, kBarras);
  orv::test::CFuenteConSimbolo precios("SAN", 4);
  // The indicator gets copies of the bars and shares the scene's virtual space, so position 2
  // means the same bar for it as for the scene's own source.
  CFuenteMemoria indicador;  // no symbol
  for (int i = 0; i < e.fuente.GetNumBarras(); ++i) indicador.Anadir(e.fuente.GetBarra(i));
  indicador.SetEspacioVirtual(&e.adm.ev);
  CRect r;
  COGLineaDatos solo(&r, &e.ventana, &e.adm, &indicador, nullptr, &e.escala);
  solo.SetTipoRepLinea(0, 0);
  CArrayCotzItem items;
  UINT contador = 0;
  ASSERT_EQ(solo.GetInfoInspector(CPoint(e.X(2), e.Y(100)), &items, contador, 0), 1);
  EXPECT_EQ(items[2].strValor, "100,00");
  EXPECT_EQ(items[6].strValor, "103,00");

  // The provider is added after the line was built and has already answered once. The same line
  // then shows four decimals, so they have to be looked up on each call and not kept from
  // construction.
  indicador.AddProveedor(&precios, 0);
  // The array is emptied so that the indices below stay valid. The counter is not reset, so the
  // rows are addressed by index and not by id: 2 is P, 6 is C, 7 is V.
  items.RemoveAll();
  ASSERT_EQ(solo.GetInfoInspector(CPoint(e.X(2), e.Y(100)), &items, contador, 0), 1);
  EXPECT_EQ(items[2].strValor, "100,0000");
  EXPECT_EQ(items[6].strValor, "103,0000");
  // The volume is a count and ignores the decimals of the symbol.
  EXPECT_EQ(items[7].strValor, "1.234.567");
}

// Point and figure and line break: line 1000 holds one column or block per position.
TEST(InspectorSerie, ColumnsAndBlocksAddTheirRows) {
  const std::map<int, Precio> barras = {{0, {100, 101, 99, 100, 10}}, {1, {100, 102, 98, 101, 20}},
                                        {2, {101, 104, 100, 103, 30}}, {3, {103, 105, 102, 104, 40}}};
  struct Caso {
    const char* nombre;
    int tipo;
    // Keyed by field number. In the rising column, field 11 is the box size, 12 the number of
    // boxes and 13 the first price; in the falling one, the boxes shrink by the percentage: 200,
    // then 200 * 0.9 = 180, then 180 * 0.9 = 162.
    std::map<int, double> campos;
    int pos;
    std::vector<std::string> filas;
    // The eight usual rows are counted first, and each column or block row adds one: four boxes
    // give 8 + 4 = 12. Ids 3 to 6, the rows A, M, m and C, are counted but do not appear, and V
    // keeps id 7 although it comes last. Without a column the call still returns 1 and counts 8,
    // but leaves no rows.
    UINT contador;  // after the call, from 0
  };
  const double kSinValor = YRB_SIN_VALOR;
  const std::vector<Caso> casos = {
      {"a rising column of four boxes of 1 from 100",
       8,
       {{11, 1.0}, {12, 4}, {13, 100.0}, {14, 1}, {17, kSinValor}},
       3,
       {"0|1|#000000|#808080|#000000", "1|0|TEF#FF0000|#000000|#000000", "2|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|X1#000000|: #000000|100.00#000000", "9|0|X2#000000|: #000000|101.00#000000",
        "10|0|X3#000000|: #000000|102.00#000000", "11|0|X4#000000|: #000000|103.00#000000",
        "7|0|V #000000|: #000000|40#000000"},
       12},
      {"a falling column of 10 % boxes from 200",
       8,
       {{11, 10.0}, {12, 3}, {13, 200.0}, {14, 0}, {17, 10.0}},
       3,
       {"0|1|#000000|#808080|#000000", "1|0|TEF#FF0000|#000000|#000000", "2|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|O1#000000|: #000000|200.00#000000", "9|0|O2#000000|: #000000|180.00#000000",
        "10|0|O3#000000|: #000000|162.00#000000", "7|0|V #000000|: #000000|40#000000"},
       11},
      {"no column under the mouse", 8, {{11, 1.0}, {12, 4}, {13, 100.0}, {14, 1}}, 0, {}, 8},
      {"a line-break block",
       9,
       {{13, 110.0}, {14, 0}, {20, 104.0}, {18, 110.0}, {19, 104.0}},
       3,
       {"0|1|#000000|#808080|#000000", "1|0|TEF#FF0000|#000000|#000000", "2|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|Lim.Superior#000000|: #000000|110.00#000000", "9|0|Lim.Inferior#000000|: #000000|104.00#000000",
        "7|0|V #000000|: #000000|40#000000"},
       10},
      {"a box block",
       11,
       {{13, 101.5}, {14, 1}, {20, 102.5}},
       3,
       {"0|1|#000000|#808080|#000000", "1|0|TEF#FF0000|#000000|#000000", "2|0|P #0000FF|: #0000FF|100,00#0000FF",
        "8|0|Lim.Superior#000000|: #000000|101.50#000000", "9|0|Lim.Inferior#000000|: #000000|102.50#000000",
        "7|0|V #000000|: #000000|40#000000"},
       10},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escena<orv::test::info::CFuenteColumnas> e;
    e.Diario(4, barras);
    // One column completed on position 1 and one on position 3 (the axis follows the columns).
    e.fuente.columnas = {Columna{e.adm.ev.GetFechaFinEV(1), 0, {{11, 1.0}, {12, 2}, {13, 99.0}, {14, 0}}},
                         Columna{e.adm.ev.GetFechaFinEV(3), 0, c.campos}};
    // The earlier column has other values, two boxes from 99, so rows taken from the wrong column
    // would differ from the expected ones.
    COGLineaDatos& serie = e.Crear(c.tipo);
    CArrayCotzItem items;
    UINT contador = 0;
    EXPECT_EQ(serie.GetInfoInspector(CPoint(e.X(c.pos), e.Y(100)), &items, contador, 0), 1);
    EXPECT_EQ(Textos(items), c.filas);
    EXPECT_EQ(contador, c.contador);
  }
}

TEST(CaptionSerie, RowsOfADailyBar) {
  Escena<> e;
  e.Diario(10, kBarras);
  COGLineaDatos& serie = e.Crear(1);
  serie.m_crBarraPar = 0x00AA00;
  // Read after the assignment above, so the expected rows carry the colour the series has when the
  // caption is asked for.
  const COLORREF cr = serie.GetColor();
  // Caption rows have id -1, since the call takes no counter. Label and separator have the colour
  // of the series and the value is black; the P row is red throughout and is therefore written out
  // in full.
  auto fila = [&](const char* etiqueta, const char* valor) {
    CString s;
    s.Format("-1|0|%s#%06X|: #%06X|%s#%06X", etiqueta, cr, cr, valor, 0);
    return std::string(s.GetString());
  };
  CArrayCotzItem items;
  ASSERT_EQ(serie.GetInfoCaption(CPoint(e.X(2), e.Y(101)), &items, 0, 0), 1);
  EXPECT_EQ(Textos(items), (std::vector<std::string>{fila("H", "00:00"), fila("A", "101,50"), fila("M", "104,25"),
                                                      fila("m", "99,75"), fila("C", "103,00"),
                                                      "-1|0|P #0000FF|: #0000FF|101,00#0000FF", fila("V", "1.234.567"),
                                                      fila("F", "04/01/2024")}));

  // Over a gap every value is 0; with the last bar asked for, the mouse does not matter.
  items.RemoveAll();
  // Unlike the inspector, the caption sets P to 0 over a gap as well, and the zeros have no
  // decimals.
  ASSERT_EQ(serie.GetInfoCaption(CPoint(e.X(3), e.Y(101)), &items, 0, 0), 1);
  EXPECT_EQ(Textos(items), (std::vector<std::string>{fila("H", "0"), fila("A", "0"), fila("M", "0"), fila("m", "0"),
                                                      fila("C", "0"), "-1|0|P #0000FF|: #0000FF|0#0000FF",
                                                      fila("V", "0"), fila("F", "0")}));
  items.RemoveAll();
  // The third argument asks for the last bar: the mouse is still over the gap at 3, but the rows
  // show the bar at 4, with its close of 104 and its date.
  ASSERT_EQ(serie.GetInfoCaption(CPoint(e.X(3), e.Y(101)), &items, 1, 0), 1);
  EXPECT_EQ(items[4].strValor, "104,00");
  EXPECT_EQ(items[7].strValor, "08/01/2024");
}

// The caption's time is the bar's time (HHMM) in seconds plus one, at most the day's last second.
TEST(CaptionSerie, TimeOfIntradayBars) {
  struct Caso {
    long hora;
    const char* texto;
  };
  // 930 becomes 9 * 3600 + 30 * 60 + 1 = 34201 seconds, shown as 09:30. 2400 would give 86401 and
  // is held at 86399, shown as 23:59 and not as a time of the next day.
  const std::vector<Caso> casos = {{930, "09:30"}, {1705, "17:05"}, {2359, "23:59"}, {2400, "23:59"}};
  Escena<orv::test::info::CFuenteIntradiaConSimbolo> e;
  for (const Caso& c : casos) {
    e.adm.ev.AnadirFechaHora(20240105, c.hora);
    tagBARRA b;
    b.Fecha = 20240105;
    b.Hora = c.hora;
    b.Apertura = b.Maximo = b.Minimo = b.Cierre = 100.0;
    e.fuente.Anadir(b);
  }
  e.fuente.SetEspacioVirtual(&e.adm.ev);
  COGLineaDatos& serie = e.Crear(1);
  for (int i = 0; i < static_cast<int>(casos.size()); ++i) {
    SCOPED_TRACE(casos[static_cast<std::size_t>(i)].hora);
    CArrayCotzItem items;
    ASSERT_EQ(serie.GetInfoCaption(CPoint(e.X(i), 300), &items, 0, 0), 1);
    EXPECT_EQ(items[0].strEtiqueta, "H");
    EXPECT_EQ(items[0].strValor, casos[static_cast<std::size_t>(i)].texto);
    EXPECT_EQ(items[7].strValor, "05/01/2024");
  }
  // The last bar of a live series shows the time of its last update.
  e.fuente.SetLastStatus(20240105, 10 * 3600 + 20 * 60 + 30);
  CArrayCotzItem items;
  ASSERT_EQ(serie.GetInfoCaption(CPoint(e.X(0), 300), &items, 1, 0), 1);
  EXPECT_EQ(items[0].strValor, "10:20");
}
