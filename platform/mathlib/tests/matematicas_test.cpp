// The numeric helpers: values, the no-value marker inside a window, moving means bit for bit over a
// stored array and through GetDatos, and the argument order of the point-to-line distance.
#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

struct Serie {
  explicit Serie(std::vector<double> v) : valores(std::move(v)) { fuente.AnadirCierres(valores); }
  std::vector<double> valores;
  CFuenteMemoria fuente;
};

// Values whose sums depend on the order of the additions (magnitudes from 1e-3 to 1e9, both
// signs), with the marker at some bars: at the start, alone, two together, near the end.
std::vector<double> ValoresDispares(int n) {
  std::vector<double> v;
  std::uint32_t x = 987654321u;
  for (int i = 0; i < n; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    const double u = (x & 0xFFFFFF) / 16777216.0;
    v.push_back((u - 0.3) * std::pow(10.0, i * 7 % 13 - 3));
  }
  for (int i : {1, 40, 77, 78, n - 3}) v[static_cast<std::size_t>(i)] = M;
  return v;
}

// Bit for bit: the same doubles, the sign of zero included.
bool MismosBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

TEST(CMatematicas, MeansSumsAndDeviationOverBothForms) {
  Serie s({2, 4, 4, 4, 5, 5, 7, 9});
  EXPECT_DOUBLE_EQ(CMatematicas::MediaNormal(&s.fuente, 0, 0, 0, 7), 5.0);
  EXPECT_DOUBLE_EQ(CMatematicas::MediaNormal(s.valores.data(), 1, 3), 4.0);
  EXPECT_DOUBLE_EQ(CMatematicas::Sumatoria(s.valores.data(), 0, 7), 40.0);
  // Population deviation (divides by n): exactly 2 for this textbook set.
  EXPECT_DOUBLE_EQ(CMatematicas::DesviacionTipica(&s.fuente, 0, 0, 0, 7), 2.0);
  EXPECT_DOUBLE_EQ(CMatematicas::DesviacionTipica(s.valores.data(), 0, 7), 2.0);
  EXPECT_DOUBLE_EQ(CMatematicas::DesviacionTipica(s.valores.data(), 3, 3), 0.0);
}

TEST(CMatematicas, AnyMarkerEmptyRangeOrMissingSourceGivesTheMarker) {
  Serie s({1, 2, M, 4, 5});
  struct Caso {
    const char* nombre;
    double valor;
  };
  const Caso casos[] = {
      {"MediaNormal source", CMatematicas::MediaNormal(&s.fuente, 0, 0, 1, 3)},
      {"MediaNormal array", CMatematicas::MediaNormal(s.valores.data(), 0, 2)},
      {"MediaNormal empty", CMatematicas::MediaNormal(s.valores.data(), 3, 2)},
      {"MediaNormal before bar 0", CMatematicas::MediaNormal(&s.fuente, 0, 0, -1, 1)},
      {"MediaNormal no source", CMatematicas::MediaNormal(nullptr, 0, 0, 0, 1)},
      {"Sumatoria", CMatematicas::Sumatoria(s.valores.data(), 2, 4)},
      {"DesviacionTipica source", CMatematicas::DesviacionTipica(&s.fuente, 0, 0, 0, 4)},
      {"DesviacionTipica array", CMatematicas::DesviacionTipica(s.valores.data(), 2, 2)},
      {"MediaExponencial value", CMatematicas::MediaExponencial(&s.fuente, 0, 0, 0, 2, 1.0)},
      {"MediaExponencial previous", CMatematicas::MediaExponencial(&s.fuente, 0, 0, 0, 1, M)},
      {"MediaExponencial array", CMatematicas::MediaExponencial(s.valores.data(), 3, 2, 1.0)},
      {"MediaAplanada source", CMatematicas::MediaAplanada(&s.fuente, 0, 0, 2, 1.0, 3)},
      {"MediaAplanada array", CMatematicas::MediaAplanada(s.valores.data(), 1, M, 3)},
      {"PorCiento", CMatematicas::PorCiento(M, 10)},
      {"IndiceCorrelacion", CMatematicas::IndiceCorrelacion(&s.fuente, 0, 0, 0, 4, &s.fuente, 0, 0, 0, 4)},
  };
  for (const Caso& c : casos) EXPECT_EQ(c.valor, M) << c.nombre;
}

TEST(CMatematicas, RecursiveSteps) {
  Serie s({10, 20, 30, 40});
  // n = 4 bars from..to, k = 2/5: 25 + 0.4 * (40 - 25) = 31.
  EXPECT_DOUBLE_EQ(CMatematicas::MediaExponencial(&s.fuente, 0, 0, 0, 3, 25.0), 31.0);
  EXPECT_DOUBLE_EQ(CMatematicas::MediaExponencial(s.valores.data(), 4, 3, 25.0), 31.0);
  // Wilder: (25 * 3 + 40) / 4.
  EXPECT_DOUBLE_EQ(CMatematicas::MediaAplanada(&s.fuente, 0, 0, 3, 25.0, 4), 28.75);
  EXPECT_DOUBLE_EQ(CMatematicas::MediaAplanada(s.valores.data(), 3, 25.0, 4), 28.75);
  EXPECT_DOUBLE_EQ(CMatematicas::PorCiento(50, 10), 5.0);
}

TEST(CMatematicas, Correlation) {
  Serie x({1, 2, 3, 4, 5});
  Serie y({2, 4, 6, 8, 10});
  Serie z({5, 4, 3, 2, 1});
  Serie plana({3, 3, 3, 3, 3});
  EXPECT_NEAR(CMatematicas::IndiceCorrelacion(&x.fuente, 0, 0, 0, 4, &y.fuente, 0, 0, 0, 4), 1.0, 1e-15);
  EXPECT_NEAR(CMatematicas::IndiceCorrelacion(&x.fuente, 0, 0, 0, 4, &z.fuente, 0, 0, 0, 4), -1.0, 1e-15);
  // Shifted ranges of equal length: 2..4 of x against 0..2 of y.
  EXPECT_NEAR(CMatematicas::IndiceCorrelacion(&x.fuente, 0, 0, 2, 4, &y.fuente, 0, 0, 0, 2), 1.0, 1e-15);
  // A series that does not vary has no correlation.
  EXPECT_EQ(CMatematicas::IndiceCorrelacion(&x.fuente, 0, 0, 0, 4, &plana.fuente, 0, 0, 0, 4), M);
}

TEST(CMatematicas, CalcularMediaMethodsAndContinuation) {
  Serie s({1, 2, 3, 4, 5, 6});
  std::vector<double> out(6, -1.0);
  CMatematicas::CalcularMedia(out.data(), &s.fuente, 0, 3, MEDIA_SIMPLE, 0, 0, 5);
  EXPECT_EQ(out, (std::vector<double>{M, M, 2, 3, 4, 5}));
  // Exponential, k = 1/2: seed 2, then 3, 4, 5.
  CMatematicas::CalcularMedia(out.data(), &s.fuente, 0, 3, MEDIA_EXPONENCIAL, 0, 0, 5);
  EXPECT_EQ(out, (std::vector<double>{M, M, 2, 3, 4, 5}));
  // Flat (Wilder): seed 2, (2*2+4)/3, ...
  CMatematicas::CalcularMedia(out.data(), &s.fuente, 0, 3, MEDIA_APLANADA, 0, 0, 5);
  EXPECT_DOUBLE_EQ(out[3], 8.0 / 3);
  EXPECT_DOUBLE_EQ(out[4], (16.0 / 3 + 5) / 3);
  // A continuation from bar 4 equals the full run.
  const std::vector<double> completo = out;
  out[4] = out[5] = -1;
  CMatematicas::CalcularMedia(out.data(), &s.fuente, 0, 3, MEDIA_APLANADA, 0, 4, 5);
  EXPECT_EQ(out, completo);
  // Unknown codes average simply.
  CMatematicas::CalcularMedia(out.data(), &s.fuente, 0, 2, 77, 0, 0, 5);
  EXPECT_EQ(out, (std::vector<double>{M, 1.5, 2.5, 3.5, 4.5, 5.5}));
}

// Running means lie within the bound they answer of each window's own mean (MediaNormal), whatever
// the magnitudes and signs, and the marker stands wherever the window holds one or starts before
// bar 0. The long series runs as two halves side by side and is summed afresh along the way.
TEST(CMatematicas, MovingMeansLieWithinTheirBoundOfEachWindowsMean) {
  std::vector<double> v = ValoresDispares(20000);
  for (int i : {5000, 5001, 12345, 19990}) v[static_cast<std::size_t>(i)] = M;
  const int total = static_cast<int>(v.size());
  for (int n : {1, 2, 3, 5, 15, 16, 17, 30, 33, 300}) {
    for (auto [desde, hasta] : {std::pair{0, total - 1}, std::pair{37, total - 1}, std::pair{60, 60},
                                std::pair{5, 120}, std::pair{4990, 13000}}) {
      std::vector<double> out(static_cast<std::size_t>(total), -7.0);
      const double cota = CMatematicas::MediasMoviles(v.data(), n, desde, hasta, out.data());
      for (int b = 0; b < total; ++b) {
        const double x = out[static_cast<std::size_t>(b)];
        if (b < desde || b > hasta) {
          ASSERT_EQ(x, -7.0);
          continue;
        }
        const double esperado = CMatematicas::MediaNormal(v.data(), b - n + 1, b);
        if (EsSinValor(esperado)) {
          ASSERT_EQ(x, M) << "n " << n << " bar " << b;
          continue;
        }
        ASSERT_LE(std::fabs(x - esperado), cota + orv::kHolguraMedia * std::fabs(esperado))
            << "n " << n << " range " << desde << ".." << hasta << " bar " << b << ": " << x << " vs " << esperado;
      }
    }
  }
  std::vector<double> out(10, -7.0);
  CMatematicas::MediasMoviles(v.data(), 0, 2, 4, out.data());
  EXPECT_EQ(out, (std::vector<double>{-7, -7, M, M, M, -7, -7, -7, -7, -7}));
}

// The stored array of a source is read in place; what comes out is what reading GetDatos bar by
// bar gives, bit for bit, for every method, over full runs, continuations and the last bar alone.
TEST(CMatematicas, CalcularMediaOverAStoredArrayEqualsReadingBarByBar) {
  const std::vector<double> v = ValoresDispares(150);
  CFuenteMemoria guardada;
  guardada.AnadirCierres(v);
  orv::prueba::CSoloGetDatos suelta(&guardada);
  ASSERT_NE(guardada.GetSerieContigua(0, 0), nullptr);
  for (int metodo : {0, 1, 2, 5}) {  // simple, exponential, flat, a code of no method
    for (int n : {1, 2, 5, 17, 30}) {
      SCOPED_TRACE(::testing::Message() << "method " << metodo << " period " << n);
      std::vector<double> rapida(150, -7.0), lenta(150, -7.0);
      const auto Ambas = [&](int desde, int hasta) {
        CMatematicas::CalcularMedia(rapida.data(), &guardada, 0, n, metodo, 0, desde, hasta);
        CMatematicas::CalcularMedia(lenta.data(), &suelta, 0, n, metodo, 0, desde, hasta);
        for (int b = 0; b < 150; ++b)
          ASSERT_TRUE(MismosBits(rapida[static_cast<std::size_t>(b)], lenta[static_cast<std::size_t>(b)]))
              << "range " << desde << ".." << hasta << " bar " << b;
      };
      Ambas(0, 149);
      Ambas(90, 149);   // a continuation
      Ambas(149, 149);  // the last bar alone
      Ambas(0, 60);     // a range ending before the last bar
      Ambas(3, 2);      // an empty range
    }
  }
}

// The correlation over stored arrays and through GetDatos, and over plain arrays: the same bits,
// windows with the marker and windows that run past a series' end included.
TEST(CMatematicas, CorrelationInPlaceIsTheSameBitForBit) {
  const std::vector<double> v = ValoresDispares(150);
  std::vector<double> w(v.rbegin(), v.rend());
  for (double& x : w) x = EsSinValor(x) ? x : x * 0.5 + 3.0;
  CFuenteMemoria a, b;
  a.AnadirCierres(v);
  b.AnadirCierres(w);
  orv::prueba::CSoloGetDatos la(&a), lb(&b);
  for (int n : {1, 2, 5, 10, 31}) {
    for (int d1 = 0; d1 + n <= 155; d1 += 3) {
      const int d2 = (d1 * 7) % 140;
      const double rapida = CMatematicas::IndiceCorrelacion(&a, 0, 0, d1, d1 + n - 1, &b, 0, 0, d2, d2 + n - 1);
      const double lenta = CMatematicas::IndiceCorrelacion(&la, 0, 0, d1, d1 + n - 1, &lb, 0, 0, d2, d2 + n - 1);
      ASSERT_TRUE(MismosBits(rapida, lenta)) << "period " << n << " from " << d1 << ": " << rapida << " vs " << lenta;
      if (d1 + n <= 150 && d2 + n <= 150) {
        ASSERT_TRUE(MismosBits(CMatematicas::IndiceCorrelacion(v.data() + d1, w.data() + d2, n), lenta));
      }
    }
  }
  EXPECT_EQ(CMatematicas::IndiceCorrelacion(v.data(), nullptr, 5), M);
  EXPECT_EQ(CMatematicas::IndiceCorrelacion(v.data(), w.data(), 0), M);
}

TEST(CMatematicas, RoundingAndDistance) {
  const double casos[][2] = {{2.5, 3}, {-2.5, -3}, {2.4999, 2}, {-0.4, -0.0}, {7.0, 7}};
  for (const auto& c : casos) EXPECT_EQ(CMatematicas::Redondear(c[0]), c[1]) << c[0];
  // (a, b, p): the line through a and b, then the point.
  EXPECT_DOUBLE_EQ(CMatematicas::DistanciaPuntoRecta(CPoint(0, 0), CPoint(10, 0), CPoint(5, 3)), 3.0);
  EXPECT_DOUBLE_EQ(CMatematicas::DistanciaPuntoRecta(CPoint(0, 0), CPoint(4, 4), CPoint(0, 4)), std::sqrt(8.0));
  // The same three points in another order ask another question: (10, 0) from the line through
  // (5, 3) and the origin.
  EXPECT_DOUBLE_EQ(CMatematicas::DistanciaPuntoRecta(CPoint(5, 3), CPoint(0, 0), CPoint(10, 0)), 30.0 / std::sqrt(34.0));
  // A line of one point: the distance to that point.
  EXPECT_DOUBLE_EQ(CMatematicas::DistanciaPuntoRecta(CPoint(1, 1), CPoint(1, 1), CPoint(4, 5)), 5.0);
}
