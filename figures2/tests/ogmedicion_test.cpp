// The measuring tools on a linear scale (bar n from x = 10 n, a price v at y = 500 - 10 v) and an
// 800 x 500 pane: the rulers' labels and number formats, global numbering, the rise and fall texts,
// straightness, bands and command strings; the angle line's measure, typed angle and storing; the
// support line's label, points and grab.
#include "figures2/ogmedicion.h"

#include "chartbase/camposcomando.h"
#include "chartbase/objectgdi.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/trackerbasico.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"
#include "testsupport/comma_locale.h"
#include "yrbcore/fuentememoria.h"

#include <climits>
#include <map>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CVentanaFalsa;

// The labels drawn: "text@x,y".
std::vector<std::string> Etiquetas(const orv::DrawRecorder& grabador) {
  std::vector<std::string> textos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "TextOut") continue;
    std::string t = op.text.GetString();
    if (op.args.size() >= 2) t += "@" + std::to_string(op.args[0]) + "," + std::to_string(op.args[1]);
    textos.push_back(t);
  }
  return textos;
}

std::vector<std::string> Textos(const orv::DrawRecorder& grabador) {
  std::vector<std::string> r;
  for (const std::string& e : Etiquetas(grabador)) r.push_back(e.substr(0, e.find('@')));
  return r;
}

// The extent of a text in an object's label font.
CSize Medida(CDCGrabado& dc, const CEtiquetasMedicion& o, const char* texto) {
  CFont fuente;
  fuente.CreateFontIndirect(&o.m_logFont);
  CFont* antes = dc->SelectObject(&fuente);
  const CSize t = dc->GetTextExtent(CString(texto));
  dc->SelectObject(antes);
  return t;
}

// A chart whose view starts at bar 200 of the series.
class CAdmDesplazado : public CAdmGraficoFalso {
public:
  long GetDesplazamientoBarras() override { return 200; }
};

class MedicionTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }
  MedicionTest() : ventana(&adm) {
    ventana.rect = CRect(0, 0, 800, 500);
    ventana.pEscala = &escala;
    std::vector<double> cierres(400, 20.0);
    calendario.AnadirCierres(cierres);
    adm.ev.AnadirFuente(&calendario);
  }
  template <class T>
  std::unique_ptr<T> Crear(CFuenteDatos* pFuente) {
    auto o = std::make_unique<T>(nullptr, &ventana, &adm, pFuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    return o;
  }
  // A two-point object placed at two pixels and painted.
  template <class T>
  std::unique_ptr<T> Dibujado(CFuenteDatos* pFuente, CPoint p1, CPoint p2, CDCGrabado& dc) {
    auto o = Crear<T>(pFuente);
    o->SetPuntosPixel(p1, p2);
    o->Pintar(dc.get(), 0, 100);
    return o;
  }
  // A support line's alerts on, both ways, below an alert service.
  static void AlertasActivas(COGLineaSoporte& o, orv::test::CServicioAlertasFalso& servicio) {
    servicio.AddLink(&o);
    o.m_bAlertasActivas = TRUE;
    o.m_bAvisarSube = TRUE;
    o.m_bAvisarBaja = TRUE;
    o.OnSetAlertas();
  }
  CAdmDesplazado adm;
  CVentanaFalsa ventana;
  CEscalaLineal escala;
  CFuenteMemoria sinSimbolo;
  CFuenteConSimbolo calendario{"CAL", 2};
};

TEST_F(MedicionTest, HorizontalRulerNumbersBarsWithoutDecimalsOnlyWithASymbol) {
  CFuenteConSimbolo con("TEF", 4);
  struct Caso {
    CFuenteDatos* fuente;
    BOOL globales;
    std::vector<std::string> etiquetas;
  };
  const Caso casos[] = {
      {&con, TRUE, {"210@105,205", "230@300,205", "20@205,205"}},
      {&con, FALSE, {"10@105,205", "30@300,205", "20@205,205"}},
      {&sinSimbolo, FALSE, {"10,00@105,205", "30,00@300,205", "20,00@205,205"}},
  };
  for (const Caso& c : casos) {
    auto o = Crear<COGMetroHorizontal>(c.fuente);
    o->m_bBarras = TRUE;
    o->m_bGlobales = c.globales;
    o->SetPuntosPixel(CPoint(305, 200), CPoint(105, 200));  // dragged right to left (bar centres)
    CDCGrabado dc(800, 500);
    o->Pintar(dc.get(), 0, 100);
    EXPECT_EQ(Etiquetas(dc.grabador), c.etiquetas);
  }
  // By default: the end labels, not the count; global numbering on.
  CDCGrabado dc(800, 500);
  auto o = Dibujado<COGMetroHorizontal>(&sinSimbolo, CPoint(120, 100), CPoint(120, 100), dc);
  EXPECT_EQ(Textos(dc.grabador), (std::vector<std::string>{"212,00", "212,00"}));
}

TEST_F(MedicionTest, VerticalRulerPricesDifferenceRiseAndFall) {
  CFuenteConSimbolo cero("A", 0), dos("B", 2), cuatro("C", 4);
  struct Caso {
    CFuenteDatos* fuente;
    std::vector<std::string> textos;
  };
  // The lower end at 12 (y 380), the upper at 15 (y 350).
  const Caso casos[] = {
      {&cero, {"12", "15", "3", "25%", "-20%"}},
      {&dos, {"12,00", "15,00", "3,00", "25,00%", "-20,00%"}},
      {&cuatro, {"12,0000", "15,0000", "3,0000", "25,0000%", "-20,0000%"}},
      {&sinSimbolo, {"12,00", "15,00", "3,00", "25,00%", "-20,00%"}},
  };
  for (const Caso& c : casos) {
    CDCGrabado dc(800, 500);
    auto o = Dibujado<COGMetroVertical>(c.fuente, CPoint(105, 380), CPoint(105, 350), dc);
    EXPECT_EQ(Textos(dc.grabador), c.textos);
  }
  // Equal prices: 0 and 0 %; a price of 0: a dash, never inf or nan.
  EXPECT_EQ(COGMetroVertical::TextoDiferencia(2, 12, 12), "0,00");
  EXPECT_EQ(COGMetroVertical::TextoSubida(2, 12, 12), "0,00%");
  EXPECT_EQ(COGMetroVertical::TextoBajada(2, 12, 12), "0,00%");
  EXPECT_EQ(COGMetroVertical::TextoSubida(2, 5, 0), "—%");
  EXPECT_EQ(COGMetroVertical::TextoBajada(2, 5, 0), "-100,00%");
  EXPECT_EQ(COGMetroVertical::TextoBajada(2, 0, 0), "—%");
  // The four switches start on.
  auto o = Crear<COGMetroVertical>(&dos);
  EXPECT_TRUE(o->m_bLimites && o->m_bSubida && o->m_bBajada && o->m_bDiferencia);
}

TEST(MedicionTextos, RulerNumbersTakeTheDecimalCommaAndThousandsPointsWhateverTheLocale) {
  struct Caso {
    int decimales;
    double superior, inferior;
    const char *diferencia, *subida, *bajada;
  };
  const Caso casos[] = {
      {2, 2105.79, 2056.28, "49,51", "2,41%", "-2,35%"},
      {2, 31245.5, 20000, "11.245,50", "56,23%", "-35,99%"},
      {0, 12500, 12000, "500", "4%", "-4%"},
      {3, 31.245, 30.583, "0,662", "2,165%", "-2,119%"},
      {2, 10, 10.001, "0,00", "0,01%", "-0,01%"},  // never a negative zero
  };
  orv::test::CommaLocale coma;
  for (const Caso& c : casos) {
    EXPECT_EQ(COGMetroVertical::TextoDiferencia(c.decimales, c.superior, c.inferior), c.diferencia);
    EXPECT_EQ(COGMetroVertical::TextoSubida(c.decimales, c.superior, c.inferior), c.subida);
    EXPECT_EQ(COGMetroVertical::TextoBajada(c.decimales, c.superior, c.inferior), c.bajada);
  }
}

TEST_F(MedicionTest, PrintedRulersUseThePointFontAndScaleTheirMarks) {
  CPrintGDI impresion(2.0, 3.0);
  adm.pPrint = &impresion;
  auto o = Crear<COGMetroHorizontal>(&sinSimbolo);
  o->m_nPuntosFuente = 120;
  o->SetPuntosPixel(CPoint(105, 200), CPoint(305, 200));
  o->SetPrinting(TRUE);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 100);
  std::vector<std::string> trazos;
  for (const orv::DrawOp& op : dc.grabador.Ops())
    if (op.name == "LineTo") trazos.push_back(std::to_string(op.args[0]) + "," + std::to_string(op.args[1]));
  // The line, then the arrowheads (5 across scaled by 2, 3 down by 3) and the cross bars (5 by 3).
  ASSERT_GE(trazos.size(), 7u);
  EXPECT_EQ(trazos[1], "115,209");
  EXPECT_EQ(trazos[2], "115,191");
  EXPECT_EQ(trazos[3], "105,215");
  // The labels are drawn in a point font of 12 points of the face, not the screen's LOGFONT.
  CFont punto;
  punto.CreatePointFont(120, "Arial", dc.get());
  LOGFONT esperado{};
  punto.GetLogFont(&esperado);
  bool visto = false;
  for (const orv::DrawOp& op : dc.grabador.Ops())
    if (op.name == "TextOut") {
      visto = true;
      EXPECT_EQ(op.font.lfHeight, esperado.lfHeight);
      EXPECT_NE(op.font.lfHeight, -11);
      EXPECT_STREQ(op.font.lfFaceName, "Arial");
    }
  EXPECT_TRUE(visto);
  adm.pPrint = nullptr;
}

TEST_F(MedicionTest, VerticalRulerLabelPositions) {
  CFuenteConSimbolo dos("B", 2);
  CDCGrabado dc(800, 500);
  auto o = Dibujado<COGMetroVertical>(&dos, CPoint(105, 380), CPoint(105, 350), dc);
  const auto e = Etiquetas(dc.grabador);
  ASSERT_EQ(e.size(), 5u);
  const CSize t = Medida(dc, *o, "12,00");
  // Lower value beside the first point's x just over L; the upper one over U.
  EXPECT_EQ(e[0], "12,00@113," + std::to_string(380 - t.cy + 3));
  EXPECT_EQ(e[1], "15,00@113,347");
  EXPECT_EQ(e[2], "3,00@" + std::to_string(105 - t.cx - 5) + ",362");
  EXPECT_EQ(e[3], "25,00%@110,357");
  EXPECT_EQ(e[4], "-20,00%@110,367");
}

TEST_F(MedicionTest, RulersStayStraightOnReleaseAndTheirBandsFollowTheSegment) {
  // Placing: the second point takes the first point's y (horizontal) or x (vertical).
  auto h = Crear<COGMetroHorizontal>(&sinSimbolo);
  h->SetDibujando(TRUE);
  CDCGrabado dc(800, 500);
  h->OnLButtonDown(MK_LBUTTON, CPoint(105, 200), dc.get(), 0);
  h->OnMouseMove(MK_LBUTTON, CPoint(250, 260), dc.get(), 0);
  h->OnLButtonUp(0, CPoint(305, 240), dc.get(), 0);
  EXPECT_EQ(h->GetPuntoCart(1), CPoint(305, 200));
  auto v = Crear<COGMetroVertical>(&sinSimbolo);
  v->SetDibujando(TRUE);
  v->OnLButtonDown(MK_LBUTTON, CPoint(105, 200), dc.get(), 0);
  v->OnLButtonUp(0, CPoint(165, 300), dc.get(), 0);
  EXPECT_EQ(v->GetPuntoCart(1), CPoint(105, 300));
  // A vertical ruler's band is 3 pixels left and right of it.
  v->CrearRegion(CPoint(100, 200), CPoint(100, 300));
  EXPECT_TRUE(v->PtInObject(CPoint(102, 250)));
  EXPECT_TRUE(v->PtInObject(CPoint(98, 250)));
  EXPECT_FALSE(v->PtInObject(CPoint(104, 250)));
  h->CrearRegion(CPoint(100, 200), CPoint(300, 200));
  EXPECT_TRUE(h->PtInObject(CPoint(200, 202)));
  EXPECT_FALSE(h->PtInObject(CPoint(200, 204)));
}

TEST_F(MedicionTest, RulerCommandStringsRoundTrip) {
  auto h = Crear<COGMetroHorizontal>(&sinSimbolo);
  h->m_bGlobales = FALSE;
  h->m_bBarras = TRUE;
  h->m_crLimites = 0x123456;
  h->m_nPuntosFuente = 120;
  h->m_logFont.lfHeight = -17;
  h->SetPuntosPixel(CPoint(100, 200), CPoint(300, 200));
  const CString texto = h->GetCommand();
  auto h2 = Crear<COGMetroHorizontal>(&sinSimbolo);
  h2->SetCommand(texto);
  EXPECT_FALSE(h2->m_bGlobales);
  EXPECT_TRUE(h2->m_bBarras);
  EXPECT_EQ(h2->m_crLimites, 0x123456u);
  EXPECT_EQ(h2->m_nPuntosFuente, 120);
  EXPECT_EQ(h2->m_logFont.lfHeight, -17);
  EXPECT_EQ(h2->GetCommand(), texto);
  // A text without field 304 numbers globally.
  CCmdGenerator sin;
  sin.Add(303, 1);
  auto h3 = Crear<COGMetroHorizontal>(&sinSimbolo);
  h3->m_bGlobales = FALSE;
  h3->SetCommand(sin.GetCommand());
  EXPECT_TRUE(h3->m_bGlobales);
  EXPECT_TRUE(h3->m_bBarras);

  auto v = Crear<COGMetroVertical>(&sinSimbolo);
  v->m_bSubida = FALSE;
  v->m_crDiferencia = 0xABCDEF;
  auto v2 = Crear<COGMetroVertical>(&sinSimbolo);
  v2->SetCommand(v->GetCommand());
  EXPECT_FALSE(v2->m_bSubida);
  EXPECT_TRUE(v2->m_bBajada);
  EXPECT_EQ(v2->m_crDiferencia, 0xABCDEFu);
}

// The editor a measuring object opens: its caption, the object that takes the rows back, the five
// pages, each row once, and a switch accepted into the object.
TEST_F(MedicionTest, PropertyPagesOpenOnTheObjectWithEachRowOnce) {
  struct Caso {
    std::unique_ptr<CObjetoGrafico> objeto;
    std::vector<std::string> propias;  // on the object's own page
  };
  Caso casos[] = {{Crear<COGMetroHorizontal>(&calendario), {"Inf.Límites", "Inf.Barras", "Inf.Barras Globales", "Fuente"}},
                  {Crear<COGMetroVertical>(&calendario),
                   {"Inf.Límites", "Inf.Porcentaje1", "Inf.Porcentaje2", "Inf.Diferencia", "Fuente"}},
                  {Crear<COGAngulo>(&calendario), {}},
                  {Crear<COGLineaSoporte>(&calendario), {}}};
  for (Caso& c : casos) {
    CObjetoGrafico* o = c.objeto.get();
    SCOPED_TRACE(o->GetRuntimeClass()->m_lpszClassName);
    o->SetNombre("Medida");
    CEditorPropiedades editor;
    o->SetEditorPropiedades(&editor);
    ASSERT_EQ(o->OnMostrarPropiedades(1, 1), 1);
    EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(o)) << "the editor accepts into it";
    EXPECT_EQ(editor.GetCaption(), "Propiedades del Objeto Medida");
    EXPECT_EQ(editor.GetNumeroPaginas(), 5);
    std::map<std::string, int> veces;
    const CArrayAtributos& filas = *o->GetAtributos();
    for (int i = 0; i < filas.GetSize(); ++i) ++veces[filas[i].strEtiqueta.GetString()];
    for (const auto& [etiqueta, n] : veces) EXPECT_EQ(n, 1) << etiqueta;
    EXPECT_EQ(veces.count("Nombre"), 1u);
    EXPECT_EQ(veces.count("Alertas"), 1u);
    for (int i = 0; i < filas.GetSize(); ++i) {
      const std::string etiqueta = filas[i].strEtiqueta.GetString();
      if (etiqueta == "Alertas") {
        EXPECT_EQ(filas[i].nPagina, 4);
      }
      if (etiqueta.rfind("Color ", 0) == 0) {
        EXPECT_EQ(filas[i].nPagina, 1) << etiqueta;
      }
    }
    for (const std::string& etiqueta : c.propias) {
      int pagina = -1;
      for (int i = 0; i < filas.GetSize(); ++i)
        if (filas[i].strEtiqueta == etiqueta.c_str()) pagina = filas[i].nPagina;
      EXPECT_EQ(pagina, 3) << etiqueta;
    }
    o->SetEditorPropiedades(nullptr);
  }
  // The bar count switched on in the editor reaches the ruler when the user accepts.
  auto h = Crear<COGMetroHorizontal>(&calendario);
  CEditorPropiedades editor;
  h->SetEditorPropiedades(&editor);
  h->OnMostrarPropiedades(1, 1);
  ASSERT_FALSE(h->m_bBarras);
  CArrayAtributos& filas = *h->GetAtributos();
  for (int i = 0; i < filas.GetSize(); ++i)
    if (filas[i].strEtiqueta == "Inf.Barras") filas[i].check.nValor = 1;
  editor.GetObjectParent()->OnAceptarEP(0, 0);
  EXPECT_TRUE(h->m_bBarras);
  h->SetEditorPropiedades(nullptr);
}

TEST_F(MedicionTest, AngleTable) {
  struct Caso {
    CPoint p2;
    const char* etiqueta;
    bool encima;  // the label above the reference line
  };
  // Points on bar centres (x = 10 n + 5).
  const CPoint p1(205, 200);
  const Caso casos[] = {
      {{205, 100}, "90,00", false},   {{205, 300}, "-90,00", true}, {{305, 200}, "0,00", true},
      {{105, 100}, "45,00", false},   {{105, 300}, "-45,00", true}, {{205, 200}, "0,00", true},
  };
  for (const Caso& c : casos) {
    CDCGrabado dc(800, 500);
    auto o = Dibujado<COGAngulo>(&sinSimbolo, p1, c.p2, dc);
    const auto e = Etiquetas(dc.grabador);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(Textos(dc.grabador)[0], c.etiqueta);
    const int h = Medida(dc, *o, c.etiqueta).cy;
    const CPoint fin = o->Extremo(p1, c.p2);
    EXPECT_LE(std::abs(fin.x - c.p2.x), 1) << c.etiqueta;
    EXPECT_LE(std::abs(fin.y - c.p2.y), 1) << c.etiqueta;
    EXPECT_EQ(e[0], std::string(c.etiqueta) + "@" + std::to_string(fin.x) + "," +
                        std::to_string(c.encima ? p1.y - 1 - h : p1.y + 1));
  }
}

TEST_F(MedicionTest, ATypedAngleDrawsTheDragLengthAndSurvivesSaving) {
  auto o = Crear<COGAngulo>(&sinSimbolo);
  o->SetPuntosPixel(CPoint(100, 300), CPoint(200, 300));  // a 100-pixel flat drag
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 100);
  o->PutAngulo(30);
  EXPECT_DOUBLE_EQ(o->GetAngulo(), 30.0);
  o->PutAngulo(90);
  EXPECT_DOUBLE_EQ(o->GetAngulo(), 90.0);
  o->PutAngulo(30);
  EXPECT_EQ(o->Extremo(CPoint(100, 300), CPoint(200, 300)), CPoint(187, 250));
  o->CrearRegion(CPoint(100, 300), CPoint(200, 300));
  EXPECT_TRUE(o->PtInObject(CPoint(143, 275)));   // on the drawn line
  EXPECT_FALSE(o->PtInObject(CPoint(200, 300 - 10)));
  // Stored with the angle: reopened, it draws 30 degrees, not its second point.
  const CString texto = o->GetCommand();
  auto o2 = Crear<COGAngulo>(&sinSimbolo);
  o2->SetCommand(texto);
  CDCGrabado dc2(800, 500);
  o2->Pintar(dc2.get(), 0, 100);
  EXPECT_EQ(Textos(dc2.grabador), (std::vector<std::string>{"30,00"}));
  // A text without the angle measures.
  CCmdGenerator sin;
  sin.SetCommand(texto);
  CString sinAngulo;
  {
    CCmdGenerator limpio;
    int pos = 0;
    CString id, valor;
    while (sin.GetNextCampo(pos, id, valor))
      if (long long n = 0; orv::campos::LeerEntero(id, 0, INT_MAX, n) && n != 2506) limpio.Add(static_cast<int>(n), valor);
    sinAngulo = limpio.GetCommand();
  }
  auto o3 = Crear<COGAngulo>(&sinSimbolo);
  o3->SetCommand(sinAngulo);
  CDCGrabado dc3(800, 500);
  o3->Pintar(dc3.get(), 0, 100);
  EXPECT_EQ(Textos(dc3.grabador), (std::vector<std::string>{"0,00"}));
}

TEST_F(MedicionTest, SupportLineLabelPointsAndGrab) {
  CFuenteConSimbolo cuatro("C", 4);
  struct Caso {
    CFuenteDatos* fuente;
    const char* texto;
  };
  for (const Caso& c : {Caso{&cuatro, "12,0000"}, Caso{&sinSimbolo, "12,00"}}) {
    auto o = Crear<COGLineaSoporte>(c.fuente);
    CPoint p[1] = {CPoint(305, 380)};
    o->SetPuntosPixel(p, 1);
    CDCGrabado dc(800, 500);
    o->Pintar(dc.get(), 0, 100);
    const int h = Medida(dc, *o, c.texto).cy;
    EXPECT_EQ(Etiquetas(dc.grabador), (std::vector<std::string>{std::string(c.texto) + "@0," + std::to_string(380 - h - 1)}));
    // Hidden while dragged.
    o->SetArrastrando(TRUE);
    CDCGrabado dc2(800, 500);
    o->Pintar(dc2.get(), 0, 100);
    EXPECT_TRUE(Etiquetas(dc2.grabador).empty());
    o->SetArrastrando(FALSE);
  }
  auto o = Crear<COGLineaSoporte>(&sinSimbolo);
  CPoint p[1] = {CPoint(305, 380)};
  o->SetPuntosPixel(p, 1);
  CDCGrabado dc(1200, 700);
  o->Pintar(dc.get(), 0, 100);
  // Two points across the pane; the band spans the pane, also after a resize.
  ventana.rect = CRect(0, 0, 1200, 700);
  o->Pintar(dc.get(), 0, 100);
  CArray<CPoint> cart;
  o->GetPuntosCart(cart, 0);
  ASSERT_EQ(cart.GetSize(), 2);
  EXPECT_EQ(cart[0], CPoint(0, 380));
  EXPECT_EQ(cart[1], CPoint(1200, 380));
  EXPECT_TRUE(o->PtInObject(CPoint(1150, 382)));
  EXPECT_FALSE(o->PtInObject(CPoint(1150, 384)));
  CArray<st_punto> puntos;
  o->GetPuntos(puntos, 0);
  ASSERT_EQ(puntos.GetSize(), 2);
  EXPECT_EQ(puntos[0], puntos[1]);
  EXPECT_DOUBLE_EQ(puntos[0].Precio, 12.0);
  CPoint a, b;
  o->TransformaPuntos(&puntos, 2, &a, &b, 0);
  EXPECT_EQ(a.x, b.x - 1);
  EXPECT_EQ(a.y, b.y);
  // A press on the line grabs its x.
  o->OnLButtonDown(MK_LBUTTON, CPoint(705, 381), dc.get(), 0);
  CArray<CPoint> ahora;
  o->COGBasicoNpt::GetPuntosCart(ahora, 0);
  EXPECT_EQ(ahora[0].x, 705);
  EXPECT_EQ(ahora[0].y, 380);
  o->OnLButtonUp(0, CPoint(705, 381), dc.get(), 0);
  // Its alert price is its price.
  EXPECT_DOUBLE_EQ(o->ObtenerValorPrecio(0), 12.0);
}

TEST_F(MedicionTest, SupportLineAndAngleLineCommandStrings) {
  auto o = Crear<COGLineaSoporte>(&sinSimbolo);
  CPoint p[1] = {CPoint(305, 380)};
  o->SetPuntosPixel(p, 1);
  o->m_crFuente = 255;
  o->m_bEtiqueta = FALSE;
  o->m_logFont.lfWeight = 700;
  const CString texto = o->GetCommand();
  // The point size is read, never written.
  CCmdGenerator tamano;
  tamano.Add(75, 120);
  auto o2 = Crear<COGLineaSoporte>(&sinSimbolo);
  o2->SetCommand(texto + tamano.GetCommand());
  EXPECT_EQ(o2->m_crFuente, 255u);
  EXPECT_FALSE(o2->m_bEtiqueta);
  EXPECT_EQ(o2->m_logFont.lfWeight, 700);
  EXPECT_EQ(o2->m_nPuntosFuente, 120);
  EXPECT_DOUBLE_EQ(o2->ObtenerValorPrecio(0), 12.0);
  EXPECT_EQ(o2->GetCommand(), texto);
  // A damaged field loses only itself.
  auto o3 = Crear<COGLineaSoporte>(&sinSimbolo);
  CCmdGenerator roto;
  roto.Add(65, "azul");
  roto.Add(2504, 0);
  o3->SetCommand(roto.GetCommand());
  EXPECT_EQ(o3->m_crFuente, 0xFF0000u);
  EXPECT_FALSE(o3->m_bEtiqueta);

  auto a = Crear<COGAngulo>(&sinSimbolo);
  a->SetPuntosPixel(CPoint(105, 300), CPoint(205, 200));
  a->m_crFuente = 255;
  a->PutAngulo(-12.3456);
  a->m_bMedir = FALSE;
  auto a2 = Crear<COGAngulo>(&sinSimbolo);
  a2->SetCommand(a->GetCommand() + tamano.GetCommand());
  EXPECT_EQ(a2->m_crFuente, 255u);
  EXPECT_NEAR(a2->GetAngulo(), -12.3456, 1e-9);
  EXPECT_FALSE(a2->m_bMedir);
  EXPECT_EQ(a2->m_nPuntosFuente, 120);
  // A point size outside the bounds of a font (a damaged chart file) leaves the label's own.
  for (const char* puntos : {"0", "-120", "16381", "2130706432", "4294967295"}) {
    SCOPED_TRACE(puntos);
    CCmdGenerator danado;
    danado.Add(75, puntos);
    auto a3 = Crear<COGAngulo>(&sinSimbolo);
    a3->SetCommand(a->GetCommand() + danado.GetCommand());
    EXPECT_EQ(a3->m_nPuntosFuente, 90);
  }
}

// A support line left by the pointer at 25.2046 of a symbol of three decimals shows "25,205" and is
// crossed where its label says: a price going back and forth between 25,204 and 25,205 fires
// nothing, 25,206 one "Cruce al Alza", 25,204 after it one "Cruce a la Baja". The line keeps its
// own price, in its command string too.
TEST_F(MedicionTest, SupportLineIsCrossedAtThePriceItsLabelShows) {
  CFuenteConSimbolo san("SAN", 3);
  auto o = Crear<COGLineaSoporte>(&san);
  CArray<st_punto> punto;
  punto.Add(st_punto{adm.GetFechaFinEV(30), 0, 25.2046, 0});
  o->SetPuntos(punto, 0);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 100);
  EXPECT_EQ(Textos(dc.grabador), (std::vector<std::string>{"25,205"}));
  orv::test::CServicioAlertasFalso servicio;
  AlertasActivas(*o, servicio);
  for (double precio : {25.204, 25.205, 25.204, 25.205, 25.204, 25.205, 25.206, 25.205, 25.206, 25.205, 25.204}) {
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = "SAN";
    t.Campo = 1;
    t.Valor = precio;
    ticks.Add(t);
    o->OnTicks(ticks);
  }
  ASSERT_EQ(servicio.disparadas.size(), 2u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_SUBE);
  EXPECT_DOUBLE_EQ(servicio.disparadas[0].Precio, 25.206);
  EXPECT_EQ(servicio.disparadas[1].Direccion, ALERTA_BAJA);
  EXPECT_DOUBLE_EQ(servicio.disparadas[1].Precio, 25.204);
  auto copia = Crear<COGLineaSoporte>(&san);
  copia->SetCommand(o->GetCommand());
  EXPECT_DOUBLE_EQ(copia->ObtenerValorPrecio(0), 25.2046);
}

TEST_F(MedicionTest, SupportLineAlertsOncePerChangeOfSide) {
  CFuenteConSimbolo cuatro("C", 4);
  auto o = Crear<COGLineaSoporte>(&cuatro);
  CPoint p[1] = {CPoint(305, 380)};
  o->SetPuntosPixel(p, 1);
  orv::test::CServicioAlertasFalso servicio;
  AlertasActivas(*o, servicio);
  EXPECT_EQ(servicio.registradas.size(), 2u);
  for (double precio : {11.5, 12.00004, 12.5, 12.6, 12.0, 11.99996, 11.9, 11.8, 12.1})
    o->VerificarAlerta(precio, 0);
  // 12.00004 rounds to the line at 4 decimals (no side), 11.99996 too; then down at 11.9, up at 12.1.
  ASSERT_EQ(servicio.disparadas.size(), 3u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_SUBE);
  EXPECT_EQ(servicio.disparadas[1].Direccion, ALERTA_BAJA);
  EXPECT_EQ(servicio.disparadas[2].Direccion, ALERTA_SUBE);
}

}  // namespace
