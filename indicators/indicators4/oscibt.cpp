#include "indicators4/oscibt.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscIBT, COscDosFuentes)

namespace {

// The percentage change from the close before to a close; 0 where it cannot be computed. For one
// double or two side by side.
template <class T>
T CambioDe(T x, T antes) {
  using namespace orv;
  return Elegir(Alguna(Marca(x), Marca(antes), x == Cte<T>(0.0)), Cte<T>(0.0), (x - antes) * 100.0 / x);
}

// The percentage change of a source's close at its bar k.
double Cambio(const CLectorFuente& cierre, long k) { return k <= 0 ? 0.0 : CambioDe(cierre(k), cierre(k - 1)); }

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
  double *c0 = m_C0.GetDatos(), *c1 = m_C1.GetDatos(), *u0 = m_U0.GetDatos(), *u1 = m_U1.GetDatos();
  // A restart starts from line 0 and the sums at 0.0 and no bar counted. The walk writes the sums
  // at every bar from the first it computes to the last, so only the sums outside that range are
  // cleared: up to the first bar computed when the walk reaches it (limpio, the first bar not
  // cleared yet), after the last bar at the end.
  long limpio = 0;
  auto limpiar = [&](long hasta) {
    if (!al.bReinicio || hasta <= limpio) return;
    std::fill(c0 + limpio, c0 + hasta, 0.0);
    std::fill(c1 + limpio, c1 + hasta, 0.0);
    std::fill(u0 + limpio, u0 + hasta, YRB_SIN_VALOR);
    std::fill(u1 + limpio, u1 + hasta, YRB_SIN_VALOR);
    limpio = hasta;
  };
  if (al.bReinicio) {
    std::fill(out, out + total, 0.0);
  } else {
    const double previo = inicio > 0 ? out[inicio - 1] : 0.0;
    std::fill(out + std::min(inicio, total), out + total, previo);
  }
  SituarBanda(1, static_cast<int>(inicio), static_cast<int>(total - 1), m_dBanda);

  const CLectorFuente x0(al.s0, CAMPO_CIERRE, al.l0), x1(al.s1, CAMPO_CIERRE, al.l1);
  long escrita = -1;  // the last bar written by this walk
  double base0 = 0.0, base1 = 0.0, ultima0 = YRB_SIN_VALOR, ultima1 = YRB_SIN_VALOR;
  // Bar i of the date source from bar b0 of provider 0 and b1 of provider 1.
  auto barra = [&](long i, long b0, long b1) {
    if (escrita < 0) limpiar(i);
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
  };
  Recorrer([&](long i, long b0, long b1, long n) {
    barra(i, b0, b1);
    const double* p0 = x0.Tramo(b0, n);
    const double* p1 = x1.Tramo(b1, n);
    if (p0 == nullptr || p1 == nullptr) {
      for (long k = 1; k < n; ++k) barra(i + k, b0 + k, b1 + k);
      return;
    }
    // The rest of a stretch in place: each bar follows the one before it and so does each
    // source's bar, so each sum adds the change of one bar (Cambios of that bar alone) to the sum
    // of the bar before. The changes first, two at a time, then the sums.
    auto cambio = [](auto x, auto antes) { return CambioDe(x, antes); };
    orv::Elementos(c0 + i + 1, n - 1, cambio, p0 + 1, p0);
    orv::Elementos(c1 + i + 1, n - 1, cambio, p1 + 1, p1);
    double s0 = c0[i], s1 = c1[i];
    for (long k = 1; k < n; ++k) {
      const long j = i + k;
      s0 = s0 + (0.0 + c0[j]);
      s1 = s1 + (0.0 + c1[j]);
      c0[j] = s0;
      c1[j] = s1;
      u0[j] = static_cast<double>(b0 + k);
      u1[j] = static_cast<double>(b1 + k);
      out[j] = s0 - s1;
    }
    if (n > 1) {  // as the last bar's own step leaves them
      escrita = i + n - 1;
      base0 = c0[escrita - 1];
      base1 = c1[escrita - 1];
      ultima0 = u0[escrita - 1];
      ultima1 = u1[escrita - 1];
    }
  });
  // After the end of the shared dates a restart leaves no value (a continuation finds none there).
  if (al.bReinicio) {
    if (escrita >= 0) limpio = std::max(limpio, escrita + 1);
    limpiar(total);
    for (long k = escrita >= 0 ? escrita + 1 : 0; k < total; ++k) out[k] = YRB_SIN_VALOR;
  }
}
