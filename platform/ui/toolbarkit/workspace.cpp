/*
 * Holds the application-wide side of the toolbar kit: context menus, changeable accelerator
 * tables, double-click commands of views, the visual manager, and the stored state of bars, keys,
 * views and tools. A workspace owns the managers, which are created on request, and its LoadState
 * and SaveState give each one that has state its own profile subsection before dealing with the
 * frame's bars. State travels as archive blocks, which the loaders read into locals first and
 * apply after the whole block was read. BCGCBCleanUp takes down the shared visual manager, the
 * toolbar images and colours, and the workspace's managers.
 */
#include "ui/toolbarkit/workspace.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "profile/profile.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/core/menu.h"
#include "ui/toolbarkit/tbcolor.h"
#include "ui/toolbarkit/tbframe.h"
#include "ui/toolbarkit/usertools.h"
#include "ui/core/winapp.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

constexpr const char* kBarsSection = "Barras";
constexpr const char* kBarsEntry = "Estado";
constexpr const char* kKeysSection = "Teclado";
constexpr const char* kKeysEntry = "Tablas";
constexpr const char* kMouseSection = "Raton";
constexpr const char* kMouseEntry = "Vistas";
constexpr const char* kToolsSection = "Herramientas";
constexpr int kBarStateVersion = 1;
// Limits for counts and sizes read back from the profile, checked before loops run or memory is
// reserved on their account. kMaxBlock is 1 << 20, or 1,048,576 bytes, for the buttons of one bar.
constexpr int kMaxRecords = 1024;
constexpr int kMaxBlock = 1 << 20;
constexpr int kMaxAccels = 4096;

CBCGWorkspace* g_workspace = nullptr;
HINSTANCE g_resourceHandle = nullptr;
CRuntimeClass* g_visualClass = nullptr;
CBCGVisualManager* g_visual = nullptr;

CString Section(const CString& base, const char* add) { return base.IsEmpty() ? CString(add) : base + "\\" + add; }

}  // namespace

std::vector<BYTE> orv::WriteArchiveBlock(const std::function<void(CArchive&)>& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    // Close flushes what the archive still buffers; GetLength below would otherwise miss the tail
    // of the data.
    ar.Close();
  }
  std::vector<BYTE> block(static_cast<std::size_t>(file.GetLength()));
  file.SeekToBegin();
  if (!block.empty()) file.Read(block.data(), static_cast<UINT>(block.size()));
  return block;
}

// Only a thrown CException becomes false. The callback may have run partway by then, and whatever
// it changed outside its own locals stays changed, so a caller must not use its results after
// false.
bool orv::ReadArchiveBlock(const std::vector<BYTE>& block, const std::function<void(CArchive&)>& read) {
  std::vector<BYTE> copy = block;
  CMemFile file(copy.empty() ? nullptr : copy.data(), static_cast<UINT>(copy.size()));
  try {
    CArchive ar(&file, CArchive::load);
    read(ar);
    return true;
  } catch (CException* e) {
    e->Delete();
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Context menus

CBCGContextMenuManager::CBCGContextMenuManager() = default;

CBCGContextMenuManager::~CBCGContextMenuManager() {
  for (Entry& e : m_menus) ::DestroyMenu(e.menu);
}

// Adding an id again puts a freshly loaded menu and the new name into the same entry. The load
// comes first, so a failure leaves the old entry as it was; after success, handles to the old menu
// are dead.
BOOL CBCGContextMenuManager::AddMenu(const char* lpszName, UINT uiMenuResId) {
  HMENU menu = ::LoadMenu(uiMenuResId);
  if (!menu) return FALSE;
  for (Entry& e : m_menus) {
    if (e.id == uiMenuResId) {
      ::DestroyMenu(e.menu);
      e.menu = menu;
      e.name = lpszName ? lpszName : "";
      return TRUE;
    }
  }
  m_menus.push_back(Entry{lpszName ? lpszName : "", uiMenuResId, menu});
  return TRUE;
}

HMENU CBCGContextMenuManager::GetMenuById(UINT uiMenuResId) const {
  for (const Entry& e : m_menus) {
    if (e.id == uiMenuResId) return e.menu;
  }
  return nullptr;
}

HMENU CBCGContextMenuManager::GetMenuByName(const char* lpszName, UINT* puiOrigResID) const {
  for (const Entry& e : m_menus) {
    if (lpszName && e.name == lpszName) {
      if (puiOrigResID) *puiOrigResID = e.id;
      return e.menu;
    }
  }
  return nullptr;
}

std::vector<CString> CBCGContextMenuManager::GetMenuNames() const {
  std::vector<CString> names;
  for (const Entry& e : m_menus) names.push_back(e.name);
  return names;
}

BOOL CBCGContextMenuManager::ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage) {
  HMENU menu = GetMenuById(uiMenuResId);
  HMENU first = menu ? ::GetSubMenu(menu, 0) : nullptr;
  if (!first || !pWndOwner) return FALSE;
  // The popup gets a copy of the submenu, so whatever it does to its menu leaves the manager's
  // entry alone for the next call.
  auto* popup = new CBCGPopupMenu;
  return popup->Create(pWndOwner, x, y, orv::CopyPopupMenu(first), FALSE, bOwnMessage);
}

UINT CBCGContextMenuManager::TrackPopupMenu(HMENU hMenuPopup, int x, int y, CWnd* pWndOwner) {
  if (!IsMenu(hMenuPopup) || !pWndOwner) return 0;
  CBCGPopupMenu popup;
  // This popup lives on the stack, so it must not delete itself, and the choice is returned to the
  // caller instead of being posted. GetChosenCommand is read right after Create, which relies on
  // Create not returning before the menu is closed.
  popup.m_bAutoDestroy = FALSE;
  popup.m_bPostCommand = FALSE;
  popup.Create(pWndOwner, x, y, orv::CopyPopupMenu(hMenuPopup), FALSE, TRUE);
  return popup.GetChosenCommand();
}

// ---------------------------------------------------------------------------------------------
// Keys

CBCGKeyboardManager::CBCGKeyboardManager() = default;

CBCGKeyboardManager::~CBCGKeyboardManager() { ResetAll(); }

namespace {

// Every table pointer of resource uiResId that is `from` becomes `to`: the templates', the main
// frame's (and pFrame's, a frame being loaded), the MDI children's of such templates.
void RepointTables(UINT uiResId, const std::vector<ACCEL>* from, const std::vector<ACCEL>* to, CFrameWnd* pFrame) {
  CWinApp* app = AfxGetApp();
  if (app) {
    for (POSITION pos = app->GetFirstDocTemplatePosition(); pos;) {
      auto* t = DYNAMIC_DOWNCAST(CMultiDocTemplate, app->GetNextDocTemplate(pos));
      if (t && t->GetResourceID() == uiResId && t->m_hAccelTable == from) t->m_hAccelTable = to;
    }
  }
  // pFrame may be the main frame as well; its second pass then finds nothing left to change, since
  // the pointers no longer equal from. That comparison also spares frames that were given some
  // other table.
  for (auto* frame : {DYNAMIC_DOWNCAST(CFrameWnd, app ? app->m_pMainWnd : nullptr), pFrame}) {
    if (!frame) continue;
    if (frame->m_nIDHelp == uiResId && frame->m_hAccelTable == from) frame->m_hAccelTable = to;
    auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame);
    if (!mdi) continue;
    for (CMDIChildWnd* child : mdi->GetMDIChildren()) {
      CDocument* doc = child->GetActiveDocument();
      CDocTemplate* t = doc ? doc->GetDocTemplate() : nullptr;
      if (t && t->GetResourceID() == uiResId && child->m_hAccelShared == from) child->m_hAccelShared = to;
    }
  }
}

}  // namespace

// Registers the table as the override for its resource, then moves the holders of the old one
// over. When previous is the same object as now, the contents were replaced in place and its
// holders already see the new keys.
void CBCGKeyboardManager::Apply(UINT uiResId, const std::vector<ACCEL>* previous, CFrameWnd* pFrame) {
  const std::vector<ACCEL>* now = &m_tables[uiResId];
  orv::SetAcceleratorOverride(uiResId, now);
  if (previous != now) RepointTables(uiResId, previous, now, pFrame);
}

BOOL CBCGKeyboardManager::UpdateAcellTable(UINT uiResId, const ACCEL* lpAccel, int nSize, CFrameWnd* pFrame) {
  // An empty list is valid, even with a null lpAccel, and gives the resource a table without keys.
  // Id 0, which the overload below passes when it has neither template nor frame, is refused.
  if (uiResId == 0 || nSize < 0 || nSize > kMaxAccels || (nSize > 0 && !lpAccel)) return FALSE;
  // Taken before Apply sets the override, because RepointTables needs the table that templates and
  // frames still point to.
  const std::vector<ACCEL>* previous = orv::FindAccelerators(uiResId);
  m_tables[uiResId].assign(lpAccel, lpAccel + nSize);
  Apply(uiResId, previous, pFrame);
  return TRUE;
}

BOOL CBCGKeyboardManager::UpdateAcellTable(CMultiDocTemplate* pTemplate, const ACCEL* lpAccel, int nSize,
                                           CFrameWnd* pDefaultFrame) {
  UINT id = 0;
  if (pTemplate)
    id = pTemplate->GetResourceID();
  else if (pDefaultFrame)
    id = pDefaultFrame->m_nIDHelp;
  return UpdateAcellTable(id, lpAccel, nSize, pDefaultFrame);
}

const std::vector<ACCEL>* CBCGKeyboardManager::GetTable(UINT uiResId) const { return orv::FindAccelerators(uiResId); }

// Order matters: the override goes first, then the holders are sent back to the resource's own
// table, and only then are the tables freed. Clearing earlier would leave templates and frames
// pointing to freed memory. The destructor relies on this too.
void CBCGKeyboardManager::ResetAll() {
  for (auto& [id, table] : m_tables) {
    orv::SetAcceleratorOverride(id, nullptr);
    RepointTables(id, &table, orv::FindResourceAccelerators(id), nullptr);
  }
  m_tables.clear();
}

// Prefixes come in a fixed order: FCONTROL | FSHIFT | FVIRTKEY with key 'S' gives "Ctrl+Mayús+S".
// Without FVIRTKEY the key is a character code, and a lower-case letter is shown as a capital: 'a'
// is 97, and 97 - 97 + 65 gives 65, 'A'.
CString CBCGKeyboardManager::KeyText(const ACCEL& accel) {
  CString text;
  if (accel.fVirt & FCONTROL) text += "Ctrl+";
  if (accel.fVirt & FSHIFT) text += "Mayús+";
  if (accel.fVirt & FALT) text += "Alt+";
  const UINT key = accel.key;
  CString name;
  if (!(accel.fVirt & FVIRTKEY)) {
    name = CString(static_cast<char>(key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key), 1);
  } else if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
    name = CString(static_cast<char>(key), 1);
  } else if (key >= VK_F1 && key <= VK_F1 + 23) {
    // The function keys have consecutive codes, so VK_F1 + 4 gives 5 and the text "F5".
    name.Format("F%u", key - VK_F1 + 1);
  } else if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
    name.Format("Num %u", key - VK_NUMPAD0);
  } else {
    switch (key) {
      case VK_DELETE: name = "Supr"; break;
      case VK_INSERT: name = "Insert"; break;
      case VK_HOME: name = "Inicio"; break;
      case VK_END: name = "Fin"; break;
      case VK_PRIOR: name = "RePág"; break;
      case VK_NEXT: name = "AvPág"; break;
      case VK_LEFT: name = "Izquierda"; break;
      case VK_RIGHT: name = "Derecha"; break;
      case VK_UP: name = "Arriba"; break;
      case VK_DOWN: name = "Abajo"; break;
      case VK_RETURN: name = "Entrar"; break;
      case VK_ESCAPE: name = "Esc"; break;
      case VK_TAB: name = "Tab"; break;
      case VK_SPACE: name = "Espacio"; break;
      case VK_BACK: name = "Retroceso"; break;
      case VK_ADD: name = "Num +"; break;
      case VK_SUBTRACT: name = "Num -"; break;
      case VK_MULTIPLY: name = "Num *"; break;
      case VK_DIVIDE: name = "Num /"; break;
      case VK_DECIMAL: name = "Num ."; break;
      // A key without a name above shows its code in hexadecimal, with at least two digits: 186
      // becomes "0xBA".
      default: name.Format("0x%02X", key); break;
    }
  }
  return text + name;
}

// An MDI child's own table is searched before its main frame's, so for a command found in both the
// child's key is shown. Within a table the first entry with the command wins. str is left alone on
// FALSE.
BOOL CBCGKeyboardManager::FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame,
                                                 BOOL /*bIsDefaultFrame*/) const {
  std::vector<const std::vector<ACCEL>*> tables;
  if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, pWndFrame)) {
    tables.push_back(child->m_hAccelShared);
    if (CMDIFrameWnd* mdi = child->GetMDIFrame()) tables.push_back(mdi->m_hAccelTable);
  } else if (pWndFrame) {
    tables.push_back(pWndFrame->m_hAccelTable);
  }
  for (const auto* table : tables) {
    if (!table) continue;
    for (const ACCEL& a : *table) {
      if (a.cmd == uiCmd) {
        str = KeyText(a);
        return TRUE;
      }
    }
  }
  return FALSE;
}

BOOL CBCGKeyboardManager::SaveState(const char* lpszProfileName) {
  const std::vector<BYTE> block = orv::WriteArchiveBlock([this](CArchive& ar) {
    ar << static_cast<int>(m_tables.size());
    for (const auto& [id, table] : m_tables) {
      ar << id << static_cast<int>(table.size());
      // Written field by field, so the memory layout of ACCEL plays no part; LoadState must read
      // the same order.
      for (const ACCEL& a : table) ar << a.fVirt << a.key << a.cmd;
    }
  });
  return orv::AppProfile().WriteProfileBinary(lpszProfileName, kKeysEntry, block.data(),
                                              static_cast<UINT>(block.size()));
}

BOOL CBCGKeyboardManager::LoadState(const char* lpszProfileName, CFrameWnd* pDefaultFrame) {
  std::vector<BYTE> block;
  if (!orv::AppProfile().GetProfileBinary(lpszProfileName, kKeysEntry, block)) return FALSE;
  std::map<UINT, std::vector<ACCEL>> read;
  const bool ok = orv::ReadArchiveBlock(block, [&](CArchive& ar) {
    int tables = 0;
    ar >> tables;
    if (tables < 0 || tables > kMaxRecords) AfxThrowArchiveException(CArchiveException::badIndex);
    for (int t = 0; t < tables; ++t) {
      UINT id = 0;
      int n = 0;
      ar >> id >> n;
      if (n < 0 || n > kMaxAccels) AfxThrowArchiveException(CArchiveException::badIndex);
      std::vector<ACCEL>& table = read[id];
      for (int i = 0; i < n; ++i) {
        ACCEL a{};
        ar >> a.fVirt >> a.key >> a.cmd;
        table.push_back(a);
      }
    }
  });
  if (!ok) return FALSE;
  // Reached only with a block read to the end, so a damaged one leaves the present keys. Resources
  // the block does not name keep their tables.
  for (const auto& [id, table] : read)
    UpdateAcellTable(id, table.data(), static_cast<int>(table.size()), pDefaultFrame);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Views

BOOL CBCGMouseManager::AddView(int iViewId, const char* lpszViewName, UINT uiIconId) {
  if (!lpszViewName || !*lpszViewName) return FALSE;
  for (const View& v : m_views) {
    // Both id and name must be new: the id finds a view at run time, the name matches a stored
    // command to it.
    if (v.id == iViewId || v.name == lpszViewName) return FALSE;
  }
  m_views.push_back(View{iViewId, lpszViewName, uiIconId, 0});
  return TRUE;
}

int CBCGMouseManager::GetViewIdByName(const char* lpszName) const {
  for (const View& v : m_views) {
    if (lpszName && v.name == lpszName) return v.id;
  }
  return -1;
}

std::vector<CString> CBCGMouseManager::GetViewNames() const {
  std::vector<CString> names;
  for (const View& v : m_views) names.push_back(v.name);
  return names;
}

UINT CBCGMouseManager::GetViewIconId(int iViewId) const {
  for (const View& v : m_views) {
    if (v.id == iViewId) return v.icon;
  }
  return 0;
}

BOOL CBCGMouseManager::SetCommandForDblClick(int iViewId, UINT uiCmd) {
  for (View& v : m_views) {
    if (v.id == iViewId) {
      v.command = uiCmd;
      return TRUE;
    }
  }
  return FALSE;
}

UINT CBCGMouseManager::GetViewDblClickCommand(int iViewId) const {
  for (const View& v : m_views) {
    if (v.id == iViewId) return v.command;
  }
  return 0;
}

BOOL CBCGMouseManager::SaveState(const char* lpszProfileName) {
  const std::vector<BYTE> block = orv::WriteArchiveBlock([this](CArchive& ar) {
    ar << static_cast<int>(m_views.size());
    // Ids and icons are not stored; they come from the program's AddView calls and may differ in
    // the next run.
    for (const View& v : m_views) ar << v.name << v.command;
  });
  return orv::AppProfile().WriteProfileBinary(lpszProfileName, kMouseEntry, block.data(),
                                              static_cast<UINT>(block.size()));
}

BOOL CBCGMouseManager::LoadState(const char* lpszProfileName) {
  std::vector<BYTE> block;
  if (!orv::AppProfile().GetProfileBinary(lpszProfileName, kMouseEntry, block)) return FALSE;
  std::vector<std::pair<CString, UINT>> read;
  const bool ok = orv::ReadArchiveBlock(block, [&](CArchive& ar) {
    int n = 0;
    ar >> n;
    if (n < 0 || n > kMaxRecords) AfxThrowArchiveException(CArchiveException::badIndex);
    for (int i = 0; i < n; ++i) {
      std::pair<CString, UINT> v;
      ar >> v.first >> v.second;
      read.push_back(v);
    }
  });
  if (!ok) return FALSE;
  // Views must be added before this, because a command is given to an existing view by its name.
  // Views the block does not name keep their present command.
  for (const auto& [name, command] : read) SetCommandForDblClick(GetViewIdByName(name), command);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Visual manager

IMPLEMENT_DYNCREATE(CBCGVisualManager, CObject)
IMPLEMENT_DYNCREATE(CBCGVisualManagerXP, CBCGVisualManager)

BOOL CBCGVisualManagerXP::s_bLook2000 = FALSE;

CBCGVisualManager::CBCGVisualManager() = default;

CBCGVisualManager::~CBCGVisualManager() {
  // Covers a manager deleted by other means than SetDefaultManager; GetInstance would otherwise go
  // on returning a dead object.
  if (g_visual == this) g_visual = nullptr;
}

// Creates the manager on first use, from the class given to SetDefaultManager or else the base
// class. If CreateObject gives nothing, a plain base manager stands in, so callers need not expect
// null.
CBCGVisualManager* CBCGVisualManager::GetInstance() {
  if (!g_visual) {
    CRuntimeClass* cls = g_visualClass ? g_visualClass : RUNTIME_CLASS(CBCGVisualManager);
    g_visual = dynamic_cast<CBCGVisualManager*>(cls->CreateObject());
    if (!g_visual) g_visual = new CBCGVisualManager;
  }
  return g_visual;
}

void CBCGVisualManager::SetDefaultManager(CRuntimeClass* pRTI) {
  // A class of another kind is ignored and the present manager stays; null goes back to the base
  // class. Otherwise the running instance is deleted, so pointers from earlier GetInstance calls
  // die, and the next call creates the new kind.
  if (pRTI && !pRTI->IsDerivedFrom(RUNTIME_CLASS(CBCGVisualManager))) return;
  g_visualClass = pRTI;
  delete g_visual;
  g_visual = nullptr;
}

void CBCGVisualManager::RedrawAll() {
  ::EnumWindows(
      [](HWND hwnd, LPARAM) -> BOOL {
        // Top-level windows without a CWnd are passed over; child windows are reached through
        // RDW_ALLCHILDREN.
        if (CWnd* w = CWnd::FromHandlePermanent(hwnd))
          w->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return TRUE;
      },
      0);
}

// ---------------------------------------------------------------------------------------------
// Workspace

CBCGWorkspace::CBCGWorkspace() {
  // While a shared workspace exists, a further one neither replaces it nor takes over when it is
  // destroyed.
  if (!g_workspace) g_workspace = this;
}

CBCGWorkspace::~CBCGWorkspace() {
  if (g_workspace == this) g_workspace = nullptr;
}

CBCGWorkspace* CBCGWorkspace::GetInstance() { return g_workspace; }

BOOL CBCGWorkspace::SetRegistryBase(const char* lpszSectionName) {
  m_strRegSection = lpszSectionName && *lpszSectionName ? lpszSectionName : "Workspace";
  return TRUE;
}

CString CBCGWorkspace::GetRegSectionPath(const char* lpszSectionAdd) const {
  return Section(m_strRegSection, lpszSectionAdd ? lpszSectionAdd : "");
}

BOOL CBCGWorkspace::InitMouseManager() {
  if (!m_pMouseManager) m_pMouseManager = std::make_unique<CBCGMouseManager>();
  return TRUE;
}

BOOL CBCGWorkspace::InitContextMenuManager() {
  if (!m_pContextMenuManager) m_pContextMenuManager = std::make_unique<CBCGContextMenuManager>();
  return TRUE;
}

BOOL CBCGWorkspace::InitKeyboardManager() {
  if (!m_pKeyboardManager) m_pKeyboardManager = std::make_unique<CBCGKeyboardManager>();
  return TRUE;
}

BOOL CBCGWorkspace::EnableUserTools(UINT uiCmdToolsDummy, UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC,
                                    UINT uArgMenuID, UINT uInitDirMenuID) {
  // The range must start above 0, hold at least one command and leave out the placeholder, which
  // would otherwise count as a tool command itself. A repeated call replaces the manager and
  // destroys its tools, whereas the Init methods above keep what exists.
  if (uiCmdFirst == 0 || uiCmdLast < uiCmdFirst || (uiCmdToolsDummy >= uiCmdFirst && uiCmdToolsDummy <= uiCmdLast))
    return FALSE;
  m_pUserToolsManager = std::make_unique<CBCGUserToolsManager>(uiCmdToolsDummy, uiCmdFirst, uiCmdLast, pToolRTC,
                                                               uArgMenuID, uInitDirMenuID);
  return TRUE;
}

BOOL CBCGWorkspace::ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd) {
  return m_pContextMenuManager ? m_pContextMenuManager->ShowPopupMenu(uiMenuResId, point.x, point.y, pWnd) : FALSE;
}

BOOL CBCGWorkspace::LoadState(CBCGMDIFrameWnd* pFrame, const char* lpszSectionName) {
  // PreLoadState runs once per workspace, before any manager reads its state. The flag is set
  // first, so a LoadState called from inside PreLoadState does not run it again.
  if (!m_bPreLoaded) {
    m_bPreLoaded = true;
    PreLoadState();
  }
  const CString base = lpszSectionName && *lpszSectionName ? CString(lpszSectionName) : m_strRegSection;
  if (m_pMouseManager) m_pMouseManager->LoadState(Section(base, kMouseSection));
  // The frame goes along because it may not be the application's main window yet, and its
  // accelerator pointer must still move to the stored table.
  if (m_pKeyboardManager) m_pKeyboardManager->LoadState(Section(base, kKeysSection), pFrame);
  if (m_pUserToolsManager) m_pUserToolsManager->LoadState(Section(base, kToolsSection));
  // Becomes FALSE only for bars that are stored but cannot be read. A missing state, or a manager
  // that loads nothing, is no error here.
  BOOL ok = TRUE;
  std::vector<BYTE> block;
  if (pFrame && orv::AppProfile().GetProfileBinary(Section(base, kBarsSection), kBarsEntry, block) &&
      !orv::ApplyBarState(pFrame, block)) {
    std::fprintf(stderr,
                 "El estado de las barras guardado en el perfil no se puede leer; se usan las barras del programa.\n");
    ok = FALSE;
  }
  LoadCustomState();
  return ok;
}

BOOL CBCGWorkspace::SaveState(CBCGMDIFrameWnd* pFrame, const char* lpszSectionName) {
  const CString base = lpszSectionName && *lpszSectionName ? CString(lpszSectionName) : m_strRegSection;
  // Each part is written even if one before it failed.
  BOOL ok = TRUE;
  if (m_pMouseManager) ok &= m_pMouseManager->SaveState(Section(base, kMouseSection));
  if (m_pKeyboardManager) ok &= m_pKeyboardManager->SaveState(Section(base, kKeysSection));
  if (m_pUserToolsManager) ok &= m_pUserToolsManager->SaveState(Section(base, kToolsSection));
  if (pFrame && pFrame->GetSafeHwnd()) {
    const std::vector<BYTE> block = orv::SaveBarState(pFrame);
    ok &= orv::AppProfile().WriteProfileBinary(Section(base, kBarsSection), kBarsEntry, block.data(),
                                               static_cast<UINT>(block.size()));
  }
  SaveCustomState();
  return ok ? TRUE : FALSE;
}

// Looks at the bar state alone, so a section holding just keys or tools counts as absent.
BOOL CBCGWorkspace::IsStateExists(const char* lpszSectionName) const {
  const CString base = lpszSectionName && *lpszSectionName ? CString(lpszSectionName) : m_strRegSection;
  std::vector<BYTE> block;
  return orv::AppProfile().GetProfileBinary(Section(base, kBarsSection), kBarsEntry, block) ? TRUE : FALSE;
}

void CBCGWorkspace::CleanUp() {
  m_pMouseManager.reset();
  m_pContextMenuManager.reset();
  // The keyboard manager's destructor puts the resource tables back into templates and frames, so
  // the application's main window and templates must still be usable here.
  m_pKeyboardManager.reset();
  m_pUserToolsManager.reset();
}

void BCGCBSetResourceHandle(HINSTANCE hinstResDLL) { g_resourceHandle = hinstResDLL; }

HINSTANCE BCGCBGetResourceHandle() { return g_resourceHandle; }

// The workspace object stays, without its managers. The visual class is forgotten too, so a later
// CBCGVisualManager::GetInstance would build the base manager.
void BCGCBCleanUp() {
  delete g_visual;
  g_visual = nullptr;
  g_visualClass = nullptr;
  CBCGToolBar::CleanUpImages();
  CBCGColorMenuButton::CleanUpColors();
  if (g_workspace) g_workspace->CleanUp();
  g_resourceHandle = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Bar state

namespace {

// One bar as stored. With side 0 the bar is not docked, and row and index, both counted from 0,
// have no meaning. user marks a bar the user made, which may have to be created again on loading.
struct BarRecord {
  UINT id = 0;
  int user = 0;
  CString caption;
  int visible = 0;
  UINT side = 0;
  int row = 0;
  int index = 0;
  std::vector<BYTE> buttons;  // empty: the bar's buttons are not stored
};

bool ValidSide(UINT side) {
  return side == 0 || side == AFX_IDW_DOCKBAR_TOP || side == AFX_IDW_DOCKBAR_BOTTOM || side == AFX_IDW_DOCKBAR_LEFT ||
         side == AFX_IDW_DOCKBAR_RIGHT;
}

}  // namespace

std::vector<BYTE> orv::SaveBarState(CBCGMDIFrameWnd* pFrame) {
  std::vector<BarRecord> records;
  for (CControlBar* bar : pFrame->m_listControlBars) {
    const UINT id = bar->GetSafeHwnd() ? static_cast<UINT>(bar->GetDlgCtrlID()) : 0;
    // The id links a record to its bar on loading, so a bar without a window or with id 0 cannot
    // be stored.
    if (id == 0 || id == kPlainMenuBarId) continue;
    BarRecord r;
    r.id = id;
    r.visible = bar->IsVisible() ? 1 : 0;
    r.side = pFrame->GetDockSide(bar);
    if (r.side) {
      const auto rows = pFrame->GetDockRows(r.side);
      // The place is found by searching the rows of the side: the third bar of the second row gets
      // row 1, index 2.
      for (std::size_t row = 0; row < rows.size(); ++row) {
        const auto at = std::find(rows[row].begin(), rows[row].end(), bar);
        if (at == rows[row].end()) continue;
        r.row = static_cast<int>(row);
        r.index = static_cast<int>(at - rows[row].begin());
      }
    }
    if (auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar)) {
      r.user = tb->IsUserDefined() ? 1 : 0;
      tb->GetWindowText(r.caption);
      // The buttons form a block of their own, stored with its length. A failure inside it on
      // loading stays with this bar, and the next record still starts at the right byte.
      if (tb->IsCustomizable()) r.buttons = WriteArchiveBlock([tb](CArchive& ar) { tb->SerializeButtons(ar); });
    }
    records.push_back(std::move(r));
  }
  return WriteArchiveBlock([&records](CArchive& ar) {
    // The version leads so that ApplyBarState can refuse another layout before reading on; a
    // change of the fields or their order needs a new kBarStateVersion.
    ar << kBarStateVersion << static_cast<int>(records.size());
    for (const BarRecord& r : records) {
      ar << r.id << r.user << r.caption << r.visible << r.side << r.row << r.index
         << static_cast<int>(r.buttons.size());
      if (!r.buttons.empty()) ar.Write(r.buttons.data(), static_cast<UINT>(r.buttons.size()));
    }
  });
}

bool orv::ApplyBarState(CBCGMDIFrameWnd* pFrame, const std::vector<BYTE>& block) {
  std::vector<BarRecord> records;
  const bool read = ReadArchiveBlock(block, [&records](CArchive& ar) {
    int version = 0, count = 0;
    ar >> version >> count;
    if (version != kBarStateVersion) AfxThrowArchiveException(CArchiveException::badSchema);
    if (count < 0 || count > kMaxRecords) AfxThrowArchiveException(CArchiveException::badIndex);
    for (int i = 0; i < count; ++i) {
      BarRecord r;
      int bytes = 0;
      ar >> r.id >> r.user >> r.caption >> r.visible >> r.side >> r.row >> r.index >> bytes;
      // Checked before use: bytes decides how much memory is reserved below. One bad record
      // rejects the whole block, and at this point nothing on the frame has changed.
      if (!ValidSide(r.side) || r.row < 0 || r.index < 0 || bytes < 0 || bytes > kMaxBlock)
        AfxThrowArchiveException(CArchiveException::badIndex);
      r.buttons.resize(static_cast<std::size_t>(bytes));
      if (bytes && ar.Read(r.buttons.data(), static_cast<UINT>(bytes)) != static_cast<UINT>(bytes))
        AfxThrowArchiveException(CArchiveException::endOfFile);
      records.push_back(std::move(r));
    }
  });
  if (!read) return false;

  std::vector<std::pair<BarRecord*, CControlBar*>> bars;
  for (BarRecord& r : records) {
    CControlBar* bar = pFrame->GetControlBar(r.id);
    // Bars of the program are expected to exist and are found by id; just one the user made is
    // created again, under its old id. A record that still has no bar is dropped.
    if (!bar && r.user) bar = pFrame->CreateNewToolBar(r.caption, r.id);
    if (!bar) continue;
    if (auto* tb = DYNAMIC_DOWNCAST(CBCGToolBar, bar)) {
      if (tb->IsUserDefined()) tb->SetWindowText(r.caption);
      // A bar whose buttons cannot be read keeps the ones it has.
      if (!r.buttons.empty() && tb->IsCustomizable())
        ReadArchiveBlock(r.buttons, [tb](CArchive& ar) { tb->SerializeButtons(ar); });
    }
    // These pointers lead into records, which must not grow or shrink from here on.
    bars.emplace_back(&r, bar);
  }
  // Docking: the stored bars leave their rows and come back row by row, in order.
  std::stable_sort(bars.begin(), bars.end(), [](const auto& a, const auto& b) {
    // Side 0 sorts first. For A (row 0, index 0), B (row 0, index 1) and C (row 1, index 0) on one
    // side the order is A, B, C, whatever order they were stored in.
    return std::tie(a.first->side, a.first->row, a.first->index) <
           std::tie(b.first->side, b.first->row, b.first->index);
  });
  // All leave before the first returns; a bar not yet moved would otherwise still hold its old
  // place among the rows being rebuilt.
  for (auto& [r, bar] : bars) {
    if (r->side) pFrame->UndockControlBar(bar);
  }
  const BarRecord* previous = nullptr;
  CControlBar* previousBar = nullptr;
  for (auto& [r, bar] : bars) {
    if (!r->side) continue;
    // The same side and row as the bar docked just before means a place beside it. In the example
    // above, A goes by DockControlBar, B next to A, and C by DockControlBar again. Row numbers are
    // only compared for equality, so a gap left by a dropped record does no harm.
    if (previous && previous->side == r->side && previous->row == r->row)
      pFrame->DockControlBarNextTo(bar, previousBar, FALSE);
    else
      pFrame->DockControlBar(bar, r->side);
    previous = r;
    previousBar = bar;
  }
  // Visibility is set for docked and undocked bars alike, and the single RecalcLayout after it
  // covers all the moves.
  for (auto& [r, bar] : bars) pFrame->ShowControlBar(bar, r->visible ? TRUE : FALSE, FALSE);
  pFrame->RecalcLayout();
  return true;
}
