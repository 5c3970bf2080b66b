// CSistemaCruce: a crossover trading system for developers, standing in for a user system in the
// picture tool and the tests. It buys at market when the simple average of the last "Rápida" closes
// crosses above the one of the last "Lenta" closes and sells at market when it crosses below
// (entries without labels; a sell reverses a long position and a buy a short one).
//
// A crossing on bar b is the fast average above the slow one on bar b after it was at or below it
// on bar b - 1 (below: the other way round); both averages must exist on both bars. Every
// calculation runs the whole series afresh: the orders of bar b execute at the open of bar b + 1,
// and the calculation ends with the gain lines and the statistics (TerminarCalculo).
#pragma once

#include "systemsengine/sistema.h"

#include <vector>

class CSistemaCruce : public CSistema {
public:
  static constexpr const char* NOMBRE = "Cruce";
  // The system on the price series (pFuente, nLinea) with its statistics calculator (owned, may be
  // null) and the two lengths (each at least 1).
  explicit CSistemaCruce(CFuenteDatos* pFuente = nullptr, int nLinea = 0, CFuenteDatos* pEstadistica = nullptr,
                         int nRapida = 10, int nLenta = 30);

  // Takes "Rápida" and "Lenta" from the list (the first two parameters, whole numbers of 1 or
  // more). Answers 0, keeping the lengths, for a shorter list or a value out of range.
  int SetParametros(const CParametros* pParametros) override;
  // pValores[0] and pValores[1]: the two lengths as doubles; out-of-range values are ignored.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }

private:
  void PublicarParametros();

  int m_nRapida;
  int m_nLenta;
  std::vector<double> m_Cierres;  // the closes of the last calculation
};
