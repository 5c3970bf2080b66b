// CRangoValores: the value axis of one scale, the map between values and the pixel rows of a
// pane's drawing area, and the round steps of its grid lines and labels.
//
// The top row [superior] shows the maximum and the bottom row [inferior - 1] the minimum; values
// between are placed linearly. A range of one value is widened around it, so that a flat series
// is drawn in the middle of its pane. The no-value marker (YRB_SIN_VALOR) never enters a range.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/types.h"

// Gathers the lowest and highest values of a scale's objects over the visible bars.
struct tagRANGO {
  double minimo = 0.0;
  double maximo = 0.0;
  bool valido = false;
  // Adds a value; the no-value marker and values that are no numbers are left out.
  void Anadir(double v) {
    if (!(v == v) || v == kSinValor || v - v != 0.0) return;  // NaN, the marker, infinities
    if (!valido) {
      minimo = maximo = v;
      valido = true;
      return;
    }
    if (v < minimo) minimo = v;
    if (v > maximo) maximo = v;
  }
  // Adds n values of an array.
  void Anadir(const double* v, long n);
  void Anadir(const tagRANGO& otro);

private:
  static constexpr double kSinValor = 2147483647.0;  // YRB_SIN_VALOR
};

class CRangoValores {
public:
  // The pane's drawing rows [superior, inferior).
  void SetArea(int superior, int inferior);
  int GetSuperior() const { return m_nSuperior; }
  int GetInferior() const { return m_nInferior; }
  // The values shown at the top and the bottom row (a range of one value or none is widened).
  void SetRango(double minimo, double maximo);
  // The range of the gathered values with a margin of `margen` (a fraction of the range) at each
  // end; an empty gathering keeps the current range.
  void SetRangoAutomatico(const tagRANGO& rango, double margen = 0.05);
  double GetMinimo() const { return m_dMinimo; }
  double GetMaximo() const { return m_dMaximo; }

  int YDeValor(double v) const;
  double ValorDeY(int y) const;

  // The round step (1, 2 or 5 times a power of ten) of grid lines at least `separacion` pixels
  // apart.
  double Paso(int separacion) const;
  // The values of the grid lines: the multiples of Paso inside the range.
  std::vector<double> Lineas(int separacion) const;

  // A round step of at least `minimo`: 1, 2 or 5 times a power of ten.
  static double PasoRedondo(double minimo);

private:
  int m_nSuperior = 0;
  int m_nInferior = 1;
  double m_dMinimo = 0.0;
  double m_dMaximo = 1.0;
};
