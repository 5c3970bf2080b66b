// The shared property editor and the object manager bar working on the chart's objects.
#include <memory>

#include "chartengine/ogmanagerbar.h"
#include "motor_con_fuentes.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/winuser.h"

namespace orv::test {
namespace {

class EditorTest : public MotorConFuentesTest {
protected:
  void SetUp() override {
    MotorConFuentesTest::SetUp();
    pG = std::make_unique<GraficoConFuentes>(7);
    // The editor comes before the line: objects made later know it too.
    pG->motor.SetEditorPropiedades(&editor);
    linea = pG->DibujarLinea(CPoint(80, 200), CPoint(500, 60));
    ASSERT_NE(linea, nullptr);
    pG->motor.SeleccionarObjeto(nullptr);
    const CRect d = pG->motor.GetVentana(0)->GetRectDibujo();
    sobreLinea = CPoint(d.left + 290, d.top + 130);
    marco = new CFrameWnd;
    vivo = marco->m_alive;
    ASSERT_TRUE(marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    ASSERT_TRUE(barra.Create("Object Manager", marco, CSize(200, 200), TRUE, 59436, WS_CHILD | CBRS_LEFT));
    pG->motor.SetOGManager(&barra);
  }
  void TearDown() override {
    pG->motor.ExitInstance();
    if (*vivo) marco->DestroyWindow();
    orv::PumpPendingMessages();
    MotorConFuentesTest::TearDown();
  }
  // The user works the bar's list: a line chosen, a double click, Delete.
  void Elegir(int linea) {
    barra.GetLista().SetCurSel(linea);
    barra.SendMessage(WM_COMMAND, MAKEWPARAM(1, LBN_SELCHANGE), reinterpret_cast<LPARAM>(barra.GetLista().GetSafeHwnd()));
  }
  void DobleClic(int linea) {
    Elegir(linea);
    barra.SendMessage(WM_COMMAND, MAKEWPARAM(1, LBN_DBLCLK), reinterpret_cast<LPARAM>(barra.GetLista().GetSafeHwnd()));
  }

  CEditorPropiedades editor;  // outlives the chart
  std::unique_ptr<GraficoConFuentes> pG;
  CObjetoGrafico* linea = nullptr;
  CPoint sobreLinea;
  CFrameWnd* marco = nullptr;
  std::shared_ptr<bool> vivo;
  COGManagerBar barra;
};

TEST_F(EditorTest, DobleClicSobreUnObjetoMuestraSusPropiedades) {
  pG->motor.OnLButtonDblClk(0, sobreLinea);
  EXPECT_EQ(pG->motor.GetObjetoSeleccionado(), linea);
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(linea));
  EXPECT_EQ(editor.GetNumeroPaginas(), 3);
  // The properties command shows the selected object's; without a selection nothing.
  editor.SetObjectParent(nullptr);
  EXPECT_EQ(pG->motor.OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(linea));
  pG->motor.SeleccionarObjeto(nullptr);
  EXPECT_EQ(pG->motor.OnMostrarPropiedades(1, 1), 0);
}

TEST_F(EditorTest, LaListaDeLaBarraVaAlPasoDeLaSeleccionDelGrafico) {
  ASSERT_EQ(barra.GetObjetos().size(), 3u);  // the pane, the series, the line
  EXPECT_EQ(barra.GetMotor(), &pG->motor);
  EXPECT_EQ(barra.GetLista().GetCurSel(), LB_ERR);
  pG->motor.SeleccionarObjeto(linea);
  EXPECT_EQ(barra.GetLista().GetCurSel(), 2);
  // Chosen in the list: selected in the chart; a pane's line selects nothing new.
  Elegir(1);
  EXPECT_EQ(pG->motor.GetObjetoSeleccionado(), pG->pSerie);
  Elegir(0);
  EXPECT_EQ(pG->motor.GetObjetoSeleccionado(), pG->pSerie);
  // A double click in the list shows the object's properties.
  DobleClic(2);
  EXPECT_EQ(pG->motor.GetObjetoSeleccionado(), linea);
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(linea));
}

// Renamed in its properties (their Aceptar tells the chart the object changed): the bar's line takes
// the new name at once, not when another object is chosen.
TEST_F(EditorTest, UnObjetoRenombradoCambiaDeNombreEnLaBarra) {
  pG->motor.SeleccionarObjeto(linea);
  linea->SetNombre("Tendencia alcista");
  pG->motor.OnObjetoCambiado(linea);
  ASSERT_EQ(barra.GetObjetos().size(), 3u);
  EXPECT_EQ(barra.GetObjetos()[2], "    Tendencia alcista");
  EXPECT_EQ(barra.GetLista().GetCurSel(), 2);
}

TEST_F(EditorTest, SuprimirEnLaBarraQuitaElObjeto) {
  Elegir(2);
  barra.GetLista().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(pG->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, -1}));
  EXPECT_EQ(barra.GetObjetos().size(), 2u);
  EXPECT_EQ(pG->motor.GetObjetoSeleccionado(), nullptr);
  // On a pane's line Delete removes nothing; once the chart ends the bar forgets it.
  Elegir(0);
  barra.GetLista().SendMessage(WM_KEYDOWN, VK_DELETE, 0);
  EXPECT_EQ(pG->Tipos(), (std::vector<int>{OG_SERIE_PRECIOS, -1}));
  pG->motor.ExitInstance();
  EXPECT_EQ(barra.GetMotor(), nullptr);
}

}  // namespace
}  // namespace orv::test
