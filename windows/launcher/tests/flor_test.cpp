// The floating start menu on a 1024 x 768 screen, with the scripted cursor and the manual clock:
// where the flower and the bars go, hovering, leaving, clicking, dragging and the bounds.
#include "launcher/flor.h"

#include "base/regmsg.h"
#include "profile/profile.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace orv::flor;

// Tool-bar resources of the tests, each with a bitmap of its id holding 40 x 40 pictures.
constexpr UINT IDR_PRINCIPAL = 700;  // 3 buttons, a row: they open bars 1, 2 and none
constexpr UINT IDR_COLUMNA = 701;    // 4 buttons, a column
constexpr UINT IDR_FILA = 702;       // 2 buttons, a row
constexpr UINT IDR_PARTIDA = 703;    // a button, a separator, a button (a column)
constexpr UINT ID_BOTON = 9100;      // the commands: ID_BOTON + resource * 10 + button

std::vector<UINT> Comandos(UINT recurso, int n) {
  std::vector<UINT> v;
  for (int i = 0; i < n; ++i) v.push_back(ID_BOTON + (recurso - IDR_PRINCIPAL) * 10 + static_cast<UINT>(i));
  return v;
}

const orv::ResourceRegistration kRecursosPrueba("launcher_pruebas", [](orv::ResourceTable& t) {
  const struct {
    UINT id;
    std::vector<UINT> botones;
  } barras[] = {{IDR_PRINCIPAL, Comandos(IDR_PRINCIPAL, 3)},
                {IDR_COLUMNA, Comandos(IDR_COLUMNA, 4)},
                {IDR_FILA, Comandos(IDR_FILA, 2)},
                {IDR_PARTIDA, {ID_BOTON + 30, 0, ID_BOTON + 31}}};
  for (const auto& b : barras) {
    int n = 0;
    for (UINT id : b.botones) n += id ? 1 : 0;
    t.AddToolBar(b.id, {b.id, 40, 40, b.botones});
    t.AddBitmap(b.id, 40 * n, 40, [](QPainter& p, QSize s) { p.fillRect(QRect(QPoint(0, 0), s), Qt::darkCyan); });
  }
});

// The main window: a borderless pop-up over the whole screen (client = screen coordinates) that
// records the commands and the flower's two messages.
class Principal : public CWnd {
public:
  std::vector<UINT> comandos;
  std::vector<std::pair<WPARAM, LPARAM>> menus;
  int dobles = 0;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == WM_COMMAND) {
      comandos.push_back(LOWORD(wParam));
      return 0;
    }
    if (message == RegisterWindowMessage("RegMsg_ShowFlor_Menu")) {
      menus.emplace_back(wParam, lParam);
      return 0;
    }
    if (message == RegisterWindowMessage("RegMsg_Flor_OnLButtonDblClk")) {
      ++dobles;
      return 0;
    }
    return CWnd::WindowProc(message, wParam, lParam);
  }
};

class FlorTest : public orv::test::AppFolders {
protected:
  void SetUp() override {
    AppFolders::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(orv::EnsureQtApp());
    pantallaAnterior_ = orv::ScreenSize();
    orv::SetScreenSize(CSize(1024, 768));
    reloj_ = std::make_unique<orv::ScopedUiClock>(clock_);
    app_ = std::make_unique<CWinApp>("Pruebas");
    ASSERT_TRUE(
        principal_.CreateEx(0, nullptr, "Principal", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr, 0));
    app_->m_pMainWnd = &principal_;
    ::SetCursorPos(600, 600);
  }
  void TearDown() override {
    QuitarMenu();
    orv::PumpPendingMessages();
    if (app_) app_->m_pMainWnd = nullptr;
    principal_.DestroyWindow();
    app_.reset();
    reloj_.reset();
    orv::SetScreenSize(pantallaAnterior_);
    AppFolders::TearDown();
  }

  // The main window's sequence: the bars the test adds, then the flower created, shrunk, timed
  // and placed.
  void CrearMenuCon(const std::function<void(CAdminFlor&)>& barras) {
    flor_ = std::make_unique<CFlor>(&principal_);
    admin_ = std::make_unique<CAdminFlor>(&principal_);
    admin_->SetFlor(flor_.get());
    barras(*admin_);
    flor_->SetAdminFlor(admin_.get());
    ASSERT_TRUE(flor_->Crea());
    flor_->Minimiza();
    flor_->TimerPeqOn();
    flor_->RestoreState();
    orv::PumpPendingMessages();
  }
  // The usual bars: the main bar's buttons open bars 1, 2 and nothing; bar 1 is a column, bar 2 a
  // row. With `principalEnColumna` the main bar is a column of four buttons, taller than the
  // flower; with `conPartida` bar 3 is a column whose second position opens bar 2.
  void CrearMenu(bool conPartida = false, bool principalEnColumna = false) {
    CrearMenuCon([&](CAdminFlor& admin) {
      const int principal[] = {1, 2, -1};
      if (principalEnColumna)
        ASSERT_TRUE(admin.AddBarra(IDR_COLUMNA, principal, 3, false));
      else
        ASSERT_TRUE(admin.AddBarra(IDR_PRINCIPAL, principal, 3, true));
      ASSERT_TRUE(admin.AddBarra(IDR_COLUMNA, nullptr, 0, false));
      ASSERT_TRUE(admin.AddBarra(IDR_FILA, nullptr, 0, true));
      if (conPartida) {
        const int partida[] = {-1, 2};
        ASSERT_TRUE(admin.AddBarra(IDR_PARTIDA, partida, 2, false));
      }
    });
  }
  void QuitarMenu() {
    if (flor_ && flor_->GetSafeHwnd()) {
      CRect r;
      flor_->GetWindowRect(&r);
      flor_->SaveState(r);
      flor_->SendMessage(WM_CLOSE);
    }
    flor_.reset();
    admin_.reset();
  }

  void Tic(int veces = 1) {
    for (int i = 0; i < veces; ++i) {
      clock_.Advance(kPeriodoTimer);
      orv::PumpPendingMessages();
    }
  }
  CRect Rect(CWnd* w) const {
    CRect r;
    w->GetWindowRect(&r);
    return r;
  }
  CRect RectCliente(CWnd* w) const {
    CRect r;
    w->GetClientRect(&r);
    return r;
  }
  // The cursor rests at a screen point.
  void Cursor(CPoint p) {
    ::SetCursorPos(p.x, p.y);
    orv::input::DragTo(p);
    orv::input::Settle();
  }
  // The mouse moves onto a button of a bar (its tool-bar entry i).
  void SobreBoton(int barra, int i) {
    CToolBarFlor& tb = admin_->GetBarra(barra)->GetToolBar();
    CRect r;
    ASSERT_TRUE(tb.GetItemRect(i, &r));
    CPoint p = r.CenterPoint();
    tb.ClientToScreen(&p);
    ::SetCursorPos(p.x, p.y);
    orv::input::MoveTo(tb.GetSafeHwnd(), r.CenterPoint());
    orv::input::Settle();
  }
  void Crecer() {
    Cursor(Rect(flor_.get()).CenterPoint());
    Tic();
    ASSERT_TRUE(flor_->GetExpandida());
  }
  std::vector<int> Visibles() const {
    std::vector<int> v;
    for (int i = 0; i < admin_->GetMaxBarras(); ++i)
      if (admin_->GetBarra(i)->EsVisible() && admin_->GetBarra(i)->IsWindowVisible()) v.push_back(i);
    return v;
  }
  std::string ErrorLog() const {
    std::ifstream f(App("Error.log"), std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
  }

  orv::ManualClock clock_;
  std::unique_ptr<orv::ScopedUiClock> reloj_;
  CSize pantallaAnterior_;
  std::unique_ptr<CWinApp> app_;
  Principal principal_;
  std::unique_ptr<CFlor> flor_;
  std::unique_ptr<CAdminFlor> admin_;
};

TEST_F(FlorTest, AFirstStartShowsTheSmallFlowerAt20_0) {
  CrearMenu();
  EXPECT_EQ(Rect(flor_.get()), CRect(20, 0, 52, 32));
  EXPECT_TRUE(flor_->IsWindowVisible());
  EXPECT_FALSE(flor_->GetExpandida());
  EXPECT_EQ(flor_->GetStyle() & (WS_CHILD | WS_DLGFRAME), static_cast<DWORD>(WS_CHILD | WS_DLGFRAME));
  EXPECT_TRUE(Visibles().empty());
  // The bars: hidden pop-ups titled "Nueva", as long as their buttons of 47 x 47 (40 x 40
  // pictures) plus the dialog frame.
  CBarraFlor* b0 = admin_->GetBarra(0);
  CString titulo;
  b0->GetWindowText(titulo);
  EXPECT_EQ(std::string(titulo.View()), "Nueva");
  EXPECT_EQ(Rect(b0).Size(), CSize(3 * 47 + 6, 47 + 6));
  EXPECT_EQ(Rect(admin_->GetBarra(1)).Size(), CSize(47 + 6, 4 * 47 + 6));
  EXPECT_EQ(Rect(admin_->GetBarra(2)).Size(), CSize(2 * 47 + 6, 47 + 6));
}

TEST_F(FlorTest, TheStoredPlaceIsKeptOnTheScreen) {
  const struct {
    int x, y;
    CPoint esperado;
  } casos[] = {
      {5000, 20, {974, 0}}, {20, 5000, {20, 698}}, {-30, -5, {0, -20}}, {300, 220, {300, 200}}, {974, 718, {974, 698}},
  };
  for (const auto& c : casos) {
    orv::AppProfile().WriteProfileInt(kSeccion, kClaveX, c.x);
    orv::AppProfile().WriteProfileInt(kSeccion, kClaveY, c.y);
    CrearMenu();
    EXPECT_EQ(Rect(flor_.get()).TopLeft(), c.esperado) << c.x << ", " << c.y;
    QuitarMenu();
  }
  // Removing the menu writes its place back.
  EXPECT_EQ(static_cast<int>(orv::AppProfile().GetProfileInt(kSeccion, kClaveX, 0)), 974);
  EXPECT_EQ(static_cast<int>(orv::AppProfile().GetProfileInt(kSeccion, kClaveY, 0)), 698);
}

TEST_F(FlorTest, RestingOnTheFlowerGrowsItAndOpensTheMainBarBesideIt) {
  CrearMenu();
  Cursor(CPoint(600, 600));
  Tic(3);
  EXPECT_FALSE(flor_->GetExpandida());
  Cursor(Rect(flor_.get()).CenterPoint());
  Tic();
  EXPECT_TRUE(flor_->GetExpandida());
  const CRect flor = Rect(flor_.get());
  EXPECT_EQ(flor, CRect(20, 0, 73, 53));
  EXPECT_EQ(Visibles(), std::vector<int>{0});
  EXPECT_EQ(Rect(admin_->GetBarra(0)).TopLeft(), CPoint(flor.right, flor.top));
  EXPECT_EQ(admin_->GetProfundidad(), 1);
  EXPECT_EQ(admin_->GetCamino(0), 0);
}

TEST_F(FlorTest, NearTheEdgesTheMainBarOpensLeftAndAbove) {
  // The rules compare the flower's left and top with the bar's client size: the row of three
  // (141 x 47) passes the right edge from a left of 884 on and never the bottom one (the flower's
  // top stays 50 pixels above it); the column of four (47 x 188) passes the bottom edge from a
  // top of 581 on and never the right one.
  const struct {
    int x, y;
    bool columna, izquierda, arriba;
  } casos[] = {{974, 300, false, true, false}, {300, 300, false, false, false}, {300, 718, false, false, false},
               {300, 718, true, false, true},  {974, 718, true, false, true},   {300, 600, true, false, false},
               {300, 602, true, false, true},  {883, 100, false, false, false}, {884, 100, false, true, false}};
  for (const auto& c : casos) {
    orv::AppProfile().WriteProfileInt(kSeccion, kClaveX, c.x);
    orv::AppProfile().WriteProfileInt(kSeccion, kClaveY, c.y);
    CrearMenu(false, c.columna);
    Crecer();
    const CRect flor = Rect(flor_.get());
    const CRect barra = RectCliente(admin_->GetBarra(0));
    const CPoint esperado(c.izquierda ? flor.left - barra.Width() - 4 : flor.right,
                          c.arriba ? flor.top - barra.Height() - 8 : flor.top);
    EXPECT_EQ(Rect(admin_->GetBarra(0)).TopLeft(), esperado) << c.x << ", " << c.y;
    QuitarMenu();
    Cursor(CPoint(600, 600));
  }
}

TEST_F(FlorTest, RestingOnAButtonOpensItsBarAndAnotherButtonClosesIt) {
  CrearMenu();
  Crecer();
  CBarraFlor* b0 = admin_->GetBarra(0);
  // Button 0 opens the column below it.
  SobreBoton(0, 0);
  EXPECT_EQ(Visibles(), (std::vector<int>{0, 1}));
  EXPECT_EQ(admin_->GetProfundidad(), 2);
  EXPECT_EQ(b0->GetBotonActual(), 0);
  CRect boton;
  b0->GetToolBar().GetItemRect(0, &boton);
  b0->GetToolBar().ClientToScreen(&boton);
  EXPECT_EQ(Rect(admin_->GetBarra(1)).TopLeft(), CPoint(boton.left - 2, Rect(b0).bottom));
  // Button 1 opens the row to the right of its top right corner; the column closes.
  SobreBoton(0, 1);
  EXPECT_EQ(Visibles(), (std::vector<int>{0, 2}));
  b0->GetToolBar().GetItemRect(1, &boton);
  b0->GetToolBar().ClientToScreen(&boton);
  EXPECT_EQ(Rect(admin_->GetBarra(2)).TopLeft(), CPoint(boton.right + 2, boton.top - 3));
  // Button 2 has no bar (-1): nothing opens and the row closes.
  SobreBoton(0, 2);
  EXPECT_EQ(Visibles(), std::vector<int>{0});
  EXPECT_EQ(admin_->GetProfundidad(), 1);
  EXPECT_EQ(b0->GetBotonActual(), 1);
}

TEST_F(FlorTest, EntriesTheCreatorLeavesOutOpenNothing) {
  // Bar 3's table names only its first position (-1); its second position is left out by the
  // count of 1 and must not open bar 0.
  CrearMenuCon([](CAdminFlor& admin) {
    const int principal[] = {1};
    ASSERT_TRUE(admin.AddBarra(IDR_PRINCIPAL, principal, 1, true));
    ASSERT_TRUE(admin.AddBarra(IDR_COLUMNA, nullptr, 0, false));
  });
  EXPECT_EQ(admin_->GetBarra(0)->GetSubBarra(0), 1);
  for (int pos : {1, 2, 19, 20, -1}) EXPECT_EQ(admin_->GetBarra(0)->GetSubBarra(pos), -1) << pos;
  for (int pos = 0; pos < 20; ++pos) EXPECT_EQ(admin_->GetBarra(1)->GetSubBarra(pos), -1) << pos;
  Crecer();
  SobreBoton(0, 1);
  EXPECT_EQ(Visibles(), std::vector<int>{0});
  EXPECT_EQ(admin_->GetProfundidad(), 1);

  // A table longer than the twenty positions is cut; no table or a negative count leaves none.
  CBarraFlor suelta(&principal_);
  std::vector<int> larga(25);
  for (int i = 0; i < 25; ++i) larga[static_cast<std::size_t>(i)] = i % 13;
  suelta.SetSubBarras(larga.data(), 25);
  EXPECT_EQ(suelta.GetSubBarra(19), 19 % 13);
  EXPECT_EQ(suelta.GetSubBarra(20), -1);
  suelta.SetSubBarras(nullptr, 5);
  EXPECT_EQ(suelta.GetSubBarra(0), -1);
  suelta.SetSubBarras(larga.data(), -3);
  EXPECT_EQ(suelta.GetSubBarra(1), -1);
}

TEST_F(FlorTest, AWrappedSeparatorTakesNoPosition) {
  CrearMenu(true);
  CToolBarFlor& tb = admin_->GetBarra(3)->GetToolBar();
  ASSERT_EQ(tb.GetButtonCount(), 3);
  tb.SetButtonStyle(1, kEstiloSeparadorPartido);
  EXPECT_EQ(tb.GetButtonStyle(1), kEstiloSeparadorPartido);
  EXPECT_EQ(tb.NumeroPosiciones(), 2);
  EXPECT_EQ(tb.IndiceDePosicion(0), 0);
  EXPECT_EQ(tb.IndiceDePosicion(1), 2);
  EXPECT_EQ(tb.IndiceDePosicion(2), -1);
  // Position 1 (the third entry) opens bar 2, as the table says.
  Crecer();
  admin_->NuevoCamino(3);
  admin_->GetBarra(3)->Visualiza();
  SobreBoton(3, 2);
  EXPECT_EQ(Visibles(), (std::vector<int>{0, 2, 3}));
  EXPECT_EQ(admin_->GetBarra(3)->GetBotonActual(), 1);
}

TEST_F(FlorTest, VerticalBarsOpenUpwardsWhenTheyWouldPassTheBottom) {
  // The column is 4 x 47 + 6 pixels high; bar 0 level with a flower at y 620 ends at 673.
  orv::AppProfile().WriteProfileInt(kSeccion, kClaveX, 100);
  orv::AppProfile().WriteProfileInt(kSeccion, kClaveY, 640);
  CrearMenu();
  Crecer();
  EXPECT_EQ(admin_->GetSalidaPorArriba(), 1);
  SobreBoton(0, 0);
  const CRect b0 = Rect(admin_->GetBarra(0));
  const CRect columna = RectCliente(admin_->GetBarra(1));
  EXPECT_EQ(Rect(admin_->GetBarra(1)).top, b0.top - columna.Height() - 6);
  QuitarMenu();

  orv::AppProfile().WriteProfileInt(kSeccion, kClaveY, 300);
  Cursor(CPoint(600, 600));
  CrearMenu();
  Crecer();
  EXPECT_EQ(admin_->GetSalidaPorArriba(), 0);
}

TEST_F(FlorTest, AClickOnAButtonReachesTheMainWindowAsACommand) {
  CrearMenu();
  Crecer();
  SobreBoton(0, 1);
  CToolBarFlor& tb = admin_->GetBarra(0)->GetToolBar();
  CRect r;
  tb.GetItemRect(1, &r);
  orv::input::Click(tb.GetSafeHwnd(), r.CenterPoint());
  orv::input::Settle();
  EXPECT_EQ(principal_.comandos, std::vector<UINT>{ID_BOTON + 1});
}

TEST_F(FlorTest, LeavingShrinksTheFlowerAndClosesEverything) {
  CrearMenu();
  Crecer();
  SobreBoton(0, 0);
  ASSERT_EQ(Visibles().size(), 2u);
  // Still inside a bar: nothing closes.
  Tic(2);
  EXPECT_TRUE(flor_->GetExpandida());
  EXPECT_EQ(Visibles().size(), 2u);
  Cursor(CPoint(600, 600));
  Tic();
  EXPECT_FALSE(flor_->GetExpandida());
  EXPECT_EQ(Rect(flor_.get()).Size(), CSize(32, 32));
  EXPECT_TRUE(Visibles().empty());
  EXPECT_EQ(admin_->GetProfundidad(), 0);
  // The hover timer runs again.
  Crecer();
  EXPECT_EQ(Visibles(), std::vector<int>{0});
}

TEST_F(FlorTest, RightClickAndDoubleClickAskTheMainWindow) {
  CrearMenu();
  const CPoint centro = Rect(flor_.get()).CenterPoint();
  EXPECT_EQ(flor_->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(centro.x, centro.y)), HTCAPTION);
  orv::input::RightClickAt(centro);
  orv::PumpPendingMessages();
  ASSERT_EQ(principal_.menus.size(), 1u);
  EXPECT_EQ(principal_.menus[0], (std::pair<WPARAM, LPARAM>(static_cast<WPARAM>(centro.x), centro.y)));
  orv::input::DoubleClickAt(centro);
  orv::PumpPendingMessages();
  EXPECT_EQ(principal_.dobles, 1);
}

TEST_F(FlorTest, DraggingKeepsTheFlowerOnTheScreenAndReopensTheMainBar) {
  CrearMenu();
  Crecer();
  SobreBoton(0, 0);
  const CPoint desde = Rect(flor_.get()).CenterPoint();
  ::SetCursorPos(desde.x, desde.y);
  orv::input::PressAt(desde);
  orv::input::DragTo(CPoint(desde.x + 400, desde.y + 100));
  orv::input::DragTo(CPoint(desde.x + 5000, desde.y + 300));
  orv::input::ReleaseAt(CPoint(desde.x + 5000, desde.y + 300));
  orv::input::Settle();
  const CRect flor = Rect(flor_.get());
  EXPECT_EQ(flor.left, 974);
  EXPECT_EQ(flor.Size(), CSize(53, 53));
  EXPECT_EQ(flor_->GetX(), 974);
  // The cascade closed when the drag began; bar 0 opens again beside the flower, to its left.
  EXPECT_EQ(Visibles(), std::vector<int>{0});
  EXPECT_EQ(admin_->GetProfundidad(), 1);
  EXPECT_EQ(Rect(admin_->GetBarra(0)).right,
            flor.left - 4 + (Rect(admin_->GetBarra(0)).Width() - RectCliente(admin_->GetBarra(0)).Width()));
}

TEST_F(FlorTest, TheBarsAndThePathHaveBounds) {
  CrearMenu();
  for (int i = admin_->GetMaxBarras(); i < kMaxBarras; ++i) ASSERT_TRUE(admin_->AddBarra(IDR_FILA, nullptr, 0, true));
  EXPECT_EQ(admin_->GetMaxBarras(), 20);
  EXPECT_FALSE(admin_->AddBarra(IDR_FILA, nullptr, 0, true));
  EXPECT_EQ(admin_->GetMaxBarras(), 20);
  EXPECT_NE(ErrorLog().find("Menú flotante: no se añade la barra 702; ya hay 20 barras, el máximo."),
            std::string::npos)
      << ErrorLog();

  for (int i = 0; i < 105; ++i) admin_->NuevoCamino(i % 3);
  EXPECT_EQ(admin_->GetProfundidad(), 100);
  EXPECT_EQ(admin_->GetCamino(99), 99 % 3);
  admin_->BorraDesde(4);
  EXPECT_EQ(admin_->GetProfundidad(), 5);
  admin_->BorraCamino(admin_->GetBarra(1));
  EXPECT_EQ(admin_->GetProfundidad(), 2);
  admin_->BorraCamino(admin_->GetBarra(7));  // not on the path
  EXPECT_EQ(admin_->GetProfundidad(), 2);
  admin_->CerrarTodas();
  EXPECT_EQ(admin_->GetProfundidad(), 0);
}

TEST_F(FlorTest, ShowingTheMainBarTwiceKeepsOneEntry) {
  CrearMenu();
  Crecer();
  SobreBoton(0, 0);
  admin_->PrincipalOn();
  EXPECT_EQ(admin_->GetProfundidad(), 1);
  EXPECT_EQ(Visibles(), std::vector<int>{0});
  SobreBoton(0, 1);
  EXPECT_EQ(Visibles(), (std::vector<int>{0, 2}));
}

TEST_F(FlorTest, AHiddenBarKeepsNoFocus) {
  CrearMenu();
  Crecer();
  SobreBoton(0, 0);
  CBarraFlor* columna = admin_->GetBarra(1);
  ASSERT_TRUE(columna->IsWindowVisible());
  columna->SetFocus();
  ASSERT_EQ(::GetFocus(), columna->GetSafeHwnd());
  // Leaving closes the column: the keyboard goes back to the main window.
  Cursor(CPoint(600, 600));
  Tic();
  EXPECT_FALSE(columna->IsWindowVisible());
  EXPECT_EQ(::GetFocus(), principal_.GetSafeHwnd());
}

TEST_F(FlorTest, TheFlowerPaintsItsPictureStretched) {
  CrearMenu();
  const QImage pequena = orv::ComposeWindowImage(flor_->GetSafeHwnd());
  Crecer();
  const QImage grande = orv::ComposeWindowImage(flor_->GetSafeHwnd());
  ASSERT_EQ(grande.size(), QSize(53, 53));
  ASSERT_EQ(pequena.size(), QSize(32, 32));
  // The heart of the flower is yellow in both, and the corners show the pale sky.
  const QColor centroG = grande.pixelColor(26, 3 + static_cast<int>(47 * 0.42));
  EXPECT_GT(centroG.red(), 200);
  EXPECT_GT(centroG.green(), 150);
  EXPECT_LT(centroG.blue(), 120);
  const QColor esquina = pequena.pixelColor(4, 4);
  EXPECT_GT(esquina.blue(), 220);
}

}  // namespace
