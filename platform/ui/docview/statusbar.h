// The status bar: a row of panes along the bottom of a frame.
//
// SetIndicators gives one pane per id: ID_SEPARATOR (0) makes a text pane that stretches over
// the room the others leave (the first one is the message pane, which starts with the idle text
// AFX_IDS_IDLEMESSAGE); any other id is an indicator
// whose text is the string of that id, and whose width fits that text. SetPaneText changes a
// pane's text; the bar's window text is the message pane's. At idle time each indicator is asked
// for its state through CCmdUI: a disabled indicator shows no text, SetText changes the text and
// SetCheck draws the pane raised. GetItemRect gives a pane's rectangle, so a window (a progress
// bar) can be placed over a pane as a child of the bar.
#pragma once

#include "ui/docview/ctrlbar.h"

#include <vector>

// Pane styles.
inline constexpr UINT SBPS_NORMAL = 0x0000;
inline constexpr UINT SBPS_NOBORDERS = 0x0100;
inline constexpr UINT SBPS_POPOUT = 0x0200;
inline constexpr UINT SBPS_OWNERDRAW = 0x1000;
inline constexpr UINT SBPS_DISABLED = 0x04000000;
inline constexpr UINT SBPS_STRETCH = 0x08000000;

class CStatusBar : public CControlBar {
  DECLARE_DYNAMIC(CStatusBar)
public:
  CStatusBar();
  ~CStatusBar() override;

  using CControlBar::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
  // FALSE when an indicator's string is missing (the panes up to it are kept).
  BOOL SetIndicators(const UINT* lpIDArray, int nIDCount);

  int CommandToIndex(UINT nIDFind) const;
  UINT GetItemID(int nIndex) const;
  void GetItemRect(int nIndex, LPRECT lpRect) const;
  CString GetPaneText(int nIndex) const;
  void GetPaneText(int nIndex, CString& rString) const { rString = GetPaneText(nIndex); }
  BOOL SetPaneText(int nIndex, const char* lpszNewText, BOOL bUpdate = TRUE);
  void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
  void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
  UINT GetPaneStyle(int nIndex) const;
  void SetPaneStyle(int nIndex, UINT nStyle);

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  struct Pane {
    UINT id = 0;
    UINT style = 0;
    int cxText = 0;  // the width asked for (text width for indicators)
    CString text;
  };
  std::vector<Pane> m_panes;
  void Layout(std::vector<CRect>& rects) const;
  bool HasSizeGrip() const;
  static int TextWidth(const CString& text);
};
