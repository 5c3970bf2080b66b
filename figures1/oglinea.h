// COGLinea: the trend line a user draws between two points, prolonged to the left edge, the right
// edge or both, with a hit band of 3 pixels around it, its property pages ("Generales", "Color",
// "Estilo" with "Ajustar", "Prolongaciones", "Propias" in the regression classes, "Alertas") and the
// base's pair of crossing alerts. The regression line and the parallel line derive from it.
//
// The segment, the prolongations and the bands are the two-point base's (ProlongarSegmento,
// PoligonoBanda): a vertical segment is not prolonged and its band lies left and right of it.
#pragma once

#include "chartbase/ogbasico.h"

class COGLinea : public COGBasico {
  DECLARE_DYNAMIC(COGLinea)
public:
  // Colour 0xFF0000, prolongations off, alert ids -1, a tracker with a handle on each point.
  COGLinea(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
           CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Removes the registered alerts (never an id -1).
  ~COGLinea() override;

  // ---- CObjetoGrafico ------------------------------------------------------------------------------
  // Events from the links go no further.
  int BajarEvento(int, LPARAM, void*) override { return 0; }
  // Builds the pages (see the top of the file); nothing but 1 when bMostrar is 0.
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void EstadoObjetoCambiado(int) override {}
  int TieneAlertas() override { return 1; }

  // ---- COGBasico -----------------------------------------------------------------------------------
  // The segment with its prolongations, in the pen the DC holds.
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // Dibujar under R2_NOTXORPEN.
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  // The band of 3 pixels around the prolonged segment, given to the tracker.
  void CrearRegion(CPoint p1, CPoint p2) override;

  // ---- CObjectEP -----------------------------------------------------------------------------------
  // Prolongations, "Ajustar" and "Origen Datos" first, then the base's rows; an absent or empty
  // array changes nothing.
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // The ends the segment is drawn between: p1-p2 prolonged as the switches say.
  void Prolongar(CPoint* p1, CPoint* p2);
  BOOL GetAjustarALineas() const { return m_bAjustarALineas; }
  void SetAjustarALineas(BOOL b) { m_bAjustarALineas = b; }
  // The price field the regression classes fit (0 close, 1 high, 2 low, 3 open).
  int GetCampoPrecio() const { return m_nCampoPrecio; }
  void SetCampoPrecio(int n) { m_nCampoPrecio = n; }

protected:
  CPoint m_ptRegion[4];
  int m_nCampoPrecio = 0;
  int m_nAtribOrigen = -1;
  int m_bOrigenPropio = 0;
  BOOL m_bAjustarALineas = FALSE;
  int m_nAtribAjustar = -1;
  int m_nAtribProlongarAtras = -1;
  int m_nAtribProlongarAdelante = -1;
};

namespace orv {

// Registers the trend line, the regression line and the regression channel classes and their
// drawing tools (11, 28, 29) in the engine's registry.
void RegistrarClasesLineas();

}  // namespace orv
