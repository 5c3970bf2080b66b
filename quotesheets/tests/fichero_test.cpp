// The table file: golden bytes of the three forms, the table they give, the bytes a table writes,
// the macro records read and not written back without their macros, the fixed query, and damaged files that change
// nothing.
#include "fichero_fixture.h"

#include "quotesheets/listatick_fichero.h"
#include "testsupport/comma_locale.h"

#include <sys/resource.h>

#include <cstring>

namespace fgttest {
namespace {

using orv::tablas::ImagenTabla;

// The image of bytes, through the table file reader.
ImagenTabla Imagen(const std::string& bytes) {
  // The vector is declared before the CMemFile, which works on this buffer without a copy, so the
  // bytes outlive their reader. LeerBloque2 goes on where LeerBloque1 left the archive; the two
  // calls share one archive and one image and cannot change places.
  std::vector<BYTE> copia(bytes.begin(), bytes.end());
  CMemFile memoria(copia.data(), static_cast<UINT>(copia.size()));
  CArchive ar(&memoria, CArchive::load);
  ImagenTabla imagen;
  orv::tablas::LeerBloque1(ar, imagen);
  orv::tablas::LeerBloque2(ar, imagen);
  return imagen;
}

// Reads the builder's bytes, checks what they became in the table, and writes the table out again.
// The byte comparison at the end also covers what no getter here looks at, so a value lost between
// reading and writing shows there.
TEST_F(FicheroTest, TheGoldenFileGivesTheTableAndTheTableWritesItBackByteForByte) {
  const TablaG t = TablaPequena();
  const std::string golden = Bytes(t);
  feed_.Olvidar();
  padre_.avisos.clear();
  Leer(golden);
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(lista_->GetFicheroCorrecto(), 1);

  ASSERT_EQ(lista_->GetNumberCols(), 3);
  ASSERT_EQ(lista_->GetNumberRows(), 2);
  EXPECT_EQ(Texto(-1, -1), "Menú");
  EXPECT_EQ(Texto(0, -1), "Código");
  EXPECT_EQ(Texto(1, -1), "Último");  // named from the map
  EXPECT_EQ(Texto(2, -1), "Hora");
  EXPECT_EQ(Texto(0, 0), "SAN");
  EXPECT_EQ(Texto(1, 0), "9.80");
  EXPECT_EQ(Texto(2, 1), "17:35:01");
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(CodigoFila(1), "010001TEF");
  EXPECT_EQ(lista_->BuscarPtrFila("010001TEF"), 1);
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, (std::vector<std::string>{"010001SAN", "010001TEF"}));
  EXPECT_EQ(feed_.registros[0].flag, 1);

  EXPECT_EQ(lista_->GetColorFondoCeldas(), 0xF0F0F0u);
  EXPECT_EQ(lista_->GetColorFondoCabeceras(), 0xCC9966u);
  EXPECT_EQ(lista_->GetColorFondoCodigo(), 0x7D7D7Du);
  EXPECT_EQ(lista_->GetColorFondosCodigo(), 0xDCFFFFu);
  EXPECT_EQ(lista_->GetColorFuenteGrid(), 0x202020u);
  EXPECT_EQ(lista_->GetColorSube(), 0x00A000u);
  EXPECT_EQ(lista_->GetColorBaja(), 0x0000C0u);
  EXPECT_EQ(lista_->GetColor1(), 0xE6FFFFu);
  EXPECT_EQ(lista_->GetColor2(), 0xF5F5FFu);
  EXPECT_EQ(lista_->GetColorFuenteCabecera(), 0x400000u);
  EXPECT_STREQ(lista_->GetFuenteCabecera().lfFaceName, "Arial");
  EXPECT_EQ(lista_->GetFuenteCabecera().lfWeight, 700);
  EXPECT_STREQ(lista_->GetFuenteGrid().lfFaceName, "Tahoma");
  EXPECT_EQ(lista_->GetFuenteGrid().lfHeight, -12);

  EXPECT_EQ(lista_->GetColumnaOrden(), 1);
  EXPECT_EQ(lista_->GetAscendente(), 0);
  EXPECT_EQ(lista_->GetOrdenTiempoReal(), 1);
  EXPECT_EQ(lista_->GetModoSubeBaja(), 1);
  EXPECT_EQ(lista_->GetModoContinuo(), 0);
  // Row -1 is the heading row. The file sorts by column 1 and not ascending, so that heading must
  // carry the down arrow.
  CUGCell cabecera;
  lista_->GetCell(1, -1, &cabecera);
  EXPECT_NE(cabecera.GetCellType(), UGCT_NORMAL);
  EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWDOWN);
  ASSERT_EQ(lista_->GetMapaColumnas().GetSize(), 200);
  // The index is the field number less one and the value is the column. Field 1, "Último", sits at
  // [0] and gives column 1; field 5, "Hora", sits at [4] and gives column 2. Entry 1 shows the
  // mark of a field that has no column.
  EXPECT_EQ(lista_->GetMapaColumnas()[0], 1u);
  EXPECT_EQ(lista_->GetMapaColumnas()[4], 2u);
  EXPECT_EQ(lista_->GetMapaColumnas()[1], kNingunCampo);
  EXPECT_EQ(lista_->GetColWidth(0), 80);
  EXPECT_EQ(lista_->GetColWidth(2), 70);
  EXPECT_EQ(lista_->GetTH_Height(), 20);
  EXPECT_EQ(lista_->GetRowHeight(1), 18);
  EXPECT_FALSE(lista_->GetExcelBorders());
  EXPECT_EQ(lista_->GetBorderMode(), UG_BORDER_VERTICAL);
  // The notice is counted after Pump, once waiting messages have been delivered; one read must
  // give exactly one.
  Pump();
  EXPECT_EQ(padre_.Cuantos(CListaTick::kCodigoCambio), 1);

  const std::string escrito = Escribir();
  EXPECT_EQ(escrito, golden) << Diferencia(escrito, golden);
}

TEST_F(FicheroTest, OlderFormsReadAsTheyAreAndLeaveTheColoursAndBordersTheyLack) {
  struct Caso {
    const char* que;
    int version;
    bool trasColores;  // holds the rise, fall and row colours
  };
  for (const Caso& caso : {Caso{"first value -1", -1, true}, Caso{"first value the column count", 3, false}}) {
    SCOPED_TRACE(caso.que);
    CrearTabla(true);
    // These values differ from those the builder writes, so a colour that was read can be told
    // from one left alone. The form starting with -1 brings the rise, fall and row colours and the
    // one starting with the column count does not; neither brings the cell background, the grid's
    // font colour or the borders.
    lista_->SetColorFondoCeldas(0x111111);
    lista_->SetColorFuenteGrid(0x222222);
    lista_->SetColorSube(0x333333);
    lista_->SetColor2(0x444444);
    lista_->EnableExcelBorders(TRUE);
    lista_->SetBorderMode(UG_BORDER_HORIZONTAL);
    feed_.Olvidar();
    Leer(Bytes(TablaPequena(caso.version)));
    EXPECT_EQ(ui_.Count(), 0u);
    EXPECT_EQ(lista_->GetColorFondoCeldas(), 0x111111u);
    EXPECT_EQ(lista_->GetColorFuenteGrid(), 0x222222u);
    EXPECT_EQ(lista_->GetColorSube(), caso.trasColores ? 0x00A000u : 0x333333u);
    EXPECT_EQ(lista_->GetColor2(), caso.trasColores ? 0xF5F5FFu : 0x444444u);
    EXPECT_TRUE(lista_->GetExcelBorders());
    EXPECT_EQ(lista_->GetBorderMode(), UG_BORDER_HORIZONTAL);
    EXPECT_EQ(Texto(1, -1), "Último");
    EXPECT_EQ(Texto(2, 1), "17:35:01");
    EXPECT_EQ(CodigoFila(1), "010001TEF");
    EXPECT_EQ(lista_->GetColumnaOrden(), 1);
    EXPECT_EQ(feed_.Vivos(), (std::vector<std::string>{"010001SAN", "010001TEF"}));
    BorrarTabla();
  }
}

TEST_F(FicheroTest, ATickedCellIsWrittenWithItsNormalColoursAndTheTableReadsBack) {
  Leer(Bytes(TablaPequena()));
  feed_.Lote({{"010001SAN", 1, "9.90"}});
  const CUGCell* celda = lista_->GetStoredCell(1, 0);
  ASSERT_EQ(celda->m_nCuentaAtras, 3u);
  // The colours are copied out of the cell because CrearTabla below replaces the table, after
  // which the pointer may no longer be used.
  const COLORREF fondo = celda->m_crFondoGuardado;
  const COLORREF texto = celda->m_crTextoGuardado;
  // Makes sure the tick really changed the background; otherwise finding the normal colour in the
  // file would prove nothing.
  ASSERT_NE(celda->GetBackColor(), fondo);

  const std::string escrito = Escribir();
  const ImagenTabla imagen = Imagen(escrito);
  EXPECT_EQ(imagen.Celda(1, 0).fondo, fondo);
  EXPECT_EQ(imagen.Celda(1, 0).texto, texto);
  EXPECT_EQ(imagen.Celda(1, 0).strTexto, "9.90");

  CrearTabla(true);
  Leer(escrito);
  EXPECT_EQ(Texto(1, 0), "9.90");
  EXPECT_EQ(lista_->GetStoredCell(1, 0)->GetBackColor(), fondo);
  // The countdown is not carried by the file: a cell that was ticked when written comes back at
  // rest, in its normal colours.
  EXPECT_EQ(lista_->GetStoredCell(1, 0)->m_nCuentaAtras, 0u);
  EXPECT_EQ(CodigoFila(0), "010001SAN");
}

// A table just read shows its stored values as its ticks will, before any tick and whenever it
// repaints: a number field's value in the display form, a text field's as it is, every value
// whole in a column as wide as it needs; the file written back keeps the widths it had. Columns
// that change places take their field's form with them.
TEST_F(FicheroTest, ATableJustReadShowsEveryStoredValueInItsDisplayFormAndWhole) {
  TablaG t = TablaPequena();
  t.columnas[1].ancho = 20;  // "Último": narrower than its values
  t.columnas[2].ancho = 20;  // "Hora"
  t.filas[0].datos = {"12345678.25", "01:24:28"};
  t.filas[1].datos = {"-0.006", "17:35:01"};
  // The locale must be in force while the table is read and shown. The file holds a decimal point
  // and the display a decimal comma with points between thousands, so 12345678.25 shows as
  // 12.345.678,25, and -0.006 keeps its three decimals as -0,006.
  orv::test::CommaLocale coma;
  Leer(Bytes(t));
  struct Caso {
    int col;
    long fila;
    const char* mostrado;
  };
  const Caso casos[] = {{1, 0, "12.345.678,25"}, {1, 1, "-0,006"}, {2, 0, "01:24:28"}, {2, 1, "17:35:01"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.col) + "," + std::to_string(c.fila));
    EXPECT_EQ(tablatest::Mostrado(*lista_, c.col, c.fila), c.mostrado);
    EXPECT_GE(lista_->GetColWidth(c.col), lista_->AnchoParaCelda(c.col, c.fila));
  }
  EXPECT_EQ(Texto(1, 0), "12345678.25");  // the cell keeps the feed's text
  // The file keeps the widths it had (each as wide as its heading at least).
  const std::vector<int> escritos = Imagen(Escribir()).anchos;
  ASSERT_EQ(escritos.size(), 3u);
  for (int c = 1; c < 3; ++c) {
    EXPECT_EQ(escritos[static_cast<std::size_t>(c)], std::max(20, lista_->AnchoParaCabecera(c))) << c;
    EXPECT_GT(lista_->GetColWidth(c), escritos[static_cast<std::size_t>(c)]) << c;
  }

  // "Hora" first, then "Último": the map follows the names, the forms follow the map.
  CStringArray& nombres = lista_->GetCamposColumnas();
  nombres.RemoveAll();
  for (const char* n : {"Código", "Hora", "Último"}) nombres.Add(CString(n));
  lista_->Refrescar();
  lista_->GenerarIntColumnas();
  feed_.Lote({{"010001TEF", 5, "17:35:02"}});
  EXPECT_EQ(tablatest::Mostrado(*lista_, 2, 0), "12.345.678,25");
  EXPECT_EQ(tablatest::Mostrado(*lista_, 1, 0), "01:24:28");
  EXPECT_EQ(tablatest::Mostrado(*lista_, 1, 1), "17:35:02");
}

TEST_F(FicheroTest, ACodeTextIsStoredCutTo99Characters) {
  Leer(Bytes(TablaPequena()));
  // Row 1 is the last one, so its text lies in the record that ends the file. The field has 100
  // bytes, one of them for the closing zero, which leaves 99 of the 120 characters.
  lista_->QuickSetText(0, 1, std::string(120, 'A').c_str());
  const std::string escrito = Escribir();
  // The last row record: 100 bytes of text before the height.
  const std::string texto = escrito.substr(escrito.size() - 104, 100);
  EXPECT_EQ(texto, std::string(99, 'A') + '\0');

  // A field holding 100 characters and no terminator reads as its first 99.
  std::string sinFin = Bytes(TablaPequena());
  // The text now fills its field up to the height. A reader that relied on a closing zero would
  // run on into the next number; this one has to stop by itself, without an error.
  sinFin.replace(sinFin.size() - 104, 100, std::string(100, 'B'));
  Leer(sinFin);
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(Texto(0, 1), std::string(99, 'B'));
}

TEST_F(FicheroTest, AMapOfFewerEntriesLeavesTheRestOnNoColumnAndOneOfMoreIsReadPastTheTable) {
  TablaG corta = TablaPequena();
  // The file gives entries 0 to 5 and the map still has 200. Entry 5 holds kNingunCampo as read
  // from the file, while entries 6 to 199, which the file does not give, hold 0.
  corta.entradasMapa = 6;
  Leer(Bytes(corta));
  EXPECT_EQ(ui_.Count(), 0u);
  ASSERT_EQ(lista_->GetMapaColumnas().GetSize(), 200);
  EXPECT_EQ(lista_->GetTamanoMapa(), 200);
  EXPECT_EQ(lista_->GetMapaColumnas()[4], 2u);
  EXPECT_EQ(lista_->GetMapaColumnas()[5], kNingunCampo);
  for (int i = 6; i < 200; ++i) EXPECT_EQ(lista_->GetMapaColumnas()[i], 0u) << i;

  TablaG larga = TablaPequena();
  // The table keeps 200 entries, but the other 50 must still be read past. At 4 bytes each, 200
  // bytes left over would be taken for the heading height, the widths and the rows, and the last
  // three checks would fail.
  larga.entradasMapa = 250;
  Leer(Bytes(larga));
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(lista_->GetMapaColumnas().GetSize(), 200);
  EXPECT_EQ(Texto(0, 1), "TEF");
  EXPECT_EQ(lista_->GetRowHeight(1), 18);
  EXPECT_EQ(lista_->GetColWidth(2), 70);
}

TEST_F(FicheroTest, AFixedQueryFillsTheTableWhenTheFeedIsConnectedAndTheStoredRowsOtherwise) {
  TablaG t = TablaPequena();
  t.consulta = "@SANTANDER";
  const std::string bytes = Bytes(t);
  Conexion conexion;
  // With feed_ linked below it, conexion answers whether the feed is connected; its field starts
  // at 1 and is set to 0 for the second half.
  ASSERT_TRUE(conexion.AddLink(&feed_));

  // Connected: the rows are read but not shown, their symbols not registered.
  feed_.Olvidar();
  Leer(bytes);
  EXPECT_EQ(ui_.Count(), 0u);
  EXPECT_EQ(lista_->GetConsultaFija(), "@SANTANDER");
  EXPECT_EQ(Texto(1, -1), "Último");
  EXPECT_EQ(lista_->GetColWidth(2), 70);
  // How many rows the query leaves is not fixed here; what counts is that none of them shows a
  // stored symbol or price.
  for (long r = 0; r < lista_->GetNumberRows(); ++r) {
    EXPECT_NE(CodigoFila(r), "010001SAN");
    EXPECT_NE(CodigoFila(r), "010001TEF");
    EXPECT_NE(Texto(1, r), "9.80");
  }
  // Flag 1 goes with the registration of stored rows, as the second half shows. Registrations with
  // another flag may happen here.
  for (const auto& registro : feed_.registros) EXPECT_NE(registro.flag, 1);

  // Not connected: the stored rows, registered.
  conexion.conectado = 0;
  feed_.Olvidar();
  Leer(bytes);
  EXPECT_EQ(lista_->GetConsultaFija(), "@SANTANDER");
  EXPECT_EQ(CodigoFila(0), "010001SAN");
  EXPECT_EQ(Texto(2, 1), "17:35:01");
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].flag, 1);
  // conexion is local while feed_ belongs to the fixture, so the link is undone before conexion is
  // destroyed.
  conexion.DelLink(&feed_);
}

// Macro records with a parameter of every type a table file holds, and a wide name.
std::string RegistrosMacros() {
  // The count of macros comes first, then for each a name, its number of parameters and the
  // parameters. The 12 must match the Var calls, eight on one line and four on the next, or the
  // reader would take the following bytes for something else.
  BytesFgt b;
  b.Int(2);
  b.Cadena("Alerta").Int(12);
  b.VarVacia().VarNula().VarI2(-5).VarI4(70000).VarR4(1.5f).VarR8(2.25).VarFecha(45000.5).VarCy(123456789);
  b.VarBstr(u"Texto ñ").VarError(static_cast<std::int32_t>(0x80020004)).VarBool(true).VarUi1(7);
  b.CadenaAncha(u"Señal").Int(0);
  return b.Bytes();
}

TEST_F(FicheroTest, MacroRecordsOfEveryParameterTypeAreReadAndNoneIsWrittenBackWithoutItsMacro) {
  TablaG t = TablaPequena();
  t.macros = RegistrosMacros();
  const std::string golden = Bytes(t);
  // The records are checked in the image because the table keeps none of them once it has read the
  // file.
  const ImagenTabla imagen = Imagen(golden);
  const auto& macros = imagen.macros;
  ASSERT_EQ(macros.size(), 2u);
  EXPECT_EQ(macros[0].strNombre, "Alerta");
  ASSERT_EQ(macros[0].parametros.size(), 12u);
  const VARTYPE tipos[] = {VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_R4, VT_R8, VT_DATE, VT_CY, VT_BSTR, VT_ERROR, VT_BOOL, VT_UI1};
  for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(macros[0].parametros[i].vt, tipos[i]) << i;
  EXPECT_EQ(macros[0].parametros[3].lVal, 70000);
  EXPECT_EQ(macros[0].parametros[8].GetString(), "Texto ñ");
  EXPECT_EQ(macros[1].strNombre, "Señal");
  EXPECT_TRUE(macros[1].parametros.empty());

  // The table keeps no macro (this chart makes none) and writes none: M = 0.
  Leer(golden);
  EXPECT_EQ(lista_->GetTotalMacros(), 0);
  // Puts back the builder's own macro part, so the expected bytes are those of the same table
  // without the records.
  t.macros = TablaPequena().macros;
  const std::string sinMacros = Bytes(t);
  const std::string escrito = Escribir();
  EXPECT_EQ(escrito, sinMacros) << Diferencia(escrito, sinMacros);
}

// ---- damaged files -------------------------------------------------------------------------------

// The most memory the process has held so far, in KB.
long PicoMemoria() {
  // This is a high-water mark, in KB on Linux, that does not fall when memory is freed. The
  // difference between two calls therefore also shows a large block that was already released.
  rusage uso{};
  getrusage(RUSAGE_SELF, &uso);
  return uso.ru_maxrss;
}

// Where the count N of the map lies in the bytes of a table: before the map's entries, the top
// heading height, the widths and the row records.
std::size_t PosicionMapa(const TablaG& t, const std::string& bytes) {
  // Counts back from the end, because the cells before the map vary in length. With three columns
  // and two rows that have a code, what follows the map takes 4 + 12 + 108 + 2 * 188 = 500 bytes.
  // Before that lie the entries, 4 bytes each, and the 4 bytes of N.
  std::size_t cola = 4 + 4 * t.columnas.size() + 108;
  for (const FilaG& f : t.filas) cola += 108 + (f.codigo.empty() ? 0 : 80);
  return bytes.size() - cola - 4 * static_cast<std::size_t>(t.entradasMapa) - 4;
}

// Works on its own copy, so golden stays whole for the next case. The new bytes may be longer than
// those they replace, which moves the rest of the file along.
std::string Cambiar(std::string bytes, std::size_t en, std::size_t cuantos, const std::string& por) {
  return bytes.replace(en, cuantos, por);
}

std::string Int32(std::int32_t v) { return BytesFgt().Int(v).Bytes(); }

// The records must begin with their own count, since they take the place of the whole macro part.
std::string ConMacros(const std::string& registros) {
  TablaG t = TablaPequena();
  t.macros = registros;
  return Bytes(t);
}

TEST_F(FicheroTest, ADamagedFileShowsTheMessageAndLeavesTheTableAndItsRegistrationsAsTheyWere) {
  const TablaG t = TablaPequena();
  const std::string golden = Bytes(t);
  const std::string huge = Int32(0x7FFFFFFF);
  const std::size_t posN = PosicionMapa(t, golden);
  // The byte 8 is the length in front of the text, and the cases overwrite it at this position.
  // The literal is in two pieces because a hex escape also takes in the digits that follow it.
  const std::size_t posHora = golden.find(std::string("\x08") + "17:35:01");
  ASSERT_NE(posHora, std::string::npos);

  struct Caso {
    std::string que;
    std::string bytes;
  };
  // Offsets 44, 48 and 52 hold the column count, the row count and the length byte of the query.
  // An archive string with 0xFF there and 0xFFFF in the next word has a 32-bit length after them,
  // so a few bytes can announce some 2 GB of text. Negative counts are tried as well because,
  // taken as unsigned, they are huge too.
  std::vector<Caso> casos = {
      {"first value -3", Cambiar(golden, 0, 4, Int32(-3))},
      {"columns beyond the grid's bound", Cambiar(golden, 44, 4, Int32(4097))},
      {"columns huge", Cambiar(golden, 44, 4, huge)},
      {"columns negative", Cambiar(golden, 44, 4, Int32(-7))},
      {"rows huge", Cambiar(golden, 48, 4, huge)},
      {"rows negative", Cambiar(golden, 48, 4, Int32(-2))},
      {"query longer than the file", Cambiar(golden, 52, 1, "\xFF\xFF\xFF\xFF\xFF\xFF\x7F")},
      {"cell text longer than the file", Cambiar(golden, posHora, 1, "\xFF\xFF\xFF\xF0\xFF\xFF\x0F")},
      {"wide cell text longer than the file", Cambiar(golden, posHora, 1, "\xFF\xFE\xFF\xFF\xFF\xFF\xFF\xFF\x3F")},
      {"macros huge", ConMacros(huge)},
      {"macros negative", ConMacros(Int32(-1))},
      {"macro name longer than the file", ConMacros(BytesFgt().Int(1).Byte(0xFF).Word(0xFFFF).Uint(0x7FFFFFFF).Bytes())},
      {"parameters huge", ConMacros(BytesFgt().Int(1).Cadena("m").Int(0x7FFFFFFF).Bytes())},
      {"parameters negative", ConMacros(BytesFgt().Int(1).Cadena("m").Int(-1).Bytes())},
      {"BSTR longer than the file", ConMacros(BytesFgt().Int(1).Cadena("m").Int(1).Word(8).Uint(0x7FFFFFF0).Bytes())},
      {"BSTR of an odd byte count", ConMacros(BytesFgt().Int(1).Cadena("m").Int(1).Word(8).Uint(3).Crudo("abc").Bytes())},
      {"variant type outside the list", ConMacros(BytesFgt().Int(1).Cadena("m").Int(1).Word(9).Uint(0).Bytes())},
      {"variant array", ConMacros(BytesFgt().Int(1).Cadena("m").Int(1).Word(0x2003).Uint(0).Bytes())},
      {"map entries huge", Cambiar(golden, posN, 4, huge)},
      {"map entries negative", Cambiar(golden, posN, 4, Int32(-200))},
      {"trailing bytes missing", golden.substr(0, golden.size() - 1)},
  };
  // Cuts the file at each length from 0 to one byte short, so its end is met at every point of the
  // reading.
  for (std::size_t n = 0; n < golden.size(); ++n) casos.push_back({"cut at " + std::to_string(n), golden.substr(0, n)});

  Leer(golden);
  ASSERT_EQ(ui_.Count(), 0u);
  const std::string antes = Escribir();
  // Taken after a good read, so the peak already holds what an ordinary one needs. The limit
  // checked after the loop is 64 * 1024 KB, or 64 MB, which a buffer of 0x7FFFFFFF bytes would
  // pass if it were filled.
  const long pico = PicoMemoria();
  const auto registros = feed_.registros.size();
  // Withdrawals are counted in both lists. A read that dropped the old symbols and then failed
  // could leave the written bytes equal and the table without ticks.
  const auto bajas = feed_.bajas.size() + feed_.bajasLista.size();
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.que);
    const std::size_t mensajes = ui_.Count();
    // Leer calls Serialize directly, so the one general message appears and not the detailed
    // reason that CargarTabla gives.
    Leer(caso.bytes);
    ASSERT_EQ(ui_.Count(), mensajes + 1);
    EXPECT_EQ(ui_.LastText(), "Error inesperado al procesar la tabla...");
    EXPECT_EQ(lista_->GetFicheroCorrecto(), 0);
    const std::string despues = Escribir();
    // An ASSERT, because the cases share one table: once it has changed, the comparisons after it
    // would fail for a reason that is not theirs.
    ASSERT_EQ(despues, antes) << Diferencia(despues, antes);
    EXPECT_EQ(feed_.registros.size(), registros);
    EXPECT_EQ(feed_.bajas.size() + feed_.bajasLista.size(), bajas);
  }
  // No count was trusted: nothing large was allocated on the way.
  EXPECT_LT(PicoMemoria() - pico, 64 * 1024);
}

}  // namespace
}  // namespace fgttest
