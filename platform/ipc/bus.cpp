/*
 * Carries window-style messages between threads and processes of one user, over Unix sockets in a
 * shared folder. Each endpoint listens on its own socket, and a record file beside it lets others
 * find it. Transmit writes a frame to a connection kept per target; the reader thread of the
 * target's bus puts it in the inbox of the thread that owns the endpoint and wakes that thread.
 * Handlers run on the owner thread, from DispatchPending or while it waits in Wait for an answer
 * of its own. Replies return on the same connection and complete the waiting Call.
 */
#include "ipc/bus.h"

#include "base/regmsg.h"
#include "base/thread.h"
#include "ipc/folder.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <mutex>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <dirent.h>
#include <unistd.h>
#include <unordered_map>

namespace orv::ipc {

namespace {

using Clock = std::chrono::steady_clock;

struct Conn;
struct Inbox;

// ---------------------------------------------------------------------------------------------
// Names in the bus folder

std::string HexId(std::uint64_t id) {
  static const char digits[] = "0123456789abcdef";
  std::string s(16, '0');
  // Filled from the low end and padded with zeros, so 0x2f gives fourteen zeros and then 2f.
  // IdOfInfoName relies on this fixed length.
  for (int i = 15; i >= 0; --i, id >>= 4) s[std::size_t(i)] = digits[id & 0xF];
  return s;
}
std::string SocketName(std::uint64_t id) { return HexId(id) + ".sock"; }
std::string InfoName(std::uint64_t id) { return HexId(id) + ".info"; }
std::string TempName(std::uint64_t id) { return HexId(id) + ".tmp"; }
constexpr const char* kActivationFile = "activation";

// The id of "<16 hex digits>.info", or 0.
std::uint64_t IdOfInfoName(const char* name) {
  // The length is checked first, so name + 16 stays inside the text: 16 digits and the 5
  // characters of ".info" make 21.
  if (std::strlen(name) != 21 || std::strcmp(name + 16, ".info") != 0) return 0;
  std::uint64_t id = 0;
  for (int i = 0; i < 16; ++i) {
    const char c = name[i];
    int v;
    if (c >= '0' && c <= '9') v = c - '0';
    else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
    else return 0;
    id = (id << 4) | std::uint64_t(v);
  }
  return id;
}

// Zero is drawn again, because IdOfInfoName uses it for a name that is not a record.
std::uint64_t RandomId() {
  for (;;) {
    std::uint64_t v = 0;
    if (::getrandom(&v, sizeof v, 0) != sizeof v) {
      // No entropy source: time and a counter still give distinct ids within the folder, where
      // a collision would only make bind fail and pick again.
      static std::atomic<std::uint64_t> counter{0};
      v = std::uint64_t(Clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull ^ (++counter << 32) ^
          std::uint64_t(::getpid());
    }
    if (v != 0) return v;
  }
}

// The kernel says which user is at the other end. When it gives no answer, the peer counts as a
// stranger.
bool SamePeerUser(int fd) {
  ucred cred{};
  socklen_t len = sizeof cred;
  if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
  return cred.uid == ::geteuid();
}

// write may take only part of the bytes or be interrupted by a signal, so it goes on from where it
// stopped. After a false, part of the data may already be in the file.
bool WriteAll(int fd, const BYTE* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += w;
    n -= std::size_t(w);
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Per-thread inbox: what waits for the endpoints a thread owns, and the sends it waits for.

namespace {

// One post or send on its way to the owner thread. It keeps the endpoint's state alive but holds
// the connection weakly: if the peer goes away meanwhile, Reply finds nobody to answer.
struct Item {
  std::shared_ptr<Endpoint::State> ep;
  wire::Header h;
  std::vector<BYTE> data;
  std::weak_ptr<Conn> replyTo;
  Clock::time_point arrived;
};

// A reader thread fills the queues and the owner thread empties them; m guards both queues,
// wakePosted and alive. One condition variable signals a send that arrived as well as a reply that
// completed a call, so Wait can sleep on both at once.
struct Inbox {
  DWORD threadId = 0;
  std::weak_ptr<MessageQueue> queue;
  std::mutex m;
  std::condition_variable cv;
  std::deque<Item> sent;
  std::deque<Item> posted;
  // True from the moment a wake-up is posted until DispatchPending starts, so a burst of frames
  // posts one message and not one each.
  bool wakePosted = false;
  bool alive = true;
  std::atomic<int> sendWaits{0};  // nested sends the thread is waiting in (it serves sends meanwhile)

  // The caller holds m. A thread counts as hung when the front item of either queue has waited
  // longer than hungMs: with 5000, a post that has waited 5001 ms is enough. An empty inbox is not
  // hung whatever its thread is doing.
  bool HungLocked(Clock::time_point now, DWORD hungMs) const {
    if (sendWaits > 0) return false;
    Clock::time_point oldest = Clock::time_point::max();
    if (!sent.empty()) oldest = sent.front().arrived;
    if (!posted.empty()) oldest = std::min(oldest, posted.front().arrived);
    return oldest != Clock::time_point::max() && now - oldest > std::chrono::milliseconds(hungMs);
  }
};

// A send waiting for its answer, reachable from the sender's stack and from the connection's table
// of open calls. The waiter's lock guards the outcome, and not the connection's, because the
// sender sleeps on the inbox's condition variable.
struct Call {
  std::shared_ptr<Inbox> waiter;
  bool done = false;  // these three under waiter->m
  SendStatus status = SendStatus::kDead;
  LRESULT result = 0;
};

// Only the first outcome counts. The three fields change under one lock, so when Wait sees done,
// the status and result belong together. The caller must not hold the waiter's lock.
void Complete(const std::shared_ptr<Call>& call, SendStatus status, LRESULT result) {
  {
    std::lock_guard lk(call->waiter->m);
    if (call->done) return;
    call->done = true;
    call->status = status;
    call->result = result;
  }
  call->waiter->cv.notify_all();
}

// ---------------------------------------------------------------------------------------------
// Connections. A client connection leads from a bus to one endpoint and carries posts and sends
// one way and replies the other; the endpoint's side of it is a server connection.

struct Conn {
  int fd = -1;
  int epfd = -1;
  // Names the connection in epoll events. The system hands out a closed fd's number again, but a
  // token is not reused, so a late event cannot reach another connection.
  std::uint64_t token = 0;
  bool server = false;
  std::uint64_t endpoint = 0;             // the endpoint this connection leads to
  std::weak_ptr<Endpoint::State> ep;      // server side: that endpoint

  // Guards closed, the output buffer, the sequence numbers and the open calls: Write runs on the
  // threads that send or answer, while Flush runs on the reader thread.
  std::mutex m;
  bool closed = false;
  std::vector<BYTE> out;  // bytes the socket did not take yet
  std::size_t outPos = 0;
  bool watchingOut = false;
  std::uint64_t nextSeq = 0;
  std::unordered_map<std::uint64_t, std::shared_ptr<Call>> calls;

  std::vector<BYTE> in;  // reader thread only

  // The descriptor closes only when the last holder lets go, so a thread still inside send cannot
  // end up writing to a number that now belongs to another file.
  ~Conn() {
    if (fd >= 0) ::close(fd);
  }

  // Queues one whole frame. kOk, kBusy (nothing written, too much pending) or kDead.
  SendStatus Write(const std::vector<BYTE>& frame) {
    std::lock_guard lk(m);
    if (closed) return SendStatus::kDead;
    std::size_t done = 0;
    // Straight to the socket only when nothing older is pending; otherwise these bytes would
    // overtake the ones in out and land in the middle of another frame.
    if (outPos == out.size()) {
      while (done < frame.size()) {
        const ssize_t w = ::send(fd, frame.data() + done, frame.size() - done, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (w < 0) {
          if (errno == EINTR) continue;
          if (errno == EAGAIN || errno == EWOULDBLOCK) break;
          return SendStatus::kDead;
        }
        done += std::size_t(w);
      }
      if (done == frame.size()) return SendStatus::kOk;
    }
    const std::size_t pending = out.size() - outPos;
    // A frame is refused only while none of it has gone out. Once the socket took its first bytes
    // the rest must follow, whatever the limit, or the peer would read the next frame as the end
    // of this one.
    if (done == 0 && pending + frame.size() > kMaxPendingOutBytes) return SendStatus::kBusy;
    // Sent bytes are dropped once they make up half of the buffer: with 100 bytes and outPos 60
    // the first 60 go, with outPos 40 they stay. That way the rest is not moved on every call.
    if (outPos > 0 && outPos * 2 >= out.size()) {
      out.erase(out.begin(), out.begin() + std::ptrdiff_t(outPos));
      outPos = 0;
    }
    out.insert(out.end(), frame.begin() + std::ptrdiff_t(done), frame.end());
    // From here on the reader thread is told when the socket has room again, and Flush sends what
    // is left.
    if (!watchingOut) {
      epoll_event ev{};
      ev.events = EPOLLIN | EPOLLOUT;
      ev.data.u64 = token;
      ::epoll_ctl(epfd, EPOLL_CTL_MOD, fd, &ev);
      watchingOut = true;
    }
    return SendStatus::kOk;
  }

  // Reader thread: writes what is pending. False when the socket failed.
  bool Flush() {
    std::lock_guard lk(m);
    if (closed) return true;
    while (outPos < out.size()) {
      const ssize_t w = ::send(fd, out.data() + outPos, out.size() - outPos, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (w < 0) {
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        return false;
      }
      outPos += std::size_t(w);
    }
    out.clear();
    outPos = 0;
    // Room is watched for only while something is pending. An idle socket is nearly always
    // writable, so epoll_wait would keep returning with nothing to do.
    if (watchingOut) {
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.u64 = token;
      ::epoll_ctl(epfd, EPOLL_CTL_MOD, fd, &ev);
      watchingOut = false;
    }
    return true;
  }
};

void Reply(const std::weak_ptr<Conn>& to, std::uint64_t seq, wire::ReplyStatus status, LRESULT result) {
  auto conn = to.lock();
  if (!conn) return;
  wire::Header h;
  h.kind = wire::Kind::kReply;
  // The sender's own number goes back unchanged, and HandleFrame on the other side finds the call
  // by it. The handler's result travels in lParam.
  h.seq = seq;
  h.target = conn->endpoint;
  h.status = DWORD(status);
  h.lParam = result;
  conn->Write(wire::EncodeFrame(h));  // a peer that went away does not need the answer
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Endpoint::State {
  // Weak, so an Endpoint that outlives its bus finds nothing to lock, and Close then only marks it
  // closed.
  std::weak_ptr<Bus::Impl> bus;
  std::uint64_t id = 0;
  DWORD owner = 0;
  std::shared_ptr<Inbox> inbox;
  Handler handler;
  // Stays open until the last reference to the state goes. CloseEndpoint only shuts it down, as
  // the reader thread may be in accept4 with it.
  int listenFd = -1;
  std::uint64_t token = 0;
  std::atomic<bool> closed{false};

  std::mutex m;  // the texts and the record on disk
  std::string className;
  std::string title;
  std::uint64_t activation = 0;

  ~State() {
    if (listenFd >= 0) ::close(listenFd);
  }
};

namespace {

// Replies kGone to the sends among items (their endpoint or thread went away).
void Abandon(std::deque<Item>& items) {
  for (Item& it : items)
    if (it.h.kind == wire::Kind::kSend) Reply(it.replyTo, it.h.seq, wire::ReplyStatus::kGone, 0);
  items.clear();
}

// Runs when the thread ends. Clearing alive and taking the queues happen under one lock, so a send
// either arrives before and is answered here, or arrives after and is answered by HandleFrame.
struct InboxHolder {
  std::shared_ptr<Inbox> inbox;
  ~InboxHolder() {
    if (!inbox) return;
    std::deque<Item> sent, posted;
    {
      std::lock_guard lk(inbox->m);
      inbox->alive = false;
      sent.swap(inbox->sent);
      posted.swap(inbox->posted);
    }
    Abandon(sent);
  }
};
thread_local InboxHolder t_inbox;

// Made on first use, when the thread creates an endpoint or sends through a connection. Its
// endpoints then share this one inbox.
std::shared_ptr<Inbox> CurrentInbox() {
  if (!t_inbox.inbox) {
    auto inbox = std::make_shared<Inbox>();
    inbox->threadId = GetCurrentThreadId();
    inbox->queue = CurrentThreadQueue();
    t_inbox.inbox = std::move(inbox);
  }
  return t_inbox.inbox;
}

// Delivers one item on the owner thread.
void Deliver(Item& item) {
  const bool isSend = item.h.kind == wire::Kind::kSend;
  Endpoint::State& ep = *item.ep;
  // The endpoint may have closed after this item left the queue, or just before it was added,
  // where CloseEndpoint's sweep of the inbox does not catch it.
  if (ep.closed.load(std::memory_order_acquire)) {
    if (isSend) Reply(item.replyTo, item.h.seq, wire::ReplyStatus::kGone, 0);
    return;
  }
  Incoming in;
  in.target = EndpointId{ep.id};
  in.sender = EndpointId{item.h.sender};
  in.message = item.h.message;
  in.wParam = WPARAM(item.h.wParam);
  in.lParam = LPARAM(item.h.lParam);
  in.sent = isSend;
  in.code = std::uintptr_t(item.h.code);
  // The span points into the item, which does not outlast its delivery; a handler that needs the
  // bytes later must copy them.
  in.data = std::span<BYTE>(item.data);
  if (!isSend) {
    ep.handler(in);
    return;
  }
  // A handler that throws still releases its sender.
  struct Guard {
    Item& item;
    bool answered = false;
    ~Guard() {
      if (!answered) Reply(item.replyTo, item.h.seq, wire::ReplyStatus::kGone, 0);
    }
  } guard{item};
  const LRESULT r = ep.handler(in);
  // Set before replying, so the guard does not send a second answer when it goes out of scope.
  guard.answered = true;
  Reply(item.replyTo, item.h.seq, wire::ReplyStatus::kAnswered, r);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

struct Bus::Impl : std::enable_shared_from_this<Bus::Impl> {
  std::string folder;
  int dirfd = -1;
  DWORD hungMs = kDefaultHungMs;
  int epfd = -1;
  int evfd = -1;
  int spareFd = -1;  // reader thread: kept for running out of descriptors (AcceptAll)
  std::thread reader;

  // Guards stopping, nextToken and the four maps. It must not be held when calling CloseConn or
  // CloseEndpoint, which lock it themselves.
  std::mutex m;
  bool stopping = false;
  std::uint64_t nextToken = 1;  // 0 is the event descriptor
  std::unordered_map<std::uint64_t, std::shared_ptr<Conn>> conns;                // by token
  std::unordered_map<std::uint64_t, std::shared_ptr<Endpoint::State>> listeners;  // by token
  std::unordered_map<std::uint64_t, std::shared_ptr<Endpoint::State>> local;      // by endpoint id
  // One client connection per target, reused by later messages. The same object is in conns under
  // its token, where the reader thread finds it.
  std::unordered_map<std::uint64_t, std::shared_ptr<Conn>> outgoing;              // by endpoint id

  ~Impl() { Shutdown(); }

  bool Start(std::string* error) {
    epfd = ::epoll_create1(EPOLL_CLOEXEC);
    evfd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    // Failing to open this one is not an error; AcceptAll then does without it. When Start does
    // fail, the descriptors stay in their fields and ~Impl closes them.
    spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (epfd < 0 || evfd < 0) {
      if (error) *error = std::string("no se pudo preparar el bus: ") + std::strerror(errno);
      return false;
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    ::epoll_ctl(epfd, EPOLL_CTL_ADD, evfd, &ev);
    reader = std::thread([this] { ReadLoop(); });
    return true;
  }

  // Runs from ~Bus and again from ~Impl, when the maps are empty and the descriptors are -1. The
  // reader stops first, so that it takes in no connections or frames while the endpoints and
  // connections are being closed.
  void Shutdown() {
    if (reader.joinable()) {
      {
        std::lock_guard lk(m);
        stopping = true;
      }
      const std::uint64_t one = 1;
      // Makes evfd readable, which brings the reader out of epoll_wait; it then sees stopping, set
      // just before.
      [[maybe_unused]] const ssize_t w = ::write(evfd, &one, sizeof one);
      reader.join();
    }
    std::vector<std::shared_ptr<Endpoint::State>> eps;
    std::vector<std::shared_ptr<Conn>> cs;
    {
      std::lock_guard lk(m);
      stopping = true;
      // Copied under the lock and closed after it, because closing takes entries out of these same
      // maps.
      for (auto& [id, ep] : local) eps.push_back(ep);
      for (auto& [t, c] : conns) cs.push_back(c);
    }
    for (auto& ep : eps) CloseEndpoint(*ep);
    for (auto& c : cs) CloseConn(c);
    if (epfd >= 0) ::close(epfd);
    if (evfd >= 0) ::close(evfd);
    if (dirfd >= 0) ::close(dirfd);
    if (spareFd >= 0) ::close(spareFd);
    epfd = evfd = dirfd = spareFd = -1;
  }

  bool Address(std::uint64_t id, sockaddr_un& addr, socklen_t& len) const {
    return MakeSocketAddress(folder, dirfd, SocketName(id), addr, len);
  }

  void RemoveFiles(std::uint64_t id) {
    ::unlinkat(dirfd, InfoName(id).c_str(), 0);
    ::unlinkat(dirfd, SocketName(id).c_str(), 0);
  }

  // A socket that refuses while its record exists belongs to a process that died: its record
  // is written only once the socket listens, and removed before the socket when it closes.
  void RemoveStale(std::uint64_t id) {
    // A socket that is bound but does not listen yet refuses too. It has no record, so the first
    // unlinkat fails and its socket file stays.
    if (::unlinkat(dirfd, InfoName(id).c_str(), 0) == 0) ::unlinkat(dirfd, SocketName(id).c_str(), 0);
  }

  std::uint64_t NextActivation() {
    const int fd = ::openat(dirfd, kActivationFile, O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    std::uint64_t value = 0;
    // The lock belongs to the open file and each call opens its own, so it holds off other threads
    // of this process as well as other processes. Without it two calls could read the same value
    // and hand out equal numbers.
    if (fd >= 0 && ::flock(fd, LOCK_EX) == 0) {
      // Stored low byte first: 255 is ff and seven zero bytes, and the next value, 256, is written
      // as 00 01 and six zero bytes. A new file is empty, so value stays 0 and the first
      // activation is 1.
      BYTE b[8] = {};
      if (::pread(fd, b, 8, 0) == 8)
        for (int i = 7; i >= 0; --i) value = (value << 8) | b[i];
      ++value;
      for (int i = 0; i < 8; ++i) b[i] = BYTE(value >> (8 * i));
      [[maybe_unused]] const ssize_t w = ::pwrite(fd, b, 8, 0);
    } else {
      // Without the shared counter the clock still orders activations of one machine.
      value = std::uint64_t(Clock::now().time_since_epoch().count());
    }
    if (fd >= 0) ::close(fd);  // also releases the lock
    return value;
  }

  // Writes the endpoint's record (caller holds ep.m). A reader sees the old or the new one.
  bool WriteInfo(const Endpoint::State& ep) {
    wire::InfoRecord r;
    r.id = ep.id;
    r.activation = ep.activation;
    r.pid = DWORD(::getpid());
    r.className = ep.className;
    r.title = ep.title;
    const std::vector<BYTE> bytes = wire::EncodeInfo(r);
    // The id keeps the temporary files of different endpoints apart, and ep.m keeps apart two
    // writes for the same one. Enumerate passes over the name, as it does not end in ".info".
    const std::string tmp = TempName(ep.id);
    const int fd = ::openat(dirfd, tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    const bool ok = WriteAll(fd, bytes.data(), bytes.size());
    ::close(fd);
    if (!ok || ::renameat(dirfd, tmp.c_str(), dirfd, InfoName(ep.id).c_str()) != 0) {
      ::unlinkat(dirfd, tmp.c_str(), 0);
      return false;
    }
    return true;
  }

  // ---- endpoints

  std::unique_ptr<Endpoint> CreateEndpoint(const std::string& cls, const std::string& title, Handler handler,
                                           std::string* error) {
    const auto fail = [&](const std::string& why) -> std::unique_ptr<Endpoint> {
      if (error) *error = why;
      return nullptr;
    };
    if (!handler) return fail("un punto del bus necesita quien atienda sus mensajes");
    auto ep = std::make_shared<Endpoint::State>();
    ep->bus = weak_from_this();
    // The calling thread becomes the owner: messages go to its inbox, and it must run
    // DispatchPending for the handler to be called for what waits there.
    ep->inbox = CurrentInbox();
    ep->owner = ep->inbox->threadId;
    ep->handler = std::move(handler);
    ep->className = wire::CutUtf8(cls, kMaxClassNameBytes);
    ep->title = wire::CutUtf8(title, kMaxTitleBytes);
    // A taken id makes bind fail with EADDRINUSE and another is drawn, up to nine tries in all.
    // Other errors end the call at once.
    for (int attempt = 0;; ++attempt) {
      const std::uint64_t id = RandomId();
      sockaddr_un addr{};
      socklen_t len = 0;
      if (!Address(id, addr, len)) return fail("la ruta del socket no cabe en una dirección");
      const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      if (fd < 0) return fail(std::string("no se pudo crear el socket: ") + std::strerror(errno));
      if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        // Kept before close, which may change errno.
        const int e = errno;
        ::close(fd);
        if (e == EADDRINUSE && attempt < 8) continue;
        return fail("no se pudo crear el socket en " + folder + ": " + std::strerror(e));
      }
      ::fchmodat(dirfd, SocketName(id).c_str(), 0600, 0);
      if (::listen(fd, 128) != 0) {
        const int e = errno;
        ::close(fd);
        ::unlinkat(dirfd, SocketName(id).c_str(), 0);
        return fail(std::string("no se pudo escuchar en el socket: ") + std::strerror(e));
      }
      ep->id = id;
      ep->listenFd = fd;
      break;
    }
    {
      std::lock_guard lk(m);
      // Tested under the lock Shutdown takes to set it: either the endpoint gets into local and
      // Shutdown closes it, or it is turned away here. The descriptor then closes with ep.
      if (stopping) {
        ::unlinkat(dirfd, SocketName(ep->id).c_str(), 0);
        return fail("el bus está cerrado");
      }
      ep->token = nextToken++;
      listeners[ep->token] = ep;
      local[ep->id] = ep;
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.u64 = ep->token;
      ::epoll_ctl(epfd, EPOLL_CTL_ADD, ep->listenFd, &ev);
    }
    bool written;
    {
      std::lock_guard lk(ep->m);
      // Drawing a number now puts a new endpoint ahead of the older ones in Enumerate. ep->m is
      // held because WriteInfo reads the texts.
      ep->activation = NextActivation();
      written = WriteInfo(*ep);
    }
    if (!written) {
      CloseEndpoint(*ep);
      return fail("no se pudo escribir el registro del punto en " + folder);
    }
    return std::unique_ptr<Endpoint>(new Endpoint(ep));
  }

  void CloseEndpoint(Endpoint::State& ep) {
    // Only the first caller goes on, so Close, ~Endpoint and Shutdown can all come here for the
    // same endpoint. From now on HandleFrame and Deliver turn its messages away.
    if (ep.closed.exchange(true)) return;
    std::vector<std::shared_ptr<Conn>> drop;
    {
      std::lock_guard lk(m);
      local.erase(ep.id);
      listeners.erase(ep.token);
      if (epfd >= 0) ::epoll_ctl(epfd, EPOLL_CTL_DEL, ep.listenFd, nullptr);
      // Only the server side is gathered. A client connection to this endpoint, even one of this
      // same bus, sees the end when its peer shuts down.
      for (auto& [t, c] : conns)
        if (c->server && c->endpoint == ep.id) drop.push_back(c);
    }
    RemoveFiles(ep.id);
    ::shutdown(ep.listenFd, SHUT_RDWR);
    for (auto& c : drop) CloseConn(c);
    // What still waits for it in its owner's inbox will not be delivered.
    std::deque<Item> gone;
    {
      std::lock_guard lk(ep.inbox->m);
      for (auto* q : {&ep.inbox->sent, &ep.inbox->posted}) {
        // Items for the thread's other endpoints stay in their order of arrival, which both
        // delivery and HungLocked depend on.
        auto keep = std::stable_partition(q->begin(), q->end(), [&](const Item& it) { return it.ep.get() != &ep; });
        std::move(keep, q->end(), std::back_inserter(gone));
        q->erase(keep, q->end());
      }
    }
    Abandon(gone);
  }

  // ---- connections

  void AddConn(const std::shared_ptr<Conn>& c) {
    // caller holds m
    c->token = nextToken++;
    // Write and Flush change what epoll watches and have no access to the bus, so the connection
    // keeps its own copy.
    c->epfd = epfd;
    conns[c->token] = c;
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = c->token;
    ::epoll_ctl(epfd, EPOLL_CTL_ADD, c->fd, &ev);
  }

  // The reader and a sender whose write failed may both close the same connection; the second
  // stops at closed. The open calls are taken out under c->m and completed after it is released,
  // since Complete takes another lock.
  void CloseConn(const std::shared_ptr<Conn>& c) {
    {
      std::lock_guard lk(m);
      auto it = conns.find(c->token);
      if (it != conns.end() && it->second == c) conns.erase(it);
      if (!c->server) {
        auto o = outgoing.find(c->endpoint);
        // The entry may already lead to a newer connection to the same endpoint, which must stay.
        if (o != outgoing.end() && o->second == c) outgoing.erase(o);
      }
      // epoll forgets a descriptor by itself only once it is closed, and that waits for the last
      // holder. Until then a socket that was shut down would keep waking the reader.
      if (epfd >= 0) ::epoll_ctl(epfd, EPOLL_CTL_DEL, c->fd, nullptr);
    }
    std::unordered_map<std::uint64_t, std::shared_ptr<Call>> calls;
    {
      std::lock_guard lk(c->m);
      if (c->closed) return;
      c->closed = true;
      calls.swap(c->calls);
      c->out.clear();
      c->outPos = 0;
    }
    ::shutdown(c->fd, SHUT_RDWR);  // the peer sees the end now; the descriptor closes with the object
    for (auto& [seq, call] : calls) Complete(call, SendStatus::kDead, 0);
  }

  // Connects to an endpoint (no waiting: a Unix socket connects at once or refuses).
  std::shared_ptr<Conn> Connect(std::uint64_t id, SendStatus& status) {
    sockaddr_un addr{};
    socklen_t len = 0;
    status = SendStatus::kDead;
    if (!Address(id, addr, len)) return nullptr;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return nullptr;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
      const int e = errno;
      ::close(fd);
      if (e == ECONNREFUSED) RemoveStale(id);
      // The listener's backlog is full: the endpoint is there but slow to accept, so the caller
      // gets kBusy and no file is removed.
      if (e == EAGAIN) status = SendStatus::kBusy;
      return nullptr;
    }
    if (!SamePeerUser(fd)) {
      ::close(fd);
      status = SendStatus::kRefused;
      return nullptr;
    }
    auto c = std::make_shared<Conn>();
    c->fd = fd;
    c->endpoint = id;
    status = SendStatus::kOk;
    return c;
  }

  std::shared_ptr<Conn> GetConn(std::uint64_t id, SendStatus& status) {
    {
      std::lock_guard lk(m);
      if (stopping) {
        status = SendStatus::kDead;
        return nullptr;
      }
      auto it = outgoing.find(id);
      if (it != outgoing.end()) {
        status = SendStatus::kOk;
        return it->second;
      }
    }
    // m is free while connecting, so Shutdown or another sender can get in between. That is why
    // stopping is tested again below and emplace may find an entry.
    auto c = Connect(id, status);
    if (!c) return nullptr;
    std::lock_guard lk(m);
    if (stopping) {
      status = SendStatus::kDead;
      return nullptr;
    }
    auto [it, inserted] = outgoing.emplace(id, c);
    if (inserted) AddConn(c);
    return it->second;  // another thread may have connected first; ours closes with its object
  }

  // ---- reader thread

  void ReadLoop() {
    epoll_event events[64];
    for (;;) {
      const int n = ::epoll_wait(epfd, events, 64, -1);
      if (n < 0) {
        if (errno == EINTR) continue;
        return;
      }
      for (int i = 0; i < n; ++i) {
        const std::uint64_t token = events[i].data.u64;
        if (token == 0) {
          std::uint64_t v;
          [[maybe_unused]] const ssize_t r = ::read(evfd, &v, sizeof v);
          std::lock_guard lk(m);
          if (stopping) return;
          continue;
        }
        // Looked up for each event, as an earlier one of the same batch or another thread may have
        // closed it. These pointers keep the object alive while it is handled.
        std::shared_ptr<Endpoint::State> listener;
        std::shared_ptr<Conn> conn;
        {
          std::lock_guard lk(m);
          if (auto l = listeners.find(token); l != listeners.end()) listener = l->second;
          else if (auto c = conns.find(token); c != conns.end()) conn = c->second;
        }
        if (listener) {
          AcceptAll(listener);
        } else if (conn) {
          bool ok = true;
          if (events[i].events & EPOLLOUT) ok = conn->Flush();
          // A hang-up or an error also goes to ReadConn, so frames still in the socket are handled
          // before recv reports the end.
          if (ok && (events[i].events & (EPOLLIN | EPOLLHUP | EPOLLERR))) ok = ReadConn(conn);
          if (!ok) CloseConn(conn);
        }
      }
    }
  }

  void AcceptAll(const std::shared_ptr<Endpoint::State>& ep) {
    for (;;) {
      const int fd = ::accept4(ep->listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if ((errno == EMFILE || errno == ENFILE) && spareFd >= 0) {
          // Out of descriptors: turn the caller away rather than spin on a listener that stays
          // readable. The spare descriptor makes room for one accept and its close.
          ::close(spareFd);
          const int turnedAway = ::accept4(ep->listenFd, nullptr, nullptr, SOCK_CLOEXEC);
          if (turnedAway >= 0) ::close(turnedAway);
          spareFd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
          continue;
        }
        return;
      }
      if (!SamePeerUser(fd)) {  // another user: not a single byte is read
        ::close(fd);
        continue;
      }
      auto c = std::make_shared<Conn>();
      c->fd = fd;
      c->server = true;
      c->endpoint = ep->id;
      c->ep = ep;
      std::lock_guard lk(m);
      // CloseEndpoint sets closed first and then gathers the connections under m. So either closed
      // is seen here, or this connection is in conns in time to be gathered.
      if (stopping || ep->closed.load()) return;  // c closes the descriptor
      AddConn(c);
    }
  }

  // Reads what the socket holds and handles every whole frame. False: close the connection.
  bool ReadConn(const std::shared_ptr<Conn>& conn) {
    Conn& c = *conn;
    BYTE buf[65536];
    for (;;) {
      const ssize_t r = ::recv(c.fd, buf, sizeof buf, MSG_DONTWAIT);
      // The peer closed its end. EAGAIN below is different: the socket is only empty for now and
      // the connection stays.
      if (r == 0) return false;
      if (r < 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK;
      }
      // A frame can arrive in pieces, so its bytes are kept here from one read to the next.
      c.in.insert(c.in.end(), buf, buf + r);
      if (!ParseFrames(conn)) return false;
    }
  }

  bool ParseFrames(const std::shared_ptr<Conn>& conn) {
    return wire::ReadFrames(conn->in, [&](const wire::Header& h, std::vector<BYTE> data) {
      return HandleFrame(conn, h, std::move(data));
    });
  }

  bool HandleFrame(const std::shared_ptr<Conn>& self, const wire::Header& h, std::vector<BYTE> data) {
    Conn& c = *self;
    // A client connection may receive only replies, a server one only posts and sends for its own
    // endpoint. Anything else closes the connection.
    if (!c.server) {
      if (h.kind != wire::Kind::kReply) return false;
      std::shared_ptr<Call> call;
      {
        std::lock_guard lk(c.m);
        auto it = c.calls.find(h.seq);
        if (it == c.calls.end()) return true;  // the sender gave up waiting
        // Out of the table, so neither a second reply with this number nor CloseConn can reach the
        // call again.
        call = std::move(it->second);
        c.calls.erase(it);
      }
      switch (wire::ReplyStatus(h.status)) {
        case wire::ReplyStatus::kAnswered: Complete(call, SendStatus::kOk, LRESULT(h.lParam)); break;
        case wire::ReplyStatus::kHung: Complete(call, SendStatus::kHung, 0); break;
        case wire::ReplyStatus::kGone: Complete(call, SendStatus::kDead, 0); break;
      }
      return true;
    }
    if (h.kind == wire::Kind::kReply || h.target != c.endpoint) return false;
    auto ep = c.ep.lock();
    const bool isSend = h.kind == wire::Kind::kSend;
    if (!ep || ep->closed.load(std::memory_order_acquire)) {
      if (isSend) Reply(self, h.seq, wire::ReplyStatus::kGone, 0);
      return true;
    }
    Item item{ep, h, std::move(data), self, Clock::now()};
    Inbox& inbox = *ep->inbox;
    bool wake = false;
    {
      std::unique_lock lk(inbox.m);
      if (!inbox.alive) {
        lk.unlock();
        if (isSend) Reply(self, h.seq, wire::ReplyStatus::kGone, 0);
        return true;
      }
      // Only a send with this flag is turned away. Posts and plain sends queue up however long the
      // others have waited.
      if (isSend && (h.flags & wire::kFlagAbortIfHung) && inbox.HungLocked(item.arrived, hungMs)) {
        lk.unlock();
        Reply(self, h.seq, wire::ReplyStatus::kHung, 0);
        return true;
      }
      (isSend ? inbox.sent : inbox.posted).push_back(std::move(item));
      if (!inbox.wakePosted) inbox.wakePosted = wake = true;
    }
    // A thread in Wait sleeps on cv and does not look at its message queue, so a send has to wake
    // it here. A post does not, because Wait leaves posts for DispatchPending.
    if (isSend) inbox.cv.notify_all();
    if (wake) {
      // A message without a window, so the thread's message loop has to pass it to
      // HandleThreadMessage for anything to be delivered.
      if (auto q = inbox.queue.lock()) q->Post(MSG{nullptr, DispatchMessageId(), 0, 0, 0, POINT{0, 0}});
    }
    return true;
  }

  // ---- discovery

  std::vector<EndpointInfo> Enumerate() {
    std::vector<EndpointInfo> out;
    // Opening "." gives the listing a position of its own, so two calls at once do not disturb
    // each other, and closedir closes this descriptor and not dirfd.
    const int fd = ::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return out;
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
      ::close(fd);
      return out;
    }
    // Names are gathered first and probed once the listing is closed, as IsLive may remove files
    // from the folder.
    std::vector<std::uint64_t> ids;
    while (dirent* e = ::readdir(dir))
      if (std::uint64_t id = IdOfInfoName(e->d_name)) ids.push_back(id);
    ::closedir(dir);

    for (std::uint64_t id : ids) {
      wire::InfoRecord r;
      if (!ReadInfo(id, r)) continue;
      if (!IsLive(id)) continue;
      out.push_back(EndpointInfo{EndpointId{r.id}, r.pid, r.activation, std::move(r.className), std::move(r.title)});
    }
    std::sort(out.begin(), out.end(), [](const EndpointInfo& a, const EndpointInfo& b) {
      // The endpoint activated last comes first, which Find relies on. Equal numbers go by id, so
      // the order does not depend on the directory's.
      return a.activation != b.activation ? a.activation > b.activation : a.id < b.id;
    });
    return out;
  }

  bool ReadInfo(std::uint64_t id, wire::InfoRecord& r) {
    // O_NONBLOCK keeps the open from waiting if the name is a FIFO, and O_NOFOLLOW refuses a
    // symbolic link. Only a regular file is read below.
    const int fd = ::openat(dirfd, InfoName(id).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    // One byte more than the largest record, so a longer file shows as n above kMaxInfoSize
    // instead of passing for a full one.
    BYTE buf[wire::kMaxInfoSize + 1];
    std::size_t n = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      for (;;) {
        const ssize_t got = ::read(fd, buf + n, sizeof buf - n);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        n += std::size_t(got);
        if (n == sizeof buf) break;
      }
    }
    ::close(fd);
    // The id inside must be the one in the name, so a record copied under another name is not
    // taken.
    return wire::DecodeInfo(std::span<const BYTE>(buf, n), r) && r.id == id;
  }

  // True for an endpoint whose socket takes connections from this user; a stale one is removed.
  // (A connection this bus holds proves nothing: its peer may have died a moment ago.)
  bool IsLive(std::uint64_t id) {
    {
      std::lock_guard lk(m);
      if (local.count(id)) return true;
    }
    sockaddr_un addr{};
    socklen_t len = 0;
    if (!Address(id, addr, len)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool live = false;
    // The probe closes again without sending a byte; the other bus sees the end and drops it.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), len) == 0) {
      live = SamePeerUser(fd);
    } else if (errno == EAGAIN) {
      live = true;  // its backlog is full: alive, if slow
    } else if (errno == ECONNREFUSED || errno == ENOENT) {
      RemoveStale(id);
    }
    ::close(fd);
    return live;
  }

  // ---- messages

  SendResult Transmit(EndpointId from, EndpointId to, wire::Kind kind, UINT message, WPARAM wParam, LPARAM lParam,
                      std::uintptr_t code, std::span<const BYTE> data, DWORD timeoutMs, UINT flags) {
    if (data.size() > kMaxDataBytes) return {SendStatus::kTooLarge, 0};
    if (!to) return {SendStatus::kDead, 0};
    const bool isSend = kind == wire::Kind::kSend;

    if (isSend) {
      // A send to an endpoint of the calling thread runs its handler at once.
      std::shared_ptr<Endpoint::State> ep;
      {
        std::lock_guard lk(m);
        if (auto it = local.find(to.value); it != local.end()) ep = it->second;
      }
      // A thread cannot sleep waiting for itself, so the handler is called directly. It runs ahead
      // of whatever waits in the inbox, and the timeout and the flags play no part.
      if (ep && ep->owner == GetCurrentThreadId()) {
        if (ep->closed.load()) return {SendStatus::kDead, 0};
        // The handler may write into its data, as it may with a delivered item, and the caller's
        // bytes stay as they were.
        std::vector<BYTE> copy(data.begin(), data.end());
        Incoming in{to, from, message, wParam, lParam, true, code, std::span<BYTE>(copy)};
        return {SendStatus::kOk, ep->handler(in)};
      }
    }

    wire::Header h;
    h.kind = kind;
    h.flags = (flags & kSendAbortIfHung) ? wire::kFlagAbortIfHung : 0;
    h.message = message;
    h.target = to.value;
    h.sender = from.value;
    h.wParam = wParam;
    h.lParam = lParam;
    h.code = code;

    // A thread that has no endpoint needs an inbox too when it sends, since the answer is
    // signalled through its lock and condition variable.
    std::shared_ptr<Inbox> inbox = isSend ? CurrentInbox() : nullptr;
    std::shared_ptr<Call> call;
    std::shared_ptr<Conn> conn;
    // A cached connection may lead to a process that has just died: one fresh attempt follows.
    for (int attempt = 0; attempt < 2; ++attempt) {
      SendStatus st;
      conn = GetConn(to.value, st);
      if (!conn) return {st, 0};
      if (isSend) {
        call = std::make_shared<Call>();
        call->waiter = inbox;
        std::lock_guard lk(conn->m);
        if (conn->closed) continue;
        // Numbered and registered before the frame is written: the reader thread may receive the
        // reply before Write returns, and HandleFrame drops a reply that has no call.
        h.seq = ++conn->nextSeq;
        conn->calls[h.seq] = call;
      }
      st = conn->Write(wire::EncodeFrame(h, data));
      if (st == SendStatus::kOk) break;
      if (isSend) {
        // Taken out before CloseConn, which would otherwise complete a call that the next attempt
        // replaces.
        std::lock_guard lk(conn->m);
        conn->calls.erase(h.seq);
      }
      // Nothing was written and the connection still works, so it stays open for other messages.
      if (st == SendStatus::kBusy) return {st, 0};
      // Also removes it from outgoing, so the next GetConn connects again instead of returning
      // this one.
      CloseConn(conn);
      conn.reset();
    }
    if (!conn) return {SendStatus::kDead, 0};
    if (!isSend) return {SendStatus::kOk, 0};
    return Wait(*inbox, *call, *conn, h.seq, timeoutMs);
  }

  // Waits for the answer while delivering the sends that arrive for the calling thread.
  SendResult Wait(Inbox& inbox, Call& call, Conn& conn, std::uint64_t seq, DWORD timeoutMs) {
    const Clock::time_point deadline = DeadlineAfter(timeoutMs);
    std::unique_lock lk(inbox.m);
    // Above zero, HungLocked does not call this thread hung. It is a count because a handler
    // delivered below may send in its turn and wait one level deeper.
    ++inbox.sendWaits;
    // Lowers the count on every way out, also when a handler throws.
    struct Leave {
      Inbox& inbox;
      ~Leave() { --inbox.sendWaits; }
    };
    {
      Leave leave{inbox};
      while (!call.done) {
        // Incoming sends are served before sleeping; otherwise two threads that send to each other
        // would block until a timeout. The lock is released for the handler, which may itself
        // send.
        if (!inbox.sent.empty()) {
          Item item = std::move(inbox.sent.front());
          inbox.sent.pop_front();
          lk.unlock();
          Deliver(item);
          lk.lock();
          continue;
        }
        // The deadline is a fixed moment, so wake-ups in between do not extend it. It limits only
        // the sleeping: a handler already running is not cut off.
        if (timeoutMs == INFINITE) {
          inbox.cv.wait(lk);
        } else if (inbox.cv.wait_until(lk, deadline) == std::cv_status::timeout && !call.done &&
                   inbox.sent.empty()) {
          break;
        }
      }
    }
    if (call.done) return {call.status, call.result};
    lk.unlock();
    // With the call out of the table, a late reply finds nothing and is dropped. inbox.m is
    // released first, so the two locks are not held together.
    std::lock_guard ck(conn.m);
    conn.calls.erase(seq);
    return {SendStatus::kTimedOut, 0};
  }
};

// ---------------------------------------------------------------------------------------------
// Endpoint

Endpoint::Endpoint(std::shared_ptr<State> state) : m_state(std::move(state)) {}

Endpoint::~Endpoint() { Close(); }

// Needs no lock: the id and the owner are set before the Endpoint exists and do not change
// afterwards.
EndpointId Endpoint::Id() const { return EndpointId{m_state->id}; }
DWORD Endpoint::OwnerThreadId() const { return m_state->owner; }

std::string Endpoint::ClassName() const {
  std::lock_guard lk(m_state->m);
  return m_state->className;
}

std::string Endpoint::Title() const {
  // Copied under the lock, as SetTitle may be changing the text on another thread.
  std::lock_guard lk(m_state->m);
  return m_state->title;
}

void Endpoint::SetTitle(const std::string& title) {
  auto bus = m_state->bus.lock();
  std::lock_guard lk(m_state->m);
  // Cut to the same limit as at creation. The activation number does not change, so a new title
  // leaves the endpoint's place in Enumerate as it was.
  m_state->title = wire::CutUtf8(title, kMaxTitleBytes);
  if (bus && !m_state->closed.load()) bus->WriteInfo(*m_state);
}

void Endpoint::Activate() {
  auto bus = m_state->bus.lock();
  if (!bus || m_state->closed.load()) return;
  std::lock_guard lk(m_state->m);
  // A newly drawn number moves the endpoint ahead in Enumerate, so Find prefers it among several
  // that match.
  m_state->activation = bus->NextActivation();
  bus->WriteInfo(*m_state);
}

void Endpoint::Close() {
  if (auto bus = m_state->bus.lock()) bus->CloseEndpoint(*m_state);
  else m_state->closed.store(true);
}

// ---------------------------------------------------------------------------------------------
// Bus

Bus::Bus(std::shared_ptr<Impl> impl) : m_impl(std::move(impl)) {}

// Not left to ~Impl, because an Endpoint method on another thread may be holding Impl a little
// longer.
Bus::~Bus() { m_impl->Shutdown(); }

std::shared_ptr<Bus> Bus::Open(const Options& options, std::string* error) {
  // Must be held by a shared_ptr, as CreateEndpoint gives each endpoint a weak reference with
  // weak_from_this.
  auto impl = std::make_shared<Impl>();
  impl->folder = options.folder.empty() ? DefaultBusFolder() : options.folder;
  while (impl->folder.size() > 1 && impl->folder.back() == '/') impl->folder.pop_back();
  impl->hungMs = options.hungAfterMs;
  impl->dirfd = OpenBusFolder(impl->folder, error);
  if (impl->dirfd < 0) return nullptr;
  if (!impl->Start(error)) return nullptr;
  return std::shared_ptr<Bus>(new Bus(std::move(impl)));
}

namespace {
std::mutex g_defaultLock;
std::shared_ptr<Bus>* g_default = new std::shared_ptr<Bus>;  // never destroyed: used until exit
}  // namespace

std::shared_ptr<Bus> Bus::Default(std::string* error) {
  std::lock_guard lk(g_defaultLock);
  // When Open fails the pointer stays null, and the next call tries again.
  if (!*g_default) *g_default = Open(Options{}, error);
  return *g_default;
}

void Bus::SetDefault(std::shared_ptr<Bus> bus) {
  // Declared outside the locked block: if this was the last reference, the old bus joins its
  // reader and closes its endpoints after the lock is free, without holding up callers of Default.
  std::shared_ptr<Bus> old;
  {
    std::lock_guard lk(g_defaultLock);
    old = std::exchange(*g_default, std::move(bus));
  }
}

const std::string& Bus::Folder() const { return m_impl->folder; }

std::unique_ptr<Endpoint> Bus::CreateEndpoint(const std::string& className, const std::string& title,
                                              Handler handler, std::string* error) {
  return m_impl->CreateEndpoint(className, title, std::move(handler), error);
}

std::vector<EndpointInfo> Bus::Enumerate() { return m_impl->Enumerate(); }

std::optional<EndpointInfo> Bus::Find(std::string_view className, std::string_view title) {
  // An empty argument matches any text, and the first match is the one activated last. Enumerate
  // probes the sockets again each time, so nothing here is remembered between calls.
  for (EndpointInfo& e : m_impl->Enumerate())
    if ((className.empty() || e.className == className) && (title.empty() || e.title == title)) return std::move(e);
  return std::nullopt;
}

bool Bus::IsAlive(EndpointId id) {
  wire::InfoRecord r;
  // The record is read first, so a socket without a valid record does not count as alive.
  return id && m_impl->ReadInfo(id.value, r) && m_impl->IsLive(id.value);
}

bool Bus::Post(EndpointId from, EndpointId to, UINT message, WPARAM wParam, LPARAM lParam) {
  // True means the frame was given to the socket or to the connection's buffer, not that a handler
  // has run.
  return m_impl->Transmit(from, to, wire::Kind::kPost, message, wParam, lParam, 0, {}, 0, 0).ok();
}

SendResult Bus::Send(EndpointId from, EndpointId to, UINT message, WPARAM wParam, LPARAM lParam, DWORD timeoutMs,
                     UINT flags) {
  return m_impl->Transmit(from, to, wire::Kind::kSend, message, wParam, lParam, 0, {}, timeoutMs, flags);
}

SendResult Bus::SendCopyData(EndpointId from, EndpointId to, std::uintptr_t code, std::span<const BYTE> data,
                             DWORD timeoutMs, UINT flags) {
  // As in Windows, wParam names the sender. lParam stays 0, since a pointer means nothing in
  // another process; the bytes reach the handler in code and data.
  return m_impl->Transmit(from, to, wire::Kind::kSend, WM_COPYDATA, WPARAM(from.value), 0, code, data, timeoutMs,
                          flags);
}

// ---------------------------------------------------------------------------------------------
// Thread side

UINT DispatchMessageId() {
  static const UINT id = RegisterWindowMessage("OrvIpc_MensajesPendientes");
  return id;
}

std::size_t DispatchPending() {
  // Does not use CurrentInbox, so a thread that never used the bus gets no inbox just for asking.
  std::shared_ptr<Inbox> inbox = t_inbox.inbox;
  if (!inbox) return 0;
  std::size_t count = 0;
  std::unique_lock lk(inbox->m);
  inbox->wakePosted = false;  // what arrives from now on posts a new wake-up
  // Only as many posts as wait now are delivered, so handlers that keep posting to themselves
  // cannot hold the thread here. With 3 waiting and 2 arriving meanwhile, the last 2 are left for
  // their own wake-up.
  std::size_t postedBudget = inbox->posted.size();
  for (;;) {
    Item item;
    // Looked at before each post, so a send goes ahead even if it came later: its sender is
    // blocked.
    if (!inbox->sent.empty()) {
      item = std::move(inbox->sent.front());
      inbox->sent.pop_front();
    } else if (postedBudget > 0 && !inbox->posted.empty()) {
      item = std::move(inbox->posted.front());
      inbox->posted.pop_front();
      --postedBudget;
    } else {
      break;
    }
    // Handlers run without the lock, so they can send and the reader thread can go on adding
    // items.
    lk.unlock();
    Deliver(item);
    ++count;
    lk.lock();
  }
  return count;
}

bool HandleThreadMessage(const MSG& msg) {
  // Both must match, a message without a window and the registered number; on false the caller
  // handles the message as its own.
  if (msg.hwnd != nullptr || msg.message != DispatchMessageId()) return false;
  DispatchPending();
  return true;
}

}  // namespace orv::ipc
