#include "indicators1/oscmom.h"

#include "mathlib/dobles.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <immintrin.h>

IMPLEMENT_DYNAMIC(COscMOM, COscilador)

namespace {

// out[k] = v[k] / v[k - n] x 100 for k = 0 .. cuenta - 1 in steps of four (the steps that fit),
// the marker by a mask where a price has no value or the earlier one is 0; the same operations on
// each lane as the loop of two below. Answers the bars done.
[[gnu::target("avx")]] long CocientesAvx(const double* v, long n, double* out, long cuenta) {
  const __m256d marca = _mm256_set1_pd(YRB_SIN_VALOR), cero = _mm256_setzero_pd(), cien = _mm256_set1_pd(100.0);
  long k = 0;
  for (; k + 4 <= cuenta; k += 4) {
    const __m256d p = _mm256_loadu_pd(v + k), antes = _mm256_loadu_pd(v + k - n);
    const __m256d sin = _mm256_or_pd(_mm256_or_pd(_mm256_cmp_pd(p, marca, _CMP_EQ_OQ), _mm256_cmp_pd(antes, marca, _CMP_EQ_OQ)),
                                     _mm256_cmp_pd(antes, cero, _CMP_EQ_OQ));
    const __m256d q = _mm256_mul_pd(_mm256_div_pd(p, antes), cien);
    _mm256_storeu_pd(out + k, _mm256_or_pd(_mm256_and_pd(sin, marca), _mm256_andnot_pd(sin, q)));
  }
  return k;
}

}  // namespace

COscMOM::COscMOM(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscMOM::~COscMOM() = default;

void COscMOM::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_nCampo = pValores[1].i;
  m_dBanda = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscMOM::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  m_banda.Situar(*this, 1, lPrimera, lUltima, m_dBanda);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const long inicio = std::max(lPrimera, GetOffset());
  for (long i = std::max(lPrimera, 0L); i < inicio && i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
  if (inicio > lUltima) return;
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, inicio - n, lUltima);
  const auto uno = [&](long i) {
    const double p = precio[i], antes = precio[i - n];
    out[i] = (EsSinValor(p) || EsSinValor(antes) || antes == 0.0) ? YRB_SIN_VALOR : p / antes * 100.0;
  };
  // Two bars a step: both quotients in one division, the marker put by a mask where a price has no
  // value or the earlier one is 0 (the quotient computed there is left out).
  const double* v = precio.Datos() + n;  // v[k] is bar inicio + k, v[k - n] the bar n before
  const __m128d marca = _mm_set1_pd(YRB_SIN_VALOR), cero = _mm_setzero_pd(), cien = _mm_set1_pd(100.0);
  // Four bars a step where the processor has the 256-bit instructions: the divisions are what
  // the loop waits for.
  long i = inicio + (orv::ConAvx() ? CocientesAvx(v, n, out + inicio, lUltima - inicio + 1) : 0);
  for (; i + 1 <= lUltima; i += 2) {
    const long k = i - inicio;
    const __m128d p = _mm_loadu_pd(v + k), antes = _mm_loadu_pd(v + k - n);
    const __m128d sin = _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(p, marca), _mm_cmpeq_pd(antes, marca)), _mm_cmpeq_pd(antes, cero));
    const __m128d q = _mm_mul_pd(_mm_div_pd(p, antes), cien);
    _mm_storeu_pd(out + i, _mm_or_pd(_mm_and_pd(sin, marca), _mm_andnot_pd(sin, q)));
  }
  for (; i <= lUltima; ++i) uno(i);
}

void COscMOM::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0) m_banda.Olvidar();
  COscilador::ResetLineas(modo);
}
