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
  for (long b = std::max(lPrimera, 0L); b <= lUltima; ++b) {
    const double c = cierre(b), h = maximo(b), l = minimo(b);
    // A weight of -2 leaves no divisor: the bar has no value, as a gap in any of the prices.
    if (EsSinValor(c) || EsSinValor(h) || EsSinValor(l) || divisor == 0.0)
      out[b] = YRB_SIN_VALOR;
    else
      out[b] = (peso * c + h + l) / divisor;
  }
}
