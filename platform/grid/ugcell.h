// CUGCell: one cell of the grid control, as the grid keeps it and as it hands it out.
//
// A cell holds only the properties that were set on it (IsPropertySet): text (or a number shown
// with a number of decimals), text and back colour, alignment flags, a font of its own, a cell
// type with its extended style, a label text (the items of a drop-down list, the caption of a
// check box), an edit mask such as "##:##" and a numeric parameter. GetCell hands out the column's
// default cell with the cell's own properties laid over it; what is still unset is drawn with
// the grid's defaults.
//
// Besides its properties a cell carries what travels with it through sorts and row moves: a block
// of extra memory of any size (AllocExtraMem/GetExtraMemPtr/ClearExtraMem) and the three fields
// of the quote tables' colour fade (countdown, saved text colour, saved back colour). Copying a
// cell copies all of it, the extra memory included.
//
// Fonts are kept by their LOGFONT in a process-wide table, so a cell never owns a CFont and a
// font set on a cell stays valid as long as the process runs.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "base/types.h"
#include "grid/ugdefs.h"

#include <cstdint>
#include <memory>

class CFont;

namespace orv::grid {

// The number of a LOGFONT in the process-wide font table (equal LOGFONTs give equal numbers).
int InternFont(const LOGFONT& lf);
// The LOGFONT of a number from InternFont; false for an unknown number.
bool FontLogFont(int id, LOGFONT* lf);
// The font object of a number from InternFont (created on first use, never deleted); null for
// an unknown number.
CFont* FontObject(int id);
// Two LOGFONTs describe the same font (the face name compared up to its terminator).
bool SameLogFont(const LOGFONT& a, const LOGFONT& b);

}  // namespace orv::grid

class CUGCell : public CObject {
  DECLARE_DYNAMIC(CUGCell)
public:
  // Property bits (IsPropertySet).
  enum : UINT {
    PropText = 0x0001,
    PropTextColor = 0x0002,
    PropBackColor = 0x0004,
    PropAlign = 0x0008,
    PropFont = 0x0010,
    PropCellType = 0x0020,
    PropCellTypeEx = 0x0040,
    PropLabel = 0x0080,
    PropMask = 0x0100,
    PropParam = 0x0200,
    PropNumber = 0x0400,  // the text was set from a number
    PropReadOnly = 0x0800,
  };

  CUGCell();
  ~CUGCell() override;
  CUGCell(const CUGCell& other);
  CUGCell& operator=(const CUGCell& other);
  CUGCell(CUGCell&& other) noexcept;
  CUGCell& operator=(CUGCell&& other) noexcept;

  // Unsets every property and frees the extra memory; the fade fields go back to 0.
  void ClearAll();
  // Unsets the properties named by `props`.
  void ClearProperties(UINT props);
  BOOL IsPropertySet(UINT prop) const { return (m_props & prop) != 0; }
  UINT GetPropertyFlags() const { return m_props; }
  // Sets on this cell every property that `over` has set (extra memory and fade fields stay).
  void LayOver(const CUGCell& over);
  // Gives the text and back colours that the cell leaves unset these values, still unset: the
  // colours the grid shows it with.
  void SetUnsetColours(COLORREF text, COLORREF back);

  // ---- text and numbers
  int SetText(const char* text);
  const char* GetText() const { return m_text.GetString(); }
  int GetText(CString* text) const;
  int GetTextLength() const { return m_text.GetLength(); }
  // Shows the number with the cell's number of decimals (0 when none was set).
  int SetNumber(double number);
  double GetNumber() const;
  int SetNumberDecimals(int decimals);
  int GetNumberDecimals() const { return m_decimals; }

  // ---- colours, alignment, font
  int SetTextColor(COLORREF colour);
  COLORREF GetTextColor() const { return m_textColour; }
  int SetBackColor(COLORREF colour);
  COLORREF GetBackColor() const { return m_backColour; }
  int SetAlignment(short flags);
  short GetAlignment() const { return m_align; }
  int SetFont(CFont* font);  // null unsets the font
  int SetFont(const LOGFONT& lf);
  int UnSetFont() {
    ClearProperties(PropFont);
    return UG_SUCCESS;
  }
  // The cell's own font, or null when none is set.
  CFont* GetFont() const;
  BOOL GetLogFont(LOGFONT* lf) const;
  int GetFontId() const { return IsPropertySet(PropFont) ? m_font : -1; }

  // ---- cell type, label, mask, parameter
  int SetCellType(int type);
  int GetCellType() const { return m_cellType; }
  int SetCellTypeEx(long style);
  long GetCellTypeEx() const { return m_cellTypeEx; }
  int SetLabelText(const char* text);
  const char* GetLabelText() const { return m_label.GetString(); }
  int SetMask(const char* mask);
  const char* GetMask() const { return m_mask.GetString(); }
  int SetParam(long param);
  long GetParam() const { return m_param; }
  int SetReadOnly(BOOL readOnly);
  BOOL GetReadOnly() const { return m_readOnly; }

  // ---- extra memory (kept with the cell through sorts and moves)
  // A zeroed block of `size` bytes replacing any earlier one; null for a size of 0 or less.
  void* AllocExtraMem(long size);
  void* GetExtraMemPtr() const { return m_extra.get(); }
  long GetExtraMemSize() const { return m_extraSize; }
  int ClearExtraMem();

  // ---- colour fade of the quote tables: a countdown (0 in a cell that never ticked) and the
  // colours the cell had before its highlight.
  std::uint32_t m_nCuentaAtras = 0;
  COLORREF m_crTextoGuardado = 0;
  COLORREF m_crFondoGuardado = 0;

private:
  UINT m_props = 0;
  CString m_text;
  double m_number = 0.0;
  int m_decimals = 0;
  COLORREF m_textColour = 0;
  COLORREF m_backColour = 0xFFFFFF;
  short m_align = 0;
  int m_font = -1;
  int m_cellType = UGCT_NORMAL;
  long m_cellTypeEx = 0;
  CString m_label;
  CString m_mask;
  long m_param = 0;
  BOOL m_readOnly = FALSE;
  std::unique_ptr<BYTE[]> m_extra;
  long m_extraSize = 0;
};
