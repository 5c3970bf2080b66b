// Room docview/ (this file is its main header): documents, views, templates, the document manager,
// frames, MDI, splitters, control bars and the status bar.
//
// Documents: the data of a window kind, its file, its title and the views that show it.
//
// A document is made by its template (doctempl.h), which gives it a frame with one or more views.
// It opens and saves its file through Serialize and a CArchive (4096-byte buffer): OnOpenDocument
// reads, OnSaveDocument writes, both through GetFile/ReleaseFile, which a document may override
// to read and write something other than a plain file (a stream of a compound file). The default
// save writes a temporary file beside the target and renames it over the target only when
// everything was written, so a failed save leaves the old file whole.
//
// Closing: CanCloseFrame asks SaveModified when the frame is the document's last one;
// SaveModified asks "¿Desea guardar los cambios en <name>?" (Yes / No / Cancel, through the modal
// driver) for a modified document; Yes saves (DoFileSave), Cancel or a failed save keeps it open.
// OnCloseDocument destroys every frame of the document and deletes it (m_bAutoDelete).
//
// Commands: ID_FILE_CLOSE, ID_FILE_SAVE and ID_FILE_SAVE_AS reach the active document through
// the command routing of its frame (view, document, template, frame, application).
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/msgmap.h"

class CDocTemplate;
class CFrameWnd;
class CView;

class CDocument : public CCmdTarget {
  DECLARE_DYNAMIC(CDocument)
public:
  CDocument();
  // Leaves its template and detaches its remaining views.
  ~CDocument() override;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and updates the captions of the document's frames.
  virtual void SetTitle(const char* lpszTitle);
  const CString& GetPathName() const { return m_strPathName; }
  // Sets the full path; the title becomes the file name, and with bAddToMRU the path joins the
  // application's recent-file list.
  virtual void SetPathName(const char* lpszPathName, BOOL bAddToMRU = TRUE);
  CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified();
  virtual void SetModifiedFlag(BOOL bModified = TRUE);

  // ---- views
  POSITION GetFirstViewPosition() const;
  CView* GetNextView(POSITION& rPosition) const;
  void AddView(CView* pView);
  // Removes the view; the last view of an auto-deleting document closes it.
  void RemoveView(CView* pView);
  // OnUpdate of every view but pSender.
  void UpdateAllViews(CView* pSender, LPARAM lHint = 0L, CObject* pHint = nullptr);
  virtual void OnChangedViewList();
  // Numbers the document's frames (":1", ":2" in their captions) when it has several.
  void UpdateFrameCounts();

  // ---- life
  virtual void DeleteContents();
  virtual BOOL OnNewDocument();
  virtual BOOL OnOpenDocument(const char* lpszPathName);
  virtual BOOL OnSaveDocument(const char* lpszPathName);
  virtual void OnCloseDocument();
  virtual void ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault);
  // The file Serialize reads or writes; null (and *pError filled) when it cannot be opened.
  virtual CFile* GetFile(const char* lpszFileName, UINT nOpenFlags, CFileException* pError);
  // Closes and deletes the file; with bAbort the load or save failed and nothing may replace the
  // target. A failure to close or to replace the target throws (the file is released anyway).
  virtual void ReleaseFile(CFile* pFile, BOOL bAbort);

  // ---- closing and saving
  virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
  virtual BOOL SaveModified();
  virtual void PreCloseFrame(CFrameWnd* pFrame);
  // Saves under lpszPathName; with a null path asks for one (Save As). bReplace: the document
  // takes the new path (FALSE saves a copy). FALSE when cancelled or failed.
  virtual BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE);
  // Save: under the current path, or Save As when there is none or the file is read-only.
  virtual BOOL DoFileSave();

  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

  void OnFileClose();
  void OnFileSave();
  void OnFileSaveAs();

  CString m_strTitle;
  CString m_strPathName;
  CDocTemplate* m_pDocTemplate = nullptr;
  CList<CView*, CView*> m_viewList;
  BOOL m_bModified = FALSE;
  BOOL m_bAutoDelete = TRUE;
  BOOL m_bEmbedded = FALSE;

protected:
  friend class CDocTemplate;
  DECLARE_MESSAGE_MAP()
};

// The frame around the document's first view (its parent frame); null for a null document or one
// without views.
CFrameWnd* GetFrame(CDocument* pDoc);
