// CVentanaGraficoAbstract: a pane of a chart (the objects' parent window), as the chart objects see
// it. The chart engine's panes (CVentanaGrafico) implement it; the tests use a fake pane.
//
// A pane is a CObjectGDI of its chart: its handle (GetHandle) names it to the grids of the chart
// panels and its number (CAdmGraficoAbstract::GetIdVentana) to command strings.
//
// Rectangles, in chart-window coordinates:
//   GetRectDibujo         the pane's full drawing rectangle (without caption and price scale)
//   GetRectSegundo        the "second rectangle": the area below the caption line; panels that fill
//                         the pane take its top
//   GetRectVentana        the pane's window rectangle (caption and scale included)
// The style word: bit 0 set while a panel of the pane is restored (not maximised).
// RefrescarDisposicion: code 4 lays the pane out again (a panel maximised or restored); code 5 with
// a value and an object tells the pane an object changed its size or place.
//
// Names given here to operations the objects know by what they do:
//   GetRectDibujo          the drawing rectangle
//   PintarEscala           paint for a scale control over a bar range
//   OcultarEleccionEscala  the query that hides the scale choice
//   ConvertirPunto         the conversion of a mouse point (screen to the chart window)
//   GetEscalaActual / SetEscalaActual   the pane's current scale
//   RefrescarDisposicion   refresh layout (codes 4, 5)
#pragma once

#include "base/geometry.h"
#include "chartbase/objectgdi.h"

class CControlEscalaAbstract;
class CDC;
class CObjetoGrafico;

// Layout codes of RefrescarDisposicion.
enum : int {
  DISPOSICION_PANEL = 4,   // a panel of the pane was maximised or restored
  DISPOSICION_OBJETO = 5   // an object changed its size or place
};

class CVentanaGraficoAbstract : public CObjectGDI {
  DECLARE_DYNAMIC(CVentanaGraficoAbstract)
public:
  explicit CVentanaGraficoAbstract(CAdmGraficoAbstract* pAdmGrafico = nullptr);
  ~CVentanaGraficoAbstract() override;

  // ---- rectangles and style ----------------------------------------------------------------------
  virtual void GetRectDibujo(CRect* pRect) = 0;
  virtual void GetRectSegundo(CRect* pRect) = 0;
  virtual void GetRectVentana(CRect* pRect) = 0;
  // The window origin of the pane (the top-left corner of its window rectangle).
  virtual CPoint GetOrigenVentana();
  virtual DWORD GetEstiloVentana() = 0;
  virtual void SetEstiloVentana(DWORD dwEstilo) = 0;
  virtual int RefrescarDisposicion(int nCodigo, LPARAM lValor, CObjetoGrafico* pObjeto) = 0;

  // ---- drawing and scales -------------------------------------------------------------------------
  // Paints what uses pEscala (its objects and the scale itself) for positions nPrimera..nUltima.
  virtual void PintarEscala(CDC* pDC, CControlEscalaAbstract* pEscala, int nPrimera, int nUltima) = 0;
  // Nonzero when the property pages must not offer the scale choice (the pane has one scale).
  virtual int OcultarEleccionEscala() = 0;
  virtual CControlEscalaAbstract* GetEscalaActual() = 0;
  virtual void SetEscalaActual(CControlEscalaAbstract* pEscala) = 0;

  // ---- points ------------------------------------------------------------------------------------
  // Turns a point of the screen into the chart window's coordinates.
  virtual void ConvertirPunto(CPoint* pPunto) = 0;
  // Keeps a point inside the pane's drawing rectangle (the nearest point of it).
  virtual void AjustarPunto(CPoint* pPunto) = 0;

  // ---- objects -----------------------------------------------------------------------------------
  // Creates an object of a type code in the pane, on the pane's first price series and scale
  // (nFlag 1: it starts finished, not being drawn); null when the type has no registered class.
  virtual CObjetoGrafico* CrearObjeto(int nTipo, int nFlag) = 0;
  // Takes the object out of the pane and deletes it (nFlag 1: also when it is being drawn);
  // nonzero when it was in the pane.
  virtual int BorrarObjeto(CObjetoGrafico* pObjeto, int nFlag) = 0;
  // Offers pObjeto every other object of the pane of type nTipo (OnFindObject) until one answers
  // 1; answers how many were offered.
  virtual int BuscarObjetos(CObjetoGrafico* pObjeto, int nTipo) = 0;
  // Nonzero while the pane is being closed or emptied (its objects go with it: an object must not
  // remove others then).
  virtual int GetEstadoVentana() = 0;
};
