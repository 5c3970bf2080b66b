/*
 * Exercises a window's whole life through the CWnd class and the plain handle functions: creation,
 * the tree and its stacking order, geometry, focus, hit testing and destruction. Recording windows
 * keep the messages they receive, and the tests compare those lists to fix the order of delivery.
 * Handles are copied before a window is destroyed, since its object may be deleted or detached by
 * then. The last test runs in a process of its own, because it is about what happens after the Qt
 * application has gone.
 */
#include "ui_test_util.h"

#include "ui/core/qtapp.h"

#include <QApplication>

#include "ui/core/timers.h"
#include "ui/core/winuser.h"
#include "ui/core/wnddata.h"
#include "ui/gdi/gdi.h"
#include "ui/core/surface.h"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <string>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::RecorderWnd;
using uitest::UiTest;

namespace {

// Answering -1 to WM_CREATE refuses the creation, so the window must be undone after it was partly
// made.
class FailingCreate : public RecorderWnd {
protected:
  int OnCreate(LPCREATESTRUCT) override { return -1; }
};

// Belongs on the heap, because the object deletes itself when its window goes. The count is static
// so that it can still be read afterwards.
class SelfDeleting : public CWnd {
public:
  static inline int deleted = 0;
  ~SelfDeleting() override { ++deleted; }

protected:
  // The last call a window object gets for its window, so deleting here is possible; nothing may
  // use the object afterwards.
  void PostNcDestroy() override { delete this; }
};

// Logs which window got WM_DESTROY / WM_NCDESTROY, in order.
struct DestroyLog {
  std::vector<std::pair<std::string, UINT>> events;
};

class NamedWnd : public CWnd {
public:
  NamedWnd(std::string name, DestroyLog& log) : name_(std::move(name)), log_(log) {}

protected:
  void OnDestroy() override {
    log_.events.emplace_back(name_, WM_DESTROY);
    // The entry is written before the base class is called, so the log shows the order in which
    // windows received the message, whatever the base does next.
    CWnd::OnDestroy();
  }
  void OnNcDestroy() override {
    log_.events.emplace_back(name_, WM_NCDESTROY);
    CWnd::OnNcDestroy();
  }

private:
  std::string name_;
  // A reference: the log must outlive the windows, so the test declares it before them.
  DestroyLog& log_;
};

}  // namespace

// Making the QApplication applied the user's locale (perhaps with a decimal comma) to the C
// library; numbers are back in the "C" locale afterwards.
TEST_F(UiTest, TheApplicationLeavesNumbersInTheCLocale) {
  // A null locale only asks for the current one and changes nothing.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_EQ(std::string(std::localeconv()->decimal_point), ".");
}

TEST_F(UiTest, CreationSendsItsMessagesInOrder) {
  RecorderWnd w;
  ASSERT_TRUE(CreateTop(w, "Ventana", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  EXPECT_EQ(w.Only({WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}),
            (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_SIZE, WM_MOVE, WM_SHOWWINDOW}));
  EXPECT_TRUE(w.IsWindowVisible());
  EXPECT_NE(w.GetQtWindow(), nullptr);
  w.DestroyWindow();
}

TEST_F(UiTest, CreateReturningMinusOneFailsAndLeavesNoWindow) {
  const std::size_t before = orv::LiveWindowCount();
  FailingCreate w;
  EXPECT_FALSE(CreateTop(w));
  EXPECT_EQ(w.m_hWnd, nullptr);
  EXPECT_EQ(orv::LiveWindowCount(), before);
  // The failed window still got the destruction messages, after WM_CREATE.
  EXPECT_EQ(w.Only({WM_CREATE, WM_DESTROY, WM_NCDESTROY}), (std::vector<UINT>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(UiTest, AStaleHandleIsRecognisedEverywhere) {
  auto* w = new SelfDeleting;
  ASSERT_TRUE(CreateTop(*w));
  // Kept apart because w dangles once DestroyWindow has run; from then on the test works with the
  // handle alone.
  const HWND h = w->m_hWnd;
  ASSERT_TRUE(IsWindow(h));
  SelfDeleting::deleted = 0;
  ASSERT_TRUE(w->DestroyWindow());  // deletes the object too
  EXPECT_EQ(SelfDeleting::deleted, 1);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_EQ(CWnd::FromHandle(h), nullptr);
  EXPECT_EQ(SendMessage(h, WM_USER + 1, 1, 2), 0);
  EXPECT_FALSE(PostMessage(h, WM_USER + 1, 1, 2));
  // Starts at a recognisable value to show that a failed call leaves the caller's result
  // untouched.
  DWORD_PTR r = 77;
  EXPECT_EQ(SendMessageTimeout(h, WM_USER, 0, 0, SMTO_NORMAL, 100, &r), 0);
  EXPECT_EQ(r, 77u);
  EXPECT_FALSE(DestroyWindow(h));
  // Starts non-empty, so the check below proves that the text of a dead window is written as empty
  // and not merely left alone.
  char buf[8] = "x";
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(GetParent(h), nullptr);
  EXPECT_EQ(SetTimer(h, 1, 100, nullptr), 0u);
  // A handle never seen is as dead as a destroyed one; handles are never reused.
  EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x12345678))));
  // A window made right after the destruction is the likeliest to get the old handle back, which
  // would make stale copies of it seem alive.
  CWnd other;
  ASSERT_TRUE(CreateTop(other));
  EXPECT_NE(other.m_hWnd, h);
}

TEST_F(UiTest, DestroyingAParentDestroysItsTreeInOrder) {
  DestroyLog log;
  NamedWnd top("top", log), child("child", log), grandchild("grandchild", log);
  ASSERT_TRUE(CreateTop(top));
  ASSERT_TRUE(CreateChild(child, top, 1));
  ASSERT_TRUE(CreateChild(grandchild, child, 2));
  const HWND hc = child.m_hWnd;
  // WM_DESTROY travels from the parent down, so each window hears it while its children still
  // exist. WM_NCDESTROY comes back up, so a parent hears it after its children are finished.
  top.DestroyWindow();
  EXPECT_EQ(log.events, (std::vector<std::pair<std::string, UINT>>{{"top", WM_DESTROY},
                                                                   {"child", WM_DESTROY},
                                                                   {"grandchild", WM_DESTROY},
                                                                   {"grandchild", WM_NCDESTROY},
                                                                   {"child", WM_NCDESTROY},
                                                                   {"top", WM_NCDESTROY}}));
  EXPECT_FALSE(IsWindow(hc));
  // The child's object survives on the stack, but it is detached from the window that went with
  // the parent.
  EXPECT_EQ(child.m_hWnd, nullptr);
}

TEST_F(UiTest, SendMessageToDescendantsReachesEveryLevel) {
  RecorderWnd top, a, b, a1, a1x;
  ASSERT_TRUE(CreateTop(top));
  ASSERT_TRUE(CreateChild(a, top, 1));
  ASSERT_TRUE(CreateChild(b, top, 2));
  ASSERT_TRUE(CreateChild(a1, a, 3));
  ASSERT_TRUE(CreateChild(a1x, a1, 4, RECT{0, 0, 5, 5}, 0));  // hidden windows are reached too
  constexpr UINT kMsg = WM_USER + 0x55;
  top.SendMessageToDescendants(kMsg, 7, 8);
  // The recorded lists are not cleared between the two sends, so the later counts add up.
  for (RecorderWnd* w : {&a, &b, &a1, &a1x}) EXPECT_EQ(w->Only({kMsg}).size(), 1u);
  EXPECT_TRUE(top.Only({kMsg}).empty());
  // Only a and b get this second message: a now counts two, while a1, one level further down,
  // stays at one.
  top.SendMessageToDescendants(kMsg, 7, 8, FALSE);  // children only
  EXPECT_EQ(a.Only({kMsg}).size(), 2u);
  EXPECT_EQ(a1.Only({kMsg}).size(), 1u);
}

TEST_F(UiTest, TreeNavigationZOrderAndDialogItems) {
  CWnd top, c1, c2, c3;
  ASSERT_TRUE(CreateTop(top));
  ASSERT_TRUE(CreateChild(c1, top, 101));
  ASSERT_TRUE(CreateChild(c2, top, 102));
  ASSERT_TRUE(CreateChild(c3, top, 103));
  // New children go below their siblings, so enumeration follows creation order.
  EXPECT_EQ(orv::ChildWindows(top.m_hWnd), (std::vector<HWND>{c1.m_hWnd, c2.m_hWnd, c3.m_hWnd}));
  EXPECT_EQ(top.GetWindow(GW_CHILD), &c1);
  EXPECT_EQ(c1.GetNextWindow(), &c2);
  EXPECT_EQ(c3.GetNextWindow(GW_HWNDPREV), &c2);
  EXPECT_EQ(c3.GetNextWindow(), nullptr);
  EXPECT_EQ(top.GetDlgItem(102), &c2);
  EXPECT_EQ(top.GetDlgItem(999), nullptr);
  EXPECT_EQ(c2.GetDlgCtrlID(), 102);
  EXPECT_EQ(c2.GetParent(), &top);
  EXPECT_EQ(c2.GetTopLevelParent(), &top);
  EXPECT_TRUE(top.IsChild(&c2));
  // Moves c3 above its siblings, giving c3, c1, c2. The zeros are ignored because the flags keep
  // position and size.
  c3.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(orv::ChildWindows(top.m_hWnd), (std::vector<HWND>{c3.m_hWnd, c1.m_hWnd, c2.m_hWnd}));
  // The window passed is the one to be placed behind, so c3 goes just below c2 and the first order
  // returns.
  c3.SetWindowPos(&c2, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(orv::ChildWindows(top.m_hWnd), (std::vector<HWND>{c1.m_hWnd, c2.m_hWnd, c3.m_hWnd}));
}

TEST_F(UiTest, TopLevelWindowsKeepZOrderWithTopmostAbove) {
  CWnd a, b, pinned;
  ASSERT_TRUE(CreateTop(a));
  // Made between a and b, so creation order alone would put b above it; the topmost style has to
  // keep it first.
  ASSERT_TRUE(pinned.CreateEx(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, nullptr, "fija", WS_POPUP, 0, 0, 50, 50, nullptr, 0));
  ASSERT_TRUE(CreateTop(b));
  std::vector<HWND> order;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    // Other top-level windows may exist, so the walk keeps just these three and compares their
    // relative order.
    if (h == a.m_hWnd || h == b.m_hWnd || h == pinned.m_hWnd) order.push_back(h);
  }
  EXPECT_EQ(order, (std::vector<HWND>{pinned.m_hWnd, b.m_hWnd, a.m_hWnd}));
  // The top for an ordinary window is just below the topmost ones, so a comes right after pinned
  // and not before it.
  a.BringWindowToTop();
  EXPECT_EQ(GetWindow(pinned.m_hWnd, GW_HWNDNEXT), a.m_hWnd);
  struct Seen {
    std::vector<HWND> list;
  } seen;
  // The callback is a plain function pointer and its lambda can capture nothing, so the list
  // travels through the LPARAM. Returning TRUE keeps the enumeration going.
  EnumWindows(
      [](HWND h, LPARAM p) -> BOOL {
        reinterpret_cast<Seen*>(p)->list.push_back(h);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&seen));
  EXPECT_NE(std::find(seen.list.begin(), seen.list.end(), b.m_hWnd), seen.list.end());
}

// A title reads whole in the desktop's title bar: a window with a caption too narrow for its title
// widens to it, when it is made and when the title changes, its left edge kept; a window that fits
// its title, one without a caption and a child keep their widths.
TEST_F(UiTest, AWindowWithACaptionWidensToItsTitle) {
  const char* largo = "Posiciones de oferta y demanda - 010001IBEXZ26";
  const int necesario = orv::AnchoParaTitulo(largo);
  // The first window asks for a width of 200; if the title fitted in that, nothing would have to
  // widen and the test would prove nothing.
  ASSERT_GT(necesario, 200);
  CWnd estrecha;
  ASSERT_TRUE(estrecha.CreateEx(0, nullptr, largo, WS_POPUP | WS_CAPTION, 40, 50, 200, 120, nullptr, 0));
  CRect r;
  estrecha.GetWindowRect(&r);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.Width(), necesario);
  EXPECT_EQ(r.Height(), 120);
  CWnd ancha;
  ASSERT_TRUE(ancha.CreateEx(0, nullptr, "Corto", WS_POPUP | WS_CAPTION, 0, 0, 300, 100, nullptr, 0));
  ancha.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 300);
  ancha.SetWindowText(largo);
  ancha.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), necesario);
  CWnd sinTitulo;
  ASSERT_TRUE(sinTitulo.CreateEx(0, nullptr, largo, WS_POPUP, 0, 0, 200, 100, nullptr, 0));
  sinTitulo.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 200);
  CWnd hija;
  // The caption style is not enough to widen a window: this one has it, but it is a child and
  // stays at 100.
  ASSERT_TRUE(hija.CreateEx(0, nullptr, largo, WS_CHILD | WS_CAPTION, CRect(0, 0, 100, 50), &ancha, 1));
  hija.GetWindowRect(&r);
  EXPECT_EQ(r.Width(), 100);
}

TEST_F(UiTest, GeometryFollowsStylesAndParents) {
  CWnd top, child;
  // Caption (20) + sizing frame (4) on a 400 x 300 window at (100, 100).
  ASSERT_TRUE(CreateTop(top, "t", WS_OVERLAPPEDWINDOW, RECT{100, 100, 500, 400}));
  CRect wr, cr;
  top.GetWindowRect(&wr);
  top.GetClientRect(&cr);
  EXPECT_EQ(wr, CRect(100, 100, 500, 400));
  // The frame takes 4 on each side and the caption 20 at the top: 400 - 8 = 392 wide and 300 - 8 -
  // 20 = 272 high.
  EXPECT_EQ(cr, CRect(0, 0, 392, 272));
  CPoint p(0, 0);
  top.ClientToScreen(&p);
  // The client area begins inside the frame and under the caption: 100 + 4 across and 100 + 4 + 20
  // down.
  EXPECT_EQ(p, CPoint(104, 124));
  ASSERT_TRUE(child.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(10, 20, 110, 70), &top, 5));
  child.GetWindowRect(&wr);
  // A child's place counts from its parent's client corner: 104 + 10 = 114 and 124 + 20 = 144,
  // with its size of 100 x 50 unchanged.
  EXPECT_EQ(wr, CRect(114, 144, 214, 194));
  child.GetClientRect(&cr);
  // The client edge takes 2 on each side, leaving 96 x 46.
  EXPECT_EQ(cr, CRect(0, 0, 96, 46));
  CPoint q(1, 1);
  child.ClientToScreen(&q);
  // The child's own edge counts as well: 114 + 2 + 1 = 117 and 144 + 2 + 1 = 147. Seen from the
  // parent's client area below, that is 117 - 104 = 13 and 147 - 124 = 23.
  EXPECT_EQ(q, CPoint(117, 147));
  top.ScreenToClient(&q);
  EXPECT_EQ(q, CPoint(13, 23));
  child.MoveWindow(0, 0, 50, 40);
  child.GetWindowRect(&wr);
  EXPECT_EQ(wr, CRect(104, 124, 154, 164));
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), orv::ScreenSize().cx);
}

TEST_F(UiTest, ShowMaximiseRestoreAndPlacement) {
  RecorderWnd w;
  ASSERT_TRUE(CreateTop(w, "p", WS_OVERLAPPEDWINDOW, RECT{10, 20, 210, 220}));
  EXPECT_FALSE(w.IsWindowVisible());
  // ShowWindow returns whether the window was visible before the call, not whether it worked:
  // false for this first show, true for the next one.
  EXPECT_FALSE(w.ShowWindow(SW_SHOW));
  EXPECT_TRUE(w.ShowWindow(SW_MAXIMIZE));
  EXPECT_TRUE(w.IsZoomed());
  EXPECT_TRUE(w.GetStyle() & WS_MAXIMIZE);
  WINDOWPLACEMENT wp{};
  ASSERT_TRUE(w.GetWindowPlacement(&wp));
  EXPECT_EQ(wp.length, sizeof(WINDOWPLACEMENT));
  EXPECT_EQ(wp.showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
  // While maximised, the placement still holds the rectangle from before; SW_RESTORE goes back to
  // it.
  EXPECT_EQ(CRect(wp.rcNormalPosition), CRect(10, 20, 210, 220));
  w.ShowWindow(SW_RESTORE);
  EXPECT_FALSE(w.IsZoomed());
  CRect r;
  w.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(10, 20, 210, 220));
  // The structure filled in above is used again, so its length is already set and only the
  // rectangle and the show command change.
  wp.rcNormalPosition = CRect(30, 40, 130, 140);
  wp.showCmd = SW_SHOWNORMAL;
  ASSERT_TRUE(w.SetWindowPlacement(&wp));
  w.GetWindowRect(&r);
  EXPECT_EQ(r, CRect(30, 40, 130, 140));
  EXPECT_TRUE(w.ModifyStyle(WS_CAPTION, 0));
  EXPECT_FALSE(w.GetStyle() & WS_CAPTION);
  w.ShowWindow(SW_HIDE);
  EXPECT_FALSE(w.IsWindowVisible());
}

TEST_F(UiTest, FocusCaptureEnableAndTextSendTheirMessages) {
  RecorderWnd top, a, b;
  ASSERT_TRUE(CreateTop(top, "top", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(CreateChild(a, top, 1));
  ASSERT_TRUE(CreateChild(b, top, 2));
  a.SetFocus();
  EXPECT_EQ(CWnd::GetFocus(), &a);
  b.SetFocus();
  // a lost the focus because b took it, without any call on a itself.
  EXPECT_EQ(a.Only({WM_SETFOCUS, WM_KILLFOCUS}), (std::vector<UINT>{WM_SETFOCUS, WM_KILLFOCUS}));
  EXPECT_EQ(CWnd::GetFocus(), &b);
  b.EnableWindow(FALSE);  // a disabled window loses the focus
  EXPECT_FALSE(b.IsWindowEnabled());
  EXPECT_EQ(CWnd::GetFocus(), nullptr);
  EXPECT_EQ(b.Only({WM_ENABLE}).size(), 1u);
  a.SetCapture();
  EXPECT_EQ(CWnd::GetCapture(), &a);
  ReleaseCapture();
  EXPECT_EQ(CWnd::GetCapture(), nullptr);
  // Releasing the capture tells the window that had it, exactly once.
  EXPECT_EQ(a.Only({WM_CAPTURECHANGED}).size(), 1u);
  top.SetWindowText("Gráfico Ñ");
  CString t;
  top.GetWindowText(t);
  EXPECT_EQ(t, CString("Gráfico Ñ"));
  // The length counts bytes, not letters: in UTF-8 the title has 9 characters but takes 11 bytes,
  // since á and Ñ need two each. A buffer sized by letters would be too short.
  EXPECT_EQ(GetWindowTextLength(top.m_hWnd), static_cast<int>(std::string("Gráfico Ñ").size()));
}

TEST_F(UiTest, WindowFromPointFindsTheDeepestVisibleEnabledChild) {
  CWnd top, panel, button, hidden;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{1000, 1000, 1200, 1200}));
  ASSERT_TRUE(CreateChild(panel, top, 1, RECT{0, 0, 100, 100}));
  ASSERT_TRUE(CreateChild(button, panel, 2, RECT{10, 10, 30, 30}));
  ASSERT_TRUE(CreateChild(hidden, top, 3, RECT{150, 150, 190, 190}, 0));
  // The popup has no frame, so screen (1015, 1015) is (15, 15) inside it, within the button. The
  // point (50, 50) meets the panel alone, and (160, 160) falls on the hidden child, which is
  // passed over in favour of top.
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1015, 1015)), &button);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1050, 1050)), &panel);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1160, 1160)), &top);
  button.EnableWindow(FALSE);
  // A disabled child is passed over and the point goes to what lies under it, here its parent.
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1015, 1015)), &panel);
  // An empty region removes the panel from the search along with the button inside it, so the
  // point falls through to top.
  panel.SetWindowRgnEmpty(TRUE, FALSE);
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(1015, 1015)), &top);
}

TEST_F(UiTest, AnEmptyWindowRegionHidesTheWindowFromPaintAndMouse) {
  CWnd top, ticker;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{2000, 0, 2100, 100}));
  ASSERT_TRUE(CreateChild(ticker, top, 1, RECT{0, 0, 100, 20}));
  CRgn empty;
  ASSERT_TRUE(empty.CreateRectRgn(0, 0, 0, 0));
  // Detach gives the handle up because the window owns the region once the call succeeds; if the
  // CRgn kept it, both would free it.
  EXPECT_EQ(ticker.SetWindowRgn(static_cast<HRGN>(empty.Detach()), FALSE), 1);
  EXPECT_TRUE(ticker.HasEmptyWindowRgn());
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(2010, 10)), &top);
  // A null region takes the restriction away, so the whole window can be hit again.
  EXPECT_EQ(ticker.SetWindowRgn(nullptr, TRUE), 1);
  EXPECT_FALSE(ticker.HasEmptyWindowRgn());
  EXPECT_EQ(CWnd::WindowFromPoint(CPoint(2010, 10)), &ticker);
  EXPECT_TRUE(top.LockWindowUpdate());
  EXPECT_FALSE(ticker.LockWindowUpdate());  // one window at a time
  top.UnlockWindowUpdate();
  // Succeeds now that top has released the lock, so the refusal before was due to the lock being
  // held.
  EXPECT_TRUE(ticker.LockWindowUpdate());
  ticker.UnlockWindowUpdate();
}

// Window objects that outlive the Qt application (statics', at the program's exit, after the
// program's QApplication went with main): their going touches nothing of Qt's, a window with a
// control inside it (which goes with it) and a control that goes alone.
[[noreturn]] void VentanaQueSobreviveAQt() {
  // Statics go in the reverse order of their making, so this order sets the two situations. The
  // checkbox goes first, alone; then the window goes and takes the button's window with it; the
  // button's object, made first, goes last and finds its window already gone.
  static CWnd boton;
  static CWnd ventana;
  static CWnd casilla;
  {
    // QApplication keeps a reference to argc and uses argv for as long as it lives, so both are
    // static and outlast it.
    static int argc = 1;
    static char nombre[] = "prueba";
    static char* argv[] = {nombre, nullptr};
    QApplication qapp(argc, argv);
    orv::EnsureQtApp();
    if (!ventana.CreateEx(0, nullptr, "Ventana", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0))
      std::exit(2);
    if (!boton.CreateEx(0, "Button", "Aceptar", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 24,
                        ventana.GetSafeHwnd(), 1) ||
        !casilla.CreateEx(0, "Button", "Casilla", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 10, 40, 80, 24,
                          ventana.GetSafeHwnd(), 2))
      std::exit(2);
  }
  // The inner block has ended, so the Qt application is gone, yet both handles must still be
  // there. The exit then runs the statics' destructors, which are the real subject: a crash in
  // them would replace the exit code 0. Code 2 means a window could not be made, and 3 that a
  // handle was lost.
  std::exit(ventana.GetSafeHwnd() != nullptr && boton.GetSafeHwnd() != nullptr ? 0 : 3);
}

TEST(WndAlSalir, AWindowThatGoesAfterTheQtApplicationTouchesNoQt) {
  // In this style the child process runs the test program afresh instead of continuing from a copy
  // of this one, so it does not inherit the Qt state or threads of earlier tests.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(VentanaQueSobreviveAQt(), ::testing::ExitedWithCode(0), "");
}
