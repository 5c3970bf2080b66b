// The message bus between programs: window messages that cross processes.
//
// Endpoints. An endpoint is what a top-level window of another program is to us: an address that
// takes messages, with a class name and a title by which programs find each other, owned by one
// thread of one process. The window layer binds each top-level window that takes part to an
// endpoint; below that layer an endpoint is just this object. Its EndpointId is a plain 64-bit
// number that means the same in every process of the user (it names the endpoint's socket), so
// it may travel inside messages.
//
// Delivery. Every message for an endpoint is delivered on its owner thread, the thread that
// created it, by calling the endpoint's handler. The bus's own thread reads the sockets and
// queues what arrives; it then posts DispatchMessageId() to the owner thread's message queue
// (base/thread.h, whose wake hook wakes a GUI loop), once until the thread dispatches. The owner's
// loop hands that message to DispatchPending() (or to HandleThreadMessage(), which checks it):
//     MSG m;
//     while (::GetMessage(&m, nullptr, 0, 0)) {
//       if (orv::ipc::HandleThreadMessage(m)) continue;
//       ...
//     }
// Sent messages are delivered before posted ones; posted ones keep the order in which one
// thread posted them to one endpoint.
//
// Sending. Send waits for the receiver's handler to return and gives back its result. While it
// waits, the calling thread keeps delivering the messages that other threads and programs SEND
// to its own endpoints (posted ones wait), so two programs that send to each other never
// deadlock. A send to an endpoint of the calling thread calls the handler at once. With a time-out
// the wait ends at the deadline with kTimedOut; with kSendAbortIfHung a receiver whose owner
// thread has left work waiting for more than the hung time (5 s by default) answers kHung at once.
// A dead receiver (its process ended, its endpoint closed, a stale socket) gives kDead without
// waiting. A late answer to a send that gave up is dropped.
//
// The bus gives messages no meaning of its own beyond WM_COPYDATA's bytes: asking another program
// to minimise or show its window, or whether it is a running copy, is a message its handler
// understands.
//
// Messages carry numbers and bytes, never pointers: wParam and lParam arrive as the integers that
// were sent, and copy-data carries a code and a copy of the bytes (at most kMaxDataBytes).
//
// Discovery. Enumerate() lists the live endpoints of every process of the user in Z order, the
// most recently activated first. Creating an endpoint activates it. Records of endpoints whose
// process died are found stale (their socket refuses) and removed on the way, without waiting.
//
// Security. The bus folder is the user's alone (folder.h) and every connection checks the peer's
// credentials in both directions (same user id), so nothing is exchanged with another user.
// A peer that sends a frame that is not well formed is disconnected at once.
//
// In-process use. Several Bus objects may be open on one folder in one process; each behaves as a
// separate program (its own sockets, its own reader thread). ScratchBus (scratchbus.h) gives tests
// a private folder and a bus on it.
#pragma once

#include "base/message.h"
#include "base/sync.h"
#include "base/types.h"
#include "ipc/wire.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::ipc {

struct EndpointId {
  std::uint64_t value = 0;
  explicit operator bool() const { return value != 0; }
  friend bool operator==(EndpointId, EndpointId) = default;
  friend auto operator<=>(EndpointId, EndpointId) = default;
};

// How long an owner thread may leave work waiting before it counts as hung.
inline constexpr DWORD kDefaultHungMs = 5000;

// Send flags (the values of the window layer's SMTO_* so they pass through unchanged).
inline constexpr UINT kSendNormal = 0x0000;
inline constexpr UINT kSendAbortIfHung = 0x0002;

// Bytes queued for one connection that the peer has not read yet, beyond which posts and sends to
// it fail with kBusy instead of growing without end (a stopped peer).
inline constexpr std::size_t kMaxPendingOutBytes = std::size_t(64) << 20;

enum class SendStatus {
  kOk,        // the handler ran; result holds its answer
  kTimedOut,  // no answer before the deadline
  kHung,      // kSendAbortIfHung and the receiver's owner thread is hung
  kDead,      // no such endpoint, or it (or its process) went away before answering
  kRefused,   // the peer is another user or broke the protocol
  kTooLarge,  // more than kMaxDataBytes of data
  kBusy,      // too much already queued for that peer
};

struct SendResult {
  SendStatus status = SendStatus::kDead;
  LRESULT result = 0;
  bool ok() const { return status == SendStatus::kOk; }
};

// One message as the handler sees it.
struct Incoming {
  EndpointId target;
  EndpointId sender;  // the sending endpoint; empty when sent without one
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool sent = false;  // true for a send (the sender waits for the result)
  // Copy-data (message WM_COPYDATA, wParam = sender.value): the code and the bytes, which stay
  // valid until the handler returns.
  std::uintptr_t code = 0;
  std::span<BYTE> data;
  COPYDATASTRUCT CopyData() const { return COPYDATASTRUCT{code, DWORD(data.size()), data.data()}; }
};

// Runs on the endpoint's owner thread. The result goes back to the sender of a send and is
// dropped for a post.
using Handler = std::function<LRESULT(const Incoming&)>;

struct EndpointInfo {
  EndpointId id;
  DWORD pid = 0;
  std::uint64_t activation = 0;  // larger = activated later
  std::string className;
  std::string title;
};

class Bus;

// A live endpoint of this process. Close it (or destroy it) on its owner thread; it is then gone
// from the bus: its socket and record are removed, connections to it are dropped, and sends that
// were waiting for it, or still arrive, give kDead.
class Endpoint {
public:
  ~Endpoint();
  Endpoint(const Endpoint&) = delete;
  Endpoint& operator=(const Endpoint&) = delete;

  EndpointId Id() const;
  DWORD OwnerThreadId() const;
  std::string ClassName() const;
  std::string Title() const;
  // Changes the title that Enumerate shows.
  void SetTitle(const std::string& title);
  // Brings the endpoint to the top of the Z order.
  void Activate();
  void Close();

  struct State;

private:
  friend class Bus;
  explicit Endpoint(std::shared_ptr<State> state);
  std::shared_ptr<State> m_state;
};

class Bus {
public:
  struct Options {
    std::string folder;                  // empty: DefaultBusFolder()
    DWORD hungAfterMs = kDefaultHungMs;  // see kSendAbortIfHung
  };

  // Opens the bus on a folder (checked and created as folder.h says) and starts its reader thread.
  // Null with the reason in error when the folder cannot be used.
  static std::shared_ptr<Bus> Open(const Options& options, std::string* error = nullptr);
  // The bus of this process on DefaultBusFolder(), opened on first use; null (with the reason in
  // error) when the folder cannot be used. SetDefault replaces it (tests of later layers point it
  // at a scratch bus; null goes back to the default folder on next use).
  static std::shared_ptr<Bus> Default(std::string* error = nullptr);
  static void SetDefault(std::shared_ptr<Bus> bus);

  ~Bus();
  Bus(const Bus&) = delete;
  Bus& operator=(const Bus&) = delete;

  const std::string& Folder() const;

  // Creates an endpoint owned by the calling thread, on top of the Z order. Null when its socket
  // cannot be made (the reason in error).
  std::unique_ptr<Endpoint> CreateEndpoint(const std::string& className, const std::string& title, Handler handler,
                                           std::string* error = nullptr);

  // Live endpoints of all processes of the user, most recently activated first.
  std::vector<EndpointInfo> Enumerate();
  // The first endpoint in Z order whose class name and title match exactly (an empty text matches
  // any).
  std::optional<EndpointInfo> Find(std::string_view className, std::string_view title = {});

  // True while the endpoint exists and belongs to this user (a stale record is removed).
  bool IsAlive(EndpointId id);

  // Queues a message for the endpoint and returns at once. False when the endpoint is dead, the
  // peer refused, or too much is already queued for it.
  bool Post(EndpointId from, EndpointId to, UINT message, WPARAM wParam, LPARAM lParam);
  // Sends a message and waits for the result (see the top of this header).
  SendResult Send(EndpointId from, EndpointId to, UINT message, WPARAM wParam, LPARAM lParam,
                  DWORD timeoutMs = INFINITE, UINT flags = kSendNormal);
  // Sends WM_COPYDATA with wParam = from.value, the code and a copy of the bytes.
  SendResult SendCopyData(EndpointId from, EndpointId to, std::uintptr_t code, std::span<const BYTE> data,
                          DWORD timeoutMs = INFINITE, UINT flags = kSendNormal);

  struct Impl;

private:
  explicit Bus(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> m_impl;
};

// The thread message that tells an owner thread that bus messages wait for it.
UINT DispatchMessageId();
// Delivers what waits for the calling thread's endpoints: every sent message, and the posted
// messages that were waiting when it was called. Returns how many were delivered.
std::size_t DispatchPending();
// DispatchPending() when msg is DispatchMessageId() (returns true); false for any other message.
bool HandleThreadMessage(const MSG& msg);

}  // namespace orv::ipc
