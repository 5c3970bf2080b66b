#include "vbahost/dlgespera.h"

#include <algorithm>

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/sentcalls.h"
#include "ui/core/resources.h"
#include "ui/core/timers.h"
#include "ui/core/winuser.h"
#include "vbahost/threadbase.h"
#include "vbahost/winappvba.h"

namespace {

// The GUI's wait looks at the window layer's clock this often while nothing wakes it (a manual
// clock moves only by hand, so the wait cannot sleep until the window is due).
constexpr DWORD kTramoEsperaMs = 20;
// How long the worker waits for the hidden loop to appear and to close once told to end (the GUI
// thread reaches its loop right after posting a request; this only bounds a GUI that never does).
constexpr DWORD kEsperaVentanaDepuracionMs = 10000;

const orv::ResourceRegistration kRecursos("vbahost", [](orv::ResourceTable& t) {
  orv::DialogTemplate espera;
  espera.rect = CRect(0, 0, 13, 9);
  espera.style = WS_POPUP | DS_SETFONT;  // hidden: it needs no parent
  espera.fontFace = "MS Sans Serif";
  espera.pointSize = 8;
  t.AddDialog(IDD_ESPERA_VBA, espera);
  t.AddDialog(IDD_CALCULANDO_VBA,
              orv::ModalDialogTemplate("Orvantis", CRect(0, 0, 200, 52),
                                       {
                                           {"Static", IDC_CALCULANDO_TEXTO, "", CRect(8, 8, 192, 26),
                                            orv::kHijo | SS_LEFT | SS_NOPREFIX, 0},
                                           {"Button", IDC_CALCULANDO_DETENER, "Detener", CRect(140, 32, 192, 46),
                                            orv::kHijo | WS_TABSTOP | BS_PUSHBUTTON, 0},
                                       }));
});

// bEsperaVba for the length of a loop (nested loops keep it set until the outer one ends).
class CMarcaEspera {
public:
  CMarcaEspera() : m_bAnterior(bEsperaVba) { bEsperaVba = TRUE; }
  ~CMarcaEspera() {
    bEsperaVba = m_bAnterior;
    // The workers' reports held back while the program waited are told now.
    if (!bEsperaVba) PublicarErroresDiferidos();
  }
  CMarcaEspera(const CMarcaEspera&) = delete;
  CMarcaEspera& operator=(const CMarcaEspera&) = delete;

private:
  BOOL m_bAnterior;
};

}  // namespace

// ---- CDlgEspera ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgEspera, CDialog)
ON_MESSAGE(WM_VBA_FIN_ESPERA, &CDlgEspera::OnFinEspera)
END_MESSAGE_MAP()

CDlgEspera::CDlgEspera(CWnd* pParent) : CDialog(IDD_ESPERA_VBA, pParent) {}

CDlgEspera::~CDlgEspera() {
  if (m_hWnd != nullptr) DestroyWindow();
}

bool CDlgEspera::Terminado() const { return m_bFin.load() || (m_terminado && m_terminado()); }

int CDlgEspera::Iniciar(const std::function<bool()>& terminado) {
  if (m_nContador < 1) ++m_nContador;
  if (m_nContador != 1) return m_nContador;
  // The previous loop's WM_CLOSE was processed (bounded: a worker that vanished mid-close).
  m_Evento.Wait(kEsperaVentanaDepuracionMs);
  m_terminado = terminado;
  if (Terminado()) {
    m_bFin = false;
    return m_nContador;
  }
  CMarcaEspera marca;
  if (m_hWnd != nullptr || Create(IDD_ESPERA_VBA, m_pParentWnd)) {
    m_hVentana = m_hWnd;
    if (!Terminado()) RunModalLoop(0);
  }
  // A modal driver that ended the loop early (nobody to work it) leaves a plain dispatching loop.
  while (!Terminado()) {
    orv::WaitForInput(kTramoEsperaMs);
    orv::PumpPendingMessages();
  }
  m_hVentana = nullptr;
  if (m_hWnd != nullptr) DestroyWindow();
  m_Evento.SetEvent();
  m_bFin = false;
  m_terminado = nullptr;
  return m_nContador;
}

int CDlgEspera::Finalizar() {
  if (m_nContador > 0) --m_nContador;
  if (m_nContador != 0) return m_nContador;
  m_Evento.ResetEvent();
  m_bFin = true;
  // The loop may not run yet: it sees m_bFin when it starts. When it runs, close it and wait
  // until the GUI thread processed the close.
  const ULONGLONG limite = GetTickCount64() + kEsperaVentanaDepuracionMs;
  HWND h = m_hVentana.load();
  if (h != nullptr && ::IsWindow(h) && ::PostMessage(h, WM_CLOSE, 0, 0)) {
    m_Evento.Wait(static_cast<DWORD>(std::max<LONGLONG>(0, static_cast<LONGLONG>(limite - GetTickCount64()))));
  } else {
    m_Evento.SetEvent();
  }
  return m_nContador;
}

void CDlgEspera::Despertar() {
  HWND h = m_hVentana.load();
  if (h != nullptr) ::PostMessage(h, WM_VBA_FIN_ESPERA, 0, 0);
}

BOOL CDlgEspera::OnInitDialog() {
  CDialog::OnInitDialog();
  ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CDlgEspera::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;  // swallowed
  return CDialog::PreTranslateMessage(pMsg);
}

BOOL CDlgEspera::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_CLOSE) {
    OnClose();
    if (pResult) *pResult = 0;
    return TRUE;
  }
  return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CDlgEspera::OnClose() {
  if (ContinueModal()) EndModalLoop(IDOK);
  m_Evento.SetEvent();
}

LRESULT CDlgEspera::OnFinEspera(WPARAM, LPARAM) {
  if (Terminado() && ContinueModal()) EndModalLoop(IDOK);
  return 0;
}

// ---- CDlgCalculando ------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgCalculando, CDialog)
ON_BN_CLICKED(IDC_CALCULANDO_DETENER, &CDlgCalculando::OnDetener)
ON_MESSAGE(WM_VBA_FIN_ESPERA, &CDlgCalculando::OnFinEspera)
END_MESSAGE_MAP()

CDlgCalculando::CDlgCalculando(const CString& texto, std::function<bool()> terminado, std::atomic<HWND>& ventana,
                               std::function<void()> detener, CWnd* pParent)
    : CDialog(IDD_CALCULANDO_VBA, pParent), m_strTexto(texto), m_terminado(std::move(terminado)),
      m_hVentana(ventana), m_detener(std::move(detener)) {}

CString CDlgCalculando::Texto(const CString& nombre, const CString& simbolo) {
  return "Calculando «" + nombre + "»" + (simbolo.IsEmpty() ? CString() : " en " + simbolo) + "…";
}

BOOL CDlgCalculando::OnInitDialog() {
  CDialog::OnInitDialog();
  SetDlgItemText(IDC_CALCULANDO_TEXTO, m_strTexto);
  m_hVentana = m_hWnd;
  // The answer may have come while the window was being made.
  if (m_terminado && m_terminado()) {
    EndDialog(IDOK);
    return TRUE;
  }
  // Shown now, where it goes: a box that comes up inside the loop before it first idles (a
  // worker's MsgBox, another window's) would keep it hidden, and its "Detener" out of reach.
  CenterWindow();
  ShowWindow(SW_SHOWNORMAL);
  return TRUE;
}

BOOL CDlgCalculando::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  if (message == WM_DESTROY) m_hVentana = nullptr;
  return CDialog::OnWndMsg(message, wParam, lParam, pResult);
}

void CDlgCalculando::OnDetener() {
  // The calculation stops now, even when a loop nested in this window's keeps it open a while.
  if (m_detener) m_detener();
  EndDialog(IDC_CALCULANDO_DETENER);
}

LRESULT CDlgCalculando::OnFinEspera(WPARAM, LPARAM) {
  if (m_terminado && m_terminado() && ContinueModal()) EndDialog(IDOK);
  return 0;
}

// ---- CEsperaCalculo ------------------------------------------------------------------------------

bool CEsperaCalculo::Esperar(const CString& texto, const std::function<bool()>& terminado, DWORD dwVentanaMs,
                             const std::function<void()>& detener) {
  if (!orv::IsGuiThread()) {
    // A worker asking for another user item: a plain wait.
    std::unique_lock lk(m_Mutex);
    m_Cond.wait(lk, [&] { return terminado(); });
    return true;
  }
  const DWORD hilo = GetCurrentThreadId();
  const DWORD anterior = m_dwHilo.exchange(hilo);
  struct Restaurar {
    std::atomic<DWORD>& h;
    DWORD v;
    ~Restaurar() { h = v; }
  } restaurar{m_dwHilo, anterior};

  ULONGLONG inicio = orv::UiClockNow();
  for (;;) {
    if (orv::WaitServingSentCalls(terminado, kTramoEsperaMs)) return true;
    if (orv::UiClockNow() - inicio < dwVentanaMs) continue;
    int r = 0;
    bool detenido = false;
    {
      CMarcaEspera marca;
      CDlgCalculando dlg(texto, terminado, m_hVentana, [&detenido, &detener] {
        detenido = true;
        if (detener) detener();
      });
      r = static_cast<int>(dlg.DoModal());
    }
    m_hVentana = nullptr;
    if (detenido || r == static_cast<int>(IDC_CALCULANDO_DETENER)) return false;
    // Closed without "Detener" (Escape, the close box, nobody to answer it): the wait goes on, and
    // the window comes back after the same time.
    inicio = orv::UiClockNow();
  }
}

bool CEsperaCalculo::EsperarHasta(const std::function<bool()>& terminado, DWORD dwMs) {
  if (!orv::IsGuiThread()) {
    std::unique_lock lk(m_Mutex);
    if (dwMs == INFINITE) {
      m_Cond.wait(lk, [&] { return terminado(); });
      return true;
    }
    return m_Cond.wait_for(lk, std::chrono::milliseconds(dwMs), [&] { return terminado(); });
  }
  const DWORD anterior = m_dwHilo.exchange(GetCurrentThreadId());
  const bool r = orv::WaitServingSentCalls(terminado, dwMs);
  m_dwHilo = anterior;
  return r;
}

void CEsperaCalculo::Despertar() {
  { std::lock_guard lk(m_Mutex); }
  m_Cond.notify_all();
  if (const DWORD hilo = m_dwHilo.load()) orv::WakeSentCallWaiter(hilo);
  if (HWND h = m_hVentana.load()) ::PostMessage(h, WM_VBA_FIN_ESPERA, 0, 0);
}
