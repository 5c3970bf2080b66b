#include "indicators4/oscidf.h"

#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscIDF, COscilador)
IMPLEMENT_DYNAMIC(COscASI, COscilador)

// ---------------------------------------------------------------------------------------------
// COscIDF

COscIDF::COscIDF(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(1);
}

COscIDF::~COscIDF() = default;

void COscIDF::ModificarParametros(st_variable* pValores) {
  // The negated test also turns down a NaN limit, and a refused limit leaves the band level
  // unchanged too. The limit is a divisor in Calcular, so it must stay above 0.
  if (pValores == nullptr || !(pValores[0].d > 0.0)) return;
  m_dLimite = pValores[0].d;
  m_dNivel = pValores[1].d;
  SetPrimeraBarraValida(1);
}

void COscIDF::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_N, &m_K, &m_R});
  if (total == 0) return;
  if (m_N.GetDatos() == nullptr || m_K.GetDatos() == nullptr || m_R.GetDatos() == nullptr) return;
  SituarBanda(1, static_cast<int>(lPrimera), static_cast<int>(lUltima), m_dNivel);
  // Bar 0 has no bar before it to compare with. The band is already placed from the start as it
  // was before this adjustment.
  if (lPrimera < 1) lPrimera = 1;
  double* out = GetLinea(0);

  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie O(prov.Fuente, CAMPO_APERTURA, prov.Linea);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie C(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double c = C(b), c1 = C(b - 1), o = O(b), o1 = O(b - 1), h = H(b), l = L(b);
    const bool falta = EsSinValor(c) || EsSinValor(c1) || EsSinValor(o) || EsSinValor(o1) || EsSinValor(h) ||
                       EsSinValor(l);
    if (falta) {
      m_N[b] = m_K[b] = m_R[b] = YRB_SIN_VALOR;
      out[b] = b == 1 ? YRB_SIN_VALOR : out[b - 1];
      continue;
    }
    m_N[b] = (c - c1) + 0.5 * (c - o) + 0.25 * (c1 - o1);
    const double a = std::fabs(h - c1), bb = std::fabs(l - c1), cc = std::fabs(h - l), d = std::fabs(c1 - o1);
    // The largest of the three distances picks the formula for R, ties going to the first branch
    // that fits. With o1 = 9, c1 = 10, o = 10, h = 12, l = 9 and c = 11 the distances are 2, 1 and
    // 3, so R = 3 + 0.25 = 3.25; N = 1.75 and K = 2 then give about 32.63 at limit 0.15.
    if (a >= bb && a >= cc)
      m_R[b] = a - 0.5 * bb + 0.25 * d;
    else if (bb >= a && bb >= cc)
      m_R[b] = bb - 0.5 * a + 0.25 * d;
    else
      m_R[b] = cc + 0.25 * d;
    m_K[b] = a > bb ? a : bb;
    if (m_R[b] == 0.0 || c == 0.0)
      out[b] = b == 1 ? YRB_SIN_VALOR : out[b - 1];
    else
      out[b] = 50.0 * m_N[b] / m_R[b] * m_K[b] / (c * m_dLimite);
  }
}

// ---------------------------------------------------------------------------------------------
// COscASI

COscASI::COscASI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(1);
  m_pIDF = new COscIDF(pFuente, nLinea);
  st_variable v[] = {st_variable(0.15), st_variable(0.0)};
  m_pIDF->ModificarParametros(v);
  if (pFuente != nullptr) m_pIDF->SetEspacioVirtual(pFuente->GetEV());
}

COscASI::~COscASI() {
  delete m_pIDF;
  m_pIDF = nullptr;
}

void COscASI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || !(pValores[0].d > 0.0)) return;
  m_dLimite = pValores[0].d;
  st_variable v[] = {st_variable(m_dLimite), st_variable(0.0)};
  m_pIDF->ModificarParametros(v);
  SetPrimeraBarraValida(1);
}

void COscASI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  double* out = GetLinea(0);
  lPrimera = std::max(lPrimera, GetOffset());
  // A continuation needs the sum at the bar before first; without it the sum starts again.
  const bool completo = lPrimera == GetOffset() || EsSinValor(out[lPrimera - 1]);
  if (completo) lPrimera = GetOffset();
  if (lUltima < lPrimera) return;
  m_pIDF->Calcular(lPrimera, lUltima, modo);

  const orv::CLectorSerie si(m_pIDF, 0, 0);
  auto valor = [&si](long b) {
    const double v = si(b);
    return EsSinValor(v) ? 0.0 : v;
  };
  long b = lPrimera;
  if (completo) {
    // A restarted sum opens with the index of its own first bar. Indexes of 3, no value and 5 give
    // sums of 3, 3 and 8.
    out[b] = valor(b);
    ++b;
  }
  for (; b <= lUltima; ++b) out[b] = out[b - 1] + valor(b);
}
