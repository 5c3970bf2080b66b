// CQV_ScrollBar: the scroll bars of the grid and of the tab-view container, drawn with CDC.
//
// A bar has a range, a page size and a position (as the system's scroll bars: the position runs
// from the minimum to maximum - page + 1). Clicking an arrow scrolls a line (repeated while the
// button is held), clicking the track a page, and dragging the thumb sends SB_THUMBTRACK while it
// moves and SB_THUMBPOSITION when it is released, each as WM_VSCROLL or WM_HSCROLL to the parent
// with the bar's handle in lParam; the position goes in the high word of wParam and, without its
// 16-bit limit, in GetTrackPos. The parent sets the new position itself.
#pragma once

#include "base/geometry.h"
#include "grid/griddc.h"
#include "ui/core/wnd.h"

class CQV_ScrollBar : public CWnd {
  DECLARE_DYNAMIC(CQV_ScrollBar)
public:
  explicit CQV_ScrollBar(BOOL vertical = TRUE);
  ~CQV_ScrollBar() override;

  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  BOOL IsVertical() const { return m_vertical; }

  void SetScrollRange(int minPos, int maxPos, BOOL redraw = TRUE);
  void GetScrollRange(int* minPos, int* maxPos) const;
  void SetPageSize(int page, BOOL redraw = TRUE);
  int GetPageSize() const { return m_page; }
  // Clamps the position to the range; returns the previous one.
  int SetScrollPos(int pos, BOOL redraw = TRUE);
  int GetScrollPos() const { return m_pos; }
  // The position the thumb is dragged to (the position itself when not dragging).
  int GetTrackPos() const { return m_tracking ? m_trackPos : m_pos; }
  BOOL IsTracking() const { return m_tracking; }
  int GetMaxPos() const;

  // Repaints the bar at once (through the lent DC when one is set).
  void Repintar();
  // Draws through the DC the callback lends (see griddc.h), the bar placed inside `host`.
  void SetDrawHost(const orv::grid::DcCallback* callback, CWnd* host);

  // The parts of the bar in its client coordinates.
  CRect GetArrowRect(bool first) const;
  CRect GetThumbRect() const;
  // Draws the bar into `dc` at the origin (used by painting and by the grid's Pintar).
  void Draw(CDC* dc) const;

protected:
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnTimer(UINT_PTR nIDEvent) override;

private:
  enum class Part { None, FirstArrow, LastArrow, PageBack, PageForward, Thumb };
  Part HitPart(CPoint point) const;
  void Notify(UINT code, int pos);
  void DoPart(Part part);
  int Length() const;       // along the bar
  int Thickness() const;    // across the bar
  int PosFromThumbStart(int start) const;

  BOOL m_vertical;
  int m_min = 0;
  int m_max = 0;
  int m_page = 0;
  int m_pos = 0;
  BOOL m_tracking = FALSE;
  int m_trackPos = 0;
  int m_grabOffset = 0;  // where the thumb was grabbed, from its start
  Part m_pressed = Part::None;
  const orv::grid::DcCallback* m_callback = nullptr;
  CWnd* m_host = nullptr;
};
