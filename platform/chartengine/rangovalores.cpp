/*
 * Collects the extremes of a series, then maps that range to pixel rows and to round grid values.
 * A tagRANGO gathers the values, SetRangoAutomatico adds a margin and SetRango stores the result,
 * which the conversions and the grid lines share. Rows grow downwards, so the maximum lies on the
 * top row.
 */
#include "chartengine/rangovalores.h"

#include <algorithm>
#include <cmath>

#include "yrbcore/variable.h"

static_assert(YRB_SIN_VALOR == 2147483647.0, "the range leaves out the one no-value marker");

void tagRANGO::Anadir(const double* v, long n) {
  // A tight loop over the array; the marker and values that are no numbers are passed over.
  double lo = valido ? minimo : HUGE_VAL, hi = valido ? maximo : -HUGE_VAL;
  for (long i = 0; i < n; ++i) {
    const double x = v[i];
    // x - x is 0 for finite values but NaN for NaN and the infinities, so this drops them too.
    if (x == kSinValor || !(x - x == 0.0)) continue;
    lo = x < lo ? x : lo;
    hi = x > hi ? x : hi;
  }
  // An empty range starts with lo above hi, so without a usable value it stays invalid.
  if (lo <= hi) {
    minimo = lo;
    maximo = hi;
    valido = true;
  }
}

void tagRANGO::Anadir(const tagRANGO& otro) {
  if (!otro.valido) return;
  Anadir(otro.minimo);
  Anadir(otro.maximo);
}

void CRangoValores::SetArea(int superior, int inferior) {
  m_nSuperior = superior;
  m_nInferior = std::max(superior + 1, inferior);
}

void CRangoValores::SetRango(double minimo, double maximo) {
  if (!std::isfinite(minimo) || !std::isfinite(maximo) || minimo == YRB_SIN_VALOR || maximo == YRB_SIN_VALOR) return;
  if (maximo < minimo) std::swap(minimo, maximo);
  // A flat range would make YDeValor divide by zero, so it is opened: 50..50 becomes 49.5..50.5,
  // and 0..0 becomes -1..1.
  if (maximo - minimo <= std::fabs(maximo) * 1e-12) {
    const double ancho = minimo == 0.0 ? 1.0 : std::fabs(minimo) * 0.01;
    minimo -= ancho;
    maximo += ancho;
  }
  m_dMinimo = minimo;
  m_dMaximo = maximo;
}

void CRangoValores::SetRangoAutomatico(const tagRANGO& rango, double margen) {
  if (!rango.valido) return;
  // The margin is a fraction of the span, added at each end: 10..20 with 0.1 gives 9..21.
  const double d = (rango.maximo - rango.minimo) * margen;
  SetRango(rango.minimo - d, rango.maximo + d);
}

int CRangoValores::YDeValor(double v) const {
  // The bottom bound is exclusive: an area 0..101 has its maximum on row 0 and its minimum on row
  // 100.
  const double filas = m_nInferior - m_nSuperior - 1;
  const double y = m_nSuperior + (m_dMaximo - v) / (m_dMaximo - m_dMinimo) * filas;
  // Far-off values (a line leaving the pane) stay within the reach of the drawing calls.
  return static_cast<int>(std::lround(std::clamp(y, -1.0e6, 1.0e6)));
}

double CRangoValores::ValorDeY(int y) const {
  const double filas = m_nInferior - m_nSuperior - 1;
  if (filas <= 0) return m_dMaximo;
  return m_dMaximo - (y - m_nSuperior) / filas * (m_dMaximo - m_dMinimo);
}

double CRangoValores::PasoRedondo(double minimo) {
  if (!(minimo > 0.0) || !std::isfinite(minimo)) return 1.0;
  const double potencia = std::pow(10.0, std::floor(std::log10(minimo)));
  for (double f : {1.0, 2.0, 5.0, 10.0}) {
    // For 0.03 the power is 0.01; 1 and 2 fall short, so the step is 0.05. The tolerance keeps
    // rounding noise from pushing an exact step up to the next one.
    if (f * potencia >= minimo * (1 - 1e-9)) return f * potencia;
  }
  return 10.0 * potencia;
}

double CRangoValores::Paso(int separacion) const {
  const int filas = std::max(1, m_nInferior - m_nSuperior - 1);
  const double porPixel = (m_dMaximo - m_dMinimo) / filas;
  return PasoRedondo(porPixel * std::max(1, separacion));
}

std::vector<double> CRangoValores::Lineas(int separacion) const {
  std::vector<double> lineas;
  const double paso = Paso(separacion);
  const double primera = std::ceil(m_dMinimo / paso - 1e-9);
  // Lines are multiples of the step, so rounding errors do not add up: 9..21 with step 5 gives 10,
  // 15 and 20. The cap of 1000 bounds the loop.
  for (double k = primera; k * paso <= m_dMaximo + paso * 1e-9 && lineas.size() < 1000; k += 1.0) {
    const double v = k * paso;
    // Turns a negative zero, which ceil can yield, into plain 0.
    lineas.push_back(std::fabs(v) < paso * 1e-9 ? 0.0 : v);
  }
  return lineas;
}
