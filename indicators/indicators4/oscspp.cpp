/*
 * Aligns two instruments, writes their percentage spread pair by pair, then places the band over
 * the base's range.
 */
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
  RecorrerPares(m_nCampo, [](auto x, auto y) {
    using namespace orv;
    using T = decltype(x);
    // The division runs even where x is 0 and its result is dropped for the marker; 50 against 48
    // gives 4.
    return Elegir(Alguna(Marca(x), Marca(y), x == Cte<T>(0.0)), Cte<T>(YRB_SIN_VALOR), (x - y) * 100.0 / x);
  });
  SituarBanda(1, GetIniIndexBar(), GetFinIndexBar(), m_dBanda);
}
