// CAlertasChildFrm: the alerts centre's frame.
//
// - Built on the configuration storage (not owned; it outlives the frame): the view's column
//   widths live in its stream kStreamAnchos, read when the view is first shown and written when the
//   frame goes.
// - SetTimersOn starts a one-second timer; each tick redraws what changed in the document since the
//   last tick (CAlertasView::Actualizar) and saves the document when it changed and has a path.
// - Closing (the system menu, Ctrl+F4) hides the centre, which goes on collecting alerts, unless
//   its document's destroy flag is set (the main frame's close sets it): then it really closes.
#pragma once

#include "base/types.h"
#include "storage/storage.h"
#include "ui/toolbarkit/tbframe.h"

#include <cstdint>

class CAlertasDoc;
class CAlertasView;

class CAlertasChildFrm : public CBCGMDIChildWnd {
  DECLARE_DYNCREATE(CAlertasChildFrm)
public:
  static constexpr UINT_PTR kIdTimer = 1;
  static constexpr UINT kPeriodoMs = 1000;
  static constexpr const char* kStreamAnchos = "CentroAlertas";

  explicit CAlertasChildFrm(IStorage* pConfiguracion);
  ~CAlertasChildFrm() override;

  void SetTimersOn();
  BOOL GetTimersOn() const { return m_bTimers; }
  IStorage* GetConfiguracion() const { return m_pConfiguracion; }

  // One tick of the timer: the view redraws what changed, the document saves its changes.
  void Tick();
  // Hides the centre; when it was the active window, another shown window takes its place.
  void Ocultar();

  CAlertasDoc* GetDocumentoAlertas();
  // The centre's document even while the frame is hidden and has no active view (its title and
  // its close need it).
  CDocument* GetActiveDocument() override;
  CAlertasView* GetVistaAlertas();

protected:
  CAlertasChildFrm();
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnClose() override;
  void OnDestroy() override;

private:
  IStorage* m_pConfiguracion = nullptr;
  BOOL m_bTimers = FALSE;
  std::uint64_t m_versionGuardada = ~std::uint64_t{0};  // changes of the last failed save
};
