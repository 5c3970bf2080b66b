// The grid kit: its layout block (golden bytes, round trip, damaged input), emptying, selected
// rows, the colour, font and heading dialogs, the row highlight, the context menu's border
// commands, the clipboard, printing and finding a row.
#include "base/archive.h"
#include "base/fontbounds.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "grid/gridkit.h"
#include "grid/gridkitdlg.h"
#include "grid/gridprint.h"
#include "grid_test_util.h"
#include "testsupport/app_folders.h"
#include "testsupport/scratch_folder.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/controls.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/core/winapp.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frameids.h"
#include "ui/gdi/gdi.h"
#include "ui/print/printdc.h"
#include "ui/core/surface.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using gridtest::Click;
using gridtest::GridTest;
using gridtest::Key;
using gridtest::RightClick;
using gridtest::ScriptedUi;
using Kind = orv::CommonDialogRequest::Kind;
namespace input = orv::input;

namespace {

std::vector<BYTE> Hex(const char* hex) {
  std::vector<BYTE> out;
  for (const char* p = hex; *p;) {
    if (*p == ' ' || *p == '\n') {
      ++p;
      continue;
    }
    out.push_back(static_cast<BYTE>(std::stoi(std::string(p, 2), nullptr, 16)));
    p += 2;
  }
  return out;
}

std::string ToHex(const std::vector<BYTE>& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (BYTE b : bytes) {
    out += digits[b >> 4];
    out += digits[b & 15];
  }
  return out;
}

// Loads and tells whether the archive refused the data.
bool Refused(CGridTabla& grid, const std::vector<BYTE>& bytes);

std::vector<BYTE> Store(CGridTabla& grid) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    grid.Serialize(ar);
    ar.Close();
  }
  const auto* data = file.GetData();
  return std::vector<BYTE>(data, data + file.GetLength());
}

void Load(CGridTabla& grid, std::vector<BYTE> bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  grid.Serialize(ar);
}

// Two columns as a layout test knows them.
void TwoColumns(CGridTabla& g) {
  g.SetNumberCols(2, FALSE);
  g.SetTH_Height(18);
  g.SetSH_Width(0);
  g.SetDefRowHeight(16);
  g.SetDefColWidth(60);
  g.SetColWidth(0, 50);
  g.SetColWidth(1, 80);
  g.QuickSetText(-1, -1, "Menú");
  g.QuickSetText(0, -1, "Código");
  g.QuickSetAlignment(0, -1, UG_ALIGNCENTER);
  g.QuickSetBackColor(0, -1, 0xCC9966);
  g.QuickSetText(1, -1, "Nombre");
  CUGCell def;
  g.GetColDefault(0, &def);
  def.SetAlignment(33);
  g.SetColDefault(0, &def);
  g.GetColDefault(1, &def);
  def.SetAlignment(34);
  def.SetMask("##:##");
  g.SetColDefault(1, &def);
}

// A 60-byte LOGFONT of Arial, height -12: five int32, eight bytes, the 32-byte face name.
std::string ArialLogFont(const char* weight) {
  return std::string("F4FFFFFF 00000000 00000000 00000000 ") + weight + " 0000000000000000 417269616C" +
         std::string(27 * 2, '0');
}

bool Refused(CGridTabla& grid, const std::vector<BYTE>& bytes) {
  try {
    Load(grid, bytes);
  } catch (CArchiveException* e) {
    e->Delete();
    return true;
  }
  return false;
}

TEST(GridKitLayout, TheBlockHasItsGoldenBytes) {
  CGridTabla g;
  TwoColumns(g);
  std::string hex = "9BFFFFFF 02000000 12000000 00000000 10000000 3C000000 00000000";  // mark, C, sizes
  hex += " 00000000 FFFFFF00 00000000 D4D0C800 FFFFFF00 C6DEF800";            // six colours
  hex += " " + ArialLogFont("90010000");  // data font
  hex += " " + ArialLogFont("BC020000");  // heading font
  hex += " " + ArialLogFont("90010000");  // corner font
  hex += " 01000000 0C000000";                                                  // borders on, both
  hex += " 04 4D656EFA";                                                        // "Menú"
  hex += " 32000000 06 43F36469676F 04000000 6699CC00 00000000";               // column 0 heading
  hex += " 21000000 FFFFFF00 00000000 00";                                      // column 0 default
  hex += " 50000000 06 4E6F6D627265 00000000 D4D0C800 00000000";               // column 1 heading
  hex += " 22000000 FFFFFF00 00000000 05 23233A2323";                           // column 1 default
  const std::vector<BYTE> got = Store(g), want = Hex(hex.c_str());
  EXPECT_EQ(ToHex(got), ToHex(want));
}

TEST(GridKitLayout, ARoundTripKeepsTheLayoutButNotTheRows) {
  CGridTabla a;
  TwoColumns(a);
  a.LockColumns(1);
  a.EnableExcelBorders(FALSE);
  a.PonerBordeHorizontal(1);
  a.SetColorFila(RGB(1, 2, 3));
  a.SetColorResaltado(RGB(4, 5, 6));
  LOGFONT big{};
  big.lfHeight = -20;
  big.lfWeight = FW_BOLD;
  big.lfItalic = 1;
  std::strcpy(big.lfFaceName, "Verdana");
  a.SetDefFont(big);
  a.SetNumberRows(3, FALSE);
  a.QuickSetText(0, 1, "fila");

  CGridTabla b;
  b.SetNumberCols(5, FALSE);
  b.SetNumberRows(7, FALSE);
  Load(b, Store(a));
  EXPECT_EQ(b.GetNumberCols(), 2);
  EXPECT_EQ(b.GetNumberRows(), 7);  // rows are no part of the layout
  EXPECT_EQ(b.GetColWidth(0), 50);
  EXPECT_EQ(b.GetColWidth(1), 80);
  EXPECT_EQ(b.GetTH_Height(), 18);
  EXPECT_EQ(b.GetSH_Width(), 0);
  EXPECT_EQ(b.GetDefRowHeight(), 16);
  EXPECT_EQ(b.GetLockedColumns(), 1);
  EXPECT_FALSE(b.GetExcelBorders());
  EXPECT_EQ(b.GetBorderMode(), UG_BORDER_HORIZONTAL);
  EXPECT_EQ(b.GetColorFila(), RGB(1, 2, 3));
  EXPECT_EQ(b.GetColorResaltado(), RGB(4, 5, 6));
  EXPECT_STREQ(b.QuickGetText(0, -1), "Código");
  EXPECT_STREQ(b.QuickGetText(-1, -1), "Menú");
  LOGFONT lf{};
  ASSERT_TRUE(b.GetDefLogFont(&lf));
  EXPECT_EQ(lf.lfHeight, -20);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_STREQ(lf.lfFaceName, "Verdana");
  CUGCell cell;
  b.GetCell(0, -1, &cell);
  EXPECT_EQ(cell.GetBackColor(), 0xCC9966u);
  EXPECT_EQ(cell.GetAlignment(), UG_ALIGNCENTER);
  b.GetColDefault(1, &cell);
  EXPECT_EQ(cell.GetAlignment(), 34);
  EXPECT_STREQ(cell.GetMask(), "##:##");
  EXPECT_EQ(Store(b), Store(a));
}

TEST(GridKitLayout, ADamagedBlockIsRefusedAndChangesNothing) {
  CGridTabla source;
  TwoColumns(source);
  const std::vector<BYTE> good = Store(source);
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  for (std::size_t cut : {std::size_t{2}, std::size_t{30}, std::size_t{150}, good.size() - 1}) {
    cases.push_back({"cut", std::vector<BYTE>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});
  }
  std::vector<BYTE> mark = good;
  mark[0] = 0x9C;  // -100
  cases.push_back({"mark", mark});
  std::vector<BYTE> huge = good;
  huge[4] = 0xFF;
  huge[5] = 0xFF;
  huge[6] = 0xFF;
  huge[7] = 0x7F;
  cases.push_back({"huge count", huge});
  std::vector<BYTE> many = good;
  many[4] = 200;  // 200 columns announced, two present
  cases.push_back({"short columns", many});
  std::vector<BYTE> width = good;
  width[12] = 0xFF;  // a negative top heading height
  width[13] = 0xFF;
  width[14] = 0xFF;
  width[15] = 0xFF;
  cases.push_back({"negative size", width});
  for (const Case& c : cases) {
    CGridTabla target;
    target.SetNumberCols(5, FALSE);
    target.SetTH_Height(33);
    target.QuickSetText(0, -1, "antes");
    EXPECT_TRUE(Refused(target, c.bytes)) << c.what;
    EXPECT_EQ(target.GetNumberCols(), 5) << c.what;
    EXPECT_EQ(target.GetTH_Height(), 33) << c.what;
    EXPECT_STREQ(target.QuickGetText(0, -1), "antes") << c.what;
  }
}

// A font of the block outside the bounds a font may have (a damaged file) counts as none stored:
// the grid keeps the one it had, the error log names it, the rest of the block is taken, and the
// grid measures and writes back what it shows. A height of 0 (the face's default size) is a font.
using GridKitFonts = orv::test::AppFolders;

TEST_F(GridKitFonts, AFontOutsideTheBoundsInTheBlockLeavesTheGridItsOwnAndIsLogged) {
  ASSERT_TRUE(orv::EnsureQtApp());
  CGridTabla source;
  TwoColumns(source);
  const std::vector<BYTE> good = Store(source);
  constexpr std::size_t kDataFont = 52, kHeadingFont = kDataFont + 60;  // after the sizes and colours
  const auto put = [](std::vector<BYTE>& b, std::size_t at, std::int32_t v) { std::memcpy(&b[at], &v, 4); };
  struct Case {
    const char* what;
    std::size_t font;
    std::size_t field;  // 0 height, 4 width, 16 weight, 28 the face's first byte
    std::int32_t value;
    bool taken;
  } const cases[] = {
      {"height 2,130,706,432", kDataFont, 0, 2130706432, false},
      {"height 0", kDataFont, 0, 0, true},
      {"height -2,130,706,432", kDataFont, 0, -2130706432, false},
      {"the lowest height", kDataFont, 0, INT32_MIN, false},
      {"a height at the bounds", kDataFont, 0, -orv::kMaxFontHeight, true},
      {"width 589,505,315", kDataFont, 4, 589505315, false},
      {"weight 5,000", kDataFont, 16, 5000, false},
      {"a face with a control character", kDataFont, 28, 0x6C610141, false},  // "A\x01al"
      {"a heading height of 2,130,706,432", kHeadingFont, 0, 2130706432, false},
      // Its headings widen their columns as far as the block holds.
      {"a heading height at the bounds", kHeadingFont, 0, orv::kMaxFontHeight, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(App("Error.log"));
    std::vector<BYTE> bytes = good;
    put(bytes, c.font + c.field, c.value);
    CGridTabla target;
    LOGFONT own{};
    own.lfHeight = -20;
    own.lfWeight = FW_BOLD;
    std::strcpy(own.lfFaceName, "Verdana");
    target.SetDefFont(own);
    target.SetLogFontCabecera(own);
    ASSERT_FALSE(Refused(target, bytes));
    EXPECT_EQ(target.GetNumberCols(), 2);
    EXPECT_STREQ(target.QuickGetText(1, -1), "Nombre");
    LOGFONT data{};
    ASSERT_TRUE(target.GetDefLogFont(&data));
    const LOGFONT& shown = c.font == kDataFont ? data : target.GetLogFontCabecera();
    LOGFONT stored{};
    std::memcpy(&stored, &bytes[c.font], sizeof stored);
    EXPECT_TRUE(orv::grid::SameLogFont(shown, c.taken ? stored : own));
    const std::string log = orv::test::ReadFile(App("Error.log"));
    if (c.taken) {
      EXPECT_EQ(log, "");
    } else {
      EXPECT_NE(log.find(c.font == kDataFont ? "Fuente de los datos no válida" : "Fuente de las cabeceras no válida"),
                std::string::npos)
          << log;
    }
    // The grid measures its cells in the font it shows, and what it writes reads back the same.
    EXPECT_GT(target.AnchoParaCelda(1, -1), 0);
    EXPECT_GT(target.AnchoParaCelda(-1, -1), 0);
    EXPECT_LE(target.GetColWidth(1), orv::grid::kMaxSize);
    CGridTabla again;
    Load(again, Store(target));
    EXPECT_EQ(Store(again), Store(target));
  }
}

TEST(GridKit, EmptyingSelectedRowsAndRowsWithoutRedraw) {
  CGridTabla g;
  g.SetNumberCols(4, FALSE);
  g.SetNumberRows(8, FALSE);
  g.SetMultiSelectMode(1);
  g.SelectRange(0, 2, 1, 2);  // two cells of one row
  g.SelectRange(3, 6, 3, 5);
  std::vector<long> rows;
  EXPECT_EQ(g.GetFilasSeleccionadas(rows), 3);
  EXPECT_EQ(rows, (std::vector<long>{2, 5, 6}));
  g.ClearSelections();
  g.GotoRow(4);
  EXPECT_EQ(g.GetFilasSeleccionadas(rows), 1);  // the current cell
  EXPECT_EQ(rows, std::vector<long>{4});
  EXPECT_EQ(g.InsertRowSin(0), UG_SUCCESS);
  EXPECT_EQ(g.DeleteRowSin(8), UG_SUCCESS);
  EXPECT_EQ(g.GetNumberRows(), 8);
  EXPECT_TRUE(g.IsUpdateEnabled());
  g.SetRowAntigua(3);
  g.Limpiar();
  EXPECT_EQ(g.GetNumberRows(), 0);
  EXPECT_EQ(g.GetRowAntigua(), -1);
  EXPECT_EQ(g.GetNumberCols(), 4);
}

TEST(GridKit, HeadingAndCornerFontsGoToTheirCells) {
  CGridTabla g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(2, FALSE);
  LOGFONT defecto = CQV_Grid::GetLogFontDefectoCabecera();
  EXPECT_EQ(defecto.lfWeight, FW_BOLD);
  LOGFONT lf = defecto;
  lf.lfHeight = -16;
  g.SetLogFontCabecera(lf);
  LOGFONT got{};
  CUGCell cell;
  g.GetCell(1, -1, &cell);
  ASSERT_TRUE(cell.GetLogFont(&got));
  EXPECT_EQ(got.lfHeight, -16);
  g.GetCell(-1, 1, &cell);
  ASSERT_TRUE(cell.GetLogFont(&got));
  EXPECT_EQ(got.lfHeight, -16);
  g.GetCell(1, 1, &cell);
  EXPECT_FALSE(cell.IsPropertySet(CUGCell::PropFont));
  lf.lfHeight = -9;
  g.SetLogFontEsquina(lf);
  g.GetCell(-1, -1, &cell);
  ASSERT_TRUE(cell.GetLogFont(&got));
  EXPECT_EQ(got.lfHeight, -9);
  EXPECT_EQ(g.GetLogFontEsquina().lfHeight, -9);
  EXPECT_EQ(g.GetLogFontCabecera().lfHeight, -16);
}

// The back and text colours a cell shows (the kit's colours where it has none).
COLORREF Back(CUGCtrl& g, int c, long r) {
  CUGCell cell;
  g.GetCell(c, r, &cell);
  return cell.IsPropertySet(CUGCell::PropBackColor) ? cell.GetBackColor() : 0xFF000000;
}
COLORREF Text(CUGCtrl& g, int c, long r) {
  CUGCell cell;
  g.GetCell(c, r, &cell);
  return cell.IsPropertySet(CUGCell::PropTextColor) ? cell.GetTextColor() : 0xFF000000;
}
constexpr COLORREF kUnset = 0xFF000000;

TEST(GridKit, ColourChoicesApplyOnlyWhenTheUserConfirms) {
  ScriptedUi scripted;
  CGridTabla g;
  g.SetNumberCols(2, FALSE);
  g.SetNumberRows(2, FALSE);
  scripted.ui.CancelCommonDialog();
  EXPECT_EQ(g.SetColorTexto(RGB(9, 9, 9), -2), RGB(9, 9, 9));
  ASSERT_EQ(scripted.ui.CommonDialogs().size(), 1u);
  EXPECT_EQ(scripted.ui.CommonDialogs()[0].kind, Kind::Colour);
  EXPECT_EQ(scripted.ui.CommonDialogs()[0].colour, RGB(9, 9, 9));
  EXPECT_EQ(g.GetColorFuente(), RGB(0, 0, 0));
  EXPECT_EQ(Text(g, 1, 1), kUnset);
  scripted.ui.AnswerColour(RGB(1, 2, 3));
  EXPECT_EQ(g.SetColorTexto(RGB(9, 9, 9), -2), RGB(1, 2, 3));
  EXPECT_EQ(g.GetColorFuente(), RGB(1, 2, 3));
  EXPECT_EQ(Text(g, 1, 1), RGB(1, 2, 3));
  EXPECT_EQ(Text(g, 1, -1), kUnset);
  scripted.ui.AnswerColour(RGB(7, 7, 7));
  EXPECT_EQ(g.SetColorFondo(RGB(0, 0, 0), -1), RGB(7, 7, 7));
  EXPECT_EQ(g.GetColorFondoCabecera(), RGB(7, 7, 7));
  EXPECT_EQ(Back(g, 0, -1), RGB(7, 7, 7));
  EXPECT_EQ(Back(g, -1, 1), RGB(7, 7, 7));
  EXPECT_EQ(Back(g, 0, 0), kUnset);
  // With no answer at all (nobody there) the dialog counts as cancelled.
  EXPECT_EQ(g.SetColorFondo(RGB(5, 5, 5), -2), RGB(5, 5, 5));
  EXPECT_EQ(Back(g, 0, 0), kUnset);
}

TEST(GridKit, TheBackColourChoosersGoToTheSelectionAllCellsOrTheHeadings) {
  ScriptedUi scripted;
  CGridTabla g;
  g.SetNumberCols(3, FALSE);
  g.SetNumberRows(4, FALSE);
  g.SetMultiSelectMode(1);
  g.QuickSetBackColor(1, 1, RGB(50, 60, 70));
  g.GotoCell(1, 1);
  g.SelectRange(1, 1, 2, 2);
  scripted.ui.AnswerColour(RGB(10, 20, 30));
  EXPECT_TRUE(g.SeleccionarColor(-1));
  EXPECT_EQ(scripted.ui.CommonDialogs().back().colour, RGB(50, 60, 70));  // the current cell's
  for (int c = 1; c <= 2; ++c)
    for (long r = 1; r <= 2; ++r) EXPECT_EQ(Back(g, c, r), RGB(10, 20, 30)) << c << "," << r;
  EXPECT_EQ(Back(g, 0, 1), kUnset);
  EXPECT_EQ(Back(g, 1, 3), kUnset);
  EXPECT_EQ(g.GetColorFondo(), RGB(255, 255, 255));
  // 10: every data cell and the kit's back colour, starting from that colour.
  scripted.ui.AnswerColour(RGB(200, 210, 220));
  EXPECT_TRUE(g.SeleccionarColor(10));
  EXPECT_EQ(scripted.ui.CommonDialogs().back().colour, RGB(255, 255, 255));
  EXPECT_EQ(g.GetColorFondo(), RGB(200, 210, 220));
  EXPECT_EQ(Back(g, 0, 0), RGB(200, 210, 220));
  EXPECT_EQ(Back(g, 2, 3), RGB(200, 210, 220));
  EXPECT_EQ(Back(g, 0, -1), kUnset);
  // The headings' back colour, starting from the kit's.
  scripted.ui.AnswerColour(RGB(1, 1, 1));
  EXPECT_TRUE(g.SeleccionarColorCabecera());
  EXPECT_EQ(scripted.ui.CommonDialogs().back().colour, RGB(212, 208, 200));
  EXPECT_EQ(g.GetColorFondoCabecera(), RGB(1, 1, 1));
  EXPECT_EQ(Back(g, 2, -1), RGB(1, 1, 1));
  EXPECT_EQ(Back(g, -1, 3), RGB(1, 1, 1));
  // Cancelled: nothing moves.
  scripted.ui.CancelCommonDialog();
  EXPECT_FALSE(g.SeleccionarColor(10));
  scripted.ui.CancelCommonDialog();
  EXPECT_FALSE(g.SeleccionarColorCabecera());
  EXPECT_EQ(Back(g, 0, 0), RGB(200, 210, 220));
  EXPECT_EQ(g.GetColorFondoCabecera(), RGB(1, 1, 1));
}

LOGFONT Font(const char* face, LONG height, LONG weight = FW_NORMAL) {
  LOGFONT lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

// The font a cell shows: its own, or the face "(defecto)" when it has none.
LOGFONT CellFont(CUGCtrl& g, int c, long r) {
  CUGCell cell;
  g.GetCell(c, r, &cell);
  LOGFONT lf{};
  if (!cell.GetLogFont(&lf)) std::strcpy(lf.lfFaceName, "(defecto)");
  return lf;
}

TEST(GridKit, TheFontChoosersGiveTheChosenFontToTheirCells) {
  ScriptedUi scripted;
  CGridTabla g;
  g.SetNumberCols(3, FALSE);
  g.SetNumberRows(3, FALSE);
  g.SetDefFont(Font("Arial", -12));
  g.QuickSetFont(2, 2, Font("Courier New", -11, FW_BOLD));  // a cell with a font of its own
  // 10: the data font, and the font of every cell that has its own; the colour stays as shown.
  scripted.ui.AnswerFont(Font("Tahoma", -15), 110, RGB(0, 0, 0));
  EXPECT_TRUE(g.SeleccionarFuente(10));
  const orv::CommonDialogRequest asked = scripted.ui.CommonDialogs().back();
  EXPECT_EQ(asked.kind, Kind::Font);
  EXPECT_STREQ(asked.font.lfFaceName, "Arial");
  EXPECT_TRUE(asked.flags & CF_EFFECTS);
  LOGFONT lf{};
  ASSERT_TRUE(g.GetDefLogFont(&lf));
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_STREQ(CellFont(g, 2, 2).lfFaceName, "Tahoma");
  EXPECT_STREQ(CellFont(g, 0, 0).lfFaceName, "(defecto)");  // shows the data font
  EXPECT_EQ(Text(g, 0, 0), kUnset);
  EXPECT_EQ(g.GetColorFuente(), RGB(0, 0, 0));
  // Any other target: the selected cells, starting from the current cell's font; a colour
  // changed in the dialog goes with the font.
  g.SetMultiSelectMode(1);
  g.GotoCell(2, 2);
  g.SelectRange(1, 1, 2, 2);
  scripted.ui.AnswerFont(Font("Verdana", -13, FW_BOLD), 100, RGB(0, 0, 200));
  EXPECT_TRUE(g.SeleccionarFuente(-1));
  EXPECT_STREQ(scripted.ui.CommonDialogs().back().font.lfFaceName, "Tahoma");
  for (int c = 1; c <= 2; ++c) {
    for (long r = 1; r <= 2; ++r) {
      EXPECT_STREQ(CellFont(g, c, r).lfFaceName, "Verdana") << c << "," << r;
      EXPECT_EQ(CellFont(g, c, r).lfWeight, FW_BOLD);
      EXPECT_EQ(Text(g, c, r), RGB(0, 0, 200));
    }
  }
  EXPECT_STREQ(CellFont(g, 0, 1).lfFaceName, "(defecto)");
  EXPECT_EQ(Text(g, 0, 1), kUnset);
  // The headings' font, starting from the kit's heading font.
  scripted.ui.AnswerFont(Font("Georgia", -16), 120, RGB(0, 0, 0));
  EXPECT_TRUE(g.SeleccionarFuenteCabecera());
  EXPECT_STREQ(scripted.ui.CommonDialogs().back().font.lfFaceName, "Arial");
  EXPECT_EQ(scripted.ui.CommonDialogs().back().font.lfWeight, FW_BOLD);
  EXPECT_STREQ(g.GetLogFontCabecera().lfFaceName, "Georgia");
  EXPECT_STREQ(CellFont(g, 1, -1).lfFaceName, "Georgia");
  EXPECT_STREQ(CellFont(g, -1, 2).lfFaceName, "Georgia");
  EXPECT_EQ(Text(g, 1, -1), kUnset);
  // Cancelled: nothing changes.
  scripted.ui.CancelCommonDialog();
  EXPECT_FALSE(g.SeleccionarFuente(10));
  scripted.ui.CancelCommonDialog();
  EXPECT_FALSE(g.SeleccionarFuenteCabecera());
  ASSERT_TRUE(g.GetDefLogFont(&lf));
  EXPECT_STREQ(lf.lfFaceName, "Tahoma");
  EXPECT_STREQ(g.GetLogFontCabecera().lfFaceName, "Georgia");
}

class KitWindow : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(gridtest::CreateHost(host));
    ASSERT_TRUE(grid.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 250), &host, 1));
    gridtest::LayOut(grid, 4, 30);
    grid.EnableMenu(TRUE);
  }
  CWnd host;
  CGridTabla grid;
};

TEST_F(KitWindow, TheHighlightFollowsClicksAndArrowKeys) {
  const COLORREF row = grid.GetColorFila(), high = grid.GetColorResaltado();
  auto back = [&](int c, long r) {
    CUGCell cell;
    grid.GetCell(c, r, &cell);
    return cell.GetBackColor();
  };
  Click(grid.m_CUGGrid, 70, 2 * 16 + 5);
  EXPECT_EQ(grid.GetRowAntigua(), 2);
  EXPECT_EQ(back(0, 2), high);
  EXPECT_EQ(back(3, 2), high);
  Click(grid.m_CUGGrid, 10, 4 * 16 + 5);
  EXPECT_EQ(grid.GetRowAntigua(), 4);
  EXPECT_EQ(back(0, 2), row);
  EXPECT_EQ(back(0, 4), high);
  // The arrow keys move the highlight with the current row.
  Key(grid.m_CUGGrid, VK_DOWN);
  EXPECT_EQ(grid.GetCurrentRow(), 5);
  EXPECT_EQ(grid.GetRowAntigua(), 5);
  EXPECT_EQ(back(0, 4), row);
  EXPECT_EQ(back(0, 5), high);
  Key(grid.m_CUGGrid, VK_UP);
  EXPECT_EQ(grid.GetRowAntigua(), 4);
  // The highlight shows in the cell area.
  EXPECT_EQ(grid.m_CUGGrid->GetSurface()->Pixel(100, 4 * 16 + 8), high);
}

TEST_F(KitWindow, TheContextMenuSwitchesBordersAndShowsTheSetting) {
  ScriptedUi scripted;
  scripted.menus.Choose(CGridTabla::ID_BORDE_VERTICAL);
  RightClick(grid.m_CUGGrid, 10, 10);
  EXPECT_EQ(scripted.LastMenu(),
            "1000 Buscar ...|1001 Borrar|-|1002 Copiar|1003 Pegar|-|Bordes[1120 Bordes On C|1121 Bordes Off|-|"
            "1122 Borde Vertical sólo|1123 Borde Horizontal sólo|1124 Borde Horz/Vert]");
  EXPECT_FALSE(grid.GetExcelBorders());
  EXPECT_EQ(grid.GetBorderMode(), UG_BORDER_VERTICAL);
  scripted.menus.Choose(0);
  RightClick(grid.m_CUGGrid, 10, 10);
  EXPECT_EQ(scripted.LastMenu(),
            "1000 Buscar ...|1001 Borrar|-|1002 Copiar|1003 Pegar|-|Bordes[1120 Bordes On|1121 Bordes Off C|-|"
            "1122 Borde Vertical sólo C|1123 Borde Horizontal sólo|1124 Borde Horz/Vert]");
  scripted.menus.Choose(CGridTabla::ID_BORDES_ON);
  RightClick(grid.m_CUGCnrBtn, 5, 5);
  EXPECT_TRUE(grid.GetExcelBorders());
  // The program's own menu can drop the kit's find command and add its own.
  grid.OnMenuStart(0, 0, UG_GRID);
  grid.RemoveMenuItem(CGridTabla::ID_BUSCAR);
  EXPECT_EQ(grid.GetPopupMenu()->FindCommand(CGridTabla::ID_BUSCAR), nullptr);
}

TEST_F(KitWindow, CopyAndPasteTheSelectionAsTabbedLines) {
  grid.SetMultiSelectMode(1);
  grid.QuickSetText(1, 1, "a");
  grid.QuickSetText(2, 1, "b");
  grid.QuickSetText(1, 2, "c");
  grid.QuickSetText(2, 2, "d");
  grid.SelectRange(1, 1, 2, 2);
  EXPECT_EQ(grid.SelectionText(), CString("a\tb\r\nc\td"));
  ASSERT_EQ(grid.CopySelected(), UG_SUCCESS);
  grid.ClearSelections();
  grid.GotoCell(2, 10);
  ASSERT_EQ(grid.Paste(), UG_SUCCESS);
  EXPECT_STREQ(grid.QuickGetText(2, 10), "a");
  EXPECT_STREQ(grid.QuickGetText(3, 10), "b");
  EXPECT_STREQ(grid.QuickGetText(2, 11), "c");
  EXPECT_STREQ(grid.QuickGetText(3, 11), "d");
  // What does not fit is left out; a final line end adds no line.
  grid.GotoCell(3, 29);
  grid.PasteText("x\ty\tz\r\nw\r\n");
  EXPECT_STREQ(grid.QuickGetText(3, 29), "x");
  EXPECT_EQ(grid.GetNumberRows(), 30);
}

TEST_F(KitWindow, PrintingLaysPagesOutAndDrawsThem) {
  const CSize screen = orv::ScreenSize();
  orv::SetScreenSize(CSize(400, 300));  // the page of a DC without a printer
  for (long r = 0; r < 30; ++r) grid.QuickSetText(0, r, std::to_string(r).c_str());
  grid.QuickSetBackColor(1, 12, RGB(0, 200, 0));
  gridtest::Canvas canvas(400, 300);
  CDC& dc = canvas.dc;
  // 300 less two 10 mm margins less the heading leaves room for 12 rows of 16.
  EXPECT_EQ(grid.PrintInit(&dc, 0, 0, 3, 29), 3);
  ASSERT_EQ(grid.PrintPage(&dc, 2), UG_SUCCESS);
  const int margin = 100 * 96 / 254;
  // Page 2 starts with row 12 under the heading; the side heading comes first.
  EXPECT_EQ(dc.GetPixel(margin + 30 + 60 + 30, margin + 20 + 8), RGB(0, 200, 0));
  EXPECT_EQ(dc.GetPixel(margin + 30 + 30, margin + 10), RGB(212, 208, 200));
  EXPECT_EQ(dc.GetPixel(margin / 2, margin / 2), RGB(255, 255, 255));
  EXPECT_EQ(grid.PrintPage(&dc, 4), UG_ERROR);
  // Without headings more rows fit.
  grid.PrintSetOption(UG_PRINT_TOPHEADING, 0);
  grid.PrintSetOption(UG_PRINT_SIDEHEADING, 0);
  EXPECT_EQ(grid.PrintInit(&dc, 0, 0, 3, 29), 3);
  grid.PrintSetOption(UG_PRINT_TOPMARGIN, 0);
  grid.PrintSetOption(UG_PRINT_BOTTOMMARGIN, 0);
  EXPECT_EQ(grid.PrintInit(&dc, 0, 0, 3, 29), 2);
  EXPECT_EQ(grid.PrintSetOption(UG_PRINT_LEFTMARGIN, -5), UG_ERROR);
  orv::SetScreenSize(screen);
}

// A script that types `text` into the find dialog and presses OK (or Cancel).
orv::ScriptedUiDriver::DialogScript TypeToFind(const char* text, int button = IDOK, std::vector<std::string>* seen = nullptr) {
  return [=](CDialog& d) {
    if (seen) {
      CString shown;
      d.GetDlgItemText(CDlgBuscarGrid::IDC_TEXTO, shown);
      seen->emplace_back(shown.GetString());
    }
    if (text) input::Fill(d.GetDlgItem(CDlgBuscarGrid::IDC_TEXTO)->m_hWnd, text);
    input::Click(d.GetDlgItem(button)->m_hWnd);
  };
}

TEST_F(KitWindow, FindAsksForATextAndGoesToTheNextRowHoldingIt) {
  ScriptedUi scripted;
  const char* codes[] = {"SAN", "TEF", "BBVA", "TEFX"};
  for (long r = 0; r < 4; ++r) grid.QuickSetText(0, r, codes[r]);
  grid.GotoCell(0, 0);
  scripted.ui.OnDialog(TypeToFind("tef", IDCANCEL));
  EXPECT_FALSE(grid.FindDialog());
  EXPECT_EQ(grid.GetCurrentRow(), 0);
  ASSERT_EQ(scripted.ui.Dialogs().size(), 1u);
  EXPECT_EQ(scripted.ui.Dialogs()[0].caption, "Buscar");
  EXPECT_EQ(scripted.ui.Dialogs()[0].result, IDCANCEL);
  scripted.ui.OnDialog(TypeToFind("tef"));
  EXPECT_TRUE(grid.FindDialog());
  EXPECT_EQ(grid.GetCurrentRow(), 1);
  // The dialog offers the text looked for last: Enter alone looks again.
  std::vector<std::string> seen;
  scripted.ui.OnDialog(TypeToFind(nullptr, IDOK, &seen));
  EXPECT_TRUE(grid.FindDialog());
  EXPECT_EQ(grid.GetCurrentRow(), 3);
  EXPECT_EQ(seen, std::vector<std::string>{"tef"});
  EXPECT_TRUE(grid.FindDialog());  // nobody works it: Enter, and it wraps round
  EXPECT_EQ(grid.GetCurrentRow(), 1);
  scripted.ui.OnDialog(TypeToFind("zzz"));
  EXPECT_FALSE(grid.FindDialog());
  EXPECT_EQ(grid.GetCurrentRow(), 1);
  scripted.ui.OnDialog(TypeToFind(""));
  EXPECT_FALSE(grid.FindDialog());
  EXPECT_EQ(grid.FindText("bb", 0, 0), 2);
  // The context menu's find command opens the same dialog.
  scripted.menus.Choose(CGridTabla::ID_BUSCAR);
  scripted.ui.OnDialog(TypeToFind("bbv"));
  RightClick(grid.m_CUGGrid, 10, 10);
  EXPECT_EQ(grid.GetCurrentRow(), 2);
}

// Columns in a list, as the heading dialog shows them.
std::vector<std::string> Items(CDialog& d, int id) {
  std::vector<std::string> out;
  auto* list = dynamic_cast<CListBox*>(d.GetDlgItem(id));
  if (!list) return out;
  for (int i = 0; i < list->GetCount(); ++i) {
    CString s;
    list->GetText(i, s);
    out.emplace_back(s.GetString());
  }
  return out;
}

void Select(CDialog& d, int id, int index) { dynamic_cast<CListBox*>(d.GetDlgItem(id))->SetCurSel(index); }
void Press(CDialog& d, int id) { input::Click(d.GetDlgItem(id)->m_hWnd); }

using Strings = std::vector<std::string>;

TEST_F(KitWindow, TheHeadingDialogChoosesAndOrdersTheColumns) {
  ScriptedUi scripted;
  CStringArray campos;
  for (const char* f : {"Último", "Compra", "", "Venta", "Volumen", "Hora", "Compra"}) campos.Add(f);
  CStringArray cabeceras;
  for (const char* h : {"Hora", "Último", "Propia"}) cabeceras.Add(h);
  using D = CDlgCabeceraGrid;
  scripted.ui.OnDialog([](CDialog& d) {
    // Fields that are columns already, empty names and repeats are not offered.
    EXPECT_EQ(Items(d, D::IDC_CAMPOS), (Strings{"Compra", "Venta", "Volumen"}));
    EXPECT_EQ(Items(d, D::IDC_COLUMNAS), (Strings{"Hora", "Último", "Propia"}));
    Select(d, D::IDC_CAMPOS, 2);
    Select(d, D::IDC_COLUMNAS, 0);
    Press(d, D::IDC_ANADIR);  // after the selected column
    EXPECT_EQ(Items(d, D::IDC_COLUMNAS), (Strings{"Hora", "Volumen", "Último", "Propia"}));
    EXPECT_EQ(Items(d, D::IDC_CAMPOS), (Strings{"Compra", "Venta"}));
    Select(d, D::IDC_COLUMNAS, 2);
    Press(d, D::IDC_SUBIR);
    Press(d, D::IDC_SUBIR);
    Press(d, D::IDC_SUBIR);  // already first: stays
    EXPECT_EQ(Items(d, D::IDC_COLUMNAS), (Strings{"Último", "Hora", "Volumen", "Propia"}));
    Press(d, D::IDC_BAJAR);
    EXPECT_EQ(Items(d, D::IDC_COLUMNAS), (Strings{"Hora", "Último", "Volumen", "Propia"}));
    Select(d, D::IDC_COLUMNAS, 3);
    Press(d, D::IDC_QUITAR);  // no field: it just goes
    Select(d, D::IDC_COLUMNAS, 0);
    Press(d, D::IDC_QUITAR);  // a field: back among the fields in its place
    EXPECT_EQ(Items(d, D::IDC_CAMPOS), (Strings{"Compra", "Venta", "Hora"}));
    // A double click on a field appends it when no column is selected.
    Select(d, D::IDC_COLUMNAS, -1);
    input::DoubleClick(d.GetDlgItem(D::IDC_CAMPOS)->m_hWnd, POINT{5, 3});
    EXPECT_EQ(Items(d, D::IDC_COLUMNAS), (Strings{"Último", "Volumen", "Compra"}));
    Press(d, IDOK);
  });
  EXPECT_TRUE(grid.PonerCabecera(campos, cabeceras));
  ASSERT_EQ(scripted.ui.Dialogs().size(), 1u);
  EXPECT_EQ(scripted.ui.Dialogs()[0].caption, "Configurar Cabecera");
  ASSERT_EQ(cabeceras.GetSize(), 3);
  EXPECT_EQ(cabeceras[0], CString("Último"));
  EXPECT_EQ(cabeceras[1], CString("Volumen"));
  EXPECT_EQ(cabeceras[2], CString("Compra"));
  EXPECT_EQ(grid.GetNumberCols(), 4);  // the program lays the columns out, not the dialog
  // Cancel leaves the list as it was, whatever was done in the dialog.
  scripted.ui.OnDialog([](CDialog& d) {
    Select(d, D::IDC_COLUMNAS, 0);
    Press(d, D::IDC_QUITAR);
    Press(d, IDCANCEL);
  });
  EXPECT_FALSE(grid.PonerCabecera(campos, cabeceras));
  ASSERT_EQ(cabeceras.GetSize(), 3);
  EXPECT_EQ(cabeceras[0], CString("Último"));
}

// A print job over a white page: it keeps the pixels of the places a test looks at, page by page.
class PaperJob : public orv::grid::PrintJob {
public:
  struct Log {
    std::vector<std::vector<COLORREF>> pages;
    int started = 0;
    bool ended = false;
    bool aborted = false;
    int refuseAt = 0;  // EndPage of this page fails (0: never)
  };
  PaperJob(Log& log, std::vector<CPoint> probes) : m_log(log), m_probes(std::move(probes)), m_canvas(400, 300) {}
  CDC* Dc() override { return &m_canvas.dc; }
  bool StartPage() override {
    ++m_log.started;
    m_canvas.dc.FillSolidRect(0, 0, 400, 300, RGB(255, 255, 255));
    return true;
  }
  bool EndPage() override {
    std::vector<COLORREF> seen;
    for (const CPoint& p : m_probes) seen.push_back(m_canvas.dc.GetPixel(p.x, p.y));
    m_log.pages.push_back(seen);
    return m_log.refuseAt != static_cast<int>(m_log.pages.size());
  }
  bool EndDoc() override {
    m_log.ended = true;
    return true;
  }
  void AbortDoc() override { m_log.aborted = true; }

private:
  Log& m_log;
  std::vector<CPoint> m_probes;
  gridtest::Canvas m_canvas;
};

TEST_F(KitWindow, PrintingAsksForThePrinterAndPrintsEveryPage) {
  ScriptedUi scripted;
  const CSize screen = orv::ScreenSize();
  orv::SetScreenSize(CSize(400, 300));  // the page of a DC without a printer
  const DEVMODE printer = orv::CurrentPrinter();
  grid.QuickSetBackColor(1, 12, RGB(0, 200, 0));
  const int margin = 100 * 96 / 254;
  // The top heading's back and the first row's cell of column 1, on every page.
  const std::vector<CPoint> probes{{margin + 30 + 30, margin + 10}, {margin + 30 + 60 + 30, margin + 20 + 8}};
  PaperJob::Log log;
  std::string asked;
  CString device;
  orv::grid::PrintJobOpener previous = orv::grid::SetPrintJobOpener(
      [&](CPrintDialog& dialog, const char* name) -> std::unique_ptr<orv::grid::PrintJob> {
        asked = name;
        device = dialog.GetDeviceName();
        return std::make_unique<PaperJob>(log, probes);
      });
  // Cancelling the print dialog prints nothing.
  scripted.ui.CancelCommonDialog();
  EXPECT_FALSE(grid.Imprimir());
  EXPECT_EQ(scripted.ui.CommonDialogs().back().kind, Kind::PrintSetup);
  EXPECT_EQ(log.started, 0);
  // OK: a job on the chosen printer, three pages (12 rows a page), the heading on each.
  scripted.ui.OnCommonDialog([](orv::CommonDialogRequest& r) {
    r.printer = "Oficina";
    return true;
  });
  EXPECT_TRUE(grid.Imprimir());
  EXPECT_EQ(device, CString("Oficina"));
  EXPECT_EQ(asked, std::string(AfxGetAppName() ? AfxGetAppName() : ""));
  ASSERT_EQ(log.pages.size(), 3u);
  for (const auto& page : log.pages) EXPECT_EQ(page[0], RGB(212, 208, 200));
  EXPECT_EQ(log.pages[0][1], RGB(255, 255, 255));
  EXPECT_EQ(log.pages[1][1], RGB(0, 200, 0));  // page 2 starts with row 12
  EXPECT_TRUE(log.ended);
  EXPECT_FALSE(log.aborted);
  // A page the printer refuses stops the job and aborts it.
  log = PaperJob::Log{};
  log.refuseAt = 2;
  scripted.ui.OnCommonDialog([](orv::CommonDialogRequest&) { return true; });
  EXPECT_FALSE(grid.Imprimir());
  EXPECT_EQ(log.pages.size(), 2u);
  EXPECT_TRUE(log.aborted);
  EXPECT_FALSE(log.ended);
  // A job that cannot open prints nothing and says so.
  orv::grid::SetPrintJobOpener(nullptr);
  scripted.ui.OnCommonDialog([](orv::CommonDialogRequest&) { return true; });
  EXPECT_FALSE(grid.Imprimir());
  EXPECT_EQ(scripted.ui.LastText(), std::string(orv::FrameworkString(AFX_IDP_FAILED_TO_START_PRINT)));
  orv::grid::SetPrintJobOpener(previous);
  orv::SetCurrentPrinter(printer);
  orv::SetScreenSize(screen);
}

// By default the grid prints on the printer the dialog left current: here the process's print
// output, a PDF file, with as many pages as the layout of the rows on that printer's page.
TEST_F(KitWindow, PrintingByDefaultGoesToThePrinterOfTheDialog) {
  ScriptedUi scripted;
  gridtest::LayOut(grid, 4, 300);
  orv::test::ScratchFolder folder;
  const std::string pdf = folder.path() + "tabla.pdf";
  orv::SetPrintOutput(pdf.c_str(), 100);
  CDC probe;
  ASSERT_TRUE(orv::CreatePrinterDC(probe, orv::CurrentPrintSettings()));
  const int pages = grid.PrintInit(&probe, 0, 0, grid.GetNumberCols() - 1, grid.GetNumberRows() - 1);
  ASSERT_GT(pages, 1);
  scripted.ui.OnCommonDialog([](orv::CommonDialogRequest&) { return true; });
  EXPECT_TRUE(grid.Imprimir());
  orv::SetPrintOutput(nullptr);
  std::string text;
  {
    CFile file;
    ASSERT_TRUE(file.Open(pdf.c_str(), CFile::modeRead));
    text.resize(static_cast<std::size_t>(file.GetLength()));
    file.Read(text.data(), static_cast<UINT>(text.size()));
  }
  int found = 0;
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1))
    found += text.compare(at, 12, "/Type /Pages") != 0;
  EXPECT_EQ(found, pages);
}

}  // namespace
