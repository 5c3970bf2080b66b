/*
 * Calculates the difference between one price field of two instruments, and a second oscillator
 * that shifts that difference by a reference value. Alinear sets up the shared bars before COscSPD
 * subtracts pair by pair. COscSDO owns a COscSPD built on the same providers, runs it through
 * CalcularInterno, and only then subtracts the reference and places the band.
 */
#include "indicators2/oscspd.h"

IMPLEMENT_DYNAMIC(COscSPD, COscDosFuentes)
IMPLEMENT_DYNAMIC(COscSDO, COscDosFuentes)

// ---- COscSPD -----------------------------------------------------------------------------------

COscSPD::COscSPD(const CArray<tagPROVEEDOR>& proveedores) : COscDosFuentes(NOMBRE, TIPO, proveedores) {
  SetTotalLineas(1);
  SetPrimeraBarraValida(0);
}

COscSPD::~COscSPD() = default;

void COscSPD::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].i;
  SetPrimeraBarraValida(0);
}

void COscSPD::Calcular(long lPrimera, long, YrbModoEx modo) {
  if (!Alinear(lPrimera, modo, {true, false})) return;
  RecorrerPares(m_nCampo, [](auto x, auto y) {
    using namespace orv;
    using T = decltype(x);
    // A marker on either side gives the marker, since subtracting it would pass for a real spread.
    return Elegir(Alguna(Marca(x), Marca(y)), Cte<T>(YRB_SIN_VALOR), x - y);
  });
}

// ---- COscSDO -----------------------------------------------------------------------------------

COscSDO::COscSDO(const CArray<tagPROVEEDOR>& proveedores)
    : COscDosFuentes(NOMBRE, TIPO, proveedores), m_pSPD(std::make_unique<COscSPD>(proveedores)) {
  SetTotalLineas(2);
  SetPrimeraBarraValida(0);
  CFuenteDatos* principal = GetProveedor(0).Fuente;
  if (principal != nullptr) m_pSPD->SetEspacioVirtual(principal->GetEV());
  PasarParametros();
}

COscSDO::~COscSDO() = default;

void COscSDO::PasarParametros() {
  // COscSPD reads just the first value, the field; the band level has no effect on it.
  st_variable valores[2] = {st_variable(m_nCampo), st_variable(m_dBanda)};
  m_pSPD->ModificarParametros(valores);
}

void COscSDO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_nCampo = pValores[0].i;
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(0);
  PasarParametros();
}

void COscSDO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  if (!CalcularInterno(m_pSPD.get(), lPrimera, lUltima, modo)) return;
  RestarReferencia(m_pSPD.get());
  SituarBanda(1, GetIniIndexBar(), GetFinIndexBar(), m_dBanda);
}
