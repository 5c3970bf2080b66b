// Dialogs from templates: data exchange round trips, validation that keeps the dialog open,
// Enter and Escape, tab order, the close box, and the modal driver's part.
#include "ctrl_test_util.h"
#include "base/sync.h"

#include "ui/controls/controls.h"
#include "ui/dialogs/ddx.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"
#include "ui/core/resources.h"
#include "ui/core/userinput.h"

#include "testsupport/comma_locale.h"

#include <optional>
#include <string>
#include <thread>

using uitest::UiTest;
namespace input = orv::input;

namespace {

// UnattendedABoxThatEndsByItselfWaitsForItsWorkAndAQuestionGetsEnterAndIsNamed expects this id in
// decimal inside a stderr message, so a new value has to be changed in that string too.
constexpr UINT kDlgDatos = 24539;
constexpr int kNombre = 1001, kDias = 1002, kFactor = 1003, kCheck = 1004, kRadio1 = 1005, kRadio2 = 1006,
              kCombo = 1007, kOtro = 1008, kDisabled = 1009, kLabel = 1010;

// The rectangles are in dialog units, and the tests compare several of these numbers (200, 140,
// 55, 5) with pixel positions on the screen. The caption is also compared with what the driver
// records, so a change here reaches well beyond the look of the dialog.
orv::DialogTemplate DatosTemplate() {
  orv::DialogTemplate t;
  t.caption = "Datos";
  t.rect = CRect(0, 0, 200, 140);
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The order of the items is the tab order that the Tab test spells out. The label has to stand
  // right before kNombre so that Alt+N reaches that edit, and kDisabled sits between two tab stops
  // so that skipping it can be seen. WS_GROUP on kRadio1 opens the radio group and WS_GROUP on the
  // combo box closes it, which keeps the arrow keys within the two radios.
  t.items = {
      {"Static", static_cast<UINT>(kLabel), "&Nombre:", CRect(5, 5, 50, 13), child | SS_LEFT, 0},
      {"Edit", kNombre, "", CRect(55, 5, 190, 17), child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
      {"Edit", kDias, "", CRect(55, 20, 100, 32), child | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
      {"Edit", kFactor, "", CRect(105, 20, 150, 32), child | WS_BORDER | WS_TABSTOP, 0},
      {"Edit", kDisabled, "", CRect(155, 20, 190, 32), child | WS_BORDER | WS_TABSTOP | WS_DISABLED, 0},
      {"Button", kCheck, "&Primera hoja", CRect(5, 40, 100, 50), child | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
      {"Button", kRadio1, "&Izquierda", CRect(5, 55, 100, 65), child | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
      {"Button", kRadio2, "&Derecha", CRect(5, 68, 100, 78), child | BS_AUTORADIOBUTTON, 0},
      {"ComboBox",
       kCombo,
       "",
       CRect(105, 55, 190, 120),
       child | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL,
       0,
       {"Enero", "Febrero", "Marzo"}},
      {"Button", kOtro, "O&tro", CRect(5, 120, 55, 134), child | WS_TABSTOP | BS_PUSHBUTTON, 0},
      {"Button", IDOK, "&Aceptar", CRect(85, 120, 135, 134), child | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
      {"Button", IDCANCEL, "&Cancelar", CRect(140, 120, 190, 134), child | WS_TABSTOP | BS_PUSHBUTTON, 0},
  };
  return t;
}

class CDlgDatos : public CDialog {
public:
  explicit CDlgDatos(CWnd* parent = nullptr) : CDialog(kDlgDatos, parent) {}
  CString m_strNombre = "Inicial";
  long m_nDias = 500;
  double m_dFactor = 1.25;
  int m_bPrimera = BST_UNCHECKED;
  // Zero-based position within the radio group, not a control id: 1 checks kRadio2, and a click on
  // kRadio1 brings back 0.
  int m_nDireccion = 1;
  // Zero-based index into the combo's items, so 2 shows "Marzo".
  int m_nMes = 2;
  int otros = 0;
  int initCalls = 0;
  // Result to end with from inside OnInitDialog. Zero means that the dialog stays open, so 0
  // itself cannot be asked for as a result.
  int endInInit = 0;

protected:
  // Runs in both directions, from members to controls when loading and back when saving. Each DDV
  // line follows the DDX line of its own field, because it checks the value that line has just
  // moved and a refusal puts the focus on that field's control.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, kNombre, m_strNombre);
    DDV_MaxChars(pDX, m_strNombre, 20);
    DDX_Text(pDX, kDias, m_nDias);
    // The upper bound is the largest 32-bit signed integer. Typing 2147483648 therefore fails
    // earlier, in DDX_Text, and gives the "not an integer" message instead of the range one.
    DDV_MinMaxLong(pDX, m_nDias, 1, 2147483647);
    DDX_Text(pDX, kFactor, m_dFactor);
    DDX_Check(pDX, kCheck, m_bPrimera);
    DDX_Radio(pDX, kRadio1, m_nDireccion);
    DDX_CBIndex(pDX, kCombo, m_nMes);
  }
  BOOL OnInitDialog() override {
    ++initCalls;
    // The base call loads the members into the controls, so it comes before a possible EndDialog.
    // Returning TRUE leaves the initial focus to the dialog, which gives it to the first tab stop.
    CDialog::OnInitDialog();
    if (endInInit) EndDialog(endInInit);
    return TRUE;
  }
  void OnOtro() { ++otros; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgDatos, CDialog)
ON_BN_CLICKED(kOtro, &CDlgDatos::OnOtro)
END_MESSAGE_MAP()

class DialogTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // The dialogs are constructed with an id only, so the template has to be in the table before a
    // test calls DoModal.
    orv::Resources("dialog_test").AddDialog(kDlgDatos, DatosTemplate());
  }
  void TearDown() override {
    // Drops the whole table by name, including the kDlgEspera template that
    // AHiddenDialogRunsItsLoopUntilAnotherThreadEndsIt adds to it.
    orv::UnregisterResources("dialog_test");
    UiTest::TearDown();
  }
  orv::ScriptedUiDriver driver;
  // Declared after the driver it refers to: members are built in this order and destroyed in
  // reverse, so the driver is there for as long as it is installed.
  orv::ScopedModalDriver use{driver};
};

CString Text(CDialog& d, int id) {
  CString s;
  d.GetDlgItemText(id, s);
  return s;
}

// The id must belong to an existing control, since the result of GetDlgItem is dereferenced
// directly.
HWND Item(CDialog& d, int id) { return d.GetDlgItem(id)->m_hWnd; }

TEST_F(DialogTest, MembersGoIntoTheControlsAndComeBackOnOk) {
  CDlgDatos dlg;
  // The script runs inside DoModal, once OnInitDialog has loaded the controls. Checks on the
  // controls belong here, because the window is gone when DoModal returns; checks on the saved
  // members come after it.
  driver.OnDialog([&](CDialog& d) {
    EXPECT_EQ(Text(d, kNombre), "Inicial");
    EXPECT_EQ(Text(d, kDias), "500");
    EXPECT_EQ(Text(d, kFactor), "1.25");
    EXPECT_EQ(d.IsDlgButtonChecked(kCheck), 0u);
    EXPECT_EQ(d.IsDlgButtonChecked(kRadio2), 1u);
    EXPECT_EQ(Text(d, kCombo), "Marzo");
    input::Fill(Item(d, kNombre), "Mercado continuo");
    // The blanks around the number are deliberate: the exchange has to accept them and still store
    // 250.
    input::Fill(Item(d, kDias), " 250 ");
    input::Fill(Item(d, kFactor), "-0.5");
    input::Click(Item(d, kCheck));
    input::Click(Item(d, kRadio1));
    // CB_SETCURSEL sends no selection notification to the parent, so the 0 in m_nMes can only come
    // from the exchange reading the combo when OK is pressed.
    d.SendDlgItemMessage(kCombo, CB_SETCURSEL, 0);
    input::Click(Item(d, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.m_strNombre, "Mercado continuo");
  EXPECT_EQ(dlg.m_nDias, 250);
  EXPECT_DOUBLE_EQ(dlg.m_dFactor, -0.5);
  EXPECT_EQ(dlg.m_bPrimera, BST_CHECKED);
  EXPECT_EQ(dlg.m_nDireccion, 0);
  EXPECT_EQ(dlg.m_nMes, 0);
  EXPECT_EQ(dlg.m_hWnd, nullptr);  // DoModal destroyed the window
  ASSERT_EQ(driver.Dialogs().size(), 1u);
  EXPECT_EQ(driver.Dialogs()[0].templateId, kDlgDatos);
  EXPECT_EQ(driver.Dialogs()[0].caption, "Datos");
  EXPECT_EQ(driver.Dialogs()[0].result, IDOK);
}

TEST_F(DialogTest, DecimalsKeepTheirPointUnderACommaLocale) {
  // Stays in force to the end of the test, so it covers both the loading of 1.25 and the saving of
  // 12.5. A conversion that followed the locale would show "1,25" and stop reading "12.5" at the
  // point.
  orv::test::CommaLocale comma;
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  CDlgDatos dlg;
  driver.OnDialog([&](CDialog& d) {
    EXPECT_EQ(Text(d, kFactor), "1.25");
    input::Fill(Item(d, kFactor), "12.5");
    input::Click(Item(d, IDOK));
  });
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_DOUBLE_EQ(dlg.m_dFactor, 12.5);
  EXPECT_EQ(driver.Count(), 0u);  // no message box
}

TEST_F(DialogTest, ValuesThatFailValidationKeepTheDialogOpenWithThePlatformsMessage) {
  struct Case {
    int id;
    const char* typed;
    const char* message;
  };
  // "0" is a valid integer and fails the range check, while the empty text, "12a" and 2147483648
  // (one above the 32-bit maximum) already fail the conversion. "uno" does the same for the
  // floating-point field, whose message does not ask for an integer.
  const Case cases[] = {
      {kDias, "0", "Escriba un número entero entre 1 y 2147483647."},
      {kDias, "", "Escriba un número entero."},
      {kDias, "12a", "Escriba un número entero."},
      {kDias, "2147483648", "Escriba un número entero."},
      {kFactor, "uno", "Escriba un número."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // The driver is shared by all the cases, so its record is emptied first; otherwise the Count()
    // of 1 expected below would hold for the first case only.
    driver.Clear();
    CDlgDatos dlg;
    bool stayedOpen = false, focused = false;
    driver.OnDialog([&](CDialog& d) {
      input::Fill(Item(d, c.id), c.typed);
      input::Click(Item(d, IDOK));
      // Stored in a variable to be checked after DoModal, because by then the second OK has closed
      // the dialog.
      stayedOpen = d.ContinueModal() != FALSE;
      focused = ::GetFocus() == Item(d, c.id);
      int s = 0, e = 0;
      // The refused text must be wholly selected so that typing replaces it. For "12a" the
      // selection runs from 0 to 3; the byte length serves as the character count because the
      // typed texts are plain ASCII.
      static_cast<CEdit*>(d.GetDlgItem(c.id))->GetSel(s, e);
      EXPECT_EQ(s, 0);
      EXPECT_EQ(e, static_cast<int>(std::string(c.typed).size()));
      // The user mends the field and presses OK again.
      input::Fill(Item(d, c.id), "7");
      // The text "7" converts both as an integer and as a floating-point number, so the same
      // repair closes the dialog for kDias and for kFactor.
      input::Click(Item(d, IDOK));
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(focused);
    EXPECT_EQ(driver.LastText(), c.message);
    EXPECT_EQ(driver.Count(), 1u);
  }
}

TEST_F(DialogTest, TextLimitsAreSetWhileLoadingAndCheckedWhileSaving) {
  CDlgDatos dlg;
  CString typed;
  driver.OnDialog([&](CDialog& d) {
    // The limit of 20 was set by DDV_MaxChars while the members were being loaded; the template
    // itself gives none.
    EXPECT_EQ(d.SendDlgItemMessage(kNombre, EM_GETLIMITTEXT), 20);
    input::Fill(Item(d, kNombre), "Ñandú del Mercado Continuo");  // 26 characters
    typed = Text(d, kNombre);
    input::Key(VK_ESCAPE);
  });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  // The limit counts characters and not bytes: Ñ and ú take two bytes each in UTF-8, so 20
  // characters make 22 bytes. A limit counted in bytes would have cut the text two characters
  // earlier.
  EXPECT_EQ(typed, "Ñandú del Mercado Co");  // 20 characters, 22 bytes
  EXPECT_EQ(dlg.m_strNombre, "Inicial");     // Cancel keeps the members

  // A program that puts a longer text in the control meets the check.
  CDlgDatos longer;
  driver.OnDialog([&](CDialog& d) {
    d.SetDlgItemText(kNombre, "");
    // Zero lifts the limit set during loading. Without this step, the refusal of the 22 characters
    // put in next could not be told apart from a cut made by the control.
    d.SendDlgItemMessage(kNombre, EM_LIMITTEXT, 0);
    d.SetDlgItemText(kNombre, "Veintiún caracteres ya");
    input::Click(Item(d, IDOK));
    EXPECT_TRUE(d.ContinueModal());
    d.SetDlgItemText(kNombre, "Corto");
    input::Click(Item(d, IDOK));
  });
  EXPECT_EQ(longer.DoModal(), IDOK);
  EXPECT_EQ(driver.LastText(), "Escriba como máximo 20 caracteres.");
  EXPECT_EQ(longer.m_strNombre, "Corto");
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  {
    CDlgDatos dlg;
    driver.OnDialog([](CDialog& d) {
      input::Fill(Item(d, kDias), "42");
      // The focus is in an edit here, so Enter goes to the default button, IDOK, and the 42 is
      // saved. The next block types the same value and cancels, which leaves the initial 500.
      input::Key(VK_RETURN);
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nDias, 42);
  }
  {
    CDlgDatos dlg;
    driver.OnDialog([](CDialog& d) {
      input::Fill(Item(d, kDias), "42");
      input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(dlg.m_nDias, 500);
  }
  {
    // A focused push button is the one Enter presses; the default moves back with the focus.
    CDlgDatos dlg;
    driver.OnDialog([&](CDialog& d) {
      d.GetDlgItem(kOtro)->SetFocus();
      input::Key(VK_RETURN);
      EXPECT_EQ(dlg.otros, 1);
      EXPECT_TRUE(d.ContinueModal());
      static_cast<CDialog&>(d).GotoDlgCtrl(d.GetDlgItem(kOtro));
      // The mask is needed because the button type is a number in the low bits of the style and
      // not a flag: BS_PUSHBUTTON is 0, so it cannot be tested for with a single bit.
      EXPECT_EQ(d.GetDlgItem(kOtro)->GetStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
      EXPECT_EQ(d.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, BS_PUSHBUTTON);
      static_cast<CDialog&>(d).GotoDlgCtrl(d.GetDlgItem(kDias));
      EXPECT_EQ(d.GetDlgItem(IDOK)->GetStyle() & BS_TYPEMASK, BS_DEFPUSHBUTTON);
      // DM_SETDEFID gives Enter another button.
      static_cast<CDialog&>(d).SetDefID(kOtro);
      // The focus is still in kDias, so this Enter depends only on the default id just set. It
      // raises otros from 1 to 2 and leaves the dialog open for the Escape below.
      input::Key(VK_RETURN);
      EXPECT_EQ(dlg.otros, 2);
      input::Key(VK_ESCAPE);
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
  }
}

TEST_F(DialogTest, TabFollowsTheTemplateOrderSkippingDisabledControlsAndLandsOnTheCheckedRadio) {
  CDlgDatos dlg;
  std::vector<int> order;
  driver.OnDialog([&](CDialog& d) {
    // Gives 0 when no window has the focus, so a lost focus shows up as a wrong entry in the list
    // instead of a crash.
    auto focusId = [] { return CWnd::GetFocus() ? CWnd::GetFocus()->GetDlgCtrlID() : 0; };
    order.push_back(focusId());  // the first tab stop has the focus after OnInitDialog
    // The initial focus plus eight Tabs gives the nine stops from kNombre to IDCANCEL. Only
    // kRadio1 has WS_TABSTOP in the template, yet the fifth stop is kRadio2, because m_nDireccion
    // is 1 and the checked radio takes the focus for its group.
    for (int i = 0; i < 8; ++i) {
      input::Key(VK_TAB);
      order.push_back(focusId());
    }
    input::Key(VK_TAB, true);
    order.push_back(focusId());
    // Arrows move inside a group: from the checked radio to the other one, which gets checked.
    d.GetDlgItem(kRadio2)->SetFocus();
    input::Key(VK_UP);
    EXPECT_EQ(focusId(), kRadio1);
    EXPECT_EQ(d.IsDlgButtonChecked(kRadio1), 1u);
    EXPECT_EQ(d.IsDlgButtonChecked(kRadio2), 0u);
    // Alt+letter: a label gives the focus to the control after it; a button is pressed.
    ::PostMessage(CWnd::GetFocus()->m_hWnd, WM_SYSCHAR, 'n', 1 << 29);
    // The key was posted, not sent, so its effect is visible only after the queue has been worked
    // off. Bit 29 of its lParam is the flag that says Alt is held down.
    input::Settle();
    EXPECT_EQ(focusId(), kNombre);
    ::PostMessage(CWnd::GetFocus()->m_hWnd, WM_SYSCHAR, 't', 1 << 29);
    input::Settle();
    EXPECT_EQ(dlg.otros, 1);
    input::Key(VK_ESCAPE);
  });
  dlg.DoModal();
  // Nombre, Días, Factor, (disabled skipped), Primera, the checked radio (Derecha), combo, Otro,
  // Aceptar, Cancelar; Shift+Tab goes back to Aceptar.
  EXPECT_EQ(order, (std::vector<int>{kNombre, kDias, kFactor, kCheck, kRadio2, kCombo, kOtro, IDOK, IDCANCEL, IDOK}));
}

TEST_F(DialogTest, TheCloseBoxCancelsAndAnEndInInitDialogSkipsTheLoop) {
  CDlgDatos dlg;
  driver.OnDialog([](CDialog& d) { d.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); });
  EXPECT_EQ(dlg.DoModal(), IDCANCEL);

  CDlgDatos ending;
  // OnInitDialog calls EndDialog(7), so DoModal has a result before its loop starts: the script is
  // not run and initCalls stays at 1.
  ending.endInInit = 7;
  bool ran = false;
  driver.OnDialog([&](CDialog&) { ran = true; });
  EXPECT_EQ(ending.DoModal(), 7);
  EXPECT_FALSE(ran);
  EXPECT_EQ(ending.initCalls, 1);

  // No template is registered under this id, so DoModal fails with -1, a value apart from IDOK and
  // IDCANCEL.
  CDialog missing(55555);
  EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(DialogTest, ModalDialogDisablesItsOwnerAndIsPlacedInDialogUnits) {
  CWnd owner;
  ASSERT_TRUE(uitest::CreateTop(owner, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  CDlgDatos dlg(&owner);
  bool ownerDisabled = false;
  CRect edit, client;
  CSize units;
  driver.OnDialog([&](CDialog& d) {
    ownerDisabled = !owner.IsWindowEnabled();
    EXPECT_TRUE(d.IsWindowVisible());
    EXPECT_EQ(d.GetOwner(), &owner);
    // The units and rectangles are copied out while the window exists; after DoModal there is
    // nothing left to measure.
    units = d.GetBaseUnits();
    d.GetDlgItem(kNombre)->GetWindowRect(&edit);
    d.ScreenToClient(&edit);
    d.GetClientRect(&client);
    input::Key(VK_ESCAPE);
  });
  dlg.DoModal();
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(owner.IsWindowEnabled());
  // Without these lower bounds, units of zero would satisfy the equations below as 0 == 0.
  EXPECT_GT(units.cx, 3);
  EXPECT_GT(units.cy, 8);
  // A horizontal dialog unit is a quarter of the base width and a vertical one an eighth of the
  // base height. With base units of 6 by 13, left is 55 * 6 / 4 = 82.5, rounded to 83, and top is
  // 5 * 13 / 8 = 8.125, rounded to 8.
  EXPECT_EQ(edit.left, static_cast<int>(std::lround(55 * units.cx / 4.0)));
  EXPECT_EQ(edit.top, static_cast<int>(std::lround(5 * units.cy / 8.0)));
  EXPECT_EQ(client.Width(), static_cast<int>(std::lround(200 * units.cx / 4.0)));
  EXPECT_EQ(client.Height(), static_cast<int>(std::lround(140 * units.cy / 8.0)));
}

TEST_F(DialogTest, AClosedModalDialogGivesTheKeyboardBackToTheWindowThatHadIt) {
  CWnd owner, first, second;
  ASSERT_TRUE(uitest::CreateTop(owner, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(uitest::CreateChild(first, owner, 1, RECT{10, 10, 110, 40}));
  ASSERT_TRUE(uitest::CreateChild(second, owner, 2, RECT{10, 50, 110, 80}));
  // The second child is chosen so that a dialog which simply focused the owner or its first child
  // on closing would fail.
  second.SetFocus();
  for (int answer : {VK_ESCAPE, VK_RETURN}) {
    CDlgDatos dlg(&owner);
    HWND during = nullptr;
    driver.OnDialog([&](CDialog& d) {
      during = ::GetFocus();
      EXPECT_TRUE(::IsChild(d.m_hWnd, during));
      input::Key(static_cast<UINT>(answer));
    });
    dlg.DoModal();
    EXPECT_TRUE(during != nullptr);
    EXPECT_EQ(::GetFocus(), second.m_hWnd);
  }
}

TEST_F(DialogTest, WithoutAHostTheDialogIsFinishedWithItsDefaultButton) {
  orv::ScriptedModalDriver boxes;  // answers boxes; runs no dialogs
  // Takes the place of the fixture's driver until the end of the test, and is declared after boxes
  // because it refers to it.
  orv::ScopedModalDriver plain(boxes);
  CDlgDatos dlg;
  EXPECT_EQ(dlg.DoModal(), IDOK);
  EXPECT_EQ(dlg.initCalls, 1);
  // A dialog whose OK fails validation is cancelled instead.
  CDlgDatos bad;
  // Loading accepts the 0, as the range is checked only while saving. The default button is
  // therefore refused, the message goes to boxes, and the dialog falls back to IDCANCEL.
  bad.m_nDias = 0;
  EXPECT_EQ(bad.DoModal(), IDCANCEL);
  EXPECT_EQ(boxes.LastText(), "Escriba un número entero entre 1 y 2147483647.");
}

// A box that waits for some work: the work, on another thread, ends it with 42 when it is over.
constexpr UINT WM_TRABAJO_HECHO = WM_APP + 2;

class CDlgTrabajo : public CDlgDatos {
public:
  ~CDlgTrabajo() override {
    // Destroying a std::thread that is still joinable terminates the program, so the thread is
    // joined first. If the dialog was never initialised there is no thread, hence the test.
    if (trabajo.joinable()) trabajo.join();
  }
  // Tells an unattended run that this dialog needs no answer. CDlgDatos does not override it and
  // gets Enter pressed in the same test.
  BOOL EndsByItself() const override { return TRUE; }
  int aceptados = 0;

protected:
  BOOL OnInitDialog() override {
    CDlgDatos::OnInitDialog();
    // The lambda takes a copy of the handle and not this, so the worker does not touch the object;
    // its only contact with the dialog is a posted message.
    const HWND h = m_hWnd;
    trabajo = std::thread([h] {
      ::Sleep(150);
      ::PostMessage(h, WM_TRABAJO_HECHO, 42, 0);
    });
    return TRUE;
  }
  void OnOK() override {
    // Counts presses of OK, so the test can tell a dialog that ended through its work (0) from one
    // that was answered for the user.
    ++aceptados;
    CDlgDatos::OnOK();
  }
  // Runs on the dialog's own thread, since the message comes through its queue. The 42 posted in
  // wParam becomes the result of DoModal.
  LRESULT OnHecho(WPARAM wParam, LPARAM) {
    EndDialog(static_cast<int>(wParam));
    return 0;
  }
  std::thread trabajo;
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgTrabajo, CDlgDatos)
ON_MESSAGE(WM_TRABAJO_HECHO, &CDlgTrabajo::OnHecho)
END_MESSAGE_MAP()

TEST_F(DialogTest, UnattendedABoxThatEndsByItselfWaitsForItsWorkAndAQuestionGetsEnterAndIsNamed) {
  orv::ScriptedModalDriver boxes;  // answers boxes; runs no dialogs
  for (const bool conHost : {true, false}) {
    SCOPED_TRACE(conHost ? "a host with no script" : "no host, off screen");
    // Optional, so that boxes is installed in the second pass only; in the first pass the
    // fixture's driver stays in place, with no script set. It goes away at the end of the pass,
    // after the two dialogs declared below it.
    std::optional<orv::ScopedModalDriver> sinHost;
    if (!conHost) sinHost.emplace(boxes);
    // Nothing is pressed for the user: the box ends when its work does.
    CDlgTrabajo trabajo;
    testing::internal::CaptureStderr();
    EXPECT_EQ(trabajo.DoModal(), 42);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(trabajo.aceptados, 0);
    // A question nobody scripted does not wait for an answer that cannot come, and says which.
    CDlgDatos pregunta;
    testing::internal::CaptureStderr();
    EXPECT_EQ(pregunta.DoModal(), IDOK);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[Datos] dialog 24539 with nobody to answer it: Enter"),
              std::string::npos);
  }
  // Only the pass with the fixture's driver leaves records in it, so there are two and not four.
  ASSERT_EQ(driver.Dialogs().size(), 2u);
  EXPECT_EQ(driver.Dialogs()[0].result, 42);
  EXPECT_EQ(driver.Dialogs()[1].result, IDOK);
}

TEST_F(DialogTest, ModelessDialogsShowWithTheirTemplateAndExchangeOnRequest) {
  orv::DialogTemplate t = DatosTemplate();
  // The template has no WS_VISIBLE of its own. A modal run shows the dialog by itself, but here
  // nothing else would.
  t.style |= WS_VISIBLE;
  CDlgDatos dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t));
  EXPECT_TRUE(dlg.IsWindowVisible());
  EXPECT_EQ(dlg.initCalls, 1);
  EXPECT_EQ(Text(dlg, kDias), "500");
  dlg.SetDlgItemText(kDias, "9");
  EXPECT_TRUE(dlg.UpdateData(TRUE));
  EXPECT_EQ(dlg.m_nDias, 9);
  EXPECT_TRUE(dlg.DestroyWindow());
}

// A dialog that waits hidden while another thread works, and ends when told.
constexpr UINT kDlgEspera = 25002;
// Has to differ from WM_TRABAJO_HECHO, which is WM_APP + 2, only if one dialog ever handles both;
// each map here lists just one of them.
constexpr UINT WM_FIN = WM_APP + 1;

class CDlgEspera : public CDialog {
public:
  CDlgEspera() : CDialog(kDlgEspera) {}
  int escapes = 0;

  // Catches Escape before the dialog's own key handling can turn it into IDCANCEL, so the loop
  // goes on until WM_FIN arrives with its result.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) {
      ++escapes;
      return TRUE;  // swallowed
    }
    return CDialog::PreTranslateMessage(pMsg);
  }

protected:
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    ShowWindow(SW_HIDE);
    return TRUE;
  }
  LRESULT OnFin(WPARAM wParam, LPARAM) {
    EndDialog(static_cast<int>(wParam));
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDlgEspera, CDialog)
ON_MESSAGE(WM_FIN, &CDlgEspera::OnFin)
END_MESSAGE_MAP()

TEST_F(DialogTest, AHiddenDialogRunsItsLoopUntilAnotherThreadEndsIt) {
  orv::DialogTemplate t;
  t.rect = CRect(0, 0, 13, 9);
  t.style = WS_POPUP | DS_SETFONT;
  orv::Resources("dialog_test").AddDialog(kDlgEspera, t);
  CDlgEspera dlg;
  // The window is created separately from the loop, which lets the test run RunModalLoop twice on
  // it and makes it responsible for the DestroyWindow at the end.
  ASSERT_TRUE(dlg.Create(kDlgEspera));
  EXPECT_FALSE(dlg.IsWindowVisible());
  bool visibleMeanwhile = false;
  driver.OnDialog([&](CDialog& d) {
    const HWND h = d.m_hWnd;
    std::thread worker([h] { ::PostMessage(h, WM_FIN, 7, 0); });
    ::PostMessage(h, WM_KEYDOWN, VK_ESCAPE, 1);
    // Pumps by hand until the worker's message ends the dialog. The bound of 200 rounds makes a
    // lost message fail the test instead of hanging it.
    for (int i = 0; i < 200 && d.ContinueModal(); ++i) {
      orv::WaitForInput(10);
      orv::PumpPendingMessages();
      visibleMeanwhile = visibleMeanwhile || d.IsWindowVisible();
    }
    worker.join();
  });
  EXPECT_EQ(dlg.RunModalLoop(0), 7);
  EXPECT_FALSE(visibleMeanwhile);
  EXPECT_EQ(dlg.escapes, 1);
  // Another thread may also end the loop itself.
  driver.OnDialog([&](CDialog& d) {
    std::thread worker([&d] { d.EndDialog(3); });
    // The join comes before the pumping so that EndDialog has returned by then, and so that the
    // reference to d is not used after the script is over.
    worker.join();
    orv::PumpPendingMessages();
  });
  EXPECT_EQ(dlg.RunModalLoop(0), 3);
  dlg.DestroyWindow();
}

}  // namespace
