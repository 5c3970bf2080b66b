/*
 * Runs the Windows common dialogs (files, colour, font, folder, print set-up) through one request
 * record that either a dialog host or a Qt dialog answers. Each DoModal fills a request with
 * Request, which also clears the thread's last error, and passes it to Run; Run disables the
 * parent, lets RunThroughDriver pick who answers and puts the parent and the focus back. Only an
 * accepted answer is copied into the dialog's structure. SHBrowseForFolder has no dialog object
 * and fills and runs its request itself. Custom colours and the printer set-up last for the whole
 * process.
 */
#include "ui/dialogs/commdlg.h"

#include "ui/controls/ctrlclass.h"
#include "ui/gdi/gdi.h"
#include "ui/core/ownership.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/winapp.h"
#include "ui/dialogs/dialogosqt.h"

#include "base/fontbounds.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <cstring>
#include <mutex>

IMPLEMENT_DYNAMIC(CCommonDialog, CDialog)
IMPLEMENT_DYNAMIC(CFileDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CColorDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CFontDialog, CCommonDialog)
IMPLEMENT_DYNAMIC(CPrintDialog, CCommonDialog)

namespace {

// Zero after a plain cancel, so a caller that gets IDCANCEL can tell the user's choice from a
// failure. Kept per thread, like the dialogs' calls.
thread_local DWORD t_lastError = 0;

// Longest start folder, in bytes, that CFileDialog hands to the dialog; the rest is cut off.
constexpr std::size_t kMaxInitialDir = 260;

// FolderOf and NameOf split at '/' only, so a path that may hold backslashes goes through here
// first.
std::string Slashes(std::string path) {
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

// The characters no file name may hold (the separators aside).
bool ValidName(const std::string& name) { return !name.empty() && name.find_first_of(":*?\"<>|") == std::string::npos; }

// Keeps the final slash, so that folder and name joined give the path again: "/a/b.txt" splits
// into "/a/" and "b.txt", and "b.txt" into an empty folder and itself.
std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }

// Point size in tenths and LOGFONT heights at 96 pixels per inch (a height past the bounds of a font
// brought within them).
int TenthsOfHeight(LONG height) {
  // Clamping comes before std::abs, which would overflow on the lowest LONG. An inch is 720 tenths
  // of a point, so a height of -16 gives 16 * 720 / 96 = 120, that is 12 points; height 0 stands
  // for 10 points.
  const LONG h = std::clamp<LONG>(height, -orv::kMaxFontHeight, orv::kMaxFontHeight);
  return h == 0 ? 100 : MulDiv(std::abs(h), 720, 96);
}
// Negative because LOGFONT takes a negative height as the character height without internal
// leading. The rounding loses a little: 100 tenths become -13, and -13 turns back into 98.
LONG HeightOfTenths(int tenths) { return -MulDiv(tenths, 96, 720); }

// ---- the dialogs on screen

// Runs a dialog above its owner. The dialog has no parent widget: a widget's children follow its
// enabled state, and the owner is disabled while the dialog runs.
int ExecAbove(QDialog& dlg, HWND owner) {
  orv::MakeTransientFor(dlg, orv::BoxOwner(owner));
  return dlg.exec();
}

// Shows the Qt dialog for the request's kind and blocks until it closes. The answer is written
// into the request only after acceptance; a cancel returns false before that.
bool RunOnScreen(orv::CommonDialogRequest& r, HWND owner) {
  using Kind = orv::CommonDialogRequest::Kind;
  switch (r.kind) {
    case Kind::Open:
    case Kind::Save: {
      std::unique_ptr<QFileDialog> dlg = orv::CrearDialogoArchivos(r);
      dlg->setOption(QFileDialog::DontConfirmOverwrite);  // the dialog asks itself
      if (ExecAbove(*dlg, owner) != QDialog::Accepted) return false;
      r.files.clear();
      for (const QString& f : dlg->selectedFiles()) r.files.push_back(f.toStdString());
      // Filter indices count from 1, as in OPENFILENAME. A selected filter that is not in the list
      // gives indexOf -1 and so 0, which CFileDialog raises to 1.
      r.filterIndex = static_cast<int>(dlg->nameFilters().indexOf(dlg->selectedNameFilter())) + 1;
      return !r.files.empty();
    }
    case Kind::Colour: {
      std::unique_ptr<QColorDialog> dlg = orv::CrearDialogoColor(r);
      if (ExecAbove(*dlg, owner) != QDialog::Accepted) return false;
      r.colour = FromQColor(dlg->selectedColor());
      // QColorDialog keeps its custom colours in a static table, so they are read from the class
      // and not from this dialog. A request that came without custom colours gets none back.
      for (int i = 0; i < static_cast<int>(std::min<std::size_t>(r.customColours.size(), 16)); ++i)
        r.customColours[static_cast<std::size_t>(i)] = FromQColor(QColorDialog::customColor(i));
      return true;
    }
    case Kind::Font: {
      std::unique_ptr<orv::DialogoFuente> dlg = orv::CrearDialogoFuente(r);
      if (ExecAbove(*dlg, owner) != QDialog::Accepted) return false;
      const QFont f = dlg->Fuente();
      // Starting from the request's font keeps the LOGFONT fields that the dialog has no say in.
      LOGFONT lf = r.font;
      std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
      const std::string family = f.family().toStdString();
      // At most one byte less than the field is copied, so the zeros written above always leave a
      // terminator.
      std::memcpy(lf.lfFaceName, family.data(), std::min(family.size(), sizeof lf.lfFaceName - 1));
      r.pointSize = static_cast<int>(std::lround(f.pointSizeF() * 10));
      lf.lfHeight = HeightOfTenths(r.pointSize);
      lf.lfWeight = f.bold() ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = f.italic() ? 1 : 0;
      lf.lfUnderline = f.underline() ? 1 : 0;
      lf.lfStrikeOut = f.strikeOut() ? 1 : 0;
      r.font = lf;
      if (r.flags & CF_EFFECTS) {
        const QColor c = dlg->Color();
        r.fontColour = RGB(c.red(), c.green(), c.blue());
      }
      return true;
    }
    case Kind::Folder: {
      std::unique_ptr<QFileDialog> dlg = orv::CrearDialogoArchivos(r);
      if (ExecAbove(*dlg, owner) != QDialog::Accepted || dlg->selectedFiles().isEmpty()) return false;
      r.folder = dlg->selectedFiles().front().toStdString();
      return true;
    }
    case Kind::PrintSetup: {
      // The printer object carries the settings both ways: it is filled from the request, the
      // dialog edits it, and the answer is read from it afterwards.
      QPrinter printer;
      if (!r.printer.empty()) printer.setPrinterName(QString::fromStdString(r.printer));
      printer.setPageOrientation(r.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
      printer.setCopyCount(std::max(1, r.copies));
      std::unique_ptr<QPageSetupDialog> dlg = orv::CrearDialogoPagina(printer);
      if (ExecAbove(*dlg, owner) != QDialog::Accepted) return false;
      r.printer = printer.printerName().toStdString();
      r.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
      r.copies = printer.copyCount();
      r.paper = printer.pageLayout().pageSize().name().toStdString();
      return true;
    }
  }
  return false;
}

// A dialog host comes first, so it can answer even off the GUI thread or on the offscreen
// platform. Without one, those two cases return false at once, which callers see as a cancel; a Qt
// dialog there would wait for ever or run on the wrong thread.
bool RunThroughDriver(orv::CommonDialogRequest& r, HWND owner) {
  if (orv::DialogHost* host = orv::CurrentDialogHost()) return host->RunCommonDialog(r);
  if (orv::IsOffscreenPlatform() || !orv::IsGuiThread()) return false;  // nobody could answer
  return RunOnScreen(r, owner);
}

}  // namespace

DWORD CommDlgExtendedError() { return t_lastError; }

// Clears the last error, so each DoModal calls it before anything that may set one.
orv::CommonDialogRequest CCommonDialog::Request(orv::CommonDialogRequest::Kind kind, const char* title, DWORD flags) {
  t_lastError = 0;
  orv::CommonDialogRequest r;
  r.kind = kind;
  r.title = title ? title : "";
  r.flags = flags;
  return r;
}

bool CCommonDialog::Run(orv::CommonDialogRequest& request) {
  CWnd* parent = m_pParentWnd ? m_pParentWnd->GetTopLevelParent() : AfxGetMainWnd();
  // A parent whose window does not exist is treated as no parent: nothing is disabled and the
  // dialog gets a null owner.
  if (parent && !IsWindow(parent->m_hWnd)) parent = nullptr;
  const HWND hadFocus = ::GetFocus();
  // Remembers whether this call did the disabling. A parent that was already disabled, for
  // instance by an outer modal dialog, must still be disabled when this one ends.
  const bool enable = parent && parent->IsWindowEnabled();
  if (enable) parent->EnableWindow(FALSE);
  const bool ok = RunThroughDriver(request, parent ? parent->m_hWnd : nullptr);
  // The dialog runs an event loop in which the window may be destroyed, so its handle is tested
  // again. Enabling comes before the focus is restored because a disabled window does not take the
  // keyboard.
  if (enable && IsWindow(parent->m_hWnd)) parent->EnableWindow(TRUE);
  orv::RestoreFocus(hadFocus);
  return ok;
}

// ---------------------------------------------------------------------------------------------
// Files

CFileDialog::CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt, const char* lpszFileName, DWORD dwFlags,
                         const char* lpszFilter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd), m_bOpenFileDialog(bOpenFileDialog) {
  // The structure below points into this object's own buffers, so they must not be resized while
  // it is in use. A program that expects long paths can put its own buffer in lpstrFile and
  // nMaxFile before DoModal.
  m_fileBuffer.assign(MAX_PATH, '\0');
  if (lpszFileName) std::strncpy(m_fileBuffer.data(), lpszFileName, m_fileBuffer.size() - 1);
  m_defExt = lpszDefExt ? lpszDefExt : "";
  if (lpszFilter) {
    // "desc|patterns|...|" becomes "desc\0patterns\0...\0\0".
    m_filter = lpszFilter;
    for (char& c : m_filter) {
      if (c == '|') c = '\0';
    }
    // The two zeros close the list even when the text lacks its last bar: "Text|*.txt" becomes
    // "Text", zero, "*.txt", zero, zero.
    m_filter.push_back('\0');
    m_filter.push_back('\0');
  }
  m_ofn.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_ofn.lpstrFilter = m_filter.empty() ? nullptr : m_filter.data();
  m_ofn.lpstrFile = m_fileBuffer.data();
  m_ofn.nMaxFile = static_cast<DWORD>(m_fileBuffer.size());
  m_ofn.lpstrDefExt = m_defExt.IsEmpty() ? nullptr : m_defExt.GetString();
  m_ofn.Flags = dwFlags | OFN_EXPLORER | OFN_ENABLESIZING;
}

int CFileDialog::DoModal() {
  m_paths.clear();
  const bool save = !m_bOpenFileDialog;
  orv::CommonDialogRequest r =
      Request(save ? orv::CommonDialogRequest::Kind::Save : orv::CommonDialogRequest::Kind::Open,
              m_ofn.lpstrTitle ? m_ofn.lpstrTitle : (save ? "Guardar como" : "Abrir"), m_ofn.Flags);
  // Reads description and pattern pairs, stepping over the zero after each string, until an empty
  // description marks the end.
  for (const char* p = m_ofn.lpstrFilter; p && *p;) {
    const std::string desc = p;
    p += desc.size() + 1;
    const std::string patterns = p;
    p += patterns.size() + 1;
    r.filters.emplace_back(desc, patterns);
  }
  // An index of 0, meaning none was set, selects the first filter.
  r.filterIndex = static_cast<int>(std::max<DWORD>(1, m_ofn.nFilterIndex));
  if (m_ofn.lpstrInitialDir) r.initialFolder = Slashes(std::string(m_ofn.lpstrInitialDir).substr(0, kMaxInitialDir));
  r.defaultExtension = m_ofn.lpstrDefExt ? m_ofn.lpstrDefExt : "";
  // An initial name the system cannot take ends the dialog at once.
  const std::string initial = m_ofn.lpstrFile ? Slashes(m_ofn.lpstrFile) : std::string();
  if (!initial.empty()) {
    const std::string folder = FolderOf(initial);
    // A name ending in a slash has an empty last part and fails here too. A bare name has no
    // folder to look for.
    if (!ValidName(NameOf(initial)) || (!folder.empty() && !orv::DirectoryExists(folder))) {
      t_lastError = FNERR_INVALIDFILENAME;
      return IDCANCEL;
    }
    r.fileName = initial;
    if (r.initialFolder.empty() && !folder.empty()) r.initialFolder = folder;
  }
  // Shows the dialog again until every file passes the checks or the user cancels. The request is
  // reused, so the filter chosen in one round is still selected in the next.
  for (;;) {
    r.files.clear();
    if (!Run(r) || r.files.empty()) return IDCANCEL;
    std::vector<std::string> chosen;
    bool again = false;
    for (std::string path : r.files) {
      path = Slashes(path);
      if (!r.initialFolder.empty() && path.find('/') == std::string::npos) path = r.initialFolder + path;
      std::string name = NameOf(path);
      if (!ValidName(name)) {
        AfxMessageBox("El nombre de archivo no es válido.", MB_OK | MB_ICONEXCLAMATION);
        again = true;
        break;
      }
      // Only a name without any dot gets the default extension: with "txt", "informe" becomes
      // "informe.txt" but "informe.v2" stays. It is added before the existence checks, so they and
      // the overwrite question see the final path.
      if (!r.defaultExtension.empty() && name.find('.') == std::string::npos) path += "." + r.defaultExtension;
      const std::string folder = FolderOf(path);
      // Opening always needs an existing folder; saving needs one only when the program asked with
      // OFN_PATHMUSTEXIST.
      if ((!save || (m_ofn.Flags & OFN_PATHMUSTEXIST)) && !folder.empty() && !orv::DirectoryExists(folder)) {
        AfxMessageBox((path + "\nLa ruta no existe.\nCompruebe que la ruta es correcta.").c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        again = true;
        break;
      }
      if ((m_ofn.Flags & OFN_FILEMUSTEXIST) && !orv::FileExists(path)) {
        AfxMessageBox((path + "\nNo se encuentra el archivo.\nCompruebe que el nombre de archivo es correcto.").c_str(),
                      MB_OK | MB_ICONEXCLAMATION);
        again = true;
        break;
      }
      // The conditions run left to right, so the question appears only when a save would replace
      // an existing file. Any answer but yes brings the dialog back.
      if (save && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && orv::FileExists(path) &&
          AfxMessageBox((path + " ya existe.\n¿Desea reemplazarlo?").c_str(), MB_YESNO | MB_ICONEXCLAMATION) != IDYES) {
        again = true;
        break;
      }
      chosen.push_back(path);
      // Without multiple selection only the first file counts, whatever the host returned.
      if (!(m_ofn.Flags & OFN_ALLOWMULTISELECT)) break;
    }
    if (again) {
      // The next round opens with the first name as the user gave it, without the folder or
      // extension added above.
      r.fileName = r.files.empty() ? r.fileName : Slashes(r.files.front());
      continue;
    }
    // The answer goes back through the program's buffer.
    const std::string& first = chosen.front();
    // Here chosen has at least one entry, since each file either set again or was added. The size
    // includes the terminator: a buffer of 260 takes a path of up to 259 bytes.
    if (!m_ofn.lpstrFile || first.size() + 1 > m_ofn.nMaxFile) {
      t_lastError = FNERR_BUFFERTOOSMALL;
      return IDCANCEL;
    }
    std::memcpy(m_ofn.lpstrFile, first.c_str(), first.size() + 1);
    // With no slash, npos + 1 wraps to 0, the start of the string. For "/a/b.txt" the name is at 3
    // and the extension at 5.
    const std::size_t nameAt = first.find_last_of('/') + 1;
    const std::size_t dot = first.find_last_of('.');
    m_ofn.nFileOffset = static_cast<WORD>(nameAt);
    // A dot inside a folder name does not count: in "/a.b/c" the dot at 2 lies before the name at
    // 5, so the offset is 6, the terminating zero.
    m_ofn.nFileExtension = static_cast<WORD>(dot != std::string::npos && dot >= nameAt ? dot + 1 : first.size());
    if (m_ofn.lpstrFileTitle && m_ofn.nMaxFileTitle) {
      const std::string title = first.substr(nameAt);
      std::strncpy(m_ofn.lpstrFileTitle, title.c_str(), m_ofn.nMaxFileTitle - 1);
      m_ofn.lpstrFileTitle[m_ofn.nMaxFileTitle - 1] = '\0';
    }
    m_ofn.nFilterIndex = static_cast<DWORD>(std::max(1, r.filterIndex));
    for (const std::string& p : chosen) m_paths.emplace_back(p.c_str());
    return IDOK;
  }
}

// Reads the program's buffer, so before a successful DoModal it gives the initial name, and after
// a multiple selection only the first file; the full list is in m_paths.
CString CFileDialog::GetPathName() const { return m_ofn.lpstrFile ? CString(m_ofn.lpstrFile) : CString(); }

CString CFileDialog::GetFileName() const { return CString(NameOf(GetPathName().GetString()).c_str()); }

CString CFileDialog::GetFileExt() const {
  const std::string name = NameOf(GetPathName().GetString());
  // Only the last dot counts: "a.tar.gz" has the extension "gz".
  const auto dot = name.find_last_of('.');
  return dot == std::string::npos ? CString() : CString(name.substr(dot + 1).c_str());
}

CString CFileDialog::GetFileTitle() const {
  const std::string name = NameOf(GetPathName().GetString());
  const auto dot = name.find_last_of('.');
  // Without a dot the length is npos, and substr then keeps the whole name.
  return CString(name.substr(0, dot).c_str());
}

CString CFileDialog::GetFolderPath() const { return CString(FolderOf(GetPathName().GetString()).c_str()); }

// ---------------------------------------------------------------------------------------------
// Colour

COLORREF* CColorDialog::GetSavedCustomColors() {
  // One array for the process: colours defined in one dialog are offered by the next, unless the
  // program puts its own array in lpCustColors.
  static COLORREF colours[16] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF,
                                 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
  return colours;
}

CColorDialog::CColorDialog(COLORREF clrInit, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_cc.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_cc.rgbResult = clrInit;
  m_cc.lpCustColors = GetSavedCustomColors();
  // Black does not set the flag, and needs no flag: DoModal starts from 0 when it is missing.
  m_cc.Flags = dwFlags | (clrInit != 0 ? CC_RGBINIT : 0);
}

int CColorDialog::DoModal() {
  orv::CommonDialogRequest r = Request(orv::CommonDialogRequest::Kind::Colour, "Color", m_cc.Flags);
  r.colour = (m_cc.Flags & CC_RGBINIT) ? m_cc.rgbResult : 0;
  // The array behind lpCustColors must hold 16 entries, both for this read and for the copy back.
  if (m_cc.lpCustColors) r.customColours.assign(m_cc.lpCustColors, m_cc.lpCustColors + 16);
  if (!Run(r)) return IDCANCEL;
  m_cc.rgbResult = r.colour & 0xFFFFFF;
  // The size test keeps a host's answer of another length from running past the program's 16
  // entries.
  if (m_cc.lpCustColors && r.customColours.size() == 16)
    std::copy(r.customColours.begin(), r.customColours.end(), m_cc.lpCustColors);
  return IDOK;
}

// ---------------------------------------------------------------------------------------------
// Font

CFontDialog::CFontDialog(const LOGFONT* lplfInitial, DWORD dwFlags, void* pdcPrinter, CWnd* pParentWnd)
    : CCommonDialog(pParentWnd) {
  m_cf.hwndOwner = pParentWnd ? pParentWnd->m_hWnd : nullptr;
  m_cf.hDC = pdcPrinter;
  // Points at the dialog's own font until the program sets its own; DoModal then copies the result
  // there.
  m_cf.lpLogFont = &m_lf;
  m_cf.Flags = dwFlags;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
    m_cf.iPointSize = TenthsOfHeight(m_lf.lfHeight);
  }
}

int CFontDialog::DoModal() {
  orv::CommonDialogRequest r = Request(orv::CommonDialogRequest::Kind::Font, "Fuente", m_cf.Flags);
  r.font = m_lf;
  // Size 0 tells the dialog that there is no initial font to take a size from.
  r.pointSize = (m_cf.Flags & CF_INITTOLOGFONTSTRUCT) ? TenthsOfHeight(m_lf.lfHeight) : 0;
  r.fontColour = m_cf.rgbColors;
  if (!Run(r)) return IDCANCEL;
  m_lf = r.font;
  // A size in the answer wins over the height that came with it and sets both fields. Without one,
  // the size is worked out from the height, so the two agree either way.
  if (r.pointSize > 0) {
    m_cf.iPointSize = r.pointSize;
    m_lf.lfHeight = HeightOfTenths(r.pointSize);
  } else {
    m_cf.iPointSize = TenthsOfHeight(m_lf.lfHeight);
  }
  if (m_cf.Flags & CF_EFFECTS) {
    m_cf.rgbColors = r.fontColour;
  } else {
    m_lf.lfUnderline = 0;  // underline and strike-out are effects
    m_lf.lfStrikeOut = 0;
  }
  if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = m_lf;
  return IDOK;
}

void CFontDialog::GetCurrentFont(LOGFONT* lplf) const {
  if (lplf) *lplf = m_lf;
}

// ---------------------------------------------------------------------------------------------
// Folders

struct ITEMIDLIST {
  // The folder chosen, as ResolvePath gives it. The caller of SHBrowseForFolder owns the object
  // and frees it with ILFree.
  std::string path;
};

namespace {

// The window a folder browser's callback talks to: it takes BFFM_SETSELECTION and the like.
class BrowseContext : public CWnd {
public:
  std::string selection;
  std::string status;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    switch (message) {
      case BFFM_SETSELECTION:
        // A non-zero wParam says that lParam is a path string, zero that it is an item list. A
        // null lParam leaves the selection alone.
        if (wParam && lParam) selection = Slashes(reinterpret_cast<const char*>(lParam));
        if (!wParam && lParam) selection = reinterpret_cast<const ITEMIDLIST*>(lParam)->path;
        return TRUE;
      case BFFM_SETSTATUSTEXT:
        if (lParam) status = reinterpret_cast<const char*>(lParam);
        return 0;
      case BFFM_ENABLEOK: return 0;
      default: return CWnd::WindowProc(message, wParam, lParam);
    }
  }
};

}  // namespace

// Returns a new item list that the caller must free, or null when the user cancels, nobody can
// answer or the choice is not an existing folder.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi) {
  t_lastError = 0;
  if (!lpbi) return nullptr;
  orv::CommonDialogRequest r;
  r.kind = orv::CommonDialogRequest::Kind::Folder;
  r.title = lpbi->lpszTitle ? lpbi->lpszTitle : "";
  r.flags = lpbi->ulFlags;
  if (lpbi->pidlRoot) r.folder = lpbi->pidlRoot->path;
  if (lpbi->lpfn) {
    // The callback runs once, before the dialog shows, against a hidden window of no size. A
    // selection it sends replaces the root folder as the start. The window goes at the end of this
    // block, so the callback must not keep its handle.
    BrowseContext context;
    if (context.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 0, 0, lpbi->hwndOwner, 0)) {
      lpbi->lpfn(context.m_hWnd, BFFM_INITIALIZED, 0, lpbi->lParam);
      if (!context.selection.empty()) r.folder = context.selection;
    }
  }
  CWnd* owner = lpbi->hwndOwner ? CWnd::FromHandlePermanent(::GetAncestor(lpbi->hwndOwner, GA_ROOT)) : AfxGetMainWnd();
  const bool enable = owner && owner->IsWindowEnabled();
  if (enable) owner->EnableWindow(FALSE);
  bool ok = RunThroughDriver(r, owner ? owner->m_hWnd : nullptr);
  if (enable && IsWindow(owner->m_hWnd)) owner->EnableWindow(TRUE);
  // Converted before the folder test and the split into a name below, as the answer may hold
  // backslashes.
  r.folder = Slashes(r.folder);
  // Only folders of the file system can be chosen.
  if (ok && (r.folder.empty() || !orv::DirectoryExists(r.folder))) ok = false;
  if (!ok) return nullptr;
  if (lpbi->pszDisplayName) {
    // Final slashes are dropped first, or NameOf would find nothing after them: "/a/b/" gives "b".
    std::string name = r.folder;
    while (name.size() > 1 && name.back() == '/') name.pop_back();
    name = NameOf(name);
    std::strncpy(lpbi->pszDisplayName, name.c_str(), MAX_PATH - 1);
    lpbi->pszDisplayName[MAX_PATH - 1] = '\0';
  }
  return new ITEMIDLIST{orv::ResolvePath(r.folder)};
}

BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, char* pszPath) {
  if (!pidl || !pszPath) return FALSE;
  // The caller's buffer must have MAX_PATH bytes: strncpy fills the rest with zeros even for a
  // short path.
  std::strncpy(pszPath, pidl->path.c_str(), MAX_PATH - 1);
  pszPath[MAX_PATH - 1] = '\0';
  return TRUE;
}

void ILFree(LPITEMIDLIST pidl) { delete pidl; }

// ---------------------------------------------------------------------------------------------
// Printer set-up

namespace {
std::mutex& PrinterLock() {
  static std::mutex m;
  return m;
}
// Hold PrinterLock while using the reference. The system is asked for its default printer on the
// first call only, so a later change of that default is not noticed.
DEVMODE& Printer() {
  // At first the system's default printer (an empty name when the system has none).
  static DEVMODE printer = [] {
    DEVMODE d;
    const QByteArray name = QPrinterInfo::defaultPrinterName().toUtf8();
    std::strncpy(d.dmDeviceName, name.constData(), sizeof d.dmDeviceName - 1);
    return d;
  }();
  return printer;
}
}  // namespace

DEVMODE orv::CurrentPrinter() {
  // The copy is made under the lock, so a caller never gets a set-up half written by
  // SetCurrentPrinter.
  std::lock_guard lk(PrinterLock());
  return Printer();
}

void orv::SetCurrentPrinter(const DEVMODE& printer) {
  std::lock_guard lk(PrinterLock());
  Printer() = printer;
}

CPrintDialog::CPrintDialog(BOOL bPrintSetupOnly, DWORD dwFlags, CWnd* pParentWnd) : CCommonDialog(pParentWnd) {
  m_pd.Flags = dwFlags | (bPrintSetupOnly ? PD_PRINTSETUP : 0);
  m_devMode = orv::CurrentPrinter();
  m_pd.nCopies = static_cast<WORD>(m_devMode.dmCopies);
}

int CPrintDialog::DoModal() {
  // Read again because another dialog may have changed the set-up since this one was constructed.
  m_devMode = orv::CurrentPrinter();
  orv::CommonDialogRequest r = Request(orv::CommonDialogRequest::Kind::PrintSetup, "Configurar impresión", m_pd.Flags);
  r.printer = m_devMode.dmDeviceName;
  r.landscape = m_devMode.dmOrientation == DMORIENT_LANDSCAPE;
  r.copies = m_devMode.dmCopies;
  // Two paper sizes are known: anything but Letter goes out as A4, and any other name that comes
  // back is stored as A4.
  r.paper = m_devMode.dmPaperSize == DMPAPER_LETTER ? "Letter" : "A4";
  if (!Run(r)) return IDCANCEL;
  std::memset(m_devMode.dmDeviceName, 0, sizeof m_devMode.dmDeviceName);
  std::memcpy(m_devMode.dmDeviceName, r.printer.data(), std::min(r.printer.size(), sizeof m_devMode.dmDeviceName - 1));
  m_devMode.dmOrientation = r.landscape ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
  // Brought into range before the narrowing to short: 0 becomes 1 and 40000 becomes 9999.
  m_devMode.dmCopies = static_cast<short>(std::clamp(r.copies, 1, 9999));
  m_devMode.dmPaperSize = r.paper == "Letter" ? DMPAPER_LETTER : DMPAPER_A4;
  m_pd.nCopies = static_cast<WORD>(m_devMode.dmCopies);
  // Published only after acceptance, so a cancel leaves the process-wide set-up as it was.
  orv::SetCurrentPrinter(m_devMode);
  return IDOK;
}
