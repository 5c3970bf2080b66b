// The application's own small commands: help (57670 and 57666, and the main frame's 57667, 57671
// and 57669, which have no help system of their own on this platform), the about box (57664) and
// the printer set-up (57606).
//
// Help: this platform has no help viewer to load, so the help file <dir>/Ayuda/AyudaOrvantis.chm
// goes straight to the desktop, which opens it with whatever handles its type. When that fails the
// user is asked, with the file's path in double quotes, whether to go to the help on the web
// (ajustes::kUrlAyudaWeb); Yes opens it.
#include "app/ayuda.h"

#include "app/ajustes.h"
#include "app/comandosmarco.h"
#include "app/dlgacercade.h"
#include "app/halvarinapp.h"
#include "app/publicidad.h"
#include "app/resource.h"
#include "base/msgbox.h"
#include "ui/core/shell.h"
#include "ui/dialogs/commdlg.h"
#include "utilkit/appdir.h"

namespace orv::app {

CString RutaArchivoAyuda(const CString& directorio) { return directorio + "Ayuda/AyudaOrvantis.chm"; }

CString PreguntaAyudaWeb(const CString& ruta) {
  return "No se pudo abrir el archivo \"" + ruta + "\" ¿ Desea ir a la ayuda en el web ?";
}

BOOL AbrirAyuda(HWND propietario, const CString& ruta) {
  if (orv::ShellExecuteCode(ShellExecute(propietario, "open", ruta, nullptr, nullptr, SW_SHOWNORMAL)) > 32) return TRUE;
  if (AfxMessageBox(PreguntaAyudaWeb(ruta), MB_YESNO) == IDYES)
    ShellExecute(propietario, "open", ajustes::kUrlAyudaWeb, nullptr, nullptr, SW_SHOWNORMAL);
  return FALSE;
}

void RegistrarComandosAyuda(CComandosMarco& comandos) {
  for (const UINT id : {ID_AYUDA_USO, ID_AYUDA_DEFECTO, ID_AYUDA_CONTEXTO}) {
    comandos.RegistrarOperacion(id, [] {
      if (CHalvarinApp* app = GetApp()) app->OnAyuda();
    });
  }
}

}  // namespace orv::app

void CHalvarinApp::OnAyuda() {
  orv::app::AbrirAyuda(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : nullptr, orv::app::RutaArchivoAyuda(GetAppDirectory()));
}

void CHalvarinApp::OnAyudaIndice() { OnAyuda(); }

void CHalvarinApp::OnAppAbout() {
  CDlgAcercaDe dlg(m_pMainWnd);
  if (m_pConfigPublicidad && m_pConfigPublicidad->EsValida())
    dlg.SetEdicion(m_pConfigPublicidad->GetDatos()[CConfigPublicidad::kNombre]);
  dlg.DoModal();
}

void CHalvarinApp::OnFilePrintSetup() {
  CPrintDialog dlg(TRUE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                   m_pMainWnd);
  dlg.DoModal();
}
