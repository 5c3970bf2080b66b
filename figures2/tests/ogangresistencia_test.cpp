// The resistance fan on a linear scale (bar n at x = 10 n + 5, a price v at y = 500 - 10 v) and an
// 800 x 500 pane: its rays, the XOR picture, the alert rows numbered from the last line, the mask,
// the selectable rectangle and the command string.
#include "figures2/ogangresistencia.h"

#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CServicioAlertasFalso;
using orv::test::CVentanaFalsa;

// Turns the recorded pen moves into text such as "LineTo 800 -47", in call order. Other operations
// are dropped, so the expectations depend on geometry and sequence alone.
std::vector<std::string> Trazos(const orv::DrawRecorder& grabador) {
  std::vector<std::string> trazos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "MoveTo" && op.name != "LineTo") continue;
    std::string t = op.name;
    for (int v : op.args) t += " " + std::to_string(v);
    trazos.push_back(t);
  }
  return trazos;
}

// Index of the first row with exactly this label, or -1. Several tests index the rows with the
// result directly, which is valid only while the label exists.
int Fila(CObjetoGrafico& o, const char* etiqueta) {
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i)
    if ((*filas)[i].strEtiqueta == etiqueta) return i;
  return -1;
}

// The row label spells "Línea" with an accent, while the text of the registered alerts has "Linea"
// without one; the two are compared separately.
std::string NumeroFila(int j) { return "Alerta en Línea " + std::to_string(j); }

class AngResistenciaTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }

  // ventana takes the address of adm, so adm must stay declared before it: members are initialised
  // in declaration order, not in the order of this list.
  AngResistenciaTest() : fuente("TEF", 2), ventana(&adm) {
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
    fuente.AnadirCierres({20.0, 21.0, 22.0, 23.0, 24.0});
    adm.ev.AnadirFuente(&fuente);
  }

  // A finished fan linked to the recording alert service, so what it registers and removes can be
  // read from servicio. It has no anchors until Colocar is called.
  std::unique_ptr<COGAngResistencia> Crear() {
    auto o = std::make_unique<COGAngResistencia>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    servicio.AddLink(o.get());
    return o;
  }

  static void Colocar(COGAngResistencia& o, CPoint p1, CPoint p2) {
    CArray<CPoint> puntos;
    puntos.Add(p1);
    puntos.Add(p2);
    o.SetPuntosCart(puntos, 0);
  }

  // The far end of each alert line.
  static std::vector<CPoint> Fines(COGAngResistencia& o, CPoint vertice) {
    // Stops at the first line that does not give two points, so a missing line shows up as a
    // shorter list in the caller's comparison. The start of each line is checked here, against the
    // vertex.
    std::vector<CPoint> fines;
    for (int k = 0; k < o.ObtenerNumeroAlertas(); ++k) {
      CArray<CPoint> puntos;
      o.GetPuntosCart(puntos, k);
      if (puntos.GetSize() != 2) break;
      EXPECT_EQ(puntos[0], vertice) << k;
      fines.push_back(puntos[1]);
    }
    return fines;
  }

  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
  CServicioAlertasFalso servicio;
};

TEST_F(AngResistenciaTest, Construction) {
  auto o = Crear();
  // 7 is 1 + 2 + 4: rectangle hidden, upper rays and lower rays shown.
  EXPECT_EQ(o->GetVisibles(), 7);
  EXPECT_EQ(o->GetTipo(), NIVELES_GANN);
  EXPECT_EQ(o->GetColor(), 0xFF0080u);
  ASSERT_EQ(o->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[3], 12.5);
  // The fan keeps no built-in table.
  EXPECT_EQ(o->GetPredeterminados().nNumFijos, 0);
  EXPECT_DOUBLE_EQ(o->GetPredeterminados().adNivelesFijos[0], 0.0);
}

TEST_F(AngResistenciaTest, NumberOfAlertLines) {
  auto o = Crear();
  // Each level gives one upper and one lower ray, but at 100 both are the diagonal: 2 x 4 - 1 = 7.
  EXPECT_EQ(o->ObtenerNumeroAlertas(), 7);  // Gann: the diagonal counts once
  EXPECT_EQ(o->GetNumEntradas(), 8);
  o->SetFibonacci();
  EXPECT_EQ(o->ObtenerNumeroAlertas(), 7);
  o->SetLineasVelocidad();
  EXPECT_EQ(o->ObtenerNumeroAlertas(), 5);
  o->GetNiveles().RemoveAll();
  o->GetNiveles().Add(61.8);
  o->GetNiveles().Add(38.2);
  // Without a level of 100 nothing is shared, so two levels give 2 x 2 = 4 lines.
  EXPECT_EQ(o->ObtenerNumeroAlertas(), 4);
}

// Upper rays (reversed) then lower rays, Gann levels, both fans, over the four quadrants.
TEST_F(AngResistenciaTest, RayEndsOverTheFourQuadrants) {
  struct Caso {
    const char* nombre;
    CPoint p1, p2;
    std::vector<CPoint> fines;
  };
  // In the first case the anchors are 200 apart both ways. Upper rays run to the side edge: 12.5 %
  // ends at y = 300 - 695 x 0.125 = 213.1, kept as 213. Lower rays run to the top or bottom edge:
  // 50 % ends at x = 105 + 300 x 0.5 = 255. Fractions are cut toward zero (-47.5 gives -47), and
  // an end may lie outside the pane.
  const std::vector<Caso> casos = {
      {"above right", {105, 300}, {305, 100},
       {{800, 213}, {800, 126}, {800, -47}, {405, 0}, {255, 0}, {180, 0}, {142, 0}}},
      {"above left", {305, 300}, {105, 100},
       {{0, 261}, {0, 223}, {0, 147}, {5, 0}, {155, 0}, {230, 0}, {267, 0}}},
      {"below right", {105, 200}, {305, 400},
       {{800, 286}, {800, 373}, {800, 547}, {405, 500}, {255, 500}, {180, 500}, {142, 500}}},
      {"below left", {305, 200}, {105, 400},
       {{0, 238}, {0, 276}, {0, 352}, {5, 500}, {155, 500}, {230, 500}, {267, 500}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto o = Crear();
    Colocar(*o, c.p1, c.p2);
    EXPECT_EQ(Fines(*o, c.p1), c.fines);
  }
}

TEST_F(AngResistenciaTest, HidingTheLowerFanPutsTheDiagonalAmongTheUpperRays) {
  auto o = Crear();
  // Only the lower fan's visibility matters to the numbering: the count stays at 7, but index 3
  // now belongs to the upper fan and its ray ends at the side edge instead of at (405, 0).
  o->SetVisibles(COGAngResistencia::VISIBLE_SUPERIORES);
  Colocar(*o, CPoint(105, 300), CPoint(305, 100));
  // The 100 % upper ray runs along the diagonal: r = 1, y = 300 - 695.
  const auto fines = Fines(*o, CPoint(105, 300));
  ASSERT_EQ(fines.size(), 7u);
  EXPECT_EQ(fines[3], CPoint(800, -395));
}

TEST_F(AngResistenciaTest, AnchorsOnOneLineDrawNothing) {
  auto o = Crear();
  // The first pair has no height and the second no width, so neither spans a rectangle from which
  // ray slopes could be taken. Both drawing methods share one recorder, and a single empty check
  // covers them.
  for (auto [a, b] : {std::pair{CPoint(105, 300), CPoint(305, 300)}, std::pair{CPoint(105, 300), CPoint(105, 100)}}) {
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), a, b);
    o->DibujarXOR(dc.get(), a, b);
    EXPECT_TRUE(Trazos(dc.grabador).empty());
  }
}

TEST_F(AngResistenciaTest, PlainDrawingShowsOnlyTheRaysByDefault) {
  auto o = Crear();
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(105, 300), CPoint(305, 100));
  // Rays are drawn in level order, upper 50, 25, 12.5 and then lower 100 to 12.5, whereas the
  // alert lines list the upper ones reversed. The upper 100 is left out because the lower fan
  // draws the same diagonal.
  const std::vector<std::string> esperados = {
      "MoveTo 105 300", "LineTo 800 -47", "MoveTo 105 300", "LineTo 800 126", "MoveTo 105 300", "LineTo 800 213",
      "MoveTo 105 300", "LineTo 405 0",   "MoveTo 105 300", "LineTo 255 0",   "MoveTo 105 300", "LineTo 180 0",
      "MoveTo 105 300", "LineTo 142 0",
  };
  EXPECT_EQ(Trazos(dc.grabador), esperados);
}

// Under XOR the frame and the guides show, in an order that makes the picture: the 100 % guide is
// drawn twice and vanishes, the diagonal is the lower fan's.
TEST_F(AngResistenciaTest, XorSegmentSequence) {
  // The mask is still the default 7, which hides the rectangle in the plain drawing; the XOR
  // picture shows it all the same. A guide sits at its level's share of the height: 50 % of 200
  // above y = 300 gives y = 200.
  auto o = Crear();
  CDCGrabado dc(800, 500);
  o->DibujarXOR(dc.get(), CPoint(105, 300), CPoint(305, 100));
  const std::vector<std::string> esperados = {
      "MoveTo 305 100", "LineTo 105 100",                                      // guide 100
      "MoveTo 305 200", "LineTo 105 200", "MoveTo 105 300", "LineTo 800 -47",  // 50
      "MoveTo 305 250", "LineTo 105 250", "MoveTo 105 300", "LineTo 800 126",  // 25
      "MoveTo 305 275", "LineTo 105 275", "MoveTo 105 300", "LineTo 800 213",  // 12.5
      "MoveTo 105 300", "LineTo 405 0",   "MoveTo 105 300", "LineTo 255 0",   "MoveTo 105 300", "LineTo 180 0",
      "MoveTo 105 300", "LineTo 142 0",
      "MoveTo 105 300", "LineTo 105 100", "LineTo 305 100", "LineTo 305 300", "LineTo 105 300",  // frame
      "MoveTo 305 100", "LineTo 105 100",  // the 100 % side again
  };
  EXPECT_EQ(Trazos(dc.grabador), esperados);
  // The raster mode must be back at plain copying, or whatever is drawn next on the same context
  // would be combined with the pane.
  EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);
}

TEST_F(AngResistenciaTest, XorSequenceWithZeroAndWithoutHundred) {
  auto o = Crear();
  o->GetNiveles().RemoveAll();
  o->GetNiveles().Add(0.0);
  o->GetNiveles().Add(50.0);
  CDCGrabado dc(800, 500);
  o->DibujarXOR(dc.get(), CPoint(105, 300), CPoint(305, 100));
  const auto trazos = Trazos(dc.grabador);
  const std::vector<std::string> cola = {
      "MoveTo 105 300", "LineTo 105 100", "LineTo 305 100", "LineTo 305 300", "LineTo 105 300",
      "MoveTo 105 300", "LineTo 305 300",  // 0 with the upper fan
      "MoveTo 105 300", "LineTo 105 100",  // 0 with the lower fan
      "MoveTo 105 300", "LineTo 305 100",  // no 100: the diagonal
  };
  // Guards the iterator arithmetic below: with fewer strokes than the tail, the start would fall
  // before the beginning. The strokes ahead of the tail are not compared.
  ASSERT_GE(trazos.size(), cola.size());
  EXPECT_EQ(std::vector<std::string>(trazos.end() - static_cast<long>(cola.size()), trazos.end()), cola);
}

TEST_F(AngResistenciaTest, DrawingTwiceUnderXorRestoresThePane) {
  // The masks cover both fans with the rectangle hidden and shown, then each fan alone, since each
  // combination gives a different set of strokes.
  for (int mascara : {7, 6, 2, 4}) {
    SCOPED_TRACE(mascara);
    auto o = Crear();
    o->SetVisibles(mascara);
    CDCGrabado dc(500, 400);
    dc->FillSolidRect(0, 0, 500, 400, 0x336699);
    // The white block makes the strokes cross two background colours, so restoring must work pixel
    // by pixel and not just bring back one flat colour.
    dc->FillSolidRect(50, 50, 250, 200, 0xFFFFFF);
    std::vector<COLORREF> antes;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 500; ++x) antes.push_back(dc->GetPixel(x, y));
    CPen pluma;
    // XOR with black changes nothing, so the pen needs a colour with some bits set; 0x808080 flips
    // the top bit of each channel.
    pluma.CreatePen(PS_SOLID, 1, 0x808080);
    CPen* anterior = dc->SelectObject(&pluma);
    o->DibujarXOR(dc.get(), CPoint(105, 300), CPoint(305, 100));
    int cambiados = 0;
    for (int y = 0, i = 0; y < 400; ++y)
      for (int x = 0; x < 500; ++x, ++i) cambiados += dc->GetPixel(x, y) != antes[static_cast<std::size_t>(i)];
    // Without this check a drawing that paints nothing would pass the restoration test below.
    EXPECT_GT(cambiados, 0);
    o->DibujarXOR(dc.get(), CPoint(105, 300), CPoint(305, 100));
    // pluma is destroyed before dc, being declared later, so it must not remain selected.
    dc->SelectObject(anterior);
    int restos = 0;
    for (int y = 0, i = 0; y < 400; ++y)
      for (int x = 0; x < 500; ++x, ++i) restos += dc->GetPixel(x, y) != antes[static_cast<std::size_t>(i)];
    EXPECT_EQ(restos, 0);
  }
}

TEST_F(AngResistenciaTest, SelectableAreaIsTheAnchorRectangle) {
  auto o = Crear();
  Colocar(*o, CPoint(105, 300), CPoint(305, 100));
  // The region is built from the same two anchors the fan was placed with; the hit tests below ask
  // about that region.
  o->CrearRegion(CPoint(105, 300), CPoint(305, 100));
  EXPECT_TRUE(o->PtInObject(CPoint(200, 200)));
  // One pixel in from the vertex on both axes, so the corner of the rectangle counts as inside.
  EXPECT_TRUE(o->PtInObject(CPoint(106, 299)));
  EXPECT_FALSE(o->PtInObject(CPoint(405, 0)));    // on a lower ray, outside the rectangle
  EXPECT_FALSE(o->PtInObject(CPoint(600, 35)));   // near an upper ray
  // Five pixels beyond the right side at x = 305, so any tolerance around the rectangle is
  // narrower than that.
  EXPECT_FALSE(o->PtInObject(CPoint(310, 200)));
}

// Row j shows line N - 1 - j; its alerts carry the row number in their text and the line index.
TEST_F(AngResistenciaTest, AlertRowsAreNumberedFromTheLastLine) {
  auto o = Crear();
  Colocar(*o, CPoint(105, 300), CPoint(305, 100));
  o->SetAlertasLinea(6, 1, 1, 0);
  o->OnMostrarPropiedades(1, 1);
  const int f0 = Fila(*o, NumeroFila(0).c_str());
  ASSERT_GE(f0, 0);
  EXPECT_EQ((*o->GetAtributos())[f0].interruptores[1].nValor, 1);
  EXPECT_EQ(o->GetFilaAlerta(0), f0);
  // Seven lines fill rows 0 to 6, so there is no row 7.
  EXPECT_EQ(Fila(*o, NumeroFila(7).c_str()), -1);
  // Choose row 1 (line 5), downward.
  st_Atributo& r1 = (*o->GetAtributos())[Fila(*o, NumeroFila(1).c_str())];
  r1.interruptores[0].nValor = 1;
  r1.interruptores[2].nValor = 1;
  o->OnAceptarEP(0, 0);
  EXPECT_EQ(o->GetBaja(5), 1);
  EXPECT_EQ(o->GetAlza(6), 1);
  ASSERT_EQ(servicio.registradas.size(), 2u);
  // From the top line down: line 6 (row 0) first.
  EXPECT_STREQ(servicio.registradas[0].Texto, "Cruce al Alza - Linea 0");
  EXPECT_EQ(servicio.registradas[0].Linea, 6);
  EXPECT_STREQ(servicio.registradas[1].Texto, "Cruce a la Baja - Linea 1");
  EXPECT_EQ(servicio.registradas[1].Linea, 5);
  // A move re-sends the same alerts under their ids.
  servicio.registradas.clear();
  // The record was emptied first, so the two entries are the ones this call sends. Comparing them
  // with the stored ids shows that the alerts are updated in place and not registered as new ones.
  o->ModificarAlertas();
  ASSERT_EQ(servicio.registradas.size(), 2u);
  EXPECT_EQ(servicio.registradas[0].Id, o->GetIdAlza(6));
  EXPECT_EQ(servicio.registradas[1].Id, o->GetIdBaja(5));
  // Leaving the object withdraws both of its alerts from the service.
  o->ExitInstance();
  EXPECT_EQ(servicio.quitadas.size(), 2u);
}

TEST_F(AngResistenciaTest, PagesAndRows) {
  auto o = Crear();
  CEditorPropiedades editor;
  o->SetEditorPropiedades(&editor);
  o->OnMostrarPropiedades(1, 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 5);
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(o.get()));  // the editor accepts into it
  for (const char* etiqueta : {"Ángulos Resistencia", "Rectángulo", "Ángulos Superiores", "Ángulos Inferiores"}) {
    SCOPED_TRACE(etiqueta);
    const int f = Fila(*o, etiqueta);
    ASSERT_GE(f, 0);
    EXPECT_EQ((*o->GetAtributos())[f].nPagina, 3);
  }
  EXPECT_EQ((*o->GetAtributos())[Fila(*o, "Rectángulo")].check.nValor, 0);  // mask 7: hidden
  EXPECT_EQ((*o->GetAtributos())[Fila(*o, "Ángulos Superiores")].check.strTexto, "Visible");
  EXPECT_EQ((*o->GetAtributos())[Fila(*o, NumeroFila(0).c_str())].nPagina, 4);
  // The fan offers no row for prolonging its lines.
  EXPECT_EQ(Fila(*o, "Prolongar"), -1);
  // The editor is declared after the fan and is destroyed first, so the fan must let go of it
  // here.
  o->SetEditorPropiedades(nullptr);
}

TEST_F(AngResistenciaTest, MaskFromTheThreeRows) {
  struct Caso {
    int rectangulo, superiores, inferiores, mascara;
  };
  // All eight combinations. The upper fan adds 2, the lower fan 4, and a hidden rectangle 1, but
  // only if a fan is visible: {0, 1, 0} gives 2 + 1 = 3, while {0, 0, 0} gives 0 and not 1.
  for (const Caso& c : {Caso{1, 1, 1, 6}, Caso{0, 1, 1, 7}, Caso{0, 0, 0, 0}, Caso{1, 0, 0, 0}, Caso{0, 1, 0, 3},
                        Caso{1, 0, 1, 4}, Caso{0, 0, 1, 5}, Caso{1, 1, 0, 2}}) {
    SCOPED_TRACE(std::to_string(c.rectangulo) + std::to_string(c.superiores) + std::to_string(c.inferiores));
    auto o = Crear();
    o->OnMostrarPropiedades(1, 1);
    CArrayAtributos& filas = *o->GetAtributos();
    filas[Fila(*o, "Rectángulo")].check.nValor = c.rectangulo;
    filas[Fila(*o, "Ángulos Superiores")].check.nValor = c.superiores;
    filas[Fila(*o, "Ángulos Inferiores")].check.nValor = c.inferiores;
    o->OnAceptarEP(0, 0);
    EXPECT_EQ(o->GetVisibles(), c.mascara);
  }
}

// Hiding the lower fan with a level of 100 renumbers the lines: the alerts go, the choices clear.
TEST_F(AngResistenciaTest, ARenumberingMaskChangeClearsTheChoices) {
  struct Caso {
    const char* nombre;
    bool cien;
    int inferiores;
    bool borra;
  };
  for (const Caso& c : {Caso{"hundred, lower hidden", true, 0, true}, Caso{"hundred, lower kept", true, 1, false},
                        Caso{"no hundred, lower hidden", false, 0, false}}) {
    SCOPED_TRACE(c.nombre);
    // Each case has its own service, so the counts of registered and removed alerts start at zero.
    CServicioAlertasFalso alertas;
    auto o = std::make_unique<COGAngResistencia>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    alertas.AddLink(o.get());
    if (!c.cien) {
      o->GetNiveles().RemoveAll();
      // Three levels without 100 give six lines with no shared diagonal, so hiding the lower fan
      // moves no line to another index and the alerts may stay.
      for (double n : {61.8, 50.0, 38.2}) o->GetNiveles().Add(n);
      o->SetVisibles(7);
    }
    Colocar(*o, CPoint(105, 300), CPoint(305, 100));
    o->SetAlertasLinea(3, 1, 1, 1);
    o->OnSetAlertas();
    ASSERT_EQ(alertas.registradas.size(), 2u);
    o->OnMostrarPropiedades(1, 1);
    (*o->GetAtributos())[Fila(*o, "Ángulos Inferiores")].check.nValor = c.inferiores;
    o->OnAceptarEP(0, 0);
    EXPECT_EQ(o->GetActivar(3), c.borra ? 0 : 1);
    EXPECT_EQ(alertas.quitadas.size(), c.borra ? 2u : 0u);
    // An id of -1 means that no alert is registered, so the id must be cleared exactly when the
    // choices are.
    EXPECT_EQ(o->GetIdAlza(3) == -1, c.borra);
    o->ExitInstance();
  }
}

TEST_F(AngResistenciaTest, CommandStringRoundTrip) {
  auto o = Crear();
  o->SetFibonacci();
  o->SetVisibles(3);  // a renumbering change: the choices are set after it
  o->SetAlertasLinea(2, 1, 1, 0);
  o->OnMostrarPropiedades(1, 1);
  (*o->GetAtributos())[Fila(*o, "Ángulos Resistencia")].niveles.SetTipo(NIVELES_FIBONACCI);
  // The acceptance applies the type set in the level row, which the next assertion needs before
  // the string is taken.
  o->OnAceptarEP(0, 0);
  ASSERT_EQ(o->GetTipo(), NIVELES_FIBONACCI);
  const CString texto = o->GetCommand();
  auto r = Crear();
  r->SetCommand(texto);
  EXPECT_EQ(r->GetVisibles(), 3);
  EXPECT_EQ(r->GetTipo(), NIVELES_FIBONACCI);
  ASSERT_EQ(r->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(r->GetNiveles()[1], 61.8);
  // Seven lines plus one: the count holds with the lower fan hidden, because hidden rays keep
  // their alert lines.
  EXPECT_EQ(r->GetNumEntradas(), 8);
  EXPECT_EQ(r->GetActivar(2), 1);
  EXPECT_EQ(r->GetAlza(2), 1);
  // Writing the copy out again must give the same text, which also covers fields the checks above
  // do not read.
  EXPECT_EQ(r->GetCommand(), texto);
  o->ExitInstance();
}

TEST_F(AngResistenciaTest, RegisteredForItsTypeAndTool) {
  // The registry answers for the tool and the type only after this registration, so it comes
  // before the lookups.
  orv::RegistrarObjetos_figures2();
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  EXPECT_EQ(registro.GetTipoHerramienta(18), OG_ANG_RESISTENCIA);
  CRect r(0, 0, 0, 0);
  // Crear returns a base pointer that the caller owns. The cast below is what proves the class,
  // since a non-null result alone would accept another drawing.
  std::unique_ptr<CObjetoGrafico> o(
      registro.Crear(OG_ANG_RESISTENCIA, &r, &ventana, &adm, &fuente, nullptr, &escala, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGAngResistencia*>(o.get()), nullptr);
}

}  // namespace
