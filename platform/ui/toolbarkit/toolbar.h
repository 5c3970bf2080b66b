// Room toolbarkit/ (this file is its main header): the tool-bar kit — tool bars and their buttons,
// the menu bar, customisation, user tools, its workspace object and managers, the bar state.
//
// The tool-bar kit: tool bars of buttons, the images they share, the kit's registered messages
// and its process-wide settings.
//
// Buttons. A CBCGToolbarButton is a command id with an image and/or a text. Special buttons (menu
// items, combo boxes, colour menus, drop-down bars, spin boxes) derive from it. Every button class
// is creatable by runtime class and copies itself (CopyFrom), so a bar keeps copies of the buttons
// it is given (InsertButton, ReplaceButton) and can store them (Serialize).
//
// Images. Loading a tool-bar resource (LoadToolBar, AddToolBarForImageCollection) puts the
// picture of each of its commands into the process-wide image collection (GetImages); a button
// whose own image is -1 shows the picture of its command (GetCmdImage). User buttons take their
// pictures from the user images (SetUserImages). Pictures are drawn with the resource bitmap's
// button-face grey (192, 192, 192) and magenta as transparent colours.
//
// Commands. A click on an enabled button posts WM_COMMAND with the button's id to the bar's
// command target: its owner, or else its frame. At idle time each button asks for its state
// through CCmdUI along that frame's routing: a command without a handler is disabled, and
// Enable/SetCheck/SetRadio disable, check or press the button. Fly-by help (CBRS_FLYBY) shows the
// command's prompt in the status bar while the mouse rests on a button; tool tips (CBRS_TOOLTIPS)
// show the text after the prompt's '\n'. A right click on a bar sends BCGM_TOOLBARMENU to the
// frame with the screen point in lParam (x in the low word, y in the high word).
//
// Layout. Buttons lie side by side along the bar (stacked when docked left or right), separators
// 8 pixels wide; the bar starts with a gripper with CBRS_GRIPPER. A bar's size is that of its
// buttons plus the borders. A button that holds a window of its own (a combo box) moves its
// window with it.
//
// Customisation. While the customisation dialog is open (IsCustomizeMode) buttons send no
// commands: they are dragged to another place of their bar, or off it to remove them (with
// EnableQuickCustomization, Alt and a drag do the same at any time). RestoreOriginalstate gives a bar the buttons of its resource again and sends
// BCGM_RESETTOOLBAR (wParam: the resource id) to the frame, which puts its special buttons back;
// LoadToolBar sends it too, so a frame installs its special buttons whenever a bar takes its
// resource's buttons.
#pragma once

#include "base/collections.h"
#include "ui/docview/ctrlbar.h"
#include "ui/controls/ctrlconst.h"

#include <QImage>

#include <memory>
#include <vector>

class CArchive;
class CBCGToolBar;

// Registered messages of the kit (sent to the frame).
//   BCGM_TOOLBARMENU        a right click over a bar; lParam: the screen point (x low, y high)
//   BCGM_RESETTOOLBAR       a bar took its resource's buttons; wParam: the resource id
//   BCGM_GETDOCUMENTCOLORS  a colour menu opens; lParam: CList<COLORREF, COLORREF>* to append to
//   BCGM_CUSTOMIZEHELP      the customisation dialog's help button; wParam: the page index
extern const UINT BCGM_TOOLBARMENU;
extern const UINT BCGM_RESETTOOLBAR;
extern const UINT BCGM_GETDOCUMENTCOLORS;
extern const UINT BCGM_CUSTOMIZEHELP;

// Button styles (CBCGToolbarButton::m_nStyle) are the TBBS_* words of ctrlconst.h: the kind in the
// low word, the state in the high; CBCGToolBar::CreateEx takes the TBSTYLE_* control styles.

// The standard tool-bar style: child, visible, docked on top, gripper, hidden in place.
inline constexpr DWORD dwDefaultToolbarStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_GRIPPER | CBRS_HIDE_INPLACE;

// A set of pictures: the kit's image collection, the user images, the pictures of a file.
class CBCGToolBarImages : public CObject {
  DECLARE_DYNAMIC(CBCGToolBarImages)
public:
  CBCGToolBarImages();
  ~CBCGToolBarImages() override;

  // Size of the cells a strip is cut into (16 x 15 unless set).
  void SetImageSize(SIZE sizeImage) { m_sizeImage = sizeImage; }
  CSize GetImageSize() const { return m_sizeImage; }
  // Cuts a picture file (BMP, PNG, ...) into cells of the image size, left to right; replaces what
  // was held. FALSE (and nothing held) when the file cannot be read.
  BOOL Load(const char* lpszBmpFileName);
  // Adds the cells of a strip; returns the index of the first one (-1 for an empty strip).
  int AddStrip(const QImage& strip, CSize cell);
  // Adds one picture (transparent colours applied); returns its index.
  int AddImage(const QImage& image);
  int GetCount() const { return static_cast<int>(m_images.size()); }
  BOOL IsValid() const { return GetCount() > 0; }
  QImage GetImage(int iImage) const;
  void Clear();
  // Draws picture iImage at (x, y), greyed for bDisabled. FALSE when there is no such picture.
  BOOL Draw(CDC* pDC, int x, int y, int iImage, BOOL bDisabled = FALSE) const;

private:
  CSize m_sizeImage{16, 15};
  std::vector<QImage> m_images;
};

class CBCGToolbarButton : public CObject {
  DECLARE_SERIAL(CBCGToolbarButton)
public:
  CBCGToolbarButton();
  CBCGToolbarButton(UINT uiID, int iImage, const char* lpszText = nullptr, BOOL bUserButton = FALSE,
                    BOOL bLocked = FALSE);
  ~CBCGToolbarButton() override;
  CBCGToolbarButton(const CBCGToolbarButton&) = delete;
  CBCGToolbarButton& operator=(const CBCGToolbarButton&) = delete;

  // Copies what the button shows and does (not its place or window).
  virtual void CopyFrom(const CBCGToolbarButton& src);
  void Serialize(CArchive& ar) override;

  // The picture: its own index, else (not a user button) its command's; -1 for none.
  int GetImage() const;
  void SetImage(int iImage) { m_iImage = iImage; }
  BOOL IsDrawText() const { return m_bText && !m_strText.IsEmpty(); }
  BOOL IsDrawImage() const { return m_bImage && GetImage() >= 0; }
  BOOL IsSeparator() const { return (m_nStyle & TBBS_SEPARATOR) != 0; }
  BOOL IsEnabled() const { return (m_nStyle & TBBS_DISABLED) == 0; }
  BOOL IsChecked() const { return (m_nStyle & TBBS_CHECKED) != 0; }
  CRect Rect() const { return m_rect; }
  CBCGToolBar* GetParentBar() const;

  // ---- what special buttons change
  virtual CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz);
  virtual void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode,
                      BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons);
  // A click released over the button. TRUE when the button handled it itself (no command goes).
  virtual BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE);
  // The button joined (or, with null, left) a bar window: a button with a window of its own
  // creates (destroys) it here.
  virtual void OnChangeParentWnd(CWnd* pWndParent);
  // The button's rectangle changed (m_rect): move its window.
  virtual void OnMove() {}
  virtual void OnShow(BOOL bShow) { (void)bShow; }
  // The state asked for by CCmdUI changed (an embedded window is enabled with the button).
  virtual void OnEnable(BOOL bEnable) { (void)bEnable; }
  virtual HWND GetHwnd() { return nullptr; }
  // A notification from the button's window (0: Enter in it); TRUE when the frame is to hear of
  // it (with the button's command as id).
  virtual BOOL NotifyCommand(int iNotifyCode) {
    (void)iNotifyCode;
    return TRUE;
  }
  // A scroll message from one of the button's windows (an up-down control); FALSE when the window
  // is not the button's.
  virtual BOOL OnWindowScroll(HWND hwnd, UINT nSBCode, int nPos) {
    (void)hwnd;
    (void)nSBCode;
    (void)nPos;
    return FALSE;
  }
  virtual BOOL IsDroppedDown() const { return FALSE; }
  // Whether the button's window holds text the user edits: its editing keys (Delete, Backspace,
  // arrows, Home/End, Ctrl+C/V/X/Z and the typed characters) go to it before any accelerator.
  virtual BOOL HasEditField() const { return FALSE; }
  virtual BOOL CanBeStored() const { return TRUE; }
  // Whether the bar's CCmdUI update asks about this button.
  virtual BOOL UpdatesByCommand() const { return m_nID != 0 && !IsSeparator(); }
  // The tool tip: the text after '\n' of the command's string, else the button's text.
  virtual CString GetToolTip() const;

  UINT m_nID = 0;
  UINT m_nStyle = TBBS_BUTTON;
  CString m_strText;
  BOOL m_bText = FALSE;
  BOOL m_bImage = TRUE;
  BOOL m_bUserButton = FALSE;
  BOOL m_bLocked = FALSE;
  CRect m_rect;  // in the bar's client coordinates
  CWnd* m_pWndParent = nullptr;

protected:
  // Draws the face (hot, pressed, checked) behind the content.
  void DrawFace(CDC* pDC, const CRect& rect, BOOL bHighlight, BOOL bDrawBorder) const;
  // Draws the picture and (withText) the text inside rect.
  void DrawContent(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bGray, bool withText = true) const;

  int m_iImage = -1;
};

class CBCGToolBar : public CControlBar {
  DECLARE_DYNCREATE(CBCGToolBar)
public:
  CBCGToolBar();
  ~CBCGToolBar() override;

  using CControlBar::Create;
  virtual BOOL Create(CWnd* pParentWnd, DWORD dwStyle = dwDefaultToolbarStyle, UINT nID = AFX_IDW_TOOLBAR);
  using CControlBar::CreateEx;
  virtual BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT, DWORD dwStyle = dwDefaultToolbarStyle,
                        CRect rcBorders = CRect(1, 1, 1, 1), UINT nID = AFX_IDW_TOOLBAR);
  // Takes the buttons of tool-bar resource uiResID (its pictures join the image collection) and
  // remembers the id for RestoreOriginalstate. The other ids are accepted for their pictures'
  // sake and ignored (the kit draws hot, cold and disabled pictures from one). Sends
  // BCGM_RESETTOOLBAR to the frame when the bar has a window.
  virtual BOOL LoadToolBar(UINT uiResID, UINT uiColdResID = 0, UINT uiMenuResID = 0, BOOL bLocked = FALSE,
                           UINT uiDisabledResID = 0, UINT uiMenuDisabledResID = 0, UINT uiHotResID = 0);
  UINT GetResourceID() const { return m_uiOriginalResID; }
  // Buttons for the commands (0: a separator), pictures from the command images.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);

  // ---- buttons
  int GetCount() const { return static_cast<int>(m_buttons.size()); }
  CBCGToolbarButton* GetButton(int iIndex) const;
  UINT GetItemID(int iIndex) const;
  void GetItemRect(int iIndex, LPRECT lpRect) const;
  // The first button with the command at or after iIndexFirst; -1 when none.
  int CommandToIndex(UINT nIDFind, int iIndexFirst = 0) const;
  // Inserts a copy of the button at iInsertAt (-1 or past the end: at the end). Returns its
  // index, -1 when it cannot be copied.
  int InsertButton(const CBCGToolbarButton& button, int iInsertAt = -1);
  int InsertSeparator(int iInsertAt = -1);
  BOOL RemoveButton(int iIndex);
  void RemoveAllButtons();
  // Replaces the first (bAll: every) button with the command by a copy of `button`; returns how
  // many were replaced.
  int ReplaceButton(UINT uiCmd, const CBCGToolbarButton& button, BOOL bAll = FALSE);
  // The button under a client point (-1: none).
  int HitTest(CPoint point) const;
  BOOL SetButtonText(int iIndex, const char* lpszText);
  CString GetButtonText(int iIndex) const;

  // ---- resource state
  // The resource's buttons again; BCGM_RESETTOOLBAR tells the frame. FALSE without a resource.
  virtual BOOL RestoreOriginalstate();
  // Whether the bar appears in the lists of bars the user may show or hide.
  virtual BOOL AllowShowOnList() const { return TRUE; }
  BOOL IsUserDefined() const { return m_bUserDefined; }
  // Whether the user may change the buttons (menu bars and drop-down bars say no).
  virtual BOOL IsCustomizable() const { return !m_bLocked; }

  // ---- state kept in the profile (buttons only; visibility and docking belong to the frame)
  // Writes the buttons into the archive / reads them back. A damaged record throws
  // CArchiveException and leaves the buttons as they were.
  virtual void SerializeButtons(CArchive& ar);

  // ---- layout and drawing
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  CSize CalcDynamicLayout(int nLength, DWORD nMode) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;
  // Enter in a button's window sends the button's command; Escape gives the focus back to the
  // active view.
  BOOL PreTranslateMessage(MSG* pMsg) override;
  // Notifications of the buttons' windows go to the frame with the button's command as id.
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  // Lays the buttons out again (after they changed) and asks the frame for a new layout when the
  // bar's size changed.
  void AdjustLayout();
  CSize GetButtonSize() const { return m_sizeButton; }
  void SetSizes(SIZE sizeButton, SIZE sizeImage);
  // The window that gets the commands: the owner, else the frame.
  CWnd* GetCommandTarget() const;
  int GetHotButton() const { return m_iHot; }
  // Where the last click on a button was released (client coordinates).
  CPoint GetLastClickPoint() const { return m_ptLastClick; }

  // ---- process-wide
  static CBCGToolBarImages* GetImages();
  static CBCGToolBarImages* GetUserImages();
  static BOOL SetUserImages(CBCGToolBarImages* pUserImages);
  // The picture of a command in the collection (-1: none).
  static int GetCmdImage(UINT uiCmd, BOOL bUserImage = FALSE);
  static void SetCmdImage(UINT uiCmd, int iImage, BOOL bUserImage = FALSE);
  // Puts the pictures of a tool-bar resource into the collection without a bar.
  static BOOL AddToolBarForImageCollection(UINT uiResID);
  static BOOL IsCustomizeMode() { return s_bCustomizeMode; }
  static void SetCustomizeMode(BOOL bSet);
  static void SetHotTextColor(COLORREF clrText) { s_clrTextHot = clrText; }
  static COLORREF GetHotTextColor() { return s_clrTextHot; }
  // Alt+drag of buttons without the customisation dialog.
  static void EnableQuickCustomization(BOOL bEnable = TRUE) { s_bAltCustomization = bEnable; }
  static BOOL IsQuickCustomization() { return s_bAltCustomization; }
  // Every tool bar window alive, in creation order.
  static std::vector<CBCGToolBar*> GetAllToolbars();
  // The live tool bars holding a button with the command, and those buttons.
  static std::vector<CBCGToolbarButton*> FindButtonsByCmd(UINT uiCmd);
  // Forgets the image collection and the user images (the kit's clean-up).
  static void CleanUpImages();

  BOOL m_bLocked = FALSE;
  BOOL m_bUserDefined = FALSE;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnCaptureChanged(CWnd* pWnd) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // A button was clicked (released over it, enabled, not in customisation mode): the button's own
  // handling, else the command. Drop-down pop-ups choose instead.
  virtual void OnButtonClicked(int iButton);
  // Posts the button's command to the command target.
  void SendCommand(UINT nID) const;
  // The layout of the buttons for one orientation; sets their rectangles when bCommit. Returns the
  // size the buttons need (without the borders).
  CSize LayoutButtons(BOOL bHorz, BOOL bCommit);
  void SetHot(int iHot);
  // Whether button i draws highlighted (hot or pressed).
  virtual bool IsHighlighted(int i) const { return i == m_iHot || i == m_iPressed; }
  // Makes the button's copy joins this bar (window, parent).
  void Adopt(CBCGToolbarButton* pButton);

  std::vector<std::unique_ptr<CBCGToolbarButton>> m_buttons;
  UINT m_uiOriginalResID = 0;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};
  DWORD m_dwCtrlStyle = TBSTYLE_FLAT;
  int m_iHot = -1;
  int m_iPressed = -1;
  int m_iDragged = -1;
  CPoint m_ptLastClick;
  CSize m_sizeLast;

  static BOOL s_bCustomizeMode;
  static COLORREF s_clrTextHot;
  static BOOL s_bAltCustomization;
};

namespace orv {

// A new button of the same class as `src` holding a copy of it; null when the class cannot be
// created.
std::unique_ptr<CBCGToolbarButton> CopyButton(const CBCGToolbarButton& src);
// Paints the gripper of a bar.
void DrawGripper(CDC* pDC, const CRect& rect, BOOL bHorz);
// The text of a command's string before '\n' (the prompt) or after it (the tool tip).
CString CommandPrompt(UINT nID);
CString CommandToolTip(UINT nID);

}  // namespace orv
