// Ticker files: the layout block then the trailer, byte for byte; reading whole or not at all;
// the default file, "Guardar como..." and the messages of a failure.
#include "fixture_ticker.h"

#include "base/archive.h"

#include <filesystem>

namespace tickertest {
namespace {

// Saves tickers to files, loads them again and compares bytes, columns, sort state, codes,
// colours, feed calls and messages. The expected bytes are put together apart from the save
// itself, from BloqueDiseno and Int32. Round trips save with one ticker, delete it and load into a
// second, so that what is found can only come from the file. GrabarGrid, CargarGrid, Guardar,
// GuardarComo and Abrir give 1 on success; a failed save or load gives 0 and leaves one message in
// ui_.
class FicheroTest : public TickerTest {
protected:
  void SetUp() override {
    // The base set-up runs first. The folder must exist before the tests, since one of them writes
    // a file there by hand without any save before it.
    TickerTest::SetUp();
    CTicker::CarpetaTicker();  // the tables' folder, as the first save makes it
  }
  // The grid kit's layout block of the ticker as it stands.
  std::string BloqueDiseno() {
    CMemFile memoria;
    {
      CArchive ar(&memoria, CArchive::store);
      // The qualified call runs the grid part alone and not the ticker's own Serialize, so the
      // trailer stays out of the block.
      ticker_->CGridTabla::Serialize(ar);
      // The archive buffers what it is given; Close flushes it into memoria before the length and
      // data are read.
      ar.Close();
    }
    // The length is passed because the block is binary and may contain zero bytes.
    return std::string(reinterpret_cast<const char*>(memoria.GetData()), static_cast<std::size_t>(memoria.GetLength()));
  }
  std::string Ruta(const char* nombre) { return App(std::string("Documentos/Tablas/") + nombre); }
  std::vector<std::string> Mensajes() const { return ui_.Texts(); }
};

// Gives the four bytes of v, lowest first: -2 becomes FE FF FF FF. The shift is done on the
// unsigned value so that negative numbers are well defined.
std::string Int32(std::int32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
  return s;
}

TEST_F(FicheroTest, AFileIsTheLayoutBlockThenSortStateAndCodes) {
  CrearTicker();
  Elegir({"010001SAN", "010001.IBEX"});
  ticker_->SetEstadoOrden(-2, 1, 0);
  const std::string ruta = Ruta("t.bin");
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  // Three numbers of sort state, the count of codes, then each code after one length byte: 9 for
  // 010001SAN, 11 for 010001.IBEX. The literals are split after the length because a hex escape
  // would otherwise take in the digits that follow.
  const std::string trailer = Int32(-2) + Int32(1) + Int32(0) + Int32(2) + std::string("\x09" "010001SAN") +
                              std::string("\x0B" "010001.IBEX");
  EXPECT_EQ(orv::test::ReadFile(ruta), BloqueDiseno() + trailer);
  // No codes: n = 0 and nothing after it.
  Elegir({});
  ticker_->SetEstadoOrden(3, 0, 1);
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  EXPECT_EQ(orv::test::ReadFile(ruta), BloqueDiseno() + Int32(3) + Int32(0) + Int32(1) + Int32(0));
}

TEST_F(FicheroTest, ReadingBackGivesTheColumnsSortStateAndCodesAndRegistersThem) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  // The present headings go into the previous list before the current one is changed, as Refrescar
  // needs both.
  ticker_->GetCabecerasAnteriores().Copy(ticker_->GetCabeceras());
  ticker_->GetCabeceras().RemoveAll();
  ticker_->GetCabeceras().Add("Último");
  ticker_->GetCabeceras().Add("Hora");
  ticker_->Refrescar();
  ticker_->SetColWidth(0, 91);
  ticker_->SetEstadoOrden(1, 0, 1);
  // A row is on the grid when the file is saved, which gives the row count of 0 after loading its
  // meaning.
  Lote({{"010001SAN", 1, "10,00", 10.0}});
  const std::string ruta = Ruta("vuelta.bin");
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  BorrarTicker();

  CrearTicker();
  // Clears the feed's record so that the registration counted below is the one made by the load.
  feed_.Olvidar();
  ASSERT_EQ(ticker_->CargarGrid(ruta.c_str()), 1);
  EXPECT_EQ(Cabeceras(), (Strings{"Último", "Hora"}));
  EXPECT_EQ(ticker_->GetColWidth(0), 91);
  EXPECT_EQ(ticker_->GetColumnaOrden(), 1);
  EXPECT_EQ(ticker_->GetAscendente(), 0);
  EXPECT_EQ(ticker_->GetOrdenTiempoReal(), 1);
  EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), (Strings{"010001SAN", "010001TEF"}));
  EXPECT_EQ(Registros(ticker_->GetRegistros()), (Strings{"010001SAN", "010001TEF"}));
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, (Strings{"010001SAN", "010001TEF"}));
  EXPECT_EQ(feed_.registros[0].flag, 1);
  EXPECT_EQ(ticker_->GetNumberRows(), 0);  // trades are not stored
  EXPECT_TRUE(Mensajes().empty());
  // Ticks are shown at once (the colour states are made on the way).
  Lote({{"010001TEF", 1, "12,00", 12.0}});
  // The price stands in the first column because the loaded layout has Último before Hora.
  EXPECT_EQ(Fila(0), (Strings{"TEF", "12,00", ""}));
}

TEST_F(FicheroTest, ReadingBackGivesTheColoursTheMenuChose) {
  CrearTicker();
  Elegir({"010001SAN"});
  // The answer has to be set before the command, which opens the colour dialog and takes it.
  ui_.AnswerColour(0x203040);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FONDO_GRID);
  ui_.AnswerColour(0x102030);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FONDO_CABECERA);
  ui_.AnswerColour(0x0000AA);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FUENTE_CABECERA);
  const std::string ruta = Ruta("colores.bin");
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  BorrarTicker();

  CrearTicker();
  ASSERT_EQ(ticker_->CargarGrid(ruta.c_str()), 1);
  EXPECT_EQ(ticker_->GetColorFondoCeldas(), 0x203040u);
  EXPECT_EQ(ticker_->GetColorFondoCabeceras(), 0x102030u);
  EXPECT_EQ(ticker_->CListaTick::GetColorFuenteCabecera(), 0x0000AAu);
  // The rows that come afterwards are drawn in them.
  Lote({{"010001SAN", 5, "10:00"}});
  ticker_->ReCalcular();
  EXPECT_EQ(ColorFondo(1, 0), 0x203040u);
  EXPECT_EQ(ColorFondo(-1, 0), 0x102030u);
}

TEST_F(FicheroTest, ReadingAFileUnregistersTheCodesThatLeave) {
  CrearTicker();
  Elegir({"010001TEF", "010001SAN"});
  const std::string ruta = Ruta("otra.bin");
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  Elegir({"010001SAN", "010001BBVA", "010001ALFA"});
  feed_.Olvidar();
  ASSERT_EQ(ticker_->CargarGrid(ruta.c_str()), 1);
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  // The file holds TEF and SAN. BBVA and ALFA are chosen now but not in it, so they leave in one
  // call, in the order of the selection; SAN is in both and stays registered.
  EXPECT_EQ(feed_.bajasLista[0], (Strings{"010001BBVA", "010001ALFA"}));
  EXPECT_EQ(feed_.Vivos(), (Strings{"010001SAN", "010001TEF"}));
}

TEST_F(FicheroTest, ADamagedFileLeavesTheTickerAsItWasAndSaysSo) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  const std::string ruta = Ruta("bueno.bin");
  ASSERT_EQ(ticker_->GrabarGrid(ruta.c_str()), 1);
  const std::string bueno = orv::test::ReadFile(ruta);
  // Taken while the layout is still the one just saved, because its size marks where the trailer
  // begins in bueno.
  const std::string bloque = BloqueDiseno();
  // The 12 bytes are the three sort numbers, so this prefix ends exactly where the count of codes
  // would start.
  const std::string sinCodigos = bueno.substr(0, bloque.size() + 12);

  struct Caso {
    const char* nombre;
    std::string bytes;
  };
  // Cutting 3 bytes leaves "010001" of the last code while its length byte still says 9. The two
  // bad counts, 2147483647 and -1, have no codes behind them.
  const std::vector<Caso> casos = {
      {"empty", ""},
      {"cut inside the layout block", bueno.substr(0, bloque.size() / 2)},
      {"cut before the count", sinCodigos},
      {"cut inside a code", bueno.substr(0, bueno.size() - 3)},
      {"a huge count", sinCodigos + Int32(0x7FFFFFFF)},
      {"a negative count", sinCodigos + Int32(-1)},
      {"not a layout block", std::string(64, 'x')},
  };
  // The ticker now differs from the good file in code, columns and rows, so that a load which
  // applied just a part of it would show.
  Elegir({"010001ALFA"});
  ticker_->GetCabecerasAnteriores().Copy(ticker_->GetCabeceras());
  ticker_->GetCabeceras().RemoveAll();
  ticker_->GetCabeceras().Add("Hora");
  ticker_->Refrescar();
  Lote({{"010001ALFA", 5, "10:00"}});
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    const std::string danado = Ruta("danado.bin");
    orv::test::WriteFile(danado, caso.bytes);
    // Feed record and messages are cleared for each case, so the checks below speak of this load
    // alone.
    feed_.Olvidar();
    ui_.Clear();
    EXPECT_EQ(ticker_->CargarGrid(danado.c_str()), 0);
    EXPECT_EQ(Mensajes(), (Strings{"No se pudo leer el archivo del ticker."}));
    EXPECT_EQ(Cabeceras(), Strings{"Hora"});
    EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), Strings{"010001ALFA"});
    EXPECT_EQ(ticker_->GetNumberRows(), 1);
    EXPECT_TRUE(feed_.registros.empty());
    EXPECT_TRUE(feed_.bajasLista.empty());
  }
  ui_.Clear();
  EXPECT_EQ(ticker_->CargarGrid(Ruta("no-existe.bin").c_str()), 0);
  EXPECT_EQ(Mensajes(), (Strings{"No se pudo leer el archivo del ticker."}));
}

TEST_F(FicheroTest, AFailedSaveKeepsTheOldFileAndSaysSo) {
  CrearTicker();
  Elegir({"010001SAN"});
  // A folder stands where the file should go.
  const std::string carpeta = Ruta("carpeta.bin");
  // A folder at that path cannot be opened as a file for writing. The second save below fails for
  // another reason: its parent folder does not exist.
  std::filesystem::create_directories(carpeta);
  EXPECT_EQ(ticker_->GrabarGrid(carpeta.c_str()), 0);
  EXPECT_EQ(Mensajes(), (Strings{"No se pudo guardar el archivo del ticker."}));
  EXPECT_TRUE(std::filesystem::is_directory(carpeta));
  ui_.Clear();
  EXPECT_EQ(ticker_->GrabarGrid(App("no/existe/t.bin").c_str()), 0);
  EXPECT_EQ(Mensajes(), (Strings{"No se pudo guardar el archivo del ticker."}));
}

TEST_F(FicheroTest, SavingWithoutAFileWritesTickerDefaultInTheTablesFolder) {
  CrearTicker();
  Elegir({"010001SAN"});
  // A ticker has no file name until it is saved or opened; Guardar then picks the default one and
  // keeps its path.
  EXPECT_TRUE(ticker_->GetFichero().IsEmpty());
  ASSERT_EQ(ticker_->Guardar(), 1);
  // Both paths are made canonical because the same file may be spelled in two ways. This needs the
  // file to exist, which the assertion on Guardar secures.
  EXPECT_EQ(std::filesystem::canonical(ticker_->GetFichero().GetString()),
            std::filesystem::canonical(Ruta("Ticker Default.bin")));
  EXPECT_TRUE(std::filesystem::exists(Ruta("Ticker Default.bin")));
}

TEST_F(FicheroTest, SaveAsAppendsBinToANameWithoutExtensionAndOpenReadsIt) {
  CrearTicker();
  Elegir({"010001SAN"});
  ui_.AnswerFile(Ruta("mio"));
  ASSERT_EQ(ticker_->GuardarComo(), 1);
  ASSERT_EQ(ui_.CommonDialogs().size(), 1u);
  using Filtros = std::vector<std::pair<std::string, std::string>>;
  // The filter text for saving has no space before the bracket, while the one for opening has one.
  EXPECT_EQ(ui_.CommonDialogs()[0].filters, (Filtros{{"Ficheros de Ticker Vertical(*.bin)", "*.bin"}}));
  EXPECT_TRUE(std::filesystem::exists(Ruta("mio.bin")));
  EXPECT_EQ(std::string(ticker_->GetFichero().GetString()), Ruta("mio.bin"));

  Lote({{"010001SAN", 5, "10:00"}});
  // With a row on the grid and another code chosen, Abrir has to both empty the rows and bring
  // back SAN.
  Elegir({"010001TEF"});
  ui_.AnswerFile(Ruta("mio.bin"));
  ASSERT_EQ(ticker_->Abrir(), 1);
  EXPECT_EQ(ui_.CommonDialogs()[1].filters, (Filtros{{"Ficheros de Ticker Vertical (*.bin)", "*.bin"}}));
  EXPECT_EQ(ticker_->GetNumberRows(), 0);
  EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), Strings{"010001SAN"});
}

TEST_F(FicheroTest, OpeningADamagedFileKeepsTheRows) {
  CrearTicker();
  Elegir({"010001SAN"});
  Lote({{"010001SAN", 5, "10:00"}});
  orv::test::WriteFile(Ruta("roto.bin"), "roto");
  ui_.AnswerFile(Ruta("roto.bin"));
  // Rows are dropped on a successful load alone, and the name of the failed file is not kept.
  EXPECT_EQ(ticker_->Abrir(), 0);
  EXPECT_EQ(ticker_->GetNumberRows(), 1);
  EXPECT_TRUE(ticker_->GetFichero().IsEmpty());
  EXPECT_EQ(Mensajes(), (Strings{"No se pudo leer el archivo del ticker."}));
}

}  // namespace
}  // namespace tickertest
