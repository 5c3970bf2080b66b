// Short price series for the tests, held by the in-memory price source.
#pragma once

#include "yrbcore/fuentememoria.h"

#include <memory>
#include <vector>

// Bars given as {close, high, low[, open]}; dated one day apart from 20000101.
inline std::unique_ptr<CFuenteMemoria> Precios(const std::vector<std::vector<double>>& filas) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20000101;
  for (const auto& x : filas) {
    tagBARRA b;
    b.Fecha = fecha++;
    b.Cierre = x.at(0);
    b.Maximo = x.at(1);
    b.Minimo = x.at(2);
    b.Apertura = x.size() > 3 ? x[3] : 0.0;
    f->Anadir(b);
  }
  return f;
}

// Bars whose four prices are the given value.
inline std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

inline tagBARRA BarraDe(double v) {
  tagBARRA b;
  b.Apertura = b.Maximo = b.Minimo = b.Cierre = v;
  return b;
}
