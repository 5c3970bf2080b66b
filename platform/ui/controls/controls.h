// Room controls/ (this file is its main header): the standard and common controls, the rich edit and
// its RTF writer.
//
// The standard controls: static, button (push, check box, radio button, group box), edit, combo
// box and list box.
//
// Each class is a thin CWnd over a window of its class ("Static", "Button", "Edit", "ComboBox",
// "ListBox"; see ctrlclass.h for how a control window works): its operations send the control's
// messages, so a program that sends them itself gets the same results. A dialog creates its
// template's controls itself; a member object takes one over with DDX_Control or
// SubclassDlgItem.
//
// Notifications (WM_COMMAND to the parent, code in the high word of wParam):
//   button    BN_CLICKED (user click, Space, BM_CLICK); BN_SETFOCUS/BN_KILLFOCUS with BS_NOTIFY.
//             Automatic check boxes and radio buttons change their check themselves (an automatic
//             radio button clears the others of its group); the others leave it to the parent.
//   static    STN_CLICKED / STN_DBLCLK with SS_NOTIFY.
//   edit      EN_SETFOCUS, EN_KILLFOCUS, EN_UPDATE then EN_CHANGE for every change of the text
//             (typing, WM_SETTEXT, EM_REPLACESEL, ...).
//   combo     CBN_SELCHANGE when the user changes the selection (not for CB_SETCURSEL),
//             CBN_SELENDOK when the user picks an item, CBN_EDITUPDATE then CBN_EDITCHANGE when
//             the user edits the text, CBN_DROPDOWN before the list opens, CBN_CLOSEUP after it
//             closed, CBN_SETFOCUS, CBN_KILLFOCUS.
//   list box  LBN_SELCHANGE (user selection) and LBN_DBLCLK with LBS_NOTIFY; LBN_SETFOCUS,
//             LBN_KILLFOCUS.
// Before painting, a static, button, check box or read-only edit asks its parent with
// WM_CTLCOLORSTATIC (push buttons WM_CTLCOLORBTN, edits and combo boxes WM_CTLCOLOREDIT, list
// boxes WM_CTLCOLORLISTBOX): see CWnd::OnCtlColor.
//
// Texts are UTF-8; positions and lengths in EM_/CB_/LB_ messages count characters, a multi-line
// edit's line break ("\r\n") counting two. Sorted lists compare without regard to case.
#pragma once

#include "base/cstring.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/wnd.h"

struct HBITMAP__;
struct HICON__;

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)
public:
  CStatic() = default;
  using CWnd::Create;
  BOOL Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
  // A picture for SS_BITMAP / SS_ICON statics; returns the previous one.
  HBITMAP__* SetBitmap(HBITMAP__* hBitmap);
  HBITMAP__* GetBitmap() const;
  HICON__* SetIcon(HICON__* hIcon);
  HICON__* GetIcon() const;
};

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)
public:
  CButton() = default;
  using CWnd::Create;
  BOOL Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
  int GetCheck() const;  // BST_UNCHECKED, BST_CHECKED, BST_INDETERMINATE
  void SetCheck(int nCheck);
  UINT GetState() const;  // check | BST_PUSHED | BST_FOCUS
  void SetState(BOOL bHighlight);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
  HBITMAP__* SetBitmap(HBITMAP__* hBitmap);
  HBITMAP__* GetBitmap() const;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)
public:
  CEdit() = default;
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  BOOL CanUndo() const;
  int GetLineCount() const;
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  // The selection: start in the low word, end in the high word (positions beyond 65535 are cut;
  // use the two-argument form).
  DWORD GetSel() const;
  void GetSel(int& nStartChar, int& nEndChar) const;
  // Copies line nIndex (0 for a single-line edit) without a NUL; returns the bytes copied.
  int GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const;
  CString GetLine(int nIndex) const;
  void EmptyUndoBuffer();
  // 0: the largest limit.
  void LimitText(int nChars = 0);
  void SetLimitText(UINT nMax) { LimitText(static_cast<int>(nMax)); }
  UINT GetLimitText() const;
  int LineIndex(int nLine = -1) const;
  int LineLength(int nLine = -1) const;
  int LineFromChar(int nIndex = -1) const;
  void LineScroll(int nLines, int nChars = 0);
  int GetFirstVisibleLine() const;
  void ReplaceSel(const char* lpszNewText, BOOL bCanUndo = FALSE);
  void SetPasswordChar(char ch);
  char GetPasswordChar() const;
  void SetSel(DWORD dwSelection, BOOL bNoScroll = FALSE);
  // nStartChar -1 removes the selection; nEndChar -1 is the end of the text.
  void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  BOOL Undo();
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  // The window layer's own addition for masked input: '#' stands for a digit, any other character
  // is shown as it is ("##:##" takes HH:MM). An empty mask removes it. Single-line edits only.
  BOOL SetMask(const char* lpszMask);
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)
public:
  CComboBox() = default;
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const;
  int GetCurSel() const;
  // -1 clears the selection; CB_ERR for an index out of range.
  int SetCurSel(int nSelect);
  int GetLBText(int nIndex, char* lpszText) const;
  void GetLBText(int nIndex, CString& rString) const;
  int GetLBTextLen(int nIndex) const;
  // Adds at the end, or in order with CBS_SORT; returns the index.
  int AddString(const char* lpszString);
  int InsertString(int nIndex, const char* lpszString);
  int DeleteString(UINT nIndex);
  void ResetContent();
  // Prefix (FindString) or whole-text search without regard to case, after nStartAfter (-1: from
  // the top), wrapping round; CB_ERR when none.
  int FindString(int nStartAfter, const char* lpszString) const;
  int FindStringExact(int nIndexStart, const char* lpszFind) const;
  int SelectString(int nStartAfter, const char* lpszString);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  // An item's picture, shown before its text in the list and in the closed field. The combo box
  // keeps a copy of the pixels as they are now and the handle (GetItemBitmap), which stays the
  // caller's; null removes the picture. The picture goes with its item. CB_ERR for a bad index.
  int SetItemBitmap(int nIndex, HBITMAP__* hBitmap);
  HBITMAP__* GetItemBitmap(int nIndex) const;
  BOOL LimitText(int nMaxChars);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int nStartChar, int nEndChar);
  void ShowDropDown(BOOL bShowIt = TRUE);
  BOOL GetDroppedState() const;
  void Clear();
  void Copy();
  void Cut();
  void Paste();
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)
public:
  CListBox() = default;
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  int GetCount() const;
  // Single selection: the selected item or LB_ERR; multiple selection: the item with the caret.
  int GetCurSel() const;
  int SetCurSel(int nSelect);
  int GetSel(int nIndex) const;
  // Multiple selection only; nIndex -1 is every item.
  int SetSel(int nIndex, BOOL bSelect = TRUE);
  int GetSelCount() const;
  int GetSelItems(int nMaxItems, int* rgIndex) const;
  int GetText(int nIndex, char* lpszBuffer) const;
  void GetText(int nIndex, CString& rString) const;
  int GetTextLen(int nIndex) const;
  int AddString(const char* lpszItem);
  int InsertString(int nIndex, const char* lpszItem);
  int DeleteString(UINT nIndex);
  void ResetContent();
  int FindString(int nStartAfter, const char* lpszItem) const;
  int FindStringExact(int nIndexStart, const char* lpszFind) const;
  int SelectString(int nStartAfter, const char* lpszItem);
  DWORD_PTR GetItemData(int nIndex) const;
  int SetItemData(int nIndex, DWORD_PTR dwItemData);
  int GetTopIndex() const;
  int SetTopIndex(int nIndex);
  int GetCaretIndex() const;
  int SetCaretIndex(int nIndex, BOOL bScroll = TRUE);
  int SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem);
};
