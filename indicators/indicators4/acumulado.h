// The running total of a cumulative line at the bar before a continuation: the last value the line
// holds at or before `lBarra` and not before the first valid bar (a bar without value, a gap in the
// prices, carries the total over it). `defecto` when there is none.
#pragma once

#include "yrbcore/variable.h"

namespace orv {

inline double TotalAnterior(const double* linea, long lBarra, long lPrimeraValida, double defecto) {
  for (long b = lBarra; b >= lPrimeraValida && b >= 0; --b)
    if (!EsSinValor(linea[b])) return linea[b];
  return defecto;
}

}  // namespace orv
