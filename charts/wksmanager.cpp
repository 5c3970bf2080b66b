#include "charts/wksmanager.h"

#include "base/archive.h"
#include "base/msgbox.h"
#include "charts/erroresstorage.h"
#include "ui/controls/commctrl.h"
#include "ui/dialogs/commdlg.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "utilkit/appdir.h"
#include "utilkit/questionexception.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kNombreSinTitulo = "Default";
constexpr const char* kCarpetaWorkspaces = "Documentos/Workspace/";
constexpr const char* kExtensionWorkspace = ".fgw";
// How long CerrarVentanas waits for each window to handle its WM_CLOSE.
constexpr UINT kEsperaCierreMs = 5000;

// The elements of the workspace file.
constexpr const char* kStreamVersion = "Version";
constexpr const char* kStreamComandos = "WksFile";
constexpr const char* kStorageGraficos = "Graphics";
constexpr const char* kStorageTemporal = "Temp";
constexpr const char* kStreamComandosTmp = "WksFileTmp";
// The buffer of the command archive.
constexpr int kBufferArchivo = 4096;
// The workspace file is held alone while it is open; an element inside it too.
constexpr DWORD kModoExclusivo = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

constexpr const char* kFiltroWorkspaces = "Espacios de trabajo (*.fgw)|*.fgw|";
constexpr const char* kPreguntaNombre =
    "El espacio de trabajo actual, no tiene un nombre asociado\n"
    "Para poder guardar el libro debe asignarle un nombre al espacio de trabajo\n"
    "¿Desea establecerle un nombre al espacio de trabajo?";

// The position of the last folder separator of a path ('/' or '\'), or npos.
std::size_t UltimoSeparador(std::string_view ruta) { return ruta.find_last_of("/\\"); }

// The folder part of a path (before position `separador`) with '/' separators and a final '/'.
CString Carpeta(std::string_view ruta, std::size_t separador) {
  std::string carpeta(ruta.substr(0, separador));
  for (char& c : carpeta) {
    if (c == '\\') c = '/';
  }
  carpeta += '/';
  return CString(std::move(carpeta));
}

}  // namespace

CWksManager::CWksManager() {
  Inicializa();
  m_bAbierto = true;
}

CWksManager::~CWksManager() {
  CerrarArchivo(FALSE);
  FinProgreso();
  CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
  m_aVentanas.RemoveAll();
  m_hVentanas.clear();
}

void CWksManager::SetAnfitrion(Anfitrion* pAnfitrion) {
  if (pAnfitrion != m_pAnfitrion) FinProgreso();
  m_pAnfitrion = pAnfitrion;
}

// ---------------------------------------------------------------------------------------------
// Version record and progress bar

int CWksManager::GetVersion(tagVERSION_DOCUMENTO& version) {
  version = m_version;
  return 1;
}

int CWksManager::GetVersionDefecto(tagVERSION_DOCUMENTO& version) {
  version.Defecto();
  return 1;
}

void CWksManager::IniciarProgreso(int nTotal) {
  if (nTotal <= 0 || m_pProgreso || !m_pAnfitrion) return;
  m_pProgreso = m_pAnfitrion->CrearBarraProgreso(0, nTotal, 1);
  if (m_pProgreso) m_pProgreso->SetPos(0);
}

void CWksManager::AvanzarProgreso(int n) {
  if (m_pProgreso) m_pProgreso->SetPos(m_pProgreso->GetPos() + n);
}

void CWksManager::FinProgreso() {
  if (!m_pProgreso) return;
  CProgressCtrl* barra = std::exchange(m_pProgreso, nullptr);
  if (m_pAnfitrion) m_pAnfitrion->DestruirBarraProgreso(barra);
}

// ---------------------------------------------------------------------------------------------
// Registry

namespace {

// The live handle of a window object, or null (no object, never created, or ended).
HWND HandleVivo(const CWnd* pWnd) {
  const HWND hWnd = pWnd ? pWnd->GetSafeHwnd() : nullptr;
  return hWnd && ::IsWindow(hWnd) ? hWnd : nullptr;
}

}  // namespace

int CWksManager::Registrar(CWnd* pWnd) {
  m_bAbierto = true;
  const HWND hWnd = HandleVivo(pWnd);
  if (!hWnd) return WKS_NO_ES_VENTANA;
  CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
  const INT_PTR i = m_aVentanas.Find(pWnd);
  if (i >= 0) {
    if (m_hVentanas[static_cast<std::size_t>(i)] == hWnd) return WKS_YA_REGISTRADA;
    // The entry is of a window this object no longer has (it ended without unregistering).
    m_aVentanas.RemoveAt(i);
    m_hVentanas.erase(m_hVentanas.begin() + i);
  }
  m_aVentanas.Add(pWnd);
  m_hVentanas.push_back(hWnd);
  m_bModificado = true;
  return WKS_HECHO;
}

int CWksManager::DesRegistrar(CWnd* pWnd) {
  const HWND hWnd = HandleVivo(pWnd);
  if (!hWnd) return WKS_NO_ES_VENTANA;
  CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
  const INT_PTR i = m_aVentanas.Find(pWnd);
  if (i < 0 || m_hVentanas[static_cast<std::size_t>(i)] != hWnd) return WKS_NO_REGISTRADA;
  m_bModificado = true;
  m_aVentanas.RemoveAt(i);
  m_hVentanas.erase(m_hVentanas.begin() + i);
  return WKS_HECHO;
}

void CWksManager::CerrarVentanas() {
  std::vector<std::pair<CWnd*, HWND>> ventanas;
  {
    CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
    for (INT_PTR i = 0; i < m_aVentanas.GetSize(); ++i)
      ventanas.emplace_back(m_aVentanas.GetAt(i), m_hVentanas[static_cast<std::size_t>(i)]);
  }
  for (auto it = ventanas.rbegin(); it != ventanas.rend(); ++it) {
    const auto [pWnd, hWnd] = *it;
    {
      // Closing a window may close or unregister others: only what is still registered goes.
      CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
      const INT_PTR i = m_aVentanas.Find(pWnd);
      if (i < 0 || m_hVentanas[static_cast<std::size_t>(i)] != hWnd) continue;
    }
    if (!::IsWindow(hWnd)) continue;
    DWORD_PTR resultado = 0;
    ::SendMessageTimeout(hWnd, WM_CLOSE, 0, 0, SMTO_NORMAL | SMTO_ABORTIFHUNG, kEsperaCierreMs, &resultado);
  }
  if (CWinApp* app = AfxGetApp()) app->CloseAllDocuments(FALSE);
}

std::vector<CWnd*> CWksManager::GetVentanas() const { return m_aVentanas.Snapshot(); }

int CWksManager::GetNumVentanas() const { return static_cast<int>(m_aVentanas.GetSize()); }

BOOL CWksManager::EstaRegistrada(const CWnd* pWnd) const { return m_aVentanas.Find(pWnd) >= 0 ? TRUE : FALSE; }

// ---------------------------------------------------------------------------------------------
// Name, folder and state

void CWksManager::Inicializa() {
  m_strNombre = kNombreSinTitulo;
  m_strDirectorio = CarpetaWorkspaces();
  m_strExtension = kExtensionWorkspace;
  m_bAbierto = false;
  m_bModificado = false;
  m_bSinNombre = TRUE;
  m_bNuevo = FALSE;
  m_bReemplazarArchivo = FALSE;
  {
    CSingleLock lock(m_aVentanas.GetSyncObject(), TRUE);
    m_aVentanas.RemoveAll();
    m_hVentanas.clear();
  }
  m_aTrabajo.RemoveAll();
}

CString CWksManager::GetRuta() const { return m_strDirectorio + m_strNombre + m_strExtension; }

void CWksManager::SetRuta(const CString& ruta) {
  const std::string_view texto = ruta.View();
  const std::size_t separador = UltimoSeparador(texto);
  std::string_view archivo = separador == std::string_view::npos ? texto : texto.substr(separador + 1);
  const std::size_t punto = archivo.rfind('.');
  if (punto != std::string_view::npos) {
    m_strExtension = archivo.substr(punto);
    archivo = archivo.substr(0, punto);
  }
  if (separador != std::string_view::npos) m_strDirectorio = Carpeta(texto, separador);
  m_strNombre = archivo;
  m_bSinNombre = FALSE;
  m_bReemplazarArchivo = FALSE;
}

void CWksManager::SetDirectorio(const CString& ruta) {
  const std::string_view texto = ruta.View();
  const std::size_t separador = UltimoSeparador(texto);
  if (separador != std::string_view::npos) m_strDirectorio = Carpeta(texto, separador);
}

void CWksManager::SetExtension(const CString& extension) {
  if (extension.IsEmpty() || extension[0] == '.') m_strExtension = extension;
  else m_strExtension = CString(".") + extension;
}

// ---------------------------------------------------------------------------------------------
// The workspace file

namespace {

// Shows the text of a failed storage call on the file `ruta`.
void AvisoStorage(HRESULT hr, const CString& ruta) {
  AfxMessageBox(orv::TextoErrorStorage(hr, ruta), MB_OK | MB_ICONEXCLAMATION);
}

// Opens the sub-storage `nombre` of `padre`, creating it when it is not there.
HRESULT AbrirOCrearStorage(IStorage* padre, const char* nombre, IStorage** ppStorage) {
  HRESULT hr = padre->OpenStorage(nombre, nullptr, kModoExclusivo, nullptr, 0, ppStorage);
  if (hr == STG_E_FILENOTFOUND) hr = padre->CreateStorage(nombre, STGM_CREATE | kModoExclusivo, 0, 0, ppStorage);
  return hr;
}

// The text fields of a record read from a file end within their 260 bytes, whatever the file held.
void TerminarTextos(tagVERSION_DOCUMENTO& v) {
  for (char* texto : {v.Nombre, v.Fabricante, v.Descripcion, v.Idioma}) texto[sizeof v.Nombre - 1] = '\0';
}

}  // namespace

IStorage* CWksManager::GetStorage(int nTipo) const {
  switch (nTipo) {
    case STORAGE_RAIZ: return m_pRaiz;
    case STORAGE_GRAFICOS: return m_pGraficos;
    case STORAGE_TEMPORAL: return m_pTemporal;
    default: return nullptr;
  }
}

BOOL CWksManager::AbrirArchivo(int bCrear) {
  if (m_pRaiz) return m_pArchivoComandos != nullptr;  // open already: the holder closes it
  const CString ruta = GetRuta();
  m_bArchivoEscritura = bCrear ? TRUE : FALSE;
  try {
    if (!VerifyPath(CarpetaWorkspaces())) return FALSE;
    BOOL bNuevo = FALSE;
    HRESULT hr = S_OK;
    if (m_bReemplazarArchivo) {
      // The file at the path belongs to another workspace: this one has nothing to read there yet.
      if (!bCrear) return FALSE;
      bNuevo = TRUE;
    } else {
      // The file is opened transacted: a save writes it once, whole, when it closes (the charts'
      // storages commit into it meanwhile), and a reading opening is never committed, so whatever an
      // open makes in the file (a missing "Graphics" or "Temp", a chart's storage) is dropped.
      hr = StgOpenStorage(ruta, nullptr, STGM_TRANSACTED | kModoExclusivo, nullptr, 0, &m_pRaiz);
      if (hr == STG_E_FILENOTFOUND) {
        if (!bCrear) return FALSE;
        bNuevo = TRUE;
      } else if (FAILED(hr)) {
        if (bCrear) AvisoStorage(hr, ruta);
        else AfxMessageBox(orv::TextoErrorStorageApertura(hr, ruta, m_strExtension), MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
      }
    }
    if (bNuevo) {
      // A new file reaches the disk (replacing what is at the path) only when it is first written
      // whole: a failed or refused first write leaves the disk as it was.
      hr = orv::StgCreateDocfileOnCommit(ruta, STGM_TRANSACTED | kModoExclusivo, &m_pRaiz);
      if (FAILED(hr)) {
        AvisoStorage(hr, ruta);
        return FALSE;
      }
      m_bRaizPorReemplazar = TRUE;
      COleStreamFile version;
      CFileException error;
      if (!version.CreateStream(m_pRaiz, kStreamVersion, CFile::modeReadWrite | CFile::shareExclusive | CFile::modeCreate,
                                &error))
        AfxThrowFileException(error.m_cause, error.m_lOsError, kStreamVersion);
      version.Write(&m_version, sizeof m_version);
    } else {
      COleStreamFile version;
      if (version.OpenStream(m_pRaiz, kStreamVersion, CFile::modeRead | CFile::shareExclusive)) {
        tagVERSION_DOCUMENTO leida;
        if (version.Read(&leida, sizeof leida) == sizeof leida) {
          TerminarTextos(leida);
          m_version = leida;
        }
      }
    }
    for (auto [nombre, destino] : {std::pair{kStorageGraficos, &m_pGraficos}, std::pair{kStorageTemporal, &m_pTemporal}}) {
      hr = AbrirOCrearStorage(m_pRaiz, nombre, destino);
      if (FAILED(hr)) {
        AvisoStorage(hr, ruta);
        CerrarArchivo(FALSE);
        return FALSE;
      }
    }
    // The command list: written into "Temp" and copied to the root when complete, read from the root.
    const BOOL bAbierto =
        bCrear ? m_streamComandos.CreateStream(m_pTemporal, kStreamComandosTmp)
               : m_streamComandos.OpenStream(m_pRaiz, kStreamComandos, CFile::modeRead | CFile::shareExclusive);
    if (!bAbierto) return FALSE;  // the storages stay open for a chart document's request
    m_pArchivoComandos =
        std::make_unique<CArchive>(&m_streamComandos, bCrear ? CArchive::store : CArchive::load, kBufferArchivo);
    return TRUE;
  } catch (CException* e) {
    e->ReportError();
    e->Delete();
    CerrarArchivo(FALSE);
    return FALSE;
  }
}

BOOL CWksManager::CerrarArchivo(BOOL bConfirmar) {
  BOOL bLimpio = TRUE;
  // The archive and the stream first: a failure to write what they still hold is a failed close.
  try {
    if (const std::unique_ptr<CArchive> archivo = std::move(m_pArchivoComandos)) {
      if (bConfirmar) archivo->Close();
      else archivo->Abort();
    }
  } catch (CException* e) {
    e->Delete();
    bLimpio = FALSE;
  }
  try {
    if (m_streamComandos.IsStreamOpen()) m_streamComandos.Close();
  } catch (CException* e) {
    e->Delete();
    bLimpio = FALSE;
  }
  for (IStorage** storage : {&m_pGraficos, &m_pTemporal}) {
    if (*storage) std::exchange(*storage, nullptr)->Release();
  }
  if (m_pRaiz) {
    IStorage* raiz = std::exchange(m_pRaiz, nullptr);
    const CString ruta = GetRuta();
    if (bConfirmar && bLimpio && m_bArchivoEscritura) {
      // Committing here (rather than leaving it to the release) lets a failed write be told.
      const HRESULT hr = raiz->Commit(STGC_DEFAULT);
      if (FAILED(hr)) {
        AvisoStorage(hr, ruta);
        bLimpio = FALSE;
      } else if (m_bRaizPorReemplazar) {
        m_bReemplazarArchivo = FALSE;  // the workspace's own file is on the disk now
      }
    }
    raiz->Release();
    m_bRaizPorReemplazar = FALSE;
    m_bArchivoEscritura = FALSE;
  }
  return bLimpio;
}

int CWksManager::AbrirStorage(int bCrear, int bPedirNombre) {
  if (m_pRaiz) return STORAGE_YA_ABIERTO;
  if (bPedirNombre) {
    if (AsignarNombre() != WKS_HECHO) ThrowQuestionException(PREGUNTA_SIN_NOMBRE);
    bCrear = 1;
  }
  AbrirArchivo(bCrear);
  // Without a command list the storages may still be open: a chart document uses them all the same.
  return m_pRaiz ? STORAGE_ABIERTO : STORAGE_ERROR;
}

BOOL CWksManager::CerrarStorage(BOOL bEscrituraCorrecta) {
  if (!m_pRaiz && !m_pArchivoComandos && !m_streamComandos.IsStreamOpen()) return TRUE;
  return CerrarArchivo(bEscrituraCorrecta);
}

int CWksManager::AsignarNombre() {
  if (!m_bSinNombre) return WKS_HECHO;
  if (AfxMessageBox(kPreguntaNombre, MB_YESNOCANCEL | MB_ICONQUESTION) != IDYES) return WKS_SIN_NOMBRE;
  // The dialog offers the current path: its folder must be there for the dialog to start in it.
  VerifyPath(m_strDirectorio);
  CString elegida;
  if (DialogoGuardar(GetRuta(), 0, elegida) != IDOK) return WKS_CANCELADO;
  SetRuta(elegida);
  // A file already there is not emptied now: the workspace's first successful write replaces it.
  m_bReemplazarArchivo = TRUE;
  return WKS_HECHO;
}

CString CWksManager::CarpetaWorkspaces() { return GetAppDirectory() + kCarpetaWorkspaces; }

int CWksManager::DialogoGuardar(const CString& propuesta, DWORD dwFlags, CString& elegida) {
  CFileDialog dlg(FALSE, "fgw", propuesta, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | dwFlags, kFiltroWorkspaces);
  if (dlg.DoModal() != IDOK) return IDCANCEL;
  elegida = dlg.GetPathName();
  return IDOK;
}
