#include "indicators4/oscibt.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscIBT, COscDosFuentes)

namespace {

// The percentage change of a source's close at its bar k; 0 where it cannot be computed.
double Cambio(const CLectorFuente& cierre, long k) {
  if (k <= 0) return 0.0;
  const double x = cierre(k), antes = cierre(k - 1);
  if (EsSinValor(x) || EsSinValor(antes) || x == 0.0) return 0.0;
  return (x - antes) * 100.0 / x;
}

// The changes of bars (ultima, b] of a source, ultima being the bar counted last (the marker: none
// yet, so the change of bar b alone). Nothing when the source has no bar.
double Cambios(const CLectorFuente& cierre, double ultima, long b) {
  if (b < 0) return 0.0;
  double suma = 0.0;
  for (long k = EsSinValor(ultima) ? b : static_cast<long>(ultima) + 1; k <= b; ++k) suma += Cambio(cierre, k);
  return suma;
}

}  // namespace

COscIBT::COscIBT(const CArray<tagPROVEEDOR>& proveedores) : COscDosFuentes(NOMBRE, TIPO, proveedores) {
  SetTotalLineas(2);
  SetPrimeraBarraValida(1);
}

COscIBT::~COscIBT() = default;

void COscIBT::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  m_dBanda = pValores[0].d;
  SetPrimeraBarraValida(1);
}

void COscIBT::Calcular(long lPrimera, long, YrbModoEx modo) {
  if (!Alinear(lPrimera, modo, {false, true}, {&m_C0, &m_C1, &m_U0, &m_U1})) return;
  if (!m_C0.GetDatos() || !m_C1.GetDatos() || !m_U0.GetDatos() || !m_U1.GetDatos()) return;
  const tagALINEACION& al = GetAlineacion();
  const long total = al.nTotal;
  const long inicio = GetIniIndexBar();
  double* out = GetLinea(0);
  if (al.bReinicio) {
    std::fill(out, out + total, 0.0);
    std::fill(&m_C0[0], &m_C0[0] + total, 0.0);
    std::fill(&m_C1[0], &m_C1[0] + total, 0.0);
    m_U0.Marcar(0, total - 1);
    m_U1.Marcar(0, total - 1);
  } else {
    const double previo = inicio > 0 ? out[inicio - 1] : 0.0;
    std::fill(out + std::min(inicio, total), out + total, previo);
  }
  SituarBanda(1, static_cast<int>(inicio), static_cast<int>(total - 1), m_dBanda);

  const CLectorFuente x0(al.s0, CAMPO_CIERRE, al.l0), x1(al.s1, CAMPO_CIERRE, al.l1);
  long escrita = -1;  // the last bar written by this walk
  double base0 = 0.0, base1 = 0.0, ultima0 = YRB_SIN_VALOR, ultima1 = YRB_SIN_VALOR;
  Recorrer([&](long i, long b0, long b1) {
    if (i != escrita) {  // a new bar of the date source goes on from the bar before it
      for (long k = escrita + 1; escrita >= 0 && k < i; ++k) {  // bars passed over keep the sums
        m_C0[k] = m_C0[escrita];
        m_C1[k] = m_C1[escrita];
        m_U0[k] = m_U0[escrita];
        m_U1[k] = m_U1[escrita];
      }
      base0 = i > 0 ? m_C0[i - 1] : 0.0;
      base1 = i > 0 ? m_C1[i - 1] : 0.0;
      ultima0 = i > 0 ? m_U0[i - 1] : YRB_SIN_VALOR;
      ultima1 = i > 0 ? m_U1[i - 1] : YRB_SIN_VALOR;
      escrita = i;
    }
    m_C0[i] = base0 + Cambios(x0, ultima0, b0);
    m_C1[i] = base1 + Cambios(x1, ultima1, b1);
    m_U0[i] = b0 >= 0 ? static_cast<double>(b0) : ultima0;
    m_U1[i] = b1 >= 0 ? static_cast<double>(b1) : ultima1;
    out[i] = (b0 < 0 || b1 < 0) ? YRB_SIN_VALOR : m_C0[i] - m_C1[i];
  });
  // After the end of the shared dates a restart leaves no value (a continuation finds none there).
  if (al.bReinicio)
    for (long k = escrita >= 0 ? escrita + 1 : 0; k < total; ++k) out[k] = YRB_SIN_VALOR;
}
