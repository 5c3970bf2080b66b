// The program's engine of a chart sheet: CAdministradorGrafico with its data-source manager
// CAdmFuentes, built over the application's databases and attached to each other.
//
// The engine takes what it has handlers for (mouse buttons, moves, wheel, keys and characters,
// size, both scroll bars, the cursor, the context menu, drawing and printing, commands, drops, its
// own command and data, the messages of its objects, of its control protocol and of its tables).
// Events it has no reaction to (right-button double clicks, focus, timers) reach it here and end,
// so the view's table stays whole.
#include "chartengine/admgrafico.h"
#include "chartengine/creadorabstract.h"
#include "charts/admfuentes.h"
#include "charts/multigraphview.h"
#include "charts/multigraphview_comandos.h"
#include "chartengine/simbolotabla.h"
#include "yrbcore/objectyrb.h"

namespace {

class CMotorHojaGrafico : public CMotorHoja {
public:
  explicit CMotorHojaGrafico(CMultiGraphView* pVista) {
    CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
    CAdmCatalogo* catalogo = anfitrion != nullptr ? anfitrion->GetCatalogo() : nullptr;
    std::shared_ptr<CAdmSimbolos> simbolos = anfitrion != nullptr ? anfitrion->GetSimbolos() : nullptr;
    std::shared_ptr<CAdmMercados> mercados = anfitrion != nullptr ? anfitrion->GetMercados() : nullptr;
    CAdmDataVendor* vendors = anfitrion != nullptr ? anfitrion->GetDataVendors() : nullptr;
    m_pMotor = std::make_unique<CAdministradorGrafico>(nullptr, catalogo, simbolos, mercados, vendors, pVista,
                                                       anfitrion != nullptr ? anfitrion->GetConfiguracion() : nullptr, 0);
    m_pFuentes = std::make_unique<CAdmFuentes>(simbolos, catalogo, m_pMotor.get());
    m_pMotor->SetAdmFuentes(m_pFuentes.get());
    m_pMotor->SetOGManager(anfitrion != nullptr ? anfitrion->GetOGManager() : nullptr);
    m_pFuentes->Abrir();
    m_pComandos = orv::CrearComandosPrograma(m_pMotor.get());
  }
  ~CMotorHojaGrafico() override {
    // The engine goes first: its objects leave while their sources are there (an object removing
    // its alert names its source), then it closes the manager hanging below it.
    m_pMotor.reset();
    m_pFuentes.reset();
  }

  int InitInstance() override { return m_pMotor->InitInstance(); }
  int ExitInstance() override { return m_pMotor->ExitInstance(); }
  void SetBarrasScroll(CQV_ScrollBar* v, CQV_ScrollBar* h) override { m_pMotor->SetBarrasScroll(v, h); }
  void SetTabView(COXTabViewContainer* p) override { m_pMotor->SetTabView(p); }
  void SetHerrDibActiva(int n, UINT c) override { m_pMotor->SetHerrDibActiva(n, c); }
  void SetWksManager(CWksManagerAbstract* p) override { m_pMotor->SetWksManager(p); }
  CWksManagerAbstract* GetWksManager() override { return m_pMotor->GetWksManager(); }
  void SetNameWorkspace(const CString& n) override { m_pMotor->SetNameWorkspace(n); }
  void SetShuttingDown(int n) override { m_pMotor->SetShuttingDown(n); }
  void SetEditorPropiedades(CEditorPropiedades* p) override { m_pMotor->SetEditorPropiedades(p); }
  void SetToolInspector(CToolString* p) override { m_pMotor->SetToolInspector(p); }
  void SetBitmaps(CBitmap* const* pp) override {
    for (int i = 0; i < 18; ++i) m_pMotor->m_pBitmaps[i] = pp != nullptr ? pp[i] : nullptr;
  }
  // Linking hangs the engine below the client. The view unlinks it as it closes, just before the
  // engine ends: the engine then stays below the client until it goes, so that its objects, as they
  // are destroyed, remove their alerts from the alerts document, and its series withdraw their
  // symbols from the server, through the client; the engine's own end takes it off the client.
  void EnlazarCliente(BOOL bEnlazar) override {
    CAnfitrionGraficos* anfitrion = CMultiGraphView::GetAnfitrion();
    CObjectYrb* cliente = anfitrion != nullptr ? anfitrion->GetClienteRT() : nullptr;
    if (bEnlazar && cliente != nullptr) cliente->AddLink(m_pMotor.get(), 0);
  }

  CString GetCommand() override { return m_pMotor->GetCommand(); }
  BOOL SetCommand(const CString& t) override { return m_pMotor->SetCommand(t); }
  void Serialize(CArchive& ar) override { m_pMotor->Serialize(ar); }

  void OnLButtonDblClk(UINT f, CPoint p) override { m_pMotor->OnLButtonDblClk(f, p); }
  void OnLButtonDown(UINT f, CPoint p) override { m_pMotor->OnLButtonDown(f, p); }
  void OnLButtonUp(UINT f, CPoint p) override { m_pMotor->OnLButtonUp(f, p); }
  void OnMouseMove(UINT f, CPoint p) override { m_pMotor->OnMouseMove(f, p); }
  void OnMouseLeave() override { m_pMotor->OnMouseLeave(); }
  void OnRButtonDblClk(UINT, CPoint) override {}
  void OnRButtonDown(UINT f, CPoint p) override { m_pMotor->OnRButtonDown(f, p); }
  void OnRButtonUp(UINT f, CPoint p) override { m_pMotor->OnRButtonUp(f, p); }
  void OnKeyDown(UINT c, UINT r, UINT f) override { m_pMotor->OnKeyDown(c, r, f); }
  void OnKeyUp(UINT c, UINT r, UINT f) override { m_pMotor->OnKeyUp(c, r, f); }
  void OnChar(UINT c, UINT r, UINT f) override { m_pMotor->OnChar(c, r, f); }
  BOOL OnMouseWheel(UINT f, short d, CPoint p) override { return m_pMotor->OnMouseWheel(f, d, p); }
  BOOL OnSetCursor(CWnd* w, UINT h, UINT m, CPoint p) override { return m_pMotor->OnSetCursor(w, h, m, p); }
  void OnSize(UINT t, int cx, int cy) override { m_pMotor->OnSize(t, cx, cy); }
  void OnHScroll(UINT c, UINT p, CScrollBar* s) override { m_pMotor->OnHScroll(c, p, s); }
  void OnVScroll(UINT c, UINT p, CScrollBar* s) override { m_pMotor->OnVScroll(c, p, s); }
  void OnSetFocus(CWnd*) override {}
  void OnKillFocus(CWnd*) override {}
  int OnMouseActivate(CWnd*, UINT, UINT) override { return 0; }
  void OnTimer(UINT_PTR) override {}
  void OnShowWindow(BOOL, UINT) override {}
  void VerificarInfoBarrasScroll(int n) override { m_pMotor->VerificarInfoBarrasScroll(n); }
  int OnContextMenu(CWnd* w, CPoint s, CPoint c) override { return m_pMotor->OnContextMenu(w, s, c); }
  BOOL PreTranslateMessage(MSG*, CPoint) override { return FALSE; }
  BOOL OnCommand(WPARAM w, LPARAM l) override { return m_pMotor->OnCommand(w, l); }

  void RePintar(CDC* pDC) override { m_pMotor->RePintar(pDC); }
  BOOL OnPreparePrinting(CPrintInfo*) override { return FALSE; }
  BOOL OnBeginPrinting(CDC*, CPrintInfo*) override { return FALSE; }
  BOOL OnEndPrinting(CDC*, CPrintInfo*) override { return FALSE; }
  void Imprimir(CDC* pDC, CPrintInfo* pInfo) override { m_pMotor->ImprimirEn(pDC, pInfo->m_rectDraw); }

  DROPEFFECT OnDragEnter(COleDataObject* d, DWORD k, CPoint p) override { return m_pMotor->OnDragEnter(d, k, p); }
  DROPEFFECT OnDragOver(COleDataObject* d, DWORD k, CPoint p) override { return m_pMotor->OnDragOver(d, k, p); }
  void OnDragLeave() override { m_pMotor->OnDragLeave(); }
  BOOL OnDrop(COleDataObject* d, DROPEFFECT e, CPoint p) override { return m_pMotor->OnDrop(d, e, p); }

  LRESULT OnGDICommand(WPARAM w, LPARAM l) override { return m_pMotor->OnGDICommand(w, l); }
  LRESULT OnMessageGDI(WPARAM w, LPARAM l) override { return m_pMotor->OnMessageGDI(static_cast<UINT>(w), l); }
  LRESULT OnCtrlMessageGDI(WPARAM w, LPARAM l) override { return m_pMotor->OnCtrlMessageGDI(w, l); }
  LRESULT OnMessageAdmGraficoControl(WPARAM w, LPARAM l) override { return m_pMotor->OnMessageAdmGraficoControl(w, l); }
  void OnSizeChild(UINT t, int cx, int cy) override { m_pMotor->OnSizeChild(t, cx, cy); }
  // The frame tells only of its activation.
  void OnMDIActivate(HWND h) override { m_pMotor->OnMDIActivate(TRUE, CWnd::FromHandle(h), nullptr); }
  void CargarSimboloBySpin(tagSimboloTabla* s, int n) override { m_pMotor->CargarSimboloBySpin(s, n); }
  int InsertarSerieNueva(int nTipo) override {
    CCreadorAbstract* creador = m_pMotor->GetCreadorFuentes();
    const int r = creador != nullptr ? creador->InsertarSerie(nTipo, -1) : 0;
    // An embedded chart whose first series the user cancelled is no chart: it goes.
    if (r <= 0 && m_pMotor->IsModeOGGrafico() && m_pMotor->GetNumDatasGraficos() == 0)
      m_pMotor->PedirCierreObjetoGrafico();
    return r;
  }
  BOOL IsModeOGGrafico() override { return m_pMotor->IsModeOGGrafico(); }

  BOOL IsFDSelectedObject() override { return m_pMotor->IsFDSelectedObject(); }
  int GetCompresionFDS() override { return m_pMotor->GetCompresionEV(); }
  void SetCompresionFDS(int u, int t) override { m_pMotor->SetCompresionFDS(u, t); }
  void SetTipoCompresionEV(int t) override { m_pMotor->SetTipoCompresionEV(t); }
  void SetCompresionEV(int u, int r) override { m_pMotor->SetCompresionEV(u, r); }
  int GetCompresionEV() override { return m_pMotor->GetCompresionEV(); }
  int GetTipoCompresionEV() override { return m_pMotor->GetTipoCompresionEV(); }
  BOOL TomarCompresion(int u, int t) override { return m_pMotor->TomarCompresion(u, t); }
  void SetTipoRepresentacionFDS(int n) override { m_pMotor->SetTipoRepresentacionFDS(n); }
  // The representation choice works on the selected series or indicator line, else on the
  // represented series.
  int GetObjectRepFDS() override { return m_pMotor->GetObjetoRepresentacion() != nullptr ? 1 : 0; }
  int IsIndicatorRepFDS() override { return m_pMotor->IsIndicatorRepFDS(); }
  int GetTipoRepObjeto() override { return m_pMotor->GetTipoRepObjeto(); }
  BOOL GetModificado() override { return m_pMotor->GetModificado(); }
  void SetModificado(BOOL b) override { m_pMotor->SetModificado(b ? 1 : 0); }
  CAdministradorGrafico* GetAdministrador() override { return m_pMotor.get(); }
  CMotorComandos* GetComandos() override { return m_pComandos.get(); }

private:
  std::unique_ptr<CAdministradorGrafico> m_pMotor;
  std::unique_ptr<CAdmFuentes> m_pFuentes;
  std::unique_ptr<CMotorComandos> m_pComandos;
};

}  // namespace

std::unique_ptr<CMotorHoja> CMultiGraphView::CrearMotorPrograma(CMultiGraphView* pVista) {
  return std::make_unique<CMotorHojaGrafico>(pVista);
}
