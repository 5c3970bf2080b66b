#include "indicators1/oscquimel.h"

#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscQuimel, COscilador)
IMPLEMENT_DYNAMIC(COscQuimel1, COscQuimel)
IMPLEMENT_DYNAMIC(COscQuimel2, COscQuimel)

COscQuimel::COscQuimel(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea)
    : COscilador(nombre, lTipo, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
}

COscQuimel::~COscQuimel() = default;

void COscQuimel::ModificarParametros(st_variable* pValores) {
  // A period of 0 or below would start the loops before bar 0 and divide by it.
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dBanda = pValores[1].d;
}

void COscQuimel::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {}, FALSE);
  if (total == 0) return;
  AbrirRango(lPrimera, lUltima, total);
  lPrimera = std::max(lPrimera, 0L);
  double* out = GetLinea(0);
  // The band is a level: it covers the whole series, whatever is computed below. Bars that already
  // hold the level are not written again, so an update of the last bar stays short.
  const long bandaDesde = (m_dBandaPuesta == m_dBanda) ? std::min(lPrimera, m_lBandaHasta + 1) : 0;
  SituarBanda(1, static_cast<int>(bandaDesde), total - 1, m_dBanda);
  m_dBandaPuesta = m_dBanda;
  m_lBandaHasta = total - 1;
  if (lUltima < lPrimera) return;
  std::fill(out + lPrimera, out + lUltima + 1, YRB_SIN_VALOR);

  const int n = m_nPeriodo;
  const tagPROVEEDOR prov = GetProveedor(0);
  long desde;  // the first bar the loop computes
  double L;
  if (lPrimera <= n && lUltima >= n) {
    const long semilla = InicioSemilla(lPrimera);
    if (semilla + n - 1 > lUltima) return;  // the starting window would pass the range
    const orv::CVistaSerie c(prov.Fuente, CAMPO_CIERRE, prov.Linea, semilla, semilla + n - 1);
    double suma = 0.0;
    for (long b = semilla; b < semilla + n; ++b) suma = EsSinValor(c[b]) || EsSinValor(suma) ? YRB_SIN_VALOR : suma + c[b];
    if (EsSinValor(suma)) return;
    L = suma / n;
    desde = lPrimera == 0 ? n : lPrimera;
  } else if (lPrimera >= 1 && lUltima >= n) {
    // The line of the previous calculation: L = close - output at the last bar with a value.
    const orv::CVistaSerie c(prov.Fuente, CAMPO_CIERRE, prov.Linea, 0, lPrimera - 1);
    long j = lPrimera - 1;
    while (j >= n && (EsSinValor(out[j]) || EsSinValor(c[j]))) --j;
    if (j < n || EsSinValor(out[j]) || EsSinValor(c[j])) return;
    L = c[j] - out[j];
    desde = j + 1;
    std::fill(out + desde, out + lUltima + 1, YRB_SIN_VALOR);
  } else {
    return;
  }

  const orv::CVistaSerie h(prov.Fuente, CAMPO_MAXIMO, prov.Linea, desde - 1, lUltima);
  const orv::CVistaSerie l(prov.Fuente, CAMPO_MINIMO, prov.Linea, desde - 1, lUltima);
  const orv::CVistaSerie c(prov.Fuente, CAMPO_CIERRE, prov.Linea, desde - 1, lUltima);
  for (long i = desde; i <= lUltima; ++i) {
    const double hi = h[i], li = l[i], ci = c[i], h1 = h[i - 1], l1 = l[i - 1], c1 = c[i - 1];
    // A bar (or the bar before) without a price leaves L where it was and has no value.
    if (EsSinValor(hi) || EsSinValor(li) || EsSinValor(ci) || EsSinValor(h1) || EsSinValor(l1) || EsSinValor(c1))
      continue;
    L = Mover(L, hi, li, ci, h1, l1, c1);
    out[i] = ci - L;
  }
}

// ---- Quimel1 -------------------------------------------------------------------------------------

COscQuimel1::COscQuimel1(CFuenteDatos* pFuente, int nLinea) : COscQuimel(NOMBRE, TIPO, pFuente, nLinea) {}

COscQuimel1::~COscQuimel1() = default;

double COscQuimel1::Regla(int n, double L, double h, double l, double c, double h1, double l1, double c1) {
  const double a = std::fabs(h - l) / n;
  const double m = (h + l) / 2.0;
  if (m > L) {
    const double arriba = (h + l1) / 2.0;
    return arriba > m ? ((n - 1) * L + arriba + a) / n : L - std::fabs(c - c1);
  }
  const double abajo = (h1 + l) / 2.0;
  return abajo < m ? ((n - 1) * L + abajo - a) / n : L + std::fabs(c - c1);
}

// ---- Quimel2 -------------------------------------------------------------------------------------

COscQuimel2::COscQuimel2(CFuenteDatos* pFuente, int nLinea) : COscQuimel(NOMBRE, TIPO, pFuente, nLinea) {}

COscQuimel2::~COscQuimel2() = default;

double COscQuimel2::Regla(int n, double L, double h, double l, double c, double h1, double l1) {
  const double a = std::fabs(h - l) / n;
  const double mp = (h1 + l1) / 2.0;
  const double dm = std::fabs((h + l) / 2.0 - mp);
  if (c > L) return c < mp ? ((n - 1) * L + c + a) / n : L - dm;
  return c > mp ? ((n - 1) * L + c - a) / n : L + dm;
}
