// CControlEscalaAbstract: a price scale of a pane with the pane's share of the time axis, as the
// chart objects see it: the conversions between pixels, bar offsets and prices.
//
// Bars. The scale counts bars from the first visible bar of the chart (offset 0). A bar is
// GetAnchoBarra pixels wide (fractions allowed); GetXDeBarra is the x of the centre of an offset's
// column and GetBarraDeX the offset whose column holds an x. Values map linearly (or as the scale
// says) between the top and the bottom of the pane.
//
// Names given here to operations the objects know by what they do:
//   GetXDeBarra / GetBarraDeX       x of a bar offset, bar offset of an x
//   GetYDePrecio / GetPrecioDeY     y of a value, value of a y
//   GetAnchoBarra                   bar width in pixels
//   GetColorTexto                   the scale's text colour
//   SetRangoFechaHora               the date-time range being drawn (the visible-range notice)
//   Actualizar                      update (recompute the range from the objects that use it)
//   InsertaPropiedades / RecogePropiedades   the scale's own property rows
//   OnReset                         reset notification
#pragma once

#include "base/types.h"
#include "base/geometry.h"

class CArrayAtributos;

class CControlEscalaAbstract {
public:
  CControlEscalaAbstract() = default;
  virtual ~CControlEscalaAbstract();
  CControlEscalaAbstract(const CControlEscalaAbstract&) = delete;
  CControlEscalaAbstract& operator=(const CControlEscalaAbstract&) = delete;

  virtual int GetXDeBarra(double dBarra) = 0;
  virtual long GetBarraDeX(int x) = 0;
  virtual int GetYDePrecio(double dPrecio) = 0;
  virtual double GetPrecioDeY(int y) = 0;
  virtual double GetAnchoBarra() = 0;
  virtual COLORREF GetColorTexto() = 0;
  // The visible range being drawn: first and last date and time.
  virtual void SetRangoFechaHora(long lFecha1, long lHora1, long lFecha2, long lHora2) = 0;
  virtual void Actualizar() = 0;
  // Adds the scale's rows (automatic, maximum, minimum, text colour) on a page of its own at
  // *pPagina, advancing it.
  virtual void InsertaPropiedades(CArrayAtributos* pAtributos, int* pPagina) = 0;
  // Reads them back; bEnUso nonzero when the object uses this scale.
  virtual void RecogePropiedades(CArrayAtributos* pAtributos, int bEnUso) = 0;
  virtual void OnReset() = 0;
};
