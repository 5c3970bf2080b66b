// Small shared values of the calculation framework: the 8-byte parameter/data value st_variable,
// the calculation modes YrbModoEx and the no-value marker of output lines.
#pragma once

#include "base/types.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// One parameter value of a parameter array, or one data value given by GetDatos: 8 bytes read
// either as a 32-bit signed int (the first four bytes) or as a double. A default-built value is
// all zeros. Dates and times travel as ints (YYYYMMDD, HHMM) in its first 32 bits.
union st_variable {
  double d;
  std::int32_t i;
  std::int64_t ll;  // the whole 8 bytes, to copy and compare them

  st_variable() noexcept : ll(0) {}
  st_variable(double value) noexcept : d(value) {}
  st_variable(int value) noexcept : ll(0) { i = value; }
  st_variable(long value) noexcept : ll(0) { i = static_cast<std::int32_t>(value); }

  // The double view. (Reading a union member other than the last written is allowed here: every
  // member is a trivial view of the same bytes, and GCC defines the access through a union.)
  double GetDouble() const noexcept { return d; }
  int GetInt() const noexcept { return i; }
  operator double() const noexcept { return d; }
};
static_assert(sizeof(st_variable) == 8, "st_variable is 8 bytes");

// Calculation modes of Calcular and ResetLineas (a set of flags). Owners forward the mode they
// receive to their embedded objects; only the classes that say so test a value.
enum YrbModoEx : int {
  YRB_MODO_NORMAL = 2048,       // the ordinary calculation of the given range
  YRB_MODO_TOTAL = 4096,        // restart: lines cleared, multi-source objects realign their dates,
                                // Bollinger methods 1 and 2 seed with a simple average
  YRB_MODO_COMANDO = 4098,      // a chart object's request after its command string was set
  YRB_MODO_PROPIEDADES = 4099,  // a chart object's request after its properties were accepted
  YRB_MODO_RANGO = 8192,        // the trading-system statistics rebuild their representation 2
  YRB_MODO_TIEMPOREAL = 16384   // real time, from the last bar with data
};

constexpr YrbModoEx operator|(YrbModoEx a, YrbModoEx b) {
  return static_cast<YrbModoEx>(static_cast<int>(a) | static_cast<int>(b));
}

// The no-value marker. An output line holds this double at a bar that has no value, and every
// reader of output lines, of data-source values and of user-code queries compares with this exact
// value (2^31 - 1). It is the one marker of the system: accessors that cannot produce a value
// (unknown source, bar or line) answer it too, so a reader never has to know a second one.
inline constexpr double YRB_SIN_VALOR = 2147483647.0;

// True when a value is the no-value marker.
inline constexpr bool EsSinValor(double value) noexcept { return value == YRB_SIN_VALOR; }
// True when any of the values is the no-value marker. Every value is compared, with no branch, as
// the per-bar loops want.
template <class... D>
constexpr bool AlgunoSinValor(D... values) noexcept {
  return ((values == YRB_SIN_VALOR) | ...);
}
// A value to draw or compute with: a finite number that is not the no-value marker.
inline bool EsValor(double value) noexcept { return value != YRB_SIN_VALOR && std::isfinite(value); }
