// Band bars (rows of bands, each a gripper, a label and a child window) and the URL link button.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"
#include "ui/docview/frame.h"
#include "ui/core/shell.h"

#include "ui/core/wnddata.h"

#include <QPainter>

#include <algorithm>
#include <vector>

namespace orv {
namespace {

// Widths in pixels: the room for the gripper, and the margin around a band's contents, also used
// as the gap between rows. LayOut and Paint must both keep to them.
constexpr int kGripper = 8;
constexpr int kEdge = 2;

// One band. The fields down to lParam are set by the caller through Apply; rect, header and row
// are results that LayOut writes anew for each visible band. A cx of 0 means the natural width,
// and a cxHeader of 0 a header measured from gripper and text.
struct Band {
  UINT style = 0;
  CString text;
  HWND child = nullptr;
  UINT cxMinChild = 0, cyMinChild = 0, cx = 0, cxIdeal = 0, cxHeader = 0;
  UINT id = 0;
  COLORREF fore = 0, back = 0;
  LPARAM lParam = 0;
  CRect rect;  // computed
  int header = 0;
  int row = 0;
};

class ReBarWidget : public QWidget {
public:
  std::function<void(QPainter&)> paint;

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    if (paint) paint(p);
  }
};

class ReBarControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT&) override {
    widget_ = new ReBarWidget;
    // The widget only passes its paint events on; Paint draws from the rectangles that the last
    // LayOut left in bands_.
    widget_->paint = [this](QPainter& p) { Paint(p); };
    return widget_;
  }
  bool TakesFocus() const override { return false; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    auto* info = reinterpret_cast<REBARBANDINFO*>(lParam);
    // Cut to a signed int, so an index of 0xFFFFFFFF, as AddBar passes it, becomes -1.
    const int n = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
      case RB_INSERTBAND: {
        if (!info) return FALSE;
        Band b;
        Apply(b, *info);
        // An index outside 0..size appends. The other band messages refuse a bad index instead.
        const int at = (n < 0 || n > static_cast<int>(bands_.size())) ? static_cast<int>(bands_.size()) : n;
        bands_.insert(bands_.begin() + at, b);
        Adopt(b.child);
        LayOut();
        return TRUE;
      }
      case RB_DELETEBAND:
        if (n < 0 || n >= static_cast<int>(bands_.size())) return FALSE;
        // The child window is hidden but not destroyed; it still belongs to whoever created it and
        // stays a child of the bar.
        if (CWnd* c = CWnd::FromHandlePermanent(bands_[static_cast<std::size_t>(n)].child)) c->ShowWindow(SW_HIDE);
        bands_.erase(bands_.begin() + n);
        LayOut();
        return TRUE;
      case RB_SETBANDINFO: {
        if (!info || n < 0 || n >= static_cast<int>(bands_.size())) return FALSE;
        Band& b = bands_[static_cast<std::size_t>(n)];
        const HWND before = b.child;
        Apply(b, *info);
        // The child is taken over only when it changed, so setting a text or a width does not show
        // a window the program has hidden.
        if (b.child != before) Adopt(b.child);
        LayOut();
        return TRUE;
      }
      case RB_GETBANDINFO: {
        if (!info || n < 0 || n >= static_cast<int>(bands_.size())) return FALSE;
        const Band& b = bands_[static_cast<std::size_t>(n)];
        if (info->fMask & RBBIM_STYLE) info->fStyle = b.style;
        if (info->fMask & RBBIM_COLORS) {
          info->clrFore = b.fore;
          info->clrBack = b.back;
        }
        if ((info->fMask & RBBIM_TEXT) && info->lpText) CopyText(b.text, info->lpText, static_cast<int>(info->cch));
        if (info->fMask & RBBIM_CHILD) info->hwndChild = b.child;
        if (info->fMask & RBBIM_CHILDSIZE) {
          info->cxMinChild = b.cxMinChild;
          info->cyMinChild = b.cyMinChild;
        }
        // This is the width the band has now, not the cx it was given, so it follows the bar's
        // size. The header width below is likewise the one in use.
        if (info->fMask & RBBIM_SIZE) info->cx = static_cast<UINT>(b.rect.Width());
        if (info->fMask & RBBIM_ID) info->wID = b.id;
        if (info->fMask & RBBIM_IDEALSIZE) info->cxIdeal = b.cxIdeal;
        if (info->fMask & RBBIM_LPARAM) info->lParam = b.lParam;
        if (info->fMask & RBBIM_HEADERSIZE) info->cxHeader = static_cast<UINT>(b.header);
        return TRUE;
      }
      case RB_GETBANDCOUNT: return static_cast<LRESULT>(bands_.size());
      case RB_GETROWCOUNT: return static_cast<LRESULT>(rows_.size());
      case RB_GETROWHEIGHT:
        // The index names a band, not a row; the answer is the height of the row the band is in.
        if (n < 0 || n >= static_cast<int>(bands_.size())) return 0;
        return RowHeight(bands_[static_cast<std::size_t>(n)].row);
      case RB_GETBARHEIGHT: return height_;
      case RB_GETRECT:
        if (!lParam || n < 0 || n >= static_cast<int>(bands_.size())) return FALSE;
        *reinterpret_cast<RECT*>(lParam) = bands_[static_cast<std::size_t>(n)].rect;
        return TRUE;
      case RB_GETBANDBORDERS:
        if (!lParam || n < 0 || n >= static_cast<int>(bands_.size())) return 0;
        *reinterpret_cast<RECT*>(lParam) = CRect(bands_[static_cast<std::size_t>(n)].header, kEdge, kEdge, kEdge);
        return 0;
      case RB_MAXIMIZEBAND:
      case RB_MINIMIZEBAND:
        if (n >= 0 && n < static_cast<int>(bands_.size())) {
          Band& b = bands_[static_cast<std::size_t>(n)];
          // 0x7FFF asks for more than a bar has, and LayOut then cuts it down. In a bar 500 wide
          // with two bands of 100 and floors of 60, maximizing the first makes the second give up
          // 40; the first is cut to 440.
          b.cx = message == RB_MINIMIZEBAND ? static_cast<UINT>(b.header) + b.cxMinChild : 0x7FFF;
          LayOut();
        }
        return 0;
      case WM_SIZE:
        // The base class takes the new size first, as LayOut measures the client area.
        ControlClass::WindowProc(message, wParam, lParam);
        LayOut();
        return 0;
      case WM_COMMAND:
      case WM_NOTIFY:
        // The bands' windows talk to the bar's parent.
        if (const HWND parent = Parent()) return ::SendMessage(parent, message, wParam, lParam);
        return 0;
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // Copies only the fields named in fMask and leaves the rest as they were, so a program can
  // change one property of a band. RBBIM_TEXT with a null pointer clears the text.
  static void Apply(Band& b, const REBARBANDINFO& info) {
    if (info.fMask & RBBIM_STYLE) b.style = info.fStyle;
    if (info.fMask & RBBIM_COLORS) {
      b.fore = info.clrFore;
      b.back = info.clrBack;
    }
    if (info.fMask & RBBIM_TEXT) b.text = info.lpText ? info.lpText : "";
    if (info.fMask & RBBIM_CHILD) b.child = info.hwndChild;
    if (info.fMask & RBBIM_CHILDSIZE) {
      b.cxMinChild = info.cxMinChild;
      b.cyMinChild = info.cyMinChild;
    }
    if (info.fMask & RBBIM_SIZE) b.cx = info.cx;
    if (info.fMask & RBBIM_ID) b.id = info.wID;
    if (info.fMask & RBBIM_IDEALSIZE) b.cxIdeal = info.cxIdeal;
    if (info.fMask & RBBIM_LPARAM) b.lParam = info.lParam;
    if (info.fMask & RBBIM_HEADERSIZE) b.cxHeader = info.cxHeader;
  }

  // A band's window becomes the bar's child.
  void Adopt(HWND child) {
    CWnd* c = CWnd::FromHandlePermanent(child);
    CWnd* self = Wnd();
    // Only windows that have a CWnd object can be taken over; a null or unknown handle is left
    // alone, and LayOut passes over it in the same way.
    if (!c || !self) return;
    if (::GetParent(child) != Hwnd()) c->SetParent(self);
    c->ShowWindow(SW_SHOWNA);
  }

  int RowHeight(int row) const {
    return row >= 0 && row < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(row)] : 0;
  }

  bool Visible(const Band& b) const { return !(b.style & RBBS_HIDDEN); }

  // The band's own cyMinChild comes first; without it the window's present height counts, and a
  // band without a child gives 0.
  int ChildHeight(const Band& b) const {
    if (b.cyMinChild) return static_cast<int>(b.cyMinChild);
    CRect r;
    if (CWnd* c = CWnd::FromHandlePermanent(b.child)) c->GetWindowRect(&r);
    return r.Height();
  }

  // Computes everything that depends on the bar's width: splits the visible bands into rows,
  // shares out each row's width, places the child windows, then fits the bar's own height and
  // tells the parent if it changed. It has to run after every change to bands_.
  void LayOut() {
    CWnd* self = Wnd();
    if (!self || !widget_) return;
    CRect client;
    self->GetClientRect(&client);
    const QFontMetrics fm(widget_->font());
    int visible = 0;
    // Counted over the whole bar, because a band that is alone gets no gripper unless its style
    // demands one.
    for (const Band& b : bands_) visible += Visible(b) ? 1 : 0;
    // Rows: a band with RBBS_BREAK starts a new one.
    std::vector<std::vector<Band*>> rows;
    for (Band& b : bands_) {
      if (!Visible(b)) continue;
      // The first visible band opens a row with or without the style. A hidden band is skipped
      // before this test, so its RBBS_BREAK starts no row.
      if (rows.empty() || (b.style & RBBS_BREAK)) rows.emplace_back();
      b.row = static_cast<int>(rows.size()) - 1;
      // These pointers lead into bands_, which must not gain or lose elements while the rows are
      // being laid out.
      rows.back().push_back(&b);
    }
    rows_.clear();
    const bool borders = (Style() & RBS_BANDBORDERS) != 0;
    int y = 0;
    for (auto& row : rows) {
      int height = fm.height() + 2 * kEdge;
      int desired = 0, minimum = 0;
      std::vector<int> widths;
      for (Band* b : row) {
        const bool gripper = (b->style & RBBS_GRIPPERALWAYS) || (!(b->style & RBBS_NOGRIPPER) && visible > 1);
        // With a gripper and no text the header is 2 + 8 = 10 wide; a text 30 wide makes it 2 + 8
        // + 30 + 6 = 46. A cxHeader set by the program replaces the sum.
        b->header = b->cxHeader ? static_cast<int>(b->cxHeader)
                                : kEdge + (gripper ? kGripper : 0) +
                                      (b->text.IsEmpty() ? 0 : fm.horizontalAdvance(ToQ(b->text)) + 6);
        // The row is as high as its tallest child plus the margins, but never lower than a line of
        // text.
        height = std::max(height, ChildHeight(*b) + 2 * kEdge);
        // A header of 10, an ideal width of 120 and a minimum of 80 ask for 10 + 120 + 2 = 132. A
        // cx that is set counts for the whole band, header included.
        const int want =
            b->cx ? static_cast<int>(b->cx) : b->header + static_cast<int>(std::max(b->cxIdeal, b->cxMinChild)) + kEdge;
        widths.push_back(want);
        desired += want;
        minimum += b->header + static_cast<int>(b->cxMinChild) + kEdge;
      }
      // Extra room goes to the last band that may grow; a shortage is taken from the last bands.
      int extra = client.Width() - desired;
      // In a bar 400 wide, bands asking for 132 and 200 leave 68, so the second gets 268, or the
      // first gets 200 if the second is RBBS_FIXEDSIZE. At 300 wide 32 are short, and the second
      // shrinks to 168 if its floor allows it. When every band is at its floor, the row stays
      // wider than the bar.
      for (int i = static_cast<int>(row.size()) - 1; i >= 0 && extra != 0; --i) {
        Band* b = row[static_cast<std::size_t>(i)];
        const int floor = b->header + static_cast<int>(b->cxMinChild) + kEdge;
        if (extra > 0) {
          if (b->style & RBBS_FIXEDSIZE) continue;
          widths[static_cast<std::size_t>(i)] += extra;
          extra = 0;
        } else {
          // A band that is already narrower than its floor gives nothing; without the 0 it would
          // take a negative share and grow.
          const int take = std::min(-extra, std::max(0, widths[static_cast<std::size_t>(i)] - floor));
          widths[static_cast<std::size_t>(i)] -= take;
          extra += take;
        }
      }
      (void)minimum;
      int x = 0;
      for (std::size_t i = 0; i < row.size(); ++i) {
        Band* b = row[i];
        b->rect = CRect(x, y, x + widths[i], y + height);
        x += widths[i];
        if (CWnd* c = CWnd::FromHandlePermanent(b->child)) {
          // A child never gets higher than the row inside its margins, and a lower one is centred:
          // 20 in a row of 30 starts 5 below the row's top.
          const int ch = std::min(ChildHeight(*b), height - 2 * kEdge);
          const int top = y + (height - ch) / 2;
          c->SetWindowPos(nullptr, b->rect.left + b->header, top, std::max(0, b->rect.Width() - b->header - kEdge), ch,
                          SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      rows_.push_back(height);
      y += height + (borders ? kEdge : 0);
    }
    // The gap after the last row is taken off again: two rows of 24 with borders add up to 52 and
    // give a height of 50.
    const int height = std::max(0, y - (borders && !rows.empty() ? kEdge : 0));
    const bool changed = height != height_;
    // Stored before the bar is resized below. The resize brings WM_SIZE and with it a nested
    // LayOut, which then finds the height unchanged and sends no RBN_HEIGHTCHANGE of its own.
    height_ = height;
    // The test also ends the recursion: the nested LayOut finds the client area at the right
    // height and does not resize again. With CCS_NORESIZE the height is only reported and the
    // program sizes the bar.
    if (!(Style() & CCS_NORESIZE) && client.Height() != height) {
      CRect r;
      self->GetWindowRect(&r);
      const CRect ins = NonClientInsets(self->GetStyle(), self->GetExStyle());
      self->SetWindowPos(nullptr, 0, 0, r.Width(), height + ins.top + ins.bottom,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Changed();
    if (changed) {
      NMHDR nm{};
      Notify(nm, RBN_HEIGHTCHANGE);
    }
  }

  // Changes no layout. The steps in x have to match the header LayOut computed, or the text would
  // run under the child window.
  void Paint(QPainter& p) {
    p.fillRect(widget_->rect(), widget_->palette().color(QPalette::Window));
    const QColor light(255, 255, 255), shadow(128, 128, 128);
    const bool borders = (Style() & RBS_BANDBORDERS) != 0;
    int visible = 0;
    for (const Band& b : bands_) visible += Visible(b) ? 1 : 0;
    for (const Band& b : bands_) {
      if (!Visible(b)) continue;
      const QRect r(b.rect.left, b.rect.top, b.rect.Width(), b.rect.Height());
      // The same rule as in LayOut; the two must change together.
      const bool gripper = (b.style & RBBS_GRIPPERALWAYS) || (!(b.style & RBBS_NOGRIPPER) && visible > 1);
      int x = r.left() + kEdge;
      if (gripper) {
        // Two grooves, each a light line with a shadow line to its right: for a band at the left
        // edge they are at x 2 and 3, and at 5 and 6.
        for (int dx : {0, 3}) {
          p.setPen(light);
          p.drawLine(x + dx, r.top() + 3, x + dx, r.bottom() - 3);
          p.setPen(shadow);
          p.drawLine(x + dx + 1, r.top() + 3, x + dx + 1, r.bottom() - 3);
        }
        x += kGripper;
      }
      if (!b.text.IsEmpty()) {
        p.setPen(widget_->palette().color(QPalette::WindowText));
        p.drawText(QRect(x, r.top(), r.width(), r.height()), Qt::AlignLeft | Qt::AlignVCenter, ToQ(b.text));
      }
      if (borders) {
        p.setPen(shadow);
        p.drawLine(r.right(), r.top(), r.right(), r.bottom());
        // QRect's bottom() is the last row of pixels inside, so these two lines fill the 2-pixel
        // gap that LayOut leaves between rows. A row from 0 to 24 gets them at 24 and 25, and the
        // next row starts at 26.
        p.drawLine(r.left(), r.bottom() + 1, r.right(), r.bottom() + 1);
        p.setPen(light);
        p.drawLine(r.left(), r.bottom() + 2, r.right(), r.bottom() + 2);
      }
    }
  }

  QPointer<ReBarWidget> widget_;
  std::vector<Band> bands_;
  // Row heights from the last LayOut, without the gaps; RowHeight answers 0 for a row that is not
  // there.
  std::vector<int> rows_;
  // The height of all rows with their gaps, without the window's border.
  int height_ = 0;
};

}  // namespace

std::unique_ptr<ControlClass> MakeReBarControl(HWND hwnd) { return std::make_unique<ReBarControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CReBarCtrl, CControlBar)
IMPLEMENT_DYNAMIC(CReBar, CReBarCtrl)
IMPLEMENT_DYNAMIC(CBCGURLLinkButton, CButton)

BOOL CReBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kReBarClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CReBarCtrl::InsertBand(UINT nBand, REBARBANDINFO* prbbi) {
  return static_cast<BOOL>(SendMessage(RB_INSERTBAND, nBand, reinterpret_cast<LPARAM>(prbbi)));
}
BOOL CReBarCtrl::DeleteBand(UINT nBand) { return static_cast<BOOL>(SendMessage(RB_DELETEBAND, nBand)); }
BOOL CReBarCtrl::GetBandInfo(UINT nBand, REBARBANDINFO* prbbi) const {
  return static_cast<BOOL>(SendMessage(RB_GETBANDINFO, nBand, reinterpret_cast<LPARAM>(prbbi)));
}
BOOL CReBarCtrl::SetBandInfo(UINT nBand, REBARBANDINFO* prbbi) {
  return static_cast<BOOL>(SendMessage(RB_SETBANDINFO, nBand, reinterpret_cast<LPARAM>(prbbi)));
}
UINT CReBarCtrl::GetBandCount() const { return static_cast<UINT>(SendMessage(RB_GETBANDCOUNT)); }
UINT CReBarCtrl::GetRowCount() const { return static_cast<UINT>(SendMessage(RB_GETROWCOUNT)); }
UINT CReBarCtrl::GetRowHeight(UINT nBand) const { return static_cast<UINT>(SendMessage(RB_GETROWHEIGHT, nBand)); }
UINT CReBarCtrl::GetBarHeight() const { return static_cast<UINT>(SendMessage(RB_GETBARHEIGHT)); }
void CReBarCtrl::GetBandBorders(UINT nBand, LPRECT prc) const {
  SendMessage(RB_GETBANDBORDERS, nBand, reinterpret_cast<LPARAM>(prc));
}
void CReBarCtrl::GetRect(UINT nBand, LPRECT prc) const {
  SendMessage(RB_GETRECT, nBand, reinterpret_cast<LPARAM>(prc));
}
void CReBarCtrl::MaximizeBand(UINT nBand) { SendMessage(RB_MAXIMIZEBAND, nBand); }
void CReBarCtrl::MinimizeBand(UINT nBand) { SendMessage(RB_MINIMIZEBAND, nBand); }

// The thickness comes from the rows plus the window's border, not from the present window height.
// 32767 stands for all the length the frame has; without bStretch the present length is kept. For
// a vertical bar width and height change places.
CSize CReBarCtrl::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect r;
  GetWindowRect(&r);
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  const int height = static_cast<int>(GetBarHeight()) + ins.top + ins.bottom;
  if (!bHorz) return CSize(height, bStretch ? 32767 : r.Height());
  return CSize(bStretch ? 32767 : r.Width(), height);
}

void CReBarCtrl::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {}

void CReBarCtrl::OnPaint() { CWnd::OnPaint(); }

BOOL CReBarCtrl::OnEraseBkgnd(CDC* pDC) { return CWnd::OnEraseBkgnd(pDC); }

// The frame is asked to lay out again only while it is the bar's direct parent and the bar is
// shown.
void CReBarCtrl::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // The rows changed the bar's height: the frame gives the rest of its area out again.
  if (m_pDockSite && GetParent() == m_pDockSite && orv::IsShown(this)) m_pDockSite->RecalcLayout();
}

BOOL CReBar::Create(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, UINT nID) {
  if (!pParentWnd) return FALSE;
  CRect client;
  pParentWnd->GetClientRect(&client);
  // Starts as wide as the parent's client area and with no height; LayOut sets the height from the
  // rows.
  const CRect r(0, 0, client.Width(), 0);
  // The CBRS_ bits are kept in m_dwStyle for the control bar code and taken out of the window
  // style, where the same bits would mean something else.
  m_dwStyle = dwStyle & CBRS_ALL;
  return CReBarCtrl::Create((dwStyle & ~CBRS_ALL) | (dwCtrlStyle & 0xFFFF), r, pParentWnd, nID);
}

// Appends a window that already exists as a new band; without one it returns FALSE. A control bar
// is asked for its fixed size, as its window may not have it yet; any other window counts with the
// size it has.
BOOL CReBar::AddBar(CWnd* pBar, const char* pszText, void*, DWORD dwStyle) {
  if (!pBar || !pBar->m_hWnd) return FALSE;
  CRect r;
  pBar->GetWindowRect(&r);
  if (auto* bar = DYNAMIC_DOWNCAST(CControlBar, pBar)) {
    const CSize size = bar->CalcFixedLayout(FALSE, TRUE);
    r = CRect(0, 0, size.cx, size.cy);
  }
  REBARBANDINFO info{};
  info.cbSize = sizeof info;
  // cx is in the mask and stays 0, so the band gets its natural width. Minimum and ideal are both
  // the bar's width: one 200 wide asks for its header + 200 + 2 and is not squeezed below that.
  info.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE | (pszText ? RBBIM_TEXT : 0);
  info.fStyle = dwStyle;
  info.hwndChild = pBar->m_hWnd;
  info.lpText = const_cast<char*>(pszText);
  info.cxMinChild = static_cast<UINT>(r.Width());
  info.cyMinChild = static_cast<UINT>(r.Height());
  info.cxIdeal = static_cast<UINT>(r.Width());
  return InsertBand(static_cast<UINT>(-1), &info);
}

// ---- URL link button

void CBCGURLLinkButton::SetURL(const char* lpszURL) { m_strURL = lpszURL ? lpszURL : ""; }
void CBCGURLLinkButton::SetURLPrefix(const char* lpszPrefix) { m_strPrefix = lpszPrefix ? lpszPrefix : ""; }

// Needs the button's window, so a call before Create has no effect. The tip window is made on the
// first call and gets the button as its single tool; later calls only change the text.
void CBCGURLLinkButton::SetTooltip(const char* lpszToolTip) {
  if (!m_hWnd) return;
  if (!m_tip.m_hWnd && !m_tip.Create(this)) return;
  if (m_tip.GetToolCount() == 0) {
    m_tip.AddTool(this, lpszToolTip);
  } else {
    m_tip.UpdateTipText(lpszToolTip, this);
  }
}

// A URL that was set wins over the caption; the prefix goes in front of either.
CString CBCGURLLinkButton::GetURL() const {
  if (!m_strURL.IsEmpty()) return m_strPrefix + m_strURL;
  CString text;
  GetWindowText(text);
  // A doubled ampersand shows as one character, a single one only marks the shortcut key. The pair
  // is parked as \x01 so that Remove leaves it alone: "A&&B &Go" becomes "A&B Go".
  text.Replace("&&", "\x01");
  text.Remove('&');
  text.Replace("\x01", "&");
  return m_strPrefix + text;
}

void CBCGURLLinkButton::SizeToContent(BOOL bVCenter, BOOL bHCenter) {
  if (!m_hWnd) return;
  const CSize text = orv::ButtonTextExtent(m_hWnd);
  CRect r;
  GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, but a child window is placed in those of its parent.
  if (CWnd* parent = GetParent()) parent->ScreenToClient(&r);
  const int w = text.cx + 4, h = text.cy + 4;
  // Centring keeps the middle of the old rectangle: a button 100 wide with a text of 56 becomes 60
  // wide and moves right by 20. A text wider than the button spreads to both sides.
  const int x = bHCenter ? r.left + (r.Width() - w) / 2 : r.left;
  const int y = bVCenter ? r.top + (r.Height() - h) / 2 : r.top;
  SetWindowPos(nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Gives the link look to a button that the object takes over, such as one from a dialog template,
// for which OnCreate does not run.
void CBCGURLLinkButton::PreSubclassWindow() {
  CButton::PreSubclassWindow();
  orv::SetButtonLinkLook(m_hWnd, true);
}

int CBCGURLLinkButton::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  const int r = CButton::OnCreate(lpCreateStruct);
  // Only after the base class has succeeded; any other result goes back unchanged, so that
  // creation fails as it would for a plain button.
  if (r == 0) orv::SetButtonLinkLook(m_hWnd, true);
  return r;
}

BOOL CBCGURLLinkButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The address is worked out at the click, so a caption or URL changed since creation counts. The
  // message then still goes to the base class, whose result is returned.
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) orv::OpenUrl(GetURL());
  return CButton::OnChildNotify(message, wParam, lParam, pResult);
}

BOOL CBCGURLLinkButton::PreTranslateMessage(MSG* pMsg) {
  // The tip sees mouse and key messages only because they are passed on here, before they are
  // dispatched; the message itself goes on its normal way.
  if (m_tip.m_hWnd) m_tip.RelayEvent(pMsg);
  return CButton::PreTranslateMessage(pMsg);
}
