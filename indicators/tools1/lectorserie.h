// Reading one field of a provider bar by bar in the loops of the calculation classes: straight
// from the provider's stored array when it keeps one (GetSerieContigua), through GetDatos
// otherwise. A bar before 0 or past the provider's count, or a missing source, reads as the
// no-value marker.
//
//   const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
//   for (...) { const double c = cierre(b); ... }
#pragma once

#include "yrbcore/fuentedatos.h"

namespace orv {

class CLectorSerie {
public:
  CLectorSerie(CFuenteDatos* pFuente, int nCampo, int nLinea)
      : m_pFuente(pFuente),
        m_nCampo(nCampo),
        m_nLinea(nLinea),
        m_pSerie(pFuente != nullptr ? pFuente->GetSerieContigua(nCampo, nLinea) : nullptr),
        m_lTotal(pFuente != nullptr ? pFuente->GetTotalDatos(nLinea) : 0) {}

  double operator()(long lBarra) const {
    if (lBarra < 0 || m_pFuente == nullptr) return YRB_SIN_VALOR;
    if (m_pSerie != nullptr) return lBarra < m_lTotal ? m_pSerie[lBarra] : YRB_SIN_VALOR;
    return m_pFuente->GetDatos(static_cast<int>(lBarra), m_nCampo, m_nLinea).d;
  }

  // The stored array when the provider keeps one that covers bars 0..lHasta; null otherwise.
  const double* Serie(long lHasta) const { return lHasta < m_lTotal ? m_pSerie : nullptr; }

private:
  CFuenteDatos* m_pFuente;
  int m_nCampo;
  int m_nLinea;
  const double* m_pSerie;
  long m_lTotal;
};

}  // namespace orv
