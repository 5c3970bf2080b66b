// The search dialog of several symbols: its lists, its controls at the start, the grid filled
// from the local database for each filter, and the request a search sends to the feed.
#include "busqueda_ayudas.h"

#include "ui/controls/ctrlseparator.h"

namespace {

using namespace busquedatest;
using Strings = std::vector<std::string>;

class BusquedaFiltros : public BusquedaTest {
protected:
  void SetUp() override {
    BusquedaTest::SetUp();
    ASSERT_FALSE(HasFatalFailure());
    CrearTablaBusqueda();
  }
};

TEST_F(BusquedaFiltros, OpensWithTheFilterListsTheGridInItsFrameAndTheSearchIdle) {
  const int r = Dialogo([&](CDlgBusquedaSimbolos& d) {
    CString titulo;
    d.GetWindowText(titulo);
    EXPECT_EQ(titulo, "Buscar símbolos ...");
    EXPECT_EQ(d.GetTemplateId(), 20509u);
    EXPECT_EQ(Entradas(d, IDC_BS_MERCADO), (Strings{"Todos", "Mercado Continuo", "MEFF", "NYSE", "Divisas", "Fondos"}));
    EXPECT_EQ(Elegida(d, IDC_BS_MERCADO), "Mercado Continuo");
    EXPECT_EQ(Entradas(d, IDC_BS_TIPO), (Strings{"Valor (V)", "Futuro (F)", "Indices (I)", "Divisas (D)", "Fondos (U)"}));
    EXPECT_EQ(Elegida(d, IDC_BS_TIPO), "Valor (V)");
    EXPECT_EQ(Entradas(d, IDC_BS_VENDOR), (Strings{"Livaro", "Importación ASCII"}));
    EXPECT_EQ(Elegida(d, IDC_BS_VENDOR), "Livaro");
    // The lists are drop-down lists; their titles are navy separator labels.
    for (UINT id : {IDC_BS_MERCADO, IDC_BS_TIPO, IDC_BS_VENDOR})
      EXPECT_EQ(d.GetDlgItem(static_cast<int>(id))->GetStyle() & 0x3, CBS_DROPDOWNLIST) << id;
    // Side by side, none grows over the next ("lor (V)" for "Valor (V)").
    CRect anterior;
    for (UINT id : {IDC_BS_MERCADO, IDC_BS_TIPO, IDC_BS_VENDOR}) {
      CRect r;
      d.GetDlgItem(static_cast<int>(id))->GetWindowRect(&r);
      if (!anterior.IsRectEmpty()) {
        EXPECT_LE(anterior.right, r.left) << id;
      }
      anterior = r;
    }
    for (UINT id : {IDC_BS_TITULO_MERCADO, IDC_BS_TITULO_TIPO, IDC_BS_TITULO_VENDOR}) {
      auto* t = dynamic_cast<CSeparatorLabel*>(d.GetDlgItem(static_cast<int>(id)));
      ASSERT_NE(t, nullptr) << id;
      EXPECT_EQ(t->GetTextColor(), RGB(0, 0, 128));
    }
    // Search by code; the search idle; nothing selected.
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BS_POR_CODIGO), BST_CHECKED);
    EXPECT_TRUE(Habilitado(d, IDC_BS_CODIGO));
    EXPECT_FALSE(Habilitado(d, IDC_BS_NOMBRE));
    EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    EXPECT_FALSE(Habilitado(d, IDC_BS_CANCELAR_BUSQUEDA));
    EXPECT_FALSE(Habilitado(d, IDC_BS_IZQUIERDA));
    EXPECT_FALSE(Habilitado(d, IDC_BS_TODO_IZQUIERDA));
    EXPECT_TRUE(Habilitado(d, IDC_BS_TODO_DERECHA));
    auto* anim = dynamic_cast<CAnimateCtrl*>(d.GetDlgItem(IDC_BS_ANIMACION));
    ASSERT_NE(anim, nullptr);
    EXPECT_FALSE(anim->IsPlaying());
    // The grid: control 1236 inside the static frame, three columns headed " ", "Código", "Nombre".
    CGridSimbolos* g = d.GetGrid();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetDlgCtrlID(), 1236);
    EXPECT_EQ(g->GetParent(), d.GetDlgItem(IDC_BS_MARCO_GRID));
    EXPECT_EQ(g->GetNumberCols(), 3);
    EXPECT_EQ(Strings({g->QuickGetText(0, -1), g->QuickGetText(1, -1), g->QuickGetText(2, -1)}),
              (Strings{" ", "Código", "Nombre"}));
    // The widths given (17, 55, 175), or wider where a heading, a market beside its check box or a
    // code would not read whole.
    const int dados[] = {17, 55, 175};
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(g->GetColWidth(c), dados[c]);
      EXPECT_GE(g->GetColWidth(c), g->AnchoParaCabecera(c));
      for (long r = 0; r < g->GetNumberRows() && c < 2; ++r) EXPECT_GE(g->GetColWidth(c), g->AnchoParaCelda(c, r));
    }
    EXPECT_EQ(g->GetColWidth(2), 175);
    // The local fill of the chosen filters: stocks of the main market of the first vendor.
    EXPECT_EQ(Codigos(*g), (Strings{"ALFA", "ALFASA", "TEF"}));
    Pulsar(d, IDCANCEL);
  });
  EXPECT_EQ(r, IDCANCEL);
}

TEST_F(BusquedaFiltros, TheLocalFillTakesTheSymbolsThatPassEachFilterAsLocalRecords) {
  struct Caso {
    const char* mercado;
    const char* tipo;
    const char* vendor;
    Strings codigos;
  };
  const Caso casos[] = {
      {"Todos", "Valor (V)", "Livaro", {"ALFA", "ALFASA", "TEF", "IBM"}},
      {"Mercado Continuo", "Indices (I)", "Livaro", {".IBEX"}},
      {"MEFF", "Futuro (F)", "Livaro", {"IBEXZ26"}},
      {"Mercado Continuo", "Valor (V)", "Importación ASCII", {"BBVA"}},
      {"Todos", "Divisas (D)", "Livaro", {"EURUSD"}},
      {"Fondos", "Fondos (U)", "Livaro", {"FBOLES"}},
      {"NYSE", "Futuro (F)", "Livaro", {}},
  };
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    for (const Caso& c : casos) {
      Elegir(d, IDC_BS_MERCADO, c.mercado);
      Elegir(d, IDC_BS_TIPO, c.tipo);
      Elegir(d, IDC_BS_VENDOR, c.vendor);
      CGridSimbolos& g = *d.GetGrid();
      EXPECT_EQ(Codigos(g), c.codigos) << c.mercado << " " << c.tipo << " " << c.vendor;
      CArrayValorComunic& res = *d.GetResultados();
      ASSERT_EQ(res.GetSize(), static_cast<int>(c.codigos.size()));
      for (int i = 0; i < res.GetSize(); ++i) {
        const st_valor_comunic v = res.GetAt(i);
        EXPECT_EQ(v.nIdBusqueda, -2);
        const CString codigo = orv::tablas::CodigoDe(v);
        EXPECT_EQ(codigo.Mid(6), c.codigos[static_cast<std::size_t>(i)].c_str());
        // The check cell: unchecked, the market characters as label, the record's position.
        CUGCell celda;
        g.GetCell(0, i, &celda);
        EXPECT_EQ(celda.GetCellType(), UGCT_CHECKBOX);
        EXPECT_EQ(celda.GetCellTypeEx(), 0x1200);
        EXPECT_EQ(CString(celda.GetText()), "0");
        EXPECT_EQ(CString(celda.GetLabelText()), codigo.Mid(2, 4));
        EXPECT_EQ(celda.GetParam(), i);
        EXPECT_EQ(CString(g.QuickGetText(2, i)), orv::tablas::NombreDe(v));
      }
      // A fill ends as an idle search.
      EXPECT_TRUE(Habilitado(d, IDC_BS_BUSCAR));
    }
    // The record carries the kind letter and the decimals of the symbol.
    Elegir(d, IDC_BS_MERCADO, "Todos");
    Elegir(d, IDC_BS_TIPO, "Divisas (D)");
    const st_valor_comunic v = d.GetResultados()->GetAt(0);
    EXPECT_EQ(v.Tipo, 'D');
    EXPECT_EQ(v.Decimales, 4);
    EXPECT_EQ(orv::tablas::NombreDe(v), "Euro / Dólar");
    Pulsar(d, IDCANCEL);
  });
  EXPECT_TRUE(feed_.busquedas.empty());
}

TEST_F(BusquedaFiltros, TheInitialKindChoosesItsEntryAndAMissingTableLeavesTheDialogWithoutGrid) {
  ui_.OnDialog([&](CDialog& d) {
    EXPECT_EQ(Elegida(d, IDC_BS_TIPO), "Futuro (F)");
    EXPECT_EQ(Codigos(*dynamic_cast<CDlgBusquedaSimbolos&>(d).GetGrid()), Strings{});  // no future in the main market
    Pulsar(d, IDCANCEL);
  });
  CDlgBusquedaSimbolos conTipo(&feed_, vendors_, mercados_, simbolos_, nullptr, 1, nullptr, 'F');
  EXPECT_EQ(conTipo.DoModal(), IDCANCEL);

  ui_.OnDialog([&](CDialog& d) {
    auto& dlg = dynamic_cast<CDlgBusquedaSimbolos&>(d);
    EXPECT_EQ(dlg.GetGrid() ? dlg.GetGrid()->GetSafeHwnd() : nullptr, nullptr);
    EXPECT_EQ(Lista(d, IDC_BS_MERCADO)->GetCount(), 0);
    Pulsar(d, IDCANCEL);
  });
  CDlgBusquedaSimbolos sinMercados(&feed_, vendors_, nullptr, simbolos_);
  EXPECT_EQ(sinMercados.DoModal(), IDCANCEL);
}

TEST_F(BusquedaFiltros, ASearchSendsTheFeedTheKindTextAndTheFilterCodes) {
  const std::string largo(60, 'X');
  struct Caso {
    bool porNombre;
    const char* codigo;
    const char* nombre;
    bool contiene;  // the box ticked by the user (by code)
    const char* mercado;
    const char* tipo;
    const char* vendor;
    long tipoBusqueda;
    long esperaContiene;
    const char* letra;
    const char* vendorCodigo;
    const char* mercadoCodigo;
    std::string texto;
  };
  const Caso casos[] = {
      {false, "tef", "", false, "Mercado Continuo", "Valor (V)", "Livaro", 112, 0, "V", "01", "0001", "TEF"},
      {false, "", "", true, "Todos", "Futuro (F)", "Livaro", 112, 1, "F", "01", "*", "*"},
      {true, "", "telef", false, "MEFF", "Indices (I)", "Importación ASCII", 111, 1, "I", "02", "0011", "TELEF"},
      {true, "", "", false, "NYSE", "Fondos (U)", "Livaro", 111, 1, "U", "01", "0096", "*"},
      {false, largo.c_str(), "", false, "Divisas", "Divisas (D)", "Livaro", 112, 0, "D", "01", "0200", std::string(50, 'X')},
  };
  Dialogo([&](CDlgBusquedaSimbolos& d) {
    for (const Caso& c : casos) {
      Pulsar(d, c.porNombre ? IDC_BS_POR_NOMBRE : IDC_BS_POR_CODIGO);
      if (c.porNombre) {
        // Choosing "Nombre" ticks the contains box.
        EXPECT_EQ(d.IsDlgButtonChecked(IDC_BS_CONTIENE), BST_CHECKED);
        EXPECT_FALSE(Habilitado(d, IDC_BS_CODIGO));
        Escribir(d, IDC_BS_NOMBRE, c.nombre);
      } else {
        if ((d.IsDlgButtonChecked(IDC_BS_CONTIENE) == BST_CHECKED) != c.contiene) Pulsar(d, IDC_BS_CONTIENE);
        Escribir(d, IDC_BS_CODIGO, c.codigo);
      }
      Elegir(d, IDC_BS_MERCADO, c.mercado);
      Elegir(d, IDC_BS_TIPO, c.tipo);
      Elegir(d, IDC_BS_VENDOR, c.vendor);
      feed_.busquedas.clear();
      Pulsar(d, IDC_BS_BUSCAR);
      ASSERT_EQ(feed_.busquedas.size(), 1u) << c.texto;
      const auto& b = feed_.busquedas[0];
      EXPECT_EQ(b.tipo, c.tipoBusqueda) << c.texto;
      EXPECT_EQ(b.contiene, c.esperaContiene) << c.texto;
      EXPECT_EQ(b.letra, c.letra);
      EXPECT_EQ(b.vendor, c.vendorCodigo);
      EXPECT_EQ(b.mercado, c.mercadoCodigo);
      EXPECT_EQ(b.texto, c.texto);
      EXPECT_EQ(b.reservado, 0);
      // Searching: the animation plays, only "Cancelar Busqueda" can be pressed; the grid waits.
      EXPECT_TRUE(d.Buscando());
      EXPECT_TRUE(dynamic_cast<CAnimateCtrl*>(d.GetDlgItem(IDC_BS_ANIMACION))->IsPlaying());
      EXPECT_FALSE(Habilitado(d, IDC_BS_BUSCAR));
      EXPECT_TRUE(Habilitado(d, IDC_BS_CANCELAR_BUSQUEDA));
      EXPECT_EQ(d.GetGrid()->GetNumberRows(), 0);
      Pulsar(d, IDC_BS_CANCELAR_BUSQUEDA);
    }
    // Back to "Código", the contains box is the user's own last choice again.
    Pulsar(d, IDC_BS_POR_CODIGO);
    EXPECT_EQ(d.IsDlgButtonChecked(IDC_BS_CONTIENE), BST_UNCHECKED);
    Pulsar(d, IDCANCEL);
  });
}

}  // namespace
