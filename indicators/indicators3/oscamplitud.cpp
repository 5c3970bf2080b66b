#include "indicators3/oscamplitud.h"

#include "indicators4/oscamplitud.h"
#include "studies1/medias.h"

#include <algorithm>
#include <cmath>

IMPLEMENT_DYNAMIC(COscABI, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscADI, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscARM, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscHLR, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscUDV, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscTIX, COscAmplitudPeriodo)
IMPLEMENT_DYNAMIC(COscMSI, COscAmplitudMercado)

// ---- The means of a work series -------------------------------------------------------------------

COscABI::COscABI(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3) {}
COscABI::~COscABI() = default;

void COscABI::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  // With n 3 the first full window is bars 0..2, hence n - 1 = 2.
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo, [&](long b) {
      // A missing difference hands its marker on untouched and only a real one goes through fabs:
      // 300 advances against 500 declines count as 200 here, as -200 in COscADI.
      const double v = Restar(A(b), D(b));
      return EsSinValor(v) ? v : std::fabs(v);
    });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
}

COscADI::COscADI(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3) {}
COscADI::~COscADI() = default;

void COscADI::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo, [&](long b) { return Restar(A(b), D(b)); });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
}

COscARM::COscARM(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3) {}
COscARM::~COscARM() = default;

void COscARM::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}) == 0) return;
  // No declines, or no volume on either side: the bar has no ratio.
  ConCampos(lUltima, [&](const auto& A, const auto& D, const auto& UV, const auto& DV) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo,
              [&](long b) { return Arms(A(b), D(b), UV(b), DV(b)); });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS);
}

COscHLR::COscHLR(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 5) {}
COscHLR::~COscHLR() = default;

void COscHLR::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo, [&](long b) { return Dividir(A(b), D(b)); });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
}

COscUDV::COscUDV(CFuenteDatos* pFuente, int nLinea) : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 3) {}
COscUDV::~COscUDV() = default;

void COscUDV::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1, {&m_Trabajo}) == 0) return;
  ConCampos(lUltima, [&](const auto& UV, const auto& DV) {
    Promediar(lPrimera, lUltima, m_nPeriodo, m_Trabajo, [&](long b) { return Restar(UV(b), DV(b)); });
  }, CAMPO_VOLUMEN_AVANCES, CAMPO_VOLUMEN_DESCENSOS);
}

// ---- COscTIX ------------------------------------------------------------------------------------

COscTIX::COscTIX(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudPeriodo(NOMBRE, TIPO, pFuente, nLinea, 21, 1), m_pMedia(std::make_unique<CEstMMExponencial>(this, 1)) {}

// Defined here because the header only forward-declares CEstMMExponencial, and unique_ptr needs
// the complete type to delete it.
COscTIX::~COscTIX() = default;

void COscTIX::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  if (Preparar(lPrimera, lUltima, m_nPeriodo - 1) == 0) return;
  ConCampos(lUltima, [&](const auto& A, const auto& D) {
    EscribirOculta(1, lPrimera, lUltima, [&](long b) { return Porcentaje(A(b), D(b)); });
  }, CAMPO_AVANCES, CAMPO_DESCENSOS);
  CopiarMedia(*m_pMedia, m_nPeriodo, lPrimera, lUltima);
}

// ---- COscMSI ------------------------------------------------------------------------------------

COscMSI::COscMSI(CFuenteDatos* pFuente, int nLinea)
    : COscAmplitudMercado(NOMBRE, TIPO, pFuente, nLinea), m_pCLE(std::make_unique<COscCLE>(pFuente, nLinea)) {
  if (pFuente != nullptr) m_pCLE->SetEspacioVirtual(pFuente->GetEV());
  st_variable v[] = {st_variable(m_nRapida), st_variable(m_nLenta)};
  m_pCLE->ModificarParametros(v);
}

COscMSI::~COscMSI() = default;

void COscMSI::ModificarParametros(st_variable* pValores) {
  if (!TomarPeriodos(pValores, m_nRapida, m_nLenta)) return;
  st_variable v[] = {st_variable(m_nRapida), st_variable(m_nLenta)};
  m_pCLE->ModificarParametros(v);
  // Bars calculated with the old periods no longer count: at -1 no first bar passes the
  // continuation test, so the next Calcular runs the oscillator in full.
  m_lCalculadoCLE = -1;
}

void COscMSI::Calcular(long lPrimera, long lUltima, YrbModoEx) {
  const int total = Preparar(lPrimera, lUltima, m_nLenta - 1, {}, GUARDA_MARCA, m_nLenta);
  if (total == 0) return;
  // A continuation (the bars below first unchanged) needs the oscillator only from first on.
  const bool continua = lPrimera > 0 && lPrimera - 1 <= m_lCalculadoCLE;
  // With the mark at 99, a call from bar 100 continues; one from 101 would leave bar 100
  // uncalculated, so it takes the full run.
  if (continua)
    m_pCLE->Calcular(lPrimera, lUltima, YRB_MODO_NORMAL);
  else
    m_pCLE->Calcular(-1, -1, YRB_MODO_NORMAL);
  const long hasta = continua ? lUltima : total - 1;
  // The mark is kept only if the oscillator really holds bar hasta. It can also move back: after
  // 99, a continuation over 40..60 leaves 60, as later bars may rest on replaced values.
  m_lCalculadoCLE = m_pCLE->GetTotalDatos(0) > hasta ? hasta : -1;

  const orv::CLectorSerie cle(m_pCLE.get(), 0, 0);
  const long inicio = m_nLenta - 1;
  // The sum starts from the oscillator's own value at bar q - 1 (19 for q 20). Acumular therefore
  // begins no earlier than bar q, or that value would be added twice.
  GetLinea(0)[inicio] = cle(inicio);
  Acumular(std::max(lPrimera, inicio + 1), lUltima, inicio, cle);
}
