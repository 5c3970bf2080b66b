/*
 * Runs the life of a flow design document and its window, keeping each design paired with a VBA
 * project that is looked up by code or by file. Opening checks for duplicates, reads the file,
 * then finds, opens or creates the project; the frame is registered and the link recorded only
 * once that has succeeded. Saving goes through DoSave, whose Save As branch is chosen by a member
 * flag set beforehand. Generation starts in the frame, which has the document save itself without
 * prompts before the project is looked up and built. A second flag silences the framework's error
 * reports while a caller handles the failure itself.
 */
#include "app/flowdoc2.h"

#include "app/globales.h"
#include "app/halvarinapp.h"
#include "app/mainfrm.h"
#include "app/perfil.h"
#include "app/proyectosdiseno.h"
#include "app/resource.h"
#include "charts/multigraphchildfrm.h"
#include "base/fsys.h"
#include "base/memhandle.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "catalogs/admcatalogo.h"
#include "markets/mercados.h"
#include "symbols/datavendor.h"
#include "symbols/simbolos.h"
#include "ui/core/winuser.h"
#include "ui/docview/docmgr.h"
#include "ui/docview/doctempl.h"
#include "ui/docview/erroresapertura.h"
#include "ui/docview/frameids.h"
#include "utilkit/appdir.h"
#include "vbahost/proyectovba.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr const char kPreguntaCrear[] = "No existe el documento VBA asociado,¿crearlo ahora?";
constexpr const char kProcesoCorrecto[] = "Proceso finalizado correctamente.";
constexpr const char kErrorCompilacion[] = "Error en la compilación.";
// Codes the frame hands to GetTextoError when it cannot get a project ready.
constexpr int kErrorProyectoNoCargado = 100;
constexpr int kErrorGuardar = 105;
// The path block posted to the main frame: 260 characters, more when the path needs them.
constexpr std::size_t kBloqueRuta = 260;

// Guards the function object below, which is a local static so that it exists from its first use,
// whatever the order of static initialization.
std::mutex g_datosMutex;
CFlowDoc2::DatosNuevoProyecto& DatosNuevo() {
  static CFlowDoc2::DatosNuevoProyecto datos;
  return datos;
}

// The format must hold exactly one %s. The value goes in as an argument, so a percent sign inside
// a path is printed as it is.
CString Formato(const char* formato, const CString& valor) {
  CString texto;
  texto.Format(formato, valor.GetString());
  return texto;
}

bool ExisteArchivo(const CString& ruta) {
  CFileStatus estado;
  return !ruta.IsEmpty() && CFile::GetStatus(ruta, estado);
}

// Works on a lowered copy: "Cruce.VBA" counts too, and the caller's path keeps its case.
bool ContieneVba(const CString& ruta) {
  CString minusculas = ruta;
  minusculas.MakeLower();
  return minusculas.Find(".vba") >= 0;
}

// Null when there is no application object; callers then treat the design as not open, or no
// design as open.
CDocTemplate* PlantillaFlujo() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetPlantilla(IDR_PLANTILLA_FLUJO) : nullptr;
}

CMainFrame* Marco() {
  CHalvarinApp* app = GetApp();
  return app ? app->GetMainFrame() : nullptr;
}

// Inicio\SilentMode (default 1): a missing project of a flow design is created without asking.
bool ModoSilencioso() {
  using namespace orv::app::perfil;
  return LeerEntero(kInicio, kSilentMode, 1) != 0;
}

// Hands a path to the main frame, which opens it as a document and frees the block.
void PostarAbrirRuta(const CString& ruta) {
  CWnd* principal = AfxGetMainWnd();
  if (!principal || !principal->GetSafeHwnd()) return;
  // The extra byte is for the terminator: a path of 50 characters gets the 260-byte block, one of
  // 300 gets 301 bytes.
  const std::size_t n = std::max<std::size_t>(kBloqueRuta, static_cast<std::size_t>(ruta.GetLength()) + 1);
  HGLOBAL bloque = GlobalAlloc(GHND, n);
  char* texto = bloque ? static_cast<char*>(GlobalLock(bloque)) : nullptr;
  if (!texto) {
    if (bloque) GlobalFree(bloque);
    return;
  }
  // Only the characters are copied; GHND zero-fills the block, so the terminator is already there.
  std::memcpy(texto, ruta.GetString(), static_cast<std::size_t>(ruta.GetLength()));
  GlobalUnlock(bloque);
  // Once posted, the block belongs to the receiver and must not be touched here. If the post fails
  // nobody will receive it, so it is freed at once.
  if (!principal->PostMessage(WM_ORV_ABRIR_RUTA, 0, reinterpret_cast<LPARAM>(bloque))) GlobalFree(bloque);
}

}  // namespace

// ---- services -----------------------------------------------------------------------------------

namespace orv::app {

// Walks the documents of the flow template and stops at the first match. Without a template
// nothing can be open, so the answer is FALSE.
BOOL EstaAbiertoFlujo(const CString& nombre, const CDocument* excepto) {
  CDocTemplate* plantilla = PlantillaFlujo();
  if (!plantilla) return FALSE;
  for (POSITION pos = plantilla->GetFirstDocPosition(); pos;) {
    CDocument* doc = plantilla->GetNextDoc(pos);
    // The document that is asking skips itself; otherwise it could be refused because of its own
    // path.
    if (!doc || doc == excepto) continue;
    if (nombre == doc->GetPathName()) return TRUE;
    if (auto* flujo = dynamic_cast<CFlowDoc*>(doc); flujo && nombre == flujo->GetTituloVba() + ".flw") return TRUE;
    if (auto* flujo2 = dynamic_cast<CFlowDoc2*>(doc); flujo2 && nombre == flujo2->GetRuta()) return TRUE;
  }
  return FALSE;
}

BOOL HayFlujosAbiertos() {
  CDocTemplate* plantilla = PlantillaFlujo();
  return plantilla && plantilla->GetFirstDocPosition() != nullptr;
}

CString GetTextoError(int codigo) {
  switch (codigo) {
    case kErrorProyectoNoCargado: return "El proyecto no está cargado. Abralo desde Visual Basic.";
    case kErrorGuardar: return "No se pudo guardar el documento.";
    default: return "Error";
  }
}

}  // namespace orv::app

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlowDoc2, CFlowDoc)

BEGIN_MESSAGE_MAP(CFlowDoc2, CFlowDoc)
ON_COMMAND(ID_FILE_SAVE_AS, &CFlowDoc2::OnGuardarComo)
END_MESSAGE_MAP()

void CFlowDoc2::SetDatosNuevoProyecto(DatosNuevoProyecto datos) {
  // The function is swapped in under the lock, so a document being created on another thread
  // copies either the old one or the new one whole.
  std::lock_guard<std::mutex> lock(g_datosMutex);
  DatosNuevo() = std::move(datos);
}

CFlowDoc2::CFlowDoc2() = default;

CFlowDoc2::~CFlowDoc2() = default;

// The folders end in a slash, so callers append a file name directly. DoSave relies on the empty
// result to switch to a proposal made from the title alone.
CString CFlowDoc2::CarpetaTipo() const {
  switch (GetTipoDiagrama()) {
    case kDiagramaSistema: return GetAppDirectory() + "Documentos/Vba/Sistemas/";
    case kDiagramaIndicador: return GetAppDirectory() + "Documentos/Vba/Indicadores/";
    case kDiagramaEstudio: return GetAppDirectory() + "Documentos/Vba/Estudios/";
    default: return CString();
  }
}

// Does nothing when the main frame or the document's own frame is missing, so it may be called at
// any stage of opening or closing.
void CFlowDoc2::RegistrarMarco(BOOL bRegistrar) {
  CMainFrame* marco = Marco();
  CFrameWnd* propio = GetFrame(this);
  if (!marco || !propio) return;
  if (bRegistrar) marco->GetWksManager().Registrar(propio);
  else marco->GetWksManager().DesRegistrar(propio);
}

// The project takes its code and kind from the design, so both must already be set: the open path
// calls this only after the file has been read.
BOOL CFlowDoc2::CrearProyecto(const CString& ruta) {
  if (GetProyectosDiseno().Crear(ruta, GetCodigoVba(), GetTipoDiagrama())) return TRUE;
  AfxMessageBox(Formato("No se ha podido generar el proyecto \"%s\".", ruta), MB_OK);
  return FALSE;
}

// Gathers the three values, checks them, sets them on the design and only then runs the base
// creation. A FALSE before the end leaves the frame unregistered and the design unlinked. No
// project is created here.
BOOL CFlowDoc2::OnNewDocument() {
  CString archivo, codigo;
  int tipo = -1;
  DatosNuevoProyecto datos;
  {
    std::lock_guard<std::mutex> lock(g_datosMutex);
    // Copied under the lock and called outside it, so a function that runs long or installs
    // another one cannot block on this mutex.
    datos = DatosNuevo();
  }
  if (datos) {
    datos(archivo, codigo, tipo);
  } else if (CMainFrame* marco = Marco()) {
    marco->GetDatosNuevoProyecto(archivo, codigo, tipo);
  }
  // A design is always of a project the dialog named.
  if (archivo.IsEmpty() || tipo < kDiagramaSistema || tipo > kDiagramaEstudio) return FALSE;
  // The project's title is its file's name; the design's file goes beside the project (in the
  // kind's folder when the dialog gave a bare name: never in whatever the current folder is).
  const CString nombre(orv::FileName(archivo).c_str());
  // A value that ends in a folder has no file name left to serve as title.
  if (nombre.IsEmpty()) return FALSE;
  // Must come before CarpetaTipo is called below, since that reads the diagram type.
  SetTipoDiagrama(tipo);
  SetTituloVba(nombre);
  SetCodigoVba(codigo);
  // The design's file name stops at the first dot, while the title keeps the name whole:
  // "Cruce.vba" gives the title "Cruce.vba" and the file "Cruce.flw".
  const int punto = nombre.Find('.');
  const CString base = punto >= 0 ? nombre.Left(punto) : nombre;
  const CString carpeta = orv::HasDirectoryPart(archivo) ? CString(orv::FolderPart(archivo).c_str()) : CarpetaTipo();
  if (!CFlowDoc::OnNewDocument()) return FALSE;
  // Set after the base call because MFC's new-document step empties the path. FALSE keeps the name
  // out of the recent files list, as nothing has been written under it yet.
  SetPathName(carpeta + base + ".flw", FALSE);
  RegistrarMarco(TRUE);
  // From here on, closing the document also closes the project with its code.
  m_bVinculado = TRUE;
  return TRUE;
}

// Works in three stages: refuse a duplicate, read the file, secure the project. A failure in any
// of them returns FALSE before the frame is registered and the link is set, so the closing that
// follows leaves the projects alone.
BOOL CFlowDoc2::OnOpenDocument(const char* lpszPathName) {
  const CString ruta = lpszPathName ? lpszPathName : "";
  if (orv::app::EstaAbiertoFlujo(ruta, this)) {
    AfxMessageBox(Formato("Ya hay un proyecto abierto con el nombre \"%s\".", ruta), MB_OK);
    return FALSE;
  }
  // The reader's failure is not said on its own: the message below names the file and, on its
  // second line, what is wrong with it.
  m_strMotivo.Empty();
  BOOL leido = FALSE;
  // A size that cannot be obtained counts as 1, not 0, so a missing or unreadable file goes on to
  // the reader, which finds the real reason.
  if (orv::FileSize(ruta.View()).value_or(1) == 0) {
    // The framework takes an empty file for an empty document; a design is never empty.
    m_strMotivo = orv::MotivoApertura(orv::FalloApertura::Vacio);
  } else {
    // While this is set, ReportSaveLoadException stores the reason in m_strMotivo instead of
    // showing it. It is cleared right after the read so that later saves report normally.
    m_bSinInforme = TRUE;
    leido = CFlowDoc::OnOpenDocument(ruta);
    m_bSinInforme = FALSE;
    // A design without its project's title cannot find or make its project.
    if (leido && GetTituloVba().IsEmpty()) {
      // The read itself succeeded, but the design is treated as damaged, so it takes the same
      // message path as a failed read.
      leido = FALSE;
      m_strMotivo = orv::MotivoApertura(orv::FalloApertura::Danado);
    }
  }
  if (!leido) {
    CString texto = Formato("No se pudo abrir el archivo \"%s\".", ruta);
    if (!m_strMotivo.IsEmpty()) texto += "\n" + m_strMotivo;
    AfxMessageBox(texto, MB_OK);
    return FALSE;
  }
  SetPathName(ruta);
  // Read back from the document, so it holds the path in the form SetPathName stored.
  m_strRuta = GetPathName();

  // The project: the design's project title in the design's folder.
  CString proyecto = CString(orv::FolderPart(GetPathName()).c_str()) + GetTituloVba();
  CProyectosDiseno& proyectos = GetProyectosDiseno();
  // The code is tried before the file: a project already open under it is only activated, never
  // opened a second time.
  if (CProyectoVba* abierto = proyectos.BuscarPorNombre(GetCodigoVba())) {
    proyectos.Activar(abierto);
  } else {
    // Titles come with or without the extension: "Cruce.vba" is used as it is, "Cruce" becomes
    // "Cruce.vba".
    if (!ContieneVba(proyecto)) proyecto += ".vba";
    if (ExisteArchivo(proyecto)) {
      if (!proyectos.Abrir(proyecto)) return FALSE;
    } else {
      // In silent mode the first test is already false, so the question is not shown and creation
      // goes ahead. Any answer but Yes abandons the opening.
      if (!ModoSilencioso() && AfxMessageBox(kPreguntaCrear, MB_YESNO | MB_ICONQUESTION) != IDYES) return FALSE;
      if (!CrearProyecto(proyecto)) return FALSE;
    }
  }
  RegistrarMarco(TRUE);
  m_bVinculado = TRUE;
  return TRUE;
}

// Everything that needs the frame or the code runs before the base call, because MFC destroys the
// frames there and normally deletes the document too. Nothing may use members after it.
void CFlowDoc2::OnCloseDocument() {
  RegistrarMarco(FALSE);
  // A design that never got its project (its opening failed) lets go of none.
  if (m_bVinculado) GetProyectosDiseno().CerrarPorNombre(GetCodigoVba());
  CFlowDoc::OnCloseDocument();
}

// In silent mode a loading error leaves its reason for OnOpenDocument to show, and a saving error
// leaves none, because GuardarParaGenerar answers with its result alone.
void CFlowDoc2::ReportSaveLoadException(const char* lpszPathName, CException* e, BOOL bSaving, UINT nIDPDefault) {
  if (m_bSinInforme) {
    if (!bSaving) m_strMotivo = orv::MotivoExcepcionApertura(e, ".flw");
    return;
  }
  CFlowDoc::ReportSaveLoadException(lpszPathName, e, bSaving, nIDPDefault);
}

void CFlowDoc2::OnGuardarComo() {
  // Tells DoSave to take the Save As branch; the null path makes it ask for a name first. DoSave
  // clears the flag whether the user cancels or goes on.
  m_bGuardarComo = TRUE;
  DoSave(nullptr);
}

// An empty path is first turned into one by asking the user. Then either the plain save runs, or
// the Save As branch, which renames the design, writes it and reopens it.
BOOL CFlowDoc2::DoSave(const char* lpszPathName, BOOL bReplace) {
  CString ruta = lpszPathName ? lpszPathName : "";
  if (ruta.IsEmpty()) {
    // The proposal: the kind's folder and the document's title.
    const CString carpeta = CarpetaTipo();
    CString propuesta;
    if (!carpeta.IsEmpty()) {
      VerifyPath(carpeta);
      propuesta = carpeta + GetTitle();
    } else if (bReplace) {
      propuesta = GetTitle();
      // Each character cuts the proposal at its first occurrence, so what is left ends before the
      // earliest of them: "RSI#2/b" is cut at "#" to "RSI", and "/" is then no longer found.
      for (const char malo : std::string(" #%;/\\")) {
        const int en = propuesta.Find(malo);
        if (en >= 0) propuesta = propuesta.Left(en);
      }
      CString ext;
      if (GetDocTemplate() && GetDocTemplate()->GetDocString(ext, CDocTemplate::filterExt)) propuesta += ext;
    }
    const UINT titulo = bReplace ? AFX_IDS_SAVEFILE : AFX_IDS_SAVEFILECOPY;
    const DWORD opciones = orv::kPromptHideReadOnly | orv::kPromptPathMustExist;
    BOOL elegido = FALSE;
    // Without an application object a temporary document manager shows the same prompt.
    if (CWinApp* app = AfxGetApp()) {
      elegido = app->DoPromptFileName(propuesta, titulo, opciones, FALSE, GetDocTemplate());
    } else {
      CDocManager gestor;
      elegido = gestor.DoPromptFileName(propuesta, titulo, opciones, FALSE, GetDocTemplate());
    }
    if (!elegido) {
      // Without this, a cancelled Save As would turn the next ordinary save into one.
      m_bGuardarComo = FALSE;
      return FALSE;
    }
    ruta = propuesta;
  }

  if (!m_bGuardarComo) {
    // The recorded path changes only after a successful write, since EstaAbiertoFlujo compares
    // against it.
    if (!CFlowDoc::DoSave(ruta, bReplace)) return FALSE;
    m_strRuta = ruta;
    return TRUE;
  }

  // Save As: the design takes the new file's title and a code the catalog does not have, and is
  // written with them. Only when it was written is the old project let go and the design opened
  // again under its new name; a failed save leaves the design, its project and its window as
  // they were.
  m_bGuardarComo = FALSE;
  // Kept for two uses: restoring the design if the write fails, and closing the old project once
  // it succeeds.
  const CString tituloAnterior = GetTituloVba();
  const CString codigoAnterior = GetCodigoVba();
  CString titulo(orv::FileName(ruta).c_str());
  titulo.MakeLower();
  // Both extensions come off in two steps: "Nueva.FLW" was lowered to "nueva.flw", becomes
  // "nueva.vba" here and "nueva" on the next line. A name typed as "nueva.vba" needs only the
  // second step.
  if (titulo.Right(4) == ".flw") titulo = titulo.Left(titulo.GetLength() - 4) + ".vba";
  if (titulo.Right(4) == ".vba") titulo = titulo.Left(titulo.GetLength() - 4);
  CProyectosDiseno& proyectos = GetProyectosDiseno();
  const CString codigo =
      orv::app::CodigoLibre(codigoAnterior, [&proyectos](const CString& c) { return proyectos.ExisteCodigo(c); });
  SetTituloVba(titulo);
  SetCodigoVba(codigo);
  if (!CFlowDoc::DoSave(ruta, bReplace)) {
    SetTituloVba(tituloAnterior);
    SetCodigoVba(codigoAnterior);
    return FALSE;
  }
  m_strRuta = ruta;
  // The old code must be passed explicitly, because the design already carries the new one.
  proyectos.CerrarPorNombre(codigoAnterior);
  // The close and the reopening are both posted, so they run after this method has returned, the
  // close first. Closing directly would destroy the document while it is still in use here, and
  // opening first would find this design under the same path and refuse it.
  if (CFrameWnd* propio = GetFrame(this)) propio->PostMessage(WM_CLOSE, 0, 0);
  PostarAbrirRuta(GetPathName());
  return TRUE;
}

// The path given to DoSave is never empty, so no file prompt appears, and the silent flag holds
// back the error report.
BOOL CFlowDoc2::GuardarParaGenerar(CString* ruta) {
  CString destino = GetPathName();
  if (destino.IsEmpty()) destino = CarpetaTipo() + GetTitle() + ".flw";
  const CString carpeta(orv::FolderPart(destino).c_str());
  m_bSinInforme = TRUE;
  // A bare file name has no folder to verify and goes straight to the save. A folder that fails
  // the check stops it before anything is written.
  const BOOL guardado = (carpeta.IsEmpty() || VerifyPath(carpeta)) && DoSave(destino, TRUE);
  m_bSinInforme = FALSE;
  if (ruta) *ruta = guardado ? GetPathName() : destino;
  return guardado;
}

// ---- the frame ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CFlowFrame2, CFlowFrame)

CFlowFrame2::CFlowFrame2() = default;

CFlowFrame2::~CFlowFrame2() = default;

int CFlowFrame2::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  // MFC takes -1 from OnCreate as a failed creation and destroys the window.
  if (CFlowFrame::OnCreate(lpCreateStruct) == -1) return -1;
  CHalvarinApp* app = GetApp();
  if (CFlowDesignView* vista = GetRightPane(); vista && app) {
    // The view gets plain pointers and no ownership, so these objects must outlive its use of
    // them. The storage may be null when the globals do not exist.
    vista->SetBasesDatos(app->m_pGlobales ? app->m_pGlobales->GetStorage() : nullptr, app->GetMercados().get(),
                         app->GetSimbolos().get(), app->GetCatalogo(), app->GetDataVendor());
  }
  if (CMainFrame* marco = Marco()) marco->MostrarBarraDisenoVisual(TRUE);
  return 0;
}

// The base may close the design or keep it, for instance when the user cancels. Counting the open
// designs afterwards covers both: the bar stays as long as one remains.
void CFlowFrame2::OnClose() {
  CFlowFrame::OnClose();
  // The frame may be gone now: only the application is asked.
  if (!orv::app::HayFlujosAbiertos()) {
    if (CMainFrame* marco = Marco()) marco->MostrarBarraDisenoVisual(FALSE);
  }
}

void CFlowFrame2::OnGetMinMaxInfo(MINMAXINFO* lpMMI) {
  CMultiGraphChildFrm::CrecerEnPantallaCompleta(lpMMI);
  // The base runs last, so its value stands wherever both set the same limit.
  CFlowFrame::OnGetMinMaxInfo(lpMMI);
}

// Each null return has already been reported through OnCompiledProject, so callers just stop and
// add no message.
CProyectoVba* CFlowFrame2::AsegurarProyecto() {
  auto* doc = dynamic_cast<CFlowDoc2*>(GetActiveDocument());
  if (!doc) {
    // The design view's document serves when the frame has no active flow document.
    if (CFlowDesignView* vista = GetRightPane()) doc = dynamic_cast<CFlowDoc2*>(vista->GetDocument());
  }
  if (!doc) {
    OnCompiledProject(E_FAIL, orv::app::GetTextoError(kErrorProyectoNoCargado));
    return nullptr;
  }
  CString ruta;
  if (!doc->GuardarParaGenerar(&ruta)) {
    OnCompiledProject(E_FAIL, orv::app::GetTextoError(kErrorGuardar));
    return nullptr;
  }
  CProyectosDiseno& proyectos = GetProyectosDiseno();
  // The saved path leads to the project beside it: "Sistemas/Cruce.flw" looks for
  // "Sistemas/Cruce.vba". The code is the fallback when the project is open from another file.
  CProyectoVba* proyecto = proyectos.BuscarPorArchivo(orv::app::CambiarExtension(ruta, ".flw", ".vba"));
  if (!proyecto) proyecto = proyectos.BuscarPorNombre(doc->GetCodigoVba());
  if (!proyecto) {
    // A design never creates its project here: it is opened with the design.
    OnCompiledProject(E_FAIL, orv::app::GetTextoError(kErrorProyectoNoCargado));
    return nullptr;
  }
  proyectos.Activar(proyecto);
  return proyecto;
}

void CFlowFrame2::CompilarProyecto() {
  CProyectoVba* proyecto = AsegurarProyecto();
  if (!proyecto) return;
  // Positive means built and zero means a compilation error, shown with its text. A negative
  // result is also reported as a failure, but with an empty text.
  const int hecho = orv::app::EscribirSeccionesYCompilar(GetProyectosDiseno(), proyecto, GetCodigoGenerado());
  if (hecho > 0) OnCompiledProject(S_OK, kProcesoCorrecto);
  else OnCompiledProject(E_FAIL, hecho < 0 ? CString() : CString(kErrorCompilacion));
}
