// The combo-box button of the tool-bar kit: a combo box in a tool bar, with the button's command
// as its control id; and the spin button, a drop-down list with an up-down control beside it.
//
// The button keeps its items, their data, the selection and the edit text itself (so copies and
// the bars' saved state carry them) and mirrors them into its combo-box window while it lies in a
// bar along the top or bottom; docked at a side the combo box hides and the button shows its
// command's picture. The combo box's notifications go to the bar's frame with the button's
// command as id (CBN_SELENDOK when the user picks an item, CBN_EDITCHANGE when they type, ...);
// Enter in an editable combo box sends the command itself. The button the user worked last is
// the one GetByCmd gives for its command.
#pragma once

#include "ui/controls/commctrl.h"
#include "ui/controls/controls.h"
#include "ui/gdi/gdi.h"
#include "ui/toolbarkit/toolbar.h"

#include <memory>
#include <vector>

class CBCGToolbarComboBoxButton : public CBCGToolbarButton {
  DECLARE_SERIAL(CBCGToolbarComboBoxButton)
public:
  CBCGToolbarComboBoxButton();
  // iWidth 0: 150 pixels.
  CBCGToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle = CBS_DROPDOWNLIST, int iWidth = 0);
  ~CBCGToolbarComboBoxButton() override;

  void CopyFrom(const CBCGToolbarButton& src) override;
  void Serialize(CArchive& ar) override;

  // ---- items
  // Appends an item; returns its index.
  virtual INT_PTR AddItem(const char* lpszItem, DWORD_PTR dwData = 0);
  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  // The text and data of an item (-1: the selected one); null and 0 when there is none.
  const char* GetItem(int iIndex = -1) const;
  DWORD_PTR GetItemData(int iIndex = -1) const;
  BOOL DeleteItem(int iIndex);
  void RemoveAllItems();
  // An item's picture (null removes it), shown before its text; the button shares the bitmap and
  // gives it to its combo-box window whenever it fills it. FALSE for a bad index.
  BOOL SetItemImage(int iIndex, std::shared_ptr<CBitmap> pBitmap);
  CBitmap* GetItemImage(int iIndex) const;
  // The first item with exactly this text (without regard to case); -1 when none.
  int FindItem(const char* lpszText) const;

  // ---- selection and text
  int GetCurSel() const { return m_iSelIndex; }
  // Selects an item (-1: none); with bNotify the frame gets CBN_SELENDOK as from the user.
  BOOL SelectItem(int iIndex, BOOL bNotify = TRUE);
  BOOL SelectItem(DWORD_PTR dwData);
  BOOL SelectItem(const char* lpszText);
  // The edit text of an editable combo box, else the selected item's text.
  const char* GetText() const;
  void SetText(const char* lpszText);
  BOOL IsDroppedDown() const override;
  BOOL HasEditField() const override { return (m_dwStyle & 3) != CBS_DROPDOWNLIST; }
  DWORD GetComboStyle() const { return m_dwStyle; }
  int GetWidth() const { return m_iWidth; }
  // The combo-box window (null while the button lies in no bar window).
  CComboBox* GetComboBox() const { return m_pWndCombo.get(); }
  HWND GetHwnd() override;

  // The button of the command whose combo box has the focus (bIsFocus), or else the one the user
  // worked last, or else the first one in the bars; null when none.
  static CBCGToolbarComboBoxButton* GetByCmd(UINT uiCmd, BOOL bIsFocus = FALSE);

  // ---- the bar's side
  // A notification of the combo box (0: Enter): the button takes the window's selection and text.
  BOOL NotifyCommand(int iNotifyCode) override;
  CSize OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) override;
  void OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz, BOOL bCustomizeMode, BOOL bHighlight,
              BOOL bDrawBorder, BOOL bGrayDisabledButtons) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;
  void OnMove() override;
  void OnShow(BOOL bShow) override;
  void OnEnable(BOOL bEnable) override;

protected:
  struct Item {
    CString text;
    DWORD_PTR data = 0;
    std::shared_ptr<CBitmap> picture;
  };
  bool InHorizontalBar() const;
  void FillWindow();

  std::vector<Item> m_items;
  int m_iSelIndex = -1;
  CString m_strEdit;
  DWORD m_dwStyle = CBS_DROPDOWNLIST;
  int m_iWidth = 150;
  std::unique_ptr<CComboBox> m_pWndCombo;
};

// A drop-down list with an up-down control: the list chooses (its notifications go to the frame as
// the combo box's do), the arrows step a position within a range and send the button's command
// each time it changes. The range and position are the button's (copies and saved state keep
// them).
class CBCGToolbarSpinButton : public CBCGToolbarComboBoxButton {
  DECLARE_SERIAL(CBCGToolbarSpinButton)
public:
  CBCGToolbarSpinButton();
  CBCGToolbarSpinButton(UINT uiID, int iImage, int iWidth = 0);
  ~CBCGToolbarSpinButton() override;

  void CopyFrom(const CBCGToolbarButton& src) override;
  void Serialize(CArchive& ar) override;

  // The up arrow moves towards nUpper; the position is kept inside the range.
  void SetRange(int nLower, int nUpper);
  void GetRange(int& nLower, int& nUpper) const;
  int GetPos() const { return m_nPos; }
  void SetPos(int nPos);
  CSpinButtonCtrl* GetSpin() const { return m_pWndSpin.get(); }

  BOOL OnWindowScroll(HWND hwnd, UINT nSBCode, int nPos) override;
  void OnChangeParentWnd(CWnd* pWndParent) override;
  void OnMove() override;
  void OnShow(BOOL bShow) override;
  void OnEnable(BOOL bEnable) override;

private:
  int m_nLower = 0;
  int m_nUpper = 0;
  int m_nPos = 0;
  std::unique_ptr<CSpinButtonCtrl> m_pWndSpin;
};
