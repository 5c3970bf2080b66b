// Reading a provider's values in the per-bar loops of the calculation classes: straight from the
// provider's stored array when it keeps one (GetSerieContigua), through GetDatos otherwise. The
// loop is written once as a generic lambda taking `get(bar)`; reads before bar 0 or past the
// provider's last bar answer the no-value marker.
//
//   orv::ConValores(fuente, campo, linea, [&](const auto& get) { ... get(i) ... });
#pragma once

#include "yrbcore/fuentedatos.h"

namespace orv {

template <class F>
decltype(auto) ConValores(CFuenteDatos* f, int campo, int linea, F&& cuerpo) {
  const long total = f->GetTotalDatos(linea);
  if (const double* p = f->GetSerieContigua(campo, linea))
    return cuerpo([p, total](long b) { return (b >= 0 && b < total) ? p[b] : YRB_SIN_VALOR; });
  return cuerpo([f, campo, linea](long b) {
    return b >= 0 ? f->GetDatos(static_cast<int>(b), campo, linea).d : YRB_SIN_VALOR;
  });
}

// The arithmetic mean of get(desde..hasta); the marker when the window holds one or is empty.
template <class G>
double MediaVentana(const G& get, long desde, long hasta) {
  if (desde < 0 || hasta < desde) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (long b = desde; b <= hasta; ++b) {
    const double v = get(b);
    if (v == YRB_SIN_VALOR) return YRB_SIN_VALOR;
    suma += v;
  }
  return suma / static_cast<double>(hasta - desde + 1);
}

}  // namespace orv
