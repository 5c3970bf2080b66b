// The flow designer's design: its lines, its file, the design view's panes and the frame's
// "Generar y compilar".
#include "flowdesigner/flowdoc.h"
#include "flowdesigner/hobtoolbar.h"

#include "base/archive.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "testsupport/archivo_bytes.h"
#include "testsupport/bytes.h"
#include "testsupport/scratch_folder.h"
#include "ui/core/menu.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Ids of the test's own strings and menus, registered in VentanaFlujo::SetUp: one for the main
// frame, one for the document template.
constexpr UINT IDR_PRUEBA_MARCO = 7401;
constexpr UINT IDR_PRUEBA_FLUJO = 7402;

// Copies the lines into standard strings, which the test macros can compare and print when a check
// fails.
std::vector<std::string> Lineas(const CStringArray& a) {
  std::vector<std::string> v;
  for (const CString& s : a) v.emplace_back(s.GetString());
  return v;
}

CStringArray Array(std::initializer_list<const char*> lineas) {
  CStringArray a;
  for (const char* l : lineas) a.Add(l);
  return a;
}

// ---- lines of a pane ----------------------------------------------------------------------------

struct CasoLineas {
  // The pane's whole text, and below it the lines it must be cut into.
  const char* texto;
  std::vector<std::string> lineas;
};

class LineasDeUnPanel : public ::testing::TestWithParam<CasoLineas> {};

// A line end closes a line and opens none, so "a\nb\n" gives two lines and not three. "\r\n"
// counts as one end, while "\r\r" is two and leaves an empty line between. Tabs at the start of a
// line are kept, since they are the code's indentation.
TEST_P(LineasDeUnPanel, TextIsCutAtEveryKindOfLineEnd) {
  CStringArray lineas;
  LineasDeTexto(GetParam().texto, &lineas);
  EXPECT_EQ(Lineas(lineas), GetParam().lineas);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, LineasDeUnPanel,
    ::testing::Values(CasoLineas{"", {}}, CasoLineas{"a", {"a"}}, CasoLineas{"a\r\nb", {"a", "b"}},
                      CasoLineas{"a\nb\n", {"a", "b"}}, CasoLineas{"a\r\rb", {"a", "", "b"}},
                      CasoLineas{"\r\n", {""}}, CasoLineas{"\r\n\r\n", {"", ""}}, CasoLineas{"a\r", {"a"}},
                      CasoLineas{"\tIf x Then\r\n\t\ty = 1", {"\tIf x Then", "\t\ty = 1"}}));

// An empty line in the middle must survive the trip to an edit and back: {"a", "", "b"} becomes
// "a\r\n\r\nb", and the cut finds the empty line between the two ends.
TEST(TextoDeLineas, JoinsWithTheEditsLineEndAndNothingAfterTheLast) {
  EXPECT_EQ(TextoDeLineas(Array({})), "");
  EXPECT_EQ(TextoDeLineas(Array({"a"})), "a");
  EXPECT_EQ(TextoDeLineas(Array({"a", "", "b"})), "a\r\n\r\nb");
  CStringArray vuelta;
  LineasDeTexto(TextoDeLineas(Array({"x = 1", "", "y = 2"})), &vuelta);
  EXPECT_EQ(Lineas(vuelta), (std::vector<std::string>{"x = 1", "", "y = 2"}));
}

// ---- the file -----------------------------------------------------------------------------------

CCodigoDiseno CodigoDeEjemplo() {
  // The lists differ in content, and one has four lines, so that a swapped or shortened list shows
  // up in the comparisons.
  CCodigoDiseno c;
  c.declaraciones = Array({"Dim Media As Double"});
  c.inicializaciones = Array({".StartBar = 0"});
  c.codigo = Array({"Media = .Close(Bar)", "If Media > 0 Then", "Cruce = 1", "End If"});
  c.parametros = Array({"Public Periodo As Long ' 14"});
  return c;
}

// The bytes of the example design as the file keeps them.
std::string BytesDeEjemplo() {
  // The order is mark, version, diagram type, project title, project code and then four counted
  // lists: declarations, initializations, code, parameters. That is not the order of the panes,
  // where parameters come second. The ñ is the single byte F1 here, while the design holds it as
  // this source file writes it.
  orv::test::Bytes b;
  b.text("OFLW").u16(1).i32(1).str("A\xF1o.vba").str("ANO");
  b.count(1).str("Dim Media As Double");
  b.count(1).str(".StartBar = 0");
  b.count(4).str("Media = .Close(Bar)").str("If Media > 0 Then").str("Cruce = 1").str("End If");
  b.count(1).str("Public Periodo As Long ' 14");
  return b.data();
}

// Serializes straight into memory, with no file or window, and compares byte for byte, so any
// change of the format shows here.
TEST(ArchivoFlujo, ADesignIsStoredWithItsMarkTypeProjectAndFourListsInWindows1252) {
  CFlowDoc doc;
  doc.SetTipoDiagrama(kDiagramaIndicador);
  doc.SetTituloVba("Año.vba");
  doc.SetCodigoVba("ANO");
  doc.SetCodigo(CodigoDeEjemplo());
  const std::vector<BYTE> v = orv::test::ArchivoABytes([&](CArchive& ar) { doc.Serialize(ar); });
  EXPECT_EQ(std::string(v.begin(), v.end()), BytesDeEjemplo());
}

class ArchivosFlujo : public ::testing::Test {
protected:
  // The modal driver is in place before a test opens a file, so message boxes go to cajas_ and do
  // not wait for a user.
  void SetUp() override {
    ASSERT_TRUE(scratch_.ok());
    ASSERT_TRUE(orv::EnsureQtApp());
    driver_ = std::make_unique<orv::ScopedModalDriver>(cajas_);
  }
  // Binary mode keeps the bytes exactly as given; text mode could change line ends on Windows.
  std::string Escribir(const std::string& nombre, const std::string& bytes) {
    const std::string ruta = scratch_ / nombre;
    std::ofstream(ruta, std::ios::binary) << bytes;
    return ruta;
  }
  orv::test::ScratchFolder scratch_;
  // Declared before driver_, which is built on it: members are destroyed in reverse order, so the
  // driver goes first.
  orv::ScriptedModalDriver cajas_;
  std::unique_ptr<orv::ScopedModalDriver> driver_;
};

TEST_F(ArchivosFlujo, AFileReadsBackIntoTheDesign) {
  const std::string ruta = Escribir("Año.flw", BytesDeEjemplo());
  CFlowDoc doc;
  ASSERT_TRUE(doc.OnOpenDocument(ruta.c_str()));
  EXPECT_EQ(doc.GetTipoDiagrama(), kDiagramaIndicador);
  EXPECT_EQ(doc.GetTituloVba(), "Año.vba");
  EXPECT_EQ(doc.GetCodigoVba(), "ANO");
  EXPECT_TRUE(doc.GetCodigo() == CodigoDeEjemplo());
  // Reading fills the design but does not count as a change by the user.
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(cajas_.Texts().empty());
}

struct CasoDanado {
  // The name becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* nombre;
  std::string bytes;
};

class ArchivosFlujoDanados : public ArchivosFlujo, public ::testing::WithParamInterface<CasoDanado> {};

// The title is set before the open, so a reader that stored fields as it went would be caught by
// the late failures, where the title in the file has already been read. The type must still be
// that of a new document, and the one message must name the file's path.
TEST_P(ArchivosFlujoDanados, AreRefusedWithAMessageAndTheDesignKeepsWhatItHeld) {
  const std::string ruta = Escribir("malo.flw", GetParam().bytes);
  CFlowDoc doc;
  doc.SetTituloVba("Antes.vba");
  ASSERT_FALSE(doc.OnOpenDocument(ruta.c_str()));
  EXPECT_EQ(doc.GetTituloVba(), "Antes.vba");
  EXPECT_EQ(doc.GetTipoDiagrama(), kDiagramaSistema);
  ASSERT_EQ(cajas_.Texts().size(), 1u);
  EXPECT_NE(cajas_.Texts()[0].find(ruta), std::string::npos) << cajas_.Texts()[0];
}

// The first n bytes of the example, as a file cut short would have.
std::string Cortado(std::size_t n) { return BytesDeEjemplo().substr(0, n); }

// Each case breaks one step of the reading. Versions 0 and 2 lie on both sides of the accepted 1,
// and types -1 and 3 outside the accepted range. "sin_listas" keeps 22 bytes: mark 4, version 2,
// type 4, title 8 and code 4, each string with one byte of length, so it ends just before the
// first count. "lista_a_medias" loses the last 5 bytes, inside the parameter's text.
// "cuenta_enorme" announces 0x7FFFFFFF lines and brings one, so the count must not be believed.
INSTANTIATE_TEST_SUITE_P(
    Casos, ArchivosFlujoDanados,
    ::testing::Values(CasoDanado{"otra_marca", "XFLW" + BytesDeEjemplo().substr(4)},
                      CasoDanado{"version_posterior", orv::test::Bytes().text("OFLW").u16(2).i32(0).data()},
                      CasoDanado{"version_cero", orv::test::Bytes().text("OFLW").u16(0).i32(0).data()},
                      CasoDanado{"tipo_fuera", orv::test::Bytes().text("OFLW").u16(1).i32(3).str("").str("").data()},
                      CasoDanado{"tipo_negativo", orv::test::Bytes().text("OFLW").u16(1).i32(-1).data()},
                      CasoDanado{"corto", Cortado(3)}, CasoDanado{"sin_listas", Cortado(4 + 2 + 4 + 8 + 4)},
                      CasoDanado{"lista_a_medias", Cortado(BytesDeEjemplo().size() - 5)},
                      CasoDanado{"cuenta_enorme", orv::test::Bytes()
                                                      .text("OFLW")
                                                      .u16(1)
                                                      .i32(0)
                                                      .str("")
                                                      .str("")
                                                      .count(0x7FFFFFFF)
                                                      .str("x")
                                                      .data()}),
    [](const auto& info) { return std::string(info.param.nombre); });

// ---- the window ---------------------------------------------------------------------------------

// A frame that records what the program's part would receive.
class CMarcoFlujoPrueba : public CFlowFrame {
  DECLARE_DYNCREATE(CMarcoFlujoPrueba)
public:
  // Static because the document template creates the frame from its runtime class, and the tests
  // read the record without holding that object.
  static int s_compilaciones;
  static CCodigoDiseno s_recibido;
  // Stands in for a build that ends at once: it copies the generated lists and reports success
  // before returning, so a test sees both the lists and the report after one command.
  void CompilarProyecto() override {
    ++s_compilaciones;
    s_recibido = GetCodigoGenerado();
    OnCompiledProject(0, "Proceso finalizado correctamente.");
  }
};
IMPLEMENT_DYNCREATE(CMarcoFlujoPrueba, CFlowFrame)
int CMarcoFlujoPrueba::s_compilaciones = 0;
CCodigoDiseno CMarcoFlujoPrueba::s_recibido;

class CAppPrueba : public CWinApp {
public:
  CAppPrueba() : CWinApp("PruebasFlujo") {}
};

// Adds a running application to the file fixture: a document template, a main frame and the test's
// child frame, so documents open as they do for a user.
class VentanaFlujo : public ArchivosFlujo {
protected:
  void SetUp() override {
    ArchivosFlujo::SetUp();
    // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be asked
    // for here before going on.
    if (HasFatalFailure()) return;
    // The document string has seven fields separated by "\n", in the order a document template
    // expects; the fourth is the file filter's text and the fifth the extension ".flw".
    orv::Resources("flowdesigner_tests")
        .AddStrings({{IDR_PRUEBA_MARCO, "Pruebas"},
                     {IDR_PRUEBA_FLUJO,
                      "Plataforma\nPlataforma\nPlataforma de diseño visual\nArchivos de diseño visual "
                      "(*.flw)\n.flw\nPruebas.Flujo\nDiseño visual"}})
        .AddMenu(IDR_PRUEBA_MARCO,
                 {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}})
        .AddMenu(IDR_PRUEBA_FLUJO,
                 {{orv::MenuItemTemplate::Popup("&Archivo", {orv::MenuItemTemplate::Item(ID_FILE_CLOSE, "&Cerrar")})}});
    app_ = std::make_unique<CAppPrueba>();
    // Handed to app_ on the next statement; the fixture keeps the pointer only to open files
    // through it.
    plantilla_ = new CMultiDocTemplate(IDR_PRUEBA_FLUJO, RUNTIME_CLASS(CFlowDoc), RUNTIME_CLASS(CMarcoFlujoPrueba),
                                       RUNTIME_CLASS(CFlowDesignView));
    app_->AddDocTemplate(plantilla_);
    auto* principal = new CMDIFrameWnd;
    ASSERT_TRUE(principal->LoadFrame(IDR_PRUEBA_MARCO));
    app_->m_pMainWnd = principal;
    // Large enough for the four panes to pass the size checks of the view's test.
    principal->MoveWindow(0, 0, 900, 640);
    principal->ShowWindow(SW_SHOW);
    // The statics outlive a test, so each one starts from a zero count and an empty record.
    CMarcoFlujoPrueba::s_compilaciones = 0;
    CMarcoFlujoPrueba::s_recibido.Vaciar();
  }
  void TearDown() override {
    // app_ is null when SetUp stopped early. Otherwise the documents close first, while their main
    // window still exists, and app_ goes last.
    if (app_) {
      app_->CloseAllDocuments(FALSE);
      if (CWnd* w = app_->m_pMainWnd; w && w->GetSafeHwnd()) w->DestroyWindow();
    }
    orv::PumpPendingMessages();
    MSG m;
    // Takes out any WM_QUIT left by the closing of the main window, which would end the message
    // loop of the next test.
    while (::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    app_.reset();
  }
  // Opens through the template, which makes the document, frame and view together, then lets
  // queued messages run so that the window is settled when the test looks at it. Null when the
  // open fails.
  CFlowDoc* Abrir(const std::string& ruta) {
    auto* doc = dynamic_cast<CFlowDoc*>(plantilla_->OpenDocumentFile(ruta.c_str(), TRUE));
    orv::PumpPendingMessages();
    return doc;
  }
  // Null unless the document's frame is the test's class, which the template was told to create.
  static CMarcoFlujoPrueba* Marco(CFlowDoc* doc) { return dynamic_cast<CMarcoFlujoPrueba*>(GetFrame(doc)); }

  std::unique_ptr<CAppPrueba> app_;
  CMultiDocTemplate* plantilla_ = nullptr;
};

TEST_F(VentanaFlujo, TheDesignViewShowsTheFourListsInTheirPanesUnderAHeading) {
  CFlowDoc* doc = Abrir(Escribir("Año.flw", BytesDeEjemplo()));
  ASSERT_NE(doc, nullptr);
  CMarcoFlujoPrueba* marco = Marco(doc);
  ASSERT_NE(marco, nullptr);
  CFlowDesignView* vista = marco->GetRightPane();
  ASSERT_NE(vista, nullptr);
  // The heading is built from the diagram type, the project's title and its code in parentheses.
  EXPECT_EQ(vista->GetEncabezado(), "Indicador: Año.vba (ANO)");
  CString texto;
  vista->GetPaneles().GetEdit(CPanelesCodigo::kPanelCodigo)->GetWindowText(texto);
  EXPECT_EQ(texto, "Media = .Close(Bar)\r\nIf Media > 0 Then\r\nCruce = 1\r\nEnd If");
  vista->GetPaneles().GetEdit(CPanelesCodigo::kPanelParametros)->GetWindowText(texto);
  EXPECT_EQ(texto, "Public Periodo As Long ' 14");
  // Sizes above 50 prove that the view laid the panes out; they are created at 10 x 10.
  for (int i = 0; i < CPanelesCodigo::kPaneles; ++i) {
    CRect r;
    vista->GetPaneles().GetEdit(i)->GetWindowRect(&r);
    EXPECT_GT(r.Width(), 50) << i;
    EXPECT_GT(r.Height(), 50) << i;
  }
  // The picture: the heading's face colour above, four white panes below.
  marco->MoveWindow(0, 0, 760, 520);
  orv::PumpPendingMessages();
  const std::string png = scratch_ / "flujo.png";
  ASSERT_TRUE(orv::SaveWindowPng(vista->GetSafeHwnd(), png.c_str()));
  const QImage imagen = orv::ComposeWindowImage(vista->GetSafeHwnd());
  CRect cliente;
  vista->GetClientRect(&cliente);
  // Point (2, 2) falls in the heading, above the panes. The mask drops the alpha byte, so only the
  // colour is compared.
  EXPECT_EQ(imagen.pixel(2, 2) & 0xFFFFFF, orv::ToQRgb(GetSysColor(COLOR_BTNFACE)) & 0xFFFFFF);
  // A quarter across and three quarters down is inside the lower left pane, "Inicializaciones",
  // whose single short line leaves that point blank.
  EXPECT_EQ(imagen.pixel(cliente.Width() / 4, cliente.Height() * 3 / 4) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(VentanaFlujo, GenerarYCompilarTakesThePanesIntoTheDesignAndHandsTheFourListsOver) {
  CFlowDoc* doc = Abrir(Escribir("Año.flw", BytesDeEjemplo()));
  ASSERT_NE(doc, nullptr);
  CMarcoFlujoPrueba* marco = Marco(doc);
  ASSERT_NE(marco, nullptr);
  CFlowDesignView* vista = marco->GetRightPane();
  // The text ends in a line end, which must not become a third, empty declaration.
  vista->GetPaneles().GetEdit(CPanelesCodigo::kPanelDeclaraciones)->SetWindowText("Dim A As Double\r\nDim B As Long\r\n");
  // Typing in a pane does not touch the document; its text is taken over when the code is
  // generated.
  EXPECT_FALSE(doc->IsModified());
  // The command comes from the "Diseño visual" bar through the main frame to the active child.
  app_->m_pMainWnd->SendMessage(WM_COMMAND, ID_HOB_GENERAR_COMPILAR, 0);
  // SendMessage returns after the command has run, so the count can be read without pumping
  // messages.
  EXPECT_EQ(CMarcoFlujoPrueba::s_compilaciones, 1);
  CCodigoDiseno esperado = CodigoDeEjemplo();
  // Only the edited list differs; the other three must come back from their panes unchanged.
  esperado.declaraciones = Array({"Dim A As Double", "Dim B As Long"});
  EXPECT_TRUE(CMarcoFlujoPrueba::s_recibido == esperado);
  EXPECT_EQ(Lineas(marco->GetDeclaraciones()), (std::vector<std::string>{"Dim A As Double", "Dim B As Long"}));
  EXPECT_EQ(Lineas(marco->GetCodigo()), Lineas(esperado.codigo));
  EXPECT_EQ(Lineas(marco->GetInicializaciones()), Lineas(esperado.inicializaciones));
  EXPECT_EQ(Lineas(marco->GetParametros()), Lineas(esperado.parametros));
  EXPECT_TRUE(doc->GetCodigo() == esperado);
  EXPECT_TRUE(doc->IsModified());
  // The report reaches the user.
  EXPECT_EQ(cajas_.Texts(), std::vector<std::string>{"Proceso finalizado correctamente."});
  EXPECT_EQ(marco->GetUltimoResultado(), 0);

  // Unchanged panes leave the document as it is.
  doc->SetModifiedFlag(FALSE);
  // The panes still hold what the design holds, so the build runs a second time but the modified
  // flag stays down.
  marco->GenerarCodigo();
  EXPECT_EQ(CMarcoFlujoPrueba::s_compilaciones, 2);
  EXPECT_FALSE(doc->IsModified());
}

TEST_F(VentanaFlujo, AFailedBuildIsReportedWithItsTextAndCode) {
  CFlowDoc* doc = Abrir(Escribir("Año.flw", BytesDeEjemplo()));
  ASSERT_NE(doc, nullptr);
  CFlowFrame* marco = Marco(doc);
  // Called directly, with no build, to test the report alone. The code is cast to long in the same
  // way here and in the check, so its sign does not matter.
  marco->OnCompiledProject(static_cast<long>(0x80004005), "Error en la compilación.");
  EXPECT_EQ(marco->GetUltimoResultado(), static_cast<long>(0x80004005));
  ASSERT_EQ(cajas_.History().size(), 1u);
  EXPECT_EQ(cajas_.History()[0].request.text, "Error en la compilación.");
  // The type combines button and icon bits, so only the icon's bit is tested.
  EXPECT_TRUE(cajas_.History()[0].request.type & MB_ICONEXCLAMATION);
}

// Needs no window or application: the resources are registered by a static object of the library
// before the tests run.
TEST(RecursosDisenador, TheVisualDesignBarAndTheDesignersMenuOfferGenerarYCompilar) {
  const orv::ToolBarTemplate* barra = orv::FindToolBar(IDR_HOB_DISENO_VISUAL);
  ASSERT_NE(barra, nullptr);
  EXPECT_EQ(barra->buttons, std::vector<UINT>{ID_HOB_GENERAR_COMPILAR});
  // Looks the picture up through the bar's own bitmapId, as the two ids are separate fields.
  EXPECT_FALSE(orv::FindBitmapImage(barra->bitmapId).isNull());
  const orv::MenuTemplate* menu = orv::FindMenu(IDR_HOB_MENU);
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 1u);
  ASSERT_EQ(menu->items[0].items.size(), 1u);
  EXPECT_EQ(menu->items[0].items[0].id, ID_HOB_GENERAR_COMPILAR);
  EXPECT_EQ(menu->items[0].items[0].text, "&Generar y compilar");
}

}  // namespace
