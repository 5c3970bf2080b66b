/*
 * Shows the offered files in a checked list and copies the entries still checked to m_Elegidos
 * when the user accepts. The list works on its own copy of the paths, so m_Archivos is left as the
 * caller filled it.
 */
#include "vbahost/dlgseleccionarchivos.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/dialogs/ddx.h"

IMPLEMENT_DYNAMIC(CDlgSeleccionArchivos, CDialog)

namespace {

using orv::kHijo;

const orv::ResourceRegistration kRecursos("vbahost", [](orv::ResourceTable& t) {
  t.AddDialog(CDlgSeleccionArchivos::IDD,
              orv::ModalDialogTemplate(
                  "Dialog", CRect(0, 0, 316, 186),
                  {
                      {"SysListView32", CDlgSeleccionArchivos::IDC_LISTA_ARCHIVOS, "", CRect(7, 7, 309, 155),
                       kHijo | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_NOSORTHEADER, 0},
                      {"Button", IDOK, "&Compilar", CRect(198, 163, 250, 177),
                       kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "Cancel", CRect(257, 163, 309, 177), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgSeleccionArchivos::CDlgSeleccionArchivos(CWnd* pParent) : CDialog(IDD, pParent) {}

void CDlgSeleccionArchivos::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // Ties m_Lista to the list window during the base OnInitDialog, which therefore has to run
  // before the list is used.
  DDX_Control(pDX, IDC_LISTA_ARCHIVOS, m_Lista);
}

BOOL CDlgSeleccionArchivos::OnInitDialog() {
  CDialog::OnInitDialog();
  // Drops the choice of an earlier run, so that a cancelled dialog ends with none.
  m_Elegidos.RemoveAll();
  CRect cliente;
  m_Lista.GetClientRect(&cliente);
  m_Lista.InsertColumn(0, "Archivo", LVCFMT_LEFT, cliente.Width());
  m_Lista.SetExtendedStyle(m_Lista.GetExtendedStyle() | LVS_EX_CHECKBOXES);
  for (INT_PTR i = 0; i < m_Archivos.GetSize(); ++i) {
    const int n = m_Lista.InsertItem(static_cast<int>(i), m_Archivos[i]);
    // With check boxes on, state image 1 is the empty box and 2 the checked one; InsertItem
    // answers -1 on failure.
    if (n >= 0) m_Lista.SetItemState(n, INDEXTOSTATEIMAGEMASK(2), LVIS_STATEIMAGEMASK);
  }
  CString titulo;
  titulo.Format("Total de archivos: %d", m_Lista.GetItemCount());
  SetWindowText(titulo);
  return TRUE;
}

void CDlgSeleccionArchivos::OnOK() {
  m_Elegidos.RemoveAll();
  const int total = m_Lista.GetItemCount();
  for (int i = 0; i < total; ++i)
    if ((m_Lista.GetItemState(i, LVIS_STATEIMAGEMASK) >> 12) != 1) m_Elegidos.Add(m_Lista.GetItemText(i, 0));
  CDialog::OnOK();
}
