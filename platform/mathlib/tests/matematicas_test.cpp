// The numeric helpers: values, the no-value marker inside a window, and the argument order of the
// point-to-line distance.
#include "mathlib/matematicas.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

struct Serie {
  explicit Serie(std::vector<double> v) : valores(std::move(v)) { fuente.AnadirCierres(valores); }
  std::vector<double> valores;
  CFuenteMemoria fuente;
};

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
