// The tool-bar kit's frames: the MDI frame that hosts the kit's bars and menus, and its child.
//
// CBCGMDIFrameWnd adds to the MDI frame:
//   - the workspace's saved state: LoadFrame restores the bars, keys, views and tools once the
//     frame and its bars exist; closing the frame saves them (workspace.h);
//   - docking beside another bar (DockControlBarLeftOf) and user tool bars (InitUserToobars,
//     CreateNewToolBar, GetUserBarByIndex, SetupToolbarMenu);
//   - the kit's pop-up handling: before any pop-up of the frame shows, the user-tools placeholder
//     becomes one item per tool, the Window menu gets the windows-dialog item
//     (EnableWindowsDialog), and OnShowPopupMenu may change the pop-up (tbmenu.h);
//   - commands: the user tools' range runs the tools; a command equal to a control bar's id
//     (0xE800-0xE8FF) shows or hides that bar and is checked while it is shown;
//   - BCGM_TOOLBARMENU, unless the program handles it: a menu of the tool bars the user may show.
// CBCGMDIChildWnd is the MDI child of such a frame.
#pragma once

#include "ui/docview/mdi.h"
#include "ui/toolbarkit/tbmenu.h"

#include <map>

class CBCGPopupMenu;

// The control ids of bars, which the kit's frames take as commands to show or hide them.
inline constexpr UINT AFX_IDW_CONTROLBAR_FIRST = 0xE800;
inline constexpr UINT AFX_IDW_CONTROLBAR_LAST = 0xE8FF;

class CBCGMDIFrameWnd : public CMDIFrameWnd {
  DECLARE_DYNCREATE(CBCGMDIFrameWnd)
public:
  CBCGMDIFrameWnd();
  ~CBCGMDIFrameWnd() override;

  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  // ---- bars
  // Docks pBar in pLeftOf's row, just before it (on pLeftOf's side; like DockControlBar when
  // pLeftOf is not docked).
  void DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf);
  // The control ids user tool bars take. FALSE for an empty range.
  BOOL InitUserToobars(const char* lpszRegEntry, UINT uiUserToolbarFirst, UINT uiUserToolbarLast);
  // A new, empty user tool bar, docked on top and shown, with id nID of the range (0: the next
  // free one); null when the id is taken or outside the range, or InitUserToobars was not called.
  CBCGToolBar* CreateNewToolBar(const char* lpszName, UINT nID = 0);
  // Destroys a user tool bar; FALSE for any other bar.
  BOOL DeleteToolBar(CBCGToolBar* pToolBar);
  // The user tool bars in the order of their ids; the bar at iIndex of them.
  std::vector<CBCGToolBar*> GetUserToolBars() const;
  CBCGToolBar* GetUserBarByIndex(int iIndex) const;
  BOOL IsUserToolBarId(UINT nID) const {
    return m_uiUserToolbarFirst && nID >= m_uiUserToolbarFirst && nID <= m_uiUserToolbarLast;
  }
  // The kit's menu bar among the frame's bars (null without one).
  CBCGMenuBar* GetMenuBar() const;

  // ---- menus
  // Adds the item uiMenuId with lpszMenuText to the end of the Window menu (with bShowAllways, or
  // else only while more than nine windows are open); the command opens the windows dialog.
  void EnableWindowsDialog(UINT uiMenuId, const char* lpszMenuText, BOOL bShowAllways = FALSE,
                           BOOL bShowHelpButton = FALSE);
  UINT GetWindowsDialogCommand() const { return m_uiWindowsDlgMenuId; }
  // Items uiViewUserToolbarCmdFirst..Last of the menu show the user tool bars' captions (item k
  // for the bar at index k); the items without a bar are removed.
  void SetupToolbarMenu(CMenu& menu, UINT uiViewUserToolbarCmdFirst, UINT uiViewUserToolbarCmdLast);
  // Before a pop-up of the frame shows: FALSE keeps it as it was (the program's changes dropped).
  virtual BOOL OnShowPopupMenu(CBCGPopupMenu* pMenuPopup);
  // A menu was torn off into a bar (the colour menu's palette); TRUE when the frame took note.
  virtual BOOL OnTearOffMenu(CBCGPopupMenu* pMenuPopup, CControlBar* pBar);
  // Shows the windows dialog (the command given to EnableWindowsDialog).
  virtual void ShowWindowsDialog();

  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
  void OnClose() override;
  LRESULT OnToolbarContextMenu(WPARAM wParam, LPARAM lParam);
  // The kit's own changes to a pop-up before the program's (user tools, windows dialog).
  void PreparePopup(CBCGPopupMenu& popup);

  DECLARE_MESSAGE_MAP()

private:
  BOOL KitCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  UINT m_uiUserToolbarFirst = 0;
  UINT m_uiUserToolbarLast = 0;
  CString m_strUserToolbarsEntry;
  UINT m_uiWindowsDlgMenuId = 0;
  CString m_strWindowsDlgMenuText;
  BOOL m_bShowWindowsDlgAlways = FALSE;
  BOOL m_bShowWindowsDlgHelp = FALSE;
  // Pop-ups the kit or the program changed before they showed, and a copy of their items from
  // before (owned): each time they open they start from that copy again.
  std::map<HMENU, HMENU> m_pristine;
};

class CBCGMDIChildWnd : public CMDIChildWnd {
  DECLARE_DYNCREATE(CBCGMDIChildWnd)
public:
  CBCGMDIChildWnd();
  ~CBCGMDIChildWnd() override;
  // The kit's MDI frame this child lives in (null when its frame is another kind).
  CBCGMDIFrameWnd* GetBCGFrame() const;
};
