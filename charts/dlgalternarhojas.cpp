/*
 * Defines a small modal dialog for the seconds between sheet changes, the rotation direction and
 * whether to start from the first sheet. The caller's values go into members through SetValores,
 * DoDataExchange moves them to and from the controls, and GetValores reads the members back.
 */
#include "charts/dlgalternarhojas.h"

#include "charts/recursoscharts.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"

namespace {

using orv::kHijo;
using orv::kSinId;

const orv::ResourceRegistration kRecursos(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  // WS_GROUP on the first radio button opens the group and on the check box closes it; DDX_Radio
  // counts buttons within those bounds, so their order here fixes the meaning of m_nDireccion.
  t.AddDialog(IDD_ALTERNAR_HOJAS,
              orv::ModalDialogTemplate(
                  "Configurar Alternar...", CRect(0, 0, 220, 104),
                  {
                      {"Static", kSinId, "&Tiempo entre cambio y cambio:", CRect(7, 9, 120, 17), kHijo | SS_LEFT, 0},
                      {"Edit", IDC_ALT_SEGUNDOS, "", CRect(122, 7, 170, 19),
                       kHijo | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0},
                      {"Static", kSinId, "Seg.", CRect(174, 9, 213, 17), kHijo | SS_LEFT, 0},
                      {"Button", IDC_ALT_IZQ_DCH, "Rotación de &Izq a Dch.", CRect(7, 26, 213, 36),
                       kHijo | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 0},
                      {"Button", IDC_ALT_DCH_IZQ, "Rotación de &Dch a Izq.", CRect(7, 40, 213, 50),
                       kHijo | BS_AUTORADIOBUTTON, 0},
                      {"Button", IDC_ALT_PRIMERA, "Empezar siempre desde la &primera hoja.", CRect(7, 58, 213, 68),
                       kHijo | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX, 0},
                      {"Button", IDOK, "&Aceptar", CRect(106, 83, 158, 97), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "&Cancelar", CRect(161, 83, 213, 97), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgAlternarHojas::CDlgAlternarHojas(CWnd* pParent) : CDialog(IDD_ALTERNAR_HOJAS, pParent) {}

void CDlgAlternarHojas::SetValores(int nSegundos, BOOL bDesdePrimera, BOOL bIzqADch) {
  m_nSegundos = nSegundos;
  m_bPrimera = bDesdePrimera ? TRUE : FALSE;
  // Index of the radio button in its group: 0 is left to right, 1 right to left.
  m_nDireccion = bIzqADch ? 0 : 1;
  // Before the window exists the members are enough, since the dialog's initial data exchange
  // shows them.
  if (GetSafeHwnd() != nullptr) UpdateData(FALSE);
}

// Reads the members, not the controls, so text being typed counts only after a saving UpdateData.
void CDlgAlternarHojas::GetValores(int& nSegundos, BOOL& bDesdePrimera, BOOL& bIzqADch) const {
  nSegundos = m_nSegundos;
  bDesdePrimera = m_bPrimera;
  bIzqADch = m_nDireccion == 0 ? TRUE : FALSE;
}

void CDlgAlternarHojas::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Text(pDX, IDC_ALT_SEGUNDOS, m_nSegundos);
  // Must directly follow the edit's DDX_Text, because a failed check returns the focus to the last
  // control exchanged. The upper limit is one day: 24 * 60 * 60 = 86400 seconds.
  DDV_MinMaxInt(pDX, m_nSegundos, 1, 86400);
  DDX_Radio(pDX, IDC_ALT_IZQ_DCH, m_nDireccion);
  DDX_Check(pDX, IDC_ALT_PRIMERA, m_bPrimera);
}
