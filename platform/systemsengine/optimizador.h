// COptimizer: runs a trading system of a chart over the combinations of its parameters, on a
// worker thread, and lists each run's figures in a results grid.
//
// Ranges. Each of the system's input parameters of a type EsTipoOptimizable accepts
// (yrbcore/limitesparametro.h) and that holds a number takes the values of a range: from, to and
// step (tagRANGO_OPT, by the parameter's name). The user gives them before the run
// (CDialogRangosOptimizacion); what the dialog offers first comes from RangosIniciales: the ranges
// last used with that system (the profile remembers them per system, section "Optimizador"), else
// the parameter's limits when it has them (upper above lower: whole numbers by 1, real ones in 10
// equal steps), else a range around the value the system now uses: half to twice it (whole numbers
// rounded inward, by 1; real ones in 10 steps), 0 to 10 (or to 1 for a real one) when it is 0.
// Whole-number parameters (long, integer) take whole values and steps. At most 10,000 combinations:
// limits that give more widen their steps (the parameter with the most values first), and the
// dialog refuses ranges that give more. Combination k counts the first parameter fastest; value i
// of a range is from + i x step (the last never past to).
//
// The run. Iniciar plans the ranges set (SetRangos), or those read back with results, or the
// initial ones, over a copy of the system's parameters taken then; rows read back stay when each
// shows the values its combination takes in that plan (otherwise the run starts afresh). For each
// combination not done
// the worker asks the chart's data-source manager for a copy of the system (ClonarFuente of the
// system's entry, made once per run: the chart's own passes then leave the copy alone), marks it as
// optimising and excluded, sets the parameters on it (SetParametrosFuente), calculates it in full
// (CalcularFuente, mode 4096) and reads its statistics; the copy is released when the run ends. The
// same ranges over the same bars therefore give the same rows, and the row of the values the system
// itself uses gives the figures the system shows on the chart. A run stops at the next combination
// once the state is ESTADO_PARAR; the destructor sets it and joins the worker. When the system's
// entry has left the manager, the worker posts code 778 to the chart window (WM_COMANDO_TABLA,
// lParam this optimizer) and stops: the panel goes.
//
// Rows. One per combination done, in the order the worker finished them: one column per optimised
// parameter (named by it), then "Negocios" (statistic 201), "% Ganadores" (229 x 100), "Resultado
// neto" (207), "Beneficio bruto" (210), "Pérdida bruta" (211) and "Máx. retroceso" (236), all read at
// variant 200. The grid shows them sorted: by "Resultado neto", the best first, until the user clicks
// another heading (a parameter sorts ascending, a figure descending; the same heading again turns
// the order round); equal values keep the order of their combinations.
//
// The grid's updates. The worker never touches the grid: it keeps the rows under the optimizer's
// lock and posts update blocks (grid/actualizacion.h) to the chart window for each row r (its
// place in the order the rows were done): 3 inserts it, 1 fills each cell, 0 redraws it; the run
// ends with 0 and row -1. The panel applies them under the lock (AplicarBloque), which puts row r
// where the order shown puts it (FilaEnGrid), so a sort between a row's blocks changes nothing.
//
// Applying a row (a double click on it, or the grid's menu "Aplicar al sistema"): the system takes
// the row's values, as its properties page would set them: its parameters, its derived defaults
// and results reset, a whole recalculation on the chart (mode 3) and the chart marked as changed.
//
// Results format (Grabar/Cargar of a file, Serialize of an archive: the same bytes), integers
// little-endian, doubles IEEE little-endian, strings in the archive's string form:
//   int32  -3402 (mark and version)
//   the grid kit's layout block (CGridTabla::Serialize)
//   int32  P ranges, then P x {string name; double from, to, step}
//   int32  the column the rows are sorted by (-1: none), int32 1 descending / 0 ascending
//   int32  R rows, int32 C columns per row, then R x {int32 combination k; C strings}
// The first version (-3401: layout; R, C and R x C strings; D, then D x int32 combinations done)
// is read too: its ranges are the initial ones and its rows take the combinations done in order.
// Reading checks every count (P and C <= 64, R and D <= 10,000, every k below 10,000 and a row's k
// not repeated, finite ranges with a positive step) and changes nothing unless the whole block was
// read; a damaged block throws CArchiveException (Serialize) or answers FALSE (Cargar).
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
struct tagPARAMETRO;
namespace orv::grid {
struct Actualizacion;
}

class COptimizer : public CObject {
public:
  enum : int { ESTADO_ACTIVO = 0, ESTADO_PARAR = 1 };
  static constexpr int kMaxCombinaciones = 10000;
  static constexpr int kMaxColumnas = 64;
  static constexpr int kMarca = -3402;
  static constexpr int kMarcaPrimera = -3401;
  static constexpr UINT kCodigoRetirar = 778;
  // The statistics read for each run, in column order, and their headings.
  static constexpr int kNumEstadisticas = 6;
  // The column of "Resultado neto" after the parameters' columns.
  static constexpr int kEstadisticaNeto = 2;
  // The grid's menu command "Aplicar al sistema".
  static constexpr int kMenuAplicar = 1200;
  // The profile's section of the ranges remembered per system.
  static constexpr const char* kSeccionRangos = "Optimizador";

  // The range of one parameter: its name and the values from, from + step ... up to to.
  struct tagRANGO_OPT {
    CString nombre;
    double dDesde = 0.0, dHasta = 0.0, dPaso = 1.0;
    bool operator==(const tagRANGO_OPT& o) const {
      return nombre == o.nombre && dDesde == o.dDesde && dHasta == o.dHasta && dPaso == o.dPaso;
    }
  };

  // One optimised parameter: its index in the system's parameter list, name, range, kind and the
  // values the run takes (lower + i x step, i < nValores).
  struct tagPARAM_OPT {
    int nIndice = 0;
    CString nombre;
    double dInferior = 0.0, dSuperior = 0.0;
    BOOL bEntero = FALSE;
    int nValores = 1;
    double dPaso = 0.0;
  };

  // One row: its combination, the texts of its cells and their numbers (the sort's keys and, for
  // the parameters' columns, the values applied).
  struct tagFILA_OPT {
    int k = -1;
    std::vector<CString> textos;
    std::vector<double> valores;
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

  // ---- ranges and the plan -------------------------------------------------------------------
  // Whether a parameter is optimised, and whether it takes whole values.
  static BOOL EsOptimizado(const tagPARAMETRO& p);
  static BOOL EsEntero(BYTE tipo);
  // The ranges a list starts with, without remembered ones: limits, or around the value.
  static std::vector<tagRANGO_OPT> RangosPorDefecto(const CParametros& parametros);
  // The ranges the dialog offers for a system: those remembered for it (under sistema, its catalog
  // code), by name, for the parameters it still has; the others by default.
  static std::vector<tagRANGO_OPT> RangosIniciales(const CString& sistema, const CParametros& parametros);
  static void RecordarRangos(const CString& sistema, const std::vector<tagRANGO_OPT>& rangos);
  // A range made whole for a whole-number parameter (from rounded up, to down, step at least 1).
  static tagRANGO_OPT Redondear(const tagRANGO_OPT& r, BOOL bEntero);
  // Values of a range (0 for a range that is not one: not finite, to below from, step not positive).
  static long long NumeroValores(const tagRANGO_OPT& r);
  // The combinations of ranges (a range that is none counts one value), kMaxCombinaciones + 1 for
  // any number above the maximum.
  static long long Combinaciones(const std::vector<tagRANGO_OPT>& rangos);
  // The plan of a list over ranges (a parameter without its range takes the default one); the
  // plan of a list over the default ranges; empty when nothing is optimisable.
  static std::vector<tagPARAM_OPT> Planificar(const CParametros& parametros, const std::vector<tagRANGO_OPT>& rangos);
  static std::vector<tagPARAM_OPT> Planificar(const CParametros& parametros);
  static long long TotalCombinaciones(const std::vector<tagPARAM_OPT>& plan);
  static std::vector<double> ValoresCombinacion(const std::vector<tagPARAM_OPT>& plan, int k);
  // The grid's headings for a plan.
  static std::vector<CString> Cabeceras(const std::vector<tagPARAM_OPT>& plan);
  // The ranges of the next run (before Iniciar); GetRangos: those of the rows listed.
  void SetRangos(const std::vector<tagRANGO_OPT>& rangos);
  std::vector<tagRANGO_OPT> GetRangos() const;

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
  // The rows so far in the order they were done (copies, under the lock), and their texts.
  std::vector<tagFILA_OPT> GetFilasOpt() const;
  std::vector<std::vector<CString>> GetFilas() const;
  // The rows' indexes in the order the grid shows them.
  std::vector<int> GetOrden() const;
  // The grid's row of row r (-1 while the grid does not show it), and the row at a grid row (-1).
  long FilaEnGrid(int r) const;
  int FilaDeGrid(long nFilaGrid) const;

  // ---- sorting and applying ------------------------------------------------------------------
  // Sorts the grid by a column: a new column as its kind asks (parameters ascending, figures
  // descending), the same column again the other way round.
  void Ordenar(int nColumna);
  void Ordenar(int nColumna, BOOL bDescendente);
  int GetColumnaOrden() const;
  BOOL GetOrdenDescendente() const;
  // Sets the system's parameters to those of the row shown at a grid row and has the chart
  // recalculate it. FALSE (nothing changed) without a system, for a row that is not there or
  // whose values the system's parameters no longer take.
  BOOL AplicarFilaDeGrid(long nFilaGrid);
  BOOL AplicarFila(int r);

  // Where the update blocks and 778 go (the chart window by default, once Iniciar runs).
  void SetVentanaDestino(HWND hVentana) { m_hVentana.store(hVentana); }

  // Applies an update block to the grid under the lock, row r being the optimizer's row r: 0
  // redraws its grid row (or the grid for row -1), 1 sets one of its cells, 2 takes it out of the
  // grid, 3 puts it in the grid where the order places it, with its cells (2 and 3 without a redraw:
  // the row's own redraw block follows). Unknown operations, rows the optimizer does not hold or the
  // grid does not show (1, 2; 3: shows already) and columns out of the grid change nothing. TRUE
  // when applied.
  BOOL AplicarBloque(const orv::grid::Actualizacion& bloque);

  BOOL Grabar(const CString& ruta);
  BOOL Cargar(const CString& ruta);
  void Serialize(CArchive& ar) override;

private:
  DWORD Trabajar(orv::WorkerThread& hilo);
  // The system's entry is still in the manager.
  BOOL SistemaPresente();
  void Postar(int columna, int fila, const char* texto, int operacion);
  // Headings and every row into the grid, in the order shown (under the lock).
  void RellenarGrid();
  // The grid's rows written again from m_Orden (under the lock).
  void EscribirFilasGrid();
  // The column of "Resultado neto" in the headings (under the lock).
  int ColumnaNeto() const;
  // Where row r goes in m_Orden under the current order (under the lock).
  std::size_t PosicionOrdenada(int r) const;
  // Every row in m_Orden, sorted (under the lock).
  void OrdenarTodas();
  // m_EnGrid from m_Orden, and a row's grid row from it (under the lock).
  void Reindexar();
  long PosicionEnGrid(int r) const;
  // The numbers of a row's texts (parameters from its combination when the plan gives it).
  static std::vector<double> ValoresDeTextos(const std::vector<CString>& textos);
  void LeerPrimeraVersion(CArchive& ar);
  // What was read becomes the optimizer's: the layout, ranges, order and rows (under the lock).
  void Adoptar(CGridTabla& disposicion, std::vector<tagRANGO_OPT> rangos, int nColumnaOrden, BOOL bDescendente,
               std::vector<tagFILA_OPT> filas, std::set<int> hechas);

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
  std::vector<tagRANGO_OPT> m_Rangos;
  std::vector<tagPARAM_OPT> m_Plan;
  std::vector<CString> m_Cabeceras;
  std::vector<tagFILA_OPT> m_Filas;
  std::vector<int> m_Orden;  // the rows the grid shows, in its order
  std::vector<long> m_EnGrid;  // by row: its grid row, -1 while not shown
  std::set<int> m_Hechas;
  int m_nTotal = 0;
  int m_nColumnaOrden = -1;
  BOOL m_bDescendente = TRUE;
  std::unique_ptr<CParametros> m_pParametrosRun;
  std::unique_ptr<orv::WorkerThread> m_pHilo;
};
