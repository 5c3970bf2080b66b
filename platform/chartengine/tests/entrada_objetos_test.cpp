// The objects' share of the chart's input: the selected object sees the keys and characters first,
// the object under the pointer its double clicks and right-button presses, and the selected object
// the moves over it while nothing holds the mouse; all in chart-window coordinates.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "motor_con_fuentes.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

// An object over a rectangle of the chart that records what reaches it.
class CObjetoEntrada : public CObjetoGrafico {
public:
  CObjetoEntrada(CRect* pRect, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
                 CControlEscalaAbstract* e, int n)
      : CObjetoGrafico(v, a, f, p, e, n) {
    if (pRect != nullptr) SetRect(*pRect);
  }
  int PtInObject(CPoint point) override { return m_rect.PtInRect(point) ? 1 : 0; }
  int OnKeyDown(UINT* pKey, int) override {
    Anotar("KeyDown", *pKey);
    if (*pKey == tomada) *pKey = 0;
    return 0;
  }
  int OnKeyUp(UINT* pKey, int) override { return Anotar("KeyUp", *pKey), 0; }
  int OnChar(UINT nChar, UINT, UINT, LPARAM) override { return Anotar("Char", nChar), 1; }
  int OnLButtonDblClk(UINT, CPoint p, CDC*, LPARAM) override { return Anotar("DblClk", p), dobleTomado; }
  int OnRButtonDown(UINT, CPoint p, CDC*, LPARAM) override { return Anotar("RDown", p), 1; }
  int OnRButtonUp(UINT, CPoint p, CDC*, LPARAM) override { return Anotar("RUp", p), 1; }
  int OnMouseMove(UINT, CPoint p, CDC*, LPARAM) override { return Anotar("Move", p), 1; }

  void Anotar(const char* que, UINT n) { vistos.push_back(std::string(que) + " " + std::to_string(n)); }
  void Anotar(const char* que, CPoint p) {
    vistos.push_back(std::string(que) + " " + std::to_string(p.x) + "," + std::to_string(p.y));
  }
  std::vector<std::string> vistos;
  UINT tomada = 0;
  int dobleTomado = 1;
};

class EntradaObjetosTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    CRegistroObjetos::Instancia().RegistrarClase(
        OG_TEXTO, [](CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
                     CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CObjetoEntrada(r, v, a, f, p, e, n); });
  }
  // An object over the middle of the first pane's drawing area and the price scale's strip beside.
  CObjetoEntrada* Crear(GraficoConFuentes& g) {
    CVentanaGrafico* v = g.motor.GetVentana(0);
    CRect segundo;
    v->GetRectSegundo(&segundo);
    CRect rc(segundo.CenterPoint().x, segundo.top + 20, segundo.right, segundo.top + 120);
    auto* o = dynamic_cast<CObjetoEntrada*>(CRegistroObjetos::Instancia().Crear(OG_TEXTO, &rc, v, &g.motor, nullptr,
                                                                                 nullptr, v->GetEscala(), 0));
    g.motor.InsertarObjeto(o, 0);
    return o;
  }
};

TEST_F(EntradaObjetosTest, TheSelectedObjectSeesTheKeysAndCharactersFirst) {
  GraficoConFuentes g(3);
  CObjetoEntrada* o = Crear(g);
  ASSERT_NE(o, nullptr);
  // Not selected: the keys are the chart's.
  g.motor.OnChar('a', 1, 0);
  EXPECT_TRUE(o->vistos.empty());
  g.motor.SeleccionarObjeto(o);
  g.motor.OnChar('a', 1, 0);
  g.motor.OnKeyUp('A', 1, 0);
  // A key the object takes (sets to 0) goes no further: Delete would have removed it.
  o->tomada = VK_DELETE;
  g.motor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), o);
  EXPECT_EQ(o->vistos, (std::vector<std::string>{"Char 97", "KeyUp 65", "KeyDown 46"}));
  // One it leaves to the chart does what the chart does with it.
  o->tomada = 0;
  g.motor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), nullptr);
}

TEST_F(EntradaObjetosTest, TheObjectUnderThePointerTakesDoubleClicksRightPressesAndMoves) {
  GraficoConFuentes g(3);
  CObjetoEntrada* o = Crear(g);
  CRect r;
  o->GetRect(&r);
  const CPoint dentro = r.CenterPoint();
  const CPoint fuera(r.left - 30, r.bottom + 30);
  // Over the price scale's strip, outside the drawing area: the object is still found there.
  const CPoint escala(r.right - 2, r.top + 2);
  ASSERT_FALSE(g.motor.GetVentana(0)->GetRectDibujo().PtInRect(escala));
  g.motor.OnRButtonDown(0, fuera);
  g.motor.OnRButtonDown(MK_RBUTTON, dentro);
  g.motor.OnRButtonUp(0, escala);
  // Moves reach it only while it is selected and under the pointer.
  g.motor.OnMouseMove(0, dentro);
  g.motor.SeleccionarObjeto(o);
  g.motor.OnMouseMove(0, fuera);
  g.motor.OnMouseMove(0, dentro);
  g.motor.OnLButtonDblClk(0, dentro);
  const auto p = [](const char* que, CPoint q) { return std::string(que) + " " + std::to_string(q.x) + "," + std::to_string(q.y); };
  EXPECT_EQ(o->vistos, (std::vector<std::string>{p("RDown", dentro), p("RUp", escala), p("Move", dentro),
                                                  p("DblClk", dentro)}));
  // A press on it over the scale's strip selects it.
  g.motor.SeleccionarObjeto(nullptr);
  g.motor.OnLButtonDown(MK_LBUTTON, escala);
  g.motor.OnLButtonUp(0, escala);
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), o);
}

}  // namespace
}  // namespace orv::test
