/*
 * Lets the user change the start, chart and update options kept in the profile. The member values
 * stand between the profile and the controls: Ejecutar fills them from the profile, the data
 * exchange moves them to the controls and back, and OnOK writes them out again. The two check
 * boxes that govern other fields take the same route on a click, so the members can change before
 * the dialog is confirmed. Callers start it through Ejecutar, since a bare DoModal would show
 * whatever the members happened to hold.
 */
#include "app/dlgopcionesinicio.h"

#include "app/ajustes.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/plantilladialogo.h"
#include "app/resource.h"
#include "base/paths.h"
#include "ui/dialogs/commdlg.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

using orv::kSinId;

using orv::app::kEstiloBoton;
using orv::app::kEstiloCampo;
using orv::app::kEstiloCasilla;
using orv::app::kEstiloHijo;
constexpr DWORD kEtiqueta = kEstiloHijo | SS_LEFT;
constexpr DWORD kGrupo = kEstiloHijo | BS_GROUPBOX;

// The controls in exchange order (the tab order), in three groups: the start of the program, the
// charts and the updates.
orv::DialogTemplate PlantillaOpciones() {
  // Rows in the first group are 13 units apart (tops at 17, 30, 43, 56 and 69), and its box ends
  // at 94, five units above the next one at 99. A new row therefore means moving all that lies
  // below it and raising the dialog's height of 280. Captions and boxes carry kSinId because no
  // code looks them up.
  return orv::ModalDialogTemplate(
      "Opciones de inicio...", CRect(0, 0, 300, 280),
      {
          {"Button", kSinId, "Al iniciar el programa", CRect(7, 5, 293, 94), kGrupo, 0},
          {"Button", IDC_OPC_ABRIR_ULTIMO_WORKSPACE, "&Abrir último espacio de trabajo", CRect(15, 17, 285, 27),
           kEstiloCasilla, 0},
          {"Button", IDC_OPC_SOLICITAR_PASSWORD, "&Preguntar clave de usuario", CRect(15, 30, 285, 40), kEstiloCasilla,
           0},
          {"Button", IDC_OPC_CARGAR_SERVIDOR, "&Cargar servidor de datos", CRect(15, 43, 285, 53), kEstiloCasilla, 0},
          {"Button", IDC_OPC_VERIFICAR_VBA, "Verificar integridad de los proyectos VBA", CRect(15, 56, 285, 66),
           kEstiloCasilla, 0},
          {"Button", IDC_OPC_MENU_FLOTANTE, "Cargar menú flotante", CRect(15, 69, 285, 79), kEstiloCasilla, 0},
          {"Static", kSinId, "Operaciones en el cuadro de posiciones", CRect(15, 81, 200, 89), kEtiqueta, 0},
          {"Edit", IDC_OPC_OPERACIONES, "", CRect(236, 79, 285, 91), kEstiloCampo, 0},

          {"Button", kSinId, "Gráficos", CRect(7, 99, 293, 199), kGrupo, 0},
          {"Button", IDC_OPC_LIMITAR_DIAS, "Número de días a cargar en los gráficos intradiarios",
           CRect(15, 111, 232, 121), kEstiloCasilla, 0},
          {"Edit", IDC_OPC_DIAS, "", CRect(236, 110, 285, 122), kEstiloCampo, 0},
          {"Button", IDC_OPC_PREGUNTAR_CERRAR, "Preguntar al cerrar documentos de gráficos", CRect(15, 125, 285, 135),
           kEstiloCasilla, 0},
          {"Button", IDC_OPC_USAR_PLANTILLA, "Usar esta plantilla al abrir gráficos", CRect(15, 139, 285, 149),
           kEstiloCasilla, 0},
          {"Edit", IDC_OPC_PLANTILLA, "", CRect(26, 152, 264, 164), kEstiloCampo, 0},
          {"Button", IDC_OPC_ELEGIR_PLANTILLA, "...", CRect(268, 152, 285, 164), kEstiloBoton | BS_PUSHBUTTON, 0},
          {"Button", IDC_OPC_BEEP_NOTICIAS, "Señal sonora con cada nueva noticia", CRect(15, 170, 285, 180),
           kEstiloCasilla, 0},
          {"Button", IDC_OPC_VELAS, "Velas Alcistas/Bajistas por defecto", CRect(15, 183, 285, 193), kEstiloCasilla, 0},

          {"Button", kSinId, "Actualizaciones", CRect(7, 204, 293, 256), kGrupo, 0},
          {"Button", IDC_OPC_AUTO_UPDATE, "Buscar actualizaciones automáticamente", CRect(15, 216, 285, 226),
           kEstiloCasilla, 0},
          {"Static", kSinId, "Dirección del servidor de actualizaciones", CRect(15, 229, 285, 237), kEtiqueta, 0},
          {"Edit", IDC_OPC_UPDATE_URL, "", CRect(15, 239, 285, 251), kEstiloCampo, 0},

          {"Button", IDOK, "&Aceptar", CRect(184, 262, 236, 276), kEstiloBoton | BS_DEFPUSHBUTTON, 0},
          {"Button", IDCANCEL, "&Cancelar", CRect(241, 262, 293, 276), kEstiloBoton | BS_PUSHBUTTON, 0},
      });
}

const orv::ResourceRegistration kRecursos(orv::app::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  // The constructor names the dialog by this same id, so the template has to be registered under
  // it before the dialog is created.
  t.AddDialog(IDD_OPCIONES_INICIO, PlantillaOpciones());
});

// Brings any stored number down to TRUE or FALSE: 2 or -1 both give TRUE. Passed on as it is, a 2
// would mean the undetermined state to a check box.
BOOL Activo(int valor) { return valor != 0 ? TRUE : FALSE; }

}  // namespace

IMPLEMENT_DYNAMIC(CDlgOpcionesInicio, CDialog)

BEGIN_MESSAGE_MAP(CDlgOpcionesInicio, CDialog)
  ON_BN_CLICKED(IDC_OPC_LIMITAR_DIAS, &CDlgOpcionesInicio::OnLimitarDias)
  ON_BN_CLICKED(IDC_OPC_USAR_PLANTILLA, &CDlgOpcionesInicio::OnUsarPlantilla)
  ON_BN_CLICKED(IDC_OPC_ELEGIR_PLANTILLA, &CDlgOpcionesInicio::OnElegirPlantilla)
END_MESSAGE_MAP()

CDlgOpcionesInicio::CDlgOpcionesInicio(CWnd* pParent) : CDialog(IDD_OPCIONES_INICIO, pParent) {}

CDlgOpcionesInicio::~CDlgOpcionesInicio() = default;

// The members must be filled before DoModal, because the dialog's start copies them into the
// controls. Reading them afresh on each call also drops what an earlier, cancelled run left in
// them.
int CDlgOpcionesInicio::Ejecutar() {
  using namespace orv::app::perfil;
  m_bAbrirUltimoWorkspace = Activo(GetAbrirUltimoWorkspace());
  m_bSolicitarUsuarioPassword = Activo(GetSolicitarUsuarioPassword());
  m_bCargarServidor = Activo(GetCargarServidor());
  m_bVerificarIntegridadVba = Activo(GetVerificarIntegridadVba());
  m_bCargarMenuFlotante = Activo(GetCargarMenuFlotante());
  // Kept as text, so the exchange takes whatever is typed here without a numeric check; OnOK turns
  // it into a number.
  m_strOperaciones.Format("%d", GetOperacionesPosiciones());
  m_bLimitarDias = Activo(LeerEntero(kGraficos, kLimitarDiasCargar, 1));
  // A stored 0 or -5 becomes 1, the lowest value the exchange accepts, so the dialog does not open
  // with a number it would refuse on confirming.
  m_nDias = std::max(1, LeerEntero(kGraficos, kNumeroDiasDiasCargar, kDiasCargarDefecto));
  m_bPreguntarCerrar = Activo(LeerEntero(kGraficos, kAskToClose, 1));
  m_bUsarPlantilla = Activo(GetAbrirConPlantilla());
  m_strPlantilla = GetNombrePlantilla();
  m_bBeepNoticias = Activo(GetBeepNoticias());
  m_bVelas = Activo(LeerEntero(kGraficos, kVelasPorDefecto, 0));
  m_bAutoUpdate = Activo(LeerEntero(kConfig, kAutoUpdate, 0));
  m_strUpdateURL = LeerTexto(kConfig, kUpdateURL, orv::app::ajustes::kUrlActualizaciones);
  return DoModal();
}

BOOL CDlgOpcionesInicio::OnInitDialog() {
  CDialog::OnInitDialog();
  // Has to follow the base call, which sets the check boxes that Habilitar reads.
  Habilitar();
  return TRUE;
}

void CDlgOpcionesInicio::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Check(pDX, IDC_OPC_ABRIR_ULTIMO_WORKSPACE, m_bAbrirUltimoWorkspace);
  DDX_Check(pDX, IDC_OPC_SOLICITAR_PASSWORD, m_bSolicitarUsuarioPassword);
  DDX_Check(pDX, IDC_OPC_CARGAR_SERVIDOR, m_bCargarServidor);
  DDX_Check(pDX, IDC_OPC_VERIFICAR_VBA, m_bVerificarIntegridadVba);
  DDX_Check(pDX, IDC_OPC_MENU_FLOTANTE, m_bCargarMenuFlotante);
  DDX_Text(pDX, IDC_OPC_OPERACIONES, m_strOperaciones);
  DDX_Check(pDX, IDC_OPC_LIMITAR_DIAS, m_bLimitarDias);
  DDX_Text(pDX, IDC_OPC_DIAS, m_nDias);
  // A range check belongs directly after the exchange of its own field, as a failure puts the
  // focus on the control exchanged last. It applies even while the limit is unchecked, and a
  // failure ends the exchange there, leaving the members further down with their former values.
  DDV_MinMaxLong(pDX, m_nDias, 1, INT_MAX);
  DDX_Check(pDX, IDC_OPC_PREGUNTAR_CERRAR, m_bPreguntarCerrar);
  DDX_Check(pDX, IDC_OPC_USAR_PLANTILLA, m_bUsarPlantilla);
  DDX_Text(pDX, IDC_OPC_PLANTILLA, m_strPlantilla);
  DDX_Check(pDX, IDC_OPC_BEEP_NOTICIAS, m_bBeepNoticias);
  DDX_Check(pDX, IDC_OPC_VELAS, m_bVelas);
  DDX_Check(pDX, IDC_OPC_AUTO_UPDATE, m_bAutoUpdate);
  DDX_Text(pDX, IDC_OPC_UPDATE_URL, m_strUpdateURL);
}

// Asks the controls and not the members: after a failed exchange m_bUsarPlantilla may still hold
// the state from before the click.
void CDlgOpcionesInicio::Habilitar() {
  const BOOL dias = IsDlgButtonChecked(IDC_OPC_LIMITAR_DIAS) == BST_CHECKED;
  const BOOL plantilla = IsDlgButtonChecked(IDC_OPC_USAR_PLANTILLA) == BST_CHECKED;
  if (CWnd* w = GetDlgItem(IDC_OPC_DIAS)) w->EnableWindow(dias);
  if (CWnd* w = GetDlgItem(IDC_OPC_PLANTILLA)) w->EnableWindow(plantilla);
  if (CWnd* w = GetDlgItem(IDC_OPC_ELEGIR_PLANTILLA)) w->EnableWindow(plantilla);
}

// Both checks first take the values from the controls, then enable the fields by the new state.
// When the days do not pass their check (the field's message has shown and the focus is on it),
// the days field stays usable whatever its check says, so the value can be put right.
void CDlgOpcionesInicio::OnLimitarDias() {
  const BOOL tomados = UpdateData(TRUE);
  Habilitar();
  if (!tomados) {
    // Example: with 0 in the field and the box just cleared, the exchange refuses the 0 and
    // Habilitar disables the field. Without this step "Aceptar" would go on failing over a value
    // nobody could edit. Enabling comes before the focus, which a disabled control cannot take.
    if (CWnd* dias = GetDlgItem(IDC_OPC_DIAS)) {
      dias->EnableWindow(TRUE);
      GotoDlgCtrl(dias);
    }
  }
}

// Shares the whole handler because the exchange covers all the fields: a click here can also fail
// on the days, and needs the same way back to them.
void CDlgOpcionesInicio::OnUsarPlantilla() { OnLimitarDias(); }

void CDlgOpcionesInicio::OnElegirPlantilla() {
  CFileDialog dlg(TRUE, nullptr, "", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, "Archivos de plantilla (*.lpl)|*.lpl|",
                  this);
  // The dialog structure keeps only a pointer to this text, so the string must live until DoModal
  // returns.
  const std::string carpeta = orv::ResolvePath(std::string(GetAppDirectory().View()) + "Documentos/Plantillas/");
  dlg.m_ofn.lpstrInitialDir = carpeta.c_str();
  if (dlg.DoModal() != IDOK) return;
  // Changes the control alone; m_strPlantilla receives the path at the next exchange.
  SetDlgItemText(IDC_OPC_PLANTILLA, dlg.GetPathName());
}

void CDlgOpcionesInicio::OnOK() {
  if (!UpdateData(TRUE)) return;

  using namespace orv::app::perfil;
  // Section and key must stay the ones Ejecutar reads, directly or through the profile's getters,
  // or a choice would be lost at the next opening. All writes come before the message below, whose
  // receivers read the profile again.
  EscribirEntero(kInicio, kSolicitarUsuarioPassword, m_bSolicitarUsuarioPassword ? 1 : 0);
  EscribirEntero(kInicio, kAbrirUltimoWorkspace, m_bAbrirUltimoWorkspace ? 1 : 0);
  EscribirEntero(kInicio, kCargarServidor, m_bCargarServidor ? 1 : 0);
  EscribirEntero(kInicio, kVerificarIntegridadVba, m_bVerificarIntegridadVba ? 1 : 0);
  EscribirEntero(kInicio, kCargarMenuFlotante, m_bCargarMenuFlotante ? 1 : 0);
  EscribirEntero(kInicio, kAbrirConPlantilla, m_bUsarPlantilla ? 1 : 0);
  EscribirTexto(kInicio, kNombrePlantilla, m_strPlantilla);
  EscribirTexto(kInicio, kNombrePlantillaPuntual, m_strPlantilla);
  // The text's leading integer, read the same under any locale; 0 when it does not start with one.
  EscribirEntero(kInicio, kOperacionesPosiciones, orv::AtoI(m_strOperaciones));
  EscribirEntero(kGraficos, kLimitarDiasCargar, m_bLimitarDias ? 1 : 0);
  // The cast loses nothing, even where long is wider than int: the exchange has already held the
  // value between 1 and INT_MAX.
  EscribirEntero(kGraficos, kNumeroDiasDiasCargar, static_cast<int>(m_nDias));
  EscribirEntero(kGraficos, kAskToClose, m_bPreguntarCerrar ? 1 : 0);
  EscribirEntero(kGraficos, kVelasPorDefecto, m_bVelas ? 1 : 0);
  EscribirEntero(kGraficos, kBeepNoticias, m_bBeepNoticias ? 1 : 0);
  EscribirEntero(kConfig, kAutoUpdate, m_bAutoUpdate ? 1 : 0);
  EscribirTexto(kConfig, kUpdateURL, m_strUpdateURL);

  // Every window below the main frame, at every level, reads again the options it keeps a copy of.
  if (CWnd* principal = AfxGetMainWnd())
    principal->SendMessageToDescendants(RegMsgChangeProgramOption(), 0, 0, TRUE, FALSE);

  // Closes directly, since the values were exchanged at the top. The message above is sent, not
  // posted, so the windows have handled it before Ejecutar returns IDOK.
  EndDialog(IDOK);
}
