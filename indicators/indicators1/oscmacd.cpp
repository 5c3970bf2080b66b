#include "indicators1/oscmacd.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

IMPLEMENT_DYNAMIC(COscMACD, COscilador)

namespace {

// The mean of get(desde..hasta); the marker when the window starts before bar 0 or holds a bar
// without value.
template <class G>
double Media(const G& get, long desde, long hasta) {
  if (desde < 0 || hasta < desde) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (long b = desde; b <= hasta; ++b) {
    const double v = get(b);
    if (EsSinValor(v)) return YRB_SIN_VALOR;
    suma += v;
  }
  return suma / static_cast<double>(hasta - desde + 1);
}

constexpr long kBloque = 4096;  // bars of a block of the loop without tests

// The three averages' steps over bars desde..hasta from the values of the bar before (none of them
// the marker): the same steps as the bar-by-bar loop, without its tests, each value carried in a
// register. No value can come out as the marker while every magnitude stays below a quarter of it
// (an average of such prices, the difference of two, and an average of those all do): the prices'
// largest magnitude is kept as they are read, and false is answered when that or a value of the
// bar before reaches it, or a price is the marker; then the block is to be taken bar by bar (f, s
// and g are left as they were).
bool PasosMACD(const double* __restrict p, long desde, long hasta, double kf, double ks, double kg, double& f, double& s,
               double& g, double* __restrict F, double* __restrict S, double* __restrict out,
               double* __restrict senal) {
  // The fast and slow averages side by side in one vector register (fast low): the operations of
  // MediaExponencial in each lane.
  const __m128d k = _mm_set_pd(ks, kf), uno = _mm_set_pd(1.0 - ks, 1.0 - kf), signo = _mm_set1_pd(-0.0);
  __m128d ab = _mm_set_pd(s, f), mayor = _mm_set1_pd(std::max({std::fabs(f), std::fabs(s), std::fabs(g)}));
  double c = g;
  for (long i = desde; i <= hasta; ++i) {
    const __m128d x = _mm_set1_pd(p[i]);
    mayor = _mm_max_sd(mayor, _mm_andnot_pd(signo, x));
    ab = _mm_add_pd(_mm_mul_pd(x, k), _mm_mul_pd(uno, ab));
    _mm_storel_pd(F + i, ab);
    _mm_storeh_pd(S + i, ab);
    const double macd = _mm_cvtsd_f64(_mm_sub_sd(ab, _mm_unpackhi_pd(ab, ab)));
    out[i] = macd;
    senal[i] = c = COscMACD::MediaExponencial(macd, kg, c);
  }
  if (!(_mm_cvtsd_f64(mayor) < YRB_SIN_VALOR / 4)) return false;
  f = _mm_cvtsd_f64(ab);
  s = _mm_cvtsd_f64(_mm_unpackhi_pd(ab, ab));
  g = c;
  return true;
}

}  // namespace

COscMACD::COscMACD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nLenta - 1);
}

COscMACD::~COscMACD() = default;

void COscMACD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0 || pValores[1].i <= 0 || pValores[2].i <= 0) return;
  m_nRapida = pValores[0].i;
  m_nLenta = pValores[1].i;
  m_nSenal = pValores[2].i;
  m_nCampo = pValores[3].i;
  m_dBanda = pValores[4].d;
  SetPrimeraBarraValida(m_nLenta - 1);
}

void COscMACD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_F, &m_S});
  if (total == 0) return;
  m_banda.Situar(*this, 2, lPrimera, lUltima, m_dBanda);
  double* out = GetLinea(0);
  double* senal = GetLinea(1);
  double* F = m_F.GetDatos();
  double* S = m_S.GetDatos();
  if (out == nullptr || senal == nullptr || F == nullptr || S == nullptr) return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  const bool completo = inicio == offset;
  const int nf = m_nRapida, ns = m_nLenta, ng = m_nSenal;
  const double kf = 2.0 / (nf + 1.0), ks = 2.0 / (ns + 1.0), kg = 2.0 / (ng + 1.0);
  const tagPROVEEDOR prov = GetProveedor(0);

  // Each average runs from its first bar; a full calculation clears what lies below.
  const long primeraF = inicio - ns + nf;  // the fast seed bar of a full calculation, nf - 1
  long desdeF = inicio, desdeS = inicio, desdeG = inicio;
  if (completo) {
    m_F.Marcar(0, std::min(primeraF, lUltima + 1) - 1);
    m_S.Marcar(0, inicio - 1);
    desdeF = primeraF;
  } else {
    // A continuation never computes the fast average below the bar a full calculation seeds it.
    desdeF = std::max(inicio, static_cast<long>(nf - 1));
  }

  const long desdeVista = std::min(desdeF - nf, desdeS - ns) + 1;
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, desdeVista, lUltima);
  auto precio = [&vista, desdeVista](long b) { return b >= desdeVista ? vista[b] : YRB_SIN_VALOR; };

  // A recursive average over the price from its value at the bar before: seeded with the mean of
  // its window where that value is missing (always at the first bar of a full calculation).
  auto paso = [&](int periodo, double k, long i, double previo) {
    if (EsSinValor(previo)) [[unlikely]]
      return Media(precio, i - periodo + 1, i);
    const double p = vista[i];
    return EsSinValor(p) ? YRB_SIN_VALOR : MediaExponencial(p, k, previo);
  };
  // The signal's seed: the mean of the ng - 1 MACD values before the bar (the bar's own value
  // when ng is 1).
  auto semilla = [&](long x) {
    if (x < offset + ng - 1) return YRB_SIN_VALOR;
    if (ng == 1) return out[x];
    return Media([out](long b) { return out[b]; }, x - ng + 1, x - 1);
  };
  // In a full calculation the signal seeds at first + ng - 1; a continuation goes on from the bar
  // before first, or seeds where that bar has no value.
  const long x = inicio + ng - 1;
  if (completo) desdeG = x;
  // Every bar from first on is written below; a full calculation marks what lies before it, and
  // the signal's bars before its seed.
  if (completo) std::fill(out, out + inicio, YRB_SIN_VALOR);
  std::fill(senal + (completo ? 0 : inicio), senal + std::min(desdeG, lUltima + 1), YRB_SIN_VALOR);
  // Each chain's value at the bar before is carried in a register from step to step (a store and
  // a load in the chain would double its latency); a continuation reads it from the buffer once.
  const auto anterior = [completo](const double* E, long desde) {
    return completo || desde <= 0 ? YRB_SIN_VALOR : E[desde - 1];
  };
  double f = anterior(F, desdeF), s = anterior(S, desdeS), g = anterior(senal, desdeG);
  // One pass: the averages' steps are independent chains, so they overlap. Once all three have
  // values, blocks of prices without the marker go through them without the per-bar tests.
  const long rapido = std::max({desdeF, desdeS, desdeG, inicio});
  long lento = rapido - 1;  // the last bar of a block to be taken bar by bar
  for (long i = std::min(desdeF, desdeS); i <= lUltima; ++i) {
    if (i >= rapido && i > lento && !AlgunoSinValor(f, s, g)) {
      const long fin = std::min(lUltima, i + kBloque - 1);
      const double* p = vista.Datos() - desdeVista;  // p[b] is the price of bar b
      if (PasosMACD(p, i, fin, kf, ks, kg, f, s, g, F, S, out, senal)) {
        i = fin;
        continue;
      }
      lento = fin;
    }
    if (i >= desdeF) F[i] = f = paso(nf, kf, i, f);
    if (i >= desdeS) S[i] = s = paso(ns, ks, i, s);
    if (i < inicio) continue;
    const double macd = (EsSinValor(f) || EsSinValor(s)) ? YRB_SIN_VALOR : f - s;
    out[i] = macd;
    if (i < desdeG) continue;
    if (EsSinValor(g)) [[unlikely]]
      g = semilla(i);
    else
      g = EsSinValor(macd) ? YRB_SIN_VALOR : MediaExponencial(macd, kg, g);
    senal[i] = g;
  }
}

void COscMACD::ResetLineas(YrbModoEx modo) {
  m_banda.OlvidarSiTotal(modo);
  COscilador::ResetLineas(modo);
}
