/*
 * Turns frames and endpoint records into little-endian bytes and back, byte by byte, so neither
 * the host's byte order nor struct padding matters. On the way out, EncodeFrame sets the length
 * and puts the header in front of the data. On the way in, ReadFrames works through a connection's
 * buffer, has DecodeHeader check each header and passes on whole frames. Endpoint records are
 * handled in one piece by EncodeInfo and DecodeInfo, which must agree on the same offsets.
 */
#include "ipc/wire.h"

#include <cstring>

namespace orv::ipc::wire {
namespace {

void Put16(BYTE* p, WORD v) {
  p[0] = BYTE(v);
  p[1] = BYTE(v >> 8);
}
void Put32(BYTE* p, DWORD v) {
  for (int i = 0; i < 4; ++i) p[i] = BYTE(v >> (8 * i));
}
void Put64(BYTE* p, std::uint64_t v) {
  for (int i = 0; i < 8; ++i) p[i] = BYTE(v >> (8 * i));
}
WORD Get16(const BYTE* p) { return WORD(p[0] | (WORD(p[1]) << 8)); }
// Starts at the highest byte, so each shift makes room for the next lower one: 23 C1 00 00 gives
// 0xC123.
DWORD Get32(const BYTE* p) {
  DWORD v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}
std::uint64_t Get64(const BYTE* p) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

}  // namespace

void EncodeHeader(const Header& h, BYTE* out) {
  Put32(out + 0, kFrameMagic);
  Put16(out + 4, kVersion);
  Put16(out + 6, WORD(h.kind));
  Put32(out + 8, h.flags);
  Put32(out + 12, h.message);
  Put32(out + 16, h.status);
  Put32(out + 20, h.dataLen);
  Put64(out + 24, h.seq);
  Put64(out + 32, h.target);
  Put64(out + 40, h.sender);
  Put64(out + 48, h.wParam);
  Put64(out + 56, std::uint64_t(h.lParam));
  Put64(out + 64, h.code);
}

// The caller must supply kHeaderSize readable bytes. On an error h may already hold some of the
// new fields, so use it only after kNone.
HeaderError DecodeHeader(const BYTE* in, Header& h) {
  if (Get32(in) != kFrameMagic) return HeaderError::kMagic;
  if (Get16(in + 4) != kVersion) return HeaderError::kVersion;
  const WORD kind = Get16(in + 6);
  // Tested as a plain number before the cast, so h.kind only ever receives a named value.
  if (kind < WORD(Kind::kPost) || kind > WORD(Kind::kReply)) return HeaderError::kKind;
  h.kind = Kind(kind);
  h.flags = Get32(in + 8);
  if (h.flags & ~kKnownFlags) return HeaderError::kFlags;
  h.message = Get32(in + 12);
  h.status = Get32(in + 16);
  h.dataLen = Get32(in + 20);
  h.seq = Get64(in + 24);
  h.target = Get64(in + 32);
  h.sender = Get64(in + 40);
  h.wParam = Get64(in + 48);
  h.lParam = std::int64_t(Get64(in + 56));
  h.code = Get64(in + 64);
  if (h.kind == Kind::kReply) {
    if (h.status > DWORD(ReplyStatus::kGone)) return HeaderError::kStatus;
    if (h.dataLen != 0) return HeaderError::kReplyData;
  } else if (h.status != 0) {
    return HeaderError::kStatus;
  }
  if (h.dataLen > kMaxDataBytes) return HeaderError::kTooLarge;
  return HeaderError::kNone;
}

// h is a copy, so the caller's dataLen stays as it was. Data must keep within kMaxDataBytes, or
// DecodeHeader at the other end refuses the frame.
std::vector<BYTE> EncodeFrame(Header h, std::span<const BYTE> data) {
  h.dataLen = DWORD(data.size());
  std::vector<BYTE> out(kHeaderSize + data.size());
  EncodeHeader(h, out.data());
  // An empty span may have a null pointer, which memcpy must not be given even for zero bytes.
  if (!data.empty()) std::memcpy(out.data() + kHeaderSize, data.data(), data.size());
  return out;
}

// Consumed bytes are counted in pos and erased once at the end. After a false return the frames
// already handed over are still in the buffer, so calling again would deliver them twice.
bool ReadFrames(std::vector<BYTE>& in, const std::function<bool(const Header&, std::vector<BYTE>)>& take) {
  std::size_t pos = 0;
  while (in.size() - pos >= kHeaderSize) {
    Header h;
    if (DecodeHeader(in.data() + pos, h) != HeaderError::kNone) return false;
    const std::size_t total = kHeaderSize + h.dataLen;
    // With 100 bytes waiting and a dataLen of 50, total is 122, so the frame stays until 22 more
    // bytes arrive.
    if (in.size() - pos < total) break;
    const BYTE* d = in.data() + pos + kHeaderSize;
    std::vector<BYTE> data(d, d + h.dataLen);
    pos += total;
    if (!take(h, std::move(data))) return false;
  }
  in.erase(in.begin(), in.begin() + std::ptrdiff_t(pos));
  return true;
}

std::string CutUtf8(const std::string& text, std::size_t maxBytes) {
  // Past this point text is longer than maxBytes, so reading text[maxBytes] below stays inside it.
  if (text.size() <= maxBytes) return text;
  std::size_t n = maxBytes;
  // Step back over continuation bytes so the cut falls before a character's first byte.
  while (n > 0 && (BYTE(text[n]) & 0xC0) == 0x80) --n;
  return text.substr(0, n);
}

std::vector<BYTE> EncodeInfo(const InfoRecord& r) {
  // The cuts also ensure that both lengths fit their 16-bit fields and pass the limits in
  // DecodeInfo.
  const std::string cls = CutUtf8(r.className, kMaxClassNameBytes);
  const std::string title = CutUtf8(r.title, kMaxTitleBytes);
  std::vector<BYTE> out(kInfoHeaderSize + cls.size() + title.size());
  BYTE* p = out.data();
  Put32(p + 0, kInfoMagic);
  Put16(p + 4, kVersion);
  Put16(p + 6, WORD(cls.size()));
  Put16(p + 8, WORD(title.size()));
  Put16(p + 10, 0);
  Put32(p + 12, r.pid);
  Put64(p + 16, r.id);
  Put64(p + 24, r.activation);
  std::memcpy(p + kInfoHeaderSize, cls.data(), cls.size());
  std::memcpy(p + kInfoHeaderSize + cls.size(), title.data(), title.size());
  return out;
}

bool DecodeInfo(std::span<const BYTE> bytes, InfoRecord& r) {
  // Comes first because the reads below use fixed offsets within the 32-byte header.
  if (bytes.size() < kInfoHeaderSize || bytes.size() > kMaxInfoSize) return false;
  const BYTE* p = bytes.data();
  if (Get32(p) != kInfoMagic || Get16(p + 4) != kVersion || Get16(p + 10) != 0) return false;
  const std::size_t clsLen = Get16(p + 6);
  const std::size_t titleLen = Get16(p + 8);
  if (clsLen > kMaxClassNameBytes || titleLen > kMaxTitleBytes) return false;
  if (bytes.size() != kInfoHeaderSize + clsLen + titleLen) return false;
  const std::uint64_t id = Get64(p + 16);
  if (id == 0) return false;
  // r is written only once every check has passed, so a refused record leaves it unchanged.
  r.pid = Get32(p + 12);
  r.id = id;
  r.activation = Get64(p + 24);
  r.className.assign(reinterpret_cast<const char*>(p + kInfoHeaderSize), clsLen);
  r.title.assign(reinterpret_cast<const char*>(p + kInfoHeaderSize + clsLen), titleLen);
  return true;
}

}  // namespace orv::ipc::wire
