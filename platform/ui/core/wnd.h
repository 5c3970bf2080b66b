// Room core/ (this file is its main header): windows, handles, messages and loops, timers, the Qt
// glue, surfaces, cursors, clipboard, resources, system errors, menus, the modal driver and message
// boxes.
//
// Windows: CWnd, the handle table, sending and posting, the tree of windows, geometry and state.
//
// Handles. An HWND is a number from a process-wide table, never a pointer, and numbers are never
// handed out twice. A handle whose window was destroyed (or that never existed) is recognised by
// every function (IsWindow is FALSE, FromHandlePermanent gives null, SendMessage returns 0,
// PostMessage FALSE) and nothing is ever reached through it.
//
// Threads. A window belongs to the thread that created it. Its handlers, timers and posted
// messages run on that thread. SendMessage on the owner thread calls WindowProc directly; from
// another thread it queues the call for the owner, wakes it, and blocks until the owner has run
// it, serving calls sent to the waiting thread meanwhile (so two threads sending to each other do
// not dead-lock). SendMessageTimeout bounds the wait. The owner serves sent calls whenever it
// pumps: in GetMessage/DispatchMessage loops (a carrier message WM_ORV_DELIVERSENT wakes it), in
// orv::PumpMessage and while it waits in a send of its own. On the GUI thread the queue is tied
// into the Qt event loop: each post wakes the loop, which drains the queue, including inside
// nested Qt loops (message boxes, modal dialogs). A window created on the GUI thread (after
// orv::EnsureQtApp) is backed by a Qt widget that blits the window's surface; a window created on
// another thread has no widget but otherwise behaves the same.
//
// Coordinates. A top-level window's rectangle is in screen coordinates; a child's is in its
// parent's client coordinates. The non-client frame is computed from the styles (border 1,
// dialog frame 3, sizing frame 4, caption 20, client edge 2 pixels), the same on and off screen.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/message.h"
#include "base/msgbox.h"
#include "base/types.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/msgmap.h"
#include "ui/core/winuser.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDataExchange;
class CDC;
class CFrameWnd;
class CScrollBar;
class CWnd;
namespace orv {
class Surface;
class QtWindow;
struct WindowData;
}  // namespace orv

struct HICON__;
using HICON = HICON__*;
struct HCURSOR__;
using HCURSOR = HCURSOR__*;
struct HBRUSH__;
struct HFONT__;
struct HRGN__;

using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// ---------------------------------------------------------------------------------------------
// Functions on handles (any thread unless said otherwise).

BOOL IsWindow(HWND hwnd);
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Sends with a bounded wait. Returns nonzero on success with the handler's result in *result;
// 0 on time-out (GetLastError() == ERROR_TIMEOUT), on a stale handle
// (ERROR_INVALID_WINDOW_HANDLE) or, with SMTO_ABORTIFHUNG, at once when the owner thread has not
// pumped for 5 seconds (measured on the window layer's clock). With SMTO_BLOCK the waiting thread
// does not serve calls sent to it meanwhile.
LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result);
// Queues the message for the window's thread. FALSE for a stale handle. A null hwnd posts a
// thread message to the calling thread.
BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
// Dispatches a message taken from the queue to its window (WM_TIMER with a timer procedure calls
// the procedure). Returns the handler's result; 0 for a stale window.
LRESULT DispatchMessage(const MSG* msg);
// Keys are translated into WM_CHAR by the window layer when it queues them; kept for loops.
BOOL TranslateMessage(const MSG* msg);
// Default processing of a message for a window (what CWnd::Default does for the current one).
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL InSendMessage();

HWND GetParent(HWND hwnd);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);  // null: the desktop (the first top-level window in Z order)
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetDesktopWindow();  // a pseudo handle: the parent of every top-level window
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetCapture();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetActiveWindow();
HWND GetForegroundWindow();
HWND WindowFromPoint(POINT screenPoint);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);
int GetSystemMetrics(int index);
SHORT GetKeyState(int virtualKey);
SHORT GetAsyncKeyState(int virtualKey);
BOOL GetCursorPos(LPPOINT point);
// GUI thread. A window asking for TME_LEAVE while the pointer is already outside it gets its
// WM_MOUSELEAVE at once.
BOOL TrackMouseEvent(LPTRACKMOUSEEVENT track);
BOOL SetCursorPos(int x, int y);
int GetWindowTextLength(HWND hwnd);
int GetWindowText(HWND hwnd, char* buffer, int size);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL GetWindowRect(HWND hwnd, LPRECT rect);
BOOL GetClientRect(HWND hwnd, LPRECT rect);
BOOL ShowWindow(HWND hwnd, int cmd);
BOOL DestroyWindow(HWND hwnd);
BOOL MessageBeep(UINT type);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// Window classes (registered names keep a class style, a cursor and a background colour).
struct WNDCLASS {
  UINT style = 0;
  HCURSOR hCursor = nullptr;
  COLORREF background = 0xFFFFFFFF;  // CLR_NONE-like: no erase colour
  const char* lpszClassName = nullptr;
};
BOOL AfxRegisterClass(const WNDCLASS* wc);
// Registers (or finds) a class with these properties and returns its name, valid for the
// process's life. hbrBackground is a COLORREF + 1 (0: none), as the system's code passes a
// colour brush handle.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor = nullptr, UINT_PTR hbrBackground = 0,
                                HICON icon = nullptr);

// ---------------------------------------------------------------------------------------------

class CWnd : public CCmdTarget {
  DECLARE_DYNCREATE(CWnd)
public:
  CWnd();
  // Destroys the window when it still exists.
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND m_hWnd = nullptr;
  // Z-order positions for SetWindowPos(&CWnd::wndTop, ...).
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return GetSafeHwnd(); }

  // The CWnd of a live handle; null for a stale or foreign handle. (FromHandle is the same: there
  // are no temporary wrappers.) Only meaningful on the window's own thread.
  static CWnd* FromHandle(HWND hwnd);
  static CWnd* FromHandlePermanent(HWND hwnd);

  // ---- creation and destruction
  virtual BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                      CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
  virtual BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x,
                        int y, int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu, LPVOID lpParam = nullptr);
  BOOL CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
  virtual BOOL DestroyWindow();
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
  // Called after WM_NCDESTROY, when the handle is already stale. Windows that own themselves
  // override it with `delete this`.
  virtual void PostNcDestroy();

  // ---- messages
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE,
                                BOOL bOnlyPerm = FALSE);
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Walks from pMsg's window up to (and including) this window asking each PreTranslateMessage.
  static BOOL WalkPreTranslateTree(HWND hWndStop, MSG* pMsg);
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The default processing of the message being handled.
  LRESULT Default();
  // TRUE when the message was handled; *pResult gets its result.
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // A control's own chance at the WM_COMMAND notification or WM_NOTIFY it sent to its parent,
  // before the parent's map: the default looks for ON_NOTIFY_REFLECT / ON_CONTROL_REFLECT
  // entries. TRUE when the control handled it (the parent then does not see it).
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
  // The message being handled on this thread (the innermost one).
  static const MSG* GetCurrentMessage();

  // ---- timers
  UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer = nullptr);
  BOOL KillTimer(UINT_PTR nIDEvent);

  // ---- tree
  CWnd* GetParent() const;
  CWnd* GetOwner() const;
  void SetOwner(CWnd* pOwner);
  CWnd* SetParent(CWnd* pWndNewParent);
  CWnd* GetTopLevelParent() const;
  CWnd* GetTopLevelOwner() const;
  // The nearest frame above the window (null when none); the outermost one (frame.cpp).
  CFrameWnd* GetParentFrame() const;
  CFrameWnd* GetTopLevelFrame() const;
  CWnd* GetWindow(UINT nCmd) const;
  CWnd* GetTopWindow() const;  // first child in Z order
  CWnd* GetNextWindow(UINT nFlag = GW_HWNDNEXT) const;
  CWnd* GetDlgItem(int nID) const;
  int GetDlgCtrlID() const;
  int SetDlgCtrlID(int nID);
  BOOL IsChild(const CWnd* pWnd) const;
  static CWnd* GetDesktopWindow();
  static CWnd* WindowFromPoint(POINT point);
  CWnd* ChildWindowFromPoint(POINT clientPoint) const;

  // ---- styles
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
  BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);

  // ---- geometry
  void GetWindowRect(LPRECT lpRect) const;
  void GetClientRect(LPRECT lpRect) const;
  void ClientToScreen(LPPOINT lpPoint) const;
  void ClientToScreen(LPRECT lpRect) const;
  void ScreenToClient(LPPOINT lpPoint) const;
  void ScreenToClient(LPRECT lpRect) const;
  void MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const;
  void MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const;
  void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE);
  void MoveWindow(LPCRECT lpRect, BOOL bRepaint = TRUE);
  BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
  BOOL GetWindowPlacement(WINDOWPLACEMENT* lpwndpl) const;
  BOOL SetWindowPlacement(const WINDOWPLACEMENT* lpwndpl);
  void BringWindowToTop();
  // Window regions: only emptiness is kept. With an empty region the window is never painted by
  // the system nor hit by the mouse (its owner paints it into another DC); a null region (or any
  // non-empty one) gives the whole window back. The region handle is deleted, as the system
  // owns it after the call.
  int SetWindowRgn(HRGN__* hRgn, BOOL bRedraw);
  int SetWindowRgnEmpty(BOOL bEmpty, BOOL bRedraw);
  BOOL HasEmptyWindowRgn() const;

  // ---- state
  BOOL ShowWindow(int nCmdShow);
  BOOL IsWindowVisible() const;
  BOOL IsIconic() const;
  BOOL IsZoomed() const;
  BOOL EnableWindow(BOOL bEnable = TRUE);
  BOOL IsWindowEnabled() const;
  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  CWnd* SetActiveWindow();
  static CWnd* GetActiveWindow();
  BOOL SetForegroundWindow();
  void SetWindowText(const char* lpszString);
  int GetWindowText(char* lpszStringBuf, int nMaxCount) const;
  void GetWindowText(CString& rString) const;
  int GetWindowTextLength() const;
  HICON SetIcon(HICON hIcon, BOOL bBigIcon);
  HICON GetIcon(BOOL bBigIcon) const;
  void SetFont(HFONT__* font, BOOL bRedraw = TRUE);
  HFONT__* GetFont() const;
  // Turns accepting dropped files on or off (WS_EX_ACCEPTFILES; see ui/core/shell.h). FALSE without a
  // window.
  BOOL DragAcceptFiles(BOOL bAccept = TRUE);

  // ---- painting
  void Invalidate(BOOL bErase = TRUE);
  void InvalidateRect(LPCRECT lpRect, BOOL bErase = TRUE);
  void ValidateRect(LPCRECT lpRect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT lpRectUpdate = nullptr, void* prgnUpdate = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  BOOL LockWindowUpdate();
  void UnlockWindowUpdate();
  // The area still to paint (empty when valid) and whether it must be erased first.
  BOOL GetUpdateRect(LPRECT lpRect, BOOL bErase = FALSE);
  // The window's backing image (null before creation). Any thread may draw into it through a DC.
  orv::Surface* GetSurface() const;
  // Asks the Qt widget to show the surface again (any thread; nothing without a widget).
  void RequestBlit() const;
  // Begin/end a paint: the update rectangle is taken (and emptied); WM_ERASEBKGND is sent first
  // when an erase is pending. Used by CPaintDC.
  void BeginPaintInternal(PAINTSTRUCT* ps);
  void EndPaintInternal(const PAINTSTRUCT* ps);

  // ---- message boxes
  int MessageBox(const char* lpszText, const char* lpszCaption = nullptr, UINT nType = MB_OK);

  // ---- dialog items, data exchange and the dialog manager (wnd_dlgitems.cpp, ddx.cpp)
  void SetDlgItemText(int nID, const char* lpszString);
  int GetDlgItemText(int nID, char* lpStr, int nMaxCount) const;
  int GetDlgItemText(int nID, CString& rString) const;
  void SetDlgItemInt(int nID, UINT nValue, BOOL bSigned = TRUE);
  // The item's text as a number; *lpTrans FALSE (and 0 returned) when it is not one.
  UINT GetDlgItemInt(int nID, BOOL* lpTrans = nullptr, BOOL bSigned = TRUE) const;
  void CheckDlgButton(int nIDButton, UINT nCheck);
  UINT IsDlgButtonChecked(int nIDButton) const;
  // Checks nIDCheckButton and clears the other buttons of the range.
  void CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
  // The checked button of the range, or 0.
  int GetCheckedRadioButton(int nIDFirstButton, int nIDLastButton);
  LRESULT SendDlgItemMessage(int nID, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  // The next (previous) control with WS_TABSTOP after pWndCtl in tab order, looking into child
  // dialogs (WS_EX_CONTROLPARENT); the first one for a null pWndCtl.
  CWnd* GetNextDlgTabItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  // The next (previous) control of pWndCtl's group (WS_GROUP starts a group), wrapping round.
  CWnd* GetNextDlgGroupItem(CWnd* pWndCtl, BOOL bPrevious = FALSE) const;
  // Keyboard handling of a dialog for a message meant for this window or its controls: Tab and
  // Shift+Tab, arrows in a group, Enter (the default button), Escape (IDCANCEL), Alt+letter.
  // TRUE when the message was handled (it must then not be dispatched).
  BOOL IsDialogMessage(MSG* lpMsg);
  // Centres the window on its owner (or parent, or pAlternateOwner). A top-level window whose
  // owner is not shown goes over the main window, or in the middle of the work area, and a
  // top-level window always ends inside the work area.
  void CenterWindow(CWnd* pAlternateOwner = nullptr);
  // This object takes over a window another CWnd object owns (that object keeps no handle); the
  // window's behaviour (its control class) stays. FALSE for a stale handle or one this object
  // already has.
  BOOL SubclassWindow(HWND hWnd);
  BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
  // Hands the window to an internal owner object and returns its handle.
  HWND UnsubclassWindow();
  // Runs DoDataExchange: to the controls (FALSE) or from them with validation (TRUE). FALSE when
  // a validation failed (the user was told and the control has the focus).
  BOOL UpdateData(BOOL bSaveAndValidate = TRUE);
  virtual void DoDataExchange(CDataExchange* pDX);
  virtual void PreSubclassWindow();

  // ---- Qt
  // The widget that backs the window (null without one).
  orv::QtWindow* GetQtWindow() const;

protected:
  // ---- standard message handlers (defaults do the default processing)
  virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
  virtual BOOL OnNcCreate(LPCREATESTRUCT lpCreateStruct);
  virtual void OnDestroy();
  virtual void OnNcDestroy();
  virtual void OnSize(UINT nType, int cx, int cy);
  virtual void OnMove(int x, int y);
  virtual void OnPaint();
  virtual BOOL OnEraseBkgnd(CDC* pDC);
  virtual void OnTimer(UINT_PTR nIDEvent);
  virtual void OnClose();
  virtual void OnMouseMove(UINT nFlags, CPoint point);
  virtual void OnLButtonDown(UINT nFlags, CPoint point);
  virtual void OnLButtonUp(UINT nFlags, CPoint point);
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnRButtonDown(UINT nFlags, CPoint point);
  virtual void OnRButtonUp(UINT nFlags, CPoint point);
  virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
  virtual void OnMButtonDown(UINT nFlags, CPoint point);
  virtual void OnMButtonUp(UINT nFlags, CPoint point);
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  virtual void OnSetFocus(CWnd* pOldWnd);
  virtual void OnKillFocus(CWnd* pNewWnd);
  virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
  virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
  virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
  virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  virtual LRESULT OnNcHitTest(CPoint point);
  virtual void OnNcMouseMove(UINT nHitTest, CPoint point);
  virtual void OnNcLButtonDown(UINT nHitTest, CPoint point);
  virtual void OnNcLButtonUp(UINT nHitTest, CPoint point);
  virtual void OnNcLButtonDblClk(UINT nHitTest, CPoint point);
  virtual void OnNcRButtonDown(UINT nHitTest, CPoint point);
  virtual void OnNcRButtonUp(UINT nHitTest, CPoint point);
  virtual void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
  virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
  // Files dropped on a window that accepts them (DragAcceptFiles, ui/core/shell.h). The default frees
  // the handle (DragFinish); an override reads it and frees it when done.
  virtual void OnDropFiles(HDROP hDropInfo);
  virtual void OnShowWindow(BOOL bShow, UINT nStatus);
  virtual void OnEnable(BOOL bEnable);
  virtual UINT OnGetDlgCode();
  virtual void OnEnterSizeMove();
  virtual void OnExitSizeMove();
  virtual void OnMoving(UINT fwSide, LPRECT pRect);
  virtual void OnSizing(UINT fwSide, LPRECT pRect);
  virtual void OnSysCommand(UINT nID, LPARAM lParam);
  virtual void OnCaptureChanged(CWnd* pWnd);
  virtual void OnWindowPosChanging(WINDOWPOS* lpwndpos);
  virtual void OnWindowPosChanged(WINDOWPOS* lpwndpos);
  // WM_CTLCOLORxxx: the brush the control pWnd paints its background with (null: its own), and
  // the text colours set on pDC. nCtlColor is CTLCOLOR_EDIT, CTLCOLOR_STATIC, ...
  virtual HBRUSH__* OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);

  DECLARE_MESSAGE_MAP()

public:
  // Internal state shared with the window layer's own files.
  orv::WindowData* Data() const { return m_data.get(); }
  std::unique_ptr<orv::WindowData> TakeData();

private:
  struct PseudoTag {};
  CWnd(PseudoTag, HWND pseudo);
  friend struct orv::WindowData;
  std::unique_ptr<orv::WindowData> m_data;
};

// A window's text etc. from the handle without its CWnd (safe on any thread).
namespace orv {

// Calls WindowProc of the window with the message as the current one (the owner thread only).
LRESULT CallWindowProcDirect(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam);

// Posts a message whose data the queue owns (see base/message.h). FALSE for a stale handle; the
// payload is then destroyed. The receiver reclaims it with orv::TakePayload<T>(lParam).
BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload);

// Runs every call other threads sent to the calling thread. Returns how many ran.
int ServeSentMessages();

// Live top-level windows in Z order (topmost first), and the children of a window in Z order.
std::vector<HWND> TopLevelWindows();
std::vector<HWND> ChildWindows(HWND parent);
// Number of live windows (for leak checks in tests).
std::size_t LiveWindowCount();
// The window object behind a pointer that arrived from elsewhere (a message's lParam), when it is
// the object of a live window of this process; null otherwise. The pointer is only compared,
// never followed, so a dead or made-up one is harmless.
CWnd* LiveWindowObject(const void* pointer);

// The owner thread of a live window; 0 for a stale handle.
DWORD WindowThreadId(HWND hwnd);

// The non-client insets the styles give (left, top, right, bottom).
CRect NonClientInsets(DWORD style, DWORD exStyle);

// A click in the window's client area gives it the keyboard focus unless the window says it takes
// none (control bars: a click on a tool bar or the menu bar leaves the keyboard and the wheel with
// the window that had them). The window's own children decide for themselves.
void SetTakesFocusOnClick(HWND hwnd, bool takes);
bool TakesFocusOnClick(HWND hwnd);

}  // namespace orv
