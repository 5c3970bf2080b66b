#include "indicators2/osccko.h"

#include "mathlib/matematicas.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscCKO, COscilador)

namespace {

// The exponential average of period n over bars desde..hasta, each step from the bar before:
// e + k (v - e) with k = 2 / (n + 1), the step of CMatematicas::MediaExponencial written in the
// loop so that k is worked out once. A step from or on a bar without value has no value.
void Exponencial(const double* v, double* e, long n, long desde, long hasta) {
  const double k = 2.0 / static_cast<double>(n + 1);
  for (long b = desde; b <= hasta; ++b) {
    const double antes = e[b - 1], x = v[b];
    e[b] = AlgunoSinValor(antes, x) ? YRB_SIN_VALOR : antes + k * (x - antes);
  }
}

}  // namespace

COscCKO::COscCKO(CFuenteDatos* pFuente, int nLinea) : COscilador(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(2);
  SetSerieContigua(TRUE);
  SetPrimeraBarraValida(m_nLenta - 1);
  m_pACD = new COscACD(pFuente, nLinea);
  if (pFuente != nullptr) m_pACD->SetEspacioVirtual(pFuente->GetEV());
}

COscCKO::~COscCKO() {
  delete m_pACD;
  m_pACD = nullptr;
}

void COscCKO::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  if (pValores[0].GetInt() > 0 && pValores[1].GetInt() > 0) {
    m_nRapida = pValores[0].GetInt();
    m_nLenta = pValores[1].GetInt();
  }
  m_dBanda = pValores[2].GetDouble();
  SetPrimeraBarraValida(m_nLenta - 1);
}

void COscCKO::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {&m_F, &m_S});
  if (total == 0) return;
  SituarBanda(1, lPrimera, lUltima, m_dBanda);
  if (m_F.GetDatos() == nullptr || m_S.GetDatos() == nullptr) return;
  const long f = m_nRapida, w = m_nLenta;
  const long offset = GetPrimeraBarraValida();
  const bool completo = lPrimera <= offset;
  const long primera = std::max(lPrimera, offset);
  if (primera > lUltima) return;
  const long s = primera - (w - 1);

  m_pACD->Calcular(s, lUltima, modo);
  const double* acd = m_pACD->GetLinea(0);
  if (acd == nullptr || m_pACD->GetCapacidadLinea(0) < total) return;
  double* F = m_F.GetDatos();
  double* S = m_S.GetDatos();
  m_F.Marcar(primera, lUltima);
  m_S.Marcar(primera, lUltima);

  // Fast average: seeded f - 1 bars after s on a full calculation; a continuation recomputes from
  // s on, from the value left at s - 1.
  long b = s;
  if (completo) {
    const long semilla = s + f - 1;
    if (semilla <= lUltima) F[semilla] = CMatematicas::MediaNormal(acd, static_cast<int>(s), static_cast<int>(semilla));
    b = semilla + 1;
  }
  Exponencial(acd, F, f, b, lUltima);

  // Slow average: seeded at the first bar of a full calculation.
  b = primera;
  if (completo) {
    S[primera] = CMatematicas::MediaNormal(acd, static_cast<int>(primera - w + 1), static_cast<int>(primera));
    b = primera + 1;
  }
  Exponencial(acd, S, w, b, lUltima);

  double* out = GetLinea(0);
  for (b = primera; b <= lUltima; ++b) out[b] = AlgunoSinValor(F[b], S[b]) ? YRB_SIN_VALOR : F[b] - S[b];
}
