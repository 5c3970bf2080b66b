#include "indicators1/oscrsi.h"

#include "mathlib/matematicas.h"
#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscRSI, COscilador)

COscRSI::COscRSI(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(3);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nPeriodo);
}

COscRSI::~COscRSI() = default;

void COscRSI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr || pValores[0].i <= 0) return;
  m_nPeriodo = pValores[0].i;
  m_dSuperior = pValores[1].d;
  m_dInferior = pValores[2].d;
  SetPrimeraBarraValida(m_nPeriodo - 1);
}

void COscRSI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_U, &m_D, &m_AU, &m_AD});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dSuperior);
  SituarBanda(2, lPrimera, lUltima, m_dInferior);
  const int n = m_nPeriodo;
  if (lPrimera < 1 && lUltima < n - 1) return;
  if (m_U.GetDatos() == nullptr || m_D.GetDatos() == nullptr || m_AU.GetDatos() == nullptr ||
      m_AD.GetDatos() == nullptr)
    return;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  // A full calculation starts at the offset bar and seeds the averages there; anything below it
  // has no value. A later first continues from the averages stored at the bar before.
  const bool completo = inicio == offset;
  double* out = GetLinea(0);
  std::fill(out + (completo ? 0 : inicio), out + lUltima + 1, YRB_SIN_VALOR);

  const tagPROVEEDOR prov = GetProveedor(0);
  double* U = m_U.GetDatos();
  double* D = m_D.GetDatos();
  double* AU = m_AU.GetDatos();
  double* AD = m_AD.GetDatos();
  U[0] = D[0] = 0.0;
  const long desde = completo ? std::max(1L, inicio - n + 1) : inicio;
  const orv::CVistaSerie cierre(prov.Fuente, CAMPO_CIERRE, prov.Linea, desde - 1, lUltima);
  double anterior = cierre[desde - 1];
  for (long i = desde; i <= lUltima; ++i) {
    const double c = cierre[i];
    if (EsSinValor(c) || EsSinValor(anterior)) {
      U[i] = D[i] = YRB_SIN_VALOR;
    } else {
      U[i] = c > anterior ? c - anterior : 0.0;
      D[i] = anterior > c ? anterior - c : 0.0;
    }
    anterior = c;
  }

  for (long i = inicio; i <= lUltima; ++i) {
    // The seed at the offset bar, and again after a bar without value once the window is whole.
    if ((completo && i == inicio) || EsSinValor(AU[i - 1]) || EsSinValor(AD[i - 1])) {
      AU[i] = CMatematicas::MediaNormal(U, static_cast<int>(i - n + 1), static_cast<int>(i));
      AD[i] = CMatematicas::MediaNormal(D, static_cast<int>(i - n + 1), static_cast<int>(i));
    } else if (EsSinValor(U[i])) {
      AU[i] = AD[i] = YRB_SIN_VALOR;
    } else {  // Wilder's step
      AU[i] = (AU[i - 1] * (n - 1) + U[i]) / n;
      AD[i] = (AD[i - 1] * (n - 1) + D[i]) / n;
    }
    if (EsSinValor(AU[i]) || EsSinValor(AD[i])) continue;
    if (AD[i] == 0.0) {
      if (AU[i] > 0.0) out[i] = 100.0;  // only gains; both 0 (a flat window) has no value
      continue;
    }
    const double rsi = 100.0 - 100.0 / (1.0 + AU[i] / AD[i]);
    if (rsi >= 0.0) out[i] = rsi;
  }
}
