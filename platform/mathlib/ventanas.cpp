#include "mathlib/ventanas.h"

#include "mathlib/dobles.h"

#include <emmintrin.h>
#include <immintrin.h>
#include <type_traits>

namespace orv {

namespace {

// Two running sums side by side, each with the rounding errors of its additions collected apart.
struct CPar {
  __m128d s, e;

  void Sumar(__m128d x) {
    const __m128d t = _mm_add_pd(s, x);
    const __m128d b = _mm_sub_pd(t, s);
    e = _mm_add_pd(e, _mm_add_pd(_mm_sub_pd(s, _mm_sub_pd(t, b)), _mm_sub_pd(x, b)));
    s = t;
  }
  // The same when |s| >= |x| is known (the sums of values of one sign within a factor of each
  // other): the rounding error in three operations instead of six.
  void SumarMenor(__m128d x) {
    const __m128d t = _mm_add_pd(s, x);
    e = _mm_add_pd(e, _mm_sub_pd(x, _mm_sub_pd(t, s)));
    s = t;
  }
  __m128d Valor() const { return _mm_add_pd(s, e); }
  // The sum of one lane as a scalar sum that goes on from there.
  CSumaCompensada Carril0() const { return {_mm_cvtsd_f64(s), _mm_cvtsd_f64(e)}; }
};

// The smallest and the largest of v[desde..hasta], eight values at a time.
void MinimoMaximo(const double* v, long desde, long hasta, double& menor, double& mayor) {
  __m128d a0 = _mm_set1_pd(v[desde]), a1 = a0, b0 = a0, b1 = a0;
  long k = desde;
  for (; k + 3 <= hasta; k += 4) {
    const __m128d x = _mm_loadu_pd(v + k), y = _mm_loadu_pd(v + k + 2);
    a0 = _mm_min_pd(a0, x), a1 = _mm_min_pd(a1, y);
    b0 = _mm_max_pd(b0, x), b1 = _mm_max_pd(b1, y);
  }
  const __m128d a = _mm_min_pd(a0, a1), b = _mm_max_pd(b0, b1);
  menor = std::min(_mm_cvtsd_f64(a), _mm_cvtsd_f64(_mm_unpackhi_pd(a, a)));
  mayor = std::max(_mm_cvtsd_f64(b), _mm_cvtsd_f64(_mm_unpackhi_pd(b, b)));
  for (; k <= hasta; ++k) menor = std::min(menor, v[k]), mayor = std::max(mayor, v[k]);
}

// Whether values between menor and mayor are all above 0 and the largest at most min(n, (n + 1)
// / 2) times the smallest: then a running sum of n of them, and a weighted sum (weights 1 to n), are
// never smaller than what a step adds (see CPar::SumarMenor).
bool Cercanos(double menor, double mayor, long n) {
  return n >= 2 && menor > 0.0 && mayor <= menor * std::min(static_cast<double>(n), (n + 1.0) / 2.0);
}

// The two values of bars p and q (p in the low lane).
inline __m128d Par(const double* v, long p, long q) { return _mm_loadh_pd(_mm_load_sd(v + p), v + q); }

inline void Guardar(double* out, long p, long q, __m128d x) {
  _mm_storel_pd(out + p, x);
  _mm_storeh_pd(out + q, x);
}

// The state of the two halves' sums in the vector loop, and what it watched for.
struct tagVECTOR {
  CPar s, w;
  __m128d menor, alerta;
  // With Leidos: the largest and the smallest value each lane read (the largest the marker's own,
  // 2^31 - 1, or above, when the lane may have read the marker).
  __m128d alto = _mm_set1_pd(-HUGE_VAL), bajo = _mm_set1_pd(HUGE_VAL);
};

// The vector loop over bars j..juntos - 1 of both halves: the first half's bar desde + j in the low
// lane, the second's desde + mitad + j in the high. With Menor, every sum is known to be at least
// as large as what it takes in. Answers the bar it stopped at.
template <bool Menor, bool Ponderada, unsigned vigilar, bool Rapida, bool Leidos = false>
long Vector(const double* v, long n, long desde, long mitad, long j, long juntos, double divisor, double r, __m128d u,
            double* out, tagVECTOR& estado) {
  constexpr bool cero = (vigilar & VIGILAR_CERO) != 0, precio = (vigilar & VIGILAR_PRECIO) != 0;
  const __m128d factor = _mm_set1_pd(divisor), ene = _mm_set1_pd(static_cast<double>(n)), signo = _mm_set1_pd(-0.0);
  const __m128d holgura = _mm_set1_pd(kHolguraMedia), erre = _mm_set1_pd(r);
  CPar s = estado.s, w = estado.w;
  __m128d menor = estado.menor, alerta = estado.alerta;
  __m128d alto = estado.alto, bajo = estado.bajo;
  for (; j < juntos; ++j) {
    const long a = desde + j, b = desde + mitad + j;
    const __m128d entra = Par(v, a, b);
    if constexpr (Leidos) {
      alto = _mm_max_pd(alto, entra);
      bajo = _mm_min_pd(bajo, entra);
    }
    if constexpr (Menor) {
      if constexpr (Ponderada) w.SumarMenor(_mm_sub_pd(_mm_mul_pd(ene, entra), s.Valor()));
      s.SumarMenor(_mm_sub_pd(entra, Par(v, a - n, b - n)));
    } else {
      if constexpr (Ponderada) w.Sumar(_mm_sub_pd(_mm_mul_pd(ene, entra), s.Valor()));
      s.Sumar(_mm_sub_pd(entra, Par(v, a - n, b - n)));
    }
    __m128d x;
    if constexpr (Rapida) {
      const __m128d primero = Par(v, a - n + 1, b - n + 1);
      x = _mm_div_pd(_mm_add_pd(primero, _mm_mul_pd(erre, _mm_sub_pd(w.Valor(), primero))), factor);
    } else {
      x = _mm_div_pd(Ponderada ? w.Valor() : s.Valor(), factor);
    }
    Guardar(out, a, b, x);
    if constexpr (cero) menor = _mm_min_pd(menor, _mm_andnot_pd(signo, x));
    if constexpr (precio) {
      const __m128d d = _mm_andnot_pd(signo, _mm_sub_pd(x, entra));
      alerta = _mm_or_pd(alerta, _mm_cmple_pd(d, _mm_add_pd(u, _mm_mul_pd(holgura, _mm_andnot_pd(signo, entra)))));
    }
  }
  estado = {s, w, menor, alerta, alto, bajo};
  return j;
}

// The running sums (and, when Ponderada, the weighted sums) of the windows ending at bars
// desde..hasta into out, divided by the divisor, with the bars near what `vigilar` names in dudosas. A short
// stretch runs as one sum; a longer one as two halves, the first of them in the low lane.
// ---- Four lanes, where the processor has AVX ---------------------------------------------------

// The state of the four quarters' sums in the loop of four, one double per lane.
struct tagCUATRO {
  alignas(32) double s[4], e[4], ws[4], we[4];
  alignas(32) double menor[4], alto[4], bajo[4];
};

// The loop of four over bars j..juntos - 1 of each quarter (quarter L's bar base[L] + j in lane L):
// the operations of CPar's additions (Sumar, or SumarMenor with Menor) in each of four lanes, so
// each lane's values are those of the scalar sums over its quarter. Keeps the smallest and largest
// value each lane read and, with Cero, the smallest magnitude of the values written.
template <bool Menor, bool Ponderada, bool Cero>
[[gnu::target("avx")]] void Cuatro(const double* v, long n, const long* base, long j, long juntos, double divisor,
                                   double* out, tagCUATRO& st) {
  const __m256d factor = _mm256_set1_pd(divisor), ene = _mm256_set1_pd(static_cast<double>(n));
  const __m256d signo = _mm256_set1_pd(-0.0);
  __m256d s = _mm256_load_pd(st.s), e = _mm256_load_pd(st.e), ws = _mm256_load_pd(st.ws), we = _mm256_load_pd(st.we);
  __m256d menor = _mm256_load_pd(st.menor), alto = _mm256_load_pd(st.alto), bajo = _mm256_load_pd(st.bajo);
  const double *v0 = v + base[0], *v1 = v + base[1], *v2 = v + base[2], *v3 = v + base[3];
  double *o0 = out + base[0], *o1 = out + base[1], *o2 = out + base[2], *o3 = out + base[3];
  for (; j < juntos; ++j) {
    const __m256d entra = _mm256_set_pd(v3[j], v2[j], v1[j], v0[j]);
    const __m256d sale = _mm256_set_pd(v3[j - n], v2[j - n], v1[j - n], v0[j - n]);
    alto = _mm256_max_pd(alto, entra);
    bajo = _mm256_min_pd(bajo, entra);
    if constexpr (Ponderada) {
      const __m256d x = _mm256_sub_pd(_mm256_mul_pd(ene, entra), _mm256_add_pd(s, e));
      const __m256d t = _mm256_add_pd(ws, x);
      if constexpr (Menor) {
        we = _mm256_add_pd(we, _mm256_sub_pd(x, _mm256_sub_pd(t, ws)));
      } else {
        const __m256d b = _mm256_sub_pd(t, ws);
        we = _mm256_add_pd(we, _mm256_add_pd(_mm256_sub_pd(ws, _mm256_sub_pd(t, b)), _mm256_sub_pd(x, b)));
      }
      ws = t;
    }
    const __m256d x = _mm256_sub_pd(entra, sale);
    const __m256d t = _mm256_add_pd(s, x);
    if constexpr (Menor) {
      e = _mm256_add_pd(e, _mm256_sub_pd(x, _mm256_sub_pd(t, s)));
    } else {
      const __m256d b = _mm256_sub_pd(t, s);
      e = _mm256_add_pd(e, _mm256_add_pd(_mm256_sub_pd(s, _mm256_sub_pd(t, b)), _mm256_sub_pd(x, b)));
    }
    s = t;
    const __m256d val = _mm256_div_pd(Ponderada ? _mm256_add_pd(ws, we) : _mm256_add_pd(s, e), factor);
    const __m128d bajos = _mm256_castpd256_pd128(val), altos = _mm256_extractf128_pd(val, 1);
    _mm_storel_pd(o0 + j, bajos);
    _mm_storeh_pd(o1 + j, bajos);
    _mm_storel_pd(o2 + j, altos);
    _mm_storeh_pd(o3 + j, altos);
    if constexpr (Cero) menor = _mm256_min_pd(menor, _mm256_andnot_pd(signo, val));
  }
  _mm256_store_pd(st.s, s), _mm256_store_pd(st.e, e), _mm256_store_pd(st.ws, ws), _mm256_store_pd(st.we, we);
  _mm256_store_pd(st.menor, menor), _mm256_store_pd(st.alto, alto), _mm256_store_pd(st.bajo, bajo);
}

// The optimistic sums (Sumas with Optimista) of a long stretch in four quarters side by side, each
// anchored as a half is there: the plain sums watching for 0 (into dudosas), the weighted ones for
// nothing. Answers the largest bound; *marcaVista true when a value read may have been the marker.
template <bool Ponderada>
double SumasCuatro(const double* v, long n, long desde, long hasta, double divisor, double* out,
                   std::vector<long>& dudosas, bool* marcaVista) {
  constexpr bool cero = !Ponderada;
  const long total = hasta - desde + 1;
  const long cuarto = (total + 3) / 4;  // bars of the first three quarters; the last has at least one
  const long base[4] = {desde, desde + cuarto, desde + 2 * cuarto, desde + 3 * cuarto};
  const long largo[4] = {cuarto, cuarto, cuarto, hasta + 1 - base[3]};
  const long pasos = PasosAnclaje(n);
  const double dn = static_cast<double>(n);
  double cota = 0.0;
  std::vector<long> listas[4];
  const auto marca = [v](long a, long b) { return BuscarMarca(v + a, v + b + 1) != v + b + 1; };
  const auto limite = [&](double m) {
    const double u = (Ponderada ? CotaSumaPonderada(n, m) : CotaSuma(n, m)) / std::fabs(divisor);
    cota = std::max(cota, u);
    return u;
  };
  const auto revisar = [&](long a, long b, double u, std::vector<long>& lista) {
    if constexpr (cero)
      for (long k = a; k <= b; ++k)
        if (std::fabs(out[k]) <= u) lista.push_back(k);
  };
  const auto anclar = [&](long k, CSumaCompensada& s, CSumaCompensada& w) {
    if constexpr (Ponderada) {
      s.Fijar(0.0);
      for (long j = k - n + 1; j <= k; ++j) s.Sumar(v[j]);
      w.Fijar(SumaPonderadaEnOrden(v, k - n + 1, n));
    } else {
      s.Fijar(SumaEnOrden(v, k - n + 1, k));
    }
    out[k] = (Ponderada ? w.s : s.s) / divisor;
  };
  const auto solo = [&](CSumaCompensada s, CSumaCompensada w, long a, long b) {
    for (long k = a + 1; k <= b; ++k) {
      if constexpr (Ponderada) w.Sumar(dn * v[k] - s.Valor());
      s.Sumar(v[k] - v[k - n]);
      out[k] = (Ponderada ? w.Valor() : s.Valor()) / divisor;
    }
  };
  for (long j0 = 0; j0 < cuarto; j0 += pasos) {
    const long j1 = std::min(cuarto, j0 + pasos);  // this step's bars j0..j1 - 1 of each quarter
    CSumaCompensada s[4], w[4];
    double bajo[4], alto[4];
    if (j0 >= largo[3]) {  // the last quarter has ended: the others bar by bar
      for (int L = 0; L < 3; ++L) {
        const long p = base[L] + j0, fin = base[L] + j1 - 1;
        if (marca(p - n + 1, fin)) {
          *marcaVista = true;
          return cota;
        }
        anclar(p, s[L], w[L]);
        solo(s[L], w[L], p, fin);
        MinimoMaximo(v, p - n + 1, fin, bajo[L], alto[L]);
        revisar(p, fin, limite(std::max(std::fabs(bajo[L]), std::fabs(alto[L]))), listas[L]);
      }
      continue;
    }
    const long juntos = std::min(j1, largo[3]);
    tagCUATRO st;
    const auto correr = [&](bool menores) {
      for (int L = 0; L < 4; ++L) {
        anclar(base[L] + j0, s[L], w[L]);
        st.s[L] = s[L].s, st.e[L] = s[L].e, st.ws[L] = w[L].s, st.we[L] = 0.0;
        st.menor[L] = HUGE_VAL, st.alto[L] = -HUGE_VAL, st.bajo[L] = HUGE_VAL;
      }
      if (menores)
        Cuatro<true, Ponderada, cero>(v, n, base, j0 + 1, juntos, divisor, out, st);
      else
        Cuatro<false, Ponderada, cero>(v, n, base, j0 + 1, juntos, divisor, out, st);
    };
    correr(Ponderada);
    // Each quarter's values: its first window, what the loop read, and the bars beyond the loop
    // (the first three quarters' last bars when the last quarter ends within the step).
    const long cola = juntos < j1 ? j1 - juntos : 0;
    bool conMarca = false;
    for (int L = 0; L < 4; ++L) {
      const long p = base[L] + j0;
      MinimoMaximo(v, p - n + 1, p, bajo[L], alto[L]);
      conMarca = conMarca || marca(p - n + 1, p) || !(st.alto[L] < YRB_SIN_VALOR);
      bajo[L] = std::min(bajo[L], st.bajo[L]), alto[L] = std::max(alto[L], st.alto[L]);
      if (L < 3 && cola > 0) {
        double b, a;
        MinimoMaximo(v, base[L] + juntos, base[L] + j1 - 1, b, a);
        conMarca = conMarca || marca(base[L] + juntos, base[L] + j1 - 1);
        bajo[L] = std::min(bajo[L], b), alto[L] = std::max(alto[L], a);
      }
    }
    if (conMarca) {
      *marcaVista = true;
      return cota;
    }
    if constexpr (Ponderada) {
      bool cerca = true;
      for (int L = 0; L < 4; ++L) cerca = cerca && Cercanos(bajo[L], alto[L], n);
      if (!cerca) correr(false);
    }
    for (int L = 0; L < 4; ++L) {
      const long p = base[L] + j0;
      const long fin = base[L] + (L < 3 ? j1 : juntos) - 1;
      if (L < 3 && cola > 0)
        solo(CSumaCompensada{st.s[L], st.e[L]}, CSumaCompensada{st.ws[L], st.we[L]}, base[L] + juntos - 1, fin);
      const double u = limite(std::max(std::fabs(bajo[L]), std::fabs(alto[L])));
      if (st.menor[L] <= u || std::fabs(out[p]) <= u)
        revisar(p, fin, u, listas[L]);
      else if (L < 3 && cola > 0)
        revisar(base[L] + juntos, fin, u, listas[L]);
    }
  }
  for (const std::vector<long>& lista : listas) dudosas.insert(dudosas.end(), lista.begin(), lista.end());
  return cota;
}

// With Optimista (plain sums that watch for nothing but 0, or weighted sums that watch for
// nothing), the stretch is not known to be free of markers: the vector loop compares every value
// it reads with the marker, and takes the largest magnitude for the bound (and, for the weighted
// sums, whether the values lie within a factor of each other, see Cercanos) from what it read
// instead of a pass of its own before it; a step that took its values to lie close and found
// otherwise is taken again. The other paths look their values through first. *marcaVista is then
// true when a value read may have been the marker, and the values written are to be thrown away.
template <bool Ponderada, unsigned vigilar, bool Rapida = false, bool Optimista = false>
double Sumas(const double* v, long n, long desde, long hasta, double divisor, double* out, std::vector<long>& dudosas,
             double r = 1.0, bool* marcaVista = nullptr) {
  static_assert(!Optimista || (!Rapida && (vigilar & VIGILAR_PRECIO) == 0 && (!Ponderada || vigilar == 0)));
  // Whether values[a..b] hold the marker (always false when the stretch is known to hold none).
  const auto conMarca = [=](long a, long b) {
    if constexpr (Optimista) return BuscarMarca(v + a, v + b + 1) != v + b + 1;
    return false;
  };
  // What a bar's value is made of its sum (with Rapida, of its weighted sum and its oldest value).
  const auto valor = [=](double suma, long k) {
    if constexpr (Rapida) {
      const double primero = v[k - n + 1];
      return (primero + r * (suma - primero)) / divisor;
    } else {
      return suma / divisor;
    }
  };
  if constexpr (Optimista) {
    // Windows of one and short stretches are looked through at once; the long ones as they are read.
    if ((n == 1 || hasta - desde + 1 < 4 * n + 64) && conMarca(desde - n + 1, hasta)) {
      *marcaVista = true;
      return 0.0;
    }
  }
  if (n == 1) {  // a window of one value: the value itself, exactly
    for (long k = desde; k <= hasta; ++k) out[k] = valor(v[k], k);
    if constexpr (vigilar != 0)
      for (long k = desde; k <= hasta; ++k)
        if (((vigilar & VIGILAR_CERO) != 0 && out[k] == 0.0) || ((vigilar & VIGILAR_PRECIO) != 0 && out[k] == v[k]))
          dudosas.push_back(k);
    return 0.0;
  }
  const long pasos = PasosAnclaje(n);
  const double dn = static_cast<double>(n);
  constexpr bool cero = (vigilar & VIGILAR_CERO) != 0, precio = (vigilar & VIGILAR_PRECIO) != 0;
  // How far the values of bars a..b may lie from the window formula's.
  double cota = 0.0;  // the largest bound of a step
  bool cercanos = true;  // the values of the steps so far (see Cercanos)
  auto umbral = [&](long a, long b) {
    double menor, mayor;
    MinimoMaximo(v, a - n + 1, b, menor, mayor);
    cercanos = Cercanos(menor, mayor, n);
    const double m = std::max(std::fabs(menor), std::fabs(mayor));
    const double u = (Ponderada ? CotaSumaPonderada(n, m) : CotaSuma(n, m)) / (Rapida ? 1.0 : std::fabs(divisor));
    cota = std::max(cota, u);
    return u;
  };
  auto dudosa = [&](long k, double u) {
    return (cero && std::fabs(out[k]) <= u) || (precio && std::fabs(out[k] - v[k]) <= u + kHolguraMedia * std::fabs(v[k]));
  };
  auto revisar = [&](long a, long b, double u, std::vector<long>& lista) {
    for (long k = a; k <= b; ++k)
      if (dudosa(k, u)) lista.push_back(k);
  };
  // One sum over bars a..b, from its fresh sums (s, w) at bar a (already written).
  auto solo = [&](CSumaCompensada s, CSumaCompensada w, long a, long b) {
    for (long k = a + 1; k <= b; ++k) {
      if constexpr (Ponderada) w.Sumar(dn * v[k] - s.Valor());
      s.Sumar(v[k] - v[k - n]);
      out[k] = valor(Ponderada ? w.Valor() : s.Valor(), k);
    }
  };
  // The fresh sums of the window ending at bar k, written there. The plain sum of the weighted
  // sums is itself collected without rounding: the weighted sum takes it in at every step, so an
  // error left in it would grow with the steps.
  auto anclar = [&](long k, CSumaCompensada& s, CSumaCompensada& w) {
    if constexpr (Ponderada) {
      s.Fijar(0.0);
      for (long j = k - n + 1; j <= k; ++j) s.Sumar(v[j]);
      w.Fijar(SumaPonderadaEnOrden(v, k - n + 1, n));
    } else {
      s.Fijar(SumaEnOrden(v, k - n + 1, k));
    }
    out[k] = valor(Ponderada ? w.s : s.s, k);
  };
  const long total = hasta - desde + 1;
  if (total < 4 * n + 64) {
    for (long a = desde; a <= hasta; a += pasos) {
      const long b = std::min(hasta, a + pasos - 1);
      CSumaCompensada s, w;
      anclar(a, s, w);
      solo(s, w, a, b);
      const double u = umbral(a, b);
      if constexpr (vigilar != 0) revisar(a, b, u, dudosas);
    }
    return cota;
  }
  if constexpr (Optimista) {
    // Four quarters side by side where the processor has AVX: half the instructions a bar.
    if (ConAvx() && total >= 16 * n + 256) return SumasCuatro<Ponderada>(v, n, desde, hasta, divisor, out, dudosas, marcaVista);
  }
  const long mitad = (total + 1) / 2;  // bars of the first half; the second has mitad or mitad - 1
  const long segunda = total - mitad;
  std::vector<long> dudosas1;  // those of the second half, which follow all of the first
  for (long j0 = 0; j0 < mitad; j0 += pasos) {
    const long j1 = std::min(mitad, j0 + pasos);  // this step's bars j0..j1 - 1 of each half
    const long p = desde + j0, q = desde + mitad + j0;
    const long fin0 = desde + j1 - 1;
    CSumaCompensada s0, w0, s1, w1;
    anclar(p, s0, w0);
    if (j0 >= segunda) {  // the second half has ended
      if (conMarca(p - n + 1, fin0)) {
        *marcaVista = true;
        return cota;
      }
      solo(s0, w0, p, fin0);
      const double u = umbral(p, fin0);
      if constexpr (vigilar != 0) revisar(p, fin0, u, dudosas);
      continue;
    }
    anclar(q, s1, w1);
    const long juntos = std::min(j1, segunda);
    const long fin1 = desde + mitad + juntos - 1;
    double u0 = 0.0, u1 = 0.0;
    if constexpr (!Optimista) {
      u0 = umbral(p, fin0);
    }
    const bool cercanos0 = cercanos;
    if constexpr (!Optimista) {
      u1 = umbral(q, fin1);
    }
    __m128d u = _mm_set_pd(u1, u0);
    // Positive values within a factor of each other keep every sum at least as large as what it
    // takes in: the plain sum holds n values no smaller than the one that comes in, and the
    // weighted sum n (n + 1) / 2 of them, against n times the largest step.
    const auto correr = [&](bool menores, tagVECTOR& st) {
      st = {CPar{_mm_set_pd(s1.s, s0.s), _mm_set_pd(s1.e, s0.e)}, CPar{_mm_set_pd(w1.s, w0.s), _mm_setzero_pd()},
            _mm_set1_pd(HUGE_VAL), _mm_setzero_pd()};
      return menores ? Vector<true, Ponderada, vigilar, Rapida, Optimista>(v, n, desde, mitad, j0 + 1, juntos, divisor, r, u, out, st)
                     : Vector<false, Ponderada, vigilar, Rapida, Optimista>(v, n, desde, mitad, j0 + 1, juntos, divisor, r, u, out, st);
    };
    tagVECTOR st;
    long j = correr(Ponderada && (Optimista || (cercanos0 && cercanos)), st);
    if constexpr (Optimista) {
      // The bound of each half from what its loop read, its first window and the first half's
      // last bars beyond the loop; a marker among them and the stretch is to be taken otherwise.
      double bajo0, alto0, bajo1, alto1;
      MinimoMaximo(v, p - n + 1, p, bajo0, alto0);
      MinimoMaximo(v, q - n + 1, q, bajo1, alto1);
      if (j < j1) {
        double b, a;
        MinimoMaximo(v, desde + j, fin0, b, a);
        bajo0 = std::min(bajo0, b), alto0 = std::max(alto0, a);
      }
      const auto carril1 = [](__m128d x) { return _mm_cvtsd_f64(_mm_unpackhi_pd(x, x)); };
      // A magnitude of the marker's or above in the loop may be the marker: the stretch is taken
      // otherwise (so are prices that large, which no market quotes).
      if (!(std::max(_mm_cvtsd_f64(st.alto), carril1(st.alto)) < YRB_SIN_VALOR) || conMarca(p - n + 1, p) ||
          conMarca(q - n + 1, q) || (j < j1 && conMarca(desde + j, fin0))) {
        *marcaVista = true;
        return cota;
      }
      bajo0 = std::min(bajo0, _mm_cvtsd_f64(st.bajo)), alto0 = std::max(alto0, _mm_cvtsd_f64(st.alto));
      bajo1 = std::min(bajo1, carril1(st.bajo)), alto1 = std::max(alto1, carril1(st.alto));
      const double m0 = std::max(std::fabs(bajo0), std::fabs(alto0)), m1 = std::max(std::fabs(bajo1), std::fabs(alto1));
      if constexpr (Ponderada) {
        // The loop took the values to lie within a factor of each other; where they do not, the
        // step is taken again with the general additions (the values the sums then have are those
        // of a step that knew it beforehand).
        const bool cerca0 = Cercanos(bajo0, alto0, n), cerca1 = Cercanos(bajo1, alto1, n);
        if (!(cerca0 && cerca1)) {
          anclar(p, s0, w0);
          anclar(q, s1, w1);
          j = correr(false, st);
        }
      }
      const auto cotaDe = [&](double m) {
        const double uu = (Ponderada ? CotaSumaPonderada(n, m) : CotaSuma(n, m)) / std::fabs(divisor);
        cota = std::max(cota, uu);
        return uu;
      };
      u0 = cotaDe(m0);
      u1 = cotaDe(m1);
      u = _mm_set_pd(u1, u0);
    }
    CPar s = st.s, w = st.w;
    __m128d menor = st.menor, alerta = st.alerta;
    if (j < j1) solo(s.Carril0(), w.Carril0(), desde + j - 1, fin0);
    // The few steps that hold a doubtful bar are looked through bar by bar (the first bar of each
    // half and the first half's last bars were written outside the vector loop).
    if constexpr (vigilar == 0) continue;
    alerta = _mm_or_pd(alerta, _mm_cmple_pd(menor, u));
    if (_mm_movemask_pd(alerta) != 0 || dudosa(p, u0) || dudosa(q, u1)) {
      revisar(p, fin0, u0, dudosas);
      revisar(q, fin1, u1, dudosas1);
    } else {
      revisar(desde + j, fin0, u0, dudosas);
    }
  }
  dudosas.insert(dudosas.end(), dudosas1.begin(), dudosas1.end());
  return cota;
}

}  // namespace

namespace {

template <bool Ponderada>
double SumasVigiladas(const double* v, long n, long desde, long hasta, double divisor, double* out, unsigned vigilar,
                      std::vector<long>& dudosas) {
  dudosas.clear();
  if (hasta < desde) return 0.0;
  switch (vigilar & (VIGILAR_CERO | VIGILAR_PRECIO)) {
    case 0:
      return Sumas<Ponderada, 0>(v, n, desde, hasta, divisor, out, dudosas);
    case VIGILAR_CERO:
      return Sumas<Ponderada, VIGILAR_CERO>(v, n, desde, hasta, divisor, out, dudosas);
    case VIGILAR_PRECIO:
      return Sumas<Ponderada, VIGILAR_PRECIO>(v, n, desde, hasta, divisor, out, dudosas);
    default:
      return Sumas<Ponderada, VIGILAR_CERO | VIGILAR_PRECIO>(v, n, desde, hasta, divisor, out, dudosas);
  }
}

}  // namespace

double SumasMovilesEn(const double* v, long n, long desde, long hasta, double divisor, double* out, unsigned vigilar,
                      std::vector<long>& dudosas) {
  return SumasVigiladas<false>(v, n, desde, hasta, divisor, out, vigilar, dudosas);
}

bool SumasMovilesSinMarcas(const double* v, long n, long desde, long hasta, double divisor, double* out,
                           std::vector<long>& dudosas, double& cota) {
  dudosas.clear();
  if (hasta < desde) return true;
  bool marca = false;
  cota = Sumas<false, VIGILAR_CERO, false, true>(v, n, desde, hasta, divisor, out, dudosas, 1.0, &marca);
  if (marca) dudosas.clear();
  return !marca;
}

bool SumasPonderadasSinMarcas(const double* v, long n, long desde, long hasta, double divisor, double* out,
                              double& cota) {
  std::vector<long> ninguna;
  if (hasta < desde) return true;
  bool marca = false;
  cota = Sumas<true, 0, false, true>(v, n, desde, hasta, divisor, out, ninguna, 1.0, &marca);
  return !marca;
}

double SumasPonderadasEn(const double* v, long n, long desde, long hasta, double divisor, double* out, unsigned vigilar,
                         std::vector<long>& dudosas) {
  return SumasVigiladas<true>(v, n, desde, hasta, divisor, out, vigilar, dudosas);
}

double PonderadasPrimeroAparteEn(const double* v, long n, long desde, long hasta, double r, double divisor, double* out) {
  std::vector<long> ninguna;
  if (hasta < desde) return 0.0;
  return Sumas<true, 0, true>(v, n, desde, hasta, divisor, out, ninguna, r);
}

long BuscarCercaDeCero(const double* x, long desde, long hasta, double umbral) {
  const __m128d signo = _mm_set1_pd(-0.0), u = _mm_set1_pd(umbral);
  long k = desde;
  for (; k + 7 <= hasta; k += 8) {
    __m128d c = _mm_cmple_pd(_mm_andnot_pd(signo, _mm_loadu_pd(x + k)), u);
    c = _mm_or_pd(c, _mm_cmple_pd(_mm_andnot_pd(signo, _mm_loadu_pd(x + k + 2)), u));
    c = _mm_or_pd(c, _mm_cmple_pd(_mm_andnot_pd(signo, _mm_loadu_pd(x + k + 4)), u));
    c = _mm_or_pd(c, _mm_cmple_pd(_mm_andnot_pd(signo, _mm_loadu_pd(x + k + 6)), u));
    if (_mm_movemask_pd(c) != 0) break;
  }
  for (; k <= hasta; ++k)
    if (std::fabs(x[k]) <= umbral) return k;
  return hasta + 1;
}

double MediasMovilesEn(const double* v, long n, long desde, long hasta, double* out) {
  double cota = 0.0;
  std::vector<long> dudosas;
  CCerosVentana ceros;
  const double dn = static_cast<double>(n);
  TramosVentana(
      v, n, desde, hasta,
      [&](long a, long b) {
        cota = std::max(cota, SumasMovilesEn(v, n, a, b, dn, out, VIGILAR_CERO, dudosas));
        // A mean the window formula makes exactly 0 is exactly 0 here too.
        for (const long k : dudosas) out[k] = ceros.SoloCeros(v, k - n + 1, k) ? 0.0 : SumaEnOrden(v, k - n + 1, k) / dn;
      },
      [&](long a, long b) { std::fill(out + a, out + b + 1, YRB_SIN_VALOR); });
  return cota;
}

}  // namespace orv
