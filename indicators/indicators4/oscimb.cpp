#include "indicators4/oscimb.h"

IMPLEMENT_DYNAMIC(COscIMB, COscDosFuentes)

COscIMB::COscIMB(const CArray<tagPROVEEDOR>& proveedores)
    : COscDosFuentes(NOMBRE, TIPO, proveedores), m_pIBT(std::make_unique<COscIBT>(proveedores)) {
  SetTotalLineas(2);
  SetPrimeraBarraValida(m_nPeriodo);
  CFuenteDatos* principal = GetProveedor(0).Fuente;
  if (principal != nullptr) m_pIBT->SetEspacioVirtual(principal->GetEV());
  PasarParametros();
}

COscIMB::~COscIMB() = default;

void COscIMB::PasarParametros() {
  st_variable banda[1] = {st_variable(m_dBanda)};
  m_pIBT->ModificarParametros(banda);
}

void COscIMB::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].i > 0) m_nPeriodo = pValores[0].i;
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(m_nPeriodo);
  PasarParametros();
}

void COscIMB::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (!CalcularInterno(m_pIBT.get(), lPrimera, lUltima, modo)) return;
  const int n = m_nPeriodo;
  long inicio = GetIniIndexBar();
  const long fin = GetFinIndexBar();
  if ((modo & YRB_MODO_TOTAL) != 0) inicio += n - 2;
  double* out = GetLinea(0);
  for (long b = inicio < 0 ? 0 : inicio; b <= fin; ++b) {
    const double h = m_pIBT->GetDatos(static_cast<int>(b), 0, 0).d;
    const double antes = b - n + 1 >= 0 ? m_pIBT->GetDatos(static_cast<int>(b - n + 1), 0, 0).d : YRB_SIN_VALOR;
    out[b] = (EsSinValor(h) || EsSinValor(antes)) ? YRB_SIN_VALOR : h - antes;
  }
  SituarBanda(1, static_cast<int>(inicio), static_cast<int>(fin), m_dBanda);
}
