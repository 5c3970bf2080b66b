// Time cycles on a recording device context with a linear scale: a chart manager over a calendar
// of week days, a pane, the tool's press, drag and release fed as the chart engine feeds them,
// and a tracker whose stretch state a test sets by hand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "chartbase/tests/dobles.h"
#include "figures1/ogciclos.h"
#include "fixture_pintar.h"
#include "ui/gdi/dc.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"

namespace orv::test {

// The tracker of the cycles with its stretch state set directly: the grabbed, first and last line
// and the pointer's last position (relative to the first visible one), then a pointer step.
class CTrackerCiclosPrueba : public CTrackerCiclos {
public:
  CTrackerCiclosPrueba() : CTrackerCiclos(nullptr, 1, 1) {}
  void Asir(int nLinea, int nPrimera, int nUltima, int nBarraRaton) {
    m_bCambiandoTamano = TRUE;
    m_bMoviendo = FALSE;
    m_nLineaAsida = nLinea;
    m_nPrimeraAsida = nPrimera;
    m_nUltimaAsida = nUltima;
    m_nBarraRaton = nBarraRaton;
  }
  void Paso(CPoint pt) {
    CRect r;
    NormalizarRectNoMinMax(&r, pt);
  }
  int LineaAsida() const { return m_nLineaAsida; }
  int PrimeraAsida() const { return m_nPrimeraAsida; }
  int UltimaAsida() const { return m_nUltimaAsida; }
  using CTrackerCiclos::BuscaBarraIzq;
};

// A chart of `posiciones` week days from 2024-01-01, the first visible position `primera`, bars
// 10 pixels wide from x = 0 (position p at x = 10 (p - primera) + 5) in a pane of 800 x 500.
class CiclosTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    Grafico(151, 75);
    ventana.pEscala = &escala;
  }

  void Grafico(int posiciones, int primera) {
    adm.Calendario(20240101, posiciones);
    adm.primera = primera;
  }

  int X(int posicion) const {
    return static_cast<int>(escala.x0 + (posicion - adm.primera) * escala.ancho + escala.ancho / 2.0);
  }

  template <class T>
  std::unique_ptr<T> Nuevo() {
    auto o = std::make_unique<T>(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
    o->SetDibujando(TRUE);
    return o;
  }

  // The tool's press at xPulsar, a drag to xSoltar and the release there, at mid-height.
  template <class T>
  std::unique_ptr<T> Crear(int xPulsar, int xSoltar) {
    auto o = Nuevo<T>();
    o->OnLButtonDown(MK_LBUTTON, CPoint(xPulsar, 250), dc.get(), 0);
    o->OnMouseMove(MK_LBUTTON, CPoint(xSoltar, 250), dc.get(), 0);
    o->OnLButtonUp(0, CPoint(xSoltar, 250), dc.get(), 0);
    return o;
  }

  // What a call records.
  template <class F>
  std::vector<DrawOp> Grabar(F&& llamada) {
    dc.grabador.Clear();
    llamada();
    return dc.grabador.Ops();
  }

  // The x of the vertical lines drawn, each checked to span the pane's height: the lines (MoveTo,
  // LineTo) in order, then the filled columns (a fill one or more pixels wide, a line per column).
  std::vector<int> XLineas(const std::vector<DrawOp>& ops) {
    std::vector<int> xs;
    for (const Segmento& s : Segmentos(ops)) {
      EXPECT_EQ(s.x1, s.x2);
      EXPECT_EQ(s.y1, ventana.rect.top);
      EXPECT_EQ(s.y2, ventana.rect.bottom);
      xs.push_back(s.x1);
    }
    for (const DrawOp& op : Llamadas(ops, "FillSolidRect")) {
      EXPECT_EQ(op.args[1], ventana.rect.top);
      EXPECT_EQ(op.args[3], ventana.rect.bottom);
      for (int c = op.args[0]; c < op.args[2]; ++c) xs.push_back(c);
    }
    return xs;
  }

  std::vector<int> Pintar(CObjetoGrafico& o) {
    return XLineas(Grabar([&] { o.Pintar(dc.get(), static_cast<int>(adm.primera), 150); }));
  }

  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  CVentanaFalsa ventana{&adm};
  CDCGrabado dc{800, 500};
};

}  // namespace orv::test
