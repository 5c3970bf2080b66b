// The grid kit: CQV_Grid and CGridTabla.
#include "grid/gridkit.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/fontbounds.h"
#include "grid/gridkitdlg.h"
#include "grid/qvscrollbar.h"
#include "ui/dialogs/commdlg.h"
#include "utilkit/errorlog.h"

#include <algorithm>
#include <cstring>
#include <set>

// Adds the user-facing layer over the grid control: default colours and fonts, dialogs that change
// them, text search, a highlighted row, a context menu and a storable layout. The kit keeps its
// own copy of the colours and heading fonts and pushes them into the control's defaults, while
// cells may also carry their own properties, so a change often has to go to both. The remembered
// row ties clicks, keys and row deletion together, since it says which row must lose the highlight
// next. Serialize writes and reads the layout in one fixed order, and on reading touches the grid
// only after the block has been read in full.
IMPLEMENT_DYNAMIC(CQV_Edit, CUGMaskedEdit)
IMPLEMENT_DYNAMIC(CQV_Grid, CUGCtrl)
IMPLEMENT_DYNAMIC(CGridTabla, CQV_Grid)

// ---------------------------------------------------------------------------------------------
// CQV_Grid

LOGFONT CQV_Grid::GetLogFontDefectoCabecera() {
  LOGFONT lf{};
  // A negative height asks Windows for that character height, not for a cell height that includes
  // internal leading.
  lf.lfHeight = -12;
  lf.lfWeight = FW_BOLD;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

// The member colours and the heading font are pushed into the control here, so that the kit's
// copies and the control's defaults agree from the start. The editor is registered by address and
// belongs to this object.
CQV_Grid::CQV_Grid() {
  m_lfCabecera = GetLogFontDefectoCabecera();
  GetDefLogFont(&m_lfEsquina);
  SetHeadingDefFont(m_lfCabecera);
  SetDefColours(m_crFuente, m_crFondo);
  SetHeadingDefColours(m_crFuenteCabecera, m_crFondoCabecera);
  SetEditCtrl(&m_edit);
}

CQV_Grid::~CQV_Grid() {
  // The window goes while the kit's editor still exists.
  DestroyWindow();
}

int CQV_Grid::OnCreate(LPCREATESTRUCT lpCreateStruct) { return CUGCtrl::OnCreate(lpCreateStruct); }

void CQV_Grid::Limpiar() {
  SetNumberRows(0, FALSE);
  // With no rows left, no row index is valid, so the remembered row is forgotten too.
  m_rowAntigua = -1;
  RedrawAll();
}

int CQV_Grid::GetFilasSeleccionadas(std::vector<long>& rows) {
  // The selection is enumerated cell by cell, so one row can come up several times. The set
  // removes the repeats and sorts: cells (2,5), (3,5) and (0,1), given as column and row, yield
  // rows 1 and 5 and a return value of 2.
  std::set<long> found;
  int col = 0;
  long row = 0;
  for (int ok = EnumFirstSelected(&col, &row); ok == UG_SUCCESS; ok = EnumNextSelected(&col, &row)) found.insert(row);
  rows.assign(found.begin(), found.end());
  return static_cast<int>(rows.size());
}

int CQV_Grid::InsertRowSin(long row) {
  // The earlier update state is put back instead of simply switching updates on, so a caller that
  // has already disabled them for a longer series of changes keeps them disabled.
  const BOOL was = IsUpdateEnabled();
  EnableUpdate(FALSE);
  const int r = InsertRow(row);
  EnableUpdate(was);
  return r;
}

int CQV_Grid::DeleteRowSin(long row) {
  const BOOL was = IsUpdateEnabled();
  EnableUpdate(FALSE);
  const int r = DeleteRow(row);
  EnableUpdate(was);
  // The remembered row is dropped once it lies past the end: with 5 rows and row 4 remembered, a
  // deletion leaves 4 rows, and 4 >= 4 resets it to -1.
  if (m_rowAntigua >= GetNumberRows()) m_rowAntigua = -1;
  return r;
}

void CQV_Grid::SetParamCallBack(void* param, LPARAM handle1, LPARAM handle2) {
  m_dcCallback.param = param;
  m_dcCallback.handle1 = handle1;
  m_dcCallback.handle2 = handle2;
  // The editor takes the values separately from m_dcCallback, so both must be set together or the
  // editor would ask for the DC with other arguments than the grid.
  m_edit.SetParamCallBack(param, handle1, handle2);
}

// Besides the grid's own record, the editor and the two scroll bars have to learn of the lent DC,
// because they are windows that draw themselves. The scroll bars are given the parent the grid has
// at the time of this call as their host, and are skipped while they do not exist.
void CQV_Grid::SetCallBackDC(int use, UG_GETDC_CALLBACK get, UG_RELEASEDC_CALLBACK release) {
  m_dcCallback.use = use;
  m_dcCallback.get = get;
  m_dcCallback.release = release;
  m_edit.SetCallBackDC(use, get, release);
  if (m_CUGVScroll) m_CUGVScroll->SetDrawHost(&m_dcCallback, GetParent());
  if (m_CUGHScroll) m_CUGHScroll->SetDrawHost(&m_dcCallback, GetParent());
}

// The control takes text and back colour as a pair, so the unchanged one is passed along again.
// Like the three setters below, this does not redraw; the dialog methods call RedrawAll once after
// their cell loops.
void CQV_Grid::SetColorFuente(COLORREF c) {
  m_crFuente = c;
  SetDefColours(m_crFuente, m_crFondo);
}

void CQV_Grid::AsignarColorFondo(COLORREF c) {
  m_crFondo = c;
  SetDefColours(m_crFuente, m_crFondo);
}

void CQV_Grid::SetColorFuenteCabecera(COLORREF c) {
  m_crFuenteCabecera = c;
  SetHeadingDefColours(m_crFuenteCabecera, m_crFondoCabecera);
}

void CQV_Grid::SetColorFondoCabecera(COLORREF c) {
  m_crFondoCabecera = c;
  SetHeadingDefColours(m_crFuenteCabecera, m_crFondoCabecera);
}

namespace {

constexpr int kTodasLasCeldas = 10;  // a chooser's target: every data cell

// Calls `apply` for every data cell (target -2) or every heading cell (target -1).
template <class F>
void ForTarget(CUGCtrl& grid, int target, F&& apply) {
  // With 3 columns and 2 rows, target -2 makes 6 calls. Target -1 also makes 6: columns -1 to 2 of
  // the top heading, then rows 0 and 1 of the side heading. The corner belongs to the first loop
  // only, so it is visited once. Other targets call nothing.
  if (target == -2) {
    for (long r = 0; r < grid.GetNumberRows(); ++r)
      for (int c = 0; c < grid.GetNumberCols(); ++c) apply(c, r);
  } else if (target == -1) {
    for (int c = -1; c < grid.GetNumberCols(); ++c) apply(c, -1L);
    for (long r = 0; r < grid.GetNumberRows(); ++r) apply(-1, r);
  }
}

// Calls `apply` for every data cell (target 10) or for the selected cells.
template <class F>
void ForChosenCells(CUGCtrl& grid, int target, F&& apply) {
  // Here 10 stands for every data cell, whereas ForTarget uses -2 for the same set, so the value
  // is translated and not passed through.
  if (target == kTodasLasCeldas) {
    ForTarget(grid, -2, apply);
    return;
  }
  int col = 0;
  long row = 0;
  for (int ok = grid.EnumFirstSelected(&col, &row); ok == UG_SUCCESS; ok = grid.EnumNextSelected(&col, &row))
    apply(col, row);
}

// The colour dialog, fully open, from `colour`; true with the answer in `colour` after OK.
bool ChooseColour(CWnd* owner, COLORREF& colour) {
  CColorDialog dialog(colour, CC_FULLOPEN, owner);
  if (dialog.DoModal() != IDOK) return false;
  colour = dialog.GetColor();
  return true;
}

// The font dialog (screen fonts with effects) from `lf` and `colour`; true with the answer in
// both after OK.
bool ChooseFont(CWnd* owner, LOGFONT& lf, COLORREF& colour) {
  CFontDialog dialog(&lf, CF_EFFECTS | CF_SCREENFONTS, nullptr, owner);
  // The starting colour must be in the dialog's structure before DoModal, as the constructor takes
  // only the font.
  dialog.m_cf.rgbColors = colour;
  if (dialog.DoModal() != IDOK) return false;
  dialog.GetCurrentFont(&lf);
  colour = dialog.GetColor();
  return true;
}

}  // namespace

COLORREF CQV_Grid::SetColorTexto(COLORREF colour, int target) {
  // The dialog works on a copy, so a cancel returns the argument. The caller cannot tell a cancel
  // from choosing the same colour again by the result alone.
  COLORREF chosen = colour;
  if (!ChooseColour(DialogOwner(), chosen)) return colour;
  if (target == -2) SetColorFuente(chosen);
  if (target == -1) SetColorFuenteCabecera(chosen);
  // The default alone would not reach cells that carry a text colour of their own, so the chosen
  // one is also written cell by cell. Target -1 includes the corner.
  ForTarget(*this, target, [&](int c, long r) { QuickSetTextColor(c, r, chosen); });
  RedrawAll();
  return chosen;
}

COLORREF CQV_Grid::SetColorFondo(COLORREF colour, int target) {
  COLORREF chosen = colour;
  if (!ChooseColour(DialogOwner(), chosen)) return colour;
  if (target == -2) AsignarColorFondo(chosen);
  if (target == -1) SetColorFondoCabecera(chosen);
  ForTarget(*this, target, [&](int c, long r) { QuickSetBackColor(c, r, chosen); });
  RedrawAll();
  return chosen;
}

bool CQV_Grid::CurrentCell(CUGCell* cell) const {
  // The row and column tests come first because negative indices address heading cells, which do
  // not count as a current cell here.
  return GetCurrentCol() >= 0 && GetCurrentRow() >= 0 && GetCell(GetCurrentCol(), GetCurrentRow(), cell) == UG_SUCCESS;
}

BOOL CQV_Grid::SeleccionarColor(int target) {
  COLORREF colour = m_crFondo;
  CUGCell cell;
  // The kit's back colour stays as the starting value when there is no current cell, or when that
  // cell has no back colour set.
  if (target != kTodasLasCeldas && CurrentCell(&cell) && cell.IsPropertySet(CUGCell::PropBackColor))
    colour = cell.GetBackColor();
  if (!ChooseColour(DialogOwner(), colour)) return FALSE;
  if (target == kTodasLasCeldas) AsignarColorFondo(colour);
  ForChosenCells(*this, target, [&](int c, long r) { QuickSetBackColor(c, r, colour); });
  RedrawAll();
  return TRUE;
}

BOOL CQV_Grid::SeleccionarColorCabecera() {
  COLORREF colour = m_crFondoCabecera;
  if (!ChooseColour(DialogOwner(), colour)) return FALSE;
  SetColorFondoCabecera(colour);
  ForTarget(*this, -1, [&](int c, long r) { QuickSetBackColor(c, r, colour); });
  RedrawAll();
  return TRUE;
}

BOOL CQV_Grid::SeleccionarFuente(int target) {
  LOGFONT lf{};
  GetDefLogFont(&lf);
  COLORREF colour = m_crFuente;
  CUGCell cell;
  if (target != kTodasLasCeldas && CurrentCell(&cell)) {
    cell.GetLogFont(&lf);
    if (cell.IsPropertySet(CUGCell::PropTextColor)) colour = cell.GetTextColor();
  }
  // Remembered to tell whether the user really changed the colour. Without this, choosing only a
  // font would stamp the text colour shown in the dialog onto every target cell, even where the
  // cells had different ones.
  const COLORREF shown = colour;
  if (!ChooseFont(DialogOwner(), lf, colour)) return FALSE;
  const bool newColour = colour != shown;
  if (target == kTodasLasCeldas) {
    SetDefFont(lf);
    if (newColour) SetColorFuente(colour);
  }
  ForChosenCells(*this, target, [&](int c, long r) {
    CUGCell current;
    GetCell(c, r, &current);
    // With target 10, a cell without a font of its own is left that way, so it goes on following
    // the data font set above. Selected cells always get the font explicitly.
    if (target != kTodasLasCeldas || current.IsPropertySet(CUGCell::PropFont)) QuickSetFont(c, r, lf);
    if (newColour) QuickSetTextColor(c, r, colour);
  });
  RedrawAll();
  return TRUE;
}

BOOL CQV_Grid::SeleccionarFuenteCabecera() {
  LOGFONT lf = m_lfCabecera;
  COLORREF colour = m_crFuenteCabecera;
  if (!ChooseFont(DialogOwner(), lf, colour)) return FALSE;
  // The colour is applied before the font because SetLogFontCabecera ends with the redraw, which
  // then shows both changes at once.
  if (colour != m_crFuenteCabecera) {
    SetColorFuenteCabecera(colour);
    ForTarget(*this, -1, [&](int c, long r) { QuickSetTextColor(c, r, colour); });
  }
  SetLogFontCabecera(lf);  // redraws
  return TRUE;
}

BOOL CQV_Grid::PonerCabecera(const CStringArray& campos, CStringArray& cabeceras) {
  CDlgCabeceraGrid dialog(campos, cabeceras, DialogOwner());
  if (dialog.DoModal() != IDOK) return FALSE;
  cabeceras.RemoveAll();
  for (const CString& s : dialog.GetColumnas()) cabeceras.Add(s);
  return TRUE;
}

void CQV_Grid::DibujarFilaColorFondo(long row, COLORREF colour) {
  // Rows out of range are ignored; negative ones in particular would otherwise recolour the
  // heading.
  if (row < 0 || row >= GetNumberRows()) return;
  for (int c = 0; c < GetNumberCols(); ++c) QuickSetBackColor(c, row, colour);
  RedrawRow(row);
}

void CQV_Grid::SetLogFontCabecera(const LOGFONT& lf) {
  m_lfCabecera = lf;
  SetHeadingDefFont(lf);
  for (int c = 0; c < GetNumberCols(); ++c) QuickSetFont(c, -1, lf);
  for (long r = 0; r < GetNumberRows(); ++r) QuickSetFont(-1, r, lf);
  RedrawAll();
}

void CQV_Grid::SetLogFontEsquina(const LOGFONT& lf) {
  m_lfEsquina = lf;
  // Only this one cell uses the corner font, so a single cell redraw is enough.
  QuickSetFont(-1, -1, lf);
  RedrawCell(-1, -1);
}

// The three border methods write the same mode, so the last call wins: vertical followed by
// horizontal leaves horizontal only. Passing 0 to any of them clears the whole mode, not just its
// own direction.
void CQV_Grid::PonerBordeVertical(int on) {
  SetBorderMode(on ? UG_BORDER_VERTICAL : UG_BORDER_NONE);
  RedrawAll();
}

void CQV_Grid::PonerBordeHorizontal(int on) {
  SetBorderMode(on ? UG_BORDER_HORIZONTAL : UG_BORDER_NONE);
  RedrawAll();
}

void CQV_Grid::PonerBordeVerticalHorizontal(int on) {
  SetBorderMode(on ? UG_BORDER_BOTH : UG_BORDER_NONE);
  RedrawAll();
}

long CQV_Grid::FindText(const char* text, int col, long startRow) const {
  const long rows = GetNumberRows();
  // Column -1 is accepted, which searches the side heading. An empty text is refused because it
  // would match every row.
  if (!text || !*text || col < -1 || col >= GetNumberCols() || rows <= 0) return -1;
  CString wanted(text);
  wanted.MakeUpper();
  for (long i = 0; i < rows; ++i) {
    // The modulo makes the search visit every row exactly once, starting anywhere: with 5 rows and
    // startRow 3 the order is 3, 4, 0, 1, 2. A start just past the last row, 5 here, wraps to row
    // 0, and a negative one counts as 0.
    const long r = (std::max(0L, startRow) + i) % rows;
    CString cell(QuickGetText(col, r));
    cell.MakeUpper();
    if (cell.Find(wanted.GetString()) >= 0) return r;
  }
  return -1;
}

BOOL CQV_Grid::FindDialog() {
  CDlgBuscarGrid dialog(DialogOwner());
  dialog.m_strTexto = m_strBuscar;
  if (dialog.DoModal() != IDOK || dialog.m_strTexto.IsEmpty()) return FALSE;
  // Stored before the search, so a text that is not found is still offered the next time the
  // dialog opens.
  m_strBuscar = dialog.m_strTexto;
  const int col = std::max(0, GetCurrentCol());
  // Starting one row further on makes repeated searches advance from match to match. The current
  // row is looked at last, so it is found again when it holds the only match.
  const long row = FindText(m_strBuscar, col, GetCurrentRow() + 1);
  if (row < 0) return FALSE;
  GotoRow(row);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CGridTabla

CGridTabla::CGridTabla() = default;
CGridTabla::~CGridTabla() = default;

void CGridTabla::ResaltarFila(long row) {
  // The old row may have vanished since it was remembered, hence the range test. It is skipped
  // when it equals the new row, which would otherwise be painted twice.
  if (m_rowAntigua >= 0 && m_rowAntigua < GetNumberRows() && m_rowAntigua != row)
    DibujarFilaColorFondo(m_rowAntigua, m_crFila);
  m_rowAntigua = row;
  // A row out of range is still remembered but paints nothing, so ResaltarFila(-1) takes the
  // highlight away.
  if (row >= 0 && row < GetNumberRows()) DibujarFilaColorFondo(row, m_crResaltado);
}

void CGridTabla::OnLClicked(int col, long row, int updn, RECT*, POINT*, int) {
  // Heading clicks arrive with a negative column or row and leave the highlight alone. Pressing
  // the row already remembered is ignored, which saves a repaint of its cells.
  if (updn && col >= 0 && row >= 0 && row != m_rowAntigua) ResaltarFila(row);
}

void CGridTabla::OnKeyDown(UINT* vcKey, BOOL) {
  if (!vcKey) return;
  const long current = GetCurrentRow();
  const long last = GetNumberRows() - 1;
  if (current < 0 || last < 0) return;
  // A page is the distance between the top and bottom visible rows, at least 1 so that the keys
  // still move in a very low window. With rows 10 to 24 visible the page is 14; Page Down from row
  // 20 of 30 aims at 34 and is limited to the last row, 29.
  const long page = std::max(1L, GetBottomRow() - GetTopRow());
  switch (*vcKey) {
    case VK_UP:
      if (current > 0) ResaltarFila(current - 1);
      break;
    case VK_DOWN:
      if (current < last) ResaltarFila(current + 1);
      break;
    case VK_PRIOR: ResaltarFila(std::max(0L, current - page)); break;
    case VK_NEXT: ResaltarFila(std::min(last, current + page)); break;
    default: break;
  }
}

int CGridTabla::OnMenuStart(int, long, int) {
  // The menu is built anew each time it opens. Without emptying it first, the entries would pile
  // up, and the check marks below would not match the current border state.
  EmptyMenu();
  CUGMenu* menu = GetPopupMenu();
  AddMenuItem(ID_BUSCAR, "Buscar ...");
  AddMenuItem(ID_BORRAR, "Borrar");
  AddMenuItem(0, "");
  AddMenuItem(ID_COPIAR, "Copiar");
  AddMenuItem(ID_PEGAR, "Pegar");
  AddMenuItem(0, "");
  CUGMenu* borders = menu->AppendPopup("Bordes");
  borders->AppendMenu(MF_STRING, ID_BORDES_ON, "Bordes On");
  borders->AppendMenu(MF_STRING, ID_BORDES_OFF, "Bordes Off");
  borders->AppendMenu(MF_SEPARATOR);
  borders->AppendMenu(MF_STRING, ID_BORDE_VERTICAL, "Borde Vertical sólo");
  borders->AppendMenu(MF_STRING, ID_BORDE_HORIZONTAL, "Borde Horizontal sólo");
  borders->AppendMenu(MF_STRING, ID_BORDE_AMBOS, "Borde Horz/Vert");
  const BOOL excel = GetExcelBorders();
  borders->CheckMenuItem(excel ? ID_BORDES_ON : ID_BORDES_OFF, MF_CHECKED);
  // The border mode has no effect while spreadsheet-style borders are on, so its entry is ticked
  // only when they are off. The last branch takes any mode other than none, vertical or horizontal
  // as both.
  if (!excel) {
    const int mode = GetBorderMode();
    if (mode == UG_BORDER_VERTICAL) borders->CheckMenuItem(ID_BORDE_VERTICAL, MF_CHECKED);
    else if (mode == UG_BORDER_HORIZONTAL) borders->CheckMenuItem(ID_BORDE_HORIZONTAL, MF_CHECKED);
    else if (mode != UG_BORDER_NONE) borders->CheckMenuItem(ID_BORDE_AMBOS, MF_CHECKED);
  }
  return 1;
}

void CGridTabla::OnMenuCommand(int, long, int, int item) {
  switch (item) {
    case ID_BUSCAR: FindDialog(); break;
    case ID_COPIAR: CopySelected(); break;
    case ID_PEGAR: Paste(); break;
    case ID_BORDES_ON:
      // Switching this style does not go through the PonerBorde methods, which redraw by
      // themselves, so the redraw is requested here.
      EnableExcelBorders(TRUE);
      RedrawAll();
      break;
    case ID_BORDES_OFF:
      EnableExcelBorders(FALSE);
      RedrawAll();
      break;
    case ID_BORDE_VERTICAL:
      // The spreadsheet style has to go off first, or the border mode chosen next would not show.
      EnableExcelBorders(FALSE);
      PonerBordeVertical(1);
      break;
    case ID_BORDE_HORIZONTAL:
      EnableExcelBorders(FALSE);
      PonerBordeHorizontal(1);
      break;
    case ID_BORDE_AMBOS:
      EnableExcelBorders(FALSE);
      PonerBordeVerticalHorizontal(1);
      break;
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// The layout block

namespace {

void WriteLogFont(CArchive& ar, const LOGFONT& lf) {
  LOGFONT copy = lf;
  // The bytes after the face name's terminator are written as zero.
  const std::size_t len = strnlen(copy.lfFaceName, LF_FACESIZE - 1);
  // Clears whatever followed the name in memory, so equal fonts give equal bytes. For "Arial" the
  // length is 5 and the remaining 27 of the 32 bytes are zeroed.
  std::memset(copy.lfFaceName + len, 0, LF_FACESIZE - len);
  // The casts fix these five fields at 4 bytes each. Together with 8 single-byte fields and the
  // 32-byte name they make the 60 bytes of a stored font; ReadLogFont must follow the same order.
  ar << static_cast<int>(copy.lfHeight) << static_cast<int>(copy.lfWidth) << static_cast<int>(copy.lfEscapement)
     << static_cast<int>(copy.lfOrientation) << static_cast<int>(copy.lfWeight);
  ar << copy.lfItalic << copy.lfUnderline << copy.lfStrikeOut << copy.lfCharSet << copy.lfOutPrecision
     << copy.lfClipPrecision << copy.lfQuality << copy.lfPitchAndFamily;
  ar.Write(copy.lfFaceName, LF_FACESIZE);
}

LOGFONT ReadLogFont(CArchive& ar) {
  LOGFONT lf{};
  int v[5];
  for (int& x : v) ar >> x;
  lf.lfHeight = v[0];
  lf.lfWidth = v[1];
  lf.lfEscapement = v[2];
  lf.lfOrientation = v[3];
  lf.lfWeight = v[4];
  ar >> lf.lfItalic >> lf.lfUnderline >> lf.lfStrikeOut >> lf.lfCharSet >> lf.lfOutPrecision >> lf.lfClipPrecision >>
      lf.lfQuality >> lf.lfPitchAndFamily;
  ar.EnsureRead(lf.lfFaceName, LF_FACESIZE);
  // A stored name could fill all 32 bytes without a terminator, so the last one is forced to zero
  // before the name is used as a string.
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  return lf;
}

// Puts `current` in place of a font read outside the bounds of a font, and logs it.
void KeepFontInBounds(CArchive& ar, const char* which, LOGFONT& read, const LOGFONT& current) {
  if (orv::FontInBounds(read)) return;
  // Logged before the replacement, since the line describes the rejected font.
  TRACE_ERROR(orv::FontOutOfBoundsLine(which, ar.GetFileNameForErrors(), read));
  read = current;
}

int ReadInt(CArchive& ar) {
  int v = 0;
  ar >> v;
  return v;
}

COLORREF ReadColour(CArchive& ar) {
  unsigned int v = 0;
  ar >> v;
  return v;
}

// Sizes a layout may carry.
int CheckedSize(CArchive& ar, int value, int max) {
  // Both ends are allowed: with a maximum of 4096, the values 0 and 4096 pass while -1 and 4097
  // throw.
  if (value < 0 || value > max) AfxThrowArchiveException(CArchiveException::badIndex, ar.GetFileNameForErrors().GetString());
  return value;
}

// Holds one column's values between reading and applying, with the fields in the order of the
// stream.
struct ColumnLayout {
  int width = 0;
  CString heading;
  int headingAlign = 0;
  COLORREF headingBack = 0;
  COLORREF headingText = 0;
  int defaultAlign = 0;
  COLORREF defaultBack = 0;
  COLORREF defaultText = 0;
  CString defaultMask;
};

using orv::grid::kMaxSize;  // pixels of a width or height

}  // namespace

// The two halves must stay mirror images: a value added, removed or moved in the storing branch
// needs the same change in the reading branch, and a new mark if older blocks are to be told
// apart.
void CGridTabla::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    const int cols = GetNumberCols();
    ar << kLayoutMark << cols;
    ar << GetTH_Height() << GetSH_Width() << GetDefRowHeight() << GetDefColWidth() << GetLockedColumns();
    ar << static_cast<unsigned int>(m_crFuente) << static_cast<unsigned int>(m_crFondo)
       << static_cast<unsigned int>(m_crFuenteCabecera) << static_cast<unsigned int>(m_crFondoCabecera)
       << static_cast<unsigned int>(m_crFila) << static_cast<unsigned int>(m_crResaltado);
    LOGFONT data{};
    GetDefLogFont(&data);
    WriteLogFont(ar, data);
    WriteLogFont(ar, m_lfCabecera);
    WriteLogFont(ar, m_lfEsquina);
    ar << static_cast<int>(GetExcelBorders() ? 1 : 0) << GetBorderMode();
    ar << CString(QuickGetText(-1, -1));
    for (int c = 0; c < cols; ++c) {
      CUGCell heading, def;
      GetCell(c, -1, &heading);
      GetColDefault(c, &def);
      ar << GetColWidth(c) << CString(heading.GetText()) << static_cast<int>(heading.GetAlignment());
      // A heading without its own colour is stored with the kit's heading colour, so the block
      // always holds a definite value. After reading, that colour is set explicitly on the heading
      // cell; the column defaults below work the same way.
      ar << static_cast<unsigned int>(heading.IsPropertySet(CUGCell::PropBackColor) ? heading.GetBackColor()
                                                                                      : m_crFondoCabecera);
      ar << static_cast<unsigned int>(heading.IsPropertySet(CUGCell::PropTextColor) ? heading.GetTextColor()
                                                                                      : m_crFuenteCabecera);
      ar << static_cast<int>(def.GetAlignment());
      ar << static_cast<unsigned int>(def.IsPropertySet(CUGCell::PropBackColor) ? def.GetBackColor() : m_crFondo);
      ar << static_cast<unsigned int>(def.IsPropertySet(CUGCell::PropTextColor) ? def.GetTextColor() : m_crFuente);
      ar << CString(def.GetMask());
    }
    return;
  }

  // Everything is read first; the grid changes only once the block is complete.
  if (ReadInt(ar) != kLayoutMark) AfxThrowArchiveException(CArchiveException::badSchema, ar.GetFileNameForErrors().GetString());
  const int cols = CheckedSize(ar, ReadInt(ar), orv::grid::kMaxColumns);
  const int topHeading = CheckedSize(ar, ReadInt(ar), kMaxSize);
  const int sideHeading = CheckedSize(ar, ReadInt(ar), kMaxSize);
  const int rowHeight = CheckedSize(ar, ReadInt(ar), kMaxSize);
  const int colWidth = CheckedSize(ar, ReadInt(ar), kMaxSize);
  // The limit is the column count just read, so a block cannot lock more columns than it
  // describes.
  const int locked = CheckedSize(ar, ReadInt(ar), cols);
  COLORREF colours[6];
  for (COLORREF& c : colours) c = ReadColour(ar);
  LOGFONT dataFont = ReadLogFont(ar);
  LOGFONT headingFont = ReadLogFont(ar);
  LOGFONT cornerFont = ReadLogFont(ar);
  const int excel = ReadInt(ar);
  const int borderMode = ReadInt(ar);
  CString corner;
  ar >> corner;
  // The smallest possible column is 30 bytes: width, two alignments and four colours take 28, and
  // two empty strings need a length byte each. Ten columns thus need at least 300 bytes. The check
  // stands before the vector is sized from the same count.
  ar.CheckCount(static_cast<ULONGLONG>(cols), 7 * 4 + 2);  // seven int32 and two strings a column
  std::vector<ColumnLayout> layout(static_cast<std::size_t>(cols));
  for (ColumnLayout& c : layout) {
    c.width = CheckedSize(ar, ReadInt(ar), kMaxSize);
    ar >> c.heading;
    c.headingAlign = ReadInt(ar);
    c.headingBack = ReadColour(ar);
    c.headingText = ReadColour(ar);
    c.defaultAlign = ReadInt(ar);
    c.defaultBack = ReadColour(ar);
    c.defaultText = ReadColour(ar);
    ar >> c.defaultMask;
  }

  // A font outside the bounds a font may have counts as none stored: the grid keeps the one it has,
  // and the log says which.
  LOGFONT current{};
  // The present data font is fetched while the grid is still unchanged, to serve as the
  // replacement for a stored one out of bounds.
  GetDefLogFont(&current);
  KeepFontInBounds(ar, "de los datos", dataFont, current);
  KeepFontInBounds(ar, "de las cabeceras", headingFont, m_lfCabecera);
  KeepFontInBounds(ar, "de la esquina", cornerFont, m_lfEsquina);

  // Updates stay off while the grid passes through half-applied states, and the caller's setting
  // returns at the end.
  const BOOL wasEnabled = IsUpdateEnabled();
  EnableUpdate(FALSE);
  // The column count comes first because the locking and the loop over the columns below refer to
  // columns up to cols - 1.
  SetNumberCols(cols, FALSE);
  SetDefColWidth(colWidth);
  SetDefRowHeight(rowHeight);
  SetTH_Height(topHeading);
  SetSH_Width(sideHeading);
  LockColumns(locked);
  // The indices follow the order in which the storing branch writes the six colours. The members
  // are set directly, and the control then gets each pair in one call.
  m_crFuente = colours[0];
  m_crFondo = colours[1];
  m_crFuenteCabecera = colours[2];
  m_crFondoCabecera = colours[3];
  m_crFila = colours[4];
  m_crResaltado = colours[5];
  SetDefColours(m_crFuente, m_crFondo);
  SetHeadingDefColours(m_crFuenteCabecera, m_crFondoCabecera);
  SetDefFont(dataFont);
  m_lfCabecera = headingFont;
  SetHeadingDefFont(headingFont);
  m_lfEsquina = cornerFont;
  EnableExcelBorders(excel != 0);
  SetBorderMode(borderMode);
  QuickSetText(-1, -1, corner);
  QuickSetFont(-1, -1, cornerFont);
  for (int c = 0; c < cols; ++c) {
    const ColumnLayout& l = layout[static_cast<std::size_t>(c)];
    SetColWidth(c, l.width);
    QuickSetText(c, -1, l.heading);
    QuickSetAlignment(c, -1, static_cast<short>(l.headingAlign));
    QuickSetBackColor(c, -1, l.headingBack);
    QuickSetTextColor(c, -1, l.headingText);
    CUGCell def;
    // The existing default is fetched, changed and stored back, so properties the block does not
    // carry survive.
    GetColDefault(c, &def);
    def.SetAlignment(static_cast<short>(l.defaultAlign));
    def.SetBackColor(l.defaultBack);
    def.SetTextColor(l.defaultText);
    if (!l.defaultMask.IsEmpty()) def.SetMask(l.defaultMask);
    SetColDefault(c, &def);
  }
  EnableUpdate(wasEnabled);
  RedrawAll();
}
