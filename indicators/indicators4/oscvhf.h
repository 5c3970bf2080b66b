// "VHF" (type 8), the vertical horizontal filter: the range of the price over the last n bars
// divided by the sum of the n bar-to-bar changes that lead to it, (HI - LO) / Σ|P(j) - P(j-1)|.
// Parameters [0] period n (28, taken only when above 0), [1] price field (0, always taken). First
// valid bar n: the first value lands on bar n, which has n changes behind it. A window with no
// range or no change repeats the value of the bar before.
#pragma once

#include "yrbcore/calculo.h"

class COscVHF : public COscilador {
  DECLARE_DYNAMIC(COscVHF)
public:
  static constexpr long TIPO = 8;
  static constexpr const char* NOMBRE = "VHF";

  explicit COscVHF(CFuenteDatos* pFuente = nullptr, int nLinea = 0);
  ~COscVHF() override;

  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeriodo() const { return m_nPeriodo; }
  int GetCampo() const { return m_nCampo; }

private:
  int m_nPeriodo = 28;
  int m_nCampo = 0;
};
