/*
 * Implements the out-of-line part of CString together with locale-independent number parsing,
 * formatting, case mapping and search folding. Text is walked in units by NextUnit, and character
 * sets, set trimming, tokenizing, reversal and the collating comparisons build on that walk, so a
 * malformed byte counts as one unit and never stops it. The case-insensitive and dictionary
 * comparisons run CompareUnits with different keys, coarse ones first. Formatting goes through
 * AppendFormatted, which switches the calling thread to the C locale around vsnprintf, while
 * floating-point reading hands the same locale to strtod_l. CString methods work on byte positions
 * and mostly clamp them before touching m_str.
 */
#include "base/cstring.h"
#include "base/collate.h"

#include <locale.h>

#include <algorithm>
#include <climits>
#include <limits>
#include <ostream>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "base/codepage.h"
#include "base/strtable.h"

namespace orv {
namespace {

// ---------------------------------------------------------------- locale

locale_t CLocale() {
  // Created once on first use and kept for the life of the process, so a scope may hold it at any
  // time.
  static const locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return loc;
}

// Makes the C locale the calling thread's locale for the scope's lifetime.
class CLocaleScope {
 public:
  // uselocale returns the previous locale of this thread, which the destructor puts back. Copying
  // is disabled because a second copy would restore it twice.
  CLocaleScope() : m_old(uselocale(CLocale())) {}
  ~CLocaleScope() { uselocale(m_old); }
  CLocaleScope(const CLocaleScope&) = delete;
  CLocaleScope& operator=(const CLocaleScope&) = delete;

 private:
  locale_t m_old;
};

// Leaves out untouched when the format is null, the result is empty or vsnprintf reports an error.
// The caller keeps ownership of args and must call va_end itself.
void AppendFormatted(std::string& out, const char* format, va_list args) {
  if (!format) return;
  CLocaleScope scope;
  char buf[512];
  va_list copy;
  // The first pass consumes the copy, because args has to stay unread for a possible second pass
  // over the same values.
  va_copy(copy, args);
  const int n = std::vsnprintf(buf, sizeof buf, format, copy);
  va_end(copy);
  if (n <= 0) return;
  // n excludes the terminator, so 511 bytes still fit in buf while 512 take the second pass with a
  // buffer of the exact size.
  if (static_cast<std::size_t>(n) < sizeof buf) {
    out.append(buf, static_cast<std::size_t>(n));
    return;
  }
  std::string big(static_cast<std::size_t>(n), '\0');
  // The extra byte lets vsnprintf write its '\0' over the string's own terminator; without it the
  // last character would be cut off.
  std::vsnprintf(big.data(), big.size() + 1, format, args);
  out += big;
}

// ---------------------------------------------------------------- characters

inline bool IsSpace(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Next unit of a text: a code point, or for an ill-formed byte 0x110000 + the byte (one byte only),
// so that equal unit sequences mean equal bytes.
inline char32_t NextUnit(const char*& p, const char* end) {
  const auto b = static_cast<unsigned char>(*p);
  if (b < 0x80) {
    ++p;
    return b;
  }
  const char* start = p;
  const char32_t cp = DecodeUtf8(p, end);
  if (cp != kInvalidUtf8) return cp;
  // Restarts from the saved position, so exactly one byte is consumed wherever the decoder left p.
  p = start + 1;
  return 0x110000 + b;
}

// Start of the unit that ends at `end` (walks back over at most three continuation bytes and checks
// that they really form one sequence).
const char* PrevUnitStart(const char* begin, const char* end) {
  // Needs end > begin, since the byte before end is read at once.
  const char* p = end - 1;
  int back = 0;
  while (p > begin && back < 3 && (static_cast<unsigned char>(*p) & 0xC0) == 0x80) {
    --p;
    ++back;
  }
  if (back > 0) {
    const char* q = p;
    // The sequence must end exactly at end. For 'a' followed by a stray 0x80, the walk reaches
    // 'a', which decodes one byte short of end, so the stray byte is returned as a unit by itself.
    if (DecodeUtf8(q, end) != kInvalidUtf8 && q == end) return p;
  }
  return end - 1;
}

// A set of characters given as a text; membership by code point.
class CharSet {
 public:
  // A null set gives an empty one. ASCII members go into a direct table and the rest, including
  // malformed bytes, into a list that is searched linearly.
  explicit CharSet(const char* set) {
    if (!set) return;
    const char* p = set;
    const char* end = set + std::strlen(set);
    while (p < end) {
      const char32_t u = NextUnit(p, end);
      if (u < 128) m_ascii[u] = true;
      else m_other.push_back(u);
    }
  }
  bool Contains(char32_t u) const {
    if (u < 128) return m_ascii[u];
    return std::find(m_other.begin(), m_other.end(), u) != m_other.end();
  }

 private:
  bool m_ascii[128] = {};
  std::vector<char32_t> m_other;
};

// Length in bytes of the leading run of units that are (or are not) in the set.
std::size_t SpanOf(std::string_view s, const CharSet& set, bool inSet) {
  const char* p = s.data();
  const char* end = p + s.size();
  while (p < end) {
    const char* at = p;
    if (set.Contains(NextUnit(p, end)) != inSet) return static_cast<std::size_t>(at - s.data());
  }
  return s.size();
}

// Primary collation weight: the letter without accent or case; ñ sorts just after n.
std::uint32_t PrimaryWeight(char32_t u) {
  const char32_t l = ToLowerCodePoint(u);
  char32_t base = l;
  if (l >= 0xE0 && l <= 0xFF) {
    static constexpr char kBase[32] = {'a', 'a', 'a', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'e', 'i', 'i', 'i', 'i',
                                       'd', 'n', 'o', 'o', 'o', 'o', 'o', 0,   'o', 'u', 'u', 'u', 'u', 'y', 't', 'y'};
    // Gives 221, between the 220 of 'n' and the 222 of 'o'; doubling every other weight is what
    // leaves room for it.
    if (l == 0xF1) return 'n' * 2 + 1;
    // The zero entry belongs to the division sign 0xF7, which is no letter and keeps its own code
    // point as base.
    if (kBase[l - 0xE0]) base = static_cast<unsigned char>(kBase[l - 0xE0]);
  } else if (l == 0xDF) {
    base = 's';
  } else if (l == 0x161) {
    base = 's';
  } else if (l == 0x17E) {
    base = 'z';
  } else if (l == 0x153) {
    base = 'o';
  }
  return base * 2;
}

int Sign(long v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

// Compares the keys unit by unit and stops at the first difference. When one text is a prefix of
// the other the shorter sorts first, so "ab" against "abc" gives -1.
template <class Key>
int CompareUnits(std::string_view a, std::string_view b, Key key) {
  const char* pa = a.data();
  const char* ea = pa + a.size();
  const char* pb = b.data();
  const char* eb = pb + b.size();
  while (pa < ea && pb < eb) {
    const auto ka = key(NextUnit(pa, ea));
    const auto kb = key(NextUnit(pb, eb));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (pa < ea) return 1;
  if (pb < eb) return -1;
  return 0;
}

// Int must be narrower than long long, because limit is its maximum plus one. Null or text without
// digits gives 0.
template <class Int>
Int ParseInteger(const char* text) {
  if (!text) return 0;
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (IsSpace(*p)) ++p;
  bool negative = false;
  // Takes at most one sign, so "+-5" stops at the '-' and gives 0.
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  long long value = 0;
  constexpr long long limit = static_cast<long long>(std::numeric_limits<Int>::max()) + 1;
  while (*p >= '0' && *p <= '9') {
    // Digits stop being added once value is above limit, which keeps value from overflowing
    // however long the number is; the remaining digits are only skipped. For a 32-bit int,
    // "4294967296" ends above 2147483648 and becomes 2147483647.
    if (value <= limit) value = value * 10 + (*p - '0');
    ++p;
  }
  // The magnitude of the minimum equals limit, so "-2147483648" lands here on the exact minimum
  // without negating a value that does not fit.
  if (negative) return value >= limit ? std::numeric_limits<Int>::min() : static_cast<Int>(-value);
  return value >= limit ? std::numeric_limits<Int>::max() : static_cast<Int>(value);
}

}  // namespace

char32_t ToLowerCodePoint(char32_t cp) noexcept {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  // The capitals sit 0x20 below their small letters; 0xD7 is the multiplication sign inside that
  // range.
  if (cp >= 0xC0 && cp <= 0xDE && cp != 0xD7) return cp + 0x20;
  if (cp < 0x100 || cp > 0x17E) return cp;
  if (cp == 0x178) return 0xFF;
  // These four have no partner under the even/odd pairing used below, so they must be taken out
  // first.
  if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149) return cp;
  if (cp < 0x138 || (cp >= 0x14A && cp < 0x178)) return cp | 1;  // pairs (even upper, odd lower)
  return (cp & 1) ? cp + 1 : cp;                                 // 0x139..0x148, 0x179..0x17E: odd upper
}

char32_t ToUpperCodePoint(char32_t cp) noexcept {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 0x20;
  // The capital of ÿ lies outside Latin-1, so the 0x20 offset cannot reach it.
  if (cp == 0xFF) return 0x178;
  if (cp < 0x100 || cp > 0x17E) return cp;
  if (cp == 0x130 || cp == 0x131 || cp == 0x138 || cp == 0x149 || cp == 0x178) return cp;
  if (cp < 0x138 || (cp >= 0x14A && cp < 0x178)) return cp & ~char32_t{1};
  return (cp & 1) ? cp : cp - 1;
}

// Reduces each letter to its base, so "Ñandú" becomes "nandu" and both spellings match in a
// search. Both sides of a search must be folded, and positions in the result need not match those
// in the source, since an accented letter shrinks from two bytes to one.
std::string FoldForSearch(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const char* p = utf8.data();
  const char* end = p + utf8.size();
  while (p < end) {
    const char* start = p;
    const char32_t u = NextUnit(p, end);
    if (u > 0x10FFFF) {
      out.append(start, p);  // a stray byte stays as it was
      continue;
    }
    // The primary weight is twice the base letter (plus one for ñ, which sorts after n).
    const char32_t base = PrimaryWeight(u) / 2;
    if (base < 0x80) out.push_back(static_cast<char>(base));
    else AppendUtf8(out, base);
  }
  return out;
}

int AtoI(const char* text) noexcept { return ParseInteger<int>(text); }
LONG AtoL(const char* text) noexcept { return ParseInteger<LONG>(text); }

double AtoF(const char* text) noexcept {
  if (!text) return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

// With null text there is no position to report, so *end becomes null too.
double StrToD(const char* text, char** end) noexcept {
  if (!text) {
    if (end) *end = nullptr;
    return 0.0;
  }
  return strtod_l(text, end, CLocale());
}

// Copies flags, width and precision before looking at the conversion, so "%-10ls" becomes "%-10s".
// Other uses of 'l', as in "%ld", pass through unchanged.
std::string detail::NarrowWideConversions(const char* format) {
  std::string out;
  if (!format) return out;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    if (*p == '%') {
      // Both percent signs are copied together; otherwise the 'S' in "%%S" would be taken for a
      // conversion.
      out += *p++;
      continue;
    }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out += *p++;
    if ((p[0] == 'l' || p[0] == 'w') && p[1] == 's') {
      ++p;  // "%ls", "%ws": the argument arrives narrowed
    } else if (*p == 'S') {
      out += 's';
      ++p;
    }
  }
  return out;
}

std::string FormatV(const char* format, va_list args) {
  std::string out;
  AppendFormatted(out, format, args);
  return out;
}

std::string FormatText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out;
  AppendFormatted(out, format, args);
  va_end(args);
  return out;
}

}  // namespace orv

using orv::CharSet;

CString::CString(const char16_t* wide) {
  if (wide) m_str = orv::Utf16ToUtf8(wide);
}

CString::CString(std::u16string_view wide) : m_str(orv::Utf16ToUtf8(wide)) {}

std::u16string CString::ToUtf16() const { return orv::Utf8ToUtf16(m_str); }

char CString::GetAt(int index) const {
  if (index < 0 || index > GetLength()) throw std::out_of_range("CString::GetAt: index out of range");
  return m_str.c_str()[index];
}

void CString::SetAt(int index, char ch) {
  // Stricter than GetAt: the index equal to the length is refused, because that byte is the
  // terminator.
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString::SetAt: index out of range");
  m_str[static_cast<std::size_t>(index)] = ch;
}

int CString::Compare(const char* other) const noexcept {
  return orv::Sign(m_str.compare(other ? other : ""));
}

int CString::CompareNoCase(const char* other) const noexcept {
  const std::string_view b = other ? other : "";
  return orv::CompareUnits(m_str, b, orv::ToLowerCodePoint);
}

// Accents count only when the base letters tie over the whole text: "resume" sorts before
// "résumé", yet "résumé" sorts before "resumes".
int CString::CollateNoCase(const char* other) const noexcept {
  const std::string_view b = other ? other : "";
  if (int r = orv::CompareUnits(m_str, b, orv::PrimaryWeight)) return r;
  return orv::CompareUnits(m_str, b, orv::ToLowerCodePoint);
}

int CString::Collate(const char* other) const noexcept {
  if (int r = CollateNoCase(other)) return r;
  // Same letters and accents: lower case before upper case, then bytes.
  const std::string_view b = other ? other : "";
  // The key is true for a capital, and false sorts before true, which puts "casa" ahead of "Casa".
  if (int r = orv::CompareUnits(m_str, b, [](char32_t u) { return u != orv::ToLowerCodePoint(u); })) return r;
  return Compare(other);
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const {
  const int len = GetLength();
  first = std::clamp(first, 0, len);
  // Depends on first being clamped already, and avoids adding first and count, which could
  // overflow. On "abcde", Mid(-2, 3) gives "abc": a negative start does not shorten the count.
  count = std::clamp(count, 0, len - first);
  if (first == 0 && count == len) return *this;
  return CString(m_str.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(count)));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const {
  const int len = GetLength();
  count = std::clamp(count, 0, len);
  return Mid(len - count, count);
}

CString CString::SpanIncluding(const char* charSet) const {
  return CString(m_str.substr(0, orv::SpanOf(m_str, CharSet(charSet), true)));
}

// A null set matches nothing, so this returns the whole text while SpanIncluding returns an empty
// one.
CString CString::SpanExcluding(const char* charSet) const {
  return CString(m_str.substr(0, orv::SpanOf(m_str, CharSet(charSet), false)));
}

// Call repeatedly with the same start variable, beginning at 0, until it is -1. On "a,b" with ","
// the first call gives "a" and start 2, the second "b" and start 4, the third an empty text and
// -1.
CString CString::Tokenize(const char* delimiters, int& start) const {
  const int len = GetLength();
  if (start >= 0 && start < len) {
    if (!delimiters || !*delimiters) {
      CString token = Mid(start);
      start = len + 1;
      return token;
    }
    const CharSet set(delimiters);
    const std::string_view rest = std::string_view(m_str).substr(static_cast<std::size_t>(start));
    const std::size_t skip = orv::SpanOf(rest, set, true);
    if (skip < rest.size()) {
      const std::size_t take = orv::SpanOf(rest.substr(skip), set, false);
      const int from = start + static_cast<int>(skip);
      // Skip the one delimiter unit that ends the token.
      int next = from + static_cast<int>(take);
      if (next < len) {
        const char* p = m_str.data() + next;
        // Steps over the whole delimiter, so a multi-byte one leaves no tail at the head of the
        // next token.
        orv::NextUnit(p, m_str.data() + len);
        next = static_cast<int>(p - m_str.data());
      } else {
        // Stays past the end but is not -1, so a loop testing for -1 still handles this last
        // token.
        next = len + 1;
      }
      start = next;
      return CString(rest.substr(skip, take));
    }
  }
  // Also reached when only delimiters remain after start.
  start = -1;
  return CString();
}

namespace {

// Rewrites the letters of a UTF-8 text in place. Every letter the mapping changes keeps its byte
// length (all are two-byte sequences), so the text never moves.
template <class Map>
void MapCase(std::string& s, Map map) {
  char* p = s.data();
  char* const end = p + s.size();
  while (p < end) {
    const auto b = static_cast<unsigned char>(*p);
    if (b < 0x80) {
      *p = static_cast<char>(map(b));
      ++p;
      continue;
    }
    const char* q = p;
    const char32_t cp = orv::DecodeUtf8(q, end);
    if (cp >= 0xC0 && cp <= 0x17F) {
      const char32_t m = map(cp);
      if (m != cp && m >= 0x80 && m < 0x800) {
        // Writes the two-byte form: É is U+00C9, whose upper bits give 0xC3 and lower six bits
        // 0x89.
        p[0] = static_cast<char>(0xC0 | (m >> 6));
        p[1] = static_cast<char>(0x80 | (m & 0x3F));
      }
    }
    p += (q - p);
  }
}

}  // namespace

CString& CString::MakeUpper() {
  MapCase(m_str, [](char32_t c) { return orv::ToUpperCodePoint(c); });
  return *this;
}

CString& CString::MakeLower() {
  MapCase(m_str, [](char32_t c) { return orv::ToLowerCodePoint(c); });
  return *this;
}

// Pure ASCII is reversed in place; other text is rebuilt from the back unit by unit, so "añb"
// becomes "bña" with the two bytes of ñ in order.
CString& CString::MakeReverse() {
  if (orv::IsAscii(m_str)) {
    std::reverse(m_str.begin(), m_str.end());
    return *this;
  }
  std::string out;
  out.reserve(m_str.size());
  const char* begin = m_str.data();
  const char* end = begin + m_str.size();
  while (end > begin) {
    const char* start = orv::PrevUnitStart(begin, end);
    out.append(start, end);
    end = start;
  }
  m_str.swap(out);
  return *this;
}

CString& CString::TrimLeft() {
  std::size_t i = 0;
  while (i < m_str.size() && orv::IsSpace(static_cast<unsigned char>(m_str[i]))) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(char ch) {
  std::size_t i = 0;
  while (i < m_str.size() && m_str[i] == ch) ++i;
  m_str.erase(0, i);
  return *this;
}

CString& CString::TrimLeft(const char* charSet) {
  m_str.erase(0, orv::SpanOf(m_str, CharSet(charSet), true));
  return *this;
}

CString& CString::TrimRight() {
  std::size_t n = m_str.size();
  while (n > 0 && orv::IsSpace(static_cast<unsigned char>(m_str[n - 1]))) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimRight(char ch) {
  std::size_t n = m_str.size();
  while (n > 0 && m_str[n - 1] == ch) --n;
  m_str.resize(n);
  return *this;
}

CString& CString::TrimRight(const char* charSet) {
  const CharSet set(charSet);
  const char* begin = m_str.data();
  const char* end = begin + m_str.size();
  while (end > begin) {
    const char* start = orv::PrevUnitStart(begin, end);
    const char* p = start;
    // Tests the whole last character, so a continuation byte is never matched or cut off
    // separately.
    if (!set.Contains(orv::NextUnit(p, end))) break;
    end = start;
  }
  m_str.resize(static_cast<std::size_t>(end - begin));
  return *this;
}

// Trimming the right end first leaves fewer bytes for the left trim to shift.
CString& CString::Trim() { return TrimRight().TrimLeft(); }
CString& CString::Trim(char ch) { return TrimRight(ch).TrimLeft(ch); }
CString& CString::Trim(const char* charSet) { return TrimRight(charSet).TrimLeft(charSet); }

int CString::Replace(char oldCh, char newCh) {
  int count = 0;
  for (char& c : m_str) {
    if (c == oldCh) {
      c = newCh;
      ++count;
    }
  }
  return count;
}

// Builds the result apart and swaps it in last, so both arguments may point into this text.
int CString::Replace(const char* oldText, const char* newText) {
  if (!oldText || !*oldText) return 0;
  const std::string_view from(oldText);
  const std::string_view to(newText ? newText : "");
  std::size_t pos = m_str.find(from);
  if (pos == std::string::npos) return 0;
  std::string out;
  out.reserve(m_str.size());
  std::size_t last = 0;
  int count = 0;
  while (pos != std::string::npos) {
    out.append(m_str, last, pos - last).append(to);
    last = pos + from.size();
    ++count;
    // Searches the original after the match, so inserted text is not scanned again: "a" to "aa"
    // turns "aba" into "aabaa" and returns 2.
    pos = m_str.find(from, last);
  }
  out.append(m_str, last, std::string::npos);
  m_str.swap(out);
  return count;
}

int CString::Remove(char ch) {
  const auto it = std::remove(m_str.begin(), m_str.end(), ch);
  const int count = static_cast<int>(m_str.end() - it);
  m_str.erase(it, m_str.end());
  return count;
}

// An index below 0 inserts at the front and one past the end appends. Returns the new length.
int CString::Insert(int index, char ch) {
  index = std::clamp(index, 0, GetLength());
  m_str.insert(static_cast<std::size_t>(index), 1, ch);
  return GetLength();
}

int CString::Insert(int index, const char* text) {
  index = std::clamp(index, 0, GetLength());
  if (text && *text) m_str.insert(static_cast<std::size_t>(index), text);
  return GetLength();
}

int CString::Delete(int index, int count) {
  const int len = GetLength();
  index = std::max(index, 0);
  if (count > 0 && index < len) {
    // Limits the count to what follows index, so Delete(3, 100) on "abcdef" leaves "abc" and
    // returns 3.
    count = std::min(count, len - index);
    m_str.erase(static_cast<std::size_t>(index), static_cast<std::size_t>(count));
  }
  return GetLength();
}

int CString::Find(char ch, int start) const noexcept {
  if (start < 0) start = 0;
  if (start >= GetLength()) return -1;
  const std::size_t pos = m_str.find(ch, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::Find(const char* sub, int start) const noexcept {
  if (!sub) return -1;
  if (start < 0) start = 0;
  // Unlike the single-character search, start may equal the length, where an empty sub is still
  // found.
  if (start > GetLength()) return -1;
  const std::size_t pos = m_str.find(sub, static_cast<std::size_t>(start));
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::ReverseFind(char ch) const noexcept {
  const std::size_t pos = m_str.rfind(ch);
  return pos == std::string::npos ? -1 : static_cast<int>(pos);
}

int CString::FindOneOf(const char* charSet) const noexcept {
  const CharSet set(charSet);
  const std::size_t pos = orv::SpanOf(m_str, set, false);
  // SpanOf returns the full size when no unit is in the set, which is the not-found case.
  return pos == m_str.size() ? -1 : static_cast<int>(pos);
}

char* CString::GetBuffer(int minLength) {
  // Added bytes are '\0' and count toward the length until ReleaseBuffer cuts it back.
  if (minLength > GetLength()) m_str.resize(static_cast<std::size_t>(minLength));
  return m_str.data();
}

void CString::ReleaseBuffer(int newLength) {
  std::size_t n = newLength < 0 ? std::strlen(m_str.c_str()) : static_cast<std::size_t>(newLength);
  // Can only shorten: a length beyond the buffer is cut to its size.
  m_str.resize(std::min(n, m_str.size()));
}

char* CString::GetBufferSetLength(int length) {
  m_str.resize(static_cast<std::size_t>(std::max(length, 0)));
  return m_str.data();
}

BOOL CString::LoadString(UINT id) { return AfxLoadString(id, *this); }

// Formats apart before swapping, so an argument may point into the text being replaced. A null
// format empties it.
void CString::FormatV(const char* format, va_list args) {
  std::string out;
  orv::AppendFormatted(out, format, args);
  m_str.swap(out);
}

void CString::AppendFormatV(const char* format, va_list args) {
  // Formatted apart first: an argument may point into this text.
  std::string out;
  orv::AppendFormatted(out, format, args);
  m_str += out;
}

// The single variadic entry behind Format and AppendFormat. FormatAll has already turned texts
// into const char* and widened integers, so objects never reach the variadic call.
void CString::FormatImpl(bool append, const char* format, ...) {
  va_list args;
  va_start(args, format);
  if (append) AppendFormatV(format, args);
  else FormatV(format, args);
  va_end(args);
}

std::ostream& operator<<(std::ostream& out, const CString& s) { return out << s.View(); }
