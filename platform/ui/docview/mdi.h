// Multiple-document frames: the main frame with its MDI client, and the child frames inside it.
//
// The MDI frame's client (OnCreateClient) is an MDI client window (id AFX_IDW_PANE_FIRST) whose
// children are the child frames. One child is active: it is on top, its caption is drawn active,
// its view gets OnActivateView, the frame shows its menu (the child's template menu) and, with
// FWS_ADDTOTITLE, its document's title. Activating another child passes a maximized state on
// (the new one is maximized, the old one restored), as the system's MDI does. WM_MDIACTIVATE
// goes to both children: wParam the child losing activation, lParam the one gaining it.
//
// Arranging: MDINext/MDIPrev cycle the children in Z order; MDICascade places them from the top
// left, each one caption lower and to the right; MDITile (MDITILE_VERTICAL side by side,
// MDITILE_HORIZONTAL one above the other) splits the client among them in a grid; MDIIconArrange
// lines the minimized ones up along the bottom. Minimized and (with MDITILE_SKIPDISABLED)
// disabled children are left out of tiling and cascading. A maximized child covers the client,
// its caption hidden, and the frame's caption reads "<title> - [<child caption>]".
//
// Commands: ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ, ID_WINDOW_TILE_VERT, ID_WINDOW_ARRANGE,
// ID_WINDOW_NEW (another frame on the active document). The Window pop-up of the menu (the one
// holding those commands) lists the open children; choosing one activates it. A menu command is
// offered to the active child's window first (its OnCommand), then routed through the active
// child (view, document, child frame), the frame itself and the application.
//
// The child frame: drawn with a caption with minimize, maximize/restore and close buttons; the
// caption moves it, its borders resize it, a click anywhere in it activates it.
#pragma once

#include "ui/docview/frame.h"

#include <memory>

class CMDIChildWnd;
namespace orv {
class MdiClient;
}

class CMDIFrameWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIFrameWnd)
public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  HWND m_hWndMDIClient = nullptr;

  virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
  CWnd* GetMDIClient() const;

  CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = nullptr) const;
  void MDIActivate(CWnd* pWndActivate);
  void MDIMaximize(CWnd* pWnd);
  void MDIRestore(CWnd* pWnd);
  void MDINext();
  void MDIPrev();
  void MDITile();
  void MDITile(int nType);
  void MDICascade();
  void MDICascade(int nType);
  void MDIIconArrange();
  // The children in Z order (top first).
  std::vector<CMDIChildWnd*> GetMDIChildren() const;

  // The pop-up of the menu that lists the children: the one holding ID_WINDOW_* commands.
  virtual HMENU GetWindowMenuPopup(HMENU hMenuBar);

  CFrameWnd* GetActiveFrame() override;
  HMENU GetDefaultMenu() override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  void OnUpdateFrameMenu(HMENU hMenuAlt) override;
  void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Ctrl+F4, Ctrl+F6 and Ctrl+Tab (Shift: backwards) on the active child; TRUE when taken.
  BOOL TranslateChildKeys(MSG* pMsg);
  void RecalcLayout(BOOL bNotify = TRUE) override;

  void OnWindowNew();
  BOOL OnMDIWindowCmd(UINT nID);
  void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);

  // The caption as the frame sets it, before the MDI part of a maximized child is added.
  const CString& GetFrameText() const { return m_strFrameText; }
  // Sets the caption again from the frame's text and the maximized child's (internal).
  void RefreshCaption();

protected:
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnActivateWindowList(UINT nID);

  DECLARE_MESSAGE_MAP()

private:
  friend class CMDIChildWnd;
  friend class orv::MdiClient;
  std::unique_ptr<orv::MdiClient> m_pClient;
  CString m_strFrameText;
  bool m_bSettingCaption = false;
};

class CMDIChildWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CMDIChildWnd)
public:
  CMDIChildWnd();
  ~CMDIChildWnd() override;

  virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName,
                      DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                      CMDIFrameWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // The frame's and the plain window's creation, as they are: overridden rather than brought in
  // with using-declarations, since a call of two to six arguments would match more than one.
  BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nIDMenu, DWORD dwExStyle, CCreateContext* pContext) override {
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nIDMenu, dwExStyle, pContext);
  }
  BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext) override {
    return CFrameWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  }
  // The parent is the MDI frame (the application's main window when null); the menu shown while
  // the child is active is its template's (or resource nIDResource's).
  BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                 CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr) override;

  CMDIFrameWnd* GetMDIFrame() const;
  void MDIDestroy();
  void MDIActivate();
  void MDIMaximize();
  void MDIRestore();

  virtual void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
  void ActivateFrame(int nCmdShow = -1) override;
  void OnUpdateFrameTitle(BOOL bAddToTitle) override;
  using CFrameWnd::OnUpdateFrameMenu;
  void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The rectangle of a caption button in window coordinates: 0 minimize, 1 maximize/restore,
  // 2 close (empty without a caption).
  CRect CaptionButtonRect(int which) const;

  HMENU m_hMenuShared = nullptr;                       // not owned (the template's)
  const std::vector<ACCEL>* m_hAccelShared = nullptr;  // not owned

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnSysCommand(UINT nID, LPARAM lParam) override;
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void PaintCaption();

private:
  friend class CMDIFrameWnd;
  friend class orv::MdiClient;
  int HitTestFrame(CPoint windowPoint) const;
  int m_nTrack = 0;       // what a drag moves or sizes (HTCAPTION, HTLEFT, ...); 0 when none
  CPoint m_ptTrackStart;  // screen point where the drag started
  CRect m_rectTrackStart;
};
