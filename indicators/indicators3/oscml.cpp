/*
 * Computes recursive averages of the bar midpoint: one shared loop walks the bars and each class's
 * rule turns a bar into the next line value. Calcular seeds the line, or picks it up at the bar
 * before the range, then hands Regla a record of current and previous prices. Each value builds on
 * the one before, so bars go in ascending order.
 */
#include "indicators3/oscml.h"

#include "mathlib/matematicas.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscMediaQuimel, COscilador)
IMPLEMENT_DYNAMIC(COscML1, COscMediaQuimel)
IMPLEMENT_DYNAMIC(COscML2, COscMediaQuimel)
IMPLEMENT_DYNAMIC(COscML3, COscMediaQuimel)

COscMediaQuimel::COscMediaQuimel(const char* nombre, long tipo, CFuenteDatos* pFuente, int nLinea)
    : COscilador(nombre, tipo, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscMediaQuimel::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() < 1) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscMediaQuimel::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  if (lPrimera < 0) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  double* out = GetLinea(0);
  const long n = m_nPeriodo;
  long desde = lPrimera;
  if (lPrimera <= GetOffset()) {  // a full calculation: the seed, then the rule
    desde = n - 1;
    if (desde > lUltima) return;
    out[desde] = CMatematicas::MediaNormal(prov.Fuente, m_nCampo, prov.Linea, 0, static_cast<int>(desde));
    ++desde;
  }
  // The loop reads bar desde - 1 and its line value: with n = 10 the seed sits at bar 9 and the
  // rule first runs at bar 10.
  desde = std::max(desde, n);
  const orv::CLectorSerie alto(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie bajo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  tagBARRA_QUIMEL b;
  b.h = alto(desde - 1);
  b.l = bajo(desde - 1);
  b.c = cierre(desde - 1);
  for (long i = desde; i <= lUltima; ++i) {
    // The old prices are saved before h, l and c are overwritten below.
    b.pc = b.c;
    b.pl = b.l;
    b.pm = (b.h + b.l) / 2.0;
    const bool previoHueco = EsSinValor(b.h) || EsSinValor(b.l) || EsSinValor(b.c);
    b.h = alto(i);
    b.l = bajo(i);
    b.c = cierre(i);
    b.prev = out[i - 1];
    // A marker in prev spreads to the later bars, until a full calculation seeds the line again.
    const bool hueco = previoHueco || EsSinValor(b.prev) || EsSinValor(b.h) || EsSinValor(b.l) || EsSinValor(b.c);
    out[i] = hueco ? YRB_SIN_VALOR : Regla(b);
  }
}

COscML1::COscML1(CFuenteDatos* pFuente, int nLinea) : COscMediaQuimel(NOMBRE, TIPO, pFuente, nLinea) {}
COscML1::~COscML1() = default;

// Moves only when the previous midpoint lies on the other side of M from the previous close.
double COscML1::Regla(const tagBARRA_QUIMEL& b) const {
  const double m = (b.h + b.l) / 2.0;
  // With pc 12, M 10, pm 9, prev 11 and n 10 the line moves to (99 + 10) / 10 = 10.9; pc equal to
  // M takes the second test.
  const bool mueve = b.pc > m ? b.pm < m : b.pm > m;
  return mueve ? ((m_nPeriodo - 1) * b.prev + m) / m_nPeriodo : b.prev;
}

COscML2::COscML2(CFuenteDatos* pFuente, int nLinea) : COscMediaQuimel(NOMBRE, TIPO, pFuente, nLinea) {}
COscML2::~COscML2() = default;

double COscML2::Regla(const tagBARRA_QUIMEL& b) const {
  const double n = m_nPeriodo;
  const double m = (b.h + b.l) / 2.0;
  const double r = std::fabs(b.h - b.l) / n;
  const double d = std::fabs(b.c - b.pc);
  // With n 10, H 12, L 8 and prev 11, M is 10 and R 0.4: pm 10.5 gives 11.4; pm 9 with a close
  // change of 1 gives 10.8.
  if (m <= b.prev) return m <= b.pm ? b.prev + r : ((n - 1) * b.prev + m - d) / n;
  return b.pm <= m ? b.prev - r : ((n - 1) * b.prev + m + d) / n;
}

COscML3::COscML3(CFuenteDatos* pFuente, int nLinea) : COscMediaQuimel(NOMBRE, TIPO, pFuente, nLinea) {}
COscML3::~COscML3() = default;

// X pairs this bar's high with the previous bar's low.
double COscML3::Regla(const tagBARRA_QUIMEL& b) const {
  const double n = m_nPeriodo;
  const double m = (b.h + b.l) / 2.0;
  const double x = (b.h + b.pl) / 2.0;
  // H is in both means, so this holds when the previous low is not above the current one.
  if (x <= m) return b.prev - std::fabs(b.h - b.l) / n;
  return ((n - 1) * b.prev + m + std::fabs(b.c - b.pc)) / n;
}
