// COGLineaDatos: the chart object that draws the lines of one data source, the price series of a
// symbol or the output lines of a calculation. It is the base of the indicator-line object, of the
// paint-bar object and of the trading-system overlay, which reuse its colours, pens, command string
// and property pages.
//
// Colours. Two day colour sets, each a bar colour (the high-low stroke, the line, the candle
// outline), an open-tick colour and a close-tick colour: a bar belongs to the even set when the date
// of the end of its virtual-space bar is even, else to the odd set. With "Dibujar con un color"
// every pen and brush takes the single colour. A price series (source kind 129) draws every day
// black; any other source alternates black and navy day by day.
//
// The work is spread over several files by concern:
//   oglineadatos.cpp              members, command string, colours, catalog default
//   oglineadatos_pintar.cpp       Pintar, OnHighLight, the walk over the visible bars, renderers
//   oglineadatos_info.cpp         inspector and caption rows
//   oglineadatos_raton.cpp        hit test, mouse handlers and the bar tracker's handles
//   oglineadatos_propiedades.cpp  the property pages and what accepting them changes
#pragma once

#include <functional>
#include <vector>

#include "base/collections.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "chartbase/objetografico.h"
#include "chartbase/reductorcolumnas.h"
#include "chartbase/registrosgrafico.h"
#include "chartbase/trackerbasico.h"
#include "propertyeditor/atributo.h"
#include "ui/gdi/gdi.h"

class CAdmFuentesAbstract;
class CCmdGenerator;
class CParametros;

class COGLineaDatos : public CObjetoGrafico {
  DECLARE_DYNAMIC(COGLineaDatos)
public:
  // The rectangle and the two trailing numbers are accepted and not used.
  COGLineaDatos(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado1 = 0,
                int nReservado2 = 0);
  ~COGLineaDatos() override;

  // ---- new virtual operations, in their order ----------------------------------------------------
  // Draws one line of the source (nLinea; 1000 + n the representation data of line n) over the
  // visible bars nPrimera..nUltima; nDibujada is the index among the lines drawn (pens, settings).
  virtual void PintarLineaDatos(CDC* pDC, int nPrimera, int nUltima, int nLinea, int nDibujada);
  // The part of the command string that lets the engine recreate the source (fields 150-179, 2301,
  // then the parameters).
  virtual CString GetCommandFuenteDatos();
  // The settings of one line; here the object-wide ones (the line is ignored).
  virtual int GetTipoRepLinea(int nLinea);
  virtual COLORREF GetColorLinea(int nLinea);
  virtual int GetEstiloLinea(int nLinea);
  virtual int GetGrosorLinea(int nLinea);
  virtual COLORREF GetColorRellenoHisto(int nLinea);
  virtual double GetBandaHisto(int nLinea);
  virtual void SetTipoRepLinea(int nTipo, int nLinea);
  virtual void SetColorLinea(COLORREF cr, int nLinea);
  virtual void SetEstiloLinea(int nEstilo, int nLinea);
  virtual void SetGrosorLinea(int nGrosor, int nLinea);
  virtual void SetColorRellenoHisto(COLORREF cr, int nLinea);
  virtual void SetBandaHisto(double dBanda, int nLinea);
  // Called before each paint: an object whose source may have gained lines catches up. Empty here.
  virtual void OnSeeNewDataLines() {}
  // The colour and style rows of the property pages, and reading them back.
  virtual void GetPropColor(CArrayAtributos* pAtributos, int nPagina);
  virtual void SetPropColor(CArrayAtributos* pAtributos);
  virtual void GetPropEstilo(CArrayAtributos* pAtributos, int nPagina);
  virtual void SetPropEstilo(CArrayAtributos* pAtributos);
  // Places the tracker's handles along line nLinea (1000 + n: representation line n).
  void CalcularTracker(int nLinea) override;
  // The pens and brushes of one drawn line, their highlight versions, and their deletion.
  virtual void CrearPens(int nDibujada);
  virtual void CrearPensHigh(int nDibujada);
  virtual void BorrarPens();
  // A command field this class does not know; derived classes read their own fields here.
  virtual void EvalueOtherCampos(long /*lCampo*/, long /*lValor*/, CString /*strTexto*/) {}

  // ---- operations of the chart object ------------------------------------------------------------
  int OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) override;
  int OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point, LPARAM lParam) override;
  int PtInObject(CPoint point) override;
  // The object's representation; the source is told too, so that a price series builds the
  // columns or blocks of the special ones.
  void SetTipoRepresentacion(int n) override;
  CString GetCommand() override;
  void SetCommand(CString strCommand) override;
  void OnChangeEV(int nMotivo) override;
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  CString GetCopyProperties() override;
  void SetCopyProperties(CString strPropiedades) override;
  COLORREF GetColor() override;
  void SetColor(COLORREF cr) override;
  void SetSeleccionado(int b) override;
  BOOL GetArrastrando() override;
  void SetControlEscala(CControlEscalaAbstract* pEscala) override;
  void Pintar(CDC* pDC, int nPrimera, int nUltima) override;
  int TestInspectorCotz(CPoint /*point*/) override { return 1; }
  int GetInfoInspector(CPoint point, CArrayCotzItem* pItems, UINT& nContador, int nReservado) override;
  int GetInfoCaption(CPoint point, CArrayCotzItem* pItems, int nUltimaBarra, int nReservado) override;
  void OnHighLight(CDC* pDC, int bSuprimir, int nPrimera, int nUltima) override;
  void OnResetStatus() override;
  int GetLineaDatosActiva() override { return m_nLineaActiva; }
  int CompareColors(CObjetoGrafico* pOtro) override;
  void OnSuavizarColor(CObjetoGrafico* pOtro) override;

  // ---- CObjectEP -----------------------------------------------------------------------------------
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;
  // The editor's "Predet." button: the edited parameter's new value becomes its default in the
  // catalog. lParam points at the pair (name, value) the editor hands; 0 when the source has no
  // entry in the data-source manager.
  LRESULT OnEstablecePredeterminado(UINT nFila, LPARAM lParam) override;

  // ---- command string ----------------------------------------------------------------------------
  // The object's own fields after the source's part (GetCommandFuenteDatos): band, fill, colours,
  // the special-representation parameters, and the internal id in document mode 4.
  CString CrearCommand() override;
  // The source's parameters in order, one field per parameter chosen by its type.
  void GetCommandParametrosFD(CCmdGenerator* pCmd);
  // One parameter field of a command being read: fills the next parameter of the source's list.
  void EvalueCommandParametros(long lCampo, long lValor, CString strTexto, int nPosicion, CCmdGenerator* pCmd);

  // A colour with each of its bytes moved by k (up while below 255 - k, else down), 8-bit wrap.
  static COLORREF GetNewColor(COLORREF cr, int k);

  // ---- property pages ----------------------------------------------------------------------------
  // Reads the parameter rows back into the list.
  void ObtenerParametros(CParametros* pParametros, CArrayAtributos* pAtributos);
  // Adds a row per shown parameter of the list on the parameter page; false when none is shown.
  bool MostrarParametros(CParametros* pParametros);
  void GetPropCompresion(CArrayAtributos* pAtributos, int nPagina);
  void SetPropCompresion(CArrayAtributos* pAtributos);

  // ---- state read by the tests and the derived objects -------------------------------------------
  CTrackerBarra* GetTrackerBarra() const { return m_pTrackerBarra; }
  int GetNumHandles() const { return m_nHandles; }
  int GetPrimeraBarra() const { return m_nPrimeraBarra; }
  CAdmFuentesAbstract* GetAdmFuentes() const { return m_pAdmFuentes; }
  int GetDiaParSeleccionado() const { return m_bDiaParSeleccionado; }
  void SetDiaParSeleccionado(int b) { m_bDiaParSeleccionado = b; }
  int GetOrigenDatos() const { return m_nOrigenDatos; }
  void SetOrigenDatos(int n) { m_nOrigenDatos = n; }
  void SetPaginaCompresion(int b) { m_bPaginaCompresion = b; }
  void SetPaginaEscala(int b) { m_bPaginaEscala = b; }

  // Inspector and hit test: the source bar of line nLinea lying within virtual-space bar lPosicion, -1 none.
  long BarraEnPosicion(long lPosicion, int nLinea);

  // The colours and the candle settings (command fields 109-125, 2500-2505).
  int m_bColorUnico = 0;
  COLORREF m_crColorUnico = 0xD08248;
  COLORREF m_crBarraPar = 0, m_crAperturaPar = 0, m_crCierrePar = 0;
  COLORREF m_crBarraImpar = 0, m_crAperturaImpar = 0, m_crCierreImpar = 0;
  int m_bVelasColorDia = 1;
  int m_bVelasLeido = 0;
  COLORREF m_crVelaAlcista = 0xFFFFFF;
  COLORREF m_crVelaBajista = 0;
  COLORREF m_crBordeVela = 0;
  COLORREF m_crRellenoHisto = 0xFF0000;
  double m_dBandaHisto = 0.0;

  // The candle mode the profile gives a new series: 1 (day colours) unless "Graficos",
  // "Bullish_Bearish_Candle_Default" says otherwise.
  static int VelasColorDiaPerfil();

protected:
  // A source that stopped calculating (a user item that failed) says so first in the caption: its
  // name and what went wrong, in red. 1 when it added the row.
  int AnadirFalloCaption(CArrayCotzItem* pItems);

  // ---- renderers (x offset = bar index minus the first painted bar) -------------------------------
  void DibujarFormatoBarra(CDC* pDC, int bDiaPar, int nX, int nPrimera, double dApertura, double dMaximo,
                           double dMinimo, double dCierre, int w);
  void DibujarFormatoCandel(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo, double dMinimo,
                            double dCierre, int w);
  void DibujarFormatoLinea(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo, double dMinimo,
                           double dCierre);
  void DibujarFormatoLineaPunteada(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                   double dMinimo, double dCierre);
  void DibujarFormatoHistograma(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo, double dMinimo,
                                double dCierre, double dBanda);
  void DibujarFormatoHistogramaRelleno(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo,
                                       double dMinimo, double dCierre, double dBanda);
  void DibujarFormatoVolumen(CDC* pDC, int bDiaPar, int nX, double dApertura, double dMaximo, double dMinimo,
                             double dCierre, double dBanda);
  void DibujarFormatoParabolico(CDC* pDC, int bDiaPar, int nBarraFuente, int nX, double dValor,
                                double dMaximoPadre, double dMinimoPadre);
  void DibujarFormatoPuntoFigura(CDC* pDC, int nX, int nBarraFuente, int nLinea, int w);
  void DibujarFormatoThreeLineBreak(CDC* pDC, int nX, int nBarraFuente, int nLinea);
  void DibujarFormatoEquiVolumen(CDC* pDC, int bDiaPar, int nX, int nBarraFuente, int nLinea, int nReservado,
                                 double dReservado1, double dArriba, double dAbajo, double dReservado2,
                                 int nAnchoMaximo);

  // The pens and brushes of the line being drawn (null outside a line).
  CPen* m_pPenBarraPar = nullptr;
  CPen* m_pPenBarraImpar = nullptr;
  CPen* m_pPenAperturaPar = nullptr;
  CPen* m_pPenAperturaImpar = nullptr;
  CPen* m_pPenCierrePar = nullptr;
  CPen* m_pPenCierreImpar = nullptr;
  CBrush* m_pBrushPar = nullptr;
  CBrush* m_pBrushImpar = nullptr;

  CTrackerBarra* m_pTrackerBarra = nullptr;  // the base owns it (SetTracker)
  CArray<AFX_SELECCIONINFOBARRA> m_aHandles;
  int m_nLineaActiva = 0;
  int m_nHandles = 0;
  int m_nPrimeraBarra = 0;
  CAdmFuentesAbstract* m_pAdmFuentes = nullptr;
  int m_bDiaParSeleccionado = 1;
  // The price the line types join: 1 close, 2 high, 3 low, 4 open.
  int m_nOrigenDatos = 1;
  // The previous point per price (close, high, low, open), x and y -1 when none.
  CPoint m_ptUltimo[4] = {CPoint(-1, -1), CPoint(-1, -1), CPoint(-1, -1), CPoint(-1, -1)};
  // The side of the parabolic dots: 1 below the prices, 0 above.
  int m_nLadoParabolico = 1;
  CArray<CPoint> m_arrPuntos;  // the dotted line's points
  int m_nParamLeido = 0;       // the next parameter while a command string is read
  // The parameter fields read from the command string being read.
  int m_nCamposParamLeidos = 0;
  double m_dVolumenRef = 0.0;  // the equivolume renderer's reference volume

  // Property pages: the index of each row in the attribute array (-1: not shown), the rows that
  // edit the source's parameters ({row, parameter}), and the page being built.
  struct ParamAtributo {
    int nAtributo;
    int nParametro;
  };
  CArray<ParamAtributo> m_arrParamAtributo;
  int m_nAtrNombre = -1, m_nAtrSonido = -1;
  int m_nAtrColorPar = -1, m_nAtrColorImpar = -1, m_nAtrColorUnicoSi = -1, m_nAtrBordeVela = -1;
  int m_nAtrColorUnico = -1, m_nAtrVelasAlcBaj = -1;
  int m_nAtrEscala = -1, m_nAtrRepresentacion = -1, m_nAtrEstilo = -1, m_nAtrGrosor = -1;
  int m_nAtrTipoCompresion = -1, m_nAtrFechaInicial = -1, m_nAtrFechaFinal = -1;
  int m_bPaginaCompresion = 1;
  int m_bPaginaEscala = 0;
  int m_nPaginaSiguiente = 0;

  // ---- painting (oglineadatos_pintar.cpp): range on the axis, pens, half width, column stroke, dense mode ----
  bool AcotarAlEje(int& nUltima);
  int CompararConPosicion(long lPosicion, long lFecha, long lHora);
  void HacerPlumas(int nDibujada, const std::function<COLORREF(COLORREF)>& color, const COLORREF* pRelleno);
  int GetMedioAncho(CDC* pDC, bool bRedondear);
  void DibujarTrazo(CDC* pDC, int bDiaPar, int x, int yArriba, int yAbajo);
  bool PintarDenso(CDC* pDC, int nPrimera, int nUltima, int nLinea, int nDibujada, int nTipo, long lPrimeraFuente,
                   long lUltimaFuente);
  struct st_Denso {                 // the pixel columns of a drawn line's last dense paint, and per
    CReductorColumnas reductor;     // column the lowest, highest and last joined value with the
    std::vector<double> extremos;   // reduction and price they were read from
    long long clave = -1;
  } m_aDenso[10];
};

namespace orv {

// Registers the price series' class and role in the engine's registry of chart-object classes.
void RegistrarClasesLineaDatos();

}  // namespace orv
