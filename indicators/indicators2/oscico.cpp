/*
 * Correlates the closes of two instruments over the last n bars of each and writes a band level
 * beside the result. Calcular first has the inherited Alinear pair the bars, then Recorrer hands
 * over runs of paired bars, and each window ends at its own source's bar. The period also sets the
 * first valid bar, so both change together.
 */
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
  // This must come before the walk, which overwrites it: a bar that Recorrer does not hand over
  // keeps the repeated value.
  if (!al.bReinicio && inicio < al.nTotal) {
    const double previo = inicio > 0 ? out[inicio - 1] : YRB_SIN_VALOR;
    std::fill(out + inicio, out + al.nTotal, previo);
  }
  const int n = m_nPeriodo;
  const CLectorFuente a(al.s0, CAMPO_CIERRE, al.l0), b(al.s1, CAMPO_CIERRE, al.l1);
  Recorrer([&](long i, long b0, long b1, long m) {
    for (long k = 0; k < m; ++k) {
      // With n = 10, b0 = 20 and k = 0, d0 is 11 and the window is bars 11..20.
      const long d0 = b0 + k - n + 1, d1 = b1 + k - n + 1;  // the first bar of each window
      if (d0 < 0 || d1 < 0) {  // a window before bar 0 (or a source without a bar)
        out[i + k] = YRB_SIN_VALOR;
        continue;
      }
      const double* x = a.Tramo(d0, n);
      const double* y = b.Tramo(d1, n);
      // If either window has no contiguous stretch, both are read by bar index instead.
      out[i + k] = (x != nullptr && y != nullptr)
                       ? CMatematicas::IndiceCorrelacion(x, y, n)
                       : CMatematicas::IndiceCorrelacion(al.s0, CAMPO_CIERRE, al.l0, static_cast<int>(d0),
                                                         static_cast<int>(b0 + k), al.s1, CAMPO_CIERRE, al.l1,
                                                         static_cast<int>(d1), static_cast<int>(b1 + k));
    }
  });
  SituarBanda(1, static_cast<int>(inicio), al.nTotal - 1, m_dBanda);
}
