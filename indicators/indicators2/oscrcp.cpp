/*
 * Writes how far a price field has moved, in per cent, from its value m_nPeriodo bars earlier, and
 * keeps a constant band beside it. No bar depends on an earlier result, so a range can be
 * recalculated by itself.
 */
#include "indicators2/oscrcp.h"

#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscRCP, COscilador)

COscRCP::COscRCP(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscRCP::~COscRCP() = default;

void COscRCP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].i > 0) m_nPeriodo = pValores[0].i;
  m_nCampo = pValores[1].i;
  m_dBanda = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscRCP::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  lPrimera = std::max(lPrimera, 0L);
  if (lPrimera > lUltima) return;
  const int n = m_nPeriodo;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  // Opens n bars early so that precio[i - n] can be read at the first bar.
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, lPrimera - n, lUltima);
  for (long i = lPrimera; i <= lUltima; ++i) {
    const double p = precio[i], antes = precio[i - n];  // before bar 0 the view reads the marker
    // A move from 50 to 55 gives 10.
    out[i] = (EsSinValor(p) || EsSinValor(antes) || antes == 0.0) ? YRB_SIN_VALOR : (p - antes) / antes * 100.0;
  }
}
