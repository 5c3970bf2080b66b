// Ticks written into their cells: the rise and fall highlight, its fade on the window layer's
// clock, the sorts ticks set off (initial, real-time, once a batch) and the repaint after a batch.
#include "ayudas_vista.h"

#include "quotesheets/listatick_fichero.h"
#include "testsupport/comma_locale.h"
#include "ui/gdi/dc.h"

#include <algorithm>

using tablatest::EstadoLista;
using tablatest::Mostrado;
using tablatest::Reloj;
using tablatest::VistaTest;

namespace {

constexpr COLORREF kTextoSube = 0x008000, kFondoSube = 0xC8FFC8;
constexpr COLORREF kTextoBaja = 0x000080, kFondoBaja = 0xC8C8FF;
constexpr COLORREF kTextoAntes = 0x123456, kFondoAntes = 0xE0E0E0;

const std::vector<std::string> kColumnas = {"Código", "Nombre", "Último", "Hora"};
const std::vector<std::string> kCodigos = {"SAN", "TEF", "BBVA", "ITX", "REP"};

struct CasoResaltado {
  const char* viejo;
  const char* nuevo;
  COLORREF texto;
  COLORREF fondo;
};

// A cell holding `viejo` in its normal colours, never ticked; then `tick` and what it shows.
class ResaltadoTest : public VistaTest {
protected:
  template <class Tick>
  void Comprobar(int col, long row, const CasoResaltado& caso, Tick tick) {
    SCOPED_TRACE(std::string(caso.viejo) + " -> " + caso.nuevo);
    Valor(col, row, caso.viejo, kTextoAntes, kFondoAntes);
    CUGCell limpia = Celda(col, row);
    limpia.m_nCuentaAtras = 0;
    limpia.UnSetFont();
    lista_->SetCell(col, row, &limpia);
    EXPECT_EQ(tick(caso.nuevo), 0);
    const CUGCell celda = Celda(col, row);
    EXPECT_STREQ(celda.GetText(), caso.nuevo);
    EXPECT_EQ(celda.GetTextColor(), caso.texto);
    EXPECT_EQ(celda.GetBackColor(), caso.fondo);
    EXPECT_EQ(celda.m_nCuentaAtras, 3u);
    EXPECT_EQ(celda.m_crTextoGuardado, kTextoAntes);
    EXPECT_EQ(celda.m_crFondoGuardado, kFondoAntes);
    EXPECT_TRUE(Negrita(col, row));
  }
};

TEST_F(ResaltadoTest, ATickColoursItsCellByTheDirectionOfTheValue) {
  const CasoResaltado casos[] = {
      {"9.80", "10.50", kTextoSube, kFondoSube},          // numbers compare as numbers
      {"10.50", "9.80", kTextoBaja, kFondoBaja},
      {"-3", "-5", kTextoBaja, kFondoBaja},
      {"-5", "-3", kTextoSube, kFondoSube},
      {"-0.5", "0.25", kTextoSube, kFondoSube},
      {"1.50", "1.5", kTextoAntes, 0xF0F0F0},             // the same number, written otherwise
      {"0", "-0.00", kTextoAntes, 0xF0F0F0},
      {"007", "10", kTextoSube, kFondoSube},
      {"12345678901234567890.5", "12345678901234567890.25", kTextoBaja, kFondoBaja},
      {"09:30:01", "09:30:02", kTextoSube, kFondoSube},   // times keep the text rule
      {"09:30:02", "09:30:01", kTextoBaja, kFondoBaja},
      {"ACCIONA", "BANKINTER", kTextoSube, kFondoSube},
      {"-b", "-a", kTextoSube, kFondoSube},               // two texts with "-": reversed
      {"-", "-5", kTextoBaja, kFondoBaja},                // "-" alone is no number: text rule, reversed
      {"", "3.5", kTextoSube, kFondoSube},                // first value of an empty cell
      {"1.", "2", kTextoSube, kFondoSube},                // "1." is text: "2" > "1."
      {"1e3", "5", kTextoSube, kFondoSube},               // exponents are text too
      {"10.50", "10.50", kTextoAntes, 0xF0F0F0},
      {"ABC", "ABC", kTextoAntes, 0xF0F0F0},
  };
  Preparar(kColumnas, kCodigos);
  for (const CasoResaltado& caso : casos)
    Comprobar(2, 1, caso, [&](const char* nuevo) { return lista_->OnNuevoTick(2, 1, nuevo); });
  // The row is marked for the fade and its code cell is bold; other rows are untouched.
  EXPECT_EQ(Registro(1).nCambiado, 1);
  EXPECT_TRUE(Negrita(0, 1));
  EXPECT_EQ(Registro(2).nCambiado, 0);
  EXPECT_FALSE(Negrita(0, 2));
}

TEST_F(ResaltadoTest, TheSingleCellFormWritesRowZeroColumnOne) {
  const CasoResaltado casos[] = {
      {"9.80", "10.50", kTextoSube, kFondoSube},
      {"-3", "-5", kTextoBaja, kFondoBaja},
      {"-b", "-a", kTextoBaja, kFondoBaja},  // no reversal in this form
      {"7", "7", kTextoAntes, 0xDCDCDC},
  };
  Preparar(kColumnas, kCodigos);
  for (const CasoResaltado& caso : casos)
    Comprobar(1, 0, caso, [&](const char* nuevo) { return lista_->OnNuevoTick(static_cast<st_Index*>(nullptr), 5, nuevo); });
  EXPECT_EQ(Registro(0).nCambiado, 1);
}

TEST_F(VistaTest, TheFadeGivesBackTheColoursOfBeforeTheFirstOfTwoTicks) {
  Reloj reloj;
  Preparar(kColumnas, kCodigos);
  Valor(2, 0, "10", kTextoAntes, kFondoAntes);
  lista_->OnNuevoTick(2, 0, "11");
  reloj.Avanzar(400);
  lista_->OnNuevoTick(2, 0, "10.5");  // within the same second: the colours of before stay saved
  EXPECT_EQ(Celda(2, 0).GetTextColor(), kTextoBaja);
  EXPECT_EQ(Celda(2, 0).m_crFondoGuardado, kFondoAntes);

  reloj.Avanzar(600);  // first pass: still highlighted
  EXPECT_EQ(Celda(2, 0).GetBackColor(), kFondoBaja);
  EXPECT_TRUE(Negrita(2, 0));
  reloj.Avanzar(1000);  // second pass: back to the colours before the first tick
  const CUGCell celda = Celda(2, 0);
  EXPECT_EQ(celda.GetTextColor(), kTextoAntes);
  EXPECT_EQ(celda.GetBackColor(), kFondoAntes);
  EXPECT_FALSE(Negrita(2, 0));
  EXPECT_FALSE(Negrita(0, 0));
  EXPECT_STREQ(celda.GetText(), "10.5");
  // The row's other cells went through the wrap at the first pass: no cell counts any more.
  EXPECT_EQ(Registro(0).nCambiado, 0);
  EXPECT_GT(Celda(1, 0).m_nCuentaAtras, 13u);
}

TEST_F(VistaTest, ATickShowsForOneOrTwoPassesWhenEverItComes) {
  for (const ULONGLONG antes : {0ULL, 999ULL}) {
    SCOPED_TRACE(antes);
    Reloj reloj;
    Preparar(kColumnas, kCodigos);
    Valor(3, 2, "09:00:00", kTextoAntes, kFondoAntes);
    reloj.Avanzar(antes);
    lista_->OnNuevoTick(3, 2, "09:00:01");
    reloj.Avanzar(1000 - antes);
    EXPECT_EQ(Celda(3, 2).GetBackColor(), kFondoSube);
    reloj.Avanzar(1000);
    EXPECT_EQ(Celda(3, 2).GetBackColor(), kFondoAntes);
    EXPECT_EQ(Celda(3, 2).GetTextColor(), kTextoAntes);
  }
}

TEST_F(VistaTest, NoFadePassRunsWhileACodeCellIsEdited) {
  Reloj reloj;
  Preparar(kColumnas, kCodigos);
  Valor(2, 0, "10", kTextoAntes, kFondoAntes);
  lista_->OnNuevoTick(2, 0, "11");
  E(&EstadoLista::m_nEditando) = 1;
  const std::size_t timers = orv::TimerCount();
  reloj.Avanzar(5000);
  EXPECT_EQ(Celda(2, 0).m_nCuentaAtras, 3u);
  EXPECT_EQ(Celda(2, 0).GetBackColor(), kFondoSube);
  EXPECT_EQ(orv::TimerCount(), timers);  // the timer keeps running
  E(&EstadoLista::m_nEditando) = 0;
  reloj.Avanzar(1000);
  EXPECT_EQ(Celda(2, 0).m_nCuentaAtras, 2u);
  reloj.Avanzar(1000);
  EXPECT_EQ(Celda(2, 0).GetBackColor(), kFondoAntes);
}

TEST_F(VistaTest, ATimerOtherThanTheFadeStopsForGood) {
  Preparar(kColumnas, kCodigos);
  lista_->SetTimer(7, 500, nullptr);
  const std::size_t timers = orv::TimerCount();
  lista_->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(orv::TimerCount(), timers);
  lista_->SendMessage(WM_TIMER, 7, 0);
  EXPECT_EQ(orv::TimerCount(), timers - 1);
  lista_->SendMessage(WM_TIMER, 1, 0);
  EXPECT_EQ(orv::TimerCount(), timers - 1);
}

// The rows a column shows after ticks, with the sort column 2 and every expected row ticked.
TEST_F(VistaTest, RealTimeSortSortsOnceABatchAndAtOnceForATickOnItsOwn) {
  Preparar(kColumnas, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(2, r, std::to_string(10 + r).c_str());
  lista_->SetOrdenTiempoReal(1);
  E(&EstadoLista::m_nColumnaOrden) = 2;
  E(&EstadoLista::m_nAscendente) = 1;
  E(&EstadoLista::m_nTodasFilasConTick) = 1;

  lista_->InicioLote();
  EXPECT_EQ(lista_->OnNuevoTick(2, 0, "20"), 0);  // SAN goes last
  EXPECT_EQ(lista_->OnNuevoTick(2, 4, "5"), 0);   // REP goes first
  EXPECT_EQ(lista_->OnNuevoTick(1, 1, "Telefónica"), 0);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"SAN", "TEF", "BBVA", "ITX", "REP"}));  // not yet
  EXPECT_EQ(lista_->FinLote(), 1);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"REP", "TEF", "BBVA", "ITX", "SAN"}));
  EXPECT_EQ(Texto(1, 1), "Telefónica");
  // The arrow shows the ascending sort on the sort column's heading.
  EXPECT_EQ(Celda(2, -1).GetCellType(), E(&EstadoLista::m_nTipoFlecha));
  EXPECT_EQ(Celda(2, -1).GetCellTypeEx(), UGCT_SORTARROWUP);

  // A batch without a tick of the sort column does not sort.
  lista_->InicioLote();
  lista_->OnNuevoTick(3, 0, "10:00:00");
  EXPECT_EQ(lista_->FinLote(), 0);

  // A tick on its own keeps its contract: it sorts at once and answers 1.
  EXPECT_EQ(lista_->OnNuevoTick(2, 1, "1"), 1);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"TEF", "REP", "BBVA", "ITX", "SAN"}));
  // Another column does not sort.
  EXPECT_EQ(lista_->OnNuevoTick(3, 1, "10:00:01"), 0);
}

TEST_F(VistaTest, TheInitialSortWaitsForTheLastExpectedRow) {
  Preparar(kColumnas, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(2, r, std::to_string(50 - r).c_str());
  E(&EstadoLista::m_nColumnaOrdenInicial) = 2;
  E(&EstadoLista::m_nFilasEsperadas) = 5;
  const std::vector<std::string> antes = Textos(0);

  EXPECT_EQ(lista_->OnNuevoTick(2, 0, "60"), 0);  // row 4 has not ticked yet
  EXPECT_EQ(Textos(0), antes);
  EXPECT_EQ(lista_->OnNuevoTick(3, 4, "09:00:00"), 0);  // the last expected row: not the column
  EXPECT_EQ(E(&EstadoLista::m_nTodasFilasConTick), 1);
  EXPECT_EQ(Textos(0), antes);
  EXPECT_EQ(lista_->OnNuevoTick(2, 1, "49"), 1);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"REP", "ITX", "BBVA", "TEF", "SAN"}));
  EXPECT_EQ(E(&EstadoLista::m_nOrdenInicialPendiente), 0);
  EXPECT_EQ(lista_->GetColumnaOrden(), 2);
  // Once done it does not come back.
  EXPECT_EQ(lista_->OnNuevoTick(2, 4, "99"), 0);
  EXPECT_EQ(Texto(0, 0), "REP");
}

TEST_F(VistaTest, TheInitialSortRunsFiveSecondsAfterTheFirstTickOfItsColumn) {
  Reloj reloj;
  Preparar(kColumnas, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(2, r, std::to_string(50 - r).c_str());
  E(&EstadoLista::m_nColumnaOrdenInicial) = 2;
  E(&EstadoLista::m_nFilasEsperadas) = 6;  // the sixth symbol never trades

  reloj.Avanzar(300);
  lista_->InicioLote();
  lista_->OnNuevoTick(2, 0, "60");
  EXPECT_EQ(lista_->FinLote(), 0);
  reloj.Avanzar(700);
  for (int paso = 0; paso < 4; ++paso) reloj.Avanzar(1000);  // 4.7 seconds after the first tick
  EXPECT_EQ(Texto(0, 0), "SAN");
  EXPECT_EQ(E(&EstadoLista::m_nOrdenInicialPendiente), 1);
  reloj.Avanzar(1000);  // the first pass at least five seconds after it
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"REP", "ITX", "BBVA", "TEF", "SAN"}));
  EXPECT_EQ(E(&EstadoLista::m_nOrdenInicialPendiente), 0);
}

TEST_F(VistaTest, ASortTheUserAsksForCancelsTheInitialSort) {
  Reloj reloj;
  Preparar(kColumnas, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(2, r, std::to_string(50 - r).c_str());
  E(&EstadoLista::m_nColumnaOrdenInicial) = 2;
  E(&EstadoLista::m_nFilasEsperadas) = 5;
  lista_->OnNuevoTick(2, 0, "60");
  lista_->OnTH_DClicked(0, -1, nullptr, nullptr, FALSE);  // by code
  const std::vector<std::string> usuario = {"BBVA", "ITX", "REP", "SAN", "TEF"};
  EXPECT_EQ(Textos(0), usuario);
  lista_->OnNuevoTick(2, 4, "1");
  EXPECT_EQ(lista_->OnNuevoTick(2, 3, "2"), 0);
  reloj.Avanzar(10000);
  EXPECT_EQ(Textos(0), usuario);
  EXPECT_EQ(lista_->GetColumnaOrden(), 0);
}

TEST_F(VistaTest, ASortColumnThatIsGoneIsDropped) {
  Preparar({"Código", "Nombre", "Último", "Hora", "Volumen"}, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(4, r, std::to_string(50 - r).c_str());
  E(&EstadoLista::m_nColumnaOrdenInicial) = 4;
  E(&EstadoLista::m_nFilasEsperadas) = 1;
  lista_->InicioLote();
  lista_->OnNuevoTick(4, 0, "60");
  lista_->DeleteCol(4);  // the column goes before the batch ends
  EXPECT_EQ(lista_->FinLote(), 0);
  EXPECT_EQ(Textos(0), kCodigos);
  EXPECT_EQ(E(&EstadoLista::m_nColumnaOrdenInicial), -2);

  // The real-time sort column at the column count is gone too.
  lista_->SetOrdenTiempoReal(1);
  E(&EstadoLista::m_nColumnaOrden) = 3;
  lista_->InicioLote();
  lista_->OnNuevoTick(3, 2, "10:00:00");
  lista_->DeleteCol(3);
  EXPECT_EQ(lista_->FinLote(), 0);
  EXPECT_EQ(lista_->GetColumnaOrden(), -2);
  EXPECT_EQ(Textos(0), kCodigos);
}

TEST_F(VistaTest, EveryRowABatchChangedShowsItsNewValue) {
  Preparar(kColumnas, kCodigos);
  Valor(2, 0, "10");
  Valor(2, 3, "10");
  lista_->RedrawAll();
  ASSERT_EQ(Pixeles(2, 0, kFondoSube), 0);
  lista_->InicioLote();
  lista_->OnNuevoTick(2, 0, "11");
  lista_->OnNuevoTick(2, 3, "9");
  lista_->OnNuevoTick(2, 0, "12");
  EXPECT_EQ(Pixeles(2, 0, kFondoSube), 0);  // nothing paints inside the batch
  EXPECT_EQ(lista_->FinLote(), 0);
  EXPECT_GT(Pixeles(2, 0, kFondoSube), 100);
  EXPECT_GT(Pixeles(2, 3, kFondoBaja), 100);
  EXPECT_EQ(Pixeles(2, 1, kFondoSube), 0);
}

TEST_F(VistaTest, ABatchFromTheFeedShowsInEveryRowItChanged) {
  Preparar(kColumnas, kCodigos);  // "Último" is quote field 1, "Hora" field 5
  lista_->GenerarIntColumnas();
  lista_->GenerarPtrFilas();
  lista_->ReRegistraTabla();
  Valor(2, 1, "10");
  Valor(2, 4, "10");
  lista_->RedrawAll();
  feed_.Lote({{"010001TEF", 1, "10.5"}, {"010001REP", 1, "9.5"}, {"010001REP", 5, "09:00:00"}});
  EXPECT_EQ(Texto(2, 1), "10.5");
  EXPECT_GT(Pixeles(2, 1, kFondoSube), 100);
  EXPECT_GT(Pixeles(2, 4, kFondoBaja), 100);
  EXPECT_GT(Pixeles(3, 4, kFondoSube), 100);
}

TEST_F(VistaTest, NothingRepaintsWhileACodeCellIsEditedAndTheChangesShowAfterwards) {
  Reloj reloj;
  Preparar(kColumnas, kCodigos);
  Valor(2, 1, "10");
  Valor(2, 2, "10");
  lista_->RedrawAll();
  E(&EstadoLista::m_nEditando) = 1;
  lista_->InicioLote();
  lista_->OnNuevoTick(2, 1, "11");
  lista_->OnNuevoTick(2, 2, "9");
  lista_->FinLote();
  lista_->OnNuevoTick(2, 1, "12");  // a tick on its own neither
  EXPECT_EQ(Pixeles(2, 1, kFondoSube), 0);
  EXPECT_EQ(Pixeles(2, 2, kFondoBaja), 0);
  E(&EstadoLista::m_nEditando) = 0;
  lista_->RepintarPendientes();  // the edit ended
  EXPECT_GT(Pixeles(2, 1, kFondoSube), 100);
  EXPECT_GT(Pixeles(2, 2, kFondoBaja), 100);

  // Without that call the next fade pass shows them.
  E(&EstadoLista::m_nEditando) = 1;
  lista_->InicioLote();
  lista_->OnNuevoTick(3, 4, "09:00:00");
  lista_->FinLote();
  EXPECT_EQ(Pixeles(3, 4, kFondoSube), 0);
  E(&EstadoLista::m_nEditando) = 0;
  reloj.Avanzar(1000);
  EXPECT_GT(Pixeles(3, 4, kFondoSube), 100);
}

TEST_F(VistaTest, ASortDueWhileEditingWaitsForTheEditToEnd) {
  Preparar(kColumnas, kCodigos);
  for (long r = 0; r < 5; ++r) Valor(2, r, std::to_string(10 + r).c_str());
  lista_->SetOrdenTiempoReal(1);
  E(&EstadoLista::m_nColumnaOrden) = 2;
  E(&EstadoLista::m_nTodasFilasConTick) = 1;
  E(&EstadoLista::m_nEditando) = 1;
  EXPECT_EQ(lista_->OnNuevoTick(2, 0, "99"), 0);
  EXPECT_EQ(Texto(0, 0), "SAN");
  E(&EstadoLista::m_nEditando) = 0;
  lista_->RepintarPendientes();
  EXPECT_EQ(Texto(0, 4), "SAN");
}

TEST_F(VistaTest, RefrescarLaysTheColumnsOutAfterTheirNames) {
  Preparar({"Código", "Nombre", "Último", "Hora", "Volumen"}, kCodigos);
  Valor(2, 0, "10.5");
  Valor(1, 0, "Santander");
  CStringArray& nombres = lista_->GetCamposColumnas();
  nombres.RemoveAll();
  for (const char* n : {"Código", "Último", "Máximo", "Nombre"}) nombres.Add(CString(n));
  lista_->Refrescar();
  ASSERT_EQ(lista_->GetNumberCols(), 4);
  EXPECT_EQ(Texto(1, -1), "Último");
  EXPECT_EQ(Texto(2, -1), "Máximo");
  EXPECT_EQ(Texto(3, -1), "Nombre");
  EXPECT_EQ(Texto(1, 0), "10.5");  // moved with its cells
  EXPECT_EQ(Texto(3, 0), "Santander");
  EXPECT_EQ(Texto(2, 0), "");      // a new column is empty
  EXPECT_EQ(Celda(2, 0).GetAlignment(), UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  EXPECT_EQ(Texto(0, 0), "SAN");
}

}  // namespace

// A number field's cell shows its value as the program shows numbers (decimal comma, thousands
// points, the feed's own decimals); the cell keeps the feed's text, which sorts, colours, user
// code, the clipboard and the exports read. Text fields show their text as it comes.
TEST_F(VistaTest, NumberFieldsShowTheDecimalCommaAndThousandsWhileTheCellKeepsTheFeedText) {
  Preparar({"Código", "Nombre", "Último", "Efectivo", "Comprador"}, kCodigos);
  CUIntArray& mapa = E(&EstadoLista::m_aMapaColumnas);
  mapa.RemoveAll();
  for (int i = 0; i < CListaTick::kTamanoMapa; ++i) mapa.Add(static_cast<UINT>(-2));
  mapa[27] = 1;   // Nombre
  mapa[0] = 2;    // Último
  mapa[14] = 3;   // Efectivo
  mapa[28] = 4;   // Comprador
  E(&EstadoLista::m_nTamanoMapa) = CListaTick::kTamanoMapa;
  struct Caso {
    int col;
    const char* feed;
    const char* mostrado;
  };
  const Caso casos[] = {
      {2, "31.245", "31,245"},         {2, "1991.09", "1.991,09"},     {2, "-0.662", "-0,662"},
      {2, "2.16", "2,16"},             {2, "-0.00", "0,00"},           {2, "22:21:23", "22:21:23"},
      {3, "57626842", "57.626.842"},   {3, "769", "769"},              {3, "", ""},
      {1, "1234", "1234"},             {1, "Banco Santander", "Banco Santander"},
      {4, "9838", "9838"},  // a member's code: a text field
  };
  orv::test::CommaLocale coma;
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.feed) + " in column " + std::to_string(c.col));
    lista_->OnNuevoTick(c.col, 1, c.feed);
    EXPECT_STREQ(lista_->QuickGetText(c.col, 1), c.feed);
    EXPECT_EQ(Mostrado(*lista_, c.col, 1), c.mostrado);
  }
  // A column widens to the text it shows: with its thousands points, wider than the same digits
  // in a text column.
  lista_->SetColWidth(1, 30);
  lista_->SetColWidth(3, 30);
  lista_->OnNuevoTick(1, 2, "1234567890123456");
  lista_->OnNuevoTick(3, 2, "1234567890123456");
  EXPECT_GT(lista_->GetColWidth(3), lista_->GetColWidth(1));
}

// A right-aligned value cut on the left reads as another number (10404.04 as 404.04): a column
// widens to a ticked text wider than it, and never narrows again; a code too wide for the code
// column widens it too.
TEST_F(VistaTest, AColumnWidensToAValueWiderThanItAndNeverNarrows) {
  Preparar(kColumnas, kCodigos);
  // As narrow as the column goes: its heading's width.
  lista_->SetColWidth(2, 30);
  const int estrecho = lista_->GetColWidth(2);
  EXPECT_EQ(estrecho, std::max(30, lista_->AnchoParaCabecera(2)));
  lista_->OnNuevoTick(2, 0, "1");
  EXPECT_EQ(lista_->GetColWidth(2), estrecho);
  lista_->InicioLote();
  lista_->OnNuevoTick(2, 0, "10404.04");
  lista_->FinLote();
  const int ancho = lista_->GetColWidth(2);
  EXPECT_GT(ancho, estrecho);
  lista_->OnNuevoTick(2, 0, "9.5");
  EXPECT_EQ(lista_->GetColWidth(2), ancho);
  lista_->OnNuevoTick(2, 1, "10404.05");  // as long as the longest seen: not measured again
  EXPECT_EQ(lista_->GetColWidth(2), ancho);
}

namespace {

// The column widths the table file gets from the table as it stands.
std::vector<int> AnchosEscritos(CListaTick& g) {
  CMemFile memoria;
  {
    CArchive ar(&memoria, CArchive::store);
    g.Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes(memoria.GetData(), memoria.GetData() + memoria.GetLength());
  CMemFile lectura(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&lectura, CArchive::load);
  orv::tablas::ImagenTabla imagen;
  orv::tablas::LeerBloque1(ar, imagen);
  orv::tablas::LeerBloque2(ar, imagen);
  return imagen.anchos;
}

// A column that widened by itself to a tick shows wide, but the table file keeps the width it had:
// a file changes only when its user changes it. A width the user gives it is kept from then on.
TEST_F(VistaTest, AColumnThatWidenedByItselfIsWrittenWithTheWidthItHad) {
  Preparar(kColumnas, kCodigos);
  lista_->SetColWidth(2, 30);
  lista_->SetColWidth(3, 35);
  const int dos = lista_->GetColWidth(2), tres = lista_->GetColWidth(3);  // at least their headings
  const std::vector<int> antes = AnchosEscritos(*lista_);
  ASSERT_EQ(antes[2], dos);
  lista_->OnNuevoTick(2, 0, "10404.04");
  lista_->OnNuevoTick(3, 0, "-1234.5678");
  ASSERT_GT(lista_->GetColWidth(2), dos);
  ASSERT_GT(lista_->GetColWidth(3), tres);
  EXPECT_EQ(AnchosEscritos(*lista_), antes);

  // The columns reordered by their names: each keeps its own width.
  CStringArray& nombres = lista_->GetCamposColumnas();
  nombres.RemoveAll();
  for (const std::string& n : kColumnas) nombres.Add(CString(n.c_str()));
  nombres.Add(CString(nombres[2]));
  nombres.RemoveAt(2);  // column 2 goes last
  lista_->Refrescar();
  std::vector<int> movidos = antes;
  movidos.push_back(movidos[2]);
  movidos.erase(movidos.begin() + 2);
  EXPECT_EQ(AnchosEscritos(*lista_), movidos);

  // The user drags the widened column's edge: the width given is the column's own.
  const int ultima = lista_->GetNumberCols() - 1;
  int ancho = 70;
  lista_->OnColSized(ultima, &ancho);
  lista_->SetColWidth(ultima, ancho);
  EXPECT_EQ(AnchosEscritos(*lista_)[static_cast<std::size_t>(ultima)], 70);
}

}  // namespace
