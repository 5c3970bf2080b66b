/*
 * Implements the script language's built-in functions, the lookup of their names and constants,
 * and the text formatting behind Format. A name resolves through a map over one table to a Bi id;
 * a call then enters through CallBuiltinExpr, which evaluates the arguments, or CallBuiltinArgs,
 * which takes them ready, and both pick the handler by that id. A handler gets its arguments as a
 * BuiltinArgs and returns a Value or raises a numbered runtime error. Strings are UTF-8 while
 * scripts count characters from 1, so positions are converted on the way in and out. Dates are
 * doubles: whole days from 30/12/1899, the time as the fraction.
 */
#include "vba/builtins.h"

#include "base/cstring.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <unordered_map>

#include "vba/interp.h"
#include "vba/object.h"

namespace orv::vba::detail {

namespace {

// BuiltinById indexes this table with the id, so the rows must stay in the order of Bi. Names are
// in lower case and without a trailing $, which FindBuiltin takes off before its second lookup.
constexpr BuiltinInfo kBuiltins[] = {
    {"abs", Bi::Abs, 1, 1, VType::Variant, false},
    {"sgn", Bi::Sgn, 1, 1, VType::Integer, false},
    {"int", Bi::Int, 1, 1, VType::Variant, false},
    {"fix", Bi::Fix, 1, 1, VType::Variant, false},
    {"sqr", Bi::Sqr, 1, 1, VType::Double, false},
    {"exp", Bi::Exp, 1, 1, VType::Double, false},
    {"log", Bi::Log, 1, 1, VType::Double, false},
    {"sin", Bi::Sin, 1, 1, VType::Double, false},
    {"cos", Bi::Cos, 1, 1, VType::Double, false},
    {"tan", Bi::Tan, 1, 1, VType::Double, false},
    {"atn", Bi::Atn, 1, 1, VType::Double, false},
    {"rnd", Bi::Rnd, 0, 1, VType::Single, false},
    {"randomize", Bi::Randomize, 0, 1, VType::Variant, true},
    {"round", Bi::Round, 1, 2, VType::Variant, false},
    {"cint", Bi::CInt, 1, 1, VType::Integer, false},
    {"clng", Bi::CLng, 1, 1, VType::Long, false},
    {"csng", Bi::CSng, 1, 1, VType::Single, false},
    {"cdbl", Bi::CDbl, 1, 1, VType::Double, false},
    {"cstr", Bi::CStr, 1, 1, VType::String, false},
    {"cbool", Bi::CBool, 1, 1, VType::Boolean, false},
    {"cdate", Bi::CDate, 1, 1, VType::Date, false},
    {"cbyte", Bi::CByte, 1, 1, VType::Byte, false},
    {"ccur", Bi::CCur, 1, 1, VType::Currency, false},
    {"cvar", Bi::CVar, 1, 1, VType::Variant, false},
    {"val", Bi::Val, 1, 1, VType::Double, false},
    {"str", Bi::Str, 1, 1, VType::Variant, false},
    {"hex", Bi::Hex, 1, 1, VType::Variant, false},
    {"oct", Bi::Oct, 1, 1, VType::Variant, false},
    {"len", Bi::Len, 1, 1, VType::Variant, false},
    {"left", Bi::Left, 2, 2, VType::Variant, false},
    {"right", Bi::Right, 2, 2, VType::Variant, false},
    {"mid", Bi::Mid, 2, 3, VType::Variant, false},
    {"instr", Bi::InStr, 2, 4, VType::Variant, false},
    {"instrrev", Bi::InStrRev, 2, 4, VType::Variant, false},
    {"lcase", Bi::LCase, 1, 1, VType::Variant, false},
    {"ucase", Bi::UCase, 1, 1, VType::Variant, false},
    {"trim", Bi::Trim, 1, 1, VType::Variant, false},
    {"ltrim", Bi::LTrim, 1, 1, VType::Variant, false},
    {"rtrim", Bi::RTrim, 1, 1, VType::Variant, false},
    {"space", Bi::Space, 1, 1, VType::Variant, false},
    {"string", Bi::String, 2, 2, VType::Variant, false},
    {"replace", Bi::Replace, 3, 6, VType::String, false},
    {"split", Bi::Split, 1, 4, VType::Variant, false},
    {"join", Bi::Join, 1, 2, VType::String, false},
    {"asc", Bi::Asc, 1, 1, VType::Integer, false},
    {"ascw", Bi::AscW, 1, 1, VType::Integer, false},
    {"chr", Bi::Chr, 1, 1, VType::Variant, false},
    {"chrw", Bi::ChrW, 1, 1, VType::Variant, false},
    {"strcomp", Bi::StrComp, 2, 3, VType::Variant, false},
    {"strreverse", Bi::StrReverse, 1, 1, VType::String, false},
    {"format", Bi::Format, 1, 2, VType::Variant, false},
    {"isnumeric", Bi::IsNumeric, 1, 1, VType::Boolean, false},
    {"isempty", Bi::IsEmpty, 1, 1, VType::Boolean, false},
    {"isnull", Bi::IsNull, 1, 1, VType::Boolean, false},
    {"isarray", Bi::IsArray, 1, 1, VType::Boolean, false},
    {"isobject", Bi::IsObject, 1, 1, VType::Boolean, false},
    {"ismissing", Bi::IsMissing, 1, 1, VType::Boolean, false},
    {"isdate", Bi::IsDate, 1, 1, VType::Boolean, false},
    {"iserror", Bi::IsError, 1, 1, VType::Boolean, false},
    {"typename", Bi::TypeName, 1, 1, VType::String, false},
    {"vartype", Bi::VarType, 1, 1, VType::Integer, false},
    {"now", Bi::Now, 0, 0, VType::Date, false},
    {"date", Bi::Date, 0, 0, VType::Date, false},
    {"time", Bi::Time, 0, 0, VType::Date, false},
    {"timer", Bi::Timer, 0, 0, VType::Single, false},
    {"dateserial", Bi::DateSerial, 3, 3, VType::Date, false},
    {"timeserial", Bi::TimeSerial, 3, 3, VType::Date, false},
    {"year", Bi::Year, 1, 1, VType::Variant, false},
    {"month", Bi::Month, 1, 1, VType::Variant, false},
    {"day", Bi::Day, 1, 1, VType::Variant, false},
    {"hour", Bi::Hour, 1, 1, VType::Variant, false},
    {"minute", Bi::Minute, 1, 1, VType::Variant, false},
    {"second", Bi::Second, 1, 1, VType::Variant, false},
    {"weekday", Bi::Weekday, 1, 2, VType::Variant, false},
    {"dateadd", Bi::DateAdd, 3, 3, VType::Date, false},
    {"datediff", Bi::DateDiff, 3, 3, VType::Variant, false},
    {"iif", Bi::IIf, 3, 3, VType::Variant, false},
    {"array", Bi::Array, 0, -1, VType::Variant, false},
    {"lbound", Bi::LBound, 1, 2, VType::Long, false},
    {"ubound", Bi::UBound, 1, 2, VType::Long, false},
    {"rgb", Bi::RGB, 3, 3, VType::Long, false},
    {"msgbox", Bi::MsgBox, 1, 5, VType::Integer, true},
    {"choose", Bi::Choose, 2, -1, VType::Variant, false},
    {"err.raise", Bi::ErrRaise, 1, 3, VType::Variant, true},
    {"err.clear", Bi::ErrClear, 0, 0, VType::Variant, true},
};

// Compares the counts only: two swapped rows would still compile, and BuiltinById would then
// return the wrong entry.
static_assert(sizeof(kBuiltins) / sizeof(kBuiltins[0]) == std::size_t(Bi::Count_));

// Built on the first lookup and kept for the life of the process. The entries point into
// kBuiltins, which is static, so callers may hold on to them.
const std::unordered_map<std::string, const BuiltinInfo*>& BuiltinMap() {
  static const auto* map = [] {
    auto* m = new std::unordered_map<std::string, const BuiltinInfo*>;
    for (const BuiltinInfo& b : kBuiltins) (*m)[b.name] = &b;
    return m;
  }();
  return *map;
}

// Windows-1252 code points 0x80..0x9F (the rest of 0xA0..0xFF is Latin-1).
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0x81, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D, 0x017D, 0x8F,
    0x90, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D, 0x017E, 0x0178};

// Encodes one code point as one to four bytes. For 0x20AC the third form applies: 0xE0 | 2, 0x80 |
// 0x02 and 0x80 | 0x2C give E2 82 AC.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) s += char(cp);
  else if (cp < 0x800) { s += char(0xC0 | (cp >> 6)); s += char(0x80 | (cp & 0x3F)); }
  else if (cp < 0x10000) { s += char(0xE0 | (cp >> 12)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F)); }
  else { s += char(0xF0 | (cp >> 18)); s += char(0x80 | ((cp >> 12) & 0x3F)); s += char(0x80 | ((cp >> 6) & 0x3F)); s += char(0x80 | (cp & 0x3F)); }
  return s;
}

// The reverse of Utf8 for the first character. E2 82 AC has a lead byte below 0xF0, so three bytes
// are read: 0x02, then 0x82, then 0x20AC. An empty string raises error 5, and a sequence cut short
// by the end of the string stops there instead of reading past it.
char32_t FirstCodePoint(const std::string& s) {
  if (s.empty()) Raise(5);
  unsigned char c = s[0];
  if (c < 0x80) return c;
  int len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  char32_t cp = len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
  for (int k = 1; k < len && std::size_t(k) < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[k]) & 0x3F);
  return cp;
}

// Character-based substring: `start` is 0-based, `count` clamps to the end.
std::string SubChars(const Value& sv, std::size_t start, std::size_t count) {
  const StringData* sd = sv.RawStringData();
  std::size_t b0 = ByteOffset(sd->text, sd->ascii, start);
  // npos is tested before the sum because start + npos would wrap round to start - 1 and end the
  // substring before it begins.
  std::size_t b1 = count == std::string::npos ? sd->text.size() : ByteOffset(sd->text, sd->ascii, start + count);
  return sd->text.substr(b0, b1 - b0);
}

// Turns the byte position of a match into a 0-based character index by counting the bytes before
// it that do not have the continuation form 10xxxxxx. In "ñab" the byte 2 gives 1, since ñ takes
// two bytes and only its first one counts. ASCII text needs no walk.
std::size_t CharIndexOfByte(const std::string& s, bool ascii, std::size_t byte) {
  if (ascii) return byte;
  std::size_t n = 0;
  for (std::size_t i = 0; i < byte && i < s.size(); ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) ++n;
  return n;
}

// The string handlers need a Value that holds a string, because the character count and the ASCII
// flag are read from its StringData. Strings pass through as they are; other types are converted
// to their text.
Value AsString(const Value& v) { return v.IsString() ? v : Value::Str(v.ToString()); }

// Local time as a serial date. The tm parts stop at whole seconds, which is why CallTimer reads
// the milliseconds separately.
double Now() {
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DateFromParts(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday) + TimeFromParts(tm.tm_hour, tm.tm_min, tm.tm_sec);
}

// Gives 1 to 7 counted from `first`, where 1 is Sunday. Day 0 gives (0 + 6) % 7 + 1 = 7, Saturday;
// with first = 2 (Monday) that becomes (7 - 2) % 7 + 1 = 6. Adding 7 and taking the remainder
// again keeps dates before day 0 in range, as C++ remainders take the sign of the dividend: day
// -10 gives -4, then 3, then 4, a Wednesday.
int WeekdayOf(double d, int first) {
  std::int64_t days = static_cast<std::int64_t>(std::floor(d));
  // 30/12/1899 was a Saturday (7).
  int wd = int(((days + 6) % 7 + 7) % 7) + 1;  // 1 = Sunday
  // vbUseSystemDayOfWeek is 0 and so counts as Sunday here; the system's setting is not consulted.
  if (first <= 0) first = 1;
  return ((wd - first) % 7 + 7) % 7 + 1;
}

}  // namespace

// Expects the name already in lower case and returns null when it is unknown. The full name is
// tried first, then the name without its $, so "left$" finds the entry of "left".
const BuiltinInfo* FindBuiltin(const std::string& lowerName) {
  const auto& m = BuiltinMap();
  auto it = m.find(lowerName);
  if (it != m.end()) return it->second;
  if (!lowerName.empty() && lowerName.back() == '$') {
    it = m.find(lowerName.substr(0, lowerName.size() - 1));
    if (it != m.end()) return it->second;
  }
  return nullptr;
}

// The id is used as an index unchecked, so it must be a real enumerator below Count_.
const BuiltinInfo& BuiltinById(Bi id) { return kBuiltins[int(id)]; }

// Looks a constant up by its lower-case name. `out` is written only when the name is found, so a
// caller may keep its earlier value on false.
bool FindBuiltinConstant(const std::string& k, Value& out) {
  static const auto* table = [] {
    auto* m = new std::unordered_map<std::string, Value>;
    auto& t = *m;
    t["vbcrlf"] = Value::Str("\r\n");
    t["vbnewline"] = Value::Str("\r\n");
    t["vbcr"] = Value::Str("\r");
    t["vblf"] = Value::Str("\n");
    t["vbtab"] = Value::Str("\t");
    t["vbback"] = Value::Str("\b");
    t["vbnullstring"] = Value::Str("");
    // Built with an explicit length, since a literal "\0" passed as a C string would end at once
    // and give an empty string.
    t["vbnullchar"] = Value::Str(std::string(1, '\0'));
    // This is 0x80040000 read as a signed 32-bit number, which is why it is negative.
    t["vbobjecterror"] = Value::Lng(-2147221504);
    const std::pair<const char*, int> ints[] = {
        {"vbokonly", 0}, {"vbokcancel", 1}, {"vbabortretryignore", 2}, {"vbyesnocancel", 3}, {"vbyesno", 4},
        {"vbretrycancel", 5}, {"vbcritical", 16}, {"vbquestion", 32}, {"vbexclamation", 48}, {"vbinformation", 64},
        {"vbdefaultbutton1", 0}, {"vbdefaultbutton2", 256}, {"vbdefaultbutton3", 512},
        {"vbok", 1}, {"vbcancel", 2}, {"vbabort", 3}, {"vbretry", 4}, {"vbignore", 5}, {"vbyes", 6}, {"vbno", 7},
        {"vbbinarycompare", 0}, {"vbtextcompare", 1},
        {"vbusesystemdayofweek", 0}, {"vbsunday", 1}, {"vbmonday", 2}, {"vbtuesday", 3}, {"vbwednesday", 4},
        {"vbthursday", 5}, {"vbfriday", 6}, {"vbsaturday", 7},
        {"vbempty", 0}, {"vbnull", 1}, {"vbinteger", 2}, {"vblong", 3}, {"vbsingle", 4}, {"vbdouble", 5},
        {"vbcurrency", 6}, {"vbdate", 7}, {"vbstring", 8}, {"vbobject", 9}, {"vberror", 10}, {"vbboolean", 11},
        {"vbvariant", 12}, {"vbbyte", 17}, {"vbarray", 8192},
        {"vbtrue", -1}, {"vbfalse", 0},
    };
    // These become Integer values, so each number in the list must fit in 16 bits. The colours
    // below need Long.
    for (auto& [n, v] : ints) t[n] = Value::Int(std::int16_t(v));
    t["vbarray"] = Value::Int(8192);
    t["vbblack"] = Value::Lng(0);
    t["vbwhite"] = Value::Lng(0xFFFFFF);
    // Colours keep red in the low byte and blue in the third, the same layout that CallRGB builds,
    // so vbRed equals RGB(255, 0, 0).
    t["vbred"] = Value::Lng(0xFF);
    t["vbgreen"] = Value::Lng(0xFF00);
    t["vbblue"] = Value::Lng(0xFF0000);
    t["vbyellow"] = Value::Lng(0xFFFF);
    t["vbmagenta"] = Value::Lng(0xFF00FF);
    t["vbcyan"] = Value::Lng(0xFFFF00);
    return m;
  }();
  auto it = table->find(k);
  if (it == table->end()) return false;
  out = it->second;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Format

namespace {

// Puts a comma after a digit when the number of digits still to come is a multiple of three:
// "1234567" has 6 left after the 1 and 3 left after the 4, giving "1,234,567". The input must be
// bare digits, as a sign or a decimal point would be counted too.
std::string GroupThousands(const std::string& digits) {
  std::string r;
  int n = int(digits.size());
  for (int i = 0; i < n; ++i) {
    r += digits[i];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) r += ',';
  }
  return r;
}

// Picks the section for the sign of x, splits it into prefix, number part and suffix, then rounds
// and pads the digits to suit. 1234.5 with "#,##0.00" has one forced integer digit, two forced
// decimals and grouping: it is printed as "1234.50" and leaves as "1,234.50".
std::string FormatNumberPattern(double x, std::string pat) {
  // Sections: positive;negative;zero.
  std::vector<std::string> sections;
  {
    std::string cur;
    bool quoted = false;
    for (char c : pat) {
      // The quotes stay in the section text, because literal() needs them later to tell quoted
      // text from placeholders. Here they only stop a quoted semicolon from splitting the pattern.
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) { sections.push_back(cur); cur.clear(); }
      else cur += c;
    }
    sections.push_back(cur);
  }
  bool negSection = false;
  // An empty second or third section falls back to the first one.
  if (x < 0 && sections.size() >= 2 && !sections[1].empty()) { pat = sections[1]; negSection = true; }
  else if (x == 0 && sections.size() >= 3 && !sections[2].empty()) pat = sections[2];
  else pat = sections[0];
  // The negative section supplies its own sign, so the number is made positive: -5 with "0;(0)"
  // gives "(5)".
  if (negSection) x = -x;
  // Analyse the pattern: literal prefix, number part, literal suffix.
  std::string prefix, suffix;
  std::size_t i = 0;
  auto isNumChar = [](char c) { return c == '0' || c == '#' || c == '.' || c == ','; };
  // Copies literal text from pat, starting at the shared index i, until a placeholder character.
  // Quoted text loses its quotes and is copied whole, placeholders included; a backslash makes the
  // next character literal.
  auto literal = [&](std::string& out) {
    while (i < pat.size() && !isNumChar(pat[i])) {
      char c = pat[i];
      if (c == '"') {
        std::size_t j = pat.find('"', i + 1);
        if (j == std::string::npos) j = pat.size();
        out += pat.substr(i + 1, j - i - 1);
        i = j + 1;
      } else if (c == '\\' && i + 1 < pat.size()) {
        out += pat[i + 1];
        i += 2;
      } else {
        out += c;
        ++i;
      }
    }
  };
  literal(prefix);
  std::size_t numStart = i;
  while (i < pat.size() && isNumChar(pat[i])) ++i;
  std::string num = pat.substr(numStart, i - numStart);
  std::string rest = pat.substr(i);
  // literal() works on pat and i, so the remainder takes the place of pat and the index starts
  // again before the suffix is read.
  i = 0;
  pat = rest;
  literal(suffix);
  bool percent = prefix.find('%') != std::string::npos || suffix.find('%') != std::string::npos;
  bool sci = false;
  (void)sci;
  // The % sign itself stays in the prefix or suffix and is printed from there, so only the value
  // needs scaling: 0.256 with "0.0%" gives "25.6%".
  if (percent) x *= 100;
  std::size_t dot = num.find('.');
  std::string intPart = dot == std::string::npos ? num : num.substr(0, dot);
  std::string fracPart = dot == std::string::npos ? std::string() : num.substr(dot + 1);
  bool group = intPart.find(',') != std::string::npos;
  // Trailing commas scale by 1000 each.
  while (!intPart.empty() && intPart.back() == ',' ) {
    x /= 1000;
    intPart.pop_back();
    // Worked out again because the comma just removed may have been the only one. 1234567 gives
    // "1235" with "0,", but "1,235" with "#,##0,", where a comma remains inside.
    group = intPart.find(',') != std::string::npos;
  }
  int minInt = 0;
  for (char c : intPart)
    if (c == '0') ++minInt;
  // A 0 forces a decimal to appear and a # only allows it; the number is printed with maxFrac
  // decimals and its trailing zeros are then cut back to minFrac.
  int minFrac = 0, maxFrac = 0;
  for (char c : fracPart) {
    if (c == '0') { ++minFrac; ++maxFrac; }
    else if (c == '#') ++maxFrac;
  }
  bool neg = x < 0;
  double ax = std::fabs(x);
  // Round half away from zero as Format does.
  double scale = std::pow(10.0, maxFrac);
  // The small relative term makes up for decimals that binary stores slightly too low. 1.005 * 100
  // comes out as 100.49999999999999, which would round down to 1.00; with the term it reaches 101
  // and gives 1.01.
  double r = std::floor(ax * scale + 0.5 + 1e-9 * ax * scale) / scale;
  std::string s = orv::FormatText("%.*f", maxFrac, r);
  std::string ip = s, fp;
  std::size_t d = s.find('.');
  if (d != std::string::npos) { ip = s.substr(0, d); fp = s.substr(d + 1); }
  while (int(fp.size()) > minFrac && !fp.empty() && fp.back() == '0') fp.pop_back();
  // Without a 0 in the integer part of the pattern the lone zero disappears: 0.5 with "#.##" gives
  // ".5".
  if (ip == "0" && minInt == 0) ip.clear();
  while (int(ip.size()) < minInt) ip = "0" + ip;
  // Grouping comes after the zero padding so that padded digits get their commas too: 12 with
  // "0,000" becomes "0012" and then "0,012".
  if (group) ip = GroupThousands(ip);
  std::string out = ip;
  if (!fp.empty() || (dot != std::string::npos && minFrac > 0)) out += "." + fp;
  else if (dot != std::string::npos && maxFrac == 0 && fracPart.empty()) out += ".";
  // Tested on the finished digits, not on x, so that a value rounded away shows no minus: -0.001
  // with "0.00" gives "0.00".
  bool isZero = out.find_first_not_of("0.,") == std::string::npos;
  if (neg && !isZero) out = "-" + out;
  (void)negSection;
  return prefix + out + suffix;
}

// Walks the pattern in runs of one repeated letter; the letter picks the date part and the length
// of the run its form, so d, dd, ddd and dddd give the number, the padded number, the short name
// and the full name.
std::string FormatDatePattern(double d, const std::string& pat) {
  int y, mo, da, h, mi, s;
  PartsOfDate(d, y, mo, da, h, mi, s);
  static const char* months[] = {"enero", "febrero", "marzo", "abril", "mayo", "junio", "julio", "agosto",
                                 "septiembre", "octubre", "noviembre", "diciembre"};
  // Begins with Sunday to match WeekdayOf(d, 1), whose result less 1 is the index.
  static const char* days[] = {"domingo", "lunes", "martes", "miércoles", "jueves", "viernes", "sábado"};
  std::string out;
  std::string lower = LowerCase(pat);
  // Tells the two meanings of m apart. After an hour, with only colons or spaces between, m means
  // minutes, so "hh:mm" shows the minutes and "dd/mm" the month. The m run itself clears the flag,
  // so a later m is a month again.
  bool lastWasHour = false;
  for (std::size_t i = 0; i < lower.size();) {
    char c = lower[i];
    std::size_t n = 1;
    while (i + n < lower.size() && lower[i + n] == c) ++n;
    char buf[32];
    if (c == 'y') {
      if (n >= 3) std::snprintf(buf, sizeof buf, "%04d", y);
      else std::snprintf(buf, sizeof buf, "%02d", y % 100);
      out += buf;
    } else if (c == 'm' && !lastWasHour) {
      if (n == 1) out += std::to_string(mo);
      else if (n == 2) { std::snprintf(buf, sizeof buf, "%02d", mo); out += buf; }
      else if (n == 3) out += std::string(months[mo - 1]).substr(0, 3);
      else out += months[mo - 1];
    } else if (c == 'm' || c == 'n') {
      if (n == 1) out += std::to_string(mi);
      else { std::snprintf(buf, sizeof buf, "%02d", mi); out += buf; }
    } else if (c == 'd') {
      if (n == 1) out += std::to_string(da);
      else if (n == 2) { std::snprintf(buf, sizeof buf, "%02d", da); out += buf; }
      else {
        std::string dn = days[WeekdayOf(d, 1) - 1];
        out += n == 3 ? dn.substr(0, 3) : dn;
      }
    } else if (c == 'h') {
      if (n == 1) out += std::to_string(h);
      else { std::snprintf(buf, sizeof buf, "%02d", h); out += buf; }
    } else if (c == 's') {
      if (n == 1) out += std::to_string(s);
      else { std::snprintf(buf, sizeof buf, "%02d", s); out += buf; }
    } else {
      // Taken from pat, not from its lower-case copy, so that literal characters keep their case.
      out.append(pat, i, n);
    }
    if (c == 'h') lastWasHour = true;
    else if (c != ':' && c != ' ') lastWasHour = false;
    i += n;
  }
  return out;
}

}  // namespace

// Formats as a date or as a number, depending on the value's type and the pattern's letters. Null
// gives an empty string, and without a pattern the value's ordinary text is returned.
std::string FormatValue(const Value& v, const std::string& pattern) {
  if (v.IsNull()) return std::string();
  if (pattern.empty()) return v.IsEmpty() ? std::string() : v.ToString();
  std::string p = LowerCase(pattern);
  if (v.type() == VType::Date || p.find_first_of("ydhns") != std::string::npos || p == "mm" || p.find("mm/") != std::string::npos) {
    if (p == "short date") return FormatDatePattern(v.ToDate(), "dd/mm/yyyy");
    if (p == "long date") return FormatDatePattern(v.ToDate(), "dddd, d mmmm yyyy");
    if (p == "short time") return FormatDatePattern(v.ToDate(), "hh:nn");
    if (p == "long time") return FormatDatePattern(v.ToDate(), "hh:nn:ss");
    if (p == "general date") return FormatDate(v.ToDate());
    // The named number formats contain date letters too ("standard" has s, n and d; "fixed" has a
    // d), so they reach this branch and must be let through to the number formats below.
    bool named = p == "general number" || p == "fixed" || p == "standard" || p == "percent" || p == "currency" || p == "scientific";
    // Dates and strings go through ToDate, so text is read as a date; any other value is taken as
    // a serial number of days.
    if (!named && (v.type() == VType::Date || v.IsString())) return FormatDatePattern(v.ToDate(), pattern);
    if (!named) return FormatDatePattern(v.ToDouble(), pattern);
  }
  // Text that is not a number comes back unchanged: "abc" with "0.00" stays "abc".
  if (v.IsString()) {
    double d;
    if (!ParseNumber(v.RawString(), d)) return v.RawString();
  }
  double x = v.ToDouble();
  if (p == "general number") return FormatDouble(x);
  if (p == "fixed") return FormatNumberPattern(x, "0.00");
  if (p == "standard") return FormatNumberPattern(x, "#,##0.00");
  if (p == "percent") return FormatNumberPattern(x, "0.00%");
  if (p == "currency") return FormatNumberPattern(x, "#,##0.00");
  if (p == "scientific") return orv::FormatText("%.2E", x);
  return FormatNumberPattern(x, pattern);
}

// ---------------------------------------------------------------------------------------------
// Calls

namespace {

// One call of a built-in: its evaluated arguments (Missing where one was left out), the call
// expression (the module's Option Compare, the Array base) and the interpreter that runs it.
struct BuiltinArgs {
  Interp& in;
  const Expr& e;
  Bi id;
  // Borrowed from the caller, who must keep the n values alive during the call. A handler may
  // change them: CallArray moves them out.
  Value* v;
  std::size_t n;
  Value& operator[](std::size_t i) const { return v[i]; }
  // Covers both ways of leaving out an optional argument: a list that ends early, and a Missing
  // value within it. The index operator and nullIn check no bounds, so optional arguments must be
  // asked for here first.
  bool has(std::size_t i) const { return i < n && !v[i].IsMissing(); }
  bool nullIn(std::size_t i) const { return v[i].IsNull(); }
};

using BuiltinHandler = Value (*)(BuiltinArgs&);

// Keeps the type of the numeric kinds listed and gives a Double for the rest, text included.
Value CallAbs(BuiltinArgs& a) {
  const Value& x = a[0];
  switch (x.type()) {
    case VType::Null: return x;
    case VType::Empty: return Value::Int(0);
    // -32768 has no positive counterpart in 16 bits: the cast of 32768 would bring back -32768, so
    // it raises overflow (6) first.
    case VType::Integer: if (x.RawInt() == INT16_MIN) Raise(6); return Value::Int(std::int16_t(std::abs(x.RawInt())));
    // Checked before the call because std::abs of the smallest int is undefined.
    case VType::Long: if (x.RawLong() == INT32_MIN) Raise(6); return Value::Lng(std::abs(x.RawLong()));
    case VType::Single: return Value::Sng(std::fabs(x.RawSingle()));
    case VType::Currency: return Value::CurScaled(x.RawCurrency() < 0 ? -x.RawCurrency() : x.RawCurrency());
    case VType::Byte: return x;
    default: return Value::Dbl(std::fabs(x.ToDouble()));
  }
}

Value CallSgn(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  double d = a[0].ToDouble();
  return Value::Int(d > 0 ? 1 : d < 0 ? -1 : 0);
}

// Int rounds towards minus infinity and Fix towards zero, so -2.5 gives -3 and -2. Types that are
// already whole skip the arithmetic.
Value CallIntFix(BuiltinArgs& a) {
  const Value& x = a[0];
  switch (x.type()) {
    case VType::Null: case VType::Integer: case VType::Long: case VType::Byte: return x;
    case VType::Boolean: return Value::Int(x.RawInt());
    case VType::Empty: return Value::Int(0);
    default: break;
  }
  double d = x.ToDouble();
  double r = a.id == Bi::Int ? std::floor(d) : std::trunc(d);
  if (x.type() == VType::Single) return Value::Sng(float(r));
  // Currency is held as an integer scaled by 10000: 2.5 is stored as 25000, and its whole part 2
  // goes back as 20000.
  if (x.type() == VType::Currency) return Value::CurScaled(std::int64_t(r) * 10000);
  if (x.type() == VType::Date) return Value::Date(r);
  return Value::Dbl(r);
}

Value CallSqr(BuiltinArgs& a) {
  double d = a[0].ToDouble();
  if (d < 0) Raise(5);
  return Value::Dbl(std::sqrt(d));
}

Value CallExp(BuiltinArgs& a) {
  double r = std::exp(a[0].ToDouble());
  // Exp(710) is beyond the range of a Double and comes out infinite, which is reported as overflow
  // (6).
  if (!std::isfinite(r)) Raise(6);
  return Value::Dbl(r);
}

Value CallLog(BuiltinArgs& a) {
  double d = a[0].ToDouble();
  // Zero is refused as well, since its logarithm would be minus infinity.
  if (d <= 0) Raise(5);
  return Value::Dbl(std::log(d));
}

Value CallSin(BuiltinArgs& a) {
  return Value::Dbl(std::sin(a[0].ToDouble()));
}

Value CallCos(BuiltinArgs& a) {
  return Value::Dbl(std::cos(a[0].ToDouble()));
}

Value CallTan(BuiltinArgs& a) {
  return Value::Dbl(std::tan(a[0].ToDouble()));
}

Value CallAtn(BuiltinArgs& a) {
  return Value::Dbl(std::atan(a[0].ToDouble()));
}

// A zero argument repeats the last number, a negative one restarts the sequence from the argument,
// and a positive or absent one takes the next number.
Value CallRnd(BuiltinArgs& a) {
  // The language's own generator: a 24-bit linear congruential sequence.
  double arg = a.has(0) ? a[0].ToDouble() : 1;
  if (arg == 0) return Value::Sng(a.in.lastRnd);
  if (arg < 0) {
    float f = float(arg);
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // The state has only 24 bits, so the top byte of the Single's bit pattern is added in rather
    // than lost. The old state plays no part, so the same negative argument gives the same number
    // each time.
    a.in.rndState = (bits + (bits >> 24)) & 0xFFFFFF;
  }
  // The product may wrap at 32 bits without harm, since only the low 24 bits are kept.
  a.in.rndState = (a.in.rndState * 0x43FD43FDu + 0xC39EC3u) & 0xFFFFFF;
  // Dividing by 2^24 keeps the result in 0 up to, but not including, 1. A Single holds 24
  // significant bits, so the state converts exactly.
  a.in.lastRnd = float(a.in.rndState) / 16777216.0f;
  return Value::Sng(a.in.lastRnd);
}

Value CallRandomize(BuiltinArgs& a) {
  double seed = a.has(0) ? a[0].ToDouble()
                       : double(std::chrono::steady_clock::now().time_since_epoch().count() % 86400000) / 1000.0;
  std::uint64_t bits;
  std::memcpy(&bits, &seed, 8);
  std::uint32_t hi = std::uint32_t(bits >> 32);
  hi ^= hi >> 16;
  // The seed, folded to 16 bits, replaces the upper part of the state while the low byte stays.
  // The sequence after Randomize therefore also depends on the state before it; calling Rnd with a
  // negative number first makes it repeatable.
  a.in.rndState = (a.in.rndState & 0xFF) | ((hi & 0xFFFF) << 8);
  return Value();
}

Value CallRound(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  int digits = a.has(1) ? a[1].ToLong() : 0;
  if (digits < 0) Raise(5);
  double d = a[0].ToDouble();
  double scale = std::pow(10.0, digits);
  // Halves go to the even neighbour, unlike in Format: 2.5 gives 2 and 3.5 gives 4.
  double r = RoundHalfEven(d * scale) / scale;
  switch (a[0].type()) {
    // A whole number has no decimals to round and digits cannot be negative here, so the argument
    // is returned as it came.
    case VType::Integer: case VType::Long: case VType::Byte: return a[0];
    case VType::Single: return Value::Sng(float(r));
    case VType::Currency: return Value::CurScaled(Value::Dbl(r).ToCurrency());
    default: return Value::Dbl(r);
  }
}

// This and the conversions that follow add no checks of their own; rounding, parsing and range
// errors are left to the Value's conversion.
Value CallCInt(BuiltinArgs& a) {
  return Value::Int(a[0].ToInteger());
}

Value CallCLng(BuiltinArgs& a) {
  return Value::Lng(a[0].ToLong());
}

Value CallCSng(BuiltinArgs& a) {
  return Value::Sng(a[0].ToSingle());
}

Value CallCDbl(BuiltinArgs& a) {
  return Value::Dbl(a[0].ToDouble());
}

Value CallCStr(BuiltinArgs& a) {
  return AsString(a[0]);
}

Value CallCBool(BuiltinArgs& a) {
  return Value::Bool(a[0].ToBool());
}

Value CallCDate(BuiltinArgs& a) {
  return Value::Date(a[0].ToDate());
}

Value CallCByte(BuiltinArgs& a) {
  return Value::Byt(a[0].ToByte());
}

Value CallCCur(BuiltinArgs& a) {
  return Value::CurScaled(a[0].ToCurrency());
}

Value CallCVar(BuiltinArgs& a) {
  return a[0];
}

Value CallVal(BuiltinArgs& a) {
  return Value::Dbl(ValOf(a[0].ToString()));
}

Value CallStr(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::string s = a[0].ToString();
  // A number that is not negative gets a space where the minus would stand: 5 gives " 5" and -5
  // gives "-5".
  if (a[0].IsNumeric() && !s.empty() && s[0] != '-') s = " " + s;
  return Value::Str(std::move(s));
}

Value CallHexOct(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::int32_t v = a[0].ToLong();
  // Picks the width of the two's complement. An Integer -1 gives FFFF and a Long -1 gives
  // FFFFFFFF; other types, such as a Double, use 16 bits when the value lies in -32768 to -1.
  std::uint32_t u = (a[0].type() == VType::Integer || (v >= -32768 && v < 0 && a[0].type() != VType::Long)) ? std::uint16_t(v) : std::uint32_t(v);
  char buf[32];
  std::snprintf(buf, sizeof buf, a.id == Bi::Hex ? "%X" : "%o", u);
  return Value::Str(buf);
}

// Counts characters, not bytes, so "ñ" has length 1. A number is measured by its text.
Value CallLen(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  Value s = AsString(a[0]);
  return Value::Lng(std::int32_t(CharCount(*s.RawStringData())));
}

Value CallLeftRight(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::int32_t k = a[1].ToLong();
  if (k < 0) Raise(5);
  Value s = AsString(a[0]);
  std::size_t total = CharCount(*s.RawStringData());
  // Asking for more characters than there are returns the whole string. It also keeps total - take
  // from going below zero for Right: 2 of "hello" starts at 5 - 2 = 3 and gives "lo".
  std::size_t take = std::min<std::size_t>(std::size_t(k), total);
  if (a.id == Bi::Left) return Value::Str(SubChars(s, 0, take));
  return Value::Str(SubChars(s, total - take, std::string::npos));
}

Value CallMid(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::int32_t start = a[1].ToLong();
  if (start < 1) Raise(5);
  // Here -1 stands for an absent length and means up to the end. The next line refuses negative
  // lengths the script gives itself, so the two cannot be confused.
  std::int32_t len = a.has(2) ? a[2].ToLong() : -1;
  if (a.has(2) && len < 0) Raise(5);
  Value s = AsString(a[0]);
  std::size_t total = CharCount(*s.RawStringData());
  // A start past the end is no error but gives an empty string; after this test start - 1 is a
  // valid character index. Mid("hello", 2, 3) takes 3 characters from index 1, "ell".
  if (std::size_t(start) > total) return Value::Str(std::string());
  return Value::Str(SubChars(s, std::size_t(start - 1), len < 0 ? std::string::npos : std::size_t(len)));
}

Value CallInStr(BuiltinArgs& a) {
  // InStr([start,] string1, string2[, compare])
  std::size_t k = 0;
  std::int32_t start = 1;
  // With three or more arguments the first one is the start and the strings move up by one; k is
  // the index of the string searched.
  if (a.n >= 3) {
    if (a.nullIn(0)) Raise(94);
    start = a[0].ToLong();
    k = 1;
    if (start < 1) Raise(5);
  }
  if (a.nullIn(k) || a.nullIn(k + 1)) return Value::Null();
  bool text = a.n == 4 && a.has(3) ? a[3].ToLong() == 1 : a.e.textCompare;
  Value s1 = AsString(a[k]), s2 = AsString(a[k + 1]);
  std::string h = text ? LowerCase(s1.RawString()) : s1.RawString();
  std::string nd = text ? LowerCase(s2.RawString()) : s2.RawString();
  // The flag and the count come from the original text but are applied to h, so the search relies
  // on LowerCase keeping ASCII text ASCII and the number of characters the same.
  bool ascii = s1.RawStringData()->ascii;
  std::size_t total = CharCount(*s1.RawStringData());
  if (std::size_t(start) > total) return Value::Lng(nd.empty() && std::size_t(start) == total + 1 ? 0 : 0);
  // An empty search string counts as found right at the start position.
  if (nd.empty()) return Value::Lng(start);
  std::size_t from = ByteOffset(h, ascii, std::size_t(start - 1));
  std::size_t pos = h.find(nd, from);
  if (pos == std::string::npos) return Value::Lng(0);
  // Back from a byte offset to a 1-based character position: "o" in "año" is at byte 3, with two
  // characters before it, so the result is 3.
  return Value::Lng(std::int32_t(CharIndexOfByte(h, ascii, pos) + 1));
}

Value CallInStrRev(BuiltinArgs& a) {
  if (a.nullIn(0) || a.nullIn(1)) return Value::Null();
  Value s1 = AsString(a[0]), s2 = AsString(a[1]);
  std::int32_t start = a.has(2) ? a[2].ToLong() : -1;
  if (start == 0 || start < -1) Raise(5);
  bool text = a.has(3) ? a[3].ToLong() == 1 : a.e.textCompare;
  std::string h = text ? LowerCase(s1.RawString()) : s1.RawString();
  std::string nd = text ? LowerCase(s2.RawString()) : s2.RawString();
  bool ascii = s1.RawStringData()->ascii;
  std::size_t total = CharCount(*s1.RawStringData());
  // -1, given or by default, means the search begins at the last character.
  if (start == -1) start = std::int32_t(total);
  if (std::size_t(start) > total) return Value::Lng(0);
  if (nd.empty()) return Value::Lng(start);
  std::size_t endByte = ByteOffset(h, ascii, std::size_t(start));
  // Keeps the unsigned subtraction below from wrapping when the search string is longer than the
  // text up to start.
  if (nd.size() > endByte) return Value::Lng(0);
  // The match must end at or before start, so its first byte may lie no later than endByte less
  // its length. For "bc" in "abcabc" with start 5 the limit is 3, which rules out the match at
  // byte 4 and finds the one at 1, position 2.
  std::size_t pos = h.rfind(nd, endByte - nd.size());
  if (pos == std::string::npos) return Value::Lng(0);
  return Value::Lng(std::int32_t(CharIndexOfByte(h, ascii, pos) + 1));
}

Value CallLCase(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  return Value::Str(LowerCase(a[0].ToString()));
}

Value CallUCase(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  return Value::Str(UpperCase(a[0].ToString()));
}

// Removes the space character only; tabs and line breaks stay. LTrim and RTrim each skip one of
// the two loops, and on a string of spaces the loops stop where b and en meet.
Value CallTrims(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::string s = a[0].ToString();
  std::size_t b = 0, en = s.size();
  if (a.id != Bi::RTrim) while (b < en && s[b] == ' ') ++b;
  if (a.id != Bi::LTrim) while (en > b && s[en - 1] == ' ') --en;
  return Value::Str(s.substr(b, en - b));
}

Value CallSpace(BuiltinArgs& a) {
  std::int32_t k = a[0].ToLong();
  if (k < 0) Raise(5);
  // Tested before the string is built, so an excessive count raises error 14 without allocating.
  if (std::size_t(k) > kMaxStringBytes) Raise(14);
  return Value::Str(std::string(std::size_t(k), ' '));
}

Value CallString(BuiltinArgs& a) {
  std::int32_t k = a[0].ToLong();
  if (k < 0) Raise(5);
  // A Null character makes the result Null, but a negative count is still an error because it is
  // tested first.
  if (a.nullIn(1)) return a[1];
  std::string ch;
  if (a[1].IsString()) {
    Value s = a[1];
    if (s.RawString().empty()) Raise(5);
    ch = SubChars(s, 0, 1);
  } else {
    std::int32_t code = a[1].ToLong() % 256;
    // The remainder of a negative number is negative in C++, so -1 becomes 255. Code 321 gives 65,
    // "A".
    if (code < 0) code += 256;
    // Codes 0x80 to 0x9F go through the Windows-1252 table, so 128 gives the euro sign; the others
    // equal their code points.
    ch = code >= 0x80 && code < 0xA0 ? Utf8(kCp1252High[code - 0x80]) : Utf8(char32_t(code));
  }
  // The limit is in bytes, so the character's encoded length counts: the euro sign takes three for
  // each repetition.
  if (ch.size() * std::size_t(k) > kMaxStringBytes) Raise(14);
  std::string r;
  r.reserve(ch.size() * std::size_t(k));
  for (std::int32_t i = 0; i < k; ++i) r += ch;
  return Value::Str(std::move(r));
}

Value CallReplace(BuiltinArgs& a) {
  if (a.nullIn(0)) Raise(94);
  std::string s = a[0].ToString(), f = a[1].ToString(), r = a[2].ToString();
  std::int32_t start = a.has(3) ? a[3].ToLong() : 1;
  std::int32_t count = a.has(4) ? a[4].ToLong() : -1;
  bool text = a.has(5) ? a[5].ToLong() == 1 : a.e.textCompare;
  if (start < 1 || count < -1) Raise(5);
  Value sv = Value::Str(s);
  // The result begins at the start position and the text before it is dropped: replacing "a" by
  // "x" in "abcabc" from 4 gives "xbc".
  std::string src = SubChars(sv, std::size_t(start - 1), std::string::npos);
  // An empty search string must leave here, as find would match it at the same place again and
  // again.
  if (f.empty() || count == 0) return Value::Str(src);
  // Matches are found in the lower-case copy but text is copied from src, so what is not replaced
  // keeps its case. This needs LowerCase to keep byte positions the same.
  std::string hay = text ? LowerCase(src) : src;
  std::string nd = text ? LowerCase(f) : f;
  std::string out;
  std::size_t pos = 0;
  std::int32_t done = 0;
  while (count < 0 || done < count) {
    std::size_t at = hay.find(nd, pos);
    if (at == std::string::npos) break;
    out.append(src, pos, at - pos);
    out += r;
    if (out.size() > kMaxStringBytes) Raise(14);
    // Continues after the match, and the inserted text is not searched again: "aa" replaced by "b"
    // in "aaa" gives "ba".
    pos = at + nd.size();
    ++done;
  }
  out.append(src, pos, std::string::npos);
  return Value::Str(std::move(out));
}

Value CallSplit(BuiltinArgs& a) {
  if (a.nullIn(0)) Raise(94);
  std::string s = a[0].ToString();
  std::string d = a.has(1) ? a[1].ToString() : " ";
  std::int32_t limit = a.has(2) ? a[2].ToLong() : -1;
  bool text = a.has(3) ? a[3].ToLong() == 1 : a.e.textCompare;
  std::vector<std::string> parts;
  // Empty text gives an array with no elements, whose UBound is -1.
  if (!s.empty()) {
    // Handled apart because an empty delimiter would match without moving on, and the loop below
    // would not end.
    if (d.empty()) {
      parts.push_back(s);
    } else {
      std::string hay = text ? LowerCase(s) : s, nd = text ? LowerCase(d) : d;
      std::size_t pos = 0;
      // Stops one part short of the limit, so that the last part takes the rest uncut: "a,b,c"
      // with limit 2 gives "a" and "b,c".
      while (limit < 0 || std::int32_t(parts.size()) < limit - 1) {
        std::size_t at = hay.find(nd, pos);
        if (at == std::string::npos) break;
        parts.push_back(s.substr(pos, at - pos));
        pos = at + nd.size();
      }
      parts.push_back(s.substr(pos));
    }
  }
  Ref<ArrayData> arr = ArrayData::Make(VType::String, {{0, std::int32_t(parts.size())}});
  for (std::size_t i = 0; i < parts.size(); ++i) arr->items[i] = Value::Str(std::move(parts[i]));
  return Value::Arr(arr);
}

// Takes one-dimensional arrays only: anything that is not an array raises error 13, and another
// number of dimensions error 5. The empty array that Split gives for empty text joins back to an
// empty string.
Value CallJoin(BuiltinArgs& a) {
  if (!a[0].IsArray()) Raise(13);
  ArrayData* arr = a[0].RawArray();
  if (arr->dims.size() != 1) Raise(5);
  std::string d = a.has(1) ? a[1].ToString() : " ";
  std::string out;
  for (std::size_t i = 0; i < arr->items.size(); ++i) {
    if (i) out += d;
    out += arr->items[i].ToString();
  }
  return Value::Str(std::move(out));
}

Value CallAscs(BuiltinArgs& a) {
  char32_t cp = FirstCodePoint(a[0].ToString());
  // The code is returned as a signed 16-bit Integer, so those above 0x7FFF come out negative:
  // 0xFFFD, which also stands in for characters beyond 16 bits, gives -3.
  if (a.id == Bi::AscW) return Value::Int(std::int16_t(cp > 0xFFFF ? 0xFFFD : cp));
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return Value::Int(std::int16_t(cp));
  // Asc looks for the character's place among codes 0x80 to 0x9F: the euro sign is at index 0 and
  // gives 128. A character outside Windows-1252 gives a question mark.
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] == cp) return Value::Int(std::int16_t(0x80 + i));
  return Value::Int(63);  // '?'
}

Value CallChrs(BuiltinArgs& a) {
  std::int32_t code = a[0].ToLong();
  if (a.id == Bi::Chr) {
    if (code < 0 || code > 255) Raise(5);
    if (code >= 0x80 && code < 0xA0) return Value::Str(Utf8(kCp1252High[code - 0x80]));
    return Value::Str(Utf8(char32_t(code)));
  }
  if (code < -32768 || code > 65535) Raise(5);
  // Accepts the negative codes that AscW returns: -3 becomes 65533 again.
  if (code < 0) code += 65536;
  return Value::Str(Utf8(char32_t(code)));
}

Value CallStrComp(BuiltinArgs& a) {
  if (a.nullIn(0) || a.nullIn(1)) return Value::Null();
  bool text = a.has(2) ? a[2].ToLong() == 1 : a.e.textCompare;
  std::string x = a[0].ToString(), y = a[1].ToString();
  if (text) { x = LowerCase(x); y = LowerCase(y); }
  // Compares bytes as unsigned values, which for UTF-8 is the order of the code points, so "Z"
  // comes before "a" unless the comparison is textual. The sign alone is defined, hence the
  // reduction to -1, 0 or 1 below.
  int c = x.compare(y);
  return Value::Int(c < 0 ? -1 : c > 0 ? 1 : 0);
}

// Cuts the text into whole UTF-8 characters before reversing, since reversing bytes would break
// every character longer than one: "año" gives "oña".
Value CallStrReverse(BuiltinArgs& a) {
  std::string s = a[0].ToString();
  std::vector<std::string> chars;
  for (std::size_t i = 0; i < s.size();) {
    std::size_t j = i + 1;
    while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
    chars.push_back(s.substr(i, j - i));
    i = j;
  }
  std::string r;
  for (auto it = chars.rbegin(); it != chars.rend(); ++it) r += *it;
  return Value::Str(std::move(r));
}

Value CallFormat(BuiltinArgs& a) {
  return Value::Str(FormatValue(a[0], a.has(1) ? a[1].ToString() : std::string()));
}

Value CallIsNumeric(BuiltinArgs& a) {
  const Value& x = a[0];
  if (x.IsString()) {
    double d;
    return Value::Bool(ParseNumber(x.RawString(), d));
  }
  return Value::Bool(x.IsNumeric() && x.type() != VType::Date);
}

Value CallIsEmpty(BuiltinArgs& a) {
  return Value::Bool(a[0].IsEmpty());
}

Value CallIsNull(BuiltinArgs& a) {
  return Value::Bool(a[0].IsNull());
}

Value CallIsArray(BuiltinArgs& a) {
  return Value::Bool(a[0].IsArray());
}

Value CallIsObject(BuiltinArgs& a) {
  return Value::Bool(a[0].IsObject());
}

Value CallIsMissing(BuiltinArgs& a) {
  return Value::Bool(a[0].IsMissing());
}

Value CallIsError(BuiltinArgs& a) {
  return Value::Bool(a[0].type() == VType::Error);
}

Value CallIsDate(BuiltinArgs& a) {
  if (a[0].type() == VType::Date) return Value::Bool(true);
  if (!a[0].IsString()) return Value::Bool(false);
  try {
    double d;
    // Text that reads as a plain number is not a date, and this is settled before ToDate gets a
    // chance to accept it.
    if (ParseNumber(a[0].RawString(), d)) return Value::Bool(false);
    // Called only to see whether it raises an error; the date itself is not used.
    a[0].ToDate();
    return Value::Bool(true);
  } catch (const RuntimeError&) {
    return Value::Bool(false);
  }
}

Value CallTypeName(BuiltinArgs& a) {
  const Value& x = a[0];
  // Nothing is handled first because there is then no object to ask for its class name.
  if (x.IsObject()) return Value::Str(x.IsNothing() ? std::string("Nothing") : x.RawObject()->ClassName());
  if (x.IsArray()) return Value::Str(std::string(DeclaredTypeName(x.RawArray()->elementType)) + "()");
  return Value::Str(DeclaredTypeName(x.type()));
}

Value CallVarType(BuiltinArgs& a) {
  return Value::Int(std::int16_t(VarTypeOf(a[0])));
}

Value CallNow(BuiltinArgs&) {
  return Value::Date(Now());
}

Value CallDate(BuiltinArgs&) {
  return Value::Date(std::floor(Now()));
}

Value CallTime(BuiltinArgs&) {
  double d = Now();
  return Value::Date(d - std::floor(d));
}

Value CallTimer(BuiltinArgs&) {
  double d = Now();
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count() % 1000;
  // The fraction of the day as seconds since local midnight, plus the milliseconds that Now leaves
  // out: a quarter of a second past 01:00 gives 3600.25.
  return Value::Sng(float((d - std::floor(d)) * 86400.0 + ms / 1000.0));
}

Value CallDateSerial(BuiltinArgs& a) {
  return Value::Date(DateFromParts(a[0].ToInteger(), a[1].ToInteger(), a[2].ToInteger()));
}

Value CallTimeSerial(BuiltinArgs& a) {
  // Parts may exceed their usual range and simply add up: 90 minutes is 5400 seconds, 0.0625 of a
  // day. The factors are doubles, so large parts do not overflow an int.
  double t = (a[0].ToLong() * 3600.0 + a[1].ToLong() * 60.0 + a[2].ToLong()) / 86400.0;
  return Value::Date(t);
}

Value CallDatePart(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  int y, mo, d, h, mi, s;
  PartsOfDate(a[0].ToDate(), y, mo, d, h, mi, s);
  int r = a.id == Bi::Year ? y : a.id == Bi::Month ? mo : a.id == Bi::Day ? d : a.id == Bi::Hour ? h : a.id == Bi::Minute ? mi : s;
  return Value::Int(std::int16_t(r));
}

Value CallWeekday(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  return Value::Int(std::int16_t(WeekdayOf(a[0].ToDate(), a.has(1) ? a[1].ToLong() : 1)));
}

Value CallDateAdd(BuiltinArgs& a) {
  std::string unit = LowerCase(a[0].ToString());
  double k = a[1].ToDouble();
  double d = a[2].ToDate();
  int y, mo, da, h, mi, s;
  PartsOfDate(d, y, mo, da, h, mi, s);
  double frac = d - std::trunc(d);
  if (unit == "yyyy" || unit == "q" || unit == "m") {
    int months = int(k) * (unit == "yyyy" ? 12 : unit == "q" ? 3 : 1);
    int ny = y, nm = mo + months;
    double first = DateFromParts(ny, nm, 1);
    // Day 0 of the following month is the last day of the target month, so ld is that month's
    // length. DateFromParts has to accept months outside 1 to 12 for this and for the line that
    // computes `first`.
    int ly, lm, ld, x1, x2, x3;
    PartsOfDate(DateFromParts(ny, nm + 1, 0), ly, lm, ld, x1, x2, x3);
    // The day is cut to the length of the target month: 31 January plus one month is 1 February +
    // min(31, 28) - 1, or 28 February in a common year. The time of day is added back.
    return Value::Date(first + std::min(da, ld) - 1 + frac);
  }
  // Minutes are "n", as "m" means months above. Here "y" and "w" step by single days just as "d"
  // does, and -1 marks an unknown unit.
  double per = unit == "d" || unit == "y" || unit == "w" ? 1 : unit == "ww" ? 7 : unit == "h" ? 1.0 / 24 : unit == "n" ? 1.0 / 1440 : unit == "s" ? 1.0 / 86400 : -1;
  if (per < 0) Raise(5);
  return Value::Date(d + std::trunc(k) * per);
}

// Most units count the boundaries crossed, not the time elapsed: from 31 December to 1 January is
// one "yyyy". "w" differs and counts full spans of seven days.
Value CallDateDiff(BuiltinArgs& a) {
  std::string unit = LowerCase(a[0].ToString());
  double d1 = a[1].ToDate(), d2 = a[2].ToDate();
  int y1, m1, dd1, h1, n1, s1, y2, m2, dd2, h2, n2, s2;
  PartsOfDate(d1, y1, m1, dd1, h1, n1, s1);
  PartsOfDate(d2, y2, m2, dd2, h2, n2, s2);
  // For "ww" both dates go back to their Sunday first: from Saturday, day 0, to Sunday, day 1,
  // that is -6 and 1, so one week, where "w" gives 0. The 1e-9 in the hours and minutes keeps a
  // time on the boundary from falling just below it through binary rounding.
  double r;
  if (unit == "yyyy") r = y2 - y1;
  else if (unit == "q") r = (y2 * 4 + (m2 - 1) / 3) - (y1 * 4 + (m1 - 1) / 3);
  else if (unit == "m") r = (y2 * 12 + m2) - (y1 * 12 + m1);
  else if (unit == "d" || unit == "y") r = std::floor(d2) - std::floor(d1);
  else if (unit == "w") r = std::trunc((std::floor(d2) - std::floor(d1)) / 7);
  else if (unit == "ww") r = std::floor((std::floor(d2) - WeekdayOf(d2, 1) + 1 - (std::floor(d1) - WeekdayOf(d1, 1) + 1)) / 7);
  else if (unit == "h") r = std::floor(d2 * 24 + 1e-9) - std::floor(d1 * 24 + 1e-9);
  else if (unit == "n") r = std::floor(d2 * 1440 + 1e-9) - std::floor(d1 * 1440 + 1e-9);
  else if (unit == "s") r = std::llround(d2 * 86400) - std::llround(d1 * 86400);
  else Raise(5);
  return Value::Lng(std::int32_t(r));
}

// Both branches arrive already evaluated, so side effects and errors of the one not chosen happen
// as well.
Value CallIIf(BuiltinArgs& a) {
  return a.in.Truth(a[0]) ? a[1] : a[2];
}

Value CallArray(BuiltinArgs& a) {
  // The expression's slot holds the lower bound for the new array. The values are moved into it,
  // so the arguments are spent afterwards.
  Ref<ArrayData> arr = ArrayData::Make(VType::Variant, {{a.e.slot, std::int32_t(a.n)}});
  for (std::size_t i = 0; i < a.n; ++i) arr->items[i] = std::move(a[i]);
  return Value::Arr(arr);
}

Value CallBound(BuiltinArgs& a) {
  // An Empty value raises error 9, like a dimension that does not exist; any other value that is
  // not an array is a type mismatch (13).
  if (!a[0].IsArray()) Raise(a[0].IsEmpty() ? 9 : 13);
  ArrayData* arr = a[0].RawArray();
  std::int32_t dim = a.has(1) ? a[1].ToLong() : 1;
  if (dim < 1 || std::size_t(dim) > arr->dims.size()) Raise(9);
  const ArrayData::Dim& d = arr->dims[dim - 1];
  // A dimension without elements has an upper bound one below its lower bound.
  return Value::Lng(a.id == Bi::LBound ? d.lower : d.lower + d.count - 1);
}

Value CallRGB(BuiltinArgs& a) {
  // Values outside 0 to 255 are clamped, so they cannot spill into the neighbouring colour's bits:
  // RGB(300, 0, 0) equals vbRed.
  auto part = [&](int i) { std::int32_t v = a[i].ToLong(); return v < 0 ? 0 : v > 255 ? 255 : v; };
  return Value::Lng(part(0) | (part(1) << 8) | (part(2) << 16));
}

Value CallMsgBox(BuiltinArgs& a) {
  std::string prompt = a[0].ToString();
  int buttons = a.has(1) ? a[1].ToLong() : 0;
  std::string title = a.has(2) ? a[2].ToString() : std::string();
  // The host shows the box and its answer is returned unchanged apart from the narrowing to
  // Integer.
  return Value::Int(std::int16_t(a.in.host.MsgBox(prompt, buttons, title)));
}

Value CallChoose(BuiltinArgs& a) {
  if (a.nullIn(0)) return a[0];
  std::int32_t k = a[0].ToLong();
  // a[0] is the index itself, so a[k] is the k-th choice directly: with two choices n is 3 and k
  // may be 1 or 2. An index outside the list gives Null, not an error.
  if (k < 1 || std::size_t(k) >= a.n) return Value::Null();
  return a[k];
}

Value CallErrRaise(BuiltinArgs& a) {
  std::int32_t number = a[0].ToLong();
  if (number <= 0 || (number > 65535 && number >= 0)) {
    // Only 0 is refused; negative numbers, such as those built on vbObjectError, go through.
    if (number == 0) Raise(5);
  }
  // Looks at the call expression, not at the values, to see what was given, so e.args must have
  // three slots, with a null expr where an argument was left out. Without a description the
  // standard text for the number is used.
  std::string source = a.e.args[1].expr ? a[1].ToString() : std::string();
  std::string desc = a.e.args[2].expr ? a[2].ToString() : ErrorText(number);
  throw RuntimeError(number, desc, source);
}

Value CallErrClear(BuiltinArgs& a) {
  a.in.ClearErr();
  return Value();
}

// The id is not needed for the call, which goes by position; it is there so that the order can be
// checked at compile time.
struct HandlerEntry {
  Bi id;
  BuiltinHandler call;
};

// Every built-in's handler, in the order of Bi; built-ins of one family share theirs and tell
// themselves apart by id.
constexpr HandlerEntry kHandlers[] = {
    {Bi::Abs, CallAbs},
    {Bi::Sgn, CallSgn},
    {Bi::Int, CallIntFix},
    {Bi::Fix, CallIntFix},
    {Bi::Sqr, CallSqr},
    {Bi::Exp, CallExp},
    {Bi::Log, CallLog},
    {Bi::Sin, CallSin},
    {Bi::Cos, CallCos},
    {Bi::Tan, CallTan},
    {Bi::Atn, CallAtn},
    {Bi::Rnd, CallRnd},
    {Bi::Randomize, CallRandomize},
    {Bi::Round, CallRound},
    {Bi::CInt, CallCInt},
    {Bi::CLng, CallCLng},
    {Bi::CSng, CallCSng},
    {Bi::CDbl, CallCDbl},
    {Bi::CStr, CallCStr},
    {Bi::CBool, CallCBool},
    {Bi::CDate, CallCDate},
    {Bi::CByte, CallCByte},
    {Bi::CCur, CallCCur},
    {Bi::CVar, CallCVar},
    {Bi::Val, CallVal},
    {Bi::Str, CallStr},
    {Bi::Hex, CallHexOct},
    {Bi::Oct, CallHexOct},
    {Bi::Len, CallLen},
    {Bi::Left, CallLeftRight},
    {Bi::Right, CallLeftRight},
    {Bi::Mid, CallMid},
    {Bi::InStr, CallInStr},
    {Bi::InStrRev, CallInStrRev},
    {Bi::LCase, CallLCase},
    {Bi::UCase, CallUCase},
    {Bi::Trim, CallTrims},
    {Bi::LTrim, CallTrims},
    {Bi::RTrim, CallTrims},
    {Bi::Space, CallSpace},
    {Bi::String, CallString},
    {Bi::Replace, CallReplace},
    {Bi::Split, CallSplit},
    {Bi::Join, CallJoin},
    {Bi::Asc, CallAscs},
    {Bi::AscW, CallAscs},
    {Bi::Chr, CallChrs},
    {Bi::ChrW, CallChrs},
    {Bi::StrComp, CallStrComp},
    {Bi::StrReverse, CallStrReverse},
    {Bi::Format, CallFormat},
    {Bi::IsNumeric, CallIsNumeric},
    {Bi::IsEmpty, CallIsEmpty},
    {Bi::IsNull, CallIsNull},
    {Bi::IsArray, CallIsArray},
    {Bi::IsObject, CallIsObject},
    {Bi::IsMissing, CallIsMissing},
    {Bi::IsDate, CallIsDate},
    {Bi::IsError, CallIsError},
    {Bi::TypeName, CallTypeName},
    {Bi::VarType, CallVarType},
    {Bi::Now, CallNow},
    {Bi::Date, CallDate},
    {Bi::Time, CallTime},
    {Bi::Timer, CallTimer},
    {Bi::DateSerial, CallDateSerial},
    {Bi::TimeSerial, CallTimeSerial},
    {Bi::Year, CallDatePart},
    {Bi::Month, CallDatePart},
    {Bi::Day, CallDatePart},
    {Bi::Hour, CallDatePart},
    {Bi::Minute, CallDatePart},
    {Bi::Second, CallDatePart},
    {Bi::Weekday, CallWeekday},
    {Bi::DateAdd, CallDateAdd},
    {Bi::DateDiff, CallDateDiff},
    {Bi::IIf, CallIIf},
    {Bi::Array, CallArray},
    {Bi::LBound, CallBound},
    {Bi::UBound, CallBound},
    {Bi::RGB, CallRGB},
    {Bi::MsgBox, CallMsgBox},
    {Bi::Choose, CallChoose},
    {Bi::ErrRaise, CallErrRaise},
    {Bi::ErrClear, CallErrClear},
};

// Since calls index kHandlers by id, an entry out of place would run another built-in's handler;
// this turns that mistake into a compile error.
constexpr bool HandlersInOrder() {
  for (std::size_t i = 0; i < std::size(kHandlers); ++i)
    if (kHandlers[i].id != Bi(i)) return false;
  return true;
}
// Adding a built-in takes an enumerator before Count_ and a row at the same position in both
// kBuiltins and kHandlers.
static_assert(std::size(kHandlers) == std::size_t(Bi::Count_) && HandlersInOrder());

}  // namespace

// Evaluates the arguments from left to right and passes Missing for those left out. The number of
// arguments is not checked here and handlers read the required ones without asking, so the
// expression must already carry enough of them.
Value Interp::CallBuiltinExpr(const Expr& e) {
  Bi id = Bi(e.builtin);
  if (e.builtin < 0 || id >= Bi::Count_) Raise(5);
  std::size_t n = e.args.size();
  // IIf and the Err members evaluate their own arguments.
  ValueBuffer args;
  // The buffer owns the values until the handler has returned; the handler's result must not point
  // into it.
  Value* a = args.Room(n);
  for (std::size_t i = 0; i < n; ++i) a[i] = e.args[i].expr ? Eval(*e.args[i].expr) : Value::Missing();
  BuiltinArgs call{*this, e, id, a, n};
  return kHandlers[std::size_t(id)].call(call);
}

// The same call for arguments the caller has already evaluated. They stay the caller's, but a
// handler may move them out, so their contents should not be relied on afterwards.
Value Interp::CallBuiltinArgs(const Expr& e, Value* args, std::size_t n) {
  Bi id = Bi(e.builtin);
  if (e.builtin < 0 || id >= Bi::Count_) Raise(5);
  BuiltinArgs call{*this, e, id, args, n};
  return kHandlers[std::size_t(id)].call(call);
}

}  // namespace orv::vba::detail
