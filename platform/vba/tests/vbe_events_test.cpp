// What the project collection tells its host when projects leave it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vba/vbe.h"

namespace {

using orv::vba::VBProject;
using orv::vba::Vbe;

TEST(VbeEventsTest, TheRemovalHookSeesEachProjectBeforeItGoes) {
  Vbe vbe;
  VBProject& one = vbe.VBProjects().Add();
  one.SetName("Uno");
  VBProject& two = vbe.VBProjects().Add();
  two.SetName("Dos");
  std::vector<std::string> heard;
  vbe.SetOnProjectRemoved([&](VBProject& p) {
    // The count is taken inside the hook and still includes the project that is leaving, hence
    // "Dos of 2" for the first removal.
    heard.push_back(p.Name() + " of " + std::to_string(p.Collection().Count()));
  });
  vbe.VBProjects().Remove(two);
  vbe.VBProjects().Remove(one);
  EXPECT_EQ(heard, (std::vector<std::string>{"Dos of 2", "Uno of 1"}));
  EXPECT_EQ(vbe.VBProjects().Count(), 0);
  EXPECT_EQ(vbe.ActiveVBProject(), nullptr);
}

TEST(VbeEventsTest, AHookThatRemovesTheProjectItselfLeavesTheCollectionSound) {
  Vbe vbe;
  VBProject& one = vbe.VBProjects().Add();
  VBProject& two = vbe.VBProjects().Add();
  int calls = 0;
  // The counter stops the recursion after one nested call. The nested Remove calls the hook a
  // second time and takes the project out, so the outer Remove must cope with finding it gone and
  // must not remove the other project instead.
  vbe.SetOnProjectRemoved([&](VBProject& p) {
    if (++calls == 1) vbe.VBProjects().Remove(p);  // a nested removal of the same project
  });
  vbe.VBProjects().Remove(one);
  EXPECT_EQ(calls, 2);
  ASSERT_EQ(vbe.VBProjects().Count(), 1);
  EXPECT_EQ(&vbe.VBProjects().Item(1), &two);
  EXPECT_EQ(vbe.ActiveVBProject(), &two);
}

}  // namespace
