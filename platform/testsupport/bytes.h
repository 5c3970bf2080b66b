// Golden bytes laid out by hand, little-endian as the files and archives store them.
//   Bytes    appends values in order: archive streams, counts and strings.
//   Record   a fixed-size record of zero bytes with values put at given offsets.
//   CountBytes(n)   the archive's count form alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace orv::test {

namespace bytes_detail {

template <std::size_t N> struct UnsignedOf;
template <> struct UnsignedOf<1> { using type = std::uint8_t; };
template <> struct UnsignedOf<2> { using type = std::uint16_t; };
template <> struct UnsignedOf<4> { using type = std::uint32_t; };
template <> struct UnsignedOf<8> { using type = std::uint64_t; };

// Writes the sizeof(T) bytes of `value` from its lowest byte, whatever the host's order.
template <class T>
void PutLittleEndian(char* out, T value) {
  typename UnsignedOf<sizeof(T)>::type bits;
  std::memcpy(&bits, &value, sizeof(T));
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}

}  // namespace bytes_detail

class Bytes {
 public:
  Bytes& u8(std::uint8_t v) { return put(v); }
  Bytes& u16(std::uint16_t v) { return put(v); }
  Bytes& i32(std::int32_t v) { return put(v); }
  Bytes& u32(std::uint32_t v) { return put(v); }
  Bytes& f32(float v) { return put(v); }
  Bytes& f64(double v) { return put(v); }
  // Raw bytes (text already in Windows-1252, or another record).
  Bytes& text(std::string_view bytes) {
    data_.append(bytes);
    return *this;
  }
  // The archive's string form: the length (one byte below 255, else 0xFF and a WORD, else 0xFF,
  // 0xFFFF and a DWORD), then the bytes.
  Bytes& str(std::string_view bytes) {
    if (bytes.size() < 0xFF) {
      u8(static_cast<std::uint8_t>(bytes.size()));
    } else if (bytes.size() < 0xFFFE) {
      u8(0xFF).u16(static_cast<std::uint16_t>(bytes.size()));
    } else {
      u8(0xFF).u16(0xFFFF).u32(static_cast<std::uint32_t>(bytes.size()));
    }
    return text(bytes);
  }
  // The archive's count form: a WORD below 0xFFFF, else 0xFFFF and a DWORD.
  Bytes& count(std::uint32_t n) {
    if (n < 0xFFFF) return u16(static_cast<std::uint16_t>(n));
    return u16(0xFFFF).u32(n);
  }

  const std::string& data() const { return data_; }

 private:
  template <class T>
  Bytes& put(T value) {
    char raw[sizeof(T)];
    bytes_detail::PutLittleEndian(raw, value);
    data_.append(raw, sizeof(T));
    return *this;
  }

  std::string data_;
};

class Record {
 public:
  explicit Record(std::size_t size) : data_(size, '\0') {}

  Record& u8(std::size_t offset, std::uint8_t v) { return put(offset, v); }
  Record& u16(std::size_t offset, std::uint16_t v) { return put(offset, v); }
  Record& i32(std::size_t offset, std::int32_t v) { return put(offset, v); }
  Record& u32(std::size_t offset, std::uint32_t v) { return put(offset, v); }
  Record& f32(std::size_t offset, float v) { return put(offset, v); }
  Record& f64(std::size_t offset, double v) { return put(offset, v); }
  // Raw bytes (text already in Windows-1252), without a terminator.
  Record& text(std::size_t offset, std::string_view bytes) {
    Check(offset, bytes.size());
    data_.replace(offset, bytes.size(), bytes);
    return *this;
  }

  const std::string& data() const { return data_; }

 private:
  // A value past the end is a mistake of the test, not a longer record.
  void Check(std::size_t offset, std::size_t size) const {
    if (offset > data_.size() || size > data_.size() - offset)
      throw std::out_of_range("Record: " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
                              " pass the end of a record of " + std::to_string(data_.size()));
  }
  template <class T>
  Record& put(std::size_t offset, T value) {
    Check(offset, sizeof(T));
    bytes_detail::PutLittleEndian(data_.data() + offset, value);
    return *this;
  }

  std::string data_;
};

inline std::string CountBytes(std::uint32_t n) { return Bytes().count(n).data(); }

}  // namespace orv::test
