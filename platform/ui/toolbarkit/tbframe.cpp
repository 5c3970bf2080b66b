/*
 * Ties the kit's bars, menus and commands to an MDI frame. User bars are recognised by an id
 * range, which InitUserToobars must set before CreateNewToolBar can work. Pop-ups are rewritten
 * each time they open, starting from the copies in m_pristine, and the commands placed in them
 * come back through OnCmdMsg, where KitCommand handles what the base class did not. The
 * workspace's state is loaded at the end of LoadFrame and saved at the start of OnClose.
 */
#include "ui/toolbarkit/tbframe.h"

#include "ui/toolbarkit/tbcustomize.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/toolbarkit/workspace.h"

#include <algorithm>

namespace {
// The windows dialog's item shows (without "always") from this many open windows on.
constexpr std::size_t kWindowsDialogFrom = 10;
}  // namespace

IMPLEMENT_DYNCREATE(CBCGMDIFrameWnd, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CBCGMDIFrameWnd, CMDIFrameWnd)
ON_REGISTERED_MESSAGE(BCGM_TOOLBARMENU, &CBCGMDIFrameWnd::OnToolbarContextMenu)
END_MESSAGE_MAP()

CBCGMDIFrameWnd::CBCGMDIFrameWnd() = default;

// Only the copies are owned; the menus used as keys are left alone.
CBCGMDIFrameWnd::~CBCGMDIFrameWnd() {
  for (auto& [menu, copy] : m_pristine) ::DestroyMenu(copy);
}

BOOL CBCGMDIFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  // A local copy of the flag, so that it can still be read if the frame was destroyed during the
  // base call.
  auto alive = m_alive;
  if (!CMDIFrameWnd::LoadFrame(nIDResource, dwDefaultStyle, pParentWnd, pContext) || !*alive) return FALSE;
  if (CBCGWorkspace* workspace = CBCGWorkspace::GetInstance()) workspace->LoadState(this);
  return TRUE;
}

void CBCGMDIFrameWnd::OnClose() {
  // Saved first, because the base handler may destroy the frame and its bars.
  if (CBCGWorkspace* workspace = CBCGWorkspace::GetInstance()) workspace->SaveState(this);
  CMDIFrameWnd::OnClose();
}

// ---- bars

void CBCGMDIFrameWnd::DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf) {
  DockControlBarNextTo(pBar, pLeftOf, TRUE);
}

BOOL CBCGMDIFrameWnd::InitUserToobars(const char* lpszRegEntry, UINT uiUserToolbarFirst, UINT uiUserToolbarLast) {
  // A first id of 0 is refused because 0 marks the range as not set; a range of one id is
  // accepted.
  if (uiUserToolbarFirst == 0 || uiUserToolbarLast < uiUserToolbarFirst) return FALSE;
  m_strUserToolbarsEntry = lpszRegEntry ? lpszRegEntry : "";
  m_uiUserToolbarFirst = uiUserToolbarFirst;
  m_uiUserToolbarLast = uiUserToolbarLast;
  return TRUE;
}

CBCGToolBar* CBCGMDIFrameWnd::CreateNewToolBar(const char* lpszName, UINT nID) {
  if (!m_uiUserToolbarFirst || !GetSafeHwnd()) return nullptr;
  // With ids 100 to 102 and bars at 100 and 101, the search stops at 102. If all three are taken
  // it ends at 103, which IsUserToolBarId then refuses, so a full range needs no test of its own.
  UINT id = nID ? nID : m_uiUserToolbarFirst;
  while (!nID && id <= m_uiUserToolbarLast && GetControlBar(id)) ++id;
  if (!IsUserToolBarId(id) || GetControlBar(id)) return nullptr;
  auto* bar = new CBCGToolBar;
  bar->m_bAutoDelete = TRUE;
  bar->m_bUserDefined = TRUE;
  if (!bar->Create(this, dwDefaultToolbarStyle | CBRS_TOOLTIPS | CBRS_FLYBY, id)) {
    delete bar;
    return nullptr;
  }
  bar->SetWindowText(lpszName ? lpszName : "");
  bar->EnableDocking(CBRS_ALIGN_ANY);
  EnableDocking(CBRS_ALIGN_TOP);
  DockControlBar(bar);
  return bar;
}

BOOL CBCGMDIFrameWnd::DeleteToolBar(CBCGToolBar* pToolBar) {
  const std::vector<CBCGToolBar*> users = GetUserToolBars();
  // The pointer is only compared until it is found among the live user bars, so an outdated one is
  // refused without being dereferenced.
  if (!pToolBar || std::find(users.begin(), users.end(), pToolBar) == users.end()) return FALSE;
  pToolBar->DestroyWindow();
  RecalcLayout();
  return TRUE;
}

std::vector<CBCGToolBar*> CBCGMDIFrameWnd::GetUserToolBars() const {
  std::vector<CBCGToolBar*> out;
  for (CControlBar* bar : m_listControlBars) {
    auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
    if (tb && tb->IsUserDefined() && tb->GetSafeHwnd()) out.push_back(tb);
  }
  // Sorting makes the index independent of the list's order, but it still shifts: with bars 100,
  // 101 and 102, deleting 100 moves 101 to index 0.
  std::sort(out.begin(), out.end(),
            [](CBCGToolBar* a, CBCGToolBar* b) { return a->GetDlgCtrlID() < b->GetDlgCtrlID(); });
  return out;
}

CBCGToolBar* CBCGMDIFrameWnd::GetUserBarByIndex(int iIndex) const {
  const std::vector<CBCGToolBar*> users = GetUserToolBars();
  return iIndex >= 0 && iIndex < static_cast<int>(users.size()) ? users[static_cast<std::size_t>(iIndex)] : nullptr;
}

CBCGMenuBar* CBCGMDIFrameWnd::GetMenuBar() const {
  for (CControlBar* bar : m_listControlBars) {
    if (auto* menuBar = DYNAMIC_DOWNCAST(CBCGMenuBar, bar)) return menuBar;
  }
  return nullptr;
}

// ---- menus

void CBCGMDIFrameWnd::EnableWindowsDialog(UINT uiMenuId, const char* lpszMenuText, BOOL bShowAllways,
                                          BOOL bShowHelpButton) {
  // An id of 0 switches the item and its command off, as PreparePopup and KitCommand both test for
  // it.
  m_uiWindowsDlgMenuId = uiMenuId;
  m_strWindowsDlgMenuText = lpszMenuText ? lpszMenuText : "";
  m_bShowWindowsDlgAlways = bShowAllways;
  m_bShowWindowsDlgHelp = bShowHelpButton;
}

void CBCGMDIFrameWnd::ShowWindowsDialog() {
  orv::WindowsDialog dialog(this);
  dialog.DoModal();
}

// The items must already be in the menu, since ModifyMenu adds none. With ids 200 to 203 and two
// user bars, 200 and 201 get the captions, and 202 and 203 are deleted.
void CBCGMDIFrameWnd::SetupToolbarMenu(CMenu& menu, UINT uiViewUserToolbarCmdFirst, UINT uiViewUserToolbarCmdLast) {
  for (UINT id = uiViewUserToolbarCmdFirst; id <= uiViewUserToolbarCmdLast; ++id) {
    CBCGToolBar* bar = GetUserBarByIndex(static_cast<int>(id - uiViewUserToolbarCmdFirst));
    if (bar) {
      CString caption;
      bar->GetWindowText(caption);
      menu.ModifyMenu(id, MF_BYCOMMAND | MF_STRING, id, caption);
    } else {
      menu.DeleteMenu(id, MF_BYCOMMAND);
    }
  }
}

BOOL CBCGMDIFrameWnd::OnShowPopupMenu(CBCGPopupMenu* /*pMenuPopup*/) { return TRUE; }

BOOL CBCGMDIFrameWnd::OnTearOffMenu(CBCGPopupMenu* /*pMenuPopup*/, CControlBar* /*pBar*/) { return TRUE; }

void CBCGMDIFrameWnd::PreparePopup(CBCGPopupMenu& popup) {
  CBCGPopupMenuBar* bar = popup.GetMenuBar();
  CBCGWorkspace* workspace = CBCGWorkspace::GetInstance();
  if (CBCGUserToolsManager* tools = workspace ? workspace->GetUserToolsManager() : nullptr) {
    int at = bar->CommandToIndex(tools->GetToolsEntryCmd());
    // The tools take the placeholder's position in order: a placeholder at index 3 and two tools
    // give items 3 and 4. Without tools the placeholder just disappears.
    if (at >= 0) {
      bar->RemoveButton(at);
      for (CBCGUserTool* tool : tools->GetUserTools())
        bar->InsertButton(CBCGToolbarButton(tool->GetCommandId(), -1, tool->m_strLabel), at++);
    }
  }
  if (m_uiWindowsDlgMenuId && popup.GetHMenu() == GetWindowMenuPopup(GetMenuHandle()) &&
      (m_bShowWindowsDlgAlways || GetMDIChildren().size() >= kWindowsDialogFrom) &&
      bar->CommandToIndex(m_uiWindowsDlgMenuId) < 0) {
    bar->InsertButton(CBCGToolbarButton(m_uiWindowsDlgMenuId, -1, m_strWindowsDlgMenuText));
  }
}

// The system announces a pop-up each time it opens, so a changed one is first reset from its copy.
// Otherwise added items would pile up and the replaced tools placeholder could not be found again.
// The base handler runs last and so sees the final items.
void CBCGMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  if (!bSysMenu && pPopupMenu && IsMenu(pPopupMenu->GetSafeHmenu())) {
    // Copies of destroyed menus are dropped first, since the system may give an old handle to a
    // new menu.
    for (auto it = m_pristine.begin(); it != m_pristine.end();) {
      if (IsMenu(it->first)) {
        ++it;
      } else {
        ::DestroyMenu(it->second);
        it = m_pristine.erase(it);
      }
    }
    const HMENU menu = pPopupMenu->GetSafeHmenu();
    if (const auto it = m_pristine.find(menu); it != m_pristine.end()) {
      orv::ClearMenu(menu);
      orv::AppendMenuCopy(menu, it->second);
    }
    // This copy ends up either in m_pristine, at the first opening that changes the menu, or
    // destroyed below.
    HMENU before = orv::CopyPopupMenu(menu);
    CBCGPopupMenu popup;
    popup.m_bAutoDestroy = FALSE;
    popup.Attach(menu, this);
    PreparePopup(popup);
    // Changes to the pop-up's bar reach the menu only through this export, so FALSE drops the
    // kit's additions too.
    if (OnShowPopupMenu(&popup)) popup.GetMenuBar()->ExportToMenu(menu);
    if (!orv::SameMenuItems(menu, before) && m_pristine.find(menu) == m_pristine.end())
      m_pristine[menu] = before;
    else
      ::DestroyMenu(before);
  }
  CMDIFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
}

// Each item's id is the control id of its bar, so a choice returns as a command that KitCommand
// turns into showing or hiding the bar. Create takes over the menu handle.
LRESULT CBCGMDIFrameWnd::OnToolbarContextMenu(WPARAM /*wParam*/, LPARAM lParam) {
  HMENU menu = ::CreatePopupMenu();
  for (CControlBar* bar : m_listControlBars) {
    auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar);
    if (!tb || !tb->AllowShowOnList() || !tb->GetSafeHwnd()) continue;
    CString caption;
    tb->GetWindowText(caption);
    if (caption.IsEmpty()) continue;
    ::AppendMenu(menu, MF_STRING | (tb->IsVisible() ? MF_CHECKED : 0), static_cast<UINT>(tb->GetDlgCtrlID()), caption);
  }
  auto* popup = new CBCGPopupMenu;
  popup->Create(this, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), menu);
  return 0;
}

// ---- commands

BOOL CBCGMDIFrameWnd::KitCommand(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  if (nCode != CN_COMMAND && nCode != CN_UPDATE_COMMAND_UI) return FALSE;
  auto* ui = nCode == CN_UPDATE_COMMAND_UI ? static_cast<CCmdUI*>(pExtra) : nullptr;
  CBCGWorkspace* workspace = CBCGWorkspace::GetInstance();
  CBCGUserToolsManager* tools = workspace ? workspace->GetUserToolsManager() : nullptr;
  if (tools && tools->IsUserToolCmd(nID) && tools->FindTool(nID)) {
    // A caller passing pHandlerInfo only asks whether a handler exists, so nothing may run here.
    if (pHandlerInfo) return TRUE;
    if (ui)
      ui->Enable(TRUE);
    else
      tools->InvokeTool(nID);
    return TRUE;
  }
  if (m_uiWindowsDlgMenuId && nID == m_uiWindowsDlgMenuId) {
    if (pHandlerInfo) return TRUE;
    if (ui)
      ui->Enable(TRUE);
    else
      ShowWindowsDialog();
    return TRUE;
  }
  if (nID >= AFX_IDW_CONTROLBAR_FIRST && nID <= AFX_IDW_CONTROLBAR_LAST) {
    CControlBar* bar = GetControlBar(nID);
    if (!bar) return FALSE;
    if (pHandlerInfo) return TRUE;
    if (ui)
      ui->SetCheck(bar->IsVisible() ? 1 : 0);
    else
      ShowControlBar(bar, bar->IsVisible() ? FALSE : TRUE, FALSE);
    return TRUE;
  }
  return FALSE;
}

BOOL CBCGMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The normal route goes first, so a program's own handler for an id wins over the kit's.
  if (CMDIFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
  return KitCommand(nID, nCode, pExtra, pHandlerInfo);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CBCGMDIChildWnd, CMDIChildWnd)

CBCGMDIChildWnd::CBCGMDIChildWnd() = default;
CBCGMDIChildWnd::~CBCGMDIChildWnd() = default;

CBCGMDIFrameWnd* CBCGMDIChildWnd::GetBCGFrame() const { return DYNAMIC_DOWNCAST(CBCGMDIFrameWnd, GetMDIFrame()); }
