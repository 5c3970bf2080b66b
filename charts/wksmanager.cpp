#include "charts/wksmanager.h"

#include "ui/commctrl.h"
#include "ui/winapp.h"
#include "ui/wnd.h"
#include "utilkit/appdir.h"

#include <string>
#include <string_view>
#include <utility>

namespace {

constexpr const char* kNombreSinTitulo = "Default";
constexpr const char* kCarpetaWorkspaces = "Documentos/Workspace/";
constexpr const char* kExtensionWorkspace = ".fgw";
// How long CerrarVentanas waits for each window to handle its WM_CLOSE.
constexpr UINT kEsperaCierreMs = 5000;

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
  m_strDirectorio = GetAppDirectory() + kCarpetaWorkspaces;
  m_strExtension = kExtensionWorkspace;
  m_bAbierto = false;
  m_bModificado = false;
  m_bSinNombre = TRUE;
  m_bNuevo = FALSE;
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
// Operations

int CWksManager::Cerrar(BOOL bMantenerVentanas) {
  m_bAbierto = false;
  if (!bMantenerVentanas) CerrarVentanas();
  return WKS_SIN_WORKSPACE;
}

int CWksManager::Abrir() { return WKS_ERROR_ARCHIVO; }
