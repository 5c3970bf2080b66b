/*
 * Runs a frame window: its views, menu, control bars, title and commands. LoadFrame leads through
 * Create to OnCreate, which makes the menu bar and the first view; InitialUpdateFrame then
 * activates that view and shows the frame. OnCmdMsg offers commands and state queries to the
 * active view, then the frame, then the application. Changes to bars or menu end in RecalcLayout,
 * which cuts strips off the client area and leaves the rest to the first pane. A frame deletes
 * itself with its window, so functions that may destroy it hold a copy of m_alive.
 */
#include "ui/docview/frame.h"

#include "ui/docview/ctrlbar.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/core/shell.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include "base/strtable.h"

#include <algorithm>

// ---------------------------------------------------------------------------------------------
// Texts of the layer.

CString orv::FrameworkString(UINT id) {
  CString text;
  // A string in the resource tables wins over the built-in text below; an id known to neither
  // gives an empty string.
  if (AfxLoadString(id, text)) return text;
  switch (id) {
    case AFX_IDS_IDLEMESSAGE: return "Listo";
    case AFX_IDS_OPENFILE: return "Abrir";
    case AFX_IDS_SAVEFILE: return "Guardar como";
    case AFX_IDS_ALLFILTER: return "Todos los archivos (*.*)";
    case AFX_IDS_UNTITLED: return "Sin título";
    case AFX_IDS_SAVEFILECOPY: return "Guardar una copia como";
    case AFX_IDS_RECENTFILE: return "Archivo reciente";
    case AFX_IDP_INVALID_FILENAME: return "Nombre de archivo no válido.";
    case AFX_IDP_FAILED_TO_OPEN_DOC: return "No se pudo abrir el documento \"%1\".";
    case AFX_IDP_FAILED_TO_SAVE_DOC: return "No se pudo guardar el documento \"%1\".";
    case AFX_IDP_ASK_TO_SAVE: return "¿Desea guardar los cambios en %1?";
    case AFX_IDP_FAILED_TO_CREATE_DOC: return "No se pudo crear un documento vacío.";
    case AFX_IDP_FAILED_TO_START_PRINT: return "No se pudo iniciar la impresión.";
    case AFX_IDP_FAILED_TO_PRINT: return "Se produjo un error al imprimir el documento.";
    case AFX_IDP_NO_PRINTER: return "No hay ninguna impresora instalada.";
    case ID_INDICATOR_EXT: return "EXT";
    case ID_INDICATOR_CAPS: return "CAP";
    case ID_INDICATOR_NUM: return "NUM";
    case ID_INDICATOR_SCRL: return "SCRL";
    case ID_INDICATOR_OVR: return "SOB";
    case ID_INDICATOR_REC: return "GRB";
    default: return CString();
  }
}

// ---------------------------------------------------------------------------------------------

BOOL orv::CommandHandled(BOOL handled, int nCode, void* pExtra) {
  // An update handler that called ContinueRouting has run but wants the next target asked.
  // Answering FALSE keeps the routing going, and clearing the flag lets the next handler be judged
  // on its own.
  if (handled && nCode == CN_UPDATE_COMMAND_UI && pExtra) {
    auto* ui = static_cast<CCmdUI*>(pExtra);
    if (ui->m_bContinueRouting) {
      ui->m_bContinueRouting = FALSE;
      return FALSE;
    }
  }
  return handled;
}

void orv::SetWindowTextIfChanged(CWnd* pWnd, const CString& text) {
  CString current;
  pWnd->GetWindowText(current);
  if (current != text) pWnd->SetWindowText(text);
}

CWnd* orv::FindDescendant(const CWnd* pWnd, UINT nID) {
  if (!pWnd) return nullptr;
  // Direct children are tested before the search goes deeper, so a near window wins over one
  // buried in an earlier sibling. Only windows that have a permanent C++ object are considered.
  for (HWND h : orv::ChildWindows(pWnd->GetSafeHwnd())) {
    CWnd* c = CWnd::FromHandlePermanent(h);
    if (!c || static_cast<UINT>(c->GetDlgCtrlID()) != nID) continue;
    // A child with its parent's id comes first (the first pane of a splitter that is itself the
    // frame's first pane).
    if (CWnd* inner = FindDescendant(c, nID)) return inner;
    return c;
  }
  for (HWND h : orv::ChildWindows(pWnd->GetSafeHwnd())) {
    if (CWnd* found = FindDescendant(CWnd::FromHandlePermanent(h), nID)) return found;
  }
  return nullptr;
}

CFrameWnd* CWnd::GetParentFrame() const {
  CWnd* p = GetParent();
  // The limit of 256 steps ends the climb even if the chain of parents never does. The search
  // starts at the parent, so a frame never finds itself.
  for (int guard = 0; p && guard < 256; ++guard) {
    if (p->IsKindOf(RUNTIME_CLASS(CFrameWnd))) return static_cast<CFrameWnd*>(p);
    p = p->GetParent();
  }
  return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const {
  CFrameWnd* frame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this))
                                                        : GetParentFrame();
  for (int guard = 0; frame && guard < 256; ++guard) {
    CFrameWnd* up = frame->GetParentFrame();
    if (!up) break;
    frame = up;
  }
  return frame;
}

namespace {

// The state a menu item is asked for: what the handler asks is applied to the item at once.
class MenuCmdUI : public CCmdUI {
public:
  void Enable(BOOL bOn) override {
    CCmdUI::Enable(bOn);
    // Unlike the check mark and the text, the enabled state is also applied to an item that opens
    // a sub-menu.
    if (m_pMenu) m_pMenu->EnableMenuItem(m_nIndex, MF_BYPOSITION | (bOn ? MF_ENABLED : MF_GRAYED));
  }
  void SetCheck(int nCheck) override {
    CCmdUI::SetCheck(nCheck);
    if (m_pMenu && !m_pSubMenu) m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | (nCheck ? MF_CHECKED : MF_UNCHECKED));
  }
  void SetRadio(BOOL bOn) override {
    CCmdUI::SetRadio(bOn);
    if (!m_pMenu || m_pSubMenu) return;
    // The radio group passed is this one item, so marking it leaves the marks of its neighbours
    // alone; each item is set by its own handler.
    if (bOn)
      m_pMenu->CheckMenuRadioItem(m_nIndex, m_nIndex, m_nIndex, MF_BYPOSITION);
    else
      m_pMenu->CheckMenuItem(m_nIndex, MF_BYPOSITION | MF_UNCHECKED);
  }
  void SetText(const char* text) override {
    CCmdUI::SetText(text);
    if (!m_pMenu || m_pSubMenu) return;
    // ModifyMenu replaces the item's flags along with its text, so the present state is read first
    // and handed back; otherwise a new text would lose the check mark or the greying.
    const UINT state = m_pMenu->GetMenuState(m_nIndex, MF_BYPOSITION) &
                       (MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_RADIOCHECK | MF_DEFAULT | MF_MENUBREAK |
                        MF_MENUBARBREAK | MF_RIGHTJUSTIFY);
    m_pMenu->ModifyMenu(m_nIndex, MF_BYPOSITION | MF_STRING | state, m_nID, text);
  }
};

constexpr UINT kVkNumLock = 0x90;
constexpr UINT kVkScroll = 0x91;

// Both tables and m_dockRows share one order: top, bottom, left, right. The code relies on it when
// it takes side < 2 to mean a horizontal row.
constexpr DWORD kSideAlign[4] = {CBRS_ALIGN_TOP, CBRS_ALIGN_BOTTOM, CBRS_ALIGN_LEFT, CBRS_ALIGN_RIGHT};
constexpr UINT kSideId[4] = {AFX_IDW_DOCKBAR_TOP, AFX_IDW_DOCKBAR_BOTTOM, AFX_IDW_DOCKBAR_LEFT, AFX_IDW_DOCKBAR_RIGHT};

// The rectangle of a window in its parent's client coordinates.
CRect RectInParent(CWnd* wnd) {
  CRect r;
  wnd->GetWindowRect(&r);
  if (CWnd* parent = wnd->GetParent()) parent->ScreenToClient(&r);
  return r;
}

CSize BarSize(CControlBar* bar, BOOL stretch, BOOL horz, int length) {
  // Only a bar with the dynamic style is told the length available; the others are measured by
  // CalcFixedLayout, which does not receive it.
  if (bar->m_dwStyle & CBRS_SIZE_DYNAMIC) {
    DWORD mode = (horz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK);
    if (stretch) mode |= LM_STRETCH;
    return bar->CalcDynamicLayout(length, mode);
  }
  return bar->CalcFixedLayout(stretch, horz);
}

void Place(CWnd* wnd, const CRect& r) {
  CRect now = RectInParent(wnd);
  // A window already in place is not moved, so a layout that changes nothing sends no move or size
  // messages.
  if (now != r) wnd->MoveWindow(&r, TRUE);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, &CFrameWnd::OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, &CFrameWnd::OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, &CFrameWnd::OnUpdateKeyIndicator)
ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_UPDATE_COMMAND_UI(ID_VIEW_TOOLBAR, &CFrameWnd::OnUpdateControlBarMenu)
ON_COMMAND_EX(ID_VIEW_STATUS_BAR, &CFrameWnd::OnBarCheck)
ON_COMMAND_EX(ID_VIEW_TOOLBAR, &CFrameWnd::OnBarCheck)
END_MESSAGE_MAP()

const CRect CFrameWnd::rectDefault(CW_USEDEFAULT, CW_USEDEFAULT, 0, 0);

CFrameWnd::CFrameWnd() = default;

// Clearing the shared flag tells functions still on the stack that the object is gone. Only the
// default menu is owned and destroyed here; m_hMenuCurrent may be a menu belonging to someone
// else.
CFrameWnd::~CFrameWnd() {
  *m_alive = false;
  // Bars whose windows outlive this object (a frame deleted with its window) forget it.
  for (CControlBar* bar : m_listControlBars) bar->m_pDockSite = nullptr;
  m_listControlBars.clear();
  if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs) { return CWnd::PreCreateWindow(cs); }

BOOL CFrameWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                       CWnd* pParentWnd, UINT nIDMenu, DWORD dwExStyle, CCreateContext* pContext) {
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  if (nIDMenu) {
    // Loaded before the window exists, so the menu bar made in OnCreate can already find it. An
    // earlier default menu is destroyed only once the new one has been loaded.
    HMENU menu = ::LoadMenu(nIDMenu);
    if (!menu) return FALSE;
    if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
    m_hMenuDefault = menu;
    m_hMenuCurrent = menu;
  }
  // The default rectangle holds CW_USEDEFAULT (the lowest int): its width is not computed.
  int x = CW_USEDEFAULT, y = CW_USEDEFAULT, cx = CW_USEDEFAULT, cy = CW_USEDEFAULT;
  // Subtracting CW_USEDEFAULT from 0 would overflow an int, so sizes are worked out only for a
  // rectangle the caller chose.
  if (CRect(rect) != rectDefault) {
    x = rect.left, y = rect.top, cx = rect.right - rect.left, cy = rect.bottom - rect.top;
  }
  // If the window is destroyed while being created, PostNcDestroy deletes this object; the local
  // copy can still be read then, a member could not.
  auto alive = m_alive;
  const BOOL ok = CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, x, y, cx, cy,
                           pParentWnd ? pParentWnd->GetSafeHwnd() : nullptr, 0, pContext);
  return ok && *alive ? TRUE : FALSE;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strings;
  if (AfxLoadString(nIDResource, strings)) {
    const int nl = strings.Find('\n');
    m_strTitle = nl < 0 ? strings : strings.Left(nl);
  }
  m_hAccelTable = orv::FindAccelerators(nIDResource);
  auto alive = m_alive;
  // Create fails for a menu id it cannot load, so a frame whose resource has no menu passes 0
  // instead.
  const UINT menuId = orv::FindMenu(nIDResource) ? nIDResource : 0;
  // Create assigns m_strTitle from the pointer it is given, so that pointer must not lead into
  // m_strTitle itself.
  const CString title = m_strTitle;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, pParentWnd, menuId, 0, pContext)) return FALSE;
  if (!*alive) return FALSE;
  // With a context, the first update is left to InitialUpdateFrame, after the document has its
  // contents. Without one it is sent here.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs) {
  if (CWnd::OnCreate(lpcs) == -1) return -1;
  auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
  // Only a frame that is not a child gets its own menu bar. Any -1 returned from here cancels the
  // creation of the window.
  if (!(GetStyle() & WS_CHILD)) {
    m_pPlainMenuBar = std::make_unique<orv::MenuBar>();
    if (!m_pPlainMenuBar->Create(this)) return -1;
  }
  if (!OnCreateClient(lpcs, pContext)) return -1;
  RecalcLayout();
  return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT /*lpcs*/, CCreateContext* pContext) {
  // The id matters: InitialUpdateFrame and RecalcLayout find the view by AFX_IDW_PANE_FIRST.
  // Without a view class the frame is made with no view, which is no failure.
  if (pContext && pContext->m_pNewViewClass) return CreateView(pContext, AFX_IDW_PANE_FIRST) ? TRUE : FALSE;
  return TRUE;
}

CObject* orv::CreateObjectOf(CRuntimeClass* cls, CRuntimeClass* base) {
  CObject* object = cls ? cls->CreateObject() : nullptr;
  // An object of the wrong kind is deleted and null returned, so callers may cast the result to
  // the base they asked for without testing it again.
  if (object && !object->IsKindOf(base)) {
    delete object;
    object = nullptr;
  }
  return object;
}

CWnd* orv::CreatePaneWindow(CRuntimeClass* cls, DWORD style, const RECT& rect, CWnd* parent, UINT nID,
                            CCreateContext* pContext) {
  auto* wnd = static_cast<CWnd*>(CreateObjectOf(cls, RUNTIME_CLASS(CWnd)));
  if (!wnd) return nullptr;
  CView* view = DYNAMIC_DOWNCAST(CView, wnd);
  // A view shares its flag, which tells whether it deleted itself during a failed creation. A
  // window of another class gets a flag that stays true, so it is deleted here when Create fails.
  std::shared_ptr<bool> alive = view ? view->m_alive : std::make_shared<bool>(true);
  if (!wnd->Create(nullptr, nullptr, style, rect, parent, nID, pContext)) {
    if (*alive) delete wnd;  // a view that never got a window does not delete itself
    return nullptr;
  }
  return wnd;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID) {
  if (!pContext || !pContext->m_pNewViewClass) return nullptr;
  // The size does not matter yet: the RecalcLayout at the end of OnCreate gives the pane its
  // place.
  return orv::CreatePaneWindow(pContext->m_pNewViewClass, AFX_WS_DEFAULT_VIEW, CRect(0, 0, 0, 0), this, nID, pContext);
}

// The frame deletes itself after its last message, so it has to be made with new and not used
// after DestroyWindow. For the main frame, the application's pointer is cleared first and the
// message loop is told to end.
void CFrameWnd::PostNcDestroy() {
  if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
    app->m_pMainWnd = nullptr;
    ::PostQuitMessage(0);
  }
  delete this;
}

void CFrameWnd::OnDestroy() {
  // WM_DESTROY reaches the parent before its children go, so the pointer is dropped while the view
  // still exists.
  m_pViewActive = nullptr;
  CWnd::OnDestroy();
}

// ---- views and documents

CView* CFrameWnd::GetActiveView() const { return m_pViewActive; }

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify) {
  CView* pViewOld = m_pViewActive;
  if (pViewNew == pViewOld) return;
  // Null while the old view is being told, so a handler that asks for the active view does not get
  // the one just left. The new view is stored before it is notified.
  m_pViewActive = nullptr;
  if (bNotify && pViewOld) pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
  m_pViewActive = pViewNew;
  if (bNotify && pViewNew) pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument() {
  CView* view = GetActiveView();
  return view ? view->GetDocument() : nullptr;
}

CFrameWnd* CFrameWnd::GetActiveFrame() { return this; }

void CFrameWnd::ActivateFrame(int nCmdShow) {
  // -1 means show only as far as needed: a hidden frame is shown normally and a minimised one
  // restored, while a visible one, maximised or not, keeps its state.
  if (nCmdShow == -1) {
    if (!orv::IsShown(this))
      nCmdShow = SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow != -1) ShowWindow(nCmdShow);
  BringWindowToTop();
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible) {
  CView* firstView = nullptr;
  if (!GetActiveView()) {
    firstView = DYNAMIC_DOWNCAST(CView, orv::FindDescendant(this, AFX_IDW_PANE_FIRST));
    // Made active without notice, because the view has not had its first update; it is notified
    // below once the frame is shown.
    if (firstView) SetActiveView(firstView, FALSE);
  }
  // With bMakeVisible FALSE the views get no WM_INITIALUPDATE and the frame stays as it is; only
  // the active view, the counts and the title are dealt with.
  if (bMakeVisible) {
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
    if (firstView) firstView->OnActivateFrame(WA_INACTIVE, this);
    int nCmdShow = -1;
    if (CWinApp* app = AfxGetApp(); app && app->m_pMainWnd == this) {
      nCmdShow = app->m_nCmdShow;
      // The application's show command serves once, for the first showing of the main window;
      // later calls find -1 and leave the choice to ActivateFrame.
      app->m_nCmdShow = -1;
    }
    ActivateFrame(nCmdShow);
    if (firstView) firstView->OnActivateView(TRUE, firstView, firstView);
  }
  if (pDoc) pDoc->UpdateFrameCounts();
  OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  CDocument* doc = GetActiveDocument();
  UpdateFrameTitleForDocument(bAddToTitle && doc ? doc->GetTitle().GetString() : nullptr);
}

// With the frame title "Graf", the document "Plano" and m_nWindow 2, the text is "Plano:2 - Graf"
// under FWS_PREFIXTITLE and "Graf - Plano:2" otherwise. No number is added when m_nWindow is 0 or
// less, and without a document name the frame title stands alone.
void CFrameWnd::UpdateFrameTitleForDocument(const char* lpszDocName) {
  CString docPart;
  if (lpszDocName && *lpszDocName) {
    docPart = lpszDocName;
    if (m_nWindow > 0) {
      CString n;
      n.Format(":%d", m_nWindow);
      docPart += n;
    }
  }
  CString text;
  if (docPart.IsEmpty()) {
    text = m_strTitle;
  } else if (GetStyle() & FWS_PREFIXTITLE) {
    text = docPart + " - " + m_strTitle;
  } else {
    text = m_strTitle + " - " + docPart;
  }
  orv::SetWindowTextIfChanged(this, text);
}

// ---- menu

CMenu* CFrameWnd::GetMenu() const { return m_hMenuCurrent ? CMenu::FromHandle(m_hMenuCurrent) : nullptr; }

BOOL CFrameWnd::SetMenu(HMENU hMenu) {
  if (hMenu && !IsMenu(hMenu)) return FALSE;
  // The handle is only borrowed: the menu shown until now is not destroyed, so its owner must keep
  // it alive while it is current.
  m_hMenuCurrent = hMenu;
  if (m_pPlainMenuBar && m_pPlainMenuBar->GetSafeHwnd()) {
    m_pPlainMenuBar->Refresh();
    // The bar shows only when there is a menu and ShowPlainMenuBar has not turned it off. The
    // layout follows because the bar takes up room in the frame.
    const BOOL show = hMenu != nullptr && m_bPlainMenuBar;
    if (orv::IsShown(m_pPlainMenuBar.get()) != (show != 0))
      m_pPlainMenuBar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
    RecalcLayout();
  }
  return TRUE;
}

void CFrameWnd::ShowPlainMenuBar(BOOL bShow) {
  m_bPlainMenuBar = bShow != FALSE;
  // Setting the same menu again applies the changed flag to the bar and the layout.
  SetMenu(m_hMenuCurrent);
}

void CFrameWnd::DrawMenuBar() {
  if (m_pPlainMenuBar && m_pPlainMenuBar->GetSafeHwnd()) m_pPlainMenuBar->Refresh();
}

HMENU CFrameWnd::GetDefaultMenu() { return m_hMenuDefault; }

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) {
  HMENU wanted = hMenuAlt ? hMenuAlt : GetDefaultMenu();
  if (wanted != m_hMenuCurrent) SetMenu(wanted);
}

void CFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT /*nIndex*/, BOOL bSysMenu) {
  if (bSysMenu || !pPopupMenu) return;
  MenuCmdUI state;
  state.m_pMenu = pPopupMenu;
  state.m_nIndexMax = pPopupMenu->GetMenuItemCount();
  for (state.m_nIndex = 0; state.m_nIndex < state.m_nIndexMax; ++state.m_nIndex) {
    const UINT id = pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex));
    if (id == 0) continue;  // a separator
    if (id == 0xFFFFFFFFu) {
      // A pop-up item follows the state of its first command, but is never disabled for lack of
      // a handler.
      CMenu* sub = pPopupMenu->GetSubMenu(static_cast<int>(state.m_nIndex));
      if (!sub) continue;
      const UINT first = sub->GetMenuItemID(0);
      // An empty sub-menu, or one that begins with a separator or a further pop-up, has no first
      // command to follow and keeps its state.
      if (first == 0 || first == 0xFFFFFFFFu) continue;
      state.m_nID = first;
      state.m_pSubMenu = sub;
      state.DoUpdate(this, FALSE);
    } else {
      state.m_nID = id;
      state.m_pSubMenu = nullptr;
      // An item no handler answers for is greyed only when m_bAutoMenuEnable is set and its id
      // lies below 0xF000.
      state.DoUpdate(this, m_bAutoMenuEnable && id < 0xF000);
    }
    // The handler may have added or removed items (the recent-file list does): keep the place.
    const UINT count = pPopupMenu->GetMenuItemCount();
    // With ten items, the index at 5 and three removed, count is 7 and the index goes back to 2.
    // It then moves past items that still carry the id just handled, and the loop's own step goes
    // on from there. An index smaller than the number removed restarts at 0. When items were
    // added, only the limit changes.
    if (count < state.m_nIndexMax) {
      const UINT removed = state.m_nIndexMax - count;
      state.m_nIndex = state.m_nIndex >= removed ? state.m_nIndex - removed : 0;
      while (state.m_nIndex < count && pPopupMenu->GetMenuItemID(static_cast<int>(state.m_nIndex)) == state.m_nID)
        ++state.m_nIndex;
    }
    state.m_nIndexMax = count;
  }
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) {
  if (nFlags == 0xFFFF && !hSysMenu) {
    SetMessageText(AFX_IDS_IDLEMESSAGE);  // the menu closed
    return;
  }
  if (nFlags & (MF_SEPARATOR | MF_POPUP)) return;
  SetMessageText(nItemID);
}

BOOL CFrameWnd::TranslateAccelerators(MSG* pMsg, const std::vector<ACCEL>* table) {
  if (!table || !pMsg) return FALSE;
  const UINT m = pMsg->message;
  if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return FALSE;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  const bool control = ::GetKeyState(VK_CONTROL) < 0;
  // A system key message counts as Alt held, whatever the key state says.
  const bool alt = ::GetKeyState(VK_MENU) < 0 || m == WM_SYSKEYDOWN || m == WM_SYSCHAR;
  for (const ACCEL& a : *table) {
    bool match = false;
    if (a.fVirt & FVIRTKEY) {
      // Shift, Ctrl and Alt must all agree with the entry, so Ctrl+Shift+S does not set off an
      // entry for Ctrl+S. Character entries compare only Alt, because Shift and Ctrl have already
      // shaped the character received.
      match = (m == WM_KEYDOWN || m == WM_SYSKEYDOWN) && a.key == pMsg->wParam && ((a.fVirt & FSHIFT) != 0) == shift &&
              ((a.fVirt & FCONTROL) != 0) == control && ((a.fVirt & FALT) != 0) == alt;
    } else {
      match = (m == WM_CHAR || m == WM_SYSCHAR) && a.key == pMsg->wParam && ((a.fVirt & FALT) != 0) == alt;
    }
    if (match) {
      // The zero lParam makes OnCommand treat this as a command and not as a control's
      // notification. The key counts as used even if the command turns out to be disabled, so it
      // is not typed as well.
      SendMessage(WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg) {
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  return TranslateAccelerators(pMsg, m_hAccelTable);
}

// ---- control bars

int CFrameWnd::SideIndex(UINT nDockBarID) const {
  for (int i = 0; i < 4; ++i) {
    if (kSideId[i] == nDockBarID) return i;
  }
  return -1;
}

// The order of this list decides which undocked bar takes its edge first in RecalcLayout; adding a
// bar again keeps its original place.
void CFrameWnd::AddControlBar(CControlBar* pBar) {
  if (std::find(m_listControlBars.begin(), m_listControlBars.end(), pBar) == m_listControlBars.end())
    m_listControlBars.push_back(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar) {
  // Undocked first, so that no row keeps a pointer to a bar the frame no longer knows.
  UndockControlBar(pBar);
  m_listControlBars.erase(std::remove(m_listControlBars.begin(), m_listControlBars.end(), pBar),
                          m_listControlBars.end());
}

void CFrameWnd::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle |= dwDockStyle & CBRS_ALIGN_ANY; }

UINT CFrameWnd::GetDockSide(const CControlBar* pBar) const {
  for (int side = 0; side < 4; ++side) {
    for (const auto& row : m_dockRows[side]) {
      if (std::find(row.begin(), row.end(), pBar) != row.end()) return kSideId[side];
    }
  }
  return 0;
}

std::vector<std::vector<CControlBar*>> CFrameWnd::GetDockRows(UINT nDockBarID) const {
  const int side = SideIndex(nDockBarID);
  return side < 0 ? std::vector<std::vector<CControlBar*>>{} : m_dockRows[side];
}

void CFrameWnd::UndockControlBar(CControlBar* pBar) {
  for (auto& rows : m_dockRows) {
    for (auto& row : rows) row.erase(std::remove(row.begin(), row.end(), pBar), row.end());
    // Rows left empty are dropped, because DockControlBar reads the first bar of each row without
    // checking that there is one.
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const auto& r) { return r.empty(); }), rows.end());
  }
}

void CFrameWnd::DockControlBar(CControlBar* pBar, UINT nDockBarID, const RECT* lpRect) {
  if (!pBar || !pBar->GetSafeHwnd()) return;
  // A side has to be allowed by both the bar and the frame, so nothing docks until EnableDocking
  // has been called. A named side that is not allowed leaves the bar where it was; with id 0 the
  // first allowed side is taken in the order top, bottom, left, right.
  const DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle & CBRS_ALIGN_ANY;
  int side = -1;
  if (nDockBarID) {
    side = SideIndex(nDockBarID);
    if (side >= 0 && !(allowed & kSideAlign[side])) side = -1;
  } else {
    for (int i = 0; i < 4 && side < 0; ++i) {
      if (allowed & kSideAlign[i]) side = i;
    }
  }
  if (side < 0) return;
  AddControlBar(pBar);
  // Taken out of its old row before it is inserted, so a bar is never in two rows at once.
  UndockControlBar(pBar);
  pBar->m_pDockSite = this;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | kSideAlign[side];
  auto& rows = m_dockRows[side];
  const bool horz = side < 2;
  // Without a rectangle the bar starts a new row, the innermost one on its side.
  if (!lpRect) {
    rows.push_back({pBar});
    RecalcLayout();
    return;
  }
  CRect target(*lpRect);
  ScreenToClient(&target);
  // The centre of the rectangle, measured away from the edge, picks the row; its left or top side
  // picks the place within that row.
  const int across = horz ? target.CenterPoint().y : target.CenterPoint().x;
  const int along = horz ? target.left : target.top;
  // The row under the rectangle, from the bars' present places.
  for (auto& row : rows) {
    int lo = INT_MAX, hi = INT_MIN;
    for (CControlBar* b : row) {
      const CRect r = RectInParent(b);
      lo = std::min(lo, static_cast<int>(horz ? r.top : r.left));
      hi = std::max(hi, static_cast<int>(horz ? r.bottom : r.right));
    }
    // The lower bound belongs to the row and the upper one to its neighbour, so a centre on the
    // border of two touching rows fits only one of them.
    if (across >= lo && across < hi) {
      auto at = row.begin();
      while (at != row.end()) {
        const CRect r = RectInParent(*at);
        if ((horz ? r.left : r.top) > along) break;
        ++at;
      }
      row.insert(at, pBar);
      RecalcLayout();
      return;
    }
  }
  // A new row where the rectangle lies: before the first row that lies farther from the edge.
  auto at = rows.begin();
  for (; at != rows.end(); ++at) {
    const CRect r = RectInParent(at->front());
    // The signs make a larger number mean farther from the edge on every side. At the bottom, rows
    // ending at 500 and 480 give -500 and -480; a target ending at 490 gives -490, so the new row
    // goes between them.
    const int start = side == 0 ? r.top : side == 1 ? -r.bottom : side == 2 ? r.left : -r.right;
    const int pos = side == 0 ? target.top : side == 1 ? -target.bottom : side == 2 ? target.left : -target.right;
    if (start > pos) break;
  }
  rows.insert(at, std::vector<CControlBar*>{pBar});
  RecalcLayout();
}

void CFrameWnd::DockControlBarNextTo(CControlBar* pBar, CControlBar* pOther, BOOL bBefore) {
  if (!pBar || !pBar->GetSafeHwnd()) return;
  const int side = SideIndex(GetDockSide(pOther));
  const DWORD allowed = pBar->m_dwDockStyle & m_dwDockStyle & CBRS_ALIGN_ANY;
  // When pOther is not docked, is the bar itself, or lies on a side the bar may not use, the bar
  // goes to its first allowed side instead.
  if (side < 0 || pOther == pBar || !(allowed & kSideAlign[side])) {
    DockControlBar(pBar, 0);
    return;
  }
  AddControlBar(pBar);
  UndockControlBar(pBar);
  pBar->m_pDockSite = this;
  pBar->m_dwStyle = (pBar->m_dwStyle & ~CBRS_ALIGN_ANY) | kSideAlign[side];
  // The row of pOther cannot have been dropped by the undocking above, since pOther is still in
  // it.
  for (auto& row : m_dockRows[side]) {
    auto at = std::find(row.begin(), row.end(), pOther);
    if (at == row.end()) continue;
    row.insert(bBefore ? at : at + 1, pBar);
    break;
  }
  RecalcLayout();
}

void CFrameWnd::ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay) {
  if (!pBar || !pBar->GetSafeHwnd()) return;
  if (bDelay) {
    // The change waits for OnIdleUpdateCmdUI, so several bars can be switched with a single
    // layout.
    pBar->DelayShow(bShow);
    DelayRecalcLayout();
    return;
  }
  // An immediate change cancels one that was still waiting, which would otherwise undo it at the
  // next idle time.
  pBar->m_nDelayedShow = 0;
  if (orv::IsShown(pBar) != (bShow != 0)) pBar->ShowWindow(bShow ? SW_SHOWNOACTIVATE : SW_HIDE);
  RecalcLayout();
}

CControlBar* CFrameWnd::GetControlBar(UINT nID) {
  for (CControlBar* bar : m_listControlBars) {
    if (bar->GetSafeHwnd() && static_cast<UINT>(bar->GetDlgCtrlID()) == nID) return bar;
  }
  return nullptr;
}

void CFrameWnd::DelayRecalcLayout(BOOL /*bNotify*/) { m_bLayoutPending = true; }

void CFrameWnd::RecalcLayout(BOOL /*bNotify*/) {
  // Moving the bars can send messages that lead back here; the flag makes such inner calls return
  // at once.
  if (m_bInRecalcLayout || !GetSafeHwnd()) return;
  m_bInRecalcLayout = true;
  m_bLayoutPending = false;
  CRect rest;
  GetClientRect(&rest);

  auto docked = [this](CControlBar* bar) { return GetDockSide(bar) != 0; };
  // A bar that now lies in another window (a band of a band bar) is laid out there.
  auto laidOutHere = [this](CControlBar* bar) { return orv::IsShown(bar) && bar->GetParent() == this; };
  // Bars that keep their own edge, outermost, in creation order.
  for (CControlBar* bar : m_listControlBars) {
    if (!laidOutHere(bar) || docked(bar)) continue;
    const DWORD align = bar->m_dwStyle & CBRS_ALIGN_ANY;
    // A bar that is neither docked nor aligned to an edge is not placed by the frame.
    if (!align) continue;
    const BOOL horz = (align & CBRS_ORIENT_HORZ) ? TRUE : FALSE;
    const CSize size = BarSize(bar, TRUE, horz, horz ? rest.Width() : rest.Height());
    CRect r = rest;
    if (align & CBRS_ALIGN_TOP) {
      // The bar takes its strip and the rest shrinks by it: with the rest at 0 to 600 and a bar 30
      // high, the bar gets 0 to 30 and the rest starts at 30. The limit keeps the bar inside when
      // there is less room than it wants.
      r.bottom = std::min(rest.bottom, rest.top + size.cy);
      rest.top = r.bottom;
    } else if (align & CBRS_ALIGN_BOTTOM) {
      r.top = std::max(rest.top, rest.bottom - size.cy);
      rest.bottom = r.top;
    } else if (align & CBRS_ALIGN_LEFT) {
      r.right = std::min(rest.right, rest.left + size.cx);
      rest.left = r.right;
    } else {
      r.left = std::max(rest.left, rest.right - size.cx);
      rest.right = r.left;
    }
    Place(bar, r);
  }
  // Docked rows, from each edge inwards: top and bottom rows span the width, left and right rows
  // the height between them.
  for (int side = 0; side < 4; ++side) {
    const bool horz = side < 2;
    for (const auto& row : m_dockRows[side]) {
      int thickness = 0;
      std::vector<std::pair<CControlBar*, CSize>> sizes;
      for (CControlBar* bar : row) {
        if (!laidOutHere(bar)) continue;
        const CSize s = BarSize(bar, FALSE, horz ? TRUE : FALSE, horz ? rest.Width() : rest.Height());
        sizes.emplace_back(bar, s);
        // The row is as thick as its thickest visible bar, and the others are stretched to match.
        // A row with no visible bar takes no space.
        thickness = std::max(thickness, static_cast<int>(horz ? s.cy : s.cx));
      }
      if (sizes.empty()) continue;
      int along = horz ? rest.left : rest.top;
      const int end = horz ? rest.right : rest.bottom;
      CRect band = rest;
      switch (side) {
        case 0:
          band.bottom = std::min(rest.bottom, rest.top + thickness);
          rest.top = band.bottom;
          break;
        case 1:
          band.top = std::max(rest.top, rest.bottom - thickness);
          rest.bottom = band.top;
          break;
        case 2:
          band.right = std::min(rest.right, rest.left + thickness);
          rest.left = band.right;
          break;
        default:
          band.left = std::max(rest.left, rest.right - thickness);
          rest.right = band.left;
          break;
      }
      for (auto& [bar, s] : sizes) {
        // Bars get their own length until the row runs out: in a row from 0 to 300, bars of 200
        // and 150 get 200 and 100, and a third would get 0.
        const int length = std::max(0, std::min(static_cast<int>(horz ? s.cx : s.cy), end - along));
        CRect r = band;
        if (horz) {
          r.left = along;
          r.right = along + length;
        } else {
          r.top = along;
          r.bottom = along + length;
        }
        along += length;
        Place(bar, r);
      }
    }
  }
  // Keeps the pane's rectangle from having a negative width or height.
  if (rest.right < rest.left) rest.right = rest.left;
  if (rest.bottom < rest.top) rest.bottom = rest.top;
  m_rectPane = rest;
  if (CWnd* pane = GetDlgItem(AFX_IDW_PANE_FIRST)) Place(pane, rest);
  m_bInRecalcLayout = false;
}

// ---- status

void CFrameWnd::GetMessageString(UINT nID, CString& rMessage) const {
  rMessage = orv::FrameworkString(nID);
  const int nl = rMessage.Find('\n');
  // Only the text before the first '\n' is meant for the message bar.
  if (nl >= 0) rMessage = rMessage.Left(nl);
}

void CFrameWnd::SetMessageText(const char* lpszText) {
  // The pointer travels in lParam. SendMessage returns only after the text has been handled, so
  // the caller's buffer has to last no longer than this call.
  SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(lpszText ? lpszText : ""));
}

void CFrameWnd::SetMessageText(UINT nID) { SendMessage(WM_SETMESSAGESTRING, nID, 0); }

CWnd* CFrameWnd::GetMessageBar() {
  if (CControlBar* bar = GetControlBar(AFX_IDW_STATUS_BAR)) return bar;
  // A frame without a status bar of its own uses that of the frame around it.
  if (CFrameWnd* outer = GetParentFrame()) return outer->GetMessageBar();
  return nullptr;
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam) {
  const UINT previous = m_nIDLastMessage;
  CWnd* bar = GetMessageBar();
  // Without a bar the id is not remembered either, so the value returned still names the last
  // message shown. When there is a bar, a text in lParam wins over an id in wParam, and with both
  // zero the bar is emptied.
  if (!bar) return previous;
  CString text;
  if (lParam) {
    text = reinterpret_cast<const char*>(lParam);
  } else if (wParam) {
    GetMessageString(static_cast<UINT>(wParam), text);
  }
  m_nIDLastMessage = static_cast<UINT>(wParam);
  bar->SetWindowText(text);
  return previous;
}

// ---- commands

BOOL CFrameWnd::IsNestedFrame() const { return GetParentFrame() != nullptr; }

BOOL CFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (CView* view = GetActiveView()) {
    if (orv::CommandHandled(view->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
  }
  if (orv::CommandHandled(CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
  // Only a frame with no other frame around it asks the application.
  if (!IsNestedFrame()) {
    if (CWinApp* app = AfxGetApp()) {
      if (orv::CommandHandled(app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
    }
  }
  return FALSE;
}

BOOL CFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT nID = LOWORD(wParam);
  if (lParam != 0) return CWnd::OnCommand(wParam, lParam);  // a control's notification
  if (nID == 0) return FALSE;
  // A menu command or an accelerator: ignored when its handler has disabled it meanwhile.
  CCmdUI probe;
  probe.m_nID = nID;
  OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &probe, nullptr);
  // TRUE means the command was dealt with although nothing ran. A command with no update handler
  // never sets m_bEnableChanged and goes on to its handler.
  if (probe.m_bEnableChanged && !probe.m_bEnabled) return TRUE;
  return OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
}

BOOL CFrameWnd::OnBarCheck(UINT nID) {
  CControlBar* bar = GetControlBar(nID);
  if (!bar) return FALSE;
  ShowControlBar(bar, orv::IsShown(bar) ? FALSE : TRUE, FALSE);
  return TRUE;
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI) {
  if (CControlBar* bar = GetControlBar(pCmdUI->m_nID)) {
    pCmdUI->SetCheck(orv::IsShown(bar) ? 1 : 0);
    return;
  }
  // This frame has no such bar, so the next target is asked about the item.
  pCmdUI->ContinueRouting();
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI) {
  UINT vk = VK_CAPITAL;
  if (pCmdUI->m_nID == ID_INDICATOR_NUM)
    vk = kVkNumLock;
  else if (pCmdUI->m_nID == ID_INDICATOR_SCRL)
    vk = kVkScroll;
  // The lowest bit of GetKeyState is the lock's on or off state, not whether the key is held down.
  pCmdUI->Enable((::GetKeyState(static_cast<int>(vk)) & 1) != 0);
}

// ---- window messages

BOOL CFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (CWnd::OnWndMsg(message, wParam, lParam, pResult)) return TRUE;
  switch (message) {
    case WM_INITMENUPOPUP:
      OnInitMenuPopup(CMenu::FromHandle(reinterpret_cast<HMENU>(wParam)), LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)));
      *pResult = 0;
      return TRUE;
    case WM_MENUSELECT:
      OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam));
      *pResult = 0;
      return TRUE;
    case WM_SETMESSAGESTRING: *pResult = OnSetMessageString(wParam, lParam); return TRUE;
    case WM_IDLEUPDATECMDUI:
      OnIdleUpdateCmdUI();
      *pResult = 0;
      return TRUE;
    default: return FALSE;
  }
}

void CFrameWnd::OnIdleUpdateCmdUI() {
  bool changed = false;
  // Works on a copy, because showing a bar can run handlers that add or remove bars.
  for (CControlBar* bar : std::vector<CControlBar*>(m_listControlBars)) {
    if (!bar->m_nDelayedShow || !bar->GetSafeHwnd()) continue;
    // A positive value asks for showing and a negative one for hiding. It is reset before
    // ShowWindow, so the request is carried out once.
    const bool show = bar->m_nDelayedShow > 0;
    bar->m_nDelayedShow = 0;
    if (orv::IsShown(bar) != show) {
      bar->ShowWindow(show ? SW_SHOWNOACTIVATE : SW_HIDE);
      changed = true;
    }
  }
  if (changed || m_bLayoutPending) RecalcLayout();
}

void CFrameWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // A minimised frame has no client area worth dividing, so the bars keep their places until it is
  // restored.
  if (nType != SIZE_MINIMIZED) RecalcLayout();
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd) {
  if (CView* view = GetActiveView(); view && view->GetSafeHwnd()) {
    // The frame passes the keyboard on to its active view, so activating the frame lets the user
    // type in the document.
    view->SetFocus();
    return;
  }
  CWnd::OnSetFocus(pOldWnd);
}

// What the bars and the client do not cover (the rest of a row of bars) is the bars' face colour.
BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC) {
  if (!pDC) return CWnd::OnEraseBkgnd(pDC);
  CRect cliente;
  GetClientRect(&cliente);
  pDC->FillSolidRect(&cliente, GetSysColor(COLOR_BTNFACE));
  return TRUE;
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo) {
  SetActiveWindow();
  if (CWinApp* app = AfxGetApp()) {
    // The result is not looked at, so a file that cannot be opened does not keep the following
    // ones from being tried.
    for (const CString& file : orv::DroppedFiles(hDropInfo)) app->OpenDocumentFile(file);
  }
  ::DragFinish(hDropInfo);
}

void CFrameWnd::OnClose() {
  auto alive = m_alive;
  CDocument* doc = GetActiveDocument();
  // The document can refuse, and then nothing has been closed yet.
  if (doc && !doc->CanCloseFrame(this)) return;
  CWinApp* app = AfxGetApp();
  if (app && app->m_pMainWnd == this) {
    // Without an active document nobody has been asked about unsaved changes yet, so the
    // application asks for all documents.
    if (!doc && !app->SaveAllModified()) return;
    app->CloseAllDocuments(FALSE);
    if (!*alive) return;  // closing the documents took the main window with them
    // Asked for again because CloseAllDocuments may have deleted the one found earlier.
    doc = GetActiveDocument();
  }
  if (doc && doc->m_bAutoDelete) {
    // A document also shown in another frame has to survive: then only this frame closes.
    // Otherwise closing the document takes the frame along, and DestroyWindow is called only if
    // the frame is still there.
    bool otherFrame = false;
    for (POSITION pos = doc->GetFirstViewPosition(); pos;) {
      CView* view = doc->GetNextView(pos);
      if (view->GetParentFrame() != this) otherFrame = true;
    }
    if (!otherFrame) {
      doc->OnCloseDocument();  // destroys this frame
      if (*alive) DestroyWindow();
      return;
    }
    doc->PreCloseFrame(this);
  }
  DestroyWindow();
}
