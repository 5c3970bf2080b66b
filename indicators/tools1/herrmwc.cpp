/*
 * Turns a provider's close, high and low into a single line in which the close counts m_nPeso
 * times. ModificarParametros stores the weight without recalculating, so a new weight shows only
 * after the next Calcular.
 */
#include "tools1/herrmwc.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHerrMWC, CHerramienta)

CHerrMWC::CHerrMWC(CFuenteDatos* pFuente, int nLinea) : CHerramienta(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetPrimeraBarraValida(0);
  SetSerieContigua(TRUE);
}

void CHerrMWC::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  // Any integer is accepted: 0 leaves the plain mean of high and low.
  m_nPeso = pValores[0].GetInt();
  SetPrimeraBarraValida(0);
}

void CHerrMWC::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);

  const double peso = static_cast<double>(m_nPeso);
  const double divisor = peso + 2.0;
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  // A weight of -2 leaves no divisor: the bar has no value, as a gap in any of the prices.
  const auto valor = [peso, divisor](double c, double h, double l) {
    // With weight 2, close 11, high 12 and low 10 this gives (22 + 12 + 10) / 4 = 11. The exact
    // comparison with 0.0 is sound because the divisor comes from an int.
    return (EsSinValor(c) || EsSinValor(h) || EsSinValor(l) || divisor == 0.0) ? YRB_SIN_VALOR
                                                                                 : (peso * c + h + l) / divisor;
  };
  const long desde = std::max(lPrimera, 0L);
  const double* c = cierre.Serie(lUltima);
  const double* h = maximo.Serie(lUltima);
  const double* l = minimo.Serie(lUltima);
  // One missing array sends all three prices through the readers below; both loops share valor, so
  // the formula stays the same.
  if (c != nullptr && h != nullptr && l != nullptr) {  // the stored arrays, without a call per value
    for (long b = desde; b <= lUltima; ++b) out[b] = valor(c[b], h[b], l[b]);
    return;
  }
  for (long b = desde; b <= lUltima; ++b) out[b] = valor(cierre(b), maximo(b), minimo(b));
}
