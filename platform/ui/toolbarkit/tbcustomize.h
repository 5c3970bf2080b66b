// The tool-bar kit's dialogs: the customisation sheet and the windows dialog.
//
// CBCGToolbarCustomize is a modeless sheet (made with new; it deletes itself when it closes).
// While it is open the kit is in customisation mode (buttons send no commands). Its pages:
//   "Barras de herramientas"  the bars the user may show: each shown or hidden with "Visible",
//                             reset to its resource ("Restablecer"); user tool bars are made
//                             ("Nueva...", with EnableUserDefinedToolbars), renamed and deleted;
//   "Comandos"                the commands of the frame's menus, added to the chosen bar or
//                             removed from it, and separators;
//   "Herramientas"            the user tools (caption, command, arguments, initial folder),
//                             added, removed and ordered (when the workspace has user tools).
// Its help button sends BCGM_CUSTOMIZEHELP (wParam: the page shown) to the frame. Every change
// applies at once; "Cerrar" closes.
//
// The windows dialog lists the MDI frame's windows and activates, saves, closes, minimizes or
// arranges them.
#pragma once

#include "ui/controls/controls.h"
#include "ui/dialogs/propsheet.h"
#include "ui/toolbarkit/tbframe.h"

#include <memory>
#include <vector>

class CBCGUserTool;

// Flags of the customisation sheet (the kit's menus always look one way; they are kept).
inline constexpr UINT BCGCUSTOMIZE_MENU_SHADOWS = 0x0001;
inline constexpr UINT BCGCUSTOMIZE_TEXT_LABELS = 0x0002;
inline constexpr UINT BCGCUSTOMIZE_LOOK_2000 = 0x0004;
inline constexpr UINT BCGCUSTOMIZE_MENU_ANIMATIONS = 0x0008;

// Control ids of the kit's dialogs (for programs and tests that work them).
inline constexpr UINT IDC_BCGBARS_LIST = 1001;
inline constexpr UINT IDC_BCGBARS_VISIBLE = 1002;
inline constexpr UINT IDC_BCGBARS_NEW = 1003;
inline constexpr UINT IDC_BCGBARS_RENAME = 1004;
inline constexpr UINT IDC_BCGBARS_DELETE = 1005;
inline constexpr UINT IDC_BCGBARS_RESET = 1006;
inline constexpr UINT IDC_BCGCMD_BAR = 1101;
inline constexpr UINT IDC_BCGCMD_COMMANDS = 1102;
inline constexpr UINT IDC_BCGCMD_BUTTONS = 1103;
inline constexpr UINT IDC_BCGCMD_ADD = 1104;
inline constexpr UINT IDC_BCGCMD_REMOVE = 1105;
inline constexpr UINT IDC_BCGCMD_SEPARATOR = 1106;
inline constexpr UINT IDC_BCGTOOLS_LIST = 1201;
inline constexpr UINT IDC_BCGTOOLS_NEW = 1202;
inline constexpr UINT IDC_BCGTOOLS_DELETE = 1203;
inline constexpr UINT IDC_BCGTOOLS_UP = 1204;
inline constexpr UINT IDC_BCGTOOLS_DOWN = 1205;
inline constexpr UINT IDC_BCGTOOLS_LABEL = 1206;
inline constexpr UINT IDC_BCGTOOLS_COMMAND = 1207;
inline constexpr UINT IDC_BCGTOOLS_ARGUMENTS = 1208;
inline constexpr UINT IDC_BCGTOOLS_FOLDER = 1209;
inline constexpr UINT IDC_BCGNAME_EDIT = 1301;
inline constexpr UINT IDC_BCGWINDOWS_LIST = 1401;
inline constexpr UINT IDC_BCGWINDOWS_ACTIVATE = 1402;
inline constexpr UINT IDC_BCGWINDOWS_SAVE = 1403;
inline constexpr UINT IDC_BCGWINDOWS_CLOSE = 1404;
inline constexpr UINT IDC_BCGWINDOWS_MINIMIZE = 1405;
inline constexpr UINT IDC_BCGWINDOWS_CASCADE = 1406;
inline constexpr UINT IDC_BCGWINDOWS_TILEHORZ = 1407;
inline constexpr UINT IDC_BCGWINDOWS_TILEVERT = 1408;

// Dialog templates of the kit.
inline constexpr UINT IDD_BCGBARS_PAGE = 0xF310;
inline constexpr UINT IDD_BCGCOMMANDS_PAGE = 0xF311;
inline constexpr UINT IDD_BCGTOOLS_PAGE = 0xF312;
inline constexpr UINT IDD_BCGWINDOWS = 0xF313;
inline constexpr UINT IDD_BCGBARNAME = 0xF314;

class CBCGToolbarCustomize;

namespace orv {

class CustomizeBarsPage : public CPropertyPage {
public:
  explicit CustomizeBarsPage(CBCGToolbarCustomize* sheet);
  // The bars listed, in list order.
  const std::vector<CControlBar*>& Bars() const { return m_bars; }
  void FillList();

protected:
  BOOL OnInitDialog() override;
  void OnSelChange();
  void OnVisible();
  void OnNew();
  void OnRename();
  void OnDelete();
  // The "reset" button; not the page's OnReset, which a cancelled sheet calls on every page.
  void OnResetBar();
  DECLARE_MESSAGE_MAP()

private:
  CControlBar* Selected() const;
  void UpdateButtons();
  CBCGToolbarCustomize* m_sheet;
  std::vector<CControlBar*> m_bars;
};

class CustomizeCommandsPage : public CPropertyPage {
public:
  explicit CustomizeCommandsPage(CBCGToolbarCustomize* sheet);
  // Lays the page out for the commands its sheet's frame offers: the two lists as wide as the
  // longest command's text, so that none shows cut (the sheet sizes itself to its pages). The
  // sheet calls it once its frame is known, before it is made.
  void AjustarAListas();
  // The commands offered (from the frame's menus) and the bars that take buttons.
  const std::vector<std::pair<UINT, CString>>& Commands() const { return m_commands; }
  const std::vector<CBCGToolBar*>& Bars() const { return m_bars; }

protected:
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  void OnBarChange();
  void OnAdd();
  void OnRemove();
  void OnSeparator();
  DECLARE_MESSAGE_MAP()

private:
  void CollectAll();
  CBCGToolBar* SelectedBar() const;
  void FillButtons();
  CString CommandText(UINT id) const;
  CBCGToolbarCustomize* m_sheet;
  std::vector<std::pair<UINT, CString>> m_commands;
  std::vector<CBCGToolBar*> m_bars;
};

class CustomizeToolsPage : public CPropertyPage {
public:
  CustomizeToolsPage();

protected:
  BOOL OnInitDialog() override;
  void OnSelChange();
  void OnNew();
  void OnDelete();
  void OnUp();
  void OnDown();
  void OnFieldChange();
  DECLARE_MESSAGE_MAP()

private:
  CBCGUserTool* Selected() const;
  void FillList(CBCGUserTool* select);
  void ShowFields();
  bool m_bFilling = false;
};

// Asks for a tool bar's name; `name` holds the proposal and gets the answer.
class BarNameDialog : public CDialog {
public:
  BarNameDialog(CWnd* pParent, const char* caption, const CString& name);
  CString m_strName;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;

private:
  CString m_strCaption;
};

// The windows dialog of CBCGMDIFrameWnd::ShowWindowsDialog.
class WindowsDialog : public CDialog {
public:
  explicit WindowsDialog(CMDIFrameWnd* pFrame);
  // The windows listed, in list order.
  const std::vector<HWND>& Windows() const { return m_windows; }

protected:
  BOOL OnInitDialog() override;
  void OnActivateWindow();
  void OnSave();
  void OnCloseWindows();
  void OnMinimize();
  void OnCascade();
  void OnTileHorz();
  void OnTileVert();
  DECLARE_MESSAGE_MAP()

private:
  std::vector<CMDIChildWnd*> SelectedChildren() const;
  void FillList();
  CMDIFrameWnd* m_pFrame;
  std::vector<HWND> m_windows;
};

}  // namespace orv

class CBCGToolbarCustomize : public CPropertySheet {
  DECLARE_DYNAMIC(CBCGToolbarCustomize)
public:
  // bAutoSetFromMenus: the commands page offers the commands of the frame's menus. The list of
  // extra pages is accepted (none is used).
  CBCGToolbarCustomize(CFrameWnd* pWndParentFrame, BOOL bAutoSetFromMenus = FALSE,
                       UINT uiFlags = BCGCUSTOMIZE_MENU_SHADOWS | BCGCUSTOMIZE_TEXT_LABELS | BCGCUSTOMIZE_LOOK_2000 |
                                      BCGCUSTOMIZE_MENU_ANIMATIONS,
                       void* plistCustomPages = nullptr);
  ~CBCGToolbarCustomize() override;

  void EnableUserDefinedToolbars(BOOL bEnable = TRUE) { m_bUserDefinedToolbars = bEnable; }
  BOOL IsUserDefinedToolbars() const { return m_bUserDefinedToolbars; }
  // Opens the sheet modeless over the frame.
  virtual BOOL Create();
  // A dialog's and a plain window's creation, as the sheet has them: overridden rather than brought
  // in with a using-declaration, since the sheet's own Create takes no argument at all either.
  BOOL Create(UINT nIDTemplate, CWnd* pParentWnd) override { return CPropertySheet::Create(nIDTemplate, pParentWnd); }
  BOOL Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
              CWnd* pParentWnd, UINT nID, void* pContext) override {
    return CPropertySheet::Create(lpszClassName, lpszWindowName, dwStyle, rect, pParentWnd, nID, pContext);
  }
  CFrameWnd* GetParentFrame() const { return m_pParentFrame; }
  CBCGMDIFrameWnd* GetKitFrame() const { return DYNAMIC_DOWNCAST(CBCGMDIFrameWnd, m_pParentFrame); }
  BOOL IsAutoSetFromMenus() const { return m_bAutoSetFromMenus; }
  UINT GetFlags() const { return m_uiFlags; }
  // The sheet open now (null when none).
  static CBCGToolbarCustomize* GetOpen();

  orv::CustomizeBarsPage m_pageBars;
  orv::CustomizeCommandsPage m_pageCommands;
  std::unique_ptr<orv::CustomizeToolsPage> m_pTools;

protected:
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void OnDestroy() override;
  void PostNcDestroy() override;
  void OnHelp();
  DECLARE_MESSAGE_MAP()

private:
  CFrameWnd* m_pParentFrame;
  BOOL m_bAutoSetFromMenus;
  UINT m_uiFlags;
  BOOL m_bUserDefinedToolbars = FALSE;
};
