// The running extremes of a helper line, and the two ways the percent oscillators measure a value
// against them:
//   - percent of the range:    (w - lo) x 100 / (hi - lo), 0 while hi = lo;
//   - percent of the extremes: v x 100 / hi for v >= 0, v x 100 / (-lo) for v < 0, 0 where that
//     extreme is 0.
// The extremes are first widened over the whole range being calculated, then every value of the
// range is written, so each is measured against extremes that include the range's own values.
// Bars without a value neither move the extremes nor get one.
#pragma once

#include "mathlib/dobles.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cstring>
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

  // The same over v[first..last], two values at a time in two pairs of running extremes (a chain of
  // comparisons per lane rather than one for the whole range). Where an extreme comes out 0 the
  // range is gone through again one value at a time, so that a 0.0 and a -0.0 keep the one met first.
  void Ampliar(const double* v, long lPrimera, long lUltima) {
    const auto uno = [v](long b) { return v[b]; };
    if (lUltima - lPrimera < 8) return Ampliar(uno, lPrimera, lUltima);
    const CExtremos antes = *this;
    const Doble2 nada = Cte<Doble2>(YRB_SIN_VALOR), bajo = Cte<Doble2>(std::numeric_limits<double>::lowest()),
                 alto = Cte<Doble2>(std::numeric_limits<double>::max());
    Doble2 h = Cte<Doble2>(hi), l = Cte<Doble2>(lo);
    long b = lPrimera;
    for (; b + 1 <= lUltima; b += 2) {
      Doble2 x;
      std::memcpy(&x, v + b, sizeof x);
      const auto marca = x == nada;
      h = Mayor(h, Elegir(marca, bajo, x));
      const Doble2 y = Elegir(marca, alto, x);
      l = Elegir(y < l, y, l);
    }
    hi = std::max({hi, h[0], h[1]});
    lo = std::min({lo, l[0], l[1]});
    Ampliar(uno, b, lUltima);
    if (hi == 0.0 || lo == 0.0) {
      *this = antes;
      Ampliar(uno, lPrimera, lUltima);
    }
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

  // out[k] = PorcentajeRango(v[k]) and PorcentajeExtremo(v[k]) for k = 0 .. n - 1, two at a time
  // with the same arithmetic.
  void PorcentajesRango(const double* v, long n, double* out) const {
    const double rango = hi - lo, bajo = lo;
    if (rango == 0.0)
      Elementos(out, n, [](auto w) {
        using T = decltype(w);
        return Elegir(Marca(w), Cte<T>(YRB_SIN_VALOR), Cte<T>(0.0));
      }, v);
    else
      Elementos(out, n, [rango, bajo](auto w) {
        using T = decltype(w);
        return Elegir(Marca(w), Cte<T>(YRB_SIN_VALOR), (w - Cte<T>(bajo)) * Cte<T>(100.0) / Cte<T>(rango));
      }, v);
  }
  void PorcentajesExtremo(const double* v, long n, double* out) const {
    const double arriba = hi, abajo = -lo;
    Elementos(out, n, [arriba, abajo](auto w) {
      using T = decltype(w);
      const T positivo = arriba != 0.0 ? w * Cte<T>(100.0) / Cte<T>(arriba) : Cte<T>(0.0);
      const T negativo = abajo != 0.0 ? w * Cte<T>(100.0) / Cte<T>(abajo) : Cte<T>(0.0);
      return Elegir(Marca(w), Cte<T>(YRB_SIN_VALOR), Elegir(w >= Cte<T>(0.0), positivo, negativo));
    }, v);
  }
};

}  // namespace orv
