// "WeightClose" (type 103): the weighted close (w x close + high + low) / (w + 2) of every bar.
#pragma once

#include "yrbcore/calculo.h"

class CHerrMWC : public CHerramienta {
  DECLARE_DYNAMIC(CHerrMWC)
public:
  static constexpr long TIPO = 103;
  static constexpr const char* NOMBRE = "WeightClose";

  explicit CHerrMWC(CFuenteDatos* pFuente = nullptr, int nLinea = 0);

  // [0] weight (int view), always taken.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetPeso() const { return m_nPeso; }

private:
  int m_nPeso = 2;
};
