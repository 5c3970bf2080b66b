// The highest high and lowest low of a window of bars, for the range oscillators of this library.
// The search starts from the first bar of the window (not from 0 or from the no-value marker), so
// negative prices give their true extremes.
#pragma once

#include "tools1/lectorserie.h"

#include <algorithm>

namespace orv {

struct tagEXTREMOS {
  double dMaximo = 0.0;
  double dMinimo = 0.0;
  bool bValido = false;  // false when the window starts before bar 0 or holds a bar without value
};

inline tagEXTREMOS Extremos(const CLectorSerie& maximo, const CLectorSerie& minimo, long lDesde, long lHasta) {
  tagEXTREMOS e;
  if (lDesde < 0 || lHasta < lDesde) return e;
  e.dMaximo = maximo(lDesde);
  e.dMinimo = minimo(lDesde);
  if (EsSinValor(e.dMaximo) || EsSinValor(e.dMinimo)) return e;
  for (long b = lDesde + 1; b <= lHasta; ++b) {
    const double h = maximo(b), l = minimo(b);
    if (EsSinValor(h) || EsSinValor(l)) return e;
    e.dMaximo = std::max(e.dMaximo, h);
    e.dMinimo = std::min(e.dMinimo, l);
  }
  e.bValido = true;
  return e;
}

}  // namespace orv
