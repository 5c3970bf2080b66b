// The document manager (the application's list of templates), the recent-file list and the
// file-name prompt of File/Open and Save As.
//
// Opening a file (OpenDocumentFile): every template is asked how well the path suits it
// (MatchDocType); a document that already has the path is shown (its first frame activated) and
// returned instead of opening the file twice; otherwise the template that suits best opens it,
// the first template in the manager's order winning a tie. A path no template can take gives the
// message "No se pudo abrir el documento ..." and null.
//
// File/New with several templates offers their File/New names in a pop-up menu at the mouse (the
// menu driver answers it off screen); with one template it makes that template's document.
//
// The recent-file list keeps the last paths (most recent first, without duplicates, compared
// without regard to case) in the profile, section "Recent File List", entries "File1".."FileN";
// it shows them as the menu items ID_FILE_MRU_FILE1.. in place of the File menu's placeholder.
//
// The prompt: DoPromptFileName builds the filter from the templates ("<filter name>|*<ext>|",
// then "Todos los archivos (*.*)|*.*|") and asks the process's file prompter. Tests install one
// (orv::SetFilePrompter); without one a Qt file dialog asks on screen, and off screen nothing is
// chosen.
#pragma once

#include "base/collections.h"
#include "base/cstring.h"
#include "base/object.h"
#include "ui/core/cmdtarget.h"

#include <functional>
#include <vector>

class CDocTemplate;
class CDocument;

class CRecentFileList {
public:
  // Menu ids from nStart; the profile section and the entry format ("File%d"); at most nSize
  // paths; display names of at most nMaxDispLen characters.
  CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize, int nMaxDispLen = 40);
  virtual ~CRecentFileList();

  int GetSize() const { return m_nSize; }
  int GetCount() const { return static_cast<int>(m_arrNames.size()); }
  // The path of entry nIndex (empty past the end).
  CString operator[](int nIndex) const;
  virtual void Add(const char* lpszPathName);
  virtual void Remove(int nIndex);
  // The menu text of an entry: the file name when the file is in lpszCurDir, otherwise the path
  // shortened to the display length; FALSE for an empty entry.
  virtual BOOL GetDisplayName(CString& strName, int nIndex, const char* lpszCurDir, int nCurDir,
                              BOOL bAtLeastName = TRUE) const;
  // Replaces the menu's recent-file items (or its placeholder) with "&1 name", "&2 name", ...;
  // with an empty list the placeholder stays, disabled.
  virtual void UpdateMenu(CCmdUI* pCmdUI);
  virtual void ReadList();
  virtual void WriteList();

  UINT m_nStart;
  CString m_strSectionName;
  CString m_strEntryFormat;
  CString m_strOriginal;  // the placeholder's text
  int m_nSize;
  int m_nMaxDisplayLength;
  std::vector<CString> m_arrNames;
};

class CDocManager : public CObject {
  DECLARE_DYNAMIC(CDocManager)
public:
  CDocManager();
  // Deletes the templates marked m_bAutoDelete.
  ~CDocManager() override;

  virtual void AddDocTemplate(CDocTemplate* pTemplate);
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;

  // Records the templates' file types (extension -> file-type id -> name, and the open command)
  // under HKEY_CURRENT_USER\Software\Classes; Unregister removes them.
  virtual void RegisterShellFileTypes(BOOL bCompat);
  void UnregisterShellFileTypes();

  virtual CDocument* OpenDocumentFile(const char* lpszFileName);
  virtual BOOL SaveAllModified();
  virtual void CloseAllDocuments(BOOL bEndSession);
  virtual int GetOpenDocumentCount();
  // Asks for a file name: the title string id, OFN_* flags, open (TRUE) or save, and the template
  // whose filter comes first (null: all). FALSE when cancelled; fileName holds the choice.
  virtual BOOL DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                CDocTemplate* pTemplate);
  virtual void OnFileNew();
  virtual void OnFileOpen();

  CList<CDocTemplate*, CDocTemplate*> m_templateList;
};

namespace orv {

// What the file prompt is asked.
struct FilePromptRequest {
  bool open = true;
  CString title;
  CString fileName;  // proposed on entry; the chosen path on return
  CString filter;    // "name|pattern|name|pattern|...|"
  DWORD flags = 0;   // OFN_* flags
};

// Answers a file prompt: true with the chosen path in request.fileName, false when cancelled.
using FilePrompter = std::function<bool(FilePromptRequest& request)>;

// Installs the process's prompter (an empty function: the default one) and returns the previous.
FilePrompter SetFilePrompter(FilePrompter prompter);
// Asks the installed prompter, or the default one (see the header).
bool PromptForFileName(FilePromptRequest& request);

// The OFN_* flags the document layer passes.
inline constexpr DWORD kPromptHideReadOnly = 0x00000004;
inline constexpr DWORD kPromptOverwrite = 0x00000002;
inline constexpr DWORD kPromptPathMustExist = 0x00000800;
inline constexpr DWORD kPromptFileMustExist = 0x00001000;

}  // namespace orv
