/*
 * Carries a quote table's fixed query into an edit box and back. The template is registered during
 * static initialisation. On opening, the query goes from the table to m_strConsulta and then to
 * the edit; accepting runs the same path backwards. DoDataExchange serves both directions, and
 * UpdateData's argument picks which.
 */
#include "quotesheets/dlgconsultafija.h"

#include "quotesheets/listatick.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"

IMPLEMENT_DYNAMIC(CDlgConsultaFija, CDialog)

namespace {

using orv::kHijo;

const orv::ResourceRegistration kRecursos("quotesheets", [](orv::ResourceTable& t) {
  t.AddDialog(CDlgConsultaFija::IDD,
              orv::ModalDialogTemplate("Establecer Consulta", CRect(0, 0, 220, 62),
                                       {
                                           {"Static", 0xFFFF, "Consulta", CRect(8, 10, 48, 20), kHijo | SS_LEFT, 0},
                                           {"Edit", CDlgConsultaFija::IDC_CONSULTA, "", CRect(50, 8, 212, 20),
                                            kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
                                           {"Button", IDOK, "Aceptar", CRect(104, 38, 154, 52),
                                            kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                                           {"Button", IDCANCEL, "Cancelar", CRect(160, 38, 210, 52),
                                            kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                                       }));
});

}  // namespace

// A parent of another class, or none, leaves m_pLista null: the edit then starts empty and
// accepting just closes the dialog.
CDlgConsultaFija::CDlgConsultaFija(CWnd* pParent)
    : CDialog(IDD, pParent), m_pLista(dynamic_cast<CListaTick*>(pParent)) {}

void CDlgConsultaFija::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CONSULTA, m_strConsulta);
}

BOOL CDlgConsultaFija::OnInitDialog() {
  CDialog::OnInitDialog();
  CWnd* edit = GetDlgItem(IDC_CONSULTA);
  if (!edit) return TRUE;
  // The member must be filled before UpdateData(FALSE), which copies it to the edit.
  if (m_pLista) m_strConsulta = m_pLista->GetConsultaFija();
  UpdateData(FALSE);
  GotoDlgCtrl(edit);
  return TRUE;
}

void CDlgConsultaFija::OnOK() {
  // A failed transfer keeps the dialog open and the table's query untouched.
  if (!UpdateData(TRUE)) return;
  if (m_pLista) m_pLista->SetConsultaFija(m_strConsulta);
  EndDialog(IDOK);
}
