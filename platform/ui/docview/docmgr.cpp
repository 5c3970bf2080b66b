/*
 * Remembers recent files, asks the user for file names and picks the template that handles a file.
 * OnFileNew and OnFileOpen lead to a template's OpenDocumentFile, while DoPromptFileName serves
 * both opening and saving. It asks through PromptForFileName, where an installed prompter takes
 * the place of the built-in dialog. The template list is the shared state: filters, registry
 * entries and file matching are built from it, so templates have to be added before those calls,
 * and their order matters. The recent-file list is separate and touches the profile only in
 * ReadList and WriteList.
 */
#include "ui/docview/docmgr.h"

#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frame.h"
#include "ui/docview/frameids.h"
#include "ui/core/menu.h"
#include "ui/core/ownership.h"
#include "ui/core/uimsgbox.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "profile/profile.h"
#include "profile/registry.h"

#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/dialogosqt.h"

#include <QFileDialog>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Recent files.

CRecentFileList::CRecentFileList(UINT nStart, const char* lpszSection, const char* lpszEntryFormat, int nSize,
                                 int nMaxDispLen)
    : m_nStart(nStart),
      m_strSectionName(lpszSection ? lpszSection : ""),
      m_strEntryFormat(lpszEntryFormat ? lpszEntryFormat : "File%d"),
      m_nSize(std::clamp(nSize, 0, 16)),
      m_nMaxDisplayLength(std::max(4, nMaxDispLen)) {}

CRecentFileList::~CRecentFileList() = default;

// An index out of range gives an empty string, not an error; GetDisplayName relies on this to
// answer FALSE for an entry that is not there.
CString CRecentFileList::operator[](int nIndex) const {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arrNames.size())) return CString();
  return m_arrNames[static_cast<std::size_t>(nIndex)];
}

// Keeps the newest file first, without a second copy of the added path, and within m_nSize, which
// the constructor limits to 0 through 16. With size 3 and the list A, B, C, adding C gives C, A,
// B, and adding D after that gives D, C, A.
void CRecentFileList::Add(const char* lpszPathName) {
  if (!lpszPathName || !*lpszPathName || m_nSize == 0) return;
  // Made a full path before comparing, so that a relative name and the absolute name of one file
  // do not become two entries.
  const CString path(orv::FullPath(lpszPathName));
  for (std::size_t i = 0; i < m_arrNames.size(); ++i) {
    if (orv::EqualsNoCase(m_arrNames[i].View(), path.View())) {
      m_arrNames.erase(m_arrNames.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  m_arrNames.insert(m_arrNames.begin(), path);
  if (static_cast<int>(m_arrNames.size()) > m_nSize) m_arrNames.resize(static_cast<std::size_t>(m_nSize));
}

void CRecentFileList::Remove(int nIndex) {
  if (nIndex < 0 || nIndex >= static_cast<int>(m_arrNames.size())) return;
  m_arrNames.erase(m_arrNames.begin() + nIndex);
}

BOOL CRecentFileList::GetDisplayName(CString& strName, int nIndex, const char* lpszCurDir, int nCurDir,
                                     BOOL bAtLeastName) const {
  strName.Empty();
  const CString path = (*this)[nIndex];
  if (path.IsEmpty()) return FALSE;
  const std::string folder = orv::FolderPart(path);
  // The text is taken by length, so lpszCurDir needs no terminator at nCurDir; a negative length
  // counts as zero.
  const std::string current = lpszCurDir ? std::string(lpszCurDir, static_cast<std::size_t>(std::max(0, nCurDir))) : "";
  std::string curFolder = current;
  // FolderPart keeps its trailing slash, so the current folder needs one too or the comparison
  // would fail. A file directly in that folder is shown by name alone.
  if (!curFolder.empty() && curFolder.back() != '/') curFolder += '/';
  if (!current.empty() && orv::EqualsNoCase(folder, curFolder)) {
    strName = orv::FileName(path);
    return TRUE;
  }
  strName = path;
  if (strName.GetLength() <= m_nMaxDisplayLength) return TRUE;
  // Too long: the start of the path, "...", and as many last folders as fit with the file name.
  const CString name(orv::FileName(path));
  // The 4 is the length of ".../". If even that and the name exceed the limit, the whole name is
  // shown, uncut.
  if (bAtLeastName && name.GetLength() + 4 > m_nMaxDisplayLength) {
    strName = name;
    return TRUE;
  }
  // The search starts at 1 to pass over the leading slash, so the head of "/home/work/a.txt" is
  // "/home/".
  const int firstSep = path.Find('/', 1);
  CString head = firstSep > 0 ? path.Left(firstSep + 1) : CString();
  CString tail = name;
  std::string rest = folder;
  // Adds folders from the right while the result fits. With a limit of 30,
  // "/home/work/drawings/plans/house.txt" (35 characters) takes "plans/" since 6 + 4 + 15 = 25,
  // but not "drawings/" since 6 + 4 + 24 = 34. The result is "/home/.../plans/house.txt".
  while (!rest.empty()) {
    rest.pop_back();  // the trailing '/'
    const std::size_t sep = rest.find_last_of('/');
    const std::string part = sep == std::string::npos ? rest : rest.substr(sep + 1);
    const CString candidate = CString(part) + "/" + tail;
    if (head.GetLength() + 4 + candidate.GetLength() > m_nMaxDisplayLength) break;
    tail = candidate;
    if (sep == std::string::npos) break;
    rest = rest.substr(0, sep + 1);
  }
  strName = head + ".../" + tail;
  return TRUE;
}

void CRecentFileList::UpdateMenu(CCmdUI* pCmdUI) {
  CMenu* menu = pCmdUI ? pCmdUI->m_pMenu : nullptr;
  if (!menu) return;
  // The placeholder's text is read once, before the first update replaces the item. Later updates
  // find a file entry at that position, so the saved text is what restores the placeholder's
  // wording.
  if (m_strOriginal.IsEmpty()) menu->GetMenuString(pCmdUI->m_nIndex, m_strOriginal, MF_BYPOSITION);
  if (m_arrNames.empty()) {
    // The placeholder stays (disabled) when there is nothing to list.
    if (m_strOriginal.IsEmpty()) m_strOriginal = orv::FrameworkString(AFX_IDS_RECENTFILE);
    pCmdUI->SetText(m_strOriginal);
    pCmdUI->Enable(FALSE);
    return;
  }
  // Take out the items of an earlier update, then put the entries in the placeholder's place.
  for (int i = 0; i < m_nSize; ++i) menu->DeleteMenu(m_nStart + static_cast<UINT>(i), MF_BYCOMMAND);
  const std::string current = orv::GetCurrentDirectory();
  UINT at = pCmdUI->m_nIndex;
  for (std::size_t i = 0; i < m_arrNames.size(); ++i) {
    CString name;
    if (!GetDisplayName(name, static_cast<int>(i), current.c_str(), static_cast<int>(current.size()))) continue;
    // A single ampersand in a menu marks the access key, so those in the name are doubled:
    // "R&D.txt" as first entry becomes "&1 R&&D.txt".
    name.Replace("&", "&&");
    CString text;
    text.Format("&%d %s", static_cast<int>(i) + 1, name.GetString());
    // Command ids follow the list index, so m_nStart + 2 stands for the third entry, and the range
    // matches the one deleted above.
    menu->InsertMenu(at++, MF_BYPOSITION | MF_STRING, m_nStart + static_cast<UINT>(i), text);
  }
  // Go on after the inserted items; the caller reads the new count.
  pCmdUI->m_nIndex = at - 1;
  pCmdUI->m_nIndexMax = menu->GetMenuItemCount();
  pCmdUI->m_bEnableChanged = TRUE;
}

void CRecentFileList::ReadList() {
  m_arrNames.clear();
  // Keys count from 1 while the list counts from 0. Gaps are closed up: with the default format,
  // File1 and File3 load as entries 0 and 1.
  for (int i = 1; i <= m_nSize; ++i) {
    CString entry;
    entry.Format(m_strEntryFormat.GetString(), i);
    const CString path = orv::AppProfile().GetProfileString(m_strSectionName, entry);
    if (path.IsEmpty()) continue;
    m_arrNames.push_back(path);
  }
}

void CRecentFileList::WriteList() {
  // The section is written anew, so entries beyond the list do not linger; a file that is not
  // there (gone, or never written) is not offered at the next start.
  orv::AppProfile().WriteProfileString(m_strSectionName, nullptr, nullptr);
  int n = 0;
  for (const CString& name : m_arrNames) {
    if (!orv::FileExists(name.GetString())) continue;
    CString entry;
    // The counter moves only for files that exist, which keeps the keys consecutive: of three
    // names with the second one gone, the others become numbers 1 and 2.
    entry.Format(m_strEntryFormat.GetString(), ++n);
    orv::AppProfile().WriteProfileString(m_strSectionName, entry, name);
  }
}

// ---------------------------------------------------------------------------------------------
// The prompt.

namespace {

// A static inside the function is built at first use, so a prompter can be installed even during
// the static initialisation of another source file.
orv::FilePrompter& Prompter() {
  static orv::FilePrompter prompter;
  return prompter;
}

// "name|pattern|name|pattern|" to (name, patterns) pairs.
std::vector<std::pair<std::string, std::string>> FilterPairs(const CString& filter) {
  const QStringList parts = QString::fromUtf8(filter.GetString()).split('|');
  std::vector<std::pair<std::string, std::string>> out;
  // Steps by pairs and needs both halves. "Text|*.txt|All|*.*|" splits into five parts, and the
  // empty one after the last bar is left out because it has no partner.
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (!parts[i].isEmpty()) out.emplace_back(parts[i].toStdString(), parts[i + 1].toStdString());
  }
  return out;
}

bool DefaultPrompt(orv::FilePromptRequest& request) {
  // Off screen nobody could answer a modal dialog and exec would wait, so the request ends as if
  // the user had cancelled.
  if (orv::IsOffscreenPlatform()) {
    std::fprintf(stderr, "[file prompt] %s: nothing chosen (off screen)\n", request.title.GetString());
    return false;
  }
  // The proposed path names the folder the dialog starts in and the name it proposes.
  orv::CommonDialogRequest r;
  r.kind = request.open ? orv::CommonDialogRequest::Kind::Open : orv::CommonDialogRequest::Kind::Save;
  r.title = request.title.GetString();
  r.filters = FilterPairs(request.filter);
  r.fileName = request.fileName.GetString();
  r.flags = request.open ? OFN_FILEMUSTEXIST : 0;
  std::unique_ptr<QFileDialog> dialog = orv::CrearDialogoArchivos(r);
  QFileDialog& dlg = *dialog;
  // The option is phrased as a negative, hence the inversion: Qt asks about overwriting only when
  // the request carries kPromptOverwrite.
  dlg.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & orv::kPromptOverwrite));
  // Above the window the user works in (the program's active window).
  orv::MakeTransientFor(dlg, orv::BoxOwner(nullptr));
  if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return false;
  request.fileName = dlg.selectedFiles().front().toUtf8().constData();
  return true;
}

// Returns a complete "name|patterns|" piece or nothing at all, so the pieces can be joined without
// upsetting the pairs. Extensions .txt and .log give "name|*.txt;*.log|".
CString TemplateFilter(CDocTemplate* t) {
  CString name;
  if (!t->GetDocString(name, CDocTemplate::filterName) || name.IsEmpty()) return CString();
  CString pattern;
  for (const CString& ext : t->FilterExtensions()) {
    if (!pattern.IsEmpty()) pattern += ";";
    pattern += "*" + ext;
  }
  return pattern.IsEmpty() ? CString() : name + "|" + pattern + "|";
}

std::string ExecutablePath() {
  char buffer[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink does not terminate the buffer, so the string is built from the returned length. A
  // failure gives an empty string.
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

}  // namespace

// Hands back the prompter that was installed, so a caller can restore it later. Installing an
// empty one brings back the built-in dialog.
orv::FilePrompter orv::SetFilePrompter(FilePrompter prompter) {
  FilePrompter previous = std::move(Prompter());
  Prompter() = std::move(prompter);
  return previous;
}

bool orv::PromptForFileName(FilePromptRequest& request) {
  if (Prompter()) return Prompter()(request);
  return DefaultPrompt(request);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocManager, CObject)

CDocManager::CDocManager() = default;

CDocManager::~CDocManager() {
  while (!m_templateList.IsEmpty()) {
    CDocTemplate* t = m_templateList.RemoveHead();
    // The manager owns only templates marked m_bAutoDelete; the others are just dropped from the
    // list and remain their creator's responsibility.
    if (t->m_bAutoDelete) delete t;
  }
}

void CDocManager::AddDocTemplate(CDocTemplate* pTemplate) {
  // A template is listed once, as a second entry would make the destructor delete it twice.
  if (!pTemplate || m_templateList.Find(pTemplate)) return;
  pTemplate->LoadTemplate();
  m_templateList.AddTail(pTemplate);
}

POSITION CDocManager::GetFirstDocTemplatePosition() const { return m_templateList.GetHeadPosition(); }

CDocTemplate* CDocManager::GetNextDocTemplate(POSITION& pos) const { return m_templateList.GetNext(pos); }

void CDocManager::RegisterShellFileTypes(BOOL bCompat) {
  HKEY classes = nullptr;
  // Written under the current user's classes, which needs no administrator rights and leaves other
  // users' associations alone.
  if (RegCreateKey(HKEY_CURRENT_USER, "Software\\Classes", &classes) != ERROR_SUCCESS) return;
  const std::string exe = ExecutablePath();
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CString typeId, typeName, ext;
    if (!t->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
    t->GetDocString(typeName, CDocTemplate::regFileTypeName);
    t->GetDocString(ext, CDocTemplate::filterExt);
    RegSetValue(classes, typeId, REG_SZ, typeName, 0);
    // Both parts are quoted, so a program or document path with spaces stays a single argument.
    const CString open = "\"" + CString(exe) + "\" \"%1\"";
    RegSetValue(classes, typeId + "\\shell\\open\\command", REG_SZ, open, 0);
    if (bCompat) {
      const CString print = "\"" + CString(exe) + "\" /p \"%1\"";
      RegSetValue(classes, typeId + "\\shell\\print\\command", REG_SZ, print, 0);
    }
    // "*.txt" becomes ".txt", the form an extension key needs. A list such as ".txt;.log" is no
    // single key, so its extensions are not registered.
    ext.TrimLeft('*');
    if (!ext.IsEmpty() && ext.Find(';') < 0) RegSetValue(classes, ext, REG_SZ, typeId, 0);
  }
  RegCloseKey(classes);
}

void CDocManager::UnregisterShellFileTypes() {
  HKEY classes = nullptr;
  // Opened, not created: if the key is missing there is nothing to remove.
  if (RegOpenKey(HKEY_CURRENT_USER, "Software\\Classes", &classes) != ERROR_SUCCESS) return;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CString typeId, ext;
    if (!t->GetDocString(typeId, CDocTemplate::regFileTypeId) || typeId.IsEmpty()) continue;
    RegDeleteTree(classes, typeId);
    RegDeleteKey(classes, typeId);
    t->GetDocString(ext, CDocTemplate::filterExt);
    ext.TrimLeft('*');
    if (ext.IsEmpty()) continue;
    // The extension goes only while it still names this type.
    char value[256] = {};
    LONG size = sizeof value;
    // A failed query, including a value too long for the buffer, also leaves the extension alone,
    // since its owner is then unknown.
    if (RegQueryValue(classes, ext, value, &size) == ERROR_SUCCESS && typeId == value) {
      RegDeleteTree(classes, ext);
      RegDeleteKey(classes, ext);
    }
  }
  RegCloseKey(classes);
}

CDocument* CDocManager::OpenDocumentFile(const char* lpszFileName) {
  if (!lpszFileName || !*lpszFileName) return nullptr;
  CDocTemplate* best = nullptr;
  CDocTemplate::Confidence bestMatch = CDocTemplate::noAttempt;
  CDocument* open = nullptr;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    CDocument* match = nullptr;
    const CDocTemplate::Confidence c = t->MatchDocType(lpszFileName, match);
    // Relies on the Confidence values being ordered. The strict comparison gives a tie to the
    // template added first, and a template that answers noAttempt cannot be chosen.
    if (c > bestMatch) {
      bestMatch = c;
      best = t;
    }
    if (c == CDocTemplate::yesAlreadyOpen) {
      open = match;
      break;
    }
  }
  if (open) {
    // Shown instead of opened twice.
    POSITION pos = open->GetFirstViewPosition();
    if (pos) {
      CView* view = open->GetNextView(pos);
      if (CFrameWnd* frame = view->GetParentFrame()) {
        frame->ActivateFrame();
        // The document's frame may sit inside another one, as an MDI child does, so the outer
        // window is brought forward as well.
        CFrameWnd* top = frame->GetTopLevelFrame();
        if (top && top != frame) top->ActivateFrame();
      }
    }
    return open;
  }
  if (!best) {
    CString message;
    const char* args[] = {lpszFileName};
    AfxFormatStrings(message, orv::FrameworkString(AFX_IDP_FAILED_TO_OPEN_DOC), args, 1);
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    return nullptr;
  }
  return best->OpenDocumentFile(lpszFileName);
}

BOOL CDocManager::SaveAllModified() {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    // Stops at the first template that answers FALSE, leaving the later ones unasked; documents
    // saved before that stay saved.
    if (!GetNextDocTemplate(pos)->SaveAllModified()) return FALSE;
  }
  return TRUE;
}

void CDocManager::CloseAllDocuments(BOOL bEndSession) {
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) GetNextDocTemplate(pos)->CloseAllDocuments(bEndSession);
}

int CDocManager::GetOpenDocumentCount() {
  int count = 0;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    for (POSITION d = t->GetFirstDocPosition(); d;) {
      t->GetNextDoc(d);
      ++count;
    }
  }
  return count;
}

BOOL CDocManager::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                   CDocTemplate* pTemplate) {
  orv::FilePromptRequest request;
  request.open = bOpenFileDialog != FALSE;
  request.title = orv::FrameworkString(nIDSTitle);
  request.fileName = fileName;
  request.flags = lFlags;
  // The preferred template's filter goes first and the loop below skips it, so it is listed once;
  // the all-files entry closes the list.
  if (pTemplate) request.filter += TemplateFilter(pTemplate);
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) {
    CDocTemplate* t = GetNextDocTemplate(pos);
    if (t != pTemplate) request.filter += TemplateFilter(t);
  }
  request.filter += orv::FrameworkString(AFX_IDS_ALLFILTER) + "|*.*|";
  // A name typed without extension is saved as a file of the document's kind, so that the open
  // dialog, which filters by extension, shows it again.
  CString ext;
  // Extension completion applies only to saving with a template that supplies one; otherwise ext
  // stays empty and the chosen name is returned as it is.
  if (bOpenFileDialog || !pTemplate || !pTemplate->GetDocString(ext, CDocTemplate::filterExt)) ext.Empty();
  if (!ext.IsEmpty() && ext[0] != '.') ext = "." + ext;
  // Repeats until a name is accepted or the prompt is cancelled. fileName may already have changed
  // when FALSE comes back, so callers should use it only after TRUE.
  for (;;) {
    if (!orv::PromptForFileName(request)) return FALSE;
    fileName = request.fileName;
    // Any dot in the file name counts as an extension. With ".txt", "plan" becomes "plan.txt", but
    // "plan.v2" is kept.
    if (ext.IsEmpty() || orv::FileName(fileName.GetString()).find('.') != std::string::npos) return TRUE;
    fileName += ext;
    // The dialog asked about the name as typed; the file that will be written is this one.
    if (!(lFlags & orv::kPromptOverwrite) || !orv::FileExists(fileName.GetString()) ||
        AfxMessageBox(fileName + " ya existe.\n¿Desea reemplazarlo?", MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
      return TRUE;
    // After a No the next prompt proposes the completed name, so the user sees which file was in
    // conflict.
    request.fileName = fileName;
  }
}

void CDocManager::OnFileNew() {
  std::vector<CDocTemplate*> templates;
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) templates.push_back(GetNextDocTemplate(pos));
  if (templates.empty()) return;
  // A lone template is used directly, even if it has no File/New name; names matter only when
  // there is a choice.
  CDocTemplate* chosen = templates.front();
  if (templates.size() > 1) {
    // Offer the kinds that have a File/New name, in a pop-up at the mouse.
    CMenu menu;
    menu.CreatePopupMenu();
    std::vector<CDocTemplate*> offered;
    for (CDocTemplate* t : templates) {
      CString name;
      if (!t->GetDocString(name, CDocTemplate::fileNewName) || name.IsEmpty()) continue;
      offered.push_back(t);
      // Ids are the position in offered plus one, because TrackPopupMenu returns 0 when nothing is
      // picked. A pick of 2 therefore means offered[1].
      menu.AppendMenu(MF_STRING, offered.size(), name);
    }
    if (offered.empty()) return;
    chosen = offered.front();
    if (offered.size() > 1) {
      CWnd* owner = AfxGetMainWnd();
      if (!owner || !owner->GetSafeHwnd()) return;
      POINT at{0, 0};
      GetCursorPos(&at);
      const UINT pick =
          static_cast<UINT>(menu.TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY | TPM_LEFTALIGN, at.x, at.y, owner));
      if (pick == 0 || pick > offered.size()) return;
      chosen = offered[pick - 1];
    }
  }
  // A null name asks the template for a new document. The manager's own OpenDocumentFile would
  // return null for it.
  chosen->OpenDocumentFile(nullptr);
}

void CDocManager::OnFileOpen() {
  CString name;
  const DWORD flags = orv::kPromptHideReadOnly | orv::kPromptFileMustExist;
  if (!DoPromptFileName(name, AFX_IDS_OPENFILE, flags, TRUE, nullptr)) return;
  // The application gets the name first, so an override of its OpenDocumentFile sees files opened
  // from here; the manager opens the file itself only when there is no application object.
  if (CWinApp* app = AfxGetApp())
    app->OpenDocumentFile(name);
  else
    OpenDocumentFile(name);
}
