// A series for the tests of user items and of the tools that run them: daily bars of a random walk
// between 50 and 200 with prices in cents (the sums of a window are not exact in binary, so a
// running sum and a fresh one differ in their last bits) and a stretch of bars whose prices are all
// 0 (a window of zeros: the average's mean of exactly 0). Written as a price file, or kept in
// memory. For tests that link yrbcore.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yrbcore/fuentememoria.h"

namespace orv::test {

// The bars' first zero and how many there are.
inline constexpr int kPrimerCero = 5000;
inline constexpr int kCeros = 40;

// n daily bars from 1900-01-01, one a calendar day; prices in cents.
inline std::vector<tagBARRA> SerieDiaria(int n) {
  std::vector<tagBARRA> barras;
  barras.reserve(static_cast<std::size_t>(n));
  std::uint32_t x = 2463534242u;
  auto azar = [&x](int rango) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return static_cast<int>(x % static_cast<std::uint32_t>(rango));
  };
  long fecha = 19000101;
  long centimos = 10000;
  for (int i = 0; i < n; ++i) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    const long apertura = centimos;
    // A walk of up to 3.00 a day that stays between 50.00 and 200.00 (it turns back at either end).
    centimos += azar(601) - 300;
    if (centimos < 5000) centimos = 10000 - centimos;
    if (centimos > 20000) centimos = 40000 - centimos;
    const long maximo = std::max(apertura, centimos) + azar(50);
    const long minimo = std::max(1L, std::min(apertura, centimos) - azar(50));
    const bool cero = i >= kPrimerCero && i < kPrimerCero + kCeros;
    b.Apertura = cero ? 0.0 : apertura / 100.0;
    b.Cierre = cero ? 0.0 : centimos / 100.0;
    b.Maximo = cero ? 0.0 : maximo / 100.0;
    b.Minimo = cero ? 0.0 : minimo / 100.0;
    b.Volumen = 1000 + azar(500);
    barras.push_back(b);
  }
  return barras;
}

// A price in cents as the file writes it: "123.45", "0.05", "0".
inline std::string Centimos(double precio) {
  const long c = static_cast<long>(precio * 100.0 + 0.5);
  std::string s = std::to_string(c / 100);
  if (c % 100 != 0) s += (c % 100 < 10 ? ".0" : ".") + std::to_string(c % 100);
  return s;
}

// The bars as a price file (Date,Time,Open,High,Low,Close,Volume,OpenInterest; no time: daily).
inline std::string TextoPrecios(const std::vector<tagBARRA>& barras) {
  std::string s = "Date,Time,Open,High,Low,Close,Volume,OpenInterest\n";
  s.reserve(barras.size() * 48);
  for (const tagBARRA& b : barras) {
    s += std::to_string(b.Fecha) + ",," + Centimos(b.Apertura) + "," + Centimos(b.Maximo) + "," + Centimos(b.Minimo) +
         "," + Centimos(b.Cierre) + "," + std::to_string(static_cast<long>(b.Volumen)) + ",0\n";
  }
  return s;
}

}  // namespace orv::test
