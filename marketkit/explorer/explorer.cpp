// The explorer designer: the document, the explorer's dialogs and its file (explorer.h). The
// explorer in a chart is exploracion.cpp.
#include "explorer/explorer.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "base/msgbox.h"
#include "explorer/dlgelegirexplorer.h"
#include "explorer/dlgexplorer.h"
#include "explorer/explorergrid.h"
#include "utilkit/appdir.h"

#include <strings.h>

namespace {

// Four characters with no terminating zero, so it can't be used as a C string.
constexpr char kMarcaArchivo[4] = {'O', 'P', 'L', 'O'};

// Built at its first use, so the program can set the handler even while global objects are still
// being constructed.
std::function<void(const CString&)>& MostrarResultados() {
  static std::function<void(const CString&)> mostrar;
  return mostrar;
}

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExplorerDoc, CDocument)

CExplorerDoc::CExplorerDoc() = default;

CExplorerDoc::~CExplorerDoc() = default;

// The length test keeps the comparison inside the string: "a.VBA" gives TRUE, "vba" gives FALSE.
void CExplorerDoc::SetRutaProyecto(const CString& ruta) {
  m_strRutaProyecto = ruta;
  const int n = ruta.GetLength();
  m_bRutaConExtension = n >= 4 && strcasecmp(ruta.GetString() + n - 4, ".vba") == 0;
}

void CExplorerDoc::SetCodigo(const CCodigoDiseno& codigo) {
  // Equal code leaves the document unmodified, so accepting the dialog without changes gives no
  // reason to save.
  if (m_codigo == codigo) return;
  m_codigo = codigo;
  SetModifiedFlag(TRUE);
}

BOOL CExplorerDoc::CompilarProyecto() { return FALSE; }

// Empties the code alone; the project's name and path stay.
void CExplorerDoc::DeleteContents() { m_codigo.Vaciar(); }

void CExplorerDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strNombreProyecto;
    m_codigo.Serialize(ar);
    return;
  }
  // Read into locals first: if the archive throws halfway, the document keeps its name and its
  // code together.
  CString nombre;
  CCodigoDiseno codigo;
  ar >> nombre;
  codigo.Serialize(ar);
  m_strNombreProyecto = nombre;
  m_codigo = codigo;
}

// ---- the state a chart keeps ---------------------------------------------------------------------

void tagESTADO_EXPLORER::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << proyecto << descripcion << archivo;
    definicion.Serialize(ar);
    return;
  }
  // The whole state is read aside and assigned at the end, so an exception leaves this one
  // unchanged. The order of the fields must match the one written above.
  tagESTADO_EXPLORER leido;
  ar >> leido.proyecto >> leido.descripcion >> leido.archivo;
  leido.definicion.Serialize(ar);
  *this = leido;
}

// ---- the explorer as a designer ------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExplorer, CObject)

void CExplorer::SetBasesDatos(CAdmMercados* mercados, CAdmSimbolos* simbolos, CAdmCatalogo* catalogo) {
  // The three are kept but not owned; Editar hands them to the dialog and the catalog to the code
  // generation.
  m_pMercados = mercados;
  m_pSimbolos = simbolos;
  m_pCatalogo = catalogo;
}

CString CExplorer::GetCarpetaExploradores() { return GetAppDirectory() + "Documentos/Vba/Exploradores/"; }

void CExplorer::SetMostrarResultados(std::function<void(const CString&)> mostrar) {
  MostrarResultados() = std::move(mostrar);
}

BOOL CExplorer::CrearExplorer() { return Editar(TRUE); }

BOOL CExplorer::ModificarExplorer() { return Editar(FALSE); }

BOOL CExplorer::Editar(BOOL bNuevo) {
  if (!m_pDoc) return FALSE;
  CDlgExplorer dlg(bNuevo, m_pCatalogo, m_pSimbolos, m_pMercados);
  dlg.m_strNombre = m_pDoc->GetNombreProyecto();
  dlg.m_strDescripcion = m_strDescripcion;
  dlg.m_definicion = m_definicion;
  dlg.m_bVerPorDefecto = m_bVerPorDefecto;
  const INT_PTR r = dlg.DoModal();
  // Any other result is a cancel, and nothing of what the dialog holds reaches the explorer or its
  // document.
  if (r != IDOK && r != static_cast<INT_PTR>(IDC_EXPLORER_VER)) return FALSE;
  if (dlg.m_strDescripcion != m_strDescripcion || dlg.m_definicion != m_definicion) {
    m_strDescripcion = dlg.m_strDescripcion;
    m_definicion = dlg.m_definicion;
    m_pDoc->SetModifiedFlag(TRUE);
  }
  if (bNuevo) {
    // The name and path are set before CompilarProyecto is called, since it needs them to find or
    // make the project.
    m_pDoc->SetNombreProyecto(dlg.m_strNombre);
    m_pDoc->SetRutaProyecto(GetCarpetaExploradores() + dlg.m_strNombre);
    m_pDoc->SetModifiedFlag(TRUE);
  }
  CCodigoDiseno codigo;
  // Generated even when the definition hasn't changed, as the code also depends on the catalog;
  // SetCodigo decides whether the document is modified.
  m_definicion.GenerarCodigo(m_pCatalogo, &codigo);
  m_pDoc->SetCodigo(codigo);
  const BOOL construido = m_pDoc->CompilarProyecto();
  // Read after CompilarProyecto, which may save the document and so give it a path.
  const CString archivo = m_pDoc->GetPathName();
  const bool ver = r == static_cast<INT_PTR>(IDC_EXPLORER_VER);
  // Left out when the results are about to be shown, and when TieneProyecto is FALSE, because the
  // user has then been told why.
  if (bNuevo && m_pDoc->TieneProyecto() && (!ver || !construido)) {
    // What was made and where, and how its results are seen.
    CString proyecto = m_pDoc->GetRutaProyecto();
    if (!m_pDoc->GetRutaConExtension()) proyecto += ".vba";
    CString texto;
    texto.Format("Se ha creado el explorer «%s» en\n%s,\ncon su proyecto %s", dlg.m_strNombre.GetString(),
                 archivo.IsEmpty() ? "(sin guardar)" : archivo.GetString(), proyecto.GetString());
    if (construido)
      texto += ", compilado.\n\nSus resultados se ven con «Insertar Explorer en Hoja» en un gráfico, o con "
               "«Gráficos > Abrir Explorer en Ventana Nueva».";
    else
      texto += ", que no se ha podido compilar.\n\nCorríjalo con «Programación > Modificar Explorer».";
    AfxMessageBox(texto, MB_OK | (construido ? MB_ICONINFORMATION : MB_ICONEXCLAMATION));
  }
  // The handler receives a path, not this object, so an explorer without a saved file can't be
  // shown.
  if (ver && construido && !archivo.IsEmpty() && MostrarResultados()) {
    // A copy: the program's handler may set another one.
    const std::function<void(const CString&)> mostrar = MostrarResultados();
    mostrar(archivo);
  }
  return TRUE;
}

// ---- the file --------------------------------------------------------------------------------------

void CExplorer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    EscribirCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
    ar << m_strDescripcion;
    m_definicion.Serialize(ar);
    return;
  }
  const WORD version = LeerCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
  CString descripcion;
  ar >> descripcion;
  CDefinicionExplorer definicion;
  // Version 1 files go straight from the description to the document's part; reading a definition
  // there would consume the project's name. They keep the empty one.
  if (version >= 2) definicion.Serialize(ar);
  m_strDescripcion = descripcion;
  m_definicion = definicion;
}

CString CExplorer::LeerDescripcion(const CString& ruta) {
  try {
    CFile f(ruta.GetString(), CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    // A bare explorer to read into, with no document or chart. Its part comes first in the file,
    // so the document after it is left unread.
    CExplorer explorer(nullptr, nullptr, nullptr);
    explorer.Serialize(ar);
    return explorer.GetDescripcion();
  } catch (CException* e) {
    e->Delete();
    return CString();
  }
}

CString CExplorer::ElegirArchivo() {
  int masNuevo = -1;
  std::vector<CDlgElegirExplorer::tagARCHIVO> archivos = CDlgElegirExplorer::Archivos(GetCarpetaExploradores(), &masNuevo);
  if (archivos.empty()) {
    AfxMessageBox("No hay ningún explorer: cree uno con «Gráficos > Crear Explorer».", MB_OK | MB_ICONINFORMATION);
    return CString();
  }
  // masNuevo is a position in the list Archivos returned, so the list goes to the dialog in the
  // same order. Cancelling gives an empty path, which Inicializar takes as no choice.
  CDlgElegirExplorer dlg(std::move(archivos));
  dlg.SetElegido(masNuevo);
  return dlg.DoModal() == IDOK ? dlg.GetRuta() : CString();
}
