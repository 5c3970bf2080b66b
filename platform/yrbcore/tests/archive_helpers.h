// Archives in memory and a byte builder for golden layouts.
#pragma once

#include "base/archive.h"
#include "base/file.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace yrbtest {

using Bytes = std::vector<BYTE>;

// Runs fn on a storing archive over a memory file and returns a copy of exactly the bytes written,
// so the result outlives the file.
inline Bytes Store(const std::function<void(CArchive&)>& fn) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    fn(ar);
    // Closing flushes the archive's buffer into the file; without it the length and data read
    // below could miss the last bytes.
    ar.Close();
  }
  const auto n = static_cast<std::size_t>(file.GetLength());
  return Bytes(file.GetData(), file.GetData() + n);
}

inline void Load(const Bytes& bytes, const std::function<void(CArchive&)>& fn) {
  Bytes copy = bytes;  // the memory file reads from its own buffer
  // An empty input goes in as a null buffer of length 0, because data() of an empty vector need
  // not be null.
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  CArchive ar(&file, CArchive::load);
  fn(ar);
}

// Little-endian bytes laid out by hand.
class Layout {
public:
  Layout& U8(unsigned v) { m_b.push_back(static_cast<BYTE>(v)); return *this; }
  Layout& U16(unsigned v) { return Raw(static_cast<std::uint16_t>(v)); }
  Layout& U32(std::uint32_t v) { return Raw(v); }
  Layout& I32(std::int32_t v) { return Raw(v); }
  Layout& F64(double v) { return Raw(v); }
  // The length prefix grows with the text: 254 bytes take the single byte FE, 300 bytes take FF 2C
  // 01, and from 65534 on FF FF FF precedes a 32-bit length.
  Layout& Text(const std::string& s) {  // archive string form of Windows-1252 bytes
    if (s.size() < 0xFF) {
      U8(static_cast<unsigned>(s.size()));
    } else if (s.size() < 0xFFFE) {
      U8(0xFF).U16(static_cast<unsigned>(s.size()));
    } else {
      U8(0xFF).U16(0xFFFF).U32(static_cast<std::uint32_t>(s.size()));
    }
    m_b.insert(m_b.end(), s.begin(), s.end());
    return *this;
  }
  Layout& Bytes_(const Bytes& b) { m_b.insert(m_b.end(), b.begin(), b.end()); return *this; }
  const Bytes& Get() const { return m_b; }
  operator const Bytes&() const { return m_b; }

private:
  // Appends sizeof(T) bytes in the host's order, so the caller's cast fixes the field width.
  template <class T>
  Layout& Raw(T v) {
    BYTE tmp[sizeof(T)];
    std::memcpy(tmp, &v, sizeof(T));
    m_b.insert(m_b.end(), tmp, tmp + sizeof(T));
    return *this;
  }
  Bytes m_b;
};

}  // namespace yrbtest
