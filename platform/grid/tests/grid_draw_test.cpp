// Pixels of the grid: cell colours, lines and border modes, text alignment, selection and
// highlight, headings, the sort arrow, Pintar and drawing through a lent DC.
#include "grid/gridkit.h"
#include "grid_test_util.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/surface.h"

using gridtest::GridTest;

namespace {

using gridtest::kColWidth;
using gridtest::kRowHeight;
const COLORREF kLine = RGB(192, 192, 192);
const COLORREF kSelection = RGB(49, 106, 197);

class DrawGrid : public CUGCtrl {
public:
  void OnSetup() override { gridtest::LayOut(*this, 4, 8); }
};

class GridDraw : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(gridtest::CreateHost(host));
    ASSERT_TRUE(grid.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1));
  }
  COLORREF Cell(int x, int y) const { return grid.m_CUGGrid->GetSurface()->Pixel(x, y); }
  // Pixels of `colour` inside a rectangle of the cell area.
  int Count(const CRect& r, COLORREF colour) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Cell(x, y) == colour ? 1 : 0;
    return n;
  }
  // The leftmost x holding a dark (text) pixel in the rectangle, or -1.
  int LeftmostInk(const CRect& r) const {
    for (int x = r.left; x < r.right; ++x)
      for (int y = r.top; y < r.bottom; ++y) {
        const COLORREF c = Cell(x, y);
        if (GetRValue(c) < 100 && GetGValue(c) < 100 && GetBValue(c) < 100) return x;
      }
    return -1;
  }

  CWnd host;
  DrawGrid grid;
};

TEST_F(GridDraw, BackColoursAndSpreadsheetLines) {
  grid.QuickSetBackColor(1, 1, RGB(255, 0, 0));
  grid.RedrawCell(1, 1);
  // Cell (1, 1) covers x 60..119 and y 16..31 of the cell area; its last column and row are lines.
  EXPECT_EQ(Cell(90, 24), RGB(255, 0, 0));
  EXPECT_EQ(Cell(119, 24), kLine);
  EXPECT_EQ(Cell(90, 31), kLine);
  EXPECT_EQ(Cell(90, 8), RGB(255, 255, 255));
  // Below the last row the area shows its background.
  EXPECT_EQ(Cell(90, 8 * kRowHeight + 5), RGB(255, 255, 255));

  grid.EnableExcelBorders(FALSE);
  grid.SetBorderMode(UG_BORDER_VERTICAL);
  grid.RedrawAll();
  EXPECT_EQ(Cell(119, 24), kLine);
  EXPECT_EQ(Cell(90, 31), RGB(255, 0, 0));
  grid.SetBorderMode(UG_BORDER_HORIZONTAL);
  grid.RedrawAll();
  EXPECT_EQ(Cell(119, 24), RGB(255, 0, 0));
  EXPECT_EQ(Cell(90, 31), kLine);
  grid.SetBorderMode(UG_BORDER_NONE);
  grid.RedrawAll();
  EXPECT_EQ(Cell(119, 24), RGB(255, 0, 0));
  EXPECT_EQ(Cell(90, 31), RGB(255, 0, 0));
}

TEST_F(GridDraw, TextFollowsTheAlignmentFlags) {
  const CRect cell(2 * kColWidth, 2 * kRowHeight, 3 * kColWidth - 1, 3 * kRowHeight - 1);
  grid.QuickSetText(2, 2, "IIII");
  grid.QuickSetAlignment(2, 2, UG_ALIGNLEFT | UG_ALIGNVCENTER);
  grid.RedrawCell(2, 2);
  const int left = LeftmostInk(cell);
  ASSERT_GE(left, cell.left);
  EXPECT_LT(left, cell.left + 8);
  grid.QuickSetAlignment(2, 2, UG_ALIGNRIGHT | UG_ALIGNVCENTER);
  grid.RedrawCell(2, 2);
  EXPECT_GT(LeftmostInk(cell), cell.left + kColWidth / 2);
  grid.QuickSetTextColor(2, 2, RGB(0, 0, 255));
  grid.RedrawCell(2, 2);
  EXPECT_EQ(LeftmostInk(cell), -1);  // blue text is no black ink
}

TEST_F(GridDraw, SelectionHighlightRowAndFocus) {
  // The current cell (0, 0) has a black frame.
  EXPECT_EQ(Cell(0, 8), RGB(0, 0, 0));
  EXPECT_EQ(Cell(30, 0), RGB(0, 0, 0));
  grid.SetMultiSelectMode(1);
  grid.SelectRange(0, 3, 1, 3);
  EXPECT_EQ(Cell(30, 3 * kRowHeight + 8), kSelection);
  EXPECT_EQ(Cell(90, 3 * kRowHeight + 8), kSelection);
  EXPECT_EQ(Cell(150, 3 * kRowHeight + 8), RGB(255, 255, 255));
  grid.ClearSelections();
  EXPECT_EQ(Cell(30, 3 * kRowHeight + 8), RGB(255, 255, 255));
  grid.SetHighlightRow(TRUE);
  grid.GotoRow(5);
  EXPECT_EQ(Cell(150, 5 * kRowHeight + 8), kSelection);
  EXPECT_EQ(Cell(150, 4 * kRowHeight + 8), RGB(255, 255, 255));
  grid.GotoRow(6);
  EXPECT_EQ(Cell(150, 5 * kRowHeight + 8), RGB(255, 255, 255));
  EXPECT_EQ(Cell(150, 6 * kRowHeight + 8), kSelection);
}

// A grid that draws no focus rectangle (as the quote table while its switch is off).
class NoFocusGrid : public DrawGrid {
public:
  int calls = 0;
  void OnDrawFocusRect(CDC*, RECT*) override { ++calls; }
};

TEST_F(GridDraw, TheFocusRectangleIsTheProgramsToDraw) {
  NoFocusGrid g;
  ASSERT_TRUE(g.CreateGrid(WS_VISIBLE, CRect(0, 0, 300, 200), &host, 9));
  EXPECT_GT(g.calls, 0);
  EXPECT_EQ(g.m_CUGGrid->GetSurface()->Pixel(0, 8), RGB(255, 255, 255));
}

TEST_F(GridDraw, HeadingsAndTheSortArrow) {
  const orv::Surface* top = grid.m_CUGTopHdg->GetSurface();
  EXPECT_EQ(top->Pixel(30, 10), RGB(212, 208, 200));
  grid.QuickSetBackColor(1, -1, RGB(0xCC, 0x99, 0x66));
  CUGSortArrowType arrow;
  const int id = grid.AddCellType(&arrow);
  grid.QuickSetCellType(1, -1, id);
  grid.QuickSetCellTypeEx(1, -1, UGCT_SORTARROWUP);
  grid.RedrawCell(1, -1);
  EXPECT_EQ(top->Pixel(90, 10), RGB(0xCC, 0x99, 0x66));
  // Inside the heading's 3-D edge (its last row and column are shadow).
  auto arrowPixels = [&] {
    int n = 0;
    for (int y = 1; y < 19; ++y)
      for (int x = 2 * kColWidth - 13; x < 2 * kColWidth - 1; ++x) n += top->Pixel(x, y) == RGB(128, 128, 128) ? 1 : 0;
    return n;
  };
  EXPECT_GT(arrowPixels(), 10);
  // The arrow points up for ascending: its widest row lies below its tip.
  int firstRow = -1, widestRow = -1, widest = 0;
  for (int y = 1; y < 19; ++y) {
    int n = 0;
    for (int x = 2 * kColWidth - 13; x < 2 * kColWidth - 1; ++x) n += top->Pixel(x, y) == RGB(128, 128, 128) ? 1 : 0;
    if (n > 0 && firstRow < 0) firstRow = y;
    if (n > widest) {
      widest = n;
      widestRow = y;
    }
  }
  EXPECT_GT(widestRow, firstRow);
  grid.QuickSetCellTypeEx(1, -1, 0);
  grid.RedrawCell(1, -1);
  EXPECT_EQ(arrowPixels(), 0);
}

// The width a text needs in the grid's heading font, measured apart from the grid.
int MedidaCabecera(const CUGCtrl& grid, const char* texto) {
  LOGFONT lf{};
  EXPECT_TRUE(grid.GetHeadingDefLogFont(&lf));
  CFont fuente;
  fuente.CreateFontIndirect(&lf);
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont* antes = dc.SelectObject(&fuente);
  const int ancho = dc.GetTextExtent(CString(texto)).cx;
  dc.SelectObject(antes);
  return ancho;
}

// A heading reads whole: a width set narrower than its text, a text named after the width, a
// sort arrow and a larger heading font all widen its column to the text's measure with the
// margins; a column that fits keeps its width and a hidden one stays hidden.
TEST_F(GridDraw, HeadingsWidenTheirColumnsToTheirTextsMeasure) {
  grid.QuickSetText(0, -1, "Nº Compradores");
  grid.SetColWidth(0, 30);
  const int compradores = MedidaCabecera(grid, "Nº Compradores");
  EXPECT_GE(grid.GetColWidth(0), compradores + 6);
  EXPECT_EQ(grid.GetColWidth(0), grid.AnchoParaCabecera(0));
  // A short heading keeps the width it was given.
  grid.QuickSetText(1, -1, "Hora");
  grid.SetColWidth(1, 48);
  EXPECT_EQ(grid.GetColWidth(1), 48);
  // Named after its width was set.
  grid.QuickSetText(1, -1, "Operaciones y más");
  EXPECT_GE(grid.GetColWidth(1), MedidaCabecera(grid, "Operaciones y más") + 6);
  // The sort arrow takes room of its own beside the text.
  const int antes = grid.GetColWidth(1);
  CUGSortArrowType flecha;
  grid.QuickSetCellType(1, -1, grid.AddCellType(&flecha));
  EXPECT_GE(grid.GetColWidth(1), antes + 12);
  // A hidden column stays hidden.
  grid.SetColWidth(2, 0);
  grid.QuickSetText(2, -1, "Diferencia");
  EXPECT_EQ(grid.GetColWidth(2), 0);
  // A larger heading font widens every column it no longer fits.
  grid.QuickSetText(3, -1, "Fecha");
  grid.SetColWidth(3, 60);
  LOGFONT grande{};
  grid.GetHeadingDefLogFont(&grande);
  grande.lfHeight = -24;
  grid.SetHeadingDefFont(grande);
  EXPECT_GE(grid.GetColWidth(3), MedidaCabecera(grid, "Fecha") + 6);
  EXPECT_GT(grid.GetColWidth(3), 60);
  // The corner's text widens the side heading as a heading widens its column; a hidden side
  // heading stays hidden.
  grid.QuickSetText(-1, -1, "Menú");
  grid.SetSH_Width(10);
  EXPECT_GE(grid.GetSH_Width(), MedidaCabecera(grid, "Menú") + 6);
  grid.SetSH_Width(0);
  EXPECT_EQ(grid.GetSH_Width(), 0);
  // The content of a column of codes, once filled.
  grid.QuickSetText(3, 0, "FESXZ26 FDAXH27 MINIZ26");
  grid.EnsancharParaContenido(3);
  EXPECT_GE(grid.GetColWidth(3), grid.AnchoParaCelda(3, 0));
}

// The filling column takes the room the other columns leave of the cell area: it grows and
// narrows with the grid, never below the width it was given (by the program, by its content), so
// the columns fill a wide grid exactly and a narrow one scrolls.
TEST_F(GridDraw, TheFillingColumnTakesTheRoomTheOthersLeave) {
  grid.SetSH_Width(0);
  for (int c = 0; c < 4; ++c) grid.SetColWidth(c, 40);
  grid.SetColumnaRelleno(1);
  EXPECT_EQ(grid.GetColumnaRelleno(), 1);
  const auto area = [&] {
    CRect r;
    grid.m_CUGGrid->GetClientRect(&r);
    return r.Width();
  };
  const auto suma = [&] {
    int n = 0;
    for (int c = 0; c < 4; ++c) n += grid.GetColWidth(c);
    return n;
  };
  struct Caso {
    int ventana;         // the grid window's width
    int dado;            // the width given to the filling column (0: none given)
    const char* texto;   // a content it widens to ("" for none)
    bool llena;          // the columns fill the cell area exactly
  };
  const Caso casos[] = {
      {300, 0, "", true},   {700, 0, "", true},  {150, 0, "", false},  // 40 + 120 do not fit in 150
      {300, 250, "", false}, {300, 60, "", true},
      {300, 0, "Banco Bilbao Vizcaya Argentaria, S.A. y sus filiales del grupo", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.ventana) + " " + std::to_string(c.dado) + " " + c.texto);
    grid.QuickSetText(1, 0, c.texto);
    if (c.dado) grid.SetColWidth(1, c.dado);
    if (*c.texto) grid.EnsancharParaContenido(1);
    grid.MoveWindow(0, 0, c.ventana, 200);
    if (c.llena) {
      EXPECT_EQ(suma(), area());
    } else {
      EXPECT_GT(suma(), area());
    }
    EXPECT_GE(grid.GetColWidth(1), c.dado ? c.dado : 40);
    if (*c.texto) {
      EXPECT_GE(grid.GetColWidth(1), grid.AnchoParaCelda(1, 0));
    }
  }
  // What a layout keeps is the width given, not the room it took.
  grid.SetColWidth(1, 50);
  grid.MoveWindow(0, 0, 700, 200);
  EXPECT_EQ(grid.GetAnchoDado(1), 50);
  EXPECT_GT(grid.GetColWidth(1), 50);
  EXPECT_EQ(grid.GetAnchoDado(2), grid.GetColWidth(2));
  // Without a filling column the widths stay as they are.
  grid.SetColumnaRelleno(-1);
  const int antes = grid.GetColWidth(1);
  grid.MoveWindow(0, 0, 900, 200);
  EXPECT_EQ(grid.GetColWidth(1), antes);
}

// A column widened to its contents holds each text's ink inside its cell, clear of the grid line
// and of the current cell's frame, whatever the font (bold, italic, larger, another face) and the
// text's alignment: the measure is the painted text with the cell's margins.
TEST_F(GridDraw, AColumnWidenedToItsTextsHoldsTheirInk) {
  struct Fuente {
    int alto, peso;
    bool cursiva;
    const char* cara;
  };
  const Fuente fuentes[] = {{-11, FW_NORMAL, false, ""}, {-11, FW_BOLD, false, ""},   {-11, FW_NORMAL, true, ""},
                            {-11, FW_BOLD, true, ""},    {-16, FW_BOLD, true, "Arial"}, {-13, FW_NORMAL, true, "Times New Roman"},
                            {-12, FW_BOLD, false, "Courier New"}};
  const char* textos[] = {".AMPLITUD", "Futuro Euro Stoxx 50 Mar 27", "fff", "Wy", "14.848,25"};
  for (int r = 0; r < 8; ++r) grid.SetRowHeight(r, 24);
  const CRect fila(0, 24, 0, 48);
  for (const Fuente& f : fuentes) {
    LOGFONT lf{};
    lf.lfHeight = f.alto;
    lf.lfWeight = f.peso;
    lf.lfItalic = f.cursiva ? 1 : 0;
    std::strcpy(lf.lfFaceName, f.cara);
    grid.SetDefFont(lf);
    for (const short alineacion : {UG_ALIGNLEFT, UG_ALIGNCENTER, UG_ALIGNRIGHT}) {
      for (const char* texto : textos) {
        grid.SetColWidth(0, 10);
        grid.QuickSetText(0, 1, texto);
        grid.QuickSetAlignment(0, 1, alineacion);
        grid.EnsancharParaContenido(0);
        grid.RedrawAll();
        const int ancho = grid.GetColWidth(0);
        int primera = -1, ultima = -1;
        for (int x = 0; x < ancho + 20; ++x)
          for (int y = fila.top; y < fila.bottom - 1; ++y)
            if (const COLORREF c = Cell(x, y); c != RGB(255, 255, 255) && c != kLine) {
              if (primera < 0) primera = x;
              ultima = x;
            }
        const std::string caso = std::string(texto) + " " + f.cara + " " + std::to_string(f.alto) + "/" +
                                 std::to_string(f.peso) + (f.cursiva ? " cursiva" : "") + " alineación " +
                                 std::to_string(alineacion);
        ASSERT_GE(primera, 1) << caso;
        // The last column is the grid line, the one before it the current cell's frame.
        EXPECT_LE(ultima, ancho - 3) << caso << ", ancho " << ancho;
      }
    }
  }
}

// A centred text that does not fit its cell starts at the left margin, so its beginning reads;
// one that fits stays centred.
TEST_F(GridDraw, ACentredTextTooWideForItsCellShowsItsBeginning) {
  orv::Surface s(60, 20);
  CDC dc;
  dc.Attach(&s);
  CFont fuente;
  fuente.CreateFont(-12, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  dc.SelectObject(&fuente);
  auto tinta = [&](const char* texto) {
    dc.FillSolidRect(0, 0, 60, 20, RGB(255, 255, 255));
    CUGCellType::DrawCellText(&dc, CRect(0, 0, 60, 20), texto, UG_ALIGNCENTER | UG_ALIGNVCENTER, RGB(0, 0, 0));
    for (int x = 0; x < 60; ++x)
      for (int y = 0; y < 20; ++y)
        if (GetRValue(s.Pixel(x, y)) < 128) return x;
    return -1;
  };
  EXPECT_GT(tinta("Ab"), 15);
  EXPECT_LE(tinta("Diferencia porcentual"), CUGCellType::kMargenTexto + 1);
}

TEST_F(GridDraw, PintarDrawsTheWholeGridWhereItLiesInItsParent) {
  CQV_Grid kit;
  ASSERT_TRUE(kit.CreateGrid(WS_VISIBLE | WS_BORDER, CRect(10, 10, 310, 210), &host, 2));
  gridtest::LayOut(kit, 3, 5);
  kit.QuickSetBackColor(1, 1, RGB(255, 0, 0));
  gridtest::Canvas canvas(400, 300);
  CDC& mem = canvas.dc;
  kit.Pintar(&mem);
  // Border 1, side heading 30, column 1 from 60; top heading 20, row 1 from 16.
  EXPECT_EQ(mem.GetPixel(11 + 30 + 90, 11 + 20 + 24), RGB(255, 0, 0));
  EXPECT_EQ(mem.GetPixel(10, 100), RGB(0, 0, 0));            // the border
  EXPECT_EQ(mem.GetPixel(11 + 15, 11 + 10), RGB(212, 208, 200));  // the corner button
  EXPECT_EQ(mem.GetPixel(5, 5), RGB(255, 255, 255));         // outside the grid
}

// A grid painted small and then made taller (its window maximised) paints the rows it gained.
TEST_F(GridDraw, AGridThatGrowsPaintsTheRowsItGained) {
  grid.SetNumberRows(40);
  grid.QuickSetBackColor(0, 30, RGB(255, 0, 0));
  grid.QuickSetBackColor(0, 5, RGB(0, 255, 0));
  grid.RedrawAll();
  orv::PumpPendingMessages();
  grid.MoveWindow(0, 0, 300, 20 + 40 * kRowHeight + 10);
  orv::PumpPendingMessages();
  EXPECT_EQ(Cell(30, 30 * kRowHeight + 8), RGB(255, 0, 0));
  EXPECT_EQ(Cell(30, 5 * kRowHeight + 8), RGB(0, 255, 0));
  // Below the last row, the area's background.
  EXPECT_EQ(Cell(30, 40 * kRowHeight + 5), RGB(255, 255, 255));
}

// The chart's DC lent to the grid.
struct Lender {
  gridtest::Canvas canvas{400, 300};
  CDC& dc = canvas.dc;
  int gets = 0;
  int releases = 0;
  LPARAM h1 = 0;
};

CDC* LendDC(void* param, LPARAM handle1, LPARAM) {
  auto* l = static_cast<Lender*>(param);
  ++l->gets;
  l->h1 = handle1;
  return &l->dc;
}

void TakeBackDC(CDC*, void* param, LPARAM, LPARAM) { ++static_cast<Lender*>(param)->releases; }

TEST_F(GridDraw, WithALentDCRedrawsReachTheHostsPicture) {
  CQV_Grid kit;
  ASSERT_TRUE(kit.CreateGrid(WS_VISIBLE, CRect(20, 30, 320, 230), &host, 3));
  gridtest::LayOut(kit, 3, 5);
  Lender lender;
  kit.SetParamCallBack(&lender, 77, 77);
  kit.SetCallBackDC(1, LendDC, TakeBackDC);
  kit.QuickSetBackColor(2, 3, RGB(0, 0, 255));
  kit.RedrawCell(2, 3);
  EXPECT_EQ(lender.gets, 1);
  EXPECT_EQ(lender.releases, 1);
  EXPECT_EQ(lender.h1, 77);
  // Column 2 from 120, row 3 from 48, inside the cell area at (50, 50) of the host.
  EXPECT_EQ(lender.dc.GetPixel(20 + 30 + 150, 30 + 20 + 56), RGB(0, 0, 255));
  EXPECT_EQ(lender.dc.GetPixel(20 + 30 + 90, 30 + 20 + 56), RGB(255, 255, 255));  // other cells untouched
  // The in-cell editor draws through the same DC.
  ASSERT_EQ(kit.StartEdit(0, 0, 0), UG_SUCCESS);
  const int before = lender.gets;
  kit.GetEditCtrl()->Repintar();
  EXPECT_GT(lender.gets, before);
  EXPECT_EQ(lender.gets, lender.releases);
  EXPECT_EQ(lender.dc.GetPixel(20 + 30 + 30, 30 + 20 + 8), RGB(255, 255, 255));
  EXPECT_EQ(lender.dc.GetPixel(20 + 30, 30 + 20 + 8), RGB(0, 0, 0));  // the editor's frame
}

}  // namespace
