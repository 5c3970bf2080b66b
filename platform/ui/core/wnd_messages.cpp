// CWnd: creation and destruction, sending and posting, and the routing of messages to handlers.
#include "ui/core/wnd.h"

#include "ui/controls/ctrlclass.h"
#include "ui/gdi/dc.h"
#include "ui/core/cursors.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/shell.h"
#include "ui/core/surface.h"
#include "ui/core/syserror.h"
#include "ui/core/timers.h"
#include "ui/core/wnddata.h"
#include "ui/core/wnd_tables.h"

#include "base/thread.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

using orv::FindWindowData;
using orv::WindowData;
using orv::wndtab::SendTo;

// ---------------------------------------------------------------------------------------------
// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // The zero entry ends the table: CWnd maps nothing itself, and a search goes on to CCmdTarget's
  // map through the first field of the map below.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

// Stores a placement constant as the handle and creates no WindowData behind it.
CWnd::CWnd(PseudoTag, HWND pseudo) : m_hWnd(pseudo) {}

const CWnd CWnd::wndTop(PseudoTag{}, HWND_TOP);
const CWnd CWnd::wndBottom(PseudoTag{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(PseudoTag{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(PseudoTag{}, HWND_NOTOPMOST);

// Moves ownership of the data to the caller but leaves m_hWnd as it was. Callers clear m_hWnd
// themselves while holding TreeLock, so that handle and data stay in step.
std::unique_ptr<orv::WindowData> CWnd::TakeData() { return std::move(m_data); }

// By now the derived part of the object is gone, so messages sent during this destruction reach
// CWnd's own handlers, not a derived class's overrides. PostNcDestroy also resolves to CWnd's
// empty one, so an override that does "delete this" is not entered a second time. A class that
// needs its own handlers to run must call DestroyWindow earlier.
CWnd::~CWnd() {
  if (!m_hWnd || !IsWindow(m_hWnd) || orv::WindowThreadId(m_hWnd) != GetCurrentThreadId()) return;
  // A window object that outlives the Qt application (a static's, going at the program's exit
  // after main's QApplication): the window goes without touching the widgets Qt took with it.
  if (orv::QtApplicationGone()) orv::ForgetQtWidgets(m_hWnd);
  DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) { return FromHandlePermanent(hwnd); }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  // The lock covers the lookup and not the use of the result: the returned pointer is not kept
  // alive for the caller.
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  return d ? d->self : nullptr;
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  // WS_CHILD is forced here, so Create fails without a live parent; top-level windows have to come
  // through CreateEx.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  // The rectangle holds corners and the other overload wants a size: {10, 20, 110, 70} becomes x
  // 10, y 20, width 100, height 50.
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, lpParam);
}

// An override may edit the structure, since CreateEx takes style, position, class, name and parent
// from it afterwards. Returning FALSE stops creation before anything has been allocated.
BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // The fields are filled by position, with height before width and y before x, so the order of
  // this list must match the structure.
  CREATESTRUCT cs{lpParam, nullptr, reinterpret_cast<void*>(nIDorHMenu), hWndParent,     nHeight,       nWidth,
                  y,       x,       static_cast<LONG>(dwStyle),          lpszWindowName, lpszClassName, dwExStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  const DWORD style = static_cast<DWORD>(cs.style);
  const bool child = (style & WS_CHILD) != 0;
  if (child && !IsWindow(cs.hwndParent)) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return FALSE;
  }
  // A default x replaces y as well, whatever y was: a top-level window lands at 100, 100 and a
  // child at 0, 0. Width governs height in the same way below.
  if (cs.x == CW_USEDEFAULT) cs.x = cs.y = child ? 0 : 100;
  if (cs.cx == CW_USEDEFAULT) {
    cs.cx = child ? 0 : 640;
    cs.cy = child ? 0 : 480;
  }

  // The entry is copied out so that the lock can be dropped. A class name that is not registered
  // is no error here: the window keeps the default ClassInfo values.
  orv::ClassInfo cls;
  if (cs.lpszClass) {
    std::lock_guard lk(orv::ClassLock());
    auto it = orv::Classes().find(cs.lpszClass);
    if (it != orv::Classes().end()) cls = it->second;
  }

  orv::CurrentThreadQueue();  // posts to the new window need its thread's queue
  orv::NotePump();            // and calls sent to it, the thread's inbox
  auto data = std::make_unique<WindowData>();
  WindowData& d = *data;
  d.self = this;
  d.thread = GetCurrentThreadId();
  // The show state is held back from the stored style and applied by ShowWindow at the end, once
  // the creation messages have been answered.
  d.style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  d.exStyle = cs.dwExStyle;
  d.text = cs.lpszName ? cs.lpszName : "";
  d.className = cs.lpszClass ? cs.lpszClass : "";
  d.classStyle = cls.style;
  d.classCursor = cls.cursor;
  d.classBackground = cls.background;
  // Negative sizes are clamped to zero, so the rectangle is never inverted.
  d.rect = CRect(cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy));
  d.normalRect = d.rect;
  // For a child the hMenu field carries the control's ID, as passed in nIDorHMenu; a top-level
  // window gets ID 0.
  d.id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
  d.surface = std::make_unique<orv::Surface>(d.rect.Width(), d.rect.Height(),
                                             cls.background == 0xFFFFFFFF ? RGB(255, 255, 255) : cls.background);
  {
    // The window enters the table and this object receives its handle under one lock, so a lookup
    // from another thread cannot find it half linked.
    std::lock_guard lk(orv::TreeLock());
    d.hwnd = reinterpret_cast<HWND>(orv::T().next);
    orv::T().next += 4;
    // The table keeps a plain pointer; ownership goes to m_data below. Moving the unique_ptr does
    // not move the WindowData, so both this pointer and d stay valid.
    orv::T().windows[orv::Key(d.hwnd)] = &d;
    if (child) {
      d.parent = cs.hwndParent;
      FindWindowData(d.parent)->children.push_back(d.hwnd);  // new children go to the bottom
    } else {
      // An owner given as a child window is replaced by its top-level ancestor, so owners are
      // top-level windows.
      d.owner = cs.hwndParent ? GetAncestor(cs.hwndParent, GA_ROOT) : nullptr;
      orv::InsertTopLevel(d, true);
    }
    m_data = std::move(data);
    m_hWnd = d.hwnd;
  }
  orv::AttachQtWindow(d);

  // The handle is copied because handlers called from here on may destroy the window, and d with
  // it. IsWindow(h) can still be asked afterwards, without reading d or this object.
  const HWND h = d.hwnd;
  if (!orv::AttachControlClass(d, cs)) {
    DestroyWindow();
    return FALSE;
  }
  // Zero from WM_NCCREATE refuses the window, while WM_CREATE refuses with -1. A handler may also
  // have destroyed the window itself, hence the check before DestroyWindow and the one after each
  // success.
  if (!SendTo(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(h)) DestroyWindow();
    return FALSE;
  }
  if (!IsWindow(h)) return FALSE;
  if (SendTo(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(h)) DestroyWindow();
    return FALSE;
  }
  if (!IsWindow(h)) return FALSE;
  d.created = true;
  orv::EnsancharParaTitulo(h);
  if (!IsWindow(h)) return FALSE;
  SendTo(h, WM_NCPAINT, 1, 0);
  // The first WM_SIZE and WM_MOVE describe the client area, not the outer rectangle. With the
  // window at 100, 100 and a client offset of 4, 24, WM_MOVE would carry 104, 124.
  const CSize cl = orv::ClientSize(d);
  SendTo(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cl.cx), static_cast<WORD>(cl.cy)));
  const CPoint co = d.rect.TopLeft() + orv::ClientOffset(d);
  SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(co.x), static_cast<WORD>(co.y)));
  if (!IsWindow(h)) return FALSE;
  // If several of these bits are set, maximised wins over minimised, and either one shows the
  // window even without WS_VISIBLE.
  if (style & WS_MAXIMIZE) {
    ShowWindow(SW_SHOWMAXIMIZED);
  } else if (style & WS_MINIMIZE) {
    ShowWindow(SW_SHOWMINIMIZED);
  } else if (style & WS_VISIBLE) {
    ShowWindow(SW_SHOW);
  }
  // Showing the window runs handlers too, so success is judged by whether the window still exists.
  return IsWindow(h);
}

namespace {

// Sends WM_DESTROY to the window and then its descendants, WM_NCDESTROY from the deepest up, and
// frees each handle after its WM_NCDESTROY.
void DestroyRecursive(HWND h) {
  WindowData* d = FindWindowData(h);
  // The flag stops re-entry: a handler that calls DestroyWindow on this window during its own
  // destruction comes back here and returns at once.
  if (!d || d->destroying) return;
  d->destroying = true;
  // Owned top-level windows go first.
  for (HWND t : orv::TopLevelWindows()) {
    // Each handle is looked up again, since destroying one owned window may already have taken
    // others in the list with it.
    WindowData* td = FindWindowData(t);
    if (td && td->owner == h) DestroyRecursive(t);
  }
  // The visible bit goes before WM_DESTROY is sent, so handlers already find the window hidden.
  if (d->style & WS_VISIBLE) {
    d->style &= ~WS_VISIBLE;
    orv::SyncQtWindow(*d);
  }
  // Capture and focus are dropped if they lie anywhere in the subtree, while the active and locked
  // windows are compared with this one alone. These are plain stores: no message about the loss is
  // sent from here.
  if (orv::g_capture.load() && orv::InSubtree(h, orv::g_capture.load())) orv::g_capture = nullptr;
  if (orv::g_focus.load() && orv::InSubtree(h, orv::g_focus.load())) orv::g_focus = nullptr;
  if (orv::g_active.load() == h) orv::g_active = nullptr;
  if (orv::g_lockedUpdate.load() == h) orv::g_lockedUpdate = nullptr;

  // Children still exist while the parent handles WM_DESTROY, so its handler can read their state;
  // by WM_NCDESTROY they have been through their own destruction.
  SendTo(h, WM_DESTROY);
  for (HWND c : orv::ChildWindows(h)) DestroyRecursive(c);
  // Timers go after WM_DESTROY, so one started by that handler is removed as well.
  orv::KillWindowTimers(h);
  SendTo(h, WM_NCDESTROY);

  // The data and its self pointer are read afresh, because a handler may have passed the window to
  // another CWnd through SubclassWindow or UnsubclassWindow. The object that holds it now is the
  // one to clear and notify.
  d = FindWindowData(h);
  if (!d) return;
  CWnd* self = d->self;
  std::unique_ptr<WindowData> owned;
  {
    std::lock_guard lk(orv::TreeLock());
    if (std::vector<HWND>* sib = orv::SiblingList(*d)) sib->erase(std::remove(sib->begin(), sib->end(), h), sib->end());
    orv::T().windows.erase(orv::Key(h));
    // Owned windows that survived lose their owner.
    for (auto& [k, other] : orv::T().windows) {
      if (other->owner == h) other->owner = nullptr;
    }
    // The data outlives its table entry for a moment: DetachQtWindow still needs it, and only then
    // is it freed.
    owned = self->TakeData();
    self->m_hWnd = nullptr;
  }
  orv::FailSentCallsFor(h);
  orv::DetachQtWindow(*owned);
  owned.reset();
  // This has to be the last step, since an override may delete the object; nothing may touch self
  // afterwards.
  self->PostNcDestroy();
}

}  // namespace

// Only the thread that created the window may destroy it. After a successful call the CWnd itself
// may be gone, if its PostNcDestroy deletes it.
BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || !IsWindow(m_hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  if (orv::WindowThreadId(m_hWnd) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DestroyRecursive(m_hWnd);
  return TRUE;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  // In Win32 a post to a null handle goes to the calling thread's own queue; an object without a
  // window refuses instead.
  if (!m_hWnd) return FALSE;
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Each child gets the message before its own children do. With bOnlyPerm set, children without a
// CWnd are passed over.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND c : orv::ChildWindows(m_hWnd)) {
    // A message sent to an earlier child may have destroyed this one.
    if (!IsWindow(c)) continue;
    if (!bOnlyPerm || FromHandlePermanent(c)) ::SendMessage(c, message, wParam, lParam);
    if (bDeep) {
      // The object is looked up again, because the message just sent may have destroyed the
      // window.
      if (CWnd* w = FromHandlePermanent(c)) w->SendMessageToDescendants(message, wParam, lParam, TRUE, bOnlyPerm);
    }
  }
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

// Offers a message to the target window first and then to each parent in turn, until one returns
// TRUE. Both hWndStop and the top-level window get their turn before the walk ends.
BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(pMsg)) return TRUE;
    }
    if (h == hWndStop) break;
    WindowData* d = FindWindowData(h);
    if (!d || !(d->style & WS_CHILD)) break;  // stop at the top-level window
  }
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  // OnWndMsg returning FALSE sends the message to default processing. Messages with a virtual
  // handler get there another way, when the base handler calls Default().
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Replays the message being handled with its original parameters. Changed arguments that an
// override passes to a base handler therefore have no effect. Outside a message it returns 0.
LRESULT CWnd::Default() {
  const MSG* m = orv::t_currentMsg;
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() { return orv::t_currentMsg; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The code is sign-extended from 16 bits, so 0xFFFF becomes -1. A wParam of 0x00010064 gives ID
  // 100 and code 1.
  const int code = static_cast<int>(static_cast<SHORT>(HIWORD(wParam)));
  if (lParam) {  // from a control: the control first
    CWnd* control = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    LRESULT ignored = 0;
    // A control that handles its own notification ends the routing here, and the parent's command
    // handlers do not see it.
    if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Lets a control answer a notification meant for its parent. Reflected entries sit in the
// control's own map under WM_REFLECT_BASE plus the message, which keeps them apart from the
// entries for notifications from its own children. Messages other than WM_COMMAND and WM_NOTIFY
// find no entry and return FALSE.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_MSGCALL c;
  c.message = message;
  c.wParam = wParam;
  c.lParam = lParam;
  const AFX_MSGMAP_ENTRY* e = nullptr;
  if (message == WM_COMMAND) {
    c.code = static_cast<int>(static_cast<SHORT>(HIWORD(wParam)));
    c.id = LOWORD(wParam);
    e = FindCommandEntry(WM_REFLECT_BASE + WM_COMMAND, c.code, c.id);
  } else if (message == WM_NOTIFY) {
    NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    c.code = static_cast<int>(nm->code);
    c.id = static_cast<UINT>(nm->idFrom);
    c.extra = nm;
    e = FindCommandEntry(WM_REFLECT_BASE + WM_NOTIFY, c.code, c.id);
  }
  if (!e) return FALSE;
  const BOOL handled = e->pfn(this, c);
  // The result is written only when the handler accepts, so a refusal leaves the parent's value
  // alone.
  if (handled && pResult) *pResult = c.result;
  return handled;
}

BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  if (CWnd* control = FromHandlePermanent(nm->hwndFrom); control && control != this) {
    if (control->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;  // the control first
  }
  // Reached when the control has not handled it: now this window's own map is searched by code and
  // sender ID.
  const AFX_MSGMAP_ENTRY* e = FindCommandEntry(WM_NOTIFY, static_cast<int>(nm->code), static_cast<UINT>(nm->idFrom));
  if (!e) return FALSE;
  AFX_MSGCALL c;
  c.message = WM_NOTIFY;
  c.id = static_cast<UINT>(nm->idFrom);
  c.code = static_cast<int>(nm->code);
  c.extra = nm;
  c.lParam = lParam;
  const BOOL handled = e->pfn(this, c);
  if (pResult) *pResult = c.result;
  return handled;
}

// Commands and notifications have their own routes. Any other message tries the message map first
// and then the virtual handler in the switch. *pResult is written only on the paths that return
// TRUE.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT nr = 0;
    if (!OnNotify(wParam, lParam, &nr)) return FALSE;
    *pResult = nr;
    return TRUE;
  }
  if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) {
    AFX_MSGCALL c;
    c.message = message;
    c.wParam = wParam;
    c.lParam = lParam;
    // A map handler that returns FALSE does not end the search: the message goes on to the virtual
    // handler below.
    if (e->pfn(this, c)) {
      *pResult = c.result;
      return TRUE;
    }
  }
  // These macros keep the sign, which points left of or above the origin need: a low word of
  // 0xFFF6 is -10. The point is worked out for every message but means something only for those
  // that carry one.
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  // Handles in the parameters become objects here. A null handle, or one not in the window table,
  // gives a null pointer, so handlers must accept null.
  auto wnd = [](std::uintptr_t v) { return CWnd::FromHandlePermanent(reinterpret_cast<HWND>(v)); };
  switch (message) {
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_NCCREATE: r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_SIZE:
      OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_MOVE: OnMove(pt.x, pt.y); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(orv::DcFromWParam(wParam)); break;
    case WM_TIMER: OnTimer(wParam); break;
    case WM_CLOSE: OnClose(); break;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, pt); break;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); break;
    case WM_MBUTTONUP: OnMButtonUp(flags, pt); break;
    case WM_MOUSEWHEEL: r = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt); break;
    case WM_KEYDOWN:
      // For key messages the low word of lParam is the repeat count and the high word holds the
      // key flags.
      OnKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_KEYUP:
      OnKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_CHAR:
      OnChar(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_SYSKEYDOWN:
      OnSysKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_SETFOCUS: OnSetFocus(wnd(wParam)); break;
    case WM_KILLFOCUS: OnKillFocus(wnd(wParam)); break;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), wnd(static_cast<std::uintptr_t>(lParam)), HIWORD(wParam)); break;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); break;
    case WM_MOUSEACTIVATE:
      r = OnMouseActivate(wnd(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                          HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_CONTEXTMENU: OnContextMenu(wnd(wParam), pt); break;
    case WM_SETCURSOR:
      r = OnSetCursor(wnd(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
      break;
    case WM_HSCROLL:
      OnHScroll(LOWORD(wParam), HIWORD(wParam),
                reinterpret_cast<CScrollBar*>(wnd(static_cast<std::uintptr_t>(lParam))));
      break;
    case WM_VSCROLL:
      OnVScroll(LOWORD(wParam), HIWORD(wParam),
                reinterpret_cast<CScrollBar*>(wnd(static_cast<std::uintptr_t>(lParam))));
      break;
    case WM_NCHITTEST: r = OnNcHitTest(pt); break;
    case WM_NCMOUSEMOVE: OnNcMouseMove(flags, pt); break;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, pt); break;
    case WM_NCLBUTTONUP: OnNcLButtonUp(flags, pt); break;
    case WM_NCLBUTTONDBLCLK: OnNcLButtonDblClk(flags, pt); break;
    case WM_NCRBUTTONDOWN: OnNcRButtonDown(flags, pt); break;
    case WM_NCRBUTTONUP: OnNcRButtonUp(flags, pt); break;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case WM_COPYDATA: r = OnCopyData(wnd(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)); break;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
    case WM_GETDLGCODE: r = OnGetDlgCode(); break;
    case WM_ENTERSIZEMOVE: OnEnterSizeMove(); break;
    case WM_EXITSIZEMOVE: OnExitSizeMove(); break;
    case WM_MOVING:
      OnMoving(flags, reinterpret_cast<LPRECT>(lParam));
      // The answer is TRUE whatever the handler did; its changes travel through the rectangle that
      // lParam points to.
      r = TRUE;
      break;
    case WM_SIZING:
      OnSizing(flags, reinterpret_cast<LPRECT>(lParam));
      r = TRUE;
      break;
    case WM_SYSCOMMAND: OnSysCommand(flags, lParam); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(wnd(static_cast<std::uintptr_t>(lParam))); break;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The colour messages have consecutive numbers, so the subtraction gives the control type: 0
      // for a message box, 1 for an edit, up to 6 for a static.
      r = reinterpret_cast<LRESULT>(
          OnCtlColor(orv::DcFromWParam(wParam), wnd(static_cast<std::uintptr_t>(lParam)), message - WM_CTLCOLORMSGBOX));
      break;
    // FALSE leaves a message without a handler to DefWindowProc, through WindowProc.
    default: return FALSE;
  }
  *pResult = r;
  return TRUE;
}

// Default handlers: the default processing of the current message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
// The DC argument is not used: default processing takes the DC from the wParam of the original
// message.
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
// Default processing receives the same structure through lParam, so an override can call this
// first and then adjust the limits it left.
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
// Nobody took the files: the drop's handle is freed.
void CWnd::OnDropFiles(HDROP hDropInfo) { ::DragFinish(hDropInfo); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
// The structure is shared with default processing, so fields an override changes before calling
// this are seen there.
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
// The brush travels as an LRESULT; this cast undoes it, and OnWndMsg casts it back for the sender.
HBRUSH__* CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH__*>(Default()); }
