// The coloured tab container.
#include "newsroom/contenedorpestanas.h"

#include "ui/docview/doc.h"
#include "ui/docview/view.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

IMPLEMENT_DYNAMIC(CContenedorPestanas, COXTabViewContainer)

CContenedorPestanas::CContenedorPestanas() = default;
CContenedorPestanas::~CContenedorPestanas() = default;

// ---------------------------------------------------------------------------------------------
// Highlight flags

void CContenedorPestanas::ResaltarPestana(int index, BOOL on) {
  if (index < 0 || index >= GetPageCount()) return;
  // The vector grows only when a flag is set or cleared: with three pages and no flags yet,
  // flagging tab 2 makes it {0, 0, 1}. Nothing is redrawn here; the colour shows the next time
  // DrawTabButton runs.
  if (m_bResaltada.size() < static_cast<std::size_t>(GetPageCount()))
    m_bResaltada.resize(static_cast<std::size_t>(GetPageCount()), 0);
  m_bResaltada[static_cast<std::size_t>(index)] = on ? 1 : 0;
}

void CContenedorPestanas::QuitarResaltado(int index) { ResaltarPestana(index, FALSE); }

BOOL CContenedorPestanas::EstaResaltada(int index) const {
  if (index < 0 || index >= GetPageCount() || static_cast<std::size_t>(index) >= m_bResaltada.size()) return FALSE;
  return m_bResaltada[static_cast<std::size_t>(index)] != 0;
}

void CContenedorPestanas::OnPestanaActivada(int) {}

BOOL CContenedorPestanas::DeletePage(int index, BOOL bDestroy) {
  if (index < 0 || index >= GetPageCount()) return FALSE;
  // The flag goes while the index still fits the old page list. Later flags move down one place
  // with their pages: {0, 1, 1} without page 0 is {1, 1}.
  if (static_cast<std::size_t>(index) < m_bResaltada.size()) m_bResaltada.erase(m_bResaltada.begin() + index);
  return COXTabViewContainer::DeletePage(index, bDestroy);
}

BOOL CContenedorPestanas::DeletePage(CWnd* pPage, BOOL bDestroy) { return DeletePage(FindPage(pPage), bDestroy); }

BOOL CContenedorPestanas::InsertPage(int index, CRuntimeClass* pClass, CCreateContext* pContext,
                                     const char* lpszTitle) {
  if (!COXTabViewContainer::InsertPage(index, pClass, pContext, lpszTitle)) return FALSE;
  // Flags from this place on move up one: {0, 1} with a page inserted at 1 becomes {0, 0, 1}. Past
  // the vector's end there is nothing to move, because a missing flag already reads as not set.
  if (static_cast<std::size_t>(index) < m_bResaltada.size()) m_bResaltada.insert(m_bResaltada.begin() + index, 0);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Drawing

void CContenedorPestanas::DrawTabButton(CDC* pDC, int nIndex) {
  if (!pDC || nIndex < 0 || nIndex >= GetPageCount()) return;
  const CRect area = GetTabBtnAreaRect();
  const CRect r = RectanguloPestana(nIndex);
  if (r.right <= area.left || r.left >= area.right) return;
  const int L = r.left, T = r.top, R = r.right, B = r.bottom;

  CPen luz(PS_SOLID, 1, GetSysColor(COLOR_WINDOW));
  CPen sombra(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  // The slanted sides take 5 pixels each: a tab from 0 to 60 runs from 5 to 55 at the bottom.
  // Polygon fills and outlines with the brush and pen that the caller left selected.
  const POINT esquinas[4] = {{L, T}, {L + 5, B}, {R - 5, B}, {R, T}};
  pDC->Polygon(esquinas, 4);
  // Holds the caller's pen, which the first SelectObject returns; the later calls return the local
  // pens. It must be back in the DC before those pens are destroyed at the end of the method.
  CPen* antes = nullptr;
  if (nIndex == GetActivePageIndex()) {
    antes = pDC->SelectObject(&luz);
    pDC->MoveTo(L + 1, T);
    pDC->LineTo(R, T);
    pDC->SelectObject(&sombra);
    pDC->MoveTo(L + 5, B - 1);
    pDC->LineTo(R - 5, B - 1);
  } else {
    antes = pDC->SelectObject(&sombra);
    pDC->MoveTo(L + 5, B - 1);
    pDC->LineTo(R - 5, B - 1);
    pDC->MoveTo(R - 6, B - 1);
    pDC->LineTo(R - 1, T - 1);
    pDC->SelectObject(&luz);
    pDC->MoveTo(L + 1, T);
    pDC->LineTo(L + 6, B - 1);
  }
  pDC->SelectObject(antes);

  const CString titulo = GetPageTitle(nIndex);
  if (titulo.IsEmpty()) return;
  const COLORREF color = EstaResaltada(nIndex) ? m_crResaltado : GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF colorAntes = pDC->SetTextColor(color);
  const int modoAntes = pDC->SetBkMode(TRANSPARENT);
  CRect texto(r);
  pDC->DrawText(titulo, &texto, kFormatoTitulo);
  pDC->SetBkMode(modoAntes);
  pDC->SetTextColor(colorAntes);
}

void CContenedorPestanas::PintarTituloPestana(int index, COLORREF colour) {
  if (!GetSafeHwnd() || index < 0 || index >= GetPageCount()) return;
  const CString titulo = GetPageTitle(index);
  CClientDC dc(this);
  CFont* fuente = GetTabFont();
  // Stays null when the tab font has no handle; the DC then keeps its own font and there is none
  // to put back.
  CFont* fuenteAntes = fuente && fuente->GetSafeHandle() ? dc.SelectObject(fuente) : nullptr;
  const CRect area = GetTabBtnAreaRect();
  // A client DC reaches over the whole container, so the clip keeps the title of a half-scrolled
  // tab within the tab area.
  dc.IntersectClipRect(&area);
  CRect r = RectanguloPestana(index);
  const COLORREF colorAntes = dc.SetTextColor(colour);
  const int modoAntes = dc.SetBkMode(TRANSPARENT);
  dc.DrawText(titulo, &r, kFormatoTitulo);
  dc.SetBkMode(modoAntes);
  dc.SetTextColor(colorAntes);
  if (fuenteAntes) dc.SelectObject(fuenteAntes);
}

// ---------------------------------------------------------------------------------------------
// Clicks

void CContenedorPestanas::OnLButtonDown(UINT nFlags, CPoint point) {
  // CWnd's handler runs, not the direct base's, so the choice between activating a tab and
  // tracking is made here alone.
  CWnd::OnLButtonDown(nFlags, point);
  const int i = HitTest(point);
  if (i >= 0 && i < GetPageCount() && i != GetActivePageIndex()) {
    ActivarPestanaPulsada(i);
    return;
  }
  StartTracking(point);
}

void CContenedorPestanas::ActivarPestanaPulsada(int index) {
  MarcarDocumentoModificado();
  // The flag is cleared before the activation, so that any redraw the activation causes already
  // shows the title in the normal colour.
  QuitarResaltado(index);
  SetActivePageIndex(index);
  OnPestanaActivada(index);
}

void CContenedorPestanas::MarcarDocumentoModificado() {
  if (auto* vista = dynamic_cast<CView*>(GetPage(0))) {
    if (CDocument* doc = vista->GetDocument()) doc->SetModifiedFlag();
  }
}
