// Property sheets: pages (dialog templates) shown one at a time under a row of tabs, with the
// buttons "Aceptar", "Cancelar" and "Aplicar" (no wizard mode).
//
// Pages. AddPage appends a page (the sheet does not own it). A page's window is made from its
// template the first time it becomes active (its OnInitDialog runs then) and lives until the
// sheet closes; a program that needs every page's window activates each once. The page's tab
// shows the template's caption (or the string nIDCaption). The page's parent window is the sheet.
//
// Changing pages. SetActivePage (or the user choosing a tab, or Ctrl+Tab) asks the active page's
// OnKillActive first: FALSE (its default when its data exchange fails validation) keeps that page.
// Then the new page's OnSetActive (FALSE keeps the old page too); its default moves the members
// into the controls again after the first time. Before the sheet's window exists SetActivePage
// only chooses the page shown first.
//
// Buttons. "Aceptar" (IDOK, Enter): the active page's OnKillActive, then OnApply of every page
// whose window exists (FALSE from one makes it the active page and keeps the sheet open; the
// default OnApply calls the page's OnOK), then the sheet ends with IDOK. "Aplicar" (enabled by a
// page's SetModified) does the same without ending. "Cancelar" (IDCANCEL, Escape, the close box):
// the active page's OnQueryCancel (FALSE keeps the sheet), OnReset of every page (default: its
// OnCancel), then the sheet ends with IDCANCEL. A page's OnOK and OnCancel do not end anything.
//
// DoModal runs the sheet modally through the modal driver, as CDialog::DoModal does; Create makes
// it modeless.
#pragma once

#include "base/cstring.h"
#include "ui/controls/commctrl.h"
#include "ui/dialogs/dialog.h"

#include <vector>

inline constexpr UINT AFX_IDC_TAB_CONTROL = 0x3020;
inline constexpr UINT ID_APPLY_NOW = 0x3021;

inline constexpr DWORD PSH_PROPTITLE = 0x00000001;
inline constexpr DWORD PSH_NOAPPLYNOW = 0x00000080;
inline constexpr DWORD PSH_HASHELP = 0x00000200;

inline constexpr int PSBTN_BACK = 0;
inline constexpr int PSBTN_NEXT = 1;
inline constexpr int PSBTN_FINISH = 2;
inline constexpr int PSBTN_OK = 3;
inline constexpr int PSBTN_APPLYNOW = 4;
inline constexpr int PSBTN_CANCEL = 5;
inline constexpr int PSBTN_HELP = 6;

class CPropertySheet;

class CPropertyPage : public CDialog {
  DECLARE_DYNAMIC(CPropertyPage)
public:
  CPropertyPage() = default;
  explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
  void Construct(UINT nIDTemplate, UINT nIDCaption = 0);

  virtual BOOL OnSetActive();
  virtual BOOL OnKillActive();
  virtual BOOL OnApply();
  virtual void OnReset();
  virtual BOOL OnQueryCancel();
  // The page's part of the sheet's OK and Cancel (nothing by default; they end nothing).
  void OnOK() override;
  void OnCancel() override;

  // Enables (or, with FALSE for every page, disables) the sheet's "Aplicar".
  void SetModified(BOOL bChanged = TRUE);
  BOOL IsModified() const { return m_bModified ? TRUE : FALSE; }
  // "Cancelar" becomes "Cerrar" and "Aplicar" is disabled.
  void CancelToClose();
  // The sheet the page was added to (null before).
  CPropertySheet* GetSheet() const { return m_pSheet; }
  // The text of the page's tab.
  CString GetCaption() const;

  UINT m_nIDCaption = 0;

private:
  // Makes the page's window inside `sheet`.
  BOOL CreatePage(CPropertySheet* sheet);
  CPropertySheet* m_pSheet = nullptr;
  bool m_bFirstSetActive = true;
  bool m_bModified = false;
  friend class CPropertySheet;
};

class CPropertySheet : public CDialog {
  DECLARE_DYNAMIC(CPropertySheet)
public:
  CPropertySheet() = default;
  explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  explicit CPropertySheet(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  ~CPropertySheet() override;
  void Construct(UINT nIDCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);
  void Construct(const char* pszCaption, CWnd* pParentWnd = nullptr, UINT iSelectPage = 0);

  void AddPage(CPropertyPage* pPage);
  void RemovePage(CPropertyPage* pPage);
  void RemovePage(int nPage);
  int GetPageCount() const { return static_cast<int>(m_pages.size()); }
  CPropertyPage* GetPage(int nPage) const;
  int GetPageIndex(CPropertyPage* pPage) const;
  CPropertyPage* GetActivePage() const;
  int GetActiveIndex() const;
  BOOL SetActivePage(int nPage);
  BOOL SetActivePage(CPropertyPage* pPage);
  // The caption; PSH_PROPTITLE makes it "Propiedades de <text>".
  void SetTitle(const char* lpszText, UINT nStyle = 0);
  CString GetTitle() const { return m_strCaption; }
  CTabCtrl* GetTabControl() { return m_tab.m_hWnd ? &m_tab : nullptr; }
  // Presses one of the sheet's buttons (PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW).
  BOOL PressButton(int nButton);

  int DoModal() override;
  // A modeless sheet (dwStyle -1: the usual pop-up with a caption, visible).
  using CDialog::Create;
  BOOL Create(CWnd* pParentWnd = nullptr, DWORD dwStyle = static_cast<DWORD>(-1), DWORD dwExStyle = 0);
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  struct Header {
    DWORD dwFlags = 0;
    UINT nStartPage = 0;
  } m_psh;

protected:
  void OnOK() override;
  void OnCancel() override;
  void OnApplyNow();
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  DECLARE_MESSAGE_MAP()

private:
  orv::DialogTemplate BuildTemplate() const;
  // Sizes the sheet to its largest page and places the tab control and buttons.
  void LayOut();
  BOOL Activate(int nPage, bool askActive);
  // OnApply of every page with a window; false (that page made active) when one refused.
  bool ApplyPages();
  void EnableApply(bool enable);

  std::vector<CPropertyPage*> m_pages;
  int m_nActive = -1;
  CString m_strCaption;
  CTabCtrl m_tab;
  CRect m_pageRect;  // where pages go, in the sheet's client coordinates
  friend class CPropertyPage;
};
