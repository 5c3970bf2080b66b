#include "indicators1/oscwil.h"

#include "indicators1/extremos.h"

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
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  const long inicio = std::max(lPrimera, GetOffset());
  double* out = GetLinea(0);
  const tagPROVEEDOR prov = GetProveedor(0);
  for (long i = std::max(lPrimera, 0L); i < inicio && i <= lUltima; ++i) out[i] = YRB_SIN_VALOR;
  if (inicio > lUltima) return;
  const orv::CVistaSerie maximo(prov.Fuente, CAMPO_MAXIMO, prov.Linea, inicio - n + 1, lUltima);
  const orv::CVistaSerie minimo(prov.Fuente, CAMPO_MINIMO, prov.Linea, inicio - n + 1, lUltima);
  const bool limpio = orv::SinMarcas(maximo, minimo, inicio - n + 1, lUltima);
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, inicio, lUltima);
  for (long i = inicio; i <= lUltima; ++i) {
    const orv::tagEXTREMOS e = orv::Extremos(maximo, minimo, i - n + 1, i, limpio);
    const double c = cierre[i];
    out[i] = (e.bValido && !EsSinValor(c) && e.dMaximo != e.dMinimo)
                 ? (e.dMaximo - c) / (e.dMaximo - e.dMinimo) * -100.0
                 : YRB_SIN_VALOR;
  }
}
