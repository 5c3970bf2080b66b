// The grid's table without windows: cells and defaults, extra memory and fade fields through
// sorts and moves, rows and columns, sizes, sorting, selection and the menu model.
#include "grid/ugctrl.h"

#include "testsupport/comma_locale.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The texts of one column, top to bottom.
std::vector<std::string> Column(const CUGCtrl& g, int col) {
  std::vector<std::string> out;
  // Reads through QuickGetText, so a cell with no text of its own shows its column's default text
  // here, and a blank row gives an empty string.
  for (long r = 0; r < g.GetNumberRows(); ++r) out.emplace_back(g.QuickGetText(col, r));
  return out;
}

// Payload the tests put in a cell's extra memory. It has no pointers or constructors, so copying
// its bytes copies all of it. The strcpy calls that fill text rely on codes of at most seven
// characters plus the terminator.
struct Code {
  char text[8];
  int changed;
};

TEST(GridModel, CellsTakeTheColumnDefaultUnderTheirOwnProperties) {
  CUGCtrl g;
  ASSERT_EQ(g.SetNumberCols(3, FALSE), UG_SUCCESS);
  ASSERT_EQ(g.SetNumberRows(2, FALSE), UG_SUCCESS);
  CUGCell def;
  g.GetColDefault(1, &def);
  // The default gets four properties and cell (1, 0) below gets only a text colour, so the merged
  // cell can show each property coming from the right source.
  def.SetMask("##:##");
  def.SetAlignment(UG_ALIGNCENTER);
  def.SetText("00:00");
  def.SetCellType(UGCT_DROPLIST);
  g.SetColDefault(1, &def);
  // Only the text colour becomes the cell's own. Had this also stored text, the default "00:00"
  // would no longer show through.
  g.QuickSetTextColor(1, 0, RGB(200, 0, 0));

  CUGCell cell;
  ASSERT_EQ(g.GetCell(1, 0, &cell), UG_SUCCESS);
  EXPECT_STREQ(cell.GetText(), "00:00");
  EXPECT_STREQ(cell.GetMask(), "##:##");
  EXPECT_EQ(cell.GetAlignment(), UG_ALIGNCENTER);
  EXPECT_EQ(cell.GetCellType(), UGCT_DROPLIST);
  EXPECT_EQ(cell.GetTextColor(), RGB(200, 0, 0));
  EXPECT_STREQ(g.QuickGetText(1, 1), "00:00");  // the default text shows in every row
  g.QuickSetText(1, 1, "09:30");
  EXPECT_STREQ(g.QuickGetText(1, 1), "09:30");
  // Headings do not take the column default.
  g.GetCell(1, -1, &cell);
  // The same CUGCell held column 1's mask a moment ago, so this also shows that GetCell replaces
  // the old contents instead of adding to them.
  EXPECT_FALSE(cell.IsPropertySet(CUGCell::PropMask));
  EXPECT_STREQ(cell.GetText(), "");
  // Colours a cell leaves unset are answered as the grid draws them, and stay unset: a heading's
  // are the headings' colours, a cell's the cells'.
  g.SetHeadingDefColours(RGB(1, 2, 3), RGB(212, 208, 200));
  g.SetDefColours(RGB(4, 5, 6), RGB(250, 250, 240));
  // The rows are written -1L, 0L and 1L because a braced list in a range-for deduces one element
  // type, and a plain int row would make a different tuple. The three cases are a top heading, a
  // side heading and an ordinary cell without colours.
  for (const auto& [col, row, text, back] :
       {std::tuple{1, -1L, RGB(1, 2, 3), RGB(212, 208, 200)}, std::tuple{-1, 0L, RGB(1, 2, 3), RGB(212, 208, 200)},
        std::tuple{2, 1L, RGB(4, 5, 6), RGB(250, 250, 240)}}) {
    ASSERT_EQ(g.GetCell(col, row, &cell), UG_SUCCESS);
    EXPECT_EQ(cell.GetBackColor(), back) << col << "," << row;
    EXPECT_EQ(cell.GetTextColor(), text) << col << "," << row;
    // The getter answers with a colour although the property is unset. Callers that need to know
    // whether the cell has its own colour must ask IsPropertySet, not compare colours.
    EXPECT_FALSE(cell.IsPropertySet(CUGCell::PropBackColor));
    g.SetCell(col, row, &cell);  // read and written back, the cell follows later defaults
  }
  // This second change of heading colours tests the write-back in the loop. If SetCell had stored
  // the answered colour, the heading would stay at RGB(212, 208, 200).
  g.SetHeadingDefColours(RGB(0, 0, 0), RGB(102, 153, 204));
  g.GetCell(1, -1, &cell);
  EXPECT_EQ(cell.GetBackColor(), RGB(102, 153, 204));
  g.GetCell(1, 0, &cell);
  EXPECT_EQ(cell.GetTextColor(), RGB(200, 0, 0)) << "a colour of its own stays";
  // Outside the table.
  EXPECT_EQ(g.GetCell(3, 0, &cell), UG_ERROR);
  // With three columns and two rows the last valid indexes are 2 and 1. Index -1 addresses the
  // headings, so -2 is the first one outside on that side.
  EXPECT_EQ(g.GetCell(0, 2, &cell), UG_ERROR);
  EXPECT_EQ(g.GetCell(-2, 0, &cell), UG_ERROR);
  // Reading text outside the table gives an empty string, not a null pointer, so callers can use
  // the result directly. Writing there reports UG_ERROR.
  EXPECT_STREQ(g.QuickGetText(7, 7), "");
  EXPECT_EQ(g.QuickSetText(0, -2, "x"), UG_ERROR);
}

TEST(GridModel, NumbersShowTheirDecimalsAndFontsAreKeptByDescription) {
  CUGCtrl g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(1, FALSE);
  CUGCell cell;
  g.GetCell(-1, 0, &cell);
  cell.SetNumberDecimals(0);
  cell.SetNumber(1.0);
  g.SetCell(-1, 0, &cell);
  EXPECT_STREQ(g.QuickGetText(-1, 0), "1");
  // Changing the decimals after the number was set formats the text again: 1.0 shown as "1"
  // becomes "1.000", while the value stays 1.0.
  cell.SetNumberDecimals(3);
  EXPECT_STREQ(cell.GetText(), "1.000");
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 1.0);
  // The number is taken from the leading numeric part of the text, and the trailing letters are
  // ignored.
  cell.SetText("12.5abc");
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 12.5);

  // Zeroing the structure first gives the fields not set here a known value, so the same
  // description passed twice is really equal.
  LOGFONT lf{};
  lf.lfHeight = -13;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  g.QuickSetFont(0, 0, lf);
  g.GetCell(0, 0, &cell);
  LOGFONT back{};
  ASSERT_TRUE(cell.GetLogFont(&back));
  EXPECT_EQ(back.lfWeight, FW_BOLD);
  EXPECT_NE(cell.GetFont(), nullptr);
  CUGCell other;
  other.SetFont(lf);
  // Two cells given equal descriptions share one font id, although one got its font through the
  // grid and the other directly.
  EXPECT_EQ(other.GetFontId(), cell.GetFontId());
  cell.UnSetFont();
  EXPECT_EQ(cell.GetFont(), nullptr);
}

TEST(GridModel, CellNumbersKeepTheirPointUnderACommaLocale) {
  orv::test::CommaLocale comma;
  // The skip returns from the test, since under a point locale the checks below would pass without
  // proving anything. With a decimal comma, the C library's own conversions would write "12,50"
  // and stop reading "12.5" after the 12.
  if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this machine";
  CUGCell cell;
  cell.SetNumberDecimals(2);
  cell.SetNumber(12.5);
  EXPECT_STREQ(cell.GetText(), "12.50");
  cell.SetText("12.5");
  EXPECT_DOUBLE_EQ(cell.GetNumber(), 12.5);
}

TEST(GridModel, ExtraMemoryAndFadeFieldsTravelWithTheirCell) {
  CUGCtrl g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(3, FALSE);
  const char* codes[] = {"SAN", "BBVA", "ITX"};
  for (long r = 0; r < 3; ++r) {
    CUGCell cell;
    g.GetCell(0, r, &cell);
    // The block belongs to this local cell. The grid gets it only through SetCell at the end of
    // the pass, so everything must be filled in before that call.
    auto* code = static_cast<Code*>(cell.AllocExtraMem(sizeof(Code)));
    ASSERT_NE(code, nullptr);
    std::strcpy(code->text, codes[r]);
    code->changed = static_cast<int>(r);
    cell.SetText(codes[r]);
    // Each value is derived from the original row, which lets the check after the sort tell which
    // row a cell came from.
    cell.m_nCuentaAtras = 3 + static_cast<std::uint32_t>(r);
    cell.m_crFondoGuardado = RGB(1, 2, static_cast<BYTE>(r));
    g.SetCell(0, r, &cell);
  }
  ASSERT_EQ(g.SortBy(0, UG_SORT_ASCENDING), UG_SUCCESS);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"BBVA", "ITX", "SAN"}));
  for (long r = 0; r < 3; ++r) {
    CUGCell cell;
    g.GetCell(0, r, &cell);
    ASSERT_EQ(cell.GetExtraMemSize(), static_cast<long>(sizeof(Code)));
    const auto* code = static_cast<const Code*>(cell.GetExtraMemPtr());
    EXPECT_STREQ(code->text, cell.GetText());
    // Finds the row the code was in before the sort. For "BBVA", now on top, this gives 1, so the
    // block must hold 1, the counter 4 and the colour RGB(1, 2, 1).
    const int original = static_cast<int>(std::find_if(std::begin(codes), std::end(codes), [&](const char* c) {
                                            return std::strcmp(c, cell.GetText()) == 0;
                                          }) - std::begin(codes));
    EXPECT_EQ(code->changed, original);
    EXPECT_EQ(cell.m_nCuentaAtras, 3u + static_cast<std::uint32_t>(original));
    EXPECT_EQ(cell.m_crFondoGuardado, RGB(1, 2, static_cast<BYTE>(original)));
  }
  // A copy is independent; clearing frees the block.
  CUGCell a;
  g.GetCell(0, 0, &a);
  CUGCell b(a);
  // Writing 99 through the copy must leave the source's block alone, so copying a cell has to
  // duplicate the block and not share the pointer.
  static_cast<Code*>(b.GetExtraMemPtr())->changed = 99;
  EXPECT_NE(static_cast<const Code*>(a.GetExtraMemPtr())->changed, 99);
  b.ClearExtraMem();
  EXPECT_EQ(b.GetExtraMemPtr(), nullptr);
  EXPECT_EQ(b.AllocExtraMem(0), nullptr);
  // Inserting a row above moves the cell down with its memory.
  g.InsertRow(0);
  CUGCell moved;
  g.GetCell(0, 1, &moved);
  EXPECT_STREQ(static_cast<const Code*>(moved.GetExtraMemPtr())->text, "BBVA");
}

TEST(GridModel, TheStoredCellIsReachedInPlaceWithoutTheColumnDefault) {
  CUGCtrl g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(2, FALSE);
  CUGCell def;
  def.SetBackColor(RGB(9, 9, 9));
  g.SetColDefault(0, &def);
  CUGCell* stored = g.GetStoredCell(0, 1);
  // Unlike GetCell, which fills a caller's copy, this hands out the grid's own cell: writes
  // through the pointer need no SetCell.
  ASSERT_NE(stored, nullptr);
  EXPECT_FALSE(stored->IsPropertySet(CUGCell::PropBackColor));  // the default is not laid under it
  auto* code = static_cast<Code*>(stored->AllocExtraMem(sizeof(Code)));
  std::strcpy(code->text, "TEF");
  stored->m_nCuentaAtras = 2;
  // What was written in place is what the grid hands out.
  CUGCell copy;
  g.GetCell(0, 1, &copy);
  EXPECT_STREQ(static_cast<const Code*>(copy.GetExtraMemPtr())->text, "TEF");
  EXPECT_EQ(copy.m_nCuentaAtras, 2u);
  // The merge with the column default still happens on reading, so the copy has the colour that
  // the stored cell lacks.
  EXPECT_EQ(copy.GetBackColor(), RGB(9, 9, 9));
  // Headings are stored cells too; outside the table there is none.
  EXPECT_NE(g.GetStoredCell(-1, -1), nullptr);
  EXPECT_EQ(g.GetStoredCell(2, 0), nullptr);
  EXPECT_EQ(g.GetStoredCell(0, 2), nullptr);
  // The cast picks the const overload, which has to apply the same bounds.
  EXPECT_EQ(static_cast<const CUGCtrl&>(g).GetStoredCell(-2, 0), nullptr);
}

TEST(GridModel, RowsAndColumnsInsertDeleteAndMoveWithTheirCells) {
  CUGCtrl g;
  g.SetNumberCols(3, FALSE);
  g.SetNumberRows(2, FALSE);
  for (int c = 0; c < 3; ++c) {
    // Each column is marked in three ways: heading A, B or C, width 10, 20 or 30, and default
    // param 100, 101 or 102. A move that left one of them behind would show up.
    g.QuickSetText(c, -1, std::string(1, static_cast<char>('A' + c)).c_str());
    g.SetColWidth(c, 10 * (c + 1));
    CUGCell def;
    g.GetColDefault(c, &def);
    def.SetParam(c + 100);
    g.SetColDefault(c, &def);
  }
  // FALSE places the column after the target and TRUE before it. Moving 0 after 2 turns A B C into
  // B C A; moving 2 before 0 turns it back.
  ASSERT_EQ(g.MoveColPosition(0, 2, FALSE), UG_SUCCESS);  // A after C
  EXPECT_STREQ(g.QuickGetText(0, -1), "B");
  EXPECT_STREQ(g.QuickGetText(1, -1), "C");
  EXPECT_STREQ(g.QuickGetText(2, -1), "A");
  EXPECT_EQ(g.GetColWidth(2), 10);
  CUGCell def;
  g.GetColDefault(2, &def);
  EXPECT_EQ(def.GetParam(), 100);
  ASSERT_EQ(g.MoveColPosition(2, 0, TRUE), UG_SUCCESS);  // A before B again
  EXPECT_STREQ(g.QuickGetText(0, -1), "A");
  EXPECT_STREQ(g.QuickGetText(2, -1), "C");

  // Set before the insert, because the new column takes its width from this default. Columns with
  // a width of their own keep it.
  g.SetDefColWidth(44);
  ASSERT_EQ(g.InsertCol(1), UG_SUCCESS);
  EXPECT_EQ(g.GetNumberCols(), 4);
  EXPECT_EQ(g.GetColWidth(1), 44);
  EXPECT_STREQ(g.QuickGetText(2, -1), "B");
  ASSERT_EQ(g.DeleteCol(1), UG_SUCCESS);
  ASSERT_EQ(g.AppendCol(), UG_SUCCESS);
  EXPECT_EQ(g.GetNumberCols(), 4);
  // Four columns end at index 3, so index 4 is refused. An out-of-range source fails in the same
  // way for a move.
  EXPECT_EQ(g.DeleteCol(4), UG_ERROR);
  EXPECT_EQ(g.MoveColPosition(9, 0, TRUE), UG_ERROR);

  g.QuickSetText(0, 0, "r0");
  g.QuickSetText(0, 1, "r1");
  g.SetRowHeight(1, 33);
  ASSERT_EQ(g.AppendRow(), UG_SUCCESS);
  // The rows go from r0, r1, blank to r0, blank, r1, blank. The height 33 set on row 1 follows r1
  // to row 2, and the inserted row has the default height.
  ASSERT_EQ(g.InsertRow(1), UG_SUCCESS);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"r0", "", "r1", ""}));
  EXPECT_EQ(g.GetRowHeight(2), 33);
  EXPECT_EQ(g.GetRowHeight(1), g.GetDefRowHeight());
  ASSERT_EQ(g.DeleteRow(0), UG_SUCCESS);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"", "r1", ""}));
  // Three rows remain, so 3 is one past the end for a delete and 5 is beyond even the append
  // position. The refused calls must leave the count at 3.
  EXPECT_EQ(g.DeleteRow(3), UG_ERROR);
  EXPECT_EQ(g.InsertRow(5), UG_ERROR);
  EXPECT_EQ(g.SetNumberRows(-1), UG_ERROR);
  EXPECT_EQ(g.SetNumberCols(orv::grid::kMaxColumns + 1), UG_ERROR);
  EXPECT_EQ(g.GetNumberRows(), 3);
  // The default row height applies to rows without their own.
  g.SetDefRowHeight(21);
  EXPECT_EQ(g.GetRowHeight(0), 21);
  EXPECT_EQ(g.GetRowHeight(1), 33);
  g.SetTH_Height(25);
  // Column -1 is the side heading, so its width is read back both as the heading width and as an
  // ordinary column width.
  g.SetSH_ColWidth(-1, 31);
  EXPECT_EQ(g.GetTH_Height(), 25);
  EXPECT_EQ(g.GetSH_Width(), 31);
  EXPECT_EQ(g.GetColWidth(-1), 31);
}

// Sorts numbers as numbers, blank cells last in both directions.
class NumericGrid : public CUGCtrl {
public:
  int calls = 0;
  int lastFlags = 0;
  // The result is negative when a goes first and positive when b does. The direction is applied
  // here, through flags, and not by the caller turning the result round.
  int OnSortEvaluate(CUGCell* a, CUGCell* b, int flags) override {
    ++calls;
    lastFlags = flags;
    const bool ea = *a->GetText() == 0, eb = *b->GetText() == 0;
    // Returned before the direction is looked at, so a blank sorts after any number both ways.
    // Negating this for descending would bring blanks to the top. Two blanks are equal.
    if (ea || eb) return ea == eb ? 0 : (ea ? 1 : -1);
    const double x = a->GetNumber(), y = b->GetNumber();
    const int c = x < y ? -1 : (x > y ? 1 : 0);
    return flags == UG_SORT_ASCENDING ? c : -c;
  }
};

TEST(GridModel, SortByUsesTheEvaluateCallbackAndMovesWholeRows) {
  NumericGrid g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(5, FALSE);
  // Chosen so that text order and number order differ: byte by byte "10.5" would come before "2"
  // and "9.8".
  const char* values[] = {"9.8", "", "10.5", "-3", "2"};
  for (long r = 0; r < 5; ++r) {
    g.QuickSetText(0, r, values[r]);
    g.QuickSetText(1, r, ("fila" + std::to_string(r)).c_str());
    g.QuickSetParam(-1, r, r);  // the side heading cell moves with its row
  }
  ASSERT_EQ(g.SortBy(0, UG_SORT_ASCENDING), UG_SUCCESS);
  EXPECT_GT(g.calls, 0);
  EXPECT_EQ(g.lastFlags, UG_SORT_ASCENDING);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"-3", "2", "9.8", "10.5", ""}));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"fila3", "fila4", "fila0", "fila2", "fila1"}));
  CUGCell side;
  g.GetCell(-1, 0, &side);
  // Row 3 held "-3", the smallest number, so its param 3 must now be in the top side heading.
  EXPECT_EQ(side.GetParam(), 3);
  g.SortBy(0, UG_SORT_DESCENDING);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"10.5", "9.8", "2", "-3", ""}));
  EXPECT_EQ(g.SortBy(5, UG_SORT_ASCENDING), UG_ERROR);
}

TEST(GridModel, SortByTwoColumnsComparesTheSecondOnTies) {
  CUGCtrl g;  // the default evaluation: texts byte by byte
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(4, FALSE);
  const char* dates[] = {"02/01", "01/01", "02/01", "01/01"};
  const char* times[] = {"10:00", "12:00", "09:00", "08:00"};
  for (long r = 0; r < 4; ++r) {
    g.QuickSetText(0, r, dates[r]);
    g.QuickSetText(1, r, times[r]);
  }
  // The order of the array is the order of priority: dates decide first and times only break ties.
  // The descending flag applies to both, so 10:00 comes before 09:00 within 02/01.
  const int cols[] = {0, 1};
  g.SortBy(cols, 2, UG_SORT_DESCENDING);
  EXPECT_EQ(Column(g, 0), (std::vector<std::string>{"02/01", "02/01", "01/01", "01/01"}));
  EXPECT_EQ(Column(g, 1), (std::vector<std::string>{"10:00", "09:00", "12:00", "08:00"}));
}

// A comparison that contradicts itself still leaves every row in the table.
class ChaoticGrid : public CUGCtrl {
public:
  int n = 0;
  // Cycles through -1, 0 and 1 by call count and ignores the cells, so even the same pair can get
  // different answers. A sort that trusts its comparison could run out of range or drop rows on
  // this.
  int OnSortEvaluate(CUGCell*, CUGCell*, int) override { return (n++ % 3) - 1; }
};

TEST(GridModel, AnInconsistentEvaluateLosesNoRow) {
  ChaoticGrid g;
  g.SetNumberCols(1, FALSE);
  g.SetNumberRows(50, FALSE);
  for (long r = 0; r < 50; ++r) g.QuickSetText(0, r, std::to_string(r).c_str());
  g.SortBy(0);
  std::vector<std::string> texts = Column(g, 0);
  // The grid's order is arbitrary here, so both lists are sorted as text before comparing. A lost
  // or doubled row would still make them differ.
  std::sort(texts.begin(), texts.end());
  std::vector<std::string> expected;
  for (int r = 0; r < 50; ++r) expected.push_back(std::to_string(r));
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(texts, expected);
}

TEST(GridModel, SelectionBlocksEnumerateColumnByColumn) {
  CUGCtrl g;
  g.SetNumberCols(4, FALSE);
  g.SetNumberRows(4, FALSE);
  int col = -1;
  long row = -1;
  // Without blocks the current cell is the selection.
  ASSERT_EQ(g.EnumFirstSelected(&col, &row), UG_SUCCESS);
  EXPECT_EQ(col, 0);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(g.EnumNextSelected(&col, &row), UG_ERROR);
  g.SetMultiSelectMode(1);
  // The corners are given with the larger row first, and the block still covers rows 1 to 2 of
  // columns 1 to 2. Enumeration then runs down column 1 before column 2.
  g.SelectRange(1, 2, 2, 1);
  g.SelectRange(3, 3, 3, 3);
  std::vector<std::pair<int, long>> got;
  for (int ok = g.EnumFirstSelected(&col, &row); ok == UG_SUCCESS; ok = g.EnumNextSelected(&col, &row))
    got.emplace_back(col, row);
  EXPECT_EQ(got, (std::vector<std::pair<int, long>>{{1, 1}, {1, 2}, {2, 1}, {2, 2}, {3, 3}}));
  int block = -1;
  EXPECT_TRUE(g.IsSelected(3, 3, &block));
  // Blocks are numbered from 0 in the order they were selected, so the second range is block 1.
  EXPECT_EQ(block, 1);
  EXPECT_FALSE(g.IsSelected(0, 0));
  g.ClearSelections();
  // With the blocks gone, the selection falls back to the current cell, still (0, 0) because
  // SelectRange did not move it.
  EXPECT_TRUE(g.IsSelected(0, 0));
  EXPECT_FALSE(g.IsSelected(1, 1));
}

TEST(GridModel, MenuItemsSeparatorsSubMenusCheckAndGrey) {
  CUGCtrl g;
  g.EnableMenu(TRUE);
  g.AddMenuItem(1000, "Buscar ...");
  // An empty text makes the item a separator, and its id is dropped: it later reads back as 0 and
  // not 2016.
  g.AddMenuItem(2016, "");
  g.AddMenuItem(1001, "Borrar");
  CUGMenu* sub = g.GetPopupMenu()->AppendPopup("Ordenación");
  sub->AppendMenu(MF_STRING, 2013, "Tiempo Real");
  sub->AppendMenu(MF_STRING, 2014, "Desactivar Tiempo Real");
  CUGMenu* menu = g.GetPopupMenu();
  // The sub-menu counts as one item and its own entries are not included.
  EXPECT_EQ(menu->GetMenuItemCount(), 4);
  EXPECT_TRUE(menu->Item(1)->IsSeparator());
  // The return value is the previous state, so 0 means it was unchecked. The command sits in the
  // sub-menu, which shows that a lookup by id from the top menu goes down into sub-menus. An
  // unknown id gives -1.
  EXPECT_EQ(menu->CheckMenuItem(2014, MF_CHECKED), 0u);
  EXPECT_EQ(menu->EnableMenuItem(1001, MF_GRAYED), 0u);
  EXPECT_TRUE(menu->FindCommand(2014)->IsChecked());
  EXPECT_TRUE(menu->FindCommand(1001)->IsGrayed());
  EXPECT_EQ(menu->CheckMenuItem(4242, MF_CHECKED), static_cast<UINT>(-1));
  ASSERT_EQ(g.RemoveMenuItem(1000), UG_SUCCESS);
  EXPECT_EQ(menu->GetMenuItemID(0), 0u);  // now the separator
  EXPECT_EQ(g.RemoveMenuItem(1000), UG_ERROR);
  ASSERT_TRUE(menu->InsertMenu(2014, MF_STRING, 2023, "Ordenar Columna"));  // before 2014, in the sub-menu
  EXPECT_EQ(sub->GetMenuItemID(1), 2023u);
  // AppendMenu refuses MF_POPUP; a sub-menu is added with AppendPopup, which returns the menu to
  // fill.
  EXPECT_FALSE(menu->AppendMenu(MF_POPUP, 1, "x"));
  g.EmptyMenu();
  // The pointer taken before EmptyMenu is still used here: emptying removes the items but keeps
  // the menu object.
  EXPECT_EQ(menu->GetMenuItemCount(), 0);
}

}  // namespace
