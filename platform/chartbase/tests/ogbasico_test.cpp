// The two-point object: conversions between chart points and pixels, painting, drawing and editing
// with the mouse through the tracker, and its command string and object record.
#include "chartbase/camposcomando.h"
#include "chartbase/ogbasico.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/tests/dobles.h"
#include "propertyeditor/editorpropiedades.h"
#include "utilkit/cmdgenerator.h"

#include "base/archive.h"
#include "base/file.h"

#include <gtest/gtest.h>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CVentanaFalsa;

class OGBasicoTest : public ::testing::Test {
protected:
  OGBasicoTest() : ventana(&adm) {
    adm.Calendario(20240102, 100);  // 100 working days from 2 January 2024
    ventana.pEscala = &escala;
  }

  // A finished line between two pixels.
  std::unique_ptr<COGBasico> Linea(CPoint a, CPoint b) {
    CRect r(a, b);
    auto o = std::make_unique<COGBasico>(&r, &ventana, &adm, nullptr, nullptr, &escala, 0);
    o->SetPuntosPixel(a, b);
    o->SetDibujando(FALSE);
    return o;
  }

  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
};

TEST_F(OGBasicoTest, ChartPointsRoundTripThroughPixels) {
  COGBasico o(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  // x 45 is offset 4 (bar width 10), y 300 is the price 20.
  const st_punto p = o.TransformPoint(CPoint(45, 300));
  EXPECT_EQ(p.Fecha, adm.GetFechaFinEV(4));
  EXPECT_EQ(p.Hora, 0);
  EXPECT_DOUBLE_EQ(p.Precio, 20.0);
  EXPECT_EQ(p.nBarrasExtra, 0);
  EXPECT_EQ(o.TransformPoint(p), CPoint(45, 300));
}

TEST_F(OGBasicoTest, AnObjectStaysOnItsDatesThroughScrollAndZoom) {
  auto o = Linea({45, 300}, {95, 200});  // positions 4 and 9
  const st_punto p0 = o->GetPunto(0);
  adm.primera = 3;  // scrolled by three bars
  escala.ancho = 5;  // zoomed out
  escala.pixelesPorUnidad = 20;
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 3, 50);
  EXPECT_EQ(o->GetPunto(0), p0);
  // Position 4 is offset 1 now: x = 5 + 2.5.
  EXPECT_EQ(o->GetPuntoCart(0), CPoint(7, 100));
}

TEST_F(OGBasicoTest, PointsBeyondTheLastBarKeepTheirDistance) {
  COGBasico o(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  const st_punto p = o.TransformPoint(CPoint(1035, 300));  // offset 103: three bars after the last
  EXPECT_EQ(p.Fecha, adm.GetFechaFinEV(99));
  EXPECT_EQ(p.nBarrasExtra, 4);
  EXPECT_EQ(o.TransformPoint(p).x, 1035);
  // Before the first bar likewise.
  const st_punto antes = o.TransformPoint(CPoint(-25, 300));
  EXPECT_EQ(antes.Fecha, adm.GetFechaFinEV(0));
  EXPECT_EQ(antes.nBarrasExtra, -3);
  EXPECT_EQ(o.TransformPoint(antes).x, -25);
  // New bars arrive: the point stays on the same slot of time.
  adm.ev.AnadirFechaHora(CFuenteMemoria::SumarDias(adm.GetFechaFinEV(99), 3), 0);
  EXPECT_EQ(o.TransformPoint(p).x, 1035);
}

TEST_F(OGBasicoTest, ACompressionChangeFindsThePeriodThatHoldsTheDate) {
  COGBasico o(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  const st_punto p = o.TransformPoint(CPoint(65, 300));  // 2024-01-10, a Wednesday
  ASSERT_EQ(p.Fecha, 20240110);
  // Weekly positions, dated by their Fridays.
  adm.ev.Vaciar();
  for (long f : {20240105L, 20240112L, 20240119L}) adm.ev.AnadirFechaHora(f, 0);
  EXPECT_EQ(o.TransformPoint(p).x, 15);  // the week of 12 January, offset 1
}

TEST_F(OGBasicoTest, PaintSelectsThePenAndDrawsTheSegment) {
  auto o = Linea({45, 300}, {95, 200});
  o->SetColor(0x0000FF);
  o->SetEstilo(PS_DOT);
  o->SetGrosor(1);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 99);
  const auto ops = dc.grabador.Ops();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops[ops.size() - 2].name, "MoveTo");
  EXPECT_EQ(ops.back().name, "LineTo");
  EXPECT_EQ(ops.back().pen.lopnColor, 0x0000FFu);
  EXPECT_EQ(ops.back().pen.lopnStyle & 0xF, static_cast<UINT>(PS_DOT));
  EXPECT_EQ(ops.back().rop2, R2_COPYPEN);
  // The hit region follows the segment.
  EXPECT_TRUE(o->PtInObject(CPoint(70, 252)));
  EXPECT_FALSE(o->PtInObject(CPoint(70, 280)));
}

TEST_F(OGBasicoTest, PrintingScalesThePenWidth) {
  auto o = Linea({45, 300}, {95, 200});
  o->SetGrosor(2);
  CPrintGDI impresion(3.0, 3.0);
  adm.pPrint = &impresion;
  o->SetPrinting(TRUE);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 99);
  EXPECT_EQ(dc.grabador.Ops().back().pen.lopnWidth.x, 6);
  o->SetPrinting(FALSE);
  dc.grabador.Clear();
  o->Pintar(dc.get(), 0, 99);
  EXPECT_EQ(dc.grabador.Ops().back().pen.lopnWidth.x, 2);
}

TEST_F(OGBasicoTest, PaintProlongsToThePaneEdges) {
  auto o = Linea({105, 300}, {205, 200});  // bar centres: the points fall on the pixels given
  o->SetProlongarDerecha(TRUE);
  ventana.rect = CRect(0, 0, 400, 500);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 99);
  const auto ops = dc.grabador.Ops();
  ASSERT_GE(ops.size(), 2u);
  EXPECT_EQ(ops.back().args, (std::vector<int>{400, 5}));
  EXPECT_TRUE(o->PtInObject(CPoint(350, 56)));  // the band covers the prolongation
  // A vertical segment is not prolonged and keeps its band.
  auto v = Linea({105, 300}, {105, 200});
  v->SetProlongarDerecha(TRUE);
  v->SetProlongarIzquierda(TRUE);
  dc.grabador.Clear();
  v->Pintar(dc.get(), 0, 99);
  EXPECT_EQ(dc.grabador.Ops().back().args, (std::vector<int>{105, 200}));
  EXPECT_TRUE(v->PtInObject(CPoint(107, 250)));
}

TEST_F(OGBasicoTest, DrawingPressDragRelease) {
  CRect r(45, 300, 45, 300);
  COGBasico o(&r, &ventana, &adm, nullptr, nullptr, &escala, 0);
  ASSERT_TRUE(o.GetDibujando());
  CDCGrabado dc(800, 500);
  EXPECT_NE(o.OnLButtonDown(MK_LBUTTON, CPoint(45, 300), dc.get(), 0), 0);
  EXPECT_NE(o.OnMouseMove(MK_LBUTTON, CPoint(75, 280), dc.get(), 0), 0);
  EXPECT_NE(o.OnMouseMove(MK_LBUTTON, CPoint(95, 200), dc.get(), 0), 0);
  EXPECT_NE(o.OnLButtonUp(0, CPoint(95, 200), dc.get(), 0), 0);
  EXPECT_FALSE(o.GetDibujando());
  // Every rubber band is drawn with R2_NOTXORPEN and erased again: the picture is as before.
  for (const auto& op : dc.grabador.Ops()) {
    if (op.name == "LineTo") {
      EXPECT_EQ(op.rop2, R2_NOTXORPEN);
    }
  }
  EXPECT_EQ(dc->GetPixel(60, 293), 0xFFFFFFu);
  EXPECT_EQ(o.GetPunto(0).Fecha, adm.GetFechaFinEV(4));
  EXPECT_DOUBLE_EQ(o.GetPunto(1).Precio, 30.0);
}

TEST_F(OGBasicoTest, MoveAndResizeThroughTheTracker) {
  auto o = Linea({45, 300}, {95, 200});
  o->SetSeleccionado(TRUE);
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 99);
  // A press on the second point's handle resizes: only the second point follows.
  ASSERT_NE(o->OnLButtonDown(MK_LBUTTON, CPoint(95, 200), dc.get(), 0), 0);
  EXPECT_TRUE(o->GetTracker()->CambiandoTamano());
  o->OnMouseMove(MK_LBUTTON, CPoint(125, 150), dc.get(), 0);
  EXPECT_NE(o->OnLButtonUp(0, CPoint(125, 150), dc.get(), 0), 0);
  EXPECT_EQ(o->GetPuntoCart(0), CPoint(45, 300));
  EXPECT_EQ(o->GetPuntoCart(1), CPoint(125, 150));
  EXPECT_EQ(o->GetPunto(1).Fecha, adm.GetFechaFinEV(12));
  EXPECT_DOUBLE_EQ(o->GetPunto(1).Precio, 35.0);
  EXPECT_EQ(adm.finesArrastre, 1);
  // A press inside the band moves the whole line.
  ASSERT_NE(o->OnLButtonDown(MK_LBUTTON, CPoint(85, 225), dc.get(), 0), 0);
  EXPECT_TRUE(o->GetTracker()->Moviendo());
  EXPECT_NE(o->OnLButtonUp(0, CPoint(105, 215), dc.get(), 0), 0);
  EXPECT_EQ(o->GetPuntoCart(0), CPoint(65, 290));
  EXPECT_EQ(o->GetPuntoCart(1), CPoint(145, 140));
  EXPECT_DOUBLE_EQ(o->GetPunto(0).Precio, 21.0);
  // A press away from the object is not taken.
  EXPECT_EQ(o->OnLButtonDown(MK_LBUTTON, CPoint(400, 400), dc.get(), 0), 0);
  // Not selected: the object takes no press.
  o->SetSeleccionado(FALSE);
  EXPECT_EQ(o->OnLButtonDown(MK_LBUTTON, CPoint(65, 290), dc.get(), 0), 0);
}

TEST_F(OGBasicoTest, CommandStringRoundTrip) {
  auto o = Linea({45, 300}, {95, 200});
  o->SetNombre("Directriz; alcista");
  o->SetColor(0x123456);
  o->SetGrosor(3);
  o->SetTipoRepresentacion(4);
  o->SetProlongarDerecha(TRUE);
  o->GetNiveles().Add(38.2);
  o->GetNiveles().Add(61.8);
  const CString texto = o->GetCommand();

  COGBasico copia(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  copia.SetCommand(texto + "99999=desconocido;");
  EXPECT_FALSE(copia.GetDibujando());
  EXPECT_EQ(copia.GetNombre(), "Directriz; alcista");
  EXPECT_EQ(copia.GetColor(), 0x123456u);
  EXPECT_EQ(copia.GetGrosor(), 3);
  EXPECT_EQ(copia.GetTipoRepresentacion(), 4);
  EXPECT_TRUE(copia.GetProlongarDerecha());
  EXPECT_EQ(copia.GetPunto(0), o->GetPunto(0));
  EXPECT_EQ(copia.GetPunto(1), o->GetPunto(1));
  ASSERT_EQ(copia.GetNiveles().GetSize(), 2);
  EXPECT_DOUBLE_EQ(copia.GetNiveles()[1], 61.8);
  EXPECT_EQ(copia.GetCommand(), texto);
}

TEST_F(OGBasicoTest, DamagedFieldsChangeNothing) {
  auto o = Linea({45, 300}, {95, 200});
  o->GetNiveles().Add(50.0);
  const CString antes = o->GetCommand();
  // Colours out of range, a width that is no number, a level list that lost a level, a point
  // without its price, a representation beyond the last type.
  o->SetCommand("9005=16777216;9008=3x;9019=3;9020=1.0;9020=2.0;9040=20240301;9041=0;9021=12;");
  EXPECT_EQ(o->GetCommand(), antes);
}

TEST_F(OGBasicoTest, InternalIdsTravelOnlyWhenStoringAndAreKeptWhileTheFlagIsSet) {
  auto o = Linea({45, 300}, {95, 200});
  EXPECT_EQ(o->GetCommand().Find("9002="), -1);
  adm.estado = ESTADO_GRAFICO_ALMACENANDO;
  CString texto = o->GetCommand();
  EXPECT_NE(texto.Find("9002="), -1);
  COGBasico otro(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  const int propio = otro.GetInternalID();
  adm.SetMantenerIds(TRUE);
  otro.SetCommand(texto);
  EXPECT_EQ(otro.GetInternalID(), propio);
  adm.SetMantenerIds(FALSE);
  otro.SetCommand(texto);
  EXPECT_EQ(otro.GetInternalID(), o->GetInternalID());
}

TEST_F(OGBasicoTest, ObjectRecordIsOneArchiveString) {
  auto o = Linea({45, 300}, {95, 200});
  o->SetTipoObject(OG_LINEA);
  adm.idVentana = 2;
  CMemFile f;
  {
    CArchive ar(&f, CArchive::store);
    o->Serialize(ar);
    o->SetIsSerializable(FALSE);
    o->Serialize(ar);  // not serialisable: nothing
  }
  f.SeekToBegin();
  CArchive ar(&f, CArchive::load);
  CString leido;
  ar >> leido;
  CString esperado;
  esperado.Format("*1,11,2,6,%u;", o->GetHandle());
  EXPECT_EQ(leido, esperado + o->GetCommand());
  EXPECT_EQ(f.GetPosition(), f.GetLength());
  CCmdGenerator cmd;
  cmd.SetCommand(leido);
  EXPECT_EQ(cmd.GetIDCommand(), 11);
  EXPECT_EQ(cmd.GetTexto(2), "6");
}

TEST_F(OGBasicoTest, HitTestMeasuresTheDistanceToTheSegment) {
  auto o = Linea({45, 300}, {95, 200});
  CDCGrabado dc(800, 500);
  o->Pintar(dc.get(), 0, 99);
  EXPECT_NE(o->HitTest(CPoint(70, 250)), 0);
  EXPECT_NE(o->HitTest(CPoint(72, 250)), 0);   // 1.8 pixels off
  EXPECT_EQ(o->HitTest(CPoint(75, 250)), 0);   // 4.5 pixels off
  EXPECT_EQ(o->HitTest(CPoint(120, 150)), 0);  // on the straight line, beyond the segment
  o->SetProlongarDerecha(TRUE);
  EXPECT_NE(o->HitTest(CPoint(120, 150)), 0);
}

TEST_F(OGBasicoTest, PropertyPagesOfTheBase) {
  auto o = Linea({45, 300}, {95, 200});
  EXPECT_EQ(o->OnMostrarPropiedades(1, 1), 0);  // no editor
  CEditorPropiedades editor;
  o->SetNombre("Linea 1");
  o->SetEditorPropiedades(&editor);
  ASSERT_EQ(o->OnMostrarPropiedades(0, 1), 1);
  EXPECT_EQ(editor.GetCaption(), "Propiedades del Objeto Linea 1");
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(o.get()));
  EXPECT_EQ(editor.GetNumeroPaginas(), 3);  // no alert page: the base object takes no alerts
  const CArrayAtributos& filas = *o->GetAtributos();
  ASSERT_EQ(filas.GetSize(), 4);
  const struct {
    const char* etiqueta;
    int tipo, pagina;
  } esperadas[] = {{"Nombre", ATRIB_TEXTO, 0}, {"Borde", ATRIB_COLOR, 1}, {"Estilo", ATRIB_ESTILO, 2},
                   {"Grosor", ATRIB_GROSOR, 2}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(filas.GetAt(i).strEtiqueta, esperadas[i].etiqueta);
    EXPECT_EQ(filas.GetAt(i).nTipo, esperadas[i].tipo);
    EXPECT_EQ(filas.GetAt(i).nPagina, esperadas[i].pagina);
  }
  orv::test::AceptarPropiedades(*o, [](CArrayAtributos& f) {
    f[0].strTexto = "Soporte";
    f[1].crColor = 0x00FF00;
    f[2].entero.nValor = PS_DASH;
    f[3].entero.nValor = 4;
  });
  EXPECT_EQ(o->GetNombre(), "Soporte");
  EXPECT_EQ(o->GetColor(), 0x00FF00u);
  EXPECT_EQ(o->GetEstilo(), PS_DASH);
  EXPECT_EQ(o->GetGrosor(), 4);
  EXPECT_EQ(adm.modificado, 1);
  EXPECT_EQ(adm.cambiados, std::vector<CObjetoGrafico*>{o.get()});
  // A width out of range is not taken.
  orv::test::AceptarPropiedades(*o, [](CArrayAtributos& f) { f[3].entero.nValor = 5000; });
  EXPECT_EQ(o->GetGrosor(), 4);
}

TEST(OGBasicoNpt, ThreeClicksPlaceThreePoints) {
  CAdmGraficoFalso adm;
  adm.Calendario(20240102, 50);
  CEscalaLineal escala;
  CVentanaFalsa ventana(&adm);
  CRect r(0, 0, 0, 0);
  COGBasicoNpt o(3, &r, &ventana, &adm, nullptr, nullptr, &escala, 0);
  CDCGrabado dc(400, 400);
  EXPECT_NE(o.OnLButtonDown(MK_LBUTTON, CPoint(15, 300), dc.get(), 0), 0);
  o.OnMouseMove(MK_LBUTTON, CPoint(55, 250), dc.get(), 0);
  EXPECT_NE(o.OnLButtonUp(0, CPoint(55, 250), dc.get(), 0), 0);
  EXPECT_EQ(o.GetNumPuntosColocados(), 2);
  EXPECT_TRUE(o.GetDibujando());
  o.OnMouseMove(0, CPoint(95, 320), dc.get(), 0);
  o.OnLButtonDown(MK_LBUTTON, CPoint(95, 320), dc.get(), 0);
  EXPECT_NE(o.OnLButtonUp(0, CPoint(95, 320), dc.get(), 0), 0);
  EXPECT_FALSE(o.GetDibujando());
  CArray<st_punto> puntos;
  o.GetPuntos(puntos, 0);
  ASSERT_EQ(puntos.GetSize(), 3);
  EXPECT_EQ(puntos[2].Fecha, adm.GetFechaFinEV(9));
  EXPECT_DOUBLE_EQ(puntos[2].Precio, 18.0);
  EXPECT_EQ(dc->GetPixel(35, 275), 0xFFFFFFu);  // the bands were erased

  // Its command string brings the points back.
  COGBasicoNpt copia(3, nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
  copia.SetCommand(o.GetCommand());
  EXPECT_FALSE(copia.GetDibujando());
  CArray<st_punto> otros;
  copia.GetPuntos(otros, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(otros[i], puntos[i]);
}

}  // namespace
