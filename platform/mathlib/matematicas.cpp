/*
 * Computes averages, sums, deviations, correlations and a point-to-line distance, with the series
 * read from a CFuenteDatos or from a plain array. Bar ranges include both ends, and a missing
 * value inside a range makes its result YRB_SIN_VALOR instead of being skipped. CalcularMedia
 * fills an output array: it passes simple averages to MediasMoviles and carries the exponential
 * and smoothed ones from bar to bar, each step needing the result before it. Both ways of reading
 * a series must give the same values, since the code picks whichever is available.
 */
#include "mathlib/matematicas.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Reads one value of a source; the marker for a missing source.
inline double Valor(CFuenteDatos* f, int nBarra, int nCampo, int nLinea) {
  return f != nullptr ? f->GetDatos(nBarra, nCampo, nLinea).d : YRB_SIN_VALOR;
}

// Equal ends are a valid range of one value, so a range that passes is never empty and its count
// can be used as a divisor.
bool RangoValido(int nDesde, int nHasta) { return nDesde >= 0 && nHasta >= nDesde; }

}  // namespace

double CMatematicas::MediaNormal(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta) {
  if (pFuente == nullptr || !RangoValido(nDesde, nHasta)) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (int b = nDesde; b <= nHasta; ++b) {
    const double v = pFuente->GetDatos(b, nCampo, nLinea).d;
    if (EsSinValor(v)) return YRB_SIN_VALOR;
    suma += v;
  }
  return suma / static_cast<double>(nHasta - nDesde + 1);
}

double CMatematicas::MediaNormal(const double* pValores, int nDesde, int nHasta) {
  // Sumatoria also checks the pointer and the range. Its marker has to be caught before the
  // division, which could turn it into an ordinary-looking number.
  const double suma = Sumatoria(pValores, nDesde, nHasta);
  return EsSinValor(suma) ? YRB_SIN_VALOR : suma / static_cast<double>(nHasta - nDesde + 1);
}

// The range serves only to give the period; the one value read is that of bar nHasta. The caller
// supplies the average of the bar before.
double CMatematicas::MediaExponencial(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta,
                                      double anterior) {
  if (!RangoValido(nDesde, nHasta) || EsSinValor(anterior)) return YRB_SIN_VALOR;
  const double v = Valor(pFuente, nHasta, nCampo, nLinea);
  if (EsSinValor(v)) return YRB_SIN_VALOR;
  // This is 2 / (period + 1). Bars 0 to 8 give 2 / 10 = 0.2, so with anterior 10 and a new value
  // of 15 the result is 11.
  const double k = 2.0 / static_cast<double>(nHasta - nDesde + 2);
  return anterior + k * (v - anterior);
}

// Takes the period directly as n, which gives the same k as the range form. nBarra has no upper
// check, so it must lie within the array.
double CMatematicas::MediaExponencial(const double* pValores, int n, int nBarra, double anterior) {
  if (pValores == nullptr || n <= 0 || nBarra < 0 || EsSinValor(anterior)) return YRB_SIN_VALOR;
  const double v = pValores[nBarra];
  if (EsSinValor(v)) return YRB_SIN_VALOR;
  const double k = 2.0 / static_cast<double>(n + 1);
  return anterior + k * (v - anterior);
}

double CMatematicas::MediaAplanada(CFuenteDatos* pFuente, int nCampo, int nLinea, int nBarra, double anterior, int n) {
  if (n <= 0 || nBarra < 0 || EsSinValor(anterior)) return YRB_SIN_VALOR;
  const double v = Valor(pFuente, nBarra, nCampo, nLinea);
  if (EsSinValor(v)) return YRB_SIN_VALOR;
  // The previous average weighs n - 1 parts and the new value one: n = 4, anterior 10 and v 14
  // give (30 + 14) / 4 = 11.
  return (anterior * static_cast<double>(n - 1) + v) / static_cast<double>(n);
}

double CMatematicas::MediaAplanada(const double* pValores, int nBarra, double anterior, int n) {
  if (pValores == nullptr || n <= 0 || nBarra < 0 || EsSinValor(anterior)) return YRB_SIN_VALOR;
  const double v = pValores[nBarra];
  if (EsSinValor(v)) return YRB_SIN_VALOR;
  return (anterior * static_cast<double>(n - 1) + v) / static_cast<double>(n);
}

double CMatematicas::Sumatoria(const double* pValores, int nDesde, int nHasta) {
  if (pValores == nullptr || !RangoValido(nDesde, nHasta)) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (int b = nDesde; b <= nHasta; ++b) {
    if (EsSinValor(pValores[b])) return YRB_SIN_VALOR;
    suma += pValores[b];
  }
  return suma;
}

double CMatematicas::MediasMoviles(const double* pValores, int n, int nDesde, int nHasta, double* pSalida) {
  // Tested before nDesde is raised to 0: a range of -5 to -2 would otherwise become 0 to -2 and
  // give std::fill an end before its start.
  if (pSalida == nullptr || nHasta < 0 || nHasta < nDesde) return 0.0;
  nDesde = std::max(nDesde, 0);
  if (pValores == nullptr || n <= 0) {
    std::fill(pSalida + nDesde, pSalida + nHasta + 1, YRB_SIN_VALOR);
    return 0.0;
  }
  return orv::MediasMovilesEn(pValores, n, nDesde, nHasta, pSalida);
}

namespace {

// Population standard deviation of the values given by get(b) for b in from..to: the squared
// deviations are divided by n, not n - 1, as the textbook Bollinger bands do.
template <class Get>
double Desviacion(int nDesde, int nHasta, Get get) {
  if (!RangoValido(nDesde, nHasta)) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (int b = nDesde; b <= nHasta; ++b) {
    const double v = get(b);
    if (EsSinValor(v)) return YRB_SIN_VALOR;
    suma += v;
  }
  const double n = static_cast<double>(nHasta - nDesde + 1);
  // The mean must be known before the deviations, so get is called twice for each bar and has to
  // return the same value both times. The second pass needs no marker test because the first has
  // seen every value. For 2, 4 and 6 the mean is 4, the squares add up to 8 and the result is the
  // root of 8 / 3, about 1.63.
  const double media = suma / n;
  double cuadrados = 0.0;
  for (int b = nDesde; b <= nHasta; ++b) {
    const double d = get(b) - media;
    cuadrados += d * d;
  }
  return std::sqrt(cuadrados / n);
}

}  // namespace

double CMatematicas::DesviacionTipica(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta) {
  if (pFuente == nullptr) return YRB_SIN_VALOR;
  return Desviacion(nDesde, nHasta, [&](int b) { return pFuente->GetDatos(b, nCampo, nLinea).d; });
}

double CMatematicas::DesviacionTipica(const double* pValores, int nDesde, int nHasta) {
  if (pValores == nullptr) return YRB_SIN_VALOR;
  return Desviacion(nDesde, nHasta, [&](int b) { return pValores[b]; });
}

namespace {

// The correlation of n pairs given by x(k) and y(k), k = 0 .. n - 1.
template <class X, class Y>
double Correlacion(int n, X x, Y y) {
  // The first pass finds both means and rejects missing values; the second adds up the products of
  // the deviations. A marker on either side of one pair discards the whole result.
  double sx = 0.0, sy = 0.0;
  for (int k = 0; k < n; ++k) {
    const double vx = x(k), vy = y(k);
    if (EsSinValor(vx) || EsSinValor(vy)) return YRB_SIN_VALOR;
    sx += vx;
    sy += vy;
  }
  const double mx = sx / n, my = sy / n;
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (int k = 0; k < n; ++k) {
    const double dx = x(k) - mx;
    const double dy = y(k) - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  // A series that does not vary has no correlation, and the division below would be by zero.
  if (sxx == 0.0 || syy == 0.0) return YRB_SIN_VALOR;
  // For x = 1, 2, 3 and y = 2, 4, 6 the sums are sxy 4, sxx 2 and syy 8, giving 4 / 4 = 1.
  return sxy / std::sqrt(sxx * syy);
}

}  // namespace

double CMatematicas::IndiceCorrelacion(CFuenteDatos* pFuente1, int nCampo1, int nLinea1, int nDesde1, int nHasta1,
                                       CFuenteDatos* pFuente2, int nCampo2, int nLinea2, int nDesde2, int nHasta2) {
  if (pFuente1 == nullptr || pFuente2 == nullptr || !RangoValido(nDesde1, nHasta1) || !RangoValido(nDesde2, nHasta2))
    return YRB_SIN_VALOR;
  // Pairs are matched from the start of each range and the extra bars of the longer one are
  // ignored: 0 to 9 with 5 to 11 gives 7 pairs, the first being bars 0 and 5.
  const int n = std::min(nHasta1 - nDesde1, nHasta2 - nDesde2) + 1;
  // Stored arrays that cover both ranges are read in place: the same values, the same arithmetic.
  auto serie = [n](CFuenteDatos* f, int campo, int linea, int desde) {
    return desde + n <= f->GetTotalDatos(linea) ? f->GetSerieContigua(campo, linea) : nullptr;
  };
  const double* x = serie(pFuente1, nCampo1, nLinea1, nDesde1);
  const double* y = serie(pFuente2, nCampo2, nLinea2, nDesde2);
  // Both arrays are needed; if either is null, both series go through GetDatos.
  if (x != nullptr && y != nullptr) return IndiceCorrelacion(x + nDesde1, y + nDesde2, n);
  return Correlacion(
      n, [&](int k) { return pFuente1->GetDatos(nDesde1 + k, nCampo1, nLinea1).d; },
      [&](int k) { return pFuente2->GetDatos(nDesde2 + k, nCampo2, nLinea2).d; });
}

double CMatematicas::IndiceCorrelacion(const double* pValores1, const double* pValores2, int n) {
  if (pValores1 == nullptr || pValores2 == nullptr || n <= 0) return YRB_SIN_VALOR;
  return Correlacion(n, [&](int k) { return pValores1[k]; }, [&](int k) { return pValores2[k]; });
}

double CMatematicas::PorCiento(double x, double p) {
  if (EsSinValor(x) || EsSinValor(p)) return YRB_SIN_VALOR;
  // p is a percentage, not a fraction: 15 percent of 200 is 30.
  return x * p / 100.0;
}

// pSalida is indexed by bar number and only nDesde to nHasta are written. For the recursive
// methods it is also an input: when the range starts after the first full window, the entry at
// nDesde - 1 must hold the earlier result.
void CMatematicas::CalcularMedia(double* pSalida, CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nMetodo,
                                 int nCampo, int nDesde, int nHasta) {
  if (pSalida == nullptr || nHasta < 0 || nHasta < nDesde) return;
  nDesde = std::max(nDesde, 0);
  if (pFuente == nullptr || nPeriodo <= 0) {
    std::fill(pSalida + nDesde, pSalida + nHasta + 1, YRB_SIN_VALOR);
    return;
  }
  // Any other nMetodo is treated as a simple average.
  const bool recursiva = nMetodo == MEDIA_EXPONENCIAL || nMetodo == MEDIA_APLANADA;
  // The stored array answers what GetDatos would for bars 0..count - 1.
  const double* serie =
      nHasta < pFuente->GetTotalDatos(nLinea) ? pFuente->GetSerieContigua(nCampo, nLinea) : nullptr;
  if (!recursiva) {
    if (serie != nullptr) {
      MediasMoviles(serie, nPeriodo, nDesde, nHasta, pSalida);
    } else {  // the values read once, then the same running means
      // The first window reaches back nPeriodo - 1 bars: from bar 10 with period 4, reading starts
      // at bar 7.
      const int desde = std::max(nDesde - nPeriodo + 1, 0);
      const orv::CVistaSerie vista(pFuente, nCampo, nLinea, desde, nHasta);
      // Indices here count from desde, and pSalida is moved by the same amount: bar 10 is index 3
      // from bar 7 and still lands in pSalida[10].
      MediasMoviles(vista.Datos(), nPeriodo, nDesde - desde, nHasta - desde, pSalida + desde);
    }
    return;
  }
  // With period 5, a start at bar 4 or earlier begins afresh, while a start at bar 5 continues
  // from pSalida[4].
  double anterior = (recursiva && nDesde > nPeriodo - 1) ? pSalida[nDesde - 1] : YRB_SIN_VALOR;
  for (int b = nDesde; b <= nHasta; ++b) {
    double v = YRB_SIN_VALOR;
    // Earlier bars do not have a full window yet and keep the marker.
    if (b >= nPeriodo - 1) {
      const int inicio = b - nPeriodo + 1;
      // Without a previous value the average is seeded with the simple mean of the window. The
      // same happens after a gap: with period 5 and bar 20 missing, bars 20 to 24 get the marker
      // and bar 25 starts again from the mean of 21 to 25.
      if (!recursiva || EsSinValor(anterior)) {
        v = serie != nullptr ? MediaNormal(serie, inicio, b) : MediaNormal(pFuente, nCampo, nLinea, inicio, b);
      } else if (nMetodo == MEDIA_EXPONENCIAL) {
        v = serie != nullptr ? MediaExponencial(serie, nPeriodo, b, anterior)
                             : MediaExponencial(pFuente, nCampo, nLinea, inicio, b, anterior);
      } else {
        v = serie != nullptr ? MediaAplanada(serie, b, anterior, nPeriodo)
                             : MediaAplanada(pFuente, nCampo, nLinea, b, anterior, nPeriodo);
      }
    }
    pSalida[b] = v;
    // Storing the marker as well is what makes the next bar try a new seed.
    anterior = v;
  }
}

// Halves go away from zero: 2.5 gives 3 and -2.5 gives -3.
double CMatematicas::Redondear(double x) { return std::round(x); }

// Measures to the endless line through a and b, not to the segment between them. The cross product
// divided by the length gives the height: a (0,0), b (3,4) and p (5,0) give 20 / 5 = 4.
double CMatematicas::DistanciaPuntoRecta(CPoint a, CPoint b, CPoint p) {
  // Converted before subtracting, so coordinates far apart cannot overflow the integer type.
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
  const double largo = std::hypot(dx, dy);
  // When a and b coincide there is no line, so the distance to that point is returned.
  if (largo == 0.0) return std::hypot(px, py);
  return std::fabs(dx * py - dy * px) / largo;
}
