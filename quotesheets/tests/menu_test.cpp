// The table's two pop-up menus: the context menu of a cell or heading and the corner menu, item by
// item, with the items greyed and checked as the situation asks.
#include "menu_fixture.h"

#include "grid/ugdefs.h"

#include <set>

namespace tablatest {
namespace {

// Each item is its command number, a space and its text. A lone hyphen is a separator, and a name
// without a number followed by brackets is a submenu holding the items inside. The menu's
// flattened text must equal this string exactly, so an item added, moved or reworded in the table
// has to change here too.
const char kContextual[] =
    "2015 Buscar Símbolo ...|-|2024 Copiar|2025 Pegar|-|2018 Flotante|-|2000 Insertar Fila|2019 Añadir Fila|"
    "2001 Eliminar Fila|-|8010 Eliminar Columna|-|2012 Configurar Cabecera|-|"
    "Macros[2020 Aplicar Macro|2021 Borrar Macros...]|-|2022 Ver Posiciones|2026 Ver Ticker|-|"
    "Ordenación[2013 Tiempo Real|2014 Desactivar Tiempo Real C|2023 Ordenar Columna]|-|"
    "Fuentes y Colores[8007 Color de Fondo...|8008 Color del Texto...|8011 Fuente del Grid...|"
    "8012 Fuente de la Cabecera...]|-|"
    "Bordes[1120 Bordes On|1121 Bordes Off|-|1122 Borde Vertical sólo|1123 Borde Horizontal sólo|"
    "1124 Borde Horz/Vert]|-|"
    "Alineación Horizontal[2002 Izquierda|2003 Centro|2004 Derecha]|"
    "Alineación Vertical[2005 Arriba|2006 Centro|2007 Abajo]|-|2017 Imprimir ...";

// Most commands keep the numbers they have in the context menu but sit inside "Opciones", while
// the macros and views move to the top level. The two font commands, 8011 and 8012, do not appear
// here.
const char kEsquina[] =
    "2015 Buscar Símbolo ...|"
    "Opciones[2024 Copiar|2025 Pegar|-|2018 Flotante|-|2000 Insertar Fila|2019 Añadir Fila|2001 Eliminar Fila|-|"
    "8010 Eliminar Columna|-|2012 Configurar Cabecera|-|"
    "Ordenación[2013 Tiempo Real|2014 Desactivar Tiempo Real C|2023 Ordenar Columna]|-|"
    "Colores[8007 Color de Fondo...|8008 Color del Texto...]|-|"
    "Bordes[1120 Bordes On|1121 Bordes Off|-|1122 Borde Vertical sólo|1123 Borde Horizontal sólo|"
    "1124 Borde Horz/Vert]|-|"
    "Alineación Horizontal[2002 Izquierda|2003 Centro|2004 Derecha]|"
    "Alineación Vertical[2005 Arriba|2006 Centro|2007 Abajo]|-|2017 Imprimir ...]|"
    "8013 Copiar vínculos a Excel|8014 Exportar a MetaStock...|-|8002 Abrir...|8003 Guardar|8004 Guardar como...|-|"
    "2020 Aplicar Macro|2021 Borrar Macros...|-|2022 Ver Posiciones|2026 Ver Ticker|-|8000 Maximizar|8001 Restaurar|-|"
    "8009 Establecer Consulta...|-|8005 Cerrar";

// A table without window: rows, whether it has a current row, and the real-time sort.
class MenusTest : public TablaTest {
protected:
  // Grid(3, true, 0) leaves column 1, row 2 current. With no rows, actual has no effect, because
  // there is no row to go to.
  void Grid(long filas, bool actual, int tiempoReal) {
    CrearTabla(true, false);
    // Rows laid out while the grid has no column get no current row.
    lista_->SetNumberCols(0, FALSE);
    lista_->SetNumberRows(filas, FALSE);
    // The columns come back only after the rows are laid out. GotoCell below needs column 1, and
    // the cases further down click column 2.
    lista_->SetNumberCols(4, FALSE);
    if (actual && filas > 0) lista_->GotoCell(1, filas - 1);
    lista_->SetOrdenTiempoReal(tiempoReal);
  }
};

TEST_F(MenusTest, TheContextMenuAndTheCornerMenuListTheirItemsInOrder) {
  Grid(3, true, 0);
  // The answer 1 means a menu was built. The check stops the test before it reads a menu that was
  // refused.
  ASSERT_EQ(lista_->OnMenuStart(1, 1, UG_GRID), 1);
  EXPECT_EQ(Plano(*lista_->GetPopupMenu()), kContextual);
  ASSERT_EQ(lista_->OnMenuStart(-1, -1, UG_CORNERBUTTON), 1);
  EXPECT_EQ(Plano(*lista_->GetPopupMenu()), kEsquina);
  // Each opening builds the menu afresh.
  ASSERT_EQ(lista_->OnMenuStart(-1, -1, UG_CORNERBUTTON), 1);
  // If the second opening appended to the first menu, every item would be listed twice here.
  EXPECT_EQ(Plano(*lista_->GetPopupMenu()), kEsquina);
}

TEST_F(MenusTest, GreyedAndCheckedItemsFollowTheSituation) {
  struct Caso {
    const char* nombre;
    int section, col;
    long row;
    long filas;
    bool actual;
    int tiempoReal;
    // Command numbers expected greyed and checked. They are compared as whole sets, so one item
    // too many fails just as one missing does.
    std::set<UINT> grises, marcas;
  };
  // Exactly one of 2013 and 2014 is checked, following tiempoReal. Over a top heading, 2001 and
  // 2015 are grey with or without rows, but 2000 only when there are rows.
  const Caso casos[] = {
      {"cell", UG_GRID, 2, 1, 3, true, 0, {}, {2014}},
      {"cell, real-time sort", UG_GRID, 2, 1, 3, true, 1, {}, {2013}},
      {"side heading", UG_SIDEHEADING, -1, 2, 3, true, 0, {}, {2014}},
      {"top heading with rows", UG_TOPHEADING, 2, -1, 3, true, 0, {2000, 2001, 2015}, {2014}},
      {"top heading without rows", UG_TOPHEADING, 2, -1, 0, false, 1, {2001, 2015}, {2013}},
      {"corner", UG_CORNERBUTTON, -1, -1, 3, true, 0, {}, {2014}},
      {"corner, real-time sort", UG_CORNERBUTTON, -1, -1, 3, true, 1, {}, {2013}},
      {"corner, no current row", UG_CORNERBUTTON, -1, -1, 3, false, 0, {2000, 2001}, {2014}},
      {"corner, no rows", UG_CORNERBUTTON, -1, -1, 0, false, 0, {2001}, {2014}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    BorrarTabla();
    Grid(c.filas, c.actual, c.tiempoReal);
    // Caso lists the section first, while OnMenuStart takes it last.
    ASSERT_EQ(lista_->OnMenuStart(c.col, c.row, c.section), 1);
    std::set<UINT> grises, marcas;
    Estados(*lista_->GetPopupMenu(), grises, marcas);
    EXPECT_EQ(grises, c.grises);
    EXPECT_EQ(marcas, c.marcas);
  }
}

TEST_F(MenusTest, OnlyTheCornerAndTheGridsSectionsOpenAMenu) {
  Grid(2, true, 0);
  // The corner section counts only with the corner's own position: column 2 is refused here, where
  // column -1 was accepted above.
  EXPECT_EQ(lista_->OnMenuStart(2, -1, UG_CORNERBUTTON), 0);
  EXPECT_EQ(lista_->OnMenuStart(-1, -1, 0), 0);
  EXPECT_EQ(lista_->OnMenuStart(-1, -1, 7), 0);
}

}  // namespace
}  // namespace tablatest
