// The grid's cell and the process-wide font table.
#include "grid/ugcell.h"

#include "ui/gdi/gdi.h"

#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

// Stores a grid cell's values alongside a bit mask, m_props, that says which of them were set, and
// shares fonts between cells through a locked, process-wide table. Setters write a value and raise
// its bit; ClearProperties lowers bits and restores defaults; LayOver uses the bits of one cell to
// decide what to overwrite in another. A cell keeps a font only as its index in the table, so
// SetFont goes through InternFont, and GetFont and GetLogFont look that index up again.
IMPLEMENT_DYNAMIC(CUGCell, CObject)

namespace orv::grid {
namespace {

// One distinct font. The CFont stays null until FontObject is first asked for it, so interning
// alone creates no GDI font.
struct FontEntry {
  LOGFONT lf{};
  std::unique_ptr<CFont> font;
};

// The position in entries is the font number that cells store, so entries may only be appended:
// removing or reordering them would give existing cells another font.
struct FontTable {
  std::mutex mutex;
  std::deque<FontEntry> entries;  // a deque keeps the entries in place as it grows
};

FontTable& Fonts() {
  static FontTable* table = new FontTable;  // lives as long as the process: cells keep numbers
  return *table;
}

}  // namespace

// Compares field by field because the bytes after the face name's terminator may differ between
// equal fonts, which a memcmp would report as a difference.
bool SameLogFont(const LOGFONT& a, const LOGFONT& b) {
  return a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
         a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight && a.lfItalic == b.lfItalic &&
         a.lfUnderline == b.lfUnderline && a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
         a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
         a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily &&
         std::strncmp(a.lfFaceName, b.lfFaceName, LF_FACESIZE) == 0;
}

// Search and append happen under one lock, so two threads interning the same new font cannot both
// add it. The search is linear: with three fonts stored, a fourth distinct one gets number 3.
int InternFont(const LOGFONT& lf) {
  FontTable& t = Fonts();
  std::lock_guard lock(t.mutex);
  for (std::size_t i = 0; i < t.entries.size(); ++i) {
    if (SameLogFont(t.entries[i].lf, lf)) return static_cast<int>(i);
  }
  FontEntry e;
  e.lf = lf;
  e.lf.lfFaceName[LF_FACESIZE - 1] = 0;
  t.entries.push_back(std::move(e));
  return static_cast<int>(t.entries.size() - 1);
}

// A null lf is allowed and makes this a plain check that the number exists.
bool FontLogFont(int id, LOGFONT* lf) {
  FontTable& t = Fonts();
  std::lock_guard lock(t.mutex);
  if (id < 0 || static_cast<std::size_t>(id) >= t.entries.size()) return false;
  if (lf) *lf = t.entries[static_cast<std::size_t>(id)].lf;
  return true;
}

// The table keeps ownership of the returned font; callers must not delete it. Creation runs under
// the lock, so concurrent first calls get the same object.
CFont* FontObject(int id) {
  FontTable& t = Fonts();
  std::lock_guard lock(t.mutex);
  if (id < 0 || static_cast<std::size_t>(id) >= t.entries.size()) return nullptr;
  FontEntry& e = t.entries[static_cast<std::size_t>(id)];
  if (!e.font) {
    e.font = std::make_unique<CFont>();
    e.font->CreateFontIndirect(&e.lf);
  }
  return e.font.get();
}

}  // namespace orv::grid

CUGCell::CUGCell() = default;
CUGCell::~CUGCell() = default;

CUGCell::CUGCell(const CUGCell& other) : CObject(other) { *this = other; }

CUGCell& CUGCell::operator=(const CUGCell& other) {
  if (this == &other) return *this;
  m_nCuentaAtras = other.m_nCuentaAtras;
  m_crTextoGuardado = other.m_crTextoGuardado;
  m_crFondoGuardado = other.m_crFondoGuardado;
  m_props = other.m_props;
  m_text = other.m_text;
  m_number = other.m_number;
  m_decimals = other.m_decimals;
  m_textColour = other.m_textColour;
  m_backColour = other.m_backColour;
  m_align = other.m_align;
  m_font = other.m_font;
  m_cellType = other.m_cellType;
  m_cellTypeEx = other.m_cellTypeEx;
  m_label = other.m_label;
  m_mask = other.m_mask;
  m_param = other.m_param;
  m_readOnly = other.m_readOnly;
  // The block is duplicated so that each cell owns its own. The pointer is tested as well as the
  // size because a defaulted move empties the source's pointer but leaves its m_extraSize.
  if (other.m_extra && other.m_extraSize > 0) {
    m_extra = std::make_unique<BYTE[]>(static_cast<std::size_t>(other.m_extraSize));
    std::memcpy(m_extra.get(), other.m_extra.get(), static_cast<std::size_t>(other.m_extraSize));
    m_extraSize = other.m_extraSize;
  } else {
    m_extra.reset();
    m_extraSize = 0;
  }
  return *this;
}

CUGCell::CUGCell(CUGCell&& other) noexcept = default;
CUGCell& CUGCell::operator=(CUGCell&& other) noexcept = default;

void CUGCell::ClearAll() {
  *this = CUGCell();
}

void CUGCell::ClearProperties(UINT props) {
  m_props &= ~props;
  if (props & PropText) {
    m_text.Empty();
    // The number flag cannot outlive the text, or GetNumber would go on returning m_number for a
    // cell without text.
    m_props &= ~PropNumber;
  }
  if (props & PropNumber) m_number = 0.0;
  if (props & PropTextColor) m_textColour = 0;
  if (props & PropBackColor) m_backColour = 0xFFFFFF;
  if (props & PropAlign) m_align = 0;
  if (props & PropFont) m_font = -1;
  if (props & PropCellType) m_cellType = UGCT_NORMAL;
  if (props & PropCellTypeEx) m_cellTypeEx = 0;
  if (props & PropLabel) m_label.Empty();
  if (props & PropMask) m_mask.Empty();
  if (props & PropParam) m_param = 0;
  if (props & PropReadOnly) m_readOnly = FALSE;
}

void CUGCell::LayOver(const CUGCell& over) {
  const UINT p = over.m_props;
  if (p & PropText) {
    // Number and decimals travel with the text, so that a later SetNumberDecimals formats the
    // right value.
    m_text = over.m_text;
    m_number = over.m_number;
    m_decimals = over.m_decimals;
  }
  if (p & PropTextColor) m_textColour = over.m_textColour;
  if (p & PropBackColor) m_backColour = over.m_backColour;
  if (p & PropAlign) m_align = over.m_align;
  if (p & PropFont) m_font = over.m_font;
  if (p & PropCellType) m_cellType = over.m_cellType;
  if (p & PropCellTypeEx) m_cellTypeEx = over.m_cellTypeEx;
  if (p & PropLabel) m_label = over.m_label;
  if (p & PropMask) m_mask = over.m_mask;
  if (p & PropParam) m_param = over.m_param;
  if (p & PropReadOnly) m_readOnly = over.m_readOnly;
  m_props = (m_props & ~PropNumber) | p;
}

// The property bits stay clear, so LayOver from this cell won't carry these colours on.
void CUGCell::SetUnsetColours(COLORREF text, COLORREF back) {
  if (!(m_props & PropTextColor)) m_textColour = text;
  if (!(m_props & PropBackColor)) m_backColour = back;
}

// Null becomes an empty text that still counts as set, so laying this cell over another blanks the
// other's text. Dropping PropNumber makes GetNumber parse the new text.
int CUGCell::SetText(const char* text) {
  m_text = text ? text : "";
  m_props = (m_props | PropText) & ~PropNumber;
  return UG_SUCCESS;
}

int CUGCell::GetText(CString* text) const {
  if (!text) return UG_ERROR;
  *text = m_text;
  return UG_SUCCESS;
}

// With 2 decimals, 3.14159 shows as "3.14" while GetNumber still returns 3.14159.
int CUGCell::SetNumber(double number) {
  m_number = number;
  m_text.Format("%.*f", m_decimals, number);
  m_props |= PropText | PropNumber;
  return UG_SUCCESS;
}

double CUGCell::GetNumber() const {
  if (m_props & PropNumber) return m_number;
  return orv::AtoF(m_text.GetString());
}

int CUGCell::SetNumberDecimals(int decimals) {
  if (decimals < 0 || decimals > 20) return UG_ERROR;
  m_decimals = decimals;
  // Formats again from the stored number, not from the rounded text: 1.23456 shown as "1.23"
  // becomes "1.2346" at 4 decimals.
  if (m_props & PropNumber) SetNumber(m_number);
  return UG_SUCCESS;
}

int CUGCell::SetTextColor(COLORREF colour) {
  m_textColour = colour;
  m_props |= PropTextColor;
  return UG_SUCCESS;
}

int CUGCell::SetBackColor(COLORREF colour) {
  m_backColour = colour;
  m_props |= PropBackColor;
  return UG_SUCCESS;
}

int CUGCell::SetAlignment(short flags) {
  m_align = flags;
  m_props |= PropAlign;
  return UG_SUCCESS;
}

int CUGCell::SetFont(CFont* font) {
  if (!font) return UnSetFont();
  LOGFONT lf{};
  // On failure the cell keeps the font it had.
  if (!font->GetLogFont(&lf)) return UG_ERROR;
  return SetFont(lf);
}

int CUGCell::SetFont(const LOGFONT& lf) {
  m_font = orv::grid::InternFont(lf);
  m_props |= PropFont;
  return UG_SUCCESS;
}

CFont* CUGCell::GetFont() const {
  return IsPropertySet(PropFont) ? orv::grid::FontObject(m_font) : nullptr;
}

BOOL CUGCell::GetLogFont(LOGFONT* lf) const {
  if (!IsPropertySet(PropFont)) return FALSE;
  return orv::grid::FontLogFont(m_font, lf) ? TRUE : FALSE;
}

int CUGCell::SetCellType(int type) {
  if (type < 0) return UG_ERROR;
  m_cellType = type;
  m_props |= PropCellType;
  return UG_SUCCESS;
}

int CUGCell::SetCellTypeEx(long style) {
  m_cellTypeEx = style;
  m_props |= PropCellTypeEx;
  return UG_SUCCESS;
}

int CUGCell::SetLabelText(const char* text) {
  m_label = text ? text : "";
  m_props |= PropLabel;
  return UG_SUCCESS;
}

int CUGCell::SetMask(const char* mask) {
  m_mask = mask ? mask : "";
  m_props |= PropMask;
  return UG_SUCCESS;
}

int CUGCell::SetParam(long param) {
  m_param = param;
  m_props |= PropParam;
  return UG_SUCCESS;
}

int CUGCell::SetReadOnly(BOOL readOnly) {
  m_readOnly = readOnly;
  m_props |= PropReadOnly;
  return UG_SUCCESS;
}

// Replacing the block frees the old one, so pointers from earlier GetExtraMemPtr calls become
// invalid.
void* CUGCell::AllocExtraMem(long size) {
  if (size <= 0) {
    ClearExtraMem();
    return nullptr;
  }
  m_extra = std::make_unique<BYTE[]>(static_cast<std::size_t>(size));  // value-initialised: zeroed
  m_extraSize = size;
  return m_extra.get();
}

int CUGCell::ClearExtraMem() {
  m_extra.reset();
  m_extraSize = 0;
  return UG_SUCCESS;
}
