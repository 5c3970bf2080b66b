// Measuring objects of a chart pane.
//
// COGMetroHorizontal, the horizontal ruler, measures in bars: the bar number under each end (in
// the whole series when global numbering is on, within the pane's view otherwise) and the count
// between them. COGMetroVertical, the vertical ruler, measures in price: the price at each end, the
// difference, and the rise and fall between the two prices in percent ("—" when the smaller price
// is 0). Both stay straight: the horizontal ruler keeps its first point's y while resized and on
// release, the vertical one its x.
//
// COGAngulo measures the slope of a drag on the screen as an angle in degrees (rising positive,
// either side) and draws the reference line, the angle line of the drag's length and the label; a
// typed angle (-90..90) is drawn until the next measurement and is stored with the object.
//
// COGLineaSoporte is a horizontal line at one price across the whole pane, its price printed at
// the pane's left edge with the symbol's decimals; it carries the base's line alerts.
//
// Number labels use the symbol's decimals (the horizontal ruler none), two without a symbol. On
// screen the labels use the object's LOGFONT; printed, a point font of its size in tenths.
//
// Own command fields:
//   horizontal ruler  300 end-label colour, 301 count colour, 302 end labels shown, 303 count
//                     shown, 304 global numbering (absent: on), the font, 75 point size
//   vertical ruler    300 end-value colour, 301 rise colour, 302 fall colour, 303 difference
//                     colour, 304-307 end values, rise, fall and difference shown, the font, 75
//   angle line        65 label colour, 2504 label shown, the font, 2506 the angle in degrees (4
//                     decimals; absent: measured again); 75 read only
//   support line      65 label colour, 2504 label shown, the font; 75 read only
#pragma once

#include <memory>

#include "chartbase/ogbasico.h"
#include "figures2/claveregion.h"
#include "ui/gdi/gdi.h"


// The common work of the measuring objects: the label font and the number format.
class CEtiquetasMedicion {
public:
  CEtiquetasMedicion();
  LOGFONT m_logFont{};
  COLORREF m_crFuente = 0xFF0000;
  int m_nPuntosFuente = 90;  // tenths of a point, when printing

protected:
  // Selects the label font (printing: a point font of m_nPuntosFuente) with transparent background and
  // the font colour; Restaurar puts back what it replaced.
  void Preparar(CDC* pDC, CFont& fuente, bool bImprimiendo);
  void Restaurar(CDC* pDC);

private:
  // The screen font of the last paint, made again only when the LOGFONT changes.
  std::unique_ptr<CFont> m_pFuentePantalla;
  LOGFONT m_lfPantalla{};
  CFont* m_pFuenteAnterior = nullptr;
  int m_nModoAnterior = 0;
  COLORREF m_crAnterior = 0;
};

class COGMetroHorizontal : public COGBasico, public CEtiquetasMedicion {
  DECLARE_DYNAMIC(COGMetroHorizontal)
public:
  COGMetroHorizontal(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                     CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGMetroHorizontal() override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void OnAceptarEP(UINT nId, LPARAM lParam) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  CString CrearCommand() override;
  // The decimals of the bar numbers: none with a symbol, two without.
  int Decimales();

  BOOL m_bLimites = TRUE;
  BOOL m_bBarras = FALSE;
  BOOL m_bGlobales = TRUE;
  COLORREF m_crLimites = 0xFF0000;
  COLORREF m_crBarras = 0xFF0000;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  int m_anFilas[6] = {-1, -1, -1, -1, -1, -1};
};

class COGMetroVertical : public COGBasico, public CEtiquetasMedicion {
  DECLARE_DYNAMIC(COGMetroVertical)
public:
  COGMetroVertical(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                   CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGMetroVertical() override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void OnAceptarEP(UINT nId, LPARAM lParam) override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  CString CrearCommand() override;
  // The texts of the labels for two prices with `nDecimales` decimals, as the program shows
  // numbers (decimal comma, thousands points): difference (upper - lower), rise and fall in
  // percent ("—" in place of the number when the smaller price is 0).
  static CString TextoDiferencia(int nDecimales, double dSuperior, double dInferior);
  static CString TextoSubida(int nDecimales, double dSuperior, double dInferior);
  static CString TextoBajada(int nDecimales, double dSuperior, double dInferior);

  BOOL m_bLimites = TRUE;
  BOOL m_bSubida = TRUE;
  BOOL m_bBajada = TRUE;
  BOOL m_bDiferencia = TRUE;
  COLORREF m_crLimites = 0xFF0000;
  COLORREF m_crSubida = 0xFF0000;
  COLORREF m_crBajada = 0xFF0000;
  COLORREF m_crDiferencia = 0xFF0000;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  int m_anFilas[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class COGAngulo : public COGBasico, public CEtiquetasMedicion {
  DECLARE_DYNAMIC(COGAngulo)
public:
  COGAngulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
            CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGAngulo() override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void OnAceptarEP(UINT nId, LPARAM lParam) override;
  void OnAjusteLinea() override;
  void Dibujar(CDC* pDC, CPoint p1, CPoint p2) override;
  void DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) override;
  void CrearRegion(CPoint p1, CPoint p2) override;
  CString CrearCommand() override;
  virtual void PutAngulo(double dGrados);
  virtual double GetAngulo();
  // The angle of the segment p1-p2 on the screen, in radians: atan2(y1 - y2, |x1 - x2|).
  static double Medir(CPoint p1, CPoint p2);
  // The end of the angle line: the drag's length from p1 at the stored angle, on p2's side.
  CPoint Extremo(CPoint p1, CPoint p2) const;

  BOOL m_bEtiqueta = TRUE;
  BOOL m_bMedir = TRUE;  // measure on the next paint

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  double m_dAngulo = 0.0;  // radians
  int m_nFilaEtiqueta = -1, m_nFilaFuente = -1, m_nFilaAngulo = -1;
};

class COGLineaSoporte : public COGBasicoNpt, public CEtiquetasMedicion {
  DECLARE_DYNAMIC(COGLineaSoporte)
public:
  COGLineaSoporte(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                  CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  ~COGLineaSoporte() override;
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  int OnMostrarPropiedades(int bMostrar, int bReiniciar) override;
  void OnAceptarEP(UINT nId, LPARAM lParam) override;
  // The line as two points across the pane at its y.
  void GetPuntosCart(CArray<CPoint>& puntos, int nLinea) override;
  void GetPuntos(CArray<st_punto>& puntos, int nLinea) override;
  void TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int nLinea) override;
  void CrearRegion(CPoint* pPuntos) override;
  void Dibujar(CDC* pDC, CPoint* pPuntos) override;
  // The line's alerts: its price.
  int TieneAlertas() override { return 1; }
  double ObtenerValorPrecio(int nLinea) override;
  CString CrearCommand() override;

  BOOL m_bEtiqueta = TRUE;

private:
  orv::figures2::CClaveRegion m_ClaveRegion;
  void Region(int y);
  int m_nFilaEtiqueta = -1, m_nFilaFuente = -1;
};

namespace orv {
// Registers the rulers, the angle line and the support line by object type and tool code.
void RegistrarClasesMedicion();
}  // namespace orv
