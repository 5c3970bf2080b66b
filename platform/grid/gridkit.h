// The grid kit over the grid control: CQV_Grid (colours, fonts, emptying, selected rows, the
// remembered row, drawing through a lent DC, borders, the row-colour painting, the user's colour,
// font, heading and find dialogs) and CGridTabla (its layout block for archives, its context menu
// with the border commands, the row highlight that follows clicks and the arrow keys, and
// printing). The program's grids derive from CGridTabla.
//
// The user's choices go through the window layer's dialogs (ui/dialogs/commdlg.h: colour, font and
// print set-up; gridkitdlg.h: find and headings), so the modal driver answers them in scripted
// runs. A cancelled dialog changes nothing.
//
// Colours of the kit: cell text (GetColorFuente) and back (GetColorFondo), heading text and back,
// the row colour and the highlight colour. CGridTabla paints the row the user clicked or moved to
// (the "remembered row", GetRowAntigua) with the highlight colour and gives the row it leaves the
// row colour, by setting the back colour of the rows' cells (DibujarFilaColorFondo).
//
// Layout block (Serialize), all integers little-endian:
//   int32  -101 (the block's mark and version)
//   int32  C, the number of columns (0 .. 4096)
//   int32  top heading height, side heading width, default row height, default column width,
//          locked columns
//   COLORREF cell text, cell back, heading text, heading back, row colour, highlight colour
//   LOGFONT (60 bytes each) data font, heading font, corner font
//   int32  spreadsheet-style borders (1 on, 0 off), border mode
//   string corner text (archive string form)
//   C times: int32 width; string heading text; int32 heading alignment; COLORREF heading back,
//            heading text; int32 default alignment; COLORREF default back, default text;
//            string default mask
// Rows are not part of the layout. Reading checks every count and applies nothing unless the
// whole block was read.
#pragma once

#include "base/collections.h"
#include "grid/ugctrl.h"

#include <vector>

class CArchive;
namespace orv::grid {
class PrintJob;
}

// The kit's in-cell editor: the chart panels repaint it (Repintar) and let it draw through their
// DC (SetParamCallBack, SetCallBackDC).
class CQV_Edit : public CUGMaskedEdit {
  DECLARE_DYNAMIC(CQV_Edit)
};

class CQV_Grid : public CUGCtrl {
  DECLARE_DYNAMIC(CQV_Grid)
public:
  CQV_Grid();
  ~CQV_Grid() override;

  // The kit's default heading font (bold).
  static LOGFONT GetLogFontDefectoCabecera();

  // Removes every row.
  void Limpiar();
  // The rows holding a selected cell, each once, in ascending order; returns their number.
  int GetFilasSeleccionadas(std::vector<long>& rows);
  // Row insertion and deletion without any redraw.
  int InsertRowSin(long row);
  int DeleteRowSin(long row);

  // The row last clicked or moved to with the keys (-1 for none).
  long GetRowAntigua() const { return m_rowAntigua; }
  void SetRowAntigua(long row) { m_rowAntigua = row; }

  // Drawing through the DC of the window that hosts the grid (griddc.h).
  void SetParamCallBack(void* param, LPARAM handle1, LPARAM handle2);
  void SetCallBackDC(int use, UG_GETDC_CALLBACK get, UG_RELEASEDC_CALLBACK release);
  CQV_Edit* GetKitEdit() { return &m_edit; }

  // ---- colours
  COLORREF GetColorFuente() const { return m_crFuente; }
  COLORREF GetColorFondo() const { return m_crFondo; }
  COLORREF GetColorFuenteCabecera() const { return m_crFuenteCabecera; }
  COLORREF GetColorFondoCabecera() const { return m_crFondoCabecera; }
  COLORREF GetColorFila() const { return m_crFila; }
  COLORREF GetColorResaltado() const { return m_crResaltado; }
  void SetColorFuente(COLORREF c);
  void AsignarColorFondo(COLORREF c);
  void SetColorFuenteCabecera(COLORREF c);
  void SetColorFondoCabecera(COLORREF c);
  void SetColorFila(COLORREF c) { m_crFila = c; }
  void SetColorResaltado(COLORREF c) { m_crResaltado = c; }
  // The colour dialog, starting from `colour`; the chosen colour becomes the text colour of
  // every data cell and the kit's cell text colour (target -2), or of every heading cell and the
  // kit's heading text colour (target -1). Returns the chosen colour, or `colour` after a cancel.
  COLORREF SetColorTexto(COLORREF colour, int target);
  // The same for the back colour.
  COLORREF SetColorFondo(COLORREF colour, int target);
  // The colour dialog for the back colour of data cells: with target 10 it starts from the kit's
  // cell back colour and the chosen one becomes that colour and every data cell's; with any
  // other target it starts from the current cell's and goes to the selected cells. FALSE when
  // cancelled.
  BOOL SeleccionarColor(int target);
  // The colour dialog for the headings' back colour, starting from the kit's: the chosen one
  // becomes it and every heading cell's. FALSE when cancelled.
  BOOL SeleccionarColorCabecera();
  // Gives every cell of the row the back colour and redraws the row.
  void DibujarFilaColorFondo(long row, COLORREF colour);

  // ---- fonts
  LOGFONT GetLogFontCabecera() const { return m_lfCabecera; }
  LOGFONT GetLogFontEsquina() const { return m_lfEsquina; }
  // Sets the heading font and gives it to every heading cell (the corner keeps its own).
  void SetLogFontCabecera(const LOGFONT& lf);
  void SetLogFontEsquina(const LOGFONT& lf);
  // The font dialog (screen fonts with effects) for data cells: with target 10 it starts from the
  // data font and the chosen font becomes the data font and the font of every data cell that has
  // one of its own; with any other target it starts from the current cell's font and goes to the
  // selected cells. A colour changed in the dialog becomes the text colour of the same cells
  // (and with 10 the kit's cell text colour). FALSE when cancelled.
  BOOL SeleccionarFuente(int target);
  // The font dialog for the headings, starting from the heading font: the chosen one becomes the
  // heading font of every heading cell (SetLogFontCabecera); a colour changed in the dialog
  // becomes the headings' text colour. FALSE when cancelled.
  BOOL SeleccionarFuenteCabecera();

  // ---- headings
  // The heading dialog ("Configurar Cabecera", gridkitdlg.h): `campos` are every field that may
  // be a column, `cabeceras` the columns as they are; after OK `cabeceras` holds the columns
  // the user chose, in order. The grid itself does not change: the program lays its columns out
  // from the list. FALSE (the list untouched) when cancelled.
  BOOL PonerCabecera(const CStringArray& campos, CStringArray& cabeceras);

  // ---- borders (in force while spreadsheet-style borders are off); 0 switches them off
  void PonerBordeVertical(int on);
  void PonerBordeHorizontal(int on);
  void PonerBordeVerticalHorizontal(int on);

  // The find dialog ("Buscar", starting with the text looked for last), then a move to the next
  // row (after the current one, wrapping) whose text in the current column contains the text,
  // ignoring case. FALSE when cancelled, empty or not found.
  BOOL FindDialog();
  // The next row from `startRow` (wrapping) whose text in `col` contains `text`; -1 for none.
  long FindText(const char* text, int col, long startRow) const;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  // The owner of the kit's dialogs: the grid when it has a window.
  CWnd* DialogOwner() { return GetSafeHwnd() ? this : nullptr; }
  // The current cell as it shows; false when there is none.
  bool CurrentCell(CUGCell* cell) const;

  CQV_Edit m_edit;
  CString m_strBuscar;  // the text looked for last
  long m_rowAntigua = -1;
  COLORREF m_crFuente = RGB(0, 0, 0);
  COLORREF m_crFondo = RGB(255, 255, 255);
  COLORREF m_crFuenteCabecera = RGB(0, 0, 0);
  COLORREF m_crFondoCabecera = RGB(212, 208, 200);
  COLORREF m_crFila = RGB(255, 255, 255);
  COLORREF m_crResaltado = RGB(198, 222, 248);
  LOGFONT m_lfCabecera{};
  LOGFONT m_lfEsquina{};
};

class CGridTabla : public CQV_Grid {
  DECLARE_DYNAMIC(CGridTabla)
public:
  // Commands of the kit's context menu.
  enum : int {
    ID_BUSCAR = 1000,
    ID_BORRAR = 1001,
    ID_COPIAR = 1002,
    ID_PEGAR = 1003,
    ID_BORDES_ON = 1120,
    ID_BORDES_OFF = 1121,
    ID_BORDE_VERTICAL = 1122,
    ID_BORDE_HORIZONTAL = 1123,
    ID_BORDE_AMBOS = 1124,
  };
  static constexpr int kLayoutMark = -101;

  CGridTabla();
  ~CGridTabla() override;

  // Writes or reads the layout block (see the header comment). Reading a damaged block throws
  // CArchiveException and leaves the grid as it was.
  void Serialize(CArchive& ar) override;

  // The kit's context menu: find, delete (the kit itself deletes nothing: the program does),
  // copy, paste and the border commands.
  int OnMenuStart(int col, long row, int section) override;
  void OnMenuCommand(int col, long row, int section, int item) override;
  // A press on a row other than the remembered one moves the highlight there.
  void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed) override;
  // Up, Down, Page Up and Page Down move the highlight with the current row.
protected:
  using CQV_Grid::OnKeyDown;

public:
  void OnKeyDown(UINT* vcKey, BOOL processed) override;

  // Moves the highlight: the remembered row gets the row colour, `row` the highlight colour.
  void ResaltarFila(long row);

  // Prints every row and column: the print dialog, then a job on the chosen printer
  // (gridprint.h) named after the application, one page after another as PrintInit lays them out
  // with the grid's print options. FALSE when cancelled, when no job could be opened or when the
  // printer refused a page (the job is aborted then).
  virtual BOOL Imprimir();
  // Prints every row and column into a job that is open.
  BOOL ImprimirEn(orv::grid::PrintJob& job);
};
