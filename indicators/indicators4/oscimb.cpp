/*
 * Takes the difference between two values of an embedded spread line, n - 1 bars apart. The inner
 * COscIBT is computed first through CalcularInterno, and the range to fill is then read from
 * GetIniIndexBar and GetFinIndexBar. Band changes reach the inner object through PasarParametros.
 */
#include "indicators4/oscimb.h"

#include <algorithm>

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
  // With n = 10 the start moves 8 bars on; with n = 1 it moves back one, so the steps below also
  // hold the start at 0 or above.
  if ((modo & YRB_MODO_TOTAL) != 0) inicio += n - 2;
  double* out = GetLinea(0);
  long total = 0;
  const double* h = LineaInterna(m_pIBT.get(), total);
  // Bars whose two values both lie on the inner line, taken in place; the rest one by one.
  const long desde = std::max({inicio, 0L, n - 1L}), hasta = std::min(fin, total - 1);
  auto momento = [](auto x, auto antes) {
    using namespace orv;
    using T = decltype(x);
    return Elegir(Alguna(Marca(x), Marca(antes)), Cte<T>(YRB_SIN_VALOR), x - antes);
  };
  if (desde <= hasta) orv::Elementos(out + desde, hasta - desde + 1, momento, h + desde, h + desde - n + 1);
  auto valor = [&](long b) { return b >= 0 && b < total ? h[b] : YRB_SIN_VALOR; };
  // When no bar qualifies for the block above, desde exceeds hasta and the test below holds for
  // every b, so this loop fills the whole range alone.
  for (long b = inicio < 0 ? 0 : inicio; b <= fin; ++b)
    if (b < desde || b > hasta) out[b] = momento(valor(b), valor(b - n + 1));
  SituarBanda(1, static_cast<int>(inicio), static_cast<int>(fin), m_dBanda);
}
