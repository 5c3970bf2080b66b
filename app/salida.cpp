/*
 * Walks the application's documents and the tick tables in workspace charts, asks about unsaved
 * changes and records each refusal so that it can be taken back. Preguntar first notes the
 * registered windows, then asks about documents, then tables; Deshacer uses those three lists to
 * restore the earlier state. Questions can close windows, so stored pointers are checked for life
 * before use. TerminarSesion closes the main window, and VigilarFinSesion ties that to Qt's
 * session signal.
 */
#include "app/salida.h"

#include "base/msgbox.h"
#include "charts/multigraphdoc.h"
#include "charts/wksmanager.h"
#include "quotesheets/listatick.h"
#include "ui/core/wnd.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/frame.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"

#include <QGuiApplication>
#include <QSessionManager>

#include <algorithm>

namespace {

// Returns a copy of the list, so a question that closes a document does not upset the caller's
// loop.
std::vector<CDocument*> Documentos(CWinApp& app) {
  std::vector<CDocument*> docs;
  for (POSITION pt = app.GetFirstDocTemplatePosition(); pt;) {
    CDocTemplate* plantilla = app.GetNextDocTemplate(pt);
    for (POSITION pd = plantilla ? plantilla->GetFirstDocPosition() : nullptr; pd;)
      if (CDocument* doc = plantilla->GetNextDoc(pd)) docs.push_back(doc);
  }
  return docs;
}

// A chart that lives in the workspace's file: the workspace's question is its question.
bool EnWorkspace(CDocument* doc) {
  auto* grafico = dynamic_cast<CMultiGraphDoc*>(doc);
  return grafico && grafico->IsEnWorkspace();
}

}  // namespace

namespace orv::app {

CPreguntasSalida::CPreguntasSalida(CWksManager& wks) : m_pApp(AfxGetApp()), m_wks(wks) {}

std::vector<CDocument*> CPreguntasSalida::DocumentosPropios(CWinApp& app) {
  std::vector<CDocument*> docs = Documentos(app);
  std::erase_if(docs, EnWorkspace);
  return docs;
}

std::vector<CListaTick*> CPreguntasSalida::TablasPropias(CWinApp& app) {
  std::vector<CListaTick*> tablas;
  for (CDocument* doc : Documentos(app))
    if (EnWorkspace(doc))
      for (POSITION pos = doc->GetFirstViewPosition(); pos;)
        for (CListaTick* t : CListaTick::TablasDe(doc->GetNextView(pos))) tablas.push_back(t);
  // Only tables of a file of their own: the others live in their chart, which the workspace keeps.
  std::erase_if(tablas, [](CListaTick* t) { return !t->TieneArchivoPropio(); });
  return tablas;
}

bool CPreguntasSalida::Abierto(const CDocument* doc) const {
  if (!m_pApp) return false;
  // Compares addresses against a fresh list and never dereferences `doc`, so a pointer to a closed
  // document may be passed.
  const std::vector<CDocument*> docs = Documentos(*m_pApp);
  return std::find(docs.begin(), docs.end(), doc) != docs.end();
}

bool CPreguntasSalida::Preguntar(bool bCancelable) {
  if (!m_pApp) return true;
  // Taken before the first question, because a question may unregister a window and Deshacer needs
  // the earlier set.
  m_registradas = m_wks.GetVentanas();
  return PreguntarDocumentos(bCancelable) && PreguntarTablas(bCancelable);
}

bool CPreguntasSalida::PreguntarDocumentos(bool bCancelable) {
  for (CDocument* doc : DocumentosPropios(*m_pApp)) {
    // An earlier question may have closed it.
    if (!Abierto(doc) || !doc->IsModified()) continue;
    // When cancelling is not allowed, a false result falls through to the next test and is treated
    // as a refusal.
    if (!doc->SaveModified() && bCancelable) return false;
    // SaveModified can return true after "No" with the flag still set; it may also have closed the
    // document, hence the second Abierto.
    if (Abierto(doc) && doc->IsModified()) {
      // Declined: the workspace's save of every modified document passes it by.
      doc->SetModifiedFlag(FALSE);
      m_rechazados.push_back(doc);
    }
  }
  return true;
}

bool CPreguntasSalida::PreguntarTablas(bool bCancelable) {
  for (CListaTick* tabla : TablasPropias(*m_pApp)) {
    switch (tabla->PreguntarGuardarCambios()) {
      case IDCANCEL:
        if (bCancelable) return false;
        [[fallthrough]];  // a session ending anyway: the file stays as it was
      case IDNO:
        tabla->SetConservarArchivo(true);
        m_tablasRechazadas.push_back(tabla);
        break;
      default: break;
    }
  }
  return true;
}

void CPreguntasSalida::Deshacer() {
  for (CDocument* doc : m_rechazados)
    if (Abierto(doc)) doc->SetModifiedFlag(TRUE);
  m_rechazados.clear();
  // The pointer is looked up as a live window before the cast, since dynamic_cast on a destroyed
  // object is undefined.
  for (CWnd* tabla : m_tablasRechazadas)
    if (auto* viva = dynamic_cast<CListaTick*>(orv::LiveWindowObject(tabla))) viva->SetConservarArchivo(false);
  m_tablasRechazadas.clear();
  for (CWnd* ventana : m_registradas)
    if (CWnd* viva = orv::LiveWindowObject(ventana); viva && viva->GetSafeHwnd() && !m_wks.EstaRegistrada(viva))
      m_wks.Registrar(viva);
}

bool TerminarSesion() {
  CWinApp* app = AfxGetApp();
  CWnd* marco = app ? app->m_pMainWnd : nullptr;
  const HWND h = marco ? marco->GetSafeHwnd() : nullptr;
  if (!h) return true;
  marco->SendMessage(WM_CLOSE, 0, 0);
  // Tests the handle copied earlier, because closing may have destroyed the object behind `marco`.
  return !::IsWindow(h);
}

void VigilarFinSesion() {
  static bool vigilado = false;
  auto* qt = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Without a Qt application the flag stays unset, so a later call can still connect.
  if (vigilado || !qt) return;
  vigilado = true;
  QObject::connect(qt, &QGuiApplication::commitDataRequest, qt, [](QSessionManager& sesion) {
    if (!sesion.allowsInteraction()) return;
    if (!TerminarSesion()) sesion.cancel();
    sesion.release();
  });
}

}  // namespace orv::app
