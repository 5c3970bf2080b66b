// Windows of n consecutive values in constant work per bar, whatever n is: running sums that do not
// drift, and the extremes of a window. The calculation classes build their per-bar loops on them.
//
// Running sums. The sum of the window ending at bar i is the sum at bar i - 1 plus the value that
// comes in less the value that goes out. Each step adds with its rounding error kept apart (an
// error-free addition), so the sum does not wander from the window's own sum however long the
// series; and every PasosAnclaje(n) bars, as well as at the start of every stretch, the window is
// summed afresh in bar order, the very additions of the window formula, so the two agree exactly
// there. Between those bars a running sum differs from the window formula by at most CotaSuma(n,
// m), m the largest magnitude the stretch holds: a class whose formula branches on an exact value
// (a sum of exactly 0, a price equal to its average) takes the window formula wherever the running
// value lies that close to the branch.
//
// Extremes. The highest and lowest value of every window of a stretch come from blocks of n bars:
// a window is the tail of one block and the head of the next, and each block's running maxima from
// its end and from its start are computed once, so a bar costs three comparisons and no branch on
// the data. Extremes are exact.
//
// Markers. A window holding the no-value marker has no sum and no extremes. TramosVentana splits a
// range of bars into stretches whose windows hold no marker and stretches whose windows do; the
// running state starts afresh after a marker, once the windows have passed it.
#pragma once

#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <vector>

namespace orv {

// Half the distance from 1 to the next double: the relative error of one rounded operation.
inline constexpr double kRedondeo = std::numeric_limits<double>::epsilon() / 2.0;

// a + b = s + e exactly, s the rounded sum (an error-free addition, whatever the magnitudes).
inline void DosSumas(double a, double b, double& s, double& e) {
  s = a + b;
  const double bb = s - a;
  e = (a - (s - bb)) + (b - bb);
}

// A sum whose rounding errors are collected apart: Valor() is the sum of everything added, to
// within a rounding of the result.
struct CSumaCompensada {
  double s = 0.0;
  double e = 0.0;

  void Sumar(double x) {
    double r;
    DosSumas(s, x, s, r);
    e += r;
  }
  void Fijar(double v) {
    s = v;
    e = 0.0;
  }
  double Valor() const { return s + e; }
};

// The square root of a value known not to be negative, without the library's check for a domain
// error (which would wait for the comparison on every call).
inline double RaizPositiva(double x) { return _mm_cvtsd_f64(_mm_sqrt_sd(_mm_setzero_pd(), _mm_set_sd(x))); }

// x where x > 0, 0.0 otherwise (a NaN too): what "a > b ? a - b : 0.0" gives for x = a - b, for any
// doubles (a difference is above 0 exactly when a > b), as one maximum instruction; the comparison
// written out compiles to a branch on data that follows no pattern, mispredicted one bar in two.
inline double PartePositiva(double x) { return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(x), _mm_setzero_pd())); }

// 1.0 where a > b, -1.0 otherwise (a NaN too), by a mask: what "a > b ? 1.0 : -1.0" gives, without
// a branch on a comparison that follows no pattern.
inline double UnoSiMayor(double a, double b) {
  const __m128d m = _mm_cmpgt_sd(_mm_set_sd(a), _mm_set_sd(b));
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(m, _mm_set_sd(1.0)), _mm_andnot_pd(m, _mm_set_sd(-1.0))));
}

// The sum of v[desde..hasta] added from 0.0 in bar order: the window formula's own additions.
inline double SumaEnOrden(const double* v, long desde, long hasta) {
  double suma = 0.0;
  for (long b = desde; b <= hasta; ++b) suma += v[b];
  return suma;
}

// The first of p..fin - 1 that holds the marker, or fin; eight values compared at a time.
inline const double* BuscarMarca(const double* p, const double* fin) {
  const __m128d marca = _mm_set1_pd(YRB_SIN_VALOR);
  for (; fin - p >= 8; p += 8) {
    const __m128d igual = _mm_or_pd(_mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(p), marca), _mm_cmpeq_pd(_mm_loadu_pd(p + 2), marca)),
                                    _mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(p + 4), marca), _mm_cmpeq_pd(_mm_loadu_pd(p + 6), marca)));
    if (_mm_movemask_pd(igual) != 0) break;
  }
  while (p != fin && !EsSinValor(*p)) ++p;
  return p;
}

// The largest |v| over desde..hasta (0 for an empty range), eight values at a time.
inline double MaximoAbsoluto(const double* v, long desde, long hasta) {
  const __m128d signo = _mm_set1_pd(-0.0);
  __m128d m0 = _mm_setzero_pd(), m1 = m0, m2 = m0, m3 = m0;
  const double* p = v + desde;
  const double* fin = v + hasta + 1;
  for (; fin - p >= 8; p += 8) {
    m0 = _mm_max_pd(m0, _mm_andnot_pd(signo, _mm_loadu_pd(p)));
    m1 = _mm_max_pd(m1, _mm_andnot_pd(signo, _mm_loadu_pd(p + 2)));
    m2 = _mm_max_pd(m2, _mm_andnot_pd(signo, _mm_loadu_pd(p + 4)));
    m3 = _mm_max_pd(m3, _mm_andnot_pd(signo, _mm_loadu_pd(p + 6)));
  }
  const __m128d m = _mm_max_pd(_mm_max_pd(m0, m1), _mm_max_pd(m2, m3));
  double mayor = std::max(_mm_cvtsd_f64(m), _mm_cvtsd_f64(_mm_unpackhi_pd(m, m)));
  for (; p < fin; ++p) mayor = std::max(mayor, std::fabs(*p));
  return mayor;
}

// Bars between two fresh sums of a running window: the window is summed afresh (n additions) once
// in that many bars, a few per cent of the running work.
inline long PasosAnclaje(long n) { return std::max(4096L, 32 * n); }

// How far a running sum of windows of n values, none above m in magnitude, may lie from the sum
// the window formula gives: the window formula's own rounding (n - 1 additions of sums up to n m),
// and the rounding of each step's difference between two fresh sums, with room to spare.
inline double CotaSuma(long n, double m) {
  const double pasos = static_cast<double>(PasosAnclaje(n));
  const double nn = static_cast<double>(n);
  return 1.25 * kRedondeo * m * (nn * nn + 2.0 * pasos + 4.0) + std::numeric_limits<double>::denorm_min();
}

// A running mean and the window formula's mean (each a sum divided by the same divisor) differ,
// beyond what their sums differ, by the roundings of the divisions: kHolguraMedia times the mean
// covers them.
inline constexpr double kHolguraMedia = 4.0 * kRedondeo;

// Splits bars desde..hasta by the windows of n values that end at them, given where the markers
// stand: marca(p) answers the first position at or after p that holds a marker in any of the
// values the windows read (anything past hasta when none). Calls limpio(a, b) for each stretch whose
// windows all start at position 0 or later and hold no marker, sucio(a, b) for the others, in bar
// order. n >= 1.
template <class Marca, class Limpio, class Sucio>
void TramosVentanaCon(Marca&& marca, long n, long desde, long hasta, Limpio&& limpio, Sucio&& sucio) {
  long b = desde;
  if (b > hasta) return;
  if (b < n - 1) {  // windows that start before position 0
    const long fin = std::min(hasta, n - 2);
    sucio(b, fin);
    b = fin + 1;
  }
  while (b <= hasta) {
    // The first marker at or after the first value of bar b's window.
    long m = marca(b - n + 1);
    if (m > hasta) {
      limpio(b, hasta);
      return;
    }
    if (m > b) limpio(b, m - 1);
    // The windows hold a marker until they have passed the last of a run of markers less than n
    // apart.
    long fin = m + n - 1;
    for (long siguiente = marca(m + 1); siguiente <= fin && siguiente <= hasta; siguiente = marca(siguiente + 1))
      fin = siguiente + n - 1;
    fin = std::min(fin, hasta);
    sucio(std::max(b, m), fin);
    b = fin + 1;
  }
}

// Bars a search for markers looks through before the stretch's own pass reads them: the values
// are then still in the cache when that pass comes, where a search of a whole long range first
// read them from memory twice.
inline constexpr long kTramoMarcas = 1L << 15;

// TramosVentanaCon over the values v (v[0] the first position), by ranges of kTramoMarcas bars,
// each searched for markers right before its stretches are handed on (a long stretch without
// markers comes as several in a row).
template <class Limpio, class Sucio>
void TramosVentana(const double* v, long n, long desde, long hasta, Limpio&& limpio, Sucio&& sucio) {
  for (long a = desde; a <= hasta; a += kTramoMarcas) {
    const long b = std::min(hasta, a + kTramoMarcas - 1);
    const auto marca = [v, b](long p) { return static_cast<long>(BuscarMarca(v + p, v + std::max(p, b + 1)) - v); };
    TramosVentanaCon(marca, n, a, b, limpio, sucio);
  }
}

// The first position of p..fin - 1 where v or w holds the marker, or fin: both arrays compared in
// one pass, eight values of each at a time.
inline long BuscarMarca2(const double* v, const double* w, long p, long fin) {
  const __m128d marca = _mm_set1_pd(YRB_SIN_VALOR);
  for (; fin - p >= 8; p += 8) {
    __m128d c = _mm_setzero_pd();
    for (int k = 0; k < 8; k += 2)
      c = _mm_or_pd(c, _mm_or_pd(_mm_cmpeq_pd(_mm_loadu_pd(v + p + k), marca), _mm_cmpeq_pd(_mm_loadu_pd(w + p + k), marca)));
    if (_mm_movemask_pd(c) != 0) break;
  }
  while (p != fin && !EsSinValor(v[p]) && !EsSinValor(w[p])) ++p;
  return p;
}

// TramosVentanaCon over two arrays read with the same windows (highs and lows), by ranges of
// kTramoMarcas bars as above.
template <class Limpio, class Sucio>
void TramosVentana(const double* v, const double* w, long n, long desde, long hasta, Limpio&& limpio, Sucio&& sucio) {
  for (long a = desde; a <= hasta; a += kTramoMarcas) {
    const long b = std::min(hasta, a + kTramoMarcas - 1);
    const auto marca = [v, w, b](long p) { return BuscarMarca2(v, w, p, std::max(p, b + 1)); };
    TramosVentanaCon(marca, n, a, b, limpio, sucio);
  }
}

// The linearly weighted sum of the window of n values from v[desde]: weight 1 for the oldest up to
// n for the newest, each product added from 0.0 in bar order (the window formula's additions).
inline double SumaPonderadaEnOrden(const double* v, long desde, long n) {
  double suma = 0.0;
  for (long j = 1; j <= n; ++j) suma += static_cast<double>(j) * v[desde + j - 1];
  return suma;
}

// How far a running weighted sum of windows of n values, none above m in magnitude, may lie from
// the window formula's: the formula's own rounding (n products and n additions of sums up to
// n (n + 1) / 2 m), and each step's rounding of n x less the plain sum, with room to spare.
inline double CotaSumaPonderada(long n, double m) {
  const double pasos = static_cast<double>(PasosAnclaje(n));
  const double nn = static_cast<double>(n);
  return 1.25 * kRedondeo * m * ((nn + 1.0) * nn * (nn + 1.0) / 2.0 + 4.0 * pasos * nn + 4.0) +
         std::numeric_limits<double>::denorm_min();
}

// What the running sums look out for: bars whose running value may stand on a branch of a class's
// formula, where the window formula must decide.
enum : unsigned {
  VIGILAR_CERO = 1,    // a value that may be exactly 0
  VIGILAR_PRECIO = 2,  // a value that may equal v at the same bar (a price equal to its average)
};

// Writes the running sum of v[k - n + 1 .. k] divided by `divisor` into out[k] for every bar k of
// desde..hasta, a stretch whose windows all start at bar 0 or later and hold no marker (a stretch of
// TramosVentana), and lists in dudosas, in bar order, the bars whose value lies within its bound of
// what `vigilar` names: there the window formula's value may be on the other side of the branch,
// and the class takes the bar again with it. Answers the bound: every value lies within it (and a
// rounding of the division, kHolguraMedia) of the window formula's sum so divided; it is
// CotaSuma(n, m) / |divisor|, m the largest magnitude a step of the stretch reads. Dividing (not
// multiplying by the inverse) as the formula does, a sum that comes out exact (whole numbers) gives
// the formula's very mean.
// The stretch runs as two halves side by side, two bars a step in one vector register, each half
// summed afresh in bar order at its start and every PasosAnclaje(n) bars.
double SumasMovilesEn(const double* v, long n, long desde, long hasta, double divisor, double* out, unsigned vigilar,
                      std::vector<long>& dudosas);
// SumasMovilesEn with VIGILAR_CERO over a stretch not known to be free of markers (its windows
// all start at bar 0 or later): the values are compared with the marker as the running sums read
// them, instead of a search of their own first. False when one of them was the marker: then what
// was written is to be thrown away and the stretch taken by TramosVentana. The bound in cota.
bool SumasMovilesSinMarcas(const double* v, long n, long desde, long hasta, double divisor, double* out,
                           std::vector<long>& dudosas, double& cota);
// SumasPonderadasEn watching for nothing over a stretch not known to be free of markers, as
// SumasMovilesSinMarcas.
bool SumasPonderadasSinMarcas(const double* v, long n, long desde, long hasta, double divisor, double* out,
                              double& cota);
// The same with the weighted sums of the windows (weight 1 for the oldest value up to n for the
// newest, as SumaPonderadaEnOrden), within CotaSumaPonderada(n, m) / |divisor| of the window
// formula's.
// Between fresh sums the weighted sum moves by n times the value that comes in less the plain sum
// of the window before, both sums collecting their rounding errors apart.
double SumasPonderadasEn(const double* v, long n, long desde, long hasta, double divisor, double* out,
                         unsigned vigilar, std::vector<long>& dudosas);
// The same weighted sums W with the oldest value o of each window weighted apart: (o + r (W - o)) /
// divisor into out, which weights the oldest value 1 and the j-th r j. Answers the bound of W, as
// SumasPonderadasEn with the divisor 1.
double PonderadasPrimeroAparteEn(const double* v, long n, long desde, long hasta, double r, double divisor, double* out);
// The means of the windows of n values ending at bars desde..hasta into out[desde..hasta] (out and v
// indexed alike), the marker where a window holds the marker or starts before v[0]; a mean that the
// window formula makes exactly 0 (a window of zeros, or of values that cancel) is exactly 0. Answers
// how far a mean may lie from the window formula's (besides kHolguraMedia times the mean).
double MediasMovilesEn(const double* v, long n, long desde, long hasta, double* out);

// The first bar k of desde..hasta where |x[k]| <= umbral, hasta + 1 when there is none; eight values
// compared at a time. A class finds with it the few bars whose value lies close enough to 0 for the
// window formula to decide.
long BuscarCercaDeCero(const double* x, long desde, long hasta, double umbral);

// Running sums of a window of n values shifted by c, a value near the window's mean: s = the sum of
// (x - c) and q = the sum of (x - c)^2, each collecting its rounding apart. Each value and square is
// added, and later taken away, as the very same double: their roundings cancel, where those of a
// difference would pile up against a small deviation. The two sums lie side by side in one vector
// register (s low, q high): each step is the operations of two compensated sums in the instructions
// of one.
struct CSumasDesplazadas {
  double c = 0.0;

  // The window v[j - n + 1 .. j] summed afresh around its mean.
  void Anclar(const double* v, long n, long j) {
    c = SumaEnOrden(v, j - n + 1, j) / static_cast<double>(n);
    double ss = 0.0, qq = 0.0;
    for (long t = j - n + 1; t <= j; ++t) {
      const double y = v[t] - c;
      ss += y;
      qq += y * y;
    }
    m_suma = _mm_set_pd(qq, ss);
    m_error = _mm_setzero_pd();
  }
  // The window moves by one value: x comes in, y (the oldest) goes out.
  void Mover(double x, double y) {
    const double entra = x - c, sale = y - c;
    Sumar(_mm_set_pd(entra * entra, entra));
    Sumar(_mm_set_pd(-(sale * sale), -sale));
  }
  // The running state (s and q side by side, and their errors), for a loop that steps several
  // windows' sums together and hands them back.
  __m128d Suma() const { return m_suma; }
  __m128d Error() const { return m_error; }
  void Fijar(__m128d suma, __m128d error) {
    m_suma = suma;
    m_error = error;
  }
  double S() const { return _mm_cvtsd_f64(_mm_add_sd(m_suma, m_error)); }
  double Q() const {
    const __m128d v = _mm_add_pd(m_suma, m_error);
    return _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
  }

private:
  // An error-free addition in each lane (DosSumas), the error collected apart.
  void Sumar(__m128d x) {
    const __m128d t = _mm_add_pd(m_suma, x);
    const __m128d bb = _mm_sub_pd(t, m_suma);
    m_error = _mm_add_pd(m_error, _mm_add_pd(_mm_sub_pd(m_suma, _mm_sub_pd(t, bb)), _mm_sub_pd(x, bb)));
    m_suma = t;
  }

  __m128d m_suma = _mm_setzero_pd(), m_error = _mm_setzero_pd();
};

// Walks bars a..b of v (every window of n values from bar a - n + 1 on, none holding the marker)
// with the shifted sums of each bar's window, summed afresh every PasosAnclaje(n) bars:
// f(j, sumas, plano), plano when the window's n values are all equal. f answers whether the sums
// must start again around the window of bar j (it took the window formula there).
template <class F>
void RecorrerDesplazadas(const double* v, long n, long a, long b, F&& f) {
  const long pasos = PasosAnclaje(n);
  for (long j0 = a; j0 <= b; j0 += pasos) {
    const long j1 = std::min(b, j0 + pasos - 1);
    CSumasDesplazadas sumas;
    sumas.Anclar(v, n, j0);
    long cambio = j0 - n + 1;  // the last bar whose value differs from the bar before's
    for (long t = j0 - n + 2; t <= j0; ++t) cambio = v[t] != v[t - 1] ? t : cambio;
    for (long j = j0; j <= j1; ++j) {
      if (j > j0) {
        sumas.Mover(v[j], v[j - n]);
        cambio = v[j] != v[j - 1] ? j : cambio;
      }
      if (f(j, sumas, cambio <= j - n + 1) && j < j1) sumas.Anclar(v, n, j);
    }
  }
}

// Where a squared deviation from shifted sums keeps less than this share of q, cancellation leaves
// it in doubt and the window formula decides.
inline constexpr double kCancelacion = 1.0 / 256.0;

// The population deviations of the windows of n values ending at bars desde..hasta (v and out
// indexed alike): out[k] = the square root of the sum of (x - mean)^2 over the window, divided by n;
// the marker where a window holds the marker or starts before v[0]. The windows' sums run shifted by
// a value near their mean, s = sum of (x - c) and q = sum of (x - c)^2, each collecting its
// rounding apart, and the squared deviations are q - s^2 / n. Where that difference loses more than
// a small factor of q to cancellation (a window nearly flat, or a mean that drifted far from c),
// the bar takes formula(k), the window formula's value, and the sums start again around its mean;
// a window of one repeated value takes it once for its whole run.
template <class Formula>
void DesviacionesMoviles(const double* v, long n, long desde, long hasta, double* out, Formula&& formula) {
  const double inversa = 1.0 / static_cast<double>(n);
  double planoValor = YRB_SIN_VALOR, planoDesviacion = 0.0;
  const auto tramo = [&](long a, long b) {
    RecorrerDesplazadas(v, n, a, b, [&](long j, const CSumasDesplazadas& sumas, bool plano) {
      const double sv = sumas.S(), qv = sumas.Q();
      const double cuadrados = qv - sv * sv * inversa;
      if (!plano && cuadrados > qv * kCancelacion) {
        out[j] = RaizPositiva(cuadrados * inversa);
        return false;
      }
      if (!plano || v[j] != planoValor) {
        planoDesviacion = formula(j);
        planoValor = plano ? v[j] : YRB_SIN_VALOR;
      }
      out[j] = planoDesviacion;
      return !plano;
    });
  };
  TramosVentana(v, n, desde, hasta, tramo, [out](long a, long b) { std::fill(out + a, out + b + 1, YRB_SIN_VALOR); });
}

// Whether a window holds only zeros, answered in constant time along a run of zeros and while a
// window holds the value other than 0 last found: the run of zeros last found is remembered, and a
// window that moves one bar along it looks only at the bar that came in.
class CCerosVentana {
public:
  bool SoloCeros(const double* v, long desde, long hasta) {
    if (m_noCero >= desde && m_noCero <= hasta) return false;
    // Bars up to `visto` are known to be zeros when the window starts within the run.
    const bool dentro = desde >= m_desde && desde <= m_hasta + 1;
    const long visto = dentro ? std::max(m_hasta, desde - 1) : desde - 1;
    for (long b = hasta; b > visto; --b) {
      if (v[b] != 0.0) {
        m_noCero = b;
        m_desde = b + 1;
        m_hasta = hasta;
        return false;
      }
    }
    if (dentro) {
      m_hasta = std::max(m_hasta, hasta);
    } else {
      m_desde = desde;
      m_hasta = hasta;
    }
    return true;
  }

private:
  long m_desde = 1, m_hasta = 0;  // bars known to hold 0 (none at first)
  long m_noCero = -1;             // the last bar found to hold a value other than 0
};

// The blocks of ExtremosMoviles over bars desde..hasta (hasta - desde >= 4): blocks of n values from
// the first value the range reads. The windows that start in block k are its tail (maxima from the
// block's end, kept in cola) joined to the head of block k + 1 (maxima from that block's start, run
// along as the windows move). seguir(inicio, fin) is asked before each block's own pass; where it
// answers false the walk stops there, and the block's first position is answered (-1 when the walk
// went to the end). The bars before it have had f.
template <class F, class Seguir>
long ExtremosPorBloques(const double* alto, const double* bajo, long n, long desde, long hasta, F& f, Seguir&& seguir) {
  const long base = desde - n + 1;
  std::vector<double> colaAlta(static_cast<std::size_t>(n)), colaBaja(static_cast<std::size_t>(n));
  for (long inicio = base; inicio + n - 1 <= hasta; inicio += n) {
    // The block inicio .. inicio + n - 1, its maxima and minima from its end.
    const long fin = inicio + n - 1;
    if (!seguir(inicio, fin)) return inicio;
    double ma = alto[fin], mb = bajo[fin];
    colaAlta[static_cast<std::size_t>(n - 1)] = ma;
    colaBaja[static_cast<std::size_t>(n - 1)] = mb;
    for (long j = n - 2; j >= 0; --j) {
      ma = std::max(ma, alto[inicio + j]);
      mb = std::min(mb, bajo[inicio + j]);
      colaAlta[static_cast<std::size_t>(j)] = ma;
      colaBaja[static_cast<std::size_t>(j)] = mb;
    }
    // The window that is the block itself, then those that reach into the next block.
    f(fin, ma, mb);
    const long ultimo = std::min(n - 1, hasta - fin);
    double ca = -std::numeric_limits<double>::infinity(), cb = std::numeric_limits<double>::infinity();
    for (long r = 1; r <= ultimo; ++r) {
      ca = std::max(ca, alto[fin + r]);
      cb = std::min(cb, bajo[fin + r]);
      f(fin + r, std::max(colaAlta[static_cast<std::size_t>(r)], ca), std::min(colaBaja[static_cast<std::size_t>(r)], cb));
    }
  }
  return -1;
}

// Calls f(i, mayor, menor) for every bar i of desde..hasta, in bar order: the largest of alto and the
// smallest of bajo over bars i - n + 1 .. i (the two may be the same array). Every window of the
// range starts at bar 0 or later and holds no marker. n >= 1. The callback is compiled into the
// loop (flatten), so a bar costs what the loop written out by hand would.
template <class F>
[[gnu::flatten]] void ExtremosMoviles(const double* alto, const double* bajo, long n, long desde, long hasta, F&& f) {
  if (desde > hasta) return;
  if (n == 1 || hasta - desde < 4) {  // a few bars (an update of the newest): each window searched
    for (long i = desde; i <= hasta; ++i) {
      double ma = alto[i], mb = bajo[i];
      for (long j = i - n + 1; j < i; ++j) {
        ma = std::max(ma, alto[j]);
        mb = std::min(mb, bajo[j]);
      }
      f(i, ma, mb);
    }
    return;
  }
  ExtremosPorBloques(alto, bajo, n, desde, hasta, f, [](long, long) { return true; });
}

// The same over any range: f(i, mayor, menor) for every bar i of desde..hasta whose window starts at
// bar 0 or later and holds no marker in alto or bajo, and the marker written into out[i] for the
// others.
template <class F>
void ExtremosMovilesEn(const double* alto, const double* bajo, long n, long desde, long hasta, double* out, F&& f) {
  TramosVentana(
      alto, bajo, n, desde, hasta, [&](long a, long b) { ExtremosMoviles(alto, bajo, n, a, b, f); },
      [&](long a, long b) { std::fill(out + a, out + b + 1, YRB_SIN_VALOR); });
}

// ExtremosMovilesEn without a pass of its own over the whole range for markers: each block of n
// values is compared with the marker right before the block's own pass reads it, while it is in
// the cache. Where a block holds a marker, the bars from the first whose window may read it on are
// handed to ExtremosMovilesEn, which calls f for them again (or writes the marker): f may be called
// twice for a bar, and must only write that bar's value.
template <class F>
[[gnu::flatten]] void ExtremosMovilesVigiladosEn(const double* alto, const double* bajo, long n, long desde, long hasta,
                                                 double* out, F&& f) {
  const long base = desde - n + 1;
  const long cola = base + (hasta - base + 1) / n * n;  // the values past the whole blocks
  if (n == 1 || base < 0 || hasta - desde < 4 * n + 64 || BuscarMarca2(alto, bajo, cola, hasta + 1) <= hasta)
    return ExtremosMovilesEn(alto, bajo, n, desde, hasta, out, f);
  const long parada = ExtremosPorBloques(alto, bajo, n, desde, hasta, f,
                                         [&](long inicio, long fin) { return BuscarMarca2(alto, bajo, inicio, fin + 1) > fin; });
  if (parada >= 0) ExtremosMovilesEn(alto, bajo, n, std::max(desde, parada), hasta, out, f);
}

}  // namespace orv
