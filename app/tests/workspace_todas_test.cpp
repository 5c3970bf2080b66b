// One workspace holding a window of every kind that registers with it: a chart, a chart holding a
// quote table saved under a name of the user's, a portfolio with a holding, a browser on a page, a
// news window, a chat window, a ticker strip, a floating viewer, a statistics report and a flow
// design over the sample indicator's project. Saved, the program ended, the
// next start opens it again as the last workspace: every window comes back with its content, and
// nothing is said.
// A document that cannot come back is named with its reason, and the others still open.
#include "entorno_app.h"
#include "ventanas_workspace.h"

#include "app/cartera2.h"
#include "app/chat2.h"
#include "app/estadistica2.h"
#include "app/flowdoc2.h"
#include "app/noticias2.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "charts/wksmanager.h"
#include "figures2/visortr.h"
#include "grid/tabview.h"
#include "grid/ugctrl.h"
#include "noticias_abiertas.h"
#include "portfolio/viewcartera.h"
#include "quotesheets/listatick.h"
#include "quotesheets/valorcomunic.h"
#include "tickerband/listaticker.h"
#include "tickerband/tickerh.h"
#include "testsupport/source_dir.h"
#include "tickerband/ventanaticker.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/mdi.h"
#include "ui/html/htmlview.h"
#include "vbahost/hostvba.h"
#include "vbahost/runtimeeditorvba.h"
#include "webbrowser/navegadoc.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace orv::test {
namespace {

template <class T>
std::vector<T*> Documentos(CHalvarinApp& app, UINT plantilla) {
  std::vector<T*> docs;
  CDocTemplate* t = app.GetPlantilla(plantilla);
  for (POSITION pos = t ? t->GetFirstDocPosition() : nullptr; pos;)
    if (auto* d = dynamic_cast<T*>(t->GetNextDoc(pos))) docs.push_back(d);
  return docs;
}

CView* PrimeraVista(CDocument* doc) {
  POSITION pos = doc ? doc->GetFirstViewPosition() : nullptr;
  return pos ? doc->GetNextView(pos) : nullptr;
}

// The quote tables of the open chart windows.
std::vector<CListaTick*> Tablas(CHalvarinApp& app) {
  std::vector<CListaTick*> tablas;
  for (CMultiGraphDoc* doc : Documentos<CMultiGraphDoc>(app, IDR_PLANTILLA_GRAFICO))
    for (POSITION pos = doc->GetFirstViewPosition(); pos;)
      if (CView* v = doc->GetNextView(pos))
        if (auto* t = dynamic_cast<CListaTick*>(v->GetDlgItem(kIdGridTabla))) tablas.push_back(t);
  return tablas;
}

std::vector<std::string> Codigos(CListaTick* lista) {
  std::vector<std::string> codigos;
  for (long fila = 0; fila < lista->GetNumberRows(); ++fila)
    if (const st_celda_codigo* celda = lista->GetCeldaCodigo(fila)) codigos.emplace_back(celda->valor.Codigo);
  return codigos;
}

std::vector<std::string> Textos(const CStringArray& a) {
  std::vector<std::string> v;
  for (INT_PTR i = 0; i < a.GetSize(); ++i) v.emplace_back(a[i].View());
  return v;
}

class WorkspaceCompleto : public EntornoSinServidor {
protected:
  void SetUp() override {
    EntornoSinServidor::SetUp();
    if (HasFatalFailure()) return;
    std::filesystem::create_directories(Dir("Documentos/Tablas"));
    std::filesystem::create_directories(Dir("Documentos/Cartera"));
    pagina_ = Dir("Documentos/pagina.htm");
    std::ofstream(pagina_) << "<html><head><title>Mercados</title></head><body>Cotizaciones</body></html>";
    std::filesystem::create_directories(Dir("Datos/Estadistica"));
    std::filesystem::copy_file(SourceDir() + "/tools/appshot/scripts/ejemplo.stk", Dir("Datos/Estadistica/ejemplo.stk"));
    // A design over the sample indicator the first start places beside it, written as the
    // designer writes it.
    diseno_ = Dir("Documentos/Vba/Indicadores/MiMedia.flw");
    std::filesystem::create_directories(Dir("Documentos/Vba/Indicadores"));
    ASSERT_TRUE(EscribirDiseno(diseno_, kDiagramaIndicador, "MiMedia.vba", "MIMEDIA"));
  }

  void TearDown() override {
    SetFabricaRuntimeVba({});
    EntornoSinServidor::TearDown();
  }

  // The program's user-code runtime, which the statistics and design windows need.
  static void ConCodigoDeUsuario(AppPrueba& app) { SetFabricaRuntimeVba(CrearRuntimeEditorVba(app)); }

  // Every kind of window, made as the user makes them, then the workspace saved as `ruta`.
  void Llenar(AppPrueba& app, const std::string& ruta) {
    CMainFrame* marco = app.GetMainFrame();
    // A chart.
    ASSERT_NE(marco->NuevoGrafico(TRUE), nullptr);
    // A chart holding a table of two symbols, saved by the table's "Guardar como" under a name
    // typed without its extension.
    CListaTick* lista = NuevaTablaEnGrafico(*marco, driver_);
    ASSERT_NE(lista, nullptr);
    CArrayValorComunic valores = ValoresBusqueda({"010001SAN", "010001BBVA"});
    lista->InsertarArrayValoresGrid(&valores);
    driver_.AnswerFile(Dir("Documentos/Tablas/MiTabla"));
    lista->OnMenuCommand(-1, -1, UG_CORNERBUTTON, 8004);  // "Guardar como..."
    orv::PumpPendingMessages();
    // A portfolio with 100 SAN bought at 30,50, saved as MiCartera.prf.
    marco->SendMessage(WM_COMMAND, ID_CREAR_CARTERA, 0);
    orv::PumpPendingMessages();
    auto carteras = Documentos<CDocCartera2>(app, IDR_PLANTILLA_CARTERA);
    ASSERT_EQ(carteras.size(), 1u);
    ASSERT_TRUE(carteras[0]->AgregarMovimiento(orv::portfolio::Movimiento::Compra("010001SAN", 20261216, 100, 30.5, 0)));
    ASSERT_TRUE(carteras[0]->DoSave(Dir("Documentos/Cartera/MiCartera.prf").c_str()));
    // A browser on a page.
    marco->SendMessage(WM_COMMAND, ID_NAVEGADOR_WEB, 0);
    auto navegadores = Documentos<CNavegaDoc>(app, IDR_PLANTILLA_NAVEGADOR);
    ASSERT_EQ(navegadores.size(), 1u);
    auto* vista = dynamic_cast<CHtmlView*>(PrimeraVista(navegadores[0]));
    ASSERT_NE(vista, nullptr);
    vista->Navigate2(pagina_.c_str());
    orv::PumpPendingMessages();
    direccion_ = std::string(vista->GetLocationURL().View());
    ASSERT_NE(direccion_.find("pagina.htm"), std::string::npos) << direccion_;
    // News and chat.
    marco->SendMessage(WM_COMMAND, ID_CREAR_NOTICIAS, 0);
    marco->SendMessage(WM_COMMAND, ID_CHAT, 0);
    orv::PumpPendingMessages();
    ASSERT_EQ(NoticiasAbiertas(app).size(), 1u);
    ASSERT_EQ(Documentos<CDocumentoChat2>(app, IDR_PLANTILLA_CHAT).size(), 1u);
    // A ticker strip and a floating viewer.
    st_lista_ticker tira;
    tira.strRuta = "Favoritos";
    for (const char* c : {"010001SAN", "010001REP"}) tira.aCodigos.Add(c);
    ASSERT_NE(marco->CrearTickerH(reinterpret_cast<long*>(&tira)), nullptr);
    ASSERT_NE(marco->CrearVisorTR("010001BBVA", 1), nullptr);
    orv::PumpPendingMessages();
    // A statistics report read from its file and the design.
    ASSERT_NE(dynamic_cast<CEstadisticaDoc2*>(app.OpenDocumentFile(Dir("Datos/Estadistica/ejemplo.stk").c_str())), nullptr)
        << (Cajas().empty() ? "" : Cajas().front());
    ASSERT_NE(dynamic_cast<CFlowDoc2*>(app.OpenDocumentFile(diseno_.c_str())), nullptr)
        << (Cajas().empty() ? "" : Cajas().front());
    orv::PumpPendingMessages();

    driver_.Clear();
    driver_.Answer(IDYES);
    driver_.AnswerFile(ruta);
    marco->SendMessage(WM_COMMAND, ID_GUARDAR_WORKSPACE, 0);
    orv::PumpPendingMessages();
    ASSERT_TRUE(orv::PathExists(ruta));
  }

  // A run of the program that fills the workspace `ruta`, saves it and ends.
  void GuardarConTodas(const std::string& ruta) {
    AppPrueba app;
    ConCodigoDeUsuario(app);
    ASSERT_TRUE(app.InitInstance());
    orv::PumpPendingMessages();
    Llenar(app, ruta);
    Cerrar(app);
  }

  std::string pagina_;
  std::string direccion_;
  std::string diseno_;
};

TEST_F(WorkspaceCompleto, AWorkspaceWithAWindowOfEveryKindComesBackWholeAfterAFreshStart) {
  const std::string ruta = Dir("Documentos/Workspace/Mesa1.fgw");
  GuardarConTodas(ruta);
  if (HasFatalFailure()) return;
  // The start opens the last workspace, and has nothing to say.
  driver_.Clear();
  AppPrueba app;
  ConCodigoDeUsuario(app);
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  CMainFrame* marco = app.GetMainFrame();
  ASSERT_EQ(marco->GetWksManager().GetRuta(), ruta.c_str());
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  CWksManager& wks = marco->GetWksManager();

  // The two charts, one of them with its table under the name it was saved as.
  EXPECT_EQ(Documentos<CMultiGraphDoc>(app, IDR_PLANTILLA_GRAFICO).size(), 2u);
  const auto tablas = Tablas(app);
  ASSERT_EQ(tablas.size(), 1u);
  EXPECT_EQ(Codigos(tablas[0]), (std::vector<std::string>{"010001SAN", "010001BBVA"}));
  EXPECT_EQ(std::string(tablas[0]->GetNombreTabla().View()), Dir("Documentos/Tablas/MiTabla.fgt"));

  // The portfolio, its holding and the rows of cash and capital on show.
  const auto carteras = Documentos<CDocCartera2>(app, IDR_PLANTILLA_CARTERA);
  ASSERT_EQ(carteras.size(), 1u);
  EXPECT_EQ(std::string(carteras[0]->GetPathName().View()), Dir("Documentos/Cartera/MiCartera.prf"));
  auto* marcoCartera = dynamic_cast<CChildFrmCartera2*>(GetFrame(carteras[0]));
  ASSERT_NE(marcoCartera, nullptr);
  EXPECT_TRUE(wks.EstaRegistrada(marcoCartera));
  auto* vistaCartera = dynamic_cast<CViewCartera2*>(marcoCartera->GetContenedor()->GetPage(0));
  ASSERT_NE(vistaCartera, nullptr);
  CUGCtrl* grid = vistaCartera->GetGrid();
  EXPECT_STREQ(grid->QuickGetText(CViewCartera::kCodigo, 0), "010001SAN");
  EXPECT_STREQ(grid->QuickGetText(CViewCartera::kCantidad, 0), "100");
  EXPECT_STREQ(grid->QuickGetText(CViewCartera::kPrecioMedio, 0), "30,500");
  EXPECT_STREQ(grid->QuickGetText(CViewCartera::kNombre, 2), "Efectivo");
  EXPECT_STREQ(grid->QuickGetText(CViewCartera::kNombre, 3), "Capital");

  // The browser on its page.
  const auto navegadores = Documentos<CNavegaDoc>(app, IDR_PLANTILLA_NAVEGADOR);
  ASSERT_EQ(navegadores.size(), 1u);
  auto* vista = dynamic_cast<CHtmlView*>(PrimeraVista(navegadores[0]));
  ASSERT_NE(vista, nullptr);
  EXPECT_EQ(std::string(vista->GetLocationURL().View()), direccion_);
  EXPECT_TRUE(wks.EstaRegistrada(GetFrame(navegadores[0])));

  // News and chat.
  const auto noticias = NoticiasAbiertas(app);
  ASSERT_EQ(noticias.size(), 1u);
  EXPECT_TRUE(wks.EstaRegistrada(GetFrame(noticias[0])));
  const auto chats = Documentos<CDocumentoChat2>(app, IDR_PLANTILLA_CHAT);
  ASSERT_EQ(chats.size(), 1u);
  EXPECT_TRUE(wks.EstaRegistrada(GetFrame(chats[0])));

  // The strip with its symbols and the viewer.
  const auto tiras = VentanasDe<CVentanaticker>(wks);
  ASSERT_EQ(tiras.size(), 1u);
  EXPECT_EQ(Textos(tiras[0]->GetTicker()->GetCodigos()), (std::vector<std::string>{"010001SAN", "010001REP"}));
  EXPECT_EQ(VentanasDe<CVisorTR>(wks).size(), 1u);

  // The statistics report and the design, each from its file.
  const auto informes = Documentos<CEstadisticaDoc2>(app, IDR_PLANTILLA_ESTADISTICA);
  ASSERT_EQ(informes.size(), 1u);
  EXPECT_EQ(informes[0]->GetInfo(), "Sistema de ejemplo");
  EXPECT_TRUE(wks.EstaRegistrada(GetFrame(informes[0])));
  const auto disenos = Documentos<CFlowDoc2>(app, IDR_PLANTILLA_FLUJO);
  ASSERT_EQ(disenos.size(), 1u);
  EXPECT_EQ(disenos[0]->GetRuta(), diseno_);
  EXPECT_EQ(disenos[0]->GetCodigoVba(), "MIMEDIA");
  EXPECT_TRUE(wks.EstaRegistrada(GetFrame(disenos[0])));
  Cerrar(app);
}

TEST_F(WorkspaceCompleto, ADocumentThatCannotComeBackIsNamedWithItsReasonAndTheOthersOpen) {
  const std::string ruta = Dir("Documentos/Workspace/Mesa1.fgw");
  const std::string cartera = Dir("Documentos/Cartera/MiCartera.prf");
  GuardarConTodas(ruta);
  if (HasFatalFailure()) return;
  std::filesystem::remove(cartera);
  // The start opens the last workspace.
  driver_.Clear();
  AppPrueba app;
  ConCodigoDeUsuario(app);
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  ASSERT_EQ(app.GetMainFrame()->GetWksManager().GetRuta(), ruta.c_str());
  // One message: the workspace's, then the portfolio with what is wrong with it.
  EXPECT_EQ(Cajas(), std::vector<std::string>{"Error cargando documentos contenidos en el espacio de trabajo Mesa1.\n\n"
                                              "No se pudo abrir el documento \"" + cartera +
                                              "\".\nEl archivo no existe."});
  EXPECT_TRUE(Documentos<CDocCartera2>(app, IDR_PLANTILLA_CARTERA).empty());
  EXPECT_EQ(Documentos<CMultiGraphDoc>(app, IDR_PLANTILLA_GRAFICO).size(), 2u);
  EXPECT_EQ(Documentos<CNavegaDoc>(app, IDR_PLANTILLA_NAVEGADOR).size(), 1u);
  EXPECT_EQ(NoticiasAbiertas(app).size(), 1u);
  EXPECT_EQ(VentanasDe<CVentanaticker>(app.GetMainFrame()->GetWksManager()).size(), 1u);
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
