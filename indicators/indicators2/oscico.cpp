#include "indicators2/oscico.h"

#include "mathlib/matematicas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscICO, COscDosFuentes)

COscICO::COscICO(const CArray<tagPROVEEDOR>& proveedores) : COscDosFuentes(NOMBRE, TIPO, proveedores) {
  SetTotalLineas(2);
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

COscICO::~COscICO() = default;

void COscICO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dBanda = pValores[1].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscICO::Calcular(long lPrimera, long, YrbModoEx modo) {
  if (!Alinear(lPrimera, modo, {false, true})) return;
  const tagALINEACION& al = GetAlineacion();
  const long inicio = GetIniIndexBar();
  double* out = GetLinea(0);
  if (!al.bReinicio && inicio < al.nTotal) {
    const double previo = inicio > 0 ? out[inicio - 1] : YRB_SIN_VALOR;
    std::fill(out + inicio, out + al.nTotal, previo);
  }
  const int n = m_nPeriodo;
  Recorrer([&](long i, long b0, long b1) {
    if (b0 - n + 1 < 0 || b1 - n + 1 < 0) {  // a window before bar 0 (or a source without a bar)
      out[i] = YRB_SIN_VALOR;
      return;
    }
    out[i] = CMatematicas::IndiceCorrelacion(al.s0, CAMPO_CIERRE, al.l0, static_cast<int>(b0 - n + 1),
                                             static_cast<int>(b0), al.s1, CAMPO_CIERRE, al.l1,
                                             static_cast<int>(b1 - n + 1), static_cast<int>(b1));
  });
  SituarBanda(1, static_cast<int>(inicio), al.nTotal - 1, m_dBanda);
}
