// The grid's scroll bars.
#include "grid/qvscrollbar.h"

#include "grid/gridpaint.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

// Draws a scroll bar by hand and turns mouse input into scroll messages for the parent. Pressing
// an arrow or the track sends one message and starts a repeat timer; pressing the thumb starts a
// drag in which m_trackPos follows the mouse. m_pos changes only through the setters, so the bar
// moves for good only when its owner answers. m_pressed, set on press and cleared on release, ties
// mouse, timer and painting together. The parts' rectangles are computed afresh from client size,
// range and page at each use.
IMPLEMENT_DYNAMIC(CQV_ScrollBar, CWnd)

namespace {

constexpr UINT_PTR kRepeatTimer = 1;
// The longer first wait keeps a short click from scrolling more than once; later repeats use
// kRepeatMs.
constexpr UINT kFirstRepeatMs = 350;
constexpr UINT kRepeatMs = 50;
constexpr int kMinThumb = 8;

const COLORREF kTrack = RGB(232, 232, 232);
const COLORREF kArrow = RGB(0, 0, 0);
const COLORREF kArrowDisabled = RGB(160, 160, 160);

}  // namespace

CQV_ScrollBar::CQV_ScrollBar(BOOL vertical) : m_vertical(vertical) {}
CQV_ScrollBar::~CQV_ScrollBar() = default;

BOOL CQV_ScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CWnd::Create(nullptr, "", style | WS_CHILD, rect, parent, id);
}

void CQV_ScrollBar::SetScrollRange(int minPos, int maxPos, BOOL redraw) {
  m_min = minPos;
  // A reversed range collapses to the single position minPos. The old position is then pulled into
  // the new range.
  m_max = std::max(minPos, maxPos);
  m_pos = std::clamp(m_pos, m_min, GetMaxPos());
  if (redraw) Repintar();
}

void CQV_ScrollBar::GetScrollRange(int* minPos, int* maxPos) const {
  if (minPos) *minPos = m_min;
  if (maxPos) *maxPos = m_max;
}

void CQV_ScrollBar::SetPageSize(int page, BOOL redraw) {
  m_page = std::max(0, page);
  m_pos = std::clamp(m_pos, m_min, GetMaxPos());
  if (redraw) Repintar();
}

// For range 0 to 99 and page 10 the last position is 90. A page of 0 counts as 1 and gives 99; a
// page larger than the range gives m_min. It never falls below m_min, which the std::clamp calls
// rely on.
int CQV_ScrollBar::GetMaxPos() const { return std::max(m_min, m_max - std::max(m_page, 1) + 1); }

int CQV_ScrollBar::SetScrollPos(int pos, BOOL redraw) {
  const int before = m_pos;
  m_pos = std::clamp(pos, m_min, GetMaxPos());
  if (redraw && before != m_pos) Repintar();
  return before;
}

// Only the pointers are kept, so callback and host must outlive their use by Repintar, or be
// replaced first.
void CQV_ScrollBar::SetDrawHost(const orv::grid::DcCallback* callback, CWnd* host) {
  m_callback = callback;
  m_host = host;
}

int CQV_ScrollBar::Length() const {
  CRect r;
  GetClientRect(&r);
  return m_vertical ? r.Height() : r.Width();
}

int CQV_ScrollBar::Thickness() const {
  CRect r;
  GetClientRect(&r);
  return m_vertical ? r.Width() : r.Height();
}

CRect CQV_ScrollBar::GetArrowRect(bool first) const {
  CRect r;
  GetClientRect(&r);
  // Arrows are square until the bar gets too short, then share it: length 20 and thickness 16 give
  // 10 each, so they never overlap.
  const int a = std::min(Thickness(), Length() / 2);
  if (m_vertical) return first ? CRect(0, 0, r.right, a) : CRect(0, r.bottom - a, r.right, r.bottom);
  return first ? CRect(0, 0, a, r.bottom) : CRect(r.right - a, 0, r.right, r.bottom);
}

// A vertical bar 16 wide and 132 high has a = 16 and track = 100. With range 0 to 99, page 10 and
// position 45, the thumb is 10 long and starts at 16 + 90 * 45 / 90 = 61. The products use long
// long because track times a large range could overflow an int.
CRect CQV_ScrollBar::GetThumbRect() const {
  const int a = std::min(Thickness(), Length() / 2);
  const int track = Length() - 2 * a;
  const int span = m_max - m_min + 1;
  const int maxPos = GetMaxPos();
  // An empty rectangle means no thumb: too little track, nothing to scroll, or a disabled window.
  // The test also keeps the divisor maxPos - m_min above zero.
  if (track < kMinThumb || maxPos <= m_min || !IsWindowEnabled()) return CRect(0, 0, 0, 0);
  int len = m_page > 0 ? static_cast<int>(static_cast<long long>(track) * m_page / span) : a;
  len = std::clamp(len, kMinThumb, track);
  // During a drag the thumb follows the mouse even if the parent has not moved the position.
  const int pos = m_tracking ? m_trackPos : m_pos;
  const int start = a + static_cast<int>(static_cast<long long>(track - len) * (pos - m_min) / (maxPos - m_min));
  const int t = Thickness();
  return m_vertical ? CRect(0, start, t, start + len) : CRect(start, 0, start + len, t);
}

// The inverse of GetThumbRect: in its example, start 61 gives offset 45 of room 90 and position 45
// again. Adding room / 2 rounds to the nearest position, and the clamp lets the mouse run past
// either end.
int CQV_ScrollBar::PosFromThumbStart(int start) const {
  const int a = std::min(Thickness(), Length() / 2);
  const CRect thumb = GetThumbRect();
  const int len = m_vertical ? thumb.Height() : thumb.Width();
  const int room = Length() - 2 * a - len;
  const int maxPos = GetMaxPos();
  if (room <= 0) return m_min;
  const int offset = std::clamp(start - a, 0, room);
  return m_min + static_cast<int>((static_cast<long long>(offset) * (maxPos - m_min) + room / 2) / room);
}

CQV_ScrollBar::Part CQV_ScrollBar::HitPart(CPoint point) const {
  if (GetArrowRect(true).PtInRect(point)) return Part::FirstArrow;
  if (GetArrowRect(false).PtInRect(point)) return Part::LastArrow;
  const CRect thumb = GetThumbRect();
  // Without a thumb the track does not react to clicks, though the arrows still do.
  if (thumb.IsRectEmpty()) return Part::None;
  if (thumb.PtInRect(point)) return Part::Thumb;
  const int along = m_vertical ? point.y : point.x;
  const int start = m_vertical ? thumb.top : thumb.left;
  return along < start ? Part::PageBack : Part::PageForward;
}

void CQV_ScrollBar::Draw(CDC* dc) const {
  CRect r;
  GetClientRect(&r);
  dc->FillSolidRect(&r, kTrack);
  const bool enabled = GetMaxPos() > m_min && IsWindowEnabled();
  for (bool first : {true, false}) {
    const CRect a = GetArrowRect(first);
    const bool pressed = m_pressed == (first ? Part::FirstArrow : Part::LastArrow);
    orv::grid::DrawButtonFace(dc, a, pressed);
    using orv::grid::Arrow;
    const Arrow arrow = m_vertical ? (first ? Arrow::Up : Arrow::Down) : (first ? Arrow::Left : Arrow::Right);
    // The arrow is a quarter of the button's smaller side, at least 2: a 16-pixel button gets size
    // 4.
    orv::grid::DrawArrow(dc, a, arrow, std::max(2, std::min(a.Width(), a.Height()) / 4), enabled ? kArrow : kArrowDisabled);
  }
  const CRect thumb = GetThumbRect();
  if (!thumb.IsRectEmpty()) orv::grid::DrawButtonFace(dc, thumb, false);
}

void CQV_ScrollBar::OnPaint() {
  CPaintDC dc(this);
  Draw(&dc);
}

// Draws at once instead of invalidating, so the bar keeps up during a drag. Without a callback an
// empty one is passed.
void CQV_ScrollBar::Repintar() {
  if (!orv::grid::Shown(this)) return;
  static const orv::grid::DcCallback none;
  orv::grid::WindowDrawDC dc(this, m_host, m_callback ? *m_callback : none);
  if (dc.Get()) Draw(dc.Get());
}

void CQV_ScrollBar::Notify(UINT code, int pos) {
  CWnd* parent = GetParent();
  if (!parent) return;
  const UINT message = m_vertical ? WM_VSCROLL : WM_HSCROLL;
  // wParam has only 16 bits for the position, so 70000 arrives as 65535 and the parent must ask
  // GetTrackPos. SendMessage returns after the parent has handled it, so m_pos may have changed by
  // then.
  parent->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(std::clamp(pos, 0, 0xFFFF))),
                      reinterpret_cast<LPARAM>(m_hWnd));
}

void CQV_ScrollBar::DoPart(Part part) {
  switch (part) {
    case Part::FirstArrow: Notify(SB_LINEUP, m_pos); break;
    case Part::LastArrow: Notify(SB_LINEDOWN, m_pos); break;
    case Part::PageBack: Notify(SB_PAGEUP, m_pos); break;
    case Part::PageForward: Notify(SB_PAGEDOWN, m_pos); break;
    default: break;
  }
}

void CQV_ScrollBar::OnLButtonDown(UINT, CPoint point) {
  const Part part = HitPart(point);
  if (part == Part::None) return;
  m_pressed = part;
  // Capture keeps moves and the release coming here when the mouse leaves the bar.
  SetCapture();
  if (part == Part::Thumb) {
    const CRect thumb = GetThumbRect();
    // Remembering where the thumb was grabbed keeps it from jumping to the pointer on the first
    // move.
    m_grabOffset = m_vertical ? point.y - thumb.top : point.x - thumb.left;
    m_tracking = TRUE;
    m_trackPos = m_pos;
    return;
  }
  Repintar();
  DoPart(part);
  SetTimer(kRepeatTimer, kFirstRepeatMs, nullptr);
}

void CQV_ScrollBar::OnMouseMove(UINT, CPoint point) {
  if (!m_tracking) return;
  const int start = (m_vertical ? point.y : point.x) - m_grabOffset;
  const int pos = PosFromThumbStart(start);
  // Several pixels can map to one position; the parent hears only of real changes.
  if (pos == m_trackPos) return;
  m_trackPos = pos;
  Repintar();
  Notify(SB_THUMBTRACK, pos);
}

void CQV_ScrollBar::OnLButtonUp(UINT, CPoint) {
  KillTimer(kRepeatTimer);
  const Part was = m_pressed;
  m_pressed = Part::None;
  if (GetCapture() == this) ReleaseCapture();
  // The parent reads the final position with GetTrackPos while the drag still counts.
  if (was == Part::Thumb && m_tracking) Notify(SB_THUMBPOSITION, m_trackPos);
  m_tracking = FALSE;
  // Sent after m_tracking is cleared, so GetTrackPos now returns the position the parent has set.
  if (was != Part::None) Notify(SB_ENDSCROLL, m_pos);
  Repintar();
}

void CQV_ScrollBar::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kRepeatTimer) {
    CWnd::OnTimer(nIDEvent);
    return;
  }
  // Repeating makes sense only for arrows and the track; otherwise a leftover tick stops the
  // timer.
  if (m_pressed == Part::None || m_pressed == Part::Thumb) {
    KillTimer(kRepeatTimer);
    return;
  }
  // Setting the same timer id again replaces the first, longer interval with the repeat interval.
  SetTimer(kRepeatTimer, kRepeatMs, nullptr);
  DoPart(m_pressed);
}
