/*
 * Draws a grid of colours and lets the user pick one, either from a menu that drops from a toolbar
 * button or from a dockable bar. Both sides use the same grid, which turns settings into item
 * rectangles, paints them and maps points back to items. A pick is stored in a table keyed by
 * command ID, passed on to the buttons and bars with that ID, and then announced as a posted
 * WM_COMMAND, so the handler looks the colour up by its own ID. The grid must be laid out again
 * after its colours or columns change, because its items hold indexes into the colour lists.
 */
#include "ui/toolbarkit/tbcolor.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/toolbarkit/tbdropdown.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/core/uimsgbox.h"
#include "ui/gdi/wnddc.h"

#include <QColor>
#include <QToolTip>

#include <algorithm>
#include <map>
#include <tuple>

namespace {

constexpr int kCell = 18;
constexpr int kPad = 3;
constexpr int kTextRow = 22;
constexpr int kCaptionRow = 18;
constexpr int kStrip = 6;
constexpr int kArrowWidth = orv::kDropArrowWidth;
// Upper limit for document colours taken from a list, for the palette size accepted when loading,
// and for the column count.
constexpr int kMaxColors = 1024;

// Names are shared by all buttons. The function-local static is built on first use, so static
// objects elsewhere can call this during start-up without depending on initialisation order.
std::map<COLORREF, CString>& ColorNames() {
  static std::map<COLORREF, CString> names;
  return names;
}

// The last colour set for each command ID. Where an entry exists it takes precedence over a
// button's own m_color, in the menu, in the button face and on a torn-off bar.
std::map<UINT, COLORREF>& CommandColors() {
  static std::map<UINT, COLORREF> colors;
  return colors;
}

// Bars that were created successfully. Pointers are not owned: Create adds a bar and its
// destructor removes it, so SetColorByCmdID can walk the list without meeting a deleted bar.
std::vector<CBCGColorBar*>& ColorBars() {
  static std::vector<CBCGColorBar*> bars;
  return bars;
}

// Forty colours: a column of greys, then seven hues from deep to pale.
std::vector<COLORREF> StandardColors() {
  std::vector<COLORREF> colors;
  const int hues[] = {0, 30, 60, 120, 180, 240, 300};
  for (int row = 0; row < 5; ++row) {
    // Integer division gives the greys 0, 63, 127, 191 and 255 for the five rows.
    const int grey = row * 255 / 4;
    colors.push_back(RGB(grey, grey, grey));
    for (int hue : hues) {
      // Rows 0 to 2 raise the brightness (128, 200, 255) at full saturation; rows 3 and 4 stay at
      // full brightness and lower the saturation to 128 and 60. Each row adds one grey and seven
      // hues, so the columns line up by hue only when the grid is eight wide.
      const QColor c =
          QColor::fromHsv(hue, row < 3 ? 255 : (row == 3 ? 128 : 60), row == 0 ? 128 : (row == 1 ? 200 : 255));
      colors.push_back(RGB(c.red(), c.green(), c.blue()));
    }
  }
  return colors;
}

CString ColorTip(COLORREF color) {
  CString name = CBCGColorMenuButton::GetColorName(color);
  // A colour without a registered name is shown by its components, for example "RGB(255, 0, 0)".
  if (name.IsEmpty()) name.Format("RGB(%d, %d, %d)", GetRValue(color), GetGValue(color), GetBValue(color));
  return name;
}

void DrawCell(CDC* pDC, const CRect& r, COLORREF color, bool selected, bool hot) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  // Shadow on the top and left edges looks sunken, the reverse looks raised. Selection is tested
  // first, so a selected cell stays sunken under the mouse.
  if (selected)
    pDC->Draw3dRect(&r, shadow, light);
  else if (hot)
    pDC->Draw3dRect(&r, light, shadow);
  CRect inner = r;
  // The margin of 3 leaves a 12 by 12 swatch in an 18 pixel cell and keeps the outer frame visible
  // around it.
  inner.DeflateRect(3, 3);
  pDC->FillSolidRect(&inner, color);
  pDC->Draw3dRect(&inner, shadow, shadow);
}

void DrawTextButton(CDC* pDC, const CRect& r, const CString& text, bool hot, COLORREF swatch) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  if (hot) pDC->Draw3dRect(&r, light, shadow);
  CRect t = r;
  if (swatch != CLR_INVALID) {
    // A square as high as the button less 4 pixels above and below: a 22 pixel row gives a 14 by
    // 14 swatch. The text is then centred in what remains to its right.
    CRect s(r.left + 4, r.top + 4, r.left + 4 + r.Height() - 8, r.bottom - 4);
    pDC->FillSolidRect(&s, swatch);
    pDC->Draw3dRect(&s, shadow, shadow);
    t.left = s.right;
  }
  pDC->SetBkMode(TRANSPARENT);
  pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
  pDC->DrawText(text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The grid

CSize orv::ColorGrid::Layout() {
  // Rebuilds the items from top to bottom, with y as the running top edge. Each block leaves a gap
  // of 2 below itself. Call it again after any change to the colours, labels shown or columns,
  // since ItemColor indexes the lists with what is recorded here.
  m_items.clear();
  // At least one column, because the cell loop divides by this number.
  const int cols = std::max(1, columns);
  const int width = cols * kCell + 2 * kPad;
  int y = kPad;
  if (tearOff) {
    m_items.push_back({TearOff, 0, CRect(kPad, y, width - kPad, y + kStrip)});
    y += kStrip + 2;
  }
  if (automatic) {
    m_items.push_back({Automatic, 0, CRect(kPad, y, width - kPad, y + kTextRow)});
    y += kTextRow + 2;
  }
  const auto cells = [&](Kind kind, const std::vector<COLORREF>& colors) {
    for (std::size_t i = 0; i < colors.size(); ++i) {
      const int row = static_cast<int>(i) / cols, col = static_cast<int>(i) % cols;
      m_items.push_back({kind, static_cast<int>(i),
                         CRect(kPad + col * kCell, y + row * kCell, kPad + (col + 1) * kCell, y + (row + 1) * kCell)});
    }
    // Rounds up to whole rows: 10 colours in 8 columns take (10 + 7) / 8 = 2 rows, so y moves by
    // 36 plus the gap.
    y += static_cast<int>((colors.size() + cols - 1) / cols) * kCell + 2;
  };
  cells(Palette, palette);
  // Cleared first so that a caption rectangle from an earlier layout does not survive when
  // document colours are off.
  m_documentCaption = CRect();
  if (documentColors) {
    m_documentCaption = CRect(kPad, y, width - kPad, y + kCaptionRow);
    y += kCaptionRow;
    cells(Document, document);
  }
  if (other) {
    m_items.push_back({Other, 0, CRect(kPad, y, width - kPad, y + kTextRow)});
    y += kTextRow + 2;
  }
  // Takes back the gap left by the last block before adding the bottom margin. With 40 colours in
  // 8 columns and nothing else, y ends at 3 + 90 + 2 = 95, and the size is 150 by 96.
  m_size = CSize(width, y + kPad - 2);
  return m_size;
}

void orv::ColorGrid::Paint(CDC* pDC, int hot) const {
  // Painting starts at 0,0 and relies on the size from the last Layout. A caller that wants the
  // grid elsewhere moves the viewport, as the bar does.
  pDC->FillSolidRect(0, 0, m_size.cx, m_size.cy, GetSysColor(COLOR_BTNFACE));
  CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    const Item& item = m_items[i];
    const bool isHot = static_cast<int>(i) == hot;
    switch (item.kind) {
      case TearOff: {
        const COLORREF c = isHot ? GetSysColor(COLOR_HIGHLIGHT) : GetSysColor(COLOR_BTNSHADOW);
        // A row of 2 by 2 dots, one every 3 pixels, serves as the handle for tearing the menu off.
        for (int x = item.rect.left; x < item.rect.right; x += 3) pDC->FillSolidRect(x, item.rect.top + 2, 2, 2, c);
        break;
      }
      case Automatic:
        // The automatic button has no sunken state; it is drawn raised both under the mouse and
        // when its colour is the selected one.
        DrawTextButton(pDC, item.rect, automaticLabel, isHot || selected == automaticColor, automaticColor);
        break;
      case Palette:
      case Document: {
        const COLORREF c = ItemColor(static_cast<int>(i));
        DrawCell(pDC, item.rect, c, c == selected, isHot);
        break;
      }
      case Other: DrawTextButton(pDC, item.rect, otherLabel, isHot, CLR_INVALID); break;
    }
  }
  if (documentColors && !m_documentCaption.IsRectEmpty()) {
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetSysColor(COLOR_BTNTEXT));
    CRect caption = m_documentCaption;
    pDC->DrawText(documentLabel, &caption, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->SelectObject(old);
}

int orv::ColorGrid::HitTest(CPoint point) const {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].rect.PtInRect(point)) return static_cast<int>(i);
  }
  // Gaps, margins and the document caption belong to no item. The result is a position in the item
  // list, not an index into a palette.
  return -1;
}

CRect orv::ColorGrid::ItemRect(Kind kind, int index) const {
  for (const Item& item : m_items) {
    if (item.kind == kind && item.index == index) return item.rect;
  }
  return CRect();
}

COLORREF orv::ColorGrid::ItemColor(int item) const {
  // Accepts the -1 of HitTest, so callers can pass a hit on without checking it.
  if (item < 0 || item >= static_cast<int>(m_items.size())) return CLR_INVALID;
  const Item& it = m_items[static_cast<std::size_t>(item)];
  switch (it.kind) {
    case Automatic: return automaticColor;
    case Palette: return palette[static_cast<std::size_t>(it.index)];
    case Document: return document[static_cast<std::size_t>(it.index)];
    // The tear-off strip and the "other" button carry no colour of their own; callers must handle
    // these kinds separately.
    default: return CLR_INVALID;
  }
}

// ---------------------------------------------------------------------------------------------
// The menu

namespace {

// The colour menu of a button: a copy of the button's settings in a pop-up window.
class ColorPopup : public CWnd {
public:
  static ColorPopup* Open(CBCGToolBar* pBar, CBCGColorMenuButton* pButton) {
    // One handle for all buttons, so opening a menu closes the one still open. It is not cleared
    // when a menu closes by itself, hence the IsWindow test.
    static HWND open = nullptr;
    if (open && IsWindow(open)) ::DestroyWindow(open);
    auto popup = std::make_unique<ColorPopup>();
    // The window keeps its own copy of the button, which can be moved out and used for tearing off
    // once the window is gone. The cast relies on CopyButton returning the same class as its
    // source.
    std::unique_ptr<CBCGToolbarButton> copy = orv::CopyButton(*pButton);
    popup->m_button.reset(static_cast<CBCGColorMenuButton*>(copy.release()));
    popup->m_grid = pButton->MakeGrid();
    CWnd* target = pBar->GetCommandTarget();
    // The handle is kept instead of the pointer, so that a target destroyed in the meantime can be
    // detected before it is used.
    popup->m_hwndTarget = target ? target->GetSafeHwnd() : nullptr;
    if (popup->m_grid.documentColors && target) {
      CList<COLORREF, COLORREF> colors;
      // Must be sent, not posted: the target fills a list on this stack frame, and the colours are
      // read from it right after the call returns.
      target->SendMessage(BCGM_GETDOCUMENTCOLORS, 0, reinterpret_cast<LPARAM>(&colors));
      for (POSITION pos = colors.GetHeadPosition(); pos && popup->m_grid.document.size() < kMaxColors;)
        popup->m_grid.document.push_back(colors.GetNext(pos));
    }
    // Comes after the document colours are in, because they decide the height. The 2 pixels added
    // to the window size below make room for the border.
    const CSize size = popup->m_grid.Layout();
    CPoint at(pButton->m_rect.left, pButton->m_rect.bottom);
    pBar->ClientToScreen(&at);
    if (!popup->CreateEx(0, nullptr, nullptr, WS_POPUP | WS_BORDER, at.x, at.y, size.cx + 2, size.cy + 2, nullptr, 0))
      return nullptr;
    ColorPopup* p = popup.release();  // deletes itself when its window goes
    p->SetOwner(target);
    p->ShowWindow(SW_SHOWNOACTIVATE);
    // With the capture, clicks outside the window also arrive in OnLButtonDown, which closes the
    // menu; the focus lets Escape reach OnKeyDown.
    p->SetCapture();
    p->SetFocus();
    open = p->GetSafeHwnd();
    return p;
  }

  orv::ColorGrid m_grid;

protected:
  // Ends the object's life together with its window. Code in this class must therefore copy what
  // it needs to locals before DestroyWindow and touch no member afterwards.
  void PostNcDestroy() override { delete this; }
  void OnPaint() override {
    CPaintDC dc(this);
    m_grid.Paint(&dc, m_iHot);
  }
  BOOL OnEraseBkgnd(CDC*) override { return TRUE; }
  void OnMouseMove(UINT, CPoint point) override {
    const int hit = m_grid.HitTest(point);
    // Repaints and updates the tip only when the item under the mouse changes.
    if (hit == m_iHot) return;
    m_iHot = hit;
    Invalidate();
    const COLORREF c = m_grid.ItemColor(hit);
    if (!orv::IsOffscreenPlatform()) {
      // The colour test comes first because it fails for a hit of -1, which keeps the index into
      // Items valid.
      if (c != CLR_INVALID && (m_grid.Items()[static_cast<std::size_t>(hit)].kind != orv::ColorGrid::Automatic)) {
        CPoint at = point;
        ClientToScreen(&at);
        QToolTip::showText(QPoint(at.x + 12, at.y + 12), QString::fromUtf8(ColorTip(c).GetString()));
      } else {
        QToolTip::hideText();
      }
    }
  }
  void OnLButtonDown(UINT, CPoint point) override {
    CRect client;
    GetClientRect(&client);
    if (!client.PtInRect(point)) DestroyWindow();
  }
  void OnLButtonUp(UINT, CPoint point) override {
    const int hit = m_grid.HitTest(point);
    // Releasing the button between items or outside the menu leaves it open.
    if (hit < 0) return;
    // Gives null when the target is gone or is not a frame window; tearing off is then skipped,
    // and the colour dialog gets no parent.
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, CWnd::FromHandlePermanent(m_hwndTarget));
    switch (m_grid.Items()[static_cast<std::size_t>(hit)].kind) {
      case orv::ColorGrid::TearOff: {
        // Moved to a local first, since DestroyWindow deletes this popup and would delete the
        // button with it.
        std::unique_ptr<CBCGColorMenuButton> button = std::move(m_button);
        DestroyWindow();
        if (frame) button->TearOff(frame);
        return;
      }
      case orv::ColorGrid::Other: {
        const UINT cmd = m_button->m_nID;
        const COLORREF current = m_grid.selected;
        const HWND target = m_hwndTarget;
        // Closed before the modal dialog runs, so that the menu no longer holds the mouse capture.
        DestroyWindow();
        // With no colour selected the dialog starts at 0, which is black. A cancelled dialog
        // returns CLR_INVALID, and then nothing is stored or posted.
        const COLORREF chosen = CBCGColorMenuButton::ChooseOtherColor(frame, current == CLR_INVALID ? 0 : current);
        if (chosen != CLR_INVALID) Choose(cmd, chosen, target);
        return;
      }
      default: {
        const UINT cmd = m_button->m_nID;
        const COLORREF chosen = m_grid.ItemColor(hit);
        const HWND target = m_hwndTarget;
        DestroyWindow();
        Choose(cmd, chosen, target);
        return;
      }
    }
  }
  void OnKeyDown(UINT nChar, UINT, UINT) override {
    if (nChar == VK_ESCAPE) DestroyWindow();
  }
  void OnDestroy() override {
    // Gives the mouse back only if this window still holds it, so a capture taken by another
    // window is left alone.
    if (GetCapture() == this) ReleaseCapture();
    CWnd::OnDestroy();
  }

private:
  // Static because the popup is already deleted when it runs. The colour is stored before the
  // command is posted, so the handler finds it through GetColorByCmdID. Command 0 posts nothing.
  static void Choose(UINT cmd, COLORREF color, HWND target) {
    CBCGColorMenuButton::SetColorByCmdID(cmd, color);
    if (cmd && IsWindow(target)) ::PostMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(cmd), 0), 0);
  }

  std::unique_ptr<CBCGColorMenuButton> m_button;
  HWND m_hwndTarget = nullptr;
  int m_iHot = -1;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The bar

IMPLEMENT_DYNCREATE(CBCGColorBar, CControlBar)

CBCGColorBar::CBCGColorBar() = default;

CBCGColorBar::~CBCGColorBar() {
  auto& bars = ColorBars();
  // Has no effect for a bar whose Create failed or was not called, as it was never listed.
  bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

BOOL CBCGColorBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID, UINT uiCommandID,
                          const std::vector<COLORREF>& colors, int nColumns) {
  m_uiCommandID = uiCommandID;
  // Set before CreateBar so that any layout during creation already sees the colours.
  m_grid.palette = colors;
  m_nColumns = std::max(1, nColumns);
  if (!CreateBar(dwStyle, pParentWnd, nID)) return FALSE;
  ColorBars().push_back(this);
  return TRUE;
}

void CBCGColorBar::SetDockSizes(int nHorzDockRows, int nVertDockColumns) {
  m_nHorzRows = std::max(1, nHorzDockRows);
  m_nVertColumns = std::max(1, nVertDockColumns);
  // The number of rows or columns changes the bar's size, so the frame has to arrange its bars
  // again.
  if (m_pDockSite && GetSafeHwnd()) m_pDockSite->RecalcLayout();
}

void CBCGColorBar::EnableOtherButton(const char* lpszLabel, BOOL bEnable) {
  m_grid.other = bEnable != FALSE;
  m_grid.otherLabel = lpszLabel ? lpszLabel : "";
}

void CBCGColorBar::EnableAutomaticButton(const char* lpszLabel, COLORREF colorAutomatic, BOOL bEnable) {
  m_grid.automatic = bEnable != FALSE;
  m_grid.automaticLabel = lpszLabel ? lpszLabel : "";
  m_grid.automaticColor = colorAutomatic;
}

void CBCGColorBar::SetDocumentColors(const char* lpszCaption, const CList<COLORREF, COLORREF>& lstColors, BOOL bSort) {
  m_grid.documentColors = true;
  m_grid.documentLabel = lpszCaption ? lpszCaption : "";
  m_grid.document.clear();
  for (POSITION pos = lstColors.GetHeadPosition(); pos && m_grid.document.size() < kMaxColors;)
    m_grid.document.push_back(lstColors.GetNext(pos));
  if (bSort) {
    // Orders by hue, then saturation, then brightness. Qt reports hue -1 for greys, which puts
    // them first. The sort is stable, so equal colours keep the order of the list.
    std::stable_sort(m_grid.document.begin(), m_grid.document.end(), [](COLORREF a, COLORREF b) {
      const QColor x(GetRValue(a), GetGValue(a), GetBValue(a)), y(GetRValue(b), GetGValue(b), GetBValue(b));
      return std::make_tuple(x.hsvHue(), x.hsvSaturation(), x.value()) <
             std::make_tuple(y.hsvHue(), y.hsvSaturation(), y.value());
    });
  }
  if (!GetSafeHwnd()) return;
  Invalidate();
  if (m_pDockSite) m_pDockSite->RecalcLayout();
}

void CBCGColorBar::SetColor(COLORREF color) {
  // Skips the repaint when nothing changes. This only updates the display; storing the colour and
  // notifying are left to SetColorByCmdID and the click handler.
  if (m_grid.selected == color) return;
  m_grid.selected = color;
  if (GetSafeHwnd()) Invalidate();
}

// Lays the grid out for one orientation and returns where it starts inside the bar. Painting and
// mouse handlers call it each time, because CalcFixedLayout may have left the grid arranged for
// the other orientation.
CPoint CBCGColorBar::Relayout(BOOL bHorz) {
  const int n = static_cast<int>(m_grid.palette.size());
  // A horizontal bar fixes the rows and derives the columns, rounding up: 40 colours in 2 rows
  // give 20 columns, 41 give 21. A vertical bar uses its column count directly.
  m_grid.columns = bHorz ? std::max(1, (n + m_nHorzRows - 1) / m_nHorzRows) : m_nVertColumns;
  m_grid.Layout();
  CRect inside(0, 0, 0, 0);
  CalcInsideRect(inside, bHorz);
  CPoint origin = inside.TopLeft();
  // The gripper takes 8 pixels at the leading edge: on the left when horizontal, on top when
  // vertical.
  if (m_dwStyle & CBRS_GRIPPER) (bHorz ? origin.x : origin.y) += 8;
  return origin;
}

CSize CBCGColorBar::CalcFixedLayout(BOOL /*bStretch*/, BOOL bHorz) {
  const CPoint origin = Relayout(bHorz);
  // Insetting an empty rectangle leaves the right and bottom borders as negative coordinates, so
  // subtracting them below adds their widths. The left and top borders are already part of origin.
  CRect border(0, 0, 0, 0);
  CalcInsideRect(border, bHorz);
  const CSize grid = m_grid.Layout();
  return CSize(origin.x + grid.cx - border.right, origin.y + grid.cy - border.bottom);
}

void CBCGColorBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  Relayout(IsHorizontal());
}

void CBCGColorBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  const CPoint origin = Relayout(IsHorizontal());
  if (m_dwStyle & CBRS_GRIPPER) {
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, IsHorizontal());
    if (IsHorizontal())
      inside.right = inside.left + 6;
    else
      inside.bottom = inside.top + 6;
    orv::DrawGripper(pDC, inside, IsHorizontal());
  }
  // The grid paints from 0,0, so the viewport is shifted for it and shifted back afterwards. Mouse
  // handlers subtract the same origin before the hit test.
  pDC->OffsetViewportOrg(origin.x, origin.y);
  m_grid.Paint(pDC, m_iHot);
  pDC->OffsetViewportOrg(-origin.x, -origin.y);
}

void CBCGColorBar::OnMouseMove(UINT nFlags, CPoint point) {
  CControlBar::OnMouseMove(nFlags, point);
  const CPoint origin = Relayout(IsHorizontal());
  const int hit = m_grid.HitTest(CPoint(point.x - origin.x, point.y - origin.y));
  if (hit != m_iHot) {
    m_iHot = hit;
    Invalidate();
  }
}

void CBCGColorBar::OnLButtonUp(UINT nFlags, CPoint point) {
  CControlBar::OnLButtonUp(nFlags, point);
  // A disabled bar ignores clicks; OnUpdateCmdUI keeps this flag current.
  if (!m_bEnabled) return;
  const CPoint origin = Relayout(IsHorizontal());
  const int hit = m_grid.HitTest(CPoint(point.x - origin.x, point.y - origin.y));
  if (hit < 0) return;
  COLORREF chosen = m_grid.ItemColor(hit);
  if (m_grid.Items()[static_cast<std::size_t>(hit)].kind == orv::ColorGrid::Other) {
    chosen =
        CBCGColorMenuButton::ChooseOtherColor(GetParentFrame(), m_grid.selected == CLR_INVALID ? 0 : m_grid.selected);
  }
  // Reached after a cancelled dialog or for an item without a colour; nothing is stored and no
  // command is sent.
  if (chosen == CLR_INVALID) return;
  // Stored first, so that the owner's handler for the posted command already reads the new colour.
  CBCGColorMenuButton::SetColorByCmdID(m_uiCommandID, chosen);
  CWnd* target = GetOwner();
  if (target && m_uiCommandID) target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_uiCommandID), 0), 0);
}

void CBCGColorBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  if (!m_uiCommandID || !pTarget) return;
  CCmdUI state;
  state.m_nID = m_uiCommandID;
  state.m_pOther = this;
  state.DoUpdate(pTarget, bDisableIfNoHndler);
  // If the update handler did not set an enabled state, the bar counts as enabled. The comparison
  // below avoids a repaint on each update pass.
  const BOOL enabled = state.m_bEnableChanged ? state.m_bEnabled : TRUE;
  if (enabled != m_bEnabled) {
    m_bEnabled = enabled;
    Invalidate();
  }
}

// ---------------------------------------------------------------------------------------------
// The button

IMPLEMENT_SERIAL(CBCGColorMenuButton, CBCGToolbarMenuButton, VERSIONABLE_SCHEMA | 1)

CBCGColorMenuButton::CBCGColorMenuButton() : m_colors(StandardColors()) {}

CBCGColorMenuButton::CBCGColorMenuButton(UINT uiCmdID, const char* lpszText, CPalette* pPalette)
    : CBCGToolbarMenuButton(uiCmdID, nullptr, -1, lpszText) {
  if (pPalette && pPalette->GetSafeHandle()) {
    std::vector<PALETTEENTRY> entries(pPalette->GetEntryCount());
    if (!entries.empty()) pPalette->GetPaletteEntries(0, static_cast<UINT>(entries.size()), entries.data());
    for (const PALETTEENTRY& e : entries) m_colors.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
  }
  // A null, unusable or empty palette falls back to the standard colours, so a new button has
  // something to offer.
  if (m_colors.empty()) m_colors = StandardColors();
  // Picks up a colour already chosen for this command; CLR_INVALID if there is none yet.
  m_color = GetColorByCmdID(uiCmdID);
}

CBCGColorMenuButton::~CBCGColorMenuButton() {
  // The menu belongs to the button that opened it and must not outlive it. The handle may be
  // stale, because the menu also closes by itself.
  if (m_hwndPopup && IsWindow(m_hwndPopup)) ::DestroyWindow(m_hwndPopup);
}

void CBCGColorMenuButton::CopyFrom(const CBCGToolbarButton& src) {
  // A source of another class supplies only the base part. m_hwndPopup is deliberately not among
  // the fields below: the destructor destroys that window, so a copy holding it would close the
  // original's menu.
  CBCGToolbarMenuButton::CopyFrom(src);
  const auto* c = dynamic_cast<const CBCGColorMenuButton*>(&src);
  if (!c) return;
  m_colors = c->m_colors;
  m_color = c->m_color;
  m_nColumns = c->m_nColumns;
  m_bAutomatic = c->m_bAutomatic;
  m_strAutomatic = c->m_strAutomatic;
  m_colorAutomatic = c->m_colorAutomatic;
  m_bOther = c->m_bOther;
  m_bAltColorDlg = c->m_bAltColorDlg;
  m_strOther = c->m_strOther;
  m_bDocument = c->m_bDocument;
  m_strDocument = c->m_strDocument;
  m_uiTearOffId = c->m_uiTearOffId;
  m_nVertDockColumns = c->m_nVertDockColumns;
  m_nHorzDockRows = c->m_nHorzDockRows;
}

void CBCGColorMenuButton::Serialize(CArchive& ar) {
  CBCGToolbarMenuButton::Serialize(ar);
  if (ar.IsStoring()) {
    // The count comes first, then the colours, then the settings. The loading branch must read the
    // same fields in the same order and with the same types.
    ar << static_cast<int>(m_colors.size());
    for (COLORREF c : m_colors) ar << static_cast<UINT>(c);
    ar << static_cast<UINT>(m_color) << m_nColumns << m_bAutomatic << m_strAutomatic
       << static_cast<UINT>(m_colorAutomatic) << m_bOther << m_bAltColorDlg << m_strOther << m_bDocument
       << m_strDocument << m_uiTearOffId << m_nVertDockColumns << m_nHorzDockRows;
    return;
  }
  int n = 0;
  ar >> n;
  // Checked before the vector is sized, so a damaged archive cannot ask for a huge or negative
  // count.
  if (n < 0 || n > kMaxColors) AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<COLORREF> colors(static_cast<std::size_t>(n));
  for (COLORREF& c : colors) {
    UINT v = 0;
    ar >> v;
    c = v;
  }
  UINT color = 0, automatic = 0;
  ar >> color >> m_nColumns >> m_bAutomatic >> m_strAutomatic >> automatic >> m_bOther >> m_bAltColorDlg >>
      m_strOther >> m_bDocument >> m_strDocument >> m_uiTearOffId >> m_nVertDockColumns >> m_nHorzDockRows;
  if (m_nColumns < 1 || m_nColumns > kMaxColors) AfxThrowArchiveException(CArchiveException::badIndex);
  // The palette is replaced only once the whole record has been read and the column count has
  // passed its check.
  m_colors = colors.empty() ? StandardColors() : colors;
  m_color = color;
  m_colorAutomatic = automatic;
}

void CBCGColorMenuButton::EnableAutomaticButton(const char* lpszLabel, COLORREF colorAutomatic, BOOL bEnable) {
  m_bAutomatic = bEnable;
  m_strAutomatic = lpszLabel ? lpszLabel : "";
  m_colorAutomatic = colorAutomatic;
}

void CBCGColorMenuButton::EnableOtherButton(const char* lpszLabel, BOOL bAltColorDlg, BOOL bEnable) {
  m_bOther = bEnable;
  m_bAltColorDlg = bAltColorDlg;
  m_strOther = lpszLabel ? lpszLabel : "";
}

void CBCGColorMenuButton::EnableDocumentColors(const char* lpszLabel, BOOL bEnable) {
  m_bDocument = bEnable;
  m_strDocument = lpszLabel ? lpszLabel : "";
}

void CBCGColorMenuButton::EnableTearOff(UINT uiID, int nVertDockColumns, int nHorzDockRows) {
  m_uiTearOffId = uiID;
  m_nVertDockColumns = nVertDockColumns;
  m_nHorzDockRows = nHorzDockRows;
}

// Keeps the same range, 1 to 1024, that Serialize accepts when loading.
void CBCGColorMenuButton::SetColumnsNumber(int nColumns) { m_nColumns = std::clamp(nColumns, 1, kMaxColors); }

void CBCGColorMenuButton::SetColor(COLORREF clr, BOOL bNotify) {
  // Set directly even when notifying, because this button may not be on a toolbar and would then
  // not be found by its command ID.
  m_color = clr;
  if (bNotify)
    SetColorByCmdID(m_nID, clr);
  else if (CBCGToolBar* bar = GetParentBar(); bar && bar->GetSafeHwnd())
    bar->InvalidateRect(&m_rect);
}

void CBCGColorMenuButton::SetColorName(COLORREF color, const CString& strName) { ColorNames()[color] = strName; }

CString CBCGColorMenuButton::GetColorName(COLORREF color) {
  const auto it = ColorNames().find(color);
  return it == ColorNames().end() ? CString() : it->second;
}

COLORREF CBCGColorMenuButton::GetColorByCmdID(UINT uiCmdID) {
  const auto it = CommandColors().find(uiCmdID);
  return it == CommandColors().end() ? CLR_INVALID : it->second;
}

// The central point for a colour change: records it, then updates each toolbar button and colour
// bar with this ID. It sends no command; the click handlers do that.
void CBCGColorMenuButton::SetColorByCmdID(UINT uiCmdID, COLORREF color) {
  CommandColors()[uiCmdID] = color;
  for (CBCGToolbarButton* b : CBCGToolBar::FindButtonsByCmd(uiCmdID)) {
    // FALSE is essential: with TRUE, SetColor would call back here without end.
    if (auto* c = dynamic_cast<CBCGColorMenuButton*>(b)) c->SetColor(color, FALSE);
  }
  for (CBCGColorBar* bar : ColorBars()) {
    if (bar->GetCommandID() == uiCmdID) bar->SetColor(color);
  }
}

// Empties the shared tables only. Buttons and bars keep the colour they currently hold, and
// buttons then fall back to their m_color.
void CBCGColorMenuButton::CleanUpColors() {
  ColorNames().clear();
  CommandColors().clear();
}

orv::ColorGrid CBCGColorMenuButton::MakeGrid() const {
  // The grid gets copies of the settings but is not laid out yet; ColorPopup::Open first adds the
  // document colours and then calls Layout.
  orv::ColorGrid grid;
  grid.palette = m_colors;
  grid.columns = m_nColumns;
  grid.tearOff = m_uiTearOffId != 0;
  grid.automatic = m_bAutomatic != FALSE;
  grid.automaticLabel = m_strAutomatic;
  grid.automaticColor = m_colorAutomatic;
  grid.other = m_bOther != FALSE;
  grid.otherLabel = m_strOther;
  grid.documentColors = m_bDocument != FALSE;
  grid.documentLabel = m_strDocument;
  const COLORREF byCommand = GetColorByCmdID(m_nID);
  grid.selected = byCommand != CLR_INVALID ? byCommand : m_color;
  return grid;
}

CWnd* CBCGColorMenuButton::GetPopup() const {
  // The stored handle is not cleared when the menu closes by itself, so it is tested on each call.
  return IsWindow(m_hwndPopup) ? CWnd::FromHandlePermanent(m_hwndPopup) : nullptr;
}

const orv::ColorGrid* CBCGColorMenuButton::GetPopupGrid() const {
  const auto* popup = dynamic_cast<const ColorPopup*>(GetPopup());
  return popup ? &popup->m_grid : nullptr;
}

BOOL CBCGColorMenuButton::OpenColorPopup(CWnd* pWnd) {
  auto* bar = DYNAMIC_DOWNCAST(CBCGToolBar, pWnd);
  // The menu needs a toolbar with a window, for its position and its command target; without one
  // nothing opens.
  if (!bar || !bar->GetSafeHwnd()) return FALSE;
  ColorPopup* popup = ColorPopup::Open(bar, this);
  m_hwndPopup = popup ? popup->GetSafeHwnd() : nullptr;
  return popup != nullptr;
}

CBCGColorBar* CBCGColorMenuButton::TearOff(CFrameWnd* pFrame) {
  if (!m_uiTearOffId || !pFrame || !pFrame->GetSafeHwnd()) return nullptr;
  // The frame is asked for a bar with this ID first, so tearing off again shows the existing bar
  // instead of making a second one. That bar keeps the palette and labels it was created with.
  auto* bar = DYNAMIC_DOWNCAST(CBCGColorBar, pFrame->GetControlBar(m_uiTearOffId));
  if (!bar) {
    bar = new CBCGColorBar;
    bar->m_bAutoDelete = TRUE;
    if (!bar->Create(pFrame, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_TOOLTIPS | CBRS_FLYBY,
                     m_uiTearOffId, m_nID, m_colors, m_nColumns)) {
      delete bar;
      return nullptr;
    }
    bar->SetWindowText(orv::MenuDisplayText(m_strText));
    // Unset dock sizes fall back to 2 rows when horizontal and to the button's own column count
    // when vertical.
    bar->SetDockSizes(m_nHorzDockRows > 0 ? m_nHorzDockRows : 2,
                      m_nVertDockColumns > 0 ? m_nVertDockColumns : m_nColumns);
    bar->EnableOtherButton(m_strOther, m_bOther);
    bar->EnableAutomaticButton(m_strAutomatic, m_colorAutomatic, m_bAutomatic);
    bar->EnableDocking(CBRS_ALIGN_ANY);
    pFrame->DockControlBar(bar);
  } else {
    pFrame->ShowControlBar(bar, TRUE, FALSE);
  }
  const COLORREF byCommand = GetColorByCmdID(m_nID);
  // Done for new and existing bars alike, since the colour may have changed since the bar was
  // created.
  bar->SetColor(byCommand != CLR_INVALID ? byCommand : m_color);
  pFrame->RecalcLayout();
  if (auto* kit = DYNAMIC_DOWNCAST(CBCGMDIFrameWnd, pFrame)) {
    CBCGPopupMenu menu;
    // The menu is a local object that exists only for this notification, so automatic destruction
    // is switched off.
    menu.m_bAutoDestroy = FALSE;
    kit->OnTearOffMenu(&menu, bar);
  }
  return bar;
}

COLORREF CBCGColorMenuButton::ChooseOtherColor(CWnd* pParent, COLORREF initial) {
  CColorDialog dialog(initial, CC_FULLOPEN | CC_RGBINIT, pParent);
  return dialog.DoModal() == IDOK ? dialog.GetColor() : CLR_INVALID;
}

CSize CBCGColorMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  // With an image the default button size is enough; otherwise the base class measures the button.
  // Both get extra width for the drop arrow.
  if (GetImage() >= 0) return CSize(sizeDefault.cx + kArrowWidth, sizeDefault.cy);
  CSize size = CBCGToolbarMenuButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  size.cx += kArrowWidth;
  return size;
}

void CBCGColorMenuButton::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz,
                                 BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
  DrawFace(pDC, rect, bHighlight || IsDroppedDown(), bDrawBorder);
  CRect content = rect;
  content.right -= kArrowWidth;
  const COLORREF byCommand = GetColorByCmdID(m_nID);
  const COLORREF color = byCommand != CLR_INVALID ? byCommand : m_color;
  // The colour strip is 4 pixels high, from 7 to 3 above the bottom edge. It is computed before
  // content is shortened, so it keeps its place whether an image or text is drawn above it.
  CRect strip(content.left + 4, content.bottom - 7, content.right - 3, content.bottom - 3);
  if (GetImage() >= 0) {
    content.bottom -= 4;
    DrawContent(pDC, content, pImages, bGrayDisabledButtons, false);
  } else {
    CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(IsEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    CRect t = content;
    t.bottom -= 6;
    pDC->DrawText(orv::MenuDisplayText(m_strText), &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    pDC->SelectObject(old);
  }
  // Without a known colour, or when disabled, the strip is only outlined.
  if (color != CLR_INVALID && IsEnabled())
    pDC->FillSolidRect(&strip, color);
  else
    pDC->Draw3dRect(&strip, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  orv::DrawDropArrow(pDC, rect, IsEnabled() ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
  (void)bHorz;
  (void)bCustomizeMode;
}

BOOL CBCGColorMenuButton::OnClick(CWnd* pWnd, BOOL /*bDelay*/) {
  OpenColorPopup(pWnd);
  // The click counts as handled even if no menu could be opened.
  return TRUE;
}

void CBCGColorMenuButton::OnChangeParentWnd(CWnd* pWndParent) {
  CBCGToolbarMenuButton::OnChangeParentWnd(pWndParent);
  // A button taken off its bar closes its menu, which was opened for that bar.
  if (!pWndParent && m_hwndPopup && IsWindow(m_hwndPopup)) ::DestroyWindow(m_hwndPopup);
}
