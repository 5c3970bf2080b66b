#include "alerts/alertaschildfrm.h"

#include "alerts/alertasdoc.h"
#include "alerts/alertasview.h"
#include "ui/core/winuser.h"

IMPLEMENT_DYNCREATE(CAlertasChildFrm, CBCGMDIChildWnd)

CAlertasChildFrm::CAlertasChildFrm() = default;
CAlertasChildFrm::CAlertasChildFrm(IStorage* pConfiguracion) : m_pConfiguracion(pConfiguracion) {}
CAlertasChildFrm::~CAlertasChildFrm() = default;

CDocument* CAlertasChildFrm::GetActiveDocument() {
  if (CDocument* doc = CBCGMDIChildWnd::GetActiveDocument()) return doc;
  // A hidden frame has no active view: the document is the one its view shows.
  CAlertasView* vista = GetVistaAlertas();
  return vista ? vista->GetDocument() : nullptr;
}

CAlertasDoc* CAlertasChildFrm::GetDocumentoAlertas() { return dynamic_cast<CAlertasDoc*>(GetActiveDocument()); }

CAlertasView* CAlertasChildFrm::GetVistaAlertas() {
  if (auto* v = dynamic_cast<CAlertasView*>(GetActiveView())) return v;
  CWnd* hijo = GetDlgItem(AFX_IDW_PANE_FIRST);
  return dynamic_cast<CAlertasView*>(hijo);
}

void CAlertasChildFrm::SetTimersOn() {
  if (!GetSafeHwnd()) return;
  SetTimer(kIdTimer, kPeriodoMs, nullptr);
  m_bTimers = TRUE;
}

void CAlertasChildFrm::Tick() {
  if (CAlertasView* vista = GetVistaAlertas()) vista->Actualizar(FALSE);
  CAlertasDoc* doc = GetDocumentoAlertas();
  if (!doc || !doc->IsModified() || doc->GetPathName().IsEmpty()) return;
  // A save that failed is tried again only after the next change, not every second.
  const std::uint64_t version =
      doc->GetVersion(CAlertasDoc::kAlertas) * 1000003u + doc->GetVersion(CAlertasDoc::kDisparadas);
  if (version == m_versionGuardada) return;
  if (!doc->OnSaveDocument(doc->GetPathName())) m_versionGuardada = version;
}

void CAlertasChildFrm::Ocultar() {
  ShowWindow(SW_HIDE);
  CMDIFrameWnd* mdi = GetMDIFrame();
  CWnd* cliente = GetParent();
  if (!mdi || !cliente || mdi->MDIGetActive() != this) return;
  for (CWnd* w = cliente->GetWindow(GW_CHILD); w; w = w->GetWindow(GW_HWNDNEXT)) {
    auto* otro = dynamic_cast<CMDIChildWnd*>(w);
    if (otro && otro != this && otro->IsWindowVisible()) {
      mdi->MDIActivate(otro);
      return;
    }
  }
}

void CAlertasChildFrm::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kIdTimer) {
    Tick();
    return;
  }
  CBCGMDIChildWnd::OnTimer(nIDEvent);
}

void CAlertasChildFrm::OnClose() {
  CAlertasDoc* doc = GetDocumentoAlertas();
  if (!doc) {
    CBCGMDIChildWnd::OnClose();
    return;
  }
  if (!doc->GetDestruir()) {
    // The centre goes on collecting alerts out of sight.
    Ocultar();
    return;
  }
  // The document closes with its frames (a hidden frame has no active document to close it).
  if (!doc->CanCloseFrame(this)) return;
  doc->OnCloseDocument();
}

void CAlertasChildFrm::OnDestroy() {
  if (m_bTimers) KillTimer(kIdTimer);
  m_bTimers = FALSE;
  if (CAlertasView* vista = GetVistaAlertas()) vista->GuardarAnchos(m_pConfiguracion);
  CBCGMDIChildWnd::OnDestroy();
}
