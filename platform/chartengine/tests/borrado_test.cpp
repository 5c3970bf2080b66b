// The user's deletion of an object: Delete on the chart or in the objects bar takes the object
// away, and the pane it leaves empty goes with it (the chart's only pane stays). A series or a
// calculation goes from the chart's data-source manager with its object, with what is calculated
// on it: nothing is calculated for it at the next tick.
#include <gtest/gtest.h>

#include <vector>

#include "admfuentes_falso.h"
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

class BorradoFuentesTest : public GraficoConAdmTest {
protected:
  CObjetoGrafico* ObjetoDe(int nIndice) {
    st_ObjetoFuente o;
    return motor.BuscarObjetoFuente(nIndice, &o) ? o.pObjeto : nullptr;
  }
  // The line of an object in the objects bar: each pane's line, then its objects.
  int LineaDe(CObjetoGrafico* pObjeto) {
    int linea = 0;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      ++linea;
      for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos()) {
        if (o == pObjeto) return linea;
        ++linea;
      }
    }
    return -1;
  }
  // A tick of the series: what the manager calculates for it.
  std::vector<int> Tick() {
    adm.m_Calculos.clear();
    adm.CalcularConDependientes(pSerie->GetFuente()->GetIDFuente(), 0, 0, YRB_MODO_TIEMPOREAL, TRUE);
    std::vector<int> calculados;
    for (const auto& c : adm.m_Calculos) calculados.push_back(c.indice);
    return calculados;
  }
};

TEST_F(BorradoFuentesTest, ADeletedCalculationLeavesTheManagerWithWhatIsCalculatedOnIt) {
  const int serie = pSerie->GetFuente()->GetIDFuente();
  enum Via { kTecla, kBarra, kPanel };
  struct Caso {
    const char* nombre;
    bool sobreMedia;  // a further calculation (catalog id 7) on the average, in a pane of its own
    bool otroObjeto;  // the average also shown by a second object over the prices
    Via via;          // how the average's object is deleted
  };
  const Caso casos[] = {
      {"Supr sobre la media", false, false, kTecla},
      {"la media desde la barra de objetos", false, false, kBarra},
      {"el panel de la media cerrado", false, false, kPanel},
      {"lo calculado sobre la media se va con ella, y su panel", true, false, kTecla},
      {"la media que otro objeto muestra se queda", false, true, kTecla},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The chart of the fixture again: the series and the average in its own pane.
    while (motor.GetNumeroVentanas() > 1) motor.CerrarVentana(motor.GetNumeroVentanas() - 1);
    const int m = motor.CreateIndicatorFDS(5, -1);
    ASSERT_GE(m, 0);
    media = m;
    int sobre = -1;
    if (c.sobreMedia) {
      sobre = adm.SolicitarIndicador(7000, m, m, nullptr);
      ASSERT_NE(motor.InsertarIndicador(adm.GetFuente(sobre), -1), nullptr);
    }
    if (c.otroObjeto) {
      ASSERT_NE(motor.InsertarIndicador(adm.GetFuente(m), 0, pSerie), nullptr);
    }
    const int liberaciones = adm.m_nLiberaciones;
    CObjetoGrafico* o = ObjetoDe(m);
    ASSERT_NE(o, nullptr);
    // The object of the pane of its own, when the average is shown twice.
    if (c.otroObjeto)
      for (CObjetoGrafico* x : motor.GetVentana(1)->GetObjetos()) o = x;
    switch (c.via) {
      case kTecla:
        motor.SeleccionarObjeto(o);
        motor.OnKeyDown(VK_DELETE, 1, 0);
        break;
      case kBarra: motor.OnOGManagerSuprimir(LineaDe(o)); break;
      case kPanel: motor.CerrarVentana(motor.GetIndiceVentana(motor.VentanaDeObjeto(o))); break;
    }
    const bool queda = c.otroObjeto;
    EXPECT_EQ(adm.GetFuente(m) != nullptr, queda);
    EXPECT_EQ(adm.m_nLiberaciones - liberaciones, queda ? 0 : 1) << "one release, which takes the rest along";
    if (sobre >= 0) {
      EXPECT_EQ(adm.GetFuente(sobre), nullptr);
      EXPECT_EQ(ObjetoDe(sobre), nullptr) << "no object keeps a source that went";
    }
    const std::vector<int> calculados = queda ? std::vector<int>{serie, m} : std::vector<int>{serie};
    EXPECT_EQ(Tick(), calculados);
    EXPECT_EQ(motor.GetNumeroVentanas(), 1) << "the panes left empty closed";
    if (queda) motor.BorrarObjetoUsuario(ObjetoDe(m));
    EXPECT_EQ(adm.GetFuente(m), nullptr);
  }
}

TEST_F(BorradoFuentesTest, ADeletedSeriesTakesItsCalculationsAndTheDrawingsOnItAlong) {
  CFuenteDatos* serie = pSerie->GetFuente();
  const int indice = serie->GetIDFuente();
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  motor.SetHerrDibActiva(11, 0);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 40, d.top + 40));
  motor.OnMouseMove(MK_LBUTTON, CPoint(d.left + 200, d.top + 120));
  motor.OnLButtonUp(0, CPoint(d.left + 200, d.top + 120));
  ASSERT_NE(motor.GetObjetoSeleccionado(), nullptr);
  ASSERT_EQ(motor.GetObjetoSeleccionado()->GetFuente(), serie);
  ASSERT_EQ(motor.GetNumeroVentanas(), 2);

  motor.SeleccionarObjeto(pSerie);
  motor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(adm.Vivas(), 0) << "the series and the average on it";
  EXPECT_EQ(adm.m_nLiberaciones, 1);
  EXPECT_EQ(motor.GetNumeroVentanas(), 1);
  EXPECT_TRUE(motor.GetVentana(0)->GetObjetos().empty()) << "the line drawn on the series went too";
  EXPECT_EQ(motor.GetNumDatasGraficos(), 0);
  EXPECT_EQ(adm.GetFuente(indice), nullptr);
}

}  // namespace
}  // namespace orv::test
