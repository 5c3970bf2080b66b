// CControlEscala: one price scale of a pane. It maps values to the pane's rows (automatic over the
// visible bars of the objects that use it, or manual between a maximum and a minimum) and bars to
// the columns of the chart's time axis, and draws its labels in the strip at the pane's right
// edge. Every object draws through the scale it uses: its own, or its parent object's.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "chartbase/controlescalaabstract.h"
#include "chartengine/ejetiempo.h"
#include "chartengine/rangovalores.h"

#include <functional>
#include <vector>

class CDC;

class CControlEscala : public CControlEscalaAbstract {
public:
  explicit CControlEscala(const CEjeTiempo* pEje);
  ~CControlEscala() override;

  // ---- CControlEscalaAbstract ------------------------------------------------------------------
  // x of the middle of the column of the bar at an offset from the first visible bar (a fraction
  // of a bar moves it within the bar's width), and the offset of the bar whose column holds x.
  int GetXDeBarra(double dBarra) override;
  long GetBarraDeX(int x) override;
  int GetYDePrecio(double dPrecio) override { return m_Rango.YDeValor(dPrecio); }
  double GetPrecioDeY(int y) override { return m_Rango.ValorDeY(y); }
  double GetAnchoBarra() override { return m_pEje->GetAnchoBarra(); }
  COLORREF GetColorTexto() override { return m_clrTexto; }
  void SetRangoFechaHora(long lFecha1, long lHora1, long lFecha2, long lHora2) override;
  // Asks the engine to gather the range again at the next drawing.
  void Actualizar() override { m_bPendiente = TRUE; }
  void InsertaPropiedades(CArrayAtributos* pAtributos, int* pPagina) override;
  void RecogePropiedades(CArrayAtributos* pAtributos, int bEnUso) override;
  // Back to an automatic scale.
  void OnReset() override { SetAutomatica(TRUE); }
  BOOL GetPendiente() const { return m_bPendiente; }

  const CEjeTiempo* GetEje() const { return m_pEje; }

  // ---- values and rows -----------------------------------------------------------------------
  int YDeValor(double v) const { return m_Rango.YDeValor(v); }
  double ValorDeY(int y) const { return m_Rango.ValorDeY(y); }
  CRangoValores& GetRango() { return m_Rango; }
  const CRangoValores& GetRango() const { return m_Rango; }
  void SetArea(const CRect& rcDibujo) { m_Rango.SetArea(rcDibujo.top, rcDibujo.bottom); }

  // Automatic (the range of the visible values) or manual (maximum and minimum fixed).
  BOOL GetAutomatica() const { return m_bAutomatica; }
  void SetAutomatica(BOOL b) {
    m_bAutomatica = b;
    if (b) m_nPasosVertical = 0;
  }
  double GetMaximoManual() const { return m_dMaximoManual; }
  double GetMinimoManual() const { return m_dMinimoManual; }
  void SetManual(double dMinimo, double dMaximo);
  // How far the vertical scroll bar has moved the scale from where it stood when the bar first
  // moved it, in tenths of its height (up positive); 0 on an automatic scale.
  int GetPasosVertical() const { return m_nPasosVertical; }
  void SetPasosVertical(int n) { m_nPasosVertical = n; }
  // Applies the gathered range (automatic) or the manual one; TRUE when the range moved.
  BOOL Actualizar(const tagRANGO& visibles);

  COLORREF GetColorTexto() const { return m_clrTexto; }
  void SetColorTexto(COLORREF c) { m_clrTexto = c; }
  // The decimals of the labels: the symbol's, 2 without a symbol.
  int GetDecimales() const { return m_nDecimales; }
  void SetDecimales(int n) { m_nDecimales = n < 0 ? 0 : (n > 10 ? 10 : n); }
  // The text of a value as the scale writes it.
  CString Texto(double v) const;

  // The pixels between two grid lines at least.
  static constexpr int kSeparacionLineas = 36;
  // Draws the labels of the grid values into the strip rcEscala.
  void DibujarEtiquetas(CDC* pDC, const CRect& rcEscala) const;
  // The labels of the grid values as they fit `nAncho` pixels (`medir` gives a text's width):
  // with nDecimales decimals (Texto) when the widest fits; else, when every value is whole (a
  // volume's), without decimals ("4.000.000"), or in thousands ("4.000 K") or millions ("4 M",
  // "2,5 M") with as few decimals as they need, up to 2; when no form fits, the narrowest. Values
  // with decimals (prices) keep them whatever the width.
  static std::vector<CString> TextosEtiquetas(const std::vector<double>& valores, int nDecimales, int nAncho,
                                              const std::function<int(const CString&)>& medir);

private:
  const CEjeTiempo* m_pEje;
  CRangoValores m_Rango;
  BOOL m_bAutomatica = TRUE;
  double m_dMaximoManual = 100.0;
  double m_dMinimoManual = 0.0;
  int m_nPasosVertical = 0;
  COLORREF m_clrTexto = RGB(0, 0, 0);
  int m_nDecimales = 2;
  BOOL m_bPendiente = FALSE;
  long m_alRangoFechas[4] = {0, 0, 0, 0};
  // The rows of the scale's page while the property editor shows it (-1: none).
  int m_anFilas[4] = {-1, -1, -1, -1};
};
