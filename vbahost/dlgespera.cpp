#include "vbahost/dlgespera.h"

// ---- placeholder bodies: the waits are being built --------------------------------------------

CDlgEspera::CDlgEspera(CWnd* pParent) : CDialog(IDD_ESPERA_VBA, pParent) {}
CDlgEspera::~CDlgEspera() = default;
int CDlgEspera::Iniciar() { return m_nContador; }
int CDlgEspera::Finalizar() { return m_nContador; }
BOOL CDlgEspera::OnInitDialog() { return CDialog::OnInitDialog(); }
BOOL CDlgEspera::PreTranslateMessage(MSG* pMsg) { return CDialog::PreTranslateMessage(pMsg); }

bool EsperarCalculo(const CString&, CEvent&, const std::function<bool()>& terminado, DWORD) {
  while (!terminado()) {
  }
  return true;
}
