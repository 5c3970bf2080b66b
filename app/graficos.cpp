/*
 * Answers the charts library's requests by forwarding each one, at call time, to the application
 * object or to the main frame given at construction. Nothing is cached here, so a table swapped in
 * or an object released elsewhere shows at the next call. Routes through the application can give
 * null; those through m_Marco need the frame alive.
 */
#include "app/graficos.h"

#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"

namespace {

// Null also when the running application is not a CHalvarinApp, since GetApp uses a dynamic_cast.
CGlobales* Globales() {
  CHalvarinApp* app = GetApp();
  return app ? app->m_pGlobales : nullptr;
}

}  // namespace

IStorage* CAnfitrionGraficosApp::GetConfiguracion() {
  CGlobales* g = Globales();
  return g ? g->GetStorage() : nullptr;
}

CEditorPropiedades* CAnfitrionGraficosApp::GetEditorPropiedades() {
  CGlobales* g = Globales();
  return g ? g->GetEditorPropiedades() : nullptr;
}

CToolString* CAnfitrionGraficosApp::GetInspector() {
  CGlobales* g = Globales();
  return g ? g->GetToolString() : nullptr;
}

CBitmap* CAnfitrionGraficosApp::GetBitmapCompartido(int nIndice) {
  CGlobales* g = Globales();
  CBitmap* bitmap = g ? g->GetBitmap(nIndice) : nullptr;
  return bitmap != nullptr && bitmap->GetSafeHandle() != nullptr ? bitmap : nullptr;
}

CAdmCatalogo* CAnfitrionGraficosApp::GetCatalogo() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetCatalogo() : nullptr;
}

std::shared_ptr<CAdmSimbolos> CAnfitrionGraficosApp::GetSimbolos() {
  CHalvarinApp* app = GetApp();
  // The caller shares ownership: after SustituirTablas it still holds the old table, and only a
  // new call gives the new one.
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
  // A null list leaves the frame's colours as they were; it does not clear them.
  if (pColores != nullptr) m_Marco.SetColoresUsados(*pColores);
}

CObjectYrb* CAnfitrionGraficosApp::GetClienteRT() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetClienteRT() : nullptr;
}

CWksManagerAbstract* CAnfitrionGraficosApp::GetWksManager() { return &m_Marco.GetWksManager(); }

CString CAnfitrionGraficosApp::GetNombreWorkspace() { return m_Marco.GetWksManager().GetNombre(); }

BOOL CAnfitrionGraficosApp::IsPantallaCompleta() { return m_Marco.GetVentanaPantallaCompleta() != nullptr; }
