// CViewCartera: the holdings of a portfolio in a grid — code, name, quantity, average price, last
// price, value and result, one row a holding — and below them the cash and the capital (in the
// value column). It fills itself from the frame's portfolio object when the document changes and
// again, posted to itself, whenever a tick changes a price. The grid's pop-up menu offers the
// movement commands, which it sends to the frame.
#pragma once

#include "portfolio/viewbasecartera.h"

#include <memory>

class CUGCtrl;

// The holdings grid: its pop-up menu sends the movement commands to the frame.
class CGridCartera;
class CSistemaCartera;

class CViewCartera : public CViewBaseCartera {
  DECLARE_DYNCREATE(CViewCartera)
public:
  enum Columna { kCodigo, kNombre, kCantidad, kPrecioMedio, kUltimo, kValor, kResultado, kColumnas };
  static constexpr UINT WM_CARTERA_PRECIOS = WM_APP + 0x2C0;

  CViewCartera();
  ~CViewCartera() override;

  CUGCtrl* GetGrid() const;
  // Fills the grid again from the portfolio object.
  void Refrescar();

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnDestroy() override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnInitialUpdate() override;
  void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
  LRESULT OnPrecios(WPARAM, LPARAM);
  DECLARE_MESSAGE_MAP()

private:
  std::unique_ptr<CGridCartera> m_pGrid;
};
