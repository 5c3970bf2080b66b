/*
 * Shows a list of systems and keeps the index of the one accepted. The constructors turn the
 * sources into texts in the order given, and OnInitDialog puts those texts in the list. OnOK,
 * reached by the button or a double click, turns the selected line into the index; cancelling sets
 * it to -1. Line numbers and source positions must stay equal, as nothing else links them.
 */
#include "systemsengine/dialogoseleccionsistemas.h"

#include "chartengine/admfuentesabstract.h"
#include "systemsengine/sistema.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/dialogs/ddx.h"

namespace {

using orv::kHijo;

const orv::ResourceRegistration kRecursos("systemsengine", [](orv::ResourceTable& t) {
  using D = CDialogSeleccionSistemas;
  t.AddDialog(D::IDD, orv::ModalDialogTemplate(
                          "Selección de sistema", CRect(0, 0, 220, 118),
                          {
                              {"Static", orv::kSinId, "Elija el sistema:", CRect(7, 7, 150, 15), kHijo, 0},
                              {"ListBox", D::IDC_LISTA_SISTEMAS, "", CRect(7, 18, 156, 111),
                               kHijo | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0},
                              {"Button", IDOK, "Aceptar", CRect(163, 18, 213, 32),
                               kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                              {"Button", IDCANCEL, "Cancelar", CRect(163, 37, 213, 51),
                               kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                          }));
});

}  // namespace

IMPLEMENT_DYNAMIC(CDialogSeleccionSistemas, CDialog)

BEGIN_MESSAGE_MAP(CDialogSeleccionSistemas, CDialog)
ON_LBN_DBLCLK(CDialogSeleccionSistemas::IDC_LISTA_SISTEMAS, &CDialogSeleccionSistemas::OnDobleClic)
END_MESSAGE_MAP()

CDialogSeleccionSistemas::CDialogSeleccionSistemas(const CArray<tagFUENTE_DATOS>& sistemas, CWnd* pParent)
    : CDialog(IDD, pParent) {
  // Only texts are kept, so the dialog does not use the caller's list after construction.
  for (INT_PTR i = 0; i < sistemas.GetSize(); ++i) m_Textos.push_back(TextoSistema(sistemas[i]));
}

CDialogSeleccionSistemas::CDialogSeleccionSistemas(const std::vector<tagFUENTE_DATOS>& sistemas, CWnd* pParent)
    : CDialog(IDD, pParent) {
  for (const tagFUENTE_DATOS& f : sistemas) m_Textos.push_back(TextoSistema(f));
}

// A null source, one that is no CSistema and a system with empty information text all fall back to
// the entry's name.
CString CDialogSeleccionSistemas::TextoSistema(const tagFUENTE_DATOS& fuente) {
  if (auto* sistema = dynamic_cast<CSistema*>(fuente.Fuente)) {
    const CString info = sistema->GetInfo();
    if (!info.IsEmpty()) return info;
  }
  return fuente.Nombre;
}

void CDialogSeleccionSistemas::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Ties m_lista to the list control. The base OnInitDialog runs this exchange, so it has to come
  // before m_lista is filled.
  DDX_Control(pDX, IDC_LISTA_SISTEMAS, m_lista);
}

BOOL CDialogSeleccionSistemas::OnInitDialog() {
  CDialog::OnInitDialog();
  // Clears the choice of an earlier showing of the same dialog object.
  m_nIndice = -1;
  if (m_lista.GetSafeHwnd()) {
    for (const CString& t : m_Textos) m_lista.AddString(t);
    if (!m_Textos.empty()) m_lista.SetCurSel(0);
  }
  return TRUE;
}

void CDialogSeleccionSistemas::OnOK() {
  const int sel = m_lista.GetSafeHwnd() ? m_lista.GetCurSel() : LB_ERR;
  // With an empty list nothing is selected: the index is -1, though the dialog still closes with
  // OK.
  m_nIndice = (sel == LB_ERR || sel < 0 || sel >= static_cast<int>(m_Textos.size())) ? -1 : sel;
  CDialog::OnOK();
}

void CDialogSeleccionSistemas::OnCancel() {
  m_nIndice = -1;
  CDialog::OnCancel();
}

void CDialogSeleccionSistemas::OnDobleClic() {
  // A double click with no line selected leaves the dialog open.
  if (m_lista.GetCurSel() != LB_ERR) OnOK();
}
