// The application object.
//
// CWinApp lives on the GUI (main) thread. Its Run is the program's message loop: it takes each
// message (serving Qt events and sent calls while it waits), offers it to PreTranslateMessage,
// dispatches it, and when no message waits it calls OnIdle(0), OnIdle(1), ... until OnIdle returns
// FALSE; any message other than a paint, a system timer or a repeated mouse move starts a new idle
// series at 0. OnIdle(0) updates the command user interface of the main window (it sends
// WM_IDLEUPDATECMDUI to it and its descendants) and returns TRUE; OnIdle(1) returns FALSE. Run ends
// at WM_QUIT and returns ExitInstance(), by default the WM_QUIT's exit code.
//
// A program may replace Run with its own loop built from PumpMessage, IsIdleMessage, OnIdle and
// orv::PeekNextMessage / orv::WaitForInput (msgloop.h).
//
// Thread messages (posted with a null window to the application's thread) reach
// ON_THREAD_MESSAGE entries of the application's message map, then OnThreadMessage.
//
// Documents (appdoc.cpp): the application keeps the document manager (its templates, File/New,
// File/Open) and the recent-file list; its message map answers the recent-file commands and
// ID_APP_EXIT. ExitInstance writes the recent-file list back to the profile.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/thread.h"
#include "base/types.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/wnd.h"

class CDocManager;
class CDocTemplate;
class CDocument;
class CRecentFileList;

class CCommandLineInfo : public CObject {
public:
  enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };
  CCommandLineInfo() = default;
  ~CCommandLineInfo() override = default;

  // One argument: bFlag when it started with '-' or '/' (then without it), bLast for the last one.
  virtual void ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast);

  BOOL m_bShowSplash = TRUE;
  BOOL m_bRunEmbedded = FALSE;
  BOOL m_bRunAutomated = FALSE;
  int m_nShellCommand = FileNew;
  CString m_strFileName;
  CString m_strPrinterName;
  CString m_strDriverName;
  CString m_strPortName;
};

class CWinApp : public CCmdTarget {
  DECLARE_DYNAMIC(CWinApp)
public:
  // Becomes the application object (AfxGetApp) of the process.
  explicit CWinApp(const char* lpszAppName = nullptr);
  ~CWinApp() override;

  virtual BOOL InitInstance();
  virtual int Run();
  virtual BOOL OnIdle(LONG lCount);
  virtual int ExitInstance();
  virtual BOOL PreTranslateMessage(MSG* pMsg);
  // Takes and routes one message; FALSE at WM_QUIT.
  virtual BOOL PumpMessage();
  virtual BOOL IsIdleMessage(MSG* pMsg);
  // Handles a thread message not taken by the message map; TRUE when handled.
  virtual BOOL OnThreadMessage(MSG& msg);
  // Dispatches a thread message (hwnd null) to the map, then OnThreadMessage.
  void DispatchThreadMessage(MSG& msg);
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Command line (argv without the program name). ParseCommandLine feeds each argument to
  // rCmdInfo.ParseParam, as a switch when it starts with '-', or with '/' and holds no other '/'
  // ("/Unregister"; "/home/ana/x.cgd" is a path); ProcessShellCommand acts on the shell command it
  // found.
  void SetCommandLine(int argc, const char* const* argv);
  void ParseCommandLine(CCommandLineInfo& rCmdInfo);
  BOOL ProcessShellCommand(CCommandLineInfo& rCmdInfo);
  // Opens a document through the document manager (null without one, or when it fails).
  virtual CDocument* OpenDocumentFile(const char* lpszFileName);
  virtual void OnFileNew();
  void OnFileOpen();

  // ---- documents (appdoc.cpp)
  // Adds a template to the document manager (made when missing); the manager owns it.
  void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  int GetOpenDocumentCount();
  virtual BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  void RegisterShellFileTypes(BOOL bCompat = FALSE);
  void UnregisterShellFileTypes();
  void EnableShellOpen();
  // Reads the recent-file list (nMaxMRU entries, 0 for none) from the profile.
  void LoadStdProfileSettings(UINT nMaxMRU = 4);
  void SaveStdProfileSettings();
  virtual void AddToRecentFileList(const char* lpszPathName);
  void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);
  // Opens recent file nID - ID_FILE_MRU_FILE1; a file that cannot be opened leaves the list.
  void OnOpenRecentFile(UINT nID);
  // Closes the main window (WM_CLOSE), which ends the program.
  void OnAppExit();

  CDocManager* m_pDocManager = nullptr;          // owned
  CRecentFileList* m_pRecentFileList = nullptr;  // owned

  // Wait cursor: 1 begins, -1 ends, 0 restores after something changed the cursor.
  virtual void DoWaitCursor(int nCode);
  HCURSOR LoadStandardCursor(const char* lpszCursorName) const;
  HCURSOR LoadCursor(UINT nIDResource) const;

  // Nesting depth of Run on the calling thread (the window layer's drain uses it).
  static int RunDepth();

  const char* m_pszAppName = nullptr;
  const char* m_pszExeName = nullptr;
  CWnd* m_pMainWnd = nullptr;
  DWORD m_nThreadID = 0;
  int m_nCmdShow = SW_SHOWNORMAL;
  MSG m_msgCur{};
  std::vector<CString> m_args;

  DECLARE_MESSAGE_MAP()

protected:
  // Deletes the document manager (and its templates) and the recent-file list.
  void ReleaseDocuments();
  CPoint m_ptCursorLast{-1, -1};
  UINT m_nMsgLast = 0;
  int m_nExitCode = 0;
  CString m_strAppName;
};

CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();
const char* AfxGetAppName();
