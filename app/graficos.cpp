#include "app/graficos.h"

#include "app/halvarinapp.h"
#include "app/mainfrm.h"

CAdmCatalogo* CAnfitrionGraficosApp::GetCatalogo() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetCatalogo() : nullptr;
}

std::shared_ptr<CAdmSimbolos> CAnfitrionGraficosApp::GetSimbolos() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetSimbolos() : nullptr;
}

std::shared_ptr<CAdmMercados> CAnfitrionGraficosApp::GetMercados() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMercados() : nullptr;
}

CAdmDataVendor* CAnfitrionGraficosApp::GetDataVendors() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetDataVendor() : nullptr;
}

COGManagerBar* CAnfitrionGraficosApp::GetOGManager() { return &m_Marco.GetBarraObjetos(); }

void CAnfitrionGraficosApp::SetColoresUsados(const CList<COLORREF, COLORREF>* pColores) {
  if (pColores != nullptr) m_Marco.SetColoresUsados(*pColores);
}

CObjectYrb* CAnfitrionGraficosApp::GetClienteRT() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetClienteRT() : nullptr;
}

CWksManagerAbstract* CAnfitrionGraficosApp::GetWksManager() { return &m_Marco.GetWksManager(); }

CString CAnfitrionGraficosApp::GetNombreWorkspace() { return m_Marco.GetWksManager().GetNombre(); }

BOOL CAnfitrionGraficosApp::IsPantallaCompleta() { return m_Marco.GetVentanaPantallaCompleta() != nullptr; }
