/*
 * Multiplies trend strength by volatility and a trading cost factor, for two indices that share
 * one loop. COscCSI::Calcular brings the embedded ADXR and ATR helpers up to date, then combines
 * their values bar by bar with the result of the virtual Factor. COscCSI takes that factor from
 * the margin, COscSSA from the close. PasarParametros has to follow a change of period, since it
 * moves the first valid bar and passes the period on to both helpers.
 */
#include "indicators2/osccsi.h"

#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscCSI, COscilador)
IMPLEMENT_DYNAMIC(COscSSA, COscCSI)

COscCSI::COscCSI(CFuenteDatos* pFuente, int nLinea, long n, double v, long m, double c)
    : COscCSI(NOMBRE, TIPO, pFuente, nLinea, n, v, m, c) {}

// The public constructors of both classes end here. A period of 0 or below becomes 14 and a margin
// below 0 becomes 0, for which the factor is 0.
COscCSI::COscCSI(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea, long n, double v, long m,
                 double c)
    : COscilador(nombre, lTipo, pFuente, nLinea),
      m_nPeriodo(n > 0 ? static_cast<int>(n) : 14),
      m_dValorPunto(v),
      m_nMargen(m > 0 ? static_cast<int>(m) : 0),
      m_dComision(c) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  m_pDXR = new COscDXR(pFuente, nLinea);
  m_pATR = new COscATR(pFuente, nLinea);
  if (pFuente != nullptr) {
    m_pDXR->SetEspacioVirtual(pFuente->GetEV());
    m_pATR->SetEspacioVirtual(pFuente->GetEV());
  }
  PasarParametros();
}

COscCSI::~COscCSI() {
  delete m_pDXR;
  delete m_pATR;
}

void COscCSI::PasarParametros() {
  SetPrimeraBarraValida(3 * m_nPeriodo - 2);
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(0.0)};
  m_pDXR->ModificarParametros(v);
  m_pATR->ModificarParametros(v);
}

void COscCSI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  m_dValorPunto = pValores[1].d;
  // A margin of 0 or below leaves the former one in place.
  if (pValores[2].GetInt() > 0) m_nMargen = pValores[2].GetInt();
  m_dComision = pValores[3].d;
  PasarParametros();
}

double COscCSI::FactorDe(double x) const {
  // The test keeps 0 out of the divisor and negatives out of the root. With v = 0.01, x = 100 and
  // c = 50 the result is 0.001 / 200 x 100 = 0.0005; an ADXR of 20 and an ATR of 2 then give an
  // index of 20.
  return x > 0.0 ? m_dValorPunto / std::sqrt(x) * (1.0 / (150.0 + m_dComision)) * 100.0 : 0.0;
}

double COscCSI::Factor(double) const { return FactorDe(m_nMargen); }

void COscCSI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  lPrimera = std::max(lPrimera, GetOffset());
  if (lUltima < lPrimera) return;
  // On a full calculation the average true range starts at its own first valid bar.
  m_pATR->Calcular(lPrimera == GetOffset() ? lPrimera - 2 * n + 1 : lPrimera, lUltima, modo);
  // The ADXR helper needs no earlier start: on reaching its own seed bar it goes back for the ADX
  // bars it averages.
  m_pDXR->Calcular(lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CVistaSerie adxr(m_pDXR, 0, 0, lPrimera, lUltima), atr(m_pATR, 0, 0, lPrimera, lUltima),
      cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, lPrimera, lUltima);
  // The factor of a bar, worked out once when it does not depend on the bar.
  const bool porBarra = FactorPorBarra();
  const double fijo = porBarra ? 0.0 : Factor(0.0);
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double a = adxr[b], t = atr[b], k = porBarra ? Factor(cierre[b]) : fijo;
    // The markers are tested before the product, so that none enters the arithmetic as if it were
    // a number.
    out[b] = (EsSinValor(a) || EsSinValor(t) || EsSinValor(k)) ? YRB_SIN_VALOR : a * t * k * 1000.0;
  }
}

// ---- COscSSA -----------------------------------------------------------------------------------

COscSSA::COscSSA(CFuenteDatos* pFuente, int nLinea, long n, double v, long, double c)
    : COscCSI(NOMBRE, TIPO, pFuente, nLinea, n, v, 0, c) {}

COscSSA::~COscSSA() = default;

// There is no margin in this array, so the commission is at [2] and not at [3] as in the base
// class.
void COscSSA::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  m_dValorPunto = pValores[1].d;
  m_dComision = pValores[2].d;
  PasarParametros();
}

// The marker is passed on instead of going through FactorDe, so that Calcular leaves the bar
// without value.
double COscSSA::Factor(double cierre) const { return EsSinValor(cierre) ? YRB_SIN_VALOR : FactorDe(cierre); }
