// The tool-bar kit's menus: menu buttons, the menu bar and pop-up menus.
//
// The menu bar (CBCGMenuBar) is a tool bar whose buttons are the top-level items of its frame's
// current menu; it takes the place of the frame's plain menu bar (ShowPlainMenuBar(FALSE)) and
// follows the frame's menu as MDI children come and go. Clicking an item opens its pop-up with
// the frame as owner, so the items are brought up to date through CCmdUI and the chosen command
// reaches the frame; the arrows then lead to the neighbour menus and Escape to menu mode, as from
// the keyboard (ui/core/menukeys.h). While an MDI child is maximized the bar ends with its restore
// and close buttons.
//
// Pop-up menus. Before a pop-up of a kit frame shows (CBCGMDIFrameWnd::OnInitMenuPopup), the kit
// gives the frame a CBCGPopupMenu over it: its items as buttons of a CBCGPopupMenuBar, which the
// frame's OnShowPopupMenu may change (remove placeholders, import other menus); what it leaves is
// what shows. The changes never stay in the frame's menu: the next time the pop-up opens it starts
// from the items it had before the kit changed it.
//
// CBCGPopupMenu::Create shows a menu at a point (the kit's context menus) and returns once it
// closed; the menu handle given becomes the pop-up's, and a pop-up made with new deletes itself.
#pragma once

#include "ui/core/menukeys.h"
#include "ui/toolbarkit/toolbar.h"

// The control id of the kit's menu bar.
inline constexpr UINT AFX_IDW_MENUBAR = 0xE81F;

// A button that holds a pop-up menu (a copy, owned): the items of the menu bar and the pop-ups
// inside pop-up menus.
class CBCGToolbarMenuButton : public CBCGToolbarButton {
  DECLARE_SERIAL(CBCGToolbarMenuButton)
public:
  CBCGToolbarMenuButton();
  CBCGToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, const char* lpszText = nullptr, BOOL bUserButton = FALSE);
  ~CBCGToolbarMenuButton() override;

  void CopyFrom(const CBCGToolbarButton& src) override;
  void Serialize(CArchive& ar) override;
  // The held pop-up (null for a plain command item).
  HMENU GetMenu() const { return m_hMenu; }
  // A new copy of the held pop-up (the caller owns it); null without one.
  HMENU CreateMenu() const;
  BOOL UpdatesByCommand() const override { return m_hMenu == nullptr && CBCGToolbarButton::UpdatesByCommand(); }
  CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
  void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode, BOOL bHighlight,
              BOOL bDrawBorder, BOOL bGrayDisabledButtons) override;
  // In a tool bar: opens the pop-up below the button (commands to the bar's frame).
  BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;

protected:
  HMENU m_hMenu = nullptr;
};

// The items of a pop-up menu as buttons (a bar without a window).
class CBCGPopupMenuBar : public CBCGToolBar {
  DECLARE_DYNCREATE(CBCGPopupMenuBar)
public:
  // Replaces the buttons by the menu's items: commands (text, state), separators and pop-ups
  // (copied). bShowAllCommands is accepted for the kit's callers: every item is imported.
  BOOL ImportFromMenu(HMENU hMenu, BOOL bShowAllCommands = FALSE);
  // Replaces the items of hMenu by the buttons.
  BOOL ExportToMenu(HMENU hMenu) const;
  BOOL IsCustomizable() const override { return FALSE; }
};

class CBCGPopupMenu : public CObject {
  DECLARE_DYNAMIC(CBCGPopupMenu)
public:
  CBCGPopupMenu();
  ~CBCGPopupMenu() override;

  // Shows hMenu at the screen point (x, y) and returns once it closed. The menu becomes the
  // pop-up's (it is destroyed with it). The chosen command goes to pWndParent with bOwnMessage,
  // otherwise to pWndParent's top-level frame. A pop-up with m_bAutoDestroy (the default) was made
  // with new and is deleted before Create returns. FALSE when nothing could be shown.
  BOOL Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL bLocked = FALSE, BOOL bOwnMessage = FALSE);
  CBCGPopupMenuBar* GetMenuBar() { return &m_bar; }
  // Empties the pop-up (a program then imports other items into its menu bar).
  void RemoveAllItems() { m_bar.RemoveAllButtons(); }
  // The menu shown (or being prepared).
  HMENU GetHMenu() const { return m_hMenu; }
  // The window that gets the commands.
  CWnd* GetParentWnd() const { return m_pParentWnd; }
  // The command chosen when the pop-up closed (0: none).
  UINT GetChosenCommand() const { return m_nChosen; }

  static void EnableMenuShadows(BOOL bEnable = TRUE) { s_bMenuShadows = bEnable; }
  static BOOL AreMenuShadows() { return s_bMenuShadows; }

  BOOL m_bAutoDestroy = TRUE;
  // FALSE: the chosen command is only recorded (GetChosenCommand), not sent.
  BOOL m_bPostCommand = TRUE;

private:
  friend class CBCGMDIFrameWnd;
  // Prepares a pop-up that is about to show (the kit frame's side).
  void Attach(HMENU hMenu, CWnd* pParent);

  CBCGPopupMenuBar m_bar;
  HMENU m_hMenu = nullptr;
  bool m_bOwnsMenu = false;
  CWnd* m_pParentWnd = nullptr;
  UINT m_nChosen = 0;
  static BOOL s_bMenuShadows;
};

// The menu bar; the keyboard reaches it as menukeys.h says.
class CBCGMenuBar : public CBCGToolBar, public orv::KeyboardMenuBar {
  DECLARE_DYNCREATE(CBCGMenuBar)
public:
  CBCGMenuBar();
  ~CBCGMenuBar() override;

  // The bar shows the frame's menu and hides the frame's plain menu bar.
  using CBCGToolBar::Create;
  using CBCGToolBar::CreateEx;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_MENUBAR) override;
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP,
                CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_MENUBAR) override;
  // Buttons for the top-level items of hMenu (the frame's current menu unless another is given).
  void CreateFromMenu(HMENU hMenu, BOOL bDefaultMenu = FALSE);
  HMENU GetMenu() const { return m_hMenuShown; }
  // Opens top-level item iIndex as a click would.
  void OpenItem(int iIndex);
  // The restore (0) and close (1) buttons of a maximized MDI child, in client coordinates (empty
  // without one).
  CRect ChildButtonRect(int which) const;

  BOOL IsCustomizable() const override { return FALSE; }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

  static void SetShowAllCommands(BOOL bShowAllCommands = TRUE) { s_bShowAllCommands = bShowAllCommands; }
  static BOOL IsShowAllCommands() { return s_bShowAllCommands; }
  static void HighlightDisabledItems(BOOL bHighlight = TRUE) { s_bHighlightDisabled = bHighlight; }
  static BOOL IsHighlightDisabledItems() { return s_bHighlightDisabled; }

  // The keyboard's view of the bar.
  HWND KeyboardBarWindow() const override { return GetSafeHwnd(); }
  std::vector<CString> KeyboardBarItems() const override;
  void ShowKeyboardSelection(int index) override;
  orv::MenuExit OpenKeyboardItem(int index, bool keyboard) override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnButtonClicked(int iButton) override;

private:
  CFrameWnd* MenuFrame() const;
  bool ChildMaximized() const;
  bool MenuChanged() const;
  bool IsHighlighted(int i) const override;
  HMENU m_hMenuShown = nullptr;
  int m_iOpen = -1;
  int m_iKeyboard = -1;  // the item menu mode selected
  HWND m_hChildButtons = nullptr;  // the maximized child whose buttons the bar shows
  static BOOL s_bShowAllCommands;
  static BOOL s_bHighlightDisabled;
};

namespace orv {

// Appends deep copies of the items of `from` (pop-ups copied too) to `to`.
void AppendMenuCopy(HMENU to, HMENU from);
// A new pop-up menu holding a copy of `from`.
HMENU CopyPopupMenu(HMENU from);
// Removes every item of the menu (pop-ups destroyed).
void ClearMenu(HMENU menu);
// Whether two menus hold the same items (ids, texts, states, pop-ups) at every depth.
bool SameMenuItems(HMENU a, HMENU b);

}  // namespace orv
