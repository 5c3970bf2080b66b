#include "indicators4/oscspp.h"

IMPLEMENT_DYNAMIC(COscSPP, COscDosFuentes)

COscSPP::COscSPP(const CArray<tagPROVEEDOR>& proveedores) : COscDosFuentes(NOMBRE, TIPO, proveedores) {
  SetTotalLineas(2);
  SetPrimeraBarraValida(0);
}

COscSPP::~COscSPP() = default;

void COscSPP::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].i;
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(0);
  OlvidarRango();
}

void COscSPP::Calcular(long lPrimera, long, YrbModoEx modo) {
  if (!Alinear(lPrimera, modo, {false, true})) return;
  const tagALINEACION& al = GetAlineacion();
  const CLectorFuente a(al.s0, m_nCampo, al.l0), b(al.s1, m_nCampo, al.l1);
  double* out = GetLinea(0);
  Recorrer([&](long i, long b0, long b1) {
    const double x = a(b0), y = b(b1);
    out[i] = (EsSinValor(x) || EsSinValor(y) || x == 0.0) ? YRB_SIN_VALOR : (x - y) * 100.0 / x;
  });
  SituarBanda(1, GetIniIndexBar(), GetFinIndexBar(), m_dBanda);
}
