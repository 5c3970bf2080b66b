#include "indicators1/oscrsi.h"

#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <emmintrin.h>

IMPLEMENT_DYNAMIC(COscRSI, COscilador)

namespace {

constexpr long kBloque = 4096;  // bars whose closes are looked through for the marker at once

// Wilder's step, ((n - 1) x the average before + the bar's gain or loss) / n, taken as (n - 1) / n
// of the average before plus 1 / n of the bar's change: two multiplications and an addition
// where the division waited on the step before, a third of its time in the chain of steps. The
// value lies within a few roundings of the division's (the step shrinks any difference by (n - 1)
// / n, so none piles up), and exact zeros stay exact: a flat window is 0, a window of gains only
// has losses of exactly 0.
inline double Paso(double media, double x, double a, double k) { return media * a + x * k; }

// The index of two averages: 100 - 100 / (1 + au / ad), as 100 au / (au + ad) in one division
// (the divider is what the averages' steps wait on); only gains give 100 exactly, and both
// averages 0 (a flat window) give no value.
inline double Indice(double au, double ad) {
  if (AlgunoSinValor(au, ad)) return YRB_SIN_VALOR;
  if (ad == 0.0) return au > 0.0 ? 100.0 : YRB_SIN_VALOR;
  return 100.0 * au / (au + ad);
}

// Wilder's steps over bars desde..hasta, whose closes (and the one before) all hold values, from
// the averages au and ad of the bar before; both averages and the index written at every bar.
// Answers the bar after the last one taken: hasta + 1, or the bar after an average that came out
// as the marker (the caller seeds again there).
long PasosWilder(const double* __restrict c, long desde, long hasta, double a, double k, double& au, double& ad,
                 double* __restrict AU, double* __restrict AD, double* __restrict out) {
  // Both averages step side by side in one vector register (the gain low, the loss high): the
  // same rounded operations in each lane as Paso.
  const __m128d va = _mm_set1_pd(a), vk = _mm_set1_pd(k), cero = _mm_setzero_pd();
  __m128d m = _mm_set_pd(ad, au);
  long i = desde;
  for (; i <= hasta; ++i) {
    const __m128d x = _mm_set1_pd(c[i]), anterior = _mm_set1_pd(c[i - 1]);
    // (gain, loss) = the positive parts of (x - anterior, anterior - x)
    const __m128d cambio = _mm_max_pd(_mm_sub_pd(_mm_unpacklo_pd(x, anterior), _mm_unpacklo_pd(anterior, x)), cero);
    m = _mm_add_pd(_mm_mul_pd(m, va), _mm_mul_pd(cambio, vk));
    const double u = _mm_cvtsd_f64(m), d = _mm_cvtsd_f64(_mm_unpackhi_pd(m, m));
    AU[i] = u;
    AD[i] = d;
    out[i] = Indice(u, d);
    if (AlgunoSinValor(u, d)) {
      ++i;
      break;
    }
  }
  au = _mm_cvtsd_f64(m);
  ad = _mm_cvtsd_f64(_mm_unpackhi_pd(m, m));
  return i;
}

}  // namespace

COscRSI::COscRSI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscRSI::~COscRSI() = default;

void COscRSI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscRSI::ResetLineas(YrbModoEx modo) {
  for (orv::CBandaEscrita& banda : m_bandas) banda.OlvidarSiTotal(modo);
  COscilador::ResetLineas(modo);
}

void COscRSI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_U, &m_D, &m_AU, &m_AD});
  if (total == 0) return;
  m_bandas[0].Situar(*this, 1, lPrimera, lUltima, m_dSuperior);
  m_bandas[1].Situar(*this, 2, lPrimera, lUltima, m_dInferior);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  if (m_U.GetDatos() == nullptr || m_D.GetDatos() == nullptr || m_AU.GetDatos() == nullptr ||
      m_AD.GetDatos() == nullptr)
    return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  // A full calculation starts at the offset bar and seeds the averages there; anything below it
  // has no value. A later first continues from the averages stored at the bar before.
  const bool completo = inicio == offset;
  double* out = GetLinea(0);
  // Bars from inicio on are each written below.
  if (completo) std::fill(out, out + inicio, YRB_SIN_VALOR);

  const tagPROVEEDOR prov = GetProveedor(0);
  double* U = m_U.GetDatos();
  double* D = m_D.GetDatos();
  double* AU = m_AU.GetDatos();
  double* AD = m_AD.GetDatos();
  // The closes from the one before the first seed window's first change.
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, std::max(0L, inicio - n), lUltima);
  // The gain and loss of a bar (the marker when either close has none).
  const auto cambios = [&](long i, double& u, double& d) {
    const double c = cierre[i], anterior = cierre[i - 1];
    if (EsSinValor(c) || EsSinValor(anterior)) {
      u = d = YRB_SIN_VALOR;
    } else {
      u = orv::PartePositiva(c - anterior);  // c > anterior ? c - anterior : 0
      d = orv::PartePositiva(anterior - c);
    }
  };
  // The seed: the means of the gains and losses of the n bars ending at i (the change of bar 0
  // being 0), written into U and D so that MediaNormal adds them as the formula does.
  const auto semilla = [&](long i) {
    for (long j = std::max(i - n + 1, 0L); j <= i; ++j) {
      if (j == 0)
        U[0] = D[0] = 0.0;
      else
        cambios(j, U[j], D[j]);
    }
    AU[i] = CMatematicas::MediaNormal(U, static_cast<int>(i - n + 1), static_cast<int>(i));
    AD[i] = CMatematicas::MediaNormal(D, static_cast<int>(i - n + 1), static_cast<int>(i));
  };
  const double a = (n - 1.0) / n, k = 1.0 / n;
  const double* c = cierre.Datos();
  const long base = cierre.Desde();  // c[i - base] is the close of bar i
  double au = completo ? YRB_SIN_VALOR : AU[inicio - 1], ad = completo ? YRB_SIN_VALOR : AD[inicio - 1];
  for (long i = inicio; i <= lUltima;) {
    // Blocks whose closes all hold values, while the averages hold theirs, go through Wilder's
    // steps without a test of their own.
    if (!AlgunoSinValor(au, ad)) {
      const long fin = std::min(lUltima, i + kBloque - 1);
      const double* desde = c + (i - 1 - base);
      const double* hasta = c + (fin - base) + 1;
      if (orv::BuscarMarca(desde, hasta) == hasta) {
        i = PasosWilder(c - base, i, fin, a, k, au, ad, AU, AD, out);
        continue;
      }
    }
    // The seed at the offset bar, and again after a bar without value once the window is whole.
    if (AlgunoSinValor(au, ad)) {
      semilla(i);
      au = AU[i];
      ad = AD[i];
    } else {
      const double x = c[i - base], anterior = c[i - 1 - base];
      if (AlgunoSinValor(x, anterior)) {
        AU[i] = AD[i] = au = ad = out[i] = YRB_SIN_VALOR;
        ++i;
        continue;
      }
      au = Paso(au, orv::PartePositiva(x - anterior), a, k);
      ad = Paso(ad, orv::PartePositiva(anterior - x), a, k);
      AU[i] = au;
      AD[i] = ad;
    }
    out[i] = Indice(au, ad);
    ++i;
  }
}
