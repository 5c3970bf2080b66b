/*
 * Carries the redirect id and starts the first navigation through the first view, which asks the
 * document for that id; other kinds of view are ignored.
 */
#include "webbrowser/navegadoc.h"

#include "webbrowser/ajustesnavegador.h"
#include "webbrowser/navegaview.h"

IMPLEMENT_DYNCREATE(CNavegaDoc, CDocument)

CNavegaDoc::CNavegaDoc() : m_strIdRedirect(orv::navegador::kIdRedirectDefecto) {}

void CNavegaDoc::OnInitialUpdate() {
  POSITION pos = GetFirstViewPosition();
  if (!pos) return;
  if (auto* vista = dynamic_cast<CNavegaView*>(GetNextView(pos))) vista->OnInitNavigate();
}

void CNavegaDoc::Serialize(CArchive& /*ar*/) {}
