// What user code reads of a data source, relative to its current bar: prices, window extremes,
// volatility, true ranges, pivots and swings (definitions in fuentedatos.h, "what user code reads").
#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

// The bars of a window, checked against the data once.
struct Ventana {
  long primera = 0;
  long ultima = -1;
  bool valida = false;
};

// The value of field nCampo of bar b of a line: the ints of the date and the time as numbers, the
// no-value marker for a bar outside the data.
double Leer(CFuenteDatos* f, long b, int nCampo, int nLinea) {
  if (b < 0 || b >= f->GetTotalDatos(nLinea)) return YRB_SIN_VALOR;
  const st_variable v = f->GetDatos(static_cast<int>(b), nCampo, nLinea);
  if (nCampo == CAMPO_FECHA || nCampo == CAMPO_HORA) return static_cast<double>(v.GetInt());
  return v.GetDouble();
}

// The window of Length bars ending at the current bar, when it lies within the data.
Ventana VentanaDe(CFuenteDatos* f, int nLongitud, int nLinea) {
  Ventana v;
  const long c = f->GetCurrentBar();
  if (nLongitud < 1 || c < 0 || c >= f->GetTotalDatos(nLinea)) return v;
  v.primera = c - nLongitud + 1;
  v.ultima = c;
  v.valida = v.primera >= 0;
  return v;
}

// The values of a window with their bars, gaps left out.
struct ValorBarra {
  double valor;
  long barra;
};

std::vector<ValorBarra> Valores(CFuenteDatos* f, const Ventana& v, int nCampo, int nLinea) {
  std::vector<ValorBarra> r;
  if (!v.valida) return r;
  r.reserve(static_cast<size_t>(v.ultima - v.primera + 1));
  for (long b = v.primera; b <= v.ultima; ++b) {
    const double x = Leer(f, b, nCampo, nLinea);
    if (EsValor(x)) r.push_back({x, b});
  }
  return r;
}

// The bar of the extreme value of a window (bMaximo: the largest), the latest on a tie; -1 when
// the window has no value.
long BarraExtremo(CFuenteDatos* f, int nCampo, int nLongitud, int nLinea, bool bMaximo) {
  const std::vector<ValorBarra> vals = Valores(f, VentanaDe(f, nLongitud, nLinea), nCampo, nLinea);
  long barra = -1;
  double mejor = 0.0;
  for (const ValorBarra& x : vals) {
    if (barra < 0 || (bMaximo ? x.valor >= mejor : x.valor <= mejor)) {
      mejor = x.valor;
      barra = x.barra;
    }
  }
  return barra;
}

// The N-th value of a window in descending (bMaximo) or ascending order.
double NesimoExtremo(CFuenteDatos* f, int nN, int nCampo, int nLongitud, int nLinea, bool bMaximo) {
  std::vector<ValorBarra> vals = Valores(f, VentanaDe(f, nLongitud, nLinea), nCampo, nLinea);
  if (nN < 1 || static_cast<size_t>(nN) > vals.size()) return YRB_SIN_VALOR;
  std::vector<double> xs;
  xs.reserve(vals.size());
  for (const ValorBarra& x : vals) xs.push_back(x.valor);
  const auto n = xs.begin() + (nN - 1);
  if (bMaximo)
    std::nth_element(xs.begin(), n, xs.end(), std::greater<double>());
  else
    std::nth_element(xs.begin(), n, xs.end());
  return *n;
}

// The bar of the Occurrence-th latest pivot (bMaximo: high) of the window, -1 when none.
long BarraPivote(CFuenteDatos* f, int nOcurrencia, int nCampo, int nIzquierda, int nDerecha, int nLongitud, int nLinea,
                 bool bMaximo) {
  if (nOcurrencia < 1 || nIzquierda < 0 || nDerecha < 0) return -1;
  const Ventana v = VentanaDe(f, nLongitud, nLinea);
  if (!v.valida) return -1;
  int encontrados = 0;
  for (long p = v.ultima - nDerecha; p >= v.primera; --p) {
    if (p - nIzquierda < 0) break;
    const double x = Leer(f, p, nCampo, nLinea);
    if (!EsValor(x)) continue;
    bool pivote = true;
    for (long b = p - nIzquierda; b < p && pivote; ++b) {
      const double y = Leer(f, b, nCampo, nLinea);
      pivote = EsValor(y) && (bMaximo ? x >= y : x <= y);
    }
    for (long b = p + 1; b <= p + nDerecha && pivote; ++b) {
      const double y = Leer(f, b, nCampo, nLinea);
      pivote = EsValor(y) && (bMaximo ? x > y : x < y);
    }
    if (pivote && ++encontrados == nOcurrencia) return p;
  }
  return -1;
}

// The value at a found bar, the marker when none.
double ValorEn(CFuenteDatos* f, long barra, int nCampo, int nLinea) {
  return barra < 0 ? YRB_SIN_VALOR : Leer(f, barra, nCampo, nLinea);
}

// BarsAgo of a found bar, -1 when none.
long BarsAgoDe(CFuenteDatos* f, long barra) { return barra < 0 ? -1 : f->GetCurrentBar() - barra; }

// The close before bar b when it is a value; the marker on the first bar or after a gap.
double CierreAnterior(CFuenteDatos* f, long b, int nLinea) {
  const double x = Leer(f, b - 1, CAMPO_CIERRE, nLinea);
  return EsValor(x) ? x : YRB_SIN_VALOR;
}

// The bar c - BarsAgo when it lies within the data, else -1.
long BarraAtras(CFuenteDatos* f, long lBarsAgo, int nLinea) {
  if (lBarsAgo < 0) return -1;
  const long b = f->GetCurrentBar() - lBarsAgo;
  return b >= 0 && b < f->GetTotalDatos(nLinea) ? b : -1;
}

// The true high and true low of bar b for a high and a low: each end widened to the close before
// when that is a value. FALSE without a bar or without both ends.
bool Verdaderos(CFuenteDatos* f, long b, double dAlto, double dBajo, int nLinea, double& alto, double& bajo) {
  if (b < 0 || !EsValor(dAlto) || !EsValor(dBajo)) return false;
  const double previo = CierreAnterior(f, b, nLinea);
  alto = EsValor(previo) ? std::max(dAlto, previo) : dAlto;
  bajo = EsValor(previo) ? std::min(dBajo, previo) : dBajo;
  return true;
}

// The true high and low of bar c - BarsAgo from its own high and low.
bool VerdaderosDeBarra(CFuenteDatos* f, long lBarsAgo, int nLinea, double& alto, double& bajo) {
  const long b = BarraAtras(f, lBarsAgo, nLinea);
  return Verdaderos(f, b, Leer(f, b, CAMPO_MAXIMO, nLinea), Leer(f, b, CAMPO_MINIMO, nLinea), nLinea, alto, bajo);
}

}  // namespace

double CFuenteDatos::Price(long lBarsAgo, int nCampo, int nLinea) {
  const long b = BarraAtras(this, lBarsAgo, nLinea);
  return b < 0 ? YRB_SIN_VALOR : Leer(this, b, nCampo, nLinea);
}

double CFuenteDatos::GetHighest(int nPrecio, int nLongitud, int nLinea) {
  return ValorEn(this, BarraExtremo(this, nPrecio, nLongitud, nLinea, true), nPrecio, nLinea);
}

double CFuenteDatos::GetLowest(int nPrecio, int nLongitud, int nLinea) {
  return ValorEn(this, BarraExtremo(this, nPrecio, nLongitud, nLinea, false), nPrecio, nLinea);
}

long CFuenteDatos::GetHighestBar(int nPrecio, int nLongitud, int nLinea) {
  return BarsAgoDe(this, BarraExtremo(this, nPrecio, nLongitud, nLinea, true));
}

long CFuenteDatos::GetLowestBar(int nPrecio, int nLongitud, int nLinea) {
  return BarsAgoDe(this, BarraExtremo(this, nPrecio, nLongitud, nLinea, false));
}

double CFuenteDatos::GetVolatility(int nPrecio, int nLongitud, int nLinea) {
  const std::vector<ValorBarra> vals = Valores(this, VentanaDe(this, nLongitud, nLinea), nPrecio, nLinea);
  if (vals.empty()) return YRB_SIN_VALOR;
  double suma = 0.0;
  for (const ValorBarra& x : vals) suma += x.valor;
  const double media = suma / static_cast<double>(vals.size());
  double cuadrados = 0.0;
  for (const ValorBarra& x : vals) cuadrados += (x.valor - media) * (x.valor - media);
  return std::sqrt(cuadrados / static_cast<double>(vals.size()));
}

double CFuenteDatos::GetNthHighest(int nN, int nPrecio, int nLongitud, int nLinea) {
  return NesimoExtremo(this, nN, nPrecio, nLongitud, nLinea, true);
}

double CFuenteDatos::GetNthLowest(int nN, int nPrecio, int nLongitud, int nLinea) {
  return NesimoExtremo(this, nN, nPrecio, nLongitud, nLinea, false);
}

double CFuenteDatos::GetTrueHigh(long lBarsAgo, int nLinea) {
  double alto = 0.0, bajo = 0.0;
  return VerdaderosDeBarra(this, lBarsAgo, nLinea, alto, bajo) ? alto : YRB_SIN_VALOR;
}

double CFuenteDatos::GetTrueLow(long lBarsAgo, int nLinea) {
  double alto = 0.0, bajo = 0.0;
  return VerdaderosDeBarra(this, lBarsAgo, nLinea, alto, bajo) ? bajo : YRB_SIN_VALOR;
}

double CFuenteDatos::GetTrueRange(long lBarsAgo, int nLinea) {
  double alto = 0.0, bajo = 0.0;
  return VerdaderosDeBarra(this, lBarsAgo, nLinea, alto, bajo) ? alto - bajo : YRB_SIN_VALOR;
}

double CFuenteDatos::GetTrueRangeCustom(long lBarsAgo, double dHigh, double dLow, int nLinea) {
  double alto = 0.0, bajo = 0.0;
  return Verdaderos(this, BarraAtras(this, lBarsAgo, nLinea), dHigh, dLow, nLinea, alto, bajo) ? alto - bajo
                                                                                             : YRB_SIN_VALOR;
}

double CFuenteDatos::PivotHighVS(int nOcurrencia, int nPrecio, int nIzquierda, int nDerecha, int nLongitud,
                                 int nLinea) {
  return ValorEn(this, BarraPivote(this, nOcurrencia, nPrecio, nIzquierda, nDerecha, nLongitud, nLinea, true), nPrecio,
                 nLinea);
}

double CFuenteDatos::PivotLowVS(int nOcurrencia, int nPrecio, int nIzquierda, int nDerecha, int nLongitud,
                                int nLinea) {
  return ValorEn(this, BarraPivote(this, nOcurrencia, nPrecio, nIzquierda, nDerecha, nLongitud, nLinea, false), nPrecio,
                 nLinea);
}

namespace {

long BarraSwing(CFuenteDatos* f, int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea, bool bMaximo) {
  if (nFuerza < 1) return -1;
  return BarraPivote(f, nOcurrencia, nPrecio, nFuerza, nFuerza, nLongitud, nLinea, bMaximo);
}

}  // namespace

double CFuenteDatos::SwingHigh(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea) {
  return ValorEn(this, BarraSwing(this, nOcurrencia, nPrecio, nFuerza, nLongitud, nLinea, true), nPrecio, nLinea);
}

double CFuenteDatos::SwingLow(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea) {
  return ValorEn(this, BarraSwing(this, nOcurrencia, nPrecio, nFuerza, nLongitud, nLinea, false), nPrecio, nLinea);
}

long CFuenteDatos::GetSwingHighBar(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea) {
  return BarsAgoDe(this, BarraSwing(this, nOcurrencia, nPrecio, nFuerza, nLongitud, nLinea, true));
}

long CFuenteDatos::GetSwingLowBar(int nOcurrencia, int nPrecio, int nFuerza, int nLongitud, int nLinea) {
  return BarsAgoDe(this, BarraSwing(this, nOcurrencia, nPrecio, nFuerza, nLongitud, nLinea, false));
}

st_LastStatus CFuenteDatos::GetLastStatusEx() {
  const st_LastStatus propio = GetLastStatus();
  if (propio.lFecha != 0) return propio;
  CFuenteDatos* primaria = GetFuentePrimaria(0);
  if (primaria == nullptr || primaria == this) return propio;
  return primaria->GetLastStatus();
}
