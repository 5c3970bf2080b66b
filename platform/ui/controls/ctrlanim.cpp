// Animations (clips of drawn frames, played on the window layer's timers) and tool tips.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/gdi/gdi.h"
#include "ui/core/timers.h"
#include "ui/core/wnddata.h"

#include "base/strtable.h"

#include <QLabel>
#include <QPixmap>

#include <cmath>
#include <map>
#include <mutex>
#include <vector>

namespace orv {
namespace {

// The clips that can be opened, keyed by id. The mutex guards the map, so registering,
// unregistering and opening each take it before they touch byId.
struct Clips {
  std::mutex mutex;
  std::map<UINT, AnimationClip> byId;
};

// Built on first use and never deleted, so the map can still be used while static objects are
// destroyed at exit.
Clips& TheClips() {
  static auto* c = new Clips;
  return *c;
}

// WindowProc tells the timers apart by these ids; a WM_TIMER with another id goes on to the base
// class.
constexpr UINT_PTR kFrameTimer = 0xA417;
constexpr UINT_PTR kShowTimer = 0x7071;
constexpr UINT_PTR kHideTimer = 0x7072;

// ---------------------------------------------------------------------------------------------

class AnimateControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    label_ = new QLabel;
    label_->setAlignment((cs.style & ACS_CENTER) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    return label_;
  }
  bool TakesFocus() const override { return false; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case ACM_OPEN: {
        // A resource id is a small number; a file name is a pointer to text (not played).
        const auto v = static_cast<std::uintptr_t>(lParam);
        // 0 closes, 1 to 0xFFFF opens the registered clip of that id, and a larger value returns
        // FALSE and leaves the current clip alone.
        return (v != 0 && v <= 0xFFFF) ? Open(static_cast<UINT>(v)) : (v == 0 ? Close() : FALSE);
      }
      case ACM_PLAY:
        // The first frame is read unsigned and the last one signed, so a high word of 0xFFFF
        // arrives as -1, which Play takes as the last frame of the clip.
        return Play(static_cast<int>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))),
                    static_cast<int>(static_cast<INT_PTR>(wParam)));
      case ACM_STOP: return Stop();
      case WM_TIMER:
        if (wParam == kFrameTimer) {
          Advance();
          return 0;
        }
        break;
      // The timer goes before the base class handles the message, so no frame tick is left running
      // for a window that is going away.
      case WM_DESTROY: ::KillTimer(Hwnd(), kFrameTimer); break;
      default: break;
    }
    return ControlClass::WindowProc(message, wParam, lParam);
  }

  // Closes the current clip first, so an unknown id returns FALSE and leaves the control empty.
  // All frames are drawn here, once; playing only swaps finished pixmaps, and a later change to
  // the registered clip does not reach a control that has it open.
  BOOL Open(UINT id) {
    Close();
    AnimationClip clip;
    {
      std::lock_guard lk(TheClips().mutex);
      auto it = TheClips().byId.find(id);
      if (it == TheClips().byId.end()) return FALSE;
      // The clip is copied under the lock and drawn after it is released, so a draw function may
      // take its time or register clips itself without blocking on this mutex.
      clip = it->second;
    }
    frameMs_ = std::max(1, clip.frameMs);
    // A count of 0 or less still gives one frame, so after a successful Open frames_ is never
    // empty and Show(0) has something to show.
    for (int i = 0; i < std::max(1, clip.frameCount); ++i) {
      QImage frame(clip.frameSize, QImage::Format_ARGB32_Premultiplied);
      frame.fill(Qt::transparent);
      // Without a draw function the frame stays transparent. The painter lives only in this block:
      // it has to be finished before fromImage reads the picture.
      if (clip.draw) {
        QPainter p(&frame);
        p.setRenderHint(QPainter::Antialiasing);
        clip.draw(p, clip.frameSize, i);
      }
      frames_.push_back(QPixmap::fromImage(frame));
    }
    Show(0);
    if (Style() & ACS_AUTOPLAY) Play(0, -1, -1);
    return TRUE;
  }
  // Stops first, so a clip that is playing still reports ACN_STOP before its frames are dropped.
  // Closing an empty control also returns TRUE.
  BOOL Close() {
    Stop();
    frames_.clear();
    current_ = 0;
    if (label_) label_->clear();
    Changed();
    return TRUE;
  }
  // Shows the frames from..to on the timer, repeat times over, or endlessly when repeat is 0 or
  // less. With 8 frames, to = -1 or 20 becomes 7. A range such as 5..3 returns FALSE before
  // anything is changed, so a running animation goes on.
  BOOL Play(int from, int to, int repeat) {
    if (frames_.empty()) return FALSE;
    const int last = static_cast<int>(frames_.size()) - 1;
    if (to < 0 || to > last) to = last;
    if (from < 0 || from > to) return FALSE;
    from_ = from;
    to_ = to;
    repeats_ = repeat;
    Show(from);
    // One frame shown once needs no timer. Stop ends an animation that was running, and the frame
    // just shown stays on view.
    if (from == to && repeat == 1) {  // a seek
      Stop();
      return TRUE;
    }
    const bool wasPlaying = playing_;
    playing_ = true;
    ::SetTimer(Hwnd(), kFrameTimer, static_cast<UINT>(frameMs_), nullptr);
    // Play during playback switches to the new range without a second ACN_START, so the parent
    // sees one start for each stop.
    if (!wasPlaying) NotifyCommand(ACN_START);
    return TRUE;
  }
  // Does nothing when already stopped, so ACN_STOP is sent once per playback. playing_ is cleared
  // before the notification, so a handler that asks for the state or calls Stop again finds it
  // stopped. The current frame stays on view.
  BOOL Stop() {
    if (!playing_) return TRUE;
    playing_ = false;
    ::KillTimer(Hwnd(), kFrameTimer);
    NotifyCommand(ACN_STOP);
    return TRUE;
  }
  int Current() const { return current_; }
  bool Playing() const { return playing_; }

private:
  // One timer tick. With frames 0..3 and repeats_ 2, the tick after the first frame 3 lowers
  // repeats_ to 1 and goes back to 0; the tick after the second lowers it to 0 and stops, leaving
  // frame 3 on view. Values of 0 or less are not counted down, which makes the loop endless.
  void Advance() {
    if (!playing_) return;
    int next = current_ + 1;
    if (next > to_) {
      if (repeats_ > 0 && --repeats_ == 0) {
        Stop();
        return;
      }
      next = from_;
    }
    Show(next);
  }
  void Show(int frame) {
    current_ = frame;
    if (label_ && frame >= 0 && frame < static_cast<int>(frames_.size()))
      label_->setPixmap(frames_[static_cast<std::size_t>(frame)]);
    Changed();
  }

  // Becomes null by itself when Qt deletes the label, which is why Close and Show test it.
  QPointer<QLabel> label_;
  std::vector<QPixmap> frames_;
  int frameMs_ = 100;
  int current_ = 0, from_ = 0, to_ = 0, repeats_ = 0;
  bool playing_ = false;
};

// ---------------------------------------------------------------------------------------------

class ToolTipControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT&) override {
    label_ = new QLabel;
    // Plain text keeps Qt from reading a tip such as "<b>" as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setMargin(2);
    label_->setAutoFillBackground(true);
    QPalette pal = label_->palette();
    const COLORREF bk = GetSysColor(COLOR_INFOBK), fg = GetSysColor(COLOR_INFOTEXT);
    pal.setColor(QPalette::Window, QColor(GetRValue(bk), GetGValue(bk), GetBValue(bk)));
    pal.setColor(QPalette::WindowText, QColor(GetRValue(fg), GetGValue(fg), GetBValue(fg)));
    label_->setPalette(pal);
    return label_;
  }
  bool TakesFocus() const override { return false; }
  UINT ColorMessage() const override { return 0; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Only the cases for messages that carry a TOOLINFO follow this pointer; for the others lParam
    // holds something else, such as a delay or a MSG.
    auto* info = reinterpret_cast<TOOLINFO*>(lParam);
    switch (message) {
      case TTM_ADDTOOL: {
        if (!info) return FALSE;
        // TextOf makes the tool's own copy of the text, so the caller's buffer is needed only
        // during the call. A tool with the same window and id is not replaced: Find returns the
        // earlier one, while TTM_DELTOOL removes both.
        Tool t{info->hwnd, info->uId, info->uFlags, CRect(info->rect), TextOf(info)};
        tools_.push_back(t);
        return TRUE;
      }
      case TTM_DELTOOL:
        if (info) {
          std::erase_if(tools_, [&](const Tool& t) { return t.hwnd == info->hwnd && t.id == info->uId; });
          // If the tip on view belonged to a tool just removed, its key is no longer found and the
          // tip goes too.
          if (shown_ && !FindShown()) Hide();
        }
        return 0;
      case TTM_UPDATETIPTEXT:
        if (Tool* t = info ? Find(info->hwnd, info->uId) : nullptr) {
          t->text = TextOf(info);
          // ShowText alone refits the open tip to the new text; the time until it hides is not
          // started again.
          if (shown_ && FindShown() == t) ShowText(t->text);
        }
        return 0;
      case TTM_GETTEXT:
        if (Tool* t = info ? Find(info->hwnd, info->uId) : nullptr) {
          // wParam is the size of the caller's buffer, with 80 assumed when it is 0. For an
          // unknown tool the buffer gets an empty string.
          if (info->lpszText) CopyText(t->text, info->lpszText, static_cast<int>(wParam ? wParam : 80));
        } else if (info && info->lpszText) {
          info->lpszText[0] = '\0';
        }
        return 0;
      case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(tools_.size());
      case TTM_ACTIVATE:
        active_ = wParam != 0;
        // Hide also cancels a tip that is still waiting for its delay; from then on Relay ignores
        // messages until the control is activated again.
        if (!active_) Hide();
        return 0;
      case TTM_SETDELAYTIME: {
        const int ms = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        switch (wParam) {
          case TTDT_INITIAL: initialMs_ = ms; break;
          case TTDT_AUTOPOP: autopopMs_ = ms; break;
          case TTDT_RESHOW: break;
          default:  // automatic: all from the initial delay
            // An automatic time of 300 gives a delay of 300 ms and a display time of 3000 ms; a
            // negative one, such as -1, brings back 500 and 5000.
            initialMs_ = ms < 0 ? 500 : ms;
            autopopMs_ = initialMs_ * 10;
            break;
        }
        return 0;
      }
      case TTM_RELAYEVENT:
        if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) Relay(*msg);
        return 0;
      case TTM_POP: Hide(); return 0;
      case WM_TIMER:
        if (wParam == kShowTimer) {
          ::KillTimer(Hwnd(), kShowTimer);
          // The show timer fires once, as it was killed above. The tool is looked up again by its
          // key because it may have been deleted during the wait.
          if (Tool* t = Find(pendingHwnd_, pendingId_)) Show(*t);
          return 0;
        }
        if (wParam == kHideTimer) {
          Hide();
          return 0;
        }
        break;
      default: break;
    }
    return ControlClass::WindowProc(message, wParam, lParam);
  }

  CString ShownText() const { return shown_ ? shownText_ : CString(); }

private:
  // One tool, identified by hwnd and id together. With TTF_IDISHWND the id is itself a window
  // handle and rect is not used; otherwise rect is an area in the client coordinates of hwnd.
  struct Tool {
    HWND hwnd;
    UINT_PTR id;
    UINT flags;
    CRect rect;
    CString text;
  };

  static CString TextOf(const TOOLINFO* info) {
    const auto v = reinterpret_cast<std::uintptr_t>(info->lpszText);
    // By the resource convention a pointer value up to 0xFFFF is a string id and must not be
    // followed as text. Null gives an empty text.
    if (v && v <= 0xFFFF) {  // a string id
      CString s;
      AfxLoadString(static_cast<UINT>(v), s);
      return s;
    }
    return info->lpszText ? CString(info->lpszText) : CString();
  }
  // The pointer leads into tools_ and holds only until a tool is added or removed. That is why the
  // waiting and the shown tool are remembered as window and id.
  Tool* Find(HWND hwnd, UINT_PTR id) {
    for (Tool& t : tools_) {
      if (t.hwnd == hwnd && t.id == id) return &t;
    }
    return nullptr;
  }
  Tool* FindShown() { return Find(shownHwnd_, shownId_); }

  // The tool under a mouse message's point.
  Tool* ToolAt(const MSG& msg) {
    // The first match in the order of adding wins. A window tool also matches messages to its
    // child windows; an area tool needs a message to its own window, since the point is relative
    // to the window that got it.
    for (Tool& t : tools_) {
      if (t.flags & TTF_IDISHWND) {
        const HWND window = reinterpret_cast<HWND>(t.id);
        if (msg.hwnd == window || ::IsChild(window, msg.hwnd)) return &t;
      } else if (msg.hwnd == t.hwnd && t.rect.PtInRect(CPoint(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)))) {
        return &t;
      }
    }
    return nullptr;
  }

  // Decides from the messages passed on by the program when a tip waits, shows or hides; while the
  // control is inactive they have no effect.
  void Relay(const MSG& msg) {
    if (!active_) return;
    switch (msg.message) {
      case WM_MOUSEMOVE: {
        Tool* t = ToolAt(msg);
        CPoint screen(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
        if (CWnd* w = CWnd::FromHandlePermanent(msg.hwnd)) w->ClientToScreen(&screen);
        // Kept in screen coordinates, as ShowText places a popup window with it.
        cursor_ = screen;
        if (!t) {
          Hide();
          return;
        }
        // Moves within the tool whose tip is open leave the tip where it first appeared.
        if (shown_) {
          if (FindShown() != t) Show(*t);  // moving from tool to tool shows the next one at once
          return;
        }
        // Further moves over the same tool do not restart the timer, so the delay runs from
        // entering the tool, not from the last move. Another tool restarts it, and after Hide has
        // cleared pending_ the next move begins a new wait.
        if (pendingHwnd_ != t->hwnd || pendingId_ != t->id || !pending_) {
          pending_ = true;
          pendingHwnd_ = t->hwnd;
          pendingId_ = t->id;
          ::SetTimer(Hwnd(), kShowTimer, static_cast<UINT>(std::max(1, initialMs_)), nullptr);
        }
        return;
      }
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
      case WM_KEYDOWN:
      case WM_MOUSEWHEEL: Hide(); return;
      default: return;
    }
  }

  // The text is set first because sizeHint depends on it. The window gets that size plus its
  // border: a hint of 80 by 16 with insets of 1 on each side gives 82 by 18. With the pointer at
  // (100, 200) it opens at (100, 220), below the pointer.
  void ShowText(const CString& text) {
    shownText_ = text;
    if (label_) label_->setText(ToQ(text));
    if (CWnd* w = Wnd(); w && label_) {
      const QSize s = label_->sizeHint();
      const CRect ins = NonClientInsets(w->GetStyle(), w->GetExStyle());
      w->SetWindowPos(nullptr, cursor_.x, cursor_.y + 20, s.width() + ins.left + ins.right,
                      s.height() + ins.top + ins.bottom, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    Changed();
  }

  // Ends the wait, then fills, sizes and places the window before showing it, so it appears in its
  // final form, and without taking the activation. Each call starts the display time afresh. For a
  // waiting tool with an empty text nothing opens.
  void Show(const Tool& t) {
    pending_ = false;
    ::KillTimer(Hwnd(), kShowTimer);
    if (t.text.IsEmpty()) return;
    shown_ = true;
    shownHwnd_ = t.hwnd;
    shownId_ = t.id;
    ShowText(t.text);
    if (CWnd* w = Wnd()) w->ShowWindow(SW_SHOWNOACTIVATE);
    ::SetTimer(Hwnd(), kHideTimer, static_cast<UINT>(std::max(1, autopopMs_)), nullptr);
  }

  // The timers are stopped before shown_ is tested, because a tip that is still waiting is not
  // shown yet and has to be cancelled as well.
  void Hide() {
    pending_ = false;
    ::KillTimer(Hwnd(), kShowTimer);
    ::KillTimer(Hwnd(), kHideTimer);
    if (!shown_) return;
    shown_ = false;
    if (CWnd* w = Wnd()) w->ShowWindow(SW_HIDE);
  }

  QPointer<QLabel> label_;
  std::vector<Tool> tools_;
  bool active_ = true;
  int initialMs_ = 500, autopopMs_ = 5000;
  bool pending_ = false, shown_ = false;
  HWND pendingHwnd_ = nullptr, shownHwnd_ = nullptr;
  UINT_PTR pendingId_ = 0, shownId_ = 0;
  CPoint cursor_;
  CString shownText_;
};

AnimateControl* AnimateOf(HWND h) { return ControlAs<AnimateControl>(h); }
ToolTipControl* ToolTipOf(HWND h) { return ControlAs<ToolTipControl>(h); }

}  // namespace

// An id already in use gets the new clip. Controls that have the old one open keep the frames they
// drew.
void RegisterAnimation(UINT id, AnimationClip clip) {
  std::lock_guard lk(TheClips().mutex);
  TheClips().byId[id] = std::move(clip);
}

bool UnregisterAnimation(UINT id) {
  std::lock_guard lk(TheClips().mutex);
  return TheClips().byId.erase(id) > 0;
}

// Makes a ring of dots, one per frame, with a bright dot that moves on by one place each frame.
// The draw function captures the dot count by value, so the clip needs nothing from this call
// afterwards.
AnimationClip WorkingAnimation(QSize size, int frames, int frameMs) {
  AnimationClip clip;
  clip.frameSize = size;
  clip.frameCount = std::max(2, frames);
  clip.frameMs = frameMs;
  const int n = clip.frameCount;
  clip.draw = [n](QPainter& p, QSize s, int frame) {
    const double cx = s.width() / 2.0, cy = s.height() / 2.0;
    const double r = std::min(s.width(), s.height()) * 0.36;
    // For a 32 by 32 frame the ring's radius is 11.52 and a dot's is 2.88, together 14.4, which
    // stays inside the half width of 16. The minimum of 1.5 keeps dots visible in very small
    // frames.
    const double dot = std::max(1.5, std::min(s.width(), s.height()) * 0.09);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < n; ++i) {
      // Starts at the top and runs clockwise, as y grows downwards: with 8 dots, dot 0 is at the
      // top and dot 2 at the right.
      const double a = 2 * 3.14159265358979 * i / n - 3.14159265358979 / 2;
      // The bright dot is the frame's; the ones behind it fade.
      const int behind = (frame - i + n) % n;
      // With 8 dots the bright one is dark blue (20, 20, 160), the one just behind it gets the
      // grey 90 + 130 / 8 = 106 and the last 90 + 910 / 8 = 203, so the trail fades towards white.
      const int shade = behind == 0 ? 20 : std::min(220, 90 + behind * 130 / n);
      p.setBrush(QColor(shade, shade, behind == 0 ? 160 : shade));
      p.drawEllipse(QPointF(cx + r * std::cos(a), cy + r * std::sin(a)), dot, dot);
    }
  };
  return clip;
}

std::unique_ptr<ControlClass> MakeAnimateControl(HWND hwnd) { return std::make_unique<AnimateControl>(hwnd); }
std::unique_ptr<ControlClass> MakeToolTipControl(HWND hwnd) { return std::make_unique<ToolTipControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CAnimateCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CAnimateCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kAnimateClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CAnimateCtrl::Open(UINT nID) { return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, static_cast<LPARAM>(nID))); }
BOOL CAnimateCtrl::Open(const char*) { return FALSE; }
BOOL CAnimateCtrl::Play(UINT nFrom, UINT nTo, UINT nRep) {
  // nRep keeps its sign on the way through WPARAM, so -1 still means endless. The frame numbers
  // travel as 16-bit words: an nTo of -1 becomes 0xFFFF and is read back as -1, the last frame.
  return static_cast<BOOL>(SendMessage(ACM_PLAY, static_cast<WPARAM>(static_cast<INT_PTR>(static_cast<int>(nRep))),
                                       MAKELPARAM(static_cast<WORD>(nFrom), static_cast<WORD>(nTo))));
}
BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
// Equal ends played once are what the control treats as a seek, which also stops a running
// animation. In a clip of 8 frames, frame 9 returns FALSE, since the end is cut to 7 and then lies
// before the start.
BOOL CAnimateCtrl::Seek(UINT nTo) { return Play(nTo, nTo, 1); }
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPEN, 0, 0)); }
int CAnimateCtrl::GetCurrentFrame() const {
  auto* a = orv::AnimateOf(m_hWnd);
  return a ? a->Current() : 0;
}
BOOL CAnimateCtrl::IsPlaying() const {
  auto* a = orv::AnimateOf(m_hWnd);
  return a && a->Playing() ? TRUE : FALSE;
}

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
  // The tip is a popup owned by the top-level window, not a child, so it is not clipped to
  // pParentWnd. It starts with no size; ShowText gives it one.
  HWND owner = pParentWnd ? ::GetAncestor(pParentWnd->m_hWnd, GA_ROOT) : nullptr;
  return CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, orv::kToolTipClass, nullptr, WS_POPUP | WS_BORDER | dwStyle, 0, 0,
                  0, 0, owner, 0);
}

namespace {
// Builds the key under which a tool is stored. Without a rectangle the tool is the whole window,
// keyed by its parent and its own handle, and id is ignored; with one it is an area, keyed by pWnd
// and id. Later calls must choose the same form as AddTool did, or the tool is not found.
TOOLINFO ToolInfo(CWnd* pWnd, const char* text, LPCRECT rect, UINT_PTR id) {
  TOOLINFO ti{};
  ti.cbSize = sizeof ti;
  if (!rect) {
    ti.uFlags = TTF_IDISHWND;
    ti.hwnd = pWnd ? ::GetParent(pWnd->m_hWnd) : nullptr;
    ti.uId = reinterpret_cast<UINT_PTR>(pWnd ? pWnd->m_hWnd : nullptr);
  } else {
    ti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    ti.uId = id;
    ti.rect = *rect;
  }
  ti.lpszText = const_cast<char*>(text);
  return ti;
}
}  // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, const char* lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  TOOLINFO ti = ToolInfo(pWnd, lpszText, lpRectTool, nIDTool);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOL, 0, reinterpret_cast<LPARAM>(&ti)));
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
  CString text;
  AfxLoadString(nIDText, text);
  // text has to live until this call returns; the control has made its own copy by then.
  return AddTool(pWnd, text.GetString(), lpRectTool, nIDTool);
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
  // Only the presence of a rectangle matters here, as tools are found by window and id: a nonzero
  // id selects the area form of the key, 0 the whole window.
  const CRect area;
  TOOLINFO ti = ToolInfo(pWnd, nullptr, nIDTool ? &area : nullptr, nIDTool);
  SendMessage(TTM_DELTOOL, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(const char* lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
  const CRect area;
  TOOLINFO ti = ToolInfo(pWnd, lpszText, nIDTool ? &area : nullptr, nIDTool);
  SendMessage(TTM_UPDATETIPTEXT, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool) const {
  // Starts zeroed, so str becomes empty when nothing is written to it.
  char buffer[1024] = {};
  const CRect area;
  TOOLINFO ti = ToolInfo(pWnd, buffer, nIDTool ? &area : nullptr, nIDTool);
  SendMessage(TTM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(&ti));
  str = buffer;
}
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::Activate(BOOL bActivate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(bActivate)); }
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
  // The time travels as a 16-bit word that is read back signed, so 32767 ms is the longest.
  SendMessage(TTM_SETDELAYTIME, dwDuration, MAKELPARAM(static_cast<WORD>(iTime), 0));
}
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }
CString CToolTipCtrl::GetShownText() const {
  auto* t = orv::ToolTipOf(m_hWnd);
  return t ? t->ShownText() : CString();
}
