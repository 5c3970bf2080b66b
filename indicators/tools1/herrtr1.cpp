#include "tools1/herrtr1.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHerrTR1, CLinea)

CHerrTR1::CHerrTR1(CFuenteDatos* pFuente, int nLinea, long lCampo)
    : CLinea(NOMBRE, TIPO, pFuente, nLinea), m_nCampo(static_cast<int>(lCampo)) {
  SetTotalLineas(LINEAS);
  ReservarRectas(LINEAS);
}

void CHerrTR1::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].GetInt();
}

void CHerrTR1::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  // A line class holds no bar arrays: the protocol's count, empty rule and clamp without growth.
  const tagPROVEEDOR prov = GetProveedor(0);
  const int total = GetTotalProveedor();
  if (lPrimera >= total || total <= 0) {
    SetTotalDatos(0, 0);
    return;
  }
  if (lUltima >= total) lUltima = total - 1;
  AbrirRango(lPrimera, lUltima, total);
  SetTotalDatos(total, 0);
  if (!ReservarRectas(LINEAS)) return;
  lPrimera = std::max(lPrimera, 0L);
  SetOrigen(lPrimera);

  // The search starts from the first value of the range (not from a fixed bound), so prices of
  // any size and sign are found; bars without a value are passed over.
  double maximo = YRB_SIN_VALOR, minimo = YRB_SIN_VALOR;
  const orv::CLectorSerie serie(prov.Fuente, m_nCampo, prov.Linea);
  for (long b = lPrimera; b <= lUltima; ++b) {
    const double v = serie(b);
    if (EsSinValor(v)) continue;
    if (EsSinValor(maximo)) {
      maximo = minimo = v;
      continue;
    }
    maximo = std::max(maximo, v);
    minimo = std::min(minimo, v);
  }
  for (int k = 0; k < LINEAS; ++k) m_pBX[k] = 0.0;
  if (EsSinValor(maximo)) {
    for (int k = 0; k < LINEAS; ++k) m_pA[k] = YRB_SIN_VALOR;
    return;
  }
  const double d = maximo - minimo;
  m_pA[0] = maximo - d / 3.0;
  m_pA[1] = minimo + d / 2.0;
  m_pA[2] = minimo + d / 3.0;
}
