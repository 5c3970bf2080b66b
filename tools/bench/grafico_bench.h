// What the chart benchmarks share: their daily series, a random walk of n bars on week days from
// 1 January 1900 on (open, high, low, close, volume), and an off-screen picture of the pane's size
// that a chart engine paints its view into.
#pragma once

#include "chartengine/admgrafico.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "yrbcore/fuentememoria.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench {

inline std::vector<tagBARRA> BarrasDiarias(int n) {
  std::vector<tagBARRA> v;
  v.reserve(static_cast<size_t>(n));
  unsigned semilla = 12345;
  auto azar = [&semilla] {
    semilla = semilla * 1103515245u + 12345u;
    return static_cast<double>((semilla >> 8) & 0xFFFF) / 65535.0 - 0.5;
  };
  long fecha = 19000101;
  double cierre = 100.0;
  for (int i = 0; i < n; ++i) {
    long dias = CFuenteMemoria::DiasDesde1970(fecha);
    while (((dias % 7) + 7 + 3) % 7 >= 5) {
      fecha = CFuenteMemoria::SumarDias(fecha, 1);
      dias = CFuenteMemoria::DiasDesde1970(fecha);
    }
    tagBARRA b;
    b.Fecha = fecha;
    b.Apertura = cierre;
    cierre = std::max(1.0, cierre + 2.0 * azar());
    b.Cierre = cierre;
    b.Maximo = std::max(b.Apertura, b.Cierre) + std::abs(azar());
    b.Minimo = std::min(b.Apertura, b.Cierre) - std::abs(azar());
    b.Volumen = 1000.0 + 500.0 * azar();
    v.push_back(b);
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
  }
  return v;
}

// A device context over a 32-bit picture of w x h pixels.
struct Lienzo {
  CDC dc;
  CBitmap bmp;
  Lienzo(int w, int h) {
    dc.CreateCompatibleDC(nullptr);
    bmp.CreateBitmap(w, h, 1, 32, nullptr);
    dc.SelectObject(&bmp);
  }
};

// The engine's view at the newest bars with n of them in it, laid out and painted once.
inline void MostrarUltimas(CAdministradorGrafico& motor, CDC& dc, long n) {
  motor.SetNumBarrasVisibles(n);
  motor.MostrarUltimas();
  motor.ActualizarGrafico();
  motor.RePintar(&dc);
}

}  // namespace bench
