/*
 * Calculates a rolling mean of true ranges and, in a second oscillator, where that mean lies
 * within the extremes it has reached. The first keeps its true ranges in a buffer, so continuing
 * with new bars needs only the new ranges. The second owns a private instance of the first, passes
 * it period and bar range, and must run it before reading its line.
 */
#include "indicators1/oscatr.h"

#include "indicators4/amplitud.h"
#include "mathlib/dobles.h"
#include "mathlib/matematicas.h"
#include "mathlib/vistaserie.h"
#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscATR, COscilador)
IMPLEMENT_DYNAMIC(COscTRP, COscilador)

// ---- COscATR -----------------------------------------------------------------------------------

COscATR::COscATR(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscATR::~COscATR() = default;

void COscATR::ModificarParametros(st_variable* pValores) {
  // A null array or a period of 0 or less leaves the old period in force, which keeps n at 1 or
  // more for the divisions and indexes in Calcular.
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscATR::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_TR}) == 0 || m_TR.GetDatos() == nullptr) return;
  const long n = m_nPeriodo;
  // A calculation from the start with fewer bars than the first mean needs marks the true ranges
  // as without value and stops.
  if (lPrimera < 1 && lUltima < n - 1) {
    m_TR.Marcar(lPrimera, lUltima);
    return;
  }
  double* out = GetLinea(0);
  double* tr = m_TR.GetDatos();
  lPrimera = std::max(lPrimera, n - 1);
  // A continuation reaches n - 1 true ranges back; without them, start from the first valid bar.
  if (lPrimera > n - 1 && EsSinValor(out[lPrimera - 1])) lPrimera = n - 1;
  const bool completo = lPrimera == n - 1;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea), L(prov.Fuente, CAMPO_MINIMO, prov.Linea),
      C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  // A full calculation starts at bar 1: with n = 14, 13 - 14 + 2 = 1. A continuation needs only
  // the new bars.
  const long desdeTR = std::max(completo ? lPrimera - n + 2 : lPrimera, 1L);
  const double *h = H.Serie(lUltima), *l = L.Serie(lUltima), *c = C.Serie(lUltima);
  if (h != nullptr && l != nullptr && c != nullptr && desdeTR <= lUltima) {
    // The stored arrays read in place, two bars at a time (orv::AmplitudVerdadera's arithmetic).
    orv::Elementos(tr + desdeTR, lUltima - desdeTR + 1, [](auto hh, auto ll, auto ca) {
      using T = decltype(hh);
      // With high 12, low 10 and previous close 9 the distances are 2, 3 and 1, so the true range
      // is 3.
      const T r = orv::Mayor(orv::Mayor(orv::Absoluto(hh - ll), orv::Absoluto(ca - hh)), orv::Absoluto(ca - ll));
      return orv::Elegir(orv::Alguna(orv::Marca(hh), orv::Marca(ll), orv::Marca(ca)), orv::Cte<T>(YRB_SIN_VALOR), r);
    }, h + desdeTR, l + desdeTR, c + desdeTR - 1);
  } else {
    for (long b = desdeTR; b <= lUltima; ++b) tr[b] = orv::AmplitudVerdadera(H(b), L(b), C(b - 1));
  }
  if (lPrimera == 0) tr[0] = YRB_SIN_VALOR;  // no previous close
  long b = lPrimera;
  if (completo) {
    const double s = CMatematicas::Sumatoria(tr, 1, n - 1);  // the marker with n = 1: no bar
    // With n = 14 the sum of bars 1 to 13 is divided by 13. Testing the marker first also avoids
    // dividing by zero when n = 1.
    out[b] = EsSinValor(s) ? YRB_SIN_VALOR : s / (n - 1);
    ++b;
  }
  // At bar n the window is bars 1 to n, so bar 0, which has no true range, stays out of every
  // mean.
  CMatematicas::MediasMoviles(tr, n, b, lUltima, out);
}

// ---- COscTRP -----------------------------------------------------------------------------------

COscTRP::COscTRP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pATR = new COscATR(pFuente, nLinea);
  if (pFuente != nullptr) m_pATR->SetEspacioVirtual(pFuente->GetEV());
  st_variable v[1] = {st_variable(m_nPeriodo)};
  // The helper starts with this object's period, so both agree before any parameter change.
  m_pATR->ModificarParametros(v);
}

COscTRP::~COscTRP() { delete m_pATR; }

void COscTRP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  // The bands are read only once the period is accepted, so a rejected call changes nothing. An
  // accepted one needs three elements.
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  // Extremes gathered with the old period belong to another series of means and would distort the
  // percentages.
  m_Extremos.Reiniciar();
  m_pATR->ModificarParametros(pValores);
}

void COscTRP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  m_pATR->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  // A continuation keeps the extremes reached earlier; a start at or before the offset begins them
  // afresh.
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();
  if (desde > lUltima) return;
  const orv::CVistaSerie w(m_pATR, 0, 0, desde, lUltima);
  // The extremes take in the new means before the percentages are made from them. With extremes 2
  // and 6, a mean of 3 gives (3 - 2) x 100 / 4 = 25.
  m_Extremos.Ampliar(w.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesRango(w.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}
