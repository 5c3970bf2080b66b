/*
 * Runs the movement commands common to the portfolio views. Each command passes its kind to one
 * routine, which finds the document, opens the modal dialog and hands the accepted movement to the
 * document. The portfolio object of the surrounding frame is optional and only helps the dialog
 * turn typed text into a code.
 */
#include "portfolio/viewbasecartera.h"

#include "portfolio/dlgmovimiento.h"
#include "portfolio/doccartera.h"
#include "portfolio/childfrmcartera.h"
#include "portfolio/sistemacartera.h"
#include "base/msgbox.h"

using orv::portfolio::TipoMovimiento;

IMPLEMENT_DYNAMIC(CViewBaseCartera, CView)

CViewBaseCartera::CViewBaseCartera() = default;
CViewBaseCartera::~CViewBaseCartera() = default;

CDocCartera* CViewBaseCartera::GetDocCartera() const { return dynamic_cast<CDocCartera*>(GetDocument()); }

CSistemaCartera* CViewBaseCartera::GetSistema() const {
  // The frame need not be the direct parent, so the search climbs the whole parent chain.
  for (CWnd* w = GetParent(); w; w = w->GetParent())
    if (auto* frame = dynamic_cast<CChildFrmCartera*>(w)) return frame->GetSistemaCartera();
  return nullptr;
}

void CViewBaseCartera::OnDraw(CDC*) {}

void CViewBaseCartera::Movimiento(int tipo) {
  CDocCartera* doc = GetDocCartera();
  if (!doc) return;
  CSistemaCartera* sistema = GetSistema();
  CDlgMovimientoCartera::CodigoDe codigoDe;
  // Without a portfolio object the function stays empty, and the dialog receives it that way.
  if (sistema) codigoDe = [sistema](const CString& texto, CString* error) { return sistema->CodigoDe(texto, error); };
  CDlgMovimientoCartera dlg(static_cast<TipoMovimiento>(tipo), doc->GetCartera(), this, codigoDe);
  if (dlg.DoModal() != IDOK) return;
  // The dialog checked the movement against this same portfolio; the check runs again all the same.
  CString error;
  if (!doc->AgregarMovimiento(dlg.GetMovimiento(), &error)) AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
}

void CViewBaseCartera::OnCarteraComprar() { Movimiento(static_cast<int>(TipoMovimiento::Compra)); }
void CViewBaseCartera::OnCarteraVender() { Movimiento(static_cast<int>(TipoMovimiento::Venta)); }
// Opens as a deposit; dividends use the same dialog template.
void CViewBaseCartera::OnCarteraOtros() { Movimiento(static_cast<int>(TipoMovimiento::Imposicion)); }
void CViewBaseCartera::OnCarteraComision() { Movimiento(static_cast<int>(TipoMovimiento::Comision)); }
