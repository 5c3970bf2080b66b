#include "mathlib/matematicas.h"

#include <algorithm>
#include <cmath>

namespace {

// Reads one value of a source; the marker for a missing source.
inline double Valor(CFuenteDatos* f, int nBarra, int nCampo, int nLinea) {
  return f != nullptr ? f->GetDatos(nBarra, nCampo, nLinea).d : YRB_SIN_VALOR;
}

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
  const double suma = Sumatoria(pValores, nDesde, nHasta);
  return EsSinValor(suma) ? YRB_SIN_VALOR : suma / static_cast<double>(nHasta - nDesde + 1);
}

double CMatematicas::MediaExponencial(CFuenteDatos* pFuente, int nCampo, int nLinea, int nDesde, int nHasta,
                                      double anterior) {
  if (!RangoValido(nDesde, nHasta) || EsSinValor(anterior)) return YRB_SIN_VALOR;
  const double v = Valor(pFuente, nHasta, nCampo, nLinea);
  if (EsSinValor(v)) return YRB_SIN_VALOR;
  const double k = 2.0 / static_cast<double>(nHasta - nDesde + 2);
  return anterior + k * (v - anterior);
}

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

double CMatematicas::IndiceCorrelacion(CFuenteDatos* pFuente1, int nCampo1, int nLinea1, int nDesde1, int nHasta1,
                                       CFuenteDatos* pFuente2, int nCampo2, int nLinea2, int nDesde2, int nHasta2) {
  if (pFuente1 == nullptr || pFuente2 == nullptr || !RangoValido(nDesde1, nHasta1) || !RangoValido(nDesde2, nHasta2))
    return YRB_SIN_VALOR;
  const int n = std::min(nHasta1 - nDesde1, nHasta2 - nDesde2) + 1;
  double sx = 0.0, sy = 0.0;
  for (int k = 0; k < n; ++k) {
    const double x = pFuente1->GetDatos(nDesde1 + k, nCampo1, nLinea1).d;
    const double y = pFuente2->GetDatos(nDesde2 + k, nCampo2, nLinea2).d;
    if (EsSinValor(x) || EsSinValor(y)) return YRB_SIN_VALOR;
    sx += x;
    sy += y;
  }
  const double mx = sx / n, my = sy / n;
  double sxy = 0.0, sxx = 0.0, syy = 0.0;
  for (int k = 0; k < n; ++k) {
    const double dx = pFuente1->GetDatos(nDesde1 + k, nCampo1, nLinea1).d - mx;
    const double dy = pFuente2->GetDatos(nDesde2 + k, nCampo2, nLinea2).d - my;
    sxy += dx * dy;
    sxx += dx * dx;
    syy += dy * dy;
  }
  if (sxx == 0.0 || syy == 0.0) return YRB_SIN_VALOR;
  return sxy / std::sqrt(sxx * syy);
}

double CMatematicas::PorCiento(double x, double p) {
  if (EsSinValor(x) || EsSinValor(p)) return YRB_SIN_VALOR;
  return x * p / 100.0;
}

void CMatematicas::CalcularMedia(double* pSalida, CFuenteDatos* pFuente, int nLinea, int nPeriodo, int nMetodo,
                                 int nCampo, int nDesde, int nHasta) {
  if (pSalida == nullptr || nHasta < 0 || nHasta < nDesde) return;
  nDesde = std::max(nDesde, 0);
  if (pFuente == nullptr || nPeriodo <= 0) {
    std::fill(pSalida + nDesde, pSalida + nHasta + 1, YRB_SIN_VALOR);
    return;
  }
  const bool recursiva = nMetodo == MEDIA_EXPONENCIAL || nMetodo == MEDIA_APLANADA;
  double anterior = (recursiva && nDesde > nPeriodo - 1) ? pSalida[nDesde - 1] : YRB_SIN_VALOR;
  for (int b = nDesde; b <= nHasta; ++b) {
    double v = YRB_SIN_VALOR;
    if (b >= nPeriodo - 1) {
      if (!recursiva || EsSinValor(anterior)) {
        v = MediaNormal(pFuente, nCampo, nLinea, b - nPeriodo + 1, b);
      } else if (nMetodo == MEDIA_EXPONENCIAL) {
        v = MediaExponencial(pFuente, nCampo, nLinea, b - nPeriodo + 1, b, anterior);
      } else {
        v = MediaAplanada(pFuente, nCampo, nLinea, b, anterior, nPeriodo);
      }
    }
    pSalida[b] = v;
    anterior = v;
  }
}

double CMatematicas::Redondear(double x) { return std::round(x); }

double CMatematicas::DistanciaPuntoRecta(CPoint a, CPoint b, CPoint p) {
  const double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  const double px = static_cast<double>(p.x) - a.x, py = static_cast<double>(p.y) - a.y;
  const double largo = std::hypot(dx, dy);
  if (largo == 0.0) return std::hypot(px, py);
  return std::fabs(dx * py - dy * px) / largo;
}
