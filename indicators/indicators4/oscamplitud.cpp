#include "indicators4/oscamplitud.h"

#include "studies1/medias.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscADR, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscOVE, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscNHL, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscUDR, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscCLE, COscAmplitudMercado)

// ---- COscADR ------------------------------------------------------------------------------------

COscADR::COscADR(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3) {}

COscADR::~COscADR() = default;

void COscADR::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  // A range starting at n or later finds the older part of its window in m_Trabajo from earlier
  // calls: with n = 3, bar 3 reads work bars 1 and 2 as well.
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}, GUARDA_DESDE_CERO, m_nPeriodo) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo, [&](long b) {
      const double a = A(b), d = D(b);
      if (EsSinValor(a) || EsSinValor(d)) return YRB_SIN_VALOR;
      // A zero count gives a 0 that still weighs in the mean, so ratios 2, 0 and 1 average 1.
      return (a == 0.0 || d == 0.0) ? 0.0 : a / d;
    });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
}

// ---- COscOVE ------------------------------------------------------------------------------------

COscOVE::COscOVE(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 10, 1), m_pMedia(std::make_unique<CEstMMExponencial>(this, 1)) {}

// Defined here because deleting the average through unique_ptr needs its complete type, which the
// header only forward declares.
COscOVE::~COscOVE() = default;

void COscOVE::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {}, GUARDA_DESDE_CERO, m_nPeriodo) == 0) return;
  EscribirDiferencia(lPrimera, lUltima);
  CopiarMedia(*m_pMedia, m_nPeriodo, lPrimera, lUltima);
}

// ---- COscNHL ------------------------------------------------------------------------------------

COscNHL::COscNHL(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 5, 1), m_pMedia(std::make_unique<CEstMMSimple>(this, 1)) {}

COscNHL::~COscNHL() = default;

void COscNHL::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {}, GUARDA_DESDE_CERO, m_nPeriodo) == 0) return;
  EscribirDiferencia(lPrimera, lUltima);
  CopiarMedia(*m_pMedia, m_nPeriodo, lPrimera, lUltima);
}

// ---- COscUDR ------------------------------------------------------------------------------------

COscUDR::COscUDR(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3, 1), m_pMedia(std::make_unique<CEstMMSimple>(this, 1)) {}

COscUDR::~COscUDR() = default;

void COscUDR::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {}, GUARDA_DESDE_CERO, m_nPeriodo) == 0) return;
  ConCampos(lUltima, [&](const auto& UV, const auto& DV) {
    // Unlike ADR, a zero divisor gives the marker here: 0 / 200 is 0, but 300 / 0 has no value.
    EscribirOculta(1, lPrimera, lUltima, [&](long b) { return Dividir(UV(b), DV(b)); });
  }, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS);
  CopiarMedia(*m_pMedia, m_nPeriodo, lPrimera, lUltima);
}

// ---- COscCLE ------------------------------------------------------------------------------------

COscCLE::COscCLE(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudMercado(NOMBRE, TIPO, pFuente, nLinea, 2),
      m_pRapida(std::make_unique<CEstMMExponencial>(this, 1)),
      m_pLenta(std::make_unique<CEstMMExponencial>(this, 2)) {}

COscCLE::~COscCLE() = default;

// A rejected pair leaves both former periods in force.
void COscCLE::ModificarParametros(st_variable* pValores) { TomarPeriodos(pValores, m_nRapida, m_nLenta); }

void COscCLE::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  // The longer period rules the warm-up: with 10 and 20, Preparar marks bars below 19.
  const long m = std::max(m_nRapida, m_nLenta);
  if (Preparar(lPrimera, lUltima, m - 1, {}, GUARDA_DESDE_CERO, m) == 0) return;
  EscribirDiferencia(lPrimera, lUltima);
  // Each average is bound to its own hidden line, so the slow one needs its own copy of the
  // differences; the end pointer is exclusive, hence the + 1.
  std::copy(GetLinea(1) + lPrimera, GetLinea(1) + lUltima + 1, GetLinea(2) + lPrimera);
  const double* rapida = CalcularMedia(*m_pRapida, m_nRapida, lPrimera, lUltima);
  const double* lenta = CalcularMedia(*m_pLenta, m_nLenta, lPrimera, lUltima);
  // Without both averages there is no difference to show, so the whole range is marked.
  if (rapida == nullptr || lenta == nullptr) {
    Marcar(lPrimera, lUltima);
    return;
  }
  double* out = GetLinea(0);
  // Starts where the longer average has a full window, since its earlier bars may hold stale
  // values.
  for (long b = std::max(lPrimera, m - 1); b <= lUltima; ++b) out[b] = Restar(rapida[b], lenta[b]);
}
