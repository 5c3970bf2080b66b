// The grid's model: set-up, the field-to-column map, the code index, registrations and messages.
#include "fixture_tabla.h"

namespace tablatest {
namespace {

TEST_F(TablaTest, TheFixtureCarriesRequestsUpAndNoticesDown) {
  CrearTabla();
  // A registration made on the table object reaches the feed above it.
  CArrayExSin<st_registrar_simbolo> regs;
  regs.Add(st_registrar_simbolo(CString("010001SAN")));
  tabla_->RegistrarSimbolos(regs, 1);
  ASSERT_EQ(feed_.registros.size(), 1u);
  EXPECT_EQ(feed_.registros[0].codigos, std::vector<std::string>{"010001SAN"});
  EXPECT_EQ(feed_.registros[0].flag, 1);
  // What is posted to the parent is recorded once routed.
  lista_->GetParent()->PostMessage(WM_COMANDO_TABLA, 777, 0);
  Pump();
  EXPECT_EQ(padre_.Cuantos(777), 1);
}

}  // namespace
}  // namespace tablatest
