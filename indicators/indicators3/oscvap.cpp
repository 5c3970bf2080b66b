#include "indicators3/oscvap.h"

#include "indicators3/oscdti.h"
#include "mathlib/ventanas.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscVAP, COscilador)

COscVAP::COscVAP(tagSIMBOLO simbolo, CFuenteDatos* pFuente, int nLinea)
    : COscilador(NOMBRE, TIPO, pFuente, nLinea), m_Simbolo(simbolo) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
  // Read here too, so that GetFactor answers for the given source before the first calculation.
  LeerCompresion();
}

COscVAP::~COscVAP() = default;

void COscVAP::ModificarParametros(st_variable* pValores) {
  // Rejecting n <= 0 also protects GetFactor, which divides by n.
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscVAP::LeerCompresion() {
  CFuenteDatos* fuente = GetProveedor(0).Fuente;
  CFuenteDatos* primaria = fuente != nullptr ? fuente->GetFuentePrimaria(0) : nullptr;
  // Without a source or a primary source the compression counts as ticks, which falls to the code
  // for days.
  switch (primaria != nullptr ? primaria->GetTipoCompresion() : COMPRESION_TICKS) {
    case COMPRESION_MINUTOS: m_nCompresion = CODIGO_MINUTOS; break;
    case COMPRESION_SEMANAS: m_nCompresion = CODIGO_SEMANAS; break;
    case COMPRESION_MESES: m_nCompresion = CODIGO_MESES; break;
    default: m_nCompresion = CODIGO_DIAS; break;
  }
}

double COscVAP::GetFactor() const {
  switch (m_nCompresion) {
    // Integer division: n = 4 gives 10 / 4 + 1 = 3, and any n above 10 gives 1.
    case CODIGO_MINUTOS: return static_cast<double>(10 / m_nPeriodo + 1);
    case CODIGO_SEMANAS: return 7.14;
    case CODIGO_MESES: return 3.4;
    default: return 15.97;
  }
}

void COscVAP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_R, &m_S}) == 0) return;
  double *r = m_R.GetDatos(), *s = m_S.GetDatos();
  if (r == nullptr || s == nullptr) return;
  LeerCompresion();
  const long n = m_nPeriodo;
  lPrimera = std::max(lPrimera, n);
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie precio(prov.Fuente, m_nCampo, prov.Linea);
  // The window of the first bar reaches back n - 1 returns, so these are worked out again: with n
  // = 10 and first bar 25, returns 16 to 25.
  for (long b = std::max(lPrimera - n + 1, 1L); b <= lUltima; ++b) {
    const double p = precio(b), antes = precio(b - 1);
    const bool valido = !EsSinValor(p) && !EsSinValor(antes) && p > 0.0 && antes > 0.0;
    r[b] = valido ? std::log(p / antes) : YRB_SIN_VALOR;
  }
  const double factor = GetFactor() * 100.0;
  double* out = GetLinea(0);
  if (lPrimera > lUltima) return;
  // The deviations of the returns over the windows (the first return is at bar 1).
  const long o = lPrimera - n + 1;  // r[o + k]
  // Shifted so that the first window starts at index 0: with n = 10 and first bar 25, o is 16 and
  // the first result is at k = 9. The lambda works out a single window, k - n + 1 to k, from its
  // returns.
  const double* rr = r + o;
  orv::DesviacionesMoviles(rr, n, lPrimera - o, lUltima - o, s + o, [rr, n](long k) {
    return COscDTI::Desviacion([rr](long j) { return rr[j]; }, k - n + 1, k);
  });
  for (long b = lPrimera; b <= lUltima; ++b) out[b] = EsSinValor(s[b]) ? YRB_SIN_VALOR : factor * s[b];
}
