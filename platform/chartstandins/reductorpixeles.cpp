/*
 * Reduces the bars of a source to one open-high-low-close-volume set per pixel column, and caches
 * the result. Reducir maps each column to a range of source bars and has Leer fold that range;
 * ActualizarUltima folds the last range again after a tick. m_Columnas and m_PrimeraBarra grow in
 * step, so the same index gives a column and its first bar.
 */
#include "chartstandins/reductorpixeles.h"

#include <algorithm>

#include "yrbcore/variable.h"

void CReductorPixeles::Vaciar() {
  m_Columnas.clear();
  m_PrimeraBarra.clear();
  m_pFuente = nullptr;
  // With no source Reducir computes a total of 0, so -1 makes even that call rebuild.
  m_lTotal = -1;
}

void CReductorPixeles::Leer(CFuenteDatos* pFuente, long b0, long b1, tagCOLUMNA_PIXEL& c) const {
  c.apertura = c.maximo = c.minimo = c.cierre = YRB_SIN_VALOR;
  c.volumen = 0.0;
  c.ultimaBarra = -1;
  auto anadir = [&](double o, double h, double l, double cl, double v, long b) {
    // A bar lacking both close and high leaves the column untouched, ultimaBarra included. Bars
    // 10/12/9/11 and 11/15/10/14 fold to 10/15/9/14.
    if (cl == YRB_SIN_VALOR && h == YRB_SIN_VALOR) return;
    if (c.apertura == YRB_SIN_VALOR) c.apertura = o;
    if (h != YRB_SIN_VALOR) c.maximo = c.maximo == YRB_SIN_VALOR ? h : std::max(c.maximo, h);
    if (l != YRB_SIN_VALOR) c.minimo = c.minimo == YRB_SIN_VALOR ? l : std::min(c.minimo, l);
    if (cl != YRB_SIN_VALOR) c.cierre = cl;
    if (v != YRB_SIN_VALOR) c.volumen += v;
    c.ultimaBarra = b;
  };
  if (m_bPrecios) {
    const double* o = pFuente->GetSerieContigua(CAMPO_APERTURA, 0);
    const double* h = pFuente->GetSerieContigua(CAMPO_MAXIMO, 0);
    const double* l = pFuente->GetSerieContigua(CAMPO_MINIMO, 0);
    const double* cl = pFuente->GetSerieContigua(CAMPO_CIERRE, 0);
    const double* v = pFuente->GetSerieContigua(CAMPO_VOLUMEN, 0);
    // Direct reading needs all five arrays; if one is missing, every field goes through GetDatos.
    if (o && h && l && cl && v) {
      for (long b = b0; b <= b1; ++b) anadir(o[b], h[b], l[b], cl[b], v[b], b);
    } else {
      for (long b = b0; b <= b1; ++b) {
        const int i = static_cast<int>(b);
        anadir(pFuente->GetDatos(i, CAMPO_APERTURA, 0), pFuente->GetDatos(i, CAMPO_MAXIMO, 0),
               pFuente->GetDatos(i, CAMPO_MINIMO, 0), pFuente->GetDatos(i, CAMPO_CIERRE, 0),
               pFuente->GetDatos(i, CAMPO_VOLUMEN, 0), b);
      }
    }
  } else {
    const double* s = pFuente->GetSerieContigua(0, m_nLinea);
    for (long b = b0; b <= b1; ++b) {
      const double x = s != nullptr ? s[b] : pFuente->GetDatos(static_cast<int>(b), 0, m_nLinea).GetDouble();
      anadir(x, x, x, x, 0.0, b);
    }
  }
}

void CReductorPixeles::Reducir(CFuenteDatos* pFuente, BOOL bPrecios, int nLinea, int xDesde, int xHasta,
                               const std::function<long(int)>& barraDeX, const std::function<long(long)>& barraFuente,
                               unsigned long long lVersion) {
  const long total = pFuente != nullptr ? pFuente->GetTotalDatos(bPrecios ? 0 : nLinea) : 0;
  // Neither changed values under the same total nor a different barraDeX is noticed here: the
  // caller must change lVersion or call Vaciar.
  if (pFuente == m_pFuente && bPrecios == m_bPrecios && nLinea == m_nLinea && xDesde == m_xDesde &&
      xHasta == m_xHasta && lVersion == m_lVersion && total == m_lTotal)
    return;
  m_pFuente = pFuente;
  m_bPrecios = bPrecios;
  m_nLinea = nLinea;
  m_xDesde = xDesde;
  m_xHasta = xHasta;
  m_lVersion = lVersion;
  m_lTotal = total;
  m_Columnas.clear();
  m_PrimeraBarra.clear();
  if (pFuente == nullptr || xHasta <= xDesde || total <= 0) return;
  // Starting from the pixel before the range leaves out bars whose column began further left.
  long anterior = barraDeX(xDesde - 1);
  for (int x = xDesde; x < xHasta; ++x) {
    const long hasta = barraDeX(x);
    if (hasta <= anterior) continue;  // no bar starts in this column
    // The positions (anterior, hasta] lie in the column; their bars in the source.
    long b0 = -1, b1 = -1;
    // Positions without a source bar are skipped from both ends: with 10 to 12 in the column and
    // none at 10, b0 comes from 11.
    for (long p = anterior + 1; p <= hasta && b0 < 0; ++p) b0 = barraFuente(p);
    for (long p = hasta; p > anterior && b1 < 0; --p) b1 = barraFuente(p);
    // Must advance before the checks below, or the next column would take these positions too.
    anterior = hasta;
    if (b0 < 0 || b1 < 0) continue;
    b0 = std::max(0L, b0);
    b1 = std::min(total - 1, b1);
    if (b1 < b0) continue;
    tagCOLUMNA_PIXEL c;
    c.x = x;
    Leer(pFuente, b0, b1, c);
    if (c.ultimaBarra < 0) continue;
    m_Columnas.push_back(c);
    m_PrimeraBarra.push_back(b0);
  }
}

BOOL CReductorPixeles::ActualizarUltima(CFuenteDatos* pFuente) {
  if (pFuente != m_pFuente || m_Columnas.empty()) return FALSE;
  const long ultima = pFuente->GetTotalDatos(m_bPrecios ? 0 : m_nLinea) - 1;
  tagCOLUMNA_PIXEL& c = m_Columnas.back();
  // An appended bar also ends here, and the caller has to run Reducir.
  if (ultima != c.ultimaBarra) return FALSE;
  const int x = c.x;
  // The whole column is read again because a high or volume already folded in cannot be taken
  // back.
  Leer(pFuente, m_PrimeraBarra.back(), ultima, c);
  c.x = x;
  return TRUE;
}
