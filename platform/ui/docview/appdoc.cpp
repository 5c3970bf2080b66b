// The document side of the application object: its document manager, File/New and File/Open,
// the recent-file list and the exit command.
#include "ui/docview/doc.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "ui/core/winapp.h"

// Menu commands arrive through this map and are passed on to two helpers, the document manager and
// the recent-file list. Either pointer may be null, so the forwarding methods test it and fall
// back to a neutral result. The range entry hands the chosen ID to OnOpenRecentFile, which turns
// it into a list index.
BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
ON_COMMAND_RANGE(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE16, &CWinApp::OnOpenRecentFile)
ON_UPDATE_COMMAND_UI(ID_FILE_MRU_FILE1, &CWinApp::OnUpdateRecentFileMenu)
ON_COMMAND(ID_APP_EXIT, &CWinApp::OnAppExit)
END_MESSAGE_MAP()

void CWinApp::ReleaseDocuments() {
  // Clearing each pointer after its delete makes a second call harmless and sends later calls down
  // the branches for a null manager or list.
  delete m_pDocManager;
  m_pDocManager = nullptr;
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
}

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate) {
  // The manager is made on demand here and in DoPromptFileName; the other methods only use one
  // that already exists.
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const {
  // A null position ends a caller's template loop before its first step.
  return m_pDocManager ? m_pDocManager->GetFirstDocTemplatePosition() : nullptr;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const {
  return m_pDocManager ? m_pDocManager->GetNextDocTemplate(pos) : nullptr;
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager ? m_pDocManager->GetOpenDocumentCount() : 0; }

// Without a manager there is nothing to save, so TRUE lets the caller go on.
BOOL CWinApp::SaveAllModified() { return m_pDocManager ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession) {
  if (m_pDocManager) m_pDocManager->CloseAllDocuments(bEndSession);
}

BOOL CWinApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                               CDocTemplate* pTemplate) {
  if (!m_pDocManager) m_pDocManager = new CDocManager;
  return m_pDocManager->DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

void CWinApp::RegisterShellFileTypes(BOOL bCompat) {
  if (m_pDocManager) m_pDocManager->RegisterShellFileTypes(bCompat);
}

void CWinApp::UnregisterShellFileTypes() {
  if (m_pDocManager) m_pDocManager->UnregisterShellFileTypes();
}

// Files reach the program on its command line (ProcessShellCommand); nothing else to set up.
void CWinApp::EnableShellOpen() {}

CDocument* CWinApp::OpenDocumentFile(const char* lpszFileName) {
  return m_pDocManager ? m_pDocManager->OpenDocumentFile(lpszFileName) : nullptr;
}

void CWinApp::OnFileNew() {
  if (m_pDocManager) m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen() {
  if (m_pDocManager) m_pDocManager->OnFileOpen();
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU) {
  // A repeated call replaces the list, and a size of 0 leaves none. The cap of 16 matches the ID
  // range in the message map: a request for 20 gives 16 entries.
  delete m_pRecentFileList;
  m_pRecentFileList = nullptr;
  if (nMaxMRU == 0) return;
  m_pRecentFileList = new CRecentFileList(ID_FILE_MRU_FILE1, "Recent File List", "File%d",
                                          static_cast<int>(std::min<UINT>(nMaxMRU, 16)));
  m_pRecentFileList->ReadList();
}

void CWinApp::SaveStdProfileSettings() {
  if (m_pRecentFileList) m_pRecentFileList->WriteList();
}

void CWinApp::AddToRecentFileList(const char* lpszPathName) {
  if (m_pRecentFileList) m_pRecentFileList->Add(lpszPathName);
}

void CWinApp::OnUpdateRecentFileMenu(CCmdUI* pCmdUI) {
  if (!m_pRecentFileList) {
    pCmdUI->Enable(FALSE);
    return;
  }
  m_pRecentFileList->UpdateMenu(pCmdUI);
}

void CWinApp::OnOpenRecentFile(UINT nID) {
  if (!m_pRecentFileList) return;
  const int index = static_cast<int>(nID) - static_cast<int>(ID_FILE_MRU_FILE1);
  // The path is copied, so it stays valid if opening the file changes the list.
  const CString path = (*m_pRecentFileList)[index];
  if (path.IsEmpty()) return;
  // An entry that yields no document is dropped; the pointer is tested again in case the list went
  // away during the open.
  if (!OpenDocumentFile(path) && m_pRecentFileList) m_pRecentFileList->Remove(index);
}

void CWinApp::OnAppExit() {
  // WM_CLOSE runs the main window's own close handling, so that window decides what leaving
  // involves.
  if (CWnd* main = m_pMainWnd; main && main->GetSafeHwnd()) main->SendMessage(WM_CLOSE);
}
