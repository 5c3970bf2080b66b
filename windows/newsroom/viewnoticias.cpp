// The list pane and the story pane of a news tab page.
#include "newsroom/viewnoticias.h"

#include "newsroom/gridnoticias.h"

IMPLEMENT_DYNCREATE(CViewNoticias, CView)
IMPLEMENT_DYNCREATE(CViewContenido, CHtmlView)

// ---------------------------------------------------------------------------------------------
// CViewNoticias

CViewNoticias::CViewNoticias() = default;
CViewNoticias::~CViewNoticias() = default;

void CViewNoticias::OnDraw(CDC*) {}

int CViewNoticias::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CView::OnCreate(lpCreateStruct) == -1) return -1;
  auto grid = std::make_unique<CGridNoticias>();
  // The view is made in any case; without its list it shows nothing and takes no news.
  if (grid->CreateGrid(WS_VISIBLE, CRect(0, 0, 0, 0), this, kIdGrid)) {
    grid->SetDefRowHeight(kAlturaFila);
    m_pGrid = std::move(grid);
    CRect client;
    GetClientRect(&client);
    if (!client.IsRectEmpty()) m_pGrid->MoveWindow(&client);
  }
  return 0;
}

void CViewNoticias::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_pGrid && m_pGrid->GetSafeHwnd()) {
    m_pGrid->MoveWindow(0, 0, cx, cy);
    m_pGrid->RedrawAll();
  }
}

int CViewNoticias::AddNoticia(const tagNoticia& noticia, BOOL bTraerAlFrente) {
  return m_pGrid ? m_pGrid->AppendNoticia(noticia, bTraerAlFrente) : -1;
}

// ---------------------------------------------------------------------------------------------
// CViewContenido

CViewContenido::CViewContenido() = default;
CViewContenido::~CViewContenido() = default;

int CViewContenido::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CHtmlView::OnCreate(lpCreateStruct) == -1) return -1;
  return 0;
}
