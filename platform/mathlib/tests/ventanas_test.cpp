// Windows in constant work per bar: running sums against the window formula within the bound they
// answer, the bars they list near a branch, window extremes against a plain search, and the split
// of a range by the markers its windows hold.
#include "mathlib/ventanas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

// A random walk of n values from `nivel`, xorshift-driven.
std::vector<double> Paseo(int n, double nivel, double paso, std::uint32_t semilla = 2463534242u) {
  std::vector<double> v;
  double x = nivel;
  for (int i = 0; i < n; ++i) {
    semilla ^= semilla << 13;
    semilla ^= semilla >> 17;
    semilla ^= semilla << 5;
    x += ((semilla & 0xFFFFFF) / 16777216.0 - 0.5) * paso;
    v.push_back(x);
  }
  return v;
}

// The stretches TramosVentana gives, as (first, last, clean) in order.
std::vector<std::tuple<long, long, bool>> Tramos(const std::vector<double>& v, long n, long desde, long hasta) {
  std::vector<std::tuple<long, long, bool>> t;
  orv::TramosVentana(
      v.data(), n, desde, hasta, [&](long a, long b) { t.emplace_back(a, b, true); },
      [&](long a, long b) { t.emplace_back(a, b, false); });
  return t;
}

}  // namespace

TEST(Ventanas, StretchesByTheMarkersTheWindowsHold) {
  std::vector<double> v(40, 1.0);
  v[10] = M;
  v[13] = M;  // within reach of the first: one dirty stretch
  v[30] = M;
  using T = std::vector<std::tuple<long, long, bool>>;
  EXPECT_EQ(Tramos(v, 4, 0, 39), (T{{0, 2, false}, {3, 9, true}, {10, 16, false}, {17, 29, true}, {30, 33, false},
                                     {34, 39, true}}));
  EXPECT_EQ(Tramos(v, 4, 12, 20), (T{{12, 16, false}, {17, 20, true}}));
  EXPECT_EQ(Tramos(v, 1, 9, 11), (T{{9, 9, true}, {10, 10, false}, {11, 11, true}}));
  EXPECT_TRUE(Tramos(v, 4, 5, 4).empty());
  // Highs and lows together: a marker in either.
  std::vector<double> w(40, 2.0);
  w[20] = M;
  std::vector<std::tuple<long, long, bool>> t;
  orv::TramosVentana(
      v.data(), w.data(), 3, 15, 39, [&](long a, long b) { t.emplace_back(a, b, true); },
      [&](long a, long b) { t.emplace_back(a, b, false); });
  EXPECT_EQ(t, (T{{15, 15, false}, {16, 19, true}, {20, 22, false}, {23, 29, true}, {30, 32, false}, {33, 39, true}}));
}

// Long walks at the price levels the classes meet (1e-6, 100, 1e9) and one that crosses 0: every
// running sum and weighted sum lies within the bound it answers of the window formula's, for
// short and long windows, one-bar ranges and ranges that start anywhere.
TEST(Ventanas, RunningSumsStayWithinTheirBound) {
  for (const auto& [nivel, paso] : {std::pair{1e-6, 1e-9}, std::pair{100.0, 0.1}, std::pair{1e9, 1e6}, std::pair{0.0, 1.0}}) {
    const std::vector<double> v = Paseo(30000, nivel, paso);
    for (long n : {1L, 2L, 3L, 14L, 200L, 5000L}) {
      for (auto [desde, hasta] : {std::pair{n - 1, 29999L}, std::pair{n + 7, 20000L}, std::pair{29999L, 29999L}}) {
        SCOPED_TRACE(::testing::Message() << "level " << nivel << " n " << n << " from " << desde);
        std::vector<double> sumas(v.size()), ponderadas(v.size());
        std::vector<long> dudosas;
        const double cs = orv::SumasMovilesEn(v.data(), n, desde, hasta, 1.0, sumas.data(), 0, dudosas);
        const double cp = orv::SumasPonderadasEn(v.data(), n, desde, hasta, 1.0, ponderadas.data(), 0, dudosas);
        for (long k = desde; k <= hasta; ++k) {
          const double s = orv::SumaEnOrden(v.data(), k - n + 1, k);
          const double p = orv::SumaPonderadaEnOrden(v.data(), k - n + 1, n);
          ASSERT_LE(std::fabs(sumas[static_cast<std::size_t>(k)] - s), cs) << k;
          ASSERT_LE(std::fabs(ponderadas[static_cast<std::size_t>(k)] - p), cp) << k;
          // The bound is no loose guess either: the sums are far closer than a relative 1e-12.
          if (nivel != 0.0) {
            ASSERT_LE(std::fabs(sumas[static_cast<std::size_t>(k)] - s), 1e-13 * std::fabs(s)) << k;
          }
        }
      }
    }
  }
}

// Values that may be 0, or equal to the value at their own bar, are listed; exact zeros and
// exact equalities always are, whatever rounding the running sums carried into them.
TEST(Ventanas, BarsNearABranchAreListed) {
  std::vector<double> v = Paseo(20000, 50.0, 3.0);
  for (int i = 8000; i < 8100; ++i) v[static_cast<std::size_t>(i)] = 0.0;  // windows of zeros
  for (int i = 15000; i < 15006; ++i) v[static_cast<std::size_t>(i)] = i % 2 == 0 ? 0.1 : -0.1;  // sums of 0
  const long n = 6;
  std::vector<double> medias(v.size());
  std::vector<long> dudosas;
  orv::SumasMovilesEn(v.data(), n, n - 1, 19999, static_cast<double>(n), medias.data(), orv::VIGILAR_CERO, dudosas);
  std::vector<long> ceros;
  for (long k = n - 1; k < 20000; ++k)
    if (orv::SumaEnOrden(v.data(), k - n + 1, k) == 0.0) ceros.push_back(k);
  ASSERT_GE(ceros.size(), 95u);
  for (long k : ceros) EXPECT_TRUE(std::binary_search(dudosas.begin(), dudosas.end(), k)) << k;
  EXPECT_LT(dudosas.size(), ceros.size() + 20) << "hardly any bar is listed that cannot be 0";
  EXPECT_TRUE(std::is_sorted(dudosas.begin(), dudosas.end()));
  // A flat stretch: its mean may equal the value at the bar.
  for (int i = 3000; i < 3030; ++i) v[static_cast<std::size_t>(i)] = 0.3;
  orv::SumasMovilesEn(v.data(), n, n - 1, 19999, static_cast<double>(n), medias.data(), orv::VIGILAR_PRECIO, dudosas);
  for (long k = 3000 + n - 1; k < 3030; ++k) EXPECT_TRUE(std::binary_search(dudosas.begin(), dudosas.end(), k)) << k;
}

TEST(Ventanas, ZerosOfAWindowAlongARun) {
  const std::vector<double> v = {1, 0, 0, 0, 0, 0, 2, 0, 0, 0};
  orv::CCerosVentana ceros;
  const bool esperado[] = {false, false, false, true, true, true, false, false, false, true};
  for (long k = 2; k < 10; ++k) EXPECT_EQ(ceros.SoloCeros(v.data(), k - 2, k), esperado[k]) << k;
  EXPECT_TRUE(ceros.SoloCeros(v.data(), 7, 9));
  EXPECT_FALSE(ceros.SoloCeros(v.data(), 0, 9));
  EXPECT_TRUE(ceros.SoloCeros(v.data(), 2, 4));
}

// The extremes of every window are those a plain search finds, for periods that split the range
// into blocks evenly and not, and for the few-bar ranges of an update.
TEST(Ventanas, WindowExtremesAreThoseOfAPlainSearch) {
  const std::vector<double> alto = Paseo(5000, 100.0, 2.0, 12345u), bajo = Paseo(5000, 90.0, 2.0, 777u);
  for (long n : {1L, 2L, 3L, 7L, 14L, 64L, 200L}) {
    for (const auto& tramo : {std::pair{n - 1, 4999L}, std::pair{n + 5, 4000L}, std::pair{4999L, 4999L},
                              std::pair{4995L, 4999L}}) {
      const long desde = tramo.first, hasta = tramo.second;  // named, so that the lambda can take them
      long vistos = 0;
      orv::ExtremosMoviles(alto.data(), bajo.data(), n, desde, hasta, [&](long i, double mayor, double menor) {
        double ma = alto[static_cast<std::size_t>(i)], mb = bajo[static_cast<std::size_t>(i)];
        for (long j = i - n + 1; j < i; ++j) {
          ma = std::max(ma, alto[static_cast<std::size_t>(j)]);
          mb = std::min(mb, bajo[static_cast<std::size_t>(j)]);
        }
        ASSERT_EQ(i, desde + vistos) << "bars in order";
        ASSERT_EQ(mayor, ma) << "n " << n << " bar " << i;
        ASSERT_EQ(menor, mb) << "n " << n << " bar " << i;
        ++vistos;
      });
      EXPECT_EQ(vistos, hasta - desde + 1);
    }
  }
}

// The walk that compares each block with the marker as it reads it leaves the very line of the walk
// that searches the whole range first: with no marker, one in the first block, one in a block in the
// middle (in the highs, then in the lows, then a run of them), one among the last values past the
// whole blocks, and one in the very last bar.
TEST(Ventanas, WatchedWindowExtremesLeaveTheLineOfTheSearchFirst) {
  const std::vector<double> altoBase = Paseo(5000, 100.0, 2.0, 12345u), bajoBase = Paseo(5000, 90.0, 2.0, 777u);
  struct tagMARCAS {
    std::vector<long> altos, bajos;
  };
  const std::vector<tagMARCAS> casos = {
      {{}, {}}, {{20}, {}}, {{2500}, {}}, {{}, {2500}}, {{2500, 2501, 2502, 2700}, {2600}}, {{4990}, {}}, {{}, {4999}}};
  for (long n : {1L, 2L, 14L, 64L, 200L}) {
    for (const tagMARCAS& caso : casos) {
      std::vector<double> alto = altoBase, bajo = bajoBase;
      for (long k : caso.altos) alto[static_cast<std::size_t>(k)] = M;
      for (long k : caso.bajos) bajo[static_cast<std::size_t>(k)] = M;
      std::vector<double> esperado(5000, 0.0), real(5000, 0.0);
      const auto escribir = [](std::vector<double>& out) {
        return [&out](long i, double mayor, double menor) { out[static_cast<std::size_t>(i)] = mayor - menor; };
      };
      orv::ExtremosMovilesEn(alto.data(), bajo.data(), n, n - 1, 4999, esperado.data(), escribir(esperado));
      orv::ExtremosMovilesVigiladosEn(alto.data(), bajo.data(), n, n - 1, 4999, real.data(), escribir(real));
      EXPECT_EQ(real, esperado) << "n " << n << ", " << caso.altos.size() << " markers in the highs";
    }
  }
}

// The positive part of a difference is, bit for bit, what the comparison written out gives, for
// every kind of double: equal values, the sign of zero, the smallest differences, infinities and
// NaN, the marker and a difference that overflows.
TEST(Ventanas, PositivePartIsTheComparisonWrittenOut) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double tiny = std::numeric_limits<double>::denorm_min(), big = std::numeric_limits<double>::max();
  const std::vector<double> valores = {0.0,  -0.0, 1.0, -1.0, 1e300, std::nextafter(1.0, 2.0), tiny, -tiny,
                                       1e-310, big, -big, inf, -inf, nan, M, 100.25, 99.75};
  for (double a : valores) {
    for (double b : valores) {
      const double esperado = a > b ? a - b : 0.0, real = orv::PartePositiva(a - b);
      EXPECT_EQ(std::memcmp(&esperado, &real, sizeof real), 0) << a << " - " << b << ": " << real << " vs " << esperado;
    }
  }
}
