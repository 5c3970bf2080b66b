// "RSI" (type 1): the relative strength index of the close, with Wilder's averages of the gains
// and losses. Lines: 0 RSI, 1 upper band, 2 lower band.
//
// The first valid bar is n as built (the averages are seeded with the changes of bars 1..n, the
// textbook index) and n - 1 once parameters are given (the seed then takes in the change of bar 0,
// which is 0): the chart's catalog always gives parameters, so its first value stands at bar 13.
// A bar where both averages are 0 has no value; a bar where only the losses are 0 is 100.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscRSI : public COscilador {
  DECLARE_DYNAMIC(COscRSI)
public:
  static constexpr long TIPO = 1;
  static constexpr const char* NOMBRE = "RSI";

  explicit COscRSI(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscRSI() override;

  // [0] n (int, taken when above 0), [1] upper band, [2] lower band (doubles).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  double GetBandaSuperior() const { return m_dSuperior; }
  double GetBandaInferior() const { return m_dInferior; }

private:
  int m_nPeriodo = 14;
  double m_dSuperior = 80.0;
  double m_dInferior = 20.0;
  CBufferCalculo m_U, m_D;    // gain and loss of every bar
  CBufferCalculo m_AU, m_AD;  // their averages
  orv::CBandaEscrita m_bandas[2];
};
