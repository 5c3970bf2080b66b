/*
 * Connects a chart sheet's window to its engine. Window events arrive through the CView overrides;
 * private and registered messages arrive through OnWndMsg, which tries MensajePropio before the
 * base class. OnCreate makes the engine and hands it the container's scroll bars and the host's
 * shared objects, and OnDestroy takes it down while the window still exists. The factory and the
 * host pointer are shared by all views, so they must be set before a view is created to take part
 * in its set-up. The sheet's title lives in the tab container and travels as a command field,
 * apart from the engine's data in Serialize.
 */
#include "charts/multigraphview.h"

#include "base/archive.h"
#include "base/regmsg.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "grid/tabview.h"
#include "ui/controls/ctrlconst.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/winuser.h"
#include "utilkit/cmdgenerator.h"

// Supplies the runtime class that AgregarHojaVacia passes to AddPage. Views made this way come
// from the default constructor, so any set-up needing a window belongs in OnCreate.
IMPLEMENT_DYNCREATE(CMultiGraphView, CView)

BEGIN_MESSAGE_MAP(CMultiGraphView, CView)
  ON_COMMAND(ID_FILE_PRINT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_DIRECT, &CView::OnFilePrint)
  ON_COMMAND(ID_FILE_PRINT_PREVIEW, &CView::OnFilePrintPreview)
END_MESSAGE_MAP()

namespace {

// A function-local static is built on first use, so the factory can be set even during another
// file's static initialisation. While it is empty it tests false and OnCreate takes the program's
// engine.
CMultiGraphView::FabricaMotor& Fabrica() {
  static CMultiGraphView::FabricaMotor fabrica;
  return fabrica;
}

// Not owned here and null until SetAnfitrion is called, so each use in this code checks it first.
CAnfitrionGraficos* g_pAnfitrion = nullptr;

// Field id of the page title. GetComandoHoja writes it and SetComandoHoja looks for it, so with
// another number the titles in existing records would be skipped.
constexpr int kCampoTitulo = 800;
constexpr UINT kCursorPuntero = 25312;

}  // namespace

CMultiGraphView::CMultiGraphView() = default;

CMultiGraphView::~CMultiGraphView() = default;

// The factory is consulted in OnCreate, so a new one serves views created from then on; existing
// views keep the engine they have.
void CMultiGraphView::SetFabricaMotor(FabricaMotor fabrica) { Fabrica() = std::move(fabrica); }

void CMultiGraphView::SetAnfitrion(CAnfitrionGraficos* pAnfitrion) { g_pAnfitrion = pAnfitrion; }

CAnfitrionGraficos* CMultiGraphView::GetAnfitrion() { return g_pAnfitrion; }

// The static makes each name register once, on the first call; later calls return the stored id.
// The same holds for the five functions below.
UINT CMultiGraphView::MsgComando() {
  static const UINT id = RegisterWindowMessage("RegMsg_MultiGraphView_Command");
  return id;
}
UINT CMultiGraphView::MsgSerializar() {
  static const UINT id = RegisterWindowMessage("RegMsg_MultiGraphView_Serialize");
  return id;
}
UINT CMultiGraphView::MsgCargarGrafico() {
  static const UINT id = RegisterWindowMessage("RegMsg_MultiGraphView_LoadGfx");
  return id;
}
UINT CMultiGraphView::MsgComandoAdmGrafico() {
  static const UINT id = RegisterWindowMessage("RegMsg_AdmGrafico_Command");
  return id;
}
UINT CMultiGraphView::MsgCargarGraficoTabla() {
  static const UINT id = RegisterWindowMessage("RegMsg_LoadGfxTabla");
  return id;
}
UINT CMultiGraphView::MsgCambioOpcion() {
  static const UINT id = RegisterWindowMessage("RegMsg_ChangeProgramOption");
  return id;
}

// Null when the view has no document or one of another class; OnComandoVista relies on that and
// answers 0.
CMultiGraphDoc* CMultiGraphView::GetDocumentoGrafico() const { return dynamic_cast<CMultiGraphDoc*>(GetDocument()); }

COXTabViewContainer* CMultiGraphView::GetContenedor() const {
  if (GetSafeHwnd() == nullptr) return nullptr;
  return dynamic_cast<COXTabViewContainer*>(GetParent());
}

// Keeps the colours in order of first use without repeats: adding red, blue, red leaves red, blue.
// Find walks the list, which suits a handful of colours.
void CMultiGraphView::AgregarColorUsado(COLORREF color) {
  if (m_ColoresUsados.Find(color) == nullptr) m_ColoresUsados.AddTail(color);
}

// Hands over the address of the view's own list, not a copy; the list stays a member of that view.
// A null view leaves the colours on show as they are.
void CMultiGraphView::MostrarColoresUsados(CMultiGraphView* pVista) {
  if (g_pAnfitrion != nullptr && pVista != nullptr) g_pAnfitrion->SetColoresUsados(&pVista->m_ColoresUsados);
}

// ---- creation and destruction

int CMultiGraphView::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // Returning -1 makes the window's creation fail, so no engine is made for it.
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  // The engine with its data-source manager and the object manager bar, attached to each other.
  m_pMotor = Fabrica() ? Fabrica()(this) : CrearMotorPrograma(this);
  // Having no engine is not an error: the window is still created, and the null checks in the
  // handlers cover this case too.
  if (m_pMotor == nullptr) return 0;
  m_pMotor->InitInstance();
  // With a parent that is not a tab container the engine gets neither scroll bars nor container.
  if (COXTabViewContainer* contenedor = GetContenedor()) {
    m_pMotor->SetBarrasScroll(contenedor->GetVertScrollBar(), contenedor->GetHorzScrollBar());
    m_pMotor->SetTabView(contenedor);
  }
  m_pMotor->SetHerrDibActiva(0, kCursorPuntero);
  // The result is kept so that OnDestroy revokes only a registration that succeeded.
  m_bDropRegistrado = m_DropTarget.Register(this);
  m_pMotor->SetWksManager(g_pAnfitrion != nullptr ? g_pAnfitrion->GetWksManager() : nullptr);
  m_pMotor->SetNameWorkspace(g_pAnfitrion != nullptr ? g_pAnfitrion->GetNombreWorkspace() : CString("Default"));
  m_pMotor->EnlazarCliente(TRUE);
  m_pMotor->SetEditorPropiedades(g_pAnfitrion != nullptr ? g_pAnfitrion->GetEditorPropiedades() : nullptr);
  m_pMotor->SetToolInspector(g_pAnfitrion != nullptr ? g_pAnfitrion->GetInspector() : nullptr);
  // The array lasts only until this function returns, so an engine must copy the eighteen pointers
  // rather than keep the array's address. Without a host all of them are null.
  CBitmap* bitmaps[18] = {};
  for (int i = 0; i < 18; ++i) bitmaps[i] = g_pAnfitrion != nullptr ? g_pAnfitrion->GetBitmapCompartido(i) : nullptr;
  m_pMotor->SetBitmaps(bitmaps);
  return 0;
}

void CMultiGraphView::OnDestroy() {
  if (m_pMotor != nullptr) {
    // The engine is unlinked from the client before it shuts down, and destroyed before the base
    // handler runs. After the reset, late messages find a null engine and get the engineless
    // answers.
    m_pMotor->EnlazarCliente(FALSE);
    m_pMotor->ExitInstance();
    m_pMotor.reset();  // the manager closes, then the engine and the manager go
  }
  if (m_bDropRegistrado) {
    m_DropTarget.Revoke();
    m_bDropRegistrado = FALSE;
  }
  CView::OnDestroy();
}

// ---- the sheet

CString CMultiGraphView::GetComandoHoja() {
  // The container holds the title, not the view. A sheet outside a container, or not found among
  // its pages, yields a command without the title field.
  CCmdGenerator cmd;
  if (COXTabViewContainer* contenedor = GetContenedor()) {
    const int indice = contenedor->FindPage(this);
    if (indice >= 0) cmd.Add(kCampoTitulo, contenedor->GetPageTitle(indice));
  }
  return cmd.GetCommand();
}

// Fields other than the title are passed over, so a whole record can be given here. If the title
// appears twice, the last one stays.
void CMultiGraphView::SetComandoHoja(CString comando) {
  CCmdGenerator cmd;
  cmd.SetCommand(comando);
  CString id, valor;
  // GetNextCampo advances pos itself, which is why the loop has no step.
  for (int pos = 0; cmd.GetNextCampo(pos, id, valor);) {
    if (orv::AtoI(id.GetString()) != kCampoTitulo) continue;
    if (COXTabViewContainer* contenedor = GetContenedor()) {
      const int indice = contenedor->FindPage(this);
      if (indice >= 0) contenedor->SetPageTitle(indice, valor);
    }
  }
}

void CMultiGraphView::AgregarHojaVacia() {
  COXTabViewContainer* contenedor = GetContenedor();
  if (contenedor == nullptr) return;
  const int n = contenedor->GetPageCount();
  // Both conditions must hold. With three pages, the active sheet at index 2 adds a fourth; an
  // active sheet at index 1 adds nothing, since an end sheet already follows it.
  if (contenedor->GetActivePage() != this || contenedor->FindPage(this) != n - 1) return;
  // All current titles are gathered first, because the new name is chosen against them.
  std::vector<CString> titulos;
  for (int i = 0; i < n; ++i) titulos.push_back(contenedor->GetPageTitle(i));
  if (!contenedor->AddPage(GetRuntimeClass(), nullptr, orv::SiguienteNombreHoja(titulos))) return;
  CWnd* nueva = contenedor->GetPage(contenedor->GetPageCount() - 1);
  // Adding a page may change the active one, so this sheet is made active again before the new
  // view initialises.
  contenedor->SetActivePage(this);
  // The frame normally sends this message to the views present when a document opens; a page added
  // later is sent it here.
  if (nueva != nullptr) nueva->SendMessage(WM_INITIALUPDATE, 0, 0);
}

void CMultiGraphView::Serialize(CArchive& ar) {
  if (m_pMotor == nullptr) return;
  if (ar.IsStoring()) {
    orv::EscribirHojaGrafico(ar, *m_pMotor);
    return;
  }
  int avance = 0;
  // When the read throws, this assignment does not happen: the flag keeps its earlier value and
  // the exception goes on to the caller.
  m_bLecturaCorrecta = orv::LeerHojaGrafico(ar, *m_pMotor, avance);
  if (CWksManagerAbstract* wks = m_pMotor->GetWksManager()) wks->AvanzarProgreso(avance);
}

// ---- compression and representation

void CMultiGraphView::SetTipoCompresion(int nTipo) {
  // With an object selected, only its type changes and its present units are passed back
  // unchanged; otherwise the type goes to the chart as a whole.
  if (m_pMotor == nullptr) return;
  if (m_pMotor->IsFDSelectedObject())
    m_pMotor->SetCompresionFDS(m_pMotor->GetCompresionFDS(), nTipo);
  else
    m_pMotor->SetTipoCompresionEV(nTipo);
}

void CMultiGraphView::SetUnidadesCompresion(int nUnidades) {
  // For 5 units this calls SetCompresionFDS(5, -2) when an object is selected and
  // SetCompresionEV(5, 1) when none is.
  if (m_pMotor == nullptr) return;
  if (m_pMotor->IsFDSelectedObject())
    m_pMotor->SetCompresionFDS(nUnidades, -2);
  else
    m_pMotor->SetCompresionEV(nUnidades, 1);
}

void CMultiGraphView::TomarCompresionDe(CMultiGraphView& otra) {
  // The result of TomarCompresion is not needed: a sheet that already holds series refuses and
  // keeps its own compression.
  if (m_pMotor == nullptr || otra.m_pMotor == nullptr || &otra == this) return;
  m_pMotor->TomarCompresion(otra.m_pMotor->GetCompresionEV(), otra.m_pMotor->GetTipoCompresionEV());
}

void CMultiGraphView::SetTipoRepresentacionFDS(int nTipo) {
  if (m_pMotor != nullptr) m_pMotor->SetTipoRepresentacionFDS(nTipo);
}

int CMultiGraphView::GetObjectRepFDS() { return m_pMotor != nullptr ? m_pMotor->GetObjectRepFDS() : 0; }

int CMultiGraphView::IsIndicatorRepFDS() { return m_pMotor != nullptr ? m_pMotor->IsIndicatorRepFDS() : 0; }

// Answers -1 without an engine, unlike the two getters above, which answer 0.
int CMultiGraphView::GetTipoRepObjeto() { return m_pMotor != nullptr ? m_pMotor->GetTipoRepObjeto() : -1; }

BOOL CMultiGraphView::IsModeOGGrafico() { return m_pMotor != nullptr ? m_pMotor->IsModeOGGrafico() : FALSE; }

// ---- messages

BOOL CMultiGraphView::PreTranslateMessage(MSG* pMsg) {
  if (m_pMotor != nullptr && pMsg != nullptr) {
    // The message carries screen coordinates. A copy is converted for the engine, so the base
    // class still gets the message unchanged, whatever the engine returned.
    CPoint punto = pMsg->pt;
    ScreenToClient(&punto);
    m_pMotor->PreTranslateMessage(pMsg, punto);
  }
  return CView::PreTranslateMessage(pMsg);
}

BOOL CMultiGraphView::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The engine's result is dropped on purpose of routing: the command still goes through the base
  // class and its message map.
  if (m_pMotor != nullptr) m_pMotor->OnCommand(wParam, lParam);
  return CView::OnCommand(wParam, lParam);
}

LRESULT CMultiGraphView::OnComandoVista(WPARAM wParam, LPARAM lParam) {
  // Only the load and store operations use the pointer, so senders of the other operations may
  // pass 0.
  auto* bloque = reinterpret_cast<tagBLOQUE_OBJETO*>(lParam);
  CMultiGraphDoc* doc = GetDocumentoGrafico();
  switch (static_cast<UINT>(wParam)) {
    case 0x10000: AgregarHojaVacia(); return 0;
    case 0x20000:
      if (doc != nullptr) doc->CargarObjeto(bloque);
      return 0;
    case 0x20001:
      if (doc != nullptr) doc->GuardarObjeto(bloque);
      return 0;
    case 0x20002: return doc != nullptr ? doc->IsEnWorkspace() : 0;
    default: return 0;
  }
}

BOOL CMultiGraphView::MensajePropio(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& resultado) {
  // Cleared first, so the cases that need an engine answer 0 without one. Returning TRUE means the
  // message was consumed, even if nothing was done.
  resultado = 0;
  CMotorHoja* motor = m_pMotor.get();
  switch (message) {
    case WM_HOJA_CERRANDO:
      if (motor) motor->SetShuttingDown(1);
      return TRUE;
    case WM_HOJA_TAMANO_MARCO:
      // The size is packed as in WM_SIZE: an lParam of 0x02580320 gives width 800 and height 600.
      if (motor) motor->OnSizeChild(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam));
      return TRUE;
    case WM_HOJA_ACTIVAR_MARCO:
      if (motor) {
        motor->OnMDIActivate(reinterpret_cast<HWND>(wParam));
        MostrarColoresUsados(this);
      }
      return TRUE;
    case WM_COMANDO_GDI:
      if (motor) resultado = motor->OnGDICommand(wParam, lParam);
      return TRUE;
    case WM_COMANDO_TABLA:
      if (motor) resultado = motor->OnMessageGDI(wParam, lParam);
      return TRUE;
    case WM_CTRL_GDI:
      if (motor) resultado = motor->OnCtrlMessageGDI(wParam, lParam);
      return TRUE;
    case WM_INITMENUPOPUP:
      ActualizarMenuHoja(reinterpret_cast<HMENU>(wParam));
      return TRUE;
    // Arrives because OnMouseMove asks for it.
    case WM_MOUSELEAVE:
      if (motor) motor->OnMouseLeave();
      return TRUE;
    default: break;
  }
  // Registered ids are known only at run time, so they cannot be case labels and are compared one
  // by one.
  if (message == MsgComando()) {
    resultado = OnComandoVista(wParam, lParam);
  } else if (message == MsgSerializar()) {
    // Any nonzero value is stored as TRUE, so a wParam of 5 gives 1.
    m_bSerializar = static_cast<BOOL>(wParam) != 0 ? TRUE : FALSE;
    resultado = 1;
  } else if (message == MsgCargarGrafico()) {
    if (motor) motor->InsertarSerieNueva(static_cast<int>(wParam));
    resultado = 1;
  } else if (message == MsgComandoAdmGrafico()) {
    resultado = motor ? motor->OnMessageAdmGraficoControl(wParam, lParam) : 0;
  } else if (message == MsgCargarGraficoTabla()) {
    if (motor) motor->CargarSimboloBySpin(reinterpret_cast<tagSimboloTabla*>(lParam), -3);
    resultado = 1;
  } else if (message == MsgCambioOpcion()) {
    if (motor) motor->OnMessageAdmGraficoControl(0x60000, 0);
    resultado = 0;
  } else {
    return FALSE;
  }
  return TRUE;
}

BOOL CMultiGraphView::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT resultado = 0;
  if (MensajePropio(message, wParam, lParam, resultado)) {
    if (pResult) *pResult = resultado;
    return TRUE;
  }
  return CView::OnWndMsg(message, wParam, lParam, pResult);
}

// ---- window events

void CMultiGraphView::OnLButtonDblClk(UINT nFlags, CPoint point) {
  // In the mouse and key handlers the engine sees the event first, and the base class gets it
  // afterwards whatever the engine did.
  if (m_pMotor) m_pMotor->OnLButtonDblClk(nFlags, point);
  CView::OnLButtonDblClk(nFlags, point);
}
void CMultiGraphView::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pMotor) m_pMotor->OnLButtonDown(nFlags, point);
  CView::OnLButtonDown(nFlags, point);
}
void CMultiGraphView::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pMotor) m_pMotor->OnLButtonUp(nFlags, point);
  CView::OnLButtonUp(nFlags, point);
}
// Windows ends the tracking once it has sent WM_MOUSELEAVE, so the request is renewed on every
// move.
void CMultiGraphView::OnMouseMove(UINT nFlags, CPoint point) {
  // The engine is told when the pointer leaves, so that the captions follow the last bars again.
  TRACKMOUSEEVENT salida{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&salida);
  if (m_pMotor) m_pMotor->OnMouseMove(nFlags, point);
  CView::OnMouseMove(nFlags, point);
}
void CMultiGraphView::OnRButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pMotor) m_pMotor->OnRButtonDblClk(nFlags, point);
  CView::OnRButtonDblClk(nFlags, point);
}
void CMultiGraphView::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_pMotor) m_pMotor->OnRButtonDown(nFlags, point);
  CView::OnRButtonDown(nFlags, point);
}
void CMultiGraphView::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_pMotor) m_pMotor->OnRButtonUp(nFlags, point);
  CView::OnRButtonUp(nFlags, point);
}
void CMultiGraphView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor) m_pMotor->OnKeyDown(nChar, nRepCnt, nFlags);
  CView::OnKeyDown(nChar, nRepCnt, nFlags);
}
void CMultiGraphView::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor) m_pMotor->OnKeyUp(nChar, nRepCnt, nFlags);
  CView::OnKeyUp(nChar, nRepCnt, nFlags);
}
void CMultiGraphView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor) m_pMotor->OnChar(nChar, nRepCnt, nFlags);
  CView::OnChar(nChar, nRepCnt, nFlags);
}
BOOL CMultiGraphView::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  // Windows gives the wheel position in screen coordinates, and it is passed on unconverted,
  // unlike in OnSetCursor.
  if (m_pMotor) m_pMotor->OnMouseWheel(nFlags, zDelta, pt);
  return CView::OnMouseWheel(nFlags, zDelta, pt);
}
BOOL CMultiGraphView::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  if (m_pMotor) {
    // WM_SETCURSOR carries no position, so the pointer is asked for and converted to client
    // coordinates.
    CPoint punto;
    ::GetCursorPos(&punto);
    ScreenToClient(&punto);
    // TRUE stops here; going on to the base class could replace the cursor the engine has just
    // set.
    if (m_pMotor->OnSetCursor(pWnd, nHitTest, message, punto)) return TRUE;
  }
  return CView::OnSetCursor(pWnd, nHitTest, message);
}
void CMultiGraphView::OnSize(UINT nType, int cx, int cy) {
  // The base class runs first here, the reverse of the mouse handlers, so the engine works after
  // the view's own resizing.
  CView::OnSize(nType, cx, cy);
  if (m_pMotor) m_pMotor->OnSize(nType, cx, cy);
}
void CMultiGraphView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (m_pMotor) m_pMotor->OnHScroll(nSBCode, nPos, pScrollBar);
}
void CMultiGraphView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (m_pMotor) m_pMotor->OnVScroll(nSBCode, nPos, pScrollBar);
}
void CMultiGraphView::OnSetFocus(CWnd* pOldWnd) {
  if (m_pMotor) m_pMotor->OnSetFocus(pOldWnd);
}
void CMultiGraphView::OnKillFocus(CWnd* pNewWnd) {
  if (m_pMotor) m_pMotor->OnKillFocus(pNewWnd);
}
int CMultiGraphView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  // The engine is only informed; the base class's answer decides on activation.
  if (m_pMotor) m_pMotor->OnMouseActivate(pDesktopWnd, nHitTest, message);
  return CView::OnMouseActivate(pDesktopWnd, nHitTest, message);
}
void CMultiGraphView::OnTimer(UINT_PTR nIDEvent) {
  if (m_pMotor) m_pMotor->OnTimer(nIDEvent);
}
void CMultiGraphView::OnShowWindow(BOOL bShow, UINT nStatus) {
  CView::OnShowWindow(bShow, nStatus);
  if (m_pMotor == nullptr) return;
  m_pMotor->OnShowWindow(bShow, nStatus);
  if (bShow) {
    // Sheets in one container are given the same two scroll bars, so the engine of the sheet
    // coming into view goes over them again.
    m_pMotor->VerificarInfoBarrasScroll(3);
    // In the OG mode the colours are switched by OnEnable instead.
    if (!m_pMotor->IsModeOGGrafico()) MostrarColoresUsados(this);
  }
}
void CMultiGraphView::OnEnable(BOOL bEnable) {
  // Enabling shows this view's colours and disabling goes back to those of the parent view. If the
  // parent is not a chart view the cast gives null and the colours stay as they are.
  if (m_pMotor && m_pMotor->IsModeOGGrafico()) {
    if (bEnable)
      MostrarColoresUsados(this);
    else
      MostrarColoresUsados(dynamic_cast<CMultiGraphView*>(GetParent()));
  }
  CView::OnEnable(bEnable);
}
void CMultiGraphView::OnContextMenu(CWnd* pWnd, CPoint pos) {
  // Stored in screen coordinates before any early return, so GetPuntoContexto gives the latest
  // point even when the engine takes the menu.
  m_ptContexto = pos;
  if (m_pMotor == nullptr) return;
  CPoint cliente = pos;
  ScreenToClient(&cliente);
  if (m_pMotor->OnContextMenu(pWnd, pos, cliente) != 0) return;
  CMenu menu;
  if (!menu.LoadMenu(IDR_MENU_VISTA_GRAFICO)) return;
  // The view owns the pop-up, so it receives WM_INITMENUPOPUP and the chosen command.
  // TrackPopupMenu returns once the menu closes, and only then does the local CMenu go.
  if (CMenu* popup = menu.GetSubMenu(0)) popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, pos.x, pos.y, this);
}
// Nothing is erased before painting, which avoids flicker; the engine must therefore cover the
// whole surface in RePintar.
BOOL CMultiGraphView::OnEraseBkgnd(CDC*) { return FALSE; }
// Inside a dialog these flags bring arrows, Tab and Enter to the view instead of letting them move
// the focus.
UINT CMultiGraphView::OnGetDlgCode() { return CView::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

// ---- drawing and printing

void CMultiGraphView::OnDraw(CDC* pDC) {
  if (m_pMotor) m_pMotor->RePintar(pDC);
}

BOOL CMultiGraphView::OnPreparePrinting(CPrintInfo* pInfo) {
  if (m_pMotor && m_pMotor->OnPreparePrinting(pInfo)) return TRUE;
  // When the engine does not take the step, the job is limited to one page before the print dialog
  // is prepared.
  pInfo->SetMaxPage(1);
  return DoPreparePrinting(pInfo);
}

void CMultiGraphView::OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pMotor && m_pMotor->OnBeginPrinting(pDC, pInfo)) return;
  CView::OnBeginPrinting(pDC, pInfo);
}

void CMultiGraphView::OnEndPrinting(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pMotor && m_pMotor->OnEndPrinting(pDC, pInfo)) return;
  CView::OnEndPrinting(pDC, pInfo);
}

void CMultiGraphView::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  // The base OnPrint would call OnDraw; it is not called, so printing goes through Imprimir and
  // not RePintar.
  if (m_pMotor) m_pMotor->Imprimir(pDC, pInfo);
}

// ---- drag and drop

DROPEFFECT CMultiGraphView::OnDragEnter(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  // Without an engine the drag is refused, here and in OnDragOver, and OnDrop reports that nothing
  // was taken.
  return m_pMotor ? m_pMotor->OnDragEnter(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
DROPEFFECT CMultiGraphView::OnDragOver(COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) {
  return m_pMotor ? m_pMotor->OnDragOver(pDataObject, dwKeyState, point) : DROPEFFECT_NONE;
}
void CMultiGraphView::OnDragLeave() {
  if (m_pMotor) m_pMotor->OnDragLeave();
}
BOOL CMultiGraphView::OnDrop(COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) {
  return m_pMotor ? m_pMotor->OnDrop(pDataObject, dropEffect, point) : FALSE;
}
