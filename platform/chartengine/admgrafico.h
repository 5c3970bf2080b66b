// CAdministradorGrafico: the chart engine of one chart view. It owns the chart's panes (each with
// its objects and price scales), the one time axis they share over the chart's virtual space, and
// the backing images the chart is drawn from; it takes the view's input (mouse, keys, wheel,
// scroll bars) and turns it into selection, tracking, drawing tools, zoom and scroll.
//
// Structure:
//   - the virtual space (CYrbEV) merges the bars of every price series; the time axis (CEjeTiempo)
//     maps its positions to pixel columns, fractions of a pixel per bar included;
//   - panes (CVentanaGrafico) stack from the top; each has its caption line, its drawing area and
//     a price-scale strip; the axis strip lies under the last pane;
//   - every pane keeps a backing image: a change redraws only what it touches (a scroll moves the
//     picture and draws the new columns, a tick redraws its bar) and RePintar blits the images and
//     draws the crosshair, the tracker and the rubber band over them.
//
// The view forwards its window events under their handler names; the engine never paints into the
// view outside RePintar except the crosshair, which it moves by putting back the pixels of the
// images under the old lines.
#pragma once

#include <QImage>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/objetografico.h"
#include "chartengine/ejetiempo.h"
#include "chartengine/rangovalores.h"
#include "chartengine/ventanagrafico.h"
#include "chartbase/tablaev.h"
#include "propertyeditor/objectep.h"
#include "ui/core/clipboard.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/core/oledrag.h"

class CAdmFuentesAbstract;
class CAdmCatalogo;
class CAdmSimbolos;
class CAdmMercados;
class CAdmDataVendor;
class CView;
class CWnd;
class CScrollBar;
class CQV_ScrollBar;
class COGManagerBar;
class COXTabViewContainer;
class CWksManagerAbstract;
class CToolString;
class CObjetoGrafico;
class CCreadorAbstract;
class CComboBox;
class CCmdUI;
class CEditorPropiedades;
class CArchive;
class COleDataObject;
class CGestorUndoPlantillas;
class CEntornoEP;
struct IStorage;
struct tagSimboloTabla;

// The look of a chart: the environment pages edit it and the engine record stores it.
struct tagENTORNO_GRAFICO {
  COLORREF Fondo = RGB(255, 255, 255);
  COLORREF Rejilla = RGB(225, 228, 235);
  COLORREF TextoEscala = RGB(40, 40, 40);
  COLORREF Cruz = RGB(90, 90, 90);
  COLORREF Caption = RGB(236, 238, 243);
  BOOL MostrarRejilla = TRUE;
  // The font of the scale and axis labels: face, size in tenths of a point, weight, italic.
  CString Fuente = "DejaVu Sans";
  int DecimasPunto = 80;
  int Peso = 400;
  BOOL Cursiva = FALSE;
  // Empty bars shown after the last bar.
  int BarrasExtras = 3;

  bool operator==(const tagENTORNO_GRAFICO&) const = default;
};

// The errors of user calculations (their code runs on worker threads) waiting to be shown: any
// thread adds one; ReportError, on the GUI thread, shows them all in one message box and empties
// the list.
class CArrayVBAError {
public:
  void Add(const CString& strError);
  int GetCount() const;
  // Nothing when the list is empty; otherwise one box (through the message-box driver, which
  // shows it on the GUI thread) with each error on its own line, the list emptied before it shows.
  void ReportError();
  // The errors not yet shown, in order.
  std::vector<CString> GetErrores() const;

private:
  mutable std::mutex m_mutex;
  std::vector<CString> m_Errores;
};

// The reasons of OnChangeEV the engine gives its objects.
enum : int {
  CAMBIO_EV_ULTIMA_BARRA = 2  // the last bar of the object's series changed (a tick)
};

class CAdministradorGrafico : public CAdmGraficoAbstract {
  DECLARE_DYNAMIC(CAdministradorGrafico)
public:
  static constexpr int kAltoEje = 18;        // the time-axis strip under the panes
  static constexpr int kAltoDivisor = 3;     // the strip between two panes that the user drags
  static constexpr int kAnchoEtiqueta = 44;  // the room of one axis label

  // The symbol and market tables are shared owners: the data-server client swaps in new tables
  // while charts are open, and a chart keeps the ones it was made with alive and unchanged for as
  // long as it uses them. The vendor table, which nobody swaps, is only looked at (it must outlive
  // the engine, or be handed over with SetBasesDatos).
  CAdministradorGrafico(CAdmFuentesAbstract* pAdmFuentes, CAdmCatalogo* pCatalogo,
                        std::shared_ptr<CAdmSimbolos> pSimbolos, std::shared_ptr<CAdmMercados> pMercados,
                        CAdmDataVendor* pVendors, CView* pView, IStorage* pConfig, int nReservado);
  ~CAdministradorGrafico() override;

  // ---- set-up and end -----------------------------------------------------------------------
  void SetAdmFuentes(CAdmFuentesAbstract* p) { m_pAdmFuentes = p; }
  CView* GetView() const { return m_pView; }
  // Replaces the instrument databases (shared owners, see the constructor).
  void SetBasesDatos(std::shared_ptr<CAdmSimbolos> simbolos, std::shared_ptr<CAdmMercados> mercados,
                     std::shared_ptr<CAdmDataVendor> vendors);
  int InitInstance();
  int ExitInstance();
  void SetShuttingDown(int n) { m_bCerrando = n != 0; }
  void SetToolInspector(CToolString* p) { m_pInspector = p; }
  // The main frame's object manager bar: it lists the chart's panes and their objects, the
  // selected object selected with them (null: none).
  void SetOGManager(COGManagerBar* pBarra);
  // The line of the object manager's list that shows an object (-1 when none).
  int LineaOGManager(CObjetoGrafico* pObjeto);
  // The container's scroll bars (vertical, horizontal; either may be null): the horizontal one
  // shows and moves the view over the bars.
  void SetBarrasScroll(CQV_ScrollBar* pVertical, CQV_ScrollBar* pHorizontal);
  // Puts the horizontal bar's range (every position, the empty bars included), page (the bars in
  // view) and position (the first bar in view) in step with the view.
  void VerificarInfoBarrasScroll(int nBarras);
  CToolString* GetToolInspector() const { return m_pInspector; }
  // The tab container of the chart's sheets (null outside one), the workspace manager (the version
  // record of the documents the chart writes and the progress bar of a workspace that loads or
  // saves it; null: none) and the name of the workspace the chart belongs to.
  void SetTabView(COXTabViewContainer* pContenedor) { m_pTabView = pContenedor; }
  COXTabViewContainer* GetTabView() const { return m_pTabView; }
  void SetWksManager(CWksManagerAbstract* pWks) { m_pWksManager = pWks; }
  CWksManagerAbstract* GetWksManager() const { return m_pWksManager; }
  void SetNameWorkspace(const CString& nombre) { m_strNombreWorkspace = nombre; }
  const CString& GetNameWorkspace() const { return m_strNombreWorkspace; }

  // ---- the source creator -----------------------------------------------------------------------
  // What makes an engine's source creator (the dialogs that insert series, indicators, studies and
  // systems). The library that has them registers it when it loads; an empty one takes it away.
  using FabricaCreador = std::function<std::unique_ptr<CCreadorAbstract>(CAdministradorGrafico* pMotor)>;
  static void SetFabricaCreador(FabricaCreador fabrica);
  // The engine's source creator, made on first use and owned by the engine; null while no library
  // registered one.
  CCreadorAbstract* GetCreadorFuentes();
  // How the name of a catalog item is read (this library does not link the catalog; the program
  // gives the reader when it registers its chart objects). Without one a calculation shows as its
  // class's name string.
  using LectorNombreItem = CString (*)(CAdmCatalogo* pCatalogo, long lIdCatalogo);
  static void SetLectorNombreItem(LectorNombreItem fn);
  // The eighteen caption bitmaps (three states each of close, minimise, maximise, restore, page
  // forward, page back); null entries are drawn as plain glyphs.
  CBitmap* m_pBitmaps[18] = {};

  // ---- CAdmGraficoAbstract --------------------------------------------------------------------
  CYrbEV* GetEspacioVirtual() override { return &m_EV; }
  int GetNumDatasGraficos() override;
  int GetCompresionEV() override { return m_nCompresion; }
  int GetTipoCompresionEV() override { return m_nTipoCompresion; }
  long GetPrimeraBarraVisible() override { return m_Eje.GetPrimeraBarra(); }
  long GetUltimaBarraVisible() override { return m_Eje.GetUltimaBarra(); }
  int GetNumBarrasAddFinalEV() override { return m_Eje.GetBarrasExtras(); }
  CAdmFuentesAbstract* GetAdmFuentes() override { return m_pAdmFuentes; }
  CAdmCatalogo* GetAdmCatalogo() override { return m_pCatalogo; }
  std::shared_ptr<CAdmSimbolos> GetAdmSimbolos() override;
  std::shared_ptr<CAdmMercados> GetAdmMercados() override;
  std::shared_ptr<CAdmDataVendor> GetAdmDataVendor() override;
  int BuscarObjetoFuente(int nIdFuente, st_ObjetoFuente* pResultado) override;
  // A calculation of the chart shows as its catalog item ("Media Móvil Simple"); any other source
  // as its name.
  CString GetNombreFuente(CFuenteDatos* pFuente) override;
  CFuenteDatos* GetSerie(int n) override;
  BOOL IsLocked() override { return m_nBloqueo > 0 ? TRUE : FALSE; }
  UINT GetIdVentana(CVentanaGraficoAbstract* pVentana) override;
  int GetEnteroVentana(CVentanaGraficoAbstract* pVentana) override;
  int GetNumeroVentanas() override { return static_cast<int>(m_Ventanas.size()); }
  int GetIdxVentanaActiva() override { return m_nVentanaActiva; }
  CObjetoGrafico* GetObjetoSeleccionado() override { return m_pSeleccionado; }
  int GetNumBarrasVisibles() override { return static_cast<int>(m_Eje.GetNumBarrasVisibles()); }
  void ActualizarGrafico() override;
  void Refrescar(CDC* pDC) override;
  void SetModificado(int nModificado) override { m_bModificado = nModificado != 0; }
  BOOL GetModificado() const { return m_bModificado ? TRUE : FALSE; }
  // "Aplicar Macro" of a quote table in one of the chart's panels: the panels' library attaches a
  // macro to the table (SetAplicadorMacroTabla); nonzero when one was attached.
  int AplicarMacroTabla(CListaTick* pTabla) override;
  void OnObjetoCambiado(CObjetoGrafico* pObjeto) override;
  // An object's price series asks for another compression or other dates (its property pages set
  // them on the series): the series is loaded again as it now asks and its dependents are
  // calculated again; when it is the chart's first series and its compression changed, the whole
  // chart takes that compression. A series the chart does not show, or a compression out of range,
  // changes nothing.
  void OnCompresionObjeto(CObjetoGrafico* pObjeto) override;
  void OnFinArrastre(CDC* pDC) override;
  int RegistrarObjeto(CObjetoGrafico* pObjeto, int nFlag) override;
  int DesRegistrarObjeto(CObjetoGrafico* pObjeto, int nFlag = -1) override;
  CDC* GetDCCallBack() override;
  void ReleaseDCCallBack(CDC* pDC) override;
  void RePintar(CDC* pDC) override;
  void Zoom(CRect* pRect, long lBarra1, long lBarra2) override;
  // The number, in the whole series, of the first bar in view (the scales count from it).
  long GetDesplazamientoBarras() override { return m_Eje.GetPrimeraBarra(); }
  CView* GetVista() override { return m_pView; }
  // The chart's name in the alerts it raises: its document's title, or its first series' name.
  CString GetTextoGrafico() override;

  // ==== user code (admgrafico_usuario.cpp) =========================================================
  // Safe on any thread, with GetAdmFuentes (set before the chart opens), GetSerie and
  // GetNumDatasGraficos: the price series are published for the workers (source and entry index)
  // each time the GUI thread adds or removes one, and the entries user code requested are kept per
  // owner, both under m_mxUsuario.
  int GetEntradaSerie(long lData) override;
  int AnotarEntradaUsuario(int nPropietario, int nEntrada) override;
  std::vector<int> GetEntradasUsuario(int nPropietario) override;
  int OlvidarEntradaUsuario(int nPropietario, int nEntrada) override;

protected:
  // GUI thread: publishes m_Series after it changed.
  void PublicarSeries();

private:
  struct tagSERIE_USUARIO {
    CFuenteDatos* pFuente = nullptr;
    int nEntrada = -1;
  };
  mutable std::mutex m_mxUsuario;
  std::vector<tagSERIE_USUARIO> m_SeriesUsuario;                  // guarded by m_mxUsuario
  std::vector<std::pair<int, int>> m_EntradasUsuario;             // (owner, entry), guarded
  // ==== end of user code ===========================================================================

public:
  // ---- the axis and the panes -----------------------------------------------------------------
  CEjeTiempo& GetEje() { return m_Eje; }
  const CEjeTiempo& GetEje() const { return m_Eje; }
  tagENTORNO_GRAFICO& GetEntorno() { return m_Entorno; }
  // Adds a pane at the bottom (or at a position) and answers its index.
  int CrearVentana(int nPosicion = -1, double dPeso = 1.0);
  // Removes a pane with its objects; the first pane stays while it is the only one.
  BOOL CerrarVentana(int nIndice);
  CVentanaGrafico* GetVentana(int nIndice) const;
  int GetIndiceVentana(const CVentanaGrafico* p) const;
  // The pane under a point of the view, -1 outside every pane.
  int VentanaEnPunto(CPoint pt) const;
  CRect GetRectEje() const;
  CRect GetRectCliente() const { return m_rcCliente; }
  // Places the panes in the client area again (after a size, a pane added, closed or resized).
  void Recolocar();

  // Takes the number of positions of the virtual space into the axis (after a series was added,
  // loaded or took new bars); a view at the newest bars stays there.
  void SincronizarEje();

  // ---- the view ---------------------------------------------------------------------------------
  void SetNumBarrasVisibles(long n);
  // Shows the bars primera .. ultima (a rectangle drawn by the user gives them through its x);
  // the view before is kept for OnZoomMenosEV. FALSE when there was nothing to show.
  BOOL ZoomBarras(const CRect* pRect, long lPrimera, long lUltima);
  // Goes back to the view before the last zoom.
  BOOL OnZoomMenosEV();
  BOOL IsEmptyZoomRecover() const { return m_Zooms.empty() ? TRUE : FALSE; }
  // Moves the view by n bars; only the new columns are drawn when the scales stay.
  BOOL Desplazar(long n);
  // The newest bars in view (after a load or a new bar).
  void MostrarUltimas();
  void SetMostrarCruz(BOOL b);
  BOOL GetMostrarCruz() const { return m_bCruz; }
  // Puts the crosshair at a point of the view (what a mouse move over the chart does).
  void SetPuntoCruz(CPoint pt);
  // Switches the inspector on or off: its tool window shows (beside the chart's top left corner)
  // or hides with it.
  void SetInspectorVisible(BOOL b);
  BOOL IsInspectorVisible() const { return m_bInspector; }

  // ---- persistence ------------------------------------------------------------------------------
  // The engine record: settings, panes and their heights, zoom, scroll and compression.
  CString GetCommand();
  // Applies an engine record; FALSE (and nothing changed) when it does not hold a valid one.
  BOOL SetCommand(const CString& texto);
  // The engine's data: one block (version, byte length) of object records. Loading is all or
  // nothing: a cut or damaged block throws CArchiveException and the chart stays as it was; a block
  // of an unknown version is passed over; an object of an unregistered type is left out and logged.
  void Serialize(CArchive& ar) override;
  int GetEstado() override { return m_nEstadoDocumento; }

  // ---- objects ----------------------------------------------------------------------------------
  // Shows a price series (representation 2 candles, 0 a line, 10 nothing) in a pane (-1: the first
  // pane for the first series, a new pane otherwise): its bars join the virtual space and the
  // registered price-series class draws it. Laid over a pane that shows a series already, it takes
  // a scale of its own. Null when no class is registered for the role.
  CObjetoGrafico* InsertarSerie(CFuenteDatos* pFuente, int nVentana = -1, int nRepresentacion = 2);
  // Shows the lines of a calculation in a pane (-1: a new pane under the others) with the
  // registered indicator class, on its own scale.
  CObjetoGrafico* InsertarIndicador(CFuenteDatos* pFuente, int nVentana = -1, CObjetoGrafico* pPadre = nullptr,
                                    int nTipo = -1);
  // Asks the data-source manager for a calculation of the catalog (id, on line 0 of the first price
  // series), calculates it and shows it in a new pane; -1 when the manager refused it.
  int CreateIndicatorFDS(int nIdCatalogo);
  // Puts an object made elsewhere into a pane (the engine owns it from now on).
  void InsertarObjeto(CObjetoGrafico* pObjeto, int nVentana);
  // Makes an object of a type code in a pane, on its first series and its current scale.
  CObjetoGrafico* CrearObjetoEnVentana(CVentanaGrafico* pVentana, int nTipo, int nFlag);
  // Takes an object out of its pane and deletes it; nonzero when it was in the chart. A series or
  // a calculation that no other object of the chart shows goes with its object: its entry of the
  // manager is released, with what the release takes along (the calculations on it and the entries
  // it owns), after the objects that show any of those left the chart too (LiberarConObjetos).
  // An object no longer in the chart (gone with another one) is left alone: 0.
  int BorrarObjeto(CObjetoGrafico* pObjeto, int nFlag);
  // Removes, in order, each object of a list that is still in the chart when its turn comes (an
  // earlier removal may have taken it along: the sister of a parallel line, the objects of the
  // calculations on a series); answers how many went by their own turn.
  int BorrarObjetos(const std::vector<CObjetoGrafico*>& objetos);
  // Removes the selected object; FALSE when none is selected.
  BOOL BorrarObjetoSeleccionado();
  // The user's deletion of an object (Delete on the chart or in the objects bar): the object goes,
  // and so does the pane it leaves empty, unless that is the chart's only pane.
  int BorrarObjetoUsuario(CObjetoGrafico* pObjeto);
  // Removes every drawing of the chart, keeping series and indicators; when some carry price alerts
  // the user is asked first (FALSE, nothing removed, when the answer is no).
  BOOL LimpiarPantalla();
  // Selects an object (null: none); the tracker shows over the picture.
  void SeleccionarObjeto(CObjetoGrafico* pObjeto);
  // The pane that holds an object, null when none.
  CVentanaGrafico* VentanaDeObjeto(CObjetoGrafico* pObjeto) const;
  // The object under a point, top-most first (drawing objects, then indicators, then series); a
  // panel that fills its pane is found over the price scale's strip as well.
  CObjetoGrafico* ObjetoEnPunto(CPoint pt);
  // The drawing tool (0 the pointer) and its cursor.
  void SetHerrDibActiva(int nHerramienta, UINT nCursor = 0);
  int GetHerrDibActiva() const { return m_nHerramienta; }
  // Paints the objects of a pane that use a scale (and, for the pane's scale, its labels).
  void PintarObjetosEscala(CDC* pDC, CVentanaGrafico* pVentana, CControlEscalaAbstract* pEscala, int nPrimera,
                           int nUltima);
  // The bar of a source at a position of the virtual space (-1 when it has none there).
  long BarraDeFuente(CFuenteDatos* pFuente, long lPosicion);

  // ---- exports, printing and messages ---------------------------------------------------------
  // The chart's picture as shown, without the crosshair, the tracker and the panes' buttons;
  // bParaImprimir: objects told they print.
  QImage Imagen(BOOL bParaImprimir);
  // Writes the picture as PNG (or BMP for a ".bmp" path); an empty path asks with a save dialog. A
  // failed write is reported in a message box. FALSE when nothing was written.
  BOOL ExportarFormatoImagen(CString ruta);
  // Writes a line per bar of a series (-1: the first): date, time, open, high, low, close, volume,
  // then the lines of its calculations; empty where there is no value; tab-separated UTF-8 with
  // line feeds, written whole or not at all. The heading names each column: a calculation's line by
  // the calculation's name, and by its own name too when the calculation draws more than one.
  BOOL ExportarFormatoTexto(CString ruta, int nSerie);
  // Prints the sheet into a rectangle of a printer (or preview) DC, drawn on the DC itself at its
  // resolution: the panes share the rectangle's height and the bars in view its width; strips,
  // texts and pens keep on the paper the size they have on the screen; no pane button is printed.
  void ImprimirEn(CDC* pDC, const CRect& rcPagina);
  // While the sheet prints: TRUE, and the ratio of the page to the window (the objects scale their
  // lengths with it).
  BOOL Imprimiendo() const { return m_bImprimiendo ? TRUE : FALSE; }
  // The panes show their caption buttons: not on a printed page, nor in an exported picture.
  BOOL BotonesVisibles() const { return !m_bImprimiendo && !m_bSinSuperpuesto ? TRUE : FALSE; }
  CPrintGDI* GetPrintGDI() override { return m_bImprimiendo ? &m_Impresion : nullptr; }
  // The block of code 0x50000: where the host prints the embedded chart.
  struct tagBLOQUE_IMPRESION {
    CDC* pDC = nullptr;
    CRect rc;
  };
  // Codes 0x10000 (1: chart-object mode), 0x20000 (a quote table loaded: repaint), 0x50000 (print
  // into the host's context, lParam a tagBLOQUE_IMPRESION*), 0x60000 (options read again); 0 for
  // other codes.
  LRESULT OnMessageAdmGraficoControl(WPARAM wParam, LPARAM lParam);
  BOOL IsModeOGGrafico() const { return m_bModoOG ? TRUE : FALSE; }
  // An embedded chart asks its host chart to remove the object that holds it: WM_COMANDO_TABLA
  // code 888 with the view's handle, posted to the host view (the object goes after the handler
  // that asked has returned). Asked when the user cancels its first series, presses Supr with
  // nothing of it selected or closes its last pane. FALSE outside that mode.
  BOOL PedirCierreObjetoGrafico();
  // The request's code: the one a quote table sends to close its panel.
  static constexpr WPARAM kCodigoCerrarObjetoGrafico = 888;
  // A message of a chart's table or ticker (0x721): offered to the objects until one answers
  // nonzero; its answer. An update block (grid/actualizacion.h) that no object claims, because its
  // panel has gone, is freed (answer 1).
  int OnMessageGDI(UINT nCodigo, LPARAM lParam);

  // ---- real time ----------------------------------------------------------------------------------
  // A price series of the chart changed its last bar or took a new one: its dependents are
  // recalculated from the last bar (16384) and only the changed bar is drawn again (the panes
  // whose scale moved, whole); a new bar follows the view when the newest bar was in view.
  // An object that set its source's parameters (from its command string, 4098, or its property
  // pages, 4099), or a trading-system overlay that changed its system's settings (3), asks for the
  // source and its dependents to be recalculated in full; the chart is drawn again. 0 for a source
  // that is not this chart's.
  static constexpr long kModoRecalculoSistema = 3;
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo) override;
  // A batch of ticks from the data-server client: first to the sources (the data-source manager
  // linked below the engine), so that the series hold the new prices, then to every object of the
  // panes through its tick hook (alerts of its lines, the new-tick sound). An object removed while
  // the batch goes round gets no more of it; an object linked below the chart (a panel whose table
  // registers codes, and takes the search answers through the link) has its ticks through the
  // link only.
  void OnTicks(CArrayTick& ticks) override;
  // The user deleted an alert in the alerts centre: the record goes to the objects linked below
  // and to every object of the panes, as the ticks do; the object that owns the id acts on it.
  void OnBorrarAlerta(st_Alertas& alerta) override;
  // The data server filled bars of a code (its answer to a data correction, asked for after a lost
  // connection came back): the chart's daily series of that code, and its other series when bars
  // were added (nValor > 0), read their files again and everything on them is calculated and drawn
  // again; the chart is not marked modified. Then the notice goes on to the objects linked below.
  void OnHuecoRelleno(const char* pszTexto, int nValor) override;
  // The chart is open (its records loaded, a template applied, an object pasted): every object of
  // the panes registers the alerts its switches ask for (OnSetAlertas, which an object does once).
  void EstablecerAlertas();
  // Draws again the last bar of the panes that show a series or its calculations.
  void ActualizarUltimaBarra(CFuenteDatos* pSerie);
  int RecalcularFuente(CFuenteDatos* pFuente);

  // ---- drawing -----------------------------------------------------------------------------------
  // Draws the crosshair at its point into a DC holding the picture of RePintar: the pixels under
  // the last crosshair drawn into it are put back from the images first.
  void DibujarCruz(CDC* pDC);
  // The part of the view changed since the last RePintar (what the view's paint will cover).
  CRect GetRectInvalido() const { return m_rcInvalido; }
  // Records every drawing call into the backing images (tests of what a change redraws).
  void SetRegistroDibujo(orv::DrawRecorder* pRegistro);

  // ---- events of the view -------------------------------------------------------------------
  void OnSize(UINT nType, int cx, int cy);
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Keys and characters go to the selected object first (a quote table panel passes them to its
  // table); a key it takes (answers nonzero or sets the key to 0) goes no further.
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
  // A move with no object taking the mouse goes to the selected object when it lies under it.
  void OnMouseMove(UINT nFlags, CPoint point);
  // The pointer left the view: the captions show the last bars again.
  void OnMouseLeave();
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  // The object under the point takes the double click first; otherwise its properties show.
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  // The right button goes to the object under the point.
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  // The cursor over the chart: the selected object's (its handles), the divider's, the drawing
  // tool's; nonzero when the engine set one (0: the view's default).
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point);
  // The object under the point may take the context menu; 0 when none does (the view then shows
  // its own menu).
  int OnContextMenu(CWnd* pWnd, CPoint ptPantalla, CPoint ptCliente);

  // =============================================================================================
  // Compression and gaps, the represented series and its volume, the chart's symbol, the panels of
  // the registry's roles, the errors of user calculations and the window messages of the chart
  // (admgrafico_compresion.cpp, admgrafico_acciones.cpp, admgrafico_mensajes.cpp).
  // =============================================================================================

  // ---- class-wide settings ----------------------------------------------------------------------
  // The next chart made with the insert-chart command applies the default template.
  static inline BOOL m_bAbrirGraficoConPlantilla = FALSE;
  // A template has just been applied to a chart (the view clears it).
  static inline BOOL m_bPlantillaEnGrafico = FALSE;
  // The empty bars after the last one that a new chart shows.
  static inline int m_nBarrasExtras = 3;
  // The compression of the last chart whose compression changed, the one new charts start with.
  static inline int m_nTipoCompresionEV = COMPRESION_DIAS;
  static inline int m_nCompresionEV = 1;
  // The errors of user calculations waiting to be shown (any thread adds, the GUI thread shows).
  static CArrayVBAError m_aVBAError;

  // ---- compression ------------------------------------------------------------------------------
  // Changes the chart's compression: every price series is loaded again with it (a series of
  // another kind, intraday against end of day, is requested again with its symbol and takes the
  // place of the old one), every calculation is calculated again from the start (YRB_MODO_TOTAL)
  // and the newest bars come into view. Types COMPRESION_TICKS .. COMPRESION_MESES, units 1 ..
  // kMaxUnidadesCompresion. FALSE, and nothing changes, for values out of range or when the first
  // series cannot be had with the new compression; a further series that cannot keeps its own.
  BOOL SetTipoCompresionEV(int nTipo);
  // The second argument of SetCompresionEV is the view's (always 1): the chart repaints either way.
  BOOL SetCompresionEV(int nUnidades, int nRepintar = 1);
  // A chart whose compression was never set (it holds no series and the user chose none) takes one,
  // with nothing to load and the class-wide compression left alone: an empty sheet takes its chart
  // window's. FALSE otherwise, or when the compression is not valid.
  BOOL TomarCompresion(int nUnidades, int nTipo);
  // Only the selected price series takes units and a type (-2 keeps its type); its dependents are
  // calculated again. FALSE when no price series is selected or the values are out of range.
  BOOL SetCompresionFDS(int nUnidades, int nTipo);
  static constexpr int kMaxUnidadesCompresion = 100000;

  // ---- gaps ---------------------------------------------------------------------------------------
  // Shown gaps: the chart's positions are the dates and times of every price series. Hidden: only
  // those where the first price series has a bar; the other series show the bars they have there.
  void SetMostrarHuecosEV(BOOL bMostrar, int nRepintar = 1);
  BOOL GetMostrarHuecosEV() const { return m_bMostrarHuecos ? TRUE : FALSE; }
  // Builds the chart's positions again from its price series (after a series was added, loaded
  // again, replaced or removed); the objects are told (OnChangeEV 0).
  void ReconstruirEspacioVirtual();
  // A price series shown as point and figure, line break or box blocks (IsSpecialCompresion) gives
  // the chart one position per column or block, at the date and time of the bar that completed it
  // (line 1000 of the series); shown any other way, one per bar. Builds the positions again when
  // that changed since they were built: a series' representation, or its columns and blocks after
  // new bars. TRUE when it did.
  BOOL SeguirRepresentacion();

  // ---- the represented series and its calculations ----------------------------------------------
  // TRUE when the selected object draws a price series.
  BOOL IsFDSelectedObject();
  // The object of the represented series: the selected price series, else the first one (null
  // without series).
  CObjetoGrafico* GetObjectRepFDS();
  // The object the representation choice works on: the selected price series or indicator line,
  // else the represented series (null without one).
  CObjetoGrafico* GetObjetoRepresentacion();
  // Draws that object as representation nRepresentacion (line, bars, candles...); FALSE, and
  // nothing changes, without an object or when the object cannot draw that representation.
  BOOL SetTipoRepresentacionFDS(int nRepresentacion);
  // That object's representation, -1 without one.
  int GetTipoRepObjeto();
  // Nonzero when that object is an indicator line.
  int IsIndicatorRepFDS();
  // TRUE when an object draws a price series.
  BOOL IsDataObject(CObjetoGrafico* pObjeto);
  // The entry of the calculation of a catalog id computed on a series (nSerie -1: the represented
  // one); -1 when the series has none.
  int GetHijoIndicatorFDS(int nIdCatalogo, int nSerie);
  // Requests the calculation of a catalog id on a series (-1: the represented one), calculates it
  // and shows it in a new pane right under the series' pane; its entry, -1 when refused.
  int CreateIndicatorFDS(int nIdCatalogo, int nSerie);
  // Removes the calculation of a catalog id on a series with the objects that draw it (an emptied
  // pane closes); FALSE when the series has none.
  BOOL DeleteIndicatorFDS(int nIdCatalogo, int nSerie);

  // ---- the chart's symbol -----------------------------------------------------------------------
  // The bar of the represented series under a point: 1 with its symbol code, its database kind (0
  // intraday, 1 end of day, 2 other) and its date (YYYYMMDD) and time (HHMM); 0, with the code
  // empty and the numbers 0, when no bar of the series lies under the point.
  int GetDBInfoFromCursor(CPoint point, CString& strSimbolo, int& nTipoBase, long& lFecha, long& lHora);
  // Puts another symbol in a price series (a negative number: the first), with the series'
  // compression; the calculations on it are requested again on the new series and calculated.
  // 1 when done; 0 when the symbol cannot be had (the chart stays as it was and a message says so).
  int CargarSimbolo(const CString& strCodigo, int nSerie);
  // The same for the symbol the table spin button of the main frame chose.
  int CargarSimboloBySpin(tagSimboloTabla* pSimbolo, int nSerie);
  // One symbol of the drop-down list of the chart.
  struct tagSIMBOLO_LISTA {
    CString Codigo;
    CString Nombre;
  };
  // What lists the symbols of a data vendor from a chart's own symbol table (the library that knows
  // the symbol database registers it when it loads; an empty one takes it away).
  using FuenteSimbolos =
      std::function<std::vector<tagSIMBOLO_LISTA>(CAdministradorGrafico* pMotor, const CString& strVendor)>;
  static void SetFuenteSimbolos(FuenteSimbolos fuente);
  // What lists the symbol records of a market from a chart's own symbol table (registered as
  // FuenteSimbolos is); GetSimbolosMercado answers through it.
  using FuenteMercado =
      std::function<std::vector<tagSIMBOLO>(CAdministradorGrafico* pMotor, const CString& strMercado)>;
  static void SetFuenteMercado(FuenteMercado fuente);
  int GetSimbolosMercado(const CString& mercado, std::vector<tagSIMBOLO>& lista) override;
  // The bar axis the explorer reads: the positions of the virtual space with their end dates and
  // times. Read on the chart's thread.
  CTableEVAbstract* GetTablaEV() override;
  // Shows over the chart, at a point of the view ((-1, -1): the top left of the first pane's drawing
  // area), a drop-down list of the symbols of the first series' vendor; the symbol chosen goes into
  // the first series (CargarSimbolo). FALSE when there is no series or nothing to list.
  BOOL DesplegarComboSimbolosWnd(int x, int y);
  // The list while it is shown (null otherwise).
  CComboBox* GetComboSimbolos() const;
  // The list's choice (or its end without one, bAceptar FALSE).
  void CerrarComboSimbolos(BOOL bAceptar);

  // ---- panels of the registry's roles -----------------------------------------------------------
  // The code of OnMessageGDI that hands a quote-table panel the table file to open (lParam a
  // const CString*).
  static constexpr UINT kMensajeAbrirTabla = 0x7F01;
  // Put the registered class of a role (quote table, ticker, explorer, optimizer) in the active
  // pane, over the middle of its drawing area, and select it; NuevaLista with a path hands the
  // panel the table file. Null, and nothing changes, when no class is registered for the role.
  // NuevaLista in mode 0 without a path makes nothing yet: the user's next press and drag in a
  // drawing area draws the table panel there (its class made with kCreadoPorUsuario as the last
  // constructor argument, at the press point, then fed the press, the moves and the release).
  static constexpr int kCreadoPorUsuario = 1;
  CObjetoGrafico* NuevaLista(int nModo, CString strRuta);
  // The role whose panel the next drag draws (0: none): the table's or the explorer's.
  int GetRolPendiente() const { return m_nRolPendiente; }
  CObjetoGrafico* NuevoTicker();
  // The explorer's panel: in mode 0 drawn by the user's next drag, as NuevaLista's table; in mode 1
  // put in the active pane at once (and maximised there by the panel).
  CObjetoGrafico* NuevoExplorer(int nModo = 0);
  CObjetoGrafico* NuevoOptimizer();
  // Shows the gain of the chart's first trading system as indicator lines in their own pane: 0 in
  // points (catalog 139), 1 in per cent (138), 2 both; the lines of the other choice go. FALSE when
  // the chart holds no system or the manager refused the lines.
  BOOL VerGananciaSys(int nModo);
  // The menu item of a choice of VerGananciaSys: enabled while the chart holds a system, checked
  // for the choice shown.
  void UpdateVerGananciaSys(CCmdUI* pCmdUI, int nModo);

  // ---- window messages ------------------------------------------------------------------------------
  // A command of an object inside the chart (0x720): offered to the selected object first, then
  // to every object until one answers nonzero; its answer, 0 when none took it.
  LRESULT OnGDICommand(WPARAM wParam, LPARAM lParam);
  // A notification of a control inside the chart (0x722), routed the same way.
  LRESULT OnCtrlMessageGDI(WPARAM wParam, LPARAM lParam);
  // The chart's frame changed its size (0x602): the objects that host a child window are told
  // (OnSize with their rectangle) after the chart has laid itself out again.
  void OnSizeChild(UINT nType, int cx, int cy);
  // The chart's frame was activated or left (0x603): the chart repaints its picture, the object
  // manager bar shows this chart and the crosshair is taken away when leaving.
  void OnMDIActivate(BOOL bActivar, CWnd* pActivada, CWnd* pDesactivada);
  BOOL IsActivo() const { return m_bActivo ? TRUE : FALSE; }
  // The vertical scroll bar: moves the price scale of the active pane (its range, by a tenth a line
  // and by its height a page); the pane's scale becomes manual. The bar's range follows the pane's
  // values.
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
  // Brings the vertical bar in step with the active pane's scale.
  void VerificarBarraVertical();

  // ==== Templates, clipboard and drag of objects, the HTML sheet, the alert commands, the
  // environment pages and the property editor (admgrafico_plantillas.cpp,
  // admgrafico_portapapeles.cpp, admgrafico_entorno.cpp) ====================================
public:
  // One object record as the engine's data hold it: the pane, the type code and the whole text
  // (header and the object's command string).
  struct tagREGISTRO_OBJETO {
    int ventana = 0;
    int tipo = 0;
    CString texto;
  };

  // -- templates (the class-wide m_bAbrirGraficoConPlantilla and m_bPlantillaEnGrafico are above;
  // CargarPlantilla sets the second)
  // Applies a template (what a sheet holds in a chart document after its sheet record: the engine
  // record as a string, then the engine's data) to this chart's series: the chart's calculations
  // and drawing objects give way to the template's; the template's calculations are requested on
  // the chart's series in the places of the series they were on (the first on the first...); the
  // template's series records give the chart's series their look; the template's look and pane
  // heights apply. The chart takes the template's compression: pMotor is the engine that asks (the
  // active view's): a chart without series applied to by another engine (a new window) first takes
  // that engine's symbols in the template's compression; a chart with series loads its own again
  // in it (and keeps its compression when its symbols cannot be had so). A drawing anchored to
  // prices (lines, levels, shapes, labels: AncladoAPrecios) in a pane whose price series is of
  // another symbol in the template than in the chart is left out, with its alerts: its prices are
  // the other symbol's. nVista nonzero: the template's bar width and empty bars too; nUsuario
  // nonzero: the user applied it (the chart is then modified). The state before (its compression
  // too) is kept for GetGestorUndoPlantillas()->Undo. A damaged
  // template throws the archive exception and changes nothing; a template of an unknown version
  // answers 0 and changes nothing; 1 when applied.
  int CargarPlantilla(CArchive& ar, CAdministradorGrafico* pMotor, int nVista, int nUsuario);
  // Whether the objects of a type code are placed at prices (a trend line, a support line, levels,
  // shapes, texts, arrows, the measuring tools); the regression objects, which fit the prices they
  // fall on, the time-only objects (cycles, the vertical line) and the panels are not.
  static bool AncladoAPrecios(int nTipo);
  CGestorUndoPlantillas* GetGestorUndoPlantillas() { return m_pUndoPlantillas.get(); }
  // While set (nonzero), changes are not painted: the view is asked to paint once, by
  // OnNeedRepintar, after a change made of many (undoing a template).
  void SetRepintar1Vez(int n);
  void OnNeedRepintar();
  // The records of every serialisable object, pane by pane; the record of one object.
  std::vector<tagREGISTRO_OBJETO> RegistrosObjetos();
  tagREGISTRO_OBJETO RegistroObjeto(int nVentana, CObjetoGrafico* pObjeto);
  // Reads the header of an object record (format 1, id 11, pane, type code): FALSE for a text that
  // is not one, or one of a type no class is registered for.
  static BOOL LeerRegistroObjeto(const CString& texto, tagREGISTRO_OBJETO& registro);

  // -- clipboard and drag
  // The registered clipboard format of an object record (its text).
  static CLIPFORMAT FormatoObjeto();
  // The selected object's record to the clipboard (Cut then removes the object); Paste makes an
  // object from a record on the clipboard in the active pane. FALSE when nothing happened.
  BOOL Copy();
  BOOL Cut();
  BOOL Paste();
  // Whether the commands can run now (an object selected; an object record on the clipboard).
  BOOL UpdateCut();
  BOOL UpdateCopy();
  BOOL UpdatePaste();
  // An object made from a text that reads as an object record of a registered type (a price series
  // excepted: series come from the source creator), in pane nVentana (-1: its record's pane when
  // there is one, else the active pane); the id-keeping flag is set meanwhile. Null (nothing
  // changed) for any other text.
  CObjetoGrafico* PegarRegistro(const CString& texto, int nVentana);
  // The drop target of the view: an object record dragged from a chart (this one or another) is
  // taken by the pane under the pointer (DROPEFFECT_COPY with Control, else DROPEFFECT_MOVE);
  // anything else DROPEFFECT_NONE.
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point);
  void OnDragLeave();
  BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point);
  // Starts dragging the object being moved out of the view (what a move of the mouse outside the
  // chart does while an object is moved): its record is offered to the drop targets; a move
  // removes it here. Answers the effect that took place.
  DROPEFFECT ArrastrarObjeto(CObjetoGrafico* pObjeto);

  // -- commands
  // Sees every command of the view first; nonzero when the engine took it: 24712 writes the sheet
  // as an HTML page, 24399 and 24401 open the selected object's alert page, 24403 does nothing.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  // Writes the sheet as an HTML page: its picture (a PNG of the same name beside it) and the table
  // of the text export, UTF-8; an empty path asks with a save dialog. FALSE (and a message box when
  // a write failed) when nothing was written.
  BOOL ExportarFormatoHtml(CString ruta);
  // The table of the text export (a header line, then a line per bar); empty without a series.
  std::vector<std::vector<CString>> TablaExportacion(int nSerie);
  // Opens the selected object's alert page in the property editor; FALSE when nothing is selected,
  // the object has no alerts or there is no editor.
  BOOL MostrarAlertasSeleccionado();

  // -- the property editor and the environment
  void SetEditorPropiedades(CEditorPropiedades* pEditor);
  CEditorPropiedades* GetEditorPropiedades() const { return m_pEditor; }
  // The selected object's properties in the shared editor (shown when bMostrar).
  int OnMostrarPropiedades(int bMostrar, int bReconstruir);
  BOOL IsEditorPropiedadesVisible();
  // The environment pages of the chart in the shared editor: background, grid, scale font and
  // colour, crosshair colour, empty bars at the right, and "use as default for new charts".
  int OnMostrarPropiedadesEntorno(int bMostrar, int bReconstruir);
  // Applies a look to the chart (its font, its empty bars) and draws it again.
  void SetEntorno(const tagENTORNO_GRAFICO& entorno);
  // The look of new charts as the configuration storage keeps it (the built-in one when there is
  // none or it is damaged; a damaged one is logged), and storing it. FALSE when it was not stored.
  static tagENTORNO_GRAFICO LeerEntornoPredeterminado(IStorage* pConfig);
  static BOOL GuardarEntornoPredeterminado(IStorage* pConfig, const tagENTORNO_GRAFICO& entorno);
  // The look's fields of a command string, and reading them back: FALSE (entorno untouched) when a
  // field of the look holds a bad value; fields of other kinds are passed over.
  static CString ComandoEntorno(const tagENTORNO_GRAFICO& entorno);
  static BOOL LeerComandoEntorno(const CString& texto, tagENTORNO_GRAFICO& entorno);
  // The object manager bar: a double click on a line shows that object's properties; Delete
  // removes it; a line chosen selects its object.
  void OnOGManagerSeleccion(int nLinea);
  void OnOGManagerDobleClic(int nLinea);
  void OnOGManagerSuprimir(int nLinea);
  // The object shown on a line of the bar (null for a pane's line or none).
  CObjetoGrafico* ObjetoDeLineaOGManager(int nLinea);

protected:
  friend class CGestorUndoPlantillas;
  friend class CEntornoEP;
  // Reads the engine's data block: the records, checked; FALSE when the block is of an unknown
  // version (passed over). Throws the archive exception for a cut or damaged block.
  static BOOL LeerBloqueObjetos(CArchive& ar, std::vector<tagREGISTRO_OBJETO>& registros);
  // Makes the object of a record in a pane; calculations are requested again through entradas
  // (source ids of the records -> entries of this chart). Null when it could not be made.
  CObjetoGrafico* CrearDesdeRegistro(const tagREGISTRO_OBJETO& registro, std::map<long, int>& entradas);
  // Removes the calculations and drawing objects (their sources released), keeping the series.
  void QuitarObjetosNoSerie();
  // Closes the empty panes at the bottom beyond the first n.
  void QuitarVentanasVacias(int n);
  // The chart's series -> their entries, keyed by the source ids of the series records given (the
  // k-th series record to the k-th series); the series objects take those records' looks.
  std::map<long, int> AplicarRegistrosSerie(const std::vector<tagREGISTRO_OBJETO>& registros);
  // The panes of a template whose series records (matched to the chart's series as
  // AplicarRegistrosSerie matches them) name another symbol than the chart's series they go on,
  // or have none to go on.
  std::set<int> VentanasDeOtroSimbolo(const std::vector<tagREGISTRO_OBJETO>& series);
  // The press that started moving an object (where it goes back to when it is dragged away).
  CPoint m_ptPulsacionObjeto{0, 0};
  std::unique_ptr<CGestorUndoPlantillas> m_pUndoPlantillas;
  std::unique_ptr<CEntornoEP> m_pEntornoEP;
  CEditorPropiedades* m_pEditor = nullptr;
  int m_nRepintar1Vez = 0;
  // ==== end of the block =====================================================================

protected:
  // The objects that host a window the chart paints (the panels of the registry's roles).
  static bool EsPanel(CObjetoGrafico* pObjeto);
  // Draws a pane into its image: everything, or only the columns of [xDesde, xHasta).
  void DibujarVentana(CVentanaGrafico* pVentana, int xDesde = INT_MIN, int xHasta = INT_MAX);
  // The same into a DC (the pane's image, or a page).
  void DibujarVentanaEn(CDC* pDC, CVentanaGrafico* pVentana, int xDesde = INT_MIN, int xHasta = INT_MAX);
  // The font of the texts of panes and axis: the screen's, the printer's while printing.
  CFont& Fuente() { return m_pFuenteImpresion != nullptr ? *m_pFuenteImpresion : m_Fuente; }
  void DibujarCaption(CDC* pDC, CVentanaGrafico* pVentana);
  // Draws the caption line again into the pane's image (its values follow the pointer over the
  // pane, else the last bar, live ticks included).
  void DibujarCaptionEnImagen(CVentanaGrafico* pVentana);
  // The pointer moved to a point of the view (or left the panes, (-1, -1)): the captions of the
  // pane it left and of the pane it is over are drawn again.
  void SeguirPunteroCaption(CPoint pt);
  void DibujarBoton(CDC* pDC, const CRect& rc, int nBoton);
  void DibujarEje(CDC* pDC);
  // Gathers the values of the visible bars of the objects that use a scale.
  tagRANGO RangoVisible(CVentanaGrafico* pVentana, CControlEscala* pEscala);
  // Applies the visible ranges to every scale; TRUE when the pane's shown scale moved.
  BOOL ActualizarEscalas(CVentanaGrafico* pVentana);
  // Asks the view to paint a rectangle again (null: the whole chart) and notes it.
  void Invalidar(const CRect* pRect = nullptr);
  // The pane whose divider (the strip above it) lies under a point, -1 when none.
  int DivisorEnPunto(CPoint pt) const;
  void PulsarBoton(int nVentana, int nBoton);
public:
  // One item of a pane's caption line.
  struct tagITEM_CAPTION {
    CString texto;
    COLORREF color = RGB(0, 0, 0);
  };
  // The items of a pane's caption, as its objects give them: for the bar and the value under the
  // pointer while it is over the pane's drawing area, else for the last bar of each series.
  std::vector<tagITEM_CAPTION> CaptionVentana(CVentanaGrafico* pVentana);

protected:
  // Draws the objects of a pane over the bars primera .. ultima.
  void PintarObjetos(CDC* pDC, CVentanaGrafico* pVentana, long lPrimera, long lUltima);
  // Draws what lies over the picture and never into the images (the tracker, the rubber band).
  void DibujarSuperpuesto(CDC* pDC);
  // Copies the pixels of a rectangle of the view from the backing images into the DC.
  void RestaurarDesdeImagenes(CDC* pDC, const CRect& rc);

  // The class of an object for the hit-test order and the drawing order.
  enum { CLASE_OBJ_SERIE = 0, CLASE_OBJ_INDICADOR = 1, CLASE_OBJ_DIBUJO = 2 };
  static int ClaseObjeto(CObjetoGrafico* pObjeto);
  // The DC handed to the objects' mouse handlers for their rubber bands: the view's, or the
  // engine's own picture off screen.
  CDC* DCRaton();
  void FinDibujoHerramienta();
  // Names a drawing the user places with a tool by its kind and the next number of that kind in
  // the chart ("Retrocesos 1", then "Retrocesos 2"); panels, the zoom box, an object that names
  // itself and a tool's helper that is never stored keep no name of this kind.
  void NombrarDibujo(CObjetoGrafico* pObjeto);
  bool m_bNombrarDibujos = false;  // a drawing tool's objects are being made: CrearObjetoEnVentana names them
  // Hands a press (0), a move (1) or a release (2) to the object a drawing tool is placing, then
  // ends the placing when its last point is in. The object may remove itself from its own handler
  // (a tool that makes other objects, a zoom box): it leaves the chart at once, is deleted once the
  // handler has returned, and the chart goes back to the pointer.
  void EntregarADibujando(int nEvento, UINT nFlags, CPoint point);
  // An object's mouse handler runs: BorrarObjeto of that object defers its deletion.
  CObjetoGrafico* m_pEnManejador = nullptr;
  bool m_bBorradoEnManejador = false;
  // Takes an object out of its pane and deletes it (or defers the deletion, above), and nothing
  // else; nonzero when it was in the chart.
  int QuitarObjeto(CObjetoGrafico* pObjeto);
  // A hold on an object of the chart that outlives it: lists gathered before a removal keep these,
  // since one object's removal may take others along. Each object gets a number as it comes into
  // the chart; a hold names its object while the chart keeps that object under that number, so an
  // object that went is never read, not even when a newer one takes its address.
  struct tagREF_OBJETO {
    CObjetoGrafico* pObjeto = nullptr;
    unsigned long long nAlta = 0;
  };
  tagREF_OBJETO Referencia(CObjetoGrafico* pObjeto) const;
  // The object of a hold while it is in the chart, else null.
  CObjetoGrafico* Vigente(const tagREF_OBJETO& ref) const;
  std::vector<tagREF_OBJETO> Referencias(const std::vector<CObjetoGrafico*>& objetos) const;
  // The manager's entry of the source an object holds: its series or calculation, held by the
  // manager and shown by no other series or calculation object of the chart; -1 when none.
  int FuenteRetenida(CObjetoGrafico* pObjeto);
  // Releases an entry of the manager as its release does (the calculations on it and the entries
  // it owns, through theirs), after taking out every object of the chart that shows one of those
  // sources (none may keep a source about to be deleted); a pane those objects leave empty closes,
  // except pVentana (the caller's own, which it closes or keeps itself).
  void LiberarConObjetos(int nIndice, const CVentanaGrafico* pVentana);
  // Brings the ranges of the panes not drawn since they changed up to date.
  void PrepararEscalas();
  void ActualizarInspector(CPoint pt);
  // Shows the inspector's tool window beside the view's top left corner when it is hidden.
  void MostrarVentanaInspector();
  // Hands the object manager bar the list of panes and objects, and the selection.
  void ActualizarOGManager();
  // Makes the objects of n checked records (pane, type code, command string).
  // Makes the objects of checked records; entradas maps the source ids of the records to entries
  // of this chart (filled as calculations are requested).
  void CargarRegistros(const std::vector<tagREGISTRO_OBJETO>& registros, std::map<long, int> entradas = {});
  // Requests again the source a record describes (its source fields); null when it cannot be had.
  CFuenteDatos* FuenteDeRegistro(const CString& texto, std::map<long, int>& entradas);

  CAdmFuentesAbstract* m_pAdmFuentes;
  CAdmCatalogo* m_pCatalogo;
  std::shared_ptr<CAdmSimbolos> m_pSimbolos;
  std::shared_ptr<CAdmMercados> m_pMercados;
  std::shared_ptr<CAdmDataVendor> m_pVendors;
  CView* m_pView;
  IStorage* m_pConfig;
  CToolString* m_pInspector = nullptr;
  std::unique_ptr<CCreadorAbstract> m_pCreador;
  COGManagerBar* m_pOGManager = nullptr;
  CQV_ScrollBar* m_pScrollV = nullptr;
  CQV_ScrollBar* m_pScrollH = nullptr;
  COXTabViewContainer* m_pTabView = nullptr;
  CWksManagerAbstract* m_pWksManager = nullptr;
  CString m_strNombreWorkspace = "Default";
  bool m_bCerrando = false;

  CYrbEV m_EV;
  std::unique_ptr<CTableEVAbstract> m_pTablaEV;
  // What the positions were built from, a series at a time: whether it was shown in columns or
  // blocks, of which representation and parameters, how many, and the date and time of the last
  // (FirmaEje).
  struct tagFIRMA_EJE {
    bool especial = false;
    int tipo = 0;
    std::array<double, CFuenteDatos::kNumParamRepSpecial> param{};
    long total = 0, fecha = 0, hora = 0;
    bool operator==(const tagFIRMA_EJE&) const = default;
  };
  std::vector<tagFIRMA_EJE> FirmaEje();
  std::vector<tagFIRMA_EJE> m_FirmaEje;
  CEjeTiempo m_Eje;
  int m_nCompresion = 1;
  int m_nTipoCompresion = COMPRESION_DIAS;
  // The compression is the chart's own: a series gave it or the user chose it (an empty chart
  // keeps it in its record).
  bool m_bCompresionPropia = false;
  tagENTORNO_GRAFICO m_Entorno;
  std::vector<std::unique_ptr<CVentanaGrafico>> m_Ventanas;
  int m_nVentanaActiva = 0;
  int m_nSiguienteIdVentana = 1;
  CRect m_rcCliente;
  CRect m_rcInvalido;

  // The axis image.
  CDC m_dcEje;
  CBitmap m_bmpEje;
  CBitmap* m_pBmpEjeAnterior = nullptr;
  CSize m_tamEje{0, 0};
  BOOL m_bEjeSucio = TRUE;
  CFont m_Fuente;
  CFont* m_pFuenteImpresion = nullptr;
  bool m_bImprimiendo = false;
  CPrintGDI m_Impresion;
  orv::DrawRecorder* m_pRegistro = nullptr;

  struct tagZOOM {
    long primera;
    double ancho;
  };
  std::vector<tagZOOM> m_Zooms;

  BOOL m_bCruz = FALSE;
  BOOL m_bInspector = FALSE;
  CPoint m_ptCruz{-1, -1};
  // The pointer over a pane's drawing area, (-1, -1) when it is over none: that pane's caption shows
  // the bar and the value under it; every other caption shows the last bar of its series.
  CPoint m_ptCaption{-1, -1};
  CPoint m_ptCruzDibujada{-1, -1};  // where the crosshair was last drawn, (-1, -1) none
  CRect m_rcEtiquetaPrecio;         // its labels as last drawn
  CRect m_rcEtiquetaFecha;
  long m_lPrimeraGuardada = -1;
  std::vector<std::unique_ptr<CObjetoGrafico>> m_Propios;  // every object of the chart
  std::map<const CObjetoGrafico*, unsigned long long> m_Altas;  // each one's number (Referencia)
  unsigned long long m_nUltimaAlta = 0;
  std::vector<CFuenteDatos*> m_Series;                     // the price series in order
  CObjetoGrafico* m_pSeleccionado = nullptr;
  CObjetoGrafico* m_pCapturado = nullptr;  // the object taking the mouse while a button is down
  CObjetoGrafico* m_pDibujando = nullptr;  // the object a drawing tool is placing
  int m_nHerramienta = 0;
  int m_nRolPendiente = 0;                 // NuevaLista mode 0: the next drag draws this role's panel
  UINT m_nCursorHerramienta = 0;
  int m_nBloqueo = 0;
  int m_nEstadoDocumento = ESTADO_GRAFICO_NORMAL;
  bool m_bModoOG = false;
  bool m_bSinSuperpuesto = false;  // a picture for an export: no tracker over it, no pane buttons
  bool m_bModificado = false;
  CDC m_dcRaton;  // the picture off screen (no view window)
  CBitmap m_bmpRaton;
  CBitmap* m_pBmpRatonAnterior = nullptr;
  CSize m_tamRaton{0, 0};  // the first bar of a record read before its bars were there
  int m_nDivisorArrastrado = -1;
  int m_nYDivisor = 0;

  // Compression and gaps, the symbol list, the activation, the system's gain lines.
  bool m_bMostrarHuecos = true;
  std::unique_ptr<CComboBox> m_pComboSimbolos;
  bool m_bActivo = true;
  std::vector<CString> m_CodigosCombo;  // the codes of the list's lines
  // Loads a price series again with a compression; when its kind must change it is requested
  // again and takes the old one's place. The series that then draws, null when it cannot be had.
  CFuenteDatos* RecargarSerie(CFuenteDatos* pSerie, int nUnidades, int nTipo);
  // Gives a chart without series the price series of another chart: the same symbols, requested
  // with a compression, each in the pane of the same place (a new pane past this chart's last).
  void TomarSeriesDe(CAdministradorGrafico& otro, int nUnidades, int nTipo);
  // Puts a new source in the place of an old one: the objects that drew the old draw the new, the
  // calculations on the old are requested again on the new (their objects follow; those that
  // cannot be had go); the caller releases the old one (its calculations go with it).
  void ReemplazarFuente(CFuenteDatos* pVieja, CFuenteDatos* pNueva);
  // Loads every series with a compression (the first must succeed) and applies it.
  BOOL CambiarCompresion(int nUnidades, int nTipo);
  // The chart's compression changed: calculations from the start, newest bars in view.
  void AplicarCompresion(int nUnidades, int nTipo);
  // One series was loaded again: the positions are built anew, it and its dependents calculated.
  void RecalcularSerieRecargada(CFuenteDatos* pSerie);
  // The series of a number (negative: the first); null when none.
  CFuenteDatos* SerieDeNumero(int nSerie);
  // A registered role's object in the active pane on a source (null: the first series); null when
  // none is registered.
  CObjetoGrafico* InsertarRol(int nRol, CFuenteDatos* pFuente);
  // Requests a price series of a symbol; null, with a message, when it cannot be had.
  CFuenteDatos* PedirSerie(const CString& strCodigo, int nUnidades, int nTipo);
  // The entry of the calculation of a catalog id among those on an entry; -1 when none.
  int HijoDeCatalogo(int nEntrada, int nIdCatalogo);
  // Removes the objects that draw an entry's calculation, releases it and closes the panes it
  // left empty.
  void QuitarCalculo(int nIndice);
  // The pane of the first object that draws a source, null when none.
  CVentanaGrafico* VentanaDeFuente(CFuenteDatos* pFuente);
  // The entry of the chart's first trading system, -1 when none; the choice of VerGananciaSys
  // its gain lines show (-1 none).
  int PrimerSistema();
  int ModoGananciaSys();
  // Offers a message to the selected object, then to the others, until one answers nonzero.
  LRESULT OfrecerMensaje(const std::function<LRESULT(CObjetoGrafico*)>& ofrecer);
};

// ==== The template undo and the environment pages' callbacks (admgrafico_plantillas.cpp,
// admgrafico_entorno.cpp) ======================================================================

// Keeps the chart as it was before the last template: its engine record and the records of its
// objects, in memory. Undo puts it back (the calculations and drawing objects the template brought
// go, those the chart had come back on its series, the look and the panes as they were).
class CGestorUndoPlantillas {
public:
  explicit CGestorUndoPlantillas(CAdministradorGrafico* pMotor) : m_pMotor(pMotor) {}
  BOOL CanUndo() const { return m_bHay ? TRUE : FALSE; }
  // FALSE, and nothing changes, when there is nothing to undo.
  BOOL Undo();
  // Takes the chart's state now (before a template).
  void Guardar();
  void Olvidar();

private:
  CAdministradorGrafico* m_pMotor;
  bool m_bHay = false;
  CString m_strRegistro;
  std::vector<CAdministradorGrafico::tagREGISTRO_OBJETO> m_Registros;
};

// The engine's side of the environment pages: the editor calls it back when the user accepts.
class CEntornoEP : public CObjectEP {
public:
  explicit CEntornoEP(CAdministradorGrafico* pMotor) : m_pMotor(pMotor) {}
  ~CEntornoEP() override;
  // Fills the editor with the pages of the engine's look.
  void Mostrar(CEditorPropiedades* pEditor, BOOL bMostrar);
  void OnAceptarEP(UINT nPagina, LPARAM lParam) override;
  CArrayAtributos& GetAtributos() { return m_aAtributos; }

private:
  CAdministradorGrafico* m_pMotor;
  CArrayAtributos m_aAtributos;
  int m_nFilaFondo = -1, m_nFilaRejilla = -1, m_nFilaColorRejilla = -1, m_nFilaFuente = -1, m_nFilaCruz = -1,
      m_nFilaBarras = -1, m_nFilaPredeterminado = -1;
};

// What "Aplicar Macro" of a quote table does in every chart: the library of the chart panels, which
// hold the tables, sets it when it registers its classes; without it the command attaches nothing.
using AplicadorMacroTabla = int (*)(CListaTick* pTabla);
void SetAplicadorMacroTabla(AplicadorMacroTabla aplicador);
