/*
 * Gives the abstract pane its runtime class and a window origin derived from its rectangle.
 */
#include "chartbase/ventanagraficoabstract.h"

IMPLEMENT_DYNAMIC(CVentanaGraficoAbstract, CObjectGDI)

CVentanaGraficoAbstract::CVentanaGraficoAbstract(CAdmGraficoAbstract* pAdmGrafico) : CObjectGDI(pAdmGrafico) {}

CVentanaGraficoAbstract::~CVentanaGraficoAbstract() = default;

CPoint CVentanaGraficoAbstract::GetOrigenVentana() {
  CRect rect;
  // Pure virtual here, so GetOrigenVentana must not run during this class's construction or
  // destruction.
  GetRectVentana(&rect);
  return rect.TopLeft();
}
