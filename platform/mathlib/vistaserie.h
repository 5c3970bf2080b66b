// A view of one field of a provider over bars desde..hasta as a plain array, for the per-bar loops
// of the calculation classes: the provider's stored array when it keeps one that covers the
// range (GetSerieContigua), otherwise a copy read once through GetDatos. Bars before 0 or past the
// provider's count read as the no-value marker; the view is valid until the provider changes.
//
//   const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, desde, hasta);
//   for (long b = desde; b <= hasta; ++b) ... cierre[b] ...
#pragma once

#include "yrbcore/fuentedatos.h"

#include <vector>

namespace orv {

class CVistaSerie {
public:
  CVistaSerie(CFuenteDatos* pFuente, int nCampo, int nLinea, long lDesde, long lHasta) : m_lDesde(lDesde) {
    if (lHasta < lDesde) return;
    const long total = pFuente != nullptr ? pFuente->GetTotalDatos(nLinea) : 0;
    const double* serie = pFuente != nullptr ? pFuente->GetSerieContigua(nCampo, nLinea) : nullptr;
    if (serie != nullptr && lDesde >= 0 && lHasta < total) {
      m_pDatos = serie + lDesde;
      return;
    }
    m_Copia.resize(static_cast<std::size_t>(lHasta - lDesde + 1), YRB_SIN_VALOR);
    for (long b = lDesde < 0 ? 0 : lDesde; b <= lHasta && b < total; ++b)
      m_Copia[static_cast<std::size_t>(b - lDesde)] = pFuente->GetDatos(static_cast<int>(b), nCampo, nLinea).d;
    m_pDatos = m_Copia.data();
  }
  CVistaSerie(const CVistaSerie&) = delete;
  CVistaSerie& operator=(const CVistaSerie&) = delete;

  // The value at a bar of desde..hasta.
  double operator[](long lBarra) const { return m_pDatos[lBarra - m_lDesde]; }
  // The values as an array from bar desde: Datos()[k] is the value at bar desde + k.
  const double* Datos() const { return m_pDatos; }
  long Desde() const { return m_lDesde; }

private:
  const double* m_pDatos = nullptr;
  long m_lDesde;
  std::vector<double> m_Copia;
};

// The high, low and close of a provider over bars desde..hasta, three views read alike.
struct CVistaPrecios {
  CVistaPrecios(CFuenteDatos* pFuente, int nLinea, long lDesde, long lHasta)
      : maximo(pFuente, CAMPO_MAXIMO, nLinea, lDesde, lHasta), minimo(pFuente, CAMPO_MINIMO, nLinea, lDesde, lHasta),
        cierre(pFuente, CAMPO_CIERRE, nLinea, lDesde, lHasta) {}
  CVistaSerie maximo, minimo, cierre;
};

}  // namespace orv
