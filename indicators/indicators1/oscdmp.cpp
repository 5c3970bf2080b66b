/*
 * Forwards six of its ten parameters to an embedded COscDMD and takes its own first valid bar from
 * that object's offset.
 */
#include "indicators1/oscdmp.h"

IMPLEMENT_DYNAMIC(COscDMP, COscExtremos)

COscDMP::COscDMP(CFuenteDatos* pFuente, int nLinea) : COscExtremos(NOMBRE, TIPO, pFuente, nLinea, INICIO_MENOR_MAYOR) {
  m_pDMD = new COscDMD(pFuente, nLinea);
  Incrustar(m_pDMD, true);
  SetPrimeraBarraValida(m_pDMD->GetOffset());
}

COscDMP::~COscDMP() = default;

void COscDMP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  st_variable d[7];
  for (int k = 0; k < 6; ++k) d[k] = pValores[k + 1];
  d[6] = st_variable(0.0);
  // Tested before anything is stored, so a refused call leaves the bands, the embedded oscillator
  // and the extremes unchanged.
  if (!COscDMD::ParametrosAceptables(d)) return;
  m_nSinUso = pValores[0].GetInt();
  for (int b = 0; b < 3; ++b) m_dBandas[b] = pValores[7 + b].GetDouble();
  m_pDMD->ModificarParametros(d);
  SetPrimeraBarraValida(m_pDMD->GetOffset());
  ReiniciarExtremos();
}
