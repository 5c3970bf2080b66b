// In-place editors: a one-line text editor drawn with CDC, so that it can also be painted through
// the DC a chart lends the grid (griddc.h).
//
// The editor takes typed characters (WM_CHAR) and the keys Left, Right, Home, End and Delete.
// Every character, Tab, Return, Escape and Backspace included, is first offered to its owner
// (EditOwner::EditVerifyKey), which may refuse or change it. Tab and Return end the edit, Escape
// cancels it, and losing the focus ends it too (EditOwner::EditEnded). In a dialog the editor asks
// for every key (WM_GETDLGCODE), so that Return, Tab and Escape end its edit instead of pressing
// the dialog's buttons or moving the focus.
//
// An edit starts with the whole text selected: what is typed replaces it, Backspace or Delete
// empties it, an arrow or a click puts the caret back. A double click selects the whole text, also
// when the editor opened at the first click of it.
//
// CUGEdit is the grid's plain editor. CUGMaskedEdit follows an edit mask such as "##:##": '#'
// takes a digit, 'A' a letter, '?' a letter or digit, '&' any character, every other mask
// character is fixed; typing overwrites, the fixed characters are skipped, and empty positions
// show '_'. CQV_Edit (grid kit) adds the repaint the chart panels call.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "grid/griddc.h"
#include "ui/core/wnd.h"

#include <QString>

class CFont;
class CUGEditBase;

namespace orv::grid {

class EditOwner {
public:
  virtual ~EditOwner() = default;
  // A key the editor is about to handle; FALSE refuses it. The key may be changed.
  virtual BOOL EditVerifyKey(CUGEditBase* edit, UINT* key) = 0;
  // The edit ended: cancel for Escape; endKey is the key that ended it (VK_TAB, VK_RETURN,
  // VK_ESCAPE) or 0 when the editor lost the focus.
  virtual void EditEnded(CUGEditBase* edit, BOOL cancel, UINT endKey) = 0;
  // The editor object is going away.
  virtual void EditorDestroyed(CUGEditBase* edit) = 0;
};

}  // namespace orv::grid

class CUGEditBase : public CWnd {
  DECLARE_DYNAMIC(CUGEditBase)
public:
  CUGEditBase();
  ~CUGEditBase() override;

  using CWnd::Create;
  BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  void SetEditOwner(orv::grid::EditOwner* owner) { m_owner = owner; }
  orv::grid::EditOwner* GetEditOwner() const { return m_owner; }

  // The text being edited (in masked mode with '_' in empty positions; empty when no position
  // is filled).
  CString GetText() const;
  void SetText(const char* text);
  int GetCaret() const { return m_caret; }
  void SetCaret(int pos);
  // The selected characters, [start, end) (start == end: none).
  void GetSel(int* start, int* end) const;
  void SetSel(int start, int end);
  void SelectAll() { SetSel(0, static_cast<int>(m_text.size())); }
  BOOL HasSelection() const { return m_selStart != m_selEnd; }
  // The editor's own edit mask (empty for none), and the mask of the cell being edited, used
  // when the editor has none. Only masked editors follow a mask.
  void SetMask(const char* mask);
  const CString& GetMask() const { return m_mask; }
  void SetCellMask(const char* mask);
  virtual BOOL UsesMask() const { return FALSE; }
  // The mask in force (empty for none).
  CString ActiveMask() const;

  // The most characters the text may hold (0: no limit): typing stops there and a longer text
  // handed to SetText is cut. Only unmasked editing counts (a mask has its own length).
  void SetLimitText(int count) { m_limit = count > 0 ? count : 0; }
  int GetLimitText() const { return m_limit; }

  void SetTextFont(CFont* font);
  void SetColours(COLORREF text, COLORREF back);
  void SetAlignment(short align) { m_align = align; }

  // Handles one typed character as WM_CHAR does (after the owner's check).
  void TypeChar(UINT ch);
  // Ends the edit as focus loss does (the owner is told once).
  void EndEdit(BOOL cancel, UINT endKey);
  // Starts a new edit session (the owner may end it again).
  void BeginSession();

  // Repaints the editor at once (through the lent DC when one is set).
  void Repintar();
  void SetParamCallBack(void* param, LPARAM handle1, LPARAM handle2);
  void SetCallBackDC(int use, UG_GETDC_CALLBACK get, UG_RELEASEDC_CALLBACK release);
  // The window whose client area a lent DC draws (normally the grid's parent).
  void SetDrawHost(CWnd* host) { m_host = host; }
  void Draw(CDC* dc) const;

protected:
  void OnPaint() override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKillFocus(CWnd* pNewWnd) override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  UINT OnGetDlgCode() override;

private:
  bool IsLiteral(int pos) const;
  bool Fits(int pos, QChar ch) const;
  void ApplyMaskTemplate(const QString& text);
  int NextSlot(int pos) const;  // first position >= pos that takes input (mask length when none)
  int PrevSlot(int pos) const;  // last position < pos that takes input (-1 when none)
  void Changed();
  // Removes the selected characters (in masked mode their positions become empty); the caret goes
  // where they began.
  void DeleteSelection();

  QString m_text;
  int m_caret = 0;
  int m_selStart = 0;
  int m_selEnd = 0;
  ULONGLONG m_sessionStart = 0;
  CString m_mask;
  CString m_cellMask;
  int m_limit = 0;
  int m_font = -1;
  COLORREF m_textColour = RGB(0, 0, 0);
  COLORREF m_backColour = RGB(255, 255, 255);
  short m_align = 0;
  orv::grid::EditOwner* m_owner = nullptr;
  BOOL m_ending = FALSE;
  orv::grid::DcCallback m_callback;
  CWnd* m_host = nullptr;
};

// The grid's plain editor.
class CUGEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUGEdit)
};

// An editor that follows the edit mask of the cell (or its own, set with SetMask).
class CUGMaskedEdit : public CUGEditBase {
  DECLARE_DYNAMIC(CUGMaskedEdit)
public:
  BOOL UsesMask() const override { return TRUE; }
};
