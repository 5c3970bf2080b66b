// Calls of user code bound directly to typed members of host objects answer as calls through
// Invoke do: the same values, conversions, defaults and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "fake_apps.h"

using namespace orv::com;
using orv::vba::Value;

namespace {

using fakeapps::GeneralApp;
using fakeapps::TypedApp;

// Runs Main with the object as the global object APP; the printed lines, then the stored values.
template <class App>
std::vector<std::string> RunMain(const std::string& body) {
  orv::vba::CompileContext ctx;
  ctx.globalObjects = {"APP"};
  return fakeapps::RunMain<App>("Public Sub Main()\n" + body + "End Sub\n", ctx);
}

const ClassInfo::Entry* EntryOf(const ClassInfo& info, const char* name, WORD flags) {
  const ClassInfo::Slot* slot = info.FindSlot(info.IdOfName(name));
  return slot ? ClassInfo::EntryFor(*slot, flags) : nullptr;
}

TEST(Direct, TypedMembersOfNumbersAndBooleansHaveADirectForm) {
  const ClassInfo& typed = TypedApp::Class();
  for (const char* name : {"Close", "SetIndicatorValue", "Time"})
    EXPECT_TRUE(EntryOf(typed, name, DISPATCH_METHOD)->direct) << name;
  EXPECT_TRUE(EntryOf(typed, "CurrentBar", DISPATCH_PROPERTYGET)->direct);
  EXPECT_TRUE(EntryOf(typed, "CurrentBar", DISPATCH_PROPERTYPUT)->direct);
  // A text parameter, and handlers that read the call, go through Invoke.
  EXPECT_FALSE(EntryOf(typed, "Alert", DISPATCH_METHOD)->direct);
  EXPECT_FALSE(EntryOf(GeneralApp::Class(), "Close", DISPATCH_METHOD)->direct);
  // A callable whose kinds do not fit the descriptor (a double for a Long result would be
  // converted by Invoke) has none either.
  ClassBuilder<TypedApp> b(userlib::IOscUserApp(), "OscUserApp");
  ClassInfo odd = b.Method("Time", [](TypedApp&, long) { return 2.5; })
                      .Method("Close", [](TypedApp&, bool, long) { return 1.0; })
                      .Get("StartBar", [](TypedApp&) { return true; })
                      .Build();
  EXPECT_FALSE(EntryOf(odd, "Time", DISPATCH_METHOD)->direct);
  EXPECT_FALSE(EntryOf(odd, "Close", DISPATCH_METHOD)->direct);
  EXPECT_FALSE(EntryOf(odd, "StartBar", DISPATCH_PROPERTYGET)->direct);
}

// Each case of the shared table runs against both bindings; the direct one must print what
// Invoke prints.
TEST(Direct, CallsAnswerAsThroughInvoke) {
  for (const char* body : fakeapps::kCalls) {
    std::vector<std::string> general = RunMain<GeneralApp>(body);
    EXPECT_EQ(RunMain<TypedApp>(body), general) << body;
    EXPECT_FALSE(general.empty());
    for (const std::string& line : general) EXPECT_EQ(line.find("compile error"), std::string::npos) << line;
  }
}

TEST(Direct, AFailingDirectCallLeavesErrorInfoForTheHost) {
  ClearErrorInfo();
  std::vector<std::string> lines = RunMain<TypedApp>("  APP.SetIndicatorValue 1, 0\n");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("error -2147467259", 0), 0u) << lines[0];
  std::optional<ErrorInfo> info = GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->source, "OsciladorApp");
  EXPECT_TRUE(info->iid == userlib::IOscUserApp().iid);
}

}  // namespace
