// Time cycles: vertical lines across the whole height of a chart pane.
//
// COGCiclos, the time cycles: lines an even number of bars apart (the spacing), repeated to the
// left and to the right of an origin line over the visible chart. The press of the drawing tool
// places the origin, the drag shows the first cycle (the origin line and the line one spacing
// away, to either side) and the release gives the spacing: the bars between the two, 5 when the
// release falls on the origin's bar. Selected, a drag on a line's handle stretches or compresses
// the spacing (CTrackerCiclos), a drag anywhere else on the lines moves the whole grid in whole
// bars. The stored spacing is never below 1, so every loop over the grid steps forward.
//
// COGCiclosFibo, the Fibonacci time cycles: an origin line and lines 1, 3, 6, 11, 19, 32 ... bars
// after it (gaps of 1, 2, 3, 5, 8, 13 ... bars) up to the right edge of the pane. The drawing
// tool takes the origin alone; selected, the lines move together (its tracker does not resize).
//
// Positions are those of the chart's virtual space (its common bar axis); x(p) is the scale's
// pixel of p minus the first visible position. Both objects keep their origin in their first
// point (date, time and price), so they stay on their dates through zoom, scroll and compression
// changes; the command string adds the spacing (field 310) to the two-point object's fields.
#pragma once

#include "chartbase/ogbasico.h"
#include "chartbase/trackerbasico.h"

#include <vector>

class COGCiclos;

// The tracker of the time cycles: a top and a bottom handle on every line of the grid. A press on
// a handle grabs the grid line nearest the pointer and starts a stretch; each pointer position
// then moves that line and keeps its neighbour (see NormalizarRectNoMinMax).
class CTrackerCiclos : public CTrackerBasico {
  DECLARE_DYNAMIC(CTrackerCiclos)
public:
  CTrackerCiclos(CArray<AFX_SELECCIONINFO>* pHandles, int nColumnas, int nFilas);
  ~CTrackerCiclos() override;

  // 0 off the tracker. On a handle: the resize starts with the grabbed line and the first and
  // last lines of the grid noted (relative to the first visible position); elsewhere on the
  // lines: the move starts.
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;

  int GetPosicionBarra() const { return m_nPosicionBarra; }
  void SetPosicionBarra(int n) { m_nPosicionBarra = n; }
  // Puts the two handles of each of nLineas lines on the grid (nothing changes when the grid has
  // that many lines already).
  void PonerHandlesLineas(int nLineas);

protected:
  // During a stretch, the step from the pointer's last position to pt: the origin and the spacing
  // of the owner change as the grabbed line follows the pointer (the rectangle is left alone).
  // During a move, the rectangle follows the pointer.
  void NormalizarRectNoMinMax(CRect* pRect, CPoint pt) override;
  // The grid line nearest x (relative to the first visible position); of two equally near the
  // left one; beyond the grid, its first or last line.
  int BuscaBarraIzq(int x);
  COGCiclos* GetCiclos() const;

  int m_nPosicionBarra = 0;
  int m_nLineaAsida = 0;    // the grabbed line
  int m_nPrimeraAsida = 0;  // the first and the last line at the press
  int m_nUltimaAsida = 0;
  int m_nBarraRaton = 0;    // the pointer's position at the last step of the stretch
};

class COGCiclos : public COGBasico {
  DECLARE_DYNAMIC(COGCiclos)
public:
  COGCiclos(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
            CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGCiclos() override;

  // ---- CObjectGDI ----------------------------------------------------------------------------------
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  // The two-point object's fields, then the spacing (310).
  CString GetCommand() override;
  // Reads the two-point object's fields and the spacing (held at 1 or more); the origin follows
  // from the first point.
  void SetCommand(CString strCommand) override;

  // ---- CObjetoGrafico / COGBasico ------------------------------------------------------------------
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // The grid: while the tool draws it, the origin line and the line of the drag's signed spacing;
  // otherwise the origin, the next line and the lines to the left down to the first visible
  // position and to the right up to the last one (lines far outside the pane are skipped).
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // The rubber band of a drag: the origin line and the next one.
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  // The band of the creation drag, or of the grid being moved or stretched.
  void RedibujarBanda(CDC* pDC) override;
  // A strip 4 pixels wide over the pane's height around every line of the grid.
  void CrearRegion(CPoint p1, CPoint p2) override;
  void RecalcRegion() override;
  void CalcularTracker(int nLinea) override;

  // ---- own ------------------------------------------------------------------------------------------
  CString CrearCommand() override;
  int GetOrigenBarra() const { return m_nOrigen; }
  // Sets the origin (the previous one kept) and puts the first point on it.
  void SetOrigenBarra(int n);
  int GetDifBarra() const { return m_nDifBarra; }
  // Sets the spacing, at least 1 (the previous one kept); the second point lies one spacing after
  // the origin.
  void SetDifBarra(int n);
  int GetOrigenAnterior() const { return m_nOrigenAnterior; }
  int GetDifAnterior() const { return m_nDifAnterior; }
  int GetPrimeraBarra() const { return m_nPrimera; }
  int GetUltimaBarra() const { return m_nUltima; }
  int GetNumLineas() const { return m_nLineas; }
  int GetAnchoCiclo() const { return m_nAnchoCiclo; }
  // The spacing the creation drag shows now (signed: the pointer may lie left of the origin).
  int GetDifCreacion() const { return m_nDifCreacion; }
  // The first and the last visible position of the chart.
  int GetBarraInicio();
  int GetBarraFinal();
  // The scale's position (relative to the first visible one) of an x.
  int GetBarraDeX(int x);

protected:
  // The tracker on the last drawing: a top and a bottom handle on each line, its rectangle from
  // the first line to the last.
  void CambioTracker();
  // The origin from the first point's date and time.
  void CalcStatus();

private:
  // The lines of a grid: k from kDesde to kHasta, at origin + k * spacing.
  struct Rejilla {
    long long kDesde = 0, kHasta = 1;
  };
  Rejilla CalcularRejilla(int nOrigen, int nDif);
  // Notes the first and last line, their x and the number of lines of a grid.
  void AnotarRejilla(int nOrigen, int nDif, const Rejilla& r);
  // Draws the lines of origin and spacing nDif; bBanda: only the origin line and the next one.
  void DibujarLineas(CDC* pDC, int nOrigen, int nDif, bool bBanda);
  void DibujarBanda(CDC* pDC, int nOrigen, int nDif);
  // The x of a position.
  int XDePosicion(long long nPosicion);
  // The chart point of a position with a price.
  st_punto PuntoDePosicion(long long nPosicion, double dPrecio);
  // Moves the origin by the pointer's travel from m_xRaton, in whole bars.
  void MoverPorRaton(int x);

  int m_nOrigen = 0;
  int m_nOrigenAnterior = 0;
  int m_nDifBarra = 1;
  int m_nDifAnterior = 1;
  int m_nDifCreacion = 0;
  int m_nPrimera = 0;
  int m_nUltima = 1;
  int m_nLineas = 0;
  int m_xPrimera = 0;
  int m_xUltima = 0;
  int m_nAnchoCiclo = 0;
  int m_xRaton = 0;
  // The band drawn now while dragging: its origin and spacing; and both at the press.
  int m_nOrigenBanda = 0;
  int m_nDifBanda = 1;
  int m_nOrigenPulsacion = 0;
  int m_nDifPulsacion = 1;
};

class COGCiclosFibo : public COGBasico {
  DECLARE_DYNAMIC(COGCiclosFibo)
public:
  COGCiclosFibo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGCiclosFibo() override;

  // While the tool draws it: the press places the origin; the release ends it there.
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;

  // While the tool draws it, the origin line once (the drag leaves it standing); otherwise the
  // origin line at p1.x and the lines 1, 3, 6, 11, 19 ... bars after it while they lie left of
  // the pane's right edge.
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // A strip 4 pixels wide over the pane's height around every line.
  void CrearRegion(CPoint p1, CPoint p2) override;
  void CalcularTracker(int nLinea) override;

  int GetNumLineas() const { return m_nLineas; }
  int GetOrigenRel() const { return m_nOrigenRel; }
  int GetUltimaRel() const { return m_nUltimaRel; }

protected:
  // A top and a bottom handle on every line, its rectangle from the origin line to the last.
  void CambioTracker(CDC* pDC);

private:
  // The origin's position relative to the first visible one: the first point's, or while the
  // lines are dragged, that of p1 (the band's origin).
  long long OrigenRel(CPoint p1);
  // The x of the lines after the origin nRel (their offsets from the origin in *pDesplazamientos)
  // while they lie left of rc's right edge.
  std::vector<int> XLineas(long long nRel, const CRect& rc, std::vector<int>* pDesplazamientos);
  // Notes the lines of a drawing: the origin's x and position, the last line's, the offsets.
  void AnotarLineas(long long nRel, int xOrigen, const std::vector<int>& xs, const std::vector<int>& desplazamientos);

  int m_nOrigenRel = 0;
  int m_nUltimaRel = 0;
  int m_nLineas = 0;
  int m_xOrigen = 0;
  int m_xUltima = 0;
  std::vector<int> m_desplazamientos;  // of each line from the origin (the origin's 0 first)
  // Whether the origin line is drawn at the next drawing during the creation drag: one switch per
  // object, so two objects drawn one after the other never hide each other's origin line.
  BOOL m_bTrazarOrigen = TRUE;
};

namespace orv {

// Registers the time-cycle classes and their drawing tools (17, 19).
void RegistrarClasesCiclos();

}  // namespace orv
