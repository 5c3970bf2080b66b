// The two panes of a news tab page: CViewNoticias, which hosts the news list (CGridNoticias), and
// CViewContenido, the HTML view that shows the story of a news item.
#pragma once

#include "ui/docview/view.h"
#include "ui/html/htmlview.h"

#include <memory>

struct tagNoticia;
class CGridNoticias;

class CViewNoticias : public CView {
  DECLARE_DYNCREATE(CViewNoticias)
public:
  static constexpr UINT kIdGrid = 1246;
  static constexpr int kAlturaFila = 16;

  CViewNoticias();
  ~CViewNoticias() override;

  void OnDraw(CDC* pDC) override;

  // Adds a news item to the list: the id of the row that left the list to make room (the item's
  // own when it was too old to be listed), or -1. See CGridNoticias::AppendNoticia.
  int AddNoticia(const tagNoticia& noticia, BOOL bTraerAlFrente = TRUE);
  // The list (null when it could not be created).
  CGridNoticias* GetGrid() const { return m_pGrid.get(); }
  // Set when the end of the page's query arrived; never cleared.
  int GetConsultaTerminada() const { return m_nConsultaTerminada; }
  void SetConsultaTerminada(int n) { m_nConsultaTerminada = n; }

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;

  std::unique_ptr<CGridNoticias> m_pGrid;
  int m_nConsultaTerminada = 0;
};

class CViewContenido : public CHtmlView {
  DECLARE_DYNCREATE(CViewContenido)
public:
  CViewContenido();
  ~CViewContenido() override;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
};
