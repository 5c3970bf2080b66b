// Text conversions at the edges of the program.
//
// Inside the program every text is UTF-8 (CString holds UTF-8). Files, raw records and wire records
// hold Windows-1252 bytes, and COM-style wide strings hold UTF-16. These four functions are the only
// place where text changes form; every file, record and BSTR boundary goes through them.
#pragma once

#include <string>
#include <string_view>

namespace orv {

// Windows-1252 bytes -> UTF-8. Every byte maps to one code point; the five bytes that the code page
// leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same value.
std::string Cp1252ToUtf8(std::string_view ansi);

// UTF-8 -> Windows-1252. A code point without a Windows-1252 byte becomes '?', and so does each
// ill-formed UTF-8 sequence (overlong forms, surrogates, truncated or stray bytes).
// U+0081, U+008D, U+008F, U+0090 and U+009D go back to their single byte.
std::string Utf8ToCp1252(std::string_view utf8);

// UTF-8 -> UTF-16. Ill-formed UTF-8 sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);

// UTF-16 -> UTF-8. Surrogate pairs are joined; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view utf16);

// The Windows-1252 byte of a code point, or -1 when the code page has none.
int CodePointToCp1252(char32_t cp);

// The code point of a Windows-1252 byte.
char32_t Cp1252ToCodePoint(unsigned char byte);

// Decodes one UTF-8 sequence starting at p (p < end) and advances p past it. An ill-formed
// sequence yields -1 and p advances past its maximal well-formed prefix (at least one byte).
char32_t DecodeUtf8(const char*& p, const char* end);
inline constexpr char32_t kInvalidUtf8 = static_cast<char32_t>(-1);

// Appends the UTF-8 form of a code point (cp <= 0x10FFFF, not a surrogate).
void AppendUtf8(std::string& out, char32_t cp);

// True when every well-formed code point of the text has a Windows-1252 byte (ill-formed sequences,
// which no form keeps, do not count against it).
bool FitsCp1252(std::string_view utf8);

// True when every byte is below 0x80.
bool IsAscii(std::string_view text);

}  // namespace orv
