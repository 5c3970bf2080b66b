// The bus between threads and between bus objects of one process (each bus object behaves as a
// program of its own: its own sockets and reader thread).
#include "bus_helpers.h"
#include "ipc/scratchbus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fcntl.h>
#include <numeric>
#include <sys/stat.h>

namespace orv::ipc {
namespace {

using test::PumpThread;
using test::PumpUntil;
using test::RawClient;
using test::WaitUntil;
using test::WM_PRUEBA;

LRESULT Ignore(const Incoming&) { return 0; }

// Compares the whole sequence of 2000 values, so a lost, repeated or swapped post fails the test
// just as a wrong thread does.
TEST(Bus, PostsArriveInOrderOnTheOwnerThread) {
  ScratchBus scratch;
  auto sender = scratch.OpenPeer();
  // Guards got: the handler appends on the receiver's thread while the test thread polls the size.
  std::mutex lock;
  std::vector<WPARAM> got;
  std::atomic<DWORD> deliveredOn{0};
  PumpThread receiver(scratch.bus, "Receptor", [&](const Incoming& in) -> LRESULT {
    if (in.message != WM_PRUEBA) return 0;
    deliveredOn = GetCurrentThreadId();
    std::lock_guard lk(lock);
    got.push_back(in.wParam);
    EXPECT_FALSE(in.sent);
    // The negated copy shows that lParam keeps its sign: post 5 must arrive with -5.
    EXPECT_EQ(in.lParam, -LPARAM(in.wParam));
    return 0;
  });
  ASSERT_TRUE(receiver.id);
  constexpr int kCount = 2000;
  for (int i = 0; i < kCount; ++i) ASSERT_TRUE(sender->Post(EndpointId{}, receiver.id, WM_PRUEBA, WPARAM(i), -LPARAM(i)));
  ASSERT_TRUE(WaitUntil([&] {
    std::lock_guard lk(lock);
    return got.size() == kCount;
  }));
  // The full count was seen under the lock and nothing more is posted, so got can be read without
  // it from here on.
  std::vector<WPARAM> expected(kCount);
  std::iota(expected.begin(), expected.end(), WPARAM(0));
  EXPECT_EQ(got, expected);
  EXPECT_EQ(deliveredOn.load(), receiver.ThreadId());
}

// What a GUI loop sees: the thread queue's wake hook fires, and the queue holds the dispatch
// message that delivers the arrivals.
TEST(Bus, ArrivalsWakeTheOwnerThroughItsQueue) {
  ScratchBus scratch;
  auto peer = scratch.OpenPeer();
  // The hook holds its own share of the counter, so the counter lives as long as the queue keeps
  // the hook.
  auto wakes = std::make_shared<std::atomic<int>>(0);
  auto queue = orv::CurrentThreadQueue();
  queue->SetWakeHook([wakes] { ++*wakes; });
  std::vector<WPARAM> got;
  auto ep = scratch.bus->CreateEndpoint("Ventana", "", [&](const Incoming& in) -> LRESULT {
    got.push_back(in.wParam);
    return 0;
  });
  for (WPARAM i = 0; i < 3; ++i) ASSERT_TRUE(peer->Post({}, ep->Id(), WM_PRUEBA, i, 0));
  // Nothing has pumped this thread's queue yet, so the wake has to come from the arrival itself.
  EXPECT_TRUE(WaitUntil([&] { return wakes->load() > 0; }));
  MSG m{};
  ASSERT_TRUE(queue->Get(m, nullptr, 0, 0, 20000));
  EXPECT_EQ(m.message, DispatchMessageId());
  EXPECT_TRUE(HandleThreadMessage(m));
  // The three posts may be spread over more than one dispatch message, so the rest is pumped
  // instead of expected from the first one.
  EXPECT_TRUE(PumpUntil([&] { return got.size() == 3; }));
  EXPECT_EQ(got, (std::vector<WPARAM>{0, 1, 2}));
  // A message that is not the bus's own must be reported as not handled, so that a loop can pass
  // it on.
  MSG other{nullptr, WM_PRUEBA, 0, 0, 0, {}};
  EXPECT_FALSE(HandleThreadMessage(other));
  // The queue belongs to the thread, not to this test, so the hook is taken off before other code
  // uses the queue.
  queue->SetWakeHook(nullptr);
}

TEST(Bus, SendReturnsTheHandlersResultAndNamesTheSender) {
  ScratchBus scratch;
  auto other = scratch.OpenPeer();
  EndpointId seenSender;
  PumpThread receiver(scratch.bus, "Receptor", [&](const Incoming& in) -> LRESULT {
    seenSender = in.sender;
    EXPECT_TRUE(in.sent);
    // With 21 and -1 this gives 21 * 2 - 1 = 41, so both parameters must arrive, the second with
    // its sign.
    return LRESULT(in.wParam) * 2 + in.lParam;
  });
  auto mine = other->CreateEndpoint("Emisor", "", Ignore);
  ASSERT_TRUE(mine);
  const SendResult r = other->Send(mine->Id(), receiver.id, WM_PRUEBA, 21, -1, 10000);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(r.result, 41);
  // Written by the handler on the receiver's thread and read only after the send that ran it has
  // returned.
  EXPECT_EQ(seenSender, mine->Id());

  // 64-bit values pass whole.
  const SendResult big = other->Send({}, receiver.id, WM_PRUEBA, WPARAM(1) << 40, 0, 10000);
  // Twice 2^40 is 2^41; a cut to 32 bits in either direction would give 0.
  EXPECT_EQ(big.result, LRESULT(1) << 41);
}

// Nobody pumps a queue here. If the bus queued the send to this same thread, the thread would wait
// for itself, so the handler has to run inside Send.
TEST(Bus, SendToAnEndpointOfTheCallingThreadRunsItsHandlerAtOnce) {
  ScratchBus scratch;
  int calls = 0;
  auto ep = scratch.bus->CreateEndpoint("Propio", "", [&](const Incoming& in) -> LRESULT {
    ++calls;
    return LRESULT(in.wParam) + 1;
  });
  const SendResult r = scratch.bus->Send({}, ep->Id(), WM_NULL, 9, 0);
  EXPECT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(r.result, 10);
  EXPECT_EQ(calls, 1);
}

TEST(Bus, CopyDataRoundTrip) {
  ScratchBus scratch;
  auto client = scratch.OpenPeer();
  std::vector<BYTE> received;
  std::uintptr_t code = 0;
  WPARAM wParam = 0;
  PumpThread server(scratch.bus, "Servidor", [&](const Incoming& in) -> LRESULT {
    if (in.message != WM_COPYDATA) return -1;
    const COPYDATASTRUCT cds = in.CopyData();
    code = cds.dwData;
    wParam = in.wParam;
    const BYTE* p = static_cast<const BYTE*>(cds.lpData);
    received.assign(p, p + cds.cbData);
    // Answering with the sum of the bytes ties the result to the contents, so the reply is checked
    // as well as the copy.
    return LRESULT(std::accumulate(received.begin(), received.end(), 0L));
  });
  auto mine = client->CreateEndpoint("Cliente", "", Ignore);

  std::vector<BYTE> login(300, 0);
  // The cast keeps the low byte, so the pattern wraps: i = 37 gives 259, stored as 3. Shifted or
  // missing bytes show up in the comparison.
  for (std::size_t i = 0; i < login.size(); ++i) login[i] = BYTE(i * 7);
  SendResult r = client->SendCopyData(mine->Id(), server.id, 1015, login, 10000);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(r.result, LRESULT(std::accumulate(login.begin(), login.end(), 0L)));
  EXPECT_EQ(received, login);
  EXPECT_EQ(code, 1015u);
  // As with the window message of the same name, wParam identifies the sender, here by its
  // endpoint id.
  EXPECT_EQ(wParam, WPARAM(mine->Id().value));

  // No bytes at all, and a few megabytes (more than a socket buffer holds).
  r = client->SendCopyData(mine->Id(), server.id, 2020, {}, 10000);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_TRUE(received.empty());
  std::vector<BYTE> big(3 << 20);
  // i * 31 alone repeats every 256 bytes. The shifted term adds one more for each 4096 bytes, so
  // byte 0 is 0 and byte 4096 is 1, and neighbouring blocks that changed places are noticed.
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = BYTE(i * 31 + (i >> 12));
  r = client->SendCopyData(mine->Id(), server.id, 2000, big, 30000);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(received, big);

  // Above the limit nothing is sent.
  std::vector<BYTE> tooBig(kMaxDataBytes + 1);
  EXPECT_EQ(client->SendCopyData(mine->Id(), server.id, 1, tooBig, 10000).status, SendStatus::kTooLarge);
}

TEST(Bus, AnEndpointWhoseThreadDoesNotPumpTimesOutAndThenCountsAsHung) {
  ScratchBus scratch({}, /*hungAfterMs=*/100);
  auto caller = scratch.OpenPeer();
  std::promise<EndpointId> created;
  std::promise<void> release;
  std::atomic<int> handled{0};
  // Counts the sends left waiting at the stuck endpoint. It starts at 1 for the first send below,
  // which times out but stays queued.
  std::atomic<int> queued{1};
  std::thread stuck([&] {
    auto ep = scratch.bus->CreateEndpoint("Colgado", "", [&](const Incoming&) -> LRESULT {
      ++handled;
      return 1;
    });
    created.set_value(ep->Id());
    release.get_future().wait();                                // does not pump
    // A send whose caller gave up still runs its handler, so the thread pumps until it has handled
    // as many as were queued.
    PumpUntil([&] { return handled.load() >= queued.load(); });  // catches up with what waited
  });
  const EndpointId id = created.get_future().get();

  // A responsive-looking endpoint (nothing has waited for it yet): the send waits its time-out.
  SendResult r = caller->Send({}, id, WM_NULL, 0, 0, 200, kSendAbortIfHung);
  EXPECT_EQ(r.status, SendStatus::kTimedOut);
  // That send is still waiting there; once it has waited longer than the hung time, a probe is
  // answered at once. (Each probe that came too early waits its own time-out and queues too.)
  for (int i = 0; i < 100; ++i) {
    r = caller->Send({}, id, WM_NULL, 0, 0, 200, kSendAbortIfHung);
    // A probe answered with kHung never reaches the handler, so the loop leaves before counting
    // it.
    if (r.status != SendStatus::kTimedOut) break;
    ++queued;
  }
  EXPECT_EQ(r.status, SendStatus::kHung);
  // Without the flag the send just waits for its time-out.
  r = caller->Send({}, id, WM_NULL, 0, 0, 100);
  EXPECT_EQ(r.status, SendStatus::kTimedOut);
  // When the first probe already reports kHung, which is the usual case because the first send has
  // then waited 200 ms against a limit of 100, the count ends at 2.
  ++queued;

  // Released only after the last increment, so the pumping thread compares against the final count
  // and does not stop early.
  release.set_value();
  stuck.join();
  EXPECT_EQ(handled.load(), queued.load());  // the queued sends ran late, their answers dropped
}

// The counterpart of the test above: with the same 100 ms limit, an endpoint that keeps answering
// must not be taken for hung, however many sends have passed through it.
TEST(Bus, AResponsiveEndpointAnswersTheHungProbe) {
  ScratchBus scratch({}, 100);
  auto caller = scratch.OpenPeer();
  PumpThread live(scratch.bus, "Vivo", [](const Incoming&) -> LRESULT { return 5; });
  for (int i = 0; i < 20; ++i) {
    const SendResult r = caller->Send({}, live.id, WM_NULL, 0, 0, 20000, kSendAbortIfHung);
    ASSERT_EQ(r.status, SendStatus::kOk);
    EXPECT_EQ(r.result, 5);
  }
}

// Two threads, each owning an endpoint, send to each other at the same time, and each handler
// sends back to its caller while the caller waits: every send completes.
TEST(Bus, ThreadsThatSendToEachOtherDoNotDeadlock) {
  ScratchBus scratch;
  auto busB = scratch.OpenPeer();
  constexpr UINT kPlain = WM_APP + 10, kCallBack = WM_APP + 11;
  constexpr int kRounds = 300;
  std::atomic<std::uint64_t> idA{0}, idB{0};
  std::atomic<int> ready{0};
  // The handler must exist before CreateEndpoint returns the id, so it takes a reference to the
  // atomic and reads the id only when a message needs it.
  auto handlerFor = [&](std::shared_ptr<Bus> bus, std::atomic<std::uint64_t>& self) {
    return [bus, &self](const Incoming& in) -> LRESULT {
      if (in.message == kPlain) return LRESULT(in.wParam) + 1;
      if (in.message == kCallBack) {
        // The sender is blocked in its own Send at this moment, so this nested send completes only
        // if a waiting thread keeps running the handlers of its endpoints.
        const SendResult r = bus->Send(EndpointId{self}, in.sender, kPlain, in.wParam, 0, 20000);
        return r.ok() ? r.result + 1 : -1;
      }
      return 0;
    };
  };
  auto run = [&](std::shared_ptr<Bus> bus, std::atomic<std::uint64_t>& self, std::atomic<std::uint64_t>& peer,
                 int& failures) {
    auto ep = bus->CreateEndpoint("Cruce", "", handlerFor(bus, self));
    self = ep->Id().value;
    ++ready;
    // The counter serves two meetings: 2 means both ids are published, 4 that both sides finished
    // their rounds. The exact value 2 is not missed, because this wait does not pump: the other
    // side's sends stay unanswered, and its second count out of reach, until this side has gone
    // on.
    WaitUntil([&] { return ready.load() == 2; });
    for (int i = 0; i < kRounds; ++i) {
      const UINT msg = (i % 2) ? kCallBack : kPlain;
      const SendResult r = bus->Send(ep->Id(), EndpointId{peer}, msg, WPARAM(i), 0, 20000);
      // Round 4 is plain and returns 5. Round 3 calls back: the peer sends 3 to this side, gets 4,
      // adds one and answers 5, which is i + 2.
      const LRESULT expected = (i % 2) ? i + 2 : i + 1;
      if (!r.ok() || r.result != expected) ++failures;
    }
    ++ready;
    // Keep serving until the other side is done too.
    PumpUntil([&] { return ready.load() == 4; });
  };
  // Each counter is written by one thread and read only after the joins, so plain integers are
  // enough.
  int failuresA = 0, failuresB = 0;
  std::thread a([&] { run(scratch.bus, idA, idB, failuresA); });
  std::thread b([&] { run(busB, idB, idA, failuresB); });
  a.join();
  b.join();
  EXPECT_EQ(failuresA, 0);
  EXPECT_EQ(failuresB, 0);
}

TEST(Bus, ClosedAndUnknownEndpointsAreDead) {
  ScratchBus scratch;
  auto caller = scratch.OpenPeer();
  // Held by pointer so that the endpoint and its thread can be ended in the middle of the test.
  auto gone = std::make_unique<PumpThread>(scratch.bus, "Efimero", [](const Incoming&) -> LRESULT { return 1; });
  const EndpointId id = gone->id;
  ASSERT_TRUE(caller->Send({}, id, WM_NULL, 0, 0, 10000).ok());  // a cached connection exists
  EXPECT_TRUE(caller->IsAlive(id));
  gone.reset();  // the thread closes its endpoint
  EXPECT_FALSE(caller->IsAlive(id));
  // The connection cached by the first send must not hide that the endpoint is gone: the result is
  // kDead, not a wait of ten seconds.
  EXPECT_EQ(caller->Send({}, id, WM_NULL, 0, 0, 10000).status, SendStatus::kDead);
  EXPECT_FALSE(caller->Post({}, id, WM_NULL, 0, 0));
  // An id that never existed and the zero id get the same answer as a closed endpoint.
  EXPECT_EQ(caller->Send({}, EndpointId{0x1234}, WM_NULL, 0, 0, 10000).status, SendStatus::kDead);
  EXPECT_EQ(caller->Send({}, EndpointId{}, WM_NULL, 0, 0, 10000).status, SendStatus::kDead);
  EXPECT_FALSE(caller->Find("Efimero"));
}

TEST(Bus, EnumerationFollowsLastActivation) {
  ScratchBus scratch;
  auto peer = scratch.OpenPeer();
  auto a = scratch.bus->CreateEndpoint("Marco", "uno", Ignore);
  auto b = peer->CreateEndpoint("Marco", "dos", Ignore);
  auto c = scratch.bus->CreateEndpoint("Servidor", "Livaro", Ignore);
  auto ids = [](const std::vector<EndpointInfo>& list) {
    std::vector<EndpointId> out;
    for (const auto& e : list) out.push_back(e.id);
    return out;
  };
  // Creating an endpoint counts as activating it, so the newest comes first. The order holds
  // across both buses, since b belongs to the peer.
  EXPECT_EQ(ids(peer->Enumerate()), (std::vector<EndpointId>{c->Id(), b->Id(), a->Id()}));
  a->Activate();
  EXPECT_EQ(ids(peer->Enumerate()), (std::vector<EndpointId>{a->Id(), c->Id(), b->Id()}));
  b->Activate();
  EXPECT_EQ(ids(scratch.bus->Enumerate()), (std::vector<EndpointId>{b->Id(), a->Id(), c->Id()}));

  const auto list = peer->Enumerate();
  EXPECT_EQ(list[0].className, "Marco");
  EXPECT_EQ(list[0].title, "dos");
  EXPECT_EQ(list[0].pid, DWORD(::getpid()));

  auto found = peer->Find("Servidor");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->id, c->Id());
  // Two endpoints share this class. Find returns the one activated last, which is b; a title
  // narrows the choice to a, and an empty class name matches by title alone.
  EXPECT_EQ(peer->Find("Marco")->id, b->Id());
  EXPECT_EQ(peer->Find("Marco", "uno")->id, a->Id());
  EXPECT_EQ(peer->Find("", "Livaro")->id, c->Id());
  EXPECT_FALSE(peer->Find("Nada"));

  c->SetTitle("Livaro 2");
  EXPECT_EQ(peer->Find("Servidor")->title, "Livaro 2");
  b->Close();
  // The order before was b, a, c. Closing b leaves a, c, which also shows that the new title did
  // not move c to the top.
  EXPECT_EQ(ids(peer->Enumerate()), (std::vector<EndpointId>{a->Id(), c->Id()}));
}

TEST(Bus, StaleRecordsAreDroppedFromEnumerationAndRemoved) {
  ScratchBus scratch;
  auto live = scratch.bus->CreateEndpoint("Vivo", "", Ignore);
  // What a process that died leaves behind: a socket nobody listens on and its record.
  const EndpointId deadId{0x00000000DEADBEEFull};
  const std::string sock = test::SocketPath(scratch.Folder(), deadId);
  // Cuts the five characters of ".sock"; the record has the same name as the socket with another
  // extension.
  const std::string info = sock.substr(0, sock.size() - 5) + ".info";
  {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::copy(sock.begin(), sock.end(), addr.sun_path);
    // Binding creates the socket file, and closing the descriptor does not remove it. As listen
    // was never called, a later connection is refused, as with a process that died.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ::close(fd);
    wire::InfoRecord r;
    r.id = deadId.value;
    r.activation = 1u << 30;  // it would be on top
    r.className = "Muerto";
    const auto bytes = wire::EncodeInfo(r);
    std::FILE* f = std::fopen(info.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A record that is not one is skipped and left alone.
  const std::string junk = scratch.Folder() + "/00000000000000aa.info";
  { std::FILE* f = std::fopen(junk.c_str(), "wb"); std::fputs("basura", f); std::fclose(f); }

  const auto list = scratch.bus->Enumerate();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id, live->Id());
  // Enumerating does the cleaning: both files must be gone after the one call above.
  EXPECT_FALSE(std::filesystem::exists(sock));
  EXPECT_FALSE(std::filesystem::exists(info));
  EXPECT_EQ(scratch.bus->Send({}, deadId, WM_NULL, 0, 0, 10000).status, SendStatus::kDead);
  EXPECT_FALSE(scratch.bus->IsAlive(deadId));
  EXPECT_TRUE(scratch.bus->IsAlive(live->Id()));
}

TEST(Bus, MalformedFramesDisconnectThePeerAndNothingElse) {
  ScratchBus scratch;
  auto caller = scratch.OpenPeer();
  std::atomic<int> handled{0};
  PumpThread ep(scratch.bus, "Robusto", [&](const Incoming&) -> LRESULT {
    ++handled;
    return 7;
  });
  const std::string path = test::SocketPath(scratch.Folder(), ep.id);

  // A valid request that serves as the base: the binary cases below each spoil one thing in it, so
  // a disconnection can be put down to that part alone.
  wire::Header good;
  good.kind = wire::Kind::kSend;
  good.seq = 1;
  good.target = ep.id.value;
  struct Case {
    const char* what;
    std::vector<BYTE> bytes;
  };
  std::vector<Case> cases;
  auto bad = wire::EncodeFrame(good);
  bad[0] = 'X';
  cases.push_back({"magic", bad});
  bad = wire::EncodeFrame(good);
  bad[4] = 9;
  cases.push_back({"version", bad});
  bad = wire::EncodeFrame(good);
  bad[6] = 9;
  cases.push_back({"kind", bad});
  bad = wire::EncodeFrame(good);
  bad[23] = 0x7F;  // announces about 2 GiB: refused before anything is allocated
  cases.push_back({"oversized", bad});
  wire::Header reply = good;
  reply.kind = wire::Kind::kReply;
  cases.push_back({"a reply where requests go", wire::EncodeFrame(reply)});
  wire::Header elsewhere = good;
  // The frame is valid in itself but names an id other than that of the endpoint whose socket it
  // came through.
  elsewhere.target = ep.id.value + 1;
  cases.push_back({"another target", wire::EncodeFrame(elsewhere)});
  cases.push_back({"text", std::vector<BYTE>(200, 'A')});

  for (const Case& c : cases) {
    // Each case needs a new connection, because the endpoint closes the one that carried the bad
    // frame.
    RawClient raw(path);
    ASSERT_TRUE(raw.connected) << c.what;
    ASSERT_TRUE(raw.Write(c.bytes)) << c.what;
    std::vector<BYTE> got;
    // Asking for far more than could come makes the read last until the close. 0 means closed with
    // no bytes; a connection left open would give -1 at the time-out.
    EXPECT_EQ(raw.ReadUntilClosed(got, 1 << 20), 0) << c.what;  // closed without a word
  }
  EXPECT_EQ(handled.load(), 0);

  // A well-formed send by hand gets a well-formed reply.
  RawClient raw(path);
  ASSERT_TRUE(raw.Write(wire::EncodeFrame(good)));
  std::vector<BYTE> got;
  // The handler's answer carries no data, so the reply is exactly one header long.
  ASSERT_EQ(raw.ReadUntilClosed(got, wire::kHeaderSize), long(wire::kHeaderSize));
  wire::Header h;
  ASSERT_EQ(wire::DecodeHeader(got.data(), h), wire::HeaderError::kNone);
  EXPECT_EQ(h.kind, wire::Kind::kReply);
  // The reply repeats the request's number, and lParam below carries the handler's result.
  EXPECT_EQ(h.seq, 1u);
  EXPECT_EQ(h.status, DWORD(wire::ReplyStatus::kAnswered));
  EXPECT_EQ(h.lParam, 7);

  // Others are served as before.
  EXPECT_EQ(caller->Send({}, ep.id, WM_NULL, 0, 0, 10000).result, 7);
}

TEST(Bus, ADeepRuntimeFolderStillWorks) {
  std::string deep = (std::filesystem::temp_directory_path() / "orv-profunda-XXXXXX").string();
  ASSERT_TRUE(::mkdtemp(deep.data()));
  // Kept before the path grows, so that the clean-up at the end removes the whole tree and not
  // just its deepest folder.
  const std::string root = deep;
  while (deep.size() < 160) deep += "/carpeta-con-un-nombre-largo";
  std::filesystem::create_directories(deep);
  {
    ScratchBus scratch(deep);
    // 22 is the '/' plus 16 hex digits plus ".sock". Reaching the size of sun_path leaves no room
    // for the final zero, so this proves that the test really needs the descriptor form.
    ASSERT_GE(scratch.Folder().size() + 22, sizeof(sockaddr_un{}.sun_path));
    auto peer = scratch.OpenPeer();
    PumpThread ep(scratch.bus, "Hondo", [](const Incoming& in) -> LRESULT { return LRESULT(in.wParam) * 3; });
    ASSERT_TRUE(ep.id);
    const SendResult r = peer->Send({}, ep.id, WM_PRUEBA, 5, 0, 10000);
    EXPECT_EQ(r.status, SendStatus::kOk);
    EXPECT_EQ(r.result, 15);
    ASSERT_EQ(peer->Enumerate().size(), 1u);
  }
  // The inner block has ended by now, so its endpoint thread and bus objects are gone before the
  // tree is deleted.
  std::filesystem::remove_all(root);
}

TEST(Bus, DefaultBusCanBePointedAtAScratchOne) {
  ScratchBus scratch;
  Bus::SetDefault(scratch.bus);
  EXPECT_EQ(Bus::Default()->Folder(), scratch.Folder());
  // Takes the scratch bus out again, so that later code does not get a default bus whose folder
  // has been deleted.
  Bus::SetDefault(nullptr);
}

}  // namespace
}  // namespace orv::ipc
