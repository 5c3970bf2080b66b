// The rich edit control: formatted text (QTextEdit) with the system's selection, character
// format and stream messages.
//
// Positions count characters, a line break counting one (as the control stores it); so
// GetTextLength, SetSel and GetSel agree and a program that appends a line with
//   n = GetTextLength(); SetSel(n, n); ReplaceSel(text + "\r\n"); SetSel(n, GetTextLength());
//   SetSelectionCharFormat(cf);
// formats exactly the line it appended. GetWindowText gives "\r\n" line breaks; SetWindowText
// and ReplaceSel take "\r\n", "\n" or "\r". SetWindowText drops every character format.
// Character formats follow CHARFORMAT: dwMask says which of dwEffects (CFE_BOLD, CFE_ITALIC,
// CFE_UNDERLINE, CFE_STRIKEOUT, CFE_AUTOCOLOR), crTextColor, yHeight (twips) and szFaceName count.
// StreamOut with SF_RTF writes the contents as RTF (rtfwriter.h), with SF_TEXT as Windows-1252
// text with "\r\n" breaks; SFF_SELECTION limits it to the selection. The callback receives the
// stream in blocks of at most 4096 bytes. StreamIn takes SF_TEXT (Windows-1252).
// EN_CHANGE reaches the parent only with ENM_CHANGE in the event mask (SetEventMask), as with the
// system's control; EN_SETFOCUS and EN_KILLFOCUS always do.
#pragma once

#include "base/cstring.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/wnd.h"

class CRichEditCtrl : public CWnd {
  DECLARE_DYNAMIC(CRichEditCtrl)
public:
  using CWnd::Create;
  BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

  void SetSel(long nStartChar, long nEndChar);
  void SetSel(CHARRANGE& cr);
  void GetSel(long& nStartChar, long& nEndChar) const;
  void GetSel(CHARRANGE& cr) const;
  CString GetSelText() const;
  void ReplaceSel(const char* lpszNewText, BOOL bCanUndo = FALSE);
  void HideSelection(BOOL bHide, BOOL bPerm);

  long GetTextLength() const;
  long GetTextLengthEx(DWORD dwFlags, UINT nCodePage = 0) const;
  int GetLineCount() const;
  int GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const;
  int LineIndex(int nLine = -1) const;
  int LineLength(int nLine = -1) const;
  long LineFromChar(long nIndex) const;
  void LineScroll(int nLines, int nChars = 0);
  int GetFirstVisibleLine() const;
  long GetTextRange(int nFirst, int nLast, CString& refString) const;

  BOOL SetReadOnly(BOOL bReadOnly = TRUE);
  void LimitText(long nChars = 0);
  long GetLimitText() const;
  BOOL GetModify() const;
  void SetModify(BOOL bModified = TRUE);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
  void Clear();
  void Copy();
  void Cut();
  void Paste();

  DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
  BOOL SetSelectionCharFormat(CHARFORMAT& cf);
  DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
  BOOL SetDefaultCharFormat(CHARFORMAT& cf);
  BOOL SetWordCharFormat(CHARFORMAT& cf);
  // Returns the previous background colour.
  COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr);
  DWORD GetEventMask() const;
  DWORD SetEventMask(DWORD dwEventMask);

  // Returns the number of bytes moved.
  long StreamOut(int nFormat, EDITSTREAM& es);
  long StreamIn(int nFormat, EDITSTREAM& es);
};
