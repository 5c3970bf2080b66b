#include "indicators1/oscwil.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscWIL, COscilador)

COscWIL::COscWIL(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscWIL::~COscWIL() = default;

void COscWIL::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscWIL::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  m_bandas[0].Situar(*this, 1, lPrimera, lUltima, m_dSuperior);
  m_bandas[1].Situar(*this, 2, lPrimera, lUltima, m_dInferior);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  const long inicio = std::max(lPrimera, GetOffset());
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  for (long i = std::max(lPrimera, 0L); i < inicio && i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
  if (inicio > lUltima) return;
  // The highest high and lowest low of each window from blocks of n bars (orv::ExtremosMoviles),
  // each block compared with the marker as it is read; a window holding a bar without prices has no
  // value.
  const long o = inicio - n + 1;  // h[k], l[k] are bar o + k
  const orv::CVistaPrecios precios(prov.Fuente, prov.Linea, o, lUltima);
  const double *h = precios.maximo.Datos(), *l = precios.minimo.Datos(), *c = precios.cierre.Datos();
  double* salida = out + o;
  orv::ExtremosMovilesVigiladosEn(h, l, n, inicio - o, lUltima - o, salida, [=](long k, double hh, double ll) {
    salida[k] = (!EsSinValor(c[k]) && hh != ll) ? (hh - c[k]) / (hh - ll) * -100.0 : YRB_SIN_VALOR;
  });
}

void COscWIL::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0) {
    m_bandas[0].Olvidar();
    m_bandas[1].Olvidar();
  }
  COscilador::ResetLineas(modo);
}
