/*
 * Builds the client area of a portfolio window: OnCreateClient creates the tab container, points
 * the portfolio object at the document's portfolio and only then adds the view as the first page,
 * so the holdings are worked out before that page exists.
 */
#include "portfolio/childfrmcartera.h"

#include "grid/tabview.h"
#include "portfolio/doccartera.h"
#include "portfolio/sistemacartera.h"
#include "ui/docview/doc.h"
#include "ui/docview/view.h"

IMPLEMENT_DYNCREATE(CChildFrmCartera, CMDIChildWnd)

CChildFrmCartera::CChildFrmCartera()
    : m_pContenedor(std::make_unique<COXTabViewContainer>()), m_pSistema(std::make_unique<CSistemaCartera>()) {}

// Defined here, where both owned types are complete, as the unique_ptr members need.
CChildFrmCartera::~CChildFrmCartera() = default;

BOOL CChildFrmCartera::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  CRect cliente;
  GetClientRect(&cliente);
  if (!m_pContenedor->Create(this, cliente, WS_CHILD | WS_VISIBLE, ID_CONTENEDOR)) return FALSE;
  if (auto* doc = dynamic_cast<CDocCartera*>(pContext ? pContext->m_pCurrentDoc : nullptr))
    m_pSistema->SetCartera(&doc->GetCartera());
  CRuntimeClass* clase = pContext && pContext->m_pNewViewClass ? pContext->m_pNewViewClass : nullptr;
  if (!clase || !m_pContenedor->AddPage(clase, pContext, "Cartera")) return FALSE;
  if (auto* vista = dynamic_cast<CView*>(m_pContenedor->GetPage(0))) SetActiveView(vista, FALSE);
  return TRUE;
}
