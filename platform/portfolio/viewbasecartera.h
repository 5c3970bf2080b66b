// CViewBaseCartera: what every view of a portfolio can do — the four movement commands. Each runs
// its dialog on the view's portfolio document and adds the movement the dialog accepted.
#pragma once

#include "ui/docview/view.h"

class CDocCartera;
class CSistemaCartera;

class CViewBaseCartera : public CView {
  DECLARE_DYNAMIC(CViewBaseCartera)
public:
  CViewBaseCartera();
  ~CViewBaseCartera() override;

  CDocCartera* GetDocCartera() const;
  // The portfolio object of the frame the view lies in (null outside a portfolio frame).
  CSistemaCartera* GetSistema() const;

  // "Comprar", "Vender", "Imposiciones, dividendos..." and "Comisiones".
  void OnCarteraComprar();
  void OnCarteraVender();
  void OnCarteraOtros();
  void OnCarteraComision();

protected:
  void OnDraw(CDC* pDC) override;

private:
  void Movimiento(int tipo);
};
