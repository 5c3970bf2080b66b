// User code calling host objects through the Object interface: properties, methods with
// omitted and named arguments, object results, With blocks, and the generated class template
// driven end to end by a fake application object.
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "harness.h"
#include "testsupport/indicator_class.h"
#include "vba/object.h"

namespace {

using orv::vba::CallArgs;
using orv::vba::Ref;
using orv::vba::Value;

// A scripted application object: a table of members with parameter names and defaults, the way
// an automation bridge describes them. Every call is logged with its bound arguments.
class FakeApp : public orv::vba::Object {
 public:
  // One row of the member table. The row's index in members_ is the member id that MemberId hands
  // out and Invoke receives, so a row stands for the same member as long as the table is not
  // reordered.
  struct Member {
    std::string name;
    // Position matters twice: positional arguments bind by index, and the log prints the bound
    // values in this order. A call that leaves a Missing default unfilled raises 449.
    std::vector<std::pair<std::string, Value>> params;  // name, default (Missing = required)
    // A property takes no parameters. Invoke reads or writes it in props_ and never reaches the
    // binding code below.
    bool property = false;
  };

  // Every instance gets the same table, including the one GetSymbolInfoEx returns. ShouldTerminate
  // is id 0 and Close is id 3. Invoke also compares some names literally, so renaming Close, Fail,
  // CurrentBar or GetSymbolInfoEx here means changing it there too.
  FakeApp() {
    members_ = {
        {"ShouldTerminate", {}, true},
        {"CurrentBar", {}, true},
        {"StartBar", {}, true},
        {"Close", {{"BarsAgo", Value::Lng(0)}, {"Identifier", Value::Lng(0)}}, false},
        {"SetIndicatorValue", {{"Value", Value::Missing()}, {"Line", Value::Lng(1)}, {"BarsAgo", Value::Lng(0)}}, false},
        {"Buy", {{"Type", Value::Lng(1)}, {"Contracts", Value::Lng(1)}, {"Price", Value::Dbl(0)}, {"Label", Value::Str("")}, {"Identifier", Value::Lng(0)}}, false},
        {"PaintSeries", {{"Value", Value::Missing()}, {"Color", Value::Lng(-1)}, {"LineNumber", Value::Lng(0)}, {"Width", Value::Lng(1)}}, false},
        {"GetSymbolInfoEx", {}, false},
        {"Name", {}, true},
        {"Fail", {}, false},
    };
  }

  std::string ClassName() const override { return className; }
  // The address of this object's own table, so two FakeApps have different keys even though their
  // tables hold the same rows.
  const void* ClassKey() const override { return &members_; }
  // Ignores case, as the language does, and returns the first match or -1. The counter goes up on
  // failed lookups too, and MemberIdsAreCachedPerCallSite relies on it to see how often the
  // runtime asks.
  int MemberId(std::string_view name) override {
    ++lookups;
    for (std::size_t i = 0; i < members_.size(); ++i)
      if (orv::vba::EqualsNoCase(members_[i].name, name)) return int(i);
    return -1;
  }

  // Properties are settled first, then Fail, then arguments are bound to one value per parameter,
  // and only then does the member act. An id outside the table, such as -1, makes at() throw
  // instead of reading past the end.
  Value Invoke(int id, unsigned flags, CallArgs& args) override {
    const Member& m = members_.at(std::size_t(id));
    if (m.property) {
      // operator[] creates the entry on first use, so reading a property nobody has set gives a
      // default Value rather than an error. The reference stays valid if onBar adds other
      // properties, because std::map does not move its elements.
      Value& slot = props_[m.name];
      if (flags & orv::vba::kPropertyPut) {
        // On a put, the new value is the last positional argument.
        slot = args.positional.back();
        log.push_back(m.name + "=" + slot.ToString());
        // Runs after the value is stored and logged, so the callback sees the new bar and can
        // change other properties before the script's next statement. Tests use it to set
        // ShouldTerminate in the middle of a loop.
        if (m.name == "CurrentBar" && onBar) onBar(*this, slot.ToLong());
        return Value();
      }
      if (!args.positional.empty()) orv::vba::Raise(450);
      return slot;
    }
    // Thrown before any binding, with its own description and source, so a test can check that
    // both arrive in Err unchanged.
    if (m.name == "Fail") throw orv::vba::RuntimeError(1004, "Datos no disponibles", "OscUserApp");
    // Bind positional, then named, then defaults.
    std::vector<Value> bound(m.params.size(), Value::Missing());
    // This check also keeps the copy below within bound, which has exactly one slot per parameter.
    if (args.positional.size() > m.params.size()) orv::vba::Raise(450);
    for (std::size_t i = 0; i < args.positional.size(); ++i) bound[i] = args.positional[i];
    // names and namedValues run in parallel: names[k] belongs to namedValues[k]. With Value:=3,
    // BarsAgo:=4 slots 0 and 2 are filled, and slot 1 (Line) stays Missing until it takes its
    // default of 1.
    for (std::size_t k = 0; k < args.names.size(); ++k) {
      bool found = false;
      for (std::size_t i = 0; i < m.params.size(); ++i)
        if (orv::vba::EqualsNoCase(m.params[i].first, args.names[k])) { bound[i] = args.namedValues[k]; found = true; }
      if (!found) orv::vba::Raise(448);
    }
    // Built for each method that gets this far but logged only at the end. Close and
    // GetSymbolInfoEx return earlier, so they leave no trace in the log the tests compare.
    std::string entry = m.name + "(";
    for (std::size_t i = 0; i < bound.size(); ++i) {
      // An argument skipped between commas is treated like one left off the end: PaintSeries 1, ,
      // 2 is logged as PaintSeries(1,-1,2,1), with Color and Width from the table.
      if (bound[i].IsMissing()) {
        if (m.params[i].second.IsMissing()) orv::vba::Raise(449);
        bound[i] = m.params[i].second;
      }
      entry += (i ? "," : "") + bound[i].ToString();
    }
    entry += ")";
    if (m.name == "Close") {
      // The price depends on the current bar, which makes results easy to predict: at bar 5,
      // Close(2) is 100 + 5 - 2 = 103. Before any bar is set it counts as 0, so Close(0) is 100.
      // Identifier is bound but has no effect.
      std::int32_t bar = props_["CurrentBar"].IsEmpty() ? 0 : props_["CurrentBar"].ToLong();
      return Value::Dbl(100.0 + bar - bound[0].ToLong());
    }
    if (m.name == "GetSymbolInfoEx") {
      Ref<FakeApp> info(new FakeApp);
      info->className = "SymbolInfo";
      info->props_["Name"] = Value::Str("IBEX 35");
      // The AddRef provides the count held by the returned Ref, since info drops its own when this
      // block ends.
      return Value::Obj(Ref<orv::vba::Object>(info.get() ? (info->AddRef(), info.get()) : nullptr));
    }
    log.push_back(entry);
    return Value();
  }

  Value DefaultValue() override { return props_["Name"]; }

  void SetProp(const std::string& name, Value v) { props_[name] = std::move(v); }
  Value Prop(const std::string& name) { return props_[name]; }

  std::string className = "OscUserApp";
  std::vector<std::string> log;
  int lookups = 0;
  std::function<void(FakeApp&, std::int32_t)> onBar;

 private:
  // Filled by the constructor and not changed afterwards, so ids already handed out stay valid.
  std::vector<Member> members_;
  // Keyed by the table's spelling, whatever case the script used. SetProp does not go through
  // MemberId, so tests must write the name exactly as in the table.
  std::map<std::string, Value> props_;
};

// Compiles one module named Designer and gives it a FakeApp as the global App. If compilation
// fails, error is set while app and rt stay null, so each test asserts that error is empty before
// calling Run.
struct Fixture {
  explicit Fixture(const std::string& source, bool isClass = false) {
    orv::vba::CompileContext ctx;
    ctx.globalObjects = {"App"};
    ctx.typeNames = {"OscUserApp", "Indicator", "ISymbolInfo"};
    ctx.constants = {{"AtMarket", 2}, {"AtStop", 1}};
    auto r = orv::vba::Compile({{"Designer", source, isClass}}, ctx);
    if (r.error) {
      error = r.error->ToString();
      return;
    }
    app = Ref<FakeApp>(new FakeApp);
    rt = std::make_unique<orv::vba::Runtime>(r.program, host);
    // Share gives the runtime its own reference while the fixture keeps app, so tests can set
    // properties before the run and read the log after it.
    rt->SetGlobalObject("App", Ref<orv::vba::Object>::Share(app.get()));
  }
  // Returns everything the host has captured so far, so a second call on the same fixture would
  // include the first call's output. A failed call adds an error line after it.
  std::string Run(const std::string& proc = "Main") {
    auto out = rt->Call(proc);
    std::string s = host.Text();
    if (!out.ok()) s += (s.empty() ? "" : "\n") + std::string("error ") + std::to_string(out.error->number) + ": " + out.error->description;
    return s;
  }
  std::string error;
  vbatest::CaptureHost host;
  Ref<FakeApp> app;
  // Declared after host and app, so it is destroyed before them. The runtime was constructed with
  // host and must not outlive it.
  std::unique_ptr<orv::vba::Runtime> rt;
};

std::string Joined(const std::vector<std::string>& v) {
  std::string s;
  for (const auto& x : v) s += (s.empty() ? "" : " ") + x;
  return s;
}

// A space before a parenthesis makes it part of the first argument: (App.Close(0) + App.Close(1))
// / 2 is (105 + 104) / 2 = 104.5, not a call followed by a division. AtMarket is 2, so the first
// Buy logs Buy(2,2,0,,0), where the gap is the empty Label.
TEST(HostObjects, PropertiesAndMethodsWithOmittedAndNamedArguments) {
  Fixture f(
      "Sub Main()\n"
      "App.CurrentBar = 5\n"
      "Debug.Print App.CurrentBar; App.Close; App.Close(2); App.Close(BarsAgo:=1)\n"
      "App.SetIndicatorValue App.Close * 2\n"
      "App.SetIndicatorValue (App.Close(0) + App.Close(1)) / 2\n"
      "With App\n"
      ".SetIndicatorValue (.Close(0) + .Close(1)) / 2, 2\n"
      "End With\n"
      "App.SetIndicatorValue 7, 2\n"
      "App.SetIndicatorValue Value:=3, BarsAgo:=4\n"
      "App.PaintSeries 1, , 2\n"
      "App.Buy Type:=AtMarket, Contracts:=2\n"
      "Call App.Buy(AtStop, , 10.5, \"x\")\n"
      "End Sub");
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.Run(), " 5  105  103  104 ");
  EXPECT_EQ(Joined(f.app->log),
            "CurrentBar=5 SetIndicatorValue(210,1,0) SetIndicatorValue(104.5,1,0) SetIndicatorValue(104.5,2,0) SetIndicatorValue(7,2,0) SetIndicatorValue(3,1,4) "
            "PaintSeries(1,-1,2,1) Buy(2,2,0,,0) Buy(1,1,10.5,x,0)");
}

// The same call site runs 1000 times but may look up its member only once. CurrentBar is never
// set, so each Close(0) is 100 and the sum is 100000.
TEST(HostObjects, MemberIdsAreCachedPerCallSite) {
  Fixture f("Sub Main()\nDim i As Long, s As Double\nFor i = 1 To 1000\ns = s + App.Close(0)\nNext\nDebug.Print s\nEnd Sub");
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.Run(), " 100000 ");
  EXPECT_EQ(f.app->lookups, 1);
}

// Each number has a different origin: 1004 is thrown by Fail, 438 follows from MemberId returning
// -1, 449 is the missing Value of SetIndicatorValue, and 448 is a named argument Buy does not
// have.
TEST(HostObjects, ErrorsOfTheHostReachUserCode) {
  Fixture f(
      "Sub Main()\n"
      "On Error Resume Next\n"
      "App.Fail\n"
      "Debug.Print Err.Number; Err.Description; \"/\"; Err.Source\n"
      "App.NoSuchMember\n"
      "Debug.Print Err.Number\n"
      "App.SetIndicatorValue\n"
      "Debug.Print Err.Number\n"
      "App.Buy Cantidad:=3\n"
      "Debug.Print Err.Number\n"
      "End Sub");
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.Run(), " 1004 Datos no disponibles/OscUserApp\n 438 \n 449 \n 448 ");
}

TEST(HostObjects, ObjectResultsSetAndWith) {
  Fixture f(
      "Sub Main()\n"
      "Dim si As ISymbolInfo, o As Object\n"
      "Set si = App.GetSymbolInfoEx()\n"
      "Debug.Print TypeName(si); si.Name; si Is Nothing; o Is Nothing\n"
      "Set o = si\n"
      "Debug.Print o Is si; TypeName(App)\n"
      "With App\n"
      ".StartBar = 3\n"
      ".CurrentBar = .StartBar + 1\n"
      "Debug.Print .CurrentBar\n"
      "End With\n"
      "Set o = Nothing\n"
      "Debug.Print o Is Nothing\n"
      "End Sub");
  ASSERT_EQ(f.error, "");
  EXPECT_EQ(f.Run(), "SymbolInfoIBEX 35FalseTrue\nTrueOscUserApp\n 4 \nTrue");
}

TEST(HostObjects, NotOnLongIsBitwiseSoOnlyTrueStopsTheLoop) {
  // With VBA's bitwise Not, Not 1 = -2, which is still true: only True (-1) ends the loop.
  const char* src =
      "Sub Main()\nDim i As Long\ni = 1\n"
      "While Not App.ShouldTerminate And i <= 10\n"
      "App.CurrentBar = i\n"
      "i = i + 1\n"
      "Wend\n"
      "Debug.Print i\nEnd Sub";
  // The callback sets the value during bar 3, after which i becomes 4. With -1, Not gives 0 and
  // the loop ends at 4. With 1, Not gives -2, so only i <= 10 ends it, at 11.
  for (auto [stopValue, expected] : {std::pair{-1, " 4 "}, std::pair{1, " 11 "}}) {
    Fixture f(src);
    ASSERT_EQ(f.error, "");
    f.app->SetProp("ShouldTerminate", Value::Lng(0));
    f.app->onBar = [stop = stopValue](FakeApp& app, std::int32_t bar) {
      if (bar == 3) app.SetProp("ShouldTerminate", Value::Lng(stop));
    };
    EXPECT_EQ(f.Run(), expected) << "ShouldTerminate set to " << stopValue;
  }
}

// The class template the program writes into a new indicator project.
const std::string kTemplate = orv::test::IndicatorClass({
    .parameters = orv::test::kPeriodoParameter,
    .initCalculate =
        "With App\n"
        "'¡¡ PDV initializations\n"
        "\t.StartBar = 0\n"
        "'PDV initializations !!\n"
        "End With\n",
    .calculateBar =
        "With App\n"
        "'¡¡ PDV code\n"
        "\t.SetIndicatorValue .Close * 2, 1\n"
        "'PDV code !!\n"
        "End With\n",
    .setParameters = orv::test::kPeriodoFromList,
});

TEST(GeneratedTemplate, RunsEndToEndWithAFakeApplication) {
  orv::vba::CompileContext ctx;
  ctx.typeNames = {"OscUserApp", "Indicator"};
  auto r = orv::vba::Compile({{"MiMedia", kTemplate, true}}, ctx);
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  EXPECT_EQ(rt.Implements("MiMedia"), std::vector<std::string>{"Indicator"});

  Ref<FakeApp> app(new FakeApp);
  app->SetProp("ShouldTerminate", Value::Lng(0));
  app->SetProp("StartBar", Value::Lng(0));
  Value custom = Value::Arr(orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{0, 0}}));
  // A one-element array with bounds 0 to 0, passed as the last argument on both connection and
  // disconnection.
  Value args[] = {Value::Obj(Ref<orv::vba::Object>::Share(app.get())), Value::Nothing(), custom};
  ASSERT_TRUE(rt.Call("OscUserAppInstance_OnConnection", args).ok());

  // Parameters arrive as a list with lower bound 1; a list parameter is a nested array.
  Ref<orv::vba::ArrayData> params = orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 2}});
  // items is indexed from 0 whatever the declared bounds, so items[0] is the script's element 1.
  params->items[0] = Value::Lng(14);
  params->items[1] = Value::Arr(orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 2}}));
  ASSERT_TRUE(rt.CallWithParamArray("Indicator_OnSetParameters", {}, Value::Arr(params)).ok());
  EXPECT_EQ(rt.GetGlobal("Periodo")->ToLong(), 14);

  ASSERT_TRUE(rt.Call("Indicator_OnInitCalculate").ok());
  app->onBar = [](FakeApp& a, std::int32_t bar) {
    if (bar == 4) a.SetProp("ShouldTerminate", Value::Lng(-1));
  };
  // The range asks for bars 2 to 9, but the callback stops the loop at bar 4, so the log ends
  // there. Bar 2 logs (100 + 2) * 2 = 204.
  Value range[] = {Value::Lng(2), Value::Lng(9)};
  ASSERT_TRUE(rt.Call("Indicator_OnCalculateRange", range).ok());
  EXPECT_EQ(Joined(app->log),
            "StartBar=0 CurrentBar=2 SetIndicatorValue(204,1,0) CurrentBar=3 SetIndicatorValue(206,1,0) "
            "CurrentBar=4 SetIndicatorValue(208,1,0)");
  ASSERT_TRUE(rt.Call("OscUserAppInstance_OnDisconnection", std::span<const Value>(&custom, 1)).ok());
}

TEST(GeneratedTemplate, ImplementsIsCheckedAgainstTheInterface) {
  orv::vba::CompileContext ctx;
  ctx.typeNames = {"OscUserApp", "Indicator"};
  ctx.interfaces["Indicator"] = {"OnCalculateRange", "OnInitCalculate", "OnCalculateBar", "OnSetParameters"};
  EXPECT_FALSE(orv::vba::Compile({{"MiMedia", kTemplate, true}}, ctx).error);
  auto r = orv::vba::Compile({{"Roto", "Option Explicit\nImplements Indicator\nPublic Sub Indicator_OnInitCalculate()\nEnd Sub", true}}, ctx);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->ToString(), "Roto(2): El módulo de objeto debe implementar 'OnCalculateRange' para la interfaz 'Indicator'");
  r = orv::vba::Compile({{"Module1", "Implements Indicator", false}}, ctx);
  ASSERT_TRUE(r.error);
  EXPECT_EQ(r.error->message, "Implements solo es válido en un módulo de clase");
}

// The outer list has bounds 1 to 2, so ParamList(2) is items[1], the inner array, whose element 1
// holds 3000. B checks that the parameter array keeps its lower bound of 1 instead of being
// rebased to 0.
TEST(GeneratedTemplate, NestedParameterListsAreIndexable) {
  auto r = orv::vba::Compile({{"M", "Public A, B\nPublic Sub Indicator_OnSetParameters(ParamArray ParamList() As Variant)\nA = ParamList(2)(1)\nB = LBound(ParamList)\nEnd Sub", true}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  Ref<orv::vba::ArrayData> list = orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 2}});
  Ref<orv::vba::ArrayData> inner = orv::vba::ArrayData::Make(orv::vba::VType::Variant, {{1, 1}});
  inner->items[0] = Value::Lng(3000);
  list->items[1] = Value::Arr(inner);
  ASSERT_TRUE(rt.CallWithParamArray("Indicator_OnSetParameters", {}, Value::Arr(list)).ok());
  EXPECT_EQ(rt.GetGlobal("A")->ToLong(), 3000);
  EXPECT_EQ(rt.GetGlobal("B")->ToLong(), 1);
}

}  // namespace
