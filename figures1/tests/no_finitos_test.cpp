// Values that are no numbers (a ratio over a zero count: infinite, or 0/0) in an indicator's line,
// drawn by the real engine: the line breaks at them as at a bar without value, the pane's scale
// comes from the finite values alone, and neither the caption nor the inspector shows them.
#include "fixture_oscilador.h"

#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/controlescala.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "figures1/registrofigures1.h"
#include "ui/core/qtapp.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <limits>
#include <memory>

namespace orv::test {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class NoFinitosTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures1();
    precios.Anadir(BarrasSemilla(kBarras));
    motor.OnSize(0, 800, 600);
    motor.InsertarSerie(&precios);
    motor.SetNumBarrasVisibles(kVista);
    motor.MostrarUltimas();
  }
  void TearDown() override { motor.ExitInstance(); }

  // An indicator in a pane of its own with one line of these values, in blue: a calculation of
  // the market-breadth kind 67 that holds its line as the closes of the chart's days.
  CObjetoGrafico* Indicador(CFuenteMemoria& f, const std::vector<double>& valores, int representacion = 0) {
    f.SetTipoFuente(67);
    f.SetTotalLineas(1);
    f.GetParametros()->Add(Descripcion("ARM", kAzul, representacion));
    for (int b = 0; b < kBarras; ++b) {
      tagBARRA barra = precios.GetBarra(b);
      barra.Apertura = barra.Maximo = barra.Minimo = barra.Cierre = valores[static_cast<std::size_t>(b)];
      f.Anadir(barra);
    }
    CObjetoGrafico* o = motor.InsertarIndicador(&f);
    motor.ActualizarGrafico();
    return o;
  }
  // The pixels of the line's colour in the columns strictly between two bars' middles.
  int PixelesEntre(const QImage& img, const CRect& d, long b0, long b1) {
    int n = 0;
    for (int x = motor.GetEje().XCentro(b0) + 1; x < motor.GetEje().XCentro(b1); ++x)
      for (int y = d.top; y < d.bottom; ++y) n += img.pixel(x, y) == qRgb(0, 0, 255);
    return n;
  }

  static constexpr int kBarras = 2400;
  static constexpr int kVista = 40;  // the last bars, in view
  static constexpr int b0 = kBarras - kVista;
  static constexpr COLORREF kAzul = RGB(0, 0, 255);
  CRegistroObjetos::Temporal registroTemporal;
  CFuenteMemoria precios;
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
};

TEST_F(NoFinitosTest, TheLineBreaksAtValuesThatAreNoNumbersAndTheScaleIgnoresThem) {
  // In view, 10 + k at the k-th bar but four: infinite at 10 and 20, minus infinite at 25, 0/0
  // at 30.
  std::vector<double> v(kBarras, 10.0);
  for (int k = 0; k < kVista; ++k) v[b0 + k] = 10.0 + k;
  v[b0 + 10] = kInf;
  v[b0 + 20] = kInf;
  v[b0 + 25] = -kInf;
  v[b0 + 30] = kNaN;
  CFuenteMemoria f(FALSE, "ARM");
  CObjetoGrafico* o = Indicador(f, v);
  ASSERT_NE(o, nullptr);
  CVentanaGrafico* panel = motor.GetVentana(1);
  ASSERT_NE(panel, nullptr);
  const QImage img = motor.Imagen(FALSE);
  // The scale spans the finite values in view (up to 49), with its margin: nothing infinite.
  const CRangoValores& rango = panel->GetEscala()->GetRango();
  EXPECT_LT(rango.GetMinimo(), 13.0);
  EXPECT_GT(rango.GetMinimo(), 5.0);
  EXPECT_GT(rango.GetMaximo(), 49.0);
  EXPECT_LT(rango.GetMaximo(), 55.0);
  const CRect d = panel->GetRectDibujo();
  // Joined where both neighbours have values, broken on both sides of each value that is none.
  EXPECT_GT(PixelesEntre(img, d, b0 + 5, b0 + 6), 0);
  EXPECT_GT(PixelesEntre(img, d, b0 + 35, b0 + 36), 0);
  for (long b : {b0 + 10L, b0 + 20L, b0 + 25L, b0 + 30L}) {
    SCOPED_TRACE(b);
    EXPECT_EQ(PixelesEntre(img, d, b - 1, b), 0);
    EXPECT_EQ(PixelesEntre(img, d, b, b + 1), 0);
  }
  // Neither the caption nor the inspector writes a value that is no number.
  CArrayCotzItem filas;
  EXPECT_EQ(o->GetInfoCaption(CPoint(motor.GetEje().XCentro(b0 + 20), d.top + 5), &filas, 0, 0), 0);
  for (INT_PTR i = 0; i < filas.GetSize(); ++i) EXPECT_NE(filas[i].strEtiqueta, CString("ARM"));
  CArrayCotzItem inspector;
  UINT contador = 0;
  EXPECT_EQ(o->GetInfoInspector(CPoint(motor.GetEje().XCentro(b0 + 30), d.top + 5), &inspector, contador, 0), 0);
  filas.RemoveAll();
  EXPECT_EQ(o->GetInfoCaption(CPoint(motor.GetEje().XCentro(b0 + 21), d.top + 5), &filas, 0, 0), 1);
}

TEST_F(NoFinitosTest, ALineWithNoFiniteValueDrawsNothingAndKeepsTheScaleFinite) {
  // Every bar a ratio over zero: infinite or 0/0.
  std::vector<double> v;
  for (int b = 0; b < kBarras; ++b) v.push_back(b % 2 == 0 ? kInf : kNaN);
  CFuenteMemoria f(FALSE, "ARM");
  ASSERT_NE(Indicador(f, v), nullptr);
  CVentanaGrafico* panel = motor.GetVentana(1);
  ASSERT_NE(panel, nullptr);
  const QImage img = motor.Imagen(FALSE);
  const CRangoValores& rango = panel->GetEscala()->GetRango();
  EXPECT_TRUE(std::isfinite(rango.GetMinimo()));
  EXPECT_TRUE(std::isfinite(rango.GetMaximo()));
  EXPECT_EQ(PixelesEntre(img, panel->GetRectDibujo(), b0, kBarras - 1), 0);
}

// Bars narrower than a pixel: the columns are built from the stored values, and a column that
// holds a value that is no number is no stroke to the edge of the pane, drawn as a line or as bars.
TEST_F(NoFinitosTest, InAZoomOutAColumnWithAValueThatIsNoNumberDrawsNoStrokeAcrossThePane) {
  for (int representacion : {0, 1}) {
    SCOPED_TRACE(representacion);
    // A slow rise from 20 to 26, with values that are no numbers here and there.
    std::vector<double> v;
    for (int b = 0; b < kBarras; ++b) v.push_back(b % 97 == 3 ? kInf : b % 89 == 5 ? -kInf : b % 83 == 7 ? kNaN : 20.0 + 6.0 * b / kBarras);
    CFuenteMemoria f(FALSE, "ARM");
    CObjetoGrafico* o = Indicador(f, v, representacion);
    ASSERT_NE(o, nullptr);
    motor.SetNumBarrasVisibles(kBarras);  // three bars to a pixel column
    motor.MostrarUltimas();
    motor.ActualizarGrafico();
    CVentanaGrafico* panel = motor.GetVentana(1);
    ASSERT_NE(panel, nullptr);
    const QImage img = motor.Imagen(FALSE);
    const CRect d = panel->GetRectDibujo();
    int alto = 0;  // the tallest stroke of the line's colour in one column
    for (int x = d.left; x < d.right; ++x) {
      int n = 0;
      for (int y = d.top; y < d.bottom; ++y) n += img.pixel(x, y) == qRgb(0, 0, 255);
      alto = std::max(alto, n);
    }
    EXPECT_GT(alto, 0) << "the line is drawn";
    EXPECT_LT(alto, d.Height() / 4) << "no stroke runs to the edge";
    motor.BorrarObjeto(o, 1);
    motor.CerrarVentana(1);
  }
}

}  // namespace
}  // namespace orv::test
