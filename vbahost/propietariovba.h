// CPropietarioVba: the owner side of a user item's worker thread, the protocol every kind's data
// source (COsciladorVba, CSistemaVba, CPainbarVba) follows in the same way: start, request and
// answer, stop. The owner lives on the GUI thread; its worker runs the user project.
//
//   IniciarThread      makes the kind's thread (CrearThread), registers it (ProgID and kind),
//                      starts it, waits for InitInstance's answer; the init result (1 started, 0
//                      not: the manager discards the owner)
//   PostCalculateRange SetRango, WM_VBA_CALCULATERANGE, Esperar; stops the thread when the owner
//                      became invalid; answers the valid flag
//   PostSetParametros  WM_VBA_SETPARAMETERS, Esperar, the same
//   Esperar / Avisar   the GUI's bounded wait for the answer / the worker's answer
//   DetenerThread      the cooperative stop (threadbase.h)
//
// Waits. On the GUI thread Esperar ends on the answer, on the worker's end, or on "Detener" in
// the "Calculando «nombre» en <símbolo>…" window shown after kEsperaVentanaMs (the source then becomes invalid,
// keeps what it computed, and its thread is stopped); meanwhile the GUI serves sent calls only
// (dlgespera.h). In debug form the GUI runs the hidden loop of CDlgEspera instead. A request made
// on another thread (user code asking for another user item) waits plainly on that thread.
//
// Busy sources. While a request is out the owner is busy (EstaOcupado): the GUI may dispatch
// messages meanwhile (the "Calculando" window, the debug form's loop), so a chart must keep its
// last picture of a busy source (not read it) and must not release it until it is idle again.
//
// Failure. A request that leaves the source invalid (user code failed, the user pressed
// "Detener", the worker ended without answering) makes the owner failed: it keeps the first line
// of what went wrong (the worker's report, "Error: <description>"), notes it for the chart
// (orv::SetFalloFuente, shown in the source's pane), and its source keeps what it showed before.
// A failed owner runs nothing and takes parameters without passing them on, until it is asked to
// start again: a chart that calculates it again for the user (its properties or its command, a
// rebuilt project: CAdministradorGrafico::OnNeedCalculate clears the note) has it start a new
// worker at the next calculation. A user item made again on the same chart while another of the
// same ProgID is failed (the chart changed its compression and requested its calculations anew)
// starts failed too, without running: each failure is run and reported once. The same holds for
// the item a template or its undo puts back on the chart it failed on: the failed owner the
// application removed leaves its failure to the new one.
//
// Lifetime. The owner owns its thread object and joins it when the thread ends. What the worker
// needs of its owner lives in a shared link (CEnlaceVba): the answer count, the end of the thread,
// the GUI's wait, the debug form's dialog, and the owner itself while it is attached. A worker that
// does not end within the stop limit is abandoned: the link is detached from the owner (the worker
// no longer reaches it), so is the worker's automation object (CUserAppBase::Desligar: it no
// longer reaches the owner, the chart, its manager or the data its code requested, which may go
// while it still runs), the thread object goes to the registry (CAdmThreads::Abandonar), which
// deletes it once the thread ends, and the link lives as long as either side holds it.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/cstring.h"
#include "base/sync.h"
#include "base/types.h"
#include "vbahost/dlgespera.h"

class CFuenteDatos;
class CAdmGraficoAbstract;
class CThreadBase;
class CDlgEspera;

class CPropietarioVba;

// What an owner and its worker share (see the top of this header). Any thread.
class CEnlaceVba {
public:
  explicit CEnlaceVba(CPropietarioVba* pPropietario, bool bDepuracion);
  CEnlaceVba(const CEnlaceVba&) = delete;
  CEnlaceVba& operator=(const CEnlaceVba&) = delete;

  // Runs f(owner) while the owner is attached, holding it attached meanwhile; false (f not run)
  // once the owner abandoned its worker. Keep f short: an owner's stop waits for it.
  template <class F>
  bool ConPropietario(F&& f) {
    std::lock_guard lk(m_Mutex);
    if (m_pPropietario == nullptr) return false;
    f(*m_pPropietario);
    return true;
  }
  // The link's lock (what ConPropietario holds): the worker releases its runtime under it and the
  // owner's stop reaches the worker's automation object under it.
  std::unique_lock<std::recursive_mutex> Bloquear() { return std::unique_lock(m_Mutex); }
  // Owner: detaches itself (waits for a ConPropietario that runs).
  void Abandonar();
  bool Abandonado();

  // Worker: one more answer (the end of InitInstance or of a request), and the thread's end.
  void Responder();
  void Terminar();
  long Respuestas() const { return m_nRespuestas.load(); }
  bool Terminado() const { return m_bTerminado.load(); }
  // Wakes whatever waits for this worker (the GUI's wait, a plain wait, the debug loop).
  void Despertar();

  CEsperaCalculo& Espera() { return m_Espera; }
  // The hidden dialog of the debug form (null outside it); made and run on the GUI thread.
  const std::shared_ptr<CDlgEspera>& DlgEspera() const { return m_pDlgEspera; }
  bool EnDepuracion() const { return m_bDepuracion; }

private:
  std::recursive_mutex m_Mutex;
  CPropietarioVba* m_pPropietario;
  std::atomic<long> m_nRespuestas{0};
  std::atomic<bool> m_bTerminado{false};
  CEsperaCalculo m_Espera;
  std::shared_ptr<CDlgEspera> m_pDlgEspera;
  const bool m_bDepuracion;
};

class CPropietarioVba {
public:
  // How long DetenerThread waits before it abandons a worker, and after how long a GUI wait
  // shows the "Calculando" window.
  static constexpr DWORD kEsperaSalirMs = 10000;
  static constexpr DWORD kEsperaVentanaMs = 2000;

  CPropietarioVba(const CString& progId, CAdmGraficoAbstract* pAdmGrafico);
  virtual ~CPropietarioVba();
  CPropietarioVba(const CPropietarioVba&) = delete;
  CPropietarioVba& operator=(const CPropietarioVba&) = delete;

  // ---- what each kind supplies ----------------------------------------------------------------
  // The owner as a data source (its parameters, valid flag, main input, name).
  virtual CFuenteDatos* GetFuentePropietaria() = 0;
  // A new thread of the kind (not started).
  virtual CThreadBase* CrearThread() = 0;
  // Run on the worker after a successful OnCalculateRange (empty for indicators).
  virtual void DespuesDeCalcular() {}

  // ---- the protocol (GUI thread unless said) ------------------------------------------------
  int IniciarThread();
  // Virtual so that tests can answer synchronously.
  virtual int PostCalculateRange(long lPrimera, long lUltima);
  virtual int PostSetParametros();
  // Waits for the answer to the last request (see the top of this header). TRUE when it came
  // (or the worker ended), FALSE when the user stopped the wait (the source is then invalid).
  BOOL Esperar();
  void Avisar();  // worker: the answer (CThreadBase::Avisar does the same through the link)
  // Stops the thread (Interrumpir, WM_VBA_SALIR), waits for its end at most the stop limit, joins
  // it; abandons it when it still runs. Nothing when it has ended.
  void DetenerThread();
  // Tells the worker's user code to stop now (ShouldTerminate True, the cancel token) without
  // waiting for anything: "Detener" does it as it is pressed.
  void Interrumpir();

  // The name shown in the "Calculando «nombre» en <símbolo>…" window (the source's name) and the
  // symbol of the source's main input (empty without one).
  virtual CString GetNombreEspera();
  CString GetSimboloEspera();
  CString GetProgID() const { return m_strProgID; }
  CAdmGraficoAbstract* GetAdmGrafico() const { return m_pAdmGrafico; }
  CThreadBase* GetThread() const { return m_pThread.get(); }
  int EnDepuracion() const { return m_bDepuracion; }
  BOOL EstaOcupado() const { return m_bEsperando.load(); }
  // Sets the stop limit (tests use a short one).
  void SetEsperaSalir(DWORD dwMs) { m_dwEsperaSalirMs = dwMs; }
  void SetEsperaVentana(DWORD dwMs) { m_dwEsperaVentanaMs = dwMs; }
  const std::shared_ptr<CEnlaceVba>& GetEnlace() const { return m_pEnlace; }
  // The kind recorded in the registry: 0 system, 1 indicator, 2 paint bar or study.
  virtual int GetTipoHilo();

  // ---- failure (see the top of this header) ----------------------------------------------------
  // The first line of what made the owner fail; empty while it has not failed.
  CString GetFallo() const;
  // Any thread: the text of the failure about to be found (the worker's report); the first one
  // noted stays until the owner starts again.
  void AnotarFallo(const CString& texto);
  // Whether the source may calculate: it is valid, or it failed and was asked to start again and
  // its new worker started. GUI thread.
  bool PuedeCalcular();
  // At the factory: takes the failure of a failed owner of the same chart and ProgID, when there
  // is one (the source starts invalid and no worker is started), or, while the chart applies
  // records (a template, its undo), the failure of such an owner the application removed. True
  // when it did.
  bool HeredarFallo();
  // The failures removed owners left for the owners an application makes (all, or a ProgID's) go:
  // the user inserted an item or built its project again.
  static void OlvidarFallosDejados(const CString& progId = CString());
  // The failed owners of a ProgID.
  static std::vector<CPropietarioVba*> Fallidos(const CString& progId);
  // A project built anew: each failed owner of the ProgID is asked to start again, and asks its
  // chart to calculate it anew.
  static void ReintentarFallidos(const CString& progId);
  // The first line of a report ("Error: <description>\nFuente: ..." gives "Error: <description>").
  static CString PrimeraLinea(const CString& texto);

  // Written by the worker at the end of its InitInstance.
  int m_nResultadoInit = 0;

protected:
  CString m_strProgID;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  std::unique_ptr<CThreadBase> m_pThread;
  int m_bDepuracion = 0;
  std::shared_ptr<CEnlaceVba> m_pEnlace;
  std::atomic<BOOL> m_bEsperando{FALSE};
  long m_nPedidos = 0;  // requests posted (InitInstance's answer counts as the first)
  DWORD m_dwEsperaSalirMs = kEsperaSalirMs;
  DWORD m_dwEsperaVentanaMs = kEsperaVentanaMs;

private:
  BOOL Pedir(UINT message);
  int Valida();
  void LiberarThread();
  // Leaves a worker that did not end within the stop limit to the registry (see "Lifetime").
  void AbandonarThread();
  // After a request: an invalid source makes the owner failed (`porDefecto` when the worker
  // noted nothing).
  void ComprobarFallo(const CString& porDefecto);
  void Fallar(const CString& texto);
  void OlvidarFallo();

  mutable std::mutex m_MutexFallo;
  CString m_strFallo;         // the owner's failure, empty while sound
  CString m_strFalloAnotado;  // the worker's report of the failure about to be found
  const CFuenteDatos* m_pFuenteFallo = nullptr;  // the source whose failure was noted for the chart
};
