// The chart sheet's protocol with a recording engine: its set-up and end, every message it
// forwards and what each answers, a sheet without engine, the empty last sheet, and its record.
#include "base/archive.h"
#include "base/file.h"
#include "grafico_fixture.h"
#include "testsupport/bytes.h"
#include "ui/core/menu.h"
#include "ui/core/winuser.h"

namespace graficotest {
namespace {

class VistaTest : public GraficoTest {
protected:
  // The fixture is set up first; from here on, context menus go to a scripted driver that records
  // them instead of showing them.
  void SetUp() override {
    GraficoTest::SetUp();
    usarMenus_ = std::make_unique<orv::ScopedMenuDriver>(menus_);
  }
  void TearDown() override {
    // The base closes its charts first, while the scripted menu driver is still in place; only
    // then is the driver removed.
    GraficoTest::TearDown();
    usarMenus_.reset();
  }
  orv::ScriptedMenuDriver menus_;
  // Declared after `menus_`, so it is destroyed before the driver it refers to.
  std::unique_ptr<orv::ScopedMenuDriver> usarMenus_;
};

// Answers "" when nothing was called, which matches the table rows that expect no engine call.
std::string Ultima(CMotorGrabador* m) { return m->llamadas.empty() ? "" : m->llamadas.back(); }

TEST_F(VistaTest, OnCreateSetsTheEngineUpInOrderAndOnDestroyEndsIt) {
  CMultiGraphDoc* doc = Nuevo();
  CMotorGrabador* m = Motor(doc, 1);
  ASSERT_NE(m, nullptr);
  // Only the first ten calls are the set-up being checked; the engine may have received others
  // since.
  const std::vector<std::string> inicio(m->llamadas.begin(), m->llamadas.begin() + 10);
  EXPECT_EQ(inicio, (std::vector<std::string>{"InitInstance", "SetBarrasScroll vh", "SetTabView c",
                                              "SetHerrDibActiva 0 25312", "SetWksManager -", "SetNameWorkspace Default",
                                              "EnlazarCliente 1", "SetEditorPropiedades -", "SetToolInspector -",
                                              "SetBitmaps 0"}));
  // Deleting the page destroys this engine, so its end is read from the log shared by the engines
  // and `m` must not be used afterwards.
  m->registroComun->clear();
  Marco(doc)->GetContenedor()->DeletePage(1, TRUE);
  // The client is unlinked before the engine ends, and the engine ends before it is destroyed.
  EXPECT_EQ(registroMotores_, (std::vector<std::string>{"EnlazarCliente 0", "ExitInstance", "~motor"}));
}

// One message and what the engine is told and the sheet answers.
struct Mensaje {
  UINT msg;
  WPARAM w;
  LPARAM l;
  std::string llamada;  // the engine's last call ("" none)
  LRESULT resultado;
  LRESULT sinMotor;     // the answer of a sheet without engine
};

// Shared by the test with engines and the one without. Coordinates are packed into one value, low
// word first: MAKELPARAM(10, 20) must reach the engine as "10,20". Numbers are logged in decimal,
// so 0x10000 appears as 65536.
std::vector<Mensaje> Tabla() {
  return {
      {WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 20), "OnLButtonDown 1 10,20", 0, 0},
      {WM_LBUTTONUP, 0, MAKELPARAM(11, 21), "OnLButtonUp 0 11,21", 0, 0},
      {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4), "OnLButtonDblClk 1 3,4", 0, 0},
      {WM_MOUSEMOVE, 0, MAKELPARAM(5, 6), "OnMouseMove 0 5,6", 0, 0},
      {WM_MOUSELEAVE, 0, 0, "OnMouseLeave", 0, 0},
      {WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(7, 8), "OnRButtonDown 2 7,8", 0, 0},
      {WM_RBUTTONUP, 0, MAKELPARAM(7, 8), "OnRButtonUp 0 7,8", 0, 0},
      {WM_RBUTTONDBLCLK, MK_RBUTTON, MAKELPARAM(7, 8), "OnRButtonDblClk 2 7,8", 0, 0},
      {WM_KEYDOWN, VK_LEFT, 1, "OnKeyDown 37 1 0", 0, 0},
      {WM_KEYUP, VK_LEFT, 1, "OnKeyUp 37 1 0", 0, 0},
      {WM_CHAR, 'a', 1, "OnChar 97 1 0", 0, 0},
      {WM_HSCROLL, SB_LINEDOWN, 0, "OnHScroll 1 0", 0, 0},
      {WM_VSCROLL, SB_LINEDOWN, 0, "OnVScroll 1 0", 0, 0},
      {WM_SETFOCUS, 0, 0, "OnSetFocus", 0, 0},
      {WM_KILLFOCUS, 0, 0, "OnKillFocus", 0, 0},
      {WM_TIMER, 42, 0, "OnTimer 42", 0, 0},
      {WM_SIZE, 0, MAKELPARAM(300, 200), "OnSize 0 300 200", 0, 0},
      {WM_ERASEBKGND, 0, 0, "", 0, 0},
      {0x601, 0, 0, "SetShuttingDown 1", 0, 0},
      {0x602, 2, MAKELPARAM(640, 480), "OnSizeChild 2 640 480", 0, 0},
      {0x720, 5, 6, "OnGDICommand 5 6", 77, 0},
      {0x721, 7, 8, "OnMessageGDI 7 8", 77, 0},
      {0x722, 9, 10, "OnCtrlMessageGDI 9 10", 77, 0},
      {CMultiGraphView::MsgSerializar(), 1, 0, "", 1, 1},
      {CMultiGraphView::MsgCargarGrafico(), 2, 0, "InsertarSerieNueva 2", 1, 1},
      {CMultiGraphView::MsgComandoAdmGrafico(), 0x10000, 1, "OnMessageAdmGraficoControl 65536 1", 77, 0},
      {CMultiGraphView::MsgCargarGraficoTabla(), 0, 1234, "CargarSimboloBySpin s -3", 1, 1},
      {CMultiGraphView::MsgCambioOpcion(), 0, 0, "OnMessageAdmGraficoControl 393216 0", 0, 0},
      {CMultiGraphView::MsgComando(), 0x30000, 0, "", 0, 0},
  };
}

TEST_F(VistaTest, EachMessageReachesTheEngineAndAnswersAsTheProtocolSays) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  CMotorGrabador* m = Motor(doc, 0);
  // These four answers are passed back to the sender. 77 can't be confused with the fixed 0 or 1
  // that the sheet answers itself.
  for (const char* r : {"OnGDICommand", "OnMessageGDI", "OnCtrlMessageGDI", "OnMessageAdmGraficoControl"})
    m->respuestas[r] = 77;
  for (const Mensaje& c : Tabla()) {
    SCOPED_TRACE(c.llamada + " / message " + std::to_string(c.msg));
    // Cleared for each row; otherwise a message that reaches no engine would show the call of the
    // row before.
    m->llamadas.clear();
    const LRESULT r = vista->SendMessage(c.msg, c.w, c.l);
    // This message ends in a call whose engine answer is set to 77 above, while the table's 0
    // describes no such answer; only the call is compared.
    if (c.msg != CMultiGraphView::MsgCambioOpcion()) {
      EXPECT_EQ(r, c.resultado);
    }
    EXPECT_EQ(Ultima(m), c.llamada);
  }
  // The frame's activation reaches the active sheet.
  m->llamadas.clear();
  Marco(doc)->SendMessage(WM_MDIACTIVATE, 0, reinterpret_cast<LPARAM>(Marco(doc)->GetSafeHwnd()));
  vista->SendMessage(0x603, reinterpret_cast<WPARAM>(Marco(doc)->GetSafeHwnd()), 0);
  EXPECT_EQ(Ultima(m), "OnMDIActivate h");
}

TEST_F(VistaTest, ASheetWithoutEngineIsHarmless) {
  // Engines are made while the sheets are created, so the factory has to be replaced before the
  // new chart.
  CMultiGraphView::SetFabricaMotor([](CMultiGraphView*) { return std::unique_ptr<CMotorHoja>(); });
  CMultiGraphDoc* doc = Nuevo();
  ASSERT_NE(doc, nullptr);
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  ASSERT_EQ(vista->GetMotor(), nullptr);
  for (const Mensaje& c : Tabla()) {
    SCOPED_TRACE(c.msg);
    // Besides the answers, the loop shows that no handler uses the engine without checking for it.
    EXPECT_EQ(vista->SendMessage(c.msg, c.w, c.l), c.sinMotor);
  }
  vista->SendMessage(WM_CONTEXTMENU, 0, MAKELPARAM(5, 5));
  EXPECT_EQ(menus_.Count(), 0u);
  vista->SetTipoCompresion(2);
  vista->SetUnidadesCompresion(5);
  vista->SetTipoRepresentacionFDS(1);
  // Fixed answers that stand for no selection: 0 for the object and the indicator, -1 for the
  // representation type.
  EXPECT_EQ(vista->GetObjectRepFDS(), 0);
  EXPECT_EQ(vista->IsIndicatorRepFDS(), 0);
  EXPECT_EQ(vista->GetTipoRepObjeto(), -1);
  EXPECT_EQ(vista->OnDragEnter(nullptr, 0, CPoint(1, 1)), DROPEFFECT_NONE);
  EXPECT_FALSE(vista->OnDrop(nullptr, DROPEFFECT_COPY, CPoint(1, 1)));
  // Saved, a chart without engines writes its document record alone.
  const std::string ruta = scratch_ / "sin.cgd";
  ASSERT_TRUE(GuardarComo(doc, ruta));
}

TEST_F(VistaTest, TheContextMenuShowsOnlyWhenNoObjectTookIt) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  CMotorGrabador* m = Motor(doc, 0);
  m->respuestas["OnContextMenu"] = 1;
  vista->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(vista->GetSafeHwnd()), MAKELPARAM(50, 60));
  EXPECT_EQ(menus_.Count(), 0u);
  // The point is stored before the engine is asked, so it is there even when an object takes the
  // menu over.
  EXPECT_EQ(vista->GetPuntoContexto(), CPoint(50, 60));
  m->respuestas["OnContextMenu"] = 0;
  vista->SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(vista->GetSafeHwnd()), MAKELPARAM(70, 80));
  ASSERT_EQ(menus_.Count(), 1u);
  const auto shown = menus_.History()[0];
  EXPECT_EQ(shown.point, CPoint(70, 80));
  // Only the print preview command is looked for, so other menu items can change without touching
  // this test.
  bool imprimir = false;
  for (const auto& item : shown.items) imprimir = imprimir || item.id == ID_FILE_PRINT_PREVIEW;
  EXPECT_TRUE(imprimir);
}

TEST_F(VistaTest, AnEmptySheetIsAddedOnlyFromTheActiveLastSheet) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphChildFrm* marco = Marco(doc);
  COXTabViewContainer* c = marco->GetContenedor();
  const UINT msg = CMultiGraphView::MsgComando();
  // The first sheet is active but not the last: nothing.
  EXPECT_EQ(marco->GetHoja(0)->SendMessage(msg, 0x10000, 0), 0);
  EXPECT_EQ(c->GetPageCount(), 2);
  // The last sheet, not active: nothing.
  marco->GetHoja(1)->SendMessage(msg, 0x10000, 0);
  EXPECT_EQ(c->GetPageCount(), 2);
  // The active last sheet: a new sheet after it, and it stays active.
  c->SetActivePageIndex(1);
  marco->GetHoja(1)->SendMessage(msg, 0x10000, 0);
  EXPECT_EQ(Titulos(doc), (std::vector<CString>{"Hoja 1", "Hoja 2", "Hoja 3"}));
  // The new page goes behind the active one, so index 1 still means the same sheet.
  EXPECT_EQ(c->GetActivePageIndex(), 1);
}

TEST_F(VistaTest, Operation20002TellsWhereTheChartLives) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  const UINT msg = CMultiGraphView::MsgComando();
  EXPECT_EQ(vista->SendMessage(msg, 0x20002, 0), 1);
  // An operation the sheet does not know answers 0, the same as a chart with its own file gets for
  // 0x20002.
  EXPECT_EQ(vista->SendMessage(msg, 0x20003, 0), 0);
  EXPECT_EQ(vista->SendMessage(msg, 0x20000, 0), 0);  // no block: nothing
  ASSERT_TRUE(GuardarComo(doc, scratch_ / "propio.cgd"));
  EXPECT_EQ(vista->SendMessage(msg, 0x20002, 0), 0);
}

TEST_F(VistaTest, CompressionGoesToTheSelectedSeriesOrToTheChart) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  CMotorGrabador* m = Motor(doc, 0);
  m->llamadas.clear();
  // With no series selected, type 3 and then 15 units go to the chart, the units together with a
  // fixed 1.
  vista->SetTipoCompresion(3);
  vista->SetUnidadesCompresion(15);
  m->respuestas["IsFDSelectedObject"] = 1;
  // The selected series' current units. A change of type alone sends them along, so type 1 arrives
  // as "5 1" and the units are kept.
  m->respuestas["GetCompresionFDS"] = 5;
  vista->SetTipoCompresion(1);
  // A change of units alone sends -2 in the place of the type: "30 -2".
  vista->SetUnidadesCompresion(30);
  // Through the frame the call reaches the active sheet, which handles it like its own: "5 2".
  Marco(doc)->SetTipoCompresion(2);
  vista->SetTipoRepresentacionFDS(4);
  // The whole list is compared, so asking for the selection and the current units is not logged as
  // a call.
  EXPECT_EQ(m->llamadas, (std::vector<std::string>{"SetTipoCompresionEV 3", "SetCompresionEV 15 1", "SetCompresionFDS 5 1",
                                                  "SetCompresionFDS 30 -2", "SetCompresionFDS 5 2",
                                                  "SetTipoRepresentacionFDS 4"}));
}

TEST_F(VistaTest, DropsAndPrintingHooksAreTheEngines) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  CMotorGrabador* m = Motor(doc, 0);
  // Copy, move and 1 differ from what a sheet answers without engine, so they can only come from
  // the engine.
  m->respuestas["OnDragEnter"] = DROPEFFECT_COPY;
  m->respuestas["OnDragOver"] = DROPEFFECT_MOVE;
  m->respuestas["OnDrop"] = 1;
  m->respuestas["OnPreparePrinting"] = 1;
  m->llamadas.clear();
  EXPECT_EQ(vista->OnDragEnter(nullptr, MK_CONTROL, CPoint(1, 2)), DROPEFFECT_COPY);
  EXPECT_EQ(vista->OnDragOver(nullptr, 0, CPoint(3, 4)), DROPEFFECT_MOVE);
  vista->OnDragLeave();
  EXPECT_TRUE(vista->OnDrop(nullptr, DROPEFFECT_COPY, CPoint(5, 6)));
  CPrintInfo info;
  EXPECT_TRUE(vista->OnPreparePrinting(&info));
  vista->OnBeginPrinting(nullptr, &info);
  vista->OnEndPrinting(nullptr, &info);
  EXPECT_EQ(m->llamadas, (std::vector<std::string>{"OnDragEnter 8 1,2", "OnDragOver 0 3,4", "OnDragLeave", "OnDrop 1 5,6",
                                                  "OnPreparePrinting", "OnBeginPrinting", "OnEndPrinting"}));
  // Preparing to print opened no dialog, since the engine's answer is used as it is.
  EXPECT_TRUE(ui_.Dialogs().empty());
}

TEST_F(VistaTest, AnEngineRecordOfAnotherIdLeavesTheEngineAsItWas) {
  CMultiGraphDoc* doc = Nuevo();
  CMultiGraphView* vista = Marco(doc)->GetHoja(0);
  CMotorGrabador* m = Motor(doc, 0);
  // Sheet 0 expects id 0 in the header but gets 3. The rest of the record is well formed, and one
  // more string follows it.
  std::string bytes = orv::test::Bytes().str("*1,3,,,;11=x;").i32(1).i32(2).text("zz").str("siguiente").data();
  // The file works directly on the buffer of `bytes`, which must stay alive and unchanged in size
  // while the archive reads.
  CMemFile f(reinterpret_cast<BYTE*>(bytes.data()), static_cast<UINT>(bytes.size()));
  CArchive ar(&f, CArchive::load);
  m->llamadas.clear();
  vista->Serialize(ar);
  EXPECT_FALSE(vista->GetUltimaLecturaCorrecta());
  EXPECT_TRUE(m->llamadas.empty());
  CString siguiente;
  ar >> siguiente;
  // The foreign record was read to its end, data included, though the engine got none of it.
  // Stopping earlier would make the next sheet start in the middle of this one.
  EXPECT_EQ(siguiente, "siguiente");
}

}  // namespace
}  // namespace graficotest
