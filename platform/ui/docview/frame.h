// Frames: the window around views, with its menu, control bars, title and command routing.
//
// Creation. LoadFrame(id) takes the frame's title from the first line of string `id`, its menu
// from menu resource `id` and its accelerators from accelerator table `id`, creates the window
// and, on WM_CREATE, its client (OnCreateClient: by default the view of the CCreateContext, with
// id AFX_IDW_PANE_FIRST). A frame deletes itself after its window is destroyed (create it with
// new).
//
// Layout. Control bars (ctrlbar.h) take the edges of the frame's client area; RecalcLayout lays
// them out and gives the rest to the pane AFX_IDW_PANE_FIRST (a view, a splitter or the MDI
// client). Bars that were never docked keep their own edge (CBRS_ALIGN_*) and lie outermost, in
// creation order (a top-level frame's plain menu bar first); docked bars lie in rows inside them,
// one list of rows per edge, row 0 at the edge; a row holds its bars side by side. EnableDocking
// says which edges accept bars; DockControlBar puts a bar in a new row, or, with a rectangle in
// screen coordinates, in the row under that rectangle at its place.
//
// Command routing (OnCmdMsg): the active view (which asks its document and template), the frame,
// then the application. A frame inside another frame (an MDI child) leaves the application to the
// outer frame, which routes its active child first. Menu commands and accelerators of a command
// whose update handler disabled it are ignored.
//
// Update UI. When a pop-up of the frame's menu opens (WM_INITMENUPOPUP), each item is asked for
// its state through CCmdUI along the routing; with m_bAutoMenuEnable an item without any handler
// is disabled. Control bars update their items at idle time (WM_IDLEUPDATECMDUI). The frame
// handles the status bar's indicators and the bar-toggle commands (ID_VIEW_STATUS_BAR,
// ID_VIEW_TOOLBAR: show or hide the bar with that id, checked while it is visible).
//
// Title (FWS_ADDTOTITLE): "<frame title> - <document title>[:n]", or the reverse order with
// FWS_PREFIXTITLE; n numbers the frames of a document shown in several.
//
// Status messages: WM_SETMESSAGESTRING (a string id whose text up to the first '\n' is shown, or
// a text) and the prompts of hovered menu items go to the message pane of the status bar
// (AFX_IDW_STATUS_BAR); the idle text (AFX_IDS_IDLEMESSAGE) comes back when the menu closes.
#pragma once

#include "base/collections.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/msgmap.h"
#include "ui/core/resources.h"
#include "ui/core/wnd.h"

#include <memory>
#include <vector>

class CControlBar;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CView;
namespace orv {
class MenuBar;
}

// What a frame, a splitter or a view needs to know while it is being created.
struct CCreateContext {
  CRuntimeClass* m_pNewViewClass = nullptr;
  CDocument* m_pCurrentDoc = nullptr;
  CDocTemplate* m_pNewDocTemplate = nullptr;
  CView* m_pLastView = nullptr;
  CFrameWnd* m_pCurrentFrame = nullptr;
};

namespace orv {
// The answer of one routing step: an update handler that called ContinueRouting counts as not
// handled (the flag is cleared for the next step).
BOOL CommandHandled(BOOL handled, int nCode, void* pExtra);
// The descendant window with that id (depth first), or null.
CWnd* FindDescendant(const CWnd* pWnd, UINT nID);
// Whether the window's own style says it shows (whatever its parents do): layouts go by this, so
// a frame lays its bars out before it is shown.
inline bool IsShown(const CWnd* pWnd) { return pWnd && pWnd->GetSafeHwnd() && (pWnd->GetStyle() & WS_VISIBLE); }
// Sets the window's text only when it differs (no caption repaint otherwise).
void SetWindowTextIfChanged(CWnd* pWnd, const CString& text);
// A new object of `cls` when the class is `base` or derives from it; null otherwise (an object
// of another kind is deleted).
CObject* CreateObjectOf(CRuntimeClass* cls, CRuntimeClass* base);
// A window of `cls` (a view, usually) made as the child `nID` of `parent` with the creation
// context; null when it cannot be made (the object does not outlive the failure).
CWnd* CreatePaneWindow(CRuntimeClass* cls, DWORD style, const RECT& rect, CWnd* parent, UINT nID,
                       CCreateContext* pContext);
}  // namespace orv

class CFrameWnd : public CWnd {
  DECLARE_DYNCREATE(CFrameWnd)
public:
  CFrameWnd();
  ~CFrameWnd() override;

  // CW_USEDEFAULT position and size.
  static const CRect rectDefault;

  virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                      const RECT& rect = rectDefault, CWnd* pParentWnd = nullptr, UINT nIDMenu = 0, DWORD dwExStyle = 0,
                      CCreateContext* pContext = nullptr);
  // CWnd's creation of a plain window, as CWnd does it. Overridden rather than brought in with a
  // using-declaration: with its default context, a call of six arguments would match both.
  BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext) override {
    return CWnd::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  }
  virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                         CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
  // A view of pContext->m_pNewViewClass as the child nID; null when it cannot be made.
  CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

  // ---- views and documents
  virtual CView* GetActiveView() const;
  void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
  virtual CDocument* GetActiveDocument();
  // The frame whose view is active: this frame, or the active MDI child of an MDI frame.
  virtual CFrameWnd* GetActiveFrame();
  virtual void ActivateFrame(int nCmdShow = -1);
  // After a document was put in the frame: the first view becomes active, every view gets
  // WM_INITIALUPDATE, the title is set and, with bMakeVisible, the frame is shown.
  virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
  virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
  void UpdateFrameTitleForDocument(const char* lpszDocName);
  const CString& GetTitle() const { return m_strTitle; }
  void SetTitle(const char* lpszTitle) { m_strTitle = lpszTitle ? lpszTitle : ""; }

  // ---- menu
  // The menu shown in the frame's menu bar (null for none).
  CMenu* GetMenu() const;
  HMENU GetMenuHandle() const { return m_hMenuCurrent; }
  // Shows another menu (null: none, the plain menu bar hides). The frame does not take ownership.
  BOOL SetMenu(HMENU hMenu);
  BOOL SetMenu(CMenu* pMenu) { return SetMenu(pMenu ? pMenu->GetSafeHmenu() : nullptr); }
  void DrawMenuBar();
  // The menu to show now: the frame's own (m_hMenuDefault) unless an MDI frame shows a child's.
  virtual HMENU GetDefaultMenu();
  virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
  // The bar that shows the menu of a top-level frame (null for child frames).
  orv::MenuBar* GetPlainMenuBar() const { return m_pPlainMenuBar.get(); }
  // Hides (or shows again) the plain menu bar while the menu stays the frame's: for a menu bar of
  // another kind that shows the same menu.
  void ShowPlainMenuBar(BOOL bShow);

  // ---- control bars
  void EnableDocking(DWORD dwDockStyle);
  // nDockBarID: AFX_IDW_DOCKBAR_TOP/LEFT/RIGHT/BOTTOM, or 0 for the first edge both the bar and
  // the frame accept (top, bottom, left, right).
  void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, const RECT* lpRect = nullptr);
  // Docks pBar in pOther's row just before (bBefore) or after it; like DockControlBar(pBar) when
  // pOther is not docked or the bar may not lie on pOther's side.
  void DockControlBarNextTo(CControlBar* pBar, CControlBar* pOther, BOOL bBefore);
  // Takes the bar out of its row (it then keeps its own edge, outside the rows).
  void UndockControlBar(CControlBar* pBar);
  void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
  CControlBar* GetControlBar(UINT nID);
  virtual void RecalcLayout(BOOL bNotify = TRUE);
  // Lays out again at the next idle time.
  void DelayRecalcLayout(BOOL bNotify = TRUE);
  // The rectangle left to the pane after the last layout, in client coordinates.
  CRect GetPaneRect() const { return m_rectPane; }
  // The dock side of a bar (AFX_IDW_DOCKBAR_*), 0 when it is not docked.
  UINT GetDockSide(const CControlBar* pBar) const;
  // The bars of one dock side, row by row (row 0 at the edge).
  std::vector<std::vector<CControlBar*>> GetDockRows(UINT nDockBarID) const;

  // ---- status
  virtual void GetMessageString(UINT nID, CString& rMessage) const;
  void SetMessageText(const char* lpszText);
  void SetMessageText(UINT nID);
  virtual CWnd* GetMessageBar();

  // ---- routing and messages
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL PreCreateWindow(CREATESTRUCT& cs) override;
  virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
  virtual void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
  virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
  // Translates a key message through the frame's accelerators into WM_COMMAND.
  BOOL TranslateAccelerators(MSG* pMsg, const std::vector<ACCEL>* table);

  BOOL OnBarCheck(UINT nID);
  void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
  void OnUpdateKeyIndicator(CCmdUI* pCmdUI);

  // ---- state
  CString m_strTitle;
  HMENU m_hMenuDefault = nullptr;                     // owned: the menu of the frame's resource
  const std::vector<ACCEL>* m_hAccelTable = nullptr;  // the frame's accelerator table
  BOOL m_bAutoMenuEnable = TRUE;
  // The number of this frame among the frames of its document: 0 when it is the only one.
  int m_nWindow = -1;
  UINT m_nIDHelp = 0;
  CView* m_pViewActive = nullptr;
  std::vector<CControlBar*> m_listControlBars;
  DWORD m_dwDockStyle = 0;
  // False once the frame deleted itself (creators hold a copy to learn it).
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnClose() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  // Files dropped on the frame (after DragAcceptFiles): the frame becomes active and each file
  // opens through the application's OpenDocumentFile, in the order of the drop.
  void OnDropFiles(HDROP hDropInfo) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  virtual void OnIdleUpdateCmdUI();
  LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
  // Whether the frame lies inside another frame (then the outer one routes the application).
  BOOL IsNestedFrame() const;

  DECLARE_MESSAGE_MAP()

private:
  friend class CControlBar;
  friend class CMDIFrameWnd;
  friend class CDocTemplate;
  void AddControlBar(CControlBar* pBar);
  void RemoveControlBar(CControlBar* pBar);
  int SideIndex(UINT nDockBarID) const;

  HMENU m_hMenuCurrent = nullptr;
  std::unique_ptr<orv::MenuBar> m_pPlainMenuBar;
  bool m_bPlainMenuBar = true;
  std::vector<std::vector<CControlBar*>> m_dockRows[4];  // top, bottom, left, right
  CRect m_rectPane;
  bool m_bInRecalcLayout = false;
  bool m_bLayoutPending = false;
  UINT m_nIDLastMessage = 0;
};
