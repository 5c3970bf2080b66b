#include "app/alertas2.h"

#include "alerts/alertasview.h"
#include "app/comandosmarco.h"
#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/resource.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "charts/multigraphchildfrm.h"
#include "markets/mercados.h"
#include "quotesheets/tablaconticks.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/core/cmdtarget.h"
#include "ui/core/winuser.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"

namespace {

constexpr const char kTituloCentro[] = "Centro de alertas";

// While the start-up opens the centre, a file that does not read is its to report.
bool g_abriendoCentro = false;

CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

CString CarpetaGeneral() { return GetAppDirectory() + "Datos/General/"; }

}  // namespace

// ---- services -------------------------------------------------------------------------------------

CString orv::app::RutaCentroAlertas() { return CarpetaGeneral() + "Alertas.Alr"; }

CString orv::app::RutaApartada(const CString& ruta) {
  CString candidata = ruta + ".bad";
  for (int n = 2; orv::PathExists(candidata.GetString()); ++n) candidata.Format("%s.bad%d", ruta, n);
  return candidata;
}

void orv::app::AbrirCentroAlertas(CDocTemplate* pPlantilla) {
  if (!pPlantilla || pPlantilla->GetFirstDocPosition()) return;
  if (!VerifyPath(CarpetaGeneral())) return;
  const CString ruta = RutaCentroAlertas();
  CDocument* doc = nullptr;
  if (orv::FileExists(ruta.GetString())) {
    g_abriendoCentro = true;
    doc = pPlantilla->OpenDocumentFile(ruta, FALSE);
    g_abriendoCentro = false;
    if (!doc) {
      // The user's alerts stay in a file of their own; the new centre does not write over them.
      const CString apartada = RutaApartada(ruta);
      CString aviso;
      if (!orv::MoveFile(ruta.GetString(), apartada.GetString(), false)) {
        aviso.Format(IDS_ALERTAS_NO_APARTADO, ruta);
        AfxMessageBox(aviso, MB_OK | MB_ICONEXCLAMATION);
        return;
      }
      aviso.Format(IDS_ALERTAS_ILEGIBLE, ruta, apartada);
      AfxMessageBox(aviso, MB_OK | MB_ICONEXCLAMATION);
    }
  }
  if (!doc) doc = pPlantilla->OpenDocumentFile(nullptr, FALSE);
  if (!doc) return;
  doc->SetPathName(ruta, FALSE);
  doc->SetTitle(kTituloCentro);
  if (auto* marco = dynamic_cast<CAlertasChildFrm*>(CHalvarinApp::GetFrameDocumento(doc))) marco->SetTimersOn();
}

BOOL orv::app::CentroAlertasVisible() {
  CHalvarinApp* app = GetApp();
  CDocument* doc = app ? app->GetDocAlertas() : nullptr;
  CFrameWnd* marco = doc ? CHalvarinApp::GetFrameDocumento(doc) : nullptr;
  return marco && marco->GetSafeHwnd() && marco->IsWindowVisible();
}

void orv::app::MostrarOcultarCentroAlertas() {
  CHalvarinApp* app = GetApp();
  if (!app) return;
  if (!app->GetDocAlertas()) app->AbrirCentroAlertas();
  CDocument* doc = app->GetDocAlertas();
  CFrameWnd* marco = doc ? CHalvarinApp::GetFrameDocumento(doc) : nullptr;
  if (!marco || !marco->GetSafeHwnd()) return;
  if (marco->IsWindowVisible()) {
    if (auto* centro = dynamic_cast<CAlertasChildFrm*>(marco)) centro->Ocultar();
    else marco->ShowWindow(SW_HIDE);
    return;
  }
  marco->ShowWindow(SW_SHOW);
  marco->ActivateFrame();
  // A frame that was hidden is not in the titles yet.
  doc->UpdateFrameCounts();
  if (auto* vista = dynamic_cast<CAlertasChildFrm*>(marco)) {
    if (CAlertasView* v = vista->GetVistaAlertas()) v->Actualizar(FALSE);
  }
}

void orv::app::RegistrarComandosAlertas(CComandosMarco& comandos) {
  comandos.RegistrarOperacion(ID_CENTRAL_ALERTAS, [] { MostrarOcultarCentroAlertas(); });
  comandos.RegistrarMarca(ID_CENTRAL_ALERTAS, [] { return CentroAlertasVisible() ? 1 : 0; });
}

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CAlertasDoc2, CAlertasDoc)

BEGIN_MESSAGE_MAP(CAlertasDoc2, CAlertasDoc)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE, &CAlertasDoc2::OnUpdateDeshabilitado)
ON_UPDATE_COMMAND_UI(ID_FILE_SAVE_AS, &CAlertasDoc2::OnUpdateDeshabilitado)
END_MESSAGE_MAP()

CAlertasDoc2::CAlertasDoc2() {
  CHalvarinApp* app = GetApp();
  if (!app) return;
  SetObjYrbRT(app->GetClienteRT());
  // The vendors belong to the application for its whole life: the feed object only borrows them;
  // the market and symbol tables are held, the client may swap its own.
  m_pTabla = std::make_unique<CTablaConTicks>(
      std::shared_ptr<CAdmDataVendor>(std::shared_ptr<CAdmDataVendor>(), app->GetDataVendor()), app->GetMercados(),
      app->GetSimbolos());
}

CAlertasDoc2::~CAlertasDoc2() = default;

void CAlertasDoc2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

BOOL CAlertasDoc2::OnNewDocument() {
  if (!CAlertasDoc::OnNewDocument()) return FALSE;
  RegistrarMarco(TRUE);
  SetModifiedFlag();
  const CString ruta = orv::app::RutaCentroAlertas();
  SetPathName(ruta, FALSE);
  // Saved at once, so the file exists from the first moment; but never over a file that is there
  // (a centre that could not read it has had it moved aside first).
  if (!orv::PathExists(ruta.GetString()) && VerifyPath(CarpetaGeneral())) OnSaveDocument(ruta);
  return TRUE;
}

// The centre's file is the program's own, never one the user opened: it stays out of the
// recently-used list however the centre takes its path, and the centre keeps its title (a
// workspace that opens it again hands it its path, which would name it after the file).
void CAlertasDoc2::SetPathName(const char* lpszPathName, BOOL /*bAddToMRU*/) {
  CAlertasDoc::SetPathName(lpszPathName, FALSE);
  if (GetTitle() != kTituloCentro) SetTitle(kTituloCentro);
}

BOOL CAlertasDoc2::OnOpenDocument(const char* lpszPathName) {
  if (!CAlertasDoc::OnOpenDocument(lpszPathName)) return FALSE;
  RegistrarMarco(TRUE);
  return TRUE;
}

void CAlertasDoc2::OnCloseDocument() {
  // Without the destroy flag the centre only hides and stays in the workspace.
  if (GetDestruir() || GetFirstViewPosition() == nullptr) RegistrarMarco(FALSE);
  CAlertasDoc::OnCloseDocument();
}

BOOL CAlertasDoc2::SaveModified() {
  // The centre keeps its file itself: a changed centre is saved where it lives, without a question.
  if (IsModified() && !GetPathName().IsEmpty()) OnSaveDocument(GetPathName());
  return TRUE;
}

void CAlertasDoc2::ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (!bSaving && g_abriendoCentro) return;
  CAlertasDoc::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

void CAlertasDoc2::OnUpdateDeshabilitado(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }

int CAlertasDoc2::DispararAlerta(int nReservado, st_Alertas alerta) {
  const int r = CAlertasDoc::DispararAlerta(nReservado, alerta);
  // A hidden centre would keep the alert to itself: the status bar tells it.
  if (r != 0 && !orv::app::CentroAlertasVisible())
    if (CMainFrame* marco = Marco()) marco->SetMessageText(TextoDisparo(alerta));
  return r;
}
int CAlertasDoc2::SetAlerta(int nOperacion, int nReservado, st_Alertas alerta) {
  return CAlertasDoc::SetAlerta(nOperacion, nReservado, alerta);
}
int CAlertasDoc2::SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) {
  return CAlertasDoc::SetPosicionesAbiertas(lSistema, posiciones);
}
int CAlertasDoc2::SetOrdenesActivas(LPARAM lSistema, CArray<st_OrdenActiva>& ordenes) {
  return CAlertasDoc::SetOrdenesActivas(lSistema, ordenes);
}
int CAlertasDoc2::SetOrdenesCanceladas(LPARAM lSistema, CArray<st_OrdenCancelada>& ordenes) {
  return CAlertasDoc::SetOrdenesCanceladas(lSistema, ordenes);
}
int CAlertasDoc2::SetOrdenesEjecutadas(LPARAM lSistema, CArray<st_OrdenEjecutada>& ordenes) {
  return CAlertasDoc::SetOrdenesEjecutadas(lSistema, ordenes);
}
int CAlertasDoc2::BorrarPosiciones(LPARAM lSistema) { return CAlertasDoc::BorrarPosiciones(lSistema); }
void CAlertasDoc2::Refrescar(void* p) { CAlertasDoc::Refrescar(p); }
void CAlertasDoc2::NuevaBarra(void* p) { CAlertasDoc::NuevaBarra(p); }

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CAlertasChildFrm2, CAlertasChildFrm)

namespace {
IStorage* Configuracion() {
  CHalvarinApp* app = GetApp();
  return app && app->m_pGlobales ? app->m_pGlobales->GetStorage() : nullptr;
}
}  // namespace

CAlertasChildFrm2::CAlertasChildFrm2() : CAlertasChildFrm(Configuracion()) {}

void CAlertasChildFrm2::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CMultiGraphChildFrm::CrecerEnPantallaCompleta(lpMMI);
  CAlertasChildFrm::OnGetMinMaxInfo(lpMMI);
}
