// The editor integration and the command-bar operations by name: the names in both languages,
// the check that turns user code off, the Publish button and the hidden controls, the sinks and
// their effects, the idempotent renewal; lookups, actions and the button adder.
#include "vbahost/integracionvbe.h"

#include "profile/registry.h"
#include "testsupport/app_folders.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "vba/vbe.h"
#include "vbaeditor/commandbars.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/tests/host_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <filesystem>

namespace {

using namespace orv::vbaeditor;
using ::testing::ElementsAre;

// The editor's bars as its menus name them.
void MenusEditor(CommandBars& barras) {
  CommandBar& menus = barras.Add("Menu Bar", kBarMenuBar);
  auto popup = [&](const char* caption, std::initializer_list<const char*> controles) {
    CommandBarControl& p = menus.Controls().Add(kControlPopup, 0);
    p.SetCaption(caption);
    for (const char* c : controles) p.Controls()->Add(kControlButton, 0).SetCaption(c);
  };
  popup("&File", {"&New Project", "&Open Project...", "&Save MiMedia.vba", "Save &As...", "&Remove",
                  "&Close Project", "&Make..."});
  popup("&Edit", {"&Undo", "&Redo"});
  popup("&Insert", {"&Class Module", "&Module"});
  popup("&Debug", {"&Compile MiMedia"});
  popup("&Run", {"&Run Project", "R&eset"});
  popup("&Tools", {});
  popup("&Add-Ins", {});
  CommandBar& estandar = barras.Add("Standard");
  for (const char* c : {"Save MiMedia.vba", "Run Project", "Reset", "Run Macro", "Find..."})
    estandar.Controls().Add(kControlButton, 0).SetCaption(c);
}

// A runtime with those bars and the two event sources.
class RuntimeConBarras : public orv::test::RuntimeGuion {
public:
  explicit RuntimeConBarras(orv::test::GuionRuntime& g) : RuntimeGuion(g) { MenusEditor(barras); }
  CommandBars* GetCommandBars() override { return &barras; }
  orv::vba::Vbe* GetVbe() override { return &vbe; }
  DWORD ConectarEventosProyectos(std::function<void(int, orv::vba::VBProject*)> sink) override {
    proyectos = std::move(sink);
    return 5;
  }
  DWORD ConectarEventosIde(std::function<void()> renovacion) override {
    ide = std::move(renovacion);
    return 6;
  }
  CommandBars barras;
  orv::vba::Vbe vbe;
  std::function<void(int, orv::vba::VBProject*)> proyectos;
  std::function<void()> ide;
};

// An application whose project manager is scripted.
class AppIntegracion : public CWinAppVba {
public:
  int GetTipoProyectoActivoVba() override { return tipoActivo; }
  int CompilarActivoVba() override { return ++compilaciones; }
  void MarcarCerradoVba(orv::vba::VBProject* p) override { cerrados.push_back(p); }
  int tipoActivo = -1;
  int compilaciones = 0;
  std::vector<orv::vba::VBProject*> cerrados;
};

class IntegracionVbe : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    SetFabricaRuntimeVba([this] {
      auto r = std::make_unique<RuntimeConBarras>(g_);
      if (alCrear) alCrear(*r);
      runtime_ = r.get();
      return r;
    });
  }
  void TearDown() override {
    SetFabricaRuntimeVba({});
    AppFolders::TearDown();
  }
  void Iniciar() {
    app_.IniciarVba(nullptr, "Orvantis 2.0");
    ASSERT_NE(runtime_, nullptr);
  }
  CommandBarControls& Menu(const char* nombre) { return *runtime_->barras.Item("Menu Bar").Controls().Item(nombre).Controls(); }
  int Publicaciones() {
    int n = 0;
    for (auto& c : Menu("Debug").All()) n += c->ShownCaption() == "Publish";
    return n;
  }

  orv::test::GuionRuntime g_;
  AppIntegracion app_;
  RuntimeConBarras* runtime_ = nullptr;
  std::function<void(RuntimeConBarras&)> alCrear;
};

TEST(NombresVbe, EnglishForTheEnglishLocalesSpanishOtherwiseNothingOutsideTheTable) {
  for (DWORD lcid : {0x409u, 0x809u, 0xC09u, 0x1009u, 0x1409u, 0x1809u}) {
    EXPECT_EQ(NombreControlVbe(IDS_VBE_BARRA_MENUS, lcid), "Menu Bar") << lcid;
    EXPECT_EQ(NombreControlVbe(IDS_VBE_PUBLICAR, lcid), "Publish") << lcid;
  }
  for (DWORD lcid : {0xC0Au, 0x40Au, 0x407u, 0u}) {
    EXPECT_EQ(NombreControlVbe(IDS_VBE_BARRA_MENUS, lcid), "Barra de menús") << lcid;
    EXPECT_EQ(NombreControlVbe(IDS_VBE_PUBLICAR, lcid), "Compilar y almacenar") << lcid;
    EXPECT_EQ(NombreControlVbe(IDS_VBE_ESTANDAR, lcid), "Estándar") << lcid;
  }
  EXPECT_EQ(NombreControlVbe(IDS_VBE_QUITAR, 0x409), "Remove");
  EXPECT_EQ(NombreControlVbe(IDS_VBE_QUITAR, 0xC0A), "Quitar");
  EXPECT_EQ(NombreControlVbe(25536, 0x409), "");
  EXPECT_EQ(NombreControlVbe(25562, 0x409), "");
  // The program's string table holds the English names under the same ids.
  CString texto;
  ASSERT_TRUE(AfxLoadString(IDS_VBE_ABRIR_PROYECTO, texto));
  EXPECT_EQ(texto, "Open Project...");
}

TEST_F(IntegracionVbe, CustomisesTheEditorTakesItsReferencesAndConnectsEverySink) {
  Iniciar();
  ASSERT_EQ(app_.m_nEstadoVba, CWinAppVba::kVbaDisponible);
  CIntegracionVbe& i = app_.GetIntegracionVbe();
  EXPECT_EQ(i.GetNombre(IDS_VBE_GUARDAR), "Save ") << "no active project: the name alone";
  EXPECT_EQ(i.GetNombre(IDS_VBE_COMPILAR), "Compile ");
  // Publish first in Debug, with its picture; Add-Ins and Run Macro hidden.
  CommandBarControl& primero = Menu("Debug").Item(1);
  EXPECT_EQ(primero.Caption(), "Publish");
  EXPECT_TRUE(primero.Temporary());
  EXPECT_TRUE(primero.Visible());
  EXPECT_TRUE(primero.Enabled());
  EXPECT_EQ(primero.Picture(), orv::FindBitmapImage(IDB_PUBLICAR_VBE));
  EXPECT_FALSE(primero.Picture().isNull());
  EXPECT_FALSE(runtime_->barras.Item("Menu Bar").Controls().Item("Add-Ins").Visible());
  EXPECT_FALSE(runtime_->barras.Item("Standard").Controls().Item("Run Macro").Visible());
  EXPECT_EQ(i.GetBotonPublicar(), &primero);
  EXPECT_EQ(i.GetBotonEjecutar(), &Menu("Run").Item("Run Project"));
  EXPECT_EQ(i.GetConexiones(), 9);
  EXPECT_TRUE(runtime_->proyectos);
  EXPECT_TRUE(runtime_->ide);
}

TEST_F(IntegracionVbe, AnEditorWithoutOpenProjectInEnglishRunsWithUserCodeOff) {
  alCrear = [](RuntimeConBarras& r) {
    r.barras.Item("Menu Bar").Controls().Item("File").Controls()->Item("Open Project...").SetCaption("Abrir proyecto...");
  };
  Iniciar();
  EXPECT_EQ(app_.m_nEstadoVba, CWinAppVba::kSinVba);
  EXPECT_EQ(Publicaciones(), 0) << "a failed check stops the customisation";
  EXPECT_EQ(app_.GetIntegracionVbe().GetConexiones(), 0);
  EXPECT_TRUE(runtime_->barras.Item("Menu Bar").Controls().Item("Add-Ins").Visible());
}

TEST_F(IntegracionVbe, EachRenewalLeavesOnePublishButtonFirstAndWiredOnce) {
  Iniciar();
  CIntegracionVbe& i = app_.GetIntegracionVbe();
  for (int vez = 0; vez < 3; ++vez) {
    runtime_->ide();
    EXPECT_TRUE(i.GetRenovar());
    i.RenovarSiPedido();
    EXPECT_FALSE(i.GetRenovar());
  }
  EXPECT_EQ(Publicaciones(), 1);
  EXPECT_EQ(Menu("Debug").Item(1).Caption(), "Publish");
  EXPECT_EQ(i.GetConexiones(), 9);
  Menu("Debug").Item(1).Execute();
  EXPECT_EQ(app_.compilaciones, 1) << "one click compiles once";

  // The editor made its bars again: its own commands are new, the temporary button gone.
  runtime_->barras.Clear();
  MenusEditor(runtime_->barras);
  runtime_->ide();
  i.RenovarSiPedido();
  EXPECT_EQ(Publicaciones(), 1);
  EXPECT_EQ(Menu("Debug").Item(1).Caption(), "Publish");
  EXPECT_EQ(i.GetBotonPublicar(), &Menu("Debug").Item(1));
  Menu("Debug").Item(1).Execute();
  EXPECT_EQ(app_.compilaciones, 2);

  // A Publish button moved down is replaced by one at the top.
  CommandBarControl& compilar = Menu("Debug").Item("Compile ");
  Menu("Debug").Add(kControlButton, kCustomControlId, 0, true).SetCaption("Publish");
  Menu("Debug").Item(1).Delete();
  ASSERT_EQ(&Menu("Debug").Item(1), &compilar);
  runtime_->ide();
  i.RenovarSiPedido();
  EXPECT_EQ(Publicaciones(), 1);
  EXPECT_EQ(Menu("Debug").Item(1).Caption(), "Publish");
}

TEST_F(IntegracionVbe, RunProjectSwitchesPublishAndTellsTheDebugState) {
  Iniciar();
  CIntegracionVbe& i = app_.GetIntegracionVbe();
  CommandBarControl& ejecutar = Menu("Run").Item("Run Project");
  for (int estado : {kButtonDown, kButtonUp}) {
    ejecutar.SetState(estado);
    for (CommandBarControl* c : {&ejecutar, &runtime_->barras.Item("Standard").Controls().Item("Run Project")}) {
      i.GetBotonPublicar()->SetEnabled(estado == kButtonUp);
      c->Execute();
      EXPECT_EQ(i.GetBotonPublicar()->Enabled(), estado != 0) << estado;
    }
    EXPECT_EQ(i.EnModoDepuracion(), estado == kButtonDown);
  }
  i.LiberarBotonesVbe();
  EXPECT_EQ(i.GetBotonEjecutar(), nullptr);
  EXPECT_FALSE(i.EnModoDepuracion());
  EXPECT_EQ(i.GetConexiones(), 0);
}

TEST_F(IntegracionVbe, SaveAsMakesTheKindsFolderAndARemovedProjectIsMarkedClosed) {
  Iniciar();
  const std::string carpeta = App("Documentos/Vba/Indicadores");
  Menu("File").Item("Save As...").Execute();  // no active item: nothing
  EXPECT_FALSE(std::filesystem::exists(carpeta));
  app_.tipoActivo = 1;
  Menu("File").Item("Save As...").Execute();
  EXPECT_TRUE(std::filesystem::is_directory(carpeta));

  orv::vba::VBProject* p = &runtime_->vbe.VBProjects().Add();
  runtime_->proyectos(1, p);
  EXPECT_TRUE(app_.cerrados.empty());
  runtime_->proyectos(2, p);
  EXPECT_THAT(app_.cerrados, ElementsAre(p));
}

// ---- the operations by name ---------------------------------------------------------------------

class BarrasVbe : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    MenusEditor(barras_);
  }
  CommandBars barras_;
};

TEST_F(BarrasVbe, LookupsWalkBarMenuAndControlAndFindNothingPastAMissingStep) {
  EXPECT_EQ(GetBarraVbe(&barras_, "Menu Bar"), &barras_.Item("Menu Bar"));
  EXPECT_EQ(GetControlesBarraVbe(&barras_, "Standard")->Count(), 5);
  EXPECT_EQ(GetControlesMenuVbe(&barras_, "Menu Bar", "Run")->Count(), 2);
  EXPECT_EQ(GetControlMenuVbe(&barras_, "Menu Bar", "File", "Save ")->Caption(), "&Save MiMedia.vba");
  EXPECT_NE(GetEventosControlVbe(&barras_, "Standard", "Run Project"), nullptr);
  EXPECT_NE(GetEventosControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset"), nullptr);
  EXPECT_EQ(GetBarraVbe(&barras_, "Barra de menús"), nullptr);
  EXPECT_EQ(GetControlesMenuVbe(&barras_, "Menu Bar", "Ventana"), nullptr);
  EXPECT_EQ(GetControlesMenuVbe(&barras_, "Standard", "Run Project"), nullptr) << "a button has no pop-up";
  EXPECT_EQ(GetControlMenuVbe(&barras_, "Menu Bar", "File", "Print"), nullptr);
  EXPECT_EQ(GetControlMenuVbe(nullptr, "Menu Bar", "File", "Save "), nullptr);
}

TEST_F(BarrasVbe, ActionsRunHideOrOnlyTestAControl) {
  int clics = 0;
  CommandBarControl* reset = GetControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset");
  reset->SetAction([&](CommandBarControl&) { ++clics; });
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset", "Execute"), 1);
  EXPECT_EQ(clics, 1);
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset", ""), 1);
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset", "Pulsar"), 1);
  EXPECT_EQ(clics, 1);
  EXPECT_TRUE(reset->Visible());
  // "Remove" hides: the control stays in the menu and shows again when made visible.
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset", "Remove"), 1);
  EXPECT_FALSE(reset->Visible());
  EXPECT_EQ(GetControlMenuVbe(&barras_, "Menu Bar", "Run", "Reset"), reset);
  reset->SetVisible(true);
  EXPECT_TRUE(reset->Visible());
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Run", "Stop", "Execute"), 0);
  EXPECT_EQ(AccionControlMenuVbe(&barras_, "Menu Bar", "Ventana", "Reset", "Execute"), 0);

  SetVisibleControlVbe(&barras_, "Standard", "Run Macro", FALSE);
  EXPECT_FALSE(barras_.Item("Standard").Controls().Item("Run Macro").Visible());
  SetVisibleControlVbe(&barras_, "Standard", "Nada", FALSE);  // nothing found, nothing done
}

TEST_F(BarrasVbe, TwoButtonsAddedFirstEndInReverseOrderWithTheirPictureAndTheClipboardIsUntouched) {
  QGuiApplication::clipboard()->setText("lo que el usuario copió");
  CommandBarControl* a = nullptr;
  CommandBarControl* b = nullptr;
  EXPECT_EQ(AnadirBotonMenuVbe(&barras_, "Menu Bar", "Tools", "Uno", IDB_PUBLICAR_VBE, &a), S_OK);
  EXPECT_EQ(AnadirBotonMenuVbe(&barras_, "Menu Bar", "Tools", "Dos", IDB_PUBLICAR_VBE, &b), S_OK);
  CommandBarControls* herramientas = GetControlesMenuVbe(&barras_, "Menu Bar", "Tools");
  ASSERT_EQ(herramientas->Count(), 2);
  EXPECT_EQ(&herramientas->Item(1), b);
  EXPECT_EQ(&herramientas->Item(2), a);
  for (CommandBarControl* c : {a, b}) {
    EXPECT_EQ(c->Type(), kControlButton);
    EXPECT_EQ(c->Id(), kCustomControlId);
    EXPECT_TRUE(c->Temporary());
    EXPECT_TRUE(c->Visible());
    EXPECT_TRUE(c->Enabled());
    EXPECT_EQ(c->Picture().size(), QSize(16, 16));
  }
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "lo que el usuario copió");
  EXPECT_EQ(AnadirBotonMenuVbe(&barras_, "Menu Bar", "Ventana", "Tres", IDB_PUBLICAR_VBE, &a), 0);
  EXPECT_EQ(a, nullptr);
}

using ClaveRegistro = orv::test::AppFolders;

TEST_F(ClaveRegistro, IsCreatedUnderTheCurrentUserAndOpenedAgainWithoutError) {
  EXPECT_EQ(CrearClaveRegistro("Software\\Kov\\Orvantis 2.0\\Vba\\Pruebas"), ERROR_SUCCESS);
  EXPECT_EQ(CrearClaveRegistro("Software\\Kov\\Orvantis 2.0\\Vba\\Pruebas"), ERROR_SUCCESS);
  HKEY k = nullptr;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Kov\\Orvantis 2.0\\Vba\\Pruebas", 0, KEY_READ, &k), ERROR_SUCCESS);
  if (k) RegCloseKey(k);
  EXPECT_EQ(boxes_.Count(), 0u);
  MostrarMensajeError(ERROR_ACCESS_DENIED);
  ASSERT_EQ(boxes_.Count(), 1u);
  EXPECT_EQ(boxes_.History().back().request.caption, "Error");
  EXPECT_EQ(boxes_.History().back().request.type, static_cast<UINT>(MB_OK | MB_ICONINFORMATION));
}

}  // namespace
