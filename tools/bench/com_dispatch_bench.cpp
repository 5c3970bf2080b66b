// The cost of a host-object call from user code: a property get by DISPID through the vba
// adapter (Object::Invoke -> IDispatch::Invoke -> descriptor binding -> C++ member), against a
// direct IDispatch::Invoke, and inside a user-code loop against the same loop without the call.
#include <benchmark/benchmark.h>

#include "com/dispatch.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "testsupport/indicator_class.h"

using namespace orv::com;
using orv::vba::Value;

namespace {

// Host object for the calls below. CurrentBar reads and writes `bar`, while Close only subtracts
// from it, so the C++ side of each call costs next to nothing and the timings are nearly all
// dispatch.
class App : public DispatchObject {
 public:
  App() : DispatchObject(Class()) {}
  static const ClassInfo& Class() {
    // Built on the first call and shared by all instances, so the descriptor is made before the
    // timed loops start.
    static const ClassInfo info = ClassBuilder<App>(userlib::IOscUserApp(), "OscUserApp")
                                      .Get("CurrentBar", [](App& a) { return a.bar; })
                                      .Put("CurrentBar", [](App& a, long v) { a.bar = v; })
                                      .Method("Close", [](App& a, long ago, long) { return double(a.bar - ago); })
                                      .Build();
    return info;
  }
  long bar = 42;
};

void BM_DirectInvokePropertyGet(benchmark::State& state) {
  auto app = Make<App>();
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT r;
  VariantInit(&r);
  for (auto _ : state) {
    // The DISPID is passed as a literal, so no name lookup is timed. Property get and method are
    // flagged together, as in the adapter cases.
    app->Invoke(15, IID_NULL, 0, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none, &r, nullptr, nullptr);
    benchmark::DoNotOptimize(r.lVal);
  }
}
BENCHMARK(BM_DirectInvokePropertyGet);

void BM_AdapterPropertyGet(benchmark::State& state) {
  auto app = Make<App>();
  auto obj = WrapDispatch(app.get());
  // Resolved once, outside the loop, so that only Invoke is timed.
  int id = obj->MemberId("CurrentBar");
  orv::vba::CallArgs args{};
  for (auto _ : state) {
    Value v = obj->Invoke(id, orv::vba::kPropertyGet | orv::vba::kMethod, args);
    benchmark::DoNotOptimize(v.RawLong());
  }
}
BENCHMARK(BM_AdapterPropertyGet);

void BM_AdapterMethodWithDefaults(benchmark::State& state) {
  auto app = Make<App>();
  auto obj = WrapDispatch(app.get());
  int id = obj->MemberId("Close");
  // Only `ago` is passed and the second parameter of Close is left to the binding. With bar at 42
  // the result is 42 - 1 = 41.
  Value pos[1] = {Value::Lng(1)};
  for (auto _ : state) {
    orv::vba::CallArgs args{std::span<Value>(pos), {}, {}};
    Value v = obj->Invoke(id, orv::vba::kPropertyGet | orv::vba::kMethod, args);
    benchmark::DoNotOptimize(v.RawDouble());
  }
}
BENCHMARK(BM_AdapterMethodWithDefaults);

// Per iteration of a user-code loop that reads APP.CurrentBar, and the same loop without it.
void UserLoop(benchmark::State& state, const char* body) {
  orv::vba::CompileContext ctx;
  // The compiler must know the name APP here, and the same name has to be bound with
  // SetGlobalObject before Run is called.
  ctx.globalObjects = {"APP"};
  // `s` is a Double because the sum of 1 to 100000 is 5,000,050,000, beyond a 32-bit Long.
  std::string source = std::string("Public Function Run(ByVal n As Long) As Double\n  Dim i As Long, s As Double\n"
                                   "  For i = 1 To n\n") +
                       body + "\n  Next\n  Run = s\nEnd Function\n";
  auto compiled = CompileProject({{"Module1", source, false}}, {&userlib::OscUserLib()}, ctx);
  if (compiled.error) {
    state.SkipWithError(compiled.error->ToString().c_str());
    return;
  }
  orv::test::SilentHost host;
  orv::vba::Runtime rt(compiled.program, host);
  auto app = Make<App>();
  rt.SetGlobalObject("APP", WrapDispatch(app.get()));
  const long n = 100000;
  Value arg = Value::Lng(n);
  for (auto _ : state) {
    auto out = rt.Call("Run", {&arg, 1});
    benchmark::DoNotOptimize(out.result.RawDouble());
  }
  // Counts passes of the inner loop, not calls of Run: 10 iterations give 1,000,000 items.
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_UserLoopWithPropertyGet(benchmark::State& state) { UserLoop(state, "    s = s + APP.CurrentBar"); }
BENCHMARK(BM_UserLoopWithPropertyGet)->Unit(benchmark::kMillisecond);

// Keeps the same addition and assignment, so the difference from the case above is roughly the
// cost of the property read.
void BM_UserLoopWithoutHostCall(benchmark::State& state) { UserLoop(state, "    s = s + i"); }
BENCHMARK(BM_UserLoopWithoutHostCall)->Unit(benchmark::kMillisecond);

}  // namespace
