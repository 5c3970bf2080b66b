// Document templates: one per kind of document, joining its document, frame and view classes
// (made by runtime class) with its resources.
//
// The template's string resource holds seven fields separated by '\n': the window title, the
// document name (base of "Graficador1", "Graficador2", ... for new documents), the name offered by
// File/New, the filter name, the filter extension (".cgd"), the file-type id and the file-type
// name. The menu and accelerator resources of the same id are what an MDI frame shows while a
// frame of the template is active.
//
// OpenDocumentFile(null) makes a new document (OnNewDocument) in a new frame; with a path it opens
// the file (OnOpenDocument) and the document takes the path (and joins the recent-file list). The
// frame is made first, so the document's new and open steps find their frame and views; when a
// step fails the frame and the document go and the result is null.
//
// MatchDocType tells how well a path suits the template: yesAlreadyOpen when one of its documents
// has that path (compared without regard to case), yesAttemptNative when the extension is the
// template's, yesAttemptForeign otherwise.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/object.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/menu.h"
#include "ui/core/resources.h"

#include <vector>

class CDocument;
class CFrameWnd;

class CDocTemplate : public CCmdTarget {
  DECLARE_DYNAMIC(CDocTemplate)
protected:
  CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);

public:
  // Its remaining documents lose their template.
  ~CDocTemplate() override;

  enum DocStringIndex { windowTitle, docName, fileNewName, filterName, filterExt, regFileTypeId, regFileTypeName };
  virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

  enum Confidence {
    noAttempt,
    maybeAttemptForeign,
    maybeAttemptNative,
    yesAttemptForeign,
    yesAttemptNative,
    yesAlreadyOpen
  };
  virtual Confidence MatchDocType(const char* lpszPathName, CDocument*& rpDocMatch);
  // The extensions of the filter field (".cgd"; several when it lists them with ';').
  std::vector<CString> FilterExtensions() const;

  virtual POSITION GetFirstDocPosition() const = 0;
  virtual CDocument* GetNextDoc(POSITION& rPos) const = 0;
  virtual void AddDocument(CDocument* pDoc);
  virtual void RemoveDocument(CDocument* pDoc);

  virtual CDocument* CreateNewDocument();
  // A frame for the document (with its views); pOther is a frame to copy the view class from
  // (null: the template's). Null when it cannot be made.
  virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
  virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) = 0;
  virtual void SetDefaultTitle(CDocument* pDocument) = 0;
  // Reads the document strings (done by the constructor; again when the tables change).
  virtual void LoadTemplate();

  UINT GetResourceID() const { return m_nIDResource; }

  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  CString m_strDocStrings;
  BOOL m_bAutoDelete = TRUE;
};

class CMultiDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CMultiDocTemplate)
public:
  CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~CMultiDocTemplate() override;

  void LoadTemplate() override;
  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

  HMENU m_hMenuShared = nullptr;  // owned
  const std::vector<ACCEL>* m_hAccelTable = nullptr;
  CList<CDocument*, CDocument*> m_docList;
  UINT m_nUntitledCount = 0;
};

class CSingleDocTemplate : public CDocTemplate {
  DECLARE_DYNAMIC(CSingleDocTemplate)
public:
  CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass);
  ~CSingleDocTemplate() override;

  void AddDocument(CDocument* pDoc) override;
  void RemoveDocument(CDocument* pDoc) override;
  POSITION GetFirstDocPosition() const override;
  CDocument* GetNextDoc(POSITION& rPos) const override;
  // The one document is reused: its changes are offered for saving first, then it is emptied
  // (new) or reloaded (open) in its frame.
  CDocument* OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible = TRUE) override;
  void SetDefaultTitle(CDocument* pDocument) override;

  CDocument* m_pOnlyDoc = nullptr;
};
