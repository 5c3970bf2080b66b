/*
 * Computes two volatility oscillators whose parameters fix the first valid bar that Calcular
 * starts from. COscDTP keeps no values between calls: it writes raw deviations into its output
 * line and rescales them there. COscCHA keeps its running average in m_E, so a later call can
 * continue from the bar before instead of from the seed.
 */
#include "indicators1/oscdtp.h"

#include "indicators3/oscdti.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"
#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDTP, COscilador)
IMPLEMENT_DYNAMIC(COscCHA, COscilador)

// ---- COscDTP -----------------------------------------------------------------------------------

COscDTP::COscDTP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscDTP::~COscDTP() = default;

void COscDTP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscDTP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* out = GetLinea(0);
  const long n = m_nPeriodo;
  const tagPROVEEDOR prov = GetProveedor(0);
  const long inicio = std::max(lPrimera, n - 1);
  if (inicio > lUltima) return;
  // The deviations into the line, then each in per cent of the bar's close.
  const long o = inicio - n + 1;  // v[k] is bar o + k
  // The view starts n - 1 bars early so that the first window is whole: with n = 10 and inicio =
  // 50, o is 41 and k starts at 9.
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, inicio, lUltima);
  const double* v = vista.Datos();
  orv::DesviacionesMoviles(v, n, inicio - o, lUltima - o, out + o, [v, n](long k) {
    return COscDTI::Desviacion([v](long j) { return v[j]; }, k - n + 1, k);
  });
  for (long b = inicio; b <= lUltima; ++b) {
    const double sd = out[b], c = cierre[b];
    if (EsSinValor(sd) || EsSinValor(c))
      out[b] = YRB_SIN_VALOR;
    else
      out[b] = c != 0.0 ? sd * 100.0 / c : 0.0;
  }
}

// ---- COscCHA -----------------------------------------------------------------------------------

COscCHA::COscCHA(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  // The first average stands at bar a - 1 and the change needs another g bars later: with 10 and
  // 10, E[9] and E[19] give the first value at bar 19.
  SetPrimeraBarraValida(m_nMedia + m_nRetardo - 1);
}

COscCHA::~COscCHA() = default;

void COscCHA::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0 || pValores[1].GetInt() <= 0) return;
  m_nMedia = pValores[0].GetInt();
  m_nRetardo = pValores[1].GetInt();
  m_dBanda = pValores[2].d;
  SetPrimeraBarraValida(m_nMedia + m_nRetardo - 1);
}

void COscCHA::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_E}) == 0) return;
  // Placed before lPrimera is raised to the offset, so the band also covers requested bars that
  // have no volatility yet.
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  double* E = m_E.GetDatos();
  if (E == nullptr) return;
  const long a = m_nMedia, g = m_nRetardo;
  lPrimera = std::max(lPrimera, GetOffset());
  if (lUltima < lPrimera) return;
  long d = lPrimera - g;  // the first average the rates of change of first..last need
  // With a = g = 10, lPrimera = 50 gives d = 40 and continues from E[39]; lPrimera = 19 gives d =
  // 9, the seed bar itself.
  if (d > a - 1 && EsSinValor(E[d - 1])) d = a - 1;  // nothing to continue from
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea), L(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const auto rango = [&](long b) {
    const double h = H(b), l = L(b);
    return (EsSinValor(h) || EsSinValor(l)) ? YRB_SIN_VALOR : h - l;
  };
  double previo;
  long b = d;
  if (d == a - 1) {
    double suma = 0.0;
    // One bar without a range leaves the seed without value; the loop below then starts the
    // average at the next range it finds.
    for (long j = 0; j <= d && !EsSinValor(suma); ++j) {
      const double h = rango(j);
      suma = EsSinValor(h) ? YRB_SIN_VALOR : suma + h;
    }
    E[d] = EsSinValor(suma) ? YRB_SIN_VALOR : suma / a;
    previo = E[d];
    ++b;
  } else {
    previo = E[d - 1];
  }
  const double factor = 2.0 / (a + 1.0);
  for (; b <= lUltima; ++b) {
    const double h = rango(b);
    // A missing range repeats the previous average, so the chain is not broken. With a = 3 the
    // factor is 0.5, and a range of 4 after an average of 2 gives 3.
    if (!EsSinValor(h)) previo = EsSinValor(previo) ? h : MediaExponencial(h, factor, previo);
    E[b] = previo;
  }
  double* out = GetLinea(0);
  for (b = lPrimera; b <= lUltima; ++b) {
    // b - g never falls below a - 1, because lPrimera was raised to the offset. An average going
    // from 2 to 3 gives 50.
    const double r = E[b - g], e = E[b];
    if (EsSinValor(r) || EsSinValor(e))
      out[b] = YRB_SIN_VALOR;
    else
      out[b] = r != 0.0 ? (e - r) * 100.0 / r : 0.0;
  }
}
