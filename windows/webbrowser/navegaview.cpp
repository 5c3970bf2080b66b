/*
 * Shows the page and stands between the browser control, the document and the frame. Commands from
 * the tool bar and menus become calls on the CHtmlView base, while the control's events go
 * outwards: the title to the document, the start and end of loading to the frame. The first page
 * is not loaded when the view opens but when the document calls OnInitNavigate. The frame and
 * document are looked up by dynamic_cast at each use, so an event without them is simply dropped.
 */
#include "webbrowser/navegaview.h"

#include "base/variant.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/frameids.h"
#include "webbrowser/ajustesnavegador.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"
#include "webbrowser/recursosnavegador.h"

IMPLEMENT_DYNCREATE(CNavegaView, CHtmlView)

BEGIN_MESSAGE_MAP(CNavegaView, CHtmlView)
ON_COMMAND(ID_GO_BACK, &CNavegaView::OnGoBack)
ON_COMMAND(ID_GO_FORWARD, &CNavegaView::OnGoForward)
ON_COMMAND(ID_GO_START_PAGE, &CNavegaView::OnGoStartPage)
ON_COMMAND(ID_GO_SEARCH_THE_WEB, &CNavegaView::OnGoSearchTheWeb)
ON_COMMAND(ID_VIEW_STOP, &CNavegaView::OnViewStop)
ON_COMMAND(ID_VIEW_REFRESH, &CNavegaView::OnViewRefresh)
ON_COMMAND_RANGE(ID_VIEW_FONTS_LARGEST, ID_VIEW_FONTS_SMALLEST, &CNavegaView::OnViewFonts)
ON_COMMAND(ID_FILE_OPEN, &CNavegaView::OnFileOpen)
END_MESSAGE_MAP()

CNavegaDoc* CNavegaView::GetDocument() const { return dynamic_cast<CNavegaDoc*>(m_pDocument); }

BOOL CNavegaView::PreCreateWindow(CREATESTRUCT& cs) {
  cs.lpszClass = AfxRegisterWndClass(0);
  return CHtmlView::PreCreateWindow(cs);
}

// Opening the view does not navigate: the document's OnInitialUpdate starts the first page.
void CNavegaView::OnInitialUpdate() { CView::OnInitialUpdate(); }

void CNavegaView::OnInitNavigate() {
  // Without a document of the expected class, the default redirect id "-1" is used.
  CNavegaDoc* doc = GetDocument();
  Navigate2(orv::navegador::DireccionInicioConfigurada(doc ? doc->GetIdRedirect()
                                                           : CString(orv::navegador::kIdRedirectDefecto)));
}

void CNavegaView::OnTitleChange(const char* lpszText) {
  if (CDocument* doc = GetDocument()) doc->SetTitle(lpszText ? lpszText : "");
}

void CNavegaView::OnDocumentComplete(const char* lpszURL) {
  if (auto* marco = dynamic_cast<CNavegaFrm*>(GetParentFrame())) marco->SetAddress(lpszURL ? lpszURL : "");
}

// Only the animation is started; the cancel flag is left untouched, so no navigation is stopped
// here.
void CNavegaView::OnBeforeNavigate2(const char*, DWORD, const char*, CByteArray&, const char*, BOOL*) {
  if (auto* marco = dynamic_cast<CNavegaFrm*>(GetParentFrame())) marco->StartAnimation();
}

void CNavegaView::OnDraw(CDC* /*pDC*/) {}

// The ids run opposite to the zoom level: the smallest text gives 0, and each id before it one
// more. The range is tested first because the subtraction is unsigned and would wrap round for a
// larger id.
int CNavegaView::NivelZoom(UINT nID) {
  if (nID < ID_VIEW_FONTS_LARGEST || nID > ID_VIEW_FONTS_SMALLEST) return -1;
  return static_cast<int>(ID_VIEW_FONTS_SMALLEST - nID);
}

void CNavegaView::OnGoBack() { GoBack(); }
void CNavegaView::OnGoForward() { GoForward(); }
void CNavegaView::OnGoStartPage() { Navigate2(orv::navegador::PaginaInicioPropia()); }
void CNavegaView::OnGoSearchTheWeb() { Navigate2(orv::navegador::PaginaBusquedaPropia()); }
void CNavegaView::OnViewStop() { Stop(); }
void CNavegaView::OnViewRefresh() { Refresh(); }

void CNavegaView::OnViewFonts(UINT nID) {
  const int nivel = NivelZoom(nID);
  // An id outside the range gives -1 and leaves the zoom unchanged.
  if (nivel >= 0) Zoom(nivel);
}

// ExecWB takes the level inside a VARIANT, here as a 32-bit integer. That type owns no memory, so
// nothing has to be cleared afterwards.
void CNavegaView::Zoom(int nivel) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = nivel;
  ExecWB(OLECMDID_ZOOM, OLECMDEXECOPT_DONTPROMPTUSER, &v, nullptr);
}

void CNavegaView::OnFileOpen() {
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY, nullptr, this);
  // The chosen path goes to the control as it is, with no scheme added; cancelling leaves the
  // current page.
  if (dlg.DoModal() == IDOK) Navigate2(dlg.GetPathName());
}
