// "HERRAMIENTA_TIRONE_LEVELS_-1" (type 107): three flat levels from the highest value M and the
// lowest value m of a price over a range of bars, d = M - m: line 0 M - d/3 (top), line 1
// m + d/2 (centre), line 2 m + d/3 (bottom). Accepts open ranges (-1, -2).
#pragma once

#include "yrbcore/calculo.h"

class CHerrTR1 : public CLinea {
  DECLARE_DYNAMIC(CHerrTR1)
public:
  static constexpr long TIPO = 107;
  static constexpr const char* NOMBRE = "HERRAMIENTA_TIRONE_LEVELS_-1";
  static constexpr int LINEAS = 3;

  // The factory passes field 0.
  explicit CHerrTR1(CFuenteDatos* pFuente = nullptr, int nLinea = 0, long lCampo = 0);

  // [0] price field (int), always taken.
  void ModificarParametros(st_variable* pValores) override;
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override;

  int GetCampo() const { return m_nCampo; }

private:
  int m_nCampo = 0;
};
