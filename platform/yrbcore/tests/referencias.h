// Independent textbook computations that the indicator tests compare the classes against.
#pragma once

#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

#include <vector>

namespace orv::prueba {

// The closes of a series of bars.
inline std::vector<double> Cierres(const std::vector<tagBARRA>& barras) {
  std::vector<double> cierres;
  cierres.reserve(barras.size());
  for (const tagBARRA& b : barras) cierres.push_back(b.Cierre);
  return cierres;
}

// The textbook exponential average of x with k = 2/(n+1), seeded at bar `semilla` with the simple
// mean of the n values ending there; bars before the seed hold the no-value marker.
inline std::vector<double> EmaReferencia(const std::vector<double>& x, int n, int semilla) {
  std::vector<double> e(x.size(), YRB_SIN_VALOR);
  double suma = 0;
  for (int i = semilla - n + 1; i <= semilla; ++i) suma += x[i];
  e[semilla] = suma / n;
  for (std::size_t i = semilla + 1; i < x.size(); ++i) e[i] = e[i - 1] + 2.0 / (n + 1) * (x[i] - e[i - 1]);
  return e;
}

}  // namespace orv::prueba
