// The tick batch: rows opened and filled, the colour states, and the cut to the retained share.
#include "fixture_ticker.h"

#include "testsupport/app_folders.h"
#include "ui/core/qtwindow.h"

#include <QImage>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace tickertest {
namespace {

// Feeds batches of ticks to the feed object and reads the rows they leave on the grid. A batch
// writes into row 0, pushing older rows down: its first shown tick opens a row, and so does each
// change of symbol. Per symbol a state remembers fields 3 and 4 and the current colour, which the
// trade price, field 1, is compared with. When the rows pass the limit, the list is cut to the
// newest half of it.
class TicksTest : public TickerTest {};

// A COLORREF has red in its lowest byte and blue in its third, the reverse of the usual RGB
// notation.
constexpr COLORREF kRojo = 0x0000FF;
constexpr COLORREF kAzul = 0xFF0000;

// ---- rows ------------------------------------------------------------------------------------------

struct CasoFilas {
  const char* nombre;
  // Each inner list is one call of OnTicks. The split matters, because the same ticks in two
  // batches give two rows.
  std::vector<std::vector<Tick>> lotes;
  std::vector<Strings> filas;  // newest first: side heading, then the five default columns
};

TEST_F(TicksTest, EachBatchWritesItsTradesIntoTopRows) {
  // Field numbers are one above the positions of the field list: 1 is Último, 5 Hora, 9 Vol.
  // Último, 29 Comprador and 30 Vendedor. In the third case SAN, TEF, SAN gives three rows: the
  // late volume goes into a new SAN row and not into the older one. In the fourth, 010001san is
  // refused because the code of a tick must match the case of the chosen one.
  const std::vector<CasoFilas> casos = {
      {"same symbol twice in a batch fills one row",
       {{{"010001SAN", 1, "10,50", 10.5}, {"010001SAN", 5, "10:00:01"}}},
       {{"SAN", "10:00:01", "10,50", "", "", ""}}},
      {"the first tick of every batch opens a row, even for the symbol on top",
       {{{"010001SAN", 1, "10,50", 10.5}}, {{"010001SAN", 1, "10,51", 10.51}}},
       {{"SAN", "", "10,51", "", "", ""}, {"SAN", "", "10,50", "", "", ""}}},
      {"a change of symbol inside a batch opens a row",
       {{{"010001SAN", 1, "10,50", 10.5}, {"010001TEF", 1, "12,00", 12}, {"010001SAN", 9, "300"}}},
       {{"SAN", "", "", "", "", "300"}, {"TEF", "", "12,00", "", "", ""}, {"SAN", "", "10,50", "", "", ""}}},
      {"unchosen codes, unknown fields and fields without a column change no row",
       {{{"010001BBVA", 1, "5,00", 5}, {"010001SAN", 999, "x"}, {"010001SAN", 3, "10,40", 10.4},
         {"010001san", 1, "1", 1}}},
       {}},
      {"a trade with its buyer and seller fills Comprador and Vendedor",
       {{{"010001SAN", 1, "10,50", 10.5}, {"010001SAN", 29, "ARCA"}, {"010001SAN", 30, "BMAR"},
         {"010001SAN", 9, "300", 300}, {"010001SAN", 5, "10:00:01"}}},
       {{"SAN", "10:00:01", "10,50", "ARCA", "BMAR", "300"}}},
      {"a nine-character code shows its last three characters",
       {{{"010001.IB", 29, "MAD"}}},
       {{".IB", "", "", "MAD", "", ""}}},
  };
  for (const CasoFilas& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    CrearTicker();
    Elegir({"010001SAN", "010001TEF", "010001.IB"});
    for (const auto& lote : caso.lotes) {
      CArrayTick ticks = tablatest::FeedGuion::LoteDe(lote);
      feedTicker_->OnTicks(ticks);
    }
    std::vector<Strings> filas;
    for (long f = 0; f < ticker_->GetNumberRows(); ++f) filas.push_back(Fila(f));
    EXPECT_EQ(filas, caso.filas);
    // The next CrearTicker overwrites both pointers, so the ticker of this case has to be deleted
    // here; TearDown takes care of the last one alone.
    BorrarTicker();
  }
}

TEST_F(TicksTest, ANewRowTakesTheHeadingAndCellColours) {
  CrearTicker();
  Elegir({"010001SAN"});
  Lote({{"010001SAN", 5, "10:00:01"}});
  ASSERT_EQ(ticker_->GetNumberRows(), 1);
  EXPECT_EQ(ColorFondo(-1, 0), ticker_->GetColorFondosCodigo());
  EXPECT_EQ(ColorFondo(0, 0), ticker_->GetColorFondoCeldas());
  // Column 0 took the tick and column 3 received nothing, so both a written and an untouched cell
  // are covered.
  EXPECT_EQ(ColorFondo(3, 0), ticker_->GetColorFondo());
  CUGCell celda;
  ticker_->GetCell(2, 0, &celda);
  EXPECT_EQ(celda.GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNVCENTER);
}

// ---- colours ----------------------------------------------------------------------------------------

TEST_F(TicksTest, TradesAtTheField3OrField4ValueColourTheRowOnceBothCame) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  // Reads the text colours of row 0, which is the newest row at the moment of each call.
  auto colores = [&] {
    std::vector<COLORREF> c;
    for (int col = 0; col < ticker_->GetNumberCols(); ++col) c.push_back(ColorTexto(col, 0));
    return c;
  };
  // Only field 3 so far: black.
  Lote({{"010001SAN", 3, "10,00", 10.0}, {"010001SAN", 1, "10,00", 10.0}});
  EXPECT_EQ(colores(), (std::vector<COLORREF>{0, 0, 0, 0, 0}));
  // Field 4 too; a trade at the field-3 value: red, every column but the last.
  Lote({{"010001SAN", 4, "10,10", 10.1}, {"010001SAN", 1, "10,00", 10.0}});
  // The trade at 10.00 equals field 3, which came in the earlier batch: the state lasts from batch
  // to batch.
  EXPECT_EQ(colores(), (std::vector<COLORREF>{kRojo, kRojo, kRojo, kRojo, 0}));
  // At the field-4 value: blue.
  Lote({{"010001SAN", 1, "10,10", 10.1}});
  EXPECT_EQ(colores(), (std::vector<COLORREF>{kAzul, kAzul, kAzul, kAzul, 0}));
  // Between them: the colour stays.
  Lote({{"010001SAN", 1, "10,05", 10.05}});
  // 10.05 equals neither 10.00 nor 10.10, so the new row is drawn in the blue kept in the symbol's
  // state.
  EXPECT_EQ(colores(), (std::vector<COLORREF>{kAzul, kAzul, kAzul, kAzul, 0}));
  // The tick's own cell takes the colour even in the last column.
  Lote({{"010001SAN", 9, "100"}});
  EXPECT_EQ(ColorTexto(4, 0), kAzul);
  // The search for a state ignores case, unlike the check of an incoming tick against the chosen
  // codes.
  const st_estado_ticker* estado = feedTicker_->BuscarEstado("010001san");
  ASSERT_NE(estado, nullptr);
  EXPECT_EQ(estado->crColor, kAzul);
  // Exact comparison of doubles works here because the values are stored as they came, without
  // arithmetic.
  EXPECT_EQ(estado->dCampo3, 10.0);
  EXPECT_EQ(estado->dCampo4, 10.1);
  // The other symbol has its own state: black.
  Lote({{"010001TEF", 1, "12,00", 12.0}});
  // TEF has had neither field 3 nor field 4, so its trade has nothing to be compared with.
  EXPECT_EQ(ColorTexto(1, 0), 0u);
}

TEST_F(TicksTest, TheLastTradePriceBelongsToTheBatch) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  // These fields have no column, so they open no row; they just fill the state of TEF.
  Lote({{"010001TEF", 3, "10,00", 10.0}, {"010001TEF", 4, "11,00", 11.0}});
  // SAN's trade is compared when TEF's time arrives in the same batch.
  Lote({{"010001SAN", 1, "10,00", 10.0}, {"010001TEF", 5, "10:00:05"}});
  ASSERT_EQ(ticker_->GetNumberRows(), 2);
  EXPECT_EQ(Fila(0)[0], "TEF");
  // SAN's price of 10.00 is still the last trade of the batch when TEF's time arrives, and it
  // equals TEF's field 3: the TEF row turns red. The SAN row stays black, as SAN has no field 3 or
  // 4.
  EXPECT_EQ(ColorTexto(0, 0), kRojo);
  EXPECT_EQ(ColorTexto(1, 1), 0u);
}

TEST_F(TicksTest, ASymbolWithoutStateRebuildsTheStatesAndDropsNothing) {
  CrearTicker();
  // As after a ticker file: codes chosen, no colour states.
  CStringArray codigos;
  codigos.Add("010001SAN");
  codigos.Add("010001TEF");
  // PonerSimbolos without ComunicaSeleccion, which Elegir also calls, leaves the codes chosen but
  // no states.
  ticker_->PonerSimbolos(codigos);
  ASSERT_TRUE(feedTicker_->GetEstados().empty());
  // The first tick finds no state for TEF, so the states of both codes are made on the spot, and
  // neither tick is lost. The rows follow the arrival of the ticks, the states the sorted order.
  Lote({{"010001TEF", 1, "12,00", 12.0}, {"010001SAN", 1, "10,00", 10.0}});
  ASSERT_EQ(ticker_->GetNumberRows(), 2);
  EXPECT_EQ(Fila(1), (Strings{"TEF", "", "12,00", "", "", ""}));
  EXPECT_EQ(Fila(0), (Strings{"SAN", "", "10,00", "", "", ""}));
  ASSERT_EQ(feedTicker_->GetEstados().size(), 2u);
  EXPECT_EQ(feedTicker_->GetEstados()[0].strCodigo, "010001SAN");
  EXPECT_EQ(feedTicker_->GetEstados()[1].strCodigo, "010001TEF");
}

TEST_F(TicksTest, ColourStatesAreSortedWithoutRegardToCaseAndNotRepeated) {
  CrearTicker();
  CArrayValorComunic valores;
  for (const char* c : {"010001TEF", "010001alfa", "010001SAN", "010001ALFA", "010001.IBEX"})
    valores.Add(orv::tablas::ValorComunic(-2, c, c, 'V', 2));
  feedTicker_->ComunicaSeleccion(&valores);
  Strings codigos;
  for (const st_estado_ticker& e : feedTicker_->GetEstados()) codigos.push_back(e.strCodigo.GetString());
  // Five records give four states: 010001ALFA repeats 010001alfa, and the spelling that came first
  // stays. The index leads because a dot sorts before letters.
  EXPECT_EQ(codigos, (Strings{"010001.IBEX", "010001alfa", "010001SAN", "010001TEF"}));
  EXPECT_NE(feedTicker_->BuscarEstado("010001Tef"), nullptr);
  EXPECT_EQ(feedTicker_->BuscarEstado("010001BBVA"), nullptr);
}

// ---- the cut -----------------------------------------------------------------------------------------

TEST_F(TicksTest, The501stRowCutsTheListToThe250Newest) {
  CrearTicker();
  Elegir({"010001SAN"});
  // One tick to a batch means one row to a tick, so row count and volume text go up together.
  for (int i = 1; i <= 500; ++i) {
    const std::string texto = std::to_string(i);
    Lote({{"010001SAN", 9, texto.c_str()}});
  }
  EXPECT_EQ(ticker_->GetNumberRows(), 500);
  Lote({{"010001SAN", 9, "501"}});
  ASSERT_EQ(ticker_->GetNumberRows(), 250);
  EXPECT_EQ(Fila(0)[5], "501");
  // With 501 at the top, 250 rows reach down to 501 - 249 = 252.
  EXPECT_EQ(Fila(249)[5], "252");
}

// One requested limit, with the limit in force and the rows kept after a cut.
struct CasoLimite {
  int pedido;
  int limite;
  int retenidas;
  bool registrado;  // an Error.log line
};

TEST_F(TicksTest, TheVisibleTradeLimitIsClampedAndLogged) {
  // The limit is held between 10 and 100000, and a request outside that range is logged. The rows
  // kept are half the limit in force, rounded down: 101 keeps 50, and -5 becomes 10 and keeps 5.
  const std::vector<CasoLimite> casos = {
      {-5, 10, 5, true},     {0, 10, 5, true},      {9, 10, 5, true},
      {10, 10, 5, false},    {500, 500, 250, false}, {101, 101, 50, false},
      {100000, 100000, 50000, false}, {100001, 100000, 50000, true},
  };
  for (const CasoLimite& caso : casos) {
    SCOPED_TRACE(caso.pedido);
    // The log is removed before each case, so that its existence tells about this request alone.
    std::filesystem::remove(App("Error.log"));
    // The limit needs neither a feed object nor a window, so the ticker is built bare.
    CTicker ticker(nullptr, nullptr);
    ticker.SetNumeroOperacionesVisibles(caso.pedido);
    EXPECT_EQ(ticker.GetNumeroOperacionesVisibles(), caso.limite);
    EXPECT_EQ(ticker.GetFilasRetenidas(), caso.retenidas);
    EXPECT_EQ(std::filesystem::exists(App("Error.log")), caso.registrado);
  }
}

TEST_F(TicksTest, ALimitOfZeroStillKeepsRowsForTheTicks) {
  CrearTicker(false, 0);
  Elegir({"010001SAN"});
  for (int i = 1; i <= 11; ++i) {
    const std::string texto = std::to_string(i);
    Lote({{"010001SAN", 1, texto.c_str(), static_cast<double>(i)}});
  }
  // The request for 0 becomes 10, so ten rows fit and the eleventh cuts the list to 5: trades 11
  // down to 7.
  ASSERT_EQ(ticker_->GetNumberRows(), 5);
  // Index 2 is the Último column, since Fila puts the side heading at 0 and Hora at 1.
  EXPECT_EQ(Fila(0)[2], "11");
  EXPECT_EQ(Fila(4)[2], "7");
}

// The ticker as it shows: the headings on the table's heading colour, the trades below, a row
// coloured red by its trade at the field-3 value. ORV_TICKER_PNG names a file to keep the picture.
TEST_F(TicksTest, ThePictureShowsTradesUnderTheDefaultHeadings) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  // Sets fields 3 and 4 for SAN without opening a row, so its later trade at 10,00 can turn red.
  Lote({{"010001SAN", 3, "10,00", 10.0}, {"010001SAN", 4, "10,10", 10.1}});
  Lote({{"010001TEF", 5, "10:00:01"}, {"010001TEF", 1, "12,00", 12.0}, {"010001TEF", 9, "250"}});
  Lote({{"010001SAN", 5, "10:00:02"}, {"010001SAN", 1, "10,00", 10.0}, {"010001SAN", 9, "1.200"},
        {"010001SAN", 29, "MAD"}, {"010001SAN", 30, "BCN"}});
  // The window gets its pending messages, painting among them, before its image is taken.
  Pump();
  const QImage imagen = orv::ComposeWindowImage(ticker_->GetSafeHwnd());
  ASSERT_FALSE(imagen.isNull());
  if (const char* ruta = std::getenv("ORV_TICKER_PNG")) imagen.save(ruta);
  // Counts the pixels of one colour between rows y0 and y1. It starts at x = 60, the width of the
  // side heading, and masks out the alpha byte before comparing.
  auto cuenta = [&](int y0, int y1, QRgb color) {
    int n = 0;
    for (int y = y0; y < y1 && y < imagen.height(); ++y)
      for (int x = 60; x < imagen.width(); ++x)
        if ((imagen.pixel(x, y) & 0xFFFFFF) == (color & 0xFFFFFF)) ++n;
    return n;
  };
  // The heading band (0xCC9966 is R 0x66, G 0x99, B 0xCC) and red text in the first row.
  EXPECT_GT(cuenta(0, 16, qRgb(0x66, 0x99, 0xCC)), 100);
  int alto = 0;
  // The height of the top heading gives the start of the first trade row; 20 stands in when the
  // grid reports none.
  ticker_->GetTH_Height() > 0 ? alto = ticker_->GetTH_Height() : alto = 20;
  EXPECT_GT(cuenta(alto, alto + 16, qRgb(0xFF, 0, 0)), 5);
  // The band below the first must hold no pure red, because the TEF trade there is drawn in black.
  EXPECT_EQ(cuenta(alto + 16, alto + 32, qRgb(0xFF, 0, 0)), 0);
}

}  // namespace
}  // namespace tickertest
