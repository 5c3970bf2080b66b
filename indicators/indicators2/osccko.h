// "ChaikinOsc" (type 45): the difference of a fast and a slow exponential average of an embedded
// accumulation/distribution line (COscACD on the same source). Each average is seeded with the
// simple mean of its period: the fast one f - 1 bars after the start s = first - (slow - 1) of a
// full calculation, the slow one at the first bar. A bar where either average has no value has no
// value. Line 1 is the band. First valid bar slow - 1.
//
// The averages are kept per object, so that an update of the newest bar continues from them.
#pragma once

#include "indicators2/oscacd.h"
#include "yrbcore/calculo.h"

class COscCKO : public COscilador {
  DECLARE_DYNAMIC(COscCKO)
public:
  static constexpr long TIPO = 45;
  static constexpr const char* NOMBRE = "ChaikinOsc";

  explicit COscCKO(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscCKO() override;

  // [0] fast period, [1] slow period (ints), taken together only when both are above 0; [2] band
  // level (double), always taken.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetRapida() const { return m_nRapida; }
  int GetLenta() const { return m_nLenta; }
  double GetBanda() const { return m_dBanda; }
  COscACD* GetACD() const { return m_pACD; }

private:
  int m_nRapida = 3;
  int m_nLenta = 10;
  double m_dBanda = 0.0;
  COscACD* m_pACD = nullptr;
  CBufferCalculo m_F;  // fast average
  CBufferCalculo m_S;  // slow average
};
