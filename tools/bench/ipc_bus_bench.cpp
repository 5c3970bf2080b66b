// Soak figures of the message bus between two endpoints on two threads, each on its own bus
// object (as two programs would be): posts per second, the round trip of a send, and copy-data
// of the sizes the data-server protocol uses. The reference is the base layer's thread queue
// (a post and its pickup inside one process, no sockets).
#include "base/thread.h"
#include "ipc/bus.h"
#include "ipc/scratchbus.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace {

using namespace orv::ipc;

constexpr UINT WM_BENCH = WM_APP + 1;

// An endpoint whose thread pumps its queue until the object goes.
class Receiver {
public:
  explicit Receiver(std::shared_ptr<Bus> bus) {
    auto ready = std::make_shared<std::promise<EndpointId>>();
    auto future = ready->get_future();
    m_worker.Start([bus, ready, this](orv::WorkerThread&) -> DWORD {
      auto ep = bus->CreateEndpoint("Banco", "", [this](const Incoming& in) -> LRESULT {
        if (!in.sent) count.fetch_add(1, std::memory_order_release);
        return LRESULT(in.wParam) + LRESULT(in.data.size());
      });
      ready->set_value(ep->Id());
      MSG m;
      while (::GetMessage(&m, nullptr, 0, 0) > 0) HandleThreadMessage(m);
      return 0;
    });
    id = future.get();
  }
  ~Receiver() {
    m_worker.RequestStop();
    m_worker.Join(30000);
  }
  EndpointId id;
  std::atomic<std::int64_t> count{0};

private:
  orv::WorkerThread m_worker;
};

void BM_PostThroughput(benchmark::State& state) {
  ScratchBus scratch;
  auto sender = scratch.OpenPeer();
  Receiver receiver(scratch.bus);
  const std::int64_t batch = state.range(0);
  std::int64_t sent = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < batch; ++i)
      while (!sender->Post({}, receiver.id, WM_BENCH, WPARAM(i), 0)) std::this_thread::yield();
    sent += batch;
    while (receiver.count.load(std::memory_order_acquire) < sent) std::this_thread::yield();
  }
  state.SetItemsProcessed(sent);
}
BENCHMARK(BM_PostThroughput)->Arg(1000)->UseRealTime();

void BM_SendRoundTrip(benchmark::State& state) {
  ScratchBus scratch;
  auto sender = scratch.OpenPeer();
  Receiver receiver(scratch.bus);
  WPARAM i = 0;
  for (auto _ : state) {
    const SendResult r = sender->Send({}, receiver.id, WM_BENCH, ++i, 0, 10000, kSendAbortIfHung);
    if (!r.ok()) state.SkipWithError("send failed");
    benchmark::DoNotOptimize(r.result);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SendRoundTrip)->UseRealTime();

void BM_CopyDataRoundTrip(benchmark::State& state) {
  ScratchBus scratch;
  auto sender = scratch.OpenPeer();
  Receiver receiver(scratch.bus);
  std::vector<BYTE> data(std::size_t(state.range(0)), 0x5A);
  for (auto _ : state) {
    const SendResult r = sender->SendCopyData({}, receiver.id, 2000, data, 30000);
    if (!r.ok()) state.SkipWithError("send failed");
    benchmark::DoNotOptimize(r.result);
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CopyDataRoundTrip)->Arg(28)->Arg(300)->Arg(64 << 10)->Arg(1 << 20)->UseRealTime();

// Reference: the same post-and-pickup through the base layer's thread queue.
void BM_ReferenceThreadQueuePost(benchmark::State& state) {
  std::atomic<std::int64_t> count{0};
  orv::WorkerThread worker([&count](orv::WorkerThread&) -> DWORD {
    MSG m;
    while (::GetMessage(&m, nullptr, 0, 0) > 0) count.fetch_add(1, std::memory_order_release);
    return 0;
  });
  const std::int64_t batch = state.range(0);
  std::int64_t sent = 0;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < batch; ++i) worker.Post(WM_BENCH, WPARAM(i), 0);
    sent += batch;
    while (count.load(std::memory_order_acquire) < sent) std::this_thread::yield();
  }
  state.SetItemsProcessed(sent);
  worker.RequestStop();
  worker.Join(30000);
}
BENCHMARK(BM_ReferenceThreadQueuePost)->Arg(1000)->UseRealTime();


// Reference: a round trip through two thread queues in one process (two wake-ups; a send on the
// bus between two programs takes four: both reader threads and both owner threads).
void BM_ReferenceThreadQueueRoundTrip(benchmark::State& state) {
  const DWORD mine = GetCurrentThreadId();
  auto queue = orv::CurrentThreadQueue();
  orv::WorkerThread worker([mine](orv::WorkerThread&) -> DWORD {
    MSG m;
    while (::GetMessage(&m, nullptr, 0, 0) > 0) ::PostThreadMessage(mine, WM_BENCH, m.wParam + 1, 0);
    return 0;
  });
  WPARAM i = 0;
  for (auto _ : state) {
    worker.Post(WM_BENCH, ++i, 0);
    MSG m;
    queue->Get(m, nullptr, 0, 0, 10000);
    benchmark::DoNotOptimize(m.wParam);
  }
  state.SetItemsProcessed(state.iterations());
  worker.RequestStop();
  worker.Join(30000);
}
BENCHMARK(BM_ReferenceThreadQueueRoundTrip)->UseRealTime();

}  // namespace
