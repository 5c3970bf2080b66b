// CEjeTiempo: the time axis of one chart, shared by all its panes. It maps the positions of the
// chart's virtual space (bars 0 .. total - 1, then the empty bars at the right) to the pixel
// columns of the drawing area and back, and picks the date and time labels of the axis.
//
// Geometry. A bar b owns the pixel columns [X(b), X(b + 1)) with
//     X(b) = izquierda + C(b) - C(primera),   C(b) = floor(b * ancho)
// so the columns are anchored to the bar numbers, not to the first visible bar: scrolling by n bars
// moves the whole picture by exactly C(primera + n) - C(primera) pixels, which the engine blits
// instead of drawing again. The bar width `ancho` may be a fraction of a pixel; then several bars
// share one pixel column (the column of BarraDeX is the last bar whose X is at or before it).
//
// Labels. Each compression has a ladder of calendar units (minutes, hours, days, weeks, months,
// quarters, years, ...). The axis takes the smallest unit whose average spacing in pixels holds a
// label, and labels every bar that starts a new unit (its date or time differs in that unit from
// the bar before it) when that bar is at least a label's width after the bar where the unit last
// changed. Since the last change is never further away than the last drawn label, no two labels
// overlap, and the choice of one label never depends on where the view begins.
#pragma once

#include <vector>

#include "base/cstring.h"
#include "base/types.h"
#include "yrbcore/fuentedatos.h"

class CEjeTiempo {
public:
  // The bounds of the bar width in pixels.
  static constexpr double kAnchoMinimo = 1.0e-7;
  static constexpr double kAnchoMaximo = 100.0;
  // The width of a new chart's bars, and of a chart's after a change of compression.
  static constexpr double kAnchoInicial = 6.0;

  // The pixels of the device drawn on per pixel of the screen: 1 on the screen, the printer's
  // resolution over the screen's while the chart prints. The chart's strips, gaps and labels keep
  // their size on the paper through it (Px).
  void SetEscalaPx(double d) { m_dEscalaPx = d > 0 && d == d ? d : 1.0; }
  double GetEscalaPx() const { return m_dEscalaPx; }
  int Px(int n) const { return m_dEscalaPx == 1.0 ? n : static_cast<int>(n * m_dEscalaPx + (n < 0 ? -0.5 : 0.5)); }

  // The drawing area's pixel columns [izquierda, derecha).
  void SetArea(int izquierda, int derecha);
  int GetIzquierda() const { return m_nIzquierda; }
  int GetDerecha() const { return m_nDerecha; }
  int GetAnchoArea() const { return m_nDerecha - m_nIzquierda; }

  // The positions of the virtual space and the empty bars drawn after the last one.
  void SetTotalBarras(long lTotal);
  long GetTotalBarras() const { return m_lTotal; }
  void SetBarrasExtras(int n);
  int GetBarrasExtras() const { return m_nExtras; }

  double GetAnchoBarra() const { return m_dAncho; }
  // Sets the bar width (bounded), keeping the first visible bar. Whenever every position (the bars
  // and the empty ones after them) fits in the area at the width asked for, the bars are widened
  // to fill it: the series never sits in a part of the pane with nothing beside it.
  void SetAnchoBarra(double dAncho);

  // The first bar whose columns lie in the area (may be fractional only in width, never here).
  long GetPrimeraBarra() const { return m_lPrimera; }
  // The last bar with a pixel column in the area (it may be an empty bar after the last one).
  long GetUltimaBarra() const;
  // The last bar of the virtual space with a pixel column in the area (-1 when none).
  long GetUltimaBarraDatos() const;
  // The number of bars whose columns lie in the area.
  long GetNumBarrasVisibles() const;
  // Places the first bar, bounded so that the view never runs past the empty bars at the right.
  void SetPrimeraBarra(long lPrimera);
  long GetPrimeraMaxima() const;
  // Moves the view by n bars (positive: towards the newest); FALSE when it did not move.
  BOOL Desplazar(long n);
  // Puts the newest bar (and the empty bars after it) at the right edge.
  void MostrarUltimas();
  // Shows n bars (bounded to 1 .. every bar and the empty ones), keeping the last visible bar.
  void SetNumBarrasVisibles(long n);
  // Shows the bars primera .. ultima across the whole area.
  BOOL Zoom(long lPrimera, long lUltima);

  // The first pixel column of a bar (also for bars outside the view).
  int XDeBarra(long lBarra) const;
  // The pixel column of the bar's middle.
  int XCentro(long lBarra) const;
  // The last bar whose first column is at or before x.
  long BarraDeX(int x) const;
  // The pixels between a bar's first column and the next bar's (0 when several bars share one).
  int AnchoColumnas(long lBarra) const { return XDeBarra(lBarra + 1) - XDeBarra(lBarra); }
  // The pixels the picture moves when the first bar changes from `antes` to the current one.
  int DesplazamientoPixeles(long lAntes) const { return static_cast<int>(Columna(m_lPrimera) - Columna(lAntes)); }

  // One label of the axis.
  struct Etiqueta {
    long barra = 0;
    int x = 0;
    CString texto;
  };
  // The labels of the bars in [desde, hasta] of the virtual space `ev`, for a compression
  // (TIPO_COMPRESION and its units) and a label width in pixels.
  std::vector<Etiqueta> Etiquetas(const CYrbEV& ev, int nTipoCompresion, int nCompresion, int nAnchoEtiqueta,
                                  long lDesde, long lHasta) const;
  // The calendar unit Etiquetas uses for the current bar width (an index of the compression's
  // ladder), for tests and for the label width.
  int UnidadEtiquetas(int nTipoCompresion, int nCompresion, int nAnchoEtiqueta) const;
  // The text of a date (YYYYMMDD) and time (HHMM) at a unit of a compression's ladder.
  static CString TextoEtiqueta(int nTipoCompresion, int nUnidad, long lFecha, long lHora);
  // The longest text a label of that unit can have (the width the axis measures).
  static CString TextoModelo(int nTipoCompresion, int nUnidad);

private:
  long long Columna(long lBarra) const;
  void Acotar();

  int m_nIzquierda = 0;
  int m_nDerecha = 0;
  long m_lTotal = 0;
  int m_nExtras = 0;
  double m_dAncho = kAnchoInicial;
  double m_dEscalaPx = 1.0;
  long m_lPrimera = 0;
};
