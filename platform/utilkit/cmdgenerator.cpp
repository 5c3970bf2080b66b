/*
 * Writes and reads commands as text: a '*' header record with format, id and three texts, and
 * "field=value" records, each closed by ';'. NewCommand starts the text and the Add methods append
 * to it. SetCommand takes a finished text and picks out the header, leaving the fields to
 * GetNextCampo, which decodes them one at a time as the caller's position advances. EscapeValue
 * keeps ';' out of the values, which lets the readers cut records with a plain search. Lists and
 * variants add a second encoding inside a single value.
 */
#include "utilkit/cmdgenerator.h"

#include "base/codepage.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cstdio>

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

// The unsigned type keeps the shift from producing a negative index: 0x1F splits into 1 and 15 and
// gives "\x1F".
void AppendHexByte(std::string& out, unsigned char byte) {
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0x0F];
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A decimal int: an optional '-' and 1 to 10 digits, in range.
bool ParseInt(std::string_view text, int& value) {
  // Counts every character except a leading '-', so "-" alone and numbers padded beyond ten digits
  // fail. "9999999999" passes this test but is refused by from_chars as out of range.
  std::size_t digits = text.size() - (!text.empty() && text[0] == '-' ? 1 : 0);
  if (digits < 1 || digits > 10) return false;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  auto [end, error] = std::from_chars(first, last, value);
  return error == std::errc() && end == last;
}

// Both readers skip these characters before a record, so records may stand on separate lines.
// Blanks inside a value are kept.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

namespace orv::cmd {

// The comma is escaped only for header texts, because there it separates the parts; a field value
// ends at ';' and can hold commas as they are.
std::string EscapeValue(std::string_view value, bool headerText) {
  std::string out;
  out.reserve(value.size() + 8);
  const char* p = value.data();
  const char* end = p + value.size();
  while (p < end) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80) {
      ++p;
      switch (c) {
        case '\\': out += "\\\\"; break;
        case ';': out += "\\s"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case ',':
          if (headerText) out += "\\c";
          else out += ',';
          break;
        default:
          if (c < 0x20 || c == 0x7F) AppendHexByte(out, c);
          else out += static_cast<char>(c);
      }
      continue;
    }
    // DecodeUtf8 moves p past what it read, so start keeps the beginning of the original bytes for
    // the branches below.
    const char* start = p;
    const char32_t cp = DecodeUtf8(p, end);
    if (cp == kInvalidUtf8) {
      // Bytes that are not valid UTF-8 are written one by one in hex, so UnescapeValue can restore
      // them exactly.
      for (const char* q = start; q < p; ++q) AppendHexByte(out, static_cast<unsigned char>(*q));
    } else if (CodePointToCp1252(cp) < 0) {
      char buffer[16];
      const int n = std::snprintf(buffer, sizeof buffer, "\\u{%X}", static_cast<unsigned>(cp));
      out.append(buffer, static_cast<std::size_t>(n));
    } else {
      // A character that code page 1252 has is still copied as its UTF-8 bytes, not converted.
      out.append(start, static_cast<std::size_t>(p - start));
    }
  }
  return out;
}

// Reverses EscapeValue and accepts "\c" in fields as well as headers. On failure out may hold the
// part decoded so far, so it is usable only after true.
bool UnescapeValue(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i >= text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 's': out += ';'; break;
      case 'c': out += ','; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 >= text.size()) return false;
        const int hi = HexDigit(text[i + 1]);
        const int lo = HexDigit(text[i + 2]);
        if (hi < 0 || lo < 0) return false;
        // Yields a raw byte, not a code point: "\xE9" adds the single byte E9.
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      case 'u': {
        if (i + 1 >= text.size() || text[i + 1] != '{') return false;
        std::size_t j = i + 2;
        char32_t cp = 0;
        std::size_t digits = 0;
        for (; j < text.size() && text[j] != '}'; ++j) {
          const int d = HexDigit(text[j]);
          // Six digits at most keep cp at or below 0xFFFFFF, so it cannot overflow before the
          // range test.
          if (d < 0 || ++digits > 6) return false;
          cp = cp * 16 + static_cast<char32_t>(d);
        }
        if (j >= text.size() || digits == 0) return false;
        // Surrogate values are refused because they have no valid UTF-8 encoding.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        AppendUtf8(out, cp);
        // Stops on the '}', and the loop's own increment steps past it.
        i = j;
        break;
      }
      default:
        return false;
    }
  }
  return true;
}

}  // namespace orv::cmd

using orv::cmd::EscapeValue;
using orv::cmd::UnescapeValue;

CCmdGenerator::CCmdGenerator(int format) : m_initialFormat(format), m_format(format) {}

// The format returns to the one given to the constructor, not to that of the last command; id -1
// remains when no header is read.
void CCmdGenerator::Reset() {
  m_text.Empty();
  m_format = m_initialFormat;
  m_id = -1;
  for (CString& text : m_texts) text.Empty();
}

// Format 3, id 12 and the texts "A,B", "" and "" give "*3,12,A\cB,,;". The whole text is replaced,
// so fields must be added after this call.
void CCmdGenerator::NewCommand(int format, int id, const CString& text1, const CString& text2,
                               const CString& text3) {
  Reset();
  m_format = format;
  m_id = id;
  m_texts[0] = text1;
  m_texts[1] = text2;
  m_texts[2] = text3;
  std::string record;
  record += '*';
  record += std::to_string(format);
  record += ',';
  record += std::to_string(id);
  for (const CString& text : m_texts) {
    record += ',';
    record += EscapeValue(text.View(), true);
  }
  record += ';';
  m_text = std::move(record);
}

CString CCmdGenerator::GetTexto(int number) const {
  if (number < 1 || number > 3) return CString();
  return m_texts[number - 1];
}

// Nothing checks for a field number already present; a repeated one simply becomes another record.
void CCmdGenerator::AppendField(int field, std::string_view value) {
  std::string record = std::to_string(field);
  record += '=';
  record += EscapeValue(value);
  record += ';';
  m_text += std::string_view(record);
}

void CCmdGenerator::Add(int field, int value) { AppendField(field, std::to_string(value)); }
void CCmdGenerator::Add(int field, long value) { AppendField(field, std::to_string(value)); }
void CCmdGenerator::Add(int field, long long value) { AppendField(field, std::to_string(value)); }
void CCmdGenerator::Add(int field, unsigned int value) { AppendField(field, std::to_string(value)); }
void CCmdGenerator::Add(int field, unsigned long value) { AppendField(field, std::to_string(value)); }
void CCmdGenerator::Add(int field, unsigned long long value) { AppendField(field, std::to_string(value)); }

void CCmdGenerator::Add(int field, double value, int decimals) {
  // A negative precision would count as none given in printf-style formatting, so it is raised to
  // 0.
  decimals = std::clamp(decimals, 0, 30);
  AppendField(field, orv::FormatText("%.*f", decimals, value));
}

void CCmdGenerator::Add(int field, const CString& value) { AppendField(field, value.View()); }

// Each item is closed by '|' rather than separated by it, so an empty list ("") differs from a
// list with one empty item ("|"). The items "a|b" and "" give "a\pb||", and AppendField then
// doubles the backslash in the record.
void CCmdGenerator::AddList(int field, const std::vector<CString>& items) {
  std::string value;
  for (const CString& item : items) {
    for (char c : item.View()) {
      if (c == '\\') value += "\\\\";
      else if (c == '|') value += "\\p";
      else value += c;
    }
    value += '|';
  }
  AppendField(field, value);
}

// Text after the last '|' is dropped as an unfinished item. A backslash not followed by '\' or 'p'
// is kept as it stands.
std::vector<CString> CCmdGenerator::SplitList(const CString& value) {
  std::vector<CString> items;
  std::string item;
  const std::string_view text = value.View();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '|') {
      items.emplace_back(std::move(item));
      item.clear();
    } else if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '\\' || text[i + 1] == 'p')) {
      item += text[i + 1] == 'p' ? '|' : '\\';
      ++i;
    } else {
      item += c;
    }
  }
  return items;
}

namespace {

// Writes the type number, ':' and the value, so a VT_I4 of 42 becomes "3:42". An unsupported type
// returns false with only the prefix in out.
bool VariantATexto(const VARIANT& v, std::string& out) {
  out = std::to_string(v.vt) + ":";
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL: return true;
    case VT_I2: out += std::to_string(v.iVal); return true;
    case VT_I4:
    case VT_ERROR: out += std::to_string(v.lVal); return true;
    case VT_INT: out += std::to_string(v.intVal); return true;
    case VT_UINT: out += std::to_string(v.uintVal); return true;
    // The byte is read as signed, so 0xFF is written as -1.
    case VT_I1: out += std::to_string(static_cast<signed char>(v.bVal)); return true;
    case VT_UI1: out += std::to_string(v.bVal); return true;
    case VT_UI2: out += std::to_string(v.uiVal); return true;
    case VT_UI4: out += std::to_string(v.ulVal); return true;
    case VT_I8: out += std::to_string(v.llVal); return true;
    case VT_UI8: out += std::to_string(v.ullVal); return true;
    // Currency goes out as its scaled integer, which avoids rounding: 1.5 is written as 15000.
    case VT_CY: out += std::to_string(v.cyVal.int64); return true;
    case VT_BOOL: out += v.boolVal != 0 ? "1" : "0"; return true;
    // Nine significant digits are enough to restore any finite float exactly, as 17 are for a
    // double.
    case VT_R4: out += orv::FormatText("%.9g", static_cast<double>(v.fltVal)); return true;
    case VT_R8: out += orv::FormatText("%.17g", v.dblVal); return true;
    case VT_DATE: out += orv::FormatText("%.17g", v.date); return true;
    case VT_BSTR: out += orv::Utf8FromBstr(v.bstrVal); return true;
    default: return false;
  }
}

// The whole text must be one number within the limits; on failure out is left untouched.
bool LeerEnteroTexto(std::string_view t, long long min, long long max, long long& out) {
  if (t.empty()) return false;
  long long n = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), n);
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || n < min || n > max) return false;
  out = n;
  return true;
}

bool TextoAVariant(std::string_view item, CCatVariant& out) {
  // Only the first ':' separates, so a string value may contain more of them.
  const std::size_t dos = item.find(':');
  long long tipo = 0;
  if (dos == std::string_view::npos || !LeerEnteroTexto(item.substr(0, dos), 0, 0xFFFF, tipo)) return false;
  const std::string_view t = item.substr(dos + 1);
  const std::string texto(t);
  long long n = 0;
  VARIANT v;
  VariantInit(&v);
  v.vt = static_cast<VARTYPE>(tipo);
  auto doble = [&](double& d) {
    char* fin = nullptr;
    d = orv::StrToD(texto.c_str(), &fin);
    // The end pointer must reach the end of the text, which rejects trailing characters; the empty
    // text needs its own test because there start and end coincide.
    return !texto.empty() && fin == texto.c_str() + texto.size();
  };
  switch (v.vt) {
    case VT_EMPTY:
    case VT_NULL:
      if (!t.empty()) return false;
      break;
    case VT_I2: if (!LeerEnteroTexto(t, SHRT_MIN, SHRT_MAX, n)) return false; v.iVal = static_cast<SHORT>(n); break;
    case VT_I4:
    case VT_ERROR: if (!LeerEnteroTexto(t, INT_MIN, INT_MAX, n)) return false; v.lVal = static_cast<LONG>(n); break;
    case VT_INT: if (!LeerEnteroTexto(t, INT_MIN, INT_MAX, n)) return false; v.intVal = static_cast<INT>(n); break;
    case VT_UINT: if (!LeerEnteroTexto(t, 0, UINT_MAX, n)) return false; v.uintVal = static_cast<UINT>(n); break;
    case VT_I1: if (!LeerEnteroTexto(t, -128, 127, n)) return false; v.bVal = static_cast<BYTE>(n); break;
    case VT_UI1: if (!LeerEnteroTexto(t, 0, 255, n)) return false; v.bVal = static_cast<BYTE>(n); break;
    case VT_UI2: if (!LeerEnteroTexto(t, 0, 65535, n)) return false; v.uiVal = static_cast<USHORT>(n); break;
    case VT_UI4: if (!LeerEnteroTexto(t, 0, UINT_MAX, n)) return false; v.ulVal = static_cast<ULONG>(n); break;
    case VT_I8: if (!LeerEnteroTexto(t, LLONG_MIN, LLONG_MAX, n)) return false; v.llVal = n; break;
    case VT_CY: if (!LeerEnteroTexto(t, LLONG_MIN, LLONG_MAX, n)) return false; v.cyVal.int64 = n; break;
    // The upper half of this range does not fit the long long of LeerEnteroTexto, so the number is
    // parsed here as unsigned.
    case VT_UI8: {
      unsigned long long u = 0;
      const auto r = std::from_chars(t.data(), t.data() + t.size(), u);
      if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
      v.ullVal = u;
      break;
    }
    case VT_BOOL:
      if (t != "0" && t != "1") return false;
      v.boolVal = t == "1" ? VARIANT_TRUE : VARIANT_FALSE;
      break;
    case VT_R4: {
      double d = 0;
      if (!doble(d)) return false;
      v.fltVal = static_cast<FLOAT>(d);
      break;
    }
    case VT_R8: if (!doble(v.dblVal)) return false; break;
    case VT_DATE: if (!doble(v.date)) return false; break;
    // Returns directly: the string goes from the text into out, and the local VARIANT never holds
    // one that would need freeing.
    case VT_BSTR: out = CString(texto.c_str()); return true;
    default: return false;
  }
  out = v;
  return true;
}

}  // namespace

BOOL CCmdGenerator::AddVariant(int field, const CArray<CCatVariant>& values) {
  std::vector<CString> items;
  items.reserve(static_cast<std::size_t>(values.GetSize()));
  std::string item;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    // Every value is converted before AddList runs, so an unsupported type leaves the command text
    // unchanged.
    if (!VariantATexto(values[i], item)) return FALSE;
    items.emplace_back(item.c_str());
  }
  AddList(field, items);
  return TRUE;
}

int CCmdGenerator::Get(int field, CArray<CCatVariant>& values, int position) const {
  // Works on a copy, so the caller's position does not move.
  int pos = position;
  CString id, value;
  while (GetNextCampo(pos, id, value)) {
    long long n = 0;
    // Compares numbers, not text, so a field written as "07" matches 7. The first match decides
    // the result, even when its list cannot be read.
    if (!LeerEnteroTexto(id.View(), INT_MIN, INT_MAX, n) || n != field) continue;
    // A list that lost its end is not read.
    if (!value.IsEmpty() && value.View().back() != '|') return 0;
    // Items collect here first, so values keeps its old content if one of them fails.
    CArray<CCatVariant> leidos;
    for (const CString& s : SplitList(value)) {
      CCatVariant v;
      if (!TextoAVariant(s.View(), v)) return 0;
      leidos.Add(v);
    }
    values.Copy(leidos);
    return 1;
  }
  return 0;
}

namespace {

struct Header {
  int format = 0;
  int id = -1;
  std::string texts[3];
};

// Reads a header record body (the text between '*' and ';').
bool ParseHeader(std::string_view body, Header& header) {
  std::string_view parts[5];
  std::size_t count = 0;
  std::size_t start = 0;
  // Runs one step past the last character so that the final part, which has no comma after it, is
  // stored too.
  for (std::size_t i = 0; i <= body.size(); ++i) {
    if (i == body.size() || body[i] == ',') {
      if (count == 5) return false;
      parts[count++] = body.substr(start, i - start);
      start = i + 1;
    } else if (body[i] == '\\') {
      // Skipping in pairs also handles an escaped backslash: in "a\\,b" the second one is consumed
      // and the comma still separates.
      ++i;  // an escaped character never separates
    }
  }
  if (count != 5) return false;
  if (!ParseInt(parts[0], header.format) || !ParseInt(parts[1], header.id))
    return false;
  for (int t = 0; t < 3; ++t)
    if (!UnescapeValue(parts[2 + t], header.texts[t])) return false;
  return true;
}

}  // namespace

// The first header that parses wins and malformed ones are passed over. Without any, format and id
// keep their Reset values, yet the text is stored and its fields can still be read.
void CCmdGenerator::SetCommand(const CString& text) {
  Reset();
  m_text = text;
  const std::string_view all = m_text.View();
  std::size_t pos = 0;
  while (pos < all.size()) {
    const std::size_t end = all.find(';', pos);
    if (end == std::string_view::npos) break;
    std::string_view record = all.substr(pos, end - pos);
    pos = end + 1;
    while (!record.empty() && IsBlank(record.front())) record.remove_prefix(1);
    if (record.empty() || record.front() != '*') continue;
    Header header;
    if (!ParseHeader(record.substr(1), header)) continue;
    m_format = header.format;
    m_id = header.id;
    // Reached only after the whole header has parsed, so a bad one leaves no partial texts behind.
    for (int t = 0; t < 3; ++t) m_texts[t] = std::move(header.texts[t]);
    break;
  }
}

// The position is a byte offset that starts at 0 and moves just past the record returned. In
// "*3,12,,,;7=a;" the first call skips the header, returns field 7 and sets 13, the text's length;
// the next call returns 0.
int CCmdGenerator::GetNextCampo(int& position, CString& fieldId, CString& value) const {
  const std::string_view all = m_text.View();
  if (position < 0 || static_cast<std::size_t>(position) >= all.size()) {
    position = static_cast<int>(all.size());
    return 0;
  }
  std::size_t pos = static_cast<std::size_t>(position);
  std::string unescaped;
  while (pos < all.size()) {
    const std::size_t end = all.find(';', pos);
    if (end == std::string_view::npos) break;  // a cut last record is not read
    std::string_view record = all.substr(pos, end - pos);
    pos = end + 1;
    while (!record.empty() && IsBlank(record.front())) record.remove_prefix(1);
    if (record.empty() || record.front() == '*') continue;
    // Splits at the first '=', so a value may contain that character without an escape.
    const std::size_t equals = record.find('=');
    if (equals == std::string_view::npos) continue;
    int id = 0;
    const std::string_view idText = record.substr(0, equals);
    if (!ParseInt(idText, id)) continue;
    // A field with a bad escape is passed over like other malformed records, and the search goes
    // on with the next one.
    if (!UnescapeValue(record.substr(equals + 1), unescaped)) continue;
    fieldId = idText;
    value = std::move(unescaped);
    position = static_cast<int>(pos);
    return 1;
  }
  // Moving to the end makes repeated calls keep returning 0.
  position = static_cast<int>(all.size());
  return 0;
}
