// Sorting by a heading (the rule that compares two cells, the toggle and the arrow) and the keys:
// Enter, the arrow keys, the typed prefix and the corner button.
#include "ayudas_vista.h"

#include "grid/ugmenu.h"
#include "ui/core/menu.h"
#include "ui/core/userinput.h"
#include "ui/core/winuser.h"

using tablatest::EstadoLista;
using tablatest::VistaTest;

namespace {

const std::vector<std::string> kColumnas = {"Código", "Nombre", "Último"};
const std::vector<std::string> kCodigos = {"SAN", "TEF", "BBVA", "ITX", "REP"};

struct CasoOrden {
  const char* a;  // nullptr: a missing cell
  const char* b;
  int ascendente;   // the answer with direction 1
  int descendente;  // and with direction 2
};

int Signo(int n) { return (n > 0) - (n < 0); }

TEST_F(VistaTest, TwoCellsCompareByTheTableRuleInBothDirections) {
  const CasoOrden casos[] = {
      {nullptr, nullptr, 0, 0},
      {nullptr, "1", 1, 1},  // missing, empty and one space go last in both directions
      {"1", nullptr, -1, -1},
      {nullptr, "", 1, 1},
      {"", "1", 1, 1},
      {"1", "", -1, -1},
      {"", "", 0, 0},
      {"", " ", 1, 1},       // empty after blank
      {" ", "", -1, -1},
      {" ", "ABC", 1, 1},
      {"ABC", " ", -1, -1},
      {" ", " ", 0, 0},
      {"9.8", "10.5", -1, 1},  // numbers as numbers
      {"10.5", "9.8", 1, -1},
      {"-3", "-5", 1, -1},
      {"2.50", "2.5", 0, 0},
      {"1,5", "1.2", -1, 1},   // a decimal comma ends the number: 1 < 1.2
      {"ABC", "abc", -1, 1},   // two texts byte by byte
      {"TEF", "BBVA", 1, -1},
      {"SAN", "SAN", 0, 0},
      {"ABC", "5", -1, 1},     // a text counts as 0 against a number
      {"-1", "ABC", -1, 1},
      {"0", "ABC", -1, 1},     // both 0: texts ("0" < "A")
      {"12:30", "9:15", 1, -1},
  };
  Preparar(kColumnas, kCodigos);
  for (const CasoOrden& caso : casos) {
    SCOPED_TRACE(std::string(caso.a ? caso.a : "(falta)") + " / " + (caso.b ? caso.b : "(falta)"));
    CUGCell a, b;
    a.SetText(caso.a ? caso.a : "");
    b.SetText(caso.b ? caso.b : "");
    CUGCell* pa = caso.a ? &a : nullptr;
    CUGCell* pb = caso.b ? &b : nullptr;
    EXPECT_EQ(Signo(lista_->OnSortEvaluate(pa, pb, UG_SORT_ASCENDING)), caso.ascendente);
    EXPECT_EQ(Signo(lista_->OnSortEvaluate(pa, pb, UG_SORT_DESCENDING)), caso.descendente);
  }
}

TEST_F(VistaTest, AHeadingDoubleClickSortsAndTogglesWithItsArrow) {
  Preparar(kColumnas, kCodigos);
  const char* ultimos[] = {"4.5", " ", "10.25", "", "-1"};
  for (long r = 0; r < 5; ++r) Valor(2, r, ultimos[r]);

  lista_->OnTH_DClicked(2, -1, nullptr, nullptr, FALSE);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"REP", "SAN", "BBVA", "TEF", "ITX"}));
  EXPECT_EQ(lista_->GetAscendente(), 1);
  EXPECT_EQ(Celda(2, -1).GetCellType(), E(&EstadoLista::m_nTipoFlecha));
  EXPECT_EQ(Celda(2, -1).GetCellTypeEx(), UGCT_SORTARROWUP);

  lista_->OnTH_DClicked(2, -1, nullptr, nullptr, FALSE);  // the same heading: descending
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"BBVA", "SAN", "REP", "TEF", "ITX"}));
  EXPECT_EQ(lista_->GetAscendente(), 0);
  EXPECT_EQ(Celda(2, -1).GetCellTypeEx(), UGCT_SORTARROWDOWN);

  lista_->OnTH_DClicked(0, -1, nullptr, nullptr, FALSE);  // another heading: ascending
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"BBVA", "ITX", "REP", "SAN", "TEF"}));
  EXPECT_EQ(lista_->GetColumnaOrden(), 0);
  EXPECT_EQ(lista_->GetAscendente(), 1);
  EXPECT_EQ(Celda(2, -1).GetCellType(), UGCT_NORMAL);  // the arrow shows on one heading only
  EXPECT_EQ(Celda(0, -1).GetCellType(), E(&EstadoLista::m_nTipoFlecha));
}

TEST_F(VistaTest, ADoubleClickWhenTheSortColumnIsGoneTakesTheClickedColumn) {
  Preparar(kColumnas, kCodigos);
  E(&EstadoLista::m_nColumnaOrden) = 3;  // the column count: gone
  E(&EstadoLista::m_nAscendente) = 1;
  lista_->OnTH_DClicked(1, -1, nullptr, nullptr, FALSE);
  EXPECT_EQ(lista_->GetColumnaOrden(), 1);
  EXPECT_EQ(lista_->GetAscendente(), 0);  // taken as the sort column, then reversed
  EXPECT_EQ(Celda(1, -1).GetCellTypeEx(), UGCT_SORTARROWDOWN);
}

// A grid that records the double clicks it receives before handling them as the table does.
class ListaDobles : public tablatest::ListaPrueba {
public:
  using ListaPrueba::ListaPrueba;
  std::vector<std::pair<int, long>> dobles;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override {
    dobles.emplace_back(col, row);
    ListaPrueba::OnDClicked(col, row, rect, point, processed);
  }
};

TEST_F(VistaTest, EnterActsAsADoubleClickAndTheArrowKeysRepaintTheirBar) {
  Preparar(kColumnas, kCodigos);
  BorrarTabla();
  tabla_ = new CTablaConTicks(nullptr, nullptr, nullptr);
  auto* lista = new ListaDobles(tabla_, nullptr);
  lista_ = lista;
  tabla_->m_pLista = lista;
  lista->SetModoSilencio(1);
  ASSERT_TRUE(lista->CreateGrid(WS_CHILD | WS_VISIBLE, CRect(0, 0, 780, 480), &padre_, 123));
  lista->SetNumberCols(3);
  lista->SetNumberRows(5);
  lista->GotoCell(2, 3);
  Propios();
  UINT tecla = VK_RETURN;
  lista->OnKeyDown(&tecla, FALSE);
  ASSERT_EQ(lista->dobles.size(), 1u);
  EXPECT_EQ(lista->dobles[0], (std::pair<int, long>(2, 3)));
  EXPECT_EQ(tecla, static_cast<UINT>(VK_RETURN));  // the key goes on to the grid
  EXPECT_FALSE(lista->IsEditing());                 // a quote cell: nothing else

  const struct {
    UINT tecla;
    UINT mensaje;
  } casos[] = {{VK_RIGHT, WM_TABLA_REPINTA_SCROLL_H}, {VK_LEFT, WM_TABLA_REPINTA_SCROLL_H},
               {VK_HOME, WM_TABLA_REPINTA_SCROLL_H},  {VK_END, WM_TABLA_REPINTA_SCROLL_H},
               {VK_UP, WM_TABLA_REPINTA_SCROLL_V},    {VK_DOWN, WM_TABLA_REPINTA_SCROLL_V},
               {VK_PRIOR, WM_TABLA_REPINTA_SCROLL_V}, {VK_NEXT, WM_TABLA_REPINTA_SCROLL_V}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tecla);
    UINT k = caso.tecla;
    lista->OnKeyDown(&k, FALSE);
    EXPECT_EQ(Propios(), std::vector<UINT>{caso.mensaje});
  }
  for (const UINT otra : {static_cast<UINT>(VK_DELETE), static_cast<UINT>('A')}) {
    UINT k = otra;
    lista->OnKeyDown(&k, FALSE);
    EXPECT_TRUE(Propios().empty());
  }
  EXPECT_EQ(lista->dobles.size(), 1u);
}

TEST_F(VistaTest, TypedLettersJumpToTheFirstRowBeginningWithThem) {
  Preparar(kColumnas, kCodigos);
  const char* nombres[] = {"Santander", "", "telefónica", "Tecnicas", "Repsol"};
  for (long r = 0; r < 5; ++r) Valor(1, r, nombres[r]);
  lista_->GotoCell(1, 0);
  auto Teclear = [&](UINT ch) { lista_->OnCharDown(&ch, FALSE); };
  Teclear('T');
  EXPECT_EQ(lista_->GetCurrentRow(), 2);
  Teclear('E');
  EXPECT_EQ(lista_->GetCurrentRow(), 2);
  Teclear('c');
  EXPECT_EQ(lista_->GetCurrentRow(), 3);
  EXPECT_EQ(std::string(E(&EstadoLista::m_strPrefijo).GetString()), "TEC");
  Teclear('X');  // no row: nothing moves, the prefix keeps what was typed
  EXPECT_EQ(lista_->GetCurrentRow(), 3);
  EXPECT_EQ(std::string(E(&EstadoLista::m_strPrefijo).GetString()), "TECX");
  Teclear(VK_BACK);
  EXPECT_TRUE(E(&EstadoLista::m_strPrefijo).IsEmpty());
  Teclear('r');
  EXPECT_EQ(lista_->GetCurrentRow(), 4);
  Teclear(VK_RETURN);
  EXPECT_TRUE(E(&EstadoLista::m_strPrefijo).IsEmpty());
}

TEST_F(VistaTest, ACharacterOnAnEmptyCodeCellStartsItsEditInsteadOfSearching) {
  Preparar(kColumnas, {"SAN", ""});
  Valor(1, 0, "Santander");
  lista_->GotoCell(0, 1);
  UINT ch = 'S';
  lista_->OnCharDown(&ch, FALSE);
  EXPECT_TRUE(E(&EstadoLista::m_strPrefijo).IsEmpty());
  EXPECT_EQ(lista_->GetCurrentRow(), 1);
  ASSERT_TRUE(lista_->IsEditing());
  EXPECT_EQ(lista_->GetEditRow(), 1);
  EXPECT_EQ(lista_->GetEditando(), 1);
  EXPECT_EQ(std::string(lista_->GetEditCtrl()->GetText().GetString()), "S");
}

TEST_F(VistaTest, EnterEditsACodeCell) {
  Preparar(kColumnas, kCodigos);
  lista_->GotoCell(0, 2);
  UINT tecla = VK_RETURN;
  lista_->OnKeyDown(&tecla, FALSE);
  ASSERT_TRUE(lista_->IsEditing());
  EXPECT_EQ(lista_->GetEditCol(), 0);
  EXPECT_EQ(lista_->GetEditRow(), 2);
}

// "Ordenar Columna" of a cell's menu sorts the column right-clicked: the click makes that cell
// current, and inside a selection (which the click keeps) the clicked column still is the one.
TEST_F(VistaTest, OrdenarColumnaSortsTheColumnRightClicked) {
  Preparar(kColumnas, kCodigos);
  const char* nombres[] = {"Santander", "Telefonica", "BBVA", "Inditex", "Repsol"};
  const char* ultimos[] = {"4.1", "3.9", "8.2", "40.5", "12"};
  for (long r = 0; r < 5; ++r) {
    Valor(1, r, nombres[r]);
    Valor(2, r, ultimos[r]);
  }
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver uso(menus);
  const auto ClicDerecho = [&](int col, long fila) {
    RECT r;
    ASSERT_EQ(lista_->GetCellRect(col, fila, &r), UG_SUCCESS);
    orv::input::RightClick(lista_->m_CUGGrid->GetSafeHwnd(), POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  };
  lista_->GotoCell(1, 0);
  menus.Choose(2023);
  ClicDerecho(2, 3);
  EXPECT_EQ(lista_->GetColumnaOrden(), 2);
  EXPECT_EQ(Textos(0), (std::vector<std::string>{"TEF", "SAN", "BBVA", "REP", "ITX"}));
  EXPECT_EQ(lista_->GetCurrentCol(), 2);

  lista_->GotoCell(2, 4);
  lista_->SelectRange(1, 0, 2, 4);
  menus.Choose(2023);
  ClicDerecho(1, 1);
  EXPECT_EQ(lista_->GetColumnaOrden(), 1);
  EXPECT_EQ(Textos(1), (std::vector<std::string>{"BBVA", "Inditex", "Repsol", "Santander", "Telefonica"}));
  EXPECT_EQ(lista_->GetCurrentCol(), 2);  // the selection kept the current cell
}

TEST_F(VistaTest, TheCornerButtonOpensTheCornerMenuOnItsPress) {
  Preparar(kColumnas, kCodigos);
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver uso(menus);
  lista_->OnCB_LClicked(0, nullptr, nullptr, FALSE);
  EXPECT_TRUE(menus.History().empty());
  lista_->OnCB_LClicked(1, nullptr, nullptr, FALSE);
  const auto historia = menus.History();
  ASSERT_EQ(historia.size(), 1u);
  ASSERT_FALSE(historia[0].items.empty());
  EXPECT_EQ(historia[0].items[0].id, 2015u);
}

}  // namespace
