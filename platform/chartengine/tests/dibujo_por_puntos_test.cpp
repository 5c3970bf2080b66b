// Drawing tools placed point by point: the chart keeps handing the object being placed every press,
// move and release until its last point is in, each click placing one point and the moves between
// the clicks drawing its rubber band; an object that removes itself from its own handler leaves
// the chart safely, and the chart goes back to the pointer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chartbase/ogbasico.h"
#include "motor_con_fuentes.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

std::vector<std::string>& Diario() {
  static std::vector<std::string> diario;
  return diario;
}

std::string Texto(const char* que, CPoint p) {
  return std::string(que) + " " + std::to_string(p.x) + "," + std::to_string(p.y);
}

// A shape of n points on the base's point-by-point placing; it records the events it is handed.
class CFiguraPuntos : public COGBasicoNpt {
public:
  CFiguraPuntos(int nPuntos, CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f,
                CObjetoGrafico* p, CControlEscalaAbstract* e, int n)
      : COGBasicoNpt(nPuntos, r, v, a, f, p, e, n) {}
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM l) override {
    vistos.push_back(Texto("Down", point));
    return COGBasicoNpt::OnLButtonDown(nFlags, point, pDC, l);
  }
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM l) override {
    vistos.push_back(Texto("Move", point));
    return COGBasicoNpt::OnMouseMove(nFlags, point, pDC, l);
  }
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM l) override {
    vistos.push_back(Texto("Up", point));
    return COGBasicoNpt::OnLButtonUp(nFlags, point, pDC, l);
  }
  void DibujarXOR(CDC* pDC, CPoint* pPuntos) override {
    ++bandas;
    COGBasicoNpt::DibujarXOR(pDC, pPuntos);
  }
  CPoint Punto(int n) {
    CArray<CPoint> puntos;
    GetPuntosCart(puntos, 0);
    return n < puntos.GetSize() ? puntos[n] : CPoint(-1, -1);
  }
  std::vector<std::string> vistos;
  int bandas = 0;
};

// A box dragged out that, on its release, does its work and removes itself from its own handler,
// then still writes to itself before it returns.
class CCajaEfimera : public CObjetoGrafico {
public:
  CCajaEfimera(CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
               CControlEscalaAbstract* e, int n)
      : CObjetoGrafico(v, a, f, p, e, n) {
    if (r != nullptr) SetRect(*r);
  }
  ~CCajaEfimera() override { Diario().push_back("destruida " + std::to_string(m_nSoltadas)); }
  int ExitInstance() override {
    Diario().push_back("ExitInstance");
    return CObjetoGrafico::ExitInstance();
  }
  int PtInObject(CPoint point) override { return m_rect.PtInRect(point) ? 1 : 0; }
  int OnLButtonDown(UINT, CPoint point, CDC*, LPARAM) override {
    m_rect = CRect(point, point);
    return 1;
  }
  int OnMouseMove(UINT, CPoint point, CDC*, LPARAM) override {
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    return 1;
  }
  int OnLButtonUp(UINT, CPoint point, CDC*, LPARAM) override {
    m_rect.right = point.x;
    m_rect.bottom = point.y;
    Diario().push_back("trabajo " + std::to_string(m_rect.Width()));
    GetVentanaPadre()->BorrarObjeto(this, 1);
    // Still inside its own handler: the object must be alive here.
    ++m_nSoltadas;
    Diario().push_back("vuelve " + std::to_string(m_nSoltadas));
    return 1;
  }

private:
  int m_nSoltadas = 0;
};

class DibujoPorPuntosTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    auto& r = CRegistroObjetos::Instancia();
    ASSERT_TRUE(r.RegistrarClase(
        OG_TRIANGULO,
        [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
           CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CFiguraPuntos(3, rc, v, a, f, p, e, n); },
        TRUE));
    ASSERT_TRUE(r.RegistrarClase(
        OG_CRUZ,
        [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
           CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CFiguraPuntos(1, rc, v, a, f, p, e, n); },
        TRUE));
    ASSERT_TRUE(r.RegistrarClase(
        OG_ZOOM,
        [](CRect* rc, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
           CControlEscalaAbstract* e, int n) -> CObjetoGrafico* { return new CCajaEfimera(rc, v, a, f, p, e, n); },
        TRUE));
    ASSERT_TRUE(r.RegistrarHerramienta(22, OG_TRIANGULO, TRUE));
    ASSERT_TRUE(r.RegistrarHerramienta(25, OG_CRUZ, TRUE));
    ASSERT_TRUE(r.RegistrarHerramienta(1, OG_ZOOM, TRUE));
    Diario().clear();
  }
  static void Clic(CAdministradorGrafico& m, CPoint p) {
    m.OnLButtonDown(MK_LBUTTON, p);
    m.OnLButtonUp(0, p);
  }
};

TEST_F(DibujoPorPuntosTest, EachClickPlacesAPointAndTheMovesBetweenDrawTheBand) {
  GraficoConFuentes g(5);
  const CRect d = g.motor.GetVentana(0)->GetRectDibujo();
  const CPoint p0(d.left + 100, d.top + 200), p1(d.left + 250, d.top + 60), p2(d.left + 400, d.top + 180);
  const std::size_t antes = g.motor.GetVentana(0)->GetObjetos().size();
  g.motor.SetHerrDibActiva(22, 0);
  Clic(g.motor, p0);
  auto* t = dynamic_cast<CFiguraPuntos*>(g.motor.GetVentana(0)->GetObjetos().back());
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->GetDibujando());
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 22);
  EXPECT_EQ(t->GetNumPuntosColocados(), 1);
  // The moves with no button down reach the object and draw its rubber band.
  const int bandas = t->bandas;
  g.motor.OnMouseMove(0, CPoint(d.left + 200, d.top + 100));
  g.motor.OnMouseMove(0, p1);
  EXPECT_GT(t->bandas, bandas);
  Clic(g.motor, p1);
  EXPECT_EQ(t->GetNumPuntosColocados(), 2);
  EXPECT_TRUE(t->GetDibujando());
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), nullptr);
  g.motor.OnMouseMove(0, p2);
  Clic(g.motor, p2);
  // The last point is in: placed, selected, and the chart is back at the pointer.
  EXPECT_FALSE(t->GetDibujando());
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 0);
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), t);
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes + 1);
  EXPECT_EQ(t->Punto(0), p0);
  EXPECT_EQ(t->Punto(1), p1);
  EXPECT_EQ(t->Punto(2), p2);
  EXPECT_EQ(t->vistos, (std::vector<std::string>{Texto("Down", p0), Texto("Up", p0),
                                                 Texto("Move", CPoint(d.left + 200, d.top + 100)), Texto("Move", p1),
                                                 Texto("Down", p1), Texto("Up", p1), Texto("Move", p2),
                                                 Texto("Down", p2), Texto("Up", p2)}));
  // A click after that is the pointer's: it selects, it makes nothing.
  t->vistos.clear();
  g.motor.OnMouseMove(0, CPoint(d.left + 30, d.bottom - 5));
  EXPECT_TRUE(t->vistos.empty());
  Clic(g.motor, CPoint(d.left + 30, d.bottom - 5));
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes + 1);
}

TEST_F(DibujoPorPuntosTest, AQuickSecondClickArrivingAsADoubleClickStillPlacesItsPoint) {
  GraficoConFuentes g(5);
  const CRect d = g.motor.GetVentana(0)->GetRectDibujo();
  const CPoint p0(d.left + 100, d.top + 100), p1(d.left + 160, d.top + 140), p2(d.left + 90, d.top + 220);
  g.motor.SetHerrDibActiva(22, 0);
  Clic(g.motor, p0);
  auto* t = dynamic_cast<CFiguraPuntos*>(g.motor.GetVentana(0)->GetObjetos().back());
  ASSERT_NE(t, nullptr);
  g.motor.OnMouseMove(0, p1);
  Clic(g.motor, p1);
  // The system turns the next quick press into a double click.
  g.motor.OnMouseMove(0, p2);
  g.motor.OnLButtonDblClk(MK_LBUTTON, p2);
  g.motor.OnLButtonUp(0, p2);
  EXPECT_FALSE(t->GetDibujando());
  EXPECT_EQ(t->Punto(2), p2);
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 0);
}

TEST_F(DibujoPorPuntosTest, AOnePointMarkerIsPlacedByOneClick) {
  GraficoConFuentes g(5);
  const CRect d = g.motor.GetVentana(0)->GetRectDibujo();
  const CPoint p(d.left + 300, d.top + 150);
  g.motor.SetHerrDibActiva(25, 0);
  g.motor.OnLButtonDown(MK_LBUTTON, p);
  auto* c = dynamic_cast<CFiguraPuntos*>(g.motor.GetObjetoSeleccionado());
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->GetDibujando());
  EXPECT_EQ(c->Punto(0), p);
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 0);
  // Its release is an ordinary one (nothing is being placed any more).
  g.motor.OnLButtonUp(0, p);
  EXPECT_EQ(c->vistos, (std::vector<std::string>{Texto("Down", p)}));
}

TEST_F(DibujoPorPuntosTest, AnObjectThatRemovesItselfFromItsHandlerLeavesSafelyAndThePointerReturns) {
  GraficoConFuentes g(5);
  const CRect d = g.motor.GetVentana(0)->GetRectDibujo();
  const std::size_t antes = g.motor.GetVentana(0)->GetObjetos().size();
  g.motor.SetHerrDibActiva(1, 0);
  g.motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 100, d.top + 50));
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes + 1);
  g.motor.OnMouseMove(MK_LBUTTON, CPoint(d.left + 200, d.top + 150));
  g.motor.OnLButtonUp(0, CPoint(d.left + 240, d.top + 150));
  // Out of the chart at once, deleted only once its handler had returned.
  EXPECT_EQ(Diario(), (std::vector<std::string>{"trabajo 140", "ExitInstance", "vuelve 1", "destruida 1"}));
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes);
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 0);
  EXPECT_EQ(g.motor.GetObjetoSeleccionado(), nullptr);
  // The next press is the pointer's again.
  g.motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 120, d.top + 60));
  g.motor.OnLButtonUp(0, CPoint(d.left + 120, d.top + 60));
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes);
  EXPECT_EQ(Diario().size(), 4u);
}

TEST_F(DibujoPorPuntosTest, EscapeWhilePlacingLeavesNothing) {
  GraficoConFuentes g(5);
  const CRect d = g.motor.GetVentana(0)->GetRectDibujo();
  const std::size_t antes = g.motor.GetVentana(0)->GetObjetos().size();
  g.motor.SetHerrDibActiva(22, 0);
  Clic(g.motor, CPoint(d.left + 100, d.top + 100));
  g.motor.OnMouseMove(0, CPoint(d.left + 150, d.top + 150));
  Clic(g.motor, CPoint(d.left + 150, d.top + 150));
  g.motor.OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes);
  EXPECT_EQ(g.motor.GetHerrDibActiva(), 0);
  g.motor.OnMouseMove(0, CPoint(d.left + 200, d.top + 150));
  Clic(g.motor, CPoint(d.left + 200, d.top + 150));
  EXPECT_EQ(g.motor.GetVentana(0)->GetObjetos().size(), antes);
}

}  // namespace
}  // namespace orv::test
