// What chart sheets need of the program, for tests and benchmarks: a catalog and a symbol table,
// nothing else (no editor, inspector, shared bitmaps, live client or workspace).
#pragma once

#include "charts/multigraphview.h"

#include <memory>

class CAnfitrionBanco : public CAnfitrionGraficos {
public:
  CAdmCatalogo* catalogo = nullptr;
  std::shared_ptr<CAdmSimbolos> simbolos = std::make_shared<CAdmSimbolos>();

  CAdmCatalogo* GetCatalogo() override { return catalogo; }
  std::shared_ptr<CAdmSimbolos> GetSimbolos() override { return simbolos; }
  std::shared_ptr<CAdmMercados> GetMercados() override { return nullptr; }
  CAdmDataVendor* GetDataVendors() override { return nullptr; }
  IStorage* GetConfiguracion() override { return nullptr; }
  CEditorPropiedades* GetEditorPropiedades() override { return nullptr; }
  CToolString* GetInspector() override { return nullptr; }
  CBitmap* GetBitmapCompartido(int) override { return nullptr; }
  COGManagerBar* GetOGManager() override { return nullptr; }
  void SetColoresUsados(const CList<COLORREF, COLORREF>*) override {}
  CObjectYrb* GetClienteRT() override { return nullptr; }
  CWksManagerAbstract* GetWksManager() override { return nullptr; }
  CString GetNombreWorkspace() override { return "Default"; }
  BOOL IsPantallaCompleta() override { return FALSE; }
};
