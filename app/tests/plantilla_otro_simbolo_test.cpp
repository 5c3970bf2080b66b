// A chart template onto another symbol, with the real data server: saved from a one-minute chart of
// SAN holding a support line that warns of crossings, applied to a daily chart of ITX ("Aplicar
// plantilla...") and in a new window from it ("Aplicar Plantilla en ventana nueva..."). Each time
// the ITX chart takes the template's compression and its average, and neither the SAN line nor its
// alerts come: the alerts centre keeps the SAN chart's two rows only.
#include "entorno_servidor.h"

#include "app/alertas2.h"
#include "app/resource.h"
#include "base/fields.h"
#include "chartbase/objetografico.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "charts/multigraphview.h"
#include "charts/multigraphview_comandos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace orv::test {
namespace {

// The type codes of a chart's objects, every pane.
std::vector<int> Tipos(CAdministradorGrafico* motor) {
  std::vector<int> tipos;
  for (int v = 0; motor && v < motor->GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : motor->GetVentana(v)->GetObjetos()) tipos.push_back(o->GetTipoObject());
  return tipos;
}

std::string Codigo(CAdministradorGrafico* motor) {
  CFuenteDatos* serie = motor ? motor->GetSerie(0) : nullptr;
  const tagSIMBOLO* s = serie ? serie->GetSimbolo(0) : nullptr;
  return s ? std::string(orv::GetTextField(s->Codigo).GetString()) : std::string();
}

class PlantillaOtroSimbolo : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    AjustesServidor(1, 1);  // a year of days and a week of minutes
  }
};

TEST_F(PlantillaOtroSimbolo, TheCompressionComesAndTheOtherSymbolsLineAndItsAlertsDoNot) {
  AppPrueba app;
  for (const char* paso : {"conectar", "alertas"}) app.soloAnotar.erase(paso);
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  auto* centro = dynamic_cast<CAlertasDoc2*>(app.GetDocAlertas());
  ASSERT_NE(centro, nullptr);

  // SAN in one-minute bars, with an average and a support line below the last close warning both
  // ways.
  const GraficoDiario san = AbrirGrafico(*marco, "010001SAN", COMPRESION_MINUTOS);
  ASSERT_NE(san.precios, nullptr);
  ASSERT_EQ(san.motor->GetTipoCompresionEV(), COMPRESION_MINUTOS);
  ASSERT_GE(san.motor->CreateIndicatorFDS(2, -1), 0);
  CObjetoGrafico* soporte = san.motor->GetVentana(0)->CrearObjeto(OG_LINEA_SOPORTE, 1);
  ASSERT_NE(soporte, nullptr);
  const int n = san.precios->GetTotalDatos(0);
  ASSERT_GT(n, 0);
  CArray<st_punto> puntos;
  puntos.Add(st_punto{san.precios->GetDatos(n - 1, CAMPO_FECHA, 0).GetInt(),
                      san.precios->GetDatos(n - 1, CAMPO_HORA, 0).GetInt(),
                      san.precios->GetDatos(n - 1, CAMPO_CIERRE, 0).d * 0.9, 0});
  soporte->SetPuntos(puntos, 0);
  soporte->SetDibujando(FALSE);
  soporte->m_bAlertasActivas = TRUE;
  soporte->OnSetAlertas();
  ASSERT_EQ(centro->GetAlertas().size(), 2u);

  // "Guardar Plantilla como..." on the SAN sheet.
  std::filesystem::create_directories(Dir("Documentos/Plantillas"));
  const std::string plantilla = Dir("Documentos/Plantillas/Minutos.lpl");
  driver_.AnswerFile(plantilla);
  san.hoja->SendMessage(WM_COMMAND, orv::vista::ID_GUARDAR_PLANTILLA, 0);
  ASSERT_TRUE(std::filesystem::exists(plantilla));

  // A daily chart of ITX takes it with "Aplicar plantilla...".
  const GraficoDiario itx = AbrirGraficoDiario(*marco, "010001ITX");
  ASSERT_NE(itx.precios, nullptr);
  ASSERT_EQ(itx.motor->GetTipoCompresionEV(), COMPRESION_DIAS);
  driver_.AnswerFile(plantilla);
  itx.hoja->SendMessage(WM_COMMAND, orv::vista::ID_APLICAR_PLANTILLA, 0);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  EXPECT_EQ(Codigo(itx.motor), "010001ITX");
  EXPECT_EQ(itx.motor->GetTipoCompresionEV(), COMPRESION_MINUTOS);
  EXPECT_EQ(itx.motor->GetSerie(0)->GetTipoCompresion(), COMPRESION_MINUTOS);
  const auto tipos = Tipos(itx.motor);
  EXPECT_EQ(std::count(tipos.begin(), tipos.end(), OG_INDICADOR), 1);
  EXPECT_EQ(std::count(tipos.begin(), tipos.end(), OG_LINEA_SOPORTE), 0);
  EXPECT_EQ(centro->GetAlertas().size(), 2u);

  // From the ITX chart, "Aplicar Plantilla en ventana nueva...": a new window of ITX in minutes,
  // without the SAN line.
  driver_.AnswerFile(plantilla);
  marco->SendMessage(WM_COMMAND, orv::vista::ID_PLANTILLA_VENTANA_NUEVA, 0);
  orv::PumpPendingMessages();
  auto* nueva = dynamic_cast<CMultiGraphView*>(marco->MDIGetActive() ? marco->MDIGetActive()->GetActiveView() : nullptr);
  ASSERT_NE(nueva, nullptr);
  ASSERT_NE(nueva, itx.hoja);
  CAdministradorGrafico* motorNuevo = nueva->GetMotor() ? nueva->GetMotor()->GetAdministrador() : nullptr;
  ASSERT_NE(motorNuevo, nullptr);
  EXPECT_EQ(Codigo(motorNuevo), "010001ITX");
  EXPECT_EQ(motorNuevo->GetTipoCompresionEV(), COMPRESION_MINUTOS);
  const auto tiposNueva = Tipos(motorNuevo);
  EXPECT_EQ(std::count(tiposNueva.begin(), tiposNueva.end(), OG_INDICADOR), 1);
  EXPECT_EQ(std::count(tiposNueva.begin(), tiposNueva.end(), OG_LINEA_SOPORTE), 0);
  // The centre: the SAN line's two rows, both of the SAN chart.
  ASSERT_EQ(centro->GetAlertas().size(), 2u);
  const std::string tituloSan(san.hoja->GetDocument()->GetTitle().GetString());
  for (const st_Alertas& a : centro->GetAlertas()) EXPECT_EQ(std::string(orv::GetTextField(a.Grafico).GetString()), tituloSan);

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
