// Drag and drop between windows, driven by script off screen: what the targets hear, the effect
// the source gets back, Escape, windows without a target, revoked targets and the view's side.
#include "ui_test_util.h"

#include "ui/core/clipboard.h"
#include "ui/core/oledrag.h"
#include "ui/core/userinput.h"
#include "ui/docview/view.h"
#include "ui/core/winuser.h"

#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using uitest::UiTest;

namespace {

const UINT kRecordFormat = RegisterClipboardFormat("Orvantis.ObjetoGrafico");
const std::string kRecord = "1,11,0,32,7;10=20240105;11=1530;12=101.25";

// The log lines both kinds of target write.
std::string Line(const char* what, CPoint p, DWORD value) {
  return std::string(what) + " " + std::to_string(p.x) + "," + std::to_string(p.y) + " " + std::to_string(value);
}

// What both kinds of target take: copies and moves of object records.
DROPEFFECT AcceptRecords(COleDataObject* data) {
  return data->IsDataAvailable(static_cast<CLIPFORMAT>(kRecordFormat)) ? DROPEFFECT_COPY | DROPEFFECT_MOVE
                                                                       : DROPEFFECT_NONE;
}

// Starts a drag of an object record when pressed.
class SourceWnd : public CWnd {
public:
  DWORD allowed = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  std::vector<DROPEFFECT> results;
  HWND captureDuring = nullptr;

protected:
  void OnLButtonDown(UINT, CPoint) override {
    COleDataSource source;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, kRecord.size() + 1);
    std::memcpy(GlobalLock(block), kRecord.c_str(), kRecord.size() + 1);
    GlobalUnlock(block);
    source.CacheGlobalData(static_cast<CLIPFORMAT>(kRecordFormat), block);
    results.push_back(source.DoDragDrop(allowed));
  }
};

// A target of its own on a plain window: takes copies and moves of object records.
class RecordTarget : public COleDropTarget {
public:
  std::vector<std::string> log;
  std::string dropped;
  bool revokeOnOver = false;

  DROPEFFECT OnDragEnter(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override {
    log.push_back(Line("enter", point, keys));
    return AcceptRecords(data);
  }
  DROPEFFECT OnDragOver(CWnd*, COleDataObject* data, DWORD keys, CPoint point) override {
    log.push_back(Line("over", point, keys));
    if (revokeOnOver) Revoke();
    return AcceptRecords(data);
  }
  void OnDragLeave(CWnd*) override { log.push_back("leave"); }
  BOOL OnDrop(CWnd*, COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    log.push_back(Line("drop", point, effect));
    HGLOBAL block = data->GetGlobalData(static_cast<CLIPFORMAT>(kRecordFormat));
    if (!block) return FALSE;
    dropped.assign(static_cast<const char*>(GlobalLock(block)));
    GlobalUnlock(block);
    GlobalFree(block);
    return TRUE;
  }
};

// A view with a drop target registered while it lives, as chart views keep one; it takes records.
class DropView : public CView {
public:
  COleDropTarget target;
  std::vector<std::string> log;
  std::string dropped;

  DROPEFFECT OnDragEnter(COleDataObject* data, DWORD keys, CPoint point) override {
    log.push_back(Line("enter", point, keys));
    return AcceptRecords(data);
  }
  DROPEFFECT OnDragOver(COleDataObject* data, DWORD keys, CPoint point) override {
    log.push_back(Line("over", point, keys));
    return AcceptRecords(data);
  }
  void OnDragLeave() override { log.push_back("leave"); }
  BOOL OnDrop(COleDataObject* data, DROPEFFECT effect, CPoint point) override {
    log.push_back(Line("drop", point, effect));
    dropped =
        data->GetData(static_cast<CLIPFORMAT>(kRecordFormat)).value_or("").c_str();  // the record's text, to its NUL
    return TRUE;
  }
  void OnDraw(CDC*) override {}

protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    if (CView::OnCreate(cs) == -1) return -1;
    target.Register(this);
    return 0;
  }
  void OnDestroy() override {
    target.Revoke();
    CView::OnDestroy();
  }
};

// Three windows side by side on the screen: the source, a frame holding a view (with a child
// window of its own, without a target), and a window with a target of its own.
class DragTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(source.CreateEx(0, nullptr, "origen", WS_POPUP | WS_VISIBLE, 10, 10, 200, 150, nullptr, 0));
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "grafico", WS_POPUP | WS_VISIBLE, 250, 10, 200, 150, nullptr, 0));
    view = new DropView;  // a view deletes itself with its window
    ASSERT_TRUE(view->Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(20, 20, 180, 130), &frame, 1));
    ASSERT_TRUE(inner.Create(nullptr, "leyenda", WS_CHILD | WS_VISIBLE, CRect(100, 70, 150, 100), view, 2));
    ASSERT_TRUE(plain.CreateEx(0, nullptr, "otro", WS_POPUP | WS_VISIBLE, 500, 10, 200, 150, nullptr, 0));
    ASSERT_TRUE(plainTarget.Register(&plain));
    ::SetFocus(source.GetSafeHwnd());
    orv::input::Settle();
  }
  void TearDown() override {
    EXPECT_EQ(::GetCapture(), nullptr) << "the drag kept the mouse";
    EXPECT_FALSE(orv::IsDragging());
    UiTest::TearDown();
  }

  // Presses on the source, moves through the stops (a window and a point in it) and releases at
  // the last one, holding the keys of `flags` meanwhile; the effect the source got back.
  DROPEFFECT DragTo(std::initializer_list<std::pair<CWnd*, POINT>> stops, UINT flags = 0) {
    const std::size_t before = source.results.size();
    orv::input::Press(source, POINT{50, 50});
    for (const auto& [wnd, at] : stops) orv::input::MoveTo(*wnd, at, flags);
    orv::input::Release(*std::prev(stops.end())->first, std::prev(stops.end())->second, flags);
    orv::input::Settle();
    EXPECT_EQ(source.results.size(), before + 1);
    return source.results.empty() ? 0xFFu : source.results.back();
  }

  SourceWnd source;
  CWnd frame;
  DropView* view = nullptr;
  CWnd inner;
  CWnd plain;
  RecordTarget plainTarget;
};

TEST_F(DragTest, ADragToAViewMovesOrCopiesByTheKeysAndTheSourcesEffects) {
  struct Case {
    UINT flags;
    DWORD allowed;
    DROPEFFECT expected;
  };
  const Case cases[] = {
      {0, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {MK_CONTROL, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_COPY},
      {MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_MOVE},
      {0, DROPEFFECT_COPY, DROPEFFECT_COPY},
      {MK_CONTROL, DROPEFFECT_MOVE, DROPEFFECT_MOVE},                               // the one effect the source allows
      {MK_CONTROL | MK_SHIFT, DROPEFFECT_COPY | DROPEFFECT_MOVE, DROPEFFECT_NONE},  // a link is not allowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.flags) + "/" + std::to_string(c.allowed));
    view->log.clear();
    view->dropped.clear();
    source.allowed = c.allowed;
    EXPECT_EQ(DragTo({{&source, POINT{150, 60}}, {view, POINT{30, 40}}, {view, POINT{60, 45}}}, c.flags), c.expected);
    const DWORD held = MK_LBUTTON | c.flags;
    std::vector<std::string> expected = {Line("enter", CPoint(30, 40), held), Line("over", CPoint(60, 45), held),
                                         Line("over", CPoint(60, 45), c.flags)};
    if (c.expected != DROPEFFECT_NONE) {
      expected.push_back(Line("drop", CPoint(60, 45), c.expected));
      EXPECT_EQ(view->dropped, kRecord);
    } else {
      expected.push_back("leave");
      EXPECT_EQ(view->dropped, "");
    }
    EXPECT_EQ(view->log, expected);
    EXPECT_TRUE(plainTarget.log.empty());
  }
}

TEST_F(DragTest, ADropOnAChildWithoutATargetGoesToItsParentsTargetInTheParentsCoordinates) {
  EXPECT_EQ(DragTo({{&inner, POINT{5, 6}}}), DROPEFFECT_MOVE);
  // The child lies at (100, 70) in the view.
  EXPECT_EQ(view->log,
            (std::vector<std::string>{Line("enter", CPoint(105, 76), MK_LBUTTON), Line("over", CPoint(105, 76), 0),
                                      Line("drop", CPoint(105, 76), DROPEFFECT_MOVE)}));
}

TEST_F(DragTest, EscapeCancelsAndTheTargetUnderThePointerIsLeft) {
  orv::input::Press(source, POINT{50, 50});
  orv::input::MoveTo(plain, POINT{20, 30});
  orv::input::Key(VK_ESCAPE);  // settles: the drag takes it while the button is still down
  orv::input::Release(plain, POINT{20, 30});
  orv::input::Settle();
  ASSERT_EQ(source.results.size(), 1u);
  EXPECT_EQ(source.results[0], DROPEFFECT_NONE);
  EXPECT_EQ(plainTarget.log, (std::vector<std::string>{Line("enter", CPoint(20, 30), MK_LBUTTON), "leave"}));
  EXPECT_EQ(plainTarget.dropped, "");
}

TEST_F(DragTest, PassingOverATargetToAWindowWithoutOneDropsNothing) {
  CWnd bare;
  ASSERT_TRUE(bare.CreateEx(0, nullptr, "sin destino", WS_POPUP | WS_VISIBLE, 10, 300, 200, 150, nullptr, 0));
  EXPECT_EQ(DragTo({{&plain, POINT{20, 30}}, {&bare, POINT{40, 40}}}), DROPEFFECT_NONE);
  EXPECT_EQ(plainTarget.log, (std::vector<std::string>{Line("enter", CPoint(20, 30), MK_LBUTTON), "leave"}));
  EXPECT_TRUE(view->log.empty());
}

TEST_F(DragTest, ARevokedTargetHearsNothingAndTakesNoDrop) {
  plainTarget.Revoke();
  EXPECT_EQ(orv::DropTargetOfWindow(plain), nullptr);
  EXPECT_EQ(DragTo({{&plain, POINT{20, 30}}}), DROPEFFECT_NONE);
  EXPECT_TRUE(plainTarget.log.empty());

  // Registered again, it takes drops; revoked while the pointer is over it, it hears no more.
  ASSERT_TRUE(plainTarget.Register(&plain));
  plainTarget.revokeOnOver = true;
  EXPECT_EQ(DragTo({{&plain, POINT{20, 30}}, {&plain, POINT{25, 35}}, {&plain, POINT{26, 36}}}), DROPEFFECT_NONE);
  EXPECT_EQ(plainTarget.log, (std::vector<std::string>{Line("enter", CPoint(20, 30), MK_LBUTTON),
                                                       Line("over", CPoint(25, 35), MK_LBUTTON)}));
}

TEST_F(DragTest, ADragEndsWhereItLastWasWhenTheButtonIsUpAndNoMessageWaits) {
  orv::input::Press(source, POINT{50, 50});
  orv::input::MoveTo(plain, POINT{20, 30});
  orv::input::Settle();  // no release queued, and no button is down off screen
  ASSERT_EQ(source.results.size(), 1u);
  EXPECT_EQ(source.results[0], DROPEFFECT_MOVE);
  EXPECT_EQ(plainTarget.dropped, kRecord);
  EXPECT_EQ(plainTarget.log.back(), Line("drop", CPoint(20, 30), DROPEFFECT_MOVE));
}

TEST_F(DragTest, ATargetTakesOneWindowAndAWindowOneTarget) {
  RecordTarget other;
  EXPECT_FALSE(plainTarget.Register(&plain));  // registered already
  EXPECT_FALSE(other.Register(&plain));        // the window has a target
  EXPECT_FALSE(other.Register(nullptr));
  EXPECT_EQ(orv::DropTargetOfWindow(plain), &plainTarget);
  EXPECT_EQ(orv::DropTargetOfWindow(*view), &view->target);
  {
    RecordTarget shortLived;
    CWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    ASSERT_TRUE(shortLived.Register(&w));
    EXPECT_EQ(orv::DropTargetOfWindow(w), &shortLived);
  }  // the window goes first, then the target: neither is left behind
  ASSERT_TRUE(other.Register(&source));
  other.Revoke();
  EXPECT_EQ(orv::DropTargetOfWindow(source), nullptr);
  EXPECT_EQ(other.GetWindowHandle(), nullptr);
}

TEST_F(DragTest, ASourceWithoutDataOrEffectsDoesNotDrag) {
  COleDataSource empty;
  EXPECT_EQ(empty.DoDragDrop(), DROPEFFECT_NONE);
  COleDataSource some;
  some.CacheData(static_cast<CLIPFORMAT>(kRecordFormat), kRecord);
  EXPECT_EQ(some.DoDragDrop(DROPEFFECT_NONE), DROPEFFECT_NONE);
  EXPECT_TRUE(plainTarget.log.empty());
}

// Stops the drag once the pointer has been over a target twice.
class StopAfterTwo : public COleDropSource {
public:
  int asked = 0;
  std::vector<DROPEFFECT> shown;
  SCODE QueryContinueDrag(BOOL escape, DWORD keys) override {
    ++asked;
    return asked == 2 ? DRAGDROP_S_CANCEL : COleDropSource::QueryContinueDrag(escape, keys);
  }
  SCODE GiveFeedback(DROPEFFECT effect) override {
    shown.push_back(effect);
    return S_OK;
  }
};

class CustomSourceWnd : public CWnd {
public:
  StopAfterTwo dropSource;
  DROPEFFECT result = 0xFF;
  CRect startRect;

protected:
  void OnLButtonDown(UINT, CPoint) override {
    COleDataSource source;
    source.CacheData(static_cast<CLIPFORMAT>(kRecordFormat), kRecord);
    result = source.DoDragDrop(DROPEFFECT_COPY | DROPEFFECT_MOVE, startRect.IsRectEmpty() ? nullptr : &startRect,
                               &dropSource);
  }
};

TEST_F(DragTest, TheDropSourceDecidesWhetherTheDragGoesOnAndSeesEachEffect) {
  CustomSourceWnd custom;
  ASSERT_TRUE(custom.CreateEx(0, nullptr, "c", WS_POPUP | WS_VISIBLE, 10, 300, 100, 100, nullptr, 0));
  orv::input::Press(custom, POINT{5, 5});
  orv::input::MoveTo(plain, POINT{20, 30});
  orv::input::MoveTo(custom, POINT{5, 5});
  orv::input::Release(plain, POINT{20, 30});
  orv::input::Settle();
  EXPECT_EQ(custom.result, DROPEFFECT_NONE);
  // At the start (over the source, no target), over the target, then cancelled.
  EXPECT_EQ(custom.dropSource.shown, (std::vector<DROPEFFECT>{DROPEFFECT_NONE, DROPEFFECT_MOVE, DROPEFFECT_NONE}));
  EXPECT_EQ(plainTarget.log, (std::vector<std::string>{Line("enter", CPoint(20, 30), MK_LBUTTON), "leave"}));
}

TEST_F(DragTest, ADragBeginsOnlyOutsideTheStartRectangle) {
  CustomSourceWnd custom;
  custom.startRect = CRect(0, 0, 2000, 2000);  // the whole screen: the drag never begins
  ASSERT_TRUE(custom.CreateEx(0, nullptr, "c", WS_POPUP | WS_VISIBLE, 10, 300, 100, 100, nullptr, 0));
  orv::input::Press(custom, POINT{5, 5});
  orv::input::MoveTo(plain, POINT{20, 30});
  orv::input::Release(plain, POINT{20, 30});
  orv::input::Settle();
  EXPECT_EQ(custom.result, DROPEFFECT_NONE);
  EXPECT_TRUE(custom.dropSource.shown.empty());
  EXPECT_TRUE(plainTarget.log.empty());
}

TEST(DropEffectTest, TheKeysChooseAmongTheEffectsBothSidesAccept) {
  constexpr DROPEFFECT all = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
  struct Case {
    DROPEFFECT accepted, allowed;
    DWORD keys;
    DROPEFFECT expected;
  };
  const Case cases[] = {
      {all, all, 0, DROPEFFECT_MOVE},
      {all, all, MK_CONTROL, DROPEFFECT_COPY},
      {all, all, MK_SHIFT, DROPEFFECT_MOVE},
      {all, all, MK_CONTROL | MK_SHIFT, DROPEFFECT_LINK},
      {DROPEFFECT_COPY | DROPEFFECT_LINK, all, 0, DROPEFFECT_COPY},
      {DROPEFFECT_LINK | DROPEFFECT_MOVE, DROPEFFECT_LINK | DROPEFFECT_COPY, MK_CONTROL, DROPEFFECT_LINK},
      {DROPEFFECT_COPY | DROPEFFECT_MOVE, all, MK_CONTROL | MK_SHIFT, DROPEFFECT_NONE},
      {DROPEFFECT_COPY, DROPEFFECT_MOVE, 0, DROPEFFECT_NONE},
      {DROPEFFECT_MOVE | DROPEFFECT_SCROLL, all, 0, DROPEFFECT_MOVE},
      {DROPEFFECT_NONE, all, MK_CONTROL, DROPEFFECT_NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(orv::ChooseDropEffect(c.accepted, c.allowed, c.keys), c.expected)
        << c.accepted << " " << c.allowed << " " << c.keys;
  }
}

}  // namespace
