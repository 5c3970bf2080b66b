// The running extremes of a helper line, and the two ways the percent oscillators measure a value
// against them:
//   - percent of the range:    (w - lo) x 100 / (hi - lo), 0 while hi = lo;
//   - percent of the extremes: v x 100 / hi for v >= 0, v x 100 / (-lo) for v < 0, 0 where that
//     extreme is 0.
// The extremes are first widened over the whole range being calculated, then every value of the
// range is written, so each is measured against extremes that include the range's own values.
// Bars without a value neither move the extremes nor get one.
#pragma once

#include "yrbcore/variable.h"

#include <limits>

namespace orv {

struct CExtremos {
  double hi = std::numeric_limits<double>::lowest();
  double lo = std::numeric_limits<double>::max();

  // Back to the start values: the next range sets the extremes afresh.
  void Reiniciar() { *this = CExtremos{}; }

  // Widens the extremes with get(b) for b in first..last.
  template <class G>
  void Ampliar(const G& get, long lPrimera, long lUltima) {
    for (long b = lPrimera; b <= lUltima; ++b) {
      const double w = get(b);
      if (EsSinValor(w)) continue;
      if (w > hi) hi = w;
      if (w < lo) lo = w;
    }
  }

  // The same over v[first..last].
  void Ampliar(const double* v, long lPrimera, long lUltima) {
    Ampliar([v](long b) { return v[b]; }, lPrimera, lUltima);
  }

  double PorcentajeRango(double w) const {
    if (EsSinValor(w)) return YRB_SIN_VALOR;
    const double rango = hi - lo;
    return rango != 0.0 ? (w - lo) * 100.0 / rango : 0.0;
  }

  double PorcentajeExtremo(double v) const {
    if (EsSinValor(v)) return YRB_SIN_VALOR;
    if (v >= 0.0) return hi != 0.0 ? v * 100.0 / hi : 0.0;
    return lo != 0.0 ? v * 100.0 / -lo : 0.0;
  }
};

}  // namespace orv
