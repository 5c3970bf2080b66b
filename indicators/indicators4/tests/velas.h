// Short price series with volume for the tests of the oscillators, and a reader of one output
// line, shared by the tests of the indicator libraries.
#pragma once

#include "yrbcore/calculo.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <cmath>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace orv::prueba {

// One bar: close, high, low and volume (the open is the close).
struct tagVELA {
  double c, h, l, v = 0.0;
};

// Bars dated one day apart from 20000103.
inline std::unique_ptr<CFuenteMemoria> Velas(const std::vector<tagVELA>& velas) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20000103;
  for (const tagVELA& x : velas) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = b.Cierre = x.c;
    b.Maximo = x.h;
    b.Minimo = x.l;
    b.Volumen = x.v;
    f->Anadir(b);
  }
  return f;
}

// Bars whose close, high and low are all the given price, with a volume each.
inline std::unique_ptr<CFuenteMemoria> VelasPlanas(const std::vector<double>& precios, double volumen = 1000.0) {
  std::vector<tagVELA> v;
  for (double p : precios) v.push_back({p, p, p, volumen});
  return Velas(v);
}

// Line l of an object at every bar it holds.
inline std::vector<double> Linea(CFuenteDatos& obj, int l = 0) {
  std::vector<double> out;
  for (int b = 0; b < obj.GetTotalDatos(0); ++b) out.push_back(obj.GetDatos(b, 0, l).d);
  return out;
}

// A line equals the expected values: the markers at the same bars, the values to within a relative
// tolerance.
inline ::testing::AssertionResult IgualLinea(const std::vector<double>& real, const std::vector<double>& esperado,
                                             double tolerancia = 1e-9) {
  if (real.size() != esperado.size())
    return ::testing::AssertionFailure() << real.size() << " bars, expected " << esperado.size();
  for (std::size_t i = 0; i < real.size(); ++i) {
    const double x = real[i], y = esperado[i];
    const bool iguales = EsSinValor(x) || EsSinValor(y)
                             ? EsSinValor(x) == EsSinValor(y)
                             : std::fabs(x - y) <= tolerancia * std::max(1.0, std::fabs(y));
    if (!iguales)
      return ::testing::AssertionFailure() << "bar " << i << ": " << (EsSinValor(x) ? "marker" : std::to_string(x))
                                           << ", expected " << (EsSinValor(y) ? "marker" : std::to_string(y));
  }
  return ::testing::AssertionSuccess();
}

// Arrays of the fields of a price source, for the reference computations of the tests.
struct tagCAMPOS {
  std::vector<double> c, h, l, v;
};
inline tagCAMPOS Campos(const std::vector<tagBARRA>& barras) {
  tagCAMPOS k;
  for (const tagBARRA& b : barras) {
    k.c.push_back(b.Cierre);
    k.h.push_back(b.Maximo);
    k.l.push_back(b.Minimo);
    k.v.push_back(b.Volumen);
  }
  return k;
}

}  // namespace orv::prueba
