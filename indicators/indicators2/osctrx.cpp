#include "indicators2/osctrx.h"

#include "mathlib/vistaserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscTRX, COscilador)

COscTRX::COscTRX(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nA + m_nB + m_nC + m_nR - 3);
}

COscTRX::~COscTRX() = default;

void COscTRX::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].i > 0 && pValores[1].i > 0 && pValores[2].i > 0) {
    m_nA = pValores[0].i;
    m_nB = pValores[1].i;
    m_nC = pValores[2].i;
  }
  if (pValores[3].i > 0) m_nR = pValores[3].i;
  m_nCampo = pValores[4].i;
  m_dBanda = pValores[5].d;
  SetPrimeraBarraValida(m_nA + m_nB + m_nC + m_nR - 3);
}

void COscTRX::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_E1, &m_E2, &m_E3});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  double* out = GetLinea(0);
  double* E1 = m_E1.GetDatos();
  double* E2 = m_E2.GetDatos();
  double* E3 = m_E3.GetDatos();
  if (E1 == nullptr || E2 == nullptr || E3 == nullptr) return;
  const int na = m_nA, nb = m_nB, nc = m_nC, r = m_nR;
  const long offset = GetOffset();
  const long inicio = std::max(lPrimera, offset);
  if (inicio > lUltima) return;
  const bool completo = inicio == offset;
  // A full calculation seeds each average where the next one first needs it; a continuation goes
  // on from the values stored at the bar before first.
  const long s1 = completo ? inicio - r - nc - nb + 2 : inicio;
  const long s2 = completo ? inicio - r - nc + 1 : inicio;
  const long s3 = completo ? inicio - r : inicio;
  if (completo) {
    m_E1.Marcar(0, s1 - 1);
    m_E2.Marcar(0, s2 - 1);
    m_E3.Marcar(0, s3 - 1);
    std::fill(out, out + inicio, YRB_SIN_VALOR);
  }
  const tagPROVEEDOR prov = GetProveedor(0);
  const orv::CVistaSerie precio(prov.Fuente, m_nCampo, prov.Linea, s1 - na + 1, lUltima);
  const double ka = 2.0 / (na + 1.0), kb = 2.0 / (nb + 1.0), kc = 2.0 / (nc + 1.0);
  // The mean of get(desde..hasta), the marker when the window starts before 0 or holds one.
  auto media = [](const auto& get, long desde, long hasta) {
    if (desde < 0) return YRB_SIN_VALOR;
    double suma = 0.0;
    for (long b = desde; b <= hasta; ++b) {
      const double v = get(b);
      if (EsSinValor(v)) return YRB_SIN_VALOR;
      suma += v;
    }
    return suma / static_cast<double>(hasta - desde + 1);
  };
  // A step of an average over x from the previous value, or its seed (the mean of its window)
  // where there is none: at its first bar in a full calculation, and after a gap.
  auto paso = [&](double previo, const auto& x, int n, double k, long i) {
    if (EsSinValor(previo)) return media(x, i - n + 1, i);
    const double v = x(i);
    return EsSinValor(v) ? YRB_SIN_VALOR : previo + k * (v - previo);
  };
  auto p = [&precio](long b) { return precio[b]; };
  auto e1 = [E1](long b) { return E1[b]; };
  auto e2 = [E2](long b) { return E2[b]; };
  // The previous values ride in registers, not through the buffers.
  auto previo = [completo](const double* E, long s) { return completo || s == 0 ? YRB_SIN_VALOR : E[s - 1]; };
  double p1 = previo(E1, s1), p2 = previo(E2, s2), p3 = previo(E3, s3);
  for (long i = s1; i <= lUltima; ++i) {
    E1[i] = p1 = paso(p1, p, na, ka, i);
    if (i >= s2) E2[i] = p2 = paso(p2, e1, nb, kb, i);
    if (i >= s3) E3[i] = p3 = paso(p3, e2, nc, kc, i);
    if (i < inicio) continue;
    const double d = E3[i - r], e = E3[i];
    if (EsSinValor(d) || EsSinValor(e))
      out[i] = YRB_SIN_VALOR;
    else
      out[i] = d != 0.0 ? (e - d) * 100.0 / d : 0.0;
  }
}
