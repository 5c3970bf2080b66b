/*
 * Provides the sheet in which the user rearranges tool bars, commands and user tools, together
 * with a dialog that names a bar and one that manages MDI child windows. The dialog templates are
 * built in code and registered as resources, and handlers look their controls up by id. The pages
 * act directly on the frame's bars and on the tools manager, so there is no apply step. Unsorted
 * lists run in step with vectors, so a row number is also a vector index and both must be refilled
 * together. An open sheet keeps the tool bars in customize mode, and it deletes itself after its
 * window is gone.
 */
#include "ui/toolbarkit/tbcustomize.h"

#include "ui/core/resources.h"
#include "ui/gdi/dc.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/toolbarkit/workspace.h"

#include <algorithm>
#include <set>

namespace {

constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
// Property pages are disabled child dialogs; the sheet enables the one it shows and takes the
// tab's text from the caption.
constexpr DWORD kPageStyle = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
// LBS_NOTIFY is needed for the selection and double-click handlers. LBS_SORT must stay out,
// because rows are matched by position with m_bars, m_commands, m_windows and the tools.
constexpr DWORD kList = kChild | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT;
constexpr DWORD kButton = kChild | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kEdit = kChild | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

using Item = orv::DialogItemTemplate;

// 0xFFFF is the customary id of labels that are not looked up. A label's mnemonic moves the focus
// to the next control in the template, so it must stand directly before the control it names.
Item Text(const char* text, CRect r) { return {"Static", 0xFFFF, text, r, kChild | SS_LEFT, 0}; }
Item Button(UINT id, const char* text, CRect r, DWORD extra = 0) { return {"Button", id, text, r, kButton | extra, 0}; }

orv::DialogTemplate Dialog(const char* caption, CRect rect, DWORD style, std::vector<Item> items) {
  orv::DialogTemplate t;
  t.caption = caption;
  t.rect = rect;
  t.style = style;
  t.items = std::move(items);
  return t;
}

// Rectangles are left, top, right, bottom in dialog units: CRect(7, 18, 180, 124) is 173 wide and
// 106 high. The order of the items is the tab order.
const orv::ResourceRegistration kTemplates("uitoolbarkit", [](orv::ResourceTable& table) {
  table.AddDialog(IDD_BCGBARS_PAGE, Dialog("Barras de herramientas", CRect(0, 0, 260, 146), kPageStyle,
                                           {Text("&Barras de herramientas:", CRect(7, 7, 180, 15)),
                                            {"ListBox", IDC_BCGBARS_LIST, "", CRect(7, 18, 180, 124), kList, 0},
                                            {"Button", IDC_BCGBARS_VISIBLE, "&Visible", CRect(7, 128, 120, 138),
                                             kChild | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                                            Button(IDC_BCGBARS_NEW, "&Nueva...", CRect(186, 18, 253, 32)),
                                            Button(IDC_BCGBARS_RENAME, "Cambiar &nombre...", CRect(186, 36, 253, 50)),
                                            Button(IDC_BCGBARS_DELETE, "&Eliminar", CRect(186, 54, 253, 68)),
                                            Button(IDC_BCGBARS_RESET, "&Restablecer", CRect(186, 72, 253, 86))}));
  // AjustarAListas derives a wider page from these rectangles. It moves what starts at or beyond
  // the right edge of the commands list, 107, so a control added beside that list has to start
  // there or further right.
  table.AddDialog(IDD_BCGCOMMANDS_PAGE,
                  Dialog("Comandos", CRect(0, 0, 260, 146), kPageStyle,
                         {Text("&Barra:", CRect(7, 9, 40, 17)),
                          {"ComboBox", IDC_BCGCMD_BAR, "", CRect(44, 7, 253, 100),
                           kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0},
                          Text("&Comandos:", CRect(7, 24, 107, 32)),
                          {"ListBox", IDC_BCGCMD_COMMANDS, "", CRect(7, 34, 107, 139), kList, 0},
                          Button(IDC_BCGCMD_ADD, "&Añadir", CRect(111, 50, 149, 64)),
                          Button(IDC_BCGCMD_REMOVE, "&Quitar", CRect(111, 68, 149, 82)),
                          Text("B&otones de la barra:", CRect(153, 24, 253, 32)),
                          {"ListBox", IDC_BCGCMD_BUTTONS, "", CRect(153, 34, 253, 119), kList, 0},
                          Button(IDC_BCGCMD_SEPARATOR, "&Separador", CRect(153, 123, 213, 137))}));
  table.AddDialog(IDD_BCGTOOLS_PAGE, Dialog("Herramientas", CRect(0, 0, 260, 146), kPageStyle,
                                            {Text("&Herramientas:", CRect(7, 7, 180, 15)),
                                             {"ListBox", IDC_BCGTOOLS_LIST, "", CRect(7, 18, 180, 78), kList, 0},
                                             Button(IDC_BCGTOOLS_NEW, "&Nueva", CRect(186, 18, 253, 32)),
                                             Button(IDC_BCGTOOLS_DELETE, "&Eliminar", CRect(186, 36, 253, 50)),
                                             Button(IDC_BCGTOOLS_UP, "&Subir", CRect(186, 54, 253, 68)),
                                             Button(IDC_BCGTOOLS_DOWN, "Ba&jar", CRect(186, 72, 253, 86)),
                                             Text("&Título:", CRect(7, 92, 60, 100)),
                                             {"Edit", IDC_BCGTOOLS_LABEL, "", CRect(62, 90, 253, 102), kEdit, 0},
                                             Text("&Comando:", CRect(7, 106, 60, 114)),
                                             {"Edit", IDC_BCGTOOLS_COMMAND, "", CRect(62, 104, 253, 116), kEdit, 0},
                                             Text("&Argumentos:", CRect(7, 120, 60, 128)),
                                             {"Edit", IDC_BCGTOOLS_ARGUMENTS, "", CRect(62, 118, 253, 130), kEdit, 0},
                                             Text("Carpeta &inicial:", CRect(7, 134, 60, 142)),
                                             {"Edit", IDC_BCGTOOLS_FOLDER, "", CRect(62, 132, 253, 144), kEdit, 0}}));
  table.AddDialog(IDD_BCGBARNAME, Dialog("Barra de herramientas", CRect(0, 0, 180, 62), kDialogStyle,
                                         {Text("&Nombre de la barra:", CRect(7, 7, 173, 15)),
                                          {"Edit", IDC_BCGNAME_EDIT, "", CRect(7, 18, 173, 30), kEdit, 0},
                                          Button(IDOK, "Aceptar", CRect(69, 40, 119, 54), BS_DEFPUSHBUTTON),
                                          Button(IDCANCEL, "Cancelar", CRect(123, 40, 173, 54))}));
  // LBS_EXTENDEDSEL lets several windows be chosen at once; FillList and SelectedChildren depend
  // on it through SetSel and GetSel.
  table.AddDialog(IDD_BCGWINDOWS,
                  Dialog("Ventanas", CRect(0, 0, 270, 160), kDialogStyle,
                         {Text("&Seleccionar ventana:", CRect(7, 7, 190, 15)),
                          {"ListBox", IDC_BCGWINDOWS_LIST, "", CRect(7, 18, 190, 153), kList | LBS_EXTENDEDSEL, 0},
                          Button(IDC_BCGWINDOWS_ACTIVATE, "&Activar", CRect(196, 18, 263, 32), BS_DEFPUSHBUTTON),
                          Button(IDOK, "Aceptar", CRect(196, 36, 263, 50)),
                          Button(IDC_BCGWINDOWS_SAVE, "&Guardar", CRect(196, 54, 263, 68)),
                          Button(IDC_BCGWINDOWS_CLOSE, "&Cerrar ventana(s)", CRect(196, 72, 263, 86)),
                          Button(IDC_BCGWINDOWS_MINIMIZE, "&Minimizar", CRect(196, 90, 263, 104)),
                          Button(IDC_BCGWINDOWS_CASCADE, "Ca&scada", CRect(196, 108, 263, 122)),
                          Button(IDC_BCGWINDOWS_TILEHORZ, "Mosaico &horizontal", CRect(196, 126, 263, 140)),
                          Button(IDC_BCGWINDOWS_TILEVERT, "Mosaico &vertical", CRect(196, 144, 263, 158))}));
});

// Finds a control and checks its class. The result is null when the id is missing or the control
// is of another type, so callers test it before use.
template <class T>
T* Item_(const CWnd* dialog, UINT id) {
  return dynamic_cast<T*>(dialog->GetDlgItem(static_cast<int>(id)));
}

CString BarCaption(const CWnd* bar) {
  CString text;
  bar->GetWindowText(text);
  return text;
}

// The sheet whose window is open. It is set in OnInitDialog, cleared in OnDestroy and in the
// destructor, and owns nothing.
CBCGToolbarCustomize* g_open = nullptr;

// Null when there is no workspace or it has no tools manager; callers have to test it.
CBCGUserToolsManager* Tools() {
  CBCGWorkspace* workspace = CBCGWorkspace::GetInstance();
  return workspace ? workspace->GetUserToolsManager() : nullptr;
}

}  // namespace

namespace orv {

// ---------------------------------------------------------------------------------------------
// Bars

BEGIN_MESSAGE_MAP(CustomizeBarsPage, CPropertyPage)
ON_LBN_SELCHANGE(IDC_BCGBARS_LIST, &CustomizeBarsPage::OnSelChange)
ON_BN_CLICKED(IDC_BCGBARS_VISIBLE, &CustomizeBarsPage::OnVisible)
ON_BN_CLICKED(IDC_BCGBARS_NEW, &CustomizeBarsPage::OnNew)
ON_BN_CLICKED(IDC_BCGBARS_RENAME, &CustomizeBarsPage::OnRename)
ON_BN_CLICKED(IDC_BCGBARS_DELETE, &CustomizeBarsPage::OnDelete)
ON_BN_CLICKED(IDC_BCGBARS_RESET, &CustomizeBarsPage::OnResetBar)
END_MESSAGE_MAP()

CustomizeBarsPage::CustomizeBarsPage(CBCGToolbarCustomize* sheet) : CPropertyPage(IDD_BCGBARS_PAGE), m_sheet(sheet) {}

BOOL CustomizeBarsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  FillList();
  return TRUE;
}

void CustomizeBarsPage::FillList() {
  CListBox* list = Item_<CListBox>(this, IDC_BCGBARS_LIST);
  if (!list) return;
  // Selected reads both the list and m_bars, so it has to run before they are cleared. The pointer
  // is afterwards just compared, not followed, because after OnDelete the bar may no longer exist.
  CControlBar* keep = Selected();
  m_bars.clear();
  list->ResetContent();
  // The kit's tool bars and its menu bar: not the status bar nor the frame's other panes.
  for (CControlBar* bar : m_sheet->GetParentFrame()->m_listControlBars) {
    const auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
    if (!tb || !bar->GetSafeHwnd() || !tb->AllowShowOnList()) continue;
    const CString caption = BarCaption(bar);
    // A bar without a caption would give an empty row that the user could not identify.
    if (caption.IsEmpty()) continue;
    list->AddString(caption);
    m_bars.push_back(bar);
  }
  const auto at = std::find(m_bars.begin(), m_bars.end(), keep);
  // Returns to the bar selected before, else to the first one, else to no selection when the list
  // is empty.
  list->SetCurSel(at == m_bars.end() ? (m_bars.empty() ? -1 : 0) : static_cast<int>(at - m_bars.begin()));
  // Selecting a row by code sends no LBN_SELCHANGE, so the buttons have to be updated by hand.
  UpdateButtons();
}

// Null when the page has no list, nothing is selected or the row has no bar.
CControlBar* CustomizeBarsPage::Selected() const {
  const CListBox* list = Item_<CListBox>(this, IDC_BCGBARS_LIST);
  const int i = list ? list->GetCurSel() : -1;
  return i >= 0 && i < static_cast<int>(m_bars.size()) ? m_bars[static_cast<std::size_t>(i)] : nullptr;
}

// Sets what the selected bar allows: renaming and deleting need a user-defined bar, resetting
// needs a bar with a resource id. Creating does not depend on the selection but on the sheet's
// option and a frame of the kit.
void CustomizeBarsPage::UpdateButtons() {
  CControlBar* bar = Selected();
  const auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
  const bool user = tb && tb->IsUserDefined();
  if (auto* visible = Item_<CButton>(this, IDC_BCGBARS_VISIBLE)) {
    visible->EnableWindow(bar != nullptr);
    visible->SetCheck(bar && bar->IsVisible() ? BST_CHECKED : BST_UNCHECKED);
  }
  CBCGMDIFrameWnd* kit = m_sheet->GetKitFrame();
  if (CWnd* w = GetDlgItem(IDC_BCGBARS_NEW)) w->EnableWindow(m_sheet->IsUserDefinedToolbars() && kit);
  if (CWnd* w = GetDlgItem(IDC_BCGBARS_RENAME)) w->EnableWindow(user);
  if (CWnd* w = GetDlgItem(IDC_BCGBARS_DELETE)) w->EnableWindow(user);
  if (CWnd* w = GetDlgItem(IDC_BCGBARS_RESET)) w->EnableWindow(tb && tb->GetResourceID() != 0);
}

void CustomizeBarsPage::OnSelChange() { UpdateButtons(); }

void CustomizeBarsPage::OnVisible() {
  CControlBar* bar = Selected();
  const auto* visible = Item_<CButton>(this, IDC_BCGBARS_VISIBLE);
  if (!bar || !visible) return;
  // The check box switches itself before BN_CLICKED arrives, so its state is already the
  // visibility wanted.
  m_sheet->GetParentFrame()->ShowControlBar(bar, visible->GetCheck() == BST_CHECKED, FALSE);
}

void CustomizeBarsPage::OnNew() {
  CBCGMDIFrameWnd* kit = m_sheet->GetKitFrame();
  if (!kit || !m_sheet->IsUserDefinedToolbars()) return;
  CString proposal;
  // Proposes a number one above the count of user bars: with two of them, \"Personalizada 3\". The
  // user may change it.
  proposal.Format("Personalizada %d", static_cast<int>(kit->GetUserToolBars().size()) + 1);
  BarNameDialog ask(this, "Nueva barra de herramientas", proposal);
  if (ask.DoModal() != IDOK) return;
  CBCGToolBar* bar = kit->CreateNewToolBar(ask.m_strName);
  if (!bar) {
    MessageBox("No se pueden crear más barras de herramientas.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  FillList();
  // FillList went back to the bar selected before, so the new one is selected separately and the
  // buttons are updated again.
  if (CListBox* list = Item_<CListBox>(this, IDC_BCGBARS_LIST)) {
    const auto at = std::find(m_bars.begin(), m_bars.end(), bar);
    if (at != m_bars.end()) list->SetCurSel(static_cast<int>(at - m_bars.begin()));
  }
  UpdateButtons();
}

void CustomizeBarsPage::OnRename() {
  auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, Selected());
  if (!tb || !tb->IsUserDefined()) return;
  BarNameDialog ask(this, "Cambiar nombre", BarCaption(tb));
  if (ask.DoModal() != IDOK) return;
  tb->SetWindowText(ask.m_strName);
  // Reads the captions again; the bar object is the same, so it stays selected.
  FillList();
}

void CustomizeBarsPage::OnDelete() {
  auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, Selected());
  CBCGMDIFrameWnd* kit = m_sheet->GetKitFrame();
  // The same conditions as for the button's enabled state, tested again here before the bar is
  // touched.
  if (!tb || !kit || !tb->IsUserDefined()) return;
  CString question;
  question.Format("¿Eliminar la barra \"%s\"?", BarCaption(tb).GetString());
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  kit->DeleteToolBar(tb);
  // The deleted bar is no longer found in the frame's list, so the selection falls to the first
  // row.
  FillList();
}

void CustomizeBarsPage::OnResetBar() {
  auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, Selected());
  // Resetting is limited to bars with a resource id; the user confirms first because the changes
  // made to the bar are lost.
  if (!tb || !tb->GetResourceID()) return;
  CString question;
  question.Format("¿Restablecer la barra \"%s\"? Se perderán los cambios hechos en ella.", BarCaption(tb).GetString());
  if (MessageBox(question, nullptr, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  tb->RestoreOriginalstate();
}

// ---------------------------------------------------------------------------------------------
// Commands

BEGIN_MESSAGE_MAP(CustomizeCommandsPage, CPropertyPage)
ON_CBN_SELCHANGE(IDC_BCGCMD_BAR, &CustomizeCommandsPage::OnBarChange)
ON_BN_CLICKED(IDC_BCGCMD_ADD, &CustomizeCommandsPage::OnAdd)
ON_LBN_DBLCLK(IDC_BCGCMD_COMMANDS, &CustomizeCommandsPage::OnAdd)
ON_BN_CLICKED(IDC_BCGCMD_REMOVE, &CustomizeCommandsPage::OnRemove)
ON_BN_CLICKED(IDC_BCGCMD_SEPARATOR, &CustomizeCommandsPage::OnSeparator)
END_MESSAGE_MAP()

CustomizeCommandsPage::CustomizeCommandsPage(CBCGToolbarCustomize* sheet)
    : CPropertyPage(IDD_BCGCOMMANDS_PAGE), m_sheet(sheet) {}

namespace {
// Appends a menu's commands to out, leaving out ids already in seen. The caller passes the same
// set for several menus, so a command found twice keeps the text of its first place.
void CollectCommands(HMENU menu, std::vector<std::pair<UINT, CString>>& out, std::set<UINT>& seen) {
  for (const MenuItemView& item : SnapshotMenu(menu)) {
    // Separators have no command, and an id of 0xFFFFFFFF is what the menu functions report for an
    // entry that opens a submenu.
    if (item.id == 0 || item.id == 0xFFFFFFFFu || (item.state & MF_SEPARATOR)) continue;
    // The entries for open MDI windows and recent files change while the program runs, so they are
    // not offered as commands.
    if (item.id >= AFX_IDM_FIRST_MDICHILD || (item.id >= ID_FILE_MRU_FILE1 && item.id <= ID_FILE_MRU_FILE16)) continue;
    if (seen.insert(item.id).second) out.emplace_back(item.id, MenuDisplayText(item.text));
  }
}
}  // namespace

// Gathers the default menu, then the current menu, then the bars, and the first source to name a
// command decides its text. The menus are read only when the sheet was asked to; the bars are read
// in either case.
void CustomizeCommandsPage::CollectAll() {
  CFrameWnd* frame = m_sheet->GetParentFrame();
  m_commands.clear();
  if (!frame) return;
  std::set<UINT> seen;
  if (m_sheet->IsAutoSetFromMenus()) {
    CollectCommands(frame->m_hMenuDefault, m_commands, seen);
    CollectCommands(frame->GetMenuHandle(), m_commands, seen);
  }
  // The commands already on the bars, too.
  for (CControlBar* bar : frame->m_listControlBars) {
    const auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
    // Testing tb in the loop condition skips bars that are not tool bars of the kit.
    for (int i = 0; tb && i < tb->GetCount(); ++i) {
      const UINT id = tb->GetItemID(i);
      if (id && !tb->GetButton(i)->IsSeparator() && seen.insert(id).second) {
        CString text = CommandToolTip(id);
        // A command without a tool tip still gets a readable row, such as \"Comando 1234\".
        if (text.IsEmpty()) text.Format("Comando %u", id);
        m_commands.emplace_back(id, text);
      }
    }
  }
}

// Widens the page's template so that the longest command fits its list. It works without a window,
// and the sheet's constructor calls it before adding the page, since the new template has to be in
// place when the page is created.
void CustomizeCommandsPage::AjustarAListas() {
  const orv::DialogTemplate* base = orv::FindDialog(IDD_BCGCOMMANDS_PAGE);
  if (!base) return;
  // The texts are needed now for measuring; OnInitDialog gathers them again when the page opens.
  CollectAll();
  // The longest text in the page's font, in dialog units, with the list's frame, margins and
  // scroll bar.
  const LOGFONT lf = orv::DialogFontOf(*base);
  const CSize units = orv::DialogBaseUnits(lf);
  CFont font;
  font.CreateFontIndirect(&lf);
  CDC dc;
  // A memory device context is enough to measure text, as the page has no window yet.
  dc.CreateCompatibleDC(nullptr);
  CFont* old = dc.SelectObject(&font);
  int widest = 0;
  for (const auto& [id, text] : m_commands) widest = std::max(widest, static_cast<int>(dc.GetTextExtent(text).cx));
  // Takes the font out of the device context again, because a font should not be destroyed while
  // it is selected.
  dc.SelectObject(old);
  constexpr int kFrameAndScrollBar = 26;
  // Turns pixels into horizontal dialog units, four to the base width, rounding up. A widest text
  // of 200 with a base width of 6 gives (226 * 4 + 5) / 6 = 151 units; the max guards against
  // division by zero.
  const int needed = ((widest + kFrameAndScrollBar) * 4 + units.cx - 1) / std::max<LONG>(1, units.cx);
  const CRect commands = [&] {
    for (const orv::DialogItemTemplate& item : base->items)
      if (item.id == IDC_BCGCMD_COMMANDS) return item.rect;
    return CRect();
  }();
  const int extra = needed - commands.Width();
  // When the list is missing or already wide enough, the page keeps its registered template.
  if (commands.IsRectEmpty() || extra <= 0) return;
  // The commands' list grows and what lies right of it moves; the bar's list grows as much.
  orv::DialogTemplate t = *base;
  // Works on a copy, so the registered template is unchanged. With extra = 51 the commands list
  // becomes 7..158, the add button moves to 162..200, the bar's list becomes 204..355 and the
  // combo box 44..355. The page grows by twice the extra, from 260 to 362, which keeps the right
  // margin at 7.
  for (orv::DialogItemTemplate& item : t.items) {
    if (item.id == IDC_BCGCMD_COMMANDS) {
      item.rect.right += extra;
    } else if (item.id == IDC_BCGCMD_BUTTONS) {
      item.rect.OffsetRect(extra, 0);
      item.rect.right += extra;
    } else if (item.id == IDC_BCGCMD_BAR) {
      item.rect.right += 2 * extra;
    } else if (item.rect.left >= commands.right) {
      item.rect.OffsetRect(extra, 0);
      if (item.className == "Static") item.rect.right += extra;  // the bar's list heading
    }
  }
  t.rect.right += 2 * extra;
  InitModalIndirect(t);
}

BOOL CustomizeCommandsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  // The bars and menus may have changed since the constructor measured them, so the commands are
  // gathered afresh. Rows are added in the order of m_commands, because OnAdd uses the row as its
  // index.
  CollectAll();
  if (CListBox* list = Item_<CListBox>(this, IDC_BCGCMD_COMMANDS)) {
    for (const auto& [id, text] : m_commands) list->AddString(text);
    list->SetCurSel(m_commands.empty() ? -1 : 0);
  }
  return TRUE;
}

BOOL CustomizeCommandsPage::OnSetActive() {
  // The bars may have changed on the other page.
  CComboBox* combo = Item_<CComboBox>(this, IDC_BCGCMD_BAR);
  if (combo) {
    // Read before the list and m_bars are cleared, since SelectedBar needs both.
    CBCGToolBar* keep = SelectedBar();
    m_bars.clear();
    combo->ResetContent();
    for (CControlBar* bar : m_sheet->GetParentFrame()->m_listControlBars) {
      auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
      // Bars that do not allow customizing are left out, as are those without a window or caption.
      if (!tb || !tb->GetSafeHwnd() || !tb->IsCustomizable() || BarCaption(tb).IsEmpty()) continue;
      combo->AddString(BarCaption(tb));
      m_bars.push_back(tb);
    }
    const auto at = std::find(m_bars.begin(), m_bars.end(), keep);
    combo->SetCurSel(at == m_bars.end() ? (m_bars.empty() ? -1 : 0) : static_cast<int>(at - m_bars.begin()));
    // Selecting by code sends no CBN_SELCHANGE, so the list of buttons is filled directly.
    FillButtons();
  }
  return CPropertyPage::OnSetActive();
}

CBCGToolBar* CustomizeCommandsPage::SelectedBar() const {
  const CComboBox* combo = Item_<CComboBox>(this, IDC_BCGCMD_BAR);
  const int i = combo ? combo->GetCurSel() : -1;
  return i >= 0 && i < static_cast<int>(m_bars.size()) ? m_bars[static_cast<std::size_t>(i)] : nullptr;
}

// Prefers the text shown in the commands list, so that a command reads the same in both lists. An
// id not gathered there falls back to its tool tip and then to its number.
CString CustomizeCommandsPage::CommandText(UINT id) const {
  for (const auto& [cmd, text] : m_commands) {
    if (cmd == id) return text;
  }
  CString text = CommandToolTip(id);
  if (text.IsEmpty()) text.Format("Comando %u", id);
  return text;
}

// Row i stands for button i of the bar, separators included, so that a row can be handed to
// InsertButton and RemoveButton as it is.
void CustomizeCommandsPage::FillButtons() {
  CListBox* list = Item_<CListBox>(this, IDC_BCGCMD_BUTTONS);
  if (!list) return;
  const int keep = list->GetCurSel();
  list->ResetContent();
  CBCGToolBar* bar = SelectedBar();
  for (int i = 0; bar && i < bar->GetCount(); ++i) {
    const CBCGToolbarButton* b = bar->GetButton(i);
    list->AddString(b->IsSeparator() ? CString("--------") : CommandText(b->m_nID));
  }
  // Keeps the row, limited to the new length: after removing the last of five buttons, row 4
  // becomes 3. With no earlier selection, -1 becomes 0.
  if (list->GetCount() > 0) list->SetCurSel(std::clamp(keep, 0, list->GetCount() - 1));
}

void CustomizeCommandsPage::OnBarChange() { FillButtons(); }

void CustomizeCommandsPage::OnAdd() {
  CBCGToolBar* bar = SelectedBar();
  const CListBox* commands = Item_<CListBox>(this, IDC_BCGCMD_COMMANDS);
  const int i = commands ? commands->GetCurSel() : -1;
  if (!bar || i < 0 || i >= static_cast<int>(m_commands.size())) return;
  const UINT id = m_commands[static_cast<std::size_t>(i)].first;
  // The button gets a text only when its command has no picture; otherwise null is passed and the
  // picture represents it.
  CBCGToolbarButton button(
      id, -1, CBCGToolBar::GetCmdImage(id) < 0 ? m_commands[static_cast<std::size_t>(i)].second.GetString() : nullptr);
  const CListBox* buttons = Item_<CListBox>(this, IDC_BCGCMD_BUTTONS);
  // The new button goes directly after the selected one; -1 is passed when none is selected.
  const int at = buttons && buttons->GetCurSel() >= 0 ? buttons->GetCurSel() + 1 : -1;
  const int index = bar->InsertButton(button, at);
  FillButtons();
  // Selecting the new button makes the next one land after it, so commands added in a row keep
  // their order.
  if (CListBox* list = Item_<CListBox>(this, IDC_BCGCMD_BUTTONS); list && index >= 0) list->SetCurSel(index);
}

void CustomizeCommandsPage::OnRemove() {
  CBCGToolBar* bar = SelectedBar();
  const CListBox* buttons = Item_<CListBox>(this, IDC_BCGCMD_BUTTONS);
  const int i = buttons ? buttons->GetCurSel() : -1;
  if (!bar || i < 0) return;
  bar->RemoveButton(i);
  // The same row stays selected, so pressing the button again removes the button that moved up
  // into it.
  FillButtons();
}

void CustomizeCommandsPage::OnSeparator() {
  CBCGToolBar* bar = SelectedBar();
  if (!bar) return;
  const CListBox* buttons = Item_<CListBox>(this, IDC_BCGCMD_BUTTONS);
  bar->InsertSeparator(buttons && buttons->GetCurSel() >= 0 ? buttons->GetCurSel() + 1 : -1);
  // The selection stays on the button before the new separator, because FillButtons keeps the row
  // number.
  FillButtons();
}

// ---------------------------------------------------------------------------------------------
// Tools

BEGIN_MESSAGE_MAP(CustomizeToolsPage, CPropertyPage)
ON_LBN_SELCHANGE(IDC_BCGTOOLS_LIST, &CustomizeToolsPage::OnSelChange)
ON_BN_CLICKED(IDC_BCGTOOLS_NEW, &CustomizeToolsPage::OnNew)
ON_BN_CLICKED(IDC_BCGTOOLS_DELETE, &CustomizeToolsPage::OnDelete)
ON_BN_CLICKED(IDC_BCGTOOLS_UP, &CustomizeToolsPage::OnUp)
ON_BN_CLICKED(IDC_BCGTOOLS_DOWN, &CustomizeToolsPage::OnDown)
ON_EN_CHANGE(IDC_BCGTOOLS_LABEL, &CustomizeToolsPage::OnFieldChange)
ON_EN_CHANGE(IDC_BCGTOOLS_COMMAND, &CustomizeToolsPage::OnFieldChange)
ON_EN_CHANGE(IDC_BCGTOOLS_ARGUMENTS, &CustomizeToolsPage::OnFieldChange)
ON_EN_CHANGE(IDC_BCGTOOLS_FOLDER, &CustomizeToolsPage::OnFieldChange)
END_MESSAGE_MAP()

CustomizeToolsPage::CustomizeToolsPage() : CPropertyPage(IDD_BCGTOOLS_PAGE) {}

BOOL CustomizeToolsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  const std::vector<CBCGUserTool*> tools = Tools() ? Tools()->GetUserTools() : std::vector<CBCGUserTool*>{};
  FillList(tools.empty() ? nullptr : tools.front());
  return TRUE;
}

// Translates the selected row through the manager's current order of tools. The list therefore has
// to be refilled after tools are added, removed or moved.
CBCGUserTool* CustomizeToolsPage::Selected() const {
  const CListBox* list = Item_<CListBox>(this, IDC_BCGTOOLS_LIST);
  const int i = list ? list->GetCurSel() : -1;
  const std::vector<CBCGUserTool*> tools = Tools() ? Tools()->GetUserTools() : std::vector<CBCGUserTool*>{};
  return i >= 0 && i < static_cast<int>(tools.size()) ? tools[static_cast<std::size_t>(i)] : nullptr;
}

// Shows the tools in the manager's order and selects the one given. With null, or a tool not
// found, nothing is selected, and ShowFields then empties and disables the fields.
void CustomizeToolsPage::FillList(CBCGUserTool* select) {
  CListBox* list = Item_<CListBox>(this, IDC_BCGTOOLS_LIST);
  if (!list || !Tools()) return;
  list->ResetContent();
  const std::vector<CBCGUserTool*> tools = Tools()->GetUserTools();
  int selected = -1;
  for (std::size_t i = 0; i < tools.size(); ++i) {
    list->AddString(tools[i]->m_strLabel.IsEmpty() ? CString("(sin título)") : tools[i]->m_strLabel);
    if (tools[i] == select) selected = static_cast<int>(i);
  }
  list->SetCurSel(selected);
  ShowFields();
}

void CustomizeToolsPage::ShowFields() {
  CBCGUserTool* tool = Selected();
  // Writing to an edit control sends EN_CHANGE, which runs OnFieldChange. Without this flag, going
  // from tool A to tool B would copy A's command into B as soon as B's title was written.
  m_bFilling = true;
  const struct {
    UINT id;
    const CString* text;
  } fields[] = {{IDC_BCGTOOLS_LABEL, tool ? &tool->m_strLabel : nullptr},
                {IDC_BCGTOOLS_COMMAND, tool ? &tool->m_strCommand : nullptr},
                {IDC_BCGTOOLS_ARGUMENTS, tool ? &tool->m_strArguments : nullptr},
                {IDC_BCGTOOLS_FOLDER, tool ? &tool->m_strInitialDirectory : nullptr}};
  for (const auto& f : fields) {
    SetDlgItemText(static_cast<int>(f.id), f.text ? f.text->GetString() : "");
    if (CWnd* w = GetDlgItem(static_cast<int>(f.id))) w->EnableWindow(tool != nullptr);
  }
  m_bFilling = false;
  const int count = Tools() ? static_cast<int>(Tools()->GetUserTools().size()) : 0;
  // New tools are allowed while the count is below the manager's maximum: with a maximum of 10,
  // nine tools enable the button and ten disable it.
  if (CWnd* w = GetDlgItem(IDC_BCGTOOLS_NEW)) w->EnableWindow(Tools() && count < Tools()->GetMaxTools());
  for (UINT id : {IDC_BCGTOOLS_DELETE, IDC_BCGTOOLS_UP, IDC_BCGTOOLS_DOWN}) {
    if (CWnd* w = GetDlgItem(static_cast<int>(id))) w->EnableWindow(tool != nullptr);
  }
}

void CustomizeToolsPage::OnSelChange() { ShowFields(); }

void CustomizeToolsPage::OnNew() {
  if (!Tools()) return;
  CBCGUserTool* tool = Tools()->CreateNewTool();
  if (!tool) return;
  // Set before the list is filled, so that the new row shows this title.
  tool->m_strLabel = "Nueva herramienta";
  FillList(tool);
}

void CustomizeToolsPage::OnDelete() {
  CBCGUserTool* tool = Selected();
  if (!tool || !Tools()) return;
  Tools()->RemoveTool(tool);
  // The tools are fetched again after the removal, and the removed tool's pointer is not used any
  // more.
  const std::vector<CBCGUserTool*> tools = Tools()->GetUserTools();
  FillList(tools.empty() ? nullptr : tools.front());
}

void CustomizeToolsPage::OnUp() {
  CBCGUserTool* tool = Selected();
  // Refilling with the same tool keeps it selected at its new place, so it can be moved several
  // steps. If the manager reports no move, the list is left alone.
  if (tool && Tools() && Tools()->MoveToolUp(tool)) FillList(tool);
}

void CustomizeToolsPage::OnDown() {
  CBCGUserTool* tool = Selected();
  if (tool && Tools() && Tools()->MoveToolDown(tool)) FillList(tool);
}

void CustomizeToolsPage::OnFieldChange() {
  CBCGUserTool* tool = Selected();
  // Ignores changes made by ShowFields, and those that arrive with no tool selected.
  if (m_bFilling || !tool) return;
  // The four fields share this handler, so it stores them together whichever one changed.
  GetDlgItemText(IDC_BCGTOOLS_LABEL, tool->m_strLabel);
  GetDlgItemText(IDC_BCGTOOLS_COMMAND, tool->m_strCommand);
  GetDlgItemText(IDC_BCGTOOLS_ARGUMENTS, tool->m_strArguments);
  GetDlgItemText(IDC_BCGTOOLS_FOLDER, tool->m_strInitialDirectory);
  CListBox* list = Item_<CListBox>(this, IDC_BCGTOOLS_LIST);
  CString shown;
  if (list && list->GetCurSel() >= 0) list->GetText(list->GetCurSel(), shown);
  // The row is rewritten only when the title differs from it. An emptied title leaves the old text
  // in the row until FillList shows the placeholder.
  if (list && shown != tool->m_strLabel && !tool->m_strLabel.IsEmpty()) {
    const int at = list->GetCurSel();
    // A list box cannot change a row's text in place, so the row is deleted and inserted again.
    // Deleting drops the selection, which Selected relies on, hence SetCurSel; that sends no
    // notification, so the fields are not rewritten while the user types.
    list->DeleteString(static_cast<UINT>(at));
    list->InsertString(at, tool->m_strLabel);
    list->SetCurSel(at);
  }
}

// ---------------------------------------------------------------------------------------------
// Names

BarNameDialog::BarNameDialog(CWnd* pParent, const char* caption, const CString& name)
    : CDialog(IDD_BCGBARNAME, pParent), m_strName(name), m_strCaption(caption ? caption : "") {}

BOOL BarNameDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_strCaption);
  SetDlgItemText(IDC_BCGNAME_EDIT, m_strName);
  if (auto* edit = Item_<CEdit>(this, IDC_BCGNAME_EDIT)) {
    edit->LimitText(64);
    // Selects the whole name, so that typing replaces the proposal.
    edit->SetSel(0, -1);
    GotoDlgCtrl(edit);
    // FALSE tells the dialog manager that the focus is already set; TRUE would let it choose the
    // control itself.
    return FALSE;
  }
  return TRUE;
}

void BarNameDialog::OnOK() {
  CString name;
  GetDlgItemText(IDC_BCGNAME_EDIT, name);
  name.Trim();
  // A name of blanks is empty after trimming and leaves the dialog open. m_strName changes only
  // once a name is accepted, so cancelling keeps the one passed in.
  if (name.IsEmpty()) {
    MessageBox("Escriba un nombre para la barra.", nullptr, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  m_strName = name;
  CDialog::OnOK();
}

// ---------------------------------------------------------------------------------------------
// Windows

BEGIN_MESSAGE_MAP(WindowsDialog, CDialog)
ON_BN_CLICKED(IDC_BCGWINDOWS_ACTIVATE, &WindowsDialog::OnActivateWindow)
ON_LBN_DBLCLK(IDC_BCGWINDOWS_LIST, &WindowsDialog::OnActivateWindow)
ON_BN_CLICKED(IDC_BCGWINDOWS_SAVE, &WindowsDialog::OnSave)
ON_BN_CLICKED(IDC_BCGWINDOWS_CLOSE, &WindowsDialog::OnCloseWindows)
ON_BN_CLICKED(IDC_BCGWINDOWS_MINIMIZE, &WindowsDialog::OnMinimize)
ON_BN_CLICKED(IDC_BCGWINDOWS_CASCADE, &WindowsDialog::OnCascade)
ON_BN_CLICKED(IDC_BCGWINDOWS_TILEHORZ, &WindowsDialog::OnTileHorz)
ON_BN_CLICKED(IDC_BCGWINDOWS_TILEVERT, &WindowsDialog::OnTileVert)
END_MESSAGE_MAP()

WindowsDialog::WindowsDialog(CMDIFrameWnd* pFrame) : CDialog(IDD_BCGWINDOWS, pFrame), m_pFrame(pFrame) {}

BOOL WindowsDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  FillList();
  return TRUE;
}

void WindowsDialog::FillList() {
  CListBox* list = Item_<CListBox>(this, IDC_BCGWINDOWS_LIST);
  if (!list) return;
  list->ResetContent();
  m_windows.clear();
  CMDIChildWnd* active = m_pFrame->MDIGetActive();
  for (CMDIChildWnd* child : m_pFrame->GetMDIChildren()) {
    CString title;
    child->GetWindowText(title);
    const int at = list->AddString(title);
    // Handles are kept instead of pointers, because a window may close while the dialog is open
    // and a handle can be tested with IsWindow.
    m_windows.push_back(child->GetSafeHwnd());
    if (child == active) list->SetSel(at, TRUE);
  }
}

// Returns the chosen windows in list order, leaving out those closed since the list was filled. A
// handle without a permanent MDI child object is skipped too.
std::vector<CMDIChildWnd*> WindowsDialog::SelectedChildren() const {
  std::vector<CMDIChildWnd*> out;
  const CListBox* list = Item_<CListBox>(this, IDC_BCGWINDOWS_LIST);
  for (int i = 0; list && i < static_cast<int>(m_windows.size()); ++i) {
    // GetSel gives a positive number for a selected row, 0 for an unselected one and a negative
    // number on error.
    if (list->GetSel(i) <= 0 || !IsWindow(m_windows[static_cast<std::size_t>(i)])) continue;
    if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(m_windows[static_cast<std::size_t>(i)])))
      out.push_back(child);
  }
  return out;
}

// Of several chosen windows the first in the list is activated, after being restored if it is
// minimized. A double click on a row comes here too, and the dialog then closes.
void WindowsDialog::OnActivateWindow() {
  const std::vector<CMDIChildWnd*> chosen = SelectedChildren();
  if (chosen.empty()) return;
  if (chosen.front()->IsIconic()) chosen.front()->MDIRestore();
  m_pFrame->MDIActivate(chosen.front());
  EndDialog(IDOK);
}

void WindowsDialog::OnSave() {
  // Each chosen window handles its save command before the next one gets it; the dialog stays
  // open.
  for (CMDIChildWnd* child : SelectedChildren()) child->SendMessage(WM_COMMAND, ID_FILE_SAVE, 0);
}

void WindowsDialog::OnCloseWindows() {
  const std::vector<CMDIChildWnd*> chosen = SelectedChildren();
  std::vector<HWND> handles;
  // The handles are collected before the first WM_CLOSE, because closing a window can destroy its
  // object and leave the pointer invalid. IsWindow then skips handles that have gone in the
  // meantime.
  for (CMDIChildWnd* child : chosen) handles.push_back(child->GetSafeHwnd());
  for (HWND h : handles) {
    if (IsWindow(h)) ::SendMessage(h, WM_CLOSE, 0, 0);
  }
  // Filling the list again shows what remains, including windows that refused to close.
  FillList();
}

void WindowsDialog::OnMinimize() {
  for (CMDIChildWnd* child : SelectedChildren()) child->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
}

// Arranging works on the frame's MDI windows as a whole and ignores the selection in the list.
void WindowsDialog::OnCascade() { m_pFrame->MDICascade(); }
void WindowsDialog::OnTileHorz() { m_pFrame->MDITile(MDITILE_HORIZONTAL); }
void WindowsDialog::OnTileVert() { m_pFrame->MDITile(MDITILE_VERTICAL); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CBCGToolbarCustomize, CPropertySheet)

BEGIN_MESSAGE_MAP(CBCGToolbarCustomize, CPropertySheet)
ON_COMMAND(IDHELP, &CBCGToolbarCustomize::OnHelp)
END_MESSAGE_MAP()

CBCGToolbarCustomize::CBCGToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus, UINT uiFlags,
                                           void* /*plistCustomPages*/)
    : CPropertySheet("Personalizar", pWndParentFrame),
      m_pageBars(this),
      m_pageCommands(this),
      m_pParentFrame(pWndParentFrame),
      m_bAutoSetFromMenus(bAutoSetFromMenus),
      m_uiFlags(uiFlags) {
  // Removes the Apply button, as changes take effect at once, and adds the Help button that leads
  // to OnHelp.
  m_psh.dwFlags |= PSH_NOAPPLYNOW | PSH_HASHELP;
  // Has to come before AddPage, so that the page goes in with its widened template. It asks this
  // sheet for the frame and the menu option, which the initializer list has already set.
  m_pageCommands.AjustarAListas();
  AddPage(&m_pageBars);
  AddPage(&m_pageCommands);
  // Without a tools manager there is nothing to edit, so the page is left out. The sheet refers to
  // the page by pointer, and m_pTools keeps it alive.
  if (Tools()) {
    m_pTools = std::make_unique<orv::CustomizeToolsPage>();
    AddPage(m_pTools.get());
  }
}

CBCGToolbarCustomize::~CBCGToolbarCustomize() {
  if (g_open == this) g_open = nullptr;
}

CBCGToolbarCustomize* CBCGToolbarCustomize::GetOpen() { return g_open; }

BOOL CBCGToolbarCustomize::Create() {
  if (!m_pParentFrame || !m_pParentFrame->GetSafeHwnd()) return FALSE;
  // Destroying the previous sheet first lets its OnDestroy end customize mode before the new sheet
  // turns it on; the other way round, the mode would be off with a sheet open.
  if (g_open && g_open->GetSafeHwnd()) g_open->DestroyWindow();
  return CPropertySheet::Create(m_pParentFrame);
}

BOOL CBCGToolbarCustomize::OnInitDialog() {
  const BOOL result = CPropertySheet::OnInitDialog();
  g_open = this;
  CBCGToolBar::SetCustomizeMode(TRUE);
  if (CWnd* cancel = GetDlgItem(IDCANCEL)) cancel->SetWindowText("Cerrar");
  // Since changes are already made, one button to close is enough: Cancel is relabelled and OK is
  // hidden.
  if (CWnd* ok = GetDlgItem(IDOK)) ok->ShowWindow(SW_HIDE);
  return result;
}

// The sheet is modeless, so closing means destroying the window instead of ending a modal loop.
void CBCGToolbarCustomize::OnOK() { DestroyWindow(); }

void CBCGToolbarCustomize::OnCancel() { DestroyWindow(); }

void CBCGToolbarCustomize::OnDestroy() {
  if (g_open == this) g_open = nullptr;
  // Done here because both closing buttons, and Create replacing this sheet, pass through the
  // window's destruction.
  CBCGToolBar::SetCustomizeMode(FALSE);
  CPropertySheet::OnDestroy();
}

void CBCGToolbarCustomize::PostNcDestroy() {
  CPropertySheet::PostNcDestroy();
  // The object must have been made with new. This has to be the last statement, as no member may
  // be touched after it.
  delete this;
}

void CBCGToolbarCustomize::OnHelp() {
  if (m_pParentFrame && m_pParentFrame->GetSafeHwnd())
    m_pParentFrame->SendMessage(BCGM_CUSTOMIZEHELP, static_cast<WPARAM>(GetActiveIndex()),
                                reinterpret_cast<LPARAM>(this));
}
