#include "indicators2/oscmfi.h"

#include "indicators4/recorrido.h"
#include "indicators4/sumamovil.h"
#include "mathlib/ventanas.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>
#include <limits>
#include <type_traits>

IMPLEMENT_DYNAMIC(COscMFI, COscilador)

COscMFI::COscMFI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscMFI::~COscMFI() = default;

void COscMFI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() < 1) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dSuperior = pValores[1].GetDouble();
  m_dInferior = pValores[2].GetDouble();
  SetPrimeraBarraValida(m_nPeriodo);
}

namespace {

double Tipico(double c, double h, double l) {
  return AlgunoSinValor(c, h, l) ? YRB_SIN_VALOR : (h + l + c) / 3.0;
}

// The index of bar b from the sums of its window's positive and negative flows: 100 - 100 / (p / q
// + 1), the bar before repeated where q is 0. (The ratio of the means is the ratio of the sums, and
// the negative mean is 0 exactly when its sum is.)
inline double Indice(double p, double q, const double* out, long b) {
  return q != 0.0 ? 100.0 - 100.0 / (p / q + 1.0) : out[b - 1];
}

// What FlujosSinMarcas found in its block.
enum class FLUJOS {
  LIMPIOS,         // no marker in the prices and volumes, nor among the flows written
  MARCA_EN_FLUJO,  // no marker in the prices and volumes, but a flow came out equal to the marker
  MARCAS,          // a price or volume holds the marker: the flows written are of no use
};

// The flows of bars desde..hasta read from their stored arrays, found in the same pass whether the
// prices and volumes of those bars, and the prices of the bar before, all hold values (MARCAS when
// not: the block is then taken bar by bar). Two bars a step in one vector register, each with the
// very operations of the bar-by-bar loop (the typical price (H + L + C) / 3, the flow t v, and the
// flow or +0.0 by a mask where the typical price rose or fell).
FLUJOS FlujosSinMarcas(long desde, long hasta, const double* C, const double* H, const double* L, const double* V,
                       double* POS, double* NEG) {
  if (AlgunoSinValor(C[desde - 1], H[desde - 1], L[desde - 1])) return FLUJOS::MARCAS;
  const __m128d tres = _mm_set1_pd(3.0), marca = _mm_set1_pd(YRB_SIN_VALOR);
  __m128d anterior = _mm_set1_pd((H[desde - 1] + L[desde - 1] + C[desde - 1]) / 3.0);  // its high lane is read
  __m128d enPrecios = _mm_setzero_pd(), enFlujos = _mm_setzero_pd();
  long b = desde;
  for (; b + 1 <= hasta; b += 2) {
    const __m128d h = _mm_loadu_pd(H + b), l = _mm_loadu_pd(L + b), c = _mm_loadu_pd(C + b), v = _mm_loadu_pd(V + b);
    enPrecios = _mm_or_pd(enPrecios, _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(h, marca), _mm_cmpeq_pd(l, marca)),
                                               _mm_or_pd(_mm_cmpeq_pd(c, marca), _mm_cmpeq_pd(v, marca))));
    const __m128d t = _mm_div_pd(_mm_add_pd(_mm_add_pd(h, l), c), tres);
    const __m128d antes = _mm_shuffle_pd(anterior, t, 1);  // the typical prices of bars b - 1 and b
    const __m128d mf = _mm_mul_pd(t, v);
    enFlujos = _mm_or_pd(enFlujos, _mm_cmpeq_pd(mf, marca));
    _mm_storeu_pd(POS + b, _mm_and_pd(_mm_cmpgt_pd(t, antes), mf));
    _mm_storeu_pd(NEG + b, _mm_and_pd(_mm_cmplt_pd(t, antes), mf));
    anterior = t;
  }
  bool precios = _mm_movemask_pd(enPrecios) != 0, flujos = _mm_movemask_pd(enFlujos) != 0;
  for (; b <= hasta; ++b) {
    precios = precios || EsSinValor(H[b]) || EsSinValor(L[b]) || EsSinValor(C[b]) || EsSinValor(V[b]);
    const double t = (H[b] + L[b] + C[b]) / 3.0, ta = (H[b - 1] + L[b - 1] + C[b - 1]) / 3.0, mf = t * V[b];
    flujos = flujos || EsSinValor(mf);
    POS[b] = t > ta ? mf : 0.0;
    NEG[b] = t < ta ? mf : 0.0;
  }
  return precios ? FLUJOS::MARCAS : flujos ? FLUJOS::MARCA_EN_FLUJO : FLUJOS::LIMPIOS;
}

// The index over bars desde..hasta, whose windows of n flows hold no marker, from running sums of the
// positive and the negative flows side by side in one vector register (positive in the low lane),
// each adding a bar's difference with both roundings collected apart; both are summed afresh in bar
// order at desde. Where a running sum lies within its bound of 0, the window's own sum is taken (a
// window of zeros found at once along a run of them): the negative sum decides whether the bar
// repeats the one before, the positive sum whether the index is 0. Two bars' indexes are divided in
// one instruction.
void IndiceCorrido(const double* POS, const double* NEG, long n, long desde, long hasta, double* out) {
  const double u = orv::CotaSuma(n, std::max(orv::MaximoAbsoluto(POS, desde - n + 1, hasta),
                                              orv::MaximoAbsoluto(NEG, desde - n + 1, hasta)));
  const double p0 = orv::SumaEnOrden(POS, desde - n + 1, desde), q0 = orv::SumaEnOrden(NEG, desde - n + 1, desde);
  out[desde] = Indice(p0, q0, out, desde);
  const __m128d uno = _mm_set1_pd(1.0), signo = _mm_set1_pd(-0.0), cota = _mm_set1_pd(u), cien = _mm_set1_pd(100.0);
  __m128d s = _mm_set_pd(q0, p0), e = _mm_setzero_pd();
  // The window moves to bar k: the sums (p, q) of its flows. The difference with its rounding error,
  // then the error-free addition to the sum: one addition in the chain of dependent steps.
  const auto mover = [&](long k) {
    const __m128d x = _mm_loadh_pd(_mm_load_sd(POS + k), NEG + k), y = _mm_loadh_pd(_mm_load_sd(POS + k - n), NEG + k - n);
    const __m128d d = _mm_sub_pd(x, y), dd = _mm_sub_pd(d, x);
    const __m128d ed = _mm_sub_pd(_mm_sub_pd(x, _mm_sub_pd(d, dd)), _mm_add_pd(y, dd));
    const __m128d t = _mm_add_pd(s, d), bb = _mm_sub_pd(t, s);
    const __m128d et = _mm_add_pd(_mm_sub_pd(s, _mm_sub_pd(t, bb)), _mm_sub_pd(d, bb));
    s = t;
    e = _mm_add_pd(e, _mm_add_pd(et, ed));
    return _mm_add_pd(s, e);
  };
  orv::CCerosVentana cerosP, cerosQ;
  const auto exacta = [&](const double* v, orv::CCerosVentana& ceros, long k, double x) {
    if (std::fabs(x) > u) return x;
    return ceros.SoloCeros(v, k - n + 1, k) ? 0.0 : orv::SumaEnOrden(v, k - n + 1, k);
  };
  // Bar k from its sums v, one of them perhaps 0.
  const auto dudosa = [&](long k, __m128d v) {
    const double p = exacta(POS, cerosP, k, _mm_cvtsd_f64(v)), q = exacta(NEG, cerosQ, k, _mm_cvtsd_f64(_mm_unpackhi_pd(v, v)));
    out[k] = Indice(p, q, out, k);
  };
  long k = desde + 1;
  for (; k + 1 <= hasta; k += 2) {
    const __m128d v1 = mover(k), v2 = mover(k + 1);
    const __m128d p = _mm_unpacklo_pd(v1, v2), q = _mm_unpackhi_pd(v1, v2);
    const __m128d cerca = _mm_or_pd(_mm_cmple_pd(_mm_andnot_pd(signo, p), cota), _mm_cmple_pd(_mm_andnot_pd(signo, q), cota));
    if (_mm_movemask_pd(cerca) == 0) {
      _mm_storeu_pd(out + k, _mm_sub_pd(cien, _mm_div_pd(cien, _mm_add_pd(_mm_div_pd(p, q), uno))));
      continue;
    }
    dudosa(k, v1);
    dudosa(k + 1, v2);
  }
  for (; k <= hasta; ++k) dudosa(k, mover(k));
}

}  // namespace

void COscMFI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_POS, &m_NEG});
  if (total == 0) return;
  m_bandas[0].Situar(*this, 1, lPrimera, lUltima, m_dSuperior);
  m_bandas[1].Situar(*this, 2, lPrimera, lUltima, m_dInferior);
  if (m_POS.GetDatos() == nullptr || m_NEG.GetDatos() == nullptr) return;
  const long n = m_nPeriodo;
  const long primera = std::max(lPrimera, GetPrimeraBarraValida());
  if (primera > lUltima) return;
  const long s = primera - n;
  double* POS = m_POS.GetDatos();
  double* NEG = m_NEG.GetDatos();
  double* out = GetLinea(0);

  // The index over the last n bars, bar by bar from the sums started afresh at desde.
  const auto pos = [POS](long b) { return POS[b]; };
  const auto neg = [NEG](long b) { return NEG[b]; };
  const auto porBarras = [&](long desde, long hasta) {
    orv::CSumaMovil sumaP, sumaQ;
    for (long b = desde; b <= hasta; ++b) {
      sumaP.Hasta(pos, b, desde, n);
      sumaQ.Hasta(neg, b, desde, n);
      const double sp = sumaP.Suma(), sq = sumaQ.Suma();
      out[b] = AlgunoSinValor(sp, sq) ? YRB_SIN_VALOR : Indice(sp, sq, out, b);
    }
  };
  // Bars a..b whose windows hold no marker: running sums, bar by bar over a short stretch.
  const auto sinMarcas = [&](long a, long b) {
    if (b - a + 1 >= kTramoCorrido)
      IndiceCorrido(POS, NEG, n, a, b, out);
    else
      porBarras(a, b);
  };
  // Bars desde..hasta of the index, once their flows and those of their windows are written: running
  // sums over the stretches whose windows hold no marker, bar by bar over the others. The flows from
  // bar limpiosDesde on are known to hold no marker (none known: LONG_MAX); where the windows read
  // only those, they are not searched for one.
  long limpiosDesde = std::numeric_limits<long>::max();
  const auto indice = [&](long desde, long hasta) {
    desde = std::max(desde, primera);
    if (desde > hasta) return;
    if (desde - n + 1 >= limpiosDesde) {
      sinMarcas(desde, hasta);
      return;
    }
    orv::TramosVentana(POS, NEG, n, desde, hasta, sinMarcas, porBarras);
  };

  // Money flows from bar s, positive and negative from bar s + 1 (bar s has none: the bar before it
  // is not read). A block of bars whose prices and volumes all hold values is read without the
  // per-bar checks (the stored arrays scanned for the marker a block at a time), and the index of
  // the block follows while its flows are in the cache.
  const tagPROVEEDOR p = GetProveedor(0);
  const orv::CLectorSerie cierre(p.Fuente, CAMPO_CIERRE, p.Linea), maximo(p.Fuente, CAMPO_MAXIMO, p.Linea),
      minimo(p.Fuente, CAMPO_MINIMO, p.Linea), volumen(p.Fuente, CAMPO_VOLUMEN, p.Linea);
  const long bloque = orv::PasosAnclaje(n);
  const auto flujos = [&](long desde, long hasta, const auto& C, const auto& H, const auto& L, const auto& V) {
    for (long d = desde; d <= hasta; d += bloque) {
      const long h = std::min(hasta, d + bloque - 1);
      if constexpr (std::is_same_v<std::decay_t<decltype(C)>, orv::CLectorDirecto>) {
        const FLUJOS f = d > s ? FlujosSinMarcas(d, h, C.p, H.p, L.p, V.p, POS, NEG) : FLUJOS::MARCAS;
        if (f != FLUJOS::MARCAS) {
          limpiosDesde = f == FLUJOS::LIMPIOS ? std::min(limpiosDesde, d) : std::numeric_limits<long>::max();
          indice(d, h);
          continue;
        }
      }
      limpiosDesde = std::numeric_limits<long>::max();
      double tAnt = d > s ? Tipico(C(d - 1), H(d - 1), L(d - 1)) : YRB_SIN_VALOR;
      for (long b = d; b <= h; ++b) {
        const double t = Tipico(C(b), H(b), L(b)), v = V(b);
        const double mf = AlgunoSinValor(t, v) ? YRB_SIN_VALOR : t * v;
        if (AlgunoSinValor(mf, tAnt)) {
          POS[b] = NEG[b] = YRB_SIN_VALOR;
        } else {
          POS[b] = t > tAnt ? mf : 0.0;
          NEG[b] = t < tAnt ? mf : 0.0;
        }
        tAnt = t;
      }
      indice(d, h);
    }
  };
  orv::Recorrer(s, lUltima, s + 1, flujos, cierre, maximo, minimo, volumen);
}

void COscMFI::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0) {
    m_bandas[0].Olvidar();
    m_bandas[1].Olvidar();
  }
  COscilador::ResetLineas(modo);
}
