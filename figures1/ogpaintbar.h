// COGPaintBar: the paint records of a user paint bar drawn over a chart: bars, candlesticks,
// connected points of series and vertical columns, each at the chart bar whose date and time it
// carries, in its own colour and width. It is a data series on the paint-bar source and keeps all
// of it except the painting of a line.
//
// The source answers GetTotalDatos(0) records in date and time order: GetDatosEx(i, 0) is record
// i (tagREGISTRO_PINTURA), GetDatos(i, 5 / 6, line) its date and time, and SeekFecha(date, time, 1, 0)
// the first record at or after a date and time.
#pragma once

#include <cstdint>
#include <vector>

#include "figures1/oglineadatos.h"
#include "yrbcore/registropintura.h"

class COGPaintBar : public COGLineaDatos {
  DECLARE_DYNAMIC(COGPaintBar)
public:
  // A data series on the paint-bar source without the compression page and with the scale page.
  COGPaintBar(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
              CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1 = 0, int nReservado2 = 0);
  ~COGPaintBar() override;

  // The records are one set whatever lines the source declares (the paint-bar source declares
  // none): drawn once, with the pens of the first line.
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  // Walks the chart bars nPrimera..nUltima against the paint records and draws each record at its
  // bar (the line arguments are not read: the records name their own series).
  void PintarLineaDatos(CDC* pDC, int nPrimera, int nUltima, int nLinea, int nDibujada) override;
  // A paint bar whose user code failed says so first, then the rows of a data series.
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;

  // The drawing of each kind at x offset nX (bar - first visible bar), half width h, in colour cr
  // (-1: the even-day bar colour) and pen width nAncho; *pX, *pY the series' last point.
  void DibujarFormatoBarra(CDC* pDC, int nX, int nPrimera, double dApertura, double dMaximo, double dMinimo,
                           double dCierre, int h, COLORREF cr, int nAncho, int* pX, int* pY);
  void DibujarFormatoLineal(CDC* pDC, int nX, int nPrimera, double dPrecio, int h, COLORREF cr, int nAncho, int* pX,
                            int* pY);
  void DibujarColumna(CDC* pDC, int nX, int nPrimera, double dArriba, double dAbajo, int h, COLORREF cr, int nAncho,
                      int* pX, int* pY);
  void DibujarCandlestick(CDC* pDC, int nX, int nPrimera, double dApertura, double dMaximo, double dMinimo,
                          double dCierre, int h, COLORREF cr, int nAncho, int* pX, int* pY);

  // The last point of each series (line number), (-1, -1) while it has none.
  const std::vector<CPoint>& GetUltimosPuntos() const { return m_aUltimos; }

private:
  COLORREF Color(COLORREF cr) const { return cr == static_cast<COLORREF>(-1) ? m_crBarraPar : cr; }

  std::vector<CPoint> m_aUltimos;
};

namespace orv {

// Registers the class in the engine's registry of chart-object classes (role paint bar).
void RegistrarClasesPaintBar();

}  // namespace orv
