// Common dialogs: open and save file, colour, font, folder browser and print set-up.
//
// Each DoModal goes through the modal driver (modaldriver.h): a DialogHost (tests, scripted runs)
// answers from its script; otherwise on screen Qt's file, colour and font dialogs (and page set-up)
// ask the user; off screen, where nobody can answer, the dialog is cancelled. DoModal returns IDOK
// or IDCANCEL.
//
// File dialogs. The filter is the system's string "description|patterns|description|patterns|"
// (patterns separated by ';'); the dialog turns the '|' into its own separators. The program may
// set m_ofn.lpstrInitialDir (at most 260 characters are used), m_ofn.lpstrTitle and m_ofn.Flags
// before DoModal. After the user's answer the dialog checks what its flags ask, as the system's
// dialog does, and asks again (through the driver) when a check fails:
//   a name with a character that no file name may hold ('\' and '/' aside: \ / : * ? " < > |):
//     "El nombre de archivo no es válido.";
//   OFN_PATHMUSTEXIST (and every open dialog): the folder must exist,
//     "<path>\nLa ruta no existe.\nCompruebe que la ruta es correcta.";
//   OFN_FILEMUSTEXIST: the file must exist,
//     "<path>\nNo se encuentra el archivo.\nCompruebe que el nombre de archivo es correcto.";
//   a save dialog with OFN_OVERWRITEPROMPT: an existing file is replaced only when the user says so,
//     "<path> ya existe.\n¿Desea reemplazarlo?" (Sí/No; No asks again).
// A default extension is added to a name without one. An initial file name that is no valid name,
// or whose folder does not exist, ends the dialog at once without a file: DoModal returns
// IDCANCEL and CommDlgExtendedError() gives FNERR_INVALIDFILENAME (otherwise 0 after a cancel).
// Paths handed back use '/'.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/paths.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/modaldriver.h"

#include <string>
#include <vector>

// ---- open and save

inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_SHOWHELP = 0x00000010;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// CommDlgExtendedError.
inline constexpr DWORD CDERR_GENERALCODES = 0x0000;
inline constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The error of the calling thread's last common dialog that ended without an answer (0 when the
// user cancelled).
DWORD CommDlgExtendedError();

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = nullptr;
  void* hInstance = nullptr;
  const char* lpstrFilter = nullptr;  // "desc\0patterns\0...\0\0"
  char* lpstrCustomFilter = nullptr;
  DWORD nMaxCustFilter = 0;
  DWORD nFilterIndex = 1;
  char* lpstrFile = nullptr;  // the initial name in, the chosen path out
  DWORD nMaxFile = 0;
  char* lpstrFileTitle = nullptr;
  DWORD nMaxFileTitle = 0;
  const char* lpstrInitialDir = nullptr;
  const char* lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;
  WORD nFileExtension = 0;
  const char* lpstrDefExt = nullptr;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

class CCommonDialog : public CDialog {
  DECLARE_DYNAMIC(CCommonDialog)
public:
  explicit CCommonDialog(CWnd* pParentWnd = nullptr) { m_pParentWnd = pParentWnd; }

protected:
  // A request of `kind` (clearing the thread's CommDlgExtendedError).
  static orv::CommonDialogRequest Request(orv::CommonDialogRequest::Kind kind, const char* title, DWORD flags);
  // Runs a request through the driver with the owner disabled; true for OK.
  bool Run(orv::CommonDialogRequest& request);
};

class CFileDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFileDialog)
public:
  explicit CFileDialog(BOOL bOpenFileDialog, const char* lpszDefExt = nullptr, const char* lpszFileName = nullptr,
                       DWORD dwFlags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, const char* lpszFilter = nullptr,
                       CWnd* pParentWnd = nullptr);
  int DoModal() override;

  CString GetPathName() const;
  CString GetFileName() const;
  CString GetFileExt() const;
  CString GetFileTitle() const;
  CString GetFolderPath() const;
  BOOL GetReadOnlyPref() const { return (m_ofn.Flags & OFN_READONLY) ? TRUE : FALSE; }
  // Several files (OFN_ALLOWMULTISELECT): the chosen paths.
  std::vector<CString> GetPathNames() const { return m_paths; }

  OPENFILENAME m_ofn;

private:
  BOOL m_bOpenFileDialog;
  std::string m_filter;      // the filter with '\0' separators (m_ofn.lpstrFilter points at it)
  std::string m_fileBuffer;  // m_ofn.lpstrFile points at it (260 bytes by default)
  CString m_defExt;
  std::vector<CString> m_paths;
};

// ---- colour

inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
inline constexpr DWORD CC_SHOWHELP = 0x00000008;
inline constexpr DWORD CC_SOLIDCOLOR = 0x00000080;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

struct CHOOSECOLOR {
  DWORD lStructSize = sizeof(CHOOSECOLOR);
  HWND hwndOwner = nullptr;
  void* hInstance = nullptr;
  COLORREF rgbResult = 0;
  COLORREF* lpCustColors = nullptr;  // 16 colours
  DWORD Flags = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
};

class CColorDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CColorDialog)
public:
  explicit CColorDialog(COLORREF clrInit = 0, DWORD dwFlags = 0, CWnd* pParentWnd = nullptr);
  int DoModal() override;
  COLORREF GetColor() const { return m_cc.rgbResult; }
  void SetCurrentColor(COLORREF clr) { m_cc.rgbResult = clr; }
  // The 16 custom colours every colour dialog of the program shares.
  static COLORREF* GetSavedCustomColors();

  CHOOSECOLOR m_cc;
};

// ---- font

inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_BOTH = 0x00000003;
inline constexpr DWORD CF_SHOWHELP = 0x00000004;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_TTONLY = 0x00040000;
inline constexpr DWORD CF_FORCEFONTEXIST = 0x00010000;
inline constexpr DWORD CF_NOVERTFONTS = 0x01000000;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  void* hDC = nullptr;
  LOGFONT* lpLogFont = nullptr;
  int iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  LPARAM lCustData = 0;
  void* lpfnHook = nullptr;
  const char* lpTemplateName = nullptr;
  void* hInstance = nullptr;
  char* lpszStyle = nullptr;
  WORD nFontType = 0;
  int nSizeMin = 0;
  int nSizeMax = 0;
};

class CFontDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CFontDialog)
public:
  // The font shown first comes from lplfInitial (a 96 dpi screen height).
  explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       void* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);
  int DoModal() override;
  void GetCurrentFont(LOGFONT* lplf) const;
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }  // tenths of a point
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= 600 ? TRUE : FALSE; }
  BOOL IsItalic() const { return m_lf.lfItalic ? TRUE : FALSE; }
  BOOL IsUnderline() const { return m_lf.lfUnderline ? TRUE : FALSE; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut ? TRUE : FALSE; }

  CHOOSEFONT m_cf;
  LOGFONT m_lf{};
};

// ---- folder browser

inline constexpr UINT BIF_RETURNONLYFSDIRS = 0x0001;
inline constexpr UINT BIF_DONTGOBELOWDOMAIN = 0x0002;
inline constexpr UINT BIF_STATUSTEXT = 0x0004;
inline constexpr UINT BIF_EDITBOX = 0x0010;
inline constexpr UINT BIF_NEWDIALOGSTYLE = 0x0040;
inline constexpr UINT BFFM_INITIALIZED = 1;
inline constexpr UINT BFFM_SELCHANGED = 2;
inline constexpr UINT BFFM_SETSTATUSTEXT = WM_USER + 100;
inline constexpr UINT BFFM_ENABLEOK = WM_USER + 101;
inline constexpr UINT BFFM_SETSELECTION = WM_USER + 102;

struct ITEMIDLIST;
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;
using BFFCALLBACK = int (*)(HWND hwnd, UINT uMsg, LPARAM lParam, LPARAM lpData);

struct BROWSEINFO {
  HWND hwndOwner = nullptr;
  LPCITEMIDLIST pidlRoot = nullptr;
  char* pszDisplayName = nullptr;  // MAX_PATH bytes: the chosen folder's name
  const char* lpszTitle = nullptr;
  UINT ulFlags = 0;
  BFFCALLBACK lpfn = nullptr;  // BFFM_INITIALIZED: the callback may send BFFM_SETSELECTION
  LPARAM lParam = 0;
  int iImage = 0;
};

// Asks for a folder; null when the user cancelled. Free the result with ILFree.
LPITEMIDLIST SHBrowseForFolder(BROWSEINFO* lpbi);
// The folder's path (MAX_PATH bytes, '/'-separated); FALSE for a null item.
BOOL SHGetPathFromIDList(LPCITEMIDLIST pidl, char* pszPath);
void ILFree(LPITEMIDLIST pidl);

// ---- print set-up

inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDC = 0x00000100;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr short DMPAPER_LETTER = 1;
inline constexpr short DMPAPER_A4 = 9;

// The printer the program prints to and how (what print set-up chose).
struct DEVMODE {
  char dmDeviceName[32] = {};
  short dmOrientation = DMORIENT_PORTRAIT;
  short dmPaperSize = DMPAPER_A4;
  short dmCopies = 1;
};

namespace orv {
// The process's printer settings; print set-up starts from them and stores its answer in them.
DEVMODE CurrentPrinter();
void SetCurrentPrinter(const DEVMODE& printer);
}  // namespace orv

class CPrintDialog : public CCommonDialog {
  DECLARE_DYNAMIC(CPrintDialog)
public:
  explicit CPrintDialog(BOOL bPrintSetupOnly,
                        DWORD dwFlags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE |
                                        PD_NOSELECTION,
                        CWnd* pParentWnd = nullptr);
  // The set-up: printer, orientation, paper and copies; OK stores them as the current printer.
  int DoModal() override;
  CString GetDeviceName() const { return m_devMode.dmDeviceName; }
  CString GetDriverName() const { return "orvantis"; }
  CString GetPortName() const { return CString(); }
  int GetCopies() const { return m_devMode.dmCopies; }
  DEVMODE* GetDevMode() { return &m_devMode; }

  struct {
    DWORD Flags = 0;
    WORD nCopies = 1;
  } m_pd;

private:
  DEVMODE m_devMode;
};
