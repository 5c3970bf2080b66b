// Byte layouts of the message bus: the frames that travel on an endpoint's socket and the record
// that describes an endpoint in the bus folder. Both are little-endian and fixed by this header;
// the tests hold golden bytes for them. Nothing here trusts a length it reads: every decoder checks
// sizes against the limits below before anything is allocated.
//
// Frame (72-byte header, then dataLen bytes):
//   0 u32 magic 'O','R','V','B'     24 u64 seq (pairs a reply with its send)
//   4 u16 version (1)               32 u64 target endpoint
//   6 u16 kind (1 post, 2 send,     40 u64 sender endpoint (0: none)
//          3 reply)                 48 u64 wParam
//   8 u32 flags (send: abort-if-hung) 56 i64 lParam (reply: the result)
//  12 u32 message                   64 u64 copy-data code
//  16 u32 status (reply: 0 answered, 1 hung, 2 gone)
//  20 u32 dataLen (at most kMaxDataBytes)
//
// Endpoint record ("<id>.info", 32 bytes, then the class name and the title, UTF-8, no NUL):
//   0 u32 magic 'O','R','V','E'   8 u16 titleLen     16 u64 endpoint id
//   4 u16 version (1)            10 u16 reserved (0) 24 u64 activation stamp
//   6 u16 classLen               12 u32 process id
#pragma once

#include "base/types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orv::ipc {

// The largest byte payload one message may carry. Larger sends are refused before anything is
// written, and a frame that announces more is taken as garbage and its connection dropped.
inline constexpr std::size_t kMaxDataBytes = std::size_t(16) << 20;
// Longest class name and title an endpoint record holds (longer texts are cut at a character).
inline constexpr std::size_t kMaxClassNameBytes = 255;
inline constexpr std::size_t kMaxTitleBytes = 1023;

namespace wire {

inline constexpr DWORD kFrameMagic = 0x4256524Fu;  // "ORVB"
inline constexpr DWORD kInfoMagic = 0x4556524Fu;   // "ORVE"
inline constexpr WORD kVersion = 1;
inline constexpr std::size_t kHeaderSize = 72;
inline constexpr std::size_t kInfoHeaderSize = 32;
inline constexpr std::size_t kMaxInfoSize = kInfoHeaderSize + kMaxClassNameBytes + kMaxTitleBytes;

enum class Kind : WORD { kPost = 1, kSend = 2, kReply = 3 };
inline constexpr DWORD kFlagAbortIfHung = 0x0002;
inline constexpr DWORD kKnownFlags = kFlagAbortIfHung;

enum class ReplyStatus : DWORD { kAnswered = 0, kHung = 1, kGone = 2 };

struct Header {
  Kind kind = Kind::kPost;
  DWORD flags = 0;
  UINT message = 0;
  DWORD status = 0;
  DWORD dataLen = 0;
  std::uint64_t seq = 0;
  std::uint64_t target = 0;
  std::uint64_t sender = 0;
  std::uint64_t wParam = 0;
  std::int64_t lParam = 0;
  std::uint64_t code = 0;
};

enum class HeaderError {
  kNone,
  kMagic,      // not a frame of this bus
  kVersion,    // a version this build does not speak
  kKind,       // unknown kind
  kFlags,      // unknown flag bits
  kStatus,     // unknown reply status, or a status on a request
  kTooLarge,   // dataLen above kMaxDataBytes
  kReplyData,  // a reply never carries bytes
};

// Writes the 72 header bytes.
void EncodeHeader(const Header& h, BYTE* out);
// Reads and checks 72 header bytes.
HeaderError DecodeHeader(const BYTE* in, Header& h);
// Header and data in one buffer; h.dataLen is taken from data.
std::vector<BYTE> EncodeFrame(Header h, std::span<const BYTE> data = {});

// The frame reader of a connection: hands every whole frame at the front of `in` to `take`, in
// order, and removes them from `in`; a frame not yet whole stays for more bytes. False when the
// bytes are no frame of this bus or `take` refused a frame: the connection is then dropped (and
// `in` no longer matters).
bool ReadFrames(std::vector<BYTE>& in, const std::function<bool(const Header&, std::vector<BYTE>)>& take);

struct InfoRecord {
  std::uint64_t id = 0;
  std::uint64_t activation = 0;
  DWORD pid = 0;
  std::string className;
  std::string title;
};

// The record's bytes; texts longer than their limit are cut at a UTF-8 character boundary.
std::vector<BYTE> EncodeInfo(const InfoRecord& r);
// False for anything that is not exactly one well-formed record.
bool DecodeInfo(std::span<const BYTE> bytes, InfoRecord& r);

// The longest prefix of text of at most maxBytes that does not split a UTF-8 character.
std::string CutUtf8(const std::string& text, std::size_t maxBytes);

}  // namespace wire
}  // namespace orv::ipc
