// Helpers of the bus tests: an endpoint on a thread of its own that pumps its queue, a raw client
// of an endpoint's socket, and bounded waits.
#pragma once

#include "base/thread.h"
#include "ipc/bus.h"
#include "ipc/wire.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace orv::ipc::test {

inline constexpr UINT WM_PRUEBA = WM_APP + 1;

// Waits until pred holds, at most limitMs (a generous upper bound, never a measurement).
inline bool WaitUntil(const std::function<bool()>& pred, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Pumps the calling thread's queue, delivering bus messages, until pred holds or limitMs passed.
inline bool PumpUntil(const std::function<bool()>& pred, int limitMs = 20000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  auto queue = orv::CurrentThreadQueue();
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG m;
    if (queue->Get(m, nullptr, 0, 0, 20)) HandleThreadMessage(m);
  }
  return true;
}

// An endpoint owned by a thread that runs a message loop until the object is destroyed.
class PumpThread {
public:
  PumpThread(std::shared_ptr<Bus> bus, std::string className, Handler handler, std::string title = {}) {
    auto ready = std::make_shared<std::promise<EndpointId>>();
    auto future = ready->get_future();
    m_worker.Start([bus, className, title, handler, ready](WorkerThread&) -> DWORD {
      auto ep = bus->CreateEndpoint(className, title, handler);
      ready->set_value(ep ? ep->Id() : EndpointId{});
      MSG m;
      while (::GetMessage(&m, nullptr, 0, 0) > 0) HandleThreadMessage(m);
      return 0;
    });
    id = future.get();
  }
  ~PumpThread() {
    m_worker.RequestStop();
    m_worker.Join(30000);
  }
  DWORD ThreadId() const { return m_worker.ThreadId(); }
  EndpointId id;

private:
  WorkerThread m_worker;
};

// A plain socket connected to a path (no checks of its own), for feeding frames by hand.
class RawClient {
public:
  explicit RawClient(const std::string& path) {
    fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) return;
    std::copy(path.begin(), path.end(), addr.sun_path);
    connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~RawClient() {
    if (fd >= 0) ::close(fd);
  }
  bool Write(const std::vector<BYTE>& bytes) {
    return ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size());
  }
  // Reads what arrives until the peer closes or n bytes came; -1 on time-out. The bytes go to out.
  long ReadUntilClosed(std::vector<BYTE>& out, std::size_t n, int limitMs = 20000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (out.size() < n) {
      pollfd p{fd, POLLIN, 0};
      const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
      if (left <= 0 || ::poll(&p, 1, left) <= 0) return -1;
      BYTE buf[4096];
      const ssize_t r = ::recv(fd, buf, sizeof buf, 0);
      if (r <= 0) return long(out.size());  // closed (or reset)
      out.insert(out.end(), buf, buf + r);
    }
    return long(out.size());
  }
  int fd = -1;
  bool connected = false;
};

inline std::string SocketPath(const std::string& folder, EndpointId id) {
  static const char digits[] = "0123456789abcdef";
  std::string hex(16, '0');
  std::uint64_t v = id.value;
  for (int i = 15; i >= 0; --i, v >>= 4) hex[std::size_t(i)] = digits[v & 0xF];
  return folder + "/" + hex + ".sock";
}

}  // namespace orv::ipc::test
