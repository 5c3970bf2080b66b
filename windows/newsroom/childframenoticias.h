// CChildFrameNoticias: the MDI child frame of the news window. Its client is a CContenedorPestanas
// with one tab page (CVistaContenedor) per agency; the document adds the pages. The frame hands
// the stories that the lists ask for to the document.
#pragma once

#include "ui/toolbarkit/tbframe.h"

#include <memory>

class CContenedorPestanas;
class CDocumentoNoticias;

class CChildFrameNoticias : public CBCGMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrameNoticias)
public:
  CChildFrameNoticias();
  ~CChildFrameNoticias() override;

  CContenedorPestanas* GetContenedor() const { return m_pContenedor.get(); }
  // The document, set by the document's OnInitialUpdate (not owned).
  void SetDocumento(CDocumentoNoticias* pDocumento) { m_pDocumento = pDocumento; }
  CDocumentoNoticias* GetDocumento() const { return m_pDocumento; }

  // A list asks for the story of news `id` (from its row `row`, which is not used): the document
  // shows it in the tab's HTML pane.
  virtual void OnVerNoticia(UINT id, int row);

protected:
  // Creates the tab container (no scroll bars) and lets the creation context's document take
  // the frame. FALSE when the container cannot be created.
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

  std::unique_ptr<CContenedorPestanas> m_pContenedor;
  CDocumentoNoticias* m_pDocumento = nullptr;
};
