// Command targets: message maps, command routing and update-UI.
//
// Handler design
// --------------
// A window class reacts to messages in two ways, both checked at compile time:
//   * Standard messages (WM_CREATE, WM_SIZE, WM_PAINT, WM_TIMER, mouse, keys, focus, ...) are
//     cracked by CWnd::OnWndMsg into virtual handlers (OnCreate, OnSize, OnPaint, OnTimer, ...).
//     A class overrides the ones it handles (mark them `override`); each default calls Default(),
//     the default processing of the current message. The ON_WM_xxx() map macros are accepted and
//     expand to nothing, so a map may list the standard messages it handles as documentation.
//   * Everything identified by a number chosen at run time or by the program goes through the
//     class's message map (msgmap.h): ON_MESSAGE (private and WM_USER-range ids, and any id a
//     class wants to take before the cracker), ON_REGISTERED_MESSAGE, ON_THREAD_MESSAGE,
//     ON_COMMAND / ON_COMMAND_EX / ON_COMMAND_RANGE, ON_UPDATE_COMMAND_UI(_RANGE),
//     ON_CONTROL, ON_NOTIFY(_RANGE). Handlers are named as `&CClase::Metodo`.
// A map entry is a plain function pointer generated in the class's own scope, so handlers may be
// protected or private, and a derived map falls back to its base map.
//
// Routing of WM_COMMAND: CWnd::OnCommand asks OnCmdMsg of the window itself; frames (next layer)
// override OnCmdMsg to route view -> frame -> application, as CCmdTarget allows.
#pragma once

#include "base/object.h"
#include "base/cstring.h"
#include "base/types.h"

#include <type_traits>

class CCmdTarget;
class CCmdUI;
class CMenu;
class CWnd;

// nCode values of OnCmdMsg besides control notification codes.
inline constexpr int CN_COMMAND = 0;
inline constexpr int CN_UPDATE_COMMAND_UI = -1;

// What a map entry receives.
struct AFX_MSGCALL {
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  UINT id = 0;
  int code = 0;
  void* extra = nullptr;  // CCmdUI* for update-UI, NMHDR* for notifications
  LRESULT result = 0;
};

using AFX_PMSGTHUNK = BOOL (*)(CCmdTarget* target, AFX_MSGCALL& call);

struct AFX_MSGMAP_ENTRY {
  UINT nMessage;             // WM_COMMAND, WM_NOTIFY, a message id; 0 for a registered message
  int nCode;                 // command/notification code (commands and notifications)
  UINT nID;                  // first control or command id
  UINT nLastID;              // last id of a range (= nID otherwise)
  const UINT* pnRegistered;  // the variable holding a registered message id
  AFX_PMSGTHUNK pfn;         // null ends the map
};

struct AFX_MSGMAP {
  const AFX_MSGMAP* (*pfnGetBaseMap)();
  const AFX_MSGMAP_ENTRY* lpEntries;
};

// Handler information for OnCmdMsg: when passed, OnCmdMsg only tells whether a handler exists.
struct AFX_CMDHANDLERINFO {
  CCmdTarget* pTarget = nullptr;
};

class CCmdTarget : public CObject {
  DECLARE_DYNAMIC(CCmdTarget)
public:
  CCmdTarget() = default;
  ~CCmdTarget() override = default;

  // Looks the command up in this object's message map (and its bases'). nCode is CN_COMMAND,
  // CN_UPDATE_COMMAND_UI (pExtra is the CCmdUI*) or a control notification code. With
  // pHandlerInfo, only reports whether a handler exists. TRUE when handled.
  virtual BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo);

  // Wait cursor (counts nest).
  void BeginWaitCursor();
  void EndWaitCursor();
  void RestoreWaitCursor();

  // Finds the first entry of this object's map chain for the message (window and thread
  // messages; registered ids included). Internal to dispatching; null when none.
  const AFX_MSGMAP_ENTRY* FindMessageEntry(UINT message) const;
  // Finds an entry for WM_COMMAND/WM_NOTIFY by code and id. Null when none.
  const AFX_MSGMAP_ENTRY* FindCommandEntry(UINT message, int code, UINT id) const;

protected:
  static const AFX_MSGMAP* GetThisMessageMap();
  virtual const AFX_MSGMAP* GetMessageMap() const;
};

// The state a command's user interface element (menu item, tool bar button, ...) is asked for.
// Menus and tool bars derive from it; the base records what the handler asked for.
class CCmdUI {
public:
  CCmdUI() = default;
  virtual ~CCmdUI() = default;

  virtual void Enable(BOOL bOn = TRUE);
  virtual void SetCheck(int nCheck = 1);  // 0 clear, 1 checked, 2 indeterminate
  virtual void SetRadio(BOOL bOn = TRUE);
  virtual void SetText(const char* text);
  // Lets the command's update request go on to the next target of the routing.
  void ContinueRouting() { m_bContinueRouting = TRUE; }

  // Asks target for the state; when no update handler enabled or disabled the element and
  // disableIfNoHandler, it is enabled exactly when a command handler exists. TRUE when an update
  // handler answered.
  BOOL DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler);

  UINT m_nID = 0;
  UINT m_nIndex = 0;
  UINT m_nIndexMax = 0;
  CMenu* m_pMenu = nullptr;     // the menu of a menu item (null otherwise)
  CMenu* m_pSubMenu = nullptr;  // the pop-up whose first item is being updated
  CWnd* m_pOther = nullptr;
  BOOL m_bEnableChanged = FALSE;
  BOOL m_bContinueRouting = FALSE;

  // What the handlers asked for (for tests and for elements without their own storage).
  BOOL m_bEnabled = TRUE;
  int m_nCheck = 0;
  bool m_bTextSet = false;
  CString m_strText;
};

namespace orv::msgmap {

// Calls a handler whatever it returns: the value becomes the message's result (void gives 0).
template <class T, class F, class... A>
LRESULT Call(T* target, F fn, A&&... args) {
  using R = decltype((target->*fn)(std::forward<A>(args)...));
  if constexpr (std::is_void_v<R>) {
    (target->*fn)(std::forward<A>(args)...);
    return 0;
  } else {
    return static_cast<LRESULT>((target->*fn)(std::forward<A>(args)...));
  }
}

}  // namespace orv::msgmap
