// The caption line of each pane: what the engine asks its objects for (the point under the pointer
// and the bar under it, or the last bar), its drawing again as the pointer moves, and the live
// ticks it takes whether the last bar is in view or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/tests/fixture_grafico.h"
#include "ui/gdi/dc.h"
#include "utilkit/timetext.h"

namespace orv::test {
namespace {

// An object that keeps what the engine asked its caption for, and gives nothing.
class CTestigoCaption : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  int GetInfoCaption(CPoint point, CArrayCotzItem*, int nUltimaBarra, int) override {
    punto = point;
    ultimaBarra = nUltimaBarra;
    ++llamadas;
    return 0;
  }
  CPoint punto{-100, -100};
  int ultimaBarra = -1;
  int llamadas = 0;
};

// The stand-ins' chart (a series, and a line over its closes in a second pane), with a witness in
// each pane.
class CaptionTest : public GraficoTest {
protected:
  void SetUp() override {
    GraficoTest::SetUp();
    ASSERT_EQ(motor.GetNumeroVentanas(), 2);
    for (int i = 0; i < 2; ++i) {
      testigos[i] = new CTestigoCaption(motor.GetVentana(i), &motor, nullptr, nullptr, motor.GetVentana(i)->GetEscala(), 0);
      motor.InsertarObjeto(testigos[i], i);
    }
    motor.RePintar(&dc);
  }
  void TearDown() override {
    motor.SetRegistroDibujo(nullptr);
    GraficoTest::TearDown();
  }
  // The texts drawn since the recorder was last cleared.
  std::vector<CString> Textos() const {
    std::vector<CString> textos;
    for (const orv::DrawOp& op : registro.Ops())
      if (op.name == "DrawText") textos.push_back(op.text);
    return textos;
  }
  // A value at the pointer ("P") among the texts drawn.
  bool HayValorPuntero() const {
    const std::vector<CString> t = Textos();
    return std::any_of(t.begin(), t.end(), [](const CString& s) {
      return s.GetLength() > 1 && s[0] == 'P' && (s[1] == ' ' || s[1] == ':');
    });
  }
  bool Dibujado(const CString& texto) const {
    const std::vector<CString> t = Textos();
    return std::any_of(t.begin(), t.end(), [&](const CString& s) { return s.Find(texto) >= 0; });
  }

  // What the test registers goes with it: the next test finds the registry of classes as it was.
  CRegistroObjetos::Temporal registroTemporal;
  CTestigoCaption* testigos[2] = {};
  orv::DrawRecorder registro;
};

TEST_F(CaptionTest, ElPanelBajoElPunteroPideSuPuntoYLosDemasLaUltimaBarra) {
  const CRect d0 = motor.GetVentana(0)->GetRectDibujo(), d1 = motor.GetVentana(1)->GetRectDibujo();
  const struct {
    const char* caso;
    CPoint puntero;
    int panel;  // the pane whose drawing area is under the pointer, -1 none
  } casos[] = {
      {"over the first pane", CPoint(d0.left + 300, d0.top + 40), 0},
      {"elsewhere in the first pane", CPoint(d0.left + 20, d0.bottom - 10), 0},
      {"over the second pane", CPoint(d1.left + 200, d1.top + 30), 1},
      {"over a caption line", motor.GetVentana(1)->GetRectCaption().CenterPoint(), -1},
      {"over the axis", motor.GetRectEje().CenterPoint(), -1},
      {"over the scale strip", motor.GetVentana(0)->GetRectEscala().CenterPoint(), -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    motor.OnMouseMove(0, c.puntero);
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      motor.CaptionVentana(motor.GetVentana(i));
      if (i == c.panel) {
        EXPECT_EQ(testigos[i]->punto, c.puntero);
        EXPECT_EQ(testigos[i]->ultimaBarra, 0) << "the bar under the pointer";
      } else {
        EXPECT_EQ(testigos[i]->ultimaBarra, 1) << "the last bar";
        EXPECT_TRUE(motor.GetVentana(i)->GetRectDibujo().PtInRect(testigos[i]->punto)) << "a point of its own pane";
      }
    }
  }
  // A chart left: the captions go back to the last bars.
  motor.OnMouseMove(0, casos[0].puntero);
  motor.OnMDIActivate(FALSE, nullptr, nullptr);
  motor.CaptionVentana(motor.GetVentana(0));
  EXPECT_EQ(testigos[0]->ultimaBarra, 1);
}

TEST_F(CaptionTest, LaCaptionSeDibujaDeNuevoAlMoverElPuntero) {
  CVentanaGrafico* v = motor.GetVentana(0);
  CControlEscala* escala = v->GetEscala();
  const CRect d = v->GetRectDibujo();
  const int decimales = motor.GetVentana(0)->GetObjetos().front()->GetDecimales();
  motor.SetRegistroDibujo(&registro);
  for (const CPoint p : {CPoint(d.left + 100, d.top + 30), CPoint(d.left + 100, d.bottom - 30),
                         CPoint(d.left + 400, d.top + d.Height() / 2)}) {
    SCOPED_TRACE(p.y);
    registro.Clear();
    const int llamadas = testigos[0]->llamadas;
    motor.OnMouseMove(0, p);
    EXPECT_GT(testigos[0]->llamadas, llamadas) << "drawn again at the move";
    EXPECT_EQ(testigos[0]->punto, p);
    // The series' "P" is the value of the scale at the pointer, and the view is told to show it.
    EXPECT_TRUE(Dibujado("P " + PonPuntos(escala->GetPrecioDeY(p.y), decimales)))
        << PonPuntos(escala->GetPrecioDeY(p.y), decimales).GetString();
    const CRect caption = v->GetRectCaption(), invalido = motor.GetRectInvalido();
    CRect comun;
    EXPECT_TRUE(comun.IntersectRect(&caption, &invalido));
    motor.RePintar(&dc);
  }
  // Over the same point nothing is drawn again.
  const int llamadas = testigos[0]->llamadas;
  motor.OnMouseMove(0, testigos[0]->punto);
  EXPECT_EQ(testigos[0]->llamadas, llamadas);
}

// Before the pointer has been over a chart, and again once it has left it, the captions follow the
// last bars and show no value at the pointer (there is none to read); over the empty bars after the
// data the pointer's value shows beside the last bar, not a row of zeros.
TEST_F(CaptionTest, SinPunteroLaCaptionSigueLaUltimaBarraSinValorDelPuntero) {
  motor.SetRegistroDibujo(&registro);
  registro.Clear();
  motor.ActualizarGrafico();
  motor.RePintar(&dc);
  EXPECT_FALSE(HayValorPuntero()) << "a new chart, the pointer never over it";
  EXPECT_EQ(testigos[0]->ultimaBarra, 1);
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  const CPoint dentro(d.left + 200, d.top + 40);
  registro.Clear();
  motor.OnMouseMove(0, dentro);
  motor.RePintar(&dc);
  EXPECT_TRUE(HayValorPuntero());
  EXPECT_EQ(testigos[0]->ultimaBarra, 0);
  // The pointer leaves the view.
  registro.Clear();
  motor.OnMouseLeave();
  motor.RePintar(&dc);
  EXPECT_FALSE(HayValorPuntero());
  EXPECT_EQ(testigos[0]->ultimaBarra, 1);
  EXPECT_EQ(testigos[1]->ultimaBarra, 1);
  // A tick then shows: the caption follows it.
  const long ultima = serie.GetNumBarras() - 1;
  tagBARRA barra = serie.GetBarra(ultima);
  barra.Cierre = barra.Maximo = 131.75;
  ASSERT_TRUE(serie.SetBarra(ultima, barra));
  registro.Clear();
  tagFECHA_HORA fecha;
  motor.OnNeedCalculate(&serie, fecha, YRB_MODO_TIEMPOREAL);
  motor.RePintar(&dc);
  EXPECT_TRUE(Dibujado(PonPuntos(131.75, 2)));
  EXPECT_FALSE(HayValorPuntero());
  // Over the empty bars after the last one: the last bar, and the value at the pointer.
  ASSERT_GT(motor.GetEje().GetUltimaBarra(), motor.GetEje().GetUltimaBarraDatos());
  const CPoint vacio(motor.GetEje().XCentro(motor.GetEje().GetUltimaBarraDatos() + 1), d.top + 60);
  ASSERT_TRUE(d.PtInRect(vacio));
  registro.Clear();
  motor.OnMouseMove(0, vacio);
  motor.RePintar(&dc);
  EXPECT_EQ(testigos[0]->ultimaBarra, 1);
  EXPECT_EQ(testigos[0]->punto, vacio);
  EXPECT_TRUE(Dibujado(PonPuntos(131.75, 2)));
  EXPECT_TRUE(HayValorPuntero());
}

// A tick on the last bar shows in the captions, the last bar in view or scrolled out of it.
TEST_F(CaptionTest, LaCaptionSigueLosTicksConLaUltimaBarraFueraDeLaVista) {
  const struct {
    const char* caso;
    long desplazamiento;
    double cierre;
  } casos[] = {
      {"the last bar in view", 0, 123.25},
      {"the last bar scrolled out of view", -150, 124.5},
  };
  motor.SetRegistroDibujo(&registro);
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    motor.Desplazar(c.desplazamiento);
    motor.RePintar(&dc);
    const long ultima = serie.GetNumBarras() - 1;
    EXPECT_EQ(motor.GetEje().GetUltimaBarra() >= ultima, c.desplazamiento == 0);
    registro.Clear();
    tagBARRA barra = serie.GetBarra(ultima);
    barra.Cierre = c.cierre;
    barra.Maximo = std::max(barra.Maximo, c.cierre);
    barra.Minimo = std::min(barra.Minimo, c.cierre);
    ASSERT_TRUE(serie.SetBarra(ultima, barra));
    tagFECHA_HORA fecha;
    motor.OnNeedCalculate(&serie, fecha, YRB_MODO_TIEMPOREAL);
    motor.RePintar(&dc);
    EXPECT_TRUE(Dibujado("C " + PonPuntos(c.cierre, 2))) << "the new close in the caption";
    EXPECT_EQ(testigos[0]->ultimaBarra, 1);
  }
}

}  // namespace
}  // namespace orv::test
