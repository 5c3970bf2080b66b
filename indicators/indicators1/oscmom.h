// "Momentum" (type 52): the price as a percentage of the price n bars before, p / p[-n] x 100.
// Lines: 0 momentum, 1 band (100). First valid bar n. A bar whose earlier price is 0 has no value.
#pragma once

#include "indicators4/bandaescrita.h"
#include "yrbcore/calculo.h"

class COscMOM : public COscilador {
  DECLARE_DYNAMIC(COscMOM)
public:
  static constexpr long TIPO = 52;
  static constexpr const char* NOMBRE = "Momentum";

  explicit COscMOM(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscMOM() override;

  // [0] n (int, taken when above 0), [1] price field (int), [2] band (double).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;
  // A whole recalculation marks the band too: it is written again.
  void ResetLineas(YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

private:
  orv::CBandaEscrita m_banda;
  int m_nPeriodo = 12;
  int m_nCampo = 0;
  double m_dBanda = 100.0;
};
