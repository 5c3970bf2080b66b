/*
 * Asks for the name of a new workspace and builds the full path it would be saved under.
 * OnInitDialog fills the two strings, DoDataExchange moves them to and from the edits, and OnOK
 * reads them back and settles a clash with an existing file. It creates nothing on disk: after
 * IDOK the result is just the path GetRuta gives.
 */
#include "charts/dlgnuevoworkspace.h"

#include "base/msgbox.h"
#include "base/paths.h"
#include "charts/recursoscharts.h"
#include "charts/wksmanager.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"

namespace {

using orv::kHijo;
using orv::kSinId;

constexpr const char* kNombreInicial = "Workspace1";
constexpr const char* kExtension = ".fgw";

constexpr DWORD kCampo = kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;

const orv::ResourceRegistration kRecursos(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddDialog(IDD_NUEVO_WORKSPACE,
              orv::ModalDialogTemplate(
                  "Nuevo espacio de trabajo", CRect(0, 0, 250, 92),
                  {
                      {"Static", kSinId, "Crear espacio de trabajo en...", CRect(7, 7, 243, 15), kHijo | SS_LEFT, 0},
                      {"Edit", IDC_NWK_CARPETA, "", CRect(7, 17, 243, 29), kCampo | ES_READONLY, 0},
                      {"Static", kSinId, "Nombre del nuevo espacio de trabajo", CRect(7, 36, 243, 44), kHijo | SS_LEFT, 0},
                      {"Edit", IDC_NWK_NOMBRE, "", CRect(7, 46, 243, 58), kCampo, 0},
                      {"Button", IDOK, "&Aceptar", CRect(137, 71, 187, 85), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "&Cancelar", CRect(193, 71, 243, 85), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgNuevoWorkspace::CDlgNuevoWorkspace(CWnd* pParent) : CDialog(IDD_NUEVO_WORKSPACE, pParent) {}

// Inserts no separator, so m_strDirectorio must already end in one: "C:\W\" with "Workspace1"
// gives "C:\W\Workspace1.fgw".
CString CDlgNuevoWorkspace::GetRuta() const { return m_strDirectorio + m_strNombre + kExtension; }

BOOL CDlgNuevoWorkspace::OnInitDialog() {
  // Both strings are set before the base call, whose initial data exchange copies them into the
  // edits; set later, the edits would start blank.
  m_strDirectorio = CWksManager::CarpetaWorkspaces();
  m_strNombre = kNombreInicial;
  return CDialog::OnInitDialog();
}

void CDlgNuevoWorkspace::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NWK_CARPETA, m_strDirectorio);
  DDX_Text(pDX, IDC_NWK_NOMBRE, m_strNombre);
}

void CDlgNuevoWorkspace::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Must follow UpdateData, since GetRuta works from the members and not from the edits.
  if (PathFileExists(GetRuta())) {
    const CString pregunta = CString("El archivo \"") + m_strNombre + "\" ya existe, ¿ desea sobreescribirlo ?";
    if (AfxMessageBox(pregunta, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  }
  EndDialog(IDOK);
}
