// The bar under a point, another symbol in the chart (directly, from the table spin button and from
// the drop-down list over the chart), the panels of the registry's roles, a system's gain lines and
// the errors of user calculations reported from worker threads.
#include <gtest/gtest.h>

#include <thread>

#include "admfuentes_falso.h"
#include "base/msgbox.h"
#include "chartbase/objetografico.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/simbolotabla.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "testsupport/app_folders.h"
#include "ui/core/cmdtarget.h"
#include "ui/controls/controls.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

// A panel of a role: it keeps what the engine handed it.
class CPanelPrueba : public CObjetoGrafico {
public:
  using CObjetoGrafico::CObjetoGrafico;
  // Answers only the open-table message. Its lParam is the address of a CString, and the panel
  // copies the text, so the path can still be checked after the call has ended.
  int OnMessageGDI(UINT nCodigo, LPARAM lParam) override {
    if (nCodigo != CAdministradorGrafico::kMensajeAbrirTabla) return 0;
    ruta = *reinterpret_cast<const CString*>(lParam);
    return 1;
  }
  // A drawn panel: placed by the release; once `arrastrable`, taken anywhere and moved by a drag.
  int PtInObject(CPoint) override { return arrastrable ? 1 : 0; }
  int OnLButtonDown(UINT, CPoint, CDC*, LPARAM) override { return arrastrable ? 1 : 0; }
  // Takes the release in two cases: while the panel is still being drawn, and while it is
  // arrastrable. A placed panel that cannot be dragged answers 0 and keeps its old suelta, so a
  // stray release does not change what the test reads.
  int OnLButtonUp(UINT, CPoint point, CDC*, LPARAM) override {
    if (!GetDibujando() && !arrastrable) return 0;
    suelta = point;
    SetDibujando(FALSE);
    return 1;
  }
  void ModificarAlertas() override { ++alertasRenovadas; }
  CString ruta;
  CRect rect;
  // The last constructor argument as the factory received it. The tests tell by it how a panel
  // came about: 0 for one NuevaLista placed at once, kCreadoPorUsuario for one drawn with the
  // mouse.
  int reservado = -1;
  CPoint suelta{-1, -1};
  bool arrastrable = false;
  int alertasRenovadas = 0;
};

// Two steps are needed: the type gets its factory, then the role is tied to that type, because the
// engine's panel commands are tested by role. The lambda captures nothing and takes all it needs
// from its arguments.
void RegistrarPanel(int nTipo, int nRol) {
  CRegistroObjetos::Instancia().RegistrarClase(
      nTipo, [](CRect* r, CVentanaGraficoAbstract* v, CAdmGraficoAbstract* a, CFuenteDatos* f, CObjetoGrafico* p,
                CControlEscalaAbstract* e, int n) -> CObjetoGrafico* {
        auto* panel = new CPanelPrueba(v, a, f, p, e, n);
        // A null rectangle becomes an empty one, so rect can be compared whichever way the panel
        // was created.
        panel->rect = r != nullptr ? *r : CRect();
        panel->reservado = n;
        return panel;
      });
  CRegistroObjetos::Instancia().RegistrarRol(nRol, nTipo);
}

class AccionesTest : public GraficoConAdmTest {
protected:
  // Counts the objects of all panes together, so a test sees an object added or left out no matter
  // which pane was active.
  int Objetos() {
    int n = 0;
    for (int v = 0; v < motor.GetNumeroVentanas(); ++v) n += static_cast<int>(motor.GetVentana(v)->GetObjetos().size());
    return n;
  }
};

TEST_F(AccionesTest, LaBarraBajoElPuntoSoloCuandoHayUna) {
  const CEjeTiempo& eje = motor.GetEje();
  const CRect dibujo = motor.GetVentana(0)->GetRectDibujo();
  // Three bars before the last one with data, so the point surely lies over a real bar and not in
  // the empty space at the right.
  const long posicion = eje.GetUltimaBarraDatos() - 3;
  CFuenteDatos* serie = pSerie->GetFuente();
  // The outputs start with values that no correct answer has, so the checks below fail if the call
  // leaves one of them unwritten.
  CString simbolo = "x";
  int tipo = -1;
  long fecha = -1, hora = -1;
  ASSERT_EQ(motor.GetDBInfoFromCursor(CPoint(eje.XDeBarra(posicion), dibujo.CenterPoint().y), simbolo, tipo, fecha,
                                      hora),
            1);
  EXPECT_EQ(simbolo, "AAA");
  EXPECT_EQ(tipo, 1);
  // The axis position also serves as the bar index of the series, which holds here because AAA is
  // the only price series in the chart.
  EXPECT_EQ(fecha, serie->GetDatos(static_cast<int>(posicion), CAMPO_FECHA, 0).GetInt());
  EXPECT_EQ(hora, 0);

  // No bar: the empty bars at the right, the average's pane, the caption, outside the chart.
  const CRect otra = motor.GetVentana(1)->GetRectDibujo();
  for (CPoint pt : {CPoint(eje.XDeBarra(eje.GetUltimaBarraDatos() + 1), dibujo.CenterPoint().y),
                    CPoint(eje.XDeBarra(posicion), otra.CenterPoint().y),
                    CPoint(eje.XDeBarra(posicion), motor.GetVentana(0)->GetRectCaption().CenterPoint().y),
                    CPoint(-5, -5)}) {
    // Filled again on each pass: a miss must clear all four outputs, and values left from the pass
    // before would hide one that was not cleared.
    simbolo = "x";
    tipo = fecha = hora = -1;
    EXPECT_EQ(motor.GetDBInfoFromCursor(pt, simbolo, tipo, fecha, hora), 0) << pt.x << "," << pt.y;
    EXPECT_TRUE(simbolo.IsEmpty());
    EXPECT_EQ(tipo, 0);
    EXPECT_EQ(fecha, 0);
    EXPECT_EQ(hora, 0);
  }
}

TEST_F(AccionesTest, OtroSimboloEnLaPrimeraSerieConSusCalculos) {
  CFuenteDatos* antes = pSerie->GetFuente();
  // Kept as a plain number, because the change of symbol releases the average's source together
  // with the series it depends on.
  const double mediaAntes = adm.GetFuente(media)->GetDatos(100, 0, 0).GetDouble();
  tagSimboloTabla elegido;
  elegido.Codigo = "BBB";
  // Emptied so that the search below sees only the calculations the change of symbol asks for.
  adm.m_Calculos.clear();
  ASSERT_EQ(motor.CargarSimboloBySpin(&elegido, -3), 1);
  CFuenteDatos* ahora = pSerie->GetFuente();
  ASSERT_NE(ahora, antes);
  EXPECT_EQ(orv::GetTextField(ahora->GetSimbolo(0)->Codigo), "BBB");
  // Reading antes after its release works only because the manager keeps released sources
  // allocated in m_Muertas. The same holds for the id read in the next check.
  EXPECT_EQ(ahora->GetTipoCompresion(), antes->GetTipoCompresion());
  EXPECT_EQ(adm.GetFuente(antes->GetIDFuente()), nullptr);
  // The average has a new entry after the change, so it is looked up by its catalog id 5 instead
  // of through the fixture's media, which still holds the old index.
  const int nuevaMedia = motor.GetHijoIndicatorFDS(5, 0);
  ASSERT_GE(nuevaMedia, 0);
  CFuenteDatos* calculo = adm.GetFuente(nuevaMedia);
  bool total = false;
  for (const auto& c : adm.m_Calculos) total = total || (c.indice == nuevaMedia && c.modo == YRB_MODO_TOTAL);
  EXPECT_TRUE(total);
  // The bars are seeded from the symbol's code, so BBB gives other closes than AAA and the average
  // at bar 100 must differ if it was really recalculated.
  EXPECT_NE(calculo->GetDatos(100, 0, 0).GetDouble(), mediaAntes);
  EXPECT_EQ(motor.GetEje().GetPrimeraBarra(), motor.GetEje().GetPrimeraMaxima()) << "the newest bars in view";
  // The same symbol again changes nothing.
  EXPECT_EQ(motor.CargarSimbolo("BBB", 0), 1);
  EXPECT_EQ(pSerie->GetFuente(), ahora);
}

TEST_F(AccionesTest, UnSimboloQueNoSeTieneNoCambiaNada) {
  // The scripted driver answers the message boxes, so the refusal does not wait for a user and its
  // text can be read afterwards.
  ScriptedModalDriver cajas;
  ScopedModalDriver instalado(cajas);
  CFuenteDatos* antes = pSerie->GetFuente();
  const int vivas = adm.Vivas();
  EXPECT_EQ(motor.CargarSimbolo("ZZZ", -1), 0);
  EXPECT_EQ(pSerie->GetFuente(), antes);
  // An unchanged count of live entries shows that the failed load neither left a new row in the
  // table nor released the current series.
  EXPECT_EQ(adm.Vivas(), vivas);
  EXPECT_EQ(cajas.LastText(), "No se pudo cargar la serie de «ZZZ».");
  EXPECT_EQ(motor.CargarSimboloBySpin(nullptr, -3), 0);
  EXPECT_EQ(motor.CargarSimbolo("", -1), 0);
}

// The drop-down list needs the chart's window: the stand-in host view.
TEST_F(AccionesTest, LaListaDeSimbolosSobreElGraficoCambiaElSimbolo) {
  // A view deletes itself when its window goes.
  auto* pVista = new CVistaGraficoSimple;
  CVistaGraficoSimple& vista = *pVista;
  CAdministradorGrafico conVista{&adm, nullptr, nullptr, nullptr, nullptr, pVista, nullptr, 0};
  // The link goes both ways: the engine got the view in its constructor, and the view needs the
  // engine to pass on the commands of the drop-down list.
  vista.SetMotor(&conVista);
  ASSERT_TRUE(vista.CreateEx(0, nullptr, "Gráfico", WS_OVERLAPPED, CRect(0, 0, 800, 600), nullptr, 0));
  conVista.OnSize(0, 800, 600);
  CObjetoGrafico* serie = conVista.InsertarSerie(adm.GetFuente(adm.NuevaSerie("AAA", 1, COMPRESION_DIAS)));
  ASSERT_NE(serie, nullptr);

  // The symbol source is static and so shared by every engine of the process. The test clears it
  // here for a known start and again at the end.
  CAdministradorGrafico::SetFuenteSimbolos(nullptr);
  EXPECT_FALSE(conVista.DesplegarComboSimbolosWnd(-1, -1)) << "nothing lists the symbols";
  CString vendorPedido;
  // The lambda holds vendorPedido by reference, so it must be taken out again before this test
  // returns.
  CAdministradorGrafico::SetFuenteSimbolos([&](CAdministradorGrafico*, const CString& vendor) {
    vendorPedido = vendor;
    return std::vector<CAdministradorGrafico::tagSIMBOLO_LISTA>{{"AAA", "Alfa"}, {"BBB", "Bravo"}, {"CCC", ""}};
  });
  ASSERT_TRUE(conVista.DesplegarComboSimbolosWnd(-1, -1));
  // This is the DataVendor that CSerieFalsa writes into its symbol, so the engine asked for the
  // list of the vendor of the series on show.
  EXPECT_EQ(vendorPedido, "Proveedor");
  CComboBox* combo = conVista.GetComboSimbolos();
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 3);
  EXPECT_EQ(combo->GetCurSel(), 0) << "the current symbol";
  CString texto;
  combo->GetLBText(1, texto);
  EXPECT_EQ(texto, "BBB  Bravo");
  // The user picks the second: the control tells its parent, the view.
  combo->SetCurSel(1);
  // Built as a control's own notification: the low word of wParam is the control's id, the high
  // word the code, and lParam the control's window.
  vista.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo->GetDlgCtrlID()), CBN_SELENDOK),
                    reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  EXPECT_EQ(conVista.GetComboSimbolos(), nullptr);
  EXPECT_EQ(orv::GetTextField(serie->GetFuente()->GetSimbolo(0)->Codigo), "BBB");
  // Left without a choice: nothing changes.
  ASSERT_TRUE(conVista.DesplegarComboSimbolosWnd(10, 40));
  combo = conVista.GetComboSimbolos();
  ASSERT_NE(combo, nullptr);
  EXPECT_EQ(combo->GetCurSel(), 1);
  combo->SetCurSel(2);
  // The selection has already moved to CCC, but the cancel code must discard it: the list closes
  // and the series stays on BBB.
  vista.SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(combo->GetDlgCtrlID()), CBN_SELENDCANCEL),
                    reinterpret_cast<LPARAM>(combo->GetSafeHwnd()));
  EXPECT_EQ(conVista.GetComboSimbolos(), nullptr);
  EXPECT_EQ(orv::GetTextField(serie->GetFuente()->GetSimbolo(0)->Codigo), "BBB");
  CAdministradorGrafico::SetFuenteSimbolos(nullptr);
  // The view lets go of the engine before its window is destroyed. DestroyWindow also deletes the
  // view, so neither vista nor pVista may be used after it.
  vista.SetMotor(nullptr);
  vista.DestroyWindow();
}

TEST_F(AccionesTest, LosPanelesDeLosRolesRegistrados) {
  RegistrarPanel(OG_LISTA, ROL_TABLA);
  RegistrarPanel(OG_OPTIMIZER, ROL_OPTIMIZER);
  const int objetos = Objetos();
  // Nothing registered for the ticker and the explorer: nothing happens.
  EXPECT_EQ(motor.NuevoTicker(), nullptr);
  EXPECT_EQ(motor.NuevoExplorer(), nullptr);
  EXPECT_EQ(Objetos(), objetos);

  motor.OnLButtonDown(0, motor.GetVentana(1)->GetRectDibujo().CenterPoint());  // the second pane is active
  motor.OnLButtonUp(0, motor.GetVentana(1)->GetRectDibujo().CenterPoint());
  auto* tabla = dynamic_cast<CPanelPrueba*>(motor.NuevaLista(1, "/tmp/tabla.fgt"));
  ASSERT_NE(tabla, nullptr);
  EXPECT_EQ(tabla->GetTipoObject(), OG_LISTA);
  EXPECT_EQ(motor.VentanaDeObjeto(tabla), motor.GetVentana(1));
  EXPECT_EQ(motor.GetObjetoSeleccionado(), tabla);
  EXPECT_EQ(tabla->ruta, "/tmp/tabla.fgt");
  EXPECT_EQ(tabla->reservado, 0);

  // Mode 0: nothing yet; the next press and drag in a drawing area draws the panel there.
  const int antes = Objetos();
  EXPECT_EQ(motor.NuevaLista(0, ""), nullptr);
  EXPECT_EQ(Objetos(), antes);
  EXPECT_EQ(motor.GetRolPendiente(), ROL_TABLA);
  const CRect dibujo = motor.GetVentana(0)->GetRectDibujo();
  const CPoint desde = dibujo.TopLeft() + CPoint(10, 10), hasta = desde + CPoint(40, 30);
  motor.OnLButtonDown(MK_LBUTTON, desde);
  // The press uses up the armed role, so a second press would not draw another panel.
  EXPECT_EQ(motor.GetRolPendiente(), 0);
  ASSERT_EQ(Objetos(), antes + 1);
  auto* dibujada = dynamic_cast<CPanelPrueba*>(motor.GetVentana(0)->GetObjetos().back());
  ASSERT_NE(dibujada, nullptr);
  EXPECT_EQ(dibujada->reservado, CAdministradorGrafico::kCreadoPorUsuario);
  // At the press the rectangle has no size, with both corners at the pressed point; the drag and
  // the release supply the other end.
  EXPECT_EQ(dibujada->rect, CRect(desde, desde));
  EXPECT_TRUE(dibujada->GetDibujando());
  motor.OnMouseMove(MK_LBUTTON, hasta);
  motor.OnLButtonUp(0, hasta);
  EXPECT_EQ(dibujada->suelta, hasta);
  EXPECT_FALSE(dibujada->GetDibujando());
  EXPECT_EQ(motor.GetObjetoSeleccionado(), dibujada);
  // A drawing moved by a drag registers its alerts again, so the side of the price it noted
  // at its old place cannot fire at the next tick.
  EXPECT_EQ(dibujada->alertasRenovadas, 0);
  dibujada->arrastrable = true;
  motor.OnLButtonDown(MK_LBUTTON, hasta);
  motor.OnMouseMove(MK_LBUTTON, hasta + CPoint(0, 20));
  motor.OnLButtonUp(0, hasta + CPoint(0, 20));
  EXPECT_EQ(dibujada->suelta, hasta + CPoint(0, 20));
  EXPECT_EQ(dibujada->alertasRenovadas, 1);
  dibujada->arrastrable = false;
  // Escape, or another tool, drops an armed panel.
  motor.NuevaLista(0, "");
  motor.SetHerrDibActiva(0, 0);
  EXPECT_EQ(motor.GetRolPendiente(), 0);

  // The optimizer needs a trading system and works on it.
  EXPECT_EQ(motor.NuevoOptimizer(), nullptr);
  // Made directly in the manager and never inserted in the chart, so the optimizer must find the
  // system through the table of sources.
  const int sistema = adm.NuevoSistema(pSerie->GetFuente()->GetIDFuente());
  CObjetoGrafico* optimizer = motor.NuevoOptimizer();
  ASSERT_NE(optimizer, nullptr);
  EXPECT_EQ(optimizer->GetFuente(), adm.GetFuente(sistema));
}

TEST_F(AccionesTest, LasLineasDeGananciaDelSistema) {
  CCmdUI ui;
  motor.UpdateVerGananciaSys(&ui, 0);
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_FALSE(motor.VerGananciaSys(0)) << "no system";
  adm.NuevoSistema(pSerie->GetFuente()->GetIDFuente());
  const int ventanas = motor.GetNumeroVentanas();

  // The argument chooses the lines: 0 the points line, 1 the per-cent line, 2 both.
  ASSERT_TRUE(motor.VerGananciaSys(0));
  EXPECT_EQ(motor.GetNumeroVentanas(), ventanas + 1);
  CCmdUI ui0, ui1;
  motor.UpdateVerGananciaSys(&ui0, 0);
  motor.UpdateVerGananciaSys(&ui1, 1);
  EXPECT_TRUE(ui0.m_bEnabled);
  EXPECT_EQ(ui0.m_nCheck, 1);
  EXPECT_EQ(ui1.m_nCheck, 0);

  // Both: the per-cent line joins the points line's pane.
  ASSERT_TRUE(motor.VerGananciaSys(2));
  EXPECT_EQ(motor.GetNumeroVentanas(), ventanas + 1);
  CVentanaGrafico* panel = motor.GetVentana(motor.GetNumeroVentanas() - 1);
  EXPECT_EQ(panel->GetObjetos().size(), 2u);
  CCmdUI ui2;
  motor.UpdateVerGananciaSys(&ui2, 2);
  EXPECT_EQ(ui2.m_nCheck, 1);

  // Per cent only: the points line goes.
  ASSERT_TRUE(motor.VerGananciaSys(1));
  ASSERT_EQ(panel->GetObjetos().size(), 1u);
  // Type 138 is the per-cent line, which shows that the points line was the one removed.
  EXPECT_EQ(panel->GetObjetos()[0]->GetFuente()->GetTipoFuente(), 138);
  EXPECT_FALSE(motor.VerGananciaSys(7));
  // A line the manager refuses: FALSE, and no empty pane stays.
  motor.DeleteIndicatorFDS(5, 0);
  // Counted after the average is deleted, so that a pane closed by that deletion does not disturb
  // the comparison below.
  const int antes = motor.GetNumeroVentanas();
  // 139 is the catalog id of the points line. SolicitarIndicador then answers -1 for it, which
  // makes the next request fail.
  adm.m_Rechazados.insert(139);
  EXPECT_FALSE(motor.VerGananciaSys(0));
  EXPECT_EQ(motor.GetNumeroVentanas(), antes - 1) << "the per-cent pane closed and no new one stayed";
}

TEST(ErroresVBA, LosErroresDeVariosHilosSeMuestranEnUnaCajaYSeVacian) {
  ScriptedModalDriver cajas;
  ScopedModalDriver instalado(cajas);
  // The error list is a static member, so this test needs no chart and all threads add to the same
  // list.
  CArrayVBAError& errores = CAdministradorGrafico::m_aVBAError;
  errores.ReportError();
  EXPECT_EQ(cajas.Count(), 0u) << "nothing to show";
  std::vector<std::thread> hilos;
  for (int h = 0; h < 4; ++h)
    hilos.emplace_back([h] {
      for (int i = 0; i < 50; ++i) {
        CString e;
        e.Format("Hilo %d, error %d", h, i);
        CAdministradorGrafico::m_aVBAError.Add(e);
      }
    });
  for (auto& t : hilos) t.join();
  // Four threads with 50 errors each make 200; a smaller count would mean that simultaneous
  // additions overwrote each other.
  EXPECT_EQ(errores.GetCount(), 200);
  errores.ReportError();
  ASSERT_EQ(cajas.Count(), 1u);
  const std::string texto = cajas.LastText();
  for (int h = 0; h < 4; ++h) {
    CString e;
    e.Format("Hilo %d, error 49", h);
    EXPECT_NE(texto.find(e.GetString()), std::string::npos);
  }
  // The 200 errors give 201 line breaks, one more than there are errors, so the box must hold the
  // whole list and not just its end.
  EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), 201);
  EXPECT_EQ(errores.GetCount(), 0);
  // The first report emptied the list, so this one opens no second box and the count stays at 1.
  errores.ReportError();
  EXPECT_EQ(cajas.Count(), 1u);
}

}  // namespace
}  // namespace orv::test
