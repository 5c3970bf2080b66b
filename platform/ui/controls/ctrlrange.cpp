// Controls of a position in a range: progress bar, slider (track bar) and up-down.
#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlimpl.h"

#include "ui/core/wnddata.h"

#include <QBoxLayout>
#include <QProgressBar>
#include <QSlider>
#include <QToolButton>

#include <algorithm>

namespace orv {
namespace {

// ---------------------------------------------------------------------------------------------
// Progress bar: range 0 to 100, step 10 until the program says otherwise.

class ProgressControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  // Show() at the end copies the stored range and position into the new bar, so the bar starts
  // from this object's fields and not from Qt's defaults.
  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    bar_ = new QProgressBar;
    bar_->setTextVisible(false);
    bar_->setOrientation((cs.style & PBS_VERTICAL) ? Qt::Vertical : Qt::Horizontal);
    Show();
    return bar_;
  }
  bool TakesFocus() const override { return false; }
  UINT ColorMessage() const override { return 0; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The cast through INT_PTR keeps the sign: a wParam of -5 stays -5 as a delta, a step or a
    // lower bound.
    const int w = static_cast<int>(static_cast<INT_PTR>(wParam));
    switch (message) {
      case PBM_SETRANGE:
        // Both halves are read unsigned, as 0 to 65535. A range with a negative end has to come
        // through PBM_SETRANGE32.
        return SetRange(LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam)));
      case PBM_SETRANGE32: return SetRange(w, static_cast<int>(lParam));
      case PBM_GETRANGE:
        // The structure is optional and gets both ends; the return value carries one of them, the
        // lower if wParam is nonzero and the upper otherwise.
        if (auto* r = reinterpret_cast<PBRANGE*>(lParam)) *r = PBRANGE{low_, high_};
        return wParam ? low_ : high_;
      case PBM_SETPOS: return SetPos(w);
      // SetPos clamps the sum and answers the position before the move: at 95 in 0 to 100, a delta
      // of 10 stops at 100 and returns 95.
      case PBM_DELTAPOS: return SetPos(pos_ + w);
      case PBM_GETPOS: return pos_;
      case PBM_SETSTEP: {
        const int old = step_;
        step_ = w;
        return old;
      }
      case PBM_STEPIT: {
        // Past the upper end the bar starts over from the lower end.
        int next = pos_ + step_;
        // With range 0 to 100 and step 10, 90 goes to 100 and stays there; the next step gives 110
        // and so 0. The test below does the reverse for a negative step.
        if (next > high_) next = low_;
        if (next < low_) next = high_;
        return SetPos(next);
      }
      case PBM_SETBARCOLOR: {
        if (bar_) {
          QPalette pal = bar_->palette();
          const auto c = static_cast<COLORREF>(lParam);
          pal.setColor(QPalette::Highlight, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
          bar_->setPalette(pal);
        }
        Changed();
        return 0;
      }
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // Answers the old range packed as two 16-bit halves, so ends set with PBM_SETRANGE32 that need
  // more bits are cut in the answer, though not in the fields.
  LRESULT SetRange(int low, int high) {
    const LRESULT old = MAKELONG(static_cast<WORD>(low_), static_cast<WORD>(high_));
    low_ = low;
    high_ = high;
    // The position is pulled into the new range: 80 becomes 50 when the range shrinks to 0 to 50.
    // std::clamp needs its bounds in order, hence min and max for a range given upside down.
    pos_ = std::clamp(pos_, std::min(low_, high_), std::max(low_, high_));
    Show();
    return old;
  }
  int SetPos(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, std::min(low_, high_), std::max(low_, high_));
    Show();
    return old;
  }
  // Pushes the fields into the Qt bar. Both setters end here, so a change to low_, high_ or pos_
  // has to be followed by this call to be seen.
  void Show() {
    if (!bar_) return;
    const int lo = std::min(low_, high_), hi = std::max(low_, high_);
    bar_->setRange(lo, hi > lo ? hi : lo + 1);  // an empty range would make Qt's bar a busy one
    bar_->setValue(pos_);
    Changed();
  }

  // A QPointer turns null when Qt destroys the widget, which is what the checks of bar_ rely on.
  QPointer<QProgressBar> bar_;
  int low_ = 0, high_ = 100, pos_ = 0, step_ = 10;
};

// ---------------------------------------------------------------------------------------------
// Slider: range 0 to 100, a line is 1, a page a fifth of the range.

class TrackBarControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    const DWORD style = static_cast<DWORD>(cs.style);
    slider_ = new QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal);
    slider_->setInvertedAppearance((style & TBS_VERT) != 0);  // the minimum at the top, as the system's
    slider_->setRange(0, 100);
    slider_->setSingleStep(1);
    // A fifth of the initial range of 100, the same value FitPage would compute.
    slider_->setPageStep(20);
    slider_->setFocusPolicy(Qt::StrongFocus);
    slider_->setTickPosition((style & TBS_NOTICKS) ? QSlider::NoTicks : QSlider::TicksBelow);
    slider_->setTickInterval((style & TBS_AUTOTICKS) ? 1 : 0);
    // Qt raises this signal for user actions on the slider, not for setValue, so positions set by
    // messages don't come through Action.
    QObject::connect(slider_, &QSlider::actionTriggered, Guard(), [this](int action) { Action(action); });
    // Letting go of the thumb ends a drag: the parent gets the final position first and the end of
    // tracking after it.
    QObject::connect(slider_, &QSlider::sliderReleased, Guard(), [this] {
      if (IsQuiet() || !slider_) return;
      NotifyScroll(Vertical(), TB_THUMBPOSITION, slider_->value());
      NotifyScroll(Vertical(), TB_ENDTRACK, 0);
    });
    // Fires for user and program changes alike and asks for a refresh; the parent is not notified
    // from here.
    QObject::connect(slider_, &QSlider::valueChanged, Guard(), [this] { Changed(); });
    return slider_;
  }
  // Asks the dialog to leave the arrow keys to the slider, where WM_KEYDOWN turns them into moves,
  // instead of using them to go to another control.
  UINT DialogCode(const MSG*) const override { return DLGC_WANTARROWS; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The cases below use slider_ unchecked, so this test has to stay ahead of them.
    if (!slider_) return ControlClass::WindowProc(message, wParam, lParam);
    const int l = static_cast<int>(lParam);
    switch (message) {
      case WM_KEYDOWN:
        // The system's keys: left and up towards the minimum, right and down towards the maximum.
        switch (wParam) {
          case VK_LEFT:
          case VK_UP: return Move(-slider_->singleStep(), TB_LINEUP);
          case VK_RIGHT:
          case VK_DOWN: return Move(slider_->singleStep(), TB_LINEDOWN);
          case VK_PRIOR: return Move(-slider_->pageStep(), TB_PAGEUP);
          case VK_NEXT: return Move(slider_->pageStep(), TB_PAGEDOWN);
          // Home and End are written as a distance so that they can share Move: at 70 with a
          // minimum of 0 the delta is -70.
          case VK_HOME: return Move(slider_->minimum() - slider_->value(), TB_TOP);
          case VK_END: return Move(slider_->maximum() - slider_->value(), TB_BOTTOM);
          default: return 0;
        }
      case TBM_GETPOS: return slider_->value();
      case TBM_SETPOS:
        // Qt bounds the value to the range. Changed() follows even when the value is the same, a
        // case in which valueChanged does not fire.
        slider_->setValue(l);
        Changed();
        return 0;
      case TBM_GETRANGEMIN: return slider_->minimum();
      case TBM_GETRANGEMAX: return slider_->maximum();
      case TBM_SETRANGE:
        // The halves are read as signed shorts, minimum in the low word, so -10 to 10 survives the
        // packing.
        slider_->setRange(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))),
                          static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam))));
        FitPage();
        return 0;
      case TBM_SETRANGEMIN:
        // Qt keeps the range ordered: a minimum above the current maximum raises the maximum with
        // it, and the position is moved inside.
        slider_->setMinimum(l);
        FitPage();
        return 0;
      case TBM_SETRANGEMAX:
        slider_->setMaximum(l);
        FitPage();
        return 0;
      case TBM_SETTICFREQ:
        slider_->setTickInterval(static_cast<int>(wParam));
        Changed();
        return 0;
      case TBM_SETPAGESIZE: {
        const int old = slider_->pageStep();
        slider_->setPageStep(l);
        // From here on FitPage leaves the page size alone, whatever the range becomes.
        pageSet_ = true;
        return old;
      }
      case TBM_GETPAGESIZE: return slider_->pageStep();
      case TBM_SETLINESIZE: {
        const int old = slider_->singleStep();
        slider_->setSingleStep(l);
        return old;
      }
      case TBM_GETLINESIZE: return slider_->singleStep();
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  bool Vertical() const { return slider_ && slider_->orientation() == Qt::Vertical; }
  // Moves the slider for a key and reports it at once. setValue stops at the ends, so a page of 20
  // from 95 in 0 to 100 reports 100. Both notifications go out even if the value could not move.
  LRESULT Move(int delta, UINT code) {
    slider_->setValue(slider_->value() + delta);
    Changed();
    NotifyScroll(Vertical(), code, slider_->value());
    NotifyScroll(Vertical(), TB_ENDTRACK, 0);
    return 0;
  }
  void FitPage() {
    // A range of 0 to 50 gives a page of 10. For 0 to 3 the division gives 0, and the max keeps
    // the page at 1 so that the page keys still move.
    if (!pageSet_) slider_->setPageStep(std::max(1, (slider_->maximum() - slider_->minimum()) / 5));
    Changed();
  }
  // The user moved the thumb: the parent hears of it with the position after the move.
  void Action(int action) {
    // Nothing is reported while the control is quiet.
    if (IsQuiet() || !slider_) return;
    UINT code = 0;
    switch (action) {
      case QAbstractSlider::SliderSingleStepAdd: code = TB_LINEDOWN; break;
      case QAbstractSlider::SliderSingleStepSub: code = TB_LINEUP; break;
      case QAbstractSlider::SliderPageStepAdd: code = TB_PAGEDOWN; break;
      case QAbstractSlider::SliderPageStepSub: code = TB_PAGEUP; break;
      case QAbstractSlider::SliderToMinimum: code = TB_TOP; break;
      case QAbstractSlider::SliderToMaximum: code = TB_BOTTOM; break;
      // During a drag the signal comes before value() is updated, so the position is taken from
      // sliderPosition(), which already holds the new place.
      case QAbstractSlider::SliderMove: NotifyScroll(Vertical(), TB_THUMBTRACK, slider_->sliderPosition()); return;
      default: return;
    }
    // actionTriggered comes before the value changes: report once it has.
    QMetaObject::invokeMethod(
        Guard(),
        [this, code] {
          // This runs later from the event queue, when the widget may already be gone, so slider_
          // is tested again.
          if (!slider_) return;
          NotifyScroll(Vertical(), code, slider_->value());
          NotifyScroll(Vertical(), TB_ENDTRACK, 0);
        },
        Qt::QueuedConnection);
  }

  QPointer<QSlider> slider_;
  // True once the program has chosen a page size with TBM_SETPAGESIZE.
  bool pageSet_ = false;
};

// ---------------------------------------------------------------------------------------------
// Up-down: two arrows; the up arrow moves towards the upper bound. Range 100 to 0 by default.

class UpDownControl : public ControlClass {
public:
  using ControlClass::ControlClass;

  QWidget* CreateWidget(const CREATESTRUCT& cs) override {
    auto* box = new QWidget;
    const bool horizontal = (cs.style & UDS_HORZ) != 0;
    auto* layout = new QBoxLayout(horizontal ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < 2; ++i) {
      auto* b = new QToolButton(box);
      b->setArrowType(horizontal ? (i == 0 ? Qt::LeftArrow : Qt::RightArrow) : (i == 0 ? Qt::UpArrow : Qt::DownArrow));
      // Holding an arrow down repeats its clicked signal, and each repeat is one full Step with
      // its own notifications.
      b->setAutoRepeat(true);
      // Clicking an arrow must not take the focus away from the field being edited.
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b);
      // Up (or right) moves towards the upper bound.
      const bool towardsUpper = horizontal ? i == 1 : i == 0;
      QObject::connect(b, &QToolButton::clicked, Guard(), [this, towardsUpper] { Step(towardsUpper); });
    }
    return box;
  }

  // Siblings are looked up here to find the window just before this one. If this is the first
  // child there is none, and the test against begin() keeps it - 1 inside the list.
  void Created() override {
    if (!(Style() & UDS_AUTOBUDDY)) return;
    // The buddy is the window created just before this one.
    const std::vector<HWND> siblings = ChildWindows(Parent());
    auto it = std::find(siblings.begin(), siblings.end(), Hwnd());
    if (it != siblings.end() && it != siblings.begin()) SetBuddy(*(it - 1));
  }
  bool TakesFocus() const override { return false; }

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case UDM_SETRANGE:
        // The lower bound travels in the high word and the upper in the low word, both signed.
        // SetPos(pos_) then brings the position into the new range and rewrites the buddy's text.
        lower_ = static_cast<short>(HIWORD(static_cast<std::uintptr_t>(lParam)));
        upper_ = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
        SetPos(pos_);
        return 0;
      case UDM_SETRANGE32:
        lower_ = static_cast<int>(static_cast<INT_PTR>(wParam));
        upper_ = static_cast<int>(lParam);
        SetPos(pos_);
        return 0;
      // Packed as for UDM_SETRANGE, upper bound in the low word. Bounds beyond 16 bits are cut;
      // UDM_GETRANGE32 gives them whole.
      case UDM_GETRANGE: return MAKELONG(static_cast<WORD>(upper_), static_cast<WORD>(lower_));
      case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = lower_;
        if (lParam) *reinterpret_cast<int*>(lParam) = upper_;
        return 0;
      case UDM_SETPOS: return SetPos(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam))));
      case UDM_SETPOS32: return SetPos(static_cast<int>(lParam));
      case UDM_GETPOS: {
        bool error = false;
        // Asking for the position reads the buddy first, so a number the user typed counts. If it
        // can't be used, the last good position is returned with 1 in the high word.
        const int pos = ReadPos(error);
        return MAKELONG(static_cast<WORD>(pos), error ? 1 : 0);
      }
      case UDM_GETPOS32: {
        bool error = false;
        const int pos = ReadPos(error);
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = error ? TRUE : FALSE;
        return pos;
      }
      case UDM_SETBUDDY: {
        const HWND old = buddy_;
        SetBuddy(reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
      }
      // The buddy may have been destroyed since it was set, so a stale handle is answered as null.
      case UDM_GETBUDDY: return reinterpret_cast<LRESULT>(IsWindow(buddy_) ? buddy_ : nullptr);
      default: return ControlClass::WindowProc(message, wParam, lParam);
    }
  }

private:
  // The bounds may be stored in either order, as the default 100 to 0 is. Clamping and range tests
  // go through Low and High; the direction of a step needs the raw fields.
  int Low() const { return std::min(lower_, upper_); }
  int High() const { return std::max(lower_, upper_); }

  // Clamps, writes the result to the buddy and answers the position before the change.
  int SetPos(int pos) {
    const int old = pos_;
    pos_ = std::clamp(pos, Low(), High());
    ShowInBuddy();
    return old;
  }

  // Takes the position from the buddy's text when UDS_SETBUDDYINT is set. A good number is stored
  // in pos_ as a side effect; a bad one sets error and leaves pos_ alone. Without such a buddy
  // pos_ is returned as it stands.
  int ReadPos(bool& error) {
    error = false;
    if (IsWindow(buddy_) && (Style() & UDS_SETBUDDYINT)) {
      BOOL ok = FALSE;
      char text[64];
      ::GetWindowText(buddy_, text, sizeof text);
      CString digits(text);
      // Dots are dropped before parsing, so "1.000" reads as 1000.
      digits.Remove('.');
      char* end = nullptr;
      const long v = std::strtol(digits.GetString(), &end, 10);
      // The whole text has to be a number: "12a" stops before the end and an empty text has no
      // length, so both are errors.
      ok = end && *end == '\0' && digits.GetLength() > 0;
      // A number outside the range is an error and is not clamped: 150 in 0 to 100 leaves the old
      // position.
      if (ok && v >= Low() && v <= High()) {
        pos_ = static_cast<int>(v);
      } else {
        error = true;
      }
    }
    return pos_;
  }

  void ShowInBuddy() {
    Changed();
    // Without UDS_SETBUDDYINT the buddy's text belongs to the program and stays untouched.
    if (!IsWindow(buddy_) || !(Style() & UDS_SETBUDDYINT)) return;
    CString text;
    text.Format("%d", pos_);
    ::SendMessage(buddy_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  }

  void SetBuddy(HWND buddy) {
    buddy_ = buddy;
    // Without a live buddy or an alignment style nothing is moved; the position is still shown.
    if (!IsWindow(buddy_) || !(Style() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
      ShowInBuddy();
      return;
    }
    // The arrows sit on the buddy's right (left) edge, inside its old rectangle.
    CWnd* b = CWnd::FromHandlePermanent(buddy_);
    CWnd* self = Wnd();
    if (!b || !self) return;
    CRect br, mine;
    b->GetWindowRect(&br);
    self->GetWindowRect(&mine);
    // GetWindowRect gives screen coordinates, while MoveWindow on a child expects those of the
    // parent's client area.
    if (CWnd* parent = b->GetParent()) parent->ScreenToClient(&br);
    // The arrows keep their own width, or take 16 pixels if they have none yet.
    const int w = mine.Width() > 0 ? mine.Width() : 16;
    // With a buddy from 100 to 200 and a width of 16, the buddy shrinks to 100 to 184 and the
    // arrows take 184 to 200.
    if (Style() & UDS_ALIGNRIGHT) {
      b->MoveWindow(br.left, br.top, br.Width() - w, br.Height());
      self->MoveWindow(br.right - w, br.top, w, br.Height());
    } else {
      b->MoveWindow(br.left + w, br.top, br.Width() - w, br.Height());
      self->MoveWindow(br.left, br.top, w, br.Height());
    }
    ShowInBuddy();
  }

  // One step by the user: UDN_DELTAPOS may refuse it; then the parent hears the new position.
  void Step(bool towardsUpper) {
    bool error = false;
    // Picks up a number typed since the last step, so that the step starts from it. The error is
    // ignored here: bad text means stepping from the last good position.
    ReadPos(error);
    // With bounds 0 and 100 the up arrow adds 1. With the default lower 100 and upper 0 it
    // subtracts 1, since the upper bound is then the smaller number.
    const int delta = (towardsUpper == (upper_ >= lower_)) ? 1 : -1;
    int next = pos_ + delta;
    if (next < Low() || next > High()) {
      // Without UDS_WRAP a step past an end does nothing and sends nothing. With it, 101 in 0 to
      // 100 becomes 0, and the parent sees a delta of -100.
      if (!(Style() & UDS_WRAP)) return;
      next = next < Low() ? High() : Low();
    }
    NMUPDOWN nm{};
    nm.iPos = pos_;
    nm.iDelta = next - pos_;
    if (Notify(nm.hdr, UDN_DELTAPOS)) return;
    // The delta is read back from the structure, so a parent that changed iDelta decides the size
    // of the step. SetPos still keeps the result in range.
    SetPos(pos_ + nm.iDelta);
    const bool horizontal = (Style() & UDS_HORZ) != 0;
    NotifyScroll(!horizontal, SB_THUMBPOSITION, pos_);
    NotifyScroll(!horizontal, SB_ENDSCROLL, pos_);
  }

  int lower_ = 100, upper_ = 0, pos_ = 0;
  // Not owned, and it can outlive its window, so uses of it test IsWindow first.
  HWND buddy_ = nullptr;
};

}  // namespace

// The control classes above are local to this translation unit; these three functions are how
// other code creates them.
std::unique_ptr<ControlClass> MakeProgressControl(HWND hwnd) { return std::make_unique<ProgressControl>(hwnd); }
std::unique_ptr<ControlClass> MakeTrackBarControl(HWND hwnd) { return std::make_unique<TrackBarControl>(hwnd); }
std::unique_ptr<ControlClass> MakeUpDownControl(HWND hwnd) { return std::make_unique<UpDownControl>(hwnd); }

}  // namespace orv

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kProgressClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CProgressCtrl::SetRange(short nLower, short nUpper) {
  SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nLower), static_cast<WORD>(nUpper)));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
  PBRANGE r{};
  // The answer is taken from the structure, not from the return value. It starts zeroed, so 0 and
  // 0 come back if nothing fills it.
  SendMessage(PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&r));
  nLower = r.iLow;
  nUpper = r.iHigh;
}
int CProgressCtrl::GetPos() const { return static_cast<int>(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::SetPos(int nPos) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(nPos))); }
int CProgressCtrl::OffsetPos(int nPos) {
  return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(nPos)));
}
int CProgressCtrl::SetStep(int nStep) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(nStep))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

BOOL CSliderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kTrackBarClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
void CSliderCtrl::GetRange(int& nMin, int& nMax) const {
  nMin = GetRangeMin();
  nMax = GetRangeMax();
}
void CSliderCtrl::SetRangeMin(int nMin, BOOL bRedraw) {
  SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(bRedraw), nMin);
}
void CSliderCtrl::SetRangeMax(int nMax, BOOL bRedraw) {
  SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(bRedraw), nMax);
}
void CSliderCtrl::SetRange(int nMin, int nMax, BOOL bRedraw) {
  // Minimum first, then maximum. From 0 to 100 to a new 200 to 300, the first message gives 200 to
  // 200 and the second opens it to 300. The page size is fitted after both.
  SetRangeMin(nMin, FALSE);
  SetRangeMax(nMax, bRedraw);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
void CSliderCtrl::SetPos(int nPos) { SendMessage(TBM_SETPOS, TRUE, nPos); }
void CSliderCtrl::SetTicFreq(int nFreq) { SendMessage(TBM_SETTICFREQ, static_cast<WPARAM>(nFreq)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
int CSliderCtrl::SetPageSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, nSize)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int nSize) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, nSize)); }

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kUpDownClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  // The upper bound goes in the low word, the order UDM_SETRANGE reads; CProgressCtrl::SetRange
  // packs its lower bound there.
  SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
DWORD CSpinButtonCtrl::GetRange() const { return static_cast<DWORD>(SendMessage(UDM_GETRANGE)); }
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
  SendMessage(UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int nPos) {
  // The old position is in the low word, and the cast to short restores its sign: 65531 becomes
  // -5.
  return static_cast<short>(
      LOWORD(static_cast<std::uintptr_t>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0)))));
}
// The answer is passed on with the error flag in its high word: a last good position of 5 beside
// unusable text comes back as 65541. GetPos32 keeps the two apart.
int CSpinButtonCtrl::GetPos() const { return static_cast<int>(SendMessage(UDM_GETPOS)); }
int CSpinButtonCtrl::SetPos32(int nPos) { return static_cast<int>(SendMessage(UDM_SETPOS32, 0, nPos)); }
int CSpinButtonCtrl::GetPos32(BOOL* lpbError) const {
  return static_cast<int>(SendMessage(UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(lpbError)));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  // Returns the wrapper of the previous buddy, or null if that window has no permanent one. A null
  // pWndBuddy detaches the current buddy.
  return CWnd::FromHandlePermanent(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr))));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandlePermanent(reinterpret_cast<HWND>(SendMessage(UDM_GETBUDDY)));
}
