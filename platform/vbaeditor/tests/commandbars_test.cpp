/*
 * Checks the model of command bars and their controls without making any window. The tests build a
 * small tree of a menu bar with two pop-ups and a tool bar, then look controls up by name or
 * place, change them, click them through Execute and drop them. A click passes through the
 * connected sinks and then the control's action, while changes are told to the listeners of the
 * whole set of bars. Several tests hold controls by shared pointer, to show what a control still
 * does once it has left its bar.
 */
#include "vbaeditor/commandbars.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vba/vbe.h"

namespace orv::vbaeditor {
namespace {

// A small menu bar as the editor builds its own.
struct Bars {
  // Declared first because it holds the tree; the pointers below come from the references Add
  // returned. They are used after siblings were added, so a control must keep its address as its
  // collection grows.
  CommandBars bars;
  CommandBar* menu = nullptr;
  CommandBarControl* file = nullptr;
  CommandBarControl* debug = nullptr;
  CommandBar* standard = nullptr;

  Bars() {
    menu = &bars.Add("Menu Bar", kBarMenuBar);
    file = &menu->Controls().Add(kControlPopup, 30002);
    file->SetCaption("&File");
    // The order matters: the Save item stands before "Save &As...", and a lookup of "Save " takes
    // the first caption that begins so.
    for (const char* caption : {"&New Project", "&Open Project...", "&Save MiMedia.vba", "Save &As...", "&Remove"})
      file->Controls()->Add(kControlButton, 100).SetCaption(caption);
    debug = &menu->Controls().Add(kControlPopup, 30165);
    debug->SetCaption("&Debug");
    debug->Controls()->Add(kControlButton, 578).SetCaption("&Compile MiMedia");
    standard = &bars.Add("Standard");
    // The captions carry no access-key marks here. Save is at place 1 and Run Project at place 2,
    // which the tests that share controls by number rely on.
    standard->Controls().Add(kControlButton, 3).SetCaption("Save MiMedia.vba");
    standard->Controls().Add(kControlButton, 186).SetCaption("Run Project");
  }
};

TEST(CommandBarsTest, ItemFindsCaptionsAsShownAndByTheirBeginningWhenTheNameEndsInABlank) {
  Bars b;
  struct Case {
    bool inMenuBar;     // among the menu bar's controls, else the File menu's
    const char* name;
    const char* found;  // shown caption, or null: not found
  };
  // The blank at the end of a name belongs to the beginning looked for: "Fi " fails on "File"
  // because the third character shown is "l", not a blank.
  const Case cases[] = {
      {true, "File", "File"},
      {true, "file", "File"},
      {true, "&File", nullptr},  // the name is what is shown, not the caption with its marks
      {true, "Fi ", nullptr},
      {false, "Open Project...", "Open Project..."},
      {false, "Open Project", nullptr},  // no blank at the end: the whole caption
      {false, "Save ", "Save MiMedia.vba"},  // the first caption that begins with it, not "Save As..."
      {false, "save ", "Save MiMedia.vba"},
      {false, "Save As...", "Save As..."},
      {false, "Save MiMedia.vba", "Save MiMedia.vba"},
      {false, "Save", nullptr},
      {false, "Remove ", nullptr},  // "Remove" does not begin with "Remove "
      {false, "", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CommandBarControls& controls = c.inMenuBar ? b.menu->Controls() : *b.file->Controls();
    CommandBarControl* found = controls.Find(c.name);
    // The two lookups differ only in how they report a miss: Find returns null, Item throws.
    if (!c.found) {
      EXPECT_EQ(found, nullptr);
      EXPECT_THROW(controls.Item(c.name), orv::vba::VbeError);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->ShownCaption(), c.found);
      EXPECT_EQ(&controls.Item(c.name), found);
    }
  }
  EXPECT_EQ(&b.bars.Item("Menu Bar"), b.menu);
  EXPECT_EQ(&b.bars.Item("standard"), b.standard);
  // Item works level by level, so a pop-up's own controls are reached from the control. "Compile "
  // matches "Compile MiMedia", the same object as place 1, since places count from 1.
  EXPECT_EQ(&b.menu->Controls().Item("Debug").Controls()->Item("Compile "), &b.debug->Controls()->Item(1));
  EXPECT_EQ(b.bars.Find("Barra de menús"), nullptr);
  try {
    b.bars.Item("Formatting");
    FAIL() << "a missing bar must raise";
  } catch (const orv::vba::VbeError& e) {
    EXPECT_EQ(e.number, orv::vba::kVbeSubscriptOutOfRange);
  }
}

TEST(CommandBarsTest, AccessKeyMarksAreNotShown) {
  // A single mark disappears, a doubled one leaves one "&" on show, and a mark with nothing after
  // it is dropped too.
  EXPECT_EQ(CommandBars::StripAccessKeys("Save &As..."), "Save As...");
  EXPECT_EQ(CommandBars::StripAccessKeys("Find && &Replace"), "Find & Replace");
  EXPECT_EQ(CommandBars::StripAccessKeys("trailing&"), "trailing");
}

TEST(CommandBarsTest, AddBeforeTheFirstTwiceGivesTheReverseOrder) {
  Bars b;
  CommandBarControls& debug = *b.debug->Controls();
  // The third argument is the place to insert before and the fourth makes the control temporary.
  // The menu goes from Compile to Publish, Compile and then to Second, Publish, Compile.
  CommandBarControl& first = debug.Add(kControlButton, kCustomControlId, 1, true);
  first.SetCaption("Publish");
  CommandBarControl& second = debug.Add(kControlButton, kCustomControlId, 1, true);
  second.SetCaption("Second");
  ASSERT_EQ(debug.Count(), 3);
  EXPECT_EQ(debug.Item(1).Caption(), "Second");
  EXPECT_EQ(debug.Item(2).Caption(), "Publish");
  EXPECT_EQ(debug.Item(3).ShownCaption(), "Compile MiMedia");
  EXPECT_EQ(second.Index(), 1);
  EXPECT_TRUE(first.Temporary());
  EXPECT_EQ(first.Id(), kCustomControlId);
  // A control inside a pop-up answers with the bar at the top of the tree, not with the pop-up
  // that holds it.
  EXPECT_EQ(first.Bar(), b.menu);

  // Before 0 or past the end appends; other types and negative places are refused.
  EXPECT_EQ(debug.Add(kControlButton, 1, 0).Index(), 4);
  // Three controls were there, so the append with 0 landed at 4 and this one lands at 5, not at
  // 99.
  EXPECT_EQ(debug.Add(kControlButton, 1, 99).Index(), 5);
  EXPECT_THROW(debug.Add(2), orv::vba::VbeError);
  EXPECT_THROW(debug.Add(kControlButton, 1, -1), orv::vba::VbeError);
}

TEST(CommandBarsTest, AHiddenControlStaysInItsMenuAndCanBeShownAgain) {
  Bars b;
  CommandBarControl& remove = b.file->Controls()->Item("Remove");
  remove.SetVisible(false);
  // Find does not skip hidden controls; otherwise a caller could not get one back to show it.
  EXPECT_EQ(b.file->Controls()->Find("Remove"), &remove);
  EXPECT_FALSE(remove.Visible());
  remove.SetVisible(true);
  EXPECT_TRUE(remove.Visible());
}

TEST(CommandBarsTest, AClickReachesEverySinkInOrderThenTheActionUnlessCancelled) {
  Bars b;
  CommandBarControl& save = b.standard->Controls().Item("Save ");
  std::vector<std::string> calls;
  save.SetAction([&](CommandBarControl&) { calls.push_back("action"); });
  // The flag is one variable handed from sink to sink: what this one sets, the next one reads. It
  // informs the others but does not stop the action.
  std::uint32_t one = save.Events().Connect([&](CommandBarControl& c, bool& handled, bool&) {
    EXPECT_EQ(&c, &save);
    EXPECT_FALSE(handled);
    handled = true;
    calls.push_back("one");
  });
  save.Events().Connect([&](CommandBarControl&, bool& handled, bool&) {
    calls.push_back(handled ? "two after handled" : "two");
  });
  save.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "two after handled", "action"}));

  calls.clear();
  // Connected last, so the two earlier sinks have already run when it cancels; only the action is
  // left out.
  std::uint32_t cancel = save.Events().Connect([&](CommandBarControl&, bool&, bool& cancelDefault) {
    cancelDefault = true;
    calls.push_back("cancel");
  });
  save.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{"one", "two after handled", "cancel"}));

  calls.clear();
  // A cookie works once: the second try with the same one returns false. With "one" gone the
  // remaining sink logs plain "two", as each click starts with handled false.
  EXPECT_TRUE(save.Events().Disconnect(cancel));
  EXPECT_TRUE(save.Events().Disconnect(one));
  EXPECT_FALSE(save.Events().Disconnect(one));
  save.Execute();
  EXPECT_EQ(calls, (std::vector<std::string>{"two", "action"}));

  calls.clear();
  save.SetEnabled(false);
  save.Execute();
  EXPECT_TRUE(calls.empty()) << "a disabled control does nothing";
}

TEST(CommandBarsTest, ASinkThatDeletesItsControlOrDisconnectsItselfIsSafe) {
  Bars b;
  // Share gives a second owner, so the control outlives its removal from the bar, which happens in
  // the middle of its own click.
  std::shared_ptr<CommandBarControl> run = b.standard->Controls().Share(2);
  int clicks = 0;
  // Declared ahead and captured by reference, because Connect returns the cookie only after the
  // sink has been built.
  std::uint32_t cookie = 0;
  cookie = run->Events().Connect([&](CommandBarControl& c, bool&, bool&) {
    ++clicks;
    c.Events().Disconnect(cookie);
    c.Delete();
  });
  bool acted = false;
  // The sink deletes the control but does not cancel, so the action still runs and finds the
  // control already without a parent.
  run->SetAction([&](CommandBarControl& c) {
    acted = true;
    EXPECT_EQ(c.Parent(), nullptr);
  });
  run->Execute();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(acted);
  EXPECT_EQ(b.standard->Controls().Count(), 1);
  // Places start at 1, so 0 means that the control is in no collection.
  EXPECT_EQ(run->Index(), 0);
  EXPECT_EQ(run->Bar(), nullptr);
  run->SetCaption("detached");  // works on the control alone
  EXPECT_EQ(run->Caption(), "detached");
}

TEST(CommandBarsTest, ListenersHearEveryChangeOnce) {
  Bars b;
  std::vector<std::pair<CommandBarControl*, BarChange>> heard;
  std::uint32_t id = b.bars.Listen([&](CommandBarControl* c, BarChange change) { heard.emplace_back(c, change); });
  CommandBarControl& remove = b.file->Controls()->Item("Remove");
  remove.SetVisible(false);
  remove.SetVisible(false);  // no change
  remove.SetEnabled(false);
  remove.SetState(kButtonDown);
  remove.SetCaption("&Remove Module1");
  // Add and Delete each report one Structure change for the same control, which gives the two
  // equal entries below.
  CommandBarControl& added = b.file->Controls()->Add(kControlButton, 1, 1);
  added.Delete();
  // The change concerns a bar and no control, so listeners get a null control and must allow for
  // it.
  b.standard->SetVisible(false);
  using P = std::pair<CommandBarControl*, BarChange>;
  EXPECT_EQ(heard, (std::vector<P>{{&remove, BarChange::Visible},
                                   {&remove, BarChange::Enabled},
                                   {&remove, BarChange::State},
                                   {&remove, BarChange::Caption},
                                   {&added, BarChange::Structure},
                                   {&added, BarChange::Structure},
                                   {nullptr, BarChange::Structure}}));
  b.bars.Unlisten(id);
  heard.clear();
  remove.SetVisible(true);
  EXPECT_TRUE(heard.empty());
}

TEST(CommandBarsTest, ClearDetachesWhatCallersStillHold) {
  // Held by pointer so that the whole tree can be destroyed while the test still owns one control
  // and one bar.
  auto b = std::make_unique<Bars>();
  std::shared_ptr<CommandBarControl> save = b->standard->Controls().Share(1);
  std::shared_ptr<CommandBar> standard = b->bars.Share("Standard");
  b->bars.Clear();
  EXPECT_EQ(b->bars.Count(), 0);
  EXPECT_EQ(save->Parent(), nullptr);
  EXPECT_EQ(standard->Parent(), nullptr);
  b.reset();
  // The bars are gone by now, so neither call may reach for a parent; the control works on its own
  // state alone.
  save->SetVisible(false);
  save->Execute();
  EXPECT_FALSE(save->Visible());
}

TEST(CommandBarsTest, BarNamesAreUnique) {
  Bars b;
  // Names compare without regard to case, so this collides with "Standard" and throws.
  EXPECT_THROW(b.bars.Add("STANDARD"), orv::vba::VbeError);
  EXPECT_EQ(b.bars.ActiveMenuBar(), b.menu);
}

}  // namespace
}  // namespace orv::vbaeditor
