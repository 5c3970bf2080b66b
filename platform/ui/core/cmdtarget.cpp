/*
 * Finds message and command handlers in chained static tables and runs them. Searches go from the
 * most derived map towards the base, so a derived class's entry wins. CCmdUI::DoUpdate relies on
 * OnCmdMsg twice: first to run an update handler, then, if enabling is still undecided, just to
 * ask whether a command handler exists.
 */
#include "ui/core/cmdtarget.h"

#include "ui/core/winuser.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // The chain ends here: the null base getter stops the outer search loops and the entry with a
  // null pfn stops the inner ones.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// WM_COMMAND and WM_NOTIFY entries are passed over, since they can only be told apart by the code
// and id that FindCommandEntry compares.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (e->pnRegistered) {
        // The id is read through the pointer at each lookup because it is known only at run time;
        // the zero test keeps an unfilled variable from matching message 0.
        if (*e->pnRegistered == message && message != 0) return e;
      } else if (e->nMessage == message && message != WM_COMMAND && message != WM_NOTIFY) {
        return e;
      }
    }
  }
  return nullptr;
}

const AFX_MSGMAP_ENTRY* CCmdTarget::FindCommandEntry(UINT message, int code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr) {
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e->pfn; ++e) {
      if (!e->pnRegistered && e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  const AFX_MSGMAP_ENTRY* e = FindCommandEntry(WM_COMMAND, nCode, nID);
  if (!e) return FALSE;
  if (pHandlerInfo) {
    pHandlerInfo->pTarget = this;
    return TRUE;
  }
  AFX_MSGCALL c;
  c.message = WM_COMMAND;
  c.id = nID;
  c.code = nCode;
  c.extra = pExtra;
  return e->pfn(this, c);
}

// ---------------------------------------------------------------------------------------------

void CCmdUI::Enable(BOOL bOn) {
  m_bEnabled = bOn ? TRUE : FALSE;
  m_bEnableChanged = TRUE;
}

void CCmdUI::SetCheck(int nCheck) { m_nCheck = nCheck; }

void CCmdUI::SetRadio(BOOL bOn) { m_nCheck = bOn ? 1 : 0; }

void CCmdUI::SetText(const char* text) {
  m_strText = text ? text : "";
  m_bTextSet = true;
}

BOOL CCmdUI::DoUpdate(CCmdTarget* target, BOOL disableIfNoHandler) {
  if (m_nID == 0 || !target) return TRUE;  // separators are never updated
  // Cleared so that the test below sees only what this update's handler did.
  m_bEnableChanged = FALSE;
  const BOOL handled = target->OnCmdMsg(m_nID, CN_UPDATE_COMMAND_UI, this, nullptr);
  // An update handler that only checks or names the element leaves its enabling to the command
  // handler's presence too (a tool-bar button keeps its state between updates).
  if (disableIfNoHandler && !m_bEnableChanged) {
    AFX_CMDHANDLERINFO info;
    Enable(target->OnCmdMsg(m_nID, CN_COMMAND, this, &info));
  }
  return handled;
}
