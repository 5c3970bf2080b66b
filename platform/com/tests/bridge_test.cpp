/*
 * Exercises the path between user code and host objects in both directions, with small recording
 * hosts standing in for the application. In one direction a compiled Main calls a wrapped
 * IDispatch, and the tests compare the arguments that reached the host or the error numbers that
 * came back. In the other, an event sink over a runtime is invoked by DISPID and runs the
 * procedures of an indicator class. That class comes from one template text, which several tests
 * alter by exact replacement before compiling. An indicator needs its parameters set before it
 * calculates, since the averaging divides by them.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "base/cstring.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "fake_host.h"
#include "testsupport/indicator_class.h"

using namespace orv::com;
using namespace comtest;
using orv::vba::Value;

namespace {

// Collects what user code prints, so a test can compare it line by line. A message box is recorded
// too and answered with 1, the value of vbOK, without waiting.
class LinesHost : public orv::vba::Host {
 public:
  void DebugPrint(const std::string& line) override { lines.push_back(line); }
  int MsgBox(const std::string& prompt, int, const std::string&) override {
    lines.push_back("MsgBox: " + prompt);
    return 1;
  }
  std::vector<std::string> lines;
};

// %g drops trailing zeros, so 101.5 is recorded as "101.5" and a zero price as "0".
std::string Fmt(double d) { return orv::FormatText("%g", d); }

// The trading-system application object, recording the orders user code places.
class SysHost : public DispatchObject {
 public:
  SysHost() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    static const ClassInfo info = [] {
      ClassBuilder<SysHost> b(userlib::ISysUserApp(), "SysUserApp");
      for (const char* name : {"Buy", "Sell", "ExitLong", "ExitShort"}) {
        // The handler lives on in the static ClassInfo after the loop has ended, so it captures
        // its own copy of the member name.
        std::string n = name;
        b.Method(name, [n](SysHost& h, long type, long contracts, double price, std::string label, long id) {
          h.orders.push_back(n + "(" + std::to_string(type) + "," + std::to_string(contracts) + "," + Fmt(price) +
                             "," + label + "," + std::to_string(id) + ")");
        });
      }
      return b.Build();
    }();
    return info;
  }
  std::vector<std::string> orders;
};

// The paint-bar application object.
class DrwHost : public DispatchObject {
 public:
  DrwHost() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    // Built once on first use and shared by all instances, so the handlers get the object as a
    // parameter and capture none.
    static const ClassInfo info = ClassBuilder<DrwHost>(userlib::IDrwUserApp(), "DrwUserApp")
                                      .Method("PaintSeries",
                                              [](DrwHost& h, double p, long color, long line, long width, long ago) {
                                                h.paints.push_back(Fmt(p) + "," + std::to_string(color) + "," +
                                                                   std::to_string(line) + "," + std::to_string(width) +
                                                                   "," + std::to_string(ago));
                                              })
                                      .Build();
    return info;
  }
  std::vector<std::string> paints;
};

// The indicator application object over a price series close[i] = i.
class OscHost : public DispatchObject {
 public:
  OscHost() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    static const ClassInfo info =
        ClassBuilder<OscHost>(userlib::IOscUserApp(), "OscUserApp", "OsciladorApp")
            .Field("ShouldTerminate", &OscHost::shouldTerminate)
            .Field("StartBar", &OscHost::startBar)
            .Get("CurrentBar", [](OscHost& h) { return h.currentBar; })
            .Put("CurrentBar",
                 [](OscHost& h, long bar) {
                   // Moving to the bar stopAt raises the terminate flag as a side effect. This
                   // lets a test stop the user's bar loop from inside the host at a known bar.
                   h.currentBar = bar;
                   if (bar == h.stopAt) h.shouldTerminate = h.stopValue;
                 })
            .Method("Close", [](OscHost& h, long barsAgo, long) { return double(h.currentBar - barsAgo); })
            .Method("SetIndicatorValue",
                    [](OscHost& h, double value, long line, long barsAgo) {
                      if (line < 1 || line > 10) throw Error(E_FAIL);
                      // The key is the absolute bar: current bar 20 with barsAgo 3 writes bar 17.
                      // Storing the same bar again overwrites the value, while stores still counts
                      // the call.
                      h.values[h.currentBar - barsAgo] = value;
                      ++h.stores;
                    })
            .Method("Alert", [](OscHost&, std::string d) -> void { throw Error(E_FAIL, "Alerta: " + d); })
            .Build();
    return info;
  }
  long shouldTerminate = 0;
  long startBar = 0;
  long currentBar = 0;
  // A bar these tests do not reach, so the flag stays untouched unless a test sets stopAt.
  long stopAt = -100;
  long stopValue = 0;
  int stores = 0;
  std::map<long, double> values;
};

// Compiles source as a standard module, runs its Main with app as the global object called name,
// and returns the printed lines. A compile error comes back as the single line of the result. A
// runtime error that Main did not trap is appended as the last line, so the output before it can
// still be checked.
std::vector<std::string> RunMain(const std::string& source, const std::string& name, IDispatch* app,
                                 const TypeLibDesc& lib) {
  orv::vba::CompileContext ctx;
  // The name must be known to the compiler here and be given its object on the runtime below,
  // under the same spelling.
  ctx.globalObjects = {name};
  auto compiled = CompileProject({{"Module1", source, false}}, {&lib}, ctx);
  if (compiled.error) return {"compile error: " + compiled.error->ToString()};
  LinesHost host;
  orv::vba::Runtime rt(compiled.program, host);
  rt.SetGlobalObject(name, WrapDispatch(app));
  auto out = rt.Call("Main");
  if (out.kind == orv::vba::Outcome::Error)
    host.lines.push_back("error " + std::to_string(out.error->number) + ": " + out.error->description);
  return host.lines;
}

TEST(Bridge, UserCodeCallsHostObjectsWithNamedAndOmittedArguments) {
  auto sys = Make<SysHost>();
  auto lines = RunMain(
      "Option Explicit\n"
      "Public Sub Main()\n"
      "  APP.Buy Type:=AtMarket, Contracts:=2\n"
      "  APP.buy\n"
      "  APP.ExitLong , , 101.5, \"salida\"\n"
      "  Call APP.Sell(AtLimit, Label:=\"x\", Identifier:=Data1)\n"
      "  APP.ExitShort \"3\", 4.4\n"
      "End Sub\n",
      "APP", sys.get(), userlib::SysUserLib());
  // The message after << is evaluated only when the check fails, so lines[0] is not touched while
  // the vector is empty.
  EXPECT_TRUE(lines.empty()) << lines[0];
  // Omitted arguments arrive as the library's defaults: a bare buy gives 1,1,0 with an empty label
  // and 0, while ExitLong gets -1 contracts. Convertible values are coerced to the parameter type,
  // so "3" becomes 3 and 4.4 becomes 4.
  EXPECT_EQ(sys->orders, (std::vector<std::string>{"Buy(2,2,0,,0)", "Buy(1,1,0,,0)", "ExitLong(1,-1,101.5,salida,0)",
                                                   "Sell(0,1,0,x,1)", "ExitShort(3,4,0,,0)"}));

  auto drw = Make<DrwHost>();
  lines = RunMain("Public Sub Main()\n  APP.PaintSeries 3.5, , 1\n  APP.PaintSeries 2, rgbWhite, nBarsAgo:=3\nEnd Sub\n",
                  "APP", drw.get(), userlib::DrwUserLib());
  EXPECT_TRUE(lines.empty());
  // In the first call the skipped colour arrives as -1 and the missing width and bars ago as 1 and
  // 0. In the second, rgbWhite is resolved from the library to 16777215, and the named argument
  // leaves line and width at 0 and 1.
  EXPECT_EQ(drw->paints, (std::vector<std::string>{"3.5,-1,1,1,0", "2,16777215,0,1,3"}));
}

TEST(Bridge, HostFailuresBecomeRuntimeErrorsUserCodeCanTrap) {
  auto osc = Make<OscHost>();
  auto lines = RunMain(
      "Public Sub Main()\n"
      "  On Error Resume Next\n"
      "  APP.Alert \"precio\"\n"
      "  Debug.Print Err.Number; Err.Description; \"|\"; Err.Source\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue \"abc\"\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.NoExiste 1\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue 1, Linea:=2\n"
      "  Debug.Print Err.Number\n"
      "  Err.Clear\n"
      "  APP.SetIndicatorValue\n"
      "  Debug.Print Err.Number\n"
      "  On Error GoTo 0\n"
      "  APP.SetIndicatorValue 1, 11\n"
      "End Sub\n",
      "APP", osc.get(), userlib::OscUserLib());
  // Five lines are printed under Resume Next. The sixth is added by RunMain, because the last call
  // comes after On Error GoTo 0 and its error leaves Main.
  ASSERT_EQ(lines.size(), 6u);
  // -2147467259 is E_FAIL, 0x80004005, read as a signed number. The source is the third name given
  // to the class builder, not the class name OscUserApp.
  EXPECT_EQ(lines[0], "-2147467259 Alerta: precio|OsciladorApp");
  // Print puts a blank where a positive number has no sign and another after it, hence " 13 " here
  // but no leading blank for the negative number above.
  EXPECT_EQ(lines[1], " 13 ");
  EXPECT_EQ(lines[2], " 438 ");
  EXPECT_EQ(lines[3], " 448 ");
  EXPECT_EQ(lines[4], " 450 ");
  // Finding the text at position 0 tests a prefix. The description is left open because the host
  // threw this error without one.
  EXPECT_EQ(lines[5].rfind("error -2147467259", 0), 0u) << lines[5];
}

TEST(Bridge, ObjectsAndArraysCrossTheBridgeBothWays) {
  orv::vba::CompileContext ctx;
  ctx.globalObjects = {"P"};
  auto compiled = orv::vba::Compile({{"Module1",
                                      "Public Sub Main()\n"
                                      "  Dim c As Object\n"
                                      "  Set c = P.Child()\n"
                                      "  Debug.Print TypeName(c); c.Add(1, B:=2); P.Child.Add(5)\n"
                                      "  Debug.Print P.Count(Array(1, 2, 3)); P.Describe(\"z\", Extra:=c.Level)\n"
                                      "  P.Level = 7\n"
                                      "  Dim d As Double\n"
                                      "  d = P\n"
                                      "  Debug.Print d; P.Level + 1\n"
                                      "End Sub\n",
                                      false}},
                                    ctx);
  ASSERT_FALSE(compiled.error) << compiled.error->ToString();
  LinesHost host;
  orv::vba::Runtime rt(compiled.program, host);
  auto probe = Make<Probe>();
  rt.SetGlobalObject("P", WrapDispatch(probe.get()));
  auto out = rt.Call("Main");
  ASSERT_TRUE(out.ok()) << out.error->description;
  // Add(1, B:=2) gives 3. Assigning P to a Double reads the object's value, which is 7 after the
  // Level assignment, and Level + 1 prints 8.
  EXPECT_EQ(host.lines, (std::vector<std::string>{"Probe 3  15 ", " 300 z*1 extra=0", " 7  8 "}));
  // Both Add calls, one through the variable c and one through P.Child, were recorded by the same
  // child object.
  EXPECT_EQ(probe->child->calls.size(), 2u);

  // A user object handed to the host is callable late-bound and comes back as itself.
  auto cls = orv::vba::Compile({{"Counter", "Public N As Long\nPublic Function Bump(ByVal k As Long) As Long\n  N = N + k\n  Bump = N\nEnd Function\n", true}});
  ASSERT_FALSE(cls.error);
  orv::vba::Runtime rt2(cls.program, host);
  auto inst = rt2.CreateInstance("Counter");
  VARIANT v;
  VariantInit(&v);
  // The converter turns the user's object into an IDispatch that the host can hold in a VARIANT.
  ASSERT_EQ(orv::vba::ValueToVariant(Value::Obj(inst), &v, &Converter()), S_OK);
  ASSERT_EQ(v.vt, VT_DISPATCH);
  // Spelled in lower case on purpose: the lookup must find Bump whatever the case.
  BSTR name = orv::BstrFromUtf8("bump");
  DISPID id = 0;
  ASSERT_EQ(v.pdispVal->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  SysFreeString(name);
  VARIANT r;
  VariantInit(&r);
  VARIANT arg = comtest::Long(4);
  ASSERT_EQ(InvokeMember(v.pdispVal, id, DISPATCH_METHOD, {&arg, 1}, &r), S_OK);
  // The result keeps the declared type Long, which is VT_I4. N starts at 0, so bumping by 4
  // returns 4.
  EXPECT_EQ(r.vt, VT_I4);
  EXPECT_EQ(r.lVal, 4);
  Value back = orv::vba::ValueFromVariant(v, &Converter());
  // Converting back must unwrap the dispatch pointer to the very same instance, not put a second
  // wrapper around it.
  EXPECT_EQ(back.RawObject(), inst.get());
  VariantClear(&v);
}

// A simple average of the last Periodo closes, stored from bar Periodo - 1 on, the first with
// enough history. The host's close equals its bar number, so results are easy to predict. Later
// tests replace exact pieces of this text and expect errors at fixed line numbers, so changing a
// line or a tab here breaks them.
const std::string kTemplate = orv::test::IndicatorClass({
    .parameters = orv::test::kPeriodoParameter,
    .initCalculate =
        "With App\n"
        "'¡¡ PDV initializations\n"
        "\t.StartBar = Periodo - 1\n"
        "'PDV initializations !!\n"
        "End With\n",
    .calculateBar =
        "With App\n"
        "\tDim k As Long, s As Double\n"
        "\tFor k = 0 To Periodo - 1\n"
        "\t\ts = s + .Close(k)\n"
        "\tNext\n"
        "\t.SetIndicatorValue s / Periodo\n"
        "End With\n",
    .setParameters = orv::test::kPeriodoFromList,
});

// Builds the argument of the set-parameters event: an array of Variant with lower bound 1, so user
// code reads the first value as ParamList(1). The caller owns the array and must clear the
// VARIANT, or hand it to Raise, which does so.
VARIANT ParamList(std::vector<LONG> values) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 1, ULONG(values.size()));
  for (LONG i = 0; i < LONG(values.size()); ++i) {
    LONG idx = i + 1;
    VARIANT e = comtest::Long(values[std::size_t(i)]);
    // The array stores its own copy of the element. The local one is a plain Long and needs no
    // clearing.
    SafeArrayPutElement(a, &idx, &e);
  }
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ARRAY | VT_VARIANT;
  v.parray = a;
  return v;
}

// A compiled indicator class wired to an OscHost. Members are destroyed in reverse order, so the
// sink goes before the runtime it works on, and the runtime before the host it prints to. After a
// compile error rt and sink stay empty, so a test must check compiled.error before it raises an
// event.
struct Indicator {
  orv::vba::CompileResult compiled;
  LinesHost host;
  std::unique_ptr<orv::vba::Runtime> rt;
  ComPtr<OscHost> app = Make<OscHost>();
  ComPtr<EventSink> sink;

  explicit Indicator(const std::string& source) {
    compiled = CompileProject({{"MiMedia", source, true}}, {&userlib::OscUserLib()});
    if (compiled.error) return;
    rt = std::make_unique<orv::vba::Runtime>(compiled.program, host);
    // Has to be in place before the first event, because the event procedures do their work
    // through this global.
    rt->SetGlobal("APP", Value::Obj(WrapDispatch(app.get())));
    sink = EventSink::ForRuntime(userlib::Indicator(), *rt, "MiMedia");
  }
  // Fires one event and then clears the arguments, whether or not the call succeeded. Ownership of
  // the VARIANTs passes to this function, so a list from ParamList can be given inline.
  HRESULT Raise(DISPID id, std::vector<VARIANT> args) {
    HRESULT hr = InvokeMember(sink.get(), id, DISPATCH_METHOD, args);
    for (auto& a : args) VariantClear(&a);
    return hr;
  }
};

TEST(Events, TheGeneratedTemplateRunsEndToEnd) {
  Indicator ind(kTemplate);
  ASSERT_FALSE(ind.compiled.error) << ind.compiled.error->ToString();
  void* p = nullptr;
  ASSERT_EQ(ind.sink->QueryInterface(userlib::Indicator().iid, &p), S_OK);
  // Gives back the reference that the successful QueryInterface added. The pointer p is not used
  // further.
  ind.sink->Release();
  ASSERT_EQ(ind.Raise(4, {ParamList({14})}), S_OK);  // OnSetParameters
  EXPECT_EQ(ind.rt->GetGlobal("Periodo")->ToLong(), 14);
  ASSERT_EQ(ind.Raise(2, {}), S_OK);  // OnInitCalculate
  EXPECT_EQ(ind.app->startBar, 13);
  ASSERT_EQ(ind.Raise(1, {comtest::Long(0), comtest::Long(49)}), S_OK);  // OnCalculateRange
  // Storing starts at bar 13, so bars 13 to 49 give 49 - 13 + 1 = 37 values.
  EXPECT_EQ(ind.app->stores, 37);
  // Bar 13 averages the closes 0 to 13, which is 6.5, and bar 49 averages 36 to 49, which is 42.5.
  EXPECT_DOUBLE_EQ(ind.app->values[13], 6.5);
  EXPECT_DOUBLE_EQ(ind.app->values[49], 42.5);
  // The list may come by reference, as a SAFEARRAY*, and nest a list parameter [current x 1000, extras...].
  VARIANT outer = ParamList({20, 0});
  LONG two = 2;
  VARIANT nested = ParamList({3000, 7, 8});
  // Putting the element copies the nested array, so the local one is cleared straight away. The
  // copy is freed together with outer.
  SafeArrayPutElement(outer.parray, &two, &nested);
  VariantClear(&nested);
  VARIANT byRef;
  VariantInit(&byRef);
  byRef.vt = VT_BYREF | VT_ARRAY | VT_VARIANT;
  // Only borrows the array that outer owns. The call therefore goes to InvokeMember directly
  // instead of Raise, and outer is cleared once, after the call.
  byRef.pparray = &outer.parray;
  ASSERT_EQ(InvokeMember(ind.sink.get(), 4, DISPATCH_METHOD, {&byRef, 1}), S_OK);
  EXPECT_EQ(ind.rt->GetGlobal("Periodo")->ToLong(), 20);
  VariantClear(&outer);
  // Number 7 is no event of the interface. Event 1 exists but takes two arguments, so passing one
  // fails with a different code.
  EXPECT_EQ(ind.Raise(7, {}), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(ind.Raise(1, {comtest::Long(0)}), DISP_E_BADPARAMCOUNT);
}

// The bar loop `While Not APP.ShouldTerminate And ...` ends only for True (-1): Not 1 is -2,
// which is still true. The host must set -1.
TEST(Events, ShouldTerminateEndsTheBarLoopOnlyWhenTrue) {
  // A value for the terminate flag and the number of bars expected to be stored with it.
  struct Case {
    long value;
    int stores;
  };
  // The flag is set on moving to bar 20, and that bar is still calculated. With -1 the loop then
  // ends after bars 13 to 20, which is 8 values. With 1 it runs on to bar 49 and stores all 37.
  for (Case c : {Case{-1, 8}, Case{1, 37}}) {
    Indicator ind(kTemplate);
    ASSERT_FALSE(ind.compiled.error);
    ind.app->stopAt = 20;
    ind.app->stopValue = c.value;
    ASSERT_EQ(ind.Raise(4, {ParamList({14})}), S_OK);
    ASSERT_EQ(ind.Raise(2, {}), S_OK);
    ASSERT_EQ(ind.Raise(1, {comtest::Long(0), comtest::Long(49)}), S_OK);
    EXPECT_EQ(ind.app->stores, c.stores) << "ShouldTerminate = " << c.value;
  }

  // A property typed Boolean answers VARIANT_TRUE, which ends the loop.
  static const InterfaceDesc stopper{InterfaceDesc::Dual, "IStopper", Guid("{6A0C3F1E-2B4D-4C5E-8F90-A1B2C3D4E5F6}"), "",
                                     nullptr, {MemberDesc{"ShouldTerminate", 1, MemberKind::PropertyGet, {}, VT_BOOL, {}, ""}}};
  struct Stopper : DispatchObject {
    Stopper() : DispatchObject(info()) {}
    static const ClassInfo& info() {
      static const ClassInfo i = ClassBuilder<Stopper>(stopper, "Stopper").Get("ShouldTerminate", [](Stopper& s) {
        // Counts its own reads and turns true at the sixth.
        return ++s.asked > 5;
      }).Build();
      return i;
    }
    int asked = 0;
  };
  orv::vba::CompileContext ctx;
  ctx.globalObjects = {"APP"};
  auto compiled = orv::vba::Compile({{"Module1",
                                      "Public Function Run(ByVal FinalBar As Long) As Long\n"
                                      "  Dim i As Long\n"
                                      "  While Not APP.ShouldTerminate And i <= FinalBar\n"
                                      "    i = i + 1\n"
                                      "  Wend\n"
                                      "  Run = i\n"
                                      "End Function\n",
                                      false}},
                                    ctx);
  ASSERT_FALSE(compiled.error);
  LinesHost host;
  orv::vba::Runtime rt(compiled.program, host);
  auto s = Make<Stopper>();
  rt.SetGlobalObject("APP", WrapDispatch(s.get()));
  Value arg = Value::Lng(100);
  auto out = rt.Call("Run", {&arg, 1});
  ASSERT_TRUE(out.ok());
  // Five reads answer False and let i grow to 5. The sixth ends the loop long before the bound of
  // 100.
  EXPECT_EQ(out.result.ToLong(), 5);
}

TEST(Events, AFailingEventLeavesErrorInfoForTheHost) {
  std::string source = kTemplate;
  const std::string from = "\t.SetIndicatorValue s / Periodo\n";
  // Makes the divisor zero at bar 20 and nowhere else, so the failure comes in the middle of the
  // range.
  source.replace(source.find(from), from.size(), "\t.SetIndicatorValue s / (Bar - 20)\n");
  Indicator ind(source);
  ASSERT_FALSE(ind.compiled.error) << ind.compiled.error->ToString();
  ASSERT_EQ(ind.Raise(4, {ParamList({3})}), S_OK);
  // Empties the thread's slot, so that the information found afterwards must come from the event
  // below.
  ClearErrorInfo();
  EXCEPINFO ei{};
  VARIANT args[2] = {comtest::Long(0), comtest::Long(49)};
  // Raise passes no EXCEPINFO, so the sink is invoked directly. The two Long arguments hold
  // nothing that needs clearing.
  ASSERT_EQ(InvokeMember(ind.sink.get(), 1, DISPATCH_METHOD, args, nullptr, &ei), DISP_E_EXCEPTION);
  // User error 11, division by zero, placed in the low word of a control facility code: 0x800A0000
  // + 0x0B.
  EXPECT_EQ(ei.scode, HRESULT(0x800A000Bu));
  EXPECT_EQ(orv::Utf8FromBstr(ei.bstrDescription), "División por cero");
  // The strings of a filled EXCEPINFO belong to the caller, who has to free them.
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrSource);
  auto info = GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "División por cero");
  EXPECT_FALSE(info->source.empty());
  // The initialization event was not raised, so StartBar is still 0 and storing begins at bar 0
  // rather than at Periodo - 1.
  EXPECT_EQ(ind.app->stores, 20);  // bars 0..19 stored before bar 20 failed

  // An error raised by user code keeps its own number, description and source.
  std::string raising = kTemplate;
  const std::string line = "\tPeriodo = ParamList(1)\n";
  // The new line tests the parameter instead of assigning it. A list starting with 1 is below 2
  // and so triggers the raise.
  raising.replace(raising.find(line), line.size(),
                  "\tIf ParamList(1) < 2 Then Err.Raise 1001, \"MiFuente\", \"Periodo demasiado corto\"\n");
  Indicator bad(raising);
  ASSERT_FALSE(bad.compiled.error) << bad.compiled.error->ToString();
  EXPECT_EQ(bad.Raise(4, {ParamList({1})}), DISP_E_EXCEPTION);
  info = GetErrorInfo();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->description, "Periodo demasiado corto");
  EXPECT_EQ(info->source, "MiFuente");
  // The error information names the event interface as the place where the error arose.
  EXPECT_EQ(info->iid, userlib::Indicator().iid);
}

TEST(Implements, EventProceduresAreCheckedAgainstTheInterface) {
  struct Case {
    const char* what;
    std::string from, to;
    int line;
    const char* message;
  };
  const char* kMismatch = "La declaración del procedimiento no coincide con la descripción del evento o procedimiento que tiene el mismo nombre";
  std::vector<Case> cases = {
      {"correct", "", "", 0, ""},
      {"ByRef, spacing and a continuation are fine",
       "Public Sub Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)\n",
       "Public Sub Indicator_OnCalculateRange(StartBar As Long, _\n   ByVal FinalBar As Long) ' rango\n", 0, ""},
      {"missing event", "Public Sub Indicator_OnCalculateBar(ByVal Bar As Long)\nWith App\n",
       "Public Sub OtraCosa(ByVal Bar As Long)\nWith App\n", 6, "El módulo de objeto debe implementar 'OnCalculateBar' para la interfaz 'Indicator'"},
      {"one parameter too many", "Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long)",
       "Indicator_OnCalculateRange(ByVal StartBar As Long, ByVal FinalBar As Long, Optional x As Long)", 28, kMismatch},
      {"wrong type", "Indicator_OnCalculateBar(ByVal Bar As Long)", "Indicator_OnCalculateBar(ByVal Bar As String)", 14,
       kMismatch},
      {"array not as ParamArray", "Indicator_OnSetParameters(ParamArray ParamList() As Variant)",
       "Indicator_OnSetParameters(ByVal ParamList As Variant)", 23, kMismatch},
      {"function instead of sub", "Public Sub Indicator_OnInitCalculate()\nWith App\n'¡¡ PDV initializations\n\t.StartBar = Periodo - 1\n'PDV initializations !!\nEnd With\nEnd Sub",
       "Public Function Indicator_OnInitCalculate()\nEnd Function", 7, kMismatch},
  };
  for (const Case& c : cases) {
    std::string source = kTemplate;
    if (!c.from.empty()) {
      auto at = source.find(c.from);
      // Catches a case whose text no longer occurs in the template. Without this check, replace
      // would throw out_of_range on npos and the failing case would not be named.
      ASSERT_NE(at, std::string::npos) << c.what;
      source.replace(at, c.from.size(), c.to);
    }
    auto r = CompileProject({{"MiMedia", source, true}}, {&userlib::OscUserLib()});
    if (c.line == 0) {
      EXPECT_FALSE(r.error) << c.what << ": " << r.error->ToString();
      continue;
    }
    ASSERT_TRUE(r.error) << c.what;
    // A missing event is reported at the Implements line, 6 in this template, and the mismatches
    // at the line of the offending procedure.
    EXPECT_EQ(r.error->line, c.line) << c.what;
    EXPECT_EQ(r.error->message, c.message) << c.what;
    EXPECT_EQ(r.error->module, "MiMedia");
  }
}

}  // namespace

namespace {

// Any IDispatch, not only our host classes: user code reaches an event sink late-bound, with a
// named argument resolved through GetIDsOfNames.
TEST(Bridge, ForeignDispatchObjectsAreCalledThroughTheirNames) {
  Indicator ind(kTemplate);
  ASSERT_FALSE(ind.compiled.error);
  // Periodo must be set first, as the bar procedure called from Main divides by it.
  ASSERT_EQ(ind.Raise(4, {ParamList({2})}), S_OK);
  orv::vba::CompileContext ctx;
  ctx.globalObjects = {"SINK"};
  auto compiled = orv::vba::Compile({{"Module1",
                                      "Public Sub Main()\n"
                                      "  SINK.OnCalculateBar Bar:=20\n"
                                      "  SINK.oncalculatebar 30\n"
                                      "  On Error Resume Next\n"
                                      "  SINK.OnCalculateBar Barra:=1\n"
                                      "  Debug.Print Err.Number\n"
                                      "  Err.Clear\n"
                                      "  SINK.Nada\n"
                                      "  Debug.Print Err.Number\n"
                                      "End Sub\n",
                                      false}},
                                    ctx);
  ASSERT_FALSE(compiled.error) << compiled.error->ToString();
  LinesHost host;
  orv::vba::Runtime rt(compiled.program, host);
  rt.SetGlobalObject("SINK", WrapDispatch(ind.sink.get()));
  auto out = rt.Call("Main");
  ASSERT_TRUE(out.ok()) << out.error->description;
  EXPECT_EQ(host.lines, (std::vector<std::string>{" 448 ", " 438 "}));
  // OnCalculateBar stores the average at the host's current bar (0 here) each time.
  EXPECT_EQ(ind.app->stores, 2);
}

}  // namespace
