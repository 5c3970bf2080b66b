// The workspace operations of the user: new, open, save, save as, close and restore.
#include "charts/wksmanager.h"

#include "ui/docview/erroresapertura.h"
#include "base/fsys.h"

#include "base/archive.h"
#include "base/msgbox.h"
#include "base/paths.h"
#include "chartengine/admgrafico.h"
#include "charts/multigraphdoc.h"
#include "storage/olestreamfile.h"
#include "ui/dialogs/commdlg.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/core/winapp.h"
#include "utilkit/appdir.h"

#include <climits>
#include <functional>
#include <utility>

namespace {

constexpr const char* kPreguntaGuardar = "¿Desea guardar los cambios en el workspace %s?";
constexpr const char* kPreguntaNoExiste = "El archivo del workspace %s, no existe.\n¿Desea guardar el workspace?";
constexpr const char* kPreguntaNombreNoValido =
    "El nombre del archivo '%s' no es válido.\nEs probable que no exista la ruta.\n¿Desea guardarlo en otra ruta?";
constexpr const char* kErrorGrave = "Error grave salvando el espacio de trabajo";
constexpr const char* kErrorAbrir =
    "Error inesperado al abrir espacio de trabajo.\nEs posible que el espacio de trabajo esté corrupto";
constexpr const char* kStreamVersion = "Version";

// Asks a Yes/No/Cancel question whose %s is `nombre`.
int Preguntar(const char* texto, const CString& nombre) {
  CString pregunta;
  pregunta.Format(texto, nombre);
  return AfxMessageBox(pregunta, MB_YESNOCANCEL | MB_ICONQUESTION);
}

// Every open document of every template of the application.
void ParaCadaDocumento(const std::function<void(CDocument&)>& hacer) {
  CWinApp* app = AfxGetApp();
  if (!app) return;
  for (POSITION pt = app->GetFirstDocTemplatePosition(); pt;) {
    CDocTemplate* plantilla = app->GetNextDocTemplate(pt);
    for (POSITION pd = plantilla ? plantilla->GetFirstDocPosition() : nullptr; pd;) {
      if (CDocument* doc = plantilla->GetNextDoc(pd)) hacer(*doc);
    }
  }
}

// Every chart that lives inside the workspace and opened well (a chart that failed to open never
// writes).
void ParaCadaGraficoWorkspace(const std::function<void(CMultiGraphDoc&)>& hacer) {
  ParaCadaDocumento([&hacer](CDocument& doc) {
    if (auto* grafico = dynamic_cast<CMultiGraphDoc*>(&doc); grafico && grafico->IsEnWorkspace() && !grafico->IsFallido())
      hacer(*grafico);
  });
}

// Marks (or clears) the modified flag of every chart of the workspace.
void MarcarGraficosWorkspace(BOOL bModificado) {
  ParaCadaGraficoWorkspace([bModificado](CMultiGraphDoc& grafico) { grafico.SetModifiedFlag(bModificado); });
}

// Marks modified the charts of the workspace that its "Graphics" storage does not hold yet (new
// charts never saved), so that the save writes them too.
void MarcarGraficosAusentes(IStorage* pGraficos) {
  if (!pGraficos) return;
  ParaCadaGraficoWorkspace([pGraficos](CMultiGraphDoc& grafico) {
    if (grafico.IsModified()) return;
    IStorage* pGrafico = nullptr;
    if (pGraficos->OpenStorage(grafico.GetPathName().GetString(), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                               &pGrafico) == STG_E_FILENOTFOUND)
      grafico.SetModifiedFlag(TRUE);
    if (pGrafico) pGrafico->Release();
  });
}

BOOL HayDocumentosModificados() {
  BOOL bModificado = FALSE;
  ParaCadaDocumento([&bModificado](CDocument& doc) {
    if (doc.IsModified()) bModificado = TRUE;
  });
  return bModificado;
}

// The file name of a path (after its last separator).
CString NombreArchivo(const CString& ruta) { return CString(PathFindFileName(ruta)); }

// The busy state of one operation, back to idle however it ends.
class Ocupado {
public:
  Ocupado(int& nOperacion, int nValor) : m_nOperacion(nOperacion) { m_nOperacion = nValor; }
  ~Ocupado() { m_nOperacion = CWksManager::OPERACION_NINGUNA; }
  Ocupado(const Ocupado&) = delete;
  Ocupado& operator=(const Ocupado&) = delete;

private:
  int& m_nOperacion;
};

}  // namespace

int CWksManager::Nuevo(const CString& ruta) {
  if (Cerrar(FALSE) == WKS_CANCELADO) return WKS_CANCELADO;
  SetRuta(ruta);
  // A file already at the path stays whole: the new workspace replaces it at its first save.
  m_bReemplazarArchivo = TRUE;
  m_bNuevo = TRUE;
  m_bAbierto = true;
  m_bModificado = false;  // the windows that closed unregistered on their way out
  m_version.Defecto();
  m_version.SetNombre(m_strNombre);
  return WKS_HECHO;
}

int CWksManager::Abrir() {
  int nResultado = WKS_HECHO;
  {
    Ocupado ocupado(m_nOperacion, OPERACION_ABRIENDO);
    try {
      if (m_strNombre.IsEmpty() || m_strNombre == " ") {
        nResultado = WKS_NOMBRE_NO_VALIDO;
      } else if (!m_bSinNombre && !m_bReemplazarArchivo && !orv::PathExists(GetRuta().GetString())) {
        // Asked for by its path: the user is told that it is not there.
        AfxMessageBox(orv::TextoErrorApertura(GetRuta(), orv::FalloApertura::NoExiste), MB_OK | MB_ICONEXCLAMATION);
        nResultado = WKS_ERROR_ARCHIVO;
      } else if (!AbrirArchivo(0)) {
        CerrarArchivo(FALSE);
        nResultado = WKS_ERROR_ARCHIVO;
      } else {
        const long nTotal = ContarComandos();
        if (nTotal > 0) IniciarProgreso(nTotal > INT_MAX ? INT_MAX : static_cast<int>(nTotal));
        nResultado = LeerComandos();
        FinProgreso();
        m_bAbierto = true;
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(GetRuta());
        if (!CerrarArchivo() && nResultado == WKS_HECHO) nResultado = WKS_ERROR_ARCHIVO;
      }
    } catch (CException* e) {
      e->Delete();
      nResultado = WKS_ERROR_ARCHIVO;
      AfxMessageBox(kErrorAbrir, MB_OK | MB_ICONEXCLAMATION);
      CerrarArchivo(FALSE);
      FinProgreso();
    }
    m_bNuevo = FALSE;
  }
  // Documents that failed to open are told once, whatever opened after them.
  if (nResultado == WKS_ERROR_DOCUMENTO) AfxMessageBox(TextoFallosApertura(), MB_OK | MB_ICONEXCLAMATION);
  CAdministradorGrafico::m_aVBAError.ReportError();
  return nResultado;
}

int CWksManager::Guardar(BOOL bPreguntar) {
  Ocupado ocupado(m_nOperacion, OPERACION_GUARDANDO);
  if (!m_bAbierto) return WKS_SIN_WORKSPACE;
  if (HayDocumentosModificados()) m_bModificado = true;

  BOOL bRecienNombrado = FALSE;
  if (m_bSinNombre) {
    const int nRespuesta = Preguntar(kPreguntaGuardar, m_strNombre);
    if (nRespuesta == IDCANCEL) return WKS_CANCELADO;
    if (nRespuesta == IDNO) return WKS_NO_GUARDADO;
    VerifyPath(m_strDirectorio);
    CString elegida;
    if (DialogoGuardar(GetRuta(), 0, elegida) != IDOK) return WKS_CANCELADO;
    SetRuta(elegida);
    bRecienNombrado = TRUE;
  }

  if (bPreguntar && m_bModificado && !bRecienNombrado) {
    const int nRespuesta = Preguntar(kPreguntaGuardar, m_strNombre);
    if (nRespuesta == IDCANCEL) return WKS_CANCELADO;
    if (nRespuesta == IDNO) {
      // The workspace's charts are left as they were written last.
      MarcarGraficosWorkspace(FALSE);
      return WKS_HECHO;
    }
  }

  if (m_strNombre.IsEmpty() || m_strNombre == " ") return WKS_NOMBRE_NO_VALIDO;

  if (!bRecienNombrado && !m_bNuevo && !m_bReemplazarArchivo && !PathFileExists(GetRuta())) {
    // The file went away behind the program's back.
    int nRespuesta = Preguntar(kPreguntaNoExiste, m_strNombre);
    if (nRespuesta == IDCANCEL) return WKS_CANCELADO;
    if (nRespuesta == IDNO) return WKS_NO_GUARDADO;
    CString elegida;
    if (DialogoGuardar(GetRuta(), 0, elegida) != IDOK) {
      if (CommDlgExtendedError() != FNERR_INVALIDFILENAME) return WKS_CANCELADO;
      nRespuesta = Preguntar(kPreguntaNombreNoValido, GetRuta());
      if (nRespuesta == IDCANCEL) return WKS_CANCELADO;
      if (nRespuesta == IDNO) return WKS_NO_GUARDADO;
      VerifyPath(CarpetaWorkspaces());
      if (DialogoGuardar(CarpetaWorkspaces() + m_strNombre + m_strExtension, 0, elegida) != IDOK)
        return WKS_CANCELADO;
    }
    SetRuta(elegida);
    bRecienNombrado = TRUE;
  }

  if (bRecienNombrado) {
    // A new file: whatever is at the chosen path stays whole until this save replaces it, and
    // every chart of the workspace is written into it.
    m_bReemplazarArchivo = TRUE;
    MarcarGraficosWorkspace(TRUE);
    m_bModificado = true;
  }

  if (!AbrirArchivo(1)) {
    CerrarArchivo(FALSE);
    return WKS_ERROR_ARCHIVO;
  }

  BOOL bFallo = FALSE;
  try {
    // The workspace's charts save into its "Graphics" storage while busy is 2.
    MarcarGraficosAusentes(m_pGraficos);
    if (CWinApp* app = AfxGetApp()) app->SaveAllModified();
    EscribirComandos();
  } catch (CException* e) {
    e->Delete();
    AfxMessageBox(kErrorGrave, MB_OK | MB_ICONEXCLAMATION);
    bFallo = TRUE;
  }

  int nResultado = WKS_HECHO;
  const bool bEraModificado = m_bModificado;
  m_bModificado = false;
  m_bNuevo = FALSE;
  if (!bFallo && !ConfirmarComandos()) nResultado = WKS_NO_GUARDADO;
  if (nResultado == WKS_HECHO && !bFallo && bEraModificado) {
    m_version.Defecto();
    m_version.SetNombre(m_strNombre);
    try {
      COleStreamFile version;
      CFileException error;
      if (!version.CreateStream(m_pRaiz, kStreamVersion,
                                CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate, &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, kStreamVersion);
      version.Write(&m_version, sizeof m_version);
      version.Close();
    } catch (CException* e) {
      e->Delete();
      nResultado = WKS_NO_GUARDADO;
    }
  }
  // A save that failed half-way never replaces the file of another workspace.
  const BOOL bEscribir = nResultado == WKS_HECHO && !bFallo;
  if (!CerrarArchivo(bEscribir) && nResultado == WKS_HECHO) nResultado = WKS_ERROR_ARCHIVO;
  if (bFallo) nResultado = WKS_NO_GUARDADO;
  if (nResultado != WKS_HECHO) {
    // What was written may not be on the disk: the next save writes the workspace and its
    // charts again.
    m_bModificado = true;
    MarcarGraficosWorkspace(TRUE);
    AfxMessageBox(TextoAvisoGuardar(nResultado, m_strNombre), MB_OK | MB_ICONEXCLAMATION);
  }
  return nResultado;
}

int CWksManager::GuardarComo(const CString& nombre) {
  if (!m_bAbierto) return WKS_SIN_WORKSPACE;
  const CString strNombre = m_strNombre, strDirectorio = m_strDirectorio, strExtension = m_strExtension;
  const BOOL bSinNombre = m_bSinNombre, bReemplazar = m_bReemplazarArchivo;
  SetRuta(nombre);
  CString propuesta = GetRuta();
  if (!PathFileExists(propuesta)) {
    VerifyPath(CarpetaWorkspaces());
    propuesta = CarpetaWorkspaces() + NombreArchivo(propuesta);
  }
  CString elegida;
  if (DialogoGuardar(propuesta, OFN_NOTESTFILECREATE, elegida) != IDOK) {
    m_strNombre = strNombre;
    m_strDirectorio = strDirectorio;
    m_strExtension = strExtension;
    m_bSinNombre = bSinNombre;
    m_bReemplazarArchivo = bReemplazar;
    return WKS_CANCELADO;
  }
  SetRuta(elegida);
  // A new file: the one at the path stays whole until the save replaces it; the old workspace's
  // file is not touched, and every chart of the workspace is written into the new one.
  m_bReemplazarArchivo = TRUE;
  m_bNuevo = TRUE;
  MarcarGraficosWorkspace(TRUE);
  return Guardar(FALSE);
}

int CWksManager::Cerrar(BOOL bMantenerVentanas) {
  if (!m_bAbierto) return WKS_SIN_WORKSPACE;
  const int nResultado = Guardar(TRUE);
  if (nResultado == WKS_CANCELADO) return WKS_CANCELADO;
  m_bAbierto = false;
  if (!bMantenerVentanas) CerrarVentanas();
  return nResultado;
}

void CWksManager::Restaurar() {
  if (!m_bAbierto || m_bSinNombre || m_pRaiz) return;
  // The charts live in "Graphics": a file without a command list still gives them.
  AbrirArchivo(0);
  if (m_pGraficos) RecuperarGraficos(TRUE);
  CerrarArchivo();
}
