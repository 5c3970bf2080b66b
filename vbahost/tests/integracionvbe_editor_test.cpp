// The host over the program's own code editor: created hidden with its project types, customised
// by name (Publish first in Debug, Add-Ins and Run Macro hidden), the command-bar operations on
// the editor's real bars, the renewal when its window is made again, and Run Project / Reset
// registering the project for debugging and putting the compiled library back.
#include "vbahost/integracionvbe.h"

#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "vba/project_library.h"
#include "vba/vbe.h"
#include "vbaeditor/editorvba.h"
#include "vbaeditor/ventana.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/depuracion.h"
#include "vbahost/ejecucionvbe.h"
#include "vbahost/runtimeeditorvba.h"
#include "vbahost/threadbase.h"
#include "vbahost/winappvba.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace orv::vbaeditor;

class HostEditor : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    app_ = std::make_unique<CWinAppVba>();
    SetFabricaRuntimeVba(CrearRuntimeEditorVba(*app_));
    app_->IniciarVba(nullptr, "Orvantis 2.0");
    ASSERT_EQ(app_->m_nEstadoVba, CWinAppVba::kVbaDisponible);
    editor_ = app_->GetHost().GetEditor();
    ASSERT_NE(editor_, nullptr);
  }
  void TearDown() override {
    app_->ExitInstance();
    app_.reset();
    SetFabricaRuntimeVba({});
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }
  CommandBars* Barras() { return &editor_->CommandBars(); }
  CommandBarControls& Menu(const char* nombre) {
    return *editor_->CommandBars().Item("Menu Bar").Controls().Item(nombre).Controls();
  }

  std::unique_ptr<CWinAppVba> app_;
  EditorVba* editor_ = nullptr;
};

TEST_F(HostEditor, StartsHiddenWithTheFourProjectTypesAndTheEditorCustomised) {
  EXPECT_FALSE(editor_->Visible());
  // The designers of the four kinds.
  orv::vba::VBProject& p = editor_->Vbe().VBProjects().Add();
  p.SetName("MiMedia");
  const char* disenadores[] = {"thisSystem", "thisIndicator", "thisStudy", "thisTable"};
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(p.VBComponents().AddMTDesigner(i).Name(), disenadores[i - 1]);

  EXPECT_EQ(Menu("Debug").Item(1).Caption(), "Publish");
  EXPECT_FALSE(Menu("Debug").Item(1).Picture().isNull());
  EXPECT_FALSE(editor_->CommandBars().Item("Menu Bar").Controls().Item("Add-Ins").Visible());
  EXPECT_FALSE(editor_->CommandBars().Item("Standard").Controls().Item("Run Macro").Visible());
  CIntegracionVbe& i = app_->GetIntegracionVbe();
  EXPECT_EQ(i.GetBotonEjecutar(), &Menu("Run").Item("Run Project"));
  EXPECT_EQ(i.GetConexiones(), 9);

  app_->MostrarIde();
  EXPECT_TRUE(editor_->Visible());
  ASSERT_NE(editor_->Window(), nullptr);
  EXPECT_TRUE(editor_->Window()->IsWindowVisible());
}

TEST_F(HostEditor, CommandBarOperationsByNameOnTheEditorsOwnBars) {
  CommandBarControl* a = nullptr;
  CommandBarControl* b = nullptr;
  ASSERT_EQ(AnadirBotonMenuVbe(Barras(), "Menu Bar", "Tools", "Primero", IDB_PUBLICAR_VBE, &a), S_OK);
  ASSERT_EQ(AnadirBotonMenuVbe(Barras(), "Menu Bar", "Tools", "Segundo", IDB_PUBLICAR_VBE, &b), S_OK);
  EXPECT_EQ(&Menu("Tools").Item(1), b);
  EXPECT_EQ(&Menu("Tools").Item(2), a);

  // "Remove" hides the editor's Make...: still there, hidden, and shown again on request.
  EXPECT_EQ(AccionControlMenuVbe(Barras(), "Menu Bar", "File", "Make...", "Remove"), 1);
  CommandBarControl* hacer = GetControlMenuVbe(Barras(), "Menu Bar", "File", "Make...");
  ASSERT_NE(hacer, nullptr);
  EXPECT_FALSE(hacer->Visible());
  hacer->SetVisible(true);
  EXPECT_EQ(AccionControlMenuVbe(Barras(), "Menu Bar", "File", "Make...", ""), 1);
  EXPECT_TRUE(hacer->Visible());
  EXPECT_EQ(AccionControlMenuVbe(Barras(), "Menu Bar", "File", "Print...", "Execute"), 0);
  // The Save and Compile controls follow the active project; the host finds them by their start.
  EXPECT_NE(GetControlMenuVbe(Barras(), "Menu Bar", "File", "Save "), nullptr);
  EXPECT_NE(GetControlMenuVbe(Barras(), "Menu Bar", "Debug", "Compile "), nullptr);
  EXPECT_NE(GetEventosControlVbe(Barras(), "Standard", "Run Project"), nullptr);
}

TEST_F(HostEditor, AWindowMadeAgainIsCustomisedAgainAtTheNextIdlePassWithOnePublishButton) {
  app_->MostrarIde();
  ASSERT_NE(editor_->Window(), nullptr);
  editor_->Window()->DestroyWindow();
  orv::PumpPendingMessages();
  app_->MostrarIde();
  ASSERT_EQ(editor_->Renewals(), 1);
  CIntegracionVbe& i = app_->GetIntegracionVbe();
  EXPECT_TRUE(i.GetRenovar());
  EXPECT_EQ(Menu("Debug").Find("Publish"), nullptr) << "the editor's new bars";
  i.RenovarSiPedido();
  int publicar = 0;
  for (auto& c : Menu("Debug").All()) publicar += c->ShownCaption() == "Publish";
  EXPECT_EQ(publicar, 1);
  EXPECT_EQ(Menu("Debug").Item(1).Caption(), "Publish");
  EXPECT_FALSE(editor_->CommandBars().Item("Standard").Controls().Item("Run Macro").Visible());
  EXPECT_EQ(i.GetConexiones(), 9);
  EXPECT_EQ(i.GetBotonPublicar(), &Menu("Debug").Item(1));
}

TEST_F(HostEditor, RunProjectRegistersTheProjectFileForDebuggingAndResetPutsTheLibraryBack) {
  const std::string carpeta = App("Documentos/Vba/Indicadores/");
  std::filesystem::create_directories(carpeta);
  orv::vba::VBProject& p = editor_->Vbe().VBProjects().Add();
  p.SetName("MiMedia");
  p.SetBuildFileName(carpeta + "MIMEDIA.DLL");
  p.VBComponents().AddMTDesigner(2).CodeModule().AddFromString(
      "Implements Indicator\n"
      "Private Sub Indicator_OnInitCalculate()\nEnd Sub\n"
      "Private Sub Indicator_OnCalculateBar(ByVal Bar As Long)\nEnd Sub\n"
      "Private Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\nEnd Sub\n"
      "Private Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)\nEnd Sub\n");
  p.SaveAs(carpeta + "MiMedia.vba");
  p.MakeCompiledFile();
  editor_->Vbe().SetActiveVBProject(&p);
  editor_->RefreshCaptions();
  unsigned int depuracion = 9;
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 0u);

  // The editor's Run Project: the project runs from its file.
  Menu("Run").Item("Run Project").Execute();
  EXPECT_TRUE(editor_->Running());
  EXPECT_EQ(Menu("Run").Item("Run Project").State(), kButtonDown);
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 1u);
  auto reg = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(reg.has_value());
  EXPECT_EQ(std::filesystem::path(reg->serverPath).filename(), "MiMedia.vba");
  EXPECT_TRUE(app_->GetIntegracionVbe().EnModoDepuracion());
  EXPECT_FALSE(app_->GetIntegracionVbe().GetBotonPublicar()->Enabled()) << "no publishing while it runs";

  // Reset: the compiled library serves the class again.
  Menu("Run").Item("Reset").Execute();
  EXPECT_FALSE(editor_->Running());
  ASSERT_EQ(ProyectoEnDepuracion("MiMedia.thisIndicator", &depuracion), S_OK);
  EXPECT_EQ(depuracion, 0u);
  reg = orv::vba::LookUpProgId("MiMedia.thisIndicator");
  ASSERT_TRUE(reg.has_value());
  EXPECT_EQ(std::filesystem::path(reg->serverPath).filename(), "MIMEDIA.DLL");
  EXPECT_FALSE(app_->GetIntegracionVbe().EnModoDepuracion());
  EXPECT_TRUE(app_->GetIntegracionVbe().GetBotonPublicar()->Enabled()) << "the run is over";
}

TEST_F(HostEditor, TheWorkersDebugPrintLinesReachTheImmediatePaneAtTheIdlePasses) {
  CRegistroDepuracion::Get().Anadir("MiSistema", "Operaciones: 3");
  EXPECT_TRUE(editor_->ImmediateLines().empty() || editor_->ImmediateLines().back() != "Operaciones: 3");
  app_->OnIdle(0);
  ASSERT_FALSE(editor_->ImmediateLines().empty());
  EXPECT_EQ(editor_->ImmediateLines().back(), "Operaciones: 3");
}

}  // namespace
