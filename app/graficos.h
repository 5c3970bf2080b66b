// What the chart windows (charts library) reach of the application and its main frame: the
// configuration object's shared resources, the databases, the data-server client, the object manager bar, the colour button's used colours, the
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
  // The configuration object's (CGlobales): its storage "Config.stg", the shared property editor,
  // the inspector window and the eighteen caption bitmaps; null while it does not exist (before
  // the start-up made it, after the main frame's close deleted it), and a bitmap that could not be
  // loaded is null too (the engine then draws its plain glyph).
  IStorage* GetConfiguracion() override;
  CEditorPropiedades* GetEditorPropiedades() override;
  CToolString* GetInspector() override;
  CBitmap* GetBitmapCompartido(int nIndice) override;
  COGManagerBar* GetOGManager() override;
  void SetColoresUsados(const CList<COLORREF, COLORREF>* pColores) override;
  CObjectYrb* GetClienteRT() override;
  CWksManagerAbstract* GetWksManager() override;
  CString GetNombreWorkspace() override;
  BOOL IsPantallaCompleta() override;

private:
  CMainFrame& m_Marco;
};
