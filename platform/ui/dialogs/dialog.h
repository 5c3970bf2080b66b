// Room dialogs/ (this file is its main header): dialogs, data exchange, property sheets, the common
// dialogs and the dialog manager.
//
// Dialogs: CDialog built from a dialog template of the resource tables (resources.h).
//
// Building. The template's font (its face and point size; "MS Sans Serif" 8 when it names none)
// gives the dialog units: x * average character width / 4, y * character height / 8, the
// character size measured on the font the face resolves to. The template's rectangle is the
// client area; its position is relative to the owner's client area (to the screen with
// DS_ABSALIGN, to the parent for a child template). DS_MODALFRAME gives the modal frame,
// DS_CONTROL makes a child dialog part of its parent's tab order, DS_CENTER centres the dialog; a
// top-level template at (0, 0) that OnInitDialog did not move is centred on its owner. Every item
// becomes a control of its window class with the item's id, text, rectangle and styles (WS_CHILD
// is added; the rest is the template's), in template order, which is the tab order; each gets the
// dialog's font; the strings of a combo or list box item are added to it. Items of a class that
// is no control (a frame for a grid, say) become plain windows of that class. Then WM_INITDIALOG:
// OnInitDialog, whose default moves the members into the controls (UpdateData(FALSE)); when it
// returns TRUE the focus goes to the first control with WS_TABSTOP.
//
// Running. DoModal disables the owner (the top-level window of the parent, or the application's
// main window), creates the dialog and runs its modal loop until EndDialog; the dialog shows at
// the loop's first idle moment unless it is visible already (a dialog that hides itself and runs
// its own loop with RunModalLoop(0) stays hidden). The loop goes through the modal driver: with a
// driver that is an orv::DialogHost (modaldriver.h; tests and scripted runs) the host works the
// dialog; off screen without one, nobody can answer it (orv::FinishUnattended: a dialog that ends
// by itself runs until it does, a question gets Enter); on screen it is the real loop, with Tab, arrows, Enter (the default
// button, IDOK unless DM_SETDEFID changed it), Escape (IDCANCEL) and mnemonics handled by the
// dialog manager (CWnd::IsDialogMessage). The close box sends IDCANCEL. IDOK runs OnOK (exchange
// with validation, then EndDialog(IDOK); a failed validation keeps the dialog open), IDCANCEL
// OnCancel (EndDialog(IDCANCEL)). DoModal returns EndDialog's value, -1 when the dialog could not
// be created. Create makes a modeless dialog (shown when its template has WS_VISIBLE).
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "ui/controls/ctrlconst.h"
#include "ui/gdi/gdi.h"
#include "ui/core/resources.h"
#include "ui/core/wnd.h"

#include <atomic>
#include <memory>
#include <vector>

// RunModalLoop flags.
inline constexpr DWORD MLF_NOIDLEMSG = 0x0001;
inline constexpr DWORD MLF_NOKICKIDLE = 0x0002;
inline constexpr DWORD MLF_SHOWONIDLE = 0x0004;

// WM_ENTERIDLE source.
inline constexpr WPARAM MSGF_DIALOGBOX = 0;

// The window class of dialogs.
inline constexpr const char* kDialogClassName = "#32770";

namespace orv {
// The dialog font a template asks for ("MS Sans Serif" 8 when it names none) and its units (the
// average character width and the character height, in pixels).
LOGFONT DialogFontOf(const DialogTemplate& dialogTemplate);
CSize DialogBaseUnits(const LOGFONT& font);
}  // namespace orv

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)
public:
  CDialog();
  explicit CDialog(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  ~CDialog() override;

  // ---- modeless
  using CWnd::Create;
  virtual BOOL Create(UINT nIDTemplate, CWnd* pParentWnd = nullptr);
  BOOL CreateIndirect(const orv::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);

  // ---- modal
  virtual int DoModal();
  // Sets the template DoModal uses instead of the id's.
  void InitModalIndirect(const orv::DialogTemplate& dialogTemplate, CWnd* pParentWnd = nullptr);
  // Ends the modal loop with nResult (a modeless dialog keeps the value and hides). Another thread
  // may end a running modal loop this way.
  void EndDialog(int nResult);
  // Runs the modal loop of a dialog that exists (DoModal calls it); returns the result.
  int RunModalLoop(DWORD dwFlags = 0);
  BOOL ContinueModal() const { return m_bContinueModal.load() ? TRUE : FALSE; }
  void EndModalLoop(int nResult);
  int GetModalResult() const { return m_nModalResult; }
  BOOL IsModal() const { return m_bModal ? TRUE : FALSE; }
  // TRUE for a dialog that its own program ends (a box that waits for some work and closes when
  // the work is over): nobody working it (off screen, no script), nothing is pressed for it and it
  // runs until it ends (orv::FinishUnattended). FALSE here: a question, which waits for an answer.
  virtual BOOL EndsByItself() const { return FALSE; }

  // ---- initialisation and controls
  virtual BOOL OnInitDialog();
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  void GotoDlgCtrl(CWnd* pWndCtrl);
  void SetDefID(UINT nID);
  DWORD GetDefID() const;  // MAKELONG(id, DC_HASDEFID)
  // Dialog units to pixels with this dialog's font.
  void MapDialogRect(LPRECT lpRect) const;
  CSize GetBaseUnits() const { return m_baseUnits; }
  CFont* GetDialogFont() { return &m_font; }

  UINT GetTemplateId() const { return m_nIDTemplate; }
  // The template the dialog was (or will be) built from; null when there is none.
  const orv::DialogTemplate* GetTemplate() const;

  BOOL PreTranslateMessage(MSG* pMsg) override;

  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

protected:
  virtual void OnOK();
  virtual void OnCancel();
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // The dialog's own default processing (DM_GETDEFID, the close box, the background, focus).
  LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // Builds the window and controls of a template under `parent`; FALSE when it failed.
  BOOL CreateFromTemplate(const orv::DialogTemplate& dialogTemplate, CWnd* pParentWnd);
  void SetTemplateId(UINT nIDTemplate) { m_nIDTemplate = nIDTemplate; }

  DECLARE_MESSAGE_MAP()

private:
  void RealLoop(DWORD dwFlags);
  void ShowForLoop(DWORD dwFlags);
  HWND FirstTabStop() const;

  UINT m_nIDTemplate = 0;
  std::unique_ptr<orv::DialogTemplate> m_indirect;
  CFont m_font;
  CSize m_baseUnits{6, 13};
  std::vector<std::unique_ptr<CWnd>> m_items;  // the objects of the template's controls
  std::atomic<bool> m_bContinueModal{false};
  int m_nModalResult = -1;
  std::atomic<bool> m_bModal{false};
  std::atomic<bool> m_bInLoop{false};
  UINT m_defId = IDOK;
  HWND m_hWndFocus = nullptr;  // the control that had the focus when the dialog lost it
  friend class CPropertySheet;
};

// The message-map entries of control notifications.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)
