// The parallel lines on a real chart engine (800 x 600, 300 daily bars): the three-click tool, the
// pair kept together by drags with and without Shift, a vertical zoom, the delete cascade, the ids
// and a chart reopened with the pair.
#include "figures2/ogparalelas.h"

#include "base/archive.h"
#include "base/file.h"
#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "chartstandins/barrassemilla.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/registrofigures2.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"
#include "ui/core/surface.h"
#include "ui/gdi/wnddc.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<CObjetoGrafico*> DeTipo(CAdministradorGrafico& motor, int tipo) {
  std::vector<CObjetoGrafico*> r;
  for (int v = 0; v < motor.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos())
      if (o->GetTipoObject() == tipo) r.push_back(o);
  return r;
}

std::vector<COGLineaParalela*> Lineas(CAdministradorGrafico& motor) {
  std::vector<COGLineaParalela*> r;
  for (CObjetoGrafico* o : DeTipo(motor, OG_LINEA_PARALELA)) r.push_back(dynamic_cast<COGLineaParalela*>(o));
  return r;
}

class ParalelasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
  }

  ParalelasTest() {
    serie.Anadir(BarrasSemilla(300));
    motor = Motor(serie);
  }
  ~ParalelasTest() override {
    if (motor) motor->ExitInstance();
  }

  static std::unique_ptr<CAdministradorGrafico> Motor(CFuenteMemoria& fuente) {
    auto m = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0);
    m->OnSize(0, 800, 600);
    m->InsertarSerie(&fuente);
    return m;
  }

  void Clic(CPoint p, UINT flags = 0) {
    motor->OnMouseMove(flags, p);
    motor->OnLButtonDown(MK_LBUTTON | flags, p);
    motor->OnLButtonUp(flags, p);
  }
  void Arrastrar(CPoint desde, CPoint hasta, UINT flags = 0) {
    motor->OnLButtonDown(MK_LBUTTON | flags, desde);
    motor->OnMouseMove(MK_LBUTTON | flags, CPoint((desde.x + hasta.x) / 2, (desde.y + hasta.y) / 2));
    motor->OnMouseMove(MK_LBUTTON | flags, hasta);
    motor->OnLButtonUp(flags, hasta);
  }
  void Pintar() {
    orv::test::CDCGrabado dc(800, 600);
    motor->RePintar(dc.get());
  }
  // Three clicks of tool 23: p0 and p1 for line A, p2 for the distance.
  void Crear(CPoint p0, CPoint p1, CPoint p2) {
    motor->SetHerrDibActiva(23, 0);
    Clic(p0);
    Clic(p1);
    Clic(p2);
    Pintar();
  }
  // The line of the pair drawn through p (its first point's x nearest).
  static COGLineaParalela* La(const std::vector<COGLineaParalela*>& lineas, int y0) {
    for (COGLineaParalela* l : lineas)
      if (std::abs(l->GetPuntoCart(0).y - y0) <= 2) return l;
    return nullptr;
  }

  CFuenteMemoria serie;
  std::unique_ptr<CAdministradorGrafico> motor;
};

TEST_F(ParalelasTest, ThreeClicksMakeAPairAndTheToolLeaves) {
  // Line A from (200, 300) to (400, 200): y = -0.5 x + 400; at x = 300 it is at 250, the third
  // click 100 pixels below.
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  EXPECT_TRUE(DeTipo(*motor, OG_PARALELAS).empty()) << "the tool removed itself";
  EXPECT_EQ(motor->GetHerrDibActiva(), 0) << "back to the pointer";
  const auto lineas = Lineas(*motor);
  ASSERT_EQ(lineas.size(), 2u);
  COGLineaParalela* a = La(lineas, 300);
  COGLineaParalela* b = La(lineas, 400);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(a->GetHermana(), b);
  EXPECT_EQ(b->GetHermana(), a);
  EXPECT_GT(a->GetIdPareja(), 0);
  EXPECT_EQ(a->GetIdPareja(), b->GetIdPareja());
  EXPECT_NEAR(a->GetDistanciaGuardada(), 100.0, 1.0) << "A's distance positive";
  EXPECT_NEAR(b->GetDistanciaGuardada(), -100.0, 1.0) << "B below: negative";
  EXPECT_NEAR(b->GetPuntoCart(1).y - a->GetPuntoCart(1).y, 100, 1);
  EXPECT_TRUE(a->IsVisible());
  EXPECT_TRUE(b->IsVisible());
}

TEST_F(ParalelasTest, ADragWithoutShiftMovesBothAndWithShiftOnlyOne) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  auto lineas = Lineas(*motor);
  COGLineaParalela* a = La(lineas, 300);
  COGLineaParalela* b = La(lineas, 400);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  const int ya = a->GetPuntoCart(0).y, yb = b->GetPuntoCart(0).y;

  // B dragged 30 pixels up: A follows.
  Arrastrar(CPoint(300, 350), CPoint(300, 320));
  Pintar();
  EXPECT_NEAR(b->GetPuntoCart(0).y, yb - 30, 2);
  EXPECT_NEAR(a->GetPuntoCart(0).y, ya - 30, 2);
  EXPECT_NEAR(a->GetDistancia(), 100.0, 2.0);

  // A dragged 40 pixels down with Shift: B stays and both distances follow.
  const int yb2 = b->GetPuntoCart(0).y;
  Arrastrar(CPoint(300, 220), CPoint(300, 260), MK_SHIFT);
  Pintar();
  EXPECT_NEAR(b->GetPuntoCart(0).y, yb2, 2) << "the sister stayed";
  EXPECT_NEAR(a->GetDistanciaGuardada(), 60.0, 2.0);
  EXPECT_NEAR(b->GetDistanciaGuardada(), -60.0, 2.0);
}

TEST_F(ParalelasTest, DeletingOneLineDeletesBoth) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  auto lineas = Lineas(*motor);
  ASSERT_EQ(lineas.size(), 2u);
  motor->BorrarObjeto(lineas[1], 1);
  EXPECT_TRUE(Lineas(*motor).empty());
}

TEST_F(ParalelasTest, LeavingTheToolBeforeTheThirdClickLeavesNoLines) {
  motor->SetHerrDibActiva(23, 0);
  Clic(CPoint(200, 300));
  Clic(CPoint(400, 200));
  motor->SetHerrDibActiva(0, 0);
  EXPECT_TRUE(DeTipo(*motor, OG_PARALELAS).empty());
  EXPECT_TRUE(Lineas(*motor).empty());
}

TEST_F(ParalelasTest, PairsMadeInOneSecondKeepDifferentIds) {
  std::set<int> ids;
  for (int i = 0; i < 5; ++i) Crear(CPoint(100 + 20 * i, 300), CPoint(300 + 20 * i, 200), CPoint(200 + 20 * i, 350));
  const auto lineas = Lineas(*motor);
  ASSERT_EQ(lineas.size(), 10u);
  for (COGLineaParalela* l : lineas) {
    ids.insert(l->GetIdPareja());
    ASSERT_NE(l->GetHermana(), nullptr);
    EXPECT_EQ(l->GetHermana()->GetIdPareja(), l->GetIdPareja());
  }
  EXPECT_EQ(ids.size(), 5u);
}

TEST_F(ParalelasTest, TheCommandCarriesDistanceAndIdAndPairsByIdOnLoading) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  auto lineas = Lineas(*motor);
  COGLineaParalela* a = La(lineas, 300);
  ASSERT_NE(a, nullptr);
  CCmdGenerator cmd;
  cmd.SetCommand(a->GetCommand());
  int pos = 0;
  CString id, valor, distancia, pareja;
  while (cmd.GetNextCampo(pos, id, valor)) {
    if (id == "318") distancia = valor;
    if (id == "319") pareja = valor;
  }
  EXPECT_EQ(distancia, "100.00000");
  EXPECT_EQ(pareja, CString(std::to_string(a->GetIdPareja()).c_str()));
}

TEST_F(ParalelasTest, AReopenedChartHoldsThePairAndEveryObjectAfterIt) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  // A trend line after the pair.
  motor->SetHerrDibActiva(11, 0);
  motor->OnLButtonDown(MK_LBUTTON, CPoint(100, 100));
  motor->OnMouseMove(MK_LBUTTON, CPoint(150, 120));
  motor->OnLButtonUp(0, CPoint(200, 150));
  ASSERT_EQ(DeTipo(*motor, OG_LINEA).size(), 1u);
  const int id = Lineas(*motor)[0]->GetIdPareja();

  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor->Serialize(ar); });
  CFuenteMemoria copia;
  copia.Anadir(BarrasSemilla(300));
  auto otro = Motor(copia);
  CMemFile entrada(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&entrada, CArchive::load);
  otro->Serialize(ar);
  const auto lineas = Lineas(*otro);
  ASSERT_EQ(lineas.size(), 2u);
  EXPECT_EQ(lineas[0]->GetHermana(), lineas[1]);
  EXPECT_EQ(lineas[1]->GetHermana(), lineas[0]);
  EXPECT_EQ(lineas[0]->GetIdPareja(), id);
  EXPECT_EQ(DeTipo(*otro, OG_LINEA).size(), 1u) << "the object after the pair is there";
  // Dragging one moves the other.
  orv::test::CDCGrabado dc(800, 600);
  otro->RePintar(dc.get());
  COGLineaParalela* b = La(lineas, 400);
  COGLineaParalela* a = La(lineas, 300);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  const int ya = a->GetPuntoCart(0).y;
  otro->OnLButtonDown(MK_LBUTTON, CPoint(300, 350));
  otro->OnMouseMove(MK_LBUTTON, CPoint(300, 330));
  otro->OnLButtonUp(0, CPoint(300, 330));
  otro->RePintar(dc.get());
  EXPECT_NEAR(a->GetPuntoCart(0).y, ya - 20, 2);
  otro->ExitInstance();
}

TEST_F(ParalelasTest, ALineWhosePartnerIsMissingMovesAlone) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  auto lineas = Lineas(*motor);
  COGLineaParalela* a = La(lineas, 300);
  ASSERT_NE(a, nullptr);
  COGLineaParalela* b = La(lineas, 400);
  ASSERT_NE(b, nullptr);
  // A chart whose file holds only A: B leaves without taking A along.
  a->SetHermana(nullptr);
  b->SetHermana(nullptr);
  motor->BorrarObjeto(b, 1);
  ASSERT_EQ(Lineas(*motor).size(), 1u);
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor->Serialize(ar); });
  CFuenteMemoria copia;
  copia.Anadir(BarrasSemilla(300));
  auto otro = Motor(copia);
  CMemFile entrada(datos.data(), static_cast<UINT>(datos.size()));
  CArchive ar(&entrada, CArchive::load);
  otro->Serialize(ar);
  const auto solas = Lineas(*otro);
  ASSERT_EQ(solas.size(), 1u);
  EXPECT_EQ(solas[0]->GetHermana(), nullptr);
  orv::test::CDCGrabado dc(800, 600);
  otro->RePintar(dc.get());
  const int y = solas[0]->GetPuntoCart(0).y;
  otro->OnLButtonDown(MK_LBUTTON, CPoint(300, 250));
  otro->OnMouseMove(MK_LBUTTON, CPoint(300, 270));
  otro->OnLButtonUp(0, CPoint(300, 270));
  otro->RePintar(dc.get());
  EXPECT_NEAR(solas[0]->GetPuntoCart(0).y, y + 20, 2);
  otro->ExitInstance();
}

TEST_F(ParalelasTest, AVerticalZoomKeepsThePriceDistance) {
  Crear(CPoint(200, 300), CPoint(400, 200), CPoint(300, 350));
  auto lineas = Lineas(*motor);
  COGLineaParalela* a = La(lineas, 300);
  COGLineaParalela* b = La(lineas, 400);
  ASSERT_TRUE(a != nullptr && b != nullptr);
  const double precio = a->GetPunto(0).Precio - b->GetPunto(0).Precio;
  motor->OnSize(0, 800, 400);
  Pintar();
  const double precioDespues = a->GetPunto(0).Precio - b->GetPunto(0).Precio;
  EXPECT_NEAR(precioDespues, precio, std::abs(precio) * 0.05);
  EXPECT_LT(std::abs(a->GetDistanciaGuardada()), 95.0) << "fewer pixels for the same prices";
}

}  // namespace

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CVentanaFalsa;

// Both lines on the base's doubles, so that the storing query can be set.
class ParalelasRegistroTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    ASSERT_TRUE(orv::EnsureQtApp());
    orv::RegistrarObjetos_figures2();
  }
  ParalelasRegistroTest() : ventana(&adm) {
    a = dynamic_cast<COGLineaParalela*>(ventana.CrearObjeto(OG_LINEA_PARALELA, 1));
    b = dynamic_cast<COGLineaParalela*>(ventana.CrearObjeto(OG_LINEA_PARALELA, 1));
    a->SetHermana(b);
    b->SetHermana(a);
    a->SetIdPareja(77);
    b->SetIdPareja(77);
    a->SetDistancia(12.5);
    b->SetDistancia(-12.5);
  }
  static CString Guardar(COGLineaParalela* l) {
    CMemFile f;
    {
      CArchive ar(&f, CArchive::store);
      l->Serialize(ar);
      ar.Close();
    }
    if (f.GetLength() == 0) return CString();
    f.SeekToBegin();
    CArchive ar(&f, CArchive::load);
    CString s;
    ar >> s;
    return s;
  }

  CAdmGraficoFalso adm;
  CVentanaFalsa ventana;
  COGLineaParalela* a = nullptr;
  COGLineaParalela* b = nullptr;
};

TEST_F(ParalelasRegistroTest, StoringWritesTheSistersRecordAndRenewsTheIdOfBoth) {
  adm.almacenable = FALSE;
  EXPECT_TRUE(Guardar(a).IsEmpty()) << "nothing outside a storing document";
  EXPECT_EQ(a->GetIdPareja(), 77);

  adm.almacenable = TRUE;
  adm.idVentana = 3;
  // A writes B's record: B's command carries the id it had, then B draws a new one.
  const CString registroB = Guardar(a);
  CCmdGenerator cab;
  cab.SetCommand(registroB);
  EXPECT_EQ(cab.GetFormat(), 1);
  EXPECT_EQ(cab.GetIDCommand(), 11);
  EXPECT_EQ(cab.GetTexto(1), "3");
  EXPECT_EQ(cab.GetTexto(2), "32");
  CString handle;
  handle.Format("%u", b->GetHandle());
  EXPECT_EQ(cab.GetTexto(3), handle);
  EXPECT_NE(registroB.Find("-12.50000"), -1) << registroB.GetString();
  EXPECT_NE(registroB.Find("77"), -1);
  const int nuevo = b->GetIdPareja();
  EXPECT_NE(nuevo, 77);
  EXPECT_GT(nuevo, 0);
  // B writes A's record: A's command still says 77, then A takes B's new id.
  const CString registroA = Guardar(b);
  EXPECT_NE(registroA.Find("12.50000"), -1);
  EXPECT_EQ(a->GetIdPareja(), nuevo);
  EXPECT_EQ(b->GetIdPareja(), nuevo);
}

TEST_F(ParalelasRegistroTest, ANewIdIsNeverOneAnotherLineOfThePaneHolds) {
  auto* c = dynamic_cast<COGLineaParalela*>(ventana.CrearObjeto(OG_LINEA_PARALELA, 1));
  for (int i = 0; i < 200; ++i) {
    c->SetIdPareja(a->NuevoID());
    EXPECT_NE(c->GetIdPareja(), 77);
    EXPECT_GT(c->GetIdPareja(), 0);
  }
}

TEST_F(ParalelasRegistroTest, ClosingThePaneLeavesTheSisterToTheEngine) {
  ventana.estadoVentana = 1;
  adm.estado = ESTADO_GRAFICO_CARGANDO;
  EXPECT_EQ(a->ExitInstance(), 1);
  EXPECT_EQ(ventana.objetos.size(), 2u);
  EXPECT_EQ(a->GetViva(), 1);
}

TEST_F(ParalelasRegistroTest, ColourStatusAndPropertiesReachTheSister) {
  a->SetColor(0x00FF00);
  EXPECT_EQ(b->GetColor(), 0x00FF00u);
  a->SetGrosor(3);
  a->SetProlongarDerecha(TRUE);
  a->PasarPropiedades();
  EXPECT_EQ(b->GetGrosor(), 3);
  EXPECT_TRUE(b->GetProlongarDerecha());
}

}  // namespace

namespace {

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

TEST_F(ParalelasRegistroTest, WhileDraggedTheSisterIsDrawnAtTheStoredDistanceRoundedHalvesTowardZero) {
  a->SetArrastrando(TRUE);
  orv::test::CDCGrabado dc(800, 500);
  a->Dibujar(dc.get(), CPoint(10, 100), CPoint(50, 80));
  // 100 + 12.5 = 112.5 -> 112; 80 + 12.5 = 92.5 -> 92.
  EXPECT_EQ(Trazos(dc.grabador),
            (std::vector<std::string>{"MoveTo 10 112", "LineTo 50 92", "MoveTo 10 100", "LineTo 50 80"}));
}

TEST_F(ParalelasRegistroTest, AnAdjustedLineTakesItsSisterAlongKeepingHerX) {
  CArray<CPoint> puntos;
  puntos.Add(CPoint(30, 40));
  puntos.Add(CPoint(70, 60));
  b->SetPuntosCart(puntos, 0);
  puntos[0] = CPoint(10, 100);
  puntos[1] = CPoint(50, 80);
  a->SetPuntosCart(puntos, 0);
  a->OnAjusteLinea();
  EXPECT_EQ(b->GetPuntoCart(0), CPoint(30, 112));
  EXPECT_EQ(b->GetPuntoCart(1), CPoint(70, 92));
}


// ---- the preview on a chart's own window --------------------------------------------------------------

// A chart in a window: the tool's rubber band lies on the view's picture, which the chart's own
// paints (a tick's) redraw under it.
class ParalelasEnVentanaTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
    vista = new CVistaGraficoSimple;
    grafico = std::make_unique<CGraficoEnMarco>(vista);
    ASSERT_TRUE(grafico->Creado());
    motor = grafico->motor.get();
    Pintar();
  }
  void TearDown() override { grafico.reset(); }

  // A paint of the whole chart, as a tick that moves the caption and the last bar asks for.
  void Pintar() {
    vista->Invalidate(FALSE);
    vista->UpdateWindow();
  }
  // What the view shows now, and how many of its pixels along a segment (its inner three fifths,
  // away from the other line's ends) differ from the chart's picture without bands.
  QImage Pantalla() {
    CClientDC dc(vista);
    return dc.GetSurface()->Snapshot().copy(0, 0, 800, 600);
  }
  static int Marcados(const QImage& pantalla, const QImage& grafico, CPoint a, CPoint b) {
    int n = 0;
    for (int i = 20; i <= 80; ++i) {
      const int x = a.x + (b.x - a.x) * i / 100, y = a.y + (b.y - a.y) * i / 100;
      bool distinto = false;
      for (int dy = -1; dy <= 1; ++dy) distinto = distinto || pantalla.pixel(x, y + dy) != grafico.pixel(x, y + dy);
      n += distinto;
    }
    return n;
  }

  CRegistroObjetos::Temporal registroTemporal;
  CVistaGraficoSimple* vista = nullptr;
  std::unique_ptr<CGraficoEnMarco> grafico;
  CAdministradorGrafico* motor = nullptr;
};

// From the release of the first line on, the parallel follows the pointer beside the first line,
// both on the screen before the third click, also after the chart was painted under them.
TEST_F(ParalelasEnVentanaTest, TheParallelFollowsThePointerFromTheSecondPoint) {
  const CPoint p0(200, 300), p1(400, 200);
  motor->SetHerrDibActiva(23, 0);
  motor->OnMouseMove(0, p0);
  motor->OnLButtonDown(MK_LBUTTON, p0);
  motor->OnMouseMove(MK_LBUTTON, CPoint(300, 260));
  Pintar();
  motor->OnMouseMove(MK_LBUTTON, p1);
  motor->OnLButtonUp(0, p1);
  const QImage sinBandas = motor->Imagen(FALSE);
  EXPECT_GT(Marcados(Pantalla(), sinBandas, p0, p1), 50) << "the first line is on the screen once dragged out";
  for (int y : {330, 360, 380}) {
    // Two moves (no button: only the pointer moves), then a paint of the chart under the band.
    motor->OnMouseMove(0, CPoint(300, y - 12));
    motor->OnMouseMove(0, CPoint(300, y));
    for (bool pintado : {false, true}) {
      SCOPED_TRACE(std::to_string(y) + (pintado ? " tras pintar" : ""));
      if (pintado) Pintar();
      const QImage pantalla = Pantalla();
      // The line p0-p1 is y = -0.5 x + 400: at x = 300 it lies at 250, the pointer y - 250 below.
      const int k = y - 250;
      EXPECT_GT(Marcados(pantalla, sinBandas, p0, p1), 50) << "the first line stays";
      EXPECT_GT(Marcados(pantalla, sinBandas, CPoint(p0.x, p0.y + k), CPoint(p1.x, p1.y + k)), 50)
          << "the parallel through the pointer";
      // and none where the pointer was before
      EXPECT_LT(Marcados(pantalla, sinBandas, CPoint(p0.x, p0.y + k - 12), CPoint(p1.x, p1.y + k - 12)), 5);
    }
  }
  motor->OnLButtonDown(MK_LBUTTON, CPoint(300, 380));
  motor->OnLButtonUp(0, CPoint(300, 380));
  EXPECT_TRUE(DeTipo(*motor, OG_PARALELAS).empty());
  EXPECT_EQ(Lineas(*motor).size(), 2u);
  Pintar();
  // Placed, the pair is part of the chart's picture and no band is left on the screen.
  const QImage final = motor->Imagen(FALSE);
  EXPECT_EQ(Marcados(Pantalla(), final, p0, p1), 0);
  EXPECT_GT(Marcados(final, sinBandas, CPoint(p0.x, p0.y + 130), CPoint(p1.x, p1.y + 130)), 50);
}

}  // namespace
