// Stopping user code with the cancel token, and runtime instances of one compiled program on
// several threads.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "harness.h"

namespace {

using orv::vba::Value;

// The name becomes the last part of the test's name, so it must be unique and hold only letters,
// digits and underscores. The body is pasted between Sub Main() and End Sub.
struct Endless {
  const char* name;
  const char* body;
};

// Each row keeps running in its own way. In "CallsInsideALoop" Main itself has no loop: Spin 0
// calls Spin2, whose Do loop calls Nop without end, so the cancel has to unwind several
// procedures.
const Endless kEndless[] = {
    {"DoLoop", "Do\nx = x + 1\nLoop"},
    {"WhileTrue", "While True\nWend"},
    {"GoToBack", "again:\nx = x + 1\nGoTo again"},
    {"ForThatNeverEnds", "Dim i As Long\nFor i = 1 To 10\ni = 1\nNext"},
    {"CallsInsideALoop", "Spin 0"},
    {"ErrorsSwallowedForever", "On Error Resume Next\nagain:\nx = 1 / 0\nGoTo again"},
};

class CancelToken : public ::testing::TestWithParam<Endless> {};

TEST_P(CancelToken, StopsAnEndlessLoopFromAnotherThread) {
  std::string src = std::string("Sub Main()\n") + GetParam().body +
                    "\nEnd Sub\nSub Spin(ByVal n As Long)\nIf n > 100 Then n = 0\nSpin2 n\nEnd Sub\n"
                    "Sub Spin2(ByVal n As Long)\nDo\nCall Nop\nLoop\nEnd Sub\nSub Nop()\nEnd Sub";
  auto r = orv::vba::Compile({{"Module1", src, false}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost host;
  orv::vba::Runtime rt(r.program, host);
  orv::vba::CancelToken token;
  // The runtime gets the token's address, so the token must outlive the run.
  rt.SetCancelToken(&token);
  orv::vba::Outcome out;
  std::thread worker([&] { out = rt.Call("Main"); });
  // Gives the worker time to get into the loop before the cancel arrives.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  token.Cancel();
  // The worker writes out without a lock, so out may be read only after the join.
  worker.join();
  EXPECT_EQ(out.kind, orv::vba::Outcome::Cancelled);
  // A cancel is an outcome of its own and not a runtime error, so On Error Resume Next in the last
  // row cannot swallow it.
  EXPECT_FALSE(out.error);

  // The runtime stays usable once the token is reset.
  token.Reset();
  // A second program and runtime take the same token, so a request that outlived Reset would show
  // here.
  auto r2 = orv::vba::Compile({{"Module1", "Sub Main()\nDebug.Print 1\nEnd Sub", false}});
  orv::vba::Runtime rt2(r2.program, host);
  rt2.SetCancelToken(&token);
  EXPECT_TRUE(rt2.Call("Main").ok());
}

INSTANTIATE_TEST_SUITE_P(Language, CancelToken, ::testing::ValuesIn(kEndless),
                         [](const ::testing::TestParamInfo<Endless>& info) { return std::string(info.param.name); });

TEST(Runtimes, OneProgramOnTwoThreadsKeepsGlobalsApart) {
  const char* src =
      "Public Counter As Long\n"
      "Public Label As String\n"
      "Public Function Work(ByVal n As Long, ByVal name As String) As Long\n"
      "Dim i As Long\n"
      "Static calls As Long\n"
      "calls = calls + 1\n"
      "Label = name\n"
      "For i = 1 To n\n"
      "Counter = Counter + 1\n"
      "Next\n"
      "Work = calls\n"
      "End Function";
  auto r = orv::vba::Compile({{"Module1", src, false}});
  ASSERT_FALSE(r.error) << r.error->ToString();
  vbatest::CaptureHost h1, h2;
  // Both runtimes share r.program; only the state built from it is separate.
  orv::vba::Runtime a(r.program, h1), b(r.program, h2);
  orv::vba::Outcome oa, ob;
  std::thread t1([&] {
    // Three calls of 200000 steps make 600000 here and two of 70000 make 140000 in the other
    // thread. A shared Counter would mix the two sums.
    Value args[] = {Value::Lng(200000), Value::Str("uno")};
    for (int k = 0; k < 3; ++k) oa = a.Call("Work", args);
  });
  std::thread t2([&] {
    Value args[] = {Value::Lng(70000), Value::Str("dos")};
    for (int k = 0; k < 2; ++k) ob = b.Call("Work", args);
  });
  t1.join();
  t2.join();
  ASSERT_TRUE(oa.ok());
  ASSERT_TRUE(ob.ok());
  EXPECT_EQ(oa.result.ToLong(), 3);  // Static variables are per runtime too
  EXPECT_EQ(ob.result.ToLong(), 2);
  EXPECT_EQ(a.GetGlobal("Counter")->ToLong(), 600000);
  EXPECT_EQ(b.GetGlobal("Counter")->ToLong(), 140000);
  EXPECT_EQ(a.GetGlobal("Label")->ToString(), "uno");
  EXPECT_EQ(b.GetGlobal("Label")->ToString(), "dos");
}

}  // namespace
