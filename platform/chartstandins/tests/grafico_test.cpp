// The engine with the stand-in objects: the column reducer, what a change redraws, the mouse and
// the keys over objects, and real-time bars.
#include <algorithm>
#include <set>

#include "chartbase/ogbasico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/ogmanagerbar.h"
#include "fixture_grafico.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/surface.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

QImage Foto(CDC& dc) { return dc.GetSurface()->Snapshot().copy(); }

// The pixels where two pictures differ, and the least x among them below the caption lines of
// the panes (rows from yDesde to yHasta).
int Diferencias(const QImage& a, const QImage& b, int yDesde = 0, int yHasta = INT_MAX, int* menorX = nullptr) {
  if (a.size() != b.size()) return -1;
  int n = 0;
  if (menorX != nullptr) *menorX = INT_MAX;
  for (int y = std::max(0, yDesde); y < std::min(a.height(), yHasta); ++y)
    for (int x = 0; x < a.width(); ++x)
      if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF)) {
        ++n;
        if (menorX != nullptr) *menorX = std::min(*menorX, x);
      }
  return n;
}

// Counts the drawing calls by name.
std::map<std::string, int> Llamadas(const orv::DrawRecorder& r) {
  std::map<std::string, int> n;
  for (const auto& op : r.Ops()) ++n[op.name];
  return n;
}

TEST(ReductorPixeles, IgualQueLaReduccionUnaAUna) {
  CFuenteMemoria serie;
  serie.Anadir(BarrasSemilla(5000, 3));
  for (double ancho : {0.9, 0.37, 0.05}) {
    CEjeTiempo eje;
    eje.SetArea(10, 410);
    eje.SetTotalBarras(5000);
    eje.SetAnchoBarra(ancho);
    eje.SetPrimeraBarra(700);
    CReductorPixeles r;
    r.Reducir(
        &serie, TRUE, 0, 10, 410, [&](int x) { return eje.BarraDeX(x); }, [](long p) { return p < 5000 ? p : -1L; }, 1);
    // Brute force: every bar in view, put in the column of its first pixel.
    std::map<int, tagCOLUMNA_PIXEL> esperado;
    for (long b = eje.GetPrimeraBarra(); b <= std::min(4999L, eje.GetUltimaBarra()); ++b) {
      const tagBARRA barra = serie.GetBarra(static_cast<int>(b));
      const int x = eje.XDeBarra(b);
      auto [it, nueva] = esperado.try_emplace(x);
      tagCOLUMNA_PIXEL& c = it->second;
      if (nueva) {
        c.x = x;
        c.apertura = barra.Apertura;
        c.maximo = barra.Maximo;
        c.minimo = barra.Minimo;
      }
      c.maximo = std::max(c.maximo, barra.Maximo);
      c.minimo = std::min(c.minimo, barra.Minimo);
      c.cierre = barra.Cierre;
      c.volumen += barra.Volumen;
      c.ultimaBarra = b;
    }
    ASSERT_EQ(r.Columnas().size(), esperado.size()) << ancho;
    for (const tagCOLUMNA_PIXEL& c : r.Columnas()) {
      const tagCOLUMNA_PIXEL& e = esperado.at(c.x);
      EXPECT_EQ(c.apertura, e.apertura);
      EXPECT_EQ(c.maximo, e.maximo);
      EXPECT_EQ(c.minimo, e.minimo);
      EXPECT_EQ(c.cierre, e.cierre);
      EXPECT_EQ(c.volumen, e.volumen);
      EXPECT_EQ(c.ultimaBarra, e.ultimaBarra);
    }
  }
  // A tick on the last bar updates the last column only.
  CEjeTiempo eje;
  eje.SetArea(0, 100);
  eje.SetTotalBarras(5000);
  eje.SetAnchoBarra(0.02);
  CReductorPixeles r;
  r.Reducir(
      &serie, TRUE, 0, 0, 100, [&](int x) { return eje.BarraDeX(x); }, [](long p) { return p < 5000 ? p : -1L; }, 1);
  tagBARRA ultima = serie.GetBarra(4999);
  ultima.Maximo = 1e6;
  ultima.Cierre = 999.0;
  serie.SetBarra(4999, ultima);
  ASSERT_TRUE(r.ActualizarUltima(&serie));
  EXPECT_EQ(r.Columnas().back().maximo, 1e6);
  EXPECT_EQ(r.Columnas().back().cierre, 999.0);
}

TEST_F(GraficoTest, DesplazarUnaBarraSoloDibujaLaColumnaNueva) {
  // Fixed scales: the range does not move with the view.
  for (int i = 0; i < 2; ++i) {
    motor.GetVentana(i)->GetEscala()->SetAutomatica(FALSE);
    motor.GetVentana(i)->GetEscala()->SetManual(50.0, 120.0);
  }
  motor.Desplazar(-60);
  motor.ActualizarGrafico();
  orv::DrawRecorder completo;
  motor.SetRegistroDibujo(&completo);
  motor.RePintar(&dc);
  orv::DrawRecorder registro;
  motor.SetRegistroDibujo(&registro);
  ASSERT_TRUE(motor.Desplazar(1));
  motor.RePintar(&dc);
  motor.SetRegistroDibujo(nullptr);
  const QImage despues = Foto(dc);
  // The picture moved (one blit a pane) and the objects drew the columns at the right edge only.
  const auto llamadas = Llamadas(registro);
  EXPECT_LT(registro.Ops().size() * 3, completo.Ops().size());
  EXPECT_EQ(llamadas.count("Polyline") ? llamadas.at("Polyline") : 0, 1);  // the average, once
  // And it is the picture a full drawing gives, also when the rows move in memory (nothing
  // records the images then).
  motor.ActualizarGrafico();
  motor.RePintar(&dc);
  EXPECT_EQ(Diferencias(Foto(dc), despues), 0);
  for (long paso : {1L, -3L}) {
    ASSERT_TRUE(motor.Desplazar(paso));
    motor.RePintar(&dc);
    const QImage movida = Foto(dc);
    motor.ActualizarGrafico();
    motor.RePintar(&dc);
    EXPECT_EQ(Diferencias(Foto(dc), movida), 0) << paso;
  }
}

TEST_F(GraficoTest, UnPrecioNuevoSoloDibujaSuBarra) {
  motor.RePintar(&dc);
  const QImage antes = Foto(dc);
  orv::DrawRecorder registro;
  motor.SetRegistroDibujo(&registro);
  // A tick raises the close and the high of the last bar inside the scale's range.
  tagBARRA b = serie.GetBarra(serie.GetNumBarras() - 1);
  b.Cierre += 0.3;
  b.Maximo = std::max(b.Maximo, b.Cierre);
  serie.SetBarra(serie.GetNumBarras() - 1, b);
  tagFECHA_HORA fh;
  EXPECT_EQ(motor.OnNeedCalculate(&serie, fh, YRB_MODO_TIEMPOREAL), 1);
  motor.RePintar(&dc);
  motor.SetRegistroDibujo(nullptr);
  const QImage despues = Foto(dc);
  // Below the caption line of the upper pane only the last bar's columns changed.
  const long ultima = serie.GetNumBarras() - 1;
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  int menorX = 0;
  EXPECT_GT(Diferencias(antes, despues, d.top, d.bottom, &menorX), 0);
  EXPECT_GE(menorX, motor.GetEje().XDeBarra(ultima));
  EXPECT_EQ(Llamadas(registro).count("BitBlt") ? 0 : 1, 1);  // nothing moved
  motor.ActualizarGrafico();
  motor.RePintar(&dc);
  EXPECT_EQ(Diferencias(Foto(dc), despues), 0);
}

TEST_F(GraficoTest, UnaBarraNuevaSigueLaVista) {
  tagBARRA b = serie.GetBarra(serie.GetNumBarras() - 1);
  b.Fecha = CFuenteMemoria::SumarDias(b.Fecha, 3);
  serie.Anadir(b);
  const long ultimaAntes = motor.GetEje().GetUltimaBarra();
  tagFECHA_HORA fh;
  motor.OnNeedCalculate(&serie, fh, YRB_MODO_TIEMPOREAL);
  EXPECT_EQ(motor.GetEspacioVirtual()->GetTotalBarrasEV(), 251);
  EXPECT_EQ(motor.GetEje().GetUltimaBarra(), ultimaAntes + 1);
}

TEST_F(GraficoTest, LaCruzNoDibujaNingunObjeto) {
  orv::DrawRecorder registro;
  motor.SetRegistroDibujo(&registro);
  motor.SetMostrarCruz(TRUE);
  motor.OnMouseMove(0, CPoint(300, 200));
  motor.DibujarCruz(&dc);
  motor.OnMouseMove(0, CPoint(310, 420));
  motor.DibujarCruz(&dc);
  // What a move draws is the captions that follow the pointer: nothing below a caption band.
  for (const orv::DrawOp& op : registro.Ops()) {
    bool enCaption = false;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) {
      const CRect c = motor.GetVentana(v)->GetRectCaption();  // every call starts at a point (x, y)
      enCaption = enCaption || (op.args.size() > 1 && op.args[1] >= c.top && op.args[1] <= c.bottom);
    }
    EXPECT_TRUE(enCaption) << op.name << " fuera de las captions: " << registro.Names();
  }
  motor.SetRegistroDibujo(nullptr);
}

// Draws a two-point line with tool 11 from a to b.
CObjetoGrafico* DibujarLinea(CAdministradorGrafico& motor, CPoint a, CPoint b) {
  motor.SetHerrDibActiva(11, 0);
  motor.OnLButtonDown(MK_LBUTTON, a);
  motor.OnMouseMove(MK_LBUTTON, CPoint((a.x + b.x) / 2, (a.y + b.y) / 2));
  motor.OnMouseMove(MK_LBUTTON, b);
  motor.OnLButtonUp(0, b);
  return motor.GetObjetoSeleccionado();
}

TEST_F(GraficoTest, UnaHerramientaCreaSuObjetoYVuelveAlPuntero) {
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  CObjetoGrafico* linea = DibujarLinea(motor, CPoint(d.left + 100, d.top + 60), CPoint(d.left + 400, d.top + 200));
  ASSERT_NE(linea, nullptr);
  EXPECT_EQ(linea->GetTipoObject(), OG_LINEA);
  EXPECT_FALSE(linea->GetDibujando());
  EXPECT_EQ(motor.GetHerrDibActiva(), 0);
  EXPECT_EQ(motor.GetVentana(0)->GetObjetos().back(), linea);
  // Its points are chart points: a bar's date and a price.
  auto* basico = dynamic_cast<COGBasico*>(linea);
  ASSERT_NE(basico, nullptr);
  EXPECT_EQ(basico->GetPunto(0).Fecha,
            motor.GetEspacioVirtual()->GetFechaFinEV(static_cast<int>(motor.GetEje().BarraDeX(d.left + 100))));
  // Selection order: the line over the series, the series where the line is not.
  motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 250, d.top + 130));
  motor.OnLButtonUp(0, CPoint(d.left + 250, d.top + 130));
  EXPECT_EQ(motor.GetObjetoSeleccionado(), linea);
  motor.SeleccionarObjeto(nullptr);
  // A candle: the high-low of a bar.
  const long barra = motor.GetEje().GetPrimeraBarra() + 10;
  const int x = motor.GetEje().XCentro(barra);
  const tagBARRA vela = serie.GetBarra(static_cast<int>(barra));
  const int y = motor.GetVentana(0)->GetEscala()->YDeValor((vela.Maximo + vela.Minimo) / 2);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(x, y));
  motor.OnLButtonUp(0, CPoint(x, y));
  EXPECT_EQ(motor.GetObjetoSeleccionado(), pSerie);
  // The indicator's line in the second pane.
  const double m = media->GetDatos(static_cast<int>(barra), 0, 0).GetDouble();
  const int ym = motor.GetVentana(1)->GetEscala()->YDeValor(m);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(x, ym));
  motor.OnLButtonUp(0, CPoint(x, ym));
  EXPECT_EQ(motor.GetObjetoSeleccionado(), pMedia);
  // Nothing under the pointer: nothing selected.
  motor.OnLButtonDown(MK_LBUTTON, CPoint(x, d.bottom - 2));
  EXPECT_EQ(motor.GetObjetoSeleccionado(), nullptr);
}

TEST_F(GraficoTest, MoverYEstirarConElTrackerYBorrar) {
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  const CPoint a(d.left + 100, d.top + 60), b(d.left + 400, d.top + 200);
  auto* linea = dynamic_cast<COGBasico*>(DibujarLinea(motor, a, b));
  ASSERT_NE(linea, nullptr);
  motor.RePintar(&dc);
  const st_punto p0 = linea->GetPunto(0), p1 = linea->GetPunto(1);
  // Move: press inside, drag, release. Both points follow, dates and prices.
  const CPoint medio((a.x + b.x) / 2, (a.y + b.y) / 2);
  motor.OnLButtonDown(MK_LBUTTON, medio);
  motor.OnMouseMove(MK_LBUTTON, medio + CPoint(60, 30));
  motor.OnLButtonUp(0, medio + CPoint(60, 30));
  EXPECT_GT(linea->GetPunto(0).Fecha, p0.Fecha);
  EXPECT_LT(linea->GetPunto(0).Precio, p0.Precio);
  EXPECT_GT(linea->GetPunto(1).Fecha, p1.Fecha);
  // Points stand on bars: x lands on the middle of the bar's column.
  EXPECT_NEAR(linea->GetPuntoCart(0).x, a.x + 60, motor.GetEje().GetAnchoBarra());
  EXPECT_EQ(linea->GetPuntoCart(0).y, a.y + 30);
  // Resize: the second handle moves, the first stays.
  motor.RePintar(&dc);
  const st_punto q0 = linea->GetPunto(0);
  const CPoint fin = linea->GetPuntoCart(1);
  motor.OnLButtonDown(MK_LBUTTON, fin);
  motor.OnMouseMove(MK_LBUTTON, fin + CPoint(-40, 50));
  motor.OnLButtonUp(0, fin + CPoint(-40, 50));
  EXPECT_EQ(linea->GetPunto(0), q0);
  EXPECT_NEAR(linea->GetPuntoCart(1).x, fin.x - 40, motor.GetEje().GetAnchoBarra());
  EXPECT_EQ(linea->GetPuntoCart(1).y, fin.y + 50);
  // Delete removes the selected object.
  const std::size_t antes = motor.GetVentana(0)->GetObjetos().size();
  motor.OnKeyDown(VK_DELETE, 1, 0);
  EXPECT_EQ(motor.GetVentana(0)->GetObjetos().size(), antes - 1);
  EXPECT_EQ(motor.GetObjetoSeleccionado(), nullptr);
}

TEST_F(GraficoTest, EscapeYHerramientasSinClaseNoDejanNada) {
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  const std::size_t antes = motor.GetVentana(0)->GetObjetos().size();
  motor.SetHerrDibActiva(11, 0);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 50, d.top + 50));
  motor.OnMouseMove(MK_LBUTTON, CPoint(d.left + 150, d.top + 90));
  motor.OnKeyDown(VK_ESCAPE, 1, 0);
  EXPECT_EQ(motor.GetVentana(0)->GetObjetos().size(), antes);
  EXPECT_EQ(motor.GetHerrDibActiva(), 0);
  motor.OnLButtonUp(0, CPoint(d.left + 150, d.top + 90));
  EXPECT_EQ(motor.GetVentana(0)->GetObjetos().size(), antes);
  // A tool whose class nobody registered does nothing.
  ASSERT_LT(CRegistroObjetos::Instancia().GetTipoHerramienta(30), 0);
  motor.SetHerrDibActiva(30, 0);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(d.left + 50, d.top + 50));
  motor.OnLButtonUp(0, CPoint(d.left + 90, d.top + 80));
  EXPECT_EQ(motor.GetVentana(0)->GetObjetos().size(), antes);
}

TEST_F(GraficoTest, ElAutoescaladoSigueLasBarrasVisibles) {
  const CControlEscala* e = motor.GetVentana(0)->GetEscala();
  double maximo = -1e300, minimo = 1e300;
  for (long b = motor.GetEje().GetPrimeraBarra(); b <= motor.GetEje().GetUltimaBarraDatos(); ++b) {
    maximo = std::max(maximo, serie.GetBarra(static_cast<int>(b)).Maximo);
    minimo = std::min(minimo, serie.GetBarra(static_cast<int>(b)).Minimo);
  }
  const double margen = (maximo - minimo) * 0.05;
  EXPECT_NEAR(e->GetRango().GetMaximo(), maximo + margen, 1e-9);
  EXPECT_NEAR(e->GetRango().GetMinimo(), minimo - margen, 1e-9);
  // A series drawn as nothing (breadth: advances and declines) is kept out of the range.
  CFuenteMemoria amplitud;
  std::vector<tagBARRA> barras = BarrasSemilla(250);
  for (tagBARRA& b : barras) b.Maximo = b.Cierre = b.Apertura = 5000.0;
  amplitud.Anadir(barras);
  ASSERT_NE(motor.InsertarSerie(&amplitud, 0, REPRESENTACION_NINGUNA), nullptr);
  motor.RePintar(&dc);
  EXPECT_NEAR(e->GetRango().GetMaximo(), maximo + margen, 1e-9);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST_F(GraficoTest, CursorYMenuContextual) {
  const CRect d = motor.GetVentana(0)->GetRectDibujo();
  const CPoint vacio(d.left + 5, d.bottom - 3);
  EXPECT_FALSE(motor.OnSetCursor(nullptr, 1, 0x200, vacio));
  // The divider between the panes takes the sizing cursor, a drawing tool its own.
  EXPECT_TRUE(motor.OnSetCursor(nullptr, 1, 0x200, CPoint(300, motor.GetVentana(1)->GetArea().top - 1)));
  motor.SetHerrDibActiva(11, 0);
  EXPECT_TRUE(motor.OnSetCursor(nullptr, 1, 0x200, vacio));
  motor.SetHerrDibActiva(0, 0);
  // No object takes the context menu: 0, the view shows its own.
  EXPECT_EQ(motor.OnContextMenu(nullptr, vacio, vacio), 0);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST_F(GraficoTest, LaBarraDeObjetosListaVentanasYObjetosConLaSeleccion) {
  auto* marco = new CFrameWnd;
  const std::shared_ptr<bool> vivo = marco->m_alive;
  ASSERT_TRUE(marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
  COGManagerBar barra;
  ASSERT_TRUE(barra.Create("Object Manager", marco, CSize(200, 200), TRUE, 59436, WS_CHILD | CBRS_LEFT));
  motor.SetOGManager(&barra);
  const std::vector<CString> esperado = {"Ventana 1", "    Prueba", "Ventana 2", "    Media"};
  EXPECT_EQ(barra.GetObjetos(), esperado);
  EXPECT_EQ(barra.GetLista().GetCurSel(), -1);
  motor.SeleccionarObjeto(pMedia);
  EXPECT_EQ(barra.GetLista().GetCurSel(), 3);
  motor.BorrarObjetoSeleccionado();  // the pane's last object: the pane goes with it
  EXPECT_EQ(barra.GetObjetos(), (std::vector<CString>{"Ventana 1", "    Prueba"}));
  EXPECT_EQ(barra.GetLista().GetCurSel(), -1);
  motor.ExitInstance();
  EXPECT_TRUE(barra.GetObjetos().empty());
  if (*vivo) marco->DestroyWindow();
  orv::PumpPendingMessages();
}

}  // namespace
}  // namespace orv::test
