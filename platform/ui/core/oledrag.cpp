// Drag and drop between the program's windows (see oledrag.h): data sources and data objects, the
// table of drop targets, the drag loop, and the view's side of a drop.
#include "ui/core/oledrag.h"

#include "base/thread.h"

#include "ui/core/cursors.h"
#include "ui/core/msgloop.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace orv {
namespace {

// Runs a drag from a data source to a registered window of the same process. DoDragDrop claims the
// process-wide flag and hands over to a DragLoop, which reads the thread's messages, finds the
// target under the pointer in this table, and keeps the effect agreed on until the drop or the
// cancel. The targets' default handlers pass the calls on to a CView. The table is shared by all
// threads under its lock, which is not held while a target is called, so a handler may register or
// revoke during a drag.
struct TargetTable {
  std::mutex lock;
  std::unordered_map<HWND, COleDropTarget*> targets;
};

TargetTable& Targets() {
  // Never deleted, so a COleDropTarget with static storage can still revoke itself while the
  // program ends.
  static auto* t = new TargetTable;
  return *t;
}

std::atomic<bool> g_dragging{false};

constexpr DWORD kButtons = MK_LBUTTON | MK_RBUTTON | MK_MBUTTON;
// Leaves out DROPEFFECT_SCROLL, so a target that answers with that bit does not have it counted as
// an effect.
constexpr DROPEFFECT kEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;

bool IsTextFormat(CLIPFORMAT format) { return format == CF_TEXT || format == CF_UNICODETEXT; }

// The parent of a child window; null for a top-level one (its owner takes no part in a drop).
HWND ParentOf(HWND hwnd) {
  // A top-level window has the desktop as its GA_PARENT; null instead ends the walk in TargetAt
  // there.
  const HWND up = ::GetAncestor(hwnd, GA_PARENT);
  return up == ::GetDesktopWindow() ? nullptr : up;
}

// Mouse messages with a point in client coordinates (the wheel's is on the screen).
bool IsMouseMessage(UINT message) {
  return message >= WM_MOUSEFIRST && message <= WM_MOUSELAST && message != WM_MOUSEWHEEL;
}

bool IsKeyMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN || message == WM_SYSKEYUP;
}

// Input that means nothing to a drag.
bool IsIgnoredInput(UINT message) { return message == WM_CHAR || message == WM_SYSCHAR || message == WM_MOUSEWHEEL; }

// The screen point of a mouse message; false when its window is gone.
bool ScreenPointOf(const MSG& msg, CPoint& screen) {
  CWnd* wnd = CWnd::FromHandlePermanent(msg.hwnd);
  if (!wnd) return false;
  CPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  wnd->ClientToScreen(&p);
  screen = p;
  return true;
}

DWORD ModifierKeys() {
  DWORD keys = 0;
  if (::GetKeyState(VK_SHIFT) < 0) keys |= MK_SHIFT;
  if (::GetKeyState(VK_CONTROL) < 0) keys |= MK_CONTROL;
  return keys;
}

bool AnyButtonDown() {
  return ::GetAsyncKeyState(VK_LBUTTON) < 0 || ::GetAsyncKeyState(VK_RBUTTON) < 0 || ::GetAsyncKeyState(VK_MBUTTON) < 0;
}

// One drag, from DoDragDrop to its answer.
class DragLoop {
public:
  // Source and drop source are held by pointer and reference, not copied, so both must live until
  // Run returns.
  DragLoop(const COleDataSource& source, DROPEFFECT allowed, LPCRECT startRect, COleDropSource& dropSource)
      : allowed_(allowed & kEffects), dropSource_(dropSource) {
    data_.Attach(&source);
    if (startRect) startRect_ = CRect(*startRect);
    started_ = !startRect_;
  }

  DROPEFFECT Run();

private:
  enum class State { Going, Drop, Cancel };

  // The registered window and target under a screen point (the window itself or its nearest
  // parent with a target).
  static std::pair<HWND, COleDropTarget*> TargetAt(CPoint screen) {
    for (HWND w = ::WindowFromPoint(screen); w; w = ParentOf(w)) {
      if (COleDropTarget* t = DropTargetOfWindow(w)) return {w, t};
    }
    return {nullptr, nullptr};
  }

  // The current target is still registered on its window; one that was revoked hears no more.
  bool TargetAlive() const { return target_ && DropTargetOfWindow(targetWnd_) == target_; }
  CWnd* TargetWnd() const { return CWnd::FromHandlePermanent(targetWnd_); }
  CPoint TargetPoint() const {
    CPoint p = last_;
    if (CWnd* w = TargetWnd()) w->ScreenToClient(&p);
    return p;
  }

  void Move(CPoint screen, DWORD keys);
  void Leave();
  DROPEFFECT Drop();
  // Any answer but the two known codes means going on. An answer to drop is only a request, which
  // Drop refuses when there is no effect.
  State Ask(bool escape, DWORD keys) {
    const SCODE answer = dropSource_.QueryContinueDrag(escape ? TRUE : FALSE, keys);
    if (answer == DRAGDROP_S_CANCEL) return State::Cancel;
    if (answer == DRAGDROP_S_DROP) return State::Drop;
    return State::Going;
  }
  void Feedback() {
    if (dropSource_.GiveFeedback(effect_) == DRAGDROP_S_USEDEFAULTCURSORS) {
      ::SetCursor(::LoadCursor(nullptr, effect_ == DROPEFFECT_NONE ? IDC_NO : IDC_ARROW));
    }
  }

  COleDataObject data_;
  DROPEFFECT allowed_;
  std::optional<CRect> startRect_;
  bool started_ = true;
  COleDropSource& dropSource_;
  HWND targetWnd_ = nullptr;
  COleDropTarget* target_ = nullptr;
  DROPEFFECT effect_ = DROPEFFECT_NONE;
  CPoint last_;
  DWORD keys_ = 0;
};

void DragLoop::Move(CPoint screen, DWORD keys) {
  last_ = screen;
  keys_ = keys;
  if (!started_) {
    // PtInRect leaves out the right and bottom edges: with a rectangle from 10 to 14, x 13 still
    // waits and x 14 starts the drag. Once started, coming back inside does not stop it. Released
    // before that, no target is set and Drop answers DROPEFFECT_NONE.
    if (startRect_->PtInRect(screen)) return;
    started_ = true;
  }
  if (target_ && !TargetAlive()) {  // revoked meanwhile
    target_ = nullptr;
    targetWnd_ = nullptr;
  }
  const auto [wnd, target] = TargetAt(screen);
  DROPEFFECT answer = DROPEFFECT_NONE;
  if (wnd != targetWnd_ || target != target_) {
    Leave();
    targetWnd_ = wnd;
    target_ = target;
    if (target_) answer = target_->OnDragEnter(TargetWnd(), &data_, keys, TargetPoint());
  } else if (target_) {
    answer = target_->OnDragOver(TargetWnd(), &data_, keys, TargetPoint());
  }
  // The handler just called may have revoked the target, so it is looked up again; its answer then
  // counts for nothing.
  effect_ = TargetAlive() ? ChooseDropEffect(answer, allowed_, keys) : DROPEFFECT_NONE;
  Feedback();
}

void DragLoop::Leave() {
  if (TargetAlive()) target_->OnDragLeave(TargetWnd());
  target_ = nullptr;
  targetWnd_ = nullptr;
  effect_ = DROPEFFECT_NONE;
}

DROPEFFECT DragLoop::Drop() {
  if (!TargetAlive() || effect_ == DROPEFFECT_NONE) {
    Leave();
    return DROPEFFECT_NONE;
  }
  const DROPEFFECT effect = effect_;
  // OnDrop closes the visit in place of OnDragLeave, whether it answers TRUE or FALSE. The fields
  // are then cleared without another look at the target, which the handler may have revoked.
  const BOOL dropped = target_->OnDrop(TargetWnd(), &data_, effect, TargetPoint());
  target_ = nullptr;
  targetWnd_ = nullptr;
  return dropped ? effect : DROPEFFECT_NONE;
}

DROPEFFECT DragLoop::Run() {
  // Where the drag starts: the message being handled when it is a mouse message, else the cursor.
  const MSG* current = CWnd::GetCurrentMessage();
  HWND capture = ::GetCapture();
  if (!capture && current && ::IsWindow(current->hwnd)) capture = current->hwnd;
  if (!capture) capture = ::GetFocus();
  if (capture) ::SetCapture(capture);
  const HCURSOR cursorBefore = ::GetCursor();

  CPoint start;
  DWORD keys = ModifierKeys();
  if (current && IsMouseMessage(current->message) && ScreenPointOf(*current, start)) {
    // The keys come from the message, so a drag begun in a button-down handler starts with that
    // button down; the other branch knows only Shift and Control.
    keys = LOWORD(current->wParam) & (kButtons | MK_SHIFT | MK_CONTROL);
  } else {
    POINT p{};
    ::GetCursorPos(&p);
    start = p;
  }
  // Enters the target under the start before reading any message. Ask is not called for it, so a
  // start without button flags does not drop at once.
  Move(start, keys);

  State state = State::Going;
  while (state == State::Going) {
    if (capture && ::GetCapture() != capture) {  // someone took the mouse away
      state = State::Cancel;
      break;
    }
    MSG msg{};
    if (!PeekNextMessage(msg, true)) {
      // With no button down the source is asked once more, and only its cancel counts; an answer
      // to go on drops as well.
      if (AnyButtonDown()) {
        WaitForInput(100);
        continue;
      }
      // The button was released where no message tells: the drag ends where it last was.
      state = Ask(false, keys_ & ~kButtons) == State::Cancel ? State::Cancel : State::Drop;
      break;
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      state = State::Cancel;
    } else if (IsMouseMessage(msg.message)) {
      CPoint screen;
      if (!ScreenPointOf(msg, screen)) continue;
      DWORD now = LOWORD(msg.wParam) & (kButtons | MK_SHIFT | MK_CONTROL);
      // The released button must not count even if its flag is still in wParam: 0x0009 (left and
      // Control) becomes 0x0008, no button is left, and the standard source drops.
      if (msg.message == WM_LBUTTONUP) now &= ~MK_LBUTTON;
      if (msg.message == WM_RBUTTONUP) now &= ~MK_RBUTTON;
      if (msg.message == WM_MBUTTONUP) now &= ~MK_MBUTTON;
      Move(screen, now);
      state = Ask(false, now);
    } else if (IsKeyMessage(msg.message)) {
      const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
      // A key message carries no button flags, so the last known ones are kept. Its own key is
      // then set or cleared from the message, whatever ModifierKeys said.
      DWORD now = (keys_ & kButtons) | ModifierKeys();
      if (msg.wParam == VK_CONTROL) now = down ? (now | MK_CONTROL) : (now & ~MK_CONTROL);
      if (msg.wParam == VK_SHIFT) now = down ? (now | MK_SHIFT) : (now & ~MK_SHIFT);
      const bool escape = down && msg.wParam == VK_ESCAPE;
      // A repeating Control key leaves now equal to keys_, so the target is not asked again for
      // it. Escape skips the step and goes straight to the source.
      if (!escape && now != keys_) Move(last_, now);
      state = Ask(escape, now);
    } else if (!IsIgnoredInput(msg.message)) {
      RouteMessage(msg);  // timers, paints and posted work go on
    }
  }

  const DROPEFFECT result = state == State::Drop ? Drop() : (Leave(), DROPEFFECT_NONE);
  ::SetCursor(cursorBefore);
  if (capture && ::GetCapture() == capture) ::ReleaseCapture();
  return result;
}

}  // namespace

COleDropTarget* DropTargetOfWindow(HWND hwnd) {
  if (!hwnd || !::IsWindow(hwnd)) return nullptr;
  TargetTable& t = Targets();
  std::lock_guard lk(t.lock);
  const auto it = t.targets.find(hwnd);
  return it == t.targets.end() ? nullptr : it->second;
}

DROPEFFECT ChooseDropEffect(DROPEFFECT accepted, DROPEFFECT allowed, DWORD keyState) {
  const DROPEFFECT kinds = accepted & allowed & kEffects;
  if (kinds == DROPEFFECT_NONE) return DROPEFFECT_NONE;
  // Clearing the lowest bit leaves 0 when there is just one: 2 & 1 is 0, while 3 & 2 is 2. A
  // single effect is taken whatever the keys say, so Control over a target that only moves still
  // moves.
  if ((kinds & (kinds - 1)) == 0) return kinds;  // only one
  const bool control = (keyState & MK_CONTROL) != 0;
  const bool shift = (keyState & MK_SHIFT) != 0;
  if (control || shift) {
    const DROPEFFECT wanted = control && shift ? DROPEFFECT_LINK : control ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    // The effect a key asks for is not replaced by another: with copy and move possible, Control
    // and Shift together ask for a link and get DROPEFFECT_NONE.
    return (kinds & wanted) ? wanted : DROPEFFECT_NONE;
  }
  for (DROPEFFECT e : {DROPEFFECT_MOVE, DROPEFFECT_COPY, DROPEFFECT_LINK}) {
    if (kinds & e) return e;
  }
  return DROPEFFECT_NONE;
}

bool IsDragging() { return g_dragging.load(); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// Data objects and sources.

void COleDataObject::Attach(const COleDataSource* source) {
  source_ = source;
  clipboard_ = false;
}

BOOL COleDataObject::AttachClipboard() {
  source_ = nullptr;
  clipboard_ = true;
  return TRUE;
}

void COleDataObject::Release() {
  source_ = nullptr;
  clipboard_ = false;
}

std::optional<std::string> COleDataObject::GetData(CLIPFORMAT cfFormat) const {
  if (source_) {
    const auto it = source_->Formats().find(cfFormat);
    if (it == source_->Formats().end()) return std::nullopt;
    return it->second;
  }
  if (clipboard_) return orv::GetClipboardBytes(cfFormat);
  return std::nullopt;
}

BOOL COleDataObject::IsDataAvailable(CLIPFORMAT cfFormat) const { return GetData(cfFormat).has_value() ? TRUE : FALSE; }

HGLOBAL COleDataObject::GetGlobalData(CLIPFORMAT cfFormat) const {
  const std::optional<std::string> bytes = GetData(cfFormat);
  return bytes ? orv::BlockFromClipboardBytes(cfFormat, *bytes) : nullptr;
}

std::vector<CLIPFORMAT> COleDataObject::GetFormats() const {
  std::vector<CLIPFORMAT> formats;
  if (source_) {
    for (const auto& entry : source_->Formats()) formats.push_back(entry.first);
  } else if (clipboard_) {
    for (CLIPFORMAT f : {static_cast<CLIPFORMAT>(CF_TEXT), static_cast<CLIPFORMAT>(CF_UNICODETEXT)}) {
      if (orv::GetClipboardBytes(f)) formats.push_back(f);
    }
    // f is a UINT so that it can pass 0xFFFF and end the loop; 16 bits would wrap to 0. The walk
    // stops at the first id not registered, counting on ids given out without gaps.
    for (UINT f = 0xC000; f <= 0xFFFF && orv::IsRegisteredClipboardFormat(f); ++f) {
      if (orv::GetClipboardBytes(f)) formats.push_back(static_cast<CLIPFORMAT>(f));
    }
  }
  return formats;
}

COleDropSource::~COleDropSource() = default;

SCODE COleDropSource::QueryContinueDrag(BOOL bEscapePressed, DWORD dwKeyState) {
  if (bEscapePressed) return DRAGDROP_S_CANCEL;
  if ((dwKeyState & orv::kButtons) == 0) return DRAGDROP_S_DROP;
  return S_OK;
}

SCODE COleDropSource::GiveFeedback(DROPEFFECT) { return DRAGDROP_S_USEDEFAULTCURSORS; }

COleDataSource::~COleDataSource() = default;

void COleDataSource::CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal) {
  // The block is freed only once its bytes are stored. When none come back, a former entry for the
  // format stays and the block is not freed here.
  if (std::optional<std::string> bytes = orv::ClipboardBytesFromBlock(cfFormat, hGlobal)) {
    m_formats[cfFormat] = std::move(*bytes);
    GlobalFree(hGlobal);
  }
}

void COleDataSource::CacheData(CLIPFORMAT cfFormat, std::string bytes) {
  // Five bytes, a, b, NUL, c, d, are cut to two; with no NUL inside the length stays the same,
  // since c_str ends with one.
  if (orv::IsTextFormat(cfFormat)) bytes.resize(std::strlen(bytes.c_str()));  // text ends at its first NUL
  m_formats[cfFormat] = std::move(bytes);
}

void COleDataSource::Empty() { m_formats.clear(); }

DROPEFFECT COleDataSource::DoDragDrop(DWORD dwEffects, LPCRECT lpRectStartDrag, COleDropSource* pDropSource) {
  if (m_formats.empty() || (dwEffects & orv::kEffects) == 0) return DROPEFFECT_NONE;
  // Tests and claims the flag in one step, so two threads cannot both start. It comes after the
  // check for data, whose early return would otherwise leave the flag set.
  if (orv::g_dragging.exchange(true)) return DROPEFFECT_NONE;
  COleDropSource standard;
  orv::DragLoop loop(*this, dwEffects, lpRectStartDrag, pDropSource ? *pDropSource : standard);
  const DROPEFFECT result = loop.Run();
  // Cleared after Run, so a drag started from within OnDrop is refused.
  orv::g_dragging = false;
  return result;
}

BOOL COleDataSource::SetClipboard() {
  std::vector<std::pair<UINT, std::string>> formats;
  for (const auto& [format, bytes] : m_formats) {
    if (orv::IsTextFormat(format) || orv::IsRegisteredClipboardFormat(format)) formats.emplace_back(format, bytes);
  }
  return orv::SetClipboardFormats(formats) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Drop targets.

COleDropTarget::~COleDropTarget() { COleDropTarget::Revoke(); }

BOOL COleDropTarget::Register(CWnd* pWnd) {
  // m_hWnd stays set when the window is destroyed, so such a target must be revoked before it can
  // register again.
  if (!pWnd || !::IsWindow(pWnd->GetSafeHwnd()) || m_hWnd) return FALSE;
  const HWND hwnd = pWnd->GetSafeHwnd();
  orv::TargetTable& t = orv::Targets();
  std::lock_guard lk(t.lock);
  for (auto it = t.targets.begin(); it != t.targets.end();) {  // windows gone since
    it = ::IsWindow(it->first) ? std::next(it) : t.targets.erase(it);
  }
  if (!t.targets.emplace(hwnd, this).second) return FALSE;
  m_hWnd = hwnd;
  return TRUE;
}

void COleDropTarget::Revoke() {
  if (!m_hWnd) return;
  orv::TargetTable& t = orv::Targets();
  std::lock_guard lk(t.lock);
  // Erased only if the entry is still this target's: after Register swept out a dead window, a new
  // window with the same handle may belong to another target.
  if (const auto it = t.targets.find(m_hWnd); it != t.targets.end() && it->second == this) t.targets.erase(it);
  m_hWnd = nullptr;
}

DROPEFFECT COleDropTarget::OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* view = dynamic_cast<CView*>(pWnd);
  return view ? view->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

DROPEFFECT COleDropTarget::OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  CView* view = dynamic_cast<CView*>(pWnd);
  return view ? view->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}

void COleDropTarget::OnDragLeave(CWnd* pWnd) {
  if (CView* view = dynamic_cast<CView*>(pWnd)) view->OnDragLeave();
}

BOOL COleDropTarget::OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  CView* view = dynamic_cast<CView*>(pWnd);
  return view ? view->OnDrop(pDataObject, dropEffect, point) : FALSE;
}

// ---------------------------------------------------------------------------------------------
// The view's side: a view takes nothing unless it overrides these.

DROPEFFECT CView::OnDragEnter(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
DROPEFFECT CView::OnDragOver(COleDataObject*, DWORD, CPoint) { return DROPEFFECT_NONE; }
void CView::OnDragLeave() {}
// The FALSE makes DragLoop::Drop answer DROPEFFECT_NONE, whatever effect was agreed on.
BOOL CView::OnDrop(COleDataObject*, DROPEFFECT, CPoint) { return FALSE; }
