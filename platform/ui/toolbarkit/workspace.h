// The tool-bar kit's workspace: the object (a base of the application) that owns the kit's
// managers and keeps the state of the bars, keys, views and tools in the profile.
//
// State. Everything lies in the application profile below the registry base (SetRegistryBase;
// "Workspace" unless set): the bars (which are shown, where they are docked, the buttons of each
// tool bar, the user tool bars), the keyboard manager's tables, the mouse manager's double-click
// commands and the user tools. A kit frame (CBCGMDIFrameWnd) loads the state once it is created
// (LoadFrame) and saves it when it closes. State that cannot be read (damaged, from another
// version) is left aside: the bars keep what the program gave them and nothing else is lost.
//
// Managers.
//   CBCGContextMenuManager  named context menus by resource id (AddMenu); ShowPopupMenu shows the
//                           first pop-up of a registered menu at a point as a CBCGPopupMenu.
//   CBCGKeyboardManager     the accelerator tables of the frames and templates, which the user
//                           may change (UpdateAcellTable); the changed tables are the ones frames
//                           and templates translate keys with, also those created later.
//   CBCGMouseManager        views by id and name (AddView), each with the command a double click
//                           in it runs.
//   CBCGUserToolsManager    the user tools (usertools.h).
//
// The visual manager only records which look the program chose: the kit draws one look.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CArchive;
class CBCGMDIFrameWnd;
class CBCGUserToolsManager;
class CDocTemplate;
class CFrameWnd;
class CMultiDocTemplate;
class CWnd;

class CBCGContextMenuManager {
public:
  CBCGContextMenuManager();
  ~CBCGContextMenuManager();

  // Registers menu resource uiMenuResId under a name. FALSE when no resource table has it.
  BOOL AddMenu(const char* lpszName, UINT uiMenuResId);
  // The registered menu (null when not registered); the manager keeps it.
  HMENU GetMenuById(UINT uiMenuResId) const;
  HMENU GetMenuByName(const char* lpszName, UINT* puiOrigResID = nullptr) const;
  std::vector<CString> GetMenuNames() const;
  // Shows the first pop-up of registered menu uiMenuResId at the screen point; the command goes to
  // pWndOwner's frame (bOwnMessage: to pWndOwner). FALSE when the menu is not registered or
  // nothing could be shown.
  BOOL ShowPopupMenu(UINT uiMenuResId, int x, int y, CWnd* pWndOwner, BOOL bOwnMessage = FALSE);
  // Shows a menu and returns the chosen command (0: none) without sending it.
  UINT TrackPopupMenu(HMENU hMenuPopup, int x, int y, CWnd* pWndOwner);

private:
  struct Entry {
    CString name;
    UINT id = 0;
    HMENU menu = nullptr;
  };
  std::vector<Entry> m_menus;
};

class CBCGKeyboardManager {
public:
  CBCGKeyboardManager();
  ~CBCGKeyboardManager();

  // Replaces the accelerator table of a template (or, without one, of pDefaultFrame's resource):
  // the frames that translate with it and the ones made later use the new keys.
  BOOL UpdateAcellTable(CMultiDocTemplate* pTemplate, const ACCEL* lpAccel, int nSize,
                        CFrameWnd* pDefaultFrame = nullptr);
  // The table of resource uiResId; pFrame is a frame being loaded with it (not yet the main
  // window).
  BOOL UpdateAcellTable(UINT uiResId, const ACCEL* lpAccel, int nSize, CFrameWnd* pFrame = nullptr);
  // The table frames translate resource uiResId's keys with (null when it has none).
  const std::vector<ACCEL>* GetTable(UINT uiResId) const;
  // The text of the first key of uiCmd in the frame's table ("Ctrl+N", "Alt+P", "Mayús+F5"):
  // an MDI child's shared table, or the frame's own. FALSE when no key runs it.
  BOOL FindDefaultAccelerator(UINT uiCmd, CString& str, CFrameWnd* pWndFrame, BOOL bIsDefaultFrame = TRUE) const;
  // Gives back the libraries' tables.
  void ResetAll();

  // The changed tables in the profile section (one binary value).
  BOOL SaveState(const char* lpszProfileName);
  BOOL LoadState(const char* lpszProfileName, CFrameWnd* pDefaultFrame = nullptr);

  // The text of one key ("Ctrl+Mayús+F12").
  static CString KeyText(const ACCEL& accel);

private:
  void Apply(UINT uiResId, const std::vector<ACCEL>* previous, CFrameWnd* pFrame);
  std::map<UINT, std::vector<ACCEL>> m_tables;
};

class CBCGMouseManager {
public:
  // Registers a view kind: its id, its name and an icon id. FALSE for an id or a name taken.
  BOOL AddView(int iViewId, const char* lpszViewName, UINT uiIconId = 0);
  int GetViewIdByName(const char* lpszName) const;
  std::vector<CString> GetViewNames() const;
  UINT GetViewIconId(int iViewId) const;
  // The command a double click in the view runs (0: none).
  BOOL SetCommandForDblClick(int iViewId, UINT uiCmd);
  UINT GetViewDblClickCommand(int iViewId) const;

  BOOL SaveState(const char* lpszProfileName);
  BOOL LoadState(const char* lpszProfileName);

private:
  struct View {
    int id = 0;
    CString name;
    UINT icon = 0;
    UINT command = 0;
  };
  std::vector<View> m_views;
};

class CBCGVisualManager : public CObject {
  DECLARE_DYNCREATE(CBCGVisualManager)
public:
  CBCGVisualManager();
  ~CBCGVisualManager() override;
  // The manager in use, made from the default class on first use.
  static CBCGVisualManager* GetInstance();
  // The class of the manager made from now on (the present one is deleted).
  static void SetDefaultManager(CRuntimeClass* pRTI);
  // Repaints every window of the program.
  static void RedrawAll();
};

class CBCGVisualManagerXP : public CBCGVisualManager {
  DECLARE_DYNCREATE(CBCGVisualManagerXP)
public:
  static void SetLook2000(BOOL bLook2000 = TRUE) { s_bLook2000 = bLook2000; }
  static BOOL IsLook2000() { return s_bLook2000; }

private:
  static BOOL s_bLook2000;
};

class CBCGWorkspace {
public:
  // The first workspace made is the process's (the kit's frames and bars find it).
  CBCGWorkspace();
  virtual ~CBCGWorkspace();
  CBCGWorkspace(const CBCGWorkspace&) = delete;
  CBCGWorkspace& operator=(const CBCGWorkspace&) = delete;

  static CBCGWorkspace* GetInstance();

  // The profile section below which the kit keeps its state.
  BOOL SetRegistryBase(const char* lpszSectionName = nullptr);
  CString GetRegistryBase() const { return m_strRegSection; }
  // "<base>\<add>".
  CString GetRegSectionPath(const char* lpszSectionAdd = "") const;

  BOOL InitMouseManager();
  BOOL InitContextMenuManager();
  BOOL InitKeyboardManager();
  // User tools: uiCmdToolsDummy is the menu placeholder replaced by the tools, uiCmdFirst..Last
  // their commands, pToolRTC the class of a tool (CBCGUserTool or derived). The menu ids of the
  // argument and folder helpers are accepted (0: none).
  BOOL EnableUserTools(UINT uiCmdToolsDummy, UINT uiCmdFirst, UINT uiCmdLast, CRuntimeClass* pToolRTC = nullptr,
                       UINT uArgMenuID = 0, UINT uInitDirMenuID = 0);

  CBCGMouseManager* GetMouseManager() const { return m_pMouseManager.get(); }
  CBCGContextMenuManager* GetContextMenuManager() const { return m_pContextMenuManager.get(); }
  CBCGKeyboardManager* GetKeyboardManager() const { return m_pKeyboardManager.get(); }
  CBCGUserToolsManager* GetUserToolsManager() const { return m_pUserToolsManager.get(); }

  // The context-menu manager's ShowPopupMenu at a screen point.
  BOOL ShowPopupMenu(UINT uiMenuResId, const CPoint& point, CWnd* pWnd);

  // Called once, before the state is first loaded: the program registers its views and menus.
  virtual void PreLoadState() {}
  virtual void LoadCustomState() {}
  virtual void SaveCustomState() {}
  // The whole state for a frame (the frame calls them); FALSE when something could not be read
  // or written (what could be is kept).
  virtual BOOL LoadState(CBCGMDIFrameWnd* pFrame, const char* lpszSectionName = nullptr);
  virtual BOOL SaveState(CBCGMDIFrameWnd* pFrame, const char* lpszSectionName = nullptr);
  // Whether any bar state was saved.
  BOOL IsStateExists(const char* lpszSectionName = nullptr) const;

  // Releases the managers (the kit's clean-up).
  void CleanUp();

protected:
  CString m_strRegSection = "Workspace";
  std::unique_ptr<CBCGMouseManager> m_pMouseManager;
  std::unique_ptr<CBCGContextMenuManager> m_pContextMenuManager;
  std::unique_ptr<CBCGKeyboardManager> m_pKeyboardManager;
  std::unique_ptr<CBCGUserToolsManager> m_pUserToolsManager;
  bool m_bPreLoaded = false;
};

// The kit's resource library and clean-up: the handle is only recorded (texts and pictures come
// from the resource tables); BCGCBCleanUp releases the visual manager, the image collection and
// the workspace's managers.
void BCGCBSetResourceHandle(HINSTANCE hinstResDLL);
HINSTANCE BCGCBGetResourceHandle();
void BCGCBCleanUp();

namespace orv {

// A block written through an archive, and reading one back: false when the block is damaged or
// short (the reader's exception is caught and released).
std::vector<BYTE> WriteArchiveBlock(const std::function<void(CArchive&)>& write);
bool ReadArchiveBlock(const std::vector<BYTE>& block, const std::function<void(CArchive&)>& read);

// Writes the bars of a frame (visibility, docking rows, buttons, user tool bars) into a block, and
// applies such a block to a frame. ApplyBarState returns false (and changes nothing) for a block
// it cannot read.
std::vector<BYTE> SaveBarState(CBCGMDIFrameWnd* pFrame);
bool ApplyBarState(CBCGMDIFrameWnd* pFrame, const std::vector<BYTE>& block);

}  // namespace orv
