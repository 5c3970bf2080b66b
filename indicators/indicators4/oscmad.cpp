/*
 * Computes an adaptive average as a chain in which a bar builds on the bar before, with a step
 * sized by how an owned filter has changed over n bars. Accepted parameters are stored here and
 * passed on to the filter, which Calcular refreshes before reading it. A full calculation first
 * lays a seed; a continuation relies on the value already held at the bar before its range.
 */
#include "indicators4/oscmad.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscMAD, COscilador)

// The filter reads the same provider line as the average, so both sides see the same prices.
COscMAD::COscMAD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1 + m_nFiltro);
  m_pVHF = new COscVHF(pFuente, nLinea);
  if (pFuente != nullptr) m_pVHF->SetEspacioVirtual(pFuente->GetEV());
}

COscMAD::~COscMAD() {
  delete m_pVHF;
  m_pVHF = nullptr;
}

void COscMAD::PasarParametros() {
  st_variable valores[2] = {st_variable(m_nFiltro), st_variable(m_nCampo)};
  m_pVHF->ModificarParametros(valores);
}

void COscMAD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0 || pValores[1].GetInt() <= 0) return;
  m_nFiltro = pValores[0].GetInt();
  m_nPeriodo = pValores[1].GetInt();
  m_nCampo = pValores[2].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1 + m_nFiltro);
  PasarParametros();
}

void COscMAD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  const bool completo = lPrimera <= GetOffset();
  if (completo) lPrimera = GetOffset();
  // The loop looks back n bars in the filter, so a full calculation starts it that much earlier:
  // with m = 28 and n = 12, first is 39 and the filter starts at bar 27.
  m_pVHF->Calcular(completo ? lPrimera - n : lPrimera, lUltima, modo);
  if (lUltima < n + m_nFiltro) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  long desde = lPrimera;
  if (completo) {
    const orv::CLectorSerie semilla(prov.Fuente, m_nCampo, prov.Linea);
    double suma = 0.0;
    for (long b = lPrimera - n; b < lPrimera; ++b) {
      const double v = semilla(b);
      if (EsSinValor(v)) {
        suma = YRB_SIN_VALOR;
        break;
      }
      suma += v;
    }
    out[lPrimera] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / static_cast<double>(n);
    ++desde;
  }
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie filtro(m_pVHF, 0, 0);
  for (long i = desde; i <= lUltima; ++i) {
    const double prev = out[i - 1];
    const double v = filtro(i), vn = filtro(i - n), c = cierre(i);
    // A marker, from the seed or from a missing close, passes on to the bars after it until a new
    // seed is laid.
    if (EsSinValor(prev) || EsSinValor(c)) {
      out[i] = YRB_SIN_VALOR;
    } else if (EsSinValor(v) || EsSinValor(vn) || vn == 0.0) {
      out[i] = prev;  // no change of the filter to follow: the average holds
    } else {
      // With v twice vn, rk is 0.156, and a close of 110 moves an average of 100 to 101.56.
      const double rk = v / vn * K;
      out[i] = rk * c + (1.0 - rk) * prev;
    }
  }
}
