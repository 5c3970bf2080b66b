// The grid scene of uidemo: a quote-table-like grid (headings, a sort arrow, alternating row
// colours, cells that just ticked in green and red and bold, a check box, a drop-down list and
// an ellipsis button) beside a tab-view container with three pages.
#include "scenes.h"

#include "grid/gridkit.h"
#include "grid/tabview.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <memory>

namespace {

// Puts a filled quote grid and a three-page tab container side by side in the rectangle the caller
// gives. BuildGridScene creates both as children of the parent and leaves them in two file-level
// pointers, since they must outlive the call. The grid takes its content in OnSetup, which the
// grid library calls while creating the window; the pages are made from DemoPage's runtime class.
// DestroyGridScene releases both.
class DemoGrid : public CGridTabla {
public:
  // Registered by address in OnSetup, so these two cell types must live as long as the grid.
  CUGSortArrowType sortArrow;
  CUGEllipsisType ellipsis;

  void OnSetup() override {
    SetDefRowHeight(16);
    SetDefColWidth(52);
    SetNumberCols(7);
    SetNumberRows(9);
    SetSH_Width(40);
    SetTH_Height(18);
    // Seven headings and widths, matching SetNumberCols(7). The widths add up to 416; with the
    // side heading's 40 that is 456, just inside the 460 BuildGridScene allows.
    const char* headings[] = {"Código", "Último", "Dif.", "Volumen", "Alerta", "Plazo", "Sesión"};
    const int widths[] = {60, 64, 46, 64, 44, 76, 62};
    for (int c = 0; c < 7; ++c) {
      QuickSetText(c, -1, headings[c]);
      SetColWidth(c, widths[c]);
      QuickSetBackColor(c, -1, RGB(0xCC, 0x99, 0x66));
    }
    QuickSetText(-1, -1, "Menú");
    const int arrow = AddCellType(&sortArrow);
    QuickSetCellType(1, -1, arrow);
    QuickSetCellTypeEx(1, -1, UGCT_SORTARROWDOWN);
    // The row loop sets no cell types, so columns 4 to 6 get theirs from these column defaults.
    CUGCell def;
    GetColDefault(4, &def);
    def.SetCellType(UGCT_CHECKBOX);
    def.SetCellTypeEx(UGCT_CHECKBOXTICK | UGCT_CHECKBOXFLAT);
    def.SetAlignment(UG_ALIGNCENTER | UG_ALIGNVCENTER);
    SetColDefault(4, &def);
    GetColDefault(5, &def);
    def.SetCellType(UGCT_DROPLIST);
    def.SetLabelText("Diario\nSemanal\nMensual\n");
    SetColDefault(5, &def);
    GetColDefault(6, &def);
    def.SetCellType(AddCellType(&ellipsis));
    def.SetMask("##:##");
    // The row loop writes no text in column 6, so this default is what its cells show.
    def.SetText("09:00");
    SetColDefault(6, &def);

    const char* codes[] = {"SAN", "BBVA", "ITX", "TEF", "REP", "IBE", "AMS", "ELE", "MAP"};
    const char* last[] = {"3.412", "6.905", "28.770", "3.981", "13.455", "10.120", "61.300", "18.245", "1.884"};
    const char* diff[] = {"0.85", "-1.20", "0.10", "0.00", "2.31", "-0.44", "1.05", "-2.10", "0.32"};
    const char* volume[] = {"1204518", "998231", "431002", "3302110", "801245", "2204410", "150023", "604212", "730115"};
    LOGFONT bold{};
    GetDefLogFont(&bold);
    bold.lfWeight = FW_BOLD;
    for (long r = 0; r < 9; ++r) {
      CUGCell side;
      GetCell(-1, r, &side);
      side.SetNumberDecimals(0);
      side.SetNumber(static_cast<double>(r + 1));
      SetCell(-1, r, &side);
      QuickSetText(0, r, codes[r]);
      QuickSetText(1, r, last[r]);
      QuickSetText(2, r, diff[r]);
      QuickSetText(3, r, volume[r]);
      // The text is the check box's state: rows 0, 3 and 6 are ticked.
      QuickSetText(4, r, r % 3 == 0 ? "1" : "0");
      QuickSetText(5, r, r % 2 ? "Semanal" : "Diario");
      const COLORREF row = r % 2 ? RGB(255, 245, 245) : RGB(255, 255, 230);
      for (int c = 0; c < 7; ++c) QuickSetBackColor(c, r, row);
      QuickSetBackColor(0, r, RGB(255, 255, 220));
      for (int c = 1; c < 4; ++c) QuickSetAlignment(c, r, UG_ALIGNRIGHT | UG_ALIGNVCENTER);
      // The sign is read from the text's first character, so "0.00" counts as not negative and
      // turns blue.
      QuickSetTextColor(2, r, diff[r][0] == '-' ? RGB(255, 0, 0) : RGB(0, 0, 255));
    }
    // Two cells that just ticked: a rise and a fall, in bold.
    QuickSetTextColor(1, 1, RGB(0, 128, 0));
    // Must follow the row loop, which would otherwise paint the row colour over it.
    QuickSetBackColor(1, 1, RGB(200, 255, 200));
    QuickSetFont(1, 1, bold);
    QuickSetTextColor(1, 4, RGB(128, 0, 0));
    QuickSetBackColor(1, 4, RGB(200, 200, 255));
    QuickSetFont(1, 4, bold);
    QuickSetFont(0, 1, bold);
    QuickSetFont(0, 4, bold);
    GotoCell(3, 2);
  }
};

// A page that paints its title and a few lines; it deletes itself with its window.
class DemoPage : public CWnd {
  DECLARE_DYNCREATE(DemoPage)
protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(250, 250, 250));
    CString title;
    GetWindowText(title);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 128));
    dc.TextOut(8, 6, "Página: " + title);
    CPen pen(PS_SOLID, 2, RGB(0, 120, 0));
    CPen* old = dc.SelectObject(&pen);
    const POINT line[] = {{10, 90}, {40, 70}, {70, 80}, {100, 45}, {130, 55}, {160, 30}};
    dc.Polyline(line, 6);
    dc.SelectObject(old);
  }
  // Pages must therefore be allocated with new and not deleted elsewhere.
  void PostNcDestroy() override { delete this; }
};

IMPLEMENT_DYNCREATE(DemoPage, CWnd)

std::unique_ptr<DemoGrid> g_grid;
std::unique_ptr<COXTabViewContainer> g_tabs;

}  // namespace

void BuildGridScene(CWnd& parent, const CRect& area) {
  g_grid = std::make_unique<DemoGrid>();
  // With area.left at 8 the grid spans 8 to 468 and the tabs start at 476.
  const CRect gridRect(area.left, area.top, area.left + 460, area.bottom);
  g_grid->CreateGrid(WS_VISIBLE | WS_BORDER, gridRect, &parent, 1236);
  g_tabs = std::make_unique<COXTabViewContainer>();
  const CRect tabRect(gridRect.right + 8, area.top, area.right, area.bottom);
  // On failure the grid stays in place without pages; DestroyGridScene still frees both objects.
  if (!g_tabs->Create(&parent, tabRect, WS_CHILD | WS_VISIBLE, 0xE900)) return;
  g_tabs->EnableTitleEdit(TRUE);
  g_tabs->AddPage(RUNTIME_CLASS(DemoPage), nullptr, "Hoja 1");
  g_tabs->AddPage(RUNTIME_CLASS(DemoPage), nullptr, "Hoja 2");
  g_tabs->AddPage(RUNTIME_CLASS(DemoPage), nullptr, "Noticias");
  // Room for every tab: the splitter at three quarters of the strip.
  int position = 0, width = 0;
  g_tabs->GetSplitterPosition(position, width);
  // For example, a width of 280 puts the splitter at 210.
  g_tabs->SetSplitterPosition(width * 3 / 4, width);
  g_tabs->SetActivePageIndex(0);
  // Leaves "Hoja 2" in front, after the first page has been active once.
  g_tabs->SetActivePageIndex(1);
}

void DestroyGridScene() {
  g_tabs.reset();
  g_grid.reset();
}
