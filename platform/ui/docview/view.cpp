/*
 * Ties a view window to its document and frame, and adds a view that scrolls over content larger
 * than its window. CView joins the document on creation, paints through OnPrepareDC and then
 * OnDraw, and deletes itself after its window is gone. CScrollView keeps one scroll position,
 * m_ptPos, which OnPrepareDC turns into a drawing offset. Its two bars are child windows that only
 * report input: their messages pass through OnScroll and OnScrollBy to ScrollToPosition, which
 * clamps the position and hands the new state back to the bars.
 */
#include "ui/docview/view.h"

#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/core/cursors.h"
#include "ui/gdi/gdi.h"
#include "ui/print/preview.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CView, CWnd)

CView::CView() = default;

// Clears the alive flag before anything else, then has the document drop its pointer to this view,
// so that later document updates do not reach a deleted object.
CView::~CView() {
  *m_alive = false;
  if (m_pDocument) m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs) {
  // A plain border is exchanged for the sunken client edge, so the window does not get both.
  if (cs.style & WS_BORDER) {
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~static_cast<LONG>(WS_BORDER);
  }
  // A view without a class of its own gets the window colour as background, so whatever it
  // does not paint (or what was left under a border that moved) is cleared on resize.
  if (!cs.lpszClass)
    cs.lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW),
                                       static_cast<UINT_PTR>(GetSysColor(COLOR_WINDOW)) + 1);
  return CWnd::PreCreateWindow(cs);
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The creation parameter is expected to be a CCreateContext or null; any other pointer would be
  // misread here. Without a context or a document the view is created unattached.
  auto* context = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
  if (context && context->m_pCurrentDoc) context->m_pCurrentDoc->AddView(this);
  return 0;
}

void CView::OnDestroy() {
  // The frame must forget the view while it still exists, or it would go on routing to a destroyed
  // window.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == this)
    frame->SetActiveView(nullptr, FALSE);
  // A preview of the view's pages goes with the view.
  if (orv::PrintPreviewFrame* preview = orv::PrintPreviewFrame::FindFor(this)) preview->DestroyWindow();
  CWnd::OnDestroy();
}

// The view owns itself: it must be allocated with new, and must not be touched once its window has
// been destroyed.
void CView::PostNcDestroy() { delete this; }

void CView::OnPaint() {
  CPaintDC dc(this);
  // Runs before OnDraw so that a derived class can move the origin, as CScrollView does; the
  // drawing code then needs no knowledge of scrolling.
  OnPrepareDC(&dc);
  OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int result = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  // If the base class refuses activation, the frame's active view stays as it is.
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() != this) frame->SetActiveView(this);
  return result;
}

BOOL CView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_INITIALUPDATE && !FindMessageEntry(message)) {
    OnInitialUpdate();
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// The first update has no sender and no hint, so by default it repaints the whole view.
void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView* /*pSender*/, LPARAM /*lHint*/, CObject* /*pHint*/) { Invalidate(TRUE); }

void CView::OnActivateView(BOOL bActivate, CView* /*pActivateView*/, CView* /*pDeactiveView*/) {
  if (!bActivate || !GetSafeHwnd()) return;
  CWnd* top = GetTopLevelParent();
  // Focus is taken only if the top-level window is already the active one; activating a view in a
  // background window leaves the focus where it is.
  if (top && ::GetActiveWindow() == top->GetSafeHwnd()) SetFocus();
}

void CView::OnActivateFrame(UINT /*nState*/, CFrameWnd* /*pFrameWnd*/) {}

void CView::OnPrepareDC(CDC* /*pDC*/, CPrintInfo* pInfo) {
  // Without a known last page, one page is printed.
  if (pInfo) pInfo->m_bContinuePrinting = pInfo->GetMaxPage() != 0xFFFF || pInfo->m_nCurPage == 1;
}

BOOL CView::IsSelected(const CObject* /*pDocItem*/) const { return FALSE; }

BOOL CView::OnPreparePrinting(CPrintInfo* pInfo) { return DoPreparePrinting(pInfo); }

void CView::OnBeginPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

// Printing reuses the screen drawing code unless a derived class overrides this.
void CView::OnPrint(CDC* pDC, CPrintInfo* /*pInfo*/) { OnDraw(pDC); }

void CView::OnEndPrinting(CDC* /*pDC*/, CPrintInfo* /*pInfo*/) {}

// The view gets the command first and the document only if the view did not handle it, so a
// handler in the view hides one for the same command in the document.
BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (orv::CommandHandled(CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
  if (m_pDocument && orv::CommandHandled(m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra))
    return TRUE;
  return FALSE;
}

// ---------------------------------------------------------------------------------------------

namespace orv {

namespace {
constexpr int kBarThickness = 16;
}

// A scroll bar drawn by the view layer: arrows at both ends, a thumb sized to the page. It sends
// WM_HSCROLL/WM_VSCROLL to its parent (lParam 0, as the window's own scroll bar does); the
// thumb's position while dragging is TrackPos().
class ViewScrollBar : public CWnd {
public:
  explicit ViewScrollBar(bool vertical) : m_vertical(vertical) {}

  // Here maximum is the largest scroll position, not the content size, and page is the visible
  // length. UpdateBars and ScrollToPosition call this after each change of position. No background
  // erase is needed because OnPaint fills the whole client area.
  void SetState(int maximum, int page, int pos) {
    m_max = std::max(0, maximum);
    m_page = std::max(1, page);
    m_pos = std::clamp(pos, 0, m_max);
    if (GetSafeHwnd()) Invalidate(FALSE);
  }
  int TrackPos() const { return m_track; }

protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(236, 236, 236));
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    // End 0 is the top or left arrow and end 1 the bottom or right one. The sign d turns the
    // triangle: for end 0 of a vertical bar it is -1, which puts the base at c.y + 2 and the tip
    // at c.y - 2, pointing up.
    for (int end = 0; end < 2; ++end) {
      CRect b = ArrowRect(end);
      dc.FillSolidRect(&b, face);
      dc.Draw3dRect(&b, RGB(255, 255, 255), RGB(128, 128, 128));
      const CPoint c = b.CenterPoint();
      POINT tri[3];
      if (m_vertical) {
        const int d = end == 0 ? -1 : 1;
        tri[0] = {c.x - 4, c.y - 2 * d};
        tri[1] = {c.x + 4, c.y - 2 * d};
        tri[2] = {c.x, c.y + 2 * d};
      } else {
        const int d = end == 0 ? -1 : 1;
        tri[0] = {c.x - 2 * d, c.y - 4};
        tri[1] = {c.x - 2 * d, c.y + 4};
        tri[2] = {c.x + 2 * d, c.y};
      }
      CBrush black(RGB(0, 0, 0));
      CBrush* oldBrush = dc.SelectObject(&black);
      CGdiObject* oldPen = dc.SelectStockObject(NULL_PEN);
      dc.Polygon(tri, 3);
      // The brush is destroyed at the end of each pass, so it must be deselected first.
      dc.SelectObject(oldBrush);
      dc.SelectObject(oldPen);
    }
    if (m_max > 0) {
      CRect t = ThumbRect();
      dc.FillSolidRect(&t, face);
      dc.Draw3dRect(&t, RGB(255, 255, 255), RGB(64, 64, 64));
    }
  }

  void OnLButtonDown(UINT /*nFlags*/, CPoint point) override {
    if (m_max <= 0) return;
    const CRect thumb = ThumbRect();
    UINT code = SB_ENDSCROLL;
    // Arrows are tested before the thumb, so they win where a very short bar makes the two
    // overlap.
    if (ArrowRect(0).PtInRect(point))
      code = SB_LINEUP;
    else if (ArrowRect(1).PtInRect(point))
      code = SB_LINEDOWN;
    else if (thumb.PtInRect(point)) {
      m_dragging = true;
      // Remembers where the thumb was gripped, so that it does not jump under the mouse on the
      // first move. Setting m_track as well makes a release without a move report the current
      // position.
      m_dragOffset = (m_vertical ? point.y - thumb.top : point.x - thumb.left);
      m_track = m_pos;
      SetCapture();
      return;
    } else {
      code = (m_vertical ? point.y < thumb.top : point.x < thumb.left) ? SB_PAGEUP : SB_PAGEDOWN;
    }
    // SendMessage returns after the parent has scrolled and called SetState, so the second call
    // already reads the new m_pos.
    Notify(code, m_pos);
    Notify(SB_ENDSCROLL, m_pos);
  }

  void OnMouseMove(UINT /*nFlags*/, CPoint point) override {
    if (!m_dragging) return;
    const CRect track = TrackRect();
    const int length = (m_vertical ? track.Height() : track.Width()) - ThumbLength();
    // The thumb fills the track and has nowhere to go; this also prevents a division by zero
    // below.
    if (length <= 0) return;
    const int offset = (m_vertical ? point.y - track.top : point.x - track.left) - m_dragOffset;
    // Converts pixels of thumb travel to a scroll position: with 150 pixels of travel and a
    // maximum of 300, an offset of 75 gives 150. The product is 64-bit so that large contents do
    // not overflow it.
    m_track = std::clamp(static_cast<int>(static_cast<long long>(offset) * m_max / length), 0, m_max);
    Notify(SB_THUMBTRACK, m_track);
  }

  void OnLButtonUp(UINT /*nFlags*/, CPoint /*point*/) override {
    if (!m_dragging) return;
    m_dragging = false;
    ReleaseCapture();
    // Repeats the last tracked position; a parent that followed the drag is already there and does
    // not move.
    Notify(SB_THUMBPOSITION, m_track);
    Notify(SB_ENDSCROLL, m_track);
  }

private:
  void Notify(UINT code, int pos) {
    // Stored before sending because the message carries only 16 bits of position: 70000 would
    // arrive as 4464. The parent reads the full value from TrackPos while it handles the message.
    m_track = pos;
    if (CWnd* parent = GetParent())
      parent->SendMessage(m_vertical ? WM_VSCROLL : WM_HSCROLL,
                          MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), 0);
  }
  CRect ArrowRect(int end) const {
    CRect r;
    GetClientRect(&r);
    if (m_vertical) {
      // Halving limits the arrows on a short bar so that they never overlap: at a height of 20
      // each gets 10 and the track is empty.
      const int s = std::min<int>(kBarThickness, r.Height() / 2);
      return end == 0 ? CRect(r.left, r.top, r.right, r.top + s) : CRect(r.left, r.bottom - s, r.right, r.bottom);
    }
    const int s = std::min<int>(kBarThickness, r.Width() / 2);
    return end == 0 ? CRect(r.left, r.top, r.left + s, r.bottom) : CRect(r.right - s, r.top, r.right, r.bottom);
  }
  CRect TrackRect() const {
    CRect r;
    GetClientRect(&r);
    const CRect a = ArrowRect(0), b = ArrowRect(1);
    if (m_vertical) return CRect(r.left, a.bottom, r.right, b.top);
    return CRect(a.right, r.top, b.left, r.bottom);
  }
  int ThumbLength() const {
    const CRect t = TrackRect();
    const int length = m_vertical ? t.Height() : t.Width();
    // Maximum plus page is the content length. For content of 1000 in a view of 200, m_max is 800
    // and the track 200 - 32 = 168, so the thumb is 168 * 200 / 1000 = 33 pixels. It never gets
    // shorter than 8, and the upper bound is raised to 8 as well because std::clamp needs ordered
    // limits.
    const long long total = static_cast<long long>(m_max) + m_page;
    return std::clamp(static_cast<int>(length * static_cast<long long>(m_page) / std::max(1LL, total)), 8,
                      std::max(8, length));
  }
  CRect ThumbRect() const {
    const CRect t = TrackRect();
    const int length = (m_vertical ? t.Height() : t.Width()) - ThumbLength();
    // The reverse of the mapping in OnMouseMove. With that thumb of 33 the travel is 135, and
    // position 400 of 800 puts the thumb at 67.
    const int at = m_max > 0 ? static_cast<int>(static_cast<long long>(length) * m_pos / m_max) : 0;
    if (m_vertical) return CRect(t.left, t.top + at, t.right, t.top + at + ThumbLength());
    return CRect(t.left + at, t.top, t.left + at + ThumbLength(), t.bottom);
  }

  bool m_vertical;
  int m_max = 0;
  int m_page = 1;
  int m_pos = 0;
  int m_track = 0;
  bool m_dragging = false;
  int m_dragOffset = 0;
};

}  // namespace orv

IMPLEMENT_DYNAMIC(CScrollView, CView)

const CSize CScrollView::sizeDefault(0, 0);

CScrollView::CScrollView() = default;

// Defined here and not in the header because the unique_ptr members need the complete
// ViewScrollBar type to delete the bars.
CScrollView::~CScrollView() = default;

int CScrollView::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CView::OnCreate(lpCreateStruct); }

void CScrollView::SetScrollSizes(int nMapMode, SIZE sizeTotal, const SIZE& sizePage, const SIZE& sizeLine) {
  m_nMapMode = nMapMode;
  m_totalLog = CSize(std::max(0L, static_cast<long>(sizeTotal.cx)), std::max(0L, static_cast<long>(sizeTotal.cy)));
  m_pageDev = sizePage;
  m_lineDev = sizeLine;
  // Sizes not given are derived: a page is a tenth of the total and a line a tenth of a page, each
  // at least 1. A total of 1000 gives 100 and 10; a total of 50 gives 5 and 1.
  if (m_pageDev.cx <= 0) m_pageDev.cx = std::max(1L, static_cast<long>(m_totalLog.cx / 10));
  if (m_pageDev.cy <= 0) m_pageDev.cy = std::max(1L, static_cast<long>(m_totalLog.cy / 10));
  if (m_lineDev.cx <= 0) m_lineDev.cx = std::max(1L, static_cast<long>(m_pageDev.cx / 10));
  if (m_lineDev.cy <= 0) m_lineDev.cy = std::max(1L, static_cast<long>(m_pageDev.cy / 10));
  // Before the window exists the sizes are only stored; OnSize sets up the bars later.
  if (GetSafeHwnd()) UpdateBars();
}

void CScrollView::GetDeviceScrollSizes(int& nMapMode, SIZE& sizeTotal, SIZE& sizePage, SIZE& sizeLine) const {
  nMapMode = m_nMapMode;
  sizeTotal = m_totalLog;
  sizePage = m_pageDev;
  sizeLine = m_lineDev;
}

// The client area without the bars now shown. The result depends on their visibility, so it
// matches the content sizes only after UpdateBars has run.
void CScrollView::GetViewRect(LPRECT lpRect) const {
  CRect r;
  GetClientRect(&r);
  if (orv::IsShown(m_pBarV.get())) r.right -= orv::kBarThickness;
  if (orv::IsShown(m_pBarH.get())) r.bottom -= orv::kBarThickness;
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  *lpRect = r;
}

void CScrollView::UpdateBars() {
  if (!GetSafeHwnd()) return;
  CRect client;
  GetClientRect(&client);
  // Which bars are needed: a bar takes room from the other direction, so decide twice.
  bool needH = false, needV = false;
  // A client of 100 by 100 with content of 100 by 120 first needs only the vertical bar; that
  // leaves a width of 84, so the second pass adds the horizontal one. Two passes are enough: a bar
  // added in the second is there because the other was already needed.
  for (int pass = 0; pass < 2; ++pass) {
    const int w = client.Width() - (needV ? orv::kBarThickness : 0);
    const int h = client.Height() - (needH ? orv::kBarThickness : 0);
    needH = m_totalLog.cx > w;
    needV = m_totalLog.cy > h;
  }
  const int viewW = std::max(0, static_cast<int>(client.Width()) - (needV ? orv::kBarThickness : 0));
  const int viewH = std::max(0, static_cast<int>(client.Height()) - (needH ? orv::kBarThickness : 0));
  auto place = [this](std::unique_ptr<orv::ViewScrollBar>& bar, bool vertical, bool needed, const CRect& r) {
    if (!needed) {
      if (orv::IsShown(bar.get())) bar->ShowWindow(SW_HIDE);
      return;
    }
    // A bar is created on first need and later only hidden, so it is reused. It starts invisible
    // and is placed before it is shown.
    if (!bar) bar = std::make_unique<orv::ViewScrollBar>(vertical);
    if (!bar->GetSafeHwnd()) bar->Create(nullptr, nullptr, WS_CHILD, r, this, 0);
    bar->MoveWindow(&r, TRUE);
    if (!orv::IsShown(bar.get())) bar->ShowWindow(SW_SHOWNOACTIVATE);
  };
  place(m_pBarV, true, needV, CRect(client.right - orv::kBarThickness, client.top, client.right, client.top + viewH));
  place(m_pBarH, false, needH,
        CRect(client.left, client.bottom - orv::kBarThickness, client.left + viewW, client.bottom));
  const CPoint maxPos(std::max(0L, static_cast<long>(m_totalLog.cx - viewW)),
                      std::max(0L, static_cast<long>(m_totalLog.cy - viewH)));
  // A larger window or smaller content can leave the position past the new end. With content of
  // 500 at position 300, growing the view from 200 to 300 lowers the maximum to 200 and pulls the
  // position back to it.
  const CPoint clamped(std::clamp(static_cast<long>(m_ptPos.x), 0L, static_cast<long>(maxPos.x)),
                       std::clamp(static_cast<long>(m_ptPos.y), 0L, static_cast<long>(maxPos.y)));
  if (clamped != m_ptPos) {
    m_ptPos = clamped;
    Invalidate();
  }
  if (m_pBarH) m_pBarH->SetState(maxPos.x, viewW, m_ptPos.x);
  if (m_pBarV) m_pBarV->SetState(maxPos.y, viewH, m_ptPos.y);
}

void CScrollView::ScrollToPosition(POINT pt) {
  CRect view;
  GetViewRect(&view);
  const long maxX = std::max(0L, static_cast<long>(m_totalLog.cx - view.Width()));
  const long maxY = std::max(0L, static_cast<long>(m_totalLog.cy - view.Height()));
  const CPoint target(std::clamp(static_cast<long>(pt.x), 0L, maxX), std::clamp(static_cast<long>(pt.y), 0L, maxY));
  // Stops here when clamping leaves nothing to change, which avoids a needless repaint.
  if (target == m_ptPos) return;
  m_ptPos = target;
  if (m_pBarH) m_pBarH->SetState(maxX, view.Width(), m_ptPos.x);
  if (m_pBarV) m_pBarV->SetState(maxY, view.Height(), m_ptPos.y);
  Invalidate();
}

// Returns whether the position can change, so a call with bDoScroll FALSE tests for room without
// moving.
BOOL CScrollView::OnScrollBy(CSize sizeScroll, BOOL bDoScroll) {
  CRect view;
  GetViewRect(&view);
  const long maxX = std::max(0L, static_cast<long>(m_totalLog.cx - view.Width()));
  const long maxY = std::max(0L, static_cast<long>(m_totalLog.cy - view.Height()));
  const CPoint target(std::clamp(static_cast<long>(m_ptPos.x + sizeScroll.cx), 0L, maxX),
                      std::clamp(static_cast<long>(m_ptPos.y + sizeScroll.cy), 0L, maxY));
  if (target == m_ptPos) return FALSE;
  if (bDoScroll) ScrollToPosition(target);
  return TRUE;
}

BOOL CScrollView::OnScroll(UINT nScrollCode, UINT nPos, BOOL bDoScroll) {
  CSize delta(0, 0);
  auto step = [&](UINT code, long current, long line, long page, long total) -> long {
    switch (code) {
      case SB_TOP: return -current;
      // Goes past the last valid position on purpose; OnScrollBy clamps it, as it does line and
      // page steps that overshoot.
      case SB_BOTTOM: return total - current;
      case SB_LINEUP: return -line;
      case SB_LINEDOWN: return line;
      case SB_PAGEUP: return -page;
      case SB_PAGEDOWN: return page;
      case SB_THUMBTRACK:
      case SB_THUMBPOSITION: return static_cast<long>(nPos) - current;
      default: return 0;
    }
  };
  // One code holds both directions, horizontal in the low byte and vertical in the high byte, with
  // 0xFF for a direction that does not scroll.
  const UINT horz = LOBYTE(nScrollCode), vert = HIBYTE(nScrollCode);
  CRect view;
  GetViewRect(&view);
  if (horz != 0xFF)
    delta.cx = step(horz, m_ptPos.x, m_lineDev.cx, std::max(1L, static_cast<long>(view.Width())), m_totalLog.cx);
  if (vert != 0xFF)
    delta.cy = step(vert, m_ptPos.y, m_lineDev.cy, std::max(1L, static_cast<long>(view.Height())), m_totalLog.cy);
  return OnScrollBy(delta, bDoScroll);
}

void CScrollView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  // Takes the full position from the bar, since nPos comes from the 16-bit message field.
  if ((nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) && m_pBarH)
    nPos = static_cast<UINT>(m_pBarH->TrackPos());
  OnScroll(MAKEWORD(static_cast<BYTE>(nSBCode), 0xFF), nPos, TRUE);
}

void CScrollView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/) {
  if ((nSBCode == SB_THUMBTRACK || nSBCode == SB_THUMBPOSITION) && m_pBarV)
    nPos = static_cast<UINT>(m_pBarV->TrackPos());
  OnScroll(MAKEWORD(0xFF, static_cast<BYTE>(nSBCode)), nPos, TRUE);
}

BOOL CScrollView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/) {
  // Rolling away from the user is positive and scrolls up: 120 gives -1 and moves up three lines.
  // Less than a full notch is dropped, not saved up.
  const int notches = -zDelta / WHEEL_DELTA;
  if (notches == 0) return FALSE;
  CRect view;
  GetViewRect(&view);
  // The wheel scrolls sideways only when the content fits vertically.
  if (m_totalLog.cy > view.Height()) return OnScrollBy(CSize(0, notches * 3 * m_lineDev.cy), TRUE);
  return OnScrollBy(CSize(notches * 3 * m_lineDev.cx, 0), TRUE);
}

void CScrollView::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  // The new size can change which bars are needed, where they sit and how far the view may scroll.
  UpdateBars();
}

void CScrollView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
  CView::OnPrepareDC(pDC, pInfo);
  // At position (0, 150) the origin becomes (0, -150), so content at y = 150 appears at the top of
  // the view. Printing skips this, or the pages would shift with the scroll position.
  if (pDC && !pDC->IsPrinting()) pDC->SetViewportOrg(-m_ptPos.x, -m_ptPos.y);
}
