/*
 * Shows a modal dialog whose template is built in code and registered during static
 * initialisation. The caller fills the public members before DoModal and reads them back after
 * IDOK. Name and description travel through DDX, while the code panes are loaded in OnInitDialog
 * and read in OnOK only once the name has passed its check.
 */
#include "explorer/dlgexplorer.h"

#include "base/msgbox.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/ddx.h"

namespace {

constexpr DWORD kCampo = orv::kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
// ES_WANTRETURN makes Enter start a new line in a pane; without it the key would press the default
// button, "Aceptar".
constexpr DWORD kPanel = orv::kHijo | WS_BORDER | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                         ES_AUTOHSCROLL | ES_WANTRETURN;
constexpr DWORD kEtiqueta = orv::kHijo | SS_LEFT;

orv::DialogItemTemplate Etiqueta(const char* texto, CRect r) { return {"Static", orv::kSinId, texto, r, kEtiqueta, 0}; }

// The panes in the order of CPanelesCodigo: declarations and parameters above, initialisations and
// the per-bar code below.
std::vector<orv::DialogItemTemplate> Controles() {
  std::vector<orv::DialogItemTemplate> items = {
      Etiqueta("Nombre:", CRect(7, 9, 55, 17)),
      {"Edit", IDC_EXPLORER_NOMBRE, "", CRect(57, 7, 190, 19), kCampo, 0},
      Etiqueta("Descripción:", CRect(200, 9, 248, 17)),
      {"Edit", IDC_EXPLORER_DESCRIPCION, "", CRect(250, 7, 393, 19), kCampo, 0},
  };
  const CRect celdas[CPanelesCodigo::kPaneles] = {CRect(7, 26, 198, 127), CRect(202, 26, 393, 127),
                                                  CRect(7, 131, 198, 232), CRect(202, 131, 393, 232)};
  // Each cell is split into a title 9 units high and the edit from 10 units down: the first cell,
  // 26 to 127, has its title at 26 to 35 and its edit at 36 to 127. The edit ids must stay
  // consecutive, because OnInitDialog binds the panes by the first id alone.
  for (int i = 0; i < CPanelesCodigo::kPaneles; ++i) {
    const CRect& c = celdas[i];
    items.push_back(Etiqueta(CPanelesCodigo::Titulo(i), CRect(c.left, c.top, c.right, c.top + 9)));
    items.push_back({"Edit", IDC_EXPLORER_PANELES + i, "", CRect(c.left, c.top + 10, c.right, c.bottom), kPanel, 0});
  }
  items.push_back({"Button", IDOK, "&Aceptar", CRect(283, 240, 333, 254),
                   orv::kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0});
  items.push_back({"Button", IDCANCEL, "&Cancelar", CRect(343, 240, 393, 254),
                   orv::kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0});
  return items;
}

const orv::ResourceRegistration kRecursos("explorer", [](orv::ResourceTable& t) {
  t.AddDialog(IDD_EXPLORER, orv::ModalDialogTemplate("Explorer", CRect(0, 0, 400, 261), Controles()));
});

// Plain ASCII ranges, so accented letters and 'ñ' are refused in names whatever the locale.
bool EsLetra(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool EsCifra(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CDlgExplorer::CDlgExplorer(BOOL bNuevo, CWnd* pParent) : CDialog(IDD_EXPLORER, pParent), m_bNuevo(bNuevo) {}

// The loop stops at the first bad character: "Rsi_2" passes, while "2Rsi" already fails on its
// first one.
CString CDlgExplorer::ErrorNombre(const CString& nombre) {
  if (nombre.IsEmpty()) return "Debe proporcionar un nombre para el explorer.";
  bool valido = EsLetra(nombre[0]);
  for (int i = 0; valido && i < nombre.GetLength(); ++i) {
    const char c = nombre[i];
    valido = EsLetra(c) || EsCifra(c) || c == '_';
  }
  if (valido) return CString();
  CString texto;
  texto.Format("El nombre \"%s\" no es válido: empiece por una letra y use sólo letras, cifras y '_'.",
               nombre.GetString());
  return texto;
}

BOOL CDlgExplorer::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(m_bNuevo ? "Nuevo explorer" : "Modificar explorer");
  if (CWnd* nombre = GetDlgItem(IDC_EXPLORER_NOMBRE); nombre && !m_bNuevo)
    nombre->SendMessage(EM_SETREADONLY, TRUE, 0);
  m_paneles.Asociar(this, IDC_EXPLORER_PANELES);
  for (int i = 0; i < CPanelesCodigo::kPaneles; ++i) {
    // A limit of zero asks the edit control for its maximum, so long code can be typed beyond the
    // default limit.
    if (CWnd* edit = m_paneles.GetEdit(i)) edit->SendMessage(EM_LIMITTEXT, 0, 0);
  }
  m_paneles.Mostrar(m_codigo);
  return TRUE;
}

void CDlgExplorer::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_EXPLORER_NOMBRE, m_strNombre);
  DDX_Text(pDX, IDC_EXPLORER_DESCRIPCION, m_strDescripcion);
}

void CDlgExplorer::OnOK() {
  if (!UpdateData(TRUE)) return;
  // Trimming comes before the check, so " Rsi " is accepted as "Rsi" and a name of blanks gets the
  // message for a missing one.
  m_strNombre.Trim();
  const CString error = ErrorNombre(m_strNombre);
  if (!error.IsEmpty()) {
    AfxMessageBox(error, MB_OK | MB_ICONEXCLAMATION);
    if (CWnd* nombre = GetDlgItem(IDC_EXPLORER_NOMBRE)) nombre->SetFocus();
    return;
  }
  m_paneles.Leer(&m_codigo);
  EndDialog(IDOK);
}
