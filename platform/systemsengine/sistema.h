// CSistema: the trading-system engine. A system is a data source whose provider 0 is its price
// series; its user code places orders bar by bar, the engine executes them against the prices of
// the following bars, keeps the trades they make, and hands the closed trades to the statistics
// calculator the system owns.
//
// Trades. GetDatosEx(i, 0) is trade i: first the closed trades in the order they were closed,
// then the trades still open in the order they were opened. GetTotalDatos(1) is the number of
// closed trades, so the statistics read exactly the closed ones.
//
// Orders. Buy and Sell open a long and a short position (closing an opposite one first: a
// reversal); ExitLong and ExitShort close it. An order placed on bar b of its data is executed:
//   - AtClose: at the close of bar b, when the engine checks the closing orders of bar b;
//   - AtMarket: at the open of bar b + 1;
//   - AtStop: buying when bar b + 1 reaches the price (at the open when it opens beyond it),
//     selling when it falls to it;
//   - AtLimit: buying when bar b + 1 falls to the price (at the open when it opens below it),
//     selling when it rises to it.
// A stop or limit price of 0 or below means the market. An order that bar b + 1 does not execute
// is dropped when the engine moves past that bar. An exit's contracts of -1 (or 0) close the whole
// position of its side; a smaller count closes that many contracts, the oldest entries first.
//
// Results of a closed trade, with p = (exit price - entry price), negated for a short trade, less
// the total penalisation per contract (in points, or entry price x total / 100 with the percentage
// flag on):
//   Resultado[0] = p x contracts x point value (the whole trade)
//   Resultado[1] = p x 100 / entry price (per cent of the entry price; 0 when that price is 0)
//   Resultado[2] = p (points per contract)
//
// Entries and the settings. An entry first closes the open trades of the opposite side (the new
// trade then carries the entry-closes flag); with liquidation mode 1 that is all it does. Otherwise
// it opens a trade unless it is ignored:
//   - entry method 0 ("Entrada sin Acumular"): while a trade of its side is open;
//   - entry method 1 ("Acumular por Etiqueta"): while an open trade carries its label;
//   - methods 2 ("Acumular siempre") and 3 ("Mezclar Etiquetas", which the chart draws with mixed
//     labels) always accumulate;
//   - beyond the maximum open trades, or a new label beyond the maximum distinct open labels (0: no
//     limit for either);
//   - with the budget on, when price x contracts x point value exceeds the budget amount.
// Counts: a trade's entry count is the number of open trades under its entry label once it is in
// (1, 2 ...); the exit count of each record an exit closed is the number of records that exit
// order closed. The defaults (penalisation 0 in points, method 2, liquidation mode 0, no limits,
// budget off, frequency 0, point value 1.0) reproduce plain accumulation and reversal.
//
// Trade order. Exits close the oldest entries of a side first and only one side is open at a time,
// so the list (closed in closing order, then open) also stands in entry order: SeekNegocio searches
// it by entry date and time.
//
// Gain lines. Each calculation ends with TerminarCalculo: lines 0 and 1 get one value per bar of the
// price series (provider 0), the cumulated Resultado[0] and Resultado[1] of the trades closed at or
// before the bar's date and time; fields 5 and 6 are the bar's date and time. GetTotalDatos(0) is
// that number of bars; GetTotalDatos(1) stays the number of closed trades (what the statistics read).
//
// The lock. The data source's lock (GetBloqueo) is held while the engine changes the trade list and
// the gain lines, never while it waits for anything; a reader on another thread (the chart) holds it
// while it reads trades or lines.
//
// The bar cycle of a historical calculation, moving from bar b to bar b + 1:
//   OnComprobarOrdenesPendientesCierres(b); BorrarOrdenesPendientesViejas(b + 1);
//   BarrerBarraComprobandoOrdenes(b + 1); RestaurarFicticios().
#pragma once

#include "base/olevariant.h"

#include <cstdint>
#include <map>
#include <memory>

#include "base/collections.h"
#include "base/cstring.h"
#include "systemsengine/negocio.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/ordenes.h"
#include "yrbcore/registros.h"

#include <vector>

// The kinds of order.
enum TradeType : int { AtLimit = 0, AtStop = 1, AtMarket = 2, AtClose = 3 };

class CFuncionesSistemas;

class CSistema : public CFuenteDatos {
  DECLARE_DYNAMIC(CSistema)
public:
  // The system on a price series (provider 0 = (pFuente, nLinea)) with its statistics calculator,
  // which it owns from then on and whose provider 0 becomes this system. Both may be null.
  explicit CSistema(CFuenteDatos* pFuente = nullptr, int nLinea = 0, CFuenteDatos* pEstadistica = nullptr);
  ~CSistema() override;
  CSistema(const CSistema&) = delete;
  CSistema& operator=(const CSistema&) = delete;

  // ---- data operations ------------------------------------------------------------------------
  // Line 0: the bars of the gain lines; line 1: the number of closed trades; any other line: the
  // base count.
  int GetTotalDatos(int nLinea) override;
  // Lines 0 and 1: field 5 or 6 the bar's date or time, any other field the line's value; the
  // no-value marker outside the bars and for other lines.
  st_variable GetDatos(int nBarra, int nCampo, int nLinea) override;
  // The values of line 0 or 1 (any field but 5 and 6) by bar, valid until the next calculation.
  const double* GetSerieContigua(int nCampo, int nLinea) override;
  // The system's name (its source name).
  virtual CString GetInfo();
  // Excluded: the system takes no part in a chart's choice of a system (its statistics, its
  // optimiser), which then offers only the others. Off unless set.
  BOOL GetExcluido() const { return m_bExcluido; }
  void SetExcluido(BOOL b) { m_bExcluido = b ? TRUE : FALSE; }
  // Trade lIndice (closed trades first); null outside the list.
  void* GetDatosEx(long lIndice, long lReservado) override;
  const CArray<tagNEGOCIO>& GetArrayNegocios() const { return m_Negocios; }
  int GetTotalNegociosCerrados() const { return m_nCerrados; }
  int GetTotalNegociosAbiertos() const { return static_cast<int>(m_Negocios.GetSize()) - m_nCerrados; }
  // Appends a trade closed elsewhere (a recorded back-test) after the closed trades, as closed.
  void AgregarNegocioCerrado(const tagNEGOCIO& negocio);

  // Trades by entry date and time (binary searches over the list in entry order). nModo 1: the
  // last trade entered at or before lFecha/lHora, the first trade when none is; -1 for an empty list
  // or another mode.
  long SeekNegocio(long lFecha, long lHora, int nModo) const;
  // nModo 0: the first trade entered within [desde, hasta] (both included); -1 when none or for
  // another mode.
  long SeekNegocio(const tagFECHA_HORA& desde, const tagFECHA_HORA& hasta, int nModo) const;

  // ---- statistics -----------------------------------------------------------------------------
  CFuenteDatos* GetEstadistica() const { return m_pEstadistica; }
  // A whole recalculation of the statistics over the closed trades (first -1, last -2, mode
  // 4096: the first trade is the reference of the buy-and-hold figures).
  void CalcularEstadistica();
  // The end of every calculation: the gain lines over the price series as it is now (under the
  // lock), then the statistics.
  void TerminarCalculo();

  // ---- settings -------------------------------------------------------------------------------
  double GetSlippagesNegocio() const { return m_dSlippages; }
  double GetPenalizacionAgenciaNegocio() const { return m_dComision; }
  double GetPenalizacionNegocio() const { return m_dPenalizacion; }
  // The commission and the slippages per trade; the total penalisation becomes their sum.
  void SetPenalizacionNegocio(double dComision, double dSlippages);
  // Nonzero: the penalisation is a percentage of the entry price; 0: points.
  int GetPenalizacionPorcentual() const { return m_nPorcentual; }
  void SetPenalizacionPorcentual(int n) { m_nPorcentual = n != 0 ? 1 : 0; }
  // 0 to 3; any other value sets the default, 2. The flags below read any nonzero value as 1 and
  // the limits any negative one as 0 (no limit).
  int GetMetodoEntrada() const { return m_nMetodoEntrada; }
  void SetMetodoEntrada(int n) { m_nMetodoEntrada = n >= 0 && n <= 3 ? n : 2; }
  int GetModoLiquidacion() const { return m_nModoLiquidacion; }
  void SetModoLiquidacion(int n) { m_nModoLiquidacion = n != 0 ? 1 : 0; }
  int GetMaxEtiquetas() const { return m_nMaxEtiquetas; }
  void SetMaxEtiquetas(int n) { m_nMaxEtiquetas = n > 0 ? n : 0; }
  int GetMaxNegociosAbiertos() const { return m_nMaxAbiertos; }
  void SetMaxNegociosAbiertos(int n) { m_nMaxAbiertos = n > 0 ? n : 0; }
  int GetPresupuestoActivo() const { return m_nPresupuestoActivo; }
  void SetPresupuestoActivo(int n) { m_nPresupuestoActivo = n != 0 ? 1 : 0; }
  double GetPresupuesto() const { return m_dPresupuesto; }
  void SetPresupuesto(double d) { m_dPresupuesto = d; }
  // 0: tick by tick.
  int GetFrecuenciaCalculo() const { return m_nFrecuencia; }
  void SetFrecuenciaCalculo(int n) { m_nFrecuencia = n; }
  double GetValorPunto() const { return m_dValorPunto; }
  void SetValorPunto(double d) { m_dValorPunto = d; }
  // Restores the derived settings: the total penalisation is slippages + commission again, a point
  // value of 0 or below (or not a number) becomes 1.0.
  void PonerValoresDefecto();
  // The settings as command-string fields (CAMPO_SIS_*), and back: SetCommand walks a whole command
  // string, takes the fields it knows whose values read whole and in range, ignores the others
  // (damaged ones included: those settings keep their values), then restores the derived settings.
  CString GetCommand() const;
  void SetCommand(const CString& strCommand);

  // ---- orders ---------------------------------------------------------------------------------
  // Each records one order for the data pData at its bar lBarra and answers 1; 0 (nothing
  // recorded) without data, on a negative bar, for an entry of fewer than 1 contract or for an
  // unknown order kind.
  int Buy(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData, long lBarra);
  int Sell(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData, long lBarra);
  int ExitLong(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
               long lBarra);
  int ExitShort(TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta, CFuenteDatos* pData,
                long lBarra);
  // Executes the at-close orders placed on bar nBarra (or before) at the close of their bar.
  void OnComprobarOrdenesPendientesCierres(int nBarra);
  // Drops the orders placed before bar nBarra - 1: their bar of execution has passed.
  void BorrarOrdenesPendientesViejas(int nBarra);
  // Executes the orders placed before bar nBarra whose execution bar has come and whose price the
  // bar reaches.
  void BarrerBarraComprobandoOrdenes(int nBarra);
  // Restores the fictitious trades after a sweep; the engine keeps none yet.
  virtual void RestaurarFicticios();
  // Forgets every order and trade.
  void ResetSistema();
  const CArray<tagORDEN_PENDIENTE>& GetOrdenesPendientes() const { return m_Ordenes; }

  // ---- what user systems call -----------------------------------------------------------------
  // Drops the orders placed on bar nBarra (an unfinished bar whose orders a real-time pass places
  // again).
  void BorrarOrdenesBarraInacabada(int nBarra);
  // Real time: executes the pending opening orders (Buy, Sell; not at close) placed before bar
  // nBarra whose execution bar has come and whose price the forming bar nBarra reaches, as
  // BarrerBarraComprobandoOrdenes executes any order. Exits wait for their own checks.
  void ComprobandoOrdenesAperturaRT(int nBarra);
  // Raises the system's alerts: while its alert is switched on (GetAlertaActiva), one alert
  // (DispararAlerta up the links, id GetIdAlertas, on/off kind 3) for each execution on the last bar
  // of its data noted since the last raise, each execution once; the notes are then forgotten.
  // Runs on the thread that owns the chart.
  void SubirTodasAlertas();
  // Asks the positions service above (the request passes up the links) to drop the positions this
  // system published; answers the service's answer. The engine's trades stay.
  int BorrarPosiciones(LPARAM lSistema) override;
  // One statistic of the trades closed so far, computed from them (definitions in
  // sistema_usuario.cpp): nItem 0..18 as below, nRepresentacion 0 in points (Resultado[0], the
  // whole trade) or 1 in per cent (Resultado[1]). Items 0-2 are VT_I4, the others VT_R8; VT_EMPTY
  // for another item, or another representation of items 4-12 and 14-18.
  //   0 trades, 1 winners, 2 losers, 3 average bars in a trade, 4 net profit, 5 gross profit,
  //   6 gross loss, 7 average trade, 8 average winner, 9 average loser, 10 standard deviation,
  //   11 largest winner, 12 largest loser, 13 per cent profitable, 14 pessimistic return ratio,
  //   15 profit factor, 16 loss-coverage index, 17 best series, 18 worst series.
  COleVariant GetStk(int nItem, int nRepresentacion);
  enum : int { STK_PRIMERO = 0, STK_ULTIMO = 18 };
  // The trading functions of positions and trades.
  CFuncionesSistemas& GetFunciones();
  // The position a trade belongs to: trades opened while the system held others belong to their
  // position, a trade opened flat starts a new one. Positions are numbered from 1 in the order
  // they started; 0 for a trade the engine did not open (a recorded one).
  int GetPosicionDeNegocio(const tagNEGOCIO& negocio) const;
  // Settings. Once per bar (1): real-time passes do not sweep the forming bar again, each bar's
  // orders are checked once (read by the user-system source); 0 on every pass. Optimising: the
  // optimiser runs the system (a user system then restarts its code per parameter set). Positions
  // (on by default): each real-time execution publishes the system's open positions to the
  // positions service (SetPosicionesAbiertas up the links); off, nothing is published (the callers
  // switch it off around BorrarPosiciones).
  int GetUnaVezPorBarra() const { return m_nUnaVezPorBarra; }
  void SetUnaVezPorBarra(int n) { m_nUnaVezPorBarra = n; }
  BOOL GetOptimizando() const { return m_bOptimizando; }
  void SetOptimizando(BOOL b) { m_bOptimizando = b; }
  BOOL GetPosicionesActivas() const { return m_bPosiciones; }
  void SetPosicionesActivas(BOOL b) { m_bPosiciones = b; }

private:
  enum ACCION_ORDEN : int { COMPRAR = 0, VENDER = 1, SALIR_LARGO = 2, SALIR_CORTO = 3 };

  int Colocar(ACCION_ORDEN accion, TradeType tipo, long lContratos, double dPrecio, const CString& etiqueta,
              CFuenteDatos* pData, long lBarra);
  // The price at which the order executes on bar nBarra of its data, or FALSE when it does not.
  static BOOL PrecioEjecucion(const tagORDEN_PENDIENTE& orden, int nBarra, double& dPrecio);
  void Ejecutar(const tagORDEN_PENDIENTE& orden, int nBarra, double dPrecio);
  void Abrir(const tagORDEN_PENDIENTE& orden, int nLado, int nBarra, double dPrecio);
  // Closes up to lContratos contracts (all when <= 0) of the open trades of a side.
  void Cerrar(const tagORDEN_PENDIENTE& orden, int nLado, long lContratos, int nBarra, double dPrecio);
  // Executes the orders placed before bar nBarra that bar reaches; bSoloAperturas: entries only.
  void Barrer(int nBarra, bool bSoloAperturas);
  // Notes an execution for the alerts and, in real time with the positions flag on, publishes the
  // open positions.
  void AnotarEjecucion(const tagORDEN_PENDIENTE& orden, long lContratos, int nBarra, double dPrecio);
  void PublicarPosiciones();

  // An execution noted for the alerts.
  struct tagEJECUCION {
    CFuenteDatos* Fuente = nullptr;
    int Barra = 0;
    int Accion = 0;
    long Contratos = 0;
    double Precio = 0.0;
    CString Etiqueta;
    std::int32_t Fecha = 0, Hora = 0;
  };
  // The position of each entry order the engine executed: its identity and date and time (so that
  // a recorded trade with the same identity is not taken for it).
  struct tagENTRADA_POSICION {
    DWORD Clave = 0;
    std::int32_t Fecha = 0, Hora = 0;
    int Posicion = 0;
  };
  // The record of an entry order's identity in m_Posiciones, or null.
  const tagENTRADA_POSICION* BuscarPosicion(DWORD dwClave) const;

  // Whether an entry may open a trade under the settings (the opposite side already closed).
  bool EntradaAdmitida(const tagORDEN_PENDIENTE& orden, int nLado, double dPrecio) const;
  void CalcularLineasGanancia();

  CFuenteDatos* m_pEstadistica = nullptr;
  CArray<tagNEGOCIO> m_Negocios;  // closed [0, m_nCerrados), then the open ones
  int m_nCerrados = 0;
  CArray<tagORDEN_PENDIENTE> m_Ordenes;
  DWORD m_dwClave = 0;  // identity of the last order placed
  int m_nUnaVezPorBarra = 0;
  BOOL m_bOptimizando = FALSE;
  BOOL m_bPosiciones = TRUE;
  BOOL m_bExcluido = FALSE;
  std::unique_ptr<CFuncionesSistemas> m_pFunciones;
  // By entry order identity, in ascending order (orders execute nearly in the order they were
  // placed, so a new one goes at the end; the room is kept from one calculation to the next).
  std::vector<tagENTRADA_POSICION> m_Posiciones;
  int m_nPosiciones = 0;                              // positions started so far
  std::vector<tagEJECUCION> m_Ejecuciones;            // noted since the last raise of the alerts
  std::vector<CString> m_AlertasDadas;                // what was raised for the last bar
  std::int32_t m_FechaAlertas = 0, m_HoraAlertas = 0; // that bar's date and time

  double m_dSlippages = 0.0;
  double m_dComision = 0.0;
  double m_dPenalizacion = 0.0;
  int m_nPorcentual = 0;
  int m_nMetodoEntrada = 2;
  int m_nModoLiquidacion = 0;
  int m_nMaxEtiquetas = 0;
  int m_nMaxAbiertos = 0;
  int m_nPresupuestoActivo = 0;
  double m_dPresupuesto = 0.0;
  int m_nFrecuencia = 0;
  double m_dValorPunto = 1.0;

  // The gain lines: one value per bar, with the bar's date and time.
  std::vector<double> m_GananciaPuntos, m_GananciaPorcentaje;
  std::vector<std::int32_t> m_FechasGanancia, m_HorasGanancia;
  // The buffers the next calculation fills before they are swapped in.
  std::vector<double> m_ReservaPuntos, m_ReservaPorcentaje;
  std::vector<std::int32_t> m_ReservaFechas, m_ReservaHoras;
};

// The command-string fields of a system's settings. They share a command string with the chart
// object that shows the system and its bases, so they must clash with none of their ids.
enum : int {
  CAMPO_SIS_SLIPPAGES = 330,         // double
  CAMPO_SIS_COMISION = 331,          // double
  CAMPO_SIS_PORCENTUAL = 332,        // 0/1
  CAMPO_SIS_METODO_ENTRADA = 333,    // 0-3
  CAMPO_SIS_MODO_LIQUIDACION = 334,  // 0/1
  CAMPO_SIS_MAX_ETIQUETAS = 335,     // >= 0
  CAMPO_SIS_MAX_ABIERTOS = 336,      // >= 0
  CAMPO_SIS_PRESUPUESTO_ACTIVO = 337,// 0/1
  CAMPO_SIS_PRESUPUESTO = 338,       // double
  CAMPO_SIS_FRECUENCIA = 339,        // int
  CAMPO_SIS_VALOR_PUNTO = 340        // double
};
