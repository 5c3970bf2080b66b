// Shapes and markers of a chart pane.
//
// Two-point shapes drawn in the box of a drag: COGArco (the quarter ellipse between the points,
// centred on (x1, y2)), COGCircle (a circle on the larger extent of the drag, the first point a
// corner of its square), COGElipse, COGRectangulo (drawn one pixel wider on the right than its hit
// region), COGRombo (the rhombus of the box's edge middles, the same whichever way it is dragged)
// and COGZoom (a box that, when released, zooms the chart to the bars under its corners and
// removes itself). A three-point COGTriangulo, placed a click per corner, whose handles stand on a
// grid of bars by pixels. One-point markers: COGArrowUp and COGArrowDown (a fixed-size arrow below
// or above the point; they move but never resize), COGCruz (a crosshair across the whole pane) and
// COGLineaVertical (a vertical line across the whole pane).
//
// Colours, style, width, fill, alerts, property pages and the command string are the bases'.
#pragma once

#include "chartbase/ogbasico.h"
#include "figures2/claveregion.h"

class CPrintGDI;

class COGArco : public COGBasico {
  DECLARE_DYNAMIC(COGArco)
public:
  COGArco(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
          CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGArco() override;
  // The base's alerts on the line through the two points.
  int TieneAlertas() override { return 1; }
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  // The box of the whole ellipse and the start and end of the quarter drawn counterclockwise;
  // FALSE when the points share a row or a column (nothing is drawn).
  static BOOL Geometria(CPoint p1, CPoint p2, CRect* pCaja, CPoint* pInicio, CPoint* pFin);

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

class COGCircle : public COGBasico {
  DECLARE_DYNAMIC(COGCircle)
public:
  COGCircle(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
            CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGCircle() override;
  // The base's alerts on the line through the two points.
  int TieneAlertas() override { return 1; }
  // Draws the circle and builds its hit region, the disc of the same box.
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // The region is built while drawing.
  void CrearRegion(CPoint p1, CPoint p2) override;
  // The square box of the circle: p1 is a corner, the side the larger extent of the drag.
  static CRect Caja(CPoint p1, CPoint p2);

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

class COGElipse : public COGBasico {
  DECLARE_DYNAMIC(COGElipse)
public:
  COGElipse(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
            CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGElipse() override;
  // The base's alerts on the line through the two points.
  int TieneAlertas() override { return 1; }
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

class COGRectangulo : public COGBasico {
  DECLARE_DYNAMIC(COGRectangulo)
public:
  COGRectangulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGRectangulo() override;
  // The base's alerts on the line through the two points.
  int TieneAlertas() override { return 1; }
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

class COGRombo : public COGBasico {
  DECLARE_DYNAMIC(COGRombo)
public:
  COGRombo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
           CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGRombo() override;
  // The base's alerts on the line through the two points.
  int TieneAlertas() override { return 1; }
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // The polygon of the corners the last paint kept.
  void CrearRegion(CPoint p1, CPoint p2) override;
  // The corners (top, right, bottom, left) of the rhombus in the box of two points.
  static void Esquinas(CPoint p1, CPoint p2, CPoint esquinas[4]);
  const CPoint* GetEsquinas() const { return m_Esquinas; }

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  CPoint m_Esquinas[4];
};

class COGZoom : public COGBasico {
  DECLARE_DYNAMIC(COGZoom)
public:
  COGZoom(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
          CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGZoom() override;
  // Places the box, zooms the chart to the bars under its corners (numbered in the whole series)
  // and removes the box from its pane.
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
};

class COGTriangulo : public COGBasicoNpt {
  DECLARE_DYNAMIC(COGTriangulo)
public:
  COGTriangulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
               CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGTriangulo() override;
  void CrearRegion(CPoint* pPuntos) override;
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;
  // Only the edges placed so far, under R2_NOTXORPEN.
  void DibujarXOR(CDC* pDC, CPoint* pPuntos) override;
  void CalcularTracker(int nLinea) override;
  // The handles of the placed corners on a grid of bars (across) by pixels (down) over the
  // corners' bounding box.
  void CambioTracker();

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

// The seven points of an arrow at P: its tip, the head's corners and the shaft. The sizes (head
// overhang, shaft width, head depth, shaft length, offset) are scaled by the print context when
// one is given.
void PoligonoFlecha(CPoint p, bool bArriba, const CPrintGDI* pImpresion, CPoint puntos[7]);

class COGFlecha : public COGBasicoNpt {
  DECLARE_DYNAMIC(COGFlecha)
public:
  COGFlecha(bool bArriba, CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
            CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGFlecha() override;
  void CrearRegion(CPoint* pPuntos) override;
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;
  void CalcularTracker(int nLinea) override;
  // The tracker's rectangle: from the head's left corner to the shaft's left edge, between the
  // tip and the head's base.
  CRect RectTracker(CPoint p) const;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  bool m_bArriba;
};

class COGArrowUp : public COGFlecha {
  DECLARE_DYNAMIC(COGArrowUp)
public:
  COGArrowUp(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
             CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGArrowUp() override;
};

class COGArrowDown : public COGFlecha {
  DECLARE_DYNAMIC(COGArrowDown)
public:
  COGArrowDown(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
               CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGArrowDown() override;
};

class COGCruz : public COGBasicoNpt {
  DECLARE_DYNAMIC(COGCruz)
public:
  COGCruz(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
          CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGCruz() override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void CrearRegion(CPoint* pPuntos) override;
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
};

class COGLineaVertical : public COGBasicoNpt {
  DECLARE_DYNAMIC(COGLineaVertical)
public:
  COGLineaVertical(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                   CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGLineaVertical() override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void CrearRegion(CPoint* pPuntos) override;
  // Draws the line and, unless it is being placed, rebuilds the region.
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  void Region(int x);
};

namespace orv {
// Registers the shapes and markers by object type and tool code.
void RegistrarClasesFormas();
}  // namespace orv
