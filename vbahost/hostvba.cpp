/*
 * Owns the user-code runtime and links it to the application's windows and message loops. Crear
 * obtains the runtime from the installed factory and configures it, RegistrarComponente then adds
 * the component manager, and Cerrar undoes both. Calls from the runtime arrive at CHostVbaSitio,
 * which passes them to the application or its CHostVba; the main frame's activation, enabling and
 * close events travel the other way. Without a runtime or manager, the event and idle methods fall
 * back to harmless answers.
 */
#include "vbahost/hostvba.h"

#include "ui/core/wnd.h"
#include "vbahost/winappvba.h"

#include <mutex>
#include <utility>

namespace {

constexpr HRESULT kClaseNoRegistrada = static_cast<HRESULT>(0x80040154u);  // no runtime to create

std::mutex g_fabricaMutex;
FabricaRuntimeVba g_fabrica;

}  // namespace

CGestorComponentesVba::~CGestorComponentesVba() = default;
CRuntimeVba::~CRuntimeVba() = default;

FabricaRuntimeVba SetFabricaRuntimeVba(FabricaRuntimeVba fabrica) {
  std::lock_guard<std::mutex> lock(g_fabricaMutex);
  // After the swap the parameter holds the previous factory, which goes back to the caller.
  std::swap(g_fabrica, fabrica);
  return fabrica;
}

FabricaRuntimeVba GetFabricaRuntimeVba() {
  std::lock_guard<std::mutex> lock(g_fabricaMutex);
  // Returns a copy, so Crear runs the factory without holding the mutex.
  return g_fabrica;
}

// ---- the host object ----------------------------------------------------------------------------

HRESULT CHostVbaSitio::EjecutarIdle() {
  BOOL mas = FALSE;
  m_pApp->GetHost().ProcesarIdle(&mas, TRUE, TRUE, TRUE);
  return S_OK;
}

HRESULT CHostVbaSitio::DeshabilitarModeless() {
  m_pApp->GetHost().DeshabilitarModeless();
  return S_OK;
}

HRESULT CHostVbaSitio::HabilitarModeless() {
  m_pApp->GetHost().HabilitarModeless();
  return S_OK;
}

HRESULT CHostVbaSitio::UsarDespachoDirecto() {
  // Lasts until the next WM_ACTIVATE, where OnActivarApp turns pre-translation on again.
  m_pApp->GetHost().SetPreTraduccion(FALSE);
  return S_OK;
}

HRESULT CHostVbaSitio::BucleMensajes(BOOL* pContinuar) {
  m_pApp->BucleMensajes(pContinuar, 0);
  return S_OK;
}

// ---- the host -----------------------------------------------------------------------------------

CHostVba::~CHostVba() { Cerrar(); }

HRESULT CHostVba::Crear(HWND hwndPrincipal, const CString& nombre, DWORD lcid) {
  FabricaRuntimeVba fabrica = GetFabricaRuntimeVba();
  std::unique_ptr<CRuntimeVba> runtime = fabrica ? fabrica() : nullptr;
  if (!runtime) return kClaseNoRegistrada;
  // Stored before the setup steps so that Cerrar can release it if one of them fails,
  // PostIniciarVba included.
  m_pRuntime = std::move(runtime);
  m_hwndPrincipal = hwndPrincipal;
  HRESULT hr = m_pRuntime->SetVentanaHost(hwndPrincipal);
  if (SUCCEEDED(hr)) hr = m_pRuntime->SetNombreHost(nombre);
  if (SUCCEEDED(hr)) hr = m_pRuntime->SetIdioma(lcid);
  if (SUCCEEDED(hr)) {
    m_pSitio = std::make_unique<CHostVbaSitio>(m_pApp);
    hr = m_pRuntime->AdjuntarHost(m_pSitio.get());
  }
  if (SUCCEEDED(hr) && m_pApp) hr = m_pApp->PostIniciarVba();
  if (FAILED(hr)) Cerrar();
  return hr;
}

HRESULT CHostVba::RegistrarComponente() {
  if (!m_pRuntime) return E_UNEXPECTED;
  m_pComponente = std::make_unique<CHostVbaComponente>(m_pApp);
  const HRESULT hr = m_pRuntime->RegistrarComponente(m_pComponente.get(), &m_dwCookie);
  if (FAILED(hr)) return hr;
  m_pGestor = m_pRuntime->GetGestorComponentes();
  // The cookie is kept on this path, so Cerrar still revokes the component.
  if (!m_pGestor) return E_NOINTERFACE;
  m_pGestor->HostActivo();
  return S_OK;
}

void CHostVba::Cerrar() {
  // Revoked while component and runtime still exist; a zero cookie means nothing is registered.
  // Every member is cleared, so a second call, as from the destructor, does nothing.
  if (m_pRuntime && m_dwCookie != 0) {
    m_pRuntime->RevocarComponente(m_dwCookie);
    m_dwCookie = 0;
  }
  m_pSitio.reset();
  m_pGestor = nullptr;
  m_pComponente.reset();
  if (m_pRuntime) {
    m_pRuntime->Liberar();
    m_pRuntime.reset();
  }
}

orv::vba::Vbe* CHostVba::GetVbe() const { return m_pRuntime ? m_pRuntime->GetVbe() : nullptr; }

orv::vbaeditor::EditorVba* CHostVba::GetEditor() const { return m_pRuntime ? m_pRuntime->GetEditor() : nullptr; }

void CHostVba::OnActivarApp(WPARAM wParam) {
  // The low word is 0 when the window is being deactivated; the manager hears only of activation.
  if (LOWORD(wParam) != 0 && m_pGestor) m_pGestor->HostActivo();
  m_bPreTraduccion = TRUE;
}

void CHostVba::OnHabilitarVentana(BOOL habilitada) {
  // Skips the WM_ENABLE that HabilitarPrincipal causes itself, which would otherwise be reported
  // as a modal state.
  if (m_bHabilitacionPropia || !m_pGestor) return;
  m_pGestor->EstadoModal(habilitada ? FALSE : TRUE);
}

void CHostVba::PuedeTerminar(BOOL* pPuede, HWND hwnd) {
  if (!pPuede) return;
  if (!hwnd) hwnd = m_hwndPrincipal;
  if (!m_pRuntime) {
    *pPuede = TRUE;
    return;
  }
  BOOL puede = TRUE;
  // A failed query counts as a refusal. With the main-loop mark at 1, a refusal at depth 2 is
  // deferred and one at depth 1 is not; a pending close of the main window is not replaced.
  if (FAILED(m_pRuntime->PuedeTerminar(&puede))) puede = FALSE;
  *pPuede = puede ? TRUE : FALSE;
  // Deferred only when the question came from inside a loop of the runtime: at the main loop's
  // level the refusal is the answer (a user who cancelled keeps the program open for good).
  if (!*pPuede && m_nProfundidadBucle > m_nMarcaBuclePrincipal && m_hwndCierrePendiente != m_hwndPrincipal)
    m_hwndCierrePendiente = hwnd;
}

void CHostVba::ProcesarIdle(BOOL* pMas, BOOL periodico, BOOL prioritario, BOOL noPeriodico) {
  BOOL mas = FALSE;
  if (m_pGestor) {
    if (periodico) mas = m_pGestor->Idle(kIdlePeriodico);
    if (!mas && prioritario) mas = m_pGestor->Idle(kIdlePrioritario);
    if (!mas && noPeriodico) mas = m_pGestor->Idle(kIdleNoPeriodico);
  }
  if (pMas) *pMas = mas ? TRUE : FALSE;
}

void CHostVba::HabilitarPrincipal(BOOL habilitar) {
  CWnd* principal = m_hwndPrincipal ? CWnd::FromHandle(m_hwndPrincipal) : nullptr;
  if (!principal || !::IsWindow(m_hwndPrincipal)) return;
  // EnableWindow sends WM_ENABLE before it returns, so the flag need only cover this call.
  m_bHabilitacionPropia = TRUE;
  principal->EnableWindow(habilitar);
  m_bHabilitacionPropia = FALSE;
}

void CHostVba::DeshabilitarModeless() {
  // Requests nest: of two disables and two enables, only the first and the last touch the window.
  if (++m_nContadorModeless == 1) HabilitarPrincipal(FALSE);
}

void CHostVba::HabilitarModeless() {
  // Ignores a surplus enable, which would make the counter negative and spoil the next disable.
  if (m_nContadorModeless <= 0) return;
  if (--m_nContadorModeless == 0) HabilitarPrincipal(TRUE);
}

void CHostVba::EjecutarCierrePendiente() {
  if (!m_hwndCierrePendiente) return;
  const HWND hwnd = m_hwndCierrePendiente;
  // Cleared so that one refusal leads to one new WM_CLOSE; if that is refused inside a loop too,
  // PuedeTerminar sets it again.
  m_hwndCierrePendiente = nullptr;
  ::PostMessage(hwnd, WM_CLOSE, 0, 0);
}
