// CAdmGraficoAbstract: the chart administrator (the chart engine of one chart view) as the data
// sources, the data-source manager, the chart objects and user code see it.
//
// A chart has one virtual space, the common bar axis of its price series and calculations; the
// manager hands it to every source it makes. The administrator is a CObjectYrb: the data-source
// manager links itself below it (AddLink), so that registrations and database announcements of
// the price sources travel up through the chart to the data-server client.
//
// Positions. A position is a bar of the virtual space (0 the first). The chart shows the positions
// from GetPrimeraBarraVisible to GetUltimaBarraVisible; a scale control converts the offset of a
// position from the first visible one into x and back (CControlEscalaAbstract).
//
// Besides the four operations every administrator answers, the operations below have defaults that
// fit an administrator without panes or objects (the one of the data-source tests): its virtual
// space stands for the whole axis, all of it visible, it stores nothing and paints nothing. The
// chart engine (CAdministradorGrafico) overrides all of them.
//
// Names given here to operations the objects know by what they do:
//   GetPrimeraBarraVisible / GetUltimaBarraVisible   the first and the last visible bar
//   GetFechaInicioEV, GetHoraInicioEV, GetFechaFinEV, GetHoraFinEV   start and end of a position
//   GetPosicionEV          the position of a date and time (with a search mode)
//   GetParDesplazamiento   the position offset pair (two positions whose difference moves a point)
//   GetNombreFuente        the display name of a source (caption text)
//   BuscarObjetoFuente     the chart object that draws a source id
//   GetMantenerIds         the id-keeping flag
//   GetEstado              the document mode (1 normal, 2 restoring, 4 storing)
//   GetValoresCompresion   the two values shown with the compression attribute
//   Refrescar              refresh with a device context after a tracker press
//   OnCompresionObjeto     an object changed its compression
//   NotificarObjeto        an object's notice with three values and a flag (100, 0, 0, 1: its
//                          scale choice changed)
//   SetModificado          change notification (1: the chart changed and must be stored)
//   OnObjetoCambiado       an object changed (after its properties were accepted)
//   OnFinArrastre          end of a drag, with a device context
//   RegistrarObjeto / DesRegistrarObjeto   register or unregister an object
//   IsDisposicionDiferida  the deferred-layout query (state check before showing a child window)
//   GetRectImpresion / GetPrintGDI   the print rectangle and the printing context
//   GetTextoGrafico        a text of the chart for the alerts
//   GetVista               the chart window (its view)
//   GetEnteroVentana       the pane's integer query
#pragma once

#include "base/geometry.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/objectyrb.h"
#include "yrbcore/simbolo.h"

#include <memory>
#include <vector>

class CAdmFuentesAbstract;
class CAdmCatalogo;
class CAdmSimbolos;
class CAdmMercados;
class CAdmDataVendor;
class CDC;
class CView;
class CObjetoGrafico;
class CPrintGDI;
class CVentanaGraficoAbstract;
class CListaTick;
class CTableEVAbstract;

// What BuscarObjetoFuente answers: the source id asked for and the chart object that draws it
// (null when none does).
struct st_ObjetoFuente {
  int nIdFuente = -1;
  CObjetoGrafico* pObjeto = nullptr;
};

// Document modes of GetEstado.
enum : int {
  ESTADO_GRAFICO_NORMAL = 1,
  ESTADO_GRAFICO_CARGANDO = 2,      // restoring a document
  ESTADO_GRAFICO_ALMACENANDO = 4    // storing into a document (command strings carry internal ids)
};

class CAdmGraficoAbstract : public CObjectYrb {
  DECLARE_DYNAMIC(CAdmGraficoAbstract)
public:
  CAdmGraficoAbstract();
  ~CAdmGraficoAbstract() override;

  // The chart's virtual space (never null while the chart exists).
  virtual CYrbEV* GetEspacioVirtual() = 0;
  // The number of price series the chart shows.
  virtual int GetNumDatasGraficos() = 0;
  // The compression value and its kind (TIPO_COMPRESION) of the chart's virtual space.
  virtual int GetCompresionEV() = 0;
  virtual int GetTipoCompresionEV() = 0;

  // ---- positions and dates -----------------------------------------------------------------------
  // The first and the last visible position (default: the whole virtual space).
  virtual long GetPrimeraBarraVisible();
  virtual long GetUltimaBarraVisible();
  // The number of the pane's first bar in the whole series, added to a scale's bar numbers where
  // bars are counted over the whole chart (rulers, zoom boxes). Default 0.
  virtual long GetDesplazamientoBarras();
  // Date and time at which a position starts and ends (0 outside the axis). The end is the
  // position's own date and time; the start is the end of the position before it on the same day,
  // or the position's own for the first of a day (default: both the position's own).
  virtual long GetFechaInicioEV(long lPosicion);
  virtual long GetHoraInicioEV(long lPosicion);
  virtual long GetFechaFinEV(long lPosicion);
  virtual long GetHoraFinEV(long lPosicion);
  // The position of a date and time: nModo 0 the first position at or after it, 1 the last at or
  // before it (CYrbEV::SeekFechaHora); -1 when none.
  virtual long GetPosicionEV(long lFecha, long lHora, int nModo = 0);
  // The position offset pair: a point converted by the chart's own axes is moved by lHasta -
  // lDesde positions (default both 0).
  virtual void GetParDesplazamiento(long& lDesde, long& lHasta);
  // Empty bars the chart shows after its last bar.
  virtual int GetNumBarrasAddFinalEV();

  // ---- sources and data -------------------------------------------------------------------------
  virtual CAdmFuentesAbstract* GetAdmFuentes();
  virtual CAdmCatalogo* GetAdmCatalogo();
  // The instrument databases, shared with the data-server client (which may swap the symbol and
  // market tables while the chart is open): hold the pointer for the time it is used.
  virtual std::shared_ptr<CAdmSimbolos> GetAdmSimbolos();
  virtual std::shared_ptr<CAdmMercados> GetAdmMercados();
  virtual std::shared_ptr<CAdmDataVendor> GetAdmDataVendor();
  // The symbol records of a market (tagSIMBOLO::Mercado equal to `mercado`), in the symbol table's
  // order; answers how many. The default has no symbol table and lists none.
  virtual int GetSimbolosMercado(const CString& mercado, std::vector<tagSIMBOLO>& lista);
  // The chart's bar axis as the explorer reads it (chartbase/tablaev.h); null by default.
  virtual CTableEVAbstract* GetTablaEV();
  // The display name of a source (its caption text); default its name.
  virtual CString GetNombreFuente(CFuenteDatos* pFuente);
  // Fills pResultado with the chart object that draws the source of id nIdFuente; 1 when one
  // does, 0 (object null) otherwise.
  virtual int BuscarObjetoFuente(int nIdFuente, st_ObjetoFuente* pResultado);
  // The chart's price series number n (0 the first, "Data1" of user code); null when none.
  virtual CFuenteDatos* GetSerie(int n);
  // The two values shown with the compression attribute of an object (its kind and units).
  virtual void GetValoresCompresion(int& nTipo, int& nUnidades);

  // ==== user code ==================================================================================
  // What the user-code wrappers (indicators, paint bars, trading systems) call from their worker
  // threads while the GUI thread changes the chart: every operation of this block, GetAdmFuentes
  // and GetSerie are safe on any thread. A worker reads the values of a series or of an entry
  // through the data-source manager by entry index (its accessors keep the source alive while they
  // read), never through a source pointer kept across calls.
  //
  // The entry index in the data-source manager of the chart's price series that user code names
  // by its data identifier lData (1 "Data1" the first series, 2 the second...); -1 when the chart
  // has no such series (0 and negative identifiers name none here: "Data" is the wrapper's own
  // input).
  virtual int GetEntradaSerie(long lData);
  // The entries the user code of an owner (its own entry index) requested from the data-source
  // manager: noted after each request (1 noted; 0 for a negative index or one noted already),
  // listed in request order (only those still in use in the manager) and forgotten when released
  // (nEntrada -1: every one of the owner's; answers how many were forgotten).
  virtual int AnotarEntradaUsuario(int nPropietario, int nEntrada);
  virtual std::vector<int> GetEntradasUsuario(int nPropietario);
  virtual int OlvidarEntradaUsuario(int nPropietario, int nEntrada);
  // ==== end of user code ===========================================================================

  // ---- state -------------------------------------------------------------------------------------
  // The document mode (ESTADO_GRAFICO_*).
  virtual int GetEstado();
  // While set, objects keep the internal ids they have and fields 2300/2301 are not applied
  // (pasting, dropping and applying a template).
  virtual BOOL GetMantenerIds();
  virtual void SetMantenerIds(BOOL bMantener);
  // TRUE while the chart is being stored into a document that keeps objects (the objects then
  // write their records and renew the ids they pair by).
  virtual BOOL EsAlmacenable();
  // TRUE while the panes are laid out later (a document being restored): a child window is not
  // shown yet.
  virtual BOOL IsDisposicionDiferida();
  // TRUE while the engine loads, recalculates or applies a template.
  virtual BOOL IsLocked();
  // The number of a pane (its place in the chart, 0 the top), -1 for a pane of another chart.
  virtual UINT GetIdVentana(CVentanaGraficoAbstract* pVentana);
  // The pane's integer query: the number of objects the pane holds.
  virtual int GetEnteroVentana(CVentanaGraficoAbstract* pVentana);
  virtual int GetNumeroVentanas();
  virtual int GetIdxVentanaActiva();
  virtual CObjetoGrafico* GetObjetoSeleccionado();
  virtual int GetNumBarrasVisibles();

  // ---- notifications from the objects ------------------------------------------------------------
  // Redraws the chart (the next paint draws it anew).
  virtual void ActualizarGrafico();
  // After a tracker press: the object's new state is drawn with pDC (may be null).
  virtual void Refrescar(CDC* pDC);
  virtual void OnCompresionObjeto(CObjetoGrafico* pObjeto);
  virtual int NotificarObjeto(CObjetoGrafico* pObjeto, int nCodigo, int nValor1, int nValor2, int nFlag);
  virtual void SetModificado(int nModificado);
  // "Aplicar Macro" of a quote table in the chart: the chart's command that attaches a macro to
  // the table. Nonzero when one was attached; by default none is.
  virtual int AplicarMacroTabla(CListaTick* pTabla);
  virtual void OnObjetoCambiado(CObjetoGrafico* pObjeto);
  virtual void OnFinArrastre(CDC* pDC);
  // Registers an object with the chart (the chart then offers it ticks, messages and the
  // inspector) and takes it out again; nFlag -1 in every call of the objects.
  virtual int RegistrarObjeto(CObjetoGrafico* pObjeto, int nFlag);
  virtual int DesRegistrarObjeto(CObjetoGrafico* pObjeto, int nFlag = -1);

  // ---- drawing ---------------------------------------------------------------------------------------
  // The chart's device context lent to a child grid: GetDCCallBack lends it (null when the chart
  // has no window), ReleaseDCCallBack gives it back.
  virtual CDC* GetDCCallBack();
  virtual void ReleaseDCCallBack(CDC* pDC);
  // Paints the whole chart into pDC.
  virtual void RePintar(CDC* pDC);
  // Shows the bars bar1..bar2 (positions) in the width of the chart; rect is the zoom box drawn.
  virtual void Zoom(CRect* pRect, long lBarra1, long lBarra2);
  // While printing: the rectangle of the sheet on the page and the printing context.
  virtual void GetRectImpresion(CRect* pRect);
  virtual CPrintGDI* GetPrintGDI();
  // A text of the chart (its symbol and compression) that alerts carry.
  virtual CString GetTextoGrafico();
  // The chart window.
  virtual CView* GetVista();

private:
  BOOL m_bMantenerIds = FALSE;
};
