// CContenedorPestanas: the tab container of the news window (and, through a variant, of the chat
// window). It draws each tab as a trapezoid, wide along the pages and narrow at the bottom, with
// its title centred; a tab can be flagged so that its title shows in the highlight colour until
// the user clicks it; a single click on another tab activates that tab.
//
// Highlight flags are kept per page: one flag for each page there is, set and cleared only
// through ResaltarPestana and QuitarResaltado, which ignore an index that names no page. Pages
// removed or inserted through this class take their flags with them.
//
// A click on another tab runs ActivarPestanaPulsada: the news window marks its document modified
// (the tab order and active tab are stored with it), removes the tab's highlight, activates it and
// calls OnPestanaActivada. The chat variant overrides the step without marking any document.
#pragma once

#include "grid/tabview.h"

#include <vector>

class CContenedorPestanas : public COXTabViewContainer {
  DECLARE_DYNAMIC(CContenedorPestanas)
public:
  // Style and id of the container as the frames create it (child, visible, tab-view bit).
  static constexpr DWORD kEstilo = 0x50000200;
  static constexpr UINT kId = 0xE900;
  // DrawText flags of the titles: centred on one line.
  static constexpr UINT kFormatoTitulo = 37;

  CContenedorPestanas();
  ~CContenedorPestanas() override;

  void DrawTabButton(CDC* pDC, int nIndex) override;
  // Clears the highlight flag of a tab (an index that names no page is ignored).
  virtual void QuitarResaltado(int index);
  // Called after a click has activated a tab; nothing here.
  virtual void OnPestanaActivada(int index);

  // Sets or clears the highlight flag of a tab; an index that names no page is ignored.
  void ResaltarPestana(int index, BOOL on);
  BOOL EstaResaltada(int index) const;
  COLORREF GetColorResaltado() const { return m_crResaltado; }

  // Draws the title of a tab at once in a colour, over the tab as it stands (not its shape).
  void PintarTituloPestana(int index, COLORREF colour);

  // Pages removed or inserted here move the highlight flags with them.
  BOOL DeletePage(int index, BOOL bDestroy = TRUE);
  BOOL DeletePage(CWnd* pPage, BOOL bDestroy = TRUE);
  BOOL InsertPage(int index, CRuntimeClass* pClass, CCreateContext* pContext, const char* lpszTitle);

  // The rectangle a tab is drawn in: its button rectangle moved by the tab area's corner and the
  // scroll offset, down to the area's bottom.
  CRect RectanguloPestana(int index) const { return TabRectInClient(index); }

protected:
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  // A click hit tab `index`, which is not the active one.
  virtual void ActivarPestanaPulsada(int index);
  // Marks the document of page 0 modified (when page 0 is a view of a document).
  void MarcarDocumentoModificado();

  COLORREF m_crResaltado = 255;

private:
  std::vector<BYTE> m_bResaltada;  // per page; shorter than the page list means "not flagged"
};
