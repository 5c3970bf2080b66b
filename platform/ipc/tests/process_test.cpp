// The bus between processes. The children are this same test program started again with a role
// in its environment; the role runs before the test framework and ends the process.
#include "base/regmsg.h"
#include "bus_helpers.h"
#include "ipc/scratchbus.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace orv::ipc {
namespace {

using test::PumpUntil;
using test::WaitUntil;

constexpr UINT WM_DOBLE = WM_APP + 20;    // answers wParam * 2
constexpr UINT WM_MUERE = WM_APP + 21;    // the process ends inside the handler
constexpr UINT WM_SUMA = WM_APP + 22;     // answers wParam + 1
constexpr UINT WM_RETORNO = WM_APP + 23;  // sends WM_SUMA back to the sender, answers its result + 1
constexpr UINT WM_HECHO = WM_APP + 24;    // posted: the other side finished its rounds
constexpr UINT WM_FIN = WM_APP + 25;      // posted: stop
constexpr int kCrossRounds = 200;

const char* Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// ---------------------------------------------------------------------------------------------
// Child roles

// An endpoint of class "Eco" that doubles numbers, answers copy-data and dies when asked.
int RoleEco() {
  auto bus = Bus::Open(Bus::Options{Env("ORV_IPC_TEST_FOLDER")});
  if (!bus) return 10;
  auto ep = bus->CreateEndpoint("Eco", Env("ORV_IPC_TEST_TITLE"), [](const Incoming& in) -> LRESULT {
    if (in.message == WM_DOBLE) return LRESULT(in.wParam) * 2;
    if (in.message == WM_MUERE) ::_exit(3);
    if (in.message == WM_COPYDATA) return LRESULT(in.data.size()) * 1000 + LRESULT(in.code);
    if (in.message == RegisterWindowMessage("ZQMSG_CLIENT_VERIFY")) return 0x5A5A1234;
    return 0;
  });
  if (!ep) return 11;
  MSG m;
  while (::GetMessage(&m, nullptr, 0, 0) > 0) HandleThreadMessage(m);
  return 0;
}

// Sends to the parent's endpoint while the parent sends to it (see the test).
int RoleCruce() {
  auto bus = Bus::Open(Bus::Options{Env("ORV_IPC_TEST_FOLDER")});
  if (!bus) return 10;
  std::atomic<std::uint64_t> self{0};
  bool finished = false;
  auto ep = bus->CreateEndpoint("Cruce-hijo", "", [&](const Incoming& in) -> LRESULT {
    if (in.message == WM_SUMA) return LRESULT(in.wParam) + 1;
    if (in.message == WM_RETORNO) {
      const SendResult r = bus->Send(EndpointId{self}, in.sender, WM_SUMA, in.wParam, 0, 30000);
      return r.ok() ? r.result + 1 : -1;
    }
    if (in.message == WM_FIN) finished = true;
    return 0;
  });
  if (!ep) return 11;
  self = ep->Id().value;
  std::optional<EndpointInfo> parent;
  if (!WaitUntil([&] { return (parent = bus->Find("Cruce-padre")).has_value(); })) return 12;
  int failures = 0;
  for (int i = 0; i < kCrossRounds; ++i) {
    const UINT msg = (i % 2) ? WM_RETORNO : WM_SUMA;
    const SendResult r = bus->Send(ep->Id(), parent->id, msg, WPARAM(i), 0, 30000);
    if (!r.ok() || r.result != ((i % 2) ? i + 2 : i + 1)) ++failures;
  }
  bus->Post(ep->Id(), parent->id, WM_HECHO, 0, 0);
  if (!PumpUntil([&] { return finished; }, 60000)) return 13;
  return failures == 0 ? 0 : 1;
}

// Becomes the user "nobody" and writes a send to a socket that leads to an endpoint of root.
// Exit 0 when the connection was closed without an answer, 1 when an answer came, 2 when the
// socket could not even be reached.
int RoleIntruso() {
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 20;
  test::RawClient raw(Env("ORV_IPC_TEST_PATH"));
  if (!raw.connected) return 2;
  wire::Header h;
  h.kind = wire::Kind::kSend;
  h.seq = 1;
  h.target = std::strtoull(Env("ORV_IPC_TEST_TARGET"), nullptr, 10);
  raw.Write(wire::EncodeFrame(h));
  std::vector<BYTE> got;
  const long n = raw.ReadUntilClosed(got, wire::kHeaderSize, 20000);
  return n == 0 ? 0 : 1;
}

// Becomes "nobody" and listens on a socket, so that root can try to talk to it.
int RoleEscucha() {
  if (::setgid(65534) != 0 || ::setuid(65534) != 0) return 20;
  const std::string path = Env("ORV_IPC_TEST_PATH");
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::copy(path.begin(), path.end(), addr.sun_path);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 8) != 0) return 21;
  ::chmod(path.c_str(), 0777);
  const std::string ready = path + ".listo";
  std::FILE* f = std::fopen(ready.c_str(), "w");
  if (f) std::fclose(f);
  for (;;) ::pause();  // until killed
}

struct RoleRunner {
  RoleRunner() {
    const std::string role = Env("ORV_IPC_TEST_ROLE");
    if (role.empty()) return;
    int code = 99;
    if (role == "eco") code = RoleEco();
    else if (role == "cruce") code = RoleCruce();
    else if (role == "intruso") code = RoleIntruso();
    else if (role == "escucha") code = RoleEscucha();
    std::fflush(nullptr);
    ::_exit(code);
  }
} g_roleRunner;

// ---------------------------------------------------------------------------------------------
// Parent side

class Child {
public:
  Child(const std::string& role, std::vector<std::string> vars) {
    vars.push_back("ORV_IPC_TEST_ROLE=" + role);
    std::vector<char*> env;
    for (char** e = environ; *e; ++e)
      if (std::strncmp(*e, "ORV_IPC_TEST_", 13) != 0) env.push_back(*e);
    for (auto& v : vars) env.push_back(v.data());
    env.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    if (::posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv, env.data()) != 0) pid = -1;
  }
  ~Child() {
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
    }
  }
  // The exit status, or -1 when it did not end within limitMs (it is then killed).
  int Wait(int limitMs = 60000) {
    int status = 0;
    const bool ended = WaitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, limitMs);
    if (!ended) return -1;
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  void Kill() {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }
  pid_t pid = -1;
};

std::optional<EndpointInfo> AwaitEndpoint(Bus& bus, const std::string& cls, const std::string& title = {}) {
  std::optional<EndpointInfo> found;
  WaitUntil([&] { return (found = bus.Find(cls, title)).has_value(); });
  return found;
}

TEST(BusProcesses, SendPostAndCopyDataToAnotherProgram) {
  ScratchBus scratch;
  Child child("eco", {"ORV_IPC_TEST_FOLDER=" + scratch.Folder(), "ORV_IPC_TEST_TITLE=hijo"});
  ASSERT_GT(child.pid, 0);
  auto eco = AwaitEndpoint(*scratch.bus, "Eco", "hijo");
  ASSERT_TRUE(eco);
  EXPECT_EQ(eco->pid, DWORD(child.pid));
  SendResult r = scratch.bus->Send({}, eco->id, WM_DOBLE, 21, 0, 20000, kSendAbortIfHung);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(r.result, 42);
  const std::vector<BYTE> bytes(300, 0x5A);
  r = scratch.bus->SendCopyData({}, eco->id, 1015, bytes, 20000);
  ASSERT_EQ(r.status, SendStatus::kOk);
  EXPECT_EQ(r.result, 300 * 1000 + 1015);
  EXPECT_TRUE(scratch.bus->Post({}, eco->id, WM_NULL, 0, 0));
  // A registered message means the same in both programs.
  r = scratch.bus->Send({}, eco->id, RegisterWindowMessage("ZQMSG_CLIENT_VERIFY"), 0, 0, 20000);
  EXPECT_EQ(r.result, 0x5A5A1234);
}

TEST(BusProcesses, AKilledPeerFailsFastAndLeavesNoRecord) {
  ScratchBus scratch;
  {
    Child child("eco", {"ORV_IPC_TEST_FOLDER=" + scratch.Folder()});
    auto eco = AwaitEndpoint(*scratch.bus, "Eco");
    ASSERT_TRUE(eco);
    ASSERT_TRUE(scratch.bus->Send({}, eco->id, WM_DOBLE, 1, 0, 20000).ok());  // connection cached
    child.Kill();
    // However long the caller was willing to wait, a dead peer answers at once.
    EXPECT_EQ(scratch.bus->Send({}, eco->id, WM_DOBLE, 1, 0, INFINITE).status, SendStatus::kDead);
    EXPECT_EQ(scratch.bus->Send({}, eco->id, WM_DOBLE, 1, 0, INFINITE).status, SendStatus::kDead);
    EXPECT_FALSE(scratch.bus->Find("Eco"));
  }
  {
    // Killed before anyone connected: its socket refuses, its record is found stale.
    Child child("eco", {"ORV_IPC_TEST_FOLDER=" + scratch.Folder()});
    auto eco = AwaitEndpoint(*scratch.bus, "Eco");
    ASSERT_TRUE(eco);
    auto other = scratch.OpenPeer();
    child.Kill();
    EXPECT_EQ(other->Send({}, eco->id, WM_DOBLE, 1, 0, INFINITE).status, SendStatus::kDead);
    EXPECT_TRUE(other->Enumerate().empty());
  }
  std::size_t left = 0;
  for (const auto& e : std::filesystem::directory_iterator(scratch.Folder()))
    if (e.path().extension() == ".info" || e.path().extension() == ".sock") ++left;
  EXPECT_EQ(left, 0u);
}

TEST(BusProcesses, APeerThatDiesWhileHandlingReleasesTheSender) {
  ScratchBus scratch;
  Child child("eco", {"ORV_IPC_TEST_FOLDER=" + scratch.Folder()});
  auto eco = AwaitEndpoint(*scratch.bus, "Eco");
  ASSERT_TRUE(eco);
  EXPECT_EQ(scratch.bus->Send({}, eco->id, WM_MUERE, 0, 0, INFINITE).status, SendStatus::kDead);
  EXPECT_EQ(child.Wait(), 3);
}

TEST(BusProcesses, TwoProgramsSendingToEachOtherAtOnceDoNotDeadlock) {
  ScratchBus scratch;
  std::atomic<std::uint64_t> self{0};
  bool childDone = false;
  auto bus = scratch.bus;
  auto ep = bus->CreateEndpoint("Cruce-padre", "", [&](const Incoming& in) -> LRESULT {
    if (in.message == WM_SUMA) return LRESULT(in.wParam) + 1;
    if (in.message == WM_RETORNO) {
      const SendResult r = bus->Send(EndpointId{self}, in.sender, WM_SUMA, in.wParam, 0, 30000);
      return r.ok() ? r.result + 1 : -1;
    }
    if (in.message == WM_HECHO) childDone = true;
    return 0;
  });
  self = ep->Id().value;
  Child child("cruce", {"ORV_IPC_TEST_FOLDER=" + scratch.Folder()});
  auto peer = AwaitEndpoint(*bus, "Cruce-hijo");
  ASSERT_TRUE(peer);
  int failures = 0;
  for (int i = 0; i < kCrossRounds; ++i) {
    const UINT msg = (i % 2) ? WM_RETORNO : WM_SUMA;
    const SendResult r = bus->Send(ep->Id(), peer->id, msg, WPARAM(i), 0, 30000);
    if (!r.ok() || r.result != ((i % 2) ? i + 2 : i + 1)) ++failures;
  }
  EXPECT_EQ(failures, 0);
  ASSERT_TRUE(PumpUntil([&] { return childDone; }, 60000));
  EXPECT_TRUE(bus->Post(ep->Id(), peer->id, WM_FIN, 0, 0));
  EXPECT_EQ(child.Wait(), 0);
}

// Runs only as root: a child drops to "nobody" to be another user.
class BusOtherUser : public ::testing::Test {
protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run a child as another user";
    std::string p = (std::filesystem::temp_directory_path() / "orv-ajeno-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(p.data()));
    shared = p;
    ASSERT_EQ(::chmod(shared.c_str(), 0777), 0);
  }
  void TearDown() override {
    if (!shared.empty()) std::filesystem::remove_all(shared);
  }
  std::string shared;  // a folder both users can reach
};

TEST_F(BusOtherUser, AConnectionFromAnotherUserIsClosedUnread) {
  ScratchBus scratch;
  std::atomic<int> handled{0};
  test::PumpThread ep(scratch.bus, "Privado", [&](const Incoming&) -> LRESULT {
    ++handled;
    return 1;
  });
  // The bus folder keeps others out; a link in an open folder lets the other user reach the
  // socket itself, so that the endpoint's own check is what stops it.
  const std::string link = shared + "/enlace.sock";
  ASSERT_EQ(::link(test::SocketPath(scratch.Folder(), ep.id).c_str(), link.c_str()), 0);
  ASSERT_EQ(::chmod(link.c_str(), 0777), 0);
  Child child("intruso", {"ORV_IPC_TEST_PATH=" + link, "ORV_IPC_TEST_TARGET=" + std::to_string(ep.id.value)});
  EXPECT_EQ(child.Wait(), 0);  // connected, and closed without an answer
  EXPECT_EQ(handled.load(), 0);
  auto other = scratch.OpenPeer();
  EXPECT_EQ(other->Send({}, ep.id, WM_NULL, 0, 0, 10000).result, 1);
}

TEST_F(BusOtherUser, AnEndpointOfAnotherUserIsRefused) {
  ScratchBus scratch;
  const std::string path = shared + "/ajeno.sock";
  Child child("escucha", {"ORV_IPC_TEST_PATH=" + path});
  ASSERT_TRUE(WaitUntil([&] { return std::filesystem::exists(path + ".listo"); }));
  // Plant the other user's socket in our folder, with a record, as if it were an endpoint.
  const EndpointId id{0x0000000000ABCDEFull};
  const std::string sock = test::SocketPath(scratch.Folder(), id);
  ASSERT_EQ(::link(path.c_str(), sock.c_str()), 0);
  wire::InfoRecord r;
  r.id = id.value;
  r.className = "Impostor";
  const auto bytes = wire::EncodeInfo(r);
  const std::string info = sock.substr(0, sock.size() - 5) + ".info";
  std::FILE* f = std::fopen(info.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);

  EXPECT_EQ(scratch.bus->Send({}, id, WM_NULL, 0, 0, 10000).status, SendStatus::kRefused);
  EXPECT_FALSE(scratch.bus->Post({}, id, WM_NULL, 0, 0));
  EXPECT_FALSE(scratch.bus->Find("Impostor"));
}

}  // namespace
}  // namespace orv::ipc
