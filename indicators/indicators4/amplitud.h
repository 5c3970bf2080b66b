// The true range of a bar: the largest of |H - L|, |C(prev) - H| and |C(prev) - L|, so that a bar
// that gaps away from the previous close counts the gap. The marker when any of the three prices
// has no value.
#pragma once

#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>

namespace orv {

inline double AmplitudVerdadera(double h, double l, double cAnterior) {
  if (EsSinValor(h) || EsSinValor(l) || EsSinValor(cAnterior)) return YRB_SIN_VALOR;
  return std::max({std::fabs(h - l), std::fabs(cAnterior - h), std::fabs(cAnterior - l)});
}

}  // namespace orv
