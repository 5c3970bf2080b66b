/*
 * Calcular works in two passes: the first scans each block with CalcularMaximo and CalcularMinimo
 * and fills two vectors, the second turns each pair into constant stretches of the five lines.
 * Since blocks are counted back from the newest bar, one added bar moves their boundaries, so
 * earlier results can't be extended.
 */
#include "tools1/herrqli.h"

#include "tools1/lectorserie.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CHerrQLI, CHerramienta)

CHerrQLI::CHerrQLI(CFuenteDatos* pFuente, int nLinea) : CHerramienta(NOMBRE, TIPO, pFuente, nLinea) {
  SetTotalLineas(LINEAS);
  SetSerieContigua(TRUE);
}

void CHerrQLI::ModificarParametros(st_variable* pValores) {
  if (pValores == nullptr) return;
  const int bloque = pValores[0].GetInt();
  const double n1 = pValores[1].d, n2 = pValores[2].d, n3 = pValores[3].d;
  // The test comes before any assignment, so a refused call keeps the previous length and levels
  // together.
  if (bloque <= 0 || n1 == 0.0 || n2 == 0.0 || n3 == 0.0) return;
  m_nBloque = bloque;
  m_Niveles[0] = n1;
  m_Niveles[1] = n2;
  m_Niveles[2] = n3;
}

double CHerrQLI::CalcularMaximo(CFuenteDatos* pFuente, int nLinea, int nDesde, int nHasta, int nCampo) {
  double maximo = YRB_SIN_VALOR;
  const orv::CLectorSerie serie(pFuente, nCampo, nLinea);
  for (int b = std::max(nDesde, 0); b <= nHasta; ++b) {
    const double v = serie(b);
    if (EsSinValor(v)) continue;
    // The first real value replaces the marker whatever its size, so negative highs work too.
    if (EsSinValor(maximo) || v > maximo) maximo = v;
  }
  return maximo;
}

// Only bars without a value are passed over: a low of 0 or below is a price like any other
// (sub-cent and negative instruments).
double CHerrQLI::CalcularMinimo(CFuenteDatos* pFuente, int nLinea, int nDesde, int nHasta, int nCampo) {
  double minimo = YRB_SIN_VALOR;
  const orv::CLectorSerie serie(pFuente, nCampo, nLinea);
  for (int b = std::max(nDesde, 0); b <= nHasta; ++b) {
    const double v = serie(b);
    if (EsSinValor(v)) continue;
    if (EsSinValor(minimo) || v < minimo) minimo = v;
  }
  return minimo;
}

void CHerrQLI::Calcular(long lPrimera, long lUltima, YrbModoEx modo) {
  // Every call covers the whole series (last = -2 means the same); ResetLineas is not called.
  const int total = PrepararCalculo(lPrimera, lUltima, modo, {}, FALSE);
  if (total == 0) return;
  const tagPROVEEDOR prov = GetProveedor(0);
  double* lineas[LINEAS];
  for (int k = 0; k < LINEAS; ++k) {
    lineas[k] = GetLinea(k);
    if (lineas[k] == nullptr) return;
  }
  // A 64-bit length keeps total + n - 1 and the slot products from overflowing when the block is
  // very long.
  const long long n = m_nBloque;
  // Rounds up, so a partial block counts: 45 bars in blocks of 20 give 64 / 20 = 3.
  const int bloques = static_cast<int>((total + n - 1) / n);
  m_Maximos.resize(static_cast<std::size_t>(bloques));
  m_Minimos.resize(static_cast<std::size_t>(bloques));
  for (int k = 0; k < bloques; ++k) {
    // For 45 bars and n = 20 the blocks are 25..44, 5..24 and 0..4.
    const int fin = static_cast<int>(total - 1 - k * n);
    const int inicio = static_cast<int>(std::max(0LL, fin - n + 1));
    m_Maximos[static_cast<std::size_t>(k)] = CalcularMaximo(prov.Fuente, prov.Linea, inicio, fin, CAMPO_MAXIMO);
    m_Minimos[static_cast<std::size_t>(k)] = CalcularMinimo(prov.Fuente, prov.Linea, inicio, fin, CAMPO_MINIMO);
  }
  // Slot t (from bar 0) shows block bloques - 1 - t (the oldest first).
  for (int t = 0; t < bloques; ++t) {
    const double h = m_Maximos[static_cast<std::size_t>(bloques - 1 - t)];
    const double l = m_Minimos[static_cast<std::size_t>(bloques - 1 - t)];
    const bool hueco = EsSinValor(h) || EsSinValor(l);
    // High 110 and low 100 with the default levels give 107.5, 105 and 102.5.
    const double v[LINEAS] = {h, hueco ? YRB_SIN_VALOR : l + (h - l) * m_Niveles[0],
                              hueco ? YRB_SIN_VALOR : l + (h - l) * m_Niveles[1],
                              hueco ? YRB_SIN_VALOR : l + (h - l) * m_Niveles[2], l};
    // In the 45-bar case, slot 0 spreads the five-bar block over bars 0..19, and the newest block
    // gets only 40..44, cut off at total.
    const long long desde = t * n;
    const long long hasta = std::min<long long>(desde + n, total);
    for (int k = 0; k < LINEAS; ++k) std::fill(lineas[k] + desde, lineas[k] + hasta, v[k]);
  }
}
