// The highest high and lowest low of a window of bars, for the range oscillators of this library.
// The search starts from the first bar of the window (not from 0 or from the no-value marker), so
// negative prices give their true extremes.
#pragma once

#include "mathlib/vistaserie.h"

#include <algorithm>

namespace orv {

struct tagEXTREMOS {
  double dMaximo = 0.0;
  double dMinimo = 0.0;
  bool bValido = false;  // false when the window starts before bar 0 or holds a bar without value
};

// Whether bars desde..hasta of both views all hold values: a calculation checks its whole range
// once and then searches its windows without looking for the marker.
inline bool SinMarcas(const CVistaSerie& maximo, const CVistaSerie& minimo, long lDesde, long lHasta) {
  if (lDesde < 0) return false;
  int marcas = 0;
  for (long b = lDesde; b <= lHasta; ++b) marcas += (maximo[b] == YRB_SIN_VALOR) | (minimo[b] == YRB_SIN_VALOR);
  return marcas == 0;
}

// Over bars desde..hasta of two views that cover them; bLimpio says the range is known to hold no
// marker.
inline tagEXTREMOS Extremos(const CVistaSerie& maximo, const CVistaSerie& minimo, long lDesde, long lHasta,
                            bool bLimpio) {
  tagEXTREMOS e;
  if (lDesde < 0 || lHasta < lDesde) return e;
  if (!bLimpio && !SinMarcas(maximo, minimo, lDesde, lHasta)) return e;
  double hh = maximo[lDesde], ll = minimo[lDesde];
  for (long b = lDesde + 1; b <= lHasta; ++b) {
    hh = std::max(hh, maximo[b]);
    ll = std::min(ll, minimo[b]);
  }
  e.dMaximo = hh;
  e.dMinimo = ll;
  e.bValido = true;
  return e;
}

}  // namespace orv
