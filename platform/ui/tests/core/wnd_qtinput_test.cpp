// Qt input becomes the window's messages; drawing from a worker thread lands in the window.
#include "ui_test_util.h"

#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/gdi/wnddc.h"
#include "ui/core/winuser.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include <thread>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

namespace {

struct Input {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

class InputWnd : public CWnd {
public:
  std::vector<Input> got;

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) || (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == WM_CONTEXTMENU)
      got.push_back({m, w, l});
    return CWnd::WindowProc(m, w, l);
  }
};

}  // namespace

TEST_F(UiTest, QtMouseAndKeysArriveAsMessagesWithFlagsAndClientCoordinates) {
  InputWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{200, 100, 400, 300}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{20, 30, 120, 130}));
  QWidget* w = child.GetQtWindow();
  ASSERT_NE(w, nullptr);
  orv::PumpPendingMessages();
  // A click with Ctrl at (5, 6) of the child, which is at (220, 130) on screen.
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 6), QPointF(225, 136), Qt::LeftButton, Qt::LeftButton,
                    Qt::ControlModifier);
  QCoreApplication::sendEvent(w, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 6), QPointF(225, 136), Qt::LeftButton, Qt::NoButton,
                      Qt::ControlModifier);
  QCoreApplication::sendEvent(w, &release);
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(w, &key);
  QWheelEvent wheel(QPointF(5, 6), QPointF(225, 136), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier,
                    Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(w, &wheel);
  orv::PumpPendingMessages();
  ASSERT_GE(child.got.size(), 5u);
  EXPECT_EQ(child.got[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(child.got[0].wParam, MK_LBUTTON | MK_CONTROL);
  EXPECT_EQ(GET_X_LPARAM(child.got[0].lParam), 5);
  EXPECT_EQ(GET_Y_LPARAM(child.got[0].lParam), 6);
  EXPECT_EQ(child.got[1].message, WM_LBUTTONUP);
  EXPECT_EQ(child.got[1].wParam, MK_CONTROL);
  EXPECT_EQ(child.got[2].message, WM_KEYDOWN);
  EXPECT_EQ(child.got[2].wParam, VK_RETURN);
  EXPECT_EQ(child.got[3].message, WM_CHAR);
  EXPECT_EQ(child.got[3].wParam, 13u);
  EXPECT_EQ(child.got[4].message, WM_MOUSEWHEEL);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(child.got[4].wParam), -120);
  EXPECT_EQ(GET_KEYSTATE_WPARAM(child.got[4].wParam), MK_SHIFT);
  EXPECT_EQ(CWnd::GetFocus(), &child);  // the click gave it the focus
  POINT cursor;
  GetCursorPos(&cursor);
  EXPECT_EQ(CPoint(cursor), CPoint(225, 136));
  // With the capture on the parent, the child's mouse input goes to the parent, in its coordinates.
  top.SetCapture();
  QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(221, 131), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(w, &move);
  orv::PumpPendingMessages();
  ReleaseCapture();
  ASSERT_FALSE(top.got.empty());
  EXPECT_EQ(top.got.back().message, WM_MOUSEMOVE);
  EXPECT_EQ(GET_X_LPARAM(top.got.back().lParam), 21);
  EXPECT_EQ(GET_Y_LPARAM(top.got.back().lParam), 31);
}

namespace {

class LeaveWnd : public CWnd {
public:
  int leaves = 0;

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_MOUSELEAVE) ++leaves;
    return CWnd::WindowProc(m, w, l);
  }
};

}  // namespace

// A window that asks (TME_LEAVE) is told once that the pointer left it; one that withdrew its
// request, or never asked, is told nothing; one that asks while the pointer is out is told at once.
TEST_F(UiTest, AWindowThatAsksIsToldOnceWhenThePointerLeavesIt) {
  LeaveWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{200, 100, 400, 300}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{20, 30, 120, 130}));
  QWidget* w = child.GetQtWindow();
  ASSERT_NE(w, nullptr);
  auto entra = [&] {
    QEnterEvent enter(QPointF(5, 6), QPointF(5, 6), QPointF(225, 136));
    QCoreApplication::sendEvent(w, &enter);
  };
  auto sale = [&] {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
    orv::PumpPendingMessages();
  };
  TRACKMOUSEEVENT pide{sizeof(TRACKMOUSEEVENT), TME_LEAVE, child.GetSafeHwnd(), 0};
  entra();
  sale();
  EXPECT_EQ(child.leaves, 0);
  entra();
  ASSERT_TRUE(TrackMouseEvent(&pide));
  orv::PumpPendingMessages();
  EXPECT_EQ(child.leaves, 0);
  sale();
  EXPECT_EQ(child.leaves, 1);
  entra();
  sale();
  EXPECT_EQ(child.leaves, 1);  // the request ended with its message
  entra();
  ASSERT_TRUE(TrackMouseEvent(&pide));
  TRACKMOUSEEVENT retira{sizeof(TRACKMOUSEEVENT), TME_LEAVE | TME_CANCEL, child.GetSafeHwnd(), 0};
  ASSERT_TRUE(TrackMouseEvent(&retira));
  sale();
  EXPECT_EQ(child.leaves, 1);
  ASSERT_TRUE(TrackMouseEvent(&pide));  // the pointer is out already
  orv::PumpPendingMessages();
  EXPECT_EQ(child.leaves, 2);
  EXPECT_EQ(top.leaves, 0);
  TRACKMOUSEEVENT mala{0, TME_LEAVE, child.GetSafeHwnd(), 0};
  EXPECT_FALSE(TrackMouseEvent(&mala));
}

namespace {

// Notes, for each key going down, whether GetKeyState says Ctrl is down while it is handled.
class CtrlWnd : public CWnd {
public:
  std::vector<std::pair<WPARAM, bool>> downs;

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    if (m == WM_KEYDOWN) downs.emplace_back(w, GetKeyState(VK_CONTROL) < 0);
    return CWnd::WindowProc(m, w, l);
  }
};

}  // namespace

// Ctrl+Home typed faster than the program handles its messages: Qt reports Ctrl going up before
// the queue reaches Home, and Home must still be handled with Ctrl down.
TEST_F(UiTest, AKeyIsHandledWithTheModifiersItWasTypedWithWhenTheQueueFallsBehind) {
  CtrlWnd w;
  ASSERT_TRUE(CreateTop(w, "t", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100}));
  w.SetFocus();
  orv::PumpPendingMessages();
  QWidget* q = w.GetQtWindow();
  ASSERT_NE(q, nullptr);
  const struct {
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers mods;
  } typed[] = {{QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier},
               {QEvent::KeyPress, Qt::Key_Home, Qt::ControlModifier},
               {QEvent::KeyRelease, Qt::Key_Home, Qt::ControlModifier},
               {QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier},
               {QEvent::KeyPress, Qt::Key_End, Qt::NoModifier},
               {QEvent::KeyRelease, Qt::Key_End, Qt::NoModifier}};
  for (const auto& t : typed) {
    QKeyEvent e(t.type, t.key, t.mods);
    QCoreApplication::sendEvent(q, &e);
  }
  EXPECT_EQ(GetAsyncKeyState(VK_CONTROL), 0);  // Qt's last word
  orv::PumpPendingMessages();
  const std::vector<std::pair<WPARAM, bool>> expected{{VK_CONTROL, true}, {VK_HOME, true}, {VK_END, false}};
  EXPECT_EQ(w.downs, expected);
  EXPECT_EQ(GetKeyState(VK_CONTROL), 0);
}

TEST_F(UiTest, AWorkerThreadDrawsIntoAWindowThroughItsDc) {
  CWnd w;
  ASSERT_TRUE(CreateTop(w, "t", WS_POPUP | WS_VISIBLE, RECT{0, 0, 50, 50}));
  orv::PumpPendingMessages();
  const HWND h = w.m_hWnd;
  std::thread worker([h] {
    HDC hdc = GetDC(h);
    ASSERT_NE(hdc, nullptr);
    CDC::FromHandle(hdc)->FillSolidRect(10, 10, 5, 5, RGB(1, 2, 3));
    EXPECT_EQ(ReleaseDC(h, hdc), 1);
  });
  worker.join();
  orv::PumpPendingMessages();  // the blit request queued to the GUI thread
  EXPECT_EQ(w.GetSurface()->Pixel(12, 12), RGB(1, 2, 3));
  EXPECT_EQ(GetDC(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0000))), nullptr);
}

TEST_F(UiTest, ATopLevelWindowWithoutItsCaptionLosesTheDesktopDecorationAndGetsItBack) {
  CWnd top;
  ASSERT_TRUE(CreateTop(top, "t", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{100, 100, 500, 400}));
  QWidget* w = top.GetQtWindow();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));

  top.ModifyStyle(WS_CAPTION, 0);
  top.SetWindowPos(nullptr, -4, -4, 808, 608, SWP_NOZORDER);
  orv::PumpPendingMessages();
  EXPECT_TRUE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->isVisible());
  CRect r;
  top.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(-4, -4, 804, 604));  // the client area starts at the screen's corner
  EXPECT_EQ(w->geometry(), QRect(0, 0, 800, 600));

  top.ModifyStyle(0, WS_CAPTION);
  orv::PumpPendingMessages();
  EXPECT_FALSE(w->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_TRUE(w->isVisible());
}

TEST_F(UiTest, OnlyAWindowWithASizingFrameTakesTheSizeTheDesktopGivesIt) {
  // The desktop's resizing reaches the widget; the window follows it only when it has a sizing
  // frame. Without one it keeps the size the program gives it, which the program may still change.
  for (const DWORD estilo : {DWORD{WS_OVERLAPPEDWINDOW}, DWORD{WS_POPUP | WS_CAPTION | WS_SYSMENU}}) {
    const bool marco = (estilo & WS_THICKFRAME) != 0;
    CWnd top;
    ASSERT_TRUE(CreateTop(top, "t", estilo | WS_VISIBLE, RECT{100, 100, 500, 400}));
    QWidget* w = top.GetQtWindow();
    ASSERT_NE(w, nullptr);
    CRect antes;
    top.GetClientRect(&antes);
    w->resize(antes.Width() + 120, antes.Height() + 80);
    orv::PumpPendingMessages();
    CRect despues;
    top.GetClientRect(&despues);
    EXPECT_EQ(despues.Size(), marco ? CSize(antes.Width() + 120, antes.Height() + 80) : antes.Size()) << estilo;
    EXPECT_EQ(w->size(), QSize(despues.Width(), despues.Height())) << estilo;

    top.SetWindowPos(nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    orv::PumpPendingMessages();
    top.GetClientRect(&despues);
    EXPECT_EQ(w->size(), QSize(despues.Width(), despues.Height())) << estilo;
    EXPECT_LT(despues.Width(), 300) << estilo;
    top.DestroyWindow();
  }
}

// A size the desktop reports late for a window without a sizing frame (an answer to an earlier
// request, past the limits the program set since) does not shrink it: the program asks for its own
// size again. A desktop that insists beyond that (a screen too small) has its way.
TEST_F(UiTest, AWindowWithoutASizingFrameAsksForItsOwnSizeAgainWhenTheDesktopReportsAnother) {
  CWnd top;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, RECT{100, 100, 533, 500}));
  QWidget* w = top.GetQtWindow();
  ASSERT_NE(w, nullptr);
  CRect propio;
  top.GetClientRect(&propio);
  // What a late answer of the desktop does: the widget at another size, whatever its limits.
  auto desktop = [w](QSize tamano) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->resize(tamano);
    orv::PumpPendingMessages();
  };
  const QSize pequeno(propio.Width(), 200);
  for (int vez = 0; vez < 2; ++vez) {
    desktop(pequeno);
    CRect ahora;
    top.GetClientRect(&ahora);
    EXPECT_EQ(ahora.Size(), propio.Size()) << vez;
    EXPECT_EQ(w->size(), QSize(propio.Width(), propio.Height())) << vez;
  }
  desktop(pequeno);
  CRect ahora;
  top.GetClientRect(&ahora);
  EXPECT_EQ(ahora.Height(), 200);
  // The program's next size counts anew.
  top.SetWindowPos(nullptr, 0, 0, 433, 400, SWP_NOMOVE | SWP_NOZORDER);
  orv::PumpPendingMessages();
  top.GetClientRect(&propio);
  desktop(pequeno);
  top.GetClientRect(&ahora);
  EXPECT_EQ(ahora.Size(), propio.Size());
  top.DestroyWindow();
}
