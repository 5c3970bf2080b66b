// CReductorPixeles: the bars of a series reduced to one value set per pixel column, for views
// where more bars than pixel columns are in view. Its columns are the chart's own: the caller says
// which positions fall on each pixel (the engine anchors columns to the bar numbers, so that a
// scroll moves the picture by whole pixels), where the chart-object base's reducer counts columns
// from the first visible bar. Each column keeps the first open, the highest
// high, the lowest low, the last close and the volume of the bars whose columns fall on it (for a
// line of a calculation: its first, highest, lowest and last value). Values are read in place from
// GetSerieContigua where the source offers it. The reduction is kept while the view and the data
// stay; a new last price updates only the last column.
#pragma once

#include <functional>
#include <vector>

#include "base/types.h"
#include "yrbcore/fuentedatos.h"

struct tagCOLUMNA_PIXEL {
  int x = 0;
  double apertura = 0.0;
  double maximo = 0.0;
  double minimo = 0.0;
  double cierre = 0.0;
  double volumen = 0.0;
  long ultimaBarra = -1;  // the last bar of the source in the column
};

class CReductorPixeles {
public:
  // The bars of the source in the pixel columns [xDesde, xHasta): barraDeX(x) is the last position
  // whose column starts at or before x (positions of the chart, not bars of the source),
  // barraFuente(position) the source's bar at a position (-1: none). bPrecios: open, high, low,
  // close and volume of a price series; otherwise line nLinea of a calculation. lVersion names the
  // view (first bar, width, total): the same version and columns keep the reduction.
  void Reducir(CFuenteDatos* pFuente, BOOL bPrecios, int nLinea, int xDesde, int xHasta,
               const std::function<long(int)>& barraDeX, const std::function<long(long)>& barraFuente,
               unsigned long long lVersion);
  // The last bar of the source changed (a tick): its column is read again; FALSE when the bar is
  // not in the reduction.
  BOOL ActualizarUltima(CFuenteDatos* pFuente);
  const std::vector<tagCOLUMNA_PIXEL>& Columnas() const { return m_Columnas; }
  void Vaciar();

private:
  // Reads bars [b0, b1] of the source into a column.
  void Leer(CFuenteDatos* pFuente, long b0, long b1, tagCOLUMNA_PIXEL& c) const;

  std::vector<tagCOLUMNA_PIXEL> m_Columnas;
  CFuenteDatos* m_pFuente = nullptr;
  BOOL m_bPrecios = TRUE;
  int m_nLinea = 0;
  int m_xDesde = 0, m_xHasta = 0;
  unsigned long long m_lVersion = 0;
  long m_lTotal = -1;
  std::vector<long> m_PrimeraBarra;  // the first bar of the source in each column
};
