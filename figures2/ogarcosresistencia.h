// COGArcosResistencia: the speed-resistance arcs. A trend segment between two anchors and, centred
// on the first anchor, one half circle per level whose radius is that level's percentage of the
// segment's length in pixels; the half circles open towards the second anchor's side (the upper
// half when the second anchor stands higher on screen, the lower half otherwise, also when both
// stand level). The levels and presets are shared with the retracements and the fan (stored default
// "ArcosResistencia"); its Fibonacci preset is 38.2, 50, 61.8. It has no alert lines.
//
// Selectable area: within 3 pixels of each half circle, and within 3 pixels of the segment measured
// vertically for a shallow segment (slope under 5) and horizontally for a steep or vertical one.
//
// Command field of its own: 300 preset kind (the level list travels in the chart base's fields).
#pragma once

#include "chartbase/ogbasico.h"
#include "figures2/predeterminadosganfibvel.h"

class COGArcosResistencia : public COGBasico, public CPredeterminadosGanFibVel {
  DECLARE_DYNAMIC(COGArcosResistencia)
public:
  COGArcosResistencia(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                      CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGArcosResistencia() override;

  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // Dibujar under R2_NOTXORPEN (the pen the caller selected), the previous mode restored.
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  void SetFibonacci();
  void SetGann();
  void SetLineasVelocidad();

  CString CrearCommand() override;

  int GetTipo() const { return m_nTipo; }

private:
  void PonerNiveles(const double* pNiveles, int n);
  // The radius of a level: its percentage of the segment's length.
  static double Radio(CPoint p1, CPoint p2, double dNivel);

  int m_nTipo = NIVELES_GANN;
  int m_nFilaNiveles = -1;
};

namespace orv {

// Registers the arcs class (its type code and drawing tool).
void RegistrarClasesArcosResistencia();

}  // namespace orv
