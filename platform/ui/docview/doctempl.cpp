/*
 * Makes documents together with their frames and keeps track of those each template has open. A
 * document and its template are tied at both ends: AddDocument and RemoveDocument set and clear
 * the document's pointer, while the derived templates hold a list or a single pointer, read by the
 * base class through GetFirstDocPosition and GetNextDoc. OpenDocumentFile goes in a fixed order:
 * document, frame with views, contents, first update. Documents and frames can delete themselves
 * on the way, so loops run over a copy of the list and m_alive is read before a frame is deleted.
 */
#include "ui/docview/doctempl.h"

#include "ui/core/cursors.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include "base/msgbox.h"
#include "base/paths.h"
#include "base/strtable.h"

#include <vector>

namespace {

// The documents of a template, copied (closing one changes the template's list).
std::vector<CDocument*> Documents(const CDocTemplate& t) {
  std::vector<CDocument*> out;
  for (POSITION pos = t.GetFirstDocPosition(); pos;) out.push_back(t.GetNextDoc(pos));
  return out;
}

// Compares addresses and never reads through doc, so it can be asked about a document deleted
// since the list was copied.
bool StillThere(const CDocTemplate& t, CDocument* doc) {
  for (POSITION pos = t.GetFirstDocPosition(); pos;) {
    if (t.GetNextDoc(pos) == doc) return true;
  }
  return false;
}

// Destroys a frame whose document could not be set up; the document goes with its last view,
// or here when it never had one.
void DiscardFrame(CFrameWnd* frame, CDocument* doc) {
  // Read before the window is destroyed: if there were views, the document may be gone with the
  // last of them and must not be touched afterwards.
  const bool hadViews = doc->GetFirstViewPosition() != nullptr;
  doc->m_bAutoDelete = TRUE;
  if (frame->GetSafeHwnd()) frame->DestroyWindow();
  if (!hadViews) delete doc;
}

}  // namespace

IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass), m_pViewClass(pViewClass) {
  CDocTemplate::LoadTemplate();
}

CDocTemplate::~CDocTemplate() = default;

void CDocTemplate::LoadTemplate() {
  CString strings;
  if (AfxLoadString(m_nIDResource, strings)) m_strDocStrings = strings;
}

// Skips as many '\n' as the index says and takes the text up to the next one or the end. With
// "A\nB\n\nD", index 1 gives "B", index 2 gives an empty string and TRUE, and index 4 gives FALSE,
// as there are only three separators. Callers that need a text must therefore test for empty as
// well.
BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
  rString.Empty();
  int start = 0;
  for (int field = 0; field < static_cast<int>(index); ++field) {
    const int nl = m_strDocStrings.Find('\n', start);
    if (nl < 0) return FALSE;
    start = nl + 1;
  }
  const int end = m_strDocStrings.Find('\n', start);
  rString = end < 0 ? m_strDocStrings.Mid(start) : m_strDocStrings.Mid(start, end - start);
  return TRUE;
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch) {
  rpDocMatch = nullptr;
  const std::string wanted = orv::FullPath(lpszPathName ? lpszPathName : "");
  for (POSITION pos = GetFirstDocPosition(); pos;) {
    CDocument* doc = GetNextDoc(pos);
    // A document that has no path yet is passed over, so an empty wanted path cannot match it.
    if (!doc->GetPathName().IsEmpty() && orv::EqualsNoCase(orv::FullPath(doc->GetPathName()), wanted)) {
      rpDocMatch = doc;
      return yesAlreadyOpen;
    }
  }
  for (const CString& ext : FilterExtensions()) {
    if (orv::HasExtension(wanted, ext.GetString())) return yesAttemptNative;
  }
  // This version never answers noAttempt, so a file with an unknown extension stays open to the
  // template unless an override refuses it.
  return yesAttemptForeign;
}

std::vector<CString> CDocTemplate::FilterExtensions() const {
  std::vector<CString> out;
  CString field;
  if (!GetDocString(field, filterExt)) return out;
  // The field may list several extensions separated by ';' ("*.a;*.b" or ".a;.b").
  int start = 0;
  // Tokenize makes start negative when no token is left. "*.a; .b" gives "*.a" and " .b", which
  // become ".a" and ".b"; a lone "*" becomes empty and is dropped.
  for (;;) {
    CString one = field.Tokenize(";", start);
    if (start < 0) break;
    one.Trim();
    one.TrimLeft('*');
    if (!one.IsEmpty()) out.push_back(one);
  }
  return out;
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
  if (pDoc) pDoc->m_pDocTemplate = this;
}

// The pointer is cleared only while it names this template, so a document since given to another
// one keeps it.
void CDocTemplate::RemoveDocument(CDocument* pDoc) {
  if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::CreateNewDocument() {
  auto* doc = static_cast<CDocument*>(orv::CreateObjectOf(m_pDocClass, RUNTIME_CLASS(CDocument)));
  if (doc) AddDocument(doc);
  return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
  CCreateContext context;
  context.m_pCurrentFrame = pOther;
  context.m_pCurrentDoc = pDoc;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pNewDocTemplate = this;
  auto* frame = static_cast<CFrameWnd*>(orv::CreateObjectOf(m_pFrameClass, RUNTIME_CLASS(CFrameWnd)));
  if (!frame) return nullptr;
  // A frame whose window is destroyed during LoadFrame deletes itself in PostNcDestroy. This copy
  // shares the flag that its destructor sets to false, and can still be read then.
  auto alive = frame->m_alive;
  if (!frame->LoadFrame(m_nIDResource, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE, nullptr, &context)) {
    if (*alive) delete frame;  // it never got a window, so it did not delete itself
    return nullptr;
  }
  return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
  if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

BOOL CDocTemplate::SaveAllModified() {
  for (CDocument* doc : Documents(*this)) {
    // Saving one document may close others, so each is looked up again before use. The first
    // refusal ends the round; documents already saved stay saved.
    if (StillThere(*this, doc) && !doc->SaveModified()) return FALSE;
  }
  return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL /*bEndSession*/) {
  for (CDocument* doc : Documents(*this)) {
    if (StillThere(*this, doc)) doc->OnCloseDocument();
  }
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
  // The base constructor can only run its own LoadTemplate, because the derived part does not
  // exist yet; this call adds the menu and the accelerators.
  CMultiDocTemplate::LoadTemplate();
}

// The documents are detached, not deleted. It has to happen here, since the list is gone by the
// time the base destructor runs.
CMultiDocTemplate::~CMultiDocTemplate() {
  for (CDocument* doc : Documents(*this)) doc->m_pDocTemplate = nullptr;
  m_docList.RemoveAll();
  if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
}

void CMultiDocTemplate::LoadTemplate() {
  CDocTemplate::LoadTemplate();
  // Loaded once, so that a repeated LoadTemplate leaves valid a handle that a frame may be
  // showing. The accelerator table is only pointed to and is looked up afresh.
  if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(m_nIDResource);
  m_hAccelTable = orv::FindAccelerators(m_nIDResource);
}

void CMultiDocTemplate::AddDocument(CDocument* pDoc) {
  CDocTemplate::AddDocument(pDoc);
  if (pDoc && !m_docList.Find(pDoc)) m_docList.AddTail(pDoc);
}

void CMultiDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (POSITION pos = m_docList.Find(pDoc)) m_docList.RemoveAt(pos);
}

POSITION CMultiDocTemplate::GetFirstDocPosition() const { return m_docList.GetHeadPosition(); }

CDocument* CMultiDocTemplate::GetNextDoc(POSITION& rPos) const { return m_docList.GetNext(rPos); }

// The count is used plus one but not raised here: OpenDocumentFile raises it after OnNewDocument
// succeeds, so a failed attempt uses up no number. With the name "Graf" and a count of 2 the title
// is "Graf3".
void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = orv::FrameworkString(AFX_IDS_UNTITLED);
  CString title;
  title.Format("%s%u", name.GetString(), m_nUntitledCount + 1);
  pDocument->SetTitle(title);
}

CDocument* CMultiDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = CreateNewDocument();
  if (!doc) {
    AfxMessageBox(orv::FrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
    return nullptr;
  }
  const BOOL autoDelete = doc->m_bAutoDelete;
  doc->m_bAutoDelete = FALSE;  // a frame that fails half-way must not take the document with it
  CFrameWnd* frame = CreateNewFrame(doc, nullptr);
  doc->m_bAutoDelete = autoDelete;
  if (!frame) {
    AfxMessageBox(orv::FrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
    if (doc->GetFirstViewPosition() == nullptr) delete doc;
    return nullptr;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      DiscardFrame(frame, doc);
      return nullptr;
    }
    ++m_nUntitledCount;
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(lpszPathName)) {
      DiscardFrame(frame, doc);
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CSingleDocTemplate::~CSingleDocTemplate() {
  if (m_pOnlyDoc) m_pOnlyDoc->m_pDocTemplate = nullptr;
}

void CSingleDocTemplate::AddDocument(CDocument* pDoc) {
  if (m_pOnlyDoc && m_pOnlyDoc != pDoc) return;  // one document only
  CDocTemplate::AddDocument(pDoc);
  m_pOnlyDoc = pDoc;
}

void CSingleDocTemplate::RemoveDocument(CDocument* pDoc) {
  CDocTemplate::RemoveDocument(pDoc);
  if (m_pOnlyDoc == pDoc) m_pOnlyDoc = nullptr;
}

// The marker only has to be non-null: a loop over the positions then runs once, because GetNextDoc
// trades it for the document and sets the position to null.
POSITION CSingleDocTemplate::GetFirstDocPosition() const { return m_pOnlyDoc ? BEFORE_START_POSITION : nullptr; }

CDocument* CSingleDocTemplate::GetNextDoc(POSITION& rPos) const {
  CDocument* doc = rPos == BEFORE_START_POSITION ? m_pOnlyDoc : nullptr;
  rPos = nullptr;
  return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
  CString name;
  if (!GetDocString(name, docName) || name.IsEmpty()) name = orv::FrameworkString(AFX_IDS_UNTITLED);
  pDocument->SetTitle(name);
}

CDocument* CSingleDocTemplate::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
  CDocument* doc = m_pOnlyDoc;
  CFrameWnd* frame = nullptr;
  bool newFrame = false;
  if (doc) {
    if (!doc->SaveModified()) return nullptr;  // the user kept the present document
    POSITION pos = doc->GetFirstViewPosition();
    // The frame of the first view is reused; a document left without views gets a new frame below.
    if (pos) frame = doc->GetNextView(pos)->GetParentFrame();
  } else {
    doc = CreateNewDocument();
    if (!doc) {
      AfxMessageBox(orv::FrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
      return nullptr;
    }
  }
  if (!frame) {
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    frame = CreateNewFrame(doc, nullptr);
    doc->m_bAutoDelete = autoDelete;
    if (!frame) {
      AfxMessageBox(orv::FrameworkString(AFX_IDP_FAILED_TO_CREATE_DOC));
      if (doc->GetFirstViewPosition() == nullptr) delete doc;
      return nullptr;
    }
    // Tells the failure paths that this call made the frame and may destroy it; a frame that was
    // already there is kept.
    newFrame = true;
  }
  if (!lpszPathName) {
    SetDefaultTitle(doc);
    if (!doc->OnNewDocument()) {
      if (newFrame) DiscardFrame(frame, doc);
      return nullptr;
    }
  } else {
    CWaitCursor wait;
    if (!doc->OnOpenDocument(lpszPathName)) {
      if (newFrame) {
        DiscardFrame(frame, doc);
      } else if (!doc->OnNewDocument()) {  // the old contents were emptied: start afresh
        doc->OnCloseDocument();
      } else {
        SetDefaultTitle(doc);
      }
      return nullptr;
    }
    doc->SetPathName(lpszPathName);
  }
  if (newFrame) {
    // Done before InitialUpdateFrame, which uses the application's m_nCmdShow only for the frame
    // that is the main window.
    if (CWinApp* app = AfxGetApp(); app && !app->m_pMainWnd) app->m_pMainWnd = frame;
  }
  InitialUpdateFrame(frame, doc, bMakeVisible);
  return doc;
}
