/*
 * Keeps an ordered list of external programs chosen by the user, each tied to a menu command, and
 * starts the one whose command arrives. The manager owns the tools, and a tool's place in the list
 * decides its command, so any change that leaves tools in the list ends in Renumber. InvokeTool
 * goes from a command through FindTool to the tool's Invoke. SaveState and LoadState move the
 * whole list through one binary profile value.
 */
#include "ui/toolbarkit/usertools.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "profile/profile.h"
#include "ui/core/winapp.h"
#include "ui/toolbarkit/workspace.h"
#include "ui/core/wnd.h"

#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {
constexpr const char* kToolsEntry = "Herramientas";
constexpr int kMaxStoredTools = 1024;
}  // namespace

IMPLEMENT_SERIAL(CBCGUserTool, CObject, VERSIONABLE_SCHEMA | 1)

CBCGUserTool::CBCGUserTool() = default;
CBCGUserTool::~CBCGUserTool() = default;

// The four strings are read in the order they are written. m_uiCmdId is left out because Renumber
// derives it from the list position.
void CBCGUserTool::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring())
    ar << m_strLabel << m_strCommand << m_strArguments << m_strInitialDirectory;
  else
    ar >> m_strLabel >> m_strCommand >> m_strArguments >> m_strInitialDirectory;
}

BOOL CBCGUserTool::Invoke() {
  const QString command = QString::fromUtf8(m_strCommand.GetString()).trimmed();
  QString program = command;
  // A name without '/' that is not found on the PATH leaves program empty, which skips the start
  // below and goes to the message.
  if (!command.isEmpty() && !command.contains('/')) program = QStandardPaths::findExecutable(command);
  const QStringList arguments = QProcess::splitCommand(QString::fromUtf8(m_strArguments.GetString()));
  const QString folder = QString::fromUtf8(m_strInitialDirectory.GetString());
  if (!program.isEmpty() && QProcess::startDetached(program, arguments, folder)) return TRUE;
  CString text;
  text.Format("No se pudo ejecutar \"%s\".", m_strCommand.GetString());
  ::MessageBox(AfxGetMainWnd() ? AfxGetMainWnd()->GetSafeHwnd() : nullptr, text, AfxGetAppName(), MB_OK | MB_ICONSTOP);
  return FALSE;
}

// ---------------------------------------------------------------------------------------------

CBCGUserToolsManager::CBCGUserToolsManager(UINT uiCmdToolsDummy, UINT uiCmdFirst, UINT uiCmdLast,
                                           CRuntimeClass* pToolRTC, UINT uArgMenuID, UINT uInitDirMenuID)
    : m_uiCmdToolsDummy(uiCmdToolsDummy),
      m_uiCmdFirst(uiCmdFirst),
      m_uiCmdLast(std::max(uiCmdFirst, uiCmdLast)),
      m_pToolRTC(pToolRTC && pToolRTC->IsDerivedFrom(RUNTIME_CLASS(CBCGUserTool)) ? pToolRTC
                                                                                  : RUNTIME_CLASS(CBCGUserTool)),
      m_uiArgumentsMenuID(uArgMenuID),
      m_uiInitialDirMenuID(uInitDirMenuID) {}

CBCGUserToolsManager::~CBCGUserToolsManager() = default;

void CBCGUserToolsManager::Renumber() {
  // With m_uiCmdFirst 100, three tools get 100, 101 and 102; after the second is removed, the
  // third becomes 101. A command kept from before a change may thus name another tool.
  for (std::size_t i = 0; i < m_tools.size(); ++i) m_tools[i]->m_uiCmdId = m_uiCmdFirst + static_cast<UINT>(i);
}

CBCGUserTool* CBCGUserToolsManager::CreateNewTool() {
  if (static_cast<int>(m_tools.size()) >= GetMaxTools()) return nullptr;
  std::unique_ptr<CObject> object(m_pToolRTC->CreateObject());
  auto* tool = dynamic_cast<CBCGUserTool*>(object.get());
  if (!tool) return nullptr;
  object.release();
  m_tools.emplace_back(tool);
  Renumber();
  return tool;
}

// The tool is destroyed here, so pTool is dead after TRUE. A pointer that is not in the list, null
// included, gives FALSE.
BOOL CBCGUserToolsManager::RemoveTool(CBCGUserTool* pTool) {
  const auto it = std::find_if(m_tools.begin(), m_tools.end(), [pTool](const auto& t) { return t.get() == pTool; });
  if (it == m_tools.end()) return FALSE;
  m_tools.erase(it);
  Renumber();
  return TRUE;
}

BOOL CBCGUserToolsManager::MoveToolUp(CBCGUserTool* pTool) {
  const auto it = std::find_if(m_tools.begin(), m_tools.end(), [pTool](const auto& t) { return t.get() == pTool; });
  if (it == m_tools.end() || it == m_tools.begin()) return FALSE;
  // Just the owning pointers trade places. The tools stay where they are in memory, so pointers
  // held by callers remain good, while the two commands are exchanged.
  std::iter_swap(it, it - 1);
  Renumber();
  return TRUE;
}

BOOL CBCGUserToolsManager::MoveToolDown(CBCGUserTool* pTool) {
  const auto it = std::find_if(m_tools.begin(), m_tools.end(), [pTool](const auto& t) { return t.get() == pTool; });
  if (it == m_tools.end() || it + 1 == m_tools.end()) return FALSE;
  std::iter_swap(it, it + 1);
  Renumber();
  return TRUE;
}

void CBCGUserToolsManager::RemoveAllTools() { m_tools.clear(); }

CBCGUserTool* CBCGUserToolsManager::FindTool(UINT uiCmdId) const {
  for (const auto& t : m_tools) {
    if (t->m_uiCmdId == uiCmdId) return t.get();
  }
  return nullptr;
}

BOOL CBCGUserToolsManager::InvokeTool(UINT uiCmdId) {
  CBCGUserTool* tool = FindTool(uiCmdId);
  return tool ? tool->Invoke() : FALSE;
}

std::vector<CBCGUserTool*> CBCGUserToolsManager::GetUserTools() const {
  std::vector<CBCGUserTool*> out;
  for (const auto& t : m_tools) out.push_back(t.get());
  return out;
}

BOOL CBCGUserToolsManager::SaveState(const char* lpszProfileName) {
  const std::vector<BYTE> block = orv::WriteArchiveBlock([this](CArchive& ar) {
    ar << static_cast<int>(m_tools.size());
    // WriteObject stores the class with the object, so a tool of a class derived from CBCGUserTool
    // comes back as that class.
    for (const auto& t : m_tools) ar.WriteObject(t.get());
  });
  return orv::AppProfile().WriteProfileBinary(lpszProfileName, kToolsEntry, block.data(),
                                              static_cast<UINT>(block.size()));
}

BOOL CBCGUserToolsManager::LoadState(const char* lpszProfileName) {
  std::vector<BYTE> block;
  if (!orv::AppProfile().GetProfileBinary(lpszProfileName, kToolsEntry, block)) return FALSE;
  // Tools are gathered here first, so a block that fails halfway frees what it read and leaves
  // m_tools unchanged.
  std::vector<std::unique_ptr<CBCGUserTool>> read;
  const bool ok = orv::ReadArchiveBlock(block, [&](CArchive& ar) {
    int count = 0;
    ar >> count;
    if (count < 0 || count > kMaxStoredTools) AfxThrowArchiveException(CArchiveException::badIndex);
    for (int i = 0; i < count; ++i) {
      CObject* object = ar.ReadObject(RUNTIME_CLASS(CBCGUserTool));
      if (!object) AfxThrowArchiveException(CArchiveException::badClass);
      // A reference back to a tool read before would list it twice, with two owners.
      if (std::any_of(read.begin(), read.end(), [object](const auto& t) { return t.get() == object; }))
        AfxThrowArchiveException(CArchiveException::badIndex);
      read.emplace_back(static_cast<CBCGUserTool*>(object));
    }
  });
  if (!ok) return FALSE;
  // The command range may be smaller than when the state was saved: 12 stored tools in a range of
  // 10 keep the first ten, and the rest are destroyed.
  if (static_cast<int>(read.size()) > GetMaxTools()) read.resize(static_cast<std::size_t>(GetMaxTools()));
  m_tools = std::move(read);
  Renumber();
  return TRUE;
}
