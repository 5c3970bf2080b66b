// CReductorColumnas: a source line reduced to pixel columns, for the dense zoom-outs where more
// bars than pixel columns are in view. Series and line objects draw one column per pixel from it.
//
// The bars in view are the positions primera, primera + 1, ... of the chart; a position's offset
// o = position - primera falls in the column floor(o * ancho) (ancho: the bar width in pixels, below
// 1 when bars share columns), and the columns 0 .. nColumnas - 1 are kept. The source's bar b stands
// at position b + desplazamiento (the bars of the series that made the axis, and of its
// calculations, stand on consecutive positions).
//
// Each column holds the first open, the highest high, the lowest low, the last close and the sum
// of the volumes of its bars, read in place from the source's contiguous arrays
// (GetSerieContigua) where it offers them, else bar by bar. A bar whose close (field 0 of the line)
// is the no-value marker is left out; an open, high or low that is the marker takes the close (a
// calculation's line has only field 0), a volume that is the marker counts 0.
//
// The result is kept while the source, line, view (primera, ancho, columns, displacement) and the
// number of bars stay; Reducir then answers it at once. When only the last bar changed (a new last
// price), ActualizarUltima recomputes the column that holds it.
#pragma once

#include <vector>

class CFuenteDatos;

struct st_Columna {
  double apertura = 0.0;
  double maximo = 0.0;
  double minimo = 0.0;
  double cierre = 0.0;
  double volumen = 0.0;
  long primera = -1;  // the first and the last bar of the column (source bars); -1: an empty column
  long ultima = -1;

  bool Vacia() const { return primera < 0; }
};

class CReductorColumnas {
public:
  // The columns of the view; empty columns where no bar with a value falls.
  const std::vector<st_Columna>& Reducir(CFuenteDatos* pFuente, int nLinea, long lPrimera, double dAncho,
                                         int nColumnas, long lDesplazamiento = 0);
  // The last bar of the source changed (same number of bars): its column is recomputed. FALSE when
  // nothing is kept for that source or the number of bars changed (the next Reducir recomputes).
  bool ActualizarUltima(CFuenteDatos* pFuente);
  // Forgets what is kept.
  void Invalidar() { m_bValido = false; }
  // How many full reductions were made (a measure for tests).
  int GetReducciones() const { return m_nReducciones; }

private:
  void Calcular(long desde, long hasta);  // source bars desde..hasta into the columns (reset first)
  int ColumnaDeBarra(long barra) const;

  CFuenteDatos* m_pFuente = nullptr;
  int m_nLinea = 0;
  long m_lPrimera = 0;
  double m_dAncho = 1.0;
  int m_nColumnas = 0;
  long m_lDesplazamiento = 0;
  long m_lTotal = 0;
  bool m_bValido = false;
  int m_nReducciones = 0;
  std::vector<st_Columna> m_columnas;
};
