/*
 * Lets the user pick one explorer file from a list. Archivos turns a folder into records and can
 * report the newest; the constructor takes such records. OnInitDialog adds one row per record in
 * the same order, so a row number is an index into m_archivos, and OnOK uses it to find the path
 * that GetRuta returns.
 */
#include "explorer/dlgelegirexplorer.h"

#include "base/fsys.h"
#include "explorer/explorer.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"

#include <ctime>

namespace {

const orv::ResourceRegistration kRecursos("explorer", [](orv::ResourceTable& t) {
  // LBS_NOTIFY makes the list report the double clicks OnCommand waits for; with no LBS_SORT, rows
  // keep the order they are added in.
  t.AddDialog(IDD_ELEGIR_EXPLORER,
              orv::ModalDialogTemplate(
                  "Elegir explorer", CRect(0, 0, 260, 150),
                  {
                      {"Static", orv::kSinId, "&Explorers:", CRect(7, 7, 250, 15), orv::kHijo | SS_LEFT, 0},
                      {"ListBox", IDC_ELEGIR_EXPLORER_LISTA, "", CRect(7, 17, 253, 122),
                       orv::kHijo | WS_BORDER | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, 0},
                      {"Button", IDOK, "Aceptar", CRect(143, 129, 193, 143),
                       orv::kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "Cancelar", CRect(199, 129, 253, 143),
                       orv::kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgElegirExplorer::CDlgElegirExplorer(std::vector<tagARCHIVO> archivos, CWnd* pParent)
    : CDialog(IDD_ELEGIR_EXPLORER, pParent), m_archivos(std::move(archivos)) {}

std::vector<CDlgElegirExplorer::tagARCHIVO> CDlgElegirExplorer::Archivos(const CString& carpeta, int* pMasNuevo) {
  std::vector<tagARCHIVO> archivos;
  std::time_t masNuevo = 0;
  if (pMasNuevo != nullptr) *pMasNuevo = -1;
  for (const orv::FindData& f : orv::ListDirectory(carpeta.GetString(), "*.plo")) {
    if (f.IsDirectory()) continue;
    tagARCHIVO a;
    a.ruta = f.path.c_str();
    a.nombre = f.cFileName.c_str();
    a.nombre = a.nombre.Left(a.nombre.GetLength() - 4);
    a.descripcion = CExplorer::LeerDescripcion(a.ruta);
    // archivos.size() before the push_back below is the place this file is about to take. The < 0
    // test accepts the first file whatever its time; after that only a strictly later time wins,
    // so among equal times the first listed stays.
    if (pMasNuevo != nullptr && (*pMasNuevo < 0 || f.ftLastWriteTime > masNuevo)) {
      masNuevo = f.ftLastWriteTime;
      *pMasNuevo = static_cast<int>(archivos.size());
    }
    archivos.push_back(a);
  }
  return archivos;
}

BOOL CDlgElegirExplorer::OnInitDialog() {
  CDialog::OnInitDialog();
  for (const tagARCHIVO& a : m_archivos) {
    const CString linea = a.descripcion.IsEmpty() ? a.nombre : a.nombre + " - " + a.descripcion;
    SendDlgItemMessage(IDC_ELEGIR_EXPLORER_LISTA, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(linea.GetString()));
  }
  if (!m_archivos.empty())
    SendDlgItemMessage(IDC_ELEGIR_EXPLORER_LISTA, LB_SETCURSEL,
                       static_cast<WPARAM>(m_nElegido >= 0 && m_nElegido < static_cast<int>(m_archivos.size())
                                               ? m_nElegido
                                               : 0));
  // FALSE says the focus is already set; after TRUE the dialog manager would place it itself.
  if (CWnd* lista = GetDlgItem(IDC_ELEGIR_EXPLORER_LISTA)) {
    GotoDlgCtrl(lista);
    return FALSE;
  }
  return TRUE;
}

void CDlgElegirExplorer::OnOK() {
  const int sel = static_cast<int>(SendDlgItemMessage(IDC_ELEGIR_EXPLORER_LISTA, LB_GETCURSEL));
  // With no row selected LB_GETCURSEL gives -1, so on an empty list Aceptar leaves the dialog
  // open.
  if (sel < 0 || sel >= static_cast<int>(m_archivos.size())) return;
  m_strRuta = m_archivos[static_cast<std::size_t>(sel)].ruta;
  CDialog::OnOK();
}

BOOL CDlgElegirExplorer::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == IDC_ELEGIR_EXPLORER_LISTA && HIWORD(wParam) == LBN_DBLCLK) {
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}
