#include "indicators2/oscmto.h"

#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscMTO, COscilador)

namespace {

// The mean of v[desde..hasta]; the marker when the window starts before 0 or holds one.
double Media(const double* v, long desde, long hasta) {
  if (desde < 0) return YRB_SIN_VALOR;
  double suma = 0.0;
  int marcas = 0;
  for (long b = desde; b <= hasta; ++b) {
    suma += v[b];
    marcas += v[b] == YRB_SIN_VALOR;
  }
  return marcas > 0 ? YRB_SIN_VALOR : suma / static_cast<double>(hasta - desde + 1);
}

// The sum of v[desde..hasta], for windows known to hold values.
inline double Suma(const double* v, long desde, long hasta) {
  double suma = 0.0;
  for (long b = desde; b <= hasta; ++b) suma += v[b];
  return suma;
}

}  // namespace

COscMTO::COscMTO(CFuenteDatos* pFuente, int nLinea, long lCampo)
    : COscilador(NOMBRE, TIPO, pFuente, nLinea), m_nCampo(static_cast<int>(lCampo)) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo + m_nM1 - 1);
}

COscMTO::~COscMTO() = default;

void COscMTO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].i > 0) m_nPeriodo = pValores[0].i;
  if (pValores[1].i > 0) m_nM1 = pValores[1].i;
  if (pValores[2].i > 0) m_nM2 = pValores[2].i;
  m_nCampo = pValores[3].i;
  m_dBanda = pValores[4].d;
  SetPrimeraBarraValida(m_nPeriodo + m_nM1 - 1);
}

void COscMTO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_M});
  if (total == 0) return;
  SituarBanda(2, lPrimera, lUltima, m_dBanda);
  double* l0 = GetLinea(0);
  double* l1 = GetLinea(1);
  double* M = m_M.GetDatos();
  if (l1 == nullptr || M == nullptr) return;
  const int n = m_nPeriodo, m1 = m_nM1, m2 = m_nM2;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  const bool completo = inicio == offset;
  const long desde = completo ? inicio - m1 + 1 : inicio;
  if (completo) {  // nothing below the range has a value
    m_M.Marcar(0, desde - 1);
    std::fill(l0, l0 + inicio, YRB_SIN_VALOR);
    std::fill(l1, l1 + inicio, YRB_SIN_VALOR);
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, desde - n, lUltima);
  for (long b = desde; b <= lUltima; ++b) {
    const double p = precio[b], antes = precio[b - n];
    M[b] = (EsSinValor(p) || EsSinValor(antes)) ? YRB_SIN_VALOR : p - antes;
  }
  // With no marker among the prices and the stored momentum the windows read, the averages are
  // plain sums; line 1 still checks its first m2 - 1 bars, whose windows reach below first.
  bool limpio = true;
  for (long b = desde - n; limpio && b <= lUltima; ++b) limpio = b >= 0 && !EsSinValor(precio[b]);
  for (long b = inicio - m1 + 1; limpio && b < desde; ++b) limpio = b >= 0 && !EsSinValor(M[b]);
  for (long b = inicio; b <= lUltima; ++b) {
    l0[b] = limpio ? Suma(M, b - m1 + 1, b) / m1 : Media(M, b - m1 + 1, b);
    l1[b] = limpio && b >= inicio + m2 - 1 ? Suma(l0, b - m2 + 1, b) / m2 : Media(l0, b - m2 + 1, b);
  }
}
