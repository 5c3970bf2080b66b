/*
 * Shows a table's macro names and deletes the selected one on request. The base OnInitDialog has
 * to run first, because its data exchange binds m_lista to the list control that the names are
 * then added to. Each deletion reaches the table at once, so closing the dialog takes nothing
 * back.
 */
#include "quotesheets/dlglistamacros.h"

#include "quotesheets/listatick.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/dialogs/ddx.h"

IMPLEMENT_DYNAMIC(CDlgListaMacros, CDialog)

namespace {

using orv::kHijo;

const orv::ResourceRegistration kRecursos("quotesheets", [](orv::ResourceTable& t) {
  t.AddDialog(CDlgListaMacros::IDD,
              orv::ModalDialogTemplate("Lista de Macros", CRect(0, 0, 186, 110),
                                       {
                                           {"ListBox", CDlgListaMacros::IDC_LISTA, "", CRect(7, 7, 124, 103),
                                            kHijo | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY, 0},
                                           {"Button", IDOK, "OK", CRect(130, 7, 180, 21),
                                            kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                                           {"Button", CDlgListaMacros::IDC_BORRAR, "Borrar", CRect(130, 26, 180, 40),
                                            kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                                       }));
});

}  // namespace

BEGIN_MESSAGE_MAP(CDlgListaMacros, CDialog)
ON_BN_CLICKED(CDlgListaMacros::IDC_BORRAR, &CDlgListaMacros::OnBorrar)
END_MESSAGE_MAP()

CDlgListaMacros::CDlgListaMacros(CListaTick* pLista) : CDialog(IDD, pLista), m_pLista(pLista) {}

void CDlgListaMacros::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_LISTA, m_lista);
}

BOOL CDlgListaMacros::OnInitDialog() {
  CDialog::OnInitDialog();
  if (m_pLista == nullptr || m_lista.GetSafeHwnd() == nullptr) return TRUE;
  CStringArray nombres;
  m_pLista->GetMacros(&nombres);
  // The template leaves out LBS_SORT, so AddString appends and the names keep the order GetMacros
  // gave them.
  for (INT_PTR i = 0; i < nombres.GetSize(); ++i) m_lista.AddString(nombres[i]);
  return TRUE;
}

void CDlgListaMacros::OnBorrar() {
  if (m_pLista == nullptr || m_lista.GetSafeHwnd() == nullptr || m_lista.GetCount() <= 0) return;
  const int nSel = m_lista.GetCurSel();
  // LB_ERR means that no entry is selected; the list can hold names and still have no selection.
  if (nSel == LB_ERR) return;
  CString nombre;
  // The name is read before the entry goes, since DeleteString shifts the later ones up: with
  // three names, deleting index 1 puts the third at index 1.
  m_lista.GetText(nSel, nombre);
  m_pLista->BorraMacro(nombre);
  m_lista.DeleteString(static_cast<UINT>(nSel));
  // Counts entries taken off the list, one per successful click.
  ++m_nBorradas;
}
