// COGBasico: a chart object defined by two points (lines, rectangles, ellipses, rulers...).
// COGBasicoNpt: one defined by N points (triangles, the parallel-lines tool...).
//
// Points. The object keeps its points as chart points (m_Punto, st_punto) and, after each paint,
// the same points in pixels (m_PuntoCart). Pintar converts the chart points, selects a pen of the
// object's colour, style and width and a brush of its fill colour, and calls Dibujar with the
// pixels; then it rebuilds the hit region (CrearRegion) and puts the tracker on the points.
//
// Drawing (the drawing flag set, the object just made by a drawing tool): the press places the
// first point, the drag draws the rubber band (DibujarXOR, drawn twice to erase), the release
// places the second point and ends the drawing (the flag clears). An N-point object places its
// first point on the press and each further point on a release away from the last one placed (a
// three-point tool takes three clicks); the drawing ends with the last point.
//
// Selected: a press on a handle of the tracker resizes, a press inside the region moves; the drag
// draws the rubber band of the object as it would be, the release places it (its chart points
// follow). The handlers answer nonzero when they placed, moved or resized the object (or took the
// press that starts it); the engine then calls AjustarALineas and repaints.
//
// The tracker of a two-point object has its rectangle from the first point (left, top) to the
// second (right, bottom), not normalised, so a handle at column 0, row 0 stands on the first point
// and one at column 2, row 2 on the second.
//
// Prolongations and hit bands. ProlongarSegmento extends a segment along its slope to the left
// and right edges of a rectangle; a vertical segment or a single point is not prolonged.
// PoligonoBanda gives the band of 3 pixels on each side of a segment (across it vertically for a
// flat segment, horizontally for a steep or vertical one; a square around a single point).
#pragma once

#include "base/collections.h"
#include "base/geometry.h"
#include "chartbase/objetografico.h"

class COGBasico : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGBasico)
public:
  COGBasico(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
            CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGBasico() override;

  // ---- CObjectGDI ----------------------------------------------------------------------------------
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point, LPARAM lParam) override;
  // The region, or a handle of the tracker while selected.
  int PtInObject(CPoint point) override;
  // Nonzero when the point lies within 3 pixels of the drawn segment (its straight line, inside the
  // segment's extent).
  int HitTest(CPoint point) override;
  // The base's fields, then the two points and the drawing state.
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  void OnChangeEV(int nMotivo) override;

  // ---- CObjetoGrafico ------------------------------------------------------------------------------
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // The tracker's handles while selected.
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  void Move(CPoint point) override;
  void SaveStatus() override;
  void RestoreStatus() override;
  void GetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  void SetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  void GetPuntos(CArray<st_punto>& puntos, int nLinea) override;
  void SetPuntos(CArray<st_punto>& puntos, int nLinea) override;
  // The value of the straight line through the two points at the price source's last bar (the
  // line taken as prolonged both ways); YRB_SIN_VALOR when both points share a position.
  double ObtenerValorPrecio(int nLinea) override;
  void CalcularTracker(int nLinea) override;

  // ---- the two-point operations, in their order ----------------------------------------------------
  // Draws the object between two pixels with the pen and brush selected: here the segment,
  // prolonged to the pane's edges as the prolongation switches say.
  virtual void Dibujar(CDC* pDC, CPoint p1, CPoint p2);
  // The rubber band: Dibujar under R2_NOTXORPEN with a pen of the dragging colour.
  virtual void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2);
  void RedibujarBanda(CDC* pDC) override;
  // Rebuilds the hit region and hands it to the tracker: here the band of the (prolonged) segment.
  virtual void CrearRegion(CPoint p1, CPoint p2);
  virtual void BorrarRegion();
  // CrearRegion on the current pixels.
  virtual void RecalcRegion();

  // ---- helpers -------------------------------------------------------------------------------------
  // The segment p1-p2 extended to the left edge (bIzquierda) and right edge (bDerecha) of rect,
  // into *pA (the end on p1's side) and *pB. FALSE, ends unchanged, when the segment is vertical
  // or a single point.
  static BOOL ProlongarSegmento(CPoint p1, CPoint p2, const CRect& rect, BOOL bIzquierda, BOOL bDerecha, CPoint* pA,
                                CPoint* pB);
  // The four corners of the band of nAncho pixels on each side of the segment a-b.
  static void PoligonoBanda(CPoint a, CPoint b, int nAncho, CPoint poligono[4]);
  // The part of segment *pA-*pB inside the pane rectangle grown by the hit band (the ends moved
  // onto its edges where it leaves it); FALSE, ends unchanged, when no part of it lies there.
  static BOOL RecortarSegmento(CPoint* pA, CPoint* pB, const CRect& panel);
  // Makes the hit region the band of 3 pixels on each side of segment a-b (the part of it inside
  // the pane, when the pane has a size) and hands it to the tracker; the band's corners go to
  // poligono. FALSE, with an empty region and poligono untouched, when no part of the segment
  // lies in the pane.
  BOOL RegionDeBanda(CPoint a, CPoint b, CPoint poligono[4]);
  // The pixels the object's segment is drawn between (prolonged as the switches say).
  void GetSegmentoDibujado(CPoint p1, CPoint p2, CPoint* pA, CPoint* pB);
  // Places the points from pixels (chart points follow).
  void SetPuntosPixel(CPoint p1, CPoint p2);
  const st_punto& GetPunto(int n) const { return m_Punto[n & 1]; }
  CPoint GetPuntoCart(int n) const { return m_PuntoCart[n & 1]; }
  BOOL GetTrackerEnUso() const { return m_bTrackerEnUso; }
  COLORREF GetColorArrastre() const { return m_crArrastre; }
  void SetColorArrastre(COLORREF cr) { m_crArrastre = cr; }
  // The pen of the object (its width scaled while printing).
  void CrearPluma(CPen& pluma, COLORREF crColor);

protected:
  st_punto m_Punto[2];
  CPoint m_PuntoCart[2];
  int m_nPuntosColocados = 0;  // while drawing: 0, 1 or 2
  BOOL m_bTrackerEnUso = FALSE;
  COLORREF m_crArrastre = 0x808080;
  // The band drawn now while drawing or dragging (valid while m_bBanda).
  CPoint m_ptBanda[2];
  BOOL m_bBanda = FALSE;
  // What SaveStatus kept.
  st_punto m_PuntoGuardado[2];
  CPoint m_PuntoCartGuardado[2];
};

class COGBasicoNpt : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGBasicoNpt)
public:
  COGBasicoNpt(int nPuntos, CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
               CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGBasicoNpt() override;

  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point, LPARAM lParam) override;
  int PtInObject(CPoint point) override;
  // The base's fields, then the number of points and each point.
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  void OnChangeEV(int nMotivo) override;

  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  void Move(CPoint point) override;
  void SaveStatus() override;
  void RestoreStatus() override;
  void GetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  void SetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  void GetPuntos(CArray<st_punto>& puntos, int nLinea) override;
  void SetPuntos(CArray<st_punto>& puntos, int nLinea) override;
  void CalcularTracker(int nLinea) override;

  // ---- the N-point operations, in their order ------------------------------------------------------
  // Draws the object through its GetNumPuntos pixels: here the polyline of the points placed.
  virtual void Dibujar(CDC* pDC, CPoint* pPuntos);
  virtual void DibujarXOR(CDC* pDC, CPoint* pPuntos);
  // The band of the points placed so far while drawing, of the dragged points otherwise.
  void RedibujarBanda(CDC* pDC) override;
  // Rebuilds the hit region: here the bands of the polyline's segments.
  virtual void CrearRegion(CPoint* pPuntos);
  virtual void BorrarRegion();
  virtual void RecalcRegion();
  // The number of points of the object.
  virtual int GetNumPuntos() { return m_nPuntos; }

  int GetNumPuntosColocados() const { return m_nPuntosColocados; }
  // The smallest and the largest x and y of the pixels.
  CPoint MinCoorXY() const;
  CPoint MaxCoorXY() const;
  void SetPuntosPixel(const CPoint* pPuntos, int n);

protected:
  int m_nPuntos;
  int m_nPuntosColocados = 0;
  CArray<st_punto> m_aPuntos;
  CArray<CPoint> m_aPuntosCart;
  BOOL m_bTrackerEnUso = FALSE;
  COLORREF m_crArrastre = 0x808080;
  BOOL m_bBanda = FALSE;
  CArray<CPoint> m_aBanda;
  CArray<st_punto> m_aPuntosGuardados;
};
