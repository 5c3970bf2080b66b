/*
 * Gives each new chat document a file name of its own and keeps its frame known to the workspace
 * while the document is open. OnNewDocument takes a number from the process-wide counter, passes
 * over files that exist, registers the frame and marks the document modified; OnOpenDocument only
 * registers. The modified mark leads SaveModified into DoSave, which writes to the document's own
 * path without a dialog, and OnCloseDocument unregisters the frame.
 */
#include "app/chat2.h"

#include "app/comandosmarco.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/resource.h"
#include "charts/multigraphchildfrm.h"
#include "base/fsys.h"
#include "ui/core/cursors.h"
#include "ui/core/winuser.h"
#include "ui/docview/doctempl.h"
#include "utilkit/appdir.h"

#include <atomic>

namespace {

std::atomic<long> g_contador{0};

// Null without an application object or a main frame; RegistrarMarco and OnNewDocument both allow
// for that.
CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

// Documentos/Noticias/ under the application directory.
CString CarpetaChat() { return GetAppDirectory() + "Documentos/Noticias/"; }

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CDocumentoChat2, CDocumentoChat)

CDocumentoChat2::CDocumentoChat2() = default;

CDocumentoChat2::~CDocumentoChat2() = default;

long CDocumentoChat2::GetContador() { return g_contador.load(); }
void CDocumentoChat2::SetContador(long n) { g_contador = n; }

// With CHAT0 and CHAT1 on disk and contador at 0 it returns the CHAT2 path and leaves contador at
// 2, not 3, so the caller must step past it.
CString CDocumentoChat2::RutaNueva(const CString& carpeta, const CString& workspace, long& contador,
                                   const CString& extension) {
  CString ruta;
  for (;;) {
    ruta.Format("%s%sCHAT%ld%s", carpeta, workspace, contador, extension);
    if (!orv::PathExists(ruta.GetString())) return ruta;
    ++contador;
  }
}

void CDocumentoChat2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CDocumentoChat2::OnNewDocument() {
  if (!CDocumentoChat::OnNewDocument()) return FALSE;
  CString extension;
  if (CDocTemplate* plantilla = GetDocTemplate()) plantilla->GetDocString(extension, CDocTemplate::filterExt);
  CMainFrame* marco = Marco();
  const CString workspace = marco ? marco->GetWksManager().GetNombre() : CString();
  long n = g_contador.load();
  SetPathName(RutaNueva(CarpetaChat(), workspace, n, extension), FALSE);
  RegistrarMarco(TRUE);
  // One past the number used, so that the next window gets another name even while this one's file
  // is not on disk yet.
  g_contador = n + 1;
  SetModifiedFlag();
  return TRUE;
}

BOOL CDocumentoChat2::OnOpenDocument(const char* lpszPathName) {
  if (!CDocumentoChat::OnOpenDocument(lpszPathName)) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

void CDocumentoChat2::OnCloseDocument() {
  // Comes before the base closes the document, because the frame is found through the document.
  RegistrarMarco(FALSE);
  CDocumentoChat::OnCloseDocument();
}

// A null or empty name means the document's own path; when that is empty too, the save fails. The
// replace argument is ignored.
BOOL CDocumentoChat2::DoSave(const char* lpszPathName, BOOL) {
  CWaitCursor espera;
  const CString ruta = lpszPathName && *lpszPathName ? CString(lpszPathName) : GetPathName();
  if (ruta.IsEmpty()) return FALSE;
  // The folder may have gone since the window opened; a failed save is reported by OnSaveDocument.
  const std::size_t barra = ruta.View().find_last_of('/');
  if (barra != std::string_view::npos) VerifyPath(CString(std::string(ruta.View().substr(0, barra + 1))));
  return OnSaveDocument(ruta);
}

BOOL CDocumentoChat2::SaveModified() {
  // Saved where it is, without a question: the file only lets a workspace open the window again,
  // so a failed save (reported by the save itself) does not keep the window open.
  if (IsModified()) DoSave(GetPathName());
  return TRUE;
}

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CChildFrameChat2, CChildFrameChat)

void CChildFrameChat2::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CMultiGraphChildFrm::CrecerEnPantallaCompleta(lpMMI);
  CChildFrameChat::OnGetMinMaxInfo(lpMMI);
}

// ---- the commands -------------------------------------------------------------------------------

void orv::app::RegistrarComandosChat(CComandosMarco& comandos) {
  comandos.RegistrarOperacion(ID_CONFIGURAR_CHAT, [] { CChildFrameChat::Configurar(); });
}
