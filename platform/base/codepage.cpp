/*
 * Converts text between Windows-1252, UTF-8 and UTF-16, using a single code point as the common
 * step. The string converters first measure the leading ASCII run, which has the same values in
 * all three forms, and carry it over without decoding. From the first non-ASCII unit on, they work
 * out one code point at a time and re-encode it for the target. Bad input never stops a
 * conversion: the decoder reports a sentinel, and the caller substitutes a replacement and
 * continues. The only shared state is a constant table, so calls need no particular order.
 */
#include "base/codepage.h"

#include <array>
#include <cstring>

namespace orv {
namespace {

// Code points of the bytes 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98..9F
};

// The caller must guarantee eight readable bytes at p. memcpy allows any alignment, and since the
// mask tests the top bit of each byte, byte order does not matter.
inline bool AsciiWord(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return (w & 0x8080808080808080ull) == 0;
}

// Length of the leading ASCII run.
std::size_t AsciiPrefix(std::string_view s) {
  // A word with a high byte in it is left to the byte loop, which finds the exact spot: ten ASCII
  // bytes and then 0xE9 give one step to 8, then single steps to 10.
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i + 8 <= n && AsciiWord(s.data() + i)) i += 8;
  while (i < n && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

std::size_t AsciiPrefix16(std::u16string_view s) {
  std::size_t i = 0;
  while (i < s.size() && s[i] < 0x80) ++i;
  return i;
}

}  // namespace

bool IsAscii(std::string_view text) { return AsciiPrefix(text) == text.size(); }

char32_t Cp1252ToCodePoint(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
  return byte;
}

// Searches kHigh backwards from value to index: U+20AC is at index 0 and gives 0x80. U+0085 gives
// -1, because byte 0x85 stands for U+2026.
int CodePointToCp1252(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  if (cp > 0xFFFF) return -1;
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == cp) return 0x80 + i;
  return -1;
}

// Each continuation byte adds six bits: E2 82 AC starts with cp = 2, then becomes 0x82, then
// 0x20AC.
char32_t DecodeUtf8(const char*& p, const char* end) {
  const auto b0 = static_cast<unsigned char>(*p++);
  if (b0 < 0x80) return b0;
  int need;
  char32_t cp;
  unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // overlong
    else if (b0 == 0xED) hi = 0x9F;  // surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // overlong
    else if (b0 == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    // Stray continuation bytes, C0, C1 and F5..FF end here with just that one byte consumed.
    return kInvalidUtf8;
  }
  for (int k = 0; k < need; ++k) {
    if (p == end) return kInvalidUtf8;
    const auto b = static_cast<unsigned char>(*p);
    // The offending byte is not consumed, so it starts the next sequence: E2 41 yields one invalid
    // result and then 'A'.
    if (b < lo || b > hi) return kInvalidUtf8;
    // The narrowed range applies to the second byte only; later ones may be anything in 80..BF.
    lo = 0x80;
    hi = 0xBF;
    cp = (cp << 6) | (b & 0x3F);
    ++p;
  }
  return cp;
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    const char b[2] = {static_cast<char>(0xC0 | (cp >> 6)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 2);
  } else if (cp < 0x10000) {
    const char b[3] = {static_cast<char>(0xE0 | (cp >> 12)), static_cast<char>(0x80 | ((cp >> 6) & 0x3F)),
                       static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 3);
  } else {
    const char b[4] = {static_cast<char>(0xF0 | (cp >> 18)), static_cast<char>(0x80 | ((cp >> 12) & 0x3F)),
                       static_cast<char>(0x80 | ((cp >> 6) & 0x3F)), static_cast<char>(0x80 | (cp & 0x3F))};
    out.append(b, 4);
  }
}

std::string Cp1252ToUtf8(std::string_view ansi) {
  const std::size_t ascii = AsciiPrefix(ansi);
  if (ascii == ansi.size()) return std::string(ansi);
  std::string out;
  // kHigh holds 16-bit values, so a byte grows to at most three.
  out.reserve(ansi.size() + (ansi.size() - ascii) * 2);
  out.append(ansi.data(), ascii);
  for (std::size_t i = ascii; i < ansi.size(); ++i) {
    const auto b = static_cast<unsigned char>(ansi[i]);
    if (b < 0x80) out.push_back(static_cast<char>(b));
    else AppendUtf8(out, Cp1252ToCodePoint(b));
  }
  return out;
}

std::string Utf8ToCp1252(std::string_view utf8) {
  const std::size_t ascii = AsciiPrefix(utf8);
  if (ascii == utf8.size()) return std::string(utf8);
  std::string out;
  // Every sequence takes at least one byte and yields exactly one, so the output cannot outgrow
  // the input.
  out.reserve(utf8.size());
  out.append(utf8.data(), ascii);
  const char* p = utf8.data() + ascii;
  const char* const end = utf8.data() + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out.push_back(*p++);
      continue;
    }
    const char32_t cp = DecodeUtf8(p, end);
    const int b = cp == kInvalidUtf8 ? -1 : CodePointToCp1252(cp);
    out.push_back(b < 0 ? '?' : static_cast<char>(b));
  }
  return out;
}

bool FitsCp1252(std::string_view utf8) {
  const char* p = utf8.data() + AsciiPrefix(utf8);
  const char* const end = utf8.data() + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      ++p;
      continue;
    }
    const char32_t cp = DecodeUtf8(p, end);
    // The sentinel needs its own test, as CodePointToCp1252 returns -1 for it too.
    if (cp != kInvalidUtf8 && CodePointToCp1252(cp) < 0) return false;
  }
  return true;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  const std::size_t ascii = AsciiPrefix(utf8);
  for (std::size_t i = 0; i < ascii; ++i) out.push_back(static_cast<char16_t>(utf8[i]));
  const char* p = utf8.data() + ascii;
  const char* const end = utf8.data() + utf8.size();
  while (p < end) {
    if (static_cast<unsigned char>(*p) < 0x80) {
      out.push_back(static_cast<char16_t>(*p++));
      continue;
    }
    char32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidUtf8) cp = 0xFFFD;
    if (cp >= 0x10000) {
      // U+1F600 leaves 0xF600, which splits into D83D and DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view utf16) {
  std::string out;
  const std::size_t ascii = AsciiPrefix16(utf16);
  out.reserve(utf16.size() + (utf16.size() - ascii) * 2);
  for (std::size_t i = 0; i < ascii; ++i) out.push_back(static_cast<char>(utf16[i]));
  for (std::size_t i = ascii; i < utf16.size(); ++i) {
    char32_t c = utf16[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (utf16[i + 1] - 0xDC00);
      // Skips the low half, which would otherwise be read again as a lone surrogate and add a
      // U+FFFD.
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace orv
