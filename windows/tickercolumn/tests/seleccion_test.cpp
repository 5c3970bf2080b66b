// The chosen symbols: the symbol search, the registrations that follow it, the destructor's
// unregistration, and the pop-up menu with its commands.
#include "fixture_ticker.h"

namespace tickertest {
namespace {

// Drives the choice of symbols and the pop-up menu, and checks what reaches the feed, the parent
// window and the grid. A search edits the ticker's records in a dialog; on IDOK the codes that
// left are unregistered, the new list is registered and the colour states are rebuilt. Most tests
// call Elegir for a first selection and then Olvidar, so that the feed's record holds just the
// calls under test.
class SeleccionTest : public TickerTest {
protected:
  // Runs "Configurar símbolos..." with a script on the search dialog.
  int Buscar(std::function<void(CDlgBusquedaSimbolos&)> guion) {
    // The script must be in place before SeleccionarSimbolo opens the dialog. It takes guion by
    // value, so it does not depend on this call's parameter.
    ui_.OnDialog([guion](CDialog& d) {
      auto* dlg = dynamic_cast<CDlgBusquedaSimbolos*>(&d);
      ASSERT_NE(dlg, nullptr);
      guion(*dlg);
    });
    return ticker_->SeleccionarSimbolo(1);
  }
  // Writes the records alone; neither the chosen list nor the feed is touched, so the old
  // selection remains there to be compared.
  static void Preseleccion(CArrayValorComunic& a, const Strings& codigos) {
    a.RemoveAll();
    for (const std::string& c : codigos) a.Add(orv::tablas::ValorComunic(-2, c.c_str(), c.c_str(), 'V', 2));
  }
  // Keeps the stored order of the states, which is sorted and can differ from the order of
  // selection.
  static Strings Estados(const CTablaTickerTicks& t) {
    Strings s;
    for (const st_estado_ticker& e : t.GetEstados()) s.push_back(e.strCodigo.GetString());
    return s;
  }
};

TEST_F(SeleccionTest, ACancelledSearchKeepsTheSelection) {
  CrearTicker(true);
  Elegir({"010001ALFA", "010001TEF"});
  feed_.Olvidar();
  EXPECT_EQ(Buscar([](CDlgBusquedaSimbolos& d) { Pulsar(d, IDCANCEL); }), IDCANCEL);
  EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), (Strings{"010001ALFA", "010001TEF"}));
  // A cancel must leave four things in step: the chosen list, the registrations, the records and
  // the colour states.
  EXPECT_EQ(Registros(ticker_->GetRegistros()), (Strings{"010001ALFA", "010001TEF"}));
  EXPECT_EQ(ticker_->GetValores()->GetSize(), 2);
  EXPECT_EQ(Estados(*feedTicker_), (Strings{"010001ALFA", "010001TEF"}));
  EXPECT_TRUE(feed_.registros.empty());
  EXPECT_TRUE(feed_.bajasLista.empty());
}

TEST_F(SeleccionTest, ANewSelectionUnregistersTheCodesThatLeaveThenRegistersTheList) {
  CrearTicker(true);
  Elegir({"010001ALFA", "010001TEF"});
  // The dialog starts from the chosen records; the user ends with TEF and the index.
  Preseleccion(*ticker_->GetValores(), {"010001TEF", "010001.IBEX"});
  feed_.Olvidar();
  EXPECT_EQ(Buscar([](CDlgBusquedaSimbolos& d) { Pulsar(d, IDOK); }), IDOK);
  EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), (Strings{"010001TEF", "010001.IBEX"}));
  // From ALFA, TEF to TEF, IBEX just ALFA leaves. The registration that follows carries the whole
  // new list, including TEF, which was registered already.
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  EXPECT_EQ(feed_.bajasLista[0], Strings{"010001ALFA"});
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, (Strings{"010001TEF", "010001.IBEX"}));
  EXPECT_EQ(feed_.registros[0].flag, 1);
  // The selection keeps the order of the dialog, but here the index comes first, because a dot
  // sorts before letters.
  EXPECT_EQ(feed_.Vivos(), (Strings{"010001.IBEX", "010001TEF"}));
  EXPECT_EQ(Estados(*feedTicker_), (Strings{"010001.IBEX", "010001TEF"}));
  EXPECT_EQ(ticker_->GetValores()->GetSize(), 2);
}

TEST_F(SeleccionTest, ASearchWithoutInstrumentTablesChangesNothing) {
  CrearTicker(false);
  Elegir({"010001ALFA"});
  feed_.Olvidar();
  // The feed object was built with null tables. The call gives 2, the value of IDCANCEL, without
  // needing a dialog script.
  EXPECT_EQ(ticker_->SeleccionarSimbolo(1), 2);
  EXPECT_EQ(Lista(*ticker_->GetSimbolosSeleccionados()), Strings{"010001ALFA"});
  EXPECT_TRUE(feed_.registros.empty());
}

TEST_F(SeleccionTest, RegistrationRecordsCarryFlagOneAndTheDestructorUnregistersOnce) {
  CrearTicker();
  Elegir({"010001SAN", "010001TEF"});
  for (INT_PTR i = 0; i < ticker_->GetRegistros().GetSize(); ++i) EXPECT_EQ(ticker_->GetRegistros().GetAt(i).Flag, 1);
  feed_.Olvidar();
  // BorrarTicker deletes just the feed object, and the unregistration has to follow from that, in
  // one call with both codes.
  BorrarTicker();
  ASSERT_EQ(feed_.bajasLista.size(), 1u);
  EXPECT_EQ(feed_.bajasLista[0], (Strings{"010001SAN", "010001TEF"}));
  EXPECT_TRUE(feed_.Vivos().empty());
}

TEST_F(SeleccionTest, TheFeedsRequestToRegisterAgainRegistersTheSelection) {
  CrearTicker();
  Elegir({"010001SAN"});
  feed_.Olvidar();
  // The feed asks and the ticker answers with its present selection; no new choice by the user is
  // involved.
  feed_.PedirRegistro();
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, Strings{"010001SAN"});
}

// ---- the pop-up menu ------------------------------------------------------------------------------

TEST_F(SeleccionTest, ThePopUpMenuListsItsCommandsInOrder) {
  CrearTicker();
  // The menu is started once for each section of the grid. The same list is expected each time, so
  // entries of an earlier start must not pile up.
  for (int seccion : {UG_GRID, UG_TOPHEADING, UG_SIDEHEADING, UG_CORNERBUTTON}) {
    SCOPED_TRACE(seccion);
    EXPECT_EQ(ticker_->OnMenuStart(0, 0, seccion), 1);
    std::vector<std::pair<int, std::string>> items;
    CUGMenu* menu = ticker_->GetPopupMenu();
    for (int i = 0; i < menu->GetMenuItemCount(); ++i) {
      items.emplace_back(static_cast<int>(menu->GetMenuItemID(i)), menu->GetMenuString(i).GetString());
    }
    // Separators read back as ID 0 with no text. The trailing space in the last entry is part of
    // the text compared.
    const std::vector<std::pair<int, std::string>> esperados = {
        {2022, "Configurar símbolos..."},
        {3000, "Configurar Cabecera..."},
        {0, ""},
        {8000, "Maximizar"},
        {8001, "Restaurar"},
        {0, ""},
        {8002, "Abrir..."},
        {8003, "Guardar"},
        {8004, "Guardar como..."},
        {8005, "Cerrar"},
        {0, ""},
        {2000, "Fuente del Grid"},
        {2009, "Color Fuente del Grid"},
        {2010, "Color Fondo del Grid"},
        {0, ""},
        {2001, "Fuente Cabecera"},
        {2013, "Color Fuente de la Cabecera"},
        {2011, "Color Fondo de la Cabecera "},
    };
    EXPECT_EQ(items, esperados);
  }
  // These two texts are in the string table, though no entry of the menu above shows them.
  CString texto;
  EXPECT_TRUE(texto.LoadString(21006));
  EXPECT_EQ(texto, "Fuente Cabecera Izquierda");
  EXPECT_TRUE(texto.LoadString(21007));
  EXPECT_EQ(texto, "Color Fondo Cabecera Izquierda");
}

TEST_F(SeleccionTest, WindowCommandsGoToTheParent) {
  CrearTicker();
  // Building the ticker asks the parent to maximise. That request has to be delivered and dropped
  // first, or it would stand ahead of the codes checked below.
  Pump();
  padre_.avisos.clear();
  // Four commands give three notices: 8000 sends 1628, 8001 sends 1629, 8005 sends 888, and 2005
  // sends nothing to the parent.
  for (int item : {8000, 8001, 8005, 2005}) ticker_->OnMenuCommand(0, 0, UG_GRID, item);
  Pump();
  EXPECT_EQ(padre_.Codigos(), (std::vector<int>{1628, 1629, 888}));
  // Each notice carries the ticker's window handle, which tells the parent which grid it came
  // from.
  for (const auto& aviso : padre_.avisos) EXPECT_EQ(aviso.l, reinterpret_cast<LPARAM>(ticker_->GetSafeHwnd()));
}

TEST_F(SeleccionTest, ColourCommandsChangeTheTickersColours) {
  CrearTicker();
  Elegir({"010001SAN"});
  Lote({{"010001SAN", 5, "10:00"}});
  ui_.AnswerColour(0x203040);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FONDO_GRID);
  EXPECT_EQ(ticker_->GetColorFondoCeldas(), 0x203040u);
  // The colour is on the existing row at once, without a call to ReCalcular. Column 1 had no tick,
  // so it shows the plain cell colour.
  EXPECT_EQ(ColorFondo(1, 0), 0x203040u);
  ui_.AnswerColour(0x102030);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FONDO_CABECERA);
  EXPECT_EQ(ticker_->GetColorFondoCabeceras(), 0x102030u);
  // One command colours both the top headings and the side headings.
  EXPECT_EQ(ColorFondo(2, -1), 0x102030u);
  EXPECT_EQ(ColorFondo(-1, 0), 0x102030u);
  ui_.AnswerColour(0x0000AA);
  ticker_->OnMenuCommand(0, 0, UG_GRID, CTicker::ID_TICKER_COLOR_FUENTE_CABECERA);
  EXPECT_EQ(ColorTexto(-1, 0), 0x0000AAu);
  EXPECT_EQ(ticker_->CListaTick::GetColorFuenteCabecera(), 0x0000AAu);
  // A new row's side heading takes the heading colours chosen.
  Lote({{"010001SAN", 5, "10:01"}});
  ticker_->ReCalcular();
  EXPECT_EQ(ColorFondo(-1, 0), 0x102030u);
  EXPECT_EQ(ColorFondo(1, 0), 0x203040u);
}

}  // namespace
}  // namespace tickertest
