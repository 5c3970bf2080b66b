/*
 * Makes the program's document templates and routes the opening of files to them. A table maps
 * each template id to its runtime classes; CrearPlantilla copies an entry and picks the template
 * class for the id. Opening a file first looks for a document already open, then for a template
 * with the file's extension, whose OpenDocumentFile makes a document, hands the path to the
 * project list or main frame, or answers with a message. The dialogs for opening and saving start
 * in folders under the application directory. A changed table entry reaches only templates made
 * later.
 */
#include "app/plantillas.h"

#include "app/alertas2.h"
#include "app/cartera2.h"
#include "app/chat2.h"
#include "alerts/alertasview.h"
#include "app/explorerdoc2.h"
#include "app/flowdoc2.h"
#include "app/halvarinapp.h"
#include "app/informacion.h"
#include "app/mainfrm.h"
#include "app/navegador.h"
#include "app/noticias2.h"
#include "newsroom/vistacontenedor.h"
#include "chatroom/vistachat.h"
#include "app/resource.h"
#include "charts/multigraphchildfrm.h"
#include "charts/multigraphdoc.h"
#include "charts/multigraphview.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "ui/dialogs/commdlg.h"
#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"
#include "vbahost/admproyectosvba.h"
#include "webbrowser/navegadoc.h"
#include "webbrowser/navegafrm.h"
#include "webbrowser/navegaview.h"

#include <cstring>
#include <map>
#include <mutex>
#include <strings.h>

namespace orv::app {
namespace {

// Plain pointers, copied by value. A null `doc` is what marks a kind as absent; the other two are
// not tested here.
struct Clases {
  CRuntimeClass* doc = nullptr;
  CRuntimeClass* frame = nullptr;
  CRuntimeClass* view = nullptr;
};

// The classes each kind has in this build. A kind without a document class is not there yet.
std::map<UINT, Clases> ClasesIniciales() {
  // With these nulls the template can still be made and matched by extension; only opening through
  // it is answered with a message.
  const Clases ninguna{};
  // Placeholder classes for kinds whose own OpenDocumentFile hands the path elsewhere and returns
  // null, so opening a user project, quote table or workspace makes no document from them.
  const Clases plataforma{RUNTIME_CLASS(CDocument), RUNTIME_CLASS(CMDIChildWnd), RUNTIME_CLASS(CView)};
  return {
      {IDR_PLANTILLA_GRAFICO,
       {RUNTIME_CLASS(CMultiGraphDoc), RUNTIME_CLASS(CMultiGraphChildFrm), RUNTIME_CLASS(CMultiGraphView)}},
      {IDR_PLANTILLA_FLUJO, {RUNTIME_CLASS(CFlowDoc2), RUNTIME_CLASS(CFlowFrame2), RUNTIME_CLASS(CFlowDesignView)}},
      {IDR_PLANTILLA_ESTADISTICA, ninguna},
      {IDR_PLANTILLA_ALERTAS,
       {RUNTIME_CLASS(CAlertasDoc2), RUNTIME_CLASS(CAlertasChildFrm2), RUNTIME_CLASS(CAlertasView)}},
      {IDR_PLANTILLA_CARTERA, {RUNTIME_CLASS(CDocCartera2), RUNTIME_CLASS(CChildFrmCartera2), RUNTIME_CLASS(CViewCartera2)}},
      {IDR_PLANTILLA_NOTICIAS,
       {RUNTIME_CLASS(CDocumentoNoticias2), RUNTIME_CLASS(CFrameNoticias2), RUNTIME_CLASS(CVistaContenedor)}},
      {IDR_PLANTILLA_VBA, plataforma},
      {IDR_PLANTILLA_CHAT, {RUNTIME_CLASS(CDocumentoChat2), RUNTIME_CLASS(CChildFrameChat2), RUNTIME_CLASS(CVistaChat)}},
      {IDR_PLANTILLA_TABLA, plataforma},
      {IDR_PLANTILLA_WORKSPACE, plataforma},
      {IDR_PLANTILLA_INFORMACION,
       {RUNTIME_CLASS(CKOVNavigatorDoc), RUNTIME_CLASS(CKOVNavigatorFrame), RUNTIME_CLASS(CKOVNavigator)}},
      {IDR_PLANTILLA_PLANTILLA,
       {RUNTIME_CLASS(CPlantillaDoc), RUNTIME_CLASS(CPlantillaFrm), RUNTIME_CLASS(CPlantillaView)}},
      {IDR_PLANTILLA_EXPLORER,
       {RUNTIME_CLASS(CExplorerDoc2), RUNTIME_CLASS(CExplorerFrame), RUNTIME_CLASS(CExplorerView)}},
      {IDR_PLANTILLA_NAVEGADOR, {RUNTIME_CLASS(CNavegaDoc2), RUNTIME_CLASS(CNavegaFrm), RUNTIME_CLASS(CNavegaView)}},
  };
}

// Guards the table below. TablaClases does not lock by itself: whoever calls it takes this mutex
// first and holds it while using the reference or an iterator.
std::mutex g_clasesMutex;
// Built at the first call, so a SetClasesPlantilla that comes early finds the initial entries
// already there and replaces one instead of being overwritten by them later.
std::map<UINT, Clases>& TablaClases() {
  static std::map<UINT, Clases> tabla = ClasesIniciales();
  return tabla;
}

constexpr const char kNoImplementado[] = ": Función no implementada en ésta versión.";
// Starts with the closing quote of the path; the caller writes the opening one before it.
constexpr const char kNoCompatible[] = "\" no es compatible con Orvantis.";

// Asked again at each opening, not remembered, so a change of state takes effect on templates that
// already exist. Without an application object the answer is no.
bool HayVba() {
  CHalvarinApp* app = GetApp();
  return app && app->m_nEstadoVba == CWinAppVba::kVbaDisponible;
}

// The extension of a path as the shell finds it (with its dot; empty when it has none).
CString Extension(const char* ruta) { return CString(PathFindExtension(ruta ? ruta : "")); }

}  // namespace

// Both lists hold the same fourteen ids in different order: 107 is tenth here and seventh in the
// add order. A new kind needs a place in both and an entry in the class table, or CrearPlantilla
// gives null for it.
const std::vector<UINT>& OrdenCreacionPlantillas() {
  static const std::vector<UINT> orden = {101, 105, 106, 108, 104, 110, 111, 103, 102, 107, 112, 113, 114, 115};
  return orden;
}

// When two templates have the same extension, the one added first opens the file, so moving an id
// here can change which kind a file opens as.
const std::vector<UINT>& OrdenAltaPlantillas() {
  static const std::vector<UINT> orden = {101, 102, 103, 104, 105, 106, 107, 108, 110, 111, 113, 114, 112, 115};
  return orden;
}

void SetClasesPlantilla(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                        CRuntimeClass* pViewClass) {
  std::lock_guard<std::mutex> lock(g_clasesMutex);
  // Replaces all three classes of the kind at once. An id without an entry gets one, and
  // CrearPlantilla then makes a plain CPlantillaApp for it.
  TablaClases()[nIDResource] = Clases{pDocClass, pFrameClass, pViewClass};
}

CDocTemplate* CrearPlantilla(UINT id) {
  Clases c;
  {
    // The entry is copied out under the lock, so the template is constructed without holding it
    // and a later change to the table does not touch this copy.
    std::lock_guard<std::mutex> lock(g_clasesMutex);
    const auto it = TablaClases().find(id);
    if (it == TablaClases().end()) return nullptr;
    c = it->second;
  }
  // Kinds that open in their own way get their own template class; the rest share CPlantillaApp.
  // The caller receives a new object that nothing here keeps.
  switch (id) {
    case IDR_PLANTILLA_ALERTAS: return new CDocTemplateAlertas(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_VBA: return new CDocTemplateVba(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_TABLA: return new CDocTemplateTabla(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_WORKSPACE: return new CDocTemplateWorkspace(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_FLUJO: return new CDocTemplateFlow(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_ESTADISTICA: return new CDocTemplateEstadistica(id, c.doc, c.frame, c.view);
    case IDR_PLANTILLA_EXPLORER: return new CDocTemplateExplorer(id, c.doc, c.frame, c.view);
    default: return new CPlantillaApp(id, c.doc, c.frame, c.view);
  }
}

}  // namespace orv::app

// ---- templates ----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CPlantillaApp, CMultiDocTemplate)

CPlantillaApp::CPlantillaApp(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                             CRuntimeClass* pViewClass)
    : CMultiDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {}

CString CPlantillaApp::TextoNoImplementado() const {
  CString nombre;
  GetDocString(nombre, docName);
  return nombre + orv::app::kNoImplementado;
}

CDocument* CPlantillaApp::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
  // Tested when opening and not when constructing, so a kind without classes can still be
  // registered and give its strings.
  if (!m_pDocClass) {
    AfxMessageBox(TextoNoImplementado(), MB_OK);
    return nullptr;
  }
  return CMultiDocTemplate::OpenDocumentFile(lpszPathName, bMakeVisible);
}

IMPLEMENT_DYNAMIC(CDocTemplateAlertas, CPlantillaApp)

CDocument* CDocTemplateAlertas::OpenDocumentFile(const char* lpszPathName, BOOL bMakeVisible) {
  // A document that exists is returned as it is, whatever path was asked for; the path only counts
  // for the first one.
  POSITION pos = GetFirstDocPosition();
  if (pos) return GetNextDoc(pos);
  return CPlantillaApp::OpenDocumentFile(lpszPathName, bMakeVisible);
}

IMPLEMENT_DYNAMIC(CDocTemplateVba, CPlantillaApp)

// A project file opens in the code editor, shown, through the project list (which exists only
// while user code is available).
CDocument* CDocTemplateVba::OpenDocumentFile(const char* lpszPathName, BOOL /*bMakeVisible*/) {
  CHalvarinApp* app = GetApp();
  // The project list is asked for only while user code is available; no application, no user code
  // and no list all end in the same message.
  CAdmProyectosVba* adm = app && orv::app::HayVba() ? app->GetAdmProyectosVba() : nullptr;
  if (!adm) {
    AfxMessageBox("VBA: Función no implementada en ésta versión.", MB_OK);
    return nullptr;
  }
  adm->Abrir(lpszPathName ? lpszPathName : "", TRUE);
  // A project is not a document, so null comes back after a successful opening too. Callers must
  // not read it as a failure.
  return nullptr;
}

IMPLEMENT_DYNAMIC(CDocTemplateTabla, CPlantillaApp)

CDocument* CDocTemplateTabla::OpenDocumentFile(const char* lpszPathName, BOOL /*bMakeVisible*/) {
  if (CHalvarinApp* app = GetApp()) {
    // The path goes on as an empty text when it is null. As with projects, the caller gets null
    // whether or not the main frame was there to open the table.
    if (CMainFrame* marco = app->GetMainFrame()) marco->AbrirTabla(lpszPathName ? lpszPathName : "");
  }
  return nullptr;
}

IMPLEMENT_DYNAMIC(CDocTemplateWorkspace, CPlantillaApp)

CDocument* CDocTemplateWorkspace::OpenDocumentFile(const char* lpszPathName, BOOL /*bMakeVisible*/) {
  if (CHalvarinApp* app = GetApp()) {
    if (CMainFrame* marco = app->GetMainFrame()) marco->AbrirWorkspace(lpszPathName ? lpszPathName : "", TRUE);
  }
  return nullptr;
}

IMPLEMENT_DYNAMIC(CDocTemplateConVba, CPlantillaApp)

CDocTemplateConVba::CDocTemplateConVba(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass, const char* lpszSinVba, BOOL bVisible)
    : CPlantillaApp(nIDResource, pDocClass, pFrameClass, pViewClass), m_strSinVba(lpszSinVba), m_bVisible(bVisible) {}

CDocument* CDocTemplateConVba::OpenDocumentFile(const char* lpszPathName, BOOL /*bMakeVisible*/) {
  // This test comes before the one for a missing document class. Statistics starts without
  // classes: with no user code it shows m_strSinVba, and with user code CPlantillaApp shows the
  // general text instead.
  if (!orv::app::HayVba()) {
    AfxMessageBox(m_strSinVba, MB_OK);
    return nullptr;
  }
  // The visibility fixed at construction replaces the caller's: an explorer stays hidden even when
  // TRUE was asked for.
  return CPlantillaApp::OpenDocumentFile(lpszPathName, m_bVisible);
}

IMPLEMENT_DYNAMIC(CDocTemplateFlow, CDocTemplateConVba)

CDocTemplateFlow::CDocTemplateFlow(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                   CRuntimeClass* pViewClass)
    : CDocTemplateConVba(nIDResource, pDocClass, pFrameClass, pViewClass,
                         "Diseño visual: Función no implementada en ésta versión.", TRUE) {}

IMPLEMENT_DYNAMIC(CDocTemplateEstadistica, CDocTemplateConVba)

CDocTemplateEstadistica::CDocTemplateEstadistica(UINT nIDResource, CRuntimeClass* pDocClass,
                                                 CRuntimeClass* pFrameClass, CRuntimeClass* pViewClass)
    : CDocTemplateConVba(nIDResource, pDocClass, pFrameClass, pViewClass,
                         "Estadistica: Función no implementada en ésta versión.", TRUE) {}

IMPLEMENT_DYNAMIC(CDocTemplateExplorer, CDocTemplateConVba)

// The explorer's frame is made visible by the explorer itself, not by the template.
CDocTemplateExplorer::CDocTemplateExplorer(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                           CRuntimeClass* pViewClass)
    : CDocTemplateConVba(nIDResource, pDocClass, pFrameClass, pViewClass,
                         "Explorer: Función no implementada en ésta versión.", FALSE) {}

// ---- the chart-template kind --------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPlantillaDoc, CDocument)

void CPlantillaDoc::Serialize(CArchive& /*ar*/) {}

// The three classes of this kind are declared DYNCREATE because the template makes them from their
// runtime classes; the template classes need only DYNAMIC, as CrearPlantilla makes them with new
// and arguments.
IMPLEMENT_DYNCREATE(CPlantillaFrm, CMDIChildWnd)

IMPLEMENT_DYNCREATE(CPlantillaView, CView)

void CPlantillaView::OnDraw(CDC* /*pDC*/) {}

// ---- the manager --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDocManagerApp, CDocManager)

void CDocManagerApp::RegisterShellFileTypes(BOOL bCompat) { CDocManager::RegisterShellFileTypes(bCompat); }

CDocument* CDocManagerApp::OpenDocumentFile(const char* lpszFileName) {
  if (!lpszFileName) return nullptr;
  std::vector<CDocTemplate*> plantillas;
  // Collected in the order the manager holds them, which both passes below follow.
  for (POSITION pos = GetFirstDocTemplatePosition(); pos;) plantillas.push_back(GetNextDocTemplate(pos));

  CDocument* abierto = nullptr;
  // All templates are asked about an open document before any extension is compared. Otherwise an
  // earlier template with the same extension could open a second document for a path already on
  // screen.
  for (CDocTemplate* t : plantillas) {
    CDocument* doc = nullptr;
    if (t->MatchDocType(lpszFileName, doc) == CDocTemplate::yesAlreadyOpen) {
      abierto = doc;
      break;
    }
  }
  if (abierto) {
    POSITION pos = abierto->GetFirstViewPosition();
    // Without a view there is no frame to bring forward, but the document still counts as open.
    if (!pos) return abierto;
    CView* vista = abierto->GetNextView(pos);
    if (CFrameWnd* marco = vista ? vista->GetParentFrame() : nullptr) {
      marco->ActivateFrame();
      CWnd* principal = AfxGetMainWnd();
      if (principal && principal != marco) {
        if (CFrameWnd* p = dynamic_cast<CFrameWnd*>(principal)) p->ActivateFrame();
      }
    }
    return abierto;
  }

  const CString ext = orv::app::Extension(lpszFileName);
  for (CDocTemplate* t : plantillas) {
    CString filtro;
    t->GetDocString(filtro, CDocTemplate::filterExt);
    // Both sides carry their dot: "ventas.CGD" gives ".CGD", which matches ".cgd". The test for an
    // empty extension keeps a file without one from matching a template whose own extension is
    // empty.
    if (!ext.IsEmpty() && strcasecmp(filtro.GetString(), ext.GetString()) == 0)
      return t->OpenDocumentFile(lpszFileName, TRUE);
  }
  AfxMessageBox(CString("\"") + lpszFileName + orv::app::kNoCompatible, MB_OK);
  return nullptr;
}

void CDocManagerApp::OnFileOpen() {
  std::vector<CString> rutas;
  if (DoPromptFileName(rutas, AFX_IDS_OPENFILE, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, TRUE, nullptr) &&
      !rutas.empty()) {
    // Goes through the application object instead of calling this manager's OpenDocumentFile
    // directly. Only the first path is opened; the dialog below adds one at most.
    if (CWinApp* app = AfxGetApp()) app->OpenDocumentFile(rutas.front());
  }
}

BOOL CDocManagerApp::DoPromptFileName(std::vector<CString>& rutas, UINT /*nIDSTitle*/, DWORD /*lFlags*/,
                                      BOOL /*bOpenFileDialog*/, CDocTemplate* /*pTemplate*/) {
  const CString carpeta = GetAppDirectory() + "Documentos/";
  if (!VerifyPath(carpeta)) return FALSE;
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, kFiltroAbrir, AfxGetMainWnd());
  // The dialog keeps a bare pointer into `carpeta`, so that string must stay alive and unchanged
  // until DoModal returns.
  dlg.m_ofn.lpstrInitialDir = carpeta.GetString();
  if (dlg.DoModal() != IDOK) return FALSE;
  // Appended only after OK, so a cancelled dialog leaves the caller's list as it was.
  rutas.push_back(dlg.GetPathName());
  return TRUE;
}

CString CDocManagerApp::CarpetaTipo(UINT nIdPlantilla) {
  const char* carpeta = nullptr;
  switch (nIdPlantilla) {
    case IDR_PLANTILLA_GRAFICO: carpeta = "Graficos/"; break;
    case IDR_PLANTILLA_CARTERA: carpeta = "Cartera/"; break;
    case IDR_PLANTILLA_NOTICIAS: carpeta = "Noticias/"; break;
    // Leaves before the path is built, so a kind without a folder gives an empty text and not
    // Documentos/ itself.
    default: return CString();
  }
  return GetAppDirectory() + "Documentos/" + carpeta;
}

BOOL CDocManagerApp::DoPromptFileName(CString& fileName, UINT nIDSTitle, DWORD lFlags, BOOL bOpenFileDialog,
                                      CDocTemplate* pTemplate) {
  // Only a save with a bare name is changed: "ventas.cgd" for a chart becomes
  // Documentos/Graficos/ventas.cgd under the application directory, while a name that already has
  // a folder stays. If the kind has no folder or it cannot be made, the dialog still opens with
  // the bare name.
  if (!bOpenFileDialog && pTemplate && orv::FolderPart(fileName.GetString()).empty()) {
    const CString carpeta = CarpetaTipo(pTemplate->GetResourceID());
    if (!carpeta.IsEmpty() && VerifyPath(carpeta)) fileName = carpeta + fileName;
  }
  return CDocManager::DoPromptFileName(fileName, nIDSTitle, lFlags, bOpenFileDialog, pTemplate);
}

// ---- the command line ---------------------------------------------------------------------------

void CLineaComandosApp::ParseParam(const char* pszParam, BOOL bFlag, BOOL bLast) {
  if (bFlag && pszParam && strcasecmp(pszParam, "regserver") == 0) {
    m_bRegServer = TRUE;
    return;
  }
  CCommandLineInfo::ParseParam(pszParam, bFlag, bLast);
}

// ---- services -----------------------------------------------------------------------------------

CString PedirArchivoAbrir(const CString& filtro, const CString& carpeta) {
  if (!VerifyPath(carpeta)) return CString();
  // A copy of at most 260 characters, held in a local because the dialog points into it while it
  // runs. The folder check above used the full text.
  CString inicial = carpeta.Left(260);
  CFileDialog dlg(TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filtro, AfxGetMainWnd());
  dlg.m_ofn.lpstrInitialDir = inicial.GetString();
  if (dlg.DoModal() != IDOK) return CString();
  return dlg.GetPathName();
}

CString GetExtensionDocumento(int indice) {
  // The position in this array is the index callers pass, so the order must not change: 1 gives
  // the visual design and 6 the chart. A new kind goes at the end.
  static const UINT kPlantillas[] = {IDR_PLANTILLA_VBA,      IDR_PLANTILLA_FLUJO,   IDR_PLANTILLA_ESTADISTICA,
                                     IDR_PLANTILLA_ALERTAS,  IDR_PLANTILLA_CARTERA, IDR_PLANTILLA_NOTICIAS,
                                     IDR_PLANTILLA_GRAFICO,  IDR_PLANTILLA_WORKSPACE, IDR_PLANTILLA_TABLA,
                                     IDR_PLANTILLA_CHAT};
  if (indice < 0 || indice >= static_cast<int>(std::size(kPlantillas))) return CString();
  CHalvarinApp* app = GetApp();
  CDocTemplate* t = app ? app->GetPlantilla(kPlantillas[indice]) : nullptr;
  CString ext;
  // Without an application object or a template for the id, the text stays empty, the same answer
  // as for an index out of range.
  if (t) t->GetDocString(ext, CDocTemplate::filterExt);
  return ext;
}
