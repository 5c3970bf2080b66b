// CPropietarioVba: the owner side of a user item's worker thread, the protocol every kind's data
// source (COsciladorVba, CSistemaVba, CPainbarVba) follows in the same way: start, request and
// answer, stop. The owner lives on the GUI thread; its worker runs the user project.
//
//   IniciarThread      makes the kind's thread (CrearThread), starts it, waits for InitInstance's
//                      answer; the init result (1 started, 0 not: the manager discards the owner)
//   PostCalculateRange SetRango, WM_VBA_CALCULATERANGE, Esperar; stops the thread when the owner
//                      became invalid; answers the valid flag
//   PostSetParametros  WM_VBA_SETPARAMETERS, Esperar, the same
//   Esperar / Avisar   the GUI's bounded wait for the answer / the worker's answer
//   DetenerThread      the cooperative stop (threadbase.h)
//
// Busy sources. While a request is out the owner is busy (EstaOcupado): a chart keeps its last
// picture of it and repaints after the answer, and a release waits for the answer.
#pragma once

#include <atomic>
#include <memory>

#include "base/cstring.h"
#include "base/sync.h"
#include "base/types.h"

class CFuenteDatos;
class CAdmGraficoAbstract;
class CThreadBase;
class CDlgEspera;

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
  void Esperar();
  void Avisar();  // worker
  void DetenerThread();

  // The name shown in the "Calculando «nombre»…" window (the source's name).
  virtual CString GetNombreEspera();
  CString GetProgID() const { return m_strProgID; }
  CAdmGraficoAbstract* GetAdmGrafico() const { return m_pAdmGrafico; }
  CThreadBase* GetThread() const { return m_pThread.get(); }
  int EnDepuracion() const { return m_bDepuracion; }
  BOOL EstaOcupado() const { return m_bEsperando.load(); }
  // Sets the stop limit (tests use a short one).
  void SetEsperaSalir(DWORD dwMs) { m_dwEsperaSalirMs = dwMs; }

  // Written by the worker at the end of its InitInstance.
  int m_nResultadoInit = 0;

protected:
  CString m_strProgID;
  CAdmGraficoAbstract* m_pAdmGrafico = nullptr;
  std::unique_ptr<CThreadBase> m_pThread;
  CEvent m_Respuesta;  // auto-reset, the worker's answer
  int m_bDepuracion = 0;
  std::unique_ptr<CDlgEspera> m_pDlgEspera;
  std::atomic<BOOL> m_bEsperando{FALSE};
  DWORD m_dwEsperaSalirMs = kEsperaSalirMs;
};
