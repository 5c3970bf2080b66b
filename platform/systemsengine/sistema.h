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
// Results of a closed trade, with p = (exit price - entry price), negated for a short trade:
//   Resultado[0] = p x contracts (points of the whole trade)
//   Resultado[1] = p x 100 / entry price (per cent of the entry price; 0 when that price is 0)
//   Resultado[2] = p (points per contract)
//
// The bar cycle of a historical calculation, moving from bar b to bar b + 1:
//   OnComprobarOrdenesPendientesCierres(b); BorrarOrdenesPendientesViejas(b + 1);
//   BarrerBarraComprobandoOrdenes(b + 1); RestaurarFicticios().
#pragma once

#include "base/olevariant.h"

#include <memory>

#include "base/collections.h"
#include "base/cstring.h"
#include "systemsengine/negocio.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/ordenes.h"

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
  // Line 1: the number of closed trades; any other line: the base count.
  int GetTotalDatos(int nLinea) override;
  // Trade lIndice (closed trades first); null outside the list.
  void* GetDatosEx(long lIndice, long lReservado) override;
  const CArray<tagNEGOCIO>& GetArrayNegocios() const { return m_Negocios; }
  int GetTotalNegociosCerrados() const { return m_nCerrados; }
  int GetTotalNegociosAbiertos() const { return static_cast<int>(m_Negocios.GetSize()) - m_nCerrados; }
  // Appends a trade closed elsewhere (a recorded back-test) after the closed trades, as closed.
  void AgregarNegocioCerrado(const tagNEGOCIO& negocio);

  // ---- statistics -----------------------------------------------------------------------------
  CFuenteDatos* GetEstadistica() const { return m_pEstadistica; }
  // A whole recalculation of the statistics over the closed trades (first -1, last -2, mode
  // 4096: the first trade is the reference of the buy-and-hold figures).
  void CalcularEstadistica();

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
  // Drops the orders placed on an unfinished bar nBarra.
  void BorrarOrdenesBarraInacabada(int nBarra);
  // Checks the pending opening orders against the forming bar nBarra (real time).
  void ComprobandoOrdenesAperturaRT(int nBarra);
  // Raises the system's alerts (GUI thread).
  void SubirTodasAlertas();
  // Removes the system's positions (the object's own address as argument, as the callers pass it).
  int BorrarPosiciones(LPARAM lSistema) override;
  // One statistic (SystemInfo item 0..18) in a representation (SttRepresentation 0 points, 1 per
  // cent) over the trades closed so far; VT_EMPTY for an unknown item.
  COleVariant GetStk(int nItem, int nRepresentacion);
  // The trading functions of positions and trades.
  CFuncionesSistemas& GetFunciones();
  // Settings: orders checked once per bar (1) or on every pass (0); an optimisation running; the
  // positions being kept (the flag is cleared around BorrarPosiciones).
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

  CFuenteDatos* m_pEstadistica = nullptr;
  CArray<tagNEGOCIO> m_Negocios;  // closed [0, m_nCerrados), then the open ones
  int m_nCerrados = 0;
  CArray<tagORDEN_PENDIENTE> m_Ordenes;
  DWORD m_dwClave = 0;  // identity of the last order placed
  int m_nUnaVezPorBarra = 0;
  BOOL m_bOptimizando = FALSE;
  BOOL m_bPosiciones = TRUE;
  std::unique_ptr<CFuncionesSistemas> m_pFunciones;
};
