// "CorrelationIndex" (type 125): the correlation of the closes of two instruments over the last n
// bars of each at the aligned bars, CMatematicas::IndiceCorrelacion(provider 0, bars b0 - n + 1..b0;
// provider 1, bars b1 - n + 1..b1); no value while either window would begin before bar 0. Lines:
// 0 correlation, 1 band (from the first bar of the calculation to the last bar). Parameters: [0]
// period n (int, 10), [1] band level L (double, 0.0); a call whose n is not above 0 changes nothing.
// First valid bar n - 1.
//
// Alignment (see indicators4/oscdosfuentes.h): the earlier end only on a restart (a continuation
// runs to provider 1's last bar); a restart starts the first valid bar after the later first date.
// A continuation first repeats the value before its first bar (the marker at bar 0) on every bar
// from there on.
#pragma once

#include "indicators4/oscdosfuentes.h"

class COscICO : public COscDosFuentes {
  DECLARE_DYNAMIC(COscICO)
public:
  static constexpr long TIPO = 125;
  static constexpr const char* NOMBRE = "CorrelationIndex";

  explicit COscICO(const CArray<tagPROVEEDOR>& proveedores);
  ~COscICO() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBanda() const { return m_dBanda; }

private:
  int m_nPeriodo = 10;
  double m_dBanda = 0.0;
};
