// The news window's frame.
#include "newsroom/childframenoticias.h"

#include "newsroom/contenedorpestanas.h"
#include "newsroom/documentonoticias.h"

IMPLEMENT_DYNCREATE(CChildFrameNoticias, CBCGMDIChildWnd)

CChildFrameNoticias::CChildFrameNoticias() : m_pContenedor(std::make_unique<CContenedorPestanas>()) {}

CChildFrameNoticias::~CChildFrameNoticias() = default;

BOOL CChildFrameNoticias::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) {
  if (!m_pContenedor->Create(this, CRect(0, 0, 0, 0), CContenedorPestanas::kEstilo, CContenedorPestanas::kId))
    return FALSE;
  m_pContenedor->ShowScrollBar(SB_BOTH, FALSE);
  // The tab pages come later, from the document: the context's view class is not made here.
  if (pContext) {
    if (auto* doc = dynamic_cast<CDocumentoNoticias*>(pContext->m_pCurrentDoc)) doc->OnInitialUpdate(this);
  }
  return TRUE;
}

void CChildFrameNoticias::OnVerNoticia(UINT id, int) {
  if (m_pDocumento) m_pDocumento->ShowNoticia(id);
}
