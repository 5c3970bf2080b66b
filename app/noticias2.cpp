#include "app/noticias2.h"

#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "base/paths.h"
#include "base/regmsg.h"
#include "charts/clientert.h"
#include "markets/mercados.h"
#include "symbols/simbolos.h"
#include "ui/docview/doctempl.h"
#include "ui/core/cmdtarget.h"
#include "utilkit/appdir.h"
#include "symbols/datavendor.h"

namespace {

const UINT g_msgCambioOpciones = RegisterWindowMessage("RegMsg_ChangeProgramOption");

CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

// Documentos/Noticias/ under the application directory.
CString CarpetaNoticias() { return GetAppDirectory() + "Documentos/Noticias/"; }

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocumentoNoticias2, CDocumentoNoticias)

BEGIN_MESSAGE_MAP(CDocumentoNoticias2, CDocumentoNoticias)
ON_COMMAND(CDocumentoNoticias2::ID_FILTROS_NOTICIAS, &CDocumentoNoticias2::OnConfigurarFiltros)
ON_UPDATE_COMMAND_UI(CDocumentoNoticias2::ID_FILTROS_NOTICIAS, &CDocumentoNoticias2::OnUpdateSiempre)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CDocumentoNoticias2::OnUpdateGuardar)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CDocumentoNoticias2::OnUpdateSiempre)
END_MESSAGE_MAP()

CDocumentoNoticias2::CDocumentoNoticias2() {
  LeerBeep();
  TomarMercados();
}

void CDocumentoNoticias2::LeerBeep() { m_nBeep = ::GetBeepNoticias(); }

void CDocumentoNoticias2::TomarMercados() {
  CHalvarinApp* app = GetApp();
  if (!app) return;
  // The vendors belong to the application for its whole life: the document only borrows them.
  SetMercados(std::shared_ptr<CAdmDataVendor>(std::shared_ptr<CAdmDataVendor>(), app->GetDataVendor()),
              app->GetMercados(), app->GetSimbolos());
}

void CDocumentoNoticias2::TomarEnlaceServidor() {
  CHalvarinApp* app = GetApp();
  SetObjectYrb(app ? app->GetClienteRT() : nullptr);
}

// The stories come from this user's own data server, at the address it announced at the login;
// never from a port fixed in advance, which another user's server may hold.
CString CDocumentoNoticias2::GetBasePaginas(CString& error) {
  CHalvarinApp* app = GetApp();
  CClienteRT* cliente = app ? app->GetClienteRT() : nullptr;
  if (!cliente) {
    error = "No hay conexión con el servidor de datos.";
    return CString();
  }
  error = cliente->GetErrorPaginas();
  return cliente->GetDireccionPaginas();
}

void CDocumentoNoticias2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CDocumentoNoticias2::OnNewDocument() {
  TomarEnlaceServidor();
  if (!CDocumentoNoticias::OnNewDocument()) return FALSE;
  RegistrarMarco(TRUE);
  SetModifiedFlag();
  return TRUE;
}

BOOL CDocumentoNoticias2::OnOpenDocument(const char* lpszPathName) {
  TomarEnlaceServidor();
  if (!CDocumentoNoticias::OnOpenDocument(lpszPathName)) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

void CDocumentoNoticias2::OnCloseDocument() {
  RegistrarMarco(FALSE);
  CDocumentoNoticias::OnCloseDocument();
}

BOOL CDocumentoNoticias2::SaveModified() {
  if (GetPathName().IsEmpty()) {
    // Proposed in the news folder under the window's title; with the kind's extension, so that the
    // open dialog of news windows lists the file. Only a file written goes to the recent files.
    CString nombre = GetTitle();
    if (!nombre.IsEmpty()) {
      if (orv::Extension(nombre.GetString()).empty()) nombre += ".not";
      SetPathName(CarpetaNoticias() + nombre, FALSE);
    }
  }
  if (GetPathName().IsEmpty() && !IsModified()) RegistrarMarco(FALSE);
  if (!CDocumentoNoticias::SaveModified()) {
    RegistrarMarco(FALSE);
    return FALSE;
  }
  // "No" to a window that was never saved: it has no file to come back from, so it leaves the
  // workspace.
  if (IsModified() && !orv::FileExists(GetPathName().GetString())) RegistrarMarco(FALSE);
  return TRUE;
}

BOOL CDocumentoNoticias2::DoSave(const char* lpszPathName, BOOL bReplace) {
  if (!VerifyPath(CarpetaNoticias())) return FALSE;
  return CDocumentoNoticias::DoSave(lpszPathName, bReplace);
}

void CDocumentoNoticias2::OnConfigurarFiltros() {
  // The databases may have been replaced since the window opened.
  TomarMercados();
  ConfigurarFiltros();
}

void CDocumentoNoticias2::OnUpdateGuardar(CCmdUI* pCmdUI) { pCmdUI->Enable(IsModified()); }

// Save As and the filter command: always, while a news window is active.
void CDocumentoNoticias2::OnUpdateSiempre(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFrameNoticias2, CChildFrameNoticias)

BEGIN_MESSAGE_MAP(CFrameNoticias2, CChildFrameNoticias)
ON_REGISTERED_MESSAGE(g_msgCambioOpciones, &CFrameNoticias2::OnCambioOpciones)
END_MESSAGE_MAP()

LRESULT CFrameNoticias2::OnCambioOpciones(WPARAM, LPARAM) {
  if (auto* doc = dynamic_cast<CDocumentoNoticias2*>(GetActiveDocument())) doc->LeerBeep();
  return 0;
}
