// CMultiGraphView: one sheet of a chart window. The view hosts one chart engine with the chart's
// data-source manager, forwards its window's input, timer, focus, size, printing and drag-and-drop
// events to the engine, and answers the messages through which the chart's objects, quote tables,
// the chart frame and the main frame reach the engine or the document. It draws nothing itself.
//
// The engine is reached through CMotorHoja, the engine as a sheet sees it; the program's engine
// (CAdministradorGrafico with its CAdmFuentes) stands behind it, and a test hands a recording one
// through SetFabricaMotor. While the view has no engine (before OnCreate, after OnDestroy) every
// handler does nothing and every message answers as a sheet without engine does.
//
// Messages:
//   0x601 closing (SetShuttingDown 1), 0x602 the frame's size (OnSizeChild), 0x603 the frame was
//   activated (OnMDIActivate; the main frame shows this sheet's used colours), 0x720 OnGDICommand,
//   0x721 (WM_COMANDO_TABLA) OnMessageGDI, 0x722 OnCtrlMessageGDI;
//   registered by name (the same id in every library):
//     "RegMsg_MultiGraphView_Command"   wParam group << 16 | operation, lParam a tagBLOQUE_OBJETO*:
//        0x10000 AgregarHojaVacia, 0x20000 load an object, 0x20001 store it, 0x20002 1 when the
//        chart lives in the workspace; 0 for everything else
//     "RegMsg_MultiGraphView_Serialize" the sheet-serialisation flag = wParam; 1
//     "RegMsg_MultiGraphView_LoadGfx"   a price series of kind wParam in a new chart window; 1
//     "RegMsg_AdmGrafico_Command"       the engine's OnMessageAdmGraficoControl (0 without engine)
//     "RegMsg_LoadGfxTabla"             CargarSimboloBySpin(lParam, -3); 1
//     "RegMsg_ChangeProgramOption"      OnMessageAdmGraficoControl(0x60000, 0); 0
//
// One sheet in a chart file: the engine record (a command of id 0 followed by the engine's own
// command text) as an archive string, then the engine's data, which open with their version and
// byte length. A record of another id leaves the engine as it was: its data are passed over by
// their length, so the records after it read right, and the sheet counts as damaged.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/geometry.h"
#include "base/types.h"
#include "chartbase/registrosgrafico.h"
#include "quotesheets/mensajestabla.h"
#include "ui/core/oledrag.h"
#include "ui/docview/view.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

class CAdmCatalogo;
class CAdmDataVendor;
class CAdministradorGrafico;
class CAdmMercados;
class CAdmSimbolos;
class CArchive;
class CBitmap;
class CDC;
class CEditorPropiedades;
class CObjectYrb;
class COGManagerBar;
class CToolString;
class CMultiGraphDoc;
class CMotorComandos;
class CEnvioCorreccion;
struct tagFUENTE_DATOS;
class COXTabViewContainer;
class CQV_ScrollBar;
class CWksManagerAbstract;
struct tagSimboloTabla;
struct IStorage;
struct HMENU__;
using HMENU = HMENU__*;

// Private messages of the chart sheet.
inline constexpr UINT WM_HOJA_CERRANDO = 0x601;
inline constexpr UINT WM_HOJA_TAMANO_MARCO = 0x602;
inline constexpr UINT WM_HOJA_ACTIVAR_MARCO = 0x603;
inline constexpr UINT WM_COMANDO_GDI = 0x720;
inline constexpr UINT WM_CTRL_GDI = 0x722;

// The engine as a sheet sees it.
class CMotorHoja {
public:
  virtual ~CMotorHoja() = default;

  // ---- set-up
  virtual int InitInstance() = 0;
  virtual int ExitInstance() = 0;
  virtual void SetBarrasScroll(CQV_ScrollBar* pVertical, CQV_ScrollBar* pHorizontal) = 0;
  virtual void SetTabView(COXTabViewContainer* pContenedor) = 0;
  virtual void SetHerrDibActiva(int nHerramienta, UINT nCursor) = 0;
  virtual void SetWksManager(CWksManagerAbstract* pWks) = 0;
  // The workspace manager the engine was given.
  virtual CWksManagerAbstract* GetWksManager() = 0;
  virtual void SetNameWorkspace(const CString& nombre) = 0;
  virtual void SetShuttingDown(int n) = 0;
  virtual void SetEditorPropiedades(CEditorPropiedades* pEditor) = 0;
  virtual void SetToolInspector(CToolString* pInspector) = 0;
  // The eighteen shared caption bitmaps, in order.
  virtual void SetBitmaps(CBitmap* const* ppBitmaps) = 0;
  // Links the engine to the data-server client (and unlinks it), when there is one.
  virtual void EnlazarCliente(BOOL bEnlazar) = 0;

  // ---- persistence
  virtual CString GetCommand() = 0;
  virtual BOOL SetCommand(const CString& texto) = 0;
  virtual void Serialize(CArchive& ar) = 0;

  // ---- window events
  virtual void OnLButtonDblClk(UINT nFlags, CPoint point) = 0;
  virtual void OnLButtonDown(UINT nFlags, CPoint point) = 0;
  virtual void OnLButtonUp(UINT nFlags, CPoint point) = 0;
  virtual void OnMouseMove(UINT nFlags, CPoint point) = 0;
  // The pointer left the sheet.
  virtual void OnMouseLeave() = 0;
  virtual void OnRButtonDblClk(UINT nFlags, CPoint point) = 0;
  virtual void OnRButtonDown(UINT nFlags, CPoint point) = 0;
  virtual void OnRButtonUp(UINT nFlags, CPoint point) = 0;
  virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) = 0;
  virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) = 0;
  virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message, CPoint point) = 0;
  virtual void OnSize(UINT nType, int cx, int cy) = 0;
  virtual void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) = 0;
  virtual void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) = 0;
  virtual void OnSetFocus(CWnd* pOldWnd) = 0;
  virtual void OnKillFocus(CWnd* pNewWnd) = 0;
  virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) = 0;
  virtual void OnTimer(UINT_PTR nIDEvent) = 0;
  virtual void OnShowWindow(BOOL bShow, UINT nStatus) = 0;
  virtual void VerificarInfoBarrasScroll(int n) = 0;
  // 0 when no object took the menu (the view shows its own).
  virtual int OnContextMenu(CWnd* pWnd, CPoint ptPantalla, CPoint ptCliente) = 0;
  virtual BOOL PreTranslateMessage(MSG* pMsg, CPoint ptCliente) = 0;
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam) = 0;

  // ---- printing and drawing
  virtual void RePintar(CDC* pDC) = 0;
  // Nonzero when the engine took the step (the view's default then does not run).
  virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) = 0;
  virtual BOOL OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) = 0;
  virtual BOOL OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) = 0;
  virtual void Imprimir(CDC* pDC, CPrintInfo* pInfo) = 0;

  // ---- drag and drop
  virtual DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) = 0;
  virtual DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) = 0;
  virtual void OnDragLeave() = 0;
  virtual BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) = 0;

  // ---- messages of the chart's objects, its frame and the main frame
  virtual LRESULT OnGDICommand(WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT OnMessageGDI(WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT OnCtrlMessageGDI(WPARAM wParam, LPARAM lParam) = 0;
  virtual LRESULT OnMessageAdmGraficoControl(WPARAM wParam, LPARAM lParam) = 0;
  virtual void OnSizeChild(UINT nType, int cx, int cy) = 0;
  virtual void OnMDIActivate(HWND hActivado) = 0;
  virtual void CargarSimboloBySpin(tagSimboloTabla* pSimbolo, int nModo) = 0;
  // The source creator inserts a price series of a kind (1 intraday, 2 end of day) in a new
  // chart window.
  virtual int InsertarSerieNueva(int nTipo) = 0;
  virtual BOOL IsModeOGGrafico() = 0;

  // ---- compression and representation
  virtual BOOL IsFDSelectedObject() = 0;
  virtual int GetCompresionFDS() = 0;
  virtual void SetCompresionFDS(int nUnidades, int nTipo) = 0;
  virtual void SetTipoCompresionEV(int nTipo) = 0;
  virtual void SetCompresionEV(int nUnidades, int nFlag) = 0;
  // The chart's own compression, and an empty chart's taking one (FALSE when it holds series).
  virtual int GetCompresionEV() = 0;
  virtual int GetTipoCompresionEV() = 0;
  virtual BOOL TomarCompresion(int nUnidades, int nTipo) = 0;
  virtual void SetTipoRepresentacionFDS(int nTipo) = 0;
  virtual int GetObjectRepFDS() = 0;
  virtual int IsIndicatorRepFDS() = 0;
  virtual int GetTipoRepObjeto() = 0;

  // ---- the user's changes to the sheet's chart since it was read or written (compression,
  // calculations, drawings, settings); the document asks about them and clears them when it saves
  virtual BOOL GetModificado() { return FALSE; }
  virtual void SetModificado(BOOL /*bModificado*/) {}

  // ---- the program's engine behind the sheet (null for any other, such as a test's recording one)
  virtual CAdministradorGrafico* GetAdministrador() { return nullptr; }
  // ---- the engine's side of the sheet's commands (multigraphview_comandos.h); null: none
  virtual CMotorComandos* GetComandos() { return nullptr; }
};

// What the chart sheets need of the application and its main frame; the application implements it
// and hands it over with CMultiGraphView::SetAnfitrion.
class CAnfitrionGraficos {
public:
  virtual ~CAnfitrionGraficos() = default;
  // The instrument databases; the tables the data-server client may swap are shared owners (the
  // catalog and the vendors' table live as long as the program).
  virtual CAdmCatalogo* GetCatalogo() = 0;
  virtual std::shared_ptr<CAdmSimbolos> GetSimbolos() = 0;
  virtual std::shared_ptr<CAdmMercados> GetMercados() = 0;
  virtual CAdmDataVendor* GetDataVendors() = 0;
  // The configuration storage ("Config.stg"), its shared property editor, inspector window and
  // eighteen caption bitmaps (null entries are drawn as plain glyphs).
  virtual IStorage* GetConfiguracion() = 0;
  virtual CEditorPropiedades* GetEditorPropiedades() = 0;
  virtual CToolString* GetInspector() = 0;
  virtual CBitmap* GetBitmapCompartido(int nIndice) = 0;
  // The main frame's object manager bar, and its colour button's list of used colours.
  virtual COGManagerBar* GetOGManager() = 0;
  virtual void SetColoresUsados(const CList<COLORREF, COLORREF>* pColores) = 0;
  // The data-server client (null while there is none) and the workspace manager.
  virtual CObjectYrb* GetClienteRT() = 0;
  virtual CWksManagerAbstract* GetWksManager() = 0;
  virtual CString GetNombreWorkspace() = 0;
  // The main frame shows full screen.
  virtual BOOL IsPantallaCompleta() = 0;
};

namespace orv {

// Writes one sheet's engine record and engine data.
void EscribirHojaGrafico(CArchive& ar, CMotorHoja& motor);
// Reads one sheet's engine record and data. TRUE when the record was the engine's (id 0) and the
// engine read its data; FALSE when it was another record, whose data were passed over by their
// length and the engine left as it was. Cut or damaged data throw the archive exception.
// nAvance receives the length of the record's string (for the progress bar).
BOOL LeerHojaGrafico(CArchive& ar, CMotorHoja& motor, int& nAvance);
// Passes over one engine data block (version, byte length, bytes); throws when it is cut.
void SaltarDatosMotor(CArchive& ar);
// TRUE when the bytes begin with one whole sheet: the engine record and its data block (what an
// embedded chart keeps in its stream).
BOOL HojaGraficoLegible(const BYTE* pDatos, std::size_t nBytes);

}  // namespace orv

class CMultiGraphView : public CView {
  DECLARE_DYNCREATE(CMultiGraphView)
public:
  CMultiGraphView();
  ~CMultiGraphView() override;

  // Makes the engine of a new view (the program's: CAdministradorGrafico and CAdmFuentes). An
  // empty factory goes back to the program's.
  using FabricaMotor = std::function<std::unique_ptr<CMotorHoja>(CMultiGraphView* pVista)>;
  static void SetFabricaMotor(FabricaMotor fabrica);
  static void SetAnfitrion(CAnfitrionGraficos* pAnfitrion);
  static CAnfitrionGraficos* GetAnfitrion();
  // The program's engine for a view (the factory's default).
  static std::unique_ptr<CMotorHoja> CrearMotorPrograma(CMultiGraphView* pVista);

  CMultiGraphDoc* GetDocumentoGrafico() const;
  CMotorHoja* GetMotor() const { return m_pMotor.get(); }
  // The sheet-serialisation flag: only sheets with it set are written into the chart file.
  BOOL GetSerializarHoja() const { return m_bSerializar; }
  const CList<COLORREF, COLORREF>& GetColoresUsados() const { return m_ColoresUsados; }
  void AgregarColorUsado(COLORREF color);
  CPoint GetPuntoContexto() const { return m_ptContexto; }

  // The tab container holding the sheet (its parent), or null.
  COXTabViewContainer* GetContenedor() const;

  // ---- sheet record
  virtual CString GetComandoHoja();
  virtual void SetComandoHoja(CString comando);
  // Keeps an empty sheet at the end of the chart: on the active last sheet, a new sheet with the
  // next free name is added and this one stays active.
  void AgregarHojaVacia();

  // ---- compression and representation (frame and main frame)
  void SetTipoCompresion(int nTipo);
  void SetUnidadesCompresion(int nUnidades);
  // An empty sheet whose compression was never set (by a series or by the user) takes that of the
  // sheet it is reached from, its chart window's, instead of the class-wide one it was made with.
  void TomarCompresionDe(CMultiGraphView& otra);
  void SetTipoRepresentacionFDS(int nTipo);
  int GetObjectRepFDS();
  int IsIndicatorRepFDS();
  int GetTipoRepObjeto();
  BOOL IsModeOGGrafico();

  void Serialize(CArchive& ar) override;
  // After Serialize loaded: FALSE when the sheet's record was not the engine's.
  BOOL GetUltimaLecturaCorrecta() const { return m_bLecturaCorrecta; }

  BOOL PreTranslateMessage(MSG* pMsg) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void OnDraw(CDC* pDC) override;
  BOOL OnPreparePrinting(CPrintInfo* pInfo) override;
  void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) override;
  void OnPrint(CDC* pDC, CPrintInfo* pInfo) override;
  DROPEFFECT OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave() override;
  BOOL OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

  // ---- the sheet's commands (multigraphview_comandos.cpp)
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
  static BOOL EsComandoHoja(UINT nId);
  void OnComandoHoja(UINT nId);
  void OnUpdateComandoHoja(CCmdUI* pCmdUI);
  // Before a pop-up of the sheet's context menu shows: its items take their enabling and marks.
  void ActualizarMenuHoja(HMENU hMenu);
  CMotorComandos* GetComandos() const;
  // The client data correction sends to (tests; null: the application's data-server client).
  static void SetEnvioCorreccion(CEnvioCorreccion* pEnvio);
  // The statistics window of a chart's trading systems, which the application registers; the
  // statistics command stays disabled without one.
  using Estadistica = std::function<void(CMultiGraphView* pVista, const std::vector<tagFUENTE_DATOS>& sistemas)>;
  static void SetEstadistica(Estadistica estadistica);

  // The ids of the registered messages (registered by name through the base library).
  static UINT MsgComando();
  static UINT MsgSerializar();
  static UINT MsgCargarGrafico();
  static UINT MsgComandoAdmGrafico();
  static UINT MsgCargarGraficoTabla();
  static UINT MsgCambioOpcion();

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnRButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnShowWindow(BOOL bShow, UINT nStatus) override;
  void OnEnable(BOOL bEnable) override;
  void OnContextMenu(CWnd* pWnd, CPoint pos) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  UINT OnGetDlgCode() override;

  // The answer of a registered or private message; FALSE when the message is none of them.
  BOOL MensajePropio(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& resultado);
  LRESULT OnComandoVista(WPARAM wParam, LPARAM lParam);
  void InsertarGrafico();
  void ExportarTexto();
  void GuardarPlantilla();
  void AplicarPlantilla();
  void QuitarPlantilla();
  void CorregirDatos();
  // The main frame shows the used colours of a sheet.
  void MostrarColoresUsados(CMultiGraphView* pVista);

  std::unique_ptr<CMotorHoja> m_pMotor;
  CPoint m_ptContexto;
  CList<COLORREF, COLORREF> m_ColoresUsados{10};
  COleDropTarget m_DropTarget;
  BOOL m_bSerializar = TRUE;
  BOOL m_bLecturaCorrecta = TRUE;
  BOOL m_bDropRegistrado = FALSE;

  DECLARE_MESSAGE_MAP()
};
