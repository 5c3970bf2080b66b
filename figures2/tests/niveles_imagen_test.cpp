// niveles.png, beside the test program: a retracement (Fibonacci, labels), a resistance fan and
// resistance arcs painted as the chart paints them, on a white 800 x 500 pane.
#include "chartbase/tests/dobles.h"
#include "figures2/ogangresistencia.h"
#include "figures2/ogarcosresistencia.h"
#include "figures2/ogretrocesos.h"
#include "ui/core/qtapp.h"
#include "ui/core/surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CVentanaFalsa;

// The tool is taken out of drawing mode and given both anchors as pane pixels, so it is finished
// without any mouse input. It receives the addresses of the caller's doubles, which the test
// declares before the tools so that they are destroyed after them.
template <class T>
std::unique_ptr<T> Colocado(CVentanaFalsa& v, CAdmGraficoFalso& a, CFuenteConSimbolo& f, CEscalaLineal& e, CPoint p1,
                            CPoint p2) {
  auto o = std::make_unique<T>(nullptr, &v, &a, &f, nullptr, &e, 0);
  o->SetDibujando(FALSE);
  CArray<CPoint> puntos;
  puntos.Add(p1);
  puntos.Add(p2);
  o->SetPuntosCart(puntos, 0);
  return o;
}

TEST(NivelesImagen, TheThreeLevelToolsOnAPane) {
  ASSERT_TRUE(orv::EnsureQtApp());
  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente("TEF", 2);
  CEscalaLineal escala;
  CVentanaFalsa ventana(&adm);
  ventana.pEscala = &escala;
  ventana.pFuente = &fuente;
  // The 80 matches the range 0 to 79 painted below. With bar n at x = 10 n + 5, bar 79 falls at
  // 795, just inside the 800 pixels.
  adm.Calendario(20240101, 80);
  auto retroceso = Colocado<COGRetrocesos>(ventana, adm, fuente, escala, CPoint(45, 420), CPoint(245, 120));
  retroceso->SetFibonacci();
  auto abanico = Colocado<COGAngResistencia>(ventana, adm, fuente, escala, CPoint(305, 400), CPoint(455, 280));
  auto arcos = Colocado<COGArcosResistencia>(ventana, adm, fuente, escala, CPoint(605, 300), CPoint(705, 200));
  CDCGrabado imagen(800, 500);
  retroceso->Pintar(imagen.get(), 0, 79);
  abanico->Pintar(imagen.get(), 0, 79);
  arcos->Pintar(imagen.get(), 0, 79);
  // Something of each colour reached the pane.
  int azul = 0, violeta = 0, verde = 0;
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 800; ++x) {
      const COLORREF c = imagen->GetPixel(x, y);
      // COLORREF keeps blue in the high byte and red in the low one: 0xFF0000 is pure blue,
      // 0xFF0080 full blue with half red. Each comparison adds 1 or 0.
      azul += c == 0xFF0000;
      violeta += c == 0xFF0080;
      verde += c == 0x00B700;
    }
  EXPECT_GT(azul, 500);
  EXPECT_GT(violeta, 500);
  EXPECT_GT(verde, 500);
  // The link resolves to the running binary, so the picture does not depend on the working
  // directory. It needs Linux's /proc; read_symlink throws if the link cannot be read.
  const std::filesystem::path ruta = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "niveles.png";
  ASSERT_TRUE(orv::SaveImagePng(*imagen.bitmap.GetSurface(), ruta.c_str()));
}

}  // namespace
