// CString: the program's text type.
//
// A CString holds UTF-8 (a std::string inside); files, records and the wire hold Windows-1252 and
// are converted at that boundary with the functions of "base/codepage.h". Positions and lengths are
// byte positions and byte lengths, as the system's code has always counted them. Index arguments
// are clamped the way the system expects (Mid/Left/Right/Delete/Insert never throw); reading or
// writing a single character out of range (GetAt/SetAt/operator[]) is a programming error and
// throws std::out_of_range.
//
// Number formatting (Format and friends) and number reading (orv::AtoI/AtoL/AtoF) always use '.' as
// the decimal point, whatever locale the process has set.
#pragma once

#include <compare>
#include <deque>
#include <cstdarg>
#include <cstring>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/codepage.h"
#include "base/types.h"

class CString;

namespace orv::detail {

// What a Format argument becomes on the variadic call: texts become their const char*, and every
// integer travels as a 64-bit value. The system's formats were written for 32-bit longs ("%ld" with
// a LONG, "%lu" with a DWORD); on this ABI a variadic slot is 8 bytes and "%d" reads its low half,
// so widening makes both "%d" and "%ld" read the value the caller meant. Floating-point values and
// pointers pass as they are.
template <class T>
auto FormatArg(const T& v) {
  using D = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<D, CString>) {
    return v.GetString();
  } else if constexpr (std::is_same_v<D, std::string>) {
    return v.c_str();
  } else if constexpr (std::is_enum_v<D>) {
    return FormatArg(static_cast<std::underlying_type_t<D>>(v));
  } else if constexpr (std::is_integral_v<D>) {
    if constexpr (std::is_signed_v<D>) return static_cast<long long>(v);
    else return static_cast<unsigned long long>(v);
  } else if constexpr (std::is_array_v<D>) {
    return static_cast<const std::remove_extent_t<D>*>(v);
  } else {
    static_assert(std::is_scalar_v<D>, "Format takes numbers, pointers and texts (CString, std::string, const char*)");
    return v;
  }
}

static_assert(sizeof(long long) == 8 && sizeof(void*) == 8, "Format widens integers to the 8-byte variadic slot");

// Wide (UTF-16) texts: BSTR contents and other char16_t strings.
template <class T>
inline constexpr bool kIsWideText = std::is_same_v<std::decay_t<T>, const char16_t*> ||
                                    std::is_same_v<std::decay_t<T>, char16_t*> ||
                                    std::is_same_v<std::remove_cvref_t<T>, std::u16string> ||
                                    std::is_same_v<std::remove_cvref_t<T>, std::u16string_view>;

// Rewrites the wide-string conversions of a format ("%S", "%ls", "%ws") as "%s".
std::string NarrowWideConversions(const char* format);

// Turns wide-text arguments into UTF-8 copies that live as long as this object.
class WideArgs {
 public:
  template <class T>
  auto operator()(const T& v) {
    if constexpr (kIsWideText<T>) {
      if constexpr (std::is_array_v<T>) {
        m_texts.push_back(orv::Utf16ToUtf8(std::u16string_view(v)));
      } else if constexpr (std::is_pointer_v<T>) {
        if (!v) return static_cast<const char*>(nullptr);
        m_texts.push_back(orv::Utf16ToUtf8(std::u16string_view(v)));
      } else {
        m_texts.push_back(orv::Utf16ToUtf8(v));
      }
      return m_texts.back().c_str();
    } else {
      return FormatArg(v);
    }
  }

 private:
  std::deque<std::string> m_texts;
};

}  // namespace orv::detail

class CString {
 public:
  CString() noexcept = default;
  CString(const char* text) : m_str(text ? text : "") {}
  CString(const char* text, int length) {
    if (text && length > 0) m_str.assign(text, static_cast<std::size_t>(length));
  }
  explicit CString(char ch, int repeat = 1) {
    if (repeat > 0) m_str.assign(static_cast<std::size_t>(repeat), ch);
  }
  CString(std::string_view text) : m_str(text) {}
  CString(const std::string& text) : m_str(text) {}
  CString(std::string&& text) noexcept : m_str(std::move(text)) {}
  // From UTF-16 (wide text, BSTR contents); lone surrogates become U+FFFD.
  CString(const char16_t* wide);
  explicit CString(std::u16string_view wide);

  CString(const CString&) = default;
  CString(CString&&) noexcept = default;
  CString& operator=(const CString&) = default;
  CString& operator=(CString&&) noexcept = default;
  CString& operator=(const char* text) {
    m_str.assign(text ? text : "");
    return *this;
  }
  CString& operator=(char ch) {
    m_str.assign(1, ch);
    return *this;
  }
  CString& operator=(std::string_view text) {
    m_str.assign(text);
    return *this;
  }
  CString& operator=(const std::string& text) {
    m_str = text;
    return *this;
  }
  CString& operator=(std::string&& text) noexcept {
    m_str = std::move(text);
    return *this;
  }

  // ----- Access
  int GetLength() const noexcept { return static_cast<int>(m_str.size()); }
  bool IsEmpty() const noexcept { return m_str.empty(); }
  void Empty() noexcept { m_str.clear(); }
  // Index GetLength() reads the terminating '\0'.
  char GetAt(int index) const;
  void SetAt(int index, char ch);
  char operator[](int index) const { return GetAt(index); }
  operator const char*() const noexcept { return m_str.c_str(); }
  const char* GetString() const noexcept { return m_str.c_str(); }
  const std::string& Str() const noexcept { return m_str; }
  std::string_view View() const noexcept { return m_str; }
  std::string Release() && noexcept { return std::move(m_str); }
  // Wide (UTF-16) copy, for BSTR and other wide interfaces.
  std::u16string ToUtf16() const;

  // ----- Concatenation
  CString& operator+=(const CString& s) {
    m_str += s.m_str;
    return *this;
  }
  CString& operator+=(const char* s) {
    if (s) m_str += s;
    return *this;
  }
  CString& operator+=(char ch) {
    m_str += ch;
    return *this;
  }
  CString& operator+=(std::string_view s) {
    m_str += s;
    return *this;
  }
  void Append(const char* s, int length) {
    if (s && length > 0) m_str.append(s, static_cast<std::size_t>(length));
  }
  void AppendChar(char ch) { m_str += ch; }

  friend CString operator+(const CString& a, const CString& b) { return Concat(a.View(), b.View()); }
  friend CString operator+(CString&& a, const CString& b) { return std::move(a += b); }
  friend CString operator+(const CString& a, const char* b) { return Concat(a.View(), b ? b : ""); }
  friend CString operator+(CString&& a, const char* b) { return std::move(a += b); }
  friend CString operator+(const char* a, const CString& b) { return Concat(a ? a : "", b.View()); }
  friend CString operator+(const CString& a, char b) { return Concat(a.View(), std::string_view(&b, 1)); }
  friend CString operator+(CString&& a, char b) { return std::move(a += b); }
  friend CString operator+(char a, const CString& b) { return Concat(std::string_view(&a, 1), b.View()); }

  // ----- Comparison (byte-wise, unsigned)
  friend bool operator==(const CString& a, const CString& b) noexcept { return a.m_str == b.m_str; }
  friend bool operator==(const CString& a, const char* b) noexcept { return a.m_str.compare(b ? b : "") == 0; }
  friend std::strong_ordering operator<=>(const CString& a, const CString& b) noexcept {
    return a.m_str.compare(b.m_str) <=> 0;
  }
  friend std::strong_ordering operator<=>(const CString& a, const char* b) noexcept {
    return a.m_str.compare(b ? b : "") <=> 0;
  }
  // <0, 0, >0 like strcmp.
  int Compare(const char* other) const noexcept;
  // Case-insensitive over ASCII and the accented letters of Latin-1 and Latin Extended-A
  // (á/Á, ñ/Ñ, ü/Ü, ç/Ç, œ/Œ, š/Š, ž/Ž, ÿ/Ÿ, ...). Orders by the lower-case code points.
  int CompareNoCase(const char* other) const noexcept;
  // Dictionary order: letters first without regard to accents and case (ñ after n), then accents,
  // then case, then bytes.
  int Collate(const char* other) const noexcept;
  int CollateNoCase(const char* other) const noexcept;

  // ----- Extraction (clamped, never throws)
  CString Mid(int first) const;
  CString Mid(int first, int count) const;
  CString Left(int count) const;
  CString Right(int count) const;
  CString SpanIncluding(const char* charSet) const;
  CString SpanExcluding(const char* charSet) const;
  // Next token after position `start`, skipping leading delimiters; start becomes the position after
  // the token's delimiter, or -1 (with an empty result) when no token is left.
  CString Tokenize(const char* delimiters, int& start) const;

  // ----- Changes
  CString& MakeUpper();
  CString& MakeLower();
  CString& MakeReverse();  // by characters, so UTF-8 stays well-formed
  CString& Trim();
  CString& Trim(char ch);
  CString& Trim(const char* charSet);
  CString& TrimLeft();
  CString& TrimLeft(char ch);
  CString& TrimLeft(const char* charSet);
  CString& TrimRight();
  CString& TrimRight(char ch);
  CString& TrimRight(const char* charSet);
  int Replace(char oldCh, char newCh);
  int Replace(const char* oldText, const char* newText);
  int Remove(char ch);
  int Insert(int index, char ch);
  int Insert(int index, const char* text);
  int Delete(int index, int count = 1);

  // ----- Searching (byte positions; -1 when absent)
  int Find(char ch, int start = 0) const noexcept;
  int Find(const char* sub, int start = 0) const noexcept;
  int ReverseFind(char ch) const noexcept;
  int FindOneOf(const char* charSet) const noexcept;

  // ----- Buffer access
  // Returns a writable buffer of at least minLength bytes plus a terminator. The text keeps its
  // contents; call ReleaseBuffer after writing.
  char* GetBuffer(int minLength = 0);
  // Sets the length to newLength, or to the position of the first '\0' when newLength is -1.
  void ReleaseBuffer(int newLength = -1);
  char* GetBufferSetLength(int length);
  void Preallocate(int length) {
    if (length > 0) m_str.reserve(static_cast<std::size_t>(length));
  }
  void FreeExtra() { m_str.shrink_to_fit(); }

  // ----- Resources and formatting
  // Loads string `id` from the string tables (see "base/strtable.h"); FALSE leaves the text empty.
  BOOL LoadString(UINT id);

  // printf semantics. CString and std::string arguments pass as their text; integers may be given to
  // "%d" or "%ld" alike; wide texts (const char16_t*, std::u16string) go to "%s" or "%S" as UTF-8.
  template <class... Args>
  void Format(const char* format, const Args&... args) {
    FormatAll(false, format, args...);
  }
  // The format is string `formatId` of the string tables (empty when none holds it).
  template <class... Args>
  void Format(UINT formatId, const Args&... args) {
    CString format;
    format.LoadString(formatId);
    FormatAll(false, format.GetString(), args...);
  }
  template <class... Args>
  void AppendFormat(const char* format, const Args&... args) {
    FormatAll(true, format, args...);
  }
  template <class... Args>
  void AppendFormat(UINT formatId, const Args&... args) {
    CString format;
    format.LoadString(formatId);
    FormatAll(true, format.GetString(), args...);
  }
  // Strict printf: the arguments must match the format exactly.
  void FormatV(const char* format, va_list args);
  void AppendFormatV(const char* format, va_list args);

 private:
  static CString Concat(std::string_view a, std::string_view b) {
    std::string s;
    s.reserve(a.size() + b.size());
    s.append(a).append(b);
    return CString(std::move(s));
  }
  template <class... Args>
  void FormatAll(bool append, const char* format, const Args&... args) {
    if constexpr ((orv::detail::kIsWideText<Args> || ...)) {
      orv::detail::WideArgs wide;
      const std::string narrow = orv::detail::NarrowWideConversions(format);
      FormatImpl(append, narrow.c_str(), wide(args)...);
    } else {
      FormatImpl(append, format, orv::detail::FormatArg(args)...);
    }
  }
  void FormatImpl(bool append, const char* format, ...);

  std::string m_str;
};

std::ostream& operator<<(std::ostream& out, const CString& s);

template <>
struct std::hash<CString> {
  std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string_view>{}(s.View()); }
};

namespace orv {

// C atoi/atol/atof semantics, independent of the process locale: leading white space, an optional
// sign, then as many digits (and for AtoF a decimal part with '.', an exponent, inf or nan) as
// follow; anything else gives 0. Integer results saturate at the limits of the type.
int AtoI(const char* text) noexcept;
LONG AtoL(const char* text) noexcept;
double AtoF(const char* text) noexcept;
// strtod with '.' as decimal point whatever the process locale; *end (when given) points past the
// number read, or at text when there was none.
double StrToD(const char* text, char** end) noexcept;

// printf into a std::string with '.' as decimal point, whatever the process locale.
std::string FormatV(const char* format, va_list args);
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Case mapping used by CString (ASCII, Latin-1 and Latin Extended-A letters).
char32_t ToLowerCodePoint(char32_t cp) noexcept;
char32_t ToUpperCodePoint(char32_t cp) noexcept;

}  // namespace orv
