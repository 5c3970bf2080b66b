// Property sheets: page order and activation, refusing to leave a page, OK / Apply / Cancel, and the
// rows of tabs that do not fit in one.
#include "ctrl_test_util.h"

#include "ui/controls/tabrows.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/modaldriver.h"
#include "ui/dialogs/propsheet.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"

using uitest::UiTest;
namespace input = orv::input;

namespace {

constexpr UINT kPageSimbolo = 16010, kPageConfig = 16011, kPageSesiones = 16022;
constexpr int kNombre = 16198, kDias = 16226, kNota = 16300;

// The caption becomes the text of the page's tab, and cx and cy are dialog units from which the
// sheet works out its size. Each page has a single edit, whose id the caller chooses.
orv::DialogTemplate PageTemplate(const char* caption, int editId, int cx, int cy) {
  orv::DialogTemplate t;
  t.caption = caption;
  t.rect = CRect(0, 0, cx, cy);
  t.style = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
  // 0xFFFF is the customary id for static text that no code looks up.
  t.items = {{"Static", 0xFFFF, "Valor:", CRect(7, 7, 60, 15), WS_CHILD | WS_VISIBLE, 0},
             {"Edit", static_cast<UINT>(editId), "", CRect(65, 7, 150, 19),
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0}};
  return t;
}

// One log shared by the CPaginaTexto pages, with entries such as "simbolo:init", so the order of
// calls across pages can be compared. SetUp empties it, as it outlives the single tests.
std::vector<std::string> g_events;

class CPaginaTexto : public CPropertyPage {
public:
  CPaginaTexto(UINT id, int edit, const char* name) : CPropertyPage(id), edit_(edit), name_(name) {}
  CString m_strValor = "a";

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, edit_, m_strValor);
    DDV_MaxChars(pDX, m_strValor, 50);
  }
  BOOL OnInitDialog() override {
    g_events.push_back(name_ + ":init");
    return CPropertyPage::OnInitDialog();
  }
  BOOL OnSetActive() override {
    g_events.push_back(name_ + ":set");
    return CPropertyPage::OnSetActive();
  }
  // Logged before the base call, which runs the exchange and may refuse, so the entry records an
  // attempt to leave and not a success.
  BOOL OnKillActive() override {
    g_events.push_back(name_ + ":kill");
    return CPropertyPage::OnKillActive();
  }
  void OnOK() override {
    g_events.push_back(name_ + ":ok");
    CPropertyPage::OnOK();
  }
  void OnCancel() override { g_events.push_back(name_ + ":cancel"); }
  int edit_;
  std::string name_;
};

// The page that can refuse to be left, through its range check. It writes nothing to g_events, so
// its steps are missing from the expected logs.
class CPaginaDias : public CPropertyPage {
public:
  CPaginaDias() : CPropertyPage(kPageConfig) {}
  long m_nDias = 500;

protected:
  void DoDataExchange(CDataExchange* pDX) override {
    DDX_Text(pDX, kDias, m_nDias);
    DDV_MinMaxLong(pDX, m_nDias, 1, 2147483647);
  }
};

// A sheet that activates its pages last to first when it opens, so every page exists.
class CHoja : public CPropertySheet {
public:
  // The pages are members of the sheet and are handed over by address; the order of the calls
  // fixes their indexes: 0 simbolo, 1 config, 2 sesiones.
  CHoja() : CPropertySheet("AAPL") {
    AddPage(&simbolo);
    AddPage(&config);
    AddPage(&sesiones);
  }
  CPaginaTexto simbolo{kPageSimbolo, kNombre, "simbolo"};
  CPaginaDias config;
  CPaginaTexto sesiones{kPageSesiones, kNota, "sesiones"};
  bool visitAll = false;

  BOOL OnInitDialog() override {
    // The base call comes first because it activates the start page, which SetActivePage then
    // leaves. Ending on index 0 puts the first page back in front.
    const BOOL r = CPropertySheet::OnInitDialog();
    if (visitAll) {
      SetActivePage(2);
      SetActivePage(1);
      SetActivePage(0);
    }
    return r;
  }
};

class PropSheetTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    g_events.clear();
    orv::Resources("propsheet_test")
        .AddDialog(kPageSimbolo, PageTemplate("Contrato Futuro", kNombre, 300, 151))
        .AddDialog(kPageConfig, PageTemplate("Configuración", kDias, 207, 79))
        .AddDialog(kPageSesiones, PageTemplate("Sesiones", kNota, 250, 100));
  }
  void TearDown() override {
    orv::UnregisterResources("propsheet_test");
    UiTest::TearDown();
  }
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use{driver};
};

TEST_F(PropSheetTest, PagesShowInOrderUnderTheirTabsAndAreMadeWhenFirstActivated) {
  CHoja sheet;
  sheet.SetActivePage(1);  // before the window exists: the page shown first
  driver.OnDialog([&](CDialog& d) {
    EXPECT_EQ(&d, &sheet);
    CString caption;
    d.GetWindowText(caption);
    EXPECT_EQ(caption, "AAPL");
    CTabCtrl* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    ASSERT_EQ(tab->GetItemCount(), 3);
    EXPECT_EQ(tab->GetItemText(0), "Contrato Futuro");
    EXPECT_EQ(tab->GetItemText(1), "Configuración");
    EXPECT_EQ(tab->GetItemText(2), "Sesiones");
    EXPECT_EQ(tab->GetCurSel(), 1);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    EXPECT_EQ(sheet.GetActivePage(), &sheet.config);
    // Page 0 was passed over by the SetActivePage(1) made before the run, so it has no window. The
    // log at the end confirms it by having no "simbolo" entry.
    EXPECT_EQ(sheet.simbolo.m_hWnd, nullptr);  // not made yet
    EXPECT_EQ(sheet.config.GetParent(), &sheet);
    EXPECT_EQ(sheet.config.GetSheet(), &sheet);
    EXPECT_TRUE(sheet.config.IsWindowVisible());
    // The sheet fits its largest page (300 x 151 dialog units).
    CRect page;
    sheet.config.GetWindowRect(&page);
    // The units come from the template of simbolo, which can be read although that page has no
    // window.
    const CSize u =
        sheet.simbolo.GetTemplate() ? orv::DialogBaseUnits(orv::DialogFontOf(*sheet.simbolo.GetTemplate())) : CSize();
    // The visible page is config, only 207 units wide itself, yet it is given the width of the
    // largest page. With a base width of 6 that is 300 * 6 / 4 = 450 pixels.
    EXPECT_EQ(page.Width(), static_cast<int>(std::lround(300 * u.cx / 4.0)));
    EXPECT_TRUE(sheet.SetActivePage(&sheet.sesiones));
    EXPECT_FALSE(sheet.config.IsWindowVisible());
    EXPECT_TRUE(sheet.sesiones.IsWindowVisible());
    input::Key(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  // Leaving config logs nothing, and the cancel reaches sesiones alone among the logging pages
  // because simbolo was never made.
  EXPECT_EQ(g_events, (std::vector<std::string>{"sesiones:init", "sesiones:set", "sesiones:cancel"}));
  EXPECT_EQ(sheet.GetActiveIndex(), 2);  // remembered for the next run
}

TEST_F(PropSheetTest, ActivatingEveryPageInInitDialogMakesThemAllInThatOrder) {
  CHoja sheet;
  sheet.visitAll = true;
  driver.OnDialog([&](CDialog&) {
    EXPECT_NE(sheet.simbolo.m_hWnd, nullptr);
    EXPECT_NE(sheet.sesiones.m_hWnd, nullptr);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    // Enter means OK: the active page is left first, which logs the last "simbolo:kill", and only
    // then do the pages get OnOK in index order. The earlier return to simbolo logs "set" without
    // "init", as its window already existed.
    input::Key(VK_RETURN);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  // The start page first (the platform's initialisation), then 2, 1 and 0 (page 1 logs nothing).
  EXPECT_EQ(g_events,
            (std::vector<std::string>{"simbolo:init", "simbolo:set", "simbolo:kill", "sesiones:init", "sesiones:set",
                                      "sesiones:kill", "simbolo:set", "simbolo:kill", "simbolo:ok", "sesiones:ok"}));
}

TEST_F(PropSheetTest, APageThatFailsValidationCannotBeLeft) {
  CHoja sheet;
  sheet.SetActivePage(1);
  driver.OnDialog([&](CDialog&) {
    input::Fill(sheet.config.GetDlgItem(kDias)->m_hWnd, "0");
    // The user clicks the first tab.
    CRect first;
    // Taken once and used for both clicks, the one that is refused and the one that succeeds after
    // the field is mended.
    sheet.GetTabControl()->GetItemRect(0, &first);
    input::Click(sheet.GetTabControl()->m_hWnd, first.CenterPoint());
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    // Checked apart from the active index: after a refusal the tab control too must show page 1,
    // or tab and page would disagree.
    EXPECT_EQ(sheet.GetTabControl()->GetCurSel(), 1);
    EXPECT_EQ(driver.LastText(), "Escriba un número entero entre 1 y 2147483647.");
    // The refusal holds for a call from the program as well as for a click, and is reported
    // through the return value.
    EXPECT_FALSE(sheet.SetActivePage(0));
    // OK refuses too.
    input::Key(VK_RETURN);
    EXPECT_TRUE(sheet.ContinueModal());
    input::Fill(sheet.config.GetDlgItem(kDias)->m_hWnd, "30");
    input::Click(sheet.GetTabControl()->m_hWnd, first.CenterPoint());
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    input::Key(VK_RETURN);
  });
  EXPECT_EQ(sheet.DoModal(), IDOK);
  EXPECT_EQ(sheet.config.m_nDias, 30);
}

TEST_F(PropSheetTest, ApplyFollowsTheModifiedPagesAndCtrlTabChangesPage) {
  CHoja sheet;
  driver.OnDialog([&](CDialog& d) {
    CWnd* apply = d.GetDlgItem(ID_APPLY_NOW);
    ASSERT_NE(apply, nullptr);
    EXPECT_FALSE(apply->IsWindowEnabled());
    sheet.simbolo.SetModified();
    EXPECT_TRUE(apply->IsWindowEnabled());
    input::Fill(sheet.simbolo.GetDlgItem(kNombre)->m_hWnd, "Nuevo");
    input::Click(apply->m_hWnd);
    EXPECT_FALSE(apply->IsWindowEnabled());
    EXPECT_TRUE(sheet.ContinueModal());
    // Apply has saved the page into its member while the sheet is still open, which is why the
    // later cancel does not bring back "a".
    EXPECT_EQ(sheet.simbolo.m_strValor, "Nuevo");
    // The click left the keyboard at the Apply button, which is now disabled, so the focus is put
    // back into the page before the keys are tried.
    sheet.simbolo.GetDlgItem(kNombre)->SetFocus();
    // The last two arguments are Shift and Ctrl: Ctrl+Tab goes from page 0 to 1, and
    // Ctrl+Shift+Tab comes back.
    input::Key(VK_TAB, false, true);
    EXPECT_EQ(sheet.GetActiveIndex(), 1);
    input::Key(VK_TAB, true, true);
    EXPECT_EQ(sheet.GetActiveIndex(), 0);
    sheet.PressButton(PSBTN_CANCEL);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  EXPECT_EQ(sheet.simbolo.m_strValor, "Nuevo");  // applied before the cancel
}

TEST_F(PropSheetTest, AModelessSheetShowsAtOnceAndHidesOnOk) {
  CHoja sheet;
  ASSERT_TRUE(sheet.Create());
  EXPECT_TRUE(sheet.IsWindowVisible());
  EXPECT_EQ(sheet.GetActivePage(), &sheet.simbolo);
  EXPECT_TRUE(driver.Dialogs().empty());  // no modal run
  input::Fill(sheet.simbolo.GetDlgItem(kNombre)->m_hWnd, "Modeless");
  input::Key(VK_RETURN);
  // OK hides a modeless sheet without destroying it, so its result can still be read and the test
  // has to call DestroyWindow itself.
  EXPECT_FALSE(sheet.IsWindowVisible());
  EXPECT_EQ(sheet.GetModalResult(), IDOK);
  EXPECT_EQ(sheet.simbolo.m_strValor, "Modeless");
  sheet.DestroyWindow();
}

// The rows of a narrow sheet's tabs: every tab within the width, the rows stretched to it, the row
// of the selected tab next to the pages.
TEST(TabRowsTest, TabsThatDoNotFitTakeMoreRowsAndTheSelectedRowLiesNextToThePages) {
  const std::vector<int> widths = {70, 50, 50, 80, 110, 60};  // "Generales" ... "Alertas"
  struct Case {
    int width;
    int selected;
    int rows;
    std::vector<int> rowOfTab;  // counted from the top
  };
  // At width 260 the first four tabs take 70 + 50 + 50 + 80 = 250, and the next 110 starts a
  // second row. At 200 the rows are tabs 0-2, 3-4 and 5; with tab 4 selected, its row goes to the
  // bottom, the following row lies above it and the first wraps round to the top. At 100 two tabs
  // of 50 fill a row exactly.
  const Case cases[] = {
      {500, 0, 1, {0, 0, 0, 0, 0, 0}},  // all fit: one row, no stretching
      {260, 0, 2, {1, 1, 1, 1, 0, 0}},  // the first row (4 tabs) next to the pages
      {260, 5, 2, {0, 0, 0, 0, 1, 1}},  // "Alertas" selected: its row comes down
      {200, 4, 3, {0, 0, 0, 2, 2, 1}},  // three rows: the selected one at the bottom, the rest round
      {100, 0, 5, {4, 3, 3, 2, 1, 0}},  // a tab wider than the control keeps a row of its own
  };
  for (const Case& c : cases) {
    const orv::TabRows rows = orv::LayOutTabRows(widths, c.width, 20, c.selected);
    EXPECT_EQ(rows.rows, c.rows) << c.width << "/" << c.selected;
    std::vector<int> rowOfTab;
    // The row height passed in is 20, so the top divided by 20 is the row number counted from the
    // top.
    for (const QRect& r : rows.tabs) rowOfTab.push_back(r.top() / 20);
    EXPECT_EQ(rowOfTab, c.rowOfTab) << c.width << "/" << c.selected;
    for (std::size_t i = 0; i < rows.tabs.size(); ++i) {
      const QRect& r = rows.tabs[i];
      EXPECT_GE(r.left(), 0);
      // QRect::right() is left + width - 1, so the last pixel inside the control is c.width - 1.
      EXPECT_LE(r.right(), c.width - 1) << "tab " << i << " beyond the control";
      // Picks the last tab of each row: the final one, or one whose successor has another top.
      // Only that tab has to touch the right edge, and a single row is left out because it is not
      // stretched.
      if (c.rows > 1 && (i + 1 == rows.tabs.size() || rows.tabs[i + 1].top() != r.top()))
        EXPECT_EQ(r.right(), c.width - 1) << "row not stretched to the width";
    }
  }
  // One row keeps the tabs' own widths.
  const orv::TabRows one = orv::LayOutTabRows(widths, 500, 20, 0);
  // The widths add up to 420, so the last tab ends at pixel 419, well short of the 500 available.
  EXPECT_EQ(one.tabs[5].right(), 70 + 50 + 50 + 80 + 110 + 60 - 1);
}

TEST_F(PropSheetTest, ANarrowSheetLaysItsTabsInRowsAndEveryTabCanBeClicked) {
  constexpr UINT kPrimera = 16400;
  const char* const captions[] = {"Generales", "Color", "Estilo", "Retrocesos", "Prolongaciones", "Alertas"};
  // A table of its own, which TearDown does not know about; the test has to unregister it at the
  // end.
  orv::ResourceTable& recursos = orv::Resources("propsheet_filas");
  for (UINT i = 0; i < 6; ++i)
    recursos.AddDialog(kPrimera + i, PageTemplate(captions[i], static_cast<int>(kNota + 10 + i), 150, 60));
  // The sheet is given raw pointers, so each page lives on the heap, where growth of the vector
  // does not move it. Declared before the sheet, the vector is also destroyed after it.
  std::vector<std::unique_ptr<CPaginaTexto>> paginas;
  CPropertySheet sheet("Propiedades del Objeto Fibo");
  for (UINT i = 0; i < 6; ++i) {
    paginas.push_back(std::make_unique<CPaginaTexto>(kPrimera + i, static_cast<int>(kNota + 10 + i), captions[i]));
    sheet.AddPage(paginas.back().get());
  }
  driver.OnDialog([&](CDialog&) {
    CTabCtrl* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    EXPECT_GT(tab->GetRowCount(), 1);
    CRect client;
    tab->GetClientRect(&client);
    for (int i = 0; i < 6; ++i) {
      CRect r;
      ASSERT_TRUE(tab->GetItemRect(i, &r));
      // Two pixels of tolerance on each side, since the rectangle of a tab may reach slightly past
      // the client area.
      EXPECT_GE(r.left, client.left - 2) << captions[i];
      EXPECT_LE(r.right, client.right + 2) << captions[i];
    }
    // The pages lie under the rows.
    CRect alto;
    tab->GetItemRect(0, &alto);
    CRect page;
    sheet.GetActivePage()->GetWindowRect(&page);
    tab->ScreenToClient(&page);
    // Tab 0 is the selected one, so its row is the lowest, and its bottom edge is where the rows
    // end. The page rectangle was first brought into the tab control's coordinates to make the two
    // comparable.
    EXPECT_GE(page.top, alto.bottom);
    // "Alertas" at its place: a click there shows its page.
    CRect alertas;
    // Read before the click, because selecting a tab in another row rearranges the rows.
    tab->GetItemRect(5, &alertas);
    input::Click(tab->GetSafeHwnd(), alertas.CenterPoint());
    EXPECT_EQ(sheet.GetActiveIndex(), 5);
    input::Key(VK_ESCAPE);
  });
  sheet.DoModal();
  orv::UnregisterResources("propsheet_filas");
}

// Enter on a push button of a page presses that button (its page hears it), not the sheet's
// default one.
class CPaginaBoton : public CPropertyPage {
public:
  explicit CPaginaBoton(UINT id) : CPropertyPage(id) {}
  int pulsado = 0;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    // The low word of wParam is the control id and the high word the notification code. The
    // message still goes on to the base class, so counting does not change how it is handled.
    if (LOWORD(wParam) == kBoton && HIWORD(wParam) == BN_CLICKED) ++pulsado;
    return CPropertyPage::OnCommand(wParam, lParam);
  }

public:
  static constexpr int kBoton = 16500;
};

TEST_F(PropSheetTest, EnterOnAButtonOfAPagePressesThatButton) {
  constexpr UINT kPagina = 16501;
  orv::DialogTemplate t = PageTemplate("Fuente", kNota + 20, 150, 60);
  // The button goes in after the edit, so it is not the first tab stop and the test has to move
  // the focus to it explicitly.
  t.items.push_back({"Button", static_cast<UINT>(CPaginaBoton::kBoton), "Arial, 11", CRect(7, 30, 100, 44),
                     WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0});
  orv::Resources("propsheet_boton").AddDialog(kPagina, t);
  CPaginaBoton pagina(kPagina);
  CPropertySheet sheet("Propiedades del Objeto");
  sheet.AddPage(&pagina);
  driver.OnDialog([&](CDialog&) {
    CWnd* boton = pagina.GetDlgItem(CPaginaBoton::kBoton);
    ASSERT_NE(boton, nullptr);
    // GotoDlgCtrl is called on the sheet although the button belongs to the page, so the sheet's
    // handling of the default button has to follow a control one level down.
    sheet.GotoDlgCtrl(boton);
    input::Key(VK_RETURN);
    // Had Enter gone to the sheet's OK instead, pulsado would be 0 and the run would end with
    // IDOK, not with the IDCANCEL that the Escape gives.
    EXPECT_EQ(pagina.pulsado, 1);
    EXPECT_TRUE(::IsWindow(sheet.GetSafeHwnd())) << "the sheet stays open";
    input::Key(VK_ESCAPE);
  });
  EXPECT_EQ(sheet.DoModal(), IDCANCEL);
  orv::UnregisterResources("propsheet_boton");
}

}  // namespace
