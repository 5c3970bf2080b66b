// The GUI thread's waits for a worker that runs user code.
//
// CEsperaCalculo: the ordinary wait. The GUI serves the calls other threads send it (a user
// MsgBox, a routed grid operation) and nothing else; after a while (2 s) it shows the modal
// "Calculando «nombre»…" window with "Detener" (CDlgCalculando), during whose loop bEsperaVba is 1.
// The wait ends on the answer, on the worker's end, or on "Detener". The worker (or whoever makes
// the wait's condition true) calls Despertar, which wakes the wait at once. "Detener" stops the
// calculation as it is pressed, also while a window that came up inside the wait's loop keeps
// that loop from ending yet: the wait's owner interrupts its worker then and there.
//
// CDlgEspera: the hidden waiting dialog of a user item registered in debug form (its project
// served from the project file). The GUI thread runs its modal loop, never shown, while the
// worker runs user code, so the program keeps dispatching; Escape is swallowed. bEsperaVba is 1
// while the loop runs (winappvba.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "base/cstring.h"
#include "base/sync.h"
#include "base/types.h"
#include "ui/dialogs/dialog.h"

inline constexpr UINT IDD_ESPERA_VBA = 25002;
inline constexpr UINT IDD_CALCULANDO_VBA = 25005;
inline constexpr UINT IDC_CALCULANDO_TEXTO = 25006;
inline constexpr UINT IDC_CALCULANDO_DETENER = 25007;
// Posted to a waiting dialog when its wait is over (the answer came or the worker ended).
inline constexpr UINT WM_VBA_FIN_ESPERA = WM_APP + 0x7F3;

class CDlgEspera : public CDialog {
public:
  explicit CDlgEspera(CWnd* pParent = nullptr);
  ~CDlgEspera() override;

  // GUI: the counter below 1 becomes 1; then, once the previous loop was closed, the hidden modal
  // loop runs until Finalizar (or until `terminado`, checked when the loop starts and whenever the
  // loop is woken, answers true). Returns the counter.
  int Iniciar(const std::function<bool()>& terminado = {});
  // Worker: the counter above 0 becomes 0; then the loop is told to end and, when it runs, this
  // waits until the GUI thread closed it. Returns the counter.
  int Finalizar();
  // Any thread: wakes a running loop so that it checks its condition again.
  void Despertar();
  void Reiniciar() { m_nContador = 0; }

  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
  // Neither Enter nor Escape ends the wait: only its end does.
  void OnOK() override {}
  void OnCancel() override {}
  LRESULT OnFinEspera(WPARAM, LPARAM);
  void OnClose() override;
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

private:
  bool Terminado() const;

  std::atomic<int> m_nContador{0};
  std::atomic<bool> m_bFin{false};       // Finalizar came (for the loop about to run or running)
  std::atomic<HWND> m_hVentana{nullptr};  // the loop's window while it runs
  std::function<bool()> m_terminado;
  CEvent m_Evento{TRUE, TRUE};  // manual reset, signalled at creation: no loop open
};

// The modal "Calculando «nombre» en <símbolo>…" window: a text and "Detener". It ends with IDOK when its
// condition became true (checked at start and on every WM_VBA_FIN_ESPERA), with
// IDC_CALCULANDO_DETENER when the user pressed "Detener" (which first calls `detener`); Enter does
// nothing, and Escape or the close box end it with IDCANCEL (nobody stopped anything: the wait goes
// on without the window). It shows as soon as it is made, not when its loop first idles: a window
// that comes up inside its loop would otherwise keep it from ever showing.
class CDlgCalculando : public CDialog {
public:
  // `texto`: what the window says (Texto).
  CDlgCalculando(const CString& texto, std::function<bool()> terminado, std::atomic<HWND>& ventana,
                 std::function<void()> detener = {}, CWnd* pParent = nullptr);
  BOOL OnInitDialog() override;
  // The calculation's end closes it: with nobody to answer it (off screen, unscripted) it stays
  // until then, and "Detener" is pressed only by a user.
  BOOL EndsByItself() const override { return TRUE; }
  // "Calculando «nombre» en <símbolo>…", "Calculando «nombre»…" without a symbol: each window
  // names the item it waits for and the chart's symbol it runs on.
  static CString Texto(const CString& nombre, const CString& simbolo = CString());

protected:
  void OnOK() override {}
  void OnDetener();
  LRESULT OnFinEspera(WPARAM, LPARAM);
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  DECLARE_MESSAGE_MAP()

private:
  CString m_strTexto;
  std::function<bool()> m_terminado;
  std::atomic<HWND>& m_hVentana;
  std::function<void()> m_detener;
};

// The GUI side of one owner's waits (see the top of this header).
class CEsperaCalculo {
public:
  // Waits until `terminado` answers true; after dwVentanaMs (on the window layer's clock) shows
  // the "Calculando" window, saying `texto` (CDlgCalculando::Texto). True when it ended by
  // `terminado`, false when the user pressed "Detener", which calls `detener` at once (the answer
  // that the stop itself brings counts as no answer). On the GUI thread only; elsewhere it waits
  // plainly (no window, nothing served).
  bool Esperar(const CString& texto, const std::function<bool()>& terminado, DWORD dwVentanaMs,
               const std::function<void()>& detener = {});
  // Waits at most dwMs until `terminado` answers true, with no window: on the GUI thread serving
  // sent calls only, elsewhere plainly. True when it did.
  bool EsperarHasta(const std::function<bool()>& terminado, DWORD dwMs);
  // Any thread: the condition may have changed.
  void Despertar();

private:
  std::atomic<DWORD> m_dwHilo{0};          // the thread waiting in Esperar, 0 none
  std::atomic<HWND> m_hVentana{nullptr};   // the "Calculando" window while it runs
  std::mutex m_Mutex;                      // plain waits
  std::condition_variable m_Cond;
};
