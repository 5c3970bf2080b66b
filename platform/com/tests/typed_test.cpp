// Call sites bound when the program is compiled (a variable declared As the library's class)
// reach the members' typed form with raw values, and answer as the general way answers: the
// same values, conversions, defaults, named arguments and failures, whichever engine runs them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "vba/ast.h"
#include "vba/bytecode.h"

using namespace orv::com;
using orv::vba::Engine;
using orv::vba::Value;

namespace {

class Lines : public orv::vba::Host {
 public:
  void DebugPrint(const std::string& line) override { lines.push_back(line); }
  int MsgBox(const std::string&, int, const std::string&) override { return 1; }
  std::vector<std::string> lines;
};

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
};

// Bound to typed callables: the members have a typed form.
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
            .Method("Alert", [](TypedApp& a, std::string d) {
              if (d.empty()) throw Error(E_FAIL, "Alerta vacía");
              a.stored.push_back("alert " + d);
            })
            .Build();
    return info;
  }
};

// Bound to handlers that read their arguments from the call: every call goes the general way.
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
            .Method("Alert", [](GeneralApp& a, Call& c) {
              if (c.Text(0).empty()) throw Error(E_FAIL, "Alerta vacía");
              a.stored.push_back("alert " + c.Text(0));
            })
            .Build();
    return info;
  }
};

std::string Module(const std::string& body) {
  return "Public APP As OscUserApp\nPublic Sub Main()\n" + body + "End Sub\n";
}

// Runs Main with the object in APP (declared As OscUserApp); the printed lines, then the stored
// values.
template <class App>
std::vector<std::string> RunMain(const std::string& body, Engine engine) {
  orv::vba::CompileContext ctx;
  ctx.engine = engine;
  auto compiled = CompileProject({{"Module1", Module(body), false}}, {&userlib::OscUserLib()}, ctx);
  if (compiled.error) return {"compile error: " + compiled.error->ToString()};
  Lines host;
  orv::vba::Runtime rt(compiled.program, host);
  auto app = Make<App>();
  rt.SetGlobal("APP", Value::Obj(WrapDispatch(app.get())));
  auto out = rt.Call("Main");
  if (out.kind == orv::vba::Outcome::Error)
    host.lines.push_back("error " + std::to_string(out.error->number) + " at " + std::to_string(out.error->line) + ": " +
                         out.error->description + " | " + out.error->source);
  for (const std::string& s : app->stored) host.lines.push_back("stored " + s);
  return host.lines;
}

const TypedEntry* TypedOf(const ClassInfo& info, const char* name, WORD flags) {
  const ClassInfo::Slot* slot = info.FindSlot(info.IdOfName(name));
  const ClassInfo::Entry* e = slot ? ClassInfo::EntryFor(*slot, flags) : nullptr;
  return e ? e->typed.get() : nullptr;
}

TEST(Typed, TypedCallablesHaveATypedFormOfTheirDescriptorsMember) {
  const ClassInfo& info = TypedApp::Class();
  for (const char* name : {"Close", "SetIndicatorValue", "Alert"}) {
    const TypedEntry* t = TypedOf(info, name, DISPATCH_METHOD);
    ASSERT_TRUE(t) << name;
    EXPECT_EQ(t->signature, userlib::IOscUserApp().FindByName(name)) << name;
  }
  EXPECT_TRUE(TypedOf(info, "CurrentBar", DISPATCH_PROPERTYGET));
  EXPECT_TRUE(TypedOf(info, "CurrentBar", DISPATCH_PROPERTYPUT));
  EXPECT_FALSE(TypedOf(GeneralApp::Class(), "Close", DISPATCH_METHOD));
  // A callable whose kinds do not fit the descriptor has none.
  ClassBuilder<TypedApp> b(userlib::IOscUserApp(), "OscUserApp");
  ClassInfo odd = b.Method("Close", [](TypedApp&, bool, long) { return 1.0; })
                      .Get("StartBar", [](TypedApp&) { return 2.5; })
                      .Build();
  EXPECT_FALSE(TypedOf(odd, "Close", DISPATCH_METHOD));
  EXPECT_FALSE(TypedOf(odd, "StartBar", DISPATCH_PROPERTYGET));
}

TEST(Typed, TheLibrarysClassesGiveTheCompilerTheirShapes) {
  orv::vba::CompileContext ctx;
  AddToCompileContext(userlib::OscUserLib(), ctx);
  ASSERT_TRUE(ctx.hostClasses.count("OscUserApp"));
  const orv::vba::HostClassShape& shape = *ctx.hostClasses["OscUserApp"];
  const orv::vba::HostMemberShape* close = nullptr;
  for (const auto& m : shape.members)
    if (m.name == "Close") close = &m;
  ASSERT_TRUE(close);
  ASSERT_EQ(close->params.size(), 2u);
  EXPECT_EQ(close->params[0].kind, orv::vba::RawKind::Long);
  EXPECT_EQ(close->params[0].defaultValue.type(), orv::vba::VType::Long);
  EXPECT_EQ(close->result, orv::vba::RawKind::Double);
  EXPECT_EQ(close->signature, userlib::IOscUserApp().FindByName("Close"));
}

TEST(Typed, CallSitesOnADeclaredVariableAreBoundWhenCompiled) {
  orv::vba::CompileContext ctx;
  ctx.engine = Engine::Bytecode;
  auto compiled = CompileProject(
      {{"Module1", Module("  Dim k As Long, s As Double\n  For k = 0 To 3\n    s = s + APP.Close(k)\n  Next\n"
                          "  APP.SetIndicatorValue s, Line:=2\n  APP.CurrentBar = k\n"),
        false}},
      {&userlib::OscUserLib()}, ctx);
  ASSERT_FALSE(compiled.error);
  int bound = 0;
  for (const auto& m : compiled.program->modules)
    for (const auto& p : m->procs)
      for (const auto& h : p->bc->hosts) bound += h->shape != nullptr;
  EXPECT_EQ(bound, 3);
}

// Each case runs against both bindings and every engine; all must print the same.
TEST(Typed, CallsAnswerAsTheGeneralWay) {
  const char* const cases[] = {
      // Arguments of every number type, rounded to even as the conversion rounds.
      "  APP.CurrentBar = 100\n"
      "  Dim i As Integer, l As Long, d As Double, b As Boolean, s As Single, y As Byte\n"
      "  i = 3: l = 4: d = 2.5: b = True: s = 3.5: y = 7\n"
      "  Debug.Print APP.Close(i); APP.Close(l); APP.Close(d); APP.Close(b); APP.Close(s); APP.Close(y)\n"
      "  Debug.Print APP.Close(0.5); APP.Close(1.5); APP.Close(-2.5); APP.Close(l * 2 - 1); APP.Close(d / 2)\n",
      // Other types go the general way: text, Empty, a Variant holding a number, a date.
      "  Dim v As Variant, e As Variant\n"
      "  v = 2\n"
      "  Debug.Print APP.Close(\"3\"); APP.Close(e); APP.Close(v); APP.Close(#1/2/1900#)\n",
      // Omitted and named arguments, defaults from the descriptor.
      "  APP.CurrentBar = 10\n"
      "  Debug.Print APP.Close(); APP.Close(, 1); APP.Close(2, ); APP.Close(BarsAgo:=3); APP.Close(Identifier:=2)\n"
      "  APP.SetIndicatorValue 1.25\n"
      "  APP.SetIndicatorValue 2, , 3\n"
      "  APP.SetIndicatorValue 3, BarsAgo:=1\n"
      "  APP.SetIndicatorValue BarsAgo:=2, Value:=7.5\n"
      "  Call APP.SetIndicatorValue(4, 2)\n",
      // Texts: a String goes typed, a number to a text parameter the general way.
      "  APP.Alert \"uno\"\n"
      "  APP.Alert 2\n"
      "  APP.Alert\n",
      // Result types, properties, With.
      "  APP.CurrentBar = 7.5\n"
      "  Debug.Print TypeName(APP.Close(0)); TypeName(APP.CurrentBar); APP.CurrentBar\n"
      "  APP.ShouldTerminate = True\n"
      "  Debug.Print APP.ShouldTerminate; Not APP.ShouldTerminate\n"
      "  With APP\n    .CurrentBar = 3\n    Debug.Print .Close(1) + .Close(2); .CurrentBar\n  End With\n",
      // Failures, trapped: the member's error, a conversion, a count, a missing required argument,
      // overflow of an argument.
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
      "  APP.Alert \"\"\n"
      "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
      "  Err.Clear\n"
      "  Debug.Print APP.Close(1E+10)\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.CurrentBar = 3000000000#\n"
      "  Debug.Print Err.Number; APP.CurrentBar\n"
      "  APP.Close 0, BarsAgo:=1\n"
      "  Debug.Print Err.Number\n",
      // An untrapped failure ends the run with the member's error and line.
      "  Dim k As Long\n"
      "  For k = 0 To 10\n"
      "    Debug.Print APP.Close(0, k);\n"
      "  Next\n",
      // Nothing in the variable.
      "  Set APP = Nothing\n"
      "  Debug.Print APP.Close(1)\n",
  };
  for (const char* body : cases) {
    const std::vector<std::string> reference = RunMain<GeneralApp>(body, Engine::Tree);
    EXPECT_FALSE(reference.empty());
    for (const std::string& line : reference) EXPECT_EQ(line.find("compile error"), std::string::npos) << line;
    for (Engine e : {Engine::Bytecode, Engine::Untyped, Engine::Tree}) {
      EXPECT_EQ(RunMain<TypedApp>(body, e), reference) << body << " engine " << int(e);
      EXPECT_EQ(RunMain<GeneralApp>(body, e), reference) << body << " engine " << int(e);
    }
  }
}

// A site bound to one class meets an object of another: the general way, with the same values.
TEST(Typed, AnObjectOfAnotherClassGoesTheGeneralWay) {
  orv::vba::CompileContext ctx;
  ctx.engine = Engine::Bytecode;
  auto compiled = CompileProject(
      {{"Module1", Module("  Debug.Print APP.Close(1); APP.Close(2, 1)\n  APP.SetIndicatorValue 2.5\n"), false}},
      {&userlib::OscUserLib()}, ctx);
  ASSERT_FALSE(compiled.error);
  Lines host;
  orv::vba::Runtime rt(compiled.program, host);
  auto typed = Make<TypedApp>();
  auto general = Make<GeneralApp>();
  typed->currentBar = general->currentBar = 20;
  for (int round = 0; round < 2; ++round) {
    rt.SetGlobal("APP", Value::Obj(WrapDispatch(typed.get())));
    ASSERT_TRUE(rt.Call("Main").ok());
    rt.SetGlobal("APP", Value::Obj(WrapDispatch(general.get())));
    ASSERT_TRUE(rt.Call("Main").ok());
  }
  ASSERT_EQ(host.lines.size(), 4u);
  for (const std::string& line : host.lines) EXPECT_EQ(line, host.lines[0]);
  EXPECT_EQ(typed->stored, general->stored);
}

}  // namespace
