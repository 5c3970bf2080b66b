// Calls of user code bound directly to typed members of host objects answer as calls through
// Invoke do: the same values, conversions, defaults and failures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"

using namespace orv::com;
using orv::vba::Value;

namespace {

class Lines : public orv::vba::Host {
 public:
  void DebugPrint(const std::string& line) override { lines.push_back(line); }
  int MsgBox(const std::string&, int, const std::string&) override { return 1; }
  std::vector<std::string> lines;
};

// The indicator application object's state and the work of its members, the same whichever way
// they are bound.
struct AppState {
  long shouldTerminate = 0;
  long currentBar = 0;
  std::vector<std::string> stored;
  double Close(long barsAgo, long identifier) const {
    if (identifier > 5) throw Error(E_INVALIDARG, "Identificador no válido");
    return currentBar - barsAgo + identifier * 1000 + 0.5;
  }
  void SetIndicatorValue(double value, long line, long barsAgo) {
    if (line < 1 || line > 10) throw Error(E_FAIL);
    stored.push_back(std::to_string(value) + "/" + std::to_string(line) + "/" + std::to_string(barsAgo));
  }
  bool Time(long barsAgo) const {
    if (barsAgo < 0) throw std::runtime_error("negativo");
    return barsAgo % 2 == 0;
  }
};

// Bound to typed callables: the members have a direct form.
class TypedApp : public DispatchObject, public AppState {
 public:
  TypedApp() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    static const ClassInfo info =
        ClassBuilder<TypedApp>(userlib::IOscUserApp(), "OscUserApp", "OsciladorApp")
            .Field("ShouldTerminate", static_cast<long TypedApp::*>(&AppState::shouldTerminate))
            .Get("CurrentBar", [](TypedApp& a) { return a.currentBar; })
            .Put("CurrentBar", [](TypedApp& a, long bar) { a.currentBar = bar; })
            .Method("Close", [](TypedApp& a, long ago, long id) { return a.AppState::Close(ago, id); })
            .Method("SetIndicatorValue",
                    [](TypedApp& a, double v, long line, long ago) { a.AppState::SetIndicatorValue(v, line, ago); })
            .Method("Time", [](TypedApp& a, long ago) -> long { return a.AppState::Time(ago) ? 1530 : 0; })
            .Method("Alert", [](TypedApp&, std::string d) -> void { throw Error(E_FAIL, "Alerta: " + d); })
            .Build();
    return info;
  }
};

// Bound to handlers that read their arguments from the call: every call goes through Invoke.
class GeneralApp : public DispatchObject, public AppState {
 public:
  GeneralApp() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    static const ClassInfo info =
        ClassBuilder<GeneralApp>(userlib::IOscUserApp(), "OscUserApp", "OsciladorApp")
            .Get("ShouldTerminate", [](GeneralApp& a, Call& c) { c.Return(LONG(a.shouldTerminate)); })
            .Put("ShouldTerminate", [](GeneralApp& a, Call& c) { a.shouldTerminate = c.Long(0); })
            .Get("CurrentBar", [](GeneralApp& a, Call& c) { c.Return(LONG(a.currentBar)); })
            .Put("CurrentBar", [](GeneralApp& a, Call& c) { a.currentBar = c.Long(0); })
            .Method("Close", [](GeneralApp& a, Call& c) { c.Return(a.AppState::Close(c.Long(0), c.Long(1))); })
            .Method("SetIndicatorValue",
                    [](GeneralApp& a, Call& c) { a.AppState::SetIndicatorValue(c.Double(0), c.Long(1), c.Long(2)); })
            .Method("Time", [](GeneralApp& a, Call& c) { c.Return(LONG(a.AppState::Time(c.Long(0)) ? 1530 : 0)); })
            .Method("Alert", [](GeneralApp&, Call& c) { throw Error(E_FAIL, "Alerta: " + c.Text(0)); })
            .Build();
    return info;
  }
};

// Runs Main with the object as APP; the printed lines, then the stored values.
template <class App>
std::vector<std::string> RunMain(const std::string& body) {
  orv::vba::CompileContext ctx;
  ctx.globalObjects = {"APP"};
  auto compiled = CompileProject({{"Module1", "Public Sub Main()\n" + body + "End Sub\n", false}},
                                 {&userlib::OscUserLib()}, ctx);
  if (compiled.error) return {"compile error: " + compiled.error->ToString()};
  Lines host;
  orv::vba::Runtime rt(compiled.program, host);
  auto app = Make<App>();
  rt.SetGlobalObject("APP", WrapDispatch(app.get()));
  auto out = rt.Call("Main");
  if (out.kind == orv::vba::Outcome::Error)
    host.lines.push_back("error " + std::to_string(out.error->number) + ": " + out.error->description + " | " +
                         out.error->source);
  for (const std::string& s : app->stored) host.lines.push_back("stored " + s);
  return host.lines;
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

// Each case runs against both bindings; the direct one must print what Invoke prints.
TEST(Direct, CallsAnswerAsThroughInvoke) {
  const char* const cases[] = {
      // Arguments of every number type, rounded to even as the conversion rounds.
      "  APP.CurrentBar = 100\n"
      "  Dim i As Integer, l As Long, d As Double, b As Boolean, s As Single, y As Byte\n"
      "  i = 3: l = 4: d = 2.5: b = True: s = 3.5: y = 7\n"
      "  Debug.Print APP.Close(i); APP.Close(l); APP.Close(d); APP.Close(b); APP.Close(s); APP.Close(y)\n"
      "  Debug.Print APP.Close(0.5); APP.Close(1.5); APP.Close(-2.5)\n",
      // Other types go through Invoke: text, Empty, a Variant holding a number, a date.
      "  Dim v As Variant, e As Variant\n"
      "  v = 2\n"
      "  Debug.Print APP.Close(\"3\"); APP.Close(e); APP.Close(v); APP.Close(#1/2/1900#)\n",
      // Omitted and named arguments, defaults from the descriptor.
      "  APP.CurrentBar = 10\n"
      "  Debug.Print APP.Close(); APP.Close(, 1); APP.Close(2, ); APP.Close(BarsAgo:=3); APP.Close(Identifier:=2)\n"
      "  APP.SetIndicatorValue 1.25\n"
      "  APP.SetIndicatorValue 2, , 3\n"
      "  APP.SetIndicatorValue 3, BarsAgo:=1\n"
      "  Call APP.SetIndicatorValue(4, 2)\n",
      // Result types.
      "  APP.CurrentBar = 7.5\n"
      "  Debug.Print TypeName(APP.Close(0)); TypeName(APP.CurrentBar); APP.CurrentBar; TypeName(APP.Time(0)); APP.Time(1)\n"
      "  APP.ShouldTerminate = True\n"
      "  Debug.Print APP.ShouldTerminate; Not APP.ShouldTerminate\n",
      // Failures, trapped: the member's error, a conversion, a count, a missing required argument,
      // a standard exception, overflow of an argument.
      "  On Error Resume Next\n"
      "  APP.SetIndicatorValue 1, 11\n"
      "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
      "  Err.Clear\n"
      "  Debug.Print APP.Close(0, 6)\n"
      "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue \"abc\"\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue 1, 1, 1, 1\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue , 1\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  Debug.Print APP.Time(-1)\n"
      "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
      "  Err.Clear\n"
      "  Debug.Print APP.Close(1E+10)\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.CurrentBar = 3000000000#\n"
      "  Debug.Print Err.Number; APP.CurrentBar\n",
      // An untrapped failure ends the run with the member's error.
      "  APP.Close 0, 9\n",
  };
  for (const char* body : cases) {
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
