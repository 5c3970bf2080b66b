#include "indicators1/oscwil.h"

#include "mathlib/ventanas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>
#include <cstring>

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
  Banda(1, lPrimera, lUltima, m_dSuperior, m_bandas[0]);
  Banda(2, lPrimera, lUltima, m_dInferior, m_bandas[1]);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  const long inicio = std::max(lPrimera, GetOffset());
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  for (long i = std::max(lPrimera, 0L); i < inicio && i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
  if (inicio > lUltima) return;
  // The highest high and lowest low of each window from blocks of n bars (orv::ExtremosMoviles); a
  // window holding a bar without prices has no value.
  const long o = inicio - n + 1;  // h[k], l[k] are bar o + k
  const orv::CVistaPrecios precios(prov.Fuente, prov.Linea, o, lUltima);
  const double *h = precios.maximo.Datos(), *l = precios.minimo.Datos(), *c = precios.cierre.Datos();
  double* salida = out + o;
  orv::ExtremosMovilesEn(h, l, n, inicio - o, lUltima - o, salida, [=](long k, double hh, double ll) {
    salida[k] = (!EsSinValor(c[k]) && hh != ll) ? (hh - c[k]) / (hh - ll) * -100.0 : YRB_SIN_VALOR;
  });
}

void COscWIL::ResetLineas(YrbModoEx modo) {
  if ((modo & YRB_MODO_TOTAL) != 0) m_bandas[0] = m_bandas[1] = tagBANDA{};
  COscilador::ResetLineas(modo);
}

void COscWIL::Banda(int nLinea, long lPrimera, long lUltima, double nivel, tagBANDA& escrita) {
  const double* datos = GetLinea(nLinea);
  const long desde = std::max(lPrimera, 0L);
  const long hasta = std::min(lUltima, static_cast<long>(GetCapacidadLinea(nLinea)) - 1);
  if (datos == nullptr || desde > hasta) return;
  // The same storage and the same level, to the bit: the bars written before still hold it.
  const bool igual = datos == escrita.datos && std::memcmp(&nivel, &escrita.nivel, sizeof nivel) == 0;
  if (igual && desde >= escrita.desde && hasta <= escrita.hasta) return;
  SituarBanda(nLinea, static_cast<int>(desde), static_cast<int>(hasta), nivel);
  if (igual && desde <= escrita.hasta + 1 && hasta >= escrita.desde - 1) {
    escrita.desde = std::min(escrita.desde, desde);
    escrita.hasta = std::max(escrita.hasta, hasta);
  } else {
    escrita = {datos, desde, hasta, nivel};
  }
}
