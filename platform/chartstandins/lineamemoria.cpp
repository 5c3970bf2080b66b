/*
 * Serves a vector of precalculated values as a one-line data source, and can fill that vector with
 * a moving average of another source's closes.
 */
#include "chartstandins/lineamemoria.h"

#include <algorithm>

#include "yrbcore/variable.h"

IMPLEMENT_DYNAMIC(CLineaMemoria, CFuenteDatos)

CLineaMemoria::CLineaMemoria(const CString& nombre, std::vector<double> valores, CFuenteDatos* pProveedor)
    : CFuenteDatos(nombre, 23), m_Valores(std::move(valores)) {
  SetTotalLineas(1);
  if (pProveedor != nullptr) AddProveedor(pProveedor, 0);
  // Counted from m_Valores, because valores has already been moved from.
  m_nTotalDatos = static_cast<int>(m_Valores.size());
}

std::unique_ptr<CLineaMemoria> CLineaMemoria::MediaMovil(CFuenteDatos& serie, int n, bool bDistancia) {
  n = std::max(1, n);
  const int total = std::max(0, serie.GetTotalDatos(0));
  std::vector<double> cierres(static_cast<std::size_t>(total));
  for (int i = 0; i < total; ++i) cierres[static_cast<std::size_t>(i)] = serie.GetDatos(i, CAMPO_CIERRE, 0).GetDouble();
  std::vector<double> valores(cierres.size(), YRB_SIN_VALOR);
  double suma = 0.0;
  for (int i = 0; i < total; ++i) {
    suma += cierres[static_cast<std::size_t>(i)];
    // Keeps suma at the last n closes without adding them all again. With n = 3, bar 3 drops close
    // 0 and leaves bars 1 to 3; the first value is written at bar 2.
    if (i >= n) suma -= cierres[static_cast<std::size_t>(i - n)];
    if (i + 1 >= n)
      valores[static_cast<std::size_t>(i)] = bDistancia ? cierres[static_cast<std::size_t>(i)] - suma / n : suma / n;
  }
  return std::make_unique<CLineaMemoria>(bDistancia ? CString("Oscilador") : CString("Media"), std::move(valores),
                                         &serie);
}

int CLineaMemoria::GetTotalDatos(int) { return static_cast<int>(m_Valores.size()); }

st_variable CLineaMemoria::GetDatos(int nBarra, int nCampo, int nLinea) {
  if (nCampo != 0 || nLinea != 0 || nBarra < 0 || nBarra >= static_cast<int>(m_Valores.size())) return YRB_SIN_VALOR;
  return m_Valores[static_cast<std::size_t>(nBarra)];
}

const double* CLineaMemoria::GetSerieContigua(int nCampo, int nLinea) {
  // The pointer stays good while the object lives, as nothing here changes m_Valores after
  // construction.
  return nCampo == 0 && nLinea == 0 ? m_Valores.data() : nullptr;
}
