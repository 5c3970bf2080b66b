// The in-memory price source and the bar CSV files.
#include "yrbcore/barcsv.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Builds a bar by position, with volume and open interest 0 for the tests that do not look at
// them. The six prices and amounts are all doubles, so a swapped high and low would compile
// without a word.
tagBARRA Barra(long fecha, long hora, double o, double h, double l, double c, double v = 0, double oi = 0) {
  return tagBARRA{fecha, hora, o, h, l, c, v, oi};
}

}  // namespace

TEST(CFuenteMemoria, FieldsDerivedPricesAndBounds) {
  // TRUE makes the series intraday; without the argument it is daily, as the next test checks.
  CFuenteMemoria f(TRUE);
  EXPECT_EQ(f.GetTipoFuente(), FUENTE_INTRADIARIA);
  f.Anadir(Barra(20240102, 930, 10, 14, 8, 12, 500, 7));
  EXPECT_EQ(f.GetTotalDatos(0), 1);
  struct Caso {
    int campo;
    double esperado;
  };
  // Bare numbers rather than the CAMPO_ constants, so the test pins the numbering itself. Fields 8
  // and 9 are derived, not stored: (14 + 8) / 2 = 11 and (14 + 8 + 12) / 3 = 34 / 3. Fields 10 and
  // -1 lie outside the range and give no value.
  for (const Caso& c : {Caso{0, 12}, Caso{1, 14}, Caso{2, 8}, Caso{3, 10}, Caso{4, 500}, Caso{7, 7},
                        Caso{8, 11}, Caso{9, 34.0 / 3}, Caso{10, YRB_SIN_VALOR}, Caso{-1, YRB_SIN_VALOR}})
    EXPECT_DOUBLE_EQ(f.GetDatos(0, c.campo, 0).d, c.esperado) << "field " << c.campo;
  // Dates and times come back in the integer member i, while prices and amounts come back in d;
  // reading the other member would not give the date.
  EXPECT_EQ(f.GetDatos(0, CAMPO_FECHA, 0).i, 20240102);
  EXPECT_EQ(f.GetDatos(0, CAMPO_HORA, 0).i, 930);
  EXPECT_TRUE(EsSinValor(f.GetDatos(1, 0, 0).d));
  EXPECT_TRUE(EsSinValor(f.GetDatos(-1, 0, 0).d));
  EXPECT_TRUE(EsSinValor(f.GetDatos(0, 0, 3).d));
  // A bar without a high has no derived prices.
  f.Anadir(Barra(20240102, 931, 10, YRB_SIN_VALOR, 8, 12));
  EXPECT_TRUE(EsSinValor(f.GetDatos(1, CAMPO_CENTRO, 0).d));
  EXPECT_TRUE(EsSinValor(f.GetDatos(1, CAMPO_MEDIA, 0).d));
}

TEST(CFuenteMemoria, EndOfDayVirtualSpaceAndRealTimeUpdates) {
  CFuenteMemoria f;
  EXPECT_EQ(f.GetTipoFuente(), FUENTE_DIARIA);
  // Asserted rather than expected, because the pointer is dereferenced further down.
  ASSERT_NE(f.GetEV(), nullptr);
  f.Anadir(Barra(20240102, 1530, 1, 1, 1, 1));  // the time of an end-of-day bar is not kept
  f.Anadir(Barra(20240103, 0, 2, 2, 2, 2));
  EXPECT_EQ(f.GetDatos(0, CAMPO_HORA, 0).i, 0);
  // The virtual space follows the series: two bars added, two counted there, with no call from the
  // test to tell it.
  EXPECT_EQ(f.GetEV()->GetTotalBarrasEV(), 2);
  f.SetTotalDatos(0, 0);  // a price series' count is its bars
  EXPECT_EQ(f.GetTotalDatos(0), 2);
  // SetBarra replaces a bar that exists and does not append. With two bars, index 1 is accepted
  // and index 2, one past the last, is refused.
  EXPECT_TRUE(f.SetBarra(1, Barra(20240103, 0, 2, 3, 2, 2.5)));
  EXPECT_FALSE(f.SetBarra(2, Barra(20240104, 0, 2, 3, 2, 2.5)));
  EXPECT_DOUBLE_EQ(f.GetDatos(1, CAMPO_CIERRE, 0).d, 2.5);
  EXPECT_DOUBLE_EQ(f.GetCampo(CAMPO_MAXIMO)[1], 3.0);
  // GetCampo hands out a whole column as doubles; the date has no such column and is read through
  // GetDatos instead.
  EXPECT_EQ(f.GetCampo(CAMPO_FECHA), nullptr);
  CYrbEV otro;
  // The source keeps the address it is given, not a copy, so GetEV returns this very object.
  f.SetEspacioVirtual(&otro);
  EXPECT_EQ(f.GetEV(), &otro);
  f.Vaciar();
  EXPECT_EQ(f.GetTotalDatos(0), 0);
}

// The stored dates and times handed to the walks: the times only once a bar has had one other
// than 0, until the series is emptied.
TEST(CFuenteMemoria, HandsOutItsDatesAndTimesWhileAnyTimeIsKept) {
  CFuenteMemoria f(TRUE);
  const long *fechas = nullptr, *horas = nullptr;
  f.Anadir(Barra(20240102, 0, 1, 1, 1, 1));
  // The pointers are asked for again after each change to the series; those got earlier are not
  // reused.
  ASSERT_TRUE(f.GetFechasContiguas(fechas, horas));
  EXPECT_EQ(fechas[0], 20240102);
  EXPECT_EQ(horas, nullptr);
  // Replacing a bar can bring in the first time other than 0, not only adding one.
  f.SetBarra(0, Barra(20240102, 930, 1, 1, 1, 1));
  ASSERT_TRUE(f.GetFechasContiguas(fechas, horas));
  ASSERT_NE(horas, nullptr);
  EXPECT_EQ(horas[0], 930);
  f.Vaciar();
  f.Anadir(Barra(20240102, 0, 1, 1, 1, 1));
  ASSERT_TRUE(f.GetFechasContiguas(fechas, horas));
  EXPECT_EQ(horas, nullptr);
  // The first bar's time is 0, yet the time of this second one is found at index 1: once times are
  // handed out, they run in step with the dates.
  f.Anadir(Barra(20240102, 1000, 1, 1, 1, 1));
  ASSERT_TRUE(f.GetFechasContiguas(fechas, horas));
  ASSERT_NE(horas, nullptr);
  EXPECT_EQ(horas[1], 1000);
  // The base class has no stored columns to hand out. It returns FALSE and also clears the date
  // pointer, which still held the address from the other source.
  CFuenteDatos base;
  EXPECT_FALSE(base.GetFechasContiguas(fechas, horas));
  EXPECT_EQ(fechas, nullptr);
}

// Dates are numbers of the form year, month, day, so plain addition would turn 20240131 into
// 20240132. The rows cover month and year ends and February: 2024 and 2000 are leap years, 2023 is
// not, and 366 days lead from 20240101 to the next 1 January. A negative count goes back.
TEST(CFuenteMemoria, CalendarDays) {
  struct Caso {
    long fecha;
    int dias;
    long esperado;
  };
  for (const Caso& c : {Caso{20240131, 1, 20240201}, Caso{20240228, 1, 20240229}, Caso{20230228, 1, 20230301},
                        Caso{19991231, 1, 20000101}, Caso{20000301, -1, 20000229}, Caso{20240101, 366, 20250101}})
    EXPECT_EQ(CFuenteMemoria::SumarDias(c.fecha, c.dias), c.esperado) << c.fecha << " + " << c.dias;
  CFuenteMemoria f;
  // Closes alone get made-up dates, one calendar day apart and weekends included: bar 29 is 29
  // days after 20000103, which is 20000201.
  f.AnadirCierres(std::vector<double>(40, 1.0));
  EXPECT_EQ(f.GetDatos(0, CAMPO_FECHA, 0).i, 20000103);
  EXPECT_EQ(f.GetDatos(29, CAMPO_FECHA, 0).i, 20000201);
}

TEST(BarrasCSV, ReadsDailyAndIntradayFiles) {
  // One text holds the leniencies of the reader: a header, CR LF line ends, an empty line, an
  // exponent, and an empty volume and open interest, which are read as 0. The empty time column
  // makes the file daily.
  std::istringstream diario(
      "Date,Time,Open,High,Low,Close,Volume,OpenInterest\r\n"
      "20240102,,100.5,101.25,99.75,100,12000,3\r\n"
      "\r\n"
      "20240103,,100,102,99,1.5e2,,\r\n");
  std::vector<tagBARRA> barras;
  // Starts as TRUE so that the FALSE expected below must have been written by the reader.
  BOOL intradia = TRUE;
  tagERROR_BARRAS error;
  ASSERT_TRUE(LeerBarrasCSV(diario, barras, intradia, error)) << static_cast<const char*>(error.mensaje);
  EXPECT_FALSE(intradia);
  ASSERT_EQ(barras.size(), 2u);
  EXPECT_EQ(barras[0].Fecha, 20240102);
  EXPECT_DOUBLE_EQ(barras[0].Maximo, 101.25);
  EXPECT_DOUBLE_EQ(barras[0].InteresAbierto, 3);
  EXPECT_DOUBLE_EQ(barras[1].Cierre, 150);
  EXPECT_DOUBLE_EQ(barras[1].Volumen, 0);

  // The last line has no line end and still counts. The vector still holds the two daily bars, and
  // two bars afterwards show that a read replaces its contents.
  std::istringstream intradiario("20240229,0930,1,2,0.5,1.5,10,0\n20240229,0931,1,2,0.5,1.5,10,0");
  ASSERT_TRUE(LeerBarrasCSV(intradiario, barras, intradia, error));
  EXPECT_TRUE(intradia);
  ASSERT_EQ(barras.size(), 2u);
  EXPECT_EQ(barras[1].Hora, 931);
}

// A single bad line rejects the whole file: the first row has a good bar before the fault, and the
// vector still comes back empty.
TEST(BarrasCSV, BadLinesAreNamedByNumber) {
  struct Caso {
    const char* texto;
    int linea;
    const char* mensaje;
  };
  const Caso casos[] = {
      {"20240102,,1,1,1,1,0,0\n2024013,,1,1,1,1,0,0\n", 2, "línea 2: fecha no válida «2024013»"},
      {"20230229,,1,1,1,1,0,0\n", 1, "línea 1: fecha no válida «20230229»"},
      {"20240102,2400,1,1,1,1,0,0\n", 1, "línea 1: hora no válida «2400»"},
      {"20240102,0960,1,1,1,1,0,0\n", 1, "línea 1: hora no válida «0960»"},
      {"20240102,,1,1,1,1,0\n", 1, "línea 1: 7 campos, se esperan 8 (Date,Time,Open,High,Low,Close,Volume,OpenInterest)"},
      {"20240102,,1,1,1,1,0,0,9\n", 1, "línea 1: más de 8 campos"},
      {"20240102,,1,x,1,1,0,0\n", 1, "línea 1: máxima no válida «x»"},
      {"20240102,,1,1,1,,0,0\n", 1, "línea 1: cierre no válida «»"},
      {"20240102,,1,1,1,nan,0,0\n", 1, "línea 1: cierre no válida «nan»"},
      {"Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20240103,,1,1,1,1,0,0\n20240102,,1,1,1,1,0,0\n", 3,
       "línea 3: barra fuera de orden (fecha y hora no posteriores a la barra anterior)"},
      {"20240102,0930,1,1,1,1,0,0\n20240102,,1,1,1,1,0,0\n", 2, "línea 2: barra sin hora en un fichero intradía"},
      {"20240102,,1,1,1,1,0,0\n20240103,0930,1,1,1,1,0,0\n", 2, "línea 2: barra con hora en un fichero diario"},
      {"Date,Time\n", 1, "línea 1: 2 campos, se esperan 8 (Date,Time,Open,High,Low,Close,Volume,OpenInterest)"},
  };
  for (const Caso& c : casos) {
    std::istringstream entrada(c.texto);
    std::vector<tagBARRA> barras;
    BOOL intradia = FALSE;
    tagERROR_BARRAS error;
    EXPECT_FALSE(LeerBarrasCSV(entrada, barras, intradia, error)) << c.texto;
    EXPECT_EQ(error.nLinea, c.linea) << c.texto;
    // The text is compared whole, as users read it, so any change of wording in the reader has to
    // be made here as well.
    EXPECT_STREQ(static_cast<const char*>(error.mensaje), c.mensaje);
    EXPECT_TRUE(barras.empty());
  }
  // A line without an end that never stops is cut at 1024 characters.
  std::istringstream larga(std::string(5000, '1'));
  std::vector<tagBARRA> barras;
  BOOL intradia = FALSE;
  tagERROR_BARRAS error;
  EXPECT_FALSE(LeerBarrasCSV(larga, barras, intradia, error));
  EXPECT_STREQ(static_cast<const char*>(error.mensaje), "línea 1: línea demasiado larga");
}

TEST(BarrasCSV, ReadsTheBreadthFormByItsHeader) {
  // The header decides the form, and it is matched whatever its case and with spaces after the
  // commas.
  std::istringstream amplitud(
      "date, time, advances, declines, upvolume, downvolume\r\n"
      "20240102,,1850,1320,912000000,655000000\r\n"
      "20240103,,0,2100,,1e9\n");
  std::vector<tagBARRA> barras;
  BOOL intradia = TRUE;
  tagERROR_BARRAS error;
  // Starts at the other form, so the value checked below has to come from the reader.
  FORMA_BARRAS forma = BARRAS_PRECIOS;
  ASSERT_TRUE(LeerBarrasCSV(amplitud, barras, intradia, error, &forma)) << static_cast<const char*>(error.mensaje);
  EXPECT_EQ(forma, BARRAS_AMPLITUD);
  EXPECT_FALSE(intradia);
  ASSERT_EQ(barras.size(), 2u);
  CFuenteMemoria f;
  // The bars go through a source because the breadth values are read there by fields of their own.
  // An empty volume has no value here, unlike the 0 it becomes in a price file, while a written 0,
  // as in the advances of bar 1, stays a real count.
  f.Anadir(barras);
  struct Caso {
    int barra, campo;
    double esperado;
  };
  // An empty volume is a bar without that value; open and close are 0.
  for (const Caso& c : {Caso{0, CAMPO_AVANCES, 1850}, Caso{0, CAMPO_DESCENSOS, 1320},
                        Caso{0, CAMPO_VOLUMEN_AVANCES, 912000000}, Caso{0, CAMPO_VOLUMEN_DESCENSOS, 655000000},
                        Caso{0, CAMPO_CIERRE, 0}, Caso{0, CAMPO_APERTURA, 0}, Caso{1, CAMPO_AVANCES, 0},
                        Caso{1, CAMPO_VOLUMEN_AVANCES, YRB_SIN_VALOR}, Caso{1, CAMPO_VOLUMEN_DESCENSOS, 1e9}})
    EXPECT_EQ(f.GetDatos(c.barra, c.campo, 0).d, c.esperado) << "bar " << c.barra << " field " << c.campo;

  // The variable still says breadth from the read before; a file without that header must set it
  // back to prices.
  std::istringstream precios("20240102,,1,2,0.5,1.5,10,0\n");
  ASSERT_TRUE(LeerBarrasCSV(precios, barras, intradia, error, &forma));
  EXPECT_EQ(forma, BARRAS_PRECIOS);

  struct Malo {
    const char* texto;
    const char* mensaje;
  };
  // Advances refuse a negative number, although price columns accept one such as -3.5. The word
  // inf is refused like nan: only finite numbers count.
  const Malo malos[] = {
      {"Date,Time,Advances,Declines,UpVolume,DownVolume\n20240102,,1,2,3\n",
       "línea 2: 5 campos, se esperan 6 (Date,Time,Advances,Declines,UpVolume,DownVolume)"},
      {"Date,Time,Advances,Declines,UpVolume,DownVolume\n20240102,,1,2,3,4,5\n", "línea 2: más de 6 campos"},
      {"Date,Time,Advances,Declines,UpVolume,DownVolume\n20240102,,-1,2,3,4\n", "línea 2: avances no válidos «-1»"},
      {"Date,Time,Advances,Declines,UpVolume,DownVolume\n20240102,,1,x,3,4\n", "línea 2: descensos no válidos «x»"},
      {"Date,Time,Advances,Declines,UpVolume,DownVolume\n20240102,,1,2,inf,4\n",
       "línea 2: volumen de avances no válido «inf»"},
      // Without its header a breadth file is read as prices and is short of columns.
      {"20240102,,1,2,3,4\n", "línea 1: 6 campos, se esperan 8 (Date,Time,Open,High,Low,Close,Volume,OpenInterest)"},
  };
  // The vector is shared by these rows and enters the first one with the bar of the price file, so
  // finding it empty proves that a failed read clears it.
  for (const Malo& m : malos) {
    std::istringstream entrada(m.texto);
    EXPECT_FALSE(LeerBarrasCSV(entrada, barras, intradia, error)) << m.texto;
    EXPECT_STREQ(static_cast<const char*>(error.mensaje), m.mensaje);
    EXPECT_TRUE(barras.empty());
  }
}

// Numbers read exactly as the general conversion reads them, whichever way the reader takes, in
// every value column.
TEST(BarrasCSV, NumbersReadAsTheGeneralConversion) {
  // Chosen around the edges of a shortcut for plain decimals: 15 and 16 digits, signs, a point
  // with nothing before or after it, exponents, spaces, and 17 decimals, more than a double can
  // tell apart.
  const char* numeros[] = {"0.1",   "100.25", "-3.5",   "0.3",   "123456789012345", "1234567890123456",
                           "1e3",   ".5",     "5.",     "-0",    "0.000000000000001", "99999.99999",
                           "2.675", "1.005",  "7E-2",   "+4.25", " 8.5 ",          "0.30000000000000004"};
  // In the order of the columns after date and time, so index k is both the column written and the
  // member checked.
  double tagBARRA::*const columnas[] = {&tagBARRA::Apertura, &tagBARRA::Maximo, &tagBARRA::Minimo,
                                        &tagBARRA::Cierre,   &tagBARRA::Volumen, &tagBARRA::InteresAbierto};
  for (const char* n : numeros) {
    for (int k = 0; k < 6; ++k) {
      SCOPED_TRACE(::testing::Message() << n << " in column " << k);
      tagBARRA b;
      int tipo = -1;
      CString error;
      std::string linea = "20240102,";
      // Only column k gets the number and the others get 1. For "5." and k = 1 the line is
      // 20240102,,1,5.,1,1,1,1 and its time is empty.
      for (int c = 0; c < 6; ++c) linea += std::string(",") + (c == k ? n : "1");
      ASSERT_TRUE(LeerLineaBarraCSV(linea, b, tipo, error)) << static_cast<const char*>(error);
      // from_chars accepts neither a leading space nor a plus sign, which the reader does, so both
      // are removed first: "+4.25" becomes "4.25". Each entry has a digit, so the view never runs
      // empty.
      std::string_view t(n);
      while (t.front() == ' ' || t.front() == '+') t.remove_prefix(1);
      while (t.back() == ' ') t.remove_suffix(1);
      double esperado = 0;
      std::from_chars(t.data(), t.data() + t.size(), esperado);
      // Compares bytes, because == holds -0 and 0 to be equal and would miss a lost sign.
      EXPECT_EQ(std::memcmp(&(b.*columnas[k]), &esperado, sizeof esperado), 0) << b.*columnas[k] << " " << esperado;
    }
  }
}

// A line read where it lies, with what follows it in the reader's block readable (another line's
// commas and digits), reads as the line alone: the same bar, or the same fault.
TEST(BarrasCSV, ALineReadInPlaceReadsAsTheLineAlone) {
  // Good and bad lines, several ending where reading on would change the result: seven fields, an
  // empty last column or a date of seven digits could each be completed by the digits that follow
  // in the block.
  const char* lineas[] = {"20240102,0905,100.5,101.25,99.75,100,12000,0",
                          "20240102,,1,2,3,4,,",
                          "20240102,0905,1,2,3,4,5",
                          "20240102,0905,1,2,3,4,5,6,7",
                          "20240102,0905,-12.5,1e3,3,4,5,6",
                          "20240230,0905,1,2,3,4,5,6",
                          "20240102,0960,1,2,3,4,5,6",
                          "20240102,0905,1,2,3,4,5,",
                          "20240102,0905,123456789012345,0.000000000000001,99999.99999,2.675,1,0",
                          "2024010",
                          "20240102,0905,1.,2,3,4,5,6"};
  for (const char* texto : lineas) {
    SCOPED_TRACE(texto);
    const std::string_view linea(texto);
    tagBARRA solo, enSitio;
    int tipoSolo = -1, tipoEnSitio = -1;
    CString errorSolo, errorEnSitio;
    const BOOL leidaSola = LeerLineaBarraCSV(linea, solo, tipoSolo, errorSolo);
    // The same line inside a block, followed by more of the file.
    const std::string bloque = std::string(linea) + "\n20991231,2359,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9,9";
    tagCONTEXTO_BARRAS contexto;
    // One past the end of the block, not of the line. It tells the reader how far it may read
    // ahead, while the string_view passed below still ends at the line.
    contexto.pFinLegible = bloque.data() + bloque.size();
    const BOOL leidaEnSitio = LeerLineaBarraCSV(std::string_view(bloque.data(), linea.size()), enSitio, tipoEnSitio,
                                                errorEnSitio, BARRAS_PRECIOS, contexto);
    ASSERT_EQ(leidaSola, leidaEnSitio);
    EXPECT_STREQ(static_cast<const char*>(errorSolo), static_cast<const char*>(errorEnSitio));
    EXPECT_EQ(tipoSolo, tipoEnSitio);
    // Checked after rejected lines too, so whatever a fault leaves in the bar has to agree as
    // well.
    EXPECT_EQ(std::memcmp(&solo, &enSitio, sizeof solo), 0);
  }
}

TEST(BarrasCSV, WritesTheFormatByteForByteAndReadsItBack) {
  // The hour 905 needs its leading zero in the file, and 0.1 has no exact binary form, so both the
  // padding and the number format are put to the test.
  const std::vector<tagBARRA> barras = {Barra(20240102, 905, 100.5, 101.25, 99.75, 100, 12000, 0),
                                        Barra(20240102, 1530, 0.1, 0.3, 0.05, 0.2, 0, 7)};
  std::ostringstream intradia;
  ASSERT_TRUE(EscribirBarrasCSV(intradia, barras, TRUE));
  EXPECT_EQ(intradia.str(),
            "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n"
            "20240102,0905,100.5,101.25,99.75,100,12000,0\n"
            "20240102,1530,0.1,0.3,0.05,0.2,0,7\n");
  std::ostringstream diario;
  // The bar has a time of 905, but a daily file leaves the column empty, so the time is dropped
  // when written.
  ASSERT_TRUE(EscribirBarrasCSV(diario, {barras[0]}, FALSE));
  EXPECT_EQ(diario.str(), "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n20240102,,100.5,101.25,99.75,100,12000,0\n");

  std::istringstream vuelta(intradia.str());
  std::vector<tagBARRA> leidas;
  BOOL esIntradia = FALSE;
  tagERROR_BARRAS error;
  ASSERT_TRUE(LeerBarrasCSV(vuelta, leidas, esIntradia, error));
  ASSERT_EQ(leidas.size(), 2u);
  EXPECT_EQ(leidas[1].Hora, 1530);
  // Exact equality on purpose: the short text 0.1 must give back the same double, not one close to
  // it.
  EXPECT_EQ(leidas[1].Apertura, 0.1);
  EXPECT_EQ(leidas[1].InteresAbierto, 7);
}

TEST(BarrasCSV, FileIntoAMemorySource) {
  const std::string ruta = ::testing::TempDir() + "barras_prueba.csv";
  {
    // Binary mode keeps the line ends as written on every platform, and the enclosing block closes
    // the file, and so flushes it, before it is read.
    std::ofstream f(ruta, std::ios::binary);
    f << "20240102,1000,1,2,0.5,1.5,10,0\n20240102,1001,1.5,2.5,1,2,20,0\n";
  }
  CFuenteMemoria fuente;
  // Three daily closes to begin with. Two intraday bars afterwards show that reading a file
  // replaces both the bars and the kind of the source.
  fuente.AnadirCierres({9, 9, 9});
  tagERROR_BARRAS error;
  ASSERT_TRUE(LeerBarrasCSV(CString(ruta.c_str()), fuente, error));
  EXPECT_EQ(fuente.GetTotalDatos(0), 2);
  EXPECT_TRUE(fuente.EsIntradia());
  EXPECT_EQ(fuente.GetDatos(1, CAMPO_HORA, 0).i, 1001);
  // For a file that cannot be opened the line number is 0, as no line is at fault. The source is
  // emptied too, so a caller that needs the old bars must keep them elsewhere before the call.
  EXPECT_FALSE(LeerBarrasCSV(CString((ruta + ".no").c_str()), fuente, error));
  EXPECT_EQ(error.nLinea, 0);
  EXPECT_EQ(fuente.GetTotalDatos(0), 0);
}
