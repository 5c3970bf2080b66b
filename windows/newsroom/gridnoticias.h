// CGridNoticias: the news list of a tab page. Columns "Fecha", "H(GMT)", "Titular" and
// "Empresa"; one row per news item, urgent items in red.
//
// Each row's side-heading cell carries the news id (its parameter) and the row's sort key
// (ClaveNoticia: date number, time number, id) in its extra memory, so the key travels with the
// row through every sort. The list keeps at most kMaxFilas rows: when a news item arrives at a
// full list, the oldest row by that key leaves (the new item itself when it is the oldest), and
// AppendNoticia answers the id that left so that the document can forget it. Rows are appended in
// arrival order; OrdenarGrid and ConsultaTerminada sort them newest first.
//
// Drawing is held while rows come in: the first change after a redraw switches the list's
// updates off and posts one request to redraw it, served when the window's queue is next
// handled. A burst of news (a query's answer arrives in one batch) thus costs one layout and one
// redraw, not one per row.
//
// A double click on a row or Enter shows its story through the frame (OnVerNoticia). Leaving a
// row posts WM_PINTA_SELECCIONADA, which gives the date and time cells their grey back again;
// WM_LIMPIAR_GRID empties the list.
#pragma once

#include "grid/gridkit.h"
#include "newsroom/noticia.h"

class CChildFrameNoticias;

class CGridNoticias : public CGridTabla {
  DECLARE_DYNAMIC(CGridNoticias)
public:
  static constexpr long kMaxFilas = 150;
  static constexpr int kColumnas = 4;
  static constexpr COLORREF kColorUrgente = 255;
  static constexpr COLORREF kColorNormal = 0x800000;
  static constexpr COLORREF kFondoFechaHora = 0xF0F0F0;

  CGridNoticias();
  ~CGridNoticias() override;

  // Adds one row for the news item; answers the id of the news item that left the list to keep
  // it within kMaxFilas (the new one when it is the oldest), or -1 when none left. An urgent item
  // is red and, with bTraerAlFrente, brings its window to the front (the document says no for an
  // urgent item it had listed before).
  int AppendNoticia(const tagNoticia& noticia, BOOL bTraerAlFrente = TRUE);
  // Sorts newest first, redraws and goes to row 0.
  void OrdenarGrid();
  // The end of a query: sorts, goes to row 0 and shows the story of the top row.
  void ConsultaTerminada();

  // The news id of a row (-1 outside the list) and its sort key (null outside the list).
  int GetIdNoticia(long row) const;
  const ClaveNoticia* GetClave(long row) const;
  COLORREF GetColorNoticia() const { return m_crNoticia; }

  void OnSetup() override;
  void OnRowChange(long oldrow, long newrow) override;
  void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed) override;
protected:
  using CGridTabla::OnKeyDown;

public:
  void OnKeyDown(UINT* vcKey, BOOL processed) override;
  // Compares the keys of two rows' side-heading cells; a cell without a key sorts as the oldest.
  int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) override;

protected:
  LRESULT OnPintaSeleccionada(WPARAM wParam, LPARAM lParam);
  LRESULT OnLimpiarGrid(WPARAM wParam, LPARAM lParam);
  LRESULT OnRedibujar(WPARAM wParam, LPARAM lParam);
  // Holds the drawing until the posted redraw (nothing without a window).
  void RetenerDibujo();
  // The news frame the list lies in (null when it lies in another kind of window).
  virtual CChildFrameNoticias* GetFrameNoticias() const;
  // Asks the frame for the story of a row.
  void VerNoticia(long row);
  // The row holding the oldest key (-1 for an empty list).
  long FilaMasAntigua() const;

  int m_nColsOrden = -1;  // the cell sorted on: the side heading, which carries the key
  COLORREF m_crNoticia = kColorNormal;
  bool m_bDibujoRetenido = false;

  DECLARE_MESSAGE_MAP()
};
