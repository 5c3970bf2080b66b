// Where dialogs open: over their owner while the user sees it, else over the main window, else in
// the middle of the work area, and always inside the work area; a window without a sizing frame
// that is resized once shown stays where it was put.
#include "ctrl_test_util.h"

#include "ui/core/modaldriver.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"
#include "ui/core/workarea.h"
#include "ui/dialogs/dialog.h"
#include "ui/dialogs/propsheet.h"

#include <QWindow>

#include <cstdlib>
#include <optional>
#include <string>

using uitest::UiTest;

namespace {

constexpr UINT kDlgCaja = 24612, kPaginaChica = 24613, kPaginaGrande = 24614;
// A desktop of 1280 x 1024 with a panel of 40 pixels at the top and one of 24 at the bottom.
const CRect kTrabajo(0, 40, 1280, 1000);

orv::DialogTemplate CajaTemplate() {
  orv::DialogTemplate t;
  t.caption = "Caja";
  t.rect = CRect(0, 0, 180, 90);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.items = {{"Button", static_cast<UINT>(IDOK), "Aceptar", CRect(65, 70, 115, 84),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0}};
  return t;
}

// A property page of cx x cy dialog units.
orv::DialogTemplate PaginaTemplate(const char* caption, int cx, int cy) {
  orv::DialogTemplate t;
  t.caption = caption;
  t.rect = CRect(0, 0, cx, cy);
  t.style = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
  t.items = {{"Static", 0xFFFF, "Valor:", CRect(7, 7, 60, 15), WS_CHILD | WS_VISIBLE, 0}};
  return t;
}

class DialogPlaceTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    orv::Resources("dialog_place_test")
        .AddDialog(kDlgCaja, CajaTemplate())
        .AddDialog(kPaginaChica, PaginaTemplate("Generales", 200, 60))
        .AddDialog(kPaginaGrande, PaginaTemplate("Alertas", 250, 420));
    orv::SetWorkArea(kTrabajo);
  }
  void TearDown() override {
    orv::SetWorkArea(CRect());
    orv::UnregisterResources("dialog_place_test");
    UiTest::TearDown();
  }
  // Where a modal box of `parent` (null: none) shows while it runs.
  CRect Modal(CWnd* parent) {
    CRect visto;
    driver.OnDialog([&](CDialog& d) {
      EXPECT_TRUE(d.IsWindowVisible());
      d.GetWindowRect(&visto);
      d.EndDialog(IDOK);
    });
    CDialog caja(kDlgCaja, parent);
    EXPECT_EQ(caja.DoModal(), IDOK);
    return visto;
  }
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use{driver};
};

CPoint Centro(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

bool Cerca(const CPoint& a, const CPoint& b) { return std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1; }

std::string Texto(const CRect& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.Width()) + "x" +
         std::to_string(r.Height());
}

bool Dentro(const CRect& r, const CRect& area) {
  return r.left >= area.left && r.top >= area.top && r.right <= area.right && r.bottom <= area.bottom;
}

// The box's owner where the user sees it, off the screen on either side, hidden while the main
// window shows, and no owner nor main window at all.
TEST_F(DialogPlaceTest, AModalBoxOpensOverItsOwnerOrTheMainWindowAndInsideTheWorkArea) {
  enum class Sobre { Duena, Principal, Trabajo, EsquinaArriba, EsquinaAbajo };
  struct Caso {
    const char* que;
    std::optional<CRect> duena;  // the owner's rectangle; none: no owner
    bool duenaVisible;
    std::optional<CRect> principal;  // the main window's, shown; none: no main window
    Sobre donde;
  };
  const Caso casos[] = {
      {"owner in sight", CRect(200, 150, 900, 650), true, std::nullopt, Sobre::Duena},
      {"owner in sight, main window elsewhere", CRect(600, 300, 1100, 700), true, CRect(0, 40, 500, 500), Sobre::Duena},
      {"owner not shown yet", CRect(0, 0, 400, 300), false, CRect(300, 200, 1200, 900), Sobre::Principal},
      {"owner not shown, no main window", CRect(0, 0, 400, 300), false, std::nullopt, Sobre::Trabajo},
      {"no owner and no main window", std::nullopt, false, std::nullopt, Sobre::Trabajo},
      {"owner off the screen above and to the left", CRect(-3000, -2000, -2300, -1500), true, std::nullopt,
       Sobre::EsquinaArriba},
      {"owner off the screen below and to the right", CRect(3000, 2500, 3700, 3000), true, std::nullopt,
       Sobre::EsquinaAbajo},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    CWinApp app("dialog_place_test");
    CWnd principal, duena;
    if (c.principal) {
      ASSERT_TRUE(uitest::CreateTop(principal, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, *c.principal));
      app.m_pMainWnd = &principal;
    }
    if (c.duena) {
      ASSERT_TRUE(uitest::CreateTop(duena, "Dueña", WS_OVERLAPPEDWINDOW | (c.duenaVisible ? WS_VISIBLE : 0), *c.duena));
    }
    const CRect caja = Modal(c.duena ? &duena : nullptr);
    ASSERT_FALSE(caja.IsRectEmpty());
    EXPECT_TRUE(Dentro(caja, kTrabajo)) << Texto(caja);
    switch (c.donde) {
      case Sobre::Duena: EXPECT_TRUE(Cerca(Centro(caja), Centro(*c.duena))) << Texto(caja); break;
      case Sobre::Principal: EXPECT_TRUE(Cerca(Centro(caja), Centro(*c.principal))) << Texto(caja); break;
      case Sobre::Trabajo: EXPECT_TRUE(Cerca(Centro(caja), Centro(kTrabajo))) << Texto(caja); break;
      case Sobre::EsquinaArriba: EXPECT_TRUE(caja.TopLeft() == kTrabajo.TopLeft()) << Texto(caja); break;
      case Sobre::EsquinaAbajo: EXPECT_TRUE(caja.BottomRight() == kTrabajo.BottomRight()) << Texto(caja); break;
    }
    app.m_pMainWnd = nullptr;
    if (duena.m_hWnd) duena.DestroyWindow();
    if (principal.m_hWnd) principal.DestroyWindow();
  }
}

// Property pages are made hidden, when the program starts and its main window does not show yet:
// they wait in the middle of the work area.
TEST_F(DialogPlaceTest, AModelessBoxMadeBeforeItsOwnerShowsWaitsInTheMiddleOfTheWorkArea) {
  CWnd duena;
  ASSERT_TRUE(uitest::CreateTop(duena, "Principal", WS_OVERLAPPEDWINDOW, RECT{0, 0, 640, 480}));
  CDialog caja;
  ASSERT_TRUE(caja.CreateIndirect(CajaTemplate(), &duena));
  CRect r;
  caja.GetWindowRect(&r);
  EXPECT_TRUE(Cerca(Centro(r), Centro(kTrabajo))) << Texto(r);
  caja.DestroyWindow();
  duena.DestroyWindow();
}

// Property pages are placed while hidden, shown, and then laid out for the pages they show, so
// that they grow once shown: they stay where they were put (they went to the screen's top-left
// corner), and the toolkit shows them there too.
TEST_F(DialogPlaceTest, AFixedSizeWindowMovedWhileHiddenAndResizedOnceShownStaysWhereItWasPut) {
  CWnd duena;
  ASSERT_TRUE(uitest::CreateTop(duena, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 40, 1280, 1000}));
  orv::input::Settle();
  CWnd caja;
  ASSERT_TRUE(
      caja.CreateEx(0, nullptr, "Propiedades", WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 320, 240, duena.m_hWnd, 0));
  caja.SetWindowPos(nullptr, 478, 384, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  caja.ShowWindow(SW_SHOW);
  orv::QtWindow* q = caja.GetQtWindow();
  ASSERT_TRUE(q != nullptr && q->windowHandle() != nullptr);
  // The desktop has not told the toolkit yet where it put the window: the toolkit's native window
  // still stands where it was made.
  q->windowHandle()->setPosition(0, 0);
  caja.SetWindowPos(nullptr, 0, 0, 405, 191, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  orv::input::Settle();
  CRect r;
  caja.GetWindowRect(&r);
  EXPECT_EQ(Texto(r), "478,384 405x191");
  CRect cliente;
  caja.GetClientRect(&cliente);
  caja.ClientToScreen(&cliente);
  const QRect nativo = q->windowHandle()->geometry();
  EXPECT_EQ(Texto(CRect(nativo.x(), nativo.y(), nativo.x() + nativo.width(), nativo.y() + nativo.height())),
            Texto(cliente))
      << "the toolkit shows it elsewhere";
  caja.DestroyWindow();
  duena.DestroyWindow();
}

// Property pages shown low on the screen take a larger page once shown (the pages of another
// drawing): they move up as far as they must, so that their buttons stay in the work area.
TEST_F(DialogPlaceTest, PropertyPagesThatGrowOnceShownKeepTheirButtonsInTheWorkArea) {
  CWnd duena;
  ASSERT_TRUE(uitest::CreateTop(duena, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{0, 40, 1280, 1000}));
  CPropertyPage chica(kPaginaChica), grande(kPaginaGrande);
  CPropertySheet hoja("Propiedades del Objeto");
  hoja.AddPage(&chica);
  ASSERT_TRUE(hoja.Create(&duena, WS_POPUP | WS_CAPTION | WS_SYSMENU));
  hoja.SetWindowPos(nullptr, 478, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  hoja.ShowWindow(SW_SHOW);
  CRect antes;
  hoja.GetWindowRect(&antes);
  ASSERT_TRUE(Dentro(antes, kTrabajo)) << Texto(antes);
  hoja.AddPage(&grande);
  orv::input::Settle();
  CRect r, aceptar;
  hoja.GetWindowRect(&r);
  hoja.GetDlgItem(IDOK)->GetWindowRect(&aceptar);
  ASSERT_GT(r.Height(), antes.Height());
  EXPECT_TRUE(Dentro(r, kTrabajo)) << Texto(r);
  EXPECT_TRUE(Dentro(aceptar, kTrabajo)) << Texto(aceptar);
  EXPECT_EQ(r.left, 478);
  EXPECT_EQ(r.bottom, kTrabajo.bottom) << "it moves up no further than it must";
  hoja.DestroyWindow();
  duena.DestroyWindow();
}

}  // namespace
