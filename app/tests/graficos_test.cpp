// What a chart window receives from the application: the configuration object's storage, its
// shared property editor, the inspector window and the eighteen caption bitmaps reach the engine
// of every new sheet.
#include "entorno_app.h"

#include "charts/multigraphview.h"
#include "charts/tests/motorgrabador.h"
#include "chartengine/toolstring.h"
#include "ui/doc.h"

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

}  // namespace
}  // namespace orv::test
