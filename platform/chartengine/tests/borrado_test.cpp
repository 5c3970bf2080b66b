// The user's deletion of an object: Delete on the chart or in the objects bar takes the object
// away, and the pane it leaves empty goes with it (the chart's only pane stays).
#include <gtest/gtest.h>

#include <vector>

#include "motor_con_fuentes.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

class BorradoTest : public MotorConFuentesTest {};

TEST_F(BorradoTest, APaneLeftEmptyByADeletionGoes) {
  enum Via { kTecla, kBarra };
  struct Caso {
    const char* nombre;
    int seriesPanel;  // series put in a second pane (0: no second pane)
    int ventana;      // the pane of the object deleted
    Via via;
    std::vector<int> tipos;  // the chart's objects afterwards, pane by pane (-1 ends a pane)
  };
  const Caso casos[] = {
      {"el único objeto de un panel: el panel se va", 1, 1, kTecla, {OG_SERIE_PRECIOS, -1}},
      {"lo mismo desde la barra de objetos", 1, 1, kBarra, {OG_SERIE_PRECIOS, -1}},
      {"un panel con otro objeto se queda", 2, 1, kTecla, {OG_SERIE_PRECIOS, -1, OG_SERIE_PRECIOS, -1}},
      {"el primer panel vacío se va y el otro queda solo", 1, 0, kTecla, {OG_SERIE_PRECIOS, -1}},
      {"el único panel del gráfico se queda vacío", 0, 0, kTecla, {-1}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    GraficoConFuentes g(5);
    std::vector<std::unique_ptr<CFuenteMemoria>> otras;
    const int panel = c.seriesPanel > 0 ? g.motor.CrearVentana() : -1;
    for (int i = 0; i < c.seriesPanel; ++i) {
      otras.push_back(std::make_unique<CFuenteMemoria>());
      otras.back()->Anadir(BarrasSemilla(250, 7 + i));
      ASSERT_NE(g.motor.InsertarSerie(otras.back().get(), panel), nullptr);
    }
    const int ventanas = g.motor.GetNumeroVentanas();
    CObjetoGrafico* o = g.motor.GetVentana(c.ventana)->GetObjetos().front();
    if (c.via == kTecla) {
      g.motor.SeleccionarObjeto(o);
      g.motor.OnKeyDown(VK_DELETE, 1, 0);
    } else {
      int linea = 0;  // the objects bar's line of the object: each pane's line, then its objects
      for (int v = 0; v < c.ventana; ++v) linea += 1 + static_cast<int>(g.motor.GetVentana(v)->GetObjetos().size());
      g.motor.OnOGManagerSuprimir(linea + 1);
    }
    EXPECT_EQ(g.Tipos(), c.tipos);
    EXPECT_EQ(g.motor.GetObjetoSeleccionado(), nullptr);
    EXPECT_LE(g.motor.GetNumeroVentanas(), ventanas);
  }
}

}  // namespace
}  // namespace orv::test
