// The alerts centre across restarts, with the real data server: a workspace of two daily charts,
// each with a support line that warns of crossings, saved and opened again by three fresh starts.
// Each start shows one row per live alert (never the rows of an earlier run beside them); Supr on a
// row deletes that alert and switches that warning off on its line, so that it does not come back;
// a chart closed takes its rows with it.
#include "entorno_servidor.h"

#include "alerts/alertasview.h"
#include "app/alertas2.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/fields.h"
#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "grid/tabview.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace orv::test {
namespace {

std::vector<CMultiGraphDoc*> Graficos(CHalvarinApp& app) {
  std::vector<CMultiGraphDoc*> docs;
  CDocTemplate* t = app.GetPlantilla(IDR_PLANTILLA_GRAFICO);
  for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
    if (auto* d = dynamic_cast<CMultiGraphDoc*>(t->GetNextDoc(pos))) docs.push_back(d);
  return docs;
}

CAdministradorGrafico* Motor(CMultiGraphDoc* doc) {
  CMultiGraphChildFrm* marco = doc ? doc->GetMarco() : nullptr;
  CMultiGraphView* hoja = marco ? marco->GetHoja(0) : nullptr;
  return hoja && hoja->GetMotor() ? hoja->GetMotor()->GetAdministrador() : nullptr;
}

// The support lines of a chart.
std::vector<CObjetoGrafico*> Soportes(CAdministradorGrafico* motor) {
  std::vector<CObjetoGrafico*> lineas;
  for (int v = 0; motor && v < motor->GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : motor->GetVentana(v)->GetObjetos())
      if (o->GetTipoObject() == OG_LINEA_SOPORTE) lineas.push_back(o);
  return lineas;
}

// The symbol code of a chart's first series.
std::string Codigo(CAdministradorGrafico* motor) {
  CFuenteDatos* serie = motor ? motor->GetSerie(0) : nullptr;
  const tagSIMBOLO* s = serie ? serie->GetSimbolo(0) : nullptr;
  return s ? std::string(orv::GetTextField(s->Codigo).GetString()) : std::string();
}

class AlertasReinicios : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    AjustesServidor(1, 0);
    orv::app::perfil::EscribirEntero(orv::app::perfil::kInicio, orv::app::perfil::kAbrirUltimoWorkspace, 1);
  }

  // A start of the program as the user makes it: connected, the centre opened, the last workspace.
  static void Arrancar(AppPrueba& app) {
    for (const char* paso : {"conectar", "alertas", "workspace"}) app.soloAnotar.erase(paso);
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    ASSERT_NE(app.GetDocAlertas(), nullptr);
  }

  static CAlertasDoc2* Centro(CHalvarinApp& app) { return dynamic_cast<CAlertasDoc2*>(app.GetDocAlertas()); }
  static CAlertasView* Vista(CHalvarinApp& app) {
    auto* marco = dynamic_cast<CAlertasChildFrm*>(CHalvarinApp::GetFrameDocumento(app.GetDocAlertas()));
    return marco ? marco->GetVistaAlertas() : nullptr;
  }

  // The rows of the centre's "Alertas" grid as the user sees them: "<alert> | <chart>".
  static std::vector<std::string> Filas(CHalvarinApp& app) {
    std::vector<std::string> filas;
    CAlertasView* vista = Vista(app);
    if (!vista) return filas;
    vista->Actualizar(FALSE);
    CGridAlertas* g = vista->GetGrid(CAlertasView::kAlertas);
    for (long r = 0; r < g->GetNumberRows(); ++r)
      filas.push_back(std::string(g->QuickGetText(1, r)) + " | " + g->QuickGetText(4, r));
    std::sort(filas.begin(), filas.end());
    return filas;
  }

  // A support line at 90 % of the chart's last close, with its alerts on in the given directions,
  // as the property pages leave it.
  static void LineaConAlertas(const GraficoDiario& g, bool sube, bool baja) {
    ASSERT_NE(g.motor, nullptr);
    ASSERT_NE(g.precios, nullptr);
    const int n = g.precios->GetTotalDatos(0);
    ASSERT_GT(n, 0);
    CObjetoGrafico* o = g.motor->GetVentana(0)->CrearObjeto(OG_LINEA_SOPORTE, 1);
    ASSERT_NE(o, nullptr);
    CArray<st_punto> puntos;
    puntos.Add(st_punto{g.precios->GetDatos(n - 1, CAMPO_FECHA, 0).GetInt(), 0,
                        g.precios->GetDatos(n - 1, CAMPO_CIERRE, 0).d * 0.9, 0});
    o->SetPuntos(puntos, 0);
    o->SetDibujando(FALSE);
    o->m_bAlertasActivas = TRUE;
    o->m_bAvisarSube = sube ? TRUE : FALSE;
    o->m_bAvisarBaja = baja ? TRUE : FALSE;
    o->OnSetAlertas();
    g.motor->SetModificado(1);
  }

  // Every row names a chart that is open.
  static void FilasDeGraficosAbiertos(CHalvarinApp& app) {
    std::set<std::string> abiertos;
    for (CMultiGraphDoc* d : Graficos(app)) abiertos.insert(std::string(d->GetTitle().GetString()));
    for (const st_Alertas& a : Centro(app)->GetAlertas())
      EXPECT_TRUE(abiertos.count(std::string(orv::GetTextField(a.Grafico).GetString())))
          << orv::GetTextField(a.Grafico);
  }
};

TEST_F(AlertasReinicios, OneRowPerLiveAlertWhateverTheRestartsAndSuprSwitchesTheWarningOff) {
  const std::string ruta = Dir("Documentos/Workspace/Alertas.fgw");
  // First run: a chart of SAN warning both ways and one of ITX warning upwards, in a workspace.
  {
    AppPrueba app;
    Arrancar(app);
    if (HasFatalFailure()) return;
    CMainFrame* marco = app.GetMainFrame();
    LineaConAlertas(AbrirGraficoDiario(*marco, "010001SAN"), true, true);
    LineaConAlertas(AbrirGraficoDiario(*marco, "010001ITX"), true, false);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Filas(app).size(), 3u);
    FilasDeGraficosAbiertos(app);
    driver_.Answer(IDYES);
    driver_.AnswerFile(ruta);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    ASSERT_EQ(marco->GetWksManager().GetRuta(), ruta.c_str());
    Cerrar(app);
  }
  std::vector<std::string> antes;
  // Three starts: the same three rows each time, naming the charts open now.
  for (int vez = 1; vez <= 3; ++vez) {
    SCOPED_TRACE("start " + std::to_string(vez));
    driver_.Clear();
    AppPrueba app;
    Arrancar(app);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Graficos(app).size(), 2u);
    const auto filas = Filas(app);
    EXPECT_EQ(filas.size(), 3u);
    EXPECT_EQ(Centro(app)->GetAlertas().size(), 3u);
    FilasDeGraficosAbiertos(app);
    if (vez > 1) {
      EXPECT_EQ(filas, antes);
    }
    antes = filas;
    Cerrar(app);
  }

  // A fourth start: Supr on the SAN line's downward alert, and the ITX chart closed.
  {
    driver_.Clear();
    AppPrueba app;
    Arrancar(app);
    if (HasFatalFailure()) return;
    CMainFrame* marco = app.GetMainFrame();
    CMultiGraphDoc *san = nullptr, *itx = nullptr;
    for (CMultiGraphDoc* d : Graficos(app)) (Codigo(Motor(d)) == "010001SAN" ? san : itx) = d;
    ASSERT_NE(san, nullptr);
    ASSERT_NE(itx, nullptr);
    const auto soportes = Soportes(Motor(san));
    ASSERT_EQ(soportes.size(), 1u);
    CObjetoGrafico* linea = soportes[0];
    const int baja = linea->GetIdAlerta(ALERTA_BAJA);
    ASSERT_NE(baja, -1);
    // The centre shown, the row of that alert current, Supr (the program's Delete command).
    marco->SendMessage(WM_COMMAND, ID_CENTRAL_ALERTAS, 0);
    orv::PumpPendingMessages();
    CAlertasView* vista = Vista(app);
    ASSERT_NE(vista, nullptr);
    vista->Actualizar(FALSE);
    CGridAlertas* g = vista->GetGrid(CAlertasView::kAlertas);
    long fila = -1;
    for (long r = 0; r < g->GetNumberRows(); ++r)
      if (orv::AtoI(g->QuickGetText(0, r)) == baja) fila = r;
    ASSERT_GE(fila, 0);
    g->GotoRow(fila);
    marco->SendMessage(WM_COMMAND, ID_EDIT_CLEAR, 0);
    orv::PumpPendingMessages();
    EXPECT_EQ(Filas(app).size(), 2u);
    EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), -1);
    EXPECT_FALSE(linea->m_bAvisarBaja);
    EXPECT_TRUE(linea->m_bAvisarSube);
    // The ITX chart closed: its row goes with it.
    CFrameWnd* marcoItx = itx->GetMarco();
    ASSERT_NE(marcoItx, nullptr);
    driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
    marcoItx->SendMessage(WM_CLOSE, 0, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(Graficos(app).size(), 1u);
    const auto filas = Filas(app);
    ASSERT_EQ(filas.size(), 1u);
    EXPECT_EQ(filas[0].find("Cruce al Alza"), 0u) << filas[0];
    FilasDeGraficosAbiertos(app);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    Cerrar(app);
  }
  // The last start: the one alert left, and the deleted one did not come back.
  {
    driver_.Clear();
    AppPrueba app;
    Arrancar(app);
    if (HasFatalFailure()) return;
    ASSERT_EQ(Graficos(app).size(), 1u);
    EXPECT_EQ(Filas(app).size(), 1u);
    const auto soportes = Soportes(Motor(Graficos(app)[0]));
    ASSERT_EQ(soportes.size(), 1u);
    EXPECT_FALSE(soportes[0]->m_bAvisarBaja);
    FilasDeGraficosAbiertos(app);
    Cerrar(app);
  }
}

}  // namespace
}  // namespace orv::test
