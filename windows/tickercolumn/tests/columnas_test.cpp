// The ticker's columns: set-up, the default columns, the columns laid out from the heading list,
// and the re-formatting.
#include "fixture_ticker.h"

namespace tickertest {
namespace {

// Exercises the link between the ticker's heading lists and the columns on its grid. The previous
// list names the columns that stand, the current list those wanted, and Refrescar turns one into
// the other. Results are read back from the grid itself: row -1 holds the top headings, column -1
// the side headings.
class ColumnasTest : public TickerTest {
protected:
  // Lays the columns out as `cabeceras` from nothing, with one row whose cells name their column.
  void Columnas(const Strings& cabeceras) {
    // Emptying both lists keeps headings of an earlier case out of this one.
    ticker_->GetCabecerasAnteriores().RemoveAll();
    ticker_->GetCabeceras().RemoveAll();
    for (const std::string& c : cabeceras) ticker_->GetCabeceras().Add(c.c_str());
    ticker_->Refrescar();
    ticker_->SetNumberRows(0);
    ticker_->AnadirFila(0);
    // Each cell gets its own heading as text, so after a later move the cell still tells which
    // column it came from.
    for (int c = 0; c < ticker_->GetNumberCols(); ++c) ticker_->QuickSetText(c, 0, ticker_->QuickGetText(c, -1));
  }
};

TEST_F(ColumnasTest, SetUpLeavesAnEmptyGridWithTheCornerMenuAndAsksToMaximise) {
  CrearTicker(false, CTicker::kOperacionesDefecto, true);
  EXPECT_EQ(ticker_->GetNumberRows(), 0);
  EXPECT_STREQ(ticker_->QuickGetText(-1, -1), "Menú");
  EXPECT_EQ(ColorFondo(-1, -1), 0xFFFFFFu);
  EXPECT_EQ(ticker_->GetSH_Width(), 60);
  Pump();
  EXPECT_EQ(padre_.Codigos(), (std::vector<int>{CListaTick::kCodigoMaximizar}));
}

TEST_F(ColumnasTest, DefaultColumnsArePositions4_0_28_29_8OfTheFieldList) {
  CrearTicker();
  EXPECT_EQ(Cabeceras(), kCabecerasDefecto);
  EXPECT_EQ(Lista(ticker_->GetCabeceras()), kCabecerasDefecto);
}

TEST_F(ColumnasTest, DefaultColumnsSkipPositionsAShortFieldListLacks) {
  // Ten fields: positions 28 and 29 do not exist. The file is Windows-1252, as shipped.
  orv::test::WriteFile(campos_, "1;\xDAltimo\r\n2;Referencia\r\n3;Compra\r\n4;Venta\r\n5;Hora\r\n6;Diferencia\r\n"
                                "7;Dif. %\r\n8;Cierre Anterior\r\n9;Vol. \xDAltimo\r\n10;Vol. Compra\r\n");
  // Counted from zero, position 4 is Hora, 0 is Último and 8 is Vol. Último, so three of the five
  // defaults remain, in the order of the defaults and not of the file.
  CrearTicker();
  EXPECT_EQ(Cabeceras(), (Strings{"Hora", "Último", "Vol. Último"}));
  orv::test::WriteFile(campos_, "");
  BorrarTicker();
  CrearTicker();
  EXPECT_TRUE(Cabeceras().empty());
}

struct CasoRefrescar {
  Strings antes;
  Strings despues;
};

TEST_F(ColumnasTest, RefrescarMakesTheColumnsMatchTheHeadingListAndCellsFollowTheirColumns) {
  // The cases cover moving, dropping, adding, and going from and to no columns. In the fifth, A
  // and C leave, D moves to the front, B goes from position 1 to 2, and X and Y are new.
  const std::vector<CasoRefrescar> casos = {
      {{"A", "B", "C"}, {"C", "A", "B"}},
      {{"A", "B", "C"}, {"C", "B", "A"}},
      {{"A", "B", "C"}, {"B"}},
      {{"A", "B"}, {"A", "X", "B"}},
      {{"A", "B", "C", "D"}, {"D", "X", "B", "Y"}},
      {{}, {"A", "B"}},
      {{"A", "B"}, {}},
  };
  CrearTicker();
  for (const CasoRefrescar& caso : casos) {
    SCOPED_TRACE(::testing::PrintToString(caso.antes) + " -> " + ::testing::PrintToString(caso.despues));
    Columnas(caso.antes);
    ASSERT_EQ(Cabeceras(), caso.antes);
    ticker_->GetCabecerasAnteriores().RemoveAll();
    ticker_->GetCabeceras().RemoveAll();
    // The previous list must name the columns now on the grid, in their order, before Refrescar is
    // called.
    for (const std::string& c : caso.antes) ticker_->GetCabecerasAnteriores().Add(c.c_str());
    for (const std::string& c : caso.despues) ticker_->GetCabeceras().Add(c.c_str());
    ticker_->Refrescar();
    EXPECT_EQ(Cabeceras(), caso.despues);
    // A column that stayed keeps its cell; a new one is empty.
    for (int c = 0; c < ticker_->GetNumberCols(); ++c) {
      const std::string cabecera = ticker_->QuickGetText(c, -1);
      // For A, B turned into A, X, B the expected cells are "A", "" and "B".
      const bool estaba = std::find(caso.antes.begin(), caso.antes.end(), cabecera) != caso.antes.end();
      EXPECT_EQ(std::string(ticker_->QuickGetText(c, 0)), estaba ? cabecera : "") << cabecera;
    }
  }
}

TEST_F(ColumnasTest, DefaultColumnsReplaceWhateverColumnsThereWere) {
  CrearTicker();
  // Vendedor and Hora are also default headings but stand in another order here, and X is none of
  // them.
  Columnas({"Vendedor", "X", "Hora"});
  ticker_->CabecerasDefecto();
  EXPECT_EQ(Cabeceras(), kCabecerasDefecto);
}

TEST_F(ColumnasTest, HeadingDialogEditsTheColumns) {
  CrearTicker();
  ui_.OnDialog([](CDialog& d) { d.EndDialog(IDCANCEL); });
  ticker_->ConfigurarCabecera();
  EXPECT_EQ(Cabeceras(), kCabecerasDefecto);
  // Even after a cancel, the previous list holds the headings that are on the grid.
  EXPECT_EQ(Lista(ticker_->GetCabecerasAnteriores()), kCabecerasDefecto);
}

TEST_F(ColumnasTest, ReCalcularPaintsWithTheColoursThePanelSets) {
  CrearTicker();
  Elegir({"010001SAN"});
  Lote({{"010001SAN", 1, "10,00", 10.0}});
  ticker_->SetColorFondoCabeceras(0x112233);
  ticker_->SetColorFuenteCabecera(0x445566);
  ticker_->SetColorFondoCeldas(0x778899);
  ticker_->SetColorFuenteGrid(0x0A0B0C);
  ticker_->ReCalcular();
  EXPECT_EQ(ColorFondo(0, -1), 0x112233u);
  EXPECT_EQ(ColorTexto(0, -1), 0x445566u);
  EXPECT_EQ(ColorFondo(-1, 0), 0x112233u);
  EXPECT_EQ(ColorTexto(-1, 0), 0x445566u);
  // Column 2 is Comprador, which received no tick, so it shows the plain cell colours.
  EXPECT_EQ(ColorFondo(2, 0), 0x778899u);
  EXPECT_EQ(ColorTexto(2, 0), 0x0A0B0Cu);
  // New rows take them too.
  Lote({{"010001SAN", 5, "10:00:00"}});
  // The new row goes in at the top: row 1 is the older trade and row 0 the new one.
  EXPECT_EQ(ColorFondo(-1, 1), 0x112233u);
  EXPECT_EQ(ColorFondo(3, 0), 0x778899u);
}

}  // namespace
}  // namespace tickertest
