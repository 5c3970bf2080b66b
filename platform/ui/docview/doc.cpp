/*
 * Ties a document's views, title, path and modified flag together and moves its data between
 * Serialize and disk. Save commands run through DoFileSave and DoSave to OnSaveDocument, which
 * calls Serialize between GetFile and ReleaseFile; the new path is adopted only once that has
 * succeeded. The view list also governs lifetime: when RemoveView empties it, an auto-deleting
 * document closes and deletes itself. Code that can reach OnCloseDocument must therefore not touch
 * the document afterwards. Failures while loading or saving arrive as exceptions, are reported to
 * the user and become a FALSE result.
 */
#include "ui/docview/doc.h"

#include "ui/docview/erroresapertura.h"

#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "ui/docview/view.h"
#include "ui/core/cursors.h"
#include "ui/core/winapp.h"

#include "base/archive.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "base/strtable.h"

#include <algorithm>
#include <cerrno>

namespace {

// A file written beside its target and renamed over it when the save completes.
class SafeSaveFile : public CFile {
public:
  // ReleaseFile recognises this type with dynamic_cast, so a file of another type, such as one
  // from an overridden GetFile, is closed without any rename. The open file is the temporary one;
  // target is kept for the final step.
  CString target;
  CString temp;
};

// The first value that is not empty wins: the file name without its folder, then the title, then
// the untitled text. The question thus has a name to show even for a document without a path.
CString FileNameForPrompt(const CDocument& doc) {
  if (!doc.GetPathName().IsEmpty()) return CString(orv::FileName(doc.GetPathName()));
  if (!doc.GetTitle().IsEmpty()) return doc.GetTitle();
  return orv::FrameworkString(AFX_IDS_UNTITLED);
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

CDocument::CDocument() = default;

CDocument::~CDocument() {
  // Views can outlive the document, so their back pointers are cleared. The list is emptied
  // directly because RemoveView ends in OnChangedViewList, which could start OnCloseDocument on an
  // object already being destroyed.
  for (POSITION pos = m_viewList.GetHeadPosition(); pos;) m_viewList.GetNext(pos)->m_pDocument = nullptr;
  m_viewList.RemoveAll();
  if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* lpszTitle) {
  m_strTitle = lpszTitle ? lpszTitle : "";
  UpdateFrameCounts();
}

void CDocument::SetPathName(const char* lpszPathName, BOOL bAddToMRU) {
  const CString given = lpszPathName ? lpszPathName : "";
  // An empty path skips FullPath and stays empty, so a null or empty argument leaves the document
  // without a file, and DoFileSave will then ask for a name.
  m_strPathName = given.IsEmpty() ? given : CString(orv::FullPath(given));
  m_bEmbedded = FALSE;
  SetTitle(CString(orv::FileName(m_strPathName)));
  if (bAddToMRU && !m_strPathName.IsEmpty()) {
    if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
  }
}

BOOL CDocument::IsModified() { return m_bModified; }

void CDocument::SetModifiedFlag(BOOL bModified) { m_bModified = bModified ? TRUE : FALSE; }

POSITION CDocument::GetFirstViewPosition() const { return m_viewList.GetHeadPosition(); }

CView* CDocument::GetNextView(POSITION& rPosition) const { return m_viewList.GetNext(rPosition); }

void CDocument::AddView(CView* pView) {
  // A view is listed once at most. RemoveView takes out a single entry, so a duplicate would stay
  // behind as a pointer to a view that may be gone.
  if (!pView || m_viewList.Find(pView)) return;
  m_viewList.AddTail(pView);
  pView->m_pDocument = this;
  OnChangedViewList();
}

void CDocument::RemoveView(CView* pView) {
  POSITION pos = pView ? m_viewList.Find(pView) : nullptr;
  if (!pos) return;
  m_viewList.RemoveAt(pos);
  pView->m_pDocument = nullptr;
  // Must stay the last statement: if that was the last view, this call can delete the document.
  OnChangedViewList();
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    if (view != pSender) view->OnUpdate(pSender, lHint, pHint);
  }
}

void CDocument::OnChangedViewList() {
  if (m_viewList.IsEmpty() && m_bAutoDelete) {
    // The document may no longer exist after this call, so the method returns at once instead of
    // going on to the frame counts.
    OnCloseDocument();
    return;
  }
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // The distinct frames that show the document, in view order.
  std::vector<CFrameWnd*> frames;
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    CFrameWnd* frame = orv::IsShown(view) ? view->GetParentFrame() : nullptr;
    if (!orv::IsShown(frame)) continue;  // a hidden frame is not numbered
    if (frame && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  const bool several = frames.size() > 1;
  // Numbers follow the order of the view list: two shown frames get 1 and 2. A single one gets 0,
  // which clears the number it had while there were more.
  for (std::size_t i = 0; i < frames.size(); ++i) {
    frames[i]->m_nWindow = several ? static_cast<int>(i) + 1 : 0;
    frames[i]->OnUpdateFrameTitle(TRUE);
  }
}

void CDocument::DeleteContents() {}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  // With no path the next DoFileSave goes to Save As, so a new document cannot overwrite the file
  // this object held before.
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* lpszPathName) {
  CFileException fe;
  CFile* file = GetFile(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe);
  if (!file) {
    ReportSaveLoadException(lpszPathName, &fe, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  // The old contents are dropped only after the file has opened, so a path that cannot be opened
  // leaves the current data as it was.
  DeleteContents();
  SetModifiedFlag(TRUE);  // dirty while loading
  bool released = false;  // ReleaseFile owns the file once called, even when it throws
  try {
    CArchive ar(file, CArchive::load | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    // An empty file is accepted as an empty document: Serialize would hit the end of the file at
    // its first read, so the state left by DeleteContents stands.
    if (file->GetLength() != 0) Serialize(ar);
    ar.Close();
    released = true;
    ReleaseFile(file, FALSE);
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    if (!released) ReleaseFile(file, TRUE);
    DeleteContents();
    ReportSaveLoadException(lpszPathName, e, FALSE, AFX_IDP_FAILED_TO_OPEN_DOC);
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnSaveDocument(const char* lpszPathName) {
  CFileException fe;
  CFile* file = GetFile(lpszPathName, CFile::modeCreate | CFile::modeReadWrite | CFile::shareExclusive, &fe);
  if (!file) {
    ReportSaveLoadException(lpszPathName, &fe, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  bool released = false;  // ReleaseFile owns the file once called, even when it throws
  try {
    // bNoFlushOnDelete keeps the archive's destructor from writing while an exception unwinds; the
    // explicit Close below does the flushing.
    CArchive ar(file, CArchive::store | CArchive::bNoFlushOnDelete);
    ar.m_pDocument = this;
    Serialize(ar);
    // Flushes the buffered data, so it has to come before ReleaseFile, which closes the file and
    // puts it in the target's place. A write error that shows only here still reaches the handler
    // and aborts the save.
    ar.Close();
    released = true;
    ReleaseFile(file, FALSE);
  } catch (CException* e) {
    orv::ExceptionPtr hold(e);
    if (!released) ReleaseFile(file, TRUE);
    ReportSaveLoadException(lpszPathName, e, TRUE, AFX_IDP_FAILED_TO_SAVE_DOC);
    return FALSE;
  }
  // Reached only after ReleaseFile has succeeded, so a failed save leaves the document modified
  // and closing it will ask again.
  SetModifiedFlag(FALSE);
  return TRUE;
}

CFile* CDocument::GetFile(const char* lpszFileName, UINT nOpenFlags, CFileException* pError) {
  if (!lpszFileName || !*lpszFileName) {
    if (pError) *pError = CFileException(CFileException::badPath, ENOENT, lpszFileName);
    return nullptr;
  }
  // modeCreate is what tells a save from a load. A load opens the named file directly and needs no
  // temporary.
  if (!(nOpenFlags & CFile::modeCreate)) {
    auto file = std::make_unique<CFile>();
    if (!file->Open(lpszFileName, nOpenFlags, pError)) return nullptr;
    return file.release();
  }
  // Saving: into a temporary file beside the target, renamed over it by ReleaseFile.
  auto file = std::make_unique<SafeSaveFile>();
  const std::string target = orv::ResolvePath(lpszFileName);
  file->target = target;
  file->temp = orv::TemporaryNameBeside(target);
  if (!file->Open(file->temp, nOpenFlags, pError)) {
    // The error should name the file the user asked for, not the temporary one.
    if (pError) pError->m_strFileName = lpszFileName;
    return nullptr;
  }
  return file.release();
}

void CDocument::ReleaseFile(CFile* pFile, BOOL bAbort) {
  if (!pFile) return;
  // Ownership is taken first, so the file object is deleted on each way out, including the throws
  // below.
  std::unique_ptr<CFile> owned(pFile);
  auto* safe = dynamic_cast<SafeSaveFile*>(pFile);
  if (bAbort) {
    pFile->Abort();
    if (safe) orv::DeleteFile(safe->temp);
    return;
  }
  try {
    pFile->Close();  // a failed close throws: the caller reports it, the target is untouched
  } catch (CException*) {
    if (safe) orv::DeleteFile(safe->temp);
    throw;
  }
  if (safe && !orv::ReplaceFileAtomically(safe->temp, safe->target)) {
    // errno is copied before DeleteFile, whose own system calls could overwrite the reason for the
    // failed replacement.
    const int err = errno;
    orv::DeleteFile(safe->temp);
    CFileException::ThrowErrno(err, safe->target);
  }
}

void CDocument::ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (!bSaving && nIDPDefault == AFX_IDP_FAILED_TO_OPEN_DOC) {
    // The same form for every kind: the file, then what is wrong with it.
    CString extension;
    // The template's extension comes first; the one in the path serves only when there is no
    // template or it gives none.
    if (m_pDocTemplate) m_pDocTemplate->GetDocString(extension, CDocTemplate::filterExt);
    if (extension.IsEmpty()) extension = orv::ExtensionRuta(lpszPathName ? lpszPathName : "");
    AfxMessageBox(orv::TextoErrorApertura(lpszPathName ? lpszPathName : "", orv::MotivoExcepcionApertura(e, extension)),
                  MB_OK | MB_ICONEXCLAMATION, nIDPDefault);
    return;
  }
  CString message;
  const char* args[] = {lpszPathName ? lpszPathName : ""};
  AfxFormatStrings(message, orv::FrameworkString(nIDPDefault), args, 1);
  CString cause;
  if (e && e->GetErrorText(cause) && !cause.IsEmpty()) message += "\n" + cause;
  AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION, nIDPDefault);
}

void CDocument::OnCloseDocument() {
  // The frames go first; the document must outlive them.
  const BOOL autoDelete = m_bAutoDelete;
  // While this is FALSE, views leaving the list cannot start a second close through
  // OnChangedViewList and delete the document inside the loop.
  m_bAutoDelete = FALSE;
  // The head is fetched afresh on each pass because destroying one frame can remove several views.
  // The guard bounds the loop at 10000 passes if views keep appearing.
  for (int guard = 0; !m_viewList.IsEmpty() && guard < 10000; ++guard) {
    CView* view = m_viewList.GetHead();
    CFrameWnd* frame = view->GetSafeHwnd() ? view->GetParentFrame() : nullptr;
    if (frame) {
      PreCloseFrame(frame);
      frame->DestroyWindow();
    } else if (view->GetSafeHwnd()) {
      view->DestroyWindow();
    }
    if (!m_viewList.IsEmpty() && m_viewList.GetHead() == view) RemoveView(view);  // a view without a window
  }
  m_bAutoDelete = autoDelete;
  DeleteContents();
  if (m_bAutoDelete) delete this;
}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
  for (POSITION pos = GetFirstViewPosition(); pos;) {
    CView* view = GetNextView(pos);
    // With frames A and B on one document, closing A is allowed without a question; closing B
    // afterwards reaches SaveModified.
    if (CFrameWnd* frame = view->GetParentFrame(); frame && frame != pFrame) return TRUE;  // another frame stays
  }
  return SaveModified();
}

BOOL CDocument::SaveModified() {
  if (!IsModified()) return TRUE;
  CString prompt;
  const CString name = FileNameForPrompt(*this);
  const char* args[] = {name.GetString()};
  AfxFormatStrings(prompt, orv::FrameworkString(AFX_IDP_ASK_TO_SAVE), args, 1);
  switch (AfxMessageBox(prompt, MB_YESNOCANCEL, AFX_IDP_ASK_TO_SAVE)) {
    case IDCANCEL: return FALSE;
    case IDYES: return DoFileSave();
    default: return TRUE;  // No: close without saving
  }
}

void CDocument::PreCloseFrame(CFrameWnd* /*pFrame*/) {}

BOOL CDocument::DoSave(const char* lpszPathName, BOOL bReplace) {
  CString newName = lpszPathName ? lpszPathName : "";
  if (newName.IsEmpty()) {
    newName = m_strPathName;
    if (bReplace && newName.IsEmpty()) {
      // Propose the title, without the characters a file name cannot hold, with the extension.
      newName = m_strTitle;
      // The title is cut at the first of these characters. "Plan 3;b" becomes "Plan" at the space,
      // and a template extension of "txt" then makes it "Plan.txt".
      for (const char bad : std::string(" #%;/\\")) {
        const int at = newName.Find(bad);
        if (at >= 0) newName = newName.Left(at);
      }
      CString ext;
      if (m_pDocTemplate && m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt) && !ext.IsEmpty()) {
        if (ext[0] != '.') ext = "." + ext;
        newName += ext;
      }
    }
    CWinApp* app = AfxGetApp();
    const UINT title = bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY;
    const DWORD flags = orv::kPromptHideReadOnly | orv::kPromptPathMustExist | orv::kPromptOverwrite;
    BOOL chosen = FALSE;
    if (app) {
      chosen = app->DoPromptFileName(newName, title, flags, FALSE, m_pDocTemplate);
    } else {
      // Without an application object a temporary manager runs the prompt. It has no templates of
      // its own, so the filter comes from m_pDocTemplate and the all-files entry.
      CDocManager manager;
      chosen = manager.DoPromptFileName(newName, title, flags, FALSE, m_pDocTemplate);
    }
    if (!chosen) return FALSE;
  }
  CWaitCursor wait;
  if (!OnSaveDocument(newName)) return FALSE;
  // Done only after a successful save, so a failure keeps the old path and title.
  if (bReplace) SetPathName(newName);
  return TRUE;
}

BOOL CDocument::DoFileSave() {
  if (m_strPathName.IsEmpty()) return DoSave(nullptr);
  const DWORD attributes = orv::GetFileAttributes(m_strPathName);
  // INVALID_FILE_ATTRIBUTES has all bits set, so the read-only test alone would also match a file
  // that does not exist and send a plain save to Save As.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)) return DoSave(nullptr);
  return DoSave(m_strPathName);
}

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // The document's own handlers go first; the template sees only what they leave unhandled.
  if (orv::CommandHandled(CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
  if (m_pDocTemplate && orv::CommandHandled(m_pDocTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra))
    return TRUE;
  return FALSE;
}

void CDocument::OnFileClose() {
  if (!SaveModified()) return;
  // Can delete this object, so nothing may follow it.
  OnCloseDocument();
}

void CDocument::OnFileSave() { DoFileSave(); }

void CDocument::OnFileSaveAs() { DoSave(nullptr); }

CFrameWnd* GetFrame(CDocument* pDoc) {
  if (!pDoc) return nullptr;
  POSITION pos = pDoc->GetFirstViewPosition();
  CView* view = pos ? pDoc->GetNextView(pos) : nullptr;
  return view ? view->GetParentFrame() : nullptr;
}
