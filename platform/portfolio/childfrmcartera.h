// CChildFrmCartera: the portfolio window's frame. Its client is a tab container whose first page
// is the view of the creation context (the holdings, captioned "Cartera"); the frame owns the
// portfolio object (CSistemaCartera) that follows the document's portfolio.
#pragma once

#include "ui/docview/mdi.h"

#include <memory>

class COXTabViewContainer;
class CSistemaCartera;

class CChildFrmCartera : public CMDIChildWnd {
  DECLARE_DYNCREATE(CChildFrmCartera)
public:
  static constexpr UINT ID_CONTENEDOR = 0xE900;

  CChildFrmCartera();
  ~CChildFrmCartera() override;

  CSistemaCartera* GetSistemaCartera() const { return m_pSistema.get(); }
  COXTabViewContainer* GetContenedor() const { return m_pContenedor.get(); }

protected:
  BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

private:
  std::unique_ptr<COXTabViewContainer> m_pContenedor;
  std::unique_ptr<CSistemaCartera> m_pSistema;
};
