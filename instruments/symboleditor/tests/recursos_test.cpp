/*
 * Finds the sessions and markets dialog templates by id and checks their captions and that the
 * listed controls are present, then compares three texts returned by Texto. Positions and styles
 * of the controls are not looked at here.
 */
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "symboleditor/recursossesiones.h"
#include "ui/core/resources.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace se = orv::symboleditor;

namespace {

bool TieneControl(const orv::DialogTemplate& t, UINT id) {
  for (const auto& item : t.items)
    if (item.id == id) return true;
  return false;
}

TEST(RecursosSesiones, LasPaginasTienenSusControles) {
  const orv::DialogTemplate* sesiones = orv::FindDialog(se::IDD_SE_SESSIONS);
  // Stops the test here on null, since the lines below dereference the pointer.
  ASSERT_NE(sesiones, nullptr);
  EXPECT_EQ(sesiones->caption, "Sesiones");
  // The list type is spelled out so that the ids become UINT whatever type their constants have. A
  // missing control is reported with its id and the loop goes on.
  for (UINT id : std::initializer_list<UINT>{se::IDC_SE_MARCO_GRID, se::IDC_SE_BTN_ANADIR, se::IDC_SE_BTN_INSERTAR, se::IDC_SE_BTN_BORRAR_FILA,
                  se::IDC_SE_BTN_BORRAR_TODO, se::IDC_SE_BTN_GUARDAR, se::IDC_SE_BTN_APLICAR, se::IDC_SE_LISTA_MOSTRAR})
    EXPECT_TRUE(TieneControl(*sesiones, id)) << id;

  const orv::DialogTemplate* mercados = orv::FindDialog(se::IDD_SE_MERCADOS);
  ASSERT_NE(mercados, nullptr);
  EXPECT_EQ(mercados->caption, "Mercados");
  for (UINT id : std::initializer_list<UINT>{se::IDC_SE_MARCO_GRID, se::IDC_SE_BTN_NUEVO, se::IDC_SE_BTN_BORRAR_MERCADO, se::IDC_SE_TOTAL})
    EXPECT_TRUE(TieneControl(*mercados, id)) << id;
}

TEST(RecursosSesiones, TextosDeLaTabla) {
  EXPECT_EQ(se::Texto(se::IDS_SE_HORA_MERCADO), "Hora de Mercado");
  EXPECT_EQ(se::Texto(se::IDS_SE_PAIS), "País");
  EXPECT_EQ(se::Texto(se::IDS_SE_ERROR_SESIONES), "Se ha producido un error en la configuración de sesiones.");
}

}  // namespace
