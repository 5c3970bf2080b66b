/*
 * Runs the application's message loop together with the VBA host held in m_host. Run enters
 * BucleMensajes, which asks the host's component manager whether to go on, pumps messages, and
 * offers idle time to host and framework before sleeping. The loop depth and the main-loop mark
 * live in m_host and decide when a pending close runs. IniciarVba must come before PostIniciarVba,
 * which does nothing unless m_nEstadoVba is kVbaDisponible.
 */
#include "vbahost/winappvba.h"

#include "base/exceptions.h"
#include "base/msgbox.h"
#include "ui/core/msgloop.h"
#include "ui/core/wnd.h"
#include "vbahost/barrasvbe.h"
#include "vbahost/integracionvbe.h"
#include "vbahost/tiposvba.h"

BOOL bEsperaVba = FALSE;

IMPLEMENT_DYNAMIC(CWinAppVba, CWinApp)

CWinAppVba::CWinAppVba(const char* lpszAppName)
    : CWinApp(lpszAppName), m_host(this), m_pIntegracion(std::make_unique<CIntegracionVbe>(this)) {}

CWinAppVba::~CWinAppVba() { m_host.Cerrar(); }

int CWinAppVba::Run() {
  m_nThreadID = GetCurrentThreadId();
  BucleMensajes(nullptr, 1);
  return ExitInstance();
}

BOOL CWinAppVba::BucleMensajes(BOOL* pContinuar, int razon) {
  ++m_host.m_nProfundidadBucle;
  if (razon != 0 && m_host.m_nMarcaBuclePrincipal == 0) m_host.m_nMarcaBuclePrincipal = m_host.m_nProfundidadBucle;
  LONG lIdleCount = 0;
  BOOL bIdle = TRUE;
  BOOL bSalida = FALSE;
  MSG peek;
  for (;;) {
    if (CGestorComponentesVba* gestor = m_host.GetComponentManager()) {
      BOOL continuar = TRUE;
      gestor->ContinuarBucle(razon, &continuar);
      if (!continuar) {
        if (pContinuar) *pContinuar = FALSE;
        break;
      }
    }
    if (orv::PeekNextMessage(peek, false)) {
      if (!PumpMessage()) {
        bSalida = TRUE;
        break;
      }
      if (IsIdleMessage(&m_msgCur)) {
        lIdleCount = 0;
        bIdle = TRUE;
      }
      continue;
    }
    if (orv::PeekNextMessage(peek, false)) continue;
    // OnIdle gets 0, 1, 2 and so on until it returns FALSE; the loop then sleeps between messages
    // until one that IsIdleMessage accepts restarts the count.
    if (bIdle) {
      if (OnIdle(lIdleCount++)) continue;
      bIdle = FALSE;
    }
    if (CGestorComponentesVba* gestor = m_host.GetComponentManager()) gestor->AntesDeEsperar();
    orv::WaitForInput(INFINITE);
  }
  // A loop of the runtime that met WM_QUIT leaves it for the loops around it.
  if (bSalida && m_host.m_nProfundidadBucle > 1) ::PostQuitMessage(m_nExitCode);
  if (razon != 0 && m_host.m_nProfundidadBucle == m_host.m_nMarcaBuclePrincipal) m_host.m_nMarcaBuclePrincipal = 0;
  --m_host.m_nProfundidadBucle;
  // Compared after the decrement: with the main loop at depth 1, leaving a loop at depth 2 gives 1
  // == 1 and runs the pending close. Leaving the main loop itself has just cleared the mark, so 0
  // == 0 runs it too.
  if (m_host.m_nProfundidadBucle == m_host.m_nMarcaBuclePrincipal) m_host.EjecutarCierrePendiente();
  return bSalida;
}

BOOL CWinAppVba::OnIdle(LONG lCount) {
  if (lCount < 0) return CWinApp::OnIdle(lCount);
  BOOL bMas = FALSE;
  m_host.ProcesarIdle(&bMas, lCount != 1, lCount > 0, lCount > 0);
  const BOOL app = CWinApp::OnIdle(lCount);
  // While the host reports more work the loop never reaches its own wait, so later passes pause
  // here to avoid spinning.
  if (lCount > kPasadasAntesDeEsperar && bMas) orv::WaitForInput(kEsperaConHostMs);
  return bMas || app;
}

BOOL CWinAppVba::PreTranslateMessage(MSG* pMsg) {
  if (CGestorComponentesVba* gestor = m_host.GetComponentManager()) {
    BOOL tratado = FALSE;
    gestor->PreTraducir(pMsg, &tratado);
    if (tratado) return TRUE;
  }
  // The message is dispatched here, and TRUE keeps the pump from dispatching it again.
  if (!m_host.GetPreTraduccion()) {
    ::TranslateMessage(pMsg);
    ::DispatchMessage(pMsg);
    return TRUE;
  }
  return CWinApp::PreTranslateMessage(pMsg);
}

int CWinAppVba::ExitInstance() {
  m_host.Cerrar();
  return CWinApp::ExitInstance();
}

BOOL CWinAppVba::IniciarOle() { return TRUE; }

void CWinAppVba::MostrarIde() {
  if (CRuntimeVba* runtime = m_host.GetRuntime()) runtime->SetVisible(TRUE);
}

HRESULT CWinAppVba::IniciarVba(CWnd* pPrincipal, const CString& nombre) {
  HRESULT hr = E_FAIL;
  try {
    hr = m_host.Crear(pPrincipal ? pPrincipal->GetSafeHwnd() : nullptr, nombre, kIdiomaHost);
  } catch (CException* e) {
    e->Delete();
    hr = E_FAIL;
  } catch (...) {
    hr = E_FAIL;
  }
  // The caller gets S_OK even on failure; kSinVba is what makes PostIniciarVba return at once.
  if (FAILED(hr)) {
    m_host.Cerrar();
    m_nEstadoVba = kSinVba;
  }
  return S_OK;
}

HRESULT CWinAppVba::PostIniciarVba() {
  if (m_nEstadoVba != kVbaDisponible) return S_OK;
  HRESULT hr = RegistrarTiposProyecto(m_host);
  if (SUCCEEDED(hr)) hr = m_host.RegistrarComponente();
  if (FAILED(hr)) {
    MostrarMensajeError(static_cast<DWORD>(hr));
    return hr;
  }
  CIntegracionVbe& integracion = GetIntegracionVbe();
  integracion.RefrescarNombresVbe();
  integracion.VerificarVbe();
  integracion.PersonalizarVbe();
  integracion.TomarBotonesVbe();
  integracion.ConectarEventosVbe();
  return S_OK;
}
