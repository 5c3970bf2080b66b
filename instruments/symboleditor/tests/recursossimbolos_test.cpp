// The templates of the symbol sheets' pages: their sizes, their boxes top to bottom in the order of
// the pages' tables with each label on the left of its box, which boxes are read-only or disabled,
// and the lists they start with.
#include "symboleditor/datossimbolo.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symboleditor/recursossimbolos.h"
#include "ui/core/resources.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace se = orv::symboleditor;

namespace {

// Gives the first item with this id, or null. The pointer leads into the template's own list, so
// it is good only while that list stays unchanged.
const orv::DialogItemTemplate* Item(const orv::DialogTemplate& t, UINT id) {
  for (const auto& item : t.items)
    if (item.id == id) return &item;
  return nullptr;
}

// The label whose text is `texto`.
const orv::DialogItemTemplate* Etiqueta(const orv::DialogTemplate& t, const char* texto) {
  // The class is compared as well as the text, so a button or check box with the same words is not
  // taken for a label. The match is exact, colon included.
  for (const auto& item : t.items)
    if (item.className == "Static" && item.text == texto) return &item;
  return nullptr;
}

// What one box must look like. Editable means neither disabled nor read-only, and Lectura can hold
// only for an Edit control, because the test looks at the class before the read-only bit.
struct Caja {
  UINT id;
  const char* etiqueta;  // the label on its left; null for a check box (its own text)
  enum Modo { Editable, Lectura, Deshabilitada } modo;
};

// One page's expected caption, size and boxes. The order of `cajas` is itself tested, so a new box
// has to be entered at its vertical place.
struct Pagina {
  UINT plantilla;
  const char* titulo;
  int ancho, alto;
  std::vector<Caja> cajas;  // top to bottom, as the page's table lists them
};

TEST(RecursosSimbolos, ThePagesHaveTheirSizesAndTheirBoxesInTheOrderOfTheirTables) {
  using C = Caja;
  // Boxes that share a row may be listed one after the other, since equal tops are accepted. A
  // null label means that no Static is searched for.
  const Pagina paginas[] = {
      {se::IDD_SE_FUTURE,
       "Contrato Futuro",
       300,
       151,
       {{se::IDC_FU_VENDOR, "Data Vendor:", C::Lectura},
        {se::IDC_FU_MERCADO, "Mercado:", C::Lectura},
        {se::IDC_FU_NOMBRE, "Nombre:", C::Editable},
        {se::IDC_FU_TRADING_NAME, "Trading Name:", C::Editable},
        {se::IDC_FU_ARCHIVO, "Nombre Archivo:", C::Lectura},
        {se::IDC_FU_DESCRIPCION, "Descripción:", C::Editable},
        {se::IDC_FU_RAIZ, "Raíz:", C::Lectura},
        {se::IDC_FU_SIMBOL_NUMBER, "Simbol Number:", C::Editable},
        {se::IDC_FU_MES, "Mes Contrato:", C::Editable},
        {se::IDC_FU_ANO, "Año Contrato:", C::Editable},
        {se::IDC_FU_DECIMALES, "Decimales:", C::Editable},
        {se::IDC_FU_FD, nullptr, C::Editable},
        {se::IDC_FU_MINUTO, nullptr, C::Editable},
        {se::IDC_FU_TICKS, nullptr, C::Deshabilitada}}},
      {se::IDD_SE_STOCK,
       "Acciones",
       279,
       121,
       {{se::IDC_ST_VENDOR, "Data Vendor:", C::Lectura},
        {se::IDC_ST_MERCADO, "Mercado:", C::Lectura},
        {se::IDC_ST_NOMBRE, "Nombre:", C::Editable},
        {se::IDC_ST_TRADING_NAME, "Trading Name:", C::Editable},
        {se::IDC_ST_ARCHIVO, "Nombre Archivo:", C::Lectura},
        {se::IDC_ST_DESCRIPCION, "Descripción:", C::Editable},
        {se::IDC_ST_RAIZ, "Raíz:", C::Lectura},
        {se::IDC_ST_CUSIP, "Cusip:", C::Deshabilitada},
        {se::IDC_ST_DECIMALES, "Decimales:", C::Editable},
        {se::IDC_ST_FD, nullptr, C::Editable},
        {se::IDC_ST_MINUTO, nullptr, C::Editable},
        {se::IDC_ST_TICKS, nullptr, C::Deshabilitada}}},
      {se::IDD_SE_INDEX,
       "Indice",
       295,
       82,
       {{se::IDC_IN_VENDOR, "Data Vendor:", C::Lectura},
        {se::IDC_IN_CODIGO, "Símbolo:", C::Editable},
        {se::IDC_IN_SIMBOL_NUMBER, "Simbol Number:", C::Editable},
        {se::IDC_IN_MERCADO, "Mercado:", C::Lectura},
        {se::IDC_IN_DESCRIPCION, "Descripción:", C::Editable},
        {se::IDC_IN_FD, nullptr, C::Editable},
        {se::IDC_IN_MINUTO, nullptr, C::Editable},
        {se::IDC_IN_TICKS, nullptr, C::Deshabilitada}}},
      {se::IDD_SE_SETTINGS,
       "Configuración",
       207,
       79,
       {{se::IDC_CF_MERCADO, "Lista Mercados:", C::Deshabilitada},
        {se::IDC_CF_PRICE_SCALE, "Precio Escala:", C::Editable},
        {se::IDC_CF_POINT_VALUE, "Valor Punto:", C::Editable},
        {se::IDC_CF_DAILY_LIMIT, "Días a cargar:", C::Editable},
        {se::IDC_CF_MIN_MOVEMENT, "Min. Movement:", C::Editable}}},
  };
  for (const Pagina& p : paginas) {
    const orv::DialogTemplate* t = orv::FindDialog(p.plantilla);
    // A missing template ends the whole test, so the pages after it in the table go unchecked in
    // that run.
    ASSERT_NE(t, nullptr) << p.titulo;
    EXPECT_EQ(t->caption, p.titulo);
    EXPECT_EQ(t->rect.Width(), p.ancho) << p.titulo;
    EXPECT_EQ(t->rect.Height(), p.alto) << p.titulo;
    EXPECT_TRUE(t->style & WS_CHILD) << p.titulo;
    // Starts again for each page, below zero so that a first box at top 0 passes.
    int arriba = -1;
    for (const Caja& c : p.cajas) {
      const orv::DialogItemTemplate* caja = Item(*t, c.id);
      ASSERT_NE(caja, nullptr) << p.titulo << " " << c.id;
      // Box and page edges are compared directly, so both rectangles have to be in the same
      // coordinates.
      EXPECT_TRUE(t->rect.left <= caja->rect.left && caja->rect.right <= t->rect.right) << c.id;
      // Asks for 10 units of room under the top edge instead of using the box's bottom, because
      // the template height of a drop-down combo box includes its open list. On a page whose
      // bottom is 121, the lowest top accepted is 111.
      EXPECT_LE(caja->rect.top + 10, t->rect.bottom) << c.id;
      // Top to bottom: never above the box listed before it.
      EXPECT_GE(caja->rect.top, arriba) << p.titulo << " " << c.id;
      arriba = caja->rect.top;
      const bool deshabilitada = (caja->style & WS_DISABLED) != 0;
      // The class has to be tested first: style bits in this range mean different things in each
      // control class, and the ES_READONLY bit on a combo box or button says nothing about being
      // read-only.
      const bool lectura = caja->className == "Edit" && (caja->style & ES_READONLY) != 0;
      // Together with the next check this admits one state per box. A box both disabled and
      // read-only fails one of the two whichever mode is listed.
      EXPECT_EQ(deshabilitada, c.modo == C::Deshabilitada) << p.titulo << " " << c.id;
      EXPECT_EQ(lectura, c.modo == C::Lectura) << p.titulo << " " << c.id;
      if (!c.etiqueta) continue;
      const orv::DialogItemTemplate* etiqueta = Etiqueta(*t, c.etiqueta);
      ASSERT_NE(etiqueta, nullptr) << c.etiqueta;
      EXPECT_LE(etiqueta->rect.right, caja->rect.left) << c.etiqueta;
      // With the next line, requires the label to overlap the 12 units below the box's top. For a
      // box at top 40 the label must start at 51 or higher up and end at 41 or lower, so a label
      // from another row is caught.
      EXPECT_LT(etiqueta->rect.top, caja->rect.top + 12) << c.etiqueta;
      EXPECT_GT(etiqueta->rect.bottom, caja->rect.top) << c.etiqueta;
    }
  }
}

TEST(RecursosSimbolos, TheListsStartWithTheirEntries) {
  const orv::DialogTemplate* futuro = orv::FindDialog(se::IDD_SE_FUTURE);
  ASSERT_NE(futuro, nullptr);
  const auto* meses = Item(*futuro, se::IDC_FU_MES);
  ASSERT_NE(meses, nullptr);
  // Stops before the fixed positions 0, 8 and 11 are read from a shorter list.
  ASSERT_EQ(meses->strings.size(), 12u);
  EXPECT_EQ(meses->strings[0], "Enero");
  EXPECT_EQ(meses->strings[8], "Septiembre");
  EXPECT_EQ(meses->strings[11], "Diciembre");
  const auto* anos = Item(*futuro, se::IDC_FU_ANO);
  ASSERT_NE(anos, nullptr);
  // Sorting as text keeps the years in number order because they all have four digits.
  EXPECT_TRUE(anos->style & CBS_SORT);
  ASSERT_FALSE(anos->strings.empty());
  EXPECT_EQ(anos->strings.front(), "1999");
  // The last year is worked out when the test runs, so the expected end of the list moves with
  // AnoActual and needs no yearly edit.
  EXPECT_EQ(anos->strings.back(), std::to_string(se::UltimoAnoContrato(se::AnoActual())).c_str());

  const orv::DialogTemplate* settings = orv::FindDialog(se::IDD_SE_SETTINGS);
  ASSERT_NE(settings, nullptr);
  const auto* escalas = Item(*settings, se::IDC_CF_PRICE_SCALE);
  ASSERT_NE(escalas, nullptr);
  // This list must keep the order of kEscalasPrecio, entry by entry. A sorted combo box would
  // rearrange the entries as text.
  EXPECT_FALSE(escalas->style & CBS_SORT);
  // The size is written out while the loop below runs to kNumEscalasPrecio, so a change in the
  // number of scales has to be made in both places.
  ASSERT_EQ(escalas->strings.size(), 25u);
  for (int i = 0; i < se::kNumEscalasPrecio; ++i) EXPECT_EQ(escalas->strings[i], se::kEscalasPrecio[i]);
}

TEST(RecursosSimbolos, TheDecimalsMessage) {
  EXPECT_EQ(se::Texto(se::IDS_SE_ERROR_DECIMALES), "Error en el rango de decimales");
}

}  // namespace
