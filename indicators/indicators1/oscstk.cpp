#include "indicators1/oscstk.h"

#include "indicators1/extremos.h"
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
  const long limpiar = completo ? 0 : inicio;
  std::fill(k + limpiar, k + lUltima + 1, YRB_SIN_VALOR);
  if (dl != nullptr) std::fill(dl + limpiar, dl + lUltima + 1, YRB_SIN_VALOR);

  const tagPROVEEDOR prov = GetProveedor(0);
  const long desde = inicio - (s - 1);
  const orv::CVistaSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea, desde - n + 1, lUltima);
  const orv::CVistaSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea, desde - n + 1, lUltima);
  const bool limpio = orv::SinMarcas(maximo, minimo, desde - n + 1, lUltima);
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, desde, lUltima);
  for (long b = desde; b <= lUltima; ++b) {
    const orv::tagEXTREMOS e = orv::Extremos(maximo, minimo, b - n + 1, b, limpio);
    const double c = cierre[b];
    if (!e.bValido || EsSinValor(c))
      W[b] = YRB_SIN_VALOR;
    else
      W[b] = e.dMaximo == e.dMinimo ? 0.0 : (c - e.dMinimo) * 100.0 / (e.dMaximo - e.dMinimo);
  }
  for (long i = inicio; i <= lUltima; ++i)
    k[i] = CMatematicas::MediaNormal(W, static_cast<int>(i - s + 1), static_cast<int>(i));

  if (dl == nullptr || m_nMetodo < 0 || m_nMetodo > 2) return;
  long desdeD = inicio;
  if (completo) {
    const long x = inicio + d - 1;
    if (x > lUltima) return;
    dl[x] = CMatematicas::MediaNormal(k, static_cast<int>(x - d + 1), static_cast<int>(x));
    desdeD = x + 1;
  }
  for (long i = desdeD; i <= lUltima; ++i) {
    const double anterior = dl[i - 1];
    // The simple average, and the seed of the recursive ones where the bar before has no value
    // (a continuation across a gap): the mean of the d values of %K, when all are there.
    if (m_nMetodo == 0 || EsSinValor(anterior)) {
      dl[i] = i - d + 1 >= 0 ? CMatematicas::MediaNormal(k, static_cast<int>(i - d + 1), static_cast<int>(i))
                             : YRB_SIN_VALOR;
    } else if (m_nMetodo == 1) {
      dl[i] = CMatematicas::MediaExponencial(k, d, static_cast<int>(i), anterior);
    } else {
      dl[i] = CMatematicas::MediaAplanada(k, static_cast<int>(i), anterior, d);
    }
  }
}
