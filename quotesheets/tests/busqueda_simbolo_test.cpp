// The compact search dialog: opens sorted by name, "Código" and "Nombre" sort and reverse, a
// fixed market, the find as the user types and Enter checking rows without ever unchecking them,
// the chosen symbols as the checked rows, a filter change emptying them.
#include "busqueda_ayudas.h"

namespace {

using namespace busquedatest;
using Strings = std::vector<std::string>;

class BusquedaSimbolo : public BusquedaTest {
protected:
  // Runs the dialog with a script; its answer.
  int Correr(std::function<void(CDlgBuscarSimbolo&)> guion, int multiple = 1, CString mercado = "*",
             CArrayValorComunic* pre = nullptr) {
    dlg_ = std::make_unique<CDlgBuscarSimbolo>(&feed_, vendors_, mercados_, simbolos_, nullptr, multiple, pre, '*',
                                               mercado);
    ui_.OnDialog([guion](CDialog& d) { guion(dynamic_cast<CDlgBuscarSimbolo&>(d)); });
    return dlg_->DoModal();
  }
  static CGridBuscarSimbolo& Grid(CDlgBuscarSimbolo& d) { return *d.GetGridBuscar(); }
  std::unique_ptr<CDlgBuscarSimbolo> dlg_;
};

TEST_F(BusquedaSimbolo, OpensByNameSortedAscendingAndEachRadioSortsAndReverses) {
  Correr([&](CDlgBuscarSimbolo& d) {
    CString titulo;
    d.GetWindowText(titulo);
    EXPECT_EQ(titulo, "Buscar símbolos...");
    CGridBuscarSimbolo& g = Grid(d);
    // The grid took the place of the static 20766.
    EXPECT_EQ(g.GetDlgCtrlID(), static_cast<int>(IDC_BU_GRID));
    EXPECT_EQ(g.GetDefRowHeight(), 14);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BU_POR_NOMBRE), BST_CHECKED);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BU_CONTIENE), BST_CHECKED);
    EXPECT_EQ(Codigos(g, 2), (Strings{"ALFA", "ALFA SA", "Telefónica"}));
    EXPECT_EQ(g.GetColOrden(), 2);
    CUGCell cabecera;
    g.GetCell(2, -1, &cabecera);
    EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWUP);
    // No label on the check cells.
    g.GetCell(0, 0, &cabecera);
    EXPECT_FALSE(cabecera.IsPropertySet(CUGCell::PropLabel));

    Pulsar(d, IDC_BU_POR_NOMBRE);
    EXPECT_EQ(Codigos(g, 2), (Strings{"Telefónica", "ALFA SA", "ALFA"}));
    g.GetCell(2, -1, &cabecera);
    EXPECT_EQ(cabecera.GetCellTypeEx(), UGCT_SORTARROWDOWN);
    Pulsar(d, IDC_BU_POR_CODIGO);
    EXPECT_EQ(Codigos(g), (Strings{"ALFA", "ALFASA", "TEF"}));
    EXPECT_EQ(g.GetColOrden(), 1);
    EXPECT_EQ(g.GetDireccion(), UG_SORT_ASCENDING);
    g.GetCell(2, -1, &cabecera);
    EXPECT_EQ(cabecera.GetCellType(), UGCT_NORMAL);
    Pulsar(d, IDC_BU_POR_CODIGO);
    EXPECT_EQ(Codigos(g), (Strings{"TEF", "ALFASA", "ALFA"}));
    // Each row keeps its own record through the sorts.
    ClicCelda(g, 0, 0);
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001TEF"});
    Pulsar(d, IDOK);
  });
  EXPECT_EQ(CodigosDe(*dlg_->GetSeleccionados()), Strings{"010001TEF"});
}

TEST_F(BusquedaSimbolo, AFixedMarketIsTheOnlyOneOfferedAndASearchSendsItsCode) {
  const int r = Correr(
      [&](CDlgBuscarSimbolo& d) {
        EXPECT_EQ(Entradas(d, IDC_BU_MERCADO), Strings{"NYSE"});
        EXPECT_EQ(Elegida(d, IDC_BU_MERCADO), "NYSE");
        EXPECT_EQ(Codigos(Grid(d)), Strings{"IBM"});
        Escribir(d, IDC_BU_NOMBRE, "ib");
        Pulsar(d, IDC_BU_BUSCAR);
        ASSERT_EQ(feed_.busquedas.size(), 1u);
        EXPECT_EQ(feed_.busquedas[0].mercado, "0096");
        EXPECT_EQ(feed_.busquedas[0].tipo, 111);
        EXPECT_EQ(feed_.busquedas[0].texto, "IB");
        // "Buscar ..." emptied the grid and the selection the find had made.
        EXPECT_EQ(Grid(d).GetNumberRows(), 0);
        EXPECT_EQ(d.GetSeleccionados()->GetSize(), 0);
        const long id = feed_.busquedas[0].id;
        // The dialog's caller here is the feed itself, which hands its notifications only to the
        // objects linked below it: the total and the answer are given as a forwarder gives them.
        d.SetSimbolosEncontrados(id, 1);
        d.InsertaNuevoSimbolo(orv::busqueda::Respuesta(id, "010096IBM", "IBM", "V", 2));
        EXPECT_EQ(Codigos(Grid(d)), Strings{"IBM"});
        EXPECT_FALSE(d.Buscando());
        Pulsar(d, IDCANCEL);
      },
      1, "NYSE");
  EXPECT_EQ(r, IDCANCEL);
}

// The feed's answers sort by name in Spanish order: case and accents do not split names that
// read alike.
TEST_F(BusquedaSimbolo, AnswersSortByNameInSpanishOrder) {
  Correr([&](CDlgBuscarSimbolo& d) {
    Escribir(d, IDC_BU_NOMBRE, "o");
    Pulsar(d, IDC_BU_BUSCAR);
    ASSERT_EQ(feed_.busquedas.size(), 1u);
    const long id = feed_.busquedas[0].id;
    const Strings nombres{"Dow Jones", "BBVA", "Dólar", "banco Popular", "Banco Santander"};
    d.SetSimbolosEncontrados(id, long(nombres.size()));
    for (std::size_t i = 0; i < nombres.size(); ++i)
      d.InsertaNuevoSimbolo(orv::busqueda::Respuesta(id, ("01000" + std::to_string(i) + "X").c_str(),
                                                     nombres[i].c_str(), "V", 2));
    EXPECT_EQ(Codigos(Grid(d), 2), (Strings{"banco Popular", "Banco Santander", "BBVA", "Dólar", "Dow Jones"}));
    Pulsar(d, IDC_BU_POR_NOMBRE);
    EXPECT_EQ(Codigos(Grid(d), 2), (Strings{"Dow Jones", "Dólar", "BBVA", "Banco Santander", "banco Popular"}));
    Pulsar(d, IDCANCEL);
  });
}

TEST_F(BusquedaSimbolo, TheFindAndEnterCheckTheRowAndNeverUncheckIt) {
  const int r = Correr([&](CDlgBuscarSimbolo& d) {
    CGridBuscarSimbolo& g = Grid(d);
    Pulsar(d, IDC_BU_POR_CODIGO);  // code order: ALFA, ALFASA, TEF
    Escribir(d, IDC_BU_CODIGO, "alf");
    EXPECT_EQ(Marcadas(g), Strings{"ALFA"});
    EXPECT_EQ(g.GetCurrentRow(), 0);
    // One more character of the same row keeps it checked.
    input::Type("a");
    input::Settle();
    EXPECT_EQ(Marcadas(g), Strings{"ALFA"});
    input::Type("s");
    input::Settle();
    EXPECT_EQ(Marcadas(g), (Strings{"ALFA", "ALFASA"}));
    EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), (Strings{"010001ALFA", "010001ALFASA"}));
    // A click is what unchecks.
    ClicCelda(g, 0, 1);
    EXPECT_EQ(Marcadas(g), Strings{"ALFA"});
    // Enter checks the row found or toggled last (unchecked by the click) and ends the dialog.
    input::Key(VK_RETURN);
    input::Settle();
  });
  EXPECT_EQ(r, IDOK);
  EXPECT_EQ(CodigosDe(*dlg_->GetSeleccionados()), (Strings{"010001ALFA", "010001ALFASA"}));

  // Enter on a checked row leaves it checked.
  const int r2 = Correr([&](CDlgBuscarSimbolo& d) {
    ClicCelda(Grid(d), 0, 2);
    input::Key(VK_RETURN);
    input::Settle();
  });
  EXPECT_EQ(r2, IDOK);
  EXPECT_EQ(CodigosDe(*dlg_->GetSeleccionados()), Strings{"010001TEF"});
}

TEST_F(BusquedaSimbolo, AFilterChangeEmptiesTheSelectionAndSingleSelectionKeepsOneRow) {
  CArrayValorComunic pre;
  pre.Add(orv::tablas::ValorComunic(-1, "010096IBM", "IBM", 'V', 2));
  Correr(
      [&](CDlgBuscarSimbolo& d) {
        // The preselection is not used.
        EXPECT_EQ(d.GetSeleccionados()->GetSize(), 0);
        CGridBuscarSimbolo& g = Grid(d);
        ClicCelda(g, 0, 0);
        ClicCelda(g, 0, 2);
        EXPECT_EQ(Marcadas(g), Strings{"TEF"});
        EXPECT_EQ(CodigosDe(*d.GetSeleccionados()), Strings{"010001TEF"});
        Elegir(d, IDC_BU_MERCADO, "Todos");
        EXPECT_EQ(d.GetSeleccionados()->GetSize(), 0);
        EXPECT_EQ(Codigos(g, 2), (Strings{"ALFA", "ALFA SA", "IBM", "Telefónica"}));
        EXPECT_TRUE(Marcadas(g).empty());
        Pulsar(d, IDCANCEL);
      },
      0, "*", &pre);
}

}  // namespace
