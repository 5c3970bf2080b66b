// Static splitter windows: a grid of panes (views) separated by bars that the mouse drags.
//
// CreateStatic makes the grid (at most 16 by 16); CreateView puts a view of a runtime class in
// each pane, with the pane id AFX_IDW_PANE_FIRST + row * 16 + col and, as the ideal size of its row
// and column, the height and width of sizeInit. Layout: every row and column but the last takes
// its ideal size (at least its minimum, and never more than the room left); the last takes what
// is left; panes narrower than their minimum are hidden. Dragging a bar sets the ideal sizes of
// the row or column before it. A pane that is clicked becomes the frame's active view.
#pragma once

#include "ui/docview/frame.h"

#include <vector>

class CSplitterWnd : public CWnd {
  DECLARE_DYNAMIC(CSplitterWnd)
public:
  CSplitterWnd();
  ~CSplitterWnd() override;

  virtual BOOL CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle = WS_CHILD | WS_VISIBLE,
                            UINT nID = AFX_IDW_PANE_FIRST);
  virtual BOOL CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext);
  // Destroys the pane's view (the pane stays empty until CreateView fills it again).
  virtual void DeleteView(int row, int col);

  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
  void GetRowInfo(int row, int& cyCur, int& cyMin) const;
  void SetRowInfo(int row, int cyIdeal, int cyMin);
  void GetColumnInfo(int col, int& cxCur, int& cxMin) const;
  void SetColumnInfo(int col, int cxIdeal, int cxMin);

  CWnd* GetPane(int row, int col) const;
  BOOL IsChildPane(CWnd* pWnd, int* pRow, int* pCol);
  int IdFromRowCol(int row, int col) const;
  virtual void RecalcLayout();
  virtual CWnd* GetActivePane(int* pRow = nullptr, int* pCol = nullptr);
  virtual void SetActivePane(int row, int col, CWnd* pWnd = nullptr);

  // The width of the bars between panes.
  int m_cxSplitterGap = 6;
  int m_cySplitterGap = 6;

protected:
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;

private:
  struct RowColInfo {
    int nMinSize = 10;
    int nIdealSize = 0;
    int nCurSize = 0;
  };
  std::vector<RowColInfo> m_rows;
  std::vector<RowColInfo> m_cols;
  // A bar under the point: its index (the row or column before it) and whether it separates rows.
  bool HitBar(CPoint point, int& index, bool& rowBar) const;
  void LayoutLine(std::vector<RowColInfo>& line, int total, int gap);
  static void GetInfo(const std::vector<RowColInfo>& line, int index, int& cur, int& min);
  static void SetInfo(std::vector<RowColInfo>& line, int index, int ideal, int min);
  int m_nTrack = -1;
  bool m_bTrackRow = false;
  int m_nTrackOffset = 0;
};
