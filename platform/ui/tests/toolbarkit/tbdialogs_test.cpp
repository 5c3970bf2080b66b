// Combo-box buttons, the customisation sheet, the windows dialog and the colour dialog of the
// colour menu.
#include "kit_fixture.h"

#include <algorithm>

#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/dialog.h"
#include "ui/gdi/wnddc.h"
#include "ui/core/modaldriver.h"
#include "ui/toolbarkit/tbcustomize.h"
#include "ui/core/userinput.h"

using namespace kittest;

namespace {

// Drives the tool bar combo boxes, the customisation sheet, the windows dialog and the colour
// dialog, then checks the widgets and what the frame wrote to Log(). Each test starts with a kit
// frame made while m_driver stands in for the user. A reply to a modal dialog is queued in
// m_driver before the click that opens the dialog, because the dialog runs inside that click.
// Selections made by code send no notification, so tests send it by hand before they look at the
// result.
class KitDialogTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    // The driver is in force before the frame exists and until after the base TearDown, so a
    // dialog raised while the frame is made or torn down also reaches it.
    m_use = std::make_unique<orv::ScopedModalDriver>(m_driver);
    ASSERT_NE(MakeKitFrame(), nullptr);
    Idle();
  }
  void TearDown() override {
    // A test that stops at a failed ASSERT can leave its sheet open. It is destroyed while the
    // frame still exists, before the base class tears down.
    if (CBCGToolbarCustomize* open = CBCGToolbarCustomize::GetOpen()) open->DestroyWindow();
    KitTest::TearDown();
    m_use.reset();
  }
  // Looks the button up by its command at each call, so it finds the one in the present frame. The
  // result is null when the button is of another kind; the spin button also comes back through
  // here and is cast on by its test.
  CBCGToolbarComboBoxButton* Combo(UINT id) {
    return dynamic_cast<CBCGToolbarComboBoxButton*>(m_kit->m_dibujo.GetButton(m_kit->m_dibujo.CommandToIndex(id)));
  }
  // A notification of a control as its parent gets it.
  static void Notify(CWnd* parent, CWnd* control, UINT code) {
    // WM_COMMAND carries the control's ID in the low word, the notification code in the high word
    // and the control's handle in lParam.
    parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->GetDlgCtrlID()), static_cast<WORD>(code)),
                        reinterpret_cast<LPARAM>(control->GetSafeHwnd()));
  }
  // Null both when the dialog has no such control and when the control is not a list box.
  static CListBox* List(CWnd* dialog, UINT id) {
    return dynamic_cast<CListBox*>(dialog->GetDlgItem(static_cast<int>(id)));
  }
  // The control must exist: its handle is taken with no null check.
  static void Press(CWnd* dialog, UINT id) {
    orv::input::Click(dialog->GetDlgItem(static_cast<int>(id))->GetSafeHwnd());
  }

  // Declared before m_use, so it is destroyed after the scope that refers to it.
  orv::ScriptedUiDriver m_driver;
  std::unique_ptr<orv::ScopedModalDriver> m_use;
};

TEST_F(KitDialogTest, ComboBoxButtonsKeepTheirItemsAndTellTheFrame) {
  CBCGToolbarComboBoxButton* tipo = Combo(ID_KIT_TIPO);
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(CBCGToolbarComboBoxButton::GetByCmd(ID_KIT_TIPO), tipo);
  EXPECT_EQ(tipo->GetCount(), 4);
  EXPECT_STREQ(tipo->GetItem(1), "Días");
  // The search ignores case: "semanas" finds "Semanas" at index 2. A text that is not in the list
  // gives -1.
  EXPECT_EQ(tipo->FindItem("semanas"), 2);
  EXPECT_EQ(tipo->FindItem("Años"), -1);
  CComboBox* window = tipo->GetComboBox();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->GetCount(), 4);
  EXPECT_TRUE(window->IsWindowVisible());
  EXPECT_EQ(tipo->Rect().Width(), 80);
  // Selected by the program, silently or as if the user chose.
  EXPECT_TRUE(tipo->SelectItem(2, FALSE));
  EXPECT_EQ(tipo->GetCurSel(), 2);
  EXPECT_STREQ(tipo->GetText(), "Semanas");
  EXPECT_EQ(window->GetCurSel(), 2);
  EXPECT_TRUE(Log().empty());
  // Without the second argument the selection counts as the user's, so the frame hears of it. The
  // silent call above passed FALSE and logged nothing.
  EXPECT_TRUE(tipo->SelectItem("Meses"));
  EXPECT_EQ(Log(), std::vector<std::string>{"tipo:Meses"});
  // The four items have indexes 0 to 3, so 9 is refused.
  EXPECT_FALSE(tipo->SelectItem(9));
  // Chosen by the user in the window: the button follows and the frame hears of it.
  Log().clear();
  // This changes the window alone. The button still holds "Meses" until CBN_SELENDOK reaches the
  // bar.
  window->SetCurSel(1);
  Notify(&m_kit->m_dibujo, window, CBN_SELENDOK);
  EXPECT_EQ(tipo->GetCurSel(), 1);
  EXPECT_EQ(Log(), std::vector<std::string>{"tipo:Días"});
  // The update disables the combo box with its command.
  m_kit->m_tipoOff = true;
  // The flag has no effect by itself; the command update that runs at idle carries it to the
  // window.
  Idle();
  EXPECT_FALSE(window->IsWindowEnabled());
  m_kit->m_tipoOff = false;
  Idle();
  EXPECT_TRUE(window->IsWindowEnabled());
}

TEST_F(KitDialogTest, TypingInAnEditableComboAndEnter) {
  CBCGToolbarComboBoxButton* unidades = Combo(ID_KIT_UNIDADES);
  ASSERT_NE(unidades, nullptr);
  ASSERT_NE(unidades->GetComboBox(), nullptr);
  orv::input::Fill(unidades->GetHwnd(), "37");
  orv::input::Settle();
  EXPECT_STREQ(unidades->GetText(), "37");
  ASSERT_FALSE(Log().empty());
  // Only the first entry is checked, so the test does not depend on how many change notices the
  // two characters cause.
  EXPECT_EQ(Log().front(), "escribe");
  Log().clear();
  // The key goes to whichever window has the keyboard, so this relies on Fill having left it in
  // the combo box.
  orv::input::Key(VK_RETURN);
  orv::input::Settle();
  EXPECT_EQ(Log(), std::vector<std::string>{"unidades:37"});
  // The text is the button's: a copy carries it.
  const int count = m_kit->m_dibujo.GetCount();
  // The returned index equals the old count, which means the new button went to the end of the
  // bar; the next line fetches it from there.
  EXPECT_EQ(m_kit->m_dibujo.InsertButton(*unidades), count);
  auto* copy = dynamic_cast<CBCGToolbarComboBoxButton*>(m_kit->m_dibujo.GetButton(count));
  ASSERT_NE(copy, nullptr);
  EXPECT_STREQ(copy->GetText(), "37");
  // Docked at a side the combo boxes hide and the buttons show their pictures.
  m_kit->DockControlBar(&m_kit->m_dibujo, AFX_IDW_DOCKBAR_LEFT);
  // The window is hidden, not lost: the same button shows it again once the bar is back on top.
  EXPECT_FALSE(unidades->GetComboBox()->IsWindowVisible());
  EXPECT_EQ(unidades->Rect().Width(), 23);
  m_kit->DockControlBar(&m_kit->m_dibujo, AFX_IDW_DOCKBAR_TOP);
  EXPECT_TRUE(unidades->GetComboBox()->IsWindowVisible());
}

TEST_F(KitDialogTest, AnEditableCombosEditingKeysEditItsTextBeforeTheFramesAccelerators) {
  CBCGToolbarComboBoxButton* unidades = Combo(ID_KIT_UNIDADES);
  ASSERT_NE(unidades, nullptr);
  orv::input::Fill(unidades->GetHwnd(), "375");
  orv::input::Settle();
  Log().clear();
  orv::input::Key(VK_HOME);
  // Home puts the caret before the 3, so Delete turns "375" into "75". End and Backspace then take
  // the 5 and leave "7".
  orv::input::Key(VK_DELETE);
  orv::input::Settle();
  EXPECT_STREQ(unidades->GetText(), "75");
  orv::input::Key(VK_END);
  orv::input::Key(VK_BACK);
  orv::input::Settle();
  EXPECT_STREQ(unidades->GetText(), "7");
  orv::input::Key('Z', false, true);
  orv::input::Settle();
  // Counts this one entry instead of expecting an empty log, since editing the text writes entries
  // of its own.
  EXPECT_EQ(std::count(Log().begin(), Log().end(), "marco:uno"), 0);
  // The same keys elsewhere, a drop-down list included, are the frame's.
  for (CWnd* foco : {static_cast<CWnd*>(m_kit), static_cast<CWnd*>(Combo(ID_KIT_TIPO)->GetComboBox())}) {
    foco->SetFocus();
    Log().clear();
    orv::input::Key(VK_DELETE);
    orv::input::Key('Z', false, true);
    orv::input::Settle();
    // One entry for each key: both are accelerators of the same command. This shows that the zero
    // above comes from the edit field keeping the keys, not from accelerators that are missing.
    EXPECT_EQ(Log(), (std::vector<std::string>{"marco:uno", "marco:uno"}));
  }
}

TEST_F(KitDialogTest, ASpinButtonStepsItsPositionAndSendsItsCommand) {
  auto* spin = dynamic_cast<CBCGToolbarSpinButton*>(Combo(ID_KIT_TABLAS));
  ASSERT_NE(spin, nullptr);
  ASSERT_NE(spin->GetSpin(), nullptr);
  EXPECT_EQ(spin->GetCount(), 2);
  EXPECT_TRUE(spin->GetSpin()->IsWindowVisible());
  CRect combo, arrows;
  spin->GetComboBox()->GetWindowRect(&combo);
  spin->GetSpin()->GetWindowRect(&arrows);
  // The arrows start exactly where the combo box ends, with no gap or overlap.
  EXPECT_EQ(arrows.left, combo.right);
  // The up arrow: one step up, the command goes.
  orv::input::Click(spin->GetSpin()->GetSafeHwnd(), POINT{arrows.Width() / 2, 2});
  orv::PumpPendingMessages();
  EXPECT_EQ(spin->GetPos(), 1);
  EXPECT_EQ(Log(), std::vector<std::string>{"tablas:1"});
  // The position stays inside the range.
  spin->SetPos(9);
  // 9 is beyond the upper limit of 4, so the position is held at 4.
  EXPECT_EQ(spin->GetPos(), 4);
  Log().clear();
  // At the limit a click on the up arrow changes nothing, and then no command goes out either.
  orv::input::Click(spin->GetSpin()->GetSafeHwnd(), POINT{arrows.Width() / 2, 2});
  orv::PumpPendingMessages();
  EXPECT_EQ(spin->GetPos(), 4);
  EXPECT_TRUE(Log().empty());
  spin->SetRange(0, 2);
  // Narrowing the range pulls the position in with it, from 4 to 2.
  EXPECT_EQ(spin->GetPos(), 2);
  int lower = -1, upper = -1;
  // The arrows' own control must get the new range too. Starting from -1 keeps a value that was
  // never written from passing.
  spin->GetSpin()->GetRange32(lower, upper);
  EXPECT_EQ(upper, 2);
}

TEST_F(KitDialogTest, ComboItemsAreKeptWithTheBarsState) {
  CBCGToolbarComboBoxButton* tipo = Combo(ID_KIT_TIPO);
  ASSERT_NE(tipo, nullptr);
  tipo->AddItem("Ticks", 77);
  // The DWORD_PTR type picks the overload that searches by item data. A plain 77 would be taken as
  // an index, far beyond the five items.
  tipo->SelectItem(DWORD_PTR{77});
  m_kit->SendMessage(WM_CLOSE);
  orv::PumpPendingMessages();
  DropQuit();
  ASSERT_NE(MakeKitFrame(), nullptr);
  // The old pointer belonged to the closed frame's bar, so the button is looked up again in the
  // new frame.
  tipo = Combo(ID_KIT_TIPO);
  ASSERT_NE(tipo, nullptr);
  EXPECT_EQ(tipo->GetCount(), 5);
  EXPECT_STREQ(tipo->GetText(), "Ticks");
  EXPECT_EQ(tipo->GetItemData(), 77u);
  EXPECT_EQ(tipo->GetComboBox()->GetCurSel(), 4);
}

TEST_F(KitDialogTest, TheCustomisationSheetShowsHidesAndResetsBars) {
  // The status bar, whose text is its message, is no tool bar: the list leaves it out.
  m_kit->m_status.SetWindowText("Preparado.");
  auto* sheet = new CBCGToolbarCustomize(m_kit, TRUE, 15);
  sheet->EnableUserDefinedToolbars(TRUE);
  ASSERT_TRUE(sheet->Create());
  EXPECT_EQ(CBCGToolbarCustomize::GetOpen(), sheet);
  EXPECT_TRUE(CBCGToolBar::IsCustomizeMode());
  orv::CustomizeBarsPage& bars = sheet->m_pageBars;
  ASSERT_NE(bars.GetSafeHwnd(), nullptr);
  CListBox* list = List(&bars, IDC_BCGBARS_LIST);
  ASSERT_NE(list, nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString text;
    list->GetText(i, text);
    names.emplace_back(text.GetString());
  }
  // The order matters below, where bars are selected by position: 1 is "Principal" and 2 is
  // "Dibujo".
  EXPECT_EQ(names, (std::vector<std::string>{"Menu Principal", "Principal", "Dibujo"}));
  // Hide "Dibujo".
  list->SetCurSel(2);
  // SetCurSel does not notify the parent, so without this the page would not learn which bar its
  // check box and buttons now act on.
  Notify(&bars, list, LBN_SELCHANGE);
  auto* visible = dynamic_cast<CButton*>(bars.GetDlgItem(IDC_BCGBARS_VISIBLE));
  EXPECT_EQ(visible->GetCheck(), BST_CHECKED);
  Press(&bars, IDC_BCGBARS_VISIBLE);
  EXPECT_FALSE(m_kit->m_dibujo.IsVisible());
  // Reset "Principal" after a change (the user agrees).
  m_kit->m_principal.RemoveButton(0);
  list->SetCurSel(1);
  Notify(&bars, list, LBN_SELCHANGE);
  // Reset asks first, so the answer has to be waiting before the button is pressed.
  m_driver.Answer(IDYES);
  Press(&bars, IDC_BCGBARS_RESET);
  EXPECT_EQ(m_kit->m_principal.GetCount(), 6);
  // A new user bar, named in its dialog.
  m_driver.OnDialog([](CDialog& dialog) {
    // Runs while the name dialog is open; Enter accepts the name, closes it and lets the press on
    // New return.
    orv::input::Fill(dialog.GetDlgItem(IDC_BCGNAME_EDIT)->GetSafeHwnd(), "Mías");
    orv::input::Key(VK_RETURN);
  });
  Press(&bars, IDC_BCGBARS_NEW);
  CBCGToolBar* mine = m_kit->GetUserBarByIndex(0);
  ASSERT_NE(mine, nullptr);
  CString caption;
  mine->GetWindowText(caption);
  EXPECT_EQ(caption, "Mías");
  // The three bars listed before and the new one.
  EXPECT_EQ(list->GetCount(), 4);
  // Commands go onto it from the commands page.
  ASSERT_TRUE(sheet->SetActivePage(1));
  orv::CustomizeCommandsPage& commands = sheet->m_pageCommands;
  auto* combo = dynamic_cast<CComboBox*>(commands.GetDlgItem(IDC_BCGCMD_BAR));
  ASSERT_NE(combo, nullptr);
  const int bar = combo->FindStringExact(-1, "Mías");
  ASSERT_GE(bar, 0);
  combo->SetCurSel(bar);
  Notify(&commands, combo, CBN_SELCHANGE);
  const auto& offered = commands.Commands();
  const auto uno = std::find_if(offered.begin(), offered.end(), [](const auto& c) { return c.first == ID_KIT_UNO; });
  ASSERT_NE(uno, offered.end());
  // The menu's text is "&Uno\tCtrl+U"; the page offers it without the mnemonic mark and the key.
  EXPECT_EQ(uno->second, "Uno");
  // The position in Commands() is used as the row of the list box, so the list must keep the order
  // of that vector and not sort itself.
  List(&commands, IDC_BCGCMD_COMMANDS)->SetCurSel(static_cast<int>(uno - offered.begin()));
  Press(&commands, IDC_BCGCMD_ADD);
  Press(&commands, IDC_BCGCMD_SEPARATOR);
  ASSERT_EQ(mine->GetCount(), 2);
  EXPECT_EQ(mine->GetItemID(0), ID_KIT_UNO);
  EXPECT_TRUE(mine->GetButton(1)->IsSeparator());
  EXPECT_EQ(List(&commands, IDC_BCGCMD_BUTTONS)->GetCount(), 2);
  Press(&commands, IDC_BCGCMD_REMOVE);
  EXPECT_EQ(mine->GetCount(), 1);
  // Help goes to the frame.
  Log().clear();
  Press(sheet, IDHELP);
  EXPECT_EQ(Log(), std::vector<std::string>{"ayuda:1"});
  // Closing ends the customisation; the sheet goes. It resets no bar and asks nothing, also with a
  // bar that has a resource to go back to selected in the bars page.
  ASSERT_TRUE(sheet->SetActivePage(0));
  list->SetCurSel(1);
  Notify(&bars, list, LBN_SELCHANGE);
  // The number of questions so far; it must be the same after closing, which shows that nothing
  // was asked.
  const auto preguntas = m_driver.Count();
  Press(sheet, IDCANCEL);
  orv::PumpPendingMessages();
  EXPECT_EQ(m_driver.Count(), preguntas);
  EXPECT_EQ(CBCGToolbarCustomize::GetOpen(), nullptr);
  EXPECT_FALSE(CBCGToolBar::IsCustomizeMode());
}

// The commands page lays its two lists out as wide as the longest command it offers, so that no
// command reads cut; the sheet grows round it.
TEST_F(KitDialogTest, TheCommandListsAreAsWideAsTheLongestCommand) {
  const char* largo = "Posiciones de oferta y demanda del símbolo activo";
  // Added before the sheet is created, so that the new item is among the commands the page
  // measures and offers.
  ASSERT_TRUE(::AppendMenu(m_kit->GetMenuHandle(), MF_STRING, 7498, largo));
  auto* sheet = new CBCGToolbarCustomize(m_kit, TRUE);
  ASSERT_TRUE(sheet->Create());
  ASSERT_TRUE(sheet->SetActivePage(1));
  orv::CustomizeCommandsPage& commands = sheet->m_pageCommands;
  for (const UINT id : {IDC_BCGCMD_COMMANDS, IDC_BCGCMD_BUTTONS}) {
    CListBox* list = List(&commands, id);
    ASSERT_NE(list, nullptr);
    CRect client;
    list->GetClientRect(&client);
    CClientDC dc(list);
    // A new device context has the system font. The list's own font must be selected, or the width
    // measured would not be that of the text drawn.
    CFont* antes = dc.SelectObject(CFont::FromHandle(list->GetFont()));
    EXPECT_GT(client.Width(), dc.GetTextExtent(CString(largo)).cx) << id;
    // The earlier font goes back before the device context is released.
    dc.SelectObject(antes);
  }
  // The page lies whole inside the sheet.
  CRect pagina, hoja;
  commands.GetWindowRect(&pagina);
  sheet->GetWindowRect(&hoja);
  EXPECT_LE(pagina.right, hoja.right);
  Press(sheet, IDCANCEL);
  orv::PumpPendingMessages();
}

TEST_F(KitDialogTest, TheCustomisationSheetEditsTheUserTools) {
  auto* sheet = new CBCGToolbarCustomize(m_kit, TRUE);
  ASSERT_TRUE(sheet->Create());
  ASSERT_NE(sheet->m_pTools, nullptr);
  ASSERT_TRUE(sheet->SetActivePage(2));
  orv::CustomizeToolsPage& page = *sheet->m_pTools;
  Press(&page, IDC_BCGTOOLS_NEW);
  CBCGUserToolsManager* tools = m_workspace->GetUserToolsManager();
  // New adds the tool to the manager at once; there is no separate step to apply it, and the edits
  // below reach the same object.
  ASSERT_EQ(tools->GetUserTools().size(), 1u);
  orv::input::Fill(page.GetDlgItem(IDC_BCGTOOLS_LABEL)->GetSafeHwnd(), "Editor");
  orv::input::Fill(page.GetDlgItem(IDC_BCGTOOLS_COMMAND)->GetSafeHwnd(), "/usr/bin/editor");
  orv::input::Fill(page.GetDlgItem(IDC_BCGTOOLS_ARGUMENTS)->GetSafeHwnd(), "-n");
  orv::input::Settle();
  CBCGUserTool* tool = tools->GetUserTools()[0];
  EXPECT_EQ(tool->m_strLabel, "Editor");
  EXPECT_EQ(tool->m_strCommand, "/usr/bin/editor");
  EXPECT_EQ(tool->m_strArguments, "-n");
  CString shown;
  List(&page, IDC_BCGTOOLS_LIST)->GetText(0, shown);
  EXPECT_EQ(shown, "Editor");
  Press(&page, IDC_BCGTOOLS_NEW);
  ASSERT_EQ(tools->GetUserTools().size(), 2u);
  Press(&page, IDC_BCGTOOLS_UP);
  // The new tool was added second and stays selected as it moves up, so Delete then removes it and
  // leaves "Editor" at index 0.
  EXPECT_EQ(tools->GetUserTools()[0]->m_strLabel, "Nueva herramienta");
  Press(&page, IDC_BCGTOOLS_DELETE);
  ASSERT_EQ(tools->GetUserTools().size(), 1u);
  // Comparing pointers shows that the first tool itself survived, not an equal copy.
  EXPECT_EQ(tools->GetUserTools()[0], tool);
  sheet->DestroyWindow();
}

TEST_F(KitDialogTest, TheWindowsDialogActivatesAndClosesWindows) {
  for (int i = 0; i < 3; ++i) ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  // The Window menu ends with the dialog's item.
  m_menus.Choose(ID_KIT_VENTANAS);
  std::vector<HWND> listed;
  m_driver.OnDialog([&](CDialog& dialog) {
    auto& windows = static_cast<orv::WindowsDialog&>(dialog);
    listed = windows.Windows();
    CListBox* list = List(&dialog, IDC_BCGWINDOWS_LIST);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetSelCount(), 1);  // the active window
    // On a multiple-selection list -1 means every row. The active window's row is cleared so that
    // row 2 is the only one selected.
    list->SetSel(-1, FALSE);
    list->SetSel(2, TRUE);
    Press(&dialog, IDC_BCGWINDOWS_ACTIVATE);
  });
  Idle();  // the menu bar takes the document's menu
  int index = -1;
  // Searched by text because an open document brings its own menu, where "Ve&ntana" need not have
  // the same index.
  for (int i = 0; i < m_kit->m_menuBar.GetCount(); ++i) {
    if (m_kit->m_menuBar.GetButtonText(i) == "Ve&ntana") index = i;
  }
  ASSERT_GE(index, 0);
  m_kit->m_menuBar.OpenItem(index);
  orv::PumpPendingMessages();
  const auto history = m_menus.History();
  ASSERT_FALSE(history.empty());
  bool hasItem = false;
  for (const orv::MenuItemView& v : history.back().items)
    hasItem = hasItem || (v.id == ID_KIT_VENTANAS && v.text == "Ventanas...");
  EXPECT_TRUE(hasItem);
  ASSERT_EQ(m_driver.Dialogs().size(), 1u);
  ASSERT_EQ(listed.size(), 3u);
  // Row 2 was selected in the dialog, so the third handle it listed is now the active window.
  EXPECT_EQ(m_kit->MDIGetActive()->GetSafeHwnd(), listed[2]);
  // Closing two of them.
  m_driver.OnDialog([](CDialog& dialog) {
    CListBox* list = List(&dialog, IDC_BCGWINDOWS_LIST);
    // Selects all three rows and clears the first, so Close takes two windows and one row remains.
    list->SetSel(-1, TRUE);
    list->SetSel(0, FALSE);
    Press(&dialog, IDC_BCGWINDOWS_CLOSE);
    EXPECT_EQ(list->GetCount(), 1);
    Press(&dialog, IDOK);
  });
  m_kit->ShowWindowsDialog();
  orv::PumpPendingMessages();
  EXPECT_EQ(m_kit->GetMDIChildren().size(), 1u);
}

TEST_F(KitDialogTest, OtherColoursComeFromTheColourDialog) {
  auto* button =
      dynamic_cast<CBCGColorMenuButton*>(m_kit->m_dibujo.GetButton(m_kit->m_dibujo.CommandToIndex(ID_KIT_COLOR)));
  ASSERT_NE(button, nullptr);
  Click(&m_kit->m_dibujo, button->Rect());
  ASSERT_NE(button->GetPopupGrid(), nullptr);
  m_driver.AnswerColour(RGB(12, 34, 56));
  Click(button->GetPopup(), button->GetPopupGrid()->ItemRect(orv::ColorGrid::Other));
  orv::PumpPendingMessages();
  EXPECT_EQ(CBCGColorMenuButton::GetColorByCmdID(ID_KIT_COLOR), RGB(12, 34, 56));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:dibujo:" + std::to_string(ID_KIT_COLOR)});
  const auto asked = m_driver.CommonDialogs();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].kind, orv::CommonDialogRequest::Kind::Colour);
  // Cancelled: nothing changes.
  Log().clear();
  Click(&m_kit->m_dibujo, button->Rect());
  // Queued after the menu opens but before the click on the other-colours button, which is what
  // raises the dialog.
  m_driver.CancelCommonDialog();
  Click(button->GetPopup(), button->GetPopupGrid()->ItemRect(orv::ColorGrid::Other));
  orv::PumpPendingMessages();
  // The colour from the first round stays, and no command is sent for a cancelled choice.
  EXPECT_EQ(CBCGColorMenuButton::GetColorByCmdID(ID_KIT_COLOR), RGB(12, 34, 56));
  EXPECT_TRUE(Log().empty());
}

}  // namespace

TEST_F(KitDialogTest, AChoiceInAToolBarListHandsTheKeyboardBackToTheDocument) {
  CBCGToolbarComboBoxButton* tipo = Combo(ID_KIT_TIPO);
  ASSERT_NE(tipo, nullptr);
  CComboBox* lista = tipo->GetComboBox();
  ASSERT_NE(lista, nullptr);
  CWnd* bar = lista->GetParent();
  ASSERT_NE(bar, nullptr);
  auto notify = [&](WORD code) {
    bar->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(lista->GetDlgCtrlID()), code),
                     reinterpret_cast<LPARAM>(lista->GetSafeHwnd()));
  };
  // Moving through the list keeps the keyboard in it; the choice gives it back (to the frame
  // here, which has no document window).
  lista->SetFocus();
  notify(CBN_SELCHANGE);
  // CBN_SELCHANGE also comes while the user moves with the arrows, so giving the keyboard away
  // here would cut the browsing short.
  EXPECT_EQ(::GetFocus(), lista->GetSafeHwnd());
  notify(CBN_SELENDOK);
  EXPECT_EQ(::GetFocus(), m_kit->GetSafeHwnd());
  // A choice notified while the user works elsewhere does not move the keyboard.
  CComboBox* otra = Combo(ID_KIT_UNIDADES)->GetComboBox();
  ASSERT_NE(otra, nullptr);
  otra->SetFocus();
  // The notice comes from the first list while the second has the keyboard. Focus moves only when
  // it is in the list that notifies.
  notify(CBN_SELENDOK);
  EXPECT_EQ(::GetFocus(), otra->GetSafeHwnd());
}
