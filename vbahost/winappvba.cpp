#include "vbahost/winappvba.h"

#include "base/exceptions.h"
#include "ui/core/msgloop.h"

#include <mutex>
#include <utility>

namespace {

std::mutex g_fabricaMutex;
FabricaHostVba g_fabrica;

FabricaHostVba Fabrica() {
  std::lock_guard<std::mutex> lock(g_fabricaMutex);
  return g_fabrica;
}

constexpr DWORD kIdiomaHost = 1033;

}  // namespace

BOOL bEsperaVba = FALSE;

CHostVba::~CHostVba() = default;

FabricaHostVba SetFabricaHostVba(FabricaHostVba fabrica) {
  std::lock_guard<std::mutex> lock(g_fabricaMutex);
  std::swap(g_fabrica, fabrica);
  return fabrica;
}

IMPLEMENT_DYNAMIC(CWinAppVba, CWinApp)

CWinAppVba::CWinAppVba(const char* lpszAppName) : CWinApp(lpszAppName) {}

CWinAppVba::~CWinAppVba() = default;

int CWinAppVba::Run() {
  if (!m_pHostVba) return CWinApp::Run();
  m_nThreadID = GetCurrentThreadId();
  LONG lIdleCount = 0;
  BOOL bIdle = TRUE;
  MSG peek;
  for (;;) {
    while (bIdle && !orv::PeekNextMessage(peek, false)) {
      if (OnIdle(lIdleCount++)) continue;
      // The application is done but the host still wants idle time: wait a little for input,
      // then give it another pass.
      if (m_bHostQuiereIdle && lIdleCount >= kPasadasAntesDeEsperar) {
        orv::WaitForInput(kEsperaConHostMs);
        continue;
      }
      bIdle = FALSE;
    }
    do {
      if (!PumpMessage()) return ExitInstance();
      if (IsIdleMessage(&m_msgCur)) {
        bIdle = TRUE;
        lIdleCount = 0;
      }
    } while (orv::PeekNextMessage(peek, false));
  }
}

BOOL CWinAppVba::OnIdle(LONG lCount) {
  m_bHostQuiereIdle = m_pHostVba && m_pHostVba->OnIdle(lCount);
  const BOOL app = CWinApp::OnIdle(lCount);
  // Within the first passes the host's wish keeps the series going; after them Run waits for
  // input between the host's passes.
  return app || (m_bHostQuiereIdle && lCount < kPasadasAntesDeEsperar);
}

BOOL CWinAppVba::PreTranslateMessage(MSG* pMsg) {
  if (m_pHostVba && m_pHostVba->PreTranslateMessage(pMsg)) return TRUE;
  return CWinApp::PreTranslateMessage(pMsg);
}

int CWinAppVba::ExitInstance() {
  if (m_pHostVba) {
    m_pHostVba->Cerrar();
    m_pHostVba.reset();
  }
  return CWinApp::ExitInstance();
}

BOOL CWinAppVba::IniciarOle() { return TRUE; }

void CWinAppVba::MostrarIde() {
  if (m_pHostVba) m_pHostVba->MostrarIde();
}

HRESULT CWinAppVba::IniciarVba(CWnd* pPrincipal, const CString& nombre) {
  m_pHostVba.reset();
  if (FabricaHostVba fabrica = Fabrica()) {
    try {
      std::unique_ptr<CHostVba> host = fabrica();
      if (host && SUCCEEDED(host->Iniciar(pPrincipal, nombre, kIdiomaHost))) m_pHostVba = std::move(host);
    } catch (CException* e) {
      e->Delete();
    } catch (...) {
    }
  }
  if (!m_pHostVba) m_nEstadoVba = kSinVba;
  return S_OK;
}
