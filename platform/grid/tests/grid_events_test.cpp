// The grid's notifications through scripted mouse, key and edit sequences sent to its windows.
#include "grid/qvscrollbar.h"
#include "grid/ugctrl.h"
#include "grid/ugpopups.h"
#include "grid_test_util.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"
#include "ui/dialogs/dialog.h"

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

using gridtest::Char;
using gridtest::Click;
using gridtest::GridTest;
using gridtest::Key;
using gridtest::Mouse;
using gridtest::RightClick;
using gridtest::ScriptedUi;
using gridtest::Type;

namespace {

using gridtest::kColWidth;
using gridtest::kRowHeight;

// Records every notification as a line of text.
class LogGrid : public CUGCtrl {
public:
  std::vector<std::string> log;
  UINT consumeKey = 0;
  UINT refuseChar = 0;
  BOOL acceptFinish = TRUE;
  BOOL keepText = FALSE;
  BOOL continueEdit = FALSE;
  int menuStartAnswer = 1;
  BOOL acceptCellType = TRUE;
  CString hint;
  int sortColumn = -2;
  bool ascending = true;

  void Clear() { log.clear(); }
  std::string Joined() const {
    std::string out;
    for (const auto& l : log) out += (out.empty() ? "" : "; ") + l;
    return out;
  }

  void OnSetup() override {
    log.push_back("Setup");
    gridtest::LayOut(*this, 4, 8);
    for (int c = 0; c < 4; ++c) QuickSetText(c, -1, ("C" + std::to_string(c)).c_str());
    EnableMenu(TRUE);
  }
  void OnLClicked(int col, long row, int updn, RECT*, POINT*, int processed) override {
    Add("LClicked", col, row, updn, processed);
  }
  void OnRClicked(int col, long row, int updn, RECT*, POINT*, int) override { Add("RClicked", col, row, updn); }
  void OnDClicked(int col, long row, RECT*, POINT*, BOOL processed) override { Add("DClicked", col, row, processed); }
  void OnTH_LClicked(int col, long row, int updn, RECT*, POINT*, BOOL) override { Add("TH_LClicked", col, row, updn); }
  void OnTH_DClicked(int col, long row, RECT*, POINT*, BOOL) override {
    Add("TH_DClicked", col, row);
    // Sorting by a heading, as the quote tables do.
    if (col == sortColumn) {
      ascending = !ascending;
    } else {
      sortColumn = col;
      ascending = true;
    }
    SortBy(col, ascending ? UG_SORT_ASCENDING : UG_SORT_DESCENDING);
  }
  void OnSH_LClicked(int col, long row, int updn, RECT*, POINT*, BOOL) override { Add("SH_LClicked", col, row, updn); }
  void OnSH_DClicked(int col, long row, RECT*, POINT*, BOOL) override { Add("SH_DClicked", col, row); }
  void OnCB_LClicked(int updn, RECT*, POINT*, BOOL) override { Add("CB_LClicked", updn); }
  void OnCB_DClicked(RECT*, POINT*, BOOL) override { Add("CB_DClicked"); }
  using CUGCtrl::OnKeyDown;
  void OnKeyDown(UINT* key, BOOL) override {
    Add("KeyDown", static_cast<int>(*key));
    if (*key == consumeKey) *key = 0;
  }
  void OnCharDown(UINT* key, BOOL) override { Add("CharDown", static_cast<int>(*key)); }
  void OnRowChange(long oldrow, long newrow) override { Add("RowChange", oldrow, newrow); }
  void OnColChange(int oldcol, int newcol) override { Add("ColChange", oldcol, newcol); }
  int OnCellTypeNotify(long id, int col, long row, long msg, long param) override {
    if (msg == UGCT_DROPLISTSELECT) {
      log.push_back("CellType " + std::to_string(id) + " " + std::to_string(col) + " " + std::to_string(row) + " " +
                    std::to_string(msg) + " " + reinterpret_cast<CString*>(param)->GetString());
    } else {
      Add("CellType", id, col, row, msg, param);
    }
    return acceptCellType;
  }
  int OnEditStart(int col, long row, CWnd**) override {
    Add("EditStart", col, row);
    return TRUE;
  }
  int OnEditVerify(int col, long row, CWnd*, UINT* key) override {
    Add("EditVerify", col, row, static_cast<int>(*key));
    return *key != refuseChar;
  }
  int OnEditFinish(int col, long row, CWnd*, const char* text, BOOL cancel) override {
    log.push_back("EditFinish " + std::to_string(col) + " " + std::to_string(row) + " '" + text + "' " +
                  std::to_string(cancel));
    if (keepText) KeepCellText();
    return acceptFinish;
  }
  int OnEditContinue(int oldcol, long oldrow, int* newcol, long* newrow) override {
    Add("EditContinue", oldcol, oldrow, *newcol, *newrow);
    return continueEdit;
  }
  int OnMenuStart(int col, long row, int section) override {
    Add("MenuStart", col, row, section);
    EmptyMenu();
    AddMenuItem(2000, "Insertar Fila");
    AddMenuItem(2016, "");
    AddMenuItem(2001, "Eliminar Fila");
    if (row == -1) GetPopupMenu()->EnableMenuItem(2001, MF_GRAYED);
    CUGMenu* sub = GetPopupMenu()->AppendPopup("Macros");
    sub->AppendMenu(MF_STRING, 2020, "Aplicar Macro");
    return menuStartAnswer;
  }
  void OnMenuCommand(int col, long row, int section, int item) override { Add("MenuCommand", col, row, section, item); }
  int OnSortEvaluate(CUGCell* a, CUGCell* b, int flags) override {
    // Numbers as numbers, empty cells last whichever the direction.
    const bool ea = *a->GetText() == 0, eb = *b->GetText() == 0;
    if (ea || eb) return ea == eb ? 0 : (ea ? 1 : -1);
    const double x = a->GetNumber(), y = b->GetNumber();
    const int c = x < y ? -1 : (x > y ? 1 : 0);
    return flags == UG_SORT_ASCENDING ? c : -c;
  }
  int OnHint(int col, long row, int section, CString* text) override {
    Add("Hint", col, row, section);
    *text = hint;
    return !hint.IsEmpty();
  }

protected:
  template <class... A>
  void Add(const char* name, A... args) {
    std::ostringstream s;
    s << name;
    ((s << ' ' << args), ...);
    log.push_back(s.str());
  }
};

class GridEvents : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(gridtest::CreateHost(host));
    ASSERT_TRUE(grid.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1236));
    grid.Clear();
  }
  // The centre of a cell in the cell area (no scrolling).
  static CPoint CellPoint(int col, long row) {
    return CPoint(col * kColWidth + kColWidth / 2, static_cast<int>(row) * kRowHeight + kRowHeight / 2);
  }
  CWnd* Cells() { return grid.m_CUGGrid; }
  // A masked editor made as a program makes it (hidden, a child of its own window), and a column
  // whose cells take a time.
  void ColumnaDeHora(CUGMaskedEdit& editor, int col) {
    ASSERT_TRUE(editor.Create(0, CRect(0, 0, 0, 0), &host, 125));
    CUGCell def;
    grid.GetColDefault(col, &def);
    def.SetMask("##:##");
    grid.SetColDefault(col, &def);
  }

  CWnd host;
  LogGrid grid;
};

TEST_F(GridEvents, SetupRunsOnceAndTheSixWindowsShareTheGrid) {
  LogGrid other;
  ASSERT_TRUE(other.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 2));
  EXPECT_EQ(other.log, std::vector<std::string>{"Setup"});
  // The cell area starts right of the side heading and below the top heading.
  CRect r;
  grid.m_CUGGrid->GetWindowRect(&r);
  grid.ScreenToClient(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(30, 20));
  grid.m_CUGTopHdg->GetWindowRect(&r);
  grid.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(30, 0, 300, 20));
  grid.m_CUGCnrBtn->GetWindowRect(&r);
  grid.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 0, 30, 20));
  // 8 rows of 16 fit in 180 pixels, 4 columns of 60 in 270: no scroll bar.
  EXPECT_FALSE(grid.m_CUGVScroll->IsWindowVisible());
  EXPECT_FALSE(grid.m_CUGHScroll->IsWindowVisible());
}

TEST_F(GridEvents, ClicksMoveTheCurrentCellThenReportPressAndRelease) {
  const CPoint p = CellPoint(1, 2);
  Click(Cells(), p.x, p.y);
  EXPECT_EQ(grid.Joined(), "ColChange 0 1; RowChange 0 2; LClicked 1 2 1 0; LClicked 1 2 0 0");
  EXPECT_EQ(grid.GetCurrentCol(), 1);
  EXPECT_EQ(grid.GetCurrentRow(), 2);
  grid.Clear();
  Mouse(Cells(), WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
  EXPECT_EQ(grid.Joined(), "DClicked 1 2 0");
  grid.Clear();
  // Below the last row nothing is hit.
  Click(Cells(), 10, 8 * kRowHeight + 5);
  EXPECT_EQ(grid.Joined(), "");
}

TEST_F(GridEvents, HeadingsAndCornerGetTheirOwnNotifications) {
  Click(grid.m_CUGTopHdg, 2 * kColWidth + 10, 10);
  EXPECT_EQ(grid.Joined(), "ColChange 0 2; TH_LClicked 2 -1 1; TH_LClicked 2 -1 0");
  grid.Clear();
  Click(grid.m_CUGSideHdg, 10, 3 * kRowHeight + 4);
  Mouse(grid.m_CUGSideHdg, WM_LBUTTONDBLCLK, 10, 3 * kRowHeight + 4, MK_LBUTTON);
  EXPECT_EQ(grid.Joined(), "RowChange 0 3; SH_LClicked -1 3 1; SH_LClicked -1 3 0; SH_DClicked -1 3");
  grid.Clear();
  Click(grid.m_CUGCnrBtn, 5, 5);
  Mouse(grid.m_CUGCnrBtn, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
  EXPECT_EQ(grid.Joined(), "CB_LClicked 1; CB_LClicked 0; CB_DClicked");
}

TEST_F(GridEvents, KeysMoveTheCurrentCellUnlessTheProgramTakesThem) {
  Key(Cells(), VK_DOWN);
  Key(Cells(), VK_RIGHT);
  EXPECT_EQ(grid.Joined(), "KeyDown 40; RowChange 0 1; KeyDown 39; ColChange 0 1");
  grid.Clear();
  grid.consumeKey = VK_DOWN;
  Key(Cells(), VK_DOWN);
  EXPECT_EQ(grid.Joined(), "KeyDown 40");
  EXPECT_EQ(grid.GetCurrentRow(), 1);
  grid.Clear();
  Key(Cells(), VK_NEXT);  // a page: the grid shows rows 0 to 7
  EXPECT_EQ(grid.GetCurrentRow(), 7);
  Key(Cells(), VK_UP);
  Key(Cells(), VK_PRIOR);
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  Key(Cells(), VK_HOME);
  EXPECT_EQ(grid.GetCurrentCol(), 0);
  Key(Cells(), VK_END);
  EXPECT_EQ(grid.GetCurrentCol(), 3);
  grid.Clear();
  Char(Cells(), 'T');
  EXPECT_EQ(grid.Joined(), "CharDown 84");
}

TEST_F(GridEvents, EditingVerifiesEveryKeyAndFinishesOnReturn) {
  ASSERT_EQ(grid.StartEdit(1, 3, 0), UG_SUCCESS);
  EXPECT_TRUE(grid.IsEditing());
  CUGEditBase* edit = grid.GetEditCtrl();
  ASSERT_NE(edit->GetSafeHwnd(), nullptr);
  EXPECT_TRUE(edit->IsWindowVisible());
  EXPECT_EQ(CWnd::GetFocus(), edit);
  grid.refuseChar = 'x';
  // The program sends typed characters to the edit window, as the quote table does.
  Type(edit, "axb");
  Char(edit, VK_BACK);
  Type(edit, "c");
  Char(edit, VK_RETURN);
  EXPECT_EQ(grid.Joined(),
            "ColChange 0 1; RowChange 0 3; EditStart 1 3; EditVerify 1 3 97; EditVerify 1 3 120; EditVerify 1 3 98; "
            "EditVerify 1 3 8; EditVerify 1 3 99; EditVerify 1 3 13; EditFinish 1 3 'ac' 0; EditContinue 1 3 1 4");
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_FALSE(edit->IsWindowVisible());
  EXPECT_STREQ(grid.QuickGetText(1, 3), "ac");
  EXPECT_EQ(CWnd::GetFocus(), grid.m_CUGGrid);
}

TEST_F(GridEvents, TabContinuesWhereTheProgramSaysAndEscapeCancels) {
  grid.continueEdit = TRUE;
  grid.QuickSetText(3, 0, "viejo");
  grid.StartEdit(2, 0, 'Q');  // a first key replaces the text
  CUGEditBase* edit = grid.GetEditCtrl();
  EXPECT_STREQ(edit->GetText(), "Q");
  Char(edit, VK_TAB);
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_EQ(grid.GetEditCol(), 3);
  EXPECT_EQ(grid.GetEditRow(), 0);
  EXPECT_STREQ(edit->GetText(), "viejo");
  grid.Clear();
  Type(edit, "zz");  // the next cell's text is selected: typing replaces it
  Char(edit, VK_ESCAPE);
  EXPECT_EQ(grid.log.back(), "EditFinish 3 0 'zz' 1");
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_STREQ(grid.QuickGetText(2, 0), "Q");
  EXPECT_STREQ(grid.QuickGetText(3, 0), "viejo");  // cancelled: unchanged
}

TEST_F(GridEvents, AFinishTheProgramRefusesKeepsTheEditorOpen) {
  grid.acceptFinish = FALSE;
  grid.StartEdit(0, 0, 0);
  CUGEditBase* edit = grid.GetEditCtrl();
  Type(edit, "12");
  Char(edit, VK_RETURN);
  EXPECT_TRUE(grid.IsEditing());
  EXPECT_TRUE(edit->IsWindowVisible());
  grid.acceptFinish = TRUE;
  Char(edit, VK_RETURN);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_STREQ(grid.QuickGetText(0, 0), "12");
  // Leaving the editor ends the edit too.
  grid.StartEdit(0, 1, 0);
  Type(grid.GetEditCtrl(), "7");
  Click(Cells(), CellPoint(2, 4).x, CellPoint(2, 4).y);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_STREQ(grid.QuickGetText(0, 1), "7");
}

TEST_F(GridEvents, AFinishMayKeepTheCellsTextInsteadOfTheEditedOne) {
  grid.QuickSetText(0, 2, "SAN");
  grid.keepText = TRUE;
  grid.StartEdit(0, 2, 0);
  CUGEditBase* edit = grid.GetEditCtrl();
  Type(edit, "123");
  Char(edit, VK_RETURN);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_STREQ(grid.QuickGetText(0, 2), "SAN");
  // The request holds for that finish only.
  grid.keepText = FALSE;
  grid.StartEdit(0, 2, 0);
  Key(grid.GetEditCtrl(), VK_END);
  Type(grid.GetEditCtrl(), "TEF");
  Char(grid.GetEditCtrl(), VK_RETURN);
  EXPECT_STREQ(grid.QuickGetText(0, 2), "SANTEF");  // the editor started on the text it had
}

TEST_F(GridEvents, AMaskedEditorFollowsTheColumnMask) {
  // The program makes the editor itself, hidden, as a child of its own window.
  CUGMaskedEdit masked;
  ASSERT_TRUE(masked.Create(0, CRect(0, 0, 0, 0), &host, 125));
  grid.SetEditCtrl(&masked);
  CUGCell def;
  grid.GetColDefault(1, &def);
  def.SetMask("##:##");
  def.SetText("00:00");
  grid.SetColDefault(1, &def);
  ASSERT_EQ(grid.StartEdit(1, 0, 0), UG_SUCCESS);
  EXPECT_EQ(masked.GetParent(), grid.m_CUGGrid);
  EXPECT_EQ(masked.GetDlgCtrlID(), 125);
  EXPECT_STREQ(masked.GetText(), "00:00");
  Key(&masked, VK_HOME);  // the caret to the first position: typing overwrites from there
  Type(&masked, "9a3");   // the letter does not fit, the colon is skipped
  Key(&masked, VK_END);
  Char(&masked, VK_BACK);
  Char(&masked, '5');
  EXPECT_STREQ(masked.GetText(), "93:05");
  Char(&masked, VK_RETURN);
  EXPECT_STREQ(grid.QuickGetText(1, 0), "93:05");
  grid.SetEditCtrl(nullptr);
}

// An edit starts with the cell's text selected: a key replaces it, Backspace and Delete empty it,
// an arrow puts the caret at its start or end; in a masked editor the emptied positions wait for
// digits. Each case starts an edit on the text and sends its keys.
TEST_F(GridEvents, AnEditStartsWithTheCellsTextSelected) {
  CUGMaskedEdit masked;
  ColumnaDeHora(masked, 1);
  struct Caso {
    int col;
    const char* texto;
    std::vector<UINT> teclas;  // characters, or VK_ codes of keys (as WM_KEYDOWN) above 0xFF
    const char* queda;
  };
  constexpr UINT kIzq = 0x100 | VK_LEFT, kDer = 0x100 | VK_RIGHT, kSup = 0x100 | VK_DELETE;
  const Caso casos[] = {
      {0, "SAN", {'T', 'E', 'F'}, "TEF"},
      {0, "SAN", {VK_BACK}, ""},
      {0, "SAN", {kSup}, ""},
      {0, "SAN", {kIzq, 'X'}, "XSAN"},
      {0, "SAN", {kDer, 'X'}, "SANX"},
      {1, "17:00", {'2', '4', ':', '0', '0'}, "24:00"},
      {1, "17:00", {'2', '4'}, "24:__"},
      {1, "17:00", {'x'}, "17:00"},  // a key the mask refuses leaves the text selected as it was
      {1, "17:00", {'x', '9'}, "9_:__"},
      {1, "17:00", {VK_BACK}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.texto) + " in column " + std::to_string(c.col));
    grid.SetEditCtrl(c.col == 1 ? &masked : nullptr);
    grid.QuickSetText(c.col, 0, c.texto);
    ASSERT_EQ(grid.StartEdit(c.col, 0, 0), UG_SUCCESS);
    CUGEditBase* edit = grid.GetEditCtrl();
    int desde = -1, hasta = -1;
    edit->GetSel(&desde, &hasta);
    EXPECT_EQ(desde, 0);
    EXPECT_EQ(hasta, static_cast<int>(std::strlen(c.texto)));
    for (UINT t : c.teclas) {
      if (t > 0xFF) Key(edit, t & 0xFF);
      else Char(edit, t);
    }
    EXPECT_STREQ(edit->GetText(), c.queda);
    Char(edit, VK_ESCAPE);
  }
  grid.SetEditCtrl(nullptr);
}

// A double click on a cell whose program starts the edit at the first click: the second click
// lands on the editor, which keeps the text selected, so typing replaces the whole time; a double
// click on the editor selects it all again, a single click later places the caret.
TEST_F(GridEvents, TheSecondClickOfADoubleClickKeepsTheTextSelected) {
  CUGMaskedEdit masked;
  ColumnaDeHora(masked, 1);
  grid.SetEditCtrl(&masked);
  grid.QuickSetText(1, 2, "17:00");
  ASSERT_EQ(grid.StartEdit(1, 2, 0), UG_SUCCESS);
  Click(&masked, 30, 5);  // the middle of the text
  Type(&masked, "2400");
  EXPECT_STREQ(masked.GetText(), "24:00");
  Key(&masked, VK_LEFT);
  Mouse(&masked, WM_LBUTTONDBLCLK, 5, 5, MK_LBUTTON);
  Type(&masked, "0930");
  EXPECT_STREQ(masked.GetText(), "09:30");
  // With nothing selected a click only moves the caret: Home and a click at the far right put it
  // at the end, where a digit has no room.
  Key(&masked, VK_HOME);
  Click(&masked, 300, 5);
  EXPECT_EQ(masked.GetCaret(), 5);
  Char(&masked, '1');
  EXPECT_STREQ(masked.GetText(), "09:30");
  Char(&masked, VK_RETURN);
  EXPECT_STREQ(grid.QuickGetText(1, 2), "09:30");
  grid.SetEditCtrl(nullptr);
}

// In a dialog the editor takes Return, Tab and Escape as the keys of its edit: Return ends the edit
// alone, where the dialog would press its default button, Escape cancels it alone, Tab goes on to
// the next cell. With no edit running, Return is the dialog's again.
TEST_F(GridEvents, InADialogTheEditorTakesReturnTabAndEscape) {
  class Dialogo : public CDialog {
  public:
    int aceptar = 0, cancelar = 0;
    void OnOK() override { ++aceptar; }
    void OnCancel() override { ++cancelar; }
  };
  const orv::DialogTemplate t = orv::ModalDialogTemplate(
      "Rejilla", CRect(0, 0, 220, 160),
      {{"Button", IDOK, "Aceptar", CRect(110, 140, 160, 154), orv::kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
       {"Button", IDCANCEL, "Cancelar", CRect(165, 140, 215, 154), orv::kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0}});
  Dialogo dlg;
  ASSERT_TRUE(dlg.CreateIndirect(t, &host));
  LogGrid rejilla;
  ASSERT_TRUE(rejilla.CreateGrid(WS_VISIBLE | WS_TABSTOP, CRect(5, 5, 305, 205), &dlg, 1236));
  orv::input::Settle();  // the dialog's own start (its first control focused) before the edits

  ASSERT_EQ(rejilla.StartEdit(1, 2, 0), UG_SUCCESS);
  EXPECT_EQ(rejilla.GetEditCtrl()->SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS, DLGC_WANTALLKEYS);
  orv::input::Type("ab");
  orv::input::Key(VK_RETURN);
  EXPECT_FALSE(rejilla.IsEditing());
  EXPECT_STREQ(rejilla.QuickGetText(1, 2), "ab");
  EXPECT_EQ(rejilla.log.back(), "EditContinue 1 2 1 3");

  ASSERT_EQ(rejilla.StartEdit(1, 3, 0), UG_SUCCESS);
  orv::input::Type("cd");
  orv::input::Key(VK_ESCAPE);
  EXPECT_FALSE(rejilla.IsEditing());
  EXPECT_STREQ(rejilla.QuickGetText(1, 3), "");

  rejilla.continueEdit = TRUE;
  ASSERT_EQ(rejilla.StartEdit(1, 4, 0), UG_SUCCESS);
  orv::input::Key(VK_TAB);
  EXPECT_TRUE(rejilla.IsEditing());
  EXPECT_EQ(rejilla.GetEditCol(), 2);
  orv::input::Key(VK_ESCAPE);
  EXPECT_EQ(dlg.aceptar, 0);
  EXPECT_EQ(dlg.cancelar, 0);

  EXPECT_EQ(CWnd::GetFocus(), rejilla.m_CUGGrid);
  orv::input::Key(VK_RETURN);
  EXPECT_EQ(dlg.aceptar, 1);
  rejilla.DestroyWindow();
  dlg.DestroyWindow();
}

TEST_F(GridEvents, AColumnTextLimitStopsTypingAndFollowsItsColumn) {
  // Column 0 takes three characters, as a record's four-byte country field; the others any.
  ASSERT_EQ(grid.SetColTextLimit(0, 3), UG_SUCCESS);
  EXPECT_EQ(grid.SetColTextLimit(9, 3), UG_ERROR);
  EXPECT_EQ(grid.SetColTextLimit(0, -1), UG_ERROR);
  ASSERT_EQ(grid.StartEdit(0, 0, 0), UG_SUCCESS);
  CUGEditBase* edit = grid.GetEditCtrl();
  Type(edit, "ESPAÑA");
  EXPECT_STREQ(edit->GetText(), "ESP");
  Char(edit, VK_BACK);
  Char(edit, 0xD1);  // 'Ñ': one accented letter is one byte of the record's code page
  Char(edit, 'X');
  Char(edit, VK_RETURN);
  EXPECT_STREQ(grid.QuickGetText(0, 0), "ESÑ");
  // A longer text already in a cell is cut when its edit starts.
  grid.QuickSetText(0, 1, "FRANCIA");
  grid.StartEdit(0, 1, 0);
  EXPECT_STREQ(grid.GetEditCtrl()->GetText(), "FRA");
  Char(grid.GetEditCtrl(), VK_ESCAPE);
  EXPECT_STREQ(grid.QuickGetText(0, 1), "FRANCIA");
  grid.StartEdit(1, 0, 0);
  Type(grid.GetEditCtrl(), "ALEMANIA");
  Char(grid.GetEditCtrl(), VK_RETURN);
  EXPECT_STREQ(grid.QuickGetText(1, 0), "ALEMANIA");
  // The limit moves with its column and goes with it.
  grid.InsertCol(0);
  EXPECT_EQ(grid.GetColTextLimit(0), 0);
  EXPECT_EQ(grid.GetColTextLimit(1), 3);
  grid.MoveColPosition(1, 3, FALSE);
  EXPECT_EQ(grid.GetColTextLimit(3), 3);
  EXPECT_EQ(grid.GetColTextLimit(1), 0);
  grid.DeleteCol(3);
  for (int c = 0; c < grid.GetNumberCols(); ++c) EXPECT_EQ(grid.GetColTextLimit(c), 0) << c;
}

TEST_F(GridEvents, HeadingDoubleClickSortsWithTheProgramsEvaluate) {
  const char* values[] = {"9.8", "", "10.5", "-3", "2", "", "100", "0.5"};
  for (long r = 0; r < 8; ++r) {
    grid.QuickSetText(1, r, values[r]);
    grid.QuickSetText(0, r, std::to_string(r).c_str());
  }
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONDBLCLK, kColWidth + 10, 10, MK_LBUTTON);
  std::vector<std::string> col;
  for (long r = 0; r < 8; ++r) col.emplace_back(grid.QuickGetText(1, r));
  EXPECT_EQ(col, (std::vector<std::string>{"-3", "0.5", "2", "9.8", "10.5", "100", "", ""}));
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONDBLCLK, kColWidth + 10, 10, MK_LBUTTON);
  col.clear();
  for (long r = 0; r < 8; ++r) col.emplace_back(grid.QuickGetText(1, r));
  EXPECT_EQ(col, (std::vector<std::string>{"100", "10.5", "9.8", "2", "0.5", "-3", "", ""}));
  EXPECT_STREQ(grid.QuickGetText(0, 0), "6");  // rows moved whole
}

TEST_F(GridEvents, TheRightButtonOpensTheMenuAndTheChosenCommandComesBack) {
  ScriptedUi scripted;
  scripted.menus.Choose(2020);
  const CPoint p = CellPoint(2, 5);
  RightClick(Cells(), p.x, p.y);
  EXPECT_EQ(grid.Joined(),
            "ColChange 0 2; RowChange 0 5; RClicked 2 5 1; RClicked 2 5 0; MenuStart 2 5 1; MenuCommand 2 5 1 2020");
  EXPECT_EQ(scripted.LastMenu(), "2000 Insertar Fila|-|2001 Eliminar Fila|Macros[2020 Aplicar Macro]");
  CPoint screen = p;
  grid.m_CUGGrid->ClientToScreen(&screen);
  EXPECT_EQ(scripted.LastPoint(), screen);
  EXPECT_EQ(scripted.menus.History().back().owner, grid.GetSafeHwnd());
  grid.Clear();
  // On the top heading the row is -1 and a greyed item chosen does nothing.
  scripted.menus.Choose(2001);
  RightClick(grid.m_CUGTopHdg, 10, 5);
  EXPECT_EQ(grid.Joined(), "ColChange 2 0; MenuStart 0 -1 2");
  EXPECT_EQ(scripted.LastMenu(), "2000 Insertar Fila|-|2001 Eliminar Fila G|Macros[2020 Aplicar Macro]");
  grid.Clear();
  scripted.menus.Choose(2000);
  RightClick(grid.m_CUGCnrBtn, 5, 5);
  EXPECT_EQ(grid.Joined(), "MenuStart -1 -1 4; MenuCommand -1 -1 4 2000");
  grid.Clear();
  // A menu closed without a choice sends no command.
  scripted.menus.Choose(0);
  RightClick(grid.m_CUGCnrBtn, 5, 5);
  EXPECT_EQ(grid.Joined(), "MenuStart -1 -1 4");
  grid.Clear();
  // No menu when OnMenuStart answers 0, nor with menus off.
  grid.menuStartAnswer = 0;
  const std::size_t shown = scripted.menus.Count();
  RightClick(grid.m_CUGSideHdg, 5, 5);
  EXPECT_EQ(grid.Joined(), "RowChange 5 0; MenuStart -1 0 3");
  grid.EnableMenu(FALSE);
  RightClick(grid.m_CUGCnrBtn, 5, 5);
  EXPECT_EQ(scripted.menus.Count(), shown);
  // The program opens the corner menu itself at a point of its choice.
  grid.EnableMenu(TRUE);
  grid.menuStartAnswer = 1;
  POINT at{123, 45};
  grid.Clear();
  scripted.menus.Choose(2000);
  grid.StartMenu(-1, -1, &at, UG_CORNERBUTTON);
  EXPECT_EQ(grid.Joined(), "MenuStart -1 -1 4; MenuCommand -1 -1 4 2000");
  EXPECT_EQ(scripted.LastPoint(), CPoint(123, 45));
}

TEST_F(GridEvents, ARightClickMakesTheClickedCellCurrentUnlessItLiesInTheSelection) {
  ScriptedUi scripted;
  scripted.menus.Choose(0);
  grid.SetMultiSelectMode(TRUE);
  const auto Actual = [&] { return std::to_string(grid.GetCurrentCol()) + " " + std::to_string(grid.GetCurrentRow()); };
  // Outside the selection: the clicked cell, and the selection goes.
  grid.SelectRange(1, 1, 2, 3);
  RightClick(Cells(), CellPoint(3, 6).x, CellPoint(3, 6).y);
  EXPECT_EQ(Actual(), "3 6");
  EXPECT_FALSE(grid.IsSelected(1, 1));
  EXPECT_EQ(grid.log.back(), "MenuStart 3 6 1");
  // Inside it: the current cell and the selection stay, for the commands on every selected cell.
  grid.SelectRange(0, 0, 1, 2);
  RightClick(Cells(), CellPoint(1, 1).x, CellPoint(1, 1).y);
  EXPECT_EQ(Actual(), "3 6");
  EXPECT_TRUE(grid.IsSelected(0, 0));
  EXPECT_EQ(grid.log.back(), "MenuStart 1 1 1");
  grid.ClearSelections();
  // A top heading: its column in the current row; a row heading: its row in the current column.
  RightClick(grid.m_CUGTopHdg, kColWidth + 10, 5);
  EXPECT_EQ(Actual(), "1 6");
  RightClick(grid.m_CUGSideHdg, 10, 2 * kRowHeight + 4);
  EXPECT_EQ(Actual(), "1 2");
  // An edit in another cell ends with what was typed, and the grid takes the focus.
  ASSERT_EQ(grid.StartEdit(0, 4, 0), UG_SUCCESS);
  Type(grid.GetEditCtrl(), "7");
  RightClick(Cells(), CellPoint(2, 0).x, CellPoint(2, 0).y);
  EXPECT_FALSE(grid.IsEditing());
  EXPECT_STREQ(grid.QuickGetText(0, 4), "7");
  EXPECT_EQ(Actual(), "2 0");
  EXPECT_EQ(CWnd::GetFocus(), Cells());
}

TEST_F(GridEvents, CheckBoxEllipsisAndDropListNotifyTheProgram) {
  CUGCell cell;
  grid.GetCell(0, 0, &cell);
  cell.SetCellType(UGCT_CHECKBOX);
  cell.SetCellTypeEx(0x1200);
  cell.SetText("0");
  grid.SetCell(0, 0, &cell);
  Click(Cells(), CellPoint(0, 0).x, CellPoint(0, 0).y);
  EXPECT_EQ(grid.Joined(), "CellType 2 0 0 60 1; LClicked 0 0 1 1; LClicked 0 0 0 0");
  EXPECT_STREQ(grid.QuickGetText(0, 0), "1");
  grid.acceptCellType = FALSE;
  Click(Cells(), CellPoint(0, 0).x, CellPoint(0, 0).y);
  EXPECT_STREQ(grid.QuickGetText(0, 0), "1");  // refused: unchanged
  grid.acceptCellType = TRUE;
  grid.Clear();

  CUGEllipsisType ellipsis;
  const int id = grid.AddCellType(&ellipsis);
  EXPECT_GE(id, UG_FIRST_USER_CELLTYPE);
  EXPECT_EQ(grid.AddCellType(&ellipsis), id);  // registered once
  CUGCell def;
  grid.GetColDefault(3, &def);
  def.SetCellType(id);
  grid.SetColDefault(3, &def);
  // A press on the text part is a plain click; on the button at the right end, notification 100.
  Mouse(Cells(), WM_LBUTTONDOWN, 3 * kColWidth + 5, 2 * kRowHeight + 8, MK_LBUTTON);
  Mouse(Cells(), WM_LBUTTONDOWN, 4 * kColWidth - 5, 2 * kRowHeight + 8, MK_LBUTTON);
  EXPECT_EQ(grid.Joined(), "ColChange 0 3; RowChange 0 2; LClicked 3 2 1 0; CellType " + std::to_string(id) +
                               " 3 2 100 0; LClicked 3 2 1 1");
  grid.Clear();

  grid.QuickSetCellType(1, 4, UGCT_DROPLIST);
  grid.QuickSetLabelText(1, 4, "Lunes\nMartes\nMiércoles\n");
  grid.QuickSetText(1, 4, "Lunes");
  Mouse(Cells(), WM_LBUTTONDOWN, 2 * kColWidth - 5, 4 * kRowHeight + 8, MK_LBUTTON);
  CWnd* list = CWnd::GetFocus();
  auto* drop = dynamic_cast<CUGDropList*>(list);
  ASSERT_NE(drop, nullptr);
  EXPECT_TRUE(drop->IsOpen());
  EXPECT_EQ(drop->GetItems().size(), 3u);
  Key(list, VK_DOWN);
  Key(list, VK_RETURN);
  EXPECT_FALSE(drop->IsOpen());
  EXPECT_STREQ(grid.QuickGetText(1, 4), "Martes");
  EXPECT_EQ(grid.log[2], "CellType 1 1 4 50 0");
  EXPECT_EQ(grid.log.back(), "CellType 1 1 4 51 Martes");
}

TEST_F(GridEvents, HintsAskTheProgramAfterTheMouseRests) {
  orv::ManualClock clock;
  orv::ScopedUiClock useClock(clock);
  grid.hint = "Ayuda de la celda";
  grid.UseHints(TRUE);
  const CPoint p = CellPoint(2, 1);
  Mouse(Cells(), WM_MOUSEMOVE, p.x, p.y);
  clock.Advance(600);
  orv::PumpPendingMessages();
  EXPECT_EQ(grid.Joined(), "Hint 2 1 1");
  bool shown = false;
  for (HWND h : orv::ChildWindows(grid.m_hWnd)) {
    if (auto* w = dynamic_cast<CUGHint*>(CWnd::FromHandle(h)); w && w->IsWindowVisible()) {
      shown = true;
      EXPECT_STREQ(w->GetText(), "Ayuda de la celda");
    }
  }
  EXPECT_TRUE(shown);
  grid.UseHints(FALSE);
  grid.Clear();
  Mouse(Cells(), WM_MOUSEMOVE, p.x + 60, p.y);
  clock.Advance(600);
  orv::PumpPendingMessages();
  EXPECT_EQ(grid.Joined(), "");
}

TEST_F(GridEvents, ScrollBarsAppearWhenRowsDoNotFitAndMoveTheTopRow) {
  grid.SetNumberRows(100);
  ASSERT_TRUE(grid.m_CUGVScroll->IsWindowVisible());
  CQV_ScrollBar* bar = grid.m_CUGVScroll;
  const CRect down = bar->GetArrowRect(false);
  Click(bar, down.CenterPoint().x, down.CenterPoint().y);
  EXPECT_EQ(grid.GetTopRow(), 1);
  // Dragging the thumb moves the rows only while tracking, in scroll mode 1.
  const CRect thumb = bar->GetThumbRect();
  Mouse(bar, WM_LBUTTONDOWN, thumb.CenterPoint().x, thumb.CenterPoint().y, MK_LBUTTON);
  Mouse(bar, WM_MOUSEMOVE, thumb.CenterPoint().x, thumb.CenterPoint().y + 40, MK_LBUTTON);
  EXPECT_EQ(grid.GetTopRow(), 1);
  Mouse(bar, WM_LBUTTONUP, thumb.CenterPoint().x, thumb.CenterPoint().y + 40);
  const long afterRelease = grid.GetTopRow();
  EXPECT_GT(afterRelease, 1);
  grid.SetVScrollMode(UG_SCROLLTRACKING);
  const CRect thumb2 = bar->GetThumbRect();
  Mouse(bar, WM_LBUTTONDOWN, thumb2.CenterPoint().x, thumb2.CenterPoint().y, MK_LBUTTON);
  Mouse(bar, WM_MOUSEMOVE, thumb2.CenterPoint().x, thumb2.CenterPoint().y + 30, MK_LBUTTON);
  EXPECT_GT(grid.GetTopRow(), afterRelease);
  Mouse(bar, WM_LBUTTONUP, thumb2.CenterPoint().x, thumb2.CenterPoint().y + 30);
  // The current cell is scrolled into view; the wheel scrolls three rows a notch.
  grid.GotoRow(0);
  EXPECT_EQ(grid.GetTopRow(), 0);
  grid.GotoRow(99);
  EXPECT_EQ(grid.GetBottomRow(), 99);
  grid.GotoRow(10);
  grid.SetTopRow(10);
  grid.m_CUGGrid->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
  EXPECT_EQ(grid.GetTopRow(), 13);
}

TEST_F(GridEvents, DraggingAHeadingBorderSizesTheColumn) {
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONDOWN, kColWidth, 10, MK_LBUTTON);  // the border after column 0
  Mouse(grid.m_CUGTopHdg, WM_MOUSEMOVE, kColWidth + 25, 10, MK_LBUTTON);
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONUP, kColWidth + 25, 10);
  EXPECT_EQ(grid.GetColWidth(0), kColWidth + 25);
  EXPECT_EQ(grid.Joined(), "");  // sizing is no click
  // The heading height stays unless the program allows it (OnCanSizeTopHdg).
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONDOWN, 150, 19, MK_LBUTTON);
  Mouse(grid.m_CUGTopHdg, WM_MOUSEMOVE, 150, 40, MK_LBUTTON);
  Mouse(grid.m_CUGTopHdg, WM_LBUTTONUP, 150, 40);
  EXPECT_EQ(grid.GetTH_Height(), 20);
}

// A grid whose headings the user may size.
class SizableGrid : public LogGrid {
public:
  int OnCanSizeTopHdg() override { return TRUE; }
  int OnCanSizeSideHdg() override { return TRUE; }
  void OnTopHdgSized(int* height) override { Add("TopHdgSized", *height); }
  void OnSideHdgSized(int* width) override {
    Add("SideHdgSized", *width);
    *width = 50;  // the program has the last word
  }
};

TEST_F(GridEvents, HeadingsSizeByMouseWhenTheProgramAllows) {
  SizableGrid g;
  ASSERT_TRUE(g.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 5));
  g.Clear();
  Mouse(g.m_CUGTopHdg, WM_LBUTTONDOWN, 150, 19, MK_LBUTTON);
  Mouse(g.m_CUGTopHdg, WM_MOUSEMOVE, 150, 31, MK_LBUTTON);
  Mouse(g.m_CUGTopHdg, WM_LBUTTONUP, 150, 31);
  EXPECT_EQ(g.GetTH_Height(), 32);
  Mouse(g.m_CUGSideHdg, WM_LBUTTONDOWN, 29, 50, MK_LBUTTON);
  Mouse(g.m_CUGSideHdg, WM_MOUSEMOVE, 39, 50, MK_LBUTTON);
  Mouse(g.m_CUGSideHdg, WM_LBUTTONUP, 39, 50);
  EXPECT_EQ(g.Joined(), "TopHdgSized 32; SideHdgSized 40");
  EXPECT_EQ(g.GetSH_Width(), 50);
  CRect r;
  g.m_CUGGrid->GetWindowRect(&r);
  g.ScreenToClient(&r);
  EXPECT_EQ(r.TopLeft(), CPoint(50, 32));
}

TEST_F(GridEvents, LockedColumnsStayWhileTheOthersScroll) {
  grid.SetNumberCols(12);
  grid.LockColumns(1);
  ASSERT_TRUE(grid.m_CUGHScroll->IsWindowVisible());
  grid.SetLeftCol(3);
  EXPECT_EQ(grid.GetLeftCol(), 3);
  RECT r;
  ASSERT_EQ(grid.GetCellRect(0, 0, &r), UG_SUCCESS);
  EXPECT_EQ(r.left, 0);
  ASSERT_EQ(grid.GetCellRect(3, 0, &r), UG_SUCCESS);
  EXPECT_EQ(r.left, kColWidth);
  EXPECT_EQ(grid.GetCellRect(2, 0, &r), UG_ERROR);  // scrolled out
  int col = -1;
  long row = -1;
  grid.GetCellFromPoint(kColWidth + 5, 5, &col, &row);
  EXPECT_EQ(col, 3);
  grid.GetCellFromPoint(5, 5, &col, &row);
  EXPECT_EQ(col, 0);
  // Moving to a column left of the scrolled ones brings it back; a locked one scrolls nothing.
  grid.GotoCol(1);
  EXPECT_EQ(grid.GetLeftCol(), 1);
  grid.SetLeftCol(5);
  grid.GotoCol(0);
  EXPECT_EQ(grid.GetLeftCol(), 5);
  grid.SetLeftCol(0);  // locked columns never scroll away
  EXPECT_EQ(grid.GetLeftCol(), 1);
}

TEST_F(GridEvents, MultiSelectionWithShiftControlAndDrag) {
  grid.SetMultiSelectMode(1);
  Click(Cells(), CellPoint(0, 0).x, CellPoint(0, 0).y);
  Click(Cells(), CellPoint(1, 2).x, CellPoint(1, 2).y, MK_SHIFT);
  Click(Cells(), CellPoint(3, 5).x, CellPoint(3, 5).y, MK_CONTROL);
  std::vector<std::pair<int, long>> got;
  int col;
  long row;
  for (int ok = grid.EnumFirstSelected(&col, &row); ok == UG_SUCCESS; ok = grid.EnumNextSelected(&col, &row))
    got.emplace_back(col, row);
  EXPECT_EQ(got, (std::vector<std::pair<int, long>>{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}, {3, 5}}));
  // A drag from a cell selects the cells it crosses.
  Mouse(Cells(), WM_LBUTTONDOWN, CellPoint(2, 1).x, CellPoint(2, 1).y, MK_LBUTTON);
  Mouse(Cells(), WM_MOUSEMOVE, CellPoint(3, 3).x, CellPoint(3, 3).y, MK_LBUTTON);
  Mouse(Cells(), WM_LBUTTONUP, CellPoint(3, 3).x, CellPoint(3, 3).y);
  EXPECT_TRUE(grid.IsSelected(2, 1));
  EXPECT_TRUE(grid.IsSelected(3, 3));
  EXPECT_FALSE(grid.IsSelected(0, 0));
  EXPECT_EQ(grid.GetCurrentCol(), 3);
  EXPECT_EQ(grid.GetCurrentRow(), 3);
}

}  // namespace
