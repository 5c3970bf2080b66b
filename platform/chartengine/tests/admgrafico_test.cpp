// The engine without objects: pane layout, caption buttons, dividers, zoom and its history, the
// keys, the engine record, the crosshair over the picture.
#include "chartengine/admgrafico.h"

#include <gtest/gtest.h>

#include "grid/qvscrollbar.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "yrbcore/fuentememoria.h"

namespace {

class MotorTest : public ::testing::Test {
protected:
  void SetUp() override {
    orv::EnsureQtApp();
    long f = 20200102;
    for (int i = 0; i < 500; ++i) {
      motor.GetEspacioVirtual()->AnadirFechaHora(f, 0);
      f = CFuenteMemoria::SumarDias(f, 1);
    }
    motor.OnSize(0, 800, 600);
    motor.SincronizarEje();
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(800, 600, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  CDC dc;
  CBitmap bmp;
};

TEST_F(MotorTest, LasVentanasSeReparteLaAlturaYElEjeQuedaDebajo) {
  ASSERT_EQ(motor.GetNumeroVentanas(), 1);
  EXPECT_EQ(motor.CrearVentana(-1, 0.5), 1);
  const CRect a = motor.GetVentana(0)->GetArea(), b = motor.GetVentana(1)->GetArea();
  const CRect eje = motor.GetRectEje();
  EXPECT_EQ(a.top, 0);
  EXPECT_EQ(b.top, a.bottom + CAdministradorGrafico::kAltoDivisor);
  EXPECT_EQ(b.bottom, eje.top);
  EXPECT_EQ(eje.bottom, 600);
  EXPECT_NEAR(static_cast<double>(a.Height()) / b.Height(), 2.0, 0.02);
  // The drawing area leaves room for the caption and the scale strip.
  EXPECT_EQ(motor.GetVentana(0)->GetRectDibujo().top, CVentanaGrafico::kAltoCaption);
  EXPECT_EQ(motor.GetVentana(0)->GetRectEscala().right, 800);
  EXPECT_EQ(motor.GetEje().GetDerecha(), 800 - CVentanaGrafico::kAnchoEscala);
}

TEST_F(MotorTest, BotonesDeLaCaptionYDivisor) {
  motor.CrearVentana();
  CVentanaGrafico* abajo = motor.GetVentana(1);
  // Maximise the lower pane: the upper keeps its caption line only.
  motor.OnLButtonDown(0, abajo->GetRectBoton(BOTON_MAXIMIZAR).CenterPoint());
  EXPECT_EQ(abajo->GetEstado(), VENTANA_MAXIMIZADA);
  EXPECT_EQ(motor.GetVentana(0)->GetArea().Height(), CVentanaGrafico::kAltoCaption);
  motor.OnLButtonDown(0, abajo->GetRectBoton(BOTON_RESTAURAR).CenterPoint());
  EXPECT_EQ(abajo->GetEstado(), VENTANA_NORMAL);
  // Drag the divider 100 pixels up.
  const int y = abajo->GetArea().top - 1;
  const int altoAntes = abajo->GetArea().Height();
  motor.OnLButtonDown(0, CPoint(300, y));
  motor.OnMouseMove(MK_LBUTTON, CPoint(300, y - 100));
  motor.OnLButtonUp(0, CPoint(300, y - 100));
  EXPECT_NEAR(abajo->GetArea().Height(), altoAntes + 100, 2);
  // The page arrows scroll; close removes the pane.
  const long primera = motor.GetEje().GetPrimeraBarra();
  motor.OnLButtonDown(0, abajo->GetRectBoton(BOTON_PAGINA_ATRAS).CenterPoint());
  EXPECT_LT(motor.GetEje().GetPrimeraBarra(), primera);
  motor.OnLButtonDown(0, abajo->GetRectBoton(BOTON_CERRAR).CenterPoint());
  EXPECT_EQ(motor.GetNumeroVentanas(), 1);
  // The last pane never closes.
  motor.OnLButtonDown(0, motor.GetVentana(0)->GetRectBoton(BOTON_CERRAR).CenterPoint());
  EXPECT_EQ(motor.GetNumeroVentanas(), 1);
}

TEST_F(MotorTest, ZoomConSuHistorialYTeclas) {
  EXPECT_TRUE(motor.IsEmptyZoomRecover());
  const long primera = motor.GetEje().GetPrimeraBarra();
  const long visibles = motor.GetNumBarrasVisibles();
  ASSERT_TRUE(motor.ZoomBarras(nullptr, 100, 149));
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), 100);
  EXPECT_EQ(motor.GetNumBarrasVisibles(), 50);
  ASSERT_TRUE(motor.ZoomBarras(nullptr, 110, 119));
  EXPECT_EQ(motor.GetNumBarrasVisibles(), 10);
  EXPECT_TRUE(motor.OnZoomMenosEV());
  EXPECT_EQ(motor.GetNumBarrasVisibles(), 50);
  EXPECT_TRUE(motor.OnZoomMenosEV());
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), primera);
  EXPECT_EQ(motor.GetNumBarrasVisibles(), visibles);
  EXPECT_FALSE(motor.OnZoomMenosEV());
  // A rectangle drawn by the user gives the bars through its x.
  const CEjeTiempo& eje = motor.GetEje();
  CRect r(eje.XDeBarra(eje.GetPrimeraBarra() + 5), 50, eje.XDeBarra(eje.GetPrimeraBarra() + 24), 80);
  const long p0 = eje.GetPrimeraBarra() + 5;
  ASSERT_TRUE(motor.ZoomBarras(&r, 0, 0));
  EXPECT_EQ(eje.GetPrimeraBarra(), p0);
  EXPECT_EQ(motor.GetNumBarrasVisibles(), 20);
  // Keys: Home, End, arrows, pages; every bar to a few bars.
  motor.OnKeyDown(VK_HOME, 1, 0);
  EXPECT_EQ(eje.GetPrimeraBarra(), 0);
  motor.OnKeyDown(VK_RIGHT, 1, 0);
  EXPECT_EQ(eje.GetPrimeraBarra(), 1);
  motor.OnKeyDown(VK_NEXT, 1, 0);
  EXPECT_EQ(eje.GetPrimeraBarra(), 20);
  motor.OnKeyDown(VK_END, 1, 0);
  EXPECT_EQ(eje.GetUltimaBarra(), 500 + eje.GetBarrasExtras() - 1);
  motor.SetNumBarrasVisibles(100000);
  EXPECT_EQ(motor.GetNumBarrasVisibles(), 500 + eje.GetBarrasExtras());
  // Ctrl + wheel zooms at the pointer: the bar under it stays.
  motor.SetNumBarrasVisibles(100);
  const int x = 300;
  const long bajo = eje.BarraDeX(x);
  motor.OnMouseWheel(MK_CONTROL, 120, CPoint(x, 100));
  EXPECT_LT(motor.GetNumBarrasVisibles(), 100);
  EXPECT_NEAR(eje.BarraDeX(x), bajo, 1);
}

TEST_F(MotorTest, RegistroDelMotorIdaYVuelta) {
  motor.CrearVentana(-1, 0.4);
  motor.GetVentana(1)->SetEstado(VENTANA_MINIMIZADA);
  motor.ZoomBarras(nullptr, 40, 139);
  motor.SetMostrarCruz(TRUE);
  motor.GetEntorno().Fondo = RGB(10, 20, 30);
  const CString texto = motor.GetCommand();

  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  ASSERT_TRUE(otro.SetCommand(texto));
  *otro.GetEspacioVirtual() = *motor.GetEspacioVirtual();
  otro.SincronizarEje();
  EXPECT_EQ(otro.GetCommand(), texto);
  EXPECT_EQ(otro.GetNumeroVentanas(), 2);
  EXPECT_EQ(otro.GetVentana(1)->GetEstado(), VENTANA_MINIMIZADA);
  EXPECT_EQ(otro.GetEje().GetPrimeraBarra(), 40);
  EXPECT_TRUE(otro.GetMostrarCruz());
  EXPECT_EQ(otro.GetEntorno().Fondo, RGB(10, 20, 30));
}

TEST_F(MotorTest, UnRegistroMaloNoCambiaNada) {
  const CString bueno = motor.GetCommand();
  const char* malos[] = {
      "",                                          // no version, no panes
      "1=1;30=0;31=;32=;",                         // no panes
      "1=1;30=2;31=1.000000|;32=0|0|;",            // a weight missing
      "1=1;30=1;31=1.000000|;32=7|;",              // an unknown state
      "1=1;30=1;31=1.000000|;32=0|;20=16777216;",  // a colour out of range
      "1=1;30=1;31=1.000000|;32=0|;12=0;",         // a bar width of nothing
      "1=1;30=100000;31=1.000000|;32=0|;",         // a huge count
      "1=1;30=1;31=1.000000|;32=0|;13=abc;",       // not a number
  };
  for (const char* m : malos) {
    EXPECT_FALSE(motor.SetCommand(m)) << m;
    EXPECT_EQ(motor.GetCommand(), bueno) << m;
  }
  // Unknown fields of a later version are passed over.
  EXPECT_TRUE(motor.SetCommand(bueno + "9999=x;"));
}

TEST_F(MotorTest, LaCruzSeDibujaEncimaYSeBorraSinRepintar) {
  motor.RePintar(&dc);
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  const CPoint p(d.left + 200, d.top + 150);
  const COLORREF antes = dc.GetPixel(p.x, p.y - 40);
  orv::DrawRecorder registro;
  motor.SetRegistroDibujo(&registro);
  motor.SetMostrarCruz(TRUE);
  motor.SetPuntoCruz(p);
  motor.DibujarCruz(&dc);
  EXPECT_EQ(dc.GetPixel(p.x, p.y - 40), motor.GetEntorno().Cruz);
  motor.SetPuntoCruz(CPoint(p.x + 50, p.y));
  motor.DibujarCruz(&dc);
  // The old line is gone, the new one is there, and nothing was drawn into the images.
  EXPECT_EQ(dc.GetPixel(p.x, p.y - 40), antes);
  EXPECT_EQ(dc.GetPixel(p.x + 50, p.y - 40), motor.GetEntorno().Cruz);
  EXPECT_TRUE(registro.Ops().empty()) << registro.Names();
  motor.SetRegistroDibujo(nullptr);
}

}  // namespace

namespace {

TEST_F(MotorTest, LaBarraDeDesplazamientoSigueLaVistaYLaMueve) {
  CWnd marco;
  ASSERT_TRUE(marco.CreateEx(0, nullptr, "Marco", WS_OVERLAPPEDWINDOW, 0, 0, 800, 640, nullptr, 0));
  CQV_ScrollBar barra(FALSE);
  ASSERT_TRUE(barra.Create(WS_CHILD | WS_VISIBLE, CRect(0, 620, 800, 636), &marco, 1));
  motor.SetBarrasScroll(nullptr, &barra);
  int minimo = -1, maximo = -1;
  barra.GetScrollRange(&minimo, &maximo);
  EXPECT_EQ(minimo, 0);
  EXPECT_EQ(maximo, 500 + motor.GetEje().GetBarrasExtras() - 1);
  EXPECT_EQ(barra.GetMaxPos(), motor.GetEje().GetPrimeraMaxima());
  EXPECT_EQ(barra.GetScrollPos(), motor.GetEje().GetPrimeraBarra());
  motor.Desplazar(-40);
  EXPECT_EQ(barra.GetScrollPos(), motor.GetEje().GetPrimeraBarra());
  // The thumb moved by the user moves the view.
  motor.OnHScroll(SB_THUMBPOSITION, 100, nullptr);
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), 100);
  EXPECT_EQ(barra.GetScrollPos(), 100);
  motor.SetBarrasScroll(nullptr, nullptr);
  marco.DestroyWindow();
}

}  // namespace
