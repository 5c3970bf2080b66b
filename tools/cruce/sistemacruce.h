// CSistemaCruce: a crossover trading system for developers, standing in for a user system in the
// picture tool and the tests. It buys at market when the simple average of the last "Rápida" closes
// crosses above the one of the last "Lenta" closes and sells at market when it crosses below
// (entries without labels; a sell reverses a long position and a buy a short one).
//
// A crossing on bar b is the fast average above the slow one on bar b after it was at or below it
// on bar b - 1 (below: the other way round); both averages must exist on both bars. Every
// calculation runs the whole series afresh: the orders of bar b execute at the open of bar b + 1,
// and the calculation ends with the gain lines and the statistics (TerminarCalculo).
//
// The engine lets one thread at a time calculate a system (sistema.h). A user system keeps that
// rule by calculating on its own thread; this one calculates on the caller's, and two threads can
// call it at once: the chart's real-time pass reaches an optimiser's copy (a dependant of the same
// prices) while the optimiser's worker calculates it. So a calculation and a change of the lengths
// hold the system's calculation lock, and run one after the other.
#pragma once

#include "systemsengine/sistema.h"

#include <mutex>
#include <vector>

class CSistemaCruce : public CSistema {
public:
  static constexpr const char* NOMBRE = "Cruce";
  // The system on the price series (pFuente, nLinea) with its statistics calculator (owned, may be
  // null) and the two lengths (each at least 1).
  explicit CSistemaCruce(CFuenteDatos* pFuente = nullptr, int nLinea = 0, CFuenteDatos* pEstadistica = nullptr,
                         int nRapida = 10, int nLenta = 30);

  // The limits of the two lengths in the catalog item: the span an optimisation covers and what a
  // command string or the property pages may set. They suit daily charts of a year or more: every
  // combination (19 x 51 = 969, by steps of 1) has room for crossings. A length given straight to
  // the system (the constructor, SetParametros) may be any whole number from 1 to 100000.
  static constexpr int kRapidaMinima = 2;
  static constexpr int kRapidaMaxima = 20;
  static constexpr int kLentaMinima = 10;
  static constexpr int kLentaMaxima = 60;

  // The parameters as the catalog item of the system lists them: the price series ("Fuente Base",
  // a data-source input), then "Rápida" (whole number, 2 to 20, 10 by default) and "Lenta" (10 to
  // 60, 30 by default), both optimisable, appended to `lista`.
  static void ParametrosCatalogo(CParametros& lista);

  // Takes "Rápida" and "Lenta" from the list: its first two inputs that are numbers (data-source,
  // price and list parameters and output lines are skipped, as the data-source manager hands the
  // catalog's whole list), whole numbers of 1 or more. Answers 0, keeping the lengths, when the list
  // has fewer or a value is out of range.
  int SetParametros(const CParametros* pParametros) override;
  // The manager's parameter vector: pValores[0] and pValores[1] are the two lengths as whole numbers
  // (the int view); out-of-range values are ignored.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }

private:
  void PublicarParametros();

  std::recursive_mutex m_Calculo;  // held by Calcular, SetParametros and ModificarParametros
  int m_nRapida;
  int m_nLenta;
  std::vector<double> m_Cierres;  // a copy of the closes when the series does not hold them side by side
};
