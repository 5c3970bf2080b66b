// User tools: programs the user adds to the tools menu, each with a caption, a command, its
// arguments and the folder it starts in.
//
// The manager hands out the commands of its range in order; the kit's frames replace the menu
// placeholder command by one item per tool and run a tool when its command arrives. A tool starts
// its program detached: the command is looked up on the PATH unless it holds a '/', the arguments
// are split as a shell would (quotes group words), and an empty folder means the current one.
// A program that cannot be started is reported to the user.
#pragma once

#include "base/cstring.h"
#include "base/object.h"

#include <memory>
#include <vector>

class CBCGUserTool : public CObject {
  DECLARE_SERIAL(CBCGUserTool)
public:
  CBCGUserTool();
  ~CBCGUserTool() override;

  // Starts the program; FALSE (and a message box) when it cannot be started.
  virtual BOOL Invoke();
  void Serialize(CArchive& ar) override;
  UINT GetCommandId() const { return m_uiCmdId; }

  CString m_strLabel;
  CString m_strCommand;
  CString m_strArguments;
  CString m_strInitialDirectory;

private:
  friend class CBCGUserToolsManager;
  UINT m_uiCmdId = 0;
};

class CBCGUserToolsManager {
public:
  CBCGUserToolsManager(UINT uiCmdToolsDummy, UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC,
                       UINT uArgMenuID = 0, UINT uInitDirMenuID = 0);
  ~CBCGUserToolsManager();
  CBCGUserToolsManager(const CBCGUserToolsManager&) = delete;
  CBCGUserToolsManager& operator=(const CBCGUserToolsManager&) = delete;

  // A new tool with the next free command; null when every command is taken.
  CBCGUserTool* CreateNewTool();
  BOOL RemoveTool(CBCGUserTool* pTool);
  BOOL MoveToolUp(CBCGUserTool* pTool);
  BOOL MoveToolDown(CBCGUserTool* pTool);
  void RemoveAllTools();

  BOOL IsUserToolCmd(UINT uiCmdId) const { return uiCmdId >= m_uiCmdFirst && uiCmdId <= m_uiCmdLast; }
  UINT GetToolsEntryCmd() const { return m_uiCmdToolsDummy; }
  UINT GetFirstCmd() const { return m_uiCmdFirst; }
  UINT GetLastCmd() const { return m_uiCmdLast; }
  int GetMaxTools() const { return static_cast<int>(m_uiCmdLast - m_uiCmdFirst + 1); }
  CBCGUserTool* FindTool(UINT uiCmdId) const;
  // Runs the tool of the command; FALSE when there is none or it cannot start.
  BOOL InvokeTool(UINT uiCmdId);
  // The tools in menu order.
  std::vector<CBCGUserTool*> GetUserTools() const;
  UINT GetArgumentsMenuID() const { return m_uiArgumentsMenuID; }
  UINT GetInitialDirMenuID() const { return m_uiInitialDirMenuID; }

  // The tools as one binary value of the profile section.
  BOOL SaveState(const char* lpszProfileName);
  BOOL LoadState(const char* lpszProfileName);

private:
  void Renumber();
  UINT m_uiCmdToolsDummy;
  UINT m_uiCmdFirst;
  UINT m_uiCmdLast;
  CRuntimeClass* m_pToolRTC;
  UINT m_uiArgumentsMenuID;
  UINT m_uiInitialDirMenuID;
  std::vector<std::unique_ptr<CBCGUserTool>> m_tools;
};
