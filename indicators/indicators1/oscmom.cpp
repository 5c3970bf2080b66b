#include "indicators1/oscmom.h"

#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscMOM, COscilador)

COscMOM::COscMOM(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscMOM::~COscMOM() = default;

void COscMOM::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_nCampo = pValores[1].i;
  m_dBanda = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo);
}

void COscMOM::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo);
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n) return;
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  const long inicio = std::max(lPrimera, GetOffset());
  for (long i = std::max(lPrimera, 0L); i < inicio && i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
  if (inicio > lUltima) return;
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, inicio - n, lUltima);
  for (long i = inicio; i <= lUltima; ++i) {
    const double p = precio[i], antes = precio[i - n];
    out[i] = (EsSinValor(p) || EsSinValor(antes) || antes == 0.0) ? YRB_SIN_VALOR : p / antes * 100.0;
  }
}
