// A user indicator in the user-code language against the same calculation in C++.
//
// The indicator is the generated class template with a 14-bar simple average in its per-bar
// procedure, run over 1,000,000 bars by its own OnCalculateRange loop. Every price comes from the
// application object through a host call (`.Close(k)`), as user indicators get their data; per
// bar that is 14 Close calls, one SetIndicatorValue, the CurrentBar put and the ShouldTerminate
// get of the loop: 17 host calls.
//
// References:
//   BM_CppPlainLoop   the same average in C++ over a double array (no host calls)
//   BM_CppHostCalls   the same C++ loop making the same 17 host calls per bar through the
//                     host-object interface (Object::Invoke with Value arguments)
//   BM_VbaIndicator   the user indicator, run by the interpreter
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "testsupport/indicator_class.h"
#include "vba/vba.h"

namespace {

using namespace orv::vba;

constexpr int kBars = 1000000;
constexpr int kLength = 14;

const std::vector<double>& Prices() {
  static const std::vector<double> prices = [] {
    std::vector<double> p(kBars);
    for (int i = 0; i < kBars; ++i) p[i] = 100.0 + 10.0 * std::sin(i * 0.001) + (i % 7) * 0.25;
    return p;
  }();
  return prices;
}

// The application object of an indicator, as far as the benchmark's code uses it: prices by
// BarsAgo from the current bar, the bar loop's properties and the indicator's output line.
class PriceApp final : public Object {
 public:
  enum Member { kShouldTerminate, kCurrentBar, kStartBar, kClose, kSetIndicatorValue };
  explicit PriceApp(const std::vector<double>& prices) : prices_(prices), out_(prices.size(), 0.0) {}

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
        // Close(BarsAgo = 0, Identifier = 0)
        std::int32_t ago = 0;
        if (!args.positional.empty() && !args.positional[0].IsMissing()) ago = args.positional[0].ToLong();
        std::int64_t bar = std::int64_t(current_) - ago;
        if (bar < 0 || bar >= std::int64_t(prices_.size())) return Value::Dbl(0.0);
        return Value::Dbl(prices_[std::size_t(bar)]);
      }
      case kSetIndicatorValue: {
        // SetIndicatorValue(Value, Line = 1, BarsAgo = 0)
        if (args.positional.empty()) Raise(449);
        if (current_ >= 0 && std::size_t(current_) < out_.size()) out_[std::size_t(current_)] = args.positional[0].ToDouble();
        return Value();
      }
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

const std::string kIndicator = orv::test::IndicatorClass({
    .initCalculate =
        "With App\n"
        "End With\n",
    .calculateBar =
        "Dim k As Long, s As Double\n"
        "With App\n"
        "\tIf Bar < 13 Then Exit Sub\n"
        "\tFor k = 0 To 13\n"
        "\t\ts = s + .Close(k)\n"
        "\tNext k\n"
        "\t.SetIndicatorValue s / 14\n"
        "End With\n"
});

void BM_CppPlainLoop(benchmark::State& state) {
  const std::vector<double>& prices = Prices();
  std::vector<double> out(prices.size(), 0.0);
  for (auto _ : state) {
    for (int i = kLength - 1; i < kBars; ++i) {
      double s = 0;
      for (int k = 0; k < kLength; ++k) s += prices[std::size_t(i - k)];
      out[std::size_t(i)] = s / kLength;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_CppPlainLoop)->Unit(benchmark::kMillisecond);

void BM_CppHostCalls(benchmark::State& state) {
  Ref<PriceApp> app(new PriceApp(Prices()));
  Object& obj = *app;
  for (auto _ : state) {
    // Ids looked up once, as the interpreter caches them per call site.
    const int terminate = obj.MemberId("ShouldTerminate"), current = obj.MemberId("CurrentBar"),
              close = obj.MemberId("Close"), set = obj.MemberId("SetIndicatorValue");
    for (int i = 0;; ++i) {
      Value none[1];
      CallArgs get{std::span<Value>(none, 0), {}, {}};
      if (obj.Invoke(terminate, kPropertyGet, get).ToLong() != 0 || i >= kBars) break;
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
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_CppHostCalls)->Unit(benchmark::kMillisecond);

void BM_VbaIndicator(benchmark::State& state) {
  CompileResult compiled = Compile({{"thisIndicator", kIndicator, true}});
  if (compiled.error) {
    state.SkipWithError(compiled.error->ToString().c_str());
    return;
  }
  orv::test::SilentHost host;
  Runtime rt(compiled.program, host);
  Ref<Object> indicator = rt.CreateInstance("thisIndicator");
  Ref<PriceApp> app(new PriceApp(Prices()));
  Value custom = Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}));
  Value connect[] = {Value::Obj(Ref<Object>::Share(app.get())), Value::Nothing(), custom};
  if (!rt.CallOn(*indicator, "OscUserAppInstance_OnConnection", connect).ok()) {
    state.SkipWithError("OnConnection failed");
    return;
  }
  for (auto _ : state) {
    Value range[] = {Value::Lng(0), Value::Lng(kBars - 1)};
    Outcome out = rt.CallOn(*indicator, "Indicator_OnCalculateRange", range);
    if (!out.ok()) {
      state.SkipWithError(out.error ? out.error->description.c_str() : "cancelled");
      return;
    }
  }
  // The user code computed what the plain loop computes.
  const std::vector<double>& prices = Prices();
  double s = 0;
  for (int k = 0; k < kLength; ++k) s += prices[std::size_t(kBars - 1 - k)];
  if (std::abs(app->Out()[kBars - 1] - s / kLength) > 1e-9) state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * kBars);
}
BENCHMARK(BM_VbaIndicator)->Unit(benchmark::kMillisecond);

}  // namespace
