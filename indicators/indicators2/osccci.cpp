#include "indicators2/osccci.h"

#include "indicators4/recorrido.h"
#include "mathlib/ventanas.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <type_traits>
#include <vector>

IMPLEMENT_DYNAMIC(COscCCI, COscilador)

COscCCI::COscCCI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodoSuma - 1);
}

COscCCI::~COscCCI() = default;

void COscCCI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0 || pValores[1].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nPeriodoSuma = pValores[1].GetInt();
  m_dFactor = pValores[2].GetDouble();
  m_dBanda = pValores[3].GetDouble();
  SetPrimeraBarraValida(m_nPeriodo + m_nPeriodoSuma - 1);
}

void COscCCI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_TP, &m_D, &m_AD});
  if (total == 0) return;
  m_banda.Situar(*this, 1, lPrimera, lUltima, m_dBanda);
  if (m_TP.GetDatos() == nullptr || m_D.GetDatos() == nullptr || m_AD.GetDatos() == nullptr) return;
  const long n = m_nPeriodo, m = m_nPeriodoSuma;
  const long offset = GetPrimeraBarraValida();
  // A first bar at or below the first valid bar is a full calculation; any other continues from
  // the buffers an earlier calculation left below it.
  const bool completo = lPrimera <= offset;
  const long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  double* out = GetLinea(0);

  // 1. Typical prices.
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CLectorSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea);
  const orv::CLectorSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea);
  const orv::CLectorSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea);
  double* pTP = m_TP.GetDatos();
  // A block goes without the per-bar checks, two bars a step, its prices compared with the marker in
  // the same pass; a block where one holds it is taken again bar by bar.
  const auto tipicos = [pTP](long desde, long hasta, const auto& C, const auto& H, const auto& L) {
    for (long d = desde; d <= hasta; d += orv::kBloqueSinMarcas) {
      const long h = std::min(hasta, d + orv::kBloqueSinMarcas - 1);
      long b = d;
      if constexpr (std::is_same_v<std::decay_t<decltype(C)>, orv::CLectorDirecto>) {
        if (d >= 0) {
          const __m128d tres = _mm_set1_pd(3.0), marca = _mm_set1_pd(YRB_SIN_VALOR);
          __m128d hay = _mm_setzero_pd();
          for (; b + 1 <= h; b += 2) {
            const __m128d c = _mm_loadu_pd(C.p + b), hi = _mm_loadu_pd(H.p + b), l = _mm_loadu_pd(L.p + b);
            hay = _mm_or_pd(hay, _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(c, marca), _mm_cmpeq_pd(hi, marca)), _mm_cmpeq_pd(l, marca)));
            _mm_storeu_pd(pTP + b, _mm_div_pd(_mm_add_pd(_mm_add_pd(c, hi), l), tres));
          }
          if (_mm_movemask_pd(hay) != 0) b = d;
        }
      }
      for (; b <= h; ++b) {
        const double c = C(b), hi = H(b), l = L(b);
        pTP[b] = AlgunoSinValor(c, hi, l) ? YRB_SIN_VALOR : (c + hi + l) / 3.0;
      }
    }
  };
  orv::Recorrer(completo ? primera - (n + m - 1) : primera, lUltima, 0, tipicos, cierre, maximo, minimo);

  // 2. Distance from the average and absolute deviation against the bar before the window, and 3.
  // the index, D over the factor times the sum of AD over m bars. The index of a bar reads the
  // typical prices of its n + m last bars: where those hold no marker, D, AD and the index come
  // from running sums, block by block while the block's buffers are in the cache; where they do,
  // each bar's D and AD come from its window and the index has no value.
  const long desde = completo ? primera - m + 1 : primera;
  std::vector<long> dudosas;
  orv::TramosVentana(
      pTP, n + m, desde, lUltima,
      [&](long a, long b) {
        for (long d = a; d <= b; d += kBloque) BloqueCorrido(d, std::min(b, d + kBloque - 1), primera, out, dudosas);
      },
      [&](long a, long b) {
        double* pD = m_D.GetDatos();
        double* pAD = m_AD.GetDatos();
        for (long k = a; k <= b; ++k) {
          const bool hueco = k - n < 0 || orv::BuscarMarca(pTP + k - n, pTP + k + 1) != pTP + k + 1;
          const double media = hueco ? YRB_SIN_VALOR : Media(k);
          pD[k] = hueco ? YRB_SIN_VALOR : pTP[k] - media;
          pAD[k] = hueco ? YRB_SIN_VALOR : std::fabs(media - pTP[k - n]);
          if (k >= primera) out[k] = YRB_SIN_VALOR;
        }
      });
}

double COscCCI::Media(long k) const {
  return orv::SumaEnOrden(m_TP.GetDatos(), k - m_nPeriodo + 1, k) / static_cast<double>(m_nPeriodo);
}

void COscCCI::BloqueCorrido(long d, long h, long primera, double* out, std::vector<long>& dudosas) {
  const long n = m_nPeriodo, m = m_nPeriodoSuma;
  const double* pTP = m_TP.GetDatos();
  double* pD = m_D.GetDatos();
  double* pAD = m_AD.GetDatos();
  // The means into D; where one may equal its typical price, or the price n bars back, the window
  // formula gives it, so that D and AD are exactly 0 where the formula makes them so, and have
  // its very values in a flat window.
  const double cota = orv::SumasMovilesEn(pTP, n, d, h, static_cast<double>(n), pD, orv::VIGILAR_PRECIO, dudosas);
  for (const long k : dudosas) pD[k] = Media(k);
  const auto distancias = [&](long k) {
    double media = pD[k];
    const double antes = pTP[k - n];
    if (std::fabs(media - antes) <= cota + orv::kHolguraMedia * std::fabs(antes)) media = Media(k);
    pD[k] = pTP[k] - media;
    pAD[k] = std::fabs(media - antes);
  };
  // Two bars a step; a pair with a mean that may equal the price n bars back goes bar by bar.
  const __m128d signo = _mm_set1_pd(-0.0), holgura = _mm_set1_pd(orv::kHolguraMedia), umbral = _mm_set1_pd(cota);
  long k = d;
  for (; k + 1 <= h; k += 2) {
    const __m128d media = _mm_loadu_pd(pD + k), antes = _mm_loadu_pd(pTP + k - n);
    const __m128d ad = _mm_andnot_pd(signo, _mm_sub_pd(media, antes));
    const __m128d cerca = _mm_cmple_pd(ad, _mm_add_pd(umbral, _mm_mul_pd(holgura, _mm_andnot_pd(signo, antes))));
    if (_mm_movemask_pd(cerca) != 0) {
      distancias(k);
      distancias(k + 1);
      continue;
    }
    _mm_storeu_pd(pD + k, _mm_sub_pd(_mm_loadu_pd(pTP + k), media));
    _mm_storeu_pd(pAD + k, ad);
  }
  for (; k <= h; ++k) distancias(k);
  const long a = std::max(d, primera);
  if (a > h) return;
  // The sums of AD (none below 0) into the line; a sum that may be 0 is the window's own, so that
  // a window of zeros gives exactly 0.
  orv::SumasMovilesEn(pAD, m, a, h, 1.0, out, orv::VIGILAR_CERO, dudosas);
  for (const long k : dudosas) out[k] = orv::SumaEnOrden(pAD, k - m + 1, k);
  // D over the factor times the sum, two bars in one division; 0 by a mask where that divisor is 0.
  const double factor = m_dFactor;
  const __m128d f = _mm_set1_pd(factor), cero = _mm_setzero_pd();
  long j = a;
  for (; j + 1 <= h; j += 2) {
    const __m128d x = _mm_mul_pd(_mm_loadu_pd(out + j), f);
    const __m128d q = _mm_div_pd(_mm_loadu_pd(pD + j), x);
    _mm_storeu_pd(out + j, _mm_andnot_pd(_mm_cmpeq_pd(x, cero), q));
  }
  for (; j <= h; ++j) {
    const double x = out[j] * factor;
    out[j] = x != 0.0 ? pD[j] / x : 0.0;
  }
}

void COscCCI::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0) m_banda.Olvidar();
  COscilador::ResetLineas(modo);
}
