// Small windows the grid shows over itself: the list of a drop-down list cell and the hint.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "ui/core/wnd.h"

#include <vector>

class CUGCtrl;

// The open list of a drop-down list cell. A click on an item, or Return, chooses it (the grid is
// told through UGCT_DROPLISTSELECT); Escape, a click outside and losing the focus close it.
class CUGDropList : public CWnd {
  DECLARE_DYNAMIC(CUGDropList)
public:
  explicit CUGDropList(CUGCtrl* ctrl) : m_ctrl(ctrl) {}

  // Opens the list for a cell below (or above) `cellRect`, in the grid's client coordinates.
  void Open(int col, long row, const std::vector<CString>& items, int selected, const CRect& cellRect);
  void Close();
  BOOL IsOpen() const { return m_open; }
  int GetSelected() const { return m_selected; }
  const std::vector<CString>& GetItems() const { return m_items; }
  int ItemHeight() const { return m_itemHeight; }
  // Chooses an item as a click on it does.
  void Choose(int index);

protected:
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;

private:
  CUGCtrl* m_ctrl;
  std::vector<CString> m_items;
  int m_selected = -1;
  int m_col = -1;
  long m_row = -1;
  int m_itemHeight = 16;
  BOOL m_open = FALSE;
};

// The hint of a cell: a one-line text on a pale background near the mouse.
class CUGHint : public CWnd {
  DECLARE_DYNAMIC(CUGHint)
public:
  // Shows the text with its top left at `at` (grid client coordinates), kept inside the grid.
  void Show(const CString& text, CPoint at);
  void Hide();
  const CString& GetText() const { return m_text; }

protected:
  void OnPaint() override;

private:
  CString m_text;
};
