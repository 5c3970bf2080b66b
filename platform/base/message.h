// Messages: the MSG record, the message ids the base layer knows, copy-data, and the convention
// for messages that carry owned data.
//
// Owned data across threads
// -------------------------
// A message whose data must outlive the sender's stack frame carries it as an object derived from
// orv::MessagePayload, allocated by the sender and passed as the LPARAM. The rule is:
//   * The sender hands the payload to a posting function that takes a std::unique_ptr
//     (orv::PostThreadPayload, or the window layer's equivalent). From then on the queue owns it.
//   * If the post fails (ended or unknown thread, closed queue), the posting function destroys the
//     payload before returning FALSE. The sender never frees it and never leaks it.
//   * If the target thread ends with the message still queued, the queue destroys the payload.
//   * The receiver that takes the message out of its queue (GetMessage, or PeekMessage with
//     PM_REMOVE) owns the payload and reclaims it with orv::TakePayload<T>(msg.lParam), which
//     returns a std::unique_ptr. PM_NOREMOVE never transfers ownership.
// A plain LPARAM posted with ::PostThreadMessage is never freed by anyone but its sender.
//
// Example:
//     struct TextoError : orv::MessagePayload { CString texto; };
//     auto p = std::make_unique<TextoError>(); p->texto = ...;
//     orv::PostThreadPayload(threadId, WM_MI_MENSAJE, 0, std::move(p));
//   receiver:
//     if (auto p = orv::TakePayload<TextoError>(msg.lParam)) Mostrar(p->texto);
#pragma once

#include "base/geometry.h"
#include "base/types.h"

#include <memory>
#include <type_traits>
#include <utility>

// Window handles come from the window layer's handle table; the base layer only carries them.
struct HWND__;
using HWND = HWND__*;

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;  // GetTickCount() when posted
  POINT pt;
};
using LPMSG = MSG*;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_COPYDATA = 0x004A;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
// Ids handed out by RegisterWindowMessage.
inline constexpr UINT REGISTERED_MESSAGE_FIRST = 0xC000;
inline constexpr UINT REGISTERED_MESSAGE_LAST = 0xFFFF;

// PeekMessage options.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

// The block of a WM_COPYDATA message: a number and a byte buffer that the receiver may read only
// while it handles the message (copy what it keeps).
struct COPYDATASTRUCT {
  std::uintptr_t dwData;
  DWORD cbData;
  void* lpData;
};
using PCOPYDATASTRUCT = COPYDATASTRUCT*;

namespace orv {

// Base of every owned message payload (see the convention above).
class MessagePayload {
public:
  MessagePayload() = default;
  MessagePayload(const MessagePayload&) = delete;
  MessagePayload& operator=(const MessagePayload&) = delete;
  virtual ~MessagePayload() = default;
};

// A payload holding one value, for when a dedicated class would be ceremony:
//     orv::PostThreadPayload(id, WM_X, 0, orv::MakePayload(std::string("texto")));
//     auto p = orv::TakePayload<orv::ValuePayload<std::string>>(msg.lParam);
template <class T>
class ValuePayload : public MessagePayload {
public:
  explicit ValuePayload(T v) : value(std::move(v)) {}
  T value;
};

template <class T>
std::unique_ptr<MessagePayload> MakePayload(T value) {
  return std::make_unique<ValuePayload<std::decay_t<T>>>(std::move(value));
}

// Turns a payload into the LPARAM that carries it (ownership goes with the value).
inline LPARAM PayloadToLParam(std::unique_ptr<MessagePayload> payload) {
  return reinterpret_cast<LPARAM>(payload.release());
}

// Reclaims the payload of a message taken from the queue. Returns null when lParam is 0 or the
// payload is not a T; in the latter case the payload is destroyed here (the message was removed,
// so nobody else can own it).
template <class T>
std::unique_ptr<T> TakePayload(LPARAM lParam) {
  static_assert(std::is_base_of_v<MessagePayload, T>);
  std::unique_ptr<MessagePayload> base(reinterpret_cast<MessagePayload*>(lParam));
  if (T* typed = dynamic_cast<T*>(base.get())) {
    base.release();
    return std::unique_ptr<T>(typed);
  }
  return nullptr;
}

}  // namespace orv
