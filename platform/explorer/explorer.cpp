#include "explorer/explorer.h"

#include "base/archive.h"
#include "explorer/dlgexplorer.h"
#include "utilkit/appdir.h"

#include <cstring>
#include <strings.h>

namespace {

constexpr char kMarcaArchivo[4] = {'O', 'P', 'L', 'O'};

}  // namespace

// ---- the document -------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CExplorerDoc, CDocument)

CExplorerDoc::CExplorerDoc() = default;

CExplorerDoc::~CExplorerDoc() = default;

void CExplorerDoc::SetRutaProyecto(const CString& ruta) {
  m_strRutaProyecto = ruta;
  const int n = ruta.GetLength();
  m_bRutaConExtension = n >= 4 && strcasecmp(ruta.GetString() + n - 4, ".vba") == 0;
}

void CExplorerDoc::SetCodigo(const CCodigoDiseno& codigo) {
  if (m_codigo == codigo) return;
  m_codigo = codigo;
  SetModifiedFlag(TRUE);
}

BOOL CExplorerDoc::CompilarProyecto() { return FALSE; }

void CExplorerDoc::DeleteContents() { m_codigo.Vaciar(); }

void CExplorerDoc::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strNombreProyecto;
    m_codigo.Serialize(ar);
    return;
  }
  CString nombre;
  CCodigoDiseno codigo;
  ar >> nombre;
  codigo.Serialize(ar);
  m_strNombreProyecto = nombre;
  m_codigo = codigo;
}

// ---- the explorer -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CExplorer, CObject)

CExplorer::CExplorer(CObject* tabla, CExplorerDoc* doc, CObject* admGrafico)
    : m_pTabla(tabla), m_pDoc(doc), m_pAdmGrafico(admGrafico) {}

CExplorer::~CExplorer() = default;

void CExplorer::SetBasesDatos(CObject* mercados, CObject* simbolos, CObject* catalogo) {
  m_pMercados = mercados;
  m_pSimbolos = simbolos;
  m_pCatalogo = catalogo;
}

CString CExplorer::GetCarpetaExploradores() { return GetAppDirectory() + "Documentos/Vba/Exploradores/"; }

BOOL CExplorer::CrearExplorer() { return Editar(TRUE); }

BOOL CExplorer::ModificarExplorer() { return Editar(FALSE); }

BOOL CExplorer::Editar(BOOL bNuevo) {
  if (!m_pDoc) return FALSE;
  CDlgExplorer dlg(bNuevo);
  dlg.m_strNombre = m_pDoc->GetNombreProyecto();
  dlg.m_strDescripcion = m_strDescripcion;
  dlg.m_codigo = m_pDoc->GetCodigo();
  if (dlg.DoModal() != IDOK) return FALSE;
  if (dlg.m_strDescripcion != m_strDescripcion) {
    m_strDescripcion = dlg.m_strDescripcion;
    m_pDoc->SetModifiedFlag(TRUE);
  }
  if (bNuevo) {
    m_pDoc->SetNombreProyecto(dlg.m_strNombre);
    m_pDoc->SetRutaProyecto(GetCarpetaExploradores() + dlg.m_strNombre);
    m_pDoc->SetModifiedFlag(TRUE);
  }
  m_pDoc->SetCodigo(dlg.m_codigo);
  m_pDoc->CompilarProyecto();
  return TRUE;
}

void CExplorer::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    EscribirCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
    ar << m_strDescripcion;
    return;
  }
  LeerCabeceraDiseno(ar, kMarcaArchivo, kVersionArchivo);
  CString descripcion;
  ar >> descripcion;
  m_strDescripcion = descripcion;
}
