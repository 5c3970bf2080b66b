// COGRectaRegresion: the least-squares line of one price (close, high, low or open: "Origen
// Datos") over the bars between the object's two points. The points choose the bars; the segment
// runs from the first bar's x to the last bar's x at the heights of the fitted line, and after
// each move the stored points are put on the fitted line. The price field is stored (field 139).
#pragma once

#include "figures1/oglinea.h"

class COscLIN;

class COGRectaRegresion : public COGLinea {
  DECLARE_DYNAMIC(COGRectaRegresion)
public:
  COGRectaRegresion(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                    CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGRectaRegresion() override;

  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  // The base's fields, then field 139 (the price field).
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;

  // The base's handles, then, while no drag is under way, the tracker on the fitted ends of the
  // last drawing.
  void CalcularTracker(int nLinea) override;

  COscLIN* GetRegresion() const { return m_pRegresion; }

  // Field 139 alone (the text CCmdGenerator makes for it), and its reading from a command string:
  // absent or out of 0..3 leaves / gives the close.
  CString CrearCommandOrigen();
  void LeerCommandOrigen(const CString& strCommand);

protected:
  virtual void CambiarTracker(CPoint p1, CPoint p2);
  // The bars of the two points, ordered (the x of the points swapped with them); a point after the
  // last bar takes the last bar, one before the first the first; with no bars both are -1.
  virtual void CalculoBarras(CPoint* p1, CPoint* p2, int* pPrimera, int* pUltima);
  // The fit over the points' bars: *pA the fitted price at the first bar, *pB the change per bar,
  // p1/p2 ordered and moved to the heights of the fit. FALSE (nothing changed) when the range has
  // one bar or there is nothing to fit.
  BOOL CalcularAjuste(CPoint* p1, CPoint* p2, int* pPrimera, int* pUltima, double* pA, double* pB);

private:
  virtual void CambiarTracker2(CPoint p1, CPoint p2);

  // The regression engine reads the source it was built on: a new source builds it again.
  COscLIN* Regresion();

  COscLIN* m_pRegresion = nullptr;
  CFuenteDatos* m_pFuenteRegresion = nullptr;
  // The fitted ends the tracker was last put on (valid while m_bRectAjuste).
  CRect m_rcAjuste;
  BOOL m_bRectAjuste = FALSE;
};
