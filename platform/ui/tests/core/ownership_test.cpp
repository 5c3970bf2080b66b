// Which window owns a box, and how the owner chain reaches the desktop's window manager: owned
// windows are dialogs (or tool windows) transient for their owner's window, stay above it in the
// Z order, and a box asked for without an owner belongs to the active top-level window.
#include "ui_test_util.h"

#include "ui/core/ownership.h"
#include "ui/core/qtwindow.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"
#include "ui/core/winuser.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWindow>

#include <functional>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

namespace {

QWindow* NativeOf(const CWnd& w) {
  orv::QtWindow* q = w.GetQtWindow();
  return q ? q->windowHandle() : nullptr;
}

// Shows a message box through the on-screen driver and answers what the box was transient for,
// closing it as soon as it runs.
QWindow* TransientOfBoxShownBy(const std::function<void()>& show) {
  orv::QtModalDriver qt;
  orv::ScopedModalDriver use(qt);
  QWindow* transient = nullptr;
  bool seen = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* box = QApplication::activeModalWidget()) {
      seen = true;
      box->winId();
      transient = box->windowHandle()->transientParent();
      if (auto* mb = qobject_cast<QMessageBox*>(box); mb && !mb->buttons().isEmpty())
        mb->buttons().front()->click();
      else
        box->close();
    }
  });
  show();
  EXPECT_TRUE(seen) << "no box was shown";
  return transient;
}

// Shows a message box through the on-screen driver; `during` runs while it is up, then its
// first button answers it.
void BoxWhile(const std::function<void()>& during, const std::function<void()>& show) {
  orv::QtModalDriver qt;
  orv::ScopedModalDriver use(qt);
  QTimer::singleShot(0, [&] {
    during();
    if (auto* mb = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); mb && !mb->buttons().isEmpty())
      mb->buttons().front()->click();
  });
  show();
}

}  // namespace

TEST_F(UiTest, AMessageBoxGivesTheKeyboardBackToTheWindowThatHadIt) {
  CWinApp app("Orvantis");
  CWnd main, tabla, otra;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(CreateChild(tabla, main, 10));
  ASSERT_TRUE(CreateChild(otra, main, 11, RECT{120, 10, 220, 60}));
  app.m_pMainWnd = &main;
  main.SetActiveWindow();
  tabla.SetFocus();
  // While the box is up the window loses the keyboard; the box gives it back.
  BoxWhile([] { ::SetFocus(nullptr); }, [] { AfxMessageBox("Error en la búsqueda"); });
  EXPECT_EQ(::GetFocus(), tabla.m_hWnd);
  // What the program does while the box is up wins: a window of the same top-level window it gave
  // the keyboard to keeps it.
  BoxWhile([&otra] { otra.SetFocus(); }, [&main] { ::MessageBox(main.m_hWnd, "Aviso", "Orvantis", MB_OK); });
  EXPECT_EQ(::GetFocus(), otra.m_hWnd);
  app.m_pMainWnd = nullptr;
}

TEST_F(UiTest, ABoxBelongsToTheActiveTopLevelWindowOrToTheTopLevelWindowOfItsOwner) {
  CWinApp app("Orvantis");
  CWnd main, other, child;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(CreateTop(other, "Otra", WS_OVERLAPPEDWINDOW | WS_VISIBLE, RECT{600, 100, 900, 400}));
  ASSERT_TRUE(CreateChild(child, main, 10));
  app.m_pMainWnd = &main;

  other.SetActiveWindow();
  EXPECT_EQ(orv::BoxOwner(nullptr), other.m_hWnd);
  EXPECT_EQ(orv::BoxOwner(child.m_hWnd), main.m_hWnd);
  EXPECT_EQ(TransientOfBoxShownBy([] { AfxMessageBox("Sin dueño"); }), NativeOf(other));
  EXPECT_EQ(TransientOfBoxShownBy([&] { ::MessageBox(child.m_hWnd, "Del hijo", "Aviso", MB_OK); }), NativeOf(main));

  // No active window that shows: the main window owns it; hidden, nothing does.
  other.ShowWindow(SW_HIDE);
  main.SetActiveWindow();
  other.SetActiveWindow();
  EXPECT_EQ(orv::BoxOwner(nullptr), main.m_hWnd);
  EXPECT_EQ(TransientOfBoxShownBy([] { AfxMessageBox("Del principal"); }), NativeOf(main));
  main.ShowWindow(SW_HIDE);
  EXPECT_EQ(orv::BoxOwner(nullptr), nullptr);
  app.m_pMainWnd = nullptr;
}

TEST_F(UiTest, OwnedWindowsAreDialogsOrToolWindowsTransientForTheirOwner) {
  CWnd main, dialog, tool, lone;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "Diálogo", WS_POPUP | WS_CAPTION | WS_SYSMENU, 50, 50, 200, 100, main.m_hWnd, 0));
  ASSERT_TRUE(tool.CreateEx(WS_EX_TOOLWINDOW, nullptr, "Herramienta", WS_POPUP | WS_CAPTION, 60, 60, 100, 100, main.m_hWnd, 0));
  ASSERT_TRUE(CreateTop(lone, "Sola"));

  ASSERT_NE(main.GetQtWindow(), nullptr);
  ASSERT_NE(NativeOf(dialog), nullptr);
  ASSERT_NE(NativeOf(tool), nullptr);
  EXPECT_EQ(main.GetQtWindow()->windowType(), Qt::Window);
  EXPECT_EQ(dialog.GetQtWindow()->windowType(), Qt::Dialog);
  EXPECT_EQ(tool.GetQtWindow()->windowType(), Qt::Tool);
  EXPECT_EQ(lone.GetQtWindow()->windowType(), Qt::Window);
  EXPECT_EQ(NativeOf(dialog)->transientParent(), NativeOf(main));
  EXPECT_EQ(NativeOf(tool)->transientParent(), NativeOf(main));
  lone.GetQtWindow()->winId();
  EXPECT_EQ(NativeOf(lone)->transientParent(), nullptr);
}

TEST_F(UiTest, AnOwnerBroughtToTheTopKeepsTheWindowsItOwnsAboveIt) {
  CWnd main, other, dialog, inner;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "Diálogo", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100, main.m_hWnd, 0));
  ASSERT_TRUE(inner.CreateEx(0, nullptr, "Aviso", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 60, 100, 80, dialog.m_hWnd, 0));
  ASSERT_TRUE(CreateTop(other, "Otra", WS_OVERLAPPEDWINDOW | WS_VISIBLE));

  auto order = [] {
    std::vector<HWND> mine;
    for (HWND h : orv::TopLevelWindows()) mine.push_back(h);
    return mine;
  };
  auto above = [&](const CWnd& a, const CWnd& b) {
    const auto o = order();
    return std::find(o.begin(), o.end(), a.m_hWnd) < std::find(o.begin(), o.end(), b.m_hWnd);
  };
  main.SetActiveWindow();
  EXPECT_TRUE(above(inner, dialog));
  EXPECT_TRUE(above(dialog, main));
  EXPECT_TRUE(above(main, other));
  main.BringWindowToTop();
  EXPECT_TRUE(above(inner, dialog));
  EXPECT_TRUE(above(dialog, main));

  // The box that holds a disabled owner is the last window of its chain.
  main.EnableWindow(FALSE);
  EXPECT_EQ(orv::LastOwnedPopup(main.m_hWnd), inner.m_hWnd);
  inner.ShowWindow(SW_HIDE);
  EXPECT_EQ(orv::LastOwnedPopup(main.m_hWnd), dialog.m_hWnd);
  EXPECT_EQ(orv::LastOwnedPopup(other.m_hWnd), nullptr);
}

TEST_F(UiTest, TheBoxThatHoldsADisabledOwnerIsNotAnAlwaysOnTopWindowItAlsoOwns) {
  CWnd main, strip, dialog;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  // A strip along the screen's foot, owned by the main window and above everything.
  ASSERT_TRUE(strip.CreateEx(WS_EX_TOPMOST, nullptr, "", WS_POPUP | WS_VISIBLE, 0, 700, 800, 24, main.m_hWnd, 0));
  ASSERT_TRUE(dialog.CreateEx(0, nullptr, "Diálogo", WS_POPUP | WS_CAPTION | WS_VISIBLE, 50, 50, 200, 100, main.m_hWnd, 0));
  main.EnableWindow(FALSE);
  EXPECT_EQ(orv::LastOwnedPopup(main.m_hWnd), dialog.m_hWnd);
  // With no box, the strip is what is left.
  dialog.ShowWindow(SW_HIDE);
  EXPECT_EQ(orv::LastOwnedPopup(main.m_hWnd), strip.m_hWnd);
}
