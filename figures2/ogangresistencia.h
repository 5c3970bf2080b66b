// COGAngResistencia: the speed-resistance fan. Two anchors span a rectangle; from the first anchor
// (the vertex) the upper fan runs one ray through each point that divides the rectangle's far
// vertical side at a level (price divisions), and the lower fan one ray through each point that
// divides its far horizontal side at a level (time divisions); every ray runs on to the pane's
// edge. The levels and presets are the retracements' (Fibonacci, Gann, speed lines), with the
// default stored for fans (the presets store "AngResistencia"); the fan has no built-in table.
//
// Visibility mask (command field 301): 1 the frame rectangle hidden, 2 the upper fan shown, 4 the
// lower fan shown; 7 by default. The frame and the horizontal guides still show while the fan is
// drawn as a rubber band (XOR), so the user sees the rectangle being spanned.
//
// Alert lines: the upper rays in reverse list order, then the lower rays in list order; with a
// level of 100 the diagonal counts once (N = 2n - 1, else 2n). Alert row j shows line N - 1 - j and
// the alert texts carry the row number. Hiding or showing the lower fan while a level of 100 exists
// moves the diagonal between the fans and renumbers the lines, so such a change removes the fan's
// alerts and starts the choices afresh, as a change of levels does.
//
// The selectable area is the anchor rectangle only.
//
// Command fields of its own: 300 preset kind, 301 visibility mask.
#pragma once

#include "figures2/multilinea.h"
#include "figures2/predeterminadosganfibvel.h"

class COGAngResistencia : public COGMultiLinea, public CPredeterminadosGanFibVel {
  DECLARE_DYNAMIC(COGAngResistencia)
public:
  enum : int {
    VISIBLE_SIN_RECTANGULO = 1,
    VISIBLE_SUPERIORES = 2,
    VISIBLE_INFERIORES = 4
  };

  COGAngResistencia(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                    CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGAngResistencia() override;

  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  // Dibujar under R2_NOTXORPEN with the frame and guides shown, the previous mode restored.
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  // The anchor rectangle.
  void CrearRegion(CPoint p1, CPoint p2) override;
  int ObtenerNumeroAlertas() override;
  void InsertaAlertas(int* pPagina) override;
  void CalculaPuntos(CPoint p1, CPoint p2, bool bDibujar, CDC* pDC) override;
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  void SetFibonacci();
  void SetGann();
  void SetLineasVelocidad();

  CString CrearCommand() override;

  int GetTipo() const { return m_nTipo; }
  int GetVisibles() const { return m_nVisibles; }
  // A new mask; a change that renumbers the alert lines drops the alerts and their choices.
  void SetVisibles(int nVisibles);

private:
  void PonerNiveles(const double* pNiveles, int n);
  void DibujarRectangulo(CDC* pDC, CPoint p1, CPoint p2);
  void DibujarHorizontales(CDC* pDC, CPoint p1, CPoint p2, int nAltura);
  // The alerts walk the lines from the top one down, and row j (line N - 1 - j) names them.
  int LineaDelPaso(int k, int n) const override { return n - 1 - k; }
  int NumeroTextoLinea(int i, int n) const override { return n - 1 - i; }
  // 1 when some level equals dValor exactly.
  int BuscarParametro(double dValor);

  int m_nVisibles = VISIBLE_SIN_RECTANGULO | VISIBLE_SUPERIORES | VISIBLE_INFERIORES;
  BOOL m_bTrazandoXOR = FALSE;
  int m_nTipo = NIVELES_GANN;
  int m_nFilaNiveles = -1;
  int m_nFilaRectangulo = -1;
  int m_nFilaInferiores = -1;
  int m_nFilaSuperiores = -1;
};

namespace orv {

// Registers the fan class (its type code and drawing tool).
void RegistrarClasesAngResistencia();

}  // namespace orv
