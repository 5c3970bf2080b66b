// Plain tool bars: CToolBarCtrl, a row of buttons whose pictures come from image lists, and
// CToolBar, the tool bar of frames built from the tool-bar resources.
//
// Buttons. Each button has a command id, a picture (an index into the normal image list, or
// I_IMAGENONE), a kind (TBSTYLE_BUTTON, _SEP, _CHECK, _CHECKGROUP, _DROPDOWN ...), a state
// (TBSTATE_ENABLED, _CHECKED, _PRESSED, _HIDDEN, _INDETERMINATE, _WRAP), the program's data and an
// optional text. A separator's picture field, when positive, is its width.
//
// Layout. Buttons lie side by side from the top left of the area inside the borders (and after
// the gripper of CBRS_GRIPPER), all as high as the button size (plus a line of text below the
// picture when a button has a text; beside it with TBSTYLE_LIST). A button is as wide as the
// button size, clamped by SetButtonWidth and widened to its text; a drop-down button with an
// arrow is wider by the arrow; a separator is 8 pixels wide. A button whose state holds
// TBSTATE_WRAP ends its row. The bar works the wraps out itself when it lies along a left or right
// edge (every button ends a row: a column) and when it is wrapable (TBSTYLE_WRAPABLE) and lies
// along no edge: the buttons then flow into rows as wide as the window (a window narrower than a
// button gives a column), and a separator where a row ends takes the wrap itself and becomes the
// gap between the two rows. The wraps worked out this way are reported in the buttons' states. A
// hidden button takes no room.
//
// Pictures. The normal image list is the one given to SetImageList, else the bar's own pictures
// (AddBitmap, or CToolBar's LoadToolBar/LoadBitmap/SetBitmap: the bitmap cut into cells of the
// bitmap size, its button-face grey transparent). The button under the mouse shows its picture
// from the hot image list when there is one; a disabled button shows its normal picture greyed.
// The bar keeps only the handles of the lists it is given: a list deleted meanwhile shows nothing.
// The bar's background is the button face, a transparent bar's (TBSTYLE_TRANSPARENT) too: the
// bands it lies in have that colour.
//
// Mouse. The enabled button under the mouse is hot (a flat bar draws its edge). Pressing and
// releasing the mouse over an enabled button clicks it: a check button toggles (in a check group
// the others of its group are cleared), then WM_COMMAND with the button's command (lParam 0) is
// posted to the owner. A drop-down button sends TBN_DROPDOWN (NMTOOLBAR, the button's command in
// iItem and its rectangle in rcButton) to the owner when it is pressed: on its arrow when arrows are
// drawn (TBSTYLE_EX_DRAWDDARROWS), anywhere on it otherwise; BTNS_WHOLEDROPDOWN draws the arrow
// and drops down from the whole button. The button shows pressed while the owner answers (it may
// track a menu). With tool tips (TBSTYLE_TOOLTIPS, or CBRS_TOOLTIPS of the bar style) a pause over a
// button shows the text after '\n' of its command's string (else the button's text); with fly-by
// help (CBRS_FLYBY) the status bar shows the command's prompt while the mouse rests on a button.
//
// Frames. A tool bar is a control bar, so a frame lays a CToolBar out along the edge its bar style
// names (a plain CToolBarCtrl has no edge: its creator places it), and a band bar holds it in a
// band. At idle time a CToolBar brings its buttons up to date through CCmdUI along the routing of
// its owner frame (else the frame it lies in): a command without a handler is disabled, Enable,
// SetCheck and SetRadio disable, check or press the button.
#pragma once

#include "base/cstring.h"
#include "ui/controls/commctrl.h"
#include "ui/docview/ctrlbar.h"
#include "ui/controls/ctrlconst.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/imagelist.h"

#include <vector>

class CToolBarCtrl : public CControlBar {
  DECLARE_DYNAMIC(CToolBarCtrl)
public:
  CToolBarCtrl();
  ~CToolBarCtrl() override;

  // dwStyle: the window styles and the TBSTYLE_* control styles.
  using CControlBar::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  // ---- buttons
  // The text of a button is lpButton->iString when it points to one (0 or -1: none).
  BOOL AddButtons(int nNumButtons, LPCTBBUTTON lpButtons);
  // Inserts before nIndex (the count or more: at the end).
  BOOL InsertButton(int nIndex, LPCTBBUTTON lpButton);
  BOOL DeleteButton(int nIndex);
  // The button's fields (iString 0); the state holds the wrap of the present layout.
  BOOL GetButton(int nIndex, LPTBBUTTON lpButton) const;
  int GetButtonCount() const { return static_cast<int>(m_buttons.size()); }
  // The first button (separators included) with the command; -1 when none.
  int CommandToIndex(UINT nID) const;
  // A button's rectangle in client coordinates (empty for a hidden one); FALSE for a bad index.
  BOOL GetItemRect(int nIndex, LPRECT lpRect) const;
  // The same by command id.
  BOOL GetRect(int nID, LPRECT lpRect) const;
  // The button (not a separator) under a client point; -1 when none.
  int HitTest(LPPOINT ppt) const;
  // The hot button (-1: none).
  int GetHotItem() const { return m_iHot; }

  // ---- state, by command id (FALSE when no button has the command)
  BOOL EnableButton(int nID, BOOL bEnable = TRUE);
  BOOL CheckButton(int nID, BOOL bCheck = TRUE);
  BOOL PressButton(int nID, BOOL bPress = TRUE);
  BOOL HideButton(int nID, BOOL bHide = TRUE);
  BOOL IsButtonEnabled(int nID) const;
  BOOL IsButtonChecked(int nID) const;
  BOOL IsButtonPressed(int nID) const;
  BOOL IsButtonHidden(int nID) const;
  // The TBSTATE_* bits; -1 when no button has the command.
  int GetState(int nID) const;
  BOOL SetState(int nID, UINT nState);

  // ---- sizes and pictures
  BOOL SetButtonSize(CSize size);
  DWORD GetButtonSize() const;  // MAKELONG(cx, cy)
  BOOL SetBitmapSize(CSize size);
  CSize GetBitmapSize() const { return m_sizeImage; }
  // The narrowest and widest a button may be (0, 0: the button size).
  BOOL SetButtonWidth(int cxMin, int cxMax);
  // The lists are not owned. Each returns the object that held the previous list (null when
  // none, or when no object holds it). A normal list also sets the bitmap size.
  CImageList* SetImageList(CImageList* pImageList);
  CImageList* SetHotImageList(CImageList* pImageList);
  // Adds the pictures of a bitmap to the bar's own, every cell of the bitmap size it holds
  // (button-face grey transparent; nNumButtons is not needed). Returns the index of the first, -1
  // when none was added.
  int AddBitmap(int nNumButtons, CBitmap* pBitmap);
  DWORD SetExtendedStyle(DWORD dwExStyle);
  DWORD GetExtendedStyle() const { return m_dwExStyle; }
  // The tool tips of the buttons (null until tips are on and the mouse moved over the bar).
  CToolTipCtrl* GetToolTips() const;

  // ---- control bar
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
  void DoPaint(CDC* pDC) override;

protected:
  struct Button {
    int image = I_IMAGENONE;
    UINT id = 0;
    BYTE state = TBSTATE_ENABLED;  // as set (TBSTATE_WRAP: a wrap the program asked for)
    BYTE style = TBSTYLE_BUTTON;
    DWORD_PTR data = 0;
    CString text;
    mutable CRect rect;         // of the present layout
    mutable bool wrap = false;  // of the present layout
    bool IsSeparator() const { return (style & TBSTYLE_SEP) != 0; }
    bool IsHidden() const { return (state & TBSTATE_HIDDEN) != 0; }
    bool IsEnabled() const { return (state & TBSTATE_ENABLED) != 0; }
    BYTE ShownState() const { return static_cast<BYTE>((state & ~TBSTATE_WRAP) | (wrap ? TBSTATE_WRAP : 0)); }
  };

  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  BOOL OnEraseBkgnd(CDC* pDC) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnCaptureChanged(CWnd* pWnd) override;
  void OnTimer(UINT_PTR nIDEvent) override;

  // A button's entry (null for a bad index), with the layout brought up to date.
  Button* ButtonAt(int nIndex);
  const Button* ButtonAt(int nIndex) const;
  // The buttons changed: lays them out again, repaints, and asks the frame for a new layout when
  // the bar's size changed.
  void ButtonsChanged();
  // Inserts buttons before nIndex (the count or more: at the end).
  BOOL InsertButtons(int nIndex, int nNumButtons, LPCTBBUTTON lpButtons);
  void RemoveAllButtons();
  // Repaints one button.
  void RedrawButton(int nIndex);
  // The window that hears the bar's commands and notifications: the owner, else the parent.
  CWnd* NotifyTarget() const;
  // The bar's own pictures.
  CImageList& OwnImages() { return m_ownImages; }

  std::vector<Button> m_buttons;
  CSize m_sizeButton{23, 22};
  CSize m_sizeImage{16, 15};

private:
  enum class Flow { Row, Wrap };
  struct Arrangement {
    std::vector<CRect> rects;
    std::vector<bool> wraps;
    CSize extent;
  };
  Arrangement Arrange(Flow flow, const CRect& inside) const;
  CRect InsideRect(const CRect& client, BOOL bHorz) const;
  int ButtonWidth(const Button& b) const;
  int ButtonHeight() const;
  int TextHeight() const;
  bool HasArrow(const Button& b) const;
  bool DropsDown(const Button& b, CPoint point) const;
  void EnsureLayout() const;
  void DrawButton(CDC* pDC, int nIndex) const;
  HIMAGELIST NormalImages() const;
  void SetHot(int iHot);
  void Click(int nIndex);
  void DropDown(int nIndex);
  BOOL ChangeState(int nID, BYTE bits, BOOL bOn);
  bool TipsWanted() const;
  void RelayToTips(UINT message, CPoint point);

  DWORD m_dwExStyle = 0;
  int m_cxMin = 0;
  int m_cxMax = 0;
  HIMAGELIST m_hImages = nullptr;
  HIMAGELIST m_hHotImages = nullptr;
  CImageList m_ownImages;
  int m_iHot = -1;
  int m_iPressed = -1;
  int m_iDropped = -1;
  CSize m_sizeLast;
  mutable CToolTipCtrl m_tips;
  int m_tipTools = 0;
  mutable bool m_tipsStale = true;
  // The layout is worked out again when any of these changed.
  unsigned m_version = 0;
  mutable unsigned m_laidVersion = ~0u;
  mutable DWORD m_laidStyle = 0;
  mutable DWORD m_laidBarStyle = 0;
  mutable CSize m_laidClient{-1, -1};
  mutable bool m_laying = false;
};

class CToolBar : public CToolBarCtrl {
  DECLARE_DYNAMIC(CToolBar)
public:
  CToolBar();
  ~CToolBar() override;

  // dwStyle: the window styles and the CBRS_* bar styles; dwCtrlStyle: the TBSTYLE_* styles;
  // rcBorders: the room left inside the bar around the buttons. The parent becomes the owner.
  using CToolBarCtrl::Create;
  BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT nID = AFX_IDW_TOOLBAR);
  using CToolBarCtrl::CreateEx;
  BOOL CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle = TBSTYLE_FLAT,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect rcBorders = CRect(0, 0, 0, 0),
                UINT nID = AFX_IDW_TOOLBAR);

  // The buttons of tool-bar resource nIDResource (its commands, 0 for a separator) with the
  // pictures of its bitmap; the button size is the picture size plus 7 x 7. FALSE when no library
  // holds the resource (the bar keeps its buttons), or when its bitmap is missing (the buttons
  // are there, without pictures).
  BOOL LoadToolBar(UINT nIDResource);
  // The bar's own pictures become those of a bitmap resource / a bitmap (cut into cells of the
  // bitmap size).
  BOOL LoadBitmap(UINT nIDResource);
  BOOL SetBitmap(HBITMAP hbmImageWell);
  // Buttons for the commands (0: a separator), pictures numbered in order; null ids give nIDCount
  // separators to fill in with SetButtonInfo.
  BOOL SetButtons(const UINT* lpIDArray, int nIDCount);
  void SetSizes(SIZE sizeButton, SIZE sizeImage);

  // ---- buttons by index
  UINT GetItemID(int nIndex) const;
  // The style word: TBBS_* kind in the low word, the state in the high word (TBBS_DISABLED for a
  // disabled button, TBBS_WRAPPED for a wrap of the present layout).
  UINT GetButtonStyle(int nIndex) const;
  void SetButtonStyle(int nIndex, UINT nStyle);
  // iImage is the picture, or a separator's width.
  void GetButtonInfo(int nIndex, UINT& nID, UINT& nStyle, int& iImage) const;
  void SetButtonInfo(int nIndex, UINT nID, UINT nStyle, int iImage);
  CString GetButtonText(int nIndex) const;
  BOOL SetButtonText(int nIndex, const char* lpszText);

  CToolBarCtrl& GetToolBarCtrl() const { return const_cast<CToolBar&>(*this); }

  void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
};
