// The running extremes and the two percent measures over an array, two values at a time, against
// the same done one value at a time: the same extremes and the same bits, with bars without a
// value, flat stretches, signed zeros and both odd and even lengths.
#include "indicators4/porcentajerango.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

bool MismosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(PorcentajeRango, ArraysComoValorAValor) {
  const std::vector<std::vector<double>> casos = {
      {},
      {M},
      {5.0},
      {M, M, M, M, M, M, M, M, M, M, M},
      {4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0, 4.0},
      {3.0, M, -2.5, 7.25, M, 0.5, 1e-9, -1e9, 12.0, M, 6.0, 2.0, -7.0},
      {0.0, -0.0, 1.0, 2.0, 0.0, 3.0, -0.0, 4.0, 5.0, 6.0, 7.0},
      {-0.0, 0.0, -1.0, -2.0, M, -3.0, 0.0, -4.0, -5.0, -6.0},
      {1.0, 0.0, -0.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0},
      {-1.0, -0.0, 0.0, -2.0, -3.0, -4.0, -5.0, -6.0, -7.0, -8.0, -9.0},
      {-3.0, -1.0, -2.0, -8.0, -0.5, -4.0, M, -6.0, -7.0, -9.0, -1.5, -2.0},
      {M, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0, 9.0, 10.0, M},
  };
  for (std::size_t c = 0; c < casos.size(); ++c) {
    const std::vector<double>& v = casos[c];
    const long n = static_cast<long>(v.size());
    // Over the whole array, then continued from an earlier range's extremes.
    for (long corte : {0L, n / 3}) {
      orv::CExtremos uno, dos;
      uno.Ampliar([&](long b) { return v[static_cast<std::size_t>(b)]; }, 0, corte - 1);
      dos.Ampliar([&](long b) { return v[static_cast<std::size_t>(b)]; }, 0, corte - 1);
      uno.Ampliar([&](long b) { return v[static_cast<std::size_t>(b)]; }, corte, n - 1);
      dos.Ampliar(v.data(), corte, n - 1);
      ASSERT_TRUE(MismosBits(uno.hi, dos.hi)) << c << " " << uno.hi << " " << dos.hi;
      ASSERT_TRUE(MismosBits(uno.lo, dos.lo)) << c << " " << uno.lo << " " << dos.lo;
      std::vector<double> rango(v.size(), 1.0), extremo(v.size(), 1.0);
      dos.PorcentajesRango(v.data(), n, rango.data());
      dos.PorcentajesExtremo(v.data(), n, extremo.data());
      for (long k = 0; k < n; ++k) {
        const std::size_t i = static_cast<std::size_t>(k);
        EXPECT_TRUE(MismosBits(rango[i], uno.PorcentajeRango(v[i]))) << c << " " << k;
        EXPECT_TRUE(MismosBits(extremo[i], uno.PorcentajeExtremo(v[i]))) << c << " " << k;
      }
    }
  }
}

}  // namespace
