// CMatematicas: the numeric helpers of the calculation classes and chart objects. Static and
// stateless; a caller that wants an object builds an empty one on the stack.
//
// Bar ranges are inclusive at both ends. Source forms read GetDatos(bar, field, line) of the source;
// array forms read values[bar] (the caller owns at least to + 1 elements and passes from >= 0).
// The no-value marker YRB_SIN_VALOR means "no value": a window, sum or step that contains it, an
// empty or negative range, a missing source or a zero divisor yields the marker, never a number
// made of it.
#pragma once

#include "base/geometry.h"
#include "yrbcore/fuentedatos.h"

// Averaging methods of CalcularMedia: the order of the user code's AvgType (simple 0, exponential
// 1, flat 2). Any other code averages simply.
enum METODO_MEDIA : int {
  MEDIA_SIMPLE = 0,       // arithmetic mean of the last period bars
  MEDIA_EXPONENCIAL = 1,  // k = 2 / (period + 1), seeded with the simple mean of the first period bars
  MEDIA_APLANADA = 2      // Wilder's smoothing (prev * (period - 1) + v) / period, seeded the same way
};

class CMatematicas {
public:
  // Arithmetic mean.
  static double MediaNormal(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta);
  static double MediaNormal(const double* pValores, int nDesde, int nHasta);
  // One step of the exponential average at bar `to`, continuing from previous:
  // previous + k * (v[to] - previous), n = to - from + 1, k = 2 / (n + 1).
  static double MediaExponencial(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta, double anterior);
  // The same step on values[bar] with period n.
  static double MediaExponencial(const double* pValores, int n, int nBarra, double anterior);
  // One step of Wilder's smoothed average: (previous * (n - 1) + v[bar]) / n.
  static double MediaAplanada(CFuenteDatos* pFuente, int nCampo, int nLinea, int nBarra, double anterior, int n);
  static double MediaAplanada(const double* pValores, int nBarra, double anterior, int n);
  static double Sumatoria(const double* pValores, int nDesde, int nHasta);
  // The means of the windows of n values that end at bars from..to: out[b] = MediaNormal(values,
  // b - n + 1, b) to within its rounding, the marker where the window holds it or starts before
  // bar 0. The windows are running sums (orv::MediasMovilesEn), so a bar costs the same whatever n
  // is; answers how far a mean may lie from MediaNormal's (besides orv::kHolguraMedia times the
  // mean). out must not overlap values.
  static double MediasMoviles(const double* pValores, int n, int nDesde, int nHasta, double* pSalida);
  // Standard deviation.
  static double DesviacionTipica(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta);
  static double DesviacionTipica(const double* pValores, int nDesde, int nHasta);
  // Pearson correlation coefficient of two series over ranges of equal length (the shorter length
  // is used when they differ); the marker when either series does not vary.
  // A source that keeps the field as one array (GetSerieContigua) is read in place.
  static double IndiceCorrelacion(CFuenteDatos* pFuente1, int nCampo1, int nLinea1, int nDesde1, int nHasta1,
                                  CFuenteDatos* pFuente2, int nCampo2, int nLinea2, int nDesde2, int nHasta2);
  // The same over values[0 .. n - 1] of each array.
  static double IndiceCorrelacion(const double* pValores1, const double* pValores2, int n);
  // p per cent of x.
  static double PorCiento(double x, double p);
  // Fills out[from..to] with the moving average of the source over period bars by method (see
  // METODO_MEDIA). Bars below period - 1, and bars whose window holds the marker, get the marker.
  // The recursive methods continue from out[from - 1] when it holds a value (the caller's work
  // buffer keeps an earlier result below from), otherwise they seed with the simple mean. The simple
  // method takes the running means of MediasMoviles. A source that keeps the field as one array
  // (GetSerieContigua) is read in place, any other read once: the averages are the same bit for
  // bit either way.
  static void CalcularMedia(double* pSalida, CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nMetodo, int nCampo,
                            int nDesde, int nHasta);
  // x rounded to a whole number, halves away from zero (2.5 -> 3, -2.5 -> -3).
  static double Redondear(double x);
  // Distance from p to the straight line through a and b; the distance from p to a when a and b
  // are the same point.
  static double DistanciaPuntoRecta(CPoint a, CPoint b, CPoint p);
};
