// The message bus's readers fed any bytes: the frame reader of a connection takes the input as the
// bytes a socket delivers, in pieces whose sizes the input's first byte chooses, and must hand over
// the same frames as when it gets all the bytes at once; each frame's data is exactly as long as
// its header says. The same bytes as an endpoint record of the bus folder: a record that decodes
// encodes again into those very bytes.
#include "fuzz.h"

#include "ipc/wire.h"

#include <algorithm>
#include <span>
#include <vector>

namespace {

using namespace orv::ipc;

struct Frame {
  wire::Header header;
  std::vector<BYTE> data;
};

bool Take(std::vector<Frame>& frames, const wire::Header& h, std::vector<BYTE> data) {
  orv::fuzz::Check(data.size() == h.dataLen && data.size() <= kMaxDataBytes, "a frame's data is not as long as its header says");
  frames.push_back({h, std::move(data)});
  return true;
}

bool Same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    BYTE x[wire::kHeaderSize], y[wire::kHeaderSize];
    wire::EncodeHeader(a[i].header, x);
    wire::EncodeHeader(b[i].header, y);
    if (std::memcmp(x, y, sizeof x) != 0 || a[i].data != b[i].data) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = std::size_t(data[0]) + 1;
  const std::span<const BYTE> bytes(data + 1, size - 1);

  std::vector<Frame> whole;
  std::vector<BYTE> in(bytes.begin(), bytes.end());
  const bool wholeOk = wire::ReadFrames(in, [&](const wire::Header& h, std::vector<BYTE> d) { return Take(whole, h, std::move(d)); });

  std::vector<Frame> pieces;
  std::vector<BYTE> buffer;
  bool piecesOk = true;
  for (std::size_t at = 0; at < bytes.size() && piecesOk; at += piece) {
    const auto n = std::min(piece, bytes.size() - at);
    buffer.insert(buffer.end(), bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
    piecesOk = wire::ReadFrames(buffer, [&](const wire::Header& h, std::vector<BYTE> d) { return Take(pieces, h, std::move(d)); });
  }
  orv::fuzz::Check(wholeOk == piecesOk, "bytes in pieces are refused where the same bytes at once are not, or the reverse");
  orv::fuzz::Check(Same(whole, pieces), "bytes in pieces give other frames than the same bytes at once");
  if (wholeOk) orv::fuzz::Check(in == buffer, "bytes in pieces leave another unfinished frame");

  wire::InfoRecord record;
  if (wire::DecodeInfo(bytes, record)) {
    const std::vector<BYTE> encoded = wire::EncodeInfo(record);
    orv::fuzz::Check(std::equal(encoded.begin(), encoded.end(), bytes.begin(), bytes.end()),
                     "an endpoint record encodes again into other bytes");
  }
  return 0;
}
