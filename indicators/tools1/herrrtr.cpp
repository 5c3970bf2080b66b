#include "tools1/herrrtr.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHerrRTR, CLinea)

CHerrRTR::CHerrRTR(CFuenteDatos* pFuente, int nLinea) : CLinea(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(LINEAS);
  ReservarRectas(LINEAS);
}

void CHerrRTR::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int a = pValores[0].GetInt();
  const int b = pValores[1].GetInt();
  const double p1 = pValores[2].d, p2 = pValores[3].d, p3 = pValores[4].d;
  if (a == 0 || b == 0 || p1 == 0.0 || p2 == 0.0 || p3 == 0.0) return;
  m_dA = a;
  m_dB = b;
  m_Porcentajes[0] = p1;
  m_Porcentajes[1] = p2;
  m_Porcentajes[2] = p3;
}

void CHerrRTR::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  // A line class holds no bar arrays: the protocol's count, empty rule and clamp without growth.
  const int total = GetTotalProveedor();
  if (lPrimera >= total || total <= 0) {
    SetTotalDatos(0, 0);
    return;
  }
  (void)lUltima;  // flat levels: the range only sets the origin
  SetTotalDatos(total, 0);
  if (!ReservarRectas(LINEAS)) return;
  SetOrigen(std::max(lPrimera, 0L));
  const double alto = std::max(m_dA, m_dB);
  const double bajo = std::min(m_dA, m_dB);
  for (int k = 0; k < LINEAS; ++k) {
    m_pA[k] = (alto - bajo) * m_Porcentajes[k] / 100.0;
    m_pBX[k] = 0.0;
  }
}
