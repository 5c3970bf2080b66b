/*
 * Writes the moving deviation of one price field, reading the prices through a view that covers
 * only the bars its windows need.
 */
#include "indicators3/oscdti.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscDTI, COscilador)

COscDTI::COscDTI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(1);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscDTI::~COscDTI() = default;

void COscDTI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].GetInt() <= 0) return;
  m_nPeriodo = pValores[0].GetInt();
  m_nCampo = pValores[1].GetInt();
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscDTI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (PrepararCalculo(lPrimera, lUltima, modo) == 0) return;
  double* out = GetLinea(0);
  const long n = m_nPeriodo;
  const tagPROVEEDOR prov = GetProveedor(0);
  const long inicio = std::max(lPrimera, n - 1);
  if (inicio > lUltima) return;
  // The view opens n - 1 bars before the first bar written, so that the first window is whole: n =
  // 10 and inicio = 50 give o = 41 and k from 9. Passing out + o makes k the same bar in input and
  // output.
  const long o = inicio - n + 1;  // v[k] is bar o + k
  const orv::CVistaSerie vista(prov.Fuente, m_nCampo, prov.Linea, o, lUltima);
  const double* v = vista.Datos();
  orv::DesviacionesMoviles(v, n, inicio - o, lUltima - o, out + o, [v, n](long k) {
    return Desviacion([v](long j) { return v[j]; }, k - n + 1, k);
  });
}
