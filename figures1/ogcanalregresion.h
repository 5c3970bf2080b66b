// COGCanalRegresion: the regression channel. The regression line of one price over the bars the
// user marks (COGRectaRegresion), with an upper line through the high that lies farthest above it
// and a lower line through the low that lies farthest below it, both parallel to it on screen; the
// band between the outer lines is filled unless the channel is transparent.
//
// Lines are numbered 0 upper, 1 lower, 2 regression throughout (GetPuntosCart, TransformaPuntos,
// the alerts). Each line has its own pair of crossing alerts (up, down) with the alert group of
// switches (active, up, down); a crossing fires once per change of side of the price, the price
// read at the symbol's decimals (the base's RedondearPrecioAlerta and ComprobarCruce).
//
// Command string: the two-point base's fields, then 53 (transparent) and three groups of
// 136/137/138 (the alert switches of the upper, lower and regression line), then 139 (the price
// field). The alert ids are not stored: the alerts are registered again from the switches.
//
// The fit and the farthest distances are kept between calls while the range of bars, the price
// field and the bars themselves (count, the values of the range's end bars, the chart's axis) are
// unchanged, so a repaint or a batch of ticks reads no bar again.
#pragma once

#include "figures1/ogrectaregresion.h"

class COGCanalRegresion : public COGRectaRegresion {
  DECLARE_DYNAMIC(COGCanalRegresion)
public:
  enum : int { LINEA_SUPERIOR = 0, LINEA_INFERIOR = 1, LINEA_REGRESION = 2, NUM_LINEAS = 3 };

  // The alerts of one line: the ids of the up and the down alert (-1: not registered) and the
  // switches of its alert group.
  struct st_AlertasLinea {
    int anId[2] = {-1, -1};
    BOOL bActivas = FALSE;
    BOOL bSube = FALSE;
    BOOL bBaja = FALSE;
  };

  // The value a distance takes when no price lies beyond the line.
  static constexpr double kSinPunto = -3.4028234663852886e38;

  // Colour 0x570057, fill 0xFAE7FA, not transparent, every alert off.
  COGCanalRegresion(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                    CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Removes each registered alert of the three lines once (never an id -1).
  ~COGCanalRegresion() override;

  // ---- CObjectYrb ----------------------------------------------------------------------------------
  // An alert of the channel was deleted elsewhere: its switch goes off and its id back to -1; with
  // no line left active the forward prolongation goes off; open pages are rebuilt on the page shown.
  void OnBorrarAlerta(st_Alertas& alerta) override;
  // The first tick of the object's symbol with the last price (field 1), wherever it lies in the
  // batch, checks the active lines against the close of the last bar.
  void OnTicks(CArrayTick& ticks) override;

  // ---- CObjectGDI ----------------------------------------------------------------------------------
  CString GetCommand() override;
  // Reads 53 and the three groups of 136-138 (further occurrences ignored), then the base's fields,
  // then 139. An absent field keeps its value.
  void SetCommand(CString strCommand) override;
  // 53 and the three groups of 136/137/138.
  CString CrearCommand() override;
  // The pages "Generales", "Color" (border, "Transparente", fill), "Estilo", "Prolongaciones",
  // "Propias" ("Origen Datos") and "Alertas" with a group per line; nothing but 1 when bMostrar is 0.
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;

  // ---- CObjetoGrafico ------------------------------------------------------------------------------
  // Registers again, with their ids, the alerts of the active lines (after a move); the first check
  // afterwards only records the side.
  void ModificarAlertas() override;
  // Takes the symbol code and registers the alerts of the active lines.
  void OnSetAlertas() override;
  // The two pixel ends of a line: 0 upper, 1 lower, 2 the object's own points; another line, or a
  // range of one bar, leaves the array as it is.
  void GetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  // While the channel computes a line's ends (TransformaPuntos), a pixel is read by the chart's own
  // axes, moved by the chart manager's position offset; otherwise as the base reads it.
  using COGRectaRegresion::TransformPoint;
  st_punto TransformPoint(CPoint point) override;
  // The pixel ends of line nLinea from the stored points.
  void TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int nLinea) override;
  // The price of line nLinea at the price source's last bar; YRB_SIN_VALOR with a range of one bar.
  double ObtenerValorPrecio(int nLinea) override;
  // Checks a price against line nLinea and fires "Cruce al Alza" / "Cruce a la Baja" on a change of
  // side; answers the direction fired, -1 none.
  int VerificarAlerta(double dPrecio, int nLinea) override;
  // Any of its three lines with its alerts on.
  BOOL LlevaAlertas() override { return AlgunaLineaActiva() || COGRectaRegresion::LlevaAlertas(); }
  // The first line's alert group, on the "Alertas" page.
  int GetFilaAlertas() const override {
    return m_anFilaAlertas[0] >= 0 ? m_anFilaAlertas[0] : COGRectaRegresion::GetFilaAlertas();
  }

  // ---- COGBasico -----------------------------------------------------------------------------------
  // The range marks while the rubber band is drawn, else the filled band (unless transparent); then
  // the regression line and the outer lines. A range of one bar draws nothing but the marks.
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  // The bands of 3 pixels around the three lines; the inside of the channel is not part of it. A
  // range of one bar leaves the region as it was.
  void CrearRegion(CPoint p1, CPoint p2) override;

  // ---- CObjectEP -----------------------------------------------------------------------------------
  // Reads the pages back and registers or removes the alerts of each line as its group says (an
  // active up or down alert switches the forward prolongation on); an empty array changes nothing.
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  BOOL GetTransparente() const { return m_bTransparente; }
  void SetTransparente(BOOL b) { m_bTransparente = b ? TRUE : FALSE; }
  const st_AlertasLinea& GetAlertasLinea(int nLinea) const { return m_alertas[Linea(nLinea)]; }
  // Sets the switches of a line's alert group (as SetCommand does); nothing is registered.
  void SetAlertasLinea(int nLinea, BOOL bActivas, BOOL bSube, BOOL bBaja);
  // The registration text of an alert: the pages' (bPaginas) or the other paths'.
  static CString TextoRegistro(int nLinea, int nDireccion, BOOL bPaginas);

protected:
  // The four corners of the channel for the pixel points p1 and p2: upper left, upper right, lower
  // right, lower left. FALSE, corners not written, when the range has one bar or nothing to fit.
  BOOL CalculaPuntos(CPoint p1, CPoint p2, CPoint* pEsquinas);
  // The distance in price of y above (bEncima) or below the line a + b x at x; kSinPunto when y
  // does not lie on that side.
  static double DistanciaEuclidea(double x, double y, double a, double b, int bEncima);

private:
  // The fit over a range and the farthest distances, with what they were computed from.
  struct st_Ajuste {
    bool bValido = false;
    const CFuenteDatos* pFuente = nullptr;
    int nPrimera = -1, nUltima = -1, nCampo = -1, nTotal = -1;
    long lPosiciones = -1;
    long e1 = -1, e2 = -1;  // the chart positions of the first and the last bar
    double adPrimera[4] = {}, adUltima[4] = {};  // close, high, low, open of those bars
    double a = 0, b = 0;                          // fitted price at the first bar, change per bar
    double dArriba = 0, dAbajo = 0;               // farthest distances (0 when none)
  };
  // What CalculaPuntos works out: the fitted ends, the same prolonged, and the corners.
  struct st_Geometria {
    CPoint ajuste[2];
    CPoint linea[2];
    CPoint esquinas[4];
  };

  // The rows and the pages (the editor's, when the object has one).
  void ConstruirPaginas();
  static int Linea(int nLinea) { return nLinea < 0 ? 0 : (nLinea >= NUM_LINEAS ? NUM_LINEAS - 1 : nLinea); }
  // The fit of the bars first..last that the points p1 and p2 choose, and the farthest distances
  // (kept while nothing they depend on changed).
  const st_Ajuste* Ajuste(CPoint p1, CPoint p2, int nPrimera, int nUltima);
  BOOL Geometria(CPoint p1, CPoint p2, st_Geometria* pGeo);
  // The symbol code of the price source, for the ticks.
  void TomarSimbolo();
  void RegistrarSimboloTicks();
  // Registers (operation 0) an alert of a line with its current id and keeps the id answered.
  void RegistrarAlertaLinea(int nLinea, int nDireccion, BOOL bPaginas);
  // Removes an alert of a line (when registered) and leaves its id at -1.
  void QuitarAlertaLinea(int nLinea, int nDireccion);
  BOOL AlgunaLineaActiva() const;
  // The close of the price source's last bar; FALSE without bars.
  BOOL CierreUltimaBarra(double* pCierre);

  BOOL m_bTransparente = FALSE;
  BOOL m_bTrazando = FALSE;
  BOOL m_bEnTransformacion = FALSE;
  st_AlertasLinea m_alertas[NUM_LINEAS];
  st_Alertas m_regAlerta[NUM_LINEAS][2];  // the last record registered of each alert
  BOOL m_bSimboloTicks = FALSE;           // the symbol is registered for ticks
  // Rows of the pages.
  int m_nFilaTransparente = -1;
  int m_nFilaRelleno = -1;
  int m_anFilaAlertas[NUM_LINEAS] = {-1, -1, -1};
  st_Ajuste m_ajuste;
};

namespace orv {

// Registers the regression channel class and its drawing tool (29).
void RegistrarClasesCanal();

}  // namespace orv
