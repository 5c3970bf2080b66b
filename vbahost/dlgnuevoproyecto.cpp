/*
 * Asks for the file name, code and output folder of a new project in a modal dialog built from a
 * template in code. OnInitDialog derives folder and title from the kind of project, DoDataExchange
 * moves text between controls and members, and OnOK ends the dialog only with a non-empty name and
 * a code that LimpiarCodigoProyecto leaves intact or the user agrees to have cleaned. The results
 * stay in the members for the caller to read afterwards.
 */
#include "vbahost/dlgnuevoproyecto.h"

#include "base/msgbox.h"
#include "base/paths.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/commdlg.h"
#include "ui/dialogs/ddx.h"
#include "vbahost/proyectovba.h"

// Display text only: the cleaning tests characters with EsLetraAscii and EsDigitoAscii, so a
// change of the accepted set belongs in both places.
const char* const kCaracteresValidosCodigo =
    "abcdefghijklmnopqrstuvwxyz0123456789\nABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

namespace {

constexpr int kMaxArchivo = 100;
constexpr int kMaxCodigo = 20;

constexpr DWORD kCampo = orv::kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD kEtiqueta = orv::kHijo | SS_LEFT;
constexpr DWORD kBoton = orv::kHijo | WS_TABSTOP;

const orv::ResourceRegistration kRecursos("vbahost", [](orv::ResourceTable& t) {
  t.AddDialog(
      IDD_NUEVO_PROYECTO,
      orv::ModalDialogTemplate(
          "Nuevo proyecto ...", CRect(0, 0, 250, 96),
          {
              {"Static", 0xFFFF, "Código para\nel catálogo:", CRect(8, 8, 70, 26), kEtiqueta, 0},
              {"Edit", IDC_NUEVO_PROYECTO_CODIGO, "", CRect(74, 10, 170, 22), kCampo, 0},
              {"Static", 0xFFFF, "Nombre para el archivo", CRect(8, 32, 70, 50), kEtiqueta, 0},
              {"Edit", IDC_NUEVO_PROYECTO_ARCHIVO, "", CRect(74, 34, 242, 46), kCampo, 0},
              {"Static", 0xFFFF, "Directorio salida", CRect(8, 56, 70, 66), kEtiqueta, 0},
              {"Edit", IDC_NUEVO_PROYECTO_DIRECTORIO, "", CRect(74, 54, 222, 66), kCampo | ES_READONLY, 0},
              {"Button", IDC_NUEVO_PROYECTO_EXAMINAR, "···", CRect(226, 54, 242, 66), kBoton | BS_PUSHBUTTON, 0},
              {"Button", IDOK, "&Aceptar", CRect(130, 76, 184, 90), kBoton | BS_DEFPUSHBUTTON, 0},
              {"Button", IDCANCEL, "&Cancelar", CRect(188, 76, 242, 90), kBoton | BS_PUSHBUTTON, 0},
          }));
});

bool EsLetraAscii(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool EsDigitoAscii(char c) { return c >= '0' && c <= '9'; }

// Callback of the folder browser; `datos` is the lParam put in BROWSEINFO. The selection is set
// once the browser reports BFFM_INITIALIZED, and TRUE marks the value as a path string, not an
// item list.
int AlIniciarExaminar(HWND hwnd, UINT mensaje, LPARAM, LPARAM datos) {
  if (mensaje == BFFM_INITIALIZED && datos != 0) ::SendMessage(hwnd, BFFM_SETSELECTION, TRUE, datos);
  return 0;
}

CString ConExtension(const CString& nombre, const CString& extension) {
  const std::string_view n = nombre.View();
  const std::string_view e = extension.View();
  // The size test keeps the subtraction from wrapping on short names. With ".vba", "Proyecto1.VBA"
  // matches in its last 4 characters and comes back unchanged, while "Proyecto1" becomes
  // "Proyecto1.vba".
  if (!e.empty() && n.size() >= e.size() && orv::EqualsNoCase(n.substr(n.size() - e.size()), e)) return nombre;
  return nombre + extension;
}

}  // namespace

CString LimpiarCodigoProyecto(const CString& codigo) {
  const std::string_view texto = codigo.View();
  // Digits count only after the first letter: for "9x_7" `inicio` stops at 1 and the result is
  // "x7". Without a letter it reaches the end and the code is empty.
  std::size_t inicio = 0;
  while (inicio < texto.size() && !EsLetraAscii(texto[inicio])) ++inicio;
  CString limpio;
  for (std::size_t i = inicio; i < texto.size(); ++i)
    if (EsLetraAscii(texto[i]) || EsDigitoAscii(texto[i])) limpio += texto[i];
  return limpio;
}

BEGIN_MESSAGE_MAP(CDlgNuevoProyecto, CDialog)
ON_BN_CLICKED(IDC_NUEVO_PROYECTO_EXAMINAR, &CDlgNuevoProyecto::OnDirectorio)
END_MESSAGE_MAP()

CDlgNuevoProyecto::CDlgNuevoProyecto(CWnd* pParent) : CDialog(IDD_NUEVO_PROYECTO, pParent) {}

CString CDlgNuevoProyecto::GetArchivoVba(CString* archivo) const {
  const CString r = ConExtension(m_strArchivo, m_strExtensionVba);
  if (archivo) *archivo = r;
  return r;
}

CString CDlgNuevoProyecto::GetArchivoFlujo(CString* archivo) const {
  const CString r = ConExtension(m_strArchivo, m_strExtensionFlujo);
  if (archivo) *archivo = r;
  return r;
}

void CDlgNuevoProyecto::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_NUEVO_PROYECTO_ARCHIVO, m_strArchivo);
  // DDV_MaxChars applies to the control of the DDX call just before it, so each check must
  // directly follow its own field.
  DDV_MaxChars(pDX, m_strArchivo, kMaxArchivo);
  DDX_Text(pDX, IDC_NUEVO_PROYECTO_CODIGO, m_strCodigo);
  DDV_MaxChars(pDX, m_strCodigo, kMaxCodigo);
  // The folder is only shown (the user changes it with "···"): a long folder is no reason to
  // refuse the dialog, so it has no length check.
  DDX_Text(pDX, IDC_NUEVO_PROYECTO_DIRECTORIO, m_strDirectorio);
}

BOOL CDlgNuevoProyecto::OnInitDialog() {
  CDialog::OnInitDialog();
  if (CWnd* codigo = GetDlgItem(IDC_NUEVO_PROYECTO_CODIGO)) codigo->EnableWindow(m_bCodigoEditable != 0);
  if (CWnd* archivo = GetDlgItem(IDC_NUEVO_PROYECTO_ARCHIVO)) archivo->EnableWindow(m_bNombreEditable != 0);
  static constexpr const char* kTitulos[] = {"Nuevo sistema", "Nuevo indicador", "Nuevo estudio", "Nueva macro"};
  // An unknown kind, such as the initial -1, gets no folder and no title. The test also guards the
  // index into kTitulos, whose order must follow the kind values.
  const bool conocido = m_nTipo >= kTipoSistema && m_nTipo <= kTipoTabla;
  m_strDirectorio = conocido ? GetCarpetaTipo(m_nTipo) : CString();
  SetWindowText(conocido ? kTitulos[m_nTipo] : "");
  UpdateData(FALSE);
  return TRUE;
}

void CDlgNuevoProyecto::OnDirectorio() {
  // Takes in the typed text first, because the UpdateData(FALSE) below rewrites every field from
  // the members.
  if (!UpdateData(TRUE)) return;
  char nombre[MAX_PATH] = {};
  BROWSEINFO info;
  info.hwndOwner = nullptr;
  info.pszDisplayName = nombre;
  info.lpszTitle = "Directorio de salida...";
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = &AlIniciarExaminar;
  info.lParam = reinterpret_cast<LPARAM>(static_cast<const char*>(m_strDirectorio));
  LPITEMIDLIST elegido = SHBrowseForFolder(&info);
  if (!elegido) return;
  char ruta[MAX_PATH] = {};
  if (SHGetPathFromIDList(elegido, ruta)) {
    m_strDirectorio = ruta;
    UpdateData(FALSE);
  }
  ILFree(elegido);
}

void CDlgNuevoProyecto::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strArchivo.IsEmpty()) {
    AfxMessageBox("Debe proporcionar un nombre para el proyecto.", MB_OK);
    return;
  }
  const CString limpio = LimpiarCodigoProyecto(m_strCodigo);
  if (limpio.IsEmpty()) {
    // Tells nothing typed from text without a letter, such as "12-34"; the latter is quoted back
    // and its field cleared.
    if (m_strCodigo.IsEmpty()) {
      AfxMessageBox("Debe proporcionar un código para el proyecto.", MB_OK);
    } else {
      CString texto;
      texto.Format("La cadena \"%s\" contiene caracteres no válidos.\n\nCaracteres válidos son:\n%s",
                   static_cast<const char*>(m_strCodigo), kCaracteresValidosCodigo);
      AfxMessageBox(texto, MB_OK);
      m_strCodigo.Empty();
      SetDlgItemText(IDC_NUEVO_PROYECTO_CODIGO, "");
    }
    return;
  }
  // For "a-1" the proposal is "a1". Any answer but Yes keeps the dialog open with the typed code,
  // as m_strCodigo is replaced only after this block.
  if (limpio != m_strCodigo) {
    CString texto;
    texto.Format("Los datos no son válidos. Se proponen:\nCódigo: %s\nNombre: %s", static_cast<const char*>(limpio),
                 static_cast<const char*>(m_strArchivo));
    if (AfxMessageBox(texto, MB_YESNO | MB_ICONQUESTION) != IDYES) {
      UpdateData(FALSE);
      return;
    }
  }
  m_strCodigo = limpio;
  if (orv::Extension(m_strArchivo.View()).empty()) m_strArchivo += ".vba";
  UpdateData(FALSE);
  EndDialog(IDOK);
}
