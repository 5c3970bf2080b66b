/*
 * Turns method calls on the static, button, edit, combo box and list box classes into window
 * messages. Create makes a window of the matching orv class through CWnd::Create; after that
 * nearly every method packs its arguments into wParam and lParam, sends a message and casts the
 * answer back. The methods keep no copy of texts, selections or check marks here: that state
 * belongs to the control's window, so the window has to exist before the calls mean anything.
 * Error codes of the messages, such as CB_ERR and LB_ERR, mostly reach the caller unchanged as
 * negative ints.
 */
#include "ui/controls/controls.h"

#include "ui/controls/ctrlclass.h"
#include "ui/controls/ctrlimpl.h"

#include <string>

// The second name must be the class's real base: run-time type checks climb this chain, also for
// classes derived further, such as CComboBoxEx from CComboBox.
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)
IMPLEMENT_DYNAMIC(CListBox, CWnd)

namespace {

// A null text goes out as "", so the receiver of a message gets a readable string from every
// method that uses this helper.
LPARAM Text(const char* s) { return reinterpret_cast<LPARAM>(s ? s : ""); }
// Keeps the sign while widening: -1 fills all bits of WPARAM, and a receiver that casts back to
// int reads -1 again. Several messages give -1 a meaning of its own, such as "search from the
// first item".
WPARAM Index(int i) { return static_cast<WPARAM>(static_cast<INT_PTR>(i)); }

// The text of item `index` through a length message and a text message.
CString ItemText(const CWnd& w, UINT lengthMessage, UINT textMessage, int index) {
  // The length is asked first because the text message carries no buffer size; the buffer has to
  // be large enough beforehand.
  const auto length = static_cast<int>(w.SendMessage(lengthMessage, Index(index), 0));
  // A negative answer is the error code for an index that names no item. The caller then gets an
  // empty string, the same as for an item with empty text.
  if (length < 0) return CString();
  // One byte more than the length, for the terminating NUL: a text of 5 bytes needs a buffer of 6.
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  w.SendMessage(textMessage, Index(index), reinterpret_cast<LPARAM>(buffer.data()));
  // Built from c_str(), so the spare byte does not become part of the string.
  return CString(buffer.c_str());
}

}  // namespace

// ---- CStatic
BOOL CStatic::Create(const char* lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kStaticClass, lpszText, dwStyle, rect, pParentWnd, nID);
}
HBITMAP__* CStatic::SetBitmap(HBITMAP__* hBitmap) {
  return reinterpret_cast<HBITMAP__*>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP__* CStatic::GetBitmap() const {
  return reinterpret_cast<HBITMAP__*>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP, 0));
}
// STM_SETICON takes the handle in wParam, whereas STM_SETIMAGE above has the image type there and
// the handle in lParam.
HICON__* CStatic::SetIcon(HICON__* hIcon) {
  return reinterpret_cast<HICON__*>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(hIcon), 0));
}
HICON__* CStatic::GetIcon() const { return reinterpret_cast<HICON__*>(SendMessage(STM_GETICON, 0, 0)); }

// ---- CButton
BOOL CButton::Create(const char* lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kButtonClass, lpszCaption, dwStyle, rect, pParentWnd, nID);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int nCheck) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
void CButton::SetState(BOOL bHighlight) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight)); }
// Read from the window style without a message. The low 16 bits belong to the button, the WS_*
// styles lie above them: 0x50000003 (WS_CHILD, WS_VISIBLE, BS_AUTOCHECKBOX) gives 3.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFF; }
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) { SendMessage(BM_SETSTYLE, nStyle, bRedraw); }
HBITMAP__* CButton::SetBitmap(HBITMAP__* hBitmap) {
  return reinterpret_cast<HBITMAP__*>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP__* CButton::GetBitmap() const {
  return reinterpret_cast<HBITMAP__*>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP, 0));
}

// ---- CEdit
BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  // An edit control is created without text; set it afterwards through the window.
  return CWnd::Create(orv::kEditClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL bModified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(bModified)); }
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
// Receives the two positions through pointers, as full 32-bit values. The form that returns a
// DWORD packs them into 16 bits each, so use this one for long texts.
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  DWORD s = 0, e = 0;
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  nStartChar = static_cast<int>(s);
  nEndChar = static_cast<int>(e);
}
int CEdit::GetLine(int nIndex, char* lpszBuffer, int nMaxLength) const {
  // The first two bytes of the buffer carry its size to the control, so a smaller buffer cannot be
  // used at all.
  if (!lpszBuffer || nMaxLength < 2) return 0;
  // Clamped before the cast, as the size travels in a WORD: 70000 becomes 65535, where the cast
  // alone would leave 4464.
  const WORD size = static_cast<WORD>(std::min(nMaxLength, 0xFFFF));
  // EM_GETLINE has no parameter for the size and expects it in the buffer's first WORD. memcpy is
  // used because a char buffer need not be aligned for a WORD. No terminating NUL is added here,
  // so callers must go by the returned count.
  std::memcpy(lpszBuffer, &size, sizeof size);
  return static_cast<int>(SendMessage(EM_GETLINE, Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
CString CEdit::GetLine(int nIndex) const {
  // The largest size the WORD can announce; a longer line is cut there.
  std::string buffer(0xFFFF, '\0');
  const int n = GetLine(nIndex, buffer.data(), static_cast<int>(buffer.size()));
  // The count decides the length, not a NUL. For an empty line it is 0, and the size bytes written
  // at the start of the buffer do not show up as text.
  return CString(buffer.data(), n);
}
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
// A negative limit is sent as 0; converted to the unsigned WPARAM as it is, it would become a huge
// number.
void CEdit::LimitText(int nChars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(std::max(nChars, 0))); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
int CEdit::LineIndex(int nLine) const { return static_cast<int>(SendMessage(EM_LINEINDEX, Index(nLine))); }
// In the standard protocol EM_LINELENGTH takes a character position within the line, not a line
// number. LineIndex turns a line number into such a position.
int CEdit::LineLength(int nLine) const { return static_cast<int>(SendMessage(EM_LINELENGTH, Index(nLine))); }
int CEdit::LineFromChar(int nIndex) const { return static_cast<int>(SendMessage(EM_LINEFROMCHAR, Index(nIndex))); }
// The message has the arguments the other way round: characters in wParam, lines in lParam.
void CEdit::LineScroll(int nLines, int nChars) { SendMessage(EM_LINESCROLL, Index(nChars), nLines); }
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(SendMessage(EM_GETFIRSTVISIBLELINE)); }
void CEdit::ReplaceSel(const char* lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), Text(lpszNewText));
}
// Through unsigned char, so that a character above 0x7F is not sign-extended: 0xE9 stays 0xE9.
void CEdit::SetPasswordChar(char ch) { SendMessage(EM_SETPASSWORDCHAR, static_cast<unsigned char>(ch)); }
char CEdit::GetPasswordChar() const { return static_cast<char>(SendMessage(EM_GETPASSWORDCHAR)); }
void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The halves are read as signed, so 0xFFFF becomes -1: low word 0 with high word 0xFFFF is the
  // selection 0 to -1, the whole text. Positions above 32767 need the overload with two ints.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL bNoScroll) {
  SendMessage(EM_SETSEL, Index(nStartChar), nEndChar);
  // Sent after EM_SETSEL, since it scrolls to wherever the caret is at that moment.
  if (!bNoScroll) SendMessage(EM_SCROLLCARET);
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
// Works on the window handle directly instead of sending a message; a null mask is passed on as
// empty text.
BOOL CEdit::SetMask(const char* lpszMask) { return orv::SetEditMask(m_hWnd, lpszMask ? lpszMask : "") ? TRUE : FALSE; }

// ---- CComboBox
BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kComboBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(CB_SETCURSEL, Index(nSelect))); }
// The caller's buffer must hold GetLBTextLen(nIndex) + 1 bytes; no size is passed along. The
// CString overload sizes its own buffer.
int CComboBox::GetLBText(int nIndex, char* lpszText) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, Index(nIndex), reinterpret_cast<LPARAM>(lpszText)));
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
  rString = ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}
int CComboBox::GetLBTextLen(int nIndex) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, Index(nIndex))); }
int CComboBox::AddString(const char* lpszString) {
  return static_cast<int>(SendMessage(CB_ADDSTRING, 0, Text(lpszString)));
}
int CComboBox::InsertString(int nIndex, const char* lpszString) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, Index(nIndex), Text(lpszString)));
}
int CComboBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(CB_DELETESTRING, nIndex)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::FindString(int nStartAfter, const char* lpszString) const {
  return static_cast<int>(SendMessage(CB_FINDSTRING, Index(nStartAfter), Text(lpszString)));
}
int CComboBox::FindStringExact(int nIndexStart, const char* lpszFind) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind)));
}
int CComboBox::SelectString(int nStartAfter, const char* lpszString) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, Index(nStartAfter), Text(lpszString)));
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
  // CB_ERR comes back as a value with all bits set, which can't be told from item data of -1.
  return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, Index(nIndex)));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CComboBox::SetItemBitmap(int nIndex, HBITMAP__* hBitmap) {
  return static_cast<int>(SendMessage(CB_SETITEMBITMAP, Index(nIndex), reinterpret_cast<LPARAM>(hBitmap)));
}
HBITMAP__* CComboBox::GetItemBitmap(int nIndex) const {
  const LRESULT r = SendMessage(CB_GETITEMBITMAP, Index(nIndex));
  // CB_ERR cast to a pointer would be non-null and look like a bitmap, so an error is turned into
  // null here.
  return r == CB_ERR ? nullptr : reinterpret_cast<HBITMAP__*>(r);
}
BOOL CComboBox::LimitText(int nMaxChars) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, Index(nMaxChars))); }
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int nStartChar, int nEndChar) {
  // Both positions share lParam, start in the low word and end in the high word: 2 and 5 give
  // 0x00050002. A -1 travels as 0xFFFF.
  return static_cast<BOOL>(
      SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(nStartChar), static_cast<WORD>(nEndChar))));
}
void CComboBox::ShowDropDown(BOOL bShowIt) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
void CComboBox::Clear() { SendMessage(WM_CLEAR); }
void CComboBox::Copy() { SendMessage(WM_COPY); }
void CComboBox::Cut() { SendMessage(WM_CUT); }
void CComboBox::Paste() { SendMessage(WM_PASTE); }

// ---- CListBox
BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CWnd::Create(orv::kListBoxClass, nullptr, dwStyle, rect, pParentWnd, nID);
}
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int nSelect) { return static_cast<int>(SendMessage(LB_SETCURSEL, Index(nSelect))); }
int CListBox::GetSel(int nIndex) const { return static_cast<int>(SendMessage(LB_GETSEL, Index(nIndex))); }
int CListBox::SetSel(int nIndex, BOOL bSelect) {
  // Here the flag goes in wParam and the index in lParam, the reverse of most list box messages. A
  // negative index keeps its sign on the way.
  return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
// rgIndex must have room for nMaxItems ints, as only that count tells the control where to stop.
int CListBox::GetSelItems(int nMaxItems, int* rgIndex) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, Index(nMaxItems), reinterpret_cast<LPARAM>(rgIndex)));
}
// As with the combo box, the buffer must hold GetTextLen(nIndex) + 1 bytes.
int CListBox::GetText(int nIndex, char* lpszBuffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, Index(nIndex), reinterpret_cast<LPARAM>(lpszBuffer)));
}
void CListBox::GetText(int nIndex, CString& rString) const {
  rString = ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}
int CListBox::GetTextLen(int nIndex) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, Index(nIndex))); }
int CListBox::AddString(const char* lpszItem) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, Text(lpszItem))); }
int CListBox::InsertString(int nIndex, const char* lpszItem) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, Index(nIndex), Text(lpszItem)));
}
int CListBox::DeleteString(UINT nIndex) { return static_cast<int>(SendMessage(LB_DELETESTRING, nIndex)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::FindString(int nStartAfter, const char* lpszItem) const {
  return static_cast<int>(SendMessage(LB_FINDSTRING, Index(nStartAfter), Text(lpszItem)));
}
int CListBox::FindStringExact(int nIndexStart, const char* lpszFind) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, Index(nIndexStart), Text(lpszFind)));
}
int CListBox::SelectString(int nStartAfter, const char* lpszItem) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, Index(nStartAfter), Text(lpszItem)));
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
  // LB_ERR looks the same as stored data of -1, so check the index against GetCount when that
  // matters.
  return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, Index(nIndex)));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, Index(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int nIndex) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, Index(nIndex))); }
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int nIndex, BOOL bScroll) {
  return static_cast<int>(SendMessage(LB_SETCARETINDEX, Index(nIndex), bScroll));
}
int CListBox::SelItemRange(BOOL bSelect, int nFirstItem, int nLastItem) {
  // First and last index are packed into 16 bits each, 3 and 7 as 0x00070003, so this reaches
  // items up to 65535.
  return static_cast<int>(SendMessage(LB_SELITEMRANGE, static_cast<WPARAM>(bSelect),
                                      MAKELPARAM(static_cast<WORD>(nFirstItem), static_cast<WORD>(nLastItem))));
}
