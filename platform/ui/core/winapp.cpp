/*
 * Holds the application object and runs its message loop. The constructor publishes the object
 * through g_app, which the Afx functions read and the destructor clears. Run alternates idle work
 * with PumpMessage, which routes one message at a time until the quit message ends the loop
 * through ExitInstance. Command line arguments pass from SetCommandLine through ParseCommandLine
 * into a CCommandLineInfo, which ProcessShellCommand then carries out.
 */
#include "ui/core/winapp.h"

#include "ui/core/cursors.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnddata.h"

#include "base/msgbox.h"
#include "base/sync.h"
#include "base/thread.h"

#include <atomic>
#include <cstring>

namespace {
std::atomic<CWinApp*> g_app{nullptr};
thread_local int t_runDepth = 0;
}  // namespace

CWinApp* AfxGetApp() { return g_app.load(); }

CWnd* AfxGetMainWnd() {
  CWinApp* app = AfxGetApp();
  return app ? app->m_pMainWnd : nullptr;
}

// Never returns null: without an application or a name the result is an empty string.
const char* AfxGetAppName() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pszAppName ? app->m_pszAppName : "";
}

// ---------------------------------------------------------------------------------------------

void CCommandLineInfo::ParseParam(const char* pszParam, BOOL bFlag, BOOL /*bLast*/) {
  if (!pszParam) return;
  if (bFlag) {
    if (strcasecmp(pszParam, "Embedding") == 0) {
      m_bRunEmbedded = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(pszParam, "Automation") == 0) {
      m_bRunAutomated = TRUE;
      m_bShowSplash = FALSE;
    } else if (strcasecmp(pszParam, "Unregister") == 0 || strcasecmp(pszParam, "Unregserver") == 0) {
      m_nShellCommand = AppUnregister;
    } else if (strcasecmp(pszParam, "Register") == 0 || strcasecmp(pszParam, "Regserver") == 0) {
      m_nShellCommand = AppRegister;
    } else if (strcasecmp(pszParam, "p") == 0) {
      m_nShellCommand = FilePrint;
    } else if (strcasecmp(pszParam, "dde") == 0) {
      m_nShellCommand = FileDDE;
    }
    return;
  }
  if (m_strFileName.IsEmpty()) {
    m_strFileName = pszParam;
    // A file name turns only the FileNew command into FileOpen, so a switch keeps its meaning in
    // either order: "/p a.txt" and "a.txt /p" both end as FilePrint. Later file names are ignored.
    if (m_nShellCommand == FileNew) m_nShellCommand = FileOpen;
  }
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CWinApp, CCmdTarget)

CWinApp::CWinApp(const char* lpszAppName) {
  m_strAppName = lpszAppName ? lpszAppName : "Orvantis";
  // Both name pointers borrow the buffer of m_strAppName, so that string must not change while
  // they are in use.
  m_pszAppName = m_strAppName.GetString();
  m_pszExeName = m_pszAppName;
  m_nThreadID = GetCurrentThreadId();
  g_app = this;
  orv::SetMessageBoxCaption(m_pszAppName);
}

CWinApp::~CWinApp() {
  ReleaseDocuments();
  CWinApp* self = this;
  // Clears the global only if it still names this object; an application constructed later has
  // replaced it and must stay registered.
  g_app.compare_exchange_strong(self, nullptr);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::RunDepth() { return t_runDepth; }

int CWinApp::Run() {
  ++t_runDepth;
  // The destructor lowers the depth on every way out of Run, an exception included.
  struct Depth {
    ~Depth() { --t_runDepth; }
  } depth;
  m_nThreadID = GetCurrentThreadId();
  BOOL bIdle = TRUE;
  LONG lIdleCount = 0;
  MSG peek;
  for (;;) {
    // With the base OnIdle, an empty queue gives two calls: count 0 returns TRUE, count 1 returns
    // FALSE. The loop then blocks in PumpMessage until a message arrives, and only one that
    // IsIdleMessage accepts starts the idle work again.
    while (bIdle && !orv::PeekNextMessage(peek, false)) {
      if (!OnIdle(lIdleCount++)) bIdle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (orv::PeekNextMessage(peek, false));
  }
}

BOOL CWinApp::PumpMessage() {
  if (!orv::GetNextMessage(m_msgCur)) {
    m_nExitCode = static_cast<int>(m_msgCur.wParam);
    return FALSE;
  }
  orv::RouteMessage(m_msgCur);
  return TRUE;
}

// A mouse move counts only if the position or the message differs from the last one. Two
// WM_MOUSEMOVE at (10, 10) give TRUE, then FALSE, so a resting pointer does not keep restarting
// the idle work.
BOOL CWinApp::IsIdleMessage(MSG* pMsg) {
  if (pMsg->message == WM_MOUSEMOVE || pMsg->message == WM_NCMOUSEMOVE) {
    const CPoint pt = pMsg->pt;
    if (m_ptCursorLast == pt && pMsg->message == m_nMsgLast) return FALSE;
    m_ptCursorLast = pt;
    m_nMsgLast = pMsg->message;
    return TRUE;
  }
  return pMsg->message != WM_PAINT && pMsg->message != WM_SYSTIMER && pMsg->message != WM_ORV_DELIVERSENT;
}

BOOL CWinApp::OnIdle(LONG lCount) {
  if (lCount <= 0) {
    CWnd* main = m_pMainWnd;
    if (main && IsWindow(main->m_hWnd) && main->IsWindowVisible()) {
      orv::CallWindowProcDirect(main, WM_IDLEUPDATECMDUI, TRUE, 0);
      // The update just handled may have destroyed the window, so the handle is tested again.
      if (IsWindow(main->m_hWnd)) main->SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    }
  }
  return lCount < 1;
}

// An override must call this one, or the profile settings are not saved at exit.
int CWinApp::ExitInstance() {
  SaveStdProfileSettings();
  return m_nExitCode;
}

BOOL CWinApp::PreTranslateMessage(MSG* pMsg) {
  if (!pMsg->hwnd) return FALSE;
  return CWnd::WalkPreTranslateTree(m_pMainWnd ? m_pMainWnd->m_hWnd : nullptr, pMsg);
}

BOOL CWinApp::OnThreadMessage(MSG& /*msg*/) { return FALSE; }

// Tries a timer procedure first, then the message map, then OnThreadMessage. A map handler that
// returns FALSE lets the message go on to OnThreadMessage.
void CWinApp::DispatchThreadMessage(MSG& msg) {
  if (msg.message == WM_TIMER && msg.lParam != 0) {
    ::DispatchMessage(&msg);  // a thread timer's procedure
    return;
  }
  if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(msg.message)) {
    AFX_MSGCALL c;
    c.message = msg.message;
    c.wParam = msg.wParam;
    c.lParam = msg.lParam;
    if (e->pfn(this, c)) return;
  }
  OnThreadMessage(msg);
}

// Reaches the constructing thread until Run stores the thread it runs on.
BOOL CWinApp::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::PostThreadMessage(m_nThreadID, message, wParam, lParam);
}

// ParseCommandLine reads every entry from index 0, so argv must not begin with the program's path,
// which would be taken for the file to open.
void CWinApp::SetCommandLine(int argc, const char* const* argv) {
  m_args.clear();
  for (int i = 0; i < argc; ++i) m_args.emplace_back(argv[i] ? argv[i] : "");
}

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo) {
  for (std::size_t i = 0; i < m_args.size(); ++i) {
    const char* p = m_args[i].GetString();
    // A switch starts with '-' or '/'; an absolute path starts with '/' too, but a switch name
    // holds no further '/'.
    const BOOL flag = (p[0] == '-' || (p[0] == '/' && std::strchr(p + 1, '/') == nullptr)) ? TRUE : FALSE;
    rCmdInfo.ParseParam(flag ? p + 1 : p, flag, i + 1 == m_args.size());
  }
}

// FALSE covers a document that did not open as well as the commands not carried out here,
// FilePrint and FileDDE among them.
BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo) {
  switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNothing: return TRUE;
    case CCommandLineInfo::FileNew: OnFileNew(); return TRUE;
    case CCommandLineInfo::FileOpen: return OpenDocumentFile(rCmdInfo.m_strFileName) ? TRUE : FALSE;
    case CCommandLineInfo::AppRegister:
    case CCommandLineInfo::AppUnregister: return FALSE;  // nothing to register here; the program ends
    default: return FALSE;
  }
}

void CWinApp::DoWaitCursor(int nCode) { orv::DoWaitCursor(nCode); }

HCURSOR CWinApp::LoadStandardCursor(const char* lpszCursorName) const { return ::LoadCursor(nullptr, lpszCursorName); }

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return orv::LoadCursorResource(nIDResource); }
