/*
 * Condenses the bars of a price line into one open, high, low, close and volume per pixel column,
 * so that painting costs by columns, not bars. Reducir keeps its last result together with the
 * arguments and bar count that produced it, and rebuilds through Calcular only when one of them
 * differs. ActualizarUltima redoes just the last bar's column, and so needs an earlier Reducir on
 * the same source. Both place bars through ColumnaDeBarra, using the stored view.
 */
#include "chartbase/reductorcolumnas.h"

#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <cmath>

int CReductorColumnas::ColumnaDeBarra(long barra) const {
  const double o = static_cast<double>(barra + m_lDesplazamiento - m_lPrimera);
  const double c = std::floor(o * m_dAncho);
  // Tested while still a double, since converting an out-of-range value to int is undefined; the
  // negated test also turns away NaN. With m_lPrimera 100, no displacement and width 0.25, bar 107
  // gives 1.75, so column 1, shared by bars 104 to 107.
  if (!(c >= 0) || c >= m_nColumnas) return -1;
  return static_cast<int>(c);
}

const std::vector<st_Columna>& CReductorColumnas::Reducir(CFuenteDatos* pFuente, int nLinea, long lPrimera,
                                                          double dAncho, int nColumnas, long lDesplazamiento) {
  // Corrected before the comparison below: a NaN width would never equal the stored one, and a
  // zero would divide in hasta.
  if (!(dAncho > 0) || !std::isfinite(dAncho)) dAncho = 1.0;
  if (nColumnas < 0) nColumnas = 0;
  const long total = pFuente != nullptr ? pFuente->GetTotalDatos(nLinea) : 0;
  // A last bar that changes value without changing the count passes as unchanged here;
  // ActualizarUltima covers that case.
  if (m_bValido && pFuente == m_pFuente && nLinea == m_nLinea && lPrimera == m_lPrimera && dAncho == m_dAncho &&
      nColumnas == m_nColumnas && lDesplazamiento == m_lDesplazamiento && total == m_lTotal)
    return m_columnas;
  m_pFuente = pFuente;
  m_nLinea = nLinea;
  m_lPrimera = lPrimera;
  m_dAncho = dAncho;
  m_nColumnas = nColumnas;
  m_lDesplazamiento = lDesplazamiento;
  m_lTotal = total;
  m_columnas.assign(static_cast<size_t>(nColumnas), st_Columna{});
  // The source bars that can fall in the columns.
  const long desde = std::max(0L, lPrimera - lDesplazamiento);
  // A generous bound: 200 columns at width 0.25 span 800 bars, and ColumnaDeBarra drops the
  // excess. With no bars hasta is -1 and the loop does not run.
  const long hasta =
      std::min(total - 1, lPrimera - lDesplazamiento + static_cast<long>(std::ceil(nColumnas / dAncho)) + 1);
  if (pFuente != nullptr && nColumnas > 0) Calcular(desde, hasta);
  m_bValido = true;
  ++m_nReducciones;
  return m_columnas;
}

void CReductorColumnas::Calcular(long desde, long hasta) {
  CFuenteDatos* f = m_pFuente;
  const int l = m_nLinea;
  const double* cierres = f->GetSerieContigua(CAMPO_CIERRE, l);
  const double* aperturas = cierres != nullptr ? f->GetSerieContigua(CAMPO_APERTURA, l) : nullptr;
  const double* maximos = cierres != nullptr ? f->GetSerieContigua(CAMPO_MAXIMO, l) : nullptr;
  const double* minimos = cierres != nullptr ? f->GetSerieContigua(CAMPO_MINIMO, l) : nullptr;
  const double* volumenes = cierres != nullptr ? f->GetSerieContigua(CAMPO_VOLUMEN, l) : nullptr;
  auto valor = [&](const double* serie, long b, int campo) {
    return serie != nullptr ? serie[b] : f->GetDatos(static_cast<int>(b), campo, l).d;
  };
  auto otro = [&](const double* serie, long b, int campo) {
    // A field the line does not keep reads as the marker without asking bar by bar.
    if (cierres != nullptr && serie == nullptr) return YRB_SIN_VALOR;
    return valor(serie, b, campo);
  };
  // Ascending order matters: the first bar with a value sets the column's open, and the latest one
  // leaves its close.
  for (long b = desde; b <= hasta; ++b) {
    const int c = ColumnaDeBarra(b);
    if (c < 0) continue;
    // A bar without value, or with a value that is no number (a ratio over zero), adds nothing:
    // a column never reaches to infinity.
    const double cierre = valor(cierres, b, CAMPO_CIERRE);
    if (!EsValor(cierre)) continue;
    double apertura = otro(aperturas, b, CAMPO_APERTURA);
    double maximo = otro(maximos, b, CAMPO_MAXIMO);
    double minimo = otro(minimos, b, CAMPO_MINIMO);
    double volumen = otro(volumenes, b, CAMPO_VOLUMEN);
    // The open is filled in first because the substitutes for high and low use it.
    if (!EsValor(apertura)) apertura = cierre;
    if (!EsValor(maximo)) maximo = std::max(apertura, cierre);
    if (!EsValor(minimo)) minimo = std::min(apertura, cierre);
    if (!EsValor(volumen)) volumen = 0.0;
    st_Columna& col = m_columnas[static_cast<size_t>(c)];
    if (col.Vacia()) {
      col.apertura = apertura;
      col.maximo = maximo;
      col.minimo = minimo;
      col.volumen = 0.0;
      col.primera = b;
    } else {
      col.maximo = std::max(col.maximo, maximo);
      col.minimo = std::min(col.minimo, minimo);
    }
    col.cierre = cierre;
    col.volumen += volumen;
    col.ultima = b;
  }
}

bool CReductorColumnas::ActualizarUltima(CFuenteDatos* pFuente) {
  if (!m_bValido || pFuente == nullptr || pFuente != m_pFuente || pFuente->GetTotalDatos(m_nLinea) != m_lTotal)
    return false;
  const long ultima = m_lTotal - 1;
  const int c = ColumnaDeBarra(ultima);
  if (c < 0) return true;  // the last bar is out of view: nothing kept changes
  // The bars of that column: from the first bar that falls in it up to the last bar.
  long desde = ultima;
  while (desde - 1 >= 0 && ColumnaDeBarra(desde - 1) == c) --desde;
  // Emptied and rebuilt from its first bar, because a high, low or volume already merged cannot be
  // taken back out.
  m_columnas[static_cast<size_t>(c)] = st_Columna{};
  Calcular(desde, ultima);
  return true;
}
