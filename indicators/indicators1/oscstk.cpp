#include "indicators1/oscstk.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"
#include "mathlib/matematicas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscSTK, COscilador)

COscSTK::COscSTK(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo + m_nSuavizado - 2);
}

COscSTK::~COscSTK() = default;

void COscSTK::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0 || pValores[1].i <= 0 || pValores[2].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_nSuavizado = pValores[1].i;
  m_nPeriodoD = pValores[2].i;
  m_nMetodo = pValores[3].i;
  m_dSuperior = pValores[4].d;
  m_dInferior = pValores[5].d;
  SetPrimeraBarraValida(m_nPeriodo + m_nSuavizado - 2);
}

void COscSTK::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_W});
  if (total == 0) return;
  SituarBanda(2, lPrimera, lUltima, m_dSuperior);
  SituarBanda(3, lPrimera, lUltima, m_dInferior);
  const long offset = GetOffset();
  if (offset >= total || m_W.GetDatos() == nullptr) return;
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  const bool completo = inicio == offset;
  const int n = m_nPeriodo, s = m_nSuavizado, d = m_nPeriodoD;
  double* k = GetLinea(0);
  double* dl = GetLinea(1);
  double* W = m_W.GetDatos();
  // A full calculation clears the lines below the bars it writes.
  const long limpiar = completo ? 0 : inicio;
  std::fill(k + limpiar, k + inicio, YRB_SIN_VALOR);

  const tagPROVEEDOR prov = GetProveedor(0);
  // Raw %K from the highest high and lowest low of each window (blocks of n bars,
  // orv::ExtremosMoviles); a window holding a bar without prices has no value.
  const long desde = inicio - (s - 1);
  const long o = desde - n + 1;  // h[k], l[k], c[k] are bar o + k
  const orv::CVistaPrecios precios(prov.Fuente, prov.Linea, o, lUltima);
  const double *h = precios.maximo.Datos(), *l = precios.minimo.Datos(), *c = precios.cierre.Datos();
  double* w = W + o;
  orv::ExtremosMovilesEn(h, l, n, desde - o, lUltima - o, w, [=](long j, double hh, double ll) {
    w[j] = EsSinValor(c[j]) ? YRB_SIN_VALOR : hh == ll ? 0.0 : (c[j] - ll) * 100.0 / (hh - ll);
  });
  // %K: the running means of s raw values.
  CMatematicas::MediasMoviles(W + desde, s, static_cast<int>(inicio - desde), static_cast<int>(lUltima - desde), k + desde);

  if (dl == nullptr) return;
  const bool conD = m_nMetodo >= 0 && m_nMetodo <= 2;
  long desdeD = inicio;
  if (completo || !conD) {
    const long x = conD ? inicio + d - 1 : lUltima + 1;
    std::fill(dl + limpiar, dl + std::min(x, lUltima + 1), YRB_SIN_VALOR);
    if (x > lUltima) return;
    dl[x] = CMatematicas::MediaNormal(k, static_cast<int>(x - d + 1), static_cast<int>(x));
    desdeD = x + 1;
  }
  if (m_nMetodo == 0) {  // the running means of d values of %K
    const long base = std::max(desdeD - d + 1, 0L);
    if (desdeD <= lUltima)
      CMatematicas::MediasMoviles(k + base, d, static_cast<int>(desdeD - base), static_cast<int>(lUltima - base), dl + base);
    return;
  }
  // The exponential (MediaExponencial) and smoothed (MediaAplanada) steps, each from the bar before;
  // where that has no value (a continuation across a gap) the recursion seeds again with the mean
  // of the d values of %K, when all are there.
  const double f = 2.0 / (d + 1.0), dd = d;
  double anterior = dl[desdeD - 1];
  for (long i = desdeD; i <= lUltima; ++i) {
    const double x = k[i];
    if (EsSinValor(anterior))
      anterior = i - d + 1 >= 0 ? CMatematicas::MediaNormal(k, static_cast<int>(i - d + 1), static_cast<int>(i))
                                : YRB_SIN_VALOR;
    else if (EsSinValor(x))
      anterior = YRB_SIN_VALOR;
    else
      anterior = m_nMetodo == 1 ? anterior + f * (x - anterior) : (anterior * (dd - 1.0) + x) / dd;
    dl[i] = anterior;
  }
}
