#include "indicators4/oscdi.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"
#include "tools1/lectorserie.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <type_traits>
#include <vector>

IMPLEMENT_DYNAMIC(COscDI_mas, COscilador)
IMPLEMENT_DYNAMIC(COscDI_menos, COscilador)
IMPLEMENT_DYNAMIC(COscADX, COscilador)

namespace {

// The smoothed sums of one direction: true range TR and movement DM, and the DI line.
struct tagDI {
  double* tr;
  double* dm;
  double* out;
};

// The average directional index of the bars that the DI pass hands on, bar by bar: the seed is
// the mean of the n dx ending at the first valid bar (a bar without DI adds nothing to it), each
// later bar smooths the one before; a bar without DI keeps the index. Its smoothing, ((n - 1)
// previous + dx) / n, is taken as (n - 1) / n of the previous plus 1 / n of dx (a multiplication
// where a division waited on the step before, as the DI's sums).
struct CPasoADX {
  long leer, lPrimera, n;
  bool completo;
  double* out;
  double resto = (n - 1.0) / n, parte = 1.0 / n;
  double previo, semillaSuma = 0.0;

  static double Dx(double p, double q) {
    return (p - q != 0.0 && p + q != 0.0) ? std::fabs(p - q) * 100.0 / (p + q) : 0.0;
  }
  void operator()(long b, double p, double q) {
    if (b < leer) return;
    const double d = AlgunoSinValor(p, q) ? YRB_SIN_VALOR : Dx(p, q);
    if (completo && b <= lPrimera) {
      if (!EsSinValor(d)) semillaSuma += d;
      if (b == lPrimera) out[b] = previo = semillaSuma != 0.0 ? semillaSuma / static_cast<double>(n) : 0.0;
      return;
    }
    if (!EsSinValor(d)) previo = previo * resto + d * parte;  // both parts are 0 or above: a 0 is +0
    out[b] = previo;
  }
  // The first bar from which every bar is a plain smoothing step.
  long Regular() const { return completo ? lPrimera + 1 : leer; }
};

constexpr long kBloque = 4096;  // bars whose prices are looked through for the marker at once

// The DI and the index over bars desde..hasta with both directions on one true-range sum t: the
// steps of the bar-by-bar loop below and of CPasoADX, each value carried in a register (the lines
// are written, never read back). The prices are compared with the marker as they are read: false
// when one holds it, and then the block's lines and the sums are to be taken again bar by bar
// (the sums left as they were).
bool BloqueADX(const double* __restrict h, const double* __restrict l, const double* __restrict c, long desde,
               long hasta, double resto, double& t, double& mu, double& md, double* __restrict trMas,
               double* __restrict dmMas, double* __restrict diMas, double* __restrict trMenos,
               double* __restrict dmMenos, double* __restrict diMenos, CPasoADX& adx) {
  double tt = t, a = mu, b = md, previo = adx.previo;
  bool marca = AlgunoSinValor(h[desde - 1], l[desde - 1]);
  const double restoADX = adx.resto, parte = adx.parte;
  double* __restrict out = adx.out;
  for (long k = desde; k <= hasta; ++k) {
    const double hh = h[k], ha = h[k - 1], ll = l[k], la = l[k - 1], ca = c[k - 1];
    marca |= AlgunoSinValor(hh, ll, ca);
    const double x = std::max({std::fabs(hh - ll), std::fabs(ca - hh), std::fabs(ca - ll)});
    tt = tt * resto + x;
    a = a * resto + orv::PartePositiva(hh - ha);
    b = b * resto + orv::PartePositiva(la - ll);
    trMas[k] = trMenos[k] = tt;
    dmMas[k] = a;
    dmMenos[k] = b;
    // Both DI in one division: m 100 / t in each lane, 0 where t or m is 0 (as di gives them).
    const __m128d m = _mm_set_pd(b, a), s = _mm_set1_pd(tt), cero = _mm_setzero_pd();
    const __m128d valida = _mm_and_pd(_mm_cmpneq_pd(s, cero), _mm_cmpneq_pd(m, cero));
    const __m128d dis = _mm_and_pd(valida, _mm_div_pd(_mm_mul_pd(m, _mm_set1_pd(100.0)), s));
    const double p = _mm_cvtsd_f64(dis), q = _mm_cvtsd_f64(_mm_unpackhi_pd(dis, dis));
    diMas[k] = p;
    diMenos[k] = q;
    previo = previo * restoADX + CPasoADX::Dx(p, q) * parte;
    out[k] = previo;
  }
  if (marca) return false;
  t = tt;
  mu = a;
  md = b;
  adx.previo = previo;
  return true;
}

// The smoothed sums of true range and movement and the DI lines over first..last (first already
// at or past n), of the upward movement into `mas` and the downward into `menos` when each is
// given: up(b) = H(b) - H(b-1) when the high rises, dn(b) = L(b-1) - L(b) when the low falls. Seeds
// at n - 1 with the sums of bars 1 .. n - 1 on a full calculation, and when the bar before first
// was never calculated. A bar whose true range or movement has a price without value leaves that
// direction's sums as they were. The true range of a bar is worked out once for both directions,
// and smoothed once while both directions hold the same sum (they part only at such a bar). With
// both directions, cada(b, +DI, -DI) is called at every bar once its lines are written.
template <bool Mas, bool Menos, class F>
void CalcularDI(const tagPROVEEDOR& prov, long n, const tagDI& mas, const tagDI& menos, long lPrimera, long lUltima,
                F&& cada) {
  const tagDI& guia = Mas ? mas : menos;
  if (lPrimera > n && EsSinValor(guia.tr[lPrimera - 1])) lPrimera = n;
  const long o = lPrimera == n ? 0 : lPrimera - 1;  // h[k] is bar o + k
  const orv::CVistaSerie H(prov.Fuente, CAMPO_MAXIMO, prov.Linea, o, lUltima),
      L(prov.Fuente, CAMPO_MINIMO, prov.Linea, o, lUltima), C(prov.Fuente, CAMPO_CIERRE, prov.Linea, o, lUltima);
  const double *h = H.Datos(), *l = L.Datos(), *c = C.Datos();
  // The true range and both movements of bar o + k, each with whether its prices have values.
  struct tagBARRA_DI {
    double x, arriba, abajo;
    bool bArriba, bAbajo;
  };
  const auto barra = [h, l, c](long k) {
    const double hh = h[k], ha = h[k - 1], ll = l[k], la = l[k - 1], ca = c[k - 1];
    const bool rango = !EsSinValor(hh) && !EsSinValor(ll) && !EsSinValor(ca);
    tagBARRA_DI r;
    r.bArriba = rango && !EsSinValor(ha);
    r.bAbajo = rango && !EsSinValor(la);
    r.x = std::max({std::fabs(hh - ll), std::fabs(ca - hh), std::fabs(ca - ll)});
    r.arriba = orv::PartePositiva(hh - ha);  // hh > ha ? hh - ha : 0
    r.abajo = orv::PartePositiva(la - ll);  // ll < la ? la - ll : 0
    return r;
  };
  if (lPrimera == n) {
    double tu = 0.0, td = 0.0, mu = 0.0, md = 0.0;
    for (long k = 1; k <= n - 1; ++k) {
      const tagBARRA_DI r = barra(k);
      if (r.bArriba) tu += r.x, mu += r.arriba;
      if (r.bAbajo) td += r.x, md += r.abajo;
    }
    if constexpr (Mas) mas.tr[n - 1] = tu, mas.dm[n - 1] = mu;
    if constexpr (Menos) menos.tr[n - 1] = td, menos.dm[n - 1] = md;
  }
  // Wilder's smoothing of a sum, S - S / n + x, as S (n - 1) / n + x: a multiplication and an
  // addition in the chain of steps where the division waited on the step before. The sums lie
  // within a few roundings of the division's (each step shrinks a difference by (n - 1) / n, so
  // none piles up); a sum of exactly 0 stays 0.
  const double nn = static_cast<double>(n), resto = (nn - 1.0) / nn;
  double tu = Mas ? mas.tr[lPrimera - 1] : 0.0, mu = Mas ? mas.dm[lPrimera - 1] : 0.0;
  double td = Menos ? menos.tr[lPrimera - 1] : 0.0, md = Menos ? menos.dm[lPrimera - 1] : 0.0;
  const auto di = [](double t, double m) { return (t != 0.0 && m != 0.0) ? m * 100.0 / t : 0.0; };
  long lento = lPrimera - 1;  // the last bar of a block found to hold a marker
  for (long b = lPrimera; b <= lUltima; ++b) {
    if constexpr (std::is_same_v<std::decay_t<F>, CPasoADX>) {
      // Blocks whose prices all hold values, once the index is past its seed and both directions
      // share their true-range sum, go through the steps without the per-bar tests.
      if (b >= cada.Regular() && b > lento && tu == td) {
        const long fin = std::min(lUltima, b + kBloque - 1);
        lento = fin;  // a block with a marker is taken bar by bar, once
        if (BloqueADX(h - o, l - o, c - o, b, fin, resto, tu, mu, md, mas.tr, mas.dm, mas.out, menos.tr, menos.dm,
                      menos.out, cada)) {
          td = tu;
          b = fin;
          continue;
        }
      }
    }
    const tagBARRA_DI r = barra(b - o);
    if (Mas && Menos && r.bArriba && r.bAbajo && tu == td) {
      tu = td = tu * resto + r.x;
    } else {
      if (Mas && r.bArriba) tu = tu * resto + r.x;
      if (Menos && r.bAbajo) td = td * resto + r.x;
    }
    if constexpr (Mas) {
      if (r.bArriba) mu = mu * resto + r.arriba;
      mas.tr[b] = tu;
      mas.dm[b] = mu;
      mas.out[b] = r.bArriba ? di(tu, mu) : YRB_SIN_VALOR;
    }
    if constexpr (Menos) {
      if (r.bAbajo) md = md * resto + r.abajo;
      menos.tr[b] = td;
      menos.dm[b] = md;
      menos.out[b] = r.bAbajo ? di(td, md) : YRB_SIN_VALOR;
    }
    if constexpr (Mas && Menos) cada(b, mas.out[b], menos.out[b]);
  }
}

template <bool Mas, bool Menos>
void CalcularDI(const tagPROVEEDOR& prov, long n, const tagDI& mas, const tagDI& menos, long lPrimera, long lUltima) {
  CalcularDI<Mas, Menos>(prov, n, mas, menos, lPrimera, lUltima, [](long, double, double) {});
}

bool TomarParametros(st_variable* pValores, int& n, double& banda) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return false;
  n = pValores[0].GetInt();
  banda = pValores[1].d;
  return true;
}

}  // namespace

// ---- COscDI_mas --------------------------------------------------------------------------------

COscDI_mas::COscDI_mas(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscDI_mas::~COscDI_mas() = default;

void COscDI_mas::ModificarParametros(st_variable* pValores) {
  if (TomarParametros(pValores, m_nPeriodo, m_dBanda)) SetPrimeraBarraValida(m_nPeriodo);
}

void COscDI_mas::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_TR, &m_DM}) == 0) return;
  m_banda.Situar(*this, 1, lPrimera, lUltima, m_dBanda);
  if (m_TR.GetDatos() == nullptr || m_DM.GetDatos() == nullptr || lUltima < m_nPeriodo) return;
  CalcularDI<true, false>(GetProveedor(0), m_nPeriodo, {m_TR.GetDatos(), m_DM.GetDatos(), GetLinea(0)}, {},
                          std::max(lPrimera, static_cast<long>(m_nPeriodo)), lUltima);
}

void COscDI_mas::CalcularCon(COscDI_menos& menos, long lPrimera, long lUltima, YrbModoEx modo) {
  CalcularConCada(menos, lPrimera, lUltima, modo, [](long, double, double) {});
}

template <class F>
bool COscDI_mas::CalcularConCada(COscDI_menos& menos, long lPrimera, long lUltima, YrbModoEx modo, F&& cada) {
  const tagPROVEEDOR& p = GetProveedor(0);
  const tagPROVEEDOR& q = menos.GetProveedor(0);
  if (m_nPeriodo != menos.m_nPeriodo || p.Fuente != q.Fuente || p.Linea != q.Linea) {
    Calcular(lPrimera, lUltima, modo);
    menos.Calcular(lPrimera, lUltima, modo);
    return false;
  }
  // The protocol of each, then one pass for both.
  long p1 = lPrimera, u1 = lUltima, p2 = lPrimera, u2 = lUltima;
  const bool estos = PrepararCalculo(p1, u1, modo, {&m_TR, &m_DM}) != 0;
  if (estos) m_banda.Situar(*this, 1, p1, u1, m_dBanda);
  const bool aquellos = menos.PrepararCalculo(p2, u2, modo, {&menos.m_TR, &menos.m_DM}) != 0;
  if (aquellos) menos.m_banda.Situar(menos, 1, p2, u2, menos.m_dBanda);
  const long n = m_nPeriodo;
  const bool mas = estos && m_TR.GetDatos() != nullptr && m_DM.GetDatos() != nullptr && u1 >= n;
  const bool mnos = aquellos && menos.m_TR.GetDatos() != nullptr && menos.m_DM.GetDatos() != nullptr && u2 >= n;
  const tagDI dMas{m_TR.GetDatos(), m_DM.GetDatos(), GetLinea(0)};
  const tagDI dMenos{menos.m_TR.GetDatos(), menos.m_DM.GetDatos(), menos.GetLinea(0)};
  const bool juntos = mas && mnos && p1 == p2 && u1 == u2;
  if (juntos)
    CalcularDI<true, true>(p, n, dMas, dMenos, std::max(p1, n), u1, cada);
  else if (mas)
    CalcularDI<true, false>(p, n, dMas, {}, std::max(p1, n), u1);
  if (mnos && !juntos) CalcularDI<false, true>(q, n, {}, dMenos, std::max(p2, n), u2);
  return juntos && std::max(p1, n) <= lPrimera && u1 == lUltima;
}

// ---- COscDI_menos ------------------------------------------------------------------------------

COscDI_menos::COscDI_menos(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscDI_menos::~COscDI_menos() = default;

void COscDI_menos::ModificarParametros(st_variable* pValores) {
  if (TomarParametros(pValores, m_nPeriodo, m_dBanda)) SetPrimeraBarraValida(m_nPeriodo);
}

void COscDI_menos::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo, {&m_TR, &m_DM}) == 0) return;
  m_banda.Situar(*this, 1, lPrimera, lUltima, m_dBanda);
  if (m_TR.GetDatos() == nullptr || m_DM.GetDatos() == nullptr || lUltima < m_nPeriodo) return;
  CalcularDI<false, true>(GetProveedor(0), m_nPeriodo, {}, {m_TR.GetDatos(), m_DM.GetDatos(), GetLinea(0)},
                          std::max(lPrimera, static_cast<long>(m_nPeriodo)), lUltima);
}

// ---- COscADX -----------------------------------------------------------------------------------

COscADX::COscADX(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(2 * m_nPeriodo - 1);
  m_pMas = new COscDI_mas(pFuente, nLinea);
  m_pMenos = new COscDI_menos(pFuente, nLinea);
  if (pFuente != nullptr) {
    m_pMas->SetEspacioVirtual(pFuente->GetEV());
    m_pMenos->SetEspacioVirtual(pFuente->GetEV());
  }
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pMas->ModificarParametros(v);
  m_pMenos->ModificarParametros(v);
}

COscADX::~COscADX() {
  delete m_pMas;
  delete m_pMenos;
}

void COscADX::ModificarParametros(st_variable* pValores) {
  if (!TomarParametros(pValores, m_nPeriodo, m_dBanda)) return;
  SetPrimeraBarraValida(2 * m_nPeriodo - 1);
  st_variable v[2] = {st_variable(m_nPeriodo), st_variable(m_dBanda)};
  m_pMas->ModificarParametros(v);
  m_pMenos->ModificarParametros(v);
}

void COscADX::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  m_banda.Situar(*this, 1, lPrimera, lUltima, m_dBanda);
  const int n = m_nPeriodo;
  // A range that ends at the first valid bar computes nothing: the seed needs bar 2n too.
  if (lUltima < 2L * n) return;
  double* out = GetLinea(0);
  const long semilla = 2L * n - 1;
  lPrimera = std::max(lPrimera, semilla);
  if (lPrimera > semilla && EsSinValor(out[lPrimera - 1])) lPrimera = semilla;
  const bool completo = lPrimera == semilla;
  const long leer = completo ? lPrimera - n + 1 : lPrimera;
  const double inicial = completo ? 0.0 : out[lPrimera - 1];
  CPasoADX paso{.leer = leer, .lPrimera = lPrimera, .n = n, .completo = completo, .out = out, .previo = inicial};
  // In the pass that works out the DI, bar by bar: the index's chain of dependent steps then runs
  // beside theirs, where a pass of its own after them waited on each of its steps in turn.
  if (m_pMas->CalcularConCada(*m_pMenos, leer, lUltima, modo, paso)) return;
  paso.semillaSuma = 0.0, paso.previo = inicial;
  const orv::CVistaSerie vMas(m_pMas, 0, 0, leer, lUltima), vMenos(m_pMenos, 0, 0, leer, lUltima);
  for (long b = leer; b <= lUltima; ++b) paso(b, vMas[b], vMenos[b]);
}

// ---- The band lines ----------------------------------------------------------------------------

void COscDI_mas::ResetLineas(YrbModoEx modo) {
  m_banda.OlvidarSiTotal(modo);
  COscilador::ResetLineas(modo);
}

void COscDI_menos::ResetLineas(YrbModoEx modo) {
  m_banda.OlvidarSiTotal(modo);
  COscilador::ResetLineas(modo);
}

void COscADX::ResetLineas(YrbModoEx modo) {
  m_banda.OlvidarSiTotal(modo);
  COscilador::ResetLineas(modo);
}
