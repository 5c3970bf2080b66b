// Call sites bound when the program is compiled (a variable declared As the library's class)
// reach the members' typed form with raw values, and answer as the general way answers: the
// same values, conversions, defaults, named arguments and failures, whichever engine runs them.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "fake_apps.h"
#include "vba/ast.h"
#include "vba/bytecode.h"

using namespace orv::com;
using orv::vba::Engine;
using orv::vba::Value;

namespace {

using fakeapps::FixedApp;
using fakeapps::GeneralApp;
using fakeapps::Lines;
using fakeapps::TypedApp;

std::string Module(const std::string& body) {
  return "Public APP As OscUserApp\nPublic Sub Main()\n" + body + "End Sub\n";
}

// Runs Main with the object in APP (declared As OscUserApp); the printed lines, then the stored
// values.
template <class App>
std::vector<std::string> RunMain(const std::string& body, Engine engine) {
  orv::vba::CompileContext ctx;
  ctx.engine = engine;
  return fakeapps::RunMain<App>(Module(body), ctx);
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
  // Members named as template arguments, and lambdas without captures, store no callable.
  for (const char* name : {"Close", "SetIndicatorValue", "Time", "Alert"}) {
    const TypedEntry* t = TypedOf(FixedApp::Class(), name, DISPATCH_METHOD);
    ASSERT_TRUE(t) << name;
    EXPECT_FALSE(t->callable) << name;
    EXPECT_FALSE(TypedOf(info, name, DISPATCH_METHOD)->callable) << name;
  }
  EXPECT_FALSE(TypedOf(FixedApp::Class(), "CurrentBar", DISPATCH_PROPERTYPUT)->callable);
  EXPECT_TRUE(TypedOf(info, "ShouldTerminate", DISPATCH_PROPERTYGET)->callable);  // a Field keeps its member pointer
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

// The program prints on every engine, through each of the application objects Apps, what it prints
// through the general binding on the tree engine, and compiles.
template <class... Apps>
void ExpectAsTheGeneralWay(const char* body) {
  const std::vector<std::string> reference = RunMain<GeneralApp>(body, Engine::Tree);
  ASSERT_FALSE(reference.empty());
  for (const std::string& line : reference) EXPECT_EQ(line.find("compile error"), std::string::npos) << line;
  for (Engine e : {Engine::Bytecode, Engine::Untyped, Engine::Tree})
    ([&] { EXPECT_EQ(RunMain<Apps>(body, e), reference) << body << " engine " << int(e); }(), ...);
}

// Each case of the shared table, and Nothing in the variable, runs against both bindings and
// every engine; all must print the same.
TEST(Typed, CallsAnswerAsTheGeneralWay) {
  std::vector<const char*> cases(std::begin(fakeapps::kCalls), std::end(fakeapps::kCalls));
  cases.push_back(
      // Nothing in the variable.
      "  Set APP = Nothing\n"
      "  Debug.Print APP.Close(1)\n");
  for (const char* body : cases) ExpectAsTheGeneralWay<TypedApp, FixedApp, GeneralApp>(body);
}

// Main compiled for the bytecode, run twice on a typed and on a general application object in
// turn (the current bar 20 on both), so that each site bound to one class meets the other: the
// printed lines, and what each object stored.
struct Alternated {
  std::vector<std::string> lines, typedStored, generalStored;
};
Alternated RunOnBothClassesInTurn(const std::string& body) {
  orv::vba::CompileContext ctx;
  ctx.engine = Engine::Bytecode;
  auto compiled = CompileProject({{"Module1", Module(body), false}}, {&userlib::OscUserLib()}, ctx);
  EXPECT_FALSE(compiled.error);
  if (compiled.error) return {};
  Lines host;
  orv::vba::Runtime rt(compiled.program, host);
  auto typed = Make<TypedApp>();
  auto general = Make<GeneralApp>();
  typed->currentBar = general->currentBar = 20;
  for (int round = 0; round < 2; ++round) {
    rt.SetGlobal("APP", Value::Obj(WrapDispatch(typed.get())));
    EXPECT_TRUE(rt.Call("Main").ok());
    rt.SetGlobal("APP", Value::Obj(WrapDispatch(general.get())));
    EXPECT_TRUE(rt.Call("Main").ok());
  }
  return {host.lines, typed->stored, general->stored};
}

// A site bound to one class meets an object of another: the general way, with the same values.
TEST(Typed, AnObjectOfAnotherClassGoesTheGeneralWay) {
  const Alternated run = RunOnBothClassesInTurn("  Debug.Print APP.Close(1); APP.Close(2, 1)\n  APP.SetIndicatorValue 2.5\n");
  ASSERT_EQ(run.lines.size(), 4u);
  for (const std::string& line : run.lines) EXPECT_EQ(line, run.lines[0]);
  EXPECT_EQ(run.typedStored, run.generalStored);
}

// Sites whose result goes into a register (a running sum, a member's result into a typed local)
// meet objects of both classes in turn: each call answers as the general way, and a site bound
// for one class is bound again for the other.
TEST(Typed, RegisterSitesFollowTheObjectsClass) {
  const Alternated run = RunOnBothClassesInTurn(
      "  Dim k As Long, s As Double, d As Double, l As Long\n"
      "  For k = 0 To 2\n    s = s + APP.Close(k)\n  Next\n"
      "  d = APP.Close(k, 1): l = APP.CurrentBar\n"
      "  Debug.Print s; d; l\n");
  ASSERT_EQ(run.lines.size(), 4u);
  EXPECT_EQ(run.lines[0], " 58.5  1017.5  20 ");
  for (const std::string& line : run.lines) EXPECT_EQ(line, run.lines[0]);
}

// Conditions that start with a bound member whose result is a whole number or a Boolean (`Not
// APP.ShouldTerminate And i <= n`) run raw while the member answers raw: each prints what the
// tree interpreter prints with the general object, on both objects and every engine, and on the
// bytecode with the two objects in turn.
TEST(Typed, ConditionsOnAMembersWholeNumberAnswerAsTheGeneralWay) {
  const char* const cases[] = {
      // The template's loop: stopped by True, not by 1 (Not 1 is -2, which And keeps true).
      "  Dim i As Long, n As Long\n"
      "  n = 6\n"
      "  While Not APP.ShouldTerminate And i <= n\n"
      "    If i = 2 Then APP.ShouldTerminate = 1\n"
      "    If i = 4 Then APP.ShouldTerminate = True\n"
      "    i = i + 1\n"
      "  Wend\n"
      "  Debug.Print i; APP.ShouldTerminate\n",
      // Or, a member alone and under Not, Do loops and If, a register Boolean on the right.
      "  Dim k As Long, b As Boolean\n"
      "  APP.CurrentBar = 0\n"
      "  Do Until APP.CurrentBar Or k >= 3\n    k = k + 1\n  Loop\n"
      "  Debug.Print k\n"
      "  APP.CurrentBar = 12\n"
      "  If APP.CurrentBar And b Then Debug.Print \"and\" Else Debug.Print \"not and\"\n"
      "  b = True\n"
      "  If APP.CurrentBar And b Then Debug.Print \"and\" Else Debug.Print \"not and\"\n"
      "  If Not APP.CurrentBar Then Debug.Print \"not\" Else Debug.Print \"not not\"\n"
      "  APP.CurrentBar = -1\n"
      "  If Not APP.CurrentBar Then Debug.Print \"not\" Else Debug.Print \"not not\"\n"
      "  If APP.CurrentBar Then Debug.Print \"alone\"\n"
      "  For k = 0 To 3\n"
      "    If APP.Time(k) And k > 0 Then Debug.Print k;\n"
      "    If Not APP.Time(k) Or k = 3 Then Debug.Print -k;\n"
      "  Next\n"
      "  Debug.Print\n",
      // A member that fails inside the condition, trapped and not; Nothing in the variable.
      "  On Error Resume Next\n"
      "  If Not APP.Time(-1) And True Then Debug.Print \"taken\" Else Debug.Print \"else\"\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  Set APP = Nothing\n"
      "  If Not APP.ShouldTerminate And 1 < 2 Then Debug.Print \"taken\"\n"
      "  Debug.Print Err.Number\n"
      "  On Error GoTo 0\n"
      "  While APP.CurrentBar Or False\n  Wend\n",
  };
  for (const char* body : cases) ExpectAsTheGeneralWay<TypedApp, GeneralApp>(body);
  // The loop's site bound to one class meets the other, twice.
  const Alternated run = RunOnBothClassesInTurn(
      "  Dim i As Long\n"
      "  APP.ShouldTerminate = 0\n"
      "  While Not APP.ShouldTerminate And i <= 3\n"
      "    i = i + 1\n"
      "    If i = 3 Then APP.ShouldTerminate = True\n"
      "  Wend\n"
      "  Debug.Print i\n");
  ASSERT_EQ(run.lines.size(), 4u);
  for (const std::string& line : run.lines) EXPECT_EQ(line, " 3 ");
}

}  // namespace
