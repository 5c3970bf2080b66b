#include "portfolio/viewbasecartera.h"

#include "portfolio/dlgmovimiento.h"
#include "portfolio/doccartera.h"
#include "base/msgbox.h"

using orv::portfolio::TipoMovimiento;

IMPLEMENT_DYNAMIC(CViewBaseCartera, CView)

CViewBaseCartera::CViewBaseCartera() = default;
CViewBaseCartera::~CViewBaseCartera() = default;

CDocCartera* CViewBaseCartera::GetDocCartera() const { return dynamic_cast<CDocCartera*>(GetDocument()); }

void CViewBaseCartera::OnDraw(CDC*) {}

void CViewBaseCartera::Movimiento(int tipo) {
  CDocCartera* doc = GetDocCartera();
  if (!doc) return;
  CDlgMovimientoCartera dlg(static_cast<TipoMovimiento>(tipo), doc->GetCartera(), this);
  if (dlg.DoModal() != IDOK) return;
  // The dialog checked the movement against this same portfolio; the check runs again all the same.
  CString error;
  if (!doc->AgregarMovimiento(dlg.GetMovimiento(), &error)) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

void CViewBaseCartera::OnCarteraComprar() { Movimiento(static_cast<int>(TipoMovimiento::Compra)); }
void CViewBaseCartera::OnCarteraVender() { Movimiento(static_cast<int>(TipoMovimiento::Venta)); }
void CViewBaseCartera::OnCarteraOtros() { Movimiento(static_cast<int>(TipoMovimiento::Imposicion)); }
void CViewBaseCartera::OnCarteraComision() { Movimiento(static_cast<int>(TipoMovimiento::Comision)); }
