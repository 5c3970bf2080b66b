// Control bars: the base of every bar a frame lays out along its edges (status bar, menu bar,
// tool bars, rebars), and the plain menu bar of top-level frames.
//
// A bar is a child of its frame. Its bar style (m_dwStyle, CBRS_*) says which edge it keeps
// when it is not docked (CBRS_ALIGN_*), which borders it draws (CBRS_BORDER_*) and the tool-tip
// and gripper options; m_dwDockStyle the edges it may be docked on (EnableDocking). The frame
// asks CalcFixedLayout (or CalcDynamicLayout for CBRS_SIZE_DYNAMIC bars) for the bar's size:
// along its edge a bar may stretch to the whole length (bStretch), across it keeps its own
// thickness. A derived bar draws its content in DoPaint, inside the borders (CalcInsideRect), and
// brings its items up to date in OnUpdateCmdUI, called at idle time with the frame that routes
// the commands.
//
// Showing or hiding a bar through the frame (ShowControlBar) lays the frame out again; a bar
// shown or hidden directly makes the frame lay out at the next idle time.
#pragma once

#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/menukeys.h"
#include "ui/core/msgmap.h"
#include "ui/core/wnd.h"

class CFrameWnd;

class CControlBar : public CWnd {
  DECLARE_DYNAMIC(CControlBar)
public:
  CControlBar();
  ~CControlBar() override;

  DWORD GetBarStyle() const { return m_dwStyle; }
  virtual void SetBarStyle(DWORD dwStyle);
  void EnableDocking(DWORD dwDockStyle);

  // The bar's size along and across its edge.
  virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz);
  virtual CSize CalcDynamicLayout(int nLength, DWORD nMode);
  virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) = 0;
  virtual void DoPaint(CDC* pDC);
  virtual void DrawBorders(CDC* pDC, CRect& rect);
  // Shrinks a client rectangle by the bar's borders.
  virtual void CalcInsideRect(CRect& rect, BOOL bHorz) const;

  BOOL IsVisible() const;
  BOOL IsFloating() const { return FALSE; }
  // Whether the bar lies along the top or bottom edge (as docked, or by its own alignment).
  BOOL IsHorizontal() const;
  // The frame the bar belongs to (its parent frame).
  CFrameWnd* GetDockingFrame() const;
  // Shows or hides the bar at the frame's next idle-time layout.
  void DelayShow(BOOL bShow);
  BOOL HasDelayedShow() const { return m_nDelayedShow != 0; }
  int GetCount() const { return m_nCount; }

  DWORD m_dwStyle = 0;
  DWORD m_dwDockStyle = 0;
  BOOL m_bAutoDelete = FALSE;
  CFrameWnd* m_pDockSite = nullptr;
  int m_cxLeftBorder = 2;
  int m_cxRightBorder = 2;
  int m_cyTopBorder = 2;
  int m_cyBottomBorder = 2;
  int m_nCount = 0;

protected:
  // Creates the bar's window: the CBRS_* bits of dwStyle become the bar style, the rest the
  // window style.
  BOOL CreateBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID, const char* lpszWindowName = nullptr);
  // The room of the gripper (CBRS_GRIPPER) before the bar's content.
  int GripperSize() const;
  // The bar's size around content of `size`: the borders and the gripper added, and along its
  // edge the whole length with bStretch.
  CSize OuterSize(CSize size, BOOL bStretch, BOOL bHorz) const;
  // With fly-by help (CBRS_FLYBY) the frame's status bar shows the prompt of command nID (its
  // idle message for 0).
  void ShowFlyByPrompt(UINT nID) const;
  // Whether the cursor lies outside the bar's window.
  BOOL CursorOutside() const;

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnPaint() override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
  friend class CFrameWnd;
  int m_nDelayedShow = 0;  // 1 show, -1 hide, 0 nothing pending
};

class CMDIChildWnd;

namespace orv {

inline constexpr UINT kPlainMenuBarId = 0xE80B;

// The restore (0) and close (1) buttons a menu bar shows for a maximized MDI child: their place in
// the bar's client rectangle and their picture.
CRect ChildSysButtonRect(const CRect& client, int which);
void DrawChildSysButton(CDC* pDC, const CRect& rect, int which);
// The frame's active MDI child when it is maximized; null otherwise (or for another frame).
CMDIChildWnd* MaximizedChild(CWnd* frame);

// The menu bar of a top-level frame: the top-level items of the frame's current menu side by
// side; clicking one opens its pop-up below it (the frame owns it, as with TrackPopupMenu), a
// command item sends its command; the keyboard reaches it as ui/core/menukeys.h says. While an MDI child is maximized the bar ends with buttons that
// restore and close it.
class MenuBar : public CControlBar, public KeyboardMenuBar {
  DECLARE_DYNAMIC(MenuBar)
public:
  using CControlBar::Create;
  BOOL Create(CFrameWnd* pFrame);
  // The rectangle of top-level item `index` in client coordinates (empty when absent).
  CRect GetItemRect(int index) const;
  int ItemCount() const { return static_cast<int>(m_items.size()); }
  // Opens item `index` as a click would.
  void OpenItem(int index);
  // Lays the items out again from the frame's menu.
  void Refresh();

  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

  // The buttons of a maximized MDI child (restore, close), in client coordinates.
  CRect ChildButtonRect(int which) const;

  // The keyboard's view of the bar (ui/core/menukeys.h).
  HWND KeyboardBarWindow() const override { return GetSafeHwnd(); }
  std::vector<CString> KeyboardBarItems() const override;
  void ShowKeyboardSelection(int index) override;
  MenuExit OpenKeyboardItem(int index, bool keyboard) override;

protected:
  void OnLButtonDown(UINT nFlags, CPoint point) override;

private:
  struct Item {
    CString text;
    CRect rect;
  };
  std::vector<Item> m_items;
  int m_nOpen = -1;
  int m_nKeyboard = -1;  // the item menu mode selected
  bool ChildMaximized() const;
};

}  // namespace orv
