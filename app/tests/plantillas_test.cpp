// The document manager and the fourteen templates, over fake document classes where the real ones
// come with later parts of the program.
#include "entorno_app.h"

#include "app/plantillas.h"
#include "app/resource.h"
#include "chartbase/tiposobjeto.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphview.h"
#include "figures2/oglista.h"
#include "quotesheets/listatick.h"
#include "testsupport/source_dir.h"
#include "ui/docview/mdi.h"
#include "ui/docview/doc.h"
#include "ui/docview/view.h"

#include <gmock/gmock.h>

#include <filesystem>

namespace orv::test {

// An alerts document of the test: holds nothing.
class CDocAlertasPrueba : public CDocument {
  // RUNTIME_CLASS works only on a class with this declaration, and SetClasesPlantilla takes the
  // document, frame and view of a template as such runtime classes.
  DECLARE_DYNCREATE(CDocAlertasPrueba)
public:
  void Serialize(CArchive&) override {}
};
IMPLEMENT_DYNCREATE(CDocAlertasPrueba, CDocument)

class CVistaPrueba : public CView {
  DECLARE_DYNCREATE(CVistaPrueba)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(CVistaPrueba, CView)

namespace {

using ::testing::ElementsAre;
using namespace orv::app::perfil;

// Registers the fake classes of the alerts template before each test and withdraws them after it.
// The registration is made through a free function and not on an app object, so without the
// withdrawal it could outlast the test's own AppPrueba.
class Plantillas : public EntornoSinServidor {
protected:
  void SetUp() override {
    EntornoSinServidor::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so it is looked for here
    // before going on.
    if (HasFatalFailure()) return;
    // Runs before the test body constructs its AppPrueba, so the classes are already in place when
    // InitInstance sets the templates up.
    orv::app::SetClasesPlantilla(IDR_PLANTILLA_ALERTAS, RUNTIME_CLASS(CDocAlertasPrueba), RUNTIME_CLASS(CMDIChildWnd),
                                 RUNTIME_CLASS(CVistaPrueba));
  }
  void TearDown() override {
    // Null classes undo the registration made in SetUp.
    orv::app::SetClasesPlantilla(IDR_PLANTILLA_ALERTAS, nullptr, nullptr, nullptr);
    EntornoApp::TearDown();
  }
  // A file of that name in the documents folder.
  std::string Documento(const std::string& nombre) {
    const std::string ruta = Dir("Documentos/" + nombre);
    // The file is left with no bytes. The .cgd and .fgw cases below get their "está vacío" box
    // because of that, while .alr and .lpl files open all the same.
    WriteFile(ruta, "");
    return ruta;
  }
  int Documentos(CHalvarinApp& app) { return app.GetOpenDocumentCount(); }
};

TEST_F(Plantillas, TheTemplatesAreMatchedInTheAddOrderAndKeepTheirStrings) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  std::vector<UINT> ids;
  // GetNextDocTemplate moves pos on by reference and leaves it null after the last template, which
  // ends the loop.
  for (POSITION pos = app.GetFirstDocTemplatePosition(); pos;) ids.push_back(app.GetNextDocTemplate(pos)->GetResourceID());
  // Comparing whole vectors checks the number of templates as well as their order.
  EXPECT_EQ(ids, orv::app::OrdenAltaPlantillas());
  CString ext;
  app.GetPlantilla(IDR_PLANTILLA_INFORMACION)->GetDocString(ext, CDocTemplate::filterExt);
  EXPECT_EQ(ext, ".kov");
  EXPECT_EQ(GetExtensionDocumento(1), ".flw");
  EXPECT_EQ(GetExtensionDocumento(6), ".cgd");
  EXPECT_EQ(GetExtensionDocumento(9), ".irc");
  // An index past the end or below zero answers with an empty string.
  EXPECT_EQ(GetExtensionDocumento(10), "");
  EXPECT_EQ(GetExtensionDocumento(-1), "");
  Cerrar(app);
}

TEST_F(Plantillas, FilesOpenByExtensionWithoutRegardToCaseAndAnOpenDocumentIsActivatedInstead) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  // InitInstance leaves part of the start-up in the message queue; pumping completes it before a
  // file is opened.
  orv::PumpPendingMessages();

  // There is never more than one alerts document.
  CDocument* alertas = app.OpenDocumentFile(Documento("Centro.ALR").c_str());
  ASSERT_NE(alertas, nullptr);
  EXPECT_NE(dynamic_cast<CDocAlertasPrueba*>(alertas), nullptr);
  EXPECT_EQ(app.GetDocAlertas(), alertas);
  // Otra.alr is another file, yet the document already open comes back. A result that isn't null
  // therefore doesn't prove that the requested file got a document of its own.
  EXPECT_EQ(app.OpenDocumentFile(Documento("Otra.alr").c_str()), alertas);

  // A chart template opens as an empty window, and only once.
  const std::string plantilla = Documento("Plantillas/Velas.lpl");
  CDocument* doc = app.OpenDocumentFile(plantilla.c_str());
  ASSERT_NE(doc, nullptr);
  EXPECT_NE(dynamic_cast<CPlantillaDoc*>(doc), nullptr);
  // Taken after the first opening, so the comparison below holds however many documents are
  // already there, such as the alerts one.
  const int abiertos = Documentos(app);
  EXPECT_EQ(app.OpenDocumentFile(plantilla.c_str()), doc);
  EXPECT_EQ(Documentos(app), abiertos);
  EXPECT_NE(CHalvarinApp::GetFrameDocumento(doc), nullptr);
  EXPECT_EQ(CHalvarinApp::GetFrameDocumento(nullptr), nullptr);
  // The streamed text is evaluated only when the expectation fails, so front() isn't called on an
  // empty list.
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  Cerrar(app);
}

struct CasoMensaje {
  const char* archivo;
  const char* mensaje;          // "%s": the file's path
  const char* previo = nullptr;  // a box shown before it ("%s" likewise)
};

// Adds the parameter to the Plantillas set-up: the test body runs once for each CasoMensaje of the
// SinVba suite and reads it with GetParam.
class PlantillasMensajes : public Plantillas, public ::testing::WithParamInterface<CasoMensaje> {};

TEST_P(PlantillasMensajes, KindsNotOpenedHereAnswerWithTheirMessageAndNoDocument) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  // No workspace is current: a workspace file opens without a question about the current one.
  driver_.Answer(IDNO);
  ASSERT_NE(app.GetMainFrame(), nullptr);
  app.GetMainFrame()->GetWksManager().Cerrar(TRUE);
  // From here on the boxes compared below should come from OpenDocumentFile alone, not from the
  // start-up or from closing the workspace.
  driver_.Clear();
  const std::string ruta = Documento(GetParam().archivo);
  EXPECT_EQ(app.OpenDocumentFile(ruta.c_str()), nullptr);
  std::vector<std::string> esperados;
  // The order of this list is the order in which the boxes must appear; a null text stands for no
  // box and is skipped.
  for (const char* texto : {GetParam().previo, GetParam().mensaje}) {
    if (!texto) continue;
    std::string esperado = texto;
    // Just the first "%s" is replaced, and a message without one stays as it is. The npos test is
    // needed because replace throws on a position past the end.
    if (const auto p = esperado.find("%s"); p != std::string::npos) esperado.replace(p, 2, ruta);
    esperados.push_back(esperado);
  }
  // Both the order and the number of boxes count, so one extra box fails the case.
  EXPECT_EQ(Cajas(), esperados);
  EXPECT_EQ(Documentos(app), 0);
  Cerrar(app);
}

INSTANTIATE_TEST_SUITE_P(
    SinVba, PlantillasMensajes,
    ::testing::Values(CasoMensaje{"notas.txt", "\"%s\" no es compatible con Orvantis."},
                      CasoMensaje{"sin_extension", "\"%s\" no es compatible con Orvantis."},
                      CasoMensaje{"Vba/Sistemas/Cruce.vba", "VBA: Función no implementada en ésta versión."},
                      CasoMensaje{"Diseno.FLW", "Diseño visual: Función no implementada en ésta versión."},
                      CasoMensaje{"Informe.stk", "Estadistica: Función no implementada en ésta versión."},
                      CasoMensaje{"Mercado.plo", "Explorer: Función no implementada en ésta versión."},
                      CasoMensaje{"Graficos/Ibex.cgd", "No se pudo abrir el documento \"%s\".\nEl archivo está vacío."},
                      CasoMensaje{"Workspace/Dia.fgw", "No se pudo abrir el documento \"%s\".\nEl archivo está vacío."}),
    [](const auto& info) {
      std::string n = info.param.archivo;
      // GoogleTest accepts only letters, digits and underscores in these names, and they must be
      // unique: "Graficos/Ibex.cgd" becomes Graficos_Ibex_cgd. Two files that differ only in
      // punctuation would clash. The cast keeps negative char values away from isalnum.
      for (char& c : n)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

TEST_F(Plantillas, ATableFileOpensAChartWindowWhoseSheetHoldsAQuoteTable) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  driver_.Clear();
  // The table file the screenshots open (the older form), under another name.
  const std::string ruta = Documento("Tablas/Valores.fgt");
  // Documento has just created an empty file at this path, so the copy would fail without
  // overwrite_existing.
  std::filesystem::copy_file(orv::test::SourceDir() + "/tools/appshot/datos/tabla-antigua.fgt", ruta,
                             std::filesystem::copy_options::overwrite_existing);
  // Null is the expected answer here even though the opening succeeds; the result has to be looked
  // for in the document count and the active window.
  EXPECT_EQ(app.OpenDocumentFile(ruta.c_str()), nullptr) << "no document of its own";
  orv::PumpPendingMessages();
  EXPECT_TRUE(Cajas().empty()) << Cajas().front();
  ASSERT_EQ(Documentos(app), 1);
  auto* marco = dynamic_cast<CMDIFrameWnd*>(app.m_pMainWnd);
  ASSERT_NE(marco, nullptr);
  auto* hoja = dynamic_cast<CMultiGraphView*>(marco->MDIGetActive()->GetActiveView());
  ASSERT_NE(hoja, nullptr);
  CAdministradorGrafico* motor = hoja->GetMotor()->GetAdministrador();
  CObjetoGrafico* panel = motor->GetObjetoSeleccionado();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetTipoObject(), OG_LISTA);
  // The file's table, named after it.
  auto* tabla = dynamic_cast<CListaTick*>(hoja->GetDlgItem(COGLista::kIdGrid));
  ASSERT_NE(tabla, nullptr);
  EXPECT_EQ(std::string(tabla->GetNombreTabla().View()), ruta);
  // A code cell in row 0 shows that the rows were read from the file, not just its name.
  EXPECT_NE(tabla->GetCeldaCodigo(0), nullptr);
  // The table keeps the full path as its name, while the panel's caption is the bare file name
  // without folder or extension.
  EXPECT_EQ(panel->GetCaption(), "Valores");
  // The table's requests reach its panel through the chart window: restore, then maximise again.
  auto* lista = dynamic_cast<COGLista*>(panel);
  ASSERT_NE(lista, nullptr);
  CWnd* grid = hoja->GetDlgItem(COGLista::kIdGrid);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(lista->IsMaximizada(), 1);
  // The first parameter carries the request and the second the handle of the grid it concerns.
  // Here 1629 takes IsMaximizada from 1 to 0, and 1628 below takes it back to 1.
  hoja->SendMessage(0x721, 1629, reinterpret_cast<LPARAM>(grid->GetSafeHwnd()));
  EXPECT_EQ(lista->IsMaximizada(), 0);
  hoja->SendMessage(0x721, 1628, reinterpret_cast<LPARAM>(grid->GetSafeHwnd()));
  EXPECT_EQ(lista->IsMaximizada(), 1);
  Cerrar(app);
}

TEST_F(Plantillas, ADocumentOnTheCommandLineOpensWhenTheContinuationHasEnded) {
  const std::string plantilla = Documento("Plantillas/Inicio.lpl");
  AppPrueba app;
  // The document is the sole argument, with no program name before it. The array points into
  // plantilla, which therefore has to stay alive and unchanged.
  const char* argumentos[] = {plantilla.c_str()};
  app.SetCommandLine(1, argumentos);
  ASSERT_TRUE(app.InitInstance());
  EXPECT_EQ(Documentos(app), 0) << "the start-up itself opens nothing";
  // The queued continuation of the start-up runs here and opens the document as well.
  orv::PumpPendingMessages();
  EXPECT_EQ(Documentos(app), 1);
  EXPECT_EQ(app.pasos.back(), "tip") << "after the continuation's last step";
  Cerrar(app);
}

TEST_F(Plantillas, TheOpenDialogShowsTheDocumentsFolderWithTheCombinedFilter) {
  AppPrueba app;
  ASSERT_TRUE(app.InitInstance());
  orv::PumpPendingMessages();
  const std::string plantilla = Documento("Plantillas/Elegida.lpl");
  // The answer has to be waiting before the command is sent, because the dialog asks for it as
  // soon as it is raised.
  driver_.AnswerFile(plantilla);
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  orv::PumpPendingMessages();
  const auto pedidos = driver_.CommonDialogs();
  ASSERT_EQ(pedidos.size(), 1u);
  EXPECT_EQ(pedidos[0].initialFolder, Dir("Documentos/"));
  // Fatal on purpose of the indexing that follows: filters 0 and 1 must exist. In each pair, first
  // is the label shown and second the pattern.
  ASSERT_GE(pedidos[0].filters.size(), 2u);
  EXPECT_EQ(pedidos[0].filters[0].first, "Orvantis files (*.fgw;*.prf;*.stk;*.flw;*.vba;*.not;*.fgt;*.cgd;*.plo)");
  EXPECT_EQ(pedidos[0].filters[1].second, "*.fgw");
  EXPECT_EQ(Documentos(app), 1);

  driver_.CancelCommonDialog();
  app.m_pMainWnd->SendMessage(WM_COMMAND, ID_FILE_OPEN, 0);
  // Cancelling opens nothing, so the document of the first dialog is still the only one.
  EXPECT_EQ(Documentos(app), 1);
  // The filter is a label and its pattern, each ended by a bar. A cancelled dialog gives an empty
  // path, which a caller must test for before opening.
  EXPECT_EQ(PedirArchivoAbrir("Tablas (*.fgt)|*.fgt|", Dir("Documentos/Tablas/").c_str()), "")
      << "no answer queued: cancelled";
  Cerrar(app);
}

}  // namespace
}  // namespace orv::test
