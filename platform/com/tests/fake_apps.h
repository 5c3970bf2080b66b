// Two doubles of the indicator application object with the same state and work: one whose
// members are typed callables (they get the direct and typed forms), one whose handlers read
// their arguments from the call (every call goes through Invoke). Tests run the same program
// against both and compare what it prints.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"

namespace fakeapps {

using namespace orv::com;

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
  bool Time(long barsAgo) const {
    if (barsAgo < 0) throw std::runtime_error("negativo");
    return barsAgo % 2 == 0;
  }
  void Alert(const std::string& d) {
    if (d.empty()) throw Error(E_FAIL, "Alerta vacía");
    stored.push_back("alert " + d);
  }
};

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
            .Method("Alert", [](TypedApp& a, std::string d) { a.AppState::Alert(d); })
            .Build();
    return info;
  }
};

// The same typed members named as template arguments: the typed form calls them directly.
class FixedApp : public DispatchObject, public AppState {
 public:
  FixedApp() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    static const ClassInfo info = ClassBuilder<FixedApp>(userlib::IOscUserApp(), "OscUserApp", "OsciladorApp")
                                      .Get<&FixedApp::GetTerminate>("ShouldTerminate")
                                      .Put<&FixedApp::PutTerminate>("ShouldTerminate")
                                      .Get<&FixedApp::GetBar>("CurrentBar")
                                      .Put<&FixedApp::PutBar>("CurrentBar")
                                      .Method<&AppState::Close>("Close")
                                      .Method<&AppState::SetIndicatorValue>("SetIndicatorValue")
                                      .Method<&FixedApp::TimeOf>("Time")
                                      .Method<&AppState::Alert>("Alert")
                                      .Build();
    return info;
  }
  long GetTerminate() const { return shouldTerminate; }
  void PutTerminate(long v) { shouldTerminate = v; }
  long GetBar() const { return currentBar; }
  void PutBar(long bar) { currentBar = bar; }
  long TimeOf(long ago) const { return Time(ago) ? 1530 : 0; }
};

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
            .Method("Alert", [](GeneralApp& a, Call& c) { a.AppState::Alert(c.Text(0)); })
            .Build();
    return info;
  }
};

// Runs Main of `module` with the object: a global object APP (ctx.globalObjects names it), or the
// module variable APP otherwise. The printed lines, the error that ended the run with its line,
// then the stored values.
template <class App>
std::vector<std::string> RunMain(const std::string& module, orv::vba::CompileContext ctx) {
  const bool globalObject = !ctx.globalObjects.empty();
  auto compiled = CompileProject({{"Module1", module, false}}, {&userlib::OscUserLib()}, ctx);
  if (compiled.error) return {"compile error: " + compiled.error->ToString()};
  Lines host;
  orv::vba::Runtime rt(compiled.program, host);
  auto app = Make<App>();
  if (globalObject) rt.SetGlobalObject("APP", WrapDispatch(app.get()));
  else rt.SetGlobal("APP", orv::vba::Value::Obj(WrapDispatch(app.get())));
  auto out = rt.Call("Main");
  if (out.kind == orv::vba::Outcome::Error)
    host.lines.push_back("error " + std::to_string(out.error->number) + " at " + std::to_string(out.error->line) + ": " +
                         out.error->description + " | " + out.error->source);
  for (const std::string& s : app->stored) host.lines.push_back("stored " + s);
  return host.lines;
}

// Programs (bodies of Main using APP) whose output must not depend on how APP's members are
// reached: conversions, defaults, named arguments, results and failures.
inline const char* const kCalls[] = {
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
    // Variables and constants as arguments, of the parameter's kind and of others.
    "  APP.CurrentBar = 50\n"
    "  Dim v As Variant, w As Double, n As Long\n"
    "  v = 3&: w = 1.5: n = 4\n"
    "  Debug.Print APP.Close(v); APP.Close(w); APP.Close(n, v); APP.Close(2&); APP.Close(v, w)\n"
    "  v = 2.5\n"
    "  Debug.Print APP.Close(v)\n"
    "  v = 7&\n"
    "  APP.SetIndicatorValue v, v\n"
    "  APP.SetIndicatorValue w, n, v\n",
    // Results into typed variables: of their kind, converted as an assignment converts them,
    // failing as it fails.
    "  Dim d As Double, l As Long, b As Boolean, v As Variant\n"
    "  APP.CurrentBar = 20\n"
    "  d = APP.Close(1): l = APP.Close(2): b = APP.Close(0): v = APP.Close(3)\n"
    "  Debug.Print d; l; b; v\n"
    "  l = APP.CurrentBar: d = APP.CurrentBar: b = APP.CurrentBar\n"
    "  Debug.Print l; d; b\n"
    "  On Error Resume Next\n"
    "  l = APP.Close(0, 6)\n"
    "  Debug.Print Err.Number; l\n"
    "  Err.Clear\n"
    "  APP.CurrentBar = 2147480000\n"
    "  l = APP.Close(0, 5)\n"
    "  Debug.Print Err.Number; l\n"
    "  Err.Clear\n"
    "  d = APP.Close(0, 5)\n"
    "  Debug.Print Err.Number; d\n",
    // Results into register locals from members given registers, variables and constants: raw
    // when each holds its parameter's kind, else converted the general way.
    "  Dim v As Variant, d As Double, l As Long, n As Long, k As Long, b As Boolean\n"
    "  APP.CurrentBar = 40\n"
    "  v = 2&: n = 3\n"
    "  For k = 0 To 2\n    d = APP.Close(k, n)\n    l = APP.Close(v, k)\n    Debug.Print d; l;\n  Next\n"
    "  Debug.Print\n"
    "  v = 1.5: d = APP.Close(v): l = APP.CurrentBar: b = APP.Time(n)\n"
    "  Debug.Print d; l; b\n"
    "  v = \"x\"\n"
    "  On Error Resume Next\n"
    "  d = APP.Close(v)\n"
    "  Debug.Print Err.Number; d\n",
    // Texts: a String goes typed, a number to a text parameter the general way.
    "  APP.Alert \"uno\"\n"
    "  APP.Alert 2\n"
    "  APP.Alert\n",
    // Result types, properties, With.
    "  APP.CurrentBar = 7.5\n"
    "  Debug.Print TypeName(APP.Close(0)); TypeName(APP.CurrentBar); APP.CurrentBar; TypeName(APP.Time(0)); APP.Time(1)\n"
    "  APP.ShouldTerminate = True\n"
    "  Debug.Print APP.ShouldTerminate; Not APP.ShouldTerminate\n"
    "  With APP\n    .CurrentBar = 3\n    Debug.Print .Close(1) + .Close(2); .CurrentBar\n  End With\n",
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
    "  APP.Alert \"\"\n"
    "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
    "  Err.Clear\n"
    "  Debug.Print APP.Time(-1)\n"
    "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
    "  Err.Clear\n"
    "  Debug.Print APP.Close(1E+10)\n"
    "  Debug.Print Err.Number\n"
    "  Err.Clear\n"
    "  APP.CurrentBar = 3000000000#\n"
    "  Debug.Print Err.Number; APP.CurrentBar\n"
    "  APP.Close 0, BarsAgo:=1\n"
    "  Debug.Print Err.Number\n",
    // Running sums of results in Double variables (registers, as they are not printed
    // themselves): raw when the member gives a Double, else the operator's own rules; overflow,
    // a member's failure and Nothing fail as the general way.
    "  Dim k As Long, s As Double, p As Double, t As Double, v As Variant, r As Variant\n"
    "  APP.CurrentBar = 30\n"
    "  For k = 0 To 3\n    s = s + APP.Close(k)\n    p = p - APP.Close(k, 1)\n  Next\n"
    "  t = 2: t = t * APP.Close(1)\n"
    "  With APP\n    t = t + .Close(2)\n  End With\n"
    "  v = 2: s = s + APP.Close(v): v = 1.5: p = p + APP.Close(v)\n"
    "  r = s & \" \" & p & \" \" & t\n"
    "  Debug.Print r\n"
    "  s = s + APP.Time(0): p = p - APP.Time(1)\n"
    "  r = s & \" \" & p\n"
    "  Debug.Print r\n"
    "  On Error Resume Next\n"
    "  t = 1E+308: t = t * APP.Close(1)\n"
    "  r = Err.Number & \" \" & t\n"
    "  Debug.Print r\n"
    "  Err.Clear\n"
    "  s = s + APP.Close(0, 7)\n"
    "  r = Err.Number & \" \" & s\n"
    "  Debug.Print r\n"
    "  Err.Clear\n"
    "  Set APP = Nothing\n"
    "  s = s + APP.Close(0)\n"
    "  r = Err.Number & \" \" & s\n"
    "  Debug.Print r\n",
    // An untrapped failure ends the run with the member's error and line.
    "  Dim k As Long\n"
    "  For k = 0 To 10\n"
    "    Debug.Print APP.Close(0, k);\n"
    "  Next\n",
    "  APP.Close 0, 9\n",
};

}  // namespace fakeapps
