// The selected values of the search dialog of several symbols: rows checked with a click, the
// arrows between the grid and the list, the selection keyed by code, and what the table object
// keeps and is told after "Aceptar" or "Cancelar".
#include "busqueda_ayudas.h"

#include "ui/core/menu.h"

#include <map>

namespace {

using namespace busquedatest;
using Strings = std::vector<std::string>;

class BusquedaSeleccion : public BusquedaTest {
protected:
  void SetUp() override {
    BusquedaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    CrearTablaBusqueda();
  }
  // A right-click on the code cell of `fila`, "Buscar Símbolo ...", the rows `marcadas` of the
  // dialog's list (ALFA, ALFASA, TEF) checked, "Aceptar".
  void BuscarDesdeElMenu(long fila, std::initializer_list<int> marcadas) {
    orv::ScriptedMenuDriver menus;
    orv::ScopedMenuDriver uso(menus);
    menus.Choose(2015);
    ui_.OnDialog([&](CDialog& dlg) {
      auto* d = dynamic_cast<CDlgBusquedaSimbolos*>(&dlg);
      ASSERT_NE(d, nullptr);
      CGridSimbolos& g = *d->GetGrid();
      ASSERT_EQ(Codigos(g), (Strings{"ALFA", "ALFASA", "TEF"}));
      for (int m : marcadas) ClicCelda(g, 0, m);
      Pulsar(*d, IDOK);
    });
    RECT r;
    ASSERT_EQ(lista_->GetCellRect(0, fila, &r), UG_SUCCESS);
    input::RightClick(lista_->m_CUGGrid->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
    input::Settle();
    ASSERT_EQ(ui_.Dialogs().size(), 1u);
  }
  // Highlights list entries by their texts (extended selection).
  static void Resaltar(CDialog& d, Strings textos) {
    auto* l = dynamic_cast<CListBox*>(d.GetDlgItem(IDC_BS_SELECCIONADOS));
    l->SetSel(-1, FALSE);
    for (const std::string& t : textos) l->SetSel(l->FindStringExact(-1, t.c_str()), TRUE);
  }
};

TEST_F(BusquedaSeleccion, AClickTogglesARowAndItsNameInTheListSymbolsOfOneNamePrefixBothListed) {
  const int r = Dialogo([&](CDlgBusquedaSimbolos& d) {
    CGridSimbolos& g = *d.GetGrid();
    ASSERT_EQ(Codigos(g), (Strings{"ALFA", "ALFASA", "TEF"}));
    // ALFA SA first, then ALFA, whose name begins the other's: both are added.
    ClicCelda(g, 0, 1);  // on the check box
    ClicCelda(g, 2, 0);  // on the name
    EXPECT_EQ(Marcadas(g), (Strings{"ALFA", "ALFASA"}));
    EXPECT_EQ(ListBox(d), (Strings{"ALFA", "ALFA SA"}));
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), (Strings{"010001ALFASA", "010001ALFA"}));
    EXPECT_EQ(CodigosDe(*d.GetMarcados()), (Strings{"010001ALFASA", "010001ALFA"}));
    EXPECT_TRUE(Habilitado(d, IDC_BS_IZQUIERDA));
    EXPECT_TRUE(Habilitado(d, IDC_BS_TODO_IZQUIERDA));
    // A second click takes the mark and the entry of that symbol away, not of the other.
    ClicCelda(g, 1, 0);
    EXPECT_EQ(Marcadas(g), Strings{"ALFASA"});
    EXPECT_EQ(ListBox(d), Strings{"ALFA SA"});
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001ALFASA"});
    ClicCelda(g, 0, 0);
    // A filter change keeps what was chosen and checked.
    Elegir(d, IDC_BS_TIPO, "Indices (I)");
    EXPECT_EQ(ListBox(d), (Strings{"ALFA", "ALFA SA"}));
    EXPECT_EQ(CodigosDe(*d.GetMarcados()), (Strings{"010001ALFASA", "010001ALFA"}));
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(CodigosDe(*tabla_->GetResultados()), (Strings{"010001ALFASA", "010001ALFA"}));
  EXPECT_EQ(tablaBusqueda_->comunicadas, (std::vector<Strings>{{"010001ALFASA", "010001ALFA"}}));
}

TEST_F(BusquedaSeleccion, TwoSymbolsOfOneNameBothShowAndEachEntryTakesItsOwnSymbolAway) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    const long id = (Pulsar(d, IDC_BS_BUSCAR), feed_.busquedas.back().id);
    feed_.Total(id, 2);
    feed_.Respuesta(id, "010001ACX", "Acerinox");
    feed_.Respuesta(id, "020001ACX", "Acerinox");
    Pulsar(d, IDC_BS_TODO_DERECHA);
    EXPECT_EQ(ListBox(d), (Strings{"Acerinox", "Acerinox"}));
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), (Strings{"010001ACX", "020001ACX"}));
    // ">>" twice adds nothing more.
    Pulsar(d, IDC_BS_TODO_DERECHA);
    EXPECT_EQ(d.GetSeleccionados()->GetSize(), 2);
    // The second row's click removes its own symbol.
    ClicCelda(*d.GetGrid(), 0, 1);  // checks the row (it was not checked: ">>" checks none)
    ClicCelda(*d.GetGrid(), 0, 1);
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001ACX"});
    EXPECT_EQ(ListBox(d), Strings{"Acerinox"});
    Pulsar(d, IDCANCEL);
  });
  // A cancelled dialog empties the results and tells nothing.
  EXPECT_EQ(tabla_->GetResultados()->GetSize(), 0);
  EXPECT_TRUE(tablaBusqueda_->comunicadas.empty());
}

TEST_F(BusquedaSeleccion, TheArrowsMoveCheckedRowsAllRowsHighlightedEntriesAndEverything) {
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    CGridSimbolos& g = *d.GetGrid();
    ClicCelda(g, 0, 0);
    ClicCelda(g, 0, 2);
    // "<<": nothing selected, nothing checked.
    Pulsar(d, IDC_BS_TODO_IZQUIERDA);
    EXPECT_TRUE(ListBox(d).empty());
    EXPECT_EQ(d.GetSeleccionados()->GetSize(), 0);
    EXPECT_EQ(d.GetMarcados()->GetSize(), 0);
    EXPECT_TRUE(Marcadas(g).empty());
    EXPECT_FALSE(Habilitado(d, IDC_BS_IZQUIERDA));
    EXPECT_FALSE(Habilitado(d, IDC_BS_TODO_IZQUIERDA));
    // "-->" lists the checked rows.
    ClicCelda(g, 0, 2);
    Pulsar(d, IDC_BS_TODO_IZQUIERDA);
    ClicCelda(g, 0, 0);
    ClicCelda(g, 0, 2);
    Pulsar(d, IDC_BS_DERECHA);
    EXPECT_EQ(ListBox(d), (Strings{"ALFA", "Telefónica"}));
    // ">>" adds every row not yet listed.
    Pulsar(d, IDC_BS_TODO_DERECHA);
    EXPECT_EQ(ListBox(d), (Strings{"ALFA", "ALFA SA", "Telefónica"}));
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), (Strings{"010001ALFA", "010001TEF", "010001ALFASA"}));
    // "<--" takes the highlighted entries away and unchecks their rows.
    Resaltar(d, {"ALFA", "Telefónica"});
    Pulsar(d, IDC_BS_IZQUIERDA);
    EXPECT_EQ(ListBox(d), Strings{"ALFA SA"});
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001ALFASA"});
    EXPECT_EQ(CodigosDe(*d.GetMarcados()), Strings{"010001ALFASA"});
    EXPECT_TRUE(Marcadas(g).empty());
    Resaltar(d, {"ALFA SA"});
    Pulsar(d, IDC_BS_IZQUIERDA);
    EXPECT_FALSE(Habilitado(d, IDC_BS_IZQUIERDA));
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(tabla_->GetResultados()->GetSize(), 0);
  EXPECT_EQ(tablaBusqueda_->comunicadas, std::vector<Strings>{Strings{}});
}

TEST_F(BusquedaSeleccion, APreselectionShowsAndComesBackUnchangedFromAceptar) {
  CArrayValorComunic pre;
  pre.Add(orv::tablas::ValorComunic(-1, "010001SAN", "Banco Santander", 'V', 3));
  pre.Add(orv::tablas::ValorComunic(-1, "010096IBM", "IBM", 'V', 2));
  pre.Add(orv::tablas::ValorComunic(-1, "010001ALFA", "ALFA", 'V', 3));
  Dialogo(
      [&](CDlgBusquedaSimbolos& d) {
        EXPECT_EQ(ListBox(d), (Strings{"ALFA", "Banco Santander", "IBM"}));
        EXPECT_TRUE(Habilitado(d, IDC_BS_IZQUIERDA));
        // The symbol listed already is not added again by its row.
        ClicCelda(*d.GetGrid(), 0, 0);
        EXPECT_EQ(ListBox(d).size(), 3u);
        ClicCelda(*d.GetGrid(), 0, 0);
        Pulsar(d, IDOK);
      },
      &pre);
  // Checking and unchecking ALFA took its selection away: the rest comes back as given.
  EXPECT_EQ(CodigosDe(*tabla_->GetResultados()), (Strings{"010001SAN", "010096IBM"}));

  Dialogo([&](CDlgBusquedaSimbolos& d) { Pulsar(d, IDOK); }, &pre);
  ASSERT_EQ(tabla_->GetResultados()->GetSize(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(std::memcmp(&tabla_->GetResultados()->ElementAt(i), &pre.ElementAt(i), sizeof(st_valor_comunic)), 0);
}

TEST_F(BusquedaSeleccion, WithSingleSelectionACheckUnchecksTheRowBeforeAndAllRightIsOff) {
  Dialogo(
      [&](CDlgBusquedaSimbolos& d) {
        EXPECT_FALSE(Habilitado(d, IDC_BS_TODO_DERECHA));
        CGridSimbolos& g = *d.GetGrid();
        ClicCelda(g, 0, 0);
        ClicCelda(g, 0, 2);
        EXPECT_EQ(Marcadas(g), Strings{"TEF"});
        EXPECT_EQ(CodigosDe(*d.GetMarcados()), Strings{"010001TEF"});
        // "-->" keeps only the checked row in the list.
        Pulsar(d, IDC_BS_DERECHA);
        EXPECT_EQ(ListBox(d), Strings{"Telefónica"});
        EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001TEF"});
        Pulsar(d, IDOK);
      },
      nullptr, 0);
  EXPECT_EQ(CodigosDe(*tabla_->GetResultados()), Strings{"010001TEF"});
}

// The user's way to a symbol: a right-click on an empty row of a table whose current cell lies on a
// filled row, "Buscar Símbolo ...", a symbol checked, "Aceptar". The clicked row takes it; the
// filled row keeps its symbol and its registration.
TEST_F(BusquedaSeleccion, ASearchFromTheMenuOfAnEmptyRowFillsThatRowAndLeavesTheFilledOne) {
  PonerSimbolo(0, "010001.IBEX", "IBEX 35");
  lista_->GenerarPtrFilas();
  lista_->GotoCell(0, 0);
  feed_.Olvidar();
  BuscarDesdeElMenu(2, {2});
  if (HasFatalFailure()) return;
  EXPECT_EQ(CodigoFila(0), "010001.IBEX");
  EXPECT_EQ(Texto(0, 0), ".IBEX");
  EXPECT_EQ(CodigoFila(1), "-");
  EXPECT_EQ(CodigoFila(2), "010001TEF");
  EXPECT_EQ(Texto(0, 2), "TEF");
  EXPECT_EQ(lista_->GetCurrentRow(), 2);
  EXPECT_TRUE(feed_.bajas.empty());
  std::map<std::string, long> indice;  // the code index the ticks find their rows by
  for (const auto& e : lista_->GetPtrFilas()) indice[e.strCodigo.GetString()] = e.nFila;
  EXPECT_EQ(indice, (std::map<std::string, long>{{"010001.IBEX", 0}, {"010001TEF", 2}}));
}

// The symbols the search dialog puts into rows are registered once each, as typed ones are: the
// feed counts one a row while the table shows them, and none once their rows have gone.
TEST_F(BusquedaSeleccion, SymbolsFromTheSearchDialogAreRegisteredOnceARow) {
  feed_.Olvidar();
  BuscarDesdeElMenu(0, {0, 2});
  if (HasFatalFailure()) return;
  ASSERT_EQ(CodigoFila(0), "010001ALFA");
  ASSERT_EQ(CodigoFila(1), "010001TEF");
  EXPECT_EQ(feed_.Vivos(), (Strings{"010001ALFA", "010001TEF"}));
  EXPECT_EQ(tabla_->GetRegistrosPropios("010001TEF"), 1);
  // One row lets go of its symbol, then the table goes.
  lista_->DesRegistraFila(1);
  EXPECT_EQ(feed_.Vivos(), Strings{"010001ALFA"});
  lista_->QuitarCeldaCodigo(1);
  BorrarTabla();
  EXPECT_TRUE(feed_.Vivos().empty()) << feed_.Vivos().front() << " is still registered";
}

}  // namespace
