#include "indicators4/oscvhf.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscVHF, COscilador)

COscVHF::COscVHF(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscVHF::~COscVHF() = default;

void COscVHF::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0) m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscVHF::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  const long n = m_nPeriodo;
  if (lUltima < n) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const long inicio = std::max(lPrimera, n);
  if (inicio > lUltima) return;
  // The changes |P(j) - P(j - 1)| of a window are read from bar i - n, its extremes from bar
  // i - n + 1: a window is the n + 1 prices up to i. Within a stretch of windows without a marker
  // the extremes come from blocks of n bars and the sum of the changes is a running sum that
  // collects its rounding apart (summed afresh every orv::PasosAnclaje(n) bars).
  const long o = inicio - n;  // p[k] is bar o + k
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const double* p = vista.Datos();
  double* salida = out + o;
  const auto cambio = [p](long j) { return std::fabs(p[j] - p[j - 1]); };
  const auto tramo = [&](long a, long b) {
    const long pasos = orv::PasosAnclaje(n);
    for (long j0 = a; j0 <= b; j0 += pasos) {
      const long j1 = std::min(b, j0 + pasos - 1);
      orv::CSumaCompensada suma;
      double s = 0.0;
      for (long j = j0 - n + 1; j <= j0; ++j) s += cambio(j);
      suma.Fijar(s);
      orv::ExtremosMoviles(p, p, n, j0, j1, [&](long k, double hi, double lo) {
        if (k > j0) suma.Sumar(cambio(k) - cambio(k - n));
        const double rango = hi - lo, total = suma.Valor();
        salida[k] = (rango == 0.0 || total == 0.0) ? salida[k - 1] : rango / total;
      });
    }
  };
  // A window of n + 1 prices, the first of them the price before the first change.
  orv::TramosVentana(p, n + 1, inicio - o, lUltima - o, tramo,
                     [&](long a, long b) { std::fill(salida + a, salida + b + 1, YRB_SIN_VALOR); });
}
