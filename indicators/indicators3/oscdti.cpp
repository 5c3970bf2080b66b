#include "indicators3/oscdti.h"

#include "studies1/lectura.h"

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
  orv::ConValores(prov.Fuente, m_nCampo, prov.Linea, [&](const auto& precio) {
    for (long b = std::max(lPrimera, n - 1); b <= lUltima; ++b) out[b] = Desviacion(precio, b - n + 1, b);
  });
}
