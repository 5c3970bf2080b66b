/*
 * Builds percent-of-extreme oscillators by embedding another oscillator in each. Three come from a
 * macro that is given the inner object to construct; COscM9B is written out, as its inner object
 * takes periods through ModificarParametros before being embedded.
 */
#include "indicators2/oscmxb.h"

#include "indicators2/oscolx.h"
#include "indicators3/oscmxa.h"

ORV_IMPLEMENTAR_EXTREMOS(COscM2B, 83, "AvExponentialOscP", INICIO_POSITIVO_MAYOR, COscM2A(pFuente, nLinea), true, 0, true)
ORV_IMPLEMENTAR_EXTREMOS(COscL2P, 135, "AvQuimel2OscP", INICIO_MENOR_MAYOR, COscOL2(pFuente, nLinea, 10, 0), false, 0, false)
ORV_IMPLEMENTAR_EXTREMOS(COscL3P, 136, "AvQuimel3OscP", INICIO_MENOR_MAYOR, COscOL3(pFuente, nLinea, 10, 0), false, 0, false)

IMPLEMENT_DYNAMIC(COscM9B, COscMediaOscP)

// X is set up with the constructor's periods (its filter and smoothing periods).
COscM9B::COscM9B(CFuenteDatos* pFuente, int nLinea, long nFiltro, long nPeriodo)
    : COscMediaOscP(NOMBRE, TIPO, pFuente, nLinea, INICIO_POSITIVO_MAYOR) {
  auto* x = new COscM9A(pFuente, nLinea);
  // Both periods must be above 0; otherwise x keeps the settings it was constructed with.
  if (nFiltro > 0 && nPeriodo > 0) {
    st_variable v[4] = {st_variable(static_cast<int>(nFiltro)), st_variable(static_cast<int>(nPeriodo)),
                        st_variable(0), st_variable(0.0)};
    x->ModificarParametros(v);
  }
  IncrustarOsc(x, true, 0, true);
}
COscM9B::~COscM9B() = default;
