// The user-code language's bytecode against C++: the generated indicator template computing a
// 14-bar average, 17 host calls a bar (14 Close calls, the bar loop's ShouldTerminate get and
// CurrentBar put, SetIndicatorValue), over 1,000,000 bars.
//
//   BM_PlainLoop            the average in C++ over a double array, no host calls
//   BM_CppInvoke            C++ making the 17 calls a bar through the host-object interface
//                           (vba::Object::Invoke with Values) on a plain application object
//   BM_CppTyped             C++ making the 17 calls a bar as direct calls of the typed members
//                           of the application object user code gets on a chart (a
//                           DispatchObject bound over the indicator library's IOscUserApp)
//   BM_User/<engine>/<app>  the user indicator: engine 0 the bytecode with typed registers, 1 the
//                           bytecode on the Variant path, 2 the syntax-tree interpreter; app 0 the
//                           plain object (general dispatch: Invoke), 1 the typed application
//                           object, the project compiled against the library so that its calls
//                           are bound when it is compiled
//
// ORV_BENCH_BARS sets the number of bars (for a run under callgrind, whose instruction count per
// bar does not depend on it). Every user run checks the last bar's value against the C++ one.
// ORV_BENCH_BODY replaces the body of the per-bar procedure (to profile a part of it alone; the
// check of the result is then skipped).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "com/dispatch.h"
#include "com/userlibs.h"
#include "com/vbabridge.h"
#include "testsupport/indicator_class.h"
#include "vba/vba.h"

namespace {

using namespace orv::vba;

constexpr int kLength = 14;

int Bars() {
  static const int bars = [] {
    const char* env = std::getenv("ORV_BENCH_BARS");
    const int n = env ? std::atoi(env) : 0;
    return n > kLength ? n : 1000000;
  }();
  return bars;
}

const std::vector<double>& Prices() {
  static const std::vector<double> prices = [] {
    std::vector<double> p(static_cast<std::size_t>(Bars()));
    for (int i = 0; i < Bars(); ++i) p[std::size_t(i)] = 100.0 + 10.0 * std::sin(i * 0.001) + (i % 7) * 0.25;
    return p;
  }();
  return prices;
}

// Made before any benchmark runs, so that none of them counts it.
const bool kPricesMade = !Prices().empty();

double ExpectedLast() {
  const std::vector<double>& p = Prices();
  double s = 0;
  for (int k = 0; k < kLength; ++k) s += p[std::size_t(Bars() - 1 - k)];
  return s / kLength;
}

// The application object as a plain host object: members by id through Invoke.
class PlainApp final : public Object {
 public:
  enum Member { kShouldTerminate, kCurrentBar, kStartBar, kClose, kSetIndicatorValue };
  explicit PlainApp(const std::vector<double>& prices) : prices_(prices), out_(prices.size(), 0.0) {}
  std::string ClassName() const override { return "OscUserApp"; }
  const void* ClassKey() const override { return &kKey; }
  int MemberId(std::string_view name) override {
    static const char* const names[] = {"ShouldTerminate", "CurrentBar", "StartBar", "Close", "SetIndicatorValue"};
    for (int i = 0; i < 5; ++i)
      if (EqualsNoCase(names[i], name)) return i;
    return -1;
  }
  Value Invoke(int member, unsigned flags, CallArgs& args) override {
    switch (member) {
      case kShouldTerminate: return Value::Lng(terminate_);
      case kCurrentBar:
        if (flags & kPropertyPut) {
          current_ = args.positional[args.positional.size() - 1].ToLong();
          return Value();
        }
        return Value::Lng(current_);
      case kStartBar: return Value::Lng(0);
      case kClose: {
        std::int32_t ago = 0;
        if (!args.positional.empty() && !args.positional[0].IsMissing()) ago = args.positional[0].ToLong();
        const std::int64_t bar = std::int64_t(current_) - ago;
        if (bar < 0 || bar >= std::int64_t(prices_.size())) return Value::Dbl(0.0);
        return Value::Dbl(prices_[std::size_t(bar)]);
      }
      case kSetIndicatorValue:
        if (args.positional.empty()) Raise(449);
        if (current_ >= 0 && std::size_t(current_) < out_.size()) out_[std::size_t(current_)] = args.positional[0].ToDouble();
        return Value();
    }
    Raise(438);
  }
  const std::vector<double>& Out() const { return out_; }

 private:
  static constexpr int kKey = 0;
  const std::vector<double>& prices_;
  std::vector<double> out_;
  std::int32_t current_ = 0;
  std::int32_t terminate_ = 0;
};

// The application object as a chart gives it: typed members bound over IOscUserApp.
class TypedApp final : public orv::com::DispatchObject {
 public:
  explicit TypedApp(const std::vector<double>& prices) : DispatchObject(Class()), prices_(prices), out_(prices.size(), 0.0) {}
  static const orv::com::ClassInfo& Class() {
    static const orv::com::ClassInfo info =
        orv::com::ClassBuilder<TypedApp>(orv::com::userlib::IOscUserApp(), "OscUserApp")
            .Field("ShouldTerminate", &TypedApp::terminate_)
            .Field("CurrentBar", &TypedApp::current_)
            .Get("StartBar", [](TypedApp&) { return 0L; })
            .Method("Close", &TypedApp::Close)
            .Method("SetIndicatorValue", &TypedApp::SetIndicatorValue)
            .Build();
    return info;
  }
  double Close(long barsAgo, long /*identifier*/) {
    const long bar = current_ - barsAgo;
    if (bar < 0 || bar >= long(prices_.size())) return 2147483647.0;
    return prices_[std::size_t(bar)];
  }
  void SetIndicatorValue(double value, long line, long barsAgo) {
    const long bar = current_ - barsAgo;
    if (line != 1 || bar < 0 || bar >= long(out_.size())) throw orv::com::Error(E_INVALIDARG, "Invalid bar or line");
    out_[std::size_t(bar)] = value;
  }
  long terminate_ = 0;
  long current_ = 0;
  const std::vector<double>& Out() const { return out_; }

 private:
  const std::vector<double>& prices_;
  std::vector<double> out_;
};

const std::string& Indicator() {
  static const std::string body = std::getenv("ORV_BENCH_BODY") ? std::string(std::getenv("ORV_BENCH_BODY")) + "\n" : "";
  static const std::string s = !body.empty() ? orv::test::IndicatorClass({.calculateBar = body}) : orv::test::IndicatorClass({
      .calculateBar =
          "Dim k As Long, s As Double\n"
          "With App\n"
          "\tIf Bar < 13 Then Exit Sub\n"
          "\tFor k = 0 To 13\n"
          "\t\ts = s + .Close(k)\n"
          "\tNext k\n"
          "\t.SetIndicatorValue s / 14\n"
          "End With\n",
  });
  return s;
}

void BM_PlainLoop(benchmark::State& state) {
  const std::vector<double>& prices = Prices();
  std::vector<double> out(prices.size(), 0.0);
  for (auto _ : state) {
    for (int i = kLength - 1; i < Bars(); ++i) {
      double s = 0;
      for (int k = 0; k < kLength; ++k) s += prices[std::size_t(i - k)];
      out[std::size_t(i)] = s / kLength;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * Bars());
}
BENCHMARK(BM_PlainLoop)->Unit(benchmark::kMillisecond);

void BM_CppInvoke(benchmark::State& state) {
  Ref<PlainApp> app(new PlainApp(Prices()));
  Object& obj = *app;
  for (auto _ : state) {
    const int terminate = obj.MemberId("ShouldTerminate"), current = obj.MemberId("CurrentBar"),
              close = obj.MemberId("Close"), set = obj.MemberId("SetIndicatorValue");
    for (int i = 0;; ++i) {
      Value none[1];
      CallArgs get{std::span<Value>(none, 0), {}, {}};
      if (obj.Invoke(terminate, kPropertyGet, get).ToLong() != 0 || i >= Bars()) break;
      Value bar[1] = {Value::Lng(i)};
      CallArgs put{bar, {}, {}};
      obj.Invoke(current, kPropertyPut, put);
      if (i < kLength - 1) continue;
      double s = 0;
      for (int k = 0; k < kLength; ++k) {
        Value ago[1] = {Value::Lng(k)};
        CallArgs a{ago, {}, {}};
        s += obj.Invoke(close, kMethod | kPropertyGet, a).ToDouble();
      }
      Value v[1] = {Value::Dbl(s / kLength)};
      CallArgs a{v, {}, {}};
      obj.Invoke(set, kMethod, a);
    }
    benchmark::DoNotOptimize(app->Out().data());
  }
  state.SetItemsProcessed(state.iterations() * Bars());
}
BENCHMARK(BM_CppInvoke)->Unit(benchmark::kMillisecond);

// The same calls as C++ code calling the members makes them (not inlined: the members live in
// the host's library, as a chart's application object's do).
[[gnu::noinline]] long GetTerminate(TypedApp& a) { return a.terminate_; }
[[gnu::noinline]] void PutCurrent(TypedApp& a, long bar) { a.current_ = bar; }
[[gnu::noinline]] double CallClose(TypedApp& a, long ago) { return a.Close(ago, 0); }
[[gnu::noinline]] void CallSet(TypedApp& a, double v) { a.SetIndicatorValue(v, 1, 0); }

void BM_CppTyped(benchmark::State& state) {
  orv::com::ComPtr<TypedApp> app = orv::com::Make<TypedApp>(Prices());
  TypedApp& a = *app;
  for (auto _ : state) {
    for (long i = 0;; ++i) {
      if (GetTerminate(a) != 0 || i >= Bars()) break;
      PutCurrent(a, i);
      if (i < kLength - 1) continue;
      double s = 0;
      for (long k = 0; k < kLength; ++k) s += CallClose(a, k);
      CallSet(a, s / kLength);
    }
    benchmark::DoNotOptimize(a.Out().data());
  }
  state.SetItemsProcessed(state.iterations() * Bars());
}
BENCHMARK(BM_CppTyped)->Unit(benchmark::kMillisecond);

// The user indicator compiled, created and connected to its application object.
struct Started {
  Started(Engine engine, bool typedApp) {
    CompileContext ctx;
    ctx.engine = engine;
    std::vector<ModuleSource> modules{{"thisIndicator", Indicator(), true}};
    CompileResult compiled = typedApp ? orv::com::CompileProject(modules, {&orv::com::userlib::OscUserLib()}, ctx)
                                      : Compile(modules, ctx);
    if (compiled.error) {
      error = compiled.error->ToString();
      return;
    }
    Value app;
    if (typedApp) {
      typed = orv::com::Make<TypedApp>(Prices());
      app = Value::Obj(orv::com::WrapDispatch(typed.get()));
    } else {
      plain = Ref<PlainApp>(new PlainApp(Prices()));
      app = Value::Obj(Ref<Object>::Share(plain.get()));
    }
    rt = std::make_unique<Runtime>(compiled.program, host);
    indicator = rt->CreateInstance("thisIndicator");
    Value custom = Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}));
    Value connect[] = {std::move(app), Value::Nothing(), custom};
    if (!indicator || !rt->CallOn(*indicator, "OscUserAppInstance_OnConnection", connect).ok()) error = "OnConnection failed";
  }
  const std::vector<double>& Out() const { return typed ? typed->Out() : plain->Out(); }
  std::string error;
  orv::test::SilentHost host;
  Ref<PlainApp> plain;
  orv::com::ComPtr<TypedApp> typed;
  std::unique_ptr<Runtime> rt;
  Ref<Object> indicator;
};

void BM_User(benchmark::State& state) {
  const Engine engine = state.range(0) == 0 ? Engine::Bytecode : state.range(0) == 1 ? Engine::Untyped : Engine::Tree;
  Started s(engine, state.range(1) != 0);
  if (!s.error.empty()) {
    state.SkipWithError(s.error.c_str());
    return;
  }
  for (auto _ : state) {
    Value range[] = {Value::Lng(0), Value::Lng(Bars() - 1)};
    Outcome out = s.rt->CallOn(*s.indicator, "Indicator_OnCalculateRange", range);
    if (!out.ok()) {
      state.SkipWithError(out.error ? out.error->description.c_str() : "cancelled");
      return;
    }
  }
  if (!std::getenv("ORV_BENCH_BODY") && std::abs(s.Out()[std::size_t(Bars() - 1)] - ExpectedLast()) > 1e-9) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * Bars());
}
BENCHMARK(BM_User)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"engine", "typedapp"})->Unit(benchmark::kMillisecond);

}  // namespace
