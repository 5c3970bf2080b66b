/*
 * Registers the template of the question shown before a chart closes and links its check box to
 * m_bNoPreguntar. The static registration adds the template to the resource table under the same
 * identifier that the constructor hands to CDialog, so the two must agree.
 */
#include "charts/dlgconfirmarcerrar.h"

#include "charts/recursoscharts.h"
#include "ui/controls/ctrlconst.h"
#include "ui/dialogs/ddx.h"
#include "ui/core/resources.h"

namespace {

using orv::kHijo;
using orv::kSinId;

const orv::ResourceRegistration kRecursos(orv::charts::kBibliotecaRecursos, [](orv::ResourceTable& t) {
  t.AddDialog(IDD_CONFIRMAR_CERRAR,
              orv::ModalDialogTemplate(
                  "Confirmar el cerrar el documento", CRect(0, 0, 230, 80),
                  {
                      {"Static", kSinId, "", CRect(7, 7, 27, 27), kHijo | SS_ICON, 0},
                      {"Static", kSinId, "¿Confirma cerrar el documento de forma permanente?", CRect(34, 10, 223, 26),
                       kHijo | SS_LEFT, 0},
                      {"Button", IDC_NO_PREGUNTAR, "No volver a realizar esta pregunta", CRect(34, 36, 223, 46),
                       kHijo | WS_TABSTOP | BS_AUTOCHECKBOX, 0},
                      {"Button", IDOK, "&Si", CRect(116, 59, 168, 73), kHijo | WS_TABSTOP | BS_DEFPUSHBUTTON, 0},
                      {"Button", IDCANCEL, "&No", CRect(171, 59, 223, 73), kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                  }));
});

}  // namespace

CDlgConfirmarCerrar::CDlgConfirmarCerrar(CWnd* pParent) : CDialog(IDD_CONFIRMAR_CERRAR, pParent) {}

void CDlgConfirmarCerrar::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  // The direction of pDX decides whether the box is set from the member or the member from the
  // box. VolverAPreguntar reads the member alone, so it reflects the user's tick after an exchange
  // out of the window.
  DDX_Check(pDX, IDC_NO_PREGUNTAR, m_bNoPreguntar);
}
