// The mouse outside the client area: hit-test answers become non-client messages, a caption drags
// its window and a border sizes it (with what the loop tells the window, and a handler that changes
// the proposed rectangle), pop-ups and child windows alike, the context menu of a right click
// outside the client area, the focus a click on a caption gives, Qt input taking the same road,
// and the picture of the whole screen.
#include "ui_test_util.h"

#include "ui/core/ncmouse.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/userinput.h"
#include "ui/core/winuser.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

namespace {

// One message of the mouse's road, as a window heard it.
struct Heard {
  UINT message;
  WPARAM wParam;
  CPoint point;  // the point of a mouse message (client or screen as the message has it)
  CRect rect;    // WM_MOVING / WM_SIZING: the proposed rectangle as it arrived
  bool operator==(const Heard&) const = default;
};

bool Recorded(UINT m) {
  return orv::IsPointerMessage(m) || m == WM_CONTEXTMENU || m == WM_ENTERSIZEMOVE || m == WM_EXITSIZEMOVE ||
         m == WM_MOVING || m == WM_SIZING;
}

// A window whose hit test answers what the test says (or the default processing's answer when
// unset), that records the mouse's road and may keep a moved or sized window inside a rectangle.
class HitWnd : public CWnd {
public:
  std::optional<int> answer;
  std::vector<Heard> heard;
  // Non-client button presses are only recorded (no loop runs).
  bool swallowPress = false;
  // WM_MOVING / WM_SIZING keep the rectangle inside this one (screen coordinates).
  std::optional<CRect> keepInside;
  int minWidth = 0;
  COLORREF fill = RGB(255, 255, 255);

  std::vector<UINT> Messages() const {
    std::vector<UINT> out;
    for (const Heard& h : heard) out.push_back(h.message);
    return out;
  }

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (Recorded(m)) {
      Heard h{m, w, CPoint(GET_X_LPARAM(l), GET_Y_LPARAM(l)), CRect()};
      if (m == WM_MOVING || m == WM_SIZING || m == WM_ENTERSIZEMOVE || m == WM_EXITSIZEMOVE) h.point = CPoint();
      if (m == WM_MOVING || m == WM_SIZING) h.rect = CRect(*reinterpret_cast<RECT*>(l));
      heard.push_back(h);
    }
    if (swallowPress && (m == WM_NCLBUTTONDOWN || m == WM_NCLBUTTONDBLCLK)) return 0;
    return CWnd::WindowProc(m, w, l);
  }
  LRESULT OnNcHitTest(CPoint point) override { return answer ? *answer : CWnd::OnNcHitTest(point); }
  void OnMoving(UINT side, LPRECT r) override {
    CWnd::OnMoving(side, r);
    if (!keepInside) return;
    CRect moved(*r);
    const CSize size = moved.Size();
    moved.left = std::max(keepInside->left, std::min(moved.left, keepInside->right - size.cx));
    moved.top = std::max(keepInside->top, std::min(moved.top, keepInside->bottom - size.cy));
    *r = CRect(moved.TopLeft(), size);
  }
  void OnSizing(UINT side, LPRECT r) override {
    CWnd::OnSizing(side, r);
    if (minWidth && r->right - r->left < minWidth) {
      if (side == WMSZ_LEFT || side == WMSZ_TOPLEFT || side == WMSZ_BOTTOMLEFT)
        r->left = r->right - minWidth;
      else
        r->right = r->left + minWidth;
    }
  }
  void OnPaint() override {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(&c, fill);
  }
};

class NcMouseTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    screenBefore_ = orv::ScreenSize();
    orv::SetScreenSize(CSize(1024, 768));
  }
  void TearDown() override {
    if (::GetCapture()) ::ReleaseCapture();
    orv::SetScreenSize(screenBefore_);
    UiTest::TearDown();
  }
  static CRect WindowRect(CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    return r;
  }
  // A drag from one screen point through others, released at the last.
  static void Drag(POINT from, std::initializer_list<POINT> through) {
    orv::input::PressAt(from);
    POINT last = from;
    for (POINT p : through) {
      orv::input::DragTo(p);
      last = p;
    }
    orv::input::ReleaseAt(last);
    orv::input::Settle();
  }

private:
  CSize screenBefore_;
};

constexpr DWORD kPopup = WS_POPUP | WS_VISIBLE;
constexpr DWORD kSizable = WS_POPUP | WS_VISIBLE | WS_THICKFRAME;

// ---- routing ----------------------------------------------------------------------------------

TEST_F(NcMouseTest, HitTestAnswersTurnClicksAndMovesIntoNonClientMessagesWithTheScreenPoint) {
  struct Case {
    int answer;
    UINT down, up, move;
  };
  const Case cases[] = {
      {HTCLIENT, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_MOUSEMOVE},
      {HTCAPTION, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCMOUSEMOVE},
      {HTBORDER, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCMOUSEMOVE},
      {HTLEFT, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCMOUSEMOVE},
      {HTBOTTOMRIGHT, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCMOUSEMOVE},
      {HTCLOSE, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCMOUSEMOVE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    HitWnd w;
    w.answer = c.answer;
    w.swallowPress = true;
    ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{200, 100, 400, 250}));
    orv::input::DragTo(POINT{250, 130});  // a hover
    orv::input::PressAt(POINT{260, 140});
    orv::input::DragTo(POINT{270, 150});
    orv::input::ReleaseAt(POINT{275, 155});
    orv::input::Settle();
    const bool client = c.answer == HTCLIENT;
    // Client messages carry client coordinates and MK_ flags, non-client ones the code and the
    // screen point.
    const auto at = [&](int x, int y) { return client ? CPoint(x - 200, y - 100) : CPoint(x, y); };
    const auto code = [&](WPARAM keys) { return client ? keys : static_cast<WPARAM>(c.answer); };
    const std::vector<Heard> expected = {
        {c.move, code(0), at(250, 130), CRect()},
        {c.down, code(MK_LBUTTON), at(260, 140), CRect()},
        {c.move, code(MK_LBUTTON), at(270, 150), CRect()},
        {c.up, code(0), at(275, 155), CRect()},
    };
    EXPECT_EQ(w.heard, expected);
  }
}

TEST_F(NcMouseTest, DoubleAndRightClicksOutsideTheClientAreaAreNonClientAndTheReleaseAsksForTheContextMenu) {
  HitWnd w;
  w.answer = HTCAPTION;
  w.swallowPress = true;
  ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{200, 100, 400, 250}));
  orv::input::DoubleClickAt(POINT{210, 120});
  EXPECT_EQ(w.Messages(),
            (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP, WM_NCLBUTTONDBLCLK, WM_NCLBUTTONUP}));
  w.heard.clear();
  orv::input::RightClickAt(POINT{220, 130});
  const std::vector<Heard> expected = {
      {WM_NCRBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), CPoint(220, 130), CRect()},
      {WM_NCRBUTTONUP, static_cast<WPARAM>(HTCAPTION), CPoint(220, 130), CRect()},
      {WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.GetSafeHwnd()), CPoint(220, 130), CRect()},
  };
  EXPECT_EQ(w.heard, expected);
  // In the client area the context menu comes once too.
  w.answer = HTCLIENT;
  w.heard.clear();
  orv::input::RightClickAt(POINT{220, 130});
  EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_RBUTTONDOWN, WM_RBUTTONUP, WM_CONTEXTMENU}));
}

TEST_F(NcMouseTest, ChildWindowsAreAskedTooAndTheCaptureSkipsTheQuestion) {
  HitWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", kPopup, RECT{100, 100, 500, 400}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{50, 60, 150, 160}));
  child.answer = HTCAPTION;
  child.swallowPress = true;
  orv::input::PressAt(POINT{160, 170});
  orv::input::ReleaseAt(POINT{160, 170});
  orv::input::Settle();
  EXPECT_EQ(child.Messages(), (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCLBUTTONUP}));
  EXPECT_TRUE(top.heard.empty());
  // A window holding the capture gets client messages, wherever the pointer is.
  child.heard.clear();
  top.SetCapture();
  orv::input::DragTo(POINT{160, 170});
  orv::input::Settle();
  ::ReleaseCapture();
  EXPECT_TRUE(child.heard.empty());
  ASSERT_EQ(top.heard.size(), 1u);
  EXPECT_EQ(top.heard[0], (Heard{WM_MOUSEMOVE, 0, CPoint(60, 70), CRect()}));
}

TEST_F(NcMouseTest, APressOnACaptionGivesTheFocusToItsTopLevelWindow) {
  HitWnd a, b;
  ASSERT_TRUE(CreateTop(a, "a", kPopup, RECT{100, 100, 300, 200}));
  ASSERT_TRUE(CreateTop(b, "b", kPopup, RECT{400, 100, 600, 200}));
  b.answer = HTCAPTION;
  b.swallowPress = true;
  a.SetFocus();
  orv::input::PressAt(POINT{450, 150});
  orv::input::ReleaseAt(POINT{450, 150});
  orv::input::Settle();
  EXPECT_EQ(::GetFocus(), b.GetSafeHwnd());
  EXPECT_EQ(::GetActiveWindow(), b.GetSafeHwnd());
}

// ---- the move loop ----------------------------------------------------------------------------

TEST_F(NcMouseTest, ADragByTheCaptionMovesThePopUpWithEnterMovingAndExit) {
  HitWnd w;
  w.answer = HTCAPTION;
  ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{100, 100, 300, 200}));
  Drag(POINT{150, 150}, {POINT{170, 160}, POINT{400, 300}});
  const std::vector<Heard> expected = {
      {WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), CPoint(150, 150), CRect()},
      {WM_ENTERSIZEMOVE, 0, CPoint(), CRect()},
      {WM_MOVING, 0, CPoint(), CRect(120, 110, 320, 210)},
      {WM_MOVING, 0, CPoint(), CRect(350, 250, 550, 350)},
      {WM_EXITSIZEMOVE, 0, CPoint(), CRect()},
  };
  EXPECT_EQ(w.heard, expected);
  EXPECT_EQ(WindowRect(w), CRect(350, 250, 550, 350));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(NcMouseTest, AHandlerThatKeepsTheMovingRectangleOnTheScreenWins) {
  HitWnd w;
  w.answer = HTCAPTION;
  w.keepInside = CRect(0, 0, 1024, 768);
  ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{100, 100, 300, 200}));
  Drag(POINT{150, 150}, {POINT{1100, 900}});
  EXPECT_EQ(WindowRect(w), CRect(824, 668, 1024, 768));
  Drag(POINT{900, 700}, {POINT{-500, 690}});
  EXPECT_EQ(WindowRect(w), CRect(0, 658, 200, 758));
}

TEST_F(NcMouseTest, EscapePutsTheWindowBackAndEndsTheLoop) {
  HitWnd w;
  w.answer = HTCAPTION;
  ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{100, 100, 300, 200}));
  orv::input::PressAt(POINT{150, 150});
  orv::input::DragTo(POINT{250, 250});
  ::PostMessage(w.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE, 1);
  orv::input::DragTo(POINT{300, 300});
  orv::input::ReleaseAt(POINT{300, 300});
  orv::input::Settle();
  EXPECT_EQ(WindowRect(w), CRect(100, 100, 300, 200));
  EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE,
                                             WM_NCMOUSEMOVE, WM_NCLBUTTONUP}));
  EXPECT_EQ(::GetCapture(), nullptr);
}

TEST_F(NcMouseTest, AChildWindowDraggedByItsCaptionMovesInsideItsParent) {
  HitWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", kPopup, RECT{100, 100, 500, 400}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{50, 60, 150, 160}));
  child.answer = HTCAPTION;
  Drag(POINT{160, 170}, {POINT{200, 180}});
  // WM_MOVING speaks of the screen; the child lands in its parent's client coordinates.
  ASSERT_EQ(child.Messages(),
            (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_MOVING, WM_EXITSIZEMOVE}));
  EXPECT_EQ(child.heard[2].rect, CRect(190, 170, 290, 270));
  CRect r = WindowRect(child);
  top.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(90, 70, 190, 170));
}

// ---- the size loop ----------------------------------------------------------------------------

TEST_F(NcMouseTest, DraggingABorderSizesTheWindowFromThatSide) {
  struct Case {
    const char* name;
    POINT press;
    POINT to;
    UINT side;
    CRect after;
  };
  // The window lies at (100, 100)-(300, 200) with a frame of 4 pixels.
  const Case cases[] = {
      {"left", {101, 150}, {51, 170}, WMSZ_LEFT, CRect(50, 100, 300, 200)},
      {"right", {298, 150}, {338, 130}, WMSZ_RIGHT, CRect(100, 100, 340, 200)},
      {"top", {150, 101}, {150, 81}, WMSZ_TOP, CRect(100, 80, 300, 200)},
      {"bottom right", {299, 199}, {309, 229}, WMSZ_BOTTOMRIGHT, CRect(100, 100, 310, 230)},
      {"top left", {100, 100}, {120, 110}, WMSZ_TOPLEFT, CRect(120, 110, 300, 200)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HitWnd w;
    ASSERT_TRUE(CreateTop(w, "t", kSizable, RECT{100, 100, 300, 200}));
    Drag(c.press, {c.to});
    ASSERT_EQ(w.Messages(),
              (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_ENTERSIZEMOVE, WM_SIZING, WM_EXITSIZEMOVE}));
    EXPECT_EQ(w.heard[0].wParam, static_cast<WPARAM>(c.side + 9));  // the hit code of that border
    EXPECT_EQ(w.heard[2].wParam, c.side);
    EXPECT_EQ(w.heard[2].rect, c.after);
    EXPECT_EQ(WindowRect(w), c.after);
  }
}

TEST_F(NcMouseTest, TheSizingHandlerAndTheTrackingSizesBoundTheSize) {
  HitWnd w;
  w.minWidth = 120;
  ASSERT_TRUE(CreateTop(w, "t", kSizable, RECT{100, 100, 300, 200}));
  // Narrowed from the left beyond the handler's minimum: the handler's rectangle wins.
  Drag(POINT{101, 150}, {POINT{251, 150}});
  EXPECT_EQ(WindowRect(w), CRect(180, 100, 300, 200));
  // Widened from the right past the screen: the tracking size stops at the screen with its frame.
  Drag(POINT{298, 150}, {POINT{3000, 150}});
  EXPECT_EQ(WindowRect(w).Width(), 1024 + 8);
  // Without a handler a captionless window may become as thin as its frame and one pixel.
  HitWnd thin;
  ASSERT_TRUE(CreateTop(thin, "t", kSizable, RECT{100, 300, 300, 400}));
  Drag(POINT{298, 350}, {POINT{0, 350}});
  EXPECT_EQ(WindowRect(thin), CRect(100, 300, 109, 400));
}

TEST_F(NcMouseTest, TheDefaultHitTestOfAPlainPopUpMovesNothing) {
  HitWnd w;
  ASSERT_TRUE(CreateTop(w, "t", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{100, 100, 300, 200}));
  Drag(POINT{100, 150}, {POINT{50, 150}});
  EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_NCLBUTTONDOWN, WM_NCMOUSEMOVE, WM_NCLBUTTONUP}));
  EXPECT_EQ(w.heard[0].wParam, static_cast<WPARAM>(HTBORDER));
  EXPECT_EQ(WindowRect(w), CRect(100, 100, 300, 200));
}

// A strip along the screen: a topmost pop-up with a sizing border whose inside counts as caption,
// whose top and bottom edges are plain border and whose corners size from the sides.
class StripWnd : public HitWnd {
protected:
  LRESULT OnNcHitTest(CPoint point) override {
    const LRESULT hit = CWnd::OnNcHitTest(point);
    switch (hit) {
      case HTCLIENT: return HTCAPTION;
      case HTTOP:
      case HTBOTTOM: return HTBORDER;
      case HTTOPLEFT:
      case HTBOTTOMLEFT: return HTLEFT;
      case HTTOPRIGHT:
      case HTBOTTOMRIGHT: return HTRIGHT;
      default: return hit;
    }
  }
};

TEST_F(NcMouseTest, AStripIsDraggedByItsInsideAndSizedOnlyAtItsSides) {
  StripWnd strip;
  ASSERT_TRUE(strip.CreateEx(WS_EX_TOPMOST, nullptr, "Favoritos", kSizable, 0, 768 - 52, 1024, 25, nullptr, 0));
  Drag(POINT{500, 730}, {POINT{450, 600}});
  EXPECT_EQ(WindowRect(strip), CRect(-50, 586, 974, 611));
  // The top edge does not size it; a bottom corner sizes it from the left only.
  Drag(POINT{300, 586}, {POINT{300, 500}});
  EXPECT_EQ(WindowRect(strip), CRect(-50, 586, 974, 611));
  Drag(POINT{-49, 610}, {POINT{100, 700}});
  EXPECT_EQ(WindowRect(strip), CRect(99, 586, 974, 611));
  ASSERT_GE(strip.heard.size(), 2u);
  EXPECT_EQ(strip.heard[strip.heard.size() - 2].message, WM_SIZING);
  EXPECT_EQ(strip.heard[strip.heard.size() - 2].wParam, WMSZ_LEFT);
}

// ---- Qt input ---------------------------------------------------------------------------------

TEST_F(NcMouseTest, QtInputOnACaptionDragsTheWindowAndARightClickAsksForTheMenuOnce) {
  HitWnd w;
  w.answer = HTCAPTION;
  ASSERT_TRUE(CreateTop(w, "t", kPopup, RECT{200, 100, 400, 300}));
  QWidget* widget = w.GetQtWindow();
  ASSERT_NE(widget, nullptr);
  orv::PumpPendingMessages();
  const auto send = [&](QEvent::Type type, QPointF global, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, global - QPointF(200, 100), global, button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &e);
  };
  send(QEvent::MouseButtonPress, QPointF(210, 110), Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, QPointF(260, 150), Qt::NoButton, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, QPointF(260, 150), Qt::LeftButton, Qt::NoButton);
  orv::PumpPendingMessages();
  EXPECT_EQ(WindowRect(w), CRect(250, 140, 450, 340));
  ASSERT_FALSE(w.heard.empty());
  EXPECT_EQ(w.heard[0], (Heard{WM_NCLBUTTONDOWN, static_cast<WPARAM>(HTCAPTION), CPoint(210, 110), CRect()}));
  EXPECT_EQ(::GetAsyncKeyState(VK_LBUTTON), 0);

  w.heard.clear();
  send(QEvent::MouseButtonPress, QPointF(300, 200), Qt::RightButton, Qt::RightButton);
  send(QEvent::MouseButtonRelease, QPointF(300, 200), Qt::RightButton, Qt::NoButton);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.Messages(), (std::vector<UINT>{WM_NCRBUTTONDOWN, WM_NCRBUTTONUP, WM_CONTEXTMENU}));
}

// ---- the whole screen -------------------------------------------------------------------------

TEST_F(NcMouseTest, TheScreenPictureComposesTheVisibleTopLevelWindowsInZOrder) {
  orv::SetScreenSize(CSize(400, 300));
  HitWnd red, blue, hidden;
  red.fill = RGB(220, 0, 0);
  blue.fill = RGB(0, 0, 220);
  hidden.fill = RGB(0, 200, 0);
  ASSERT_TRUE(CreateTop(red, "rojo", kPopup, RECT{20, 20, 220, 170}));
  ASSERT_TRUE(CreateTop(blue, "azul", WS_POPUP | WS_VISIBLE | WS_BORDER, RECT{120, 100, 320, 250}));
  ASSERT_TRUE(CreateTop(hidden, "oculta", WS_POPUP, RECT{300, 20, 380, 80}));
  for (CWnd* w : {static_cast<CWnd*>(&red), static_cast<CWnd*>(&blue)}) {
    w->Invalidate();
    w->UpdateWindow();
  }
  blue.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const QImage blueOnTop = orv::ComposeScreenImage();
  ASSERT_EQ(blueOnTop.size(), QSize(400, 300));
  const char* keep = std::getenv("ORV_KEEP_PICTURES");
  if (keep) blueOnTop.save(QString::fromUtf8(keep) + "/pantalla-azul.png");
  const auto at = [](const QImage& img, int x, int y) { return orv::FromQRgb(img.pixel(x, y)); };
  const COLORREF desktop = ::GetSysColor(COLOR_DESKTOP);
  EXPECT_EQ(at(blueOnTop, 5, 5), desktop);
  EXPECT_EQ(at(blueOnTop, 340, 50), desktop);  // the hidden window is left out
  EXPECT_EQ(at(blueOnTop, 50, 50), RGB(220, 0, 0));
  EXPECT_EQ(at(blueOnTop, 150, 130), RGB(0, 0, 220));  // the overlap
  EXPECT_EQ(at(blueOnTop, 120, 100), RGB(0, 0, 0));    // blue's border, at its place
  EXPECT_EQ(at(blueOnTop, 300, 200), RGB(0, 0, 220));

  red.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  const QImage redOnTop = orv::ComposeScreenImage();
  if (keep) redOnTop.save(QString::fromUtf8(keep) + "/pantalla-rojo.png");
  EXPECT_EQ(at(redOnTop, 150, 130), RGB(220, 0, 0));
  EXPECT_EQ(at(redOnTop, 300, 200), RGB(0, 0, 220));
}

}  // namespace
