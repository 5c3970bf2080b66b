// What a chart window receives from the application: the configuration object's storage, its
// shared property editor, the inspector window and the eighteen caption bitmaps reach the engine
// of every new sheet.
#include "entorno_app.h"

#include "charts/multigraphview.h"
#include "charts/tests/motorgrabador.h"
#include "app/resource.h"
#include "chartengine/admgrafico.h"
#include "chartengine/toolstring.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/core/menu.h"

#include <array>
#include <memory>

namespace orv::test {
namespace {

// An engine that keeps what the view hands it, and the configuration storage the program's
// engine is built over (what the host answers when the engine is made).
class MotorRecibido : public CMotorGrabador {
public:
  IStorage* configuracion = nullptr;
  CEditorPropiedades* editor = nullptr;
  CToolString* inspector = nullptr;
  std::array<CBitmap*, 18> bitmaps{};

  void SetEditorPropiedades(CEditorPropiedades* p) override { editor = p; }
  void SetToolInspector(CToolString* p) override { inspector = p; }
  void SetBitmaps(CBitmap* const* pp) override {
    for (int i = 0; i < 18; ++i) bitmaps[i] = pp != nullptr ? pp[i] : nullptr;
  }
};

class GraficosApp : public Marco {
protected:
  void TearDown() override {
    CMultiGraphView::SetFabricaMotor({});
    Marco::TearDown();
  }
  // The messages waiting, then the idle time that updates the bars.
  void Reposar() {
    orv::PumpPendingMessages();
    for (LONG n = 0; app_.OnIdle(n); ++n) {
    }
  }
};

TEST_F(GraficosApp, ANewChartSheetsEngineGetsTheConfigurationObjectsSharedResources) {
  CGlobales* globales = app_.m_pGlobales;
  ASSERT_NE(globales, nullptr);
  std::vector<MotorRecibido*> motores;
  CMultiGraphView::SetFabricaMotor([&motores](CMultiGraphView*) {
    auto motor = std::make_unique<MotorRecibido>();
    CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
    motor->configuracion = anfitrion != nullptr ? anfitrion->GetConfiguracion() : nullptr;
    motores.push_back(motor.get());
    return std::unique_ptr<CMotorHoja>(std::move(motor));
  });
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  orv::PumpPendingMessages();
  // A new chart has two sheets; each engine gets the same shared resources.
  ASSERT_EQ(motores.size(), 2u);
  for (MotorRecibido* motor : motores) {
    EXPECT_NE(motor->configuracion, nullptr);
    EXPECT_EQ(motor->configuracion, globales->GetStorage());
    EXPECT_NE(motor->editor, nullptr);
    EXPECT_EQ(motor->editor, globales->GetEditorPropiedades());
    ASSERT_NE(motor->inspector, nullptr);
    EXPECT_EQ(motor->inspector, globales->GetToolString());
    for (int i = 0; i < CGlobales::kNumBitmaps; ++i) {
      ASSERT_NE(motor->bitmaps[i], nullptr) << i;
      EXPECT_EQ(motor->bitmaps[i], globales->GetBitmap(i)) << i;
      EXPECT_NE(motor->bitmaps[i]->GetSafeHandle(), nullptr) << i;
    }
  }
  // The inspector is one hidden tool window of the program, whichever chart fills it.
  EXPECT_TRUE(globales->GetToolString()->GetSafeHwnd());
  EXPECT_FALSE(globales->GetToolString()->IsWindowVisible());
  vista->GetDocument()->OnCloseDocument();
  marco_->GetWksManager().SetModificado(FALSE);
  orv::PumpPendingMessages();
}

// The program's engine of each sheet holds what the view hands it: the sheets' tab container, the
// main frame's workspace manager (which it answers) and the workspace's name.
TEST_F(GraficosApp, TheEngineOfEachSheetHoldsItsTabContainerAndTheWorkspace) {
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  orv::PumpPendingMessages();
  std::vector<CMultiGraphView*> hojas;
  for (POSITION pos = vista->GetDocument()->GetFirstViewPosition(); pos;)
    if (auto* hoja = dynamic_cast<CMultiGraphView*>(vista->GetDocument()->GetNextView(pos))) hojas.push_back(hoja);
  ASSERT_EQ(hojas.size(), 2u);
  for (CMultiGraphView* hoja : hojas) {
    ASSERT_TRUE(hoja->GetMotor() && hoja->GetMotor()->GetAdministrador());
    CAdministradorGrafico* motor = hoja->GetMotor()->GetAdministrador();
    EXPECT_EQ(motor->GetWksManager(), static_cast<CWksManagerAbstract*>(&marco_->GetWksManager()));
    EXPECT_EQ(hoja->GetMotor()->GetWksManager(), motor->GetWksManager());
    EXPECT_EQ(motor->GetNameWorkspace(), marco_->GetWksManager().GetNombre());
    ASSERT_NE(motor->GetTabView(), nullptr);
    EXPECT_EQ(motor->GetTabView(), hoja->GetContenedor());
  }
  vista->GetDocument()->OnCloseDocument();
  marco_->GetWksManager().SetModificado(FALSE);
  orv::PumpPendingMessages();
}

// While a chart window is active the main frame shows the chart window's menu (template 101's);
// when the last chart goes it shows its own again.
TEST_F(GraficosApp, AnActiveChartWindowShowsItsOwnMenu) {
  auto* plantilla = dynamic_cast<CMultiDocTemplate*>(app_.GetPlantilla(IDR_PLANTILLA_GRAFICO));
  ASSERT_NE(plantilla, nullptr);
  ASSERT_NE(plantilla->m_hMenuShared, nullptr);
  const HMENU principal = marco_->GetMenuBarPrincipal().GetMenu();
  ASSERT_NE(principal, nullptr);
  EXPECT_NE(principal, plantilla->m_hMenuShared);
  CMultiGraphView::SetFabricaMotor([](CMultiGraphView*) { return std::make_unique<CMotorGrabador>(); });
  CView* vista = marco_->NuevoGrafico(TRUE);
  ASSERT_NE(vista, nullptr);
  Reposar();
  EXPECT_EQ(marco_->GetMenuHandle(), plantilla->m_hMenuShared);
  EXPECT_EQ(marco_->GetMenuBarPrincipal().GetMenu(), plantilla->m_hMenuShared);
  CMenu* menu = CMenu::FromHandle(marco_->GetMenuBarPrincipal().GetMenu());
  ASSERT_NE(menu, nullptr);
  char hojas[64] = {};
  menu->GetMenuString(2, hojas, sizeof hojas, MF_BYPOSITION);
  EXPECT_STREQ(hojas, "&Hojas");
  vista->GetDocument()->OnCloseDocument();
  marco_->GetWksManager().SetModificado(FALSE);
  Reposar();
  EXPECT_EQ(marco_->GetMenuBarPrincipal().GetMenu(), principal);
}

// Closing the workstation tells every chart sheet's engine that the program is shutting down
// before the sheet goes.
TEST_F(GraficosApp, ClosingTheWorkstationTellsTheSheetsEnginesBeforeTheyGo) {
  std::vector<std::string> registro;
  CMultiGraphView::SetFabricaMotor([&registro](CMultiGraphView*) {
    auto motor = std::make_unique<CMotorGrabador>();
    motor->registroComun = &registro;
    return std::unique_ptr<CMotorHoja>(std::move(motor));
  });
  ASSERT_NE(marco_->NuevoGrafico(TRUE), nullptr);
  orv::PumpPendingMessages();
  marco_->GetWksManager().SetModificado(FALSE);
  registro.clear();
  driver_.Answer(IDNO);  // the close asks to save the untitled workspace
  Cerrar(app_);
  std::vector<std::string> cierre;
  for (const std::string& n : registro)
    if (n == "SetShuttingDown 1" || n == "ExitInstance") cierre.push_back(n);
  EXPECT_EQ(cierre, (std::vector<std::string>{"SetShuttingDown 1", "SetShuttingDown 1", "ExitInstance", "ExitInstance"}));
}

}  // namespace
}  // namespace orv::test
