// VariantChangeType: Automation's coercions among the numeric types, BOOL, DATE, CY, DECIMAL and
// BSTR, and an object's value property.
//
// Every numeric source becomes either an exact decimal (integers, BOOL, CY, DECIMAL and most texts:
// mantissa / 10^scale) or a double (R4, R8, DATE and texts beyond the exact range), and each target
// is produced from that one form. Rounding to integers, to CY and to DECIMAL is half to even.
#include "base/datetime.h"
#include "base/variant.h"
#include "base/variant_impl.h"

#include <cfloat>
#include <charconv>
#include <limits>
#include <cmath>
#include <cstring>
#include <string>

namespace {

// A compiler extension rather than standard C++; __extension__ keeps pedantic builds from warning
// about it.
__extension__ typedef __int128 i128;

constexpr int kMaxExactScale = 36;  // keeps 2 * 10^scale and mantissas within 128 bits

// Evaluated by repeated multiplication; n up to 38 fits a signed 128-bit integer, and n of 0 or
// less gives 1.
constexpr i128 Pow10(int n) {
  i128 r = 1;
  while (n-- > 0)
    r *= 10;
  return r;
}
// Rescale keeps scaled-up mantissas at or below this bound, which leaves room to double a
// remainder in DivRound.
constexpr i128 kExactLimit = Pow10(37);

i128 Abs(i128 v) { return v < 0 ? -v : v; }

// A number on its way between types.
struct Number {
  // Selects the form in use: mant and scale when true, real when false.
  bool exact = true;
  i128 mant = 0;    // exact: mant / 10^scale
  int scale = 0;    // 0..kMaxExactScale
  double real = 0;  // !exact
};

Number Exact(i128 m, int scale = 0) { return Number{true, m, scale, 0}; }
Number Real(double d) { return Number{false, 0, 0, d}; }

// m / 10^drop rounded half to even.
i128 DivRound(i128 m, int drop) {
  if (drop <= 0) return m;
  // With mantissas of at most about 10^37, dividing by 10^38 or more gives less than one half, so
  // the result is 0 and the larger power is never needed.
  if (drop > kMaxExactScale + 1) return 0;
  const i128 p = Pow10(drop);
  i128 q = m / p;
  const i128 r = Abs(m % p);
  // The quotient is truncated toward zero, so rounding moves it away from zero by one. With drop =
  // 1, 25 stays at 2, 35 goes from 3 to 4, and -35 goes from -3 to -4.
  if (2 * r > p || (2 * r == p && q % 2 != 0)) q += m < 0 ? -1 : 1;
  return q;
}

// mant/10^scale expressed with newScale (rounded half to even); false when it leaves the exact range.
bool Rescale(i128 m, int scale, int newScale, i128& out) {
  // Lowering the scale may round but cannot fail; only raising it can leave the range.
  if (newScale < scale) {
    out = DivRound(m, scale - newScale);
    return true;
  }
  for (int k = scale; k < newScale; ++k) {
    // Tested before each multiplication so that the product cannot overflow. Going from scale 1 to
    // 4, 15 becomes 15000.
    if (Abs(m) > kExactLimit / 10) return false;
    m *= 10;
  }
  out = m;
  return true;
}

// Floors and then decides on the remaining fraction. 2.5 floors to even 2 and stays, 3.5 goes to
// 4, and -2.5 floors to -3, which is odd, so it becomes -2. Callers reject NaN beforehand.
double RoundHalfEven(double x) {
  const double r = std::floor(x);
  const double diff = x - r;
  if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) return r + 1.0;
  return r;
}

std::string ExactToText(i128 m, int scale) {
  const bool neg = m < 0;
  std::string digits;
  i128 a = Abs(m);
  // Runs at least once, so zero yields "0" rather than empty text.
  do {
    digits.insert(digits.begin(), char('0' + int(a % 10)));
    a /= 10;
  } while (a != 0);
  if (scale > 0) {
    // Pads so that at least one digit stands before the point: 5 with scale 2 becomes "005" and
    // then "0.05".
    if (int(digits.size()) <= scale) digits.insert(0, std::size_t(scale - int(digits.size()) + 1), '0');
    digits.insert(digits.size() - std::size_t(scale), 1, '.');
    // Trimming happens only when there is a fraction and stops at the point, so zeros of the
    // integer part survive: 100000 with scale 4 goes from "10.0000" to "10." to "10".
    while (digits.back() == '0')
      digits.pop_back();
    if (digits.back() == '.') digits.pop_back();
  }
  if (neg && digits != "0") digits.insert(0, 1, '-');
  return digits;
}

double ExactToDouble(i128 m, int scale) {
  if (scale == 0) return static_cast<double>(m);
  // A mantissa below 2^53 and powers of ten up to 10^22 are exactly representable as doubles, so a
  // single division does the only rounding.
  if (Abs(m) < (i128(1) << 53) && scale <= 22) return static_cast<double>(m) / std::pow(10.0, scale);
  // Larger values go through decimal text, letting from_chars round once instead of rounding the
  // mantissa and then the quotient.
  const std::string text = ExactToText(m, scale);
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

double ToDouble(const Number& n) { return n.exact ? ExactToDouble(n.mant, n.scale) : n.real; }

// Shortest faithful text of a double with the given significant digits: "2.5", "1E+20", "1E-05".
std::string DoubleToText(double d, int precision) {
  if (std::isnan(d)) return "NaN";
  if (std::isinf(d)) return d < 0 ? "-Inf" : "Inf";
  // Covers negative zero as well, which would otherwise print with a minus sign.
  if (d == 0) return "0";
  char buf[64];
  // The general format drops trailing zeros and switches to an exponent for very large or small
  // values. At 15 digits, the double sum of 0.1 and 0.2 prints as 0.3.
  const auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::general, precision);
  std::string text(buf, res.ptr);
  for (char& c : text)
    if (c == 'e') c = 'E';
  return text;
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Returns a view into the caller's characters, so the underlying string must outlive the result.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    // Folds ASCII letters only, so the comparison does not depend on the locale.
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

// Reads "[blanks][sign]digits[.digits][(e|E|d|D)[sign]digits][blanks]" with '.' as the decimal
// point. DISP_E_TYPEMISMATCH when the text is not a number, DISP_E_OVERFLOW when it exceeds a double.
HRESULT ParseNumber(std::string_view text, Number& out) {
  const std::string_view s = Trim(text);
  std::size_t i = 0;
  bool neg = false;
  // The sign is consumed here and applied at the end; the digits are gathered as a magnitude.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  std::string digits;  // significant digits, no leading zeros
  int fracDigits = 0, seen = 0;
  auto take = [&](bool frac) {
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Leading zeros are not stored, yet they still count as fractional digits: "0.05" gives
      // digits "5" with fracDigits 2, which is 5 / 10^2.
      if (!(digits.empty() && s[i] == '0')) digits += s[i];
      if (frac) ++fracDigits;
      ++seen;
      ++i;
    }
  };
  take(false);
  if (i < s.size() && s[i] == '.') {
    ++i;
    take(true);
  }
  // Counts zeros too, so "0", "5." and ".5" are numbers while a lone sign or point is not.
  if (seen == 0) return DISP_E_TYPEMISMATCH;
  long long exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
    ++i;
    bool expNeg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) expNeg = s[i++] == '-';
    const std::size_t expStart = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
      // Stops accumulating once the exponent is huge, which prevents overflow, while the loop
      // still consumes the remaining digits.
      if (exponent < 100000) exponent = exponent * 10 + (s[i] - '0');
      ++i;
    }
    if (i == expStart) return DISP_E_TYPEMISMATCH;
    if (expNeg) exponent = -exponent;
  }
  // Anything left over after the number, such as a unit or a second point, makes the whole text
  // invalid.
  if (i != s.size()) return DISP_E_TYPEMISMATCH;
  // Zero stays exact whatever its exponent, so "0e999" does not reach the range checks.
  if (digits.empty()) {
    out = Exact(0);
    return S_OK;
  }
  // Combines the point and the exponent into one scale. "1.5e3" has digits 15 and one fractional
  // digit, so the scale is 1 - 3 = -2.
  const long long scale = fracDigits - exponent;
  if (digits.size() <= std::size_t(kMaxExactScale) && scale <= kMaxExactScale) {
    i128 m = 0;
    for (char c : digits)
      m = m * 10 + (c - '0');
    i128 scaled;
    // A negative scale is multiplied into the mantissa, because Number allows no scale below 0: 15
    // with scale -2 becomes 1500 with scale 0. If that exceeds the exact limit, control falls
    // through to the double form.
    if (scale >= 0 || (scale > -kMaxExactScale && Rescale(m, 0, int(-scale), scaled))) {
      if (scale < 0) m = scaled;
      out = Exact(neg ? -m : m, scale < 0 ? 0 : int(scale));
      return S_OK;
    }
  }
  // Beyond the exact range: digits * 10^-scale as a double.
  const long long exp10 = -scale;
  std::string normal = digits + "e" + std::to_string(exp10);
  double d = 0;
  const auto res = std::from_chars(normal.data(), normal.data() + normal.size(), d);
  if (res.ec == std::errc::result_out_of_range) {
    if (exp10 > 0) return DISP_E_OVERFLOW;
    d = 0;  // underflow
  } else if (res.ec != std::errc()) {
    return DISP_E_TYPEMISMATCH;
  }
  out = Real(neg ? -d : d);
  return S_OK;
}

// --- source -> Number ----------------------------------------------------------------------------

HRESULT NumberFromVariant(const VARIANT& v, Number& n) {
  switch (v.vt) {
    case VT_EMPTY: n = Exact(0); return S_OK;
    // The signedness of plain char varies by platform, so the cast makes the value signed
    // everywhere.
    case VT_I1: n = Exact(static_cast<signed char>(v.cVal)); return S_OK;
    case VT_UI1: n = Exact(v.bVal); return S_OK;
    case VT_I2: n = Exact(v.iVal); return S_OK;
    case VT_UI2: n = Exact(v.uiVal); return S_OK;
    case VT_I4: n = Exact(v.lVal); return S_OK;
    case VT_UI4: n = Exact(v.ulVal); return S_OK;
    case VT_INT: n = Exact(v.intVal); return S_OK;
    case VT_UINT: n = Exact(v.uintVal); return S_OK;
    case VT_I8: n = Exact(v.llVal); return S_OK;
    case VT_UI8: n = Exact(v.ullVal); return S_OK;
    // Any nonzero value counts as true and becomes -1, the numeric value of VARIANT_TRUE.
    case VT_BOOL: n = Exact(v.boolVal ? -1 : 0); return S_OK;
    // The stored count of ten-thousandths is already a mantissa with scale 4: 12.5 is 125000 /
    // 10^4.
    case VT_CY: n = Exact(v.cyVal.int64, 4); return S_OK;
    case VT_DECIMAL: {
      if (v.decVal.scale > 28) return E_INVALIDARG;
      // Joins the three 32-bit words into a 96-bit magnitude, which fits i128 with room for the
      // sign.
      const i128 mag = (i128(v.decVal.Hi32) << 64) | i128(v.decVal.Lo64);
      n = Exact((v.decVal.sign & DECIMAL_NEG) ? -mag : mag, v.decVal.scale);
      return S_OK;
    }
    case VT_R4: n = Real(v.fltVal); return S_OK;
    case VT_R8: n = Real(v.dblVal); return S_OK;
    case VT_DATE: n = Real(v.date); return S_OK;
    // A null or empty string contains no digits and so gives DISP_E_TYPEMISMATCH, unlike VT_EMPTY,
    // which counts as 0.
    case VT_BSTR: return ParseNumber(orv::Utf8FromBstr(v.bstrVal), n);
    default: return DISP_E_TYPEMISMATCH;
  }
}

// --- Number -> target ----------------------------------------------------------------------------

HRESULT ToInteger(const Number& n, i128 lo, i128 hi, i128& out) {
  if (n.exact) {
    out = DivRound(n.mant, n.scale);
  } else {
    if (std::isnan(n.real)) return DISP_E_OVERFLOW;
    const double r = RoundHalfEven(n.real);
    // Compares with hi + 1 because INT64_MAX has no exact double while 2^63 does. Testing before
    // the cast also keeps infinities and oversized values out of an undefined conversion.
    if (r < static_cast<double>(lo) || r >= static_cast<double>(hi + 1)) return DISP_E_OVERFLOW;
    out = static_cast<i128>(r);
  }
  // Needed for the exact form, which has not been range-checked yet. out may hold an out-of-range
  // value on failure, so callers must look at the result first.
  return out < lo || out > hi ? DISP_E_OVERFLOW : S_OK;
}

// Brings the value to ten-thousandths, so 2.5 becomes 25000, and then requires it to fit 64 bits.
// out is written only on success.
HRESULT ToCurrency(const Number& n, LONGLONG& out) {
  constexpr i128 lo = INT64_MIN, hi = INT64_MAX;
  i128 v;
  if (n.exact) {
    if (!Rescale(n.mant, n.scale, 4, v)) return DISP_E_OVERFLOW;
  } else {
    if (std::isnan(n.real)) return DISP_E_OVERFLOW;
    // Scales before rounding, so the rounding falls on the fourth decimal place.
    const double r = RoundHalfEven(n.real * 10000.0);
    if (r < static_cast<double>(lo) || r >= static_cast<double>(hi + 1)) return DISP_E_OVERFLOW;
    v = static_cast<i128>(r);
  }
  if (v < lo || v > hi) return DISP_E_OVERFLOW;
  out = static_cast<LONGLONG>(v);
  return S_OK;
}

HRESULT ToDecimal(Number n, int realPrecision, DECIMAL& out) {
  if (!n.exact) {
    if (!std::isfinite(n.real)) return DISP_E_OVERFLOW;
    // Goes through text to get the decimal value the double stands for at that precision: 0.1
    // becomes exactly 1 / 10^1 instead of its long binary expansion.
    const HRESULT hr = ParseNumber(DoubleToText(n.real, realPrecision), n);
    if (FAILED(hr)) return hr;
    if (!n.exact) return DISP_E_OVERFLOW;  // beyond 10^36: out of the decimal range anyway
  }
  constexpr i128 kMax96 = (i128(1) << 96) - 1;
  i128 m = n.mant;
  int scale = n.scale;
  // DECIMAL allows at most 28 decimal places, while the exact form may carry 36.
  if (scale > 28) {
    m = DivRound(m, scale - 28);
    scale = 28;
  }
  // Gives up one decimal place per pass until the mantissa fits 96 bits. Once the scale is 0 only
  // integer digits remain, and a value still too large is an overflow.
  while (Abs(m) > kMax96 && scale > 0) {
    m = DivRound(m, 1);
    --scale;
  }
  if (Abs(m) > kMax96) return DISP_E_OVERFLOW;
  // Also clears wReserved, which overlays the variant's vt.
  std::memset(&out, 0, sizeof out);
  const i128 mag = Abs(m);
  out.scale = BYTE(scale);
  out.sign = m < 0 ? DECIMAL_NEG : 0;
  out.Hi32 = ULONG(mag >> 64);
  // The conversion keeps the low 64 bits; the bits above them went into Hi32.
  out.Lo64 = ULONGLONG(mag);
  return S_OK;
}

HRESULT ToDate(const Number& n, DATE& out) {
  // The range test that follows is written as a negation so that NaN, which fails every
  // comparison, is rejected too.
  const double d = ToDouble(n);
  // Whole days outside 0100-01-01 .. 9999-12-31 cannot be dates.
  if (!(d > orv::kMinOleDate - 1.0 && d < orv::kMaxOleDay + 1.0)) return DISP_E_OVERFLOW;
  out = d;
  return S_OK;
}

// Sets vt only once the string exists, so a failed allocation leaves result as VT_EMPTY and
// harmless to clear.
HRESULT MakeBstr(const std::string& text, VARIANT& result) {
  result.bstrVal = orv::BstrFromUtf8(text);
  if (!result.bstrVal) return E_OUTOFMEMORY;
  result.vt = VT_BSTR;
  return S_OK;
}

HRESULT ToText(const VARIANT& from, USHORT flags, VARIANT& result) {
  switch (from.vt) {
    case VT_EMPTY: return MakeBstr({}, result);
    case VT_BOOL:
      if (flags & (VARIANT_ALPHABOOL | VARIANT_LOCALBOOL))
        return MakeBstr(from.boolVal ? "True" : "False", result);
      return MakeBstr(from.boolVal ? "-1" : "0", result);
    // Seven digits suit a float and fifteen a double; more would expose binary noise such as
    // 0.100000001 for a float 0.1.
    case VT_R4: return MakeBstr(DoubleToText(from.fltVal, 7), result);
    case VT_R8: return MakeBstr(DoubleToText(from.dblVal, 15), result);
    case VT_DATE: {
      const std::string text = orv::FormatOleDate(from.date);
      // Empty text from the formatter is treated as a date that cannot be expressed.
      if (text.empty()) return DISP_E_OVERFLOW;
      return MakeBstr(text, result);
    }
    case VT_I1:
    case VT_UI1:
    case VT_I2:
    case VT_UI2:
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_I8:
    case VT_UI8:
    case VT_CY:
    case VT_DECIMAL: {
      // These sources always give the exact form, so mant and scale can be printed without testing
      // the flag. Currency 12.5 prints as "12.5", not "12.5000".
      Number n;
      const HRESULT hr = NumberFromVariant(from, n);
      if (FAILED(hr)) return hr;
      return MakeBstr(ExactToText(n.mant, n.scale), result);
    }
    default: return DISP_E_TYPEMISMATCH;
  }
}

HRESULT ToBool(const VARIANT& from, VARIANT_BOOL& out) {
  // The words are tried first, ignoring case and surrounding blanks; other text must parse as a
  // number, so "0.0" is false and "2" is true.
  if (from.vt == VT_BSTR) {
    const std::string text = orv::Utf8FromBstr(from.bstrVal);
    const std::string_view t = Trim(text);
    if (EqualsNoCase(t, "true")) return out = VARIANT_TRUE, S_OK;
    if (EqualsNoCase(t, "false")) return out = VARIANT_FALSE, S_OK;
  }
  Number n;
  const HRESULT hr = NumberFromVariant(from, n);
  if (FAILED(hr)) return hr;
  // Tests the unrounded value, so 0.4 is true even though it would round to 0 as an integer.
  out = (n.exact ? n.mant != 0 : n.real != 0.0) ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

// Takes the limits from the slot's own type, so each integer target gets its range from the union
// member passed in. The slot is untouched on failure.
template <class T>
HRESULT StoreInteger(const Number& n, T& slot) {
  i128 v;
  const HRESULT hr =
      ToInteger(n, i128(std::numeric_limits<T>::min()), i128(std::numeric_limits<T>::max()), v);
  if (SUCCEEDED(hr)) slot = static_cast<T>(v);
  return hr;
}

// Converts a by-value, non-object source into result (which is VT_EMPTY on entry).
HRESULT ConvertScalar(const VARIANT& from, USHORT flags, VARTYPE vt, VARIANT& result) {
  // The special cases come before the generic path through Number, because text, truth values,
  // dates in text and error codes each follow rules that a plain number cannot express.
  if (vt == VT_BSTR) return ToText(from, flags, result);
  if (vt == VT_BOOL) {
    const HRESULT hr = ToBool(from, result.boolVal);
    if (SUCCEEDED(hr)) result.vt = VT_BOOL;
    return hr;
  }
  // Text goes to the date parser instead of the number parser; numeric sources reach ToDate
  // further down.
  if (vt == VT_DATE && from.vt == VT_BSTR) {
    if (!orv::ParseOleDate(orv::Utf8FromBstr(from.bstrVal), 0, result.date)) return DISP_E_TYPEMISMATCH;
    result.vt = VT_DATE;
    return S_OK;
  }
  if (vt == VT_ERROR || from.vt == VT_ERROR) {
    // An error code travels only to and from a 32-bit integer.
    if (vt == VT_ERROR && (from.vt == VT_I4 || from.vt == VT_INT)) {
      result.scode = from.lVal;
    } else if (from.vt == VT_ERROR && (vt == VT_I4 || vt == VT_INT)) {
      result.lVal = from.scode;
    } else {
      return DISP_E_TYPEMISMATCH;
    }
    result.vt = vt;
    return S_OK;
  }
  // Handled before the number path, where true is -1 and would fail the range check of an unsigned
  // target.
  if (from.vt == VT_BOOL && (vt == VT_UI1 || vt == VT_UI2 || vt == VT_UI4 || vt == VT_UINT || vt == VT_UI8)) {
    // True is all bits set in the unsigned types, as Automation stores it.
    result.ullVal = from.boolVal ? ~0ull : 0;
    // Trims the all-ones value to the target's width, so true becomes 255 here.
    if (vt == VT_UI1) result.ullVal &= 0xFF;
    if (vt == VT_UI2) result.ullVal &= 0xFFFF;
    if (vt == VT_UI4 || vt == VT_UINT) result.ullVal &= 0xFFFFFFFF;
    result.vt = vt;
    return S_OK;
  }
  Number n;
  HRESULT hr = NumberFromVariant(from, n);
  if (FAILED(hr)) return hr;
  switch (vt) {
    case VT_I1: {
      // A signed char local gives the range -128 to 127 whatever the signedness of CHAR.
      signed char c = 0;
      hr = StoreInteger(n, c);
      result.cVal = static_cast<CHAR>(c);
      break;
    }
    case VT_UI1: hr = StoreInteger(n, result.bVal); break;
    case VT_I2: hr = StoreInteger(n, result.iVal); break;
    case VT_UI2: hr = StoreInteger(n, result.uiVal); break;
    case VT_I4: hr = StoreInteger(n, result.lVal); break;
    case VT_UI4: hr = StoreInteger(n, result.ulVal); break;
    case VT_INT: hr = StoreInteger(n, result.intVal); break;
    case VT_UINT: hr = StoreInteger(n, result.uintVal); break;
    case VT_I8: hr = StoreInteger(n, result.llVal); break;
    case VT_UI8: hr = StoreInteger(n, result.ullVal); break;
    case VT_R8: result.dblVal = ToDouble(n); break;
    case VT_R4: {
      const double d = ToDouble(n);
      // Checked before narrowing, since converting a double beyond the float range is undefined.
      if (d > FLT_MAX || d < -FLT_MAX) return DISP_E_OVERFLOW;
      result.fltVal = static_cast<float>(d);
      break;
    }
    case VT_CY: hr = ToCurrency(n, result.cyVal.int64); break;
    case VT_DATE: hr = ToDate(n, result.date); break;
    case VT_DECIMAL: {
      // Built in a local because decVal covers the whole variant, including vt; the type is stored
      // after the switch.
      DECIMAL dec;
      // A float 0.1 widened to double reads 0.100000001490116 at 15 digits, so a VT_R4 source uses
      // 7 and gives 0.1.
      hr = ToDecimal(n, from.vt == VT_R4 ? 7 : 15, dec);
      if (SUCCEEDED(hr)) result.decVal = dec;
      break;
    }
    default: return DISP_E_TYPEMISMATCH;
  }
  // Set last and only on success, so a failed conversion leaves result as VT_EMPTY.
  if (SUCCEEDED(hr)) result.vt = vt;
  return hr;
}

// Declared ahead because CoerceObject converts an object's value by calling back into Coerce.
HRESULT Coerce(const VARIANT& from, USHORT flags, VARTYPE vt, VARIANT& result);

// An object converted to a scalar gives its value property (DISPID_VALUE).
HRESULT CoerceObject(const VARIANT& from, USHORT flags, VARTYPE vt, VARIANT& result) {
  IUnknown* unk = from.vt == VT_DISPATCH ? from.pdispVal : from.punkVal;
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) {
    void* out = nullptr;
    if (unk) {
      // The reference that QueryInterface returns passes to result. A null source pointer skips
      // the query and gives a null pointer of the target type.
      const HRESULT hr = unk->QueryInterface(vt == VT_DISPATCH ? IID_IDispatch : IID_IUnknown, &out);
      if (FAILED(hr)) return DISP_E_TYPEMISMATCH;
    }
    if (vt == VT_DISPATCH)
      result.pdispVal = static_cast<IDispatch*>(out);
    else
      result.punkVal = static_cast<IUnknown*>(out);
    result.vt = vt;
    return S_OK;
  }
  if ((flags & VARIANT_NOVALUEPROP) || !unk) return DISP_E_TYPEMISMATCH;
  IDispatch* disp = nullptr;
  if (from.vt == VT_DISPATCH) {
    disp = from.pdispVal;
    // Takes a reference of its own, so both branches end with one that the Release after Invoke
    // gives back.
    disp->AddRef();
  } else {
    void* out = nullptr;
    if (FAILED(unk->QueryInterface(IID_IDispatch, &out)) || !out) return DISP_E_TYPEMISMATCH;
    disp = static_cast<IDispatch*>(out);
  }
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  VARIANT value;
  VariantInit(&value);
  HRESULT hr = disp->Invoke(DISPID_VALUE, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
  disp->Release();
  if (FAILED(hr)) {
    VariantClear(&value);
    return DISP_E_TYPEMISMATCH;
  }
  // Adding VARIANT_NOVALUEPROP limits the lookup to one level: if the value is itself an object
  // and a scalar is wanted, the result is a type mismatch rather than an endless chain.
  hr = Coerce(value, USHORT(flags | VARIANT_NOVALUEPROP), vt, result);
  VariantClear(&value);
  return hr;
}

// from is by value; result is VT_EMPTY on entry and owns what it receives.
HRESULT Coerce(const VARIANT& from, USHORT flags, VARTYPE vt, VARIANT& result) {
  // An equal type is a plain deep copy, and the only way an array gets through, since the next
  // test refuses arrays.
  if (from.vt == vt) return orv::CopyVariantInto(&result, &from);
  if ((vt & (VT_ARRAY | VT_BYREF)) || (from.vt & VT_ARRAY)) return DISP_E_TYPEMISMATCH;
  // Succeeds without touching result, which is already VT_EMPTY; the source value is simply
  // discarded.
  if (vt == VT_EMPTY) return from.vt == VT_NULL ? DISP_E_TYPEMISMATCH : S_OK;
  if (vt == VT_NULL) {
    if (from.vt != VT_EMPTY) return DISP_E_TYPEMISMATCH;
    result.vt = VT_NULL;
    return S_OK;
  }
  if (from.vt == VT_NULL) return DISP_E_TYPEMISMATCH;
  // Must precede the next test, because an object may become another interface type while a scalar
  // may not.
  if (from.vt == VT_DISPATCH || from.vt == VT_UNKNOWN) return CoerceObject(from, flags, vt, result);
  if (vt == VT_DISPATCH || vt == VT_UNKNOWN) return DISP_E_TYPEMISMATCH;
  return ConvertScalar(from, flags, vt, result);
}

// Separates types that do not exist from types that cannot be reached. A valid by-reference target
// passes here and is refused later by Coerce with DISP_E_TYPEMISMATCH, not DISP_E_BADVARTYPE.
bool IsValidTarget(VARTYPE vt) {
  if (vt & VT_BYREF) return orv::IsValidVariantType(vt);
  if (vt & VT_ARRAY) return orv::IsValidVariantType(vt);
  return vt == VT_EMPTY || vt == VT_NULL || orv::IsVariantScalarType(vt);
}

}  // namespace

// Works on private variants throughout and touches the destination only at the end. The LCID is
// ignored because the conversions do not depend on a locale.
HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID, USHORT wFlags,
                            VARTYPE vt) {
  if (!pvargDest || !pvarSrc) return E_INVALIDARG;
  if (!orv::IsValidVariantType(pvarSrc->vt) || !IsValidTarget(vt)) return DISP_E_BADVARTYPE;
  VARIANT from;
  VariantInit(&from);
  // Resolves a reference to its value, as Coerce requires, and detaches the source, so pvargDest
  // may be the same variant.
  HRESULT hr = VariantCopyInd(&from, pvarSrc);
  if (FAILED(hr)) return hr;
  VARIANT result;
  VariantInit(&result);
  hr = Coerce(from, wFlags, vt, result);
  VariantClear(&from);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // Runs only after the conversion has succeeded. If the old value cannot be released, the new one
  // is dropped and the destination stays as it was.
  hr = VariantClear(pvargDest);
  if (FAILED(hr)) {
    VariantClear(&result);
    return hr;
  }
  // Hands ownership of the result to the destination, so result is not cleared on this path.
  std::memcpy(static_cast<void*>(pvargDest), &result, sizeof(VARIANT));
  return S_OK;
}

HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags, VARTYPE vt) {
  return VariantChangeTypeEx(pvargDest, pvarSrc, 0, wFlags, vt);
}
