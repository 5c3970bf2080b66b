#include "indicators3/oscbbl.h"

#include "mathlib/dobles.h"
#include "mathlib/matematicas.h"
#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <immintrin.h>

IMPLEMENT_DYNAMIC(COscBBL, COscilador)
IMPLEMENT_DYNAMIC(COscBBN, COscilador)
IMPLEMENT_DYNAMIC(COscBBD, COscilador)
IMPLEMENT_DYNAMIC(COscBBP, COscilador)
IMPLEMENT_DYNAMIC(COsc6H16, COscilador)

namespace {

// Hands an embedded object its parameter array.
template <class T>
void Pasar(T* pObjeto, std::initializer_list<st_variable> valores) {
  std::vector<st_variable> array(valores);
  pObjeto->ModificarParametros(array.data());
}

template <class T>
T* CrearAyudante(CFuenteDatos* pFuente, int nLinea) {
  T* p = new T(pFuente, nLinea);
  if (pFuente != nullptr) p->SetEspacioVirtual(pFuente->GetEV());
  return p;
}

// The bands of `cuenta` bars from their averages (ma) and variances (waiting in su), in steps of
// four (the steps that fit): su = ma + k sd, in = ma - k sd, sd the square root of the variance,
// as the loop of two in COscBBL::Calcular takes them. Answers the bars done.
[[gnu::target("avx")]] long BandasAvx(const double* ma, double* su, double* in, long cuenta, double k) {
  const __m256d ancho = _mm256_set1_pd(k);
  long j = 0;
  for (; j + 4 <= cuenta; j += 4) {
    const __m256d medias = _mm256_loadu_pd(ma + j);
    const __m256d sd = _mm256_mul_pd(ancho, _mm256_sqrt_pd(_mm256_loadu_pd(su + j)));
    _mm256_storeu_pd(su + j, _mm256_add_pd(medias, sd));
    _mm256_storeu_pd(in + j, _mm256_sub_pd(medias, sd));
  }
  return j;
}

// The state of two stretches of the simple bands stepped together (DosMitades): each one's shifted
// sums and their errors (s low, q high), its shift, the last bar whose price differs from the bar
// before's and whether its sums already hold the next bar's window; and, where the loop stopped,
// what each half made of that bar.
struct tagDOS {
  __m128d suma[2], error[2];
  double c[2];
  long cambio[2];
  bool movidas[2];
  bool bien[2], plano[2];
  double media[2], varianza[2];
};

// CSumasDesplazadas's error-free addition in each of four lanes.
[[gnu::target("avx"), gnu::always_inline]] inline void SumarCuatro(__m256d& s, __m256d& e, const __m256d& x) {
  const __m256d t = _mm256_add_pd(s, x);
  const __m256d bb = _mm256_sub_pd(t, s);
  e = _mm256_add_pd(e, _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(t, bb)), _mm256_sub_pd(x, bb)));
  s = t;
}

// Bars base[m] + u for u in desde..hasta - 1 of two stretches m = 0, 1 of the simple bands: the
// steps of the running loop of COscBBL::Calcular for each (CSumasDesplazadas's operations in its
// lanes), the average and the bands k standard deviations around it stored as the bands' pass
// stores them (both square roots in one instruction). Stops at the first u where
// either stretch's bar goes to the formula (a flat window, or a variance lost to cancellation),
// with both stretches' sums holding that bar's window and what each made of it in dos. Answers
// that u, or hasta.
[[gnu::target("avx")]] long DosMitades(const double* pr, long n, const long* base, long desde, long hasta,
                                       double inversa, double inversa1, double k, double* ma, double* su, double* in,
                                       tagDOS& dos) {
  __m256d suma = _mm256_set_m128d(dos.suma[1], dos.suma[0]), error = _mm256_set_m128d(dos.error[1], dos.error[0]);
  const double c0 = dos.c[0], c1 = dos.c[1];
  long cambio0 = dos.cambio[0], cambio1 = dos.cambio[1];
  bool mover0 = !dos.movidas[0], mover1 = !dos.movidas[1];
  const double *p0 = pr + base[0], *p1 = pr + base[1];
  double *ma0 = ma + base[0], *ma1 = ma + base[1], *su0 = su + base[0], *su1 = su + base[1];
  double *in0 = in + base[0], *in1 = in + base[1];
  const __m128d ancho = _mm_set1_pd(k), inv = _mm_set1_pd(inversa), inv1 = _mm_set1_pd(inversa1);
  const __m128d cancelacion = _mm_set1_pd(orv::kCancelacion);
  long u = desde;
  for (; u < hasta; ++u) {
    const long t0 = base[0] + u, t1 = base[1] + u;
    if (mover0 || mover1) {  // the first bar of a step holds its window already (both alike)
      const double entra0 = p0[u] - c0, sale0 = p0[u - n] - c0, entra1 = p1[u] - c1, sale1 = p1[u - n] - c1;
      SumarCuatro(suma, error, _mm256_set_pd(entra1 * entra1, entra1, entra0 * entra0, entra0));
      SumarCuatro(suma, error, _mm256_set_pd(-(sale1 * sale1), -sale1, -(sale0 * sale0), -sale0));
      cambio0 = p0[u] != p0[u - 1] ? t0 : cambio0;
      cambio1 = p1[u] != p1[u - 1] ? t1 : cambio1;
    }
    mover0 = mover1 = true;
    // Both halves' formula side by side (half 0 low): sv and qv, the average's offset x and the
    // squared deviations, as the running loop takes them one half at a time.
    const __m256d valor = _mm256_add_pd(suma, error);
    const __m128d v0 = _mm256_castpd256_pd128(valor), v1 = _mm256_extractf128_pd(valor, 1);
    const __m128d sv = _mm_unpacklo_pd(v0, v1), qv = _mm_unpackhi_pd(v0, v1);
    const __m128d x = _mm_mul_pd(sv, inv), svx = _mm_add_pd(sv, x);
    const __m128d cuadrados = _mm_sub_pd(_mm_add_pd(qv, _mm_mul_pd(x, x)), _mm_mul_pd(_mm_mul_pd(svx, svx), inv1));
    const bool plano0 = cambio0 <= t0 - n + 1, plano1 = cambio1 <= t1 - n + 1;
    const int grandes = _mm_movemask_pd(_mm_cmpgt_pd(cuadrados, _mm_mul_pd(qv, cancelacion)));
    const bool bien0 = !plano0 && (grandes & 1) != 0, bien1 = !plano1 && (grandes & 2) != 0;
    const __m128d medias = _mm_add_pd(_mm_set_pd(c1, c0), x);
    const __m128d varianzas = _mm_mul_pd(cuadrados, inv1);
    if (!(bien0 && bien1)) {
      dos.bien[0] = bien0, dos.bien[1] = bien1, dos.plano[0] = plano0, dos.plano[1] = plano1;
      dos.media[0] = _mm_cvtsd_f64(medias), dos.media[1] = _mm_cvtsd_f64(_mm_unpackhi_pd(medias, medias));
      dos.varianza[0] = _mm_cvtsd_f64(varianzas), dos.varianza[1] = _mm_cvtsd_f64(_mm_unpackhi_pd(varianzas, varianzas));
      break;
    }
    const __m128d sd = _mm_mul_pd(ancho, _mm_sqrt_pd(varianzas));
    const __m128d sup = _mm_add_pd(medias, sd), inf = _mm_sub_pd(medias, sd);
    _mm_storel_pd(ma0 + u, medias);
    _mm_storeh_pd(ma1 + u, medias);
    _mm_storel_pd(su0 + u, sup);
    _mm_storeh_pd(su1 + u, sup);
    _mm_storel_pd(in0 + u, inf);
    _mm_storeh_pd(in1 + u, inf);
  }
  dos.suma[0] = _mm256_castpd256_pd128(suma), dos.suma[1] = _mm256_extractf128_pd(suma, 1);
  dos.error[0] = _mm256_castpd256_pd128(error), dos.error[1] = _mm256_extractf128_pd(error, 1);
  dos.cambio[0] = cambio0, dos.cambio[1] = cambio1;
  return u;
}

}  // namespace

// ---- COscBBL -----------------------------------------------------------------------------------

COscBBL::COscBBL(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscBBL::~COscBBL() = default;

void COscBBL::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  const int metodo = pValores[3].GetInt();
  if (!ParametrosValidos(n, k, metodo)) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = metodo;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscBBL::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_W});
  if (total == 0) return;
  const long n = m_nPeriodo;
  double* media = GetLinea(0);
  double* sup = GetLinea(1);
  double* inf = GetLinea(2);
  if (sup == nullptr || inf == nullptr || !m_W.Crecer(std::max(total, m_nPeriodo + 1))) return;
  double* w = m_W.GetDatos();
  const long inicio = std::max(lPrimera, n - 1);
  if (inicio > lUltima) return;
  const double k = m_dAncho, dn = static_cast<double>(n), n1 = dn + 1.0;
  const double factor = 2.0 / (n + 1.0);
  const int metodo = m_nMetodo;
  const tagPROVEEDOR prov = GetProveedor(0);
  const long o = inicio - n + 1;  // p[j] is bar o + j
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const double* p = vista.Datos();
  // The average at bar o + j from the mean of its window (the recursive averages continue from the
  // bar before, and seed at the first valid bar and after a bar without value).
  const auto promedio = [&](long j, double mediaVentana) {
    const long i = o + j;
    if (metodo == METODO_SIMPLE) return mediaVentana;
    const double previo = i > n - 1 ? media[i - 1] : YRB_SIN_VALOR;
    if (EsSinValor(previo)) return mediaVentana;
    return metodo == METODO_EXPONENCIAL ? previo + factor * (p[j] - previo) : (previo * (dn - 1.0) + p[j]) / dn;
  };
  const auto escribir = [&](long i, double a, double sd) {
    media[i] = a;
    sup[i] = a + k * sd;
    inf[i] = a - k * sd;
  };
  // A bar as the formula has it: the window's mean and the deviation of its n prices and the average
  // (n + 1 numbers). A window of one repeated price has the same result at every bar of its run.
  double planoPrecio = YRB_SIN_VALOR, planoMedia = 0.0, planoSd = 0.0;
  const auto formula = [&](long j, bool plano) {
    if (plano && metodo == METODO_SIMPLE && p[j] == planoPrecio) return escribir(o + j, planoMedia, planoSd);
    std::copy(p + j - n + 1, p + j + 1, w);
    const double a = promedio(j, CMatematicas::MediaNormal(w, 0, static_cast<int>(n - 1)));
    w[n] = a;
    const double sd = CMatematicas::DesviacionTipica(w, 0, static_cast<int>(n));
    escribir(o + j, a, sd);
    planoPrecio = plano ? p[j] : YRB_SIN_VALOR;
    planoMedia = a;
    planoSd = sd;
  };
  // The windows' sums run shifted by a value near their mean, s = sum of (p - c) and q = sum of
  // (p - c)^2, each collecting its rounding apart; the n + 1 numbers' squared deviations are then
  // q + x^2 - (s + x)^2 / (n + 1), x the average less c. Where that difference loses more than a
  // small factor of q to cancellation (a window nearly flat, or a mean that drifted far from c) the
  // bar is taken by the formula and the sums start again around its mean. The sums are summed
  // afresh every PasosAnclaje(n) bars, as orv::RecorrerDesplazadas walks them.
  const auto tramo = [&](long a, long b) {
    double* const ma = media + o;
    double* const su = sup + o;
    double* const in = inf + o;
    const double* const pr = p;
    const double inversa = 1.0 / dn, inversa1 = 1.0 / n1;
    const bool simple = metodo == METODO_SIMPLE;
    const long pasos = orv::PasosAnclaje(n);
    // The bands of bars desde..hasta from their averages and variances (the variance waits in the
    // upper band's place): the square roots two bars an instruction (four with AVX), in a pass of
    // their own over bars still in the cache, so that the running loop never waits for one.
    const __m128d anchoBanda = _mm_set1_pd(k);
    const bool avx = orv::ConAvx();
    const auto bandas = [&](long desde, long hasta) {
      long j = desde + (avx ? BandasAvx(ma + desde, su + desde, in + desde, hasta - desde + 1, k) : 0);
      for (; j + 1 <= hasta; j += 2) {
        const __m128d medias = _mm_loadu_pd(ma + j);
        const __m128d sd = _mm_mul_pd(anchoBanda, _mm_sqrt_pd(_mm_loadu_pd(su + j)));
        _mm_storeu_pd(su + j, _mm_add_pd(medias, sd));
        _mm_storeu_pd(in + j, _mm_sub_pd(medias, sd));
      }
      if (j == hasta) {
        const double sd = k * orv::RaizPositiva(su[j]);
        su[j] = ma[j] + sd;
        in[j] = ma[j] - sd;
      }
    };
    constexpr long kBloque = 1024;  // bars whose bands wait for their roots at most
    // The running state of one stretch of bars: its sums, the last bar whose price differs from the
    // bar before's, and whether the sums already hold the window of the next bar to take.
    struct tagMITAD {
      orv::CSumasDesplazadas sumas;
      long cambio;
      bool movidas;
    };
    const auto anclar = [&](tagMITAD& h, long j0) {
      h.sumas.Anclar(pr, n, j0);
      h.cambio = j0 - n + 1;
      for (long t = j0 - n + 2; t <= j0; ++t) h.cambio = pr[t] != pr[t - 1] ? t : h.cambio;
      h.movidas = true;
    };
    // Bars j..j1 of a step (j1 its last) from the state h. The running loop calls nothing: a bar
    // for the formula ends it.
    const auto recorrer = [&](tagMITAD& h, long j, long j1) {
      while (j <= j1) {
        const long limite = std::min(j1, j + kBloque - 1);
        long t = j;
        bool plano = false;
        for (; t <= limite; ++t) {
          if (!h.movidas) {
            h.sumas.Mover(pr[t], pr[t - n]);
            h.cambio = pr[t] != pr[t - 1] ? t : h.cambio;
          }
          h.movidas = false;
          plano = h.cambio <= t - n + 1;
          const double c = h.sumas.c, sv = h.sumas.S(), qv = h.sumas.Q();
          const double x = simple ? sv * inversa : promedio(t, c + sv * inversa) - c;
          const double cuadrados = qv + x * x - (sv + x) * (sv + x) * inversa1;
          if (plano || !(cuadrados > qv * orv::kCancelacion)) break;
          ma[t] = c + x;
          su[t] = cuadrados * inversa1;
        }
        bandas(j, std::min(t, limite + 1) - 1);
        if (t > limite) {
          j = t;
          continue;
        }
        formula(t, plano);
        if (!plano && t < j1) {  // the sums start again around this window
          h.sumas.Anclar(pr, n, t);
          h.movidas = false;
        }
        j = t + 1;
      }
    };
    // A long stretch of the simple average, where the processor has AVX: its two halves side by
    // side, the sums of both in one 256-bit register (each half's the operations of its own) and
    // their bands written as they go, a bar of either half that goes to the formula taken alone.
    if (simple && avx && b - a + 1 >= 4 * pasos) {
      const long total = b - a + 1, largo0 = (total + 1) / 2, largo1 = total - largo0;
      const long base[2] = {a, a + largo0};
      for (long k0 = 0; k0 < largo0; k0 += pasos) {
        const long k1 = std::min(largo0, k0 + pasos);  // this step's offsets k0..k1 - 1
        tagMITAD h[2];
        anclar(h[0], base[0] + k0);
        if (k0 >= largo1) {  // the second half has ended
          recorrer(h[0], base[0] + k0, base[0] + k1 - 1);
          continue;
        }
        anclar(h[1], base[1] + k0);
        const long juntos = std::min(k1, largo1);
        const long ultima[2] = {base[0] + k1 - 1, base[1] + juntos - 1};
        long u = k0;
        while (u < juntos) {
          const long limite = std::min(juntos, u + kBloque);
          tagDOS dos{};
          for (int m = 0; m < 2; ++m) {
            dos.suma[m] = h[m].sumas.Suma(), dos.error[m] = h[m].sumas.Error();
            dos.c[m] = h[m].sumas.c, dos.cambio[m] = h[m].cambio, dos.movidas[m] = h[m].movidas;
          }
          const long parada = DosMitades(pr, n, base, u, limite, inversa, inversa1, k, ma, su, in, dos);
          for (int m = 0; m < 2; ++m) {
            h[m].sumas.Fijar(dos.suma[m], dos.error[m]);
            h[m].cambio = dos.cambio[m];
            h[m].movidas = false;
          }
          if (parada < limite) {
            // Both halves' sums hold bar parada's window; the half (or both) that went to the
            // formula takes it there, the other stores the bar as the loop would have.
            for (int m = 0; m < 2; ++m) {
              const long t = base[m] + parada;
              if (dos.bien[m]) {
                const double sd = k * orv::RaizPositiva(dos.varianza[m]);
                ma[t] = dos.media[m];
                su[t] = dos.media[m] + sd;
                in[t] = dos.media[m] - sd;
                continue;
              }
              formula(t, dos.plano[m]);
              if (!dos.plano[m] && t < ultima[m]) h[m].sumas.Anclar(pr, n, t);
            }
            u = parada + 1;
          } else {
            u = limite;
          }
        }
        if (juntos < k1) recorrer(h[0], base[0] + juntos, ultima[0]);
      }
      return;
    }
    for (long j0 = a; j0 <= b; j0 += pasos) {
      tagMITAD h;
      anclar(h, j0);
      recorrer(h, j0, std::min(b, j0 + pasos - 1));
    }
  };
  orv::TramosVentana(p, n, inicio - o, lUltima - o, tramo, [&](long a, long b) {
    for (double* linea : {media, sup, inf}) std::fill(linea + o + a, linea + o + b + 1, YRB_SIN_VALOR);
  });
}

// ---- COscBBN -----------------------------------------------------------------------------------

COscBBN::COscBBN(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBN::~COscBBN() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBN::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  m_dBanda = pValores[4].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL->ModificarParametros(pValores);
}

void COscBBN::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  double* out = GetLinea(0);
  const long desde = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1));
  if (desde > lUltima) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, desde, lUltima);
  const orv::CVistaSerie sup(m_pBBL, 0, 1, desde, lUltima), inf(m_pBBL, 0, 2, desde, lUltima);
  const double *p = precio.Datos(), *u = sup.Datos(), *d = inf.Datos();
  double* salida = out + desde;
  for (long k = 0; k <= lUltima - desde; ++k) {
    if (EsSinValor(u[k]) || EsSinValor(d[k]) || EsSinValor(p[k]))
      salida[k] = YRB_SIN_VALOR;
    else if (u[k] != d[k])
      salida[k] = (p[k] - (u[k] + d[k]) / 2.0) * 100.0 / (u[k] - d[k]);
    else
      salida[k] = desde + k > 0 ? salida[k - 1] : YRB_SIN_VALOR;
  }
}

// ---- COscBBD -----------------------------------------------------------------------------------

COscBBD::COscBBD(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBL = CrearAyudante<COscBBL>(pFuente, nLinea);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

COscBBD::~COscBBD() {
  delete m_pBBL;
  m_pBBL = nullptr;
}

void COscBBD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (!COscBBL::ParametrosValidos(pValores[0].GetInt(), pValores[1].d, pValores[3].GetInt())) return;
  m_nPeriodo = pValores[0].GetInt();
  m_dAncho = pValores[1].d;
  m_nCampo = pValores[2].GetInt();
  m_nMetodo = pValores[3].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
  Pasar(m_pBBL, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo), st_variable(m_nMetodo)});
}

void COscBBD::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0 || m_pBBL == nullptr) return;
  m_pBBL->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, static_cast<long>(m_nPeriodo - 1));
  if (desde > lUltima) return;
  const orv::CVistaSerie sup(m_pBBL, 0, 1, desde, lUltima), inf(m_pBBL, 0, 2, desde, lUltima);
  orv::Elementos(GetLinea(0) + desde, lUltima - desde + 1, [](auto u, auto d) {
    using T = decltype(u);
    return orv::Elegir(orv::Alguna(orv::Marca(u), orv::Marca(d)), orv::Cte<T>(YRB_SIN_VALOR), u - d);
  }, sup.Datos(), inf.Datos());
}

// ---- COscBBP -----------------------------------------------------------------------------------

COscBBP::COscBBP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_pBBD = CrearAyudante<COscBBD>(pFuente, nLinea);
  PasarParametros();
}

COscBBP::~COscBBP() {
  delete m_pBBD;
  m_pBBD = nullptr;
}

// The width underneath always uses the simple average.
void COscBBP::PasarParametros() {
  Pasar(m_pBBD, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE))});
}

void COscBBP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_dSuperior = pValores[3].d;
  m_dInferior = pValores[4].d;
  SetPrimeraBarraValida(2 * m_nPeriodo - 2);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COscBBP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  if (m_pBBD == nullptr) return;
  m_pBBD->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();  // a full calculation starts the range anew
  if (desde > lUltima) return;
  const orv::CVistaSerie ancho(m_pBBD, 0, 0, desde, lUltima);
  m_Extremos.Ampliar(ancho.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesRango(ancho.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}

// ---- COsc6H16 ----------------------------------------------------------------------------------

COsc6H16::COsc6H16(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(4);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_pBBN = CrearAyudante<COscBBN>(pFuente, nLinea);
  PasarParametros();
}

COsc6H16::~COsc6H16() {
  delete m_pBBN;
  m_pBBN = nullptr;
}

// The oscillator underneath uses the simple average and no band.
void COsc6H16::PasarParametros() {
  Pasar(m_pBBN, {st_variable(m_nPeriodo), st_variable(m_dAncho), st_variable(m_nCampo),
                 st_variable(static_cast<int>(COscBBL::METODO_SIMPLE)), st_variable(0.0), st_variable(0)});
}

void COsc6H16::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int n = pValores[0].GetInt();
  const double k = pValores[1].d;
  if (n <= 0 || k <= 0.0) return;
  m_nPeriodo = n;
  m_dAncho = k;
  m_nCampo = pValores[2].GetInt();
  m_nReservado = pValores[3].GetInt();
  for (int i = 0; i < 3; ++i) m_dBandas[i] = pValores[4 + i].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
  m_Extremos.Reiniciar();
  PasarParametros();
}

void COsc6H16::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  for (int i = 0; i < 3; ++i) SituarBanda(1 + i, lPrimera, lUltima, m_dBandas[i]);
  if (m_pBBN == nullptr || lPrimera < 0) return;
  m_pBBN->Calcular(lPrimera, lUltima, modo);
  const long desde = std::max(lPrimera, GetOffset());
  if (lPrimera <= GetOffset()) m_Extremos.Reiniciar();
  if (desde > lUltima) return;
  const orv::CVistaSerie osc(m_pBBN, 0, 0, desde, lUltima);
  m_Extremos.Ampliar(osc.Datos(), 0, lUltima - desde);
  m_Extremos.PorcentajesExtremo(osc.Datos(), lUltima - desde + 1, GetLinea(0) + desde);
}
