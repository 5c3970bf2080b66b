// Dropped files: which window gets WM_DROPFILES, what the handle tells, its life, and drops that
// come through the window's Qt widget.
#include "ui_test_util.h"

#include "ui/core/qtwindow.h"
#include "ui/core/shell.h"
#include "ui/core/winuser.h"

#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include <cstring>
#include <string>
#include <vector>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::UiTest;

namespace {

// Reads every drop it gets through the handle functions, as the workstation's windows do.
class DropWnd : public CWnd {
public:
  struct Got {
    std::vector<CString> files;
    CPoint point;
    BOOL inClient = FALSE;
  };
  std::vector<Got> got;
  bool finish = true;
  HDROP last = nullptr;

protected:
  void OnDropFiles(HDROP hDrop) override {
    Got g;
    const UINT count = DragQueryFile(hDrop, 0xFFFFFFFFu, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      std::string buffer(DragQueryFile(hDrop, i, nullptr, 0) + 1, '\0');
      const UINT copied = DragQueryFile(hDrop, i, buffer.data(), static_cast<UINT>(buffer.size()));
      buffer.resize(copied);
      g.files.emplace_back(buffer.c_str());
    }
    POINT pt{};
    g.inClient = DragQueryPoint(hDrop, &pt);
    g.point = pt;
    got.push_back(g);
    last = hDrop;
    if (finish) DragFinish(hDrop);
  }
};

class DropTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    before_ = orv::LiveDropCount();
  }
  void TearDown() override {
    EXPECT_EQ(orv::LiveDropCount(), before_) << "a drop's handle was not freed";
    UiTest::TearDown();
  }
  std::size_t before_ = 0;
};

const std::vector<CString> kFiles = {"/datos/Cotizaciones/IBE 2024.csv", "/datos/ñandú/año.txt"};

TEST_F(DropTest, ADropReachesOnDropFilesWithItsPathsAndPoint) {
  DropWnd w;
  ASSERT_TRUE(CreateTop(w));
  w.DragAcceptFiles();
  EXPECT_TRUE(w.GetExStyle() & WS_EX_ACCEPTFILES);
  ASSERT_TRUE(orv::DropFiles(w.GetSafeHwnd(), kFiles, CPoint(30, 40)));
  ASSERT_EQ(w.got.size(), 1u);
  EXPECT_EQ(w.got[0].files, kFiles);
  EXPECT_EQ(w.got[0].point, CPoint(30, 40));
  EXPECT_TRUE(w.got[0].inClient);
  // A freed handle is dead for every function.
  POINT untouched{-7, -7};
  EXPECT_EQ(DragQueryFile(w.last, 0xFFFFFFFFu, nullptr, 0), 0u);
  EXPECT_EQ(DragQueryFile(w.last, 0, nullptr, 0), 0u);
  EXPECT_FALSE(DragQueryPoint(w.last, &untouched));
  EXPECT_EQ(untouched.x, -7);
  DragFinish(w.last);  // twice: nothing happens
  const HDROP madeUp = reinterpret_cast<HDROP>(static_cast<std::uintptr_t>(0x7FFFFFF1));
  EXPECT_EQ(DragQueryFile(madeUp, 0xFFFFFFFFu, nullptr, 0), 0u);
  DragFinish(madeUp);
}

TEST_F(DropTest, AWindowThatDoesNotAcceptFilesGetsNoDrop) {
  DropWnd w;
  ASSERT_TRUE(CreateTop(w));
  EXPECT_FALSE(orv::DropFiles(w.GetSafeHwnd(), kFiles, CPoint(1, 1)));
  w.DragAcceptFiles();
  w.DragAcceptFiles(FALSE);
  EXPECT_FALSE(w.GetExStyle() & WS_EX_ACCEPTFILES);
  EXPECT_FALSE(orv::DropFiles(w.GetSafeHwnd(), kFiles, CPoint(1, 1)));
  EXPECT_TRUE(w.got.empty());
  // Nor a stale window, nor an empty drop.
  w.DragAcceptFiles();
  EXPECT_FALSE(orv::DropFiles(w.GetSafeHwnd(), {}, CPoint(1, 1)));
  const HWND stale = w.GetSafeHwnd();
  w.DestroyWindow();
  EXPECT_FALSE(orv::DropFiles(stale, kFiles, CPoint(1, 1)));
  DragAcceptFiles(stale, TRUE);  // nothing for a stale handle
  EXPECT_TRUE(w.got.empty());
}

TEST_F(DropTest, ADropOnAChildGoesToTheNearestParentThatAcceptsFiles) {
  DropWnd top, middle, leaf;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}));
  ASSERT_TRUE(CreateChild(middle, top, 1, RECT{10, 20, 310, 220}, WS_VISIBLE | WS_BORDER));
  ASSERT_TRUE(CreateChild(leaf, middle, 2, RECT{5, 6, 105, 56}));
  top.DragAcceptFiles();
  ASSERT_TRUE(orv::DropFiles(leaf.GetSafeHwnd(), kFiles, CPoint(3, 4)));
  ASSERT_EQ(top.got.size(), 1u);
  EXPECT_TRUE(leaf.got.empty());
  EXPECT_TRUE(middle.got.empty());
  // leaf's client origin lies at 10 + 1 (border) + 5, 20 + 1 + 6 in top's client area.
  EXPECT_EQ(top.got[0].point, CPoint(3 + 16, 4 + 27));
  // The middle window accepting takes it first; a point on its border is outside its client area.
  middle.DragAcceptFiles();
  ASSERT_TRUE(orv::DropFiles(leaf.GetSafeHwnd(), kFiles, CPoint(3, 4)));
  ASSERT_EQ(middle.got.size(), 1u);
  EXPECT_EQ(middle.got[0].point, CPoint(8, 10));
  EXPECT_TRUE(middle.got[0].inClient);
  ASSERT_TRUE(orv::DropFiles(middle.GetSafeHwnd(), kFiles, CPoint(-1, 5)));
  ASSERT_EQ(middle.got.size(), 2u);
  EXPECT_FALSE(middle.got[1].inClient);
  // A disabled window on the way takes no input: the drop is refused.
  middle.EnableWindow(FALSE);
  EXPECT_FALSE(orv::DropFiles(leaf.GetSafeHwnd(), kFiles, CPoint(3, 4)));
  EXPECT_EQ(middle.got.size(), 2u);
  EXPECT_EQ(top.got.size(), 1u);
}

TEST_F(DropTest, TheDefaultHandlerFreesTheHandleAndAKeptHandleLivesUntilFinished) {
  CWnd plain;
  ASSERT_TRUE(CreateTop(plain));
  plain.DragAcceptFiles();
  ASSERT_TRUE(orv::DropFiles(plain.GetSafeHwnd(), kFiles, CPoint(1, 1)));
  EXPECT_EQ(orv::LiveDropCount(), before_);

  DropWnd keeper;
  keeper.finish = false;
  ASSERT_TRUE(CreateTop(keeper));
  keeper.DragAcceptFiles();
  ASSERT_TRUE(orv::DropFiles(keeper.GetSafeHwnd(), kFiles, CPoint(1, 1)));
  EXPECT_EQ(orv::LiveDropCount(), before_ + 1);
  EXPECT_EQ(orv::DroppedFiles(keeper.last), kFiles);
  DragFinish(keeper.last);
  EXPECT_TRUE(orv::DroppedFiles(keeper.last).empty());
}

TEST_F(DropTest, DragQueryFileCopiesWholeCharactersAndAlwaysEndsWithANul) {
  DropWnd w;
  w.finish = false;
  ASSERT_TRUE(CreateTop(w));
  w.DragAcceptFiles();
  const CString path = "/d/añ.txt";  // 'ñ' takes bytes 4 and 5
  ASSERT_TRUE(orv::DropFiles(w.GetSafeHwnd(), {path, "/x"}, CPoint(0, 0)));
  const HDROP h = w.last;
  struct Case {
    UINT iFile;
    UINT cch;
    UINT result;
    const char* text;  // null: the buffer is left alone
  };
  const Case cases[] = {
      {0, 0, 0, nullptr},  // no room at all
      {0, 1, 0, ""},       // room for the NUL only
      {0, 5, 4, "/d/a"},   // 4 bytes fit; "/d/a" + the first byte of 'ñ' would cut it
      {0, 6, 4, "/d/a"},   // 5 bytes fit, the last one a part of 'ñ'
      {0, 7, 6, "/d/añ"},
      {0, 11, 10, "/d/añ.txt"},  // exactly the whole path
      {0, 64, 10, "/d/añ.txt"},
      {1, 64, 2, "/x"},
      {2, 64, 0, nullptr},  // past the last file
  };
  for (const Case& c : cases) {
    char buffer[64];
    std::memset(buffer, '#', sizeof buffer);
    EXPECT_EQ(DragQueryFile(h, c.iFile, buffer, c.cch), c.result) << c.iFile << "/" << c.cch;
    if (c.text)
      EXPECT_STREQ(buffer, c.text) << c.cch;
    else
      EXPECT_EQ(buffer[0], '#') << c.cch;
  }
  EXPECT_EQ(DragQueryFile(h, 0, nullptr, 0), 10u);
  EXPECT_EQ(DragQueryFile(h, 1, nullptr, 99), 2u);
  EXPECT_EQ(DragQueryFile(h, 0xFFFFFFFFu, nullptr, 0), 2u);
  EXPECT_TRUE(DragQueryPoint(h, nullptr));  // in the client area; no point asked for
  DragFinish(h);
}

// A Qt drag of the given URLs over the window's widget, then its drop; whether each was taken.
struct QtDrop {
  bool entered = false;
  bool dropped = false;
};
QtDrop DragAndDrop(QWidget* widget, const QList<QUrl>& urls, QPoint at, const QString& text = {}) {
  QMimeData data;
  if (!urls.isEmpty()) data.setUrls(urls);
  if (!text.isEmpty()) data.setText(text);
  QtDrop result;
  QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.setAccepted(false);
  QCoreApplication::sendEvent(widget, &enter);
  result.entered = enter.isAccepted();
  QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  drop.setAccepted(false);
  QCoreApplication::sendEvent(widget, &drop);
  result.dropped = drop.isAccepted();
  return result;
}

TEST_F(DropTest, TheWidgetTakesDragsOfLocalFilesOnlyWhileTheWindowAcceptsThem) {
  DropWnd top, child;
  ASSERT_TRUE(CreateTop(top, "t", WS_POPUP | WS_VISIBLE, RECT{100, 100, 500, 400}));
  ASSERT_TRUE(CreateChild(child, top, 1, RECT{10, 20, 210, 220}, WS_VISIBLE | WS_BORDER));
  QWidget* widget = top.GetQtWindow();
  QWidget* childWidget = child.GetQtWindow();
  ASSERT_TRUE(widget && childWidget);
  const QList<QUrl> local = {QUrl::fromLocalFile("/datos/IBE 2024.csv"), QUrl::fromLocalFile("/datos/ñandú.txt")};

  EXPECT_FALSE(widget->acceptDrops());
  QtDrop r = DragAndDrop(widget, local, QPoint(5, 6));
  EXPECT_FALSE(r.entered || r.dropped);
  EXPECT_TRUE(top.got.empty());

  top.DragAcceptFiles();
  EXPECT_TRUE(widget->acceptDrops());
  EXPECT_FALSE(childWidget->acceptDrops());
  r = DragAndDrop(widget, local, QPoint(5, 6));
  EXPECT_TRUE(r.entered);
  EXPECT_TRUE(r.dropped);
  ASSERT_EQ(top.got.size(), 1u);
  EXPECT_EQ(top.got[0].files, (std::vector<CString>{"/datos/IBE 2024.csv", "/datos/ñandú.txt"}));
  EXPECT_EQ(top.got[0].point, CPoint(5, 6));

  // Anything but local files is refused: an address, a mix, plain text.
  for (const QList<QUrl>& urls :
       {QList<QUrl>{QUrl("https://example.com/x.csv")},
        QList<QUrl>{QUrl::fromLocalFile("/datos/a.csv"), QUrl("https://example.com/")}, QList<QUrl>{}}) {
    r = DragAndDrop(widget, urls, QPoint(5, 6), "texto suelto");
    EXPECT_FALSE(r.entered || r.dropped);
  }
  EXPECT_EQ(top.got.size(), 1u);

  // A drag over a child that does not accept files goes to the parent that does.
  r = DragAndDrop(childWidget, local, QPoint(7, 8));
  EXPECT_TRUE(r.dropped);
  ASSERT_EQ(top.got.size(), 2u);
  EXPECT_EQ(top.got[1].point, CPoint(10 + 7, 20 + 8));
  EXPECT_TRUE(child.got.empty());
  // A child that accepts takes it; its widget covers its border too, so the point is moved into
  // its client area.
  child.DragAcceptFiles();
  r = DragAndDrop(childWidget, local, QPoint(7, 8));
  EXPECT_TRUE(r.dropped);
  ASSERT_EQ(child.got.size(), 1u);
  EXPECT_EQ(child.got[0].point, CPoint(6, 7));
  EXPECT_EQ(top.got.size(), 2u);

  top.DragAcceptFiles(FALSE);
  EXPECT_FALSE(widget->acceptDrops());
  r = DragAndDrop(widget, local, QPoint(5, 6));
  EXPECT_FALSE(r.entered || r.dropped);
  EXPECT_EQ(top.got.size(), 2u);
}

TEST_F(DropTest, AWindowCreatedAcceptingFilesHasAWidgetThatTakesThem) {
  DropWnd w;
  ASSERT_TRUE(w.CreateEx(WS_EX_ACCEPTFILES, nullptr, "v", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0));
  ASSERT_NE(w.GetQtWindow(), nullptr);
  EXPECT_TRUE(w.GetQtWindow()->acceptDrops());
  EXPECT_TRUE(DragAndDrop(w.GetQtWindow(), {QUrl::fromLocalFile("/a.txt")}, QPoint(1, 1)).dropped);
  ASSERT_EQ(w.got.size(), 1u);
  EXPECT_EQ(w.got[0].files, std::vector<CString>{"/a.txt"});
}

}  // namespace
