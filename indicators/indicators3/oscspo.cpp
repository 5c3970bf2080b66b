/*
 * Delegates the spread to an embedded COscSPP, then derives its own line from that result, so
 * CalcularInterno has to succeed before RestarReferencia runs. PasarParametros keeps the inner
 * object's field equal to m_nCampo, at construction and after each non-null parameter change.
 */
#include "indicators3/oscspo.h"

IMPLEMENT_DYNAMIC(COscSPO, COscDosFuentes)

COscSPO::COscSPO(const CArray<tagPROVEEDOR>& proveedores)
    : COscDosFuentes(NOMBRE, TIPO, proveedores), m_pSPP(std::make_unique<COscSPP>(proveedores)) {
  SetTotalLineas(1);
  SetPrimeraBarraValida(0);
  CFuenteDatos* principal = GetProveedor(0).Fuente;
  if (principal != nullptr) m_pSPP->SetEspacioVirtual(principal->GetEV());
  PasarParametros();
}

COscSPO::~COscSPO() = default;

void COscSPO::PasarParametros() {
  st_variable valores[2] = {st_variable(m_nCampo), st_variable(0.0)};
  m_pSPP->ModificarParametros(valores);
}

void COscSPO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].i;
  SetPrimeraBarraValida(0);
  PasarParametros();
}

void COscSPO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (!CalcularInterno(m_pSPP.get(), lPrimera, lUltima, modo)) return;
  RestarReferencia(m_pSPP.get());
}
