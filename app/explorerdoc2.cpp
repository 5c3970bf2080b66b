/*
 * Joins an explorer object, its document and a VBA project. The document owns the explorer and
 * streams it together with its own data, so one file holds both. Opening a file settles the
 * project first and only then posts a message to the view, whose handler runs the editing dialog
 * and closes the template's documents. Generating code goes the other way: the document is saved
 * first, then the project is looked up or created, and last the code is written and built.
 */
#include "app/explorerdoc2.h"

#include "app/halvarinapp.h"
#include "app/proyectosdiseno.h"
#include "app/resource.h"
#include "base/archive.h"
#include "base/fsys.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "catalogs/admcatalogo.h"
#include "markets/mercados.h"
#include "symbols/simbolos.h"
#include "ui/docview/doctempl.h"
#include "utilkit/appdir.h"
#include "vbahost/proyectovba.h"

#include <vector>

namespace {

constexpr const char kPreguntaCrear[] = "No existe el documento VBA asociado,¿crearlo ahora?";
constexpr const char kImposibleGuardar[] = "Imposible guardar documento.";
constexpr const char kImposibleCrear[] = "Imposible crear proyecto vba.";

// An empty path counts as a missing file, without asking the file system.
bool ExisteArchivo(const CString& ruta) {
  CFileStatus estado;
  return !ruta.IsEmpty() && CFile::GetStatus(ruta, estado);
}

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExplorerDoc2, CExplorerDoc)

CExplorerDoc2::CExplorerDoc2() = default;

CExplorerDoc2::~CExplorerDoc2() { delete m_pExplorer; }

// Replaces any earlier explorer, so a pointer taken from GetExplorer before this call is no longer
// valid. Without an application object the explorer gets no databases.
void CExplorerDoc2::CrearObjetoExplorer() {
  delete m_pExplorer;
  m_pExplorer = new CExplorer(nullptr, this, nullptr);
  if (CHalvarinApp* app = GetApp())
    m_pExplorer->SetBasesDatos(app->GetMercados().get(), app->GetSimbolos().get(), app->GetCatalogo());
}

BOOL CExplorerDoc2::OnNewDocument() {
  if (!CExplorerDoc::OnNewDocument()) return FALSE;
  CrearObjetoExplorer();
  m_pExplorer->CrearExplorer();
  // Creating an explorer is a dialog, not a window: the framework discards the document.
  return FALSE;
}

BOOL CExplorerDoc2::OnOpenDocument(const char* lpszPathName) {
  // A new explorer comes first, so that the file is read into a fresh object and not over one used
  // before.
  CrearObjetoExplorer();
  if (!CExplorerDoc::OnOpenDocument(lpszPathName)) return FALSE;
  SetPathName(lpszPathName);
  SetRutaProyecto(orv::app::CambiarExtension(GetPathName(), ".plo", ".vba"));

  CProyectosDiseno& proyectos = GetProyectosDiseno();
  BOOL abierto = FALSE;
  // A project open under this name wins over the file on disk, and the question comes only when
  // both are missing. Answering No ends the opening without a further message.
  if (CProyectoVba* proyecto = proyectos.BuscarPorNombre(GetNombreProyecto())) {
    // The project is open already: its file is not touched.
    proyectos.Activar(proyecto);
    abierto = TRUE;
  } else if (ExisteArchivo(GetRutaProyecto())) {
    abierto = proyectos.Abrir(GetRutaProyecto()) != nullptr;
  } else if (AfxMessageBox(kPreguntaCrear, MB_YESNO | MB_ICONQUESTION) == IDYES) {
    abierto = CrearProyecto() != nullptr;
    if (!abierto) AfxMessageBox(kImposibleCrear, MB_OK);
  }
  if (!abierto) return FALSE;

  POSITION pos = GetFirstViewPosition();
  // Posted, not sent: the handler closes this very document, which must not happen while it is
  // still being opened.
  if (CView* vista = pos ? GetNextView(pos) : nullptr) vista->PostMessage(WM_MODIFICAR_EXPLORER, 0, 0);
  return TRUE;
}

void CExplorerDoc2::OnCloseDocument() {
  // The project goes first, while its name can still be read: the base call may destroy this
  // document.
  if (!GetNombreProyecto().IsEmpty()) GetProyectosDiseno().CerrarPorNombre(GetNombreProyecto());
  CExplorerDoc::OnCloseDocument();
}

void CExplorerDoc2::Serialize(CArchive& ar) {
  // Reading and writing share this order, so changing it would make existing files unreadable.
  if (!m_pExplorer) CrearObjetoExplorer();
  m_pExplorer->Serialize(ar);
  CExplorerDoc::Serialize(ar);
}

void CExplorerDoc2::ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving,
                                            UINT nIDPDefault) {
  if (m_bSinInforme) return;
  CExplorerDoc::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

CProyectoVba* CExplorerDoc2::CrearProyecto() {
  CString ruta = GetRutaProyecto();
  // The suffix goes on a local copy: "rsi" is created as "rsi.vba", while the stored path stays
  // "rsi".
  if (!GetRutaConExtension()) ruta += ".vba";
  return GetProyectosDiseno().Crear(ruta, GetNombreProyecto(), kTipoIndicador);
}

CProyectoVba* CExplorerDoc2::AsegurarProyecto() {
  // The document beside its project. The path keeps its case: the file system tells case apart.
  const CString ruta = GetRutaConExtension() ? orv::app::CambiarExtension(GetRutaProyecto(), ".vba", ".plo")
                                              : GetRutaProyecto() + ".plo";
  SetPathName(ruta);
  m_bSinInforme = TRUE;
  const CString carpeta(orv::FolderPart(GetPathName()).c_str());
  // The checks stop at the first failure, so nothing is written without a path or a folder.
  const BOOL guardado = !GetPathName().IsEmpty() && VerifyPath(carpeta) && OnSaveDocument(GetPathName());
  m_bSinInforme = FALSE;
  if (!guardado) {
    AfxMessageBox(kImposibleGuardar, MB_OK);
    return nullptr;
  }

  CProyectosDiseno& proyectos = GetProyectosDiseno();
  // Searched by file, then by name, so a project already open is reused before a new one is made.
  CProyectoVba* proyecto = proyectos.BuscarPorArchivo(GetRutaProyecto());
  if (!proyecto) proyecto = proyectos.BuscarPorNombre(GetNombreProyecto());
  if (!proyecto) {
    proyecto = CrearProyecto();
    if (!proyecto) {
      AfxMessageBox(kImposibleCrear, MB_OK);
      return nullptr;
    }
  }
  proyectos.Activar(proyecto);
  return proyecto;
}

BOOL CExplorerDoc2::CompilarProyecto() {
  CProyectoVba* proyecto = AsegurarProyecto();
  m_bTieneProyecto = proyecto != nullptr;
  if (!proyecto) return FALSE;
  // A result of zero or less counts as failure.
  return orv::app::EscribirSeccionesYCompilar(GetProyectosDiseno(), proyecto, GetCodigo()) > 0;
}

// ---- frame and view -----------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExplorerFrame, CMDIChildWnd)

IMPLEMENT_DYNCREATE(CExplorerView, CView)

BEGIN_MESSAGE_MAP(CExplorerView, CView)
ON_MESSAGE(WM_MODIFICAR_EXPLORER, &CExplorerView::OnModificarExplorer)
END_MESSAGE_MAP()

void CExplorerView::OnDraw(CDC* /*pDC*/) {}

LRESULT CExplorerView::OnModificarExplorer(WPARAM, LPARAM) {
  auto* doc = dynamic_cast<CExplorerDoc2*>(GetDocument());
  if (doc && doc->GetExplorer()) {
    // An explorer file the user opened: its editing dialog offers its results first.
    doc->GetExplorer()->SetVerPorDefecto(TRUE);
    doc->GetExplorer()->ModificarExplorer();
  }
  // An explorer file, too, is edited in a dialog and not kept open. This view goes with its
  // document: nothing of it is touched after this.
  CDocTemplate* plantilla = doc ? doc->GetDocTemplate() : nullptr;
  if (!plantilla) return 0;
  // The list is copied before closing, because closing a document takes it out of the template's
  // list and would spoil a walk in progress.
  std::vector<CDocument*> documentos;
  for (POSITION pos = plantilla->GetFirstDocPosition(); pos;) documentos.push_back(plantilla->GetNextDoc(pos));
  for (CDocument* d : documentos) d->OnCloseDocument();
  return 0;
}
