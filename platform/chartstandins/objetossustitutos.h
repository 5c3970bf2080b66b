// The first chart objects, stand-ins until the object libraries register the real classes: a
// price series drawn as candles or as a line of closes, the lines of a calculation, and a
// two-point line. They draw one column per pixel through the column reducer when more bars than
// pixel columns are in view. RegistrarObjetosSustitutos puts them in the registry of object classes
// as stand-ins (a real class registered before or after wins).
#pragma once

#include "chartbase/objetografico.h"
#include "chartbase/ogbasico.h"
#include "chartstandins/reductorpixeles.h"

// Representation types of a series.
enum : int { REPRESENTACION_LINEA = 0, REPRESENTACION_VELAS = 2, REPRESENTACION_NINGUNA = 10 };
// The stand-ins draw these and keep their representation when asked for another: a price series as
// a line of closes, as candles or not at all, a calculation's lines as lines or not at all.
bool EsRepresentacionSerieSimple(int nTipo);
bool EsRepresentacionIndicadorSimple(int nTipo);

// What the series and line stand-ins share: the walk over the visible positions and the bars of
// their source.
class COGDatosSimple : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGDatosSimple)
public:
  COGDatosSimple(CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala);
  ~COGDatosSimple() override;

  int TestInspectorCotz(CPoint) override { return 1; }
  // A tick changed the last bar: the reduction's last column is read again.
  void OnChangeEV(int nMotivo) override;
  // The base's fields, then the fields that describe the source so that the chart can request it
  // again, its parameters and the parameters of its special representation (camposfuente).
  CString GetCommand() override;
  // The base's fields, then the source's fields read back: when any parameter was read the
  // data-source manager applies the list and recalculates the source with its dependents.
  void SetCommand(CString strCommand) override;

  // The source's bar at a position of the chart (-1 when it has none there).
  long BarraDePosicion(long lPosicion);
  // The position under an x of the chart window.
  long PosicionDeX(int x);

protected:
  // The pixel columns the DC may draw into (its clip box, within the pane).
  void ColumnasVisibles(CDC* pDC, int& xDesde, int& xHasta);
  // TRUE when the bars are narrower than a pixel: the reducer draws.
  BOOL Denso();
  unsigned long long VersionVista();
  void Reducir(CDC* pDC, BOOL bPrecios, int nLinea);
  static CString Fecha(long lFecha, long lHora);
  static void AnadirItem(CArrayCotzItem* pItems, const CString& etiqueta, const CString& valor, COLORREF color);
  // The bar of the source a caption shows: the last one when bUltima, else the one under point.x
  // (-1 when the source has none there).
  long BarraCaption(CPoint point, int bUltima);
  // The caption's last item: "P" and the value of the scale at point.y, in red.
  void AnadirPrecioRaton(CArrayCotzItem* pItems, CPoint point, int nDecimales);

  CReductorPixeles m_Reductor;
};

class COGSerieSimple : public COGDatosSimple {
  DECLARE_DYNAMIC(COGSerieSimple)
public:
  COGSerieSimple(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);

  void SetTipoRepresentacion(int n) override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  int PtInObject(CPoint point) override;
  int GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nReservado) override;
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;
  double ObtenerValorPrecio(int nLinea) override;

  COLORREF m_crAlcista = RGB(38, 166, 91);
  COLORREF m_crBajista = RGB(214, 69, 65);

private:
  void PintarVelas(CDC* pDC, int nPrimera, int nUltima);
  void PintarLinea(CDC* pDC, int nPrimera, int nUltima);
};

class COGIndicadorSimple : public COGDatosSimple {
  DECLARE_DYNAMIC(COGIndicadorSimple)
public:
  COGIndicadorSimple(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                     CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);

  void SetTipoRepresentacion(int n) override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  int PtInObject(CPoint point) override;
  int GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nReservado) override;
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;
  double ObtenerValorPrecio(int nLinea) override;
  // The colour of a line (line 0 the object's colour).
  COLORREF ColorLinea(int nLinea);
  int NumLineas();
};

class COGLineaSimple : public COGBasico {
  DECLARE_DYNAMIC(COGLineaSimple)
public:
  COGLineaSimple(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
};

// Registers the three stand-ins under the type codes of the price series, the indicator line and
// the trend line, the roles price series and indicator line, and drawing tool 11.
void RegistrarObjetosSustitutos();
