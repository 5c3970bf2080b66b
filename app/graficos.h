// What the chart windows (charts library) reach of the application and its main frame: the
// databases, the data-server client, the object manager bar, the colour button's used colours, the
// workspace manager and the full-screen state. The main frame keeps one of each and hands them to
// the chart document and the chart view while it lives.
#pragma once

#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"

class CMainFrame;

class CAnfitrionGraficosApp : public CAnfitrionGraficos {
public:
  explicit CAnfitrionGraficosApp(CMainFrame& marco) : m_Marco(marco) {}
  CAdmCatalogo* GetCatalogo() override;
  std::shared_ptr<CAdmSimbolos> GetSimbolos() override;
  std::shared_ptr<CAdmMercados> GetMercados() override;
  CAdmDataVendor* GetDataVendors() override;
  // The configuration object (its storage, property editor, inspector and shared bitmaps) comes
  // with the program options; until then the charts have none of them.
  IStorage* GetConfiguracion() override { return nullptr; }
  CEditorPropiedades* GetEditorPropiedades() override { return nullptr; }
  CToolString* GetInspector() override { return nullptr; }
  CBitmap* GetBitmapCompartido(int) override { return nullptr; }
  COGManagerBar* GetOGManager() override;
  void SetColoresUsados(const CList<COLORREF, COLORREF>* pColores) override;
  CObjectYrb* GetClienteRT() override;
  CWksManagerAbstract* GetWksManager() override;
  CString GetNombreWorkspace() override;
  BOOL IsPantallaCompleta() override;

private:
  CMainFrame& m_Marco;
};
