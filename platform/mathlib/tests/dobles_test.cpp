// The two-at-a-time loops give what the one-double formula gives, bit for bit: signed zeros,
// markers, ties and an odd element left over included.
#include "mathlib/dobles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

bool MismosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(Dobles, AbsolutoYMayorComoLaBibliotecaEnLasDosVias) {
  // Every pair of these, the odd count leaving the last element to the one-double path.
  const std::vector<double> valores = {0.0, -0.0, 1.5, -1.5, 1e300, -1e-300, M, -M, 3.0, 3.0, -0.0};
  std::vector<double> x, y;
  for (double a : valores)
    for (double b : valores) {
      x.push_back(a);
      y.push_back(b);
    }
  const long n = static_cast<long>(x.size());
  ASSERT_EQ(n % 2, 1);

  const auto formula = [](auto a, auto b) {
    using T = decltype(a);
    return orv::Elegir(orv::Alguna(orv::Marca(a), orv::Marca(b)), orv::Cte<T>(M), orv::Mayor(orv::Absoluto(a - b), orv::Absoluto(b)));
  };
  std::vector<double> out(n);
  orv::Elementos(out.data(), n, formula, x.data(), y.data());
  for (long k = 0; k < n; ++k) {
    const double esperado = EsSinValor(x[k]) || EsSinValor(y[k])
                                ? M
                                : std::max(std::fabs(x[k] - y[k]), std::fabs(y[k]));
    EXPECT_TRUE(MismosBits(out[k], esperado)) << k << ": " << x[k] << ", " << y[k] << " -> " << out[k];
    EXPECT_TRUE(MismosBits(out[k], formula(x[k], y[k]))) << k;
  }
}

TEST(Dobles, ElementosConCeroUnoYDosElementos) {
  const double a[2] = {-2.0, 5.0};
  double out[2] = {7.0, 7.0};
  const auto abs = [](auto v) { return orv::Absoluto(v); };
  orv::Elementos(out, 0, abs, a);
  EXPECT_EQ(out[0], 7.0);
  orv::Elementos(out, 1, abs, a);
  EXPECT_EQ(out[0], 2.0);
  EXPECT_EQ(out[1], 7.0);
  orv::Elementos(out, 2, abs, a);
  EXPECT_EQ(out[1], 5.0);
}

}  // namespace
