// COptimizer: runs a trading system of a chart over the combinations of its parameters, on a
// worker thread, and lists each run's figures in a results grid.
//
// The run. Iniciar takes the system's input parameters that CAdmCatalogo::EsOptimizable accepts,
// each from its lower to its upper limit: whole-number types (long, integer) by 1, the others in 10
// equal steps (11 values). At most 10,000 combinations: while the product is larger, the parameter
// with the most values widens its step (a whole-number step grows by 1, a real one takes one step
// fewer), so every parameter keeps its lower limit and never passes its upper one. Combination k
// counts the first parameter fastest. For each combination the worker asks the chart's data-source
// manager for a copy of the system (ClonarFuente of the system's entry, made once per run), marks
// the copy as optimising and excluded, sets the parameters on it (SetParametrosFuente), calculates
// it in full (CalcularFuente, mode 4096) and reads its statistics; the copy is released when the
// run ends. A run stops at the next combination once the state is ESTADO_PARAR; the destructor sets
// it and joins the worker. When the system's entry has left the manager, the worker posts code 778
// to the chart window (WM_COMANDO_TABLA, lParam this optimizer) and stops: the panel goes.
//
// The grid has one row per combination: one column per optimised parameter (named by it), then
// "Negocios" (statistic 201), "% Ganadores" (229 x 100), "Resultado neto" (207), "Beneficio bruto"
// (210), "Pérdida bruta" (211) and "Máx. retroceso" (236), all read at variant 200. The worker never
// touches the grid: it keeps the rows under the optimizer's lock and posts update blocks
// (grid/actualizacion.h) to the chart window for each row: 3 inserts it at the row count, 1 fills
// each cell, 0 redraws it; the run ends with 0 and row -1. The panel applies them to the grid under
// the lock (AplicarBloque).
//
// Results format (Grabar/Cargar of a file, Serialize of an archive: the same bytes), integers
// little-endian, strings in the archive's string form:
//   int32  -3401 (mark and version)
//   the grid kit's layout block (CGridTabla::Serialize)
//   int32  R rows, int32 C columns per row, then R x C strings (row by row)
//   int32  D, the combinations done, then D x int32 their numbers k
// Reading checks every count (C <= 64, R and D <= 10,000, every k below 10,000) and changes nothing
// unless the whole block was read; a damaged block throws CArchiveException (Serialize) or answers
// FALSE (Cargar). A run started after a successful read skips the combinations done.
#pragma once

#include "base/cstring.h"
#include "base/message.h"
#include "base/object.h"
#include "base/sync.h"
#include "base/thread.h"
#include "base/types.h"

#include <atomic>
#include <memory>
#include <set>
#include <vector>

class CAdmGraficoAbstract;
class CArchive;
class CGridTabla;
class CParametros;
class CSistema;
struct st_actualizacion_explorer;
namespace orv::grid {
struct Actualizacion;
}

class COptimizer : public CObject {
public:
  enum : int { ESTADO_ACTIVO = 0, ESTADO_PARAR = 1 };
  static constexpr int kMaxCombinaciones = 10000;
  static constexpr int kMarca = -3401;
  static constexpr UINT kCodigoRetirar = 778;
  // The statistics read for each run, in column order, and their headings.
  static constexpr int kNumEstadisticas = 6;

  // One optimised parameter: its index in the system's parameter list, name, limits, kind and the
  // values the run takes (lower + i x step, i < nValores).
  struct tagPARAM_OPT {
    int nIndice = 0;
    CString nombre;
    double dInferior = 0.0, dSuperior = 0.0;
    BOOL bEntero = FALSE;
    int nValores = 1;
    double dPaso = 0.0;
  };

  // The system (an entry of the chart's data-source manager) and the chart. bRestaurando: the
  // optimizer comes back with a chart; its results arrive by Cargar or Serialize before Iniciar.
  COptimizer(CSistema* pSistema, CAdmGraficoAbstract* pAdmGrafico, int bRestaurando);
  // Stops the worker (ESTADO_PARAR) and joins it.
  ~COptimizer() override;
  COptimizer(const COptimizer&) = delete;
  COptimizer& operator=(const COptimizer&) = delete;

  // Plans the run and starts it (or resumes it) on a worker thread. FALSE, starting nothing, when
  // the system has no parameter to optimise or is gone. A run already going is left alone (TRUE).
  virtual BOOL Iniciar();

  // The plan of a parameter list (empty when none is optimisable) and the values of combination k.
  static std::vector<tagPARAM_OPT> Planificar(const CParametros& parametros);
  static long long TotalCombinaciones(const std::vector<tagPARAM_OPT>& plan);
  static std::vector<double> ValoresCombinacion(const std::vector<tagPARAM_OPT>& plan, int k);
  // The grid's headings for a plan.
  static std::vector<CString> Cabeceras(const std::vector<tagPARAM_OPT>& plan);

  CGridTabla* GetGrid() const { return m_pGrid.get(); }
  CMutex* GetMutex() { return &m_Mutex; }
  int GetEstado() const { return m_nEstado.load(); }
  void SetEstado(int nEstado) { m_nEstado.store(nEstado); }
  // The worker is running.
  BOOL EnMarcha() const;
  // Waits for the worker to end; TRUE when it has (or never ran).
  BOOL Esperar(DWORD dwMilisegundos);
  CSistema* GetSistema() const { return m_pSistema; }
  // Gives an optimizer made without its system (a chart being restored, whose system comes back
  // after the panel) the system it works on; its results stay, and the next Iniciar resumes the run
  // after them. FALSE, changing nothing, while the worker runs or when the optimizer has a system.
  BOOL SetSistema(CSistema* pSistema);
  int GetRestaurando() const { return m_bRestaurando; }

  // "Optimización de <system>: <done> de <total>".
  CString GetInfo();
  int GetTotal() const;
  int GetHechas() const;
  // The rows so far (a copy, under the lock).
  std::vector<std::vector<CString>> GetFilas() const;

  // Where the update blocks and 778 go (the chart window by default, once Iniciar runs).
  void SetVentanaDestino(HWND hVentana) { m_hVentana.store(hVentana); }

  // Applies an update block to the grid under the lock: 0 redraws the row (or the grid for row
  // -1), 1 sets a cell's text, 2 deletes the row, 3 inserts one at that row (2 and 3 without a
  // redraw: the row's own redraw block follows). Unknown operations
  // and rows or columns out of the grid change nothing. TRUE when applied.
  BOOL AplicarBloque(const orv::grid::Actualizacion& bloque);

  BOOL Grabar(const CString& ruta);
  BOOL Cargar(const CString& ruta);
  void Serialize(CArchive& ar) override;

private:
  DWORD Trabajar(orv::WorkerThread& hilo);
  // The system's entry is still in the manager.
  BOOL SistemaPresente();
  void Postar(int columna, int fila, const char* texto, int operacion);
  // Headings and rows into the grid (under the lock).
  void RellenarGrid();

  CSistema* m_pSistema;
  CAdmGraficoAbstract* m_pAdmGrafico;
  int m_bRestaurando;
  int m_nIndiceSistema = -1;
  std::unique_ptr<CGridTabla> m_pGrid;
  mutable CMutex m_Mutex;
  std::atomic<int> m_nEstado{ESTADO_ACTIVO};
  std::atomic<HWND> m_hVentana{nullptr};
  CString m_strNombreSistema;
  // Under m_Mutex:
  std::vector<tagPARAM_OPT> m_Plan;
  std::vector<CString> m_Cabeceras;
  std::vector<std::vector<CString>> m_Filas;
  std::set<int> m_Hechas;
  int m_nTotal = 0;
  std::unique_ptr<orv::WorkerThread> m_pHilo;
};
