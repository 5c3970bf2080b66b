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
//   BM_CppTyped       the same 17 calls a bar as C++ calling the members of the application
//                     object user code gets on a chart (a DispatchObject bound over the
//                     indicator library's IOscUserApp) makes them
//   BM_VbaIndicator/engine/typedapp   the user indicator: engine 0 the bytecode with typed
//                     registers, 1 the bytecode on the Variant path, 2 the syntax-tree
//                     interpreter; typedapp 0 a plain object (general dispatch: Invoke), 1 the
//                     chart's kind of application object with the project compiled against the
//                     library, so that its calls are bound when it is compiled
//
// A second pair measures a user indicator shaped as the sample running-sum average (period 14)
// against the same running sum in C++, over 100,000 daily records:
//   BM_CppRunningSum  the running sum in C++ over a double array
//   BM_VbaRunningSum/engine  the user indicator: per record the template's loop and its body
//                     make five host calls (ShouldTerminate, the CurrentBar put, Close(0),
//                     Close(Periodo), SetIndicatorValue) on the chart's kind of application
//                     object, reached through the automation bridge as user code reaches it
//
// ORV_BENCH_BARS sets the number of bars of the first set (for a run under callgrind, whose
// instruction count per bar does not depend on it). ORV_BENCH_BODY replaces the body of its
// per-bar procedure (to profile a part of it alone; the check of the result is then skipped).
#include <benchmark/benchmark.h>

#include <algorithm>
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
constexpr int kRecords = 100000;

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
    const int n = std::max(Bars(), kRecords);
    std::vector<double> p(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) p[std::size_t(i)] = 100.0 + 10.0 * std::sin(i * 0.001) + (i % 7) * 0.25;
    return p;
  }();
  return prices;
}

// Made before any benchmark runs, so that none of them counts it.
const bool kPricesMade = !Prices().empty();

Engine EngineOf(std::int64_t arg) { return arg == 0 ? Engine::Bytecode : arg == 1 ? Engine::Untyped : Engine::Tree; }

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

// The application object of an indicator as a chart gives it to user code: typed members bound
// over the indicator library's descriptors.
class OscApp final : public orv::com::DispatchObject {
 public:
  explicit OscApp(const std::vector<double>& prices)
      : DispatchObject(Class()), prices_(prices), out_(prices.size(), 0.0) {}
  static const orv::com::ClassInfo& Class() {
    static const orv::com::ClassInfo info =
        orv::com::ClassBuilder<OscApp>(orv::com::userlib::IOscUserApp(), "OscUserApp")
            .Field("ShouldTerminate", &OscApp::terminate_)
            .Field("CurrentBar", &OscApp::current_)
            .Get("StartBar", [](OscApp&) { return 0L; })
            .Method<&OscApp::BoundClose>("Close")
            .Method<&OscApp::BoundSetIndicatorValue>("SetIndicatorValue")
            .Build();
    return info;
  }
  // The members as the binding reaches them: called as a function of another library, whose
  // registers and exceptions the caller cannot know, as a chart's application object's members
  // live in the host's library (and as the C++ references below call them).
  [[gnu::noipa]] double BoundClose(long barsAgo, long identifier) { return Close(barsAgo, identifier); }
  [[gnu::noipa]] void BoundSetIndicatorValue(double value, long line, long barsAgo) {
    SetIndicatorValue(value, line, barsAgo);
  }
  double Close(long barsAgo, long /*identifier*/) {
    long bar = current_ - barsAgo;
    if (bar < 0 || bar >= long(prices_.size())) return 2147483647.0;
    return prices_[std::size_t(bar)];
  }
  void SetIndicatorValue(double value, long line, long barsAgo) {
    long bar = current_ - barsAgo;
    if (line != 1 || bar < 0 || bar >= long(out_.size())) throw orv::com::Error(E_INVALIDARG, "Invalid bar or line");
    out_[std::size_t(bar)] = value;
  }
  const std::vector<double>& Out() const { return out_; }
  long terminate_ = 0;
  long current_ = 0;

 private:
  const std::vector<double>& prices_;
  std::vector<double> out_;
};

const std::string& Indicator() {
  static const char* const body = std::getenv("ORV_BENCH_BODY");
  static const std::string s = orv::test::IndicatorClass({
      .initCalculate =
          "With App\n"
          "End With\n",
      .calculateBar = body ? std::string(body) + "\n"
                           : "Dim k As Long, s As Double\n"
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

void BM_CppPlainLoop(benchmark::State& state) {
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
BENCHMARK(BM_CppHostCalls)->Unit(benchmark::kMillisecond);

// The calls as C++ code calling the members makes them (not inlined: the members live in the
// host's library, as a chart's application object's do).
[[gnu::noinline]] long GetTerminate(OscApp& a) { return a.terminate_; }
[[gnu::noinline]] void PutCurrent(OscApp& a, long bar) { a.current_ = bar; }
[[gnu::noinline]] double CallClose(OscApp& a, long ago) { return a.Close(ago, 0); }
[[gnu::noinline]] void CallSet(OscApp& a, double v) { a.SetIndicatorValue(v, 1, 0); }

void BM_CppTyped(benchmark::State& state) {
  orv::com::ComPtr<OscApp> app = orv::com::Make<OscApp>(Prices());
  OscApp& a = *app;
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

// A user indicator compiled by `engine`, created and connected to its application object, as a
// chart starts it; `error` says what failed. With `library` the project is compiled against the
// indicator library, as a chart compiles it.
struct StartedIndicator {
  StartedIndicator(const std::string& module, Value app, Engine engine, bool library) {
    CompileContext ctx;
    ctx.engine = engine;
    std::vector<ModuleSource> modules{{"thisIndicator", module, true}};
    CompileResult compiled = library ? orv::com::CompileProject(modules, {&orv::com::userlib::OscUserLib()}, ctx)
                                     : Compile(modules, ctx);
    if (compiled.error) {
      error = compiled.error->ToString();
      return;
    }
    rt = std::make_unique<Runtime>(compiled.program, host);
    indicator = rt->CreateInstance("thisIndicator");
    Value custom = Value::Arr(ArrayData::Make(VType::Variant, {{0, 0}}));
    Value connect[] = {std::move(app), Value::Nothing(), custom};
    if (!rt->CallOn(*indicator, "OscUserAppInstance_OnConnection", connect).ok()) error = "OnConnection failed";
  }
  // False, the benchmark skipped with the reason, when the start failed.
  bool Ready(benchmark::State& state) const {
    if (!error.empty()) state.SkipWithError(error.c_str());
    return error.empty();
  }
  // A full calculation of records 0 to `last` (OnInitCalculate first when asked); false, the
  // benchmark skipped with the reason, when user code failed.
  bool Calculate(int last, bool initCalculate, benchmark::State& state) {
    Value range[] = {Value::Lng(0), Value::Lng(last)};
    Outcome out;
    if (initCalculate) out = rt->CallOn(*indicator, "Indicator_OnInitCalculate", {});
    if (out.ok()) out = rt->CallOn(*indicator, "Indicator_OnCalculateRange", range);
    if (!out.ok()) state.SkipWithError(out.error ? out.error->description.c_str() : "cancelled");
    return out.ok();
  }
  std::string error;
  orv::test::SilentHost host;
  std::unique_ptr<Runtime> rt;
  Ref<Object> indicator;
};

void BM_VbaIndicator(benchmark::State& state) {
  const bool typedApp = state.range(1) != 0;
  Ref<PriceApp> plain;
  orv::com::ComPtr<OscApp> typed;
  Value app;
  if (typedApp) {
    typed = orv::com::Make<OscApp>(Prices());
    app = Value::Obj(orv::com::WrapDispatch(typed.get()));
  } else {
    plain = Ref<PriceApp>(new PriceApp(Prices()));
    app = Value::Obj(Ref<Object>::Share(plain.get()));
  }
  StartedIndicator started(Indicator(), std::move(app), EngineOf(state.range(0)), typedApp);
  if (!started.Ready(state)) return;
  for (auto _ : state)
    if (!started.Calculate(Bars() - 1, false, state)) return;
  // The user code computed what the plain loop computes.
  const std::vector<double>& prices = Prices();
  const std::vector<double>& out = typedApp ? typed->Out() : plain->Out();
  double s = 0;
  for (int k = 0; k < kLength; ++k) s += prices[std::size_t(Bars() - 1 - k)];
  if (!std::getenv("ORV_BENCH_BODY") && std::abs(out[std::size_t(Bars() - 1)] - s / kLength) > 1e-9)
    state.SkipWithError("wrong result");
  state.SetItemsProcessed(state.iterations() * Bars());
}
BENCHMARK(BM_VbaIndicator)->ArgsProduct({{0, 1, 2}, {0, 1}})->ArgNames({"engine", "typedapp"})->Unit(benchmark::kMillisecond);

// ---------------------------------------------------------------------------------------------
// The running-sum average

constexpr int kPeriodo = 14;

// The running sum: the window summed afresh (oldest first) at the first position, then one
// addition and one subtraction a record; a sum that vanishes beside the sum of absolute values
// is summed afresh, and a mean of exactly 0 repeats the value before.
void RunningSum(const double* v, int n, int period, double* out) {
  double sum = 0, sumAbs = 0, before = 0;
  bool fresh = true;
  for (int bar = period - 1; bar < n; ++bar) {
    if (!fresh) {
      sum = sum + v[bar] - v[bar - period];
      sumAbs = sumAbs + std::abs(v[bar]) - std::abs(v[bar - period]);
      fresh = std::abs(sum) <= sumAbs * 1e-12;
    }
    if (fresh) {
      sum = sumAbs = 0;
      for (int k = bar - period + 1; k <= bar; ++k) {
        sum += v[k];
        sumAbs += std::abs(v[k]);
      }
      fresh = false;
    }
    double mean = sum / period;
    if (mean == 0) mean = before;
    out[bar] = before = mean;
  }
}

void BM_CppRunningSum(benchmark::State& state) {
  const std::vector<double>& prices = Prices();
  std::vector<double> out(kRecords, 0.0);
  for (auto _ : state) {
    RunningSum(prices.data(), kRecords, kPeriodo, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_CppRunningSum)->Unit(benchmark::kMillisecond);

const std::string kRunningSum = orv::test::IndicatorClass({
    .parameters = orv::test::kPeriodoParameter,
    .declarations =
        "Private Suma As Double\n"
        "Private SumaAbs As Double\n"
        "Private Anterior As Double\n"
        "Private Fresca As Boolean\n"
        "Private Sub SumarVentana(ByVal Bar As Long)\n"
        "\tDim k As Long, v As Double\n"
        "\tSuma = 0\n"
        "\tSumaAbs = 0\n"
        "\tFor k = Periodo - 1 To 0 Step -1\n"
        "\t\tv = APP.Close(k)\n"
        "\t\tSuma = Suma + v\n"
        "\t\tSumaAbs = SumaAbs + Abs(v)\n"
        "\tNext k\n"
        "\tFresca = False\n"
        "End Sub\n",
    .initCalculate =
        "\tFresca = True\n"
        "\tAnterior = 0\n",
    .calculateBar =
        "\tDim media As Double, nuevo As Double, viejo As Double\n"
        "\tIf Bar < Periodo - 1 Then Exit Sub\n"
        "\tWith APP\n"
        "\t\tIf Not Fresca Then\n"
        "\t\t\tnuevo = .Close(0)\n"
        "\t\t\tviejo = .Close(Periodo)\n"
        "\t\t\tSuma = Suma + nuevo - viejo\n"
        "\t\t\tSumaAbs = SumaAbs + Abs(nuevo) - Abs(viejo)\n"
        "\t\t\tFresca = Abs(Suma) <= SumaAbs * 1E-12\n"
        "\t\tEnd If\n"
        "\t\tIf Fresca Then SumarVentana Bar\n"
        "\t\tmedia = Suma / Periodo\n"
        "\t\tIf media = 0 Then media = Anterior\n"
        "\t\tAnterior = media\n"
        "\t\t.SetIndicatorValue media\n"
        "\tEnd With\n",
    .setParameters = orv::test::kPeriodoFromList,
});

void BM_VbaRunningSum(benchmark::State& state) {
  orv::com::ComPtr<OscApp> app = orv::com::Make<OscApp>(Prices());
  StartedIndicator started(kRunningSum, Value::Obj(orv::com::WrapDispatch(app.get())), EngineOf(state.range(0)), true);
  Ref<ArrayData> params = ArrayData::Make(VType::Variant, {{1, 1}});
  params->items[0] = Value::Lng(kPeriodo);
  if (started.error.empty() &&
      !started.rt->CallOnWithParamArray(*started.indicator, "Indicator_OnSetParameters", {}, Value::Arr(params)).ok())
    started.error = "OnSetParameters failed";
  if (!started.Ready(state)) return;
  for (auto _ : state)
    if (!started.Calculate(kRecords - 1, true, state)) return;
  // The user code computed what the C++ running sum computes.
  std::vector<double> expected(kRecords, 0.0);
  RunningSum(Prices().data(), kRecords, kPeriodo, expected.data());
  for (int i = 0; i < kRecords; ++i)
    if (app->Out()[std::size_t(i)] != expected[std::size_t(i)]) {
      state.SkipWithError("wrong result");
      break;
    }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_VbaRunningSum)->ArgName("engine")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
