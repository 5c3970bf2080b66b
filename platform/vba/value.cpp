/*
 * Implements the runtime's dynamically typed value: its payloads, its conversions, and the
 * operators that user code applies to it. ApplyBinary is the entry for binary operators and sends
 * each one to arithmetic, comparison, pattern matching or bit logic, which look at the operand
 * types first and then convert through the To... methods. Failures leave as a RuntimeError thrown
 * by Raise, so a conversion either returns a valid result or does not return. Text is UTF-8, dates
 * are days counted from 30 December 1899, and Currency is a 64-bit integer scaled by 10000.
 */
#include "vba/value.h"

#include "base/cstring.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "vba/object.h"

namespace orv::vba {

// ---------------------------------------------------------------------------------------------
// Errors

// The texts of the runtime's errors, as a Spanish host shows them; the numbers are the language's.
namespace {

struct TextoError {
  std::int32_t number;
  const char* text;
};

constexpr TextoError kTextosError[] = {
    {3, "Return sin GoSub"},
    {5, "Argumento o llamada a procedimiento no válida"},
    {6, "Desbordamiento"},
    {7, "Memoria insuficiente"},
    {9, "Subíndice fuera del intervalo"},
    {10, "Esta matriz es fija o está bloqueada temporalmente"},
    {11, "División por cero"},
    {13, "No coinciden los tipos"},
    {14, "Espacio de cadena insuficiente"},
    {20, "Resume sin error"},
    {28, "Espacio de pila insuficiente"},
    {35, "No se ha definido Sub o Function"},
    {91, "Variable de objeto o bloque With no establecido"},
    {92, "Bucle For no inicializado"},
    {93, "Cadena de modelo no válida"},
    {94, "Uso no válido de Null"},
    {424, "Se requiere un objeto"},
    {429, "El componente ActiveX no puede crear el objeto"},
    {438, "El objeto no admite esta propiedad o método"},
    {448, "No se encontró el argumento con nombre"},
    {449, "El argumento no es opcional"},
    {450, "Número de argumentos incorrecto o asignación de propiedad no válida"},
    {451, "No se ha definido el procedimiento Property Let y el procedimiento Property Get no devolvió un objeto"},
};

}  // namespace

// A number that is not in the table gets the general text, so callers may raise numbers of their
// own.
std::string ErrorText(std::int32_t number) {
  for (const TextoError& t : kTextosError)
    if (t.number == number) return t.text;
  return "Error definido por la aplicación o por el objeto";
}

// Both forms always throw. Functions below rely on that and end in Raise without a return value.
void Raise(std::int32_t number) { throw RuntimeError(number, ErrorText(number)); }
void Raise(std::int32_t number, std::string description) {
  throw RuntimeError(number, std::move(description));
}

// An object without a default value ends here with 438. Conversions, arithmetic and comparisons
// call DefaultValue when they meet an object, so an override makes the object usable in all of
// them.
Value Object::DefaultValue() { Raise(438); }

// ---------------------------------------------------------------------------------------------
// Payloads

static bool AllAscii(const std::string& s) {
  // The bytes are read as unsigned because plain char may be signed, and then no byte would reach
  // 0x80.
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// The flag is computed from the member text, since s has been moved from by then; text must
// therefore be declared before ascii. Code that changes text later has to keep the flag right,
// because CharCount trusts it and then counts bytes.
StringData::StringData(std::string s) : text(std::move(s)), ascii(AllAscii(text)) {}

Value Value::Str(std::string s) {
  Value v;
  v.t_ = VType::String;
  // No AddRef here, unlike in the overload below: the value takes over the reference the new
  // payload starts with.
  v.u_.p = new StringData(std::move(s));
  return v;
}

Value Value::Str(Ref<StringData> s) {
  // A null reference becomes an empty string, so a String made here has a payload and RawString
  // can be used without a check.
  if (!s) return Str(std::string());
  Value v;
  v.t_ = VType::String;
  v.u_.p = s.get();
  s->AddRef();
  return v;
}

// A null reference is allowed and makes Nothing: the type is Object and the pointer is null. This
// is why the conversions test the pointer before they ask for a default value.
Value Value::Obj(Ref<Object> o) {
  Value v;
  v.t_ = VType::Object;
  v.u_.p = o.get();
  if (o) o->AddRef();
  return v;
}

Value Value::Arr(Ref<ArrayData> a) {
  // There is no Array value without a payload; a null reference gives Empty instead.
  if (!a) return Value();
  Value v;
  v.t_ = VType::Array;
  v.u_.p = a.get();
  a->AddRef();
  return v;
}

// Judged by the type alone. A String that holds "12" is not numeric here, while Empty is, because
// it converts to 0.
bool Value::IsNumeric() const noexcept {
  switch (t_) {
    case VType::Empty: case VType::Integer: case VType::Long: case VType::Single:
    case VType::Double: case VType::Currency: case VType::Date: case VType::Boolean:
    case VType::Byte:
      return true;
    default:
      return false;
  }
}

Value DefaultOf(VType declared) {
  switch (declared) {
    case VType::Integer: return Value::Int(0);
    case VType::Long: return Value::Lng(0);
    case VType::Single: return Value::Sng(0);
    case VType::Double: return Value::Dbl(0);
    case VType::Currency: return Value::CurScaled(0);
    case VType::Date: return Value::Date(0);
    case VType::String: return Value::Str(std::string());
    case VType::Object: return Value::Nothing();
    case VType::Boolean: return Value::Bool(false);
    case VType::Byte: return Value::Byt(0);
    case VType::Error: return Value::Err(0);
    // Variant and the remaining types start as Empty.
    default: return Value();
  }
}

Ref<ArrayData> ArrayData::Make(VType elementType, const std::vector<Dim>& dims) {
  std::size_t total = 1;
  for (const Dim& d : dims) {
    if (d.count < 0) Raise(9);
    total *= static_cast<std::size_t>(d.count);
    // Checked after each dimension, so the product is stopped at 2^28 elements before further
    // factors can make it overflow. A count of 0 is valid and gives an array without elements.
    if (total > (std::size_t(1) << 28)) Raise(7);
  }
  Ref<ArrayData> a(new ArrayData);
  a->elementType = elementType;
  a->dims = dims;
  // With no dimensions the product is still 1, so the empty case must be asked for explicitly.
  a->items.assign(dims.empty() ? 0 : total, DefaultOf(elementType));
  return a;
}

Ref<ArrayData> ArrayData::Clone() const {
  Ref<ArrayData> a(new ArrayData);
  a->elementType = elementType;
  a->dims = dims;
  a->items.reserve(items.size());
  for (const Value& v : items) {
    // Value::Arr would only share the inner array, so it is cloned as well. A change inside the
    // copy then cannot reach the source.
    if (v.IsArray()) a->items.push_back(Value::Arr(v.RawArray()->Clone()));
    else a->items.push_back(v);
  }
  return a;
}

Value& ArrayData::At1(std::int32_t i) {
  if (dims.size() != 1) Raise(9);
  // Subtracted in 64 bits, so an extreme index cannot wrap round into the valid range. With lower
  // bound 1 and count 3, index 3 gives offset 2 and index 4 raises error 9.
  std::int64_t off = std::int64_t(i) - dims[0].lower;
  if (off < 0 || off >= dims[0].count) Raise(9);
  return items[static_cast<std::size_t>(off)];
}

// The first index varies fastest. For counts 2 and 3 with lower bounds 0, the indices (1, 2) give
// 1 * 1 + 2 * 2 = 5, the last of the six items. Indices pass through ToLong, so a fraction is
// rounded and text that is no number raises 13.
Value& ArrayData::At(const Value* indices, std::size_t n) {
  if (n != dims.size()) Raise(9);
  std::size_t off = 0, stride = 1;
  for (std::size_t k = 0; k < n; ++k) {
    std::int64_t i = std::int64_t(indices[k].ToLong()) - dims[k].lower;
    if (i < 0 || i >= dims[k].count) Raise(9);
    off += static_cast<std::size_t>(i) * stride;
    stride *= static_cast<std::size_t>(dims[k].count);
  }
  return items[off];
}

// ---------------------------------------------------------------------------------------------
// Text

std::size_t CharCount(const StringData& s) {
  if (s.ascii) return s.text.size();
  std::size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted: "año" has four bytes and
  // gives 3.
  for (unsigned char c : s.text)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// Turns a character index counted from 0 into a byte offset. In "año" index 2 gives 3, since ñ
// takes two bytes. An index past the end gives the size of the string, so the result can go
// straight to substr.
std::size_t ByteOffset(const std::string& s, bool ascii, std::size_t charIndex) {
  if (ascii) return charIndex < s.size() ? charIndex : s.size();
  std::size_t i = 0, n = 0;
  while (i < s.size()) {
    if (n == charIndex) return i;
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    ++n;
  }
  return s.size();
}

// Case mapping covers ASCII and the Latin-1 letters (two-byte UTF-8 C3 xx), which is what the
// Spanish texts of user code need.
static std::string MapCase(std::string_view s, bool upper) {
  std::string r(s);
  for (std::size_t i = 0; i < r.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(r[i]);
    if (c < 0x80) {
      if (upper && c >= 'a' && c <= 'z') r[i] = char(c - 32);
      else if (!upper && c >= 'A' && c <= 'Z') r[i] = char(c + 32);
    } else if (c == 0xC3 && i + 1 < r.size()) {
      // The second byte decides the letter: ñ is C3 B1 and Ñ is C3 91, 0x20 apart. B7 and 97 are
      // the signs ÷ and ×, which would otherwise turn into each other. ÿ and ß lie outside the
      // ranges, as their counterparts are not in this block. The length in bytes never changes.
      unsigned char d = static_cast<unsigned char>(r[i + 1]);
      if (upper && d >= 0xA0 && d <= 0xBE && d != 0xB7) r[i + 1] = char(d - 0x20);
      else if (!upper && d >= 0x80 && d <= 0x9E && d != 0x97) r[i + 1] = char(d + 0x20);
      // Steps over the second byte, which has been dealt with.
      ++i;
    }
  }
  return r;
}
std::string LowerCase(std::string_view s) { return MapCase(s, false); }
std::string UpperCase(std::string_view s) { return MapCase(s, true); }

// Folds ASCII letters only, so "Ñ" and "ñ" differ here although LowerCase maps one to the other.
bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    unsigned char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x += 32;
    if (y >= 'A' && y <= 'Z') y += 32;
    if (x != y) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Numbers

double RoundHalfEven(double d) {
  // 2.5 gives 2 and 3.5 gives 4. The result follows the thread's rounding mode, so code that
  // changes the mode would change the conversions to whole numbers too.
  double r = std::nearbyint(d);  // default rounding mode: to nearest, ties to even
  return r;
}

std::string FormatDouble(double d, int significant) {
  // Also catches negative zero, which would print as "-0".
  if (d == 0) return "0";
  // "1.5E+20" stays; C writes at least two exponent digits as VBA does.
  return orv::FormatText("%.*G", significant, d);
}

std::string FormatCurrency(std::int64_t scaled) {
  bool neg = scaled < 0;
  // The most negative value has no positive counterpart in 64 bits, so 1 is added before the sign
  // change and again afterwards in unsigned arithmetic.
  std::uint64_t m = neg ? std::uint64_t(-(scaled + 1)) + 1 : std::uint64_t(scaled);
  std::string s = std::to_string(m / 10000);
  std::uint64_t frac = m % 10000;
  if (frac) {
    char buf[8];
    // Padding to four digits keeps the zeros after the point: a remainder of 50 becomes "0050" and
    // then "005", while 5000 becomes "5".
    std::snprintf(buf, sizeof buf, "%04u", unsigned(frac));
    std::string f = buf;
    while (!f.empty() && f.back() == '0') f.pop_back();
    s += "." + f;
  }
  return neg ? "-" + s : s;
}

static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reports failure by returning false and leaves out untouched, so each caller decides what text
// that is no number means: StringToDouble raises 13, CompareValues orders it after numbers, and
// ValOf returns 0.
bool ParseNumber(std::string_view s, double& out) {
  std::size_t i = 0, n = s.size();
  while (i < n && IsBlank(s[i])) ++i;
  while (n > i && IsBlank(s[n - 1])) --n;
  if (i == n) return false;
  std::string_view t = s.substr(i, n - i);
  if (t.size() > 2 && t[0] == '&' && (t[1] == 'H' || t[1] == 'h' || t[1] == 'O' || t[1] == 'o')) {
    int base = (t[1] == 'H' || t[1] == 'h') ? 16 : 8;
    std::uint64_t v = 0;
    for (std::size_t k = 2; k < t.size(); ++k) {
      char c = t[k];
      int dgt;
      if (c >= '0' && c <= '9') dgt = c - '0';
      else if (base == 16 && c >= 'a' && c <= 'f') dgt = c - 'a' + 10;
      else if (base == 16 && c >= 'A' && c <= 'F') dgt = c - 'A' + 10;
      else return false;
      if (dgt >= base) return false;
      v = v * base + dgt;
      // Tested after every digit, so v stays far from the limit of 64 bits however long the text
      // is.
      if (v > 0xFFFFFFFFull) return false;
    }
    // Up to four digits that fit in 16 bits are read as a signed Integer, and longer text as a
    // signed Long. "&HFFFF" is -1, "&H0FFFF" is 65535 because it has five digits, and "&HFFFFFFFF"
    // is -1 again.
    out = v <= 0xFFFF && t.size() <= 6 ? double(std::int16_t(v)) : double(std::int32_t(std::uint32_t(v)));
    return true;
  }
  // The copy adds the terminating zero that the C conversion needs and a string_view need not
  // have.
  std::string buf(t);
  // Thousands separators are not accepted; the decimal separator is '.'.
  const char* b = buf.c_str();
  char* e = nullptr;
  errno = 0;
  double v = orv::StrToD(b, &e);
  if (e == b) return false;
  while (*e && IsBlank(*e)) ++e;
  // Whatever is left after the number makes the whole text invalid; "12abc" is refused here,
  // although ValOf takes the 12.
  if (*e) return false;
  // strtod accepts "inf", "nan" and hex floats; VBA does not.
  for (char c : buf)
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-' || c == 'e' ||
          c == 'E' || IsBlank(c)))
      return false;
  out = v;
  return true;
}

// Reads as much of the start as forms a number and never raises. Blanks between digits are
// skipped, so "1 2 3" gives 123, and "1.2.3" stops at the second point and gives 1.2.
double ValOf(std::string_view s) {
  std::string digits;
  std::size_t i = 0;
  auto skip = [&] {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
  };
  skip();
  if (i + 1 < s.size() && s[i] == '&' && (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
    std::string t = "&";
    t += s[i + 1];
    for (i += 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) t += s[i];
    double v;
    // Goes through ParseNumber so that the sign rule for short hex text holds here too.
    return ParseNumber(t, v) ? v : 0;
  }
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) digits += s[i++];
  bool dot = false, exp = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == ' ' || c == '\t') continue;
    if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    else if (c == '.' && !dot && !exp) { dot = true; digits += c; }
    else if ((c == 'e' || c == 'E' || c == 'd' || c == 'D') && !exp) {
      exp = true;
      // D is accepted as an exponent letter but written as e, the form the C conversion knows:
      // "1D3" gives 1000.
      digits += 'e';
      // A sign is taken only straight after the exponent letter; elsewhere it ends the number.
      if (i + 1 < s.size() && (s[i + 1] == '-' || s[i + 1] == '+')) digits += s[++i];
    } else break;
  }
  double v = orv::AtoF(digits.c_str());
  return std::isfinite(v) ? v : 0;
}

// ---------------------------------------------------------------------------------------------
// Dates

static std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
  // January and February are counted with the year before. The leap day then falls at the end of
  // the shifted year and the month lengths need no special case.
  y -= m <= 2;
  // C++ division cuts toward zero, so 399 is subtracted first to round negative years down to
  // their 400-year block.
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // A block of 400 years has 146097 days, and 719468 moves day 0 to 1 January 1970. That date
  // becomes year 1969, block 4, day 135080 of the block: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// The inverse of DaysFromCivil, with the same shifted year that starts in March. The two must
// change together.
static void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out of the day count first, so that dividing by 365 gives the right year
  // even on the last day of a leap year.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // January and February go back to the calendar year they belong to.
  y = static_cast<int>(yy + (m <= 2));
}

// Day 0 of a Date value, as a count from 1970: -25569.
static const std::int64_t kEpoch = DaysFromCivil(1899, 12, 30);

double DateFromParts(int year, int month, int day) {
  // Month and day may overflow as in DateSerial(2020, 14, 0).
  std::int64_t y = year, m = month - 1;
  // Rounds down for negative months too. Month 14 of 2020 becomes February 2021, and month 0
  // becomes December of the year before.
  y += m >= 0 ? m / 12 : (m - 11) / 12;
  m = ((m % 12) + 12) % 12;
  // Days are counted from the first of the month, so day 0 is the last day of the month before:
  // DateFromParts(2020, 14, 0) is 31 January 2021.
  std::int64_t days = DaysFromCivil(y, unsigned(m + 1), 1) + (day - 1);
  return double(days - kEpoch);
}

double TimeFromParts(int hour, int minute, int second) {
  // Nothing is limited to one day: 36 hours give 1.5.
  return (hour * 3600.0 + minute * 60.0 + second) / 86400.0;
}

void PartsOfDate(double d, int& year, int& month, int& day, int& hour, int& minute, int& second) {
  double whole = std::floor(d);
  double frac = std::fabs(d - std::trunc(d));
  // Before day 0 the whole part counts days backwards, but the fraction still runs forward within
  // the day. -1.25 is 29 December 1899 at 6:00, so the day comes from cutting toward zero and not
  // from floor.
  std::int64_t days = static_cast<std::int64_t>(d < 0 ? std::ceil(d) : whole);
  CivilFromDays(days + kEpoch, year, month, day);
  long secs = std::lround(frac * 86400.0);
  // Rounding can reach a full day just before midnight. The day has already been fixed, so the
  // time stays at 23:59:59.
  if (secs >= 86400) secs = 86399;
  hour = int(secs / 3600);
  minute = int((secs / 60) % 60);
  second = int(secs % 60);
}

std::string FormatDate(double d) {
  int y, mo, da, h, mi, s;
  PartsOfDate(d, y, mo, da, h, mi, s);
  char buf[64];
  // A whole number shows only the date and a value between -1 and 1 only the time, so 0.25 is
  // "6:00:00" and 1.5 is "31/12/1899 12:00:00". Zero has neither part and is shown as the date
  // 30/12/1899.
  bool hasDate = std::trunc(d) != 0, hasTime = d != std::trunc(d);
  std::string r;
  if (hasDate || !hasTime) {
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", da, mo, y);
    r = buf;
  }
  if (hasTime) {
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, mi, s);
    if (!r.empty()) r += ' ';
    r += buf;
  }
  return r;
}

// ---------------------------------------------------------------------------------------------
// Conversions

static double StringToDouble(const std::string& s) {
  double d;
  if (ParseNumber(s, d)) return d;
  // The words are accepted in any case. True is -1, the same number a Boolean holds.
  if (EqualsNoCase(s, "True")) return -1;
  if (EqualsNoCase(s, "False")) return 0;
  Raise(13);
}

// Each type reads its own member of the union, so t_ must match what was stored. Boolean shares
// the 16-bit member with Integer. An object hands over to its default value, which may itself need
// converting.
double Value::ToDoubleSlow() const {
  switch (t_) {
    case VType::Empty: return 0;
    case VType::Integer: case VType::Boolean: return u_.i16;
    case VType::Long: case VType::Error: if (t_ == VType::Error) Raise(13); return u_.i32;
    case VType::Single: return u_.f32;
    case VType::Double: case VType::Date: return u_.f64;
    case VType::Currency: return double(u_.cur) / 10000.0;
    case VType::Byte: return u_.u8;
    case VType::String: return StringToDouble(RawString());
    case VType::Null: Raise(94);
    case VType::Object:
      if (!u_.p) Raise(91);
      return RawObject()->DefaultValue().ToDouble();
    default: Raise(13);
  }
}

static std::int64_t RoundToInt64(double d) {
  // The limit lies a little below the largest 64-bit integer, so the cast after rounding stays
  // defined. Infinity and NaN raise 6 as well.
  if (!std::isfinite(d) || d > 9.2e18 || d < -9.2e18) Raise(6);
  return static_cast<std::int64_t>(RoundHalfEven(d));
}

std::int32_t Value::ToLongSlow() const {
  switch (t_) {
    case VType::Long: return u_.i32;
    case VType::Integer: case VType::Boolean: return u_.i16;
    case VType::Byte: return u_.u8;
    case VType::Empty: return 0;
    default: {
      std::int64_t v = t_ == VType::Currency ? RoundToInt64(double(u_.cur) / 10000.0) : RoundToInt64(ToDouble());
      if (v < INT32_MIN || v > INT32_MAX) Raise(6);
      return static_cast<std::int32_t>(v);
    }
  }
}

std::int16_t Value::ToInteger() const {
  if (t_ == VType::Integer || t_ == VType::Boolean) return u_.i16;
  std::int32_t v = ToLong();
  if (v < INT16_MIN || v > INT16_MAX) Raise(6);
  return static_cast<std::int16_t>(v);
}

// A Boolean True is -1 and therefore raises 6 instead of giving 1 or 255.
std::uint8_t Value::ToByte() const {
  std::int32_t v = ToLong();
  if (v < 0 || v > 255) Raise(6);
  return static_cast<std::uint8_t>(v);
}

float Value::ToSingle() const {
  double d = ToDouble();
  // Only a finite number that float cannot hold is an overflow; infinity passes through.
  if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) Raise(6);
  return static_cast<float>(d);
}

std::int64_t Value::ToCurrency() const {
  if (t_ == VType::Currency) return u_.cur;
  double d = ToDouble() * 10000.0;
  // The limit is just under 2^63, which keeps the scaled and rounded value inside 64 bits.
  if (!std::isfinite(d) || std::fabs(d) > 9.2233720368547e18) Raise(6);
  return static_cast<std::int64_t>(RoundHalfEven(d));
}

double Value::ToDate() const {
  if (t_ == VType::String) {
    // Accepts dd/mm/yyyy [h:mm[:ss]], yyyy-mm-dd [h:mm[:ss]] and numbers.
    const std::string& s = RawString();
    int a = 0, b = 0, c = 0, h = 0, mi = 0, se = 0;
    char s1 = 0, s2 = 0;
    int n = std::sscanf(s.c_str(), "%d%c%d%c%d %d:%d:%d", &a, &s1, &b, &s2, &c, &h, &mi, &se);
    // Five items are three numbers and two separators, so the time may be missing. Both separators
    // must be the same.
    if (n >= 5 && s1 == s2 && (s1 == '/' || s1 == '-')) {
      // A first number above 31 cannot be a day and is read as the year. Otherwise the day comes
      // first: "01/02/2020" is 1 February.
      double d = a > 31 ? DateFromParts(a, b, c) : DateFromParts(c, b, a);
      // Before day 0 the time is subtracted, which matches how PartsOfDate reads the fraction.
      return d + (d < 0 ? -1 : 1) * TimeFromParts(h, mi, se);
    }
    n = std::sscanf(s.c_str(), "%d:%d:%d", &h, &mi, &se);
    // A time alone is a fraction of day 0: "6:00" gives 0.25.
    if (n >= 2) return TimeFromParts(h, mi, se);
    double d;
    if (ParseNumber(s, d)) return d;
    Raise(13);
  }
  double d = ToDouble();
  // The range runs from 1 January 100 to the end of 31 December 9999.
  if (d < -657434.0 || d > 2958465.99999) Raise(6);
  return d;
}

bool Value::ToBool() const {
  switch (t_) {
    case VType::Boolean: case VType::Integer: return u_.i16 != 0;
    case VType::Long: return u_.i32 != 0;
    // Text must be a number, True or False; other text raises 13.
    case VType::String: return StringToDouble(RawString()) != 0;
    default: return ToDouble() != 0;
  }
}

std::string Value::ToString() const {
  switch (t_) {
    case VType::String: return RawString();
    case VType::Empty: return std::string();
    case VType::Integer: return std::to_string(u_.i16);
    case VType::Long: return std::to_string(u_.i32);
    case VType::Byte: return std::to_string(u_.u8);
    case VType::Boolean: return u_.i16 ? "True" : "False";
    case VType::Single: return FormatDouble(u_.f32, 7);
    // Fifteen digits hide the binary noise of a Double, so 0.1 + 0.2 shows as "0.3"; a Single gets
    // seven.
    case VType::Double: return FormatDouble(u_.f64, 15);
    case VType::Currency: return FormatCurrency(u_.cur);
    case VType::Date: return FormatDate(u_.f64);
    case VType::Error: return "Error " + std::to_string(u_.i32);
    case VType::Null: Raise(94);
    case VType::Object:
      if (!u_.p) Raise(91);
      return RawObject()->DefaultValue().ToString();
    default: Raise(13);
  }
}

Ref<Object> Value::ToObject() const {
  // Only the type is tested, so Nothing passes and gives a null reference that the caller has to
  // expect.
  if (t_ != VType::Object) Raise(424);
  return Ref<Object>::Share(RawObject());
}

// A value that already has the type, or is meant for a Variant, comes back unconverted. Nothing
// converts into an Object or an Error, so other types raise 13 there.
Value Value::ConvertTo(VType declared) const {
  if (declared == t_) return *this;
  switch (declared) {
    case VType::Variant: return *this;
    case VType::Integer: return Int(ToInteger());
    case VType::Long: return Lng(ToLong());
    case VType::Single: return Sng(ToSingle());
    case VType::Double: return Dbl(ToDouble());
    case VType::Currency: return CurScaled(ToCurrency());
    case VType::Date: return Date(ToDate());
    case VType::String: return Str(ToString());
    case VType::Boolean: return Bool(ToBool());
    case VType::Byte: return Byt(ToByte());
    case VType::Object:
      if (t_ != VType::Object) Raise(13);
      return *this;
    case VType::Error:
      if (t_ != VType::Error) Raise(13);
      return *this;
    default: Raise(13);
  }
}

// ---------------------------------------------------------------------------------------------
// Operators

namespace {

// Ranks of the numeric types for the result type of arithmetic.
int Rank(VType t) {
  // The operand with the higher rank sets the result type, so the order matters: Currency wins
  // over Double, and Date wins over both. String ranks with Double because arithmetic turns it
  // into one.
  switch (t) {
    case VType::Byte: return 1;
    case VType::Boolean: case VType::Integer: case VType::Empty: return 2;
    case VType::Long: return 3;
    case VType::Single: return 4;
    case VType::Double: case VType::String: return 5;
    case VType::Currency: return 6;
    case VType::Date: return 7;
    default: return 0;
  }
}

// With promote a result that does not fit moves to the next wider type, otherwise it raises 6. The
// Integer product 200 * 200 = 40000 becomes a Long, and the Byte difference 5 - 10 becomes the
// Integer -5. After Long comes Double.
Value MakeIntegral(std::int64_t r, VType t, bool promote) {
  if (t == VType::Byte) {
    if (r >= 0 && r <= 255) return Value::Byt(std::uint8_t(r));
    if (!promote) Raise(6);
    t = VType::Integer;
  }
  if (t == VType::Integer) {
    if (r >= INT16_MIN && r <= INT16_MAX) return Value::Int(std::int16_t(r));
    if (!promote) Raise(6);
    t = VType::Long;
  }
  if (r >= INT32_MIN && r <= INT32_MAX) return Value::Lng(std::int32_t(r));
  if (!promote) Raise(6);
  return Value::Dbl(double(r));
}

Value Arith(BinOp op, const Value& a, const Value& b, bool promote) {
  VType ta = a.type(), tb = b.type();
  // Null is tested before the other types, so Null with an array or an object is still Null.
  if (ta == VType::Null || tb == VType::Null) return Value::Null();
  if (ta == VType::Object || tb == VType::Object) {
    // The Value() after Raise is never reached; it only gives both branches of the conditional the
    // same type. The call is repeated because a default value may be an object again.
    Value da = ta == VType::Object ? a.ToObject() ? a.RawObject()->DefaultValue() : (Raise(91), Value()) : a;
    Value db = tb == VType::Object ? b.ToObject() ? b.RawObject()->DefaultValue() : (Raise(91), Value()) : b;
    return Arith(op, da, db, promote);
  }
  if (ta == VType::Array || tb == VType::Array || ta == VType::Error || tb == VType::Error) Raise(13);
  // Two strings are joined, so "1" + "2" is "12". With a number on one side the string is
  // converted: "1" + 2 is the Double 3.
  if (op == BinOp::Add && (ta == VType::String && tb == VType::String)) {
    if (a.RawString().size() + b.RawString().size() > kMaxStringBytes) Raise(14);
    return Value::Str(a.RawString() + b.RawString());
  }
  if (op == BinOp::Add && ((ta == VType::String && tb == VType::Empty) || (ta == VType::Empty && tb == VType::String)))
    return ta == VType::String ? a : b;
  int ra = Rank(ta), rb = Rank(tb);
  // Both Empty: an Integer 0 result.
  VType rt = ra >= rb ? ta : tb;
  // Booleans are added as numbers, so True + True is the Integer -2.
  if (rt == VType::Empty || rt == VType::Boolean) rt = VType::Integer;
  if (rt == VType::String) rt = VType::Double;
  if (op == BinOp::Div || op == BinOp::Pow) {
    double x = a.ToDouble(), y = b.ToDouble();
    if (op == BinOp::Div) {
      // Zero divided by zero is an overflow; any other number divided by zero is a division by
      // zero.
      if (y == 0) Raise(x == 0 ? 6 : 11);
      double r = x / y;
      if (rt == VType::Currency) return Value::CurScaled(Value::Dbl(r).ToCurrency());
      // A Single stays Single only if the other operand does not rank above it. Whole numbers fall
      // through to Double, so 1 / 2 is 0.5.
      if (rt == VType::Single && (ta == VType::Single || tb == VType::Single) && Rank(ta) <= 4 && Rank(tb) <= 4)
        return Value::Sng(float(r));
      if (!std::isfinite(r)) Raise(6);
      return Value::Dbl(r);
    }
    // Zero to a negative power and a negative base with a fractional exponent are both invalid
    // arguments; the second shows up as NaN.
    if (x == 0 && y < 0) Raise(5);
    double r = std::pow(x, y);
    if (std::isnan(r)) Raise(5);
    if (!std::isfinite(r)) Raise(6);
    return Value::Dbl(r);
  }
  if (op == BinOp::IntDiv || op == BinOp::Mod) {
    // Operands are rounded to integers; the result is Integer when both fit, else Long.
    VType it = (ra <= 2 && rb <= 2) ? (ta == VType::Byte && tb == VType::Byte ? VType::Byte : VType::Integer) : VType::Long;
    std::int64_t x, y;
    if (it == VType::Long) { x = a.ToLong(); y = b.ToLong(); }
    else { x = a.ToInteger(); y = b.ToInteger(); }
    if (y == 0) Raise(11);
    std::int64_t r = op == BinOp::IntDiv ? x / y : x % y;
    return MakeIntegral(r, it, promote);
  }
  switch (rt) {
    case VType::Byte: case VType::Integer: case VType::Long: {
      std::int64_t x = rt == VType::Long ? a.ToLong() : (ta == VType::Byte ? a.RawByte() : a.ToInteger());
      std::int64_t y = rt == VType::Long ? b.ToLong() : (tb == VType::Byte ? b.RawByte() : b.ToInteger());
      // Two 32-bit operands cannot overflow 64 bits, even in a product, so the exact result
      // reaches MakeIntegral for the range check.
      std::int64_t r = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
      return MakeIntegral(r, rt, promote);
    }
    case VType::Single: {
      double x = a.ToDouble(), y = b.ToDouble();
      double r = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
      if (std::fabs(r) > std::numeric_limits<float>::max()) {
        if (!promote) Raise(6);
        return Value::Dbl(r);
      }
      return Value::Sng(float(r));
    }
    case VType::Currency: {
      if (op == BinOp::Mul) {
        // Multiplying the scaled integers would apply the factor 10000 twice. The product is
        // formed unscaled and scaled once: 1.5 * 2 is 3, stored as 30000.
        double r = a.ToDouble() * b.ToDouble();
        return Value::CurScaled(Value::Dbl(r).ToCurrency());
      }
      std::int64_t x = a.ToCurrency(), y = b.ToCurrency(), r;
      // Works on the scaled integers, so sums are exact to the last decimal. The builtins return
      // true on overflow.
      if (op == BinOp::Add ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)) Raise(6);
      return Value::CurScaled(r);
    }
    case VType::Date: {
      double x = a.ToDouble(), y = b.ToDouble();
      double r = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
      // The difference of two dates is a number of days, while a date plus or minus a number is
      // still a date.
      if (op == BinOp::Sub && ta == VType::Date && tb == VType::Date) return Value::Dbl(r);
      if (op == BinOp::Mul) return Value::Dbl(r);
      return Value::Date(r);
    }
    default: {
      double x = a.ToDouble(), y = b.ToDouble();
      double r = op == BinOp::Add ? x + y : op == BinOp::Sub ? x - y : x * y;
      if (!std::isfinite(r)) Raise(6);
      return Value::Dbl(r);
    }
  }
}

// Whether a Variant string can stand for a number in a comparison with a number.
int CompareValues(const Value& a, const Value& b, bool& isNull) {
  // The result is -1, 0 or 1. When isNull is set the 0 says nothing about the order, so callers
  // must test the flag first.
  isNull = false;
  VType ta = a.type(), tb = b.type();
  if (ta == VType::Null || tb == VType::Null) { isNull = true; return 0; }
  if (ta == VType::Object && !a.IsNothing()) return CompareValues(a.RawObject()->DefaultValue(), b, isNull);
  if (tb == VType::Object && !b.IsNothing()) return CompareValues(a, b.RawObject()->DefaultValue(), isNull);
  // An object that is still here is Nothing, which has no default value to compare.
  if (ta == VType::Object || tb == VType::Object) Raise(91);
  if (ta == VType::Array || tb == VType::Array || ta == VType::Error || tb == VType::Error) Raise(13);
  if (ta == VType::String && tb == VType::String) {
    // Compares bytes, so case counts and "B" comes before "a".
    int c = a.RawString().compare(b.RawString());
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if (ta == VType::String || tb == VType::String) {
    // Empty against a string compares as "".
    if (ta == VType::Empty) return b.RawString().empty() ? 0 : -1;
    if (tb == VType::Empty) return a.RawString().empty() ? 0 : 1;
    const std::string& s = ta == VType::String ? a.RawString() : b.RawString();
    double d;
    // A number is less than a string that is not a number.
    if (!ParseNumber(s, d)) return ta == VType::String ? 1 : -1;
    // Text that reads as a number is compared by its value: "10" is greater than 9.
    double x = ta == VType::String ? d : a.ToDouble();
    double y = tb == VType::String ? d : b.ToDouble();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // Compared as integers, because large amounts have more digits than a Double can keep apart.
  if (ta == VType::Currency && tb == VType::Currency) {
    return a.RawCurrency() < b.RawCurrency() ? -1 : a.RawCurrency() > b.RawCurrency() ? 1 : 0;
  }
  if ((ta == VType::Long || ta == VType::Integer) && (tb == VType::Long || tb == VType::Integer)) {
    std::int32_t x = a.ToLong(), y = b.ToLong();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  double x = a.ToDouble(), y = b.ToDouble();
  // A Single compares at its own precision.
  if (ta == VType::Single || tb == VType::Single) {
    // A Single 0.1 equals a Currency 0.1 because both are cut to float. Against a Double 0.1
    // nothing is cut, and the Single is the greater one.
    if (ta != VType::Double && tb != VType::Double) { x = float(x); y = float(y); }
  }
  return x < y ? -1 : x > y ? 1 : 0;
}

Value Logical(BinOp op, const Value& a, const Value& b) {
  VType ta = a.type(), tb = b.type();
  // Two Booleans give a Boolean. The default branch is the implication: false only for True with
  // False.
  if (ta == VType::Boolean && tb == VType::Boolean) {
    bool x = a.RawInt() != 0, y = b.RawInt() != 0, r;
    switch (op) {
      case BinOp::And: r = x && y; break;
      case BinOp::Or: r = x || y; break;
      case BinOp::Xor: r = x != y; break;
      case BinOp::Eqv: r = x == y; break;
      default: r = !x || y; break;
    }
    return Value::Bool(r);
  }
  // Null propagates except where the other operand decides (False And Null = False, ...).
  if (ta == VType::Null || tb == VType::Null) {
    const Value& other = ta == VType::Null ? b : a;
    if (other.IsNull()) return Value::Null();
    std::int32_t o = other.ToLong();
    // Zero decides an And whatever the Null stands for, so the result is False or a Long 0,
    // depending on the known operand.
    if (op == BinOp::And && o == 0) return ta == VType::Null ? Value::Int(0).ConvertTo(tb == VType::Boolean ? VType::Boolean : VType::Long) : Value::Bool(false).ConvertTo(ta == VType::Boolean ? VType::Boolean : VType::Long);
    // All bits set decides an Or in the same way.
    if (op == BinOp::Or && o == -1) return other;
    return Value::Null();
  }
  bool small = (Rank(ta) <= 2 && Rank(tb) <= 2);
  std::int32_t x = a.ToLong(), y = b.ToLong(), r;
  switch (op) {
    case BinOp::And: r = x & y; break;
    case BinOp::Or: r = x | y; break;
    case BinOp::Xor: r = x ^ y; break;
    case BinOp::Eqv: r = ~(x ^ y); break;
    default: r = ~x | y; break;
  }
  // The cast drops the high bits that Eqv and the implication set: 5 Eqv 5 is -1 in 32 bits and
  // 255 as a Byte.
  if (ta == VType::Byte && tb == VType::Byte) return Value::Byt(std::uint8_t(r));
  if (small) return Value::Int(std::int16_t(r));
  return Value::Lng(r);
}

}  // namespace

int Compare(const Value& a, const Value& b, bool& isNull) { return CompareValues(a, b, isNull); }

bool LikeMatch(std::string_view text, std::string_view pat) {
  // Decode both into code points.
  auto decode = [](std::string_view s) {
    // Matching works on whole characters, so that ? takes one ñ and not just its first byte.
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < s.size();) {
      unsigned char c = s[i];
      char32_t cp;
      int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
      cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      // The bound on i + k keeps a sequence cut off at the end from being read past the string.
      for (int k = 1; k < len && i + k < s.size(); ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
      out.push_back(cp);
      i += len;
    }
    return out;
  };
  std::vector<char32_t> t = decode(text), p = decode(pat);
  // Matches pattern p[pi..] against t[ti..]; iterative with backtracking on '*'.
  std::size_t ti = 0, pi = 0, starP = std::string::npos, starT = 0;
  auto matchOne = [&](std::size_t& pj, char32_t ch) -> int {  // 1 match, 0 no, -1 bad pattern
    char32_t pc = p[pj];
    if (pc == '?') { ++pj; return 1; }
    if (pc == '#') { ++pj; return ch >= '0' && ch <= '9'; }
    if (pc == '[') {
      std::size_t k = pj + 1;
      bool neg = k < p.size() && p[k] == '!';
      if (neg) ++k;
      bool hit = false;
      bool first = true;
      // A ] straight after [ or [! is an ordinary member and does not close the list.
      while (k < p.size() && (p[k] != ']' || first)) {
        first = false;
        char32_t lo = p[k], hi = lo;
        // A minus makes a range only between two members; in "[a-]" it stands for itself.
        if (k + 2 < p.size() && p[k + 1] == '-' && p[k + 2] != ']') { hi = p[k + 2]; k += 2; }
        if (ch >= lo && ch <= hi) hit = true;
        ++k;
      }
      // The list was never closed. The caller turns -1 into error 93.
      if (k >= p.size()) return -1;
      pj = k + 1;
      return hit != neg;
    }
    ++pj;
    return pc == ch;
  };
  while (ti < t.size()) {
    if (pi < p.size() && p[pi] == '*') { starP = ++pi; starT = ti; continue; }
    if (pi < p.size()) {
      // Works on a copy, so a failed match leaves pi where it was.
      std::size_t pj = pi;
      int m = matchOne(pj, t[ti]);
      if (m < 0) Raise(93);
      if (m) { pi = pj; ++ti; continue; }
    }
    if (starP == std::string::npos) return false;
    pi = starP;
    ti = ++starT;
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

// The promote flag reaches arithmetic only; the other operators have a result type that does not
// depend on it.
Value ApplyBinary(BinOp op, const Value& a, const Value& b, bool promote) {
  switch (op) {
    case BinOp::Add: case BinOp::Sub: case BinOp::Mul: case BinOp::Div:
    case BinOp::IntDiv: case BinOp::Mod: case BinOp::Pow:
      return Arith(op, a, b, promote);
    case BinOp::Concat: {
      // A single Null counts as an empty string, and only two of them give Null. This differs from
      // +, where one Null is enough.
      if (a.IsNull() && b.IsNull()) return Value::Null();
      std::string s = a.IsNull() ? std::string() : a.ToString();
      if (!b.IsNull()) {
        std::string t = b.ToString();
        if (s.size() + t.size() > kMaxStringBytes) Raise(14);
        s += t;
      }
      return Value::Str(std::move(s));
    }
    case BinOp::Eq: case BinOp::Ne: case BinOp::Lt: case BinOp::Le: case BinOp::Gt: case BinOp::Ge: {
      bool isNull;
      int c = CompareValues(a, b, isNull);
      if (isNull) return Value::Null();
      bool r = op == BinOp::Eq ? c == 0 : op == BinOp::Ne ? c != 0 : op == BinOp::Lt ? c < 0
             : op == BinOp::Le ? c <= 0 : op == BinOp::Gt ? c > 0 : c >= 0;
      return Value::Bool(r);
    }
    case BinOp::Like:
      if (a.IsNull() || b.IsNull()) return Value::Null();
      return Value::Bool(LikeMatch(a.ToString(), b.ToString()));
    case BinOp::Is:
      if (!a.IsObject() || !b.IsObject()) Raise(424);
      // Compares identity, not default values. Nothing Is Nothing is True because both pointers
      // are null.
      return Value::Bool(a.RawObject() == b.RawObject());
    default:
      return Logical(op, a, b);
  }
}

Value Negate(const Value& a) {
  switch (a.type()) {
    case VType::Null: return a;
    case VType::Empty: return Value::Int(0);
    case VType::Integer: case VType::Boolean:
      // -32768 has no positive counterpart in 16 bits. There is no promotion here, so it raises 6,
      // and the smallest Long does the same.
      if (a.RawInt() == INT16_MIN) Raise(6);
      return Value::Int(std::int16_t(-a.RawInt()));
    case VType::Long:
      if (a.RawLong() == INT32_MIN) Raise(6);
      return Value::Lng(-a.RawLong());
    // A Byte cannot be negative, so the result is an Integer: 5 gives -5.
    case VType::Byte: return Value::Int(std::int16_t(-a.RawByte()));
    case VType::Single: return Value::Sng(-a.RawSingle());
    case VType::Currency: return Value::CurScaled(-a.RawCurrency());
    case VType::Date: return Value::Date(-a.RawDouble());
    default: return Value::Dbl(-a.ToDouble());
  }
}

Value NotOf(const Value& a) {
  switch (a.type()) {
    case VType::Null: return a;
    // Only a Boolean is negated logically. Other types flip their bits, so Not 5 is -6 for an
    // Integer and 250 for a Byte.
    case VType::Boolean: return Value::Bool(a.RawInt() == 0);
    case VType::Empty: return Value::Int(-1);
    case VType::Integer: return Value::Int(std::int16_t(~a.RawInt()));
    case VType::Byte: return Value::Byt(std::uint8_t(~a.RawByte()));
    default: return Value::Lng(~a.ToLong());
  }
}

const char* DeclaredTypeName(VType t) {
  switch (t) {
    case VType::Empty: return "Empty";
    case VType::Null: return "Null";
    case VType::Integer: return "Integer";
    case VType::Long: return "Long";
    case VType::Single: return "Single";
    case VType::Double: return "Double";
    case VType::Currency: return "Currency";
    case VType::Date: return "Date";
    case VType::String: return "String";
    case VType::Object: return "Object";
    case VType::Error: return "Error";
    case VType::Boolean: return "Boolean";
    case VType::Variant: return "Variant";
    case VType::Byte: return "Byte";
    case VType::Array: return "Variant()";
  }
  return "Variant";
}

const char* TypeNameOf(const Value& v) {
  // A null result means the name has to be built by the caller; for an array it depends on the
  // element type.
  if (v.IsObject()) return v.IsNothing() ? "Nothing" : nullptr;  // caller asks the object
  if (v.IsArray()) return nullptr;
  return DeclaredTypeName(v.type());
}

int VarTypeOf(const Value& v) {
  if (v.IsArray()) {
    VType e = v.RawArray()->elementType;
    // An array reports 8192 plus the number of its element type. These numbers are the enumerators
    // of VType themselves, so renumbering them would change what user code sees.
    return 8192 + int(e);
  }
  return int(v.type());
}

}  // namespace orv::vba
