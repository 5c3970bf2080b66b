// Drop-down tool bars: a bar whose buttons appear below a button of another bar.
//
// A CBCGDropDownToolbarButton stands for its drop-down bar in another bar: it shows the picture of
// its current command and runs that command when clicked; its arrow (the right edge of the
// button) opens a pop-up holding copies of the drop-down bar's buttons, brought up to date
// through CCmdUI. Choosing a button there runs its command and makes it the button's current one;
// a click outside the pop-up, or Escape, closes it without a command. The first command of the
// drop-down bar is the current one to begin with.
#pragma once

#include "ui/toolbarkit/toolbar.h"

class CBCGDropDownToolBar : public CBCGToolBar {
  DECLARE_DYNCREATE(CBCGDropDownToolBar)
public:
  // Shown through its buttons only: never in the lists of bars.
  BOOL AllowShowOnList() const override { return FALSE; }
};

class CBCGDropDownToolbarButton : public CBCGToolbarButton {
  DECLARE_SERIAL(CBCGDropDownToolbarButton)
public:
  CBCGDropDownToolbarButton();
  CBCGDropDownToolbarButton(const char* lpszName, CBCGDropDownToolBar* pToolBar);
  ~CBCGDropDownToolbarButton() override;

  void CopyFrom(const CBCGToolbarButton& src) override;
  // Stores the name, the current command and the drop-down bar's control id (the bar is found
  // again among the frame's bars).
  void Serialize(CArchive& ar) override;

  // The bar behind the button (null once its window is gone).
  CBCGDropDownToolBar* GetDropDownToolBar() const;
  void SetDefaultCommand(UINT uiCmd);
  // Opens the pop-up below the button; FALSE without a bar.
  BOOL DropDownToolbar(CWnd* pWnd);
  // The pop-up while it is open (null otherwise).
  CBCGToolBar* GetPopup() const;
  BOOL IsDroppedDown() const override { return GetPopup() != nullptr; }
  // The arrow part of the button (client coordinates of its bar).
  CRect ArrowRect() const;

  CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
  void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode, BOOL bHighlight,
              BOOL bDrawBorder, BOOL bGrayDisabledButtons) override;
  BOOL OnClick(CWnd* pWnd, BOOL bDelay = TRUE) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;

  CString m_strName;

private:
  HWND m_hwndBar = nullptr;
  UINT m_uiBarId = 0;
  HWND m_hwndPopup = nullptr;
};

namespace orv {
// The arrow a drop-down or menu button draws at the right of its rectangle, and its width.
inline constexpr int kDropArrowWidth = 10;
void DrawDropArrow(CDC* pDC, const CRect& rect, COLORREF colour);
}  // namespace orv
