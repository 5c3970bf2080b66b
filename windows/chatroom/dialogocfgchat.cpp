// The chat settings dialog and its template.
#include "chatroom/dialogocfgchat.h"

#include "base/msgbox.h"
#include "chatroom/ajusteschat.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "ui/dialogs/ddx.h"

namespace {

using orv::kHijo;
using orv::kSinId;

// Without ES_AUTOHSCROLL an edit box stops taking text at its right edge, which a long host name
// would soon reach.
constexpr DWORD kEdicion = kHijo | WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kEtiqueta = kHijo | SS_LEFT;
constexpr DWORD kGrupo = kHijo | BS_GROUPBOX;
constexpr DWORD kBoton = kHijo | WS_TABSTOP;

// A control at (x, y) of width w and height h, in dialog units.
CRect En(int x, int y, int w, int h) { return CRect(x, y, x + w, y + h); }

const orv::ResourceRegistration kDialogo("chatroom", [](orv::ResourceTable& t) {
  // The order of the entries is the order in which Tab visits the boxes and buttons. Frames and
  // labels carry kSinId because no code looks them up.
  t.AddDialog(IDD_CFG_CHAT,
              orv::ModalDialogTemplate(
                  "Configuración de Chat", CRect(0, 0, 148, 194),
                  {
                      {"Button", kSinId, "Servidor ", En(16, 13, 115, 51), kGrupo, 0},
                      {"Static", kSinId, "Puerto", En(22, 38, 67, 8), kEtiqueta, 0},
                      {"Edit", IDC_CHAT_SERVIDOR, "", En(22, 23, 93, 12), kEdicion, 0},
                      {"Edit", IDC_CHAT_PUERTO, "", En(22, 47, 44, 12), kEdicion, 0},
                      {"Button", kSinId, "Datos ", En(15, 66, 116, 94), kGrupo, 0},
                      {"Static", kSinId, "Alias", En(22, 75, 21, 11), kEtiqueta, 0},
                      {"Edit", IDC_CHAT_NICK, "", En(21, 86, 93, 12), kEdicion, 0},
                      {"Static", kSinId, "Alias Alternativo", En(22, 100, 67, 10), kEtiqueta, 0},
                      {"Edit", IDC_CHAT_NICK_ALTERNATIVO, "", En(21, 112, 93, 12), kEdicion, 0},
                      {"Static", kSinId, "Nombre Real", En(22, 129, 86, 11), kEtiqueta, 0},
                      {"Edit", IDC_CHAT_NOMBRE_REAL, "", En(21, 140, 93, 12), kEdicion, 0},
                      {"Button", IDOK, "Aceptar", En(17, 168, 50, 14), kBoton | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "Cancelar", En(77, 168, 50, 14), kBoton | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDialogoCfgChat::CDialogoCfgChat(CWnd* pParent) : CDialog(IDD_CFG_CHAT, pParent) {}

CDialogoCfgChat::~CDialogoCfgChat() = default;

// Each run reloads the five strings, so whatever a caller set in them beforehand, or a cancelled
// run left there, is overwritten before the boxes are filled.
int CDialogoCfgChat::DoModal() {
  CargarDatos();
  return CDialog::DoModal();
}

void CDialogoCfgChat::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_CHAT_SERVIDOR, m_strServidor);
  DDX_Text(pDX, IDC_CHAT_NICK, m_strNick);
  DDX_Text(pDX, IDC_CHAT_NICK_ALTERNATIVO, m_strNickAlternativo);
  DDX_Text(pDX, IDC_CHAT_NOMBRE_REAL, m_strNombreReal);
  DDX_Text(pDX, IDC_CHAT_PUERTO, m_strPuerto);
  if (pDX->m_bSaveAndValidate) {
    // An empty box stands for the default port; anything else must be a port number.
    CString puerto = m_strPuerto;
    // Only the copy is trimmed: m_strPuerto keeps the blanks as typed, and GrabarDatos passes them
    // on that way.
    puerto.Trim();
    if (!puerto.IsEmpty()) {
      pDX->PrepareEditCtrl(IDC_CHAT_PUERTO);
      // The check refuses text that is no number only if PuertoDeTexto gives a value outside 1 to
      // 65535 for it. A refusal aborts the exchange, and UpdateData then returns FALSE to OnOK.
      DDV_MinMaxInt(pDX, orv::chatroom::PuertoDeTexto(puerto), 1, 65535);
    }
  }
}

void CDialogoCfgChat::CargarDatos() {
  using namespace orv::chatroom;
  const DatosChat d = DatosDialogoChat(RutaDatosChat(), NombreUsuario(), ServidorChatDefecto());
  m_strServidor = d.servidor;
  m_strNick = d.nick;
  m_strNickAlternativo = d.nickAlternativo;
  m_strNombreReal = d.nombreReal;
  m_strPuerto = d.puerto;
}

BOOL CDialogoCfgChat::GrabarDatos() {
  using namespace orv::chatroom;
  // DatosChat is filled by position, so its fields must stay in the order server, nickname,
  // alternative nickname, full name, port. The strings come from the last exchange: call this only
  // after UpdateData(TRUE) has succeeded.
  return GrabarDatosChat(RutaDatosChat(),
                         DatosChat{m_strServidor, m_strNick, m_strNickAlternativo, m_strNombreReal, m_strPuerto})
             ? TRUE
             : FALSE;
}

// The dialog ends only when both the exchange and the write succeed. Either failure returns early
// with the boxes as typed, so the user can correct them and press the button again.
void CDialogoCfgChat::OnOK() {
  if (!UpdateData(TRUE)) return;  // the exchange showed why
  if (!GrabarDatos()) {
    AfxMessageBox(kErrorGrabar, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  EndDialog(IDOK);
}
