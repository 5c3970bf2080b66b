// A price series in memory for the tests: close, high, low, open, volume per bar.
#pragma once

#include "yrbcore/fuentedatos.h"

#include <vector>

// Open and volume may be left out of a row; they then read as 0.0, which is a value and not a gap.
struct BarraPrueba {
  double c, h, l, o = 0.0, v = 0.0;
};

// Bars whose four prices are all the given value.
inline std::vector<BarraPrueba> SoloCierres(const std::vector<double>& c) {
  std::vector<BarraPrueba> b;
  for (double x : c) b.push_back({x, x, x, x, 0.0});
  return b;
}

class CFuentePrueba : public CFuenteDatos {
public:
  explicit CFuentePrueba(std::vector<BarraPrueba> barras = {}) : CFuenteDatos("Prueba", FUENTE_DIARIA) {
    Poner(std::move(barras));
  }
  // The count must be set together with the bars, because the tools take their number of bars from
  // it and not from the vector.
  void Poner(std::vector<BarraPrueba> barras) {
    m_barras = std::move(barras);
    SetTotalDatos(static_cast<int>(m_barras.size()), 0);
  }
  // Values changed through this reference show at the next GetDatos. Bars added or removed through
  // it leave the published count as it was; Poner updates both.
  std::vector<BarraPrueba>& Barras() { return m_barras; }
  st_variable GetDatos(int b, int campo, int) override {
    if (b < 0 || b >= static_cast<int>(m_barras.size())) return st_variable(YRB_SIN_VALOR);
    const BarraPrueba& x = m_barras[static_cast<std::size_t>(b)];
    switch (campo) {
      case 0: return st_variable(x.c);
      case 1: return st_variable(x.h);
      case 2: return st_variable(x.l);
      case 3: return st_variable(x.o);
      case 4: return st_variable(x.v);
      default: return st_variable(YRB_SIN_VALOR);
    }
  }

private:
  std::vector<BarraPrueba> m_barras;
};
