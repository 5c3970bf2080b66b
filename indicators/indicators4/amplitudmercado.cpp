/*
 * Supplies the shared steps of one-line breadth oscillators: checking periods, turning a requested
 * range into one that can be written, and running an embedded average. A derived calculation calls
 * Preparar first, which rewrites its range arguments in place, and goes on only when the answer is
 * not 0. CalcularMedia and CopiarMedia come last, because the averages read hidden lines that must
 * already be filled.
 */
#include "indicators4/amplitudmercado.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(COscAmplitudMercado, COscilador)
IMPLEMENT_DYNAMIC(COscAmplitudPeriodo, COscAmplitudMercado)

COscAmplitudMercado::COscAmplitudMercado(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea,
                                         int nOcultas)
    : COscilador(nombre, lTipo, pFuente, nLinea) {
  SetTotalLineas(1);
  // The hidden slots: grown, served and freed like line 0, never counted as output lines.
  m_Lineas.resize(static_cast<std::size_t>(1 + nOcultas));
  SetSerieContigua(TRUE);
}

COscAmplitudMercado::~COscAmplitudMercado() = default;

bool COscAmplitudMercado::TomarPeriodo(const st_variable& v, int& periodo) {
  if (v.GetInt() <= 0) return false;
  periodo = v.GetInt();
  return true;
}

bool COscAmplitudMercado::TomarPeriodos(const st_variable* pValores, int& p, int& q) {
  // Both values are tested before either is stored, so a bad second period cannot leave a
  // half-changed pair.
  if (pValores == nullptr || pValores[0].GetInt() <= 0 || pValores[1].GetInt() <= 0) return false;
  p = pValores[0].GetInt();
  q = pValores[1].GetInt();
  return true;
}

void COscAmplitudMercado::Marcar(long lDesde, long lHasta) {
  double* out = GetLinea(0);
  // An empty line has capacity 0, which makes the limit -1 and the loop writes nothing.
  const long hasta = std::min(lHasta, static_cast<long>(GetCapacidadLinea(0)) - 1);
  for (long b = std::max(lDesde, 0L); b <= hasta; ++b) out[b] = YRB_SIN_VALOR;
}

int COscAmplitudMercado::Preparar(long& lPrimera, long& lUltima, long lPrimeraConValor,
                                  std::initializer_list<CBufferCalculo*> buffers, GUARDA_CORTA guarda, long lGuarda) {
  const int total = GetTotalProveedor();
  if (total == 0 || lPrimera >= total) {
    SetTotalDatos(0, 0);
    return 0;
  }
  if (lUltima >= total) lUltima = total - 1;
  AbrirRango(lPrimera, lUltima, total);
  if (lPrimera < 0) lPrimera = 0;
  // This return comes before SetTotalDatos, so the count declared by an earlier call stands.
  if (guarda != GUARDA_NINGUNA && lUltima < lGuarda) {
    if (guarda == GUARDA_MARCA) Marcar(lPrimera, lUltima);
    return 0;
  }
  if (guarda == GUARDA_DESDE_CERO && lPrimera < lGuarda) lPrimera = 0;

  SetTotalDatos(total, 0);
  // Runs over m_Lineas rather than the output count, so a hidden line without storage also ends
  // the call.
  for (std::size_t l = 0; l < m_Lineas.size(); ++l)
    if (m_Lineas[l].datos == nullptr) return 0;
  for (CBufferCalculo* buffer : buffers)
    if (!buffer->Crecer(total)) return 0;
  // With a first valued bar of 14, a range 10..50 marks 10..13, and a range from 20 marks nothing.
  Marcar(lPrimera, std::min(lUltima, lPrimeraConValor - 1));
  return total;
}

const double* COscAmplitudMercado::CalcularMedia(CMediaMovil& media, int n, long lPrimera, long lUltima) {
  // The period is handed over on every run, as ModificarParametros of the owner only stores it.
  media.ModificarParametros(n, CString("Cierre"));
  media.Calcular(lPrimera, lUltima, YRB_MODO_NORMAL);
  CFuenteLineal& lineal = static_cast<CFuenteLineal&>(media);
  return lineal.GetCapacidadLinea(0) > lUltima ? lineal.GetLinea(0) : nullptr;
}

void COscAmplitudMercado::CopiarMedia(CMediaMovil& media, int n, long lPrimera, long lUltima) {
  const double* m = CalcularMedia(media, n, lPrimera, lUltima);
  if (m == nullptr) {
    Marcar(lPrimera, lUltima);
    return;
  }
  // With n = 5 and a range 0..20, bars 4..20 are copied and 0..3 keep the marker from Preparar.
  const long desde = std::max(lPrimera, n - 1L);
  if (desde <= lUltima) std::copy(m + desde, m + lUltima + 1, GetLinea(0) + desde);
}

// ---- COscAmplitudPeriodo ---------------------------------------------------------------------------

COscAmplitudPeriodo::COscAmplitudPeriodo(const char* nombre, long lTipo, CFuenteDatos* pFuente, int nLinea,
                                         int nPeriodo, int nOcultas)
    : COscAmplitudMercado(nombre, lTipo, pFuente, nLinea, nOcultas), m_nPeriodo(nPeriodo) {}

void COscAmplitudPeriodo::ModificarParametros(st_variable* pValores) {
  if (pValores != nullptr) TomarPeriodo(pValores[0], m_nPeriodo);
}
