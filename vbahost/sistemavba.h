// CSistemaVba: the data source of a user trading system, a trading-system engine (CSistema) whose
// decisions come from the user's compiled project.
//
// The chart's data-source manager makes it (through the user-code factory, fabricavba.h) with the
// catalog item's code and ProgID, the price series, 0, a new statistics calculator (a CEstadistica
// made with no source), which the engine keeps as its statistics and deletes with the system, and
// the chart administrator (the chart engine of the view, as the data sources see it); the
// statistics read the system's closed trades through the engine's data operations.
//
// A calculation request (Calcular) decides which range user code runs over and when the orders
// are swept:
//   - on a minute chart (its primary source compressed in minutes) the forming bar is left out:
//     (first, last) becomes (first, last - 1), or (first - 1, first - 1) when first equals last;
//     a range that would start before bar 0 starts at 0, and an empty range runs nothing;
//   - on other charts a request for exactly the last processed bar is skipped when the primary
//     source's last bar is dated as its last update, and a request up to the bar processed last
//     runs nothing but in mode 4096, which starts afresh;
//   - nothing runs while the request before is out, once the source is invalid, or when the bar
//     was processed already and orders are checked once per bar (setting 1), outside mode 4096;
//   - a provider shown in point and figure, line break or boxes resets the system and runs
//     nothing; mode 4096 resets it and leaves real time;
//   - the first real-time pass (mode 16384) on a chart other than minutes drops the unfinished
//     bar's orders and the positions; every real-time pass sweeps the last bar when orders are
//     checked on every pass (setting 0), and runs user code over the last processed bar only.
// On the worker, after user code answered, DespuesDeCalcular does the engine's bar work and ends
// every pass, real-time ones included, with the engine's gain lines and statistics
// (TerminarCalculo); what reaches the chart's windows (event 5 in real time, the alerts
// otherwise) is raised on the calling thread once the answer is in.
#pragma once

#include <atomic>

#include "base/cstring.h"
#include "chartbase/admgraficoabstract.h"
#include "systemsengine/sistema.h"
#include "vbahost/propietariovba.h"

class CSistemaVba : public CSistema, public CPropietarioVba {
  DECLARE_DYNAMIC(CSistemaVba)
public:
  // The engine on the price series (provider 0 = (pFuente, n)) with the statistics calculator;
  // the source is named after the catalog code.
  CSistemaVba(const CString& codigo, CFuenteDatos* pFuente, const CString& progId, int n,
              CFuenteDatos* pEstadistica, CAdmGraficoAbstract* pAdmGrafico);
  ~CSistemaVba() override;

  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // During an optimisation the project starts afresh for every parameter set, its thread below
  // normal priority. The source type becomes the first parameter's identifier; the list is
  // stored and handed to user code. Answers the valid flag.
  int SetParametros(const CParametros* pParametros) override;

  CFuenteDatos* GetFuentePropietaria() override { return this; }
  CThreadBase* CrearThread() override;
  // Worker, after a successful OnCalculateRange.
  void DespuesDeCalcular() override;

  // Whether the first real-time pass since the last full recalculation was handled.
  BOOL GetTiempoRealIniciado() const { return m_bTiempoRealIniciado; }

private:
  // Calling thread, after the answer: event 5 and the alerts DespuesDeCalcular left pending.
  void SubirPendientes();
  // The input's last bar (its count - 1).
  long UltimaBarraEntrada();
  BOOL EsGraficoMinutos();

  BOOL m_bTiempoRealIniciado = FALSE;
  long m_lPrimeraPedida = 0;  // the request's range, for the engine's calculation
  long m_lUltimaPedida = 0;
  std::atomic<bool> m_bEvento5Pendiente{false};
  std::atomic<bool> m_bAlertasPendientes{false};
};
