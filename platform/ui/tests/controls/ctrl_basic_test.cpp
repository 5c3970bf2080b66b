// The standard controls: what the user does reaches the parent as the system's notifications, and
// the operations the program uses behave as it expects.
#include "ctrl_test_util.h"

#include "ui/controls/controls.h"
#include "ui/controls/ctrlclass.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/userinput.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>
#include <utility>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;
namespace input = orv::input;

namespace {

// Drives the wrapped controls with simulated input and checks both sides of the result: the
// notifications recorded by the parent, and the state read back through the control's own calls.
// SetUp gives each test a fresh parent window. The test body creates controls as its children with
// numeric ids, and Count looks notifications up by message, id and code. Records pile up in the
// parent, so expected counts are running totals unless the notes are cleared. Painting and raw Qt
// events take effect only once pending messages are pumped, so tests that read pixels or send Qt
// events pump first.
class ControlTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    // A fatal assertion in SetUp makes googletest skip the test body, so no test runs against a
    // parent that was not created.
    ASSERT_TRUE(CreateParent(parent));
  }
  // A fixture member, so it outlives the controls, which are locals of the test bodies and are
  // destroyed first.
  NotifyParent parent;
};

TEST_F(ControlTest, TypingIntoAnEditChangesItsTextAndTellsTheParent) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, CRect(10, 10, 200, 32), &parent, 101));
  input::Fill(edit, "Hola");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "Hola");
  EXPECT_EQ(parent.Count(WM_COMMAND, 101, EN_SETFOCUS), 1);
  // One change per typed character: four letters, four notifications.
  EXPECT_EQ(parent.Count(WM_COMMAND, 101, EN_CHANGE), 4);
  // The text reaches ::GetWindowText (any thread) too.
  char raw[16];
  ::GetWindowText(edit, raw, sizeof raw);
  EXPECT_STREQ(raw, "Hola");
  // Backspace, and focus leaving.
  input::Key(VK_BACK);
  // The key went to the edit because it still has the focus from the typing above.
  edit.GetWindowText(text);
  EXPECT_EQ(text, "Hol");
  CEdit other;
  ASSERT_TRUE(other.Create(WS_VISIBLE, CRect(10, 40, 200, 62), &parent, 102));
  other.SetFocus();
  EXPECT_EQ(parent.Count(WM_COMMAND, 101, EN_KILLFOCUS), 1);
  // A program's SetWindowText is a change as well.
  parent.notes.clear();
  edit.SetWindowText("Adiós");
  // Compares the whole list, so it also fixes the order (update before change) and rules out
  // further commands. The notes were cleared above, so the typing does not count here.
  EXPECT_EQ(parent.Commands(), (std::vector<std::pair<int, int>>{{101, EN_UPDATE}, {101, EN_CHANGE}}));
  // "Adiós" has five letters; the ó takes two bytes, which makes 4 + 2 = 6.
  EXPECT_EQ(edit.GetWindowTextLength(), 6);  // UTF-8 bytes, as a buffer needs them
}

TEST_F(ControlTest, EditLimitsReadOnlyPasswordAndSelection) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_AUTOHSCROLL, CRect(10, 10, 200, 32), &parent, 101));
  edit.LimitText(5);
  EXPECT_EQ(edit.GetLimitText(), 5u);
  // Seven characters are typed against a limit of five; the first five stay and "67" is dropped.
  input::Fill(edit, "1234567");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "12345");  // the box refuses longer input

  edit.SetSel(1, 3);
  int s = 0, e = 0;
  edit.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(1, 3));
  // The end of a selection is exclusive: (1, 3) covers "23" in "12345", so the replacement gives
  // "1" + "ab" + "45".
  edit.ReplaceSel("ab");
  edit.GetWindowText(text);
  EXPECT_EQ(text, "1ab45");
  // An end of -1 stands for the end of the text, and GetSel reports it as the real position, 5.
  edit.SetSel(0, -1);
  edit.GetSel(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(0, 5));

  edit.SetReadOnly(TRUE);
  EXPECT_TRUE(edit.GetStyle() & ES_READONLY);
  // User input must leave a read-only edit as it was, so the text is still the one ReplaceSel
  // produced.
  input::Fill(edit, "x");
  edit.GetWindowText(text);
  EXPECT_EQ(text, "1ab45");
  edit.SetReadOnly(FALSE);

  CEdit password;
  ASSERT_TRUE(password.Create(WS_VISIBLE | ES_PASSWORD, CRect(10, 40, 200, 62), &parent, 102));
  input::Fill(password, "clave");
  password.GetWindowText(text);
  // Masking affects only the display; the program reads back the real text.
  EXPECT_EQ(text, "clave");
  EXPECT_NE(password.GetPasswordChar(), 0);
  password.SetPasswordChar(0);
  EXPECT_EQ(password.GetPasswordChar(), 0);
}

TEST_F(ControlTest, MaskedEditTakesDigitsInItsPlaces) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 101));
  ASSERT_TRUE(edit.SetMask("##:##"));
  // The text fits the mask, so it is stored with its colon in place.
  edit.SetWindowText("00:00");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "00:00");
  edit.SetFocus();
  edit.SetSel(0, 0);
  input::Type("9a3");  // the letter is refused; the digits fill the places
  // The caret steps over the fixed colon. From position 0, 9 and 3 fill places 0 and 1, then 0 and
  // 7 fill places 3 and 4, giving "93:07".
  input::Type("07");
  edit.GetWindowText(text);
  EXPECT_EQ(text, "93:07");
  CEdit multi;
  ASSERT_TRUE(multi.Create(WS_VISIBLE | ES_MULTILINE, CRect(10, 40, 200, 100), &parent, 102));
  // A mask is refused on a multi-line edit, and the caller learns it from the return value.
  EXPECT_FALSE(multi.SetMask("##"));
}

TEST_F(ControlTest, MultiLineEditCountsLineBreaksAsTwoCharacters) {
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | ES_AUTOVSCROLL | WS_VSCROLL,
                          CRect(10, 10, 300, 200), &parent, 101));
  edit.SetWindowText("uno\r\ndos\r\ntres");
  EXPECT_EQ(edit.GetLineCount(), 3);
  EXPECT_EQ(edit.GetLine(1), "dos");
  // Each break counts as two characters: "uno" is at 0-2, its break at 3-4, "dos" at 5-7, its
  // break at 8-9, so "tres" starts at 10.
  EXPECT_EQ(edit.LineIndex(2), 10);
  // The argument is a character index, not a line number: 10 falls in "tres", which has four
  // characters without its break.
  EXPECT_EQ(edit.LineLength(10), 4);
  EXPECT_EQ(edit.LineFromChar(6), 1);
  // 14 is the end of the text (10 + 4), so the replacement below has nothing selected and simply
  // appends.
  edit.SetSel(14, 14);
  edit.ReplaceSel("\r\ncuatro");
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "uno\r\ndos\r\ntres\r\ncuatro");
  int s = 0, e = 0;
  edit.GetSel(s, e);
  // The caret ends after the inserted text: 14 + 2 for the break + 6 for "cuatro" = 22.
  EXPECT_EQ(s, 22);
  // Enter types a line break.
  edit.SetFocus();
  // Position 3 is just after "uno" and before its break, so Enter leaves an empty line between
  // "uno" and "dos".
  edit.SetSel(3, 3);
  input::Key(VK_RETURN);
  edit.GetWindowText(text);
  EXPECT_EQ(text, "uno\r\n\r\ndos\r\ntres\r\ncuatro");
}

TEST_F(ControlTest, ButtonsReportClicksAndAutomaticOnesKeepTheirOwnCheck) {
  CButton push, check, manual, radio1, radio2, radio3;
  ASSERT_TRUE(push.Create("&Aceptar", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 90, 34), &parent, IDOK));
  ASSERT_TRUE(check.Create("Fin Dia.", WS_VISIBLE | BS_AUTOCHECKBOX, CRect(10, 40, 120, 60), &parent, 201));
  ASSERT_TRUE(manual.Create("Manual", WS_VISIBLE | BS_CHECKBOX, CRect(10, 70, 120, 90), &parent, 202));
  // WS_GROUP starts a radio group that runs until the next control with that style: this button
  // and the next form one group, and radio3 starts another.
  ASSERT_TRUE(radio1.Create("Uno", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 100, 120, 120), &parent, 301));
  ASSERT_TRUE(radio2.Create("Dos", WS_VISIBLE | BS_AUTORADIOBUTTON, CRect(10, 130, 120, 150), &parent, 302));
  ASSERT_TRUE(
      radio3.Create("Otro grupo", WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON, CRect(10, 160, 120, 180), &parent, 303));

  input::Click(push);
  EXPECT_EQ(parent.Count(WM_COMMAND, IDOK, BN_CLICKED), 1);

  input::Click(check);
  EXPECT_EQ(check.GetCheck(), BST_CHECKED);
  input::Click(check);
  EXPECT_EQ(check.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(parent.Count(WM_COMMAND, 201, BN_CLICKED), 2);

  input::Click(manual);
  EXPECT_EQ(manual.GetCheck(), BST_UNCHECKED);  // the parent decides
  EXPECT_EQ(parent.Count(WM_COMMAND, 202, BN_CLICKED), 1);

  // Checked beforehand, so that the clicks in the first group would show up here if they cleared
  // buttons beyond their own group.
  radio3.SetCheck(BST_CHECKED);
  input::Click(radio1);
  input::Click(radio2);
  EXPECT_EQ(radio1.GetCheck(), BST_UNCHECKED);
  EXPECT_EQ(radio2.GetCheck(), BST_CHECKED);
  EXPECT_EQ(radio3.GetCheck(), BST_CHECKED);  // another group

  // The space bar presses the focused button; a disabled button reports nothing.
  push.SetFocus();
  input::Key(VK_SPACE);
  // The earlier mouse click plus the space bar make 2. The count must stay there below, since
  // neither a mouse click nor a sent BM_CLICK may get through a disabled button.
  EXPECT_EQ(parent.Count(WM_COMMAND, IDOK, BN_CLICKED), 2);
  push.EnableWindow(FALSE);
  input::Click(push);
  push.SendMessage(BM_CLICK);
  EXPECT_EQ(parent.Count(WM_COMMAND, IDOK, BN_CLICKED), 2);
  // A program's SetCheck is no click.
  const int before = parent.Count(WM_COMMAND, 201, BN_CLICKED);
  check.SetCheck(BST_CHECKED);
  EXPECT_EQ(parent.Count(WM_COMMAND, 201, BN_CLICKED), before);
}

TEST_F(ControlTest, ComboBoxSortsFindsAndReportsOnlyTheUsersSelection) {
  CComboBox sorted;
  ASSERT_TRUE(
      sorted.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT | WS_VSCROLL, CRect(10, 10, 200, 200), &parent, 401));
  // Added out of order; the sorted list becomes 1999, 2000, 2001, 2010 at indexes 0 to 3, which
  // the lookups below rely on.
  for (const char* y : {"2001", "1999", "2010", "2000"}) sorted.AddString(y);
  CString item;
  sorted.GetLBText(0, item);
  EXPECT_EQ(item, "1999");
  sorted.GetLBText(3, item);
  EXPECT_EQ(item, "2010");
  EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
  EXPECT_EQ(sorted.FindStringExact(-1, "2000"), 1);
  EXPECT_EQ(sorted.FindString(-1, "20"), 1);
  // The search begins after the given index: from -1 the first "20" prefix is "2000" at 1, and
  // from 1 the next is "2001" at 2.
  EXPECT_EQ(sorted.FindString(1, "20"), 2);
  EXPECT_EQ(sorted.FindStringExact(-1, "20"), CB_ERR);
  // The window keeps the closed box's height; the list drops below.
  CRect r;
  sorted.GetWindowRect(&r);
  // The control was created 190 high, a height that includes the dropped list; the window itself
  // must be far lower.
  EXPECT_LT(r.Height(), 60);

  EXPECT_EQ(sorted.SetCurSel(2), 2);
  // A selection made by the program is silent; only the arrow key below, which moves from 2 to 3,
  // is reported.
  EXPECT_EQ(parent.Count(WM_COMMAND, 401, CBN_SELCHANGE), 0);
  CString text;
  sorted.GetWindowText(text);
  EXPECT_EQ(text, "2001");
  sorted.SetFocus();
  input::Key(VK_DOWN);
  EXPECT_EQ(sorted.GetCurSel(), 3);
  EXPECT_EQ(parent.Count(WM_COMMAND, 401, CBN_SELCHANGE), 1);
  // An index out of range fails and also clears the current selection.
  EXPECT_EQ(sorted.SetCurSel(9), CB_ERR);
  EXPECT_EQ(sorted.GetCurSel(), CB_ERR);

  sorted.SetItemData(1, 77);
  EXPECT_EQ(sorted.GetItemData(1), 77u);
  // Returns the number of items left. The data follows its item: 77 was set on "2000" at index 1,
  // which moves to index 0.
  EXPECT_EQ(sorted.DeleteString(0), 3);
  EXPECT_EQ(sorted.GetItemData(0), 77u);

  CComboBox editable;
  ASSERT_TRUE(editable.Create(WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, CRect(10, 60, 200, 200), &parent, 402));
  editable.AddString("http://a");
  editable.AddString("http://b");
  input::Fill(editable, "www");
  editable.GetWindowText(text);
  EXPECT_EQ(text, "www");
  EXPECT_EQ(parent.Count(WM_COMMAND, 402, CBN_EDITCHANGE), 3);
  editable.SetCurSel(1);
  editable.GetWindowText(text);
  EXPECT_EQ(text, "http://b");

  // A text the program gives a field narrower than it shows from its start: the caret lies before
  // its first letter, so the field cuts its end, never its beginning ("ODOS" for "TODOS").
  CComboBox estrecha;
  ASSERT_TRUE(estrecha.Create(WS_VISIBLE | CBS_DROPDOWN | WS_VSCROLL, CRect(10, 100, 50, 200), &parent, 404));
  for (const char* t : {"ECO", "TODOS LOS TIPOS DE NOTICIA"}) estrecha.AddString(t);
  // Outside a dialog (a bar's combo) the box keeps the width it was made with; a dialog's grows
  // to its widest item (the news filter's tests).
  CRect caja;
  estrecha.GetWindowRect(&caja);
  EXPECT_EQ(caja.Width(), 40);
  // CB_GETEDITSEL returns the start of the selection in the low word, so 0 means the caret or
  // selection begins before the first letter.
  const auto inicio = [&estrecha] { return LOWORD(estrecha.SendMessage(CB_GETEDITSEL, 0, 0)); };
  const std::pair<const char*, std::function<void()>> pasos[] = {
      {"SetCurSel", [&] { estrecha.SetCurSel(1); }},
      {"SetWindowText", [&] { estrecha.SetWindowText("OTRO TEXTO MÁS LARGO QUE EL CAMPO"); }},
      {"SelectString", [&] { estrecha.SelectString(-1, "TODOS"); }},
      {"ResetContent", [&] { estrecha.ResetContent(); }},
  };
  // The order matters. SelectString needs the items, so it runs before ResetContent, which removes
  // them but is expected to leave the long text in the field. The length check rules out an empty
  // or short text such as "ECO", for which a start of 0 would prove little.
  for (const auto& [paso, hacer] : pasos) {
    SCOPED_TRACE(paso);
    hacer();
    estrecha.GetWindowText(text);
    EXPECT_GT(text.GetLength(), 10);
    EXPECT_EQ(inicio(), 0);
  }
}

// A 16x16 bitmap of one colour.
void Solid(CBitmap& b, COLORREF colour) {
  // An ASSERT here returns from this helper only; the calling test goes on. With null bits the
  // pixels start undefined, hence the fill over the whole area.
  ASSERT_TRUE(b.CreateBitmap(16, 16, 1, 32, nullptr));
  CDC dc;
  ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
  CBitmap* old = dc.SelectObject(&b);
  dc.FillSolidRect(0, 0, 16, 16, colour);
  // The previous bitmap goes back in before the DC is destroyed, because GDI allows a bitmap to be
  // selected into only one DC at a time.
  dc.SelectObject(old);
}

TEST_F(ControlTest, ComboBoxItemsKeepTheirPicturesAndShowTheSelectedOne) {
  CBitmap red, blue;
  Solid(red, RGB(255, 0, 0));
  Solid(blue, RGB(0, 0, 255));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(10, 10, 200, 200), &parent, 403));
  for (const char* t : {"Uno", "Dos", "Tres"}) combo.AddString(t);
  EXPECT_EQ(combo.GetItemBitmap(0), nullptr);
  EXPECT_EQ(combo.SetItemBitmap(1, red), CB_OKAY);
  EXPECT_EQ(combo.SetItemBitmap(2, blue), CB_OKAY);
  // Three items have indexes 0 to 2, so 3 is refused, and asking for its picture gives null.
  EXPECT_EQ(combo.SetItemBitmap(3, red), CB_ERR);
  EXPECT_EQ(combo.GetItemBitmap(3), nullptr);
  EXPECT_EQ(combo.GetItemBitmap(1), static_cast<HBITMAP>(red));

  // The closed field shows the selected item's picture before its text.
  combo.SetCurSel(1);
  orv::PumpPendingMessages();
  // Counts the pure red pixels in the left 30 by 20 corner of the closed box, where the picture is
  // drawn; with no surface the count is 0.
  const auto reds = [&combo] {
    orv::Surface* s = combo.GetSurface();
    int n = 0;
    for (int y = 0; s && y < 20; ++y)
      for (int x = 0; x < 30; ++x) n += s->Pixel(x, y) == RGB(255, 0, 0) ? 1 : 0;
    return n;
  };
  // A whole 16 by 16 picture would give 256 red pixels, so the threshold allows for part of it not
  // showing.
  EXPECT_GE(reds(), 100);

  // Replaced, removed, and gone with its item; the others keep theirs.
  EXPECT_EQ(combo.SetItemBitmap(1, blue), CB_OKAY);
  EXPECT_EQ(combo.GetItemBitmap(1), static_cast<HBITMAP>(blue));
  orv::PumpPendingMessages();
  EXPECT_EQ(reds(), 0);
  EXPECT_EQ(combo.SetItemBitmap(1, nullptr), CB_OKAY);
  EXPECT_EQ(combo.GetItemBitmap(1), nullptr);
  combo.SetItemBitmap(1, red);
  // Pictures move with their items: with "Uno" gone, "Dos" (red) is at 0 and "Tres" (blue) at 1.
  // The next deletion leaves "Tres" alone at 0.
  combo.DeleteString(0);
  EXPECT_EQ(combo.GetItemBitmap(0), static_cast<HBITMAP>(red));
  EXPECT_EQ(combo.GetItemBitmap(1), static_cast<HBITMAP>(blue));
  combo.DeleteString(0);
  EXPECT_EQ(combo.GetItemBitmap(0), static_cast<HBITMAP>(blue));
  // An inserted item starts without a picture and must not take over the blue one that was at its
  // index.
  combo.InsertString(0, "Cero");
  EXPECT_EQ(combo.GetItemBitmap(0), nullptr);
  combo.ResetContent();
  combo.AddString("Nuevo");
  EXPECT_EQ(combo.GetItemBitmap(0), nullptr);
}

TEST_F(ControlTest, SortedListsReadInSpanishOrder) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LBS_SORT, CRect(10, 10, 200, 200), &parent, 502));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | CBS_DROPDOWNLIST | CBS_SORT, CRect(10, 210, 200, 400), &parent, 402));
  for (const char* name : {"Dow Jones", "BBVA", "Ñandú", "Dólar", "Banco Santander", "nube"}) {
    list.AddString(name);
    combo.AddString(name);
  }
  // Case and accents do not decide the order here: "Banco" precedes "BBVA" because a comes before
  // b, and "Dólar" precedes "Dow Jones" because l comes before w. Ñ is a letter of its own after
  // n, so "Ñandú" follows "nube".
  const std::vector<CString> expected = {"Banco Santander", "BBVA", "Dólar", "Dow Jones", "nube", "Ñandú"};
  for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
    CString a, b;
    list.GetText(i, a);
    combo.GetLBText(i, b);
    EXPECT_EQ(a, expected[static_cast<std::size_t>(i)]) << i;
    EXPECT_EQ(b, expected[static_cast<std::size_t>(i)]) << i;
  }
}

TEST_F(ControlTest, ListBoxSortsSearchesByPrefixAndSelects) {
  CListBox list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_SORT | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT,
                          CRect(10, 10, 200, 200), &parent, 501));
  // Sorted without regard to case: Alberto, Ana, luis, pedro at indexes 0 to 3.
  for (const char* nick : {"pedro", "Ana", "luis", "Alberto"}) list.AddString(nick);
  CString text;
  list.GetText(0, text);
  EXPECT_EQ(text, "Alberto");
  list.GetText(3, text);
  EXPECT_EQ(text, "pedro");
  EXPECT_EQ(list.FindString(-1, "a"), 0);  // case-insensitive prefix from the top
  EXPECT_EQ(list.FindString(0, "a"), 1);
  EXPECT_EQ(list.FindString(1, "a"), 0);  // wraps round
  EXPECT_EQ(list.FindStringExact(-1, "LUIS"), 2);
  EXPECT_EQ(list.FindString(-1, "x"), LB_ERR);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  EXPECT_EQ(list.SetCurSel(2), 2);
  EXPECT_EQ(list.GetCurSel(), 2);
  EXPECT_EQ(parent.Count(WM_COMMAND, 501, LBN_SELCHANGE), 0);
  // Deletes the selected item: three remain, and the selection disappears instead of passing to
  // the neighbour.
  EXPECT_EQ(list.DeleteString(2), 3);
  EXPECT_EQ(list.GetCurSel(), LB_ERR);
  EXPECT_EQ(list.GetSelCount(), LB_ERR);  // a single-selection list

  list.SetFocus();
  list.SetCurSel(0);
  input::Key(VK_DOWN);
  EXPECT_EQ(list.GetCurSel(), 1);
  EXPECT_EQ(parent.Count(WM_COMMAND, 501, LBN_SELCHANGE), 1);
  // A double click on an item selects it and reports the double click.
  input::DoubleClick(list, POINT{10, 5});
  EXPECT_EQ(list.GetCurSel(), 0);
  EXPECT_EQ(parent.Count(WM_COMMAND, 501, LBN_DBLCLK), 1);

  CListBox multi;
  ASSERT_TRUE(multi.Create(WS_VISIBLE | LBS_EXTENDEDSEL, CRect(210, 10, 380, 200), &parent, 502));
  for (const char* s : {"a", "b", "c", "d"}) multi.AddString(s);
  multi.SetSel(1);
  multi.SetSel(3);
  EXPECT_EQ(multi.GetSelCount(), 2);
  int items[4] = {};
  // The selected indexes come back in ascending order, and the return value says how many were
  // written.
  EXPECT_EQ(multi.GetSelItems(4, items), 2);
  EXPECT_EQ(items[0], 1);
  EXPECT_EQ(items[1], 3);
  // Index -1 applies the change to all the items.
  multi.SetSel(-1, FALSE);
  EXPECT_EQ(multi.GetSelCount(), 0);
}

TEST_F(ControlTest, ParentColoursAControlThroughTheColourRequest) {
  CStatic white, plain;
  ASSERT_TRUE(white.Create("Blanco", WS_VISIBLE | SS_LEFT, CRect(10, 10, 110, 40), &parent, 1004));
  ASSERT_TRUE(plain.Create("Normal", WS_VISIBLE | SS_LEFT, CRect(10, 50, 110, 80), &parent, 1005));
  std::vector<UINT> kinds;
  // Returning a brush sets the control's background; null leaves the default. The white brush is a
  // stock object, so nobody has to delete it.
  parent.colour = [&](CDC* dc, CWnd* wnd, UINT kind) -> HBRUSH__* {
    kinds.push_back(kind);
    if (wnd == &white) {
      dc->SetTextColor(RGB(200, 0, 0));
      return static_cast<HBRUSH__*>(GetStockObject(WHITE_BRUSH));
    }
    return nullptr;
  };
  white.Invalidate();
  plain.Invalidate();
  orv::PumpPendingMessages();
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), CTLCOLOR_STATIC);
  orv::Surface* ws = white.GetSurface();
  orv::Surface* ps = plain.GetSurface();
  // In a label 100 wide this point lies to the right of the short text, so it shows pure
  // background.
  EXPECT_EQ(ws->Pixel(95, 25), RGB(255, 255, 255));
  EXPECT_NE(ps->Pixel(95, 25), RGB(255, 255, 255));
  // The text is drawn in the colour the parent set.
  int red = 0;
  for (int y = 0; y < ws->Height(); ++y)
    for (int x = 0; x < ws->Width(); ++x) {
      const COLORREF c = ws->Pixel(x, y);
      // Smoothed text blends with the background, so this accepts any clearly red pixel instead of
      // exactly RGB(200, 0, 0).
      red += GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80 ? 1 : 0;
    }
  EXPECT_GT(red, 5);
}

// A control subclass sees the keys first and decides about the default processing.
class NoEnterEdit : public CEdit {
public:
  int enters = 0;

protected:
  void OnChar(UINT ch, UINT repeat, UINT flags) override {
    // 13 is Enter and 27 is Escape. Returning without calling the base class keeps the edit from
    // ever handling these characters.
    if (ch == 13 || ch == 27) return;  // swallowed
    CEdit::OnChar(ch, repeat, flags);
  }
  void OnKeyDown(UINT key, UINT repeat, UINT flags) override {
    CEdit::OnKeyDown(key, repeat, flags);
    // Enter arrives as a key press before its character, so it is counted here even though OnChar
    // drops the character.
    if (key == VK_RETURN) ++enters;
  }
};

TEST_F(ControlTest, DialogItemsCanBeTakenOverBySubclassesThatFilterKeys) {
  CEdit original;
  ASSERT_TRUE(original.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 601));
  const HWND h = original;
  NoEnterEdit chat;
  ASSERT_TRUE(chat.SubclassDlgItem(601, &parent));
  // The window changes owner: the first object loses its handle, and looking the handle up now
  // finds the subclass. The window and its id stay the same.
  EXPECT_EQ(original.m_hWnd, nullptr);
  EXPECT_EQ(chat.m_hWnd, h);
  EXPECT_EQ(CWnd::FromHandle(h), &chat);
  input::Fill(chat, "hola");
  input::Key(VK_RETURN);
  CString text;
  chat.GetWindowText(text);
  EXPECT_EQ(text, "hola");
  EXPECT_EQ(chat.enters, 1);
  EXPECT_EQ(parent.GetDlgItemText(601, text), 4);
  parent.SetDlgItemInt(601, static_cast<UINT>(-25));
  BOOL ok = FALSE;
  // The number is read as signed, so -25 survives the trip through the unsigned parameter and
  // result.
  EXPECT_EQ(static_cast<int>(parent.GetDlgItemInt(601, &ok)), -25);
  EXPECT_TRUE(ok);
  parent.SetDlgItemText(601, "12x");
  parent.GetDlgItemInt(601, &ok);
  // Trailing characters make the conversion fail; the digits in front are not accepted on their
  // own.
  EXPECT_FALSE(ok);
}

TEST_F(ControlTest, AControlPaintsItsWidgetIntoItsSurface) {
  // The group box comes first, as in a template: it lies above the controls it frames, and lets
  // them show through its middle.
  CButton group, button;
  ASSERT_TRUE(group.Create("Grupo", WS_VISIBLE | BS_GROUPBOX, CRect(5, 5, 200, 100), &parent, 2));
  ASSERT_TRUE(button.Create("Botón", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 20, 110, 50), &parent, 1));
  orv::PumpPendingMessages();
  orv::Surface* s = button.GetSurface();
  ASSERT_NE(s, nullptr);
  // Some dark text pixels in the middle of the button.
  int dark = 0;
  for (int y = 8; y < 22; ++y)
    for (int x = 20; x < 80; ++x) dark += GetRValue(s->Pixel(x, y)) < 100 ? 1 : 0;
  EXPECT_GT(dark, 10);
  // The button lies at 10,20 in the parent, so its pixel x,y is compared with 10 + x, 20 + y of
  // the composed picture.
  const QImage picture = orv::ComposeWindowImage(parent);
  int same = 0;
  for (int y = 8; y < 22; ++y)
    for (int x = 20; x < 80; ++x) same += orv::FromQRgb(picture.pixel(10 + x, 20 + y)) == s->Pixel(x, y) ? 1 : 0;
  // Every one of the 14 rows of 60 sampled pixels must match, which shows that the group box above
  // covers none of them.
  EXPECT_EQ(same, 14 * 60);
}

// Qt input as the widgets get it on screen.
void QtKey(QWidget* w, int key, const QString& text) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
  QCoreApplication::sendEvent(w, &release);
}

void QtClick(QWidget* w) {
  const QPointF at(w->width() / 2.0, w->height() / 2.0);
  const QPointF global = w->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &press);
  // Qt's release event lists the buttons still held, so the left button is named as the cause but
  // no longer as pressed.
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &release);
}

class KeyLog : public CEdit {
public:
  std::vector<UINT> seen;

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    // Recorded before the base class runs, so the log shows the order of arrival.
    if (m == WM_KEYDOWN || m == WM_CHAR || m == WM_KEYUP) seen.push_back(m);
    return CEdit::WindowProc(m, w, l);
  }
};

TEST_F(ControlTest, QtInputAtAControlsWidgetBecomesTheControlsMessages) {
  KeyLog edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &parent, 101));
  edit.SetFocus();
  QtKey(orv::FindControl(edit)->Widget(), Qt::Key_A, "a");
  EXPECT_EQ(edit.GetWindowTextLength(), 0);  // nothing happens before the messages are routed
  orv::PumpPendingMessages();
  CString text;
  edit.GetWindowText(text);
  EXPECT_EQ(text, "a");
  // The exact list shows that one key stroke gives one message of each kind, in the system's
  // order, with none doubled.
  EXPECT_EQ(edit.seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));

  CButton button;
  ASSERT_TRUE(button.Create("Ir", WS_VISIBLE, CRect(10, 40, 90, 64), &parent, 7));
  QtClick(orv::FindControl(button)->Widget());
  orv::PumpPendingMessages();
  EXPECT_EQ(parent.Count(WM_COMMAND, 7, BN_CLICKED), 1);
  EXPECT_EQ(CWnd::GetFocus(), &button);  // the click gave it the focus
}

// A parent whose button handler works another control meanwhile, as a modal dialog it opens would.
class NestingParent : public NotifyParent {
public:
  // Not owned; while it is null the handler only records the command.
  CEdit* other = nullptr;

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
    if (LOWORD(wParam) == 7 && HIWORD(wParam) == BN_CLICKED && other) {
      other->SetFocus();
      QtKey(orv::FindControl(*other)->Widget(), Qt::Key_X, "x");
      // Routes the key while the click is still being handled, so the other edit has its text
      // before this handler returns.
      orv::PumpPendingMessages();
    }
    // Still called, so the click is recorded like any other.
    return NotifyParent::OnCommand(wParam, lParam);
  }
};

TEST_F(ControlTest, OtherControlsTakeInputWhileAClickIsHandled) {
  NestingParent nesting;
  ASSERT_TRUE(CreateParent(nesting));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_VISIBLE, CRect(10, 10, 200, 32), &nesting, 101));
  CButton button;
  ASSERT_TRUE(button.Create("Abrir", WS_VISIBLE, CRect(10, 40, 90, 64), &nesting, 7));
  // Set once both controls exist, and before the click that makes the handler use it.
  nesting.other = &edit;
  input::Click(button);
  CString text;
  edit.GetWindowText(text);
  // Nothing is pumped after the click, so the "x" can only have arrived during the handler's own
  // nested pump.
  EXPECT_EQ(text, "x");
}

}  // namespace

TEST_F(ControlTest, AWindowInsideAnEtchedFrameShowsThroughTheFrame) {
  // A dialog may place a grid inside a frame static: the frame's widget shows only its edge,
  // and the window inside it must show too.
  CStatic frame;
  ASSERT_TRUE(frame.Create("", WS_VISIBLE | SS_ETCHEDFRAME, CRect(10, 10, 310, 210), &parent, 601));
  orv::QtWindow* host = frame.GetQtWindow();
  ASSERT_NE(host, nullptr);
  // The frame is 300 by 200, so this point is its middle, which the mask leaves out.
  EXPECT_FALSE(host->mask().contains(QPoint(150, 100)));  // the frame alone: its edge
  CWnd inside;
  // A child of the frame and not of the parent; it covers 20,20 to 280,180, which includes the
  // middle point.
  ASSERT_TRUE(inside.Create(nullptr, "rejilla", WS_CHILD | WS_VISIBLE, CRect(20, 20, 280, 180), &frame, 602));
  EXPECT_TRUE(host->mask().contains(QPoint(150, 100)));
  // Outside the inner window, so this point comes from the frame's edge: the mask joins the two
  // areas and does not replace one with the other.
  EXPECT_TRUE(host->mask().contains(QPoint(2, 2)));
  inside.ShowWindow(SW_HIDE);
  // Hiding the inner window must update the mask at once, without any messages being pumped.
  EXPECT_FALSE(host->mask().contains(QPoint(150, 100)));
}
