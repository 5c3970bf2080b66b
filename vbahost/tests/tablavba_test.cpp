// The table macro of a table project: its start tells the user that tables run no user code yet
// and fails, so no grid keeps it.
#include <gtest/gtest.h>

#include "base/msgbox.h"
#include "vbahost/tablavba.h"

namespace {

TEST(TablaVba, ItsStartShowsTheMessageOnceAndFails) {
  orv::ScriptedModalDriver driver;
  orv::ScopedModalDriver usar(driver);
  auto* tabla = reinterpret_cast<CListaTick*>(0x10);  // only kept, never reached
  CTablaVba macro("Tabla.thisTable", nullptr, tabla);
  EXPECT_EQ(macro.GetNombre(), "Tabla.thisTable");
  EXPECT_EQ(macro.GetProgID(), "Tabla.thisTable");
  EXPECT_EQ(macro.GetTabla(), tabla);
  EXPECT_EQ(macro.IniciarThread(), 0);
  ASSERT_EQ(driver.Count(), 1u);
  EXPECT_EQ(driver.LastText(), "Esta característica estará plenamente disponible en futuras versiones de Orvantis.");
  EXPECT_EQ(driver.History()[0].request.type & MB_TYPEMASK, MB_OK);
  EXPECT_TRUE(macro.IsKindOf(RUNTIME_CLASS(CMacroTabla)));
  EXPECT_STREQ(macro.GetRuntimeClass()->m_lpszClassName, "CTablaVba");
}

}  // namespace
