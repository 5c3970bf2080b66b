/*
 * Turns time and date texts into numbers and numbers into display texts, keeping no state between
 * calls. The two parsers trim a view of the caller's text, then give 0 at the first mismatch, so a
 * failed time parse looks the same as midnight. The number formatters share Agrupar, which takes
 * unsigned digits; each caller removes the sign first and decides whether it comes back.
 */
#include "utilkit/timetext.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One to two digits at `pos`; advances past them.
bool ReadNumber(std::string_view text, std::size_t& pos, long& value) {
  std::size_t digits = 0;
  value = 0;
  while (pos < text.size() && IsDigit(text[pos]) && digits < 2) {
    value = value * 10 + (text[pos] - '0');
    ++pos;
    ++digits;
  }
  // A third digit in a row fails the read, so "123:00" is refused instead of being read as 12.
  return digits > 0 && !(pos < text.size() && IsDigit(text[pos]));
}

}  // namespace

long HcToHn(const CString& text) {
  std::string_view t = text.View();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
    t.remove_suffix(1);
  std::size_t pos = 0;
  long hours = 0, minutes = 0, seconds = 0;
  if (!ReadNumber(t, pos, hours)) return 0;
  // The size test must come first, as t[pos] is read next; the same test steps past the colon.
  if (pos >= t.size() || t[pos++] != ':') return 0;
  if (!ReadNumber(t, pos, minutes)) return 0;
  if (pos < t.size()) {
    // Seconds are optional, but whatever follows the minutes must be a colon, a number and the
    // end: "9:30:" gives 0.
    if (t[pos++] != ':' || !ReadNumber(t, pos, seconds) || pos != t.size()) return 0;
  }
  return hours * 3600 + minutes * 60 + seconds;
}

long FcToFn(const CString& text) {
  std::string_view t = text.View();
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\r' || t.back() == '\n'))
    t.remove_suffix(1);
  // This makes t[2] and t[5] below readable. "5/1/2024" also has 8 characters, but fails there
  // because t[2] is '1'.
  if (t.size() != 8 && t.size() != 10) return 0;
  if (t[2] != '/' || t[5] != '/') return 0;
  auto digits = [&](std::size_t from, std::size_t count, long& value) {
    value = 0;
    for (std::size_t i = from; i < from + count; ++i) {
      if (!IsDigit(t[i])) return false;
      value = value * 10 + (t[i] - '0');
    }
    return true;
  };
  long day = 0, month = 0, year = 0;
  if (!digits(0, 2, day) || !digits(3, 2, month) || !digits(6, t.size() - 6, year)) return 0;
  // Widened before the leap-year test, so "29/02/24" is judged as 2024 and accepted.
  if (t.size() == 8) year += year < 30 ? 2000 : 1900;
  // The month must be in range before it indexes kDiasMes.
  if (month < 1 || month > 12 || day < 1) return 0;
  static constexpr int kDiasMes[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool bisiesto = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  const long dias = kDiasMes[month - 1] + (month == 2 && bisiesto ? 1 : 0);
  if (day > dias) return 0;
  return year * 10000 + month * 100 + day;
}

CString HnToHc(long seconds) {
  if (seconds < 0) seconds = 0;
  CString text;
  text.Format("%02ld:%02ld", seconds / 3600, (seconds % 3600) / 60);
  return text;
}

namespace {

// "1234567.891" (digits, optionally '.' and digits, no sign) as the display rule writes it:
// "1.234.567,891", with a leading '-' when `negative`.
std::string Agrupar(const std::string& plain, bool negative) {
  const std::size_t point = plain.find('.');
  const std::string integer = plain.substr(0, point);
  std::string out;
  out.reserve(plain.size() + plain.size() / 3 + 2);
  if (negative) out += '-';
  for (std::size_t i = 0; i < integer.size(); ++i) {
    // A dot goes in where the digits left are a multiple of three: for 1234567, before i = 1 and i
    // = 4. The i > 0 test keeps 123456 from starting with a dot.
    if (i > 0 && (integer.size() - i) % 3 == 0) out += '.';
    out += integer[i];
  }
  if (point != std::string::npos) {
    out += ',';
    out.append(plain, point + 1, std::string::npos);
  }
  return out;
}

bool EsDigito(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CString PonPuntos(double value, int decimals) {
  decimals = std::clamp(decimals, 0, 30);
  // NaN and infinities leave here, since their texts have no digits to group.
  if (std::isnan(value)) return CString("nan");
  if (std::isinf(value)) return CString(value < 0 ? "-inf" : "inf");
  std::string plain = orv::FormatText("%.*f", decimals, value);
  bool negative = false;
  if (!plain.empty() && plain[0] == '-') {
    // The sign is judged on the rounded text: -0.004 with 2 decimals prints "-0.00", which has no
    // other digit, so the minus is dropped.
    negative = plain.find_first_not_of("-0.") != std::string::npos;
    plain.erase(0, 1);
  }
  return CString(Agrupar(plain, negative));
}

CString PonPuntos(double value, int minDecimals, int maxDecimals) {
  maxDecimals = std::clamp(maxDecimals, 0, 30);
  // Clamped after maxDecimals, which is its upper bound; a minimum above the maximum is cut down
  // to it.
  minDecimals = std::clamp(minDecimals, 0, maxDecimals);
  // Rounding happens once, at maxDecimals, and only zeros are cut afterwards: 30.84 with 2 and 4
  // gives "30,8400", then "30,84".
  CString text = PonPuntos(value, maxDecimals);
  const int comma = text.Find(',');
  if (comma < 0) return text;
  int keep = text.GetLength();
  while (keep > comma + 1 + minDecimals && text[keep - 1] == '0') --keep;
  if (keep == comma + 1) --keep;  // no decimals left: no comma either
  return text.Left(keep);
}

CString PonPuntosTexto(const CString& text) {
  const std::string s(text.GetString());
  std::size_t i = !s.empty() && (s[0] == '-' || s[0] == '+') ? 1 : 0;
  const std::size_t inicio = i;
  while (i < s.size() && EsDigito(s[i])) ++i;
  if (i == inicio) return text;
  if (i < s.size()) {
    // A point with nothing after it, as in "12.", is not a number here.
    if (s[i] != '.' || i + 1 == s.size()) return text;
    for (std::size_t j = i + 1; j < s.size(); ++j)
      if (!EsDigito(s[j])) return text;
  }
  const std::string plain = s.substr(inicio);
  // A sign stays where the number is not zero: "-0.00" and "+0.00" are "0,00".
  const bool zero = plain.find_first_not_of("0.") == std::string::npos;
  const std::string out = Agrupar(plain, false);
  return CString(inicio == 1 && !zero ? s[0] + out : out);
}

CString Space(int count) { return count > 0 ? CString(' ', count) : CString(); }

CString Space0(int count) { return Space(count); }

CString AllTrim(const CString& text) {
  // Trim works in place, so it runs on a copy.
  CString copy = text;
  copy.Trim();
  return copy;
}
