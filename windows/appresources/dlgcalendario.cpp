/*
 * Runs a modal date picker whose day travels in two steps. Each selection notification reflected
 * to the calendar copies its start day into the calendar's m_Fecha, and DestroyWindow copies that
 * into the dialog's m_Fecha, which GetFecha exposes. The calendar also drives its parent: a picked
 * day ends the dialog and a resize refits it.
 */
#include "appresources/dlgcalendario.h"

#include "ui/controls/ctrlconst.h"

// ---- the calendar ----

BEGIN_MESSAGE_MAP(CCalendarioContenedor, CMonthCalCtrl)
  ON_NOTIFY_REFLECT(MCN_SELECT, &CCalendarioContenedor::OnSeleccion)
  ON_NOTIFY_REFLECT(MCN_SELCHANGE, &CCalendarioContenedor::OnCambioSeleccion)
  ON_WM_SIZE()
END_MESSAGE_MAP()

void CCalendarioContenedor::TomarSeleccion(NMHDR* pNMHDR) {
  const auto* sel = reinterpret_cast<const NMSELCHANGE*>(pNMHDR);
  m_Fecha = COleDateTime(sel->stSelStart);
}

void CCalendarioContenedor::OnSeleccion(NMHDR* pNMHDR, LRESULT* pResult) {
  TomarSeleccion(pNMHDR);
  *pResult = 0;
  // The day is already stored here. Under a parent that is no dialog, a pick only stores it.
  if (auto* dlg = dynamic_cast<CDialog*>(GetParent())) dlg->EndDialog(IDOK);
}

void CCalendarioContenedor::OnCambioSeleccion(NMHDR* pNMHDR, LRESULT* pResult) {
  TomarSeleccion(pNMHDR);
  *pResult = 0;
}

void CCalendarioContenedor::OnSize(UINT nType, int cx, int cy) {
  CMonthCalCtrl::OnSize(nType, cx, cy);
  // The dialog takes the calendar's size and five pixels more each way.
  CWnd* padre = GetParent();
  if (padre == nullptr) return;
  CRect cliente;
  GetClientRect(&cliente);
  padre->SetWindowPos(nullptr, 0, 0, cliente.Width() + 5, cliente.Height() + 5, SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- the dialog ----

BEGIN_MESSAGE_MAP(CDlgContenedorCalendario, CDialog)
  ON_WM_CREATE()
END_MESSAGE_MAP()

CDlgContenedorCalendario::CDlgContenedorCalendario(CWnd* pParent, COleDateTime fecha)
    : CDialog(IDD, pParent), m_pCalendario(std::make_unique<CCalendarioContenedor>()), m_Fecha(fecha) {}

CDlgContenedorCalendario::~CDlgContenedorCalendario() = default;

void CDlgContenedorCalendario::DoDataExchange(CDataExchange*) {}

int CDlgContenedorCalendario::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CDialog::OnCreate(lpCreateStruct) == -1) return -1;
  m_pCalendario->Create(WS_CHILD | WS_VISIBLE, CPoint(0, 0), this, IDC_CALENDARIO);
  m_pCalendario->SetCurSel(m_Fecha);
  // DestroyWindow reads this field, so without the copy a close with no selection change would
  // lose the initial date.
  m_pCalendario->m_Fecha = m_Fecha;
  return 0;
}

BOOL CDlgContenedorCalendario::DestroyWindow() {
  // The dialog's result is not consulted: IDCANCEL passes the day on just as IDOK does.
  m_Fecha = m_pCalendario->m_Fecha;
  return CDialog::DestroyWindow();
}
