/*
 * Converts the registry tree to its text form and back. WriteRegistryText walks the hives and lets
 * AppendKey recurse through the subkeys, emitting one line per key and per value. ReadRegistryText
 * splits the text at line feeds and feeds the lines in order to a Reader, which remembers the key
 * that the following value lines belong to. The escaping helpers and the Read helpers are two
 * halves of one format, so a change to one side needs the matching change on the other. Bad input
 * doesn't stop the reading: it ends up as text in ReadResult::problems.
 */
#include "profile/registry_file.h"

#include "base/codepage.h"

#include <charconv>
#include <cstdint>

namespace orv::registry {

namespace {

constexpr std::string_view kFormatLine = "ORVREG 1";
// Windows registry type numbers that have a named form in the text; other numbers are written as
// hex(n), so they survive a round trip too.
constexpr DWORD kSz = 1, kExpandSz = 2, kBinary = 3, kDword = 4, kMultiSz = 7;
constexpr char kHexDigits[] = "0123456789abcdef";

// Length of the well-formed UTF-8 sequence starting at text[at], or 0 when there is none.
std::size_t Utf8SequenceAt(std::string_view text, std::size_t at) {
  const char* p = text.data() + at;
  // DecodeUtf8 moves p past the sequence it decoded, so the distance from the start is the length:
  // 2 for a two-byte character.
  return DecodeUtf8(p, text.data() + text.size()) == kInvalidUtf8 ? 0 : static_cast<std::size_t>(p - text.data() - at);
}

void AppendHexByte(std::string& out, unsigned char c) {
  out += kHexDigits[c >> 4];
  out += kHexDigits[c & 15];
}

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// `at` may lie at or past the end of the text, as it does after a trailing escape character; the
// size test turns that into a plain failure. `out` is set only on success.
bool ReadHexByte(std::string_view text, std::size_t at, unsigned char& out) {
  if (at + 2 > text.size()) return false;
  int hi = HexDigitValue(text[at]), lo = HexDigitValue(text[at + 1]);
  if (hi < 0 || lo < 0) return false;
  out = static_cast<unsigned char>(hi * 16 + lo);
  return true;
}

// ---- Writing -----------------------------------------------------------------------------------

// Writes `text` with every byte escaped for which `plain` says no; valid UTF-8 above ASCII passes.
template <class Plain, class Escape>
void AppendEscaped(std::string& out, std::string_view text, Plain plain, Escape escape) {
  // The index advances inside the body because a UTF-8 sequence is copied whole, while the other
  // paths consume one byte.
  for (std::size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      std::size_t n = Utf8SequenceAt(text, i);
      if (n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
      // Only this one byte is escaped and decoding resumes at the next. For the bytes C3 41, C3
      // starts no valid sequence and is escaped, then 41 is written as a plain 'A'.
      escape(out, c);
    } else if (plain(c)) {
      out += static_cast<char>(c);
    } else {
      escape(out, c);
    }
    ++i;
  }
}

// Line feeds and carriage returns never come out raw, which keeps a value on one line;
// ReadRegistryText splits at '\n' before it looks at any quotes.
void AppendQuoted(std::string& out, std::string_view text) {
  out += '"';
  AppendEscaped(
      out, text, [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '"' && c != '\\'; },
      [](std::string& o, unsigned char c) {
        switch (c) {
          case '"': o += "\\\""; break;
          case '\\': o += "\\\\"; break;
          case '\n': o += "\\n"; break;
          case '\r': o += "\\r"; break;
          case '\t': o += "\\t"; break;
          default:
            o += "\\x";
            AppendHexByte(o, c);
        }
      });
  out += '"';
}

// '%' is itself escaped, so a name like "50%" becomes "50%25" and ReadKeyName can't take a literal
// percent sign for the start of an escape.
void AppendKeyName(std::string& out, std::string_view name) {
  AppendEscaped(
      out, name, [](unsigned char c) { return c >= 0x20 && c != 0x7F && c != '%'; },
      [](std::string& o, unsigned char c) {
        o += '%';
        AppendHexByte(o, c);
      });
}

void AppendHex(std::string& out, std::string_view bytes) {
  for (char c : bytes) AppendHexByte(out, static_cast<unsigned char>(c));
}

void AppendValue(std::string& out, const Value& v) {
  if (v.name.empty()) {
    out += '@';
  } else {
    AppendQuoted(out, v.name);
  }
  out += '=';
  switch (v.type) {
    case kSz:
      out += "sz:";
      AppendQuoted(out, v.data);
      break;
    case kExpandSz:
      out += "expand_sz:";
      AppendQuoted(out, v.data);
      break;
    case kMultiSz:
      out += "multi_sz:";
      AppendQuoted(out, v.data);
      break;
    case kBinary:
      out += "binary:";
      AppendHex(out, v.data);
      break;
    default:
      // A dword whose data isn't exactly 4 bytes goes out as hex(4), which keeps its odd length;
      // the short form could not express it.
      if (v.type == kDword && v.data.size() == 4) {
        out += "dword:";
        // The value is little-endian, so the bytes are taken from last to first: 01 00 00 00 is
        // written as 00000001.
        for (int i = 3; i >= 0; --i) AppendHexByte(out, static_cast<unsigned char>(v.data[static_cast<std::size_t>(i)]));
      } else {
        out += "hex(";
        out += std::to_string(v.type);
        out += "):";
        AppendHex(out, v.data);
      }
  }
  out += '\n';
}

// `parentLine` is the parent's path with its names already escaped; only this key's own name is
// escaped here, since doing the whole path again would double the '%' signs.
void AppendKey(std::string& out, const std::string& parentLine, const Key& key) {
  std::string line = parentLine;
  line += '\\';
  AppendKeyName(line, key.Name());
  out += '[';
  out += line;
  out += "]\n";
  // The values must come before the subkeys, because the reader gives a value to the latest key
  // line above it.
  for (const Value& v : key.Values()) AppendValue(out, v);
  for (const auto& sub : key.Subkeys()) AppendKey(out, line, *sub);
}

// ---- Reading -----------------------------------------------------------------------------------

// Reads a quoted text starting at text[at] ('"'); `at` ends after the closing quote.
bool ReadQuoted(std::string_view text, std::size_t& at, std::string& out, std::string& problem) {
  if (at >= text.size() || text[at] != '"') {
    problem = "a quoted text was expected";
    return false;
  }
  out.clear();
  // `at` moves only when the closing quote is found; on failure the caller's position is
  // unchanged, though `out` may hold part of the text.
  for (std::size_t i = at + 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == '"') {
      at = i + 1;
      return true;
    }
    if (c != '\\') {
      out += c;
      continue;
    }
    // A backslash as the last character leaves the loop and is reported as a missing closing
    // quote.
    if (++i >= text.size()) break;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case '"': out += '"'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        unsigned char b;
        if (!ReadHexByte(text, i + 1, b)) {
          problem = "bad \\x escape in a quoted text";
          return false;
        }
        out += static_cast<char>(b);
        // Skips the first digit and lands on the second; the loop's own increment then steps past
        // it.
        i += 2;
        break;
      }
      default:
        problem = "unknown escape in a quoted text";
        return false;
    }
  }
  problem = "a quoted text has no closing quote";
  return false;
}

// Empty data is valid and gives a value of zero bytes. After a failure `out` may be partly filled,
// so the caller must discard it.
bool ReadHex(std::string_view text, std::string& out) {
  if (text.size() % 2 != 0) return false;
  out.clear();
  out.reserve(text.size() / 2);
  for (std::size_t i = 0; i < text.size(); i += 2) {
    unsigned char b;
    if (!ReadHexByte(text, i, b)) return false;
    out += static_cast<char>(b);
  }
  return true;
}

bool ReadKeyName(std::string_view text, std::string& out) {
  out.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    unsigned char b;
    if (!ReadHexByte(text, i + 1, b)) return false;
    out += static_cast<char>(b);
    i += 2;
  }
  return true;
}

// Parses one line at a time into the tree and problem list of `result_`, which must outlive the
// reader. Lines have to arrive in file order, as current_ links values to the key line above them.
class Reader {
 public:
  explicit Reader(ReadResult& result) : result_(result) {}

  void Line(std::size_t number, std::string_view line) {
    number_ = number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line[0] == ';' || line[0] == '#') return;
    if (line[0] == '[') {
      KeyLine(line);
    } else {
      ValueLine(line);
    }
  }

  void Problem(const std::string& text) {
    result_.problems.push_back("line " + std::to_string(number_) + ": " + text);
  }

 private:
  void KeyLine(std::string_view line) {
    // Cleared before anything can fail, so the values below a bad key line are reported instead of
    // landing in the previous key.
    current_ = nullptr;
    // This also rejects a lone "[", so the substr below has at least two characters to strip.
    if (line.back() != ']') {
      Problem("a key line must end with ']'");
      return;
    }
    std::string_view inner = line.substr(1, line.size() - 2);
    std::size_t cut = inner.find('\\');
    int hive = HiveFromName(inner.substr(0, cut));
    if (hive < 0) {
      Problem("unknown hive \"" + std::string(inner.substr(0, cut)) + "\"");
      return;
    }
    Path names = cut == std::string_view::npos ? Path{} : SplitKeyPath(inner.substr(cut + 1));
    // Checked before the loop creates anything, so a path that is too deep leaves no keys behind.
    if (names.size() > kMaxKeyDepth) {
      Problem("the key is nested too deeply");
      return;
    }
    Key* key = &result_.tree.Root(hive);
    std::string name;
    for (const std::string& escaped : names) {
      if (!ReadKeyName(escaped, name)) {
        Problem("bad % escape in a key name");
        return;
      }
      // The limit applies to the decoded bytes: "%25" counts as one, not three.
      if (name.size() > 255) {
        Problem("a key name is longer than 255 bytes");
        return;
      }
      bool created;
      key = &key->EnsureSubkey(name, created);
    }
    current_ = key;
  }

  void ValueLine(std::string_view line) {
    std::string name, problem;
    std::size_t at = 0;
    // '@' leaves `name` empty, which is how AppendValue recognises the default value.
    if (line[0] == '@') {
      at = 1;
    } else if (line[0] != '"') {
      Problem("not a key or value line");
      return;
    } else if (!ReadQuoted(line, at, name, problem)) {
      Problem(problem);
      return;
    }
    if (at >= line.size() || line[at] != '=') {
      Problem("'=' expected after the value name");
      return;
    }
    std::string_view rest = line.substr(at + 1);
    // The search starts after the '=', and the first colon ends the type, so later colons in the
    // data do no harm: in sz:"C:\\a" the cut is at 2.
    std::size_t colon = rest.find(':');
    if (colon == std::string_view::npos) {
      Problem("the value has no type");
      return;
    }
    std::string_view type = rest.substr(0, colon), data = rest.substr(colon + 1);
    DWORD typeNumber;
    std::string bytes;
    if (type == "sz" || type == "expand_sz" || type == "multi_sz") {
      typeNumber = type == "sz" ? kSz : type == "expand_sz" ? kExpandSz : kMultiSz;
      std::size_t pos = 0;
      if (!ReadQuoted(data, pos, bytes, problem)) {
        Problem(problem);
        return;
      }
      if (pos != data.size()) {
        Problem("text after the closing quote");
        return;
      }
    } else if (type == "dword") {
      std::uint32_t number = 0;
      auto [end, ec] = std::from_chars(data.data(), data.data() + data.size(), number, 16);
      // from_chars accepts shorter numbers and stops at the first foreign character, so both the
      // length and the end position are tested. Eight hex digits always fit in 32 bits.
      if (data.size() != 8 || ec != std::errc() || end != data.data() + data.size()) {
        Problem("a dword needs 8 hex digits");
        return;
      }
      typeNumber = kDword;
      // Stores the low byte first, the reverse of AppendValue: 00000001 becomes 01 00 00 00.
      for (int i = 0; i < 4; ++i) bytes += static_cast<char>((number >> (8 * i)) & 0xFF);
    } else if (type == "binary" || (type.size() > 5 && type.substr(0, 4) == "hex(" && type.back() == ')')) {
      if (type == "binary") {
        typeNumber = kBinary;
      } else {
        std::string_view digits = type.substr(4, type.size() - 5);
        auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), typeNumber, 10);
        if (ec != std::errc() || end != digits.data() + digits.size()) {
          Problem("bad type number");
          return;
        }
      }
      if (!ReadHex(data, bytes)) {
        Problem("bad hex data");
        return;
      }
    } else {
      Problem("unknown value type \"" + std::string(type) + "\"");
      return;
    }
    // Tested last, so a malformed line is reported for its own error even when no key is open.
    if (!current_) {
      Problem("a value outside any key");
      return;
    }
    current_->SetValue(name, typeNumber, std::move(bytes));
  }

  ReadResult& result_;
  std::size_t number_ = 0;
  Key* current_ = nullptr;
};

}  // namespace

std::string WriteRegistryText(const Tree& tree) {
  std::string out(kFormatLine);
  out += '\n';
  for (int hive = 0; hive < kHiveCount; ++hive) {
    const Key& root = tree.Root(hive);
    std::string line = HiveName(hive);
    // The hive roots exist without a line of their own, so one is needed only to carry values.
    if (!root.Values().empty()) {
      out += '[' + line + "]\n";
      for (const Value& v : root.Values()) AppendValue(out, v);
    }
    for (const auto& sub : root.Subkeys()) AppendKey(out, line, *sub);
  }
  return out;
}

ReadResult ReadRegistryText(std::string_view text) {
  ReadResult result;
  // An empty text is an empty store, not a damaged one; without this return the tree would be the
  // same.
  if (text.empty()) return result;
  Reader reader(result);
  std::size_t number = 0, start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    ++number;
    if (number == 1) {
      std::string_view first = line;
      if (!first.empty() && first.back() == '\r') first.remove_suffix(1);
      if (first == kFormatLine) {
        start = end + 1;
        continue;
      }
      // The line is still handed to the reader below, so a file that lacks just the format line
      // loses no key or value.
      result.problems.push_back("line 1: the file does not start with \"ORVREG 1\"");
    }
    reader.Line(number, line);
    start = end + 1;
  }
  return result;
}

}  // namespace orv::registry
