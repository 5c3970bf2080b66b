// "PriceROC" (type 43): the percentage rate of change of a price field over n bars,
// (P - P[-n]) / P[-n] x 100. Lines: 0 rate of change, 1 band. First valid bar n; a bar whose
// earlier price is 0 has no value.
#pragma once

#include "yrbcore/calculo.h"

class COscRCP : public COscilador {
  DECLARE_DYNAMIC(COscRCP)
public:
  static constexpr long TIPO = 43;
  static constexpr const char* NOMBRE = "PriceROC";

  explicit COscRCP(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscRCP() override;

  // [0] n (int, taken when above 0), [1] price field (int, always), [2] band (double, always).
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }

private:
  int m_nPeriodo = 20;
  int m_nCampo = 0;
  double m_dBanda = 0.0;
};
