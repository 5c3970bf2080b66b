// The main frame's workspace commands (new, open, save, save as, close, restore), the data-server
// commands (the connection toggle and the symbol registration), and the frame as the workspace
// manager's host: the windows of the commands that are not documents.
#include "app/mainfrm.h"

#include "app/halvarinapp.h"
#include "app/navegador.h"
#include "app/plantillas.h"
#include "app/resource.h"
#include "base/msgbox.h"
#include "base/regmsg.h"
#include "base/strtable.h"
#include "charts/dlgnuevoworkspace.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "ui/docview/doctempl.h"
#include "positionsdialog/dlgposiciones.h"
#include "realtimefeed/protocolo.h"
#include "ui/core/cmdtarget.h"
#include "ui/docview/doc.h"

namespace {

constexpr const char* kFiltroWorkspaces = "Workspaces (*.fgw)|*.fgw|";
constexpr const char* kPreguntaDesconectar = "¿ Desea realmente dejar de recibir información ?";

CClienteRT* Cliente() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetClienteRT() : nullptr;
}

}  // namespace

// ---- the workspace manager's host ---------------------------------------------------------------

CWnd* CMainFrame::CrearVentanaComando(int nComando) {
  switch (nComando) {
    case CWksManager::COMANDO_VISOR: return CrearVisorTR(CString(), 0);
    case CWksManager::COMANDO_POSICIONES: return CrearPosiciones(CString());
    case CWksManager::COMANDO_TICKER: return CrearTickerH(nullptr);
    default: return nullptr;
  }
}

// The positions dialog belongs to a library that knows nothing of workspaces: the frame, which
// makes the dialogs, tells the manager how to write one and how to give a new one its command.
void CMainFrame::RegistrarTiposVentana() {
  CWksManager::TipoVentana posiciones;
  posiciones.nComando = CWksManager::COMANDO_POSICIONES;
  posiciones.pClase = RUNTIME_CLASS(CDlgPosiciones);
  posiciones.Comando = [](CWnd& ventana) {
    auto* dlg = dynamic_cast<CDlgPosiciones*>(&ventana);
    return dlg ? dlg->GetCommand() : CString();
  };
  posiciones.AplicarComando = [](CWnd& ventana, const CString& comando) {
    auto* dlg = dynamic_cast<CDlgPosiciones*>(&ventana);
    return dlg ? dlg->SetCommand(comando) : FALSE;
  };
  CWksManager::RegistrarTipoVentana(std::move(posiciones));
  RegistrarTickers();
  orv::app::RegistrarNavegadorWorkspace();
}

// ---- workspace commands -------------------------------------------------------------------------

void CMainFrame::OnNuevoWorkspace() {
  CDlgNuevoWorkspace dlg(this);
  if (dlg.DoModal() != IDOK) return;
  // A cancelled save of the current workspace keeps everything as it was.
  if (m_wksManager.Nuevo(dlg.GetRuta()) == CWksManager::WKS_CANCELADO) return;
  if (CWinApp* app = AfxGetApp()) app->CloseAllDocuments(TRUE);
  ActualizarTitulo();
}

void CMainFrame::OnAbrirWorkspace() {
  const CString ruta = PedirArchivoAbrir(kFiltroWorkspaces, CWksManager::CarpetaWorkspaces());
  if (!ruta.IsEmpty()) AbrirWorkspace(ruta, TRUE);
}

// The title names the workspace at once (the title's timer would take up to a second and a half).
void CMainFrame::OnGuardarWorkspace() {
  m_wksManager.Guardar(FALSE);
  ActualizarTitulo();
}

void CMainFrame::OnGuardarWorkspaceComo() {
  m_wksManager.GuardarComo(m_wksManager.GetNombre());
  ActualizarTitulo();
}

// The windows close without a redraw of the frame for each. What remains is the untitled
// workspace, current at once: the alerts centre's frame joins it again (registering makes it
// current even while the alerts centre does not exist).
void CMainFrame::OnCerrarWorkspace() {
  const BOOL bloqueada = LockWindowUpdate();
  if (CerrarWorkspace(FALSE) != CWksManager::WKS_CANCELADO) {
    m_wksManager.Inicializa();
    CHalvarinApp* app = GetApp();
    CDocument* alertas = app ? app->GetDocAlertas() : nullptr;
    m_wksManager.Registrar(alertas ? GetFrame(alertas) : nullptr);
  }
  if (bloqueada) UnlockWindowUpdate();
  ActualizarTitulo();
}

void CMainFrame::OnUpdateCerrarWorkspace(CCmdUI* pCmdUI) { pCmdUI->Enable(!m_wksManager.GetNombre().IsEmpty()); }

void CMainFrame::OnRestaurarWorkspace() {
  CString pregunta;
  if (!AfxLoadString(IDS_RESTAURAR_WORKSPACE, pregunta)) return;
  if (AfxMessageBox(pregunta, MB_YESNO | MB_ICONQUESTION) == IDYES) m_wksManager.Restaurar();
}

// ---- data-server commands -----------------------------------------------------------------------

// Connected: the user may stop the live data. Not connected: the workspace closes with its windows
// (their data sources go with them), the client connects, and the workspace that was open comes
// back by its name (the manager keeps its folder), now with live data.
void CMainFrame::OnServidorDatos() {
  CHalvarinApp* app = GetApp();
  CClienteRT* cliente = app ? app->GetClienteRT() : nullptr;
  if (!cliente) return;
  if (cliente->IsConectado()) {
    if (AfxMessageBox(kPreguntaDesconectar, MB_YESNO | MB_ICONQUESTION) == IDYES) cliente->Desconectar();
    return;
  }
  const CString nombre = m_wksManager.GetNombre();
  const int cierre = CerrarWorkspace(FALSE);
  if (cierre == CWksManager::WKS_CANCELADO) return;
  app->ConectarServidor();
  if (cliente->IsConectado() && cierre == CWksManager::WKS_HECHO) AbrirWorkspace(nombre, TRUE);
}

void CMainFrame::OnUpdateServidorDatos(CCmdUI* pCmdUI) {
  CClienteRT* cliente = Cliente();
  pCmdUI->SetCheck(cliente && cliente->IsConectado() ? 1 : 0);
}

CString CMainFrame::TextoIndicadorConexion() const {
  const CClienteRT* cliente = Cliente();
  if (!cliente) return "Sin conexión";
  switch (cliente->GetEnlace()) {
    case CClienteRT::Enlace::kConectado: return "Conectado";
    case CClienteRT::Enlace::kPerdido: return "Reconectando...";
    default: return "Sin conexión";
  }
}

void CMainFrame::OnUpdateIndicadorConexion(CCmdUI* pCmdUI) {
  pCmdUI->Enable(TRUE);
  pCmdUI->SetText(TextoIndicadorConexion());
}

void CMainFrame::AvisarPaginas(const CString& error) {
  if (m_wndStatusBar.GetSafeHwnd()) m_wndStatusBar.SetPaneText(0, "Noticias sin páginas: " + error);
}

// Said once per change (the client calls it so); no box: the user need do nothing.
void CMainFrame::AvisarEnlace(bool bPerdida, const CString& texto) {
  FinEsperaServidor();
  // The chart windows (their tables and panels with them) say whether they are live.
  CMultiGraphChildFrm::SetSinConexion(bPerdida ? TRUE : FALSE);
  if (CWinApp* app = AfxGetApp()) {
    for (POSITION p = app->GetFirstDocTemplatePosition(); p;) {
      CDocTemplate* plantilla = app->GetNextDocTemplate(p);
      for (POSITION q = plantilla->GetFirstDocPosition(); q;) {
        auto* grafico = dynamic_cast<CMultiGraphDoc*>(plantilla->GetNextDoc(q));
        if (CMultiGraphChildFrm* marco = grafico ? grafico->GetMarco() : nullptr) marco->OnUpdateFrameTitle(TRUE);
      }
    }
  }
  if (m_wndStatusBar.GetSafeHwnd()) {
    m_wndStatusBar.SetPaneText(0, texto);
    const int panel = m_wndStatusBar.CommandToIndex(ID_INDICATOR_CONEXION);
    if (panel >= 0) m_wndStatusBar.SetPaneText(panel, TextoIndicadorConexion());
  }
  (void)bPerdida;
}

void CMainFrame::OnRegistrarSimbolo() {
  CClienteRT* cliente = Cliente();
  if (!cliente) return;
  cliente->EnviarEntero(1);
  cliente->PostMessageServidor(RegisterWindowMessage(orv::rt::kNombreRegistrarSimbolos), 0);
}

void CMainFrame::OnUpdateRegistrarSimbolo(CCmdUI* pCmdUI) { pCmdUI->Enable(Cliente() != nullptr); }
