// CLineaMemoria: the line of a calculation held in memory (a value a bar, the no-value marker where
// there is none) on a price series, for the tests, the benchmark and the developer tools that put
// lines calculated beforehand on a chart.
#pragma once

#include <memory>
#include <vector>

#include "yrbcore/fuentedatos.h"

class CLineaMemoria : public CFuenteDatos {
  DECLARE_DYNAMIC(CLineaMemoria)
public:
  // The values by bar; pProveedor (may be null) is the series it was calculated on.
  CLineaMemoria(const CString& nombre, std::vector<double> valores, CFuenteDatos* pProveedor);
  // The average of the last n closes of a series (the no-value marker on the first n - 1 bars), or
  // with bDistancia the close's distance from it.
  static std::unique_ptr<CLineaMemoria> MediaMovil(CFuenteDatos& serie, int n, bool bDistancia = false);

  int GetTotalDatos(int nLinea) override;
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  const double* GetSerieContigua(int nCampo, int nLinea) override;

private:
  std::vector<double> m_Valores;
};
