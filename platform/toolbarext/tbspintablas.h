// CTBSpinTablas: the tool-bar kit's spin button (a list and a position) shown through the
// CCustomSpin control. The button keeps its items, selection, range and position, as every kit
// button does; while it lies in a horizontal bar its CCustomSpin shows them and tells the bar's
// frame of the user's actions (CUSTOMSPIN_COMMAND with notifications 9 and 1, WM_COMMAND with the
// button's command for each arrow step). Docked at a side the control hides and the button shows
// its command's picture.
//
// The frame keeps the two in step: Tomar before it reads the button (the user's choice and
// position go into it), Reflejar after it changed the button (its items, selection, range and
// position go into the control).
#pragma once

#include "toolbarext/customspin.h"
#include "ui/toolbarkit/tbcombo.h"

#include <memory>

class CTBSpinTablas : public CBCGToolbarSpinButton {
  DECLARE_SERIAL(CTBSpinTablas)
public:
  CTBSpinTablas();
  CTBSpinTablas(UINT uiID, int iImage, int iWidth = 0);
  ~CTBSpinTablas() override;

  // The control (null while the button lies in no bar window).
  CCustomSpin* GetControl() const { return m_pControl.get(); }
  void Reflejar();
  void Tomar();

  BOOL NotifyCommand(int iNotifyCode) override;
  HWND GetHwnd() override;
  BOOL IsDroppedDown() const override;
  void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode,
              BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;
  void OnMove() override;
  void OnShow(BOOL bShow) override;
  void OnEnable(BOOL bEnable) override;

private:
  std::unique_ptr<CCustomSpin> m_pControl;
};
