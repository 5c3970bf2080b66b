// COGRetrocesos: the retracement tool. Two anchors on a price pane; a solid horizontal line at the
// price of each anchor, an optional vertical line at the first anchor, and between them a dotted
// horizontal line at each level of the level list (percentages of the price distance between the
// anchors, measured from the first anchor towards the second). Each line can show its price as a
// label with the symbol's decimals, the lines can be prolonged to the pane's right edge, and each
// line can warn when the price crosses it (the alert lines of COGMultiLinea).
//
// Alert lines, for a list of n levels (N = n + 1): line 0 lies at the first anchor's price; lines
// 1 to n are the levels in reverse list order (with 100, 61.8, 50, 38.2: line 1 is 38.2, line 4 is
// 100). A level of 0 or 100 draws no dotted line (the anchor lines stand there) but keeps its alert
// line and its label.
//
// Levels. The object starts with the levels stored as the default for retracements (the presets
// store "Retrocesos"), else with the Gann levels and kind 2. The level list travels in the chart
// base's own fields of the command string; once the base has read it back, the line tables take
// the size of the restored list and keep the alert choices read from the same text.
//
// Acceptance of the property pages applies every row; when the level list changed the lines are
// renumbered, so the object's alerts are removed and the alert choices start afresh.
//
// Command fields of its own: 300 preset kind, 301 labels shown, 302 vertical line shown, 65 label
// colour, then the label font (the base's font fields).
#pragma once

#include "figures2/multilinea.h"
#include "figures2/predeterminadosganfibvel.h"

class COGRetrocesos : public COGMultiLinea, public CPredeterminadosGanFibVel {
  DECLARE_DYNAMIC(COGRetrocesos)
public:
  COGRetrocesos(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGRetrocesos() override;

  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  // Either one sets both prolongation switches; only the rightward one is drawn.
  void SetProlongarDerecha(BOOL b) override;
  void SetProlongarIzquierda(BOOL b) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // Dibujar under R2_NOTXORPEN (the pen the caller selected), the previous mode restored.
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  int ObtenerNumeroAlertas() override;
  void CalculaPuntos(CPoint p1, CPoint p2, bool bDibujar, CDC* pDC) override;
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // The presets: each replaces the level list and rebuilds the alert lines (the kind stays).
  void SetFibonacci();
  void SetGann();
  void SetLineasVelocidad();

  // The object's own command fields.
  CString CrearCommand() override;

  int GetTipo() const { return m_nTipo; }
  BOOL GetPrecios() const { return m_bPrecios; }
  void SetPrecios(BOOL b) { m_bPrecios = b ? TRUE : FALSE; }
  BOOL GetLineaVertical() const { return m_bLineaVertical; }
  void SetLineaVertical(BOOL b) { m_bLineaVertical = b ? TRUE : FALSE; }
  const LOGFONT& GetFuenteEtiquetas() const { return m_logFont; }
  COLORREF GetColorTexto() const { return m_colorTexto; }
  int GetEstiloNiveles() const { return m_nEstiloNiveles; }

private:
  // The level list replaced by n levels, and the alert lines rebuilt.
  void PonerNiveles(const double* pNiveles, int n);
  // The value of a level (percent) between the anchor values a and b, and its pixel row.
  int YDeNivel(double dNivel, double a, double b, bool bSube);

  int m_nTipo = NIVELES_GANN;
  int m_nFilaNiveles = -1;
  int m_nEstiloNiveles = PS_DOT;
  int m_nGrosorNiveles = 1;
  BOOL m_bLineaVertical = TRUE;
  int m_nFilaLineaVertical = -1;
  BOOL m_bPrecios = TRUE;
  int m_nFilaPrecios = -1;
  LOGFONT m_logFont{};
  int m_nFilaFuente = -1;
  COLORREF m_colorTexto = 0xFF0000;
  int m_nPuntosFuente = 90;
};

namespace orv {

// Registers the retracement class (its type code and drawing tool).
void RegistrarClasesRetrocesos();

}  // namespace orv
