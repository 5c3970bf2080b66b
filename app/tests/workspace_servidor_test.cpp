// The data-server command with the real data server in demo mode: connected, it asks and drops the
// connection; not connected, it closes the workspace, connects, and opens the workspace that was
// open again, whose chart then follows the server's ticks.
#include "entorno_servidor.h"

#include "app/resource.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admfuentesabstract.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "yrbcore/fuentedatos.h"

#include <gmock/gmock.h>

#include <chrono>
#include <functional>
#include <thread>

namespace orv::test {
namespace {

using ::testing::ElementsAre;
using Reloj = std::chrono::steady_clock;

constexpr const char* kSimbolo = "010001SAN";


// The open chart documents of the application.
std::vector<CMultiGraphDoc*> Graficos(CWinApp& app) {
  std::vector<CMultiGraphDoc*> docs;
  for (POSITION p = app.GetFirstDocTemplatePosition(); p;) {
    CDocTemplate* t = app.GetNextDocTemplate(p);
    for (POSITION q = t->GetFirstDocPosition(); q;)
      if (auto* d = dynamic_cast<CMultiGraphDoc*>(t->GetNextDoc(q))) docs.push_back(d);
  }
  return docs;
}

CAdministradorGrafico* Motor(CMultiGraphDoc* doc) {
  CMultiGraphChildFrm* marco = doc ? doc->GetMarco() : nullptr;
  CMultiGraphView* hoja = marco ? marco->GetHoja(0) : nullptr;
  return hoja && hoja->GetMotor() ? hoja->GetMotor()->GetAdministrador() : nullptr;
}

class WorkspaceServidor : public ServidorReal {
protected:
  void SetUp() override {
    ServidorReal::SetUp();
    if (HasFatalFailure()) return;
    // A year of daily bars for the default symbols, and ticks coming quickly.
    AjustesServidor(1, 0, 25);
  }
};

TEST_F(WorkspaceServidor, TheToggleDropsTheConnectionOnYesAndConnectingAgainReopensTheWorkspaceWithLiveCharts) {
  AppPrueba app;
  app.soloAnotar.erase("conectar");
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  CClienteRT* cliente = app.GetClienteRT();
  ASSERT_NE(cliente, nullptr);
  ASSERT_TRUE(cliente->IsConectado());
  CWksManager& wks = marco->GetWksManager();

  // A daily chart of the symbol in the workspace "Vivo", saved.
  ASSERT_NE(AbrirGraficoDiario(*marco, kSimbolo).precios, nullptr);
  const std::string ruta = Dir("Documentos/Workspace/Vivo.fgw");
  driver_.Answer(IDYES);
  driver_.AnswerFile(ruta);
  marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
  ASSERT_EQ(wks.GetRuta(), ruta.c_str());
  ASSERT_FALSE(wks.IsModificado());
  driver_.Clear();

  // Connected: the question, and Yes drops the connection; the windows stay.
  driver_.Answer(IDYES);
  marco->SendMessage(WM_COMMAND, ID_SERVIDOR_DATOS, 0);
  EXPECT_THAT(Cajas(), ElementsAre("¿ Desea realmente dejar de recibir información ?"));
  EXPECT_FALSE(cliente->IsConectado());
  EXPECT_EQ(Graficos(app).size(), 1u);
  CCmdUI estado;
  estado.m_nID = ID_SERVIDOR_DATOS;
  estado.DoUpdate(marco, TRUE);
  EXPECT_EQ(estado.m_nCheck, 0);

  // Not connected: the workspace closes with its chart, the client connects, the workspace opens.
  driver_.Clear();
  marco->SendMessage(WM_COMMAND, ID_SERVIDOR_DATOS, 0);
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  ASSERT_TRUE(cliente->IsConectado());
  estado.DoUpdate(marco, TRUE);
  EXPECT_EQ(estado.m_nCheck, 1);
  EXPECT_EQ(wks.GetRuta(), ruta.c_str());
  EXPECT_TRUE(wks.IsAbierto());
  const auto graficos = Graficos(app);
  ASSERT_EQ(graficos.size(), 1u);
  EXPECT_NE(graficos[0]->GetMarco(), nullptr);
  EXPECT_TRUE(wks.EstaRegistrada(graficos[0]->GetMarco()));

  // The reopened chart's series follows the ticks: its last bar changes.
  CAdministradorGrafico* reabierto = Motor(graficos[0]);
  ASSERT_NE(reabierto, nullptr);
  CFuenteDatos* precios = reabierto->GetSerie(0);
  ASSERT_NE(precios, nullptr);
  ASSERT_GT(precios->GetTotalDatos(0), 0);
  const auto Ultima = [&] {
    const int n = precios->GetTotalDatos(0);
    return std::make_tuple(n, precios->GetDatos(n - 1, CAMPO_CIERRE, 0).d, precios->GetDatos(n - 1, CAMPO_VOLUMEN, 0).d);
  };
  const auto antes = Ultima();
  EXPECT_TRUE(Esperar(15000, [&] { return Ultima() != antes; })) << "no tick reached the reopened chart";

  driver_.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
