// CObjetoGrafico: the base of every chart object (data series, indicator lines, drawing objects,
// panels). It keeps what every object has (name, colours, style, width, the flags of its state, its
// pane, chart manager, source, parent and scale), converts between chart points (st_punto) and
// pixels, builds and reads the base's property rows and command fields, and watches the crossings
// of one line for the alerts.
//
// The virtual operations stand in the order of the interface's table; the accessors read or write
// their member, and the notifications do nothing unless a comment says otherwise.
//
// Conversions. A chart point holds a date, a time and a price (st_punto). TransformPoint turns it
// into a pixel of the chart window through the chart manager (the position of the date and time)
// and the object's scale (x of the position's offset from the first visible bar, y of the price),
// and back. An object keeps its points as chart points and turns them into pixels when it paints,
// so it stays on its dates and prices through zoom, scroll, pane resizing and compression changes.
//
// Alerts of one line. With the alert group on (alerts active, warn on an up-cross, warn on a
// down-cross), OnSetAlertas registers an up-cross and a down-cross alert with the alert service
// above the object (SetAlerta, operation 0, up the CObjectYrb links) and the object's symbol code
// (m_strSimbolo, from its price source) for ticks. Each tick of the last price of that symbol is
// checked against the line (VerificarAlerta). The line keeps the side of the price at its last
// check: above (price > line), below (price < line) or not known; an up alert fires when the side
// turns from below to above, a down alert when it turns from above to below; a price on the line
// keeps the side; the first check after a registration or re-registration only records the side.
// The side lives in memory only. The price is read at the decimals of the symbol of the primary
// price source (0 without one), rounded half away from zero in 64 bits; the line's value is read
// at the same decimals, as its label prints it: a line at 25.2046 of a symbol of three decimals
// lies at 25.205, so ticks of 25.204 and 25.205 lie below it and on it and cross nothing. With two
// decimals 10.004 lies on a line at 10.003 (both 10.00) and 10.006 above it. The stored line keeps
// its own value.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "chartbase/objectgdi.h"
#include "chartbase/registrosgrafico.h"
#include "propertyeditor/atributo.h"
#include "ui/gdi/gdi.h"
#include "yrbcore/registros.h"

#include <functional>
#include <map>

class CAdmGraficoAbstract;
class CControlEscalaAbstract;
class CEditorPropiedades;
class CFuenteDatos;
struct tagSIMBOLO;
class CTrackerBasico;
class CVentanaGraficoAbstract;

// The side of the price against an alerted line at its last check.
enum : int {
  LADO_DESCONOCIDO = -1,
  LADO_DEBAJO = 0,
  LADO_ENCIMA = 1
};

// Directions of st_Alertas::Direccion and indexes of the two alerts of a line.
enum : int {
  ALERTA_SUBE = 0,   // the price crossed the line upwards
  ALERTA_BAJA = 1    // downwards
};

class CObjetoGrafico : public CObjectGDI_EP {
  DECLARE_DYNAMIC(CObjetoGrafico)
public:
  CObjetoGrafico(CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente,
                 CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado);
  // Removes the object's alerts (registered ids only) and its tracker.
  ~CObjetoGrafico() override;

  // ---- CObjectYrb --------------------------------------------------------------------------------
  // The object record: when storing, and while the object is serialisable, one archive string, the
  // header NewCommand(1, 11, pane number, type code, handle) ("%u", "%d", "%u") followed by
  // GetCommand(). Loading reads nothing here: the engine reads the record and calls SetCommand.
  void Serialize(CArchive& ar) override;
  // The user deleted one of this object's alerts in the alerts centre: its id goes back to -1 and
  // that crossing is no longer warned of (its switch goes off; with both off, the alerts are off),
  // so that the chart, saved and opened again, does not bring it back (AlertaBorradaPorUsuario).
  void OnBorrarAlerta(st_Alertas& alerta) override;
  // Checks every tick of the last price of the object's symbol in the batch, in order.
  void OnTicks(CArrayTick& ticks) override;

  // ---- CObjectGDI --------------------------------------------------------------------------------
  // The base's fields (see camposcomando.h): name, state, colours, style, width, prolongations,
  // alert switches, ids, level list.
  CString GetCommand() override;
  // Reads the base's fields; unknown ids are skipped.
  void SetCommand(CString strCommand) override;
  // Fills the property editor with the base's page (name, colour, style, width) and the alert
  // page when the object has alerts; shows it when bMostrar.
  int OnMostrarPropiedades(int bMostrar, int bReconstruir) override;
  int ExitInstance() override;

  // ---- virtual operations of the chart object, in their order ------------------------------------
  virtual void SetShuttingDown(BOOL b) { m_bShuttingDown = b; }
  virtual BOOL IsTypeObject(int nTipo) { return GetTipoObject() == nTipo; }
  virtual BOOL IsVisible() { return m_bVisible; }
  virtual void SetVisible(BOOL b) { m_bVisible = b; }
  // Bars visible in the chart (from the chart manager).
  virtual int GetNumBarrasVisibles();
  virtual int GetEstilo() { return m_nEstilo; }
  virtual void SetEstilo(int n) { m_nEstilo = n; }
  virtual COLORREF GetColor() { return m_crColor; }
  virtual void SetColor(COLORREF cr) { m_crColor = cr; }
  virtual COLORREF GetColorRelleno() { return m_crColorRelleno; }
  virtual void SetColorRelleno(COLORREF cr) { m_crColorRelleno = cr; }
  virtual int GetGrosor() { return m_nGrosor; }
  virtual void SetGrosor(int n) { m_nGrosor = n; }
  virtual void SetSeleccionado(int b) { m_bSeleccionado = b; }
  virtual int GetSeleccionado() { return m_bSeleccionado; }
  virtual void SetDibujando(BOOL b) { m_bDibujando = b; }
  virtual BOOL GetDibujando() { return m_bDibujando; }
  virtual void SetArrastrando(BOOL b) { m_bArrastrando = b; }
  virtual BOOL GetArrastrando() { return m_bArrastrando; }
  virtual void SetRatonPulsado(BOOL b) { m_bRatonPulsado = b; }
  virtual BOOL GetRatonPulsado() { return m_bRatonPulsado; }
  virtual int GetIdObjeto() { return m_nIdObjeto; }
  virtual void SetIdObjeto(int n) { m_nIdObjeto = n; }
  virtual void SetProlongarDerecha(BOOL b) { m_bProlongarDerecha = b; }
  virtual void SetProlongarIzquierda(BOOL b) { m_bProlongarIzquierda = b; }
  // The drawing rectangle of the object's pane (empty without a pane).
  virtual void GetCoordenadasVentana(CRect* pRect);
  virtual CFuenteDatos* GetFuente() { return m_pFuente; }
  virtual void SetFuente(CFuenteDatos* p) { m_pFuente = p; }
  virtual void SetUsarEscalaObjetoPadre(BOOL b);
  virtual BOOL GetUsarEscalaObjetoPadre() { return m_bUsarEscalaPadre; }
  // The scale in use: the parent's when the object uses it (and has a parent), else its own.
  virtual CControlEscalaAbstract* GetControlEscala();
  virtual CControlEscalaAbstract* GetControlEscalaPropia() { return m_pEscalaPropia; }
  // Sets the scale in use; an object that does not use its parent's takes it as its own too.
  virtual void SetControlEscala(CControlEscalaAbstract* p);
  virtual void SetControlEscalaPropia(CControlEscalaAbstract* p) { m_pEscalaPropia = p; }
  virtual int GetTipoRepresentacion() { return m_nTipoRepresentacion; }
  virtual void SetTipoRepresentacion(int n) { m_nTipoRepresentacion = n; }
  // Nonzero when the object's source (its price source, nFuente -1 or 0) has a special compression
  // (a representation that does not keep one bar per date, e.g. point and figure).
  virtual int IsSpecialCompresion(int nFuente);
  virtual int RepeatBarrasSpecialCompresion(int /*nFuente*/) { return 0; }
  virtual CVentanaGraficoAbstract* GetVentanaPadre() { return m_pVentana; }
  virtual void SetVentanaPadre(CVentanaGraficoAbstract* p) { m_pVentana = p; }
  virtual CObjetoGrafico* GetObjetoPadre() { return m_pPadre; }
  virtual void SetObjetoPadre(CObjetoGrafico* p);
  // Draws the object for the visible bars nPrimera..nUltima (positions). Here nothing.
  virtual void Pintar(CDC* /*pDC*/, int /*nPrimera*/, int /*nUltima*/) {}
  virtual void EstadoObjetoCambiado(int /*nEstado*/) {}
  virtual void Inicializate() {}
  virtual void OnPostDrop() {}
  virtual void Move(CPoint /*point*/) {}
  virtual void SaveStatus() {}
  virtual void RestoreStatus() {}
  virtual void OnDragEffect(int /*nEfecto*/) {}
  // Removes the registered alerts and registers them again as the alert group now says; the side
  // of the price is forgotten.
  virtual void ModificarAlertas();
  // Fills the symbol code from the price source and registers the alerts the alert group asks for
  // (once; ModificarAlertas renews them).
  virtual void OnSetAlertas();
  virtual int TestInspectorCotz(CPoint /*point*/) { return 0; }
  virtual int GetInfoInspector(CPoint /*point*/, CArrayCotzItem* /*pItems*/, UINT& /*nContador*/, int /*nReservado*/) { return 0; }
  virtual int GetInfoCaption(CPoint /*point*/, CArrayCotzItem* /*pItems*/, int /*nUltimaBarra*/, int /*nReservado*/) { return 0; }
  virtual CString GetCaption() { return CString(); }
  virtual void OnSetFuentePadre(int /*nFuente*/, int /*nLinea*/) {}
  virtual void OnSetFuentePadreByID(int /*nIdFuente*/) {}
  // Draws the object highlighted (selected) for bars nPrimera..nUltima; nothing when bSuprimir.
  virtual void OnHighLight(CDC* /*pDC*/, int /*bSuprimir*/, int /*nPrimera*/, int /*nUltima*/) {}
  virtual void OnParentChangeEscala(long /*lValor*/) {}
  virtual void OnResetStatus() {}
  // The object's points in pixels / as chart points, for line nLinea.
  virtual void GetPuntosCart(CArray<CPoint>& /*puntos*/, int /*nLinea*/) {}
  virtual void SetPuntosCart(CArray<CPoint>& /*puntos*/, int /*nLinea*/) {}
  virtual void GetPuntos(CArray<st_punto>& /*puntos*/, int /*nLinea*/) {}
  virtual void SetPuntos(CArray<st_punto>& /*puntos*/, int /*nLinea*/) {}
  virtual int GetLineaDatosActiva() { return 0; }
  // Nonzero when the other object draws in this object's colour.
  virtual int CompareColors(CObjetoGrafico* pOtro);
  virtual void OnSuavizarColor(CObjetoGrafico* /*pOtro*/) {}
  virtual int GetInternalIDPadre() { return m_nInternalIDPadre; }
  // A chart point to a pixel of the chart window, and back (see the top of this file). Without a
  // chart manager or a scale the pixel is (0, 0) and the chart point empty.
  virtual CPoint TransformPoint(st_punto punto);
  virtual st_punto TransformPoint(CPoint point);
  virtual void OnAjusteLinea() {}
  // A line's value at the current bar as display text (PonPuntos with the symbol's decimals).
  virtual CString ObtenerPrecio(int nLinea);
  // A line's value at the current bar (the last bar of the price source); YRB_SIN_VALOR here.
  virtual double ObtenerValorPrecio(int nLinea);
  // Converts n chart points into pixels: the first two into *pPunto1 and *pPunto2 (either may be
  // null); nLinea is the line they belong to.
  virtual void TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int nLinea);
  // Fills an alert record: id, the text, line, price and direction (ALERTA_*), the source's name,
  // the chart's text and the time of day.
  virtual void RellenarAlerta(st_Alertas* pAlerta, int nId, CString strTexto, int nLinea, double dPrecio,
                              int nDireccion);
  // Checks a price of the object's symbol against line nLinea (see the top of this file) and fires
  // the alert (DispararAlerta up the links) on a crossing; answers the direction fired, -1 none.
  virtual int VerificarAlerta(double dPrecio, int nLinea);
  // The new-tick sound (when switched on): asks the alert service to play the file.
  virtual void ReproducirSonido();
  virtual void AjustarALineas() {}

  // ---- virtual operations of the base's services --------------------------------------------------
  // Adds the base's rows: the name on page *pPagina ("Generales"), the colour on the next one
  // ("Color"), style and width on the one after ("Estilo"); the counter is not advanced.
  virtual void InsertaPropiedadesBasicas(int* pPagina);
  // Adds the alert rows (active, up, down) on page *pPagina.
  virtual void InsertaPropiedadesAlertas(int* pPagina);
  // Makes the object's pages in the editor with their rows, advancing *pPagina: here the base's
  // three pages.
  virtual void InsertaPaginas(int* pPagina);
  // Makes the alert page ("Alertas") and its rows, advancing *pPagina.
  virtual void InsertaPaginaAlertas(int* pPagina);
  // Reads the base's rows back (name, colour, style, width) from the array.
  virtual void RecogePropiedadesBasicas(CArrayAtributos* pAtributos);
  // Hands the editor the rows again (they changed while it shows them).
  virtual void RepintaEditorPropiedades();
  // Puts the tracker on the object's points (nLinea: the line, 1000 + n the representation line n).
  virtual void CalcularTracker(int /*nLinea*/) {}
  // Nonzero when the object takes alerts (the line objects); the base's pages show the alert page
  // only then.
  virtual int TieneAlertas() { return 0; }
  // Whether the object has price alerts switched on (it warns when the price crosses it); the
  // base's alert group, for the objects that take alerts.
  virtual BOOL LlevaAlertas() { return TieneAlertas() && m_bAlertasActivas ? TRUE : FALSE; }
  // Whether the user can set price alerts on the object, by the one alert group above or by alert
  // rows of its own ("Establecer alertas sobre precios" opens them).
  virtual BOOL OfreceAlertas() { return TieneAlertas() ? TRUE : FALSE; }
  // The first property row of the object's alerts once its pages are built; -1 when it has none.
  virtual int GetFilaAlertas() const { return m_nFilaAlertas; }
  // Draws again, in the same raster operation, the rubber band the object keeps on the screen while
  // it is placed or dragged: a paint of the chart under it (a tick's) put the chart's picture back
  // where the band was. Nothing when it shows none.
  virtual void RedibujarBanda(CDC* /*pDC*/) {}

  // ---- CObjectEP -----------------------------------------------------------------------------------
  // Reads the base's rows and the alert rows back and applies them; the chart manager is told
  // (SetModificado(1), then OnObjetoCambiado) and the alerts are renewed when their switches changed.
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;

  // ---- the base's helpers -------------------------------------------------------------------------
  // x rounded to the nearest whole number, exact halves toward zero (2.5 -> 2, -2.5 -> -2).
  static double Redondear(double x);
  // Slope and intercept of the straight line through two pixels (y = m x + b). FALSE, with both 0,
  // for a vertical segment (same x) and for one point.
  static BOOL HacerRecta(CPoint p1, CPoint p2, double* pPendiente, double* pOrdenada);
  // The new-tick sound of the price series: switch, value and file.
  void SetSonidoOnTicks(int bActivo, UINT nValor, CString strFichero);
  int GetSonidoOnTicks() const { return m_bSonidoTicks; }
  // Nonzero when position nPosicion of the chart is a gap of the source (no bar of the source at
  // that date and time); nLinea is the source line (1000 + n: representation line n).
  int EsHueco(int nPosicion, int nLinea);
  // The time of day now as "HH:MM:SS".
  static CString ObtenerHora();
  // The pixel of a virtual-space position and a price (the same as TransformPoint with a point
  // of that position).
  CPoint PosicionAPixel(double dPosicion, double dPrecio);
  // The position of a chart point (its date's position plus its extra bars, so negative before the
  // first bar); NaN when the chart has no position for it (no chart manager, an empty axis).
  double PosicionDePunto(const st_punto& punto);
  // Answers +1 (up-cross), -1 (down-cross) or 0 for a price (RedondearPrecioAlerta) against a
  // line value, and remembers the side (see the top of this file). The first check of a line only
  // records the side.
  int ComprobarCruce(int nLinea, double dPrecio, double dValor);
  // The decimals the alerts read a price at: the primary price source's symbol's, 0 without one.
  int GetDecimalesAlerta();
  // A price as every crossing check reads it: llround(price x 10^d) / 10^d in 64 bits (halves away
  // from zero), d = GetDecimalesAlerta(); a price too large to scale is taken as it is.
  double RedondearPrecioAlerta(double dPrecio);
  // A line's value as every crossing check reads it: at d decimals as its label prints it.
  double RedondearLineaAlerta(double dValor);
  // Forgets the sides of every line (a new registration).
  void OlvidarLados() { m_lados.clear(); }
  int GetLado(int nLinea) const;
  // The symbol of the price source's primary source (null without one).
  tagSIMBOLO* SimboloPrimario();
  // The decimals of the price source's symbol for display (2 without a symbol).
  int GetDecimales();
  CEditorPropiedades* GetEditorPropiedades() const { return m_pEditor; }
  void SetEditorPropiedades(CEditorPropiedades* p) { m_pEditor = p; }
  CArrayAtributos* GetAtributos() { return &m_aAtributos; }
  CTrackerBasico* GetTracker() const { return m_pTracker; }
  // Takes the tracker (owned from now on; the old one is deleted).
  void SetTracker(CTrackerBasico* pTracker);
  BOOL GetAlertasEstablecidas() const { return m_bAlertasEstablecidas; }
  int GetIdAlerta(int nDireccion) const { return m_anIdAlerta[nDireccion & 1]; }
  BOOL GetProlongarDerecha() const { return m_bProlongarDerecha; }
  BOOL GetProlongarIzquierda() const { return m_bProlongarIzquierda; }
  CArray<double>& GetNiveles() { return m_aNiveles; }
  CString GetSimbolo() const { return m_strSimbolo; }
  // The internal id of the parent (for the command string and loading).
  void SetInternalIDPadre(int n) { m_nInternalIDPadre = n; }

  // The alert group.
  BOOL m_bAlertasActivas = FALSE;
  BOOL m_bAvisarSube = TRUE;
  BOOL m_bAvisarBaja = TRUE;

protected:
  // Selects a pen of the object's style and width in crColor (the width scaled while printing) and
  // the object's fill brush, or with bXOR no brush and R2_NOTXORPEN; runs dibujar; restores the DC.
  void DibujarConPluma(CDC* pDC, COLORREF crColor, bool bXOR, const std::function<void()>& dibujar);
  // The tracker's share of the drawing objects: a hit on a handle (while selected) or in the region;
  // the handles drawn while selected; a press that starts a move or resize through the tracker (the
  // press state kept, the chart manager asked to refresh; nonzero when taken); the end of a drag;
  // the tracker's cursor.
  int PtEnRegionOTracker(CPoint point);
  void ResaltarTracker(CDC* pDC, int bSuprimir);
  int PulsarTracker(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam);
  void SoltarTracker(CDC* pDC);
  int CursorTracker(CPoint point);

  // After an object switched off an alert the user deleted: open pages of the object show the
  // switch off on the page they showed, and the chart counts as changed.
  void AlertaBorradaPorUsuario();
  // Registers one alert (operation 0) and answers its id (-1 when nobody gave one).
  int RegistrarAlerta(int nDireccion);
  // Removes the registered alerts (never id -1) and unregisters the symbol.
  void QuitarAlertas();
  // The texts of the two alerts of a line ("Cruce al alza de %s", ...).
  virtual CString TextoAlerta(int nDireccion);

  CVentanaGraficoAbstract* m_pVentana = nullptr;
  CFuenteDatos* m_pFuente = nullptr;
  CObjetoGrafico* m_pPadre = nullptr;
  CControlEscalaAbstract* m_pEscala = nullptr;        // the scale in use
  CControlEscalaAbstract* m_pEscalaPropia = nullptr;  // the object's own
  BOOL m_bUsarEscalaPadre = FALSE;
  int m_nInternalIDPadre = -1;
  BOOL m_bVisible = TRUE;
  int m_nEstilo = PS_SOLID;
  int m_nGrosor = 1;
  COLORREF m_crColor = 0;
  COLORREF m_crColorRelleno = 0xFFFFFF;
  BOOL m_bSeleccionado = FALSE;
  BOOL m_bDibujando = FALSE;
  BOOL m_bArrastrando = FALSE;
  BOOL m_bRatonPulsado = FALSE;
  int m_nIdObjeto = 0;
  BOOL m_bProlongarDerecha = FALSE;
  BOOL m_bProlongarIzquierda = FALSE;
  int m_nFilaProlongar = -1;      // the row of the prolongation switches (-1: none)
  int m_nTipoRepresentacion = 0;
  BOOL m_bShuttingDown = FALSE;
  // The new-tick sound.
  BOOL m_bSonidoTicks = FALSE;
  UINT m_nValorSonido = 64;
  CString m_strFicheroSonido;
  // Two state flags of the base, free for the objects (the N-point objects set the first to 1).
  int m_anEstadoBase[2] = {0, 0};
  // The press state: flags and a packed point of the last press (copied to a sister object).
  DWORD m_adwPulsacion[2] = {0, 0};
  BOOL m_bPuntosGuardados = FALSE;  // SaveStatus holds points
  int m_nFilaOculta = -1;           // a row kept but not shown (-1: none)
  // Property pages.
  CEditorPropiedades* m_pEditor = nullptr;
  CArrayAtributos m_aAtributos;
  int m_nFilaNombre = -1, m_nFilaColor = -1, m_nFilaEstilo = -1, m_nFilaGrosor = -1;
  int m_nFilaAlertas = -1;
  // Alerts of one line.
  double m_dUltimoValorLinea = 0.0;  // the line's value at the last check
  CString m_strSimbolo;              // the code of the price source's symbol
  BOOL m_bAlertasEstablecidas = FALSE;
  st_Alertas m_aAlertas[2];
  int m_anIdAlerta[2] = {-1, -1};
  // The level list of the level objects (percentages), stored by the base's fields.
  CArray<double> m_aNiveles;
  // The tracker (owned; null when the object has none) and the hit region.
  CTrackerBasico* m_pTracker = nullptr;
  CRgn m_Region;

private:
  std::map<int, int> m_lados;  // line -> LADO_*
  BOOL m_bSimboloRegistrado = FALSE;
};
